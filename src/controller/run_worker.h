#pragma once
// The optimisation run on a worker thread, without any toolkit. The main
// window starts it, polls it from a timer and takes its outcome once it is
// done; the batch and the tests run it synchronously through the same
// class, so both ways share one path.
//
// Threads: `start`, `finish` and the destructor belong to the thread that
// owns the worker. `request_stop`, `is_done` and `progress_count` may be
// called from any thread at any time. The project's results are read only
// after `finish`.
#include "controller/run_controller.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>

enum class t_run_mode {
  threaded,     // the run goes on a thread of its own; start returns at once
  synchronous,  // the run goes on the calling thread; start returns when it has ended
};

// What a run gave back.
struct t_run_outcome {
  t_solution_totals totals;  // as the run returned them; status `failed` when an error ended it (no results then)
  std::string error;         // what ended the run early, as its exception said; empty when it said nothing
};

class t_run_worker {
public:
  t_run_worker() = default;
  // Asks a run still under way to stop and waits for it.
  ~t_run_worker();
  t_run_worker(const t_run_worker&) = delete;
  t_run_worker& operator=(const t_run_worker&) = delete;

  // Runs `project.run_optimization`, after forgetting any stop left in the
  // project. `progress` is called at every progress report, possibly from
  // several threads at once, and must not throw from the nesting engine's
  // threads. False, with nothing started, while an earlier run has not been
  // finished.
  bool start(t_run_controller& project, t_run_progress progress = {}, t_run_mode mode = t_run_mode::threaded);
  // Asks the run to end early. A request that comes before `start` is kept
  // and stops the next run as soon as it starts.
  void request_stop();
  // True once the run has returned or failed.
  bool is_done() const { return done_.load(std::memory_order_acquire); }
  // Progress reports of the run so far.
  std::int64_t progress_count() const { return progress_count_.load(std::memory_order_relaxed); }
  // Waits for the run (at once when it is done) and hands its outcome over;
  // the worker may then start again, with no stop pending. Without a started
  // run, an outcome with status ok.
  t_run_outcome finish();

private:
  void run(t_run_controller& project, const t_run_progress& progress) noexcept;
  void fail(t_run_controller& project, const char* error) noexcept;

  std::atomic<t_run_controller*> project_{nullptr};  // the project of the run under way
  std::atomic<bool> stop_wanted_{false};
  std::atomic<bool> done_{false};
  std::atomic<std::int64_t> progress_count_{0};
  std::thread thread_;
  t_run_outcome outcome_;  // written by the run, read after it is done
};
