#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <random>
#include <string>
#include <utility>

#include "engines/rectangular/staged_layout.h"
#include "engines/rectangular/staged_search.h"
#include "engines/rectangular/staged_tree.h"
#include "rect_job_runner.h"

namespace {

t_staged_kind kind_of(int length, int width, int count = 1)
{
  t_staged_kind k;
  k.length = length;
  k.width = width;
  k.count = count;
  return k;
}

void check_staged_sheet(const t_staged_sheet& layout, const std::vector<t_staged_kind>& kinds,
                        const t_rect_stock& stock, int kerf, int stage_limit)
{
  const auto violations = staged_sheet_violations(layout, kinds, stock, kerf, stage_limit);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
}

// Pieces put one by one into the gaps of a staged layout: onto stacks (a
// narrower piece is trimmed), after the last stack of a strip, after the last
// strip, wherever the free rectangle is smallest. Every layout, in both
// directions, with and without kerf and trims, keeps to three stages and a
// trimming cut; a piece that fits nowhere is refused and changes nothing.
TEST(StagedLayout, PiecesGoIntoTheGapsOfStagesAndTrims)
{
  const std::vector<std::pair<int, int>> sizes = {{60, 40}, {35, 25}, {30, 12}, {90, 30}, {20, 20}};
  struct t_case {
    const char* name;
    int direction, kerf;
    t_rect_sides trim;
  };
  const t_case cases[] = {
      {"plain", 0, 0, {}},
      {"transposed", 1, 0, {}},
      {"kerf", 0, 3, {}},
      {"transposed with kerf", 1, 3, {}},
      {"all trims", 0, 2, {4, 6, 5, 3}},
      {"transposed with trims", 1, 2, {4, 6, 5, 3}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Strips along y take the sizes turned, so that the layouts mirror.
    const bool trimmed = c.trim.top + c.trim.left + c.trim.bottom + c.trim.right > 0;
    // Trims take 10 off each side's length: the sheet grows by as much. The
    // last kind is as large as the whole sheet.
    const int side = trimmed ? 110 : 100;
    std::vector<t_staged_kind> kinds;
    for (const auto& [length, width] : sizes)
      kinds.push_back(c.direction == 0 ? kind_of(length, width) : kind_of(width, length));
    kinds.push_back(kind_of(side, side));
    t_rect_stock stock;
    stock.length = stock.width = side;
    stock.trim = c.trim;
    t_staged_settings settings;
    settings.kerf = c.kerf;
    const auto frame = make_staged_frame(stock, settings, c.direction);
    const std::vector<std::uint8_t> plain(kinds.size(), 1), turned(kinds.size(), 0);
    std::vector<t_staged_option> options;
    list_staged_options(kinds, plain, turned, frame, options);
    auto option_of = [&](int kind) {
      for (std::size_t j = 0; j < options.size(); ++j)
        if (options[j].kind == kind)
          return static_cast<int>(j);
      return -1;
    };
    // The whole sheet as a piece fits only where no trim takes anything off.
    EXPECT_EQ(option_of(5) >= 0, !trimmed);
    t_staged_strips strips;
    for (const int kind : {0, 1, 2, 4, 3})
      ASSERT_TRUE(insert_staged_piece(frame, options, settings, strips, option_of(kind))) << kind;
    t_staged_sheet layout;
    emit_staged_strips(frame, options, strips, layout);
    ASSERT_EQ(layout.pieces.size(), 5U);
    check_staged_sheet(layout, kinds, stock, c.kerf, 4);
    if (!trimmed && c.kerf == 0) {
      // 35 x 25 beside 60 x 40, 30 x 12 below it in its stack (trimmed),
      // 20 x 20 below 60 x 40, and 90 x 30 in a strip of its own.
      auto corner = [&](int kind) {
        for (const auto& piece : layout.pieces)
          if (piece.kind == kind)
            return std::make_pair(piece.x1, piece.y1);
        return std::make_pair(-1, -1);
      };
      auto at = [&](int along, int across) {
        return c.direction == 0 ? std::make_pair(along, across) : std::make_pair(across, along);
      };
      EXPECT_EQ(corner(1), at(60, 0));
      EXPECT_EQ(corner(2), at(60, 25));
      EXPECT_EQ(corner(4), at(0, 40));
      EXPECT_EQ(corner(3), at(0, 60));
    }
    if (!trimmed) {
      const auto before = strips;
      EXPECT_FALSE(insert_staged_piece(frame, options, settings, strips, option_of(5)));
      ASSERT_EQ(strips.size(), before.size());
      for (std::size_t i = 0; i < strips.size(); ++i)
        EXPECT_EQ(strips[i].stacks.size(), before[i].stacks.size());
    }
  }
}

// The ways of searching: the sheet builder's, and those of the searches
// that lay whole solutions out at once.
std::vector<t_tree_search_options> search_ways()
{
  std::vector<t_tree_search_options> ways(4);
  ways[1].merge_equal = true;
  ways[2].merge_equal = ways[2].ordered_stacks = true;
  ways[3].merge_equal = true;
  ways[3].sheet_weight = 0.05;
  return ways;
}

// Pieces cut from a 100 x 100 sheet in three stages without waste, given in
// a shuffled order: every way of searching lays them all out on the one
// sheet there is. Three such sets go on three sheets when partial solutions
// are kept once: the builder's search, whose beam fills with the same
// partial solutions reached in other orders, leaves a piece over there.
TEST(StagedTree, PiecesOfWholeSheetsGoBackOnAsManySheets)
{
  // Strips of 40, 35 and 25; stacks of pieces of their stack's width.
  const std::vector<std::pair<int, int>> sizes = {{30, 40}, {45, 25}, {45, 15}, {25, 40}, {50, 35}, {20, 35},
                                                  {30, 20}, {30, 15}, {60, 25}, {40, 10}, {40, 15}};
  std::vector<int> order(sizes.size());
  for (std::size_t i = 0; i < order.size(); ++i)
    order[i] = static_cast<int>(i);
  std::mt19937 generator(5);
  std::shuffle(order.begin(), order.end(), generator);
  t_tree_problem problem;
  for (const int i : order) {
    problem.kinds.push_back(
        kind_of(sizes[static_cast<std::size_t>(i)].first, sizes[static_cast<std::size_t>(i)].second));
    problem.values.push_back(static_cast<double>(rect_area(problem.kinds.back().length, problem.kinds.back().width)));
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = sheet.shape.width = 100;
  sheet.available = 1;
  sheet.plain.assign(problem.kinds.size(), 1);
  sheet.turned.assign(problem.kinds.size(), 0);
  problem.sheets = {sheet};
  problem.directions = {0};
  for (const int sets : {1, 3}) {
    for (auto& kind : problem.kinds)
      kind.count = sets;
    problem.sheets[0].available = sets;
    t_staged_tree tree(problem);
    const auto ways = search_ways();
    for (std::size_t w = sets == 1 ? 0 : 1; w < ways.size(); ++w) {
      SCOPED_TRACE(testing::Message() << sets << " sets, way " << w);
      t_tree_solution solution;
      ASSERT_TRUE(tree.search(64, t_tree_goal::place_all, ways[w], nullptr, solution));
      EXPECT_EQ(solution.placed_area, 10000 * sets);
      ASSERT_EQ(solution.sheets.size(), static_cast<std::size_t>(sets));
      std::vector<int> placed(problem.kinds.size(), 0);
      for (const auto& built : solution.sheets) {
        check_staged_sheet(built.layout, problem.kinds, sheet.shape, 0, 4);
        for (const auto& piece : built.layout.pieces)
          ++placed[static_cast<std::size_t>(piece.kind)];
      }
      EXPECT_EQ(placed, std::vector<int>(problem.kinds.size(), sets));
    }
  }
}

// A search told how much waste a plan may have keeps only partial solutions
// whose closed sheets, strips and stacks waste no more. Three sets of the
// pieces above leave no waste on three sheets. Allowed none, a narrow beam
// (which without the limit closes sheets with waste) ends with fewer pieces
// on full sheets, a wider one finds the three; with one more small piece
// that wider beam fills three sheets whole and puts it on a fourth.
TEST(StagedTree, AWasteLimitKeepsOnlyPartialSolutionsThatMayKeepIt)
{
  const std::vector<std::pair<int, int>> sizes = {{30, 40}, {45, 25}, {45, 15}, {25, 40}, {50, 35}, {20, 35},
                                                  {30, 20}, {30, 15}, {60, 25}, {40, 10}, {40, 15}};
  t_tree_problem problem;
  for (const auto& [length, width] : sizes) {
    problem.kinds.push_back(kind_of(length, width, 3));
    problem.values.push_back(static_cast<double>(rect_area(length, width)));
  }
  t_tree_sheet_kind sheet;
  sheet.shape.length = sheet.shape.width = 100;
  sheet.available = 4;
  sheet.plain.assign(problem.kinds.size() + 1, 1);
  sheet.turned.assign(problem.kinds.size() + 1, 0);
  problem.sheets = {sheet};
  problem.directions = {0};
  t_tree_search_options how;
  how.merge_equal = true;
  how.waste_limit = 0;
  struct t_case {
    int beam;
    bool small_piece;
    std::int64_t placed;  // 0: fewer than all
    std::size_t sheets;
  };
  for (const t_case& c : {t_case{4, false, 0, 0}, t_case{32, false, 30000, 3}, t_case{32, true, 30100, 4}}) {
    SCOPED_TRACE(testing::Message() << "beam " << c.beam << (c.small_piece ? ", small piece" : ""));
    if (c.small_piece) {
      problem.kinds.push_back(kind_of(10, 10));
      problem.values.push_back(100);
    }
    t_staged_tree tree(problem);
    t_tree_solution plan;
    ASSERT_TRUE(tree.search(c.beam, t_tree_goal::place_all, how, nullptr, plan));
    if (c.placed == 0) {
      EXPECT_LT(plan.placed_area, 30000);
    } else {
      EXPECT_EQ(plan.placed_area, c.placed);
      EXPECT_EQ(plan.sheets.size(), c.sheets);
    }
    for (std::size_t t = 0; t < plan.sheets.size(); ++t) {
      check_staged_sheet(plan.sheets[t].layout, problem.kinds, sheet.shape, 0, 4);
      if (t + 1 < plan.sheets.size()) {
        EXPECT_EQ(plan.sheets[t].layout.area, 10000);
      }
    }
  }
}

// Filling one sheet picks the pieces of the largest value, not of the
// largest area: two halves worth 3 each beat a whole sheet worth 5.
TEST(StagedTree, FillingOneSheetTakesTheLargestValue)
{
  t_tree_problem problem;
  problem.kinds = {kind_of(100, 50), kind_of(50, 50, 3)};
  problem.values = {5.0, 3.0};
  t_tree_sheet_kind sheet;
  sheet.shape.length = 100;
  sheet.shape.width = 50;
  sheet.available = 1;
  sheet.plain = {1, 1};
  sheet.turned = {0, 0};
  problem.sheets = {sheet};
  problem.directions = {0, 1};
  t_staged_tree tree(problem);
  t_tree_solution solution;
  ASSERT_TRUE(tree.search(8, t_tree_goal::fill_one_sheet, nullptr, solution));
  EXPECT_DOUBLE_EQ(solution.value, 6.0);
  ASSERT_EQ(solution.sheets.size(), 1U);
  EXPECT_EQ(solution.sheets[0].layout.pieces.size(), 2U);
}

// On a limited number of sheets the pieces of the largest value go in: a
// whole sheet worth 10 and two halves beat four halves, and nothing goes on
// a third sheet.
TEST(StagedTree, FillingSheetsTakesTheLargestValueOnTheSheetsAvailable)
{
  t_tree_problem problem;
  problem.kinds = {kind_of(100, 100), kind_of(100, 50, 4)};
  problem.values = {10.0, 1.0};
  t_tree_sheet_kind sheet;
  sheet.shape.length = 100;
  sheet.shape.width = 100;
  sheet.available = 2;
  sheet.plain = {1, 1};
  sheet.turned = {0, 0};
  problem.sheets = {sheet};
  problem.directions = {0};
  t_staged_tree tree(problem);
  t_tree_solution solution;
  ASSERT_TRUE(tree.search(16, t_tree_goal::fill_sheets, nullptr, solution));
  EXPECT_DOUBLE_EQ(solution.value, 12.0);
  ASSERT_EQ(solution.sheets.size(), 2U);
  EXPECT_EQ(solution.placed_area, 20000);
}

// Sheets no layout can do with. The area bound counts the kerf around every
// piece; pieces larger than half the sheet both ways each need a sheet of
// their own, and so do the middle-sized pieces that cannot lie beside them.
// Pieces that may turn on a sheet that is not square are counted by area
// only: turned, two of them may share a sheet.
TEST(SheetCountLowerBound, CountsTheSheetsNoLayoutCanAvoid)
{
  struct t_case {
    const char* name;
    std::vector<t_bound_piece> pieces;
    std::int64_t lu, lv, kerf, sheets;
  };
  const t_case cases[] = {
      {"area", {{30, 30, 20, false}}, 100, 100, 0, 2},
      {"area with the kerf", {{5, 10, 2, false}}, 10, 10, 1, 2},
      {"larger than half both ways", {{60, 60, 3, false}}, 100, 100, 0, 3},
      {"middle pieces beside the large", {{60, 60, 2, false}, {50, 50, 1, false}}, 100, 100, 0, 3},
      {"middle pieces that fit beside", {{60, 60, 2, false}, {40, 40, 1, false}}, 100, 100, 0, 2},
      {"turning on a square sheet", {{60, 60, 2, true}, {50, 50, 1, true}}, 100, 100, 0, 3},
      {"turning on a long sheet", {{11, 7, 2, true}}, 20, 12, 0, 1},
      {"no turning on a long sheet", {{11, 7, 2, false}}, 20, 12, 0, 2},
      {"no room", {{1, 1, 1, false}}, 0, 10, 0, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(sheet_count_lower_bound(c.pieces, c.lu, c.lv, c.kerf), c.sheets);
  }
}

// Small jobs of different character on one sheet size: mixed sizes with
// some parts turnable, large parts that leave little choice, many small
// ones with a kerf, and a trimmed sheet with breaks.
struct t_small_case {
  const char* name;
  t_test_job job;
};

std::vector<t_small_case> small_cases()
{
  std::vector<t_small_case> cases;
  {
    std::mt19937 generator(11);
    t_test_job job;
    for (int i = 0; i < 40; ++i)
      job.parts.push_back({10 + static_cast<int>(generator() % 60), 10 + static_cast<int>(generator() % 60),
                           static_cast<std::uint8_t>(i % 3 == 0 ? 1 : 0)});
    job.stock = {{100, 100, {}, 40}};
    cases.push_back({"mixed sizes", job});
  }
  {
    std::mt19937 generator(5);
    t_test_job job;
    for (int i = 0; i < 16; ++i)
      job.parts.push_back({45 + static_cast<int>(generator() % 50), 30 + static_cast<int>(generator() % 60), 1});
    job.stock = {{100, 100, {}, 16}};
    cases.push_back({"large parts", job});
  }
  {
    std::mt19937 generator(23);
    t_test_job job;
    for (int i = 0; i < 30; ++i)
      job.parts.push_back({5 + static_cast<int>(generator() % 25), 5 + static_cast<int>(generator() % 25), 0});
    job.stock = {{100, 60, {}, 20}};
    job.kerf = 2;
    job.seed = 9;
    cases.push_back({"small parts and kerf", job});
  }
  {
    t_test_job job;
    job.parts = {{310, 220, 1, rect_not_set, 5}, {170, 95, 0, rect_not_set, 9}, {440, 130, 1, rect_not_set, 4}};
    job.stock = {{1000, 600, {}, 6}};
    job.stock[0].trim = {10, 10, 0, 0};
    job.kerf = 3;
    job.break_width = 20;
    job.seed = 3;
    cases.push_back({"trimmed sheet and breaks", job});
  }
  return cases;
}

class StagedJobs : public ::testing::TestWithParam<t_small_case> {};

// The chains of the search run on as many threads as allowed; which thread
// runs which chain, and when, does not change the layout: for a job and a
// seed the layouts on 1, 3 and 8 threads are the same.
TEST_P(StagedJobs, ThreadsDoNotChangeTheLayout)
{
  for (int engine : {0, 2}) {
    SCOPED_TRACE(engine);
    auto job = GetParam().job;
    job.engine = engine;
    job.level = 12;
    t_rectangular_optimizer one;
    set_rect_thread_count(one, 1);
    const auto a = run_test_job(job, one);
    EXPECT_TRUE(a.violations.empty()) << describe_violations(a.violations);
    EXPECT_EQ(a.placed, a.part_count);
    for (int threads : {3, 8}) {
      t_rectangular_optimizer more;
      set_rect_thread_count(more, threads);
      EXPECT_TRUE(same_layouts(a, run_test_job(job, more))) << threads << " threads";
    }
  }
}

// A higher level runs the same passes as a lower one and more: it never
// needs more sheets. Edge to edge runs the staged chains too and so never
// needs more sheets than multiple stages at the same level.
TEST_P(StagedJobs, HigherLevelsAndEdgeToEdgeNeverNeedMoreSheets)
{
  auto job = GetParam().job;
  std::size_t staged_before = 1000, edge_before = 1000;
  for (int level : {1, 3, 10, 25}) {
    SCOPED_TRACE(level);
    job.level = level;
    job.engine = 2;
    const auto staged = run_test_job(job);
    job.engine = 0;
    const auto edge = run_test_job(job);
    EXPECT_TRUE(staged.violations.empty()) << describe_violations(staged.violations);
    EXPECT_TRUE(edge.violations.empty()) << describe_violations(edge.violations);
    EXPECT_EQ(staged.placed, staged.part_count);
    EXPECT_EQ(edge.placed, edge.part_count);
    EXPECT_LE(staged.sheets.size(), staged_before);
    EXPECT_LE(edge.sheets.size(), edge_before);
    EXPECT_LE(edge.sheets.size(), staged.sheets.size());
    staged_before = staged.sheets.size();
    edge_before = edge.sheets.size();
  }
}

// Two jobs of 40 turnable pieces on which a higher level once needed one
// sheet more than a lower one, because what followed the passes started
// from wherever the passes had got to. Every level from 1 to 6 here lays
// them out on as few sheets as the level before or fewer.
TEST(StagedSearch, AHigherLevelNeverNeedsMoreSheets)
{
  struct t_case {
    const char* name;
    std::vector<std::pair<int, int>> sizes;
    int sheet;
  };
  const t_case cases[] = {
      {"one full sheet",
       {{71, 57}, {87, 34}, {36, 52}, {8, 30},  {26, 27}, {44, 29}, {51, 60}, {71, 75}, {57, 63}, {100, 45},
        {21, 79}, {77, 52}, {55, 86}, {78, 39}, {2, 97},  {15, 83}, {40, 54}, {33, 98}, {82, 36}, {9, 26},
        {70, 54}, {54, 45}, {83, 53}, {12, 67}, {32, 9},  {63, 36}, {61, 35}, {15, 30}, {48, 75}, {15, 60},
        {5, 6},   {40, 70}, {76, 40}, {1, 38},  {37, 20}, {42, 75}, {2, 26},  {41, 27}, {13, 67}, {9, 69}},
       300},
      {"small pieces on small sheets",
       {{4, 7}, {1, 3}, {6, 7}, {8, 2}, {9, 4},  {6, 2},  {7, 7},  {3, 6}, {2, 7}, {1, 3},
        {3, 8}, {4, 3}, {1, 9}, {8, 1}, {1, 10}, {7, 6},  {9, 5},  {3, 7}, {8, 3}, {6, 9},
        {2, 5}, {5, 1}, {8, 4}, {6, 3}, {7, 10}, {5, 10}, {5, 2},  {5, 9}, {9, 6}, {10, 2},
        {9, 9}, {7, 2}, {1, 2}, {8, 9}, {2, 10}, {7, 2},  {3, 10}, {2, 7}, {9, 4}, {3, 1}},
       10},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_test_job job;
    for (const auto& [length, width] : c.sizes)
      job.parts.push_back({length, width, 1});
    job.stock = {{c.sheet, c.sheet, {}, 40}};
    job.engine = 2;
    std::size_t before = 1000;
    for (int level = 1; level <= 6; ++level) {
      SCOPED_TRACE(level);
      job.level = level;
      const auto result = run_test_job(job);
      EXPECT_TRUE(result.violations.empty()) << describe_violations(result.violations);
      EXPECT_EQ(result.placed, result.part_count);
      EXPECT_LE(result.sheets.size(), before);
      before = result.sheets.size();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Small, StagedJobs, ::testing::ValuesIn(small_cases()),
                         [](const ::testing::TestParamInfo<t_small_case>& param) {
                           std::string name;
                           for (const char* c = param.param.name; *c != 0; ++c)
                             if (std::isalnum(static_cast<unsigned char>(*c)) != 0)
                               name += *c;
                           return name;
                         });

// Jobs on which the search ends with one sheet fewer than its passes gave,
// by laying strips and sheets out anew with the pieces of the sheet it
// dropped: with a kerf, trims, breaks, strips either way and two or three
// stages, the layouts it ends with keep every rule the checker knows.
TEST(StagedSearch, LayoutsOnFewerSheetsKeepKerfTrimsAndBreaks)
{
  struct t_case {
    const char* name;
    unsigned seed;
    int kerf;
    bool trimmed;
    int break_width, break_length;
    int first_direction, stages;
  };
  const t_case cases[] = {
      {"trimmed, strips down the sheet", 7, 2, true, -1, -1, 1, 2},
      {"two stages, strips down the sheet", 9, 1, false, -1, -1, 1, 1},
      {"trimmed, two stages, break across", 16, 2, true, 6, -1, 0, 1},
      {"breaks both ways, thick kerf", 20, 3, false, 6, 5, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::mt19937 generator(c.seed);
    t_test_job job;
    const int n = 25 + static_cast<int>(generator() % 20);
    for (int i = 0; i < n; ++i) {
      const int length = 5 + static_cast<int>(generator() % 40);
      const int width = 5 + static_cast<int>(generator() % 40);
      job.parts.push_back({length, width, static_cast<std::uint8_t>(generator() % 2)});
    }
    job.stock = {{100, 80, {}, n}};
    if (c.trimmed)
      job.stock[0].trim = {3, 0, 2, 0};
    job.kerf = c.kerf;
    job.break_width = c.break_width;
    job.break_length = c.break_length;
    job.first_direction = c.first_direction;
    job.stages = c.stages;
    job.engine = 2;
    job.level = 10;
    job.seed = static_cast<int>(c.seed);
    const auto r = run_test_job(job);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    EXPECT_EQ(r.placed, r.part_count);
  }
}

// Thousands of equal pieces on one sheet: a layout of that many strips,
// stacks and cuts still comes out whole, with a cut list a saw can follow.
TEST(StagedSearch, ThousandsOfEqualPiecesGiveOneValidSheet)
{
  for (int engine : {0, 2}) {
    SCOPED_TRACE(engine);
    t_test_job job;
    job.parts = {{10, 10, 1, rect_not_set, 2400}};
    job.stock = {{600, 400, {}, 3}};
    job.engine = engine;
    const auto r = run_test_job(job);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    EXPECT_EQ(r.placed, 2400);
    EXPECT_EQ(r.sheets.size(), 1U);
  }
}

// A stop asked for before the searches begin leaves the quick plan, made
// first: every piece placed on sheets that pass the checker, the same
// sheets as the quick plan alone.
TEST(StagedSearch, AStopBeforeTheSearchesKeepsTheQuickPlan)
{
  std::mt19937 generator(13);
  t_staged_job job;
  t_rect_check_job check;
  check.cutter_thickness = 3;
  constexpr int count = 80;
  for (int i = 0; i < count; ++i) {
    t_rect_part part;
    init_rect_part(part);
    part.length = 60 + static_cast<int>(generator() % 300);
    part.width = 40 + static_cast<int>(generator() % 200);
    part.allow_rotation = 1;
    part.index = i;
    part.id = i;
    job.parts.push_back(part);
    check.parts.push_back(part);
    t_rect_stock sheet;
    init_rect_stock(sheet);
    sheet.length = 1000;
    sheet.width = 600;
    sheet.index = i;
    job.stock.push_back(sheet);
    check.stock.push_back(sheet);
  }
  job.group_last = {count - 1};
  init_cut_parameters(job.parameters);
  job.parameters.cutter_thickness = 3;
  job.level = 100;
  job.threads = 2;
  std::atomic<bool> stop{true};
  job.stop = &stop;
  t_layout_solution stopped, quick;
  for (auto* solution : {&stopped, &quick}) {
    init_layout_solution(*solution);
    solution->num_parts = solution->num_stocks = count;
  }
  run_staged_search(job, stopped);
  make_quick_staged_solution(job, quick);
  EXPECT_EQ(stopped.num_pieces, count);
  EXPECT_TRUE(std::none_of(stopped.part_stock.begin(), stopped.part_stock.end(), [](int s) { return s < 0; }));
  const auto violations = check_rect_layout(check, stopped.sheets, stopped.num_pieces);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);
  EXPECT_EQ(stopped.sheets.size(), quick.sheets.size());
}

}  // namespace
