#pragma once
// Pictures of result sheets saved as PNG, JPEG or BMP files: the sheet as the
// results view draws it, with the same texts in the drawing font, at the
// picture height of the interface options (held to 1 .. 4096) and as wide as
// the drawing needs at that height (see drawing/picture_size.h for the size
// rules). The file's extension chooses the format.
//
// A picture is encoded in memory and then written with the atomic save, so a
// failed write leaves no half-written file and an old file of that name
// untouched. Every function here says whether the file was written; the
// caller tells the user ("Cannot save the file" and the path).
//
// GUI thread only: the pictures are drawn on toolkit memory contexts.

#include <wx/bitmap.h>
#include <wx/image.h>

#include <string>

#include "project/results.h"

struct t_interface_options;

// The picture of a sheet, as it would be saved.
wxImage sheet_image(const t_sheet_result& sheet, const t_interface_options& options);
wxImage shaped_sheet_image(const t_shaped_sheet_result& sheet, const t_interface_options& options);
wxImage bar_image(const t_bar_result& bar, const t_interface_options& options);

// Writes the picture to the path in the format its extension names. False,
// with the reason in `error` when given, when the extension names no format
// the program writes (nothing is written then) or the file cannot be
// written.
bool save_bitmap_to_file(const wxImage& picture, const std::string& path, std::string* error = nullptr);
bool save_bitmap_to_file(const wxBitmap& picture, const std::string& path, std::string* error = nullptr);

// The picture of one sheet into the file.
bool save_sheet_image(const t_sheet_result& sheet, const std::string& path, const t_interface_options& options,
                      std::string* error = nullptr);
bool save_shaped_sheet_image(const t_shaped_sheet_result& sheet, const std::string& path,
                             const t_interface_options& options, std::string* error = nullptr);
bool save_bar_image(const t_bar_result& bar, const std::string& path, const t_interface_options& options,
                    std::string* error = nullptr);

struct t_sheet_pictures_outcome {
  bool ok = true;
  int files_written = 0;
  std::string failed_path;  // the file that could not be written
  std::string error;        // why
};

// One picture per sheet, named after the path with "_" and the sheet's
// number before the extension (plan.png gives plan_1.png, plan_2.png ...),
// numbered from 1 over the true-shape sheets, on over the rectangular ones
// and on over the bars, the order of the results list. A path whose extension names no
// picture format writes nothing and fails on the path itself; otherwise the
// pictures stop at the first file that cannot be written.
t_sheet_pictures_outcome save_all_sheet_images(const std::string& path, const t_shaped_sheet_result_list& shaped,
                                               const t_sheet_result_list& rectangular,
                                               const t_interface_options& options);
t_sheet_pictures_outcome save_all_sheet_images(const std::string& path, const t_shaped_sheet_result_list& shaped,
                                               const t_sheet_result_list& rectangular, const t_bar_result_list& bars,
                                               const t_interface_options& options);
