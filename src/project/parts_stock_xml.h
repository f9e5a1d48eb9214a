#pragma once

// XML forms of parts and stock, the parts file and the stock file
// ("stock.xml"). Both element forms of a part hold every stored field (they
// differ only in the order of their children, which older readers may
// expect); the stock form holds grain and trims as well. Readers accept every
// form and the older key names ("height", "useit", "trim_top" ...).

#include "project/part.h"
#include "project/stock.h"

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
// False, list unchanged, when a row holds a damaged shape.
bool read_parts_list_xml(t_parts_list& list, const pugi::xml_node& element);
bool read_stock_list_xml(t_stock_list& list, const pugi::xml_node& element);

// Root "data" holding "parts" (or "stock") with the rows. Saving writes a
// temporary file and renames it over the target; the list's up_to_date flag
// becomes the result. Loading returns false, the list unchanged, for a file
// that is missing, does not parse or lacks "data" or the list element;
// load_parts_file sets up_to_date to 1 whatever the outcome.
bool save_parts_file(t_parts_list& list, const std::string& path);
bool load_parts_file(t_parts_list& list, const std::string& path);
bool save_stock_file(t_stock_list& list, const std::string& path);
bool load_stock_file(t_stock_list& list, const std::string& path);
