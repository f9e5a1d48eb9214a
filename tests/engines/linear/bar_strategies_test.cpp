#include "engines/linear/bar_sorts.h"
#include "engines/linear/bar_strategies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

t_demand_piece piece(int index, std::int32_t length, double a1 = 90.0, double a2 = 90.0)
{
  t_demand_piece p;
  p.index = index;
  p.length = length;
  p.angle_1 = a1;
  p.angle_2 = a2;
  return p;
}

t_repository_bar bar(int index, std::int32_t length, std::int32_t priority = 0, double price = 1.0)
{
  t_repository_bar b;
  b.index = index;
  b.length = length;
  b.priority = priority;
  b.price = price;
  return b;
}

// An engine holding the given demand and repository, and a solution sized for them.
struct t_fixture {
  t_bar_optimizer e;
  t_bar_solution s;

  t_fixture(const t_piece_list& pieces, const t_bar_list& bars)
  {
    init_bar_optimizer(e);
    e.demand = pieces;
    e.repository = bars;
    set_solution_sizes(s, static_cast<int>(bars.size()), static_cast<int>(pieces.size()), static_cast<int>(bars.size()),
                       static_cast<int>(pieces.size()));
    reset_bar_solution(s);
    e.idle = 0;  // as during a run
  }
  ~t_fixture() { free_bar_optimizer(e); }
};

t_bar_solution solution_with(std::vector<double> bar_wastes, std::int64_t parts, std::int64_t stock, double waste,
                             int num_wastes)
{
  t_bar_solution s;
  for (double w : bar_wastes) {
    t_solution_bar b;
    b.waste = w;
    s.bars.push_back(b);
  }
  s.utilized_part_length = parts;
  s.utilized_stock_length = stock;
  s.waste = waste;
  s.num_wastes = num_wastes;
  return s;
}

}  // namespace

TEST(BarSolution, OrderFollowsItsPrecedence)
{
  struct t_case {
    const char* name;
    t_bar_solution candidate, best;
    int type;
    bool better;
  };
  const t_case cases[] = {
      {"no bars never wins", solution_with({}, 0, 0, 0, 0), solution_with({5}, 10, 20, 5, 1), 0, false},
      {"beats an empty best", solution_with({5}, 10, 20, 5, 1), solution_with({}, 0, 0, 0, 0), 0, true},
      {"more placed length", solution_with({5}, 11, 30, 5, 1), solution_with({5}, 10, 20, 5, 1), 0, true},
      {"less stock", solution_with({5}, 10, 19, 5, 1), solution_with({5}, 10, 20, 5, 1), 0, true},
      {"more total waste", solution_with({6}, 10, 20, 6, 1), solution_with({5}, 10, 20, 5, 1), 0, true},
      {"fewer bars with waste", solution_with({5, 0}, 10, 20, 5, 1), solution_with({3, 2}, 10, 20, 5, 2), 0, true},
      {"larger single waste", solution_with({4, 1}, 10, 20, 5, 2), solution_with({3, 2}, 10, 20, 5, 2), 0, true},
      {"equal keeps the best", solution_with({3, 2}, 10, 20, 5, 2), solution_with({3, 2}, 10, 20, 5, 2), 0, false},
      // Totals beyond 2^31 compare as numbers, not wrapped values.
      {"64-bit totals", solution_with({1}, 3000000000LL, 3600000000LL, 1, 1),
       solution_with({1}, 2999999999LL, 3600000000LL, 1, 1), 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(better_solution(c.candidate, c.best, c.type, 1e-5), c.better);
  }
  t_bar_solution cost_a = solution_with({5}, 10, 30, 5, 1);
  t_bar_solution cost_b = solution_with({5}, 10, 20, 5, 1);
  cost_a.cost = 1.0;
  cost_b.cost = 2.0;
  EXPECT_TRUE(better_solution(cost_a, cost_b, 1, 1e-5));  // cheaper before shorter
  EXPECT_FALSE(better_solution(cost_a, cost_b, 0, 1e-5));
}

TEST(BarSorts, KeysAndChecks)
{
  t_bar_list bars{bar(0, 3000, 0, 45.0), bar(1, 6000, 0, 60.0)};
  sort_bars_by_unit_price(bars, 1e-5);
  EXPECT_EQ(bars[0].index, 1);  // 0.01 per unit before 0.015
  int runs = 0;
  EXPECT_FALSE(single_bar_length({bar(0, 3000), bar(1, 3000), bar(2, 6000)}, runs));
  EXPECT_EQ(runs, 2);
  t_piece_list pieces{piece(0, 300), piece(1, 500), piece(2, 500)};
  pieces[0].group_key = 1;
  sort_pieces_by_group(pieces);
  EXPECT_EQ(pieces[0].index, 1);
  EXPECT_EQ(pieces[1].index, 2);
  EXPECT_EQ(pieces[2].index, 0);
  EXPECT_TRUE(all_pieces_square({}));
  EXPECT_FALSE(all_pieces_square({piece(0, 10, 45.0)}));
}

TEST(BarOrders, DropAndCapAsTheRulesSay)
{
  struct t_case {
    const char* name;
    t_piece_list pieces;
    t_bar_list bars;
    std::size_t bars_left;
    std::size_t pieces_left;
  };
  const t_case cases[] = {
      {"identical bars capped",
       {piece(0, 100), piece(1, 100), piece(2, 100)},
       {bar(0, 1000), bar(1, 1000), bar(2, 1000), bar(3, 1000), bar(4, 1000)},
       3,
       3},
      {"priorities break a run", {piece(0, 100)}, {bar(0, 1000, 0), bar(1, 1000, 1)}, 2, 1},
      {"bars all too short", {piece(0, 500), piece(1, 600)}, {bar(0, 400), bar(1, 300)}, 0, 2},
      {"piece longer than every bar", {piece(0, 100), piece(1, 900), piece(2, 1200)}, {bar(0, 1000)}, 1, 2},
      {"refused bar left out", {piece(0, 100)}, {bar(0, 1000), bar(1, 0)}, 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_fixture f(c.pieces, c.bars);
    t_piece_list pieces = c.pieces;
    sort_pieces_by_length(pieces);
    t_bar_orders o;
    prepare_bar_orders(f.e, o, pieces);
    EXPECT_EQ(o.ascending.size(), c.bars_left);
    EXPECT_EQ(o.descending.size(), c.bars_left);
    EXPECT_EQ(pieces.size(), c.pieces_left);
  }
}

TEST(DirectFitting, PlacesPiecesAndClosesBars)
{
  // Bar 1000, blade 4: 500 + 4 + 496 fills it exactly (no last cut).
  t_piece_list pieces{piece(0, 500), piece(1, 496), piece(2, 300)};
  t_bar_list bars{bar(0, 1000), bar(1, 1000), bar(2, 1000)};
  t_fixture f(pieces, bars);
  f.e.BladeWidth = 4;
  fill_bars_first_fit(f.e, f.s, pieces, bars);
  ASSERT_EQ(f.s.bars.size(), 2u);  // the empty third bar is removed
  EXPECT_EQ(f.s.bars[0].waste, 0.0);
  EXPECT_EQ(f.s.bars[0].last_blade_thick, 0.0);
  EXPECT_EQ(f.s.utilized_part_length, 1296);
  EXPECT_EQ(f.s.utilized_stock_length, 2000);
  EXPECT_EQ(f.s.utilized_stocks[2], -1);

  // A piece limit of two sends a third fitting piece to the next bar.
  t_fixture g(pieces, bars);
  fill_bars_first_fit_open(g.s, {piece(0, 100), piece(1, 100), piece(2, 100)}, bars, 2, 0);
  ASSERT_EQ(g.s.bars.size(), 2u);
  EXPECT_EQ(g.s.bars[0].num_utilized(), 2);
}

TEST(DirectFitting, FirstFitTakesTheFirstBarWithRoomOverManyBlocksOfBars)
{
  // Hundreds of bars of mixed lengths, a blade and a piece limit: each
  // piece must go to the first bar in the order that has room for it and
  // has not reached the limit, as a walk over the bars finds it.
  std::mt19937 random(3);
  t_piece_list pieces;
  for (int i = 0; i < 900; ++i)
    pieces.push_back(piece(i, 40 + static_cast<std::int32_t>(random() % 700)));
  t_bar_list bars;
  for (int i = 0; i < 250; ++i)
    bars.push_back(bar(i, 300 + static_cast<std::int32_t>(random() % 1500)));
  for (const std::int32_t limit : {0, 3}) {
    SCOPED_TRACE(limit);
    const std::int32_t blade = 5;
    std::vector<double> room;
    std::vector<int> count(bars.size(), 0);
    for (const auto& b : bars)
      room.push_back(b.length);
    std::vector<std::int32_t> expected(pieces.size(), -1);
    for (const auto& x : pieces)
      for (std::size_t b = 0; b < bars.size(); ++b)
        if (room[b] >= x.length && (limit == 0 || count[b] < limit)) {
          room[b] = std::max(0.0, room[b] - x.length - blade);
          ++count[b];
          expected[x.index] = bars[b].index;
          break;
        }
    t_fixture f(pieces, bars);
    fill_bars_first_fit_open(f.s, pieces, bars, limit, blade);
    EXPECT_EQ(f.s.piece_stock, expected);
    ASSERT_GT(std::count(expected.begin(), expected.end(), -1), 0);  // some pieces find no room
  }
}

TEST(DirectFitting, AStopAskedInTheBarNotificationEndsEveryFill)
{
  // The owner passes a stop on in the bar notification, so every fill that
  // goes on for long must give it, also those that choose among bar lengths
  // without the pattern builder. Here the first notification asks for the
  // stop, before anything is cut.
  t_piece_list pieces;
  for (int i = 0; i < 40; ++i)
    pieces.push_back(piece(i, 150 + 13 * i));
  t_bar_list bars;
  for (int i = 0; i < 30; ++i)
    bars.push_back(bar(i, i < 15 ? 1000 : 800));
  struct t_case {
    const char* name;
    void (*fill)(t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& pieces, const t_bar_list& bars);
  };
  const t_case cases[] = {
      {"least waste bar", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                             const t_bar_list& b) { fill_bars_by_least_waste_bar(e, s, p, b, 1000); }},
      {"most used bar", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                           const t_bar_list& b) { fill_bars_by_most_used_bar(e, s, p, b, 1000); }},
      {"best-fit window", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                             const t_bar_list& b) { fill_bars_best_fit_window(e, s, p, b); }},
      {"first fit", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                       const t_bar_list& b) { fill_bars_first_fit(e, s, p, b); }},
      {"first fit on open bars", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                                    const t_bar_list& b) { fill_bars_first_fit_open(s, p, b, 0, 0, &e); }},
      {"in order", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                      const t_bar_list& b) { fill_bars_in_order(e, s, p, b); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_fixture f(pieces, bars);
    struct t_stopper {
      t_bar_optimizer* e;
      int calls = 0;
    } stopper{&f.e};
    f.e.bar_progress = {[](void* user) {
                          auto* s = static_cast<t_stopper*>(user);
                          if (++s->calls == 1)
                            stop_bar_optimizer(*s->e);
                        },
                        &stopper};
    c.fill(f.e, f.s, pieces, bars);
    EXPECT_GE(stopper.calls, 1);
    int placed = 0;
    for (const auto& b : f.s.bars)
      placed += b.num_utilized();
    EXPECT_EQ(placed, 0);
  }
}

TEST(DirectFitting, TotalsAndMapsAgreeWithTheBarsKept)
{
  // Short and long stock bars alternate, with different prices; the long
  // pieces pass over the short bars, so bars without pieces lie between
  // bars with pieces. Whether the fill ends or a stop ends it after four
  // pieces, the solution holds the bars with pieces in stock order and its
  // totals and maps are those of these bars; the stopped fill placed the
  // first four pieces as the whole fill did and nothing more.
  t_piece_list pieces;
  for (int i = 0; i < 12; ++i)
    pieces.push_back(piece(i, i % 3 == 0 ? 900 : 300 + 40 * i));
  t_bar_list bars;
  for (int i = 0; i < 30; ++i)
    bars.push_back(bar(i, i % 2 == 0 ? 800 : 1000, 0, 0.8 + 0.013 * i));
  using t_fill = void (*)(t_bar_optimizer&, t_bar_solution&, const t_piece_list&, const t_bar_list&);
  const std::pair<const char*, t_fill> fills[] = {
      {"best-fit window", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                             const t_bar_list& b) { fill_bars_best_fit_window(e, s, p, b); }},
      {"first fit", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                       const t_bar_list& b) { fill_bars_first_fit(e, s, p, b); }},
      {"first fit on open bars", [](t_bar_optimizer& e, t_bar_solution& s, const t_piece_list& p,
                                    const t_bar_list& b) { fill_bars_first_fit_open(s, p, b, 0, e.BladeWidth, &e); }},
  };
  for (const auto& [name, fill] : fills) {
    std::vector<std::int32_t> whole;
    for (const bool stopped : {false, true}) {
      SCOPED_TRACE(std::string(name) + (stopped ? ", stopped" : ""));
      t_fixture f(pieces, bars);
      f.e.BladeWidth = 4;
      struct t_stopper {
        t_bar_optimizer* e;
        int stop_at;
        int looks = 0;
      } stopper{&f.e, stopped ? 1 + 5 : 0};  // the look at the bars, then one per piece
      f.e.bar_progress = {[](void* user) {
                            auto* s = static_cast<t_stopper*>(user);
                            s->e->last_poll_ms = 0;
                            if (++s->looks == s->stop_at)
                              stop_bar_optimizer(*s->e);
                          },
                          &stopper};
      fill(f.e, f.s, pieces, bars);
      const t_bar_solution& s = f.s;
      double cost = 0.0, waste = 0.0;
      int with_waste = 0, last_stock = -1;
      std::int64_t used = 0, stock = 0;
      std::vector<std::int32_t> piece_stock(pieces.size(), -1);
      for (std::size_t b = 0; b < s.bars.size(); ++b) {
        const t_solution_bar& r = s.bars[b];
        EXPECT_FALSE(r.placements.empty());
        EXPECT_GT(r.stock_index, last_stock);
        last_stock = r.stock_index;
        EXPECT_EQ(s.utilized_stocks[r.stock_index], static_cast<std::int32_t>(b));
        cost += r.cost;
        waste += r.waste;
        with_waste += r.waste > 0.0 ? 1 : 0;
        used += r.utilized_part_length;
        stock += r.length;
        for (const auto& p : r.placements)
          piece_stock[p.piece] = r.stock_index;
      }
      EXPECT_NEAR(s.cost, cost, 1e-9);
      EXPECT_EQ(s.waste, waste);
      EXPECT_EQ(s.num_wastes, with_waste);
      EXPECT_EQ(s.utilized_part_length, used);
      EXPECT_EQ(s.utilized_stock_length, stock);
      EXPECT_EQ(std::count(s.utilized_stocks.begin(), s.utilized_stocks.end(), -1),
                static_cast<std::ptrdiff_t>(bars.size() - s.bars.size()));
      EXPECT_EQ(s.piece_stock, piece_stock);
      if (!stopped) {
        whole = piece_stock;
        EXPECT_GT(s.bars.size(), 4u);
      } else {
        for (std::size_t i = 4; i < whole.size(); ++i)
          whole[i] = -1;
        EXPECT_EQ(piece_stock, whole);
      }
    }
  }
}

TEST(PatternStrategies, RepetitionsStopAtTheBarsLeft)
{
  // The pattern (three 300s) repeats six times over 18 pieces, but only four
  // bars exist: four bars with the same pattern and sequence number.
  t_piece_list pieces;
  for (int i = 0; i < 18; ++i)
    pieces.push_back(piece(i, 300));
  t_bar_list bars{bar(0, 1000), bar(1, 1000), bar(2, 1000), bar(3, 1000)};
  t_fixture f(pieces, bars);
  fill_bars_by_repeated_pattern(f.e, f.s, bars, pieces);
  ASSERT_EQ(f.s.bars.size(), 4u);
  for (const auto& b : f.s.bars) {
    EXPECT_EQ(b.num_utilized(), 3);
    EXPECT_EQ(b.sequence, 0);
  }
}

TEST(PatternStrategies, InOrderPassesOverBarsThatFitNothing)
{
  t_piece_list pieces{piece(0, 700), piece(1, 600)};
  t_bar_list bars{bar(0, 500), bar(1, 1000), bar(2, 1000)};
  t_fixture f(pieces, bars);
  fill_bars_in_order(f.e, f.s, pieces, bars);
  ASSERT_EQ(f.s.bars.size(), 2u);
  EXPECT_EQ(f.s.bars[0].stock_index, 1);
  EXPECT_EQ(f.s.utilized_stocks[0], -1);
}

TEST(PatternSearch, CutsWholeRepetitionsAndLeavesTheRest)
{
  // Two 498s fill a bar of 1000 with blade 4 exactly: waste 0 and no last cut.
  t_piece_list pieces{piece(0, 498), piece(1, 498), piece(2, 498), piece(3, 498), piece(4, 498)};
  t_bar_list bars{bar(0, 1000), bar(1, 1000), bar(2, 1000), bar(3, 1000)};
  t_fixture f(pieces, bars);
  f.e.BladeWidth = 4;
  cutting_pattern_search(f.e, f.s, pieces, bars);
  ASSERT_EQ(f.s.bars.size(), 3u);
  EXPECT_EQ(f.s.bars[0].waste, 0.0);
  EXPECT_EQ(f.s.bars[0].last_blade_thick, 0.0);
  EXPECT_EQ(f.s.utilized_part_length, 5 * 498);
  for (int i = 0; i < 5; ++i)
    EXPECT_NE(f.s.piece_stock[i], -1);
}

TEST(PatternSearch, AStopEndsTheFillOfTheRemainder)
{
  // A stop that comes while patterns are chosen leaves the pieces to the fill
  // of the remainder, which must give way to the stop too instead of placing
  // a large job piece by piece. Both fills (first fit, and least waste when a
  // waste bound is set) are asked.
  t_piece_list pieces;
  for (int i = 0; i < 60; ++i)
    pieces.push_back(piece(i, 120 + 7 * i));
  t_bar_list bars;
  for (int i = 0; i < 60; ++i)
    bars.push_back(bar(i, 1000));
  const std::pair<const char*, std::int32_t> cases[] = {{"first fit", 0}, {"least waste", 50}};
  for (const auto& [name, max_garbage] : cases) {
    SCOPED_TRACE(name);
    t_fixture f(pieces, bars);
    f.e.MaxGarbageWaste = max_garbage;
    int calls = 0;
    f.e.bar_progress = {[](void* user) { ++*static_cast<int*>(user); }, &calls};
    stop_bar_optimizer(f.e);
    cutting_pattern_search(f.e, f.s, pieces, bars);
    EXPECT_GE(calls, 1);
    int placed = 0;
    for (const auto& b : f.s.bars)
      placed += b.num_utilized();
    EXPECT_EQ(placed, 0);
  }
}

TEST(AnglePost, ChainedBarsKeepTheirOrderAndRelayoutUnplacesWhatNoLongerFits)
{
  // 90/45, 45/135, 135/90: each end matches the next start.
  t_piece_list pieces{piece(0, 300, 90, 45), piece(1, 300, 45, 135), piece(2, 300, 135, 90)};
  t_bar_list bars{bar(0, 1000)};
  t_fixture f(pieces, bars);
  f.e.Width = 40;
  f.e.BladeWidth = 4;
  t_solution_bar b;
  b.length = 1000;
  b.stock_index = 0;
  for (int i = 0; i < 3; ++i) {
    t_piece_placement p;
    p.piece = i;
    b.placements.push_back(p);
    f.s.piece_stock[i] = 0;
  }
  f.s.bars.push_back(b);
  f.s.utilized_stocks[0] = 0;
  EXPECT_FALSE(try_piece_orders(f.e, f.s));

  // The same pieces on a bar of 600: the real layout holds two of them.
  f.s.bars[0].length = 600;
  relayout_solution_bars(f.e, f.s);
  ASSERT_EQ(f.s.bars.size(), 1u);
  EXPECT_EQ(f.s.bars[0].num_utilized(), 2);
  int unplaced = 0;
  for (int i = 0; i < 3; ++i)
    unplaced += f.s.piece_stock[i] == -1 ? 1 : 0;
  EXPECT_EQ(unplaced, 1);
  EXPECT_EQ(f.s.utilized_part_length, 600);
}
