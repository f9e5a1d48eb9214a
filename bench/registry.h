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

struct t_bench_registration {
  t_bench_registration(const std::string& engine, t_bench_function function)
  {
    bench_registry()[engine] = std::move(function);
  }
};
