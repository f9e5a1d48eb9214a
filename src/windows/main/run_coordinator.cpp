/*
 * Takes one run at a time from idle through running, and stopping if asked, back to idle; phase_
 * decides what each call may do.
 */
#include "windows/main/run_coordinator.h"

t_run_coordinator::~t_run_coordinator()
{
  if (phase_ == t_run_phase::idle)
    return;
  // Asked to stop first, since finish joins the run's thread.
  job_->request_stop();
  job_->finish();
}

bool t_run_coordinator::start()
{
  if (phase_ != t_run_phase::idle || !job_->start())
    return false;
  phase_ = t_run_phase::running;
  last_run_was_stopped_ = false;
  return true;
}

void t_run_coordinator::stop()
{
  if (phase_ != t_run_phase::running)
    return;
  phase_ = t_run_phase::stopping;
  job_->request_stop();
}

t_run_tick t_run_coordinator::tick()
{
  if (phase_ == t_run_phase::idle)
    return t_run_tick::idle;
  if (!job_->is_done())
    return t_run_tick::running;
  // Must be read before phase_ returns to idle.
  last_run_was_stopped_ = phase_ == t_run_phase::stopping;
  outcome_ = job_->finish();
  phase_ = t_run_phase::idle;
  return t_run_tick::ended;
}
