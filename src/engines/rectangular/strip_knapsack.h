#pragma once
// Lays one staged sheet out for the most value by knapsacks per level. A
// stack is the most valuable set of pieces no wider than it that fits the
// strip's height (one knapsack over the height, solved for every width at
// once); a strip takes stack after stack; a sheet takes strip after strip,
// each the one of the most value per depth among strips of a few heights,
// or the strips of the heights that hold the most value between them (a
// knapsack over the depth). Fast, and a good match for sheets of many
// different pieces: it prices sheets for column generation and offers dense
// sheets to the searches over whole sheets. Its work is counted in the
// cells of its knapsack tables.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "engines/rectangular/staged_layout.h"
#include "engines/rectangular/strip_planner.h"

// How a strip picks each of its stacks.
enum class t_stack_rule : std::uint8_t {
  // The stack of the most value per width.
  value_per_width = 1,
  // The most valuable stack of a plan of the strip's whole length left.
  length_plan = 2,
};

// The strip heights a sheet built strip after strip tries for each strip:
// heights of the pieces still wanted that fit the depth left.
struct t_strip_heights {
  enum class t_pick : std::uint8_t {
    // Those whose pieces hold the most value between them, those first.
    most_value,
    // Evenly over all of them, lowest first.
    spread,
  };
  t_pick pick = t_pick::spread;
  std::size_t most = 16;
};

class t_strip_knapsack {
public:
  static constexpr std::int64_t unlimited = std::numeric_limits<std::int64_t>::max();

  // `cells`: the cells of knapsack tables one call may fill; a job of very
  // many pieces or on very large sheets ends the sheet early rather than
  // spend long on it.
  t_strip_knapsack(const t_staged_frame& f, const std::vector<t_staged_option>& options, const t_staged_settings& s,
                   std::int64_t cells = unlimited);

  // The rule of the stacks of the strips built next.
  void set_rule(t_stack_rule rule) { rule_ = rule; }

  // Strip after strip, each the one of the most value per depth among the
  // strips of the heights tried, for the values per kind with at most
  // avail pieces of each kind; the value of the strips.
  double build(const std::vector<double>& values, const std::vector<std::int32_t>& avail,
               const t_strip_heights& heights, t_staged_strips& strips, std::int64_t& work);

  // The same after the strips given, in the depth they leave and with the
  // pieces they leave; the value of the strips added.
  double extend(const std::vector<double>& values, std::vector<std::int32_t> avail, const t_strip_heights& heights,
                t_staged_strips& strips, std::int64_t& work);

  // Strips planned together: the best strip of each of at most
  // `most_heights` heights (evenly over those of the pieces wanted, and
  // with `pair_heights` and stacks of more than one piece those of stacks
  // of two pieces too), each with all pieces still wanted, then the heights
  // whose strips hold the most value on the sheet between them, laid out in
  // turn, tallest first, from the pieces left; their value. Sees sheets
  // whose strips fit its depth exactly, where strip after strip by value
  // per depth leaves a sliver. When they hold less than `planner_below`,
  // the best sheet the strip planner (strip_planner.h) finds in at most
  // `planner_cells` cells, which sees strips whose pieces fill their length
  // exactly, takes their place if it holds more.
  double build_planned(const std::vector<double>& values, std::vector<std::int32_t> avail, std::size_t most_heights,
                       bool pair_heights, t_staged_strips& strips, std::int64_t& work, double planner_below = 0,
                       std::int64_t planner_cells = 0);

private:
  using i64 = std::int64_t;

  double plan_strips(const std::vector<double>& values, std::vector<std::int32_t> avail, std::size_t most_heights,
                     bool pair_heights, t_staged_strips& strips, i64& work);
  void start(i64 work) { limit_ = cells_ > unlimited - work ? unlimited : work + cells_; }
  std::vector<i64> heights_for(const std::vector<double>& values, const std::vector<std::int32_t>& avail, i64 v_left,
                               const t_strip_heights& heights) const;
  double add_strips(const std::vector<double>& values, std::vector<std::int32_t>& avail, i64 v_left,
                    const t_strip_heights& heights, t_staged_strips& strips, i64& work);
  void take(const t_staged_strip& strip, std::vector<std::int32_t>& avail) const;
  i64 stack_height(const t_staged_stack& stack) const;
  double make_strip(i64 h, const std::vector<double>& values, std::vector<std::int32_t> avail, t_staged_strip& strip,
                    i64& real_h, i64& work);
  std::size_t guided_stack(i64 cap, std::size_t width, i64 u_left, i64& work);
  std::size_t densest_stack(i64 cap, std::size_t width) const;
  const t_staged_option& option_of(std::size_t item) const
  {
    return options_[static_cast<std::size_t>(items_[item].option)];
  }

  const t_staged_frame& f_;
  const std::vector<t_staged_option>& options_;
  const t_staged_settings& s_;
  i64 cells_;
  struct t_item {
    int option;
    i64 copies;
  };
  std::vector<t_item> items_;
  t_stack_rule rule_ = t_stack_rule::value_per_width;
  i64 limit_ = 0;
  std::vector<double> dp_;
  std::vector<std::uint8_t> keep_;
  std::vector<std::size_t> ends_;
  std::vector<double> along_;
  std::vector<int> along_pick_;
  t_strip_planner planner_;
};
