/*
 * Moves result records to and from XML, and writes a rectangular sheet as delimited text. Each
 * record kind has a writer and a reader that agree on element names, and the larger ones hand
 * their pieces, cuts, wastes, holes and contours to smaller pairs. The readers fill in fallbacks
 * for missing numbers and carry on past damage; for nested shapes they return whether the contours
 * were intact. Number ranges and the piece, cut and waste counts are not judged here. Lists are
 * rebuilt in document order, one entry for each element, so positions in the record and in the
 * file correspond.
 */
#include "project/result_xml.h"

#include "foundation/geometry/shape.h"
#include "project/csv_text.h"
#include "project/four_side_records.h"
#include "project/xml_fields.h"
#include "foundation/xml_values.h"
#include "project/results_csv.h"

#include <pugixml.hpp>

#include <string>

namespace {

// The fallback that read_fraction hands over for a missing element.
const t_fraction k_zero{};

// Shorthand for the many fractions below whose fallback is the same.
t_fraction read_fraction(const pugi::xml_node& parent, const char* key)
{
  return read_fraction_element(parent, key, k_zero);
}

// Children of `parent` named `name`, in document order.
template <class F>
int for_each_child(const pugi::xml_node& parent, const char* name, F f)
{
  // Returns how many children were visited; callers that want just the work ignore it.
  int n = 0;
  for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name)) {
    f(child);
    ++n;
  }
  return n;
}

// Counts by walking the children with an empty action. The readers use it to reserve room from the
// elements actually present, not from the count stored in the file.
int count_children(const pugi::xml_node& parent, const char* name)
{
  return for_each_child(parent, name, [](const pugi::xml_node&) {});
}

// ---- holes of nested sheets and pieces --------------------------------------

void write_holes_xml(const std::vector<t_hole>& holes, pugi::xml_node parent)
{
  // The element is written even for an empty list, with a count of 0. That matters on reading,
  // where an empty "holes" clears the list but a missing one leaves it alone.
  pugi::xml_node element = parent.append_child("holes");
  append_int_element(element, "count", static_cast<std::int64_t>(holes.size()));
  for (const t_hole& hole : holes)
    write_shape_xml(hole.shape, element.append_child("hole"));
}

// No "holes" keeps the holes. Otherwise the holes are the "hole" children
// present; a "count" that says otherwise is damage.
bool read_holes_xml(std::vector<t_hole>& holes, const pugi::xml_node& parent)
{
  const pugi::xml_node element = parent.child("holes");
  if (!element)
    return true;
  // From here on the old holes are gone, even if the new ones turn out to be damaged.
  holes.clear();
  bool intact = true;
  for (pugi::xml_node child = element.child("hole"); child; child = child.next_sibling("hole")) {
    t_hole hole;
    hole.init();
    // The read stands to the left of && so that it still runs after an earlier hole has failed. A
    // damaged hole is kept as well, so the comparison below is with the number of elements.
    intact = read_shape_xml(hole.shape, child) && intact;
    holes.push_back(std::move(hole));
  }
  // A missing or empty count is accepted. The fallback of -1 can equal no list size, so it never
  // passes for a match. With a count of 3 and two holes the result is false, though both holes
  // stay in the list.
  const pugi::xml_node count = element.child("count");
  if (count && *count.text().get() != '\0' &&
      read_int64_element(element, "count", -1) != static_cast<std::int64_t>(holes.size()))
    return false;
  return intact;
}

// A present but damaged contour is damage; a missing one keeps the shape.
bool read_main_shape_xml(t_shape& shape, const pugi::xml_node& parent)
{
  // The caller learns of damage from the return value alone; a missing outline also gives true, so
  // true does not mean that shape was filled.
  const pugi::xml_node element = parent.child("main_shape");
  if (!element)
    return true;
  return read_shape_xml(shape, element);
}

}  // namespace

// ---- rectangular sheets ------------------------------------------------------

void write_board_xml(const t_board& board, pugi::xml_node element)
{
  // Trim goes into a nested element with its four sides, the form read_board_xml looks for first.
  // Material and label are left out when they are empty. The corners are not written, since they
  // follow from length and width.
  append_fraction_element(element, "length", board.length);
  append_fraction_element(element, "width", board.width);
  write_trim_xml(board.trim, element.append_child("trim"));
  append_signed_byte_element(element, "grain", board.grain);
  if (board.material.length() > 0)
    append_wide_text_element(element, "material", board.material);
  if (board.label.length() > 0)
    append_wide_text_element(element, "label", board.label);
  append_int_element(element, "priority", board.priority);
  append_int_element(element, "id", board.id);
  append_double_element(element, "sheet_price", board.sheet_price);
}

// Takes whichever element holds the board's numbers, which may be the sheet record itself, and
// fills the board from it.
void read_board_xml(t_board& board, const pugi::xml_node& element)
{
  board.length = read_fraction(element, "length");
  board.width = read_fraction(element, "width");
  // The nested element wins: when it is there, the flat trim_ keys are not looked at. Without it
  // the four sides are read one by one, and those missing fall back to k_zero.
  if (const pugi::xml_node trim = element.child("trim")) {
    read_trim_xml(board.trim, trim);
  } else {
    board.trim.top_thick = read_fraction(element, "trim_top");
    board.trim.left_thick = read_fraction(element, "trim_left");
    board.trim.bottom_thick = read_fraction(element, "trim_bottom");
    board.trim.right_thick = read_fraction(element, "trim_right");
  }
  board.grain = read_signed_byte_element(element, "grain", 255);
  read_wide_text_element(element, "material", board.material);
  read_wide_text_element(element, "label", board.label);
  board.priority = read_int_element(element, "priority", 0);
  board.id = read_int64_element(element, "id", -1);
  board.sheet_price = read_double_element(element, "sheet_price", 0);
  // The corners are derived, not stored: the top corner is reset and the bottom one is set to
  // length and width, so a board of 2800 by 2070 ends at (2800, 2070). This has to follow the
  // reading of those two.
  board.top_corner.init();
  board.bottom_corner.x = board.length;
  board.bottom_corner.y = board.width;
}

// Size and both corners are all stored, although each could be partly derived from the others; the
// reader takes them as they stand and does not reconcile them.
void write_placed_piece_xml(const t_placed_piece& piece, pugi::xml_node element)
{
  append_fraction_element(element, "length", piece.length);
  append_fraction_element(element, "width", piece.width);
  append_fraction_element(element, "top_x", piece.top_corner.x);
  append_fraction_element(element, "top_y", piece.top_corner.y);
  append_fraction_element(element, "bottom_x", piece.bottom_corner.x);
  append_fraction_element(element, "bottom_y", piece.bottom_corner.y);
  append_signed_byte_element(element, "allow_rotation", piece.allow_rotation);
  append_signed_byte_element(element, "rotated", piece.rotated);
  append_wide_text_element(element, "label", piece.label);
  append_wide_text_element(element, "customer", piece.customer);
  append_int_element(element, "color", piece.color);
  append_int_element(element, "row_index", piece.row_index);
  append_signed_byte_element(element, "grain", piece.grain);
  append_signed_byte_element(element, "manually_rotated", piece.manually_rotated);
  // The sides are written as they lie on the sheet, already turned for a rotated piece. The reader
  // relies on this when it sets the marks without turning anything.
  write_edge_band_sides_xml(piece.edge_band, element.append_child("edge_band"));
  write_grinding_xml(piece.grinding, element.append_child("grinding"));
}

// Expects a freshly made piece: when "edge_band" or "grinding" is missing, what the piece already
// holds there is kept.
void read_placed_piece_xml(t_placed_piece& piece, const pugi::xml_node& element)
{
  piece.length = read_fraction(element, "length");
  piece.width = read_fraction(element, "width");
  piece.top_corner.x = read_fraction(element, "top_x");
  piece.top_corner.y = read_fraction(element, "top_y");
  piece.bottom_corner.x = read_fraction(element, "bottom_x");
  piece.bottom_corner.y = read_fraction(element, "bottom_y");
  piece.allow_rotation = read_signed_byte_element(element, "allow_rotation", 255);
  // Must be read before the marks at the end, which are derived from it.
  piece.rotated = read_signed_byte_element(element, "rotated", 0);
  read_wide_text_element(element, "label", piece.label);
  read_wide_text_element(element, "customer", piece.customer);
  piece.color = read_int_element(element, "color", 0xffffff);
  // A missing row becomes -1, which cannot be mistaken for the first row, 0.
  piece.row_index = read_int_element(element, "row_index", -1);
  piece.grain = read_signed_byte_element(element, "grain", 0);
  piece.manually_rotated = read_signed_byte_element(element, "manually_rotated", 0);
  if (const pugi::xml_node bands = element.child("edge_band"))
    read_edge_band_sides_xml(piece.edge_band, bands);
  if (const pugi::xml_node grinding = element.child("grinding"))
    read_grinding_xml(piece.grinding, grinding);
  // The stored sides are already turned with the piece; their marks follow it.
  piece.edge_band.rotated = piece.rotated ? 1 : 0;
  piece.grinding.rotated = piece.rotated ? 1 : 0;
}

// A cut has no size of its own in the file, just its two corners, its thickness and its level.
void write_cut_xml(const t_cut& cut, pugi::xml_node element)
{
  append_fraction_element(element, "top_x", cut.top_x);
  append_fraction_element(element, "top_y", cut.top_y);
  append_fraction_element(element, "bottom_x", cut.bottom_x);
  append_fraction_element(element, "bottom_y", cut.bottom_y);
  append_fraction_element(element, "thickness", cut.thickness);
  append_int_element(element, "level", cut.level);
}

// Missing corners and thickness fall back to k_zero and a missing level to 0, so the call cannot
// fail.
void read_cut_xml(t_cut& cut, const pugi::xml_node& element)
{
  cut.top_x = read_fraction(element, "top_x");
  cut.top_y = read_fraction(element, "top_y");
  cut.bottom_x = read_fraction(element, "bottom_x");
  cut.bottom_y = read_fraction(element, "bottom_y");
  cut.thickness = read_fraction(element, "thickness");
  cut.level = read_int_element(element, "level", 0);
}

// Uses the same corner keys as a piece, but the label is the one text stored with it, and it is
// written even when empty.
void write_waste_xml(const t_waste& waste, pugi::xml_node element)
{
  append_fraction_element(element, "length", waste.length);
  append_fraction_element(element, "width", waste.width);
  append_fraction_element(element, "top_x", waste.top_corner.x);
  append_fraction_element(element, "top_y", waste.top_corner.y);
  append_fraction_element(element, "bottom_x", waste.bottom_corner.x);
  append_fraction_element(element, "bottom_y", waste.bottom_corner.y);
  append_wide_text_element(element, "label", waste.label);
}

// Like the cut reader it reports nothing; ranges are tested separately by
// check_sheet_result_record.
void read_waste_xml(t_waste& waste, const pugi::xml_node& element)
{
  waste.length = read_fraction(element, "length");
  waste.width = read_fraction(element, "width");
  waste.top_corner.x = read_fraction(element, "top_x");
  waste.top_corner.y = read_fraction(element, "top_y");
  waste.bottom_corner.x = read_fraction(element, "bottom_x");
  waste.bottom_corner.y = read_fraction(element, "bottom_y");
  read_wide_text_element(element, "label", waste.label);
}

// Writes the board, then the three lists, each after its count, then the totals. The counts are
// there for checking: check_sheet_result_record compares them with the elements, while the reader
// here does not use them. The result is true in every case.
bool write_sheet_result_xml(const t_sheet_result& sheet, pugi::xml_node element)
{
  write_board_xml(sheet.board, element.append_child("board"));
  append_int_element(element, "num_pieces", sheet.num_pieces());
  pugi::xml_node pieces = element.append_child("pieces");
  for (const t_placed_piece& piece : sheet.pieces)
    write_placed_piece_xml(piece, pieces.append_child("piece"));
  append_int_element(element, "num_cuts", sheet.num_cuts());
  pugi::xml_node cuts = element.append_child("cuts");
  for (const t_cut& cut : sheet.cuts)
    write_cut_xml(cut, cuts.append_child("cut"));
  append_int_element(element, "num_wastes", sheet.num_wastes());
  pugi::xml_node wastes = element.append_child("wastes");
  for (const t_waste& waste : sheet.wastes)
    write_waste_xml(waste, wastes.append_child("waste"));
  append_fraction_element(element, "area_covered", sheet.area_covered);
  append_int_element(element, "quantity", sheet.quantity);
  append_fraction_element(element, "garbage_waste", sheet.garbage_waste);
  append_fraction_element(element, "waste_surface", sheet.waste_surface);
  append_fraction_element(element, "cut_length", sheet.cut_length);
  append_fraction_element(element, "cut_waste", sheet.cut_waste);
  append_double_element(element, "solution_cost", sheet.solution_cost);
  return true;
}

bool read_sheet_result_xml(t_sheet_result& sheet, const pugi::xml_node& element)
{
  // Looks for the board under "board", then "sheet", and finally takes the record itself, with
  // length and width directly inside it. check_sheet_result_record makes the same choice, so a
  // change in one needs the same change in the other.
  pugi::xml_node board = element.child("board");
  if (!board)
    board = element.child("sheet");
  if (!board)
    board = element;
  read_board_xml(sheet.board, board);
  sheet.garbage_waste = read_fraction(element, "garbage_waste");
  sheet.waste_surface = read_fraction(element, "waste_surface");
  sheet.cut_length = read_fraction(element, "cut_length");
  sheet.cut_waste = read_fraction(element, "cut_waste");

  // Each list is emptied even if its element is missing, so reading into a used record leaves
  // nothing of its former contents.
  sheet.pieces.clear();
  if (const pugi::xml_node pieces = element.child("pieces")) {
    sheet.pieces.reserve(static_cast<std::size_t>(count_children(pieces, "piece")));
    // Adds one piece for each element without skipping any. check_sheet_result_record depends on
    // this when it pairs the k-th element with sheet.pieces[k].
    for_each_child(pieces, "piece", [&](const pugi::xml_node& child) {
      t_placed_piece piece;
      read_placed_piece_xml(piece, child);
      sheet.pieces.push_back(std::move(piece));
    });
  }
  sheet.cuts.clear();
  // Cuts and wastes are gathered in the same way as the pieces, but without reserving room first.
  if (const pugi::xml_node cuts = element.child("cuts")) {
    for_each_child(cuts, "cut", [&](const pugi::xml_node& child) {
      t_cut cut;
      read_cut_xml(cut, child);
      sheet.cuts.push_back(cut);
    });
  }
  sheet.wastes.clear();
  if (const pugi::xml_node wastes = element.child("wastes")) {
    for_each_child(wastes, "waste", [&](const pugi::xml_node& child) {
      t_waste waste;
      read_waste_xml(waste, child);
      sheet.wastes.push_back(std::move(waste));
    });
  }
  // The totals are taken from the file, not recomputed from the lists just read.
  sheet.solution_cost = read_double_element(element, "solution_cost", 0);
  sheet.quantity = read_int_element(element, "quantity", 0);
  sheet.area_covered = read_fraction(element, "area_covered");
  // Nothing above ends the reading early. Numbers out of range or counts that disagree are left
  // for the check that is made once the record is filled.
  return true;
}

// ---- bars ----------------------------------------------------------------------

void write_bar_piece_xml(const t_bar_piece& piece, pugi::xml_node element)
{
  // Both pairs of angles are stored: a1 and a2, and the originals, from which t_bar_piece::to_part
  // and matches_part work. Dropping the originals would lose the link back to the entered part.
  append_fraction_element(element, "length", piece.length);
  append_double_element(element, "a1", piece.a1);
  append_double_element(element, "original_a1", piece.original_a1);
  append_double_element(element, "a2", piece.a2);
  append_double_element(element, "original_a2", piece.original_a2);
  append_signed_byte_element(element, "rotated_ox", piece.rotated_ox);
  append_signed_byte_element(element, "rotated_oy", piece.rotated_oy);
  append_signed_byte_element(element, "rotated_oz", piece.rotated_oz);
  append_int_element(element, "priority", piece.priority);
  append_wide_text_element(element, "label", piece.label);
  append_wide_text_element(element, "customer", piece.customer);
  append_int_element(element, "color", piece.color);
  append_int_element(element, "id", piece.id);
  append_fraction_element(element, "start_x", piece.start_x);
}

// Fills one piece of a bar; like the sheet's piece reader it has no way to report a fault.
void read_bar_piece_xml(t_bar_piece& piece, const pugi::xml_node& element)
{
  piece.length = read_fraction(element, "length");
  // Each angle falls back to 90 on its own, the value t_placed_piece::to_part also gives parts
  // that have no end angles.
  piece.a1 = read_double_element(element, "a1", 90);
  piece.original_a1 = read_double_element(element, "original_a1", 90);
  piece.a2 = read_double_element(element, "a2", 90);
  piece.original_a2 = read_double_element(element, "original_a2", 90);
  piece.rotated_ox = read_signed_byte_element(element, "rotated_ox", 0);
  piece.rotated_oy = read_signed_byte_element(element, "rotated_oy", 0);
  piece.rotated_oz = read_signed_byte_element(element, "rotated_oz", 0);
  piece.priority = read_int_element(element, "priority", 0);
  read_wide_text_element(element, "label", piece.label);
  read_wide_text_element(element, "customer", piece.customer);
  piece.color = read_int_element(element, "color", 0xffffff);
  piece.id = read_int64_element(element, "id", -1);
  // The piece stores where it starts, and its end is worked out when needed: a start of 1200 and a
  // length of 800 end at 2000.
  piece.start_x = read_fraction(element, "start_x");
}

// Follows the sheet writer's pattern, with the count before the list and the trim in a nested
// element. Empty material and label are left out, whereas the labels of the pieces are written
// even when empty.
bool write_bar_result_xml(const t_bar_result& bar, pugi::xml_node element)
{
  append_fraction_element(element, "length", bar.length);
  append_fraction_element(element, "width", bar.width);
  append_int_element(element, "num_pieces", bar.num_pieces());
  pugi::xml_node pieces = element.append_child("pieces");
  for (const t_bar_piece& piece : bar.pieces)
    write_bar_piece_xml(piece, pieces.append_child("piece"));
  append_fraction_element(element, "utilized_length", bar.utilized_length);
  append_int_element(element, "quantity", bar.quantity);
  if (bar.material.length() > 0)
    append_wide_text_element(element, "material", bar.material);
  if (bar.label.length() > 0)
    append_wide_text_element(element, "label", bar.label);
  append_int_element(element, "priority", bar.priority);
  append_fraction_element(element, "waste", bar.waste);
  append_fraction_element(element, "garbage_waste", bar.garbage_waste);
  append_double_element(element, "bar_price", bar.bar_price);
  append_double_element(element, "solution_cost", bar.solution_cost);
  append_int_element(element, "id", bar.id);
  write_trim_xml(bar.trim, element.append_child("trim"));
  return true;
}

bool read_bar_result_xml(t_bar_result& bar, const pugi::xml_node& element)
{
  bar.length = read_fraction(element, "length");
  bar.width = read_fraction(element, "width");
  // Clearing first means that a record without "pieces" ends up with no pieces, not with those it
  // held before.
  bar.pieces.clear();
  if (const pugi::xml_node pieces = element.child("pieces")) {
    bar.pieces.reserve(static_cast<std::size_t>(count_children(pieces, "piece")));
    // Keeps the order of the file, which check_bar_result_record needs to match elements with
    // pieces.
    for_each_child(pieces, "piece", [&](const pugi::xml_node& child) {
      t_bar_piece piece;
      read_bar_piece_xml(piece, child);
      bar.pieces.push_back(std::move(piece));
    });
  }
  bar.utilized_length = read_fraction(element, "utilized_length");
  bar.quantity = read_int_element(element, "quantity", 0);
  read_wide_text_element(element, "material", bar.material);
  read_wide_text_element(element, "label", bar.label);
  bar.priority = read_int_element(element, "priority", 0);
  bar.waste = read_fraction(element, "waste");
  bar.garbage_waste = read_fraction(element, "garbage_waste");
  bar.bar_price = read_double_element(element, "bar_price", 0);
  bar.solution_cost = read_double_element(element, "solution_cost", 0);
  bar.id = read_int64_element(element, "id", -1);
  // As for boards, the nested trim comes before the flat keys. The flat form has just the two
  // ends, so the top and bottom of the trim keep what the record held.
  if (const pugi::xml_node trim = element.child("trim")) {
    read_trim_xml(bar.trim, trim);
  } else {
    bar.trim.left_thick = read_fraction(element, "trim_left");
    bar.trim.right_thick = read_fraction(element, "trim_right");
  }
  return true;
}

// ---- nested sheets ------------------------------------------------------------------

bool write_shaped_piece_xml(const t_shaped_piece& piece, pugi::xml_node element)
{
  // The outline and the holes go into separate elements, each in the form its own reader expects,
  // so either can be missing without affecting the other.
  write_shape_xml(piece.main_shape, element.append_child("main_shape"));
  append_double_element(element, "offset_x", piece.offset_x);
  append_double_element(element, "offset_y", piece.offset_y);
  append_double_element(element, "rotated_angle", piece.rotated_angle);
  append_signed_byte_element(element, "mirrored", piece.mirrored);
  append_wide_text_element(element, "label", piece.label);
  append_wide_text_element(element, "customer", piece.customer);
  // The position of the source part in the parts list; copy_source_part and source_part_equals
  // look the part up by it.
  append_int_element(element, "index", piece.index);
  append_int_element(element, "color", piece.color);
  write_holes_xml(piece.holes, element);
  append_double_element(element, "rotation_step", piece.rotation_step);
  append_int_element(element, "inside_other_part", piece.inside_other_part);
  return true;
}

// Returns false when the outline or a hole is damaged, but still reads all the other fields, so
// the caller gets as much of the piece as the file gives.
bool read_shaped_piece_xml(t_shaped_piece& piece, const pugi::xml_node& element)
{
  bool intact = read_main_shape_xml(piece.main_shape, element);
  piece.offset_x = read_double_element(element, "offset_x", 0);
  piece.offset_y = read_double_element(element, "offset_y", 0);
  piece.rotated_angle = read_double_element(element, "rotated_angle", 0);
  piece.mirrored = read_signed_byte_element(element, "mirrored", 0);
  read_wide_text_element(element, "label", piece.label);
  read_wide_text_element(element, "customer", piece.customer);
  // A missing index becomes -1, which index_in refuses, so the piece then has no source part.
  piece.index = read_int_element(element, "index", -1);
  piece.color = read_int_element(element, "color", 0xffffff);
  // The call stands before && so that the holes are read even when the outline was damaged.
  intact = read_holes_xml(piece.holes, element) && intact;
  piece.rotation_step = read_double_element(element, "rotation_step", 0);
  piece.inside_other_part = read_int_element(element, "inside_other_part", 0);
  return intact;
}

// The fields of sheet_shape and those of the result are written side by side in one element, with
// no element of their own for the shape. The reader splits them up again, so a name must not be
// used for both.
bool write_shaped_sheet_result_xml(const t_shaped_sheet_result& sheet, pugi::xml_node element)
{
  const t_sheet_shape& s = sheet.sheet_shape;
  write_shape_xml(s.main_shape, element.append_child("main_shape"));
  write_holes_xml(s.holes, element);
  // One number for the whole outline, unlike the four sides kept for boards and bars.
  append_double_element(element, "trim", s.trim);
  append_int_element(element, "num_pieces", sheet.num_pieces());
  pugi::xml_node pieces = element.append_child("pieces");
  // Pieces are written in list order; the value returned for each is ignored, as
  // write_shaped_piece_xml has no failing path.
  for (const t_shaped_piece& piece : sheet.pieces)
    write_shaped_piece_xml(piece, pieces.append_child("piece"));
  append_double_element(element, "area_covered", sheet.area_covered);
  append_int_element(element, "quantity", sheet.quantity);
  append_wide_text_element(element, "material", s.material);
  append_wide_text_element(element, "label", s.label);
  append_int_element(element, "priority", s.priority);
  append_double_element(element, "solution_cost", s.solution_cost);
  append_int_element(element, "index", s.index);
  return true;
}

// Gathers damage from the sheet's outline, its holes and its pieces into one result, and fills the
// rest of the record regardless. A false result therefore comes with a record that is filled but
// not to be relied on.
bool read_shaped_sheet_result_xml(t_shaped_sheet_result& sheet, const pugi::xml_node& element)
{
  t_sheet_shape& s = sheet.sheet_shape;
  bool intact = read_main_shape_xml(s.main_shape, element);
  // A missing outline or holes element is no damage and leaves that part of the shape as the
  // caller passed it in, while the pieces below are cleared in either case.
  intact = read_holes_xml(s.holes, element) && intact;
  s.trim = read_double_element(element, "trim", 0);
  sheet.pieces.clear();
  if (const pugi::xml_node pieces = element.child("pieces")) {
    sheet.pieces.reserve(static_cast<std::size_t>(count_children(pieces, "piece")));
    for_each_child(pieces, "piece", [&](const pugi::xml_node& child) {
      t_shaped_piece piece;
      // Reading comes first in the condition, so one damaged piece does not stop the following
      // ones from being read. The damaged piece is added too, which keeps positions in step with
      // the elements: if the second of three fails, the list still has three entries and the
      // result is false.
      intact = read_shaped_piece_xml(piece, child) && intact;
      sheet.pieces.push_back(std::move(piece));
    });
  }
  // A plain double here, whereas the rectangular sheet keeps its covered area as a fraction.
  sheet.area_covered = read_double_element(element, "area_covered", 0);
  sheet.quantity = read_int_element(element, "quantity", 0);
  read_wide_text_element(element, "material", s.material);
  read_wide_text_element(element, "label", s.label);
  s.priority = read_int_element(element, "priority", 0);
  s.solution_cost = read_double_element(element, "solution_cost", 0);
  // Read as 64 bits, with -1 for a missing index, which copy_source_stock then refuses.
  s.index = read_int64_element(element, "index", -1);
  return intact;
}

// ---- delimited text of a sheet ------------------------------------------------------

bool write_sheet_result_csv(const t_sheet_result& sheet, std::FILE* file, bool with_pieces, bool with_wastes,
                            bool with_cuts, char separator, char decimal_separator)
{
  // The caller opens the file and still has to close it; nothing here does so, on success or on
  // failure.
  if (file == nullptr)
    return false;
  // The whole text is built in memory before anything is written, so the file receives it in a
  // single call.
  t_csv_text csv(separator, decimal_separator);
  append_sheet_result_csv(csv, sheet, with_pieces, with_wastes, with_cuts);
  const std::string& out = csv.text();
  // Success needs three things in turn: all bytes accepted, the buffer flushed and no error flag
  // on the stream. Without the flush a full disk might show up when the file is closed, after true
  // had been returned. Empty text passes, as 0 bytes written equals a size of 0. An error flag
  // left from earlier use of the stream also gives false.
  return std::fwrite(out.data(), 1, out.size(), file) == out.size() && std::fflush(file) == 0 && !std::ferror(file);
}
