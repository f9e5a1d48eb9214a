/*
 * Checks the way back from optimiser results to the parts and stock they came from. Rectangular
 * pieces, boards and bars are converted field by field and matched against a part, while nested
 * pieces and sheets look up their source by index in a list. The samples come from the shared
 * fixtures, apart from one turned piece built here.
 */
#include "project/bar_result.h"
#include "project/part.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "project/stock.h"

#include "foundation/number_text.h"
#include "project_test_support.h"
#include "result_fixtures.h"

#include <gtest/gtest.h>

namespace {

// A part as the optimiser received it, and the piece it placed turned.
struct t_rotated_case {
  t_part part;
  t_placed_piece piece;

  // The piece is the part after a quarter turn: 300 x 200 becomes 200 x 300. Bands and grinding
  // are copied first and then turned through set_rotated, so their sides follow the piece.
  t_rotated_case()
  {
    part.length = mixed(300);
    part.width = mixed(200);
    part.grain = 1;
    part.label = text(L"door");
    part.customer = text(L"C");
    part.color = 0x00ff00;
    part.edge_band.top_name = text(L"T");
    part.edge_band.left_name = text(L"L");
    part.edge_band.top_thick = mixed(2);
    part.edge_band.left_thick = mixed(0, 1, 2);
    part.grinding.top_thick = mixed(1);
    part.grinding.right_thick = mixed(0, 1, 4);

    piece.length = mixed(200);
    piece.width = mixed(300);
    piece.rotated = 1;
    piece.grain = 1;
    piece.label = part.label;
    piece.customer = part.customer;
    piece.color = part.color;
    piece.edge_band = part.edge_band;
    piece.edge_band.set_rotated(true);
    piece.grinding = part.grinding;
    piece.grinding.set_rotated(true);
  }
};

TEST(ResultConversions, RotatedPieceTurnsBackIntoItsPart)
{
  const t_rotated_case c;
  EXPECT_TRUE(c.piece.matches_part(c.part));

  t_part back;
  // The id and material are filled in beforehand to show that to_part leaves these two fields
  // alone.
  back.id = 77;
  back.material = text(L"kept");
  c.piece.to_part(back, false, false);
  EXPECT_EQ(back.length.to_double(), 300);
  EXPECT_EQ(back.width.to_double(), 200);
  EXPECT_EQ(back.quantity, 1);
  EXPECT_EQ(back.kind, 2);
  EXPECT_EQ(back.row_index, -1);
  EXPECT_EQ(back.id, 77);
  EXPECT_EQ(back.material.str(), L"kept");
  EXPECT_TRUE(back.edge_band.equals(c.part.edge_band));
  EXPECT_TRUE(back.grinding.equals(c.part.grinding));
  // Closes the circle: the part rebuilt from the piece must itself match that piece.
  EXPECT_TRUE(c.piece.matches_part(back));

  // Bands were taken off and grinding added before the run; both undone.
  t_part sized;
  c.piece.to_part(sized, true, true);
  EXPECT_EQ(fraction_to_narrow_text(sized.length), "300 1/4");  // + left band 1/2, - right grinding 1/4
  EXPECT_EQ(fraction_to_narrow_text(sized.width), "201");       // + top band 2, - top grinding 1
}

TEST(ResultConversions, PieceMatchesOnlyItsOwnPart)
{
  const t_rotated_case c;
  // Captureless lambdas convert to plain function pointers, which lets the table pair a
  // description with one edit.
  const std::pair<const char*, void (*)(t_part&)> changes[] = {
      {"length", [](t_part& p) { p.length = mixed(301); }},
      {"band on another side", [](t_part& p) { std::swap(p.edge_band.top_name, p.edge_band.left_name); }},
      {"grinding", [](t_part& p) { p.grinding.left_thick = mixed(1); }},
      {"grain", [](t_part& p) { p.grain = 2; }},
      {"label", [](t_part& p) { p.label = text(L"Door"); }},
      {"colour", [](t_part& p) { p.color = 0; }},
  };
  for (const auto& [what, change] : changes) {
    // A fresh copy for each row keeps the edits apart, so a mismatch comes from that row's field
    // alone. The label row differs in case only, "Door" against "door".
    t_part other = c.part;
    change(other);
    EXPECT_FALSE(c.piece.matches_part(other)) << what;
  }
  t_placed_piece flat = c.piece;  // the same piece not turned fits no turned part
  flat.rotated = 0;
  EXPECT_FALSE(flat.matches_part(c.part));
}

TEST(ResultConversions, BoardAndBarBecomeStockOfTheirKind)
{
  const t_sheet_result sheet = sample_sheet_result();
  t_stock stock;
  // Values that the conversion must overwrite: a board gives row_index -1 and quantity 1 whatever
  // the stock held before.
  stock.row_index = 5;
  stock.quantity = 9;
  sheet.board.to_stock(stock);
  EXPECT_EQ(stock.row_index, -1);
  EXPECT_EQ(stock.quantity, 1);
  EXPECT_EQ(stock.use_it, 1);
  EXPECT_EQ(stock.kind, 2);
  EXPECT_EQ(stock.id, 5000000000LL);
  EXPECT_EQ(stock.price, 45.125);
  EXPECT_TRUE(stock.trim.equals(sheet.board.trim));

  t_bar_result bar = sample_bar_result();
  // Unlike a board, a bar hands its stock_index on, so the stock ends up with row_index 2.
  bar.stock_index = 2;
  t_stock from_bar;
  bar.to_stock(from_bar);
  EXPECT_TRUE(from_bar.is_bar());
  EXPECT_EQ(from_bar.row_index, 2);
  EXPECT_EQ(from_bar.grain, 0);
  EXPECT_EQ(from_bar.price, 51);
  EXPECT_EQ(from_bar.length.to_double(), 6000);

  t_part part;
  bar.pieces[0].to_part(part);
  EXPECT_EQ(part.kind, 1);
  EXPECT_EQ(part.width.to_double(), 0);
  EXPECT_EQ(part.angle_1, 45);  // as entered, not as laid in the bar
  EXPECT_EQ(part.angle_2, 90);
  part.color = bar.pieces[0].color;
  EXPECT_TRUE(bar.pieces[0].matches_part(part));
  // 135 is the first angle as laid in the bar, 45 the one entered. Matching goes by the entered
  // angle, so the laid one must be refused.
  part.angle_1 = 135;
  EXPECT_FALSE(bar.pieces[0].matches_part(part));
}

TEST(ResultConversions, NestedPiecesAndSheetsFindTheirSourcesOnlyInRange)
{
  t_parts_list parts;
  parts.parts.resize(2);
  parts.parts[1].label = text(L"second");
  t_stock_list stocks;
  stocks.stock.resize(1);
  stocks.stock[0].label = text(L"sheet");

  t_shaped_sheet_result s = sample_shaped_result();
  t_part part;
  part.label = text(L"untouched");
  // With two parts the valid indexes are 0 and 1. Both -1 and 2, the first value past the end,
  // must be refused and leave the target part unchanged.
  s.pieces[0].index = -1;
  EXPECT_FALSE(s.pieces[0].copy_source_part(part, parts));
  s.pieces[0].index = 2;
  EXPECT_FALSE(s.pieces[0].copy_source_part(part, parts));
  EXPECT_FALSE(s.pieces[0].source_part_equals(part, parts));
  EXPECT_EQ(part.label.str(), L"untouched");
  s.pieces[0].index = 1;
  EXPECT_TRUE(s.pieces[0].copy_source_part(part, parts));
  EXPECT_EQ(part.label.str(), L"second");
  EXPECT_TRUE(s.pieces[0].source_part_equals(part, parts));

  t_stock stock;
  // The fixture sets sheet index 3, but the list holds one stock entry, so the lookup fails until
  // the index becomes 0.
  EXPECT_FALSE(s.copy_source_stock(stock, stocks));  // index 3
  s.sheet_shape.index = 0;
  EXPECT_TRUE(s.copy_source_stock(stock, stocks));
  EXPECT_EQ(stock.label.str(), L"sheet");
}

}  // namespace
