/*
 * Runs whole projects through the controller and checks the status, the offending values and the
 * results left behind. The stop tests call prepare_run and run_optimization themselves, so that a
 * stop request can fall before the run, between two materials or in the middle of a callback.
 */
#include "controller_fixtures.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

namespace {

// Two bar materials, each one bar long enough for its piece.
void fill_two_materials(t_run_controller& project)
{
  project.parts.parts.push_back(make_part(1000, 0, 1, "first"));
  project.parts.parts.push_back(make_part(1000, 0, 1, "second"));
  project.stock.stock.push_back(make_stock(2000, 0, 1, "first"));
  project.stock.stock.push_back(make_stock(2000, 0, 1, "second"));
}

TEST(Run, AnEmptyProjectSucceedsWithNoResults)
{
  t_run_controller project;
  // A controller counts as stopped whenever no run is under way, so this holds before the first
  // run and again after the last.
  EXPECT_TRUE(project.is_stopped());
  const t_solution_totals totals = run_project(project);
  EXPECT_EQ(totals.status, t_run_status::ok);
  EXPECT_EQ(project.sheet_results.size() + project.bar_results.size() + project.shaped_sheet_results.size(), 0);
  t_solution_totals copy;
  // The status is preset to a value the test does not expect, so the ok below must have been
  // written by get_totals.
  copy.status = static_cast<t_run_status>(99);
  project.get_totals(copy);
  EXPECT_EQ(copy.status, t_run_status::ok);
  EXPECT_TRUE(project.is_stopped());
}

TEST(Run, FractionsMixedWithDecimalsAreRefused)
{
  t_run_controller project;
  t_part part = make_part(12, 0, 1, "pipe");
  part.length.numerator = 1;  // 12 1/2
  part.length.denominator = 2;
  project.parts.parts.push_back(part);
  project.stock.stock.push_back(make_stock(3000, 100.5, 1, "pipe"));
  const t_solution_totals totals = run_project(project);
  EXPECT_EQ(totals.status, t_run_status::mixed_notation);
  // The places count through the parts and then the stock: the part is 0, and with one part the
  // first stock entry is 1 + 0 = 1.
  EXPECT_EQ(totals.fraction_place, 0);
  EXPECT_EQ(totals.real_place, 1);  // the parts count plus the stock position
  EXPECT_EQ(totals.offending_value.numerator, 1);
  EXPECT_EQ(totals.offending_value.denominator, 2);
  EXPECT_DOUBLE_EQ(totals.real_value, 100.5);
  EXPECT_EQ(project.bar_results.size(), 0);
}

TEST(Run, OneNotationAloneIsAccepted)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(500, 0, 1, "pipe"));
  project.stock.stock.push_back(make_stock(3000, 0, 1, "pipe"));
  // This is a decimal, but no value in the project is a fraction, so there is nothing for it to
  // clash with.
  project.technical_parameters.rectangular.cutter_thickness.set_double(0.5);
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  EXPECT_EQ(project.fraction_value_index, -100);
  EXPECT_EQ(project.decimal_value_index, -1);  // the rectangular cutter thickness
}

TEST(Run, AStopBetweenMaterialsIsReportedNotSuccess)
{
  t_run_controller project;
  fill_two_materials(project);
  project.prepare_run();
  const t_solution_totals totals = project.run_optimization([&] {
    // The request waits for the first bar result, so one material is finished and kept while the
    // other is never cut.
    if (project.bar_results.size() > 0)
      project.request_stop();
  });
  EXPECT_EQ(totals.status, t_run_status::stopped);
  EXPECT_EQ(project.bar_results.size(), 1);
}

TEST(Run, AStopBeforeTheRunStartsIsHonouredAndForgottenAfterwards)
{
  t_run_controller project;
  fill_two_materials(project);
  project.prepare_run();
  // Asked after prepare_run but before run_optimization, so starting the optimisation must not
  // clear the request.
  project.request_stop();
  EXPECT_EQ(project.run_optimization({}).status, t_run_status::stopped);
  EXPECT_EQ(project.bar_results.size(), 0);
  // The next run starts afresh.
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  EXPECT_EQ(project.bar_results.size(), 2);
}

TEST(Run, AStopFromAnotherThreadEndsTheRun)
{
  t_run_controller project;
  fill_two_materials(project);
  // The two promises hold the worker inside its first callback until the stop has been asked for,
  // so the request surely falls within the run. The test relies on at least one callback; without
  // it the wait for started would not end.
  std::promise<void> started, asked;
  std::shared_future<void> stop_asked = asked.get_future().share();
  bool first = true;
  project.prepare_run();
  std::thread worker([&] {
    project.run_optimization([&] {
      // A promise can be fulfilled only once, so later callbacks must skip this.
      if (first) {
        first = false;
        started.set_value();
        stop_asked.wait();
      }
    });
  });
  started.get_future().wait();
  EXPECT_FALSE(project.is_stopped());
  // The request comes before the worker is released; the other way round the run could finish
  // first and report success.
  project.request_stop();
  asked.set_value();
  // The results are read only after the join, when the worker no longer writes them.
  worker.join();
  t_solution_totals totals;
  project.get_totals(totals);
  EXPECT_EQ(totals.status, t_run_status::stopped);
  EXPECT_EQ(project.bar_results.size(), 0);
}

TEST(Run, TheMostSevereStatusOfAllGroupsIsReported)
{
  // One material cannot be scaled (a third), another has no stock at all;
  // whichever comes first, the scale failure and its value are reported.
  for (const bool scale_failure_first : {true, false}) {
    SCOPED_TRACE(scale_failure_first);
    t_run_controller project;
    // One third has no finite decimal form, so no power of ten turns it into a whole number: at
    // 100 it would be 33.33.
    t_part third = make_part(0, 0, 1, "thirds");
    third.length.numerator = 1;
    third.length.denominator = 3;
    t_part orphan = make_part(100, 50, 1, "nostock");
    // Trying both orders catches a run that reports only its first or its last group.
    if (scale_failure_first) {
      project.parts.parts.push_back(third);
      project.parts.parts.push_back(orphan);
    } else {
      project.parts.parts.push_back(orphan);
      project.parts.parts.push_back(third);
    }
    project.stock.stock.push_back(make_stock(3000, 0, 1, "thirds"));
    const t_solution_totals totals = run_project(project);
    EXPECT_EQ(totals.status, t_run_status::number_too_big);
    // The value must still be the third, not overwritten or lost when the material without stock
    // is handled.
    EXPECT_EQ(totals.offending_value.numerator, 1);
    EXPECT_EQ(totals.offending_value.denominator, 3);
  }
}

}  // namespace
