// The parts page, the stock page and the start page on their own, each in a
// bare frame with a fake host: what their commands do to their tables and
// what they tell the host (results dropped, the parts' file shared, the
// run and the layout switch handed on).
#include <gtest/gtest.h>

#include <wx/frame.h>

#include <filesystem>
#include <string>

#include "dialogs/wx/file_choice.h"
#include "foundation/number_text.h"
#include "grids/column_layout.h"
#include "grids/table_fixtures.h"
#include "project/project_document.h"
#include "settings/interface_settings.h"
#include "settings/project_header.h"
#include "texts/languages.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/parts_page.h"
#include "windows/main/wx/start_page.h"
#include "windows/main/wx/stock_page.h"
#include "wx/window_test.h"

namespace {

class t_fake_parts_host : public t_parts_page_host {
public:
  t_project_document& parts_project() override { return project; }
  bool parts_run_in_progress() const override { return running; }
  void parts_results_dropped() override { ++dropped; }

  t_project_document project;
  bool running = false;
  int dropped = 0;
};

class t_fake_stock_host : public t_stock_page_host {
public:
  t_project_document& stock_project() override { return project; }
  void stock_results_dropped() override { ++dropped; }
  std::string stock_file_path() const override { return folder + "/stock.xml"; }
  std::string stock_backup_folder() const override { return folder + "/backup"; }

  t_project_document project;
  std::string folder;
  int dropped = 0;
};

class t_fake_start_host : public t_start_page_host {
public:
  t_project_document& start_project() override { return project; }
  void start_run() override { ++runs; }
  void start_two_panels(bool two_panels) override { two_panels_asked = two_panels ? 1 : 0; }
  void start_results_dropped() override { ++dropped; }
  void start_texts_changed() override {}
  void start_fonts_changed() override {}
  bool start_parts_may_go() override { return true; }
  bool start_tables_to_lists() override
  {
    ++tables_read;
    return tables_pass;
  }
  std::string start_parts_file() const override { return parts_file; }
  std::string start_stock_file() const override { return "/nowhere/stock.xml"; }
  void start_results_replaced() override { ++replaced; }
  void start_results_unchanged() override { ++unchanged; }
  void start_project_read(const std::string&, const t_project_sections&) override {}
  void start_parts_saved() override {}

  t_project_document project;
  std::string parts_file;
  bool tables_pass = true;
  int runs = 0, two_panels_asked = -1, dropped = 0, tables_read = 0, replaced = 0, unchanged = 0;
};

t_fraction fraction(const char* text)
{
  t_fraction f;
  EXPECT_TRUE(parse_fraction_text(f, text));
  return f;
}

t_part part_of(const char* length, const char* width, int quantity)
{
  t_part part;
  part.length = fraction(length);
  part.width = fraction(width);
  part.quantity = quantity;
  return part;
}

void click(wxButton* button)
{
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

class DataPages : public ::testing::Test {
protected:
  void SetUp() override
  {
    load_texts_english();
    settings = start_up_column_maps();
    init_interface_layout(layout);
    set_default_grid_geometry(layout);
    settings.interface_layout = &layout;
    the_settings = &settings;
    the_project_header = &header;
    frame = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(900, 700));
    folder = test_home() + "/pages";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder + "/backup");
  }
  void TearDown() override
  {
    frame->Destroy();
    pump_events();
    the_project_header = nullptr;
    the_settings = nullptr;
  }
  std::string parts_cell(t_parts_page& page, int row)
  {
    return page.parts_grid->GetCellValue(row, settings.parts_columns.Length).utf8_string();
  }

  t_recording_reporter reporter;
  t_dialog_answers dialogs;
  t_interface_settings settings;
  t_interface_layout layout;
  t_project_header header;
  wxFrame* frame = nullptr;
  std::string folder;
};

// An edit typed into the table drops the results and marks the parts
// modified (the Save button follows); nothing while it is not edited.
TEST_F(DataPages, AnEditOfThePartsTableDropsTheResultsAndMarksThePartsModified)
{
  t_fake_parts_host host;
  host.project.parts.parts.push_back(part_of("500", "300", 2));
  auto* page = new t_parts_page(frame, host);
  frame->Show();
  page->fill_from_project();
  pump_events();
  EXPECT_EQ(host.dropped, 0);
  EXPECT_FALSE(page->save_parts_button->IsEnabled());

  type_into(*page->parts_grid, 0, settings.parts_columns.Length, "650");
  EXPECT_GE(host.dropped, 1);
  EXPECT_TRUE(page->parts_modified);
  EXPECT_TRUE(page->save_parts_button->IsEnabled());
}

// Save with no file asks for a name: the file becomes the parts' file (shown
// on the label), the mark goes; New asks about unsaved parts and keeps them
// when the user cancels.
TEST_F(DataPages, SaveGivesThePartsAFileAndNewAsksBeforeItEmptiesTheTable)
{
  t_fake_parts_host host;
  host.project.parts.parts.push_back(part_of("500", "300", 2));
  auto* page = new t_parts_page(frame, host);
  page->fill_from_project();
  page->parts_modified = true;
  const std::string path = folder + "/mine.xml";
  dialogs.then([path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return wxID_OK;
  });
  click(page->save_parts_button);
  EXPECT_EQ(page->parts_file_path, path);
  EXPECT_EQ(page->parts_file_label->GetLabel().utf8_string(), path);
  EXPECT_FALSE(page->parts_modified);
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(host.dropped, 0) << "saving keeps the results";

  page->parts_modified = true;
  reporter.answer_next(t_message_answer::cancel);
  click(page->clear_parts_button);
  EXPECT_EQ(parts_cell(*page, 0), "500");
  EXPECT_EQ(host.dropped, 0);

  reporter.answer_next(t_message_answer::no);
  click(page->clear_parts_button);
  EXPECT_EQ(parts_cell(*page, 0), "");
  EXPECT_EQ(host.dropped, 1);
  EXPECT_TRUE(page->parts_file_path.empty());
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

// While the host runs the project, Shape opens no editor (a dialog shown
// would fail the test).
TEST_F(DataPages, ShapeOpensNothingWhileARunGoesOn)
{
  t_fake_parts_host host;
  host.project.parts.parts.push_back(part_of("500", "300", 2));
  host.running = true;
  auto* page = new t_parts_page(frame, host);
  page->fill_from_project();
  page->edit_part_shape(0);
  EXPECT_TRUE(dialogs.titles().empty());
  EXPECT_EQ(host.dropped, 0);
}

// Clear asks first; after yes the table is empty, the results dropped and
// the table marked for the stock file, which the host names.
TEST_F(DataPages, StockClearAndTheStockFileGoThroughTheHost)
{
  t_fake_stock_host host;
  host.folder = folder;
  t_stock stock;
  stock.length = fraction("2800");
  stock.width = fraction("2070");
  stock.quantity = 5;
  host.project.stock.stock.push_back(stock);
  auto* page = new t_stock_page(frame, host);
  page->fill_from_project();
  const int length = settings.stock_columns.Length;

  reporter.answer_next(t_message_answer::no);
  click(page->clear_stock_button);
  EXPECT_EQ(page->stock_grid->GetCellValue(0, length), "2800");
  EXPECT_EQ(host.dropped, 0);

  reporter.answer_next(t_message_answer::yes);
  click(page->clear_stock_button);
  EXPECT_EQ(page->stock_grid->GetCellValue(0, length), "");
  EXPECT_EQ(host.dropped, 1);
  EXPECT_TRUE(page->stock_grid->modified);

  EXPECT_TRUE(page->save_used_stock_file().empty());
  EXPECT_TRUE(std::filesystem::exists(folder + "/stock.xml"));
  EXPECT_FALSE(std::filesystem::is_empty(folder + "/backup")) << "the dated copy";
  EXPECT_FALSE(page->stock_grid->modified);
  EXPECT_EQ(host.project.stock.size(), 0);

  // A stock file that cannot be written is named first, and the table
  // stays marked.
  host.folder = folder + "/gone";
  page->stock_grid->SetCellValue(0, length, "1000");
  page->stock_grid->modified = true;
  const std::vector<t_unwritten_file> not_written = page->save_used_stock_file();
  ASSERT_FALSE(not_written.empty());
  EXPECT_EQ(not_written.front().path, folder + "/gone/stock.xml");
}

// Start and "2 Panels" are the host's; Save everything writes what the host's
// tables hold with the parts' file the host shares, and writes nothing when
// a table refuses.
TEST_F(DataPages, StartPageHandsStartAndTheSwitchOnAndSavesWithTheSharedPartsFile)
{
  t_fake_start_host host;
  host.parts_file = "/home/someone/my_parts.xml";
  host.project.parts.parts.push_back(part_of("500", "300", 2));
  auto* page = new t_start_page(frame, host);
  click(page->start_button);
  EXPECT_EQ(host.runs, 1);
  page->two_panels_check->SetValue(true);
  wxCommandEvent tick(wxEVT_CHECKBOX, page->two_panels_check->GetId());
  tick.SetEventObject(page->two_panels_check);
  page->two_panels_check->ProcessWindowEvent(tick);
  EXPECT_EQ(host.two_panels_asked, 1);

  const std::string path = folder + "/project.xml";
  const auto answer = [path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
    return wxID_OK;
  };
  host.tables_pass = false;
  dialogs.then(answer);
  page->save_project();
  EXPECT_EQ(host.tables_read, 1);
  EXPECT_FALSE(std::filesystem::exists(path));

  host.tables_pass = true;
  dialogs.then(answer);
  page->save_project();
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_NE(read_text_file(path).find("my_parts.xml"), std::string::npos);

  // A file that cannot be read changes nothing and says so.
  t_project_sections sections;
  clear_project_sections(sections);
  sections.parts_chosen = 1;
  EXPECT_FALSE(page->read_project_file(folder + "/missing.xml", sections));
  EXPECT_EQ(host.unchanged, 1);
  EXPECT_EQ(host.replaced, 0);
  EXPECT_EQ(host.project.parts.size(), 1);
  EXPECT_EQ(reporter.messages.size(), 1u);

  EXPECT_TRUE(page->read_project_file(path, sections));
  EXPECT_EQ(host.replaced, 1);
  EXPECT_EQ(host.project.parts.size(), 1);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

}  // namespace
