// A generated bar job as a workshop's large runs give it: forty part rows
// of tube and `records` cutting patterns of 6,000 mm bars, each filled with
// pieces of those rows (about eight) a kerf of 3 apart. Seeded, so every
// run of a benchmark opens the same project.
#pragma once

#include "bench_rows.h"
#include "project/project_document.h"

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

inline void fill_bar_job(t_project_document& project, int records)
{
  constexpr double bar_length = 6000;
  constexpr double kerf = 3;
  std::mt19937 random(20231218);
  std::uniform_int_distribution<int> length_of(40, 220);
  std::vector<double> lengths;
  for (int i = 0; i < 40; ++i) {
    lengths.push_back(length_of(random) * 5.0);
    project.parts.parts.push_back(bench_part(lengths.back(), 0, records, "steel"));
    project.parts.parts.back().label.assign_wide((L"part " + std::to_wstring(i)).c_str());
  }
  project.stock.stock.push_back(bench_stock(bar_length, 0, records, "steel"));
  std::uniform_int_distribution<std::size_t> row_of(0, lengths.size() - 1);
  for (int b = 0; b < records; ++b) {
    auto bar = std::make_unique<t_bar_result>();
    bar->length.set_double(bar_length);
    bar->material.assign_wide(L"steel");
    bar->quantity = 1;
    double x = 0;
    double used = 0;
    while (true) {
      const std::size_t row = row_of(random);
      if (x + lengths[row] > bar_length)
        break;
      t_bar_piece piece;
      piece.length.set_double(lengths[row]);
      piece.start_x.set_double(x);
      piece.label = project.parts.parts[row].label;
      bar->pieces.push_back(piece);
      x += lengths[row] + kerf;
      used += lengths[row];
    }
    bar->utilized_length.set_double(used);
    bar->waste.set_double(std::max(0.0, bar_length - x));
    project.bar_results.append(std::move(bar));
  }
}
