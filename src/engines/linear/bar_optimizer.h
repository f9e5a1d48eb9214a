#pragma once
// The linear (bar) optimiser's flat interface. The owner sets the counts
// (which allocates the record arrays), then the records by index, then the
// parameters; calls optimize_bars; and reads the result bars inside the
// finished notification, after which the solution is cleared.
//
// Lengths are integers in the caller's scaled units and must be above 0:
// pieces or bars of length 0 or less are refused by their setters and left
// out of the run (they are reported as rejected, never placed).

#include "engines/linear/bar_records.h"
#include "engines/linear/pattern_builder.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

using t_bar_notification = void (*)(void* user_data);

struct t_bar_notification_slot {
  t_bar_notification function = nullptr;
  void* user_data = nullptr;
  void call() const
  {
    if (function != nullptr)
      function(user_data);
  }
};

struct t_strategy_statistics {
  std::int64_t utilized_part_length = -1;
  std::int64_t utilized_stock_length = -1;
  double seconds = -1.0;
  double waste = -1.0;
  double cost = -1.0;
};

inline constexpr int k_strategy_slots = 27;

// The most demand pieces, or stock bars, one run takes. A larger count is
// refused before anything is allocated for it: the count stays 0 and the
// refusal can be read until the next count is set.
inline constexpr int k_max_bar_records = 10'000'000;

struct t_bar_optimizer {
  // Set by stop_bar_optimizer from any thread; cleared when a run starts.
  std::atomic<std::uint8_t> stopped{0};
  // When the stop of the run under way was asked for (steady clock, ms), 0
  // before; set with `stopped`.
  std::atomic<std::int64_t> stop_asked_ms{0};
  // Set while the run makes its first plan (t_first_plan_work).
  std::uint8_t making_first_plan = 0;
  std::int32_t OptimizationType = 0;  // 0 length, 1 cost, 2 value
  std::int32_t CutNotMatchedAngles = 0;
  std::int32_t MaxPiecesPerBar = 0;  // 0: no limit
  std::vector<t_demand_piece> demand;
  // Whether the demand piece at that index was refused by its setter (length <= 0).
  std::vector<std::uint8_t> demand_rejected;
  std::vector<t_repository_bar> repository;
  std::vector<std::uint8_t> repository_rejected;
  std::uint8_t demand_count_refused = 0;
  std::uint8_t repository_count_refused = 0;
  t_bar_pattern_builder builder;
  std::int32_t MaxGarbageWaste = 0;  // a remainder at most this is scrap
  std::int32_t MinReusedWaste = 0;   // a remainder at least this is reusable
  std::int32_t stagnation_counter = 0;
  std::int32_t stagnation_limit = 10;
  double SpaceBetweenCuts = 0.0;
  std::int32_t Width = 0;
  std::int32_t BladeWidth = 0;
  double tolerance = 1e-5;
  std::int32_t placed_piece_total = 0;
  std::uint8_t OxRotationAllowed = 1;
  std::uint8_t OyRotationAllowed = 1;
  std::uint8_t OzRotationAllowed = 1;
  std::int32_t OptimizationLevel = 1;
  // Set while no run is under way; cleared by optimize_bars, set again at its
  // end and by a stop request. Read by the strategies to end early.
  std::atomic<std::uint8_t> idle{1};
  std::int32_t RandomSeed = 0;
  std::uint8_t strategy_keep_switch = 0;
  std::int32_t extra_int = 0;
  std::uint8_t extra_flag = 1;
  std::uint8_t all_prices_equal = 1;
  std::uint8_t all_values_equal = 1;
  std::array<t_strategy_statistics, k_strategy_slots> statistics{};
  std::int32_t best_strategy_id = -1;
  std::vector<std::int32_t> priority_run_ends;  // last position of each priority run
  std::vector<std::int32_t> group_run_ends;
  std::int32_t range_start = 0;
  std::int32_t range_end = 0;
  std::int32_t range_step = 1;
  std::int32_t node_counter = 0;  // exhaustive search budget
  // The pattern search's lower bound on the cost of cutting every piece it
  // was given (0 when it knows none); the strategy driver stops at it.
  double pattern_bound = 0.0;
  // Pattern searches of the last run that its processor-time guard ended
  // before their work units (0 on a run whose result any machine repeats).
  std::int32_t time_guard_fired = 0;
  // Trial record of the least-waste and most-used strategies.
  std::int32_t trial_pieces = 0;
  double trial_waste = 0.0;
  double trial_cost = 0.0;
  double trial_utility = 0.0;
  t_bar_solution solution;
  t_bar_notification_slot bar_progress;  // before each bar a pattern strategy fills
  std::int64_t last_poll_ms = 0;         // when poll_bar_stop last passed it on
  t_bar_notification_slot finished;      // once at the end of a run
  t_bar_notification_slot progress;      // between strategies
  t_bar_notification_slot trial_length;  // after each trial length of the range mode
};

// Lifecycle.
void init_bar_optimizer(t_bar_optimizer& e);
void free_bar_optimizer(t_bar_optimizer& e);
const char* bar_optimizer_version_text();

// Input: counts only while idle; records by index.
void set_NumberOfDemandPieces(t_bar_optimizer& e, int n);
void set_NumberOfRepositoryPieces(t_bar_optimizer& e, int n);
void SetDemandPiece3(t_bar_optimizer& e, int i, std::int32_t length, double angle_1, double angle_2, double value,
                     std::int32_t group_key, std::uint64_t id);
void SetDemandPiece2(t_bar_optimizer& e, int i, std::int32_t length, double angle_1, double angle_2, double value,
                     std::uint64_t id);
void SetDemandPiece(t_bar_optimizer& e, int i, std::int32_t length, double angle_1, double angle_2, std::uint64_t id);
void SetRepositoryPiece2(t_bar_optimizer& e, int i, std::int32_t length, double price, std::int32_t priority,
                         std::uint64_t id);
void SetRepositoryPiece(t_bar_optimizer& e, int i, std::int32_t length, std::uint64_t id);
void get_demand_piece(const t_bar_optimizer& e, int i, std::int32_t& length, double& angle_1, double& angle_2,
                      std::uint64_t& id);
void get_demand_piece2(const t_bar_optimizer& e, int i, std::int32_t& length, double& angle_1, double& angle_2,
                       double& value, std::uint64_t& id);
void get_demand_piece3(const t_bar_optimizer& e, int i, std::int32_t& length, double& angle_1, double& angle_2,
                       double& value, std::int32_t& group_key, std::uint64_t& id);
void get_repository_piece(const t_bar_optimizer& e, int i, std::int32_t& length, double& price, std::int32_t& priority,
                          std::uint64_t& id);
void get_repository_length_and_id(const t_bar_optimizer& e, int i, std::int32_t& length, std::uint64_t& id);
void get_NumberOfDemandPieces(const t_bar_optimizer& e, int& n);
void get_NumberOfRepositoryPieces(const t_bar_optimizer& e, int& n);
// Whether the record at i was refused (length <= 0); false out of range.
bool demand_piece_rejected(const t_bar_optimizer& e, int i);
bool repository_bar_rejected(const t_bar_optimizer& e, int i);
// Whether the last demand or stock count set was refused as above the cap.
bool bar_count_refused(const t_bar_optimizer& e);

// Parameters: ignored while a run is under way, except the seed.
void set_OptimizationLevel(t_bar_optimizer& e, std::int32_t v);
void get_OptimizationLevel(const t_bar_optimizer& e, std::int32_t& v);
void set_OptimizationType(t_bar_optimizer& e, std::int32_t v);
void get_OptimizationType(const t_bar_optimizer& e, std::int32_t& v);
void set_BladeWidth(t_bar_optimizer& e, std::int32_t v);
void get_BladeWidth(const t_bar_optimizer& e, std::int32_t& v);
void set_Width(t_bar_optimizer& e, std::int32_t v);
void get_Width(const t_bar_optimizer& e, std::int32_t& v);
void set_MaxPiecesPerBar(t_bar_optimizer& e, std::int32_t v);
void get_MaxPiecesPerBar(const t_bar_optimizer& e, std::int32_t& v);
void set_MaxGarbageWaste(t_bar_optimizer& e, std::int32_t v);
void get_MaxGarbageWaste(const t_bar_optimizer& e, std::int32_t& v);
void set_MinReusedWaste(t_bar_optimizer& e, std::int32_t v);
void get_MinReusedWaste(const t_bar_optimizer& e, std::int32_t& v);
void set_RandomSeed(t_bar_optimizer& e, std::int32_t v);
void get_RandomSeed(const t_bar_optimizer& e, std::int32_t& v);
void set_OxRotationAllowed(t_bar_optimizer& e, std::uint8_t v);
void get_OxRotationAllowed(const t_bar_optimizer& e, std::uint8_t& v);
void set_OyRotationAllowed(t_bar_optimizer& e, std::uint8_t v);
void get_OyRotationAllowed(const t_bar_optimizer& e, std::uint8_t& v);
void set_OzRotationAllowed(t_bar_optimizer& e, std::uint8_t v);
void get_OzRotationAllowed(const t_bar_optimizer& e, std::uint8_t& v);
void set_SpaceBetweenCuts(t_bar_optimizer& e, double v);
void get_SpaceBetweenCuts(const t_bar_optimizer& e, double& v);
void set_CutNotMatchedAngles(t_bar_optimizer& e, std::int32_t v);
void get_CutNotMatchedAngles(const t_bar_optimizer& e, std::int32_t& v);
void set_StagnationLimit(t_bar_optimizer& e, std::int32_t v);
void get_StagnationLimit(const t_bar_optimizer& e, std::int32_t& v);
void set_extra_int(t_bar_optimizer& e, std::int32_t v);
void get_extra_int(const t_bar_optimizer& e, std::int32_t& v);
void set_extra_flag(t_bar_optimizer& e, std::uint8_t v);
void get_extra_flag(const t_bar_optimizer& e, std::uint8_t& v);
void set_StockLengthRange(t_bar_optimizer& e, std::int32_t start, std::int32_t end, std::int32_t step);
void get_StockLengthRange(const t_bar_optimizer& e, std::int32_t& start, std::int32_t& end, std::int32_t& step);

// Run and stop.
void optimize_bars(t_bar_optimizer& e);
// Safe from any thread: the run ends its strategies early, keeps the best
// solution found and still calls the finished notification.
void stop_bar_optimizer(t_bar_optimizer& e);

// Results: valid inside the finished notification.
void get_bar_count(const t_bar_optimizer& e, int& n);
void get_bar_placed_piece_count(const t_bar_optimizer& e, int& n);
void get_bar_stock(const t_bar_optimizer& e, int i, int& repository_index, std::uint64_t& repository_id);
void get_bar_piece_count(const t_bar_optimizer& e, int i, int& pieces, int& repository_index,
                         std::uint64_t& repository_id);
double get_bar_waste(const t_bar_optimizer& e, int i, double& waste, int& repository_index,
                     std::uint64_t& repository_id);
double get_bar_cost(const t_bar_optimizer& e, int i, double& cost, int& repository_index, std::uint64_t& repository_id);
double get_bar_utility(const t_bar_optimizer& e, int i, double& utility, int& repository_index,
                       std::uint64_t& repository_id);
int get_bar_stock_position(const t_bar_optimizer& e, int i);
void get_bar_piece(const t_bar_optimizer& e, int i, int j, int& repository_index, int& demand_index,
                   std::uint8_t& rotated_ox, std::uint8_t& rotated_oy, std::uint8_t& rotated_oz,
                   std::uint64_t& repository_id, std::uint64_t& demand_id);
void get_bar_piece_position(t_bar_optimizer& e, int i, int j, double& start, double& end);
void get_total_waste(const t_bar_optimizer& e, double& v);
void get_total_cost(const t_bar_optimizer& e, double& v);
void get_total_utility(const t_bar_optimizer& e, double& v);
void get_demand_piece_placement(const t_bar_optimizer& e, int i, int& result_bar, std::uint64_t& demand_id,
                                int& repository_index, std::int64_t& repository_id);
void get_repository_bar_usage(const t_bar_optimizer& e, int i, int& result_bar, std::uint64_t& id);
void get_strategy_utilized_part_length(const t_bar_optimizer& e, int slot, std::int64_t& v);
void get_strategy_utilized_stock_length(const t_bar_optimizer& e, int slot, std::int64_t& v);
void get_strategy_seconds(const t_bar_optimizer& e, int slot, double& v);
void get_strategy_waste(const t_bar_optimizer& e, int slot, double& v);
void get_strategy_cost(const t_bar_optimizer& e, int slot, double& v);
// How many searches of the run the processor-time guard ended (valid inside
// the finished notification).
void get_time_guard_fired(const t_bar_optimizer& e, int& n);

// Run support.
// For loops that fill bars without the builder: passes the bar progress
// notification on when a few tens of milliseconds have gone by since the
// last time, so that a stop asked for in it is seen within that time.
// Returns whether the run is to end.
bool poll_bar_stop(t_bar_optimizer& e);
// Whether a stop was asked for (passing the bar progress notification on
// when it is due); false outside a run. While the first plan is made, only a
// stop that has waited k_first_plan_grace_ms counts.
bool bar_stop_asked(t_bar_optimizer& e);

// A run's first plan (the copies and orders of its lists, and the first-fit
// plan each pass starts from) takes milliseconds on ordinary jobs and is what
// a stop keeps when no search has done better: a stop asked for meanwhile
// lets it finish, unless it is still not done this long after the stop.
inline constexpr std::int64_t k_first_plan_grace_ms = 300;

// Marks the run's work on its first plan while it lives.
class t_first_plan_work {
public:
  explicit t_first_plan_work(t_bar_optimizer& e) : e_(e), outer_(e.making_first_plan) { e.making_first_plan = 1; }
  ~t_first_plan_work() { e_.making_first_plan = outer_; }
  t_first_plan_work(const t_first_plan_work&) = delete;
  t_first_plan_work& operator=(const t_first_plan_work&) = delete;

private:
  t_bar_optimizer& e_;
  std::uint8_t outer_;
};
void group_repository_by_priority(t_bar_optimizer& e, const std::vector<t_repository_bar>& bars);
void group_demand_by_key(t_bar_optimizer& e, const std::vector<t_demand_piece>& pieces);
void free_priority_groups(t_bar_optimizer& e);

// Angle post-processing of a finished solution (pieces addressed by demand index).
bool try_piece_orders(t_bar_optimizer& e, t_bar_solution& s);
void relayout_solution_bars(t_bar_optimizer& e, t_bar_solution& s);
