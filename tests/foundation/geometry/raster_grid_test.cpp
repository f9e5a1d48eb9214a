#include "foundation/geometry/raster_grid.h"

#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "foundation/compiler_quirks.h"

namespace {

constexpr double pi = std::numbers::pi;

t_raster_edge line(double x0, double y0, double x1, double y1)
{
  t_raster_edge e;
  e.start_x = x0, e.start_y = y0, e.end_x = x1, e.end_y = y1;
  return e;
}

t_raster_edge arc(double x0, double y0, double x1, double y1, double cx, double cy, bool clockwise)
{
  t_raster_edge e = line(x0, y0, x1, y1);
  e.is_arc = true;
  e.clockwise = clockwise;
  e.center_x = cx, e.center_y = cy;
  return e;
}

t_raster_contour rectangle(double x0, double y0, double x1, double y1)
{
  return {line(x0, y0, x1, y0), line(x1, y0, x1, y1), line(x1, y1, x0, y1), line(x0, y1, x0, y0)};
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
std::string row_text(const t_raster_grid& grid, int32_t r)
{
  std::string out;
  for (const t_span& s : grid.row(r))
    out += "[" + std::to_string(s.start) + "," + std::to_string(s.end) + ")";
  return out;
}
KETRANO_GCC12_RESTRICT_ON

// --- A geometric oracle, independent of the rasteriser: contours are sampled
// densely, membership is even-odd over all contours, and points too close to
// a border to decide are left out.

struct t_sample_contour {
  std::vector<std::pair<double, double>> polyline;   // dense, closed
  std::vector<std::pair<double, double>> on_border;  // exact border points, arc extremes included
};

double arc_sweep(const t_raster_edge& e, double& a0)
{
  a0 = std::atan2(e.start_y - e.center_y, e.start_x - e.center_x);
  double a1 = std::atan2(e.end_y - e.center_y, e.end_x - e.center_x);
  double sweep = e.clockwise ? a0 - a1 : a1 - a0;
  while (sweep <= 1e-12)
    sweep += 2 * pi;
  while (sweep > 2 * pi)
    sweep -= 2 * pi;
  if (std::hypot(e.end_x - e.start_x, e.end_y - e.start_y) < 1e-12)
    sweep = 2 * pi;
  return sweep;
}

t_sample_contour sample(const t_raster_contour& contour)
{
  t_sample_contour out;
  for (const t_raster_edge& e : contour) {
    if (!e.is_arc) {
      for (int i = 0; i < 64; ++i) {
        double t = i / 64.0;
        out.polyline.push_back({e.start_x + t * (e.end_x - e.start_x), e.start_y + t * (e.end_y - e.start_y)});
      }
      for (int i = 0; i <= 16; ++i) {
        double t = i / 16.0;
        out.on_border.push_back({e.start_x + t * (e.end_x - e.start_x), e.start_y + t * (e.end_y - e.start_y)});
      }
      continue;
    }
    double a0 = 0;
    double sweep = arc_sweep(e, a0);
    double dir = e.clockwise ? -1 : 1;
    double r = std::hypot(e.start_x - e.center_x, e.start_y - e.center_y);
    const int n = 512;
    for (int i = 0; i < n; ++i) {
      double a = a0 + dir * sweep * i / n;
      out.polyline.push_back({e.center_x + r * std::cos(a), e.center_y + r * std::sin(a)});
    }
    for (int i = 0; i <= 64; ++i) {
      double a = a0 + dir * sweep * i / 64;
      out.on_border.push_back({e.center_x + r * std::cos(a), e.center_y + r * std::sin(a)});
    }
    // The circle's extreme points that the arc passes: where a careless
    // rasteriser loses a bulge.
    for (int q = -8; q <= 8; ++q) {
      double a = q * pi / 2;
      double along = dir * (a - a0);
      if (along > 0 && along < sweep)
        out.on_border.push_back({e.center_x + r * std::cos(a), e.center_y + r * std::sin(a)});
    }
  }
  return out;
}

bool crosses_parity(const std::vector<t_sample_contour>& contours, double x, double y)
{
  bool inside = false;
  for (const t_sample_contour& c : contours) {
    const auto& p = c.polyline;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      if ((p[i].second > y) != (p[j].second > y)) {
        double xc = p[j].first + (y - p[j].second) * (p[i].first - p[j].first) / (p[i].second - p[j].second);
        if (x < xc)
          inside = !inside;
      }
    }
  }
  return inside;
}

double distance_to_border(const std::vector<t_sample_contour>& contours, double x, double y)
{
  double best = 1e300;
  for (const t_sample_contour& c : contours) {
    const auto& p = c.polyline;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
      double ax = p[j].first, ay = p[j].second, bx = p[i].first, by = p[i].second;
      double dx = bx - ax, dy = by - ay;
      double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / len2, 0.0, 1.0) : 0.0;
      best = std::min(best, std::hypot(x - ax - t * dx, y - ay - t * dy));
    }
  }
  return best;
}

bool span_holds_cell(const t_raster_grid& grid, int32_t r, double column)
{
  double cell = std::floor(column);
  for (const t_span& s : grid.row(r))
    if (s.start <= cell && cell < s.end)
      return true;
  return false;
}

// A covered point: the unit column cell holding it is covered; a point exactly
// on a cell border may be covered by the cell on either side.
bool covers_point(const t_raster_grid& grid, int32_t r, double column)
{
  return span_holds_cell(grid, r, column - 1e-7) || span_holds_cell(grid, r, column + 1e-7);
}

struct t_region {
  t_raster_contour outer;
  std::vector<t_raster_contour> holes;
};

using t_points = std::vector<std::pair<double, double>>;

// Sample points of a region, classified once in the region's own frame.
struct t_region_samples {
  t_points outer;    // on the outer contour
  t_points border;   // on some contour
  t_points inside;   // inside the region (even-odd), clear of every border
  t_points outside;  // outside the region within its box or in a hole, clear of every border
};

t_region_samples classify(const t_region& region, std::mt19937& random)
{
  std::vector<t_sample_contour> contours{sample(region.outer)};
  for (const auto& h : region.holes)
    contours.push_back(sample(h));
  t_region_samples out;
  out.outer = contours[0].on_border;
  for (const auto& c : contours)
    out.border.insert(out.border.end(), c.on_border.begin(), c.on_border.end());
  auto box = [](const t_sample_contour& c, double& x0, double& y0, double& x1, double& y1) {
    x0 = y0 = 1e300, x1 = y1 = -1e300;
    for (auto [x, y] : c.on_border)
      x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  };
  double x0, y0, x1, y1;
  box(contours[0], x0, y0, x1, y1);
  const double size = std::max(x1 - x0, y1 - y0);
  auto add = [&](double x, double y, double margin) {
    if (distance_to_border(contours, x, y) <= margin)
      return;
    (crosses_parity(contours, x, y) ? out.inside : out.outside).push_back({x, y});
  };
  // Above the box too: the top row of a grid may reach beyond it.
  std::uniform_real_distribution<double> ux(x0, x1), uy(y0, y1 + 0.5 * size);
  for (int i = 0; i < 1500; ++i)
    add(ux(random), uy(random), 1e-3 * size);
  for (size_t h = 1; h < contours.size(); ++h) {
    double hx0, hy0, hx1, hy1;
    box(contours[h], hx0, hy0, hx1, hy1);
    std::uniform_real_distribution<double> hx(hx0, hx1), hy(hy0, hy1);
    for (int i = 0; i < 150; ++i)
      add(hx(random), hy(random), 1e-3 * std::max(hx1 - hx0, hy1 - hy0));
  }
  return out;
}

void map_point(int frame, double& x, double& y)
{
  for (int k = 0; k < frame % 4; ++k) {
    double t = x;
    x = -y;
    y = t;
  }
  if (frame >= 4)
    x = -x;
}

t_points in_frame(const t_points& points, int frame)
{
  t_points out = points;
  for (auto& [x, y] : out)
    map_point(frame, x, y);
  return out;
}

double lowest(const t_points& points)
{
  double y0 = 1e300;
  for (auto [x, y] : points)
    y0 = std::min(y0, y);
  return y0;
}

// Every border point and every inner point of the part lies in a covered cell
// of each row whose closed band holds it.
void expect_part_covered(const t_region& region, const t_region_samples& samples, double step, double scale,
                         const std::string& what)
{
  t_raster_grid grid;
  ASSERT_TRUE(rasterize_shape(grid, region.outer, region.holes, step, 1e-9, scale, true)) << what;
  const double min_y = lowest(samples.outer);
  int failures = 0;
  auto check = [&](double x, double y, const char* kind) {
    double position = (y - min_y) / step;
    int32_t r = static_cast<int32_t>(std::floor(position));
    if (r < 0 || r >= grid.num_rows || position - r < 1e-6 || r + 1 - position < 1e-6)
      return;
    if (!covers_point(grid, r, x * scale) && ++failures <= 3)
      ADD_FAILURE() << what << ": " << kind << " point (" << x << ", " << y << ") not covered in row " << r << " "
                    << row_text(grid, r);
  };
  for (auto [x, y] : samples.border)
    check(x, y, "border");
  for (auto [x, y] : samples.inside)
    check(x, y, "inner");
}

// Every point outside the sheet (within the grid) or inside one of its holes
// lies in a blocked cell of the row whose open band holds it.
void expect_sheet_blocked(const t_region& region, const t_region_samples& samples, double step, double scale,
                          const std::string& what)
{
  t_raster_grid grid;
  ASSERT_TRUE(rasterize_shape(grid, region.outer, {region.holes}, step, 1e-9, scale, false)) << what;
  double min_x = 1e300, max_x = -1e300;
  for (auto [x, y] : samples.outer)
    min_x = std::min(min_x, x), max_x = std::max(max_x, x);
  const double min_y = lowest(samples.outer);
  int failures = 0;
  for (auto [x, y] : samples.outside) {
    double position = (y - min_y) / step;
    int32_t r = static_cast<int32_t>(std::floor(position));
    if (r < 0 || r >= grid.num_rows || position - r < 1e-6 || r + 1 - position < 1e-6 || x < min_x || x > max_x)
      continue;
    if (!covers_point(grid, r, x * scale) && ++failures <= 3)
      ADD_FAILURE() << what << ": free point (" << x << ", " << y << ") outside the sheet in row " << r << " "
                    << row_text(grid, r);
  }
}

// A random star-shaped contour around (cx, cy) whose edges are straight or
// arcs bulging either way, up to beyond a half circle.
t_raster_contour random_contour(std::mt19937& random, double cx, double cy, double radius)
{
  std::uniform_int_distribution<int> count(3, 10);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int n = count(random);
  std::vector<double> angles;
  for (int i = 0; i < n; ++i)
    angles.push_back(unit(random) * 2 * pi);
  std::sort(angles.begin(), angles.end());
  std::vector<std::pair<double, double>> points;
  for (double a : angles) {
    double r = radius * (0.4 + 0.6 * unit(random));
    points.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  t_raster_contour contour;
  for (int i = 0; i < n; ++i) {
    auto [x0, y0] = points[static_cast<size_t>(i)];
    auto [x1, y1] = points[static_cast<size_t>((i + 1) % n)];
    double chord = std::hypot(x1 - x0, y1 - y0);
    if (unit(random) < 0.5 || chord < 1e-9) {
      contour.push_back(line(x0, y0, x1, y1));
      continue;
    }
    double sweep = (0.1 + 1.2 * unit(random)) * pi;  // up to 234 degrees
    bool clockwise = unit(random) < 0.5;
    double r = chord / (2 * std::sin(sweep / 2));
    double h = r * std::cos(sweep / 2);
    double nx = -(y1 - y0) / chord, ny = (x1 - x0) / chord;  // left normal
    double side = clockwise ? -1 : 1;
    contour.push_back(arc(x0, y0, x1, y1, (x0 + x1) / 2 + side * nx * h, (y0 + y1) / 2 + side * ny * h, clockwise));
  }
  return contour;
}

// The eight starting frames: quarter turns, each with and without a reflection
// across the y axis (which reverses arcs).
t_raster_contour in_frame(const t_raster_contour& contour, int frame)
{
  auto map = [frame](double& x, double& y) { map_point(frame, x, y); };
  t_raster_contour out = contour;
  for (t_raster_edge& e : out) {
    map(e.start_x, e.start_y);
    map(e.end_x, e.end_y);
    map(e.center_x, e.center_y);
    if (frame >= 4)
      e.clockwise = !e.clockwise;
  }
  return out;
}

t_region in_frame(const t_region& region, int frame)
{
  t_region out{in_frame(region.outer, frame), {}};
  for (const auto& h : region.holes)
    out.holes.push_back(in_frame(h, frame));
  return out;
}

// A slot of width 0.8 with semicircular ends: at resolution 1 each end bulges
// sideways within one row.
t_region stadium()
{
  return {{line(0, 0, 5, 0), arc(5, 0, 5, 0.8, 5, 0.4, false), line(5, 0.8, 0, 0.8), arc(0, 0.8, 0, 0, 0, 0.4, false)},
          {}};
}

// A 270-degree arc that starts exactly at the top of its circle, closed by two
// straight edges through the centre.
t_region three_quarter_disc()
{
  return {{arc(0, 3, 3, 0, 0, 0, false), line(3, 0, 0, 0), line(0, 0, 0, 3)}, {}};
}

TEST(RasterGrid, RectangleRowsInBothModes)
{
  t_raster_grid part, sheet;
  ASSERT_TRUE(rasterize_shape(part, rectangle(0, 0, 10, 4), {}, 1.0, 1e-6, 1.0, true));
  ASSERT_TRUE(rasterize_shape(sheet, rectangle(0, 0, 10, 4), {}, 1.0, 1e-6, 1.0, false));
  ASSERT_EQ(part.num_rows, 4);
  ASSERT_EQ(sheet.num_rows, 4);
  EXPECT_EQ(part.scaled_width, 10);
  for (int32_t r = 0; r < 4; ++r) {
    EXPECT_EQ(row_text(part, r), "[0,10)");
    // Borders on row lines do not block the row; the sides mark zero-width spans.
    EXPECT_EQ(row_text(sheet, r), "[0,0)[10,10)");
  }
}

TEST(RasterGrid, RowCountFollowsHeightWithinPrecision)
{
  struct t_case {
    const char* name;
    double height;
    int32_t rows;
  };
  const t_case cases[] = {{"exact", 4.0, 4},
                          {"just above", 4.0 + 1e-7, 4},
                          {"partial row", 4.1, 5},
                          {"below one row", 0.3, 1},
                          {"flat", 0.0, 0}};
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_raster_grid part, sheet;
    ASSERT_TRUE(rasterize_shape(part, rectangle(0, 0, 10, c.height), {}, 1.0, 1e-6, 1.0, true));
    ASSERT_TRUE(rasterize_shape(sheet, rectangle(0, 0, 10, c.height), {}, 1.0, 1e-6, 1.0, false));
    EXPECT_EQ(part.num_rows, c.rows);
    EXPECT_EQ(sheet.num_rows, c.rows);
    if (c.height == 4.1) {
      // The border crosses the top row: the part covers it, the sheet blocks it.
      EXPECT_EQ(row_text(part, 4), "[0,10)");
      EXPECT_EQ(row_text(sheet, 4), "[0,10)");
    }
  }
}

TEST(RasterGrid, ProbeCellsMarkVerticesOnRowLines)
{
  t_raster_grid grid;
  t_raster_contour triangle{line(0, 0, 4, 0), line(4, 0, 2, 2.5), line(2, 2.5, 0, 0)};
  ASSERT_TRUE(rasterize_shape(grid, triangle, {}, 1.0, 1e-6, 1.0, true));
  ASSERT_EQ(grid.probe_cells.size(), 3u);
  EXPECT_EQ(grid.probe_cells[0].row, -1);
  EXPECT_EQ(grid.probe_cells[1].row, -1);
  EXPECT_EQ(grid.probe_cells[2].row, 2);
  EXPECT_EQ(grid.probe_cells[2].column, 2);

  t_raster_grid circle;
  ASSERT_TRUE(rasterize_shape(circle, circle_raster_contour(5, 5, 5), {}, 2.0, 1e-6, 1.0, true));
  EXPECT_EQ(circle.probe_cells.size(), 4u);
}

TEST(RasterGrid, PartHolesAreCutOutOnlyWhenGiven)
{
  t_raster_grid solid, holed;
  t_raster_contour outer = rectangle(0, 0, 10, 10);
  ASSERT_TRUE(rasterize_shape(solid, outer, {}, 1.0, 1e-6, 1.0, true));
  ASSERT_TRUE(rasterize_shape(holed, outer, {rectangle(3, 3, 7, 7)}, 1.0, 1e-6, 1.0, true));
  EXPECT_EQ(row_text(solid, 4), "[0,10)");
  for (int32_t r : {3, 4, 5, 6})
    EXPECT_EQ(row_text(holed, r), "[0,3)[7,10)");
  EXPECT_EQ(row_text(holed, 2), "[0,10)");
  EXPECT_EQ(row_text(holed, 7), "[0,10)");
}

TEST(RasterGrid, SheetHoleBetweenTwoRowLinesIsBlocked)
{
  t_raster_grid sheet;
  // A hole 0.2 high strictly between the lines y = 2 and y = 3.
  ASSERT_TRUE(rasterize_shape(sheet, rectangle(0, 0, 10, 10), {rectangle(4, 2.4, 5, 2.6)}, 1.0, 1e-6, 1.0, false));
  EXPECT_EQ(row_text(sheet, 2), "[0,0)[4,5)[10,10)");
  EXPECT_EQ(row_text(sheet, 1), "[0,0)[10,10)");
  EXPECT_EQ(row_text(sheet, 3), "[0,0)[10,10)");
}

TEST(RasterGrid, ArcBulgingSidewaysInsideOneRowIsCovered)
{
  // Stadium ends reach x = -0.4 and x = 5.4, both inside the single row.
  t_raster_grid grid;
  ASSERT_TRUE(rasterize_shape(grid, stadium().outer, {}, 1.0, 1e-6, 10.0, true));
  ASSERT_EQ(grid.num_rows, 1);
  EXPECT_EQ(row_text(grid, 0), "[-4,54)");
  t_raster_grid sheet;
  ASSERT_TRUE(rasterize_shape(sheet, rectangle(-1, -1, 7, 2), {stadium().outer}, 1.0, 1e-6, 10.0, false));
  // Row 1 is y in (0, 1): the slot's hole blocks its full width there.
  EXPECT_EQ(row_text(sheet, 1), "[-10,-10)[-4,54)[70,70)");
}

double region_size(const t_region_samples& samples)
{
  double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
  for (auto [x, y] : samples.outer)
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
  return std::max(x1 - x0, y1 - y0);
}

// Rasterises each region in all eight starting frames at several row heights
// (a row taller than the shape, and finer ones) and column scales (coarse, and
// the engine's 1e8 columns) and checks it with `expect`.
template <typename t_expect>
void for_every_frame_and_resolution(const std::vector<std::pair<std::string, t_region>>& regions, std::mt19937& random,
                                    t_expect expect)
{
  for (const auto& [name, region] : regions) {
    t_region_samples samples = classify(region, random);
    double size = region_size(samples);
    for (int frame = 0; frame < 8; ++frame) {
      t_region framed = in_frame(region, frame);
      t_region_samples framed_samples{in_frame(samples.outer, frame), in_frame(samples.border, frame),
                                      in_frame(samples.inside, frame), in_frame(samples.outside, frame)};
      for (double rows : {0.7, 3.0, 17.0, 60.0})
        for (double columns : {40.0, 1e8})
          expect(framed, framed_samples, size / rows, columns / size,
                 name + " rows " + std::to_string(rows) + " columns " + std::to_string(columns) + " frame " +
                     std::to_string(frame));
    }
  }
}

TEST(RasterGrid, PartCoverageOracle)
{
  std::mt19937 random(12345);
  std::vector<std::pair<std::string, t_region>> regions{{"stadium", stadium()},
                                                        {"three quarter disc", three_quarter_disc()},
                                                        {"circle", {circle_raster_contour(2, 3, 1.7), {}}}};
  for (int i = 0; i < 6; ++i) {
    t_region region{random_contour(random, 0, 0, 10), {}};
    if (i % 2 == 1)
      region.holes.push_back(random_contour(random, 0.5, -0.5, 2));
    regions.push_back({"random " + std::to_string(i), region});
  }
  for_every_frame_and_resolution(regions, random, expect_part_covered);
}

TEST(RasterGrid, SheetBlockingOracle)
{
  std::mt19937 random(777);
  std::vector<std::pair<std::string, t_region>> regions;
  regions.push_back({"rectangle with a thin hole and a slot",
                     {rectangle(0, 0, 20, 12), {rectangle(3, 2.45, 4, 2.55), stadium().outer}}});
  regions.push_back(
      {"circle with a tiny round defect", {circle_raster_contour(10, 10, 10), {circle_raster_contour(13, 7.5, 0.05)}}});
  for (int i = 0; i < 6; ++i) {
    t_region region{random_contour(random, 0, 0, 10), {}};
    region.holes.push_back(random_contour(random, 1, 1, 1.5));
    if (i % 2 == 0)
      region.holes.push_back(circle_raster_contour(-1.5, -1.0, 0.1));
    regions.push_back({"random " + std::to_string(i), region});
  }
  for_every_frame_and_resolution(regions, random, expect_sheet_blocked);
}

TEST(RasterGrid, RefusesGridsBeyondTheColumnRange)
{
  t_raster_grid grid;
  // Columns of a part 30 times wider than the scale's reference width.
  EXPECT_FALSE(rasterize_shape(grid, rectangle(0, 0, 300, 1), {}, 1.0, 1e-6, 1e8 / 10.0, true));
  EXPECT_EQ(grid.num_rows, 0);
  EXPECT_TRUE(grid.spans.empty());
  EXPECT_FALSE(rasterize_shape(grid, rectangle(0, 0, 1, 1), {}, 1e-9, 1e-6, 1.0, true));
}

TEST(RasterGrid, UniteAndMerge)
{
  struct t_case {
    std::vector<t_span> row;
    std::vector<t_span> other;
    int32_t shift;
    std::vector<t_span> expected;
  };
  const t_case cases[] = {
      {{{0, 5}}, {{5, 8}}, 0, {{0, 8}}},
      {{{0, 5}}, {{6, 8}}, 0, {{0, 5}, {6, 8}}},
      {{{2, 3}}, {{0, 10}}, 0, {{0, 10}}},
      {{{0, 2}, {10, 12}}, {{0, 1}, {3, 4}}, 4, {{0, 2}, {4, 5}, {7, 8}, {10, 12}}},
      {{}, {{1, 2}}, -1, {{0, 1}}},
      {{{0, 0}, {10, 10}}, {{0, 10}}, 0, {{0, 10}}},
  };
  for (const t_case& c : cases) {
    std::vector<t_span> row = c.row;
    unite_spans(row, c.other, c.shift);
    EXPECT_EQ(row, c.expected);
  }
  std::vector<t_span> unsorted{{5, 6}, {0, 2}, {1, 3}, {6, 6}};
  merge_overlaps(unsorted);
  EXPECT_EQ(unsorted, (std::vector<t_span>{{0, 3}, {5, 6}}));
}

TEST(RasterGrid, MaxSpanEnd)
{
  t_raster_grid grid;
  ASSERT_TRUE(
      rasterize_shape(grid, {line(0, 0, 10, 0), line(10, 0, 0, 3), line(0, 3, 0, 0)}, {}, 1.0, 1e-6, 1.0, true));
  EXPECT_EQ(grid.max_span_end, 0);  // the owner refreshes it
  update_max_span_end(grid);
  EXPECT_EQ(grid.max_span_end, 10);
  free_raster_grid(grid);
  update_max_span_end(grid);
  EXPECT_EQ(grid.max_span_end, 0);
}

}  // namespace
