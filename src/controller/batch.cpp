#include "controller/batch.h"

#include "controller/run_controller.h"
#include "controller/run_worker.h"
#include "foundation/atomic_file.h"
#include "foundation/program_version.h"
#include "project/project_file.h"
#include "project/value_ranges.h"
#include "settings/project_header.h"
#include "texts/message_table.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

const char* status_text(t_run_status status)
{
  switch (status) {
  case t_run_status::not_all_placed: return "Not all pieces have been optimized.";
  case t_run_status::stopped: return "The optimisation was stopped before every material was optimised.";
  case t_run_status::number_too_big: return "A number is too big or has too many decimals.";
  case t_run_status::mixed_notation: return "The project mixes fractions with decimal numbers; nothing was optimised.";
  case t_run_status::failed: return "The optimisation failed.";
  case t_run_status::ok: break;
  }
  return "The optimisation ended with an unknown status.";
}

// Worker threads are not worth more than the processors that run them.
void cap_threads(t_technical_parameters& parameters)
{
  long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (processors < 1)
    processors = 2;
  if (parameters.rectangular.num_threads > processors)
    parameters.rectangular.num_threads = static_cast<std::int32_t>(processors);
  if (parameters.true_shape.num_threads > processors)
    parameters.true_shape.num_threads = processors;
}

}  // namespace

namespace {

t_project_sections batch_sections(bool with_results)
{
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = 1;
  sections.results_chosen = with_results ? 1 : 0;
  return sections;
}

}  // namespace

bool load_batch_project(const std::string& path, t_project_document& project, bool with_results, std::string* error,
                        t_invalid_value* refused, const std::function<bool()>& stop)
{
  return load_project_xml_or_stop(path, batch_sections(with_results), project, stop, nullptr, error, refused) ==
         t_project_read::read;
}

bool save_batch_project(const std::string& path, const t_project_document& project, std::string* error)
{
  return save_project_xml(path, batch_sections(true), project, nullptr, nullptr, error);
}

namespace {

// SIGTERM and SIGINT are held for the whole batch: from the program's start
// to its end (hold_batch_signals_from_start), or from before the input is
// read until after the output is saved. The handler only counts the signal and asks the run
// under way, if any, to stop (lock-free atomics, so safe in a handler, and
// constant-initialised, so ready before any start-up code has run); the
// batch looks at the count between its steps. A signal therefore never kills
// a save half-way, nor a finished result before it is saved.
std::atomic<t_run_worker*> signal_worker{nullptr};
std::atomic<int> signals_received{0};
static_assert(std::atomic<t_run_worker*>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void stop_on_signal(int)
{
  signals_received.fetch_add(1);
  if (t_run_worker* worker = signal_worker.load())
    worker->request_stop();
}

// Installs the handler; what the signals did before goes to the two records
// when given.
void install_stop_handler(struct sigaction* old_term, struct sigaction* old_int)
{
  struct sigaction action {};
  action.sa_handler = stop_on_signal;
  sigemptyset(&action.sa_mask);
  // A write of the save that a signal interrupts goes on.
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGTERM, &action, old_term);
  ::sigaction(SIGINT, &action, old_int);
}

// Set when the signals are held from the program's start for the batch to
// come; that batch takes them over.
std::atomic<bool> held_from_start{false};

// Holds the two signals while the object lives; afterwards they do what they
// did before. Signals held from the program's start are counted for this
// batch and stay held after it: the program ends with the batch, and a
// signal while it ends changes nothing any more.
class t_stop_signals {
public:
  t_stop_signals() : held_to_the_end_(held_from_start.exchange(false))
  {
    if (held_to_the_end_)
      return;
    signals_received.store(0);
    install_stop_handler(&old_term_, &old_int_);
  }
  ~t_stop_signals()
  {
    signal_worker.store(nullptr);
    if (held_to_the_end_)
      return;
    ::sigaction(SIGTERM, &old_term_, nullptr);
    ::sigaction(SIGINT, &old_int_, nullptr);
  }
  t_stop_signals(const t_stop_signals&) = delete;
  t_stop_signals& operator=(const t_stop_signals&) = delete;

  // The run that a signal stops, or none. A signal that came before is
  // passed on now: the worker keeps a stop asked before its run starts.
  void attach(t_run_worker* worker)
  {
    signal_worker.store(worker);
    if (worker != nullptr && received())
      worker->request_stop();
  }
  bool received() const { return signals_received.load() > 0; }

private:
  bool held_to_the_end_;
  struct sigaction old_term_ {};
  struct sigaction old_int_ {};
};

// The one wording of an output that was not written: its name, then the
// system's reason.
void report_not_saved(const std::string& path, const std::string& reason, std::FILE* errors)
{
  std::fprintf(errors, "ERROR: Cannot save %s: %s\n", path.c_str(), reason.c_str());
}

// Whether two names lead to one file (the same name, a link, another path).
bool same_file(const std::string& a, const std::string& b)
{
  if (a == b)
    return true;
  struct stat first {};
  struct stat second {};
  return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

// Parts in use that no engine takes (a size no engine can cut): the run
// leaves them out, so it cannot have placed every piece.
bool has_parts_no_engine_takes(const t_project_document& project)
{
  for (const t_part& part : project.parts.parts)
    if (part.use_it && part.quantity > 0 && !part.is_linear() && !part.is_rectangular() && !part.is_true_shape())
      return true;
  return false;
}

// The report of an input that cannot be optimised goes to standard error
// and to a file named as the output, never to the stop file or any other
// argument, and never over the input itself, which stays as it was for the
// user to mend.
int refuse_input(const t_batch_arguments& files, const std::string& problem, std::FILE* errors)
{
  const std::string report = std::string(program_version_text()) + "\nERROR: " + problem + "\n";
  std::fputs(report.c_str(), errors);
  std::string reason;
  if (!files.output.empty() && !same_file(files.output, files.input) &&
      !write_file_atomically(files.output, report, &reason))
    report_not_saved(files.output, reason, errors);
  return static_cast<int>(t_batch_exit::failure);
}

}  // namespace

void hold_batch_signals_from_start()
{
  install_stop_handler(nullptr, nullptr);
  held_from_start.store(true);
}

int run_command_line_batch(const std::vector<std::string>& arguments, std::FILE* errors,
                           const std::function<void()>& observer,
                           const std::function<void(t_batch_step)>& step_observer)
{
  t_stop_signals signals;
  const auto step = [&](t_batch_step reached) {
    if (step_observer)
      step_observer(reached);
  };
  const t_batch_arguments files = sort_batch_arguments(arguments);
  load_texts_english();
  t_run_controller project;
  std::string reason;
  step(t_batch_step::loading);
  t_invalid_value refused;
  const bool read = load_batch_project(files.input, project, false, &reason, &refused, [&] {
    step(t_batch_step::reading);
    return signals.received();
  });
  // Stopped before the run: nothing is written, whatever the input held.
  if (signals.received()) {
    std::fprintf(errors, "%s\n", status_text(t_run_status::stopped));
    return static_cast<int>(t_batch_exit::ended_with_status);
  }
  if (!read) {
    if (refused.found())
      return refuse_input(files, invalid_value_message(refused), errors);
    return refuse_input(files, "Cannot open input file!\n" + reason, errors);
  }
  t_invalid_value unusable;
  if (!check_rows_for_run(project.parts, project.stock, unusable))
    return refuse_input(files, invalid_value_message(unusable), errors);
  if (files.output.empty()) {
    std::fprintf(errors, "ERROR: No output file is named (its name must end in .xml); nothing was optimised.\n");
    return static_cast<int>(t_batch_exit::failure);
  }

  cap_threads(project.technical_parameters);
  // Made now, so that a stop file left from an earlier run is known as such.
  t_stop_file_watcher watcher(files.stop_file);
  t_run_worker worker;
  signals.attach(&worker);
  worker.start(
      project,
      [&] {
        if (observer)
          observer();
        if (watcher.stop_requested())
          worker.request_stop();
      },
      t_run_mode::synchronous);
  t_run_outcome outcome = worker.finish();
  signals.attach(nullptr);
  step(t_batch_step::run_ended);
  t_solution_totals& totals = outcome.totals;
  if (totals.status == t_run_status::failed) {
    std::fprintf(errors, "ERROR: The optimisation failed: %s\n", outcome.error.c_str());
    return static_cast<int>(t_batch_exit::failure);
  }
  if (has_parts_no_engine_takes(project))
    totals.status = more_severe_status(totals.status, t_run_status::not_all_placed);

  step(t_batch_step::saving);
  if (!save_batch_project(files.output, project, &reason)) {
    report_not_saved(files.output, reason, errors);
    return static_cast<int>(t_batch_exit::failure);
  }
  // A signal after the run, or during the save, let the save finish; the
  // caller still learns that it asked the program to stop.
  if (signals.received())
    totals.status = more_severe_status(totals.status, t_run_status::stopped);
  if (totals.status != t_run_status::ok) {
    std::fprintf(errors, "%s\n", status_text(totals.status));
    return static_cast<int>(t_batch_exit::ended_with_status);
  }
  return static_cast<int>(t_batch_exit::all_placed);
}
