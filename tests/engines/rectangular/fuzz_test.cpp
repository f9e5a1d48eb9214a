#include <gtest/gtest.h>

#include <random>

#include "rect_job_runner.h"

namespace {

// Random small jobs over the options that change placement: every strategy,
// kerf, trims on far or all edges, break sizes, rotation or grain, stages,
// directions, strip options and waste type. Every result must pass the
// checker; the seed of a failing round is in the trace.
TEST(RectFuzz, RandomJobsPassTheChecker)
{
  std::mt19937 generator(20261213);
  auto pick = [&generator](int n) { return static_cast<int>(generator() % static_cast<std::uint32_t>(n)); };
  for (int round = 0; round < 60; ++round) {
    t_test_job job;
    job.engine = pick(3);
    job.kerf = pick(2) * 3;
    job.level = 1 + pick(3) * 3;
    job.seed = round;
    job.stages = 1 + pick(4);
    job.first_direction = pick(3);
    job.single_piece = pick(2);
    job.strips_first = pick(2);
    job.same_size = pick(4) == 0 ? 1 : 0;
    job.waste_type = pick(2);
    if (pick(2) == 0)
      job.break_width = job.break_length = 10;
    const bool grained = pick(3) == 0;
    const int kinds = 2 + pick(4);
    for (int k = 0; k < kinds; ++k) {
      t_test_part part{40 + pick(300), 30 + pick(250)};
      part.quantity = 1 + pick(5);
      part.allow_rotation = static_cast<std::uint8_t>(pick(2));
      if (grained)
        part.grain = static_cast<std::uint8_t>(pick(3));
      job.parts.push_back(part);
    }
    t_test_sheet sheet{600 + pick(500), 400 + pick(300)};
    switch (pick(3)) {
    case 1: sheet.trim = {0, 0, pick(20), pick(20)}; break;
    case 2: sheet.trim = {pick(15), pick(15), pick(15), pick(15)}; break;
    default: break;
    }
    sheet.quantity = 3;
    sheet.grain = grained ? static_cast<std::uint8_t>(pick(3)) : rect_not_set;
    job.stock = {sheet};
    SCOPED_TRACE(testing::Message() << "round " << round << " engine " << job.engine << " stages " << job.stages
                                    << " direction " << job.first_direction << " single " << job.single_piece
                                    << " strips first " << job.strips_first << " kerf " << job.kerf << " trims "
                                    << sheet.trim.top << "," << sheet.trim.left << "," << sheet.trim.bottom << ","
                                    << sheet.trim.right);
    const auto r = run_test_job(job);
    ASSERT_TRUE(r.notified);
    EXPECT_TRUE(r.violations.empty()) << describe_violations(r.violations);
  }
}

}  // namespace
