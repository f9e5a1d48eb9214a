// The loops and sorts over a run's working lists look at a stop between
// blocks of records, so that a stop is seen soon also on lists of millions.
// The bar notification is the seam: it counts the looks and may ask for the
// stop; resetting the time of the last notification makes every look pass
// it on, so no test depends on the clock.

#include "engines/linear/bar_sorts.h"
#include "engines/linear/bar_strategies.h"
#include "foundation/compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

constexpr std::size_t k_block = k_records_between_stop_checks;

// An engine as during a run, whose bar notification counts the looks at the
// stop and asks for the stop when `stop_when` says so.
struct t_run {
  t_bar_optimizer e;
  int looks = 0;
  std::function<bool(int look)> stop_when = [](int) { return false; };

  t_run()
  {
    init_bar_optimizer(e);
    e.idle = 0;
    e.bar_progress = {[](void* user) {
                        auto* run = static_cast<t_run*>(user);
                        run->e.last_poll_ms = 0;  // the next look passes the notification on too
                        if (run->stop_when(++run->looks))
                          stop_bar_optimizer(run->e);
                      },
                      this};
  }
  ~t_run() { free_bar_optimizer(e); }
  t_run(const t_run&) = delete;
  t_run& operator=(const t_run&) = delete;
};

// More pieces than two blocks, with few distinct lengths (long runs of equal
// keys show whether the sort is stable) and a few groups and values.
std::vector<t_demand_piece> many_pieces()
{
  std::mt19937 random(11);
  std::vector<t_demand_piece> v(2 * k_block + 777);
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i].index = static_cast<std::int32_t>(i);
    v[i].length = 100 + static_cast<std::int32_t>(random() % 37);
    v[i].group_key = static_cast<std::int32_t>(random() % 3);
    v[i].value = static_cast<double>(random() % 5);
  }
  return v;
}

// Bars whose prices lie within the tolerance of their neighbours but not of
// each other, so that the price compare is not transitive and only the same
// merges as sort_records give its order.
std::vector<t_repository_bar> many_bars()
{
  std::mt19937 random(12);
  std::vector<t_repository_bar> v(2 * k_block + 555);
  for (std::size_t i = 0; i < v.size(); ++i) {
    v[i].index = static_cast<std::int32_t>(i);
    v[i].length = 3000 + 500 * static_cast<std::int32_t>(random() % 4);
    v[i].priority = static_cast<std::int32_t>(random() % 2);
    v[i].price = 10.0 + 0.6e-5 * static_cast<double>(random() % 4);
  }
  return v;
}

// sort_records' convention: positive when x belongs first.
template <class T>
int key(T x, T y)
{
  return x < y ? 1 : (y < x ? -1 : 0);
}

int price(double x, double y)
{
  return -compare_with_tolerance(x, y, 1e-5);
}

template <class T>
std::vector<std::int32_t> indexes(const std::vector<T>& v)
{
  std::vector<std::int32_t> out;
  for (const auto& r : v)
    out.push_back(r.index);
  return out;
}

// n pieces; piece i is length_of(i) long.
template <class Length>
t_piece_list pieces_of(std::size_t n, Length length_of)
{
  t_piece_list pieces(n);
  for (std::size_t i = 0; i < n; ++i) {
    pieces[i].index = static_cast<std::int32_t>(i);
    pieces[i].length = length_of(i);
  }
  return pieces;
}

t_bar_list stock_bars(std::size_t n, std::int32_t length, double price)
{
  t_bar_list bars(n);
  for (std::size_t i = 0; i < n; ++i) {
    bars[i].index = static_cast<std::int32_t>(i);
    bars[i].length = length;
    bars[i].price = price;
  }
  return bars;
}

// An empty solution sized for these bars and pieces.
void start_solution(t_bar_solution& s, const t_bar_list& bars, const t_piece_list& pieces)
{
  const int b = static_cast<int>(bars.size());
  const int p = static_cast<int>(pieces.size());
  set_solution_sizes(s, b, p, b, p);
  reset_bar_solution(s);
}

std::size_t placed_pieces(const t_bar_solution& s)
{
  std::size_t placed = 0;
  for (const auto& b : s.bars)
    placed += b.placements.size();
  return placed;
}

}  // namespace

TEST(LongLoops, ABlockLoopEndsAtTheLookAfterTheStop)
{
  struct t_case {
    const char* name;
    bool with_run;
    bool stop_before;
    std::size_t stop_in_body_at;  // record whose body asks for the stop; npos: none
    std::size_t bodies;
    bool finished;
  };
  const std::size_t none = static_cast<std::size_t>(-1);
  const std::size_t n = 3 * k_block + 5;
  const t_case cases[] = {
      {"without a run it never stops", false, true, 10, n, true},
      {"not stopped", true, false, none, n, true},
      {"stopped before", true, true, none, 0, false},
      {"stopped in the first block", true, false, 10, k_block, false},
      {"stopped in the last record of a block", true, false, 2 * k_block - 1, 2 * k_block, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_run run;
    if (c.stop_before)
      stop_bar_optimizer(run.e);
    std::size_t bodies = 0;
    const bool finished = for_each_record(n, c.with_run ? &run.e : nullptr, [&](std::size_t i) {
      EXPECT_EQ(i, bodies);
      ++bodies;
      if (i == c.stop_in_body_at)
        stop_bar_optimizer(run.e);
    });
    EXPECT_EQ(finished, c.finished);
    EXPECT_EQ(bodies, c.bodies);
  }
}

TEST(LongLoops, SortsInStepsGiveTheOrderOfTheWholeSort)
{
  const auto pieces = many_pieces();
  const auto bars = many_bars();
  const double tolerance = 1e-5;
  struct t_piece_case {
    const char* name;
    bool (*sort)(std::vector<t_demand_piece>&, t_bar_optimizer*);
    bool (*less)(const t_demand_piece&, const t_demand_piece&);
  };
  const t_piece_case piece_cases[] = {
      {"pieces by length", sort_pieces_by_length,
       [](const t_demand_piece& x, const t_demand_piece& y) { return x.length < y.length; }},
      {"pieces by group", sort_pieces_by_group,
       [](const t_demand_piece& x, const t_demand_piece& y) {
         if (x.group_key != y.group_key)
           return x.group_key < y.group_key;
         return x.length > y.length;
       }},
      {"pieces by group and value", sort_pieces_by_group_value,
       [](const t_demand_piece& x, const t_demand_piece& y) {
         if (x.group_key != y.group_key)
           return x.group_key < y.group_key;
         return x.value > y.value;
       }},
  };
  for (const auto& c : piece_cases) {
    SCOPED_TRACE(c.name);
    auto expected = pieces;
    std::stable_sort(expected.begin(), expected.end(), c.less);
    t_run run;
    auto sorted = pieces;
    EXPECT_TRUE(c.sort(sorted, &run.e));
    EXPECT_EQ(indexes(sorted), indexes(expected));
  }

  struct t_bar_case {
    const char* name;
    bool (*sort)(std::vector<t_repository_bar>&, double, t_bar_optimizer*);
    int (*compare)(const t_repository_bar&, const t_repository_bar&);
  };
  const t_bar_case bar_cases[] = {
      {"bars by priority, length, price", sort_bars_by_priority_length_price,
       [](const t_repository_bar& x, const t_repository_bar& y) {
         if (int c = key(x.priority, y.priority))
           return c;
         if (int c = key(x.length, y.length))
           return c;
         return price(x.price, y.price);
       }},
      {"bars by priority, longest first", sort_bars_by_priority_longest,
       [](const t_repository_bar& x, const t_repository_bar& y) {
         if (int c = key(x.priority, y.priority))
           return c;
         if (int c = key(y.length, x.length))
           return c;
         return price(x.price, y.price);
       }},
      {"bars by length and price", sort_bars_by_length_price,
       [](const t_repository_bar& x, const t_repository_bar& y) {
         if (int c = key(y.length, x.length))
           return c;
         return price(x.price, y.price);
       }},
      {"bars by priority and price", sort_bars_by_priority_price,
       [](const t_repository_bar& x, const t_repository_bar& y) {
         if (int c = key(x.priority, y.priority))
           return c;
         if (int c = price(x.price, y.price))
           return c;
         return key(x.length, y.length);
       }},
      {"bars by unit price", sort_bars_by_unit_price,
       [](const t_repository_bar& x, const t_repository_bar& y) {
         if (int c = key(x.priority, y.priority))
           return c;
         if (int c = price(x.price / x.length, y.price / y.length))
           return c;
         return key(x.length, y.length);
       }},
  };
  for (const auto& c : bar_cases) {
    SCOPED_TRACE(c.name);
    auto expected = bars;
    sort_records(expected, c.compare);
    t_run run;
    auto sorted = bars;
    EXPECT_TRUE(c.sort(sorted, tolerance, &run.e));
    EXPECT_EQ(indexes(sorted), indexes(expected));
  }
}

TEST(LongLoops, ASortLooksAtTheStopEveryBlockAndAStopLeavesEveryRecord)
{
  const auto pieces = many_pieces();
  std::vector<std::int32_t> all = indexes(pieces);
  std::sort(all.begin(), all.end());

  // Not stopped: one look per block sorted alone and at least one per block
  // of records merged in each of the two merge widths.
  int looks_of_a_whole_sort = 0;
  {
    t_run run;
    auto sorted = pieces;
    ASSERT_TRUE(sort_pieces_by_group(sorted, &run.e));
    looks_of_a_whole_sort = run.looks;
    EXPECT_GE(run.looks, 3 + 2 * 2);
  }
  // Stopped at a look within the merges, and before the first look.
  for (int stop_at : {looks_of_a_whole_sort - 1, 5, 1}) {
    SCOPED_TRACE(stop_at);
    t_run run;
    run.stop_when = [stop_at](int look) { return look == stop_at; };
    auto sorted = pieces;
    EXPECT_FALSE(sort_pieces_by_group(sorted, &run.e));
    EXPECT_EQ(run.looks, stop_at);  // it ended at the look that saw the stop
    auto kept = indexes(sorted);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, all);
  }
}

TEST(LongLoops, AStopWhileBarsAreCutKeepsTheBarsCutAndPlacesNothingMore)
{
  // One kind of piece, ten to a bar, over three blocks of pieces: the search
  // chooses one pattern and cuts it bar by bar. The stop is asked at the
  // first look once bars exist, and that look must end the cutting.
  const std::size_t n = 3 * k_block + 100;
  const t_piece_list pieces = pieces_of(n, [](std::size_t) { return 100; });
  const t_bar_list bars = stock_bars(n / 10 + 1, 1000, 1000.0);
  t_run run;
  run.e.demand = pieces;
  run.e.repository = bars;
  t_bar_solution s;
  start_solution(s, bars, pieces);
  const auto placed_now = [&s] { return placed_pieces(s); };
  std::size_t placed_at_stop = 0;
  run.stop_when = [&](int) {
    if (s.bars.empty())
      return false;
    placed_at_stop = placed_now();
    return true;
  };
  cutting_pattern_search(run.e, s, pieces, bars);
  ASSERT_GT(placed_at_stop, 0u);
  EXPECT_EQ(placed_now(), placed_at_stop);
  EXPECT_LT(placed_at_stop, n);
  EXPECT_LE(placed_at_stop, k_block + 10);  // within a block of pieces, a whole bar past it at most
  for (const auto& b : s.bars)
    EXPECT_EQ(b.placements.size(), 10u);
}

namespace {

// Neighbours differ in length or end angle, so every piece is a candidate of
// the angled search and one search lays out all of them.
void set_angled_pieces(std::vector<t_demand_piece>& v, int n)
{
  v.assign(static_cast<std::size_t>(n), t_demand_piece{});
  for (int i = 0; i < n; ++i) {
    v[i].index = i;
    v[i].length = 100 + 10 * (i % 7);
    v[i].angle_1 = i % 2 == 0 ? 45.0 : 90.0;
    v[i].angle_2 = i % 3 == 0 ? 135.0 : 90.0;
  }
}

// A builder whose stop function counts its looks and says stop at look
// `stop_at` (never when 0), and whose search makes three improvement passes.
struct t_angled_build {
  t_bar_pattern_builder b;
  int looks = 0;
  int stop_at = 0;
  int passes = 0;
  std::vector<t_piece_placement> pattern;
  double waste = 0.0;

  explicit t_angled_build(bool with_stop)
  {
    init_pattern_builder(b);
    b.bar_length = 1000;
    b.blade_width = 3;
    b.random_seed = 5;
    b.repeat = 0;
    b.candidates_between_stop_checks = 50;
    set_angled_pieces(b.pieces, 1000);
    set_pattern_callbacks(
        b, this,
        [](void* user, void*) {
          auto* t = static_cast<t_angled_build*>(user);
          if (++t->passes > 3)
            stop_pattern_builder(t->b);
        },
        [](void* user, void*) {
          auto* t = static_cast<t_angled_build*>(user);
          t->waste = get_pattern_waste(t->b);
          for (int c = 0; c < get_pattern_size(t->b); ++c) {
            t_piece_placement p;
            EXPECT_TRUE(get_pattern_placement(t->b, c, 0, p));
            t->pattern.push_back(p);
          }
        },
        nullptr);
    if (with_stop) {
      b.stop_asked = [](void* user) {
        auto* t = static_cast<t_angled_build*>(user);
        return ++t->looks == t->stop_at;
      };
      b.stop_user = this;
    }
  }
  t_angled_build(const t_angled_build&) = delete;
  t_angled_build& operator=(const t_angled_build&) = delete;
};

bool same_pattern(const std::vector<t_piece_placement>& x, const std::vector<t_piece_placement>& y)
{
  if (x.size() != y.size())
    return false;
  for (std::size_t i = 0; i < x.size(); ++i)
    if (x[i].piece != y[i].piece || x[i].rotated_ox != y[i].rotated_ox || x[i].rotated_oy != y[i].rotated_oy ||
        x[i].rotated_oz != y[i].rotated_oz)
      return false;
  return true;
}

}  // namespace

TEST(LongLoops, AnAngledSearchEndsAtTheLookThatSawTheStopWithAWholeLayoutOrNothing)
{
  // Looking at the stop changes nothing while no stop comes.
  t_angled_build plain(false);
  build_pattern(plain.b);
  t_angled_build looked(true);
  build_pattern(looked.b);
  ASSERT_FALSE(plain.pattern.empty());
  EXPECT_TRUE(same_pattern(looked.pattern, plain.pattern));
  EXPECT_EQ(looked.waste, plain.waste);
  // The choice of candidates, eight orders and three passes of eight
  // neighbours over a thousand pieces, one look per fifty of them at least.
  const int all_looks = looked.looks;
  EXPECT_GE(all_looks, (1 + 8 + 3 * 8) * 1000 / 50);

  struct t_case {
    const char* name;
    int stop_at;
    bool something_placed;
  };
  const t_case cases[] = {
      {"while the candidates are chosen", 1, false},
      {"during the first layout", 1000 / 50 + 5, false},
      {"in the last improvement pass", all_looks - 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_angled_build run(true);
    run.stop_at = c.stop_at;
    build_pattern(run.b);
    EXPECT_EQ(run.looks, c.stop_at);  // no look after the one that saw it
    EXPECT_EQ(!run.pattern.empty(), c.something_placed);
    // What is kept is a whole layout that fits the bar.
    std::vector<double> starts, ends;
    std::vector<int> taken;
    EXPECT_EQ(
        layout_bar_positions(builder_layout_parameters(run.b), run.b.pieces.data(), run.pattern, starts, ends, taken),
        static_cast<int>(run.pattern.size()));
  }
}

TEST(LongLoops, AStopDuringTheAngledFillOfABarPlacesNothingMore)
{
  // The bar notification asks for the stop at a chosen look within the build
  // of the second bar; the bars built before are kept and nothing more is.
  struct t_case {
    const char* name;
    int look_in_build;
  };
  const t_case cases[] = {
      {"while its candidates are chosen", 1},
      {"during its first layout", 2000 / 50 + 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_piece_list pieces;
    set_angled_pieces(pieces, 2000);
    const t_bar_list bars = stock_bars(40, 1000, 1.0);
    t_run run;
    run.e.stagnation_limit = 2;
    run.e.builder.candidates_between_stop_checks = 50;
    t_bar_solution s;
    start_solution(s, bars, pieces);
    const auto placed_now = [&s] { return placed_pieces(s); };
    int looks_in_build = 0;
    std::size_t placed_at_stop = 0;
    std::size_t bars_at_stop = 0;
    run.stop_when = [&](int) {
      if (s.bars.size() != 1 || run.e.builder.idle)
        return false;
      if (++looks_in_build < c.look_in_build)
        return false;
      placed_at_stop = placed_now();
      bars_at_stop = s.bars.size();
      return true;
    };
    fill_bars_in_order(run.e, s, pieces, bars);
    ASSERT_EQ(looks_in_build, c.look_in_build);
    EXPECT_EQ(s.bars.size(), bars_at_stop);
    EXPECT_EQ(placed_now(), placed_at_stop);
    EXPECT_GT(placed_at_stop, 0u);
  }
}

TEST(LongLoops, AStopWhileTheBuilderIsGivenItsPiecesEndsTheFillWithTheBarsBuilt)
{
  // Square pieces, ten to a bar, over three blocks. Before each bar the fill
  // hands the builder the pieces left (a pass over the list, then a copy of
  // those that fit), looking at the stop between blocks. The stop is asked
  // at a chosen look of the second bar's preparation, and that look ends the
  // fill: the first bar is kept, the builder gets no pieces, nothing more is
  // placed.
  const std::size_t n = 2 * k_block + 500;
  const t_piece_list pieces = pieces_of(n, [](std::size_t) { return 100; });
  const t_bar_list bars = stock_bars(20, 1000, 1.0);
  struct t_case {
    const char* name;
    int look;                  // of the second bar; the first passes its notification on
    std::size_t handed_at_it;  // pieces the builder holds when the stop is seen
  };
  const t_case cases[] = {
      {"in the first block of the pass", 2, 0},
      {"in the last block of the pass", 4, 0},
      {"in the copy, after a block", 6, k_block},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_run run;
    t_bar_solution s;
    start_solution(s, bars, pieces);
    int looks_of_second_bar = 0;
    int looks_after_stop = 0;
    std::size_t handed = 0;
    run.stop_when = [&](int) {
      if (run.e.stopped) {
        ++looks_after_stop;
        return false;
      }
      if (s.bars.size() != 1 || ++looks_of_second_bar < c.look)
        return false;
      handed = run.e.builder.pieces.size();
      return true;
    };
    fill_bars_in_order(run.e, s, pieces, bars);
    ASSERT_EQ(looks_of_second_bar, c.look);
    EXPECT_EQ(handed, c.handed_at_it);
    EXPECT_EQ(looks_after_stop, 0);
    ASSERT_EQ(s.bars.size(), 1u);
    EXPECT_EQ(s.bars[0].placements.size(), 10u);
    EXPECT_TRUE(run.e.builder.pieces.empty());
    EXPECT_EQ(std::count_if(s.piece_stock.begin(), s.piece_stock.end(), [](std::int32_t b) { return b != -1; }), 10);
  }
}

TEST(LongLoops, AStopWhileTheKindsAreHandedToTheBoundEndsItWithoutABound)
{
  // Every piece its own kind (lengths all differ), more kinds than a block:
  // the bound's copy of the kinds looks at the stop between blocks of them,
  // and a stop seen there gives no bound.
  const std::size_t n = k_block + 300;
  const t_piece_list pieces = pieces_of(n, [](std::size_t i) { return 10 + static_cast<std::int32_t>(i); });
  const t_bar_list bars = stock_bars(n, 200000, 1.0);
  int all_looks = 0;
  {
    t_run run;
    EXPECT_GT(pattern_cost_bound(run.e, pieces, bars), 0.0);
    all_looks = run.looks;
  }
  // The grouping of pieces and bars looks twice per block of each; the copy
  // of the kinds adds its own looks after those.
  const int grouping_looks = 2 * 2 + 2 * 2;
  ASSERT_GE(all_looks, grouping_looks + 2);
  for (int stop_at : {grouping_looks + 1, all_looks}) {
    SCOPED_TRACE(stop_at);
    t_run run;
    run.stop_when = [stop_at](int look) { return look == stop_at; };
    EXPECT_EQ(pattern_cost_bound(run.e, pieces, bars), 0.0);
    EXPECT_EQ(run.looks, stop_at);
  }
}

TEST(LongLoops, AStopWhileAngledBarsAreReorderedKeepsTheOrdersFoundSoFar)
{
  // Three angled pieces to a bar, over two blocks of bars. The search for a
  // shorter order of each bar's pieces looks at the stop between blocks of
  // bars; stopped at the second look, the first block has the orders of a
  // whole search and the rest keeps its own.
  const std::size_t bar_count = k_block + 200;
  t_run run;
  set_angled_pieces(run.e.demand, static_cast<int>(3 * bar_count));
  run.e.BladeWidth = 3;
  t_bar_solution original;
  for (std::size_t b = 0; b < bar_count; ++b) {
    t_solution_bar bar;
    bar.length = 1000;
    for (std::size_t k = 0; k < 3; ++k) {
      t_piece_placement p;
      p.piece = static_cast<std::int32_t>(3 * b + (k + b) % 3);
      bar.placements.push_back(p);
    }
    original.bars.push_back(bar);
  }
  const auto orders = [](const t_bar_solution& s, std::size_t from, std::size_t to) {
    std::vector<std::int32_t> out;
    for (std::size_t b = from; b < to; ++b)
      for (const auto& p : s.bars[b].placements)
        out.push_back(p.piece);
    return out;
  };

  t_bar_solution whole = original;
  {
    t_run plain;
    plain.e.demand = run.e.demand;
    plain.e.BladeWidth = 3;
    ASSERT_TRUE(try_piece_orders(plain.e, whole));
  }
  // Bars change in both blocks, so the test shows where the search ended.
  ASSERT_NE(orders(whole, 0, k_block), orders(original, 0, k_block));
  ASSERT_NE(orders(whole, k_block, bar_count), orders(original, k_block, bar_count));

  t_bar_solution stopped = original;
  run.stop_when = [](int look) { return look == 2; };
  EXPECT_TRUE(try_piece_orders(run.e, stopped));
  EXPECT_EQ(run.looks, 2);
  EXPECT_EQ(orders(stopped, 0, k_block), orders(whole, 0, k_block));
  EXPECT_EQ(orders(stopped, k_block, bar_count), orders(original, k_block, bar_count));
}
