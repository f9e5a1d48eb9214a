// The program entry. Two or more arguments run the batch optimisation,
// dispatched here before any window code, so that it needs no display; no
// argument or one (a project to open) start the windows.
#include "controller/batch.h"
#include "windows/main/file_names.h"
#include "windows/main/window_mode.h"

#include <signal.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Runs before any shared library's start-up code and before main, as the
// first code of the program itself (the system's loader calls the entries
// of the executable's pre-initialisation array with the command line): a
// batch holds its stop signals from here on, not only once the toolkit's
// libraries have started. Only the loader's own work comes before.
//
// A file-size limit (ulimit -f) makes the system end a process that writes
// beyond it with SIGXFSZ; ignored, the write fails with EFBIG instead, and
// the save is reported as failed, the old file kept, in either mode.
void hold_signals_at_start(int argc, char**, char**)
{
  ::signal(SIGXFSZ, SIG_IGN);
  if (classify_command_line(argc) == t_start_mode::batch)
    hold_batch_signals_from_start();
}

[[gnu::used, gnu::section(".preinit_array")]] void (*const hold_signals_entry)(int, char**,
                                                                               char**) = hold_signals_at_start;

}  // namespace

int main(int argc, char** argv)
{
  if (classify_command_line(argc) == t_start_mode::batch)
    return run_command_line_batch(std::vector<std::string>(argv + 1, argv + argc), stderr);
  return run_window_mode(argc, argv);
}
