/*
 * Holds the calling surface of the bar optimiser: a caller sizes the demand and repository arrays,
 * fills them by index, sets the parameters and, after a run, reads bars, pieces and totals back.
 * All state lives in the t_bar_optimizer handed to each function, and init_bar_optimizer gives it
 * its starting values. The idle flag divides the calls: array sizing and nearly all parameter
 * setters act only while it is set, and most result getters hold back until it is set again. An
 * array must be sized before it is filled, because an index outside it is ignored without a
 * message. A stop request raises flags that the run sees by polling, and the same poll drives the
 * progress callback.
 */
#include "engines/linear/bar_optimizer.h"

#include "engines/linear/angled_layout.h"
#include "foundation/compare.h"

#include <chrono>
#include <cmath>
#include <new>

namespace {

// Valid positions are 0 .. count - 1, so an empty array has none; the sign is tested before the
// cast, which would turn -1 into a huge unsigned number.
bool in_range(int i, std::size_t count)
{
  return i >= 0 && static_cast<std::size_t>(i) < count;
}

// Null for an index with no bar. The idle flag is not looked at here, so getters that must hide a
// run in progress test it themselves. The pointer goes into the solution's vector and lasts only
// until that vector changes.
const t_solution_bar* result_bar(const t_bar_optimizer& e, int i)
{
  if (!in_range(i, e.solution.bars.size()))
    return nullptr;
  return &e.solution.bars[static_cast<std::size_t>(i)];
}

// An index with no bar gives 0. A caller may also use 0 as an id of its own, so the index, not the
// id, tells whether there is a bar.
std::uint64_t repository_id_of(const t_bar_optimizer& e, int index)
{
  return in_range(index, e.repository.size()) ? e.repository[index].id : 0;
}

}  // namespace

// Leaves the object idle with empty arrays, all three turns allowed and level 1, so the setters
// work straight afterwards.
void init_bar_optimizer(t_bar_optimizer& e)
{
  e.stopped = 0;
  e.stop_asked_ms = 0;
  e.making_first_plan = 0;
  e.OptimizationType = 0;
  e.CutNotMatchedAngles = 0;
  e.MaxPiecesPerBar = 0;
  e.demand.clear();
  e.demand_rejected.clear();
  e.repository.clear();
  e.repository_rejected.clear();
  e.demand_count_refused = 0;
  e.repository_count_refused = 0;
  init_pattern_builder(e.builder);
  e.MaxGarbageWaste = 0;
  e.MinReusedWaste = 0;
  e.stagnation_counter = 0;
  e.stagnation_limit = 10;
  e.SpaceBetweenCuts = 0.0;
  e.Width = 0;
  e.BladeWidth = 0;
  // get_bar_piece_position passes this on in place of the 1e-6 that t_layout_parameters starts
  // with.
  e.tolerance = 1e-5;
  e.placed_piece_total = 0;
  e.OxRotationAllowed = e.OyRotationAllowed = e.OzRotationAllowed = 1;
  e.OptimizationLevel = 1;
  e.idle = 1;
  e.RandomSeed = 0;
  e.strategy_keep_switch = 0;
  e.extra_int = 0;
  e.extra_flag = 1;
  e.all_prices_equal = 1;
  e.all_values_equal = 1;
  e.statistics.fill(t_strategy_statistics{});
  // Slots are numbered from 0, so -1 names none of them.
  e.best_strategy_id = -1;
  e.priority_run_ends.clear();
  e.group_run_ends.clear();
  e.range_start = 0;
  e.range_end = 0;
  e.range_step = 1;
  e.node_counter = 0;
  e.time_guard_fired = 0;
  e.solution = t_bar_solution{};
  // Handlers set before this point are lost, so a caller registers them after the init.
  e.bar_progress = e.finished = e.progress = e.trial_length = t_bar_notification_slot{};
  // Makes the first poll due at once, since the clock is then normally far more than one interval
  // past 0.
  e.last_poll_ms = 0;
}

// Empties the arrays, the solution and the run lists, so the count getters give 0 afterwards. The
// parameters and the notification slots keep their values; only init_bar_optimizer puts those
// back.
void free_bar_optimizer(t_bar_optimizer& e)
{
  free_pattern_builder(e.builder);
  e.demand.clear();
  e.demand.shrink_to_fit();
  e.demand_rejected.clear();
  e.repository.clear();
  e.repository.shrink_to_fit();
  e.repository_rejected.clear();
  free_priority_groups(e);
  clear_bar_solution(e.solution);
  e.range_start = 0;
  e.range_end = 0;
  e.range_step = 0;
}

// A string literal, so nobody frees it; write_bar_sample_code prints it in the head of its dump.
const char* bar_optimizer_version_text()
{
  return "3.10.0.0";
}

// ---------------------------------------------------------------- input

void set_NumberOfDemandPieces(t_bar_optimizer& e, int n)
{
  // A run works on these arrays, so a resize during one is ignored and the old pieces stay.
  if (!e.idle)
    return;
  // The old pieces go first, whatever the new count is: 5 pieces followed by a count of 0, or by a
  // refused one, leave an empty array.
  e.demand.clear();
  e.demand.shrink_to_fit();
  e.demand_rejected.clear();
  e.demand_rejected.shrink_to_fit();
  // Only a count above the limit is marked as refused. Zero or a negative count just means no
  // pieces, and an acceptable count clears an earlier mark.
  e.demand_count_refused = n > k_max_bar_records ? 1 : 0;
  if (n < 1 || e.demand_count_refused)
    return;
  try {
    e.demand.assign(static_cast<std::size_t>(n), t_demand_piece{});
    // A piece never set has length 0 and so takes no part in a run.
    e.demand_rejected.assign(static_cast<std::size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    // An absurd count leaves no array rather than ending the program.
    e.demand.clear();
    // The second assign can fail after the first has succeeded. Both arrays are emptied because
    // SetDemandPiece3 checks the index against one and then writes to both. The caller can tell
    // from get_NumberOfDemandPieces, which then gives 0.
    e.demand_rejected.clear();
  }
}

// Works like set_NumberOfDemandPieces, with the repository's own array, flags and refusal mark.
void set_NumberOfRepositoryPieces(t_bar_optimizer& e, int n)
{
  if (!e.idle)
    return;
  e.repository.clear();
  e.repository.shrink_to_fit();
  e.repository_rejected.clear();
  e.repository_rejected.shrink_to_fit();
  e.repository_count_refused = n > k_max_bar_records ? 1 : 0;
  if (n <= 0 || e.repository_count_refused)
    return;
  try {
    e.repository.assign(static_cast<std::size_t>(n), t_repository_bar{});
    // A bar that is never set therefore reads as not rejected; the flag marks only what
    // SetRepositoryPiece2 turned away.
    e.repository_rejected.assign(static_cast<std::size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    e.repository.clear();
    e.repository_rejected.clear();
  }
}

// The two shorter setters end here too. A later call for the same index overwrites the whole
// record, its rejection flag included.
void SetDemandPiece3(t_bar_optimizer& e, int i, std::int32_t length, double angle_1, double angle_2, double value,
                     std::int32_t group_key, std::uint64_t id)
{
  if (!in_range(i, e.demand.size()))
    return;
  t_demand_piece& p = e.demand[i];
  // The ends 0 and 180 are kept out because the tangent is 0 there and the cut would never cross
  // the profile. NaN fails both comparisons and so counts as invalid.
  const auto valid_angle = [](double a) { return a > 1e-6 && a < 179.999999; };
  // A piece of length 0 or less cannot be cut (it would divide by zero in
  // the pattern search and index tables below 0): it is kept out of runs.
  e.demand_rejected[i] = length <= 0 ? 1 : 0;
  // Stored even when it is rejected, so the getters give back what was passed in.
  p.length = length;
  // The two angles stand or fall together: 45 with 200 becomes 90 and 90, not 45 and 90.
  if (valid_angle(angle_1) && valid_angle(angle_2)) {
    p.angle_1 = angle_1;
    p.angle_2 = angle_2;
  } else {
    p.angle_1 = 90.0;
    p.angle_2 = 90.0;
  }
  p.id = id;
  p.value = (value >= 0.0) ? value : 0.0;  // also NaN
  p.group_key = group_key;
  p.index = i;
  p.placed_counter = 0;
}

// Pieces set this way share group key 0, so neighbours among them fall into one run in
// group_demand_by_key.
void SetDemandPiece2(t_bar_optimizer& e, int i, std::int32_t length, double angle_1, double angle_2, double value,
                     std::uint64_t id)
{
  SetDemandPiece3(e, i, length, angle_1, angle_2, value, 0, id);
}

void SetDemandPiece(t_bar_optimizer& e, int i, std::int32_t length, double angle_1, double angle_2, std::uint64_t id)
{
  SetDemandPiece3(e, i, length, angle_1, angle_2, 0.0, 0, id);
}

void SetRepositoryPiece2(t_bar_optimizer& e, int i, std::int32_t length, double price, std::int32_t priority,
                         std::uint64_t id)
{
  if (!in_range(i, e.repository.size()))
    return;
  // Whatever the slot held before stays there: after a bar of 6000, a call with -1 leaves 6000
  // readable and only the flag tells of the refusal.
  if (length <= 0) {
    // Not stored: a bar of length 0 or less holds nothing.
    e.repository_rejected[i] = 1;
    return;
  }
  // A second call with a good length lifts an earlier rejection.
  e.repository_rejected[i] = 0;
  t_repository_bar& b = e.repository[i];
  b.length = length;
  b.price = price;
  b.priority = priority;
  b.id = id;
  b.index = i;
}

// Price and priority are both 0, so neighbouring bars set this way form one priority run.
void SetRepositoryPiece(t_bar_optimizer& e, int i, std::int32_t length, std::uint64_t id)
{
  SetRepositoryPiece2(e, i, length, 0.0, 0, id);
}

// On a bad index the outputs keep what the caller had in them, so a caller that needs to notice
// this presets them.
void get_demand_piece(const t_bar_optimizer& e, int i, std::int32_t& length, double& angle_1, double& angle_2,
                      std::uint64_t& id)
{
  if (!in_range(i, e.demand.size()))
    return;
  const t_demand_piece& p = e.demand[i];
  length = p.length;
  angle_1 = p.angle_1;
  angle_2 = p.angle_2;
  id = p.id;
}

void get_demand_piece2(const t_bar_optimizer& e, int i, std::int32_t& length, double& angle_1, double& angle_2,
                       double& value, std::uint64_t& id)
{
  // Checked here as well because the inner call does not report a bad index, and the read of the
  // value below needs a good one.
  if (!in_range(i, e.demand.size()))
    return;
  get_demand_piece(e, i, length, angle_1, angle_2, id);
  value = e.demand[i].value;
}

void get_demand_piece3(const t_bar_optimizer& e, int i, std::int32_t& length, double& angle_1, double& angle_2,
                       double& value, std::int32_t& group_key, std::uint64_t& id)
{
  if (!in_range(i, e.demand.size()))
    return;
  get_demand_piece2(e, i, length, angle_1, angle_2, value, id);
  group_key = e.demand[i].group_key;
}

void get_repository_piece(const t_bar_optimizer& e, int i, std::int32_t& length, double& price, std::int32_t& priority,
                          std::uint64_t& id)
{
  if (!in_range(i, e.repository.size()))
    return;
  const t_repository_bar& b = e.repository[i];
  length = b.length;
  price = b.price;
  priority = b.priority;
  id = b.id;
}

void get_repository_length_and_id(const t_bar_optimizer& e, int i, std::int32_t& length, std::uint64_t& id)
{
  if (!in_range(i, e.repository.size()))
    return;
  length = e.repository[i].length;
  id = e.repository[i].id;
}

void get_NumberOfDemandPieces(const t_bar_optimizer& e, int& n)
{
  n = static_cast<int>(e.demand.size());
}

void get_NumberOfRepositoryPieces(const t_bar_optimizer& e, int& n)
{
  n = static_cast<int>(e.repository.size());
}

// False also for an index outside the array and for a piece never set, although the latter has
// length 0 and takes no part in a run.
bool demand_piece_rejected(const t_bar_optimizer& e, int i)
{
  return in_range(i, e.demand_rejected.size()) && e.demand_rejected[i] != 0;
}

bool repository_bar_rejected(const t_bar_optimizer& e, int i)
{
  return in_range(i, e.repository_rejected.size()) && e.repository_rejected[i] != 0;
}

// Speaks of the last sizing call for each array; a later acceptable count clears that array's
// half.
bool bar_count_refused(const t_bar_optimizer& e)
{
  return e.demand_count_refused != 0 || e.repository_count_refused != 0;
}

// ---------------------------------------------------------------- parameters

void set_OptimizationLevel(t_bar_optimizer& e, std::int32_t v)
{
  // The two ends are treated differently: 500 is cut to 200, while 0 or -3 leaves the old level in
  // place.
  if (!e.idle || v <= 0)
    return;
  e.OptimizationLevel = v > 200 ? 200 : v;
}
void get_OptimizationLevel(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.OptimizationLevel;
}

// A value outside 0 .. 2 selects 0 and does not keep the earlier type.
void set_OptimizationType(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.OptimizationType = (v >= 0 && v <= 2) ? v : 0;
}
void get_OptimizationType(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.OptimizationType;
}

void set_BladeWidth(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.BladeWidth = v < 0 ? 0 : v;
}
void get_BladeWidth(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.BladeWidth;
}

void set_Width(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.Width = v <= 0 ? 0 : v;
}
void get_Width(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.Width;
}

// The layout takes 0 as no limit, so a negative count lifts the limit.
void set_MaxPiecesPerBar(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.MaxPiecesPerBar = v < 0 ? 0 : v;
}
void get_MaxPiecesPerBar(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.MaxPiecesPerBar;
}

void set_MaxGarbageWaste(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.MaxGarbageWaste = v < 0 ? 0 : v;
}
void get_MaxGarbageWaste(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.MaxGarbageWaste;
}

void set_MinReusedWaste(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.MinReusedWaste = v < 0 ? 0 : v;
}
void get_MinReusedWaste(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.MinReusedWaste;
}

// Every value is kept as given, negative ones included.
void set_RandomSeed(t_bar_optimizer& e, std::int32_t v)
{
  e.RandomSeed = v;
}
void get_RandomSeed(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.RandomSeed;
}

// Values above 1 become 1, so the stored flag is exactly 0 or 1; the other two turns follow the
// same rule.
void set_OxRotationAllowed(t_bar_optimizer& e, std::uint8_t v)
{
  if (e.idle)
    e.OxRotationAllowed = v <= 1 ? v : 1;
}
void get_OxRotationAllowed(const t_bar_optimizer& e, std::uint8_t& v)
{
  v = e.OxRotationAllowed;
}

void set_OyRotationAllowed(t_bar_optimizer& e, std::uint8_t v)
{
  if (e.idle)
    e.OyRotationAllowed = v <= 1 ? v : 1;
}
void get_OyRotationAllowed(const t_bar_optimizer& e, std::uint8_t& v)
{
  v = e.OyRotationAllowed;
}

void set_OzRotationAllowed(t_bar_optimizer& e, std::uint8_t v)
{
  if (e.idle)
    e.OzRotationAllowed = v <= 1 ? v : 1;
}
void get_OzRotationAllowed(const t_bar_optimizer& e, std::uint8_t& v)
{
  v = e.OzRotationAllowed;
}

void set_SpaceBetweenCuts(t_bar_optimizer& e, double v)
{
  // The comparison is written so that NaN fails it and ends as 0, like a negative space.
  if (e.idle)
    e.SpaceBetweenCuts = (v >= 0.0) ? v : 0.0;
}
void get_SpaceBetweenCuts(const t_bar_optimizer& e, double& v)
{
  v = e.SpaceBetweenCuts;
}

void set_CutNotMatchedAngles(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.CutNotMatchedAngles = (v == 0 || v == 1) ? v : 0;
}
void get_CutNotMatchedAngles(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.CutNotMatchedAngles;
}

void set_StagnationLimit(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.stagnation_limit = v < 0 ? 0 : v;
}
void get_StagnationLimit(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.stagnation_limit;
}

void set_extra_int(t_bar_optimizer& e, std::int32_t v)
{
  if (e.idle)
    e.extra_int = v;
}
void get_extra_int(const t_bar_optimizer& e, std::int32_t& v)
{
  v = e.extra_int;
}

// Stored as given, unlike the rotation flags, which are brought down to 0 or 1.
void set_extra_flag(t_bar_optimizer& e, std::uint8_t v)
{
  if (e.idle)
    e.extra_flag = v;
}
void get_extra_flag(const t_bar_optimizer& e, std::uint8_t& v)
{
  v = e.extra_flag;
}

void set_StockLengthRange(t_bar_optimizer& e, std::int32_t start, std::int32_t end, std::int32_t step)
{
  // The three values are taken together or not at all: 1000 to 500, or a step of 0, leaves the
  // whole earlier range. Start may equal end, which gives a single length.
  if (start >= 0 && start <= end && step > 0) {
    e.range_start = start;
    e.range_end = end;
    e.range_step = step;
  }
}

void get_StockLengthRange(const t_bar_optimizer& e, std::int32_t& start, std::int32_t& end, std::int32_t& step)
{
  start = e.range_start;
  end = e.range_end;
  step = e.range_step;
}

namespace {

// The steady clock does not jump when the system time is changed. Its zero point is arbitrary, so
// only differences between two readings mean anything.
std::int64_t steady_ms()
{
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

// Meant to be called often: the callback runs at most once per interval, while the flag is read on
// each call. Polls at 100, 110 and 121 ms, the first of them due, run the callback at 100 and 121.
bool poll_bar_stop(t_bar_optimizer& e)
{
  constexpr std::int64_t interval_ms = 20;
  const std::int64_t now = steady_ms();
  if (now - e.last_poll_ms >= interval_ms) {
    // Stored before the callback runs, so a poll made from inside it does not call it again until
    // the interval has passed.
    e.last_poll_ms = now;
    e.bar_progress.call();
  }
  // Read after the callback, so a stop requested inside it is seen by this same poll.
  return e.idle != 0;
}

bool bar_stop_asked(t_bar_optimizer& e)
{
  // The poll stands first so that the callback gets its turn even when no stop has been requested.
  if (!poll_bar_stop(e) || e.stopped == 0)
    return false;
  // While the first plan is being made, a stop is held back until the grace time has passed since
  // the first request; at other times it counts at once.
  return e.making_first_plan == 0 || steady_ms() - e.stop_asked_ms.load() >= k_first_plan_grace_ms;
}

void stop_bar_optimizer(t_bar_optimizer& e)
{
  // The time of the first request counts; the time is stored before the
  // flag, so whoever sees the flag sees a time.
  std::int64_t none = 0;
  // Swaps only if the stored time is still 0: requests at 5000 and 5300 leave 5000, so repeated
  // requests do not stretch the grace time.
  e.stop_asked_ms.compare_exchange_strong(none, steady_ms());
  e.stopped = 1;
  e.idle = 1;
  // The pattern builder is told separately, as it has a stop call of its own.
  stop_pattern_builder(e.builder);
}

// ---------------------------------------------------------------- results

void get_bar_count(const t_bar_optimizer& e, int& n)
{
  // Reads as 0 during a run, so a caller looping over the bars does not touch a solution still
  // being built.
  n = e.idle ? static_cast<int>(e.solution.bars.size()) : 0;
}

void get_bar_placed_piece_count(const t_bar_optimizer& e, int& n)
{
  n = e.idle ? e.placed_piece_total : 0;
}

void get_bar_stock(const t_bar_optimizer& e, int i, int& repository_index, std::uint64_t& repository_id)
{
  const t_solution_bar* b = e.idle ? result_bar(e, i) : nullptr;
  if (b == nullptr)
    return;
  repository_index = b->stock_index;
  repository_id = repository_id_of(e, b->stock_index);
}

// The piece count is also the upper bound for j in get_bar_piece and get_bar_piece_position.
void get_bar_piece_count(const t_bar_optimizer& e, int i, int& pieces, int& repository_index,
                         std::uint64_t& repository_id)
{
  const t_solution_bar* b = e.idle ? result_bar(e, i) : nullptr;
  if (b == nullptr)
    return;
  pieces = b->num_utilized();
  repository_index = b->stock_index;
  repository_id = repository_id_of(e, b->stock_index);
}

namespace {

// Shared by the three getters below, which differ only in the member pointer they pass. With no
// such bar, or during a run, it returns 0.0 and writes nothing. A bar's figure can be 0 as well,
// so a caller that presets repository_index to -1 can tell the two apart.
double bar_figure(const t_bar_optimizer& e, int i, double t_solution_bar::*field, double& out, int& repository_index,
                  std::uint64_t& repository_id)
{
  const t_solution_bar* b = e.idle ? result_bar(e, i) : nullptr;
  if (b == nullptr)
    return 0.0;
  out = b->*field;
  repository_index = b->stock_index;
  repository_id = repository_id_of(e, b->stock_index);
  return out;
}

}  // namespace

double get_bar_waste(const t_bar_optimizer& e, int i, double& waste, int& repository_index,
                     std::uint64_t& repository_id)
{
  return bar_figure(e, i, &t_solution_bar::waste, waste, repository_index, repository_id);
}

double get_bar_cost(const t_bar_optimizer& e, int i, double& cost, int& repository_index, std::uint64_t& repository_id)
{
  return bar_figure(e, i, &t_solution_bar::cost, cost, repository_index, repository_id);
}

double get_bar_utility(const t_bar_optimizer& e, int i, double& utility, int& repository_index,
                       std::uint64_t& repository_id)
{
  return bar_figure(e, i, &t_solution_bar::utility, utility, repository_index, repository_id);
}

// Here -1 stands for no such bar.
int get_bar_stock_position(const t_bar_optimizer& e, int i)
{
  const t_solution_bar* b = result_bar(e, i);
  return b == nullptr ? -1 : b->sequence;
}

void get_bar_piece(const t_bar_optimizer& e, int i, int j, int& repository_index, int& demand_index,
                   std::uint8_t& rotated_ox, std::uint8_t& rotated_oy, std::uint8_t& rotated_oz,
                   std::uint64_t& repository_id, std::uint64_t& demand_id)
{
  const t_solution_bar* b = e.idle ? result_bar(e, i) : nullptr;
  if (b == nullptr || j < 0 || j >= b->num_utilized() || e.demand.empty())
    return;
  const t_piece_placement& p = b->placements[static_cast<std::size_t>(j)];
  repository_index = b->stock_index;
  repository_id = repository_id_of(e, b->stock_index);
  demand_index = p.piece;
  rotated_ox = p.rotated_ox;
  rotated_oy = p.rotated_oy;
  rotated_oz = p.rotated_oz;
  // A placement that points outside the demand array still gives its index and turns, with id 0.
  demand_id = in_range(p.piece, e.demand.size()) ? e.demand[p.piece].id : 0;
}

void get_bar_piece_position(t_bar_optimizer& e, int i, int j, double& start, double& end)
{
  // Set first, so that a bad index, or a piece the layout skipped, gives 0 and 0 and not stale
  // numbers.
  start = 0.0;
  end = 0.0;
  const t_solution_bar* b = result_bar(e, i);
  if (b == nullptr || j < 0 || j >= b->num_utilized())
    return;
  // Positions are not stored: the whole bar is laid out again on each call, so reading all the
  // pieces of a bar of 50 takes 50 layouts. The turns come from the placements, which is why the
  // rotation permissions keep their defaults.
  t_layout_parameters lp;
  lp.bar_length = b->length;
  lp.max_pieces_per_bar = e.MaxPiecesPerBar;
  lp.space_between_cuts = e.SpaceBetweenCuts;
  lp.blade_width = e.BladeWidth;
  lp.width = e.Width;
  lp.tolerance = e.tolerance;
  std::vector<double> starts, ends;
  std::vector<int> taken;
  layout_bar_positions(lp, e.demand.data(), b->placements, starts, ends, taken);
  for (std::size_t k = 0; k < taken.size(); ++k) {
    // The layout may skip pieces, so k is not the piece's position. With the middle one of three
    // skipped, taken holds 0 and 2: j = 2 is found at k = 1, and j = 1 is not found.
    if (taken[k] == j) {
      start = starts[k];
      end = ends[k];
      return;
    }
  }
}

void get_total_waste(const t_bar_optimizer& e, double& v)
{
  v = e.idle ? e.solution.waste : 0.0;
}
void get_total_cost(const t_bar_optimizer& e, double& v)
{
  v = e.idle ? e.solution.cost : 0.0;
}
void get_total_utility(const t_bar_optimizer& e, double& v)
{
  v = e.idle ? e.solution.utility : 0.0;
}

void get_demand_piece_placement(const t_bar_optimizer& e, int i, int& result, std::uint64_t& demand_id,
                                int& repository_index, std::int64_t& repository_id)
{
  // The second test covers the time when the solution has no entry for this piece yet; the outputs
  // then stay untouched.
  if (!in_range(i, e.demand.size()) || !in_range(i, e.solution.piece_stock.size()))
    return;
  demand_id = e.demand[i].id;
  repository_index = e.solution.piece_stock[i];
  // A negative stock index marks a piece with no bar. The repository id is signed in this getter
  // so that it can say -1 too.
  if (repository_index < 0) {
    result = -1;
    repository_id = -1;
    return;
  }
  repository_id = static_cast<std::int64_t>(repository_id_of(e, repository_index));
  // The result is the entry recorded for the bar that holds the piece, the same one
  // get_repository_bar_usage reads, or -1 if there is none.
  result =
      in_range(repository_index, e.solution.utilized_stocks.size()) ? e.solution.utilized_stocks[repository_index] : -1;
}

void get_repository_bar_usage(const t_bar_optimizer& e, int i, int& result, std::uint64_t& id)
{
  if (!e.idle || !in_range(i, e.repository.size()))
    return;
  result = in_range(i, e.solution.utilized_stocks.size()) ? e.solution.utilized_stocks[i] : -1;
  id = e.repository[i].id;
}

namespace {

// Null for a slot outside the table, in which case the getters below leave their output as it was.
// They do not look at idle, so the figures can be read during a run.
const t_strategy_statistics* slot_of(const t_bar_optimizer& e, int slot)
{
  return (slot >= 0 && slot < k_strategy_slots) ? &e.statistics[slot] : nullptr;
}

}  // namespace

void get_strategy_utilized_part_length(const t_bar_optimizer& e, int slot, std::int64_t& v)
{
  if (const auto* s = slot_of(e, slot))
    v = s->utilized_part_length;
}
void get_strategy_utilized_stock_length(const t_bar_optimizer& e, int slot, std::int64_t& v)
{
  if (const auto* s = slot_of(e, slot))
    v = s->utilized_stock_length;
}
void get_time_guard_fired(const t_bar_optimizer& e, int& n)
{
  n = e.time_guard_fired;
}

void get_strategy_seconds(const t_bar_optimizer& e, int slot, double& v)
{
  if (const auto* s = slot_of(e, slot))
    v = s->seconds;
}
void get_strategy_waste(const t_bar_optimizer& e, int slot, double& v)
{
  if (const auto* s = slot_of(e, slot))
    v = s->waste;
}
void get_strategy_cost(const t_bar_optimizer& e, int slot, double& v)
{
  if (const auto* s = slot_of(e, slot))
    v = s->cost;
}

// ---------------------------------------------------------------- run support

void group_repository_by_priority(t_bar_optimizer& e, const std::vector<t_repository_bar>& bars)
{
  e.priority_run_ends.clear();
  // Even an empty list gives one run ending at 0, so a reader of the run ends must check the
  // number of bars before using position 0.
  if (bars.size() <= 1) {
    e.priority_run_ends.push_back(0);
    return;
  }
  // Each entry is the last position of a run: priorities 1, 1, 2, 2, 2 give 1 and 4. Only
  // neighbours are compared, so the bars must already be ordered by priority; 1, 2, 1 would give
  // three runs.
  for (std::size_t i = 1; i < bars.size(); ++i)
    if (bars[i].priority != bars[i - 1].priority)
      e.priority_run_ends.push_back(static_cast<std::int32_t>(i - 1));
  // No change of priority follows the last run, so it is closed here.
  e.priority_run_ends.push_back(static_cast<std::int32_t>(bars.size() - 1));
}

// The same scheme over the pieces, which must come ordered by key: 7, 7, 3 gives the ends 1 and 2.
void group_demand_by_key(t_bar_optimizer& e, const std::vector<t_demand_piece>& pieces)
{
  e.group_run_ends.clear();
  if (pieces.size() <= 1) {
    e.group_run_ends.push_back(0);
    return;
  }
  for (std::size_t i = 1; i < pieces.size(); ++i)
    if (pieces[i].group_key != pieces[i - 1].group_key)
      e.group_run_ends.push_back(static_cast<std::int32_t>(i - 1));
  e.group_run_ends.push_back(static_cast<std::int32_t>(pieces.size() - 1));
}

// Clears the group runs of the demand as well as the priority runs. Both lists are rebuilt from
// scratch by the two functions above.
void free_priority_groups(t_bar_optimizer& e)
{
  e.priority_run_ends.clear();
  e.group_run_ends.clear();
}
