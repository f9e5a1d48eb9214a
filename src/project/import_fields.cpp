/*
 * Defines the fields that a parts or stock import can fill and the default place of each column in
 * the program's tables. define_import_columns fills the two global field lists, derives the import
 * titles from them and then numbers the columns of each map from 0. The order of the fields and
 * the positions in the parts and stock maps run in step, so LENGTH is field 0 and column 0 in
 * both. The grid widths follow the same positions, and parts_table_columns hands a parts map on in
 * the form the table import takes.
 */
#include "project/import_fields.h"

#include "project/part.h"
#include "project/value_checks.h"
#include "texts/message_table.h"

t_import_field_list parts_import_fields;
t_import_field_list stock_import_fields;

namespace {

// One import field: its key, the index of its label in message_texts, the value type its cells are
// checked against, and whether some column must be mapped to it.
struct t_field {
  const char* key;
  int message;
  unsigned char type;
  unsigned char required;
};

void fill(t_import_field_list& list, const t_field* fields, unsigned count)
{
  // The list is set up for count fields before the first is set. count must not exceed the length
  // of the array, since the loop reads up to fields[count - 1].
  init_import_field_list(list, count);
  for (unsigned i = 0; i < count; ++i)
    list.set_field(i, fields[i].key, message_texts[fields[i].message], fields[i].type, fields[i].required);
}

}  // namespace

void define_import_columns(t_interface_settings& settings)
{
  // The array ends with this function, but its keys are string literals and stay valid afterwards.
  const t_field parts[] = {
      {"LENGTH", msg_length_482, k_value_fraction_positive, 1},
      {"WIDTH", msg_width, k_value_fraction_positive, 1},
      {"QUANTITY", msg_quantity, k_value_count_not_negative, 0},
      {"MATERIAL", msg_material, k_value_any_text, 0},
      {"GRAIN", msg_texture, k_value_integer, 0},
      {"LABEL", msg_label, k_value_any_text, 0},
      {"CUSTOMER", msg_customer, k_value_any_text, 0},
      {"COLOR", msg_color, k_value_integer_not_negative, 0},
  };
  fill(parts_import_fields, parts, 8);
  // Comes after fill, because the titles are taken from the finished field list.
  settings.parts_import_titles.set_from_import_fields(&parts_import_fields);

  // The first six fields are the parts' own entries, so a change to one of them above also changes
  // the stock import.
  const t_field stock[] = {
      parts[0],
      parts[1],
      parts[2],
      parts[3],
      parts[4],
      parts[5],
      {"PRICE", msg_price, k_value_real_not_negative, 0},
      {"PRIORITY", msg_priority, k_value_count_not_negative, 0},
  };
  fill(stock_import_fields, stock, 8);
  settings.stock_import_titles.set_from_import_fields(&stock_import_fields);

  t_parts_column_map& p = settings.parts_columns;
  p = t_parts_column_map();
  p.Length = 0;
  p.Width = 1;
  p.Quantity = 2;
  p.Material = 3;
  p.Grain = 4;
  p.Label = 5;
  p.Customer = 6;
  p.Color = 7;
  p.use_it = 8;

  t_stock_column_map& s = settings.stock_columns;
  s = t_stock_column_map();
  s.Length = 0;
  s.Width = 1;
  s.Quantity = 2;
  s.Material = 3;
  s.Grain = 4;
  s.Label = 5;
  s.Price = 6;
  s.Priority = 7;
  s.use_it = 8;

  t_parts_column_map& up = settings.utilized_parts_columns;
  // Copied once p is complete: positions 0 to 7 carry over, and use_it gets -1 in place of 8.
  up = p;
  up.use_it = -1;

  t_stock_column_map& us = settings.utilized_stock_columns;
  us = s;
  us.use_it = -1;

  for (t_waste_column_map* w : {&settings.reused_waste_columns, &settings.disposed_scrap_columns}) {
    *w = t_waste_column_map();
    w->Length = 0;
    w->Width = 1;
    w->Quantity = 2;
    w->Material = 3;
    w->Grain = 4;
  }

  t_cuts_column_map& c = settings.cuts_columns;
  c = t_cuts_column_map();
  c.Length = 0;
  c.Width = 1;
  c.Quantity = 2;
  c.Material = 3;
  c.Label = 4;
  c.Cuts = 5;

  // The used area in percent has no named slot in either map; it is the
  // slot that stands next to the used area.
  t_material_statistics_column_map& m = settings.material_statistics_columns;
  m = t_material_statistics_column_map();
  m.Material = 0;
  m.UtilizedSize = 1;
  m.entry_3 = 2;
  m.ReusedWaste = 3;
  m.GarbageWaste = 4;
  m.SizeOfStock = 5;
  m.LengthOfCuts = 6;
  m.Price = 7;
  m.CountParts = 8;

  t_summary_column_map& r = settings.summary_rows;
  r = t_summary_column_map();
  r.UtilizedSize = 0;
  r.SizeOfStock = 1;
  r.entry_4 = 2;
  r.ReusedWaste = 3;
  r.GarbageWaste = 4;
  r.LengthOfCuts = 5;
  r.Price = 6;
  r.CountParts = 7;
  r.RunningTime = 8;
}

// Apart from MiscelColsWidth2D, the width lists start with the row label, so a column's width
// stands one place after its position: Cuts is column 5 and its 300 is the seventh entry. A column
// added to a map needs a width here too.
void set_default_grid_geometry(t_interface_layout& layout)
{
  layout.show_parts_index = 0;
  layout.show_parts_shape = 0;
  layout.show_parts_length = 1;
  layout.show_parts_width = 1;
  layout.show_parts_grain = 1;
  layout.show_parts_edge_bands = 0;
  layout.show_parts_grinding = 0;
  layout.show_parts_customer = 1;
  layout.show_parts_color = 1;
  layout.show_parts_angles = 0;
  layout.show_parts_mirror = 0;
  layout.show_parts_use_it = 1;
  layout.show_parts_material = 1;
  layout.show_parts_label = 1;
  layout.show_stock_shape = 1;
  layout.spare_flag_2 = 0;
  layout.show_stock_length = 1;
  layout.show_stock_width = 1;
  layout.show_stock_grain = 1;
  layout.show_stock_priority = 1;
  layout.spare_flag_3 = 0;
  layout.show_stock_material = 1;
  layout.show_stock_label = 1;
  layout.show_stock_use_it = 1;

  // The row-label column is narrow, every other column 65 pixels.
  layout.PartsColsWidth.set({30, 65, 65, 65, 65, 65, 65, 65, 65, 65});
  layout.StockColsWidth.set({30, 65, 65, 65, 65, 65, 65, 65, 65, 65});
  layout.DemandUtilizationColsWidth2D.set({30, 65, 65, 65, 65, 65, 65, 65, 65});
  layout.InventoryUtilizationColsWidth2D.set({30, 65, 65, 65, 65, 65, 65, 65, 65});
  layout.ReusedWasteColsWidth2D.set({30, 65, 65, 65, 65, 65});
  layout.GarbageWasteColsWidth2D.set({30, 65, 65, 65, 65, 65});
  layout.MaterialStatisticsColsWidth2D.set({30, 65, 65, 65, 65, 65, 65, 65, 65, 65});
  // The cut list column holds long texts.
  layout.CutsColsWidth2D.set({30, 65, 65, 65, 65, 65, 300});
  layout.MiscelColsWidth2D.set({200, 200});
}

// use_it is not carried over: the import learns which rows to take from separate row flags, not
// from a column.
t_parts_table_columns parts_table_columns(const t_parts_column_map& map)
{
  t_parts_table_columns columns;
  columns.length = map.Length;
  columns.width = map.Width;
  columns.quantity = map.Quantity;
  columns.material = map.Material;
  columns.label = map.Label;
  columns.customer = map.Customer;
  columns.grain = map.Grain;
  columns.color = map.Color;
  return columns;
}
