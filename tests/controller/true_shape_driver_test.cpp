/*
 * Nests one glass material through the true shape driver and checks where the pieces land and what
 * is reported when no sheet fits the material. Both tests fill a fresh controller from the same
 * job, run it to its end and read the status and the shaped sheet results. The second test changes
 * the stock's material after filling, so parts and stock no longer meet.
 */
#include "controller_fixtures.h"

#include <gtest/gtest.h>

namespace {

// One part turned in 45 degree steps makes the whole material a nesting
// job: the rectangular parts of the material are nested with it.
void fill_glass(t_run_controller& project)
{
  project.parts.parts.push_back(make_part(100, 60, 4, "glass", "pane"));
  project.parts.parts.push_back(make_part(80, 50, 1, "glass", "turned"));
  // The step belongs to this part alone, yet it decides the path for the four rectangular panes of
  // glass too.
  project.parts.parts.back().rotation_step = 45;
  t_stock sheet = make_stock(500, 300, 2, "glass", "stock");
  sheet.trim.left_thick.set_double(20);
  sheet.trim.top_thick.set_double(10);
  sheet.trim.right_thick.set_double(5);
  sheet.trim.bottom_thick.set_double(15);
  sheet.price = 100;
  project.stock.stock.push_back(sheet);
  project.technical_parameters.true_shape.num_threads = 1;
}

TEST(TrueShapeDriver, AMaterialIsNestedWholeWithinTheSheetTrims)
{
  t_run_controller project;
  fill_glass(project);
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
  // The results of the rectangular path stay empty, since no glass part was left to it.
  EXPECT_EQ(project.sheet_results.size(), 0);
  int pieces = 0;
  for (const t_shaped_sheet_result* sheet : results_of<t_shaped_sheet_result>(project.shaped_sheet_results)) {
    EXPECT_EQ(narrow(sheet->sheet_shape.material), "glass");
    EXPECT_EQ(narrow(sheet->sheet_shape.label), "stock");
    EXPECT_GT(sheet->sheet_shape.solution_cost, 0);
    for (const t_shaped_piece& piece : sheet->pieces) {
      ASSERT_TRUE(piece.main_shape.polygon);
      const t_polygon& p = *piece.main_shape.polygon;
      for (std::int32_t k = 0; k < p.count; ++k) {
        // Bounds are the 500 x 300 sheet less its trims: x from 20 to 500 - 5 = 495, y from 10 to
        // 300 - 15 = 285. The 1e-6 allows for rounding in turned vertices.
        EXPECT_GE(p.vertices[static_cast<std::size_t>(k)].x, 20 - 1e-6);
        EXPECT_GE(p.vertices[static_cast<std::size_t>(k)].y, 10 - 1e-6);
        EXPECT_LE(p.vertices[static_cast<std::size_t>(k)].x, 495 + 1e-6);
        EXPECT_LE(p.vertices[static_cast<std::size_t>(k)].y, 285 + 1e-6);
      }
      // One result can stand for several equal sheets, so each piece counts once per sheet: 4
      // panes and 1 turned part make 5.
      pieces += sheet->quantity;
    }
  }
  EXPECT_EQ(pieces, 5);
}

TEST(TrueShapeDriver, AMaterialWithoutSheetsIsNotAllPlaced)
{
  t_run_controller project;
  fill_glass(project);
  project.stock.stock[0].material.assign_multibyte("other");
  EXPECT_EQ(run_project(project).status, t_run_status::not_all_placed);
  EXPECT_EQ(project.shaped_sheet_results.size(), 0);
}

}  // namespace
