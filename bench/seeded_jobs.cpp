/*
 * Fills a project with pseudo-random part rows and one stock entry of the same material. Each fill
 * function seeds its own generator, so it does not depend on which others ran before it. Rows are
 * appended, so a project that already holds parts keeps them.
 */
#include "seeded_jobs.h"

#include "bench_rows.h"

#include <algorithm>
#include <random>
#include <set>
#include <utility>
#include <vector>

void fill_seeded_panels(t_run_controller& project)
{
  std::mt19937 random(2500);
  std::uniform_int_distribution<int> length(120, 1400), width(80, 900), count(1, 19);
  constexpr int panels = 2500;
  for (int placed = 0; placed < panels;) {
    // The cap makes the total exact: with 2495 placed, a draw of 12 becomes 5.
    const int quantity = std::min(count(random), panels - placed);
    project.parts.parts.push_back(bench_part(length(random), width(random), quantity, "board"));
    placed += quantity;
  }
  // As many sheets as pieces, so stock cannot run out: even a 1400 x 900 part fits a sheet.
  project.stock.stock.push_back(bench_stock(2800, 2070, panels, "board"));
}

std::vector<std::pair<int, int>> seeded_distinct_sizes(int rows)
{
  std::mt19937 random(static_cast<std::uint32_t>(rows));
  std::uniform_int_distribution<int> length(40, 1500), width(40, 1000);
  std::set<std::pair<int, int>> drawn;
  std::vector<std::pair<int, int>> sizes;
  // Ends only once enough different pairs are drawn, so `rows` must not exceed the 1461 x 961 =
  // 1,404,021 possible; zero gives an empty list.
  while (static_cast<int>(sizes.size()) < rows) {
    const std::pair<int, int> size{length(random), width(random)};
    // The set only rejects repeats; the vector keeps the order of drawing.
    if (drawn.insert(size).second)
      sizes.push_back(size);
  }
  return sizes;
}

void fill_seeded_distinct_rows(t_run_controller& project, int rows)
{
  for (const auto& [length, width] : seeded_distinct_sizes(rows))
    project.parts.parts.push_back(bench_part(length, width, 1, "board"));
  project.stock.stock.push_back(bench_stock(2800, 2070, rows, "board"));
}

void fill_seeded_bars(t_run_controller& project)
{
  std::mt19937 random(3000);
  constexpr int pieces = 3000, lengths = 2724;
  std::uniform_int_distribution<int> length(20000, 35000);
  std::set<int> drawn;
  while (static_cast<int>(drawn.size()) < lengths)
    drawn.insert(length(random));
  std::vector<int> quantity(drawn.size(), 1);
  // The pieces beyond one per length go to lengths drawn at random.
  std::uniform_int_distribution<int> which(0, lengths - 1);
  // Hands out 3000 - 2724 = 276 pieces; one length may get several.
  for (int extra = pieces - lengths; extra > 0; --extra)
    quantity[static_cast<std::size_t>(which(random))] += 1;
  std::size_t row = 0;
  // The set iterates in ascending order, so rows run from shortest to longest.
  for (const int value : drawn)
    project.parts.parts.push_back(bench_part(value, 0, quantity[row++], "bar"));
  project.stock.stock.push_back(bench_stock(100000, 0, pieces, "bar"));
}
