#include "engines/rectangular/staged_correction.h"

#include <algorithm>
#include <vector>

#include "engines/rectangular/rect_orders.h"

namespace {

using i64 = std::int64_t;

// Beams of the sheet searches, pass after pass: the narrow ones buy many
// passes, the wider ones fuller sheets once the values have settled.
constexpr int pass_beams[] = {8, 16, 8, 32};
constexpr std::size_t pass_beam_count = sizeof pass_beams / sizeof pass_beams[0];
// Share of a pass's estimate in a piece's new value.
constexpr double blend = 0.3;
// A sheet filled less than this counts as filled this much, so that the
// few pieces of a nearly empty last sheet do not outweigh all others.
constexpr double fill_floor = 0.25;
// How much the values of a pass may differ from the settled ones, up or
// down, so that passes with the same values still differ.
constexpr double noise = 0.05;

}  // namespace

bool correct_for_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                              std::int32_t seed, const std::atomic<bool>* stop, t_tree_solution& plan)
{
  if (problem.sheets.size() != 1 || problem.kinds.empty() || plan.sheets.empty() ||
      static_cast<i64>(plan.sheets.size()) <= std::max<i64>(lower_bound, 1))
    return false;
  const std::size_t n = problem.kinds.size();
  const auto& shape = problem.sheets[0].shape;
  const auto sheet_area = static_cast<double>(rect_area(shape.length, shape.width));
  std::vector<double> area(n), value(n), jittered(n), estimate(n);
  std::vector<std::int32_t> remaining(n), seen(n);
  i64 target_area = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const auto a = rect_area(problem.kinds[k].length, problem.kinds[k].width);
    target_area += a * std::max(problem.kinds[k].count, 0);
    area[k] = static_cast<double>(a);
    value[k] = area[k];
  }
  // Only a plan that places every piece is one to better.
  if (plan.placed_area < target_area)
    return false;
  t_tree_problem single = problem;
  single.sheets[0].available = 1;
  single.sheets[0].group = 0;
  t_staged_tree tree(single);
  t_random_generator generator;
  seed_random_generator(generator, seed, 0x5eed);
  auto stopped = [&]() { return stop != nullptr && stop->load(); };
  t_tree_solution best;
  bool have_best = false;
  for (std::size_t pass = 0; (pass == 0 || tree.work() < work) && !stopped(); ++pass) {
    const int beam = pass_beams[pass % pass_beam_count];
    i64 left = 0;
    for (std::size_t k = 0; k < n; ++k) {
      jittered[k] = pass == 0 ? value[k] : value[k] * (1.0 + noise * (2.0 * random_unit(generator) - 1.0));
      remaining[k] = std::max(problem.kinds[k].count, 0);
      left += remaining[k];
    }
    t_tree_solution current;
    while (left > 0) {
      for (std::size_t k = 0; k < n; ++k) {
        single.kinds[k].count = remaining[k];
        single.values[k] = jittered[k];
      }
      t_tree_solution filled;
      if (!tree.search(beam, t_tree_goal::fill_one_sheet, stop, filled) || filled.sheets.empty() ||
          filled.sheets[0].layout.pieces.empty())
        break;
      auto& sheet = filled.sheets[0];
      sheet.sheet_kind = 0;
      for (const auto& piece : sheet.layout.pieces) {
        remaining[static_cast<std::size_t>(piece.kind)] -= 1;
        left -= 1;
      }
      current.sheets.push_back(std::move(sheet));
      // A pass that already has as many sheets as the best plan so far,
      // with pieces still to place, cannot better it; its pieces left over
      // count as if on a nearly empty sheet.
      if (have_best && left > 0 && current.sheets.size() >= best.sheets.size())
        break;
    }
    if (stopped())
      break;
    count_tree_solution(current, single.sheets);
    if (left == 0 && (!have_best || compare_tree_solutions(current, best) < 0)) {
      best = current;
      have_best = true;
      if (static_cast<i64>(best.sheets.size()) <= lower_bound)
        break;
    }
    // The sheet area each kind took up in this pass, per unit of its own.
    std::fill(estimate.begin(), estimate.end(), 0.0);
    std::fill(seen.begin(), seen.end(), 0);
    for (const auto& sheet : current.sheets) {
      const double fill = std::max(fill_floor, static_cast<double>(sheet.layout.area) / sheet_area);
      for (const auto& piece : sheet.layout.pieces) {
        const auto k = static_cast<std::size_t>(piece.kind);
        estimate[k] += area[k] / fill;
        seen[k] += 1;
      }
    }
    for (std::size_t k = 0; k < n; ++k) {
      if (remaining[k] > 0) {
        estimate[k] += remaining[k] * area[k] / fill_floor;
        seen[k] += remaining[k];
      }
      if (seen[k] > 0)
        value[k] = (1.0 - blend) * value[k] + blend * estimate[k] / seen[k];
    }
  }
  if (!have_best || best.sheets.size() >= plan.sheets.size())
    return false;
  plan = std::move(best);
  return true;
}
