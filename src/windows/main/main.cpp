// The program entry. Two or more arguments run the batch optimisation,
// dispatched here before any window code, so that it needs no display.
#include "controller/batch.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
  if (argc >= 3)
    return run_command_line_batch(std::vector<std::string>(argv + 1, argv + argc), stderr);
  std::printf("Ketrano %s: the main window is not part of this version.\n"
              "Batch optimisation: ketrano INPUT.xml OUTPUT.xml [STOPFILE]\n",
              program_version_text());
  return 0;
}
