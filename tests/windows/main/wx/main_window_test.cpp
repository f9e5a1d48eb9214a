// The main window on the example project: start-up, its texts in two
// languages, the two layouts, the question before closing, the results list
// and the drawing area of the shown sheet.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <unistd.h>

#include <filesystem>

#include "controller/run_controller.h"
#include "dialogs/wx/choose_language_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "project/example_project.h"
#include "drawing/recording_canvas.h"
#include "drawing/results_view.h"
#include "drawing/wx/sheet_view_panel.h"
#include "project/parts_stock_xml.h"
#include "project/project_file.h"
#include "settings/interface_settings.h"
#include "settings/project_header.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "wx/window_test.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

namespace fs = std::filesystem;

// Runs the window program on the example project and checks its texts, layouts, closing, start-up,
// results list, optimization runs and drawing. Controls are driven by sending them the events a
// user's click would send, or by calling their handlers; effects are read from the controls,
// the_project, the_settings, view_drawing and the recorded messages. Answers to dialogs and
// questions must be queued before the action that raises them. A restart is close(), then
// finish_window_program(), then start(), in that order. The message table read here is shared by
// the whole process, so tests that load another language generally load English again at their
// end.
std::string text(int message)
{
  return message_texts[message];
}

// Gives the caption as UTF-8 bytes, the form in which it can be compared with text() in languages
// outside ASCII too.
std::string label(wxWindow* control)
{
  return control->GetLabel().utf8_string();
}

class MainWindow : public t_main_window_test<> {};

// The expected captions are written out here and not taken from message_texts, so a changed entry
// in the table fails the test as well as a control that was given the wrong message.
TEST_F(MainWindow, OpensOnTheExampleProjectWithEveryTextFromTheMessageTable)
{
  // Holds no answer: with the seeded settings the first-start dialog is not due, and start-up is
  // expected to show no other.
  t_dialog_answers no_dialog_expected;
  start();
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_TRUE(window->IsShown());
  EXPECT_EQ(window->GetTitle(), "Ketrano");
  EXPECT_GE(window->GetSize().GetWidth(), 1000) << "the window covers the screen";
  struct t_case {
    wxWindow* control;
    std::string expected;
  };
  const t_case cases[] = {
      {window->parts_page->parts_title, "PIECES"},
      {window->stock_page->stock_title, "STOCK"},
      {window->parts_page->open_parts_button, "Open"},
      {window->parts_page->clear_parts_button, "Clear"},
      {window->parts_page->additional_button, "Additional..."},
      {window->start_page->updates_button, "Updates"},
      {window->start_page->start_button, "Start"},
      {window->start_page->language_button, "Language"},
      {window->start_page->two_panels_check, "2 panels"},
      {window->results_panel->accept_button, "Accept"},
      {window->results_panel->xy_button, "XY"},
      {window->results_panel->centering_button, "Centering"},
      {window->results_panel->manual_arrange_check, "Manual arrange"},
  };
  for (const t_case& c : cases)
    EXPECT_EQ(label(c.control), c.expected);
  EXPECT_EQ(window->parts_page->parts_columns_menu->GetLabel(id_parts_grain), "Texture");
  EXPECT_EQ(window->stock_page->stock_columns_menu->GetLabel(id_stock_grain), "Texture");
  EXPECT_EQ(window->parts_page->additional_menu->GetLabel(id_append_parts), "Open+Append");
  EXPECT_EQ(window->results_panel->xy_button->GetToolTipText(),
            "Set the origin and the direction of the axes of coordinates.");
  EXPECT_EQ(window->parts_page->parts_context_menu->GetLabel(id_copy_parts), "Copy") << "keeps its creation caption";

  // The project from the command line: its parts and stock listed, the
  // parts in no file of their own and not yet saved, no results.
  EXPECT_EQ(the_project->parts.size(), 3);
  // Columns are looked up through the map in the settings and not by fixed numbers, here and in
  // the other tests that touch the tables.
  EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(0, the_settings->parts_columns.Label), "john");
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, the_settings->stock_columns.Label), "window");
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());
  EXPECT_TRUE(window->parts_page->parts_file_label->GetLabel().empty());
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_FALSE(window->results_panel->accept_button->IsEnabled());
  EXPECT_FALSE(window->results_panel->statistics_button->IsEnabled());
  EXPECT_TRUE(window->results_panel->result_toggles.empty());
  EXPECT_TRUE(window->main_splitter->IsSplit());
  EXPECT_TRUE(window->data_panel->IsShownOnScreen());
  EXPECT_TRUE(window->results_panel->IsShownOnScreen());

  load_screenshot_language();
  // Loading a language only changes the message table; set_texts puts the new words on the
  // controls, so it must come before the picture is taken.
  window->set_texts();
  const wxImage picture = capture_window(*window);
  save_screenshot(picture, "main_window");
  // A blank or half-painted window has few colours, so this lower bound catches a picture in which
  // the controls are missing.
  EXPECT_GE(distinct_colours(picture), 20);
  load_texts_english();
}

TEST_F(MainWindow, SwitchingTheLanguageRelabelsTheWholeWindowAtOnce)
{
  start();
  // Set by hand, without a run, to give the Accept button its other caption. The check near the
  // end expects that caption in the new language, which shows that relabelling does not fall back
  // to the plain Accept.
  view_drawing.results_state = results_accepted;
  window->update_accept_button();
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    // The cast to a reference throws if a dialog of another type came up, so a wrong dialog cannot
    // be answered by mistake.
    auto& chooser = dynamic_cast<t_choose_lang_window&>(dialog);
    EXPECT_EQ(chooser.language_box->GetSelection(), t_choose_lang_window::english_item);
    chooser.language_box->SetSelection(0);  // Afrikaans
    return wxID_OK;
  });
  wxCommandEvent event(wxEVT_BUTTON);
  window->start_page->on_language_clicked(event);
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_STREQ(the_settings->interface_options.language, "Afrikaans");
  // The comparisons below take their expected words from the same table. If the language had no
  // translation for the title, they could pass although nothing was relabelled, so this stops the
  // test first.
  ASSERT_NE(text(msg_pieces_434), "PIECES") << "the test needs a language that translates the titles";

  struct t_case {
    wxWindow* control;
    int message;
  };
  const t_case cases[] = {
      {window->parts_page->parts_title, msg_pieces_434},
      {window->stock_page->stock_title, msg_stock_502},
      {window->parts_page->open_parts_button, msg_open},
      {window->parts_page->clear_parts_button, msg_clear},
      {window->parts_page->save_parts_button, msg_save},
      {window->parts_page->print_parts_button, msg_print},
      {window->parts_page->import_parts_button, msg_import},
      {window->parts_page->export_parts_button, msg_export},
      {window->parts_page->labels_button, msg_label},
      {window->parts_page->sort_parts_button, msg_sort},
      {window->parts_page->parts_columns_button, msg_columns},
      {window->stock_page->clear_stock_button, msg_clear},
      {window->stock_page->print_stock_button, msg_print},
      {window->stock_page->export_stock_button, msg_export},
      {window->stock_page->stock_columns_button, msg_columns},
      {window->start_page->project_button, msg_project},
      {window->start_page->settings_button, msg_settings},
      {window->start_page->interface_button, msg_interface},
      {window->start_page->about_button, msg_about},
      {window->start_page->updates_button, msg_updates},
      {window->start_page->two_panels_check, msg_n_2_panels},
      {window->results_panel->save_image_button, msg_save},
      {window->results_panel->save_tabular_button, msg_save},
      {window->results_panel->save_dxf_button, msg_save},
      {window->results_panel->print_results_button, msg_print},
      {window->results_panel->statistics_button, msg_statistics},
      {window->results_panel->show_sizes_check, msg_sizes},
      {window->results_panel->show_waste_check, msg_waste},
      {window->results_panel->show_label_check, msg_label},
      {window->results_panel->show_customer_check, msg_customer},
      {window->results_panel->show_color_check, msg_color},
      {window->results_panel->centering_button, msg_centering},
      {window->results_panel->manual_arrange_check, msg_manual_arrange},
  };
  for (const t_case& c : cases) {
    // Puts the message number into the failure text, as the line of the check is the same for the
    // whole table.
    SCOPED_TRACE(c.message);
    EXPECT_EQ(label(c.control), text(c.message));
  }
  // These two captions are put together from table entries and fixed characters, so they are
  // checked apart from the table above.
  EXPECT_EQ(label(window->parts_page->additional_button), text(msg_additional) + "...");
  EXPECT_EQ(window->parts_page->additional_menu->GetLabel(id_append_parts).utf8_string(),
            text(msg_open) + "+" + text(msg_append_641));
  EXPECT_EQ(window->parts_page->parts_columns_menu->GetLabel(id_parts_grain).utf8_string(), text(msg_texture));
  EXPECT_EQ(window->stock_page->stock_columns_menu->GetLabel(id_stock_use_it).utf8_string(), text(msg_use_it));
  EXPECT_EQ(window->results_panel->editing->change_direction_menu->GetLabel(id_change_direction).utf8_string(),
            text(msg_change_cut_direction));
  EXPECT_EQ(window->results_panel->save_image_button->GetToolTipText().utf8_string(), text(msg_image));
  // The same in every language.
  EXPECT_EQ(label(window->start_page->start_button), "Start");
  // Written out on purpose: taken from the table, the expected word would follow the language that
  // has just been loaded.
  EXPECT_EQ(label(window->start_page->language_button), "Language");
  EXPECT_EQ(label(window->results_panel->xy_button), "XY");
  EXPECT_EQ(window->results_panel->save_dxf_button->GetToolTipText(), "DXF");
  EXPECT_EQ(window->results_panel->editing->delete_cut_menu->GetLabel(id_delete_cut), "Delete cut");
  // The Accept button keeps following the state after the relabelling.
  EXPECT_EQ(label(window->results_panel->accept_button), text(msg_undo_accept));
  EXPECT_EQ(window->parts_page->parts_grid->GetColLabelValue(the_settings->parts_columns.Quantity).utf8_string(),
            text(msg_quantity));
  load_texts_english();
}

// Translated words differ in length, so a toolbar that fits in English may overflow, squeeze its
// buttons or lay them over one another in another language. The test relabels one running window
// for each language and measures the buttons of both tables' toolbars.
TEST_F(MainWindow, ToolbarButtonsStayInsideTheirPaneAndApartInEveryTranslation)
{
  start();
  // English and every language whose texts the program holds, each under the
  // first name that selects it.
  std::vector<const char*> languages = {"English"};
  // Several names may select the same texts. The inner loop takes the first name that leads to the
  // held data and then breaks, so a language is not measured twice under two names.
  for (const t_language_data* held : language_data)
    for (int k = 0; k < language_loader_count; ++k)
      if (selected_language(language_loaders[k].name) == held) {
        languages.push_back(language_loaders[k].name);
        break;
      }
  // The 1 is for English, which is in the list from the start and not among the held data. A held
  // language without a name would leave the list shorter and go unmeasured.
  ASSERT_EQ(languages.size(), language_data.size() + 1) << "a language held has no name that selects it";
  for (const char* language : languages) {
    SCOPED_TRACE(language);
    // English goes in first, so that each pass starts from the same table whatever the previous
    // language had put there.
    load_texts_english();
    load_language_texts(language);
    window->set_texts();
    // Lets the pending size and layout events run, so that the rectangles measured below belong to
    // the new captions.
    pump_events();
    struct t_pane {
      wxWindow* panel;
      std::vector<wxWindow*> buttons;
    };
    const t_pane panes[] = {
        {window->parts_page,
         {window->parts_page->open_parts_button, window->parts_page->import_parts_button,
          window->parts_page->save_parts_button, window->parts_page->clear_parts_button,
          window->parts_page->print_parts_button, window->parts_page->export_parts_button,
          window->parts_page->labels_button, window->parts_page->sort_parts_button,
          window->parts_page->parts_columns_button, window->parts_page->additional_button}},
        {window->stock_page,
         {window->stock_page->clear_stock_button, window->stock_page->print_stock_button,
          window->stock_page->export_stock_button, window->stock_page->stock_columns_button}},
    };
    for (const t_pane& pane : panes) {
      const int width = pane.panel->GetClientSize().GetWidth();
      for (std::size_t i = 0; i < pane.buttons.size(); ++i) {
        const wxRect a = pane.buttons[i]->GetRect();
        EXPECT_LE(a.GetRight(), width) << label(pane.buttons[i]);
        // The best size is what the button needs for its caption; a smaller width would mean that
        // the layout cut the text.
        EXPECT_GE(a.GetWidth(), pane.buttons[i]->GetBestSize().GetWidth()) << label(pane.buttons[i]) << " is squeezed";
        // Starting at i + 1 compares each pair once and no button with itself: the four stock
        // buttons make 3 + 2 + 1 = 6 comparisons.
        for (std::size_t j = i + 1; j < pane.buttons.size(); ++j)
          EXPECT_FALSE(a.Intersects(pane.buttons[j]->GetRect()))
              << label(pane.buttons[i]) << " over " << label(pane.buttons[j]);
      }
    }
  }
  load_texts_english();
}

TEST_F(MainWindow, TwoPanelsOnOffOnGivesTwoPagesAndBothPanesVisible)
{
  start();
  // Besides the changes both ways, the list has each value twice in a row, so asking for the
  // layout already in use must leave it intact. It ends with true, which is the value looked for
  // in the settings after the close.
  for (bool two_panels : {true, false, true, true, false, false, true}) {
    SCOPED_TRACE(two_panels);
    // SetValue changes the box without sending an event, so the handler is called separately
    // below.
    window->start_page->two_panels_check->SetValue(two_panels);
    wxCommandEvent event(wxEVT_CHECKBOX);
    window->start_page->on_two_panels_checked(event);
    pump_events();
    if (two_panels) {
      ASSERT_EQ(window->main_notebook->GetPageCount(), 2u);
      // Both layouts hold the same two panels: these are the very windows the splitter shows in
      // the other branch, moved and not made anew.
      EXPECT_EQ(window->main_notebook->GetPage(0), window->data_panel);
      EXPECT_EQ(window->main_notebook->GetPage(1), window->results_panel);
      EXPECT_EQ(window->main_notebook->GetSelection(), 0);
      EXPECT_EQ(window->main_notebook->GetPageText(0), "Data");
      EXPECT_TRUE(window->main_notebook->IsShown());
      EXPECT_FALSE(window->main_splitter->IsShown());
      EXPECT_TRUE(window->data_panel->IsShownOnScreen());
      EXPECT_GT(window->main_notebook->GetSize().GetHeight(), window->GetClientSize().GetHeight() / 2)
          << "the notebook fills the window";
      window->main_notebook->SetSelection(1);
      pump_events();
      EXPECT_TRUE(window->results_panel->IsShownOnScreen());
      // Back to the data page, because the next pass may ask for two panels again and expects page
      // 0 to be selected.
      window->main_notebook->SetSelection(0);
    } else {
      EXPECT_EQ(window->main_notebook->GetPageCount(), 0u);
      EXPECT_FALSE(window->main_notebook->IsShown());
      EXPECT_TRUE(window->main_splitter->IsSplit());
      EXPECT_EQ(window->main_splitter->GetWindow1(), window->data_panel);
      EXPECT_EQ(window->main_splitter->GetWindow2(), window->results_panel);
      EXPECT_TRUE(window->data_panel->IsShownOnScreen());
      EXPECT_TRUE(window->results_panel->IsShownOnScreen());
      EXPECT_GT(window->main_splitter->GetSashPosition(), 100);
    }
  }
  // The choice is kept for the next start.
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  // The settings outlive the window, so they can still be read here, before the program is
  // finished.
  EXPECT_EQ(the_settings->interface_layout->two_panels, 1);
}

// Four attempts to close the same window, one after the other: the file dialog cancelled, a write
// that fails, the question cancelled, and a save that works. The first three must leave the window
// and its unsaved parts as they were, or the next attempt would have nothing to ask about.
TEST_F(MainWindow, ACancelledOrFailedSaveOfThePartsKeepsTheWindowOpen)
{
  start_with_parts_in_no_file();
  ASSERT_TRUE(window->parts_page->parts_modified);
  t_dialog_answers dialogs;

  // Yes, then Cancel in the file dialog.
  reporter.answer_next(t_message_answer::yes);
  dialogs.then([](wxDialog&) { return wxID_CANCEL; });
  EXPECT_FALSE(close());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Do you want to save the parts?");
  EXPECT_EQ(reporter.messages[0].caption, "Info");
  // This also shows that the save dialog was the only one to come up so far.
  EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"Save parts"});

  // Yes, then a file that cannot be written: its folder is gone by the
  // time the parts are written.
  const std::string folder = test_home() + "/vanishing";
  const std::string unwritable = folder + "/parts.xml";
  // The folder has to exist while the dialog is being answered; it is removed inside the answer,
  // between the choice of the file and the writing of it.
  fs::create_directories(folder);
  reporter.answer_next(t_message_answer::yes);
  dialogs.then([&](wxDialog& dialog) {
    auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
    EXPECT_EQ(chooser.GetFilename().Left(7), "PIECES_");
    answer_file_dialog(chooser, unwritable);
    fs::remove_all(folder);
    return wxID_OK;
  });
  EXPECT_FALSE(close());
  // The reporter keeps what came before: the question of the first attempt, the question of this
  // one, then the error at index 2.
  ASSERT_EQ(reporter.messages.size(), 3u);
  expect_not_written(reporter.messages[2].text, unwritable, "");
  EXPECT_EQ(reporter.messages[2].caption, "Error");
  // A failed write must not clear the mark or take over the path, or the next close would let the
  // parts go without asking.
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->parts_file_path.empty());

  // Cancel at the question.
  reporter.answer_next(t_message_answer::cancel);
  EXPECT_FALSE(close());

  // Yes, and a file that can be written: the window closes, the parts are
  // in the file.
  const std::string path = test_home() + "/parts";
  reporter.answer_next(t_message_answer::yes);
  dialogs.then([&](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return wxID_OK;
  });
  EXPECT_TRUE(close());
  // Loaded back from a name ending in .xml although the path given to the dialog had no extension:
  // the save has to add it.
  t_parts_list saved;
  ASSERT_TRUE(load_parts_file(saved, path + ".xml"));
  EXPECT_EQ(saved.size(), 3);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

TEST_F(MainWindow, ClosingWithoutSavingThePartsWritesTheSettings)
{
  start();
  reporter.answer_next(t_message_answer::no);
  EXPECT_TRUE(close());
  // The files are read once the program has ended, so that what is written at its end is in them
  // too.
  finish_window_program();
  const std::string settings = read_text_file(test_settings_folder() + "interface.xml");
  EXPECT_NE(settings.find("<first_start>0</first_start>"), std::string::npos) << settings;
  EXPECT_TRUE(fs::exists(test_settings_folder() + "technical.xml"));
}

// The tables' widths and hidden columns go to the settings file at close
// and come back at the next start; the Columns menu hides exactly its column.
TEST_F(MainWindow, TableColumnsSurviveARestart)
{
  start();
  // A copy, so that it can still be used after the first program has ended and the second has set
  // up its settings.
  const t_stock_column_map stock = the_settings->stock_columns;
  // The same event is sent again after the restart, where it has to bring the column back: the
  // menu item toggles.
  wxCommandEvent hide_label(wxEVT_MENU, id_stock_label);
  window->stock_page->ProcessWindowEvent(hide_label);
  // The comparison on the right is false for the label's column and true for the other eight, so
  // one loop checks both that it is hidden and that no other column is.
  for (int c = 0; c < 9; ++c)
    EXPECT_EQ(window->stock_page->stock_grid->IsColShown(c), c != stock.Label) << c;
  window->parts_page->parts_grid->SetColSize(the_settings->parts_columns.Material, 140);
  reporter.answer_next(t_message_answer::no);
  EXPECT_TRUE(close());
  finish_window_program();

  start();
  EXPECT_FALSE(window->stock_page->stock_grid->IsColShown(stock.Label));
  EXPECT_FALSE(window->stock_page->stock_columns_menu->IsChecked(id_stock_label));
  EXPECT_EQ(window->parts_page->parts_grid->GetColSize(the_settings->parts_columns.Material), 140);
  EXPECT_EQ(window->stock_page->stock_grid->GetNumberCols(), 9);
  window->stock_page->ProcessWindowEvent(hide_label);
  // The column comes back at a usable width, although it was hidden when the settings were stored.
  EXPECT_EQ(window->stock_page->stock_grid->GetColSize(stock.Label), 65);
}

// Sash positions that once left the data pane collapsed (stored by a close
// after a start that applied them before the frame had its size) are not
// applied; a close while a pane is squeezed does not store its position;
// the next start shows what the last sound one showed.
TEST_F(MainWindow, ACollapsedPaneIsNeitherAppliedNorStored)
{
  // Overwrites one number in the stored settings. It must be called while no program is running,
  // as a later close would write the file again. An ASSERT in here ends only the lambda, not the
  // test around it.
  const auto replace_setting = [](const std::string& name, int value) {
    const std::string path = test_settings_folder() + "interface.xml";
    std::string xml = read_text_file(path);
    const std::string open = "<" + name + ">", close_tag = "</" + name + ">";
    const std::size_t from = xml.find(open), to = xml.find(close_tag);
    ASSERT_NE(from, std::string::npos) << xml;
    ASSERT_NE(to, std::string::npos);
    // Replaces just the text between the tags. In `<BasicDataWidth>600</BasicDataWidth>` at
    // position 0 the opening tag is 16 long and the closing one starts at 19, so 19 - 0 - 16 = 3
    // characters go.
    xml.replace(from + open.size(), to - from - open.size(), std::to_string(value));
    write_text_file(path, xml);
  };
  // The parts table shows its header, its toolbar and some rows; so does
  // the stock table, and the results pane keeps its widest control.
  const auto expect_every_pane_usable = [this] {
    pump_events();
    // The least height of a page is asked for at the width it really has, so the limits match the
    // panes as they are shown.
    const int data_width = window->parts_stock_splitter->GetClientSize().GetWidth();
    EXPECT_GE(window->parts_page->GetSize().GetHeight(), window->parts_page->least_height(data_width));
    EXPECT_GE(window->stock_page->GetSize().GetHeight(), window->stock_page->least_height(data_width));
    EXPECT_GE(window->results_panel->GetSize().GetWidth(), window->results_panel->minimum_width());
    const wxGrid& parts = *window->parts_page->parts_grid;
    EXPECT_GE(parts.GetClientSize().GetHeight(), parts.GetColLabelSize() + 2 * parts.GetDefaultRowSize());
  };

  // This first run is there to leave a complete settings file, in which replace_setting finds both
  // elements.
  start();
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();
  replace_setting("BasicDataWidth", 141);
  replace_setting("PartsPanelHeight", 133);

  start();
  // The flag says that the step was done, not that the stored numbers were taken: the sashes must
  // stand beyond 141 and 133.
  EXPECT_TRUE(window->sash_positions_applied);
  EXPECT_GT(window->main_splitter->GetSashPosition(), 141);
  EXPECT_GT(window->parts_stock_splitter->GetSashPosition(), 133);
  expect_every_pane_usable();
  // Kept as the last sound positions; the squeezed close and the restart below are both measured
  // against them.
  const int data_width = window->main_splitter->GetSashPosition();
  const int parts_height = window->parts_stock_splitter->GetSashPosition();
  save_screenshot(capture_window(*window), "main_window_collapsed_sashes_not_applied");

  // Squeezed: the frame made small, as a user may; the close keeps the
  // sound positions, not these.
  window->SetSize(wxSize(420, 300));
  // The sashes have to follow the small frame before the close, otherwise there would be no
  // squeezed positions that could be stored.
  pump_events();
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  // Compared with the positions from before the squeeze, so a close that stored what it saw in the
  // small frame fails here.
  EXPECT_EQ(the_settings->interface_layout->BasicDataWidth, data_width);
  EXPECT_EQ(the_settings->interface_layout->PartsPanelHeight, parts_height);
  finish_window_program();

  start();
  EXPECT_EQ(window->main_splitter->GetSashPosition(), data_width);
  EXPECT_EQ(window->parts_stock_splitter->GetSashPosition(), parts_height);
  expect_every_pane_usable();
}

// Until the frame has the size start-up gives it, no sash is applied (every
// pane looks too small then); the first size event at that size applies
// them.
TEST_F(MainWindow, SashesWaitForTheFramesFinalSize)
{
  // The start has already applied the sashes. The test goes back to the earlier situation by hand:
  // a small frame, the flag cleared, a stored width of 600.
  start();
  const wxSize whole = window->GetSize();
  window->SetSize(wxSize(450, 340));
  pump_events();
  window->sash_positions_applied = false;
  the_settings->interface_layout->BasicDataWidth = 600;
  // Called while the frame is still too small, this must leave the flag false, so that a later
  // size event tries again.
  window->apply_stored_sash_positions();
  EXPECT_FALSE(window->sash_positions_applied);
  // Nothing calls apply_stored_sash_positions from here on; the size event of this change has to
  // do it.
  window->SetSize(whole);
  pump_events();
  EXPECT_TRUE(window->sash_positions_applied);
  // The exact stored width, which shows that a position that suits the frame is taken unchanged.
  EXPECT_EQ(window->main_splitter->GetSashPosition(), 600);
}

// ---- Start-up ------------------------------------------------------------------------

TEST_F(MainWindow, FirstStartAsksTheLanguageWithEnglishPreselected)
{
  // Seeds again over what SetUp wrote, this time as a program that has not been started before.
  // This must happen before start(), which reads the settings.
  seed_interface_settings(true);
  {
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog& dialog) {
      auto& chooser = dynamic_cast<t_choose_lang_window&>(dialog);
      EXPECT_EQ(chooser.GetTitle(), "Language");
      EXPECT_EQ(chooser.language_box->GetSelection(), t_choose_lang_window::english_item);
      // Item 0 is Afrikaans; a choice other than the preselected one shows that the answer is
      // used.
      chooser.language_box->SetSelection(0);
      return wxID_OK;
    });
    start({});
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  EXPECT_STREQ(the_settings->interface_options.language, "Afrikaans");
  EXPECT_EQ(the_settings->first_start, 0);
  EXPECT_EQ(label(window->parts_page->parts_title), text(msg_pieces_434));
  EXPECT_FALSE(the_project->parts.parts.empty()) << "the example project fills the tables";
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();
  // The table is back in English before the second start, so what that start speaks cannot be left
  // over from the first one.
  load_texts_english();

  // The next start asks nothing and speaks the chosen language.
  t_dialog_answers no_dialog_expected;
  start({});
  EXPECT_STREQ(the_settings->interface_options.language, "Afrikaans");
  load_texts_english();
}

// The example of a first start is what the program put there, not the
// user's work: clearing it asks nothing. Once a cell is edited, the parts
// are the user's and Clear asks before they go.
TEST_F(MainWindow, ClearAsksToSaveTheFirstStartExampleOnlyOnceItWasEdited)
{
  // Seeds the settings each time, as the end of the previous run has stored that the first start
  // is over. Without it the second call would show no dialog and load no example.
  const auto first_start = [this] {
    seed_interface_settings(true);
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return wxID_OK; });
    start({});
    EXPECT_EQ(dialogs.unanswered(), 0u);
    EXPECT_GT(window->parts_page->parts_grid->GetNumberRows(), 0);
    EXPECT_FALSE(window->parts_page->parts_grid->GetCellValue(0, the_settings->parts_columns.Length).empty());
  };
  const auto press_clear = [this] {
    wxButton* clear = window->parts_page->clear_parts_button;
    wxCommandEvent event(wxEVT_BUTTON, clear->GetId());
    event.SetEventObject(clear);
    clear->ProcessWindowEvent(event);
  };

  // Untouched: no question, the table empties.
  first_start();
  press_clear();
  // The text after << is evaluated only when the check fails, so front() is not called on an empty
  // list.
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages.front().text;
  EXPECT_TRUE(window->parts_page->parts_grid->GetCellValue(0, the_settings->parts_columns.Length).empty());
  ASSERT_TRUE(close());
  EXPECT_TRUE(reporter.messages.empty()) << "closing asked about the untouched example";
  finish_window_program();

  // One cell edited: Clear asks; No lets the parts go.
  first_start();
  // type_into is used here and not SetCellValue, which sends no cell-changed event and so would
  // not look like an edit by the user.
  type_into(*window->parts_page->parts_grid, 0, the_settings->parts_columns.Quantity, "7");
  // Queued before the click, as the question is asked and answered inside press_clear.
  reporter.answer_next(t_message_answer::no);
  press_clear();
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Do you want to save the parts?");
  EXPECT_TRUE(window->parts_page->parts_grid->GetCellValue(0, the_settings->parts_columns.Length).empty());
}

TEST_F(MainWindow, AFirstStartEndedWithoutOkChoosesEnglish)
{
  seed_interface_settings(true);
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    // A language is selected and the dialog then cancelled: the selection must be dropped and
    // English taken, and the first start still counts as done.
    dynamic_cast<t_choose_lang_window&>(dialog).language_box->SetSelection(7);
    return wxID_CANCEL;
  });
  start({});
  EXPECT_STREQ(the_settings->interface_options.language, "English");
  EXPECT_EQ(the_settings->first_start, 0);
}

TEST_F(MainWindow, UnreadableSettingsAreKeptAsideAndTheUserIsTold)
{
  // Cut off inside a closing tag, so the XML cannot be parsed, although the value itself looks
  // whole.
  const std::string damaged = "<?xml version=\"1.0\"?><data><first_start>0</first";
  write_text_file(test_settings_folder() + "interface.xml", damaged);
  write_text_file(test_settings_folder() + "qevo.xml", "<?xml version=\"1.0\"?><data><first_start>0</first_start>"
                                                       "</data>");
  {
    // The defaults hold first_start: the first-start dialog comes too.
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return wxID_OK; });
    start({});
  }
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_NE(reporter.messages[0].text.find("interface.xml.bad"), std::string::npos) << reporter.messages[0].text;
  // The set-aside copy has to hold the damaged bytes unchanged, so that the user can still recover
  // something from it.
  EXPECT_EQ(read_text_file(test_settings_folder() + "interface.xml.bad"), damaged);
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();
  // Looked at again after the close, which writes a new interface.xml: the new file must take its
  // own place and leave the set-aside one alone.
  EXPECT_EQ(read_text_file(test_settings_folder() + "interface.xml.bad"), damaged);
  EXPECT_NE(read_text_file(test_settings_folder() + "interface.xml").find("<first_start>0"), std::string::npos);
}

TEST_F(MainWindow, AFolderThatCannotBeMadeIsReportedAndNothingIsWrittenToTheCurrentFolder)
{
  remove_program_folders();
  // A plain file occupies the name, so creating a folder there fails whatever rights the user
  // running the test has.
  write_text_file(test_documents_folder() + "/Ketrano", "a file where the program's folder belongs");
  const std::string working = test_home() + "/working";
  fs::create_directories(working);
  // The working folder belongs to the whole process, so it is remembered here and set back below.
  // Meanwhile it is an empty folder, in which a file written under a relative path would show up.
  const fs::path previous = fs::current_path();
  fs::current_path(working);
  {
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return wxID_OK; });  // no settings: the first start
    start({});
  }
  ASSERT_FALSE(reporter.messages.empty());
  EXPECT_NE(reporter.messages[0].text.find("Cannot create the folder " + test_documents_folder() + "/Ketrano"),
            std::string::npos)
      << reporter.messages[0].text;
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();
  // The last message is read after the program has ended, since the settings are also saved on the
  // way out.
  EXPECT_NE(reporter.messages.back().text.find("Cannot save interface settings!"), std::string::npos);
  fs::current_path(previous);
  EXPECT_TRUE(fs::is_empty(working));
}

TEST_F(MainWindow, AProjectThatCannotBeReadIsReportedAndTheWindowStillOpens)
{
  const std::string missing = test_home() + "/missing.xml";
  // start() copies only files that exist, so this path reaches the program unchanged and can be
  // looked for in the message.
  start({missing});
  ASSERT_EQ(reporter.messages.size(), 1u);
  // rfind with start position 0 can match only at the very beginning, so this checks the start of
  // the message and leaves open what follows it.
  EXPECT_EQ(reporter.messages[0].text.rfind("Error loading file.\n" + missing, 0), 0u) << reporter.messages[0].text;
  EXPECT_TRUE(window->IsShown());
  EXPECT_TRUE(the_project->parts.parts.empty());
}

// ---- Results list ------------------------------------------------------------------

TEST_F(MainWindow, ResultsListHasOneToggleForEachSheetAndExactlyOnePressed)
{
  start();
  // These two calls run the optimization directly on this thread, without the progress dialog;
  // show_run_outcome then brings the window up to date, as it would after a run from the button.
  the_project->prepare_run();
  the_project->run_optimization([] {});
  window->show_run_outcome();
  // The list has the rectangular sheets and the shaped ones together, so its length is the sum of
  // both.
  const std::size_t sheets = the_project->sheet_results.size() + the_project->shaped_sheet_results.size();
  ASSERT_GE(sheets, 2u) << "the example needs more than one sheet layout";
  ASSERT_EQ(window->results_panel->result_toggles.size(), sheets);
  // The number counts from 1 and the bracket tells how many sheets are cut to this layout: a
  // quantity of 3 gives "# 1 (3x)".
  EXPECT_EQ(label(window->results_panel->result_toggles[0]),
            "# 1 (" + std::to_string(the_project->sheet_results[0].quantity) + "x)");
  EXPECT_TRUE(window->results_panel->result_toggles[0]->GetValue());
  EXPECT_EQ(view_drawing.results_state, run_results_shown);
  EXPECT_TRUE(window->results_panel->accept_button->IsEnabled());
  EXPECT_TRUE(window->results_panel->statistics_button->IsEnabled());
  EXPECT_EQ(view_drawing.shown_layout.sheet(), &the_project->sheet_results[0]);
  EXPECT_GT(view_drawing.view_fit_zoom, 0);

  auto click = [&](std::size_t i) {
    wxToggleButton* toggle = window->results_panel->result_toggles[i];
    toggle->SetValue(!toggle->GetValue());  // what the toolkit does before telling
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    toggle->ProcessWindowEvent(event);
  };
  click(1);
  EXPECT_FALSE(window->results_panel->result_toggles[0]->GetValue());
  EXPECT_TRUE(window->results_panel->result_toggles[1]->GetValue());
  EXPECT_EQ(view_drawing.shown_layout.position(), 1);
  // The flip in `click` has released the toggle by the time its handler runs, so the handler must
  // press it again; otherwise no toggle would be down while a sheet is drawn.
  click(1);  // the pressed one stays pressed
  EXPECT_TRUE(window->results_panel->result_toggles[1]->GetValue());
  EXPECT_EQ(std::count_if(window->results_panel->result_toggles.begin(), window->results_panel->result_toggles.end(),
                          [](wxToggleButton* t) { return t->GetValue(); }),
            1);

  // With n toggles the valid positions are 0 to n - 1, so n is the first one past the end. It must
  // clear the drawing and give position -1, not keep the previous sheet.
  window->show_result_layout(static_cast<int>(sheets));
  EXPECT_EQ(view_drawing.shown_layout.sheet(), nullptr);
  EXPECT_EQ(view_drawing.shown_layout.position(), -1);
  EXPECT_EQ(view_drawing.drawing.layer_count(), 0);

  click(0);
  EXPECT_EQ(view_drawing.shown_layout.position(), 0);
  load_screenshot_language();
  window->set_texts();
  window->show_result_layout(0);  // the drawing's texts in the pictures' language too
  const wxImage picture = capture_window(*window);
  save_screenshot(picture, "main_window_results");
  EXPECT_GE(distinct_colours(picture), 20);
  load_texts_english();

  // Dropping the results must also drop the pointer to the shown sheet, which points into
  // the_project's result list.
  window->invalidate_results();
  EXPECT_TRUE(window->results_panel->result_toggles.empty());
  EXPECT_EQ(view_drawing.shown_layout.sheet(), nullptr);
}

// The pressed toggle and the drawn sheet tell the same layout after the
// page moved between the splitter and the notebook, and after the notebook
// changed pages.
TEST_F(MainWindow, ThePressedToggleAndTheDrawnSheetAgreeAcrossTheTwoLayouts)
{
  start();
  the_settings->interface_options.group_similar_layout = 0;  // one toggle for each sheet cut
  the_project->prepare_run();
  the_project->run_optimization([] {});
  window->show_run_outcome();
  pump_events();
  t_results_page& page = *window->results_panel;
  ASSERT_GE(page.result_toggles.size(), 3u) << "the example needs three sheets";
  // Shaped sheets share the list of toggles; with none of them, the third toggle is sure to stand
  // for sheet_results[2].
  ASSERT_TRUE(the_project->shaped_sheet_results.empty());
  // The pointer is kept for the whole test and compared later, so the toggles must survive the
  // moves between the layouts and not be built anew.
  wxToggleButton* third = page.result_toggles[2];
  third->SetValue(true);
  wxCommandEvent press(wxEVT_TOGGLEBUTTON, third->GetId());
  press.SetEventObject(third);
  third->ProcessWindowEvent(press);

  // Compares three separate records of the choice: the pressed toggle, the page's own index and
  // the sheet in the drawing. A layout change that resets one of them shows up as a disagreement.
  auto expect_third_shown = [&](const char* when) {
    SCOPED_TRACE(when);
    EXPECT_EQ(window->pressed_result_toggle(), third);
    EXPECT_EQ(std::count_if(page.result_toggles.begin(), page.result_toggles.end(),
                            [](wxToggleButton* t) { return t->GetValue(); }),
              1);
    EXPECT_EQ(page.shown_combined_index, 2);
    EXPECT_EQ(view_drawing.shown_layout.sheet(), &the_project->sheet_results[2]);
  };
  auto two_panels = [&](bool on) {
    window->start_page->two_panels_check->SetValue(on);
    wxCommandEvent event(wxEVT_CHECKBOX);
    window->start_page->on_two_panels_checked(event);
    pump_events();
  };
  expect_third_shown("pressed");
  two_panels(true);
  expect_third_shown("two panels");
  window->main_notebook->SetSelection(1);
  pump_events();
  expect_third_shown("the results page selected");
  // The page is left and entered again without running the event loop in between, so events of
  // both changes are handled together afterwards.
  window->main_notebook->SetSelection(0);
  window->main_notebook->SetSelection(1);
  pump_events();
  expect_third_shown("the results page selected again");
  two_panels(false);
  expect_third_shown("one panel again");
}

// ---- Layout on a smaller screen ------------------------------------------------------------

// Sash positions stored on a screen wider and taller than this one (the
// window covers the whole screen here): the results toolbar stays inside the
// window, whole, wrapping where it must, and the stock pane keeps its header
// whole below the sash.
TEST_F(MainWindow, SashPositionsStoredOnABiggerScreenKeepEveryToolbarInsideTheWindow)
{
  start();
  // The texts of the pictures' language: the longest labels must fit too.
  load_screenshot_language();
  window->set_texts();
  const wxSize screen = window->GetSize();
  // A reference into the settings, so the two assignments below change what
  // apply_stored_sash_positions reads.
  t_interface_layout& stored = *the_settings->interface_layout;
  // Wider than the whole window: taken as it is, this position would leave no room for the results
  // pane.
  stored.BasicDataWidth = screen.GetWidth() + 500;
  stored.PartsPanelHeight = screen.GetHeight() + 200;
  // Start-up has already applied the sashes; clearing the flag puts the window back to the state
  // before that.
  window->sash_positions_applied = false;
  window->apply_stored_sash_positions();
  pump_events();

  // Where the window says each control is, within `area` (its own
  // client coordinates): the toolkit may move the pixels a little later.
  auto rect_in = [](const wxWindow* control, const wxWindow* area) {
    // GetRect is relative to the direct parent, so the offsets of the parents are added on the way
    // up to `area`: a button at 10,5 in a panel at 200,30 is at 210,35. `area` must be an ancestor
    // of the control, or the loop would run past the top window.
    wxRect rect = control->GetRect();
    for (const wxWindow* parent = control->GetParent(); parent != area; parent = parent->GetParent())
      rect.Offset(parent->GetPosition() + parent->GetClientAreaOrigin());
    return rect;
  };
  const wxRect frame_area(window->GetClientSize());
  const std::vector<wxWindow*> results_buttons = {window->results_panel->accept_button,
                                                  window->results_panel->save_image_button,
                                                  window->results_panel->save_tabular_button,
                                                  window->results_panel->save_dxf_button,
                                                  window->results_panel->print_results_button,
                                                  window->results_panel->statistics_button,
                                                  window->results_panel->xy_button};
  const int strip_top = rect_in(window->results_panel->results_strip, window).GetTop();
  for (std::size_t i = 0; i < results_buttons.size(); ++i) {
    const wxRect a = rect_in(results_buttons[i], window);
    SCOPED_TRACE(label(results_buttons[i]));
    EXPECT_TRUE(frame_area.Contains(a)) << a.GetLeft() << "," << a.GetTop() << " " << a.GetWidth() << "x"
                                        << a.GetHeight();
    EXPECT_GE(a.GetWidth(), results_buttons[i]->GetBestSize().GetWidth()) << "squeezed";
    // A toolbar that wraps onto more rows grows downward; this holds for its lowest row too.
    EXPECT_LT(a.GetBottom(), strip_top) << "the toolbar stands above the strip of toggles";
    for (std::size_t j = i + 1; j < results_buttons.size(); ++j)
      EXPECT_FALSE(a.Intersects(rect_in(results_buttons[j], window))) << label(results_buttons[j]);
  }
  const wxRect stock_area(window->stock_page->GetClientSize());
  for (wxWindow* button :
       std::initializer_list<wxWindow*>{window->stock_page->clear_stock_button, window->stock_page->print_stock_button,
                                        window->stock_page->export_stock_button,
                                        window->stock_page->stock_columns_button, window->stock_page->stock_title}) {
    SCOPED_TRACE(label(button));
    EXPECT_TRUE(stock_area.Contains(rect_in(button, window->stock_page)));
    // Lying inside the stock page is not enough, as the page itself might reach beyond the frame.
    EXPECT_TRUE(frame_area.Contains(rect_in(button, window)));
  }
  save_screenshot(capture_window(*window), "main_window_sashes_from_a_bigger_screen");
}

// ---- The run from the window ------------------------------------------------------------

// Start as the user presses it. The progress dialog is shown for real, so
// the run timer ticks in its modal loop; `in_dialog` runs first (it may
// press Stop).
void press_start(t_main_ktro_window& window, t_dialog_answers& dialogs,
                 std::function<void(t_progress_dialog_window&)> in_dialog = {})
{
  // `in_dialog` is captured by value because the function runs later, when the Start button's
  // handler shows the dialog.
  dialogs.then([in_dialog](wxDialog& dialog) {
    auto& progress = dynamic_cast<t_progress_dialog_window&>(dialog);
    EXPECT_TRUE(progress.stop_button->IsEnabled());
    // An empty std::function throws when called, and most runs pass none.
    if (in_dialog)
      in_dialog(progress);
    // No button's code: the test leaves the dialog open, and the end of the run closes it.
    return wxID_NONE;
  });
  wxCommandEvent event(wxEVT_BUTTON, window.start_page->start_button->GetId());
  event.SetEventObject(window.start_page->start_button);
  // Returns when the modal dialog has ended, so a caller can check the outcome of the run directly
  // afterwards.
  window.start_page->start_button->ProcessWindowEvent(event);
}

TEST_F(MainWindow, StartRunsTheProjectOffTheWindowThreadAndShowsItsSheets)
{
  start();
  the_project->technical_parameters.rectangular.optimization_level = 1;
  t_dialog_answers dialogs;
  // A reference to the project's own parameter, so it shows what the runs do to it: 41 becomes 42
  // after the first run and 43 after the second.
  auto& seed = the_project->technical_parameters.true_shape.random_seed;
  seed = 41;
  press_start(*window, dialogs);
  // The dialog's showing has ended: the run was collected by the run timer.
  EXPECT_EQ(dialogs.titles(), std::vector<std::string>{"Optimizing ... please wait."});
  EXPECT_FALSE(window->run_in_progress());
  EXPECT_FALSE(window->run_timer.IsRunning());
  // Hidden, not destroyed: the pointer is still valid and the second run shows the same dialog.
  EXPECT_FALSE(progress_dialog->IsShown());
  EXPECT_EQ(seed, 42);
  EXPECT_EQ(view_drawing.results_state, run_results_shown);
  EXPECT_EQ(window->results_panel->result_toggles.size(),
            the_project->sheet_results.size() + the_project->shaped_sheet_results.size());
  EXPECT_FALSE(window->results_panel->result_toggles.empty());
  EXPECT_TRUE(window->results_panel->accept_button->IsEnabled());
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;

  // Again: the dialog is reused, the seed moves on, the results are new.
  press_start(*window, dialogs);
  EXPECT_EQ(dialogs.titles().size(), 2u);
  EXPECT_EQ(seed, 43);
  EXPECT_EQ(view_drawing.results_state, run_results_shown);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

// The tables are checked before a run: a bad cell is pointed at and
// nothing starts; a half-typed stock row is not dropped either.
TEST_F(MainWindow, StartWithABadCellPointsAtItAndRunsNothing)
{
  start();
  const int quantity = the_settings->parts_columns.Quantity;
  // Above 2147483647, the largest signed 32-bit number, so a conversion without a range check
  // could wrap round to some other quantity. It must be refused and shown as typed.
  window->parts_page->parts_grid->SetCellValue(2, quantity, "3000000000");
  t_dialog_answers dialogs;
  wxCommandEvent event(wxEVT_BUTTON, window->start_page->start_button->GetId());
  event.SetEventObject(window->start_page->start_button);
  window->start_page->start_button->ProcessWindowEvent(event);
  EXPECT_TRUE(dialogs.titles().empty());
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: PIECES| Quantity: 3000000000");
  // The message names the table and the column but not the row; the selected cell is what leads
  // the user there.
  EXPECT_TRUE(window->parts_page->parts_grid->IsInSelection(2, quantity));

  // The parts are made good first, so that the second press reaches the check of the stock table.
  window->parts_page->parts_grid->SetCellValue(2, quantity, "2");
  window->stock_page->stock_grid->SetCellValue(5, the_settings->stock_columns.Length, "2500");
  window->start_page->start_button->ProcessWindowEvent(event);
  ASSERT_EQ(reporter.messages.size(), 2u);
  // The missing width counts as a bad cell, and as it is empty nothing follows the colon.
  EXPECT_EQ(reporter.messages[1].text, "Invalid number: STOCK| Width: ");
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(5, the_settings->stock_columns.Length), "2500");
  EXPECT_FALSE(window->run_in_progress());
}

TEST_F(MainWindow, StopEndsTheRunAndTheWindowShowsWhatItFound)
{
  start();
  // A nesting run goes on until its budget is used: long enough that Stop
  // always comes first.
  the_project->clear_results();
  fill_example_project_true_shape(*the_project);
  // The example was put into the project behind the window's back. Start takes its data from the
  // tables, so they must show the new parts before it is pressed.
  window->fill_tables_from_project();
  the_project->technical_parameters.true_shape.optimization_level = 1000000;
  t_dialog_answers dialogs;
  press_start(*window, dialogs, [](t_progress_dialog_window& progress) {
    wxCommandEvent stop(wxEVT_BUTTON, progress.stop_button->GetId());
    progress.stop_button->ProcessWindowEvent(stop);
    // Stop is disabled at once, while the run may still be on its way to an end, so it cannot be
    // pressed twice.
    EXPECT_FALSE(progress.stop_button->IsEnabled());
  });
  EXPECT_FALSE(window->run_in_progress());
  EXPECT_TRUE(window->run_coordinator.last_run_was_stopped());
  // Being stopped is an outcome of its own, recorded in the totals as well as by the coordinator.
  EXPECT_EQ(window->run_coordinator.outcome().totals.status, t_run_status::stopped);
  EXPECT_FALSE(progress_dialog->IsShown());
  // A stopped run has no message of its own; what it found is listed.
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  EXPECT_EQ(window->results_panel->result_toggles.size(),
            the_project->sheet_results.size() + the_project->shaped_sheet_results.size());
  // The window is not stuck: the next run starts and ends.
  the_project->technical_parameters.true_shape.optimization_level = 1;
  press_start(*window, dialogs);
  EXPECT_FALSE(window->run_coordinator.last_run_was_stopped());
  EXPECT_NE(window->run_coordinator.outcome().totals.status, t_run_status::stopped);
}

TEST_F(MainWindow, ARunThatLeavesPiecesOutSaysSoAndMarksTheirParts)
{
  start();
  // The test changes row 1 and uses row 0 for comparison, so it needs two parts.
  ASSERT_GE(the_project->parts.size(), 2);
  the_project->technical_parameters.rectangular.optimization_level = 1;
  // Longer than every sheet of the stock, typed into the table.
  const int length = the_settings->parts_columns.Length;
  window->parts_page->parts_grid->SetCellValue(1, length, "100000");
  t_dialog_answers dialogs;
  press_start(*window, dialogs);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, text(msg_not_all_pieces_have_been_optimized));
  EXPECT_EQ(reporter.messages[0].caption, "Info");
  // A list with the single index 1: the part made too long, counted from 0. The others must have
  // found a place.
  EXPECT_EQ(window->parts_page->unplaced_parts, std::vector<int>{1});
  // The mark is on the part's own row of the table.
  EXPECT_EQ(window->parts_page->parts_grid->GetCellTextColour(1, length), *wxRED);
  EXPECT_NE(window->parts_page->parts_grid->GetCellTextColour(0, length), *wxRED);
  // The next run starts unmarked.
  window->parts_page->parts_grid->SetCellValue(1, length, "100");
  // With a length that fits again, the mark from the run before must go and not stay on a part
  // that is now placed.
  press_start(*window, dialogs);
  EXPECT_TRUE(window->parts_page->unplaced_parts.empty());
}

TEST_F(MainWindow, ClosingWhileARunGoesOnWaitsForStop)
{
  start();
  the_project->clear_results();
  fill_example_project_true_shape(*the_project);
  window->fill_tables_from_project();
  the_project->technical_parameters.true_shape.optimization_level = 1000000;
  t_dialog_answers dialogs;
  bool stayed_open = false;
  // Capturing `stayed_open` by reference is sound because press_start does not return before the
  // dialog has ended.
  press_start(*window, dialogs, [this, &stayed_open](t_progress_dialog_window& progress) {
    // A close asked of the main window while the dialog is up changes nothing.
    window->Close();
    // Noted while the dialog is still up, since the run is over by the time press_start returns.
    // The empty list of messages shows that the close did not get as far as asking about the
    // parts.
    stayed_open = the_main_window != nullptr && window->run_in_progress() && reporter.messages.empty();
    wxCommandEvent stop(wxEVT_BUTTON, progress.stop_button->GetId());
    progress.stop_button->ProcessWindowEvent(stop);
  });
  EXPECT_TRUE(stayed_open);
  EXPECT_FALSE(window->run_in_progress());
}

// ---- Drawing area --------------------------------------------------------------------

// What a paint of the results drawing area draws.
t_recording_canvas drawing_area_paint()
{
  // The panel's own paint code draws into a canvas that records the calls, at the panel's present
  // size. Tests can then compare shapes and positions without reading pixels.
  t_recording_canvas canvas;
  const wxSize size = the_main_window->results_panel->results_drawing_panel->GetClientSize();
  the_main_window->results_panel->results_drawing_panel->paint(canvas, size.x, size.y);
  return canvas;
}

// A rectangular sheet's picture: its board, then each piece and waste.
std::size_t boxes_of_sheet(const t_sheet_result& sheet)
{
  // A sheet with 5 pieces and 2 wastes gives 1 + 5 + 2 = 8 rectangles.
  return 1 + sheet.pieces.size() + sheet.wastes.size();
}

// Every call of the recorded paint as one line, to tell pictures apart.
std::wstring picture_text(const t_recording_canvas& canvas)
{
  std::wstring text;
  // The order of the calls counts too: the same shapes drawn in another order give a different
  // text.
  for (const t_recorded_call& c : canvas.calls) {
    text += std::to_wstring(static_cast<int>(c.call)) + L" " + std::to_wstring(c.x) + L" " + std::to_wstring(c.y) +
            L" " + std::to_wstring(c.width) + L" " + std::to_wstring(c.height) + L" " + c.text + L" " +
            std::to_wstring(static_cast<int>(c.brush.style)) + L" " + std::to_wstring(c.brush.colour) + L"\n";
  }
  return text;
}

TEST_F(MainWindow, DrawingAreaAfterARunEachToggleDrawsItsSheetFittedIntoTheArea)
{
  start();
  the_project->prepare_run();
  the_project->run_optimization([] {});
  window->show_run_outcome();
  pump_events();
  ASSERT_GE(the_project->sheet_results.size(), 2u);
  // The size is taken after the events have run; the checks below compare the recorded coordinates
  // with it.
  const wxSize size = window->results_panel->results_drawing_panel->GetClientSize();
  ASSERT_GT(size.x, 100);
  ASSERT_GT(size.y, 100);
  for (std::size_t shown : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(shown);
    wxToggleButton* toggle = window->results_panel->result_toggles[shown];
    toggle->SetValue(true);
    wxCommandEvent event(wxEVT_TOGGLEBUTTON, toggle->GetId());
    event.SetEventObject(toggle);
    toggle->ProcessWindowEvent(event);
    // An ASSERT, because the box count and positions that follow mean nothing if another sheet is
    // shown.
    ASSERT_EQ(view_drawing.shown_layout.sheet(), &the_project->sheet_results[shown]);
    const t_recording_canvas canvas = drawing_area_paint();
    const auto boxes = canvas.of(t_canvas_call::rectangle);
    ASSERT_EQ(boxes.size(), boxes_of_sheet(the_project->sheet_results[shown]));
    // The board at the margin from the left and, y upward, from the bottom.
    const int margin = the_settings->interface_options.image_margin_2d;
    EXPECT_EQ(boxes[0].x, margin);
    EXPECT_EQ(boxes[0].y, size.y - margin);
    // The left and lower edges are fixed by the margin; the far edges only have to stay within it,
    // as the scale that fits one direction may leave room in the other.
    EXPECT_LE(boxes[0].x + boxes[0].width, size.x - margin);
    // With y pointing upward, y + height is the board's top edge: in an area 600 high with a
    // margin of 20, y is 580, and a height of -400 ends at 180, which is not less than 20.
    EXPECT_GE(boxes[0].y + boxes[0].height, margin);
    EXPECT_FALSE(canvas.of(t_canvas_call::text).empty());
  }
  // The area as the toolkit paints it on screen.
  load_screenshot_language();
  window->set_texts();
  // The words inside the drawing are made when the layout is shown, so it is shown again after the
  // language has changed.
  window->show_result_layout(0);
  const wxImage picture = capture_window(*window->results_panel->results_drawing_panel);
  save_screenshot(picture, "results_drawing_area");
  EXPECT_GE(distinct_colours(picture), 3);
  load_texts_english();
}

TEST_F(MainWindow, DrawingAreaAProjectOpenedWithResultsShowsItsFirstSheet)
{
  const std::string path = test_documents_folder() + "/with results.ktr";
  {
    // A controller of its own, separate from the_project, writes the file before the program
    // starts, so the results seen later can only have come from that file.
    t_run_controller project;
    project.fill_example_project();
    project.prepare_run();
    project.run_optimization([] {});
    ASSERT_FALSE(project.sheet_results.empty());
    t_project_sections sections;
    // The results are a section of their own; without it the file would hold just the data for a
    // new run.
    sections.parts_chosen = sections.stock_chosen = sections.parameters_chosen = sections.results_chosen = 1;
    std::string error;
    ASSERT_TRUE(save_project_xml(path, sections, project, nullptr, nullptr, &error)) << error;
  }
  start({path});
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  ASSERT_FALSE(the_project->sheet_results.empty());
  // Tells results that were loaded from those of a run made in this window.
  EXPECT_TRUE(view_drawing.results_from_file);
  EXPECT_EQ(view_drawing.shown_layout.sheet(), &the_project->sheet_results[0]);
  EXPECT_EQ(drawing_area_paint().of(t_canvas_call::rectangle).size(), boxes_of_sheet(the_project->sheet_results[0]));
}

TEST_F(MainWindow, DrawingAreaEveryDisplayOptionCheckBoxChangesThePicture)
{
  start();
  // Labels and customers on every part, so that their boxes have something
  // to show.
  for (t_part& part : the_project->parts.parts) {
    // Written straight into the project and not into the tables: the run below is started on the
    // project directly and so sees them.
    part.label.assign_wide(L"L");
    part.customer.assign_wide(L"C");
  }
  the_project->prepare_run();
  the_project->run_optimization([] {});
  window->show_run_outcome();
  pump_events();
  ASSERT_NE(view_drawing.shown_layout.sheet(), nullptr);
  for (wxCheckBox* check : {window->results_panel->show_sizes_check, window->results_panel->show_waste_check,
                            window->results_panel->show_label_check, window->results_panel->show_customer_check,
                            window->results_panel->show_color_check}) {
    SCOPED_TRACE(check->GetLabel().utf8_string());
    const std::wstring before = picture_text(drawing_area_paint());
    // The first click must change the picture and the second must bring it back exactly. That also
    // leaves the option as it was for the next check box.
    for (int click = 0; click < 2; ++click) {
      check->SetValue(!check->GetValue());
      wxCommandEvent event(wxEVT_CHECKBOX, check->GetId());
      event.SetEventObject(check);
      // The toolkit puts the new state into the event, where IsChecked reads it, so an event made
      // by hand has to carry it as well.
      event.SetInt(check->GetValue() ? 1 : 0);
      check->ProcessWindowEvent(event);
      if (click == 0) {
        EXPECT_NE(picture_text(drawing_area_paint()), before);
      }
    }
    EXPECT_EQ(picture_text(drawing_area_paint()), before);  // and back
  }
}

}  // namespace
