#pragma once
// The layout editor: the integer model of one rectangular result sheet that
// the results panel edits by hand. It holds the pieces placed on the sheet,
// the guillotine cuts between them and the free areas that are left, and
// keeps them a layout a saw can cut whatever the user does:
// - every rectangle has x1 <= x2, y1 <= y2, a positive size and lies on the
//   sheet;
// - pieces, free areas and cut bands never overlap, and together they cover
//   exactly what they covered when the sheet was loaded: no operation makes
//   material appear or vanish;
// - the cuts form a guillotine tree (each cut runs across the rectangle it
//   splits) whose leaves each hold one piece or one free area;
// - no cut is left that touches no piece and could go.
//
// Units and axes: every coordinate and size is an int in editor units. x runs
// along the sheet's length, y along its width, from 0 at the top-left corner.
// A cut is held by its two end points and its thickness t: a horizontal cut
// (y1 = y2) at y removes the band y .. y + t over x1 .. x2; a vertical cut
// (x1 = x2) at x removes x .. x + t over y1 .. y2. The sheet sides are named
// by the coordinate they lie on: top y = 0, left x = 0, bottom y = width,
// right x = length.
//
// Operations answer whether they changed the layout. A refused operation
// leaves pieces, free areas, cuts and totals exactly as they were and calls
// nothing; an operation that changed the layout ends with the clean-up pass
// (`remove_free_cuts`) and one call of the change callback. The loading
// setters and the getters never notify.
//
// Only the GUI thread uses the editor; nothing is locked.
#include <cstdint>
#include <memory>
#include <vector>

#include "engines/rectangular_records/rect_records.h"

// Called once after each operation that changed the layout, with the data
// registered beside it.
using t_layout_change_function = void (*)(void* data);

// What the editor allows (`set_edit_mode`).
inline constexpr int layout_edit_free = 0;         // every operation
inline constexpr int layout_edit_no_placing = 1;   // only removing pieces and deleting cuts
inline constexpr int layout_edit_strips_only = 2;  // pieces only into free areas between first-stage cuts

// Side codes of the bordering tests: where the cut lies on the rectangle.
inline constexpr int layout_side_top = 0;     // the rectangle's low-y side
inline constexpr int layout_side_right = 1;   // its high-x side
inline constexpr int layout_side_bottom = 2;  // its high-y side
inline constexpr int layout_side_left = 3;    // its low-x side

class t_layout_editor {
public:
  t_layout_editor() { init(); }
  ~t_layout_editor() { destroy(); }
  t_layout_editor(const t_layout_editor&) = delete;
  t_layout_editor& operator=(const t_layout_editor&) = delete;

  // ---- Construction ---------------------------------------------------------
  // The construction values: no sheet, no callback, free editing, every
  // parameter 0 except two stages, no trims. Safe to call again.
  void init();
  // Drops the sheet; the parameters and the callback stay.
  void destroy();

  // ---- Loading (in this order: edit mode, sheet record, parameters, piece
  // count and pieces, free-area count and areas, cut count and cuts) ----------
  // 0, 1 or 2; any other value is ignored.
  void set_edit_mode(int mode);
  // The sheet record: size and trims, stored as given.
  void set_sheet(int length, int width, int top, int left, int bottom, int right);
  // Each count setter creates the sheet when there is none and replaces the
  // array by n empty items (none for n <= 0).
  void set_piece_count(int n);
  void set_waste_count(int n);
  void set_cut_count(int n);
  // Item setters ignore an index outside the array. Each axis of a rectangle
  // is put in order on its own, so a rectangle given corner to corner in any
  // direction is stored with x1 <= x2 and y1 <= y2.
  void set_piece(int i, int x1, int y1, int x2, int y2, std::uint8_t rotated, std::int64_t id);
  void set_waste(int i, int x1, int y1, int x2, int y2);
  void set_cut(int i, int x1, int y1, int x2, int y2, int thickness);
  // The change callback and its data; null for none.
  void set_change_callback(t_layout_change_function function, void* data);

  // ---- Parameters (setters clamp as noted) ----------------------------------
  void set_cut_thickness(int value);         // negative -> 0
  void set_minimal_break_width(int value);   // negative -> 0; the smallest remainder in y
  void set_minimal_break_length(int value);  // negative -> 0; the smallest remainder in x
  void set_cut_all_strips_first(std::uint8_t value);
  void set_first_cut_direction(std::uint8_t value);  // above 2 -> 2
  void set_size_tolerance(int value);                // negative -> 0
  void set_maximal_cut_length(int value);            // <= 0 -> 0, not set
  void set_minimal_useful_size(int value);
  void set_number_of_stages(int value);  // <= 0 -> 2
  void set_same_size_in_strip(std::uint8_t value);
  void set_single_piece_strips(std::uint8_t value);

  int get_cut_thickness() const;
  int get_minimal_break_width() const;
  int get_minimal_break_length() const;
  std::uint8_t get_cut_all_strips_first() const;
  std::uint8_t get_first_cut_direction() const;
  int get_size_tolerance() const;
  int get_maximal_cut_length() const;
  int get_minimal_useful_size() const;
  int get_number_of_stages() const;
  std::uint8_t get_same_size_in_strip() const;
  std::uint8_t get_single_piece_strips() const;  // 0 or 1

  // ---- Reading (an index out of range, or no sheet, writes nothing; counts
  // are 0 without a sheet) ----------------------------------------------------
  void get_edit_mode(int& mode) const;
  void get_sheet(int& length, int& width, int& top, int& left, int& bottom, int& right) const;
  void get_cut_count(int& n) const;
  void get_piece_count(int& n) const;
  void get_waste_count(int& n) const;
  void get_cut(int i, int& x1, int& y1, int& x2, int& y2, int& thickness) const;
  void get_piece(int i, int& x1, int& y1, int& x2, int& y2, std::uint8_t& rotated, std::int64_t& id) const;
  void get_waste(int i, int& x1, int& y1, int& x2, int& y2) const;
  void get_used_area(double& area) const;
  // Copies "2021.03.01.0" and its terminator; the buffer holds 13 bytes.
  void get_version_text(char* buffer) const;
  // The whole layout, null before the first load. The piece's `part_index`
  // holds its position in the array; `covered_area` is the used area and
  // `area_max1` the largest free area.
  const t_layout_sheet* layout() const { return sheet_.get(); }
  const t_cut_parameters& cut_parameters() const { return parameters_; }
  const t_rect_stock& sheet_record() const { return record_; }

  // ---- Adjacency tests (no change) --------------------------------------------
  // Whether the cut's band lies against the rectangle's side with more than a
  // corner in common; `side` tells which side (layout_side_*).
  bool cut_borders_piece(const t_layout_cut& cut, const t_layout_piece& piece, int& side) const;
  bool cut_borders_waste(const t_layout_cut& cut, const t_layout_waste& waste, int& side) const;
  bool cut_touches_no_piece(const t_layout_cut& cut) const;
  // Whether the rectangle's extent along the cut lies within the cut's.
  bool cut_spans_waste(const t_layout_cut& cut, const t_layout_waste& waste) const;
  bool cut_spans_piece(const t_layout_cut& cut, const t_layout_piece& piece) const;
  // Whether perpendicular cut a ends at cut b's band (from either side), with
  // a's band within b's extent.
  bool cut_ends_on_cut(const t_layout_cut& a, const t_layout_cut& b) const;
  // Whether the cut may go now: no piece borders it, every perpendicular cut
  // ending on it is marked for removal in the pass under way, and the free
  // areas on its two sides can take its band (one area per side that spans
  // exactly the cut's extent, or nothing at all on one side).
  bool cut_is_removable(const t_layout_cut& cut) const;
  // Answers through `ok`; nothing without a sheet, false for an index out of
  // range.
  void can_delete_cut(int cut_index, bool& ok);

  // ---- Removal and merging ------------------------------------------------------
  // Gives the band of a cut that is no longer in the cut array to the free
  // areas beside it: the two areas become one, or the one area grows over the
  // band. False, nothing changed, when the areas cannot take it (see
  // `cut_is_removable`). A primitive: called on a cut still in the array it
  // would cover the band twice.
  bool merge_wastes_across_cut(const t_layout_cut& cut);
  // The clean-up pass: removes, in an order that takes a cut only after every
  // cut ending on it, the cuts that touch no piece and may go, merging the
  // free areas across each. Does not notify by itself.
  void remove_free_cuts();
  // Deletes the cut when it may go, then runs the clean-up pass. True (and
  // one callback) when the layout changed.
  bool delete_cut(int cut_index);
  // Turns the piece into a free area and removes the cuts that only it
  // needed. The pieces after it move down by one. True (and one callback)
  // unless the index is out of range.
  bool remove_piece(int piece_index);
  // Order-keeping array primitives; they keep no invariant of the layout.
  void remove_waste_entry(int index);
  void remove_cut_entry(int index);
  // Also lowers the index of every later piece by one.
  void remove_piece_entry(int index);

  // ---- Placing, inserting and moving pieces -----------------------------------
  // Direction: 1 the first cut horizontal, 2 vertical, anything else chosen
  // from the free area (vertical when it is at least as long as wide).
  // The corners may come in any order; (min x, min y) is the point that
  // chooses the free area and, by the quadrant of the area it lies in, the
  // corner the piece goes into. Nothing happens without a sheet (ok is not
  // written); otherwise a `maximal_cut_length` of 0 is set for good to the
  // larger of the sheet's length and width.
  void can_place_piece(int x1, int y1, int x2, int y2, int direction, bool& ok);
  // Places the piece as `can_place_piece` decides, with at most two cuts
  // beside it (plus one per trimmed sheet side it lies against) and appends
  // it to the pieces. The area output is the index of the free area used;
  // the other outputs are indices, -1 where nothing was made, into the arrays
  // after that area was removed and before the clean-up pass.
  void insert_piece(int x1, int y1, int x2, int y2, std::uint8_t rotated, int direction, std::int64_t id,
                    int& area_index, int& first_area, int& second_area, int& first_cut, int& second_cut, bool& ok);
  // Takes the piece off and places it as given, keeping its id; it becomes
  // the last piece. Refused: the layout is restored exactly and nothing is
  // called.
  void move_piece(int piece_index, int x1, int y1, int x2, int y2, std::uint8_t rotated, int direction, bool& ok);
  // The split rule on one axis: a piece of size a at end `end` (0 low, 1
  // high) of a free extent g whose low and high sides carry the given trims
  // (0 where the area does not lie on a trimmed sheet side). Returns 2 and
  // the thickness of the cut beside the piece when anything is left on the
  // far side (the cutter thickness, or the remainder itself when that is
  // smaller), 0 and thickness 0 otherwise or for an end other than 0 or 1.
  int plan_split(int a, int g, int low_trim, int high_trim, int end, int axis, int& thickness) const;
  // Strips-only mode: whether the free area lies between two full-length
  // first-stage cuts (or the sheet edges) across the strip direction.
  bool is_strip_area(const t_layout_waste& waste) const;

  // ---- Adding cuts and changing a cut's direction ---------------------------
  // Direction 1 horizontal, 2 vertical, anything else vertical when the free
  // area is at least as long as wide. The cut goes through (x, y) in the
  // first free area holding the point; both parts must keep at least the
  // minimal break of their axis and a positive size. A thickness outside
  // 0 .. cutter thickness is refused. Free editing only.
  void can_cut_at(int x, int y, int direction, int thickness, bool& ok);
  // The new-area outputs are the positions the parts had before the area cut
  // was removed (one above their final places); all four are -1 when no area
  // takes the cut, unwritten for a refused thickness.
  void add_cut(int x, int y, int direction, int thickness, bool& ok, int& new_cut, int& area_cut, int& first_area,
               int& second_area);
  // At a T where perpendicular cuts b and c on one line meet cut a from its
  // two sides, makes the line one cut through a and splits a in two. The
  // three cuts may come in any order; the one of the other direction is a.
  // Outputs: the cut that now runs through, and the two parts of the split
  // cut. Refused (nothing changed) when the cuts do not meet so, when the
  // result would not be a guillotine layout, or outside free editing.
  void swap_crossing(int i, int j, int k, int& a, int& b, int& c, bool& ok);
  // Change direction at (x, y) on the cut: the perpendicular cut meeting it
  // nearest to the point is made to run through it (its continuation on the
  // other side is first cut into the free area there when missing), and the
  // parts of the clicked cut go where they may. `can_change_cut_direction`
  // answers exactly what `change_cut_direction` would do.
  void can_change_cut_direction(int cut_index, int x, int y, bool& ok);
  void change_cut_direction(int cut_index, int x, int y, bool& ok);
  // Whether perpendicular cuts on one line meet the cut from both sides.
  void is_cut_crossed(int cut_index, bool& crossed) const;
  // Exchanges such crossings along the cut and along its parts, repeatedly.
  void straighten_crossings(int cut_index, bool& changed);

private:
  struct t_placement;

  // The sheet's length and width from the sheet record.
  void refresh_sheet_size();
  // Ends a changing operation: clean-up pass, totals, one callback.
  void finish_change();
  void notify_change();
  // Used area and largest free area recomputed from the arrays.
  void recompute_totals();
  bool find_placement(int x1, int y1, int x2, int y2, int direction, t_placement& placement) const;
  // Per axis, for a piece in the given quadrant of the free area: what it
  // keeps from its near end (a trim reaching in, kerf and break) and how far
  // a trim reaches in from the far end.
  void axis_margins(const t_layout_waste& area, bool high_x, bool high_y, std::int64_t& near_x, std::int64_t& far_x,
                    std::int64_t& near_y, std::int64_t& far_y) const;
  bool same_size_strip_accepts(const t_layout_waste& area, std::int64_t length, std::int64_t width) const;
  bool cut_length_allows(const t_layout_waste& area, std::int64_t length, std::int64_t width, int direction) const;
  void apply_maximal_cut_length_default();
  int find_area_at(int x, int y) const;
  bool cut_accepted(const t_layout_waste& area, int x, int y, int& direction, int thickness) const;
  // Removes the candidates (cut indices) that may go, in dependency order.
  void remove_cut_set(const std::vector<int>& candidates);
  bool swap_crossing_cuts(int i, int j, int k, int& a, int& b, int& c);
  bool change_direction_steps(int cut_index, int x, int y);
  bool crossing_on_cut(int cut_index, int& near_cut, int& far_cut) const;

  std::unique_ptr<t_layout_sheet> sheet_;
  bool notify_ = true;
  std::vector<std::uint8_t> cut_marks_;  // one per cut during a removal pass, empty otherwise
  t_layout_change_function on_change_ = nullptr;
  void* on_change_data_ = nullptr;
  char version_text_[13] = "2021.03.01.0";
  t_cut_parameters parameters_;
  t_rect_stock record_;
  int edit_mode_ = layout_edit_free;
  std::int64_t used_area_ = 0;  // exact sum of the pieces' areas
};

// A layout whose cuts replay as a guillotine tree over the rectangle that
// holds all of its items: some cut runs across each rectangle that still
// holds cuts, from edge to edge, and every other cut lies wholly on one side
// of it.
bool layout_cuts_form_guillotine_tree(const t_layout_sheet& sheet);
