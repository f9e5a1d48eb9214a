/*
 * Decides whether a stored result record can be accepted, by looking at its XML element and at the
 * record read from it side by side. The three public checks first test the record's own numbers
 * and counts, then walk its pieces, testing a piece's stored numbers before comparing its read
 * position or outline with the bar or sheet. The helpers share one t_invalid_value: the one that
 * fails fills it and returns false, and the short-circuiting conditions stop there, so the report
 * describes the first fault. The reader has to run beforehand, since the comparisons take the
 * record's pieces by position.
 */
#include "project/result_checks.h"

#include "project/bar_result.h"
#include "project/contour_checks.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"
#include "project/value_ranges.h"
#include "texts/message_table.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using r = t_number_range;

// Stored numbers keep six decimals: a piece that ends where its bar or
// sheet ends may end a little beyond it once written.
constexpr double edge_tolerance = 1e-4;

// The result is false in every case, so a failing check can return this call directly or place it
// behind ||.
bool refuse(t_invalid_value& invalid, const std::string& field, const std::string& text)
{
  invalid.field = field;
  invalid.text = text;
  return false;
}

// Used as the right side of an || after a position test, so invalid is touched just when that test
// has failed.
bool piece_outside(t_invalid_value& invalid, const std::string& path)
{
  return refuse(invalid, path, message_texts[msg_a_piece_must_lie_within_its_sheet]);
}

// Calls `check(child, k, path)` for the k-th (from 0) `name` child of
// `parent`, whose path is `path`/name[k + 1]; false at the first that fails.
template <class Check>
bool each_child(const pugi::xml_node& parent, const char* name, const std::string& path, Check check)
{
  // k counts the matching children alone, so it equals the index of the record that the reader
  // pushed for the same element. The path counts from 1: k = 2 under "pieces" is reported as the
  // third piece.
  int k = 0;
  for (pugi::xml_node child = parent.child(name); child; child = child.next_sibling(name), ++k)
    if (!check(child, static_cast<std::size_t>(k), element_path(path, indexed_name(name, k + 1))))
      return false;
  return true;
}

// A record without a "trim" hands in pugixml's null node, in which each of these keys is simply
// missing.
bool check_trim(const pugi::xml_node& trim, t_invalid_value& invalid, const std::string& path)
{
  return check_number_elements(trim,
                               {{"top_thick", r::length_or_zero},
                                {"left_thick", r::length_or_zero},
                                {"bottom_thick", r::length_or_zero},
                                {"right_thick", r::length_or_zero}},
                               invalid, path);
}

// A count written beside the elements it counts ("num_pieces") must agree
// with them when it is there.
bool check_count(const pugi::xml_node& element, const char* key, const pugi::xml_node& list, const char* name,
                 t_invalid_value& invalid)
{
  const pugi::xml_node count = element.child(key);
  // An element that is present but empty counts as absent.
  if (!count || *count.text().get() == '\0')
    return true;
  // Counts the named elements themselves. When the list element is missing the null node has no
  // children, so a count of 0 passes and a count of 2 is refused.
  std::int64_t present = 0;
  for (pugi::xml_node child = list.child(name); child; child = child.next_sibling(name))
    ++present;
  // The range test comes first, so text that is no whole number is refused before it is converted.
  // With "num_pieces" 3 beside two "piece" elements, present is 2 and the record is refused with
  // the text 3.
  if (number_text_in_range(count.text().get(), r::whole) && count.text().as_llong(-1) == present)
    return true;
  return refuse(invalid, key, count.text().get());
}

// The "holes" of a nested sheet or piece: the count, when there is one,
// says how many "hole" elements follow.
bool check_hole_count(const pugi::xml_node& element, t_invalid_value& invalid)
{
  // The count sits inside the element it describes, so holes is passed both as its parent and as
  // the list. Without "holes" both are null nodes and the check passes.
  const pugi::xml_node holes = element.child("holes");
  if (check_count(holes, "count", holes, "hole", invalid))
    return true;
  // check_count reports the bare key; this puts the parent in front and leaves the refused text as
  // it was set.
  invalid.field = "holes/count";
  return false;
}

// The contours of a nested sheet or piece as the file holds them, and as
// read: an outline that encloses an area, holes within it.
bool check_nested_shape(const pugi::xml_node& element, const t_shape& outline, const std::vector<t_hole>& holes,
                        const std::string& path, t_invalid_value& invalid)
{
  // check_hole_count knows nothing of where the shape lies in the record, so the path is added
  // here. The other two checks receive the path themselves.
  if (!check_hole_count(element, invalid)) {
    invalid.field = element_path(path, invalid.field);
    return false;
  }
  if (!check_shape_elements(element, path, invalid))
    return false;
  // A record without its outline keeps the reader's empty default.
  if (outline.empty())
    return true;
  // Borrowed pointers into holes: the vector must not change while they are in use.
  std::vector<const t_shape*> hole_shapes;
  for (const t_hole& hole : holes)
    hole_shapes.push_back(&hole.shape);
  return check_outline_and_holes(outline, hole_shapes, path, invalid);
}

// Compares bounding boxes, not contours. A shape that has no bounds counts as within, because
// there is nothing to compare.
bool box_within(const t_shape& inner, const t_shape& outer)
{
  const t_bounds* a = inner.bounds();
  const t_bounds* b = outer.bounds();
  if (a == nullptr || b == nullptr)
    return true;
  // The slack grows with the larger side of the outer box: for a sheet 2000 by 1000 it is 0.0001 +
  // 0.002 = 0.0021. An extent that is not finite adds nothing, as it would otherwise make the
  // tolerance infinite or not a number.
  const double extent = std::max(b->max_x - b->min_x, b->max_y - b->min_y);
  const double tolerance = edge_tolerance + 1e-6 * (std::isfinite(extent) ? extent : 0);
  return a->min_x >= b->min_x - tolerance && a->max_x <= b->max_x + tolerance && a->min_y >= b->min_y - tolerance &&
         a->max_y <= b->max_y + tolerance;
}

// A rectangle from (top_x, top_y) to (bottom_x, bottom_y) within the board.
bool within_board(const t_fraction_point& top, const t_fraction_point& bottom, const t_board& board)
{
  // The corners must be in order and end by the far edges, each with edge_tolerance to spare: on a
  // board 1000 long a bottom_x of 1000.00005 passes and 1000.001 does not. The near edges are not
  // compared with 0 here; the caller puts the corner keys through length_or_zero first.
  const double x0 = top.x.to_double(), y0 = top.y.to_double();
  const double x1 = bottom.x.to_double(), y1 = bottom.y.to_double();
  return x0 <= x1 + edge_tolerance && y0 <= y1 + edge_tolerance && x1 <= board.length.to_double() + edge_tolerance &&
         y1 <= board.width.to_double() + edge_tolerance;
}

// Keys shared by name with the piece reader; a corner that is missing from the file is not an
// error.
constexpr std::initializer_list<t_key_range> k_corner_keys = {
    {"top_x", r::length_or_zero},
    {"top_y", r::length_or_zero},
    {"bottom_x", r::length_or_zero},
    {"bottom_y", r::length_or_zero},
};

constexpr std::initializer_list<t_key_range> k_cut_keys = {
    {"top_x", r::length_or_zero},    {"top_y", r::length_or_zero},     {"bottom_x", r::length_or_zero},
    {"bottom_y", r::length_or_zero}, {"thickness", r::length_or_zero}, {"level", r::whole},
};

constexpr std::initializer_list<t_key_range> k_waste_keys = {
    {"length", r::length_or_zero}, {"width", r::length_or_zero},    {"top_x", r::length_or_zero},
    {"top_y", r::length_or_zero},  {"bottom_x", r::length_or_zero}, {"bottom_y", r::length_or_zero},
};

}  // namespace

bool check_sheet_result_record(const pugi::xml_node& element, const t_sheet_result& sheet, t_invalid_value& invalid)
{
  // The order "board", "sheet", then the record itself must stay the same as in
  // read_sheet_result_xml, or the check would examine other numbers than those read. The chosen
  // name also starts the reported path, and is empty when the numbers stand in the record itself.
  const char* board_name = element.child("board") ? "board" : element.child("sheet") ? "sheet" : "";
  const pugi::xml_node board = board_name[0] != '\0' ? element.child(board_name) : element;
  // Length and width are the two numbers a board cannot do without. Both forms of trim are tested,
  // the flat trim_ keys and the nested element, although the reader uses the flat ones just when
  // the nested one is missing.
  if (!check_required_number(board, "length", r::length, invalid, board_name) ||
      !check_required_number(board, "width", r::length, invalid, board_name) ||
      !check_number_elements(board,
                             {{"trim_top", r::length_or_zero},
                              {"trim_left", r::length_or_zero},
                              {"trim_bottom", r::length_or_zero},
                              {"trim_right", r::length_or_zero},
                              {"priority", r::whole},
                              {"sheet_price", r::not_negative}},
                             invalid, board_name) ||
      !check_trim(board.child("trim"), invalid, element_path(board_name, "trim")))
    return false;
  if (!check_count(element, "num_pieces", element.child("pieces"), "piece", invalid) ||
      !check_count(element, "num_cuts", element.child("cuts"), "cut", invalid) ||
      !check_count(element, "num_wastes", element.child("wastes"), "waste", invalid) ||
      !check_number_elements(element,
                             {{"quantity", r::quantity},
                              {"area_covered", r::measure},
                              {"garbage_waste", r::measure},
                              {"waste_surface", r::measure},
                              {"cut_length", r::measure},
                              {"cut_waste", r::measure},
                              {"solution_cost", r::not_negative}},
                             invalid))
    return false;
  // Evaluated before the cuts and wastes, so a fault in a piece is the one reported.
  const bool pieces = each_child(
      element.child("pieces"), "piece", "pieces",
      [&](const pugi::xml_node& piece, std::size_t k, const std::string& path) {
        if (!check_required_number(piece, "length", r::length, invalid, path) ||
            !check_required_number(piece, "width", r::length, invalid, path) ||
            !check_number_elements(piece, k_corner_keys, invalid, path) ||
            !check_number_elements(piece, {{"color", r::whole}, {"row_index", r::whole}}, invalid, path))
          return false;
        // A half-read record may hold fewer pieces than the file has elements. The element's
        // numbers have been tested by now, and there is no read position to compare.
        if (k >= sheet.pieces.size())
          return true;
        const t_placed_piece& read = sheet.pieces[k];
        return within_board(read.top_corner, read.bottom_corner, sheet.board) || piece_outside(invalid, path);
      });
  // Builds a check for children that need nothing but number ranges. Capturing the
  // initializer_list copies a reference to its keys, not the keys, so the list passed in has to
  // outlive the returned lambda, as the namespace-scope lists do.
  const auto numbers_only = [&invalid](std::initializer_list<t_key_range> keys) {
    return [&invalid, keys](const pugi::xml_node& child, std::size_t, const std::string& path) {
      return check_number_elements(child, keys, invalid, path);
    };
  };
  return pieces && each_child(element.child("cuts"), "cut", "cuts", numbers_only(k_cut_keys)) &&
         each_child(element.child("wastes"), "waste", "wastes", numbers_only(k_waste_keys));
}

bool check_bar_result_record(const pugi::xml_node& element, const t_bar_result& bar, t_invalid_value& invalid)
{
  if (!check_required_number(element, "length", r::length, invalid) ||
      !check_count(element, "num_pieces", element.child("pieces"), "piece", invalid) ||
      !check_number_elements(element,
                             {{"width", r::length_or_zero},
                              {"utilized_length", r::measure},
                              {"quantity", r::quantity},
                              {"priority", r::whole},
                              {"waste", r::measure},
                              {"garbage_waste", r::measure},
                              {"bar_price", r::not_negative},
                              {"solution_cost", r::not_negative},
                              {"trim_left", r::length_or_zero},
                              {"trim_right", r::length_or_zero}},
                             invalid) ||
      !check_trim(element.child("trim"), invalid, "trim"))
    return false;
  // Taken from the record once, after the element's own length has passed its range check.
  const double length = bar.length.to_double();
  return each_child(element.child("pieces"), "piece", "pieces",
                    [&](const pugi::xml_node& piece, std::size_t k, const std::string& path) {
                      if (!check_required_number(piece, "length", r::length, invalid, path) ||
                          !check_number_elements(piece,
                                                 {{"start_x", r::length_or_zero},
                                                  {"a1", r::end_angle},
                                                  {"original_a1", r::end_angle},
                                                  {"a2", r::end_angle},
                                                  {"original_a2", r::end_angle},
                                                  {"priority", r::whole},
                                                  {"color", r::whole}},
                                                 invalid, path))
                        return false;
                      if (k >= bar.pieces.size())
                        return true;
                      const t_bar_piece& read = bar.pieces[k];
                      // Tests the far end of the bar: on a bar of 6000 a piece starting at 5000
                      // may be 1000.00005 long, but 1000.01 ends beyond the tolerance and is
                      // refused.
                      return read.start_x.to_double() + read.length.to_double() <= length + edge_tolerance ||
                             piece_outside(invalid, path);
                    });
}

bool check_shaped_sheet_result_record(const pugi::xml_node& element, const t_shaped_sheet_result& sheet,
                                      t_invalid_value& invalid)
{
  const t_sheet_shape& s = sheet.sheet_shape;
  // Here "trim" is a single number, unlike the group of four sides on boards and bars. The sheet's
  // own contours are checked before the pieces, which are then measured against them.
  if (!check_count(element, "num_pieces", element.child("pieces"), "piece", invalid) ||
      !check_number_elements(element,
                             {{"trim", r::distance},
                              {"area_covered", r::not_negative},
                              {"quantity", r::quantity},
                              {"priority", r::whole},
                              {"solution_cost", r::not_negative}},
                             invalid) ||
      !check_nested_shape(element, s.main_shape, s.holes, "", invalid))
    return false;
  return each_child(element.child("pieces"), "piece", "pieces",
                    [&](const pugi::xml_node& piece, std::size_t k, const std::string& path) {
                      if (!check_number_elements(piece,
                                                 {{"offset_x", r::coordinate},
                                                  {"offset_y", r::coordinate},
                                                  {"rotated_angle", r::coordinate},
                                                  {"rotation_step", r::turn},
                                                  {"index", r::whole},
                                                  {"color", r::whole},
                                                  {"inside_other_part", r::whole}},
                                                 invalid, path))
                        return false;
                      if (k >= sheet.pieces.size())
                        return true;
                      const t_shaped_piece& read = sheet.pieces[k];
                      if (!check_nested_shape(piece, read.main_shape, read.holes, path, invalid))
                        return false;
                      // The outlines are compared in the coordinates they are stored in. If either
                      // outline is empty there is nothing to compare and the piece passes.
                      return s.main_shape.empty() || read.main_shape.empty() ||
                             box_within(read.main_shape, s.main_shape) || piece_outside(invalid, path);
                    });
}
