#pragma once
// Contour assembly of an imported drawing: open pieces (lines, arcs, open
// polylines) are chained end to end into closed contours within a linking
// distance, and the closed contours and circles are nested into outer
// shapes with holes, per layer.
//
// Pieces are held as points joined by edges that are straight or circular
// arcs (centre and direction; the radius follows from the centre and the
// start point). Reversing a piece keeps its arcs: each arc runs the other
// way round its centre.

#include <cstddef>
#include <string>
#include <vector>

#include "foundation/geometry/point.h"
#include "foundation/geometry/shape.h"

struct t_piece_edge {
  bool is_arc = false;
  bool clockwise = false;
  t_point center;
};

// An open chain (edges.size() == points.size() - 1) or a closed contour
// (edges.size() == points.size(); the last edge runs back to the first
// point). A circle is a closed item of its own (t_closed_item).
struct t_piece {
  std::vector<t_point> points;
  std::vector<t_piece_edge> edges;
  bool closed = false;
  std::string layer;  // UTF-8
};

struct t_imported_circle {
  t_point center;
  double radius = 0;
  std::string layer;
};

struct t_assembly_options {
  // Largest gap bridged when pieces are joined and when a chain is closed.
  double linking_distance = 0.01;
  // 2: a chain that stays open is an error (no shapes are made); any other
  // value drops such chains and counts them.
  int closing_mode = 0;
  // Pieces of different layers may be joined and nested.
  bool all_layers = false;
};

struct t_assembled_layer {
  std::string name;  // UTF-8
  std::vector<t_shape_with_holes> shapes;
};

struct t_assembly_result {
  int open_chains = 0;       // chains that did not close
  double largest_gap = 0;    // the widest gap among them
  double last_gap = 0;       // the gap of the last of them
  int dropped_contours = 0;  // closed contours without area
  std::vector<t_assembled_layer> layers;
  int shape_count() const;
};

// Below this distance two points are one and an edge has no length.
inline constexpr double dxf_point_tolerance = 1e-9;

// Appends to `pieces` the edge from the last point to p; a straight edge
// when bulge is 0 (within 1e-12), else the arc of that bulge (tan of a
// quarter of the sweep, positive counter-clockwise). A point on the last one
// is not added.
void piece_add_point(t_piece& piece, const t_point& p);
void piece_set_bulge_edge(t_piece_edge& edge, const t_point& from, const t_point& to, double bulge);

// Removes points that stand on their predecessor (and, for a closed piece,
// a last point that stands on the first). The edge that left a removed
// point is dropped with it.
void piece_drop_repeated_points(t_piece& piece);

// The pieces are consumed. Layers are listed in the order of `layer_names`
// first (duplicates once), then in the order in which pieces and circles
// first name them; a layer without shapes stays in the list.
t_assembly_result assemble_drawing(std::vector<t_piece> pieces, std::vector<t_imported_circle> circles,
                                   const std::vector<std::string>& layer_names, const t_assembly_options& options);
