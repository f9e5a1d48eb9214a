// Opening a bar job of many cutting patterns in the window program: the
// generated projects of bar_job.h (1,000, 2,000, 5,000 and 20,000 bar
// records) are saved, then each is opened as the program opens the project
// named on its command line: the read, the summaries, the marking of the
// parts and the results page with one toggle per layout, until the window
// is shown and its events are handled. Prints the processor and wall time
// of each open; both should grow with the records, not with their square.
// Runs in a folder of its own as its home, with settings that ask nothing.
// Needs a display: xvfb-run ketrano_bench_project_open [records...].
#include <wx/app.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bar_job.h"
#include "controller/run_controller.h"
#include "project/project_file.h"
#include "settings/project_header.h"
#include "windows/main/wx/application.h"

namespace {

double cpu_seconds()
{
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

// What the event loop does before the window waits for the user.
void handle_pending_events()
{
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

}  // namespace

int main(int argc, char** argv)
{
  std::vector<int> counts;
  for (int i = 1; i < argc; ++i)
    counts.push_back(std::atoi(argv[i]));
  if (counts.empty())
    counts = {1000, 2000, 5000, 20000};

  const std::filesystem::path home = std::filesystem::temp_directory_path() / "ketrano_bench_project_open";
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "Documents" / "Ketrano" / "settings");
  std::ofstream(home / "Documents" / "Ketrano" / "settings" / "interface.xml")
      << "<?xml version=\"1.0\"?>\n<data>\n\t<first_start>0</first_start>\n</data>\n";
  ::setenv("HOME", home.c_str(), 1);
  ::setenv("XDG_DOCUMENTS_DIR", (home / "Documents").c_str(), 1);
  ::setenv("NO_AT_BRIDGE", "1", 1);

  wxApp::SetInstance(new wxApp);
  int toolkit_argc = 1;
  if (!wxEntryStart(toolkit_argc, argv)) {
    std::fprintf(stderr, "the toolkit did not start: is there a display (xvfb-run)?\n");
    return 1;
  }
  t_project_sections sections;
  sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = sections.results_chosen = 1;
  std::printf("%-8s %10s %10s\n", "records", "cpu s", "wall s");
  int status = 0;
  // The first open also loads the toolkit's fonts, themes and pictures:
  // a small project takes that share, unreported.
  counts.insert(counts.begin(), 10);
  for (std::size_t run = 0; run < counts.size(); ++run) {
    const int records = counts[run];
    std::string path = (home / ("bars_" + std::to_string(records) + ".xml")).string();
    {
      t_project_document project;
      fill_bar_job(project, records);
      std::string error;
      if (!save_project_xml(path, sections, project, nullptr, nullptr, &error)) {
        std::fprintf(stderr, "cannot save %s: %s\n", path.c_str(), error.c_str());
        status = 1;
        break;
      }
    }
    std::string program = "ketrano";
    char* arguments[] = {program.data(), path.data(), nullptr};
    const double cpu = cpu_seconds();
    const auto wall = std::chrono::steady_clock::now();
    const bool started = start_window_program(2, arguments);
    if (started)
      handle_pending_events();
    const double cpu_used = cpu_seconds() - cpu;
    const double wall_used = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    const bool opened = started && the_project != nullptr && the_project->bar_results.size() == records;
    finish_window_program();
    handle_pending_events();
    if (!opened) {
      std::fprintf(stderr, "%d records: the project was not opened\n", records);
      status = 1;
      continue;
    }
    if (run > 0)
      std::printf("%-8d %10.3f %10.3f\n", records, cpu_used, wall_used);
  }
  wxEntryCleanup();
  std::filesystem::remove_all(home);
  return status;
}
