/*
 * Checks the tables that steer the import of parts and stock: the fields on offer, the default
 * grid column of each field, the starting column widths, and the way chosen titles lead cells into
 * a part. The texts are loaded first, because the field labels come from the message table; the
 * column maps and then the import titles fill the settings after that. The last test follows the
 * whole path from titles to column map to table columns to a part.
 */
#include "project/import_fields.h"

#include "project/part.h"
#include "project/parts_stock_csv.h"
#include "project/text_table.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(ImportFields, FieldListsTitlesAndDefaultPositions)
{
  load_texts_english();
  t_interface_settings settings;
  init_grid_column_maps(settings);
  define_import_columns(settings);

  ASSERT_EQ(parts_import_fields.count(), 8u);
  EXPECT_STREQ(parts_import_fields.key_at(0), "LENGTH");
  EXPECT_EQ(parts_import_fields.type_at(0), 9);
  EXPECT_EQ(parts_import_fields.required_at(0), 1);
  EXPECT_EQ(parts_import_fields.type_at(4), 1);  // GRAIN
  EXPECT_STREQ(parts_import_fields.label_at(4), "Texture");
  // Labels point into the message table, so a new language shows through.
  EXPECT_EQ(parts_import_fields.label_at(1), message_texts[msg_width]);
  ASSERT_EQ(stock_import_fields.count(), 8u);
  EXPECT_STREQ(stock_import_fields.key_at(6), "PRICE");
  EXPECT_EQ(stock_import_fields.type_at(6), 4);
  EXPECT_STREQ(stock_import_fields.key_at(7), "PRIORITY");

  ASSERT_EQ(settings.parts_import_titles.count(), 8);
  EXPECT_STREQ(settings.parts_import_titles.title(7), "COLOR");
  EXPECT_STREQ(settings.stock_import_titles.title(6), "PRICE");

  // The eight import fields take columns 0 to 7, so the tick column comes after them at 8. A
  // position of -1 means that the grid has no such column by default.
  EXPECT_EQ(settings.parts_columns.use_it, 8);
  EXPECT_EQ(settings.parts_columns.Grain, 4);
  EXPECT_EQ(settings.parts_columns.BandTop, -1);
  EXPECT_EQ(settings.stock_columns.Priority, 7);
  EXPECT_EQ(settings.stock_columns.TrimLeft, -1);
  EXPECT_EQ(settings.utilized_parts_columns.use_it, -1);
  EXPECT_EQ(settings.utilized_parts_columns.Color, 7);
  EXPECT_EQ(settings.disposed_scrap_columns.Grain, 4);
  EXPECT_EQ(settings.cuts_columns.Cuts, 5);
  EXPECT_EQ(settings.material_statistics_columns.CountParts, 8);
  EXPECT_EQ(settings.summary_rows.RunningTime, 8);
}

TEST(ImportFields, DefaultGridGeometry)
{
  t_interface_layout layout;
  init_interface_layout(layout);
  layout.show_parts_quantity = 0;  // left as it was
  // Set against its default on purpose: the call has to turn this 1 into 0 but leave the quantity
  // flag at 0.
  layout.show_parts_edge_bands = 1;
  set_default_grid_geometry(layout);
  EXPECT_EQ(layout.show_parts_quantity, 0);
  EXPECT_EQ(layout.show_parts_edge_bands, 0);
  EXPECT_EQ(layout.show_stock_shape, 1);
  EXPECT_EQ(layout.PartsColsWidth.count, 10);
  EXPECT_EQ(layout.PartsColsWidth.widths[0], 30);
  EXPECT_EQ(layout.PartsColsWidth.widths[9], 65);
  EXPECT_EQ(layout.CutsColsWidth2D.count, 7);
  EXPECT_EQ(layout.CutsColsWidth2D.widths[6], 300);
  EXPECT_EQ(layout.MiscelColsWidth2D.widths[1], 200);
}

TEST(ImportFields, TableImportFollowsTheTitleMap)
{
  t_column_titles titles;
  // Title 1 stays unset, so the middle column feeds no field and the length must come from cell 2.
  titles.resize(3);
  titles.set_title(0, "LABEL");
  titles.set_title(2, "LENGTH");
  t_parts_column_map map;
  map_column_titles(titles, map);
  t_text_table table;
  table.set_cell(0, 0, "door");
  table.set_cell(0, 2, "720");
  const char flags[1] = {1};
  t_parts_list list;
  ASSERT_TRUE(list.load_from_table(table, flags, parts_table_columns(map), '.'));
  ASSERT_EQ(list.size(), 1);
  EXPECT_EQ(list.parts[0].label.str(), L"door");
  EXPECT_DOUBLE_EQ(list.parts[0].length.to_double(), 720);
  EXPECT_EQ(list.parts[0].grain, 255);  // no GRAIN column
}

}  // namespace
