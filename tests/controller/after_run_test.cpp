/*
 * Tests what a project does with its results once a run has ended: splitting and merging equal
 * sheets, taking accepted results off the part and stock lists and undoing that, and writing the
 * results as a table. Most tests put results into the controller by hand, so the expected numbers
 * do not depend on an optimiser. The example project is the exception and is really run. The
 * results belong to the project's lists; the tests keep plain pointers to look at them afterwards.
 */
#include "controller_fixtures.h"
#include "program_runner.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

namespace {

// Adds a 1000 x 500 sheet of wood with a single piece. Sheets made here differ only in quantity
// and piece length, so the same piece_length means an equal layout, which grouping merges. The
// returned pointer is owned by the project and must not be deleted by the caller.
t_sheet_result* add_sheet(t_run_controller& project, int quantity, double piece_length)
{
  auto* sheet = new t_sheet_result;
  sheet->quantity = quantity;
  sheet->board.length.set_double(1000);
  sheet->board.width.set_double(500);
  sheet->board.material.assign_multibyte("wood");
  t_placed_piece piece;
  piece.length.set_double(piece_length);
  piece.width.set_double(100);
  piece.bottom_corner.x.set_double(piece_length);
  piece.bottom_corner.y.set_double(100);
  sheet->pieces.push_back(piece);
  project.sheet_results.append(std::unique_ptr<t_sheet_result>(sheet));
  return sheet;
}

// Gives the quantities in list order, so the comparisons also check where a merged entry ends up.
std::vector<int> quantities(const t_run_controller& project)
{
  std::vector<int> q;
  for (const t_sheet_result* sheet : results_of<t_sheet_result>(project.sheet_results))
    q.push_back(sheet->quantity);
  return q;
}

TEST(SheetGrouping, UngroupingGivesOneEntryPerSheet)
{
  t_run_controller project;
  add_sheet(project, 3, 200);
  add_sheet(project, 1, 300);
  // The entry of 3 becomes three entries of 1, and with the single sheet that makes four.
  EXPECT_TRUE(project.ungroup_sheet_results());
  EXPECT_EQ(quantities(project), (std::vector<int>{1, 1, 1, 1}));
  // The result tells whether anything changed; now there is nothing left to split.
  EXPECT_FALSE(project.ungroup_sheet_results());
  // And back: grouping restores the counts.
  EXPECT_TRUE(project.group_sheet_results());
  EXPECT_EQ(quantities(project), (std::vector<int>{3, 1}));
}

TEST(SheetGrouping, GroupingAddsTheQuantitiesOfEqualSheets)
{
  // Equal layouts of 1 and 3 sheets are 4 sheets, not 2.
  t_run_controller project;
  add_sheet(project, 1, 200);
  add_sheet(project, 2, 300);
  add_sheet(project, 3, 200);
  EXPECT_TRUE(project.group_sheet_results());
  // The entries of 1 and 3 merge at the place of the first, although the other layout stands
  // between them.
  EXPECT_EQ(quantities(project), (std::vector<int>{4, 2}));
  EXPECT_EQ(project.sheet_results_grouped, 1);
  // A second grouping changes nothing and must not add the quantities again.
  EXPECT_FALSE(project.group_sheet_results());
  EXPECT_EQ(quantities(project), (std::vector<int>{4, 2}));
}

TEST(AcceptResults, StockNeverGoesBelowZeroAndUndoRestoresTheLists)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(1000, 0, 6, "pipe", "a"));
  project.stock.stock.push_back(make_stock(3000, 0, 1, "pipe"));
  project.stock.stock.back().price = 30;
  // The leftover of 1000 is above this size, which lets it return to stock as an offcut.
  project.technical_parameters.linear.minimal_useful_size.set_double(500);
  // A result that uses two bars where the stock (edited since) has one.
  auto* bar = new t_bar_result;
  bar->quantity = 2;
  bar->stock_index = 0;
  bar->material.assign_multibyte("pipe");
  bar->length.set_double(3000);
  // What is left of 3000 after two pieces of 1000, with no kerf counted.
  bar->waste.set_double(1000);
  t_bar_piece piece;
  piece.length.set_double(1000);
  piece.label.assign_multibyte("a");
  bar->pieces.push_back(piece);
  bar->pieces.push_back(piece);
  project.bar_results.append(std::unique_ptr<t_bar_result>(bar));

  // The answer is false, yet the lists are updated all the same, as the next checks show.
  EXPECT_FALSE(project.accept_results());
  ASSERT_EQ(project.parts.size(), 1);
  EXPECT_EQ(project.parts.parts[0].quantity, 2);  // 6 - 2 bars x 2 pieces
  // The used entry is gone; the two offcuts of 1000 came in as one entry.
  ASSERT_EQ(project.stock.size(), 1);
  EXPECT_DOUBLE_EQ(project.stock.stock[0].length.to_double(), 1000);
  EXPECT_EQ(project.stock.stock[0].quantity, 2);
  // The offcut takes its share of the price by length: 30 x 1000 / 3000.
  EXPECT_DOUBLE_EQ(project.stock.stock[0].price, 10);
  for (const t_stock& entry : project.stock.stock)
    EXPECT_GE(entry.quantity, 0);
  EXPECT_EQ(bar->accepted, 1);

  // Brings back both lists as they were before the accept, including the used-up stock entry, and
  // clears the accepted mark on the bar.
  project.undo_accept();
  ASSERT_EQ(project.parts.size(), 1);
  EXPECT_EQ(project.parts.parts[0].quantity, 6);
  ASSERT_EQ(project.stock.size(), 1);
  EXPECT_DOUBLE_EQ(project.stock.stock[0].length.to_double(), 3000);
  EXPECT_EQ(bar->accepted, 0);
}

TEST(ExampleProject, HoldsTheWoodExample)
{
  t_run_controller project;
  project.fill_example_project();
  ASSERT_EQ(project.parts.size(), 3);
  ASSERT_EQ(project.stock.size(), 2);
  EXPECT_EQ(project.parts.parts[0].quantity, 10);
  EXPECT_EQ(project.parts.parts[1].quantity, 5);
  EXPECT_EQ(project.parts.parts[2].quantity, 2);
  EXPECT_EQ(project.parts.parts[2].grain, 0);
  EXPECT_EQ(project.parts.parts[0].allow_rotation, 255);
  EXPECT_EQ(project.parts.up_to_date, 0);
  EXPECT_EQ(project.stock.up_to_date, 0);
  EXPECT_EQ(narrow(project.stock.stock[1].label), "window");
  // It is a project the optimiser can cut completely.
  EXPECT_EQ(run_project(project).status, t_run_status::ok);
}

TEST(ProjectQueries, MaterialMatchNeedsBothSidesInUse)
{
  t_run_controller project;
  project.parts.parts.push_back(make_part(100, 100, 1, "wood"));
  project.stock.stock.push_back(make_stock(1000, 1000, 1, "wood"));
  project.stock.stock[0].use_it = 0;
  // The materials are equal, but the only stock entry is out of use, so it does not count as a
  // match.
  EXPECT_FALSE(project.has_material_match());
  project.stock.stock[0].use_it = 1;
  EXPECT_TRUE(project.has_material_match());

  EXPECT_FALSE(project.sheet_results_use_edge_bands());
  t_sheet_result* sheet = add_sheet(project, 1, 100);
  EXPECT_FALSE(project.sheet_results_use_edge_bands());
  // A band name on one side of one piece is enough.
  sheet->pieces[0].edge_band.left_name.assign_multibyte("oak");
  EXPECT_TRUE(project.sheet_results_use_edge_bands());
  EXPECT_STREQ(project.controller_version_text(), "2023.03.12.0");
}

}  // namespace

namespace {

TEST(ResultsTable, WritesTheChosenSheetsAfterTheByteOrderMark)
{
  // The heading word "Sheet" compared below comes from the message table, so the texts must be
  // loaded before the export.
  load_texts_english();
  t_scratch_folder folder;
  t_run_controller project;
  add_sheet(project, 1, 200);
  add_sheet(project, 1, 300);
  const std::string all = folder.path("all.csv");
  // The last argument chooses the sheet: -1 writes them all, otherwise it is an index from 0.
  ASSERT_TRUE(project.export_results_csv(all.c_str(), ';', ',', true, false, false, -1));
  const std::string text = read_file(all);
  EXPECT_EQ(text.rfind("\xEF\xBB\xBF\nSheet;1;\n", 0), 0u);
  EXPECT_NE(text.find("\nSheet;2;\n"), std::string::npos);

  const std::string second = folder.path("second.csv");
  ASSERT_TRUE(project.export_results_csv(second.c_str(), ';', '.', true, false, false, 1));
  // Index 1 is the second sheet, and it keeps its number 2 when written alone.
  EXPECT_EQ(read_file(second).rfind("\xEF\xBB\xBF\nSheet;2;\n", 0), 0u);

  t_run_controller empty;
  const std::string none = folder.path("none.csv");
  ASSERT_TRUE(empty.export_results_csv(none.c_str(), ';', '.', true, true, true, -1));
  // Without results the export still succeeds and leaves a file with nothing but the three bytes
  // of the mark.
  EXPECT_EQ(read_file(none), "\xEF\xBB\xBF");
  // The folder does not exist, so the file cannot be opened and the export says false.
  EXPECT_FALSE(empty.export_results_csv(folder.path("no/such/x.csv").c_str(), ';', '.', true, true, true, -1));
}

}  // namespace
