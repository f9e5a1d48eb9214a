#include "engines/true_shape/population_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <exception>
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

int32_t population_size()
{
  return 8;
}

int32_t generation_limit()
{
  return 2;
}

t_search_pool::t_search_pool(const t_search_threads& threads)
{
  const auto wanted = static_cast<size_t>(std::max<int64_t>(threads.count, 1));
  // Sized once: a started worker holds a reference into it. The calling
  // thread is one of the evaluating threads and uses the slot after the
  // started workers.
  workspaces_.resize(wanted);
  workers_.reserve(wanted - 1);
  for (size_t t = 1; t < wanted; ++t) {
    const size_t index = workers_.size();
    std::thread th;
    auto body = [this, index] { worker_loop(index); };
    const bool started = threads.start ? threads.start(th, body) : start_search_thread(th, body);
    if (started && th.joinable())
      workers_.push_back(std::move(th));
  }
}

t_search_pool::~t_search_pool()
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  for (std::thread& th : workers_)
    th.join();
}

namespace {

// At most one idle pool is kept: one run at a time is the usual case, and a
// second pool would only hold sleeping threads and memory.
struct t_idle_pools {
  std::mutex mutex;
  std::unique_ptr<t_search_pool> idle;
};

t_idle_pools& idle_pools()
{
  static t_idle_pools pools;
  return pools;
}

}  // namespace

t_search_pool_lease::t_search_pool_lease(const t_search_threads& threads)
{
  const auto wanted = static_cast<size_t>(std::max<int64_t>(threads.count, 1));
  // A pool of one thread starts nothing, so there is nothing to keep.
  reusable_ = !threads.start && wanted > 1;
  if (reusable_) {
    t_idle_pools& pools = idle_pools();
    std::lock_guard<std::mutex> lock(pools.mutex);
    if (pools.idle && pools.idle->thread_count() == wanted)
      pool_ = std::move(pools.idle);
  }
  if (!pool_)
    pool_ = std::make_unique<t_search_pool>(threads);
}

t_search_pool_lease::~t_search_pool_lease()
{
  if (!reusable_ || pool_->worker_count() + 1 != pool_->thread_count())
    return;
  std::unique_ptr<t_search_pool> replaced;
  {
    t_idle_pools& pools = idle_pools();
    std::lock_guard<std::mutex> lock(pools.mutex);
    replaced = std::move(pools.idle);
    pools.idle = std::move(pool_);
  }
  // A replaced pool's threads are joined here, outside the lock.
}

void t_search_pool::worker_loop(size_t index)
{
  uint64_t seen = 0;
  for (;;) {
    // The calling thread needs only moments between rounds: watch for the
    // next round briefly before going to sleep, since waking a sleeping
    // thread costs more than a short round.
    const auto spin_until = std::chrono::steady_clock::now() + std::chrono::microseconds(300);
    for (int spins = 0; round_.load(std::memory_order_acquire) == seen && !quitting_.load(); ++spins)
      if (spins % 64 == 63 && std::chrono::steady_clock::now() > spin_until)
        break;
    const std::function<void(t_evaluation_workspace&, bool)>* task = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return quitting_.load() || round_.load() != seen; });
      if (quitting_.load())
        return;
      seen = round_.load();
      task = task_;
    }
    (*task)(workspaces_[index], false);
    if (finished_.fetch_add(1, std::memory_order_acq_rel) + 1 == workers_.size()) {
      std::lock_guard<std::mutex> lock(mutex_);
      done_.notify_one();
    }
  }
}

void t_search_pool::run_round(const std::function<void(t_evaluation_workspace&, bool)>& task,
                              const t_search_report& report)
{
  if (!workers_.empty()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      task_ = &task;
      finished_.store(0);
      round_.fetch_add(1, std::memory_order_release);
    }
    wake_.notify_all();
  }
  // The workers hold references to the task and what it reads: they must be
  // done before anything thrown here leaves.
  std::exception_ptr failure;
  try {
    task(workspaces_[workers_.size()], true);
  } catch (...) {
    failure = std::current_exception();
  }
  if (!workers_.empty()) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (finished_.load() < workers_.size()) {
      done_.wait_for(lock, std::chrono::milliseconds(50), [&] { return finished_.load() == workers_.size(); });
      lock.unlock();
      if (report)
        report();
      lock.lock();
    }
    task_ = nullptr;
  }
  if (failure)
    std::rethrow_exception(failure);
  if (report)
    report();
}

void evaluate_candidates(std::vector<t_nesting_candidate>& candidates, size_t count, const t_sheet_search& search,
                         t_search_pool& pool, const t_search_report& report)
{
  count = std::min(count, candidates.size());
  if (count == 0)
    return;
  // Smallest-box candidates cost several times a first-fit one: handing them
  // out first keeps the threads from waiting on one long evaluation at the end.
  std::vector<size_t> queue;
  queue.reserve(count);
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 0; i < count; ++i)
      if ((candidates[i].strategy == 1) == (pass == 0))
        queue.push_back(i);
  std::atomic<size_t> next{0};
  const std::function<void(t_evaluation_workspace&, bool)> work = [&](t_evaluation_workspace& w, bool on_caller) {
    for (;;) {
      const size_t k = next.fetch_add(1, std::memory_order_relaxed);
      if (k >= count || search.signals.stopped())
        return;
      place_candidate_on_sheet(candidates[queue[k]], search, w);
      search.signals.step();
      // Progress goes out from the calling thread only (the report throttles).
      if (on_caller && report)
        report();
    }
  };
  pool.run_round(work, report);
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

namespace {

// Generations without a better child before a member starts again from a
// new random order.
constexpr int32_t reseed_after = 3;

// A member that has stalled starts over: a random order, random orientation
// choices of one of the variants, its strategy kept.
void reseed_member(t_nesting_candidate& member, const t_sheet_search& search, t_nesting_random& random)
{
  const int32_t n = member.part_count;
  for (int32_t i = n - 1; i > 0; --i)
    std::swap(member.order[static_cast<size_t>(i)], member.order[static_cast<size_t>(random() % (i + 1))]);
  const int variant = static_cast<int>(random() % 21);
  for (int32_t i = 0; i < n; ++i)
    set_initial_orientations(search.parts->records[static_cast<size_t>((*search.part_list)[static_cast<size_t>(i)])],
                             variant, member.choices[static_cast<size_t>(i)], member.tolerance, random);
  member.evaluated = 0;
}

}  // namespace

void evolve_population(t_nesting_candidate& result, const t_sheet_search& search, t_nesting_random& random,
                       t_search_pool& pool, const t_search_report& report)
{
  const t_nesting_parameters& p = *search.parameters;
  const auto members = static_cast<size_t>(population_size());
  const int32_t patience = generation_limit();
  std::vector<t_nesting_candidate> parents(members), children(members);
  std::vector<int32_t> stalled(members, 0);
  for (size_t i = 0; i < members; ++i) {
    allocate_candidate(parents[i], *search.parts, *search.part_list, p.precision);
    allocate_candidate(children[i], *search.parts, *search.part_list, p.precision);
    init_candidate_variant(parents[i], *search.parts, static_cast<int>(i), *search.part_list, random);
  }
  evaluate_candidates(parents, members, search, pool, report);
  copy_candidate(result, parents[best_of(parents, members)]);

  int32_t without_improvement = 0;
  while (without_improvement < patience) {
    if (report)
      report();
    if (search.signals.stopped())
      break;
    for (size_t j = 0; j < members; ++j) {
      copy_candidate_decisions(children[j], parents[j]);
      if (stalled[j] >= reseed_after) {
        reseed_member(children[j], search, random);
        stalled[j] = 0;
      } else {
        mutate_candidate(children[j], random);
      }
    }
    evaluate_candidates(children, members, search, pool, report);
    // A child no worse than its parent takes its place, so members drift
    // over plateaus instead of freezing on them. A child's old contents are
    // overwritten before it is evaluated again, so the two simply change
    // places.
    for (size_t j = 0; j < members; ++j) {
      const int order = compare_candidates(children[j], parents[j]);
      stalled[j] = order == 1 ? 0 : stalled[j] + 1;
      if (order >= 0)
        std::swap(parents[j], children[j]);
    }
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
                   t_nesting_random& random, t_search_pool& pool, const t_search_report& report)
{
  generations = generation_limit();
  evolve_population(result, search, random, pool, report);
}
