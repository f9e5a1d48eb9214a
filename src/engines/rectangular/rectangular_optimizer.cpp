/*
 * Runs a rectangular cutting job from its setters to its result getters. A run sorts the inputs,
 * then either hands the job to the staged search or tries the selected strategy over many seeds,
 * filling sheet after sheet and keeping the best answer. The idle flag ties this together: false
 * makes the setters refuse changes, and turning it true during a run asks the run to stop. Results
 * can be read only inside the solution notification, because the end of a run empties the answer
 * and the job. Parts and sheets therefore have to be set again for each run.
 */
#include "engines/rectangular/rectangular_optimizer.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>

#include "engines/rectangular/rect_fit.h"
#include "engines/rectangular/rect_orders.h"
#include "engines/rectangular/sheet_patterns.h"
#include "engines/rectangular/staged_search.h"
#include "engines/rectangular/work_pool.h"

t_rectangular_optimizer::t_rectangular_optimizer()
{
  init_rectangular_optimizer(*this);
}

t_rectangular_optimizer::~t_rectangular_optimizer()
{
  destroy_rectangular_optimizer(*this);
}

// Brings the whole record to the state of a fresh job, with notifications, inputs and answers
// dropped. The parameter lines must follow init_cut_parameters, as they replace some of its
// values.
void init_rectangular_optimizer(t_rectangular_optimizer& o)
{
  init_layout_solution(o.trial_solution);
  init_layout_solution(o.pattern_solution);
  init_layout_solution(o.best_solution);
  o.strategy_to_trial_part.clear();
  o.strategy_to_part_index.clear();
  o.stock_order.clear();
  o.part_order.clear();
  o.part_rank.clear();
  o.parts.items.clear();
  o.stock.items.clear();
  init_cut_parameters(o.parameters);
  // A break size of -1 means not set; start_rect_run later replaces it with the other break size
  // or with 0.
  o.parameters.minimal_break_width = -1;
  o.parameters.minimal_break_length_2d = -1;
  o.parameters.optimization_level = 1;
  o.parameters.number_of_stages = 2;
  o.committed_sheet_count = 0;
  o.current_stock = -1;
  o.pass_count = 5;
  o.no_improvement_limit = 5;
  o.idle.store(true);
  o.mutation_rate = 0.2;
  o.thread_count = 2;
  o.edge_to_edge = o.multi_stage = o.follow_contour = 0;
  std::strcpy(o.version, "4.7.7.0");
  o.progress = t_notification{};
  o.solution = t_notification{};
  init_strategy_state(o.strategy);
}

void destroy_rectangular_optimizer(t_rectangular_optimizer& o)
{
  o.parts.items.clear();
  o.stock.items.clear();
  destroy_strategy_state(o.strategy);
  clear_layout_solution(o.best_solution);
  clear_layout_solution(o.trial_solution);
  clear_layout_solution(o.pattern_solution);
}

// A run takes its copy of this notification when it starts, so one set while a run is going takes
// effect with the next run.
void set_rect_progress_notification(t_rectangular_optimizer& o, void (*function)(void*), void* user_data)
{
  o.progress = {function, user_data};
}

void set_rect_solution_notification(t_rectangular_optimizer& o, void (*function)(void*), void* user_data)
{
  o.solution = {function, user_data};
}

namespace {

// A run clears idle at its start and sets it before reporting, so code called from the solution
// notification already finds the job not busy.
bool busy(const t_rectangular_optimizer& o)
{
  return !o.idle.load();
}

bool part_index_valid(const t_rectangular_optimizer& o, int i)
{
  return i >= 0 && i < o.parts.count();
}

}  // namespace

// Makes a fresh list, so parts set earlier are lost. A count above the cap empties the list and
// gives false instead of leaving the old parts in place.
bool set_rect_part_count(t_rectangular_optimizer& o, int n)
{
  if (busy(o))
    return false;
  const bool taken = n <= rect_record_cap;
  make_rect_part_list(o.parts, taken ? n : 0);
  return taken;
}

bool set_rect_stock_count(t_rectangular_optimizer& o, int n)
{
  if (busy(o))
    return false;
  const bool taken = n <= rect_record_cap;
  // The list is renewed in every case: a count above the cap or below 1 leaves it empty. Only the
  // count above the cap is reported as false.
  o.stock.items.assign(taken && n > 0 ? static_cast<std::size_t>(n) : 0U, t_rect_stock{});
  return taken;
}

namespace {

// Index and id are stored even when the size is refused, so a part with a bad size still keeps its
// place in the job and can be reported by its id.
bool store_part(t_rectangular_optimizer& o, int i, int length, int width, std::int64_t id)
{
  if (busy(o) || !part_index_valid(o, i))
    return false;
  auto& part = o.parts.items[static_cast<std::size_t>(i)];
  init_rect_part(part);
  part.index = i;
  part.id = id;
  // A size below 1 would fit anywhere and divide areas by zero; the record
  // keeps size 0, which never fits, so the part is reported unplaced.
  if (length < 1 || width < 1)
    return false;
  part.length = length;
  part.width = width;
  return true;
}

}  // namespace

// The permission is set after store_part because that call resets the whole record. It is stored
// for a refused size too, and the result tells the caller that the size wasn't taken.
bool set_rect_part_with_rotation(t_rectangular_optimizer& o, int i, int length, int width, std::uint8_t allow_rotation,
                                 std::int64_t id)
{
  const bool stored = store_part(o, i, length, width, id);
  if (!busy(o) && part_index_valid(o, i))
    o.parts.items[static_cast<std::size_t>(i)].allow_rotation = allow_rotation;
  return stored;
}

bool set_rect_part_with_grain(t_rectangular_optimizer& o, int i, int length, int width, std::uint8_t grain,
                              std::int64_t id)
{
  const bool stored = store_part(o, i, length, width, id);
  if (!busy(o) && part_index_valid(o, i))
    o.parts.items[static_cast<std::size_t>(i)].grain = grain;
  return stored;
}

// Hands back the price in every case, so the result doesn't show whether the sheet was stored. A
// side below 1 turns both sides into 0, and negative trims become 0.
double set_rect_stock(t_rectangular_optimizer& o, int i, int length, int width, int trim_top, int trim_left,
                      int trim_bottom, int trim_right, double price, std::int64_t id, int priority, std::uint8_t grain)
{
  if (busy(o) || i < 0 || i >= o.stock.count())
    return price;
  auto& sheet = o.stock.items[static_cast<std::size_t>(i)];
  init_rect_stock(sheet);
  const bool valid = length >= 1 && width >= 1;
  sheet.length = valid ? length : 0;
  sheet.width = valid ? width : 0;
  set_rect_sides(sheet.trim, std::max(trim_top, 0), std::max(trim_left, 0), std::max(trim_bottom, 0),
                 std::max(trim_right, 0));
  sheet.price = price;
  sheet.id = id;
  sheet.priority = priority;
  sheet.grain = grain;
  sheet.index = i;
  return price;
}

void set_rect_cutter_thickness(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.cutter_thickness = std::max(value, 0);
}

// Once this has been called the width counts as set, since a negative value becomes 0 and never
// -1. Only a new init makes it unset again.
void set_rect_minimal_break_width(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.minimal_break_width = std::max(value, 0);
}

void set_rect_minimal_break_length(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.minimal_break_length_2d = std::max(value, 0);
}

void set_rect_optimization_level(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.optimization_level = value <= 0 ? 1 : value;
}

void set_rect_random_seed(t_rectangular_optimizer& o, int value)
{
  o.parameters.random_seed = value;
}

// Only the lowest eight bits are kept, so 256 is stored as 0.
void set_rect_cut_all_strips_first(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.cut_all_strips_first = static_cast<std::uint8_t>(value & 0xFF);
}

// Values outside 0 to 2 fall back to 2.
void set_rect_first_direction_multi_stages(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.first_direction_multi_stages = static_cast<std::uint8_t>(value >= 0 && value < 3 ? value : 2);
}

void set_rect_only_same_size_in_strip(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.only_pieces_of_the_same_size_in_a_strip = value > 0 ? 1 : 0;
}

void set_rect_single_piece_strips(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.single_piece_strips = static_cast<std::uint8_t>(value & 0xFF);
}

// Values other than 0 and 1 are ignored and leave the old setting. With 1 the comparisons look at
// how far a layout reaches, and staged_search_fits keeps the job with the strategies' own
// searches.
void set_rect_waste_type(t_rectangular_optimizer& o, int value)
{
  if (!busy(o) && (value == 0 || value == 1))
    o.parameters.waste_type = static_cast<std::uint8_t>(value);
}

void set_rect_size_tolerance(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.size_tolerance = std::max(value, 0);
}

// A limit of 0 stands for no limit, and negative values are folded into it. With a limit set,
// neither the staged search nor its quick plan fits the job.
void set_rect_maximal_cut_length(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.maximal_cut_length = value <= 0 ? 0 : value;
}

void set_rect_minimal_useful_size(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.minimal_useful_size = value;
}

// The number leaves out the first stage: staged_job adds 1, so the fallback of 2 makes the staged
// search work with 3 stages.
void set_rect_number_of_stages(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.parameters.number_of_stages = value <= 0 ? 2 : value;
}

void set_rect_thread_count(t_rectangular_optimizer& o, int value)
{
  if (!busy(o))
    o.thread_count = std::clamp(value, 1, 256);
}

// Asks a running job to stop. The loops of the run look at this flag between steps, and what has
// been found by then is still finished and reported in the usual way.
void set_rect_idle(t_rectangular_optimizer& o)
{
  o.idle.store(true);
}

// ---------------------------------------------------------------- driver

namespace {

// Called by the strategies while they search. Besides passing progress on, it turns a cleared job
// into a stop of the strategy, so a stop doesn't have to wait for the end of a search. In
// run_strategy_trials active_progress is empty and only the second duty remains.
void relay_strategy_progress(void* user_data)
{
  auto& o = *static_cast<t_rectangular_optimizer*>(user_data);
  o.active_progress.call();
  if (o.idle.load())
    stop_strategy(o.strategy);
}

t_comparison_options comparison_options(const t_rectangular_optimizer& o)
{
  t_comparison_options options;
  options.edge = o.edge_to_edge != 0;
  options.contour = o.follow_contour != 0;
  options.waste_type = o.parameters.waste_type;
  options.first_direction = o.parameters.first_direction_multi_stages;
  return options;
}

// Writes one copy of the strategy's layout into a sheet. Copies share cuts, wastes and totals and
// differ in the parts that fill the places, so the pieces are fetched anew for each copy number.
void copy_strategy_layout(t_rectangular_optimizer& o, t_layout_sheet& sheet, std::int32_t copy)
{
  const auto& result = o.strategy.result;
  sheet.area_max1 = result.area_max1;
  sheet.area_max2 = result.area_max2;
  sheet.area_max3 = result.area_max3;
  sheet.covered_area = result.covered_area;
  sheet.length = result.length;
  sheet.width = result.width;
  const double area = static_cast<double>(rect_area(sheet.length, sheet.width));
  sheet.covered_percent = area > 0 ? 100.0 * sheet.covered_area / area : 0;
  sheet.cuts = result.cuts;
  for (auto& cut : sheet.cuts)
    cut.spare = 0;
  sheet.pieces.clear();
  for (std::int32_t j = 0; j < static_cast<std::int32_t>(result.pieces.size()); ++j) {
    t_layout_piece piece;
    // A place that this copy has no piece for is skipped, so the piece list may be shorter than
    // the one of the result.
    if (!get_strategy_piece_of_copy(o.strategy, j, copy, piece))
      continue;
    piece.length = piece.x2 - piece.x1;
    piece.width = piece.y2 - piece.y1;
    // The strategy numbers only the parts offered to it; the table filled by offer_parts_for_sheet
    // leads back to the job index.
    piece.part_index = o.strategy_to_part_index[static_cast<std::size_t>(piece.part_index)];
    sheet.pieces.push_back(piece);
  }
  sheet.wastes.clear();
  for (const auto& waste : result.wastes) {
    t_layout_waste copy_waste;
    set_layout_waste(copy_waste, waste.x1, waste.y1, waste.x2, waste.y2);
    sheet.wastes.push_back(copy_waste);
  }
  // A first value that includes the kerf; compute_solution_totals later replaces it with the sum
  // of the waste rectangles.
  sheet.waste_surface = area - sheet.covered_area;
  sheet.last_x = result.last_x;
  sheet.last_y = result.last_y;
}

// Called by the strategy for a layout it has found for the current sheet. The layout is measured
// against the best of this pass, and if it wins, everything an earlier layout of the pass put into
// the trial solution is taken back and the new layout is entered in its place. Sheets of finished
// passes, those below committed_sheet_count, stay untouched.
void on_rect_layout_found(void* user_data)
{
  auto& o = *static_cast<t_rectangular_optimizer*>(user_data);
  const auto& result = o.strategy.result;
  auto& cand = o.candidate_sheet;
  // Only the counts and totals take part in the comparison; the arrays are
  // sized so that the counts read back right.
  cand.pieces.assign(result.pieces.size(), t_layout_piece{});
  cand.wastes.assign(result.wastes.size(), t_layout_waste{});
  cand.cuts.assign(result.cuts.size(), t_layout_cut{});
  cand.covered_area = result.covered_area;
  cand.length = result.length;
  cand.width = result.width;
  const double area = static_cast<double>(rect_area(cand.length, cand.width));
  cand.covered_percent = area > 0 ? 100.0 * cand.covered_area / area : 0;
  cand.area_max1 = result.area_max1;
  cand.area_max2 = result.area_max2;
  cand.area_max3 = result.area_max3;
  cand.part_count = o.strategy.part_count();
  cand.last_x = result.last_x;
  cand.last_y = result.last_y;

  o.candidate_accepted = 0;
  const auto options = comparison_options(o);
  bool accept = false;
  if (o.order_by_percent == 1) {
    accept = compare_sheet_by_percent(cand, o.best_sheet, options) == -1;
  } else {
    // Covered area decides first and the percentage is asked only on a tie. With order_by_percent
    // the percentage alone decides, which favours a small, well filled sheet over a large one
    // holding more.
    const int by_area = compare_sheet_by_area(cand, o.best_sheet, options);
    accept = by_area == -1 || (by_area == 0 && compare_sheet_by_percent(cand, o.best_sheet, options) == -1);
  }
  if (!accept)
    return;
  o.candidate_accepted = 1;
  o.best_sheet = cand;
  if (cand.pieces.empty())
    return;

  auto& solution = o.trial_solution;
  // Cutting the list back to the committed count removes the sheets of the layout that has just
  // been beaten.
  solution.sheets.resize(static_cast<std::size_t>(o.committed_sheet_count));
  // The marks use positions in the trial lists, while the maps use job indexes, hence the step
  // through index. This must happen before copies are counted, because sheets held by the beaten
  // layout would otherwise still look taken.
  for (std::size_t m = 0; m < o.stock_in_pass.size(); ++m)
    if (o.stock_in_pass[m] != 0) {
      o.stock_in_pass[m] = 0;
      solution.stock_sheet[static_cast<std::size_t>(o.trial_stock.items[m].index)] = -1;
    }
  for (std::size_t j = 0; j < o.part_in_pass.size(); ++j)
    if (o.part_in_pass[j] != 0) {
      solution.part_stock[static_cast<std::size_t>(o.trial_parts.items[j].index)] = -1;
      o.part_in_pass[j] = 0;
    }

  // The strategy may offer one layout for several equal sheets. The loop below counts how many
  // identical free sheets follow the current one without a gap: for 5 copies and 3 such sheets
  // repeat_count becomes 3.
  const std::int32_t copies = o.strategy.copy_count;
  o.repeat_count = 0;
  if (o.current_stock >= 0 && o.current_stock < o.trial_stock.count() && copies > 0) {
    const auto& first = o.trial_stock.items[static_cast<std::size_t>(o.current_stock)];
    std::int32_t count = 0;
    // Only sheets not yet in the solution can take a copy.
    for (std::int32_t m = o.current_stock; m < o.trial_stock.count() && count < copies; ++m) {
      const auto& sheet = o.trial_stock.items[static_cast<std::size_t>(m)];
      if (!rect_stocks_identical(sheet, first) || solution.stock_sheet[static_cast<std::size_t>(sheet.index)] != -1)
        break;
      ++count;
    }
    o.repeat_count = std::max(count, 1);
  }
  for (std::int32_t c = 0; c < o.repeat_count; ++c) {
    t_layout_sheet sheet;
    init_layout_sheet(sheet);
    copy_strategy_layout(o, sheet, c);
    const auto m = static_cast<std::size_t>(o.current_stock + c);
    sheet.stock_index = o.trial_stock.items[m].index;
    // The position is read before the sheet is added, so it is the index the sheet is about to
    // get. With 2 committed sheets, three copies get 2, 3 and 4.
    solution.stock_sheet[static_cast<std::size_t>(sheet.stock_index)] = solution.sheet_count();
    o.stock_in_pass[m] = 1;
    solution.sheets.push_back(std::move(sheet));
  }
  // Records where each part went. Parts outside the layout and parts of copies that found no sheet
  // are passed over, so they stay unplaced and are offered again in the next pass.
  for (std::int32_t i = 0; i < o.strategy.part_count(); ++i) {
    const std::int32_t c = get_strategy_copy_number(o.strategy, i);
    if (c < 0 || c >= o.repeat_count)
      continue;
    const auto job_part = o.strategy_to_part_index[static_cast<std::size_t>(i)];
    solution.part_stock[static_cast<std::size_t>(job_part)] =
        o.trial_stock.items[static_cast<std::size_t>(o.current_stock + c)].index;
    // The mark is what lets a better layout of the same pass free this part again.
    o.part_in_pass[static_cast<std::size_t>(o.strategy_to_trial_part[static_cast<std::size_t>(i)])] = 1;
  }
}

// Loads the settings of the run and the trims of one sheet into the strategy. The random seed
// travels inside the parameters, so this call is also how a new seed reaches the search. Break
// sizes are raised to at least 0 to keep an unset -1 from the strategy.
void prepare_strategy_for_sheet(t_rectangular_optimizer& o, const t_rect_stock& sheet, std::int32_t level)
{
  auto& s = o.strategy;
  set_strategy_callbacks(s, &o, relay_strategy_progress, on_rect_layout_found);
  set_strategy_parameters(s, o.parameters);
  set_strategy_mutation_rate(s, o.mutation_rate);
  set_strategy_level(s, level);
  set_strategy_minimal_break_width(s, std::max(o.parameters.minimal_break_width, 0));
  set_strategy_minimal_break_length(s, std::max(o.parameters.minimal_break_length_2d, 0));
  set_strategy_trim_bottom(s, sheet.trim.bottom);
  set_strategy_trim_top(s, sheet.trim.top);
  set_strategy_trim_left(s, sheet.trim.left);
  set_strategy_trim_right(s, sheet.trim.right);
  set_strategy_no_improvement_limit(s, o.no_improvement_limit);
}

// Fills the strategy's part list for one sheet; returns the number offered.
std::int32_t offer_parts_for_sheet(t_rectangular_optimizer& o, const t_rect_stock& sheet, bool& unplaced_left)
{
  t_layout_waste region;
  set_layout_waste(region, 0, 0, sheet.length, sheet.width);
  auto& s = o.strategy;
  // Makes room for every part first; the count is brought down at the end to the number really
  // offered.
  set_strategy_part_count(s, o.trial_parts.count());
  unplaced_left = false;
  std::int32_t i = 0;
  for (std::int32_t j = 0; j < o.trial_parts.count(); ++j) {
    const auto& part = o.trial_parts.items[static_cast<std::size_t>(j)];
    // Clearing entry j can't harm the entries already written, because i never runs ahead of j.
    o.strategy_to_part_index[static_cast<std::size_t>(j)] = -1;
    // Parts on committed sheets are left out. Parts placed in the current pass are still offered,
    // because the sheets of a group compete for the same parts and only one layout will stay.
    if (o.trial_solution.part_stock[static_cast<std::size_t>(part.index)] != -1 &&
        o.part_in_pass[static_cast<std::size_t>(j)] == 0)
      continue;
    // Set before the fit is tested, so the caller can tell no parts left from parts left that
    // don't fit this sheet.
    unplaced_left = true;
    const bool plain = part_fits_in_waste(part, region, 0, sheet, o.parameters);
    const bool turned = part_fits_in_waste(part, region, 1, sheet, o.parameters);
    bool offered = false;
    t_rect_part entry = part;
    // A part set with a rotation permission keeps it on every sheet; the
    // grain rules apply only to parts set with a grain.
    if (sheet.grain == rect_not_set || part.grain == rect_not_set) {
      offered = plain || (part.allow_rotation != 0 && turned);
    } else if (part.grain == 0 || sheet.grain == 0) {
      // A grain of 0 on either side leaves the direction free, so both positions are open and the
      // strategy may turn the part.
      offered = plain || turned;
      entry.allow_rotation = 1;
    } else if (part.grain == sheet.grain) {
      offered = plain;
      entry.allow_rotation = 0;
    } else {
      // Grains that differ leave only the turned position. The sides are swapped here and the turn
      // is locked: a part of 600 by 300 is offered as 300 by 600, marked as rotated and with no
      // further rotation allowed.
      offered = turned;
      std::swap(entry.length, entry.width);
      entry.rotated = 1;
      entry.allow_rotation = 0;
    }
    if (!offered)
      continue;
    set_strategy_part(s, i, entry.length, entry.width, entry.allow_rotation, entry.id, entry.fit_count, entry.rotated);
    // i is the number in the strategy, j the position in the trial list and part.index the job
    // index. on_rect_layout_found needs both tables, one for its marks and one for the maps.
    o.strategy_to_trial_part[static_cast<std::size_t>(i)] = j;
    o.strategy_to_part_index[static_cast<std::size_t>(i)] = part.index;
    ++i;
  }
  set_strategy_part_count_only(s, i);
  return i;
}

// Same size, trims and grain: a layout of one is a layout of the other.
bool same_sheet_kind(const t_rect_stock& a, const t_rect_stock& b)
{
  return a.length == b.length && a.width == b.width && rect_sides_equal(a.trim, b.trim) && a.grain == b.grain;
}

// Edge-to-edge goes before contour and contour before multi-stage when more than one flag is set.
// Without a flag nothing runs, no sheet is added and build_rect_solution ends after that pass.
void run_selected_strategy(t_rectangular_optimizer& o, int variant)
{
  if (o.edge_to_edge != 0)
    run_edge_to_edge(o.strategy, variant, o.divisors);
  else if (o.follow_contour != 0)
    run_contour(o.strategy, variant, o.divisors);
  else if (o.multi_stage != 0)
    run_multi_stage(o.strategy, variant, o.divisors);
}

// Fills sheets pass by pass: each pass tries sheets of one priority group, keeps the best layout
// found and commits it with its copies. The solution handed in must be the optimizer's own
// trial_solution, already reset, because on_rect_layout_found writes there and this function only
// watches it grow.
void build_rect_solution(t_rectangular_optimizer& o, t_layout_solution& solution, std::int32_t level, int variant)
{
  init_layout_sheet(o.best_sheet);
  init_layout_sheet(o.candidate_sheet);
  o.trial_stock = o.sorted_stock;
  o.trial_parts = o.sorted_parts;
  o.committed_sheet_count = 0;
  o.part_in_pass.assign(o.trial_parts.items.size(), 0);
  o.stock_in_pass.assign(o.trial_stock.items.size(), 0);
  std::fill(o.strategy_to_part_index.begin(), o.strategy_to_part_index.end(), -1);
  set_strategy_part_count(o.strategy, o.trial_parts.count());

  while (solution.sheet_count() < o.trial_stock.count()) {
    if (o.idle.load())
      break;
    o.current_stock = -1;
    // Without pieces the best sheet loses to any layout that has some, so the first real layout of
    // the pass is accepted.
    o.best_sheet.pieces.clear();
    o.best_sheet.cuts.clear();
    o.best_sheet.wastes.clear();
    o.repeat_count = 0;
    const t_rect_stock* last_tried = nullptr;
    bool stopped = false;
    std::int32_t first = 0;
    // Groups are tried in order of priority, and the first one in which a search ran ends the
    // pass. Sheets of a later group are used only when no sheet left in the earlier ones could
    // take a part.
    for (std::size_t g = 0; g < o.stock_group_last.size() && !stopped; ++g) {
      const std::int32_t last = o.stock_group_last[g];
      bool ran = false;
      for (std::int32_t m = first; m <= last; ++m) {
        const auto& sheet = o.trial_stock.items[static_cast<std::size_t>(m)];
        if (solution.stock_sheet[static_cast<std::size_t>(sheet.index)] != -1)
          continue;
        // Only the last sheet tried is compared, so this skips equal sheets that follow one
        // another. Ten equal sheets cost one search, and its copies may still fill several of
        // them.
        if (last_tried != nullptr && same_sheet_kind(sheet, *last_tried))
          continue;
        // The callback reads current_stock to know which sheet the layout belongs to, so it has to
        // be set before the search starts.
        o.current_stock = m;
        set_strategy_sheet_length(o.strategy, sheet.length);
        set_strategy_sheet_width(o.strategy, sheet.width);
        prepare_strategy_for_sheet(o, sheet, level);
        bool unplaced_left = false;
        const std::int32_t offered = offer_parts_for_sheet(o, sheet, unplaced_left);
        if (offered > 0) {
          // Only a sheet that was really laid out stands for the sheets of
          // its kind; a sheet that took nothing says nothing about others.
          last_tried = &sheet;
          run_selected_strategy(o, variant);
          // Leaves the pass without committing it, but the sheets already entered by the callback
          // stay in the solution and count in its totals.
          if (o.idle.load()) {
            stopped = true;
            break;
          }
          ran = true;
        } else if (!unplaced_left) {
          break;
        }
      }
      first = last + 1;
      if (ran)
        break;
    }
    // A pass that added nothing ends the loop, since the next one would meet the same parts and
    // the same sheets.
    if (stopped || solution.sheet_count() <= o.committed_sheet_count)
      break;
    // Commits the pass. With the marks cleared, a later layout can no longer take these sheets
    // back, and their parts are no longer offered.
    o.committed_sheet_count = solution.sheet_count();
    std::fill(o.part_in_pass.begin(), o.part_in_pass.end(), 0);
    std::fill(o.stock_in_pass.begin(), o.stock_in_pass.end(), 0);
  }
  set_strategy_part_count(o.strategy, 0);
  compute_solution_totals(solution, o.parameters.minimal_useful_size);
}

// Makes sorted copies of the inputs and leaves the job lists in the order of the caller. The order
// arrays record which job entry each sorted place holds, and the index inside each record leads
// back to the job as well.
void sort_rect_inputs(t_rectangular_optimizer& o)
{
  o.sorted_stock = o.stock;
  o.stock_order.resize(o.stock.items.size());
  std::iota(o.stock_order.begin(), o.stock_order.end(), 0);
  sort_stock_by_priority(o.sorted_stock.items, o.stock_order);
  // Sheets and parts counted by size, so that many of one size cost no more
  // than one.
  std::map<std::pair<std::int32_t, std::int32_t>, std::int32_t> sheet_sizes;
  for (const auto& sheet : o.stock.items)
    sheet_sizes[{sheet.length, sheet.width}] += 1;
  auto& parts = o.parts.items;
  std::vector<std::int32_t> by_size(parts.size());
  std::iota(by_size.begin(), by_size.end(), 0);
  auto size_of = [&](std::int32_t i) {
    const auto& part = parts[static_cast<std::size_t>(i)];
    return std::make_pair(part.length, part.width);
  };
  std::sort(by_size.begin(), by_size.end(), [&](std::int32_t a, std::int32_t b) { return size_of(a) < size_of(b); });
  for (std::size_t first = 0; first < by_size.size();) {
    const auto [length, width] = size_of(by_size[first]);
    std::int32_t fit = 0;
    // Counts the sheets whose full size takes the part in either position, without regard to trims
    // or grain. With 3 sheets of 1000 by 600 and 2 of 400 by 900, a part of 800 by 500 gets 3.
    for (const auto& [size, count] : sheet_sizes)
      if ((length <= size.first && width <= size.second) || (length <= size.second && width <= size.first))
        fit += count;
    std::size_t last = first;
    while (last < by_size.size() && size_of(by_size[last]) == std::make_pair(length, width))
      parts[static_cast<std::size_t>(by_size[last++])].fit_count = fit;
    first = last;
  }
  // Copied only now, because the sort puts parts with a low fit_count first and needs the counts
  // in place.
  o.sorted_parts = o.parts;
  o.part_order.resize(o.parts.items.size());
  std::iota(o.part_order.begin(), o.part_order.end(), 0);
  sort_parts_by_area(o.sorted_parts.items, o.part_order);
  // The inverse of part_order: an order of 2, 0, 1 gives part 2 rank 0, part 0 rank 1 and part 1
  // rank 2.
  o.part_rank.assign(o.parts.items.size(), 0);
  for (std::size_t k = 0; k < o.part_order.size(); ++k)
    o.part_rank[static_cast<std::size_t>(o.part_order[k])] = static_cast<std::int32_t>(k);
}

// Stores the last position of each run of equal priority, so priorities 1, 1, 2 give 1 and 2. It
// relies on sorted stock; unsorted, one priority would split into several groups.
void build_stock_groups(t_rectangular_optimizer& o)
{
  o.stock_group_last.clear();
  const auto& items = o.sorted_stock.items;
  for (std::size_t m = 0; m < items.size(); ++m)
    if (m + 1 == items.size() || items[m + 1].priority != items[m].priority)
      o.stock_group_last.push_back(static_cast<std::int32_t>(m));
}

// Estimates how heavy one trial is: the number of parts from the end of the sorted list that go
// into the last sheet by area alone, times the number of runs of equal sheet size. For a sheet of
// 1000 by 1000 and parts of 300 by 400, eight parts leave 40000 and the ninth is too much, so c is
// 8; two sheet sizes make 16. The stock mustn't be empty.
std::int64_t job_size(const t_rectangular_optimizer& o)
{
  const auto& last = o.sorted_stock.items.back();
  t_rect_area remaining = rect_area(last.length, last.width);
  std::int64_t c = 0;
  for (auto it = o.sorted_parts.items.rbegin(); it != o.sorted_parts.items.rend(); ++it) {
    remaining -= rect_area(it->length, it->width);
    if (remaining <= 0)
      break;
    ++c;
  }
  std::int64_t e = 1;
  for (std::size_t k = 1; k < o.sorted_stock.items.size(); ++k) {
    const auto& a = o.sorted_stock.items[k];
    const auto& b = o.sorted_stock.items[k - 1];
    if (a.length != b.length || a.width != b.width)
      ++e;
  }
  return c * e;
}

// Builds one whole answer with the current seed and sheet order and keeps it only if it beats the
// best so far. The best answer is thus complete after each trial, which is what a stop falls back
// on.
void run_one_trial(t_rectangular_optimizer& o, std::int32_t level, int variant)
{
  reset_layout_solution(o.trial_solution);
  build_rect_solution(o, o.trial_solution, level, variant);
  if (solution_is_better(o.trial_solution, o.best_solution, comparison_options(o)))
    copy_layout_solution(o.best_solution, o.trial_solution);
}

// Searches in two phases. The first tries each variant with a few seeds and both ways of ranking
// sheets; the second repeats variant 0 at the requested level. The random seed is changed on the
// way and put back at the end.
void run_rect_trials(t_rectangular_optimizer& o)
{
  const std::int64_t n = job_size(o);
  // The counts come first, because reset_layout_solution sizes the maps from them and the callback
  // writes into those maps by job index.
  for (auto* s : {&o.best_solution, &o.trial_solution}) {
    s->num_stocks = o.stock.count();
    s->num_parts = o.parts.count();
  }
  o.strategy_to_trial_part.assign(o.parts.items.size(), 0);
  // A trial costs roughly in proportion to the job size, so small jobs get
  // more seeds and more patience and large ones keep a bearable run time.
  int seeds = 1;
  if (n < 200) {
    o.no_improvement_limit = 10;
    seeds = 10;
  } else if (n <= 500) {
    o.no_improvement_limit = 5;
    seeds = 5;
  } else if (n <= 1000) {
    o.no_improvement_limit = 6;
    seeds = 3;
  } else if (n <= 1999) {
    o.no_improvement_limit = 5;
    seeds = 2;
  } else {
    o.no_improvement_limit = 5;
    seeds = 1;
  }
  // With one part every seed lays out the same pieces: more seeds repeat it.
  if (o.parts.count() == 1) {
    o.no_improvement_limit = 3;
    seeds = 1;
  }
  const std::int32_t seed0 = o.parameters.random_seed;
  reset_layout_solution(o.best_solution);
  // The seed advances with wrap-around: a seed near the top of the range
  // must not overflow.
  auto next_seed = [&o]() {
    o.parameters.random_seed = static_cast<std::int32_t>(static_cast<std::uint32_t>(o.parameters.random_seed) + 1U);
  };

  // Each variant starts again from the first seed, so all of them are tried under the same seeds.
  // With 10 seeds, 5 passes and two rankings this comes to 100 trials.
  for (int p = 0; p < o.pass_count && !o.idle.load(); ++p) {
    o.parameters.random_seed = seed0;
    for (int f = 0; f < seeds && !o.idle.load(); ++f) {
      o.order_by_percent = 0;
      run_one_trial(o, 1, p);
      if (o.idle.load())
        break;
      // The same seed is run again with sheets ranked by percentage; the two rankings may pick
      // different sheets, and solution_is_better settles which answer stays.
      o.order_by_percent = 1;
      run_one_trial(o, 1, p);
      next_seed();
    }
  }

  // The level buys searches of growing length in the second phase; its cap
  // falls with the job size so that a high level stays usable on large jobs.
  std::int64_t cap = 400;
  if (n >= 10001)
    cap = 10;
  else if (n >= 5001)
    cap = 20;
  else if (n >= 1001)
    cap = 100;
  else if (n >= 501)
    cap = 200;
  else if (n >= 101)
    cap = 300;
  // A requested level of 500 becomes 100 for a job of size 1500, and 400 for one of size 60.
  const std::int64_t level = std::min<std::int64_t>(o.parameters.optimization_level, cap);
  // Extra trials per hundred levels: many for small jobs, where one costs
  // little, and a single one for jobs over 600.
  std::int64_t h = level / 100 + 1;
  if (n < 50)
    h *= 7;
  else if (n < 100)
    h *= 5;
  else if (n < 200)
    h *= 4;
  else if (n <= 400)
    h *= 3;
  else if (n <= 600)
    h *= 2;
  // The trial count grows more slowly than h: further seeds of the same
  // long search rarely find a better layout.
  int extra = 1;
  if (n < 100)
    extra = h > 20 ? 10 : h > 10 ? 5 : h > 5 ? 3 : h > 3 ? 2 : 1;
  else if (n <= 400)
    extra = h > 10 ? 5 : h > 5 ? 3 : h > 3 ? 2 : 1;
  else if (n <= 600)
    extra = h > 5 ? 3 : h > 3 ? 2 : 1;
  // The second phase starts from the caller's seed again, so its searches don't depend on how many
  // seeds the first phase used.
  o.parameters.random_seed = seed0;
  // Low levels keep a run as quick as the first phase alone: the second
  // phase is what a level above 5 buys.
  if (level > 5)
    for (int r = 0; r < extra && !o.idle.load(); ++r) {
      o.order_by_percent = 0;
      run_one_trial(o, static_cast<std::int32_t>(level), 0);
      next_seed();
    }
  // Puts the caller's seed back, so the setting reads the same after the run as before it.
  o.parameters.random_seed = seed0;
}

// The break sizes as set, kept while a run works with resolved ones.
struct t_saved_breaks {
  std::int32_t width = -1;
  std::int32_t length = -1;
};

// Starts a run: false (nothing done, job stays idle) without parts or stock.
// Otherwise the job is busy, the break sizes resolved, the inputs sorted and
// grouped and the divisor table made.
bool start_rect_run(t_rectangular_optimizer& o, t_saved_breaks& saved)
{
  // Taken before the check for an empty job, and used for the whole run even if the caller sets
  // another notification meanwhile.
  o.active_progress = o.progress;
  if (o.stock.items.empty() || o.parts.items.empty()) {
    o.idle.store(true);
    return false;
  }
  o.idle.store(false);
  o.strategy_to_part_index.assign(o.parts.items.size(), -1);
  saved.width = o.parameters.minimal_break_width;
  saved.length = o.parameters.minimal_break_length_2d;
  // A break size left unset borrows the other one: width -1 with length 50 makes both 50. With
  // neither set both become 0. The values as set are kept in saved, so that finish_rect_run can
  // put them back.
  if (saved.width == -1 && saved.length == -1) {
    o.parameters.minimal_break_width = o.parameters.minimal_break_length_2d = 0;
  } else if (saved.width == -1) {
    o.parameters.minimal_break_width = saved.length;
  } else if (saved.length == -1) {
    o.parameters.minimal_break_length_2d = saved.width;
  }
  // Sorting comes before grouping, because the groups are positions in the sorted stock.
  sort_rect_inputs(o);
  build_stock_groups(o);
  init_divisor_table(o.divisors);
  return true;
}

// Reports `best_solution` through the solution notification (unless the
// run failed), then empties the job: every run needs its counts and
// records set again.
void finish_rect_run(t_rectangular_optimizer& o, const t_saved_breaks& saved, bool report = true)
{
  o.stock_group_last.clear();
  // Must come before the notification: the result getters answer nothing while the job is busy.
  o.idle.store(true);
  o.placed_part_count = 0;
  for (auto& sheet : o.best_solution.sheets) {
    // Only multi-stage answers get their ordered cuts here, and it happens before the notification
    // so that the caller can read them.
    if (o.multi_stage != 0)
      order_multi_stage_cuts(sheet);
    o.placed_part_count += sheet.piece_count();
  }
  clear_layout_solution(o.trial_solution);
  clear_layout_solution(o.pattern_solution);
  o.parameters.minimal_break_width = saved.width;
  o.parameters.minimal_break_length_2d = saved.length;
  // The one moment at which the caller can read the result. Best solution, parts and stock are all
  // still in place here and are emptied right after, while the placed part count stays readable.
  if (report)
    o.solution.call();
  clear_layout_solution(o.best_solution);
  o.stock_order.clear();
  o.part_order.clear();
  o.part_rank.clear();
  o.sorted_parts.items.clear();
  o.sorted_stock.items.clear();
  o.trial_parts.items.clear();
  o.trial_stock.items.clear();
  o.strategy_to_trial_part.clear();
  o.strategy_to_part_index.clear();
  o.parts.items.clear();
  o.stock.items.clear();
  clear_divisor_table(o.divisors);
}

// The staged search lays out staged and edge-to-edge sheets unless an option
// asks for what only the strategies' own searches do: strips one piece
// deep, a longest cut, or the waste kept at the sheet's margin.
bool staged_search_fits(const t_rectangular_optimizer& o)
{
  const auto& p = o.parameters;
  if (o.multi_stage == 0 && o.edge_to_edge == 0)
    return false;
  return p.maximal_cut_length <= 0 && p.waste_type == 0 && (o.edge_to_edge != 0 || p.single_piece_strips == 0);
}

// The sorted job as the staged search takes it.
t_staged_job staged_job(const t_rectangular_optimizer& o)
{
  t_staged_job job;
  job.parts = o.sorted_parts.items;
  job.stock = o.sorted_stock.items;
  job.group_last = o.stock_group_last;
  job.parameters = o.parameters;
  // Edge-to-edge jobs don't take the caller's stage count: they get 3 stages, both directions and
  // mixed sizes within a strip.
  job.edge_to_edge = o.edge_to_edge != 0;
  job.both_directions = job.edge_to_edge;
  // The stage setting counts the stages after the first.
  job.stages = job.edge_to_edge ? 3 : o.parameters.number_of_stages + 1;
  if (job.edge_to_edge)
    job.parameters.only_pieces_of_the_same_size_in_a_strip = 0;
  job.threads = o.thread_count;
  job.level = o.parameters.optimization_level;
  job.stop = &o.idle;
  job.progress = o.active_progress;
  return job;
}

void size_rect_solution(const t_rectangular_optimizer& o, t_layout_solution& solution)
{
  solution.num_stocks = o.stock.count();
  solution.num_parts = o.parts.count();
}

// The search writes straight into best_solution, so there is no comparison of trials as in
// run_strategy_trials.
void run_staged(t_rectangular_optimizer& o)
{
  size_rect_solution(o, o.best_solution);
  size_rect_solution(o, o.trial_solution);
  run_staged_search(staged_job(o), o.best_solution);
}

// Whether the quick staged plan is a layout the selected strategy may
// report: contour layouts take any pieces that keep the kerf apart (the
// plan's cuts are dropped), staged and edge-to-edge ones need no cut
// longer than a limit.
bool quick_plan_fits(const t_rectangular_optimizer& o)
{
  return o.follow_contour != 0 || ((o.edge_to_edge != 0 || o.multi_stage != 0) && o.parameters.maximal_cut_length <= 0);
}

// The strategies' own searches, on a worker thread while this thread
// reports progress every few milliseconds and passes a stop on to the
// strategies, whose searches look at their own flags as they go. Where the
// quick staged plan fits the strategy, it is made first and takes the
// place of a result that places less: a stop at any moment leaves every
// piece that fits placed.
void run_strategy_trials(t_rectangular_optimizer& o)
{
  t_layout_solution quick;
  const bool have_quick = quick_plan_fits(o);
  if (have_quick) {
    init_layout_solution(quick);
    size_rect_solution(o, quick);
    // Made before active_progress is emptied, so the staged job still carries the caller's
    // notification.
    make_quick_staged_solution(staged_job(o), quick);
    // The plan's cuts run through whole plates, which a contour layout doesn't promise, so only
    // the positions of its pieces are kept.
    if (o.follow_contour != 0)
      for (auto& sheet : quick.sheets)
        sheet.cuts.clear();
  }
  const t_notification progress = o.active_progress;
  // The strategies call their progress relay on the worker: progress
  // reaches the caller from this thread only.
  o.active_progress = t_notification{};
  {
    // The pool lives in its own block, so it is gone before active_progress is put back below.
    t_work_pool pool(1, &o.idle, progress);
    pool.set_stop_relay([&o] { stop_strategy(o.strategy); });
    pool.add({0, 0}, [&o](const std::atomic<bool>&) { run_rect_trials(o); });
    pool.run();
  }
  o.active_progress = progress;
  // Only covered area is compared, and a tie goes to the strategies: the quick plan steps in when
  // it places clearly more, for instance after an early stop.
  if (have_quick && quick.covered_area > o.best_solution.covered_area + 0.0001)
    copy_layout_solution(o.best_solution, quick);
  clear_layout_solution(quick);
}

}  // namespace

// Frames a run between start_rect_run and finish_rect_run, so each run that starts also ends idle,
// with its break sizes put back and its inputs emptied, even when it throws.
void run_rect_job(t_rectangular_optimizer& o)
{
  t_saved_breaks saved;
  if (!start_rect_run(o, saved))
    return;
  try {
    if (staged_search_fits(o))
      run_staged(o);
    else
      run_strategy_trials(o);
  } catch (...) {
    // A run that fails reports nothing, but leaves the job idle and empty
    // like every other run, so that the next run can be set up.
    finish_rect_run(o, saved, false);
    throw;
  }
  finish_rect_run(o, saved);
}

// Fills sheets with repeated patterns first and lets one ordinary trial lay out what is left. It
// is open to edge-to-edge and contour jobs only; without one of those flags it returns with the
// job untouched.
void run_rect_with_sheet_patterns(t_rectangular_optimizer& o)
{
  if (o.edge_to_edge == 0 && o.follow_contour == 0)
    return;
  t_saved_breaks saved;
  if (!start_rect_run(o, saved))
    return;
  // Sized from the full job lists and not from the leftovers, because the maps are written by job
  // index in both stages.
  for (auto* s : {&o.pattern_solution, &o.trial_solution}) {
    s->num_stocks = o.stock.count();
    s->num_parts = o.parts.count();
    reset_layout_solution(*s);
  }
  t_pattern_limits limits;
  limits.cutter_thickness = o.parameters.cutter_thickness;
  limits.minimal_break_length = o.parameters.minimal_break_length_2d;
  limits.minimal_break_width = o.parameters.minimal_break_width;
  limits.maximal_cut_length = o.parameters.maximal_cut_length;
  t_rect_part_list parts_left;
  t_rect_stock_list stock_left;
  // Returns the parts and sheets the patterns didn't use. Both keep their job indexes, which the
  // next step depends on.
  optimize_by_sheet_patterns(o.pattern_solution, o.sorted_parts.items, o.sorted_stock.items, limits, parts_left,
                             stock_left);
  compute_solution_totals(o.pattern_solution, o.parameters.minimal_useful_size);

  // The leftovers become the trial's input, all sheets in one group: the
  // trial keeps the job indexes, so its maps still speak of job parts and
  // sheets and append to the pattern sheets' maps.
  o.sorted_parts = std::move(parts_left);
  o.sorted_stock = std::move(stock_left);
  o.stock_group_last.clear();
  // Without sheets left no group is stored, since count - 1 would be -1.
  if (o.sorted_stock.count() > 0)
    o.stock_group_last.push_back(o.sorted_stock.count() - 1);
  o.strategy_to_trial_part.assign(o.parts.items.size(), 0);
  o.order_by_percent = 0;
  // If a stop came in the meantime the trial stays empty as it was reset, and the pattern sheets
  // alone make up the answer.
  if (!o.idle.load())
    build_rect_solution(o, o.trial_solution, 1, 0);
  append_layout_solution(o.pattern_solution, o.trial_solution);

  // finish_rect_run reports best_solution only, so the joined answer has to be copied there first.
  copy_layout_solution(o.best_solution, o.pattern_solution);
  finish_rect_run(o, saved);
}

// The flag stays up for the whole run, the solution notification included, so
// get_rect_active_strategy can name the strategy there. The two runs below work the same way.
void run_rect_edge_to_edge(t_rectangular_optimizer& o)
{
  o.edge_to_edge = 1;
  run_rect_job(o);
  o.edge_to_edge = 0;
}

void run_rect_multi_stage(t_rectangular_optimizer& o)
{
  o.multi_stage = 1;
  run_rect_job(o);
  o.multi_stage = 0;
}

void run_rect_contour(t_rectangular_optimizer& o)
{
  o.follow_contour = 1;
  run_rect_job(o);
  o.follow_contour = 0;
}

// ---------------------------------------------------------------- getters

namespace {

// The common gate of the sheet getters: it gives nullptr while a run is going and for an index
// outside the answer. The pointer leads into best_solution and is void once the run has emptied
// it.
const t_layout_sheet* result_sheet(const t_rectangular_optimizer& o, int i)
{
  if (busy(o) || i < 0 || i >= o.best_solution.sheet_count())
    return nullptr;
  return &o.best_solution.sheets[static_cast<std::size_t>(i)];
}

// Gives 0 for an index outside the stock list, which a real sheet may also carry as its id.
std::int64_t stock_id_of(const t_rectangular_optimizer& o, int stock_index)
{
  if (stock_index < 0 || stock_index >= o.stock.count())
    return 0;
  return o.stock.items[static_cast<std::size_t>(stock_index)].id;
}

}  // namespace

void get_rect_result_sheet_count(const t_rectangular_optimizer& o, int& count)
{
  count = busy(o) ? 0 : o.best_solution.sheet_count();
}

void get_rect_placed_part_count(const t_rectangular_optimizer& o, int& count)
{
  count = busy(o) ? 0 : o.placed_part_count;
}

// For a sheet that can't be read both outputs keep the caller's values, so the caller should set
// them beforehand.
void get_rect_sheet_stock(const t_rectangular_optimizer& o, int i, int& stock_index, std::int64_t& stock_id)
{
  if (const auto* sheet = result_sheet(o, i)) {
    stock_index = sheet->stock_index;
    stock_id = stock_id_of(o, sheet->stock_index);
  }
}

namespace {

// Shared by the three count getters, which differ only in what they count. Without a sheet the
// count becomes 0, but stock_index and stock_id keep the caller's values.
template <typename Count>
void sheet_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index, std::int64_t& stock_id,
                 Count get)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr) {
    count = 0;
    return;
  }
  count = get(*sheet);
  stock_index = sheet->stock_index;
  stock_id = stock_id_of(o, sheet->stock_index);
}

}  // namespace

void get_rect_sheet_piece_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index,
                                std::int64_t& stock_id)
{
  sheet_count(o, i, count, stock_index, stock_id, [](const t_layout_sheet& s) { return s.piece_count(); });
}

void get_rect_sheet_cut_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index,
                              std::int64_t& stock_id)
{
  sheet_count(o, i, count, stock_index, stock_id, [](const t_layout_sheet& s) { return s.cut_count(); });
}

void get_rect_sheet_waste_count(const t_rectangular_optimizer& o, int i, int& count, int& stock_index,
                                std::int64_t& stock_id)
{
  sheet_count(o, i, count, stock_index, stock_id, [](const t_layout_sheet& s) { return s.waste_count(); });
}

// Takes the sheet number i and the piece number j, both from 0. When either is out of range no
// output is written and nothing reports it, so callers stay within the counts from
// get_rect_sheet_piece_count.
void get_rect_sheet_piece(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                          std::uint8_t& rotated, int& stock_index, int& part_index, std::int64_t& stock_id,
                          std::int64_t& part_id)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr || j < 0 || j >= sheet->piece_count())
    return;
  const auto& piece = sheet->pieces[static_cast<std::size_t>(j)];
  x1 = piece.x1;
  y1 = piece.y1;
  x2 = piece.x2;
  y2 = piece.y2;
  rotated = piece.rotated;
  stock_index = sheet->stock_index;
  part_index = piece.part_index;
  stock_id = stock_id_of(o, sheet->stock_index);
  part_id = piece.id;
}

// Gives the cut in sheet coordinates; the distances from the preceding cut come from
// get_rect_sheet_ordered_cut.
void get_rect_sheet_cut(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                        int& thickness, int& level, int& stock_index, std::int64_t& stock_id)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr || j < 0 || j >= sheet->cut_count())
    return;
  const auto& cut = sheet->cuts[static_cast<std::size_t>(j)];
  x1 = cut.x1;
  y1 = cut.y1;
  x2 = cut.x2;
  y2 = cut.y2;
  thickness = cut.thickness;
  level = cut.level;
  stock_index = sheet->stock_index;
  stock_id = stock_id_of(o, sheet->stock_index);
}

void get_rect_sheet_waste(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                          int& stock_index, std::int64_t& stock_id)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr || j < 0 || j >= sheet->waste_count())
    return;
  const auto& waste = sheet->wastes[static_cast<std::size_t>(j)];
  x1 = waste.x1;
  y1 = waste.y1;
  x2 = waste.x2;
  y2 = waste.y2;
  stock_index = sheet->stock_index;
  stock_id = stock_id_of(o, sheet->stock_index);
}

void get_rect_sheet_waste_area(const t_rectangular_optimizer& o, int i, double& area, int& stock_index,
                               std::int64_t& stock_id)
{
  if (const auto* sheet = result_sheet(o, i)) {
    area = sheet->waste_surface;
    stock_index = sheet->stock_index;
    stock_id = stock_id_of(o, sheet->stock_index);
  }
}

void get_rect_sheet_cut_length(const t_rectangular_optimizer& o, int i, double& length, int& stock_index,
                               std::int64_t& stock_id)
{
  if (const auto* sheet = result_sheet(o, i)) {
    length = sheet->cut_length;
    stock_index = sheet->stock_index;
    stock_id = stock_id_of(o, sheet->stock_index);
  }
}

// Reads the stock list and not the answer, so it works before a run as well. After a run the list
// is empty and every index is refused.
void get_rect_stock(const t_rectangular_optimizer& o, int i, int& length, int& width, int& trim_top, int& trim_left,
                    int& trim_bottom, int& trim_right, std::int64_t& id, int& priority, std::uint8_t& grain,
                    double& price)
{
  if (i < 0 || i >= o.stock.count())
    return;
  const auto& sheet = o.stock.items[static_cast<std::size_t>(i)];
  length = sheet.length;
  width = sheet.width;
  trim_top = sheet.trim.top;
  trim_left = sheet.trim.left;
  trim_bottom = sheet.trim.bottom;
  trim_right = sheet.trim.right;
  id = sheet.id;
  priority = sheet.priority;
  grain = sheet.grain;
  price = sheet.price;
}

const char* rect_optimizer_version_text(const t_rectangular_optimizer& o)
{
  return o.version;
}

// A reference to the live record, not a copy. A caller who needs the answer after the solution
// notification has to copy it there, because the record is emptied next.
const t_layout_solution& get_rect_best_solution(const t_rectangular_optimizer& o)
{
  return o.best_solution;
}

// ---------------------------------------------------------------- job read-back

void get_rect_part_count(const t_rectangular_optimizer& o, int& count)
{
  count = o.parts.count();
}
void get_rect_stock_count(const t_rectangular_optimizer& o, int& count)
{
  count = o.stock.count();
}
void get_rect_cutter_thickness(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.cutter_thickness;
}
void get_rect_optimization_level(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.optimization_level;
}
void get_rect_random_seed(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.random_seed;
}
void get_rect_first_direction_multi_stages(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.first_direction_multi_stages;
}
void get_rect_maximal_cut_length(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.maximal_cut_length;
}
// The records may also be filled from a saved job, which the setters' clamp
// never saw.
void get_rect_minimal_break_width(const t_rectangular_optimizer& o, int& value)
{
  value = std::max(o.parameters.minimal_break_width, 0);
}
void get_rect_minimal_break_length(const t_rectangular_optimizer& o, int& value)
{
  // An unset length of -1 reads as 0 as well, so a caller can't tell unset from a size of 0.
  value = std::max(o.parameters.minimal_break_length_2d, 0);
}
void get_rect_cut_all_strips_first(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.cut_all_strips_first;
}
void get_rect_only_same_size_in_strip(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.only_pieces_of_the_same_size_in_a_strip;
}
void get_rect_size_tolerance(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.size_tolerance;
}
void get_rect_number_of_stages(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.number_of_stages;
}
void get_rect_minimal_useful_size(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.minimal_useful_size;
}
void get_rect_single_piece_strips(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.single_piece_strips;
}
void get_rect_waste_type(const t_rectangular_optimizer& o, int& value)
{
  value = o.parameters.waste_type;
}
void get_rect_thread_count(const t_rectangular_optimizer& o, int& value)
{
  value = o.thread_count;
}

namespace {

// The pointer holds only until the part list is made anew, which setting the count or finishing a
// run does.
const t_rect_part* job_part(const t_rectangular_optimizer& o, int i)
{
  return part_index_valid(o, i) ? &o.parts.items[static_cast<std::size_t>(i)] : nullptr;
}

}  // namespace

// A part whose size was refused is still found here and shows a length and width of 0.
bool get_rect_part_with_rotation(const t_rectangular_optimizer& o, int i, int& length, int& width,
                                 std::uint8_t& allow_rotation, std::int64_t& id)
{
  const auto* part = job_part(o, i);
  if (part == nullptr)
    return false;
  length = part->length;
  width = part->width;
  allow_rotation = part->allow_rotation;
  id = part->id;
  return true;
}

bool get_rect_part_with_grain(const t_rectangular_optimizer& o, int i, int& length, int& width, std::uint8_t& grain,
                              std::int64_t& id)
{
  const auto* part = job_part(o, i);
  if (part == nullptr)
    return false;
  length = part->length;
  width = part->width;
  grain = part->grain;
  id = part->id;
  return true;
}

void get_rect_active_strategy(const t_rectangular_optimizer& o, int& strategy)
{
  // Tests the flags in the same order as run_selected_strategy, so the answer names the strategy
  // that really runs. The run functions lower their flag when they return, which leaves -1 between
  // runs.
  strategy = o.edge_to_edge ? 0 : o.follow_contour ? 1 : o.multi_stage ? 2 : -1;
}

// ---------------------------------------------------------------- more result getters

namespace {

// Shared by the getters of a single sheet figure. A false result leaves the value as the caller
// had it, so 0 and not available can be told apart.
template <typename Get>
bool sheet_value(const t_rectangular_optimizer& o, int i, double& value, Get get)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr)
    return false;
  value = get(*sheet);
  return true;
}

}  // namespace

bool get_rect_sheet_covered_area(const t_rectangular_optimizer& o, int i, double& area)
{
  return sheet_value(o, i, area, [](const t_layout_sheet& s) { return s.covered_area; });
}

bool get_rect_sheet_covered_percent(const t_rectangular_optimizer& o, int i, double& percent)
{
  return sheet_value(o, i, percent, [](const t_layout_sheet& s) { return s.covered_percent; });
}

bool get_rect_sheet_cut_waste(const t_rectangular_optimizer& o, int i, double& area)
{
  return sheet_value(o, i, area, [](const t_layout_sheet& s) { return s.cut_waste; });
}

// Part of the sheet's waste rectangles only: those with a side below the minimal useful size.
bool get_rect_sheet_garbage_waste(const t_rectangular_optimizer& o, int i, double& area)
{
  return sheet_value(o, i, area, [](const t_layout_sheet& s) { return s.garbage_waste; });
}

void get_rect_total_covered_area(const t_rectangular_optimizer& o, double& area)
{
  area = o.best_solution.covered_area;
}

void get_rect_total_covered_percent(const t_rectangular_optimizer& o, double& percent)
{
  percent = o.best_solution.covered_percent;
}

void get_rect_total_sheet_area(const t_rectangular_optimizer& o, double& area)
{
  area = o.best_solution.total_area;
}

void get_rect_total_waste_percent(const t_rectangular_optimizer& o, double& percent)
{
  const auto& s = o.best_solution;
  // Counts waste rectangles and leaves out the kerf, so it needn't add up to 100 with the covered
  // percentage. With 10000 of sheet, 9000 covered and 800 in waste rectangles it gives 8 beside
  // 90. The test avoids a division by zero for an empty answer.
  percent = s.total_area > 0 ? s.waste / s.total_area * 100.0 : 0.0;
}

void get_rect_total_waste(const t_rectangular_optimizer& o, double& area)
{
  area = o.best_solution.waste;
}

bool get_rect_sheet_waste_with_grain(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                                     int& stock_index, std::int64_t& stock_id, std::uint8_t& grain)
{
  const auto* sheet = result_sheet(o, i);
  // Checked here although get_rect_sheet_waste checks again, because that function returns nothing
  // and couldn't tell the caller about a bad index.
  if (sheet == nullptr || j < 0 || j >= sheet->waste_count())
    return false;
  get_rect_sheet_waste(o, i, j, x1, y1, x2, y2, stock_index, stock_id);
  const bool known = sheet->stock_index >= 0 && sheet->stock_index < o.stock.count();
  // A waste rectangle has no grain of its own, so it takes the one of the sheet it was cut from.
  grain = known ? o.stock.items[static_cast<std::size_t>(sheet->stock_index)].grain : rect_not_set;
  return true;
}

bool get_rect_sheet_cut_with_attribute(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2,
                                       int& y2, int& thickness, int& level, int& attribute, int& stock_index,
                                       std::int64_t& stock_id)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr || j < 0 || j >= sheet->cut_count())
    return false;
  get_rect_sheet_cut(o, i, j, x1, y1, x2, y2, thickness, level, stock_index, stock_id);
  attribute = sheet->cuts[static_cast<std::size_t>(j)].attribute;
  return true;
}

bool get_rect_sheet_ordered_cut_count(const t_rectangular_optimizer& o, int i, int& count)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr)
    return false;
  // finish_rect_run fills these for multi-stage runs, so a sheet without ordered cuts gives a
  // count of 0 and still true.
  count = static_cast<int>(sheet->ordered_cuts.size());
  return true;
}

// The coordinates are distances from the preceding cut of the same direction, as
// order_multi_stage_cuts leaves them, and can't be drawn on the sheet as they are.
bool get_rect_sheet_ordered_cut(const t_rectangular_optimizer& o, int i, int j, int& x1, int& y1, int& x2, int& y2,
                                int& thickness, int& level, int& attribute)
{
  const auto* sheet = result_sheet(o, i);
  if (sheet == nullptr || j < 0 || static_cast<std::size_t>(j) >= sheet->ordered_cuts.size())
    return false;
  const auto& cut = sheet->ordered_cuts[static_cast<std::size_t>(j)];
  x1 = cut.x1;
  y1 = cut.y1;
  x2 = cut.x2;
  y2 = cut.y2;
  thickness = cut.thickness;
  level = cut.level;
  attribute = cut.attribute;
  return true;
}

// Goes from the part to its stock sheet and from there to the position in the answer. True means
// only that the part exists: an unplaced one gets the number of stock sheets in all three outputs,
// so with 4 sheets a 4 means not placed.
bool get_rect_part_placement(const t_rectangular_optimizer& o, int i, std::int64_t& part_id, int& sheet_index,
                             int& stock_index, std::int64_t& stock_id)
{
  if (busy(o) || !part_index_valid(o, i))
    return false;
  const auto& s = o.best_solution;
  const int none = o.stock.count();
  part_id = o.parts.items[static_cast<std::size_t>(i)].id;
  // The maps may be shorter than the job lists, as they are before a run, so a missing entry
  // counts as not placed.
  const int stock = static_cast<std::size_t>(i) < s.part_stock.size() ? s.part_stock[static_cast<std::size_t>(i)] : -1;
  const int sheet = stock >= 0 && static_cast<std::size_t>(stock) < s.stock_sheet.size()
                        ? s.stock_sheet[static_cast<std::size_t>(stock)]
                        : -1;
  if (stock < 0 || stock >= none || sheet < 0) {
    sheet_index = stock_index = none;
    stock_id = none;
    return true;
  }
  sheet_index = sheet;
  stock_index = stock;
  stock_id = stock_id_of(o, stock);
  return true;
}

bool get_rect_stock_usage(const t_rectangular_optimizer& o, int i, std::int64_t& stock_id, int& sheet_index)
{
  if (busy(o) || i < 0 || i >= o.stock.count())
    return false;
  stock_id = o.stock.items[static_cast<std::size_t>(i)].id;
  const auto& map = o.best_solution.stock_sheet;
  const int sheet = static_cast<std::size_t>(i) < map.size() ? map[static_cast<std::size_t>(i)] : -1;
  // An unused sheet gets the number of stock sheets. No real position reaches it, since an answer
  // can't hold more sheets than the stock has.
  sheet_index = sheet >= 0 ? sheet : o.stock.count();
  return true;
}
