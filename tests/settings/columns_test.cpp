/*
 * Exercises title tables, import field lists, import orders and grid column maps in memory, with
 * no file on disk. One helper builds a table from a list of titles and another flattens it to
 * strings, so a single comparison covers a whole table. XML comes from short literals or from a
 * document that the same test has just written. Every test builds its own objects, so the tests
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "settings/column_titles.h"
#include "settings/interface_settings.h"
#include "settings_test_helpers.h"

namespace {

// Walks slots() and not count(), so titles kept beyond the count after a shrink appear in the
// result too. Check count() separately where the two can differ.
std::vector<std::string> titles_of(const t_column_titles& table)
{
  std::vector<std::string> out;
  for (int i = 0; i < table.slots(); ++i)
    out.push_back(table.title(i));
  return out;
}

// Fills through set_title, which keeps a title in one slot only. A table holding the same title
// twice therefore has to come from read_xml.
t_column_titles table_of(std::vector<const char*> titles)
{
  t_column_titles table;
  // Needed before the loop: set_title refuses an index outside the slots.
  table.resize(static_cast<int>(titles.size()));
  for (int i = 0; i < static_cast<int>(titles.size()); ++i)
    table.set_title(i, titles[static_cast<std::size_t>(i)]);
  return table;
}

TEST(ColumnTitles, SetTitleKeepsEachTitleInOneSlot)
{
  t_column_titles table = table_of({"LENGTH", "", "", "", "", "WIDTH"});
  // "WIDTH" already sits in slot 5, so this moves it: slot 2 gains it and slot 5 becomes empty.
  table.set_title(2, "WIDTH");
  EXPECT_EQ(titles_of(table), (std::vector<std::string>{"LENGTH", "", "WIDTH", "", "", ""}));
  table.set_title(0, "");
  EXPECT_EQ(titles_of(table), (std::vector<std::string>{"", "", "WIDTH", "", "", ""}));
  // A null title clears the slot just as "" does.
  table.set_title(2, nullptr);
  EXPECT_EQ(titles_of(table), (std::vector<std::string>(6, "")));
  // Six slots allow 0 to 5, so both 6 and -1 are refused, while reading far outside gives "" and
  // not null.
  EXPECT_FALSE(table.set_title(6, "COLOR"));
  EXPECT_FALSE(table.set_title(-1, "COLOR"));
  EXPECT_STREQ(table.title(99), "");
}

TEST(ColumnTitles, ShrinkingKeepsTitlesBeyondTheCount)
{
  t_column_titles table = table_of({"", "", "", "", "", "", "", "COLOR"});
  // Only the count drops to 5. Slot 7 stays allocated, which is why growing back to 8 finds
  // "COLOR" again.
  table.resize(5);
  EXPECT_EQ(table.count(), 5);
  EXPECT_EQ(table.slots(), 8);
  table.resize(8);
  EXPECT_STREQ(table.title(7), "COLOR");
  table.resize(10);
  EXPECT_EQ(table.slots(), 10);
  // Titles beyond the count still take part in keeping titles unique.
  table.resize(3);
  table.set_title(0, "COLOR");
  EXPECT_STREQ(table.title(7), "");
  // A negative size counts as 0.
  table.resize(-4);
  EXPECT_EQ(table.count(), 0);
}

TEST(ColumnTitles, WriteAndReadWithAnEmptyColumn)
{
  const t_column_titles written = table_of({"LENGTH", "WIDTH", "QUANTITY", "", "LABEL", "COLOR"});
  pugi::xml_document document;
  written.write_xml(document.append_child("t"));
  pugi::xml_node element = document.first_child();
  EXPECT_STREQ(element.child_value("count"), "6");
  // The empty title still gets its own element, which keeps "LABEL" at position 4 when the table
  // is read back.
  EXPECT_TRUE(element.child("c3"));
  EXPECT_STREQ(element.child_value("c3"), "");
  t_column_titles read = table_of({"x"});
  read.read_xml(element);
  EXPECT_TRUE(read == written);
}

// The count alone decides how many slots a read gives. A missing, negative or too large count
// yields an empty table even when titles follow; with a count of 2, a missing c0 becomes "" and c5
// is ignored.
TEST(ColumnTitles, ReadingDoubtfulCounts)
{
  const struct {
    const char* xml;
    std::vector<std::string> titles;
  } cases[] = {
      {"<t><c0>LENGTH</c0></t>", {}},  // no count
      {"<t><count>-1</count><c0>LENGTH</c0></t>", {}},
      {"<t><count>4294967295</count><c0>LENGTH</c0></t>", {}},
      {"<t><count>1001</count></t>", {}},
      {"<t><count>2</count><c1>GRAIN</c1><c5>X</c5></t>", {"", "GRAIN"}},
      {"<t><count>2</count><c0>LABEL</c0><c1>LABEL</c1></t>", {"LABEL", "LABEL"}},  // not merged
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    // Starts filled, so a rejected count must also remove the old title.
    t_column_titles table = table_of({"OLD"});
    auto document = parse_xml(c.xml);
    table.read_xml(document.first_child());
    EXPECT_EQ(titles_of(table), c.titles);
    EXPECT_EQ(table.count(), table.slots());
  }
}

TEST(ColumnTitles, AssignAndFillFromFields)
{
  t_column_titles source = table_of({"A", "", "B"});
  // Leaves "B" in slot 2 beyond the count, so the copy is made from a table whose count and slots
  // differ.
  source.resize(2);
  t_column_titles copy;
  copy.assign(source);
  EXPECT_TRUE(copy == source);
  // Assigning a table to itself must not empty it before the titles are copied.
  copy.assign(copy);
  EXPECT_TRUE(copy == source);

  t_import_field_list fields;
  init_import_field_list(fields, 3);
  fields.set_field(0, "LENGTH", "Length", import_type_fraction_positive, 1);
  fields.set_field(1, "WIDTH", "Width", import_type_fraction_positive, 1);
  fields.set_field(2, nullptr, nullptr, import_type_text, 0);
  // Titles come from the keys, not the labels, and the field with a null key gives "". A null
  // list, as below, empties the table.
  copy.set_from_import_fields(&fields);
  EXPECT_EQ(titles_of(copy), (std::vector<std::string>{"LENGTH", "WIDTH", ""}));
  EXPECT_EQ(copy.count(), 3);
  copy.set_from_import_fields(nullptr);
  EXPECT_EQ(copy.slots(), 0);
}

TEST(ColumnTitles, MapToPartsColumns)
{
  t_parts_column_map map;
  // A stale position: mapping has to reset entries that no title matches, so Index ends at -1.
  map.Index = 5;
  map_column_titles(table_of({"length", "Length", "WIDTH", "GRAIN", "CUSTOMER"}), map);
  // Matching is case-sensitive, so neither "length" nor "Length" counts as "LENGTH".
  EXPECT_EQ(map.Length, -1);
  EXPECT_EQ(map.Width, 2);
  EXPECT_EQ(map.Grain, 3);
  EXPECT_EQ(map.Customer, 4);
  EXPECT_EQ(map.Index, -1);

  // Equal titles can come from a file; the later column wins.
  auto document = parse_xml("<t><count>5</count><c0>LENGTH</c0><c4>LENGTH</c4></t>");
  t_column_titles from_file;
  from_file.read_xml(document.first_child());
  map_column_titles(from_file, map);
  EXPECT_EQ(map.Length, 4);
  // Columns beyond the count are not mapped.
  from_file.resize(3);
  // With slot 4 outside the count, the "LENGTH" in slot 0 is the last one left to match.
  map_column_titles(from_file, map);
  EXPECT_EQ(map.Length, 0);
}

TEST(ImportFieldList, LookupsByKey)
{
  static const char length_label[] = "Length";
  t_import_field_list parts;
  init_import_field_list(parts, 2);
  EXPECT_EQ(parts.type_at(0), import_type_not_set);
  EXPECT_EQ(parts.key_at(0), nullptr);
  parts.set_field(0, "LENGTH", length_label, import_type_fraction_positive, 1);
  parts.set_field(1, "MATERIAL", nullptr, import_type_text, 0);
  parts.set_field(2, "OUT", nullptr, import_type_text, 0);  // no such entry: ignored
  t_import_field_list stock;
  init_import_field_list(stock, 1);
  stock.set_field(0, "PRICE", nullptr, import_type_real_not_negative, 0);
  t_import_field_list empty;

  EXPECT_EQ(parts.count(), 2u);
  // Compares addresses, not text: the list hands back the pointer it was given, so a label must
  // outlive the list.
  EXPECT_EQ(parts.label_of("LENGTH"), length_label);
  EXPECT_EQ(parts.label_of("length"), nullptr);
  EXPECT_EQ(parts.type_of("PRICE"), -1);
  EXPECT_EQ(stock.type_of("PRICE"), 4);
  EXPECT_EQ(parts.type_of(nullptr), -1);
  EXPECT_EQ(parts.required_of("LENGTH"), 1);
  EXPECT_EQ(parts.required_of("MATERIAL"), 0);
  EXPECT_EQ(parts.required_of("NONE"), -1);
  // A null key gives 0 on a list with entries but -1 on an empty one, whereas an unknown key gives
  // -1.
  EXPECT_EQ(parts.required_of(nullptr), 0);
  EXPECT_EQ(empty.required_of(nullptr), -1);
  EXPECT_EQ(empty.label_of("LENGTH"), nullptr);
  EXPECT_STREQ(parts.key_at(1), "MATERIAL");
  EXPECT_EQ(parts.key_at(7), nullptr);
  parts.clear();
  EXPECT_EQ(parts.count(), 0u);
}

TEST(ImportOrders, ReadingAndWriting)
{
  t_interface_settings settings;
  // Old values in the orders tell the cases apart: an element without a usable count empties its
  // order, but an absent element leaves it alone.
  settings.import_edge_bands_order.values = {4, 4};
  settings.import_extra_components_order.values = {1};
  auto document = parse_xml("<columns>"
                            "<import_stock_order><count>3</count><i1>8</i1></import_stock_order>"
                            "<import_parts_order><i0>5</i0></import_parts_order>"
                            "<import_sheets_bars_order><count>0</count><i0>1</i0><i1>2</i1></import_sheets_bars_order>"
                            "<import_extra_components_order><count>abc</count></import_extra_components_order>"
                            "</columns>");
  settings.import_parts_order.values = {9};
  read_import_columns_xml(settings, document.first_child());
  // Three places are made from the count, and those without an element hold -1.
  EXPECT_EQ(settings.import_stock_order.values, (std::vector<int>{-1, 8, -1}));
  EXPECT_TRUE(settings.import_parts_order.values.empty());
  EXPECT_TRUE(settings.import_sheets_bars_order.values.empty());
  EXPECT_TRUE(settings.import_extra_components_order.values.empty());
  EXPECT_EQ(settings.import_edge_bands_order.values, (std::vector<int>{4, 4}));  // absent: kept

  pugi::xml_document out;
  write_import_columns_xml(settings, out.append_child("columns"));
  pugi::xml_node empty = out.first_child().child("import_parts_order");
  EXPECT_STREQ(empty.child_value("count"), "0");
  EXPECT_FALSE(empty.child("i0"));
  EXPECT_TRUE(out.first_child().child("import_stock_as_string_order"));
}

TEST(ColumnMaps, HolderStartsWithEveryMapUnset)
{
  t_interface_settings settings;
  settings.parts_columns.Length = 0;
  settings.import_parts_order.values = {1};
  settings.stock_import_titles.resize(2);
  // Resets the import orders and title tables along with the maps, so the changed holder equals a
  // new one.
  init_grid_column_maps(settings);
  const t_interface_settings fresh;
  EXPECT_TRUE(settings == fresh);
  EXPECT_EQ(fresh.parts_columns.Length, -1);
  EXPECT_EQ(fresh.summary_rows.RunningTime, -1);
  // Not every map entry starts at -1: this one has a fixed starting position.
  EXPECT_EQ(fresh.polygon_columns.arc_center_y, 5);
  EXPECT_EQ(fresh.first_start, 1);
  EXPECT_EQ(fresh.interface_layout, nullptr);
  EXPECT_STREQ(fresh.program_version, "");
}

}  // namespace
