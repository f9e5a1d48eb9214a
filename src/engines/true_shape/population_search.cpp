#include "engines/true_shape/population_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>

bool start_search_thread(std::thread& thread, std::function<void()> body)
{
  try {
    thread = std::thread(std::move(body));
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

int32_t population_size(int32_t optimization_level)
{
  return std::clamp(optimization_level, 1, 42);
}

int32_t generation_limit(int32_t optimization_level)
{
  return std::max(optimization_level, 1) / 100 + 1;
}

void evaluate_candidates(std::vector<t_nesting_candidate>& candidates, size_t count, const t_sheet_search& search,
                         std::vector<t_evaluation_workspace>& workspaces, const t_search_threads& threads,
                         const t_search_report& report)
{
  count = std::min(count, candidates.size());
  if (count == 0)
    return;
  const auto wanted = static_cast<size_t>(std::max<int64_t>(threads.count, 1));
  const size_t workers = std::min(wanted, count);
  if (workspaces.size() < workers)
    workspaces.resize(workers);

  std::atomic<size_t> next{0};
  const auto work = [&](t_evaluation_workspace& w) {
    for (;;) {
      const size_t i = next.fetch_add(1, std::memory_order_relaxed);
      if (i >= count || search.signals.stopped())
        return;
      place_candidate_on_sheet(candidates[i], search, w);
      search.signals.step();
    }
  };

  std::mutex mutex;
  std::condition_variable finished_cv;
  size_t finished = 0;
  std::vector<std::thread> pool;
  pool.reserve(workers);
  for (size_t t = 0; t < workers; ++t) {
    std::thread th;
    t_evaluation_workspace* w = &workspaces[t];
    auto body = [&, w] {
      work(*w);
      {
        std::lock_guard<std::mutex> lock(mutex);
        ++finished;
      }
      finished_cv.notify_one();
    };
    const bool started = threads.start ? threads.start(th, body) : start_search_thread(th, body);
    if (started)
      pool.push_back(std::move(th));
  }
  if (pool.empty()) {
    // No worker could be started: the calling thread does the work.
    work(workspaces[0]);
  } else {
    std::unique_lock<std::mutex> lock(mutex);
    while (finished < pool.size()) {
      finished_cv.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished == pool.size(); });
      lock.unlock();
      if (report)
        report();
      lock.lock();
    }
  }
  for (std::thread& th : pool)
    th.join();
  if (report)
    report();
}

namespace {

size_t best_of(const std::vector<t_nesting_candidate>& candidates, size_t count)
{
  size_t best = 0;
  for (size_t i = 1; i < count; ++i)
    if (compare_candidates(candidates[i], candidates[best]) == 1)
      best = i;
  return best;
}

}  // namespace

void evolve_population(t_nesting_candidate& result, const t_sheet_search& search, t_nesting_random& random,
                       const t_search_threads& threads, const t_search_report& report)
{
  const t_nesting_parameters& p = *search.parameters;
  const auto members = static_cast<size_t>(population_size(p.optimization_level));
  const int32_t patience = generation_limit(p.optimization_level);
  std::vector<t_nesting_candidate> parents(members), children(members);
  for (size_t i = 0; i < members; ++i) {
    allocate_candidate(parents[i], *search.parts, *search.part_list, p.precision);
    allocate_candidate(children[i], *search.parts, *search.part_list, p.precision);
    init_candidate_variant(parents[i], *search.parts, static_cast<int>(i), *search.part_list, random);
  }
  std::vector<t_evaluation_workspace> workspaces;
  evaluate_candidates(parents, members, search, workspaces, threads, report);
  copy_candidate(result, parents[best_of(parents, members)]);

  int32_t without_improvement = 0;
  while (without_improvement < patience) {
    if (report)
      report();
    if (search.signals.stopped())
      break;
    for (size_t j = 0; j < members; ++j) {
      copy_candidate(children[j], parents[j]);
      mutate_candidate(children[j], random);
    }
    evaluate_candidates(children, members, search, workspaces, threads, report);
    for (size_t j = 0; j < members; ++j)
      if (compare_candidates(children[j], parents[j]) == 1)
        copy_candidate(parents[j], children[j]);
    const size_t best = best_of(parents, members);
    if (compare_candidates(parents[best], result) == 1) {
      copy_candidate(result, parents[best]);
      without_improvement = 0;
    } else {
      ++without_improvement;
    }
  }
}

void search_layout(int32_t& generations, t_nesting_candidate& result, const t_sheet_search& search,
                   t_nesting_random& random, const t_search_threads& threads, const t_search_report& report)
{
  const t_nesting_parameters& p = *search.parameters;
  generations = generation_limit(p.optimization_level);
  evolve_population(result, search, random, threads, report);
  if (!search.signals.stopped() && p.optimization_level > 42) {
    t_nesting_candidate second;
    allocate_candidate(second, *search.parts, *search.part_list, p.precision);
    evolve_population(second, search, random, threads, report);
    if (compare_candidates(second, result) == 1)
      copy_candidate(result, second);
  }
}
