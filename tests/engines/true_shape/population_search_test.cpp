#include "engines/true_shape/population_search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

struct t_pool_case {
  const char* name;
  int64_t threads;
  int refuse_every;  // 0: every start succeeds; k: every k-th start fails
  size_t expected_workers;
};

// Many short rounds in a row, as a population search runs them: every item is
// done exactly once per round, by the calling thread and the workers that did
// start, with each thread on its own workspace, and progress comes only from
// the calling thread.
TEST(SearchPool, EveryItemOnceInEveryRoundWhicheverWorkersStarted)
{
  const t_pool_case cases[] = {
      {"one thread", 1, 0, 0},        {"four threads", 4, 0, 3},       {"below one", -3, 0, 0},
      {"no start succeeds", 4, 1, 0}, {"every second fails", 5, 2, 2},
  };
  for (const t_pool_case& c : cases) {
    SCOPED_TRACE(c.name);
    int attempts = 0;
    t_search_threads threads;
    threads.count = c.threads;
    threads.start = [&](std::thread& t, std::function<void()> body) {
      ++attempts;
      if (c.refuse_every > 0 && attempts % c.refuse_every == 0)
        return false;
      return start_search_thread(t, std::move(body));
    };
    const std::thread::id caller = std::this_thread::get_id();
    t_search_pool pool(threads);
    EXPECT_EQ(pool.worker_count(), c.expected_workers);

    constexpr size_t items = 97;
    std::vector<std::atomic<int>> done(items);
    int reports_elsewhere = 0;
    const t_search_report report = [&] {
      if (std::this_thread::get_id() != caller)
        ++reports_elsewhere;
    };
    for (int round = 0; round < 300; ++round) {
      std::atomic<size_t> next{0};
      std::atomic<int> callers{0};
      std::mutex seen_mutex;
      std::set<const t_evaluation_workspace*> seen;
      const std::function<void(t_evaluation_workspace&, bool)> task = [&](t_evaluation_workspace& w, bool on_caller) {
        EXPECT_EQ(on_caller, std::this_thread::get_id() == caller);
        if (on_caller)
          ++callers;
        {
          std::lock_guard<std::mutex> lock(seen_mutex);
          EXPECT_TRUE(seen.insert(&w).second) << "two threads share a workspace";
        }
        for (size_t i; (i = next.fetch_add(1)) < items;)
          ++done[i];
      };
      pool.run_round(task, report);
      EXPECT_EQ(callers.load(), 1);
      EXPECT_EQ(seen.size(), c.expected_workers + 1);
      for (size_t i = 0; i < items; ++i)
        ASSERT_EQ(done[i].exchange(0), 1) << "round " << round << " item " << i;
    }
    EXPECT_EQ(reports_elsewhere, 0);
  }
}

}  // namespace
