#pragma once
// The rectangular sheet optimiser's job object and its flat interface: set
// the counts, then the parts, stock sheets and parameters by index, call a
// run entry, and read the sheet layouts inside the solution notification.
// Everything is in scaled integer units except prices and areas.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/rectangular/block_search.h"
#include "engines/rectangular_records/rect_records.h"
#include "engines/rectangular/rect_solution.h"
#include "engines/rectangular/strategy_state.h"

struct t_rectangular_optimizer {
  t_rectangular_optimizer();
  ~t_rectangular_optimizer();
  t_rectangular_optimizer(const t_rectangular_optimizer&) = delete;
  t_rectangular_optimizer& operator=(const t_rectangular_optimizer&) = delete;

  std::int32_t candidate_accepted = 0;
  std::uint8_t order_by_percent = 0;  // 0 candidates by covered area, 1 by covered percent
  std::int32_t committed_sheet_count = 0;
  std::int32_t current_stock = -1;  // sorted position of the sheet being tried
  std::int32_t pass_count = 5;
  t_layout_solution trial_solution;
  t_layout_solution pattern_solution;  // only the pattern-based entry fills it
  std::vector<std::int32_t> strategy_to_trial_part;
  std::vector<std::int32_t> strategy_to_part_index;
  std::vector<std::int32_t> stock_order;  // sorted position -> job stock index
  std::vector<std::int32_t> part_order;   // sorted position -> job part index
  std::vector<std::int32_t> part_rank;    // job part index -> sorted position
  t_strategy_state strategy;
  t_layout_sheet best_sheet;       // totals of the pass's best candidate
  t_layout_sheet candidate_sheet;  // totals of the candidate just reported
  std::vector<std::uint8_t> part_in_pass;
  std::vector<std::uint8_t> stock_in_pass;
  std::int32_t repeat_count = 0;
  t_notification active_progress;
  t_cut_parameters parameters;
  t_layout_solution best_solution;
  t_rect_part_list parts, sorted_parts, trial_parts;
  t_rect_stock_list stock, sorted_stock, trial_stock;
  std::int32_t no_improvement_limit = 5;
  // 1 when no run is under way; setting it during a run is the stop request,
  // which may come from another thread.
  std::atomic<bool> idle{true};
  std::vector<std::int32_t> stock_group_last;  // sorted position of each group's last sheet
  std::int32_t placed_part_count = 0;
  double mutation_rate = 0.2;
  std::uint8_t edge_to_edge = 0, multi_stage = 0, follow_contour = 0;
  char version[20] = "4.7.7.0";
  t_notification progress;  // called with the user data alone
  t_notification solution;  // called once at the end of a run with parts and stock
  t_divisor_table divisors;
  // Threads the staged search may run its chains on; the layouts do not
  // depend on it.
  std::int32_t thread_count = 2;
};

void init_rectangular_optimizer(t_rectangular_optimizer& optimizer);
void destroy_rectangular_optimizer(t_rectangular_optimizer& optimizer);

void set_rect_progress_notification(t_rectangular_optimizer& o, void (*function)(void*), void* user_data);
void set_rect_solution_notification(t_rectangular_optimizer& o, void (*function)(void*), void* user_data);

// Most pieces, and most stock sheets, one run takes: every piece and sheet
// has a record of its own, so a count beyond this is refused rather than
// allocated.
constexpr int rect_record_cap = 10'000'000;

// Job. Setters do nothing during a run, except the random seed and idle.
// Both counts return false, and leave no records (count 0), for a count
// above rect_record_cap or during a run.
bool set_rect_part_count(t_rectangular_optimizer& o, int n);
bool set_rect_stock_count(t_rectangular_optimizer& o, int n);
// Both return false when the part is refused: an index out of range, or a
// length or width below 1 (such a part stays unplaced).
bool set_rect_part_with_rotation(t_rectangular_optimizer& o, int i, int length, int width, std::uint8_t allow_rotation,
                                 std::int64_t id);
bool set_rect_part_with_grain(t_rectangular_optimizer& o, int i, int length, int width, std::uint8_t grain,
                              std::int64_t id);
// Returns the price. A sheet of length or width below 1 is kept at size 0,
// so nothing is ever laid on it; negative trims become 0.
double set_rect_stock(t_rectangular_optimizer& o, int i, int length, int width, int trim_top, int trim_left,
                      int trim_bottom, int trim_right, double price, std::int64_t id, int priority, std::uint8_t grain);
void set_rect_cutter_thickness(t_rectangular_optimizer& o, int value);
void set_rect_minimal_break_width(t_rectangular_optimizer& o, int value);
void set_rect_minimal_break_length(t_rectangular_optimizer& o, int value);
void set_rect_optimization_level(t_rectangular_optimizer& o, int value);
void set_rect_random_seed(t_rectangular_optimizer& o, int value);
void set_rect_cut_all_strips_first(t_rectangular_optimizer& o, int value);
void set_rect_first_direction_multi_stages(t_rectangular_optimizer& o, int value);
void set_rect_only_same_size_in_strip(t_rectangular_optimizer& o, int value);
void set_rect_single_piece_strips(t_rectangular_optimizer& o, int value);
void set_rect_waste_type(t_rectangular_optimizer& o, int value);
void set_rect_size_tolerance(t_rectangular_optimizer& o, int value);
void set_rect_maximal_cut_length(t_rectangular_optimizer& o, int value);
void set_rect_minimal_useful_size(t_rectangular_optimizer& o, int value);
// The stages after the first: 2 (the default) gives strips, stacks along
// them and pieces along each stack, three stages; a piece narrower than its
// stack is trimmed to size on top of them.
void set_rect_number_of_stages(t_rectangular_optimizer& o, int value);
// Threads of the search, 1 to 256; the layouts are the same for any count.
void set_rect_thread_count(t_rectangular_optimizer& o, int value);
// Works at any time; during a run it asks the run to stop with the best
// layout found so far. Safe to call from another thread.
void set_rect_idle(t_rectangular_optimizer& o);

// Run entries; each returns when the run is over.
void run_rect_edge_to_edge(t_rectangular_optimizer& o);
void run_rect_multi_stage(t_rectangular_optimizer& o);
// Follow the contour of the pieces: layouts without cuts.
void run_rect_contour(t_rectangular_optimizer& o);
// Whole sheets cut by repeated grid patterns first, then one trial of the
// selected strategy on the parts and sheets left over; reported through the
// solution notification like the other entries. Runs only when edge to edge
// or contour is selected (`edge_to_edge` or `follow_contour` set by the
// caller); otherwise it does nothing and the job is kept.
void run_rect_with_sheet_patterns(t_rectangular_optimizer& o);

// Result getters, valid inside the solution notification.
void get_rect_result_sheet_count(const t_rectangular_optimizer& o, int& count);
void get_rect_placed_part_count(const t_rectangular_optimizer& o, int& count);
void get_rect_sheet_stock(const t_rectangular_optimizer& o, int i, int& stock_index, std::int64_t& stock_id);
void get_rect_sheet_piece_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index,
                                std::int64_t& stock_id);
void get_rect_sheet_cut_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index,
                              std::int64_t& stock_id);
void get_rect_sheet_waste_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index,
                                std::int64_t& stock_id);
void get_rect_sheet_piece(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                          std::uint8_t& rotated, int& stock_index, int& part_index, std::int64_t& stock_id,
                          std::int64_t& part_id);
void get_rect_sheet_cut(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                        int& thickness, int& level, int& stock_index, std::int64_t& stock_id);
void get_rect_sheet_waste(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                          int& stock_index, std::int64_t& stock_id);
void get_rect_sheet_waste_area(const t_rectangular_optimizer& o, int i, double& area, int& stock_index,
                               std::int64_t& stock_id);
void get_rect_sheet_cut_length(const t_rectangular_optimizer& o, int i, double& length, int& stock_index,
                               std::int64_t& stock_id);
void get_rect_stock(const t_rectangular_optimizer& o, int i, int& length, int& width, int& trim_top, int& trim_left,
                    int& trim_bottom, int& trim_right, std::int64_t& id, int& priority, std::uint8_t& grain,
                    double& price);
const char* rect_optimizer_version_text(const t_rectangular_optimizer& o);
// The result sheets themselves, for callers inside the notification that
// want the whole records (the layout checker, the benchmark).
const t_layout_solution& get_rect_best_solution(const t_rectangular_optimizer& o);

// Driver steps.
void run_rect_job(t_rectangular_optimizer& o);

// Read-back of the job as it is stored after the setters' own corrections;
// usable at any time, also outside the notification.
void get_rect_part_count(const t_rectangular_optimizer& o, int& count);
void get_rect_stock_count(const t_rectangular_optimizer& o, int& count);
void get_rect_cutter_thickness(const t_rectangular_optimizer& o, int& value);
void get_rect_optimization_level(const t_rectangular_optimizer& o, int& value);
void get_rect_random_seed(const t_rectangular_optimizer& o, int& value);
void get_rect_first_direction_multi_stages(const t_rectangular_optimizer& o, int& value);
void get_rect_maximal_cut_length(const t_rectangular_optimizer& o, int& value);
// Both read back as 0 when negative.
void get_rect_minimal_break_width(const t_rectangular_optimizer& o, int& value);
void get_rect_minimal_break_length(const t_rectangular_optimizer& o, int& value);
void get_rect_cut_all_strips_first(const t_rectangular_optimizer& o, int& value);
void get_rect_only_same_size_in_strip(const t_rectangular_optimizer& o, int& value);
void get_rect_size_tolerance(const t_rectangular_optimizer& o, int& value);
void get_rect_number_of_stages(const t_rectangular_optimizer& o, int& value);
void get_rect_minimal_useful_size(const t_rectangular_optimizer& o, int& value);
void get_rect_single_piece_strips(const t_rectangular_optimizer& o, int& value);
void get_rect_waste_type(const t_rectangular_optimizer& o, int& value);
void get_rect_thread_count(const t_rectangular_optimizer& o, int& value);
// Job part i; false (outputs untouched) for an index out of range.
bool get_rect_part_with_rotation(const t_rectangular_optimizer& o, int i, int& length, int& width,
                                 std::uint8_t& allow_rotation, std::int64_t& id);
bool get_rect_part_with_grain(const t_rectangular_optimizer& o, int i, int& length, int& width, std::uint8_t& grain,
                              std::int64_t& id);
// 0 edge to edge, 1 contour, 2 multiple stages, -1 when no run entry is active.
void get_rect_active_strategy(const t_rectangular_optimizer& o, int& strategy);

// More result getters, valid inside the solution notification. Those taking
// an index return false and leave their outputs untouched when it is out of
// range (or a run is under way).
bool get_rect_sheet_covered_area(const t_rectangular_optimizer& o, int i, double& area);
bool get_rect_sheet_covered_percent(const t_rectangular_optimizer& o, int i, double& percent);
bool get_rect_sheet_cut_waste(const t_rectangular_optimizer& o, int i, double& area);
bool get_rect_sheet_garbage_waste(const t_rectangular_optimizer& o, int i, double& area);
void get_rect_total_covered_area(const t_rectangular_optimizer& o, double& area);
void get_rect_total_covered_percent(const t_rectangular_optimizer& o, double& percent);
void get_rect_total_sheet_area(const t_rectangular_optimizer& o, double& area);
// Waste rectangles' area as a percentage of the sheet area; 0 with no sheet area.
void get_rect_total_waste_percent(const t_rectangular_optimizer& o, double& percent);
void get_rect_total_waste(const t_rectangular_optimizer& o, double& area);
bool get_rect_sheet_waste_with_grain(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                                     int& stock_index, std::int64_t& stock_id, std::uint8_t& grain);
bool get_rect_sheet_cut_with_attribute(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2,
                                       int& y2, int& thickness, int& level, int& attribute, int& stock_index,
                                       std::int64_t& stock_id);
// Cuts in the order a saw makes them (filled for staged layouts).
bool get_rect_sheet_ordered_cut_count(const t_rectangular_optimizer& o, int i, int& count);
bool get_rect_sheet_ordered_cut(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                                int& thickness, int& level, int& attribute);
// Where job part i lies; sheet index, stock index and stock id are the stock
// count when the part is not placed.
bool get_rect_part_placement(const t_rectangular_optimizer& o, int i, std::int64_t& part_id, int& sheet_index,
                             int& stock_index, std::int64_t& stock_id);
// The sheet using job stock i, or the stock count when none does.
bool get_rect_stock_usage(const t_rectangular_optimizer& o, int i, std::int64_t& stock_id, int& sheet_index);
