// Layout of a sheet of adhesive labels: labels across and down, margins,
// what each label shows, a free text and the font.
#pragma once

#include <pugixml.hpp>

#include <string>

#include "settings/font_description.h"

struct t_label_layout {
  unsigned char print_1d = 0;
  unsigned char print_2d = 1;
  int num_rows = 8;                       // labels down the sheet, at least 1
  int num_cols = 3;                       // labels across the sheet, at least 1
  double paper_top_margin_percent = 1.0;  // paper margins in percent of the page
  double paper_left_margin_percent = 1.0;
  double paper_right_margin_percent = 1.0;
  double paper_bottom_margin_percent = 1.0;
  double label_margin_percent = 1.0;  // inner margin of each label in percent
  double paper_top_margin = 1.0;      // absolute paper margins
  double paper_left_margin = 1.0;
  double paper_right_margin = 1.0;
  double paper_bottom_margin = 1.0;
  double label_margin = 0.1;  // absolute inner margin of each label
  unsigned char show_company = 1;
  unsigned char show_customer = 1;
  unsigned char show_label = 1;
  unsigned char show_size = 1;
  unsigned char show_edge_band = 1;
  unsigned char show_material = 1;
  unsigned char show_date = 1;
  unsigned char show_custom_text1 = 1;
  std::string text1;  // the free text, UTF-8
  unsigned char print_all_parts = 1;
  t_font_description font;

  bool operator==(const t_label_layout&) const = default;
};

bool write_label_layout_xml(const t_label_layout& layout, pugi::xml_node element);

// Absent elements give their fixed values (every margin 0, 8 rows, 3 columns,
// show flags 1, print_2d 0); an absent "font" keeps the font. Row and column
// counts below 1 read as 1: the labels printout divides by them. Percent
// margins that leave the labels no room read as 0, as when they are absent:
// one that is not a number or negative, both of a pair (top and bottom,
// left and right) that add up to 100 or more, a label margin of 100 or more.
bool read_label_layout_xml(t_label_layout& layout, pugi::xml_node element);
