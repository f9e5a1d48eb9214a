#include "controller/run_worker.h"
#include "controller_fixtures.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every test body runs twice: on a thread of its own and on the calling
// thread, so what the main window sees and what the batch sees agree. The
// bars-only example reports its progress from the worker thread alone.
class RunWorker : public testing::TestWithParam<t_run_mode> {
protected:
  RunWorker() { project.fill_example_project_linear(); }
  t_run_controller project;
  t_run_worker worker;
};

TEST_P(RunWorker, ARunGivesItsTotalsAndLeavesItsResults)
{
  ASSERT_TRUE(worker.start(project, {}, GetParam()));
  EXPECT_FALSE(worker.start(project, {}, GetParam()));  // one run at a time
  const t_run_outcome outcome = worker.finish();
  EXPECT_TRUE(worker.is_done());
  EXPECT_EQ(outcome.totals.status, t_run_status::ok);
  EXPECT_EQ(outcome.error, "");
  EXPECT_GT(worker.progress_count(), 0);
  EXPECT_GT(project.bar_results.size(), 0);
  EXPECT_TRUE(project.is_stopped());
}

TEST_P(RunWorker, AStopFromTheProgressReportEndsTheRun)
{
  worker.start(
      project, [&] { worker.request_stop(); }, GetParam());
  EXPECT_EQ(worker.finish().totals.status, t_run_status::stopped);
  EXPECT_EQ(project.bar_results.size(), 0);
}

TEST_P(RunWorker, AStopBeforeTheStartStopsThatRunOnly)
{
  worker.request_stop();
  worker.start(project, {}, GetParam());
  EXPECT_EQ(worker.finish().totals.status, t_run_status::stopped);
  EXPECT_EQ(project.bar_results.size(), 0);

  worker.start(project, {}, GetParam());
  EXPECT_EQ(worker.finish().totals.status, t_run_status::ok);
  EXPECT_GT(project.bar_results.size(), 0);
}

TEST_P(RunWorker, AnErrorEndsTheRunWithAStatusAndNoResults)
{
  // Results of an earlier run must not survive as if the failed run gave them.
  worker.start(project, {}, GetParam());
  ASSERT_EQ(worker.finish().totals.status, t_run_status::ok);
  ASSERT_GT(project.bar_results.size(), 0);

  int reports = 0;
  worker.start(
      project,
      [&] {
        if (++reports == 3)
          throw std::runtime_error("no memory left");
      },
      GetParam());
  const t_run_outcome outcome = worker.finish();
  EXPECT_EQ(outcome.totals.status, t_run_status::failed);
  EXPECT_EQ(outcome.error, "no memory left");
  EXPECT_EQ(project.bar_results.size(), 0);
  t_solution_totals totals;
  project.get_totals(totals);
  EXPECT_EQ(totals.status, t_run_status::failed);

  // The project is idle again, with no stop left over: the next run works.
  EXPECT_TRUE(project.is_stopped());
  worker.start(project, {}, GetParam());
  EXPECT_EQ(worker.finish().totals.status, t_run_status::ok);
  EXPECT_GT(project.bar_results.size(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothWays, RunWorker, testing::Values(t_run_mode::synchronous, t_run_mode::threaded),
                         [](const testing::TestParamInfo<t_run_mode>& mode) {
                           return mode.param == t_run_mode::threaded ? "Threaded" : "Synchronous";
                         });

}  // namespace
