#include "controller/batch.h"

#include "controller/run_controller.h"
#include "controller/run_worker.h"
#include "foundation/atomic_file.h"
#include "project/project_file.h"
#include "settings/project_header.h"
#include "texts/message_table.h"

#include <unistd.h>

#include <algorithm>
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

bool load_batch_project(const std::string& path, t_project_document& project, bool with_results)
{
  return load_project_xml(path, batch_sections(with_results), project);
}

bool save_batch_project(const std::string& path, const t_project_document& project, std::string* error)
{
  return save_project_xml(path, batch_sections(true), project, nullptr, nullptr, error);
}

int run_command_line_batch(const std::vector<std::string>& arguments, std::FILE* errors,
                           const std::function<void()>& observer)
{
  const t_batch_arguments files = sort_batch_arguments(arguments);
  load_texts_english();
  t_run_controller project;
  if (!load_batch_project(files.input, project)) {
    const std::string report = std::string(program_version_text()) + "\nERROR: Cannot open input file!\n";
    std::fputs(report.c_str(), errors);
    // The report goes only to a file named as the output, never to the
    // stop file or any other argument.
    if (!files.output.empty() && !write_file_atomically(files.output, report))
      std::fprintf(errors, "ERROR: Cannot write %s\n", files.output.c_str());
    return static_cast<int>(t_batch_exit::failure);
  }
  if (files.output.empty())
    std::fprintf(errors, "No output file is named (its name must end in .xml): the results are not written.\n");

  cap_threads(project.technical_parameters);
  // Made now, so that a stop file left from an earlier run is known as such.
  t_stop_file_watcher watcher(files.stop_file);
  t_run_worker worker;
  worker.start(
      project,
      [&] {
        if (observer)
          observer();
        if (watcher.stop_requested())
          worker.request_stop();
      },
      t_run_mode::synchronous);
  const t_run_outcome outcome = worker.finish();
  const t_solution_totals& totals = outcome.totals;
  if (totals.status == t_run_status::failed) {
    std::fprintf(errors, "ERROR: The optimisation failed: %s\n", outcome.error.c_str());
    return static_cast<int>(t_batch_exit::failure);
  }

  std::string reason;
  if (!files.output.empty() && !save_batch_project(files.output, project, &reason)) {
    std::fprintf(errors, "ERROR: Cannot save %s: %s\n", files.output.c_str(), reason.c_str());
    return static_cast<int>(t_batch_exit::failure);
  }
  if (totals.status != t_run_status::ok) {
    std::fprintf(errors, "%s\n", status_text(totals.status));
    return static_cast<int>(t_batch_exit::ended_with_status);
  }
  return static_cast<int>(t_batch_exit::all_placed);
}
