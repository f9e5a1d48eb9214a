#pragma once
// Records of the linear (bar) optimiser: demanded pieces, repository bars,
// pieces placed on a bar, cut bars and the working solution with its totals.
// Lengths are integers in the caller's scaled units; every sum of lengths is
// 64-bit because a few hundred long bars already exceed 2^31.

#include "engines/lp/pattern_lp.h"

#include <cstdint>
#include <optional>
#include <vector>

// One demanded piece; the demand list holds one record per unit of quantity.
struct t_demand_piece {
  std::int32_t placed_counter = 0;  // the pattern builder's state word
  std::int32_t length = 0;
  std::int32_t group_key = 0;  // first sort key of the working lists
  std::uint64_t id = 0;        // the caller's identifier
  std::int32_t index = 0;      // own position in the demand list
  double angle_1 = 90.0;       // leading end, degrees; 90 is square
  double angle_2 = 90.0;       // trailing end
  double value = 0.0;          // never negative
};

// Equal length; angles and value within 1e-6. Key, id and index are not compared.
bool demand_pieces_equal(const t_demand_piece& a, const t_demand_piece& b);

// One stock bar; one record per bar.
struct t_repository_bar {
  std::int32_t length = 0;
  std::int32_t priority = 0;  // smaller values are used first
  std::uint64_t id = 0;
  std::int32_t index = 0;  // own position in the repository
  double price = 1.0;
};

bool repository_bars_equal(const t_repository_bar& a, const t_repository_bar& b);

// A piece on a bar, with the turns that give its end angles.
struct t_piece_placement {
  std::uint8_t rotated_ox = 0;
  std::uint8_t rotated_oy = 0;
  std::uint8_t rotated_oz = 0;
  std::int32_t piece = -1;  // index into the demand list
};

// One cut bar.
struct t_solution_bar {
  std::vector<t_piece_placement> placements;  // in cutting order from the bar's start
  std::int32_t stock_index = -1;              // repository index of the bar used
  std::int32_t length = 0;
  std::int64_t utilized_part_length = 0;
  double waste = 0.0;                // left after the pieces and the cuts
  double cost = 0.0;                 // price of the bar
  double utility = 0.0;              // sum of the pieces' values
  double last_blade_thick = 0.0;     // length the last cut takes
  double waste_without_blade = 0.0;  // length minus the net length used
  std::int32_t sequence = -1;        // position of the bar when it was made

  int num_utilized() const { return static_cast<int>(placements.size()); }
};

// The working result of a strategy and of a run.
struct t_bar_solution {
  std::int64_t utilized_part_length = 0;
  std::int64_t utilized_stock_length = 0;
  std::int32_t num_wastes = 0;  // bars whose waste is above zero
  // Per demand piece: repository index of the bar holding it, -1 unplaced.
  std::vector<std::int32_t> piece_stock;
  // Per repository bar: position in `bars`, -1 unused.
  std::vector<std::int32_t> utilized_stocks;
  std::int32_t num_stock = 0;
  std::int32_t num_parts = 0;
  std::int32_t allocated_num_stock = 0;
  std::int32_t allocated_num_parts = 0;
  double waste = 0.0;
  double cost = 0.0;
  double utility = 0.0;
  double waste_fara_lama = 0.0;  // total waste without the last blade cuts
  std::vector<t_solution_bar> bars;
};

void set_solution_sizes(t_bar_solution& s, int num_stock, int num_parts, int allocated_stock, int allocated_parts);
// Frees the bars, sizes both maps to the allocated sizes filled with -1 and
// zeroes the totals; counts and sizes stay.
void reset_bar_solution(t_bar_solution& s);
// Frees bars and maps and zeroes every number except waste_fara_lama.
void clear_bar_solution(t_bar_solution& s);

// Adds the source's lengths, waste count, waste (with and without the last
// blade cuts), cost and utility to the target's.
void add_bar_solution_totals(t_bar_solution& target, const t_bar_solution& source);

// Whether the candidate comes before the best in the solution order.
// type: 0 length, 1 cost, 2 value.
bool better_solution(const t_bar_solution& candidate, const t_bar_solution& best, int type, double tolerance);

// Appends copies of the source bars; each copy's sequence number grows by the
// target's length before the copying.
void append_bar_copies(std::vector<t_solution_bar>& target, const std::vector<t_solution_bar>& source);

// A pattern with the bar it was read from.
struct t_pool_pattern {
  t_cutting_pattern pattern;
  std::optional<t_solution_bar> source;
};
