#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#include "engines/rectangular/work_pool.h"

namespace {

using t_places = std::vector<std::pair<int, int>>;

// Waits for the task's end flag, which the pool sets from another thread.
void wait_for_end(const std::atomic<bool>& end)
{
  while (!end.load())
    std::this_thread::yield();
}

void throw_from_progress(void*)
{
  throw std::logic_error("progress");
}

void count_call(void* data)
{
  static_cast<std::atomic<int>*>(data)->fetch_add(1);
}

// On one worker the tasks run one after another, the lowest place first,
// those a task adds among the others by their places.
TEST(WorkPool, TasksStartInTheOrderOfTheirPlaces)
{
  t_work_pool pool(1, nullptr, {});
  std::mutex mutex;
  t_places started;
  auto task = [&](int order, int step) {
    return [&, order, step](const std::atomic<bool>&) {
      std::lock_guard<std::mutex> lock(mutex);
      started.push_back({order, step});
    };
  };
  // The worker holds on to a first task until every other one is queued.
  std::atomic<bool> holding{false}, released{false};
  pool.add({9, 0}, [&](const std::atomic<bool>&) {
    holding.store(true);
    while (!released.load())
      std::this_thread::yield();
  });
  while (!holding.load())
    std::this_thread::yield();
  pool.add({2, 0}, task(2, 0));
  pool.add({0, 1}, task(0, 1));
  pool.add({1, 0}, task(1, 0));
  pool.add({0, 0}, [&](const std::atomic<bool>& end) {
    task(0, 0)(end);
    pool.add({0, 5}, task(0, 5));
    pool.add({3, 0}, task(3, 0));
  });
  released.store(true);
  pool.run();
  EXPECT_EQ(started, (t_places{{0, 0}, {0, 1}, {0, 5}, {1, 0}, {2, 0}, {3, 0}}));
}

// A task that throws ends the tasks running beside it and those still
// waiting; the caller gets the error once every task has ended, and the
// pool runs nothing more.
TEST(WorkPool, AFailedTaskEndsTheOthersAndItsErrorReachesTheCaller)
{
  t_work_pool pool(2, nullptr, {});
  std::atomic<bool> first_ended{false}, last_ran{false};
  pool.add({0, 0}, [&](const std::atomic<bool>& end) {
    wait_for_end(end);
    first_ended.store(true);
  });
  pool.add({1, 0}, [](const std::atomic<bool>&) { throw std::runtime_error("no memory"); });
  pool.add({9, 0}, [&](const std::atomic<bool>&) { last_ran.store(true); });
  EXPECT_THROW(pool.run(), std::runtime_error);
  EXPECT_TRUE(first_ended.load());
  EXPECT_FALSE(last_ran.load());
  pool.add({0, 0}, [&](const std::atomic<bool>&) { last_ran.store(true); });
  EXPECT_THROW(pool.run(), std::runtime_error);
  EXPECT_FALSE(last_ran.load());
  // An error of the caller's progress function ends the tasks too.
  t_work_pool watched(1, nullptr, {throw_from_progress, nullptr});
  watched.add({0, 0}, [](const std::atomic<bool>& end) { wait_for_end(end); });
  EXPECT_THROW(watched.run(), std::logic_error);
}

// A stop of the run, set here from inside a task, reaches the running task
// through its end flag (the pool's thread passes it on while it reports
// progress); the waiting tasks never start, nor do tasks added later.
TEST(WorkPool, AStopEndsTheRunningTasksAndDropsTheWaitingOnes)
{
  std::atomic<bool> stop{false};
  std::atomic<int> reports{0}, relayed{0};
  t_work_pool pool(1, &stop, {count_call, &reports});
  pool.set_stop_relay([&] { relayed.fetch_add(1); });
  std::atomic<bool> second_ran{false};
  pool.add({0, 0}, [&](const std::atomic<bool>& end) {
    stop.store(true);
    wait_for_end(end);
  });
  pool.add({1, 0}, [&](const std::atomic<bool>&) { second_ran.store(true); });
  pool.run();
  EXPECT_TRUE(pool.stopped());
  EXPECT_FALSE(second_ran.load());
  EXPECT_GE(reports.load(), 1);
  EXPECT_GE(relayed.load(), 1);
  pool.add({0, 0}, [&](const std::atomic<bool>&) { second_ran.store(true); });
  pool.run();
  EXPECT_FALSE(second_ran.load());
}

// Tasks after an order no longer wanted end or never start; the limit
// holds for that run only.
TEST(WorkPool, TasksAfterAnOrderNoLongerWantedEnd)
{
  t_work_pool pool(2, nullptr, {});
  std::atomic<bool> later_ran{false}, next_ended{true};
  pool.add({0, 0}, [&](const std::atomic<bool>&) { pool.end_after(0); });
  pool.add({1, 0}, [&](const std::atomic<bool>& end) {
    next_ended.store(false);
    wait_for_end(end);
    next_ended.store(true);
  });
  pool.add({2, 0}, [&](const std::atomic<bool>&) { later_ran.store(true); });
  pool.run();
  EXPECT_FALSE(later_ran.load());
  EXPECT_TRUE(next_ended.load());
  pool.add({2, 0}, [&](const std::atomic<bool>&) { later_ran.store(true); });
  pool.run();
  EXPECT_TRUE(later_ran.load());
}

}  // namespace
