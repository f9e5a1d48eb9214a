// Save (DXF) of the results toolbar, from the main window: the options
// dialog, the file dialog, the files written and their names, the options
// kept over a restart, a file that cannot be written, and a picture of the
// example project's first sheet as another DXF reader (ezdxf) draws it.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "controller/run_controller.h"
#include "dialogs/wx/export_dxf_options_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "drawing/drawing_fixtures.h"
#include "drawing/results_view.h"
#include "settings/interface_settings.h"
#include "support/true_shape_shapes.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

// Drives the results page's DXF button with synthetic clicks and judges the outcome by the files
// on disk, the messages reported and the settings kept. Answers to the modal dialogs are queued
// before the click, options first and file name second, because the click does not return until
// the dialogs have been dealt with. The tests put ready-made results into the project after
// start(), except the last, which gets them from a real run. Messages pile up in the shared
// reporter, so a test that counts them after several saves clears it in between.
class SaveDxf : public t_main_window_test<> {
protected:
  // Two layouts on the results page: a true-shape sheet, then a
  // rectangular one.
  void put_results()
  {
    // The two kinds of result live in separate lists of the project. On the page the true-shape
    // sheet is layout 0 and the rectangular one layout 1, and the tests below rely on those
    // positions.
    auto shaped = std::make_unique<t_shaped_sheet_result>();
    shaped->sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, 1200, 800);
    shaped->pieces.emplace_back();
    shaped->pieces.back().main_shape = true_shape_shapes::stadium(100, 500, 200, 80);
    shaped->quantity = 1;
    the_project->shaped_sheet_results.append(std::move(shaped));
    auto sheet = std::make_unique<t_sheet_result>(board_of(2800, 2070, L"Oak"));
    add_piece(*sheet, placed_piece(0, 0, 800, 600, L"Door", L"Smith"));
    the_project->sheet_results.append(std::move(sheet));
    // No run has filled the page, so it is brought up to date by hand. press_save_dxf() insists on
    // an enabled button, hence the refresh of the buttons as well.
    window->results_panel->build_results_list();
    window->results_panel->update_results_buttons();
  }

  // The whole save happens inside this call, so its dialogs need their answers queued beforehand.
  // A disabled button ends only this helper: the test itself goes on and fails at its own checks.
  void press_save_dxf()
  {
    wxButton* button = window->results_panel->save_dxf_button;
    ASSERT_TRUE(button->IsEnabled());
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  // The options dialog's answer: change what `edit` changes, then OK.
  static t_dialog_answers::t_answer options_answer(std::function<void(t_export_dxf_options_window&)> edit)
  {
    // `edit` is captured by copy because the answer runs later, when the dialog opens, long after
    // this function has returned.
    return [edit](wxDialog& dialog) {
      // The pointer form of the cast turns a wrong dialog into a failed expectation and a Cancel,
      // where the reference form would throw out of the middle of the save.
      auto* options = dynamic_cast<t_export_dxf_options_window*>(&dialog);
      EXPECT_NE(options, nullptr);
      if (options == nullptr)
        return static_cast<int>(wxID_CANCEL);
      edit(*options);
      return static_cast<int>(wxID_OK);
    };
  }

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
};

TEST_F(SaveDxf, AllLayoutsInOneFileAndTheOptionsSurviveARestart)
{
  start();
  put_results();
  const std::string folder = test_documents_folder() + "/dxf_one_file";
  std::filesystem::create_directories(folder);
  t_dialog_answers dialogs;
  // Two layouts are on the page, so the choice to export all of them has to be open.
  dialogs.then(options_answer([](t_export_dxf_options_window& d) {
    EXPECT_TRUE(d.export_all_check->IsEnabled());
    d.export_all_check->SetValue(true);
    d.one_file_check->SetValue(true);
    d.height_field->SetValue("2.5");
    d.unit_list->SetValue("Centimeters");
    d.text_layer_field->SetValue("Beschriftung");
    // The trailing blank is deliberate: the name is expected back as "Teile", both in the file and
    // in the settings.
    d.parts_layer_field->SetValue("Teile ");
    d.sheet_layer_field->SetValue("");
  }));
  dialogs.then(file_answer(folder + "/plan.dxf"));
  press_save_dxf();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"DXF Options", "Save DXF"}));
  EXPECT_TRUE(reporter.messages.empty());
  const std::string text = read_text_file(folder + "/plan.dxf");
  // A DXF file is text with group codes and values on lines of their own. The line breaks in the
  // searched strings therefore match a whole value, not a part of a longer one.
  EXPECT_NE(text.find("\nLWPOLYLINE\n"), std::string::npos);
  EXPECT_NE(text.find("\n2800x2070:Oak:1x\n"), std::string::npos);
  EXPECT_NE(text.find("\nTeile\n"), std::string::npos);
  // Group code 70 announces an integer, and 5 is the DXF number for centimetres, the unit picked
  // in the dialog. The same 5 is expected in the settings after the restart.
  EXPECT_NE(text.find("$INSUNITS\n70\n5\n"), std::string::npos);

  // The example project's parts, never saved: not now either.
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();  // the settings written as at the program's end
  pump_events();
  start();
  // Taken only after the second start(), so that it shows what was read back and not what the
  // first program still held in memory.
  const t_dxf_export_options& kept = the_settings->interface_options.dxf_export_options;
  EXPECT_EQ(kept.export_all_diagrams, 1);
  EXPECT_EQ(kept.export_all_diagrams_in_one_file, 1);
  // 2.5 has an exact binary form, so a plain equality holds even after the trip through text.
  EXPECT_EQ(kept.font_height, 2.5);
  EXPECT_EQ(kept.measurement_unit, 5);
  EXPECT_EQ(kept.text_layer_name, "Beschriftung");
  EXPECT_EQ(kept.parts_layer_name, "Teile");
  // Layer "0" is the one that DXF itself predefines.
  EXPECT_EQ(kept.sheet_layer_name, "0");
}

TEST_F(SaveDxf, OneFilePerLayoutIsNamedAfterTheChosenFileTrueShapeLayoutsFirst)
{
  start();
  put_results();
  const std::string folder = test_documents_folder() + "/dxf_per_layout";
  std::filesystem::create_directories(folder);
  t_dialog_answers dialogs;
  dialogs.then(options_answer([](t_export_dxf_options_window& d) {
    d.export_all_check->SetValue(true);
    d.one_file_check->SetValue(false);
  }));
  dialogs.then(file_answer(folder + "/cut.dxf"));
  press_save_dxf();
  EXPECT_TRUE(reporter.messages.empty());
  // The chosen name serves only as a pattern here: "cut.dxf" becomes "cut_1.dxf" and "cut_2.dxf",
  // and no file of the plain name appears.
  EXPECT_FALSE(std::filesystem::exists(folder + "/cut.dxf"));
  // The label 2800x2070 belongs to the rectangular sheet, so its absence from file 1 and presence
  // in file 2 prove the order.
  EXPECT_EQ(read_text_file(folder + "/cut_1.dxf").find("2800x2070"), std::string::npos);
  EXPECT_NE(read_text_file(folder + "/cut_2.dxf").find("2800x2070"), std::string::npos);
  // Two layouts give two files; a third would mean a miscount.
  EXPECT_FALSE(std::filesystem::exists(folder + "/cut_3.dxf"));
}

TEST_F(SaveDxf, TheShownLayoutGoesToTheFileChosenWithItsExtensionAndAFailureNamesIt)
{
  start();
  put_results();
  window->results_panel->show_result_layout(1);  // the rectangular one
  const std::string folder = test_documents_folder() + "/dxf_shown";
  std::filesystem::create_directories(folder);
  t_dialog_answers dialogs;
  dialogs.then(options_answer([](t_export_dxf_options_window& d) { d.export_all_check->SetValue(false); }));
  dialogs.then(file_answer(folder + "/sheet.cad"));
  press_save_dxf();
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_NE(read_text_file(folder + "/sheet.cad").find("2800x2070"), std::string::npos);
  // A bare name gets the type's extension, as every other save does.
  dialogs.then(options_answer([](t_export_dxf_options_window&) {}));
  dialogs.then(file_answer(folder + "/bare"));
  press_save_dxf();
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(folder + "/bare"));
  EXPECT_NE(read_text_file(folder + "/bare.dxf").find("2800x2070"), std::string::npos);

  // A folder that is not there, and a folder standing where the file goes.
  std::filesystem::create_directories(folder + "/taken.dxf");
  for (const std::string& path : {folder + "/missing/sheet.dxf", folder + "/taken.dxf"}) {
    SCOPED_TRACE(path);
    // Cleared on each pass, so that the count of one below belongs to this path alone.
    reporter.messages.clear();
    dialogs.then(options_answer([](t_export_dxf_options_window&) {}));
    dialogs.then(file_answer(path));
    press_save_dxf();
    ASSERT_EQ(reporter.messages.size(), 1u);
    // The path, then the system's reason on the next line.
    const std::string head = "Cannot create file: " + path + "\n";
    // Only the fixed beginning is compared, since the wording of the reason is the system's. The
    // length check then proves that something follows the line break.
    EXPECT_EQ(reporter.messages[0].text.substr(0, head.size()), head);
    EXPECT_GT(reporter.messages[0].text.size(), head.size());
    EXPECT_EQ(reporter.messages[0].caption, "Error");
  }
  // The failed save must leave the folder in the way as it was.
  EXPECT_TRUE(std::filesystem::is_directory(folder + "/taken.dxf"));

  // With every layout chosen, the file that failed is named.
  reporter.messages.clear();
  // With a single file for all layouts the message carries the chosen name itself, without a
  // layout number.
  dialogs.then(options_answer([](t_export_dxf_options_window& d) {
    d.export_all_check->SetValue(true);
    d.one_file_check->SetValue(true);
  }));
  dialogs.then(file_answer(folder + "/missing/all.dxf"));
  press_save_dxf();
  ASSERT_EQ(reporter.messages.size(), 1u);
  const std::string head = "Cannot create file: " + folder + "/missing/all.dxf\n";
  EXPECT_EQ(reporter.messages[0].text.substr(0, head.size()), head);
  EXPECT_GT(reporter.messages[0].text.size(), head.size()) << "the system's reason follows";
}

TEST_F(SaveDxf, CancelInTheOptionsWritesNothingAndKeepsTheStoredOptions)
{
  start();
  put_results();
  // A copy, not a reference: a reference would compare the settings with themselves at the end.
  const t_dxf_export_options before = the_settings->interface_options.dxf_export_options;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& d) {
    auto& options = dynamic_cast<t_export_dxf_options_window&>(d);
    // A value is changed before the Cancel, so that a dialog writing its fields through regardless
    // would be noticed.
    options.height_field->SetValue("99");
    return static_cast<int>(wxID_CANCEL);
  });
  press_save_dxf();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  // One title means that the file dialog never opened after the Cancel.
  EXPECT_EQ(dialogs.titles().size(), 1u);
  EXPECT_TRUE(the_settings->interface_options.dxf_export_options == before);
}

// The example project run from the window, its first sheet saved as DXF and
// drawn by ezdxf: build/screenshots/dxf_example_first_sheet.png.
TEST_F(SaveDxf, PictureOfTheExampleProjectsFirstSheetAsAnotherReaderDrawsIt)
{
  start();
  the_project->technical_parameters.rectangular.optimization_level = 1;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });  // the progress dialog, shown for real
  wxCommandEvent event(wxEVT_BUTTON, window->start_page->start_button->GetId());
  event.SetEventObject(window->start_page->start_button);
  window->start_page->start_button->ProcessWindowEvent(event);
  // The click returns after the run has ended, so the results can be checked at once. Without a
  // sheet there would be no layout 0 to show.
  ASSERT_FALSE(the_project->sheet_results.empty());
  window->results_panel->show_result_layout(0);

  const std::string folder = std::string(KETRANO_SCREENSHOT_DIR);
  std::filesystem::create_directories(folder);
  const std::string dxf = folder + "/dxf_example_first_sheet.dxf";
  const std::string picture = folder + "/dxf_example_first_sheet.png";
  // A picture left by an earlier run would otherwise pass the checks below even if nothing was
  // drawn this time.
  std::filesystem::remove(picture);
  dialogs.then(options_answer([](t_export_dxf_options_window& d) {
    d.export_all_check->SetValue(false);
    d.height_field->SetValue("30");
    d.parts_label_check->SetValue(true);
  }));
  dialogs.then(file_answer(dxf));
  press_save_dxf();
  ASSERT_TRUE(reporter.messages.empty());
  // The quotes keep paths with blanks in one piece for the shell. The script's error output is
  // dropped, so a failure shows only in the exit status.
  const std::string command =
      "/usr/bin/python3 \"" KETRANO_RENDER_DXF_SCRIPT "\" \"" + dxf + "\" \"" + picture + "\" 2>/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  wxImage image;
  ASSERT_TRUE(image.LoadFile(wxString::FromUTF8(picture), wxBITMAP_TYPE_PNG));
  // An empty drawing would have a single colour; three mean that something was drawn on the
  // background.
  EXPECT_GE(distinct_colours(image), 3);
  // The DXF was only the input for the drawing; the picture stays for a person to look at.
  std::filesystem::remove(dxf);
}

}  // namespace
