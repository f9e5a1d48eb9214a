#pragma once
// The worker threads a search shares out its tasks on. The thread that runs
// the pool does no task itself: it waits for them and, every few
// milliseconds, reports progress (where a stop request reaches the run) and
// passes a stop of the run on to every task. Each task has an end flag of
// its own, which its searches look at as they go: it is set when the run is
// stopped, when another task failed, or when the pool is told that tasks
// after some point are no longer wanted. However long a single step of a
// search takes, a stop thus reaches it within moments.
//
// Tasks start in the order of their places, the lowest first, whatever the
// threads do; which thread runs a task never matters to its result.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <list>
#include <mutex>
#include <thread>
#include <vector>

#include "engines/rectangular/block_search.h"

// A task's place in the pool's order: tasks of a lower `order` start
// first, and among those of one order the lower `step`.
struct t_task_place {
  int order = 0;
  int step = 0;
};

class t_work_pool {
public:
  using t_task = std::function<void(const std::atomic<bool>& end)>;

  // Starts up to `threads` workers (at least one is asked for). `stop` is
  // the run's stop flag; `progress` is called on the pool's own thread only.
  t_work_pool(int threads, const std::atomic<bool>* stop, const t_notification& progress);
  ~t_work_pool();
  t_work_pool(const t_work_pool&) = delete;
  t_work_pool& operator=(const t_work_pool&) = delete;

  // Queues a task. Safe from any thread, a running task included; a task
  // added once the pool has ended every task (a stop, a failure) never runs.
  void add(t_task_place place, t_task task);
  // The tasks of a higher order than `order` are no longer wanted: those
  // running see their end flag set, those waiting never start.
  void end_after(int order);
  // Runs the tasks added so far, and those they add, until none is left,
  // on the thread that made the pool. When no worker could be started the
  // tasks run on this thread, one after another, and a stop is looked at
  // between them. Rethrows the first exception a task threw, once every
  // task has ended; the pool then runs no further task.
  void run();
  // Called on the pool's thread at every look once the run's stop flag is
  // set, for searches that look at flags of their own (which they may
  // clear when they start).
  void set_stop_relay(std::function<void()> relay) { stop_relay_ = std::move(relay); }
  // True once the run's stop flag was seen set.
  bool stopped() const { return stopped_.load(); }
  // Workers started.
  std::size_t worker_count() const { return workers_.size(); }

  // How often the pool's thread reports progress and looks at the stop.
  static constexpr int watch_milliseconds = 20;

private:
  struct t_waiting {
    t_task_place place;
    std::int64_t added = 0;
    t_task task;
  };
  struct t_running {
    int order = 0;
    std::atomic<bool> end{false};
  };

  void worker_loop();
  // Takes the first task in order and counts it as running (the lock
  // held); false when none waits.
  bool take(t_waiting& task, std::list<t_running>::iterator& entry);
  // Runs a task taken, with its end flag, and records a failure.
  void run_taken(t_waiting& task, std::list<t_running>::iterator entry);
  // Ends every task: the waiting ones are dropped (the lock held).
  void end_all_locked();
  void look_at_stop();
  // One look of the pool's thread: progress, then the stop.
  void watch();

  const std::atomic<bool>* stop_;
  t_notification progress_;
  std::function<void()> stop_relay_;
  std::vector<std::thread> workers_;
  std::mutex mutex_;
  std::condition_variable wake_;     // workers: a task waits, or quitting
  std::condition_variable settled_;  // the pool's thread: nothing waits or runs
  std::vector<t_waiting> waiting_;
  std::list<t_running> running_;
  std::int64_t added_ = 0;
  int end_above_ = 0;
  bool limited_ = false;  // end_after was called
  bool ended_ = false;    // every task ended: a stop or a failure
  bool quitting_ = false;
  std::exception_ptr failure_;
  std::atomic<bool> stopped_{false};
};
