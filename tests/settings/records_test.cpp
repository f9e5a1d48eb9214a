/*
 * Checks how the settings records are read from and written to pugixml elements. Most reading
 * tests start from a record with chosen values, read a short fragment over it and tell apart three
 * outcomes: the key's value was taken, a fixed value replaced a missing or unusable key, or the
 * member was left alone. The state before the read therefore matters as much as the fragment.
 * Writing tests look at element order and text or read the element into a second record, and a few
 * tests involve no XML at all.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "settings/font_description.h"
#include "settings/interface_options.h"
#include "settings/label_layout.h"
#include "settings/project_header.h"
#include "settings/field_tables.h"
#include "settings_test_helpers.h"

namespace {

// pugixml answers a missing child with a null node whose value is an empty string, so an absent
// element and an empty one both give "" here.
std::string element_text(pugi::xml_node parent, const char* key)
{
  return parent.child(key).child_value();
}

// Most missing scalar keys are reset to fixed values, while a missing sub-record element leaves
// its record untouched. The two image margins are scalars too, but they are kept.
TEST(InterfaceOptions, EmptyElementGivesFixedValuesAndKeepsSubRecords)
{
  t_interface_options o;
  // Everything away from its default first.
  o.set_language("German");
  o.line_thickness_cuts = o.line_thickness_edge_bands = 4;
  o.group_similar_layout = o.mirror = o.display_the_size_for_small_waste = 0;
  o.move_pieces = o.save_all_images = o.same_trim_for_all_edges = 1;
  o.image_size_to_file = 99;
  o.save_image_filter_index = 3;
  o.image_margin_2d = o.image_margin_1d = 7;
  o.font.size = 30;
  o.my_company.name = "Firma";
  o.show_info_2d.show_edge_band = 0;
  o.print_options.print_margins.top = 9;
  o.dxf_export_options.font_height = 2.0;
  // Taken after the changes and before the read, so the comparisons below show that the records
  // were left alone and not merely reset to their defaults.
  const t_interface_options before = o;

  auto document = parse_xml("<interface_settings/>");
  read_interface_options_xml(o, document.first_child());
  EXPECT_STREQ(o.language, "English");
  EXPECT_EQ(o.line_thickness_cuts, 1);
  EXPECT_EQ(o.line_thickness_edge_bands, 1);
  EXPECT_EQ(o.group_similar_layout, 1);
  EXPECT_EQ(o.mirror, 1);
  EXPECT_EQ(o.display_the_size_for_small_waste, 1);
  EXPECT_EQ(o.move_pieces, 0);
  EXPECT_EQ(o.save_all_images, 0);
  EXPECT_EQ(o.same_trim_for_all_edges, 0);
  EXPECT_EQ(o.image_size_to_file, 720);
  EXPECT_EQ(o.save_image_filter_index, 0);
  // Untouched: margins, fonts, company, display, print and DXF records.
  EXPECT_EQ(o.image_margin_2d, 7);
  EXPECT_EQ(o.image_margin_1d, 7);
  EXPECT_TRUE(o.font == before.font);
  EXPECT_TRUE(o.my_company == before.my_company);
  EXPECT_TRUE(o.show_info_2d == before.show_info_2d);
  EXPECT_TRUE(o.print_options == before.print_options);
  EXPECT_TRUE(o.dxf_export_options == before.dxf_export_options);
}

// An element that is present but has no keys is still read, so each missing key takes the reader's
// own fallback, which can differ from the value in a new record. Only an absent element leaves its
// record alone.
TEST(InterfaceOptions, EmptySubRecordsGiveTheirMissingValues)
{
  t_interface_options o;
  auto document = parse_xml("<interface_settings><show_info_2d/><show_info_1d/><print_statistics_options_2d/>"
                            "<dxf_export_options/><my_company/></interface_settings>");
  o.dxf_export_options.text_layer_name = "TEXT";
  o.my_company.city = "Graz";
  read_interface_options_xml(o, document.first_child());
  EXPECT_EQ(o.show_info_2d.show_edge_band, 0);  // a new record has 1
  EXPECT_EQ(o.show_info_2d.show_part_size_2d, 1);
  EXPECT_EQ(o.show_info_1d.as_text, 0);                     // a new record has 1
  EXPECT_EQ(o.print_statistics_options_2d.title, 1);        // a new record has 0
  EXPECT_EQ(o.print_statistics_options_1d.title, 0);        // element absent: unchanged
  EXPECT_EQ(o.dxf_export_options.export_customer_name, 1);  // a new record has 0
  EXPECT_EQ(o.dxf_export_options.text_layer_name, "0");
  EXPECT_EQ(o.my_company.city, "");
}

// Units are held to 0 to 6: -1 becomes 0, 9 becomes 6, and so does 99999999999, which does not fit
// a 32-bit int. A missing unit gives 4. A height must be finite and above zero, otherwise 50 is
// used; 0.5 passes, so the lower limit is not 1.
TEST(InterfaceOptions, DxfUnitsAndTextHeightAreHeldToWhatTheExportCanWrite)
{
  const struct {
    const char* xml;
    int unit;
    double height;
  } cases[] = {
      {"<d><measurement_unit>6</measurement_unit><font_height>2.5</font_height></d>", 6, 2.5},
      {"<d><measurement_unit>-1</measurement_unit><font_height>0.5</font_height></d>", 0, 0.5},
      {"<d><measurement_unit>9</measurement_unit><font_height>0</font_height></d>", 6, 50.0},
      {"<d><measurement_unit>99999999999</measurement_unit><font_height>-3</font_height></d>", 6, 50.0},
      {"<d><font_height>inf</font_height></d>", 4, 50.0},
      {"<d><font_height>nan</font_height></d>", 4, 50.0},
  };
  for (const auto& c : cases) {
    t_dxf_export_options o;
    auto document = parse_xml(c.xml);
    read_dxf_export_options_xml(o, document.first_child());
    EXPECT_EQ(o.measurement_unit, c.unit) << c.xml;
    EXPECT_EQ(o.font_height, c.height) << c.xml;
  }
}

// The values run top, bottom, left, right, first absolute and then in percent. A side with neither
// key gets 10 and 5. A plain key alone counts as the percentage, so 7 lands in top_percent and the
// absolute top keeps its 3. With both keys each goes to its own member.
TEST(InterfaceOptions, PrintMarginsFallBackPerSide)
{
  const struct {
    const char* name;
    const char* xml;
    t_print_margins expected;  // read over a record with every value 3
  } cases[] = {
      {"plain key is an older percentage", "<m><top>7</top></m>", {3, 10, 10, 10, 7, 5, 5, 5}},
      {"nothing", "<m/>", {10, 10, 10, 10, 5, 5, 5, 5}},
      {"both keys", "<m><left_percent>8</left_percent><left>9</left></m>", {10, 10, 9, 10, 5, 5, 8, 5}},
      {"percent only keeps absolute", "<m><right_percent>6</right_percent></m>", {10, 10, 10, 3, 5, 5, 5, 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 3 differs from both fallbacks, 10 and 5, so a value that was kept can be told from one that
    // was reset.
    t_print_margins m{3, 3, 3, 3, 3, 3, 3, 3};
    auto document = parse_xml(c.xml);
    read_margins_xml(m, document.first_child());
    EXPECT_TRUE(m == c.expected) << m.top << " " << m.bottom << " " << m.left << " " << m.right << " " << m.top_percent
                                 << " " << m.bottom_percent << " " << m.left_percent << " " << m.right_percent;
  }
}

TEST(InterfaceOptions, CellAndDesignMarginsAreReadBack)
{
  // They are written, so they are read too: a stored value is not lost.
  t_interface_options written;
  written.cell_margin = 3;
  written.design_margin = 8;
  pugi::xml_document document;
  write_interface_options_xml(written, document.append_child("interface_settings"));
  EXPECT_EQ(element_text(document.first_child(), "cell_margin"), "3");
  t_interface_options read;
  read_interface_options_xml(read, document.first_child());
  EXPECT_EQ(read.cell_margin, 3);
  EXPECT_EQ(read.design_margin, 8);
}

// A text of 199 bytes is taken whole. One of 200 is refused, not shortened: set_language returns
// false and the old text stays, while the XML reader falls back to "English".
TEST(InterfaceOptions, LanguageFieldHoldsAtMost199Bytes)
{
  t_interface_options o;
  const std::string fits(199, 'a');
  const std::string too_long(200, 'a');
  EXPECT_TRUE(o.set_language(fits.c_str()));
  EXPECT_EQ(std::string(o.language), fits);
  EXPECT_FALSE(o.set_language(too_long.c_str()));
  EXPECT_EQ(std::string(o.language), fits);
  EXPECT_FALSE(o.set_language(nullptr));

  for (const auto& [text, expected] : {std::pair{fits, fits}, {too_long, std::string("English")}}) {
    pugi::xml_document document;
    pugi::xml_node element = document.append_child("interface_settings");
    append_text_element(element, "language", text);
    t_interface_options read;
    // Starts from a third language, so the fallback cannot be confused with a value that was
    // simply kept.
    read.set_language("Danish");
    read_interface_options_xml(read, element);
    EXPECT_EQ(std::string(read.language), expected);
  }
}

TEST(InterfaceOptions, WrittenOrderOfTheFirstKeys)
{
  pugi::xml_document document;
  write_interface_options_xml(t_interface_options{}, document.append_child("interface_settings"));
  std::string names;
  for (pugi::xml_node child : document.first_child().children()) {
    names += child.name();
    names += ' ';
    // The name is added before this check, so the expected text ends with font and its trailing
    // space.
    if (std::string(child.name()) == "font")
      break;
  }
  EXPECT_EQ(names, "line_thickness_cuts line_thickness_edge_bands show_info_1d show_info_2d "
                   "display_the_size_for_small_waste font ");
  EXPECT_STREQ(document.first_child().last_child().name(), "dxf_export_options");
}

TEST(CsvExportOptions, StartingValues)
{
  t_csv_export_options parts{',', ',', 0};
  init_parts_csv_options(parts);
  EXPECT_EQ(parts.list_separator, ';');
  EXPECT_EQ(parts.decimal_separator, '.');
  EXPECT_EQ(parts.header, 1);
  t_results_csv_export_options results{0, 0, 0, ',', ',', 1};
  init_results_csv_options(results);
  // The three flags start at 0, so the sum is 3 once each has become 1.
  EXPECT_EQ(results.pieces + results.waste + results.cuts, 3);
  EXPECT_EQ(results.list_separator, ';');
  EXPECT_EQ(results.all_results, 1);  // left as it was
}

// The fixed values are not always those of a new layout: label_margin falls to 0.0, although a new
// one is written as 0.100000 in WrittenFormAndRoundTrip. The font is a sub-record and stays when
// its element is missing.
TEST(LabelLayout, EmptyElementGivesFixedValuesAndKeepsTheFont)
{
  t_label_layout layout;
  layout.font.face = "Kept";
  layout.text1 = "old";
  layout.show_date = 0;
  auto document = parse_xml("<demand_labels/>");
  read_label_layout_xml(layout, document.first_child());
  EXPECT_EQ(layout.num_rows, 8);
  EXPECT_EQ(layout.num_cols, 3);
  EXPECT_EQ(layout.paper_top_margin_percent, 0.0);
  EXPECT_EQ(layout.label_margin, 0.0);
  EXPECT_EQ(layout.show_date, 1);
  EXPECT_EQ(layout.print_1d, 0);
  EXPECT_EQ(layout.print_2d, 0);  // a new record has 1
  EXPECT_EQ(layout.text1, "");
  EXPECT_EQ(layout.print_all_parts, 1);
  EXPECT_EQ(layout.font.face, "Kept");
}

// A flag becomes 1 for 5 and 0 for -1. Counts tell a missing key from an unusable one: without
// num_cols the layout gets 3, but with -4 or the unreadable x it gets 1.
TEST(LabelLayout, FlagsAndCountsFromText)
{
  const struct {
    const char* xml;
    int show_date;
    int rows;
    int cols;
  } cases[] = {
      {"<l><show_date>5</show_date></l>", 1, 8, 3},
      {"<l><show_date>-1</show_date></l>", 0, 8, 3},
      {"<l><num_rows>0</num_rows><num_cols>-4</num_cols></l>", 1, 1, 1},  // the printout divides by them
      {"<l><num_rows>12</num_rows><num_cols>x</num_cols></l>", 1, 12, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.xml);
    t_label_layout layout;
    auto document = parse_xml(c.xml);
    read_label_layout_xml(layout, document.first_child());
    EXPECT_EQ(layout.show_date, c.show_date);
    EXPECT_EQ(layout.num_rows, c.rows);
    EXPECT_EQ(layout.num_cols, c.cols);
  }
}

// The two trailing spaces in the text must come back unchanged. The pass goes through nodes in
// memory, without saving and parsing the document in between.
TEST(LabelLayout, WrittenFormAndRoundTrip)
{
  t_label_layout layout;
  layout.text1 = "Grüße  ";
  layout.font.bold = 1;
  pugi::xml_document document;
  write_label_layout_xml(layout, document.append_child("l"));
  pugi::xml_node element = document.first_child();
  EXPECT_STREQ(element.first_child().name(), "font");
  EXPECT_EQ(element_text(element, "label_margin"), "0.100000");
  EXPECT_STREQ(element.last_child().name(), "print_all_parts");
  t_label_layout read;
  read_label_layout_xml(read, element);
  EXPECT_TRUE(read == layout);
}

// A size of zero, below zero or far past the largest becomes 10, not the nearest limit. A missing
// name keeps the old face, but a name that is present and empty clears it. Missing style flags
// fall to 0, and an italic of 3 is stored as 1.
TEST(FontDescription, ReadingRules)
{
  const struct {
    const char* name;
    const char* xml;
    t_font_description expected;  // read over {"Old", 30, 1, 1}
  } cases[] = {
      {"name only", "<f><name>Sans</name></f>", {"Sans", 10, 0, 0}},
      {"empty element keeps the face", "<f/>", {"Old", 10, 0, 0}},
      {"all keys", "<f><name>Mono</name><size>9</size><bold>1</bold><italic>3</italic></f>", {"Mono", 9, 1, 1}},
      {"zero size", "<f><size>0</size></f>", {"Old", 10, 0, 0}},
      {"negative size", "<f><size>-5</size></f>", {"Old", 10, 0, 0}},
      {"enormous size", "<f><size>100000</size></f>", {"Old", 10, 0, 0}},
      {"largest size", "<f><size>1000</size></f>", {"Old", 1000, 0, 0}},
      {"empty face", "<f><name></name></f>", {"", 10, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    t_font_description font{"Old", 30, 1, 1};
    auto document = parse_xml(c.xml);
    read_font_description_xml(font, document.first_child());
    EXPECT_EQ(font.face, c.expected.face);
    EXPECT_EQ(font.size, c.expected.size);
    EXPECT_EQ(font.bold, c.expected.bold);
    EXPECT_EQ(font.italic, c.expected.italic);
  }
}

TEST(ProjectHeader, OnlyTheCommentIsReadBack)
{
  t_project_header written;
  written.demand_file_name = "/home/u/parts.xml";
  written.inventory_file_name = "/home/u/stock.xml";
  written.version = "2023.4.8.4.beta";
  written.comments = "Küche, 2. Stock";
  // Counted as in the C library's tm, with years from 1900 and months from 0, so 124 and 1 mean
  // February 2024.
  written.creation_time = {124, 1, 3, 9, 5, 7, 0};
  pugi::xml_document document;
  pugi::xml_node data = document.append_child("data");
  write_project_header_xml(written, data);
  EXPECT_EQ(element_text(data.child("creation_time"), "year"), "124");
  EXPECT_EQ(element_text(data.child("creation_time"), "mon"), "1");
  EXPECT_EQ(element_text(data.child("creation_time"), "sec"), "7");
  EXPECT_EQ(element_text(data, "working_dir"), "");

  t_project_header reader;
  reader.version = "mine";
  const t_creation_time started = reader.creation_time;
  read_project_header_xml(reader, data);
  EXPECT_EQ(reader.comments, written.comments);
  EXPECT_EQ(reader.version, "mine");
  EXPECT_EQ(reader.demand_file_name, "");
  EXPECT_TRUE(reader.creation_time == started);

  // The reader still holds the first comment, so this shows that a missing comment clears it
  // instead of keeping it.
  auto empty = parse_xml("<data/>");
  read_project_header_xml(reader, empty.first_child());
  EXPECT_EQ(reader.comments, "");
}

TEST(ProjectHeader, CreationTimeIsTheLocalTimeAtConstruction)
{
  const t_project_header header;
  EXPECT_GE(header.creation_time.year, 120);
  EXPECT_GE(header.creation_time.mday, 1);
  EXPECT_LE(header.creation_time.mon, 11);
}

// The loop runs over sizeof and not over a list of members, so a flag added to the struct later is
// covered without touching the test.
TEST(ProjectSections, ClearSetsAllSeventeenFlagsToZero)
{
  t_project_sections sections;
  std::memset(static_cast<void*>(&sections), 1, sizeof sections);
  clear_project_sections(sections);
  const auto* bytes = reinterpret_cast<const unsigned char*>(&sections);
  for (std::size_t i = 0; i < sizeof sections; ++i)
    EXPECT_EQ(bytes[i], 0) << i;
}

}  // namespace
