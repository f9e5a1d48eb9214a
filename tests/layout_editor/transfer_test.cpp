// The transfer of result sheets into the editor and back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "project/integer_scale.h"
#include "layout_editor/layout_transfer.h"
#include "project/project_document.h"
#include "support/layout_editor/layout_invariants.h"
#include "project/results.h"

namespace {

t_fraction decimal(double value)
{
  t_fraction f;
  f.set_double(value);
  return f;
}

// Sets the fields as given and reduces nothing, so an expected value must be written in the form
// the code under test produces.
t_fraction mixed(double whole, std::int64_t numerator, std::int64_t denominator)
{
  t_fraction f;
  f.whole = whole;
  f.numerator = numerator;
  f.denominator = denominator;
  return f;
}

// Compares the stored fields, not the amounts: 1 2/4 and 1 1/2 would differ. That lets the tests
// see whether a value came back in the same form, not merely close to it.
bool same_value(const t_fraction& a, const t_fraction& b)
{
  return a.whole == b.whole && a.numerator == b.numerator && a.denominator == b.denominator;
}

// A project holding one sheet result built from the given records.
struct t_bench {
  t_project_document project;
  t_layout_editor editor;
  t_layout_edit_view view;
  t_layout_transfer transfer;
  // Points into the project's results, which own the sheet; it is dangling once those are cleared.
  t_sheet_result* sheet = nullptr;

  t_bench()
  {
    // The transfer is given plain addresses of the bench's own members, so they have to live as
    // long as it is used.
    transfer.editor = &editor;
    transfer.project = &project;
    transfer.view = &view;
    sheet = &project.sheet_results.append(std::make_unique<t_sheet_result>());
    sheet->quantity = 1;
    sheet->board.material.assign_multibyte("birch");
  }
  void board(const t_fraction& length, const t_fraction& width)
  {
    sheet->board.length = length;
    sheet->board.width = width;
  }
  // Length and width are derived from the corners, so a record cannot contradict itself. Wastes
  // are built the same way.
  void piece(const t_fraction& x1, const t_fraction& y1, const t_fraction& x2, const t_fraction& y2, int row = 0)
  {
    t_placed_piece p;
    p.top_corner = {x1, y1};
    p.bottom_corner = {x2, y2};
    fraction_subtract(p.length, x2, x1);
    fraction_subtract(p.width, y2, y1);
    p.row_index = row;
    sheet->pieces.push_back(p);
  }
  void waste(const t_fraction& x1, const t_fraction& y1, const t_fraction& x2, const t_fraction& y2)
  {
    t_waste w;
    w.top_corner = {x1, y1};
    w.bottom_corner = {x2, y2};
    fraction_subtract(w.length, x2, x1);
    fraction_subtract(w.width, y2, y1);
    sheet->wastes.push_back(w);
  }
  // The line marks where the band starts, and the thickness extends it towards larger coordinates:
  // a cut at x 2.29 with thickness 1.13 leaves the next area starting at 3.42.
  void cut(const t_fraction& x1, const t_fraction& y1, const t_fraction& x2, const t_fraction& y2,
           const t_fraction& thickness)
  {
    t_cut c;
    c.top_x = x1;
    c.top_y = y1;
    c.bottom_x = x2;
    c.bottom_y = y2;
    c.thickness = thickness;
    sheet->cuts.push_back(c);
  }
  // Sets both view fields together, since a load is refused unless the scale is 10^digits: two
  // digits give 100 units to one project unit.
  void scale(std::int32_t digits)
  {
    view.layout_edit_digits = digits;
    view.layout_edit_scale = static_cast<double>(power_of_ten(digits));
  }
  bool load() { return load_sheet_into_layout_editor(transfer, *sheet); }
};

TEST(LayoutTransfer, UnitsRoundToNearest)
{
  struct t_case {
    double value, scale;
    std::int64_t units;
  };
  // Several products fall just below a whole number in binary: 0.29 * 100 is 28.999..., which
  // truncation would make 28. Halves go up, also below zero, so -2.5 gives -2 and not -3.
  const t_case cases[] = {
      {12.25, 10, 123},  // 122.5 goes up
      {0.04, 10, 0},    {1.13, 100, 113}, {1.001, 1000, 1001}, {0.29, 100, 29}, {-2.5, 1, -2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(to_layout_units(c.value, c.scale), c.units);
  }
}

// Loading and storing an unedited sheet gives every value back as it was,
// in both kinds of project.
TEST(LayoutTransfer, UneditedSheetComesBackUnchanged)
{
  struct t_case {
    const char* name;
    bool fractional;
    std::int32_t digits;
    // a is the cut's thickness and b the piece's right edge. The sixteenths are exact at four
    // digits: 2 3/16 is 21875 units.
    t_fraction a, b, c;
  };
  const t_case cases[] = {
      {"decimal, two digits", false, 2, decimal(1.13), decimal(2.29), decimal(10.01)},
      {"decimal, three digits", false, 3, decimal(1.001), decimal(2.999), decimal(7.005)},
      {"fractional", true, 4, mixed(1, 1, 2), mixed(2, 3, 16), mixed(7, 5, 8)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_bench bench;
    // The index decides how values are written back: 0 makes this a project of fractions, -100 one
    // of decimals.
    bench.project.fraction_value_index = c.fractional ? 0 : -100;
    bench.board(decimal(20), decimal(10));
    const t_fraction zero;
    t_fraction ten = decimal(10), twenty = decimal(20);
    t_fraction after_cut;
    // The free area starts behind the cut's band: 1.13 + 2.29 = 3.42 in the first case, 1 1/2 + 2
    // 3/16 = 3 11/16 in the last.
    fraction_add(after_cut, c.b, c.a);
    bench.piece(zero, zero, c.b, ten);
    bench.cut(c.b, zero, c.b, ten, c.a);
    bench.waste(after_cut, zero, twenty, ten);
    bench.scale(c.digits);
    ASSERT_TRUE(bench.load());
    // A copy, because the store writes into this same sheet object.
    const t_sheet_result before = *bench.sheet;
    store_layout_editor_in_sheet(&bench.transfer);
    const t_sheet_result& after = *bench.sheet;
    ASSERT_EQ(after.num_cuts(), 1);
    EXPECT_TRUE(same_value(after.cuts[0].top_x, before.cuts[0].top_x));
    EXPECT_TRUE(same_value(after.cuts[0].thickness, before.cuts[0].thickness));
    ASSERT_EQ(after.num_wastes(), 1);
    EXPECT_TRUE(same_value(after.wastes[0].top_corner.x, before.wastes[0].top_corner.x));
    EXPECT_TRUE(same_value(after.wastes[0].length, before.wastes[0].length));
    EXPECT_TRUE(same_value(after.pieces[0].bottom_corner.x, c.b));
  }
}

TEST(LayoutTransfer, WrittenBackValuesByProjectKind)
{
  t_bench bench;
  bench.board(decimal(30), decimal(20));
  bench.cut(decimal(12.34), decimal(0), decimal(12.34), decimal(20), decimal(0));
  bench.scale(2);
  ASSERT_TRUE(bench.load());
  // The kind of project is changed after the load, and the store goes by the kind it finds then.
  // The 1234 units become 12 34/100, reduced to 12 17/50, though the sheet was loaded with
  // decimals.
  bench.project.fraction_value_index = 3;
  store_layout_editor_in_sheet(&bench.transfer);
  EXPECT_TRUE(same_value(bench.sheet->cuts[0].top_x, mixed(12, 17, 50)));
  bench.project.fraction_value_index = -100;
  store_layout_editor_in_sheet(&bench.transfer);
  EXPECT_TRUE(same_value(bench.sheet->cuts[0].top_x, decimal(12.34)));
}

// The records do not fill the board, and the load accepts that; the totals come from the cuts and
// wastes alone. Both cuts count at full length although they cross, giving 4870. A waste is
// garbage when its smaller side is below the minimal useful size of 50.
TEST(LayoutTransfer, CutLengthAndGarbageWaste)
{
  t_bench bench;
  bench.board(decimal(2800), decimal(2070));
  bench.project.technical_parameters.rectangular.minimal_useful_size = decimal(50);
  bench.cut(decimal(0), decimal(500), decimal(2800), decimal(500), decimal(4));
  bench.cut(decimal(700), decimal(0), decimal(700), decimal(2070), decimal(4));
  bench.waste(decimal(0), decimal(0), decimal(300), decimal(40));     // too narrow: 12000
  bench.waste(decimal(0), decimal(100), decimal(300), decimal(150));  // 50 is not less than 50
  bench.scale(0);
  ASSERT_TRUE(bench.load());
  store_layout_editor_in_sheet(&bench.transfer);
  EXPECT_EQ(bench.sheet->cut_length.to_double(), 2800.0 + 2070.0);
  EXPECT_EQ(bench.sheet->garbage_waste.to_double(), 12000.0);
}

// The project keeps a minimal break for each axis: both reach the editor.
TEST(LayoutTransfer, LoadsBothMinimalBreaks)
{
  t_bench bench;
  bench.board(decimal(100), decimal(50));
  auto& p = bench.project.technical_parameters.rectangular;
  // Three different values, so that a mixed-up pair would show. At one digit they become 5, 7 and
  // 3 units.
  p.minimal_break_width = decimal(0.5);
  p.minimal_break_length_2d = decimal(0.7);
  p.cutter_thickness = decimal(0.3);
  bench.scale(1);
  ASSERT_TRUE(bench.load());
  EXPECT_EQ(bench.editor.get_minimal_break_width(), 5);
  EXPECT_EQ(bench.editor.get_minimal_break_length(), 7);
  EXPECT_EQ(bench.editor.get_cut_thickness(), 3);
}

TEST(LayoutTransfer, RefusedLoadsLeaveTheEditorAlone)
{
  struct t_case {
    const char* name;
    void (*spoil)(t_bench&);
  };
  // The board of 3e6 makes 300,000,000 units at two digits. That is refused although it would
  // still fit a 32-bit integer, so the limit lies lower than the type's own.
  const t_case cases[] = {
      {"scale is not 10^digits",
       [](t_bench& b) {
         b.view.layout_edit_scale = 100;
         b.view.layout_edit_digits = 3;
       }},
      {"a value too large for the scale", [](t_bench& b) { b.board(decimal(3e6), decimal(10)); }},
      {"no project", [](t_bench& b) { b.transfer.project = nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_bench bench;
    bench.board(decimal(100), decimal(50));
    bench.scale(2);
    // Spoiled last, since the calls before it would overwrite the bad scale or board.
    c.spoil(bench);
    EXPECT_FALSE(bench.load());
    EXPECT_EQ(bench.editor.layout(), nullptr);
    EXPECT_EQ(bench.transfer.sheet, nullptr);
  }
  // A sheet that is not one of the project's results.
  t_bench bench;
  bench.scale(0);
  // Size and scale are fine here, so only the sheet's absence from the project's results can
  // refuse the load.
  t_sheet_result outside;
  outside.board.length.set_double(100);
  outside.board.width.set_double(50);
  EXPECT_FALSE(load_sheet_into_layout_editor(bench.transfer, outside));
  EXPECT_EQ(bench.editor.layout(), nullptr);
}

// While a run is under way the results must not be touched: nothing loads
// until the run has ended. (The transfer edits on real runs show the same
// with the run controller answering.)
TEST(LayoutTransfer, NoLoadDuringARun)
{
  t_bench bench;
  bench.board(decimal(1000), decimal(500));
  bench.scale(0);
  bool running = true;
  // The flag is captured by reference, and the second load succeeds once it changes: the transfer
  // has to ask again at each load, not remember an answer.
  bench.transfer.run_in_progress = [&running]() { return running; };
  EXPECT_FALSE(bench.load());
  EXPECT_EQ(bench.editor.layout(), nullptr);
  EXPECT_EQ(bench.transfer.sheet, nullptr);
  running = false;
  EXPECT_TRUE(bench.load());
  EXPECT_EQ(bench.transfer.sheet, bench.sheet);
}

// The registered sheet is gone: a change calls back into nothing.
TEST(LayoutTransfer, StaleSheetIsNotWritten)
{
  t_bench bench;
  bench.board(decimal(1000), decimal(500));
  bench.waste(decimal(0), decimal(0), decimal(1000), decimal(500));
  bench.scale(0);
  ASSERT_TRUE(bench.load());
  // Destroys the sheet that the transfer still has registered, so the edit below must not write
  // through that pointer. The edit itself still succeeds in the editor, and the registration is
  // gone afterwards.
  bench.project.clear_results();
  int area = 0, a = 0, b = 0, c = 0, d = 0;
  bool ok = false;
  bench.editor.insert_piece(0, 0, 100, 100, 0, 0, 0, area, a, b, c, d, ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(bench.transfer.sheet, nullptr);
}

// Ten pieces in a row on a 2-digit decimal sheet; the fourth is dragged into
// the free strip below. The write-back puts the editor's last piece (the
// moved one) into the sheet's fourth, with its length and width as they were.
TEST(LayoutTransfer, MovedPieceKeepsItsSize)
{
  t_bench bench;
  bench.board(decimal(12), decimal(5));
  bench.project.technical_parameters.rectangular.cutter_thickness = decimal(0.04);
  for (int i = 0; i < 10; ++i) {
    // The step is the piece's 1.13 plus the kerf of 0.04. The tenth piece thus ends at 11.66 and
    // its band at 11.70, where the free rest of the row begins.
    const double x = i * 1.17;
    bench.piece(decimal(x), decimal(0), decimal(x + 1.13), decimal(0.87), i);
    bench.cut(decimal(x + 1.13), decimal(0), decimal(x + 1.13), decimal(0.87), decimal(0.04));
  }
  bench.waste(decimal(11.70), decimal(0), decimal(12), decimal(0.87));
  bench.cut(decimal(0), decimal(0.87), decimal(12), decimal(0.87), decimal(0.04));
  bench.waste(decimal(0), decimal(0.91), decimal(12), decimal(5));
  bench.scale(2);
  ASSERT_TRUE(bench.load());
  {
    t_invariant_options options;
    options.no_loose_cuts = false;
    ASSERT_EQ(layout_invariant_failures(bench.editor, options), "") << layout_text(*bench.editor.layout());
  }
  // A reference into the sheet, so after the move it shows what was written back. The size in
  // units, 113 x 87, is therefore taken before the move.
  const t_placed_piece& moved = bench.sheet->pieces[3];
  const int x = static_cast<int>(to_layout_units(2.0, 100)), y = static_cast<int>(to_layout_units(3.0, 100));
  const int l = static_cast<int>(to_layout_units(moved.length.to_double(), 100));
  const int w = static_cast<int>(to_layout_units(moved.width.to_double(), 100));
  // Must be set before the move, because the write-back that the move triggers uses it to choose
  // which piece of the sheet to update.
  bench.view.dragged_piece_index = 3;
  bool ok = false;
  bench.editor.move_piece(3, x, y, x + l, y + w, 0, 0, ok);
  ASSERT_TRUE(ok);
  EXPECT_TRUE(same_value(moved.length, decimal(1.13)));
  EXPECT_TRUE(same_value(moved.width, decimal(0.87)));
  // The lower free area starts behind the band of the cut at 0.87, at 0.87 + 0.04.
  EXPECT_GE(moved.top_corner.y.to_double(), 0.91);
  // No piece named: the write-back leaves the pieces alone.
  bench.view.dragged_piece_index = -1;
  // Copied before the reload and the removal. The editor then holds nine pieces against the
  // sheet's ten, so copying them over by index would not fit.
  const t_placed_piece last = bench.sheet->pieces[9];
  ASSERT_TRUE(bench.load());
  ASSERT_TRUE(bench.editor.remove_piece(0));
  EXPECT_TRUE(same_value(bench.sheet->pieces[9].top_corner.x, last.top_corner.x));
  EXPECT_EQ(layout_invariant_failures(bench.editor), "");
}

// Two strips of a 1000 x 500 board, no kerf:
//   y 0..300:   A (0..400)   | free (400..1000)
//   ----------- full-length cut at y 300 -----------
//   y 300..500: B (0..300) | free (300..700) | free (700..1000)
// The cut at x 700 lies between two free areas and may go; the others
// border a piece.
struct t_two_strips : t_bench {
  // The tests address records by the order added here: piece 0 is A and 1 is B; cuts 0 to 3 lie at
  // x 400, y 300, x 300 and x 700. With no kerf, neighbours share their edge coordinates.
  t_two_strips()
  {
    board(decimal(1000), decimal(500));
    piece(decimal(0), decimal(0), decimal(400), decimal(300), 0);
    cut(decimal(400), decimal(0), decimal(400), decimal(300), decimal(0));
    waste(decimal(400), decimal(0), decimal(1000), decimal(300));
    cut(decimal(0), decimal(300), decimal(1000), decimal(300), decimal(0));
    piece(decimal(0), decimal(300), decimal(300), decimal(500), 1);
    cut(decimal(300), decimal(300), decimal(300), decimal(500), decimal(0));
    waste(decimal(300), decimal(300), decimal(700), decimal(500));
    cut(decimal(700), decimal(300), decimal(700), decimal(500), decimal(0));
    waste(decimal(700), decimal(300), decimal(1000), decimal(500));
    // Adding pieces does not sum this up, so it is set by hand: 120000 + 60000 = 180000. Moves
    // must leave it as it is.
    sheet->area_covered = decimal(400 * 300 + 300 * 200);
    scale(0);
  }
  // The sheet as written back loads again and holds every invariant, the
  // rectangular checker's included.
  std::string failures()
  {
    t_layout_editor fresh;
    // The copy keeps the project and view but gets its own editor, so checking the sheet does not
    // disturb the layout in the bench's editor.
    t_layout_transfer again = transfer;
    again.editor = &fresh;
    if (!load_sheet_into_layout_editor(again, *sheet))
      return "does not load";
    t_invariant_options options;
    // The cut at x 700 touches no piece and would otherwise count as a failure.
    options.no_loose_cuts = false;
    return layout_invariant_failures(fresh, options);
  }
};

TEST(LayoutTransferHandEdits, MovePieceToPoint)
{
  struct t_case {
    const char* name;
    int piece;
    double x, y;
    bool turn;
    std::uint8_t allow_rotation;
    bool done;
  };
  // A is 400 x 300 and B 300 x 200. Turned, A is 400 high, more than the 300 of the top strip. B
  // turned is 200 x 300 and just fits there, unless rotation is forbidden.
  const t_case cases[] = {
      {"into the free area beside it", 0, 600, 100, false, 1, true},
      {"onto the other piece", 0, 100, 400, false, 1, false},
      {"turned, too tall for any free area", 0, 600, 100, true, 1, false},
      {"turned into the top free area", 1, 600, 100, true, 1, true},
      {"turned, but it may not turn", 1, 600, 100, true, 0, false},
      {"off the sheet", 0, 5000, 100, false, 1, false},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_two_strips bench;
    ASSERT_EQ(bench.failures(), "");
    t_placed_piece& piece = bench.sheet->pieces[static_cast<std::size_t>(c.piece)];
    piece.allow_rotation = c.allow_rotation;
    // Marks the piece as turned by hand before the call. The flag must be back at 0 afterwards,
    // whether the move succeeds or is refused.
    piece.manually_rotated = c.turn ? 1 : 0;
    const t_sheet_result before = *bench.sheet;
    EXPECT_EQ(move_piece_to_point(bench.transfer, *bench.sheet, c.piece, c.x, c.y, c.turn), c.done);
    EXPECT_EQ(piece.manually_rotated, 0);
    ASSERT_EQ(bench.sheet->num_pieces(), 2);
    EXPECT_EQ(bench.failures(), "");
    // Holds for moved and refused pieces alike: a move, even a turned one, changes no area.
    EXPECT_DOUBLE_EQ(bench.sheet->area_covered.to_double(), before.area_covered.to_double());
    const t_placed_piece& was = before.pieces[static_cast<std::size_t>(c.piece)];
    // A refusal must leave the piece where it was and keep the number of cuts, even if the attempt
    // had already taken the piece out in the editor.
    if (!c.done) {
      EXPECT_EQ(piece.top_corner.x.to_double(), was.top_corner.x.to_double());
      EXPECT_EQ(piece.top_corner.y.to_double(), was.top_corner.y.to_double());
      EXPECT_EQ(bench.sheet->num_cuts(), before.num_cuts());
      continue;
    }
    EXPECT_EQ(piece.rotated, c.turn ? 1 : 0);
    // A turn exchanges the two sizes: B goes from 300 x 200 to 200 x 300.
    EXPECT_EQ(piece.length.to_double(), c.turn ? was.width.to_double() : was.length.to_double());
    EXPECT_EQ(piece.width.to_double(), c.turn ? was.length.to_double() : was.width.to_double());
    EXPECT_EQ(piece.row_index, was.row_index);
    // The piece went to the free area that holds the point.
    EXPECT_GE(piece.top_corner.x.to_double(), 400);
    EXPECT_LT(piece.top_corner.y.to_double(), 300);
  }
}

// A size of 1.13 at two digits: a truncated size would be 112 units and the
// piece would come back 1.12 long after the move.
TEST(LayoutTransferHandEdits, AMovedPieceKeepsItsDecimalSize)
{
  t_bench bench;
  bench.board(decimal(12), decimal(5));
  bench.piece(decimal(0), decimal(0), decimal(1.13), decimal(0.87));
  bench.cut(decimal(1.13), decimal(0), decimal(1.13), decimal(0.87), decimal(0));
  bench.waste(decimal(1.13), decimal(0), decimal(12), decimal(0.87));
  bench.cut(decimal(0), decimal(0.87), decimal(12), decimal(0.87), decimal(0));
  bench.waste(decimal(0), decimal(0.87), decimal(12), decimal(5));
  bench.scale(2);
  // Each move starts from the size the previous one wrote back, so the value has to survive three
  // round trips, not just one.
  for (int move = 0; move < 3; ++move) {
    ASSERT_TRUE(move_piece_to_point(bench.transfer, *bench.sheet, 0, 2 + move, 3, false));
    EXPECT_TRUE(same_value(bench.sheet->pieces[0].length, decimal(1.13)));
    EXPECT_TRUE(same_value(bench.sheet->pieces[0].width, decimal(0.87)));
  }
}

TEST(LayoutTransferHandEdits, CutsOfferWhatTheyAllowAndDoIt)
{
  t_two_strips bench;
  // The cut between the two free areas goes; the one beside A does not.
  EXPECT_EQ(cut_offer_at(bench.transfer, *bench.sheet, 3, 700, 400), t_cut_offer::delete_cut);
  EXPECT_NE(cut_offer_at(bench.transfer, *bench.sheet, 0, 400, 150), t_cut_offer::delete_cut);
  EXPECT_FALSE(delete_cut_at(bench.transfer, *bench.sheet, 0));
  EXPECT_EQ(bench.sheet->num_cuts(), 4);
  // An index past the last cut offers nothing instead of failing.
  EXPECT_EQ(cut_offer_at(bench.transfer, *bench.sheet, 9, 0, 0), t_cut_offer::none);
  ASSERT_TRUE(delete_cut_at(bench.transfer, *bench.sheet, 3));
  EXPECT_EQ(bench.sheet->num_cuts(), 3);
  // The areas 300..700 and 700..1000 of the lower strip become one, which leaves two with the top
  // one.
  EXPECT_EQ(bench.sheet->num_wastes(), 2);
  EXPECT_EQ(bench.failures(), "");

  // Whatever a cut offers, doing it leaves a sound layout; what it does not
  // offer is refused.
  int turned = 0;
  // Cuts 0 to 2, the ones bordering a piece. Each gets a new bench, since a change of direction
  // rewrites the layout and with it the cut indices.
  for (int cut = 0; cut < 3; ++cut) {
    SCOPED_TRACE(cut);
    t_two_strips fresh;
    // A copy, because the change may replace the sheet's cuts. The point asked about is the middle
    // of the cut, such as (500, 300) for the full-length one.
    const t_cut c = fresh.sheet->cuts[static_cast<std::size_t>(cut)];
    const double x = (c.top_x.to_double() + c.bottom_x.to_double()) / 2;
    const double y = (c.top_y.to_double() + c.bottom_y.to_double()) / 2;
    const t_cut_offer offer = cut_offer_at(fresh.transfer, *fresh.sheet, cut, x, y);
    // Offer and action must agree both ways: the change succeeds exactly when it was offered.
    EXPECT_EQ(change_cut_direction_at(fresh.transfer, *fresh.sheet, cut, x, y), offer == t_cut_offer::change_direction);
    turned += offer == t_cut_offer::change_direction ? 1 : 0;
    EXPECT_EQ(fresh.failures(), "");
  }
  // Without this the loop would also pass if no cut ever offered a change of direction.
  EXPECT_GT(turned, 0);
}

}  // namespace
