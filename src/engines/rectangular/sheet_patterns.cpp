/*
 * Turns identical parts and identical sheets into kinds, lays out one-kind grid patterns on whole
 * sheets, and uses a linear programme to decide how often each is cut. The main loop groups the
 * lists, adds the kerf to every kind's size, builds and solves the patterns, commits whole
 * repetitions to the result, drops exhausted kinds and starts again until a pass commits nothing.
 * Kinds share their position in the group vectors with pattern quantities and piece indices, so
 * both hold only until the next drop. Whatever is not committed is handed back as remaining parts
 * and sheets.
 */
#include "engines/rectangular/sheet_patterns.h"

#include <algorithm>
#include <utility>

#include "foundation/compare.h"

namespace {

// Used twice: basic values within it of zero are ignored when the programme's result is read, and
// repetitions this close below a whole number are rounded up to it before cutting.
constexpr double k_lp_tolerance = 1e-6;

// Returns -1 for an empty list, so that the maps sized with max + 1 come out empty.
std::int32_t max_index_of(const std::vector<t_rect_part>& parts)
{
  std::int32_t m = -1;
  for (const auto& p : parts)
    m = std::max(m, p.index);
  return m;
}

std::int32_t max_index_of(const std::vector<t_rect_stock>& stock)
{
  std::int32_t m = -1;
  for (const auto& s : stock)
    m = std::max(m, s.index);
  return m;
}

// Grain settles the orientation only when both sides have it set; otherwise the callers fall back
// to their own rule, such as the rotation flag.
bool grain_decides(const t_part_group& part, const t_stock_group& stock)
{
  return part.grain != rect_not_set && stock.grain != rect_not_set;
}

void add_cut(t_layout_sheet& layout, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2,
             std::int32_t thickness, std::int32_t level)
{
  t_layout_cut cut;
  cut.x1 = x1;
  cut.y1 = y1;
  cut.x2 = x2;
  cut.y2 = y2;
  cut.thickness = thickness;
  cut.level = level;
  layout.cuts.push_back(cut);
}

// Empty or inverted rectangles are dropped here, so the layout code can pass whatever is left at
// an edge without testing it first.
void add_waste(t_layout_sheet& layout, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2)
{
  if (x2 <= x1 || y2 <= y1)
    return;
  t_layout_waste waste;
  set_layout_waste(waste, x1, y1, x2, y2);
  layout.wastes.push_back(waste);
}

// A trim is cut off by one kerf ending where the trim ends; a trim narrower
// than a kerf and a unit is taken off whole by a cut of its own width.
std::pair<std::int32_t, std::int32_t> trim_cut(std::int32_t trim, std::int32_t kerf)
{
  // With kerf 4, a trim of 10 gives a cut at 6 of thickness 4, ending at 10. A trim of 3 gives a
  // cut at 0 of thickness 3, leaving no waste before it.
  return {std::max(trim - kerf, 0), trim < kerf + 1 ? trim : kerf};
}

// Swaps coordinates only; a record that also stores its length and width needs those put right by
// the caller.
template <typename T>
void transpose_rect(T& r)
{
  std::swap(r.x1, r.y1);
  std::swap(r.x2, r.y2);
}

}  // namespace

// Only neighbours are compared, so equal parts must stand next to each other to form one kind;
// separated runs become separate groups. Each group is therefore one unbroken run of positions in
// the list, which lets next_free hand out parts one after another. The map leads from job part
// index to group number, with -1 for an index that does not occur.
void group_rect_parts(const std::vector<t_rect_part>& parts, std::vector<t_part_group>& groups,
                      std::vector<std::int32_t>& map)
{
  groups.clear();
  map.assign(static_cast<std::size_t>(max_index_of(parts) + 1), -1);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const auto& p = parts[i];
    if (i == 0 || rect_parts_differ(parts[i - 1], p)) {
      t_part_group g;
      g.length = p.length;
      g.width = p.width;
      g.quantity = 0;
      g.first_position = static_cast<std::int32_t>(i);
      g.next_free = g.first_position;
      g.allow_rotation = p.allow_rotation;
      g.grain = p.grain;
      groups.push_back(g);
    }
    groups.back().quantity += 1;
    if (p.index >= 0)
      map[static_cast<std::size_t>(p.index)] = static_cast<std::int32_t>(groups.size() - 1);
  }
}

// Works like group_rect_parts: neighbouring identical sheets form one run, and the map leads from
// job stock index to group number or -1.
void group_rect_stock(const std::vector<t_rect_stock>& stock, std::vector<t_stock_group>& groups,
                      std::vector<std::int32_t>& map)
{
  groups.clear();
  map.assign(static_cast<std::size_t>(max_index_of(stock) + 1), -1);
  for (std::size_t i = 0; i < stock.size(); ++i) {
    const auto& s = stock[i];
    if (i == 0 || !rect_stocks_identical(stock[i - 1], s)) {
      t_stock_group g;
      g.length = s.length;
      g.width = s.width;
      g.grain = s.grain;
      g.trim = s.trim;
      g.quantity = 0;
      g.price = s.price;
      g.first_position = static_cast<std::int32_t>(i);
      g.next_free = g.first_position;
      groups.push_back(g);
    }
    groups.back().quantity += 1;
    if (s.index >= 0)
      map[static_cast<std::size_t>(s.index)] = static_cast<std::int32_t>(groups.size() - 1);
  }
}

// When both grains are set, 0 on either side fits both ways and equal values fit unturned. A part
// of grain 1 on a sheet of grain 2 is refused here and accepted by kind_may_lie_turned.
bool kind_may_lie_unturned(const t_part_group& part, const t_stock_group& stock)
{
  // Crossed grains force the part to be turned.
  if (grain_decides(part, stock))
    return part.grain == 0 || stock.grain == 0 || part.grain == stock.grain;
  return true;
}

// The rotation flag counts only while a grain is unset; once both are set, the grains alone
// decide, even against the flag.
bool kind_may_lie_turned(const t_part_group& part, const t_stock_group& stock)
{
  if (grain_decides(part, stock))
    return part.grain == 0 || stock.grain == 0 || part.grain != stock.grain;
  return part.allow_rotation != 0;
}

void init_sheet_pattern(t_sheet_pattern& pattern, int kinds)
{
  // Assigns only the base part of the pattern, so the layout has to be emptied separately.
  static_cast<t_cutting_pattern&>(pattern) = make_cutting_pattern(kinds);
  pattern.layout.reset();
}

void reset_sheet_pattern(t_sheet_pattern& pattern)
{
  reset_cutting_pattern(pattern);
  pattern.layout.reset();
}

void free_sheet_pattern(t_sheet_pattern& pattern)
{
  pattern.layout.reset();
  static_cast<t_cutting_pattern&>(pattern) = t_cutting_pattern{};
}

void print_sheet_pattern(std::FILE* file, const t_sheet_pattern& pattern, const char* title)
{
  std::fprintf(file, "%s\n", title);
  std::fprintf(file, "stock index = %d\n", pattern.merged_stock);
  std::fprintf(file, "repetitions = %lf\n", pattern.repetitions);
  std::fprintf(file, "parts_quantity = ");
  for (auto q : pattern.quantities)
    std::fprintf(file, "%d, ", q);
  std::fprintf(file, "\n");
}

// Expects sheet sizes with one kerf added, as optimize_by_sheet_patterns prepares them, and strip
// and piece sizes without it. Nothing here checks that the strips fit; the caller must have
// counted them against the sheet. Level 1 cuts separate the strips and level 2 cuts divide each
// strip.
void build_strip_layout(const t_stock_group& stock, std::int32_t kerf, bool transposed,
                        const std::vector<t_strip>& strips, t_layout_sheet& layout)
{
  const std::int32_t real_length = stock.length - kerf;
  const std::int32_t real_width = stock.width - kerf;
  // Work in a frame where the strips run along x, then turn the result back.
  const std::int32_t L = transposed ? real_width : real_length;
  const std::int32_t W = transposed ? real_length : real_width;
  // Only the two near trims get cuts of their own. Space kept free for the far trims ends up in
  // the closing waste of each strip and of the sheet.
  const std::int32_t near_across = transposed ? stock.trim.left : stock.trim.top;
  const std::int32_t near_along = transposed ? stock.trim.top : stock.trim.left;

  init_layout_sheet(layout);
  layout.length = L;
  layout.width = W;
  double covered = 0;
  std::int32_t y = 0;
  if (near_across > 0) {
    const auto [at, thickness] = trim_cut(near_across, kerf);
    add_cut(layout, 0, at, L, at, thickness, 1);
    add_waste(layout, 0, 0, L, at);
    y = near_across;
  }
  for (const auto& strip : strips) {
    const std::int32_t y0 = y;
    const std::int32_t bottom = y0 + strip.height;
    // A strip ending exactly at the edge needs no cut, and one ending less than a kerf before it
    // gets a thinner cut: width 100, bottom 98 and kerf 4 give thickness 2.
    if (bottom < W)
      add_cut(layout, 0, bottom, L, bottom, std::min(kerf, W - bottom), 1);
    std::int32_t x = 0;
    // The trim along the strips is cut strip by strip, because the level 1 cuts have already
    // parted them. It starts at y0, so its waste does not overlap the full-length waste of the
    // first trim.
    if (near_along > 0) {
      const auto [at, thickness] = trim_cut(near_along, kerf);
      add_cut(layout, at, y0, at, bottom, thickness, 2);
      add_waste(layout, 0, y0, at, bottom);
      x = near_along;
    }
    for (const auto& sp : strip.pieces) {
      t_layout_piece piece;
      piece.x1 = x;
      piece.y1 = y0;
      piece.x2 = x + sp.along;
      piece.y2 = y0 + sp.across;
      piece.rotated = sp.rotated;
      piece.part_index = sp.kind;
      layout.pieces.push_back(piece);
      covered += static_cast<double>(rect_area(sp.along, sp.across));
      // A piece lower than its strip leaves waste between its far side and the strip's edge.
      if (sp.across < strip.height)
        add_waste(layout, x, y0 + sp.across, x + sp.along, bottom);
      const std::int32_t right = x + sp.along;
      if (right < L)
        add_cut(layout, right, y0, right, bottom, std::min(kerf, L - right), 2);
      x = right + kerf;
    }
    add_waste(layout, x, y0, L, bottom);
    // With width 100, kerf 4 and two strips of 48, the first ends at 48 and the second runs from
    // 52 to 100. y then becomes 104, past the edge, and the closing waste is dropped as empty.
    y = bottom + kerf;
  }
  add_waste(layout, 0, y, L, W);

  // Lengths and widths are taken after the turn back, so they and the last_x and last_y extents
  // are in sheet coordinates.
  for (auto& p : layout.pieces) {
    if (transposed)
      transpose_rect(p);
    p.length = p.x2 - p.x1;
    p.width = p.y2 - p.y1;
    layout.last_x = std::max(layout.last_x, p.x2);
    layout.last_y = std::max(layout.last_y, p.y2);
  }
  if (transposed) {
    for (auto& c : layout.cuts)
      transpose_rect(c);
    for (auto& w : layout.wastes) {
      transpose_rect(w);
      // The stored sizes were set in the strip frame and must follow the coordinates; the area
      // ranking below reads them.
      std::swap(w.length, w.width);
    }
  }
  layout.length = real_length;
  layout.width = real_width;
  layout.covered_area = covered;
  const auto area = static_cast<double>(rect_area(real_length, real_width));
  layout.covered_percent = area > 0 ? 100.0 * covered / area : 0;
  std::vector<double> areas;
  for (const auto& w : layout.wastes)
    areas.push_back(static_cast<double>(rect_area(w.length, w.width)));
  // Sorting through reverse iterators puts the largest area first; missing places are reported as
  // 0.
  std::sort(areas.rbegin(), areas.rend());
  layout.area_max1 = areas.size() > 0 ? areas[0] : 0;
  layout.area_max2 = areas.size() > 1 ? areas[1] : 0;
  layout.area_max3 = areas.size() > 2 ? areas[2] : 0;
}

// Adds at most one pattern per part kind, on the first sheet kind that takes it unturned, and
// appends to the list without clearing it. Part and sheet sizes must both include one kerf: four
// pieces of 600 with kerf 4 need 2412, and 2416 / 604 gives exactly 4.
void make_grid_patterns(const std::vector<t_part_group>& parts, const std::vector<t_stock_group>& stock,
                        const t_pattern_limits& limits, std::vector<t_sheet_pattern>& patterns)
{
  const std::int32_t kerf = limits.cutter_thickness;
  const int kinds = static_cast<int>(parts.size());
  for (int i = 0; i < kinds; ++i) {
    const auto& part = parts[static_cast<std::size_t>(i)];
    // Sizes include the kerf, so one no larger than the kerf means a piece with no real extent.
    if (part.quantity <= 0 || part.length <= kerf || part.width <= kerf)
      continue;
    for (std::size_t j = 0; j < stock.size(); ++j) {
      const auto& sheet = stock[j];
      if (sheet.length < part.length || sheet.width < part.width || !kind_may_lie_unturned(part, sheet))
        continue;
      const std::int32_t real_length = sheet.length - kerf;
      const std::int32_t real_width = sheet.width - kerf;
      const std::int32_t cut_limit = limits.maximal_cut_length;
      bool transposed = false;
      // A limit of 0 means no limit. Level 1 cuts span the whole sheet, so on a 2800 by 2070 sheet
      // a limit of 2100 forces strips across the width, while 2000 rules the sheet out.
      if (cut_limit == 0 || cut_limit >= real_length)
        transposed = false;
      else if (cut_limit >= real_width)
        transposed = true;
      else
        continue;  // no grid can be cut with cuts this short
      // The far edge gives up the larger of its trim and the minimal break size, not their sum.
      const std::int64_t room_x = static_cast<std::int64_t>(sheet.length) - sheet.trim.left -
                                  std::max(sheet.trim.right, limits.minimal_break_length);
      const std::int64_t room_y = static_cast<std::int64_t>(sheet.width) - sheet.trim.top -
                                  std::max(sheet.trim.bottom, limits.minimal_break_width);
      const std::int64_t f = room_x > 0 ? room_x / part.length : 0;
      const std::int64_t g = room_y > 0 ? room_y / part.width : 0;
      if (f <= 0 || g <= 0)
        continue;  // trims or breaks leave no room here: try the next stock kind
      // The product is formed in 64 bits, then capped by the parts still wanted, so the last sheet
      // of a kind may be only partly filled.
      const auto quantity = static_cast<std::int32_t>(std::min<std::int64_t>(f * g, part.quantity));

      t_sheet_pattern pattern;
      init_sheet_pattern(pattern, kinds);
      pattern.merged_stock = static_cast<std::int32_t>(j);
      pattern.quantities[static_cast<std::size_t>(i)] = quantity;
      pattern.waste = static_cast<double>(rect_area(sheet.length, sheet.width));
      pattern.utilized_length = 0;

      const t_strip_piece piece{part.length - kerf, part.width - kerf, 0, i};
      std::vector<t_strip> strips;
      const auto per_strip = static_cast<std::int32_t>(transposed ? g : f);
      // Strips are filled in turn and the last takes the remainder: 10 pieces at 4 per strip give
      // strips of 4, 4 and 2.
      for (std::int32_t left = quantity; left > 0; left -= per_strip) {
        t_strip strip;
        strip.height = transposed ? piece.along : piece.across;
        t_strip_piece sp = piece;
        if (transposed)
          std::swap(sp.along, sp.across);
        strip.pieces.assign(static_cast<std::size_t>(std::min(left, per_strip)), sp);
        strips.push_back(std::move(strip));
      }
      pattern.layout.emplace();
      build_strip_layout(sheet, kerf, transposed, strips, *pattern.layout);
      patterns.push_back(std::move(pattern));
      break;
    }
  }
}

// Fills in repetitions only when the solver reports an optimum. Sheet quantities are not passed to
// it, so the result may ask for more sheets than exist; the caller caps it.
t_lp_status solve_sheet_pattern_lp(const std::vector<t_part_group>& parts, const std::vector<t_stock_group>& stock,
                                   std::vector<t_sheet_pattern>& patterns, const t_pattern_limits& limits)
{
  make_grid_patterns(parts, stock, limits, patterns);
  if (patterns.empty())
    return t_lp_status::unsolved;
  const int m = static_cast<int>(parts.size());
  // A kind no pattern covers would make the programme infeasible and block
  // every other kind; it asks for nothing here and is left to the strategies.
  std::vector<bool> covered(parts.size(), false);
  std::vector<t_cutting_pattern> columns;
  std::vector<double> cost;
  for (const auto& p : patterns) {
    // Copies just the base part, without the layout. Columns keep the order of the patterns, which
    // is what allows column_map to lead back to them below.
    columns.push_back(p);
    cost.push_back(stock[static_cast<std::size_t>(p.merged_stock)].price);
    for (int k = 0; k < m; ++k)
      if (p.quantities[static_cast<std::size_t>(k)] > 0)
        covered[static_cast<std::size_t>(k)] = true;
  }
  std::vector<double> demand(parts.size(), 0.0);
  for (int k = 0; k < m; ++k)
    if (covered[static_cast<std::size_t>(k)])
      demand[static_cast<std::size_t>(k)] = parts[static_cast<std::size_t>(k)].quantity;

  t_simplex_solver solver;
  t_lp_solution solution;
  const t_lp_status status = solver.solve_pattern_lp(columns, m, cost, demand, {}, solution);
  if (status != t_lp_status::optimal)
    return status;
  for (std::size_t r = 0; r < solution.basis.size(); ++r) {
    const int c = solution.basis[r];
    // Only structural columns are patterns; surplus and artificial columns
    // follow them and must not be mistaken for one.
    if (c < 0 || c >= solution.structural_columns)
      continue;
    if (compare_with_tolerance(solution.basic_values[r], 0.0, k_lp_tolerance) > 0)
      patterns[static_cast<std::size_t>(solution.column_map[static_cast<std::size_t>(c)])].repetitions =
          solution.basic_values[r];
  }
  return status;
}

// The sheets are appended and the totals added to what result already holds. Its stock_sheet and
// part_stock tables must already be sized for the job, since indices beyond them are skipped.
void optimize_by_sheet_patterns(t_layout_solution& result, const std::vector<t_rect_part>& parts,
                                const std::vector<t_rect_stock>& stock, const t_pattern_limits& limits,
                                t_rect_part_list& remaining_parts, t_rect_stock_list& remaining_stock)
{
  std::vector<t_part_group> part_kinds;
  std::vector<t_stock_group> stock_kinds;
  std::vector<std::int32_t> part_map, stock_map;
  group_rect_parts(parts, part_kinds, part_map);
  group_rect_stock(stock, stock_kinds, stock_map);
  const std::int32_t kerf = limits.cutter_thickness;
  // One kerf is added to parts and sheets alike, so that a plain division counts the pieces in a
  // row although the last one needs no cut after it.
  for (auto& k : part_kinds) {
    k.length += kerf;
    k.width += kerf;
  }
  for (auto& k : stock_kinds) {
    k.length += kerf;
    k.width += kerf;
  }

  std::vector<t_sheet_pattern> patterns;
  // Every pass that commits uses at least one sheet, so the loop ends.
  while (!part_kinds.empty() && !stock_kinds.empty()) {
    patterns.clear();
    solve_sheet_pattern_lp(part_kinds, stock_kinds, patterns, limits);
    bool added = false;
    for (auto& pattern : patterns) {
      // A value within the LP tolerance below a whole number counts as that
      // number: 2.9999999 repetitions are three sheets.
      const auto whole = static_cast<std::int64_t>(pattern.repetitions + k_lp_tolerance);
      if (whole < 1 || !pattern.layout || pattern.layout->pieces.empty())
        continue;
      auto& sheet_kind = stock_kinds[static_cast<std::size_t>(pattern.merged_stock)];
      // Quantities already reduced by earlier patterns of this pass count here. With 2.5
      // repetitions of 4 pieces, 9 parts left and 5 sheets, n is min(5, 2, 9 / 4) = 2.
      std::int64_t n = std::min<std::int64_t>(sheet_kind.quantity, whole);
      for (std::size_t k = 0; k < part_kinds.size(); ++k) {
        const auto q = pattern.quantities[k];
        if (q > 0)
          n = std::min<std::int64_t>(n, part_kinds[k].quantity / q);
      }
      for (std::int64_t copy = 0; copy < n; ++copy) {
        t_layout_sheet sheet;
        copy_layout_sheet(sheet, *pattern.layout);
        // Positions refer to the original lists rather than the kind vectors, so they stay valid
        // when kinds are dropped.
        const auto& stock_record = stock[static_cast<std::size_t>(sheet_kind.next_free)];
        sheet_kind.next_free += 1;
        sheet.stock_index = stock_record.index;
        const auto position = result.sheet_count();
        if (stock_record.index >= 0 && stock_record.index < static_cast<std::int32_t>(result.stock_sheet.size()))
          result.stock_sheet[static_cast<std::size_t>(stock_record.index)] = position;
        for (auto& piece : sheet.pieces) {
          // Until now part_index holds the kind number; it is replaced by the job index of the
          // next unused part of that kind.
          auto& kind = part_kinds[static_cast<std::size_t>(piece.part_index)];
          const auto& part = parts[static_cast<std::size_t>(kind.next_free)];
          kind.next_free += 1;
          piece.part_index = part.index;
          piece.id = part.id;
          if (part.index >= 0 && part.index < static_cast<std::int32_t>(result.part_stock.size()))
            result.part_stock[static_cast<std::size_t>(part.index)] = stock_record.index;
        }
        result.num_pieces += sheet.piece_count();
        result.num_cuts += sheet.cut_count();
        result.num_wastes += sheet.waste_count();
        result.covered_area += sheet.covered_area;
        const auto area = static_cast<double>(rect_area(sheet.length, sheet.width));
        result.total_area += area;
        result.waste_plus_cuts += area - sheet.covered_area;
        result.sheets.push_back(std::move(sheet));
        added = true;
      }
      // The copies moved next_free on by the same amounts, so next_free and quantity together
      // still describe the unused end of each run.
      for (std::size_t k = 0; k < part_kinds.size(); ++k)
        part_kinds[k].quantity -= static_cast<std::int32_t>(n) * pattern.quantities[k];
      pattern.repetitions -= static_cast<double>(n);
      sheet_kind.quantity -= static_cast<std::int32_t>(n);
    }
    if (!added)
      break;
    // Kinds are renumbered by dropping, so patterns are rebuilt next pass.
    std::erase_if(part_kinds, [](const t_part_group& k) { return k.quantity <= 0; });
    // Used-up sheet kinds have to go, because make_grid_patterns takes the first fitting kind
    // without looking at its quantity. Left in, such a kind would be chosen again, yield no sheets
    // and hide other kinds that could serve.
    std::erase_if(stock_kinds, [](const t_stock_group& k) { return k.quantity <= 0; });
  }
  if (result.total_area > 0)
    result.covered_percent = result.covered_area / result.total_area * 100.0;

  // The output lists are emptied before the inputs are read, so they must not be the same vectors
  // as parts and stock.
  remaining_parts.items.clear();
  for (const auto& kind : part_kinds)
    for (std::int32_t i = 0; i < kind.quantity; ++i)
      remaining_parts.items.push_back(parts[static_cast<std::size_t>(kind.next_free + i)]);
  remaining_stock.items.clear();
  for (const auto& kind : stock_kinds)
    for (std::int32_t i = 0; i < kind.quantity; ++i)
      remaining_stock.items.push_back(stock[static_cast<std::size_t>(kind.next_free + i)]);
  patterns.clear();
}

// Counts the pieces of each finished layout by kind and takes the layout over, leaving the input
// list empty. Pieces whose index or kind is out of range are not counted but stay in the layout.
void patterns_from_layouts(std::vector<t_sheet_pattern>& patterns, std::vector<t_layout_sheet>& layouts,
                           const std::vector<std::int32_t>& part_kind_map, int kind_count,
                           const std::vector<std::int32_t>& stock_kind_map)
{
  for (auto& layout : layouts) {
    t_sheet_pattern pattern;
    init_sheet_pattern(pattern, kind_count);
    if (layout.stock_index >= 0 && layout.stock_index < static_cast<std::int32_t>(stock_kind_map.size()))
      pattern.merged_stock = stock_kind_map[static_cast<std::size_t>(layout.stock_index)];
    for (const auto& piece : layout.pieces) {
      if (piece.part_index < 0 || piece.part_index >= static_cast<std::int32_t>(part_kind_map.size()))
        continue;
      const auto kind = part_kind_map[static_cast<std::size_t>(piece.part_index)];
      if (kind >= 0 && kind < kind_count)
        pattern.quantities[static_cast<std::size_t>(kind)] += 1;
    }
    // The move comes after the counting because it takes the pieces with it. They keep the indices
    // they came with, unlike grid patterns, whose pieces carry kind numbers.
    pattern.layout.emplace(std::move(layout));
    patterns.push_back(std::move(pattern));
  }
  layouts.clear();
}
