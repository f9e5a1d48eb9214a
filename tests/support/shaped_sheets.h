#pragma once
// A small nested sheet for the hand-edit tests: a 100 x 50 sheet of "MDF",
// cut twice, holding a 20 x 10 block at the origin, a 30 x 30 frame at
// (40, 0) with a 20 x 20 window, and a 5 x 5 square inside the window.
#include "project/shaped_result.h"
#include "support/true_shape_shapes.h"

namespace shaped_sheets {

inline t_shaped_piece piece(t_shape outer, std::vector<t_shape> holes = {})
{
  t_shaped_piece p;
  p.main_shape = std::move(outer);
  for (t_shape& h : holes) {
    t_hole hole;
    hole.shape = std::move(h);
    p.holes.push_back(std::move(hole));
  }
  p.rotation_step = 90;
  return p;
}

enum { k_block = 0, k_frame = 1, k_inner = 2 };

inline t_shaped_sheet_result sheet_with_frame()
{
  using namespace true_shape_shapes;
  t_shaped_sheet_result s;
  s.quantity = 2;
  s.sheet_shape.main_shape = rectangle(0, 0, 100, 50);
  s.sheet_shape.material.init_from_wide(L"MDF");
  s.sheet_shape.solution_cost = 10;
  s.pieces.push_back(piece(rectangle(0, 0, 20, 10)));
  std::vector<t_shape> window;
  window.push_back(rectangle(45, 5, 65, 25));
  s.pieces.push_back(piece(rectangle(40, 0, 70, 30), std::move(window)));
  s.pieces.push_back(piece(rectangle(50, 10, 55, 15)));
  // 200 + 500 + 25 of 5000.
  s.area_covered = 725.0 / 5000.0;
  s.count_pieces_inside_holes(1e-6);
  return s;
}

}  // namespace shaped_sheets
