// DXF import of a large drawing: 100,000 LINE entities, shuffled in order
// and direction, forming 1,000 closed contours (regular 100-gons on a grid,
// every tenth holding the next as a hole). The file is written to a
// temporary folder, then imported from disk; prints the file size, the
// time and the peak resident memory of the import (the peak is reset
// before it), and fails when the shapes are not the expected ones.
//   ketrano_bench dxf_import [contours=N] [sides=N]
#include "bench_memory.h"
#include "registry.h"

#include "import_export/dxf_import.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

namespace {

struct t_line {
  double x1, y1, x2, y2;
};

int option(const std::vector<std::string>& arguments, const char* name, int fallback)
{
  const std::string prefix = std::string(name) + "=";
  for (const std::string& a : arguments)
    if (a.rfind(prefix, 0) == 0)
      return std::atoi(a.c_str() + prefix.size());
  return fallback;
}

int dxf_import(const std::vector<std::string>& arguments)
{
  const int contours = std::max(1, option(arguments, "contours", 1000));
  const int sides = std::max(3, option(arguments, "sides", 100));
  std::vector<t_line> lines;
  lines.reserve(static_cast<std::size_t>(contours) * static_cast<std::size_t>(sides));
  for (int c = 0; c < contours; ++c) {
    // Pairs of contours share a centre: a large one and, for every other
    // contour, a smaller one inside it.
    const int cell = c / 2;
    const double cx = (cell % 25) * 300.0, cy = (cell / 25) * 300.0;
    const double r = c % 2 == 0 ? 120.0 : 60.0;
    for (int k = 0; k < sides; ++k) {
      const double a0 = 2 * std::numbers::pi * k / sides, a1 = 2 * std::numbers::pi * (k + 1) / sides;
      lines.push_back({cx + r * std::cos(a0), cy + r * std::sin(a0), cx + r * std::cos(a1), cy + r * std::sin(a1)});
    }
  }
  std::mt19937 random(5);
  std::shuffle(lines.begin(), lines.end(), random);
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ketrano_dxf_import_bench";
  std::filesystem::create_directories(folder);
  const std::string path = (folder / "lines.dxf").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    char buffer[256];
    for (const t_line& l : lines) {
      if (random() % 2 != 0)
        std::snprintf(buffer, sizeof buffer, "0\nLINE\n8\n0\n10\n%.9f\n20\n%.9f\n11\n%.9f\n21\n%.9f\n", l.x1, l.y1,
                      l.x2, l.y2);
      else
        std::snprintf(buffer, sizeof buffer, "0\nLINE\n8\n0\n10\n%.9f\n20\n%.9f\n11\n%.9f\n21\n%.9f\n", l.x2, l.y2,
                      l.x1, l.y1);
      out << buffer;
    }
    out << "0\nENDSEC\n0\nEOF\n";
  }
  std::printf("lines %zu  contours %d  file %ld KiB\n", lines.size(), contours,
              static_cast<long>(std::filesystem::file_size(path) / 1024));

  reset_peak();
  const long before = status_kib("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  t_dxf_import_options options;
  options.assembly.linking_distance = 1e-6;
  const t_dxf_import_result result = import_dxf_file(path, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = status_kib("VmHWM");
  std::filesystem::remove_all(folder);

  int holes = 0;
  for (const t_assembled_layer& layer : result.layers)
    for (const t_shape_with_holes& shape : layer.shapes)
      holes += shape.holes ? shape.holes->length : 0;
  const bool ok = result && result.shape_count() + holes == contours && holes == contours / 2;
  std::printf("dxf import  shapes %d  holes %d  time %7.3f s  resident before %8ld KiB  peak %8ld KiB  %s\n",
              result.shape_count(), holes, seconds, before, peak, ok ? "ok" : result.description().c_str());
  return ok ? 0 : 1;
}

const t_bench_registration registration("dxf_import", dxf_import);

}  // namespace
