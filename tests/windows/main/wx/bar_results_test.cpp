// Bar results in the main window as a newcomer meets them: the bar example
// run from the window, saved with Save everything, the program started
// again and the project opened (by the Project command and from the command
// line), the bars compared field by field and picture by picture; the
// printout's pages and the pictures of the bar example in the pictures'
// language.
#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/filedlg.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "controller/batch.h"
#include "controller/batch_arguments.h"
#include "controller/run_controller.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/project_dialogs.h"
#include "drawing/recording_canvas.h"
#include "drawing/render.h"
#include "drawing/results_view.h"
#include "drawing/sheet_print_pages.h"
#include "drawing/wx/dc_canvas.h"
#include "drawing/wx/sheet_pictures.h"
#include "drawing/wx/sheet_printouts.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "project_test_support.h"
#include "result_fixtures.h"
#include "settings/interface_settings.h"
#include "settings/project_header.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"
#include "wx/window_test.h"

namespace {

namespace fs = std::filesystem;
using t_answer = t_dialog_answers::t_answer;

void click(wxWindow& control)
{
  wxCommandEvent event(wxEVT_BUTTON, control.GetId());
  event.SetEventObject(&control);
  control.ProcessWindowEvent(event);
}

// The picture's pixels, for comparing two pictures exactly.
std::vector<unsigned char> pixels(const wxImage& image)
{
  const unsigned char* data = image.GetData();
  return {data, data + static_cast<std::size_t>(image.GetWidth()) * image.GetHeight() * 3};
}

class BarResults : public t_main_window_test<> {
protected:
  std::string home(const std::string& name) const { return test_home() + "/" + name; }

  // The bar example opened from the command line and run from the window.
  void start_and_run()
  {
    start({KETRANO_BAR_EXAMPLE_PROJECT});
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    click(*window->start_page->start_button);
    ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
    ASSERT_FALSE(the_project->bar_results.empty());
  }

  // What the results page shows of every bar: the bar records and their
  // pictures, in the list's order.
  struct t_shown {
    std::vector<t_bar_result> bars;
    std::vector<std::vector<unsigned char>> pictures;
    std::size_t toggles = 0;
  };
  t_shown shown() const
  {
    t_shown s;
    for (const t_bar_result& bar : the_project->bar_results) {
      s.bars.push_back(bar);
      s.pictures.push_back(pixels(bar_image(bar, the_settings->interface_options)));
    }
    s.toggles = window->results_panel->result_toggles.size();
    return s;
  }

  void expect_same(const t_shown& read, const t_shown& expected)
  {
    ASSERT_EQ(read.bars.size(), expected.bars.size());
    for (std::size_t i = 0; i < read.bars.size(); ++i) {
      SCOPED_TRACE(i);
      expect_same_bar(read.bars[i], expected.bars[i]);
      EXPECT_TRUE(read.pictures[i] == expected.pictures[i]) << "the picture of bar " << i << " differs";
    }
    EXPECT_EQ(read.toggles, expected.toggles);
    EXPECT_EQ(view_drawing.shown_layout.bar(), &the_project->bar_results[0]);
    EXPECT_TRUE(view_drawing.results_from_file);
    // Read from a file: the bars can be printed and exported, not accepted.
    EXPECT_EQ(view_drawing.results_state, no_results_shown);
    EXPECT_TRUE(window->results_panel->statistics_button->IsEnabled());
    EXPECT_TRUE(window->results_panel->print_results_button->IsEnabled());
  }
};

TEST_F(BarResults, ASavedBarJobReopensAsItWasSaved)
{
  start_and_run();
  const t_shown expected = shown();
  ASSERT_EQ(expected.toggles, expected.bars.size());
  const std::string saved = home("bars_saved.xml");
  {
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return static_cast<int>(project_save_everything_code); });
    dialogs.then([saved](wxDialog& dialog) {
      answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), saved);
      return static_cast<int>(wxID_OK);
    });
    click(*window->start_page->project_button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  ASSERT_TRUE(fs::exists(saved));
  window->Close();
  pump_events();
  finish_window_program();

  // Opened by the Project command: the sections dialog offers the results.
  start({});
  {
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return static_cast<int>(project_open_code); });
    dialogs.then([saved](wxDialog& dialog) {
      answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), saved);
      return static_cast<int>(wxID_OK);
    });
    dialogs.then([](wxDialog& dialog) {
      auto* sections = dynamic_cast<t_project_save_load_options_window*>(&dialog);
      EXPECT_NE(sections, nullptr);
      if (sections != nullptr) {
        EXPECT_TRUE(sections->results_box->IsEnabled() || sections->results_box->GetValue());
        EXPECT_TRUE(sections->results_box->GetValue());
      }
      return static_cast<int>(wxID_OK);
    });
    click(*window->start_page->project_button);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  expect_same(shown(), expected);
  // The statistics read the reopened bars as they read the run's.
  EXPECT_FALSE(the_project->bar_material_summary.entries.empty());
  // Parts opened from a project belong to no file: closing offers to save
  // them.
  reporter.answer_next(t_message_answer::no);
  window->Close();
  pump_events();
  finish_window_program();

  // Opened from the command line.
  start({saved});
  expect_same(shown(), expected);
}

// A reopened plan marks exactly the parts its results leave short, bars
// included, whether the project is named at start or opened with the
// Project command: a mixed job (sheets and bars) run from the window and
// saved, or run in batch mode, reopens with no red row; the same plan with
// one more bar piece asked for marks that part's row alone.
TEST_F(BarResults, AReopenedPlanMarksExactlyThePartsItLeavesShort)
{
  // The rectangular example with the bar example's parts and stock.
  t_project_document mixed, bars;
  t_project_sections every;
  clear_project_sections(every);
  every.parts_chosen = every.stock_chosen = every.parameters_chosen = every.results_chosen = 1;
  ASSERT_TRUE(load_project_xml(KETRANO_EXAMPLE_PROJECT, every, mixed));
  ASSERT_TRUE(load_project_xml(KETRANO_BAR_EXAMPLE_PROJECT, every, bars));
  const int first_bar_part = mixed.parts.size();
  for (const t_part& part : bars.parts.parts)
    mixed.parts.parts.push_back(part);
  for (const t_stock& entry : bars.stock.stock)
    mixed.stock.stock.push_back(entry);
  mixed.technical_parameters.linear = bars.technical_parameters.linear;
  // A quick run: the plan need only place every piece.
  mixed.technical_parameters.rectangular.optimization_level = 1;
  mixed.technical_parameters.linear.optimization_level = 1;
  const std::string job = home("mixed.xml");
  ASSERT_TRUE(save_project_xml(job, every, mixed));
  const std::string batch_output = home("mixed_batch.xml");
  ASSERT_EQ(run_command_line_batch({job, batch_output}, stderr), static_cast<int>(t_batch_exit::all_placed));

  start({job});
  {
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    click(*window->start_page->start_button);
  }
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  ASSERT_FALSE(the_project->bar_results.empty());
  ASSERT_FALSE(the_project->sheet_results.empty());
  ASSERT_TRUE(red_rows().empty());
  const std::string saved = home("mixed_saved.xml");
  ASSERT_TRUE(save_project_xml(saved, every, *the_project));
  // Parts read from a project belong to no file: closing offers to save
  // them, here and below.
  reporter.answer_next(t_message_answer::no);
  ASSERT_TRUE(close());
  finish_window_program();

  // The same plan with one more piece of the first bar part asked for.
  t_project_document short_plan;
  ASSERT_TRUE(load_project_xml(saved, every, short_plan));
  short_plan.parts.parts[static_cast<std::size_t>(first_bar_part)].quantity += 1;
  const std::string short_path = home("mixed_short.xml");
  ASSERT_TRUE(save_project_xml(short_path, every, short_plan));

  struct t_case {
    const char* name;
    const std::string& path;
    std::vector<int> red;
  };
  const t_case cases[] = {
      {"Complete", saved, {}}, {"OneBarPieceShort", short_path, {first_bar_part}}, {"BatchOutput", batch_output, {}}};
  // Each plan is named at start, then the next one is opened with the
  // Project command in the same window: a mark left from the plan before
  // would show.
  const std::size_t count = std::size(cases);
  for (std::size_t i = 0; i < count; ++i) {
    const t_case& named = cases[i];
    const t_case& opened = cases[(i + 1) % count];
    SCOPED_TRACE(std::string(named.name) + " named at start, then " + opened.name + " opened");
    start({named.path});
    ASSERT_FALSE(the_project->bar_results.empty());
    EXPECT_EQ(red_rows(), named.red) << "named at start";
    reporter.answer_next(t_message_answer::no);  // the parts read are not kept in a file of their own
    open_project_by_command(opened.path);
    ASSERT_FALSE(the_project->bar_results.empty());
    EXPECT_EQ(red_rows(), opened.red) << "opened with the Project command";
    reporter.answer_next(t_message_answer::no);
    ASSERT_TRUE(close());
    finish_window_program();
  }
}

TEST_F(BarResults, ThePrintoutHasAPagePerBarAndThePicturesShowTheBars)
{
  start_and_run();
  const int bars = the_project->bar_results.size();
  t_printout_sheets_window printout("bars", print_direction_automatic, *the_project, the_settings->interface_options);
  int first = 0, last = 0, from = 0, to = 0;
  printout.GetPageInfo(&first, &last, &from, &to);
  EXPECT_EQ(last, bars);
  EXPECT_TRUE(printout.HasPage(bars));
  EXPECT_FALSE(printout.HasPage(bars + 1));

  // A printed page of the first bar, drawn on a picture as the printer
  // draws it, in English and in the pictures' language.
  for (bool english : {true, false}) {
    if (!english)
      load_screenshot_language();
    const std::string suffix = english ? "_english" : "";
    t_print_page_setup setup;
    setup.width = 1240;
    setup.height = 1754;
    setup.device_ppi_y = setup.screen_ppi_x = setup.screen_ppi_y = 96;
    wxBitmap page(setup.width, setup.height, 24);
    {
      wxMemoryDC dc(page);
      t_dc_canvas canvas(dc);
      const t_interface_options& o = the_settings->interface_options;
      t_printed_sheet_page printed = compose_sheet_print_page(canvas, *the_project, 1, setup, print_direction_automatic,
                                                              o.show_info_2d, o.font_print);
      ASSERT_GT(printed.view.scale, 0);
      draw_layered_drawing(printed.drawing, canvas, setup.width, setup.height, printed.view.offset_x,
                           printed.view.offset_y, printed.view.scale, printed.view.text_scale, printed.view.turned,
                           false, false);
      dc.SelectObject(wxNullBitmap);
    }
    const wxImage printed_page = page.ConvertToImage();
    save_screenshot(printed_page, "bar_print_page" + suffix);
    EXPECT_GE(distinct_colours(printed_page), 3);

    const wxImage picture = bar_image(the_project->bar_results[0], the_settings->interface_options);
    save_screenshot(picture, "bar_picture" + suffix);
    EXPECT_GE(distinct_colours(picture), 3);

    window->set_texts();
    window->show_result_layout(0);
    pump_events();
    const wxImage whole = capture_window(*window);
    save_screenshot(whole, "bar_results_page" + suffix);
    EXPECT_GE(distinct_colours(whole), 20);
  }
  load_texts_english();
}

}  // namespace
