/*
 * Keeps whole answers of the rectangular optimiser: it resets, copies and joins them, works out
 * their totals and decides which of two sheets or two answers is better. compute_solution_totals
 * derives the totals from the sheets, and solution_is_better reads only those stored totals, so
 * they have to be up to date before two answers are compared. The two sheet comparisons share one
 * chain of tie-breaks and differ in whether covered area or covered percentage leads. The maps use
 * two kinds of index: part_stock holds job stock indexes, while stock_sheet holds positions in the
 * sheet list.
 */
#include "engines/rectangular/rect_solution.h"

#include <algorithm>
#include <cstdlib>

#include "foundation/compare.h"

void init_layout_solution(t_layout_solution& solution)
{
  solution = t_layout_solution{};
}

void clear_layout_solution(t_layout_solution& solution)
{
  solution = t_layout_solution{};
}

void reset_layout_solution(t_layout_solution& solution)
{
  // The counts are read out first because the assignment below zeroes them as well, and both maps
  // take their size from them. Callers therefore set num_parts and num_stocks before a reset; with
  // counts of 0 the maps come out empty.
  const auto parts = solution.num_parts;
  const auto stocks = solution.num_stocks;
  solution = t_layout_solution{};
  solution.num_parts = parts;
  solution.num_stocks = stocks;
  // A negative count is raised to 0 before the cast, because as a size_t it would become an
  // enormous length.
  solution.part_stock.assign(static_cast<std::size_t>(std::max(parts, 0)), -1);
  solution.stock_sheet.assign(static_cast<std::size_t>(std::max(stocks, 0)), -1);
}

void copy_layout_solution(t_layout_solution& target, const t_layout_solution& source)
{
  if (&target != &source)
    target = source;
}

// Puts the other answer's sheets behind the target's and merges totals and maps. Both answers must
// describe the same job, since map entries are matched by index. The other answer loses its sheets
// but keeps its totals and maps, so it needs a reset before it is filled again.
void append_layout_solution(t_layout_solution& target, t_layout_solution& other)
{
  // Taken before the sheets move, because positions in the other answer count from its own first
  // sheet. With 3 sheets already in the target, a stock sheet at position 1 of the other answer
  // ends at 1 + 3 = 4.
  const auto before = target.sheet_count();
  for (auto& sheet : other.sheets)
    target.sheets.push_back(std::move(sheet));
  other.sheets.clear();
  target.waste += other.waste;
  target.num_wastes += other.num_wastes;
  target.num_cuts += other.num_cuts;
  target.num_pieces += other.num_pieces;
  target.covered_area += other.covered_area;
  target.total_area += other.total_area;
  target.waste_plus_cuts += other.waste_plus_cuts;
  // Percentages can't be added, so this one is worked out again from the summed areas: 80 of 100
  // joined with 10 of 100 gives 90 of 200, which is 45.
  if (target.total_area > 0)
    target.covered_percent = target.covered_area / target.total_area * 100.0;
  target.surfmax1 = other.surfmax1;
  target.surfmax2 = other.surfmax2;
  target.surfmax3 = other.surfmax3;
  target.last_sheet_last_x = other.last_sheet_last_x;
  target.last_sheet_last_y = other.last_sheet_last_y;
  target.last_sheet_length = other.last_sheet_length;
  target.last_sheet_width = other.last_sheet_width;
  for (std::size_t i = 0; i < target.stock_sheet.size() && i < other.stock_sheet.size(); ++i)
    if (target.stock_sheet[i] == -1 && other.stock_sheet[i] != -1)
      target.stock_sheet[i] = other.stock_sheet[i] + before;
  // These entries are job stock indexes and not sheet positions, so they are taken over without a
  // shift. A part already placed in the target keeps its place.
  for (std::size_t i = 0; i < target.part_stock.size() && i < other.part_stock.size(); ++i)
    if (target.part_stock[i] == -1)
      target.part_stock[i] = other.part_stock[i];
}

// Sums start from zero, so the function may run again on the same answer. It also rewrites
// waste_surface, garbage_waste, cut_waste and cut_length of each sheet, replacing what the layout
// step stored there.
void compute_solution_totals(t_layout_solution& solution, std::int32_t minimal_useful_size)
{
  solution.num_wastes = solution.num_pieces = solution.num_cuts = 0;
  solution.waste = solution.covered_area = solution.covered_percent = 0;
  solution.waste_plus_cuts = solution.total_area = 0;
  for (auto& sheet : solution.sheets) {
    solution.num_wastes += sheet.waste_count();
    solution.num_pieces += sheet.piece_count();
    solution.num_cuts += sheet.cut_count();
    solution.covered_area += sheet.covered_area;
    const auto area = static_cast<double>(rect_area(sheet.length, sheet.width));
    solution.total_area += area;
    // What the parts don't cover counts here, waste rectangles and kerf alike: a sheet of 100 by
    // 50 with 4000 covered adds 1000.
    solution.waste_plus_cuts += area - sheet.covered_area;
    solution.surfmax1 = std::max(solution.surfmax1, sheet.area_max1);

    sheet.garbage_waste = 0;
    sheet.waste_surface = 0;
    for (const auto& waste : sheet.wastes) {
      const auto a = static_cast<double>(rect_area(waste.length, waste.width));
      solution.waste += a;
      sheet.waste_surface += a;
      // One short side is enough to make a rectangle garbage: with a useful size of 100, a strip
      // of 2000 by 80 counts with its whole 160000.
      if (waste.length < minimal_useful_size || waste.width < minimal_useful_size)
        sheet.garbage_waste += a;
    }
    sheet.cut_waste = 0;
    sheet.cut_length = 0;
    for (const auto& cut : sheet.cuts) {
      // 64-bit: a thickness times a cut length exceeds 32 bits on scaled sheets.
      const std::int64_t length = std::llabs(static_cast<std::int64_t>(cut.x2) - cut.x1) +
                                  std::llabs(static_cast<std::int64_t>(cut.y2) - cut.y1);
      // For a cut along one axis one of the two differences is 0, so their sum is its length. From
      // (0, 100) to (2000, 100) with thickness 4 the length is 2000 and the cut waste 8000.
      sheet.cut_length += static_cast<double>(length);
      sheet.cut_waste += static_cast<double>(static_cast<std::int64_t>(cut.thickness) * length);
    }
  }
  if (solution.total_area > 0)
    solution.covered_percent = solution.covered_area / solution.total_area * 100.0;
  if (!solution.sheets.empty()) {
    const auto& last = solution.sheets.back();
    solution.last_sheet_last_x = last.last_x;
    solution.last_sheet_last_y = last.last_y;
    solution.last_sheet_length = last.length;
    solution.last_sheet_width = last.width;
  }
}

namespace {

int compare_int(std::int32_t a, std::int32_t b)
{
  return a < b ? -1 : (a > b ? 1 : 0);
}

// Which position says how far the layout reaches, for waste kept at the margin.
int compare_reach(std::int32_t length, std::int32_t width, std::int32_t cx, std::int32_t cy, std::int32_t bx,
                  std::int32_t by, const t_comparison_options& options)
{
  // Edge-to-edge and contour layouts are judged along the longer side of the sheet, and on a
  // square one by the smaller of the two reaches. Less reach is better: on a sheet of 3000 by 1500
  // a last_x of 2100 gives -1 against 2400, whatever last_y says.
  if (options.edge || options.contour) {
    if (length > width)
      return compare_int(cx, bx);
    if (length < width)
      return compare_int(cy, by);
    return compare_int(std::min(cx, cy), std::min(bx, by));
  }
  return options.first_direction != 0 ? compare_int(cx, bx) : compare_int(cy, by);
}

int count_pieces(const t_layout_sheet& sheet)
{
  return sheet.piece_count();
}

// Follows the -1, 0, 1 convention of the header. A candidate without pieces loses even against an
// empty best, so an empty layout is never accepted; any candidate with pieces beats an empty best.
int compare_sheets(const t_layout_sheet& c, const t_layout_sheet& b, const t_comparison_options& options, bool by_area)
{
  if (count_pieces(c) == 0)
    return 1;
  if (count_pieces(b) == 0)
    return -1;
  const int covered = by_area ? compare_with_tolerance(c.covered_area, b.covered_area, 0.01)
                              : compare_with_tolerance(c.covered_percent, b.covered_percent, 0.01);
  // The sign is turned because more covered area is better, while the result counts smaller as
  // better.
  if (covered != 0)
    return -covered;
  if (options.waste_type == 1) {
    if (int r = compare_reach(c.length, c.width, c.last_x, c.last_y, b.last_x, b.last_y, options))
      return r;
  }
  // Reached only when the covered areas tie. A sheet of another size then doesn't displace the
  // best one, so the sheet found first stays.
  if (by_area && (c.length != b.length || c.width != b.width))
    return 1;
  if (int m = compare_with_tolerance(c.area_max1, b.area_max1, 0.01))
    return -m;
  if (int m = compare_with_tolerance(c.area_max2, b.area_max2, 0.01))
    return -m;
  return compare_int(c.waste_count(), b.waste_count());
}

}  // namespace

// The criteria run from covered area over waste to the shape of the leftovers, and a later one
// matters only when the earlier ones tie within their tolerance. Equal answers give false, so the
// answer found first is kept.
bool solution_is_better(const t_layout_solution& c, const t_layout_solution& b, const t_comparison_options& options)
{
  if (b.num_pieces == 0)
    return c.num_pieces > 0;
  if (c.num_pieces == 0)
    return false;
  if (c.covered_area > b.covered_area + 0.0001)
    return true;
  if (c.covered_area < b.covered_area - 0.0001)
    return false;
  if (c.waste_plus_cuts < b.waste_plus_cuts - 0.001)
    return true;
  if (c.waste_plus_cuts > b.waste_plus_cuts + 0.01)
    return false;
  if (options.waste_type == 1) {
    const int r = compare_reach(c.last_sheet_length, c.last_sheet_width, c.last_sheet_last_x, c.last_sheet_last_y,
                                b.last_sheet_last_x, b.last_sheet_last_y, options);
    if (r != 0)
      return r < 0;
  }
  if (c.surfmax1 > b.surfmax1 + 0.01)
    return true;
  if (c.surfmax1 < b.surfmax1 - 0.01)
    return false;
  return c.num_wastes < b.num_wastes;
}

int compare_sheet_by_percent(const t_layout_sheet& candidate, const t_layout_sheet& best,
                             const t_comparison_options& options)
{
  return compare_sheets(candidate, best, options, false);
}

int compare_sheet_by_area(const t_layout_sheet& candidate, const t_layout_sheet& best,
                          const t_comparison_options& options)
{
  return compare_sheets(candidate, best, options, true);
}

// Turns positions on the sheet into distances from the preceding cut of the same direction,
// working on a copy so that cuts keeps its sheet coordinates. Horizontal cuts of one level at y
// 100, 250 and 400 become 100, 150 and 150.
void order_multi_stage_cuts(t_layout_sheet& sheet)
{
  if (sheet.cuts.empty())
    return;
  sheet.ordered_cuts = sheet.cuts;
  const auto n = sheet.cuts.size();
  std::vector<std::int32_t> position(n);
  for (std::size_t i = 0; i < n; ++i) {
    const auto& cut = sheet.cuts[i];
    position[i] = layout_cut_is_horizontal(cut) ? cut.y2 : cut.x2;
  }
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const auto level = sheet.cuts[i].level;
    const bool horizontal = layout_cut_is_horizontal(sheet.cuts[i]);
    // The walk ends at the first cut of a lower level, so the list must hold the cuts of a
    // sub-plate directly behind the cut that made it. An odd level difference is skipped as a cut
    // of the other direction.
    for (std::size_t j = i + 1; j < n && sheet.cuts[j].level >= level; ++j) {
      if ((sheet.cuts[j].level - level) % 2 != 0 || position[j] <= position[i])
        continue;
      // Position i has already been reduced by every earlier cut when its turn comes, which is why
      // i must ascend. For 400 after 100 and 250 the steps are 400 - 100 = 300, then 300 - 150 =
      // 150.
      position[j] -= position[i];
      auto& target = sheet.ordered_cuts[j];
      const auto& source = sheet.ordered_cuts[i];
      if (horizontal) {
        target.y1 -= source.y1;
        target.y2 -= source.y1;
      } else {
        target.x1 -= source.x1;
        target.x2 -= source.x1;
      }
    }
  }
}

void print_layout_sheet_totals(const t_layout_sheet& sheet, std::FILE* file)
{
  print_layout_sheet(file, sheet);
  std::fprintf(file, "last_x = %d\n", sheet.last_x);
  std::fprintf(file, "last_y = %d\n", sheet.last_y);
  std::fprintf(file, "covered_area_by_parts_full  = %lf\n", sheet.covered_area);
  std::fprintf(file, "covered_area_percent  = %lf\n", sheet.covered_percent);
  std::fprintf(file, "area_max1 = %lf\n", sheet.area_max1);
  std::fprintf(file, "area_max2 = %lf\n", sheet.area_max2);
  std::fprintf(file, "area_max3 = %lf\n", sheet.area_max3);
  std::fprintf(file, "cut_waste = %lf\n", sheet.cut_waste);
  std::fprintf(file, "garbage_waste = %lf\n", sheet.garbage_waste);
  std::fprintf(file, "waste_surface = %lf\n", sheet.waste_surface);
  std::fprintf(file, "cut_length = %lf\n", sheet.cut_length);
  std::fprintf(file, "index_repository = %d\n", sheet.stock_index);
}

// Overwrites an existing file and returns without a message when the path can't be opened.
void print_layout_solution(const t_layout_solution& s, const char* path)
{
  std::FILE* file = std::fopen(path, "w");
  if (file == nullptr)
    return;
  for (std::size_t i = 0; i < s.sheets.size(); ++i) {
    std::fprintf(file, "SHEET %d --------------\n", static_cast<int>(i));
    print_layout_sheet_totals(s.sheets[i], file);
  }
  std::fprintf(file, "waste = %lf\n", s.waste);
  std::fprintf(file, "num_wastes = %d\n", s.num_wastes);
  std::fprintf(file, "num_cuts = %d\n", s.num_cuts);
  std::fprintf(file, "num_pieces = %d\n", s.num_pieces);
  std::fprintf(file, "num_parts = %d\n", s.num_parts);
  std::fprintf(file, "num_stocks = %d\n", s.num_stocks);
  std::fprintf(file, "repository_index_where_a_demand_piece_is_placed = \n");
  for (std::size_t i = 0; i < s.part_stock.size(); ++i)
    std::fprintf(file, "(%d, %d),", static_cast<int>(i), s.part_stock[i]);
  std::fprintf(file, "\nsheet_index_of_a_repository_piece = \n");
  for (std::size_t i = 0; i < s.stock_sheet.size(); ++i)
    std::fprintf(file, "(%d, %d),", static_cast<int>(i), s.stock_sheet[i]);
  std::fprintf(file, "\n");
  std::fprintf(file, "surfmax1 = %lf\n", s.surfmax1);
  std::fprintf(file, "surfmax2 = %lf\n", s.surfmax2);
  std::fprintf(file, "surfmax3 = %lf\n", s.surfmax3);
  std::fprintf(file, "covered_area = %lf\n", s.covered_area);
  std::fprintf(file, "waste_plus_cuts_coverage = %lf\n", s.waste_plus_cuts);
  std::fprintf(file, "last_sheet_last_x = %d\n", s.last_sheet_last_x);
  std::fprintf(file, "last_sheet_last_y = %d\n", s.last_sheet_last_y);
  std::fprintf(file, "last_sheet_Length = %d\n", s.last_sheet_length);
  std::fprintf(file, "last_sheet_Width = %d\n", s.last_sheet_width);
  std::fclose(file);
}
