#pragma once

// One cutting pattern of the bar optimiser: the stock bar, the pieces cut
// from it in order along the bar with their end angles, what remains of the
// bar, and how many identical bars are cut with it. Angles are degrees; 90 is
// a square end cut. Plain values: copying copies the pieces.

#include "foundation/fraction.h"
#include "foundation/wide_string.h"
#include "project/four_side_records.h"

#include <cstddef>
#include <cstdint>
#include <vector>

struct t_part;
struct t_stock;

struct t_bar_piece {
  t_fraction length;
  t_wide_string label;
  double original_a1 = 90;  // end angles of the part as entered
  double original_a2 = 90;
  double a1 = 90;  // end angles as the piece lies in the bar
  double a2 = 90;
  std::uint8_t rotated_ox = 0;  // turned about the named axis
  std::uint8_t rotated_oy = 0;
  std::uint8_t rotated_oz = 0;
  t_wide_string customer;
  std::int32_t priority = 0;
  std::int32_t part_index = -1;  // index of the part in the parts list; -1 none
  std::int64_t id = -1;          // the part's id
  std::int32_t color = 0xffffff;
  t_fraction start_x;  // where the piece begins along the bar

  void init() { *this = t_bar_piece{}; }
  // Into a constructed part: length, width 0, quantity 1, texts, row index,
  // use_it 1, kind 1 and the angles as entered; other fields keep theirs.
  void to_part(t_part& part) const;
  // Same length, texts, entered angles (within 1e-6) and colour.
  bool matches_part(const t_part& part) const;
};

// A piece as it is cut from a bar lying along x from y = 0 to y = b (the
// bar's width): four corners in the order right end bottom, right end top,
// left end top, left end bottom. The first end angle belongs to the left
// end, the second to the right. An end angle a below 90 degrees moves that
// end's top corner inward by b / tan(a), one above 90 degrees its bottom
// corner by b / |tan(a)|; square ends (90 within 1e-6) move nothing.
struct t_bar_piece_outline {
  double x[4] = {};
  double y[4] = {};
  bool square = true;  // both ends at 90 degrees: a plain rectangle
  double text_x = 0;   // where the piece's texts begin: start + |b / tan(a1)|
};
t_bar_piece_outline bar_piece_outline(const t_bar_piece& piece, double b);

struct t_bar_result {
  t_fraction utilized_length;       // sum of the pieces' lengths
  t_fraction waste;                 // left over as the optimiser reports it
  std::vector<t_bar_piece> pieces;  // in order along the bar
  t_fraction garbage_waste;         // the left-over when below the minimal useful size, else 0
  std::int32_t quantity = 0;        // identical bars cut with this pattern; 1 when built
  std::uint8_t accepted = 0;
  t_fraction length;  // of the stock bar, trims included
  t_fraction width;
  t_wide_string material;
  double solution_cost = 0;
  double bar_price = 0;
  t_wide_string label;
  std::int32_t priority = 0;
  std::int32_t stock_index = -1;  // index of the stock entry; -1 none
  std::int64_t id = -1;           // id of the stock entry
  t_trim trim;                    // left and right come from the stock entry

  void init() { *this = t_bar_result{}; }
  int num_pieces() const { return static_cast<int>(pieces.size()); }

  // Where the bar is cut across: at the end of each piece that ends short
  // of the bar's end (by more than 1e-6), in the pieces' order.
  std::vector<t_fraction> cut_positions() const;
  // Drops the pieces; utilized_length 0, label empty.
  void free_pieces();
  // The same pattern: material, sizes, label, trims and price, then the
  // pieces position by position (length, label, laid angles, customer, part
  // index). Quantity, waste, cost, ids, start_x and turn flags are not
  // compared.
  bool equals(const t_bar_result& other) const;
  // Equal for any two bars that equals() finds the same: only what equals()
  // compares exactly goes in (texts, piece count and part indices), so bars
  // can be grouped by it and only a group searched with equals().
  std::size_t pattern_key() const;
  // Into a constructed stock entry: sizes, texts, trims, priority, id, row
  // (the stock index), price; quantity 1, grain 0, use_it 1, kind 1.
  void to_stock(t_stock& stock) const;
};
