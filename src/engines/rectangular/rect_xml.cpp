#include "engines/rectangular/rect_xml.h"

#include <charconv>
#include <cstdio>
#include <cstring>

#include "engines/rectangular/rectangular_optimizer.h"

namespace {

template <typename T>
void add_number(pugi::xml_node parent, const char* name, T value)
{
  char buffer[40];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value);
  *result.ptr = '\0';
  parent.append_child(name).text().set(buffer);
}

void add_price(pugi::xml_node parent, const char* name, double value)
{
  char buffer[400];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer - 1, value, std::chars_format::fixed, 6);
  *(result.ec == std::errc{} ? result.ptr : buffer) = '\0';
  parent.append_child(name).text().set(buffer);
}

// 255 ("not set") is written as -1.
int signed_byte(std::uint8_t value) { return static_cast<std::int8_t>(value); }

template <typename T>
T read_number(pugi::xml_node parent, const char* name, T fallback)
{
  const pugi::xml_node child = parent.child(name);
  if (!child)
    return fallback;
  const char* text = child.text().get();
  while (*text == ' ' || *text == '\t' || *text == '\n' || *text == '\r')
    ++text;
  T value{};
  const auto result = std::from_chars(text, text + std::strlen(text), value);
  return result.ec == std::errc{} ? value : fallback;
}

// Fields read by the value of their first character only.
int read_first_digit(pugi::xml_node parent, const char* name)
{
  const char* text = parent.child(name).text().get();
  return (text[0] >= '0' && text[0] <= '9') ? text[0] - '0' : 0;
}

}  // namespace

void write_rect_part_xml(pugi::xml_node element, const t_rect_part& part)
{
  add_number(element, "length", part.length);
  add_number(element, "width", part.width);
  add_number(element, "grain", signed_byte(part.grain));
  add_number(element, "allow_rotation", signed_byte(part.allow_rotation));
  add_number(element, "id", part.id);
}

void write_rect_sides_xml(pugi::xml_node element, const t_rect_sides& sides)
{
  add_number(element, "top_thick", sides.top);
  add_number(element, "left_thick", sides.left);
  add_number(element, "bottom_thick", sides.bottom);
  add_number(element, "right_thick", sides.right);
}

void write_rect_stock_xml(pugi::xml_node element, const t_rect_stock& stock)
{
  add_number(element, "length", stock.length);
  add_number(element, "width", stock.width);
  add_number(element, "grain", signed_byte(stock.grain));
  write_rect_sides_xml(element.append_child("trim"), stock.trim);
  add_price(element, "price", stock.price);
  add_number(element, "priority", stock.priority);
  add_number(element, "id", stock.id);
}

void write_cut_parameters_xml(pugi::xml_node element, const t_cut_parameters& p)
{
  add_number(element, "random_seed", p.random_seed);
  add_number(element, "cutter_thickness", p.cutter_thickness);
  add_number(element, "minimal_break_width", p.minimal_break_width);
  add_number(element, "minimal_break_length_2d", p.minimal_break_length_2d);
  add_number(element, "size_tolerance", p.size_tolerance);
  add_number(element, "maximal_cut_length", p.maximal_cut_length);
  add_number(element, "minimal_useful_size", p.minimal_useful_size);
  add_number(element, "optimization_level", p.optimization_level);
  add_number(element, "cut_all_strips_first", static_cast<int>(p.cut_all_strips_first));
  add_number(element, "first_direction_multi_stages", static_cast<int>(p.first_direction_multi_stages));
  add_number(element, "number_of_stages", p.number_of_stages);
  add_number(element, "only_pieces_of_the_same_size_in_a_strip",
             static_cast<int>(p.only_pieces_of_the_same_size_in_a_strip));
  add_number(element, "single_piece_strips", static_cast<int>(p.single_piece_strips));
  add_number(element, "waste_type", static_cast<int>(p.waste_type));
  add_number(element, "which_optimization_engine", static_cast<int>(p.which_optimization_engine));
}

void write_layout_piece_xml(pugi::xml_node element, const t_layout_piece& piece)
{
  add_number(element, "length", piece.length);
  add_number(element, "width", piece.width);
  add_number(element, "top_x", piece.x1);
  add_number(element, "top_y", piece.y1);
  add_number(element, "bottom_x", piece.x2);
  add_number(element, "bottom_y", piece.y2);
  add_number(element, "rotated", signed_byte(piece.rotated));
  add_number(element, "id", piece.id);
}

void write_layout_waste_xml(pugi::xml_node element, const t_layout_waste& waste)
{
  add_number(element, "length", waste.length);
  add_number(element, "width", waste.width);
  add_number(element, "top_x", waste.x1);
  add_number(element, "top_y", waste.y1);
  add_number(element, "bottom_x", waste.x2);
  add_number(element, "bottom_y", waste.y2);
}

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

void read_cut_parameters_xml(pugi::xml_node element, t_cut_parameters& p)
{
  p.random_seed = read_number(element, "random_seed", 0);
  p.cutter_thickness = read_number(element, "cutter_thickness", 0);
  p.minimal_break_width = read_number(element, "minimal_break_width", 0);
  p.minimal_break_length_2d = read_number(element, "minimal_break_length_2d", 0);
  p.optimization_level = read_number(element, "optimization_level", 1);
  p.cut_all_strips_first = read_number(element, "cut_all_strips_first", 0) > 0 ? 1 : 0;
  p.first_direction_multi_stages = static_cast<std::uint8_t>(read_first_digit(element, "first_direction_multi_stages"));
  p.size_tolerance = read_number(element, "size_tolerance", 0);
  p.maximal_cut_length = read_number(element, "maximal_cut_length", 0);
  p.minimal_useful_size = read_number(element, "minimal_useful_size", 0);
  const int stages = read_number(element, "number_of_stages", 3);
  p.number_of_stages = stages <= 0 ? 1 : stages;
  p.only_pieces_of_the_same_size_in_a_strip =
      read_number(element, "only_pieces_of_the_same_size_in_a_strip", 0) > 0 ? 1 : 0;
  p.single_piece_strips = read_number(element, "single_piece_strips", 0) > 0 ? 1 : 0;
  p.waste_type = static_cast<std::uint8_t>(read_first_digit(element, "waste_type"));
  p.which_optimization_engine = static_cast<std::uint8_t>(read_first_digit(element, "which_optimization_engine"));
}

void read_rect_sides_xml(pugi::xml_node element, t_rect_sides& sides)
{
  sides.top = read_number(element, "top_thick", 0);
  sides.left = read_number(element, "left_thick", 0);
  sides.bottom = read_number(element, "bottom_thick", 0);
  sides.right = read_number(element, "right_thick", 0);
}

void read_layout_piece_xml(pugi::xml_node element, t_layout_piece& piece)
{
  piece.length = read_number(element, "length", 0);
  piece.width = read_number(element, "width", 0);
  piece.x1 = read_number(element, "top_x", 0);
  piece.y1 = read_number(element, "top_y", 0);
  piece.x2 = read_number(element, "bottom_x", 0);
  piece.y2 = read_number(element, "bottom_y", 0);
  piece.rotated = static_cast<std::uint8_t>(read_first_digit(element, "rotated"));
  // The id is written with 64 bits and read back whole.
  piece.id = read_number<std::int64_t>(element, "id", -1);
}

void read_rect_part_rows(pugi::xml_node element, t_rect_part_list& parts)
{
  std::int32_t rows = 0;
  for (pugi::xml_node row = element.child("row"); row; row = row.next_sibling("row"))
    ++rows;
  make_rect_part_list(parts, rows);
}

bool save_rect_job_xml(const t_rectangular_optimizer& optimizer, const std::string& path)
{
  pugi::xml_document document;
  pugi::xml_node data = document.append_child("data");
  write_rect_part_rows(data.append_child("parts"), optimizer.parts);
  write_rect_stock_rows(data.append_child("stock"), optimizer.stock);
  write_cut_parameters_xml(data.append_child("technical_parameters").append_child("rectangular"), optimizer.parameters);
  const std::string temporary = path + ".tmp";
  if (!document.save_file(temporary.c_str(), "\t", pugi::format_indent)) {
    std::remove(temporary.c_str());
    return false;
  }
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}
