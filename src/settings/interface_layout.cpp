/*
 * Saves the window layout record as XML and loads it back, driven by tables that pair each key
 * with a member. Both directions walk the same tables, so a row added there is written and read
 * without further code. The writer goes through the flags, panel sizes, width lists and filter
 * indices in that order and leaves out groups whose switch is off. The reader finds elements by
 * key and knows nothing of the switches. Because the number of widths is not stored, the lists
 * must have their counts set before a layout is loaded.
 */
#include "settings/interface_layout.h"

#include <array>
#include <string>
#include <type_traits>

#include "foundation/compiler_quirks.h"
#include "settings/field_tables.h"

namespace {

using IL = t_interface_layout;

// Decides only whether the writer stores an entry; the reader tries every key whatever its group.
// stored_when_used depends on a list's count and so suits width lists only: a flag given this
// group would not be written at all.
enum t_group { always, linear, rectangular, true_shape, stored_when_used };

struct t_flag_key {
  const char* key;
  unsigned char IL::*flag;
  // Also what a flag comes back as when its group was switched off on saving: with rectangular
  // off, a show_parts_grain of 1 is not written and is read back as 0.
  unsigned char missing;  // value a reader gives when the key is absent
  t_group group;
};

// In the order written. Several keys name another column than the flag they
// hold; stored files depend on this pairing, so it must not be "corrected".
const t_flag_key flag_keys[] = {
    {"show_parts_index_column", &IL::show_parts_index, 1, always},
    {"show_parts_use_it_column", &IL::spare_flag_1, 1, always},
    {"show_parts_length_column", &IL::show_parts_length, 1, always},
    {"show_parts_width_column", &IL::show_parts_width, 1, always},
    {"show_parts_shape_column", &IL::show_parts_shape, 1, true_shape},
    {"show_parts_mirror_column", &IL::show_parts_mirror, 0, true_shape},
    {"show_parts_customer_column", &IL::show_parts_customer, 1, always},
    {"show_parts_material_column", &IL::show_parts_use_it, 1, always},
    {"show_parts_label_column", &IL::show_parts_material, 1, always},
    {"show_parts_quantity_column", &IL::show_parts_label, 1, always},
    {"show_parts_color_column", &IL::show_parts_color, 1, always},
    // Written whatever the linear switch says: its reader gives 1 when the key
    // is absent, so leaving it out would turn a stored 0 into 1.
    {"show_parts_angles_columns", &IL::show_parts_angles, 1, always},
    {"show_parts_edge_bands_column", &IL::show_parts_edge_bands, 0, rectangular},
    {"show_parts_grinding_column", &IL::show_parts_grinding, 0, rectangular},
    {"show_parts_grain_column", &IL::show_parts_grain, 0, rectangular},
    {"show_stock_index_column", &IL::show_parts_quantity, 0, always},
    {"show_stock_use_it_column", &IL::show_stock_label, 1, always},
    {"show_stock_quantity_column", &IL::show_stock_use_it, 1, always},
    {"show_stock_grain_column", &IL::show_stock_width, 0, rectangular},
    {"show_stock_length_column", &IL::spare_flag_2, 1, always},
    {"show_stock_width_column", &IL::show_stock_length, 1, always},
    {"show_stock_shape_column", &IL::show_stock_shape, 1, true_shape},
    {"show_stock_priority_column", &IL::show_stock_grain, 1, always},
    {"show_stock_price_column", &IL::show_stock_priority, 1, always},
    {"show_stock_trim_column", &IL::show_stock_price, 0, always},
    {"show_stock_material_column", &IL::spare_flag_3, 1, always},
    {"show_stock_label_column", &IL::show_stock_material, 1, always},
};

// The stock Quantity flag has no key of the older files (its natural key
// holds another flag), so it travels under its own name; a file without it
// leaves the flag as it is.
constexpr const char* stock_quantity_key = "show_stock_quantity";

// Kept fields: a file without one of these keys leaves the size the layout already has, such as
// the 400 of a fresh PartsPanelHeight.
const t_xml_field<IL> panel_fields[] = {
    kept_int_field("PartsPanelHeight", &IL::PartsPanelHeight),
    kept_int_field("BasicDataWidth", &IL::BasicDataWidth),
    kept_int_field("products_panel_width", &IL::products_panel_width),
};

// Separate from panel_fields because the width lists stand between the two in the written order.
const t_xml_field<IL> filter_fields[] = {
    kept_int_field("OpenDemandFilterIndex", &IL::OpenDemandFilterIndex),
    kept_int_field("SaveDemandFilterIndex", &IL::SaveDemandFilterIndex),
    kept_int_field("OpenInventoryFilterIndex", &IL::OpenInventoryFilterIndex),
};

// Lists of different capacity are different types, so each is reduced to a pointer and a count
// that one loop can handle. The pointers lead into the layout passed to width_lists, which must
// outlive the reference.
template <class Widths, class Count>
struct t_list_ref {
  const char* key;
  t_group group;
  Widths* widths;  // first entry of the list
  Count* count;
};

// The width lists in the order written, each with the group that decides
// whether it is written: "always" lists are written even when empty; the
// rectangular ones and stored_when_used only when their count is not 0.
template <class Layout>
auto width_lists(Layout& l)
{
  using W = std::remove_reference_t<decltype(*l.PartsColsWidth.widths.data())>;
  using C = std::remove_reference_t<decltype((l.PartsColsWidth.count))>;
  using R = t_list_ref<W, C>;
  // W and C follow the constness of the layout: the writer gets pointers to const int, the reader
  // pointers it can store through. The doubled parentheses in the decltype of count matter, since
  // without them it would give plain int even for a const layout. Keep the array size equal to the
  // number of rows; a spare element would hold null pointers, and both loops use them unchecked.
  return std::array<R, 25>{{
      {"PartsColsWidth", always, l.PartsColsWidth.widths.data(), &l.PartsColsWidth.count},
      {"StockColsWidth", always, l.StockColsWidth.widths.data(), &l.StockColsWidth.count},
      {"DemandUtilizationColsWidth1D", linear, l.DemandUtilizationColsWidth1D.widths.data(),
       &l.DemandUtilizationColsWidth1D.count},
      {"InventoryUtilizationColsWidth1D", linear, l.InventoryUtilizationColsWidth1D.widths.data(),
       &l.InventoryUtilizationColsWidth1D.count},
      {"ReusedWasteColsWidth1D", linear, l.ReusedWasteColsWidth1D.widths.data(), &l.ReusedWasteColsWidth1D.count},
      {"GarbageWasteColsWidth1D", linear, l.GarbageWasteColsWidth1D.widths.data(), &l.GarbageWasteColsWidth1D.count},
      {"MaterialStatisticsColsWidth1D", linear, l.MaterialStatisticsColsWidth1D.widths.data(),
       &l.MaterialStatisticsColsWidth1D.count},
      {"CutsColsWidth1D", linear, l.CutsColsWidth1D.widths.data(), &l.CutsColsWidth1D.count},
      {"MiscelColsWidth1D", linear, l.MiscelColsWidth1D.widths.data(), &l.MiscelColsWidth1D.count},
      {"GraphicColsWidth1D", linear, l.GraphicColsWidth1D.widths.data(), &l.GraphicColsWidth1D.count},
      {"ImportPartsColsWidth", linear, l.ImportPartsColsWidth.widths.data(), &l.ImportPartsColsWidth.count},
      {"DemandUtilizationColsWidth2D", rectangular, l.DemandUtilizationColsWidth2D.widths.data(),
       &l.DemandUtilizationColsWidth2D.count},
      {"InventoryUtilizationColsWidth2D", rectangular, l.InventoryUtilizationColsWidth2D.widths.data(),
       &l.InventoryUtilizationColsWidth2D.count},
      {"ReusedWasteColsWidth2D", rectangular, l.ReusedWasteColsWidth2D.widths.data(), &l.ReusedWasteColsWidth2D.count},
      {"GarbageWasteColsWidth2D", rectangular, l.GarbageWasteColsWidth2D.widths.data(),
       &l.GarbageWasteColsWidth2D.count},
      {"MaterialStatisticsColsWidth2D", rectangular, l.MaterialStatisticsColsWidth2D.widths.data(),
       &l.MaterialStatisticsColsWidth2D.count},
      {"CutsColsWidth2D", rectangular, l.CutsColsWidth2D.widths.data(), &l.CutsColsWidth2D.count},
      {"MiscelColsWidth2D", rectangular, l.MiscelColsWidth2D.widths.data(), &l.MiscelColsWidth2D.count},
      {"DiagramColsWidth2D", rectangular, l.DiagramColsWidth2D.widths.data(), &l.DiagramColsWidth2D.count},
      {"edge_bands_stats_cols_width", stored_when_used, l.edge_bands_stats_cols_width.widths.data(),
       &l.edge_bands_stats_cols_width.count},
      {"extra_components_stats_cols_width", stored_when_used, l.extra_components_stats_cols_width.widths.data(),
       &l.extra_components_stats_cols_width.count},
      {"misc_extra_stats_cols_width", stored_when_used, l.misc_extra_stats_cols_width.widths.data(),
       &l.misc_extra_stats_cols_width.count},
      {"products_cols_width", stored_when_used, l.products_cols_width.widths.data(), &l.products_cols_width.count},
      {"products_PartsColsWidth", stored_when_used, l.products_PartsColsWidth.widths.data(),
       &l.products_PartsColsWidth.count},
      {"ManualPolygonColsWidth", true_shape, l.ManualPolygonColsWidth.widths.data(), &l.ManualPolygonColsWidth.count},
  }};
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
std::string entry_key(int i)
{
  // Entry 0 gives "w0", the row-label column, so the table's first own column is "w1".
  return "w" + std::to_string(i);
}
KETRANO_GCC12_RESTRICT_ON

}  // namespace

// Sets every width count back to 0, so the counts have to be filled in after this call and before
// reading; with a count of 0 the reader takes no widths from the file.
void init_interface_layout(t_interface_layout& layout)
{
  layout = t_interface_layout{};
}

bool write_interface_layout_xml(const t_interface_layout& layout, pugi::xml_node element, bool with_linear,
                                bool with_rectangular, bool with_true_shape)
{
  // Used for the flags only. The width lists have their own test below, because for some groups
  // the count matters as well.
  auto switched_on = [&](t_group group) {
    return group == always || (group == linear && with_linear) || (group == rectangular && with_rectangular) ||
           (group == true_shape && with_true_shape);
  };

  append_int_element(element, "two_panels", layout.two_panels);
  for (const t_flag_key& f : flag_keys) {
    if (switched_on(f.group))
      append_int_element(element, f.key, layout.*f.flag);
    // Hangs the stock quantity on the show_stock_material row, whatever that row's group. If the
    // row were removed or pointed at another flag, the quantity would no longer be written.
    if (f.flag == &IL::show_stock_material)
      append_int_element(element, stock_quantity_key, layout.show_stock_quantity);
  }
  write_xml_fields(layout, element, panel_fields);
  for (const auto& list : width_lists(layout)) {
    // With rectangular on, a 2D list of count 0 is left out, while an empty "always" list still
    // gets its element, without children.
    const int count = *list.count;
    bool write = false;
    if (list.group == always || (list.group == linear && with_linear) || (list.group == true_shape && with_true_shape))
      write = true;
    else if (list.group == rectangular)
      write = with_rectangular && count != 0;
    else if (list.group == stored_when_used)
      write = count != 0;
    if (!write)
      continue;
    // Only the entries in use become children: a count of 3 gives w0, w1 and w2, and the rest of
    // the array is not stored.
    pugi::xml_node node = element.append_child(list.key);
    for (int i = 0; i < count; ++i)
      append_int_element(node, entry_key(i).c_str(), list.widths[i]);
  }
  write_xml_fields(layout, element, filter_fields);
  return true;
}

bool read_interface_layout_xml(t_interface_layout& layout, pugi::xml_node element)
{
  // The result is ignored on purpose of the rule for this key: without it the current choice
  // stays.
  read_flag_xml(element, "two_panels", layout.two_panels);
  read_xml_fields(layout, element, panel_fields);
  read_xml_fields(layout, element, filter_fields);
  for (const auto& list : width_lists(layout)) {
    // A list without an element keeps its widths, which is what happens to lists the writer left
    // out. An element that is present but empty is different: it sets every entry in use to 65.
    pugi::xml_node node = element.child(list.key);
    if (!node)
      continue;
    // The bound is the count in memory, not the number of children. With a count of 3 and a file
    // holding w0 = 40, w1 = 80 and w5 = 90, the widths become 40, 80, 65 and w5 is not looked at,
    // so a longer list in the file cannot write past the array.
    for (int i = 0; i < *list.count; ++i)
      if (!read_int_xml(node, entry_key(i).c_str(), list.widths[i]))
        list.widths[i] = 65;
  }
  // Goes through all rows, including groups that were not written, so after loading no flag of
  // this table keeps its earlier value.
  for (const t_flag_key& f : flag_keys)
    if (!read_flag_xml(element, f.key, layout.*f.flag))
      layout.*f.flag = f.missing;
  // Outside the table because a row there would need a missing value, whereas this flag keeps its
  // current one.
  read_flag_xml(element, stock_quantity_key, layout.show_stock_quantity);
  return true;
}
