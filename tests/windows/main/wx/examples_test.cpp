// The shipped example projects, one per optimiser, run from the main window
// as a newcomer runs them: opened from the command line, Start pressed, the
// run awaited through the progress dialog, then the results list and the
// drawing of the first sheet. A picture of the window after each run.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "controller/run_controller.h"
#include "project_test_support.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "drawing/results_view.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "wx/window_test.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

enum class t_example_kind { sheets, bars, true_shapes };

struct t_example {
  const char* name;  // also the picture's name
  const char* path;
  t_example_kind kind;
};

// Names the case in test output.
void PrintTo(const t_example& example, std::ostream* out)
{
  *out << example.name;
}

const t_example examples[] = {
    {"rectangular", KETRANO_EXAMPLE_PROJECT, t_example_kind::sheets},
    {"bars", KETRANO_BAR_EXAMPLE_PROJECT, t_example_kind::bars},
    {"true_shapes", KETRANO_TRUE_SHAPE_EXAMPLE_PROJECT, t_example_kind::true_shapes},
};

class ExampleProjects : public t_main_window_test<::testing::TestWithParam<t_example>> {
protected:
  // Start as the user presses it; the progress dialog is shown for real and
  // the run timer ends its showing once the run is done.
  void press_start(t_dialog_answers& dialogs)
  {
    dialogs.then([](wxDialog& dialog) {
      EXPECT_NE(dynamic_cast<t_progress_dialog_window*>(&dialog), nullptr);
      return wxID_NONE;
    });
    wxCommandEvent event(wxEVT_BUTTON, window->start_page->start_button->GetId());
    event.SetEventObject(window->start_page->start_button);
    window->start_page->start_button->ProcessWindowEvent(event);
  }
};

int demanded_pieces(const t_parts_list& parts)
{
  int count = 0;
  for (const t_part& part : parts.parts)
    count += part.use_it ? part.quantity : 0;
  return count;
}

int entities_of(const t_layered_drawing& drawing)
{
  int count = 0;
  for (const t_drawing_layer& layer : drawing.layers)
    count += layer.num_rectangles() + layer.num_circles() + layer.num_lines() + layer.num_polygons();
  return count;
}

TEST_P(ExampleProjects, StartFromTheWindowPlacesEveryPieceAndShowsTheResults)
{
  const t_example& example = GetParam();
  start({example.path});
  ASSERT_GT(the_project->parts.size(), 0);
  ASSERT_GT(the_project->stock.size(), 0);
  EXPECT_GE(window->parts_page->parts_grid->GetNumberRows(), the_project->parts.size());
  if (example.kind == t_example_kind::sheets)  // the file's highest level takes long under the sanitizers
    the_project->technical_parameters.rectangular.optimization_level = 1;

  t_dialog_answers dialogs;
  press_start(dialogs);
  // The tables took every row (a bar's Width of 0 included) and every piece
  // was placed: no message, no part marked.
  ASSERT_TRUE(reporter.messages.empty()) << reporter.messages[0].text;
  EXPECT_EQ(dialogs.titles(), std::vector<std::string>{message_texts[msg_optimizing_please_wait]});
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_FALSE(window->run_in_progress());
  EXPECT_FALSE(window->run_timer.IsRunning());
  ASSERT_NE(progress_dialog, nullptr);
  EXPECT_FALSE(progress_dialog->IsShown());
  EXPECT_EQ(window->run_coordinator.outcome().totals.status, t_run_status::ok);
  EXPECT_TRUE(window->parts_page->unplaced_parts.empty());

  const std::size_t sheets = the_project->sheet_results.size() + the_project->shaped_sheet_results.size();
  switch (example.kind) {
  case t_example_kind::bars: {
    ASSERT_FALSE(the_project->bar_results.empty());
    EXPECT_EQ(sheets, 0u);
    int cut = 0;
    for (const t_bar_result& bar : the_project->bar_results) {
      EXPECT_GE(bar.quantity, 1);
      cut += bar.quantity * static_cast<int>(bar.pieces.size());
    }
    EXPECT_EQ(cut, demanded_pieces(the_project->parts));
    // One toggle per bar layout, the first pressed and drawn, and the
    // results commands ready as for sheets.
    t_results_page& page = *window->results_panel;
    ASSERT_EQ(page.result_toggles.size(), the_project->bar_results.size());
    EXPECT_TRUE(page.result_toggles[0]->GetValue());
    EXPECT_EQ(view_drawing.results_state, run_results_shown);
    EXPECT_EQ(view_drawing.shown_layout.bar(), &the_project->bar_results[0]);
    EXPECT_GT(entities_of(view_drawing.drawing), 0);
    for (wxButton* button : {page.accept_button, page.save_image_button, page.save_tabular_button, page.save_dxf_button,
                             page.print_results_button, page.statistics_button})
      EXPECT_TRUE(button->IsEnabled()) << button->GetLabel();
    // Bars are not arranged by hand.
    EXPECT_FALSE(page.manual_arrange_check->IsEnabled());
    EXPECT_FALSE(page.editing->editing_allowed());
    // Another toggle shows its bar.
    page.show_result_layout(static_cast<int>(page.result_toggles.size()) - 1);
    EXPECT_EQ(view_drawing.shown_layout.bar(), &the_project->bar_results[the_project->bar_results.size() - 1]);
    EXPECT_TRUE(page.result_toggles.back()->GetValue());
    page.show_result_layout(0);

    // Accept takes the bars' pieces off the parts and the bars off the
    // stock; Undo puts them back.
    const std::string stock_before = stock_text(the_project->stock);
    const std::string parts_before = parts_text(the_project->parts);
    wxCommandEvent accept(wxEVT_BUTTON, page.accept_button->GetId());
    accept.SetEventObject(page.accept_button);
    page.accept_button->ProcessWindowEvent(accept);
    EXPECT_EQ(view_drawing.results_state, results_accepted);
    EXPECT_NE(parts_text(the_project->parts), parts_before);
    page.accept_button->ProcessWindowEvent(accept);
    EXPECT_EQ(view_drawing.results_state, no_results_shown);
    EXPECT_EQ(stock_text(the_project->stock), stock_before);
    EXPECT_EQ(parts_text(the_project->parts), parts_before);
    EXPECT_TRUE(reporter.messages.empty());
    break;
  }
  case t_example_kind::sheets:
  case t_example_kind::true_shapes: {
    EXPECT_TRUE(the_project->bar_results.empty());
    ASSERT_GT(sheets, 0u);
    ASSERT_EQ(window->results_panel->result_toggles.size(), sheets);
    EXPECT_TRUE(window->results_panel->result_toggles[0]->GetValue());
    EXPECT_EQ(view_drawing.results_state, run_results_shown);
    EXPECT_EQ(view_drawing.shown_layout.position(), 0);
    EXPECT_GT(view_drawing.drawing.layer_count(), 0);
    EXPECT_GT(entities_of(view_drawing.drawing), 0);
    if (example.kind == t_example_kind::sheets) {
      EXPECT_EQ(view_drawing.shown_layout.sheet(), &the_project->sheet_results[0]);
      EXPECT_TRUE(the_project->shaped_sheet_results.empty());
    } else {
      EXPECT_EQ(view_drawing.shown_layout.shaped_sheet(), &the_project->shaped_sheet_results[0]);
      EXPECT_TRUE(the_project->sheet_results.empty());
      // The small part was nested into a hole of another.
      int inside = 0;
      int placed = 0;
      for (const t_shaped_sheet_result& sheet : the_project->shaped_sheet_results)
        for (const t_shaped_piece& piece : sheet.pieces) {
          placed += sheet.quantity;
          inside += piece.inside_other_part > 0 ? sheet.quantity : 0;
        }
      EXPECT_EQ(placed, demanded_pieces(the_project->parts));
      EXPECT_GT(inside, 0);
    }
    break;
  }
  }

  // The window as the user sees it after the run, in the pictures' language
  // (the drawing built again, so that its texts are in it too).
  load_screenshot_language();
  window->set_texts();
  window->show_result_layout(0);
  pump_events();
  const wxImage picture = capture_window(*window);
  save_screenshot(picture, std::string("example_") + example.name);
  EXPECT_GE(distinct_colours(picture), 20);
  load_texts_english();
}

INSTANTIATE_TEST_SUITE_P(Shipped, ExampleProjects, ::testing::ValuesIn(examples),
                         [](const ::testing::TestParamInfo<t_example>& case_info) {
                           return std::string(case_info.param.name);
                         });

}  // namespace
