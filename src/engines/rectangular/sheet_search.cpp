#include "engines/rectangular/sheet_search.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <unordered_map>

#include "engines/lp/pattern_master.h"
#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/strip_knapsack.h"

namespace {

using i64 = std::int64_t;

// Beam of the searches that lay one sheet out for the pieces left, and
// value powers they weigh the pieces with: area alone packs densest, a
// steeper power takes the large pieces while there is room for them.
constexpr int fill_beam = 16;
constexpr double fill_powers[] = {1.0, 1.5, 2.5};
// Noise on the values of the further fills of a partial plan, so that they
// give other sheets than the first.
constexpr int noisy_fills = 2;
constexpr double fill_noise = 0.15;
// Sheets a partial plan may go on with: those of the least score (below)
// among those laid out for it and those known.
constexpr std::size_t next_sheets = 6;
// The pieces left go on the sheets left in one search once so few sheets
// are left; its beam.
constexpr i64 finish_sheets = 2;
constexpr int finish_beam = 128;
// Sheets of known plans checked against the pieces left, counted as one
// move of a search.
constexpr i64 checks_per_move = 4;
// Most pieces the last sheets may leave over for the gaps of the others.
constexpr i64 max_loose = 8;
// Counts of pieces left that the partial plans of one search may keep
// between them (64 MB).
constexpr i64 state_cells = i64{1} << 24;
// Widest beam over partial plans.
constexpr std::size_t widest = 1 << 12;
// The strip packer's sheets: strips planned together over at most so many
// heights, and strip after strip over at most so many heights evenly over
// those of the pieces left; its stacks take the most value per width.
// Sheets whose strips fit the depth and whose stacks fit the strips closely
// come out of it where a search piece by piece misses them.
constexpr std::size_t packed_heights = 64;
constexpr t_strip_heights greedy_heights{t_strip_heights::t_pick::spread, 16};

std::uint64_t mix(std::uint64_t h, std::uint64_t v)
{
  h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
  return h;
}

class t_sheet_search {
public:
  t_sheet_search(const t_tree_problem& problem, i64 budget, const std::atomic<bool>* stop)
      : single_(problem), budget_(budget), stop_(stop)
  {
    single_.sheets.resize(1);
    single_.sheets[0].available = 1;
    single_.sheets[0].group = 0;
    rest_ = single_;
    tree_ = std::make_unique<t_staged_tree>(single_);
    rest_tree_ = std::make_unique<t_staged_tree>(rest_);
    for (const int d : single_.directions)
      packers_.push_back(
          std::make_unique<t_strip_knapsack>(tree_->frame(0, d), tree_->options(0, d), single_.settings));
    n_ = single_.kinds.size();
    const auto& shape = single_.sheets[0].shape;
    sheet_area_ = rect_area(shape.length, shape.width);
    const i64 kerf = std::max(single_.settings.kerf, 0);
    lu_ = static_cast<i64>(shape.length) - shape.trim.left - shape.trim.right + kerf;
    lv_ = static_cast<i64>(shape.width) - shape.trim.top - shape.trim.bottom + kerf;
    for (std::size_t k = 0; k < n_; ++k) {
      const auto& kind = single_.kinds[k];
      area_.push_back(rect_area(kind.length, kind.width));
      demand_.push_back(std::max(kind.count, 0));
      // Extents across the sheet's length and width (grown by a kerf) that
      // a piece keeps whichever way it may lie, for the bound on the
      // sheets the pieces left need.
      const bool plain = single_.sheets[0].plain[k] != 0, turned = single_.sheets[0].turned[k] != 0;
      const i64 x = kind.length + kerf, y = kind.width + kerf;
      // A piece deeper than half the sheet's width takes its length of
      // every sheet's length for itself, and the same across; a piece
      // that may lie either way counts as the way that takes less.
      i64 along = -1, across = -1;
      auto lie = [&](i64 a, i64 b) {
        const i64 al = 2 * b > lv_ ? a : 0, ac = 2 * a > lu_ ? b : 0;
        along = along < 0 ? al : std::min(along, al);
        across = across < 0 ? ac : std::min(across, ac);
      };
      if (plain)
        lie(x, y);
      if (turned)
        lie(y, x);
      long_along_.push_back(std::max<i64>(along, 0));
      long_across_.push_back(std::max<i64>(across, 0));
    }
  }

  void add_known(const t_tree_solution& plan)
  {
    for (const auto& sheet : plan.sheets)
      if (sheet.sheet_kind == 0)
        store(sheet);
  }

  // Aims at one sheet fewer than the plan, again while it finds them and
  // the bound allows.
  bool run(i64 lower_bound, t_tree_solution& plan)
  {
    bool improved = false;
    while (static_cast<i64>(plan.sheets.size()) > std::max<i64>(lower_bound, 1) && !spent()) {
      goal_ = static_cast<i64>(plan.sheets.size()) - 1;
      i64 asked = 0;
      for (std::size_t k = 0; k < n_; ++k)
        asked += area_[k] * demand_[k];
      waste_limit_ = goal_ * sheet_area_ - asked;
      if (waste_limit_ < 0)
        break;
      if (duals_.empty())
        price_root();
      std::vector<t_tree_sheet> found;
      bool done = false;
      // Partial plans keep their pieces left: the beam stays within the
      // memory a search may take.
      const auto most = static_cast<std::size_t>(std::max<i64>(1, state_cells / (static_cast<i64>(n_) * (goal_ + 1))));
      for (std::size_t beam = 1; beam <= std::min(widest, most) && !done && !spent(); beam *= 2)
        done = search(beam, found);
      if (!done)
        break;
      plan.sheets = std::move(found);
      count_tree_solution(plan, single_.sheets);
      improved = true;
    }
    return improved;
  }

private:
  struct t_stored {
    t_tree_sheet sheet;
    std::vector<std::pair<std::int32_t, std::int32_t>> counts;  // kind, pieces
    i64 waste = 0;
    double weight = 0;  // the pieces' LP prices, in sheet area
  };
  struct t_state {
    std::vector<std::int32_t> demand;
    i64 waste = 0;
    double weight = 0;
    std::int32_t parent = -1;
    std::int32_t sheet = -1;
    std::uint64_t key = 0;
  };

  // Partial plans and sheets with less of it come first: their waste less
  // what their pieces are worth by the LP's prices, so that between two
  // that waste alike the one that has placed the pieces the LP prices
  // highest (those that are hard to fit with others) goes on.
  static double score(i64 waste, double weight) { return static_cast<double>(waste) - weight; }

  bool spent() const { return work() >= budget_ || (stop_ != nullptr && stop_->load()); }
  i64 work() const
  {
    return tree_->work() + rest_tree_->work() + checks_ / checks_per_move + lp_steps_ / 16 + pack_work_ / 16;
  }

  // Sheets the strip packer lays out for the values and pieces, one per
  // direction the sheet may take, as stored sheets.
  std::vector<int> packed(const std::vector<double>& values, const std::vector<std::int32_t>& avail)
  {
    std::vector<int> ids;
    for (std::size_t i = 0; i < packers_.size(); ++i) {
      const int d = single_.directions[i];
      for (int planned = 0; planned < 2; ++planned) {
        t_tree_sheet sheet;
        sheet.direction = d;
        if (planned != 0) {
          packers_[i]->build_planned(values, avail, packed_heights, false, sheet.strips, pack_work_);
          // Pieces the plan counted more than once leave depth to fill.
          packers_[i]->extend(values, avail, greedy_heights, sheet.strips, pack_work_);
        } else {
          packers_[i]->build(values, avail, greedy_heights, sheet.strips, pack_work_);
        }
        const auto& frame = tree_->frame(0, d);
        const auto& options = tree_->options(0, d);
        if (sheet.strips.empty() || !staged_strips_valid(frame, options, single_.settings, sheet.strips))
          continue;
        emit_staged_strips(frame, options, sheet.strips, sheet.layout);
        ids.push_back(store(sheet));
      }
    }
    return ids;
  }

  // The sheet's number in the store, which keeps one sheet per set of
  // pieces.
  int store(const t_tree_sheet& sheet)
  {
    std::vector<std::int32_t> counts(n_, 0);
    for (const auto& piece : sheet.layout.pieces)
      counts[static_cast<std::size_t>(piece.kind)] += 1;
    const auto [it, added] = known_.emplace(counts, static_cast<int>(sheets_.size()));
    if (!added)
      return it->second;
    t_stored s;
    s.sheet = sheet;
    s.sheet.sheet_kind = 0;
    for (std::size_t k = 0; k < n_; ++k)
      if (counts[k] > 0) {
        s.counts.push_back({static_cast<std::int32_t>(k), counts[k]});
        s.weight += (duals_.empty() ? 0.0 : duals_[k]) * static_cast<double>(sheet_area_) * counts[k];
      }
    s.waste = sheet_area_ - sheet.layout.area;
    sheets_.push_back(std::move(s));
    return it->second;
  }

  bool fits(const t_stored& s, const std::vector<std::int32_t>& demand) const
  {
    for (const auto& [k, c] : s.counts)
      if (demand[static_cast<std::size_t>(k)] < c)
        return false;
    return true;
  }

  // Whether the pieces left may still go on so many sheets: pieces deeper
  // than half a sheet never lie above one another, so their lengths share
  // the sheets' lengths; the same across.
  bool may_fit(const std::vector<std::int32_t>& demand, i64 sheets) const
  {
    i64 along = 0, across = 0;
    for (std::size_t k = 0; k < n_; ++k) {
      along += long_along_[k] * demand[k];
      across += long_across_[k] * demand[k];
    }
    return along <= sheets * lu_ && across <= sheets * lv_;
  }

  // Column generation over the sheets at the start (the known ones, those
  // of the strip packer and of the staged tree for the LP's prices): its
  // dual prices tell what each piece is worth where pieces compete for
  // room; sheets and partial plans are weighed by them. It may spend a
  // quarter of the budget.
  void price_root()
  {
    if (n_ > static_cast<std::size_t>(t_pattern_master::k_max_rows))
      return;
    t_pattern_master master;
    master.reset(static_cast<int>(n_));
    for (std::size_t k = 0; k < n_; ++k) {
      t_master_column artificial;
      artificial.entries.push_back({static_cast<std::int32_t>(k), 1.0});
      artificial.cost = 1.0;
      master.add_column(std::move(artificial));
    }
    auto add = [&](const t_stored& sheet) {
      t_master_column column;
      column.cost = 1.0;
      for (const auto& [k, c] : sheet.counts)
        column.entries.push_back({k, static_cast<double>(c)});
      master.add_column(std::move(column));
    };
    for (const auto& sheet : sheets_)
      add(sheet);
    master.set_demand(std::vector<double>(demand_.begin(), demand_.end()));
    std::vector<int> basic(n_);
    for (std::size_t k = 0; k < n_; ++k)
      basic[k] = static_cast<int>(k);
    if (!master.start_basis(basic))
      return;
    i64 lp_work = 0;
    const i64 limit = budget_ / 4;
    for (std::size_t k = 0; k < n_; ++k)
      single_.kinds[k].count = demand_[k];
    t_tree_search_options how;
    how.merge_equal = true;
    how.ordered_stacks = true;
    std::vector<double> y;
    for (int round = 0; round < 1000; ++round) {
      t_master_limits limits;
      limits.max_pivots = 20 * (static_cast<i64>(n_) + master.column_count()) + 1000;
      limits.work = &lp_work;
      const auto status = master.solve(limits);
      if (status != t_lp_status::optimal && status != t_lp_status::not_optimal)
        break;
      y = master.duals();
      if (work() + lp_work / 16 >= limit)
        break;
      bool added = false;
      {
        for (std::size_t k = 0; k < n_; ++k)
          single_.values[k] =
              std::max(y[k], 0.0) + 1e-4 * static_cast<double>(area_[k]) / static_cast<double>(sheet_area_);
        const auto before = sheets_.size();
        for (const int id : packed(single_.values, demand_)) {
          double value = 0;
          for (const auto& [k, c] : sheets_[static_cast<std::size_t>(id)].counts)
            value += std::max(y[static_cast<std::size_t>(k)], 0.0) * c;
          if (value > 1.0 + 1e-6 && static_cast<std::size_t>(id) >= before) {
            add(sheets_[static_cast<std::size_t>(id)]);
            added = true;
          }
        }
      }
      for (const int beam : {16, 64}) {
        if (added)
          break;
        for (std::size_t k = 0; k < n_; ++k)
          single_.values[k] =
              std::max(y[k], 0.0) + 1e-4 * static_cast<double>(area_[k]) / static_cast<double>(sheet_area_);
        t_tree_solution solution;
        if (!tree_->search(beam, t_tree_goal::fill_one_sheet, how, stop_, solution) || solution.sheets.empty())
          break;
        double value = 0;
        for (const auto& piece : solution.sheets[0].layout.pieces)
          value += std::max(y[static_cast<std::size_t>(piece.kind)], 0.0);
        const auto before = sheets_.size();
        const int id = store(solution.sheets[0]);
        if (value > 1.0 + 1e-6 && sheets_.size() > before) {
          add(sheets_[static_cast<std::size_t>(id)]);
          added = true;
          break;
        }
      }
      if (!added)
        break;
    }
    lp_steps_ += lp_work;
    if (y.size() != n_)
      return;
    duals_.assign(n_, 0.0);
    for (std::size_t k = 0; k < n_; ++k)
      duals_[k] = std::max(y[k], 0.0);
    for (auto& sheet : sheets_) {
      sheet.weight = 0;
      for (const auto& [k, c] : sheet.counts)
        sheet.weight += duals_[static_cast<std::size_t>(k)] * static_cast<double>(sheet_area_) * c;
    }
  }

  // Sheets laid out anew for the pieces left: one search per value power,
  // and a few with noisy values.
  const std::vector<int>& fills(const t_state& state)
  {
    auto cached = fills_.find(state.key);
    if (cached != fills_.end())
      return cached->second;
    std::vector<int> made;
    for (std::size_t k = 0; k < n_; ++k)
      single_.kinds[k].count = state.demand[k];
    std::mt19937_64 random(state.key);
    t_tree_search_options how;
    how.merge_equal = true;
    how.ordered_stacks = true;
    const int settings = static_cast<int>(std::size(fill_powers)) + noisy_fills;
    for (int f = 0; f < settings && !spent(); ++f) {
      const bool noisy = f >= static_cast<int>(std::size(fill_powers));
      const double power = fill_powers[static_cast<std::size_t>(f) % std::size(fill_powers)];
      for (std::size_t k = 0; k < n_; ++k) {
        double v = std::pow(static_cast<double>(area_[k]), power);
        if (noisy)
          v *= 1.0 + fill_noise * (2.0 * std::uniform_real_distribution<double>(0.0, 1.0)(random) - 1.0);
        single_.values[k] = v;
      }
      for (const int id : packed(single_.values, state.demand))
        made.push_back(id);
      t_tree_solution solution;
      if (!tree_->search(fill_beam, t_tree_goal::fill_one_sheet, how, stop_, solution) || solution.sheets.empty())
        continue;
      made.push_back(store(solution.sheets[0]));
    }
    return fills_.emplace(state.key, std::move(made)).first->second;
  }

  // The pieces left on the sheets left in one search; a few pieces that
  // search leaves over may still go into gaps of any sheet of the plan.
  // True and the whole plan when they all go.
  bool finish(const std::vector<std::vector<t_state>>& levels, std::size_t depth, std::size_t i,
              std::vector<t_tree_sheet>& found)
  {
    const auto& state = levels[depth][i];
    const i64 room = goal_ - static_cast<i64>(depth);
    i64 asked = 0;
    for (std::size_t k = 0; k < n_; ++k) {
      rest_.kinds[k].count = state.demand[k];
      rest_.values[k] = static_cast<double>(area_[k]);
      asked += area_[k] * state.demand[k];
    }
    found.clear();
    for (std::size_t d = depth, j = i; d > 0; j = static_cast<std::size_t>(levels[d][j].parent), --d)
      found.push_back(sheets_[static_cast<std::size_t>(levels[d][j].sheet)].sheet);
    std::reverse(found.begin(), found.end());
    if (asked == 0)
      return true;
    if (room <= 0)
      return false;
    rest_.sheets[0].available = static_cast<std::int32_t>(room);
    t_tree_solution solution;
    rest_tree_->search(finish_beam, t_tree_goal::place_all, stop_, solution);
    if (static_cast<i64>(solution.sheets.size()) > room)
      return false;
    std::vector<std::int32_t> left = state.demand;
    for (auto& sheet : solution.sheets) {
      for (const auto& piece : sheet.layout.pieces)
        left[static_cast<std::size_t>(piece.kind)] -= 1;
      sheet.sheet_kind = 0;
      found.push_back(std::move(sheet));
    }
    return solution.placed_area >= asked || fill_gaps(left, found);
  }

  // Puts the pieces left, largest first, into the gaps of the sheets, the
  // fullest sheets first, without moving the pieces there.
  bool fill_gaps(const std::vector<std::int32_t>& left, std::vector<t_tree_sheet>& sheets)
  {
    std::vector<int> loose;
    for (std::size_t k = 0; k < n_; ++k)
      for (std::int32_t c = 0; c < left[k]; ++c)
        loose.push_back(static_cast<int>(k));
    if (static_cast<i64>(loose.size()) > max_loose)
      return false;
    std::stable_sort(loose.begin(), loose.end(), [&](int a, int b) {
      return area_[static_cast<std::size_t>(a)] > area_[static_cast<std::size_t>(b)];
    });
    std::vector<std::size_t> targets(sheets.size());
    for (std::size_t t = 0; t < sheets.size(); ++t)
      targets[t] = t;
    std::stable_sort(targets.begin(), targets.end(),
                     [&](std::size_t a, std::size_t b) { return sheets[a].layout.area > sheets[b].layout.area; });
    std::vector<char> changed(sheets.size(), 0);
    auto strips = sheets;
    for (const int kind : loose) {
      bool placed = false;
      for (std::size_t i = 0; i < targets.size() && !placed; ++i) {
        auto& sheet = strips[targets[i]];
        const auto& options = tree_->options(0, sheet.direction);
        for (std::size_t j = 0; j < options.size() && !placed; ++j) {
          checks_ += 1;
          if (options[j].kind == kind && insert_staged_piece(tree_->frame(0, sheet.direction), options,
                                                             single_.settings, sheet.strips, static_cast<int>(j))) {
            placed = true;
            changed[targets[i]] = 1;
          }
        }
      }
      if (!placed)
        return false;
    }
    for (std::size_t t = 0; t < sheets.size(); ++t)
      if (changed[t] != 0) {
        auto& sheet = strips[t];
        const auto& frame = tree_->frame(0, sheet.direction);
        const auto& options = tree_->options(0, sheet.direction);
        if (!staged_strips_valid(frame, options, single_.settings, sheet.strips))
          return false;
        emit_staged_strips(frame, options, sheet.strips, sheet.layout);
      }
    sheets = std::move(strips);
    return true;
  }

  // One beam over partial plans, depth by depth a sheet more.
  bool search(std::size_t beam, std::vector<t_tree_sheet>& found)
  {
    std::vector<std::vector<t_state>> levels(1);
    t_state root;
    root.demand = demand_;
    for (const auto d : demand_)
      root.key = mix(root.key, static_cast<std::uint64_t>(d));
    levels[0].push_back(root);
    for (std::size_t depth = 0; !levels[depth].empty(); ++depth) {
      if (spent())
        return false;
      const i64 left = goal_ - static_cast<i64>(depth);
      // A partial plan that has placed every piece is a whole plan.
      for (std::size_t i = 0; i < levels[depth].size(); ++i)
        if (std::all_of(levels[depth][i].demand.begin(), levels[depth][i].demand.end(),
                        [](std::int32_t d) { return d <= 0; }))
          return finish(levels, depth, i, found);
      if (left <= finish_sheets) {
        for (std::size_t i = 0; i < levels[depth].size(); ++i) {
          if (finish(levels, depth, i, found))
            return true;
          if (spent())
            return false;
        }
        return false;
      }
      struct t_child {
        i64 waste;
        double weight;
        std::int32_t parent, sheet;
        std::uint64_t key;
      };
      std::vector<t_child> children;
      for (std::size_t i = 0; i < levels[depth].size(); ++i) {
        const t_state& state = levels[depth][i];
        const i64 room = waste_limit_ - state.waste;
        std::vector<int> candidates = fills(state);
        for (std::size_t s = 0; s < sheets_.size(); ++s) {
          checks_ += 1;
          if (sheets_[s].waste <= room && fits(sheets_[s], state.demand))
            candidates.push_back(static_cast<int>(s));
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        std::erase_if(candidates, [&](int s) {
          const auto& sheet = sheets_[static_cast<std::size_t>(s)];
          return sheet.waste > room || !fits(sheet, state.demand);
        });
        std::stable_sort(candidates.begin(), candidates.end(), [&](int a, int b) {
          const auto& x = sheets_[static_cast<std::size_t>(a)];
          const auto& y = sheets_[static_cast<std::size_t>(b)];
          return score(x.waste, x.weight) != score(y.waste, y.weight)
                     ? score(x.waste, x.weight) < score(y.waste, y.weight)
                     : x.waste < y.waste;
        });
        if (candidates.size() > next_sheets)
          candidates.resize(next_sheets);
        for (const int s : candidates) {
          const auto& sheet = sheets_[static_cast<std::size_t>(s)];
          std::uint64_t key = state.key;
          // The key of the pieces left, whatever the order of the sheets.
          for (const auto& [k, c] : sheet.counts)
            key -= static_cast<std::uint64_t>(c) * mix(0x51ed270b27e0ULL, static_cast<std::uint64_t>(k));
          children.push_back(
              {state.waste + sheet.waste, state.weight + sheet.weight, static_cast<std::int32_t>(i), s, key});
        }
      }
      std::stable_sort(children.begin(), children.end(), [](const t_child& a, const t_child& b) {
        return score(a.waste, a.weight) != score(b.waste, b.weight)
                   ? score(a.waste, a.weight) < score(b.waste, b.weight)
                   : a.waste < b.waste;
      });
      levels.emplace_back();
      std::unordered_map<std::uint64_t, char> seen;
      for (const auto& c : children) {
        if (levels[depth + 1].size() >= beam)
          break;
        if (!seen.emplace(c.key, 0).second)
          continue;
        t_state next;
        next.demand = levels[depth][static_cast<std::size_t>(c.parent)].demand;
        for (const auto& [k, n] : sheets_[static_cast<std::size_t>(c.sheet)].counts)
          next.demand[static_cast<std::size_t>(k)] -= n;
        if (!may_fit(next.demand, left - 1))
          continue;
        next.waste = c.waste;
        next.weight = c.weight;
        next.parent = c.parent;
        next.sheet = c.sheet;
        next.key = c.key;
        levels[depth + 1].push_back(std::move(next));
      }
    }
    return false;
  }

  t_tree_problem single_, rest_;
  i64 budget_;
  const std::atomic<bool>* stop_;
  std::unique_ptr<t_staged_tree> tree_, rest_tree_;
  std::vector<std::unique_ptr<t_strip_knapsack>> packers_;
  i64 pack_work_ = 0;
  std::size_t n_ = 0;
  i64 sheet_area_ = 1;
  i64 lu_ = 0, lv_ = 0;
  std::vector<i64> area_;
  std::vector<i64> long_along_, long_across_;
  std::vector<std::int32_t> demand_;
  std::vector<t_stored> sheets_;
  std::map<std::vector<std::int32_t>, int> known_;
  std::unordered_map<std::uint64_t, std::vector<int>> fills_;
  i64 checks_ = 0;
  i64 lp_steps_ = 0;
  std::vector<double> duals_;
  i64 goal_ = 0;
  i64 waste_limit_ = 0;
};

}  // namespace

bool search_sheet_by_sheet(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                           const std::vector<const t_tree_solution*>& known, const std::atomic<bool>* stop,
                           t_tree_solution& plan)
{
  if (!plan_may_take_fewer_sheets(problem, lower_bound, plan))
    return false;
  t_sheet_search search(problem, work, stop);
  search.add_known(plan);
  for (const auto* other : known)
    if (other != nullptr)
      search.add_known(*other);
  return search.run(lower_bound, plan);
}
