#include <cstdio>

int main(int argc, char** argv)
{
  (void)argv;
  if (argc >= 3) {
    std::fprintf(stderr, "Batch optimisation is not available in this version yet.\n");
    return 2;
  }
  std::printf("Ketrano: the main window is not available in this version yet.\n");
  return 0;
}
