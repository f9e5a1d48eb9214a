#include "engines/rectangular/staged_dive.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <memory>

#include "engines/lp/pattern_master.h"
#include "engines/rectangular/pool_cover.h"
#include "engines/rectangular/strip_knapsack.h"

namespace {

using i64 = std::int64_t;

// Beams of the pricing searches (the wider one only when the narrow one
// prices nothing out), of laying a fixed pattern's pieces out again when
// the demand left takes only part of them, and of the staged builder that
// takes a remainder.
constexpr int price_beam = 8;
constexpr int wide_price_beam = 32;
constexpr int relay_beam = 64;
constexpr int remainder_beam = 64;
// Pricing rounds per node of the dive; the first node prices until nothing
// prices out (or the budget ends), as the dive steers by its LP.
constexpr int rounds_per_node = 25;
constexpr int root_rounds = 1000;
// Patterns tried in turn at a node; each after the first spends a
// discrepancy; discrepancies per dive.
constexpr int branching = 3;
constexpr int discrepancies = 2;
// A dive goes on while the sheets fixed and the LP value of the rest stay
// within this much of the sheets it aims at (pricing is not exact, so the
// LP value may lie above the true one).
constexpr double prune_slack = 0.2;
// The staged builder takes the remainder once the LP says it needs at
// most this many sheets.
constexpr double remainder_sheets = 2.0;
// A dive that takes the columns of the dives before it follows each
// knapsack sheet that prices out with up to this many sheets of the pieces
// it leaves, each kept when worth at least this share of a sheet: sheets
// that go together in a plan enter the LP together, and its value falls to
// the sheets aimed at in far fewer rounds.
constexpr int complement_sheets = 5;
constexpr double complement_worth = 0.9;
// Steps of the LP counted as one move of a search.
constexpr i64 lp_steps_per_move = 16;
// Strip heights the knapsack pricer tries for each strip, one sheet each.
constexpr std::size_t strip_height_counts[] = {3, 6, 12};
// Strip heights the pricer that plans strips together tries at most.
constexpr std::size_t planned_heights = 192;
// Cells of knapsack tables one pricing may fill.
constexpr i64 pricing_cells = i64{1} << 23;
// The strip planner prices only when the knapsacks find nothing while the
// LP is still above the sheets aimed at; it takes the place of their sheet
// when it holds this much more than a sheet's price, within a share of the
// dive's budget per call (and at most this many cells). It and the parking
// of columns (see park) serve dives of at least `exact_budget`: a smaller
// budget buys the planner too few sheets to bring the LP down, and the
// dive's few nodes are better spent on the LP as the knapsacks left it.
constexpr double planner_below = 1.0 + 2e-4;
constexpr i64 planner_budget_share = 32;
constexpr i64 planner_cells = i64{1} << 20;
constexpr i64 exact_budget = i64{1} << 25;
// Cells of the knapsack tables counted as one move.
constexpr i64 knapsack_cells_per_move = 16;
// A column of one piece per row stands for a sheet holding that piece
// alone, so the LP is never without a solution.
constexpr double artificial_cost = 1.0;
constexpr double eps = 1e-6;

// Stack rules of the knapsack pricer a dive prices with, as a set.
using t_stack_rules = std::uint8_t;

bool has_rule(t_stack_rules rules, t_stack_rule rule)
{
  return (rules & static_cast<t_stack_rules>(rule)) != 0;
}

// How a dive prices. `reuse`: the dive starts from the columns the dives
// before it priced at their roots (and prices with complements), so its
// root needs few rounds and its budget goes to the dive itself.
struct t_dive_setup {
  t_stack_rules rules;
  bool reuse;
};

constexpr auto both_rules = static_cast<t_stack_rules>(static_cast<t_stack_rules>(t_stack_rule::length_plan) |
                                                       static_cast<t_stack_rules>(t_stack_rule::value_per_width));

// The dives in turn: the first has its stacks fill the strip's length; when
// it ends above the sheets it aims at, dives that start afresh, each with
// the budget of the first, take stacks by value per width, then columns of
// both rules in one LP. The rules steer to different column sets and so to
// different dives, and a dive that goes wrong early is not mended by the
// discrepancies at its last fixes. On a job whose root LP needs hundreds
// of rounds those dives spend most of their budgets there and barely dive;
// the last dive takes all their root columns and dives with the budget.
constexpr t_dive_setup dive_setups[] = {
    {static_cast<t_stack_rules>(t_stack_rule::length_plan), false},
    {static_cast<t_stack_rules>(t_stack_rule::value_per_width), false},
    {both_rules, false},
    {both_rules, true},
};

struct t_pattern {
  t_tree_sheet sheet;
  std::vector<std::int32_t> counts;  // per part kind
};

class t_dive {
public:
  t_dive(const t_tree_problem& problem, i64 budget, t_dive_setup setup, const std::atomic<bool>* stop)
      : single_(problem), budget_(budget), rules_(setup.rules), reuse_(setup.reuse), stop_(stop)
  {
    single_.sheets.resize(1);
    single_.sheets[0].available = 1;
    single_.sheets[0].group = 0;
    rest_ = single_;
    tree_ = std::make_unique<t_staged_tree>(single_);
    rest_tree_ = std::make_unique<t_staged_tree>(rest_);
    n_ = single_.kinds.size();
    const auto& shape = single_.sheets[0].shape;
    sheet_area_ = static_cast<double>(rect_area(shape.length, shape.width));
    for (std::size_t k = 0; k < n_; ++k)
      area_.push_back(static_cast<double>(rect_area(single_.kinds[k].length, single_.kinds[k].width)));
    for (const int d : single_.directions)
      pricers_.push_back(std::make_unique<t_strip_knapsack>(tree_->frame(0, d), tree_->options(0, d), single_.settings,
                                                            pricing_cells));
    master_.reset(static_cast<int>(n_));
    for (std::size_t k = 0; k < n_; ++k) {
      t_master_column artificial;
      artificial.entries.push_back({static_cast<std::int32_t>(k), 1.0});
      artificial.cost = artificial_cost;
      master_.add_column(std::move(artificial));
    }
  }

  // Aims at one sheet fewer than the plan, again and again while the dive
  // finds them and the bound allows. A dive that reuses columns starts
  // with the sheets of `priced` too.
  bool run(i64 lower_bound, const std::vector<t_tree_sheet>& priced, t_tree_solution& plan)
  {
    demand_.assign(n_, 0);
    for (std::size_t k = 0; k < n_; ++k)
      demand_[k] = std::max(single_.kinds[k].count, 0);
    for (const auto& sheet : plan.sheets)
      add_pattern(sheet);
    if (reuse_)
      for (const auto& sheet : priced)
        add_pattern(sheet);
    std::vector<int> basic(n_);
    for (std::size_t k = 0; k < n_; ++k)
      basic[k] = static_cast<int>(k);
    if (!master_.start_basis(basic))
      return false;
    const auto start = demand_;
    bool improved = false;
    while (static_cast<i64>(plan.sheets.size()) > std::max<i64>(lower_bound, 1) && !spent()) {
      goal_ = static_cast<i64>(plan.sheets.size()) - 1;
      demand_ = start;
      sync_columns();
      fixed_.clear();
      found_.clear();
      if (!dive(discrepancies))
        break;
      plan.sheets = std::move(found_);
      count_tree_solution(plan, single_.sheets);
      improved = true;
    }
    return improved;
  }

  // The columns of the dive's first root, for the dives after it.
  void add_root_columns(std::vector<t_tree_sheet>& priced) const
  {
    for (std::size_t p = 0; p < root_columns_; ++p)
      priced.push_back(patterns_[p].sheet);
  }

  // Every pattern the dive priced (or started from).
  void add_to_pool(t_sheet_pool& pool) const
  {
    for (const auto& pattern : patterns_)
      pool.add(pattern.sheet);
  }

private:
  bool spent() const { return work() >= budget_ || (stop_ != nullptr && stop_->load()); }
  i64 work() const
  {
    return tree_->work() + rest_tree_->work() + lp_work_ / lp_steps_per_move + knapsack_work_ / knapsack_cells_per_move;
  }

  std::vector<std::int32_t> counts_of(const t_tree_sheet& sheet) const
  {
    std::vector<std::int32_t> counts(n_, 0);
    for (const auto& piece : sheet.layout.pieces)
      counts[static_cast<std::size_t>(piece.kind)] += 1;
    return counts;
  }

  // False when the master has that pattern already.
  bool add_pattern(const t_tree_sheet& sheet)
  {
    auto counts = counts_of(sheet);
    const auto known = known_.emplace(counts, static_cast<int>(patterns_.size()));
    if (!known.second) {
      // A parked pattern that prices out again goes back into the LP.
      const auto p = static_cast<std::size_t>(known.first->second);
      if (!parked_[p])
        return false;
      parked_[p] = 0;
      master_.replace_column(static_cast<int>(n_ + p), clipped(patterns_[p].counts));
      return true;
    }
    parked_.push_back(0);
    t_master_column column;
    column.cost = 1.0;
    column.entries = clipped(counts);
    master_.add_column(std::move(column));
    patterns_.push_back({sheet, std::move(counts)});
    patterns_.back().sheet.sheet_kind = 0;
    return true;
  }

  std::vector<t_master_entry> clipped(const std::vector<std::int32_t>& counts) const
  {
    std::vector<t_master_entry> entries;
    for (std::size_t k = 0; k < n_; ++k) {
      const auto c = std::min(counts[k], demand_[k]);
      if (c > 0)
        entries.push_back({static_cast<std::int32_t>(k), static_cast<double>(c)});
    }
    return entries;
  }

  // A pattern counts in the LP with no more pieces of a kind than are
  // still to place.
  void sync_columns()
  {
    std::vector<double> demand(demand_.begin(), demand_.end());
    master_.set_demand(demand);
    for (std::size_t p = 0; p < patterns_.size(); ++p) {
      const int j = static_cast<int>(n_ + p);
      auto entries = parked_[p] ? std::vector<t_master_entry>{} : clipped(patterns_[p].counts);
      const auto& old = master_.column(j).entries;
      bool same = old.size() == entries.size();
      for (std::size_t e = 0; same && e < entries.size(); ++e)
        same = old[e].row == entries[e].row && old[e].value == entries[e].value;
      if (!same) {
        if (master_.basic(j))
          leave_.push_back(j);
        master_.replace_column(j, std::move(entries));
      }
    }
  }

  bool solve()
  {
    t_master_limits limits;
    limits.max_pivots = 20 * (static_cast<i64>(n_) + master_.column_count()) + 1000;
    limits.work = &lp_work_;
    // After a fix the basis is kept but for the fixed column and the basic
    // columns that clipping changed (and any that then depend on the
    // rest); a row left without one takes its single-piece column (or its
    // surplus once its demand is met), and the LP goes on from there, far
    // cheaper than from the single-piece columns alone.
    limits.primal_restore = true;
    if (master_.has_basis()) {
      std::vector<int> fill(n_);
      for (std::size_t k = 0; k < n_; ++k)
        fill[k] = demand_[k] > 0 ? static_cast<int>(k) : -1;
      master_.repair_basis(leave_, fill);
    }
    leave_.clear();
    auto status = master_.has_basis() ? master_.solve(limits) : t_lp_status::unsolved;
    if (status == t_lp_status::unsolved || status == t_lp_status::infeasible) {
      // Should that fail: start again from the single-piece columns.
      std::vector<int> basic(n_);
      for (std::size_t k = 0; k < n_; ++k)
        basic[k] = static_cast<int>(k);
      if (!master_.start_basis(basic))
        return false;
      status = master_.solve(limits);
    }
    return status == t_lp_status::optimal || status == t_lp_status::not_optimal;
  }

  // Column generation at the current demands: rounds of pricing until no
  // sheet is worth more than its price or the rounds run out. False when
  // the LP could not be solved.
  bool price()
  {
    const int rounds = fixed_.empty() ? root_rounds : rounds_per_node;
    for (int round = 0; round < rounds; ++round) {
      if (!solve())
        return false;
      if (spent())
        return true;
      const auto& y = master_.duals();
      for (std::size_t k = 0; k < n_; ++k) {
        single_.kinds[k].count = demand_[k];
        // A tiny share of the area lets pieces without a price fill the
        // sheet rather than leave it empty.
        single_.values[k] = std::max(y[k], 0.0) + 1e-4 * area_[k] / sheet_area_;
      }
      best_price_ = 0;
      bool added = price_by_knapsacks(y, false);
      if (added && fixed_.empty() && root_settled())
        return solve();
      for (const int beam : {price_beam, wide_price_beam}) {
        if (added)
          break;
        t_tree_solution solution;
        if (!tree_->search(beam, t_tree_goal::fill_one_sheet, stop_, solution) || solution.sheets.empty())
          break;
        double value = 0;
        for (const auto& piece : solution.sheets[0].layout.pieces)
          value += std::max(y[static_cast<std::size_t>(piece.kind)], 0.0);
        if (value > 1.0 + eps && add_pattern(solution.sheets[0])) {
          added = true;
          break;
        }
      }
      // Strips planned together cost more and are asked for only when the
      // others find nothing: they see the sheets that fit the depth
      // exactly, without which the LP's value stays above the sheets the
      // dive aims at.
      if (!added)
        added = price_by_knapsacks(y, true);
      // The strip planner sees the sheets whose strips are filled along
      // their length exactly; it costs far more and is asked only while
      // the LP would not allow the sheets aimed at.
      if (!added && budget_ >= exact_budget &&
          static_cast<double>(fixed_.size()) + master_.objective() > static_cast<double>(goal_) + eps)
        added = price_by_knapsacks(y, true, true);
      if (!added)
        return solve();
    }
    return solve();
  }

  // True when the root LP is at or under the sheets aimed at and its
  // Lagrangian bound (its value over the most a sheet was found worth)
  // above one sheet fewer: more columns would not change the sheets the LP
  // allows, only the path of the dive, which is better spent diving.
  bool root_settled() const
  {
    const double z = master_.objective();
    const auto goal = static_cast<double>(goal_);
    return z <= goal + eps && best_price_ > 0 && z / best_price_ > goal - 1 + eps;
  }

  // The knapsack pricer in every direction the sheet may take, strip after
  // strip or with its strips planned together, with each stack rule of the
  // dive; adds its best sheets when they price out.
  // With `exact`, the strips planned together give way to the strip
  // planner's sheet when it holds more.
  bool price_by_knapsacks(const std::vector<double>& y, bool planned, bool exact = false)
  {
    bool added = false;
    for (const auto rule : {t_stack_rule::value_per_width, t_stack_rule::length_plan})
      if (has_rule(rules_, rule))
        added = price_by_knapsacks(y, planned, exact, rule) || added;
    return added;
  }

  bool price_by_knapsacks(const std::vector<double>& y, bool planned, bool exact, t_stack_rule rule)
  {
    bool added = false;
    for (std::size_t i = 0; i < pricers_.size(); ++i) {
      const int d = single_.directions[i];
      const auto& frame = tree_->frame(0, d);
      const auto& options = tree_->options(0, d);
      pricers_[i]->set_rule(rule);
      // Adds the sheet when it keeps the rules and is worth more than
      // `worth`; the most a sheet that prices is worth is kept.
      auto offer = [&](t_tree_sheet& sheet, bool prices, double worth) {
        if (sheet.strips.empty() || !staged_strips_valid(frame, options, single_.settings, sheet.strips))
          return false;
        double value = 0;
        for (const auto& strip : sheet.strips)
          for (const auto& stack : strip.stacks)
            for (const int j : stack.options)
              value += std::max(y[static_cast<std::size_t>(options[static_cast<std::size_t>(j)].kind)], 0.0);
        if (prices)
          best_price_ = std::max(best_price_, value);
        if (value <= worth + eps)
          return false;
        sheet.sheet_kind = 0;
        sheet.direction = d;
        emit_staged_strips(frame, options, sheet.strips, sheet.layout);
        return add_pattern(sheet);
      };
      for (std::size_t t = 0; t < (planned ? 1 : std::size(strip_height_counts)); ++t) {
        t_tree_sheet sheet;
        if (planned)
          pricers_[i]->build_planned(single_.values, demand_, planned_heights, true, sheet.strips, knapsack_work_,
                                     exact ? planner_below : 0.0,
                                     exact ? std::min(planner_cells, budget_ / planner_budget_share) : 0);
        else
          pricers_[i]->build(single_.values, demand_, {t_strip_heights::t_pick::most_value, strip_height_counts[t]},
                             sheet.strips, knapsack_work_);
        const bool priced = offer(sheet, true, 1.0);
        added = priced || added;
        if (!priced || !reuse_ || planned || t != 0)
          continue;
        // Sheets of the pieces the first leaves, one after the other.
        auto left = demand_;
        for (int c = 0; c < complement_sheets; ++c) {
          for (const auto& piece : sheet.layout.pieces)
            left[static_cast<std::size_t>(piece.kind)] -= 1;
          t_tree_sheet next;
          pricers_[i]->build(single_.values, left, {t_strip_heights::t_pick::most_value, strip_height_counts[0]},
                             next.strips, knapsack_work_);
          if (!offer(next, false, complement_worth))
            break;
          sheet = std::move(next);
        }
      }
    }
    return added;
  }

  i64 pieces_left() const
  {
    i64 left = 0;
    for (const auto d : demand_)
      left += d;
    return left;
  }

  // The staged builder lays the remainder out on the sheets the goal
  // leaves; true (and the plan found) when it places everything.
  bool take_remainder()
  {
    const i64 room = goal_ - static_cast<i64>(fixed_.size());
    if (room <= 0)
      return false;
    for (std::size_t k = 0; k < n_; ++k) {
      rest_.kinds[k].count = demand_[k];
      rest_.values[k] = area_[k];
    }
    rest_.sheets[0].available = static_cast<std::int32_t>(std::min<i64>(room, 1 << 20));
    t_tree_solution solution;
    const bool found = rest_tree_->search(remainder_beam, t_tree_goal::place_all, stop_, solution);
    double placed = 0, asked = 0;
    for (std::size_t k = 0; k < n_; ++k)
      asked += area_[k] * demand_[k];
    placed = static_cast<double>(solution.placed_area);
    if (!found || placed < asked || static_cast<i64>(solution.sheets.size()) > room)
      return false;
    found_ = fixed_;
    for (auto& sheet : solution.sheets) {
      sheet.sheet_kind = 0;
      found_.push_back(std::move(sheet));
    }
    return true;
  }

  // The sheet of pattern p with no more pieces than are still to place:
  // the pattern as it is, or its pieces that are still asked for laid out
  // again. False when they do not fit one sheet that way.
  bool sheet_for(std::size_t p, t_tree_sheet& out)
  {
    const auto& pattern = patterns_[p];
    bool whole = true;
    for (std::size_t k = 0; k < n_; ++k)
      whole = whole && pattern.counts[k] <= demand_[k];
    if (whole) {
      out = pattern.sheet;
      return true;
    }
    i64 asked = 0;
    for (std::size_t k = 0; k < n_; ++k) {
      single_.kinds[k].count = std::min(pattern.counts[k], demand_[k]);
      single_.values[k] = area_[k];
      asked += rect_area(single_.kinds[k].length, single_.kinds[k].width) * single_.kinds[k].count;
    }
    t_tree_solution solution;
    if (asked == 0 || !tree_->search(relay_beam, t_tree_goal::place_all, stop_, solution) ||
        solution.sheets.size() != 1 || solution.placed_area < asked)
      return false;
    out = std::move(solution.sheets[0]);
    out.sheet_kind = 0;
    return true;
  }

  // Takes the patterns whose reduced cost at the root exceeds `gap` out of
  // the LP: a plan within the dive's slack of the goal has no room for
  // them, and the nodes' LPs solve faster without them. A pricer that
  // finds one again brings it back.
  void park(double gap)
  {
    const auto& y = master_.duals();
    for (std::size_t p = 0; p < patterns_.size(); ++p) {
      const int j = static_cast<int>(n_ + p);
      if (master_.basic(j))
        continue;
      double d = master_.column(j).cost;
      for (const auto& e : master_.column(j).entries)
        d -= y[static_cast<std::size_t>(e.row)] * e.value;
      if (d > gap + eps) {
        parked_[p] = 1;
        master_.replace_column(j, {});
      }
    }
  }

  // One node of the dive: price, then either hand the remainder to the
  // staged builder or fix a pattern and go deeper. True when the plan on
  // the goal's sheets is found.
  bool dive(int left)
  {
    if (spent())
      return false;
    if (pieces_left() == 0) {
      found_ = fixed_;
      return static_cast<i64>(found_.size()) <= goal_;
    }
    if (!price())
      return false;
    if (fixed_.empty() && !root_priced_) {
      root_priced_ = true;
      root_columns_ = patterns_.size();
      if (budget_ >= exact_budget)
        park(static_cast<double>(goal_) + prune_slack - master_.objective());
    }
    const double z = master_.objective();
    const auto fixed = static_cast<double>(fixed_.size());
    if (fixed + z > static_cast<double>(goal_) + prune_slack)
      return false;
    if (z <= remainder_sheets + eps && take_remainder())
      return true;
    if (static_cast<i64>(fixed_.size()) + 1 > goal_)
      return false;
    struct t_candidate {
      double x;
      std::size_t p;
    };
    std::vector<t_candidate> candidates;
    for (std::size_t p = 0; p < patterns_.size(); ++p) {
      const double x = master_.value(static_cast<int>(n_ + p));
      if (x > eps && !master_.column(static_cast<int>(n_ + p)).entries.empty())
        candidates.push_back({x, p});
    }
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const t_candidate& a, const t_candidate& b) { return a.x > b.x; });
    // A pattern the LP takes whole is fixed without alternatives.
    const bool integral = !candidates.empty() && candidates[0].x >= 1.0 - eps;
    const int tries =
        integral ? 1 : std::min<int>(static_cast<int>(candidates.size()), 1 + std::min(left, branching - 1));
    const auto before = demand_;
    for (int i = 0, used = 0; i < static_cast<int>(candidates.size()) && used < tries; ++i) {
      t_tree_sheet sheet;
      if (!sheet_for(candidates[static_cast<std::size_t>(i)].p, sheet))
        continue;
      for (const auto& piece : sheet.layout.pieces)
        demand_[static_cast<std::size_t>(piece.kind)] -= 1;
      fixed_.push_back(std::move(sheet));
      leave_.push_back(static_cast<int>(n_ + candidates[static_cast<std::size_t>(i)].p));
      sync_columns();
      if (dive(left - used))
        return true;
      fixed_.pop_back();
      demand_ = before;
      sync_columns();
      ++used;
      if (spent())
        return false;
    }
    return false;
  }

  t_tree_problem single_, rest_;
  i64 budget_;
  t_stack_rules rules_;
  bool reuse_;
  const std::atomic<bool>* stop_;
  std::unique_ptr<t_staged_tree> tree_, rest_tree_;
  std::size_t n_ = 0;
  double sheet_area_ = 1;
  std::vector<double> area_;
  t_pattern_master master_;
  i64 lp_work_ = 0;
  i64 knapsack_work_ = 0;
  std::vector<std::unique_ptr<t_strip_knapsack>> pricers_;
  std::vector<t_pattern> patterns_;
  std::vector<std::uint8_t> parked_;  // per pattern: out of the LP
  std::map<std::vector<std::int32_t>, int> known_;
  std::vector<std::int32_t> demand_;
  // Basic columns that clipping changed and the column fixed last: they
  // leave the basis before the next solve.
  std::vector<int> leave_;
  std::vector<t_tree_sheet> fixed_, found_;
  i64 goal_ = 0;
  // The most a sheet priced this round was worth.
  double best_price_ = 0;
  bool root_priced_ = false;
  std::size_t root_columns_ = 0;
};

}  // namespace

bool staged_strips_valid(const t_staged_frame& f, const std::vector<t_staged_option>& options,
                         const t_staged_settings& s, const t_staged_strips& strips)
{
  auto option = [&](int j) -> const t_staged_option& { return options[static_cast<std::size_t>(j)]; };
  auto trim_ok = [&](i64 r, i64 brk) {
    return (s.trim_tolerance < 0 || r <= s.trim_tolerance) && staged_remainder_ok(r, 0, f.kerf, brk);
  };
  auto stack_height = [&](const t_staged_stack& stack) {
    i64 h = -f.kerf;
    for (const int j : stack.options)
      h += f.kerf + option(j).b;
    return h;
  };
  i64 depth = -f.kerf;
  for (const auto& strip : strips) {
    if (strip.stacks.empty())
      return false;
    const i64 h = stack_height(strip.stacks.front());
    i64 length = -f.kerf;
    for (const auto& stack : strip.stacks) {
      if (stack.options.empty() || (s.stages <= 2 && stack.options.size() > 1))
        return false;
      const i64 w = option(stack.options.front()).a;
      for (const int j : stack.options)
        if (option(j).a > w || !trim_ok(w - option(j).a, f.bu))
          return false;
      const i64 sh = stack_height(stack);
      if (sh > h || !(s.stages <= 2 ? trim_ok(h - sh, f.bv) : staged_remainder_ok(h - sh, 0, f.kerf, f.bv)))
        return false;
      length += f.kerf + w;
    }
    if (length > f.lu || !staged_remainder_ok(f.lu - length + f.fu, f.fu, f.kerf, f.bu))
      return false;
    depth += f.kerf + h;
  }
  return strips.empty() || (depth <= f.lv && staged_remainder_ok(f.lv - depth + f.fv, f.fv, f.kerf, f.bv));
}

bool plan_may_take_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, const t_tree_solution& plan)
{
  if (problem.sheets.size() != 1 || problem.kinds.empty() || plan.sheets.size() <= 1 ||
      static_cast<i64>(plan.sheets.size()) <= lower_bound)
    return false;
  i64 asked = 0;
  for (const auto& kind : problem.kinds)
    asked += rect_area(kind.length, kind.width) * std::max(kind.count, 0);
  i64 placed = 0;
  for (const auto& sheet : plan.sheets) {
    if (sheet.sheet_kind != 0)
      return false;
    placed += sheet.layout.area;
  }
  return placed >= asked;
}

bool dive_for_fewer_sheets(const t_tree_problem& problem, std::int64_t lower_bound, std::int64_t work,
                           const std::atomic<bool>* stop, t_tree_solution& plan, t_sheet_pool* pool)
{
  if (problem.kinds.size() > static_cast<std::size_t>(t_pattern_master::k_max_rows) ||
      !plan_may_take_fewer_sheets(problem, lower_bound, plan))
    return false;
  bool improved = false;
  std::vector<t_tree_sheet> priced;
  for (const auto& setup : dive_setups) {
    if (static_cast<i64>(plan.sheets.size()) <= std::max<i64>(lower_bound, 1) || (stop != nullptr && stop->load()))
      break;
    t_dive dive(problem, work, setup, stop);
    improved = dive.run(lower_bound, priced, plan) || improved;
    dive.add_root_columns(priced);
    if (pool != nullptr)
      dive.add_to_pool(*pool);
  }
  return improved;
}
