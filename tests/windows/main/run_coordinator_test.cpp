// The run as the main window drives it: Start, the timer's ticks and Stop at
// every moment a user can press it, with a run whose pace the test sets and
// with the project's own engines.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "controller/run_controller.h"
#include "project/example_project.h"
#include "windows/main/run_coordinator.h"

namespace {

// A run on a thread of its own that does not begin its work before the test
// opens its gate, then reports progress until it has made `steps` steps or
// sees the stop (a stop asked before the gate opened included).
class t_fake_run : public t_run_job {
public:
  explicit t_fake_run(long steps) : steps_(steps) {}
  // Never leaves a thread behind, even when nobody stopped the run.
  ~t_fake_run() override
  {
    stop_.store(true);
    gate_open.store(true);
    if (thread_.joinable())
      thread_.join();
  }

  bool start() override
  {
    done_ = false;
    stop_ = false;
    progress_ = 0;
    thread_ = std::thread([this] {
      while (!gate_open.load())
        std::this_thread::yield();
      t_solution_totals totals;
      for (long i = 0; i < steps_ && !stop_.load(); ++i)
        progress_.fetch_add(1);
      if (stop_.load())
        totals.status = t_run_status::stopped;
      result_ = totals;
      done_.store(true);
    });
    ++starts;
    return true;
  }
  void request_stop() override
  {
    ++stop_requests;
    if (stops_outside != nullptr)
      ++*stops_outside;
    stop_.store(true);
  }
  bool is_done() const override { return done_.load(); }
  t_run_outcome finish() override
  {
    thread_.join();
    t_run_outcome outcome;
    outcome.totals = result_;
    return outcome;
  }
  long progress() const { return progress_.load(); }

  std::atomic<bool> gate_open{true};
  int starts = 0;
  int stop_requests = 0;
  int* stops_outside = nullptr;  // counts the stops where the test can still see it after the run is gone

private:
  long steps_;
  std::thread thread_;
  std::atomic<bool> done_{false}, stop_{false};
  std::atomic<long> progress_{0};
  t_solution_totals result_;
};

constexpr long endless = 1L << 62;

// Ticks as the run timer does until the run has ended; a run that never
// ends fails the test instead of hanging it.
int tick_until_ended(t_run_coordinator& coordinator)
{
  const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
  int ticks = 0;
  while (coordinator.tick() != t_run_tick::ended) {
    ++ticks;
    if (std::chrono::steady_clock::now() > give_up) {
      ADD_FAILURE() << "the run never ended";
      break;
    }
    std::this_thread::yield();
  }
  return ticks;
}

template <class T>
void wait_until(const T& condition)
{
  while (!condition())
    std::this_thread::yield();
}

TEST(RunCoordinator, StopEndsTheRunWheneverItIsPressed)
{
  enum class t_moment { before_the_thread_begins, after_progress, after_the_run_ended, twice };
  struct t_case {
    const char* name;
    t_moment moment;
    long steps;
    t_run_status status;
  };
  const t_case cases[] = {
      {"before the run's thread begins its work", t_moment::before_the_thread_begins, endless, t_run_status::stopped},
      {"while it reports progress", t_moment::after_progress, endless, t_run_status::stopped},
      {"pressed twice", t_moment::twice, endless, t_run_status::stopped},
      {"after the run ended but before the tick saw it", t_moment::after_the_run_ended, 10, t_run_status::ok},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    auto job = std::make_unique<t_fake_run>(c.steps);
    t_fake_run& run = *job;
    t_run_coordinator coordinator(std::move(job));
    if (c.moment == t_moment::before_the_thread_begins)
      run.gate_open = false;
    ASSERT_TRUE(coordinator.start());
    EXPECT_EQ(coordinator.phase(), t_run_phase::running);
    switch (c.moment) {
    case t_moment::before_the_thread_begins:
      coordinator.stop();
      run.gate_open = true;
      break;
    case t_moment::after_progress:
      wait_until([&] { return run.progress() > 0; });
      EXPECT_EQ(coordinator.tick(), t_run_tick::running);
      coordinator.stop();
      break;
    case t_moment::twice:
      coordinator.stop();
      coordinator.stop();
      break;
    case t_moment::after_the_run_ended:
      wait_until([&] { return run.is_done(); });
      coordinator.stop();
      break;
    }
    EXPECT_EQ(coordinator.phase(), t_run_phase::stopping);
    tick_until_ended(coordinator);
    EXPECT_EQ(coordinator.phase(), t_run_phase::idle);
    EXPECT_TRUE(coordinator.last_run_was_stopped());
    EXPECT_EQ(coordinator.outcome().totals.status, c.status);
    EXPECT_EQ(run.stop_requests, 1);
    // A tick left over after the end finds nothing, and a late Stop goes nowhere.
    EXPECT_EQ(coordinator.tick(), t_run_tick::idle);
    coordinator.stop();
    EXPECT_EQ(run.stop_requests, 1);
  }
}

TEST(RunCoordinator, ANewRunStartsOnlyAfterTheLastWasCollectedAndAnEarlierStopDoesNotReachIt)
{
  auto job = std::make_unique<t_fake_run>(1000);
  t_fake_run& run = *job;
  t_run_coordinator coordinator(std::move(job));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(coordinator.start());
    EXPECT_FALSE(coordinator.start()) << "a second Start while the run goes on";
    coordinator.stop();
    tick_until_ended(coordinator);
    EXPECT_TRUE(coordinator.last_run_was_stopped());
    // The same coordinator runs again to the end.
    ASSERT_TRUE(coordinator.start());
    tick_until_ended(coordinator);
    EXPECT_FALSE(coordinator.last_run_was_stopped());
    EXPECT_EQ(coordinator.outcome().totals.status, t_run_status::ok);
    EXPECT_EQ(run.progress(), 1000);
  }
  EXPECT_EQ(run.starts, 6);
}

TEST(RunCoordinator, ARunStillGoingWhenTheWindowGoesIsStoppedAndWaitedFor)
{
  int stops = 0;
  {
    auto job = std::make_unique<t_fake_run>(endless);
    t_fake_run& run = *job;
    run.stops_outside = &stops;
    t_run_coordinator coordinator(std::move(job));
    ASSERT_TRUE(coordinator.start());
    wait_until([&] { return run.progress() > 0; });
  }
  EXPECT_EQ(stops, 1);
}

// The project's engines behind the coordinator: a Stop right after Start ends
// the run on each of them, and the next run is not stopped by it.
TEST(RunCoordinator, TheProjectRunOnEveryEngineStopsAndThenRunsAgain)
{
  struct t_case {
    const char* name;
    void (*fill)(t_project_document&);
  };
  const t_case cases[] = {
      {"rectangular", fill_example_project},
      {"bars", fill_example_project_linear},
      {"true shape", fill_example_project_true_shape},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_run_controller project;
    c.fill(project);
    t_run_coordinator coordinator(std::make_unique<t_project_run_job>(project));
    ASSERT_TRUE(coordinator.start());
    coordinator.stop();
    tick_until_ended(coordinator);
    const t_run_status stopped = coordinator.outcome().totals.status;
    // A very quick engine may have finished before the Stop reached it.
    EXPECT_TRUE(stopped == t_run_status::stopped || stopped == t_run_status::ok) << static_cast<int>(stopped);
    // The quickest search: this run only has to end on its own.
    project.technical_parameters.rectangular.optimization_level = 1;
    project.technical_parameters.linear.optimization_level = 1;
    project.technical_parameters.true_shape.optimization_level = 1;
    ASSERT_TRUE(coordinator.start());
    tick_until_ended(coordinator);
    EXPECT_NE(coordinator.outcome().totals.status, t_run_status::stopped);
    EXPECT_TRUE(coordinator.outcome().error.empty()) << coordinator.outcome().error;
    EXPECT_TRUE(project.is_stopped()) << "the project is idle again";
  }
}

}  // namespace
