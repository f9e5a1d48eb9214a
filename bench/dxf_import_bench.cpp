// DXF import of three large drawings, each written to a temporary folder and
// imported from disk; prints the file size, the time and the peak resident
// memory of the import (the peak is reset before it), and fails when the
// shapes are not the expected ones.
//   lines: 100,000 LINE entities, shuffled in order and direction, forming
//     1,000 closed contours (regular 100-gons on a grid, every other one
//     holding the next as a hole);
//   drawing: parts of a workshop drawing until the file holds 5 MB: an
//     outline as a closed polyline with rounded corners (bulges), a CIRCLE,
//     a circle of two ARCs, a slot of LINEs and ARCs and a closed 32-gon as
//     holes;
//   crowded: 50,000 copies of one square of LINEs on top of each other, each
//     a shape of its own: every line end meets 100,000 others.
//   ketrano_bench dxf_import [lines|drawing|crowded] [contours=N] [sides=N] [mb=N] [copies=N]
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

// Imports the file and checks its shapes and holes.
bool time_import(const std::string& name, const std::string& path, int shapes, int holes_wanted, double linking)
{
  std::printf("%s: file %ld KiB\n", name.c_str(), static_cast<long>(std::filesystem::file_size(path) / 1024));
  reset_peak();
  const long before = status_kib("VmRSS");
  const auto start = std::chrono::steady_clock::now();
  t_dxf_import_options options;
  options.assembly.linking_distance = linking;
  const t_dxf_import_result result = import_dxf_file(path, options);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const long peak = status_kib("VmHWM");

  int holes = 0;
  for (const t_assembled_layer& layer : result.layers)
    for (const t_shape_with_holes& shape : layer.shapes)
      holes += shape.holes ? shape.holes->length : 0;
  const bool ok = result && result.shape_count() == shapes && holes == holes_wanted;
  std::printf("%s: dxf import  shapes %d  holes %d  time %7.3f s  resident before %8ld KiB  peak %8ld KiB  %s\n",
              name.c_str(), result.shape_count(), holes, seconds, before, peak,
              ok ? "ok" : result.description().c_str());
  return ok;
}

bool lines_drawing(const std::filesystem::path& folder, int contours, int sides)
{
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
  std::printf("lines: %zu LINEs forming %d contours\n", lines.size(), contours);
  return time_import("lines", path, contours - contours / 2, contours / 2, 1e-6);
}

// One part of the workshop drawing, its corner at (x, y).
void write_part(std::ofstream& out, double x, double y)
{
  char b[512];
  auto pair = [&](int code, double v) {
    std::snprintf(b, sizeof b, "%d\n%.6f\n", code, v);
    out << b;
  };
  const double bulge = std::tan(std::numbers::pi / 8);  // a quarter circle
  // The outline, 120 by 80 with corners rounded by 10.
  const double outline[8][3] = {{10, 0, 0},   {110, 0, bulge}, {120, 10, 0}, {120, 70, bulge},
                                {110, 80, 0}, {10, 80, bulge}, {0, 70, 0},   {0, 10, bulge}};
  out << "0\nLWPOLYLINE\n8\nparts\n90\n8\n70\n1\n";
  for (const auto& v : outline) {
    pair(10, x + v[0]);
    pair(20, y + v[1]);
    pair(42, v[2]);
  }
  out << "0\nCIRCLE\n8\nparts\n";
  pair(10, x + 20);
  pair(20, y + 40);
  pair(40, 8);
  auto arc = [&](double cx, double cy, double r, double from, double to) {
    out << "0\nARC\n8\nparts\n";
    pair(10, cx);
    pair(20, cy);
    pair(40, r);
    pair(50, from);
    pair(51, to);
  };
  auto line = [&](double x1, double y1, double x2, double y2) {
    out << "0\nLINE\n8\nparts\n";
    pair(10, x1);
    pair(20, y1);
    pair(11, x2);
    pair(21, y2);
  };
  arc(x + 45, y + 40, 8, 90, 270);
  arc(x + 45, y + 40, 8, 270, 90);
  line(x + 65, y + 34, x + 85, y + 34);
  arc(x + 85, y + 40, 6, 270, 90);
  line(x + 85, y + 46, x + 65, y + 46);
  arc(x + 65, y + 40, 6, 90, 270);
  out << "0\nLWPOLYLINE\n8\nparts\n90\n32\n70\n1\n";
  for (int k = 0; k < 32; ++k) {
    const double a = 2 * std::numbers::pi * k / 32;
    pair(10, x + 105 + 7 * std::cos(a));
    pair(20, y + 40 + 7 * std::sin(a));
  }
}

bool workshop_drawing(const std::filesystem::path& folder, int megabytes)
{
  const std::string path = (folder / "drawing.dxf").string();
  int parts = 0;
  {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    const std::streamoff wanted = static_cast<std::streamoff>(megabytes) * 1024 * 1024;
    while (out.tellp() < wanted) {
      write_part(out, (parts % 100) * 150.0, (parts / 100) * 100.0);
      ++parts;
    }
    out << "0\nENDSEC\n0\nEOF\n";
  }
  std::printf("drawing: %d parts with 4 holes each\n", parts);
  return time_import("drawing", path, parts, 4 * parts, 0.01);
}

bool crowded_drawing(const std::filesystem::path& folder, int copies)
{
  const std::string path = (folder / "crowded.dxf").string();
  {
    std::ofstream out(path, std::ios::binary);
    out << "0\nSECTION\n2\nENTITIES\n";
    const t_line sides[4] = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
    for (int i = 0; i < copies; ++i)
      for (const t_line& l : sides)
        out << "0\nLINE\n8\n0\n10\n" << l.x1 << "\n20\n" << l.y1 << "\n11\n" << l.x2 << "\n21\n" << l.y2 << "\n";
    out << "0\nENDSEC\n0\nEOF\n";
  }
  std::printf("crowded: %d copies of one square of LINEs\n", copies);
  return time_import("crowded", path, copies, 0, 0.01);
}

int dxf_import(const std::vector<std::string>& arguments)
{
  auto named = [&](const char* drawing) {
    return std::find(arguments.begin(), arguments.end(), drawing) != arguments.end();
  };
  // No drawing named: every one.
  const bool all = !named("lines") && !named("drawing") && !named("crowded");
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "ketrano_dxf_import_bench";
  std::filesystem::create_directories(folder);
  bool ok = true;
  if (all || named("lines"))
    ok = lines_drawing(folder, std::max(1, option(arguments, "contours", 1000)),
                       std::max(3, option(arguments, "sides", 100))) &&
         ok;
  if (all || named("drawing"))
    ok = workshop_drawing(folder, std::max(1, option(arguments, "mb", 5))) && ok;
  if (all || named("crowded"))
    ok = crowded_drawing(folder, std::max(1, option(arguments, "copies", 50000))) && ok;
  std::filesystem::remove_all(folder);
  return ok ? 0 : 1;
}

const t_bench_registration registration("dxf_import", dxf_import);

}  // namespace
