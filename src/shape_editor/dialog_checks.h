#pragma once
// What the shape editor's number dialogs accept, without the toolkit: the
// checks OK runs over the typed texts (each giving the first fault, its
// field and the message the user sees), the read-back of an accepted text,
// the polygon grid's rows to and from a polygon, and the vertex file reader.
//
// Every number is read locale-free ('.' as decimal point) and must be
// finite: "inf", "nan" and numbers beyond a double's range are refused as
// invalid numbers. Texts are UTF-8.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "foundation/geometry/polygon.h"

// The first fault found in a dialog's fields; `field` -1 when all pass.
struct t_field_fault {
  int field = -1;
  std::string message;
  bool ok() const { return field < 0; }
};

// The most vertices a regular polygon may have; a count above it would
// allocate without bound.
inline constexpr std::int64_t k_most_regular_polygon_vertices = 10000;
// An arc whose centre lies within this distance of its start vertex has no
// circle to follow.
inline constexpr double k_smallest_arc_radius = 1e-6;

// "%g" without the locale: six significant digits, '.' as decimal point.
std::string format_general(double value);

// Field checks. Each runs the presence step over every field first (an
// empty text, untrimmed, fails with "Invalid number: "), then each field in
// order: the text without trailing blanks must be wholly a finite number,
// then its range.
// Circle: centre x, centre y, radius (> 0).
t_field_fault check_circle_texts(std::span<const std::string> texts);
// Rectangle: x, y, length, width; any sign and zero are accepted.
t_field_fault check_rectangle_texts(std::span<const std::string> texts);
// Regular polygon: vertex count (a whole base-10 integer from 3 to
// k_most_regular_polygon_vertices), radius (> 0), starting angle.
t_field_fault check_regular_polygon_texts(std::span<const std::string> texts);
// L and J: x, y, length, width, interior length, interior width; the four
// sizes > 0, the interior length below the length, the interior width below
// the width.
t_field_fault check_l_shape_texts(std::span<const std::string> texts);

// The number an accepted field holds: trailing blanks removed, read
// locale-free; 0 for a text that holds no number (only blanks).
double read_number_text(const std::string& text);
std::int64_t read_count_text(const std::string& text);

// ---- The polygon grid -------------------------------------------------------------

// One row of the polygon dialog's grid: a vertex and the edge leaving it.
struct t_polygon_grid_row {
  std::string x;
  std::string y;
  std::string is_arc;     // "1" ticked; empty or "0" a straight edge
  std::string clockwise;  // "1" clockwise; empty counter-clockwise
  std::string center_x;
  std::string center_y;
  bool operator==(const t_polygon_grid_row&) const = default;
};

// Column positions of the grid.
enum t_polygon_grid_column : int {
  k_polygon_column_x = 0,
  k_polygon_column_y = 1,
  k_polygon_column_is_arc = 2,
  k_polygon_column_clockwise = 3,
  k_polygon_column_center_x = 4,
  k_polygon_column_center_y = 5,
  k_polygon_column_count = 6,
};

std::string& polygon_grid_cell(t_polygon_grid_row& row, int column);
const std::string& polygon_grid_cell(const t_polygon_grid_row& row, int column);

// Whether a check-box cell counts as ticked: non-empty and not "0".
bool polygon_grid_ticked(const std::string& cell);

// The first fault of the grid, `row` and `column` -1 when it is accepted:
// a coordinate that is not a finite number ("Invalid number: " and the
// text), an arc row without both centre cells or whose centre lies on its
// start vertex, and fewer than 3 usable rows ("A polygon must have at least
// 3 vertices!"). Rows with an empty X or Y are skipped, as the conversion
// skips them.
struct t_grid_fault {
  int row = -1;
  int column = -1;
  std::string message;
  bool ok() const { return message.empty(); }
};
t_grid_fault check_polygon_grid(std::span<const t_polygon_grid_row> rows);
// Whether the grid makes a polygon the editor can take.
bool polygon_grid_is_acceptable(std::span<const t_polygon_grid_row> rows);

// The grid's rows into the polygon (its old vertices replaced): usable rows
// in order become vertices, ticked arc rows arc edges with their direction,
// centre, radius (centre to start vertex) and angles. True when at least two
// vertices result. Unreadable cells count as 0.
bool polygon_from_grid_rows(std::span<const t_polygon_grid_row> rows, t_polygon& polygon);
// The rows that show the polygon: one per vertex; no rows for an empty
// polygon.
std::vector<t_polygon_grid_row> grid_rows_from_polygon(const t_polygon* polygon);

// Reads a vertex file into rows. An ".xml" file (any case) is a polygon file,
// arcs included; any other file is numbers separated by blanks, tabs or line
// breaks, taken two at a time as x and y, read locale-free until the first
// text that is not a finite number (an odd last number is dropped). False
// when the file cannot be opened or, for ".xml", is not a polygon file; the
// rows then hold nothing.
bool read_vertex_file(const std::string& path, std::vector<t_polygon_grid_row>& rows);

// ---- Piece properties ------------------------------------------------------------

// X, Y and rotation angle of the piece properties dialog: the presence step
// over all three, then each must be wholly a finite number. `field` is 0, 1
// or 2.
t_field_fault check_piece_property_texts(std::span<const std::string> texts);
