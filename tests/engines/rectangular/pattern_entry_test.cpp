// The entry that cuts whole sheets by repeated grid patterns before one
// strategy trial lays out what is left.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "checks/rectangular_checker.h"
#include "engines/rectangular/rectangular_optimizer.h"

namespace {

struct t_entry_result {
  int notifications = 0;
  std::vector<t_layout_sheet> sheets;
  std::vector<std::int32_t> part_stock, stock_sheet;
  int placed = 0;
};

void copy_entry_result(void* data)
{
  auto* pair = static_cast<std::pair<t_rectangular_optimizer*, t_entry_result*>*>(data);
  const auto& solution = get_rect_best_solution(*pair->first);
  auto& r = *pair->second;
  r.notifications += 1;
  r.sheets = solution.sheets;
  r.part_stock = solution.part_stock;
  r.stock_sheet = solution.stock_sheet;
  get_rect_placed_part_count(*pair->first, r.placed);
}

constexpr int k_sheets = 4, k_squares = 16, k_long = 2, k_kerf = 4;

// Four 1000 x 500 sheets; 16 squares of 246 fill exactly two sheets in a
// 4 x 2 grid once the kerf is counted. The two 400 x 900 parts fit only
// turned, so no grid pattern takes them and the strategy trial must.
t_rect_check_job fill_job(t_rectangular_optimizer& o)
{
  t_rect_check_job check;
  check.cutter_thickness = k_kerf;
  set_rect_part_count(o, k_squares + k_long);
  set_rect_stock_count(o, k_sheets);
  for (int i = 0; i < k_squares + k_long; ++i) {
    const bool square = i < k_squares;
    t_rect_part part;
    part.length = square ? 246 : 400;
    part.width = square ? 246 : 900;
    part.allow_rotation = 1;
    part.index = i;
    set_rect_part_with_rotation(o, i, part.length, part.width, 1, 1000 + i);
    check.parts.push_back(part);
  }
  for (int m = 0; m < k_sheets; ++m) {
    t_rect_stock sheet;
    sheet.length = 1000;
    sheet.width = 500;
    sheet.index = m;
    set_rect_stock(o, m, 1000, 500, 0, 0, 0, 0, 1.0, 500 + m, 0, rect_not_set);
    check.stock.push_back(sheet);
  }
  set_rect_cutter_thickness(o, k_kerf);
  return check;
}

TEST(PatternEntry, PatternSheetsAndTrialSheetsFormOneCheckedResult)
{
  for (const bool contour : {false, true}) {
    SCOPED_TRACE(contour ? "contour" : "edge to edge");
    t_rectangular_optimizer o;
    auto check = fill_job(o);
    check.guillotine = !contour;
    t_entry_result r;
    std::pair<t_rectangular_optimizer*, t_entry_result*> data{&o, &r};
    set_rect_solution_notification(o, copy_entry_result, &data);
    (contour ? o.follow_contour : o.edge_to_edge) = 1;
    run_rect_with_sheet_patterns(o);
    o.edge_to_edge = o.follow_contour = 0;

    ASSERT_EQ(r.notifications, 1);
    EXPECT_EQ(r.placed, k_squares + k_long);
    const auto violations = check_rect_layout(check, r.sheets, r.placed);
    EXPECT_TRUE(violations.empty()) << describe_violations(violations);

    // The two pattern sheets come first, each a full grid of squares; the
    // long parts follow on sheets of their own, laid turned by the trial.
    ASSERT_EQ(r.sheets.size(), 4U);
    for (std::size_t s = 0; s < 2; ++s) {
      ASSERT_EQ(r.sheets[s].piece_count(), 8);
      for (const auto& p : r.sheets[s].pieces)
        EXPECT_LT(p.part_index, k_squares);
    }
    for (std::size_t s = 2; s < 4; ++s) {
      ASSERT_EQ(r.sheets[s].piece_count(), 1);
      EXPECT_GE(r.sheets[s].pieces[0].part_index, k_squares);
      EXPECT_EQ(r.sheets[s].pieces[0].x2 - r.sheets[s].pieces[0].x1, 900);
    }

    // Every part once, with its id, and both maps agree with the sheets
    // across the join of pattern and trial sheets.
    std::vector<int> seen(k_squares + k_long, 0);
    std::vector<int> stock_seen(k_sheets, 0);
    ASSERT_EQ(r.part_stock.size(), seen.size());
    ASSERT_EQ(r.stock_sheet.size(), stock_seen.size());
    for (std::size_t s = 0; s < r.sheets.size(); ++s) {
      const auto& sheet = r.sheets[s];
      ASSERT_GE(sheet.stock_index, 0);
      ASSERT_LT(sheet.stock_index, k_sheets);
      stock_seen[static_cast<std::size_t>(sheet.stock_index)] += 1;
      EXPECT_EQ(r.stock_sheet[static_cast<std::size_t>(sheet.stock_index)], static_cast<int>(s));
      for (const auto& p : sheet.pieces) {
        ASSERT_GE(p.part_index, 0);
        ASSERT_LT(p.part_index, k_squares + k_long);
        seen[static_cast<std::size_t>(p.part_index)] += 1;
        EXPECT_EQ(p.id, 1000 + p.part_index);
        EXPECT_EQ(r.part_stock[static_cast<std::size_t>(p.part_index)], sheet.stock_index);
      }
    }
    for (const int n : seen)
      EXPECT_EQ(n, 1);
    for (const int n : stock_seen)
      EXPECT_EQ(n, 1);

    // Like every run, this one consumes the job.
    EXPECT_EQ(o.parts.count(), 0);
    EXPECT_TRUE(o.idle.load());
  }
}

TEST(PatternEntry, RunsNothingWithoutEdgeToEdgeOrContour)
{
  for (const bool multi_stage : {false, true}) {
    SCOPED_TRACE(multi_stage ? "multiple stages" : "no strategy");
    t_rectangular_optimizer o;
    fill_job(o);
    t_entry_result r;
    std::pair<t_rectangular_optimizer*, t_entry_result*> data{&o, &r};
    set_rect_solution_notification(o, copy_entry_result, &data);
    o.multi_stage = multi_stage ? 1 : 0;
    run_rect_with_sheet_patterns(o);
    o.multi_stage = 0;
    EXPECT_EQ(r.notifications, 0);
    EXPECT_TRUE(o.idle.load());
    // Nothing ran, so the job is still there for a real run.
    EXPECT_EQ(o.parts.count(), k_squares + k_long);
    run_rect_edge_to_edge(o);
    EXPECT_EQ(r.notifications, 1);
    EXPECT_EQ(r.placed, k_squares + k_long);
  }
}

}  // namespace
