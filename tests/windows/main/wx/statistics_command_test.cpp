// The results toolbar's Statistics command on the example project's
// results: every tab filled as the headless tables give it, Save writing
// the chosen tables to a CSV file, a file that cannot be written reported,
// the column widths kept after OK only, and a picture of each tab; on a job
// of bars and a job of sheets and bars, every figure titled with what it
// is.

#include <wx/dcmemory.h>

#include <gtest/gtest.h>

#include <wx/filedlg.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/wx/file_choice.h"
#include "project/part.h"
#include "project/project_document.h"
#include "project/stock.h"
#include "settings/interface_settings.h"
#include "statistics/statistics_tables.h"
#include "statistics/wx/print_statistics_options_window.h"
#include "statistics/wx/statistics_ktro_window.h"
#include "texts/message_table.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"
#include "windows/main/wx/statistics_answers.h"

namespace {

class StatisticsCommand : public t_main_window_test<> {
protected:
  // The example project run from the window (the progress dialog shown for
  // real), at the lowest level so that it is quick under the sanitizers.
  void start_and_run()
  {
    start();
    run();
    ASSERT_FALSE(the_project->sheet_results.empty());
  }

  void run()
  {
    the_project->technical_parameters.rectangular.optimization_level = 1;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    press(window->start_page->start_button);
  }

  // The bar example, with sheets of wood to cut as well when asked, run
  // from the window.
  void start_and_run_bars(bool with_sheets)
  {
    start({KETRANO_BAR_EXAMPLE_PROJECT});
    if (with_sheets) {
      t_part part;
      part.length.set_double(600);
      part.width.set_double(400);
      part.quantity = 5;
      part.material.assign_multibyte("wood");
      the_project->parts.parts.push_back(part);
      t_stock sheet;
      sheet.length.set_double(2800);
      sheet.width.set_double(2070);
      sheet.quantity = 2;
      sheet.material.assign_multibyte("wood");
      the_project->stock.stock.push_back(sheet);
      window->fill_tables_from_project();
    }
    run();
    ASSERT_FALSE(the_project->bar_results.empty());
    ASSERT_EQ(the_project->sheet_results.empty(), !with_sheets);
  }

  // Every piece the results place.
  long long placed_pieces() const
  {
    long long placed = 0;
    for (const t_sheet_result& s : the_project->sheet_results)
      placed += static_cast<long long>(s.num_pieces()) * s.quantity;
    for (const t_bar_result& b : the_project->bar_results)
      placed += static_cast<long long>(b.num_pieces()) * b.quantity;
    return placed;
  }

  // The CSV options: every table and the titles; then the file name.
  void answer_save(const std::string& path)
  {
    dialogs.then([](wxDialog& dialog) {
      auto* options = dynamic_cast<t_print_statistics_options_window*>(&dialog);
      EXPECT_NE(options, nullptr);
      if (options == nullptr)
        return static_cast<int>(wxID_CANCEL);
      t_statistics_print_options all;
      all.title = 1;
      options->set_options(all);
      return static_cast<int>(wxID_OK);
    });
    dialogs.then([path](wxDialog& dialog) {
      auto* files = dynamic_cast<wxFileDialog*>(&dialog);
      EXPECT_NE(files, nullptr);
      if (files == nullptr)
        return static_cast<int>(wxID_CANCEL);
      answer_file_dialog(*files, path);
      return static_cast<int>(wxID_OK);
    });
  }

  t_dialog_answers dialogs;
};

void expect_grid(const wxGrid& grid, const t_text_rows& rows, const char* name)
{
  SCOPED_TRACE(name);
  ASSERT_EQ(grid.GetNumberRows(), static_cast<int>(rows.size()));
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      EXPECT_EQ(grid.GetCellValue(static_cast<int>(r), static_cast<int>(c)).utf8_string(), rows[r][c])
          << "row " << r << " column " << c;
}

std::vector<std::string> column_titles(const wxGrid& grid)
{
  std::vector<std::string> titles;
  for (int c = 0; c < grid.GetNumberCols(); ++c)
    titles.push_back(grid.GetColLabelValue(c).utf8_string());
  return titles;
}

std::vector<std::string> texts_of(const std::array<t_statistics_title, materials_columns>& titles)
{
  std::vector<std::string> texts;
  for (const t_statistics_title& title : titles)
    texts.push_back(statistics_title_text(title));
  return texts;
}

// The Other statistics table as shown: each row's title and value.
std::vector<std::pair<std::string, std::string>> figures_of(const wxGrid& misc)
{
  std::vector<std::pair<std::string, std::string>> figures;
  for (int r = 0; r < misc.GetNumberRows(); ++r)
    figures.emplace_back(misc.GetRowLabelValue(r).utf8_string(), misc.GetCellValue(r, 0).utf8_string());
  return figures;
}

std::vector<std::pair<std::string, std::string>> figures_of(const t_statistics_texts& texts)
{
  std::vector<std::pair<std::string, std::string>> figures;
  for (const t_statistics_figure& f : texts.misc)
    figures.emplace_back(statistics_title_text(f.title), f.value);
  return figures;
}

// The Materials and Other statistics tabs pictured in the pictures'
// language.
void picture_figures(t_statistics_ktro_window& w, const std::string& job)
{
  load_screenshot_language();
  w.rebuild();
  for (const auto& [page, name] : {std::pair{5, "materials"}, std::pair{6, "other_statistics"}}) {
    w.notebook->SetSelection(static_cast<std::size_t>(page));
    const wxImage image = capture_window(w);
    EXPECT_GE(distinct_colours(image), 3) << name;
    save_screenshot(image, "statistics_" + job + "_" + name);
  }
  load_texts_english();
  w.rebuild();
  w.notebook->SetSelection(0);
}

TEST_F(StatisticsCommand, EachTabShowsTheResultsAndSaveWritesTheChosenTables)
{
  start_and_run();
  const t_statistics_texts expected = build_statistics_texts(*the_project, '.');
  ASSERT_FALSE(expected.cuts.empty());
  ASSERT_FALSE(expected.materials.empty());
  const std::string path = test_documents_folder() + "/statistics.csv";
  // The parts table's hidden Customer column is hidden here too, and left
  // out of the file.
  the_settings->interface_layout->show_parts_customer = 0;
  open_statistics(
      *window, dialogs,
      [&](t_statistics_ktro_window& w) {
        EXPECT_EQ(w.GetTitle().utf8_string(), message_texts[msg_statistics]);
        EXPECT_FALSE(w.utilized_parts_grid->IsColShown(parts_customer));
        EXPECT_TRUE(w.utilized_parts_grid->IsColShown(parts_quantity));
        expect_grid(*w.utilized_parts_grid, expected.utilized_parts, "utilized parts");
        expect_grid(*w.utilized_stock_grid, expected.utilized_sheets, "utilized sheets");
        expect_grid(*w.cuts_grid, expected.cuts, "cuts");
        expect_grid(*w.reused_waste_grid, expected.reused_waste, "reused waste");
        expect_grid(*w.garbage_waste_grid, expected.disposed_scrap, "disposed scrap");
        expect_grid(*w.materials_grid, expected.materials, "materials");
        EXPECT_EQ(figures_of(*w.misc_grid), figures_of(expected));

        // Every shown column is wide enough for its title (the Materials
        // titles are long beside the stored widths).
        {
          wxMemoryDC dc;
          dc.SetFont(w.materials_grid->GetLabelFont());
          for (int c = 0; c < w.materials_grid->GetNumberCols(); ++c)
            EXPECT_GT(w.materials_grid->GetColSize(c),
                      dc.GetTextExtent(w.materials_grid->GetColLabelValue(c)).GetWidth())
                << w.materials_grid->GetColLabelValue(c);
        }

        // A picture of every tab.
        load_screenshot_language();
        w.rebuild();
        const char* names[] = {"utilized_parts", "utilized_sheets", "cuts", "reused_waste", "disposed_scrap",
                               "materials",      "other_statistics"};
        for (std::size_t page = 0; page < std::size(names); ++page) {
          w.notebook->SetSelection(page);
          const wxImage image = capture_window(w);
          EXPECT_GE(distinct_colours(image), 3) << names[page];
          save_screenshot(image, std::string("statistics_") + names[page]);
        }
        load_texts_english();
        w.rebuild();
        w.notebook->SetSelection(0);

        w.cuts_grid->SetColSize(cuts_cuts, 420);
        answer_save(path);
        press(w.save_button);
      },
      wxID_OK);
  EXPECT_TRUE(reporter.messages.empty());

  const std::string csv = read_text_file(path);
  ASSERT_FALSE(csv.empty());
  EXPECT_EQ(csv.rfind("\xEF\xBB\xBFUtilized parts\n#;Length;Width;Quantity;Material;Texture;Label;Color;\n", 0), 0u)
      << csv.substr(0, 80);
  const std::size_t materials = csv.find("\nMaterials\n#;Material;");
  const std::size_t misc = csv.find("\nOther statistics\n#;Value;\n");
  EXPECT_NE(materials, std::string::npos);
  EXPECT_NE(misc, std::string::npos);
  EXPECT_LT(materials, misc);
  EXPECT_NE(csv.find("Running time;" + expected.misc.back().value + ";\n"), std::string::npos);
  EXPECT_EQ(csv.back(), '\n');
  EXPECT_NE(csv.substr(csv.size() - 2), "\n\n");
  // The choices are kept, and the widths after OK.
  EXPECT_EQ(the_settings->interface_options.print_statistics_options_2d.title, 1);
  EXPECT_EQ(the_settings->interface_layout->CutsColsWidth2D.widths[1 + cuts_cuts], 420);
}

TEST_F(StatisticsCommand, AFileThatCannotBeWrittenIsReportedAndCancelKeepsTheWidths)
{
  start_and_run();
  const int width = the_settings->interface_layout->CutsColsWidth2D.widths[1 + cuts_cuts];
  const std::string path = test_documents_folder() + "/missing/statistics.csv";
  open_statistics(
      *window, dialogs,
      [&](t_statistics_ktro_window& w) {
        w.cuts_grid->SetColSize(cuts_cuts, width + 50);
        answer_save(path);
        press(w.save_button);
      },
      wxID_CANCEL);
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, message_texts[msg_cannot_save_the_file]);
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(the_settings->interface_layout->CutsColsWidth2D.widths[1 + cuts_cuts], width);
}

TEST_F(StatisticsCommand, RowTitlesOfOtherStatisticsAreNeverCutByAStoredWidth)
{
  start_and_run();
  // A narrow width kept from an earlier session, or a language whose
  // titles are longer than the width was chosen for.
  the_settings->interface_layout->MiscelColsWidth2D.widths[0] = 20;
  open_statistics(
      *window, dialogs,
      [&](t_statistics_ktro_window& w) {
        wxMemoryDC dc;
        dc.SetFont(w.misc_grid->GetLabelFont());
        for (int row = 0; row < w.misc_grid->GetNumberRows(); ++row)
          EXPECT_GT(w.misc_grid->GetRowLabelSize(), dc.GetTextExtent(w.misc_grid->GetRowLabelValue(row)).GetWidth())
              << w.misc_grid->GetRowLabelValue(row);
      },
      wxID_CANCEL);
}

// A job of bars alone: the Materials table's columns and the overall
// figures name lengths and the number of cuts, never areas.
TEST_F(StatisticsCommand, ABarJobNamesItsFiguresAsLengthsAndCuts)
{
  start_and_run_bars(false);
  const t_statistics_texts expected = build_statistics_texts(*the_project, '.');
  open_statistics(
      *window, dialogs,
      [&](t_statistics_ktro_window& w) {
        EXPECT_EQ(column_titles(*w.materials_grid), texts_of(bar_materials_titles()));
        expect_grid(*w.materials_grid, expected.materials, "materials");
        const auto figures = figures_of(*w.misc_grid);
        EXPECT_EQ(figures, figures_of(expected));
        const auto titled = [&figures](int message) {
          return std::count_if(figures.begin(), figures.end(),
                               [message](const auto& f) { return f.first == message_texts[message]; });
        };
        EXPECT_EQ(titled(msg_total_used_length), 1);
        EXPECT_EQ(titled(msg_length_of_utilized_bars), 1);
        EXPECT_EQ(titled(msg_number_of_cuts), 1);
        EXPECT_EQ(titled(msg_total_used_area), 0);
        EXPECT_EQ(titled(msg_area_of_utilized_sheets), 0);
        EXPECT_EQ(titled(msg_the_length_of_the_cut), 0);
        picture_figures(w, "bar_job");
      },
      wxID_CANCEL);
}

// Sheets and bars: the bars' rows of Materials stand under their own titles,
// both kinds have their overall figures, and the pieces counted are every
// piece cut, from sheets and from bars.
TEST_F(StatisticsCommand, AMixedJobTitlesBothKindsAndCountsEveryPiece)
{
  start_and_run_bars(true);
  const t_statistics_texts expected = build_statistics_texts(*the_project, '.');
  ASSERT_GE(expected.materials_bar_titles_row, 1);
  // The results page of the job, its first bar shown, in the pictures'
  // language.
  load_screenshot_language();
  window->set_texts();
  window->show_result_layout(static_cast<int>(the_project->sheet_results.size()));
  pump_events();
  save_screenshot(capture_window(*window), "results_page_mixed_job");
  load_texts_english();
  window->set_texts();
  open_statistics(
      *window, dialogs,
      [&](t_statistics_ktro_window& w) {
        EXPECT_EQ(column_titles(*w.materials_grid), texts_of(sheet_materials_titles()));
        expect_grid(*w.materials_grid, expected.materials, "materials");
        const int titles_row = expected.materials_bar_titles_row;
        EXPECT_EQ(w.materials_grid->GetRowLabelValue(titles_row), "");
        EXPECT_EQ(w.materials_grid->GetCellValue(titles_row, materials_cut_length).utf8_string(),
                  message_texts[msg_number_of_cuts]);
        // Every material's share of its stock is shown.
        for (int r = 0; r < w.materials_grid->GetNumberRows(); ++r)
          EXPECT_FALSE(w.materials_grid->GetCellValue(r, materials_used_percent).empty()) << "row " << r;
        const auto figures = figures_of(*w.misc_grid);
        EXPECT_EQ(figures, figures_of(expected));
        const auto value = [&figures](int message) {
          for (const auto& f : figures)
            if (f.first == message_texts[message])
              return f.second;
          return std::string("none");
        };
        EXPECT_EQ(value(msg_number_of_utilized_parts), std::to_string(placed_pieces()));
        EXPECT_NE(value(msg_all_reused_waste), "none");
        EXPECT_NE(value(msg_all_reused_waste_of_the_bars), "none");
        picture_figures(w, "mixed_job");
      },
      wxID_CANCEL);
}

}  // namespace
