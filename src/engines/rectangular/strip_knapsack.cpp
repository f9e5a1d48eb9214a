#include "engines/rectangular/strip_knapsack.h"

#include <algorithm>
#include <utility>

namespace {

using i64 = std::int64_t;

// At most `most` of the heights (sorted, distinct), evenly over them, so
// that sheets far deeper than their pieces stay within their cells.
void spread_heights(std::vector<i64>& heights, std::size_t most)
{
  if (heights.size() <= most)
    return;
  std::vector<i64> spread;
  for (std::size_t i = 0; i < most; ++i)
    spread.push_back(heights[i * heights.size() / most]);
  heights = std::move(spread);
}

void sort_distinct(std::vector<i64>& heights)
{
  std::sort(heights.begin(), heights.end());
  heights.erase(std::unique(heights.begin(), heights.end()), heights.end());
}

}  // namespace

t_strip_knapsack::t_strip_knapsack(const t_staged_frame& f, const std::vector<t_staged_option>& options,
                                   const t_staged_settings& s, std::int64_t cells)
    : f_(f), options_(options), s_(s), cells_(cells), planner_(f, options, s)
{}

double t_strip_knapsack::build(const std::vector<double>& values, const std::vector<std::int32_t>& avail,
                               const t_strip_heights& heights, t_staged_strips& strips, std::int64_t& work)
{
  strips.clear();
  start(work);
  auto left = avail;
  return add_strips(values, left, f_.lv + f_.kerf, heights, strips, work);
}

double t_strip_knapsack::extend(const std::vector<double>& values, std::vector<std::int32_t> avail,
                                const t_strip_heights& heights, t_staged_strips& strips, std::int64_t& work)
{
  start(work);
  i64 v_left = f_.lv + f_.kerf;
  for (const auto& strip : strips)
    if (!strip.stacks.empty()) {
      take(strip, avail);
      v_left -= stack_height(strip.stacks.front()) + f_.kerf;
    }
  return add_strips(values, avail, v_left, heights, strips, work);
}

double t_strip_knapsack::build_planned(const std::vector<double>& values, std::vector<std::int32_t> avail,
                                       std::size_t most_heights, bool pair_heights, t_staged_strips& strips,
                                       std::int64_t& work, double planner_below, std::int64_t planner_cells)
{
  const double value = plan_strips(values, avail, most_heights, pair_heights, strips, work);
  if (!(value < planner_below))
    return value;
  t_staged_strips planned;
  const double planned_value = planner_.build(values, avail, std::min(cells_, planner_cells),
                                              std::numeric_limits<double>::infinity(), planned, work);
  if (planned_value <= value)
    return value;
  strips = std::move(planned);
  return planned_value;
}

double t_strip_knapsack::plan_strips(const std::vector<double>& values, std::vector<std::int32_t> avail,
                                     std::size_t most_heights, bool pair_heights, t_staged_strips& strips,
                                     std::int64_t& work)
{
  strips.clear();
  start(work);
  const i64 kerf = f_.kerf;
  const i64 depth = f_.lv + kerf;
  std::vector<i64> heights;
  for (const auto& o : options_) {
    const auto k = static_cast<std::size_t>(o.kind);
    if (avail[k] > 0 && values[k] > 0 && o.b + kerf <= depth)
      heights.push_back(o.b);
  }
  sort_distinct(heights);
  if (heights.empty())
    return 0;
  if (pair_heights && s_.stages > 2) {
    const std::size_t single = heights.size();
    for (std::size_t a = 0; a < single; ++a)
      for (std::size_t b = a; b < single; ++b)
        if (heights[a] + heights[b] + 2 * kerf <= depth)
          heights.push_back(heights[a] + kerf + heights[b]);
    sort_distinct(heights);
  }
  spread_heights(heights, most_heights);
  // The best strip of each height, as deep as its tallest stack.
  std::vector<std::pair<double, i64>> best;  // value and depth with the kerf after it
  std::vector<i64> planned_height;
  for (const i64 h : heights) {
    if (work >= limit_)
      break;
    t_staged_strip strip;
    i64 real_h = 0;
    const double value = make_strip(h, values, avail, strip, real_h, work);
    if (!strip.stacks.empty() && value > 0) {
      best.push_back({value, real_h + kerf});
      planned_height.push_back(h);
    }
  }
  if (best.empty())
    return 0;
  const auto cap = static_cast<std::size_t>(depth);
  std::vector<double> dp(cap + 1, 0.0);
  std::vector<int> last(cap + 1, -1);
  for (std::size_t c = 1; c <= cap; ++c) {
    dp[c] = dp[c - 1];
    last[c] = -2;  // the same as one unit less deep
    for (std::size_t i = 0; i < best.size(); ++i) {
      const auto d = static_cast<std::size_t>(best[i].second);
      if (d <= c && dp[c - d] + best[i].first > dp[c]) {
        dp[c] = dp[c - d] + best[i].first;
        last[c] = static_cast<int>(i);
      }
    }
  }
  work += static_cast<i64>((cap + 1) * best.size());
  std::vector<i64> plan;
  for (std::size_t c = cap; c > 0;) {
    if (last[c] == -2) {
      --c;
      continue;
    }
    if (last[c] < 0)
      break;
    const auto i = static_cast<std::size_t>(last[c]);
    plan.push_back(planned_height[i]);
    c -= static_cast<std::size_t>(best[i].second);
  }
  // Tallest first, so that the tall strips get the pieces they were
  // planned with.
  std::sort(plan.rbegin(), plan.rend());
  double total = 0;
  i64 v_left = depth;
  for (const i64 h : plan) {
    if (h + kerf > v_left)
      continue;
    t_staged_strip strip;
    i64 real_h = 0;
    const double value = make_strip(h, values, avail, strip, real_h, work);
    if (strip.stacks.empty())
      continue;
    take(strip, avail);
    strips.push_back(std::move(strip));
    total += value;
    v_left -= real_h + kerf;
  }
  return total;
}

std::vector<std::int64_t> t_strip_knapsack::heights_for(const std::vector<double>& values,
                                                        const std::vector<std::int32_t>& avail, i64 v_left,
                                                        const t_strip_heights& heights) const
{
  std::vector<i64> tried;
  if (heights.pick == t_strip_heights::t_pick::spread) {
    for (const auto& o : options_) {
      const auto k = static_cast<std::size_t>(o.kind);
      if (avail[k] > 0 && values[k] > 0 && o.b + f_.kerf <= v_left)
        tried.push_back(o.b);
    }
    sort_distinct(tried);
    spread_heights(tried, heights.most);
    return tried;
  }
  // Each height weighed by the values of the pieces that have it.
  std::vector<std::pair<double, i64>> weighted;
  for (const auto& o : options_) {
    const auto k = static_cast<std::size_t>(o.kind);
    if (avail[k] <= 0 || values[k] <= 0 || o.b + f_.kerf > v_left)
      continue;
    auto it = std::find_if(weighted.begin(), weighted.end(), [&](const auto& w) { return w.second == o.b; });
    if (it == weighted.end())
      weighted.push_back({values[k], o.b});
    else
      it->first += values[k];
  }
  std::stable_sort(weighted.begin(), weighted.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
  if (weighted.size() > heights.most)
    weighted.resize(heights.most);
  for (const auto& w : weighted)
    tried.push_back(w.second);
  return tried;
}

double t_strip_knapsack::add_strips(const std::vector<double>& values, std::vector<std::int32_t>& avail, i64 v_left,
                                    const t_strip_heights& heights, t_staged_strips& strips, i64& work)
{
  double total = 0;
  while (work < limit_) {
    const auto tried = heights_for(values, avail, v_left, heights);
    if (tried.empty())
      break;
    double best_ratio = 0, best_value = 0;
    t_staged_strip best;
    i64 best_h = 0;
    for (const i64 h : tried) {
      t_staged_strip strip;
      i64 real_h = 0;
      const double value = make_strip(h, values, avail, strip, real_h, work);
      if (strip.stacks.empty())
        continue;
      const double ratio = value / static_cast<double>(real_h + f_.kerf);
      if (ratio > best_ratio) {
        best_ratio = ratio;
        best_value = value;
        best = std::move(strip);
        best_h = real_h;
      }
    }
    if (best.stacks.empty())
      break;
    take(best, avail);
    strips.push_back(std::move(best));
    total += best_value;
    v_left -= best_h + f_.kerf;
  }
  return total;
}

void t_strip_knapsack::take(const t_staged_strip& strip, std::vector<std::int32_t>& avail) const
{
  for (const auto& stack : strip.stacks)
    for (const int j : stack.options)
      avail[static_cast<std::size_t>(options_[static_cast<std::size_t>(j)].kind)] -= 1;
}

std::int64_t t_strip_knapsack::stack_height(const t_staged_stack& stack) const
{
  i64 h = -f_.kerf;
  for (const int j : stack.options)
    h += f_.kerf + options_[static_cast<std::size_t>(j)].b;
  return h;
}

// A strip of height at most h; its value and its height (that of its
// tallest stack, which goes first).
double t_strip_knapsack::make_strip(i64 h, const std::vector<double>& values, std::vector<std::int32_t> avail,
                                    t_staged_strip& strip, i64& real_h, i64& work)
{
  const i64 kerf = f_.kerf;
  const i64 cap = h + kerf;
  i64 u_left = f_.lu + kerf;
  double total = 0;
  while (work < limit_) {
    // Items: copies of the options still wanted, narrowest first.
    items_.clear();
    for (std::size_t q = options_.size(); q-- > 0;) {
      const auto& o = options_[q];
      const auto k = static_cast<std::size_t>(o.kind);
      if (avail[k] <= 0 || values[k] <= 0 || o.b > h || o.a + kerf > u_left)
        continue;
      // Copies in groups of 1, 2, 4, ... so that many pieces of a kind
      // make few items.
      i64 copies = s_.stages <= 2 ? 1 : std::min<i64>(avail[k], cap / (o.b + kerf));
      for (i64 group = 1; copies > 0; group *= 2) {
        const i64 take = std::min(group, copies);
        items_.push_back({static_cast<int>(q), take});
        copies -= take;
      }
    }
    if (items_.empty())
      break;
    const std::size_t m = items_.size();
    const auto width = static_cast<std::size_t>(cap + 1);
    // Row 0 is the empty knapsack; every later row is written whole.
    dp_.resize((m + 1) * width);
    keep_.resize(m * width);
    std::fill_n(dp_.begin(), width, 0.0);
    const bool one_per_stack = s_.stages <= 2;
    for (std::size_t i = 0; i < m; ++i) {
      const auto& o = options_[static_cast<std::size_t>(items_[i].option)];
      const double v = values[static_cast<std::size_t>(o.kind)] * static_cast<double>(items_[i].copies);
      const auto wt = static_cast<std::size_t>((o.b + kerf) * items_[i].copies);
      const double* prev = dp_.data() + i * width;
      double* row = dp_.data() + (i + 1) * width;
      std::uint8_t* keep = keep_.data() + i * width;
      // Too little height for the item: the row above, without it.
      const std::size_t narrow = std::min(wt, width);
      std::copy_n(prev, narrow, row);
      std::fill_n(keep, narrow, std::uint8_t{0});
      // Values are never negative, so an item is taken only where it
      // adds; two stages hold one piece per stack.
      for (std::size_t c = narrow; c < width; ++c) {
        const double with = one_per_stack ? v : prev[c - wt] + v;
        const bool take = with > prev[c];
        keep[c] = take ? 1 : 0;
        row[c] = take ? with : prev[c];
      }
    }
    work += static_cast<i64>(m * width);
    const std::size_t best_end =
        rule_ == t_stack_rule::length_plan ? guided_stack(cap, width, u_left, work) : densest_stack(cap, width);
    if (best_end == 0)
      break;
    t_staged_stack stack;
    i64 c = cap;
    for (std::size_t i = best_end; i-- > 0;) {
      if (keep_[i * width + static_cast<std::size_t>(c)] == 0)
        continue;
      const int j = items_[i].option;
      const auto& o = options_[static_cast<std::size_t>(j)];
      c -= (o.b + kerf) * items_[i].copies;
      const auto k = static_cast<std::size_t>(o.kind);
      // Both ways of a kind count against the same pieces.
      for (i64 copy = 0; copy < items_[i].copies && avail[k] > 0; ++copy) {
        avail[k] -= 1;
        stack.options.push_back(j);
        total += values[k];
      }
      if (one_per_stack)
        break;
    }
    if (stack.options.empty())
      break;
    std::sort(stack.options.begin(), stack.options.end());
    u_left -= options_[static_cast<std::size_t>(stack.options.front())].a + kerf;
    strip.stacks.push_back(std::move(stack));
  }
  std::stable_sort(strip.stacks.begin(), strip.stacks.end(),
                   [&](const t_staged_stack& x, const t_staged_stack& y) { return stack_height(x) > stack_height(y); });
  real_h = strip.stacks.empty() ? 0 : stack_height(strip.stacks.front());
  return total;
}

// The stack that a plan of the whole length left takes: stacks of every
// width, each as often as the length allows (a knapsack over the length
// that sees the stack of each width as if its pieces were never used up),
// and of the stacks that plan holds the one of the most value. Unlike the
// most value per width it fills the strip's length rather than leave a
// sliver at its end. 0 when no stack has value.
std::size_t t_strip_knapsack::guided_stack(i64 cap, std::size_t width, i64 u_left, i64& work)
{
  const std::size_t m = items_.size();
  ends_.clear();
  for (std::size_t i = 1; i <= m; ++i) {
    if (i < m && option_of(i).a == option_of(i - 1).a)
      continue;
    const double v = dp_[i * width + static_cast<std::size_t>(cap)];
    // A wider stack of no more value than a narrower one is never better.
    if (v > 0 && (ends_.empty() || v > dp_[ends_.back() * width + static_cast<std::size_t>(cap)]))
      ends_.push_back(i);
  }
  if (ends_.empty() || u_left <= 0)
    return 0;
  const auto length = static_cast<std::size_t>(u_left);
  along_.assign(length + 1, 0.0);
  along_pick_.assign(length + 1, -1);
  for (std::size_t c = 1; c <= length; ++c) {
    along_[c] = along_[c - 1];
    along_pick_[c] = -2;  // the same as one unit shorter
    for (std::size_t e = 0; e < ends_.size(); ++e) {
      const auto w = static_cast<std::size_t>(option_of(ends_[e] - 1).a + f_.kerf);
      if (w > c)
        break;
      const double v = along_[c - w] + dp_[ends_[e] * width + static_cast<std::size_t>(cap)];
      if (v > along_[c] + 1e-12) {
        along_[c] = v;
        along_pick_[c] = static_cast<int>(e);
      }
    }
  }
  work += static_cast<i64>((length + 1) * ends_.size());
  std::size_t best_end = 0;
  double best_value = 0;
  for (std::size_t c = length; c > 0;) {
    if (along_pick_[c] == -2) {
      --c;
      continue;
    }
    if (along_pick_[c] < 0)
      break;
    const std::size_t end = ends_[static_cast<std::size_t>(along_pick_[c])];
    const double v = dp_[end * width + static_cast<std::size_t>(cap)];
    if (v > best_value) {
      best_value = v;
      best_end = end;
    }
    c -= static_cast<std::size_t>(option_of(end - 1).a + f_.kerf);
  }
  return best_end;
}

// The stack of the most value per width: a prefix of the items ends at
// the last item of its width. 0 when no stack has value.
std::size_t t_strip_knapsack::densest_stack(i64 cap, std::size_t width) const
{
  const std::size_t m = items_.size();
  double best_ratio = 0;
  std::size_t best_end = 0;
  for (std::size_t i = 1; i <= m; ++i) {
    if (i < m && option_of(i).a == option_of(i - 1).a)
      continue;
    const double v = dp_[i * width + static_cast<std::size_t>(cap)];
    const i64 w = option_of(i - 1).a;
    const double ratio = v / static_cast<double>(w + f_.kerf);
    if (v > 0 && ratio > best_ratio) {
      best_ratio = ratio;
      best_end = i;
    }
  }
  return best_end;
}
