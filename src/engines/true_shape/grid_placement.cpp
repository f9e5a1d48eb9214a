/*
 * Searches a sheet's raster grid for a free position for a part's grid, and paints placed parts
 * into it. Both strategies walk rows upward and columns rightward and rely on grid_overlaps, whose
 * hint lets them jump past a blocked span instead of stepping one column at a time. Sheet spans
 * are blocked stretches, and a position is free only where a blocked span still follows on its
 * right, so a sheet row has to be closed by one. First fit also keeps a cached position per grid,
 * which stays usable only while the sheet gains blocked spans and loses none.
 */
#include "engines/true_shape/grid_placement.h"

#include <algorithm>

#include "foundation/compare.h"

namespace {

// First span of a sorted, disjoint row whose end lies beyond x (their ends are
// sorted too), searched from index `from`.
size_t first_end_after(std::span<const t_span> row, size_t from, int32_t x)
{
  // Ends are exclusive: with spans [0,5) and [8,12), x = 5 gives index 1, because the first span
  // no longer covers 5.
  auto it = std::upper_bound(row.begin() + static_cast<std::ptrdiff_t>(from), row.end(), x,
                             [](int32_t value, const t_span& s) { return value < s.end; });
  return static_cast<size_t>(it - row.begin());
}

bool is_empty_box(const t_bounds& b)
{
  // Only inverted corners count as empty; a box of zero width or height does not.
  return b.max_x < b.min_x || b.max_y < b.min_y;
}

// Counts the rows a scan compares (each test of a position compares at most
// the part's rows) and looks at the stop flag once enough work has passed.
class t_work_meter {
public:
  // The extra 1 makes the meter advance even for a part without rows.
  t_work_meter(const t_search_signals& signals, const t_raster_grid& part)
      : signals_(signals), per_test_(static_cast<uint64_t>(part.num_rows) + 1)
  {}
  // After one more position tested: true once a stop has been asked.
  bool stopped()
  {
    // A part of 255 rows adds 256 per test, so the flag is read on every 256th test.
    work_ += per_test_;
    if (work_ < stop_check_work)
      return false;
    work_ = 0;
    return signals_.stopped();
  }

private:
  // Held by reference, so the signals must outlive the meter.
  const t_search_signals& signals_;
  uint64_t per_test_;
  uint64_t work_ = 0;
};

}  // namespace

bool grid_overlaps(const t_raster_grid& sheet, const t_raster_grid& part, int32_t c, int32_t r, int32_t& next_column,
                   bool& row_exhausted)
{
  next_column = 0;
  row_exhausted = false;
  const auto probes = static_cast<int32_t>(part.probe_cells.size());
  // The probe cells are a cheap first rejection, used when there are fewer of them than rows. They
  // can only prove an overlap; a free answer needs the full comparison below.
  if (probes > 0 && probes < part.num_rows) {
    for (const t_probe_cell& probe : part.probe_cells) {
      if (probe.row == -1 || r + probe.row >= sheet.num_rows || r + probe.row < 0)
        continue;
      const std::span<const t_span> row = sheet.row(r + probe.row);
      // A row without spans has no closing span on the right, so it counts as having no free place
      // at all.
      if (row.empty()) {
        row_exhausted = true;
        return true;
      }
      const int32_t x = c + probe.column;
      const size_t k = first_end_after(row, 0, x);
      if (k == row.size()) {
        if (row.back().start >= x)
          continue;  // a zero-width span at x does not block the probe
        row_exhausted = true;
        return true;
      }
      // A span starting exactly at x is left to the full comparison.
      if (row[k].start < x) {
        // Moves the probe onto the span's exclusive end: for span [4,10), probe column 3 and c =
        // 5, the probe is at 8 and the next column is 7, as 7 + 3 = 10.
        next_column = row[k].end - probe.column;
        return true;
      }
    }
  }
  for (int32_t i = 0; i < part.num_rows; ++i) {
    const std::span<const t_span> part_row = part.row(i);
    if (part_row.empty())
      continue;
    const std::span<const t_span> row = sheet.row(r + i);
    // Both rows are sorted, so the search for the next part span can go on from k instead of
    // starting over.
    size_t k = 0;
    for (const t_span& s : part_row) {
      if (k == row.size()) {
        row_exhausted = true;
        return true;
      }
      k = first_end_after(row, k, c + s.start);
      if (k == row.size()) {
        row_exhausted = true;
        return true;
      }
      // Touching is allowed. With blocked [10,20) and part span [2,6), c = 4 ends at 10 and fits;
      // c = 5 ends at 11 and yields next column 18.
      if (row[k].start < c + s.end) {
        next_column = row[k].end - s.start;
        return true;
      }
    }
  }
  return false;
}

bool find_first_fit(const t_raster_grid& sheet, const t_raster_grid& part, int32_t& column, int32_t& row,
                    int32_t& row_limit, t_grid_position& cache, const t_search_signals& signals)
{
  t_work_meter meter(signals, part);
  const int32_t last_row = std::min(row_limit, sheet.num_rows - part.num_rows);
  int32_t r = cache.row == -1 ? 0 : cache.row;
  if (r > last_row)
    return false;
  // A fresh cache holds column -1, which becomes 0 here.
  int32_t c = std::max(0, (cache.row == -1 || cache.row == r) ? cache.column : 0);
  // Negative when the part is wider than the sheet; then no column is tried in any row and the
  // search fails.
  const int32_t last_column = sheet.scaled_width - part.scaled_width;
  for (;;) {
    while (c <= last_column) {
      int32_t next = 0;
      bool exhausted = false;
      if (!grid_overlaps(sheet, part, c, r, next, exhausted)) {
        column = c;
        row = r;
        cache = {c, r};
        row_limit = r;
        return true;
      }
      // A stop gives the same false as a failed search, so callers have to ask the signals which
      // one it was.
      if (meter.stopped())
        return false;
      if (exhausted)
        break;
      // The hint may not lie beyond c; at least one step right keeps the loop from hanging.
      c = std::max(next, c + 1);
    }
    if (++r > last_row)
      return false;
    // The cached column applies to the first row only; later rows start at the left edge.
    c = 0;
  }
}

// Rebuilds the touched rows in scratch vectors, swaps them into the flat span array in one piece,
// then repairs the row offsets.
void paint_grid(t_raster_grid& sheet, const t_raster_grid& part, int32_t c, int32_t r)
{
  const int32_t r0 = std::max(0, r);
  const int32_t r1 = std::min(sheet.num_rows, r + part.num_rows);
  if (r0 >= r1)
    return;
  // Scratch kept per thread: painting runs in every evaluation, on every worker.
  thread_local std::vector<t_span> middle;
  thread_local std::vector<int32_t> counts;
  thread_local std::vector<t_span> row;
  middle.clear();
  counts.clear();
  for (int32_t sr = r0; sr < r1; ++sr) {
    const std::span<const t_span> old = sheet.row(sr);
    row.assign(old.begin(), old.end());
    unite_spans(row, part.row(sr - r), c);
    counts.push_back(static_cast<int32_t>(row.size()));
    middle.insert(middle.end(), row.begin(), row.end());
  }
  // Both offsets must be read before row_begin is changed below.
  const auto begin = static_cast<std::ptrdiff_t>(sheet.row_begin[static_cast<size_t>(r0)]);
  const auto end = static_cast<std::ptrdiff_t>(sheet.row_begin[static_cast<size_t>(r1)]);
  // Negative when uniting merged more spans than it added.
  const auto delta = static_cast<int32_t>(static_cast<std::ptrdiff_t>(middle.size()) - (end - begin));
  sheet.spans.erase(sheet.spans.begin() + begin, sheet.spans.begin() + end);
  sheet.spans.insert(sheet.spans.begin() + begin, middle.begin(), middle.end());
  // The offset of r0 itself stays. With offsets 0,2,5,7 and row 1 shrinking from 3 spans to 1,
  // offset 2 becomes 3 and the later loop moves 7 to 5.
  for (int32_t sr = r0; sr < r1; ++sr)
    sheet.row_begin[static_cast<size_t>(sr) + 1] =
        sheet.row_begin[static_cast<size_t>(sr)] + counts[static_cast<size_t>(sr - r0)];
  for (size_t k = static_cast<size_t>(r1) + 1; k < sheet.row_begin.size(); ++k)
    sheet.row_begin[k] += delta;
}

bool place_first_fit(const t_raster_grid& sheet, const t_placement_request& q, const t_bounds& layout,
                     t_placement_found& found, const t_search_signals& signals)
{
  found = {};
  bool result = false;
  // Starting at the sheet height means a lower position has to be found before anything is
  // accepted as lower.
  double best_y = q.sheet_height;
  t_bounds best_box;
  best_box.init();
  bool first = true;
  int32_t best_limit = -1;
  for (int32_t k = 0; k < q.entry_count; ++k) {
    if ((q.pass == 0) != (q.choices[k] != 0))
      continue;
    signals.step();
    if (signals.stopped())
      return result;
    const int32_t g = q.first_grid + k;
    const t_raster_grid& grid = (*q.grids)[static_cast<size_t>(g)];
    t_grid_position& cache = (*q.cache)[static_cast<size_t>(g)];
    const int32_t room = sheet.num_rows - grid.num_rows;
    // A grid without rows (a shape the raster could not hold) has no
    // footprint: it would "fit" anywhere and overlap everything.
    if (room < 0 || grid.num_rows == 0)
      continue;
    int32_t c = 0, r = 0;
    if (q.kind == 0) {
      // Once one orientation has a place, the others need not search above its row.
      int32_t limit = room;
      if (first)
        best_limit = room;
      else
        limit = std::min(room, best_limit);
      if (!find_first_fit(sheet, grid, c, r, limit, cache, signals)) {
        // A stopped scan left rows unsearched, so it must not reach the cache update below.
        if (signals.stopped())
          return result;
        // Rows up to limit were searched in full without a fit, so the next part with this grid
        // can start there.
        if (cache.row < limit)
          cache.row = limit;
        continue;
      }
      const double y = r * q.resolution;
      t_bounds box = layout;
      // Columns are divided by scale and rows multiplied by resolution: with scale 100 and
      // resolution 0.5, column 250 and row 6 lie at (2.5, 3.0).
      box.add_rectangle(c / q.scale, y, grid.max_span_end / q.scale, grid.num_rows * q.resolution);
      const int order = compare_with_tolerance(y, best_y, q.precision);
      if (order < 0 || (order == 0 && box.area_less_than(best_box))) {
        found = {c, r, k};
        cache.column = c;
        best_y = y;
        best_box = box;
        first = false;
        result = true;
      }
      best_limit = std::min(best_limit, r);
    } else {
      int32_t limit = room;
      if (!find_first_fit(sheet, grid, c, r, limit, cache, signals))
        continue;
      const double y = r * q.resolution;
      // Circles need a strictly lower row, so no layout box is built for them.
      if (compare_with_tolerance(y, best_y, q.precision) < 0) {
        found = {c, r, k};
        cache.column = c;
        best_y = y;
        result = true;
      }
    }
  }
  return result;
}

bool place_smallest_box(const t_raster_grid& sheet, const t_placement_request& q, const t_bounds& layout,
                        t_placement_found& found, const t_search_signals& signals)
{
  if (is_empty_box(layout))
    return place_first_fit(sheet, q, layout, found, signals);
  found = {};
  bool result = false;
  int32_t widest = 0, tallest = 0;
  const int32_t considered = q.kind == 0 ? q.entry_count : std::min(q.entry_count, 1);
  for (int32_t k = 0; k < considered; ++k) {
    const t_raster_grid& g = (*q.grids)[static_cast<size_t>(q.first_grid + k)];
    widest = std::max(widest, g.max_span_end);
    tallest = std::max(tallest, g.num_rows);
  }
  // The starting box to beat is the layout extended by the largest footprint plus a margin of 1; a
  // position whose box is not smaller than that is refused.
  t_bounds best = layout;
  best.shift_max_corner(widest / q.scale + 1.0, tallest * q.resolution + 1.0);
  for (int32_t k = 0; k < q.entry_count; ++k) {
    if ((q.pass == 0) != (q.choices[k] != 0))
      continue;
    signals.step();
    if (signals.stopped())
      return result;
    const t_raster_grid& grid = (*q.grids)[static_cast<size_t>(q.first_grid + k)];
    const int32_t room = sheet.num_rows - grid.num_rows;
    // A grid without rows (a shape the raster could not hold) has no
    // footprint: it would "fit" anywhere and overlap everything.
    if (room < 0 || grid.num_rows == 0)
      continue;
    t_work_meter meter(signals, grid);
    for (int32_t r = 0; r <= room; ++r) {
      // Higher rows only raise the top further, and best shrinks as positions are found, so this
      // cut gets tighter.
      if ((r + grid.num_rows) * q.resolution > best.max_y)
        break;
      if (grid.scaled_width <= sheet.scaled_width) {
        const int32_t last_column = sheet.scaled_width - grid.scaled_width;
        int32_t c = 0;
        while (c <= last_column) {
          int32_t next = 0;
          bool exhausted = false;
          const bool overlaps = grid_overlaps(sheet, grid, c, r, next, exhausted);
          // The stop is looked at before the result is used, so a free position found in this very
          // test is dropped.
          if (meter.stopped())
            return result;
          if (overlaps) {
            if (exhausted)
              break;
            c = std::max(next, c + 1);
            continue;
          }
          t_bounds box = layout;
          box.add_rectangle(c / q.scale, r * q.resolution, grid.max_span_end / q.scale, grid.num_rows * q.resolution);
          if (box.area_less_than(best)) {
            best = box;
            found = {c, r, k};
            result = true;
          }
          // Columns further right in this row cannot give a smaller box.
          break;
        }
      }
      // The layout does not grow at all, so no higher row can do better. Only the row loop ends;
      // the remaining orientations are still tried.
      if (best.fits_inside(layout, q.precision))
        break;
    }
  }
  return result;
}
