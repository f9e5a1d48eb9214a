/*
 * Checks the field texts of shape forms and converts polygon grids and vertex files to polygons
 * and back. A check stops at the first fault and returns its field or cell with a message; a
 * default-made fault means success. The grid check and the polygon builder share one rule for
 * which rows count, so rows skipped by one are skipped by the other. The builder reports no
 * unreadable number but takes it as 0, so the grid check belongs before it.
 */
#include "shape_editor/dialog_checks.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <string_view>

#include "foundation/compiler_quirks.h"
#include "foundation/geometry/polygon_xml.h"
#include "project/value_checks.h"
#include "texts/message_table.h"

namespace {

bool is_blank(char c)
{
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string trim_right(const std::string& text)
{
  // Leading blanks stay. A text of nothing but blanks becomes empty, which is how the callers
  // recognise a blank cell.
  std::size_t end = text.size();
  while (end > 0 && is_blank(text[end - 1]))
    --end;
  return text.substr(0, end);
}

std::string invalid_number(const std::string& text)
{
  return std::string(message_texts[msg_invalid_number]) + ": " + text;
}

std::string not_positive(const std::string& text)
{
  return std::string(message_texts[msg_the_value_must_be_greater_than]) + ": " + text;
}

enum class t_range { any, positive };

// The number step of one field, then its range step; empty message when it
// passes. `value` receives the number.
std::string check_number(const std::string& text, t_range range, double& value)
{
  const std::string trimmed = trim_right(text);
  if (!parse_double_text(trimmed.c_str(), &value))
    return invalid_number(trimmed);
  // The negated comparison refuses 0 and would also refuse NaN, which a plain value <= 0 would let
  // through.
  if (range == t_range::positive && !(value > 0))
    return not_positive(trimmed);
  return {};
}

// The presence step: every field, untrimmed, must hold something.
t_field_fault check_presence(std::span<const std::string> texts)
{
  // Runs over all fields before any number is parsed, so an empty third field is reported ahead of
  // an unreadable first one. A field of blanks passes here and reaches the number step as an empty
  // text.
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (texts[i].empty())
      return {static_cast<int>(i), invalid_number(texts[i])};
  return {};
}

// Presence over all fields, then each field's number and range in order.
// `values` receives the numbers read.
t_field_fault check_fields(std::span<const std::string> texts, std::span<const t_range> ranges,
                           std::span<double> values)
{
  // Both spans are indexed together below, so a wrong number of texts is refused as a fault of
  // field 0. `values` must have room for as many numbers.
  if (texts.size() != ranges.size())
    return {0, invalid_number({})};
  if (t_field_fault fault = check_presence(texts); !fault.ok())
    return fault;
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (std::string message = check_number(texts[i], ranges[i], values[i]); !message.empty())
      return {static_cast<int>(i), std::move(message)};
  return {};
}

// The number a text begins with (leading blanks and '+' skipped), 0 when it
// begins with none or with one that is not finite.
double leading_number(std::string_view text)
{
  while (!text.empty() && is_blank(text.front()))
    text.remove_prefix(1);
  // The plus is dropped only when no second sign follows: "+5" reads 5, but "+-5" keeps its plus,
  // which std::from_chars refuses, and so reads 0.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-' && text[1] != '+')
    text.remove_prefix(1);
  double value = 0;
  const auto result = std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  return result.ec == std::errc() && std::isfinite(value) ? value : 0;
}

bool usable_row(const t_polygon_grid_row& row)
{
  // The grid check, the row count for the allocation and the filling loop all use this test. If
  // one of them used another rule, the allocated size and the rows filled could differ.
  return !trim_right(row.x).empty() && !row.y.empty();
}

bool ends_with_xml(const std::string& path)
{
  // Without this guard the subtraction below would wrap around for a shorter path.
  if (path.size() < 4)
    return false;
  std::string tail = path.substr(path.size() - 4);
  // Lowers the letters A to Z without the locale, so "SHAPE.XML" is recognised too.
  std::transform(tail.begin(), tail.end(), tail.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
  return tail == ".xml";
}

}  // namespace

std::string format_general(double value)
{
  // Six significant digits, without trailing zeros: 1234.5678 becomes "1234.57" and 1234567
  // becomes "1.23457e+06". Coordinates that pass through grid cells are rounded this way.
  std::array<char, 64> buffer{};
  const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::general, 6);
  return std::string(buffer.data(), result.ptr);
}

t_field_fault check_circle_texts(std::span<const std::string> texts)
{
  // Only the third number has to be above 0; the first two may have any sign.
  static constexpr std::array ranges{t_range::any, t_range::any, t_range::positive};
  std::array<double, 3> values{};
  return check_fields(texts, ranges, values);
}

t_field_fault check_rectangle_texts(std::span<const std::string> texts)
{
  static constexpr std::array ranges{t_range::any, t_range::any, t_range::any, t_range::any};
  std::array<double, 4> values{};
  return check_fields(texts, ranges, values);
}

t_field_fault check_regular_polygon_texts(std::span<const std::string> texts)
{
  // Tested before the texts are indexed. The first text is a whole number with its own limits, so
  // this form cannot use check_fields, but it keeps the same order of presence first and then
  // field by field.
  if (texts.size() != 3)
    return {0, invalid_number({})};
  if (t_field_fault fault = check_presence(texts); !fault.ok())
    return fault;
  const std::string count_text = trim_right(texts[0]);
  std::int64_t count = 0;
  if (!parse_integer_text(count_text.c_str(), &count))
    return {0, invalid_number(count_text)};
  if (count < 3)
    return {0, ">=3"};
  // The builder allocates one vertex and one edge per count.
  if (count > k_most_regular_polygon_vertices)
    return {0, "<=" + std::to_string(k_most_regular_polygon_vertices)};
  // Receives both numbers in turn and is then dropped; only the messages matter here.
  double value = 0;
  if (std::string message = check_number(texts[1], t_range::positive, value); !message.empty())
    return {1, std::move(message)};
  if (std::string message = check_number(texts[2], t_range::any, value); !message.empty())
    return {2, std::move(message)};
  return {};
}

t_field_fault check_l_shape_texts(std::span<const std::string> texts)
{
  static constexpr std::array ranges{t_range::any,      t_range::any,      t_range::positive,
                                     t_range::positive, t_range::positive, t_range::positive};
  std::array<double, 6> values{};
  if (t_field_fault fault = check_fields(texts, ranges, values); !fault.ok())
    return fault;
  const std::string interior = std::string(" (") + message_texts[msg_interior] + ")";
  const std::string length = message_texts[msg_length_482];
  const std::string width = message_texts[msg_width];
  // Compared only after all six numbers have passed on their own. Equality is refused: 40 inside
  // 100 passes, 100 inside 100 is a fault of field 4. The fault is put on the interior field, not
  // on the outer one.
  if (!(values[4] < values[2]))
    return {4, length + " > " + length + interior};
  if (!(values[5] < values[3]))
    return {5, width + " > " + width + interior};
  return {};
}

double read_number_text(const std::string& text)
{
  return leading_number(trim_right(text));
}

std::int64_t read_count_text(const std::string& text)
{
  std::int64_t count = 0;
  // An unreadable text gives 0, which lies below the least count of 3 that
  // check_regular_polygon_texts accepts.
  if (!parse_integer_text(trim_right(text).c_str(), &count))
    return 0;
  return count;
}

std::string& polygon_grid_cell(t_polygon_grid_row& row, int column)
{
  // Returns the cell itself, so a caller can write through it. Any number that is not one of the
  // five named columns ends at center_y.
  switch (column) {
  case k_polygon_column_x: return row.x;
  case k_polygon_column_y: return row.y;
  case k_polygon_column_is_arc: return row.is_arc;
  case k_polygon_column_clockwise: return row.clockwise;
  case k_polygon_column_center_x: return row.center_x;
  default: return row.center_y;
  }
}

const std::string& polygon_grid_cell(const t_polygon_grid_row& row, int column)
{
  // The cast lets both versions share one switch; nothing is written, and the result is const
  // again.
  return polygon_grid_cell(const_cast<t_polygon_grid_row&>(row), column);
}

bool polygon_grid_ticked(const std::string& cell)
{
  // Both an empty cell and "0" mean not ticked, and any other text means ticked.
  // grid_rows_from_polygon relies on this, writing "0" for a straight edge and an empty cell for
  // an arc whose direction is 0.
  return !cell.empty() && cell != "0";
}

t_grid_fault check_polygon_grid(std::span<const t_polygon_grid_row> rows)
{
  // Counts the rows that will become vertices. The total is judged after the loop, so a fault in a
  // single cell is reported before a shortage of rows.
  int usable = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const t_polygon_grid_row& row = rows[r];
    const int row_index = static_cast<int>(r);
    const bool arc = polygon_grid_ticked(row.is_arc);
    // Empty coordinates pass here: such a row is skipped. Centre cells are
    // looked at only on arc rows.
    for (int column : {k_polygon_column_x, k_polygon_column_y, k_polygon_column_center_x, k_polygon_column_center_y}) {
      if (!arc && (column == k_polygon_column_center_x || column == k_polygon_column_center_y))
        continue;
      // This comes before the usable-row test, so an unreadable y is reported even in a row whose
      // x is empty and which would be skipped.
      const std::string trimmed = trim_right(polygon_grid_cell(row, column));
      double value = 0;
      if (!trimmed.empty() && !parse_double_text(trimmed.c_str(), &value))
        return {row_index, column, invalid_number(trimmed)};
    }
    if (!usable_row(row))
      continue;
    ++usable;
    if (!arc)
      continue;
    // An arc needs a centre to turn about, away from the vertex it leaves.
    for (int column : {k_polygon_column_center_x, k_polygon_column_center_y})
      if (trim_right(polygon_grid_cell(row, column)).empty())
        return {row_index, column, invalid_number({})};
    // The radius is the distance from the row's own vertex to the centre: vertex (3, 4) with
    // centre (0, 0) gives 5. A radius that is too small is reported on the centre x cell, since
    // the fault belongs to no single cell.
    const double radius = std::hypot(read_number_text(row.x) - read_number_text(row.center_x),
                                     read_number_text(row.y) - read_number_text(row.center_y));
    if (!(radius > k_smallest_arc_radius))
      return {row_index, k_polygon_column_center_x, not_positive(format_general(radius))};
  }
  // Row and column -1 mark a fault of the whole grid.
  if (usable < 3)
    return {-1, -1, message_texts[msg_a_polygon_must_have_at_least_157]};
  return {};
}

bool polygon_grid_is_acceptable(std::span<const t_polygon_grid_row> rows)
{
  return check_polygon_grid(rows).ok();
}

bool polygon_from_grid_rows(std::span<const t_polygon_grid_row> rows, t_polygon& polygon)
{
  // The old shape is dropped first, so it is gone even when the function returns false.
  polygon.clear();
  const int n = static_cast<int>(rows.size());
  if (n <= 1)
    return false;
  // Room for exactly the usable rows, so the arrays never hold vertices
  // beyond the count.
  const auto usable = std::count_if(rows.begin(), rows.end(), usable_row);
  if (usable == 0)
    return false;
  polygon.allocate(static_cast<int>(usable));
  // Index of the next vertex, which advances on usable rows only. With rows 0 to 3 and row 1
  // blank, rows 0, 2 and 3 become vertices 0, 1 and 2.
  int k = 0;
  for (const t_polygon_grid_row& row : rows) {
    if (!usable_row(row))
      continue;
    polygon.vertices[k].x = read_number_text(row.x);
    polygon.vertices[k].y = read_number_text(row.y);
    // Edge k leaves vertex k, so a row describes its vertex and the edge from there to the next
    // usable row.
    t_polygon_edge& edge = polygon.edges[k];
    if (polygon_grid_ticked(row.is_arc)) {
      edge.is_arc = 1;
      edge.direction = polygon_grid_ticked(row.clockwise) ? 1 : 0;
      edge.center.x = read_number_text(row.center_x);
      edge.center.y = read_number_text(row.center_y);
      // Taken from the start vertex alone; the distance from the centre to the end vertex is not
      // compared with it.
      edge.radius = std::hypot(polygon.vertices[k].x - edge.center.x, polygon.vertices[k].y - edge.center.y);
    } else
      edge.is_arc = 0;
    ++k;
  }
  // A second pass is needed because an arc ends at the next vertex, which is not yet filled while
  // its own row is read. The remainder closes the outline: with 4 vertices, edge 3 ends at vertex
  // 0.
  for (int j = 0; j < k; ++j) {
    t_polygon_edge& edge = polygon.edges[j];
    if (!edge.is_arc)
      continue;
    const t_polygon_vertex& start = polygon.vertices[j];
    const t_polygon_vertex& end = polygon.vertices[(j + 1) % k];
    edge.start_point.set(start.x, start.y);
    edge.end_point.set(end.x, end.y);
    // Called last, once the centre, the radius and both end points are set.
    edge.update_angles(1e-6);
  }
  // Two usable rows are enough here, while check_polygon_grid asks for three. With a single one
  // the result is false, yet that vertex stays in the polygon.
  return k >= 2;
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
std::vector<t_polygon_grid_row> grid_rows_from_polygon(const t_polygon* polygon)
{
  std::vector<t_polygon_grid_row> rows;
  // A missing or empty polygon gives an empty grid, not an error.
  if (polygon == nullptr || polygon->count <= 0 || !polygon->vertices || !polygon->edges)
    return rows;
  rows.reserve(static_cast<std::size_t>(polygon->count));
  for (int i = 0; i < polygon->count; ++i) {
    const t_polygon_edge& edge = polygon->edges[i];
    t_polygon_grid_row row;
    row.x = format_general(polygon->vertices[i].x);
    row.y = format_general(polygon->vertices[i].y);
    row.is_arc = edge.is_arc ? "1" : "0";
    // Straight edges leave the clockwise and centre cells empty, and the grid check looks at
    // centre cells only on arc rows.
    if (edge.is_arc) {
      row.clockwise = edge.direction ? "1" : "";
      row.center_x = format_general(edge.center.x);
      row.center_y = format_general(edge.center.y);
    }
    rows.push_back(std::move(row));
  }
  return rows;
}
KETRANO_GCC12_RESTRICT_ON

bool read_vertex_file(const std::string& path, std::vector<t_polygon_grid_row>& rows)
{
  // Emptied before anything can fail, so the caller never keeps rows of an earlier file.
  rows.clear();
  if (ends_with_xml(path)) {
    t_polygon polygon;
    if (!load_polygon_file(polygon, path.c_str()))
      return false;
    rows = grid_rows_from_polygon(&polygon);
    return true;
  }
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  // Numbers two at a time; the first word that is not a finite number ends
  // the reading, and an odd last number is dropped.
  std::string word;
  std::string pending_x;
  while (file >> word) {
    double value = 0;
    if (!parse_double_text(word.c_str(), &value))
      break;
    // An empty pending_x means that the next number is an x. This works because format_general
    // gives at least one character for a number.
    if (pending_x.empty()) {
      pending_x = format_general(value);
      continue;
    }
    // Only x and y are set, so edges read from a text file are straight.
    t_polygon_grid_row row;
    row.x = std::move(pending_x);
    row.y = format_general(value);
    rows.push_back(std::move(row));
    // A moved-from string has no guaranteed content, so it is cleared explicitly; otherwise the
    // next x could be taken for a y.
    pending_x.clear();
  }
  // A file that opens but begins with no number also returns true, with no rows.
  return true;
}

t_field_fault check_piece_property_texts(std::span<const std::string> texts)
{
  // Unlike check_presence, this counts a field of blanks as empty. All fields pass this step
  // before the first number is parsed, and the numbers are not held to a range.
  for (std::size_t i = 0; i < texts.size(); ++i)
    if (trim_right(texts[i]).empty())
      return {static_cast<int>(i), invalid_number({})};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    const std::string trimmed = trim_right(texts[i]);
    double value = 0;
    if (!parse_double_text(trimmed.c_str(), &value))
      return {static_cast<int>(i), invalid_number(trimmed)};
  }
  return {};
}
