#pragma once

// Stored forms of the results in project files: one "sheet" element per
// rectangular sheet, one "bar" per bar pattern and one "sheet_true_shape" per
// nested sheet, and the delimited text of one rectangular sheet.
//
// Writers store every field a reader takes back: besides the older keys a
// placed piece keeps its grain, manual turn, edge bands and grinding, a
// nested piece its rotation step and nesting depth, and a bar piece the
// position of its part ("part_index"; -1 from older files, which lack it).
// Numbers never go through the process locale. Element counts written in
// the file ("num_pieces", "count") are never trusted: arrays are sized from
// the child elements present.
//
// Readers fill a freshly constructed record; a missing key keeps its default
// and a number that does not read gives the default too. They return false
// when the element is damaged beyond that (a negative hole count, a damaged
// contour), after reading what they could.

#include "project/bar_result.h"
#include "project/shaped_result.h"
#include "project/sheet_result.h"

#include <cstdio>

namespace pugi {
class xml_node;
}

bool write_sheet_result_xml(const t_sheet_result& sheet, pugi::xml_node element);
bool read_sheet_result_xml(t_sheet_result& sheet, const pugi::xml_node& element);
void write_board_xml(const t_board& board, pugi::xml_node element);
// The corners become (0, 0) and (length, width); trims also from the older
// keys "trim_top" .. "trim_right".
void read_board_xml(t_board& board, const pugi::xml_node& element);
void write_placed_piece_xml(const t_placed_piece& piece, pugi::xml_node element);
void read_placed_piece_xml(t_placed_piece& piece, const pugi::xml_node& element);
void write_cut_xml(const t_cut& cut, pugi::xml_node element);
void read_cut_xml(t_cut& cut, const pugi::xml_node& element);
void write_waste_xml(const t_waste& waste, pugi::xml_node element);
void read_waste_xml(t_waste& waste, const pugi::xml_node& element);

bool write_bar_result_xml(const t_bar_result& bar, pugi::xml_node element);
// Trims also from the older keys "trim_left" and "trim_right".
bool read_bar_result_xml(t_bar_result& bar, const pugi::xml_node& element);
void write_bar_piece_xml(const t_bar_piece& piece, pugi::xml_node element);
void read_bar_piece_xml(t_bar_piece& piece, const pugi::xml_node& element);

bool write_shaped_sheet_result_xml(const t_shaped_sheet_result& sheet, pugi::xml_node element);
bool read_shaped_sheet_result_xml(t_shaped_sheet_result& sheet, const pugi::xml_node& element);
bool write_shaped_piece_xml(const t_shaped_piece& piece, pugi::xml_node element);
bool read_shaped_piece_xml(t_shaped_piece& piece, const pugi::xml_node& element);

// One sheet as delimited text, appended to an open file: a title line and the
// board line, then when asked the tables of pieces, wastes and cuts, each
// introduced by its name and count and followed by an empty line. Titles come
// from the message table. Fields holding the separator, a quote or a line
// break are quoted; numbers use `decimal_separator`. False on a write error.
bool write_sheet_result_csv(const t_sheet_result& sheet, std::FILE* file, bool with_pieces, bool with_wastes,
                            bool with_cuts, char separator, char decimal_separator = '.');
