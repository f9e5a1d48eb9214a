// Result pictures written to files: their size at the asked height, the
// width cap, the format the name asks for, the texts laid out at the
// picture's own scale, the numbered pictures of every sheet, and the names
// and folders that cannot be written.
#include "drawing/wx/sheet_pictures.h"

#include <gtest/gtest.h>

#include <wx/image.h>

#include <filesystem>
#include <memory>
#include <string>

#include "drawing/drawing_fixtures.h"
#include "settings/interface_options.h"
#include "support/true_shape_shapes.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

class PictureFiles : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    folder = test_documents_folder() + "/pictures_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    options.image_size_to_file = 300;
    options.image_margin_2d = 20;
    options.mirror = 0;
  }

  static wxImage read_back(const std::string& path)
  {
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path))) << path;
    return image;
  }

  // The file's first bytes, which tell its format.
  static std::string magic(const std::string& path) { return read_text_file(path).substr(0, 4); }

  std::string folder;
  t_interface_options options;
};

TEST_F(PictureFiles, APictureIsAsHighAsAskedAndAsWideAsTheSheetNeeds)
{
  t_sheet_result sheet = board_of(2000, 1040, L"Oak");
  add_piece(sheet, placed_piece(0, 0, 800, 600, L"Door"));
  const std::string path = folder + "/sheet.png";
  std::string error;
  ASSERT_TRUE(save_sheet_image(sheet, path, options, &error)) << error;
  const wxImage image = read_back(path);
  // (300 - 40) / 1040 px per unit: 40 + 2000 / 4 = 540 px wide.
  EXPECT_EQ(image.GetHeight(), 300);
  EXPECT_EQ(image.GetWidth(), 540);
  EXPECT_GE(distinct_colours(image), 2);
  // White margins; the board's outline a margin in from the corner.
  EXPECT_EQ(image.GetRed(2, 2) + image.GetGreen(2, 2) + image.GetBlue(2, 2), 3 * 255);
  EXPECT_LT(image.GetRed(20, 150) + image.GetGreen(20, 150) + image.GetBlue(20, 150), 3 * 128);
}

// A sheet with its texts as a picture file, for people to look at.
TEST_F(PictureFiles, PictureOfAnAnnotatedSheet)
{
  load_screenshot_language();
  t_sheet_result sheet = board_of(2800, 2070, L"Oak");
  add_piece(sheet, placed_piece(0, 0, 1200, 800, L"Door", L"Smith", 0x60a0e0));
  add_piece(sheet, placed_piece(1204, 0, 1200, 800, L"Door", L"Smith", 0x60a0e0));
  add_piece(sheet, placed_piece(0, 804, 600, 400, L"Shelf", L"Jones", 0x80d080));
  add_piece(sheet, placed_piece(604, 804, 600, 400, L"Shelf", L"Jones", 0x80d080));
  sheet.cuts.push_back(cut_of(0, 800, 2800, 800));
  sheet.cuts.push_back(cut_of(1200, 0, 1200, 800));
  sheet.wastes.push_back(waste_of(2408, 0, 392, 800));
  sheet.wastes.push_back(waste_of(0, 1208, 2800, 862));
  options.image_size_to_file = 600;
  options.image_margin_2d = 30;
  options.mirror = 1;
  options.show_info_2d.show_part_size_2d = 1;
  options.show_info_2d.show_part_label_2d = 1;
  options.show_info_2d.show_customer_name_2d = 1;
  options.show_info_2d.show_waste_size_2d = 1;
  options.show_info_2d.show_color_pieces_2d = 1;
  const std::string path = folder + "/annotated.png";
  ASSERT_TRUE(save_sheet_image(sheet, path, options));
  const wxImage image = read_back(path);
  save_screenshot(image, "saved_sheet_picture");
  EXPECT_EQ(image.GetHeight(), 600);
  EXPECT_GE(distinct_colours(image), 5);
  load_texts_english();
}

TEST_F(PictureFiles, AVeryLongSheetIsCappedInWidthAndOnlyAsHighAsItNeeds)
{
  const t_sheet_result sheet = board_of(6000, 50);
  options.image_size_to_file = 4096;
  ASSERT_TRUE(save_sheet_image(sheet, folder + "/strip.png", options));
  const wxImage image = read_back(folder + "/strip.png");
  EXPECT_EQ(image.GetWidth(), 16384);
  EXPECT_EQ(image.GetHeight(), 177);
}

TEST_F(PictureFiles, AStoredHeightOutsideTheRangeIsHeldToIt)
{
  const t_sheet_result sheet = board_of(1024, 1024);
  options.image_margin_2d = 0;
  for (const auto& [stored, height] : {std::pair{0, 1}, std::pair{-20, 1}, std::pair{2147483647, 4096}}) {
    options.image_size_to_file = stored;
    const std::string path = folder + "/held_" + std::to_string(stored) + ".bmp";
    ASSERT_TRUE(save_sheet_image(sheet, path, options)) << stored;
    const wxImage image = read_back(path);
    EXPECT_EQ(image.GetHeight(), height) << stored;
    EXPECT_EQ(image.GetWidth(), height) << stored;
  }
}

TEST_F(PictureFiles, TheExtensionChoosesTheFormatInAnyCaseAndAnyOtherWritesNothing)
{
  const t_sheet_result sheet = board_of(400, 300);
  const struct {
    const char* name;
    const char* magic;  // empty: refused
  } cases[] = {
      {"a.png", "\x89PNG"},
      {"b.PNG", "\x89PNG"},
      {"Plan.JPG", "\xFF\xD8\xFF"},
      {"c.jpeg", "\xFF\xD8\xFF"},
      {"d.bmp", "BM"},
      {"e.gif", ""},
      {"f", ""},
      {"g.png.txt", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/" + c.name;
    std::string error;
    const bool saved = save_sheet_image(sheet, path, options, &error);
    if (*c.magic == '\0') {
      EXPECT_FALSE(saved);
      EXPECT_FALSE(error.empty());
      EXPECT_FALSE(std::filesystem::exists(path));
    } else {
      ASSERT_TRUE(saved) << error;
      EXPECT_EQ(magic(path).substr(0, std::string(c.magic).size()), c.magic);
    }
  }
  // Nothing but the pictures is left in the folder (no temporary files).
  int files = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++files;
  EXPECT_EQ(files, 5);
}

TEST_F(PictureFiles, AFileThatCannotBeWrittenIsAFailureAndLeavesWhatStoodThere)
{
  const t_sheet_result sheet = board_of(400, 300);
  std::filesystem::create_directories(folder + "/taken.png");
  for (const std::string& path : {folder + "/missing/sheet.png", folder + "/taken.png"}) {
    SCOPED_TRACE(path);
    std::string error;
    EXPECT_FALSE(save_sheet_image(sheet, path, options, &error));
    EXPECT_FALSE(error.empty());
  }
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/taken.png"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
}

// The texts are measured on the picture's own context and placed at its
// scale: a label that does not fit its piece at the picture's size is left
// out, one that fits is written.
TEST_F(PictureFiles, TextsAreLaidOutAtThePicturesScale)
{
  t_sheet_result sheet = board_of(2000, 1000);
  add_piece(sheet, placed_piece(400, 400, 200, 100, L"WWWWW"));
  options.show_info_2d = t_display_options_2d{};
  options.show_info_2d.show_part_label_2d = 1;
  options.font.size = 12;
  // Dark pixels strictly inside the piece's outline.
  auto dark_inside_piece = [&](int height) {
    options.image_size_to_file = height;
    options.image_margin_2d = 10;
    const wxImage image = sheet_image(sheet, options);
    const double scale = (height - 20) / 1000.0;
    const int left = 10 + static_cast<int>(400 * scale) + 2, right = 10 + static_cast<int>(600 * scale) - 2;
    const int top = 10 + static_cast<int>(400 * scale) + 2, bottom = 10 + static_cast<int>(500 * scale) - 2;
    int dark = 0;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        dark += image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y) < 3 * 128;
    return dark;
  };
  EXPECT_EQ(dark_inside_piece(220), 0);   // the piece is 20 x 10 px
  EXPECT_GT(dark_inside_piece(2020), 0);  // 200 x 100 px
}

TEST_F(PictureFiles, EverySheetIsNumberedTrueShapeSheetsFirst)
{
  t_shaped_sheet_result_list shaped;
  for (double width : {1200.0, 600.0}) {
    auto sheet = std::make_unique<t_shaped_sheet_result>();
    sheet->sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, width, 260);
    sheet->quantity = 1;
    shaped.append(std::move(sheet));
  }
  t_sheet_result_list rectangular;
  for (double length : {900.0, 300.0})
    rectangular.append(std::make_unique<t_sheet_result>(board_of(length, 260)));
  const t_sheet_pictures_outcome outcome = save_all_sheet_images(folder + "/Plan.PNG", shaped, rectangular, options);
  ASSERT_TRUE(outcome.ok) << outcome.failed_path << ": " << outcome.error;
  EXPECT_EQ(outcome.files_written, 4);
  EXPECT_FALSE(std::filesystem::exists(folder + "/Plan.PNG"));
  // 300 px high less the margins is the sheets' 260: one pixel per unit.
  const int widths[] = {1240, 640, 940, 340};
  for (int n = 1; n <= 4; ++n) {
    const wxImage image = read_back(folder + "/Plan_" + std::to_string(n) + ".PNG");
    EXPECT_EQ(image.GetWidth(), widths[n - 1]) << n;
    EXPECT_EQ(image.GetHeight(), 300) << n;
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/Plan_5.PNG"));

  // Empty lists write nothing; a rectangular-only result is numbered from 1.
  t_shaped_sheet_result_list none;
  t_sheet_result_list empty_rectangular;
  EXPECT_EQ(save_all_sheet_images(folder + "/empty.png", none, empty_rectangular, options).files_written, 0);
  EXPECT_TRUE(save_all_sheet_images(folder + "/only.png", none, rectangular, options).ok);
  EXPECT_EQ(read_back(folder + "/only_1.png").GetWidth(), 940);
}

TEST_F(PictureFiles, AllSheetsToANameOrFolderThatCannotBeWrittenNameTheFailure)
{
  t_shaped_sheet_result_list shaped;
  t_sheet_result_list rectangular;
  rectangular.append(std::make_unique<t_sheet_result>(board_of(900, 300)));
  rectangular.append(std::make_unique<t_sheet_result>(board_of(300, 300)));
  // An extension that is no picture format: nothing is drawn or written.
  t_sheet_pictures_outcome outcome = save_all_sheet_images(folder + "/plan.gif", shaped, rectangular, options);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.failed_path, folder + "/plan.gif");
  EXPECT_EQ(outcome.files_written, 0);
  EXPECT_FALSE(std::filesystem::exists(folder + "/plan_1.gif"));
  // A folder where the second picture goes.
  std::filesystem::create_directories(folder + "/plan_2.png");
  outcome = save_all_sheet_images(folder + "/plan.png", shaped, rectangular, options);
  EXPECT_FALSE(outcome.ok);
  EXPECT_EQ(outcome.failed_path, folder + "/plan_2.png");
  EXPECT_EQ(outcome.files_written, 1);
  EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/plan_1.png"));
}

}  // namespace
