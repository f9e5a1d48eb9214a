#pragma once
// The nesting engine's records of one part and one stock sheet, the counted
// arrays that hold them with their grouping of identical neighbours, and the
// queries on a prepared part's orientations.
#include <cstdint>
#include <memory>
#include <vector>

#include "foundation/geometry/circle.h"
#include "foundation/geometry/polygon.h"
#include "foundation/geometry/shape.h"

// One orientation the search may use: a prepared rotation, plain or mirrored,
// and the index of its grid among the orientation grids.
struct t_orientation_entry {
  int32_t grid_index = -1;
  int32_t relative_rotation_index = -1;
  uint8_t mirrored = 0;
};

struct t_nesting_part {
  uint8_t type = 255;                 // 0 polygon, 1 circle, 255 not set
  std::vector<t_hole> holes;          // as set through the interface
  std::vector<t_hole> working_holes;  // after the starting-corner transform
  // Per prepared rotation: the holes turned and moved with that rotation's
  // contour, and the same in the frame of the cutter-offset contour.
  std::vector<std::vector<t_hole>> normalized_holes;
  std::vector<std::vector<t_hole>> offset_holes;
  std::unique_ptr<t_polygon> initial_polygon;
  std::unique_ptr<t_polygon> working_polygon;
  std::vector<t_polygon> normalized_polygons;       // per rotation, box at (0, 0)
  std::vector<t_inflated_polygon> offset_polygons;  // per rotation, grown by the cutter, box at (0, 0)
  std::unique_ptr<t_circle> initial_circle;
  std::unique_ptr<t_circle> working_circle;
  std::unique_ptr<t_circle> normalized_circle;
  std::unique_ptr<t_inflated_circle> offset_circle;
  std::vector<t_orientation_entry> index_grid;  // (allow_mirror + 1) x num_rotations entries
  uint8_t allow_mirror = 0;
  int64_t UserDefinedData = -1;                 // the caller's id
  int32_t num_rotations = 0;                    // allowed angles; after preparation the distinct prepared rotations
  int32_t num_positions_1x = 0;                 // index_grid entries filled by the grid builder
  int32_t index = -1;                           // position in the engine's part array
  std::vector<double> absolute_rotation_index;  // angle (degrees) of each prepared rotation
  std::vector<double> rotation_angles;          // the allowed angles (degrees)
  double area = 0;                              // net area: outer minus holes
  double area_without_holes = 0;                // signed area of the outer contour
  double rotation_step = 0;
  double perimeter = 0;
  double rot_center_x = 0, rot_center_y = 0;

  int32_t num_holes() const { return static_cast<int32_t>(holes.size()); }
};

struct t_nesting_stock {
  uint8_t type = 255;
  std::unique_ptr<t_polygon> initial_polygon;
  std::unique_ptr<t_polygon> working_polygon;
  std::unique_ptr<t_inflated_polygon> normalized_polygon;
  std::unique_ptr<t_circle> initial_circle;
  std::unique_ptr<t_circle> working_circle;
  std::unique_ptr<t_inflated_circle> normalized_circle;
  int64_t UserDefinedData = -1;
  std::vector<t_hole> holes;
  std::vector<t_hole> working_holes;
  std::vector<t_hole> normalized_holes;
  int32_t index_grid = -1;  // index of the sheet's grid among the sheet grids
  int32_t priority = 0;
  int32_t index = -1;
  double TrimMargin = 0;  // margin by which a circle sheet is shrunk
  double area = 0;
  double area_without_holes = 0;

  int32_t num_holes() const { return static_cast<int32_t>(holes.size()); }
};

struct t_nesting_part_array {
  std::vector<t_nesting_part> records;
  std::vector<int32_t> identity_group;  // per part, indexed by part position
  int32_t num_distinct = 0;
  int32_t num_repeated_runs = 0;
  int32_t count() const { return static_cast<int32_t>(records.size()); }
};

struct t_nesting_stock_array {
  std::vector<t_nesting_stock> records;
  std::vector<int32_t> identity_group;  // indexed by position in the sheet order
  int32_t num_distinct = 0;
  int32_t num_priority_groups = 0;
  std::vector<int32_t> priority_group_last;
  std::vector<int32_t> priority_group_of;
  int32_t count() const { return static_cast<int32_t>(records.size()); }
};

void init_nesting_part(t_nesting_part& part);
// Releases every shape and table; the rotation centre and num_positions_1x stay.
void free_nesting_part(t_nesting_part& part);
void init_nesting_stock(t_nesting_stock& sheet);
void free_nesting_stock(t_nesting_stock& sheet);
void free_nesting_part_array(t_nesting_part_array& parts);
void free_nesting_stock_array(t_nesting_stock_array& sheets);
// A copy of an owned shape of its own; null stays null.
template <typename t_shape_kind>
std::unique_ptr<t_shape_kind> copy_owned(const std::unique_ptr<t_shape_kind>& from)
{
  return from ? std::make_unique<t_shape_kind>(*from) : nullptr;
}

// Deep copies: every owned shape is copied, nothing is shared.
t_nesting_part copy_nesting_part(const t_nesting_part& from);
t_nesting_stock copy_nesting_stock(const t_nesting_stock& from);

// Whether two parts are the same job: same kind and holes; circles by their
// circle, polygons also by rotation settings, mirroring and (unless the centre
// comes from the shape) rotation centre. Circles are compared on mirroring
// and angles too: parts treated as identical share orientation tables, and a
// circle must not inherit orientations it does not allow.
bool nesting_parts_identical(const t_nesting_part& a, const t_nesting_part& b, bool centre_from_shape,
                             double precision);
bool nesting_sheets_identical(const t_nesting_stock& a, const t_nesting_stock& b, double precision);
bool nesting_parts_all_identical(const t_nesting_part_array& parts, const std::vector<int32_t>& list,
                                 bool centre_from_shape, double precision);

// Orientation queries on a prepared part: an index_grid entry.
int32_t orientation_of_least_height(const t_nesting_part& part, double precision);
int32_t orientation_of_least_width(const t_nesting_part& part, double precision);
int32_t orientation_of_least_box(const t_nesting_part& part);
// The first later entry whose angle is entry e's plus delta; -1 when none.
int32_t orientation_turned_by(const t_nesting_part& part, int32_t e, double delta, double precision);
