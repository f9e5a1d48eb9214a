#include "engines/linear/pattern_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace {

struct t_built {
  int size = 0;
  int rows = 0;
  double waste = 0.0;
  std::vector<std::vector<int>> row_pieces;  // piece positions per row
};

void record(void* user, void*)
{
  auto* b = static_cast<t_bar_pattern_builder*>(user);
  auto* out = static_cast<t_built*>(b->argument);
  out->size = get_pattern_size(*b);
  out->rows = get_pattern_repetitions(*b);
  out->waste = get_pattern_waste(*b);
  for (int r = 0; r < out->rows; ++r) {
    std::vector<int> row;
    for (int c = 0; c < out->size; ++c) {
      t_piece_placement p;
      EXPECT_TRUE(get_pattern_placement(*b, c, r, p));
      row.push_back(p.piece);
    }
    out->row_pieces.push_back(row);
  }
}

void stop_at_once(void* user, void*)
{
  stop_pattern_builder(*static_cast<t_bar_pattern_builder*>(user));
}

struct t_setup {
  std::int32_t bar = 1000;
  std::int32_t blade = 0;
  std::vector<std::int32_t> lengths;
  std::int32_t exact_limit = 200000;
  std::int32_t max_pieces = 0;
  std::int32_t garbage = 0;
  std::int32_t reused = 0;
  std::uint8_t repeat = 0;
};

t_built build(t_bar_pattern_builder& b, const t_setup& s)
{
  t_built out;
  b.bar_length = s.bar;
  b.blade_width = s.blade;
  b.exact_fill_limit = s.exact_limit;
  b.max_pieces_per_bar = s.max_pieces;
  b.max_garbage_waste = s.garbage;
  b.min_reused_waste = s.reused;
  b.repeat = s.repeat;
  set_pattern_piece_count(b, static_cast<int>(s.lengths.size()));
  for (std::size_t i = 0; i < s.lengths.size(); ++i)
    b.pieces[i].length = s.lengths[i];
  set_pattern_callbacks(b, &b, stop_at_once, record, &out);
  build_pattern(b);
  return out;
}

std::int64_t placed_length(const t_bar_pattern_builder& b, const t_built& r)
{
  std::int64_t sum = 0;
  if (!r.row_pieces.empty())
    for (int p : r.row_pieces[0])
      sum += b.pieces[p].length;
  return sum;
}

}  // namespace

TEST(PatternBuilder, FillsSquarePiecesAsTheRulesSay)
{
  struct t_case {
    const char* name;
    t_setup setup;
    int size;
    std::int64_t placed;
    double waste;
    std::int32_t last_blade;
  };
  const t_case cases[] = {
      // Only three of five equal pieces are offered; 3 x 300 + 2 kerfs = 910.
      {"equal pieces capped", {1000, 5, {300, 300, 300, 300, 300}}, 3, 900, 85.0, 5},
      // 400 + 3 + 600 overshoots: the 600 alone is the largest total.
      {"largest reachable total", {1000, 3, {400, 600}}, 1, 600, 397.0, 3},
      // An exact fill ends without a last cut.
      {"exact fill", {1000, 3, {400, 597}}, 2, 997, 0.0, 0},
      // Above the exact-fill limit the first fit takes 500, skips 600, adds 400.
      {"first fit above limit", {1000, 0, {500, 600, 400}, 999}, 2, 900, 100.0, 0},
      {"exact below limit", {1000, 0, {500, 600, 400}}, 2, 1000, 0.0, 0},
      // A remainder of 50 is neither scrap (<= 10) nor reusable (>= 100).
      {"first fit gives back", {1000, 0, {500, 450}, 0, 0, 10, 100}, 1, 500, 500.0, 0},
      // Three exact pieces exceed the limit of two: first fit instead.
      {"piece limit", {1000, 0, {300, 300, 300}, 200000, 2}, 2, 600, 400.0, 0},
      // The exact fill skips the total whose remainder falls in the band.
      {"exact respects waste band", {1000, 0, {450, 500}, 200000, 0, 10, 100}, 1, 500, 500.0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_bar_pattern_builder b;
    init_pattern_builder(b);
    const t_built r = build(b, c.setup);
    EXPECT_EQ(r.size, c.size);
    EXPECT_EQ(placed_length(b, r), c.placed);
    EXPECT_DOUBLE_EQ(r.waste, c.waste);
    if (c.size > 0) {
      EXPECT_EQ(b.last_blade, c.last_blade);
    }
  }
}

TEST(PatternBuilder, RepetitionRowsReuseEqualPieces)
{
  t_bar_pattern_builder b;
  init_pattern_builder(b);
  t_setup s{1000, 0, {450, 450, 450, 450, 450}};
  s.repeat = 1;
  const t_built r = build(b, s);
  ASSERT_EQ(r.size, 2);
  ASSERT_EQ(r.rows, 2);
  // Rows use disjoint pieces; the fifth stays free.
  EXPECT_EQ(r.row_pieces[0], (std::vector<int>{0, 1}));
  EXPECT_EQ(r.row_pieces[1], (std::vector<int>{2, 3}));
  EXPECT_EQ(b.pieces[4].placed_counter, -1);
}

TEST(PatternBuilder, RepetitionRowsTakeTheLowestFreePieceOfEachLength)
{
  // Two lengths interleaved with each other and with a piece no row needs:
  // each repeated row takes, for each place of the pattern, the free piece
  // of that length with the lowest index.
  const std::vector<std::int32_t> lengths{600, 400, 400, 600, 600, 400, 250, 400, 600, 600, 400};
  t_bar_pattern_builder b;
  init_pattern_builder(b);
  t_setup s{1000, 0, lengths};
  s.repeat = 1;
  const t_built r = build(b, s);
  ASSERT_EQ(r.size, 2);
  ASSERT_EQ(r.rows, 5);
  std::vector<bool> used(lengths.size(), false);
  for (int piece : r.row_pieces[0])
    used[static_cast<std::size_t>(piece)] = true;
  for (int row = 1; row < r.rows; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    std::vector<int> expected;
    for (int piece : r.row_pieces[0]) {
      std::size_t i = 0;
      while (used[i] || lengths[i] != lengths[static_cast<std::size_t>(piece)])
        ++i;
      used[i] = true;
      expected.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(r.row_pieces[static_cast<std::size_t>(row)], expected);
  }
  EXPECT_EQ(b.pieces[6].placed_counter, -1);
}

TEST(PatternBuilder, AStopWhileRowsAreRepeatedKeepsTheWholeRowsFound)
{
  // Three thousand equal pieces, two to a bar: without a stop 1500 rows. A
  // stop seen while the rows are found ends the search with whole rows, the
  // pieces of no row left free.
  struct t_counter {
    int looks = 0;
    int stop_at = 0;  // 0: never
  };
  const auto asked = [](void* user) {
    auto* c = static_cast<t_counter*>(user);
    ++c->looks;
    return c->stop_at > 0 && c->looks >= c->stop_at;
  };
  const auto run = [&](t_counter& counter) {
    t_bar_pattern_builder b;
    init_pattern_builder(b);
    b.stop_asked = asked;
    b.stop_user = &counter;
    b.candidates_between_stop_checks = 10;
    t_setup s{1000, 0, std::vector<std::int32_t>(3000, 500)};
    s.repeat = 1;
    const t_built r = build(b, s);
    std::vector<int> states;
    for (const auto& piece : b.pieces)
      states.push_back(piece.placed_counter);
    return std::make_pair(r, states);
  };
  t_counter plain;
  const auto [whole, whole_states] = run(plain);
  ASSERT_EQ(whole.rows, 1500);
  for (const int stop_at : {plain.looks - 20, plain.looks / 2}) {
    SCOPED_TRACE("stop at look " + std::to_string(stop_at));
    t_counter counter;
    counter.stop_at = stop_at;
    const auto [r, states] = run(counter);
    EXPECT_EQ(counter.looks, stop_at);  // no look after the one that saw it
    EXPECT_GT(r.rows, 1);
    EXPECT_LT(r.rows, 1500);
    std::vector<int> expected(states.size(), -1);
    for (int row = 0; row < r.rows; ++row) {
      ASSERT_EQ(r.row_pieces[static_cast<std::size_t>(row)].size(), 2u);
      for (int piece : r.row_pieces[static_cast<std::size_t>(row)])
        expected[static_cast<std::size_t>(piece)] = row;
    }
    EXPECT_EQ(states, expected);
  }
}

TEST(PatternBuilder, EveryPieceEndsInItsRowOrInNone)
{
  // The states left by an earlier build are replaced: a piece of row r is at
  // r, every other piece at -1; a repeating build without a pattern leaves
  // every piece at 0.
  struct t_case {
    const char* name;
    std::vector<std::int32_t> lengths;
    std::uint8_t repeat;
    int rows;
    int outside;
  };
  const t_case cases[] = {
      {"one row", {450, 2000, 450, 300, 450}, 0, 1, -1},
      {"repeated rows", {450, 450, 2000, 450, 450, 450}, 1, 2, -1},
      {"nothing fits, not repeating", {2000, 3000}, 0, 1, -1},
      {"nothing fits, repeating", {2000, 3000}, 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_bar_pattern_builder b;
    init_pattern_builder(b);
    t_setup s{1000, 0, c.lengths};
    s.repeat = c.repeat;
    b.bar_length = s.bar;
    b.repeat = s.repeat;
    set_pattern_piece_count(b, static_cast<int>(s.lengths.size()));
    for (std::size_t i = 0; i < s.lengths.size(); ++i) {
      b.pieces[i].length = s.lengths[i];
      b.pieces[i].placed_counter = 7;
    }
    t_built r;
    set_pattern_callbacks(b, &b, stop_at_once, record, &r);
    build_pattern(b);
    ASSERT_EQ(r.rows, c.rows);
    std::vector<int> expected(c.lengths.size(), c.outside);
    for (int row = 0; row < r.rows; ++row)
      for (int piece : r.row_pieces[row])
        expected[piece] = row;
    std::vector<int> states;
    for (const auto& piece : b.pieces)
      states.push_back(piece.placed_counter);
    EXPECT_EQ(states, expected);
  }
}

TEST(PatternBuilder, ExactFillTablesStayBounded)
{
  // A common divisor shrinks a huge bar to a tiny table.
  {
    t_bar_pattern_builder b;
    init_pattern_builder(b);
    const t_built r = build(b, {300000000, 0, {100000000, 100000000, 200000000}, 1000000000});
    EXPECT_EQ(r.size, 2);
    EXPECT_DOUBLE_EQ(r.waste, 0.0);
    EXPECT_LE(b.reach.size(), 4u);
  }
  // No divisor helps: the fill falls back to first fit without a table.
  {
    t_bar_pattern_builder b;
    init_pattern_builder(b);
    const t_built r = build(b, {100000007, 0, {60000001, 50000000, 40000006}, 1000000000});
    EXPECT_EQ(r.size, 2);  // first fit: 60000001 + 40000006
    EXPECT_DOUBLE_EQ(r.waste, 0.0);
    EXPECT_TRUE(b.reach.empty());
  }
}

TEST(PatternBuilder, TablesAreResetBetweenBuilds)
{
  // Same bar length twice: the second build must not see the first's totals.
  t_bar_pattern_builder b;
  init_pattern_builder(b);
  build(b, {1000, 0, {600, 400}});
  const t_built r = build(b, {1000, 0, {700}});
  EXPECT_EQ(r.size, 1);
  EXPECT_DOUBLE_EQ(r.waste, 300.0);
}

TEST(AngledLayout, GrossLengthFollowsCutsAndOverlaps)
{
  t_layout_parameters lp;
  lp.bar_length = 2000;
  lp.blade_width = 4;
  lp.width = 40;
  lp.ox_allowed = lp.oy_allowed = lp.oz_allowed = 0;
  std::vector<t_demand_piece> pieces(3);
  pieces[0].length = 500;
  pieces[0].angle_2 = 45.0;
  pieces[1].length = 500;
  pieces[1].angle_1 = 135.0;
  pieces[2].length = 300;
  t_piece_arrangement a;
  a.order = {0, 1, 2};
  std::vector<t_piece_placement> placements;
  ASSERT_EQ(layout_angled_pieces(lp, 3, pieces.data(), a, placements), 3);
  // 45 then 135 share one cut: overlap W / tan 45 = 40, kerf 4 / cos 45.
  const double kerf45 = 4.0 / std::cos(45.0 * 3.141592653589793 / 180.0);
  EXPECT_NEAR(a.gross_length, 500 + (kerf45 + 500 - 40) + (4 + 300), 1e-9);
  EXPECT_NEAR(a.net_length, 500 + 460 + 300, 1e-9);
  EXPECT_EQ(a.placed_length, 1300);

  // The bar positions agree with the layout and keep every piece in the bar.
  std::vector<double> starts, ends;
  std::vector<int> taken;
  placements.resize(3);
  ASSERT_EQ(layout_bar_positions(lp, pieces.data(), placements, starts, ends, taken), 3);
  EXPECT_NEAR(starts[1], 500 + kerf45 - 40, 1e-9);
  EXPECT_NEAR(ends[2], a.gross_length, 1e-9);

  lp.max_pieces_per_bar = 2;
  EXPECT_EQ(layout_angled_pieces(lp, 3, pieces.data(), a, placements), 2);
}

TEST(AngledLayout, WasteBandKeepsTheLastAcceptableState)
{
  t_layout_parameters lp;
  lp.bar_length = 1000;
  lp.min_reused_waste = 200;  // ends between 0 and 200 are not acceptable
  std::vector<t_demand_piece> pieces(2);
  pieces[0].length = 500;
  pieces[1].length = 400;
  pieces[1].angle_1 = 60.0;
  t_piece_arrangement a;
  a.order = {0, 1};
  std::vector<t_piece_placement> placements;
  EXPECT_EQ(layout_angled_pieces(lp, 2, pieces.data(), a, placements), 1);
  EXPECT_EQ(a.placed_length, 500);
}

TEST(AngledLayout, TurnedAnglesAndSharpestEnd)
{
  t_demand_piece p;
  p.angle_1 = 45.0;
  p.angle_2 = 90.0;
  double l = 0, t = 0;
  turned_angles(1, 0, 0, p, l, t);
  EXPECT_DOUBLE_EQ(l, 135.0);
  EXPECT_DOUBLE_EQ(t, 90.0);
  turned_angles(0, 1, 0, p, l, t);
  EXPECT_DOUBLE_EQ(l, 90.0);
  EXPECT_DOUBLE_EQ(t, 135.0);
  turned_angles(0, 0, 1, p, l, t);
  EXPECT_DOUBLE_EQ(l, 90.0);
  EXPECT_DOUBLE_EQ(t, 45.0);
  EXPECT_DOUBLE_EQ(sharpest_end_angle(p, 1e-5), 45.0);
}

TEST(PatternBuilder, AngledPiecesAreSearchedAndFit)
{
  t_bar_pattern_builder b;
  init_pattern_builder(b);
  b.width = 40;
  b.blade_width = 4;
  b.bar_length = 1110;
  set_pattern_piece_count(b, 4);
  for (auto& p : b.pieces) {
    p.length = 300;
    p.angle_1 = 45.0;
    p.angle_2 = 135.0;
  }
  t_built out;
  b.repeat = 0;
  set_pattern_callbacks(b, &b, stop_at_once, record, &out);
  build_pattern(b);
  // Parallel 45/135 pieces nest: 300 + 3 x (5.66 + 300 - 40) = 1097 < 1110,
  // where square cuts would need 1212.
  EXPECT_EQ(out.size, 4);
  EXPECT_NEAR(out.waste, 1110 - 1097 - 4, 0.1);
}

TEST(PatternBuilder, ConsumedRowsLeaveTheirPiecesOut)
{
  // Pattern 450 + 450 repeats twice over five pieces; consuming one row
  // leaves the second row's pieces (renumbered to row 0) and the free one.
  t_bar_pattern_builder b;
  init_pattern_builder(b);
  t_setup s{1000, 0, {450, 450, 450, 450, 450}};
  s.repeat = 1;
  struct t_keep {
    static void rows(void* user, void*)
    {
      auto* builder = static_cast<t_bar_pattern_builder*>(user);
      consume_pattern_rows(*builder, 1);
    }
  };
  b.bar_length = s.bar;
  set_pattern_piece_count(b, 5);
  for (int i = 0; i < 5; ++i)
    set_pattern_piece(b, i, 450, 90.0, 90.0);
  set_pattern_callbacks(b, &b, stop_at_once, t_keep::rows, nullptr);
  build_pattern(b);
  EXPECT_EQ(get_pattern_piece_count(b), 3);
  EXPECT_EQ(b.rows, 1);
  int in_row = 0;
  for (int i = 0; i < 3; ++i)
    in_row += get_pattern_piece_state(b, i) == 0 ? 1 : 0;
  EXPECT_EQ(in_row, 2);
}
