// The parts toolbar's Import as the user runs it: the file, the import
// dialog (mapping, rows, separators), then the marked rows replace the
// parts. What was imported, and the mapping, survive a restart; an import
// that gives no part changes nothing.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/import_data_window.h"
#include "drawing/results_view.h"
#include "project/parts_stock_xml.h"
#include "project/xml_fields.h"
#include "settings/interface_settings.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/main_window_fixture.h"
#include "wx/window_test.h"

namespace {

using t_labels = std::vector<std::string>;

class ImportCommand : public t_main_window_test<> {
protected:
  void click(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  void answer_file(const std::string& path, const std::string& expected_title = std::string())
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
  // The import dialog as the user works it: read as a showing reads, then
  // `work` (mapping, ticks, separators), then OK pressed; the dialog's own
  // check decides whether it ends with OK.
  void answer_import(std::function<void(t_import_data_window&)> work)
  {
    dialogs.then([work](wxDialog& shown) {
      auto& dialog = dynamic_cast<t_import_data_window&>(shown);
      EXPECT_EQ(dialog.GetTitle(), "Import");
      dialog.pop_up_menu = [](wxMenu&) {};
      dialog.set_texts();
      dialog.reload_file();
      work(dialog);
      dialog.SetReturnCode(wxID_NONE);
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      dialog.ProcessWindowEvent(ok);
      return dialog.GetReturnCode() == wxID_OK ? wxID_OK : wxID_CANCEL;
    });
  }
  static void map_columns(t_import_data_window& dialog, const std::vector<const char*>& keys)
  {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      int id = id_import_no_field;
      for (unsigned k = 0; k < dialog.fields->count(); ++k)
        if (std::string(dialog.fields->key_at(k)) == keys[i])
          id = id_import_first_field + static_cast<int>(k);
      dialog.open_column_menu(static_cast<int>(i) + 1);
      dialog.apply_column_menu(id);
    }
  }
  std::string write_file(const std::string& name, const std::string& text)
  {
    const std::string path = test_home() + "/" + name;
    write_text_file(path, text);
    return path;
  }
  std::vector<std::string> labels_in_table() const
  {
    const t_parts_column_map& m = the_settings->parts_columns;
    std::vector<std::string> labels;
    for (int row = 0; row < window->parts_page->parts_grid->GetNumberRows(); ++row)
      if (!window->parts_page->parts_grid->GetCellValue(row, m.Length).empty())
        labels.push_back(window->parts_page->parts_grid->GetCellValue(row, m.Label).utf8_string());
    return labels;
  }
  std::vector<std::string> labels_in_project() const
  {
    std::vector<std::string> labels;
    for (const t_part& part : the_project->parts.parts)
      labels.push_back(utf8_text(part.label));
    return labels;
  }

  t_dialog_answers dialogs;
};

const t_labels example_labels = {"john", "mike", "jenny"};

// The whole road: import with a mapping of the user's own, a header row
// unticked and decimal commas; save on closing; start again: the parts and
// the mapping are there.
TEST_F(ImportCommand, ImportedPartsAndTheMappingSurviveARestart)
{
  start_with_parts_from_their_file();
  ASSERT_EQ(labels_in_table(), example_labels);
  the_project->technical_parameters.rectangular.optimization_level = 1;
  the_project->prepare_run();
  the_project->run_optimization([] {});
  window->show_run_outcome();
  ASSERT_FALSE(window->results_panel->result_toggles.empty());

  const std::string csv = write_file("cut.csv", "Label;Length;Width;Qty\nside;600;400;2\ntop;300,5;200,25;1\n");
  answer_file(csv, "Import parts");
  answer_import([](t_import_data_window& dialog) {
    map_columns(dialog, {"LABEL", "LENGTH", "WIDTH", "QUANTITY"});
    dialog.decimal_separator_box->SetSelection(1);
    dialog.preview_list->CheckItem(0, false);
  });
  click(window->parts_page->import_parts_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages.front().text;

  EXPECT_EQ(labels_in_table(), (t_labels{"side", "top"}));
  ASSERT_EQ(the_project->parts.size(), 2);
  EXPECT_EQ(the_project->parts.parts[1].length.to_double(), 300.5);
  EXPECT_EQ(the_project->parts.parts[1].width.to_double(), 200.25);
  EXPECT_EQ(the_project->parts.parts[0].quantity, 2);
  EXPECT_TRUE(window->parts_page->parts_file_path.empty()) << "imported parts belong to no file";
  EXPECT_TRUE(window->parts_page->parts_file_label->GetLabel().empty());
  EXPECT_TRUE(window->parts_page->parts_modified);
  EXPECT_TRUE(window->parts_page->save_parts_button->IsEnabled());
  EXPECT_TRUE(window->results_panel->result_toggles.empty());
  EXPECT_EQ(view_drawing.results_state, no_results_shown);
  EXPECT_STREQ(the_settings->parts_import_titles.title(0), "LABEL");
  EXPECT_STREQ(the_settings->parts_import_titles.title(1), "LENGTH");
  EXPECT_EQ(the_settings->parts_import_columns.Length, 1);
  EXPECT_EQ(the_settings->parts_import_columns.Label, 0);

  // Closing asks to save the parts, which have no file yet.
  const std::string saved = test_home() + "/imported.xml";
  reporter.answer_next(t_message_answer::yes);
  answer_file(saved, "Save parts");
  ASSERT_TRUE(close());
  finish_window_program();

  start({});
  EXPECT_STREQ(the_settings->parts_import_titles.title(0), "LABEL");
  EXPECT_STREQ(the_settings->parts_import_titles.title(3), "QUANTITY");
  answer_file(saved, "Load parts");
  click(window->parts_page->open_parts_button);
  EXPECT_EQ(labels_in_table(), (t_labels{"side", "top"}));
  EXPECT_EQ(the_project->parts.parts[1].length.to_double(), 300.5);

  // The next import starts from the stored mapping.
  answer_file(csv);
  answer_import([](t_import_data_window& dialog) {
    EXPECT_STREQ(dialog.titles.title(0), "LABEL");
    EXPECT_STREQ(dialog.titles.title(2), "WIDTH");
    dialog.decimal_separator_box->SetSelection(1);
    dialog.preview_list->CheckItem(0, false);
    dialog.preview_list->CheckItem(1, false);
  });
  click(window->parts_page->import_parts_button);
  EXPECT_EQ(labels_in_table(), (t_labels{"top"}));
}

// An import that gives no part leaves everything as it was: the table, the
// parts, their file, their mark and the results.
TEST_F(ImportCommand, AnImportThatGivesNoPartChangesNothing)
{
  start_with_parts_from_their_file();
  const std::string file = window->parts_page->parts_file_path;
  const std::string good = write_file("good.csv", "600;400\n300;200\n");
  const std::string broken = write_file("broken.csv", "600;400\n300;\"200\n");
  const struct {
    const char* name;
    std::function<void()> answers;
    t_labels messages;
  } cases[] = {
      {"every row unticked",
       [&] {
         answer_file(good);
         answer_import([](t_import_data_window& dialog) {
           dialog.preview_list->CheckItem(0, false);
           dialog.preview_list->CheckItem(1, false);
         });
       },
       {"The data cannot be empty!"}},
      {"a file that breaks the reading rules",
       [&] {
         answer_file(broken);
         answer_import([](t_import_data_window&) {});
       },
       {"Error loading file.\n" + broken + ":2\nA quoted cell is not closed.", "The data cannot be empty!"}},
      {"the import dialog cancelled",
       [&] {
         answer_file(good);
         dialogs.then([](wxDialog&) { return wxID_CANCEL; });
       },
       {}},
      {"the file dialog cancelled", [&] { dialogs.then([](wxDialog&) { return wxID_CANCEL; }); }, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    c.answers();
    click(window->parts_page->import_parts_button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
    t_labels shown;
    for (const t_recorded_message& m : reporter.messages)
      shown.push_back(m.text);
    EXPECT_EQ(shown, c.messages);
    EXPECT_EQ(labels_in_table(), example_labels);
    EXPECT_EQ(labels_in_project(), example_labels);
    EXPECT_EQ(window->parts_page->parts_file_path, file);
    EXPECT_FALSE(window->parts_page->parts_modified);
  }
}

// A dialog that ends with OK without its own check having passed (here
// the hook answers for it) gets that check before anything is imported:
// the refused cell is named, and the parts stay.
TEST_F(ImportCommand, ARefusedRowIsReportedWithItsCellAndNothingIsImported)
{
  start_with_parts_from_their_file();
  const std::string csv = write_file("refused.csv", "\"a\nb\";600;400\nc;abc;5\n");
  answer_file(csv);
  dialogs.then([](wxDialog& shown) {
    auto& dialog = dynamic_cast<t_import_data_window&>(shown);
    dialog.reload_file();
    dialog.pop_up_menu = [](wxMenu&) {};
    map_columns(dialog, {"LABEL", "LENGTH", "WIDTH"});
    return wxID_OK;  // past the dialog's own check
  });
  click(window->parts_page->import_parts_button);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Incorrect value[Row=2][Column=Length]:abc");
  EXPECT_EQ(labels_in_table(), example_labels);
  EXPECT_EQ(labels_in_project(), example_labels);
  EXPECT_FALSE(window->parts_page->parts_modified);
}

// A file as LibreOffice's CSV filter writes a spreadsheet: quoted cells over
// several lines holding the separator and quotation marks, an empty first
// cell, an empty row, non-ASCII letters.
TEST_F(ImportCommand, ASpreadsheetsCsvExportImportsIntoTheSameParts)
{
  start_with_parts_from_their_file();
  answer_file(std::string(KETRANO_TEST_DATA_DIR) + "/import/libreoffice_cut_list.csv");
  answer_import([](t_import_data_window& dialog) {
    ASSERT_EQ(dialog.table.row_count(), 4u);
    map_columns(dialog, {"LABEL", "LENGTH", "WIDTH", "QUANTITY", "MATERIAL", "CUSTOMER", "GRAIN"});
    dialog.preview_list->CheckItem(0, false);  // the titles
  });
  click(window->parts_page->import_parts_button);
  EXPECT_TRUE(reporter.messages.empty()) << reporter.messages.front().text;
  ASSERT_EQ(the_project->parts.size(), 3);
  const struct {
    const char* label;
    double length, width;
    int quantity;
    const char* material;
    const char* customer;
    int grain;
  } expected[] = {
      {"Door\nleft; hinge side", 720.5, 396, 2, "18\" MDF", "M\xC3\xBCller & S\xC3\xB6hne", 1},
      {"", 560, 300.25, 4, "Birch", "", 0},
      {"Shelf\n\n\"adjustable\"", 1200, 250, 3, "Oak, oiled",
       "K\xC3\xBC"
       "che 3",
       2},
  };
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const t_part& part = the_project->parts.parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(utf8_text(part.label), expected[i].label);
    EXPECT_EQ(part.length.to_double(), expected[i].length);
    EXPECT_EQ(part.width.to_double(), expected[i].width);
    EXPECT_EQ(part.quantity, expected[i].quantity);
    EXPECT_EQ(utf8_text(part.material), expected[i].material);
    EXPECT_EQ(utf8_text(part.customer), expected[i].customer);
    EXPECT_EQ(part.grain, expected[i].grain);
  }
}

}  // namespace
