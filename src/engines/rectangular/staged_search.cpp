#include "engines/rectangular/staged_search.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include "engines/rectangular/depth_plan.h"
#include "engines/rectangular/pool_cover.h"
#include "engines/rectangular/rect_orders.h"
#include "engines/rectangular/sheet_search.h"
#include "engines/rectangular/staged_dive.h"
#include "engines/rectangular/staged_tree.h"
#include "engines/rectangular/strategy_state.h"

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

bool same_part_kind(const t_rect_part& a, const t_rect_part& b)
{
  return a.length == b.length && a.width == b.width && a.allow_rotation == b.allow_rotation && a.grain == b.grain;
}

bool same_sheet_kind(const t_rect_stock& a, const t_rect_stock& b)
{
  return a.length == b.length && a.width == b.width && rect_sides_equal(a.trim, b.trim) && a.grain == b.grain;
}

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
  for (std::size_t i = 0; i < job.parts.size(); ++i) {
    const auto& part = job.parts[i];
    if (part.length <= 0 || part.width <= 0)
      continue;
    auto it = std::find_if(model.part_kinds.begin(), model.part_kinds.end(),
                           [&](const t_part_kind& k) { return same_part_kind(k.shape, part); });
    if (it == model.part_kinds.end()) {
      model.part_kinds.push_back({part, {}, static_cast<double>(rect_area(part.length, part.width))});
      it = model.part_kinds.end() - 1;
    }
    it->parts.push_back(static_cast<std::int32_t>(i));
  }
  std::int32_t first = 0;
  for (const auto last : job.group_last) {
    std::vector<int> group;
    for (std::int32_t m = first; m <= last; ++m) {
      const auto& sheet = job.stock[static_cast<std::size_t>(m)];
      if (sheet.length <= 0 || sheet.width <= 0)
        continue;
      int found = -1;
      for (const int g : group)
        if (same_sheet_kind(model.sheet_kinds[static_cast<std::size_t>(g)].shape, sheet))
          found = g;
      if (found < 0) {
        t_sheet_kind kind;
        kind.shape = sheet;
        kind.area = rect_area(sheet.length, sheet.width);
        for (const auto& pk : model.part_kinds) {
          std::uint8_t plain = 0, turned = 0;
          allowed_turns(pk.shape, sheet, plain, turned);
          kind.plain.push_back(plain);
          kind.turned.push_back(turned);
        }
        found = static_cast<int>(model.sheet_kinds.size());
        model.sheet_kinds.push_back(std::move(kind));
        group.push_back(found);
      }
      model.sheet_kinds[static_cast<std::size_t>(found)].records.push_back(m);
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

bool stop_requested(const t_staged_job& job)
{
  return job.stop != nullptr && job.stop->load();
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
  // a stop is asked for, a lower chain reached the bound or this one does.
  // The best plan is kept at every checkpoint the passes reach. True when
  // the passes ran to their end and the best plan is still above the
  // bound: the plans kept are then to be laid out on fewer sheets, one
  // reduction per group of checkpoints (reductions()).
  bool run_passes(std::int64_t budget, const std::vector<t_checkpoint>& points, const t_staged_job& job,
                  const std::atomic<int>* cutoff, int chain, i64 lower_bound, bool reports)
  {
    auto ended = [&]() { return stop_requested(job) || (cutoff != nullptr && cutoff->load() < chain); };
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
      build_plan(job, plan);
      improve(plan);
      if (!have_best_ || compare_tree_solutions(plan, best_) < 0) {
        best_ = plan;
        have_best_ = true;
        ++version;
      }
      correct_values(plan);
      if (reports)
        job.progress.call();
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
                     std::size_t last, const std::vector<t_checkpoint>& points, const t_staged_job& job,
                     const std::atomic<int>* cutoff, int chain, i64 lower_bound, bool reports)
  {
    auto ended = [&]() { return stop_requested(job) || (cutoff != nullptr && cutoff->load() < chain); };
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
    reduce(start, static_cast<std::int64_t>(reduce_share * (reach + since)), lower_bound, job, ended, reports);
  }

  // Lays a plan out on fewer sheets, one sheet at a time, while the work
  // allows; the best plan takes every one found.
  template <typename t_ended>
  void reduce(const t_tree_solution& start, std::int64_t budget, i64 lower_bound, const t_staged_job& job,
              const t_ended& ended, bool reports)
  {
    t_tree_solution current = start;
    const std::int64_t until = work() + budget;
    while (!reached(lower_bound) && work() < until && !ended()) {
      t_tree_solution fewer;
      if (!drop_one_sheet(current, until, lower_bound, job, ended, fewer))
        return;
      current = std::move(fewer);
      if (compare_tree_solutions(current, best_) < 0)
        best_ = current;
      if (reports)
        job.progress.call();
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
                  const t_staged_job& job, t_tree_sheet& out, double& value)
  {
    auto& single = singles_[s];
    for (std::size_t k = 0; k < single.kinds.size(); ++k) {
      single.kinds[k].count = remaining[k];
      single.values[k] = values[k];
    }
    t_tree_solution solution;
    if (!trees_[s]->search(beam_, t_tree_goal::fill_one_sheet, job.stop, solution) || solution.sheets.empty())
      return false;
    out = std::move(solution.sheets[0]);
    out.sheet_kind = static_cast<int>(s);
    value = solution.value;
    return !out.layout.pieces.empty();
  }

  // Sheets one after another, each the most valuable layout of the pieces
  // left over the sheet kinds of the first priority group that has any
  // sheet taking a piece.
  void build_plan(const t_staged_job& job, t_tree_solution& plan)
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
      while (left > 0 && !stop_requested(job)) {
        t_tree_sheet best;
        double best_density = -1;
        for (std::size_t s = first; s < last; ++s) {
          if (used[s] >= whole_.sheets[s].available)
            continue;
          t_tree_sheet candidate;
          double value = 0;
          if (!fill_sheet(s, remaining, values_, job, candidate, value))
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
  void improve(t_tree_solution& plan)
  {
    while (plan.sheets.size() > 1) {
      std::size_t victim = 0;
      for (std::size_t t = 1; t < plan.sheets.size(); ++t)
        if (plan.sheets[t].layout.area <= plan.sheets[victim].layout.area)
          victim = t;
      if (!empty_into_gaps(plan, victim) && !repack_with_others(plan, victim))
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
        for (std::size_t j = 0; j < options.size() && !placed; ++j)
          if (options[j].kind == kind && insert_staged_piece(trees_[s]->frame(0, sheet.direction), options,
                                                             whole_.settings, work[t], static_cast<int>(j))) {
            placed = true;
            changed[t] = 1;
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

  bool repack_with_others(t_tree_solution& plan, std::size_t victim)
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
        const bool found = trees_[s]->search(repack_beam, t_tree_goal::place_all, nullptr, repacked);
        single.sheets[0].available = 1;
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
                     std::vector<std::int32_t>& pool, const std::vector<double>& values, const t_staged_job& job,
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
        const bool found = tree.search(reduce_beam, t_tree_goal::fill_one_sheet, job.stop, filled);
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
  template <typename t_ended>
  bool drop_one_sheet(const t_tree_solution& from, std::int64_t budget, i64 lower_bound, const t_staged_job& job,
                      const t_ended& ended, t_tree_solution& out)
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
      if (sheets.empty() || work() >= budget || ended())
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
        found = refill_strips(chosen, sheets, s, pool, values, job, repacked);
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
        found = trees_[su]->search(reduce_beam, t_tree_goal::fill_sheets, job.stop, solution);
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
};

// Runs body(calling_thread) on up to `threads` threads, this one included.
// The calling thread keeps reporting progress while the others finish, so
// that a stop asked for in the progress notification still reaches them.
void run_on_threads(int threads, const t_staged_job& job, const std::function<void(bool)>& body)
{
  std::vector<std::thread> workers;
  std::atomic<int> running{0};
  std::mutex done_mutex;
  std::condition_variable done;
  auto worker_body = [&]() {
    body(false);
    std::lock_guard<std::mutex> lock(done_mutex);
    running.fetch_sub(1);
    done.notify_all();
  };
  for (int t = 1; t < threads; ++t) {
    running.fetch_add(1);
    try {
      workers.emplace_back(worker_body);
    } catch (const std::system_error&) {
      running.fetch_sub(1);
      break;  // the threads that did start, and this one, do the work
    }
  }
  body(true);
  while (running.load() > 0) {
    job.progress.call();
    std::unique_lock<std::mutex> lock(done_mutex);
    done.wait_for(lock, std::chrono::milliseconds(20), [&]() { return running.load() == 0; });
  }
  for (auto& worker : workers)
    worker.join();
}

// A search that runs beside the whole settings: told whether it runs on the
// calling thread (the one that may report progress) and the flag that ends
// it; true when its plan places every piece on no more sheets than the
// bound.
using t_side_search = std::function<bool(bool, const std::atomic<bool>*)>;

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

// Lays every piece out in one search per whole setting, the beam doubling
// while the setting's share of `work` (one chain's budget) allows and its
// plan is above the bound, or until the search for fewer sheets than
// `chains_best` finds such a plan. The `sides` run on the same threads
// (the column generations and the search over whole sheets, which keep to
// one thread each).
// Once a search reaches the bound, those that start after it end: their
// plans could not have fewer sheets. The run then takes the plan of the
// first search in that order that reaches the bound. Every search before
// it runs to its end whatever the threads do, so which one that is, and
// its plan, do not depend on the threads or their timing; when none
// reaches the bound, every search runs to its end.
t_whole_outcome search_whole_plans(const t_model& model, const t_staged_job& job, i64 work,
                                   const t_tree_solution& chains_best, const std::vector<t_side_search>& sides)
{
  const t_tree_problem problem = make_problem(model);
  constexpr int settings = static_cast<int>(sizeof whole_settings / sizeof whole_settings[0]);
  // A plan on one sheet fewer than the chains' best that places as much
  // wastes at most this much.
  const i64 fewer_waste =
      (static_cast<i64>(chains_best.sheets.size()) - 1) * model.sheet_kinds.front().area - chains_best.placed_area;
  std::vector<t_tree_solution> plans(static_cast<std::size_t>(settings));
  std::vector<char> found(static_cast<std::size_t>(settings), 0);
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
  const int tasks = static_cast<int>(order.size());
  // Each task's own end flag: set when the run is asked to stop (passed on
  // by a watcher) or when a task before it reaches the bound.
  std::vector<std::atomic<bool>> ends(static_cast<std::size_t>(tasks));
  std::atomic<int> cutoff{no_search};
  std::mutex cutoff_mutex;
  auto reached_bound = [&](int t) {
    std::lock_guard<std::mutex> lock(cutoff_mutex);
    if (t >= cutoff.load())
      return;
    cutoff.store(t);
    for (int u = t + 1; u < tasks; ++u)
      ends[static_cast<std::size_t>(u)].store(true);
  };
  // The watcher looks at the run's flag every few milliseconds and wakes
  // at once when the tasks are done.
  bool finished = false;
  std::mutex watch_mutex;
  std::condition_variable watch;
  std::thread watcher;
  if (job.stop != nullptr) {
    try {
      watcher = std::thread([&]() {
        std::unique_lock<std::mutex> lock(watch_mutex);
        while (!finished) {
          if (stop_requested(job)) {
            for (auto& e : ends)
              e.store(true);
            return;
          }
          watch.wait_for(lock, std::chrono::milliseconds(5));
        }
      });
    } catch (const std::system_error&) {
      // Without a watcher the tasks read the run's flag only; a search
      // after one that reached the bound then runs to its end, and its
      // plan is still not taken.
    }
  }
  const bool relayed = watcher.joinable() || job.stop == nullptr;
  std::atomic<int> next{0};
  run_on_threads(std::clamp(job.threads, 1, tasks), job, [&](bool calling_thread) {
    while (true) {
      const int t = next.fetch_add(1);
      if (t >= tasks || stop_requested(job))
        return;
      if (t > cutoff.load())
        continue;
      const std::atomic<bool>* end = relayed ? &ends[static_cast<std::size_t>(t)] : job.stop;
      const int w = order[static_cast<std::size_t>(t)];
      if (w < 0) {
        if (sides[static_cast<std::size_t>(-1 - w)](calling_thread, end))
          reached_bound(t);
        continue;
      }
      const auto& setting = whole_settings[w];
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
      auto& plan = plans[static_cast<std::size_t>(w)];
      for (int beam = 1;; beam *= 2) {
        const i64 before = tree.work();
        t_tree_solution solution;
        if (tree.search(beam, t_tree_goal::place_all, how, end, solution) && !end->load() &&
            (!setting.fewer_only ||
             (solution.placed_area >= chains_best.placed_area && solution.sheets.size() < chains_best.sheets.size())) &&
            (found[static_cast<std::size_t>(w)] == 0 || compare_tree_solutions(solution, plan) < 0)) {
          plan = std::move(solution);
          found[static_cast<std::size_t>(w)] = 1;
        }
        if (calling_thread)
          job.progress.call();
        // The next beam, twice as wide, costs about twice as much.
        const bool at_bound = found[static_cast<std::size_t>(w)] != 0 && plan_reaches(problem, plan, model.lower_bound);
        if (at_bound)
          reached_bound(t);
        if (at_bound || (setting.fewer_only && found[static_cast<std::size_t>(w)] != 0) || end->load() ||
            tree.work() + 2 * (tree.work() - before) > budget || beam >= (1 << 20))
          break;
      }
    }
  });
  {
    std::lock_guard<std::mutex> lock(watch_mutex);
    finished = true;
  }
  watch.notify_all();
  if (watcher.joinable())
    watcher.join();
  t_whole_outcome outcome;
  if (cutoff.load() != no_search) {
    const int w = order[static_cast<std::size_t>(cutoff.load())];
    if (w < 0) {
      outcome.side_at_bound = -1 - w;
    } else {
      outcome.found = true;
      outcome.whole_at_bound = true;
      outcome.plan = std::move(plans[static_cast<std::size_t>(w)]);
    }
    return outcome;
  }
  int best = -1;
  for (int w = 0; w < settings; ++w)
    if (found[static_cast<std::size_t>(w)] != 0 &&
        (best < 0 ||
         compare_tree_solutions(plans[static_cast<std::size_t>(w)], plans[static_cast<std::size_t>(best)]) < 0))
      best = w;
  if (best >= 0) {
    outcome.found = true;
    outcome.plan = std::move(plans[static_cast<std::size_t>(best)]);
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
                     const t_staged_job& job, t_tree_solution& plan)
{
  if (stop_requested(job) || !plan_may_take_fewer_sheets(problem, lower_bound, plan))
    return false;
  t_sheet_pool pool = priced;
  t_tree_solution fewer;
  if (!plan_from_pool(problem, static_cast<i64>(plan.sheets.size()) - 1, pool,
                      static_cast<i64>(pool_cover_share * static_cast<double>(work)), job.stop, fewer))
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

}  // namespace

void run_staged_search(const t_staged_job& job, t_layout_solution& solution)
{
  const t_model model = make_model(job);
  std::int64_t pieces = 0;
  for (const auto& pk : model.part_kinds)
    pieces += static_cast<std::int64_t>(pk.parts.size());
  const auto effort = staged_effort(job.level, pieces);
  const auto points = staged_checkpoints(job.level, pieces);
  const int chains = effort.chains * (job.both_directions ? 2 : 1);
  // A chain's passes, and then its reductions, each a task of its own so
  // that the threads share the work evenly; the reductions of a chain start
  // from what its passes kept and do not depend on one another.
  struct t_chain_run {
    bool has_best = false;
    t_tree_solution best;
    std::vector<t_tree_solution> kept;
    std::vector<int> kept_version;
    std::vector<std::pair<std::size_t, std::size_t>> groups;
    std::vector<t_tree_solution> reduced;  // per group: the best of the passes' plan and the group's
    std::vector<char> reduced_done;
  };
  std::vector<t_chain_run> runs(static_cast<std::size_t>(chains));
  std::atomic<int> cutoff{chains};
  auto reached_bound = [&](int c) {
    int current = cutoff.load();
    while (c < current && !cutoff.compare_exchange_weak(current, c)) {
    }
  };
  // Layouts without a stage limit run the staged chains first and then
  // the same chains again with strips either way on every sheet, so that
  // they never come out worse than the staged ones.
  auto make_chain = [&](int c) {
    return t_chain(model, c % effort.chains, job.both_directions && c >= effort.chains, job.parameters.random_seed);
  };
  struct t_task {
    int chain;
    int group;  // -1: the chain's passes
  };
  // The lowest chain's task first: a chain that reaches the bound early
  // spares the chains after it, and on one thread the chains run one
  // after another as they always did.
  std::vector<t_task> tasks;
  for (int c = 0; c < chains; ++c)
    tasks.push_back({c, -1});
  std::mutex tasks_mutex;
  std::condition_variable tasks_changed;
  int running = 0;
  auto run_task = [&](const t_task& task, bool calling_thread) {
    const int c = task.chain;
    auto& run = runs[static_cast<std::size_t>(c)];
    if (c > cutoff.load() || stop_requested(job))
      return;
    t_chain chain = make_chain(c);
    if (task.group < 0) {
      const bool reduce = chain.run_passes(effort.work, points, job, &cutoff, c, model.lower_bound, calling_thread);
      if (!chain.has_best())
        return;
      run.best = chain.best();
      run.kept = chain.kept();
      run.kept_version = chain.kept_version();
      if (chain.reached(model.lower_bound))
        reached_bound(c);
      if (reduce) {
        run.groups = chain.reductions();
        run.reduced.resize(run.groups.size());
        run.reduced_done.assign(run.groups.size(), 0);
      }
      run.has_best = true;
      return;
    }
    const auto g = static_cast<std::size_t>(task.group);
    const auto [first, last] = run.groups[g];
    chain.run_reduction(run.best, run.kept[first], first, last, points, job, &cutoff, c, model.lower_bound,
                        calling_thread);
    run.reduced[g] = chain.best();
    run.reduced_done[g] = 1;
    if (chain.reached(model.lower_bound))
      reached_bound(c);
  };
  auto work = [&](bool calling_thread) {
    std::unique_lock<std::mutex> lock(tasks_mutex);
    while (true) {
      if (tasks.empty()) {
        if (running == 0)
          return;
        // Tasks still running may add reductions.
        tasks_changed.wait_for(lock, std::chrono::milliseconds(20));
        if (calling_thread) {
          lock.unlock();
          job.progress.call();
          lock.lock();
        }
        continue;
      }
      const auto next_task = std::min_element(tasks.begin(), tasks.end(), [](const t_task& x, const t_task& y) {
        return x.chain != y.chain ? x.chain < y.chain : x.group < y.group;
      });
      const t_task task = *next_task;
      tasks.erase(next_task);
      ++running;
      lock.unlock();
      run_task(task, calling_thread);
      lock.lock();
      if (task.group < 0)
        for (std::size_t g = 0; g < runs[static_cast<std::size_t>(task.chain)].groups.size(); ++g)
          tasks.push_back({task.chain, static_cast<int>(g)});
      --running;
      tasks_changed.notify_all();
    }
  };
  run_on_threads(std::clamp(job.threads, 1, std::max(1, chains)), job, work);

  // Each chain's result as if its reductions had run one after another:
  // they stop at the first that reaches the bound, and a later plan wins
  // only when it is better.
  const t_tree_problem problem = make_problem(model);
  for (auto& run : runs)
    for (std::size_t g = 0; run.has_best && g < run.groups.size(); ++g) {
      if (plan_reaches(problem, run.best, model.lower_bound))
        break;
      if (run.reduced_done[g] != 0 && compare_tree_solutions(run.reduced[g], run.best) < 0)
        run.best = std::move(run.reduced[g]);
    }
  auto run_of = [&](int c) -> t_chain_run& { return runs[static_cast<std::size_t>(c)]; };

  // The best solution of the chains up to the first that reached the bound;
  // on a tie the lower chain wins, so the threads' timing cannot matter.
  const int last = std::min(cutoff.load(), chains - 1);
  // The chain up to `end` with the best plan, given by plan_of (null when
  // the chain has none); -1 when no chain has one.
  auto best_chain = [&](int end, const auto& plan_of) {
    int found = -1;
    const t_tree_solution* found_plan = nullptr;
    for (int c = 0; c <= end; ++c) {
      const t_tree_solution* plan = run_of(c).has_best ? plan_of(c) : nullptr;
      if (plan != nullptr && (found < 0 || compare_tree_solutions(*plan, *found_plan) < 0)) {
        found = c;
        found_plan = plan;
      }
    }
    return found;
  };
  const int best = best_chain(last, [&](int c) { return &run_of(c).best; });
  // A plan still above the bound gets further tries: whole solutions laid
  // out at once, and beside them column generation from the best staged
  // plan of the chains at each checkpoint, so that layouts without a stage
  // limit come out as the staged ones would or better. Checkpoints with
  // the same plan start one column generation, with the work of the last
  // of them. The best of all wins.
  if (best >= 0 && model.lower_bound >= 0 && model.sheet_kinds.size() == 1 && !stop_requested(job) &&
      static_cast<i64>(run_of(best).best.sheets.size()) > model.lower_bound) {
    struct t_start {
      int chain = -1;
      std::size_t first = 0, last = 0;
    };
    std::vector<t_start> starts;
    for (std::size_t j = 0; j < points.size(); ++j) {
      // The staged chains a run at the checkpoint's level has.
      const int staged = std::min({last, effort.chains - 1, staged_effort(points[j].level, pieces).chains - 1});
      const int from = best_chain(staged, [&](int c) -> const t_tree_solution* {
        const auto& plans = run_of(c).kept;
        return j < plans.size() ? &plans[j] : nullptr;
      });
      if (from < 0)
        continue;
      const auto& versions = run_of(from).kept_version;
      if (!starts.empty() && starts.back().chain == from && starts.back().last + 1 == j &&
          versions[starts.back().last] == versions[j])
        starts.back().last = j;
      else
        starts.push_back({from, j, j});
    }
    std::vector<t_tree_solution> dived(starts.size());
    std::vector<char> fewer(starts.size(), 0);
    std::vector<t_sheet_pool> pools(starts.size(), t_sheet_pool(model.part_kinds.size()));
    std::vector<t_side_search> sides;
    std::vector<const t_tree_solution*> side_plans;
    // The longest first, so that the threads finish together.
    for (std::size_t d = starts.size(); d-- > 0;) {
      sides.push_back([&, d](bool calling_thread, const std::atomic<bool>* end) {
        const auto& start = starts[d];
        dived[d] = run_of(start.chain).kept[start.first];
        fewer[d] =
            !end->load() &&
            dive_for_fewer_sheets(make_problem(model), model.lower_bound,
                                  static_cast<std::int64_t>(dive_share * static_cast<double>(points[start.last].reach)),
                                  end, calling_thread ? job.progress : t_notification{}, dived[d], &pools[d]);
        return fewer[d] != 0 && plan_reaches(problem, dived[d], model.lower_bound);
      });
      side_plans.push_back(&dived[d]);
    }
    // The search over whole sheets starts from the chains' best plan and
    // may take the sheets of every plan they kept. About as long as the
    // longest column generation, it starts next after it.
    t_tree_solution by_sheets = run_of(best).best;
    bool sheets_fewer = false;
    const std::size_t sheets_at = sides.empty() ? 0 : 1;
    sides.insert(sides.begin() + static_cast<std::ptrdiff_t>(sheets_at), [&](bool, const std::atomic<bool>* end) {
      std::vector<const t_tree_solution*> known;
      for (int c = 0; c <= last; ++c)
        for (const auto& kept : run_of(c).kept)
          known.push_back(&kept);
      sheets_fewer =
          !end->load() &&
          search_sheet_by_sheet(make_problem(model), model.lower_bound,
                                static_cast<std::int64_t>(sheet_search_share * static_cast<double>(effort.work)), known,
                                end, by_sheets);
      return sheets_fewer && plan_reaches(problem, by_sheets, model.lower_bound);
    });
    side_plans.insert(side_plans.begin() + static_cast<std::ptrdiff_t>(sheets_at), &by_sheets);
    // A plan on a sheet fewer that first deals the deep pieces out over the
    // sheets; it gives up at once where there are none.
    t_tree_solution by_depths;
    bool depths_fewer = false;
    sides.push_back([&](bool, const std::atomic<bool>* end) {
      depths_fewer = !end->load() && plan_around_deep_pieces(
                                         make_problem(model), static_cast<i64>(run_of(best).best.sheets.size()) - 1,
                                         static_cast<std::int64_t>(depth_plan_share * static_cast<double>(effort.work)),
                                         end, by_depths);
      return depths_fewer && plan_reaches(problem, by_depths, model.lower_bound);
    });
    side_plans.push_back(&by_depths);
    auto whole = search_whole_plans(model, job, effort.work, run_of(best).best, sides);
    if (whole.side_at_bound >= 0) {
      run_of(best).best = *side_plans[static_cast<std::size_t>(whole.side_at_bound)];
    } else if (whole.whole_at_bound) {
      run_of(best).best = std::move(whole.plan);
    } else {
      if (whole.found && compare_tree_solutions(whole.plan, run_of(best).best) < 0)
        run_of(best).best = std::move(whole.plan);
      for (std::size_t d = 0; d < starts.size(); ++d)
        if (fewer[d] != 0 && compare_tree_solutions(dived[d], run_of(best).best) < 0)
          run_of(best).best = std::move(dived[d]);
      if (sheets_fewer && compare_tree_solutions(by_sheets, run_of(best).best) < 0)
        run_of(best).best = std::move(by_sheets);
      // Only for a sheet fewer, so that plans on as many sheets keep the
      // layouts of the other searches.
      if (depths_fewer && by_depths.sheets.size() < run_of(best).best.sheets.size())
        run_of(best).best = std::move(by_depths);
      // Covers from the sheets each column generation priced, one sheet
      // fewer each at most, in the order of the checkpoints. All but the
      // last: a run at a higher level has the same column generations from
      // the same plans with the same work (the last may start from more
      // checkpoints there, with more work), so its covers take the same
      // steps from a plan on no more sheets, and end on no more sheets.
      for (std::size_t d = 0; d + 1 < starts.size(); ++d)
        cover_from_pool(problem, model.lower_bound, pools[d],
                        static_cast<std::int64_t>(dive_share * static_cast<double>(points[starts[d].last].reach)), job,
                        run_of(best).best);
    }
  }
  reset_layout_solution(solution);
  if (best >= 0)
    write_solution(job, model, run_of(best).best, solution);
}
