// Sheet edits built on the transfer, on the results of a real run: the
// sheet, the parts list and the material statistics stay consistent.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "project/integer_scale.h"
#include "controller/run_controller.h"
#include "foundation/compare.h"
#include "layout_editor/layout_transfer.h"
#include "support/layout_editor/layout_invariants.h"
#include "project/results.h"
#include "project/summarize_results.h"
#include "statistics/statistics_tables.h"
#include "texts/message_table.h"

namespace {

t_part rectangle_part(double length, double width, int quantity, const char* label)
{
  t_part part;
  part.length.set_double(length);
  part.width.set_double(width);
  part.quantity = quantity;
  part.allow_rotation = 1;
  part.material.assign_multibyte("birch");
  part.label.assign_multibyte(label);
  return part;
}

struct t_run_bench {
  t_run_controller project;
  t_layout_editor editor;
  t_layout_edit_view view;
  t_layout_transfer transfer;

  explicit t_run_bench(double cutter_thickness = 4)
  {
    transfer.editor = &editor;
    transfer.project = &project;
    transfer.view = &view;
    // As the window binds it: no load while the controller runs.
    transfer.run_in_progress = [this]() { return !project.is_stopped(); };
    project.technical_parameters.rectangular.cutter_thickness.set_double(cutter_thickness);
    project.technical_parameters.rectangular.optimization_level = 1;
    project.parts.parts.push_back(rectangle_part(700, 500, 3, "door"));
    project.parts.parts.push_back(rectangle_part(400, 300, 2, "shelf"));
    project.parts.parts.push_back(rectangle_part(250, 120, 1, "rail"));
    t_stock stock;
    stock.length.set_double(2800);
    stock.width.set_double(2070);
    stock.quantity = 2;
    stock.price = 50;
    stock.material.assign_multibyte("birch");
    project.stock.stock.push_back(stock);
    project.prepare_run();
    project.run_optimization({});
  }
  t_sheet_result& first_sheet() { return project.sheet_results[0]; }
  void choose_scale(const t_sheet_result& sheet)
  {
    t_fraction failing;
    ASSERT_TRUE(compute_integer_scale_for_sheet(sheet, project.technical_parameters, view.layout_edit_scale,
                                                view.layout_edit_digits, failing));
  }
};

// The statistics the edits maintain equal the ones made afresh from the
// sheets.
std::string statistics_mismatch(const t_run_controller& project)
{
  t_material_summary_list fresh;
  for (const t_sheet_result& sheet : project.sheet_results)
    fresh.add_sheet_result(sheet);
  const auto& kept = project.sheet_material_summary;
  if (kept.size() != fresh.size())
    return "entries differ";
  for (int i = 0; i < kept.size(); ++i) {
    const auto& a = kept.entries[static_cast<std::size_t>(i)];
    const auto& b = fresh.entries[static_cast<std::size_t>(i)];
    if (a.piece_count != b.piece_count)
      return "pieces " + std::to_string(a.piece_count) + " against " + std::to_string(b.piece_count);
    if (!nearly_equal(a.covered_area.to_double(), b.covered_area.to_double(), 1e-6) ||
        !nearly_equal(a.cut_length.to_double(), b.cut_length.to_double(), 1e-6) ||
        !nearly_equal(a.garbage_waste.to_double(), b.garbage_waste.to_double(), 1e-6) ||
        !nearly_equal(a.reusable_waste.to_double(), b.reusable_waste.to_double(), 1e-6) ||
        !nearly_equal(a.cost, b.cost, 1e-6))
      return "totals differ";
  }
  return "";
}

// The sheet as written back loads again and holds every invariant.
std::string sheet_failures(t_run_bench& bench, t_sheet_result& sheet)
{
  t_layout_editor editor;
  t_layout_transfer transfer = bench.transfer;
  transfer.editor = &editor;
  if (!load_sheet_into_layout_editor(transfer, sheet))
    return "does not load";
  double used = 0;
  editor.get_used_area(used);
  if (!nearly_equal(used / (bench.view.layout_edit_scale * bench.view.layout_edit_scale),
                    sheet.area_covered.to_double(), 1e-6))
    return "area_covered does not match the pieces";
  t_invariant_options options;
  options.no_loose_cuts = false;
  return layout_invariant_failures(editor, options);
}

int largest_waste(const t_sheet_result& sheet)
{
  int best = -1;
  double area = -1;
  for (int i = 0; i < sheet.num_wastes(); ++i) {
    const auto& w = sheet.wastes[static_cast<std::size_t>(i)];
    if (w.length.to_double() * w.width.to_double() > area) {
      area = w.length.to_double() * w.width.to_double();
      best = i;
    }
  }
  return best;
}

// While the controller runs, nothing loads, whatever the run has written
// so far; once it has ended, its sheets load.
TEST(LayoutTransferEdits, NoLoadWhileTheControllerRuns)
{
  t_run_bench bench;
  int tried = 0, loaded = 0;
  bench.project.prepare_run();
  bench.project.run_optimization([&]() {
    ++tried;
    if (!bench.project.sheet_results.empty() &&
        load_sheet_into_layout_editor(bench.transfer, bench.project.sheet_results[0]))
      ++loaded;
  });
  EXPECT_GT(tried, 0);
  EXPECT_EQ(loaded, 0);
  EXPECT_EQ(bench.editor.layout(), nullptr);
  bench.choose_scale(bench.first_sheet());
  EXPECT_TRUE(load_sheet_into_layout_editor(bench.transfer, bench.first_sheet()));
}

// The piece goes into the corner of the clicked free area nearest the
// click; the new part keeps the grain it came with, not the board's, so a
// later run may still turn it.
TEST(LayoutTransferEdits, InsertPartAtClickedWaste)
{
  struct t_case {
    const char* name;
    double at_x, at_y;   // the click, as a share of the free area's length and width
    bool right, bottom;  // the corner the piece should take
  };
  const t_case cases[] = {
      {"near the top left corner", 0.1, 0.1, false, false},
      {"near the top right corner", 0.9, 0.1, true, false},
      {"near the bottom right corner", 0.9, 0.9, true, true},
      {"near the bottom left corner", 0.1, 0.9, false, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_run_bench bench;
    ASSERT_GT(bench.project.sheet_results.size(), 0);
    ASSERT_EQ(statistics_mismatch(bench.project), "");
    t_sheet_result& sheet = bench.first_sheet();
    sheet.board.grain = 1;
    const int waste = largest_waste(sheet);
    ASSERT_GE(waste, 0);
    const t_waste target = sheet.wastes[static_cast<std::size_t>(waste)];
    const double covered = sheet.area_covered.to_double();
    const int pieces = sheet.num_pieces();
    bench.view.clicked_waste_index = waste;
    t_part part = rectangle_part(150.5, 80, 1, "new");
    part.color = 0x00ff00;
    part.grain = 0;  // as the insert-piece dialog gives it
    const double x = target.top_corner.x.to_double() + c.at_x * target.length.to_double();
    const double y = target.top_corner.y.to_double() + c.at_y * target.width.to_double();
    std::int32_t row = -1;
    ASSERT_EQ(insert_part_at_clicked_waste(bench.transfer, sheet, part, x, y, row), t_layout_insert_status::done);
    EXPECT_EQ(row, 3);
    ASSERT_EQ(bench.project.parts.size(), 4);
    EXPECT_EQ(bench.project.parts.parts[3].grain, 0);
    EXPECT_EQ(bench.view.clicked_waste_index, -1);
    ASSERT_EQ(sheet.num_pieces(), pieces + 1);
    const t_placed_piece& piece = sheet.pieces.back();
    EXPECT_EQ(piece.row_index, 3);
    EXPECT_EQ(piece.color, 0x00ff00);
    EXPECT_EQ(piece.length.to_double(), 150.5);
    EXPECT_EQ(piece.width.to_double(), 80.0);
    if (c.right)
      EXPECT_EQ(piece.bottom_corner.x.to_double(), target.bottom_corner.x.to_double());
    else
      EXPECT_EQ(piece.top_corner.x.to_double(), target.top_corner.x.to_double());
    if (c.bottom)
      EXPECT_EQ(piece.bottom_corner.y.to_double(), target.bottom_corner.y.to_double());
    else
      EXPECT_EQ(piece.top_corner.y.to_double(), target.top_corner.y.to_double());
    EXPECT_DOUBLE_EQ(sheet.area_covered.to_double(), covered + 150.5 * 80);
    EXPECT_EQ(statistics_mismatch(bench.project), "");
    EXPECT_EQ(sheet_failures(bench, sheet), "");
  }
}

// A command puts the sheet back after every operation, done or refused:
// the sheet is counted once either way.
TEST(LayoutTransferEdits, StatisticsCountTheSheetOnceWhateverTheOutcome)
{
  t_run_bench bench;
  t_sheet_result& sheet = bench.first_sheet();
  bench.choose_scale(sheet);
  ASSERT_TRUE(load_sheet_into_layout_editor(bench.transfer, sheet));
  int beside_piece = -1;
  for (int i = 0; i < sheet.num_cuts() && beside_piece < 0; ++i) {
    bool ok = true;
    bench.editor.can_delete_cut(i, ok);
    beside_piece = ok ? -1 : i;
  }
  ASSERT_GE(beside_piece, 0);
  EXPECT_FALSE(bench.editor.delete_cut(beside_piece));
  return_sheet_to_statistics(bench.transfer);
  EXPECT_EQ(statistics_mismatch(bench.project), "");
  ASSERT_TRUE(bench.editor.remove_piece(0));
  EXPECT_TRUE(bench.transfer.sheet_out_of_statistics);
  return_sheet_to_statistics(bench.transfer);
  return_sheet_to_statistics(bench.transfer);  // a second call changes nothing
  EXPECT_EQ(statistics_mismatch(bench.project), "");
  // A change left unreturned is returned by the next load.
  ASSERT_TRUE(bench.editor.remove_piece(0));
  ASSERT_TRUE(load_sheet_into_layout_editor(bench.transfer, sheet));
  EXPECT_EQ(statistics_mismatch(bench.project), "");
}

TEST(LayoutTransferEdits, InsertionRefusals)
{
  struct t_case {
    const char* name;
    t_part part;
    int waste;  // -1: the largest
    t_layout_insert_status status;
  };
  t_part third = rectangle_part(100, 100, 1, "third");
  third.length.numerator = 1;  // 100 1/3: no power of ten makes it whole
  third.length.denominator = 3;
  const t_case cases[] = {
      {"no integer scale", third, -1, t_layout_insert_status::no_scale},
      {"larger than the sheet", rectangle_part(5000, 100, 1, "big"), -1, t_layout_insert_status::no_room},
      {"no waste clicked", rectangle_part(10, 10, 1, "small"), 999, t_layout_insert_status::no_room},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_run_bench bench;
    t_sheet_result& sheet = bench.first_sheet();
    const t_sheet_result before = sheet;
    bench.view.clicked_waste_index = c.waste < 0 ? largest_waste(sheet) : c.waste;
    t_part part = c.part;
    std::int32_t row = -1;
    const t_waste& clicked = sheet.wastes[static_cast<std::size_t>(largest_waste(sheet))];
    EXPECT_EQ(insert_part_at_clicked_waste(bench.transfer, sheet, part, clicked.top_corner.x.to_double() + 1,
                                           clicked.top_corner.y.to_double() + 1, row),
              c.status);
    EXPECT_EQ(row, -1);
    EXPECT_EQ(bench.project.parts.size(), 3);
    EXPECT_TRUE(sheet.equals(before, 1e-9));
    EXPECT_EQ(sheet.num_wastes(), before.num_wastes());
    EXPECT_EQ(statistics_mismatch(bench.project), "");
  }
}

TEST(LayoutTransferEdits, RemovePieceAt)
{
  t_run_bench bench;
  t_sheet_result& sheet = bench.first_sheet();
  bench.choose_scale(sheet);
  const int pieces = sheet.num_pieces();
  ASSERT_GT(pieces, 1);
  const double covered = sheet.area_covered.to_double();
  const double area = sheet.pieces[0].length.to_double() * sheet.pieces[0].width.to_double();
  const auto parts = bench.project.parts.size();
  EXPECT_FALSE(remove_piece_at(bench.transfer, sheet, pieces));
  ASSERT_TRUE(remove_piece_at(bench.transfer, sheet, 0));
  EXPECT_EQ(sheet.num_pieces(), pieces - 1);
  EXPECT_DOUBLE_EQ(sheet.area_covered.to_double(), covered - area);
  EXPECT_EQ(bench.project.parts.size(), parts);
  EXPECT_EQ(statistics_mismatch(bench.project), "");
  EXPECT_EQ(sheet_failures(bench, sheet), "");
}

double kerf_area(const t_sheet_result& sheet)
{
  double area = 0;
  for (const t_cut& cut : sheet.cuts)
    area += cut.thickness.to_double() * (std::fabs(cut.bottom_x.to_double() - cut.top_x.to_double()) +
                                         std::fabs(cut.bottom_y.to_double() - cut.top_y.to_double()));
  return area;
}

// A hand edit measures the sheet's waste again as the run measured it: once
// a piece is deleted or a part inserted, used area and waste (with the
// kerf, as the run counts it) still make up the sheet. With the summaries
// made again from the results, as the results page makes them after every
// edit, the statistics' tables follow the sheets: the reused remainders add
// up to their total, and the parts used count the pieces placed.
TEST(LayoutTransferEdits, StatisticsFollowTheSheetsAfterAnEdit)
{
  enum class t_edit { remove_piece, insert_part };
  struct t_case {
    const char* name;
    double kerf;
    t_edit edit;
  };
  const t_case cases[] = {{"piece removed, no kerf", 0, t_edit::remove_piece},
                          {"piece removed, kerf 4", 4, t_edit::remove_piece},
                          {"part inserted, kerf 4", 4, t_edit::insert_part}};
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_run_bench bench(c.kerf);
    t_sheet_result& sheet = bench.first_sheet();
    const t_fraction& minimal = bench.project.technical_parameters.rectangular.minimal_useful_size;
    const double sheet_area = sheet.board.length.to_double() * sheet.board.width.to_double();
    const auto adds_up = [&] {
      return sheet.area_covered.to_double() + sheet.waste_surface.to_double() + kerf_area(sheet);
    };
    // The run's figures are the ones this measure gives.
    t_sheet_result measured = sheet;
    measure_sheet_wastes(measured, minimal);
    EXPECT_NEAR(measured.waste_surface.to_double(), sheet.waste_surface.to_double(), 1e-6);
    EXPECT_NEAR(measured.garbage_waste.to_double(), sheet.garbage_waste.to_double(), 1e-6);
    EXPECT_NEAR(adds_up(), sheet_area, 1e-6);

    bench.choose_scale(sheet);
    const double waste_before = sheet.waste_surface.to_double();
    if (c.edit == t_edit::remove_piece) {
      const double piece = sheet.pieces[0].length.to_double() * sheet.pieces[0].width.to_double();
      ASSERT_TRUE(remove_piece_at(bench.transfer, sheet, 0));
      EXPECT_GE(sheet.waste_surface.to_double(), waste_before + piece - 1e-6);
    } else {
      const int waste = largest_waste(sheet);
      bench.view.clicked_waste_index = waste;
      const t_waste& target = sheet.wastes[static_cast<std::size_t>(waste)];
      t_part part = rectangle_part(50, 40, 1, "new");
      std::int32_t row = -1;
      ASSERT_EQ(insert_part_at_clicked_waste(bench.transfer, sheet, part, target.top_corner.x.to_double() + 1,
                                             target.top_corner.y.to_double() + 1, row),
                t_layout_insert_status::done);
      EXPECT_LE(sheet.waste_surface.to_double(), waste_before - 50 * 40 + 1e-6);
    }
    EXPECT_NEAR(adds_up(), sheet_area, 1e-6);
    EXPECT_EQ(statistics_mismatch(bench.project), "");

    summarize_rectangular_results(bench.project);
    const t_statistics_texts texts = build_statistics_texts(bench.project, '.');
    double reusable = 0;
    for (const t_sheet_result& s : bench.project.sheet_results)
      reusable += (s.waste_surface.to_double() - s.garbage_waste.to_double()) * s.quantity;
    double remainders = 0;
    for (const auto& row : texts.reused_waste)
      remainders += std::stod(row[waste_length]) * std::stod(row[waste_width]) * std::stoi(row[waste_quantity]);
    const auto total = std::find_if(texts.misc.begin(), texts.misc.end(), [](const t_statistics_figure& f) {
      return f.title == t_statistics_title{msg_all_reused_waste};
    });
    ASSERT_NE(total, texts.misc.end());
    EXPECT_NEAR(std::stod(total->value), reusable, 1e-3) << total->value;
    EXPECT_NEAR(remainders, reusable, 1e-3);
    long long placed = 0, counted = 0;
    for (const t_sheet_result& s : bench.project.sheet_results)
      placed += static_cast<long long>(s.num_pieces()) * s.quantity;
    for (const auto& row : texts.utilized_parts)
      counted += std::stoll(row[parts_quantity]);
    EXPECT_EQ(counted, placed);
  }
}

// The part of the removed piece loses the sheet's quantity; at none left it
// leaves the parts list, and every result names the parts after it one
// place lower.
TEST(LayoutTransferEdits, RemovePieceAndPart)
{
  t_run_bench bench;
  t_sheet_result& sheet = bench.first_sheet();
  bench.choose_scale(sheet);
  // A second sheet result and a bar result naming the parts too.
  t_sheet_result* other = &bench.project.sheet_results.append(std::make_unique<t_sheet_result>(sheet));
  bench.project.sheet_material_summary.add_sheet_result(*other);
  t_bar_result* bar = &bench.project.bar_results.append(std::make_unique<t_bar_result>());
  bar->pieces.resize(2);
  bar->pieces[0].part_index = 1;
  bar->pieces[1].part_index = 2;

  int rail = -1, door = -1;
  for (int i = 0; i < sheet.num_pieces(); ++i) {
    const int row = sheet.pieces[static_cast<std::size_t>(i)].row_index;
    if (row == 2)
      rail = i;
    if (row == 0 && door < 0)
      door = i;
  }
  ASSERT_GE(rail, 0);
  ASSERT_GE(door, 0);

  // A door: three wanted, one taken off.
  bench.view.clicked_piece_index = door;
  std::int32_t remaining = -1;
  EXPECT_EQ(remove_piece_and_part(bench.transfer, sheet, remaining), 0);
  EXPECT_EQ(remaining, 2);
  EXPECT_EQ(bench.project.parts.size(), 3);
  EXPECT_EQ(bench.view.clicked_piece_index, -1);

  // The shelf part goes when no quantity is left: rails become part 1.
  rail = -1;
  int shelf = -1;
  for (int i = 0; i < sheet.num_pieces(); ++i) {
    if (sheet.pieces[static_cast<std::size_t>(i)].row_index == 1 && shelf < 0)
      shelf = i;
  }
  ASSERT_GE(shelf, 0);
  bench.project.parts.parts[1].quantity = 1;
  bench.view.clicked_piece_index = shelf;
  EXPECT_EQ(remove_piece_and_part(bench.transfer, sheet, remaining), 1);
  EXPECT_EQ(remaining, 0);
  ASSERT_EQ(bench.project.parts.size(), 2);
  for (const t_sheet_result* s :
       {static_cast<const t_sheet_result*>(&sheet), static_cast<const t_sheet_result*>(other)})
    for (const auto& piece : s->pieces) {
      EXPECT_NE(piece.row_index, 2);  // the rails moved down
      EXPECT_LT(piece.row_index, 2);
    }
  EXPECT_EQ(bar->pieces[0].part_index, -1);  // named the removed part
  EXPECT_EQ(bar->pieces[1].part_index, 1);
  EXPECT_EQ(statistics_mismatch(bench.project), "");
  EXPECT_EQ(sheet_failures(bench, sheet), "");

  bench.view.clicked_piece_index = 999;
  EXPECT_EQ(remove_piece_and_part(bench.transfer, sheet, remaining), -1);
}

TEST(LayoutTransferEdits, PlacePieceCopy)
{
  struct t_case {
    const char* name;
    std::uint8_t allow_rotation;
    bool turn;  // only fits turned
    t_layout_insert_status status;
  };
  const t_case cases[] = {
      {"fits as it is", 1, false, t_layout_insert_status::done},
      {"fits turned", 1, true, t_layout_insert_status::done},
      {"must not turn", 0, true, t_layout_insert_status::no_room},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_run_bench bench;
    t_sheet_result& sheet = bench.first_sheet();
    bench.choose_scale(sheet);
    const int waste = largest_waste(sheet);
    const t_waste& w = sheet.wastes[static_cast<std::size_t>(waste)];
    t_placed_piece piece = sheet.pieces[0];
    piece.allow_rotation = c.allow_rotation;
    // Turned, the piece fills the waste exactly; as it is, it fits only
    // when the waste is square.
    const double length = c.turn ? w.width.to_double() : w.length.to_double();
    const double width = c.turn ? w.length.to_double() : w.width.to_double() / 4;
    ASSERT_FALSE(c.turn && length == width);
    piece.length.set_double(length);
    piece.width.set_double(width);
    const int pieces = sheet.num_pieces();
    const t_layout_insert_status status =
        place_piece_copy_at_point(bench.transfer, sheet, piece, w.top_corner.x.to_double(), w.top_corner.y.to_double());
    EXPECT_EQ(status, c.status);
    if (status != t_layout_insert_status::done) {
      EXPECT_EQ(sheet.num_pieces(), pieces);
    } else {
      ASSERT_EQ(sheet.num_pieces(), pieces + 1);
      const t_placed_piece& placed = sheet.pieces.back();
      EXPECT_EQ(placed.rotated, c.turn ? 1 - piece.rotated : piece.rotated);
      EXPECT_EQ(placed.length.to_double(), c.turn ? width : length);
      EXPECT_EQ(placed.row_index, piece.row_index);
    }
    EXPECT_EQ(statistics_mismatch(bench.project), "");
    EXPECT_EQ(sheet_failures(bench, sheet), "");
  }
}

}  // namespace
