/*
 * Exercises reading and writing of part and stock rows as XML, both as single elements and as
 * whole files. Fully filled samples are written, read back and compared while a decimal-comma
 * locale is active, so number formatting may not depend on the locale. Hand-written rows then pin
 * down which value each absent, outdated or unreadable key yields. The last tests feed in broken
 * files and an unwritable target, checking the reported status, the list's contents and its
 * up_to_date flag. The tests share only the sample builders and the comparison helper.
 */
#include "project/parts_stock_xml.h"

#include "project_shapes.h"
#include "project_test_support.h"
#include "support/project_numeric_locale.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// Every stored field away from its default.
t_part full_part()
{
  t_part part;
  part.shape = arched_shape_with_holes();
  part.length = mixed(300);
  part.width = mixed(350);
  part.quantity = 7;
  part.grain = 2;
  part.allow_rotation = 0;
  part.label = text(L"A;1, \"x\" – ä 中");
  // 2^40 + 5 = 1099511627781 does not fit in 32 bits, so an id narrowed on the way out or in would
  // come back changed.
  part.id = (std::int64_t{1} << 40) + 5;
  part.material = text(L"MDF ä");
  part.use_it = 0;
  part.customer = text(L"Müller\nGmbH");
  part.edge_band.top_name = text(L"ABS 2");
  part.edge_band.left_name = text(L"Eiche");
  part.edge_band.right_name = text(L"PVC");
  part.edge_band.top_thick = mixed(2);
  part.edge_band.left_thick = mixed(0, 1, 16);
  part.edge_band.right_thick = mixed(0.4);
  part.angle_1 = 45;
  part.angle_2 = 30.25;
  part.grinding.top_thick = mixed(1, 1, 2);
  part.grinding.bottom_thick = mixed(0.1);
  part.rotation_step = 22.5;
  // Fractional entries matter here: a decimal comma would break them. 187.125 is 187 + 1/8, exact
  // in binary, so it can be compared without a tolerance.
  part.rotation_table = {0, 22.5, 187.125};
  part.allow_mirror = 1;
  part.color = 0x123456;
  part.utilized_in_optimization = 1;
  return part;
}

// Stock counterpart of the sample part, without a shape; the round-trip test adds one to a copy.
// The id, -(2^35) = -34359738368, is both negative and beyond 32 bits.
t_stock full_stock()
{
  t_stock stock;
  stock.length = mixed(2800);
  stock.width = mixed(2070, 1, 8);
  stock.quantity = 12;
  stock.grain = 1;
  stock.label = text(L"Lager 3; \"oben\"");
  stock.id = -(std::int64_t{1} << 35);
  stock.material = text(L"Spanplatte ö");
  stock.price = 41.255;
  stock.trim.top_thick = mixed(10);
  stock.trim.left_thick = mixed(5, 1, 4);
  stock.trim.bottom_thick = mixed(0.5);
  stock.trim.right_thick = mixed(7);
  stock.priority = 4;
  stock.use_it = 0;
  return stock;
}

// Works only for parts whose shape has holes, as full_part builds them. The separate checks after
// equals name the field that differs when a round trip fails.
void expect_same_part(const t_part& read, const t_part& written)
{
  EXPECT_TRUE(read.equals(written));
  EXPECT_EQ(read.quantity, written.quantity);
  EXPECT_EQ(read.id, written.id);
  EXPECT_EQ(read.utilized_in_optimization, written.utilized_in_optimization);
  EXPECT_EQ(read.grain, written.grain);
  EXPECT_EQ(read.allow_rotation, written.allow_rotation);
  EXPECT_EQ(read.rotation_step, written.rotation_step);
  // Stops before the null pointer would be followed. ASSERT returns from this helper only, so the
  // calling test carries on after a failure here.
  ASSERT_TRUE(read.shape != nullptr);
  EXPECT_TRUE(read.shape->has_holes());
  EXPECT_TRUE(fraction_equals(read.edge_band.left_thick, written.edge_band.left_thick));
}

TEST(PartsAndStockXml, EveryFieldSurvivesBothElementFormsAndBothFiles)
{
  // Has to outlive every save and load below, since both directions are to be tested under the
  // decimal comma.
  t_scoped_decimal_comma_locale comma;
  // Without such a locale the number checks would prove nothing, so the whole test is skipped,
  // stock included.
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale available";

  const t_part part = full_part();
  // Two writers, one reader: read_part_xml gets no hint which form the row holds and must restore
  // the same part from either.
  for (const bool shape_form : {false, true}) {
    SCOPED_TRACE(shape_form ? "project form" : "parts file form");
    pugi::xml_document document;
    pugi::xml_node row = document.append_child("row");
    ASSERT_TRUE(shape_form ? write_shaped_part_xml(part, row) : write_part_xml(part, row));
    t_part read;
    ASSERT_TRUE(read_part_xml(read, row));
    expect_same_part(read, part);
  }

  t_parts_list parts;
  parts.parts.push_back(part);
  // An almost untouched part shares the file with the full one, to show that defaults survive a
  // save as well.
  parts.parts.push_back(t_part());
  parts.parts.back().length = mixed(10);
  parts.parts.back().customer = text(L"  ");  // blanks alone are a text too
  t_temporary_path parts_file("parts.xml");
  ASSERT_TRUE(save_parts_file(parts, parts_file.path()));
  EXPECT_EQ(parts.up_to_date, 1);
  const std::string content = read_whole_file(parts_file.path());
  // A value below one, such as 0.4, would start its element's text with "0," if the locale leaked
  // into the writer.
  EXPECT_EQ(content.find(">0,"), std::string::npos) << "a decimal comma reached the file";
  EXPECT_NE(content.find("<rotation_step>22.5</rotation_step>"), std::string::npos);
  EXPECT_NE(content.find("<id>1099511627781</id>"), std::string::npos);
  t_parts_list loaded;
  // Cleared first, so that the 1 expected below can only come from the load.
  loaded.up_to_date = 0;
  ASSERT_TRUE(load_parts_file(loaded, parts_file.path()));
  EXPECT_EQ(loaded.up_to_date, 1);
  ASSERT_EQ(loaded.size(), 2);
  expect_same_part(loaded.parts[0], part);
  EXPECT_EQ(loaded.parts[0].row_index, 0);
  EXPECT_EQ(loaded.parts[1].row_index, 1);
  EXPECT_TRUE(loaded.parts[1].equals(parts.parts[1]));
  // "Not set" must survive as 255. A row with neither grain nor allow_rotation reads as
  // allow_rotation 1, so a saved default part has to stay distinguishable from such a row.
  EXPECT_EQ(loaded.parts[1].grain, 255);
  EXPECT_EQ(loaded.parts[1].allow_rotation, 255);

  t_stock_list stock;
  stock.stock.push_back(full_stock());
  t_stock round = full_stock();
  // The size is set to 2 x 600 = 1200 because reading takes length and width from the shape's box;
  // other values would not compare equal afterwards.
  round.shape = circle_shape(600);
  round.length = mixed(1200);
  round.width = mixed(1200);
  stock.stock.push_back(round);
  t_temporary_path stock_file("stock.xml");
  ASSERT_TRUE(save_stock_file(stock, stock_file.path()));
  t_stock_list loaded_stock;
  ASSERT_TRUE(load_stock_file(loaded_stock, stock_file.path()));
  ASSERT_EQ(loaded_stock.size(), 2);
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const t_stock& a = loaded_stock.stock[static_cast<std::size_t>(i)];
    const t_stock& b = stock.stock[static_cast<std::size_t>(i)];
    EXPECT_TRUE(a.equals(b));
    EXPECT_EQ(a.quantity, b.quantity);
    EXPECT_EQ(a.id, b.id);
    EXPECT_EQ(a.row_index, i);
  }
  EXPECT_TRUE(loaded_stock.stock[1].is_true_shape());
}

TEST(PartsAndStockXml, OlderKeysAndMissingKeys)
{
  // One row body, read once as a part and once as a stock row. A null check skips that reading,
  // for keys that concern only one of the two.
  struct t_case {
    const char* name;
    const char* xml;
    std::function<void(const t_part&)> check_part;
    std::function<void(const t_stock&)> check_stock;
  };
  // The two readers do not agree everywhere: an empty use_it element gives 1 for a part but 0 for
  // a stock row.
  const t_case cases[] = {
      {"height means width, width means length", "<height>500</height><width>1200</width>",
       [](const t_part& p) {
         EXPECT_DOUBLE_EQ(p.length.to_double(), 1200);
         EXPECT_DOUBLE_EQ(p.width.to_double(), 500);
       },
       [](const t_stock& s) { EXPECT_DOUBLE_EQ(s.length.to_double(), 1200); }},
      {"useit without use_it", "<useit>0</useit>", [](const t_part& p) { EXPECT_EQ(p.use_it, 0); },
       [](const t_stock& s) { EXPECT_EQ(s.use_it, 0); }},
      {"use_it without text", "<use_it/>", [](const t_part& p) { EXPECT_EQ(p.use_it, 1); },
       [](const t_stock& s) { EXPECT_EQ(s.use_it, 0); }},
      {"use_it 7", "<use_it>7</use_it>", [](const t_part& p) { EXPECT_EQ(p.use_it, 1); },
       [](const t_stock& s) { EXPECT_EQ(s.use_it, 1); }},
      {"trim_left alone", "<trim_left>5</trim_left>", nullptr,
       [](const t_stock& s) {
         EXPECT_DOUBLE_EQ(s.trim.left_thick.to_double(), 5);
         EXPECT_DOUBLE_EQ(s.trim.top_thick.to_double(), 0);
       }},
      // Older files hold a grain and no rotation permission: "not set".
      {"grain without allow_rotation", "<grain>-1</grain>",
       [](const t_part& p) {
         EXPECT_EQ(p.grain, 255);
         EXPECT_EQ(p.allow_rotation, 255);
       },
       [](const t_stock& s) { EXPECT_EQ(s.grain, 255); }},
      {"neither grain nor allow_rotation", "<length>5</length>",
       [](const t_part& p) {
         EXPECT_EQ(p.grain, 255);
         // The fallback depends on the other keys: with neither key it is 1, with a grain alone
         // 255, and with a grain plus a rotation step of 90 it is 1 again.
         EXPECT_EQ(p.allow_rotation, 1);
         EXPECT_EQ(p.quantity, 1);
         EXPECT_EQ(p.color, 0xffffff);
         EXPECT_EQ(p.id, -1);
         EXPECT_DOUBLE_EQ(p.angle_1, 90);
       },
       [](const t_stock& s) {
         EXPECT_EQ(s.grain, 255);
         EXPECT_EQ(s.priority, 0);
         EXPECT_EQ(s.id, -1);
       }},
      {"step 90 without allow_rotation", "<grain>1</grain><rotation_step>90</rotation_step>",
       [](const t_part& p) { EXPECT_EQ(p.allow_rotation, 1); }, nullptr},
      {"stored allow_rotation wins",
       "<grain>1</grain><allow_rotation>0</allow_rotation><rotation_step>90</rotation_step>",
       [](const t_part& p) { EXPECT_EQ(p.allow_rotation, 0); }, nullptr},
      {"rotation table with a word", "<rotation_table>0 90 x 180 </rotation_table>",
       [](const t_part& p) {
         // Reading stops at the first entry that is no number, so the 180 behind the x is dropped
         // while 0 and 90 are kept.
         EXPECT_EQ(p.rotation_table, (std::vector<double>{0, 90}));
       },
       nullptr},
      {"rotation table of four", "<rotation_table>0 90 180 270 </rotation_table>",
       [](const t_part& p) { EXPECT_EQ(p.rotation_count(), 4); }, nullptr},
      {"64-bit id", "<id>4294967297</id>", [](const t_part& p) { EXPECT_EQ(p.id, 4294967297); },
       [](const t_stock& s) { EXPECT_EQ(s.id, 4294967297); }},
      {"numbers that are no numbers", "<quantity>abc</quantity><color>99999999999</color><length>inf</length>",
       [](const t_part& p) {
         // Unreadable plain numbers do not fail the row: each falls back to its default. The color
         // is too large for 32 bits and is replaced, not clipped.
         EXPECT_EQ(p.quantity, 1);
         EXPECT_EQ(p.color, 0xffffff);
         EXPECT_DOUBLE_EQ(p.length.to_double(), 0);
       },
       [](const t_stock& s) { EXPECT_EQ(s.quantity, 1); }},
      {"shape box decides the size",
       "<shape><main_shape><circle><center_x>50</center_x><center_y>50</center_y><radius>50</radius></circle>"
       "</main_shape></shape><length>1</length><width>2</width>",
       [](const t_part& p) {
         // Centre 50 and radius 50 span 0 to 100 on both axes, which overrides the stored length 1
         // and width 2.
         EXPECT_DOUBLE_EQ(p.length.to_double(), 100);
         EXPECT_DOUBLE_EQ(p.width.to_double(), 100);
       },
       [](const t_stock& s) { EXPECT_DOUBLE_EQ(s.width.to_double(), 100); }},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    pugi::xml_document document;
    ASSERT_TRUE(document.load_string((std::string("<row>") + c.xml + "</row>").c_str()));
    if (c.check_part) {
      // A fresh object for each case, so values absent from the row show the reader's defaults and
      // nothing left from an earlier case.
      t_part part;
      EXPECT_TRUE(read_part_xml(part, document.child("row")));
      c.check_part(part);
    }
    if (c.check_stock) {
      t_stock stock;
      EXPECT_TRUE(read_stock_xml(stock, document.child("row")));
      c.check_stock(stock);
    }
  }
}

TEST(PartsAndStockXml, DamagedFilesFailAndLeaveTheList)
{
  t_temporary_path file("parts.xml");
  t_parts_list list;
  list.parts.push_back(full_part());
  using enum t_list_file_status;
  struct t_case {
    const char* content;
    t_list_file_status status;
    // Counted from zero, so 1 is the second row; -1 where the fault belongs to no single row.
    int row;  // of a damaged row
  };
  const t_case cases[] = {
      {"", not_xml, -1},
      {"<data><parts><row>", not_xml, -1},                          // cut short
      {"<data><stock><row/></stock></data>", wrong_content, -1},    // no parts element
      {"<other><parts><row/></parts></other>", wrong_content, -1},  // wrong root
      // A polygon announcing more vertices than it holds, in the second row:
      // refused with the count named.
      {"<data><parts><row><length>5</length></row><row><shape><main_shape><polygon><num_vertices>1073741825</"
       "num_vertices>"
       "<vertex><x>0</x><y>0</y></vertex></polygon></main_shape></shape></row></parts></data>",
       invalid_value, 1},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.content);
    write_whole_file(file.path(), c.content);
    // The same list goes through all cases, so a failed load must leave its single part intact
    // each time.
    const t_list_file_result result = load_parts_file(list, file.path());
    EXPECT_FALSE(result);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.row, c.row);
    ASSERT_EQ(list.size(), 1);
    EXPECT_TRUE(list.parts[0].equals(full_part()));
  }
  // The parser's offset points into the text that went wrong.
  write_whole_file(file.path(), "<data><parts><row></parts></data>");
  const t_list_file_result mismatched = load_parts_file(list, file.path());
  EXPECT_EQ(mismatched.status, not_xml);
  // The opening tags take 6 + 7 + 5 = 18 characters, so the mismatched closing tag begins at
  // offset 18 and the fault cannot show earlier.
  EXPECT_GE(mismatched.offset, 18);
  EXPECT_EQ(load_parts_file(list, file.path() + ".missing").status, cannot_open);
  // A folder where the file should be is no file to read (the reader would
  // otherwise take its size as the bytes to read).
  std::filesystem::create_directories(file.path() + ".folder");
  EXPECT_EQ(load_parts_file(list, file.path() + ".folder").status, cannot_open);
  t_stock_list stock_of_folder;
  EXPECT_EQ(load_stock_file(stock_of_folder, file.path() + ".folder").status, cannot_open);
  // remove deletes a folder only while it is empty, which holds because the loads put nothing into
  // it.
  std::filesystem::remove(file.path() + ".folder");

  write_whole_file(file.path(), "<data><parts><other/></parts></data>");
  EXPECT_TRUE(load_parts_file(list, file.path()));
  // A parts element without any row is a valid empty list: unknown children are passed over, and
  // the part held so far is replaced, not added to.
  EXPECT_EQ(list.size(), 0);

  t_stock_list stock;
  write_whole_file(file.path(), "<data><parts/></data>");
  // The parts element that satisfies the parts loader is wrong content for the stock loader, which
  // needs a stock element.
  EXPECT_EQ(load_stock_file(stock, file.path()).status, wrong_content);
}

TEST(PartsAndStockXml, AFailedSaveKeepsTheOldFileAndClearsTheFlag)
{
  t_temporary_path file("parts.xml");
  write_whole_file(file.path(), "old");
  t_parts_list list;
  list.parts.push_back(full_part());
  // The target is a folder's child of a missing folder: nothing can be written.
  EXPECT_FALSE(save_parts_file(list, file.path() + ".d/parts.xml"));
  // The flag follows the outcome of the latest save: 0 after this failure, 1 after the successful
  // save below.
  EXPECT_EQ(list.up_to_date, 0);
  EXPECT_EQ(read_whole_file(file.path()), "old");
  // The target already exists with other content, so a successful save has to replace it.
  ASSERT_TRUE(save_parts_file(list, file.path()));
  EXPECT_EQ(list.up_to_date, 1);
  EXPECT_NE(read_whole_file(file.path()), "old");
}

}  // namespace
