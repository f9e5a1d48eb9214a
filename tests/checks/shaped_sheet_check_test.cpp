/*
 * Checks one piece of a nested sheet against the sheet and its other pieces, as is needed after
 * that piece has been moved. The tests start from a shared sheet that has a frame with a window, a
 * square inside the window and a block, move or add pieces, and ask about one piece by its index.
 * They cover which places are allowed, that faults between other pieces stay out of the answer,
 * and that the faults use the sheet's own piece numbers.
 */
#include "checks/shaped_sheet_check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "support/shaped_sheets.h"

namespace {

using namespace shaped_sheets;

TEST(ShapedPieceOnSheet, TellsWhereAMovedPieceMayNotLie)
{
  struct t_case {
    const char* name;
    int index;
    double dx, dy;
    bool fine;
  };
  // dx and dy are distances from the nested place, not positions on the sheet.
  const t_case cases[] = {
      {"as nested", k_block, 0, 0, true},
      {"to a free place, by a fraction", k_block, 75.5, 30.25, true},
      {"into the window, onto the square there", k_block, 45, 5, false},
      {"square elsewhere in the window", k_inner, 8.5, 8, true},
      {"onto the frame", k_block, 30, 0, false},
      {"partly off the sheet", k_block, 90, 0, false},
      {"wholly off the sheet", k_block, 200, 200, false},
      {"square out of the window onto the frame's side", k_inner, -8, 0, false},
      {"square to a free place", k_inner, 30, 20, true},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new sheet for each case, because move adds to where the piece already is.
    t_shaped_sheet_result sheet = sheet_with_frame();
    sheet.pieces[static_cast<size_t>(c.index)].move(c.dx, c.dy);
    const auto faults = check_shaped_piece_on_sheet(sheet, c.index);
    EXPECT_EQ(faults.empty(), c.fine) << describe_true_shape_violations(faults);
  }
}

TEST(ShapedPieceOnSheet, ReportsOnlyTheGivenPiece)
{
  t_shaped_sheet_result sheet = sheet_with_frame();
  // The block overlaps the frame; the square in the window is not involved.
  sheet.pieces[k_block].move(30, 0);
  EXPECT_TRUE(check_shaped_piece_on_sheet(sheet, k_inner).empty());
  EXPECT_FALSE(check_shaped_piece_on_sheet(sheet, k_frame).empty());
  // An index beyond the last piece or below 0 gives an empty list, just as a faultless piece does.
  EXPECT_TRUE(check_shaped_piece_on_sheet(sheet, 7).empty());
  EXPECT_TRUE(check_shaped_piece_on_sheet(sheet, -1).empty());
}

TEST(ShapedPieceOnSheet, NamesThePiecesAsTheSheetNumbersThem)
{
  using namespace true_shape_shapes;
  t_shaped_sheet_result sheet = sheet_with_frame();
  // Two far pieces overlap each other; the square, last of the sheet, is
  // moved onto the frame's side and partly off the sheet's bottom.
  sheet.pieces.push_back(piece(rectangle(80, 30, 90, 40)));
  sheet.pieces.push_back(piece(rectangle(85, 35, 95, 45)));
  sheet.pieces.push_back(piece(rectangle(38, -2, 43, 3)));
  const int square = sheet.num_pieces() - 1;

  const auto faults = check_shaped_piece_on_sheet(sheet, square);
  // One fault for leaving the sheet and one for the frame; the overlap of the far pair is not
  // among them.
  ASSERT_EQ(faults.size(), 2u) << describe_true_shape_violations(faults);
  const std::string numbered = std::to_string(square);
  for (const t_true_shape_violation& v : faults) {
    SCOPED_TRACE(v.text);
    EXPECT_TRUE(v.piece == square || v.other == square);
    // An other of -1 marks a fault against the sheet, with no second piece.
    if (v.other == -1) {
      // rfind from position 0 tests the beginning only, so the text may go on after these words.
      EXPECT_EQ(v.text.rfind("piece " + numbered + " leaves the sheet", 0), 0u);
    } else {
      EXPECT_EQ(std::min(v.piece, v.other), k_frame);
      // The lower number comes first in the text, whichever piece was asked about.
      EXPECT_EQ(v.text, "pieces " + std::to_string(k_frame) + " and " + numbered + " overlap");
    }
  }
  // The pair far away is found when one of them is asked about.
  EXPECT_EQ(check_shaped_piece_on_sheet(sheet, 3).size(), 1u);
}

}  // namespace
