// The parts Export, stock Export and results Save (Tabular) commands from
// the main window: the options dialog, the file dialog, the file written
// and loaded back through the table import, the options kept for the run
// (and only for the run), and a file that cannot be written reported.
#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "controller/run_controller.h"
#include "dialogs/wx/export_csv_options_windows.h"
#include "dialogs/wx/file_choice.h"
#include "drawing/drawing_fixtures.h"
#include "drawing/results_view.h"
#include "project/delimited_text.h"
#include "project/parts_stock_csv.h"
#include "project/text_table.h"
#include "project/xml_fields.h"
#include "settings/interface_settings.h"
#include "support/true_shape_shapes.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

const wchar_t* const awkward_labels[] = {L"a;b", L"a,b", L"say \"hi\"", L"two\nlines", L"ä 中 ñ"};

void press(wxButton* button)
{
  ASSERT_TRUE(button->IsEnabled());
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// The user picks an item of a radio box.
void choose(wxRadioBox* box, int item)
{
  box->SetSelection(item);
  wxCommandEvent event(wxEVT_RADIOBOX, box->GetId());
  event.SetEventObject(box);
  event.SetInt(item);
  box->ProcessWindowEvent(event);
}

// An options dialog's answer: look at it and change it with `edit`, then OK.
template <class t_dialog>
t_dialog_answers::t_answer options_answer(std::function<void(t_dialog&)> edit, int result = wxID_OK)
{
  return [edit, result](wxDialog& dialog) {
    auto* options = dynamic_cast<t_dialog*>(&dialog);
    EXPECT_NE(options, nullptr) << dialog.GetTitle();
    if (options == nullptr)
      return static_cast<int>(wxID_CANCEL);
    edit(*options);
    return result;
  };
}

t_dialog_answers::t_answer file_answer(const std::string& path, std::string* proposed = nullptr)
{
  return [path, proposed](wxDialog& dialog) {
    auto* files = dynamic_cast<wxFileDialog*>(&dialog);
    EXPECT_NE(files, nullptr);
    if (files == nullptr)
      return static_cast<int>(wxID_CANCEL);
    if (proposed != nullptr)
      *proposed = files->GetFilename().utf8_string();
    answer_file_dialog(*files, path);
    return static_cast<int>(wxID_OK);
  };
}

// The rows of a written file read as the import reads them, into parts.
t_parts_list load_back(const std::string& path, char separator, char decimal, const t_parts_table_columns& columns,
                       std::uint32_t first_row, std::uint32_t rows = 0xffffffff)
{
  t_text_table table;
  EXPECT_TRUE(table.load(path.c_str(), separator));
  std::vector<char> flags(table.row_count(), 0);
  for (std::uint32_t row = first_row; row < table.row_count() && row - first_row < rows; ++row)
    flags[row] = 1;
  t_parts_list read;
  const t_csv_import_result result = read.load_from_table(table, flags.data(), columns, decimal);
  EXPECT_TRUE(result) << path << " row " << result.line << " column " << result.column;
  return read;
}

class TableExports : public t_main_window_test<> {
protected:
  // Parts with awkward labels and customers in the parts table.
  void put_awkward_parts()
  {
    t_parts_list& parts = the_project->parts;
    parts.parts.resize(std::size(awkward_labels));
    for (std::size_t k = 0; k < parts.parts.size(); ++k) {
      t_part& part = parts.parts[k];
      part.length = decimal(100.5 + static_cast<double>(k));
      part.width = decimal(40);
      part.quantity = static_cast<std::int32_t>(k) + 1;
      part.label = wide(awkward_labels[k]);
      part.customer = wide(L"Kunde; \"K\"");
      part.material = wide(L"Eiche, geölt");
    }
    window->fill_tables_from_project();
  }

  std::string folder(const std::string& name)
  {
    const std::string path = test_documents_folder() + "/" + name;
    std::filesystem::create_directories(path);
    return path;
  }

  // A true-shape layout, then two rectangular ones whose pieces carry the
  // awkward labels.
  void put_results()
  {
    auto shaped = std::make_unique<t_shaped_sheet_result>();
    shaped->sheet_shape.main_shape = true_shape_shapes::rectangle(0, 0, 1200, 800);
    shaped->pieces.emplace_back();
    shaped->pieces.back().main_shape = true_shape_shapes::stadium(100, 500, 200, 80);
    shaped->quantity = 1;
    the_project->shaped_sheet_results.append(std::move(shaped));
    for (const wchar_t* board : {L"Oak", L"Beech"}) {
      auto sheet = std::make_unique<t_sheet_result>(board_of(2800, 2070, board));
      double x = 0;
      for (const wchar_t* label : awkward_labels) {
        add_piece(*sheet, placed_piece(x, 0, 300.25, 200, label, L"Smith; \"J\""));
        x += 310;
      }
      the_project->sheet_results.append(std::move(sheet));
    }
    window->results_panel->build_results_list();
    window->results_panel->update_results_buttons();
  }
};

t_parts_table_columns parts_file_columns()
{
  t_parts_table_columns columns;
  columns.length = 0;
  columns.width = 1;
  columns.quantity = 2;
  columns.material = 3;
  columns.label = 5;
  columns.customer = 14;
  return columns;
}

TEST_F(TableExports, PartsGoOutAsTheTableHoldsThemAndLoadBack)
{
  start();
  put_awkward_parts();
  const bool modified = window->parts_page->parts_modified;
  const std::string parts_file = window->parts_page->parts_file_path;
  const std::string where = folder("parts_export");
  t_dialog_answers dialogs;
  dialogs.then(options_answer<t_export_parts_csv_options_window>([](t_export_parts_csv_options_window& d) {
    EXPECT_TRUE(d.header_check->GetValue());
    choose(d.list_separator_box, 1);     // Comma
    choose(d.decimal_separator_box, 1);  // Comma as well: the list goes back to Semicolon
    d.header_check->SetValue(false);
  }));
  std::string proposed;
  dialogs.then(file_answer(where + "/cut list", &proposed));
  press(window->parts_page->export_parts_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"Options", "Export parts"}));
  EXPECT_EQ(proposed.rfind("PIECES_", 0), 0u) << proposed;
  EXPECT_TRUE(reporter.messages.empty());

  // ".csv" added to a name without an extension; no header line.
  const std::string path = where + "/cut list.csv";
  const std::string content = read_text_file(path);
  EXPECT_EQ(content.rfind("\xEF\xBB\xBF"
                          "100,5;40;1;",
                          0),
            0u)
      << content;
  const t_parts_list read = load_back(path, ';', ',', parts_file_columns(), 0);
  const t_parts_list& written = the_project->parts;
  ASSERT_EQ(read.parts.size(), std::size(awkward_labels));
  ASSERT_EQ(written.parts.size(), read.parts.size());
  for (std::size_t k = 0; k < read.parts.size(); ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(read.parts[k].label.str(), awkward_labels[k]);
    EXPECT_EQ(read.parts[k].label.str(), written.parts[k].label.str());
    EXPECT_EQ(read.parts[k].customer.str(), L"Kunde; \"K\"");
    EXPECT_EQ(read.parts[k].material.str(), L"Eiche, geölt");
    EXPECT_EQ(fraction_xml_text(read.parts[k].length), fraction_xml_text(written.parts[k].length));
    EXPECT_EQ(read.parts[k].quantity, written.parts[k].quantity);
  }
  // An export is no save.
  EXPECT_EQ(window->parts_page->parts_modified, modified);
  EXPECT_EQ(window->parts_page->parts_file_path, parts_file);

  // The second export: the separators as left, Header ticked again; a name
  // with another extension keeps it. Cancel in the file dialog writes
  // nothing.
  dialogs.then(options_answer<t_export_parts_csv_options_window>([](t_export_parts_csv_options_window& d) {
    EXPECT_TRUE(d.header_check->GetValue());
    EXPECT_EQ(d.list_separator_box->GetSelection(), 0);
    EXPECT_EQ(d.decimal_separator_box->GetSelection(), 1);
  }));
  dialogs.then(file_answer(where + "/again.txt"));
  press(window->parts_page->export_parts_button);
  EXPECT_EQ(read_text_file(where + "/again.txt").rfind("\xEF\xBB\xBFLength;Width;", 0), 0u);
  dialogs.then(options_answer<t_export_parts_csv_options_window>([](t_export_parts_csv_options_window&) {}));
  dialogs.then([](wxDialog&) { return static_cast<int>(wxID_CANCEL); });
  press(window->parts_page->export_parts_button);
  dialogs.then(
      options_answer<t_export_parts_csv_options_window>([](t_export_parts_csv_options_window&) {}, wxID_CANCEL));
  press(window->parts_page->export_parts_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(where), std::filesystem::directory_iterator()), 2);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(TableExports, StockGoesOutWithTheChosenSeparatorsForThisRunOnly)
{
  start();
  const std::string where = folder("stock_export");
  t_dialog_answers dialogs;
  dialogs.then(options_answer<t_export_stock_csv_options_window>([](t_export_stock_csv_options_window& d) {
    choose(d.list_separator_box, 3);  // Tab
    choose(d.decimal_separator_box, 1);
  }));
  std::string proposed;
  dialogs.then(file_answer(where + "/stock", &proposed));
  press(window->stock_page->export_stock_button);
  EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"Options", "Export stock"}));
  EXPECT_EQ(proposed.rfind("STOCK_", 0), 0u) << proposed;
  EXPECT_TRUE(reporter.messages.empty());
  const std::string path = where + "/stock.csv";
  EXPECT_EQ(read_text_file(path).rfind("\xEF\xBB\xBFLength\tWidth\tQuantity\t", 0), 0u);
  // Length, width, quantity, material, grain, label: as the table holds them.
  t_parts_table_columns columns;
  columns.length = 0;
  columns.width = 1;
  columns.quantity = 2;
  columns.material = 3;
  columns.label = 5;
  const t_parts_list read = load_back(path, '\t', ',', columns, 1);
  t_stock_list shown;
  window->stock_page->stock_grid->grid_to_stock_list(shown);
  ASSERT_FALSE(shown.stock.empty());
  ASSERT_EQ(read.parts.size(), shown.stock.size());
  for (std::size_t k = 0; k < read.parts.size(); ++k) {
    EXPECT_EQ(fraction_xml_text(read.parts[k].length), fraction_xml_text(shown.stock[k].length));
    EXPECT_EQ(fraction_xml_text(read.parts[k].width), fraction_xml_text(shown.stock[k].width));
    EXPECT_EQ(read.parts[k].quantity, shown.stock[k].quantity);
    EXPECT_EQ(read.parts[k].material.str(), shown.stock[k].material.str());
    EXPECT_EQ(read.parts[k].label.str(), shown.stock[k].label.str());
  }

  // The choices live as long as the run; nothing of them is stored, so
  // after a restart the dialog opens with the first items again.
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();
  pump_events();
  EXPECT_EQ(read_text_file(test_settings_folder() + "interface.xml").find("separator"), std::string::npos);
  start();
  dialogs.then(options_answer<t_export_stock_csv_options_window>(
      [](t_export_stock_csv_options_window& d) {
        EXPECT_EQ(d.list_separator_box->GetSelection(), 0);
        EXPECT_EQ(d.decimal_separator_box->GetSelection(), 0);
        EXPECT_TRUE(d.header_check->GetValue());
      },
      wxID_CANCEL));
  press(window->stock_page->export_stock_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

TEST_F(TableExports, AFileThatCannotBeWrittenIsReportedWithItsPath)
{
  start();
  put_results();
  window->results_panel->show_result_layout(1);
  const std::string where = folder("taken");
  // Folders stand where the files should go: the write fails even for root.
  const std::string parts_path = where + "/parts.csv", stock_path = where + "/stock.csv",
                    table_path = where + "/sheet.csv";
  for (const std::string& path : {parts_path, stock_path, table_path})
    std::filesystem::create_directories(path);
  t_dialog_answers dialogs;
  dialogs.then(options_answer<t_export_parts_csv_options_window>([](t_export_parts_csv_options_window&) {}));
  dialogs.then(file_answer(parts_path));
  dialogs.then(options_answer<t_export_stock_csv_options_window>([](t_export_stock_csv_options_window&) {}));
  dialogs.then(file_answer(stock_path));
  dialogs.then(options_answer<t_export_results_csv_options_window>([](t_export_results_csv_options_window&) {}));
  dialogs.then(file_answer(table_path));
  press(window->parts_page->export_parts_button);
  press(window->stock_page->export_stock_button);
  press(window->results_panel->save_tabular_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  ASSERT_EQ(reporter.messages.size(), 3u);
  const std::string paths[] = {parts_path, stock_path, table_path};
  for (std::size_t k = 0; k < 3; ++k) {
    expect_not_written(reporter.messages[k].text, paths[k], "");
    EXPECT_EQ(reporter.messages[k].caption, "Error");
    EXPECT_TRUE(std::filesystem::is_empty(paths[k]));
  }

  // A bad cell in the table (as a paste leaves it) is pointed at; nothing
  // is written.
  reporter.messages.clear();
  window->parts_page->parts_grid->SetCellValue(0, the_settings->parts_columns.Quantity, "abc");
  dialogs.then(options_answer<t_export_parts_csv_options_window>([](t_export_parts_csv_options_window&) {}));
  dialogs.then(file_answer(where + "/bad.csv"));
  press(window->parts_page->export_parts_button);
  EXPECT_EQ(reporter.messages.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(where + "/bad.csv"));
}

TEST_F(TableExports, ResultsTableOfTheShownSheetOrOfAllAndItsPiecesLoadBack)
{
  start();
  put_results();
  const std::string where = folder("results_table");
  t_dialog_answers dialogs;
  // A true-shape layout has no table: the button is disabled while it is
  // shown, also after the results controls are set again; the command
  // itself still does nothing.
  window->results_panel->show_result_layout(0);
  EXPECT_FALSE(window->results_panel->save_tabular_button->IsEnabled());
  window->results_panel->update_results_buttons();
  EXPECT_FALSE(window->results_panel->save_tabular_button->IsEnabled());
  EXPECT_TRUE(window->results_panel->save_dxf_button->IsEnabled());
  wxCommandEvent direct(wxEVT_BUTTON);
  window->results_panel->on_save_tabular_button_clicked(direct);
  EXPECT_TRUE(dialogs.titles().empty());

  // The second rectangular layout, alone, with a decimal comma.
  window->results_panel->show_result_layout(2);
  EXPECT_TRUE(window->results_panel->save_tabular_button->IsEnabled());
  dialogs.then(options_answer<t_export_results_csv_options_window>([](t_export_results_csv_options_window& d) {
    EXPECT_EQ(d.what_box->GetSelection(), 0);
    EXPECT_TRUE(d.pieces_check->GetValue() && d.waste_check->GetValue() && d.cuts_check->GetValue());
    d.waste_check->SetValue(false);
    choose(d.decimal_separator_box, 1);
  }));
  std::string proposed;
  dialogs.then(file_answer(where + "/beech.csv", &proposed));
  press(window->results_panel->save_tabular_button);
  EXPECT_EQ(dialogs.titles(), (std::vector<std::string>{"Options", "Save files"}));
  EXPECT_EQ(proposed.rfind("Sheet_", 0), 0u) << proposed;
  EXPECT_TRUE(reporter.messages.empty());
  const std::string beech = read_text_file(where + "/beech.csv");
  EXPECT_EQ(beech.rfind("\xEF\xBB\xBF\nSheet;2;\n", 0), 0u) << beech;
  EXPECT_EQ(beech.find("Oak"), std::string::npos);
  EXPECT_NE(beech.find("\n300,25;200;"), std::string::npos) << beech;
  EXPECT_EQ(beech.find("\nWaste;"), std::string::npos);
  EXPECT_NE(beech.find("\nCuts;"), std::string::npos);
  // Rows: the sheet line, the board's titles and line, "Pieces" and its
  // count, the pieces' titles, then the pieces.
  t_parts_table_columns columns;
  columns.length = 0;
  columns.width = 1;
  columns.label = 8;
  columns.customer = 9;
  const t_parts_list read = load_back(where + "/beech.csv", ';', ',', columns, 5, std::size(awkward_labels));
  ASSERT_EQ(read.parts.size(), std::size(awkward_labels));
  for (std::size_t k = 0; k < read.parts.size(); ++k) {
    EXPECT_EQ(read.parts[k].label.str(), awkward_labels[k]);
    EXPECT_EQ(read.parts[k].customer.str(), L"Smith; \"J\"");
    EXPECT_DOUBLE_EQ(read.parts[k].length.to_double(), 300.25);
  }

  // All results, with Comma between the fields: both rectangular sheets;
  // Waste is ticked again.
  dialogs.then(options_answer<t_export_results_csv_options_window>([](t_export_results_csv_options_window& d) {
    EXPECT_TRUE(d.waste_check->GetValue());
    EXPECT_EQ(d.decimal_separator_box->GetSelection(), 1);
    choose(d.what_box, 1);
    choose(d.list_separator_box, 1);
  }));
  dialogs.then(file_answer(where + "/all"));
  press(window->results_panel->save_tabular_button);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_FALSE(std::filesystem::exists(where + "/all"));
  const std::string all = read_text_file(where + "/all.csv");  // ".csv" added to a bare name
  EXPECT_EQ(all.rfind("\xEF\xBB\xBF\nSheet,1,\n", 0), 0u) << all;
  EXPECT_NE(all.find("\nSheet,2,\n"), std::string::npos);
  EXPECT_NE(all.find("\nWaste,"), std::string::npos);
  EXPECT_NE(all.find("\"Smith; \"\"J\"\"\""), std::string::npos);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

}  // namespace
