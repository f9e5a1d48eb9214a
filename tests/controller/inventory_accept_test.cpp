/*
 * Checks a project object in memory: what accepting results does to the parts, the stock and the
 * two inventories, what undo brings back, and what the shaped example and the nesting preview
 * contain. The acceptance tests start from hand-made usage lists and result records, so the
 * amounts to expect are known without relying on an optimisation. Undo reverses only an acceptance
 * that is still in force, which makes the order of accept, run and undo calls matter. There are
 * two pairs of calls: accept_results with undo_accept, and accept_results_by_row with
 * undo_accept_basic.
 */
#include "controller/run_controller.h"
#include "controller_fixtures.h"
#include "engines/linear/bar_optimizer.h"
#include "foundation/compare.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

t_wide_string text(const char* s)
{
  t_wide_string w;
  w.assign_multibyte(s);
  return w;
}

t_fraction value(double v)
{
  t_fraction f;
  f.set_double(v);
  return f;
}

// Inventory quantities by entry, for comparing before and after.
std::vector<double> band_quantities(const t_edge_band_stock_list& list)
{
  std::vector<double> q;
  for (const auto& entry : list.entries)
    q.push_back(entry.quantity.to_double());
  return q;
}

// Entry order is kept, so a component that an acceptance adds to the inventory shows up as an
// extra value at the end, as in {2, -3}.
std::vector<double> component_quantities(const t_extra_component_stock_list& list)
{
  std::vector<double> q;
  for (const auto& entry : list.entries)
    q.push_back(entry.quantity.to_double());
  return q;
}

// A project whose results used 2500 of "oak" band (more than the 2000 on
// hand) and 300 of "white", and that is to take 8 hinges (of 10) and
// 3 handles (none in the inventory).
void fill_inventories(t_run_controller& project)
{
  project.edge_band_stock->entries.resize(2);
  project.edge_band_stock->entries[0].name = text("oak");
  project.edge_band_stock->entries[0].quantity = value(2000);
  project.edge_band_stock->entries[1].name = text("white");
  project.edge_band_stock->entries[1].quantity = value(1000);
  project.edge_band_usage.append_band(text("oak"), value(2500));
  project.edge_band_usage.append_band(text("white"), value(300));

  project.extra_component_stock->entries.resize(1);
  project.extra_component_stock->entries[0].name = text("hinge");
  project.extra_component_stock->entries[0].quantity = value(10);
  project.extra_component_usage.entries.resize(2);
  project.extra_component_usage.entries[0].name = text("hinge");
  project.extra_component_usage.entries[0].quantity = value(8);
  project.extra_component_usage.entries[1].name = text("handle");
  project.extra_component_usage.entries[1].quantity = value(3);
}

TEST(AcceptResults, DebitsBothInventoriesAndUndoRestoresThemExactly)
{
  t_run_controller project;
  fill_inventories(project);

  // The amounts to expect are 2000 - 2500 = -500 and 1000 - 300 = 700 for the bands, 10 - 8 = 2
  // for the hinges and 0 - 3 = -3 for the handles.
  project.accept_results();
  // Bands may go negative; a component not on hand appears with minus the
  // amount taken; the usage list is spent.
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{-500, 700}));
  // The debit also marks the entry as not saved. Undo must bring this mark back along with the
  // quantity, which is why it is checked again below.
  EXPECT_EQ(project.edge_band_stock->entries[0].saved, 0);
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{2, -3}));
  EXPECT_EQ(project.extra_component_usage.count(), 0);
  // The band usage is a record of the results and stays.
  EXPECT_EQ(project.edge_band_usage.bands.size(), 2u);

  // A second accept takes nothing more.
  project.accept_results();
  // The band usage is still in place after the first accept, so an empty usage list cannot be what
  // protects the bands. Debiting them again would give -3000 and 400.
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{-500, 700}));
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{2, -3}));

  project.undo_accept();
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{2000, 1000}));
  EXPECT_EQ(project.edge_band_stock->entries[0].saved, 1);
  EXPECT_EQ(project.edge_band_stock->changed, 0);
  // The handle entry that the debit added must be gone, not merely set back to 0, so a single
  // value is expected.
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{10}));
  EXPECT_EQ(project.extra_component_stock->changed, 0);
  // Undo also refills the spent usage list, so the same components can be taken by a later accept.
  // The size is asserted before entry 1 is read.
  ASSERT_EQ(project.extra_component_usage.count(), 2);
  EXPECT_DOUBLE_EQ(project.extra_component_usage.entries[1].quantity.to_double(), 3);

  // Undo without an acceptance in force changes nothing.
  project.undo_accept();
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{2000, 1000}));
}

TEST(AcceptResults, ANewRunEndsTheUndoOfTheInventories)
{
  t_run_controller project;
  fill_inventories(project);
  project.accept_results();
  // The project has no parts, so this run has nothing to cut. Starting it is enough to make the
  // earlier acceptance final.
  project.prepare_run();
  project.run_optimization([] {});
  project.undo_accept();
  // The debit stays once the next run has started.
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{-500, 700}));
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{2, -3}));
  EXPECT_FALSE(project.inventory_debit.in_force);
}

TEST(AcceptResults, ByRowTakesFromThePartsAtTheRecordedPositionsAndLeavesTheInventories)
{
  t_run_controller project;
  fill_inventories(project);
  // Equal parts but for the material: the matching rule would pick the
  // "wood" one, the recorded row names the "pine" one.
  project.parts.parts.push_back(make_part(200, 100, 5, "wood", "a"));
  project.parts.parts.push_back(make_part(200, 100, 5, "pine", "a"));
  project.parts.parts.push_back(make_part(1000, 0, 6, "pipe", "b"));
  project.stock.stock.push_back(make_stock(3000, 0, 4, "pipe"));
  project.technical_parameters.linear.minimal_useful_size.set_double(500);

  // The list takes ownership on append, and the plain pointer is kept only to read the accepted
  // mark later. It stays valid as long as the result remains in project.sheet_results.
  auto* sheet = new t_sheet_result;
  sheet->quantity = 2;
  sheet->board.material.assign_multibyte("wood");
  // Rows count from 0, so two pieces point at the "pine" part although the board is "wood". Row 7
  // lies beyond the three parts and must be skipped without touching any of them.
  for (const std::int32_t row : {1, 1, 7}) {  // 7: a part no longer in the list
    t_placed_piece piece;
    piece.length.set_double(200);
    piece.width.set_double(100);
    piece.row_index = row;
    sheet->pieces.push_back(piece);
  }
  project.sheet_results.append(std::unique_ptr<t_sheet_result>(sheet));

  auto* bar = new t_bar_result;
  bar->quantity = 2;
  bar->stock_index = 0;
  bar->material.assign_multibyte("pipe");
  // The stock entry has width 0, so this 40 exists only in the result. It gives the offcut check
  // below something that must not be carried over.
  bar->width.set_double(40);
  // A 3000 bar less two pieces of 1000 leaves 1000. That is above the minimal useful size of 500,
  // so the rest returns to the stock, once for each of the 2 bars.
  bar->waste.set_double(1000);
  t_bar_piece piece;
  piece.length.set_double(1000);
  piece.part_index = 2;
  bar->pieces.push_back(piece);
  bar->pieces.push_back(piece);
  project.bar_results.append(std::unique_ptr<t_bar_result>(bar));

  project.accept_results_by_row();
  ASSERT_EQ(project.parts.size(), 3);
  EXPECT_EQ(project.parts.parts[0].quantity, 5);
  EXPECT_EQ(project.parts.parts[1].quantity, 1);  // 5 - 2 sheets x 2 pieces
  EXPECT_EQ(project.parts.parts[2].quantity, 2);  // 6 - 2 bars x 2 pieces
  // The bar offcut comes without the bar's width.
  ASSERT_EQ(project.stock.size(), 2);
  EXPECT_EQ(project.stock.stock[1].kind, 1);
  EXPECT_DOUBLE_EQ(project.stock.stock[1].length.to_double(), 1000);
  EXPECT_DOUBLE_EQ(project.stock.stock[1].width.to_double(), 0);
  EXPECT_EQ(project.stock.stock[1].quantity, 2);
  EXPECT_EQ(sheet->accepted, 1);
  EXPECT_EQ(band_quantities(*project.edge_band_stock), (std::vector<double>{2000, 1000}));
  EXPECT_EQ(component_quantities(*project.extra_component_stock), (std::vector<double>{10}));
  // Accepting by row leaves the usage list as it was, whereas accept_results empties it.
  EXPECT_EQ(project.extra_component_usage.count(), 2);

  // Taking a part below nothing leaves it at nothing, and it leaves the list.
  project.undo_accept_basic();
  // The acceptance takes 4 from this part, so with 3 on hand it would end at -1. It is held at 0
  // and removed instead.
  project.parts.parts[1].quantity = 3;
  project.accept_results_by_row();
  ASSERT_EQ(project.parts.size(), 2);
  // With the "pine" part gone, the pipe part has moved from position 2 to 1, and its quantity is 6
  // - 4 = 2.
  EXPECT_EQ(project.parts.parts[1].quantity, 2);

  project.undo_accept_basic();
  ASSERT_EQ(project.parts.size(), 3);
  // The removed part is back in its old position with 3, the quantity just before this acceptance,
  // not the 5 it began with.
  EXPECT_EQ(project.parts.parts[1].quantity, 3);
  // The offcut entry added by the acceptance has to disappear again, leaving the original bar with
  // its full quantity.
  ASSERT_EQ(project.stock.size(), 1);
  EXPECT_EQ(project.stock.stock[0].quantity, 4);
  EXPECT_EQ(sheet->accepted, 0);
  EXPECT_EQ(bar->accepted, 0);
}

TEST(ProjectObject, GivesTheEnginesVersionTexts)
{
  const t_run_controller project;
  EXPECT_STREQ(project.rectangular_optimizer_version(), "4.7.7.0");
  EXPECT_STREQ(project.bar_optimizer_version(), "3.10.0.0");
  // The bar version is compared with the fixed text and also with the engine's own function, so
  // the project cannot pass on a text that differs from the engine's.
  EXPECT_STREQ(project.bar_optimizer_version(), bar_optimizer_version_text());
  EXPECT_STREQ(project.nesting_version(), "2022.12.29.0");
}

TEST(ExampleProject, TrueShapeSetHoldsShapedPartsAndSheets)
{
  t_run_controller project;
  // The plain example is filled in first, so the counts below also prove that the shaped set
  // replaces the lists and does not add to them.
  project.fill_example_project();
  project.fill_example_project_true_shape();
  ASSERT_EQ(project.parts.size(), 6);
  ASSERT_EQ(project.stock.size(), 3);
  EXPECT_EQ(project.parts.up_to_date, 0);
  EXPECT_EQ(project.stock.up_to_date, 0);

  // The same record describes parts and sheets. For the sheets the color is a filler 0 and is not
  // compared.
  struct t_expected {
    int quantity;
    std::int32_t color;
    double length, width;  // of the shape's bounds
    int holes;
  };
  // The half-circle edge of the second part rises to y 60; the circle is 16 across.
  const t_expected parts[] = {{10, 0x0000ff, 120, 80, 1}, {25, 0x000080, 80, 60, 0}, {10, 0x0080ff, 100, 120, 0},
                              {11, 0x404000, 80, 40, 0},  {50, 0x00ff00, 16, 16, 0}, {49, 0xff0000, 30, 20, 0}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const t_part& part = project.parts.parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(part.quantity, parts[i].quantity);
    EXPECT_EQ(part.color, parts[i].color);
    EXPECT_NEAR(part.length.to_double(), parts[i].length, 1e-6);
    EXPECT_NEAR(part.width.to_double(), parts[i].width, 1e-6);
    // The hole list is read only when has_holes says there is one; otherwise the count is taken as
    // 0.
    EXPECT_EQ(part.shape->has_holes() ? static_cast<int>(part.shape->holes->length) : 0, parts[i].holes);
    EXPECT_EQ(part.rotation_step, 90);
    EXPECT_EQ(part.label.length(), 0u);
    EXPECT_TRUE(wide_strings_equal(part.material, text("metal")));
    EXPECT_TRUE(part.is_true_shape());
  }
  ASSERT_TRUE(project.parts.parts[1].shape->main_shape->polygon);
  EXPECT_EQ(project.parts.parts[1].shape->main_shape->polygon->edges[0].is_arc, 1);

  const t_expected sheets[] = {{2, 0, 500, 320, 1}, {7, 0, 440, 400, 1}, {6, 0, 400, 400, 0}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const t_stock& entry = project.stock.stock[static_cast<std::size_t>(i)];
    EXPECT_EQ(entry.quantity, sheets[i].quantity);
    EXPECT_NEAR(entry.length.to_double(), sheets[i].length, 1e-6);
    EXPECT_NEAR(entry.width.to_double(), sheets[i].width, 1e-6);
    EXPECT_EQ(entry.shape->has_holes() ? static_cast<int>(entry.shape->holes->length) : 0, sheets[i].holes);
    EXPECT_TRUE(wide_strings_equal(entry.material, text("metal")));
    EXPECT_TRUE(entry.is_true_shape());
  }
  // The next line looks into this hole, so a missing one has to end the test here.
  ASSERT_NE(project.stock.stock[1].shape->hole_at(0), nullptr);
  EXPECT_TRUE(project.stock.stock[1].shape->hole_at(0)->circle);
}

}  // namespace

namespace {

TEST(NestingPreview, GivesThePartAsGivenAndAsPreparedForTheCutter)
{
  t_run_controller project;
  project.technical_parameters.true_shape.cutter_diameter = 4;
  project.technical_parameters.true_shape.cutter_type = 0;
  project.stock.stock.push_back(make_stock(1000, 1000, 1, "metal"));
  t_part part = make_part(0, 0, 3, "metal", "ell");
  part.color = 0x00ff00;
  part.rotation_step = 90;
  auto outline = std::make_unique<t_polygon>();
  outline->set_l_shape(0, 0, 100, 60, 40, 30);
  // The bounds and the area are worked out from the finished outline, so both updates come after
  // set_l_shape and before the polygon is handed over.
  outline->update_bounds();
  outline->update_area();
  part.shape = std::make_unique<t_shape_with_holes>();
  // After release() outline is null and must not be used again; the polygon now belongs to the
  // part's shape.
  part.shape->main_shape->init_polygon(outline.release());
  part.length.set_double(100);
  part.width.set_double(60);
  // A plain part takes position 0 so that the shaped one is at 1. A preview that took the wrong
  // part or lost the position would then fail on the label or the index.
  project.parts.parts.push_back(make_part(50, 50, 1, "metal", "first"));
  project.parts.parts.push_back(std::move(part));

  // With two parts, 2 is the first position past the end. The call must refuse it and leave the
  // results empty.
  EXPECT_FALSE(project.set_nesting_single_part(2));
  EXPECT_EQ(project.shaped_sheet_results.size(), 0);

  ASSERT_TRUE(project.set_nesting_single_part(1));
  const auto results = results_of<t_shaped_sheet_result>(project.shaped_sheet_results);
  ASSERT_EQ(results.size(), 1u);
  const t_shaped_sheet_result& preview = *results[0];
  // The part has quantity 3, but the preview is a single record without a sheet outline, holding
  // two pieces: the part as given first, the prepared one second.
  EXPECT_EQ(preview.quantity, 1);
  EXPECT_TRUE(preview.sheet_shape.main_shape.empty());
  ASSERT_EQ(preview.pieces.size(), 2u);
  for (const t_shaped_piece& piece : preview.pieces) {
    EXPECT_EQ(narrow(piece.label), "ell");
    EXPECT_EQ(piece.color, 0x00ff00);
    EXPECT_EQ(piece.index, 1);
    EXPECT_EQ(piece.num_holes(), 0);
    ASSERT_TRUE(piece.main_shape.polygon);
  }
  const t_polygon& given = *preview.pieces[0].main_shape.polygon;
  EXPECT_EQ(given.count, 6);
  EXPECT_NEAR(given.bounds.L, 100, 1e-6);
  EXPECT_NEAR(given.bounds.W, 60, 1e-6);
  // The prepared outline is widened by the cutter on every side.
  const t_polygon& prepared = *preview.pieces[1].main_shape.polygon;
  // The cutter is 4 wide, so the length must end between 101 and 109. Widening by half the cutter
  // on each side gives 104, by the whole cutter 108; both pass, while no widening or a much larger
  // one fails.
  EXPECT_GT(prepared.bounds.L, 100 + 1);
  EXPECT_GT(prepared.bounds.W, 60 + 1);
  EXPECT_LT(prepared.bounds.L, 100 + 2 * 4 + 1);
}

}  // namespace
