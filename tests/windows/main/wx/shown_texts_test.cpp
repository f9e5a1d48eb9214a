// Every text the windows show comes from the message table, but for the few
// texts fixed in English: in a language whose every message reads otherwise
// than its English text, the main window, its menus, the dialogs of its
// commands, the shape editor, and the messages and refusals they give show
// nothing that is not made of the table's messages, the fixed texts listed
// here, numbers and the user's data. The last test shows that the check
// catches an English literal in a window and in a message.
#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/timer.h>

#include <gtk/gtk.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "controller/run_controller.h"
#include "dialogs/update_check.h"
#include "dialogs/wx/choose_language_window.h"
#include "dialogs/wx/export_dxf_options_window.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/import_data_window.h"
#include "dialogs/wx/interface_settings_window.h"
#include "dialogs/wx/message_box_reporter.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "dialogs/wx/project_dialogs.h"
#include "dialogs/wx/technical_settings_window.h"
#include "drawing/results_view.h"
#include "foundation/program_version.h"
#include "result_fixtures.h"
#include "shape_editor/wx/shape_editor_window.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "texts/languages.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/main_window_hosts.h"
#include "wx/shown_texts.h"

namespace {

// Texts the main window shows in English in every language.
std::vector<t_fixed_text> main_window_fixed_texts()
{
  return {
      {"Ketrano", "the program's name"},
      {"Start", "the Start button reads the same in every language"},
      {"Language", "the Language button and dialog read the same in every language"},
      {"XY", "the caption of the button that sets the axes"},
      {"xml", "the file type a button's tooltip names"},
      {"csv", "the file type a button's tooltip names"},
      {"DXF", "the file type a button's tooltip names"},
      {"Copy", "the tables' pop-up items keep the captions they are made with, before a language is loaded"},
      {"Paste", "the tables' pop-up items keep the captions they are made with, before a language is loaded"},
      {"Delete cut", "the drawing's pop-up item keeps the caption it was made with"},
      {"x", "a layout's button counts its sheets as \"(2x)\""},
  };
}

// The faces and sizes of the user's fonts, as the buttons that choose them
// show them.
std::vector<t_fixed_text> font_names()
{
  const t_interface_options& options = the_settings->interface_options;
  std::vector<t_fixed_text> names;
  const t_font_description* fonts[] = {&options.font, &options.font_grid, &options.font_print,
                                       &the_settings->demand_labels.font, &the_settings->inventory_labels.font};
  for (const t_font_description* font : fonts)
    names.push_back({font_button_label(*font).utf8_string(), "a font the user chose"});
  return names;
}

class ShownTexts : public t_main_window_test<> {
protected:
  // The example project in the check language, as after a change of language.
  // The example's parts as from their own file, so that no question to
  // save them comes between the dialogs looked at.
  void start_in_check_language()
  {
    start_with_parts_from_their_file();
    load_check_language();
    window->page_hosts->start_texts_changed();
    pump_events();
  }

  static void click(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  // Answers the next dialog: shows it (a dialog takes its texts from the
  // table when it is shown), checks what it shows, runs `inside` (which may
  // open the dialogs this one opens), hides it and ends it with `result`.
  void answer_by_checking(t_shown_text_check& check, std::function<void(wxDialog&)> inside = {},
                          int result = wxID_CANCEL)
  {
    dialogs.then([&check, inside, result](wxDialog& dialog) {
      // A file dialog is the toolkit's chooser: only its title is ours.
      const bool ours = dynamic_cast<wxFileDialog*>(&dialog) == nullptr;
      if (ours) {
        dialog.Show();
        pump_events();
      }
      check.check_window(dialog, wxString(dialog.GetClassInfo()->GetClassName()).utf8_string());
      if (inside)
        inside(dialog);
      if (ours)
        dialog.Hide();
      return result;
    });
  }

  // Every message given to the user so far, text and caption.
  void check_messages(t_shown_text_check& check)
  {
    for (const t_recorded_message& m : reporter.messages) {
      check.check("message box caption", m.caption);
      check.check("message box \"" + m.caption + "\"", m.text);
    }
  }

  // Some results on show, as after a run.
  void give_results()
  {
    the_project->sheet_results.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
    view_drawing.results_state = run_results_shown;
    view_drawing.results_from_file = false;
    window->build_results_list();
    window->show_result_layout(0);
    window->update_results_buttons();
    pump_events();
  }

  static void expect_no_faults(const t_shown_text_check& check)
  {
    std::ostringstream faults;
    for (const std::string& fault : check.faults())
      faults << "\n  " << fault;
    EXPECT_TRUE(check.faults().empty()) << check.faults().size()
                                        << " texts are not of the message table:" << faults.str();
  }

  t_dialog_answers dialogs;
};

TEST_F(ShownTexts, TheMainWindowItsMenusAndTheStartPageDialogs)
{
  start_in_check_language();
  give_results();
  std::vector<t_fixed_text> allowed = main_window_fixed_texts();
  allowed.push_back({window->parts_page->parts_file_path, "the user's parts file"});
  for (const t_fixed_text& font : font_names())
    allowed.push_back(font);
  allowed.push_back({program_version_text(), "the version the About window and the update check name"});
  allowed.push_back({web_site_address, "the maker's web site"});
  allowed.push_back({contact_address, "the maker's address"});
  allowed.push_back({update_message_caption, "the update check's caption"});
  t_shown_text_check check(allowed);

  check.check_window(*window, "main window");
  window->set_two_panels_layout(true);
  check.check_window(*window->main_notebook, "main window, two panels");
  window->set_two_panels_layout(false);
  check.check_menu(*window->parts_page->parts_context_menu, "parts pop-up menu");
  check.check_menu(*window->parts_page->parts_columns_menu, "parts Columns menu");
  check.check_menu(*window->parts_page->additional_menu, "parts Additional menu");
  check.check_menu(*window->stock_page->stock_context_menu, "stock pop-up menu");
  check.check_menu(*window->stock_page->stock_columns_menu, "stock Columns menu");
  for (wxMenu* menu :
       {window->results_panel->editing->delete_piece_menu.get(),
        window->results_panel->editing->insert_piece_menu.get(), window->results_panel->editing->delete_cut_menu.get(),
        window->results_panel->editing->change_direction_menu.get()})
    check.check_menu(*menu, "results drawing pop-up menu");

  // The project selector, then through its About the sections and comment.
  answer_by_checking(check, {}, project_about_code);
  answer_by_checking(check);
  click(window->start_page->project_button);
  // The technical settings, and from there the settings of several stages.
  answer_by_checking(check, [](wxDialog& settings) {
    click(dynamic_cast<t_technical_settings_ktro_window&>(settings).additional_button);
  });
  answer_by_checking(check);
  click(window->start_page->settings_button);
  answer_by_checking(check);
  click(window->start_page->interface_button);
  answer_by_checking(check);
  click(window->start_page->about_button);
  // A newer version found, then the other outcomes of the check.
  answer_by_checking(check);
  t_update_outcome outcome;
  outcome.verdict = t_update_verdict::newer;
  outcome.new_version = "2030.1.1.1";
  window->start_page->finish_update_check(outcome);
  for (t_update_verdict verdict : {t_update_verdict::cannot_connect, t_update_verdict::cannot_read,
                                   t_update_verdict::incomplete_version, t_update_verdict::up_to_date}) {
    outcome.verdict = verdict;
    window->start_page->finish_update_check(outcome);
  }
  EXPECT_EQ(dialogs.unanswered(), 0u);
  check_messages(check);
  EXPECT_GT(check.checked(), 200);
  expect_no_faults(check);

  // The language dialog names every language in its own name.
  std::vector<t_fixed_text> names{{"Language", "the dialog's title reads the same in every language"}};
  for (const char* name : language_name_table)
    names.push_back({name, "a language is named in its own name"});
  t_shown_text_check languages(names);
  t_choose_lang_window dialog(window, "Language", wxDefaultPosition, wxDefaultSize, wxIcon());
  dialog.Show();
  pump_events();
  languages.check_window(dialog, "language dialog");
  dialog.Hide();
  expect_no_faults(languages);
}

TEST_F(ShownTexts, TheDialogsOfTheTablesAndOfTheResults)
{
  start_in_check_language();
  give_results();
  std::vector<t_fixed_text> allowed = main_window_fixed_texts();
  for (const t_fixed_text& font : font_names())
    allowed.push_back(font);
  allowed.push_back({"Tab", "the tab as list separator is named so in every language"});
  allowed.push_back({"pixels", "the picture height's unit reads the same in every language"});
  for (const char* unit : t_export_dxf_options_window::unit_names)
    allowed.push_back({unit, "the DXF units are named as DXF names them"});
  allowed.push_back({"Font", "the DXF options label the text height so in every language"});
  t_shown_text_check check(allowed);
  t_parts_page& parts = *window->parts_page;
  t_results_page& results = *window->results_panel;

  answer_by_checking(check);
  click(parts.sort_parts_button);
  answer_by_checking(check);
  click(parts.labels_button);
  answer_by_checking(check, {}, wxID_OK);
  answer_by_checking(check);
  click(parts.export_parts_button);
  answer_by_checking(check, {}, wxID_OK);
  answer_by_checking(check);
  click(window->stock_page->export_stock_button);

  // Import: a file of two columns, its dialog and the menu of a column.
  const std::string file = test_home() + "/two_columns.csv";
  write_text_file(file, "100;50\n200;70\n");
  dialogs.then([file, &check](wxDialog& dialog) {
    check.check_window(dialog, "import file dialog");
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), file);
    return static_cast<int>(wxID_OK);
  });
  answer_by_checking(check, [&check](wxDialog& dialog) {
    auto& import_dialog = dynamic_cast<t_import_data_window&>(dialog);
    import_dialog.pop_up_menu = [&check](wxMenu& menu) { check.check_menu(menu, "import column menu"); };
    import_dialog.open_column_menu(1);
  });
  click(parts.import_parts_button);

  // The results: the picture's two dialogs, DXF, table, print, statistics
  // (and its options for a file).
  answer_by_checking(check, {}, wxID_OK);
  answer_by_checking(check, {}, wxID_OK);
  answer_by_checking(check);
  click(results.save_image_button);
  answer_by_checking(check, {}, wxID_OK);
  answer_by_checking(check);
  click(results.save_dxf_button);
  answer_by_checking(check, {}, wxID_OK);
  answer_by_checking(check);
  click(results.save_tabular_button);
  answer_by_checking(check);
  click(results.print_results_button);
  answer_by_checking(check, [&check](wxDialog& dialog) {
    auto& statistics = dynamic_cast<t_statistics_ktro_window&>(dialog);
    check.check_menu(*statistics.cuts_context_menu, "statistics pop-up menu");
    click(statistics.save_button);
  });
  answer_by_checking(check);
  click(results.statistics_button);
  // Insert piece, on the first free area of the sheet.
  view_drawing.clicked_waste_index = 0;
  answer_by_checking(check);
  wxCommandEvent insert(wxEVT_MENU, id_insert_piece);
  insert.SetEventObject(&results);
  results.ProcessWindowEvent(insert);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  // The progress dialog, as a run shows it.
  auto* progress = new t_progress_dialog_window(window, wxString::FromUTF8(message_texts[msg_optimizing_please_wait]),
                                                wxPoint(50, 50), wxSize(550, 340), wxCAPTION, wxIcon());
  progress->prepare_for_run({});
  progress->Show();
  pump_events();
  check.check_window(*progress, "progress dialog");
  progress->end_after_run();
  progress->Destroy();
  pump_events();
  check_messages(check);
  EXPECT_GT(check.checked(), 150);
  expect_no_faults(check);
}

TEST_F(ShownTexts, TheShapeEditorItsDialogsAndWhatTheDxfImportTells)
{
  start_in_check_language();
  std::vector<t_fixed_text> allowed = main_window_fixed_texts();
  // The shape editor titles its number dialogs in English.
  for (const char* title :
       {"Manual Circle", "Manual Rectangle", "Manual Regular Polygon", "Manual Polygon", "Manual L", "Manual J"})
    allowed.push_back({title, "the shape editor titles its shape dialogs so in every language"});
  for (const char* label : {"X", "Y", "L", "J"})
    allowed.push_back({label, "a coordinate or a shape's letter"});
  for (const char* name : {"LOOP", "LINE", "ARC", "CIRCLE", "VERTEX", "SPLINE", "INSERT", "BLOCK"})
    allowed.push_back({name, "a block of the drawing, or a kind of entity as DXF names it"});
  t_shown_text_check check(allowed);

  // The editor from the parts table's Shape item, with every shape dialog.
  answer_by_checking(check, [this, &check](wxDialog& dialog) {
    auto& editor = dynamic_cast<t_manual_draw_shapes_window&>(dialog);
    for (wxButton* shape : {editor.circle_button, editor.rectangle_button, editor.regular_polygon_button,
                            editor.polygon_button, editor.l_button, editor.j_button}) {
      answer_by_checking(check);
      click(shape);
    }
    // The file dialog of Load, then what a DXF import tells: what it left
    // out, and why it read nothing.
    answer_by_checking(check);
    click(editor.load_button);
    for (const char* file :
         {"nested_blocks.dxf", "square_gap.dxf", "hostile/vertex_count.dxf", "hostile/huge_number.dxf",
          "hostile/binary.dxf", "hostile/insert_array.dxf", "hostile/missing.dxf"})
      editor.load_file(std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/" + file);
  });
  window->parts_page->context_menu_row = 0;
  wxCommandEvent shape(wxEVT_MENU, id_shape_parts);
  window->parts_page->ProcessWindowEvent(shape);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_GE(reporter.messages.size(), 7u);
  check_messages(check);
  expect_no_faults(check);
}

// Pictures, in the language of the pictures, of the parts table's pop-up
// menu, of the DXF import's warning as the shape editor gives it, and of the
// warning for a nested piece moved where it cannot be cut.
TEST_F(ShownTexts, PicturesOfThePartsMenuAndOfTheImportAndOverlapWarnings)
{
  start();
  load_screenshot_language();
  window->page_hosts->start_texts_changed();
  pump_events();

  // The menu is drawn while it is up, then put away.
  wxMenu& menu = *window->parts_page->parts_context_menu;
  wxImage menu_picture;
  wxTimer menu_timer;
  menu_timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    if (!gtk_widget_get_visible(menu.m_menu)) {
      menu_timer.StartOnce(20);  // not up yet
      return;
    }
    menu_picture = capture_widget(menu.m_menu);
    gtk_menu_popdown(GTK_MENU(menu.m_menu));
  });
  menu_timer.StartOnce(20);
  window->parts_page->PopupMenu(&menu, 20, 20);
  menu_timer.Stop();
  ASSERT_TRUE(menu_picture.IsOk());
  save_screenshot(menu_picture, "parts_pop_up_menu");
  EXPECT_GE(distinct_colours(menu_picture), 3);

  // Each box is drawn once it is up, then answered.
  t_message_box_reporter boxes;
  set_message_reporter(&boxes);
  std::vector<wxImage> box_pictures;
  wxTimer box_timer;
  box_timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    GtkWidget* box = shown_message_box();
    if (box == nullptr) {
      box_timer.StartOnce(20);
      return;
    }
    box_pictures.push_back(capture_widget(box));
    gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_OK);
  });
  // The boxes are shown for real, past the modal dialogs' hook.
  const auto show_box = [](wxDialog&) { return static_cast<int>(wxID_NONE); };
  dialogs.then([&box_timer](wxDialog& dialog) {
    box_timer.StartOnce(20);
    dynamic_cast<t_manual_draw_shapes_window&>(dialog).load_file(std::string(KETRANO_TEST_DATA_DIR) +
                                                                 "/dxf_import/nested_blocks.dxf");
    return static_cast<int>(wxID_CANCEL);
  });
  dialogs.then(show_box);
  window->parts_page->context_menu_row = 0;
  wxCommandEvent shape(wxEVT_MENU, id_shape_parts);
  window->parts_page->ProcessWindowEvent(shape);
  dialogs.then(show_box);
  box_timer.StartOnce(20);
  report_message(message_texts[msg_the_piece_overlaps_another_piece], "Message", t_message_icon::warning);
  box_timer.Stop();
  set_message_reporter(&reporter);
  ASSERT_EQ(box_pictures.size(), 2u);
  save_screenshot(box_pictures[0], "dxf_import_warning");
  save_screenshot(box_pictures[1], "nested_piece_overlap_warning");
  for (const wxImage& picture : box_pictures)
    EXPECT_GE(distinct_colours(picture), 3);
}

// The twin: the same check fails on an English literal in a window, in a
// menu and in a message, while the table's text of the same word passes.
TEST(ShownTextsCheck, AnEnglishLiteralFailsWhereTheTablesTextPasses)
{
  load_check_language();
  ASSERT_STRNE(message_texts[msg_paste], "Paste");
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8(message_texts[msg_statistics]));
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(new wxButton(frame, wxID_ANY, wxString::FromUTF8(message_texts[msg_paste])));
  sizer->Add(new wxButton(frame, wxID_ANY, wxString::FromUTF8(std::string(message_texts[msg_copy]) + ": 12")));
  sizer->Add(new wxButton(frame, wxID_OK));  // the toolkit's own
  auto* literal = new wxButton(frame, wxID_ANY, "Paste");
  sizer->Add(literal);
  frame->SetSizerAndFit(sizer);
  wxMenu menu;
  menu.Append(wxID_ANY, wxString::FromUTF8(message_texts[msg_copy]));
  menu.Append(wxID_ANY, "Paste here");
  wxFileDialog files(frame, "Open files");

  t_shown_text_check check({{"XY", "a fixed text"}, {"/home/a/b.xml", "a file the user named"}});
  check.check_window(*frame, "frame");
  check.check_menu(menu, "menu");
  check.check_window(files, "file dialog");
  check.check("message", std::string(message_texts[msg_error_loading_file]) + "\n/home/a/b.xml");
  check.check("message", "XY 3");
  check.check("message", "The piece overlaps another piece.");
  ASSERT_EQ(check.faults().size(), 4u);
  EXPECT_NE(check.faults()[0].find("\"Paste\""), std::string::npos) << check.faults()[0];
  EXPECT_NE(check.faults()[1].find("\"Paste here\""), std::string::npos) << check.faults()[1];
  EXPECT_NE(check.faults()[2].find("\"Open files\""), std::string::npos) << check.faults()[2];
  EXPECT_NE(check.faults()[3].find("overlaps"), std::string::npos) << check.faults()[3];
  frame->Destroy();
  pump_events();
  load_texts_english();
}

}  // namespace
