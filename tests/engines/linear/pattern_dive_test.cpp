#include "engines/linear/pattern_dive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <random>
#include <thread>

namespace {

// Kinds from a list of lengths (equal lengths counted together), one stock
// kind of the capacity with one bar per piece, priced 1.
t_dive_input single_length(const std::vector<std::int64_t>& lengths, std::int64_t capacity, std::int32_t level = 1)
{
  std::map<std::int64_t, std::int64_t> counts;
  for (auto l : lengths)
    ++counts[l];
  t_dive_input in;
  for (auto it = counts.rbegin(); it != counts.rend(); ++it) {
    in.piece_lengths.push_back(it->first);
    in.piece_counts.push_back(it->second);
  }
  in.stock_lengths = {capacity};
  in.stock_counts = {static_cast<std::int64_t>(lengths.size())};
  in.stock_prices = {1.0};
  in.level = level;
  return in;
}

// Every piece cut exactly once, no bar over its length or its stock count,
// and the remainder rule kept; returns the number of bars.
std::int64_t check_bars(const t_dive_input& in, const t_dive_output& out)
{
  EXPECT_TRUE(out.complete);
  std::vector<std::int64_t> cut(in.piece_lengths.size(), 0);
  std::vector<std::int64_t> used(in.stock_lengths.size(), 0);
  std::int64_t bars = 0;
  double cost = 0.0;
  for (const auto& b : out.bars) {
    EXPECT_GT(b.copies, 0);
    std::int64_t total = 0;
    for (std::size_t k = 0; k < b.quantities.size(); ++k) {
      total += in.piece_lengths[k] * b.quantities[k];
      cut[k] += b.quantities[k] * b.copies;
    }
    const auto s = static_cast<std::size_t>(b.stock);
    EXPECT_LE(total, in.stock_lengths[s]);
    if (in.garbage != 0 || in.reused != 0) {
      const std::int64_t rest = in.stock_lengths[s] - total - in.blade;
      EXPECT_TRUE(rest <= in.garbage || rest >= in.reused) << "remainder " << rest;
    }
    used[s] += b.copies;
    bars += b.copies;
    cost += in.stock_prices[s] * static_cast<double>(b.copies);
  }
  EXPECT_EQ(cut, in.piece_counts);
  for (std::size_t s = 0; s < used.size(); ++s)
    EXPECT_LE(used[s], in.stock_counts[s]);
  EXPECT_NEAR(cost, out.cost, 1e-9);
  EXPECT_GE(out.cost, out.lower_bound - 1e-9);
  return bars;
}

// Triplets that fill a bar of 1000 exactly, shuffled: the optimum is one bar
// per triplet, and greedy fills rarely find it.
std::vector<std::int64_t> triplets(unsigned seed, int count)
{
  std::mt19937 random(seed);
  std::vector<std::int64_t> sizes;
  for (int t = 0; t < count; ++t) {
    const std::int64_t a = 380 + static_cast<std::int64_t>(random() % 111);
    const std::int64_t b = 250 + static_cast<std::int64_t>(random() % static_cast<unsigned>((1000 - a) / 2 - 249));
    sizes.insert(sizes.end(), {a, b, 1000 - a - b});
  }
  std::shuffle(sizes.begin(), sizes.end(), random);
  return sizes;
}

// Two bar lengths and pieces that rarely fill them exactly: no solution
// meets the bound, so the search runs until its work or its guard ends it.
t_dive_input two_lengths_without_a_perfect_fill()
{
  std::mt19937 random(23);
  std::vector<std::int64_t> lengths;
  for (int i = 0; i < 70; ++i)
    lengths.push_back(150 + static_cast<std::int64_t>(random() % 400));
  t_dive_input in = single_length(lengths, 1000);
  in.stock_lengths.push_back(1500);
  in.stock_counts.push_back(20);
  in.stock_prices = {1000.0, 1500.0};
  return in;
}

// Bars of 1000 each cut into `parts` random pieces of at least 60 (the
// last `waste` bars keep a little waste), shuffled: the LP bound is the
// number of bars and leaves almost no room, so every bar of a solution at
// the bound must be nearly full.
std::vector<std::int64_t> perfect_cuts(unsigned seed, int bars, int parts, int waste)
{
  std::mt19937 random(seed);
  std::vector<std::int64_t> sizes;
  for (int b = 0; b < bars; ++b) {
    std::int64_t left = b < bars - waste ? 1000 : 1000 - 1 - static_cast<std::int64_t>(random() % 20);
    for (int p = parts; p > 1; --p) {
      const std::int64_t most = left - 60 * (p - 1);
      const std::int64_t piece = 60 + static_cast<std::int64_t>(random() % static_cast<unsigned>(most - 59));
      sizes.push_back(std::min(piece, left - 60 * (p - 1)));
      left -= sizes.back();
    }
    sizes.push_back(left);
  }
  std::shuffle(sizes.begin(), sizes.end(), random);
  return sizes;
}

}  // namespace

// Jobs cut from whole bars: the bound is met only by a search that follows
// the LP exactly and, where a fixed pattern was wrong, bars it and prices
// on without it.
TEST(PatternDive, TightJobsReachTheirBound)
{
  struct t_case {
    unsigned seed;
    int bars;
    int parts;
    int waste;
  };
  const t_case cases[] = {
      {1, 12, 2, 0}, {2, 15, 3, 0}, {3, 18, 3, 2}, {4, 14, 4, 1}, {5, 20, 3, 1}, {6, 16, 2, 3}, {7, 25, 3, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "seed " << c.seed << ", " << c.bars << " bars of " << c.parts);
    const t_dive_input in = single_length(perfect_cuts(c.seed, c.bars, c.parts, c.waste), 1000);
    const t_dive_output out = choose_patterns_by_diving(in);
    EXPECT_EQ(check_bars(in, out), c.bars);
    EXPECT_NEAR(out.lower_bound, static_cast<double>(c.bars), 1e-9);
    EXPECT_FALSE(out.guard_fired);
  }
}

// 160 pieces whose LP optimum is a few ten-thousandths of a bar below 63
// with 60 units of waste to spread over 63 bars: the dives end at 64, and
// only a search that bars the patterns that led nowhere, prices on
// without them and solves every node's LP to its exact optimum meets the
// bound within the default level's work.
TEST(PatternDive, AJobWithAlmostNoRoomReachesItsBoundAtTheDefaultLevel)
{
  const std::vector<std::int64_t> lengths{
      696, 690, 687, 681, 679, 679, 678, 677, 676, 675, 665, 658, 651, 651, 650, 645, 645, 644, 642, 640, 640, 636, 635,
      631, 630, 629, 616, 610, 609, 607, 598, 596, 595, 589, 579, 578, 574, 571, 570, 559, 556, 555, 553, 551, 545, 536,
      534, 530, 530, 522, 514, 510, 503, 501, 496, 493, 493, 491, 488, 487, 482, 476, 471, 470, 465, 460, 456, 455, 454,
      454, 451, 444, 442, 440, 439, 436, 435, 434, 428, 427, 424, 420, 408, 403, 403, 394, 391, 385, 382, 377, 377, 374,
      365, 357, 357, 355, 341, 329, 328, 328, 327, 318, 312, 300, 297, 294, 291, 290, 284, 281, 277, 277, 265, 257, 248,
      245, 244, 242, 236, 230, 227, 225, 201, 196, 191, 172, 165, 164, 160, 158, 157, 154, 146, 145, 145, 141, 139, 136,
      128, 126, 123, 123, 120, 116, 111, 109, 108, 105, 105, 101, 90,  88,  88,  85,  80,  77,  72,  65,  64,  53};
  t_dive_input in = single_length(lengths, 1000, 100);
  in.stock_prices = {1000.0};  // priced by length, as the bar optimiser prices them
  in.seed = 1;
  in.guard_seconds = 600.0;  // the work units alone end it, however slow the build
  const t_dive_output out = choose_patterns_by_diving(in);
  EXPECT_EQ(check_bars(in, out), 63);
  EXPECT_NEAR(out.lower_bound, 63000.0, 1e-9);
  EXPECT_FALSE(out.guard_fired);

  // The same search while busy threads compete for the processors: the
  // work units, not the clock, decide each step, so the bars are the same.
  std::atomic<bool> done{false};
  std::vector<std::thread> busy;
  for (int t = 0; t < 3; ++t)
    busy.emplace_back([&done] {
      volatile std::uint64_t x = 0;
      while (!done.load())
        x = x + 1;
    });
  const t_dive_output loaded = choose_patterns_by_diving(in);
  done = true;
  for (auto& t : busy)
    t.join();
  ASSERT_EQ(loaded.bars.size(), out.bars.size());
  for (std::size_t i = 0; i < out.bars.size(); ++i) {
    EXPECT_EQ(loaded.bars[i].quantities, out.bars[i].quantities);
    EXPECT_EQ(loaded.bars[i].copies, out.bars[i].copies);
  }
  EXPECT_EQ(loaded.work, out.work);
}

TEST(PatternDive, ReachesTheBoundOnSmallProblems)
{
  struct t_case {
    const char* name;
    std::vector<std::int64_t> lengths;
    std::int64_t capacity;
    std::int64_t optimum;
  };
  const t_case cases[] = {
      {"one piece", {70}, 100, 1},
      {"pairs", {60, 40, 60, 40, 60, 40}, 100, 3},
      {"one kind", {30, 30, 30, 30, 30, 30, 30}, 100, 3},
      {"triplets of 20", {}, 1000, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto lengths = c.lengths.empty() ? triplets(5, 20) : c.lengths;
    const t_dive_input in = single_length(lengths, c.capacity, 20);
    const t_dive_output out = choose_patterns_by_diving(in);
    EXPECT_EQ(check_bars(in, out), c.optimum);
    EXPECT_NEAR(out.lower_bound, static_cast<double>(c.optimum), 1e-9);
  }
}

TEST(PatternDive, SameInputAndSeedGiveTheSameBars)
{
  t_dive_input in = single_length(triplets(9, 15), 1000);
  in.seed = 3;
  const t_dive_output a = choose_patterns_by_diving(in);
  const t_dive_output b = choose_patterns_by_diving(in);
  ASSERT_EQ(a.bars.size(), b.bars.size());
  for (std::size_t i = 0; i < a.bars.size(); ++i) {
    EXPECT_EQ(a.bars[i].stock, b.bars[i].stock);
    EXPECT_EQ(a.bars[i].quantities, b.bars[i].quantities);
    EXPECT_EQ(a.bars[i].copies, b.bars[i].copies);
  }
}

TEST(PatternDive, SeveralStockKindsWithTheirCountsAndPrices)
{
  // Pieces of 45: two fit a bar of 100 (price 100), one a bar of 50 (price
  // 60). Only 3 long bars: 6 pieces on them, the other 4 on short bars.
  t_dive_input in;
  in.piece_lengths = {45};
  in.piece_counts = {10};
  in.stock_lengths = {100, 50};
  in.stock_counts = {3, 20};
  in.stock_prices = {100.0, 60.0};
  in.work = 20'000'000;  // the bound cannot be met: the search would use all its work
  const t_dive_output out = choose_patterns_by_diving(in);
  check_bars(in, out);
  EXPECT_NEAR(out.cost, 3 * 100.0 + 4 * 60.0, 1e-9);
  // The bound knows nothing of counts: long bars for every piece, 500.
  EXPECT_NEAR(out.lower_bound, 500.0, 1e-9);
}

TEST(PatternDive, WasteBoundsKeepEveryRemainderOutOfTheBand)
{
  // Remainders between 1 and 199 are forbidden: neither scrap nor reusable.
  t_dive_input in = single_length({300, 300, 250, 250, 250, 400, 120, 120, 500, 500}, 1000);
  in.garbage = 0;
  in.reused = 200;
  const t_dive_output out = choose_patterns_by_diving(in);
  check_bars(in, out);
}

TEST(PatternDive, AStopRequestStillGivesACompleteSolution)
{
  std::atomic<std::uint8_t> stop{1};
  t_dive_input in = single_length(triplets(2, 30), 1000, 200);
  in.stop = &stop;
  const t_dive_output out = choose_patterns_by_diving(in);
  check_bars(in, out);
}

TEST(PatternDive, AStopAskedForAtAProgressCallEndsTheSearch)
{
  // A bound the pieces cannot meet: without the stop the search would spend
  // all of its work.
  std::atomic<std::uint8_t> stop{0};
  int calls = 0;
  t_dive_input in = single_length({600, 600, 600, 600, 600, 600, 600}, 1000);
  in.stock_lengths.push_back(1300);
  in.stock_counts.push_back(10);
  in.stock_prices = {1000.0, 1200.0};
  in.work = 2'000'000'000;
  in.stop = &stop;
  in.progress = [&] {
    ++calls;
    stop = 1;
  };
  const t_dive_output out = choose_patterns_by_diving(in);
  check_bars(in, out);
  EXPECT_GE(calls, 1);
  EXPECT_LT(out.work, 200'000'000);
}

TEST(PatternDive, BoundsAreValidAndRounded)
{
  // The simple bound: 5 pieces of 60 need 300 of length, so 3 bars of 100.
  const t_dive_input in = single_length({60, 60, 60, 60, 60}, 100);
  EXPECT_NEAR(simple_cost_bound(in), 3.0, 1e-9);
  // The LP knows better: no two pieces share a bar.
  EXPECT_NEAR(choose_patterns_by_diving(in).lower_bound, 5.0, 1e-9);
  // Bars priced by length round up to whole multiples of their common divisor.
  t_dive_input lengths;
  lengths.piece_lengths = {100};
  lengths.piece_counts = {3};
  lengths.stock_lengths = {200, 300};
  lengths.stock_counts = {10, 10};
  lengths.stock_prices = {200.0, 300.0};
  EXPECT_NEAR(simple_cost_bound(lengths), 300.0, 1e-9);
  EXPECT_GT(dive_work_budget(200), dive_work_budget(1));
}

TEST(PatternDive, MoreWorkNeverGivesACostlierSolution)
{
  // The search goes on to the end of its work, and more work only searches
  // further.
  t_dive_input in = two_lengths_without_a_perfect_fill();
  double previous = 1e300;
  for (std::int64_t work : {1'000'000, 4'000'000, 16'000'000, 64'000'000}) {
    SCOPED_TRACE(work);
    in.work = work;
    const t_dive_output out = choose_patterns_by_diving(in);
    check_bars(in, out);
    EXPECT_LE(out.cost, previous);
    previous = out.cost;
  }
}

TEST(PatternDive, TheWorkUnitsNotTheClockEndTheSearch)
{
  t_dive_input in = two_lengths_without_a_perfect_fill();
  in.work = 30'000'000;
  in.seed = 4;
  const t_dive_output a = choose_patterns_by_diving(in);
  check_bars(in, a);
  ASSERT_GT(a.cost, a.lower_bound);  // the work, not the bound, ended it
  EXPECT_FALSE(a.guard_fired);
  EXPECT_GE(a.work, in.work);
  // However long the steps took, the same units give the same steps.
  const t_dive_output b = choose_patterns_by_diving(in);
  EXPECT_EQ(a.work, b.work);
  ASSERT_EQ(a.bars.size(), b.bars.size());
  for (std::size_t i = 0; i < a.bars.size(); ++i) {
    EXPECT_EQ(a.bars[i].stock, b.bars[i].stock);
    EXPECT_EQ(a.bars[i].quantities, b.bars[i].quantities);
    EXPECT_EQ(a.bars[i].copies, b.bars[i].copies);
  }
}

TEST(PatternDive, AGuardThatFiresIsReportedAndTheSolutionStaysComplete)
{
  t_dive_input in = two_lengths_without_a_perfect_fill();
  in.work = 2'000'000'000;
  in.guard_seconds = 1e-9;
  const t_dive_output out = choose_patterns_by_diving(in);
  check_bars(in, out);
  EXPECT_TRUE(out.guard_fired);
  EXPECT_LT(out.work, in.work);
}

TEST(PatternDive, ManyKindsReachTheBoundThroughTheExchangeColumns)
{
  // Pairs of 220 different lengths filling a bar of 10000 exactly, and 20
  // pieces above half a bar that no other piece completes, shuffled: enough
  // kinds for the LP's exchange columns, which must keep the LP's bound of
  // one bar per piece above half a bar (the total length gives 121 only),
  // and whose values must not keep the rounding from one bar per pair. With
  // a remainder rule the LP has none, and the bars must keep the rule.
  std::mt19937 random(31);
  std::vector<std::int64_t> firsts;
  for (std::int64_t a = 3000; a < 5000; a += 9)
    firsts.push_back(a + static_cast<std::int64_t>(random() % 9));
  firsts.resize(110);
  std::vector<std::int64_t> sizes;
  for (std::int64_t a : firsts)
    sizes.insert(sizes.end(), {a, 10000 - a});
  for (std::int64_t lone = 5105; lone < 5300; lone += 10)
    sizes.push_back(lone);
  std::shuffle(sizes.begin(), sizes.end(), random);
  t_dive_input in = single_length(sizes, 10000, 20);
  ASSERT_GE(in.piece_lengths.size(), 200u);
  const t_dive_output out = choose_patterns_by_diving(in);
  EXPECT_EQ(check_bars(in, out), 130);
  EXPECT_NEAR(out.lower_bound, 130.0, 1e-9);

  in.garbage = 0;
  in.reused = 50;
  const t_dive_output ruled = choose_patterns_by_diving(in);
  EXPECT_EQ(check_bars(in, ruled), 130);
}
