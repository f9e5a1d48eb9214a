#pragma once

// One layout of the rectangular sheet optimiser: the board it is cut from,
// the pieces placed on it, its guillotine cuts, the rectangles left over and
// a few totals. x runs along the board's length and y along its width, both
// from 0 at one corner; a rectangle is given by its top corner (smaller x and
// y) and its bottom corner (larger x and y), a cut by its two end points.
//
// The records are plain values: copying one copies everything it owns, and
// the arrays grow as needed. The project holds them in an owning
// t_result_list (project/result_list.h).

#include "foundation/fraction.h"
#include "foundation/wide_string.h"
#include "project/four_side_records.h"

#include <cstdint>
#include <vector>

struct t_part;
struct t_stock;

struct t_fraction_point {
  t_fraction x;  // along the board length
  t_fraction y;  // along the board width

  void init() { *this = t_fraction_point{}; }
};

struct t_cut {
  t_fraction top_x, top_y;        // first end point
  t_fraction bottom_x, bottom_y;  // second end point
  t_fraction thickness;           // cutter thickness it was made with
  std::int32_t level = 0;         // guillotine stage as the optimiser reports it

  void init() { *this = t_cut{}; }
};

struct t_placed_piece {
  t_fraction length;  // extent along x (the part's width when rotated)
  t_fraction width;   // extent along y
  t_fraction_point top_corner;
  t_fraction_point bottom_corner;
  std::uint8_t grain = 0;             // of the part the piece is cut from
  std::uint8_t allow_rotation = 1;    // of that part
  std::uint8_t rotated = 0;           // lies turned by 90 degrees against its part
  std::uint8_t manually_rotated = 0;  // toggled each time the user turns it by hand
  t_wide_string label;
  t_wide_string customer;
  t_edge_band_sides edge_band;    // the part's bands, turned with the piece when rotated
  t_grinding grinding;            // the part's grinding, turned likewise
  std::int32_t color = 0xffffff;  // red in the lowest byte; white
  std::int32_t row_index = -1;    // index of the part in the parts list; -1 none

  void init() { *this = t_placed_piece{}; }

  // The part the piece was cut from, written into a constructed part (fields
  // not named keep their values): sizes swapped back when rotated, bands and
  // grinding turned back; the band thickness added back and the grinding taken
  // off when asked, undoing what was done to the parts before the run.
  void to_part(t_part& part, bool add_band_thickness, bool subtract_grinding) const;
  // Same size (turned when rotated), bands and grinding (turned likewise),
  // grain, label, customer and colour.
  bool matches_part(const t_part& part) const;
};

// A rectangle of the sheet that holds no piece. Width comes first, the
// reverse of t_placed_piece.
struct t_waste {
  t_fraction width;   // extent along y
  t_fraction length;  // extent along x
  t_fraction_point top_corner;
  t_fraction_point bottom_corner;
  t_wide_string label;

  void init() { *this = t_waste{}; }
};

// The stock sheet a layout is cut from, copied from the stock entry used.
struct t_board {
  t_fraction length;
  t_fraction width;
  t_fraction_point top_corner;
  t_fraction_point bottom_corner;  // (length, width) once filled
  double sheet_price = 0;
  std::uint8_t grain = 255;  // 255: no grain given
  t_trim trim;
  std::int32_t priority = 0;
  t_wide_string label;
  t_wide_string material;
  std::int64_t id = -1;  // of the stock entry; -1 none

  void init() { *this = t_board{}; }
  // Sizes and price within the tolerance, equal texts, trims, priority and
  // grain; the id and the corners are not compared.
  bool equals(const t_board& other, double tolerance) const;
  // Into a constructed stock entry: sizes, grain, texts, id, trims, priority,
  // price; row -1, quantity 1, use_it 1, kind 2.
  void to_stock(t_stock& stock) const;
};

struct t_sheet_result {
  t_fraction area_covered;  // sum of length x width of the placed pieces
  std::vector<t_cut> cuts;
  std::vector<t_waste> wastes;
  std::vector<t_placed_piece> pieces;
  t_board board;
  std::int32_t quantity = 0;  // identical sheets cut with this layout; 1 when built
  std::uint8_t accepted = 0;  // 1 while taken into stock and parts by the accept command
  double solution_cost = 0;
  t_fraction garbage_waste;  // area of the wastes too small to reuse
  t_fraction waste_surface;  // as the optimiser reports it
  t_fraction cut_length;     // as the optimiser reports it
  t_fraction cut_waste;      // kept in project files; 0 in every run's result

  void init() { *this = t_sheet_result{}; }
  int num_pieces() const { return static_cast<int>(pieces.size()); }
  int num_cuts() const { return static_cast<int>(cuts.size()); }
  int num_wastes() const { return static_cast<int>(wastes.size()); }

  // Drops the pieces, cuts and wastes and zeroes solution_cost and
  // area_covered; the board, quantity and the other totals stay.
  void free_layout();
  // The same cutting pattern: equal boards, as many pieces and cuts, each of
  // the other's pieces and cuts matched by a distinct one of ours in any
  // order (first fit). Wastes, quantity, accepted and the totals are not
  // compared.
  bool equals(const t_sheet_result& other, double tolerance) const;
  // Replaces text by "(top_x#top_y#bottom_x#bottom_y)" per cut in array
  // order; mode 2 appends "[level]" to each group.
  void cuts_to_text(int mode, t_wide_string& text) const;
};

// Measures the waste of a sheet layout as a run counts it, from its waste
// rectangles: waste_surface is their whole area and garbage_waste the area
// of those with a side below the minimal useful size (by more than 1e-6).
// Trims and the width of the cuts are neither used nor waste. A sheet
// changed by hand is measured again by this, so that its figures keep
// adding up to the sheet beside them.
void measure_sheet_wastes(t_sheet_result& sheet, const t_fraction& minimal_useful_size);
