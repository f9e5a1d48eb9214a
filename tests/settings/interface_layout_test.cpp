/*
 * Checks how an interface layout's sizes, flags and column width lists pass to XML and back, all
 * in memory. Each layout record begins in the start-up state, with its list counts set, because
 * the reader takes widths only up to those counts. The tests then either parse a handmade element
 * into such a record, or write one, inspect chosen keys and read the element into a second record.
 */
#include "settings/interface_layout.h"

#include <gtest/gtest.h>

#include <string>

#include "settings_test_helpers.h"

namespace {

t_interface_layout startup_layout()
{
  t_interface_layout layout;
  init_interface_layout(layout);
  set_startup_counts(layout);
  return layout;
}

TEST(InterfaceLayout, EmptyElementSetsFlagsToTheirMissingValuesOnly)
{
  t_interface_layout layout = startup_layout();
  // Marker values for a size, an index and a width. None has an element in the XML, so the reader
  // must leave them alone.
  layout.PartsPanelHeight = 123;
  layout.OpenDemandFilterIndex = 4;
  layout.PartsColsWidth.widths[3] = 99;
  const t_interface_layout before = layout;
  auto document = parse_xml("<interface_layout/>");
  read_interface_layout_xml(layout, document.first_child());
  EXPECT_EQ(layout.PartsPanelHeight, 123);
  EXPECT_EQ(layout.OpenDemandFilterIndex, 4);
  EXPECT_TRUE(layout.PartsColsWidth == before.PartsColsWidth);
  // An absent flag key is not neutral: the reader puts in a fixed value for that key, 0 for grain
  // and 1 for the index column, whatever the record held.
  EXPECT_EQ(layout.show_parts_grain, 0);
  EXPECT_EQ(layout.show_parts_quantity, 0);
  EXPECT_EQ(layout.show_stock_width, 0);
  EXPECT_EQ(layout.show_parts_index, 1);
  EXPECT_EQ(layout.show_stock_price, 0);
  EXPECT_EQ(layout.show_stock_quantity, 1);  // its own key is absent: unchanged
}

TEST(InterfaceLayout, WidthListsReadOnlyWithinTheirCount)
{
  t_interface_layout layout = startup_layout();
  // With every width at 1, the 65 expected below can only come from the reader: once a list
  // element is present, widths missing from it are filled in and do not keep their old values.
  for (int& w : layout.PartsColsWidth.in_use())
    w = 1;
  std::string many = "<l><PartsColsWidth><w0>30</w0><w1>80</w1></PartsColsWidth><StockColsWidth>";
  // Fifteen widths, 100 to 114, meet a count of 10. The last one taken is w9 with 109, and
  // widths[10] stays 0.
  for (int i = 0; i < 15; ++i)
    many += "<w" + std::to_string(i) + ">" + std::to_string(100 + i) + "</w" + std::to_string(i) + ">";
  many += "</StockColsWidth><ManualPolygonColsWidth><w0>5</w0></ManualPolygonColsWidth></l>";
  // A count of 0 means that w0 is not taken, although the array has room for it.
  layout.ManualPolygonColsWidth.count = 0;
  auto document = parse_xml(many.c_str());
  read_interface_layout_xml(layout, document.first_child());
  EXPECT_EQ(layout.PartsColsWidth.widths[0], 30);
  EXPECT_EQ(layout.PartsColsWidth.widths[1], 80);
  for (int i = 2; i < 10; ++i)
    EXPECT_EQ(layout.PartsColsWidth.widths[static_cast<std::size_t>(i)], 65) << i;
  EXPECT_EQ(layout.StockColsWidth.count, 10);
  EXPECT_EQ(layout.StockColsWidth.widths[9], 109);
  EXPECT_EQ(layout.StockColsWidth.widths[10], 0);
  EXPECT_EQ(layout.ManualPolygonColsWidth.count, 0);
  EXPECT_EQ(layout.ManualPolygonColsWidth.widths[0], 7);  // as it was
}

TEST(InterfaceLayout, FlagsTravelUnderTheirPairedKeys)
{
  t_interface_layout layout = startup_layout();
  layout.show_stock_length = 0;  // stored under "show_stock_width_column"
  layout.show_stock_shape = 0;
  pugi::xml_document document;
  write_interface_layout_xml(layout, document.append_child("interface_layout"), false, true, true);
  pugi::xml_node element = document.first_child();
  // Key and field names differ, so a change to the pairing must be made in writer and reader
  // together. Otherwise the length flag would come back from another flag's key.
  EXPECT_STREQ(element.child_value("show_stock_width_column"), "0");
  EXPECT_STREQ(element.child_value("show_stock_length_column"), "0");  // spare_flag_2
  EXPECT_STREQ(element.child_value("show_stock_shape_column"), "0");
  t_interface_layout read = startup_layout();
  read_interface_layout_xml(read, element);
  EXPECT_EQ(read.show_stock_length, 0);
  EXPECT_EQ(read.show_stock_shape, 0);
}

TEST(InterfaceLayout, SwitchesChooseGroupsButNoStoredFlagIsLost)
{
  t_interface_layout layout = startup_layout();
  layout.show_parts_angles = 0;    // its reader gives 1 when the key is absent
  layout.show_stock_quantity = 0;  // has no key among the older ones
  pugi::xml_document document;
  pugi::xml_node element = document.append_child("interface_layout");
  write_interface_layout_xml(layout, element, false, true, true);
  // With the first switch off, neither of these lists is written.
  EXPECT_FALSE(element.child("DemandUtilizationColsWidth1D"));
  EXPECT_FALSE(element.child("ImportPartsColsWidth"));
  EXPECT_TRUE(element.child("ManualPolygonColsWidth"));
  EXPECT_TRUE(element.child("DiagramColsWidth2D"));  // count 3 here
  // The first and last elements pin the order in which the groups are written.
  EXPECT_STREQ(element.first_child().name(), "two_panels");
  EXPECT_STREQ(element.last_child().name(), "OpenInventoryFilterIndex");
  // Reading back proves that both zeros were stored: without its key the angles flag would become
  // 1, and the quantity flag would keep its start-up 1.
  t_interface_layout read = startup_layout();
  read_interface_layout_xml(read, element);
  EXPECT_EQ(read.show_parts_angles, 0);
  EXPECT_EQ(read.show_stock_quantity, 0);

  pugi::xml_document none;
  write_interface_layout_xml(layout, none.append_child("interface_layout"), false, false, false);
  EXPECT_FALSE(none.first_child().child("show_parts_grain_column"));
  EXPECT_FALSE(none.first_child().child("show_stock_shape_column"));
  EXPECT_FALSE(none.first_child().child("CutsColsWidth2D"));
  EXPECT_TRUE(none.first_child().child("products_cols_width"));  // stored whenever used

  pugi::xml_document all;
  write_interface_layout_xml(layout, all.append_child("interface_layout"), true, true, true);
  EXPECT_TRUE(all.first_child().child("GraphicColsWidth1D"));  // written even when empty
}

TEST(InterfaceLayout, WidthListSetStaysWithinItsCapacity)
{
  t_width_list<2> list;
  // Four values for a capacity of two: the first two are kept and the count stops at 2, so nothing
  // is written past the array.
  list.set({1, 2, 3, 4});
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.widths[1], 2);
}

}  // namespace
