// Save (Image) of the results toolbar, from the main window: the choice of
// the shown layout or every layout, the picture height, the file dialog,
// the pictures written and read back (size, width cap, numbered names true-
// shape layouts first), the height and choice kept over a restart, and the
// names and folders that cannot be written.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/image.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/image_saving_dialogs.h"
#include "drawing/drawing_fixtures.h"
#include "drawing/picture_size.h"
#include "settings/interface_settings.h"
#include "support/true_shape_shapes.h"
#include "windows/main/results_list.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

// The extents of the layouts put on the page, in the order they are put.
struct t_extent {
  // The length is the first argument of rectangle(), board_of() and picture_size(), the width the
  // second; swapping them in one place would make the expected sizes disagree with the pictures.
  double length, width;
};
// The three layouts have different proportions, length to width about 1.5, 0.56 and 1.35, so a
// picture saved under another layout's number shows up as a wrong width.
const t_extent shaped_extents[] = {{1200, 800}, {500, 900}};
const t_extent rectangular_extents[] = {{2800, 2070}};

class SaveImage : public t_main_window_test<> {
protected:
  void SetUp() override
  {
    t_main_window_test<>::SetUp();
    // The folder bears the running test's name, so the checks for absent files are not upset by
    // the pictures of another test.
    folder = test_documents_folder() + "/pictures_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(folder);
  }

  // Two true-shape layouts, then a rectangular one.
  void put_results()
  {
    // Appended in the order of the table, so a position in shaped_sheet_results is also the index
    // in shaped_extents; the numbering test looks the extents up that way.
    for (const t_extent& e : shaped_extents) {
      auto shaped = std::make_unique<t_shaped_sheet_result>();
      shaped->sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, e.length, e.width);
      shaped->pieces.emplace_back();
      shaped->pieces.back().main_shape = true_shape_shapes::stadium(100, 300, 200, 80);
      shaped->quantity = 1;
      the_project->shaped_sheet_results.append(std::move(shaped));
    }
    for (const t_extent& e : rectangular_extents) {
      auto sheet = std::make_unique<t_sheet_result>(board_of(e.length, e.width, L"Oak"));
      add_piece(*sheet, placed_piece(0, 0, 800, 600, L"Door", L"Smith"));
      the_project->sheet_results.append(std::move(sheet));
    }
    // The results go into the project behind the page's back. The list is built from them first,
    // then the buttons are updated; press_save_image() requires the button to be enabled by then.
    window->results_panel->build_results_list();
    window->results_panel->update_results_buttons();
  }

  void press_save_image()
  {
    wxButton* button = window->results_panel->save_image_button;
    // A fatal failure here leaves this helper but not the test. The answers queued by save() then
    // stay unused, which its own check of unanswered() reports as well.
    ASSERT_TRUE(button->IsEnabled());
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    // The event is handled before this call returns, so the dialogs have been answered and the
    // pictures written when the caller goes on to its checks.
    button->ProcessWindowEvent(event);
  }

  static t_dialog_answers::t_answer choice_answer(bool all)
  {
    return [all](wxDialog& dialog) {
      // A pointer cast gives null for a dialog of another kind: the test fails with a message and
      // the dialog is cancelled, where a reference cast would throw through the toolkit's code.
      auto* choice = dynamic_cast<t_choose_save_current_or_all_images_window*>(&dialog);
      EXPECT_NE(choice, nullptr);
      if (choice == nullptr)
        return static_cast<int>(wxID_CANCEL);
      (all ? choice->all_images_button : choice->current_image_button)->SetValue(true);
      return static_cast<int>(wxID_OK);
    };
  }

  // Types the height and presses OK as the user does: a refused height
  // keeps the dialog open, which the answer then cancels.
  static t_dialog_answers::t_answer size_answer(const std::string& typed)
  {
    return [typed](wxDialog& dialog) {
      auto* size = dynamic_cast<t_image_size_window*>(&dialog);
      EXPECT_NE(size, nullptr);
      if (size == nullptr)
        return static_cast<int>(wxID_CANCEL);
      size->height_field->SetValue(wxString::FromUTF8(typed));
      return answer_by_pressing_ok(*size);
    };
  }

  // The path is entered as given, so a test can leave out the extension or name a folder that does
  // not exist.
  static t_dialog_answers::t_answer file_answer(const std::string& path)
  {
    return [path](wxDialog& dialog) {
      auto* files = dynamic_cast<wxFileDialog*>(&dialog);
      EXPECT_NE(files, nullptr);
      if (files == nullptr)
        return static_cast<int>(wxID_CANCEL);
      answer_file_dialog(*files, path);
      return static_cast<int>(wxID_OK);
    };
  }

  // Ends whichever dialog comes next without looking at its kind, so the caller has to know which
  // one that is.
  static t_dialog_answers::t_answer cancel()
  {
    return [](wxDialog&) { return static_cast<int>(wxID_CANCEL); };
  }

  // Saves as the user does: the three answers, then the button.
  void save(bool all, const std::string& height, const std::string& path)
  {
    // Answers are used in the order they are queued, and each checks the kind of its dialog, so
    // this order is also a check of the order in which the dialogs open. The height must be one
    // the size dialog accepts: after a refusal no file dialog comes and its answer is left over.
    dialogs.then(choice_answer(all));
    dialogs.then(size_answer(height));
    dialogs.then(file_answer(path));
    press_save_image();
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }

  static wxImage read_back(const std::string& path)
  {
    // LoadFile without a type tells the format from the content, not from the name. A picture read
    // back here proves its size, but not that its format fits its extension.
    wxImage image;
    EXPECT_TRUE(image.LoadFile(wxString::FromUTF8(path))) << path;
    return image;
  }

  // The picture size of a layout of that extent at that height.
  static t_picture_size expected(const t_extent& e, int height)
  {
    // The program's own sizing function gives the expected size, with the margin set at the time
    // of the call; the tests check that saving follows it, not its arithmetic.
    return picture_size(height, the_settings->interface_options.image_margin_2d, e.length, e.width);
  }

  std::string folder;
  t_dialog_answers dialogs;
};

TEST_F(SaveImage, EveryLayoutIsNumberedInTheResultsListsOrderAndTheChoicesSurviveARestart)
{
  start();
  put_results();
  save(true, "200", folder + "/Sheet_t.png");
  EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"Save all images", "Image size", "Save picture"}));
  EXPECT_TRUE(reporter.messages.empty());
  // The chosen name is just the pattern when every layout is saved: Sheet_t.png gives
  // Sheet_t_1.png, Sheet_t_2.png and Sheet_t_3.png, and no file of the plain name.
  EXPECT_FALSE(std::filesystem::exists(folder + "/Sheet_t.png"));
  const int shaped = static_cast<int>(std::size(shaped_extents));
  const int rectangular = static_cast<int>(std::size(rectangular_extents));
  for (int k = 0; k < shaped + rectangular; ++k) {
    SCOPED_TRACE(k);
    // With two shaped layouts and one rectangular, k = 0 and 1 are the shaped ones at positions 0
    // and 1, and k = 2 is the rectangular one at position 0. The file's number is k + 1.
    const t_layout_position where = locate_layout(k, shaped, rectangular);
    const t_extent& e = where.kind == t_layout_position::t_kind::shaped ? shaped_extents[where.position]
                                                                        : rectangular_extents[where.position];
    const wxImage image = read_back(folder + "/Sheet_t_" + std::to_string(k + 1) + ".png");
    EXPECT_EQ(image.GetHeight(), 200);
    EXPECT_EQ(image.GetWidth(), expected(e, 200).width);
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/Sheet_t_4.png"));
  EXPECT_EQ(the_settings->interface_options.image_size_to_file, 200);
  EXPECT_EQ(the_settings->interface_options.save_all_images, 1);
  // The dialogs are the main window's, made once.
  ASSERT_NE(image_size_dialog, nullptr);
  // As children of the window the dialogs are destroyed with it, so the two global pointers must
  // be null after close(); otherwise the second start would find pointers to dead dialogs.
  EXPECT_EQ(image_size_dialog->GetParent(), window);
  EXPECT_EQ(save_images_choice_dialog->GetParent(), window);

  // The example project's parts, never saved: not now either.
  reporter.answer_next(t_message_answer::no);
  // The question about the parts comes up while the window closes, so its answer has to be queued
  // before this call.
  ASSERT_TRUE(close());
  EXPECT_EQ(image_size_dialog, nullptr);
  EXPECT_EQ(save_images_choice_dialog, nullptr);
  finish_window_program();  // the settings written as at the program's end
  pump_events();
  start();
  EXPECT_EQ(the_settings->interface_options.image_size_to_file, 200);
  EXPECT_EQ(the_settings->interface_options.save_all_images, 1);
  // The size dialog starts with the kept height.
  put_results();
  // The shown layout is picked here just to get past the first dialog. The size dialog is then
  // cancelled, so no answer for a file dialog is queued.
  dialogs.then(choice_answer(false));
  dialogs.then([](wxDialog& dialog) {
    EXPECT_EQ(dynamic_cast<t_image_size_window&>(dialog).height_field->GetValue(), "200");
    return static_cast<int>(wxID_CANCEL);
  });
  press_save_image();
}

TEST_F(SaveImage, TheShownLayoutGoesToTheFileChosenInTheFormatItsNameSays)
{
  start();
  put_results();
  // Layouts are counted as in the list, the shaped ones at 0 and 1, so 2 is the first rectangular
  // one.
  window->results_panel->show_result_layout(2);  // the rectangular one
  save(false, "300", folder + "/one.JPG");
  EXPECT_TRUE(reporter.messages.empty());
  // A JPEG file begins with these three bytes. This shows that the capital extension chose the
  // format, which read_back() could not tell.
  EXPECT_EQ(read_text_file(folder + "/one.JPG").substr(0, 3), "\xFF\xD8\xFF");
  const wxImage image = read_back(folder + "/one.JPG");
  EXPECT_EQ(image.GetHeight(), 300);
  EXPECT_EQ(image.GetWidth(), expected(rectangular_extents[0], 300).width);
  // A single picture keeps the name as chosen and gets no number.
  EXPECT_FALSE(std::filesystem::exists(folder + "/one_1.JPG"));
  EXPECT_EQ(the_settings->interface_options.save_all_images, 0);

  // A name without an extension gets the one of the file type chosen.
  window->results_panel->show_result_layout(0);
  save(false, "100", folder + "/plain");
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_EQ(read_back(folder + "/plain.png").GetWidth(), expected(shaped_extents[0], 100).width);
}

TEST_F(SaveImage, AVeryLongSheetIsCappedInWidth)
{
  start();
  // At 6000 by 50 the sheet is 120 times as long as it is wide. At a height of 4096 the picture
  // would be some 490000 pixels wide, so the cap must take effect, and the height has to come down
  // with the width.
  auto strip = std::make_unique<t_sheet_result>(board_of(6000, 50));
  the_project->sheet_results.append(std::move(strip));
  window->results_panel->build_results_list();
  window->results_panel->update_results_buttons();
  save(false, "4096", folder + "/strip.png");
  EXPECT_TRUE(reporter.messages.empty());
  const wxImage image = read_back(folder + "/strip.png");
  EXPECT_EQ(image.GetWidth(), max_picture_width);
  EXPECT_LT(image.GetHeight(), 4096);
  EXPECT_EQ(image.GetHeight(), expected({6000, 50}, 4096).height);
}

TEST_F(SaveImage, ANameOrFolderThatCannotBeWrittenIsNamedAndNothingIsSaved)
{
  start();
  put_results();
  // Directories take the names of two pictures. Opening a directory for writing fails whatever the
  // user's rights, whereas a read-only file would not stop a test run as root.
  std::filesystem::create_directories(folder + "/taken.png");
  std::filesystem::create_directories(folder + "/all_2.png");
  const struct {
    bool all;
    std::string chosen;
    // The file the message must name, which is not always the one chosen. An unsupported extension
    // is refused under the chosen name, before any numbering; a missing folder fails at the first
    // numbered picture; all.png fails at the second, where the directory all_2.png is in the way.
    std::string failed;
  } cases[] = {
      {false, folder + "/plan.gif", folder + "/plan.gif"},
      {true, folder + "/plan.gif", folder + "/plan.gif"},
      {false, folder + "/missing/one.png", folder + "/missing/one.png"},
      {true, folder + "/missing/all.png", folder + "/missing/all_1.png"},
      {false, folder + "/taken.png", folder + "/taken.png"},
      {true, folder + "/all.png", folder + "/all_2.png"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    // Cleared in each round so that the count below is this case's own. It must be one: saving
    // stops at the first failure, or the missing folder would give a message for each of the three
    // layouts.
    reporter.messages.clear();
    save(c.all, "150", c.chosen);
    ASSERT_EQ(reporter.messages.size(), 1u);
    const std::string& text = reporter.messages[0].text;
    // Searching backwards from position 0 can match only at the start, so this tests for a prefix;
    // the reason may follow it.
    EXPECT_EQ(text.rfind("Cannot save the file: " + c.failed, 0), 0u) << text;
    // A write the system refused names the system's reason.
    if (c.failed.find("/missing/") != std::string::npos)
      expect_not_written(text, c.failed, std::strerror(ENOENT));
    EXPECT_EQ(reporter.messages[0].caption, "Error");
  }
  EXPECT_FALSE(std::filesystem::exists(folder + "/plan.gif"));
  EXPECT_FALSE(std::filesystem::exists(folder + "/plan_1.gif"));
  // Saving must not create the missing folder on its own.
  EXPECT_FALSE(std::filesystem::exists(folder + "/missing"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/taken.png"));
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/all_2.png"));
}

TEST_F(SaveImage, CancelStoresNothingButTheSizeDialogKeepsWhatWasTyped)
{
  start();
  put_results();
  const int height = the_settings->interface_options.image_size_to_file;
  // A refused height keeps the dialog open; then Cancel.
  dialogs.then(choice_answer(true));
  // The refusal ends in Cancel, so no file dialog opens and none is answered here.
  dialogs.then(size_answer("1e3"));
  press_save_image();
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: 1e3");
  // 900 accepted, then no file chosen.
  dialogs.then(choice_answer(true));
  dialogs.then(size_answer("900"));
  dialogs.then(cancel());
  press_save_image();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(the_settings->interface_options.image_size_to_file, height);
  // Every layout was chosen twice by now, yet the setting has not changed, because neither attempt
  // got as far as a chosen file.
  EXPECT_EQ(the_settings->interface_options.save_all_images, 0);
  // The next opening shows 900 and the last choice.
  dialogs.then([](wxDialog& dialog) {
    // The choice comes from the dialog itself, which is made once and reused, since the settings
    // still say otherwise.
    EXPECT_TRUE(dynamic_cast<t_choose_save_current_or_all_images_window&>(dialog).is_all_images_chosen());
    return static_cast<int>(wxID_OK);
  });
  dialogs.then([](wxDialog& dialog) {
    EXPECT_EQ(dynamic_cast<t_image_size_window&>(dialog).height_field->GetValue(), "900");
    return static_cast<int>(wxID_CANCEL);
  });
  press_save_image();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  int pictures = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
    ++pictures;
  EXPECT_EQ(pictures, 0);
}

TEST_F(SaveImage, NothingIsAskedWithoutALayoutShown)
{
  start();
  put_results();
  window->results_panel->show_result_layout(-1);
  // The handler is called directly because press_save_image() insists on an enabled button. With
  // no answers queued, the empty list of titles shows that no dialog was opened.
  wxCommandEvent event(wxEVT_BUTTON, window->results_panel->save_image_button->GetId());
  window->results_panel->on_save_image_button_clicked(event);
  EXPECT_TRUE(dialogs.titles().empty());
  EXPECT_TRUE(reporter.messages.empty());
}

}  // namespace
