#include "engines/rectangular/work_pool.h"

#include <algorithm>
#include <chrono>
#include <system_error>

t_work_pool::t_work_pool(int threads, const std::atomic<bool>* stop, const t_notification& progress)
    : stop_(stop), progress_(progress)
{
  const int wanted = std::max(threads, 1);
  workers_.reserve(static_cast<std::size_t>(wanted));
  for (int t = 0; t < wanted; ++t) {
    try {
      workers_.emplace_back([this] { worker_loop(); });
    } catch (const std::system_error&) {
      break;  // the workers that did start do the work
    }
  }
}

t_work_pool::~t_work_pool()
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quitting_ = true;
  }
  wake_.notify_all();
  for (auto& worker : workers_)
    worker.join();
}

void t_work_pool::add(t_task_place place, t_task task)
{
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (ended_ || (limited_ && place.order > end_above_))
      return;
    waiting_.push_back({place, added_++, std::move(task)});
  }
  wake_.notify_one();
}

void t_work_pool::end_after(int order)
{
  std::lock_guard<std::mutex> lock(mutex_);
  if (limited_ && order >= end_above_)
    return;
  limited_ = true;
  end_above_ = order;
  for (auto& task : running_)
    if (task.order > order)
      task.end.store(true);
  std::erase_if(waiting_, [&](const t_waiting& task) { return task.place.order > order; });
}

void t_work_pool::end_all_locked()
{
  ended_ = true;
  waiting_.clear();
  for (auto& task : running_)
    task.end.store(true);
}

void t_work_pool::look_at_stop()
{
  if (stop_ == nullptr || !stop_->load())
    return;
  if (stop_relay_)
    stop_relay_();
  if (stopped_.load())
    return;
  stopped_.store(true);
  std::lock_guard<std::mutex> lock(mutex_);
  end_all_locked();
}

bool t_work_pool::take(t_waiting& task, std::list<t_running>::iterator& entry)
{
  if (waiting_.empty())
    return false;
  const auto first = std::min_element(waiting_.begin(), waiting_.end(), [](const t_waiting& a, const t_waiting& b) {
    if (a.place.order != b.place.order)
      return a.place.order < b.place.order;
    if (a.place.step != b.place.step)
      return a.place.step < b.place.step;
    return a.added < b.added;
  });
  task = std::move(*first);
  waiting_.erase(first);
  // Counted as running before the lock is let go, so that the pool is
  // never seen empty while a task is on its way to a worker.
  entry = running_.emplace(running_.end());
  entry->order = task.place.order;
  return true;
}

void t_work_pool::run_taken(t_waiting& task, std::list<t_running>::iterator entry)
{
  try {
    task.task(entry->end);
  } catch (...) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_)
      failure_ = std::current_exception();
    end_all_locked();
  }
  // The task's own copies of what it captured go before it counts as done.
  task.task = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    running_.erase(entry);
  }
  settled_.notify_all();
}

void t_work_pool::worker_loop()
{
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return quitting_ || !waiting_.empty(); });
    if (quitting_)
      return;
    t_waiting task;
    std::list<t_running>::iterator entry;
    if (!take(task, entry))
      continue;
    lock.unlock();
    run_taken(task, entry);
    lock.lock();
  }
}

void t_work_pool::watch()
{
  try {
    progress_.call();
  } catch (...) {
    // The caller's progress function failed: the tasks end and the error
    // reaches the caller once they have.
    std::lock_guard<std::mutex> lock(mutex_);
    if (!failure_)
      failure_ = std::current_exception();
    end_all_locked();
  }
  look_at_stop();
}

void t_work_pool::run()
{
  look_at_stop();
  if (workers_.empty()) {
    while (true) {
      t_waiting task;
      std::list<t_running>::iterator entry;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!take(task, entry))
          break;
      }
      run_taken(task, entry);
      watch();
    }
  } else {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!waiting_.empty() || !running_.empty()) {
      settled_.wait_for(lock, std::chrono::milliseconds(watch_milliseconds),
                        [&] { return waiting_.empty() && running_.empty(); });
      lock.unlock();
      watch();
      lock.lock();
    }
  }
  std::lock_guard<std::mutex> lock(mutex_);
  // Tasks no longer wanted were those of this run; a stop or a failure
  // ends every later run too.
  limited_ = false;
  if (failure_)
    std::rethrow_exception(failure_);
}
