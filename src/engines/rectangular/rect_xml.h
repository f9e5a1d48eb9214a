#pragma once
// Job and parameter XML files of the rectangular optimiser: the whole job
// (parts, stock, parameters) in integer units, for exchanging and
// reproducing jobs. Numbers are written and read without the process locale.
#include <string>

#include <pugixml.hpp>

#include "engines/rectangular_records/rect_records.h"

struct t_rectangular_optimizer;

void write_rect_part_xml(pugi::xml_node element, const t_rect_part& part);
void write_rect_sides_xml(pugi::xml_node element, const t_rect_sides& sides);
void write_rect_stock_xml(pugi::xml_node element, const t_rect_stock& stock);
void write_cut_parameters_xml(pugi::xml_node element, const t_cut_parameters& parameters);
void write_layout_piece_xml(pugi::xml_node element, const t_layout_piece& piece);
void write_layout_waste_xml(pugi::xml_node element, const t_layout_waste& waste);
void write_rect_part_rows(pugi::xml_node element, const t_rect_part_list& parts);
void write_rect_stock_rows(pugi::xml_node element, const t_rect_stock_list& stock);

void read_cut_parameters_xml(pugi::xml_node element, t_cut_parameters& parameters);
void read_rect_sides_xml(pugi::xml_node element, t_rect_sides& sides);
void read_layout_piece_xml(pugi::xml_node element, t_layout_piece& piece);
void read_rect_part_rows(pugi::xml_node element, t_rect_part_list& parts);

// Writes "data" with "parts", "stock" and "technical_parameters" to a
// temporary file beside the path and renames it over the path; false when
// anything fails (the target is then untouched).
bool save_rect_job_xml(const t_rectangular_optimizer& optimizer, const std::string& path);
