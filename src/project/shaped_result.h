#pragma once

// One sheet of the true-shape nesting engine: the sheet's contour with its
// holes, the pieces placed on it with their position, turn and mirroring, and
// how many identical sheets are cut with this layout. Every coordinate is a
// sheet coordinate: a placed piece's contour and holes are stored already
// moved, turned and mirrored to where it lies. Plain values: copying copies
// every shape and hole.

#include "foundation/geometry/shape.h"
#include "foundation/wide_string.h"

#include <cstdint>
#include <vector>

struct t_part;
struct t_parts_list;
struct t_stock;
struct t_stock_list;

struct t_shaped_piece {
  t_shape main_shape;        // outer contour as placed
  double rotated_angle = 0;  // degrees the part was turned by
  double offset_x = 0;       // position as the engine reports it
  double offset_y = 0;
  std::uint8_t mirrored = 1;
  t_wide_string label;
  t_wide_string customer;
  std::int64_t part_id = 0;  // the id the engine reported the part under
  double rotation_step = 0;  // the part's rotation step
  std::int32_t color = 0xffffff;
  std::int32_t inside_other_part = 0;  // pieces of the sheet in whose holes this one lies
  std::vector<t_hole> holes;           // as placed
  std::int32_t index = -1;             // index of the part in the parts list; -1 none

  void init() { *this = t_shaped_piece{}; }
  int num_holes() const { return static_cast<int>(holes.size()); }

  // Clears the main shape and drops the holes.
  void free_holes();
  // Same contours and holes (in order) within the tolerance, texts, colour,
  // mirror flag, turn and rotation step; offsets, index and nesting depth are
  // not compared.
  bool equals(const t_shaped_piece& other, double tolerance) const;
  // Moves or turns (degrees, about centre) the contour and every hole; the
  // offsets and rotated_angle stay.
  void move(double dx, double dy);
  void rotate_about(const t_point& centre, double angle);
  // The parts-list entry at `index` into part; false (part untouched) when
  // index is outside the list.
  bool copy_source_part(t_part& part, const t_parts_list& parts) const;
  // Whether the parts-list entry at `index` equals part; false when index is
  // outside the list.
  bool source_part_equals(const t_part& part, const t_parts_list& parts) const;
};

struct t_sheet_shape {
  t_shape main_shape;
  std::vector<t_hole> holes;
  t_wide_string material;
  t_wide_string label;
  double trim = 0;
  std::int64_t index = -1;  // index of the stock entry; -1 none
  double solution_cost = 0;
  std::int32_t priority = 0;

  int num_holes() const { return static_cast<int>(holes.size()); }
};

struct t_shaped_sheet_result {
  double area_covered = 0;  // placed parts' area divided by the sheet's area
  std::vector<t_shaped_piece> pieces;
  std::int32_t quantity = 0;  // identical sheets cut with this layout; 1 when built
  t_sheet_shape sheet_shape;

  void init() { *this = t_shaped_sheet_result{}; }
  int num_pieces() const { return static_cast<int>(pieces.size()); }

  // Drops the pieces, the sheet's contour and holes; area_covered 0.
  void free_contents();
  // Same sheet (contour, holes in order, texts, priority, trim and cost) and
  // the same pieces in the same order; area_covered, quantity and the index
  // are not compared.
  bool equals(const t_shaped_sheet_result& other, double tolerance) const;
  // The stock entry at the sheet's index into stock; false when the index is
  // outside the list.
  bool copy_source_stock(t_stock& stock, const t_stock_list& stocks) const;
  // For each piece, the number of other pieces in one of whose holes its
  // bounding box lies (the drawing's nesting depth).
  void count_pieces_inside_holes(double tolerance);
};
