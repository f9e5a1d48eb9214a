#pragma once
// Hand edits of a nested (true-shape) result sheet: deleting a piece and
// moving or turning one. The pieces' contours are stored as placed, so an edit
// changes the contours themselves; positions stay real numbers (a drag in a
// metre or inch project must not jump to whole units). Nothing here checks
// whether a moved piece still fits: the caller asks the checker and tells
// the user, and the piece stays where it was put.
//
// GUI thread only; the project's results must not be written by a run
// meanwhile.
#include "foundation/geometry/point.h"

struct t_project_document;
struct t_shaped_piece;
struct t_shaped_sheet_result;

// Area of the piece's material: its contour less its holes.
double shaped_piece_area(const t_shaped_piece& piece);

// Removes the piece at `index` (it changes places with the last piece, whose
// record is then destroyed), takes its area off area_covered (0 once the
// sheet is empty), shares the sheet's cost out again by what is still
// covered, replaces the sheet's share of the project's true-shape material
// statistics and counts again which pieces lie inside others' holes. The
// parts list is not changed. False, nothing changed, for an index out of
// range.
bool remove_shaped_piece(t_project_document& project, t_shaped_sheet_result& sheet, int index);

// Turns the piece at `index` about `centre` by `angle` degrees, then moves it
// by (dx, dy), in sheet units, and counts again which pieces lie inside
// others' holes. Areas, cost and statistics stay. False, nothing changed,
// for an index out of range or a value that is not finite.
bool move_shaped_piece(t_project_document& project, t_shaped_sheet_result& sheet, int index, const t_point& centre,
                       double angle, double dx, double dy);
