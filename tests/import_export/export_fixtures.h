#pragma once
// A true-shape result sheet for the DXF tests: a sheet from (100, 50) to
// (1100, 650) labelled "Birch", cut twice, with a round hole about
// (1000, 500); on it pieces with arc edges of 90 degrees (a quarter disc),
// 180 degrees (a slot), 270 degrees (a disc missing a quarter) and 360
// degrees (a disc drawn as one arc edge, with a square and a round hole).

#include "drawing/drawing_fixtures.h"
#include "project/shaped_result.h"
#include "support/true_shape_shapes.h"

inline t_shaped_piece shaped_piece_of(t_shape shape)
{
  t_shaped_piece piece;
  piece.main_shape = std::move(shape);
  return piece;
}

inline t_shaped_sheet_result shaped_sheet_with_arcs()
{
  using namespace true_shape_shapes;
  t_shaped_sheet_result sheet;
  sheet.quantity = 2;
  sheet.sheet_shape.main_shape = rectangle(100, 50, 1100, 650);
  sheet.sheet_shape.label = wide(L"Birch");
  t_hole sheet_hole;
  sheet_hole.shape = circle(1000, 500, 40);
  sheet.sheet_shape.holes.push_back(std::move(sheet_hole));

  sheet.pieces.push_back(shaped_piece_of(polygon({{200, 100}, {300, 100, true, false, 200, 100}, {200, 200}})));
  sheet.pieces.push_back(shaped_piece_of(stadium(400, 600, 200, 50)));
  sheet.pieces.push_back(shaped_piece_of(polygon({{500, 400}, {580, 400, true, false, 500, 400}, {500, 320}})));
  t_shaped_piece disc = shaped_piece_of(polygon({{900, 400, true, false, 800, 400}}));
  t_hole square, round;
  square.shape = rectangle(780, 380, 820, 420);
  round.shape = circle(800, 460, 10);
  disc.holes.push_back(std::move(square));
  disc.holes.push_back(std::move(round));
  sheet.pieces.push_back(std::move(disc));
  return sheet;
}
