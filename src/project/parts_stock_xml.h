#pragma once

// XML forms of parts and stock, the parts file and the stock file
// ("stock.xml"). Both element forms of a part hold every stored field (they
// differ only in the order of their children, which older readers may
// expect); the stock form holds grain and trims as well. Readers accept every
// form and the older key names ("height", "useit", "trim_top" ...).

#include "project/part.h"
#include "project/stock.h"
#include "project/value_ranges.h"

#include <cstddef>
#include <functional>
#include <string>

namespace pugi {
class xml_node;
}

// Part element in the order of the parts file.
bool write_part_xml(const t_part& part, pugi::xml_node element);
// Part element in the order of the project file.
bool write_shaped_part_xml(const t_part& part, pugi::xml_node element);
bool write_shaped_stock_xml(const t_stock& stock, pugi::xml_node element);

// Fill a freshly constructed record from an element of any form; missing
// keys give the record's defaults. False when the element holds a damaged
// shape (the record then has no shape).
bool read_part_xml(t_part& part, const pugi::xml_node& element);
bool read_stock_xml(t_stock& stock, const pugi::xml_node& element);

// One "row" child per entry, in list order.
bool write_parts_list_xml(const t_parts_list& list, pugi::xml_node element);
bool write_shaped_parts_list_xml(const t_parts_list& list, pugi::xml_node element);
bool write_shaped_stock_list_xml(const t_stock_list& list, pugi::xml_node element);
// Replace the entries by the "row" children (other children are ignored);
// each entry's row_index is its position. The up_to_date flag is not changed.
// False, list unchanged, when a row holds a damaged shape, or a number
// outside the ranges of project/value_ranges.h or a contour that
// project/contour_checks.h refuses (then `invalid`, when given, names the
// row and field), or the rows ask for more than max_list_quantity pieces
// together.
// `stop`, when given, is asked before each row; once it answers true the
// read ends, false with the list unchanged and `invalid` empty.
bool read_parts_list_xml(t_parts_list& list, const pugi::xml_node& element, t_invalid_value* invalid = nullptr,
                         const std::function<bool()>& stop = {});
bool read_stock_list_xml(t_stock_list& list, const pugi::xml_node& element, t_invalid_value* invalid = nullptr,
                         const std::function<bool()>& stop = {});

// Why a parts or stock file did not load.
enum class t_list_file_status {
  ok,
  cannot_open,    // the file is missing or cannot be read (whole)
  not_xml,        // the text is not well-formed XML (or is empty); see `offset`
  wrong_content,  // no root "data" holding the list element ("parts" or "stock")
  damaged_row,    // a row holds a damaged shape; see `row`
  invalid_value,  // a row holds a refused number; see `row` and `invalid`
};

struct t_list_file_result {
  t_list_file_status status = t_list_file_status::ok;
  std::ptrdiff_t offset = 0;  // not_xml: byte offset where the text went wrong
  int row = -1;               // damaged_row, invalid_value: 0-based position of the row
  t_invalid_value invalid;    // invalid_value: where and what
  explicit operator bool() const { return status == t_list_file_status::ok; }
};

// Root "data" holding "parts" (or "stock") with the rows. Saving writes a
// temporary file and renames it over the target; the list's up_to_date flag
// becomes the result. Loading leaves the list unchanged unless the whole file
// read; load_parts_file sets up_to_date to 1 whatever the outcome.
bool save_parts_file(t_parts_list& list, const std::string& path);
// The same, with the reason in `error` when it was not written.
bool save_parts_file(t_parts_list& list, const std::string& path, std::string* error);
t_list_file_result load_parts_file(t_parts_list& list, const std::string& path);
bool save_stock_file(t_stock_list& list, const std::string& path);
// The same, with the reason in `error` when it was not written.
bool save_stock_file(t_stock_list& list, const std::string& path, std::string* error);
t_list_file_result load_stock_file(t_stock_list& list, const std::string& path);
