#pragma once
// The flat interface through which the program drives the true-shape nesting
// engine: parameters and input by index and value, a run on the caller's
// thread, a stop request from any thread, and the results read back by index
// from inside the finished notification (the engine frees them right after).
//
// Order of use: set the notification slots and the parameters, then the part
// and sheet counts, then every shape with its vertices, arcs, holes and
// angles; run_nesting; read the result sheets in finished_notification.
// Operations marked "guarded" do nothing while a run is under way.
#include <cstdint>

#include "engines/true_shape/nesting_run.h"

struct t_nesting_component {
  char version_text[24] = {};
  t_nesting_engine engine;
  int32_t result_cursor = -1;                   // the result sheet read last
  t_engine_notification progress_notification;  // called on the running thread only
  t_engine_notification finished_notification;
  t_engine_time_notification preparation_done_notification;
  t_engine_notification prepare_only_finished_notification;
  // How the search starts its worker threads; empty for the standard start.
  std::function<bool(std::thread&, std::function<void()>)> start_thread;
  // True while the finished notification reads the results: the input stays
  // guarded then, since the results still refer to it.
  bool delivering = false;
};

void init_nesting_component(t_nesting_component& c);
void destroy_nesting_component(t_nesting_component& c);
const char* nesting_component_version_text(const t_nesting_component& c);
bool nesting_component_busy(const t_nesting_component& c);

// Runs on the calling thread and returns when the run is over.
void run_nesting(t_nesting_component& c, t_progress_function progress_function, t_progress_function end_function);
void prepare_nesting_only(t_nesting_component& c);
// Safe from any thread.
void stop_nesting(t_nesting_component& c);

// Parameters (values out of range are clamped or ignored).
void set_nesting_optimization_level(t_nesting_component& c, int32_t level);      // guarded; <= 0 -> 1
void set_nesting_precision(t_nesting_component& c, double precision);            // <= 1e-8 -> 1e-6
void set_nesting_cutter_diameter(t_nesting_component& c, double diameter);       // guarded; < 0 -> 0
void set_nesting_rotation_center(t_nesting_component& c, uint8_t mode);          // guarded; not 0/1 -> 1
void set_nesting_resolution(t_nesting_component& c, double resolution);          // guarded; <= 0 -> 1
void set_nesting_starting_corner(t_nesting_component& c, uint8_t corner);        // guarded; > 3 -> 0
void set_nesting_starting_direction(t_nesting_component& c, uint8_t direction);  // guarded; > 1 -> 0
void set_nesting_cutter_type(t_nesting_component& c, uint8_t type);              // guarded; not 0/1 ignored
void set_nesting_random_seed(t_nesting_component& c, int32_t seed);
void set_nesting_num_threads(t_nesting_component& c, int64_t threads);  // < 1 -> 1, > 256 -> 256
double get_nesting_precision(const t_nesting_component& c, double* out);

// Input (all guarded but the angle setter).
// Each part and sheet is a record of its own, made when the count is set: a
// count above max_nesting_records is refused (no records; a run then places
// nothing) rather than allocated.
constexpr int32_t max_nesting_records = 1000000;
void set_nesting_part_count(t_nesting_component& c, int32_t n);
void set_nesting_stock_count(t_nesting_component& c, int32_t n);
void set_nesting_part_shape(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count, int32_t hole_count,
                            uint8_t allow_mirror, double cx, double cy, double radius, double rotation_step,
                            double rot_center_x, double rot_center_y, int64_t id);
void set_nesting_part_shape_with_angles(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count,
                                        int32_t hole_count, int32_t angle_count, double cx, double cy, double radius,
                                        double rot_center_x, double rot_center_y, uint8_t allow_mirror, int64_t id);
double set_nesting_part_rotation_angle(t_nesting_component& c, int32_t i, int32_t k, double angle);
void set_nesting_stock_shape(t_nesting_component& c, int32_t i, uint8_t type, int32_t vertex_count, int32_t hole_count,
                             int32_t priority, double cx, double cy, double radius, double trim_margin, int64_t id);
void set_nesting_part_vertex(t_nesting_component& c, int32_t i, int32_t k, int64_t tag, double x, double y);
void set_nesting_stock_vertex(t_nesting_component& c, int32_t i, int32_t k, int64_t tag, double x, double y);
void set_nesting_part_vertex_arc(t_nesting_component& c, int32_t i, int32_t k, uint8_t direction, int64_t tag,
                                 double cx, double cy);
void set_nesting_stock_vertex_arc(t_nesting_component& c, int32_t i, int32_t k, uint8_t direction, int64_t tag,
                                  double cx, double cy);
void set_nesting_part_hole(t_nesting_component& c, int32_t i, int32_t h, uint8_t kind, int32_t vertex_count,
                           uint8_t fill, double cx, double cy, double radius, int64_t id);
void set_nesting_stock_hole(t_nesting_component& c, int32_t i, int32_t h, uint8_t kind, int32_t vertex_count,
                            int64_t id, double cx, double cy, double radius, double trim);
void set_nesting_part_hole_vertex(t_nesting_component& c, int32_t i, int32_t h, int32_t k, int64_t tag, double x,
                                  double y);
void set_nesting_stock_hole_vertex(t_nesting_component& c, int32_t i, int32_t h, int32_t k, int64_t tag, double x,
                                   double y);
void set_nesting_part_hole_vertex_arc(t_nesting_component& c, int32_t i, int32_t h, int32_t k, uint8_t direction,
                                      int64_t tag, double cx, double cy);
void set_nesting_stock_hole_vertex_arc(t_nesting_component& c, int32_t i, int32_t h, int32_t k, uint8_t direction,
                                       int64_t tag, double cx, double cy);

// Input getters.
void get_nesting_part_vertex_arc(const t_nesting_component& c, int32_t i, int32_t k, uint8_t* is_arc, double* cx,
                                 double* cy, uint8_t* direction, int64_t* tag);
void get_nesting_stock_vertex_arc(const t_nesting_component& c, int32_t i, int32_t k, uint8_t* is_arc, double* cx,
                                  double* cy, uint8_t* direction, int64_t* tag);
void get_nesting_stock_hole_vertex_arc(const t_nesting_component& c, int32_t i, int32_t h, int32_t k, uint8_t* is_arc,
                                       double* cx, double* cy, uint8_t* direction, int64_t* tag);
// The first prepared rotation of a part (inside the prepare-only notification).
void get_nesting_part_prepared_shape(const t_nesting_component& c, int32_t i, int32_t* is_circle, int32_t* vertex_count,
                                     double* cx, double* cy, double* radius, double* inflated_min_x,
                                     double* inflated_min_y, int64_t* id);
void get_nesting_part_prepared_vertex(const t_nesting_component& c, int32_t i, int32_t k, uint8_t* is_arc, double* x,
                                      double* y, double* cx, double* cy, uint8_t* direction, int64_t* id);
void get_nesting_part_vertex(const t_nesting_component& c, int32_t i, int32_t k, double* x, double* y, int64_t* tag);
void get_nesting_stock_vertex(const t_nesting_component& c, int32_t i, int32_t k, double* x, double* y, int64_t* tag);
void get_nesting_part_shape(const t_nesting_component& c, int32_t i, uint8_t* type, int32_t* vertex_count, double* cx,
                            double* cy, double* radius, int32_t* hole_count, double* rotation_step,
                            double* rot_center_x, double* rot_center_y, uint8_t* allow_mirror, int32_t* zero,
                            int64_t* id);
void get_nesting_stock_shape(const t_nesting_component& c, int32_t i, uint8_t* type, int32_t* vertex_count, double* cx,
                             double* cy, double* radius, int32_t* hole_count, double* trim_margin, int32_t* priority,
                             int64_t* id);
void get_nesting_stock_hole(const t_nesting_component& c, int32_t i, int32_t h, int32_t* is_circle,
                            int32_t* vertex_count, double* cx, double* cy, double* radius, double* trim, int64_t* id);
void get_nesting_stock_hole_vertex(const t_nesting_component& c, int32_t i, int32_t h, int32_t k, double* x, double* y,
                                   int64_t* tag);
double get_nesting_stock_area(const t_nesting_component& c, int32_t i);

// Results (valid inside the finished notification).
int32_t get_nesting_result_sheet_count(const t_nesting_component& c);
int32_t get_nesting_placed_count(const t_nesting_component& c);
void get_nesting_result_sheet_stock(t_nesting_component& c, int32_t r, int32_t* sheet_type, int32_t* sheet_index,
                                    int64_t* sheet_id);
void get_nesting_result_sheet_part_count(t_nesting_component& c, int32_t r, int32_t* placements, int32_t* sheet_index,
                                         int64_t* sheet_id);
// A sheet of area 0 has coverage 0.
void get_nesting_result_sheet_coverage(t_nesting_component& c, int32_t r, double* coverage, int32_t* sheet_index,
                                       int64_t* sheet_id);
void get_nesting_placement(t_nesting_component& c, int32_t r, int32_t j, uint8_t* part_type, int32_t* vertex_count,
                           double* cx, double* cy, double* radius, double* rotation_angle, uint8_t* mirrored,
                           int32_t* hole_count, double* offset_x, double* offset_y, int32_t* sheet_index,
                           int32_t* part_index, int64_t* sheet_id, int64_t* part_id);
void get_nesting_placed_vertex(t_nesting_component& c, int32_t r, int32_t j, int32_t k, uint8_t* is_arc, double* x,
                               double* y, double* cx, double* cy, uint8_t* direction, int32_t* sheet_index,
                               int32_t* part_index, int64_t* sheet_id, int64_t* part_id, int64_t* tag);
void get_nesting_placed_hole(t_nesting_component& c, int32_t r, int32_t j, int32_t h, int32_t* is_circle,
                             int32_t* vertex_count, double* cx, double* cy, double* radius, int32_t* sheet_index,
                             int32_t* part_index, int64_t* sheet_id, int64_t* part_id, int64_t* hole_id);
void get_nesting_placed_hole_vertex(t_nesting_component& c, int32_t r, int32_t j, int32_t h, int32_t k, uint8_t* is_arc,
                                    double* x, double* y, double* cx, double* cy, uint8_t* direction,
                                    int32_t* sheet_index, int32_t* part_index, int64_t* sheet_id, int64_t* part_id,
                                    int64_t* hole_id, int64_t* tag);

// Has no effect; the out-parameter keeps its value.
void ignore_nesting_result_sheet(t_nesting_component& c, int32_t r, uint8_t* ignored);

// Direct access for callers that want the placed shapes whole (the layout
// checker, the benchmark): result sheet r, or null.
const t_nesting_result_sheet* nesting_result_sheet(const t_nesting_component& c, int32_t r);
