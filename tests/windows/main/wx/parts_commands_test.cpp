// The commands of the parts and stock toolbars that replace, empty, extend
// or reorder a table, as the user runs them: parts Open, New, Sort, the
// Additional menu (Open+Append, Save as, Append more rows) and stock Clear.
// What the user typed is never let go unless the user said so and the save
// went through; a file that cannot be read changes nothing; what the
// commands change survives a restart.
#include <gtest/gtest.h>

#include <wx/filedlg.h>
#include <wx/numdlg.h>
#include <wx/spinctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <gtk/gtk.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/sort_options_dialog.h"
#include "drawing/results_view.h"
#include "project/parts_stock_xml.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/main_window_fixture.h"
#include "wx/window_test.h"

namespace {

namespace fs = std::filesystem;

// A part with fields the table does not show: edge bands, grinding, end
// angles, the file id, a rotation step, a colour.
t_part part_with_hidden_fields(double length, double width, const wchar_t* label)
{
  t_part part;
  part.length.set_double(length);
  part.width.set_double(width);
  part.quantity = 2;
  part.label.assign_wide(label);
  part.material.assign_wide(L"wood");
  part.id = 9007199254740993;
  part.edge_band.top_name.assign_wide(L"ABS");
  part.edge_band.top_thick.set_double(2);
  part.grinding.bottom_thick.set_double(1.5);
  part.angle_1 = 45;
  part.rotation_step = 7.5;
  part.color = 0x3366cc;
  return part;
}

// The hidden fields came through.
void expect_hidden_fields(const t_part& part)
{
  EXPECT_EQ(part.id, 9007199254740993);
  EXPECT_EQ(part.edge_band.top_name.str(), L"ABS");
  EXPECT_EQ(part.edge_band.top_thick.to_double(), 2);
  EXPECT_EQ(part.grinding.bottom_thick.to_double(), 1.5);
  EXPECT_EQ(part.angle_1, 45);
  EXPECT_EQ(part.rotation_step, 7.5);
  EXPECT_EQ(part.color, 0x3366cc);
}

// Whether GTK shows a tooltip window now.
bool tooltip_on_screen()
{
  GList* windows = gtk_window_list_toplevels();
  bool shown = false;
  for (GList* w = windows; w != nullptr; w = w->next)
    if (gtk_widget_get_mapped(GTK_WIDGET(w->data)) &&
        gtk_window_get_type_hint(GTK_WINDOW(w->data)) == GDK_WINDOW_TYPE_HINT_TOOLTIP)
      shown = true;
  g_list_free(windows);
  return shown;
}

// The pointer rests on the control, as the user's does before a click:
// the toolkit shows its tooltip after its delay. A motion event on the
// control's own window follows, since a window of another test sharing the
// display may lie over this one. True once the tooltip is on screen (a
// safety limit of ten seconds guards the wait).
bool hover_until_tooltip(wxWindow& control)
{
  wxGetTopLevelParent(&control)->Raise();
  pump_events();
  GdkDisplay* display = gdk_display_get_default();
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  const wxSize size = control.GetSize();
  const wxPoint centre = control.ClientToScreen(wxPoint(size.x / 2, size.y / 2));
  gdk_device_warp(pointer, gdk_display_get_default_screen(display), centre.x, centre.y);
  GdkWindow* window = gtk_widget_get_window(control.GetHandle());
  for (int i = 0; i < 1000 && !tooltip_on_screen(); ++i) {
    if (i % 50 == 0) {
      int x = 0;
      int y = 0;
      gdk_window_get_device_position(window, pointer, &x, &y, nullptr);
      GdkEvent* motion = gdk_event_new(GDK_MOTION_NOTIFY);
      motion->motion.window = GDK_WINDOW(g_object_ref(window));
      motion->motion.x = x;
      motion->motion.y = y;
      motion->motion.x_root = centre.x;
      motion->motion.y_root = centre.y;
      motion->motion.time = GDK_CURRENT_TIME;
      gdk_event_set_device(motion, pointer);
      gtk_main_do_event(motion);
      gdk_event_free(motion);
    }
    pump_events();
    wxMilliSleep(10);
  }
  return tooltip_on_screen();
}

std::string write_parts(const std::string& name, std::vector<t_part> parts)
{
  t_parts_list list;
  list.parts = std::move(parts);
  const std::string path = test_home() + "/" + name;
  EXPECT_TRUE(save_parts_file(list, path));
  return path;
}

t_parts_list read_parts_back(const std::string& path)
{
  t_parts_list list;
  EXPECT_TRUE(load_parts_file(list, path)) << path;
  return list;
}

std::string program_folder()
{
  return test_documents_folder() + "/Ketrano/";
}

class PartsCommands : public t_main_window_test<> {
protected:
  void click(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  void choose(int menu_id)
  {
    // The parts page's menus first, then the stock page's.
    wxCommandEvent event(wxEVT_MENU, menu_id);
    if (!window->parts_page->ProcessWindowEvent(event))
      window->stock_page->ProcessWindowEvent(event);
  }
  // The next file dialog answers OK with this path.
  void answer_file(const std::string& path, std::string expected_title = std::string())
  {
    dialogs.then([path, expected_title](wxDialog& dialog) {
      auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
      if (!expected_title.empty()) {
        EXPECT_EQ(chooser.GetMessage(), expected_title);
      }
      answer_file_dialog(chooser, path);
      return wxID_OK;
    });
  }
  void cancel_dialog()
  {
    dialogs.then([](wxDialog&) { return wxID_CANCEL; });
  }
  // A run's results on the results page, so that a test sees them dropped.
  void make_results()
  {
    the_project->technical_parameters.rectangular.optimization_level = 1;
    the_project->prepare_run();
    the_project->run_optimization([] {});
    window->show_run_outcome();
    ASSERT_FALSE(window->results_panel->result_toggles.empty());
  }
  bool results_dropped() const
  {
    return window->results_panel->result_toggles.empty() && the_project->sheet_results.empty() &&
           view_drawing.results_state == no_results_shown;
  }
  wxString parts_cell(int row, int t_parts_column_map::*column) const
  {
    return window->parts_page->parts_grid->GetCellValue(row, the_settings->parts_columns.*column);
  }
  std::vector<std::string> labels_in_table() const
  {
    std::vector<std::string> labels;
    for (int row = 0; row < window->parts_page->parts_grid->GetNumberRows(); ++row)
      if (!parts_cell(row, &t_parts_column_map::Length).empty())
        labels.push_back(parts_cell(row, &t_parts_column_map::Label).utf8_string());
    return labels;
  }

  t_dialog_answers dialogs;
};

using t_labels = std::vector<std::string>;
const t_labels example_labels = {"john", "mike", "jenny"};

// ---- Unsaved parts before Open and New ---------------------------------------------------

// Open and New replace or empty the parts: with unsaved parts they go on only
// when the parts were saved or the user chose not to save them.
TEST_F(PartsCommands, OpenAndNewStopWhenUnsavedPartsWereNotSaved)
{
  start_with_parts_in_no_file();
  const std::string other = write_parts("other.xml", {part_with_hidden_fields(100, 50, L"other")});
  const std::string gone_folder = test_home() + "/gone";
  struct t_command {
    const char* name;
    wxButton* t_parts_page::*button;
  };
  const t_command commands[] = {{"Open", &t_parts_page::open_parts_button}, {"New", &t_parts_page::clear_parts_button}};
  struct t_way {
    const char* name;
    std::function<void()> answer;
    bool save_fails;
  };
  const t_way ways[] = {
      {"CancelAtTheQuestion", [this] { reporter.answer_next(t_message_answer::cancel); }, false},
      {"YesThenTheSaveDialogCancelled",
       [this] {
         reporter.answer_next(t_message_answer::yes);
         cancel_dialog();
       },
       false},
      // The folder chosen is gone when the parts are written.
      {"YesThenTheSaveFails",
       [this, &gone_folder] {
         reporter.answer_next(t_message_answer::yes);
         answer_file(gone_folder + "/parts.xml", "Save parts");
       },
       true},
  };
  for (const t_command& command : commands)
    for (const t_way& way : ways) {
      SCOPED_TRACE(std::string(command.name) + " " + way.name);
      reporter.messages.clear();
      way.answer();
      // Were the command to go on, Open's file dialog would come as one
      // nobody expected.
      click(window->parts_page->*command.button);
      EXPECT_EQ(dialogs.unanswered(), 0u);
      ASSERT_GE(reporter.messages.size(), 1u);
      EXPECT_EQ(reporter.messages[0].text, "Do you want to save the parts?");
      if (way.save_fails) {
        ASSERT_EQ(reporter.messages.size(), 2u);
        expect_not_written(reporter.messages[1].text, gone_folder + "/parts.xml", std::strerror(ENOENT));
      }
      EXPECT_EQ(labels_in_table(), example_labels);
      EXPECT_TRUE(window->parts_page->parts_modified);
      EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
      EXPECT_TRUE(window->parts_page->parts_file_path.empty());
    }

  // No: the parts go as the user said.
  reporter.answer_next(t_message_answer::no);
  answer_file(other, "Load parts");
  click(window->parts_page->open_parts_button);
  EXPECT_EQ(labels_in_table(), t_labels{"other"});
}

// "Yes" and a save that goes through: the file holds the parts that were
// replaced, and Open goes on.
// A tooltip raised by the pointer over the button that opens a file dialog
// would stay on screen over the dialog and after it, until the pointer
// passed over the tooltip again: while a file dialog is up, no window
// behind it has a tooltip; they come back when it closes.
TEST_F(PartsCommands, NoTooltipStaysOnScreenWhileAFileDialogIsUp)
{
  start_with_parts_from_their_file();
  wxButton* import = window->parts_page->import_parts_button;
  ASSERT_EQ(import->GetToolTipText(), "csv");
  ASSERT_TRUE(hover_until_tooltip(*import)) << "the toolkit showed no tooltip for the pointer";

  bool tooltip_over_dialog = true;
  wxString import_tooltip_during = "?";
  dialogs.then([&](wxDialog&) {
    // The toolkit takes a tooltip down on its own later turns, fewer of
    // them on an idle machine: it gets those turns (a guard of two seconds
    // ends the wait when the tooltip stays).
    pump_events();
    for (int turn = 0; turn < 200 && tooltip_on_screen(); ++turn) {
      wxMilliSleep(10);
      pump_events();
    }
    tooltip_over_dialog = tooltip_on_screen();
    import_tooltip_during = import->GetToolTipText();
    return wxID_CANCEL;
  });
  click(import);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_FALSE(tooltip_over_dialog);
  EXPECT_EQ(import_tooltip_during, "");
  // Back once the dialog is gone.
  EXPECT_EQ(import->GetToolTipText(), "csv");
  EXPECT_EQ(window->parts_page->open_parts_button->GetToolTipText(), "xml");
}

TEST_F(PartsCommands, OpenAfterYesSavesThePartsFirst)
{
  start_with_parts_in_no_file();
  const std::string other = write_parts("other.xml", {part_with_hidden_fields(100, 50, L"other")});
  const std::string saved = test_home() + "/kept";
  reporter.answer_next(t_message_answer::yes);
  answer_file(saved, "Save parts");
  answer_file(other, "Load parts");
  click(window->parts_page->open_parts_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(labels_in_table(), t_labels{"other"});
  EXPECT_EQ(read_parts_back(saved + ".xml").size(), 3);
  EXPECT_EQ(window->parts_page->parts_file_path, other);
}

// ---- Open ------------------------------------------------------------------------------------

// The whole road: open a file, edit, save, close (nothing asked once saved),
// start again, open it: the edit and the fields the table does not show are
// there.
TEST_F(PartsCommands, OpenMakesTheFileCurrentAndAnEditSavedIntoItSurvivesARestart)
{
  start_with_parts_in_no_file();
  make_results();
  const std::string path = write_parts(
      "cabinet.xml", {part_with_hidden_fields(600, 400, L"side"), part_with_hidden_fields(300, 200, L"top")});
  reporter.answer_next(t_message_answer::no);
  answer_file(path, "Load parts");
  click(window->parts_page->open_parts_button);
  EXPECT_EQ(labels_in_table(), (t_labels{"side", "top"}));
  EXPECT_EQ(window->parts_page->parts_grid->GetNumberRows(), 50) << "rows below the file's parts are empty, not gone";
  EXPECT_EQ(window->parts_page->parts_file_path, path);
  EXPECT_EQ(window->parts_page->parts_file_label->GetLabel().utf8_string(), path);
  EXPECT_EQ(window->parts_page->parts_title->GetToolTipText().utf8_string(), path);
  EXPECT_FALSE(window->parts_page->parts_modified);
  EXPECT_FALSE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_TRUE(results_dropped());
  EXPECT_EQ(the_project->parts.size(), 2);

  // Nothing changed since: the close asks nothing.
  ASSERT_EQ(reporter.messages.size(), 1u);
  type_into(*window->parts_page->parts_grid, 1, the_settings->parts_columns.Quantity, "7");
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  click(window->parts_page->save_parts_button);
  EXPECT_FALSE(window->parts_page->save_parts_button->IsEnabled());
  ASSERT_TRUE(close());
  EXPECT_EQ(reporter.messages.size(), 1u) << reporter.messages.back().text;
  finish_window_program();

  start({});
  answer_file(path);
  click(window->parts_page->open_parts_button);
  EXPECT_EQ(parts_cell(1, &t_parts_column_map::Quantity), "7");
  const t_parts_list file = read_parts_back(path);
  ASSERT_EQ(file.size(), 2);
  EXPECT_EQ(file.parts[1].quantity, 7);
  for (const t_part& part : file.parts)
    expect_hidden_fields(part);
  EXPECT_TRUE(close());
}

// An unreadable file is reported with its path; the table, the parts, the
// current file and the mark stay as they were, so the next Save cannot
// write over the file that did not load.
TEST_F(PartsCommands, AFileThatCannotBeReadChangesNothing)
{
  start_with_parts_in_no_file();
  const std::string current = test_home() + "/current.xml";
  answer_file(current);
  click(window->parts_page->save_parts_button);
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Label, "edited");
  ASSERT_TRUE(window->parts_page->parts_modified);
  reporter.messages.clear();
  reporter.answer_next(t_message_answer::no);  // the first Open's question

  struct t_case {
    const char* name;
    const char* file;     // relative to the home folder
    const char* content;  // nullptr: the file does not exist
    bool append;          // Open+Append, else Open
    const char* detail;   // what follows the path: its line, then the reason on the next line
  };
  const t_case cases[] = {
      {"Missing", "missing.xml", nullptr, false, ""},
      {"NotXml", "text.xml", "length;width\n", false, ""},
      {"NoPartsInIt", "stock_only.xml", "<data><stock/></data>", false, ""},
      {"RefusedNumber", "refused.xml",
       "<data><parts><row><length>100</length><width>50</width>"
       "<quantity>-3</quantity></row></parts></data>",
       false, "Invalid number: PIECES| Row 1| quantity: -3"},
      {"AFolder", "folder.xml", nullptr, false, ""},
      {"AppendMissing", "missing.xml", nullptr, true, ""},
      {"AppendRefusedText", "bad.csv", "100;abc;2\n", true,
       ":1\nIncorrect value[Column=2]\nList separator: Semicolon (;)"},
      // The program's own export, written with commas: the reading names
      // the separator it expected.
      {"AppendCommaExport", "comma.csv", "\xEF\xBB\xBFLength,Width,Quantity\n600,400,1\n", true,
       ":2\nIncorrect value[Column=1]\nList separator: Semicolon (;)"},
      {"AppendUnclosedQuote", "quote.csv", "600;400;1\n\"300;200;1\n", true,
       ":2\nA quoted cell is not closed.\nList separator: Semicolon (;)"},
  };
  fs::create_directories(test_home() + "/folder.xml");
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    const std::string path = test_home() + "/" + c.file;
    if (c.content != nullptr)
      write_text_file(path, c.content);
    answer_file(path);
    if (c.append)
      choose(id_append_parts);
    else
      click(window->parts_page->open_parts_button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
    // Open asks about the unsaved edit first (answered No); Open+Append
    // has nothing to ask.
    ASSERT_EQ(reporter.messages.size(), c.append ? 1u : 2u);
    std::string detail = c.detail;
    if (!detail.empty() && detail.front() != ':')
      detail.insert(0, 1, '\n');
    EXPECT_EQ(reporter.messages.back().text, "Error loading file.\n" + path + detail);
    EXPECT_EQ(reporter.messages.back().caption, "Error");
    EXPECT_EQ(labels_in_table(), (t_labels{"edited", "mike", "jenny"}));
    EXPECT_EQ(window->parts_page->parts_file_path, current);
    EXPECT_EQ(window->parts_page->parts_file_label->GetLabel().utf8_string(), current);
    EXPECT_TRUE(window->parts_page->parts_modified);
    EXPECT_EQ(the_project->parts.size(), 3);
    if (!c.append)
      reporter.answer_next(t_message_answer::no);  // the next Open's question
  }
  reporter.messages.clear();
  // A name that is no parts file is not taken: nothing is said or done.
  answer_file(test_home() + "/parts.txt");
  click(window->parts_page->open_parts_button);
  EXPECT_EQ(reporter.messages.size(), 1u) << "only the question";
  EXPECT_EQ(window->parts_page->parts_file_path, current);
  EXPECT_EQ(labels_in_table(), (t_labels{"edited", "mike", "jenny"}));
}

// ---- New ------------------------------------------------------------------------------------

TEST_F(PartsCommands, NewEmptiesTheTableAndForgetsTheFile)
{
  start_with_parts_in_no_file();
  make_results();
  const std::string path = test_home() + "/parts.xml";
  answer_file(path);
  click(window->parts_page->save_parts_button);
  ASSERT_EQ(window->parts_page->parts_file_path, path);
  // The Length column hidden: the cursor goes to the first column shown.
  choose(id_parts_length);
  ASSERT_FALSE(window->parts_page->parts_grid->IsColShown(the_settings->parts_columns.Length));

  click(window->parts_page->clear_parts_button);  // saved: nothing is asked
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_TRUE(labels_in_table().empty());
  EXPECT_EQ(window->parts_page->parts_grid->GetNumberRows(), 50);
  EXPECT_EQ(parts_cell(0, &t_parts_column_map::use_it), "1");
  EXPECT_EQ(window->parts_page->parts_grid->GetGridCursorRow(), 0);
  EXPECT_EQ(window->parts_page->parts_grid->GetGridCursorCol(), the_settings->parts_columns.Width);
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  EXPECT_TRUE(window->parts_page->parts_file_label->GetLabel().empty());
  EXPECT_TRUE(window->parts_page->parts_title->GetToolTipText().empty());
  EXPECT_FALSE(window->parts_page->parts_modified);
  EXPECT_FALSE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_TRUE(results_dropped());
  EXPECT_EQ(read_parts_back(path).size(), 3) << "the file keeps the parts";

  // What is typed next belongs to no file: Save asks for a name.
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Width, "250");
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Length, "100");
  cancel_dialog();
  click(window->parts_page->save_parts_button);
  EXPECT_EQ(dialogs.titles().back(), "Save parts");
  EXPECT_TRUE(window->parts_page->parts_modified);
}

// ---- Save as ---------------------------------------------------------------------------------

TEST_F(PartsCommands, SaveAsTakesTheNewFileOnlyWhenItWasWritten)
{
  start();
  const std::string first = test_home() + "/first.xml";
  answer_file(first, "Save parts");
  choose(id_save_parts_as);
  ASSERT_EQ(window->parts_page->parts_file_path, first);
  EXPECT_FALSE(window->parts_page->save_parts_button->IsEnabled());

  // Even with a current file, Save as asks for a name; the one proposed is
  // "PIECES_" and the time stamp.
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Label, "renamed");
  struct t_case {
    const char* name;
    std::string typed;
    std::string written;  // empty: nothing written
    std::string message;  // the file named as not written; empty: none
  };
  fs::create_directories(test_home() + "/taken.xml");
  const t_case cases[] = {
      // The folder stands where the file would go.
      {"AFolderInTheWay", test_home() + "/taken.xml", "", test_home() + "/taken.xml"},
      {"AMissingFolder", test_home() + "/none/p.xml", "", test_home() + "/none/p.xml"},
      {"NoExtension", test_home() + "/second", test_home() + "/second.xml", ""},
      {"AnotherExtension", test_home() + "/parts.csv", test_home() + "/parts.csv.xml", ""},
  };
  std::string current = first;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    window->parts_page->parts_modified = true;
    dialogs.then([&](wxDialog& dialog) {
      auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
      EXPECT_EQ(chooser.GetFilename().Left(7), "PIECES_");
      answer_file_dialog(chooser, c.typed);
      return wxID_OK;
    });
    choose(id_save_parts_as);
    if (c.written.empty()) {
      ASSERT_EQ(reporter.messages.size(), 1u);
      expect_not_written(reporter.messages[0].text, c.message, "");
      EXPECT_TRUE(window->parts_page->parts_modified);
      EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
    } else {
      EXPECT_TRUE(reporter.messages.empty());
      current = c.written;
      EXPECT_FALSE(window->parts_page->parts_modified);
      EXPECT_EQ(read_parts_back(current).parts[0].label.str(), L"renamed");
    }
    EXPECT_EQ(window->parts_page->parts_file_path, current);
    EXPECT_EQ(window->parts_page->parts_file_label->GetLabel().utf8_string(), current);
  }
  EXPECT_EQ(read_parts_back(first).parts[0].label.str(), L"john") << "the first file is left as it was";

  // Cancel: nothing.
  window->parts_page->parts_modified = true;
  cancel_dialog();
  choose(id_save_parts_as);
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_EQ(window->parts_page->parts_file_path, current);
}

// ---- Open+Append --------------------------------------------------------------------------

// The file's parts go into the free rows below the table's last part: the
// table's own rows, a half-typed one too, stay as they are.
TEST_F(PartsCommands, OpenAppendAddsTheFilesPartsBelowTheTablesOwn)
{
  start_with_parts_in_no_file();
  make_results();
  const t_parts_column_map& columns = the_settings->parts_columns;
  window->parts_page->parts_grid->SetCellValue(5, columns.Quantity, "4");  // half typed, below a gap
  const std::string xml = write_parts("more.xml", {part_with_hidden_fields(600, 400, L"side")});
  const std::string csv = test_home() + "/more.csv";
  write_text_file(csv, "120;80;3;pine\n");

  answer_file(xml, "Load parts");  // no question although the parts are unsaved
  choose(id_append_parts);
  answer_file(csv);
  choose(id_append_parts);
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  EXPECT_EQ(labels_in_table(), (t_labels{"john", "mike", "jenny", "side", ""}));
  EXPECT_EQ(parts_cell(4, &t_parts_column_map::Material), "pine");
  EXPECT_EQ(parts_cell(5, &t_parts_column_map::Quantity), "4");
  EXPECT_EQ(parts_cell(5, &t_parts_column_map::Length), "");
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  EXPECT_TRUE(results_dropped());

  // Saved and read back, the appended part keeps what the table does not show.
  window->parts_page->parts_grid->SetCellValue(5, columns.Quantity, "");
  reporter.answer_next(t_message_answer::yes);
  answer_file(test_home() + "/all.xml");
  ASSERT_TRUE(close());
  const t_parts_list all = read_parts_back(test_home() + "/all.xml");
  ASSERT_EQ(all.size(), 5);
  expect_hidden_fields(all.parts[3]);
  EXPECT_EQ(all.parts[4].quantity, 3);
}

// ---- Append more rows ----------------------------------------------------------------------

TEST_F(PartsCommands, AppendMoreRowsAddsTickedRowsAndNothingElse)
{
  start();
  make_results();
  window->parts_page->parts_modified = false;
  const int rows = window->parts_page->parts_grid->GetNumberRows();
  dialogs.then([](wxDialog& dialog) {
    auto& number = dynamic_cast<wxNumberEntryDialog&>(dialog);
    EXPECT_EQ(number.GetTitle(), "Info");
    for (wxWindow* child : number.GetChildren())
      if (auto* field = dynamic_cast<wxSpinCtrl*>(child)) {
        EXPECT_EQ(field->GetValue(), 1);
        EXPECT_EQ(field->GetMax(), 100);
        field->SetValue(100);
      }
    return wxID_OK;
  });
  choose(id_append_more_rows);
  ASSERT_EQ(window->parts_page->parts_grid->GetNumberRows(), rows + 100);
  for (int row = rows; row < rows + 100; ++row)
    ASSERT_EQ(window->parts_page->parts_grid->GetCellValue(row, the_settings->parts_columns.use_it), "1") << row;
  EXPECT_FALSE(window->parts_page->parts_modified);
  EXPECT_FALSE(window->results_panel->result_toggles.empty()) << "the results stay";

  cancel_dialog();
  choose(id_append_more_rows);
  EXPECT_EQ(window->parts_page->parts_grid->GetNumberRows(), rows + 100);
  EXPECT_TRUE(reporter.messages.empty());
}

// ---- Sort -------------------------------------------------------------------------------------

// The sort dialog's answer: press one of its buttons or keys.
t_dialog_answers::t_answer sort_answer(std::function<void(t_sort_options_dialog&)> press,
                                       std::string expected_column = std::string())
{
  return [press, expected_column](wxDialog& dialog) {
    auto& sort = dynamic_cast<t_sort_options_dialog&>(dialog);
    EXPECT_EQ(sort.GetTitle(), "Sort");
    if (!expected_column.empty()) {
      EXPECT_EQ(sort.column_label->GetLabel(), expected_column);
    }
    sort.SetReturnCode(0);
    press(sort);
    return sort.GetReturnCode();
  };
}

void press_button(wxButton* button)
{
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

void press_key(wxDialog& dialog, int key, bool control)
{
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = key;
  event.m_controlDown = control;
  event.SetEventObject(&dialog);
  dialog.ProcessWindowEvent(event);
}

TEST_F(PartsCommands, SortAsksTheOrderAndSortsTheTableKeepingWhatItDoesNotShow)
{
  start();
  const t_parts_column_map& columns = the_settings->parts_columns;
  const std::string path =
      write_parts("labels.xml", {part_with_hidden_fields(100, 10, L"b"), part_with_hidden_fields(300, 30, L"A"),
                                 part_with_hidden_fields(200, 20, L"a")});
  reporter.answer_next(t_message_answer::no);
  answer_file(path);
  click(window->parts_page->open_parts_button);
  make_results();
  reporter.messages.clear();

  // Escape, Ctrl+W and the close box give no sort.
  const std::function<void(t_sort_options_dialog&)> cancels[] = {
      [](t_sort_options_dialog& d) { press_key(d, WXK_ESCAPE, false); },
      [](t_sort_options_dialog& d) { press_key(d, 'W', true); },
      [](t_sort_options_dialog& d) { d.Close(); },
  };
  window->parts_page->parts_grid->SetGridCursor(0, columns.Label);
  for (const auto& cancel : cancels) {
    dialogs.then(sort_answer(cancel, "Label"));
    click(window->parts_page->sort_parts_button);
    EXPECT_EQ(labels_in_table(), (t_labels{"b", "A", "a"}));
    EXPECT_FALSE(window->parts_page->parts_modified);
    EXPECT_FALSE(results_dropped());
  }

  // Descending by Label: code order, reversed.
  dialogs.then(sort_answer([](t_sort_options_dialog& d) { press_button(d.descending_button); }, "Label"));
  click(window->parts_page->sort_parts_button);
  EXPECT_EQ(labels_in_table(), (t_labels{"b", "a", "A"}));
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_TRUE(results_dropped());

  // Ascending by Length; saved and read back, every part keeps its hidden
  // fields.
  window->parts_page->parts_grid->SetGridCursor(2, columns.Length);
  dialogs.then(sort_answer([](t_sort_options_dialog& d) { press_button(d.ascending_button); }, "Length"));
  click(window->parts_page->sort_parts_button);
  EXPECT_EQ(labels_in_table(), (t_labels{"b", "a", "A"}));
  click(window->parts_page->save_parts_button);
  const t_parts_list saved = read_parts_back(path);
  ASSERT_EQ(saved.size(), 3);
  EXPECT_EQ(saved.parts[2].label.str(), L"A");
  for (const t_part& part : saved.parts)
    expect_hidden_fields(part);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(PartsCommands, SortShowsNoDialogForColumnsWithoutAnOrderAndLeavesABadTableAlone)
{
  start();
  const t_parts_column_map& columns = the_settings->parts_columns;
  window->parts_page->parts_modified = false;
  // No dialog: one would fail the test as unexpected.
  for (int column : {columns.Grain, columns.Color, columns.use_it}) {
    SCOPED_TRACE(column);
    window->parts_page->parts_grid->SetGridCursor(0, column);
    click(window->parts_page->sort_parts_button);
    EXPECT_EQ(labels_in_table(), example_labels);
  }
  EXPECT_TRUE(dialogs.titles().empty());

  // A bad cell is pointed at; nothing is sorted or marked.
  window->parts_page->parts_grid->SetCellValue(4, columns.Length, "12abc");
  window->parts_page->parts_grid->SetGridCursor(0, columns.Quantity);
  dialogs.then(sort_answer([](t_sort_options_dialog& d) { press_button(d.ascending_button); }, "Quantity"));
  click(window->parts_page->sort_parts_button);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text.rfind("Invalid number", 0), 0u) << reporter.messages[0].text;
  EXPECT_EQ(labels_in_table(), (t_labels{"john", "mike", "jenny", ""}));
  EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(4, columns.Length), "12abc");
  EXPECT_FALSE(window->parts_page->parts_modified);
}

// ---- Additional -------------------------------------------------------------------------------

TEST_F(PartsCommands, AdditionalOpensItsMenuInsteadOfSayingNotImplemented)
{
  start();
  wxMenu* menu = window->parts_page->additional_menu.get();
  bool opened = false;
  // The pop-up runs until its menu is closed: it is closed once it is on
  // the screen, or should it never get there, by a guard that only keeps a
  // fault from hanging the test: a menu takes nowhere near a minute.
  window->Bind(wxEVT_MENU_OPEN, [&](wxMenuEvent& event) {
    if (event.GetMenu() == menu) {
      opened = true;
      window->CallAfter([menu] { gtk_menu_popdown(GTK_MENU(menu->m_menu)); });
    }
    event.Skip();
  });
  wxTimer give_up;
  give_up.Bind(wxEVT_TIMER, [menu](wxTimerEvent&) {
    gtk_menu_popdown(GTK_MENU(menu->m_menu));
    menu->m_popupShown = false;
  });
  give_up.StartOnce(60000);
  click(window->parts_page->additional_button);
  give_up.Stop();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(reporter.messages.empty());
}

// ---- Stock Clear ----------------------------------------------------------------------------

TEST_F(PartsCommands, StockClearEmptiesTheTableOnlyOnYesAndTheEmptyStockIsKept)
{
  start();
  make_results();
  const t_stock_column_map columns = the_settings->stock_columns;  // the settings go with the program
  const wxString first_length = window->stock_page->stock_grid->GetCellValue(0, columns.Length);

  reporter.answer_next(t_message_answer::no);
  click(window->stock_page->clear_stock_button);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Do you want to delete the data?");
  EXPECT_EQ(reporter.messages[0].caption, "Info");
  EXPECT_EQ(reporter.messages[0].buttons, t_message_buttons::yes_no);
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, columns.Length), first_length);
  EXPECT_FALSE(window->stock_page->stock_grid->modified);
  EXPECT_FALSE(results_dropped());

  // The Length column hidden: the cursor goes to Width.
  choose(id_stock_length);
  reporter.answer_next(t_message_answer::yes);
  click(window->stock_page->clear_stock_button);
  for (int row = 0; row < window->stock_page->stock_grid->GetNumberRows(); ++row) {
    EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(row, columns.Length), "") << row;
    EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(row, columns.use_it), "1") << row;
  }
  EXPECT_EQ(window->stock_page->stock_grid->GetGridCursorRow(), 0);
  EXPECT_EQ(window->stock_page->stock_grid->GetGridCursorCol(), columns.Width);
  EXPECT_TRUE(window->stock_page->stock_grid->modified);
  EXPECT_TRUE(results_dropped());
  EXPECT_EQ(the_project->stock.size(), 2) << "the list follows at the next transfer";

  // The stock file cannot be written: the close says so and may stay open.
  fs::create_directories(program_folder() + "stock.xml");
  reporter.answer_next(t_message_answer::no);  // the parts
  reporter.answer_next(t_message_answer::no);  // do not close
  EXPECT_FALSE(close());
  const std::string head = "Cannot save the file: " + program_folder() + "stock.xml\n";
  EXPECT_EQ(reporter.messages.back().text.substr(0, head.size()), head);
  EXPECT_EQ(reporter.messages.back().text.substr(reporter.messages.back().text.size() - 15), "\n\nClose window?");

  // Written, the empty stock is what the next start shows.
  fs::remove(program_folder() + "stock.xml");
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();
  t_stock_list kept;
  ASSERT_TRUE(load_stock_file(kept, program_folder() + "stock.xml"));
  EXPECT_EQ(kept.size(), 0);
  start({});
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, columns.Length), "");
  EXPECT_EQ(the_project->stock.size(), 0);
}

}  // namespace
