#pragma once
// Whole cutting patterns for the pattern search: the pattern LP solved by
// column generation (exact bounded-knapsack pricing, stopped by the LP bound),
// rounded by residual diving with limited backtracking, then improved by
// emptying the least filled bars and refilling the others. Lengths are the
// widened lengths of the pattern search (piece or bar length plus one blade).
//
// The effort is counted in work units (about one per multiply-add), so the
// same input and seed give the same patterns on any machine at any load; a
// cap on the thread's processor time, ten times what the units take on a
// common machine, only guards against a search whose work was misjudged, and
// the output says when it fired.

#include "engines/linear/angled_layout.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

struct t_dive_input {
  std::vector<std::int64_t> piece_lengths;  // per piece kind
  std::vector<std::int64_t> piece_counts;
  std::vector<std::int64_t> stock_lengths;  // per stock kind
  std::vector<std::int64_t> stock_counts;
  std::vector<double> stock_prices;  // above 0
  // A remainder r = stock length - pieces - blade is allowed when both waste
  // bounds are 0, or r <= garbage, or r >= reused.
  std::int64_t blade = 0;
  std::int64_t garbage = 0;
  std::int64_t reused = 0;
  // Patterns to start from (per stock kind, quantities per piece kind), for
  // example every pattern when they could all be listed.
  std::vector<std::int32_t> start_stock;
  std::vector<std::vector<std::int32_t>> start_quantities;
  std::int32_t level = 1;  // 1 to 200: the effort
  std::int64_t work = 0;   // work units to spend; 0: as the level gives
  std::int32_t seed = 0;
  // Processor seconds of the searching thread after which the search ends
  // whatever work is left; 0: as the work gives (dive_guard_seconds).
  double guard_seconds = 0.0;
  const std::atomic<std::uint8_t>* stop = nullptr;
  // Called every few tens of milliseconds of work, so that the owner can
  // follow the search and ask it to stop.
  std::function<void()> progress;
};

// Bars of one stock kind with the same pieces, `copies` times.
struct t_dive_bars {
  std::int32_t stock = 0;
  std::vector<std::int32_t> quantities;  // per piece kind
  std::int64_t copies = 0;
};

struct t_dive_output {
  std::vector<t_dive_bars> bars;  // every piece is in one bar, at most the stock counts
  bool complete = false;          // false: nothing usable (too large, stopped before a solution)
  // No way of cutting every piece from the stock kinds costs less (0 when
  // nothing is known); rounded up to a whole number of the smallest price
  // step when the prices allow.
  double lower_bound = 0.0;
  double cost = 0.0;      // of the bars
  std::int64_t work = 0;  // work units spent
  // The processor-time guard ended the search before its work units: the
  // result may then differ from machine to machine.
  bool guard_fired = false;
};

// The work units a level may spend: grows with the level, so that a higher
// level searches on from where a lower one stopped.
std::int64_t dive_work_budget(std::int32_t level);
// The processor-time guard of a search spending `work` units.
double dive_guard_seconds(std::int64_t work);

t_dive_output choose_patterns_by_diving(const t_dive_input& input);

// A valid lower bound on the cost of cutting every piece without the LP: the
// pieces' total length at the cheapest price per length, and the count of
// bars the longest stock needs, at the lowest price; rounded like the LP's.
double simple_cost_bound(const t_dive_input& input);
