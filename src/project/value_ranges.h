#pragma once

// The ranges of the numbers that a project, parts, stock or technical
// parameters file may hold. A file is hand-made or exported by other
// programs as often as it is written by this one, so every number is
// checked on its text before a run can see it: a value the engines cannot
// handle (not finite, beyond the integer scale, a quantity of a billion,
// a raster resolution of zero) is refused with a message that names the
// table, the row and the field, instead of being turned into a default, a
// zero or a wrapped integer that the run would then optimise quietly.

#include <cstdint>
#include <initializer_list>
#include <string>

namespace pugi {
class xml_node;
}

struct t_part;
struct t_parts_list;
struct t_stock;
struct t_stock_list;
struct t_shape_with_holes;

// Largest number of pieces one row may ask for, and all rows of a list
// together: beyond them a plan is a typing slip, and the engines would hold
// one record per piece.
inline constexpr std::int64_t max_row_quantity = 1000000;
inline constexpr std::int64_t max_list_quantity = 10000000;
// The smallest positive length the files keep: lengths are written with at
// most six decimals and a length within 1e-6 of zero is written as 0, so
// below this a length would come back smaller, or as 0, after a save.
inline constexpr double smallest_stored_length = 1e-5;
// Largest number of worker threads a run may ask for.
inline constexpr std::int64_t max_thread_count = 1024;
// Optimisation levels a run may ask for (the dialog offers 1 to 200).
inline constexpr std::int64_t max_optimization_level = 1000;

// Where a refused number is and what it reads.
struct t_invalid_value {
  std::string table;  // "PIECES", "STOCK" (message texts), a parameter or a result section
  int row = 0;        // 1-based row of a list or record of a section; 0 for a section without rows
  int row_word = -1;  // the message that names a row ("Bar", "Sheet"); -1 for "Row"
  std::string field;  // the element's path below the row as the file holds it
  std::string text;   // the element text as the file holds it, or why the element is refused
  bool found() const { return !field.empty(); }
};

// "Invalid number: PIECES| Row 2| quantity: 2.5", the words of the current
// language; without a row the row part is left out. A row of results is
// named by its word: "Invalid number: results/linear| Bar 3| length: -6000".
std::string invalid_value_message(const t_invalid_value& value);

// What a number element must hold.
enum class t_number_range {
  length,          // a positive length the file keeps and the integer scale holds
  length_or_zero,  // such a length or 0 (a bar's width, a trim, a thickness)
  quantity,        // a whole number from 0 to max_row_quantity
  whole,           // a whole number that fits 32 bits
  level,           // a whole number from 1 to max_optimization_level
  threads,         // a whole number from 1 to max_thread_count
  precision,       // a tolerance from 0 to 1
  resolution,      // a positive length of at least smallest_stored_length
  distance,        // a finite number from 0 to the integer scale's limit
  coordinate,      // a finite number whose size is within the integer scale's limit
  measure,         // a finite number as a fraction text: a total or remainder as a run reports it
  not_negative,    // a finite number not below 0 (a price)
  turn,            // an angle from 0 to 360 degrees
  end_angle,       // a bar end angle above 0 and below 180 degrees
};

// Whether `text` (blanks around it allowed) is a number in the range.
// Lengths are fraction texts ("12.5", "10 3/16"); whole numbers may be
// written with a decimal point ("2.0") but not hold a fraction of one, nor
// be written in a form whose leading integer differs from it ("1e3").
bool number_text_in_range(const char* text, t_number_range range);

// Checks the element `key` of `parent` when it is present and has a text
// (without one it reads as missing, with its default); false, with
// `invalid` filled (table and row are the caller's), when its text is
// refused.
bool check_number_element(const pugi::xml_node& parent, const char* key, t_number_range range,
                          t_invalid_value& invalid);

// `path` joined with `name` by "/"; `name` alone when `path` is empty.
// Paths name the k-th of repeated elements "name[k]", counting from 1.
std::string element_path(const std::string& path, const std::string& name);
std::string indexed_name(const char* name, int k);

// Each (key, range) checked on `element` as check_number_element does,
// up to the first refused; its field is then named by its path below
// `path`.
struct t_key_range {
  const char* key;
  t_number_range range;
};
bool check_number_elements(const pugi::xml_node& element, std::initializer_list<t_key_range> keys,
                           t_invalid_value& invalid, const std::string& path = std::string());
// A number the reader cannot do without: refused when missing too (with
// an empty text).
bool check_required_number(const pugi::xml_node& parent, const char* key, t_number_range range,
                           t_invalid_value& invalid, const std::string& path = std::string());

// Every contour of the shape lies within the integer scale: no coordinate,
// radius or extent beyond it, none that is not finite.
bool shape_within_scale(const t_shape_with_holes& shape);

// The contours of the "shape" element of a "row" of the parts or the stock
// list, on their text (see project/contour_checks.h); true without one.
bool check_row_shape_element(const pugi::xml_node& row, t_invalid_value& invalid);

// The numbers of one "row" element of the parts or the stock list, as it
// was read into `part` or `entry` (the reader's own checks of damaged
// contours come first), and its contours: an outline and holes that
// enclose an area, holes within the outline. `invalid` gets the field and text; the caller sets
// the table and row.
bool check_part_row(const pugi::xml_node& row, const t_part& part, t_invalid_value& invalid);
bool check_stock_row(const pugi::xml_node& row, const t_stock& entry, t_invalid_value& invalid);

// Rows in use that ask for pieces but have no length yet (a row not filled
// in, which files keep): a run cannot cut them. False for the first such
// row, with `invalid` naming it.
bool check_rows_for_run(const t_parts_list& parts, const t_stock_list& stock, t_invalid_value& invalid);

// The numbers of a "technical_parameters" element, its sections and older
// flat keys included; `invalid.table` names the section.
bool check_technical_parameters_element(const pugi::xml_node& element, t_invalid_value& invalid);
