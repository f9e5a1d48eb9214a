// The start page's Settings command: the technical settings reach the
// project only through OK, OK drops the results, and what was chosen is
// there again after the program is started anew.
#include <gtest/gtest.h>

#include <wx/fontdlg.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "controller/run_controller.h"
#include "dialogs/wx/interface_settings_window.h"
#include "dialogs/wx/technical_settings_window.h"
#include "drawing/results_view.h"
#include "foundation/number_text.h"
#include "result_fixtures.h"
#include "settings/interface_settings.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

// The tests make their own t_dialog_answers instead of sharing one, because some dialogs open
// another: a second set of answers, made inside the first one's answer, serves the inner dialog.
class SettingsCommands : public t_main_window_test<> {
protected:
  static void click(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }
  void click_settings() { click(window->start_page->settings_button); }
  // Some results on show, as after a run.
  void give_results()
  {
    the_project->sheet_results.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
    // No run takes place, so the state of the view is set by hand along with the project's list.
    // The tests look at both to see whether the results were dropped or kept.
    view_drawing.results_state = run_results_shown;
    window->update_accept_button();
  }
};

// Changes made in both dialogs: a thicker cut, eighths, a moved slider,
// "Multiple stages" with 5 stages confirmed.
int change_settings(wxDialog& dialog, int multi_stage_answer)
{
  auto& settings = dynamic_cast<t_technical_settings_ktro_window&>(dialog);
  // The typed cut is not what gets stored. With eighths chosen below, 4 1/64 is rounded up to the
  // next eighth and comes out as 4 1/8; rounding to the nearest would give 4.
  settings.cutter_thickness_text->SetValue("4 1/64");
  settings.fraction_choice->SetSelection(2);
  settings.optimization_level_slider->SetValue(180);
  settings.multiple_stages_button->SetValue(true);
  // Setting a radio button from code sends no event, so the one a click would cause is sent by
  // hand; the dialog learns of the new type from it.
  wxCommandEvent type(wxEVT_RADIOBUTTON, settings.multiple_stages_button->GetId());
  settings.multiple_stages_button->ProcessWindowEvent(type);
  // Lives inside the outer dialog's answer and takes the dialog that the additional button opens.
  // It has to be ready before that button's event is sent.
  t_dialog_answers multi_stage;
  multi_stage.then([multi_stage_answer](wxDialog& d) {
    dynamic_cast<t_technical_settings_multi_stage_window&>(d).number_of_stages_spin->SetValue(5);
    return multi_stage_answer;
  });
  wxCommandEvent additional(wxEVT_BUTTON, settings.additional_button->GetId());
  settings.additional_button->ProcessWindowEvent(additional);
  EXPECT_EQ(multi_stage.unanswered(), 0u);
  // OK comes last, after the stages have been confirmed, so that it takes in the changes of both
  // dialogs. The return code it leaves is passed on as the answer.
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  settings.ProcessWindowEvent(ok);
  return settings.GetReturnCode();
}

TEST_F(SettingsCommands, CancelLeavesTheProjectAndItsResults)
{
  start({});
  give_results();
  // A copy, not a reference, since it is compared with the project after the dialog has run.
  const t_technical_parameters before = the_project->technical_parameters;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    // OK is pressed within the dialog, but its result is ignored and Cancel is given to the
    // command. The changes thus get as far as the dialog's own copy, and the test shows that the
    // command does not take them over.
    change_settings(dialog, wxID_OK);
    return wxID_CANCEL;
  });
  click_settings();
  ASSERT_EQ(dialogs.unanswered(), 0u);
  const t_rectangular_parameters& after = the_project->technical_parameters.rectangular;
  EXPECT_TRUE(fraction_equals(after.cutter_thickness, before.rectangular.cutter_thickness));
  EXPECT_EQ(after.number_of_stages, before.rectangular.number_of_stages) << "confirmed only in the copy";
  EXPECT_EQ(after.optimization_level, before.rectangular.optimization_level);
  EXPECT_EQ(the_project->technical_parameters.round_to_fractional_index, before.round_to_fractional_index);
  EXPECT_EQ(the_project->sheet_results.size(), 1);
  EXPECT_EQ(view_drawing.results_state, run_results_shown);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(SettingsCommands, OkStoresDropsTheResultsAndSurvivesARestart)
{
  start({});
  give_results();
  // Set to something other than 0 so that the check after OK proves the seed is put back to 0 and
  // was not 0 all along.
  the_project->technical_parameters.true_shape.random_seed = 9;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) { return change_settings(dialog, wxID_OK); });
  click_settings();
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_TRUE(the_project->sheet_results.empty());
  EXPECT_EQ(view_drawing.results_state, no_results_shown);
  EXPECT_EQ(the_project->technical_parameters.true_shape.random_seed, 0);

  // Looks the_project up at every call, so the same checks serve right after OK, after the restart
  // and after the second, untouched OK. Engine 2 is what the "Multiple stages" button selects.
  const auto expect_chosen = [] {
    const t_technical_parameters& p = the_project->technical_parameters;
    EXPECT_EQ(fraction_to_narrow_text(p.rectangular.cutter_thickness), "4 1/8");
    EXPECT_EQ(p.round_to_fractional_index, 2);
    EXPECT_EQ(p.rectangular.optimization_level, 180);
    EXPECT_EQ(p.rectangular.which_optimization_engine, 2);
    EXPECT_EQ(p.rectangular.number_of_stages, 5);
  };
  expect_chosen();
  ASSERT_TRUE(close());
  finish_window_program();

  start({});
  expect_chosen();
  // Shown again as stored; OK without touching anything changes nothing.
  t_dialog_answers again;
  again.then([](wxDialog& dialog) {
    auto& settings = dynamic_cast<t_technical_settings_ktro_window&>(dialog);
    EXPECT_EQ(settings.cutter_thickness_text->GetValue(), "4 1/8");
    EXPECT_EQ(settings.fraction_choice->GetSelection(), 2);
    EXPECT_EQ(settings.optimization_level_slider->GetValue(), 180);
    // No radio button event is sent this time: the button must be enabled from the stored type
    // alone.
    EXPECT_TRUE(settings.additional_button->IsEnabled());
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    // Pressing OK makes the dialog read its fields again. The rounded 4 1/8 is already a whole
    // number of eighths, so a second rounding must leave it as it is.
    settings.ProcessWindowEvent(ok);
    return settings.GetReturnCode();
  });
  click_settings();
  EXPECT_EQ(again.unanswered(), 0u);
  expect_chosen();
}

TEST_F(SettingsCommands, ALevelAboveTheSliderSurvivesAnUntouchedOk)
{
  start({});
  the_project->technical_parameters.rectangular.optimization_level = 1000;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    // The slider ends at 200, so a level of 1000 is shown as 200. OK must not write the shown
    // value back unless the slider was moved, or opening the dialog would lower the level.
    EXPECT_EQ(dynamic_cast<t_technical_settings_ktro_window&>(dialog).optimization_level_slider->GetValue(), 200);
    return wxID_OK;
  });
  click_settings();
  EXPECT_EQ(the_project->technical_parameters.rectangular.optimization_level, 1000);
}

// A bar job typed into the tables: three pieces of 1000 from one bar of
// 6000, run from the window. The pieces' starts along the bar, in order.
std::vector<double> run_typed_bar_job(t_main_ktro_window& window)
{
  // The columns are taken from the settings, so the texts land in the right cells whatever the
  // order of the columns.
  const t_parts_column_map& parts = the_settings->parts_columns;
  const t_stock_column_map& stock = the_settings->stock_columns;
  wxGrid& parts_grid = *window.parts_page->parts_grid;
  wxGrid& stock_grid = *window.stock_page->stock_grid;
  // The width is 0 here and in the stock table, as the job is for bars, and its plan is read from
  // bar_results below.
  const std::pair<int, const char*> part_cells[] = {
      {parts.Length, "1000"}, {parts.Width, "0"}, {parts.Quantity, "3"}, {parts.Material, "tube"}};
  for (const auto& [column, text] : part_cells)
    parts_grid.SetCellValue(0, column, text);
  const std::pair<int, const char*> stock_cells[] = {
      {stock.Length, "6000"}, {stock.Width, "0"}, {stock.Quantity, "1"}, {stock.Material, "tube"}};
  for (const auto& [column, text] : stock_cells)
    stock_grid.SetCellValue(0, column, text);
  t_dialog_answers progress;
  // wxID_NONE tells the toolkit's dialog hook to show the dialog for real. The run needs its
  // progress dialog to be up, whereas another answer would end it at once.
  progress.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
  wxButton* start = window.start_page->start_button;
  wxCommandEvent event(wxEVT_BUTTON, start->GetId());
  event.SetEventObject(start);
  start->ProcessWindowEvent(event);
  // With a cut of 3 each piece starts 1000 + 3 after the one before: 0, 1003 and 2006. The last
  // ends at 3006, well within the bar of 6000.
  std::vector<double> starts;
  for (const t_bar_result& bar : the_project->bar_results)
    for (const t_bar_piece& piece : bar.pieces)
      starts.push_back(piece.start_x.to_double());
  // Sorted because the order of the pieces within the result is not what the caller tests.
  std::sort(starts.begin(), starts.end());
  return starts;
}

// The bar optimiser's cut and the nesting's cutter are set in the dialog,
// refused there when invalid, kept in the settings file at exit, and the
// next start plans a bar job typed in the window with that cut.
TEST_F(SettingsCommands, TheBarAndNestingCutsSurviveARestartAndCutTheBars)
{
  start({});
  give_results();
  {
    // The block ends the life of these answers before the restart makes others.
    t_dialog_answers dialogs;
    dialogs.then([this](wxDialog& dialog) {
      auto& settings = dynamic_cast<t_technical_settings_ktro_window&>(dialog);
      settings.linear_cutter_thickness_text->SetValue("-3");
      settings.cutter_diameter_text->SetValue("2 1/2");
      // answer_by_pressing_ok() gives wxID_CANCEL when the dialog refuses to close. The same
      // dialog is then corrected and pressed again, and the diameter typed before the refusal must
      // still count.
      EXPECT_EQ(answer_by_pressing_ok(settings), wxID_CANCEL);
      EXPECT_EQ(settings.notebook->GetSelection(), 1) << "the refused field is shown";
      EXPECT_EQ(reporter.messages.size(), 1u);
      settings.linear_cutter_thickness_text->SetValue("3");
      return answer_by_pressing_ok(settings);
    });
    click_settings();
    ASSERT_EQ(dialogs.unanswered(), 0u);
  }
  // Still one message, so the second OK was accepted without complaint.
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, "Invalid number: Bars| Cut thickness: -3");
  EXPECT_TRUE(the_project->sheet_results.empty()) << "results made with the old cut are dropped";
  const auto expect_chosen = [] {
    const t_technical_parameters& p = the_project->technical_parameters;
    EXPECT_EQ(fraction_to_narrow_text(p.linear.cutter_thickness), "3");
    EXPECT_EQ(p.true_shape.cutter_diameter, 2.5);
  };
  expect_chosen();
  ASSERT_TRUE(close());
  finish_window_program();
  // Looks into the settings file itself, so that a failure after the restart can be told apart:
  // not written, or not read.
  EXPECT_NE(read_text_file(test_settings_folder() + "technical.xml").find("<linear>"), std::string::npos);

  start({});
  expect_chosen();
  {
    t_dialog_answers again;
    again.then([](wxDialog& dialog) {
      auto& settings = dynamic_cast<t_technical_settings_ktro_window&>(dialog);
      EXPECT_EQ(settings.linear_cutter_thickness_text->GetValue(), "3");
      // The diameter is a plain number, so the typed 2 1/2 comes back as 2.5, unlike the bar cut,
      // which is kept as a fraction.
      EXPECT_EQ(settings.cutter_diameter_text->GetValue(), "2.5");
      return static_cast<int>(wxID_CANCEL);
    });
    click_settings();
    EXPECT_EQ(again.unanswered(), 0u);
  }
  // Pieces of 1000 three apart, not edge to edge.
  EXPECT_EQ(run_typed_bar_job(*window), (std::vector<double>{0, 1003, 2006}));
  // The one message is the refusal from before the restart: planning the bars has added none.
  EXPECT_EQ(reporter.messages.size(), 1u) << reporter.messages.back().text;
}

// A project's cut is the program's from then on, whether the project is
// named at start or opened with the Project command: shown in the dialog
// and kept at exit.
TEST_F(SettingsCommands, AProjectOpenedWithACutCarriesIt)
{
  for (const bool by_command : {false, true}) {
    SCOPED_TRACE(by_command ? "Project > Open" : "named at start");
    // Both rounds run within one test, so the fixture's set-up does not come between them. Without
    // this clearing, the cut of 3 kept by the first round would let the second pass even if the
    // command ignored the project's cut.
    remove_program_folders();
    seed_interface_settings(false);
    if (by_command) {
      start({});
      open_project_by_command(KETRANO_BAR_EXAMPLE_PROJECT);
    } else {
      start({KETRANO_BAR_EXAMPLE_PROJECT});
    }
    EXPECT_EQ(fraction_to_narrow_text(the_project->technical_parameters.linear.cutter_thickness), "3");
    reporter.answer_next(t_message_answer::no);  // the project's parts are not kept in a file of their own
    ASSERT_TRUE(close());
    finish_window_program();

    // Started without a project, so the cut of 3 can only come from the settings written at the
    // end above.
    start({});
    EXPECT_EQ(fraction_to_narrow_text(the_project->technical_parameters.linear.cutter_thickness), "3");
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog& dialog) {
      EXPECT_EQ(dynamic_cast<t_technical_settings_ktro_window&>(dialog).linear_cutter_thickness_text->GetValue(), "3");
      return static_cast<int>(wxID_CANCEL);
    });
    click_settings();
    EXPECT_EQ(dialogs.unanswered(), 0u);
    ASSERT_TRUE(close());
    finish_window_program();
  }
}

// The font dialog answered with `chosen` after a click on `button`, then
// the interface dialog ended with `answer`.
void choose_in_interface_dialog(t_dialog_answers& dialogs, wxButton* t_interface_settings_window::*button,
                                wxFont chosen, int answer)
{
  // This only queues the answer; the caller must still click the start page's button. The dialog
  // does not exist yet, hence the pointer to member, which is applied to the real dialog later.
  // The captures are copies because the lambda outlives this call.
  dialogs.then([button, chosen, answer](wxDialog& dialog) {
    auto& fonts = dynamic_cast<t_interface_settings_window&>(dialog);
    t_dialog_answers font_dialog;
    // The font dialog is never shown: the font is put into its data and OK returned, just as if
    // the user had picked it.
    font_dialog.then([chosen](wxDialog& d) {
      dynamic_cast<wxFontDialog&>(d).GetFontData().SetChosenFont(chosen);
      return wxID_OK;
    });
    wxButton* b = fonts.*button;
    wxCommandEvent event(wxEVT_BUTTON, b->GetId());
    b->ProcessWindowEvent(event);
    EXPECT_EQ(font_dialog.unanswered(), 0u);
    return answer;
  });
}

TEST_F(SettingsCommands, CancelledFontsLeaveTheOptions)
{
  start({});
  // A copy to compare with. The font dialog itself is accepted below and only the interface dialog
  // is cancelled, so the font must stay in the dialog.
  const t_interface_options before = the_settings->interface_options;
  t_dialog_answers dialogs;
  choose_in_interface_dialog(dialogs, &t_interface_settings_window::grid_font_button,
                             wxFont(wxFontInfo(20).FaceName("DejaVu Serif")), wxID_CANCEL);
  click(window->start_page->interface_button);
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(the_settings->interface_options.font_grid, before.font_grid);
  EXPECT_EQ(the_settings->interface_options.font, before.font);
  EXPECT_EQ(the_settings->interface_options.image_margin_2d, before.image_margin_2d);
}

TEST_F(SettingsCommands, ChosenFontsApplyAndSurviveARestart)
{
  start_with_parts_from_their_file();
  window->show_result_layout(0);
  // Taken before the fonts change. The parts table's row height is the measure for both tables
  // further down.
  const int rows_before = window->parts_page->parts_grid->GetDefaultRowSize();
  const int margin_before = the_settings->interface_options.image_margin_2d;
  {
    t_dialog_answers dialogs;
    choose_in_interface_dialog(dialogs, &t_interface_settings_window::grid_font_button,
                               wxFont(wxFontInfo(30).FaceName("DejaVu Serif").Bold().Italic()), wxID_OK);
    click(window->start_page->interface_button);
    choose_in_interface_dialog(dialogs, &t_interface_settings_window::drawing_font_button,
                               wxFont(wxFontInfo(40).FaceName("DejaVu Sans").Weight(wxFONTWEIGHT_SEMIBOLD)), wxID_OK);
    click(window->start_page->interface_button);
    ASSERT_EQ(dialogs.unanswered(), 0u);
  }
  // The last two values are the bold and italic marks: 1 and 1 for the bold italic grid font. The
  // semibold drawing font gets 0 for both, so a weight between normal and bold is not kept as
  // bold.
  const t_font_description grid{"DejaVu Serif", 30, 1, 1};
  const t_font_description drawing{"DejaVu Sans", 40, 0, 0};
  EXPECT_EQ(the_settings->interface_options.font_grid, grid);
  EXPECT_EQ(the_settings->interface_options.font, drawing);
  // The tables take the grid font, labels and cells, with taller rows.
  for (wxGrid* table :
       {static_cast<wxGrid*>(window->parts_page->parts_grid), static_cast<wxGrid*>(window->stock_page->stock_grid)}) {
    EXPECT_EQ(table->GetDefaultCellFont().GetPointSize(), 30);
    EXPECT_EQ(table->GetLabelFont().GetFaceName(), "DejaVu Serif");
    EXPECT_GT(table->GetDefaultRowSize(), rows_before);
  }
  // The margin is measured as at start-up, in the larger drawing font.
  const int margin = the_settings->interface_options.image_margin_2d;
  // A drawing font of 40 points needs more room, so the margin must have grown without a restart.
  // After the restart it has to come out the same.
  EXPECT_GT(margin, margin_before);
  ASSERT_TRUE(close());
  finish_window_program();

  start({});
  EXPECT_EQ(the_settings->interface_options.font_grid, grid);
  EXPECT_EQ(the_settings->interface_options.font, drawing);
  EXPECT_EQ(the_settings->interface_options.image_margin_2d, margin);
  // The stored font must also reach the new window's table, not just the options.
  EXPECT_EQ(window->parts_page->parts_grid->GetDefaultCellFont().GetPointSize(), 30);
}

}  // namespace
