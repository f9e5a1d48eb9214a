#include <gtest/gtest.h>

#include "engines/rectangular/multi_stage.h"
#include "rect_job_runner.h"

namespace {

t_test_job staged_job()
{
  t_test_job job;
  job.engine = 2;
  job.parts = {{300, 200, 1, rect_not_set, 5},
               {170, 95, 1, rect_not_set, 9},
               {440, 130, 0, rect_not_set, 4},
               {90, 90, 1, rect_not_set, 6},
               {600, 120, 1, rect_not_set, 2}};
  job.stock = {{1000, 600, {}, 4}};
  job.kerf = 3;
  return job;
}

// The checker's stage count must stay within the stages asked for (plus a
// trimming stage) for every decoder, direction and cut order.
TEST(RectMultiStage, LayoutsAreValidAcrossTheOptionMatrix)
{
  for (int stages : {1, 2, 3, 5})
    for (int direction : {0, 1, 7})
      for (int single : {0, 1})
        for (int strips_first : {0, 1}) {
          SCOPED_TRACE(testing::Message() << "stages " << stages << " direction " << direction << " single " << single
                                          << " strips first " << strips_first);
          auto job = staged_job();
          job.stages = stages;
          job.first_direction = direction;
          job.single_piece = single;
          job.strips_first = strips_first;
          const auto r = run_test_job(job);
          ASSERT_TRUE(r.notified);
          EXPECT_GT(r.placed, 0);
          EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
        }
}

TEST(RectMultiStage, TrimsBreaksAndSameSizeStripsStayValid)
{
  struct t_case {
    const char* name;
    t_rect_sides trim;
    int brk, same_size, waste_type;
  };
  const t_case cases[] = {
      {"far trims", {0, 0, 20, 20}, 0, 0, 0},
      {"near trims moved", {15, 12, 0, 0}, 10, 0, 1},
      {"all four trims", {2, 2, 7, 9}, 10, 0, 0},
      {"same size strips", {0, 0, 0, 0}, 0, 1, 0},
  };
  for (const auto& c : cases)
    for (int single : {0, 1}) {
      SCOPED_TRACE(testing::Message() << c.name << " single " << single);
      auto job = staged_job();
      job.stock[0].trim = c.trim;
      job.break_length = job.break_width = c.brk;
      job.same_size = c.same_size;
      job.waste_type = c.waste_type;
      job.single_piece = single;
      job.stages = 3;
      const auto r = run_test_job(job);
      ASSERT_TRUE(r.notified);
      EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
    }
}

// A part whose exact fit across the width would run into the bottom trim.
TEST(RectMultiStage, PieceNeverLandsInTheFarTrim)
{
  for (int single : {0, 1}) {
    SCOPED_TRACE(single);
    t_test_job job;
    job.engine = 2;
    job.single_piece = single;
    job.parts = {{600, 498, 0}};
    job.stock = {{1000, 500, {0, 0, 20, 0}}};
    job.kerf = 3;
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_EQ(r.placed, 0);

    job.parts = {{300, 200, 0}, {695, 150, 0}};
    job.stock = {{1000, 500, {0, 0, 0, 20}}};
    const auto second = run_test_job(job);
    ASSERT_TRUE(second.notified);
    EXPECT_TRUE(second.violations.empty()) << describe_violations(second.violations);
  }
}

// Both near trims set with a kerf and break larger than the trims: the block
// starts at the larger margin and must still stay inside its rectangle.
TEST(RectMultiStage, NearMarginLargerThanTheTrimKeepsPiecesApart)
{
  t_test_job job;
  job.engine = 2;
  job.single_piece = 1;
  job.first_direction = 1;
  job.parts = {{300, 200, 0}, {310, 100, 0}, {120, 80, 1, rect_not_set, 8}};
  job.stock = {{1000, 500, {2, 2, 2, 2}}};
  job.kerf = 4;
  job.break_length = job.break_width = 10;
  const auto r = run_test_job(job);
  ASSERT_TRUE(r.notified);
  EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
}

TEST(RectMultiStage, SinglePieceRowOfIdenticalParts)
{
  t_multi_stage_candidate cand;
  std::vector<t_rect_part> parts(3);
  for (int i = 0; i < 3; ++i) {
    parts[static_cast<std::size_t>(i)].length = 300;
    parts[static_cast<std::size_t>(i)].width = 200;
    parts[static_cast<std::size_t>(i)].allow_rotation = 0;
    parts[static_cast<std::size_t>(i)].index = i;
  }
  cand.sheet_length = 1000;
  cand.sheet_width = 500;
  cand.piece_count = 3;
  cand.order = {0, 1, 2};
  cand.turn = {0, 0, 0};
  cand.placed = {255, 255, 255};
  cand.same_run = {3, 2, 1};
  cand.twin_run = {1, 1, 1};
  t_rect_stock sheet;
  sheet.length = 1000;
  sheet.width = 500;
  t_cut_parameters parameters;
  parameters.cutter_thickness = 4;
  parameters.number_of_stages = 2;
  t_block_layout layout;
  decode_single_piece_strips(cand, parts, sheet, parameters, layout);
  ASSERT_EQ(layout.pieces.size(), 3U);
  EXPECT_EQ(layout.pieces[1].x1, 304);
  EXPECT_EQ(layout.pieces[2].x1, 608);
  EXPECT_DOUBLE_EQ(cand.used_area, 180000);
  bool strip_cut = false;
  for (const auto& cut : layout.cuts)
    strip_cut = strip_cut || (cut.y1 == 200 && cut.y2 == 200 && cut.x1 == 0 && cut.x2 == 1000 && cut.level == 0);
  EXPECT_TRUE(strip_cut);
}

// Three stages: A opens a strip, B starts a stack in the rest of the strip,
// and C, narrower than B, goes into that stack below B and is trimmed to
// size: a cut of the last stage under it across the stack and a trimming cut
// beside it. With the first direction 1 the same holds with x and y swapped.
TEST(RectMultiStage, PieceBelowABlockInAStackIsTrimmedToTheStack)
{
  for (int direction : {0, 1})
    for (int kerf : {0, 2}) {
      SCOPED_TRACE(testing::Message() << "direction " << direction << " kerf " << kerf);
      const int sizes[3][2] = {{60, 50}, {30, 30}, {20, 15}};
      std::vector<t_rect_part> parts(3);
      for (int i = 0; i < 3; ++i) {
        auto& part = parts[static_cast<std::size_t>(i)];
        part.length = sizes[i][direction];
        part.width = sizes[i][1 - direction];
        part.allow_rotation = 0;
        part.index = i;
      }
      t_multi_stage_candidate cand;
      cand.sheet_length = cand.sheet_width = 100;
      cand.piece_count = 3;
      cand.first_direction = static_cast<std::uint8_t>(direction);
      cand.order = {0, 1, 2};
      cand.turn = {0, 0, 0};
      cand.placed = {255, 255, 255};
      cand.same_run = {1, 1, 1};
      cand.twin_run = {1, 1, 1};
      t_rect_stock sheet;
      sheet.length = sheet.width = 100;
      t_cut_parameters parameters;
      parameters.cutter_thickness = kerf;
      parameters.number_of_stages = 2;
      parameters.first_direction_multi_stages = static_cast<std::uint8_t>(direction);
      t_divisor_table divisors;
      ensure_divisor_table(divisors, 3);
      t_block_layout layout;
      decode_multi_piece_strips(cand, parts, sheet, divisors, parameters, layout);
      ASSERT_EQ(layout.pieces.size(), 3U);
      const auto& c = layout.pieces[2];
      const int along = 60 + kerf, across = 30 + kerf;
      EXPECT_EQ(std::make_pair(c.x1, c.y1),
                direction == 0 ? std::make_pair(along, across) : std::make_pair(across, along));

      const auto result = single_result_sheet(100, 100, layout.pieces, layout.cuts);
      EXPECT_EQ(rect_layout_stage_count(result), 4);
      const auto violations = check_single_sheet(parts, result, kerf, 4);
      EXPECT_TRUE(violations.empty()) << describe_violations(violations);
    }
}

TEST(RectMultiStage, StripsFirstOrderEndsWhenACutHasNoSupport)
{
  auto cut = [](int x1, int y1, int x2, int y2) {
    t_layout_cut c;
    c.x1 = x1;
    c.y1 = y1;
    c.x2 = x2;
    c.y2 = y2;
    c.thickness = 2;
    return c;
  };
  // The vertical cut rests on nothing that is a cut (it ends at a trim line).
  std::vector<t_layout_cut> cuts = {cut(300, 0, 300, 180), cut(0, 200, 1000, 200)};
  EXPECT_FALSE(order_cuts_strips_first(cuts, 1000, 500, 0));
  ASSERT_EQ(cuts.size(), 2U);
  EXPECT_EQ(cuts[0].y1, 200);

  cuts = {cut(300, 0, 300, 200), cut(0, 200, 1000, 200)};
  EXPECT_TRUE(order_cuts_strips_first(cuts, 1000, 500, 0));
  EXPECT_EQ(cuts[0].y1, 200);
  EXPECT_EQ(cuts[1].x1, 300);
}

}  // namespace
