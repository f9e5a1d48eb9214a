/*
 * Writes a label layout to XML and reads it back. One field table serves both directions,
 * supplying key, member and the value for a missing key. After reading, the row and column counts
 * and the percent margins are forced into range, so a damaged file cannot yield a grid without
 * cells or percent margins that fill the paper.
 */
#include "settings/label_layout.h"

#include <algorithm>
#include <cmath>

#include "settings/field_tables.h"

namespace {

using L = t_label_layout;

// In the order written, after "font".
const t_xml_field<L> label_fields[] = {
    double_field("paper_top_margin_percent", &L::paper_top_margin_percent, 0.0),
    double_field("paper_left_margin_percent", &L::paper_left_margin_percent, 0.0),
    double_field("paper_bottom_margin_percent", &L::paper_bottom_margin_percent, 0.0),
    double_field("paper_right_margin_percent", &L::paper_right_margin_percent, 0.0),
    double_field("label_margin_percent", &L::label_margin_percent, 0.0),
    double_field("paper_top_margin", &L::paper_top_margin, 0.0),
    double_field("paper_left_margin", &L::paper_left_margin, 0.0),
    double_field("paper_bottom_margin", &L::paper_bottom_margin, 0.0),
    double_field("paper_right_margin", &L::paper_right_margin, 0.0),
    double_field("label_margin", &L::label_margin, 0.0),
    int_field("num_rows", &L::num_rows, 8),
    int_field("num_cols", &L::num_cols, 3),
    flag_field("show_company", &L::show_company, 1),
    flag_field("show_customer", &L::show_customer, 1),
    flag_field("show_label", &L::show_label, 1),
    flag_field("show_size", &L::show_size, 1),
    flag_field("show_edge_band", &L::show_edge_band, 1),
    flag_field("show_material", &L::show_material, 1),
    flag_field("show_date", &L::show_date, 1),
    flag_field("show_custom_text1", &L::show_custom_text1, 1),
    flag_field("print_1d", &L::print_1d, 0),
    flag_field("print_2d", &L::print_2d, 0),
    text_field("text1", &L::text1, ""),
    flag_field("print_all_parts", &L::print_all_parts, 1),
};

// The finite test rejects NaN and infinity. There is no upper limit here; the callers check
// against 100.
bool usable_percent(double m)
{
  return std::isfinite(m) && m >= 0;
}

// A pair of opposite paper margins that leaves no room between them reads
// as two margins of 0, as when the file holds neither.
void make_room(double& a, double& b)
{
  // Each side is repaired before the sum is tested, since a sum with NaN would pass the test
  // below. So -5 and 30 become 0 and 30, 60 and 39 stay, and 60 and 40 both become 0.
  if (!usable_percent(a))
    a = 0;
  if (!usable_percent(b))
    b = 0;
  if (a + b >= 100)
    a = b = 0;
}

}  // namespace

bool write_label_layout_xml(const t_label_layout& layout, pugi::xml_node element)
{
  write_font_description_xml(layout.font, element.append_child("font"));
  write_xml_fields(layout, element, label_fields);
  return true;
}

bool read_label_layout_xml(t_label_layout& layout, pugi::xml_node element)
{
  if (pugi::xml_node font = element.child("font"))
    read_font_description_xml(layout.font, font);
  read_xml_fields(layout, element, label_fields);
  // These corrections must follow the field read, which would overwrite them. A stored 0 or -2
  // becomes 1; larger counts stay.
  layout.num_rows = std::max(layout.num_rows, 1);
  layout.num_cols = std::max(layout.num_cols, 1);
  make_room(layout.paper_top_margin_percent, layout.paper_bottom_margin_percent);
  make_room(layout.paper_left_margin_percent, layout.paper_right_margin_percent);
  // This margin has no opposite partner, so it is tested alone: 99 stays, 100 becomes 0.
  if (!usable_percent(layout.label_margin_percent) || layout.label_margin_percent >= 100)
    layout.label_margin_percent = 0;
  return true;
}
