#pragma once
// Result sheets as DXF drawings for CAD programs and cutting machines: the
// sheet's outline and holes, the pieces (rectangles, or true-shape contours
// with arc edges and their holes) and single-line texts, on the three
// layers the options name. Coordinates are the numbers of the result
// records, in the project's own length unit; the options' unit code only
// labels them. The writer formats and writes the file.
//
// A sheet drawn alone has its lower-left corner at (0, 0); sheets that share
// a file stand one above the other, left edges at x = 0, 1.4 text heights
// apart, in the order of the results list (true-shape sheets first, bars
// last).

#include <string>

#include "import_export/dxf_writer.h"
#include "project/results.h"
#include "settings/interface_options.h"

// The entities of one sheet, shifted up by y_offset; text_factor f puts a
// sheet's header (f - 1) text heights above its top edge.
void add_shaped_sheet_entities_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result& sheet,
                                      const t_dxf_export_options& options, double y_offset, double text_factor);
void add_sheet_entities_to_dxf(t_dxf_writer& writer, const t_sheet_result& sheet, const t_dxf_export_options& options,
                               double y_offset, double text_factor);

// One sheet as the whole drawing of a file: units, extents and entities.
void add_shaped_sheet_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result& sheet,
                             const t_dxf_export_options& options);
void add_sheet_to_dxf(t_dxf_writer& writer, const t_sheet_result& sheet, const t_dxf_export_options& options);

// Every sheet stacked in one drawing: the true-shape sheets, then the
// rectangular ones.
void add_all_sheets_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped,
                           const t_sheet_result_list& rectangular, const t_dxf_export_options& options);
// The same for one list.
void add_shaped_sheets_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped,
                              const t_dxf_export_options& options);
void add_rectangular_sheets_to_dxf(t_dxf_writer& writer, const t_sheet_result_list& rectangular,
                                   const t_dxf_export_options& options);

// Bar results, from the last bar of the list to the first, stacked upward
// from y = 0: each bar a strip from x 0 to its length, as high as its width
// (one text height when it has none), its pieces from their start along it
// with angled ends cut as bar_piece_outline says, the piece texts above the
// strip and the bar's header under it. Units and extents included.
void add_bars_to_dxf(t_dxf_writer& writer, const t_bar_result_list& bars, const t_dxf_export_options& options);
// One bar as the whole drawing of a file.
void add_bar_to_dxf(t_dxf_writer& writer, const t_bar_result& bar, const t_dxf_export_options& options);
// Every layout in one drawing: the sheets as add_all_sheets_to_dxf stacks
// them, the bars stacked on above them.
void add_all_layouts_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped,
                            const t_sheet_result_list& rectangular, const t_bar_result_list& bars,
                            const t_dxf_export_options& options);

// The name of the n-th file (from 1) of a one-file-per-sheet export:
// base + "_" + n + ".dxf".
std::string dxf_sheet_file_path(const std::string& base, int n);

struct t_dxf_export_outcome {
  bool ok = true;
  std::string failed_path;  // the file that could not be written
  std::string error;        // why, as the system said it
  int files_written = 0;
};

// Every layout of the results, to base + ".dxf" when the options want one
// file, else to one file per layout named by dxf_sheet_file_path, numbered
// over the true-shape sheets, on over the rectangular ones and on over the
// bars. Stops at the first file that cannot be written (the files written
// before it stay). With no layouts, one-file mode writes a drawing without
// entities and per-layout mode writes nothing.
t_dxf_export_outcome export_results_dxf(const std::string& base, const t_shaped_sheet_result_list& shaped,
                                        const t_sheet_result_list& rectangular, const t_bar_result_list& bars,
                                        const t_dxf_export_options& options);
t_dxf_export_outcome export_results_dxf(const std::string& base, const t_shaped_sheet_result_list& shaped,
                                        const t_sheet_result_list& rectangular, const t_dxf_export_options& options);
