#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <random>
#include <tuple>
#include <vector>

#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/strip_knapsack.h"
#include "engines/rectangular/strip_planner.h"
#include "rect_job_runner.h"

namespace {

using i64 = std::int64_t;

constexpr i64 unlimited_cells = std::numeric_limits<i64>::max();
constexpr double never_enough = std::numeric_limits<double>::infinity();

struct t_rule_case {
  const char* name;
  unsigned seed;
  int kerf;
  t_rect_sides trim;
  int break_length, break_width;
  int stages;
  int trim_tolerance;
  bool turning;
  int direction;
};

// Kerfs, trims, breaks, trim limits, two and three stages, turning and
// strips down the sheet.
const std::vector<t_rule_case>& rule_cases()
{
  static const std::vector<t_rule_case> cases = {
      {"no kerf", 3, 0, {}, 0, 0, 3, -1, false, 0},
      {"kerf and trims", 7, 2, {2, 3, 1, 2}, 0, 0, 3, -1, false, 0},
      {"breaks both ways, thick kerf", 20, 3, {}, 5, 6, 3, -1, false, 0},
      {"two stages, trim limit", 9, 1, {}, 0, 0, 2, 4, false, 0},
      {"two stages, breaks", 12, 2, {}, 4, 3, 2, -1, false, 0},
      {"turning, strips down the sheet", 11, 2, {0, 3, 0, 2}, 0, 0, 3, -1, true, 1},
      {"turning, breaks", 5, 1, {}, 3, 3, 3, -1, true, 0},
  };
  return cases;
}

// One job of a rule case on one sheet: the frame, the ways its kinds lie,
// random values and how many pieces of each kind are wanted.
struct t_job {
  t_rect_stock stock;
  t_staged_settings settings;
  std::vector<t_staged_kind> kinds;
  t_staged_frame frame;
  std::vector<t_staged_option> options;
  std::vector<double> values;
  std::vector<std::int32_t> avail;
};

t_job make_job(const t_rule_case& c, int sheet_length, int sheet_width, int kinds, std::pair<int, int> lengths,
               std::pair<int, int> widths, std::pair<int, int> counts)
{
  std::mt19937 generator(c.seed);
  const auto pick = [&](std::pair<int, int> range) {
    return range.first + static_cast<int>(generator() % static_cast<unsigned>(range.second - range.first + 1));
  };
  t_job job;
  job.stock.length = sheet_length;
  job.stock.width = sheet_width;
  job.stock.trim = c.trim;
  job.settings.kerf = c.kerf;
  job.settings.break_length = c.break_length;
  job.settings.break_width = c.break_width;
  job.settings.stages = c.stages;
  job.settings.trim_tolerance = c.trim_tolerance;
  for (int i = 0; i < kinds; ++i) {
    t_staged_kind kind;
    kind.length = pick(lengths);
    kind.width = pick(widths);
    kind.count = pick(counts);
    job.kinds.push_back(kind);
    job.values.push_back(static_cast<double>(1 + generator() % 100) / 100.0);
    job.avail.push_back(kind.count);
  }
  job.frame = make_staged_frame(job.stock, job.settings, c.direction);
  const std::vector<std::uint8_t> plain(job.kinds.size(), 1), turned(job.kinds.size(), c.turning ? 1 : 0);
  list_staged_options(job.kinds, plain, turned, job.frame, job.options);
  return job;
}

double planner_sheet(const t_job& job, double enough, t_staged_strips& strips)
{
  t_strip_planner planner(job.frame, job.options, job.settings);
  i64 work = 0;
  return planner.build(job.values, job.avail, unlimited_cells, enough, strips, work);
}

// The sheet keeps every rule (strip check and layout checker), takes no
// more pieces of a kind than are wanted and holds the value reported.
void expect_sound_sheet(const t_job& job, const t_staged_strips& strips, double value)
{
  EXPECT_TRUE(staged_strips_valid(job.frame, job.options, job.settings, strips));
  t_staged_sheet sheet;
  emit_staged_strips(job.frame, job.options, strips, sheet);
  const auto violations =
      staged_sheet_violations(sheet, job.kinds, job.stock, job.settings.kerf, job.settings.stages + 2);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
  std::vector<std::int32_t> used(job.kinds.size(), 0);
  double held = 0;
  for (const auto& strip : strips)
    for (const auto& stack : strip.stacks)
      for (const int j : stack.options) {
        const auto k = static_cast<std::size_t>(job.options[static_cast<std::size_t>(j)].kind);
        used[k] += 1;
        held += job.values[k];
      }
  for (std::size_t k = 0; k < used.size(); ++k)
    EXPECT_LE(used[k], job.avail[k]) << "kind " << k;
  EXPECT_NEAR(held, value, 1e-9);
}

bool remainder_ok(const t_staged_frame& f, i64 r, i64 brk)
{
  return staged_remainder_ok(r, 0, f.kerf, brk);
}

// A piece b high in a strip h high (two stages: trimmed across the strip;
// three: a stack of one piece).
bool piece_fits_strip(const t_job& job, i64 h, i64 b)
{
  if (b > h)
    return false;
  const i64 r = h - b;
  if (job.settings.stages <= 2 && job.settings.trim_tolerance >= 0 && r > job.settings.trim_tolerance)
    return false;
  return remainder_ok(job.frame, r, job.frame.bv);
}

bool length_fits(const t_staged_frame& f, i64 used)
{
  return used <= f.lu && staged_remainder_ok(f.lu - used + f.fu, f.fu, f.kerf, f.bu);
}

bool depth_fits(const t_staged_frame& f, i64 used)
{
  return used <= f.lv && staged_remainder_ok(f.lv - used + f.fv, f.fv, f.kerf, f.bv);
}

// Every selection of pieces, at most the pieces wanted of each kind, in
// one strip of stacks of one piece: the most value of those that keep the
// rules.
double best_single_strip_by_brute_force(const t_job& job)
{
  double best = 0;
  std::vector<int> taken(job.options.size(), 0);
  std::vector<std::int32_t> left = job.avail;
  std::function<void(std::size_t)> walk = [&](std::size_t q) {
    if (q == job.options.size()) {
      i64 h = 0, length = -job.frame.kerf;
      double value = 0;
      int pieces = 0;
      for (std::size_t j = 0; j < taken.size(); ++j) {
        h = std::max(h, taken[j] > 0 ? job.options[j].b : 0);
        length += taken[j] * (job.options[j].a + job.frame.kerf);
        value += taken[j] * job.values[static_cast<std::size_t>(job.options[j].kind)];
        pieces += taken[j];
      }
      if (pieces == 0 || !length_fits(job.frame, length) || !depth_fits(job.frame, h))
        return;
      for (std::size_t j = 0; j < taken.size(); ++j)
        if (taken[j] > 0 && !piece_fits_strip(job, h, job.options[j].b))
          return;
      best = std::max(best, value);
      return;
    }
    const auto k = static_cast<std::size_t>(job.options[q].kind);
    const std::int32_t most = left[k];
    for (std::int32_t c = 0; c <= most; ++c) {
      taken[q] = c;
      left[k] -= c;
      walk(q + 1);
      left[k] += c;
    }
    taken[q] = 0;
  };
  walk(0);
  return best;
}

// Two stages and pieces enough of every kind: the best strip of each
// height by a knapsack over the length tried with every way of ending
// it, and the best sheet of those strips by one over the depth.
double best_two_stage_sheet_by_brute_force(const t_job& job)
{
  const auto& f = job.frame;
  std::vector<i64> heights;
  for (const auto& o : job.options)
    heights.push_back(o.b);
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
  std::vector<double> strip_value;
  for (const i64 h : heights) {
    // most[l]: the most value of pieces whose lengths and kerfs add up to l.
    const auto cap = static_cast<std::size_t>(f.lu + f.kerf);
    std::vector<double> most(cap + 1, -1);
    most[0] = 0;
    for (std::size_t l = 1; l <= cap; ++l)
      for (const auto& o : job.options) {
        const auto step = static_cast<std::size_t>(o.a + f.kerf);
        if (step <= l && most[l - step] >= 0 && piece_fits_strip(job, h, o.b))
          most[l] = std::max(most[l], most[l - step] + job.values[static_cast<std::size_t>(o.kind)]);
      }
    double best = 0;
    for (std::size_t l = 1; l <= cap; ++l)
      if (most[l] > 0 && length_fits(f, static_cast<i64>(l) - f.kerf))
        best = std::max(best, most[l]);
    strip_value.push_back(best);
  }
  const auto cap = static_cast<std::size_t>(f.lv + f.kerf);
  std::vector<double> most(cap + 1, -1);
  most[0] = 0;
  for (std::size_t d = 1; d <= cap; ++d)
    for (std::size_t i = 0; i < heights.size(); ++i) {
      const auto step = static_cast<std::size_t>(heights[i] + f.kerf);
      if (strip_value[i] > 0 && step <= d && most[d - step] >= 0)
        most[d] = std::max(most[d], most[d - step] + strip_value[i]);
    }
  double best = 0;
  for (std::size_t d = 1; d <= cap; ++d)
    if (most[d] > 0 && depth_fits(f, static_cast<i64>(d) - f.kerf))
      best = std::max(best, most[d]);
  return best;
}

}  // namespace

// Sheets that hold one strip of single pieces (no two pieces fit one above
// the other), one or two pieces of each kind: the planner's sheet is the
// best of every selection of the pieces, under every rule.
TEST(StripPlanner, OneStripSheetsMatchTheBestSelectionOfPieces)
{
  for (const auto& c : rule_cases()) {
    for (unsigned round = 0; round < 4; ++round) {
      auto shifted = c;
      shifted.seed = c.seed * 31 + round;
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      // Pieces 17..45 either way on sheets 33 deep: one strip only.
      const auto job = c.direction == 0 ? make_job(shifted, 100, 33, 7, {17, 45}, {17, 33}, {1, 2})
                                        : make_job(shifted, 33, 100, 7, {17, 33}, {17, 45}, {1, 2});
      t_staged_strips strips;
      const double value = planner_sheet(job, never_enough, strips);
      expect_sound_sheet(job, strips, value);
      EXPECT_NEAR(value, best_single_strip_by_brute_force(job), 1e-9);
    }
  }
}

// Two stages with pieces enough of every kind: strips do not compete for
// pieces, and the planner's sheet is the best two-stage sheet.
TEST(StripPlanner, TwoStageSheetsOfPlentifulPiecesAreTheBest)
{
  for (const auto& c : rule_cases()) {
    if (c.stages != 2)
      continue;
    for (unsigned round = 0; round < 4; ++round) {
      auto shifted = c;
      shifted.seed = c.seed * 17 + round;
      SCOPED_TRACE(std::string(c.name) + ", round " + std::to_string(round));
      const auto job = make_job(shifted, 100, 80, 6, {12, 41}, {10, 34}, {40, 40});
      t_staged_strips strips;
      const double value = planner_sheet(job, never_enough, strips);
      expect_sound_sheet(job, strips, value);
      EXPECT_NEAR(value, best_two_stage_sheet_by_brute_force(job), 1e-9);
    }
  }
}

// Stacks of mixed widths, many strips, pieces that compete between them:
// whatever the rules, every sheet keeps them and takes only the pieces
// wanted; one that is good enough ends the walk early with less work, and
// cells too few for any strip height give no sheet.
TEST(StripPlanner, SheetsOfManyStripsKeepTheRules)
{
  for (const auto& c : rule_cases()) {
    SCOPED_TRACE(c.name);
    const auto job = make_job(c, 100, 80, 14, {6, 41}, {4, 34}, {1, 3});
    t_strip_planner planner(job.frame, job.options, job.settings);
    t_staged_strips strips;
    i64 work = 0;
    const double value = planner.build(job.values, job.avail, unlimited_cells, never_enough, strips, work);
    ASSERT_FALSE(strips.empty());
    expect_sound_sheet(job, strips, value);
    EXPECT_GT(work, 0);

    t_strip_planner hasty(job.frame, job.options, job.settings);
    t_staged_strips early;
    i64 early_work = 0;
    const double early_value = hasty.build(job.values, job.avail, unlimited_cells, value / 2, early, early_work);
    expect_sound_sheet(job, early, early_value);
    EXPECT_GT(early_value, value / 2);
    EXPECT_LE(early_work, work);

    t_strip_planner starved(job.frame, job.options, job.settings);
    t_staged_strips none;
    i64 starved_work = 0;
    EXPECT_EQ(starved.build(job.values, job.avail, 50, never_enough, none, starved_work), 0.0);
    EXPECT_TRUE(none.empty());
    EXPECT_LE(starved_work, 50);
  }
}

// Tall pieces on a sheet of 100 x 100, one strip deep: 40 + 30 + 30 fill
// its length exactly and hold 1.03, while a sliver of a piece and the
// pieces of the most value per width keep the strips planned together
// below 1, whatever the stack rule. Asked to, the knapsack takes the
// planner's sheet in their place.
TEST(StripPlanner, TheKnapsackTakesThePlannersSheetOfAStripFilledExactly)
{
  const std::vector<std::tuple<int, int, double>> pieces = {{40, 100, 0.40}, {30, 87, 0.32},  {30, 82, 0.31},
                                                            {1, 99, 0.02},   {17, 100, 0.19}, {35, 97, 0.33}};
  t_job job;
  job.stock.length = job.stock.width = 100;
  job.settings.stages = 3;
  for (const auto& [length, width, value] : pieces) {
    job.kinds.push_back({length, width, 1});
    job.values.push_back(value);
    job.avail.push_back(1);
  }
  job.frame = make_staged_frame(job.stock, job.settings, 0);
  const std::vector<std::uint8_t> plain(job.kinds.size(), 1), turned(job.kinds.size(), 0);
  list_staged_options(job.kinds, plain, turned, job.frame, job.options);
  for (const auto rule : {t_stack_rule::value_per_width, t_stack_rule::length_plan}) {
    SCOPED_TRACE(static_cast<int>(rule));
    t_strip_knapsack knapsack(job.frame, job.options, job.settings);
    knapsack.set_rule(rule);
    t_staged_strips strips;
    i64 work = 0;
    const double alone = knapsack.build_planned(job.values, job.avail, 192, true, strips, work);
    EXPECT_LT(alone, 1.0);
    const double asked = knapsack.build_planned(job.values, job.avail, 192, true, strips, work, 1.0, 1 << 20);
    EXPECT_NEAR(asked, 1.03, 1e-9);
    expect_sound_sheet(job, strips, asked);
    // Not asked when the strips planned together hold enough.
    EXPECT_NEAR(knapsack.build_planned(job.values, job.avail, 192, true, strips, work, alone, 1 << 20), alone, 1e-9);
  }
}
