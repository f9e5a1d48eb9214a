#pragma once
// Settings of the true-shape nesting engine. One copy sits in the technical
// parameters of a project (stored under the XML element "true_shape"), one in
// the engine, filled through the engine's setters before every run.
#include <cstdint>

namespace pugi {
class xml_node;
}

// The level a new project starts with, and the one a file without the key
// reads as. Below 100 a level bounds the work of the search that shortens a
// strip or saves a sheet, in proportion to the level and whatever the job's
// size; from 100 on the search runs as long as the level asks. This level
// gives most of what 100 does on the classic strips in a small part of the
// time on large jobs.
inline constexpr int32_t new_project_nesting_level = 50;

struct t_nesting_parameters {
  int32_t optimization_level;  // search effort: population size and patience
  double precision;            // tolerance of every length, angle and area compare
  double offset_tolerance;     // angle tolerance (degrees) of the cutter offsetting
  double cutter_diameter;      // distance by which every part outline grows
  uint8_t rotation_center;     // 1: parts turn about their box centre; 0: about the given point
  double resolution;           // row height of the raster grids
  uint8_t starting_corner;     // 0..3: the sheet corner placement starts from
  uint8_t starting_direction;  // 0 or 1: the direction placement proceeds in
  uint8_t cutter_type;         // 0: grow by cutter_diameter; 1: by it rounded up to whole rows
  int32_t random_seed;         // seed of the engine's own random generator
  uint8_t allow_part_in_part;  // parts may be nested inside holes of other parts
  int64_t num_threads;         // worker threads of the search
};

void init_nesting_parameters(t_nesting_parameters& parameters);
void reset_nesting_parameters(t_nesting_parameters& parameters);

// Appends one child element per stored key to `section` (the "true_shape"
// element). Numbers are formatted without the process locale. Returns true.
bool write_nesting_parameters(const t_nesting_parameters& parameters, pugi::xml_node section);

// Reads the children of `section`; a missing key takes its fixed default, and a
// text that is not a number reads as 0. Values are not range-checked here: the
// engine's setters clamp them. offset_tolerance is not stored and keeps its
// value. Returns true.
bool read_nesting_parameters(t_nesting_parameters& parameters, const pugi::xml_node& section);

// The distance every part outline is actually grown by: cutter_diameter for
// cutter type 0; for type 1 the diameter rounded up to a whole number of rows
// (exact multiples within the precision stay). A negative diameter counts as 0.
double nesting_cutter_offset(const t_nesting_parameters& parameters);
