#include "engines/true_shape/nesting_evaluation.h"

#include <gtest/gtest.h>

#include "nesting_job.h"

namespace {

using namespace nesting_job;
using namespace true_shape_shapes;

// A prepared engine for two identical squares with one orientation each on a
// sheet that holds both.
struct t_prepared {
  t_nesting_component c;
  std::vector<int32_t> list = {0, 1};
  t_prepared()
  {
    init_nesting_component(c);
    std::vector<t_job_part> parts(2);
    for (auto& p : parts) {
      p.outer = rectangle(0, 0, 10, 10);
      p.step = 0;
    }
    std::vector<t_job_sheet> sheets(1);
    sheets[0].outer = rectangle(0, 0, 30, 12);
    feed(c, parts, sheets, t_job_settings{});
    c.engine.stop_flag = false;
    c.engine.ended_flag = false;
    prepare_nesting_input(c.engine, nullptr);
  }
  ~t_prepared() { destroy_nesting_component(c); }
  t_sheet_search search() const
  {
    t_sheet_search s;
    s.parts = &c.engine.parts;
    s.sheet = &c.engine.sheets.records[0];
    s.part_list = &list;
    s.parameters = &c.engine.parameters;
    s.scale = c.engine.scale;
    s.plain_grids = &c.engine.plain_orientation_grids;
    s.grids = &c.engine.orientation_grids;
    s.sheet_grids = &c.engine.sheet_grids;
    s.num_grids = c.engine.num_grids;
    return s;
  }
};

// The first square's only orientation waits for the second pass, the second
// square's is tried in the first: the second is placed in the first pass and
// the first in the second. Skipping the second because its identical
// predecessor was not placed would leave it out altogether.
TEST(NestingEvaluation, IdenticalPartIsSkippedOnlyAfterTheSameAttemptFailed)
{
  t_prepared e;
  ASSERT_EQ(e.c.engine.parts.records[0].num_positions_1x, 1);
  t_nesting_candidate cand;
  allocate_candidate(cand, e.c.engine.parts, e.list, 1e-6);
  cand.choices[0] = {0};
  cand.choices[1] = {1};
  t_evaluation_workspace w;
  place_candidate_on_sheet(cand, e.search(), w);
  EXPECT_EQ(cand.evaluated, 1);
  EXPECT_EQ(cand.placed_count, 2);
  EXPECT_EQ(cand.placements[0].index, 1);
  EXPECT_EQ(cand.placements[1].index, 0);

  // Both tried in the first pass: side by side along the bottom.
  cand.choices[0] = {1};
  place_candidate_on_sheet(cand, e.search(), w);
  EXPECT_EQ(cand.placed_count, 2);
  EXPECT_NEAR(cand.bounds.max_x, 20, 1e-6);
}

}  // namespace
