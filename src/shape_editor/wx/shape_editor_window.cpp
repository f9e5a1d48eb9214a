/*
 * Lets the user draw, load, edit, select, save and print shapes in one dialog. The handlers change
 * `drawing`, the document; rebuild_view_drawing turns it into view_drawing, the picture that
 * painting, saving and printing read; `view` holds the zoom and offsets that place this picture on
 * the canvas. After a change of shapes the order matters: bounds of the document, then the
 * picture, then the fit, which measures the picture, then the repaint. Mouse events on the canvas
 * pan, zoom, and mark or select the entry under the pointer.
 */
#include "shape_editor/wx/shape_editor_window.h"

#include <wx/artprov.h>
#include <wx/busyinfo.h>
#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/filename.h>
#include <wx/sizer.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <memory>
#include <optional>

#include "messages/message_reporter.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/image_saving_dialogs.h"
#include "dialogs/wx/print_direction_selector_window.h"
#include "drawing/picture_size.h"
#include "drawing/pixel_mapping.h"
#include "drawing/render.h"
#include "drawing/wx/dc_canvas.h"
#include "drawing/wx/print_preview.h"
#include "drawing/wx/sheet_pictures.h"
#include "drawing/wx/sheet_printouts.h"
#include "foundation/geometry/polygon_xml.h"
#include "import_export/dxf_importer.h"
#include "settings/interface_settings.h"
#include "shape_editor/drawing_import.h"
#include "shape_editor/part_shape_document.h"
#include "shape_editor/wx/manual_shape_windows.h"
#include "texts/message_table.h"

namespace {

// Falls back to default options while the_settings is null, so painting and sizing work without
// loaded settings. Otherwise the reference leads into the live settings, and a changed option is
// seen at the next call.
const t_interface_options& options()
{
  static const t_interface_options defaults;
  return the_settings != nullptr ? the_settings->interface_options : defaults;
}

// A negative setting counts as no margin: -5 gives 0, while 12 stays 12.
int margin()
{
  return std::max(0, options().image_margin_2d);
}

bool mirrored()
{
  return options().mirror != 0;
}

// The table's bytes are taken as UTF-8 explicitly, since wxString's plain char constructor would
// read them in the encoding of the current locale.
wxString text(int message)
{
  return wxString::FromUTF8(message_texts[message]);
}

// The tolerance of the hover test: five pixels at the fitted zoom.
constexpr double hover_pixels = 5;

// Gives the extension without its dot and in lower case, so "/a/Plate.DXF" yields "dxf". A name
// without an extension yields an empty string, which matches neither format in load_file.
std::string lower_extension(const std::string& path)
{
  wxString extension;
  wxFileName::SplitPath(wxString::FromUTF8(path), nullptr, nullptr, &extension);
  return extension.Lower().ToStdString(wxConvUTF8);
}

// Local time as "%Y_%m_%d_%H_%M_%S", the stamp of default file names.
std::string time_stamp()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // Fills the caller's own struct, unlike localtime, whose result lies in a buffer shared by the
  // whole program.
  localtime_r(&now, &local);
  // A four-digit year, five fields of two digits and five underscores make 19 characters, so 32
  // bytes also hold the terminating zero.
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y_%m_%d_%H_%M_%S", &local);
  return stamp;
}

// A 16 x 16 picture of a shape button: the shape in black on transparent.
enum class t_shape_picture { none, circle, rectangle, regular_polygon, polygon, l_shape, j_shape };

wxBitmap shape_picture(t_shape_picture kind)
{
  wxBitmap bitmap(16, 16, 32);
  {
    // The inner block ends the life of the drawing context before the bitmap is returned.
    wxMemoryDC dc(bitmap);
    dc.SetBackground(*wxWHITE_BRUSH);
    dc.Clear();
    dc.SetPen(wxPen(*wxBLACK, 1));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    switch (kind) {
    case t_shape_picture::circle: dc.DrawCircle(8, 8, 6); break;
    case t_shape_picture::rectangle: dc.DrawRectangle(2, 4, 12, 8); break;
    case t_shape_picture::regular_polygon: {
      // DrawPolygon joins the last point to the first itself, so none of these lists repeats its
      // starting point.
      const wxPoint points[] = {{8, 1}, {14, 5}, {14, 11}, {8, 15}, {2, 11}, {2, 5}};
      dc.DrawPolygon(6, points);
      break;
    }
    case t_shape_picture::polygon: {
      const wxPoint points[] = {{2, 13}, {5, 2}, {10, 6}, {14, 3}, {13, 13}};
      dc.DrawPolygon(5, points);
      break;
    }
    case t_shape_picture::l_shape: {
      const wxPoint points[] = {{3, 1}, {7, 1}, {7, 10}, {14, 10}, {14, 14}, {3, 14}};
      dc.DrawPolygon(6, points);
      break;
    }
    case t_shape_picture::j_shape: {
      const wxPoint points[] = {{9, 1}, {13, 1}, {13, 14}, {2, 14}, {2, 10}, {9, 10}};
      dc.DrawPolygon(6, points);
      break;
    }
    case t_shape_picture::none: break;
    }
    // A bitmap may not be used elsewhere while a memory DC still has it selected, so it is let go
    // before the return.
    dc.SelectObject(wxNullBitmap);
  }
  return bitmap;
}

// One row of the button tables. The pointers to members name the window field that receives the
// button and the method bound to its click, so create_layout can make every button with the same
// few lines. A new button needs a row here and a field and handler in the window; its label is the
// created one until set_texts replaces it.
struct t_command_button {
  wxButton* t_manual_draw_shapes_window::*member;
  const char* created;
  const char* art;  // the toolkit's stock picture; null for a drawn shape
  t_shape_picture shape;
  void (t_manual_draw_shapes_window::*handler)(wxCommandEvent&);
};

using W = t_manual_draw_shapes_window;

// The rows are added to the sizer in this order, so moving a row moves its button in the window.
const t_command_button command_buttons[] = {
    {&W::load_button, "Load", wxART_FILE_OPEN, t_shape_picture::none, &W::on_load_button_clicked},
    {&W::clear_button, "Clear", wxART_NEW, t_shape_picture::none, &W::on_clear_button_clicked},
    {&W::edit_button, "Edit", wxART_EDIT, t_shape_picture::none, &W::on_edit_button_clicked},
    {&W::delete_button, "Delete", wxART_DELETE, t_shape_picture::none, &W::on_delete_button_clicked},
    {&W::centering_button, "Original", wxART_FULL_SCREEN, t_shape_picture::none, &W::on_centering_button_clicked},
    {&W::save_button, "Save", wxART_FILE_SAVE, t_shape_picture::none, &W::on_save_button_clicked},
    {&W::print_button, "Print", wxART_PRINT, t_shape_picture::none, &W::OnPrintImage_button_Clicked},
    {&W::preview_button, "Preview", wxART_FIND, t_shape_picture::none, &W::on_print_preview_image_button_clicked},
};

// The labels "L" and "J" stay as created, because set_texts gives these two buttons no other text.
const t_command_button shape_buttons[] = {
    {&W::circle_button, "Circle", nullptr, t_shape_picture::circle, &W::on_circle_button_clicked},
    {&W::rectangle_button, "Rectangle", nullptr, t_shape_picture::rectangle, &W::on_rectangle_button_clicked},
    {&W::regular_polygon_button, "Regular polygon", nullptr, t_shape_picture::regular_polygon,
     &W::on_regular_polygon_button_clicked},
    {&W::polygon_button, "Polygon", nullptr, t_shape_picture::polygon, &W::on_polygon_button_clicked},
    {&W::l_button, "L", nullptr, t_shape_picture::l_shape, &W::on_l_button_clicked},
    {&W::j_button, "J", nullptr, t_shape_picture::j_shape, &W::on_j_button_clicked},
};

// Just the place a dialog is made at: the handlers centre it on this window before each showing.
const wxPoint dialog_position(50, 50);
const wxSize dialog_size(450, 340);

}  // namespace

// The importer is made once and serves each DXF load. Texts, button states and the fitted view are
// left to on_show, so the window is not ready for use until it has been shown.
t_manual_draw_shapes_window::t_manual_draw_shapes_window(wxWindow* parent, const wxString& title,
                                                         const wxPoint& position, const wxSize& size, long style,
                                                         const wxIcon& icon)
    : wxDialog(parent, wxID_ANY, title, position, size, style, "dialog"), icon_(icon),
      dxf_importer_(std::make_unique<t_dxf_importer>())
{
  create_layout();
}

// The dialogs are this window's children and go with it.
t_manual_draw_shapes_window::~t_manual_draw_shapes_window() = default;

// ---- Layout ------------------------------------------------------------------------

void t_manual_draw_shapes_window::create_layout()
{
  SetIcon(icon_);
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* command_row = new wxBoxSizer(wxHORIZONTAL);
  auto* shape_row = new wxBoxSizer(wxHORIZONTAL);
  // The row is a parameter because the same steps fill both the command row and the shape row.
  auto make = [this](wxSizer& row, const t_command_button& b) {
    auto* button =
        new wxButton(this, wxID_ANY, b.created, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, "button");
    button->SetBitmap(b.art != nullptr ? wxArtProvider::GetBitmap(b.art, wxART_BUTTON, wxSize(16, 16))
                                       : shape_picture(b.shape),
                      wxTOP);
    button->Bind(wxEVT_BUTTON, b.handler, this);
    row.Add(button, 0, wxEXPAND, 0);
    // Stores the button in the field its table row names. set_texts and update_command_buttons use
    // these fields without a null test, so they may run only after both tables have been walked.
    this->*b.member = button;
  };
  for (const t_command_button& b : command_buttons)
    make(*command_row, b);
  for (const t_command_button& b : shape_buttons)
    make(*shape_row, b);
  top->Add(command_row, 0, wxEXPAND, 0);
  top->Add(shape_row, 0, wxEXPAND | wxTOP, 10);

  // wxFULL_REPAINT_ON_RESIZE makes the whole canvas due for painting after a resize.
  // on_canvas_size rescales the entire picture, so repainting just the newly uncovered strip would
  // leave old content beside new.
  canvas = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxSize(800, 450), wxTAB_TRAVERSAL | wxFULL_REPAINT_ON_RESIZE,
                       "panel");
  canvas->SetDoubleBuffered(true);
  canvas->SetCursor(wxCursor(wxCURSOR_CROSS));
  // wxAutoBufferedPaintDC in on_canvas_paint relies on this style. With it the toolkit does not
  // erase the background first, so each paint has to cover the canvas itself.
  canvas->SetBackgroundStyle(wxBG_STYLE_PAINT);
  // Proportion 1 gives the canvas the extra height when the window grows; the other rows have 0
  // and keep theirs.
  top->Add(canvas, 1, wxEXPAND, 0);

  auto* strip = new wxPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL, "panel");
  auto* strip_sizer = new wxBoxSizer(wxHORIZONTAL);
  status_text = new wxStaticText(strip, wxID_ANY, "         ", wxDefaultPosition, wxDefaultSize, 0, "staticText");
  strip_sizer->Add(status_text, 0, wxEXPAND, 0);
  strip->SetSizer(strip_sizer);
  top->Add(strip, 0, wxEXPAND, 0);

  if (wxSizer* buttons = CreateSeparatedButtonSizer(wxOK | wxCANCEL))
    top->Add(buttons, 0, wxEXPAND | wxALL, 5);
  // Also makes the fitted size the smallest one the user can give the window.
  SetSizerAndFit(top);

  canvas->Bind(wxEVT_PAINT, &W::on_canvas_paint, this);
  canvas->Bind(wxEVT_LEFT_DOWN, &W::on_canvas_left_down, this);
  canvas->Bind(wxEVT_LEFT_UP, &W::on_canvas_left_up, this);
  canvas->Bind(wxEVT_MOTION, &W::on_canvas_motion, this);
  canvas->Bind(wxEVT_MOUSEWHEEL, &W::on_canvas_mouse_wheel, this);
  canvas->Bind(wxEVT_SIZE, &W::on_canvas_size, this);
  canvas->Bind(wxEVT_MOUSE_CAPTURE_LOST, &W::on_canvas_capture_lost, this);
  // Takes the OK click ahead of the handling built into wxDialog. The handler does not skip the
  // event, so it alone decides whether the window closes.
  Bind(wxEVT_BUTTON, &W::on_ok_button_clicked, this, wxID_OK);
  Bind(wxEVT_ACTIVATE, &W::on_activate, this);
  Bind(wxEVT_SHOW, &W::on_show, this);
}

// Runs at each showing through on_show, so texts that changed in between are picked up. The
// closing Layout is needed because new labels can need other button widths.
void t_manual_draw_shapes_window::set_texts()
{
  load_button->SetLabel(text(msg_open) + " DXF");
  clear_button->SetLabel(text(msg_clear));
  edit_button->SetLabel(text(msg_edit));
  delete_button->SetLabel(text(msg_delete));
  centering_button->SetLabel(text(msg_centering));
  save_button->SetLabel(text(msg_save));
  print_button->SetLabel(text(msg_print));
  preview_button->SetLabel(text(msg_preview_80));
  polygon_button->SetLabel(text(msg_polygon));
  regular_polygon_button->SetLabel(text(msg_regular_polygon));
  circle_button->SetLabel(text(msg_circle));
  rectangle_button->SetLabel(text(msg_rectangle));
  Layout();
}

// ---- Dialogs -----------------------------------------------------------------------

t_manual_circle_window& t_manual_draw_shapes_window::circle_dialog()
{
  // Made on first use and then kept, like the other dialogs below. Since the same object is shown
  // again and again, a handler must call reset_values or set_values before ShowModal, or the user
  // would meet the entries of the last use.
  if (circle_dialog_ == nullptr)
    circle_dialog_ = new t_manual_circle_window(this, "Manual Circle", dialog_position, dialog_size, icon_);
  return *circle_dialog_;
}

t_manual_rectangle_window& t_manual_draw_shapes_window::rectangle_dialog()
{
  if (rectangle_dialog_ == nullptr)
    rectangle_dialog_ = new t_manual_rectangle_window(this, "Manual Rectangle", dialog_position, dialog_size, icon_);
  return *rectangle_dialog_;
}

t_manual_regular_polygon_window& t_manual_draw_shapes_window::regular_polygon_dialog()
{
  if (regular_polygon_dialog_ == nullptr)
    regular_polygon_dialog_ =
        new t_manual_regular_polygon_window(this, "Manual Regular Polygon", dialog_position, dialog_size, icon_);
  return *regular_polygon_dialog_;
}

// Wider than the other shape dialogs, and given the same interface layout that the handlers later
// pass to save_column_widths. The layout is null when no settings are loaded.
t_manual_polygon_window& t_manual_draw_shapes_window::polygon_dialog()
{
  if (polygon_dialog_ == nullptr)
    polygon_dialog_ = new t_manual_polygon_window(this, "Manual Polygon", dialog_position, wxSize(650, 340), icon_,
                                                  the_settings != nullptr ? the_settings->interface_layout : nullptr);
  return *polygon_dialog_;
}

t_manual_L_window& t_manual_draw_shapes_window::l_dialog()
{
  if (l_dialog_ == nullptr)
    l_dialog_ = new t_manual_L_window(this, "Manual L", dialog_position, dialog_size, icon_);
  return *l_dialog_;
}

t_manual_J_window& t_manual_draw_shapes_window::j_dialog()
{
  if (j_dialog_ == nullptr)
    j_dialog_ = new t_manual_J_window(this, "Manual J", dialog_position, dialog_size, icon_);
  return *j_dialog_;
}

// The stored option sets the height just once, when the dialog is made. From then on the dialog
// carries its own value, and on_save_button_clicked writes an accepted height back to the option.
t_image_size_window& t_manual_draw_shapes_window::image_size_dialog()
{
  if (image_size_dialog_ == nullptr)
    image_size_dialog_ = new t_image_size_window(this, text(msg_print), wxDefaultPosition, wxDefaultSize, icon_,
                                                 held_picture_height(options().image_size_to_file));
  return *image_size_dialog_;
}

t_print_direction_selector_window& t_manual_draw_shapes_window::print_direction_dialog()
{
  if (print_direction_dialog_ == nullptr)
    print_direction_dialog_ =
        new t_print_direction_selector_window(this, text(msg_print), wxDefaultPosition, wxDefaultSize, icon_);
  return *print_direction_dialog_;
}

wxFileDialog& t_manual_draw_shapes_window::open_file_dialog()
{
  // A polygon file (".xml") is opened by typing its name.
  if (open_file_dialog_ == nullptr)
    open_file_dialog_ = new wxFileDialog(this, wxString(), wxString(), wxString(), "DXF files (.dxf)|*.dxf",
                                         wxFD_OPEN | wxFD_FILE_MUST_EXIST, wxDefaultPosition, wxDefaultSize, "filedlg");
  // Set on each call and not only at creation, so a kept dialog still follows the current texts.
  open_file_dialog_->SetMessage(text(msg_open_files));
  return *open_file_dialog_;
}

wxFileDialog& t_manual_draw_shapes_window::save_picture_file_dialog()
{
  if (save_picture_file_dialog_ == nullptr)
    save_picture_file_dialog_ = new wxFileDialog(
        this, wxString(), wxString(), wxString(), "PNG (.png)|*.png|JPEG (.jpeg)|*.jpeg|BMP (.bmp)|*.bmp",
        wxFD_SAVE | wxFD_OVERWRITE_PROMPT, wxDefaultPosition, wxDefaultSize, "filedlg");
  save_picture_file_dialog_->SetMessage(text(msg_save_picture));
  return *save_picture_file_dialog_;
}

// ---- Shared steps ------------------------------------------------------------------

wxSize t_manual_draw_shapes_window::canvas_size() const
{
  return canvas->GetClientSize();
}

// Has to be called after each change of the entries or the selection, as the buttons do not watch
// the document themselves.
void t_manual_draw_shapes_window::update_command_buttons()
{
  clear_button->Enable(!drawing.empty());
  const std::size_t selected = drawing.selection().size();
  // With two or more entries selected the buttons stay as they were. Going from one to two
  // therefore leaves Edit and Delete enabled and the shape buttons disabled: Delete then removes
  // the whole selection, and Edit takes the entry selected first.
  if (selected > 1)
    return;
  edit_button->Enable(selected == 1);
  delete_button->Enable(selected == 1);
  // New shapes can be started only with nothing selected, the opposite of Edit and Delete.
  for (wxButton* button : {circle_button, rectangle_button, regular_polygon_button, polygon_button, l_button, j_button})
    button->Enable(selected == 0);
}

// view_drawing is a separate picture and does not follow the document by itself. It is out of date
// after a change of entries, of the selection or of the entry under the pointer, and has to be
// rebuilt before the view is fitted or the canvas repainted.
void t_manual_draw_shapes_window::rebuild_view_drawing()
{
  view_drawing.clear();
  build_drawing(drawing, view_drawing, 0);
}

// Measures view_drawing and not the document, so rebuild_view_drawing must have run first. It
// discards the user's zoom and pan.
void t_manual_draw_shapes_window::fit_view()
{
  const wxSize size = canvas_size();
  const double fit = fit_drawing_scale(size.x, size.y, margin(), view_drawing);
  // Nothing to fit (no picture, a single point, no room): zoom 1, so the
  // offsets and the wheel never divide by zero.
  view.fit_zoom = fit > 0 ? fit : 1.0;
  view.zoom = view.fit_zoom;
  centre_view();
}

void t_manual_draw_shapes_window::centre_view()
{
  // Already done when fit_view calls, but the centering button comes here directly, after the
  // wheel may have changed the zoom.
  view.zoom = view.fit_zoom;
  const t_bounds& b = view_drawing.bounds;
  // The comparisons are written negated so that NaN bounds are caught too: with a NaN, min <= max
  // is false and its negation true, whereas min > max would be false and let the NaN into the
  // offsets. Bounds with min above max take the same way and are placed as if they began at 0, 0.
  if (view_drawing.layer_count() == 0 || !(b.min_x <= b.max_x) || !(b.min_y <= b.max_y))
    fit_view_offsets(view, 0, 0, margin());
  else
    fit_view_offsets(view, b.min_x, b.min_y, margin());
}

// The common end of the shape buttons. A null from append means no entry was added, and then
// picture, view and buttons are left alone.
void t_manual_draw_shapes_window::add_entry(t_drawing_entry entry)
{
  if (drawing.append(std::move(entry)) == nullptr)
    return;
  drawing.update_bounds();
  rebuild_view_drawing();
  fit_view();
  canvas->Refresh(false);
  // Clear has something to clear now.
  update_command_buttons();
}

// ---- Shape buttons -------------------------------------------------------------------

void t_manual_draw_shapes_window::on_circle_button_clicked(wxCommandEvent&)
{
  t_manual_circle_window& dialog = circle_dialog();
  dialog.CentreOnParent(wxBOTH);
  dialog.reset_values();
  if (dialog.ShowModal() != wxID_OK)
    return;
  double x = 0, y = 0, radius = 0;
  dialog.get_values(&x, &y, &radius);
  t_circle circle;
  circle.set(x, y, radius);
  // The bounds must match the new values before the shape goes into the document, whose own bounds
  // are worked out next in add_entry.
  circle.update_bounds();
  add_entry(t_drawing_entry(circle));
}

void t_manual_draw_shapes_window::on_rectangle_button_clicked(wxCommandEvent&)
{
  t_manual_rectangle_window& dialog = rectangle_dialog();
  dialog.CentreOnParent(wxBOTH);
  dialog.reset_values();
  if (dialog.ShowModal() != wxID_OK)
    return;
  t_bounds box;
  dialog.get_values(&box.min_x, &box.min_y, &box.L, &box.W);
  // The dialog gives the minimum corner and two extents, and the opposite corner is derived so
  // that all fields of the box agree: min_x 10 with L 30 gives max_x 40.
  box.max_x = box.min_x + box.L;
  box.max_y = box.min_y + box.W;
  t_polygon polygon;
  polygon.set_rectangle(box);
  polygon.update_bounds();
  add_entry(t_drawing_entry(std::move(polygon)));
}

void t_manual_draw_shapes_window::on_regular_polygon_button_clicked(wxCommandEvent&)
{
  t_manual_regular_polygon_window& dialog = regular_polygon_dialog();
  dialog.CentreOnParent(wxBOTH);
  dialog.reset_values();
  if (dialog.ShowModal() != wxID_OK)
    return;
  // Kept at 64 bits until the range test has passed; narrowing first could turn a huge count into
  // one that looks valid.
  std::int64_t count = 0;
  double radius = 0, start_angle = 0;
  dialog.get_values(&count, &radius, &start_angle);
  // The dialog's check holds the count to a few thousand; held here too, so
  // a count never becomes a negative int or a huge allocation.
  if (count < 3 || count > 10000)
    return;
  t_polygon polygon;
  polygon.make_regular(static_cast<int>(count), radius, start_angle);
  polygon.update_bounds();
  add_entry(t_drawing_entry(std::move(polygon)));
}

void t_manual_draw_shapes_window::on_polygon_button_clicked(wxCommandEvent&)
{
  t_manual_polygon_window& dialog = polygon_dialog();
  dialog.CentreOnParent(wxBOTH);
  dialog.reset_values();
  if (dialog.ShowModal() != wxID_OK)
    return;
  // Widths are saved after OK only, and before the grid is read, so they are kept even when
  // get_polygon fails.
  if (the_settings != nullptr && the_settings->interface_layout != nullptr)
    dialog.save_column_widths(the_settings->interface_layout);
  t_polygon polygon;
  if (!dialog.get_polygon(&polygon))
    return;  // the dialog's OK refuses such grids; nothing is added
  polygon.update_bounds();
  add_entry(t_drawing_entry(std::move(polygon)));
}

namespace {

// The L and J dialogs ask the same six values (x, y, length, width, interior
// length, interior width); `make` turns them into the outline. Nothing when
// the dialog is cancelled.
template <class Dialog, class Make>
std::optional<t_polygon> ask_corner_shape(Dialog& dialog, Make make)
{
  // A template because the two dialogs need no common base class: it is enough that both offer
  // these calls and a get_values with six pointers.
  dialog.CentreOnParent(wxBOTH);
  dialog.reset_values();
  if (dialog.ShowModal() != wxID_OK)
    return std::nullopt;
  // The values travel by position alone. get_values fills v[0] to v[5] and the lambdas of the
  // callers pass them on unchanged, so a different order in either place would swap measures
  // without any compile error.
  double v[6] = {};
  dialog.get_values(&v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
  t_polygon polygon;
  make(polygon, v);
  polygon.update_bounds();
  return polygon;
}

}  // namespace

void t_manual_draw_shapes_window::on_l_button_clicked(wxCommandEvent&)
{
  // The empty optional stands for a cancelled dialog, so no entry is made in that case.
  auto polygon = ask_corner_shape(
      l_dialog(), [](t_polygon& p, const double* v) { p.set_l_shape(v[0], v[1], v[2], v[3], v[4], v[5]); });
  if (polygon)
    add_entry(t_drawing_entry(std::move(*polygon)));
}

void t_manual_draw_shapes_window::on_j_button_clicked(wxCommandEvent&)
{
  auto polygon = ask_corner_shape(
      j_dialog(), [](t_polygon& p, const double* v) { p.set_j_shape(v[0], v[1], v[2], v[3], v[4], v[5]); });
  if (polygon)
    add_entry(t_drawing_entry(std::move(*polygon)));
}

// ---- Commands --------------------------------------------------------------------------

void t_manual_draw_shapes_window::on_load_button_clicked(wxCommandEvent& event)
{
  event.Skip();
  wxFileDialog& dialog = open_file_dialog();
  open_in_file_dialog_folder(dialog);
  if (show_file_dialog(dialog) != wxID_OK)
    return;
  load_file(chosen_path(dialog));
}

// A DXF file replaces the drawing only if it brought at least one entry, an XML file replaces it
// with a single polygon, and a path with another extension changes no entry. Each case then goes
// through the same refresh, so even a failed load returns the view to its fitted zoom.
void t_manual_draw_shapes_window::load_file(const std::string& path)
{
  const std::string extension = lower_extension(path);
  if (extension == "dxf") {
    // The file is read into a document of its own, so that a file that gives
    // nothing leaves the drawing as it was.
    t_manual_drawing imported;
    t_drawing_import import;
    {
      // The block ends the busy cursor before a message is shown, so the user does not face a
      // message box under a waiting pointer.
      wxBusyCursor busy;
      import = import_dxf_drawing(*dxf_importer_, path, parameters.linking_distance, parameters.all_layers, imported);
    }
    if (!import.error.empty()) {
      report_message(import.error, message_texts[msg_error], t_message_icon::error);
    } else if (import.entries_added > 0) {
      // Replaces the entire document; entries drawn before the load are not kept.
      drawing = std::move(imported);
      // What the import left out or could not close, every word of it.
      std::string left_out;
      // Joins the warnings with line breaks and puts none before the first, so the user gets one
      // message however many there are.
      for (const std::string& warning : import.result.warnings)
        left_out += (left_out.empty() ? "" : "\n") + warning;
      if (!left_out.empty())
        report_message(left_out, message_texts[msg_import], t_message_icon::warning);
    }
  } else if (extension == "xml") {
    t_polygon polygon;
    // A polygon of fewer than two points is reported just like a file that cannot be loaded. The
    // drawing is cleared only in the other branch, so a failure leaves it as it was.
    if (!load_polygon_file(polygon, path.c_str()) || polygon.count < 2)
      report_message(std::string(message_texts[msg_error_loading_file]) + " " + path, message_texts[msg_error],
                     t_message_icon::error);
    else {
      drawing.clear();
      polygon.update_bounds();
      drawing.append(t_drawing_entry(std::move(polygon)));
    }
  }
  drawing.update_bounds();
  rebuild_view_drawing();
  fit_view();
  canvas->Refresh(false);
  update_command_buttons();
  // The view has just been refitted, so a drag begun before the load must not go on from its old
  // starting point.
  dragging = false;
}

void t_manual_draw_shapes_window::on_clear_button_clicked(wxCommandEvent&)
{
  // Document and picture are emptied together, so no rebuild is needed. With nothing left to
  // measure, the zoom falls back to the last fitted value, and the next shape fits the view anew
  // through add_entry.
  drawing.clear();
  view_drawing.clear();
  view.saved_offset_x = view.saved_offset_y = 0;
  view.offset_x = view.offset_y = 0;
  view.down_x = view.down_y = 0;
  view.zoom = view.fit_zoom;
  canvas->Refresh(false);
  update_command_buttons();
}

void t_manual_draw_shapes_window::on_edit_button_clicked(wxCommandEvent&)
{
  if (drawing.selection().empty())
    return;
  // The entry selected first; its dialog works on a copy, so a dialog that
  // is cancelled or refused changes nothing.
  t_drawing_entry& entry = *drawing.selection().front();
  bool accepted = false;
  // The special case comes before the general one: an axis-aligned rectangle, judged within the
  // precision, is fully described by its bounds and gets the simple rectangle dialog. Testing for
  // a polygon first would send rectangles to the point grid as well.
  if (entry.shape.polygon && entry.shape.polygon->is_axis_aligned_rectangle(parameters.precision)) {
    t_manual_rectangle_window& dialog = rectangle_dialog();
    const t_bounds& b = entry.shape.polygon->bounds;
    dialog.set_values(b.min_x, b.min_y, b.L, b.W);
    dialog.CentreOnParent(wxBOTH);
    if (dialog.ShowModal() == wxID_OK) {
      t_bounds box;
      dialog.get_values(&box.min_x, &box.min_y, &box.L, &box.W);
      box.max_x = box.min_x + box.L;
      box.max_y = box.min_y + box.W;
      // The new outline is built apart and then moved into the polygon the entry already owns. The
      // entry itself stays where it is, so the pointers the selection holds remain valid.
      t_polygon edited;
      edited.set_rectangle(box);
      edited.update_bounds();
      *entry.shape.polygon = std::move(edited);
      accepted = true;
    }
  } else if (entry.shape.polygon) {
    t_manual_polygon_window& dialog = polygon_dialog();
    // The dialog is lent a plain pointer; the entry keeps ownership of the polygon.
    dialog.set_polygon(entry.shape.polygon.get());
    dialog.CentreOnParent(wxBOTH);
    if (dialog.ShowModal() == wxID_OK) {
      t_polygon edited;
      // OK alone does not count as accepted here: if the grid gives no polygon, the entry keeps
      // its outline and the view is not refreshed.
      if (dialog.get_polygon(&edited)) {
        edited.update_bounds();
        *entry.shape.polygon = std::move(edited);
        accepted = true;
      }
      if (the_settings != nullptr && the_settings->interface_layout != nullptr)
        dialog.save_column_widths(the_settings->interface_layout);
    }
  } else if (entry.shape.circle) {
    t_manual_circle_window& dialog = circle_dialog();
    t_circle& circle = *entry.shape.circle;
    dialog.set_values(circle.center.x, circle.center.y, circle.radius);
    dialog.CentreOnParent(wxBOTH);
    if (dialog.ShowModal() == wxID_OK) {
      double x = 0, y = 0, radius = 0;
      dialog.get_values(&x, &y, &radius);
      circle.set(x, y, radius);
      circle.update_bounds();
      accepted = true;
    }
  }
  // After a cancel nothing has changed, so the user's zoom stays too.
  if (!accepted)
    return;
  drawing.update_bounds();
  rebuild_view_drawing();
  const wxSize size = canvas_size();
  // Fits the zoom to the changed picture but leaves the offsets alone, unlike fit_view. As there,
  // a fit of 0 becomes zoom 1.
  const double fit = fit_drawing_scale(size.x, size.y, margin(), view_drawing);
  view.fit_zoom = fit > 0 ? fit : 1.0;
  view.zoom = view.fit_zoom;
  canvas->Refresh(true);
  update_command_buttons();
}

// Removes the whole selection at once. The view is not refitted, so the remaining shapes keep
// their size and place on the canvas.
void t_manual_draw_shapes_window::on_delete_button_clicked(wxCommandEvent&)
{
  drawing.delete_selected();
  drawing.update_bounds();
  rebuild_view_drawing();
  canvas->Refresh(false);
  update_command_buttons();
}

void t_manual_draw_shapes_window::on_centering_button_clicked(wxCommandEvent&)
{
  // Touches only the view: the entries and the selection stay as they are.
  centre_view();
  view.down_x = view.down_y = 0;
  canvas->Refresh(false);
}

void t_manual_draw_shapes_window::on_save_button_clicked(wxCommandEvent&)
{
  // The settings are required because the chosen height is stored in them, and save_picture reads
  // it back from there through options().
  if (drawing.empty() || the_settings == nullptr)
    return;
  drawing.update_bounds();
  t_image_size_window& size = image_size_dialog();
  size.CentreOnParent(wxBOTH);
  if (size.ShowModal() != wxID_OK)
    return;
  // Stored before a file is chosen, so the new height is kept even if the file dialog is
  // cancelled.
  the_settings->interface_options.image_size_to_file = size.get_height();
  wxFileDialog& files = save_picture_file_dialog();
  open_in_file_dialog_folder(files);
  // The stamp changes every second, so one save seldom proposes the name of another.
  files.SetFilename(text(msg_image) + "_" + wxString::FromUTF8(time_stamp()));
  if (show_file_dialog(files) != wxID_OK)
    return;
  save_picture(chosen_path(files));
}

// Checks the path, draws view_drawing into a bitmap in memory and writes that to the file. Scale
// and offsets are worked out here from the picture size, so zoom and pan on the canvas have no
// effect on the saved picture. Each failure shows one message and returns false.
bool t_manual_draw_shapes_window::save_picture(const std::string& path)
{
  // Returns false itself, so a failing step can report and leave in a single return statement.
  auto report_failure = [&path](const std::string& why) {
    report_message(std::string(message_texts[msg_cannot_save_the_file]) + ": " + path + " (" + why + ")",
                   message_texts[msg_error], t_message_icon::error);
    return false;
  };
  // Nothing is ever written relative to the current folder.
  if (path.empty() || path.front() != '/')
    return report_failure(message_texts[msg_the_file_name_is_not_a_full_path]);
  // Tested before the bitmap is made, so an unusable name costs no drawing work.
  if (picture_format(path) == t_picture_format::none)
    return report_failure(message_texts[msg_the_file_name_names_no_picture_format]);
  const t_bounds& b = view_drawing.bounds;
  // Bounded by both height and width: a long thin drawing is scaled down to
  // the widest picture the program makes.
  const t_picture_size size =
      picture_size(options().image_size_to_file, margin(), b.max_x - b.min_x, b.max_y - b.min_y);
  wxBitmap bitmap(size.width, size.height, 24);
  {
    wxMemoryDC dc(bitmap);
    int offset_x = 0, offset_y = 0;
    // Shifts the minimum corner of the picture to the margin. With min_x 100, scale 2 and margin
    // 10 the offset is 10 - 200 = -190, and x 100 lands on pixel 200 - 190 = 10. With scale 0
    // there is nothing to place and the offsets stay 0.
    if (size.scale > 0) {
      offset_x = clamp_to_pixel(size.margin - b.min_x * size.scale);
      offset_y = clamp_to_pixel(size.margin - b.min_y * size.scale);
    }
    t_dc_canvas picture(dc);
    draw_layered_drawing(view_drawing, picture, size.width, size.height, offset_x, offset_y, size.scale, 1, false,
                         mirrored(), false);
    // Frees the bitmap from the drawing context before save_bitmap_to_file reads it, as in
    // shape_picture.
    dc.SelectObject(wxNullBitmap);
  }
  std::string error;
  wxBusyCursor busy;
  if (!save_bitmap_to_file(bitmap, path, &error))
    return report_failure(error);
  return true;
}

// Cancel is told by -1, and both callers give up on any negative number, so a real direction has
// to be 0 or more.
int t_manual_draw_shapes_window::ask_print_direction()
{
  t_print_direction_selector_window& dialog = print_direction_dialog();
  dialog.CentreOnParent(wxBOTH);
  if (dialog.ShowModal() != wxID_OK)
    return -1;
  return dialog.get_direction();
}

void t_manual_draw_shapes_window::OnPrintImage_button_Clicked(wxCommandEvent&)
{
  if (drawing.empty())
    return;
  const int direction = ask_print_direction();
  if (direction < 0)
    return;
  t_printout_cad_window printout("Print", direction, view_drawing, options());
  // Any outcome other than failed passes without a message.
  if (print_with_printer(this, printout) == t_print_outcome::failed)
    report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error], t_message_icon::error);
}

// A wxWidgets preview works with two printouts, one for the pages on the screen and one for
// printing from the preview frame, which is why two equal ones are made.
void t_manual_draw_shapes_window::on_print_preview_image_button_clicked(wxCommandEvent&)
{
  if (drawing.empty())
    return;
  const int direction = ask_print_direction();
  if (direction < 0)
    return;
  // The frame owns both printouts; they read this window's picture, so the
  // frame is this window's child and goes with it.
  wxPreviewFrame* frame = show_print_preview(
      this, std::make_unique<t_printout_cad_window>("My printout", direction, view_drawing, options()),
      std::make_unique<t_printout_cad_window>("My printout", direction, view_drawing, options()),
      wxString::FromUTF8(message_texts[msg_print_preview]), [] {
        // Runs later, from the open preview, and so captures nothing from this handler.
        report_message(message_texts[msg_there_was_a_problem_printing], message_texts[msg_error],
                       t_message_icon::error);
      });
  if (frame == nullptr)
    report_message(std::string(message_texts[msg_error]) + "!", message_texts[msg_error], t_message_icon::error);
}

// ---- Canvas ----------------------------------------------------------------------------

void t_manual_draw_shapes_window::paint(t_canvas& target, int width, int height) const
{
  // Depends on the document and not on the picture. The target is still cleared, because the
  // canvas background is not erased beforehand and old pixels would remain.
  if (drawing.empty()) {
    target.clear();
    return;
  }
  draw_layered_drawing(view_drawing, target, width, height, view.offset_x, view.offset_y, view.zoom, 1, false,
                       mirrored(), true);
}

void t_manual_draw_shapes_window::on_canvas_paint(wxPaintEvent&)
{
  // A paint handler must create its paint DC even when there is little to draw; on some platforms
  // the area would otherwise count as unpainted and the event would come again and again.
  wxAutoBufferedPaintDC dc(canvas);
  t_dc_canvas target(dc);
  const wxSize size = canvas_size();
  paint(target, size.x, size.y);
}

void t_manual_draw_shapes_window::on_canvas_mouse_wheel(wxMouseEvent& event)
{
  event.Skip();
  if (!drawing.empty())
    zoom_view_at(view, event.GetWheelRotation(), event.GetX(), event.GetY(), canvas_size().y, mirrored());
  canvas->Refresh(false);
}

void t_manual_draw_shapes_window::on_canvas_left_down(wxMouseEvent& event)
{
  // Lets the toolkit go on with its default handling of the press, such as moving the focus, which
  // a handled mouse event would suppress.
  event.Skip();
  dragging = true;
  if (drawing.empty())
    return;
  begin_pan(view, event.GetX(), event.GetY());
  // The entry under the pointer was found by the last motion event, so the press does no search of
  // its own. A press on empty ground clears the selection, and Shift or Ctrl adds or removes one
  // entry. A plain press on a selected entry clears the whole selection, so with three selected
  // none remains; on another entry it selects that one alone.
  t_drawing_entry* current = drawing.current_entry();
  if (current == nullptr)
    drawing.clear_selection();
  else if (event.ShiftDown() || event.ControlDown())
    drawing.toggle_selection(current);
  else if (drawing.is_selected(current))
    drawing.clear_selection();
  else
    drawing.select_only(current);
  rebuild_view_drawing();
  canvas->Refresh(false);
  update_command_buttons();
  // Capture keeps motion and the release coming when the pointer leaves the canvas during a pan.
  // Capturing twice is an error in wxWidgets, hence the test.
  if (!canvas->HasCapture())
    canvas->CaptureMouse();
}

void t_manual_draw_shapes_window::on_canvas_motion(wxMouseEvent& event)
{
  event.Skip();
  if (drawing.empty())
    return;
  const int height = canvas_size().y;
  // Hover test and status line work in drawing units, so the pointer is converted back through the
  // view. The mirror setting and the canvas height enter into y only.
  const double x = pointer_drawing_x(view, event.GetX());
  const double y = pointer_drawing_y(view, event.GetY(), height, mirrored());
  // The flag alone is not enough: if the button was released where the canvas could not see it,
  // the event's own button state stops the pan.
  if (dragging && event.Dragging() && event.LeftIsDown()) {
    // A pan moves only while the canvas holds the pointer.
    if (canvas->HasCapture()) {
      pan_to(view, event.GetX(), event.GetY(), mirrored());
      canvas->Refresh(false);
    }
  } else {
    t_drawing_entry* before = drawing.current_entry();
    // Turns the five pixels into drawing units at the fitted zoom, so a fit_zoom of 2 gives 2.5
    // units. The wheel does not change this: zoomed in to 8, the same 2.5 units span 20 pixels.
    const double tolerance = view.fit_zoom > 0 ? hover_pixels / view.fit_zoom : hover_pixels;
    drawing.set_current_entry(drawing.find_entry_near_point(t_point{x, y}, tolerance, 1e-6));
    // Rebuilds if an entry was or is now under the pointer, which also removes the mark from one
    // just left. Moves over empty ground skip the work.
    if (before != nullptr || drawing.current_entry() != nullptr) {
      rebuild_view_drawing();
      canvas->Refresh(false);
    }
  }
  status_text->SetLabel(wxString::FromUTF8(coordinates_text(x, y)));
}

void t_manual_draw_shapes_window::on_canvas_left_up(wxMouseEvent& event)
{
  event.Skip();
  // Releasing a capture the canvas does not hold is an error in wxWidgets. The flag below is
  // dropped in either case, since a press sets it even when the drawing is empty.
  if (!drawing.empty() && canvas->HasCapture()) {
    end_pan(view, event.GetX(), event.GetY(), mirrored());
    canvas->ReleaseMouse();
    canvas->Refresh(false);
  }
  dragging = false;
}

// wxWidgets expects each window that captures the mouse to handle this event. The capture is
// already gone here, so ReleaseMouse must not be called; the view stays where the last motion put
// it.
void t_manual_draw_shapes_window::on_canvas_capture_lost(wxMouseCaptureLostEvent&)
{
  dragging = false;
}

void t_manual_draw_shapes_window::on_canvas_size(wxSizeEvent& event)
{
  event.Skip();
  if (drawing.empty())
    return;
  // A resize goes back to the fitted view, so a zoom or pan the user had chosen is given up.
  fit_view();
  canvas->Refresh(false);
}

void t_manual_draw_shapes_window::on_show(wxShowEvent& event)
{
  // The same event also arrives when the window is hidden, and then there is nothing to prepare.
  if (!event.IsShown())
    return;
  event.Skip();
  set_texts();
  update_command_buttons();
  // The full refresh makes a drawing that was filled before the window was shown appear complete
  // and fitted.
  drawing.update_bounds();
  rebuild_view_drawing();
  fit_view();
  canvas->Refresh(false);
}

void t_manual_draw_shapes_window::on_activate(wxActivateEvent& event)
{
  event.Skip();
  // The event comes on deactivation too; only a window that becomes active is repainted.
  if (event.GetActive())
    canvas->Refresh(false);
}

void t_manual_draw_shapes_window::on_ok_button_clicked(wxCommandEvent&)
{
  // A drawing of several parts (a sheet of plates, an insert array) becomes
  // one part: the user hears how many outlines it holds and that only the
  // largest is kept, and Cancel goes back to the drawing.
  const int outlines = shape_from_document(drawing).outlines;
  // The question is asked only for more than one outline, as the second operand is not evaluated
  // otherwise. With three outlines the message ends in 3, and any answer but OK leaves the window
  // open with the drawing unchanged.
  if (outlines > 1 && message_reporter().show(std::string(message_texts[msg_only_the_largest_outline_becomes]) + " " +
                                                  std::to_string(outlines),
                                              message_texts[msg_shape], t_message_buttons::ok_cancel,
                                              t_message_icon::warning) != t_message_answer::ok)
    return;
  // EndModal may be called only while the dialog runs modally. Shown otherwise, the window records
  // the same return code and hides. In both cases it is not destroyed, so its owner can still read
  // the drawing.
  if (IsModal()) {
    EndModal(wxID_OK);
  } else {
    SetReturnCode(wxID_OK);
    Hide();
  }
}
