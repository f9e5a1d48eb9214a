// The program entry. Two or more arguments run the batch optimisation,
// dispatched here before any window code, so that it needs no display; no
// argument or one (a project to open) start the windows.
#include "controller/batch.h"
#include "windows/main/file_names.h"
#include "windows/main/window_mode.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  if (classify_command_line(argc) == t_start_mode::batch)
    return run_command_line_batch(std::vector<std::string>(argv + 1, argv + argc), stderr);
  return run_window_mode(argc, argv);
}
