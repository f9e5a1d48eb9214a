#include "engines/rectangular/staged_tree.h"

#include <algorithm>

#include "foundation/bit_mix.h"

namespace {

using i64 = std::int64_t;
using t_node = t_staged_tree::t_node;
using t_child = t_staged_tree::t_child;

i64 strip_height(const t_node& n)
{
  return n.first_stack != 0 ? n.stack_h : n.strip_h;
}

// A function object rather than a function, so that the sorts inline it.
struct t_child_before {
  bool operator()(const t_child& x, const t_child& y) const
  {
    if (x.guide != y.guide)
      return x.guide < y.guide;
    if (x.value != y.value)
      return x.value > y.value;
    if (x.parent != y.parent)
      return x.parent < y.parent;
    if (x.frame != y.frame)
      return x.frame < y.frame;
    if (x.option != y.option)
      return x.option < y.option;
    return x.move < y.move;
  }
};
constexpr t_child_before child_before;

// The best end met so far: a child that completes the solution, or a node
// from which nothing more can be placed.
struct t_end {
  bool found = false;
  int level = 0;  // level of the node, or of the child's parent
  bool child = false;
  std::int32_t node = -1;
  t_child move{};
  double value = 0;
  i64 placed = 0, sheet_area = 0, last_used = 0;
  // False when an end of that value cannot be better, whatever else.
  bool may_beat(t_tree_goal goal, double v) const { return !found || goal == t_tree_goal::place_all || v >= value; }
  // Placing all: more area placed, less sheet area, less used on the last
  // sheet. Filling sheets: more value, more area, less used.
  bool better(t_tree_goal goal, double v, i64 p, i64 s, i64 u) const
  {
    if (!found)
      return true;
    if (goal != t_tree_goal::place_all && v != value)
      return v > value;
    if (p != placed)
      return p > placed;
    if (s != sheet_area)
      return s < sheet_area;
    return u < last_used;
  }
};

}  // namespace

void count_tree_solution(t_tree_solution& plan, const std::vector<t_tree_sheet_kind>& sheet_kinds)
{
  plan.placed_area = plan.sheet_area = plan.last_used = 0;
  plan.value = 0;
  for (const auto& sheet : plan.sheets) {
    const auto& shape = sheet_kinds[static_cast<std::size_t>(sheet.sheet_kind)].shape;
    plan.placed_area += sheet.layout.area;
    plan.sheet_area += rect_area(shape.length, shape.width);
  }
  if (!plan.sheets.empty()) {
    plan.last_used = plan.sheets.front().layout.area;
    for (const auto& sheet : plan.sheets)
      plan.last_used = std::min(plan.last_used, sheet.layout.area);
  }
}

int compare_tree_solutions(const t_tree_solution& a, const t_tree_solution& b)
{
  if (a.placed_area != b.placed_area)
    return a.placed_area > b.placed_area ? -1 : 1;
  if (a.sheet_area != b.sheet_area)
    return a.sheet_area < b.sheet_area ? -1 : 1;
  if (a.last_used != b.last_used)
    return a.last_used < b.last_used ? -1 : 1;
  return 0;
}

t_staged_tree::t_staged_tree(const t_tree_problem& problem) : problem_(problem)
{
  for (std::size_t s = 0; s < problem.sheets.size(); ++s) {
    const auto& sheet = problem.sheets[s];
    for (const int d : problem.directions) {
      t_frame_entry entry;
      entry.sheet_kind = static_cast<int>(s);
      entry.direction = d;
      entry.frame = make_staged_frame(sheet.shape, problem.settings, d);
      list_staged_options(problem.kinds, sheet.plain, sheet.turned, entry.frame, entry.options);
      entry.sheet_area = rect_area(sheet.shape.length, sheet.shape.width);
      frames_.push_back(std::move(entry));
    }
  }
  row_ = problem.kinds.size() + problem.sheets.size();
  fits_.assign(problem.kinds.size(), 0);
  for (const auto& entry : frames_)
    for (const auto& o : entry.options)
      fits_[static_cast<std::size_t>(o.kind)] = 1;
}

t_staged_tree::t_room t_staged_tree::room(const t_node& n) const
{
  const auto& f = frames_[n.frame].frame;
  t_room r;
  r.strip_h = strip_height(n);
  r.onto = (n.first_stack != 0 ? f.lv - n.v_strip : n.strip_h) - n.stack_h - f.kerf;
  r.beside = f.lu - (n.u_stack + n.stack_w + f.kerf);
  r.below = f.lv - (n.v_strip + r.strip_h + f.kerf);
  r.stack_closes = staged_remainder_ok(r.strip_h - n.stack_h, 0, f.kerf, f.bv);
  r.strip_closes = r.stack_closes && staged_remainder_ok(f.lu - (n.u_stack + n.stack_w) + f.fu, f.fu, f.kerf, f.bu);
  return r;
}

// Asked for every option of every node: inlined, so that the checks of
// each move fold into the loop over the options.
[[gnu::always_inline]] inline bool t_staged_tree::fits(const t_node& n, const t_room& r, t_staged_move m,
                                                       const t_live& o) const
{
  const auto& f = frames_[n.frame].frame;
  const int j = o.option;
  const auto& s = problem_.settings;
  // A piece narrower than its stack, or lower than its strip at two
  // stages, leaves a trim cut off beside it.
  auto trim_ok = [&](i64 t, i64 brk) {
    return (s.trim_tolerance < 0 || t <= s.trim_tolerance) && staged_remainder_ok(t, 0, f.kerf, brk);
  };
  switch (m) {
  case t_staged_move::onto_stack:
    // Three stages or more; a stack's pieces come in the order of their
    // options, so that one stack is one partial solution.
    return s.stages > 2 && j >= n.stack_last && o.b <= r.onto && o.a <= n.stack_w && trim_ok(n.stack_w - o.a, f.bu);
  case t_staged_move::new_stack:
    return r.stack_closes && o.a <= r.beside && o.b <= r.strip_h && (s.stages > 2 || trim_ok(r.strip_h - o.b, f.bv)) &&
           !(options_.ordered_stacks && n.first_stack == 0 && j < n.stack_first);
  case t_staged_move::new_strip: return r.strip_closes && o.b <= r.below && o.a <= f.lu;
  default: return false;
  }
}

bool t_staged_tree::fits_new_sheet(int fr, const t_live& o) const
{
  const auto& f = frames_[static_cast<std::size_t>(fr)].frame;
  return o.a <= f.lu && o.b <= f.lv;
}

void t_staged_tree::make_child(const t_node& n, t_staged_move m, int fr, int j, t_node& c) const
{
  const auto& entry = frames_[static_cast<std::size_t>(fr)];
  const auto& f = entry.frame;
  const auto& o = entry.options[static_cast<std::size_t>(j)];
  c = n;
  c.option = j;
  c.move = m;
  c.frame = static_cast<std::uint16_t>(fr);
  c.area = n.area + o.a * o.b;
  c.value = n.value + problem_.values[static_cast<std::size_t>(o.kind)];
  // A sum, so that the same pieces placed in any order give the same hash;
  // only searches that merge partial solutions need it.
  if (options_.merge_equal)
    c.pieces = n.pieces + mix_bits(static_cast<std::uint64_t>(o.kind) + 1);
  switch (m) {
  case t_staged_move::onto_stack:
    c.stack_h = n.stack_h + f.kerf + o.b;
    if (n.first_stack != 0)
      c.strip_h = c.stack_h;
    c.stack_last = j;
    return;
  case t_staged_move::new_stack:
    c.strip_h = strip_height(n);
    c.first_stack = 0;
    c.u_stack = n.u_stack + n.stack_w + f.kerf;
    break;
  case t_staged_move::new_strip:
    c.v_strip = n.v_strip + strip_height(n) + f.kerf;
    c.strip_h = o.b;
    c.first_stack = 1;
    c.u_stack = 0;
    break;
  default:
    if (n.move != t_staged_move::none)
      c.closed = n.closed + frames_[n.frame].sheet_area;
    c.v_strip = 0;
    c.strip_h = o.b;
    c.first_stack = 1;
    c.u_stack = 0;
    break;
  }
  c.stack_w = o.a;
  c.stack_h = o.b;
  c.stack_last = j;
  c.stack_first = j;
}

bool t_staged_tree::sheet_complete(const t_node& n) const
{
  // The open stack and strip close, and the room below the strip may be
  // left as it is.
  const auto& f = frames_[n.frame].frame;
  const t_room r = room(n);
  return r.strip_closes && staged_remainder_ok(f.lv - (n.v_strip + r.strip_h) + f.fv, f.fv, f.kerf, f.bv);
}

std::int64_t t_staged_tree::used_in_sheet(const t_node& n) const
{
  const auto& f = frames_[n.frame].frame;
  const i64 closed_stacks = n.first_stack != 0 ? 0 : n.strip_h * n.u_stack;
  return f.lu * n.v_strip + closed_stacks + n.stack_w * n.stack_h;
}

std::int64_t t_staged_tree::waste(const t_node& n) const
{
  return n.closed + used_in_sheet(n) - n.area;
}

double t_staged_tree::guide(const t_node& n) const
{
  auto waste = static_cast<double>(t_staged_tree::waste(n));
  if (options_.sheet_weight != 0)
    waste += options_.sheet_weight * static_cast<double>(n.closed + frames_[n.frame].sheet_area);
  return n.value > 0 ? waste / n.value : waste;
}

std::uint64_t t_staged_tree::key(const t_node& n) const
{
  std::uint64_t k = n.pieces;
  for (const i64 x : {n.closed, n.v_strip, strip_height(n), n.u_stack, n.stack_w, n.stack_h,
                      static_cast<i64>(n.first_stack), static_cast<i64>(n.frame), static_cast<i64>(n.stack_last),
                      static_cast<i64>(options_.ordered_stacks ? n.stack_first : 0)})
    k = mix_bits(k ^ static_cast<std::uint64_t>(x));
  return k;
}

void t_staged_tree::keep_best_children(std::size_t beam)
{
  if (!options_.merge_equal) {
    if (children_.size() > beam) {
      std::nth_element(children_.begin(), children_.begin() + static_cast<std::ptrdiff_t>(beam), children_.end(),
                       child_before);
      children_.resize(beam);
    }
    std::sort(children_.begin(), children_.end(), child_before);
    return;
  }
  // The best children in order, each partial solution once: rounds take the
  // best of those not looked at yet until the beam is full.
  std::size_t capacity = 64;
  while (capacity < 2 * beam)
    capacity *= 2;
  seen_.assign(capacity, 0);
  auto first_time = [&](std::uint64_t k) {
    k = k == 0 ? 1 : k;
    for (std::size_t at = k & (capacity - 1);; at = (at + 1) & (capacity - 1)) {
      if (seen_[at] == k)
        return false;
      if (seen_[at] == 0) {
        seen_[at] = k;
        return true;
      }
    }
  };
  std::size_t kept = 0, next = 0;
  while (kept < beam && next < children_.size()) {
    const std::size_t take = std::min(children_.size() - next, 2 * (beam - kept));
    const auto from = children_.begin() + static_cast<std::ptrdiff_t>(next);
    const auto to = from + static_cast<std::ptrdiff_t>(take);
    if (to != children_.end())
      std::nth_element(from, to, children_.end(), child_before);
    std::sort(from, to, child_before);
    for (std::size_t q = next; q < next + take && kept < beam; ++q)
      if (first_time(children_[q].key))
        children_[kept++] = children_[q];
    next += take;
  }
  children_.resize(kept);
}

void t_staged_tree::allowed_frames(const std::int32_t* counts, std::vector<int>& frames) const
{
  frames.clear();
  const std::size_t kinds = problem_.kinds.size();
  int group = -1;
  for (std::size_t fr = 0; fr < frames_.size(); ++fr) {
    const auto& entry = frames_[fr];
    const auto& sheet = problem_.sheets[static_cast<std::size_t>(entry.sheet_kind)];
    if (group >= 0 && sheet.group != group)
      break;
    if (counts[kinds + static_cast<std::size_t>(entry.sheet_kind)] >= sheet.available)
      continue;
    const bool takes = std::any_of(entry.options.begin(), entry.options.end(),
                                   [&](const t_staged_option& o) { return counts[o.kind] > 0; });
    if (!takes)
      continue;
    frames.push_back(static_cast<int>(fr));
    group = sheet.group;
  }
}

bool t_staged_tree::search(int beam_width, t_tree_goal goal, const std::atomic<bool>* stop, t_tree_solution& out)
{
  return search(beam_width, goal, t_tree_search_options{}, stop, out);
}

bool t_staged_tree::search(int beam_width, t_tree_goal goal, const t_tree_search_options& how,
                           const std::atomic<bool>* stop, t_tree_solution& out)
{
  options_ = how;
  if (levels_.empty())
    levels_.resize(1);
  levels_[0].assign(1, t_node{});
  counts_.assign(row_, 0);
  // Pieces of kinds that fit no sheet are never placed and never counted.
  pieces_ = 0;
  for (std::size_t k = 0; k < problem_.kinds.size(); ++k) {
    counts_[k] = std::max(problem_.kinds[k].count, 0);
    if (fits_[k] != 0)
      pieces_ += counts_[k];
  }
  if (pieces_ == 0)
    return false;
  // Counts only fall during a search: options of kinds with no piece left
  // at the start (most of them, late in a pass of the sheet builder) are
  // left out of every node's moves.
  live_.resize(frames_.size());
  for (std::size_t fr = 0; fr < frames_.size(); ++fr) {
    live_[fr].clear();
    const auto& options = frames_[fr].options;
    for (std::size_t j = 0; j < options.size(); ++j)
      if (counts_[static_cast<std::size_t>(options[j].kind)] > 0)
        live_[fr].push_back({static_cast<std::int32_t>(j), options[j].kind, options[j].a, options[j].b});
  }
  // Every depth keeps its nodes for the way back to the best end; where a
  // search goes so deep (a sheet taking many thousands of small pieces)
  // that they would outgrow the budget, the beam narrows.
  const i64 depth_bound =
      std::max<i64>(1, goal == t_tree_goal::fill_one_sheet ? std::min(pieces_, pieces_per_sheet()) : pieces_);
  const auto beam =
      static_cast<std::size_t>(std::clamp<i64>(beam_width, 1, std::max<i64>(1, staged_node_budget / depth_bound)));
  // Children are cut back to the beam as they come once there are this
  // many: the best of a part of them that the beam keeps are the best of
  // all that it keeps, so nothing changes but the memory, which would
  // otherwise grow with the beam times the kinds.
  const std::size_t cut_back_at = std::max<std::size_t>(4 * beam, 1 << 16);

  t_end best;
  std::vector<int> frames;
  int depth = 0;
  // A depth of a wide beam over many kinds tries millions of moves: the
  // stop is looked at every so many of them, not only between depths.
  std::int64_t next_look = work_;
  auto stopped = [&]() {
    if (stop == nullptr || work_ < next_look)
      return false;
    next_look = work_ + stop_check_moves;
    return stop->load();
  };
  while (true) {
    if (stopped())
      break;
    const auto& nodes = levels_[static_cast<std::size_t>(depth)];
    children_.clear();
    const bool completes = depth + 1 >= pieces_;
    const bool one_sheet = goal == t_tree_goal::fill_one_sheet;
    // Filling by value, any partial solution whose open sheet may close is
    // a candidate: taking a further piece may mean dropping a dearer one.
    const bool any_end = goal != t_tree_goal::place_all;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const t_node& n = nodes[i];
      const std::int32_t* count = counts_.data() + i * row_;
      std::size_t generated = 0;
      // Counts as one move tried; the caller has counted it in work_.
      auto consider = [&](t_staged_move m, int fr, int j) {
        t_node c;
        make_child(n, m, fr, j, c);
        if (options_.waste_limit >= 0 && waste(c) > options_.waste_limit)
          return;
        children_.push_back({static_cast<std::int32_t>(i), static_cast<std::int32_t>(j), static_cast<std::uint16_t>(fr),
                             m, guide(c), c.value, options_.merge_equal ? key(c) : 0});
        ++generated;
        // Filling by value, a child worth less than the best end cannot
        // replace it, so whether its sheet may close need not be asked.
        if ((completes || any_end) && best.may_beat(goal, c.value) && sheet_complete(c)) {
          const i64 sheets = c.closed + frames_[c.frame].sheet_area, used = used_in_sheet(c);
          if (best.better(goal, c.value, c.area, sheets, used))
            best = {true, depth, true, static_cast<std::int32_t>(i), children_.back(), c.value, c.area, sheets, used};
        }
        if (children_.size() >= cut_back_at)
          keep_best_children(beam);
      };
      if (n.move != t_staged_move::none) {
        // What the node leaves is worked out once; most moves do not fit.
        // Every move of an option with pieces left counts as tried, so
        // that the work does not depend on how quickly a move is ruled out.
        const t_room r = room(n);
        std::int64_t tried = 0;
        for (const t_live& o : live_[n.frame]) {
          if (count[o.kind] <= 0)
            continue;
          tried += 3;
          if (fits(n, r, t_staged_move::onto_stack, o))
            consider(t_staged_move::onto_stack, n.frame, o.option);
          if (fits(n, r, t_staged_move::new_stack, o))
            consider(t_staged_move::new_stack, n.frame, o.option);
          if (fits(n, r, t_staged_move::new_strip, o))
            consider(t_staged_move::new_strip, n.frame, o.option);
        }
        work_ += tried;
      }
      const bool may_open = n.move == t_staged_move::none || (!one_sheet && sheet_complete(n));
      if (generated == 0 && may_open) {
        allowed_frames(count, frames);
        for (const int fr : frames) {
          for (const t_live& o : live_[static_cast<std::size_t>(fr)])
            if (count[o.kind] > 0) {
              ++work_;
              if (fits_new_sheet(fr, o))
                consider(t_staged_move::new_sheet, fr, o.option);
            }
        }
        // Nothing more goes anywhere: the partial solution ends here.
        if (generated == 0 && n.move != t_staged_move::none) {
          const i64 sheets = n.closed + frames_[n.frame].sheet_area, used = used_in_sheet(n);
          if (best.better(goal, n.value, n.area, sheets, used))
            best = {true, depth, false, static_cast<std::int32_t>(i), t_child{}, n.value, n.area, sheets, used};
        }
      }
      if (stopped())
        break;
    }
    if (children_.empty() || completes || (stop != nullptr && stop->load()))
      break;
    keep_best_children(beam);
    if (levels_.size() < static_cast<std::size_t>(depth) + 2)
      levels_.resize(static_cast<std::size_t>(depth) + 2);
    auto& next = levels_[static_cast<std::size_t>(depth) + 1];
    next.resize(children_.size());
    next_counts_.resize(children_.size() * row_);
    const std::size_t kinds = problem_.kinds.size();
    for (std::size_t c = 0; c < children_.size(); ++c) {
      const auto& child = children_[c];
      const auto parent = static_cast<std::size_t>(child.parent);
      make_child(levels_[static_cast<std::size_t>(depth)][parent], child.move, child.frame, child.option, next[c]);
      next[c].parent = child.parent;
      std::copy_n(counts_.data() + parent * row_, row_, next_counts_.data() + c * row_);
      const auto& o = frames_[child.frame].options[static_cast<std::size_t>(child.option)];
      next_counts_[c * row_ + static_cast<std::size_t>(o.kind)] -= 1;
      if (child.move == t_staged_move::new_sheet)
        next_counts_[c * row_ + kinds + static_cast<std::size_t>(frames_[child.frame].sheet_kind)] += 1;
    }
    std::swap(counts_, next_counts_);
    ++depth;
  }
  if (!best.found) {
    release_deep_levels();
    return false;
  }

  // The moves from the start to the best end, sheet by sheet.
  std::vector<std::pair<int, std::pair<int, t_staged_move>>> moves;  // frame, (option, move)
  int level = best.level;
  std::int32_t index = best.node;
  if (best.child)
    moves.push_back({best.move.frame, {best.move.option, best.move.move}});
  while (level > 0) {
    const auto& n = levels_[static_cast<std::size_t>(level)][static_cast<std::size_t>(index)];
    moves.push_back({n.frame, {n.option, n.move}});
    index = n.parent;
    --level;
  }
  std::reverse(moves.begin(), moves.end());
  out = t_tree_solution{};
  out.value = best.value;
  out.placed_area = best.placed;
  out.sheet_area = best.sheet_area;
  out.last_used = best.last_used;
  std::vector<std::pair<int, t_staged_move>> sheet_moves;
  auto flush = [&](int fr) {
    const auto& entry = frames_[static_cast<std::size_t>(fr)];
    t_tree_sheet sheet;
    sheet.sheet_kind = entry.sheet_kind;
    sheet.direction = entry.direction;
    staged_strips_from_moves(sheet_moves, sheet.strips);
    emit_staged_strips(entry.frame, entry.options, sheet.strips, sheet.layout);
    out.sheets.push_back(std::move(sheet));
    sheet_moves.clear();
  };
  for (std::size_t m = 0; m < moves.size(); ++m) {
    if (m > 0 && moves[m].second.second == t_staged_move::new_sheet)
      flush(moves[m - 1].first);
    sheet_moves.push_back(moves[m].second);
  }
  if (!moves.empty())
    flush(moves.back().first);
  release_deep_levels();
  return true;
}

i64 t_staged_tree::pieces_per_sheet() const
{
  i64 most = 0;
  for (const auto& entry : frames_) {
    i64 smallest = 0;
    for (const auto& o : entry.options)
      if (smallest == 0 || o.a * o.b < smallest)
        smallest = o.a * o.b;
    if (smallest > 0)
      most = std::max(most, entry.frame.lu * entry.frame.lv / smallest);
  }
  return most;
}

// Levels kept between searches save their allocations; those of a very
// deep search are given back rather than held for the chain's lifetime.
void t_staged_tree::release_deep_levels()
{
  constexpr std::size_t kept = 4096;
  if (levels_.size() > kept) {
    levels_.resize(kept);
    levels_.shrink_to_fit();
  }
}

const t_staged_tree::t_frame_entry& t_staged_tree::entry(int sheet_kind, int direction) const
{
  for (const auto& e : frames_)
    if (e.sheet_kind == sheet_kind && e.direction == direction)
      return e;
  return frames_.front();
}

const t_staged_frame& t_staged_tree::frame(int sheet_kind, int direction) const
{
  return entry(sheet_kind, direction).frame;
}

const std::vector<t_staged_option>& t_staged_tree::options(int sheet_kind, int direction) const
{
  return entry(sheet_kind, direction).options;
}
