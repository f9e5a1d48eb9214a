#pragma once
// The working object through which the driver runs one placement strategy
// on one stock sheet, and reads the finished layout back.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular/contour.h"
#include "engines/rectangular/multi_stage.h"
#include "engines/rectangular_records/rect_records.h"

struct t_strategy_state {
  t_cut_parameters parameters;
  t_block_search block_search;
  t_multi_stage_search stage_search;
  t_contour_search contour_search;
  t_rect_stock sheet;
  double mutation_rate = 0.1;
  std::int32_t copy_count = 0;
  std::atomic<bool> idle{true};  // the driver's stop request may arrive from its progress handler
  std::uint8_t stage_running = 0, contour_running = 0, edge_running = 0;
  t_strategy_sheet result;
  t_strategy_sheet second;
  std::vector<t_rect_part> parts;
  std::int32_t no_improvement_limit = 1;
  t_notification progress;
  t_notification finished;

  std::int32_t part_count() const { return static_cast<std::int32_t>(parts.size()); }
};

void init_strategy_state(t_strategy_state& state);
void destroy_strategy_state(t_strategy_state& state);

void set_strategy_callbacks(t_strategy_state& state, void* user_data, void (*progress)(void*), void (*finished)(void*));
void set_strategy_parameters(t_strategy_state& state, const t_cut_parameters& parameters);
void set_strategy_level(t_strategy_state& state, std::int32_t level);
void set_strategy_minimal_break_width(t_strategy_state& state, std::int32_t value);
void set_strategy_minimal_break_length(t_strategy_state& state, std::int32_t value);
double set_strategy_mutation_rate(t_strategy_state& state, double rate);
void set_strategy_no_improvement_limit(t_strategy_state& state, std::int32_t limit);
void set_strategy_sheet_length(t_strategy_state& state, std::int32_t length);
void set_strategy_sheet_width(t_strategy_state& state, std::int32_t width);
void set_strategy_trim_top(t_strategy_state& state, std::int32_t value);
void set_strategy_trim_left(t_strategy_state& state, std::int32_t value);
void set_strategy_trim_bottom(t_strategy_state& state, std::int32_t value);
void set_strategy_trim_right(t_strategy_state& state, std::int32_t value);
void set_strategy_part_count(t_strategy_state& state, std::int32_t n);
void set_strategy_part_count_only(t_strategy_state& state, std::int32_t n);
void set_strategy_part(t_strategy_state& state, std::int32_t i, std::int32_t length, std::int32_t width,
                       std::uint8_t allow_rotation, std::int64_t id, std::int32_t fit_count, std::uint8_t rotated);

void run_edge_to_edge(t_strategy_state& state, int sort_type, t_divisor_table& divisors);
void run_multi_stage(t_strategy_state& state, int sort_type, t_divisor_table& divisors);
void run_contour(t_strategy_state& state, int sort_type, t_divisor_table& divisors);
// One pass over the free rectangles of the result sheet: each is laid out
// again with the unplaced parts that fit it, and replaced when that leaves a
// single free rectangle. True when some rectangle was replaced.
bool fill_contour_wastes(t_strategy_state& state, int variant, t_divisor_table& divisors);
void stop_strategy(t_strategy_state& state);

// Result getters: the layout of the last run, readable inside the finished
// notification.
// Piece j of copy c: the corners of layout piece j with the part, rotation
// and id of that piece in copy c. False when out of range.
bool get_strategy_piece_of_copy(const t_strategy_state& state, std::int32_t j, std::int32_t c, t_layout_piece& piece);
std::int32_t get_strategy_copy_number(const t_strategy_state& state, std::int32_t part);

// Strategy sheet operations shared by the strategies.
void reset_strategy_sheet(t_strategy_sheet& sheet);
void free_strategy_sheet(t_strategy_sheet& sheet);
void mirror_sheet_x(t_strategy_sheet& sheet, std::int32_t length);
void mirror_sheet_y(t_strategy_sheet& sheet, std::int32_t width);
void remove_covered_cuts(t_strategy_sheet& sheet);
// Puts the cuts into the order a guillotine saw cuts them inside the
// rectangle; returns false and keeps the old order when some cut does not
// run across the rectangle it would split.
bool order_cuts_for_guillotine(t_strategy_sheet& sheet, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                               std::int32_t y2);
// Tidies a finished layout (empty wastes and covered cuts go) and puts its
// cuts into the order the strategy reports them: a guillotine tree for edge
// to edge; for staged layouts on a sheet without near trims, strips first or
// (after an edge cut where the first stage needs one) a guillotine tree.
void finish_strategy_cuts(t_strategy_sheet& result, const t_rect_stock& sheet, const t_cut_parameters& parameters,
                          bool edge_to_edge);
// Copy count and copy numbers of the finished layout.
void compute_copy_count(t_strategy_state& state);
