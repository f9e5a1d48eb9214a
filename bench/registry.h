#pragma once
// Each engine benchmark registers a function under its engine name; the
// function runs the fixed instances it is given (or its default set) and
// prints one line per instance: instance, stock used, utilisation, unplaced
// count and time. It returns 0 when every layout passed the checker.
#include <functional>
#include <map>
#include <string>
#include <vector>

using t_bench_function = std::function<int(const std::vector<std::string>& instances)>;

std::map<std::string, t_bench_function>& bench_registry();

// The folder of the benchmark instances, fixed when the build is configured
// (KETRANO_BENCH_DATA_DIR). Empty when it does not exist, after one message
// on standard error that names the folder and how to give another.
std::string bench_data_dir();

struct t_bench_registration {
  t_bench_registration(const std::string& engine, t_bench_function function)
  {
    bench_registry()[engine] = std::move(function);
  }
};
