/*
 * Checks how input parts and sheets are turned into the contours, orientation tables and raster
 * grids that nesting works on. The earlier tests call single steps by hand in the order those
 * steps build on each other: areas first, then contour preparation, then orientation tables or
 * ordering and grouping. The later ones mostly fill an engine and run prepare_nesting_input over
 * it, then follow index_grid entries to the engine's shared grids. Expected values are worked out
 * from small rectangles, circles and an L, so a failure can be checked by hand. Degenerate sheets,
 * an engine without sheets and a stop request halfway are covered as well.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engines/true_shape/nesting_engine.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

// An engine with default parameters and both run flags lowered, ready for parts and sheets. The
// stop test relies on this start state: it raises stop_flag itself and expects ended_flag to come
// back true.
struct t_engine_fixture {
  t_nesting_engine engine;
  t_engine_fixture()
  {
    init_nesting_engine(engine);
    engine.stop_flag = false;
    engine.ended_flag = false;
  }
};

// A rotation is dropped when it gives the same outline as one already kept. A 10 x 4 rectangle at
// a step of 90 starts with 0, 90, 180 and 270; the half turn repeats the outline, so 0 and 90
// remain. An off-centre hole takes away a circle's symmetry, so its three steps of 120 all stay.
TEST(PartPreparation, SymmetricRotationsAreDropped)
{
  struct t_case {
    const char* name;
    t_nesting_part part;
    std::vector<double> kept;
  };
  std::vector<t_case> cases;
  cases.push_back({"rectangle keeps two", polygon_part(rectangle(0, 0, 10, 4), 90), {0, 90}});
  cases.push_back({"square keeps one", polygon_part(rectangle(0, 0, 5, 5), 90), {0}});
  cases.push_back({"circle without holes keeps one", circle_part(0, 0, 5, 45), {0}});
  cases.push_back({"circle with an off-centre hole keeps three",
                   circle_part(0, 0, 5, 120, false, {circle_hole(2, 0, 1, true)}),
                   {0, 120, 240}});
  cases.push_back({"step above a full turn keeps none", polygon_part(rectangle(0, 0, 10, 4), 400), {}});
  for (t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_nesting_parameters p;
    init_nesting_parameters(p);
    // For the step of 400 the rotation list is emptied by hand, so preparation starts from zero
    // angles and has to cope with a part that has no orientation.
    if (c.part.rotation_step > 360) {
      c.part.rotation_angles.clear();
      c.part.num_rotations = 0;
    }
    compute_part_areas(c.part);
    if (c.part.type == 1)
      prepare_circle_part(c.part, p, false);
    else
      prepare_polygon_part(c.part, p, false);
    // The comparison is exact, without a tolerance, so the kept angles must come through
    // preparation unrounded and in ascending order.
    EXPECT_EQ(c.part.absolute_rotation_index, c.kept);
    EXPECT_EQ(c.part.num_rotations, static_cast<int32_t>(c.kept.size()));
    // None of these parts allows mirroring, so the table holds one entry per kept rotation.
    make_orientation_table(c.part);
    EXPECT_EQ(c.part.index_grid.size(), c.kept.size());
  }
}

// The contour grows by the full diameter on each side, not by half of it. With diameter 2 the 10 x
// 4 rectangle becomes 14 x 8.
TEST(PartPreparation, CutterOffsetFrames)
{
  t_nesting_parameters p;
  init_nesting_parameters(p);
  p.cutter_diameter = 2;
  t_nesting_part part = polygon_part(rectangle(0, 0, 10, 4), 0, false, {polygon_hole(rectangle(2, 1, 4, 3), true)});
  compute_part_areas(part);
  prepare_polygon_part(part, p, false);
  // Two frames describe the same grown contour: bounds start at the origin (0 to 14, 0 to 8),
  // while the inflated_ values stay in the part's own frame (-2 to 12, -2 to 6).
  const t_inflated_polygon& o = part.offset_polygons[0];
  EXPECT_NEAR(o.bounds.min_x, 0, 1e-9);
  EXPECT_NEAR(o.bounds.max_x, 14, 1e-6);
  EXPECT_NEAR(o.bounds.max_y, 8, 1e-6);
  EXPECT_NEAR(o.inflated_min_x, -2, 1e-12);
  EXPECT_NEAR(o.inflated_min_y, -2, 1e-12);
  EXPECT_NEAR(o.inflated_max_x, 12, 1e-12);
  EXPECT_NEAR(o.inflated_max_y, 6, 1e-12);
  // Moving the grown contour to the origin shifts the part inside it by (2, 2), and the holes must
  // follow to keep their place. Their lower left corner moves by exactly 2, so no shrinking of the
  // hole is mixed in here.
  const t_bounds* plain = part.normalized_holes[0][0].shape.bounds();
  const t_bounds* moved = part.offset_holes[0][0].shape.bounds();
  EXPECT_NEAR(moved->min_x - plain->min_x, 2, 1e-9);
  EXPECT_NEAR(moved->min_y - plain->min_y, 2, 1e-9);

  // A negative diameter grows nothing and shifts nothing.
  p.cutter_diameter = -3;
  t_nesting_part negative = polygon_part(rectangle(0, 0, 10, 4), 0);
  compute_part_areas(negative);
  prepare_polygon_part(negative, p, false);
  EXPECT_NEAR(negative.offset_polygons[0].bounds.max_x, 10, 1e-9);
  EXPECT_NEAR(negative.offset_polygons[0].inflated_min_x, 0, 1e-12);
}

TEST(PartPreparation, LaterRotationsSurroundTheirOwnContour)
{
  // An L turned to 90 and 270: each offset contour must enclose the normalised
  // contour of the same angle at (D, D).
  t_nesting_parameters p;
  init_nesting_parameters(p);
  p.cutter_diameter = 1;
  t_nesting_part part = polygon_part(polygon({{0, 0}, {6, 0}, {6, 2}, {2, 2}, {2, 5}, {0, 5}}), 0);
  // Neither angle is 0 and the L has no symmetry, so an offset contour built for the wrong angle
  // would not enclose the turned shape.
  part.rotation_angles = {90, 270};
  part.num_rotations = 2;
  compute_part_areas(part);
  prepare_polygon_part(part, p, false);
  ASSERT_EQ(part.num_rotations, 2);
  for (int j = 0; j < 2; ++j) {
    t_raster_grid grown, plain;
    rasterize_shape(grown, raster_contour_of(part.offset_polygons[j]), {}, 0.25, 1e-6, 100, true);
    t_polygon shifted = part.normalized_polygons[j];
    shifted.move_by(1, 1);
    shifted.update_bounds();
    rasterize_shape(plain, raster_contour_of(shifted), {}, 0.25, 1e-6, 100, true);
    // An offset of 1 is four rows of 0.25 at the bottom and four at the top. At 90 degrees the L
    // is 6 high: 24 rows plain, 32 grown.
    ASSERT_EQ(grown.num_rows, plain.num_rows + 8);
    for (int32_t r = 0; r < plain.num_rows; ++r)
      for (const t_span& s : plain.row(r)) {
        bool inside = false;
        // Rows count from each contour's own bottom, hence r + 4. Columns need no such correction
        // because the plain contour was already moved by 1. One grown span must hold the whole
        // plain span; two that cover it together do not count.
        for (const t_span& g : grown.row(r + 4))
          inside = inside || (g.start <= s.start && s.end <= g.end);
        EXPECT_TRUE(inside) << "rotation " << j << " row " << r;
      }
  }
}

TEST(SheetPreparation, OrdersAndGroups)
{
  t_engine_fixture f;
  add_part(f.engine, polygon_part(rectangle(0, 0, 1, 5), 0));            // box 5
  add_part(f.engine, polygon_part(rectangle(0, 0, 4, 5), 0));            // box 20
  add_part(f.engine, polygon_part(rectangle(0, 0, 4, 5.000000025), 0));  // box 20 + 1e-7
  for (auto& part : f.engine.parts.records)
    compute_part_areas(part);
  std::vector<int32_t> order;
  // Larger boxes come first. Parts 1 and 2 differ by 1e-7, which is below the tolerance of 1e-6,
  // so they count as equal and keep their input order; an exact comparison would put part 2 first.
  order_nesting_parts(f.engine.parts, order, 1e-6);
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 0}));

  t_nesting_stock_array sheets;
  for (int priority : {0, 0, 1, 1, 1, 0}) {
    t_nesting_stock s = polygon_sheet(rectangle(0, 0, 10, 10));
    s.priority = priority;
    sheets.records.push_back(std::move(s));
  }
  std::vector<int32_t> sheet_order{0, 1, 2, 3, 4, 5};
  // Groups are runs of equal priority along the order, not distinct priorities. The last sheet has
  // priority 0 like the first two but follows a run of 1, so it opens a third group.
  // priority_group_last holds the position where each run ends.
  make_priority_groups(sheets, sheet_order);
  EXPECT_EQ(sheets.num_priority_groups, 3);
  EXPECT_EQ(sheets.priority_group_last, (std::vector<int32_t>{1, 4, 5}));
  EXPECT_EQ(sheets.priority_group_of, (std::vector<int32_t>{0, 0, 1, 1, 1, 2}));
  // Priority alone does not make sheets different.
  assign_sheet_identity_groups(sheets, sheet_order, 1e-6);
  EXPECT_EQ(sheets.identity_group, (std::vector<int32_t>(6, 0)));
  EXPECT_EQ(count_distinct_sheets(sheets, sheet_order, 1e-6), 1);
}

TEST(SheetPreparation, IdentityGroupsAndGridCount)
{
  t_nesting_part_array parts;
  for (int i = 0; i < 3; ++i)
    parts.records.push_back(polygon_part(rectangle(0, 0, 4, 5), 90));
  parts.records.push_back(polygon_part(rectangle(0, 0, 1, 1), 0, true));
  for (int32_t i = 0; i < 4; ++i) {
    parts.records[static_cast<size_t>(i)].index = i;
    compute_part_areas(parts.records[static_cast<size_t>(i)]);
  }
  std::vector<int32_t> order;
  order_nesting_parts(parts, order, 1e-6);
  assign_part_identity_groups(parts, order, 1e-6);
  EXPECT_EQ(parts.identity_group, (std::vector<int32_t>{0, 0, 0, 1}));
  // Identical parts share grids, so the three 4 x 5 parts count once with four rotations. The
  // small part has one rotation and a mirrored twin, which adds two. Symmetric rotations still
  // count here because contour preparation has not run.
  EXPECT_EQ(count_orientation_grids(parts, order, true, 1e-6), 4 + 2);
  EXPECT_EQ(parts.num_distinct, 2);
  // Only the run of three repeats a part; the single small part does not count as a repeated run.
  EXPECT_EQ(parts.num_repeated_runs, 1);
}

TEST(SheetPreparation, CircleSheetIsShrunkByItsTrim)
{
  t_nesting_parameters p;
  init_nesting_parameters(p);
  t_nesting_stock sheet = circle_sheet(50, 50, 100, 5);
  compute_sheet_areas(sheet);
  prepare_circle_sheet(sheet, p);
  // Radius 100 less a trim of 5 leaves 95. The centre then lies at (95, 95), whatever the input
  // centre was, so that the circle touches both axes.
  EXPECT_NEAR(sheet.normalized_circle->radius, 95, 1e-12);
  EXPECT_NEAR(sheet.normalized_circle->center.x, 95, 1e-9);
  EXPECT_NEAR(sheet.normalized_circle->center.y, 95, 1e-9);
}

TEST(EnginePreparation, StartingFrameFlagsAndTransform)
{
  struct t_case {
    int corner, direction;
    uint8_t reverse, vertical;
  };
  // mirror_vertically equals the direction, and reverse_rotation is set when corner plus direction
  // is odd: corner 3 with direction 0 gives 1, corner 3 with direction 1 gives 0.
  const t_case cases[] = {{0, 0, 0, 0}, {0, 1, 1, 1}, {1, 0, 1, 0}, {1, 1, 0, 1},
                          {2, 0, 0, 0}, {2, 1, 1, 1}, {3, 0, 1, 0}, {3, 1, 0, 1}};
  for (const t_case& c : cases) {
    SCOPED_TRACE(testing::Message() << "corner " << c.corner << " direction " << c.direction);
    t_nesting_engine engine;
    init_nesting_engine(engine);
    engine.parameters.starting_corner = static_cast<uint8_t>(c.corner);
    engine.parameters.starting_direction = static_cast<uint8_t>(c.direction);
    set_orientation_flags(engine);
    EXPECT_EQ(engine.reverse_rotation, c.reverse);
    EXPECT_EQ(engine.mirror_vertically, c.vertical);
  }

  // Corner 2: the working contour is the input turned half a turn.
  t_nesting_parameters p;
  init_nesting_parameters(p);
  p.starting_corner = 2;
  t_nesting_part part = polygon_part(rectangle(1, 2, 11, 6), 0);
  compute_part_areas(part);
  prepare_polygon_part(part, p, false);
  // Turned about the origin, x from 1 to 11 becomes -11 to -1 and y from 2 to 6 becomes -6 to -2.
  // The working contour is not moved back to the origin.
  EXPECT_NEAR(part.working_polygon->bounds.min_x, -11, 1e-9);
  EXPECT_NEAR(part.working_polygon->bounds.max_y, -2, 1e-9);
}

// Builds a whole engine preparation and checks that every part grid, plain and
// mirrored, covers its own prepared contour: the true shape moved by the
// offset, mirrored as the result will be.
TEST(EnginePreparation, GridsCoverTheirShapesInEveryFrame)
{
  // One number encodes both settings: frame 5 is corner 2 with direction 1.
  for (int frame = 0; frame < 8; ++frame) {
    SCOPED_TRACE(testing::Message() << "frame " << frame);
    t_engine_fixture f;
    f.engine.parameters.starting_corner = static_cast<uint8_t>(frame / 2);
    f.engine.parameters.starting_direction = static_cast<uint8_t>(frame % 2);
    f.engine.parameters.cutter_diameter = 0.3;
    // A right triangle 9.5 high (not a whole number of rows) and a slot with a
    // round end, both mirrorable.
    add_part(f.engine, polygon_part(polygon({{0, 0}, {6, 0}, {0, 9.5}}), 90, true));
    add_part(f.engine, polygon_part(polygon({{0, 0}, {5, 0, true, false, 5, 0.4}, {5, 0.8}, {0, 0.8}}), 90, true));
    add_sheet(f.engine, polygon_sheet(rectangle(0, 0, 40, 30)));
    ASSERT_TRUE(prepare_nesting_input(f.engine, nullptr));
    for (const t_nesting_part& part : f.engine.parts.records) {
      // Each kept rotation has a plain and a mirrored entry.
      ASSERT_EQ(part.num_positions_1x, 2 * part.num_rotations);
      for (int32_t e = 0; e < part.num_positions_1x; ++e) {
        const t_orientation_entry& entry = part.index_grid[static_cast<size_t>(e)];
        const t_raster_grid& grid = f.engine.orientation_grids[static_cast<size_t>(entry.grid_index)];
        // A copy, because mirroring below changes it in place and other entries use the same
        // offset contour.
        t_polygon shape = part.offset_polygons[static_cast<size_t>(entry.relative_rotation_index)];
        if (entry.mirrored) {
          if (f.engine.mirror_vertically)
            shape.mirror_y();
          else
            shape.mirror_x();
          // The bounds must be refreshed between mirroring and moving, since the move reads the
          // minimum corner to bring the shape back to the origin, where its grid starts.
          shape.update_bounds();
          shape.move_by(-shape.bounds.min_x, -shape.bounds.min_y);
        }
        // Sample the contour and check each sample's cell.
        for (int32_t i = 0; i < shape.count; ++i) {
          const t_polygon_vertex& a = shape.vertices[i];
          const t_polygon_vertex& b = shape.vertices[(i + 1) % shape.count];
          if (shape.edges[i].is_arc)
            continue;  // arcs are covered by the rasteriser's own oracle
          for (int t = 0; t <= 50; ++t) {
            double x = a.x + (b.x - a.x) * t / 50.0, y = a.y + (b.y - a.y) * t / 50.0;
            double position = y / grid.step;
            int32_t r = static_cast<int32_t>(std::floor(position));
            // A sample within 1e-6 of a row border could belong to either row, so it is skipped.
            // The last condition keeps the row lookup inside the grid.
            if (position - r < 1e-6 || r + 1 - position < 1e-6 || r >= grid.num_rows)
              continue;
            double column = x * grid.scale;
            bool covered = false;
            for (const t_span& s : grid.row(r))
              covered = covered || (s.start <= column + 1e-3 && column - 1e-3 <= s.end);
            EXPECT_TRUE(covered) << "entry " << e << " point " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(EnginePreparation, IdenticalCirclesWithDifferentMirroringKeepTheirOwnTables)
{
  // The circles differ in nothing but mirroring. Both orders are tried because a table taken over
  // from an identical earlier part would be wrong in either direction: one entry too many or one
  // missing.
  for (bool mirror_first : {true, false}) {
    t_engine_fixture f;
    add_part(f.engine, circle_part(0, 0, 3, 0, mirror_first));
    add_part(f.engine, circle_part(0, 0, 3, 0, !mirror_first));
    add_sheet(f.engine, polygon_sheet(rectangle(0, 0, 20, 20)));
    ASSERT_TRUE(prepare_nesting_input(f.engine, nullptr));
    for (const t_nesting_part& part : f.engine.parts.records) {
      EXPECT_EQ(part.num_positions_1x, part.allow_mirror ? 2 : 1);
      EXPECT_EQ(part.index_grid.size(), static_cast<size_t>(part.num_positions_1x));
      for (const t_orientation_entry& e : part.index_grid)
        EXPECT_TRUE(part.allow_mirror || e.mirrored == 0);
    }
  }
}

TEST(EnginePreparation, FillableHolesAndDegenerateInput)
{
  t_engine_fixture f;
  // A 1 x 1 hole no part fits in, a 5 x 5 hole the small square fits in.
  add_part(f.engine,
           polygon_part(rectangle(0, 0, 20, 20), 0, false,
                        {polygon_hole(rectangle(2, 2, 3, 3), true), polygon_hole(rectangle(8, 8, 13, 13), true)}));
  add_part(f.engine, polygon_part(rectangle(0, 0, 4, 4), 0));
  // A part far wider than any sheet must not break the grids.
  add_part(f.engine, polygon_part(rectangle(0, 0, 5000, 1), 90));
  add_sheet(f.engine, polygon_sheet(rectangle(0, 0, 100, 50)));
  ASSERT_TRUE(prepare_nesting_input(f.engine, nullptr));
  const t_nesting_part& host = f.engine.parts.records[0];
  EXPECT_EQ(host.holes[0]._AllowFillHole, 0);
  EXPECT_EQ(host.holes[1]._AllowFillHole, 1);
  // The offset copy of the hole must carry the same flag as the input hole.
  EXPECT_EQ(host.offset_holes[0][1]._AllowFillHole, 1);

  // A sheet of width 0 leaves no usable scale: no crash, no sheet rows.
  t_engine_fixture flat;
  add_part(flat.engine, polygon_part(rectangle(0, 0, 1, 1), 0));
  // Three points on x = 0 give a sheet without width. Preparation still succeeds, and the scale is
  // exactly 0.
  add_sheet(flat.engine, polygon_sheet(polygon({{0, 0}, {0, 10}, {0, 5}})));
  ASSERT_TRUE(prepare_nesting_input(flat.engine, nullptr));
  EXPECT_EQ(flat.engine.scale, 0.0);
  EXPECT_EQ(flat.engine.sheet_grids[0].num_rows, 0);

  t_engine_fixture empty;
  add_part(empty.engine, polygon_part(rectangle(0, 0, 1, 1), 0));
  // Without a sheet preparation reports failure, unlike the flat sheet above.
  EXPECT_FALSE(prepare_nesting_input(empty.engine, nullptr));
}

TEST(EnginePreparation, StopDuringPreparationClearsEverything)
{
  t_engine_fixture f;
  for (int i = 0; i < 3; ++i)
    add_part(f.engine, polygon_part(rectangle(0, 0, 2 + i, 1), 90));
  add_sheet(f.engine, polygon_sheet(rectangle(0, 0, 10, 10)));
  // The callback captures nothing, so it reaches the engine and its counter through statics. Both
  // are set again below because statics survive when the test is repeated in one process.
  static t_nesting_engine* target = nullptr;
  static int calls = 0;
  target = &f.engine;
  calls = 0;
  auto progress = [] {
    // The fifth call lands in the middle of the work; the test therefore needs preparation to
    // report progress at least five times.
    if (++calls == 5)
      target->stop_flag = true;
  };
  EXPECT_FALSE(prepare_nesting_input(f.engine, progress));
  EXPECT_TRUE(f.engine.ended_flag);
  EXPECT_EQ(f.engine.parts.count(), 0);
  EXPECT_EQ(f.engine.sheets.count(), 0);
  EXPECT_TRUE(f.engine.orientation_grids.empty());
}

TEST(EnginePreparation, CutterTypeOneGrowsTheFootprintByWholeRows)
{
  t_engine_fixture f;
  f.engine.parameters.cutter_type = 1;
  f.engine.parameters.cutter_diameter = 2.5;
  add_part(f.engine, polygon_part(rectangle(0, 0, 10, 4), 0, false, {polygon_hole(rectangle(2, 1, 8, 3), true)}));
  add_part(f.engine, polygon_part(rectangle(0, 0, 1, 1), 0));
  add_sheet(f.engine, polygon_sheet(rectangle(0, 0, 100, 100)));
  ASSERT_TRUE(prepare_nesting_input(f.engine, nullptr));
  const t_nesting_part& host = f.engine.parts.records[0];
  // One grid_index addresses both lists: the shape without the cutter and the footprint grown by
  // it.
  const t_raster_grid& plain = f.engine.plain_orientation_grids[static_cast<size_t>(host.index_grid[0].grid_index)];
  const t_raster_grid& footprint = f.engine.orientation_grids[static_cast<size_t>(host.index_grid[0].grid_index)];
  EXPECT_EQ(plain.num_rows, 4);
  // Four plain rows for a height of 4 mean one row per unit. Three rows are added below and three
  // above, which gives 10.
  EXPECT_EQ(footprint.num_rows, 4 + 2 * 3);  // the offset 2.5 rounds up to 3 rows
  // The hole (6 wide) shrinks by the offset on both sides and vanishes.
  for (int32_t r = 0; r < footprint.num_rows; ++r)
    EXPECT_EQ(footprint.row(r).size(), 1u) << r;
}

}  // namespace
