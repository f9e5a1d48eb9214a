// The start page's Project command as the user works it: the selector, Open,
// Save by sections, Save everything and About; the file a project is opened
// from as the parts' file; the question before Open replaces changed parts;
// failed reads and writes; and the whole project through Save everything, a
// restart and Open again.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <pugixml.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/project_dialogs.h"
#include "drawing/results_view.h"
#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "project/technical_parameters.h"
#include "project_shapes.h"
#include "project_test_support.h"
#include "result_fixtures.h"
#include "settings/interface_options.h"
#include "settings/interface_settings.h"
#include "settings/label_layout.h"
#include "settings/project_header.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/main_window_fixture.h"
#include "wx/window_test.h"

namespace {

namespace fs = std::filesystem;

using t_answer = t_dialog_answers::t_answer;

// Builds the button event by hand and hands it to the control's handlers. The handlers have run
// when this returns, so the dialogs they open must have their answers queued beforehand.
void click(wxWindow& control)
{
  wxCommandEvent event(wxEVT_BUTTON, control.GetId());
  event.SetEventObject(&control);
  control.ProcessWindowEvent(event);
}

// The returned code stands in for the dialog's modal result; no button in the selector is pressed.
// Another dialog in its place is recorded as a failure with its title, but the code is still
// returned and the test goes on.
t_answer selector_answer(int code)
{
  return [code](wxDialog& dialog) {
    EXPECT_NE(dynamic_cast<t_project_selector_window*>(&dialog), nullptr) << dialog.GetTitle();
    return code;
  };
}

// The path is captured by value, because the answer runs later, when the command opens the dialog.
// The cast is to a reference, so a dialog of another type throws std::bad_cast here instead of
// being recorded as a failed expectation.
t_answer file_answer(const std::string& path)
{
  return [path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return wxID_OK;
  };
}

// Does not look at the dialog, so it fits a file dialog as well as the sections dialog.
t_answer cancel_answer()
{
  return [](wxDialog&) { return wxID_CANCEL; };
}

// Drive works on the controls before the dialog ends with the given result. An empty drive, passed
// as {}, leaves the boxes and the comment as the command set them; it has to be tested first,
// since calling an empty std::function throws.
t_answer sections_answer(std::function<void(t_project_save_load_options_window&)> drive, int result = wxID_OK)
{
  return [drive, result](wxDialog& dialog) {
    auto* options = dynamic_cast<t_project_save_load_options_window*>(&dialog);
    EXPECT_NE(options, nullptr) << dialog.GetTitle();
    if (options != nullptr && drive)
      drive(*options);
    return result;
  };
}

// The user clicks a box (the Results rule follows a click on Results).
void click_box(wxCheckBox& box)
{
  // SetValue changes the box without sending an event, so the event is made here. It carries the
  // new state in its int, which is where wxCommandEvent::IsChecked reads it.
  box.SetValue(!box.GetValue());
  wxCommandEvent event(wxEVT_CHECKBOX, box.GetId());
  event.SetEventObject(&box);
  event.SetInt(box.GetValue() ? 1 : 0);
  box.ProcessWindowEvent(event);
}

// One letter per box (parts, stock, parameters, results): X checked and
// enabled, x checked and locked, O unchecked and enabled, o unchecked and
// disabled.
std::string boxes(const t_project_save_load_options_window& d)
{
  // For example, "xxxX" means that parts, stock and parameters are checked and locked while
  // Results is checked and can be clicked.
  std::string text;
  for (const wxCheckBox* box : {d.parts_box, d.stock_box, d.parameters_box, d.results_box})
    text += box->GetValue() ? (box->IsEnabled() ? 'X' : 'x') : (box->IsEnabled() ? 'O' : 'o');
  return text;
}

// Starts from cleared sections and then chooses the four parts of a project. The tests pass it to
// saving as well as to loading.
t_project_sections every_section()
{
  t_project_sections sections;
  clear_project_sections(sections);
  sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = sections.results_chosen = 1;
  return sections;
}

// The file names in the backup folder, or an empty list when the folder does not exist;
// directory_iterator would throw on a missing folder. A test compares the list from before a
// command with the one after it.
std::vector<std::string> backup_copies()
{
  std::vector<std::string> names;
  const std::string folder = test_documents_folder() + "/Ketrano/backup";
  if (fs::exists(folder))
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
  return names;
}

// A project with every field the tables do not show: contours with holes
// and arcs, edge bands, grinding, end angles, trims, a round sheet, and
// results of all three kinds.
void write_project_with_hidden_fields(const std::string& path)
{
  // The assertion at the end makes this function return void. When it fails it leaves only this
  // function, not the calling test, and the failure is recorded.
  t_project_document project;
  t_part shaped;
  shaped.shape = arched_shape_with_holes();
  shaped.length.whole = 300;
  shaped.width.whole = 350;
  shaped.quantity = 7;
  shaped.grain = 2;
  // Quotes, a semicolon and a letter outside ASCII in one label, so that the round trip also
  // covers escaping and encoding.
  shaped.label.assign_wide(L"A;1 \"x\" \u00e4");
  shaped.material.assign_wide(L"MDF");
  shaped.edge_band.top_name.assign_wide(L"ABS 2");
  // A pure fraction, 1/16, while the grinding below has a whole part only, so both ways of giving
  // a measure are written and read.
  shaped.edge_band.top_thick.numerator = 1;
  shaped.edge_band.top_thick.denominator = 16;
  shaped.grinding.bottom_thick.whole = 1;
  shaped.rotation_step = 22.5;
  shaped.color = 0x123456;
  project.parts.parts.push_back(shaped);
  t_part bar;
  bar.kind = 1;
  bar.length.whole = 1200;
  bar.quantity = 3;
  // Two different angles, so that exchanging the two ends would show. 30.25 would also change if
  // it were cut to a whole number.
  bar.angle_1 = 45;
  bar.angle_2 = 30.25;
  project.parts.parts.push_back(bar);

  t_stock sheet;
  sheet.length.whole = 2800;
  sheet.width.whole = 2070;
  sheet.quantity = 12;
  sheet.material.assign_wide(L"MDF");
  // Three decimals: a price rounded to two places on the way would no longer be equal.
  sheet.price = 41.255;
  // The sides get different values, 5 and 7, so that a mix-up of trims shows. The test that opens
  // the stock alone looks for the 7.
  sheet.trim.left_thick.whole = 5;
  sheet.trim.top_thick.whole = 7;
  sheet.priority = 4;
  project.stock.stock.push_back(sheet);
  t_stock round;
  round.shape = circle_shape(600);
  round.length.whole = 1200;
  round.width.whole = 1200;
  round.quantity = 2;
  project.stock.stock.push_back(round);

  project.technical_parameters.rectangular.number_of_stages = 3;
  // One thread is never above the number of processors. The restart test limits its expected
  // thread counts to that number, and these two stay at 1 on every machine.
  project.technical_parameters.rectangular.num_threads = 1;
  project.technical_parameters.true_shape.num_threads = 1;
  project.technical_parameters.linear.optimization_level = 7;
  // One result of each kind. Each list takes over its object through the unique_ptr. Tests that
  // open this project count on exactly one sheet result.
  project.sheet_results.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
  project.bar_results.append(std::make_unique<t_bar_result>(sample_bar_result()));
  project.shaped_sheet_results.append(std::make_unique<t_shaped_sheet_result>(sample_shaped_result()));
  t_project_header header;
  header.comments = "cut on Monday; \u00e4";
  ASSERT_TRUE(save_project_xml(path, every_section(), project, &header));
}

// Adds paths below the test's home folder and the press on Project to the main window fixture. A
// command takes its dialog answers in the order they were queued, with the selector's first.
class ProjectCommands : public t_main_window_test<> {
protected:
  // Only joins the names and creates nothing, so home("missing") names a folder that does not
  // exist.
  std::string home(const std::string& name) const { return test_home() + "/" + name; }
  // The Project button; the selector takes the first queued answer.
  void press_project() { click(*window->start_page->project_button); }
};

// ---- The selector -------------------------------------------------------------------

TEST_F(ProjectCommands, TheSelectorRunsTheChosenCommandAndNothingOnEscapeOrTheCloseBox)
{
  start();
  t_dialog_answers dialogs;
  for (int code : {0, static_cast<int>(wxID_CANCEL)}) {
    dialogs.then(selector_answer(code));
    press_project();
  }
  // Two presses and two titles, one selector each. A command that ran would have shown a dialog of
  // its own and added a title.
  EXPECT_EQ(dialogs.titles().size(), 2u) << "no command ran";
  // Each code runs its command: the dialog that command shows first.
  struct t_case {
    int code;
    const char* first_title;
  };
  // Save and About both begin with the dialog titled Options, so the title alone does not tell
  // them apart. The tests further down do that by the state of the boxes.
  const t_case cases[] = {{project_open_code, "Open files"},
                          {project_save_code, "Options"},
                          {project_save_everything_code, "Save files"},
                          {project_about_code, "Options"}};
  for (const t_case& c : cases) {
    dialogs.then(selector_answer(c.code));
    // Cancelling the first dialog ends the command, so each turn needs just two answers. If a
    // command showed nothing, the last title would still be the selector's and the comparison
    // below would fail.
    dialogs.then(cancel_answer());
    press_project();
    EXPECT_EQ(dialogs.titles().back(), c.first_title) << c.code;
  }
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty());
}

// ---- The parts' file ----------------------------------------------------------------

TEST_F(ProjectCommands, AProjectFromTheCommandLineIsThePartsFileAndItsOtherSectionsSurviveAPartsSave)
{
  start();
  const std::string path = home("example_project.xml");
  // Started without arguments, the fixture opens the example project from the home folder. The
  // rest of the test writes to that path, so it stops here if the page has another one.
  ASSERT_EQ(window->parts_page->parts_file_path, path);
  EXPECT_FALSE(window->parts_page->parts_modified);
  // The column numbers come from the settings, so the test does not depend on a fixed order of
  // columns.
  const t_parts_column_map& columns = the_settings->parts_columns;
  type_into(*window->parts_page->parts_grid, 0, columns.Length, "777");
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  {
    // Save writes to the project at once: no name is asked.
    t_dialog_answers no_dialog_expected;
    click(*window->parts_page->save_parts_button);
  }
  EXPECT_FALSE(window->parts_page->parts_modified);
  EXPECT_TRUE(reporter.messages.empty());
  t_project_document read;
  // Reads the file back from disk into a fresh document, so the 777 typed into row 0 must have
  // reached the file and not just the program's memory.
  ASSERT_TRUE(load_project_xml(path, every_section(), read));
  EXPECT_EQ(read.parts.parts[0].length.whole, 777);
  EXPECT_EQ(read.stock.size(), the_project->stock.size()) << "the stock of the project is still in it";
  // The loaded document has a technical_parameters member whether or not the file holds that
  // section. The probe tells whether the section itself is there.
  t_project_probe probe;
  ASSERT_TRUE(probe_project_xml(path, probe));
  EXPECT_TRUE(probe.technical_parameters);
  // Nothing changed since: closing asks nothing (a question would fail).
  EXPECT_TRUE(close());
}

// ---- About and Save by sections ------------------------------------------------------

TEST_F(ProjectCommands, AboutEditsTheCommentAndSaveStartsFromIt)
{
  start();
  the_project_header->comments = "first";
  t_dialog_answers dialogs;
  dialogs.then(selector_answer(project_about_code));
  dialogs.then(sections_answer([](t_project_save_load_options_window& d) {
    // About locks all four boxes unchecked; only the comment can be changed.
    EXPECT_EQ(boxes(d), "oooo");
    EXPECT_TRUE(d.comment_text->IsEditable());
    EXPECT_EQ(d.comment_text->GetValue(), "first");
    // ChangeValue sends no text event, so the command has to take the comment from the control
    // when the dialog ends with OK.
    d.comment_text->ChangeValue("second");
  }));
  press_project();
  EXPECT_EQ(the_project_header->comments, "second");

  dialogs.then(selector_answer(project_about_code));
  dialogs.then(
      sections_answer([](t_project_save_load_options_window& d) { d.comment_text->ChangeValue("lost"); }, wxID_CANCEL));
  press_project();
  EXPECT_EQ(the_project_header->comments, "second") << "Cancel keeps the comment";

  // Save shows the project's comment; what is typed there is kept even
  // when the file dialog is cancelled.
  dialogs.then(selector_answer(project_save_code));
  dialogs.then(sections_answer([](t_project_save_load_options_window& d) {
    EXPECT_EQ(d.comment_text->GetValue(), "second");
    d.comment_text->ChangeValue("third");
  }));
  dialogs.then(cancel_answer());
  press_project();
  EXPECT_EQ(the_project_header->comments, "third");
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

TEST_F(ProjectCommands, SaveWritesTheChosenSectionsUnderANameWithXmlAdded)
{
  start();
  // The start may have brought results with the project. Without them Save offers Results
  // unchecked and disabled, which the first check in the dialog expects.
  window->invalidate_results();
  t_dialog_answers dialogs;
  dialogs.then(selector_answer(project_save_code));
  dialogs.then(sections_answer([](t_project_save_load_options_window& d) {
    EXPECT_EQ(boxes(d), "XXXo") << "no sheet results: Results is off";
    EXPECT_TRUE(d.comment_text->IsEditable());
    // Unchecking stock leaves parts and parameters chosen. The probe below must find just these
    // two sections, with neither stock nor results.
    click_box(*d.stock_box);
  }));
  dialogs.then([&](wxDialog& dialog) {
    auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
    // The proposed name begins with these 13 characters. Of the 19 that follow only the number is
    // checked, which makes 32 in all.
    EXPECT_EQ(chooser.GetFilename().Left(13), "Project_QEVO_");
    EXPECT_EQ(chooser.GetFilename().length(), 13u + 19u) << chooser.GetFilename();
    // The name is given without an extension, yet the file is looked for below as by_sections.xml.
    answer_file_dialog(chooser, home("by_sections"));
    return wxID_OK;
  });
  press_project();
  EXPECT_TRUE(reporter.messages.empty());
  t_project_probe probe;
  ASSERT_TRUE(probe_project_xml(home("by_sections.xml"), probe));
  EXPECT_TRUE(probe.parts);
  EXPECT_FALSE(probe.stock);
  EXPECT_TRUE(probe.technical_parameters);
  EXPECT_FALSE(probe.results);
  const std::string file = read_text_file(home("by_sections.xml"));
  // The project records the path of the parts' file, and the parts page keeps that path. The text
  // is searched directly because the probe is used here only for the sections.
  EXPECT_NE(file.find("<demand_file_name>" + window->parts_page->parts_file_path + "</demand_file_name>"),
            std::string::npos);
  EXPECT_EQ(file.find("<interface_settings>"), std::string::npos);
  EXPECT_EQ(window->parts_page->parts_file_path, home("example_project.xml")) << "saving a project changes no path";
}

// ---- Open ------------------------------------------------------------------------------

TEST_F(ProjectCommands, OpenOfAPartsOnlyFileOffersPartsAndLeavesTheStockAlone)
{
  // An empty list starts the program with no project, unlike start() without arguments.
  start({});
  // The stock and its backup copies are noted before Open, so the checks below compare with what
  // this start really had instead of assuming fixed contents.
  const int stock_entries = the_project->stock.size();
  const std::vector<std::string> copies = backup_copies();
  t_parts_list parts;
  parts.parts.resize(2);
  parts.parts[0].length.whole = 640;
  parts.parts[0].width.whole = 480;
  parts.parts[1].length.whole = 320;
  parts.parts[1].width.whole = 240;
  const std::string path = home("parts_only.xml");
  ASSERT_TRUE(save_parts_file(parts, path));
  t_dialog_answers dialogs;
  dialogs.then(selector_answer(project_open_code));
  dialogs.then(file_answer(path));
  dialogs.then(sections_answer([](t_project_save_load_options_window& d) {
    // Only Parts can be chosen; a section that is not in the file is unchecked and cannot be
    // switched on.
    EXPECT_EQ(boxes(d), "Xooo");
    EXPECT_FALSE(d.comment_text->IsEditable()) << "the file's comment is shown, not edited";
  }));
  press_project();
  EXPECT_TRUE(reporter.messages.empty());
  // Grid rows count from 0, so row 1 is the second part, the one with length 320.
  EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(1, the_settings->parts_columns.Length), "320");
  // Parts of no file, not yet saved: the project file is not their file.
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  EXPECT_TRUE(window->parts_page->parts_file_label->GetLabel().empty());
  EXPECT_TRUE(window->parts_page->parts_title->GetToolTipText().empty());
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_EQ(the_project->stock.size(), stock_entries);
  EXPECT_EQ(backup_copies(), copies) << "no stock read, no stock written";
  EXPECT_TRUE(the_project->sheet_results.empty());
  // The answer must be queued before close, which asks the question while it runs. No other
  // message came earlier, so the question is the only one counted below.
  reporter.answer_next(t_message_answer::no);
  EXPECT_TRUE(close());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, message_texts[msg_do_you_want_to_save_the]);
}

// Opens a good project first, then tries one bad file after another over it. After each failure
// the parts, their path, the results and the layout on show must be as before.
TEST_F(ProjectCommands, AFileThatCannotBeReadChangesNothing)
{
  const std::string hidden = home("hidden.xml");
  write_project_with_hidden_fields(hidden);
  struct t_case {
    const char* name;
    const char* content;
    bool probed;          // the sections dialog comes before the failure
    const char* refusal;  // what the report names, after the file's name
  };
  // The first two fail before the sections are offered. The other three have the right root and
  // fail when the chosen sections are read. The hole around x = 500 with radius 5 begins at 495,
  // far outside the outline of radius 50. The piece starts at 5500 and is 1000 long, so it ends at
  // 6500 on a bar of 6000.
  const t_case cases[] = {
      {"not XML", "<data><parts>", false, ""},
      {"another root", "<?xml version=\"1.0\"?><other/>", false, ""},
      {"a refused number", "<?xml version=\"1.0\"?><data><parts><row><length>1e300</length></row></parts></data>", true,
       "Invalid number: PIECES| Row 1| length: 1e300"},
      {"a hole outside its part",
       "<?xml version=\"1.0\"?><data><parts><row><shape><main_shape><circle><center_x>0</center_x><center_y>0</"
       "center_y><radius>50</radius></circle></main_shape><holes><hole><circle><center_x>500</center_x><center_y>0</"
       "center_y><radius>5</radius></circle></hole></holes></shape></row></parts></data>",
       true, "Invalid number: PIECES| Row 1| shape/holes/hole[1]: A hole must lie within the outline it belongs to"},
      {"a piece past its bar's end",
       "<?xml version=\"1.0\"?><data><results><linear><bar><length>6000</length><pieces><piece><length>1000</"
       "length><start_x>5500</start_x></piece></pieces><quantity>1</quantity></bar></linear></results></data>",
       true, "Invalid number: results/linear| Bar 1| pieces/piece[1]: A piece must lie within its sheet or bar"},
  };
  start({hidden});
  ASSERT_EQ(the_project->sheet_results.size(), 1);
  // Puts a layout on show so that a result toggle is pressed. The loop can then see whether a
  // failed Open took the drawing away.
  window->show_result_layout(0);
  ASSERT_NE(window->pressed_result_toggle(), nullptr);
  const std::string parts_before = parts_text(the_project->parts);
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = home("bad.xml");
    write_text_file(path, c.content);
    // Each case counts its messages from zero and overwrites the same bad.xml.
    reporter.messages.clear();
    t_dialog_answers dialogs;
    dialogs.then(selector_answer(project_open_code));
    dialogs.then(file_answer(path));
    // Queued only where the sections dialog appears; in the other cases it would stay in the queue
    // and fail the count of unanswered dialogs.
    if (c.probed)
      dialogs.then(sections_answer({}));
    press_project();
    EXPECT_EQ(dialogs.unanswered(), 0u);
    ASSERT_EQ(reporter.messages.size(), 1u);
    // rfind with position 0 can match only at the very start, so this checks that the message
    // begins with this text and the path.
    EXPECT_EQ(reporter.messages[0].text.rfind("Error loading file.\n" + path, 0), 0u) << reporter.messages[0].text;
    EXPECT_NE(reporter.messages[0].text.find(c.refusal), std::string::npos) << reporter.messages[0].text;
    EXPECT_EQ(window->parts_page->parts_file_path, hidden);
    EXPECT_EQ(parts_text(the_project->parts), parts_before);
    EXPECT_EQ(the_project->sheet_results.size(), 1) << "the results stay";
    EXPECT_NE(window->pressed_result_toggle(), nullptr);
  }
}

// The question goes to the reporter and the dialogs to the answer queue, so each has its own
// order. Open asks for the file first, then about the changed parts, then perhaps for a name to
// save them under, and shows the sections last.
TEST_F(ProjectCommands, ChangedPartsAreSavedOrKeptBeforeOpenReplacesThem)
{
  const std::string other = home("other.xml");
  write_project_with_hidden_fields(other);
  start_with_parts_in_no_file();
  const std::string parts_before = parts_text(the_project->parts);
  // The folder is never created, so writing the parts there fails with ENOENT, whose text the
  // message must contain.
  const std::string missing_folder = home("missing") + "/parts.xml";
  struct t_case {
    const char* name;
    t_message_answer answer;
    std::vector<t_answer> save_dialog;  // the parts' save dialog, when Yes
    int messages;                       // what the user is told, the question included
  };
  const t_case cases[] = {
      {"Cancel at the question", t_message_answer::cancel, {}, 1},
      {"Yes, then the save dialog cancelled", t_message_answer::yes, {cancel_answer()}, 1},
      {"Yes, then a save that fails", t_message_answer::yes, {file_answer(missing_folder)}, 2},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    t_dialog_answers dialogs;
    dialogs.then(selector_answer(project_open_code));
    dialogs.then(file_answer(other));
    // The parts' save dialog comes after the file to open has been chosen. No sections answer
    // follows, because in these three cases Open must stop before that dialog.
    for (const t_answer& answer : c.save_dialog)
      dialogs.then(answer);
    reporter.answer_next(c.answer);
    press_project();
    EXPECT_EQ(dialogs.unanswered(), 0u) << "the sections dialog is not reached";
    ASSERT_EQ(reporter.messages.size(), static_cast<std::size_t>(c.messages));
    EXPECT_EQ(reporter.messages[0].text, message_texts[msg_do_you_want_to_save_the]);
    // The first message is the question and the second the failed write. The parts stay modified
    // and without a file, so nothing is lost by the failure.
    if (c.messages == 2) {
      expect_not_written(reporter.messages[1].text, missing_folder, std::strerror(ENOENT));
    }
    EXPECT_EQ(parts_text(the_project->parts), parts_before);
    EXPECT_TRUE(window->parts_page->parts_modified);
    EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  }

  // No: the file is opened without saving the parts.
  t_dialog_answers dialogs;
  dialogs.then(selector_answer(project_open_code));
  dialogs.then(file_answer(other));
  dialogs.then(sections_answer({}));
  reporter.answer_next(t_message_answer::no);
  press_project();
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  // Two parts, the shaped one and the bar of the other project, have taken the place of the old
  // ones.
  EXPECT_EQ(the_project->parts.size(), 2);

  // Yes and a save that works: the parts are in their file, then replaced.
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Quantity, "9");
  window->parts_page->parts_file_path.clear();
  // With no path for the parts, Yes has to ask for a name. The third answer gives it, and the
  // sections dialog follows once the save has worked.
  dialogs.then(selector_answer(project_open_code));
  dialogs.then(file_answer(other));
  dialogs.then(file_answer(home("kept_parts.xml")));
  dialogs.then(sections_answer({}));
  reporter.answer_next(t_message_answer::yes);
  press_project();
  t_parts_list kept;
  ASSERT_TRUE(load_parts_file(kept, home("kept_parts.xml")));
  // The 9 typed before Open is in the saved file, so the parts were written before they were
  // replaced.
  EXPECT_EQ(kept.parts[0].quantity, 9);
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

// Opens only the stock of a project, twice: once with the stock file writable, then with a folder
// in its way.
TEST_F(ProjectCommands, OpenWithStockWritesTheStockFileAndTellsWhenItCannot)
{
  const std::string other = home("other.xml");
  write_project_with_hidden_fields(other);
  start({});
  const std::string stock_path = test_documents_folder() + "/Ketrano/stock.xml";
  // Each call has its own answer queue and must run without a question about changed parts, since
  // it queues no answer for one.
  auto open_stock_only = [&] {
    t_dialog_answers dialogs;
    dialogs.then(selector_answer(project_open_code));
    dialogs.then(file_answer(other));
    dialogs.then(sections_answer([](t_project_save_load_options_window& d) {
      // While Results is checked it holds the other three locked. Unchecking it first frees them,
      // still checked, and then parts and parameters can be switched off, which leaves the stock
      // chosen.
      EXPECT_EQ(boxes(d), "xxxX");
      click_box(*d.results_box);
      EXPECT_EQ(boxes(d), "XXXO");
      click_box(*d.parts_box);
      click_box(*d.parameters_box);
    }));
    press_project();
  };
  open_stock_only();
  EXPECT_TRUE(reporter.messages.empty());
  t_stock_list written;
  // Read from the stock file itself, not from the program's list, to show that Open has written
  // it.
  ASSERT_TRUE(load_stock_file(written, stock_path));
  ASSERT_EQ(written.size(), 2);
  EXPECT_EQ(written.stock[0].trim.top_thick.whole, 7) << "trims the table does not show";
  EXPECT_TRUE(written.stock[1].shape != nullptr);
  EXPECT_TRUE(the_project->parts.parts.empty()) << "the parts were not chosen";
  EXPECT_TRUE(the_project->sheet_results.empty());

  // A folder where the stock file belongs.
  fs::remove(stock_path);
  // The inner folder keeps the outer one from being empty, so it cannot be removed or replaced
  // like an empty folder.
  fs::create_directories(stock_path + "/inside");
  open_stock_only();
  ASSERT_EQ(reporter.messages.size(), 1u);
  expect_not_written(reporter.messages[0].text, stock_path, "");
  EXPECT_EQ(the_project->stock.size(), 2) << "what was read stays";
  // The folder is not empty, so fs::remove would refuse it.
  fs::remove_all(stock_path);
}

// ---- Failed writes -------------------------------------------------------------------------

TEST_F(ProjectCommands, AProjectThatCannotBeWrittenIsReported)
{
  start();
  const std::string taken = home("taken.xml");
  fs::create_directories(taken + "/inside");
  // Two ways to fail: a folder that already has the file's name, and a parent folder that does not
  // exist.
  for (const std::string& path : {taken, home("missing") + "/project.xml"}) {
    SCOPED_TRACE(path);
    reporter.messages.clear();
    t_dialog_answers dialogs;
    dialogs.then(selector_answer(project_save_everything_code));
    // Save everything shows no sections dialog; the file name is the one thing it asks for after
    // the selector.
    dialogs.then(file_answer(path));
    press_project();
    ASSERT_EQ(reporter.messages.size(), 1u);
    // The system's reason too, as batch mode prints it.
    expect_not_written(reporter.messages[0].text, path, "");
    EXPECT_EQ(reporter.messages[0].caption, "Error");
  }
  // A failed save must neither clear away the folder in its way nor create the missing parent.
  EXPECT_TRUE(fs::is_directory(taken + "/inside"));
  EXPECT_FALSE(fs::exists(home("missing")));
}

// ---- Pictures -------------------------------------------------------------------------------

// Each dialog as the Project command shows it: the selector with the
// window's pictures, then the sections of a whole project during Open.
TEST_F(ProjectCommands, Pictures)
{
  const std::string hidden = home("hidden.xml");
  write_project_with_hidden_fields(hidden);
  start({hidden});
  // After the start-up, which loads the stored language.
  load_screenshot_language();
  // Makes an answer that also takes the picture. It shows the dialog itself before the capture and
  // hides it again before it returns the result.
  auto picture = [](const char* name, int result) {
    return [name, result](wxDialog& dialog) {
      dialog.Show();
      const wxImage image = capture_window(dialog);
      save_screenshot(image, name);
      // A minimum width and a number of distinct colours catch an empty or blank picture without
      // comparing it with a stored one.
      EXPECT_GE(image.GetWidth(), 100);
      EXPECT_GE(distinct_colours(image), 6) << name;
      dialog.Hide();
      return result;
    };
  };
  t_dialog_answers dialogs;
  // The selector's answer goes on to Open, which leads to the second picture. Cancelling there
  // ends the command before the project is read again.
  dialogs.then(picture("project_selector", project_open_code));
  dialogs.then(file_answer(hidden));
  dialogs.then(picture("project_sections", wxID_CANCEL));
  press_project();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  // Puts the English texts back, since other tests compare titles and messages with English words.
  load_texts_english();
}

// ---- The whole road ------------------------------------------------------------------------

// Opened, saved with Save everything, the program closed and started again
// with no project, the saved file opened: the project is the one first
// opened, field by field.
TEST_F(ProjectCommands, AProjectSurvivesSaveEverythingARestartAndOpen)
{
  const std::string hidden = home("hidden.xml");
  write_project_with_hidden_fields(hidden);
  for (const std::string& source : {std::string(KETRANO_EXAMPLE_PROJECT), hidden}) {
    SCOPED_TRACE(source);
    t_project_document expected;
    t_project_header expected_header;
    // The expected project is read straight from the source, apart from the window, so that the
    // program's own state is not compared with itself.
    ASSERT_TRUE(load_project_xml(source, every_section(), expected, &expected_header));
    // sysconf can return -1, so at least one processor is assumed. The thread counts are limited
    // to this number: a file with 8 threads is expected to come back with 4 on a machine with 4
    // processors.
    const int processors = static_cast<int>(std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN)));
    auto& threads = expected.technical_parameters;
    threads.rectangular.num_threads = std::min(threads.rectangular.num_threads, processors);
    threads.true_shape.num_threads = std::min<std::int64_t>(threads.true_shape.num_threads, processors);

    start({source});
    const std::string saved = home("saved.xml");
    {
      t_dialog_answers dialogs;
      dialogs.then(selector_answer(project_save_everything_code));
      dialogs.then(file_answer(home("saved")));
      press_project();
    }
    // The text after the assertion is evaluated only when it fails, and then the list has at least
    // one message to read.
    ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
    // A copy, taken before the program is finished and started again, for comparison with the
    // options in the file.
    const t_interface_options options = the_settings->interface_options;
    ASSERT_TRUE(close());
    finish_window_program();

    start({});
    {
      t_dialog_answers dialogs;
      dialogs.then(selector_answer(project_open_code));
      dialogs.then(file_answer(saved));
      // One list with results is enough. The dialog then checks Results and locks the sections
      // they belong to; without results it leaves the three free and Results disabled.
      const bool results =
          !expected.sheet_results.empty() || !expected.bar_results.empty() || !expected.shaped_sheet_results.empty();
      dialogs.then(sections_answer(
          [results](t_project_save_load_options_window& d) { EXPECT_EQ(boxes(d), results ? "xxxX" : "XXXo"); }));
      press_project();
    }
    ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
    const t_project_document& read = *the_project;
    EXPECT_EQ(parts_text(read.parts), parts_text(expected.parts));
    EXPECT_EQ(stock_text(read.stock), stock_text(expected.stock));
    EXPECT_EQ(parameters_text(read.technical_parameters), parameters_text(expected.technical_parameters));
    // The sizes are asserted before the loops index both lists with the same i.
    ASSERT_EQ(read.sheet_results.size(), expected.sheet_results.size());
    for (int i = 0; i < read.sheet_results.size(); ++i)
      expect_same_sheet(read.sheet_results[i], expected.sheet_results[i]);
    ASSERT_EQ(read.bar_results.size(), expected.bar_results.size());
    for (int i = 0; i < read.bar_results.size(); ++i)
      expect_same_bar(read.bar_results[i], expected.bar_results[i]);
    ASSERT_EQ(read.shaped_sheet_results.size(), expected.shaped_sheet_results.size());
    for (int i = 0; i < read.shaped_sheet_results.size(); ++i)
      expect_same_shaped(read.shaped_sheet_results[i], expected.shaped_sheet_results[i]);
    EXPECT_EQ(the_project_header->comments, expected_header.comments);
    // The interface options went into the file as they were.
    t_parts_list parts;
    t_stock_list stock;
    t_technical_parameters parameters;
    t_sheet_result_list sheets;
    t_bar_result_list bars;
    t_shaped_sheet_result_list shaped;
    t_interface_options file_options;
    t_label_layout demand_labels, inventory_labels;
    // Each section is followed by a flag that chooses it. Only the interface options are read
    // here; the other objects just fill the argument list.
    ASSERT_TRUE(load_project_xml(saved, parts, false, stock, false, parameters, false, nullptr, false, sheets, false,
                                 bars, false, shaped, false, file_options, true, demand_labels, inventory_labels,
                                 nullptr));
    EXPECT_TRUE(file_options == options);
    EXPECT_TRUE(window->parts_page->parts_file_path.empty());
    // Parts opened from a project count as unsaved, so closing asks here although nothing was
    // edited.
    reporter.answer_next(t_message_answer::no);
    EXPECT_TRUE(close());
    finish_window_program();
    // Removed so that the second source cannot be compared with the file the first one left.
    fs::remove(saved);
    // The question at closing was recorded too. The next turn expects an empty list after its
    // first save.
    reporter.messages.clear();
  }
}

// Opened with Project > Open, the project is not the parts' file: Save asks
// for a name, and so does Yes at closing; the project file keeps the parts
// its results were made from. A Save everything keeps the parts, so closing
// right after asks nothing. Started again, the project still holds its own
// parts and the parts file the edited ones.
TEST_F(ProjectCommands, PartsOpenedFromAProjectAreSavedToAFileOfTheirOwn)
{
  const std::string project_path = home("example_project.xml");
  // Without overwrite_existing copy_file would throw if the file were already there.
  fs::copy_file(KETRANO_EXAMPLE_PROJECT, project_path, fs::copy_options::overwrite_existing);
  // Compares the file byte by byte. A project written again with the same parts could still differ
  // in its bytes, and that would show here.
  auto file_bytes = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  };
  const std::string project_bytes = file_bytes(project_path);
  t_project_document original;
  ASSERT_TRUE(load_project_xml(project_path, every_section(), original));
  // The empty drive accepts the sections as the dialog offers them. No answer to a question is
  // queued, so this may be called only while the parts have no unsaved changes.
  auto open_project = [&] {
    t_dialog_answers dialogs;
    dialogs.then(selector_answer(project_open_code));
    dialogs.then(file_answer(project_path));
    dialogs.then(sections_answer({}));
    press_project();
    EXPECT_EQ(dialogs.unanswered(), 0u);
  };

  start({});
  open_project();
  // Refers to the page of this run only. After finish_window_program and the next start the page
  // must be taken from window again.
  t_parts_page& page = *window->parts_page;
  EXPECT_TRUE(page.parts_file_path.empty());
  EXPECT_TRUE(page.parts_file_label->GetLabel().empty());
  EXPECT_TRUE(page.save_parts_button->IsEnabled());
  // Save asks for a name: the parts go there, not into the project.
  {
    t_dialog_answers dialogs;
    dialogs.then(file_answer(home("own_parts")));
    click(*page.save_parts_button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  EXPECT_EQ(page.parts_file_path, home("own_parts.xml"));
  EXPECT_EQ(page.parts_file_label->GetLabel().utf8_string(), home("own_parts.xml"));
  // The save has cleared the changed state, which is also why the next open_project runs without a
  // question.
  EXPECT_FALSE(page.save_parts_button->IsEnabled());
  EXPECT_EQ(file_bytes(project_path), project_bytes);

  // Save everything right after Open: closing asks nothing.
  open_project();
  {
    t_dialog_answers dialogs;
    dialogs.then(selector_answer(project_save_everything_code));
    dialogs.then(file_answer(home("everything.xml")));
    press_project();
  }
  // Opening had marked the parts as changed; saving the whole project takes that mark away,
  // although it does not make the project their file.
  EXPECT_FALSE(page.parts_modified);
  EXPECT_FALSE(page.save_parts_button->IsEnabled());
  EXPECT_TRUE(reporter.messages.empty());
  ASSERT_TRUE(close()) << "a question nobody expected fails the test";
  finish_window_program();

  // An edit, then Yes at closing: a name is asked for.
  start({});
  open_project();
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Length, "777");
  {
    t_dialog_answers dialogs;
    // Yes at closing leads to a file dialog, so the queue must still exist while close runs.
    dialogs.then(file_answer(home("edited")));
    reporter.answer_next(t_message_answer::yes);
    ASSERT_TRUE(close());
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  finish_window_program();
  EXPECT_EQ(file_bytes(project_path), project_bytes) << "the project keeps the parts of its results";

  start({});
  open_project();
  // The project still gives the parts it had at the beginning, while the 777 is found only in the
  // file named at closing.
  EXPECT_EQ(parts_text(the_project->parts), parts_text(original.parts));
  t_parts_list edited;
  ASSERT_TRUE(load_parts_file(edited, home("edited.xml")));
  ASSERT_FALSE(edited.parts.empty());
  EXPECT_EQ(edited.parts[0].length.whole, 777);
  reporter.answer_next(t_message_answer::no);
  EXPECT_TRUE(close());
}

}  // namespace
