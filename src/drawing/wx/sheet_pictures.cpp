/*
 * Draws result sheets and bars into off-screen bitmaps and writes them out as encoded picture
 * files. One template renders the three kinds of result and hands a wxImage to
 * save_bitmap_to_file, which takes the format from the path, encodes into memory and passes the
 * bytes to the atomic write. The single-picture savers join these two steps, and
 * save_all_sheet_images runs them over three lists with numbered paths. A failure comes back as
 * false, with a reason in the caller's error string.
 */
#include "drawing/wx/sheet_pictures.h"

#include <wx/dcmemory.h>
#include <wx/stream.h>

#include <type_traits>

#include "drawing/annotations.h"
#include "drawing/drawers.h"
#include "drawing/picture_size.h"
#include "drawing/pixel_mapping.h"
#include "drawing/render.h"
#include "drawing/wx/dc_canvas.h"
#include "foundation/atomic_file.h"
#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "settings/interface_options.h"
#include "texts/message_table.h"

namespace {

// The steps depend on each other: the shapes give the bounds, the bounds give the picture's size
// and scale, and only then can the texts be added at that scale. A type that is neither
// t_sheet_result nor t_bar_result takes the shaped-sheet branch.
template <class Sheet>
wxImage render_sheet_picture(const Sheet& sheet, const t_interface_options& options)
{
  t_layered_drawing drawing;
  build_drawing(sheet, drawing, options.show_info_2d);
  const t_bounds& b = drawing.bounds;
  const t_picture_size size =
      picture_size(options.image_size_to_file, options.image_margin_2d, b.max_x - b.min_x, b.max_y - b.min_y);
  wxBitmap bitmap(size.width, size.height, 24);
  {
    // The bitmap is selected before any text is measured: the texts are
    // measured on the picture's own context, at the picture's scale.
    wxMemoryDC dc(bitmap);
    int offset_x = 0, offset_y = 0;
    // Without a positive scale no texts are added and both offsets stay 0; the drawing call below
    // still runs.
    if (size.scale > 0) {
      t_dc_text_metrics metrics(dc);
      if constexpr (std::is_same_v<Sheet, t_sheet_result>)
        add_sheet_result_texts(metrics, sheet, drawing, options.show_info_2d, options.font, size.scale, 1);
      else if constexpr (std::is_same_v<Sheet, t_bar_result>)
        add_bar_result_texts(metrics, sheet, drawing, options.show_info_2d, options.font, size.scale, 1);
      else
        add_shaped_sheet_result_texts(metrics, sheet, drawing, options.show_info_2d, options.font, size.scale, 1);
      // The drawing one margin in from the picture's edges.
      offset_x = clamp_to_pixel(size.margin - b.min_x * size.scale);
      // With a margin of 10, a min_y of -5 and a scale of 2 the offset is 10 + 10 = 20, so a y of
      // -5, scaled to -10, comes out at 10, one margin in.
      offset_y = clamp_to_pixel(size.margin - b.min_y * size.scale);
    }
    t_dc_canvas canvas(dc);
    // The scale must be the one the texts were added with above, or they would no longer fit the
    // shapes.
    draw_layered_drawing(drawing, canvas, size.width, size.height, offset_x, offset_y, size.scale, 1, false,
                         options.mirror != 0, false);
    // The bitmap has to leave the context before its pixels are read: the toolkit does not allow a
    // bitmap to be converted reliably while it is still selected.
    dc.SelectObject(wxNullBitmap);
  }
  return bitmap.ConvertToImage();
}

// A format without a picture type gives wxBITMAP_TYPE_INVALID, which save_bitmap_to_file reports
// as a file name without a format.
wxBitmapType bitmap_type(t_picture_format format)
{
  switch (format) {
  case t_picture_format::png: return wxBITMAP_TYPE_PNG;
  case t_picture_format::jpeg: return wxBITMAP_TYPE_JPEG;
  case t_picture_format::bmp: return wxBITMAP_TYPE_BMP;
  case t_picture_format::none: break;
  }
  return wxBITMAP_TYPE_INVALID;
}

// The toolkit's encoder for the type, registered on first use.
bool have_encoder(wxBitmapType type)
{
  // Looking first keeps a second save from registering the same handler again. The toolkit takes
  // ownership of a handler it is given, so nothing is deleted here.
  if (wxImage::FindHandler(type) != nullptr)
    return true;
  switch (type) {
  case wxBITMAP_TYPE_PNG: wxImage::AddHandler(new wxPNGHandler); break;
  case wxBITMAP_TYPE_JPEG: wxImage::AddHandler(new wxJPEGHandler); break;
  case wxBITMAP_TYPE_BMP: wxImage::AddHandler(new wxBMPHandler); break;
  default: return false;
  }
  return wxImage::FindHandler(type) != nullptr;
}

// The encoded picture gathered in memory. The toolkit's memory stream grows
// its buffer by a fixed step, which makes encoding a large picture take
// time that grows with the square of its size; a string grows by doubling.
class t_string_output_stream : public wxOutputStream {
public:
  std::string bytes;

protected:
  // Reporting the full size tells the base stream that the write was complete; a smaller count
  // would put it in an error state.
  size_t OnSysWrite(const void* buffer, size_t size) override
  {
    bytes.append(static_cast<const char*>(buffer), size);
    return size;
  }
  // Bytes are only ever appended, so the length is also the write position.
  wxFileOffset OnSysTell() const override { return static_cast<wxFileOffset>(bytes.size()); }
};

void set_error(std::string* error, const std::string& why)
{
  if (error != nullptr)
    *error = why;
}

}  // namespace

wxImage sheet_image(const t_sheet_result& sheet, const t_interface_options& options)
{
  return render_sheet_picture(sheet, options);
}

wxImage shaped_sheet_image(const t_shaped_sheet_result& sheet, const t_interface_options& options)
{
  return render_sheet_picture(sheet, options);
}

wxImage bar_image(const t_bar_result& bar, const t_interface_options& options)
{
  return render_sheet_picture(bar, options);
}

// The name is checked before the picture, and the savers below rely on that order: they pass an
// empty image with an unusable name and still get the message about the name. The path is not
// written to until the encoding has succeeded.
bool save_bitmap_to_file(const wxImage& picture, const std::string& path, std::string* error)
{
  const wxBitmapType type = bitmap_type(picture_format(path));
  if (type == wxBITMAP_TYPE_INVALID) {
    set_error(error, message_texts[msg_the_file_name_names_no_picture_format]);
    return false;
  }
  if (!picture.IsOk() || !have_encoder(type)) {
    set_error(error, message_texts[msg_the_picture_cannot_be_encoded]);
    return false;
  }
  t_string_output_stream encoded;
  if (!picture.SaveFile(encoded, type)) {
    set_error(error, message_texts[msg_the_picture_cannot_be_encoded]);
    return false;
  }
  return write_file_atomically(path, encoded.bytes, error);
}

bool save_bitmap_to_file(const wxBitmap& picture, const std::string& path, std::string* error)
{
  // An invalid bitmap must not reach ConvertToImage. This check comes before the one on the name,
  // so a bad bitmap with a bad name is reported as an encoding problem.
  if (!picture.IsOk()) {
    set_error(error, message_texts[msg_the_picture_cannot_be_encoded]);
    return false;
  }
  return save_bitmap_to_file(picture.ConvertToImage(), path, error);
}

bool save_sheet_image(const t_sheet_result& sheet, const std::string& path, const t_interface_options& options,
                      std::string* error)
{
  // Nothing is drawn for a name that could not be written anyway.
  if (picture_format(path) == t_picture_format::none)
    return save_bitmap_to_file(wxImage(), path, error);
  return save_bitmap_to_file(sheet_image(sheet, options), path, error);
}

bool save_shaped_sheet_image(const t_shaped_sheet_result& sheet, const std::string& path,
                             const t_interface_options& options, std::string* error)
{
  // The empty image is never looked at; the call only fills in the error text and returns false.
  if (picture_format(path) == t_picture_format::none)
    return save_bitmap_to_file(wxImage(), path, error);
  return save_bitmap_to_file(shaped_sheet_image(sheet, options), path, error);
}

bool save_bar_image(const t_bar_result& bar, const std::string& path, const t_interface_options& options,
                    std::string* error)
{
  if (picture_format(path) == t_picture_format::none)
    return save_bitmap_to_file(wxImage(), path, error);
  return save_bitmap_to_file(bar_image(bar, options), path, error);
}

t_sheet_pictures_outcome save_all_sheet_images(const std::string& path, const t_shaped_sheet_result_list& shaped,
                                               const t_sheet_result_list& rectangular,
                                               const t_interface_options& options)
{
  return save_all_sheet_images(path, shaped, rectangular, t_bar_result_list{}, options);
}

t_sheet_pictures_outcome save_all_sheet_images(const std::string& path, const t_shaped_sheet_result_list& shaped,
                                               const t_sheet_result_list& rectangular, const t_bar_result_list& bars,
                                               const t_interface_options& options)
{
  t_sheet_pictures_outcome outcome;
  if (picture_format(path) == t_picture_format::none) {
    outcome.ok = false;
    outcome.failed_path = path;
    // Called for its error text alone; the result is known to be false here.
    save_bitmap_to_file(wxImage(), path, &outcome.error);
    return outcome;
  }
  int n = 1;
  auto save = [&](const auto& sheet, auto save_one) {
    // One counter runs through all the lists and moves on before the save. Two shaped sheets,
    // three rectangular ones and a bar get _1 to _2, _3 to _5 and _6.
    const std::string numbered = numbered_picture_path(path, n++);
    if (!save_one(sheet, numbered, options, &outcome.error)) {
      outcome.ok = false;
      outcome.failed_path = numbered;
      return false;
    }
    // Counts finished files only. If the third save fails, this stays at 2, failed_path ends in _3
    // before the extension, and the first two files remain on disk.
    ++outcome.files_written;
    return true;
  };
  for (const t_shaped_sheet_result& sheet : shaped)
    if (!save(sheet, save_shaped_sheet_image))
      return outcome;
  for (const t_sheet_result& sheet : rectangular)
    if (!save(sheet, save_sheet_image))
      return outcome;
  for (const t_bar_result& bar : bars)
    if (!save(bar, save_bar_image))
      return outcome;
  return outcome;
}
