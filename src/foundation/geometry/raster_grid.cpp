#include "foundation/geometry/raster_grid.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// Columns stay well inside int32 so that a part shifted by any sheet column
// cannot overflow.
constexpr double max_column = 1073741824.0;  // 2^30
// More rows than this means a row height far finer than any sheet needs.
constexpr double max_rows = 4194304.0;  // 2^22
// Scaled x values closer than this to a whole column count as that column, so
// that rounding noise does not widen every span by a column.
constexpr double column_snap = 1e-6;

// A piece of contour that is monotone in x and in y: a straight edge, or part of
// an arc between two consecutive axis extremes of its circle. Within a row band
// its x extent is therefore spanned by its x at the two clipped heights.
struct t_piece {
  double x_low, y_low;    // the end with the smaller y
  double x_high, y_high;  // the end with the larger y
  bool is_arc;
  double center_x, center_y, radius;
  double side;  // +1: the arc lies right of its centre, -1: left

  double x_at(double y) const
  {
    if (y <= y_low)
      return x_low;
    if (y >= y_high)
      return x_high;
    if (!is_arc)
      return x_low + (y - y_low) * (x_high - x_low) / (y_high - y_low);
    double dy = y - center_y;
    double across = radius * radius - dy * dy;
    double x = center_x + side * std::sqrt(across > 0.0 ? across : 0.0);
    // Keep within the piece's own x range against rounding.
    double lo = std::min(x_low, x_high), hi = std::max(x_low, x_high);
    return std::clamp(x, lo, hi);
  }
};

void add_piece(std::vector<t_piece>& pieces, double xa, double ya, double xb, double yb, bool is_arc, double cx,
               double cy, double radius, double side)
{
  t_piece piece{};
  if (ya <= yb) {
    piece.x_low = xa, piece.y_low = ya, piece.x_high = xb, piece.y_high = yb;
  } else {
    piece.x_low = xb, piece.y_low = yb, piece.x_high = xa, piece.y_high = ya;
  }
  piece.is_arc = is_arc;
  piece.center_x = cx, piece.center_y = cy, piece.radius = radius, piece.side = side;
  pieces.push_back(piece);
}

double degrees_of(double dx, double dy)
{
  double a = std::atan2(dy, dx) * 180.0 / std::numbers::pi;
  return a < 0.0 ? a + 360.0 : a;
}

// Splits an arc at every axis extreme (0, 90, 180, 270 degrees) that lies
// strictly inside its sweep. Splitting only at the top and bottom would leave a
// piece that bulges sideways within a row, and the band's x extent would then
// miss the bulge. False for an arc whose radius or angles are not finite
// numbers (coordinates near the limit of a double).
bool split_arc(std::vector<t_piece>& pieces, const t_raster_edge& edge)
{
  const double cx = edge.center_x, cy = edge.center_y;
  const double radius = std::hypot(edge.start_x - cx, edge.start_y - cy);
  if (!std::isfinite(radius) || !std::isfinite(cx) || !std::isfinite(cy))
    return false;
  if (!(radius > 0.0)) {
    add_piece(pieces, edge.start_x, edge.start_y, edge.end_x, edge.end_y, false, 0, 0, 0, 0);
    return true;
  }
  const double a0 = degrees_of(edge.start_x - cx, edge.start_y - cy);
  const double a1 = degrees_of(edge.end_x - cx, edge.end_y - cy);
  double sweep = edge.clockwise ? a0 - a1 : a1 - a0;
  while (sweep <= 0.0)
    sweep += 360.0;
  while (sweep > 360.0)
    sweep -= 360.0;
  // An arc ending where it starts is a full circle.
  const double closing = std::hypot(edge.end_x - edge.start_x, edge.end_y - edge.start_y);
  if (closing <= 1e-12 * (radius + 1.0))
    sweep = 360.0;
  if (!std::isfinite(sweep))
    return false;
  const double dir = edge.clockwise ? -1.0 : 1.0;
  // Angles along the arc measured from a0; extremes at multiples of 90.
  constexpr double angle_slack = 1e-9;
  double px = edge.start_x, py = edge.start_y;
  double travelled = 0.0;
  while (true) {
    double current = a0 + dir * travelled;
    // Next multiple of 90 strictly ahead in the walking direction.
    double next_extreme;
    if (dir > 0)
      next_extreme = (std::floor(current / 90.0 + angle_slack) + 1.0) * 90.0;
    else
      next_extreme = (std::ceil(current / 90.0 - angle_slack) - 1.0) * 90.0;
    double distance = std::fabs(next_extreme - current);
    bool last = travelled + distance >= sweep - angle_slack;
    double qx, qy, mid;
    if (last) {
      qx = edge.end_x, qy = edge.end_y;
      mid = current + dir * (sweep - travelled) / 2.0;
    } else {
      long quadrant = std::lround(next_extreme / 90.0) % 4;
      if (quadrant < 0)
        quadrant += 4;
      qx = cx + (quadrant == 0 ? radius : quadrant == 2 ? -radius : 0.0);
      qy = cy + (quadrant == 1 ? radius : quadrant == 3 ? -radius : 0.0);
      mid = current + dir * distance / 2.0;
    }
    double side = std::cos(mid * std::numbers::pi / 180.0) >= 0.0 ? 1.0 : -1.0;
    add_piece(pieces, px, py, qx, qy, true, cx, cy, radius, side);
    if (last)
      return true;
    travelled += distance;
    px = qx, py = qy;
  }
}

// False when a point or an arc of the contour is not a finite number: such a
// contour has no raster.
bool collect_pieces(std::vector<t_piece>& pieces, const t_raster_contour& contour)
{
  for (const t_raster_edge& edge : contour) {
    if (!std::isfinite(edge.start_x) || !std::isfinite(edge.start_y) || !std::isfinite(edge.end_x) ||
        !std::isfinite(edge.end_y))
      return false;
    if (!edge.is_arc)
      add_piece(pieces, edge.start_x, edge.start_y, edge.end_x, edge.end_y, false, 0, 0, 0, 0);
    else if (!split_arc(pieces, edge))
      return false;
  }
  return true;
}

struct t_row_interval {
  int32_t row;
  double low, high;
};

struct t_row_crossing {
  int32_t row;
  double x;
};

// Sorts records by row, then by `less` within a row: rows are spread by
// counting (a tall sheet has thousands of rows and few records in each), then
// each row's few records are sorted. `sorted`, `start` and `next` are scratch.
template <typename t_record, typename t_less>
void sort_by_row(std::vector<t_record>& records, std::vector<t_record>& sorted, std::vector<size_t>& start,
                 std::vector<size_t>& next, int32_t num_rows, t_less less)
{
  start.assign(static_cast<size_t>(num_rows) + 1, 0);
  for (const t_record& r : records)
    ++start[static_cast<size_t>(r.row) + 1];
  for (size_t k = 1; k < start.size(); ++k)
    start[k] += start[k - 1];
  sorted.resize(records.size());
  next.assign(start.begin(), start.end() - 1);
  for (const t_record& r : records)
    sorted[next[static_cast<size_t>(r.row)]++] = r;
  for (size_t k = 0; k + 1 < start.size(); ++k)
    if (start[k + 1] - start[k] > 1)
      std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(start[k]),
                sorted.begin() + static_cast<std::ptrdiff_t>(start[k + 1]), less);
  records.swap(sorted);
}

// Lists a rasterisation works in, kept per thread between calls: a tall sheet
// needs lists of hundreds of kilobytes, and fresh memory costs a page fault
// per page. Lists grown beyond a few megabytes are given back after the call.
struct t_raster_scratch {
  std::vector<t_piece> pieces;
  std::vector<t_row_interval> intervals, sorted_intervals;
  std::vector<t_row_crossing> crossings, sorted_crossings;
  std::vector<size_t> start, next;

  void clear()
  {
    pieces.clear();
    intervals.clear();
    crossings.clear();
  }
  template <typename t_value>
  static void give_back_if_large(std::vector<t_value>& v)
  {
    constexpr size_t keep_bytes = size_t{4} << 20;
    if (v.capacity() * sizeof(t_value) > keep_bytes)
      std::vector<t_value>().swap(v);
  }
  void give_back_large()
  {
    give_back_if_large(pieces);
    give_back_if_large(intervals);
    give_back_if_large(sorted_intervals);
    give_back_if_large(crossings);
    give_back_if_large(sorted_crossings);
    give_back_if_large(start);
    give_back_if_large(next);
  }
};

// The calling thread's scratch lists, emptied for one rasterisation and
// trimmed when it ends, whichever way it ends.
class t_scratch_use {
public:
  t_scratch_use() : scratch_(own()) { scratch_.clear(); }
  ~t_scratch_use() { scratch_.give_back_large(); }
  t_scratch_use(const t_scratch_use&) = delete;
  t_scratch_use& operator=(const t_scratch_use&) = delete;
  t_raster_scratch& operator*() { return scratch_; }

private:
  static t_raster_scratch& own()
  {
    thread_local t_raster_scratch scratch;
    return scratch;
  }
  t_raster_scratch& scratch_;
};

bool to_columns(double low, double high, double scale, t_span& out)
{
  double start = std::floor(low * scale + column_snap);
  double end = std::ceil(high * scale - column_snap);
  if (!(start >= -max_column && end <= max_column && start <= end))
    return false;
  out.start = static_cast<int32_t>(start);
  out.end = static_cast<int32_t>(end);
  return true;
}

}  // namespace

namespace {

// Joins touching or overlapping neighbours of a non-empty list sorted by start.
void join_sorted_overlaps(std::vector<t_span>& spans)
{
  size_t out = 0;
  for (size_t i = 1; i < spans.size(); ++i) {
    if (spans[i].start <= spans[out].end)
      spans[out].end = std::max(spans[out].end, spans[i].end);
    else
      spans[++out] = spans[i];
  }
  spans.resize(out + 1);
}

}  // namespace

void merge_overlaps(std::vector<t_span>& spans)
{
  if (spans.empty())
    return;
  std::sort(spans.begin(), spans.end(), [](const t_span& a, const t_span& b) { return a.start < b.start; });
  join_sorted_overlaps(spans);
}

void unite_spans(std::vector<t_span>& spans, std::span<const t_span> other, int32_t shift)
{
  if (other.empty())
    return;
  // Both lists are sorted: merge from the back into the grown list (no
  // scratch memory, this runs for every painted row), then join overlaps.
  const size_t old_size = spans.size();
  spans.resize(old_size + other.size());
  size_t a = old_size, j = other.size(), k = spans.size();
  while (j > 0) {
    const t_span moved{other[j - 1].start + shift, other[j - 1].end + shift};
    if (a > 0 && spans[a - 1].start > moved.start) {
      spans[--k] = spans[--a];
    } else {
      spans[--k] = moved;
      --j;
    }
  }
  join_sorted_overlaps(spans);
}

void free_raster_grid(t_raster_grid& grid)
{
  grid.row_begin.clear();
  grid.spans.clear();
  grid.probe_cells.clear();
  grid.num_rows = 0;
  grid.max_span_end = 0;
  grid.row_begin.push_back(0);
}

void update_max_span_end(t_raster_grid& grid)
{
  grid.max_span_end = 0;
  bool any = false;
  for (int32_t r = 0; r < grid.num_rows; ++r) {
    std::span<const t_span> row = grid.row(r);
    if (row.empty())
      continue;
    if (!any || row.back().end > grid.max_span_end)
      grid.max_span_end = row.back().end;
    any = true;
  }
}

t_raster_contour circle_raster_contour(double center_x, double center_y, double radius)
{
  const double xs[4] = {center_x + radius, center_x, center_x - radius, center_x};
  const double ys[4] = {center_y, center_y + radius, center_y, center_y - radius};
  t_raster_contour contour;
  for (int k = 0; k < 4; ++k) {
    t_raster_edge edge;
    edge.start_x = xs[k], edge.start_y = ys[k];
    edge.end_x = xs[(k + 1) % 4], edge.end_y = ys[(k + 1) % 4];
    edge.is_arc = true;
    edge.clockwise = false;
    edge.center_x = center_x, edge.center_y = center_y;
    contour.push_back(edge);
  }
  return contour;
}

bool rasterize_shape(t_raster_grid& grid, const t_raster_contour& outer, const std::vector<t_raster_contour>& holes,
                     double step, double precision, double scale, bool spans_inside, double row_cap, double column_cap,
                     const std::atomic<bool>* stop)
{
  free_raster_grid(grid);
  grid.step = step;
  grid.scale = scale;
  grid.scaled_width = 0;

  t_scratch_use use;
  t_raster_scratch& scratch = *use;
  std::vector<t_piece>& pieces = scratch.pieces;
  pieces.clear();
  bool finite = collect_pieces(pieces, outer);
  const size_t outer_pieces = pieces.size();
  for (const t_raster_contour& hole : holes)
    finite = finite && collect_pieces(pieces, hole);
  if (!finite)
    return false;
  if (outer_pieces == 0 || !(step > 0.0) || !(scale > 0.0) || !std::isfinite(scale))
    return outer_pieces == 0;

  // The pieces' ends include every extreme of the arcs, so they span the box.
  double min_x = pieces[0].x_low, max_x = min_x, min_y = pieces[0].y_low, max_y = min_y;
  for (size_t i = 0; i < outer_pieces; ++i) {
    const t_piece& p = pieces[i];
    min_x = std::min({min_x, p.x_low, p.x_high});
    max_x = std::max({max_x, p.x_low, p.x_high});
    min_y = std::min(min_y, p.y_low);
    max_y = std::max(max_y, p.y_high);
  }
  const double width_columns = (max_x - min_x) * scale;
  const double height_rows = (max_y - min_y) / step;
  const double rows_allowed = row_cap > 0 ? std::min(row_cap, max_rows) : max_rows;
  const double columns_allowed = column_cap > 0 ? std::min(column_cap, max_column) : max_column;
  if (!(std::fabs(min_x * scale) < max_column && std::fabs(max_x * scale) < max_column &&
        width_columns < columns_allowed && height_rows < rows_allowed))
    return false;
  grid.scaled_width = static_cast<int32_t>(width_columns);
  double whole_rows = std::trunc(height_rows);
  int32_t num_rows = static_cast<int32_t>(whole_rows);
  if (!(std::fabs(height_rows - whole_rows) <= precision))
    ++num_rows;
  if (num_rows <= 0)
    return true;

  // Probe cells: the outer contour's own vertices.
  for (const t_raster_edge& edge : outer) {
    double row_position = (edge.start_y - min_y) / step;
    double whole = std::trunc(row_position);
    int32_t row = static_cast<int32_t>(whole);
    if (std::fabs(row_position - whole) <= precision || row < 0 || row >= num_rows)
      row = -1;
    grid.probe_cells.push_back({row, static_cast<int32_t>(std::floor(edge.start_x * scale + 0.5))});
  }

  // Rows describe the open bands between row lines, shrunk by the precision.
  // That is enough to keep shapes apart: two shapes whose insides overlap
  // overlap strictly inside some band, and a part reaching outside a sheet
  // reaches into the open outside strictly inside some band. A border lying on
  // a row line therefore neither covers nor blocks the whole row next to it.
  const double band_margin = std::min(precision, step / 4.0);

  // Looks at the stop flag once per 65536 rows of work.
  uint64_t work = 0;
  const auto stopped_after = [&](uint64_t rows_done) {
    work += rows_done;
    if (work < (1u << 16))
      return false;
    work = 0;
    return stop != nullptr && stop->load(std::memory_order_relaxed);
  };
  std::vector<t_row_interval>& intervals = scratch.intervals;
  std::vector<t_row_crossing>& crossings = scratch.crossings;
  for (const t_piece& p : pieces) {
    // Rows whose band the piece reaches.
    double first = std::floor((p.y_low - min_y - step - precision) / step);
    double last = std::floor((p.y_high - min_y + precision) / step) + 1.0;
    int32_t r0 = static_cast<int32_t>(std::max(first, 0.0));
    int32_t r1 = static_cast<int32_t>(std::min(last, static_cast<double>(num_rows - 1)));
    for (int32_t r = r0; r <= r1; ++r) {
      double band_low = min_y + r * step + band_margin;
      double band_high = min_y + (r + 1) * step - band_margin;
      double y_a = std::max(band_low, p.y_low);
      double y_b = std::min(band_high, p.y_high);
      if (y_a > y_b)
        continue;
      // The ends themselves where the band holds them (a level edge has both).
      double xa = y_a <= p.y_low ? p.x_low : p.x_at(y_a);
      double xb = y_b >= p.y_high ? p.x_high : p.x_at(y_b);
      intervals.push_back({r, std::min(xa, xb), std::max(xa, xb)});
    }
    if (stopped_after(static_cast<uint64_t>(std::max(r1 - r0, 0)) + 1)) {
      free_raster_grid(grid);
      return false;
    }
    // Crossings with the rows' middle lines, counted half-open in y so that a
    // vertex on a middle line counts once.
    double m_first = std::ceil((p.y_low - min_y) / step - 0.5) - 1.0;
    double m_last = std::floor((p.y_high - min_y) / step - 0.5) + 1.0;
    int32_t m0 = static_cast<int32_t>(std::max(m_first, 0.0));
    int32_t m1 = static_cast<int32_t>(std::min(m_last, static_cast<double>(num_rows - 1)));
    for (int32_t r = m0; r <= m1; ++r) {
      double y = min_y + (r + 0.5) * step;
      if (p.y_low <= y && y < p.y_high)
        crossings.push_back({r, p.x_at(y)});
    }
  }

  // Inside the contours along each middle line (even-odd over the outer
  // contour and the holes): a vertical stretch of band that meets no contour
  // lies wholly inside or wholly outside, so the middle line decides it.
  sort_by_row(crossings, scratch.sorted_crossings, scratch.start, scratch.next, num_rows,
              [](const t_row_crossing& a, const t_row_crossing& b) { return a.x < b.x; });
  size_t c = 0;
  for (int32_t r = 0; r < num_rows; ++r) {
    if (stopped_after(1)) {
      free_raster_grid(grid);
      return false;
    }
    size_t begin = c;
    while (c < crossings.size() && crossings[c].row == r)
      ++c;
    size_t count = c - begin;
    if (spans_inside) {
      for (size_t k = begin; k + 1 < c; k += 2)
        intervals.push_back({r, crossings[k].x, crossings[k + 1].x});
      // An unpaired crossing (rounding on a degenerate contour): cover to the
      // right border rather than lose part of the shape.
      if (count % 2 == 1)
        intervals.push_back({r, crossings[c - 1].x, max_x});
    } else {
      double from = min_x;
      // Holes may reach beyond the outer contour; the grid ends at its box.
      auto block = [&](double low, double high) {
        low = std::max(low, min_x), high = std::min(high, max_x);
        if (low <= high)
          intervals.push_back({r, low, high});
      };
      for (size_t k = begin; k < c; k += 2) {
        block(from, crossings[k].x);
        // An unpaired last crossing blocks everything right of it.
        from = (k + 1 < c) ? crossings[k + 1].x : crossings[k].x;
      }
      block(from, max_x);
    }
  }

  sort_by_row(intervals, scratch.sorted_intervals, scratch.start, scratch.next, num_rows,
              [](const t_row_interval& a, const t_row_interval& b) { return a.low < b.low; });
  grid.num_rows = num_rows;
  grid.row_begin.assign(static_cast<size_t>(num_rows) + 1, 0);
  grid.spans.reserve(intervals.size());
  size_t i = 0;
  for (int32_t r = 0; r < num_rows; ++r) {
    grid.row_begin[static_cast<size_t>(r)] = static_cast<int32_t>(grid.spans.size());
    size_t row_first = grid.spans.size();
    for (; i < intervals.size() && intervals[i].row == r; ++i) {
      t_span span{};
      if (!to_columns(intervals[i].low, intervals[i].high, scale, span)) {
        free_raster_grid(grid);
        return false;
      }
      if (grid.spans.size() > row_first && span.start <= grid.spans.back().end)
        grid.spans.back().end = std::max(grid.spans.back().end, span.end);
      else
        grid.spans.push_back(span);
    }
  }
  grid.row_begin[static_cast<size_t>(num_rows)] = static_cast<int32_t>(grid.spans.size());
  return true;
}

t_raster_contour raster_contour_of(const t_polygon& polygon)
{
  t_raster_contour contour;
  for (int32_t i = 0; i < polygon.count; ++i) {
    const t_polygon_vertex& a = polygon.vertices[i];
    const t_polygon_vertex& b = polygon.vertices[(i + 1) % polygon.count];
    const t_polygon_edge& e = polygon.edges[i];
    t_raster_edge edge;
    edge.start_x = a.x, edge.start_y = a.y;
    edge.end_x = b.x, edge.end_y = b.y;
    edge.is_arc = e.is_arc != 0;
    edge.clockwise = e.direction == 1;
    edge.center_x = e.center.x, edge.center_y = e.center.y;
    contour.push_back(edge);
  }
  return contour;
}

t_raster_contour raster_contour_of(const t_circle& circle)
{
  return circle_raster_contour(circle.center.x, circle.center.y, circle.radius);
}

t_raster_contour raster_contour_of(const t_shape& shape)
{
  if (shape.polygon)
    return raster_contour_of(*shape.polygon);
  if (shape.circle)
    return raster_contour_of(*shape.circle);
  return {};
}
