#include "engines/rectangular/strip_planner.h"

#include <algorithm>
#include <limits>

namespace {

using i64 = std::int64_t;

constexpr double unreached = -std::numeric_limits<double>::infinity();
// How a state was reached from the one before the item: without it, with
// it opening a stack (one as high as the strip, when that sets the flag),
// or with it onto the open stack.
enum t_choice : std::uint8_t { leave = 0, open_stack = 1, onto_stack = 2, open_full_stack = 3 };

}  // namespace

t_strip_planner::t_strip_planner(const t_staged_frame& f, const std::vector<t_staged_option>& options,
                                 const t_staged_settings& s)
    : f_(f), options_(options), s_(s)
{}

// Stacks of several pieces, and any piece narrower than its stack, need
// three stages and no limit on trimming across the stack: then every
// remainder beside a piece in a stack is one the saw can make.
bool t_strip_planner::stacking() const
{
  return s_.stages > 2 && f_.bu == 0 && s_.trim_tolerance < 0;
}

// A stack `stack` high (0: none) in a strip h high leaves a remainder the
// saw can make.
bool t_strip_planner::stack_fits(i64 h, i64 stack) const
{
  if (stack == 0)
    return true;
  const i64 r = h - stack;
  if (r < 0)
    return false;
  if (s_.stages <= 2 && s_.trim_tolerance >= 0 && r > s_.trim_tolerance)
    return false;
  return staged_remainder_ok(r, 0, f_.kerf, f_.bv);
}

// The heights a stack of the pieces wanted can have, lowest first.
std::vector<std::int64_t> t_strip_planner::strip_heights(const std::vector<double>& values,
                                                         const std::vector<std::int32_t>& avail) const
{
  const i64 kerf = f_.kerf;
  const auto depth = static_cast<std::size_t>(f_.lv + kerf);
  std::vector<std::uint8_t> reached(depth + 1, 0);
  reached[0] = 1;
  for (const auto& o : options_) {
    const auto k = static_cast<std::size_t>(o.kind);
    if (avail[k] <= 0 || values[k] <= 0 || o.b + kerf > static_cast<i64>(depth))
      continue;
    const auto step = static_cast<std::size_t>(o.b + kerf);
    const i64 copies = stacking() ? std::min<i64>(avail[k], static_cast<i64>(depth / step)) : 1;
    for (i64 c = 0; c < copies; ++c)
      for (std::size_t t = depth; t >= step; --t)
        if (reached[t - step] != 0 && reached[t] == 0)
          reached[t] = stacking() || t == step ? 1 : 0;
  }
  std::vector<i64> heights;
  for (std::size_t t = 1; t <= depth; ++t)
    if (reached[t] != 0 && static_cast<i64>(t) > kerf)
      heights.push_back(static_cast<i64>(t) - kerf);
  return heights;
}

// The pieces a strip h high may take, each copy an item, widest first (the
// order of the options). A kind that may lie either way takes the way that
// is shorter along the strip: with stacks of one piece it is never worse,
// and each kind lying one way keeps the strip to the pieces wanted.
void t_strip_planner::list_items(const std::vector<double>& values, const std::vector<std::int32_t>& avail, i64 h)
{
  const i64 kerf = f_.kerf;
  std::vector<int> way(avail.size(), -1);
  for (std::size_t q = 0; q < options_.size(); ++q) {
    const auto& o = options_[q];
    const auto k = static_cast<std::size_t>(o.kind);
    if (avail[k] > 0 && values[k] > 0 && o.b <= h && o.a <= f_.lu && (stacking() || stack_fits(h, o.b)))
      way[k] = static_cast<int>(q);  // the options run from the longest along the strip
  }
  items_.clear();
  for (std::size_t q = 0; q < options_.size(); ++q) {
    const auto& o = options_[q];
    const auto k = static_cast<std::size_t>(o.kind);
    if (way[k] != static_cast<int>(q))
      continue;
    const i64 along = (f_.lu + kerf) / (o.a + kerf);
    const i64 across = stacking() ? (h + kerf) / (o.b + kerf) : 1;
    const i64 copies = std::min<i64>(avail[k], along * across);
    for (i64 c = 0; c < copies; ++c)
      items_.push_back({static_cast<int>(q), values[k]});
  }
}

std::int64_t t_strip_planner::strip_cells(i64 h, std::size_t items) const
{
  const i64 states = (f_.lu + f_.kerf + 1) * (stacking() ? h + f_.kerf + 1 : 1);
  return static_cast<i64>(items) * states;
}

// The best strip of height h from the items listed: its value; the strip's
// stacks, tallest first. A state is the length used, the height of the
// open stack and, where the remainders below the stacks depend on the
// strip's height, whether a stack as high as the strip has closed: the
// strip's first stack sets its height, so one must be.
double t_strip_planner::strip_program(i64 h, t_staged_strip& strip, i64& work)
{
  strip.stacks.clear();
  const i64 kerf = f_.kerf;
  const bool stacks = stacking();
  const bool full_needed = !(f_.bv == 0 && (s_.stages > 2 || s_.trim_tolerance < 0));
  const auto width = static_cast<std::size_t>(f_.lu + kerf + 1);          // lengths used, kerf after each stack
  const auto tall = static_cast<std::size_t>(stacks ? h + kerf + 1 : 1);  // open stack, kerf after each piece
  const std::size_t flags = full_needed ? 2 : 1;
  const std::size_t per_u = tall * flags;
  const std::size_t cells = width * per_u;
  const std::size_t m = items_.size();
  row_.assign(cells, unreached);
  row_[0] = 0;
  choice_.resize(m * cells);
  closed_.resize(width * flags);
  closed_at_.resize(m * width * flags);
  // A stack is closed when the next one opens or the strip ends; with a
  // stack of one piece it is checked as it opens. Closing one as high as
  // the strip sets the flag.
  const auto closes = [&](std::size_t s) { return s == 0 || stack_fits(h, static_cast<i64>(s) - kerf); };
  const auto full = [&](std::size_t s, std::size_t flag) {
    return flags == 1 ? std::size_t{0} : (flag != 0 || (s != 0 && static_cast<i64>(s) - kerf == h) ? 1U : 0U);
  };
  for (std::size_t i = 0; i < m; ++i) {
    const auto& o = options_[static_cast<std::size_t>(items_[i].option)];
    const double v = items_[i].value;
    std::int32_t* at = closed_at_.data() + i * width * flags;
    std::fill_n(closed_.begin(), width * flags, unreached);
    for (std::size_t u = 0; u < width; ++u)
      for (std::size_t s = 0; s < tall; ++s)
        for (std::size_t flag = 0; flag < flags; ++flag) {
          const double x = row_[u * per_u + s * flags + flag];
          const std::size_t to = u * flags + full(s, flag);
          if (x > closed_[to] && closes(s)) {
            closed_[to] = x;
            at[to] = static_cast<std::int32_t>(s * flags + flag);
          }
        }
    next_ = row_;
    std::uint8_t* pick = choice_.data() + i * cells;
    std::fill_n(pick, cells, std::uint8_t{leave});
    const auto step = static_cast<std::size_t>(o.a + kerf);
    const auto rise = static_cast<std::size_t>(o.b + kerf);
    const std::size_t opened = stacks ? rise : 0;
    if (stacks || stack_fits(h, o.b))
      for (std::size_t u = 0; u + step < width; ++u)
        for (std::size_t flag = 0; flag < flags; ++flag) {
          const double x = closed_[u * flags + flag];
          if (x == unreached)
            continue;
          // Without stacks the piece's stack closes as it opens.
          const std::size_t now = stacks || flags == 1 ? flag : full(rise, flag);
          const std::size_t to = (u + step) * per_u + opened * flags + now;
          if (x + v > next_[to]) {
            next_[to] = x + v;
            pick[to] = now != flag ? open_full_stack : open_stack;
          }
        }
    if (stacks)
      for (std::size_t u = 0; u < width; ++u)
        for (std::size_t s = 1; s + rise < tall; ++s)
          for (std::size_t flag = 0; flag < flags; ++flag) {
            const double x = row_[u * per_u + s * flags + flag];
            if (x == unreached)
              continue;
            const std::size_t to = u * per_u + (s + rise) * flags + flag;
            if (x + v > next_[to]) {
              next_[to] = x + v;
              pick[to] = onto_stack;
            }
          }
    row_.swap(next_);
  }
  work += static_cast<i64>(m * cells);
  // The end: the open stack closes and the strip's length leaves a
  // remainder the saw can make.
  double best = 0;
  std::size_t best_cell = 0;
  for (std::size_t u = 1; u < width; ++u) {
    const i64 length = static_cast<i64>(u) - kerf;
    if (length > f_.lu || !staged_remainder_ok(f_.lu - length + f_.fu, f_.fu, kerf, f_.bu))
      continue;
    for (std::size_t s = 0; s < tall; ++s)
      for (std::size_t flag = 0; flag < flags; ++flag) {
        const std::size_t cell = u * per_u + s * flags + flag;
        const bool whole = flags == 1 || (stacks ? full(s, flag) : flag) != 0;
        if (row_[cell] > best && closes(s) && whole) {
          best = row_[cell];
          best_cell = cell;
        }
      }
  }
  if (best_cell == 0)
    return 0;
  // Back through the choices; the pieces put onto a stack wait for the
  // piece that opened it.
  std::vector<int> waiting;
  std::size_t cell = best_cell;
  for (std::size_t i = m; i-- > 0;) {
    const auto c = choice_[i * cells + cell];
    if (c == leave)
      continue;
    const auto& o = options_[static_cast<std::size_t>(items_[i].option)];
    const std::size_t u = cell / per_u, s = cell % per_u / flags, flag = cell % flags;
    waiting.push_back(items_[i].option);
    if (c == onto_stack) {
      cell = u * per_u + (s - static_cast<std::size_t>(o.b + kerf)) * flags + flag;
      continue;
    }
    const std::size_t from = u - static_cast<std::size_t>(o.a + kerf);
    const std::size_t before = c == open_full_stack ? 0 : flag;
    cell = from * per_u + static_cast<std::size_t>(closed_at_[(i * width + from) * flags + before]);
    t_staged_stack stack;
    stack.options = std::move(waiting);
    waiting.clear();
    std::sort(stack.options.begin(), stack.options.end());
    strip.stacks.push_back(std::move(stack));
  }
  std::reverse(strip.stacks.begin(), strip.stacks.end());
  const auto stack_height = [&](const t_staged_stack& stack) {
    i64 sh = -kerf;
    for (const int j : stack.options)
      sh += kerf + options_[static_cast<std::size_t>(j)].b;
    return sh;
  };
  std::stable_sort(strip.stacks.begin(), strip.stacks.end(),
                   [&](const t_staged_stack& x, const t_staged_stack& y) { return stack_height(x) > stack_height(y); });
  return best;
}

// The best strip of height h for the pieces avail.
double t_strip_planner::best_strip(i64 h, const std::vector<double>& values, const std::vector<std::int32_t>& avail,
                                   t_staged_strip& strip, i64& work)
{
  list_items(values, avail, h);
  return strip_program(h, strip, work);
}

std::int64_t t_strip_planner::tallest(const t_staged_strip& strip) const
{
  i64 h = -f_.kerf;
  for (const int j : strip.stacks.front().options)
    h += f_.kerf + options_[static_cast<std::size_t>(j)].b;
  return h;
}

// The best strip of height h, as high as its tallest stack: a lower strip
// keeps its stacks' remainders below that stack only when no break or
// trim limit across the strip may forbid them; otherwise it is made again
// at the lower height until its tallest stack has it.
double t_strip_planner::strip_as_high_as_planned(i64 h, const std::vector<double>& values,
                                                 const std::vector<std::int32_t>& avail, t_staged_strip& strip,
                                                 i64& work)
{
  const bool lower_alike = f_.bv == 0 && (s_.stages > 2 || s_.trim_tolerance < 0);
  for (;;) {
    const double value = best_strip(h, values, avail, strip, work);
    if (strip.stacks.empty() || lower_alike || tallest(strip) == h)
      return value;
    h = tallest(strip);
  }
}

// The strips of the heights given (value, depth with the kerf after it),
// each as often as the depth allows, with the most value between them, the
// depth they use one whose remainder the saw can make: that value, and the
// strips' heights in `plan`, tallest first.
double t_strip_planner::plan_sheet(const std::vector<i64>& heights, const std::vector<double>& value,
                                   std::vector<i64>& plan, i64& work)
{
  const i64 kerf = f_.kerf;
  const auto cap = static_cast<std::size_t>(f_.lv + kerf);
  dp_.assign(cap + 1, unreached);
  last_.assign(cap + 1, -1);
  dp_[0] = 0;
  for (std::size_t c = 1; c <= cap; ++c)
    for (std::size_t i = 0; i < heights.size(); ++i) {
      const auto d = static_cast<std::size_t>(heights[i] + kerf);
      if (d <= c && dp_[c - d] != unreached && dp_[c - d] + value[i] > dp_[c]) {
        dp_[c] = dp_[c - d] + value[i];
        last_[c] = static_cast<int>(i);
      }
    }
  work += static_cast<i64>((cap + 1) * heights.size());
  std::size_t end = 0;
  for (std::size_t c = 1; c <= cap; ++c) {
    const i64 used = static_cast<i64>(c) - kerf;
    if (dp_[c] > dp_[end] && staged_remainder_ok(f_.lv - used + f_.fv, f_.fv, kerf, f_.bv))
      end = c;
  }
  plan.clear();
  for (std::size_t c = end; c > 0;) {
    const auto i = static_cast<std::size_t>(last_[c]);
    plan.push_back(heights[i]);
    c -= static_cast<std::size_t>(heights[i] + kerf);
  }
  std::sort(plan.rbegin(), plan.rend());
  return dp_[end];
}

double t_strip_planner::build(const std::vector<double>& values, const std::vector<std::int32_t>& avail, i64 cells,
                              double enough, t_staged_strips& strips, i64& work)
{
  // The same call again (the pricing asks once per stack rule) gets the
  // same sheet without the work.
  if (remembered_ && values == last_values_ && avail == last_avail_ && cells == last_cells_ && enough == last_enough_) {
    strips = last_strips_;
    return last_value_;
  }
  last_value_ = plan(values, avail, cells, enough, strips, work);
  last_values_ = values;
  last_avail_ = avail;
  last_cells_ = cells;
  last_enough_ = enough;
  last_strips_ = strips;
  remembered_ = true;
  return last_value_;
}

double t_strip_planner::plan(const std::vector<double>& values, const std::vector<std::int32_t>& avail, i64 cells,
                             double enough, t_staged_strips& strips, i64& work)
{
  strips.clear();
  const auto heights = strip_heights(values, avail);
  // From the tallest height down: the best strip of a height is often
  // lower than it, and then it is the best strip of every height between,
  // so the walk goes on below it. Heights whose tables would take more
  // cells than are left are passed over. The walk ends once a sheet laid
  // out from its plan holds more than `enough`.
  const bool lower_alike = f_.bv == 0 && (s_.stages > 2 || s_.trim_tolerance < 0);
  const i64 limit = cells > std::numeric_limits<i64>::max() - work ? std::numeric_limits<i64>::max() : work + cells;
  std::vector<i64> tried, plan;
  std::vector<double> best_value;
  double best = 0;
  for (std::size_t next = heights.size(); next-- > 0;) {
    const i64 h = heights[next];
    list_items(values, avail, h);
    const std::size_t count = items_.size();
    if (strip_cells(h, count) > limit - work)
      continue;
    t_staged_strip strip;
    const double value = strip_as_high_as_planned(h, values, avail, strip, work);
    if (strip.stacks.empty())
      break;  // no lower strip has value either
    const i64 real_h = tallest(strip);
    tried.push_back(real_h);
    best_value.push_back(value);
    while (lower_alike && next > 0 && heights[next - 1] > real_h)
      --next;
    if (plan_sheet(tried, best_value, plan, work) > std::max(enough, best)) {
      t_staged_strips laid;
      const double laid_value = lay_out(values, avail, plan, laid, work);
      if (laid_value > best) {
        best = laid_value;
        strips = std::move(laid);
      }
    }
    if (best > enough)
      break;
  }
  if (!tried.empty() && plan_sheet(tried, best_value, plan, work) > best) {
    t_staged_strips laid;
    const double laid_value = lay_out(values, avail, plan, laid, work);
    if (laid_value > best) {
      best = laid_value;
      strips = std::move(laid);
    }
  }
  return best;
}

// The strips of the heights planned in turn, tallest first so that the
// tall strips get the pieces they were planned with, each the best of its
// height from the pieces left; their value.
double t_strip_planner::lay_out(const std::vector<double>& values, const std::vector<std::int32_t>& avail,
                                const std::vector<i64>& plan, t_staged_strips& strips, i64& work)
{
  const i64 kerf = f_.kerf;
  strips.clear();
  auto left = avail;
  double total = 0;
  i64 v_left = f_.lv + kerf;
  for (const i64 h : plan) {
    if (h + kerf > v_left)
      continue;
    t_staged_strip strip;
    const double value = strip_as_high_as_planned(h, values, left, strip, work);
    if (strip.stacks.empty())
      continue;
    for (const auto& stack : strip.stacks)
      for (const int j : stack.options)
        left[static_cast<std::size_t>(options_[static_cast<std::size_t>(j)].kind)] -= 1;
    v_left -= tallest(strip) + kerf;
    strips.push_back(std::move(strip));
    total += value;
  }
  // Strips lower than planned may leave a sliver at the far edge: the last
  // of them go until the remainder is one the saw can make.
  while (!strips.empty() && !staged_remainder_ok(v_left + f_.fv, f_.fv, kerf, f_.bv)) {
    for (const auto& stack : strips.back().stacks)
      for (const int j : stack.options)
        total -= values[static_cast<std::size_t>(options_[static_cast<std::size_t>(j)].kind)];
    v_left += tallest(strips.back()) + kerf;
    strips.pop_back();
  }
  return total;
}
