/*
 * Looks for a sheet layout of parallel strips whose pieces are worth more, at the given dual
 * values, than the sheet costs. Each part kind becomes one item per permitted orientation, and a
 * first knapsack per item fills a strip headed by it. A second knapsack then stacks those strips
 * across the sheet, and the chosen copies are turned back into pieces and a layout. Rows and
 * columns share one routine by swapping the axes. The pricing loop takes the first pattern that
 * beats its sheet's price, not the best of them. The ratio-ordered greedy fill works independently
 * of this path.
 */
#include "engines/rectangular/pattern_pricing.h"

#include <algorithm>
#include <unordered_map>

#include "foundation/compare.h"

namespace {

// Also the threshold below which a value counts as nothing: both fills skip such items, so setting
// a value to 0 bars an item without shifting the indices.
constexpr double k_value_tolerance = 1e-6;

// Reachable totals are held sparsely, so a scaled sheet of 10^8 units costs
// memory only for the totals the sizes can actually reach; past this many
// totals no new ones are opened (the known ones still improve).
constexpr std::size_t k_max_totals = std::size_t{1} << 21;

// One reachable total with a back pointer: taking the item's size off the total leads to the total
// it was built from. Only total 0 keeps item -1.
struct t_total {
  double best = 0;
  int item = -1;  // item that last improved the total
};

// One part kind in one orientation, so a kind can appear as two items. The kind indexes both the
// parts and the duals.
struct t_item {
  std::int32_t along = 0;  // widened extent along the strip
  std::int32_t across = 0;
  std::uint8_t rotated = 0;
  int kind = 0;
};

// The sheet and the limits seen from a frame where the strips run along x.
struct t_frame {
  std::int32_t along = 0, across = 0;  // widened sheet extents
  // Near is the left or top trim, far the right or bottom one.
  std::int32_t near_along = 0, far_along = 0, near_across = 0, far_across = 0;
  std::int32_t break_along = 0, break_across = 0;
};

// Returns false without touching the pattern when no strip stack is acceptable. Otherwise the
// pattern is filled in even if the result is false because its value does not beat the price.
bool make_strip_pattern(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                        const t_stock_group& stock, int stock_kind, const t_pattern_limits& limits, bool transposed,
                        t_sheet_pattern& pattern)
{
  const std::int32_t kerf = limits.cutter_thickness;
  t_frame f;
  f.along = transposed ? stock.width : stock.length;
  f.across = transposed ? stock.length : stock.width;
  f.near_along = transposed ? stock.trim.top : stock.trim.left;
  f.far_along = transposed ? stock.trim.bottom : stock.trim.right;
  f.near_across = transposed ? stock.trim.left : stock.trim.top;
  f.far_across = transposed ? stock.trim.right : stock.trim.bottom;
  f.break_along = transposed ? limits.minimal_break_width : limits.minimal_break_length;
  f.break_across = transposed ? limits.minimal_break_length : limits.minimal_break_width;

  std::vector<t_item> items;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& part = parts[i];
    // Sizes include one kerf, so nothing real would be left of such a part.
    if (part.length <= kerf || part.width <= kerf)
      continue;
    for (int o = 0; o < 2; ++o) {
      if (o == 0 ? !kind_may_lie_unturned(part, stock)
                 : (!kind_may_lie_turned(part, stock) || part.length == part.width))
        continue;
      const std::int32_t ex = o == 0 ? part.length : part.width;
      const std::int32_t ey = o == 0 ? part.width : part.length;
      if (ex >= stock.length || ey >= stock.width)
        continue;  // strictly smaller than the sheet only
      items.push_back({transposed ? ey : ex, transposed ? ex : ey, static_cast<std::uint8_t>(o), static_cast<int>(i)});
    }
  }
  // A kind beyond the end of the duals is worth 0, so the knapsacks never pick it for a fill.
  const auto dual_of = [&](const t_item& item) {
    return static_cast<std::size_t>(item.kind) < duals.size() ? duals[static_cast<std::size_t>(item.kind)] : 0.0;
  };

  // One strip per leader item: the leader once, then the best fill of the
  // rest of the strip with items no taller than the leader.
  std::vector<double> item_values(items.size());
  std::vector<std::int32_t> item_sizes(items.size());
  for (std::size_t j = 0; j < items.size(); ++j)
    item_sizes[j] = items[j].along;
  std::vector<double> strip_values(items.size(), 0.0);
  std::vector<std::int32_t> strip_heights(items.size());
  std::vector<t_cutting_pattern> strip_fills(items.size());
  // The far trim counts towards the minimal break, so only the remainder must be kept free: a
  // break of 50 with a far trim of 10 leaves a margin of 40.
  const std::int32_t margin_along = std::max(f.break_along - f.far_along, 0);
  for (std::size_t j = 0; j < items.size(); ++j) {
    const std::int32_t h = items[j].across;
    strip_heights[j] = h;
    for (std::size_t l = 0; l < items.size(); ++l) {
      const std::int32_t a = items[l].across;
      const bool too_tall = a > h;
      // The offcut beside a lower piece must be at least the minimal break. With a leader of 304
      // and a break of 20, items of 304 or up to 284 may join, those from 285 to 303 may not.
      const bool break_too_small = a < h && h - a < f.break_across;
      item_values[l] = too_tall || break_too_small ? 0.0 : dual_of(items[l]);
    }
    // The leader's extent comes off first, so a strip always holds the piece that gives it its
    // height. Sheet and pieces both carry one kerf, which spares the last piece its cut: with kerf
    // 4, two pieces of 498 take 2 * 502 = 1004, just what a real length of 1000 offers untrimmed.
    const std::int64_t capacity = static_cast<std::int64_t>(f.along) - items[j].along - f.near_along - f.far_along;
    if (capacity < 0)
      continue;
    if (!knapsack_fill(item_values, item_sizes, static_cast<std::int32_t>(capacity), kerf, margin_along,
                       strip_fills[j]))
      continue;
    // Leaders skipped above keep value 0, so the sheet knapsack never picks them and their empty
    // fills are never indexed below.
    strip_values[j] = strip_fills[j].shadow_cost + dual_of(items[j]);
  }

  const std::int64_t sheet_capacity = static_cast<std::int64_t>(f.across) - f.near_across - f.far_across;
  if (sheet_capacity < 0)
    return false;
  t_cutting_pattern sheet_fill;
  if (!knapsack_fill(strip_values, strip_heights, static_cast<std::int32_t>(sheet_capacity), kerf,
                     std::max(f.break_across - f.far_across, 0), sheet_fill))
    return false;

  init_sheet_pattern(pattern, static_cast<int>(parts.size()));
  pattern.merged_stock = stock_kind;
  pattern.shadow_cost = sheet_fill.shadow_cost;
  // Used length and waste are measured across the strips only; waste inside the strips is not in
  // them.
  pattern.utilized_length = sheet_fill.utilized_length;
  pattern.waste = sheet_fill.waste;
  std::vector<t_strip> strips;
  // Takes the kerf off again, since the layout is built from real sizes and gets the kerf
  // separately.
  const auto real_piece = [&](const t_item& item) {
    return t_strip_piece{item.along - kerf, item.across - kerf, item.rotated, item.kind};
  };
  for (std::size_t j = 0; j < items.size(); ++j) {
    for (std::int32_t copy = 0; copy < sheet_fill.quantities[j]; ++copy) {
      t_strip strip;
      strip.height = strip_heights[j] - kerf;
      strip.pieces.push_back(real_piece(items[j]));
      // Counted per kind, so both orientations of a kind add to the same entry.
      pattern.quantities[static_cast<std::size_t>(items[j].kind)] += 1;
      for (std::size_t l = 0; l < items.size(); ++l)
        for (std::int32_t c = 0; c < strip_fills[j].quantities[l]; ++c) {
          strip.pieces.push_back(real_piece(items[l]));
          pattern.quantities[static_cast<std::size_t>(items[l].kind)] += 1;
        }
      strips.push_back(std::move(strip));
    }
  }
  pattern.layout.emplace();
  build_strip_layout(stock, kerf, transposed, strips, *pattern.layout);
  return compare_with_tolerance(pattern.shadow_cost, stock.price, k_value_tolerance) > 0;
}

}  // namespace

bool knapsack_fill(const std::vector<double>& values, const std::vector<std::int32_t>& sizes, std::int32_t capacity,
                   std::int32_t kerf, std::int32_t margin, t_cutting_pattern& pattern)
{
  const std::size_t count = std::min(values.size(), sizes.size());
  if (capacity < 0)
    return false;
  std::unordered_map<std::int32_t, t_total> best;
  std::vector<std::int32_t> reached{0};
  best[0] = t_total{};
  for (std::size_t j = 0; j < count; ++j) {
    // A size of 0 or less would never use up the capacity.
    if (!(values[j] > k_value_tolerance) || sizes[j] <= 0)
      continue;
    // The list grows while it is walked, which is what allows repeated copies: with size 300 and
    // capacity 1000, total 0 opens 300, that opens 600, and that opens 900.
    for (std::size_t r = 0; r < reached.size(); ++r) {
      const std::int32_t t = reached[r];
      // Summed in 64 bits because a total plus a size can exceed 32 bits before the capacity
      // check.
      const std::int64_t u64 = static_cast<std::int64_t>(t) + sizes[j];
      if (u64 > capacity)
        continue;
      const auto u = static_cast<std::int32_t>(u64);
      const double candidate = best[t].best + values[j];
      auto it = best.find(u);
      if (it == best.end()) {
        if (best.size() >= k_max_totals)
          continue;
        reached.push_back(u);
        best[u] = t_total{candidate, static_cast<int>(j)};
      } else if (it->second.best < candidate - k_value_tolerance) {
        it->second = t_total{candidate, static_cast<int>(j)};
      }
    }
  }
  const std::int64_t n = capacity;
  int kept = -1;
  double kept_value = 0;
  for (std::size_t r = 0; r < reached.size(); ++r) {
    const std::int64_t u = reached[r];
    // With capacity 1000, kerf 4 and margin 50, totals from 996 to 1000 or up to 946 pass, while
    // 947 to 995 would leave a remnant too narrow to break off. Total 0 must pass as well, so a
    // small capacity can end with nothing acceptable.
    const bool eligible = u >= n - kerf || u <= n - kerf - margin;
    if (!eligible)
      continue;
    const double v = best[reached[r]].best;
    // The first eligible total is taken even at value 0; on equal values the one reached earlier
    // stays.
    if (kept < 0 || v > kept_value) {
      kept = static_cast<int>(r);
      kept_value = v;
    }
  }
  if (kept < 0)
    return false;
  if (pattern.quantities.size() < count)
    pattern.quantities.resize(count, 0);
  reset_cutting_pattern(pattern);
  // The walk back may pass totals improved after this one was set; what it
  // collects is at least the recorded value, and it is what gets built.
  double collected = 0;
  std::int32_t used = 0;
  // Every total above 0 was set from a smaller reached one by adding its item's size, so the walk
  // lands exactly on 0.
  for (std::int32_t u = reached[static_cast<std::size_t>(kept)]; u > 0;) {
    const int j = best[u].item;
    pattern.quantities[static_cast<std::size_t>(j)] += 1;
    collected += values[static_cast<std::size_t>(j)];
    used += sizes[static_cast<std::size_t>(j)];
    u -= sizes[static_cast<std::size_t>(j)];
  }
  pattern.shadow_cost = collected;
  pattern.utilized_length = used;
  pattern.waste = static_cast<double>(capacity - used);
  return true;
}

std::vector<int> sort_by_ratio(const std::vector<double>& values, const std::vector<std::int32_t>& sizes)
{
  const std::size_t count = std::min(values.size(), sizes.size());
  std::vector<int> order(count);
  for (std::size_t i = 0; i < count; ++i)
    order[i] = static_cast<int>(i);
  const auto ratio = [&](int i) {
    const auto s = sizes[static_cast<std::size_t>(i)];
    // A size of 0 or less ranks as ratio 0 instead of being divided by.
    return s > 0 ? values[static_cast<std::size_t>(i)] / s : 0.0;
  };
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const int c = compare_with_tolerance(ratio(a), ratio(b), 1e-10);
    return c > 0;
  });
  return order;
}

// Checks neither kerf nor margin, and an empty fill is a valid result. With capacity 1000, size
// 300 worth 6 and size 90 worth 1, it takes three of the first and one of the second: value 19,
// used 990, waste 10.
void greedy_knapsack_fill(const std::vector<double>& values, const std::vector<std::int32_t>& sizes,
                          std::int32_t capacity, t_cutting_pattern& pattern)
{
  const std::size_t count = std::min(values.size(), sizes.size());
  if (pattern.quantities.size() < count)
    pattern.quantities.resize(count, 0);
  reset_cutting_pattern(pattern);
  std::int64_t used = 0;
  double value = 0;
  for (int j : sort_by_ratio(values, sizes)) {
    const auto s = sizes[static_cast<std::size_t>(j)];
    const double v = values[static_cast<std::size_t>(j)];
    if (s <= 0 || !(v > k_value_tolerance) || used + s > capacity)
      continue;
    const auto copies = static_cast<std::int32_t>((capacity - used) / s);
    pattern.quantities[static_cast<std::size_t>(j)] += copies;
    used += static_cast<std::int64_t>(copies) * s;
    value += copies * v;
  }
  pattern.shadow_cost = value;
  pattern.utilized_length = static_cast<double>(used);
  pattern.waste = static_cast<double>(capacity - used);
}

bool make_row_strip_pattern(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                            const t_stock_group& stock, int stock_kind, const t_pattern_limits& limits,
                            t_sheet_pattern& pattern)
{
  return make_strip_pattern(duals, parts, stock, stock_kind, limits, false, pattern);
}

bool make_column_strip_pattern(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                               const t_stock_group& stock, int stock_kind, const t_pattern_limits& limits,
                               t_sheet_pattern& pattern)
{
  // Transposed, so strips run along the sheet's width and the trims and break limits swap with the
  // axes.
  return make_strip_pattern(duals, parts, stock, stock_kind, limits, true, pattern);
}

int price_sheet_patterns(const std::vector<double>& duals, const std::vector<t_part_group>& parts,
                         const std::vector<t_stock_group>& stock, const t_pattern_limits& limits,
                         t_sheet_pattern& pattern, bool& found)
{
  const std::int32_t cut_limit = limits.maximal_cut_length;
  for (int j = static_cast<int>(stock.size()) - 1; j >= 0; --j) {
    const auto& sheet = stock[static_cast<std::size_t>(j)];
    // Across-the-sheet cuts are as long as the real sheet side they cross.
    const std::int32_t real_length = sheet.length - limits.cutter_thickness;
    const std::int32_t real_width = sheet.width - limits.cutter_thickness;
    // A limit of 0 means none. Row strips are parted by cuts along the full length, column strips
    // by cuts along the full width: on a real 3000 by 2000 sheet a limit of 2500 rules out rows
    // but not columns.
    if ((cut_limit == 0 || cut_limit >= real_length) &&
        make_row_strip_pattern(duals, parts, sheet, j, limits, pattern)) {
      found = true;
      return j;
    }
    if ((cut_limit == 0 || cut_limit >= real_width) &&
        make_column_strip_pattern(duals, parts, sheet, j, limits, pattern)) {
      found = true;
      return j;
    }
  }
  // The pattern may still hold the last rejected attempt, so callers must go by the return value
  // or the flag.
  return -1;
}
