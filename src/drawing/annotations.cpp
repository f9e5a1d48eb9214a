/*
 * Writes the texts of sheet and bar results over geometry that is already drawn. Each entry point
 * removes the old texts, makes sure that the layer "text" exists, stops there if the scale is
 * unusable, and then derives h and s from a measured "W". A t_measurer turns pixel widths into
 * drawing units, the placement tables compare these with a box, and the first row that fits writes
 * through the t_text_placer. Labels of true-shape polygons take another way: the piece is
 * rasterized and searched for a gap that holds the text.
 */
#include "drawing/annotations.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>

#include "drawing/render.h"
#include "foundation/geometry/raster_grid.h"
#include "foundation/number_text.h"
#include "foundation/wide_string.h"
#include "drawing/drawers.h"
#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "texts/message_table.h"

// ---- placement forms ------------------------------------------------------

void t_text_placer::horizontal(const t_measured_text& t, double x, double y)
{
  // The drawing gets the left edge, so centring rests on the width in `t`: a text 40 wide centred
  // on 100 starts at 80.
  drawing_.add_text(layer_, t.text, font_, colour_, x - t.width / 2, y, 0, h);
}

// The anchor is the end of the box with the larger y: a text 40 wide centred on 100 is anchored at
// 120 and turned by 90 degrees.
void t_text_placer::vertical(const t_measured_text& t, double x, double y)
{
  // The negative height anchors the text right also when y is drawn upward.
  drawing_.add_text(layer_, t.text, font_, colour_, x, y + t.width / 2, 90, -t.width);
}

void t_text_placer::at(const t_measured_text& t, double x, double y)
{
  drawing_.add_text(layer_, t.text, font_, colour_, x, y, 0, h);
}

// ---- placement tables -----------------------------------------------------
// Each table is a chain of rows: a row places its texts when its test holds.
// The comparisons are plain, without tolerance.

namespace {

// Hands the test's result back so that rows can be chained with ||: the chain stops at the first
// row that fits, and so the order of the rows is the order of preference. Moving a row changes
// which layout wins when several fit.
template <class Place>
bool row(bool fits, Place place)
{
  if (fits)
    place();
  return fits;
}

// A joined text is not measured: its width is reckoned from its parts and
// one spacing unit per separator.
t_measured_text joined(const t_measured_text& a, const wchar_t* separator, const t_measured_text& b, double s)
{
  // Widths 30 and 20 with s = 8 give 58, whichever separator stands between them.
  return {a.text + separator + b.text, a.width + b.width + s};
}

}

namespace {

// The rows both size tables end with: the two sizes stacked across, side by
// side reading upward, then joined across or upward.
bool place_sizes_stacked_or_joined(t_text_placer& p, const t_text_box& box, const t_measured_text& a,
                                   const t_measured_text& b)
{
  const double L = box.length, H = box.height, X = box.x, Y = box.y, cx = box.center_x(), cy = box.center_y();
  const double h = p.h;
  const t_measured_text axb = joined(a, L"x", b, p.s);
  // With a = 30, b = 20, h = 10 and s = 8, a box of 40 by 25 takes the first row. A box of 60 by
  // 12 is too low for two lines and too low for upward texts, but holds the joined text, 58 wide,
  // in the third row.
  return row(L >= a.width && L >= b.width && H >= 2 * h,
             [&] {
               p.horizontal(a, cx, Y);
               p.horizontal(b, cx, Y + h);
             }) ||
         row(H >= a.width && H >= b.width && L >= 2 * h,
             [&] {
               p.vertical(a, X, cy);
               p.vertical(b, X + h, cy);
             }) ||
         row(H >= h && L >= axb.width, [&] { p.horizontal(axb, cx, Y); }) ||
         row(L >= h && H >= axb.width, [&] { p.vertical(axb, X, cy); });
}

// The length across the top edge, the width upward along the left edge.
void place_sizes_on_edges(t_text_placer& p, const t_text_box& box, const t_measured_text& a, const t_measured_text& b)
{
  p.horizontal(a, box.center_x(), box.y);
  p.vertical(b, box.x, box.center_y());
}

}

bool place_size_texts(t_text_placer& p, const t_text_box& box, const t_measured_text& a, const t_measured_text& b)
{
  const double L = box.length, H = box.height, h = p.h, s = p.s;
  // The edges need spare room in one direction only: s along the length or h along the height.
  // With a = 30, b = 20, h = 10 and s = 8, boxes of 38 by 20 and 30 by 30 both pass, while 35 by
  // 25 passes neither test and gets the two sizes stacked.
  return row((L >= a.width + s && H >= b.width) || (L >= a.width && H >= b.width + h),
             [&] { place_sizes_on_edges(p, box, a, b); }) ||
         place_sizes_stacked_or_joined(p, box, a, b);
}

// Differs from place_size_texts when the length leaves less than s beside a. Then a is moved to
// the right edge, so that all the slack lies on the side where b stands: with a length of 34 and a
// = 30, the text starts 4 units in, where centring would give 2.
bool place_waste_size_texts(t_text_placer& p, const t_text_box& box, const t_measured_text& a, const t_measured_text& b)
{
  const double L = box.length, H = box.height, h = p.h, s = p.s;
  return row(L >= a.width + s && H >= b.width, [&] { place_sizes_on_edges(p, box, a, b); }) ||
         row(L >= a.width && H >= b.width + h,
             [&] {
               p.at(a, box.x + L - a.width, box.y);  // flush with the right edge
               p.vertical(b, box.x, box.center_y());
             }) ||
         place_sizes_stacked_or_joined(p, box, a, b);
}

// Across is tried first, so the text is turned upward only when it is wider than the box is long.
// Half a line is taken off the centre because the placer wants the box's smaller coordinate.
bool place_single_text(t_text_placer& p, const t_text_box& box, const t_measured_text& t)
{
  const double L = box.length, H = box.height, cx = box.center_x(), cy = box.center_y();
  const double h = p.h;
  // The height is not tested: a label is better cut by its piece's edge than
  // left out.
  return row(L >= t.width, [&] { p.horizontal(t, cx, cy - h / 2); }) ||
         row(H >= t.width, [&] { p.vertical(t, cx - h / 2, cy); });
}

bool place_label_and_customer(t_text_placer& p, const t_text_box& box, const t_measured_text& label,
                              const t_measured_text& customer)
{
  const double L = box.length, H = box.height, cx = box.center_x(), cy = box.center_y();
  const double h = p.h, s = p.s;
  const t_measured_text& T = label;
  const t_measured_text& C = customer;
  const t_measured_text tc = joined(T, L" ", C, s);
  // Two lines are preferred to one joined line, and across to upward. With label 30, customer 20,
  // h = 10 and s = 8, a box of 60 by 15 has no height for two lines and takes the joined text of
  // 58; a box of 25 by 40 is too short for the label across and gets two upward columns. The block
  // is centred in the box, unlike the sizes, which keep to the edges.
  return row(L >= T.width && L >= C.width && H >= 2 * h,
             [&] {
               p.horizontal(T, cx, cy - h);
               p.horizontal(C, cx, cy);
             }) ||
         row(L >= tc.width && H >= h, [&] { p.horizontal(tc, cx, cy - h / 2); }) ||
         row(H >= T.width && H >= C.width && L >= 2 * h,
             [&] {
               p.vertical(T, cx - h, cy);
               p.vertical(C, cx, cy);
             }) ||
         row(H >= tc.width && L >= h, [&] { p.vertical(tc, cx - h / 2, cy); });
}

bool place_size_and_text(t_text_placer& p, const t_text_box& box, const t_measured_text& a, const t_measured_text& b,
                         const t_measured_text& t)
{
  const double L = box.length, H = box.height, X = box.x, Y = box.y, Yb = box.bottom_y;
  const double cx = box.center_x(), cy = box.center_y();
  const double h = p.h, s = p.s;
  const t_measured_text axb = joined(a, L"x", b, s);
  // Two separators are counted by now: 30, 20 and 25 with s = 8 make 91.
  const t_measured_text axbt = joined(axb, L" ", t, s);
  // The first four rows keep a at the top and b at the left edge; they differ in the slack they
  // ask for and in where t goes. With a = 30, b = 20, t = 25, h = 10 and s = 8, a box of 40 by 30
  // takes this first row: it needs 38 by 28, and t stands one line below a. Both are shifted by s
  // / 2 away from b.
  return row(L >= a.width + s && H >= b.width + s && L >= t.width + s && H >= 2 * h,
             [&] {
               p.horizontal(a, cx + s / 2, Y);
               p.vertical(b, X, cy);
               p.horizontal(t, cx + s / 2, Y + h);
             }) ||
         row(L >= a.width + s && H >= b.width && L >= t.width && H >= 2 * h,
             [&] {
               p.horizontal(a, cx + s / 2, Y);
               p.vertical(b, X, cy);
               // On the bottom line t is centred on the full length, so this row asks for no
               // spacing beside it.
               p.horizontal(t, cx, Yb - h);
             }) ||
         row(L >= a.width && H >= b.width + s && L >= t.width + s && H >= 2 * h,
             [&] {
               p.horizontal(a, cx + s / 2, Y);
               p.vertical(b, X, cy);
               // Half a line past the middle of the height: with Yb = 40, H = 40 and h = 10 the
               // text's box runs from 25 to 35.
               p.horizontal(t, cx + s / 2, Yb - H / 2 + h / 2);
             }) ||
         row(L >= a.width && H >= b.width + 2 * s && L >= t.width,
             [&] {
               p.horizontal(a, cx, Y);
               p.vertical(b, X, cy);
               p.horizontal(t, cx, Yb - h);
             }) ||
         row(H >= 2 * h && L >= axb.width && L >= t.width,
             [&] {
               p.horizontal(axb, cx, Y);
               p.horizontal(t, cx, Y + h);
             }) ||
         row(H >= h && L >= axbt.width, [&] { p.horizontal(axbt, cx, Y); }) ||
         row(H >= 3 * h && L >= a.width && L >= b.width && L >= t.width,
             [&] {
               // Reached only when the joined size is longer than the box, since the row with axb
               // over t needs less height and comes earlier. The text stands between the sizes:
               // with Y = 0, Yb = 50 and h = 10, a is at 0, t at 30 and b at 40.
               p.horizontal(a, cx, Y);
               p.horizontal(b, cx, Yb - h);
               p.horizontal(t, cx, Yb - 2 * h);
             }) ||
         row(L >= a.width + s && H >= b.width + s && H >= t.width + s,
             [&] {
               p.horizontal(a, cx, Y);
               p.vertical(b, X, cy);
               // The second upward column, next to b; the shift by s / 2 takes it away from the
               // top line, where a stands.
               p.vertical(t, X + h, cy + s / 2);
             }) ||
         row(L >= 2 * h && H >= axb.width && H >= t.width,
             [&] {
               p.vertical(axb, X, cy);
               p.vertical(t, X + h, cy + s / 2);
             }) ||
         row(H >= a.width && H >= b.width && H >= t.width && L >= 3 * h,
             [&] {
               p.vertical(a, X, cy);
               p.vertical(b, X + h, cy);
               p.vertical(t, X + 2 * h, cy);
             }) ||
         row(L >= h && H >= axbt.width, [&] { p.vertical(axbt, X, cy); });
}

bool place_size_label_and_customer(t_text_placer& p, const t_text_box& box, const t_measured_text& a,
                                   const t_measured_text& b, const t_measured_text& label,
                                   const t_measured_text& customer)
{
  const double L = box.length, H = box.height, X = box.x, Y = box.y, cx = box.center_x(), cy = box.center_y();
  const double h = p.h, s = p.s;
  const t_measured_text& T = label;
  const t_measured_text& C = customer;
  const t_measured_text axb = joined(a, L"x", b, s);
  const t_measured_text tc = joined(T, L" ", C, s);
  // The sizes stand on separate edges only when there are three lines of height; with less, texts
  // are joined to save lines. With a = 30, b = 20, label 25, customer 15, h = 10 and s = 8, a box
  // of 70 by 25 fails the first two rows and takes the third: the size (58) over label and
  // customer (48). No row drops a text; that choice is left to the caller.
  return row(L >= a.width + s && H >= b.width && L >= T.width + s && L >= C.width + s && H >= 3 * h,
             [&] {
               p.horizontal(a, cx + s / 2, Y);
               p.vertical(b, X, cy);
               p.horizontal(T, cx + s / 2, Y + h);
               p.horizontal(C, cx + s / 2, Y + 2 * h);
             }) ||
         row(H >= 3 * h && L >= axb.width && L >= C.width && L >= T.width,
             [&] {
               p.horizontal(axb, cx, Y);
               p.horizontal(T, cx, Y + h);
               p.horizontal(C, cx, Y + 2 * h);
             }) ||
         row(H >= 2 * h && L >= axb.width && L >= tc.width,
             [&] {
               p.horizontal(axb, cx, Y);
               p.horizontal(tc, cx, Y + h);
             }) ||
         row(L >= 3 * h && H >= axb.width && H >= C.width && H >= T.width,
             [&] {
               p.vertical(axb, X, cy);
               p.vertical(T, X + h, cy + s / 2);
               p.vertical(C, X + 2 * h, cy + s / 2);
             }) ||
         row(L >= 2 * h && H >= axb.width && H >= tc.width, [&] {
           p.vertical(axb, X, cy);
           p.vertical(tc, X + h, cy + s / 2);
         });
}

// ---- entry points ---------------------------------------------------------

namespace {

// Measures texts in one font at one scale, in drawing units. Sheets repeat
// their size texts many times over, so each text is measured once per call.
class t_measurer {
public:
  // Keeps references to the metrics and the font, so both must outlive the measurer. The scale
  // divides every result and is not tested here: callers check it with usable_scale first.
  t_measurer(t_text_metrics& metrics, const t_font_description& font, double scale, double text_scale)
      : metrics_(metrics), font_(font), point_size_(scaled_point_size(font.size, text_scale)), scale_(scale)
  {}
  double pixels(const std::wstring& text) const { return extent(text).width; }
  t_measured_text operator()(std::wstring text) const
  {
    // Measured in a statement of its own because the return moves the text away. A text of 90
    // pixels at scale 3 is 30 units wide.
    const double width = pixels(text) / scale_;
    return {std::move(text), width};
  }
  double height_of(const std::wstring& text) const { return extent(text).height / scale_; }

private:
  t_text_extent extent(const std::wstring& text) const
  {
    auto known = measured_.find(text);
    if (known != measured_.end())
      return known->second;
    const t_text_extent e = metrics_.text_extent(text, font_, point_size_);
    measured_.emplace(text, e);
    return e;
  }

  t_text_metrics& metrics_;
  const t_font_description& font_;
  int point_size_;
  double scale_;
  // The text alone can be the key because font and point size stay fixed for the object's life. It
  // is mutable so that the const measuring methods can fill it.
  mutable std::unordered_map<std::wstring, t_text_extent> measured_;
};

std::wstring message_wide(int id)
{
  std::wstring out;
  utf8_to_wide(message_texts[id], out);
  return out;
}

std::wstring three_decimals(double value)
{
  // The standard conversion ignores the locale, so the decimal separator is a point in every
  // language. A number too long for the buffer gives "?"; an infinite or undefined value, as from
  // a division by zero, is written as a word.
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 3);
  if (error != std::errc())
    return L"?";
  return std::wstring(buffer, end);
}

// "Quantity=2; Utilization=76.543%; label; Pieces=12", cut to its limit.
std::wstring header_line(int quantity, double utilization, const t_wide_string& label, int pieces)
{
  std::wstring line = message_wide(msg_quantity) + L"=" + std::to_wstring(quantity) + L"; " +
                      message_wide(msg_utilization_16) + L"=" + three_decimals(utilization) + L"%";
  // An empty label takes its separator with it. The label comes before the piece count, so when
  // the line is too long the count is lost first.
  if (label.length() > 0)
    line += L"; " + label.str();
  line += L"; " + message_wide(msg_pieces_647) + L"=" + std::to_wstring(pieces);
  if (line.size() > max_header_length)
    line.resize(max_header_length);
  return line;
}

// The first layer named "text", added when there is none: annotating the
// same drawing again after every zoom must not pile up layers.
int text_layer(t_layered_drawing& drawing)
{
  int layer = drawing.find_layer("text");
  if (layer < 0) {
    // The count before the addition is the new layer's index, so it is read first.
    layer = drawing.layer_count();
    drawing.add_layer("text");
  }
  return layer;
}

bool usable_scale(double scale)
{
  // The scale is a divisor throughout, so zero must not pass. A NaN fails the comparison, and
  // infinity is caught by the second test.
  return scale > 0 && std::isfinite(scale);
}

void annotate_piece(t_text_placer& placer, const t_measurer& measure, const t_placed_piece& piece,
                    const t_display_options_2d& options)
{
  const t_text_box box{piece.top_corner.x.to_double(), piece.top_corner.y.to_double(),
                       piece.bottom_corner.y.to_double(), piece.length.to_double(), piece.width.to_double()};
  const bool has_label = options.show_part_label_2d && piece.label.length() > 0;
  const bool has_customer = options.show_customer_name_2d && piece.customer.length() > 0;
  // A text that is switched off or missing stays empty with width 0, which would fit anywhere; the
  // has_ flags below keep it out of the tables.
  const t_measured_text label = has_label ? measure(piece.label.str()) : t_measured_text{};
  const t_measured_text customer = has_customer ? measure(piece.customer.str()) : t_measured_text{};
  if (options.show_part_size_2d) {
    const t_measured_text a = measure(fraction_to_text(piece.length));
    const t_measured_text b = measure(fraction_to_text(piece.width));
    // Goes from the fullest set of texts to the size alone, so the size outlasts the label. With a
    // = 30, b = 20, label 25, h = 10 and s = 8, a box of 60 by 12 has no row for size and label,
    // and only the joined size, 58 wide, is written.
    if ((has_label && has_customer && place_size_label_and_customer(placer, box, a, b, label, customer)) ||
        (has_label && place_size_and_text(placer, box, a, b, label)) ||
        (has_customer && place_size_and_text(placer, box, a, b, customer)) || place_size_texts(placer, box, a, b))
      return;
  }
  // Reached when sizes are switched off, and also when not even the size fitted: the label or
  // customer may be shorter than the size and still find room.
  if (has_label && has_customer && place_label_and_customer(placer, box, label, customer))
    return;
  if (has_label && place_single_text(placer, box, label))
    return;
  // Tried only when no label was placed, so a short customer name can stand in for a label that is
  // too long.
  if (has_customer)
    place_single_text(placer, box, customer);
}

bool is_dark(int colour)
{
  // Red is in the lowest byte. The weights follow the eye's sensitivity: full red gives 76 and
  // counts as dark, full green gives 149 and does not.
  const int r = colour & 0xff, g = (colour >> 8) & 0xff, b = (colour >> 16) & 0xff;
  return std::trunc(0.2989 * r + 0.587 * g + 0.114 * b) <= 100;
}

}

void add_sheet_result_texts(t_text_metrics& metrics, const t_sheet_result& sheet, t_layered_drawing& drawing,
                            const t_display_options_2d& options, const t_font_description& font, double scale,
                            double text_scale)
{
  drawing.remove_texts();
  // Only the layer's presence matters here; the placer below writes into layer 0, so the index is
  // dropped.
  text_layer(drawing);
  if (!usable_scale(scale))
    return;
  const t_measurer measure(metrics, font, scale, text_scale);
  // Pixels over scale: a "W" of 12 by 15 pixels at scale 0.5 gives s = 24 and h = 30, so zooming
  // out makes the texts need more of the sheet.
  const double h = measure.height_of(L"W");
  const double s = measure.pixels(L"W") / scale;
  t_text_placer placer(drawing, 0, font, colour_black, h, s);

  const t_board& board = sheet.board;
  const double x1 = board.top_corner.x.to_double(), y1 = board.top_corner.y.to_double();
  const double x2 = board.bottom_corner.x.to_double(), y2 = board.bottom_corner.y.to_double();
  // A box of one line that starts at -h ends at 0, so both sizes stay on the negative side of the
  // axes.
  placer.horizontal(measure(fraction_to_text(board.length)), (x1 + x2) / 2, -h);
  placer.vertical(measure(fraction_to_text(board.width)), -h, (y1 + y2) / 2);

  const double board_area = board.length.to_double() * board.width.to_double();
  // Cuts the percentage to three decimals instead of rounding it, so a sheet that is not quite
  // full never shows 100: a share of 0.999996 becomes 99999.6, then 99999, then 99.999.
  const double utilization = std::trunc(sheet.area_covered.to_double() / (board_area / 100000)) / 1000;
  const t_measured_text header = measure(header_line(sheet.quantity, utilization, board.label, sheet.num_pieces()));
  if (board.length.is_at_least(board.width))
    placer.horizontal(header, (x1 + x2) / 2, y2);
  else
    placer.vertical(header, x2, (y1 + y2) / 2);

  if (options.show_part_size_2d || options.show_part_label_2d || options.show_customer_name_2d)
    for (const t_placed_piece& piece : sheet.pieces)
      annotate_piece(placer, measure, piece, options);

  if (options.show_waste_size_2d)
    for (const t_waste& waste : sheet.wastes) {
      const t_text_box box{waste.top_corner.x.to_double(), waste.top_corner.y.to_double(),
                           waste.bottom_corner.y.to_double(), waste.length.to_double(), waste.width.to_double()};
      place_waste_size_texts(placer, box, measure(fraction_to_text(waste.length)),
                             measure(fraction_to_text(waste.width)));
    }
}

std::optional<t_point> find_label_spot_in_shaped_piece(const t_shaped_piece& piece, double label_width, double h,
                                                       double scale)
{
  const t_polygon* polygon = piece.main_shape.polygon.get();
  // The label's width is in pixels here but h is in drawing units. Writing the test as !(h > 0)
  // also turns away a NaN; h sets the row step below and must not be zero.
  if (!polygon || polygon->count == 0 || !(h > 0) || !usable_scale(scale))
    return std::nullopt;
  std::vector<t_raster_contour> holes;
  for (const t_hole& hole : piece.holes)
    if (!hole.shape.empty())
      holes.push_back(raster_contour_of(hole.shape));
  // A sheet-style grid: each row lists the column stretches outside the piece
  // (left of it, in its holes, right of it), rounded outward, so the gaps
  // between them lie inside the piece.
  t_raster_grid grid;
  // Half a line per row, so that two neighbouring rows make up the height of the text.
  const double step = h / 2;
  if (!rasterize_shape(grid, raster_contour_of(*polygon), holes, step, 1e-4, scale, false))
    return std::nullopt;
  // A text of height h covers two rows: both need a gap of the label's width
  // over the same columns.
  for (int32_t i = 0; i + 1 < grid.num_rows; ++i) {
    const auto lower = grid.row(i), upper = grid.row(i + 1);
    // A gap lies between the end of one stretch and the start of the next. Comparing a + 1 with
    // the size also covers an empty row, where size() - 1 would wrap round.
    for (size_t a = 0; a + 1 < lower.size(); ++a) {
      const double e = lower[a].end, f = lower[a + 1].start;
      if (f - e < label_width)
        continue;
      // Each wide gap below is paired with each wide gap above. For a label of 30, gaps from 10 to
      // 60 and from 25 to 80 share 25 to 60, which is 35 and enough, so the label starts at column
      // 25. The first match is returned, so the spot is the one with the smallest y, not the
      // roomiest.
      for (size_t b = 0; b + 1 < upper.size(); ++b) {
        const double g = upper[b].end, k = upper[b + 1].start;
        if (k - g < label_width)
          continue;
        // The label starts where both gaps have begun.
        if (std::min(f, k) - std::max(e, g) >= label_width)
          return t_point{std::max(e, g) / scale, polygon->bounds.min_y + i * step};
      }
    }
  }
  return std::nullopt;
}

void add_shaped_sheet_result_texts(t_text_metrics& metrics, const t_shaped_sheet_result& sheet,
                                   t_layered_drawing& drawing, const t_display_options_2d& options,
                                   const t_font_description& font, double scale, double text_scale)
{
  drawing.remove_texts();
  const int layer = text_layer(drawing);
  if (!usable_scale(scale))
    return;
  const t_measurer measure(metrics, font, scale, text_scale);
  const double h = measure.height_of(L"W");
  const double s = measure.pixels(L"W") / scale;
  t_text_placer placer(drawing, layer, font, colour_black, h, s);

  // Without bounds there is no edge to set the header on, so it is left out; the labels are still
  // placed.
  if (const t_bounds* b = sheet.sheet_shape.main_shape.bounds()) {
    // Here area_covered is used as a share of the sheet, not as an area: 0.76543 gives 76.543.
    const double utilization = std::trunc(sheet.area_covered * 100000) / 1000;
    const t_measured_text header =
        measure(header_line(sheet.quantity, utilization, sheet.sheet_shape.label, sheet.num_pieces()));
    if (b->max_x - b->min_x >= b->max_y - b->min_y)
      placer.horizontal(header, (b->min_x + b->max_x) / 2, b->max_y);
    else
      placer.vertical(header, b->max_x, (b->min_y + b->max_y) / 2);
  }

  // Labels are the only piece texts written on this kind of sheet; the size and customer options
  // are not consulted.
  if (!options.show_part_label_2d)
    return;
  const bool colour_mode = options.show_color_pieces_2d != 0;
  for (const t_shaped_piece& piece : sheet.pieces) {
    if (piece.label.length() == 0)
      continue;
    // The placer is shared by all pieces and keeps its colour, so it is set for each piece, back
    // to black as well.
    placer.set_colour(colour_mode && is_dark(piece.color) ? colour_white : colour_black);
    // Both units are needed: the spot search works in pixels, the placer and the circle test in
    // drawing units.
    const double pixels = measure.pixels(piece.label.str());
    const t_measured_text label{piece.label.str(), pixels / scale};
    if (piece.main_shape.polygon) {
      if (auto spot = find_label_spot_in_shaped_piece(piece, pixels, h, scale))
        placer.at(label, spot->x, spot->y);
    } else if (const t_circle* c = piece.main_shape.circle.get()) {
      // From centre and radius: a turned circle's stored box may be stale.
      if (2 * c->radius > label.width)
        placer.horizontal(label, c->center.x, c->center.y - h / 2);
    }
  }
}

void add_bar_result_texts(t_text_metrics& metrics, const t_bar_result& bar, t_layered_drawing& drawing,
                          const t_display_options_2d& options, const t_font_description& font, double scale,
                          double text_scale)
{
  drawing.remove_texts();
  const int layer = text_layer(drawing);
  if (!usable_scale(scale))
    return;
  const t_measurer measure(metrics, font, scale, text_scale);
  const double h = measure.height_of(L"W");
  const double s = measure.pixels(L"W") / scale;
  t_text_placer placer(drawing, layer, font, colour_black, h, s);
  const t_bar_strips strips = bar_strips(bar);
  const double length = bar.length.to_double(), b = strips.strip_height;

  // A bar without length counts as 0 percent used, which avoids a division by zero.
  const double used = length > 0 ? bar.utilized_length.to_double() / length * 100 : 0;
  const double utilization = std::trunc(used * 1000) / 1000;
  // The factors leave a fifth of a line free: with h = 10 the header runs from -12 to -2 and the
  // size line from -24 to -14.
  placer.horizontal(measure(header_line(bar.quantity, utilization, bar.label, bar.num_pieces())), length / 2, -1.2 * h);
  placer.horizontal(measure(fraction_to_text(bar.length) + L"x" + fraction_to_text(bar.width)), length / 2, -2.4 * h);

  // The largest end is sought, so the pieces need not be in order. A bar without pieces keeps 0,
  // and its whole length counts as remainder.
  double last_end = 0;
  for (const t_bar_piece& piece : bar.pieces)
    last_end = std::max(last_end, piece.start_x.to_double() + piece.length.to_double());
  for (int k = 0; k < strips.count; ++k) {
    // The edge of strip k with the larger y. Every strip repeats the texts of all pieces.
    const double top = k * strips.step() + b;
    for (const t_bar_piece& piece : bar.pieces) {
      const t_bar_piece_outline outline = bar_piece_outline(piece, b);
      // What is left of the piece after its texts' start: a piece from 100, 60 long, with text_x
      // at 110 leaves 50.
      const double room = piece.start_x.to_double() + piece.length.to_double() - outline.text_x;
      double y = top + 0.2 * h;
      // Moves y on only after writing, so a text that is too long leaves no blank line and the
      // next one takes its place.
      const auto line = [&](std::wstring text) {
        const t_measured_text t = measure(std::move(text));
        if (t.width > room)
          return;
        placer.at(t, outline.text_x, y);
        y += 1.1 * h;
      };
      if (options.show_part_size_2d)
        line(fraction_to_text(piece.length));
      if (options.show_part_label_2d && piece.label.length() > 0)
        line(piece.label.str());
      if (options.show_customer_name_2d && piece.customer.length() > 0)
        line(piece.customer.str());
    }
    // The small tolerance keeps rounding in the sums from passing for a remainder.
    if (options.show_waste_size_2d && length - last_end > 1e-6) {
      const t_measured_text t = measure(fraction_to_text(bar.waste));
      if (t.width <= length - last_end)
        placer.at(t, last_end, top + 0.2 * h);
    }
  }
}
