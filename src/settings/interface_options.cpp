/*
 * Saves the user's options as a tree of XML elements and loads them back, and sets the start
 * values of the CSV export options. Most records have a field table that serves both directions;
 * margins, sheet printing and the language are coded by hand because their rules do not fit a
 * plain table. The top-level writer and reader pass each nested record to its own function through
 * write_sub and read_sub. On loading, an absent nested element leaves its record untouched, while
 * an absent key inside a present element mostly gives a fixed value. The XML readers return true
 * even when they had to replace values.
 */
#include "settings/interface_options.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "settings/field_tables.h"

namespace {

using O = t_interface_options;
using D2 = t_display_options_2d;
using D1 = t_display_options_1d;
using C = t_company_info;
using S = t_statistics_print_options;
using X = t_dxf_export_options;

// Each table lists its keys in the order written.
const t_xml_field<D2> display_2d_fields[] = {
    flag_field("show_part_size_2d", &D2::show_part_size_2d, 1),
    flag_field("show_waste_size_2d", &D2::show_waste_size_2d, 0),
    flag_field("show_part_label_2d", &D2::show_part_label_2d, 1),
    flag_field("show_waste_label_2d", &D2::show_waste_label_2d, 0),
    flag_field("horizontal_labels_always", &D2::horizontal_labels_always, 0),
    flag_field("show_cut_length", &D2::show_cut_length, 0),
    flag_field("show_customer_name_2d", &D2::show_customer_name_2d, 0),
    flag_field("show_color_pieces_2d", &D2::show_color_pieces_2d, 1),
    flag_field("show_edge_band", &D2::show_edge_band, 0),
    flag_field("show_cut_index", &D2::show_cut_index, 0),
    flag_field("show_custom_text_for_parts", &D2::show_custom_text_for_parts, 0),
    flag_field("show_piece_index", &D2::show_piece_index, 0),
    flag_field("show_edge_band_color", &D2::show_edge_band_color, 0),
    text_field("custom_text_for_parts", &D2::custom_text_for_parts, ""),
};

// A show_info_1d element that is present but empty therefore turns on part size and part label and
// clears the other four flags.
const t_xml_field<D1> display_1d_fields[] = {
    flag_field("show_part_size_1d", &D1::show_part_size_1d, 1),
    flag_field("show_waste_size_1d", &D1::show_waste_size_1d, 0),
    flag_field("show_part_label_1d", &D1::show_part_label_1d, 1),
    flag_field("show_customer_name_1d", &D1::show_customer_name_1d, 0),
    flag_field("group_identical_parts_1d", &D1::group_identical_parts_1d, 0),
    flag_field("as_text", &D1::as_text, 0),
};

// An absent key empties its text, so a loaded company does not mix with lines of the one held
// before.
const t_xml_field<C> company_fields[] = {
    text_field("name", &C::name, ""),
    text_field("address_line1", &C::address_line1, ""),
    text_field("address_line2", &C::address_line2, ""),
    text_field("city", &C::city, ""),
    text_field("zip", &C::zip, ""),
    text_field("email", &C::email, ""),
    text_field("phone", &C::phone, ""),
};

// Shared by the four print_statistics_options records, so a changed key or missing value affects
// all of them. A section whose key is absent counts as switched on.
const t_xml_field<S> statistics_fields[] = {
    flag_field("utilized_parts", &S::utilized_parts, 1),
    flag_field("utilized_stock", &S::utilized_stock, 1),
    flag_field("garbage_waste", &S::garbage_waste, 1),
    flag_field("reused_waste", &S::reused_waste, 1),
    flag_field("materials", &S::materials, 1),
    flag_field("cuts", &S::cuts, 1),
    flag_field("misc", &S::misc, 1),
    flag_field("summary", &S::summary, 1),
    flag_field("title", &S::title, 1),
    flag_field("edge_bands", &S::edge_bands, 1),
    flag_field("extra_components", &S::extra_components, 1),
    flag_field("price", &S::price, 1),
};

// The missing values 4 and 50.0 must themselves pass the checks in read_dxf_export_options_xml,
// which run after the table has been applied. The 50.0 is repeated there and has to be kept in
// step.
const t_xml_field<X> dxf_fields[] = {
    flag_field("export_sheet_size", &X::export_sheet_size, 1),
    flag_field("export_parts_size", &X::export_parts_size, 1),
    flag_field("export_parts_label", &X::export_parts_label, 0),
    flag_field("export_sheet_label", &X::export_sheet_label, 1),
    flag_field("export_sheet", &X::export_sheet, 1),
    flag_field("export_sheet_quantity", &X::export_sheet_quantity, 1),
    int_field("measurement_unit", &X::measurement_unit, 4),
    double_field("font_height", &X::font_height, 50.0),
    text_field("text_layer_name", &X::text_layer_name, "0"),
    text_field("sheet_layer_name", &X::sheet_layer_name, "0"),
    text_field("parts_layer_name", &X::parts_layer_name, "0"),
    flag_field("export_all_diagrams", &X::export_all_diagrams, 0),
    flag_field("export_all_diagrams_in_one_file", &X::export_all_diagrams_in_one_file, 0),
    flag_field("export_customer_name", &X::export_customer_name, 1),
};

// Plain members of the options record, split where sub-records and the
// language stand between them in the written order.
const t_xml_field<O> options_head_fields[] = {
    int_field("line_thickness_cuts", &O::line_thickness_cuts, 1),
    int_field("line_thickness_edge_bands", &O::line_thickness_edge_bands, 1),
};

// Written after the fonts and before the language. Rows made with kept_int_field leave the current
// number when the key is absent, the others overwrite it: without its key image_size_to_file
// becomes 720, but image_margin_2d stays as it was.
const t_xml_field<O> options_middle_fields[] = {
    flag_field("group_similar_layout", &O::group_similar_layout, 1),
    flag_field("show_edge_band_setting_in_new_window", &O::show_edge_band_setting_in_new_window, 0),
    flag_field("show_trim_setting_in_new_window", &O::show_trim_setting_in_new_window, 0),
    flag_field("group_parts_after_loading_from_file", &O::group_parts_after_loading_from_file, 0),
    flag_field("show_grinding_setting_in_new_window", &O::show_grinding_setting_in_new_window, 0),
    flag_field("same_grinding_for_all_edges", &O::same_grinding_for_all_edges, 0),
    flag_field("same_edge_bands_for_all_edges", &O::same_edge_bands_for_all_edges, 0),
    flag_field("same_trim_for_all_edges", &O::same_trim_for_all_edges, 0),
    flag_field("mirror", &O::mirror, 1),
    flag_field("move_pieces", &O::move_pieces, 0),
    kept_int_field("image_margin_2d", &O::image_margin_2d),
    kept_int_field("image_margin_1d", &O::image_margin_1d),
    int_field("image_size_to_file", &O::image_size_to_file, 720),
    int_field("save_image_filter_index", &O::save_image_filter_index, 0),
    flag_field("save_all_images", &O::save_all_images, 0),
    // Read back as well as written, so that a saved value is not lost; an
    // absent key keeps the value.
    kept_int_field("cell_margin", &O::cell_margin),
    kept_int_field("design_margin", &O::design_margin),
    flag_field("group_identical_parts_in_a_single_row", &O::group_identical_parts_in_a_single_row, 0),
};

// Takes the writer as a template parameter because some writers return void and the font writer
// returns bool; the result is dropped. The element is created even when the record holds only
// default values.
template <class R, class Writer>
void write_sub(pugi::xml_node parent, const char* key, const R& record, Writer writer)
{
  writer(record, parent.append_child(key));
}

// Does nothing when the child is absent, so the record keeps its values. A child without content
// still runs the reader, which then fills in the missing values. The reader's result is dropped.
template <class R, class Reader>
void read_sub(pugi::xml_node parent, const char* key, R& record, Reader reader)
{
  if (pugi::xml_node child = parent.child(key))
    reader(record, child);
}

}  // namespace

// Assigns a whole fresh record, so nothing set earlier survives.
void init_parts_csv_options(t_csv_export_options& options)
{
  options = t_csv_export_options{};
}

// Gives the same start values as init_parts_csv_options, since both assign a fresh record of the
// same type.
void init_stock_csv_options(t_csv_export_options& options)
{
  options = t_csv_export_options{};
}

// Sets its members one by one, so a member added to the record needs a line here as well. The two
// separators must differ, or a number such as 2.5 would fall apart into two fields.
void init_results_csv_options(t_results_csv_export_options& options)
{
  options.pieces = 1;
  options.waste = 1;
  options.cuts = 1;
  options.list_separator = ';';
  options.decimal_separator = '.';
}

// Refuses a null name or one that does not fit, and then leaves the current language alone. An
// empty name is accepted and empties the field. The name must not point into the language field
// itself, which is cleared before the copy.
bool t_interface_options::set_language(const char* name)
{
  if (name == nullptr)
    return false;
  // Stops looking after the field's capacity, so an overlong name is not scanned to its end. A
  // length equal to the capacity is already too long, because no byte would be left for the
  // terminating null.
  const std::size_t length = ::strnlen(name, language_field_capacity);
  if (length >= language_field_capacity)
    return false;
  // Clearing the whole field supplies the terminating null, which the copy leaves out, and removes
  // the tail of a longer earlier name.
  std::memset(language, 0, sizeof language);
  std::memcpy(language, name, length);
  return true;
}

// Children are appended without looking for existing ones, so the element should be a new one;
// writing twice would leave every key in it twice.
void write_display_options_2d_xml(const t_display_options_2d& options, pugi::xml_node element)
{
  write_xml_fields(options, element, display_2d_fields);
}

// Replaces every member in the table, since none of its rows is a kept one; custom_text_for_parts
// becomes empty when its key is absent.
bool read_display_options_2d_xml(t_display_options_2d& options, pugi::xml_node element)
{
  read_xml_fields(options, element, display_2d_fields);
  return true;
}

void write_display_options_1d_xml(const t_display_options_1d& options, pugi::xml_node element)
{
  write_xml_fields(options, element, display_1d_fields);
}

bool read_display_options_1d_xml(t_display_options_1d& options, pugi::xml_node element)
{
  read_xml_fields(options, element, display_1d_fields);
  return true;
}

void write_company_xml(const t_company_info& company, pugi::xml_node element)
{
  write_xml_fields(company, element, company_fields);
}

bool read_company_xml(t_company_info& company, pugi::xml_node element)
{
  read_xml_fields(company, element, company_fields);
  return true;
}

// Both forms of each margin have to be written. The reader takes the presence of the percent key
// as the sign that the plain key holds the absolute margin, so leaving out "top_percent" would
// make it load "top" as a percentage.
void write_margins_xml(const t_print_margins& margins, pugi::xml_node element)
{
  append_int_element(element, "top_percent", margins.top_percent);
  append_int_element(element, "left_percent", margins.left_percent);
  append_int_element(element, "bottom_percent", margins.bottom_percent);
  append_int_element(element, "right_percent", margins.right_percent);
  append_int_element(element, "top", margins.top);
  append_int_element(element, "left", margins.left);
  append_int_element(element, "bottom", margins.bottom);
  append_int_element(element, "right", margins.right);
}

// Settles each side by itself, so one side may come from the percent key and another from the
// plain key or the fixed values.
bool read_margins_xml(t_print_margins& margins, pugi::xml_node element)
{
  // The members are references into the margins record, so reading into a side changes the record
  // directly, even though the array is const.
  struct side {
    const char* percent_key;
    const char* absolute_key;
    int& percent;
    int& absolute;
  };
  const side sides[] = {
      {"top_percent", "top", margins.top_percent, margins.top},
      {"left_percent", "left", margins.left_percent, margins.left},
      {"bottom_percent", "bottom", margins.bottom_percent, margins.bottom},
      {"right_percent", "right", margins.right_percent, margins.right},
  };
  for (const side& s : sides) {
    // With a percent key present, the plain key fills the absolute margin, and if that key is
    // absent the absolute margin keeps its value.
    if (read_int_xml(element, s.percent_key, s.percent)) {
      read_int_xml(element, s.absolute_key, s.absolute);
    } else if (!read_int_xml(element, s.absolute_key, s.percent)) {
      // Reached only when both keys are absent. A file with just "top" = 7 stops at the condition
      // before: top_percent becomes 7 and the absolute top margin is left unchanged.
      s.percent = 5;
      s.absolute = 10;
    }
  }
  return true;
}

void write_sheet_print_options_xml(const t_sheet_print_options& options, pugi::xml_node element)
{
  append_int_element(element, "sheets_per_page_horizontal", options.sheets_per_page_horizontal);
  append_int_element(element, "sheets_per_page_vertical", options.sheets_per_page_vertical);
  append_int_element(element, "print_only_usable_parts", options.print_only_usable_parts);
  append_int_element(element, "fill_wastes", options.fill_wastes);
  append_lf_double_element(element, "print_magnification", options.print_magnification);
  // The margins get an element of their own, because "top", "left" and the other sides are looked
  // up directly below the element given to read_margins_xml.
  write_margins_xml(options.print_margins, element.append_child("print_margins"));
}

// Every member read here has a fixed fallback, so an earlier value survives only in the margins.
bool read_sheet_print_options_xml(t_sheet_print_options& options, pugi::xml_node element)
{
  if (!read_int_xml(element, "sheets_per_page_horizontal", options.sheets_per_page_horizontal))
    options.sheets_per_page_horizontal = 1;
  if (!read_int_xml(element, "sheets_per_page_vertical", options.sheets_per_page_vertical))
    options.sheets_per_page_vertical = 1;
  if (!read_flag_xml(element, "print_only_usable_parts", options.print_only_usable_parts))
    options.print_only_usable_parts = 0;
  if (!read_flag_xml(element, "fill_wastes", options.fill_wastes))
    options.fill_wastes = 1;
  if (!read_double_xml(element, "print_magnification", options.print_magnification))
    options.print_magnification = 100.0;
  // Without a print_margins element the margins stay as they are; an empty one sets each side to 5
  // percent and 10 absolute.
  read_sub(element, "print_margins", options.print_margins, read_margins_xml);
  return true;
}

void write_statistics_print_options_xml(const t_statistics_print_options& options, pugi::xml_node element)
{
  write_xml_fields(options, element, statistics_fields);
}

// Called once for each of the four statistics records, each time with that record's own element.
bool read_statistics_print_options_xml(t_statistics_print_options& options, pugi::xml_node element)
{
  read_xml_fields(options, element, statistics_fields);
  return true;
}

void write_dxf_export_options_xml(const t_dxf_export_options& options, pugi::xml_node element)
{
  write_xml_fields(options, element, dxf_fields);
}

bool read_dxf_export_options_xml(t_dxf_export_options& options, pugi::xml_node element)
{
  // Has to come before the checks below, which work on the values it stores: a unit of 9 ends as
  // 6, one of -1 as 0, and an absent one as 4.
  read_xml_fields(options, element, dxf_fields);
  // An edited file may hold what no DXF reader takes: a unit code outside
  // the seven defined ones is held to the range, and a text height that is
  // not a positive number (what "inf" or "nan" read as) gives the default.
  options.measurement_unit = std::clamp(options.measurement_unit, 0, 6);
  // Infinity is greater than 0, so only isfinite keeps it out; zero and negative heights fail the
  // second test.
  if (!(std::isfinite(options.font_height) && options.font_height > 0))
    options.font_height = 50.0;
  return true;
}

// The order of the calls is the order of the elements in the file. A new member needs a row in a
// table or a call here, and its counterpart in read_interface_options_xml.
void write_interface_options_xml(const t_interface_options& options, pugi::xml_node element)
{
  write_xml_fields(options, element, options_head_fields);
  write_sub(element, "show_info_1d", options.show_info_1d, write_display_options_1d_xml);
  write_sub(element, "show_info_2d", options.show_info_2d, write_display_options_2d_xml);
  // Written by itself because it stands between two nested records, where neither options table
  // reaches.
  append_int_element(element, "display_the_size_for_small_waste", options.display_the_size_for_small_waste);
  write_sub(element, "font", options.font, write_font_description_xml);
  write_sub(element, "font_grid", options.font_grid, write_font_description_xml);
  write_sub(element, "font_print", options.font_print, write_font_description_xml);
  write_xml_fields(options, element, options_middle_fields);
  // The language is a fixed character field, a member type that t_xml_field cannot point to, so it
  // is handled outside the tables.
  append_text_element(element, "language", options.language);
  write_sub(element, "my_company", options.my_company, write_company_xml);
  write_sub(element, "print_statistics_options_1d", options.print_statistics_options_1d,
            write_statistics_print_options_xml);
  write_sub(element, "print_statistics_options_2d", options.print_statistics_options_2d,
            write_statistics_print_options_xml);
  write_sub(element, "print_statistics_options_true_shape", options.print_statistics_options_true_shape,
            write_statistics_print_options_xml);
  write_sub(element, "print_statistics_options_extra", options.print_statistics_options_extra,
            write_statistics_print_options_xml);
  write_sub(element, "print_options", options.print_options, write_sheet_print_options_xml);
  write_sub(element, "dxf_export_options", options.dxf_export_options, write_dxf_export_options_xml);
}

// Finds everything by key, so the sequence follows the writer for ease of comparison and not
// because a step needs an earlier one. The record should hold sensible values beforehand, since
// kept fields and absent nested elements leave them in place.
bool read_interface_options_xml(t_interface_options& options, pugi::xml_node element)
{
  read_xml_fields(options, element, options_head_fields);
  read_sub(element, "show_info_1d", options.show_info_1d, read_display_options_1d_xml);
  read_sub(element, "show_info_2d", options.show_info_2d, read_display_options_2d_xml);
  if (!read_flag_xml(element, "display_the_size_for_small_waste", options.display_the_size_for_small_waste))
    options.display_the_size_for_small_waste = 1;
  // An absent font element keeps the whole font, while one without children keeps only the face
  // and resets the size to 10 and both style flags to 0.
  read_sub(element, "font", options.font, read_font_description_xml);
  read_sub(element, "font_grid", options.font_grid, read_font_description_xml);
  read_sub(element, "font_print", options.font_print, read_font_description_xml);
  read_xml_fields(options, element, options_middle_fields);
  // Read into a local text first, because set_language may refuse it. An absent key and a name too
  // long for the field both end as "English", not as the language set before.
  std::string language;
  if (!read_text_xml(element, "language", language) || !options.set_language(language.c_str()))
    options.set_language("English");
  read_sub(element, "my_company", options.my_company, read_company_xml);
  read_sub(element, "print_statistics_options_1d", options.print_statistics_options_1d,
           read_statistics_print_options_xml);
  read_sub(element, "print_statistics_options_2d", options.print_statistics_options_2d,
           read_statistics_print_options_xml);
  read_sub(element, "print_statistics_options_true_shape", options.print_statistics_options_true_shape,
           read_statistics_print_options_xml);
  read_sub(element, "print_statistics_options_extra", options.print_statistics_options_extra,
           read_statistics_print_options_xml);
  read_sub(element, "print_options", options.print_options, read_sheet_print_options_xml);
  read_sub(element, "dxf_export_options", options.dxf_export_options, read_dxf_export_options_xml);
  // The result does not tell a caller whether elements were absent or values were replaced.
  return true;
}
