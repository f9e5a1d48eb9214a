#pragma once
// DXF import: reads the geometry of an ASCII DXF file (LINE, ARC, CIRCLE,
// LWPOLYLINE and POLYLINE with bulges, SPLINE, block INSERTs) and turns it
// into closed shapes with holes, grouped by layer.
//
// A DXF file comes from outside and is not trusted. Before the DXF library
// sees it, a pre-scan refuses what is known to crash or exhaust that
// library: files above a size cap, binary DXF, and count groups (vertex,
// knot, control point, loop and edge counts) above a cap. Whatever the
// library still throws is caught and reported. Numbers that are not finite
// or lie beyond 1e9 in size are refused; block expansion is bounded in depth
// and in the number of entities it makes, and blocks that insert themselves
// are refused.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "import_export/dxf_contours.h"

enum class t_dxf_import_status {
  done,                 // shapes were made (see warnings for what was left out)
  cannot_open,          // the file could not be read
  too_large,            // the file is larger than dxf_max_file_bytes
  binary,               // a binary DXF, which is not read
  count_too_large,      // a count group above dxf_max_count (detail: line)
  too_many_entities,    // more than dxf_max_entities, block expansion included
  number_out_of_range,  // a coordinate that is not finite or beyond dxf_max_coordinate
  reader_failed,        // the DXF library gave up on the file
  open_chain,           // closing mode 2: a chain did not close (gap set)
  no_closed_contour,    // the file holds no closed contour or circle
};

inline constexpr std::size_t dxf_max_file_bytes = 128u * 1024u * 1024u;
inline constexpr long long dxf_max_count = 1000000;
inline constexpr std::size_t dxf_max_entities = 2000000;
// Entities, points and insert copies together, block expansion included.
inline constexpr std::size_t dxf_max_expanded = 2000000;
inline constexpr double dxf_max_coordinate = 1e9;
inline constexpr int dxf_max_block_depth = 16;

struct t_dxf_import_options {
  t_assembly_options assembly;
};

struct t_dxf_import_result {
  t_dxf_import_status status = t_dxf_import_status::done;
  std::string detail;  // what was refused and where (English, UTF-8)
  // The widest gap of a chain that did not close; with open_chain, the gap
  // of the last such chain.
  double gap = 0;
  int open_chains = 0;
  // Things left out that the user should hear of (English, UTF-8):
  // unsupported entities, splines that could not be evaluated, blocks that
  // insert themselves, chains that did not close.
  std::vector<std::string> warnings;
  // Every layer of the file's LAYER table (in table order, each name once),
  // then every other layer an entity names.
  std::vector<t_assembled_layer> layers;

  explicit operator bool() const { return status == t_dxf_import_status::done; }
  int shape_count() const;
  // One English sentence for the user: the status, then the detail.
  std::string description() const;
};

// Reads the file at `path` (UTF-8) and assembles its contours.
t_dxf_import_result import_dxf_file(const std::string& path, const t_dxf_import_options& options);
// The same for the file's bytes already in memory.
t_dxf_import_result import_dxf_text(std::string_view text, const t_dxf_import_options& options);
