#pragma once
// Multiple-stages strategy: an evolutionary search over part orders and
// orientations whose candidates strip decoders turn into staged guillotine
// layouts, the cut levels counting the cutting stages.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular_records/rect_records.h"

struct t_multi_stage_candidate {
  std::int32_t sheet_length = 0, sheet_width = 0, piece_count = 0;
  std::uint8_t waste_type = 0;
  std::int32_t capacity = 0;
  std::vector<int> order;            // list positions in the order of placement
  std::vector<std::uint8_t> turn;    // per list position: 1 turned
  std::vector<std::uint8_t> placed;  // per list position: 255 not placed, 0 placed
  double used_area = 0, waste_area = 0;
  double area_max1 = 0, area_max2 = 0, area_max3 = 0;
  std::int32_t x_extent = 0, y_extent = 0;
  std::vector<int> same_run;  // per order position
  std::vector<int> twin_run;  // per order position
  std::uint8_t pair = 0;
  std::uint8_t first_direction = 0;
  std::int32_t waste_count = 0;
};

struct t_multi_stage_search {
  t_multi_stage_candidate best;
  t_block_layout best_layout;
  t_cut_parameters parameters;
  std::atomic<bool> stop{true};
  std::int32_t no_improvement_limit = 1;
  double mutation_rate = 0.1;
};

// -1 when lhs is better, 1 when rhs is, 0 on a tie.
int compare_multi_stage_candidates(const t_multi_stage_candidate& lhs, const t_multi_stage_candidate& rhs);
void compute_candidate_runs(t_multi_stage_candidate& candidate, const std::vector<t_rect_part>& parts);

void decode_single_piece_strips(t_multi_stage_candidate& candidate, const std::vector<t_rect_part>& parts,
                                const t_rect_stock& sheet, const t_cut_parameters& parameters, t_block_layout& layout);
void decode_multi_piece_strips(t_multi_stage_candidate& candidate, const std::vector<t_rect_part>& parts,
                               const t_rect_stock& sheet, const t_divisor_table& divisors,
                               const t_cut_parameters& parameters, t_block_layout& layout);

void multi_stage_search(t_multi_stage_search& search, t_strategy_sheet& result, const std::vector<t_rect_part>& parts,
                        const t_rect_stock& sheet, int sort_type, std::int32_t capacity, t_divisor_table& divisors,
                        const t_notification& progress);
void request_multi_stage_stop(t_multi_stage_search& search);
// Progress figure while the search runs: used area of its best candidate so
// far as a percentage of that candidate's sheet; 0 for an empty sheet.
double multi_stage_used_percentage(const t_multi_stage_search& search);

// Cut order in which every first-stage cut comes first, then the cuts inside
// the strips they make, and so on. Ends when a horizontal and a vertical pass
// in a row take nothing; cuts that no ordered cut supports then follow in
// layout order. Returns false in that case.
bool order_cuts_strips_first(std::vector<t_layout_cut>& cuts, std::int32_t length, std::int32_t width,
                             int first_direction);
