/*
 * Draws cutting results into a t_dxf_writer as rectangles, contours and texts, then writes one
 * file for the whole result or one per layout. The entity functions draw a single sheet at a
 * vertical offset o. The stack functions draw a list, move o past what they drew and return the
 * greatest width, so the extents can only be set after stacking. Because o is passed by reference
 * from stack to stack, the order of those calls decides what stands above what. export_results_dxf
 * chooses the mode and reuses one writer for its files.
 */
#include "import_export/dxf_export.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "foundation/number_text.h"

namespace {

// A header's base line stands (1.2 - 1) text heights above the sheet. With height 10 the text
// fills 2 to 12 above the top edge, and the next sheet starts at 14 by stacking_step, so raising
// this factor alone eats into the gap of 2 that is left.
constexpr double text_factor = 1.2;
// Space between the top edge of one sheet and the bottom edge of the next,
// in text heights, when sheets share a drawing.
constexpr double stacking_step = 1.4;

// Colours of the entities.
constexpr int sheet_outline_colour = 0, sheet_hole_colour = 1, piece_colour = 0, piece_hole_colour = 5, text_colour = 0;

// Defaults to a box at the origin without size, which box_of returns when a shape has no usable
// bounds.
struct t_box {
  double min_x = 0, min_y = 0, max_x = 0, max_y = 0;
  double width() const { return max_x - min_x; }
  double height() const { return max_y - min_y; }
};

// The box of a shape (arc bulges included); (0, 0, 0, 0) for an empty one.
t_box box_of(const t_shape& shape)
{
  // The shape comes in const and update_bounds works on the object itself, so the bounds are
  // brought up to date on a copy.
  t_shape copy(shape);
  copy.update_bounds();
  const t_bounds* b = copy.bounds();
  // The negated comparisons also catch NaN, for which a plain min > max test would be false.
  // Infinite bounds are refused too, since one of them would spoil the offset of whatever is
  // stacked later.
  if (b == nullptr || !(b->min_x <= b->max_x) || !(b->min_y <= b->max_y) || !std::isfinite(b->min_x) ||
      !std::isfinite(b->max_x) || !std::isfinite(b->min_y) || !std::isfinite(b->max_y))
    return {};
  return {b->min_x, b->min_y, b->max_x, b->max_y};
}

// A contour moved so that (x0, y0) lands at (0, o).
void add_shape(t_dxf_writer& writer, const t_shape& shape, const std::string& layer, int colour, double x0, double y0,
               double o)
{
  // The polygon takes precedence over the circle, and a shape with neither adds nothing to the
  // drawing.
  if (shape.polygon) {
    const t_polygon& p = *shape.polygon;
    writer.begin_polyline_narrow(layer, colour);
    for (int i = 0; i < p.count; ++i) {
      // Vertex i goes with edge i, so the polygon must hold at least count entries in both arrays.
      const t_polygon_vertex& v = p.vertices[i];
      const t_polygon_edge& e = p.edges[i];
      // An arc's centre is moved by the same amounts as its vertex, while its angles and radius
      // pass unchanged because a shift does not alter them.
      if (e.is_arc != 0)
        writer.add_polyline_arc_vertex(e.direction != 0, v.x - x0, v.y - y0 + o, e.start_angle, e.end_angle,
                                       e.center.x - x0, e.center.y - y0 + o, e.radius);
      else
        writer.add_polyline_vertex(false, false, v.x - x0, v.y - y0 + o, e.start_angle, e.end_angle);
    }
  } else if (shape.circle) {
    const t_circle& c = *shape.circle;
    writer.add_circle_narrow(layer, colour, c.center.x - x0, c.center.y - y0 + o, c.radius);
  }
}

// Appends a part of a header, with ":" between parts.
void join(std::string& header, const std::string& part)
{
  // The separator depends on what is already there, so a part that is switched off leaves no stray
  // colon: "A" and "3x" give "A:3x", and "3x" alone stays "3x".
  if (!header.empty())
    header += ':';
  header += part;
}

std::string quantity_text(int quantity)
{
  return std::to_string(quantity) + "x";
}

}  // namespace

void add_shaped_sheet_entities_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result& sheet,
                                      const t_dxf_export_options& options, double o, double f)
{
  const double h = options.font_height;
  // The outline's box sets the origin for the whole layout, and it is needed even when the outline
  // itself is not exported.
  const t_box box = box_of(sheet.sheet_shape.main_shape);
  const double x0 = box.min_x, y0 = box.min_y, hs = box.height();
  if (options.export_sheet != 0) {
    add_shape(writer, sheet.sheet_shape.main_shape, options.sheet_layer_name, sheet_outline_colour, x0, y0, o);
    for (const t_hole& hole : sheet.sheet_shape.holes)
      add_shape(writer, hole.shape, options.sheet_layer_name, sheet_hole_colour, x0, y0, o);
  }
  // The header stands whether the outline is exported or not; a true-shape
  // sheet has no size in it.
  std::string header;
  if (options.export_sheet_label != 0 && sheet.sheet_shape.label.length() > 0)
    header = sheet.sheet_shape.label.to_multibyte();
  if (options.export_sheet_quantity != 0)
    join(header, quantity_text(sheet.quantity));
  // With o = 0, a sheet 100 high, text height 10 and f = 1.2, the base line is at 100 + 0.2 * 10 =
  // 102.
  if (!header.empty())
    writer.add_text_narrow(options.text_layer_name, header, text_colour, 0, o + hs + (f - 1) * h, h, hs, 0);
  // Pieces and their holes are shifted by the sheet's corner, not by their own, which keeps them
  // in place relative to the sheet. The hole colour differs from the piece colour on the same
  // layer.
  for (const t_shaped_piece& piece : sheet.pieces) {
    add_shape(writer, piece.main_shape, options.parts_layer_name, piece_colour, x0, y0, o);
    for (const t_hole& hole : piece.holes)
      add_shape(writer, hole.shape, options.parts_layer_name, piece_hole_colour, x0, y0, o);
  }
}

void add_sheet_entities_to_dxf(t_dxf_writer& writer, const t_sheet_result& sheet, const t_dxf_export_options& options,
                               double o, double f)
{
  const double h = options.font_height;
  // The board's length runs along x and its width along y, so the width is the height of the drawn
  // sheet here and in the stacking.
  const double length = sheet.board.length.to_double(), width = sheet.board.width.to_double();
  // The header is built inside this branch, so unlike on a true-shape sheet it goes away together
  // with the outline.
  if (options.export_sheet != 0) {
    writer.add_rectangle_narrow(options.sheet_layer_name, 0, width + o, length, o);
    std::string header;
    if (options.export_sheet_size != 0)
      header = fraction_to_narrow_text(sheet.board.length) + "x" + fraction_to_narrow_text(sheet.board.width);
    if (options.export_sheet_label != 0 && sheet.board.label.length() > 0)
      join(header, sheet.board.label.to_multibyte());
    if (options.export_sheet_quantity != 0)
      join(header, quantity_text(sheet.quantity));
    if (!header.empty())
      writer.add_text_narrow(options.text_layer_name, header, text_colour, 0, width + o + (f - 1) * h, h, width, 0);
  }
  // Piece corners are drawn as they stand in the result, with only o added to y, because the
  // board's corner is already at (0, 0).
  for (const t_placed_piece& piece : sheet.pieces) {
    const double top_x = piece.top_corner.x.to_double(), top_y = piece.top_corner.y.to_double();
    const double bottom_x = piece.bottom_corner.x.to_double(), bottom_y = piece.bottom_corner.y.to_double();
    writer.add_rectangle_narrow(options.parts_layer_name, top_x, top_y + o, bottom_x, bottom_y + o);
    // The texts are packed from the front, so count both bounds the loop and selects the row of
    // base_lines. With the size switched off, label and customer take places 0 and 1 of the
    // two-text row. A fourth kind of text would need a larger array and another row and column in
    // the table.
    std::string lines[3];
    int count = 0;
    if (options.export_parts_size != 0)
      lines[count++] = fraction_to_narrow_text(piece.length) + "x" + fraction_to_narrow_text(piece.width);
    if (options.export_parts_label != 0 && piece.label.length() > 0)
      lines[count++] = piece.label.to_multibyte();
    if (options.export_customer_name != 0 && piece.customer.length() > 0)
      lines[count++] = piece.customer.to_multibyte();
    // Base lines about the piece's centre line c, 1.1 h apart for three
    // texts, 1.2 h for two.
    static constexpr double base_lines[4][3] = {{0, 0, 0}, {-0.5, 0, 0}, {0.1, -1.1, 0}, {0.6, -0.5, -1.6}};
    // For a piece from y = 20 to 60 with o = 0 and text height 10, c is 40. Three texts then have
    // base lines at 46, 35 and 24, two at 41 and 29, and one at 35, so the block is centred on c
    // in each case.
    const double c = (top_y + bottom_y) / 2 + o;
    for (int k = 0; k < count; ++k)
      writer.add_text_narrow(options.text_layer_name, lines[k], text_colour, top_x, c + base_lines[count][k] * h, h,
                             width, 0);
  }
}

void add_shaped_sheet_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result& sheet,
                             const t_dxf_export_options& options)
{
  writer.set_units(options.measurement_unit);
  // The extents can start at (0, 0) because the entity function moves this same box's lower-left
  // corner there.
  const t_box box = box_of(sheet.sheet_shape.main_shape);
  writer.set_extents(0, 0, box.width(), box.height());
  add_shaped_sheet_entities_to_dxf(writer, sheet, options, 0, text_factor);
}

void add_sheet_to_dxf(t_dxf_writer& writer, const t_sheet_result& sheet, const t_dxf_export_options& options)
{
  writer.set_units(options.measurement_unit);
  writer.set_extents(0, 0, sheet.board.length.to_double(), sheet.board.width.to_double());
  // Offset 0 puts the board's lower-left corner at the origin, in line with the extents set above.
  add_sheet_entities_to_dxf(writer, sheet, options, 0, text_factor);
}

namespace {

// Stacks the sheets from `o` upwards; returns the widest sheet.
double stack_shaped(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped, const t_dxf_export_options& options,
                    double& o)
{
  // Starting from 0 makes an empty list return 0 and leave o as it was, so it has no effect on the
  // extents.
  double widest = 0;
  for (const t_shaped_sheet_result& sheet : shaped) {
    add_shaped_sheet_entities_to_dxf(writer, sheet, options, o, text_factor);
    const t_box box = box_of(sheet.sheet_shape.main_shape);
    // o moves on only after the sheet is drawn. With text height 10, sheets 100 and 50 high start
    // at 0 and 114 and leave o at 178. A sheet without usable bounds still adds the text gap.
    o += box.height() + stacking_step * options.font_height;
    widest = std::max(widest, box.width());
  }
  return widest;
}

// Works as stack_shaped does and carries on from the o it is given; the board's width adds to the
// stack and its length competes for the widest.
double stack_rectangular(t_dxf_writer& writer, const t_sheet_result_list& rectangular,
                         const t_dxf_export_options& options, double& o)
{
  double widest = 0;
  for (const t_sheet_result& sheet : rectangular) {
    add_sheet_entities_to_dxf(writer, sheet, options, o, text_factor);
    o += sheet.board.width.to_double() + stacking_step * options.font_height;
    widest = std::max(widest, sheet.board.length.to_double());
  }
  return widest;
}

}  // namespace

void add_all_sheets_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped,
                           const t_sheet_result_list& rectangular, const t_dxf_export_options& options)
{
  writer.set_units(options.measurement_unit);
  double o = 0;
  // True-shape sheets first: one statement each, so the order is fixed.
  const double widest_shaped = stack_shaped(writer, shaped, options, o);
  const double widest = std::max(widest_shaped, stack_rectangular(writer, rectangular, options, o));
  // o is read after both stacks have run. It includes the gap above the last sheet, so that
  // sheet's header falls within the extents.
  writer.set_extents(0, 0, widest, o);
}

void add_shaped_sheets_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped,
                              const t_dxf_export_options& options)
{
  writer.set_units(options.measurement_unit);
  double o = 0;
  const double widest = stack_shaped(writer, shaped, options, o);
  writer.set_extents(0, 0, widest, o);
}

void add_rectangular_sheets_to_dxf(t_dxf_writer& writer, const t_sheet_result_list& rectangular,
                                   const t_dxf_export_options& options)
{
  writer.set_units(options.measurement_unit);
  double o = 0;
  const double widest = stack_rectangular(writer, rectangular, options, o);
  writer.set_extents(0, 0, widest, o);
}

namespace {

// The bars from the last to the first, stacked upward from `o`; returns the
// longest bar.
double stack_bars(t_dxf_writer& writer, const std::vector<const t_bar_result*>& bars,
                  const t_dxf_export_options& options, double& o)
{
  const double h = options.font_height;
  double longest = 0;
  // Going backwards puts the last bar at the bottom and the first one on top.
  for (auto it = bars.rbegin(); it != bars.rend(); ++it) {
    const t_bar_result& bar = **it;
    const double length = bar.length.to_double();
    // A bar without width is drawn one text height high.
    const double b = std::abs(bar.width.to_double()) <= 1e-6 ? h : bar.width.to_double();
    if (options.export_sheet != 0) {
      writer.add_rectangle_narrow("0", 0, o, length, o + b);
      std::string header;
      if (options.export_sheet_size != 0)
        header = fraction_to_narrow_text(bar.length) + "x" + fraction_to_narrow_text(bar.width);
      if (options.export_sheet_label != 0 && bar.label.length() > 0)
        join(header, bar.label.to_multibyte());
      if (options.export_sheet_quantity != 0)
        join(header, quantity_text(bar.quantity));
      if (!header.empty())
        writer.add_text_narrow(options.text_layer_name, header, text_colour, length / 2, o - text_factor * h, h, b, 0);
    }
    // These are overwritten by each piece and read after the loop, so they must be declared
    // outside it. A bar without pieces leaves both false and gets the plain gap.
    bool last_label = false, last_customer = false;
    for (const t_bar_piece& piece : bar.pieces) {
      // The outline is made with b, not with the bar's own width, so pieces of a bar without width
      // are as high as the strip drawn for it.
      const t_bar_piece_outline outline = bar_piece_outline(piece, b);
      // A square piece needs only its start and length. For angled ends the outline's x values are
      // used as they come, with no start_x added, while its y values are relative to the strip and
      // need o.
      if (outline.square) {
        const double left = piece.start_x.to_double();
        writer.add_rectangle_narrow(options.parts_layer_name, left, o, left + piece.length.to_double(), o + b);
      } else {
        writer.begin_polyline_narrow(options.parts_layer_name, piece_colour);
        for (int k = 0; k < 4; ++k)
          writer.add_polyline_vertex(false, false, outline.x[k], outline.y[k] + o, 0, 0);
      }
      // Half the strip minus half the text height centres the text: with b = 40 and height 10 the
      // base line is at o + 15 and the text reaches o + 25.
      if (options.export_parts_size != 0)
        writer.add_text_narrow(options.text_layer_name,
                               fraction_to_narrow_text(piece.length) + "x" + fraction_to_narrow_text(bar.width),
                               text_colour, outline.text_x, o + 0.5 * b - 0.5 * h, h, b, 0);
      last_label = options.export_parts_label != 0 && piece.label.length() > 0;
      if (last_label)
        writer.add_text_narrow(options.text_layer_name, piece.label.to_multibyte(), text_colour, outline.text_x,
                               o + b + (text_factor - 1) * h, h, b, 0);
      // The customer goes one line of 1.2 text heights above the label, or takes the label's place
      // when there is none: 14 or 2 above the strip with text height 10.
      last_customer = options.export_customer_name != 0 && piece.customer.length() > 0;
      if (last_customer)
        writer.add_text_narrow(options.text_layer_name, piece.customer.to_multibyte(), text_colour, outline.text_x,
                               o + b + (text_factor - 1) * h + (last_label ? text_factor * h : 0), h, b, 0);
    }
    // The texts over the last piece push the next strip up.
    o += b + stacking_step * h + (last_label ? text_factor * h : 0) + (last_customer ? text_factor * h : 0);
    longest = std::max(longest, length);
  }
  return longest;
}

// The pointers refer to elements of the caller's list, which must stay alive and unchanged while
// they are used. They let stack_bars serve a list and a single bar alike.
std::vector<const t_bar_result*> bar_pointers(const t_bar_result_list& bars)
{
  std::vector<const t_bar_result*> out;
  out.reserve(static_cast<std::size_t>(bars.size()));
  for (const t_bar_result& bar : bars)
    out.push_back(&bar);
  return out;
}

void add_bar_list_to_dxf(t_dxf_writer& writer, const std::vector<const t_bar_result*>& bars,
                         const t_dxf_export_options& options)
{
  double o = 0;
  // Stacking has to come first, since it yields both the longest bar and the final o for the
  // extents.
  const double longest = stack_bars(writer, bars, options, o);
  writer.set_extents(0, 0, longest, o);
  // The writer keeps one units code per file, whenever it is set.
  writer.set_units(options.measurement_unit);
}

}  // namespace

void add_bars_to_dxf(t_dxf_writer& writer, const t_bar_result_list& bars, const t_dxf_export_options& options)
{
  add_bar_list_to_dxf(writer, bar_pointers(bars), options);
}

void add_bar_to_dxf(t_dxf_writer& writer, const t_bar_result& bar, const t_dxf_export_options& options)
{
  // A list of one goes the same way as a full list, so a single bar gets the same strip, texts and
  // trailing gap.
  add_bar_list_to_dxf(writer, {&bar}, options);
}

void add_all_layouts_to_dxf(t_dxf_writer& writer, const t_shaped_sheet_result_list& shaped,
                            const t_sheet_result_list& rectangular, const t_bar_result_list& bars,
                            const t_dxf_export_options& options)
{
  writer.set_units(options.measurement_unit);
  double o = 0;
  // Each stack is a statement of its own, since all three read and move the same o; two of them
  // within one expression could run in either order.
  double widest = stack_shaped(writer, shaped, options, o);
  widest = std::max(widest, stack_rectangular(writer, rectangular, options, o));
  widest = std::max(widest, stack_bars(writer, bar_pointers(bars), options, o));
  writer.set_extents(0, 0, widest, o);
}

std::string dxf_sheet_file_path(const std::string& base, int n)
{
  return base + "_" + std::to_string(n) + ".dxf";
}

t_dxf_export_outcome export_results_dxf(const std::string& base, const t_shaped_sheet_result_list& shaped,
                                        const t_sheet_result_list& rectangular, const t_dxf_export_options& options)
{
  // Passes an empty bar list, so both export modes behave as they do for results without bars.
  return export_results_dxf(base, shaped, rectangular, t_bar_result_list{}, options);
}

t_dxf_export_outcome export_results_dxf(const std::string& base, const t_shaped_sheet_result_list& shaped,
                                        const t_sheet_result_list& rectangular, const t_bar_result_list& bars,
                                        const t_dxf_export_options& options)
{
  t_dxf_export_outcome outcome;
  t_dxf_writer writer;
  // Counts a file only once it is written. On failure it records the path and clears ok, while
  // write_file is handed the error text to fill in.
  auto write = [&](const std::string& path) {
    if (writer.write_file(path, &outcome.error)) {
      ++outcome.files_written;
      return true;
    }
    outcome.ok = false;
    outcome.failed_path = path;
    return false;
  };
  if (options.export_all_diagrams_in_one_file != 0) {
    add_all_layouts_to_dxf(writer, shaped, rectangular, bars, options);
    // The returned flag is not needed here, because outcome already holds the failure and no
    // further file follows.
    write(base + ".dxf");
    return outcome;
  }
  // One counter runs through the three loops: two true-shape sheets, one rectangular sheet and
  // three bars give _1 to _6. Restarting it for a list would reuse names from the list before.
  int n = 1;
  for (const t_shaped_sheet_result& sheet : shaped) {
    add_shaped_sheet_to_dxf(writer, sheet, options);
    if (!write(dxf_sheet_file_path(base, n++)))
      return outcome;
    // The writer is shared by the files, so without this the next one would also contain this
    // sheet's entities. Units and extents are set anew for each layout.
    writer.clear();
  }
  for (const t_sheet_result& sheet : rectangular) {
    add_sheet_to_dxf(writer, sheet, options);
    if (!write(dxf_sheet_file_path(base, n++)))
      return outcome;
    writer.clear();
  }
  // Reached only when the sheet files were all written, since a failure above returns at once with
  // the count so far.
  for (const t_bar_result& bar : bars) {
    add_bar_to_dxf(writer, bar, options);
    if (!write(dxf_sheet_file_path(base, n++)))
      return outcome;
    writer.clear();
  }
  return outcome;
}
