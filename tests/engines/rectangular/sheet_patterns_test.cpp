/*
 * Tests the filling of stock sheets with repeated patterns, from the grouping of equal parts and
 * sheets through the linear programme to the finished layout. Small tables of kinds are expanded
 * by make_job into single parts and sheets whose index is their position in the job. Tests of
 * whole runs pass that job to run_and_check, which optimises it, runs the layout checker and
 * tallies what was used against what was handed back, so each of them adds just the counts its own
 * case is about. The remaining tests call the grouping, the grid patterns, the programme or the
 * conversion from layouts directly.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/sheet_patterns.h"

namespace {

// The tests fill this by position in braces, so reordering the fields would silently change their
// cases. Quantity is the number of separate parts make_job creates.
struct t_kind {
  int length, width, quantity;
  std::uint8_t allow_rotation = 1;
  std::uint8_t grain = rect_not_set;
};

// Also filled by position: a case that sets a price or a grain has to write the trims first, if
// only as {}.
struct t_sheet_kind {
  int length, width, quantity;
  t_rect_sides trim{};
  double price = 1.0;
  std::uint8_t grain = rect_not_set;
};

struct t_pattern_job {
  std::vector<t_rect_part> parts;
  std::vector<t_rect_stock> stock;
};

// Copies of one kind end up next to each other, which matters because the grouping merges
// consecutive equals. The index must equal the position in the vector, since run_and_check looks
// parts and sheets up by it.
t_pattern_job make_job(const std::vector<t_kind>& kinds, const std::vector<t_sheet_kind>& sheets)
{
  t_pattern_job job;
  for (const auto& k : kinds)
    for (int q = 0; q < k.quantity; ++q) {
      t_rect_part p;
      p.length = k.length;
      p.width = k.width;
      p.allow_rotation = k.allow_rotation;
      p.grain = k.grain;
      p.index = static_cast<int>(job.parts.size());
      // Starting the ids at 1000, and at 500 for sheets, keeps them apart from the positions in
      // these jobs, so a mix-up of id and index shows.
      p.id = 1000 + p.index;
      job.parts.push_back(p);
    }
  for (const auto& s : sheets)
    for (int q = 0; q < s.quantity; ++q) {
      t_rect_stock st;
      st.length = s.length;
      st.width = s.width;
      st.trim = s.trim;
      st.price = s.price;
      st.grain = s.grain;
      st.index = static_cast<int>(job.stock.size());
      st.id = 500 + st.index;
      job.stock.push_back(st);
    }
  return job;
}

struct t_pattern_run {
  t_layout_solution result;
  t_rect_part_list parts_left;
  t_rect_stock_list stock_left;
};

// Runs the pattern path and checks what must hold for every job: the layout
// checker passes, ids follow the parts, and every part and sheet is either
// used exactly once or handed back exactly once.
t_pattern_run run_and_check(const t_pattern_job& job, const t_pattern_limits& limits)
{
  t_pattern_run run;
  run.result.num_parts = static_cast<int>(job.parts.size());
  run.result.num_stocks = static_cast<int>(job.stock.size());
  reset_layout_solution(run.result);
  optimize_by_sheet_patterns(run.result, job.parts, job.stock, limits, run.parts_left, run.stock_left);

  // Of the limits only the kerf reaches the checker. Break sizes and the cut limit are not passed
  // on, so a test that depends on them has to check them itself.
  t_rect_check_job check;
  check.parts = job.parts;
  check.stock = job.stock;
  check.cutter_thickness = limits.cutter_thickness;
  check.stage_limit = 3;
  int placed = 0;
  for (const auto& s : run.result.sheets)
    placed += s.piece_count();
  // EXPECT is used throughout because ASSERT works only in functions returning void; a failed
  // check therefore still lets the tallies below run.
  EXPECT_EQ(placed, run.result.num_pieces);
  const auto violations = check_rect_layout(check, run.result.sheets, placed);
  EXPECT_TRUE(violations.empty()) << describe_violations(violations);

  // One counter per part and per sheet, raised both by use and by being handed back. A lost part
  // ends at 0, and one that is placed twice, or placed and also handed back, ends at 2.
  std::vector<int> part_seen(job.parts.size(), 0), stock_seen(job.stock.size(), 0);
  for (std::size_t s = 0; s < run.result.sheets.size(); ++s) {
    const auto& sheet = run.result.sheets[s];
    stock_seen[static_cast<std::size_t>(sheet.stock_index)] += 1;
    // The result also keeps the links in reverse, from stock record to result sheet and from part
    // to stock record; both must agree with the sheets themselves.
    EXPECT_EQ(run.result.stock_sheet[static_cast<std::size_t>(sheet.stock_index)], static_cast<int>(s));
    EXPECT_FALSE(sheet.pieces.empty());
    for (const auto& p : sheet.pieces) {
      part_seen[static_cast<std::size_t>(p.part_index)] += 1;
      EXPECT_EQ(p.id, job.parts[static_cast<std::size_t>(p.part_index)].id);
      EXPECT_EQ(run.result.part_stock[static_cast<std::size_t>(p.part_index)], sheet.stock_index);
    }
  }
  // This relies on the left-over lists keeping the index each item had in the job, not its place
  // in the shorter list.
  for (const auto& p : run.parts_left.items)
    part_seen[static_cast<std::size_t>(p.index)] += 1;
  for (const auto& s : run.stock_left.items)
    stock_seen[static_cast<std::size_t>(s.index)] += 1;
  for (std::size_t i = 0; i < part_seen.size(); ++i)
    EXPECT_EQ(part_seen[i], 1) << "part " << i;
  for (std::size_t i = 0; i < stock_seen.size(); ++i)
    EXPECT_EQ(stock_seen[i], 1) << "sheet " << i;
  return run;
}

TEST(SheetPatterns, GroupsConsecutiveEqualPartsAndSheets)
{
  // The first two kinds differ only in the rotation flag and the two sheet kinds only in price, so
  // the sizes alone would merge them.
  const auto job = make_job({{100, 50, 3}, {100, 50, 2, 0}, {80, 80, 1}}, {{300, 200, 2}, {300, 200, 1, {}, 2.0}});
  std::vector<t_part_group> parts;
  std::vector<t_stock_group> stock;
  std::vector<std::int32_t> part_map, stock_map;
  group_rect_parts(job.parts, parts, part_map);
  group_rect_stock(job.stock, stock, stock_map);
  ASSERT_EQ(parts.size(), 3U);  // the rotation permission splits equal sizes
  EXPECT_EQ(parts[0].quantity, 3);
  EXPECT_EQ(parts[1].first_position, 3);
  EXPECT_EQ(parts[1].quantity, 2);
  EXPECT_EQ(part_map, (std::vector<std::int32_t>{0, 0, 0, 1, 1, 2}));
  ASSERT_EQ(stock.size(), 2U);  // the price splits equal sheets
  EXPECT_EQ(stock[0].quantity, 2);
  EXPECT_EQ(stock_map, (std::vector<std::int32_t>{0, 0, 1}));
}

// Ten parts at four a sheet: the LP asks for 2.5 sheets, two are committed,
// and the next pass puts the last two on a third sheet.
TEST(SheetPatterns, CommitsWholeRepetitionsPassByPass)
{
  // Two by two parts fit on a sheet of 250, hence four a sheet.
  const auto job = make_job({{100, 100, 10}}, {{250, 250, 5}});
  const auto run = run_and_check(job, {});
  ASSERT_EQ(run.result.sheet_count(), 3);
  EXPECT_EQ(run.result.sheets[0].piece_count(), 4);
  EXPECT_EQ(run.result.sheets[1].piece_count(), 4);
  EXPECT_EQ(run.result.sheets[2].piece_count(), 2);
  EXPECT_TRUE(run.parts_left.items.empty());
  EXPECT_EQ(run.stock_left.items.size(), 2U);
  EXPECT_DOUBLE_EQ(run.result.covered_area, 10 * 100.0 * 100.0);
}

// A kind that fits no sheet must not make the programme infeasible for the
// kinds that do fit.
TEST(SheetPatterns, KindThatFitsNoSheetIsLeftAndOthersStillCommit)
{
  // The four small parts fill exactly one sheet, so two of the three sheets must come back
  // together with the large part.
  const auto job = make_job({{100, 100, 4}, {500, 500, 1}}, {{250, 250, 3}});
  const auto run = run_and_check(job, {});
  EXPECT_EQ(run.result.sheet_count(), 1);
  ASSERT_EQ(run.parts_left.items.size(), 1U);
  EXPECT_EQ(run.parts_left.items[0].length, 500);
  EXPECT_EQ(run.stock_left.items.size(), 2U);
}

TEST(SheetPatterns, NothingFitsLeavesEverythingForTheStrategies)
{
  struct t_case {
    const char* name;
    std::vector<t_kind> kinds;
    std::vector<t_sheet_kind> sheets;
    t_pattern_limits limits;
  };
  // The trim case leaves 250 - 160 = 90 for a part of 100. In the cut limit case both sides, 250
  // and 240, are longer than the 200 allowed, so no cut can cross the sheet either way.
  const std::vector<t_case> cases = {
      {"too large", {{300, 100, 2}}, {{250, 250, 2}}, {}},
      {"trims eat the room", {{100, 100, 2}}, {{250, 250, 2, {0, 160, 0, 0}}}, {}},
      {"cut limit below both sides", {{100, 100, 4}}, {{250, 240, 2}}, {0, 0, 0, 200}},
      // Crossed grain forces a turn, and grid patterns never turn.
      {"crossed grain", {{100, 100, 4, 1, 1}}, {{250, 250, 2, {}, 1.0, 2}}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto job = make_job(c.kinds, c.sheets);
    const auto run = run_and_check(job, c.limits);
    EXPECT_EQ(run.result.sheet_count(), 0);
    EXPECT_EQ(run.parts_left.items.size(), job.parts.size());
    EXPECT_EQ(run.stock_left.items.size(), job.stock.size());
  }
}

// Kerf, trims, break sizes and cut limits: the grid must stay inside the
// usable board with a kerf between pieces, in rows or in columns.
TEST(SheetPatterns, GridLayoutsPassTheCheckerUnderKerfTrimsAndCutLimits)
{
  struct t_case {
    const char* name;
    std::vector<t_kind> kinds;
    std::vector<t_sheet_kind> sheets;
    t_pattern_limits limits;
    int expected_sheets;
  };
  // For the break sizes, 4 by 3 pieces would fit by room alone but leave strips of 11 and 14,
  // narrower than either break; 3 by 2 gives six a sheet, so seven parts take two. Under the cut
  // limit of 300 a cut along the length of 400 is too long, so the sheet has to be divided across
  // its width of 200.
  const std::vector<t_case> cases = {
      // (1000 + 4 - 10 - 10) / 104 = 9 by (500 + 4 - 10 - 10) / 84 = 5.
      {"kerf and trims", {{100, 80, 50}}, {{1000, 500, 2, {10, 10, 10, 10}}}, {4, 0, 0, 0}, 2},
      {"trims below a kerf", {{100, 80, 12}}, {{420, 260, 2, {2, 3, 1, 0}}}, {5, 0, 0, 0}, 1},
      {"break sizes", {{100, 80, 7}}, {{420, 260, 3}}, {3, 30, 20, 0}, 2},
      {"columns under a cut limit", {{90, 40, 9}}, {{400, 200, 2, {5, 7, 0, 0}}}, {2, 0, 0, 300}, 1},
      {"two kinds two sheets", {{100, 80, 6}, {60, 60, 9}}, {{300, 200, 3}, {500, 400, 2, {}, 3.0}}, {2, 0, 0, 0}, 3},
      {"exact fit no kerf", {{50, 50, 16}}, {{200, 200, 1}}, {}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto job = make_job(c.kinds, c.sheets);
    const auto run = run_and_check(job, c.limits);
    EXPECT_EQ(run.result.sheet_count(), c.expected_sheets);
    // The checker is not told this limit. A cut runs along one axis, so one of the two differences
    // is zero and their sum is the cut's length.
    if (c.limits.maximal_cut_length > 0) {
      for (const auto& sheet : run.result.sheets)
        for (const auto& cut : sheet.cuts)
          EXPECT_LE((cut.x2 - cut.x1) + (cut.y2 - cut.y1), c.limits.maximal_cut_length);
    }
  }
}

TEST(SheetPatterns, GridPatternCountsPiecesOnWidenedSizes)
{
  // Three 100-long pieces with two kerfs of 5 need 310: on 310 they fit, on
  // 309 only two do.
  for (const auto& [length, per_row] : std::vector<std::pair<int, int>>{{310, 3}, {309, 2}}) {
    // Sizes are given already widened by the kerf of 5, and the sheet likewise, because the last
    // piece in a row needs no kerf after it. That makes 315 / 105 = 3 pieces, but 314 / 105 only
    // 2; the width of 110 holds a single row.
    std::vector<t_part_group> parts{{105, 105, 9, 0, 0, 1, rect_not_set}};
    std::vector<t_stock_group> stock(1);
    stock[0].length = length + 5;
    stock[0].width = 105 + 5;
    std::vector<t_sheet_pattern> patterns;
    make_grid_patterns(parts, stock, {5, 0, 0, 0}, patterns);
    ASSERT_EQ(patterns.size(), 1U);
    EXPECT_EQ(patterns[0].quantities[0], per_row);
    EXPECT_EQ(patterns[0].layout->piece_count(), per_row);
  }
}

// More kinds than the simplex may pivot: the programme is not solved, and
// nothing may be committed as if it were.
TEST(SheetPatterns, UnsolvedProgrammeCommitsNothing)
{
  // Each kind has its own length, from 20 to 249, so grouping cannot merge them and the programme
  // keeps 230 kinds. With 300 sheets, stock is not what runs short.
  std::vector<t_kind> kinds;
  for (int i = 0; i < 230; ++i)
    kinds.push_back({20 + i, 10, 1});
  const auto job = make_job(kinds, {{1000, 1000, 300}});
  std::vector<t_part_group> parts;
  std::vector<t_stock_group> stock;
  std::vector<std::int32_t> part_map, stock_map;
  group_rect_parts(job.parts, parts, part_map);
  group_rect_stock(job.stock, stock, stock_map);
  std::vector<t_sheet_pattern> patterns;
  const auto status = solve_sheet_pattern_lp(parts, stock, patterns, {});
  EXPECT_NE(status, t_lp_status::optimal);
  for (const auto& p : patterns)
    EXPECT_EQ(p.repetitions, 0.0);
  // The whole path must then hand everything back, which the tallies in run_and_check confirm.
  const auto run = run_and_check(job, {});
  EXPECT_EQ(run.result.sheet_count(), 0);
}

TEST(SheetPatterns, PatternsFromLayoutsCountPiecesPerKind)
{
  t_layout_sheet layout;
  init_layout_sheet(layout);
  layout.stock_index = 2;
  // Through the part map {0, 0, 1, 1} the indices 0, 3, 3, 1 become kinds 0, 1, 1, 0, two of each.
  // Index 3 appears twice to show that pieces are counted, not distinct parts. Stock record 2 maps
  // to group 1.
  for (int index : {0, 3, 3, 1}) {
    t_layout_piece p;
    p.part_index = index;
    layout.pieces.push_back(p);
  }
  std::vector<t_layout_sheet> layouts{layout};
  std::vector<t_sheet_pattern> patterns;
  patterns_from_layouts(patterns, layouts, {0, 0, 1, 1}, 2, {0, 0, 1});
  ASSERT_EQ(patterns.size(), 1U);
  EXPECT_EQ(patterns[0].merged_stock, 1);
  EXPECT_EQ(patterns[0].quantities, (std::vector<std::int32_t>{2, 2}));
  ASSERT_TRUE(patterns[0].layout.has_value());
  EXPECT_EQ(patterns[0].layout->piece_count(), 4);
  // The layouts are taken over by the patterns, so the caller's list must end up empty.
  EXPECT_TRUE(layouts.empty());
}

}  // namespace
