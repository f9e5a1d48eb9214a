/*
 * Runs the engine named by the first argument and returns its result as the exit code, handing it
 * the remaining arguments as instances.
 */
#include "registry.h"

#include <cstdio>
#include <filesystem>

std::map<std::string, t_bench_function>& bench_registry()
{
  // Built on the first call, so static objects of other files can use the map before main starts,
  // whatever their initialization order.
  static std::map<std::string, t_bench_function> registry;
  return registry;
}

std::string bench_data_dir()
{
  static const std::string folder = [] {
    const std::string configured = KETRANO_BENCH_DATA_DIR;
    std::error_code error;
    // The error_code overload does not throw, so an unreadable path also ends in the message and
    // an empty string.
    if (std::filesystem::is_directory(configured, error))
      return configured;
    std::fprintf(stderr,
                 "benchmark data folder not found: %s\n"
                 "configure the build with -DKETRANO_BENCH_DATA_DIR=<folder of the instances> to use another one\n",
                 configured.c_str());
    return std::string();
  }();
  return folder;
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
