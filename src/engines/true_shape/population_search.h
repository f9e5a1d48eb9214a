#pragma once
// The search for the best layout of one sheet: a population of candidates
// seeded with the orientation variants and both strategies, improved
// generation by generation by one mutation per member, each member replaced
// by its mutated copy when the copy is no worse; a member whose copies have
// not been better for a few generations starts over from a random order.
//
// Evaluations run on worker threads, reused by every generation of every sheet
// and kept idle between runs, since starting threads costs more than a short
// run's search. Workers share only what nobody writes during the search; each
// owns its workspace and writes only the candidates it takes. Which worker
// evaluates which candidate does not matter (an evaluation depends on its
// candidate alone), so the layout found is the same for any number of
// threads. The generator is used only on the calling thread, between
// evaluation passes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "engines/true_shape/nesting_evaluation.h"

struct t_search_threads {
  int64_t count = 1;  // evaluating threads, the calling thread included; values below 1 count as 1
  // Starts a worker; false when the system could not start it. The calling
  // thread evaluates too, so the work of a worker that did not start is done
  // by the others.
  std::function<bool(std::thread&, std::function<void()>)> start;
};

bool start_search_thread(std::thread& thread, std::function<void()> body);

// Called on the calling thread only: between its own evaluations, while it
// waits for the workers (about every 50 ms) and between generations. Progress
// is reported from here, never from the workers.
using t_search_report = std::function<void()>;

// The evaluating threads of one run: the calling thread and up to count - 1
// workers. Workers wait between rounds; a round hands every evaluating thread
// the same task, which takes work items until none are left.
class t_search_pool {
public:
  explicit t_search_pool(const t_search_threads& threads);
  ~t_search_pool();
  t_search_pool(const t_search_pool&) = delete;
  t_search_pool& operator=(const t_search_pool&) = delete;

  // Workers that could be started besides the calling thread.
  size_t worker_count() const { return workers_.size(); }
  // Evaluating threads asked for, the calling thread included.
  size_t thread_count() const { return workspaces_.size(); }

  // Runs task on every worker and on the calling thread (its second argument
  // tells which), each with its own workspace, and returns when all are done,
  // calling report while it waits.
  void run_round(const std::function<void(t_evaluation_workspace&, bool)>& task, const t_search_report& report);

private:
  void worker_loop(size_t index);

  std::vector<std::thread> workers_;
  std::vector<t_evaluation_workspace> workspaces_;  // one per evaluating thread; sized before any starts
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  const std::function<void(t_evaluation_workspace&, bool)>* task_ = nullptr;
  std::atomic<uint64_t> round_{0};
  std::atomic<size_t> finished_{0};
  std::atomic<bool> quitting_{false};
};

// The pool a run uses, for as long as the lease lives. Pools started the
// standard way are taken from those earlier runs left idle when one of the
// same size is there, and left idle for later runs when every worker
// started; a pool started by a caller's own start function is the run's alone.
// Runs at the same time each get their own pool.
class t_search_pool_lease {
public:
  explicit t_search_pool_lease(const t_search_threads& threads);
  ~t_search_pool_lease();
  t_search_pool_lease(const t_search_pool_lease&) = delete;
  t_search_pool_lease& operator=(const t_search_pool_lease&) = delete;
  t_search_pool& pool() { return *pool_; }

private:
  std::unique_ptr<t_search_pool> pool_;
  bool reusable_ = false;
};

// Evaluates candidates[0 .. count) on the pool's workers.
void evaluate_candidates(std::vector<t_nesting_candidate>& candidates, size_t count, const t_sheet_search& search,
                         t_search_pool& pool, const t_search_report& report);

// Population size, and generations without a better layout before the
// search of a sheet ends. Both are the same at every level: the search
// builds the starting layout, and the level's effort goes into the
// improvement phase that follows (overlap_search.h), so that a higher level
// runs the same search further and never ends worse.
int32_t population_size();
int32_t generation_limit();

// One complete population search; the best candidate goes into result, which
// must be allocated for the search's part list.
void evolve_population(t_nesting_candidate& result, const t_sheet_search& search, t_nesting_random& random,
                       t_search_pool& pool, const t_search_report& report);

// The search of one sheet. Writes the generation limit used.
void search_layout(int32_t& generations, t_nesting_candidate& result, const t_sheet_search& search,
                   t_nesting_random& random, t_search_pool& pool, const t_search_report& report);
