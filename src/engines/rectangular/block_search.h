#pragma once
// Evolutionary search over block layouts of one sheet. A candidate is a
// recipe (piece order, turn bits, split bits, split-rule selector); the block
// builder decodes it into a guillotine layout of blocks of identical pieces.
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

struct t_notification {
  void (*function)(void*) = nullptr;
  void* user_data = nullptr;
  void call() const
  {
    if (function != nullptr)
      function(user_data);
  }
};

// The layout a recipe decodes to, with the figures the comparison reads.
struct t_block_layout {
  std::vector<t_layout_piece> pieces;
  std::vector<t_layout_cut> cuts;
  std::vector<t_layout_waste> wastes;
};

struct t_block_candidate {
  std::int32_t sheet_length = 0, sheet_width = 0, piece_count = 0;
  std::uint8_t waste_type = 0;
  std::int32_t capacity = 0;
  std::vector<int> order;            // list positions in the order of placement
  std::vector<std::uint8_t> turn;    // per list position: 1 lays the piece turned
  std::vector<std::uint8_t> placed;  // per list position: 255 not placed, 0 placed
  std::vector<std::uint8_t> split;   // per list position
  std::vector<int> same_run;         // per order position
  std::vector<int> turnable_run;     // per order position
  std::uint8_t twin = 0;             // 1: the builder also tries turned blocks
  std::uint8_t selector = 0;         // 1 leftover split rule, 0 split-bit rule
  double used_area = 0, usage_percent = 0, waste_area = 0;
  double area_max1 = 0, area_max2 = 0, area_max3 = 0;
  std::int32_t used_length = 0, used_width = 0;
  std::int32_t waste_count = 0;
};

// The result of a strategy on one sheet; the per-part entries hold -1 for a
// part not on the sheet, else the copy of the sheet that holds it.
struct t_strategy_sheet {
  std::int32_t length = 0, width = 0, part_count = 0;
  std::vector<t_layout_piece> pieces;
  std::vector<t_layout_cut> cuts;
  std::vector<t_layout_waste> wastes;
  std::int32_t last_x = 0, last_y = 0;
  double covered_area = 0;
  double area_max1 = 0, area_max2 = 0, area_max3 = 0;
  double waste_surface = 0;
  std::vector<std::int32_t> per_part;
  // Pieces of the further identical copies: entry j + c * pieces of copy c.
  std::vector<t_layout_piece> copy_pieces;
};

// Copies a search's best candidate and its layout into the strategy sheet.
// The block and the staged searches share it; their candidates differ only in
// what they call the used extents, so the caller passes those.
template <class Candidate>
void take_best_candidate(t_strategy_sheet& result, const Candidate& best, const t_block_layout& layout, int n,
                         std::int32_t last_x, std::int32_t last_y)
{
  result.per_part.assign(static_cast<std::size_t>(n), -1);
  for (int p = 0; p < n; ++p)
    result.per_part[static_cast<std::size_t>(p)] = best.placed[static_cast<std::size_t>(p)] == 0 ? 0 : -1;
  result.pieces = layout.pieces;
  result.wastes = layout.wastes;
  result.cuts = layout.cuts;
  result.covered_area = best.used_area;
  result.area_max1 = best.area_max1;
  result.area_max2 = best.area_max2;
  result.area_max3 = best.area_max3;
  result.waste_surface = best.waste_area;
  result.last_x = last_x;
  result.last_y = last_y;
}

struct t_block_search {
  t_block_candidate best;
  t_block_layout best_layout;
  std::atomic<bool> stop{true};
  t_cut_parameters parameters;
  std::int32_t no_improvement_limit = 1;
  double mutation_rate = 0.1;
};

// Decodes the candidate's recipe into the layout (Part of the builder) and
// fills the candidate's figures; turn and split bits decided here are kept.
void build_block_layout(t_block_candidate& candidate, const std::vector<t_rect_part>& parts, const t_rect_stock& sheet,
                        const t_divisor_table& divisors, const t_cut_parameters& parameters, t_block_layout& layout);

// -1 when a is better than b, 1 when worse, 0 when equal.
int compare_block_candidates(const t_block_candidate& a, const t_block_candidate& b);

void run_block_search(t_block_search& search, t_strategy_sheet& result, const std::vector<t_rect_part>& parts,
                      const t_rect_stock& sheet, int sort_type, std::int32_t capacity, t_divisor_table& divisors,
                      const t_notification& progress);

void stop_block_search(t_block_search& search);

// Total, largest, second and third largest waste area, in waste order;
// areas within 0.01 count as equal.
void waste_statistics(const std::vector<t_layout_waste>& wastes, double& total, double& m1, double& m2, double& m3);
