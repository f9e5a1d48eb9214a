#pragma once
// Row-span rasters of contours. A shape is cut into horizontal rows of height
// `step`; each row holds sorted, disjoint half-open spans [start, end) of
// integer columns, a column being x multiplied by `scale`. A part grid lists
// the columns its shape covers; a sheet grid lists the columns a part must not
// cover (outside the sheet within its box, and inside its holes).
//
// Both are conservative, so that a part placed on free columns of a sheet grid
// never reaches outside the sheet or into a hole:
//  - part row r covers every point of the part with y in the open band
//    (y0 + r step, y0 + (r + 1) step) (arcs bulging sideways inside the band,
//    and contours lying wholly inside one band, included);
//  - sheet row r blocks every point of that band outside the sheet or inside
//    a hole, holes thinner than a row included.
// (Bands are shrunk by the precision.) Shapes whose insides overlap overlap
// inside some band, so open bands suffice, and a border lying exactly on a
// row line does not fill the row beside it.
// Column ranges are rounded outward. A span of zero width marks a single
// blocked (or covered) column position, such as a vertical border.
//
// Grids are stored flat (one span array, one offset per row) because the
// nesting search copies and scans them a great many times. The diagrams read
// sheet grids of a placed piece too, to find room for its label between the
// blocked spans.
#include <atomic>
#include <cstdint>
#include <span>
#include <vector>

#include "foundation/geometry/shape.h"

struct t_span {
  int32_t start;
  int32_t end;
  bool operator==(const t_span&) const = default;
};

// A vertex of the outer contour: its row, or -1 when it lies on a row line, and
// its column. Placement tests these cells first.
struct t_probe_cell {
  int32_t row;
  int32_t column;
};

// One edge of a closed contour as the rasteriser takes it: a straight segment
// from start to end, or a circular arc about `center` in the given direction.
// A full circle is one arc whose end equals its start.
struct t_raster_edge {
  double start_x = 0, start_y = 0;
  double end_x = 0, end_y = 0;
  bool is_arc = false;
  bool clockwise = false;
  double center_x = 0, center_y = 0;
};

using t_raster_contour = std::vector<t_raster_edge>;

struct t_raster_grid {
  std::vector<int32_t> row_begin;  // num_rows + 1 offsets into spans
  std::vector<t_span> spans;       // row r is spans[row_begin[r] .. row_begin[r + 1])
  int32_t num_rows = 0;
  int32_t scaled_width = 0;  // width of the shape's box x scale, truncated
  std::vector<t_probe_cell> probe_cells;
  double step = 1.0;         // row height in shape units
  double scale = 1.0;        // columns per shape unit
  int32_t max_span_end = 0;  // largest end among the rows' last spans (see update_max_span_end)

  std::span<const t_span> row(int32_t r) const
  {
    return {spans.data() + row_begin[static_cast<size_t>(r)],
            static_cast<size_t>(row_begin[static_cast<size_t>(r) + 1] - row_begin[static_cast<size_t>(r)])};
  }
};

using t_raster_grid_array = std::vector<t_raster_grid>;

// Builds `grid` from the outer contour and the holes. spans_inside true builds a
// part grid (the holes given are cut out: pass only those a part may be placed
// in), false a sheet grid (every hole given is blocked). Row 0 starts at the
// bottom of the outer contour's box; columns are x x scale in the contour's own
// coordinates. A box of height 0 gives no rows. Returns false, leaving the grid
// empty, when the grid would not fit the integer columns or a sane row count
// (a shape far wider than the scale's reference, or a row height far too fine),
// or when its box is more than row_cap rows high or column_cap columns wide
// (when above 0): a part larger than every sheet needs no grid. A grid of
// millions of rows takes seconds: when `stop` is given and becomes true, the
// rasterisation ends early with an empty grid (and false).
bool rasterize_shape(t_raster_grid& grid, const t_raster_contour& outer, const std::vector<t_raster_contour>& holes,
                     double step, double precision, double scale, bool spans_inside, double row_cap = 0,
                     double column_cap = 0, const std::atomic<bool>* stop = nullptr);

// Empties the grid; step, scale and scaled_width keep their values.
void free_raster_grid(t_raster_grid& grid);

// Sets max_span_end to the largest end among the last spans of the rows (0 for
// a grid without spans).
void update_max_span_end(t_raster_grid& grid);

// Sorts spans by start and merges those that overlap or touch.
void merge_overlaps(std::vector<t_span>& spans);

// Merges every span of `other`, shifted by `shift` columns, into the sorted and
// merged `spans`.
void unite_spans(std::vector<t_span>& spans, std::span<const t_span> other, int32_t shift);

// The contour of a circle as four quarter arcs starting at its rightmost point,
// so that its probe cells are the circle's four extreme points.
t_raster_contour circle_raster_contour(double center_x, double center_y, double radius);

// The contour of a shape as the rasteriser takes it.
t_raster_contour raster_contour_of(const t_polygon& polygon);
t_raster_contour raster_contour_of(const t_circle& circle);
t_raster_contour raster_contour_of(const t_shape& shape);
