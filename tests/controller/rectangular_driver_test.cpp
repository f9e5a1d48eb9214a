#include "batch_fixtures.h"
#include "controller_fixtures.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>

namespace {

// A part given as a drawn contour that happens to be an axis-parallel
// rectangle, turned in right angles: the sheet optimiser takes it.
t_part contour_part(double length, double width, int quantity, const char* material)
{
  t_part part = make_part(length, width, quantity, material);
  auto polygon = std::make_unique<t_polygon>();
  polygon->allocate(4);
  const double corners[4][2] = {{0, 0}, {length, 0}, {length, width}, {0, width}};
  for (int k = 0; k < 4; ++k) {
    polygon->vertices[static_cast<std::size_t>(k)].x = corners[k][0];
    polygon->vertices[static_cast<std::size_t>(k)].y = corners[k][1];
  }
  polygon->rebuild_edges(1e-6);
  polygon->update_area();
  polygon->update_bounds();
  part.shape = std::make_unique<t_shape_with_holes>();
  part.shape->main_shape->init_polygon(polygon.release());
  part.rotation_step = 90;
  return part;
}

template <class T>
int sheets_used(const t_result_list<T>& list)
{
  int sheets = 0;
  for (const T& sheet : list)
    sheets += sheet.quantity;
  return sheets;
}

TEST(RectangularDriver, TheOptimiserRunsOnTheProjectsThreadsAtMostOnePerProcessor)
{
  long processors = ::sysconf(_SC_NPROCESSORS_ONLN);
  if (processors < 1)
    processors = 2;
  for (const int wanted : {1, 3, 100000}) {
    SCOPED_TRACE(wanted);
    t_run_controller project;
    project.parts.parts.push_back(make_part(100, 50, 1, "wood"));
    project.stock.stock.push_back(make_stock(300, 200, 1, "wood"));
    project.technical_parameters.rectangular.num_threads = wanted;
    EXPECT_EQ(run_project(project).status, t_run_status::ok);
    EXPECT_EQ(project.rectangular_thread_count(), std::min<long>(wanted, processors));
  }
}

TEST(RectangularDriver, TheLayoutDoesNotDependOnTheThreadCount)
{
  const auto layout = [](int engine, int threads) {
    auto project = std::make_unique<t_run_controller>();
    const int sizes[][3] = {{720, 560, 4}, {1200, 400, 3}, {600, 600, 5}, {880, 310, 6},
                            {450, 390, 7}, {1500, 700, 2}, {330, 270, 9}, {990, 810, 2}};
    for (const auto& size : sizes)
      project->parts.parts.push_back(make_part(size[0], size[1], size[2], "wood"));
    project->stock.stock.push_back(make_stock(2800, 2070, 10, "wood"));
    project->technical_parameters.rectangular.which_optimization_engine = engine;
    project->technical_parameters.rectangular.num_threads = threads;
    EXPECT_EQ(run_project(*project).status, t_run_status::ok);
    return project;
  };
  for (const int engine : {0, 2}) {
    SCOPED_TRACE(engine == 0 ? "edge to edge" : "multiple stages");
    const auto one = layout(engine, 1);
    const auto four = layout(engine, 4);
    ASSERT_EQ(one->sheet_results.size(), four->sheet_results.size());
    for (int k = 0; k < one->sheet_results.size(); ++k)
      EXPECT_TRUE(one->sheet_results[k].equals(four->sheet_results[k], 1e-9)) << "sheet " << k;
  }
}

// Four 300 x 200 pieces fill a 510 x 510 sheet only as a pinwheel round
// its middle, which no cut across the sheet separates; guillotine cuts get
// three onto a sheet. Twelve pieces: four sheets as panels, three nested.
void fill_pinwheels(t_run_controller& project, bool contours)
{
  project.parts.parts.push_back(contours ? contour_part(300, 200, 12, "steel") : make_part(300, 200, 12, "steel"));
  project.stock.stock.push_back(make_stock(510, 510, 6, "steel", "plate"));
  project.technical_parameters.true_shape.num_threads = 1;
}

TEST(RectangularDriver, ContourPartsAreNestedWhereNestingNeedsFewerSheets)
{
  // Panels typed as sizes are the saw's: guillotine cuts, four sheets.
  t_run_controller panels;
  fill_pinwheels(panels, false);
  EXPECT_EQ(run_project(panels).status, t_run_status::ok);
  EXPECT_EQ(sheets_used(panels.sheet_results), 4);
  EXPECT_EQ(panels.shaped_sheet_results.size(), 0);

  // The same pieces given as contours keep the nesting's three sheets, as
  // nested sheet results.
  t_run_controller shapes;
  fill_pinwheels(shapes, true);
  EXPECT_EQ(run_project(shapes).status, t_run_status::ok);
  EXPECT_EQ(shapes.sheet_results.size(), 0);
  EXPECT_EQ(shapes.used_sheets.size(), 0);
  EXPECT_EQ(sheets_used(shapes.shaped_sheet_results), 3);
  for (const t_shaped_sheet_result& sheet : shapes.shaped_sheet_results) {
    EXPECT_EQ(narrow(sheet.sheet_shape.material), "steel");
    EXPECT_EQ(narrow(sheet.sheet_shape.label), "plate");
  }
  expect_valid_shaped_sheets(shapes, shapes);
  // The nesting's summaries hold them.
  ASSERT_EQ(shapes.used_shaped_parts.size(), 1);
  EXPECT_EQ(shapes.used_shaped_parts.parts[0].quantity, 12);
}

TEST(RectangularDriver, ContourPartsKeepTheSheetLayoutWhereNestingIsNoBetter)
{
  // Four squares on one sheet either way: the sheet layout, with its cuts,
  // stays.
  t_run_controller project;
  project.parts.parts.push_back(contour_part(250, 250, 4, "steel"));
  project.stock.stock.push_back(make_stock(510, 510, 2, "steel"));
  project.technical_parameters.true_shape.num_threads = 1;
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  EXPECT_EQ(project.shaped_sheet_results.size(), 0);
  ASSERT_EQ(project.sheet_results.size(), 1);
  EXPECT_EQ(project.sheet_results[0].quantity, 1);
  EXPECT_EQ(project.sheet_results[0].num_pieces(), 4);
  EXPECT_FALSE(project.sheet_results[0].cuts.empty());
}

TEST(RectangularDriver, PiecesSitInsideTheTrimmedBoard)
{
  // A left trim of 10 and a top trim of 5: the optimiser works on the inner
  // sheet, and its coordinates come back shifted by the trims.
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 50, 1, "wood", "door"));
  t_stock sheet = make_stock(300, 200, 1, "wood", "board");
  sheet.trim.left_thick.set_double(10);
  sheet.trim.top_thick.set_double(5);
  sheet.price = 60;
  project.stock.stock.push_back(sheet);
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  const auto sheets = results_of<t_sheet_result>(project.sheet_results);
  ASSERT_EQ(sheets.size(), 1u);
  const t_sheet_result& r = *sheets[0];
  EXPECT_DOUBLE_EQ(r.board.length.to_double(), 300);
  EXPECT_DOUBLE_EQ(r.board.width.to_double(), 200);
  EXPECT_EQ(narrow(r.board.label), "board");
  EXPECT_EQ(narrow(r.board.material), "wood");
  ASSERT_EQ(r.num_pieces(), 1);
  const t_placed_piece& piece = r.pieces[0];
  EXPECT_GE(piece.top_corner.x.to_double(), 10);
  EXPECT_GE(piece.top_corner.y.to_double(), 5);
  EXPECT_LE(piece.bottom_corner.x.to_double(), 300);
  EXPECT_LE(piece.bottom_corner.y.to_double(), 200);
  EXPECT_DOUBLE_EQ(piece.length.to_double() * piece.width.to_double(), 5000);
  EXPECT_EQ(narrow(piece.label), "door");
  EXPECT_EQ(piece.row_index, 0);
  // The sheet's price shared out by the covered part of the whole board.
  EXPECT_DOUBLE_EQ(r.solution_cost, 60.0 * 5000 / (300.0 * 200.0));
  for (const t_waste& waste : r.wastes) {
    EXPECT_GE(waste.top_corner.x.to_double(), 10);
    EXPECT_GE(waste.top_corner.y.to_double(), 5);
  }
}

TEST(RectangularDriver, EqualSheetsBecomeOneResultWithTheirCount)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(1000, 1000, 2, "wood"));
  project.stock.stock.push_back(make_stock(1000, 1000, 5, "wood"));
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  const auto sheets = results_of<t_sheet_result>(project.sheet_results);
  ASSERT_EQ(sheets.size(), 1u);
  EXPECT_EQ(sheets[0]->quantity, 2);
  EXPECT_EQ(project.sheet_results_grouped, 1);
}

TEST(RectangularDriver, AMaterialWithATrueShapeIsLeftToTheNesting)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 100, 1, "glass"));
  // Turned in steps of 45 degrees it is a true shape of the same material.
  project.parts.parts.push_back(make_part(100, 50, 1, "glass"));
  project.parts.parts.back().rotation_step = 45;
  project.stock.stock.push_back(make_stock(1000, 1000, 1, "glass"));
  run_project(project);
  EXPECT_EQ(project.sheet_results.size(), 0);
}

TEST(RectangularDriver, MissingSheetsOrAnUnknownStrategyLeavePiecesUnplaced)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 100, 1, "wood"));
  EXPECT_EQ(run_project(project).status, t_run_status::not_all_placed);
  project.stock.stock.push_back(make_stock(1000, 1000, 1, "wood"));
  project.technical_parameters.rectangular.which_optimization_engine = 3;
  EXPECT_EQ(run_project(project).status, t_run_status::not_all_placed);
  EXPECT_EQ(project.sheet_results.size(), 0);
}

TEST(RectangularDriver, FractionalProjectsGetExactFractions)
{
  // A sixteenth needs the scale 10000; results come back as fractions.
  t_run_controller project;
  t_part part = make_part(100, 50, 1, "wood");
  part.length.numerator = 1;
  part.length.denominator = 16;
  project.parts.parts.push_back(part);
  project.stock.stock.push_back(make_stock(200, 100, 1, "wood"));
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  EXPECT_DOUBLE_EQ(project.rectangular_scale, 10000);
  const auto sheets = results_of<t_sheet_result>(project.sheet_results);
  ASSERT_EQ(sheets.size(), 1u);
  ASSERT_EQ(sheets[0]->num_pieces(), 1);
  const t_placed_piece& piece = sheets[0]->pieces[0];
  const t_fraction& sixteenth_side = piece.rotated ? piece.width : piece.length;
  EXPECT_EQ(sixteenth_side.whole, 100);
  EXPECT_EQ(sixteenth_side.numerator, 1);
  EXPECT_EQ(sixteenth_side.denominator, 16);
}

}  // namespace
