/*
 * Saves settings to real files in temporary folders, loads them back, and checks what missing,
 * broken or odd files leave in the holder. The holder only points to its layout record, and the
 * layout is stored and read only when that pointer is set, so tests that need it use a start-up
 * pair owning both parts. Loading works on top of the values already in the holder, which is why a
 * new holder is built wherever defaults matter. Damaged samples come from the test data folder.
 */
#include "settings/interface_settings.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <filesystem>

#include "settings_test_helpers.h"

namespace {

// A holder as window-mode start-up has it before the file is read.
struct t_startup_holder {
  // The settings point at the layout beside them, so build the pair in place and keep it there as
  // long as the settings are used.
  t_interface_settings settings;
  t_interface_layout layout;
  t_startup_holder()
  {
    init_interface_layout(layout);
    set_startup_counts(layout);
    settings.interface_layout = &layout;
  }
};

// Fills one holder with unusual values, saves it, loads the file into a second start-up holder and
// compares the two.
void expect_round_trip(unsigned char flag)
{
  t_temp_dir dir;
  t_startup_holder original;
  make_every_field_non_default(original.settings, original.layout, flag);
  const std::string path = dir.file("interface.xml");
  std::string error;
  // A failed ASSERT leaves only this helper, so the calling loop still goes on to the next flag
  // value.
  ASSERT_TRUE(save_interface_settings_file(original.settings, path.c_str(), false, true, true, &error)) << error;

  t_startup_holder loaded;
  // Without this copy the whole comparison at the end would fail on a field that the file never
  // holds.
  std::strcpy(loaded.settings.program_version, original.settings.program_version);  // not stored
  ASSERT_TRUE(load_interface_settings_file(loaded.settings, path.c_str()));
  // The parts are compared first so that a failure shows where the difference lies; the last check
  // covers the holder as a whole.
  EXPECT_TRUE(loaded.settings.interface_options == original.settings.interface_options);
  EXPECT_TRUE(loaded.settings.demand_labels == original.settings.demand_labels);
  EXPECT_TRUE(loaded.settings.inventory_labels == original.settings.inventory_labels);
  EXPECT_TRUE(loaded.layout == original.layout);
  EXPECT_TRUE(loaded.settings.parts_import_titles == original.settings.parts_import_titles);
  EXPECT_TRUE(loaded.settings.import_extra_components_order == original.settings.import_extra_components_order);
  EXPECT_TRUE(loaded.settings == original.settings);
}

TEST(InterfaceSettingsFile, EveryStoredValueSurvivesSaveAndLoad)
{
  // Runs with both values, since a two-valued flag reveals a lost key only when it differs from
  // what a missing key gives.
  for (unsigned char flag : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(flag));
    expect_round_trip(flag);
  }
}

TEST(InterfaceSettingsFile, RoundTripDoesNotDependOnADecimalCommaLocale)
{
  // Must live through the whole test, because the last check expects the comma to be in force
  // still.
  t_decimal_comma_locale comma;
  if (!comma.active())
    GTEST_SKIP() << "no decimal-comma locale available";
  for (unsigned char flag : {0, 1}) {
    SCOPED_TRACE(static_cast<int>(flag));
    expect_round_trip(flag);
  }
  // The file holds points, and nothing switched the locale behind our back.
  t_temp_dir dir;
  t_interface_settings settings;
  // The fraction matters: number formatting that follows the locale would write "12,500000", and
  // parsing that follows it would stop at the point and give 12.
  settings.interface_options.print_options.print_magnification = 12.5;
  ASSERT_TRUE(save_interface_settings_file(settings, dir.file("i.xml").c_str(), false, true, true));
  EXPECT_NE(read_file(dir.file("i.xml")).find("<print_magnification>12.500000</print_magnification>"),
            std::string::npos);
  ASSERT_TRUE(load_interface_settings_file(settings, dir.file("i.xml").c_str()));
  EXPECT_EQ(settings.interface_options.print_options.print_magnification, 12.5);
  EXPECT_EQ(std::localeconv()->decimal_point[0], ',');
}

TEST(InterfaceSettingsFile, EmptyDataKeepsConstructorValuesAndOtherRootsFail)
{
  t_temp_dir dir;
  const t_interface_settings fresh;
  const struct {
    const char* name;
    const char* text;
    bool loads;
  } cases[] = {
      {"empty data", "<data/>", true},
      {"other root", "<settings><first_start>0</first_start></settings>", false},
      {"not xml", "this is not xml <", false},
      {"truncated", "<data><interface_settings><language>Ger", false},
      {"empty file", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(dir.file("f.xml"), c.text);
    t_interface_settings settings;
    EXPECT_EQ(load_interface_settings_file(settings, dir.file("f.xml").c_str()), c.loads);
    // Holds for failed loads too. In the truncated case the text "Ger" has already begun inside
    // the language element, yet nothing of it may reach the holder.
    EXPECT_TRUE(settings == fresh);
  }
  t_interface_settings settings;
  EXPECT_FALSE(load_interface_settings_file(settings, dir.file("missing.xml").c_str()));
  EXPECT_FALSE(load_interface_settings_file(settings, nullptr));
}

TEST(InterfaceSettingsFile, FirstStartFlag)
{
  t_temp_dir dir;
  // A positive number gives 1, and zero, a negative number or plain text gives 0. Leading blanks
  // and trailing letters are tolerated, so " 7x" reads as 7 and then gives 1. Only a missing
  // element keeps the initial 1.
  const struct {
    const char* element;
    int expected;
  } cases[] = {
      {"<first_start>0</first_start>", 0}, {"<first_start>-1</first_start>", 0},  {"<first_start>abc</first_start>", 0},
      {"<first_start>2</first_start>", 1}, {"<first_start> 7x</first_start>", 1}, {"", 1},  // absent: keeps the value
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.element);
    write_file(dir.file("f.xml"), std::string("<data>") + c.element + "</data>");
    t_interface_settings settings;
    ASSERT_TRUE(load_interface_settings_file(settings, dir.file("f.xml").c_str()));
    EXPECT_EQ(settings.first_start, c.expected);
  }
}

TEST(InterfaceSettingsFile, LabelLayoutsOnlyInsideInterfaceSettings)
{
  t_temp_dir dir;
  // The same element names appear in two places with different values. If the outer block were
  // read, num_rows would become 4.
  write_file(dir.file("f.xml"),
             "<data><adhesive_labels><demand_labels><num_rows>4</num_rows></demand_labels></adhesive_labels>"
             "<interface_settings><adhesive_labels><demand_labels><num_cols>6</num_cols></demand_labels>"
             "</adhesive_labels></interface_settings></data>");
  t_interface_settings settings;
  ASSERT_TRUE(load_interface_settings_file(settings, dir.file("f.xml").c_str()));
  EXPECT_EQ(settings.demand_labels.num_cols, 6);
  EXPECT_EQ(settings.demand_labels.num_rows, 8);  // from inside, where it is missing
  EXPECT_TRUE(settings.inventory_labels == t_label_layout{});
}

TEST(InterfaceSettingsFile, LayoutIsNeitherWrittenNorReadWithoutARecord)
{
  t_temp_dir dir;
  // Has no layout record, so its pointer is null.
  t_interface_settings batch;
  ASSERT_TRUE(save_interface_settings_file(batch, dir.file("b.xml").c_str(), false, true, true));
  EXPECT_EQ(read_file(dir.file("b.xml")).find("interface_layout"), std::string::npos);

  t_startup_holder windows;
  windows.layout.BasicDataWidth = 777;
  ASSERT_TRUE(save_interface_settings_file(windows.settings, dir.file("w.xml").c_str(), false, true, true));
  // This file does contain a layout. The loader has to skip it and must not create a record for
  // it.
  ASSERT_TRUE(load_interface_settings_file(batch, dir.file("w.xml").c_str()));
  EXPECT_EQ(batch.interface_layout, nullptr);
}

TEST(InterfaceSettingsFile, ImportColumnsDirectlyUnderDataAreRead)
{
  t_temp_dir dir;
  // Both kinds of import data sit directly under the root: numbers in i elements, titles in c
  // elements, each with its own count.
  write_file(dir.file("f.xml"),
             "<data><import_stock_order><count>2</count><i0>5</i0><i1>6</i1></import_stock_order>"
             "<import_parts_as_string_order><count>1</count><c0>COLOR</c0></import_parts_as_string_order></data>");
  t_interface_settings settings;
  ASSERT_TRUE(load_interface_settings_file(settings, dir.file("f.xml").c_str()));
  EXPECT_EQ(settings.import_stock_order.values, (std::vector<int>{5, 6}));
  EXPECT_STREQ(settings.parts_import_titles.title(0), "COLOR");
}

TEST(InterfaceSettingsFile, DamagedFilesLoadWithDefaultsAndStayInBounds)
{
  const std::string folder = std::string(KETRANO_TEST_DATA_DIR) + "/settings/";
  // A missing folder makes the iterator throw, so the test cannot pass by finding nothing to open.
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // A result of 0 means that the name starts with the prefix; other files in the folder are
    // passed over.
    if (entry.path().filename().string().rfind("damaged_", 0) != 0)
      continue;
    SCOPED_TRACE(entry.path().filename().string());
    t_startup_holder holder;
    // Loading may succeed or fail here. The limits below have to hold either way.
    load_interface_settings_file(holder.settings, entry.path().c_str());
    const t_interface_options& o = holder.settings.interface_options;
    // A length below the buffer size proves that a terminator lies inside the buffer.
    EXPECT_LT(::strnlen(o.language, sizeof o.language), sizeof o.language);
    EXPECT_GE(holder.settings.demand_labels.num_rows, 1);
    EXPECT_GE(holder.settings.demand_labels.num_cols, 1);
    // The cast gives the braced entries one common pointer type, without which the list's type
    // could not be deduced.
    for (const t_font_description* f : {&o.font, &o.font_grid, &o.font_print,
                                        static_cast<const t_font_description*>(&holder.settings.demand_labels.font)}) {
      EXPECT_GE(f->size, 1);
      EXPECT_LE(f->size, max_font_size);
    }
    EXPECT_LE(holder.settings.parts_import_titles.slots(), max_stored_columns);
    EXPECT_LE(holder.settings.import_parts_order.values.size(), static_cast<std::size_t>(max_stored_columns));
    // Takes the limit from the list's own type, so it follows a change of the array size.
    EXPECT_LE(holder.layout.PartsColsWidth.count, decltype(holder.layout.PartsColsWidth)::capacity);
  }
}

TEST(InterfaceSettingsFile, HostileValuesReadAsTheirSafeForms)
{
  t_startup_holder holder;
  ASSERT_TRUE(load_interface_settings_file(
      holder.settings, (std::string(KETRANO_TEST_DATA_DIR) + "/settings/damaged_values.xml").c_str()));
  const t_interface_settings& s = holder.settings;
  // Text that is too long falls back to the default as a whole and is not cut to fit. Font sizes
  // out of range also fall back, to 10, while the image size is held at the nearest limit.
  EXPECT_STREQ(s.interface_options.language, "English");                  // 500 bytes do not fit
  EXPECT_EQ(s.interface_options.font.size, 10);                           // 100000 points
  EXPECT_EQ(s.interface_options.font_grid.size, 10);                      // -5 points
  EXPECT_EQ(s.interface_options.font_print.size, 10);                     // 0 points
  EXPECT_EQ(s.interface_options.line_thickness_cuts, 0);                  // "abc"
  EXPECT_EQ(s.interface_options.image_size_to_file, 2147483647);          // held at the int range
  EXPECT_EQ(s.interface_options.print_options.print_magnification, 0.0);  // "nan"
  EXPECT_EQ(s.demand_labels.num_rows, 1);
  EXPECT_EQ(s.demand_labels.num_cols, 1);
  EXPECT_EQ(s.parts_import_titles.slots(), 0);       // count -1
  EXPECT_EQ(s.stock_import_titles.slots(), 0);       // count 4294967295
  EXPECT_TRUE(s.import_parts_order.values.empty());  // count 1e9
  EXPECT_TRUE(s.import_stock_order.values.empty());  // count -3
  EXPECT_EQ(s.import_edge_bands_order.values, (std::vector<int>{-1, 9}));
  EXPECT_EQ(holder.layout.PartsColsWidth.count, 10);
}

TEST(InterfaceSettingsFile, WriteFailureIsReportedAndLeavesNoTrace)
{
  t_temp_dir dir;
  t_interface_settings settings;
  std::string error;
  // The parent folders do not exist, and saving does not create them. The error text is optional,
  // as the next save shows by leaving it out.
  EXPECT_FALSE(
      save_interface_settings_file(settings, dir.file("no/such/folder/i.xml").c_str(), false, true, true, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(save_interface_settings_file(settings, "", false, true, true));

  // A folder in the target's place cannot be replaced: the save fails and
  // removes its temporary file.
  std::filesystem::create_directory(dir.file("taken.xml"));
  EXPECT_FALSE(save_interface_settings_file(settings, dir.file("taken.xml").c_str(), false, true, true));
  int entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path()))
    ++entries;
  // The one entry is the folder "taken.xml" itself. A leftover temporary file, or a "no" folder
  // made by the first save, would raise the number.
  EXPECT_EQ(entries, 1);
}

TEST(InterfaceSettingsFile, SaveReplacesAnExistingFileWhole)
{
  t_temp_dir dir;
  const std::string path = dir.file("i.xml");
  // Far longer than the new content, so writing over the old bytes without cutting the file would
  // leave a tail of x characters.
  write_file(path, std::string(100000, 'x'));
  t_interface_settings settings;
  // Differs from the initial 1, so the 0 found after loading must come from the file.
  settings.first_start = 0;
  ASSERT_TRUE(save_interface_settings_file(settings, path.c_str(), false, true, true));
  const std::string text = read_file(path);
  // Looks for eleven x in a row, because a single x may well occur in proper content.
  EXPECT_EQ(text.find('x' + std::string(10, 'x')), std::string::npos);
  t_interface_settings loaded;
  ASSERT_TRUE(load_interface_settings_file(loaded, path.c_str()));
  EXPECT_EQ(loaded.first_start, 0);
}

}  // namespace
