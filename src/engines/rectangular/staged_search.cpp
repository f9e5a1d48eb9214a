#include "engines/rectangular/staged_search.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <tuple>

#include "engines/rectangular/depth_plan.h"
#include "engines/rectangular/pool_cover.h"
#include "engines/rectangular/quick_plan.h"
#include "engines/rectangular/rect_orders.h"
#include "engines/rectangular/sheet_search.h"
#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_tree.h"
#include "engines/rectangular/strategy_state.h"
#include "engines/rectangular/work_pool.h"

namespace {

using i64 = std::int64_t;

// Parts of one size and the same turning rules: the builder places them as
// one kind. Their job indexes are kept in the driver's order.
struct t_part_kind {
  t_rect_part shape;
  std::vector<std::int32_t> parts;
  double area = 0;
};

// Stock sheets of one priority group with the same size, trims and grain.
struct t_sheet_kind {
  t_rect_stock shape;
  std::vector<std::int32_t> records;        // sorted positions, in order
  std::vector<std::uint8_t> plain, turned;  // per part kind
  i64 area = 0;
};

struct t_model {
  std::vector<t_part_kind> part_kinds;
  std::vector<t_sheet_kind> sheet_kinds;
  std::vector<std::vector<int>> groups;  // sheet kinds of each priority group
  t_staged_settings settings;
  std::vector<int> directions;
  i64 lower_bound = -1;  // sheets no layout can do with; -1 when unknown
};

// The turns a part may take on a sheet: a part given with a rotation
// permission keeps it on every sheet; grain rules apply to parts given with
// a grain, on grained sheets.
void allowed_turns(const t_rect_part& part, const t_rect_stock& sheet, std::uint8_t& plain, std::uint8_t& turned)
{
  if (sheet.grain == rect_not_set || part.grain == rect_not_set) {
    plain = 1;
    turned = part.allow_rotation != 0 ? 1 : 0;
  } else if (part.grain == 0 || sheet.grain == 0) {
    plain = turned = 1;
  } else if (part.grain == sheet.grain) {
    plain = 1;
    turned = 0;
  } else {
    plain = 0;
    turned = 1;
  }
}

// Sheets no layout of a single sheet kind can do with.
i64 sheet_lower_bound(const t_model& model)
{
  if (model.sheet_kinds.size() != 1)
    return -1;
  const auto& kind = model.sheet_kinds[0];
  const auto& s = kind.shape;
  const i64 lu = static_cast<i64>(s.length) - s.trim.left - s.trim.right;
  const i64 lv = static_cast<i64>(s.width) - s.trim.top - s.trim.bottom;
  std::vector<t_bound_piece> pieces;
  for (std::size_t k = 0; k < model.part_kinds.size(); ++k) {
    const auto& pk = model.part_kinds[k];
    if (kind.plain[k] == 0 && kind.turned[k] == 0)
      continue;
    t_bound_piece piece;
    const bool turned_only = kind.plain[k] == 0;
    piece.x = turned_only ? pk.shape.width : pk.shape.length;
    piece.y = turned_only ? pk.shape.length : pk.shape.width;
    piece.count = static_cast<i64>(pk.parts.size());
    piece.turns = kind.plain[k] != 0 && kind.turned[k] != 0;
    pieces.push_back(piece);
  }
  return sheet_count_lower_bound(pieces, lu, lv, std::max(model.settings.kerf, 0));
}

t_model make_model(const t_staged_job& job)
{
  t_model model;
  // Kinds in the order of their first part, each with its parts in order:
  // the parts sorted by size and turning rules fall into runs of one kind,
  // so that many kinds cost no more than their sorting.
  auto key_of = [&](std::int32_t i) {
    const auto& part = job.parts[static_cast<std::size_t>(i)];
    return std::make_tuple(part.length, part.width, part.allow_rotation, part.grain);
  };
  std::vector<std::int32_t> by_kind;
  for (std::size_t i = 0; i < job.parts.size(); ++i)
    if (job.parts[i].length > 0 && job.parts[i].width > 0)
      by_kind.push_back(static_cast<std::int32_t>(i));
  std::stable_sort(by_kind.begin(), by_kind.end(),
                   [&](std::int32_t a, std::int32_t b) { return key_of(a) < key_of(b); });
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // of by_kind, in the order of their first parts
  for (std::size_t first = 0; first < by_kind.size();) {
    std::size_t last = first + 1;
    while (last < by_kind.size() && key_of(by_kind[last]) == key_of(by_kind[first]))
      ++last;
    runs.push_back({first, last});
    first = last;
  }
  std::sort(runs.begin(), runs.end(),
            [&](const auto& a, const auto& b) { return by_kind[a.first] < by_kind[b.first]; });
  for (const auto& [first, last] : runs) {
    const auto& part = job.parts[static_cast<std::size_t>(by_kind[first])];
    model.part_kinds.push_back({part, {}, static_cast<double>(rect_area(part.length, part.width))});
    model.part_kinds.back().parts.assign(by_kind.begin() + static_cast<std::ptrdiff_t>(first),
                                         by_kind.begin() + static_cast<std::ptrdiff_t>(last));
  }
  std::int32_t first = 0;
  for (const auto last : job.group_last) {
    std::vector<int> group;
    std::map<
        std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint8_t>,
        int>
        sheet_kind_at;
    for (std::int32_t m = first; m <= last; ++m) {
      const auto& sheet = job.stock[static_cast<std::size_t>(m)];
      if (sheet.length <= 0 || sheet.width <= 0)
        continue;
      const auto [at, added] =
          sheet_kind_at.try_emplace(std::make_tuple(sheet.length, sheet.width, sheet.trim.top, sheet.trim.left,
                                                    sheet.trim.bottom, sheet.trim.right, sheet.grain),
                                    static_cast<int>(model.sheet_kinds.size()));
      if (added) {
        t_sheet_kind kind;
        kind.shape = sheet;
        kind.area = rect_area(sheet.length, sheet.width);
        for (const auto& pk : model.part_kinds) {
          std::uint8_t plain = 0, turned = 0;
          allowed_turns(pk.shape, sheet, plain, turned);
          kind.plain.push_back(plain);
          kind.turned.push_back(turned);
        }
        model.sheet_kinds.push_back(std::move(kind));
        group.push_back(at->second);
      }
      model.sheet_kinds[static_cast<std::size_t>(at->second)].records.push_back(m);
    }
    if (!group.empty())
      model.groups.push_back(std::move(group));
    first = last + 1;
  }
  const auto& p = job.parameters;
  model.settings.kerf = std::max(p.cutter_thickness, 0);
  model.settings.break_length = std::max(p.minimal_break_length_2d, 0);
  model.settings.break_width = std::max(p.minimal_break_width, 0);
  model.settings.stages = job.stages <= 2 ? 2 : 3;
  model.settings.trim_tolerance = p.only_pieces_of_the_same_size_in_a_strip != 0 ? std::max(p.size_tolerance, 0) : -1;
  model.directions = {p.first_direction_multi_stages == 1 ? 1 : 0};
  model.lower_bound = sheet_lower_bound(model);
  return model;
}

// The search's problem: part kinds, sheet kinds in the order of their
// priority groups, and what a layout must keep to.
t_tree_problem make_problem(const t_model& model)
{
  t_tree_problem problem;
  for (const auto& pk : model.part_kinds) {
    t_staged_kind kind;
    kind.length = pk.shape.length;
    kind.width = pk.shape.width;
    kind.count = static_cast<std::int32_t>(pk.parts.size());
    problem.kinds.push_back(kind);
    problem.values.push_back(pk.area);
  }
  for (std::size_t g = 0; g < model.groups.size(); ++g)
    for (const int k : model.groups[g]) {
      const auto& sk = model.sheet_kinds[static_cast<std::size_t>(k)];
      t_tree_sheet_kind sheet;
      sheet.shape = sk.shape;
      sheet.available = static_cast<std::int32_t>(sk.records.size());
      sheet.group = static_cast<int>(g);
      sheet.plain = sk.plain;
      sheet.turned = sk.turned;
      problem.sheets.push_back(std::move(sheet));
    }
  problem.settings = model.settings;
  problem.directions = model.directions;
  return problem;
}

// How a chain searches: the beam of its sheet builder, how strongly large
// pieces weigh, how much its values jitter from pass to pass. Chains differ
// so that between them both dense sheets of small pieces (wide beams) and
// many passes over large pieces (narrow beams) are covered.
struct t_chain_setting {
  int beam;
  double power;
  double noise;
};

const t_chain_setting chain_settings[] = {
    {16, 1.0, 0.1},   {256, 1.0, 0.1}, {64, 1.1, 0.1},    {16, 1.2, 0.15},
    {128, 1.05, 0.1}, {32, 0.9, 0.1},  {256, 1.15, 0.05}, {16, 1.0, 0.2},
};
constexpr int chain_setting_count = static_cast<int>(sizeof chain_settings / sizeof chain_settings[0]);

// Beam of the searches that lay a few sheets out anew together.
constexpr int repack_beam = 64;

// Work a chain may spend, on top of its passes, on laying the plan of a
// checkpoint out on fewer sheets while its best plan has more sheets than
// the bound: a share of the work the checkpoint reaches, and the same
// share again of the passes' work from the first checkpoint that kept the
// plan to that reach. A plan the passes could not better for long is
// where further passes help least and laying it out anew helps most.
// Both depend on the checkpoints only, so that at a higher level every
// reduction gets at least as much work.
constexpr double reduce_share = 0.5;

// Beam of the searches that lay sheets or strips out anew with the pieces
// left over; how often a move lays strips out anew rather than whole
// sheets; how much heavier a piece becomes with every move it stays left
// over; how much more area than at their best the pieces left over may
// have after a move, as a share of the sheet.
constexpr int reduce_beam = 64;
constexpr double strip_move_share = 0.8;
constexpr double reduce_growth = 1.1;
constexpr double reduce_tolerance = 0.01;
// Work a move of that search counts per part kind and per sheet besides its
// searches' moves.
constexpr std::int64_t move_overhead = 8;

// Work of the column generation from the chains' plan of a checkpoint, as
// a share of the work the checkpoint reaches. It runs on one thread, so on
// the hardest plans the others wait for it; over the classic instances
// half the former share (5) ends every run on the same sheets, while a
// share of 1 loses some.
constexpr double dive_share = 2.5;

// Work of the search over whole sheets, as a share of one chain's budget.
constexpr double sheet_search_share = 2.0;

// Work of a cover of the pieces by the sheets a column generation priced,
// as a share of the column generation's work.
constexpr double pool_cover_share = 0.5;

// Work of the plan built around the pieces deeper than half the sheet, as a
// share of one chain's budget. It comes last in the order of the searches,
// so its plan counts only where none of the others reaches the bound.
constexpr double depth_plan_share = 0.25;

// Searches that lay every piece out at once, each partial solution kept
// once: how much the sheet area used counts against a partial solution,
// whether stacks keep the order of their first pieces, and the power of its
// area a piece is worth. Each runs with wider beams while its work allows,
// a share of one chain's budget. The last seeks only plans on fewer sheets
// than the chains' best: a partial solution that already wastes more than
// such a plan may is dropped, so that the beam keeps only those that can
// still lead to one. Such plans fill their sheets to within a few per cent,
// which takes wide beams; large pieces placed first find them soonest. Two
// further settings (sheet weights 0.02 and 0.01) found no plan over the
// classic instances at several levels and kerfs that these do not.
// A second search for fewer sheets weighs the sheet area used and values
// large pieces less steeply: it finds plans on two or three sheets filled
// to 95-97 % that the first misses. On so few sheets the waste limit cuts
// the tree from the first sheet on, and the widest beams pay; on many
// sheets the chains do better. Its share grows to `few_sheets` divided by
// the sheets sought, up to four times its share.
struct t_whole_setting {
  double sheet_weight;
  bool ordered_stacks;
  double value_power;
  bool fewer_only;
  double share;
  double few_sheets;
};
const t_whole_setting whole_settings[] = {
    {0.05, false, 1, false, 1, 0}, {0.1, true, 1, false, 1, 0}, {0, true, 4, true, 4, 0}, {0.05, true, 2, true, 4, 48}};

// Moves a chain may try per level and piece: level 100 lays 100 pieces out
// in about two seconds of processor time over all chains.
constexpr std::int64_t work_per_level_and_piece = 3000;

// Levels at which the chains keep their best plan so far. What follows the
// passes starts from these plans: laying them out on fewer sheets, and the
// column generation. The checkpoints do not depend on the level asked for,
// which only decides how many of them a run reaches and how much work the
// steps from the last one get, so that a run at a higher level takes every
// step a lower level takes, with at least as much work, and never ends
// with more sheets.
constexpr int checkpoint_levels[] = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000};

// A checkpoint a run reaches: the passes' work up to it, and the work that
// measures the steps from it, a chain's work at the next checkpoint or at
// the level asked for, whichever is less.
struct t_checkpoint {
  int level = 1;
  std::int64_t passes = 0;
  std::int64_t reach = 0;
};

// Whether a plan places every piece on no more sheets than the bound.
bool plan_reaches(const t_tree_problem& problem, const t_tree_solution& plan, i64 lower_bound)
{
  i64 target = 0;
  for (const auto& kind : problem.kinds)
    target += rect_area(kind.length, kind.width) * kind.count;
  return lower_bound >= 0 && plan.placed_area >= target && static_cast<i64>(plan.sheets.size()) <= lower_bound;
}

// One chain of passes. A pass lays the sheets out one after another, each a
// knapsack of the pieces still to place; the lightest sheets are then
// emptied into the others where possible; the pieces' values change so
// that those the pass left to badly filled sheets weigh more in the next.
class t_chain {
public:
  // With both_directions every sheet may lay its strips either way.
  t_chain(const t_model& model, int chain, bool both_directions, std::int32_t seed) : whole_(make_problem(model))
  {
    if (both_directions)
      whole_.directions = {0, 1};
    seed_ = seed;
    chain_ = chain;
    // The job's seed and the chain's number, wrapping rather than overflowing.
    seed_random_generator(
        generator_, static_cast<std::int32_t>(static_cast<std::uint32_t>(seed) + static_cast<std::uint32_t>(chain)),
        seed);
    const std::size_t n = whole_.kinds.size();
    area_.resize(n);
    for (std::size_t k = 0; k < n; ++k)
      area_[k] = static_cast<double>(rect_area(whole_.kinds[k].length, whole_.kinds[k].width));
    multiplier_.assign(n, 1.0);
    for (std::size_t s = 0; s < whole_.sheets.size(); ++s) {
      t_tree_problem single = whole_;
      single.sheets = {whole_.sheets[s]};
      single.sheets[0].available = 1;
      single.sheets[0].group = 0;
      singles_.push_back(std::move(single));
    }
    for (auto& single : singles_)
      trees_.push_back(std::make_unique<t_staged_tree>(single));
    const auto& setting = chain_settings[chain % chain_setting_count];
    power_ = setting.power;
    noise_ = setting.noise;
    beam_ = setting.beam;
  }

  // Passes until the work budget is spent (the first pass always runs),
  // the task's end flag is set (a stop, or a lower chain reached the
  // bound) or this chain reaches the bound. The best plan is kept at every
  // checkpoint the passes reach. True when the passes ran to their end and
  // the best plan is still above the bound: the plans kept are then to be
  // laid out on fewer sheets, one reduction per group of checkpoints
  // (reductions()).
  bool run_passes(std::int64_t budget, const std::vector<t_checkpoint>& points, const std::atomic<bool>& end,
                  i64 lower_bound)
  {
    auto ended = [&]() { return end.load(); };
    kept_.clear();
    kept_version_.clear();
    int version = 0;
    auto keep = [&](bool all) {
      while (kept_.size() < points.size() && (all || work() >= points[kept_.size()].passes)) {
        kept_.push_back(best_);
        kept_version_.push_back(version);
      }
    };
    for (int pass = 0; pass == 0 || work() < budget; ++pass) {
      if (ended())
        return false;
      const std::int64_t work_before = work();
      set_values(pass);
      t_tree_solution plan;
      build_plan(end, plan);
      // A pass cut short by the end flag places only some of the pieces;
      // whoever takes the chain's plan completes it.
      if (ended()) {
        if (!have_best_ || compare_tree_solutions(plan, best_) < 0) {
          best_ = std::move(plan);
          have_best_ = true;
        }
        return false;
      }
      improve(plan, end);
      if (!have_best_ || compare_tree_solutions(plan, best_) < 0) {
        best_ = plan;
        have_best_ = true;
        ++version;
      }
      correct_values(plan);
      keep(false);
      // A pass that tried no move has nothing to place: further passes
      // would not either.
      if (work() == work_before)
        return false;
      if (reached(lower_bound))
        break;
    }
    keep(true);
    return lower_bound >= 0 && !reached(lower_bound) && !ended();
  }

  // The reductions after the passes: checkpoints that kept the same plan
  // lay it out once (first and last checkpoint of each).
  std::vector<std::pair<std::size_t, std::size_t>> reductions() const
  {
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    for (std::size_t a = 0; a < kept_.size();) {
      std::size_t b = a;
      while (b + 1 < kept_.size() && kept_version_[b + 1] == kept_version_[a])
        ++b;
      groups.push_back({a, b});
      a = b + 1;
    }
    return groups;
  }

  // One reduction: the plan kept from checkpoint `first` to `last`, laid
  // out on fewer sheets with the work those checkpoints give, on a chain
  // whose passes ended with `passes_best`. It depends on nothing else of
  // the chain, so that the reductions of a chain may run side by side,
  // each on a chain of its own; the best plan of each is then the best of
  // `passes_best` and the plans the reduction found.
  void run_reduction(const t_tree_solution& passes_best, const t_tree_solution& start, std::size_t first,
                     std::size_t last, const std::vector<t_checkpoint>& points, const std::atomic<bool>& end,
                     i64 lower_bound)
  {
    best_ = passes_best;
    have_best_ = true;
    // Each plan kept has its own random numbers, so that what happens
    // from it does not depend on how far the passes went.
    seed_random_generator(generator_,
                          static_cast<std::int32_t>(static_cast<std::uint32_t>(seed_) +
                                                    static_cast<std::uint32_t>(chain_) +
                                                    0x9e3779b9U * static_cast<std::uint32_t>(first + 1)),
                          seed_);
    const auto reach = static_cast<double>(points[last].reach);
    const auto since = reach - static_cast<double>(points[first].passes);
    reduce(start, static_cast<std::int64_t>(reduce_share * (reach + since)), lower_bound, end);
  }

  // Lays a plan out on fewer sheets, one sheet at a time, while the work
  // allows; the best plan takes every one found.
  void reduce(const t_tree_solution& start, std::int64_t budget, i64 lower_bound, const std::atomic<bool>& end)
  {
    t_tree_solution current = start;
    const std::int64_t until = work() + budget;
    while (!reached(lower_bound) && work() < until && !end.load()) {
      t_tree_solution fewer;
      if (!drop_one_sheet(current, until, lower_bound, end, fewer))
        return;
      current = std::move(fewer);
      if (compare_tree_solutions(current, best_) < 0)
        best_ = current;
    }
  }

  bool reached(i64 lower_bound) const { return have_best_ && plan_reaches(whole_, best_, lower_bound); }
  const t_tree_solution& best() const { return best_; }
  bool has_best() const { return have_best_; }
  // The best plan of the passes at each checkpoint reached, and for each a
  // number that is the same exactly when the plan is.
  const std::vector<t_tree_solution>& kept() const { return kept_; }
  const std::vector<int>& kept_version() const { return kept_version_; }

private:
  std::int64_t work() const
  {
    std::int64_t w = region_work_;
    for (const auto& tree : trees_)
      w += tree->work();
    return w;
  }
  // The options of each part kind on a sheet kind's frame in a direction,
  // in their order there.
  const std::vector<std::vector<int>>& options_of_kind(std::size_t s, int direction)
  {
    auto& of_kind = options_of_kind_[{s, direction}];
    if (of_kind.empty()) {
      of_kind.resize(whole_.kinds.size());
      const auto& options = trees_[s]->options(0, direction);
      for (std::size_t j = 0; j < options.size(); ++j)
        of_kind[static_cast<std::size_t>(options[j].kind)].push_back(static_cast<int>(j));
    }
    return of_kind;
  }
  i64 sheet_area(const t_tree_sheet& sheet) const
  {
    const auto& shape = whole_.sheets[static_cast<std::size_t>(sheet.sheet_kind)].shape;
    return rect_area(shape.length, shape.width);
  }

  void set_values(int pass)
  {
    values_.resize(area_.size());
    for (std::size_t k = 0; k < area_.size(); ++k) {
      const double jitter = pass == 0 ? 1.0 : 1.0 + noise_ * (2.0 * random_unit(generator_) - 1.0);
      values_[k] = std::pow(area_[k], power_) * multiplier_[k] * jitter;
    }
  }

  // One sheet of kind s holding the most value of the pieces left.
  bool fill_sheet(std::size_t s, const std::vector<std::int32_t>& remaining, const std::vector<double>& values,
                  const std::atomic<bool>& end, t_tree_sheet& out, double& value)
  {
    auto& single = singles_[s];
    for (std::size_t k = 0; k < single.kinds.size(); ++k) {
      single.kinds[k].count = remaining[k];
      single.values[k] = values[k];
    }
    t_tree_solution solution;
    if (!trees_[s]->search(beam_, t_tree_goal::fill_one_sheet, &end, solution) || solution.sheets.empty() || end.load())
      return false;
    out = std::move(solution.sheets[0]);
    out.sheet_kind = static_cast<int>(s);
    value = solution.value;
    return !out.layout.pieces.empty();
  }

  // Sheets one after another, each the most valuable layout of the pieces
  // left over the sheet kinds of the first priority group that has any
  // sheet taking a piece.
  void build_plan(const std::atomic<bool>& end, t_tree_solution& plan)
  {
    plan = t_tree_solution{};
    std::vector<std::int32_t> remaining(whole_.kinds.size());
    i64 left = 0;
    for (std::size_t k = 0; k < remaining.size(); ++k) {
      remaining[k] = whole_.kinds[k].count;
      left += remaining[k];
    }
    std::vector<std::int32_t> used(whole_.sheets.size(), 0);
    std::size_t first = 0;
    while (first < whole_.sheets.size()) {
      std::size_t last = first;
      while (last < whole_.sheets.size() && whole_.sheets[last].group == whole_.sheets[first].group)
        ++last;
      while (left > 0 && !end.load()) {
        t_tree_sheet best;
        double best_density = -1;
        for (std::size_t s = first; s < last; ++s) {
          if (used[s] >= whole_.sheets[s].available)
            continue;
          t_tree_sheet candidate;
          double value = 0;
          if (!fill_sheet(s, remaining, values_, end, candidate, value))
            continue;
          const double density = value / static_cast<double>(sheet_area(candidate));
          if (density > best_density) {
            best_density = density;
            best = std::move(candidate);
          }
        }
        if (best_density < 0)
          break;
        used[static_cast<std::size_t>(best.sheet_kind)] += 1;
        for (const auto& piece : best.layout.pieces) {
          remaining[static_cast<std::size_t>(piece.kind)] -= 1;
          left -= 1;
        }
        plan.sheets.push_back(std::move(best));
      }
      first = last;
    }
    count_tree_solution(plan, whole_.sheets);
  }

  // Empties the sheet with the least area of pieces: into the gaps of the
  // others (onto stacks, after the last stack of a strip, after the last
  // strip; fullest sheets first, largest pieces first), or else by laying
  // it out anew together with one, two or three of the lightest other
  // sheets of its kind on one sheet fewer. Repeated while a sheet goes.
  void improve(t_tree_solution& plan, const std::atomic<bool>& end)
  {
    while (plan.sheets.size() > 1 && !end.load()) {
      std::size_t victim = 0;
      for (std::size_t t = 1; t < plan.sheets.size(); ++t)
        if (plan.sheets[t].layout.area <= plan.sheets[victim].layout.area)
          victim = t;
      if (!empty_into_gaps(plan, victim) && !repack_with_others(plan, victim, end))
        break;
    }
    count_tree_solution(plan, whole_.sheets);
  }

  bool empty_into_gaps(t_tree_solution& plan, std::size_t victim)
  {
    std::vector<int> loose;
    for (const auto& piece : plan.sheets[victim].layout.pieces)
      loose.push_back(piece.kind);
    std::stable_sort(loose.begin(), loose.end(), [&](int a, int b) {
      return area_[static_cast<std::size_t>(a)] > area_[static_cast<std::size_t>(b)];
    });
    std::vector<std::size_t> targets;
    for (std::size_t t = 0; t < plan.sheets.size(); ++t)
      if (t != victim)
        targets.push_back(t);
    std::stable_sort(targets.begin(), targets.end(), [&](std::size_t a, std::size_t b) {
      return plan.sheets[a].layout.area > plan.sheets[b].layout.area;
    });
    std::vector<t_staged_strips> work(plan.sheets.size());
    std::vector<char> changed(plan.sheets.size(), 0);
    for (const auto t : targets)
      work[t] = plan.sheets[t].strips;
    for (const int kind : loose) {
      bool placed = false;
      for (std::size_t i = 0; i < targets.size() && !placed; ++i) {
        const auto t = targets[i];
        const auto& sheet = plan.sheets[t];
        const auto s = static_cast<std::size_t>(sheet.sheet_kind);
        const auto& options = trees_[s]->options(0, sheet.direction);
        for (const int j : options_of_kind(s, sheet.direction)[static_cast<std::size_t>(kind)])
          if (insert_staged_piece(trees_[s]->frame(0, sheet.direction), options, whole_.settings, work[t], j)) {
            placed = true;
            changed[t] = 1;
            break;
          }
      }
      if (!placed)
        return false;
    }
    for (std::size_t t = 0; t < plan.sheets.size(); ++t)
      if (changed[t] != 0) {
        auto& sheet = plan.sheets[t];
        const auto s = static_cast<std::size_t>(sheet.sheet_kind);
        sheet.strips = std::move(work[t]);
        emit_staged_strips(trees_[s]->frame(0, sheet.direction), trees_[s]->options(0, sheet.direction), sheet.strips,
                           sheet.layout);
      }
    plan.sheets.erase(plan.sheets.begin() + static_cast<std::ptrdiff_t>(victim));
    return true;
  }

  bool repack_with_others(t_tree_solution& plan, std::size_t victim, const std::atomic<bool>& end)
  {
    std::vector<std::size_t> targets;
    for (std::size_t t = 0; t < plan.sheets.size(); ++t)
      if (t != victim && plan.sheets[t].sheet_kind == plan.sheets[victim].sheet_kind)
        targets.push_back(t);
    std::stable_sort(targets.begin(), targets.end(), [&](std::size_t a, std::size_t b) {
      return plan.sheets[a].layout.area < plan.sheets[b].layout.area;
    });
    const auto s = static_cast<std::size_t>(plan.sheets[victim].sheet_kind);
    // The three lightest sheets, alone, by pairs and all three together.
    const int tries = 3;
    const int most = 3;
    for (int k = 1; k <= most; ++k)
      for (std::size_t i = 0; i + static_cast<std::size_t>(k) <= targets.size() && static_cast<int>(i) < tries; ++i) {
        std::vector<std::size_t> chosen(targets.begin() + static_cast<std::ptrdiff_t>(i),
                                        targets.begin() + static_cast<std::ptrdiff_t>(i) + k);
        chosen.push_back(victim);
        auto& single = singles_[s];
        for (auto& kind : single.kinds)
          kind.count = 0;
        i64 pool = 0;
        for (const auto t : chosen) {
          pool += plan.sheets[t].layout.area;
          for (const auto& piece : plan.sheets[t].layout.pieces)
            single.kinds[static_cast<std::size_t>(piece.kind)].count += 1;
        }
        for (std::size_t q = 0; q < single.kinds.size(); ++q)
          single.values[q] = area_[q];
        single.sheets[0].available = k;
        t_tree_solution repacked;
        const bool found = trees_[s]->search(repack_beam, t_tree_goal::place_all, &end, repacked);
        single.sheets[0].available = 1;
        if (end.load())
          return false;
        if (!found || repacked.placed_area < pool)
          continue;
        // The new sheets take the places of the first chosen ones; the rest
        // of the chosen go.
        std::vector<char> drop(plan.sheets.size(), 0);
        for (std::size_t c = 0; c < chosen.size(); ++c) {
          if (c < repacked.sheets.size()) {
            repacked.sheets[c].sheet_kind = static_cast<int>(s);
            plan.sheets[chosen[c]] = std::move(repacked.sheets[c]);
          } else {
            drop[chosen[c]] = 1;
          }
        }
        std::vector<t_tree_sheet> kept;
        for (std::size_t t = 0; t < plan.sheets.size(); ++t)
          if (drop[t] == 0)
            kept.push_back(std::move(plan.sheets[t]));
        plan.sheets = std::move(kept);
        return true;
      }
    return false;
  }

  // Lays strips out anew on the sheets chosen: one or two strips of each go
  // back to the pool (which holds the pieces left over), and the room below
  // the strips kept is filled from the pool, the most value first, sheet by
  // sheet in random order. The new sheets come in the chosen order and the
  // pool keeps what is left; false when a sheet would end with a remainder
  // no saw can leave.
  bool refill_strips(const std::vector<std::size_t>& chosen, const std::vector<t_tree_sheet>& sheets, int s,
                     std::vector<std::int32_t>& pool, const std::vector<double>& values, const std::atomic<bool>& end,
                     std::vector<t_tree_sheet>& out)
  {
    const auto su = static_cast<std::size_t>(s);
    out.clear();
    std::vector<std::size_t> order(chosen.size());
    for (std::size_t c = 0; c < chosen.size(); ++c) {
      const auto& sheet = sheets[chosen[c]];
      const auto& options = trees_[su]->options(0, sheet.direction);
      t_tree_sheet kept;
      kept.sheet_kind = s;
      kept.direction = sheet.direction;
      const std::size_t strips = sheet.strips.size();
      const std::size_t drop = std::min<std::size_t>(strips, static_cast<std::size_t>(random_int(generator_, 1, 2)));
      std::vector<char> gone(strips, 0);
      for (std::size_t d = 0; d < drop;) {
        const auto i = static_cast<std::size_t>(random_int(generator_, 0, static_cast<int>(strips) - 1));
        if (gone[i] == 0) {
          gone[i] = 1;
          ++d;
        }
      }
      for (std::size_t i = 0; i < strips; ++i) {
        if (gone[i] == 0) {
          kept.strips.push_back(sheet.strips[i]);
          continue;
        }
        for (const auto& stack : sheet.strips[i].stacks)
          for (const int j : stack.options)
            pool[static_cast<std::size_t>(options[static_cast<std::size_t>(j)].kind)] += 1;
      }
      out.push_back(std::move(kept));
      order[c] = c;
    }
    for (std::size_t c = order.size(); c > 1; --c)
      std::swap(order[c - 1], order[static_cast<std::size_t>(random_int(generator_, 0, static_cast<int>(c) - 1))]);
    bool sound = true;
    for (const auto c : order) {
      auto& sheet = out[c];
      const auto& frame = trees_[su]->frame(0, sheet.direction);
      const auto& options = trees_[su]->options(0, sheet.direction);
      // Depth of the kept strips across the sheet, each with the kerf after it.
      auto depth = [&]() {
        i64 v = 0;
        for (const auto& strip : sheet.strips) {
          i64 h = -frame.kerf;
          for (const int j : strip.stacks.front().options)
            h += frame.kerf + options[static_cast<std::size_t>(j)].b;
          v += h + frame.kerf;
        }
        return v;
      };
      const i64 room = frame.lv - depth();
      if (room > 0) {
        // A sheet of the same kind whose usable extent across the strips is
        // the room left: its strips are strips of the whole sheet.
        t_tree_problem region = singles_[su];
        auto& shape = region.sheets[0].shape;
        const i64 across = frame.mv + room + frame.fv;
        (frame.transposed ? shape.length : shape.width) = static_cast<std::int32_t>(across);
        region.directions = {sheet.direction};
        for (std::size_t k = 0; k < region.kinds.size(); ++k) {
          region.kinds[k].count = pool[k];
          region.values[k] = values[k];
        }
        t_staged_tree tree(region);
        t_tree_solution filled;
        const bool found = tree.search(reduce_beam, t_tree_goal::fill_one_sheet, &end, filled);
        region_work_ += tree.work();
        if (found && !filled.sheets.empty()) {
          const auto& sub = tree.options(0, sheet.direction);
          for (auto strip : filled.sheets[0].strips) {
            for (auto& stack : strip.stacks)
              for (auto& j : stack.options) {
                const auto& o = sub[static_cast<std::size_t>(j)];
                for (std::size_t m = 0; m < options.size(); ++m)
                  if (options[m].kind == o.kind && options[m].turned == o.turned) {
                    j = static_cast<int>(m);
                    break;
                  }
                pool[static_cast<std::size_t>(o.kind)] -= 1;
              }
            sheet.strips.push_back(std::move(strip));
          }
        }
      }
      // Strips taken away may leave a remainder at the far edge too narrow
      // for a usable break.
      if (!sheet.strips.empty() &&
          !staged_remainder_ok(frame.lv - (depth() - frame.kerf) + frame.fv, frame.fv, frame.kerf, frame.bv))
        sound = false;
      emit_staged_strips(frame, options, sheet.strips, sheet.layout);
    }
    return sound;
  }

  // Lays the best plan out on one sheet fewer: the pieces of its lightest
  // sheet are left over, and moves lay some strips of one or two other
  // sheets, or one to three whole sheets, out anew together with the pieces
  // left over, taking the most value. Pieces that stay left over weigh more
  // after every move, so that they push others out, which then have to
  // find a place in turn. A move is kept unless the area left over grows
  // beyond the least it has been by more than a tolerance. True when
  // nothing is left over.
  bool drop_one_sheet(const t_tree_solution& from, std::int64_t budget, i64 lower_bound, const std::atomic<bool>& end,
                      t_tree_solution& out)
  {
    std::vector<t_tree_sheet> sheets = from.sheets;
    if (sheets.size() <= 1 || static_cast<i64>(sheets.size()) <= lower_bound)
      return false;
    const int s = sheets[0].sheet_kind;
    for (const auto& sheet : sheets)
      if (sheet.sheet_kind != s)
        return false;
    const auto su = static_cast<std::size_t>(s);
    std::size_t victim = 0;
    for (std::size_t t = 1; t < sheets.size(); ++t)
      if (sheets[t].layout.area < sheets[victim].layout.area)
        victim = t;
    const std::size_t n = area_.size();
    std::vector<std::int32_t> left(n, 0), pool(n, 0);
    double left_area = 0;
    for (const auto& piece : sheets[victim].layout.pieces) {
      left[static_cast<std::size_t>(piece.kind)] += 1;
      left_area += area_[static_cast<std::size_t>(piece.kind)];
    }
    sheets.erase(sheets.begin() + static_cast<std::ptrdiff_t>(victim));
    double least_left = left_area;
    const double tolerance = reduce_tolerance * static_cast<double>(sheet_area(sheets[0]));
    std::vector<double> weight = area_, values(n);
    auto& single = singles_[su];
    const i64 full = sheet_area(sheets[0]);
    std::vector<std::size_t> chosen;
    std::vector<t_tree_sheet> repacked;
    while (left_area > 0) {
      if (sheets.empty() || work() >= budget || end.load())
        return false;
      // Choosing, copying and writing out sheets costs time by itself,
      // however small the searches of a move are.
      region_work_ += move_overhead * static_cast<std::int64_t>(n + sheets.size());
      const bool strips = random_unit(generator_) < strip_move_share;
      // Sheets to lay out anew: the first the more likely the more room it
      // leaves unused; strips of one or two sheets, or one to three whole.
      const double r = random_unit(generator_);
      const auto count = std::min(sheets.size(), static_cast<std::size_t>(strips ? (r < 0.5 ? 1 : 2)
                                                                                 : (r < 0.2   ? 1
                                                                                    : r < 0.7 ? 2
                                                                                              : 3)));
      double free_total = 0;
      for (const auto& sheet : sheets)
        free_total += static_cast<double>(full - sheet.layout.area) + 1.0;
      double pick = random_unit(generator_) * free_total;
      chosen.assign(1, sheets.size() - 1);
      for (std::size_t t = 0; t < sheets.size(); ++t) {
        pick -= static_cast<double>(full - sheets[t].layout.area) + 1.0;
        if (pick < 0) {
          chosen[0] = t;
          break;
        }
      }
      while (chosen.size() < count) {
        const auto t = static_cast<std::size_t>(random_int(generator_, 0, static_cast<int>(sheets.size()) - 1));
        if (std::find(chosen.begin(), chosen.end(), t) == chosen.end())
          chosen.push_back(t);
      }
      for (std::size_t k = 0; k < n; ++k)
        values[k] = weight[k] * (1.0 + noise_ * (2.0 * random_unit(generator_) - 1.0));
      pool = left;
      bool found = false;
      if (strips) {
        found = refill_strips(chosen, sheets, s, pool, values, end, repacked);
      } else {
        for (const auto t : chosen)
          for (const auto& piece : sheets[t].layout.pieces)
            pool[static_cast<std::size_t>(piece.kind)] += 1;
        for (std::size_t k = 0; k < n; ++k) {
          single.kinds[k].count = pool[k];
          single.values[k] = values[k];
        }
        single.sheets[0].available = static_cast<std::int32_t>(count);
        t_tree_solution solution;
        found = trees_[su]->search(reduce_beam, t_tree_goal::fill_sheets, &end, solution);
        single.sheets[0].available = 1;
        repacked = std::move(solution.sheets);
        for (auto& sheet : repacked) {
          sheet.sheet_kind = s;
          for (const auto& piece : sheet.layout.pieces)
            pool[static_cast<std::size_t>(piece.kind)] -= 1;
        }
        // The new sheets take the places of the chosen ones in order.
        std::sort(chosen.begin(), chosen.end());
      }
      if (found) {
        double area_before = 0, area_after = 0;
        for (const auto t : chosen)
          area_before += static_cast<double>(sheets[t].layout.area);
        for (const auto& sheet : repacked)
          area_after += static_cast<double>(sheet.layout.area);
        const double left_after = left_area + area_before - area_after;
        if (left_after <= least_left + tolerance) {
          left = pool;
          left_area = left_after;
          least_left = std::min(least_left, left_area);
          for (std::size_t c = 0; c < repacked.size(); ++c)
            sheets[chosen[c]] = std::move(repacked[c]);
          for (std::size_t c = chosen.size(); c-- > repacked.size();)
            sheets.erase(sheets.begin() + static_cast<std::ptrdiff_t>(chosen[c]));
        }
      }
      for (std::size_t k = 0; k < n; ++k)
        if (left[k] > 0)
          weight[k] *= reduce_growth;
    }
    out = t_tree_solution{};
    for (auto& sheet : sheets)
      if (!sheet.layout.pieces.empty())
        out.sheets.push_back(std::move(sheet));
    count_tree_solution(out, whole_.sheets);
    return true;
  }

  // Pieces on sheets they filled badly cost more in the next pass, so that
  // they are placed while there is still choice.
  void correct_values(const t_tree_solution& plan)
  {
    std::vector<double> observed(multiplier_.size(), 0.0);
    std::vector<int> seen(multiplier_.size(), 0);
    double worst = 1.0;
    for (const auto& sheet : plan.sheets) {
      const double fill = static_cast<double>(sheet.layout.area) / static_cast<double>(sheet_area(sheet));
      const double cost = 2.0 - fill;
      worst = std::max(worst, cost);
      for (const auto& piece : sheet.layout.pieces) {
        observed[static_cast<std::size_t>(piece.kind)] += cost;
        seen[static_cast<std::size_t>(piece.kind)] += 1;
      }
    }
    for (std::size_t k = 0; k < multiplier_.size(); ++k) {
      const double obs = seen[k] > 0 ? observed[k] / seen[k] : worst;
      multiplier_[k] = 0.5 * (multiplier_[k] + obs);
    }
  }

  t_tree_problem whole_;
  std::vector<t_tree_problem> singles_;
  std::vector<std::unique_ptr<t_staged_tree>> trees_;
  t_random_generator generator_;
  std::vector<double> area_, multiplier_, values_;
  double power_ = 1, noise_ = 0;
  int beam_ = 16;
  t_tree_solution best_;
  bool have_best_ = false;
  std::vector<t_tree_solution> kept_;
  std::vector<int> kept_version_;
  std::int32_t seed_ = 0;
  int chain_ = 0;
  std::int64_t region_work_ = 0;  // moves of the searches over parts of sheets
  std::map<std::pair<std::size_t, int>, std::vector<std::vector<int>>> options_of_kind_;
};

// A search that runs beside the whole settings, told the flag that ends
// it; true when its plan places every piece on no more sheets than the
// bound.
using t_side_search = std::function<bool(const std::atomic<bool>&)>;

// What search_whole_plans found: the best plan of the whole settings, the
// first on a tie (none when no setting ended); and, when a search reached
// the bound, the first of them in the order they start, the one whose plan
// the run takes: a whole setting (its plan is `plan`) or a side search.
struct t_whole_outcome {
  bool found = false;
  t_tree_solution plan;
  bool whole_at_bound = false;
  int side_at_bound = -1;
};
constexpr int no_search = std::numeric_limits<int>::max();

// The best plan of one whole setting, when it found one.
struct t_setting_plan {
  bool found = false;
  t_tree_solution plan;
};

// One whole setting: every piece laid out in one search, the beam doubling
// while the setting's share of `work` allows and its plan is above the
// bound, or until the search for fewer sheets than `chains_best` finds
// such a plan. True when its plan reaches the bound.
bool search_whole_setting(const t_model& model, const t_tree_problem& problem, const t_whole_setting& setting, i64 work,
                          const t_tree_solution& chains_best, i64 fewer_waste, const std::atomic<bool>& end,
                          t_setting_plan& best)
{
  auto& [found, plan] = best;
  t_tree_search_options how;
  how.merge_equal = true;
  how.ordered_stacks = setting.ordered_stacks;
  how.sheet_weight = setting.sheet_weight;
  if (setting.fewer_only)
    how.waste_limit = fewer_waste;
  t_tree_problem valued = problem;
  if (setting.value_power != 1)
    for (auto& v : valued.values)
      v = std::pow(v, setting.value_power);
  double share = setting.share;
  if (setting.fewer_only && chains_best.sheets.size() > 1)
    share = std::clamp(setting.few_sheets / static_cast<double>(chains_best.sheets.size() - 1), share, 4 * share);
  const i64 budget = static_cast<i64>(share * static_cast<double>(work));
  t_staged_tree tree(valued);
  for (int beam = 1;; beam *= 2) {
    const i64 before = tree.work();
    t_tree_solution solution;
    if (tree.search(beam, t_tree_goal::place_all, how, &end, solution) && !end.load() &&
        (!setting.fewer_only ||
         (solution.placed_area >= chains_best.placed_area && solution.sheets.size() < chains_best.sheets.size())) &&
        (!found || compare_tree_solutions(solution, plan) < 0)) {
      plan = std::move(solution);
      found = true;
    }
    // The next beam, twice as wide, costs about twice as much.
    const bool at_bound = found && plan_reaches(problem, plan, model.lower_bound);
    if (at_bound)
      return true;
    if ((setting.fewer_only && found) || end.load() || tree.work() + 2 * (tree.work() - before) > budget ||
        beam >= (1 << 20))
      return false;
  }
}

// Lays every piece out in one search per whole setting (one chain's
// budget is `work`); the `sides` run beside them on the pool (the column
// generations and the search over whole sheets, which keep to one thread
// each).
// Once a search reaches the bound, those that start after it end: their
// plans could not have fewer sheets. The run then takes the plan of the
// first search in that order that reaches the bound. Every search before
// it runs to its end whatever the threads do, so which one that is, and
// its plan, do not depend on the threads or their timing; when none
// reaches the bound, every search runs to its end.
t_whole_outcome search_whole_plans(const t_model& model, i64 work, const t_tree_solution& chains_best,
                                   const std::vector<t_side_search>& sides, t_work_pool& pool)
{
  const t_tree_problem problem = make_problem(model);
  constexpr int settings = static_cast<int>(sizeof whole_settings / sizeof whole_settings[0]);
  // A plan on one sheet fewer than the chains' best that places as much
  // wastes at most this much.
  const i64 fewer_waste =
      (static_cast<i64>(chains_best.sheets.size()) - 1) * model.sheet_kinds.front().area - chains_best.placed_area;
  std::vector<t_setting_plan> plans(static_cast<std::size_t>(settings));
  // Tasks: a setting's number, or -1 - the number of a side search. The
  // searches for fewer sheets have the most work and start first, the last
  // setting (never less work than the one before) first of all, so that
  // the threads finish together.
  std::vector<int> order;
  for (int w = settings; w-- > 0;)
    if (whole_settings[w].fewer_only && fewer_waste >= 0)
      order.push_back(w);
  for (std::size_t o = 0; o < sides.size(); ++o)
    order.push_back(-1 - static_cast<int>(o));
  for (int w = 0; w < settings; ++w)
    if (!whole_settings[w].fewer_only)
      order.push_back(w);
  std::atomic<int> cutoff{no_search};
  auto reached_bound = [&](int t) {
    int current = cutoff.load();
    while (t < current && !cutoff.compare_exchange_weak(current, t)) {
    }
    pool.end_after(t);
  };
  for (int t = 0; t < static_cast<int>(order.size()); ++t)
    pool.add({t, 0}, [&, t](const std::atomic<bool>& end) {
      const int w = order[static_cast<std::size_t>(t)];
      const bool at_bound = w < 0 ? sides[static_cast<std::size_t>(-1 - w)](end)
                                  : search_whole_setting(model, problem, whole_settings[w], work, chains_best,
                                                         fewer_waste, end, plans[static_cast<std::size_t>(w)]);
      if (at_bound)
        reached_bound(t);
    });
  pool.run();
  t_whole_outcome outcome;
  if (cutoff.load() != no_search) {
    const int w = order[static_cast<std::size_t>(cutoff.load())];
    if (w < 0) {
      outcome.side_at_bound = -1 - w;
    } else {
      outcome.found = true;
      outcome.whole_at_bound = true;
      outcome.plan = std::move(plans[static_cast<std::size_t>(w)].plan);
    }
    return outcome;
  }
  int best = -1;
  for (int w = 0; w < settings; ++w)
    if (plans[static_cast<std::size_t>(w)].found &&
        (best < 0 || compare_tree_solutions(plans[static_cast<std::size_t>(w)].plan,
                                            plans[static_cast<std::size_t>(best)].plan) < 0))
      best = w;
  if (best >= 0) {
    outcome.found = true;
    outcome.plan = std::move(plans[static_cast<std::size_t>(best)].plan);
  }
  return outcome;
}

// Writes the plan as result sheets: job parts and stock records, cuts tidied
// and ordered as the strategy reports them, totals.
void write_solution(const t_staged_job& job, const t_model& model, const t_tree_solution& plan,
                    t_layout_solution& solution)
{
  reset_layout_solution(solution);
  std::vector<std::size_t> next_record(model.sheet_kinds.size(), 0);
  // The search numbers sheet kinds group by group.
  std::vector<int> kind_of;
  for (const auto& group : model.groups)
    for (const int k : group)
      kind_of.push_back(k);
  std::vector<std::size_t> next_part(model.part_kinds.size(), 0);
  for (const auto& built : plan.sheets) {
    const auto kind = static_cast<std::size_t>(kind_of[static_cast<std::size_t>(built.sheet_kind)]);
    const auto& sk = model.sheet_kinds[kind];
    const auto position = sk.records[next_record[kind]++];
    const auto& stock = job.stock[static_cast<std::size_t>(position)];
    t_strategy_sheet result;
    result.length = stock.length;
    result.width = stock.width;
    result.cuts = built.layout.cuts;
    result.wastes = built.layout.wastes;
    t_layout_sheet sheet;
    init_layout_sheet(sheet);
    sheet.length = stock.length;
    sheet.width = stock.width;
    sheet.stock_index = stock.index;
    for (const auto& piece : built.layout.pieces) {
      const auto& pk = model.part_kinds[static_cast<std::size_t>(piece.kind)];
      const auto job_part = pk.parts[next_part[static_cast<std::size_t>(piece.kind)]++];
      const auto& part = job.parts[static_cast<std::size_t>(job_part)];
      t_layout_piece p;
      p.x1 = piece.x1;
      p.y1 = piece.y1;
      p.x2 = piece.x2;
      p.y2 = piece.y2;
      p.length = p.x2 - p.x1;
      p.width = p.y2 - p.y1;
      p.rotated = piece.turned;
      p.part_index = part.index;
      p.id = part.id;
      result.pieces.push_back(p);
      result.last_x = std::max(result.last_x, p.x2);
      result.last_y = std::max(result.last_y, p.y2);
      solution.part_stock[static_cast<std::size_t>(part.index)] = stock.index;
    }
    finish_strategy_cuts(result, stock, job.parameters, job.edge_to_edge);
    sheet.pieces = std::move(result.pieces);
    sheet.cuts = std::move(result.cuts);
    sheet.wastes = std::move(result.wastes);
    sheet.covered_area = static_cast<double>(built.layout.area);
    const double area = static_cast<double>(rect_area(sheet.length, sheet.width));
    sheet.covered_percent = area > 0 ? 100.0 * sheet.covered_area / area : 0;
    double total = 0;
    waste_statistics(sheet.wastes, total, sheet.area_max1, sheet.area_max2, sheet.area_max3);
    sheet.waste_surface = area - sheet.covered_area;
    sheet.last_x = result.last_x;
    sheet.last_y = result.last_y;
    solution.stock_sheet[static_cast<std::size_t>(stock.index)] = solution.sheet_count();
    solution.sheets.push_back(std::move(sheet));
  }
  compute_solution_totals(solution, job.parameters.minimal_useful_size);
}

// When every search above ends over the bound: a plan on a sheet fewer
// from the whole sheets one column generation priced, within a share of
// its work. The pool is the column generation's only: the search's result
// depends on nothing else, so a run at a higher level that has the same
// column generation (see run_staged_search) finds the same plan.
bool cover_from_pool(const t_tree_problem& problem, i64 lower_bound, const t_sheet_pool& priced, i64 work,
                     const std::atomic<bool>& end, t_tree_solution& plan)
{
  if (end.load() || !plan_may_take_fewer_sheets(problem, lower_bound, plan))
    return false;
  t_sheet_pool pool = priced;
  t_tree_solution fewer;
  if (!plan_from_pool(problem, static_cast<i64>(plan.sheets.size()) - 1, pool,
                      static_cast<i64>(pool_cover_share * static_cast<double>(work)), &end, fewer))
    return false;
  plan = std::move(fewer);
  return true;
}

}  // namespace

std::int64_t sheet_count_lower_bound(const std::vector<t_bound_piece>& pieces, std::int64_t lu, std::int64_t lv,
                                     std::int64_t kerf)
{
  if (lu <= 0 || lv <= 0)
    return -1;
  // A layout whose pieces keep a kerf apart stays one when every piece and
  // the sheet grow by a kerf; the bounds below hold for the grown sizes.
  const i64 W = lu + kerf, H = lv + kerf;
  const double sheet = static_cast<double>(W) * static_cast<double>(H);
  bool turning = false;
  double area = 0;
  for (const auto& p : pieces) {
    area += static_cast<double>(p.x + kerf) * static_cast<double>(p.y + kerf) * static_cast<double>(p.count);
    turning = turning || p.turns;
  }
  auto sheets_for = [&](double a) { return static_cast<i64>(std::ceil(a / sheet - 1e-9)); };
  // Pieces beyond half the sheet both ways, however they lie: no two share
  // a sheet.
  i64 alone = 0;
  for (const auto& p : pieces) {
    const i64 x = p.x + kerf, y = p.y + kerf;
    if (2 * x > W && 2 * y > H && (!p.turns || (2 * y > W && 2 * x > H)))
      alone += p.count;
  }
  i64 best = std::max(sheets_for(area), alone);
  // Many kinds would make the threshold pairs below too slow for what they add.
  constexpr std::size_t most_kinds = 400;
  if ((turning && W != H) || pieces.size() > most_kinds)
    return best;
  // For thresholds p, q: the pieces longer than W - p and wider than H - q
  // leave no room for any piece at least p by q; with those larger than
  // half the sheet both ways (no two of which share a sheet), only the
  // remaining room of the latter takes the pieces at least p by q and at
  // most half the sheet both ways.
  std::vector<i64> ps, qs;
  for (const auto& p : pieces) {
    const i64 x = p.x + kerf, y = p.y + kerf;
    if (2 * x <= W)
      ps.push_back(x);
    if (2 * y <= H)
      qs.push_back(y);
    if (turning) {
      if (2 * y <= W)
        ps.push_back(y);
      if (2 * x <= H)
        qs.push_back(x);
    }
  }
  ps.push_back(1);
  qs.push_back(1);
  std::sort(ps.begin(), ps.end());
  ps.erase(std::unique(ps.begin(), ps.end()), ps.end());
  std::sort(qs.begin(), qs.end());
  qs.erase(std::unique(qs.begin(), qs.end()), qs.end());
  auto bound_at = [&](i64 p, i64 q) {
    i64 apart = 0, half = 0;
    double shared = 0;
    for (const auto& piece : pieces) {
      const i64 x = piece.x + kerf, y = piece.y + kerf;
      const double a = static_cast<double>(x) * static_cast<double>(y) * static_cast<double>(piece.count);
      if (x > W - p && y > H - q) {
        apart += piece.count;
      } else if (2 * x > W && 2 * y > H) {
        half += piece.count;
        shared += a;
      } else if (x >= p && 2 * x <= W && y >= q && 2 * y <= H) {
        shared += a;
      }
    }
    return apart + half + std::max<i64>(0, sheets_for(shared - static_cast<double>(half) * sheet));
  };
  if (turning) {
    for (const i64 p : ps)
      best = std::max(best, bound_at(p, p));
  } else {
    for (const i64 p : ps)
      for (const i64 q : qs)
        best = std::max(best, bound_at(p, q));
  }
  return best;
}

t_staged_effort staged_effort(int level, std::int64_t pieces)
{
  const int l = std::clamp(level, 1, 1000);
  t_staged_effort effort;
  effort.chains = std::min(chain_setting_count, 1 + l / 10);
  effort.work = static_cast<std::int64_t>(l) * work_per_level_and_piece * std::max<std::int64_t>(pieces, 1);
  return effort;
}

namespace {

// The checkpoints a run at the level reaches.
std::vector<t_checkpoint> staged_checkpoints(int level, std::int64_t pieces)
{
  const int l = std::clamp(level, 1, 1000);
  const std::size_t n = std::size(checkpoint_levels);
  std::vector<t_checkpoint> points;
  for (std::size_t j = 0; j < n && checkpoint_levels[j] <= l; ++j) {
    const int next = j + 1 < n ? std::min(l, checkpoint_levels[j + 1]) : l;
    points.push_back(
        {checkpoint_levels[j], staged_effort(checkpoint_levels[j], pieces).work, staged_effort(next, pieces).work});
  }
  return points;
}

// What a run at the job's level does: its chains (twice the staged ones
// when layouts have no stage limit), the work each may spend and the
// checkpoints where they keep their plans.
struct t_run_effort {
  std::int64_t pieces = 0;
  t_staged_effort effort;
  std::vector<t_checkpoint> points;
  int chains = 1;
};

t_run_effort run_effort(const t_staged_job& job, const t_model& model)
{
  t_run_effort run;
  for (const auto& pk : model.part_kinds)
    run.pieces += static_cast<std::int64_t>(pk.parts.size());
  run.effort = staged_effort(job.level, run.pieces);
  run.points = staged_checkpoints(job.level, run.pieces);
  run.chains = run.effort.chains * (job.both_directions ? 2 : 1);
  return run;
}

// What a chain found: the best plan of its passes, the plans they kept at
// the checkpoints, and the reductions of those plans, each the best of the
// passes' plan and what the reduction found.
struct t_chain_run {
  bool has_best = false;
  t_tree_solution best;
  std::vector<t_tree_solution> kept;
  std::vector<int> kept_version;
  std::vector<std::pair<std::size_t, std::size_t>> groups;
  std::vector<t_tree_solution> reduced;
  std::vector<char> reduced_done;
};

// The chains' outcome: only the chains up to `last`, the first that reached
// the bound (or the last chain), count; `best` is the one of them with the
// best plan, the lower on a tie (-1 when none has a plan), so that the
// threads' timing cannot matter.
struct t_chains {
  std::vector<t_chain_run> runs;
  int last = 0;
  int best = -1;

  t_chain_run& run(int c) { return runs[static_cast<std::size_t>(c)]; }
  const t_chain_run& run(int c) const { return runs[static_cast<std::size_t>(c)]; }
  // The chain up to `end` with the best plan, given by plan_of (null when
  // the chain has none); -1 when no chain has one.
  template <typename t_plan_of>
  int best_up_to(int end, const t_plan_of& plan_of) const
  {
    int found = -1;
    const t_tree_solution* found_plan = nullptr;
    for (int c = 0; c <= end; ++c) {
      const t_tree_solution* plan = run(c).has_best ? plan_of(c) : nullptr;
      if (plan != nullptr && (found < 0 || compare_tree_solutions(*plan, *found_plan) < 0)) {
        found = c;
        found_plan = plan;
      }
    }
    return found;
  }
};

// The chains' passes and then their reductions, each a task of the pool so
// that the threads share the work evenly; the reductions of a chain start
// from what its passes kept and do not depend on one another. The lowest
// chain's tasks come first: a chain that reaches the bound early spares
// the chains after it, and on one thread the chains run one after another.
t_chains run_chains(const t_model& model, const t_staged_job& job, const t_run_effort& run, t_work_pool& pool)
{
  t_chains chains;
  chains.runs.resize(static_cast<std::size_t>(run.chains));
  std::atomic<int> cutoff{run.chains};
  auto reached_bound = [&](int c) {
    int current = cutoff.load();
    while (c < current && !cutoff.compare_exchange_weak(current, c)) {
    }
    pool.end_after(c);
  };
  // Layouts without a stage limit run the staged chains first and then
  // the same chains again with strips either way on every sheet, so that
  // they never come out worse than the staged ones.
  auto make_chain = [&](int c) {
    return t_chain(model, c % run.effort.chains, job.both_directions && c >= run.effort.chains,
                   job.parameters.random_seed);
  };
  auto reduction = [&](int c, std::size_t g, const std::atomic<bool>& end) {
    auto& chain_run = chains.run(c);
    t_chain chain = make_chain(c);
    const auto [first, last] = chain_run.groups[g];
    chain.run_reduction(chain_run.best, chain_run.kept[first], first, last, run.points, end, model.lower_bound);
    chain_run.reduced[g] = chain.best();
    chain_run.reduced_done[g] = 1;
    if (chain.reached(model.lower_bound))
      reached_bound(c);
  };
  auto passes = [&](int c, const std::atomic<bool>& end) {
    auto& chain_run = chains.run(c);
    t_chain chain = make_chain(c);
    const bool reduce = chain.run_passes(run.effort.work, run.points, end, model.lower_bound);
    if (!chain.has_best())
      return;
    chain_run.best = chain.best();
    chain_run.kept = chain.kept();
    chain_run.kept_version = chain.kept_version();
    if (chain.reached(model.lower_bound))
      reached_bound(c);
    if (reduce) {
      chain_run.groups = chain.reductions();
      chain_run.reduced.resize(chain_run.groups.size());
      chain_run.reduced_done.assign(chain_run.groups.size(), 0);
    }
    chain_run.has_best = true;
    for (std::size_t g = 0; g < chain_run.groups.size(); ++g)
      pool.add({c, 1 + static_cast<int>(g)},
               [&reduction, c, g](const std::atomic<bool>& task_end) { reduction(c, g, task_end); });
  };
  for (int c = 0; c < run.chains; ++c)
    pool.add({c, 0}, [&passes, c](const std::atomic<bool>& end) { passes(c, end); });
  pool.run();

  // Each chain's result as if its reductions had run one after another:
  // they stop at the first that reaches the bound, and a later plan wins
  // only when it is better.
  const t_tree_problem problem = make_problem(model);
  for (auto& chain_run : chains.runs)
    for (std::size_t g = 0; chain_run.has_best && g < chain_run.groups.size(); ++g) {
      if (plan_reaches(problem, chain_run.best, model.lower_bound))
        break;
      if (chain_run.reduced_done[g] != 0 && compare_tree_solutions(chain_run.reduced[g], chain_run.best) < 0)
        chain_run.best = std::move(chain_run.reduced[g]);
    }
  chains.last = std::min(cutoff.load(), run.chains - 1);
  chains.best = chains.best_up_to(chains.last, [&](int c) { return &chains.run(c).best; });
  return chains;
}

// Whether the chains' best plan is worth the searches for fewer sheets:
// every piece placed on sheets of one kind, still above the bound.
bool worth_fewer_sheets(const t_model& model, const t_staged_job& job, const t_chains& chains, const t_work_pool& pool)
{
  const bool stopped = pool.stopped() || (job.stop != nullptr && job.stop->load());
  return chains.best >= 0 && model.lower_bound >= 0 && model.sheet_kinds.size() == 1 && !stopped &&
         static_cast<i64>(chains.run(chains.best).best.sheets.size()) > model.lower_bound;
}

// A column generation's start: the best staged plan of the chains at the
// checkpoints `first` to `last`, which kept the same plan.
struct t_dive_start {
  int chain = -1;
  std::size_t first = 0, last = 0;
};

// The starts of the column generations, one per group of checkpoints that
// kept the same best plan.
std::vector<t_dive_start> dive_starts(const t_run_effort& run, const t_chains& chains)
{
  std::vector<t_dive_start> starts;
  for (std::size_t j = 0; j < run.points.size(); ++j) {
    // The staged chains a run at the checkpoint's level has.
    const int staged =
        std::min({chains.last, run.effort.chains - 1, staged_effort(run.points[j].level, run.pieces).chains - 1});
    const int from = chains.best_up_to(staged, [&](int c) -> const t_tree_solution* {
      const auto& plans = chains.run(c).kept;
      return j < plans.size() ? &plans[j] : nullptr;
    });
    if (from < 0)
      continue;
    const auto& versions = chains.run(from).kept_version;
    if (!starts.empty() && starts.back().chain == from && starts.back().last + 1 == j &&
        versions[starts.back().last] == versions[j])
      starts.back().last = j;
    else
      starts.push_back({from, j, j});
  }
  return starts;
}

// Further tries at a plan the chains left above the bound: whole solutions
// laid out at once, and beside them column generation from the best staged
// plan of the chains at each checkpoint, the search over whole sheets and
// the plan around the deep pieces, so that layouts without a stage limit
// come out as the staged ones would or better. Checkpoints with the same
// plan start one column generation, with the work of the last of them. The
// best of all replaces the chains' best plan.
void search_for_fewer_sheets(const t_model& model, const t_run_effort& run, t_chains& chains, t_work_pool& pool)
{
  const t_tree_problem problem = make_problem(model);
  auto& best = chains.run(chains.best).best;
  const std::vector<t_dive_start> starts = dive_starts(run, chains);
  std::vector<t_tree_solution> dived(starts.size());
  std::vector<char> fewer(starts.size(), 0);
  std::vector<t_sheet_pool> priced(starts.size(), t_sheet_pool(model.part_kinds.size()));
  std::vector<t_side_search> sides;
  std::vector<const t_tree_solution*> side_plans;
  // The longest first, so that the threads finish together.
  for (std::size_t d = starts.size(); d-- > 0;) {
    sides.push_back([&, d](const std::atomic<bool>& end) {
      const auto& start = starts[d];
      dived[d] = chains.run(start.chain).kept[start.first];
      fewer[d] =
          !end.load() && dive_for_fewer_sheets(
                             problem, model.lower_bound,
                             static_cast<std::int64_t>(dive_share * static_cast<double>(run.points[start.last].reach)),
                             &end, dived[d], &priced[d]);
      return fewer[d] != 0 && plan_reaches(problem, dived[d], model.lower_bound);
    });
    side_plans.push_back(&dived[d]);
  }
  // The search over whole sheets starts from the chains' best plan and
  // may take the sheets of every plan they kept. About as long as the
  // longest column generation, it starts next after it.
  t_tree_solution by_sheets = best;
  bool sheets_fewer = false;
  const std::size_t sheets_at = sides.empty() ? 0 : 1;
  sides.insert(sides.begin() + static_cast<std::ptrdiff_t>(sheets_at), [&](const std::atomic<bool>& end) {
    std::vector<const t_tree_solution*> known;
    for (int c = 0; c <= chains.last; ++c)
      for (const auto& kept : chains.run(c).kept)
        known.push_back(&kept);
    sheets_fewer =
        !end.load() &&
        search_sheet_by_sheet(problem, model.lower_bound,
                              static_cast<std::int64_t>(sheet_search_share * static_cast<double>(run.effort.work)),
                              known, &end, by_sheets);
    return sheets_fewer && plan_reaches(problem, by_sheets, model.lower_bound);
  });
  side_plans.insert(side_plans.begin() + static_cast<std::ptrdiff_t>(sheets_at), &by_sheets);
  // A plan on a sheet fewer that first deals the deep pieces out over the
  // sheets; it gives up at once where there are none.
  t_tree_solution by_depths;
  bool depths_fewer = false;
  sides.push_back([&](const std::atomic<bool>& end) {
    depths_fewer =
        !end.load() &&
        plan_around_deep_pieces(problem, static_cast<i64>(best.sheets.size()) - 1,
                                static_cast<std::int64_t>(depth_plan_share * static_cast<double>(run.effort.work)),
                                &end, by_depths);
    return depths_fewer && plan_reaches(problem, by_depths, model.lower_bound);
  });
  side_plans.push_back(&by_depths);
  auto whole = search_whole_plans(model, run.effort.work, best, sides, pool);
  if (whole.side_at_bound >= 0) {
    best = *side_plans[static_cast<std::size_t>(whole.side_at_bound)];
    return;
  }
  if (whole.whole_at_bound) {
    best = std::move(whole.plan);
    return;
  }
  if (whole.found && compare_tree_solutions(whole.plan, best) < 0)
    best = std::move(whole.plan);
  for (std::size_t d = 0; d < starts.size(); ++d)
    if (fewer[d] != 0 && compare_tree_solutions(dived[d], best) < 0)
      best = std::move(dived[d]);
  if (sheets_fewer && compare_tree_solutions(by_sheets, best) < 0)
    best = std::move(by_sheets);
  // Only for a sheet fewer, so that plans on as many sheets keep the
  // layouts of the other searches.
  if (depths_fewer && by_depths.sheets.size() < best.sheets.size())
    best = std::move(by_depths);
  // Covers from the sheets each column generation priced, one sheet fewer
  // each at most, in the order of the checkpoints, one after another on
  // the pool. All but the last: a run at a higher level has the same
  // column generations from the same plans with the same work (the last
  // may start from more checkpoints there, with more work), so its covers
  // take the same steps from a plan on no more sheets, and end on no more
  // sheets.
  pool.add({0, 0}, [&](const std::atomic<bool>& end) {
    for (std::size_t d = 0; d + 1 < starts.size(); ++d)
      cover_from_pool(problem, model.lower_bound, priced[d],
                      static_cast<std::int64_t>(dive_share * static_cast<double>(run.points[starts[d].last].reach)),
                      end, best);
  });
  pool.run();
}

// The plan a run reports: the searches' best where it is no worse than the
// quick plan, its pieces left out laid out by the quick plan's rules when
// a stop cut it short; otherwise the quick plan.
const t_tree_solution& plan_to_report(const t_tree_problem& problem, const t_tree_solution& quick, t_chains& chains)
{
  if (chains.best < 0)
    return quick;
  auto& found = chains.run(chains.best).best;
  if (found.placed_area < quick.placed_area) {
    // Completing adds sheets at most: a plan already on more sheet area
    // than the quick plan cannot come out better than it.
    if (found.sheet_area > quick.sheet_area)
      return quick;
    complete_staged_plan(problem, found);
  }
  return compare_tree_solutions(found, quick) <= 0 ? found : quick;
}

}  // namespace

// The run in its phases: the model of the job and the quick plan on the
// calling thread, then the chains and the searches for fewer sheets as
// tasks of the work pool, whose thread reports progress and passes a stop
// on while they work.
void run_staged_search(const t_staged_job& job, t_layout_solution& solution)
{
  const t_model model = make_model(job);
  const t_tree_problem problem = make_problem(model);
  // Made before any search, and in moments: a stop at any time leaves at
  // least this plan, which places every piece that fits.
  t_tree_solution quick;
  complete_staged_plan(problem, quick);
  const t_run_effort run = run_effort(job, model);
  t_work_pool pool(std::clamp(job.threads, 1, 256), job.stop, job.progress);
  t_chains chains = run_chains(model, job, run, pool);
  if (worth_fewer_sheets(model, job, chains, pool))
    search_for_fewer_sheets(model, run, chains, pool);
  reset_layout_solution(solution);
  write_solution(job, model, plan_to_report(problem, quick, chains), solution);
}

void make_quick_staged_solution(const t_staged_job& job, t_layout_solution& solution)
{
  const t_model model = make_model(job);
  t_tree_solution quick;
  complete_staged_plan(make_problem(model), quick);
  write_solution(job, model, quick, solution);
}
