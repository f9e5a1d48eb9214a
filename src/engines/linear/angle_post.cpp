// Angle post-processing of finished bars: trying every order of the pieces of
// short bars, and laying every bar out again with the pieces' real angles.

#include "engines/linear/angled_layout.h"
#include "engines/linear/bar_optimizer.h"
#include "engines/linear/bar_sorts.h"
#include "foundation/compare.h"

#include <array>

namespace {

// The 120 orders of five positions, built so that the first n! rows are the
// orders of the first n positions: the rows for n + 1 are those for n with
// position n inserted at the last place, then at each earlier place.
const std::array<std::array<int, 5>, 120>& order_table()
{
  static const std::array<std::array<int, 5>, 120> table = [] {
    std::array<std::array<int, 5>, 120> t{};
    std::vector<std::vector<int>> rows{{0}};
    for (int n = 1; n < 5; ++n) {
      std::vector<std::vector<int>> next;
      for (int place = n; place >= 0; --place)
        for (const auto& row : rows) {
          std::vector<int> r = row;
          r.insert(r.begin() + place, n);
          next.push_back(r);
        }
      rows = next;
    }
    for (std::size_t i = 0; i < rows.size(); ++i)
      for (int j = 0; j < 5; ++j)
        t[i][j] = rows[i][j];
    return t;
  }();
  return table;
}

t_layout_parameters engine_layout_parameters(const t_bar_optimizer& e, std::int32_t bar_length)
{
  t_layout_parameters lp;
  lp.bar_length = bar_length;
  lp.blade_width = e.BladeWidth;
  lp.width = e.Width;
  lp.space_between_cuts = e.SpaceBetweenCuts;
  lp.max_pieces_per_bar = e.MaxPiecesPerBar;
  // The waste bounds are those the strategies last gave the builder.
  lp.max_garbage_waste = e.builder.max_garbage_waste;
  lp.min_reused_waste = e.builder.min_reused_waste;
  lp.angled_last_cut = e.builder.angled_last_cut;
  lp.tolerance = e.tolerance;
  lp.ox_allowed = e.OxRotationAllowed;
  lp.oy_allowed = e.OyRotationAllowed;
  lp.oz_allowed = e.OzRotationAllowed;
  return lp;
}

bool bar_chains(const t_bar_optimizer& e, const t_solution_bar& bar)
{
  const auto& d = e.demand;
  if (!nearly_equal(leading_end_angle(bar.placements[0], d[bar.placements[0].piece]), 90.0, e.tolerance))
    return false;
  for (std::size_t k = 1; k < bar.placements.size(); ++k) {
    const double end = trailing_end_angle_of(bar.placements[k - 1], d[bar.placements[k - 1].piece]);
    const double start = leading_end_angle(bar.placements[k], d[bar.placements[k].piece]);
    if (!nearly_equal(end, start, e.tolerance))
      return false;
  }
  return true;
}

}  // namespace

bool try_piece_orders(t_bar_optimizer& e, t_bar_solution& s)
{
  static const int factorial[] = {1, 1, 2, 6, 24, 120};
  const auto& table = order_table();
  bool changed = false;
  // Millions of bars take a while: the stop is looked at between blocks of
  // them, and a stop keeps the orders found so far.
  for_each_record(s.bars.size(), &e, [&](std::size_t i) {
    t_solution_bar& bar = s.bars[i];
    const int n = bar.num_utilized();
    if (n < 2 || n > 5 || bar_chains(e, bar))
      return;
    const t_layout_parameters lp = engine_layout_parameters(e, bar.length);
    double best = bar.length;
    std::vector<t_piece_placement> kept;
    std::vector<t_piece_placement> placements;
    for (int r = 0; r < factorial[n]; ++r) {
      t_piece_arrangement a;
      a.order.resize(static_cast<std::size_t>(n) + 1);
      for (int j = 0; j < n; ++j)
        a.order[j] = bar.placements[table[r][j]].piece;
      a.order[n] = -1;
      const int placed = layout_angled_pieces(lp, n + 1, e.demand.data(), a, placements);
      if (placed == n && compare_with_tolerance(a.gross_length, best, e.tolerance) < 0) {
        best = a.gross_length;
        kept.assign(placements.begin(), placements.begin() + n);
      }
    }
    if (!kept.empty()) {
      bar.placements = kept;
      changed = true;
    }
  });
  return changed;
}

void relayout_solution_bars(t_bar_optimizer& e, t_bar_solution& s)
{
  if (s.bars.empty())
    return;
  s.utilized_part_length = 0;
  s.num_wastes = 0;
  s.waste = 0.0;
  s.waste_fara_lama = 0.0;
  std::vector<t_solution_bar> kept_bars;
  kept_bars.reserve(s.bars.size());
  for (auto& bar : s.bars) {
    const int n = bar.num_utilized();
    t_layout_parameters lp = engine_layout_parameters(e, bar.length);
    t_piece_arrangement a;
    a.order.resize(static_cast<std::size_t>(n) + 1);
    for (int j = 0; j < n; ++j)
      a.order[j] = bar.placements[j].piece;
    a.order[n] = -1;
    std::vector<t_piece_placement> placements;
    const int placed = layout_angled_pieces(lp, n + 1, e.demand.data(), a, placements);
    placements.resize(static_cast<std::size_t>(placed));

    // The pieces must also fit when the bar is finally laid out for its
    // positions; whatever the real angles leave no room for is taken off
    // the bar and reported unplaced, never left beyond the bar's end.
    std::vector<double> starts, ends;
    std::vector<int> taken;
    layout_bar_positions(lp, e.demand.data(), placements, starts, ends, taken);
    std::vector<t_piece_placement> fitting;
    for (int k : taken)
      fitting.push_back(placements[k]);
    if (fitting.size() != placements.size() || placed != n) {
      for (const auto& old : bar.placements) {
        bool still = false;
        for (const auto& f : fitting)
          still = still || f.piece == old.piece;
        if (!still && old.piece >= 0 && static_cast<std::size_t>(old.piece) < s.piece_stock.size())
          s.piece_stock[old.piece] = -1;
      }
      // The lengths of what stays, from its positions.
      a.gross_length = ends.empty() ? 0.0 : ends.back();
      a.net_length = 0.0;
      for (const auto& f : fitting)
        a.net_length += e.demand[f.piece].length;
      placements = fitting;
    }
    bar.placements = placements;
    bar.utilized_part_length = 0;
    for (const auto& p : bar.placements)
      bar.utilized_part_length += e.demand[p.piece].length;
    if (bar.placements.empty()) {
      s.cost -= bar.cost;
      s.utility -= bar.utility;
      continue;
    }
    const t_demand_piece& last = e.demand[bar.placements.back().piece];
    bar.waste =
        remaining_after_last_cut(lp, e.CutNotMatchedAngles, a, last, bar.placements.back(), bar.waste_without_blade);
    s.utilized_part_length += bar.utilized_part_length;
    s.waste += bar.waste;
    s.waste_fara_lama += bar.waste_without_blade;
    if (bar.waste > 1e-6)
      ++s.num_wastes;
    kept_bars.push_back(std::move(bar));
  }
  if (kept_bars.size() != s.bars.size()) {
    s.bars = std::move(kept_bars);
    std::fill(s.utilized_stocks.begin(), s.utilized_stocks.end(), -1);
    s.utilized_stock_length = 0;
    for (std::size_t i = 0; i < s.bars.size(); ++i) {
      const int stock = s.bars[i].stock_index;
      if (stock >= 0 && static_cast<std::size_t>(stock) < s.utilized_stocks.size())
        s.utilized_stocks[stock] = static_cast<std::int32_t>(i);
      s.utilized_stock_length += s.bars[i].length;
    }
  } else {
    s.bars = std::move(kept_bars);
  }
}
