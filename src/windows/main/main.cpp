// The program entry. Two or more arguments run the batch optimisation,
// dispatched here before any window code, so that it needs no display.
#include "controller/batch_arguments.h"

#include <cstdio>

int main(int argc, char** argv)
{
  (void)argv;
  if (argc >= 3) {
    std::fprintf(stderr, "Batch optimisation is not available in this version yet.\n");
    return static_cast<int>(t_batch_exit::failure);
  }
  std::printf("Ketrano %s: the main window is not part of this version.\n"
              "Batch optimisation: ketrano INPUT.xml OUTPUT.xml [STOPFILE]\n",
              program_version_text());
  return 0;
}
