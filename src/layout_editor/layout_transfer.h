#pragma once
// The bridge between a rectangular result sheet (sizes and coordinates as
// fractions) and the layout editor (ints in editor units). Loading converts
// one sheet with the rectangular technical parameters into editor units and
// registers the write-back as the editor's change callback; after each
// change the editor calls it back, and it rebuilds the sheet's cuts and
// wastes, updates the one placed piece the change concerned and recomputes
// cut length and garbage waste.
//
// Units: one editor unit is 1 / scale of a sheet unit, where the scale is
// the power of ten 10^digits chosen for the shown sheet. Values go to editor
// units rounded to the nearest unit and come back as the exact quotient, a
// decimal in a decimal project and a fraction in lowest terms in a project
// written with fractions, so that loading and storing an unedited sheet
// gives back every value as it was.
//
// GUI thread only. The registered sheet must stay alive while the editor
// can call back; the write-back also checks that the project still holds it.
// A run writes the project's results on its worker thread, so nothing is
// loaded while one is under way.
#include <cstdint>
#include <functional>

class t_layout_editor;
struct t_part;
struct t_placed_piece;
struct t_project_document;
struct t_sheet_result;

// The results view's values that the transfer reads and writes.
struct t_layout_edit_view {
  double layout_edit_scale = 1.0;       // editor units per sheet unit: 10^layout_edit_digits
  std::int32_t layout_edit_digits = 0;  // decimal digits of the scale
  std::int32_t clicked_piece_index = -1;
  std::int32_t clicked_waste_index = -1;  // set: the change inserted a piece (written into the last one)
  std::int32_t dragged_piece_index = -1;  // set: the change moved this piece
};

// What the editor is bound to. The editor's callback data points here, so it
// lives as long as the editor may call back.
struct t_layout_transfer {
  t_layout_editor* editor = nullptr;
  t_project_document* project = nullptr;
  t_layout_edit_view* view = nullptr;
  // Asked before each load: true while a run is under way (the window asks
  // its run controller). Empty: no run is ever under way.
  std::function<bool()> run_in_progress;
  t_sheet_result* sheet = nullptr;  // registered by the last load; null before
  // Set by the write-back when it takes the sheet out of the statistics,
  // cleared when `return_sheet_to_statistics` puts it back.
  bool sheet_out_of_statistics = false;
};

// A sheet value in editor units: value x scale rounded to the nearest unit
// (halves up).
std::int64_t to_layout_units(double value, double scale);

// Loads the sheet into the editor: free editing, the board's size with no
// trims, the rectangular parameters (both minimal breaks), the pieces (their
// row_index as id), wastes and cuts. False, editor and registration
// untouched, while an optimisation runs, when the project does not hold the
// sheet, when the view's scale is not 10^digits, or when a value does not
// fit the editor's integers at that scale.
bool load_sheet_into_layout_editor(t_layout_transfer& transfer, t_sheet_result& sheet);

// The editor's change callback; `transfer` is the t_layout_transfer. Takes
// the sheet out of the project's rectangular material statistics (the
// command that made the change puts it back with `return_sheet_to_statistics`
// when it has finished with the sheet), rebuilds cuts with cut_length and
// wastes, measures waste_surface and garbage_waste again from the new wastes
// as a run measures them (measure_sheet_wastes), and when the view names an
// inserted or dragged piece writes the editor's last piece into it (corners,
// length, width). area_covered, solution_cost, cut_waste and quantity are not
// touched.
void store_layout_editor_in_sheet(void* transfer);

// Puts the registered sheet back into the rectangular material statistics
// if the write-back took it out. An operation the editor refused calls
// nothing back, so a command calls this after every operation, done or not,
// and the sheet is counted exactly once either way.
void return_sheet_to_statistics(t_layout_transfer& transfer);

// ---- Sheet edits built on the bridge ------------------------------------------
// Each loads the sheet first and changes nothing when a check fails.

// Removes the piece at `index` from the editor and the sheet (it changes
// places with the last piece), takes its area off area_covered, prices the
// sheet again and puts it back into the statistics. The parts list is not
// changed. False for an index out of range or a sheet that does not load.
bool remove_piece_at(t_layout_transfer& transfer, t_sheet_result& sheet, int index);

// Removes the piece at the view's clicked_piece_index as remove_piece_at
// does and takes the sheet's quantity off its part. `remaining_quantity` gets
// what is left of the part; at 0 or less the part leaves the parts list and
// every piece of every result that names a later part is renumbered (pieces
// still naming the removed part name none). Returns the part's row, -1 when
// no piece was removed or the piece names no part. Clears the view's
// clicked piece and waste.
int remove_piece_and_part(t_layout_transfer& transfer, t_sheet_result& sheet, std::int32_t& remaining_quantity);

enum class t_layout_insert_status {
  done = 0,
  no_scale = 5,          // no power of ten makes the sheet and the part integral
  no_room = 6,           // the editor does not take the piece there
  not_free_editing = 7,  // the editor is not in free editing
  not_loaded = 8,        // the sheet could not be loaded (a run is under way)
};

// Inserts a piece of the part into the waste at the view's
// clicked_waste_index, at the corner nearest the waste's top corner. The
// part gets the sheet's quantity, the board's material and grain; the
// view's scale is chosen for the sheet and the part; the piece's size is the
// part's, less the edge bands and plus the grinding when the parameters ask
// so. Done: the part is added to the parts list (its row in `row`), the new
// piece takes its colour, label and row, area_covered grows by the piece and
// the sheet is priced again and put back into the statistics. Clears the
// view's clicked piece and waste after done and no_scale.
t_layout_insert_status insert_part_at_clicked_waste(t_layout_transfer& transfer, t_sheet_result& sheet, t_part& part,
                                                    std::int32_t& row);

// Places a copy of a piece with its corner at (x, y) in sheet units, turned
// when it does not fit unturned and may turn. Done: the copy is the sheet's
// last piece (parts list unchanged), area_covered grows by it, the sheet is
// priced again and put back into the statistics, and the view's clicked
// piece and waste are cleared.
t_layout_insert_status place_piece_copy_at_point(t_layout_transfer& transfer, t_sheet_result& sheet,
                                                 const t_placed_piece& piece, double x, double y);

// ---- Hand edits of the results panel ----------------------------------------------
// Each loads the sheet first, changes the sheet only through the editor's
// write-back and puts the sheet back into the statistics, done or refused.

// Moves the piece at `index` so that the free area holding (x, y) (sheet
// units: the corner of the dropped outline the editor places by) takes it,
// turned against its present lie when `turn` is set. Its size is its own,
// rounded to editor units (never cut short), exchanged when turned; a turned
// piece's bands and grinding turn with it and its rotated flag flips. A
// piece that may not turn (allow_rotation 0) is refused when `turn` is set.
// The piece keeps its place in the array; manually_rotated becomes 0 either
// way. False, sheet unchanged, when the editor does not take it there.
bool move_piece_to_point(t_layout_transfer& transfer, t_sheet_result& sheet, int index, double x, double y, bool turn);

// What a right click on a cut offers: deleting it, else turning it at the
// clicked point (x, y, sheet units), else nothing (also when the sheet does
// not load or the index is out of range).
enum class t_cut_offer { none, delete_cut, change_direction };
t_cut_offer cut_offer_at(t_layout_transfer& transfer, t_sheet_result& sheet, int cut_index, double x, double y);

// Deletes the cut when it may go (and the cuts only it needed). False, sheet
// unchanged, otherwise.
bool delete_cut_at(t_layout_transfer& transfer, t_sheet_result& sheet, int cut_index);

// Changes the cut's direction at the point (x, y) in sheet units. False,
// sheet unchanged, when the editor refuses.
bool change_cut_direction_at(t_layout_transfer& transfer, t_sheet_result& sheet, int cut_index, double x, double y);
