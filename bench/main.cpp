#include "registry.h"

#include <cstdio>

std::map<std::string, t_bench_function>& bench_registry()
{
  static std::map<std::string, t_bench_function> registry;
  return registry;
}

int main(int argc, char** argv)
{
  if (argc < 2 || bench_registry().count(argv[1]) == 0) {
    std::fprintf(stderr, "usage: ketrano_bench <engine> [instance...]\nengines:");
    for (const auto& entry : bench_registry())
      std::fprintf(stderr, " %s", entry.first.c_str());
    std::fprintf(stderr, "\n");
    return 2;
  }
  std::vector<std::string> instances(argv + 2, argv + argc);
  return bench_registry()[argv[1]](instances);
}
