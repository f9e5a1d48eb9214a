// The user's choices about how the program looks, draws, prints and exports.
// Stored as "interface_settings" in the settings file and in project files.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "settings/font_description.h"

// What sheet diagrams show.
struct t_display_options_2d {
  unsigned char show_part_size_2d = 1;
  unsigned char show_part_label_2d = 1;
  unsigned char show_customer_name_2d = 0;
  unsigned char show_edge_band = 1;
  unsigned char show_color_pieces_2d = 1;
  unsigned char show_custom_text_for_parts = 0;
  unsigned char horizontal_labels_always = 0;
  std::string custom_text_for_parts;  // UTF-8
  unsigned char show_edge_band_color = 0;
  unsigned char show_piece_index = 0;
  unsigned char show_waste_size_2d = 0;
  unsigned char show_waste_label_2d = 0;
  unsigned char show_cut_index = 0;
  unsigned char show_cut_length = 0;

  void set_default() { *this = t_display_options_2d{}; }
  bool operator==(const t_display_options_2d&) const = default;
};

// What bar diagrams show.
struct t_display_options_1d {
  unsigned char show_part_size_1d = 1;
  unsigned char show_part_label_1d = 1;
  unsigned char show_customer_name_1d = 0;
  unsigned char group_identical_parts_1d = 0;
  unsigned char show_waste_size_1d = 0;
  unsigned char as_text = 1;

  void set_default() { *this = t_display_options_1d{}; }
  bool operator==(const t_display_options_1d&) const = default;
};

// The user's company, printed on labels and reports; UTF-8 texts.
struct t_company_info {
  std::string name;
  std::string address_line1;
  std::string address_line2;
  std::string city;
  std::string zip;
  std::string email;
  std::string phone;

  void clear() { *this = t_company_info{}; }
  bool operator==(const t_company_info&) const = default;
};

// Page margins of the sheets printout: absolute, then in percent of the page.
struct t_print_margins {
  int top = 5;
  int bottom = 5;
  int left = 5;
  int right = 5;
  int top_percent = 5;
  int bottom_percent = 5;
  int left_percent = 5;
  int right_percent = 5;

  bool operator==(const t_print_margins&) const = default;
};

struct t_sheet_print_options {
  int sheets_per_page_horizontal = 1;
  int sheets_per_page_vertical = 1;
  double print_magnification = 100.0;  // percent
  unsigned char print_only_usable_parts = 0;
  unsigned char fill_wastes = 1;
  t_print_margins print_margins;

  void set_default() { *this = t_sheet_print_options{}; }
  bool operator==(const t_sheet_print_options&) const = default;
};

// Which parts of the statistics output are printed or saved.
struct t_statistics_print_options {
  unsigned char title = 0;
  unsigned char edge_bands = 1;
  unsigned char extra_components = 1;
  unsigned char utilized_parts = 1;
  unsigned char utilized_stock = 1;
  unsigned char garbage_waste = 1;
  unsigned char reused_waste = 1;
  unsigned char materials = 1;
  unsigned char cuts = 1;
  unsigned char misc = 1;
  unsigned char summary = 1;
  unsigned char price = 1;

  void set_default() { *this = t_statistics_print_options{}; }
  bool operator==(const t_statistics_print_options&) const = default;
};

struct t_dxf_export_options {
  unsigned char export_all_diagrams = 0;
  unsigned char export_all_diagrams_in_one_file = 0;
  unsigned char export_sheet_size = 1;
  unsigned char export_sheet_label = 1;
  unsigned char export_sheet = 1;
  unsigned char export_sheet_quantity = 1;
  unsigned char export_customer_name = 0;
  unsigned char export_parts_size = 1;
  unsigned char export_parts_label = 0;
  int measurement_unit = 4;   // drawing-units code of the DXF header; 4 millimetres
  double font_height = 50.0;  // text height in the drawing
  std::string text_layer_name = "0";
  std::string parts_layer_name = "0";
  std::string sheet_layer_name = "0";

  void set_default() { *this = t_dxf_export_options{}; }
  bool operator==(const t_dxf_export_options&) const = default;
};

// Starting options of the parts and stock CSV export; not stored.
struct t_csv_export_options {
  char list_separator = ';';
  char decimal_separator = '.';
  unsigned char header = 1;
};

// Starting options of the results CSV export; not stored.
struct t_results_csv_export_options {
  unsigned char pieces = 1;
  unsigned char waste = 1;
  unsigned char cuts = 1;
  char list_separator = ';';
  char decimal_separator = '.';
  unsigned char all_results = 0;
};

void init_parts_csv_options(t_csv_export_options& options);
void init_stock_csv_options(t_csv_export_options& options);
// Leaves the all-results flag as it is.
void init_results_csv_options(t_results_csv_export_options& options);

inline constexpr int language_field_capacity = 200;

struct t_interface_options {
  char language[language_field_capacity] = "English";  // UTF-8 name, zero-filled behind it
  t_display_options_2d show_info_2d;
  t_display_options_1d show_info_1d;
  int line_thickness_cuts = 1;
  int line_thickness_edge_bands = 1;
  t_company_info my_company;
  t_font_description font;                              // drawings
  t_font_description font_grid{"Times New Roman", 14};  // tables
  t_font_description font_print;                        // printouts
  unsigned char group_similar_layout = 1;
  unsigned char show_edge_band_setting_in_new_window = 0;
  unsigned char show_trim_setting_in_new_window = 0;
  unsigned char group_parts_after_loading_from_file = 0;
  unsigned char show_grinding_setting_in_new_window = 0;
  unsigned char group_identical_parts_in_a_single_row = 0;
  unsigned char same_grinding_for_all_edges = 0;
  unsigned char same_edge_bands_for_all_edges = 0;
  unsigned char same_trim_for_all_edges = 0;
  t_sheet_print_options print_options;
  t_statistics_print_options print_statistics_options_1d;
  t_statistics_print_options print_statistics_options_2d;
  t_statistics_print_options print_statistics_options_true_shape;
  t_statistics_print_options print_statistics_options_extra;
  int image_margin_2d = 20;  // pixels around sheet diagrams and pictures
  int image_margin_1d = 20;  // the same for bars
  int cell_margin = 1;
  int design_margin = 5;
  unsigned char mirror = 1;
  unsigned char move_pieces = 0;
  unsigned char display_the_size_for_small_waste = 1;
  int image_size_to_file = 720;  // height in pixels of saved pictures
  unsigned char save_all_images = 0;
  int save_image_filter_index = 0;
  t_dxf_export_options dxf_export_options;

  void set_default() { *this = t_interface_options{}; }
  // Stores the name when it fits the field with its terminator; otherwise
  // returns false and leaves the field as it was.
  bool set_language(const char* name);
  bool operator==(const t_interface_options&) const = default;
};

void write_interface_options_xml(const t_interface_options& options, pugi::xml_node element);

// Keys absent from the element give their fixed values; an absent sub-record
// element leaves that sub-record as it is. A "language" that does not fit the
// field reads as "English", the name of a missing language.
bool read_interface_options_xml(t_interface_options& options, pugi::xml_node element);

void write_display_options_2d_xml(const t_display_options_2d& options, pugi::xml_node element);
bool read_display_options_2d_xml(t_display_options_2d& options, pugi::xml_node element);
void write_display_options_1d_xml(const t_display_options_1d& options, pugi::xml_node element);
bool read_display_options_1d_xml(t_display_options_1d& options, pugi::xml_node element);
void write_company_xml(const t_company_info& company, pugi::xml_node element);
bool read_company_xml(t_company_info& company, pugi::xml_node element);
void write_sheet_print_options_xml(const t_sheet_print_options& options, pugi::xml_node element);
bool read_sheet_print_options_xml(t_sheet_print_options& options, pugi::xml_node element);
void write_margins_xml(const t_print_margins& margins, pugi::xml_node element);
// Per side: the percent key, else the plain key (older files kept the
// percentage there), else 5 percent and 10 absolute.
bool read_margins_xml(t_print_margins& margins, pugi::xml_node element);
void write_statistics_print_options_xml(const t_statistics_print_options& options, pugi::xml_node element);
bool read_statistics_print_options_xml(t_statistics_print_options& options, pugi::xml_node element);
void write_dxf_export_options_xml(const t_dxf_export_options& options, pugi::xml_node element);
bool read_dxf_export_options_xml(t_dxf_export_options& options, pugi::xml_node element);
