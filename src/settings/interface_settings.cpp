/*
 * Compares, resets, saves and loads the holder of interface settings. Saving gathers the sections
 * under one "data" root in memory and writes the file as the last step; loading parses the whole
 * file before it touches the holder, then lets each section's reader overwrite its own members.
 * One table of keys and member pointers drives the reset, writing and reading of the import
 * orders, so those three agree on names and sequence. The column maps take part in comparison and
 * reset but not in the file.
 */
#include "settings/interface_settings.h"
#include "foundation/xml_values.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "foundation/atomic_file.h"
#include "foundation/compiler_quirks.h"
#include "settings/field_tables.h"

// Starts null. The functions here work on the holder passed to them, not on this pointer.
t_interface_settings* the_settings = nullptr;

namespace {

struct t_order_key {
  const char* key;
  t_import_order t_interface_settings::*order;
};

// A new row is reset, written and read without further code, but operator== names each order
// itself and needs its own term. The keys are element names in stored files: after a rename, the
// order in an existing file is no longer found and the holder keeps its old values.
const t_order_key order_keys[] = {
    {"import_parts_order", &t_interface_settings::import_parts_order},
    {"import_stock_order", &t_interface_settings::import_stock_order},
    {"import_edge_bands_order", &t_interface_settings::import_edge_bands_order},
    {"import_extra_components_order", &t_interface_settings::import_extra_components_order},
    {"import_sheets_bars_order", &t_interface_settings::import_sheets_bars_order},
};

// Two null pointers count as equal, and null differs from any layout; only when both exist are the
// contents compared.
bool layouts_equal(const t_interface_layout* a, const t_interface_layout* b)
{
  if (a == nullptr || b == nullptr)
    return a == b;
  return *a == *b;
}

}  // namespace

// Written by hand because a defaulted comparison would compare interface_layout by address. A new
// member therefore has to be added here, or a change to it goes unnoticed. The version text is
// compared up to its terminator, so bytes left behind it make no difference.
bool t_interface_settings::operator==(const t_interface_settings& o) const
{
  // Built-in arrays compared with == would compare addresses, so this goes element by element.
  // Both arguments are the same member of two holders, which is why one end is enough.
  auto arrays_equal = [](const auto& a, const auto& b) {
    return std::equal(std::begin(a), std::end(a), std::begin(b));
  };
  return parts_columns == o.parts_columns && parts_import_columns == o.parts_import_columns &&
         spare_parts_columns == o.spare_parts_columns && utilized_parts_columns == o.utilized_parts_columns &&
         stock_columns == o.stock_columns && arrays_equal(spare_stock_columns, o.spare_stock_columns) &&
         utilized_stock_columns == o.utilized_stock_columns && reused_waste_columns == o.reused_waste_columns &&
         disposed_scrap_columns == o.disposed_scrap_columns &&
         arrays_equal(spare_waste_columns, o.spare_waste_columns) &&
         arrays_equal(edge_band_columns, o.edge_band_columns) &&
         arrays_equal(extra_component_columns, o.extra_component_columns) &&
         arrays_equal(edge_band_type_columns, o.edge_band_type_columns) && cuts_columns == o.cuts_columns &&
         spare_cuts_columns == o.spare_cuts_columns && material_statistics_columns == o.material_statistics_columns &&
         arrays_equal(spare_material_statistics_columns, o.spare_material_statistics_columns) &&
         summary_rows == o.summary_rows && arrays_equal(spare_summary_rows, o.spare_summary_rows) &&
         pattern_columns == o.pattern_columns && polygon_columns == o.polygon_columns &&
         parts_import_titles == o.parts_import_titles && stock_import_titles == o.stock_import_titles &&
         import_parts_order == o.import_parts_order && import_stock_order == o.import_stock_order &&
         import_edge_bands_order == o.import_edge_bands_order &&
         import_extra_components_order == o.import_extra_components_order &&
         import_sheets_bars_order == o.import_sheets_bars_order && interface_options == o.interface_options &&
         layouts_equal(interface_layout, o.interface_layout) && demand_labels == o.demand_labels &&
         inventory_labels == o.inventory_labels &&
         std::strncmp(program_version, o.program_version, program_version_capacity) == 0 &&
         first_start == o.first_start;
}

void init_grid_column_maps(t_interface_settings& s)
{
  // Each chain runs from right to left: the empty braces give the last map its type's default
  // values, and the others copy them. A chain can hold only maps of one type.
  s.parts_columns = s.parts_import_columns = s.spare_parts_columns = s.utilized_parts_columns = {};
  s.stock_columns = s.spare_stock_columns[0] = s.spare_stock_columns[1] = s.utilized_stock_columns = {};
  s.reused_waste_columns = s.disposed_scrap_columns = s.spare_waste_columns[0] = s.spare_waste_columns[1] = {};
  s.edge_band_columns[0] = s.edge_band_columns[1] = {};
  s.extra_component_columns[0] = s.extra_component_columns[1] = {};
  s.edge_band_type_columns[0] = s.edge_band_type_columns[1] = {};
  s.cuts_columns = s.spare_cuts_columns = {};
  s.material_statistics_columns = s.spare_material_statistics_columns[0] = s.spare_material_statistics_columns[1] = {};
  s.summary_rows = s.spare_summary_rows[0] = s.spare_summary_rows[1] = {};
  s.pattern_columns = {};
  s.polygon_columns = {};
  s.parts_import_titles.clear();
  s.stock_import_titles.clear();
  for (const t_order_key& k : order_keys)
    (s.*k.order).values.clear();
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
void write_import_columns_xml(const t_interface_settings& settings, pugi::xml_node element)
{
  // Values 4, 0, 2 give "count" 3, "i0" 4, "i1" 0 and "i2" 2. An empty order still gets its
  // element with "count" 0, so reading it back empties the order instead of keeping the old
  // values.
  for (const t_order_key& k : order_keys) {
    const std::vector<int>& values = (settings.*k.order).values;
    pugi::xml_node node = element.append_child(k.key);
    append_int_element(node, "count", static_cast<long long>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i)
      append_int_element(node, ("i" + std::to_string(i)).c_str(), values[i]);
  }
  settings.parts_import_titles.write_xml(element.append_child("import_parts_as_string_order"));
  settings.stock_import_titles.write_xml(element.append_child("import_stock_as_string_order"));
}

void read_import_columns_xml(t_interface_settings& settings, pugi::xml_node element)
{
  for (const t_order_key& k : order_keys) {
    pugi::xml_node node = element.child(k.key);
    if (!node)
      continue;
    std::vector<int>& values = (settings.*k.order).values;
    int count = 0;
    read_int_xml(node, "count", count);
    values.clear();
    // The order is already cleared, so skipping here leaves it empty. The check must come before
    // the cast below, where a count of -1 would turn into a huge size.
    if (count <= 0 || count > max_stored_columns)
      continue;
    // The vector gets its full length first, so that each read has a slot to fill. The slots start
    // at -1, the same number that marks unset entries in the column maps.
    values.assign(static_cast<std::size_t>(count), -1);
    for (int i = 0; i < count; ++i)
      read_int_xml(node, ("i" + std::to_string(i)).c_str(), values[static_cast<std::size_t>(i)]);
  }
  if (pugi::xml_node node = element.child("import_parts_as_string_order"))
    settings.parts_import_titles.read_xml(node);
  if (pugi::xml_node node = element.child("import_stock_as_string_order"))
    settings.stock_import_titles.read_xml(node);
}
KETRANO_GCC12_RESTRICT_ON

bool save_interface_settings_file(const t_interface_settings& settings, const char* path, bool with_linear,
                                  bool with_rectangular, bool with_true_shape, std::string* error)
{
  pugi::xml_document document;
  pugi::xml_node data = document.append_child("data");
  pugi::xml_node options = data.append_child("interface_settings");
  write_interface_options_xml(settings.interface_options, options);
  // The labels sit inside "interface_settings", not beside it, and the loader looks for them
  // there.
  pugi::xml_node labels = options.append_child("adhesive_labels");
  write_label_layout_xml(settings.demand_labels, labels.append_child("demand_labels"));
  write_label_layout_xml(settings.inventory_labels, labels.append_child("inventory_labels"));
  // Without a layout the element is left out altogether, and a later load then leaves its own
  // layout alone.
  if (settings.interface_layout != nullptr)
    write_interface_layout_xml(*settings.interface_layout, data.append_child("interface_layout"), with_linear,
                               with_rectangular, with_true_shape);
  write_import_columns_xml(settings, data.append_child("columns"));
  append_int_element(data, "first_start", settings.first_start);
  return save_xml_document_atomically(document, path != nullptr ? path : "", error);
}

bool load_interface_settings_file(t_interface_settings& settings, const char* path)
{
  if (path == nullptr)
    return false;
  pugi::xml_document document;
  if (!load_xml_file(document, path, settings_parse_options))
    return false;
  // Up to this check nothing in the holder has changed. From here on the load counts as
  // successful, and the results of the section readers are not looked at.
  pugi::xml_node data = document.child("data");
  if (!data)
    return false;

  read_flag_xml(data, "first_start", settings.first_start);
  // When this element is missing, the options stay as they are; when it is present, single keys
  // missing inside it go to their fixed values instead.
  if (pugi::xml_node options = data.child("interface_settings")) {
    read_interface_options_xml(settings.interface_options, options);
    if (pugi::xml_node labels = options.child("adhesive_labels")) {
      if (pugi::xml_node demand = labels.child("demand_labels"))
        read_label_layout_xml(settings.demand_labels, demand);
      if (pugi::xml_node inventory = labels.child("inventory_labels"))
        read_label_layout_xml(settings.inventory_labels, inventory);
    }
  }
  if (pugi::xml_node layout = data.child("interface_layout"); layout && settings.interface_layout != nullptr)
    read_interface_layout_xml(*settings.interface_layout, layout);
  pugi::xml_node columns = data.child("columns");
  // Files without a "columns" element are searched for the same orders and title tables directly
  // under "data".
  read_import_columns_xml(settings, columns ? columns : data);
  return true;
}
