/*
 * Turns the records of a rectangular job into XML elements and reads parameters, trims and pieces
 * back from them. Each writer fills an element its caller has made, so small writers nest inside
 * larger ones, and save_rect_job_xml joins them into one document of parts, stock and parameters.
 * Writers and readers share nothing but the element names, so a name has to change on both sides
 * at once. Readers replace a missing element with a default instead of failing.
 */
#include "engines/rectangular/rect_xml.h"

#include "engines/rectangular/rectangular_optimizer.h"
#include "foundation/atomic_file.h"
#include "foundation/xml_values.h"

namespace {

// Fields read by the value of their first character only.
int read_first_digit(pugi::xml_node parent, const char* name)
{
  // pugixml gives an empty string for a missing element, so the first character is then the
  // terminator and the result is 0. Only single digits survive a round trip: "2" gives 2, "12"
  // gives 1 and "-1" gives 0.
  const char* text = parent.child(name).text().get();
  return (text[0] >= '0' && text[0] <= '9') ? text[0] - '0' : 0;
}

}  // namespace

void write_rect_part_xml(pugi::xml_node element, const t_rect_part& part)
{
  append_int_element(element, "length", part.length);
  append_int_element(element, "width", part.width);
  append_signed_byte_element(element, "grain", part.grain);
  append_signed_byte_element(element, "allow_rotation", part.allow_rotation);
  append_int_element(element, "id", part.id);
}

void write_rect_sides_xml(pugi::xml_node element, const t_rect_sides& sides)
{
  append_int_element(element, "top_thick", sides.top);
  append_int_element(element, "left_thick", sides.left);
  append_int_element(element, "bottom_thick", sides.bottom);
  append_int_element(element, "right_thick", sides.right);
}

// The trims sit in a child element of their own, with the same names read_rect_sides_xml looks
// for, so that reader must be handed the trim element and not the row.
void write_rect_stock_xml(pugi::xml_node element, const t_rect_stock& stock)
{
  append_int_element(element, "length", stock.length);
  append_int_element(element, "width", stock.width);
  append_signed_byte_element(element, "grain", stock.grain);
  write_rect_sides_xml(element.append_child("trim"), stock.trim);
  append_lf_double_element(element, "price", stock.price);
  append_int_element(element, "priority", stock.priority);
  append_int_element(element, "id", stock.id);
}

// Values go out as stored, without checks or clamping, so a break size still at -1 is written as
// -1. That matters to start_rect_run, which treats -1 as not set.
void write_cut_parameters_xml(pugi::xml_node element, const t_cut_parameters& p)
{
  append_int_element(element, "random_seed", p.random_seed);
  append_int_element(element, "cutter_thickness", p.cutter_thickness);
  append_int_element(element, "minimal_break_width", p.minimal_break_width);
  append_int_element(element, "minimal_break_length_2d", p.minimal_break_length_2d);
  append_int_element(element, "size_tolerance", p.size_tolerance);
  append_int_element(element, "maximal_cut_length", p.maximal_cut_length);
  append_int_element(element, "minimal_useful_size", p.minimal_useful_size);
  append_int_element(element, "optimization_level", p.optimization_level);
  append_int_element(element, "cut_all_strips_first", static_cast<int>(p.cut_all_strips_first));
  append_int_element(element, "first_direction_multi_stages", static_cast<int>(p.first_direction_multi_stages));
  append_int_element(element, "number_of_stages", p.number_of_stages);
  append_int_element(element, "only_pieces_of_the_same_size_in_a_strip",
                     static_cast<int>(p.only_pieces_of_the_same_size_in_a_strip));
  append_int_element(element, "single_piece_strips", static_cast<int>(p.single_piece_strips));
  append_int_element(element, "waste_type", static_cast<int>(p.waste_type));
  append_int_element(element, "which_optimization_engine", static_cast<int>(p.which_optimization_engine));
}

// The corner called top in the file is x1, y1 of the record and the one called bottom is x2, y2.
// The piece's part_index isn't written; the id is what links a piece to its part.
void write_layout_piece_xml(pugi::xml_node element, const t_layout_piece& piece)
{
  append_int_element(element, "length", piece.length);
  append_int_element(element, "width", piece.width);
  append_int_element(element, "top_x", piece.x1);
  append_int_element(element, "top_y", piece.y1);
  append_int_element(element, "bottom_x", piece.x2);
  append_int_element(element, "bottom_y", piece.y2);
  append_signed_byte_element(element, "rotated", piece.rotated);
  append_int_element(element, "id", piece.id);
}

void write_layout_waste_xml(pugi::xml_node element, const t_layout_waste& waste)
{
  append_int_element(element, "length", waste.length);
  append_int_element(element, "width", waste.width);
  append_int_element(element, "top_x", waste.x1);
  append_int_element(element, "top_y", waste.y1);
  append_int_element(element, "bottom_x", waste.x2);
  append_int_element(element, "bottom_y", waste.y2);
}

// Rows are written in list order and carry no index, so the position of a row is the only trace of
// the job index.
void write_rect_part_rows(pugi::xml_node element, const t_rect_part_list& parts)
{
  for (const auto& part : parts.items)
    write_rect_part_xml(element.append_child("row"), part);
}

void write_rect_stock_rows(pugi::xml_node element, const t_rect_stock_list& stock)
{
  for (const auto& sheet : stock.items)
    write_rect_stock_xml(element.append_child("row"), sheet);
}

// Defaults apply to missing elements only: 1 for the optimization level, 3 for the stages and 0
// for the rest. A missing break size thus reads as 0, a set value, and not as the -1 that lets one
// break size stand in for the other.
void read_cut_parameters_xml(pugi::xml_node element, t_cut_parameters& p)
{
  p.random_seed = read_int_element(element, "random_seed", 0);
  p.cutter_thickness = read_int_element(element, "cutter_thickness", 0);
  p.minimal_break_width = read_int_element(element, "minimal_break_width", 0);
  p.minimal_break_length_2d = read_int_element(element, "minimal_break_length_2d", 0);
  p.optimization_level = read_int_element(element, "optimization_level", 1);
  // Flags are brought down to 0 or 1 here, so a stored value such as 2 comes back as 1.
  p.cut_all_strips_first = read_int_element(element, "cut_all_strips_first", 0) > 0 ? 1 : 0;
  // This setting goes through the first digit only, which is enough for the 0 to 2 that its setter
  // allows.
  p.first_direction_multi_stages = static_cast<std::uint8_t>(read_first_digit(element, "first_direction_multi_stages"));
  p.size_tolerance = read_int_element(element, "size_tolerance", 0);
  p.maximal_cut_length = read_int_element(element, "maximal_cut_length", 0);
  p.minimal_useful_size = read_int_element(element, "minimal_useful_size", 0);
  const int stages = read_int_element(element, "number_of_stages", 3);
  // A written count of 0 or less becomes 1, while a missing one has already become 3 on the line
  // above.
  p.number_of_stages = stages <= 0 ? 1 : stages;
  p.only_pieces_of_the_same_size_in_a_strip =
      read_int_element(element, "only_pieces_of_the_same_size_in_a_strip", 0) > 0 ? 1 : 0;
  p.single_piece_strips = read_int_element(element, "single_piece_strips", 0) > 0 ? 1 : 0;
  p.waste_type = static_cast<std::uint8_t>(read_first_digit(element, "waste_type"));
  p.which_optimization_engine = static_cast<std::uint8_t>(read_first_digit(element, "which_optimization_engine"));
}

// Unlike set_rect_stock, this reader doesn't raise negative trims to 0; the values arrive as the
// file has them.
void read_rect_sides_xml(pugi::xml_node element, t_rect_sides& sides)
{
  sides.top = read_int_element(element, "top_thick", 0);
  sides.left = read_int_element(element, "left_thick", 0);
  sides.bottom = read_int_element(element, "bottom_thick", 0);
  sides.right = read_int_element(element, "right_thick", 0);
}

// Leaves part_index as the caller had it, since the file has no element for it. A missing id gives
// -1, so it can be told from an id of 0.
void read_layout_piece_xml(pugi::xml_node element, t_layout_piece& piece)
{
  piece.length = read_int_element(element, "length", 0);
  piece.width = read_int_element(element, "width", 0);
  piece.x1 = read_int_element(element, "top_x", 0);
  piece.y1 = read_int_element(element, "top_y", 0);
  piece.x2 = read_int_element(element, "bottom_x", 0);
  piece.y2 = read_int_element(element, "bottom_y", 0);
  piece.rotated = static_cast<std::uint8_t>(read_first_digit(element, "rotated"));
  // The id is written with 64 bits and read back whole.
  piece.id = read_int64_element(element, "id", -1);
}

void read_rect_part_rows(pugi::xml_node element, t_rect_part_list& parts)
{
  std::int32_t rows = 0;
  for (pugi::xml_node row = element.child("row"); row; row = row.next_sibling("row"))
    ++rows;
  make_rect_part_list(parts, rows);
}

// Saves the job as it stands at the moment of the call. It has to come before the run, because
// finish_rect_run empties both the part list and the stock list and a later file would have no
// rows.
bool save_rect_job_xml(const t_rectangular_optimizer& optimizer, const std::string& path)
{
  pugi::xml_document document;
  pugi::xml_node data = document.append_child("data");
  write_rect_part_rows(data.append_child("parts"), optimizer.parts);
  write_rect_stock_rows(data.append_child("stock"), optimizer.stock);
  // The parameters lie one level deeper than the rows, in a "rectangular" element under
  // "technical_parameters".
  write_cut_parameters_xml(data.append_child("technical_parameters").append_child("rectangular"), optimizer.parameters);
  return save_xml_document_atomically(document, path);
}
