#include "engines/rectangular/rect_fit.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engines/rectangular/rect_orders.h"
#include "foundation/compare.h"

namespace {

// One axis of the fit test: room a, near trim, far trim, piece extent b.
// Either the remainder after the piece holds a kerf and a usable break (or
// the far trim, when that is larger), or the piece fills the room up to at
// most one kerf. The far trim is taken off the room in the second clause too:
// otherwise a piece that "fills the rest" would run into the trim.
bool fits_along(std::int64_t a, std::int64_t near_trim, std::int64_t far_trim, std::int64_t b, std::int64_t kerf,
                std::int64_t minimal_break)
{
  if (a - near_trim - std::max(kerf + minimal_break, far_trim) >= b)
    return true;
  const std::int64_t room = a - near_trim - far_trim;
  return room >= b && b + kerf >= room;
}

}  // namespace

bool part_fits_in_waste(const t_rect_part& part, const t_layout_waste& region, int orientation,
                        const t_rect_stock& sheet, const t_cut_parameters& parameters)
{
  // Sizes of zero or less never fit: they would "fit" anywhere and divide
  // areas by zero further on.
  if (part.length <= 0 || part.width <= 0)
    return false;
  const std::int64_t a = region.length;
  const std::int64_t c = region.width;
  const std::int64_t b = orientation == 0 ? part.length : part.width;
  const std::int64_t e = orientation == 0 ? part.width : part.length;
  if (a < b || c < e)
    return false;
  const std::int64_t t_top = region.y1 == 0 ? sheet.trim.top : 0;
  const std::int64_t t_left = region.x1 == 0 ? sheet.trim.left : 0;
  const std::int64_t t_bottom = region.y2 == sheet.width ? sheet.trim.bottom : 0;
  const std::int64_t t_right = region.x2 == sheet.length ? sheet.trim.right : 0;
  const std::int64_t k = parameters.cutter_thickness;
  return fits_along(a, t_left, t_right, b, k, parameters.minimal_break_length_2d) &&
         fits_along(c, t_top, t_bottom, e, k, parameters.minimal_break_width);
}

namespace {

struct t_fit_run {
  std::size_t first = 0;
  std::size_t size = 0;     // parts in the run
  std::size_t counted = 0;  // parts taken under the area cap
  bool turned = false;
  double area = 0;
};

std::vector<t_fit_run> find_runs(const std::vector<t_rect_part>& parts, const t_layout_waste& region,
                                 const t_rect_stock& sheet, const t_cut_parameters& parameters)
{
  const double sheet_area = static_cast<double>(rect_area(sheet.length, sheet.width));
  std::vector<t_fit_run> runs;
  std::size_t i = 0;
  while (i < parts.size()) {
    const t_rect_part& p = parts[i];
    bool turned = false;
    if (part_fits_in_waste(p, region, 0, sheet, parameters))
      turned = false;
    else if (p.allow_rotation != 0 && part_fits_in_waste(p, region, 1, sheet, parameters))
      turned = true;
    else {
      ++i;
      continue;
    }
    t_fit_run run;
    run.first = i;
    run.turned = turned;
    run.area = static_cast<double>(rect_area(p.length, p.width));
    double taken = 0;
    std::size_t j = i;
    while (j < parts.size()) {
      const t_rect_part& q = parts[j];
      const bool same = q.length == p.length && q.width == p.width && (turned || q.allow_rotation == p.allow_rotation);
      if (!same)
        break;
      if (run.area + taken <= sheet_area) {
        taken += run.area;
        run.counted += 1;
      }
      ++j;
    }
    run.size = j - i;
    runs.push_back(run);
    i = j;
  }
  return runs;
}

}  // namespace

void build_fitting_part_list(const std::vector<t_rect_part>& parts, const t_layout_waste& region, t_rect_part_list& out,
                             std::int32_t& capacity, const t_rect_stock& sheet, const t_cut_parameters& parameters)
{
  out.items.clear();
  capacity = 0;
  const auto runs = find_runs(parts, region, sheet, parameters);
  if (!runs.empty()) {
    std::vector<double> areas;
    std::vector<int> order;
    for (std::size_t r = 0; r < runs.size(); ++r) {
      areas.push_back(runs[r].area);
      order.push_back(static_cast<int>(r));
    }
    sort_areas(areas, order);
    double remaining = static_cast<double>(rect_area(sheet.length, sheet.width));
    std::int64_t total = 0;
    for (std::size_t k = 0; k < areas.size() && compare_with_tolerance(remaining, 0, 0.01) == 1; ++k) {
      const auto& run = runs[static_cast<std::size_t>(order[k])];
      // Runs hold only parts of positive size, so the division is defined;
      // the quotient is clamped before it becomes an integer.
      const double q = std::min(std::ceil(remaining / run.area), static_cast<double>(run.size));
      const auto t = static_cast<std::int64_t>(q);
      total += t;
      remaining -= run.area * static_cast<double>(t);
    }
    capacity = static_cast<std::int32_t>(std::min<std::int64_t>(total, std::numeric_limits<std::int32_t>::max()));
  }
  for (const auto& run : runs)
    for (std::size_t k = 0; k < run.counted; ++k) {
      t_rect_part entry = parts[run.first + k];
      if (run.turned) {
        std::swap(entry.length, entry.width);
        entry.rotated = 1;
      }
      out.items.push_back(entry);
    }
  // The strategies size their layouts by the capacity; it never falls below
  // the listed pieces that one sheet can hold by area.
  if (out.items.empty())
    capacity = 0;
}
