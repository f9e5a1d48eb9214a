// The DXF import: fixtures written by ezdxf (tests/data/dxf_import, with
// their generator), the program's own DXF export read back, hostile files,
// and a large drawing of shuffled lines.
#include "import_export/dxf_import.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "import_export/dxf_writer.h"
#include "texts/message_table.h"

namespace {

constexpr double pi = std::numbers::pi;

std::string fixture(const std::string& name)
{
  return std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/" + name;
}

t_dxf_import_result load(const std::string& name, bool all_layers = false, int closing_mode = 0)
{
  // What the import tells the user comes from the message table.
  load_texts_english();
  t_dxf_import_options options;
  options.assembly.linking_distance = 0.01;
  options.assembly.all_layers = all_layers;
  options.assembly.closing_mode = closing_mode;
  return import_dxf_file(fixture(name), options);
}

std::vector<const t_shape_with_holes*> all_shapes(const t_dxf_import_result& r)
{
  std::vector<const t_shape_with_holes*> out;
  for (const t_assembled_layer& layer : r.layers)
    for (const t_shape_with_holes& s : layer.shapes)
      out.push_back(&s);
  return out;
}

const t_assembled_layer* layer_named(const t_dxf_import_result& r, const std::string& name)
{
  for (const t_assembled_layer& layer : r.layers)
    if (layer.name == name)
      return &layer;
  return nullptr;
}

int hole_count(const t_dxf_import_result& r)
{
  int n = 0;
  for (const t_shape_with_holes* s : all_shapes(r))
    n += s->holes ? s->holes->length : 0;
  return n;
}

struct t_box {
  double min_x, min_y, max_x, max_y;
};

void expect_box(const t_shape& shape, const t_box& box, double tolerance)
{
  const t_bounds* b = shape.bounds();
  ASSERT_NE(b, nullptr);
  EXPECT_NEAR(b->min_x, box.min_x, tolerance);
  EXPECT_NEAR(b->min_y, box.min_y, tolerance);
  EXPECT_NEAR(b->max_x, box.max_x, tolerance);
  EXPECT_NEAR(b->max_y, box.max_y, tolerance);
}

double area_of(const t_shape& shape)
{
  if (shape.circle)
    return pi * shape.circle->radius * shape.circle->radius;
  return std::fabs(shape.polygon->compute_area());
}

TEST(DxfImport, FixturesGiveTheirShapesAndHoles)
{
  struct t_case {
    const char* file;
    bool all_layers;
    t_dxf_import_status status;
    int shapes;
    int holes;
  };
  const t_case cases[] = {
      {"square_lines.dxf", false, t_dxf_import_status::done, 1, 0},
      {"square_gap.dxf", false, t_dxf_import_status::no_closed_contour, 0, 0},
      {"two_arcs.dxf", false, t_dxf_import_status::done, 1, 0},
      {"closed_polyline_repeat.dxf", false, t_dxf_import_status::done, 1, 0},
      {"open_polyline_arc.dxf", false, t_dxf_import_status::done, 1, 0},
      {"inserts.dxf", false, t_dxf_import_status::done, 4, 0},
      // The outer block's rectangle holds the inner block's circle; the
      // self-inserting block gives its own circle once.
      {"nested_blocks.dxf", false, t_dxf_import_status::done, 2, 1},
      {"extrusion.dxf", false, t_dxf_import_status::done, 2, 0},
      {"splines.dxf", false, t_dxf_import_status::done, 2, 0},
      // 20 squares one inside the next: holes and shapes alternate.
      {"nested_squares.dxf", false, t_dxf_import_status::done, 10, 10},
      // Three coinciding circles made of arcs hold nothing of each other;
      // the small one is a hole of one of them.
      {"arc_circles.dxf", false, t_dxf_import_status::done, 3, 1},
      // The circle sticking out of the strip is no hole of it; the square
      // holds a circle, whose island is a shape of its own.
      {"containment.dxf", false, t_dxf_import_status::done, 4, 1},
      {"layers.dxf", false, t_dxf_import_status::done, 3, 0},
      {"layers.dxf", true, t_dxf_import_status::done, 2, 1},
      {"r12_no_layers.dxf", false, t_dxf_import_status::done, 1, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + (c.all_layers ? " (layers mixed)" : ""));
    const t_dxf_import_result r = load(c.file, c.all_layers);
    EXPECT_EQ(r.status, c.status) << r.description();
    EXPECT_EQ(r.shape_count(), c.shapes);
    EXPECT_EQ(hole_count(r), c.holes);
  }
}

// A circle drawn as one ARC from an angle round to the same angle was left
// out without a word: the plate came in with no hole.
TEST(DxfImport, AnArcOfAFullTurnIsACircle)
{
  const t_dxf_import_result r = load("full_turn_arc.dxf");
  ASSERT_EQ(r.status, t_dxf_import_status::done) << r.description();
  ASSERT_EQ(r.shape_count(), 1);
  const t_shape_with_holes& plate = *all_shapes(r)[0];
  expect_box(*plate.main_shape, {0, 0, 100, 100}, 1e-9);
  ASSERT_EQ(hole_count(r), 1);
  const t_shape* hole = plate.hole_at(0);
  ASSERT_TRUE(hole != nullptr && hole->circle);
  EXPECT_NEAR(hole->circle->radius, 10, 1e-9);
  EXPECT_NEAR(hole->circle->center.x, 50, 1e-9);
  EXPECT_NEAR(hole->circle->center.y, 50, 1e-9);
}

TEST(DxfImport, LinesJoinAcrossGapsUpToTheLinkingDistance)
{
  const t_dxf_import_result square = load("square_lines.dxf");
  ASSERT_EQ(square.shape_count(), 1);
  const t_polygon& p = *all_shapes(square)[0]->main_shape->polygon;
  EXPECT_EQ(p.count, 4);
  expect_box(*all_shapes(square)[0]->main_shape, {0, 0, 10, 10}, 0.01);

  // A gap of twice the distance: the chain stays open and the user hears so.
  const t_dxf_import_result gap = load("square_gap.dxf");
  EXPECT_EQ(gap.open_chains, 1);
  EXPECT_NEAR(gap.gap, 0.02, 1e-9);
  EXPECT_NE(gap.description().find("did not close"), std::string::npos) << gap.description();
  const t_dxf_import_result strict = load("square_gap.dxf", false, 2);
  EXPECT_EQ(strict.status, t_dxf_import_status::open_chain);
  EXPECT_NEAR(strict.gap, 0.02, 1e-9);
}

TEST(DxfImport, ArcsKeepTheirSideWhenPiecesAreReversedOrInserted)
{
  // Two half-circle ARCs: a contour of two arc edges, the full disc.
  const t_dxf_import_result arcs = load("two_arcs.dxf");
  ASSERT_EQ(arcs.shape_count(), 1);
  const t_shape& disc = *all_shapes(arcs)[0]->main_shape;
  EXPECT_EQ(disc.polygon->count, 2);
  EXPECT_NEAR(area_of(disc), 25 * pi, 1e-9);

  // The slot's half circle comes from an open polyline taken reversed.
  const t_dxf_import_result slot = load("open_polyline_arc.dxf");
  ASSERT_EQ(slot.shape_count(), 1);
  const t_shape& s = *all_shapes(slot)[0]->main_shape;
  EXPECT_NEAR(area_of(s), 200 + 12.5 * pi, 1e-9);
  expect_box(s, {0, 0, 25, 10}, 1e-9);

  // Block K (a 10 x 5 rectangle with a half circle on its right side)
  // rotated, scaled by 2, mirrored, and a block with a base point.
  const t_dxf_import_result inserted = load("inserts.dxf");
  const double k_area = 50 + pi * 2.5 * 2.5 / 2;
  struct t_expected {
    const char* layer;
    t_box box;
    double area;
  };
  const t_expected expected[] = {
      {"rotated", {95, 50, 100, 62.5}, k_area},
      {"scaled", {200, 0, 225, 10}, 4 * k_area},
      {"mirrored", {287.5, 0, 300, 5}, k_area},
      {"based", {395, -5, 405, 0}, 50},
  };
  for (const t_expected& e : expected) {
    SCOPED_TRACE(e.layer);
    const t_assembled_layer* layer = layer_named(inserted, e.layer);
    ASSERT_NE(layer, nullptr);
    ASSERT_EQ(layer->shapes.size(), 1u);
    expect_box(*layer->shapes[0].main_shape, e.box, 1e-9);
    EXPECT_NEAR(area_of(*layer->shapes[0].main_shape), e.area, 1e-9);
  }
}

TEST(DxfImport, NestedBlocksAreExpandedAndSelfInsertingOnesRefused)
{
  const t_dxf_import_result r = load("nested_blocks.dxf");
  ASSERT_EQ(r.shape_count(), 2);
  bool found_rectangle = false;
  for (const t_shape_with_holes* s : all_shapes(r)) {
    if (!s->main_shape->polygon)
      continue;
    found_rectangle = true;
    expect_box(*s->main_shape, {95, 100, 105, 120}, 1e-9);
    ASSERT_TRUE(s->has_holes());
    const t_shape* hole = s->hole_at(0);
    ASSERT_TRUE(hole->circle);
    EXPECT_NEAR(hole->circle->center.x, 100, 1e-9);
    EXPECT_NEAR(hole->circle->center.y, 110, 1e-9);
    EXPECT_NEAR(hole->circle->radius, 3, 1e-9);
  }
  EXPECT_TRUE(found_rectangle);
  const bool warned = std::any_of(r.warnings.begin(), r.warnings.end(), [](const std::string& w) {
    return w.find("insert themselves") != std::string::npos && w.find("LOOP") != std::string::npos;
  });
  EXPECT_TRUE(warned);
}

TEST(DxfImport, ExtrusionDownwardsMirrorsAndSplinesAreEvaluated)
{
  const t_dxf_import_result seen_below = load("extrusion.dxf");
  ASSERT_EQ(seen_below.shape_count(), 2);
  for (const t_shape_with_holes* s : all_shapes(seen_below)) {
    if (s->main_shape->circle) {
      EXPECT_NEAR(s->main_shape->circle->center.x, -10, 1e-9);
      EXPECT_NEAR(s->main_shape->circle->center.y, 5, 1e-9);
    } else {
      expect_box(*s->main_shape, {-35, 0, -25, 5}, 1e-9);
      EXPECT_NEAR(area_of(*s->main_shape), 12.5 * pi, 1e-9);
    }
  }

  const t_dxf_import_result splines = load("splines.dxf");
  ASSERT_EQ(splines.shape_count(), 2);
  // The closed spline lies within its control polygon's box.
  std::vector<const t_shape_with_holes*> s = all_shapes(splines);
  std::sort(s.begin(), s.end(),
            [](auto* a, auto* b) { return a->main_shape->bounds()->min_x < b->main_shape->bounds()->min_x; });
  const t_bounds& closed = *s[0]->main_shape->bounds();
  EXPECT_GT(closed.min_x, 0);
  EXPECT_LT(closed.max_x, 10);
  EXPECT_GT(s[0]->main_shape->polygon->count, 16);
  // The open spline runs from (100, 0) to (130, 0), where the LINE closes it.
  expect_box(*s[1]->main_shape, {100, 0, 130, 7.5}, 1e-9);
  EXPECT_TRUE(std::any_of(splines.warnings.begin(), splines.warnings.end(),
                          [](const std::string& w) { return w.find("fit points") != std::string::npos; }));
}

TEST(DxfImport, ShapesKeepTheirOwnLayerInUtf8)
{
  const t_dxf_import_result r = load("layers.dxf");
  for (const char* name : {"outer", "inner", "Ebene \xC3\xA4"}) {
    SCOPED_TRACE(name);
    const t_assembled_layer* layer = layer_named(r, name);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->shapes.size(), 1u);
  }
  // Without a LAYER table the shapes land on the layer the entities name.
  const t_dxf_import_result r12 = load("r12_no_layers.dxf");
  ASSERT_NE(layer_named(r12, "0"), nullptr);
  EXPECT_EQ(layer_named(r12, "0")->shapes.size(), 1u);
}

TEST(DxfImport, ClosedPolylineDropsARepeatedLastVertex)
{
  const t_dxf_import_result r = load("closed_polyline_repeat.dxf");
  ASSERT_EQ(r.shape_count(), 1);
  EXPECT_EQ(all_shapes(r)[0]->main_shape->polygon->count, 4);
}

TEST(DxfImport, HostileFilesAreRefusedWithAMessage)
{
  struct t_case {
    const char* file;
    t_dxf_import_status status;
  };
  const t_case cases[] = {
      // Unguarded, dxflib crashes on this 17-line file.
      {"hostile/vertex_count.dxf", t_dxf_import_status::count_too_large},
      {"hostile/spline_count.dxf", t_dxf_import_status::count_too_large},
      // A NUL byte ends a line for the DXF library: the line "\0" "0" is
      // group code 0, and the vertex count after it must still be seen.
      {"hostile/nul_in_code_line.dxf", t_dxf_import_status::count_too_large},
      {"hostile/huge_number.dxf", t_dxf_import_status::number_out_of_range},
      {"hostile/binary.dxf", t_dxf_import_status::binary},
      // A million by a million copies of a block: refused, not run.
      {"hostile/insert_array.dxf", t_dxf_import_status::too_many_entities},
      // Arrays of inserts of arrays: the copies multiply.
      {"hostile/nested_insert_arrays.dxf", t_dxf_import_status::too_many_entities},
      {"hostile/missing.dxf", t_dxf_import_status::cannot_open},
      // 100,000 copies of one line laid on each other: they pair off into
      // contours without area, and the chaining must not walk the crowded
      // place again at every join (it took hours).
      {"hostile/coinciding_inserts.dxf", t_dxf_import_status::no_closed_contour},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    const t_dxf_import_result r = load(c.file);
    EXPECT_EQ(r.status, c.status) << r.description();
    EXPECT_FALSE(r.description().empty());
    EXPECT_EQ(r.shape_count(), 0);
  }

  // Random bytes and an empty file read as "no closed contour", never as
  // success.
  std::mt19937 random(7);
  std::string noise(4096, '\0');
  for (char& c : noise)
    c = static_cast<char>(random());
  for (const std::string& text : {noise, std::string()}) {
    const t_dxf_import_result r = import_dxf_text(text, {});
    EXPECT_FALSE(r);
    EXPECT_EQ(r.shape_count(), 0);
  }
}

// A polygon of the program's own export as the writer takes it, and the
// same contour read back: equal within 1e-6, arcs of both directions, on a
// small part near the origin and on one of sheet size far out.
TEST(DxfImport, OwnExportReadsBackEqual)
{
  struct t_case {
    double sweep;
    bool clockwise;
  };
  const t_case arcs_cases[] = {{90, false}, {180, false}, {270, false}, {90, true}, {180, true}, {270, true}};
  struct t_place {
    double x, y, side;
  };
  const t_place places[] = {{0, 0, 100}, {2987.125, 1493.5, 3000}};
  for (const t_place& at : places)
    for (const t_case& c : arcs_cases) {
      SCOPED_TRACE(std::to_string(c.sweep) + (c.clockwise ? " clockwise" : " counter-clockwise") + " at " +
                   std::to_string(at.x) + " side " + std::to_string(at.side));
      // The square of the given side from (x, y) whose right edge is an arc
      // of the given sweep and direction.
      const double s = at.side, x0 = at.x, y0 = at.y;
      const double half = c.sweep * pi / 360;
      const double to_centre = s / 2 / std::tan(half);  // from the chord's middle, to its left
      const double cx = x0 + s - (c.clockwise ? -to_centre : to_centre), cy = y0 + s / 2;
      const double a0 = std::atan2(y0 - cy, x0 + s - cx) * 180 / pi,
                   a1 = std::atan2(y0 + s - cy, x0 + s - cx) * 180 / pi;
      auto wrap = [](double a) { return a < 0 ? a + 360 : a; };
      t_dxf_writer writer;
      writer.begin_polyline_narrow("parts", 0);
      writer.add_polyline_vertex(false, false, x0, y0, 0, 0);
      writer.add_polyline_vertex(true, c.clockwise, x0 + s, y0, wrap(a0), wrap(a1));
      writer.add_polyline_vertex(false, false, x0 + s, y0 + s, 0, 0);
      writer.add_polyline_vertex(false, false, x0, y0 + s, 0, 0);
      const t_dxf_import_result r = import_dxf_text(writer.file_text(), {});
      ASSERT_EQ(r.shape_count(), 1) << r.description();
      const t_polygon& p = *all_shapes(r)[0]->main_shape->polygon;
      // Arcs above 180 degrees are written as two halves: their middle is
      // one more vertex on the same circle.
      std::vector<t_point> points{{x0, y0}, {x0 + s, y0}, {x0 + s, y0 + s}, {x0, y0 + s}};
      std::vector<bool> arcs{false, true, false, false};
      const double radius = std::hypot(x0 + s - cx, y0 - cy);
      if (c.sweep > 180) {
        const double middle = (a0 + (c.clockwise ? -c.sweep : c.sweep) / 2) * pi / 180;
        points.insert(points.begin() + 2, t_point{cx + radius * std::cos(middle), cy + radius * std::sin(middle)});
        arcs.insert(arcs.begin() + 2, true);
      }
      ASSERT_EQ(p.count, static_cast<int>(points.size()));
      for (int i = 0; i < p.count; ++i) {
        SCOPED_TRACE(i);
        const t_polygon_edge& e = p.edges[i];
        EXPECT_NEAR(p.vertices[i].x, points[static_cast<std::size_t>(i)].x, 1e-6);
        EXPECT_NEAR(p.vertices[i].y, points[static_cast<std::size_t>(i)].y, 1e-6);
        ASSERT_EQ(e.is_arc != 0, arcs[static_cast<std::size_t>(i)]);
        if (e.is_arc) {
          const double half_sweep = c.sweep > 180 ? c.sweep / 2 : c.sweep;
          EXPECT_NEAR(e.sweep_angle, half_sweep, 1e-6);
          EXPECT_EQ(e.direction != 0, c.clockwise);
          EXPECT_NEAR(e.center.x, cx, 1e-6);
          EXPECT_NEAR(e.center.y, cy, 1e-6);
          EXPECT_NEAR(e.radius, radius, 1e-6);
        }
      }
    }
}

// 100,000 LINEs, shuffled in order and direction, forming 25,000 squares.
TEST(DxfImport, ManyShuffledLinesAssemble)
{
  std::vector<t_piece> pieces;
  for (int i = 0; i < 25000; ++i) {
    const double x = (i % 250) * 20.0, y = (i / 250) * 20.0;
    const t_point corners[4] = {{x, y}, {x + 10, y}, {x + 10, y + 10}, {x, y + 10}};
    for (int k = 0; k < 4; ++k) {
      t_piece line;
      line.layer = "0";
      piece_add_point(line, corners[k]);
      piece_add_point(line, corners[(k + 1) % 4]);
      pieces.push_back(std::move(line));
    }
  }
  std::mt19937 random(11);
  std::shuffle(pieces.begin(), pieces.end(), random);
  for (t_piece& p : pieces)
    if (random() % 2 != 0) {
      std::reverse(p.points.begin(), p.points.end());
    }
  const t_assembly_result r = assemble_drawing(std::move(pieces), {}, {}, {});
  EXPECT_EQ(r.shape_count(), 25000);
  EXPECT_EQ(r.open_chains, 0);
}

}  // namespace
