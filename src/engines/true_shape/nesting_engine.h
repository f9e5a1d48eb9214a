#pragma once
// The core of the true-shape nesting engine: its record, the preparation that
// turns the input parts and sheets into ordered, transformed, cutter-offset
// shapes and raster grids, and the grid placement used by the search.
#include <atomic>
#include <cstdint>
#include <vector>

#include "engines/nesting_parameters/nesting_parameters.h"
#include "engines/true_shape/nesting_records.h"
#include "foundation/geometry/raster_grid.h"

// A plain progress function without arguments, given by the caller of a run.
using t_progress_function = void (*)();

// One placed part, in candidates (position only) and in result sheets (with
// its placed shapes in sheet coordinates).
struct t_nesting_placement {
  uint8_t kind = 0;  // 0 polygon, 1 circle
  std::unique_ptr<t_polygon> polygon;
  std::unique_ptr<t_circle> circle;
  std::vector<t_hole> holes;
  uint8_t mirrored = 0;
  int32_t rotation_index = 0;  // the part's prepared rotation
  int32_t index = 0;           // the part's position in the engine's array
  int64_t UserDefinedData = 0;
  double offset_x = 0, offset_y = 0;  // translation of the placed shape (result sheets)
  double x = 0, y = 0;                // position found in the engine's frame
};

struct t_nesting_result_sheet {
  std::vector<t_nesting_placement> placements;
  int32_t sheet_index = -1;
  double placed_area = 0;
};

// A copy that owns its own shapes.
t_nesting_result_sheet copy_nesting_result_sheet(const t_nesting_result_sheet& from);

struct t_nesting_results {
  int32_t placed_total = 0;
  std::vector<int32_t> part_sheet;    // per part: the sheet it was placed on; the sheet count when not placed
  std::vector<int32_t> sheet_result;  // per sheet: its result sheet; the sheet count when none
  int32_t sheet_count = 0;
  int32_t part_count = 0;
  double placed_area = 0;
  std::vector<t_nesting_result_sheet> sheets;
  double nesting_seconds = 0;
};

// A copy whose sheets own their own shapes.
t_nesting_results copy_nesting_results(const t_nesting_results& from);

struct t_nesting_engine {
  int32_t num_grids = 0;  // number of orientation grids
  t_nesting_parameters parameters;
  t_raster_grid_array orientation_grids;        // cutter-offset orientations (what is painted)
  t_raster_grid_array plain_orientation_grids;  // unoffset orientations, cutter type 1 only (what is searched)
  t_raster_grid_array sheet_grids;              // one per run of identical sheets
  std::vector<int32_t> stock_order;
  std::vector<int32_t> part_order;  // parts by decreasing box area
  double scale = 1.0;               // grid columns per length unit
  double preparation_seconds = 0;
  t_nesting_part_array parts;
  t_nesting_stock_array sheets;
  t_nesting_results results;
  uint8_t reverse_rotation = 0;
  uint8_t mirror_vertically = 0;
  // Both true at rest. Written from other threads (a stop request), so atomic.
  std::atomic<bool> stop_flag{true};
  std::atomic<bool> ended_flag{true};
};

void init_nesting_engine(t_nesting_engine& engine);
// Frees the inputs, orders, grids and results; inputs must be given again.
void clear_engine_work(t_nesting_engine& engine);
// Makes `to` a prepared engine of its own, equal to `from` in everything a
// run reads (parameters, parts, sheets, grids, orders, results); nothing is
// shared, so the two may run at the same time. Both flags of `to` are left
// clear (running).
void copy_prepared_engine(const t_nesting_engine& from, t_nesting_engine& to);

// The cutter offset D actually used (see nesting_cutter_offset); never negative.
double engine_cutter_offset(const t_nesting_engine& engine);

// Full preparation of a run. Returns false when the run cannot go on: no part,
// no sheet, or a stop (which has already cleared all working data).
bool prepare_nesting_input(t_nesting_engine& engine, t_progress_function progress);

// Pieces of the preparation, in the order prepare_nesting_input runs them.
void compute_part_areas(t_nesting_part& part);
void compute_sheet_areas(t_nesting_stock& sheet);
void order_nesting_parts(const t_nesting_part_array& parts, std::vector<int32_t>& order, double precision);
void assign_part_identity_groups(t_nesting_part_array& parts, const std::vector<int32_t>& order, double precision);
void make_priority_groups(t_nesting_stock_array& sheets, const std::vector<int32_t>& order);
void assign_sheet_identity_groups(t_nesting_stock_array& sheets, const std::vector<int32_t>& order, double precision);
void set_orientation_flags(t_nesting_engine& engine);
void prepare_polygon_part(t_nesting_part& part, const t_nesting_parameters& parameters, bool reverse_rotation);
void prepare_circle_part(t_nesting_part& part, const t_nesting_parameters& parameters, bool reverse_rotation);
void copy_part_preparation(t_nesting_part& part, const t_nesting_part& previous);
void make_orientation_table(t_nesting_part& part);
void prepare_polygon_sheet(t_nesting_stock& sheet, const t_nesting_parameters& parameters);
void prepare_circle_sheet(t_nesting_stock& sheet, const t_nesting_parameters& parameters);
void mark_fillable_holes(t_nesting_part_array& parts, const t_nesting_stock_array& sheets);
double widest_prepared_sheet(const t_nesting_stock_array& sheets);
int32_t count_distinct_sheets(t_nesting_stock_array& sheets, const std::vector<int32_t>& order, double precision);
int32_t count_orientation_grids(t_nesting_part_array& parts, const std::vector<int32_t>& order, bool centre_from_shape,
                                double precision);
// The contours an orientation grid is rasterised from: prepared rotation
// `rotation` of the part, cutter-offset or (plain) as given, mirrored when
// asked, with its box at the origin; only the holes other parts may fill.
struct t_orientation_contours {
  t_raster_contour outer;
  std::vector<t_raster_contour> holes;
};
t_orientation_contours orientation_contours(const t_nesting_engine& engine, const t_nesting_part& part,
                                            int32_t rotation, bool mirrored, bool plain);
// The prepared sheet's contour and holes (empty when it has no shape).
t_orientation_contours sheet_contours(const t_nesting_stock& sheet);

// Builds every part's orientation entries and grids (and, for cutter type 1,
// the plain grids). False when stopped.
bool build_orientation_grids(t_nesting_engine& engine, t_progress_function progress);
bool build_sheet_grids(t_nesting_engine& engine, t_progress_function progress);
// The raster search compares a part's rows at every row it tries, so its
// time grows with the square of the rows: a resolution far finer than the
// sheets (0.001 on a sheet of a metre, a million rows) would run for hours
// and fill the memory. Before the grids are built, the resolution of the
// run is held so that the tallest prepared sheet has at most
// max_sheet_rows rows; the exact slide and fill still set the final places
// to the precision. At the default resolution of 1 every sheet up to five
// metres tall keeps it.
inline constexpr double max_sheet_rows = 5000;
void hold_raster_rows(t_nesting_engine& engine);

// Preparation for a preview of the prepared shapes: no grids, no search; the
// starting corner and direction become 0. Calls `finished` with the prepared
// parts still held, then clears all working data.
void engine_prepare_only(t_nesting_engine& engine, void (*finished)(void*), void* user_data);
