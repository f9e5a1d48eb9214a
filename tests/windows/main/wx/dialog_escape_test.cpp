// Escape in the settings windows opened from the start page: whatever was
// changed in the window before, nothing reaches the project or the
// interface options, and the results stay.
#include <gtest/gtest.h>

#include <wx/fontdlg.h>

#include <memory>

#include "controller/run_controller.h"
#include "dialogs/wx/interface_settings_window.h"
#include "dialogs/wx/technical_settings_window.h"
#include "drawing/results_view.h"
#include "foundation/number_text.h"
#include "result_fixtures.h"
#include "settings/interface_settings.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

// What the modal run gives when Escape left the window open (the test then
// ends it itself, so it never hangs).
constexpr int still_open = 4242;

// Runs the control's bound handlers at once, inside this call. A handler that opens a modal dialog
// therefore returns here only after that dialog has ended, so the tests can check the outcome on
// the next line.
void click(wxWindow* control, wxEventType type = wxEVT_BUTTON)
{
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  control->ProcessWindowEvent(event);
}

// Lets the dialog be shown for real and presses Escape once it runs.
int escape_when_shown(wxDialog& dialog)
{
  // The key press is queued because the dialog is not modal yet; the event loop of its own modal
  // run delivers it. The lambda holds a reference, so the dialog must live until then.
  dialog.CallAfter([&dialog] {
    wxKeyEvent event(wxEVT_CHAR_HOOK);
    event.m_keyCode = WXK_ESCAPE;
    event.SetEventObject(&dialog);
    dialog.ProcessWindowEvent(event);
    // Still modal here means Escape did not end the dialog.
    if (dialog.IsModal())
      dialog.EndModal(still_open);
  });
  // wxID_NONE answers nothing for the dialog, so its real modal run starts and reaches the queued
  // key press.
  return wxID_NONE;
}

class DialogEscape : public t_main_window_test<> {
protected:
  // Sets up results without a run: one sample sheet in the project and the matching view state, so
  // that there is something to lose.
  void give_results()
  {
    the_project->sheet_results.append(std::make_unique<t_sheet_result>(sample_sheet_result()));
    view_drawing.results_state = run_results_shown;
    window->update_accept_button();
  }
  void expect_results_kept()
  {
    EXPECT_FALSE(the_project->sheet_results.empty());
    EXPECT_EQ(view_drawing.results_state, run_results_shown);
  }
};

TEST_F(DialogEscape, TechnicalSettingsKeepTheProjectAndItsResults)
{
  start({});
  give_results();
  // A copy, since the reference taken after the dialog reads the live project.
  const t_technical_parameters before = the_project->technical_parameters;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    auto& settings = dynamic_cast<t_technical_settings_ktro_window&>(dialog);
    settings.cutter_thickness_text->SetValue("9");
    settings.fraction_choice->SetSelection(2);
    settings.optimization_level_slider->SetValue(180);
    return escape_when_shown(dialog);
  });
  click(window->start_page->settings_button);
  // An unused answer would mean the window never opened, and the comparisons below would then pass
  // without testing anything.
  ASSERT_EQ(dialogs.unanswered(), 0u);
  const t_technical_parameters& after = the_project->technical_parameters;
  EXPECT_TRUE(fraction_equals(after.rectangular.cutter_thickness, before.rectangular.cutter_thickness));
  EXPECT_EQ(after.round_to_fractional_index, before.round_to_fractional_index);
  EXPECT_EQ(after.rectangular.optimization_level, before.rectangular.optimization_level);
  expect_results_kept();
  EXPECT_TRUE(reporter.messages.empty());
}

// Escape in the multi-stage window drops what was set there, even when the
// technical settings are then confirmed.
TEST_F(DialogEscape, MultiStageSettingsReachNothingThroughALaterOk)
{
  start({});
  const int stages = the_project->technical_parameters.rectangular.number_of_stages;
  // If the project already had 7 stages, the final comparison could not tell a leaked 7 from the
  // old value.
  ASSERT_NE(stages, 7);
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    auto& settings = dynamic_cast<t_technical_settings_ktro_window&>(dialog);
    settings.multiple_stages_button->SetValue(true);
    // SetValue sends no event, so the choice is announced by hand.
    click(settings.multiple_stages_button, wxEVT_RADIOBUTTON);
    // Opens the multi-stage window while this answer is still running; the second answer below
    // serves it before OK is returned here.
    click(settings.additional_button);
    return static_cast<int>(wxID_OK);
  });
  dialogs.then([](wxDialog& dialog) {
    dynamic_cast<t_technical_settings_multi_stage_window&>(dialog).number_of_stages_spin->SetValue(7);
    return escape_when_shown(dialog);
  });
  click(window->start_page->settings_button);
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(the_project->technical_parameters.rectangular.number_of_stages, stages);
}

TEST_F(DialogEscape, InterfaceSettingsKeepTheFonts)
{
  start({});
  const t_interface_options before = the_settings->interface_options;
  t_dialog_answers dialogs;
  dialogs.then([](wxDialog& dialog) {
    auto& fonts = dynamic_cast<t_interface_settings_window&>(dialog);
    // The font dialog opens from within this answer and gets its own set of answers, which is gone
    // before the settings window is really shown.
    t_dialog_answers font_dialog;
    font_dialog.then([](wxDialog& d) {
      dynamic_cast<wxFontDialog&>(d).GetFontData().SetChosenFont(wxFont(wxFontInfo(20).FaceName("DejaVu Serif")));
      return static_cast<int>(wxID_OK);
    });
    click(fonts.grid_font_button);
    // Shows that a font was really picked, so Escape has a change to drop.
    EXPECT_EQ(font_dialog.unanswered(), 0u);
    return escape_when_shown(dialog);
  });
  click(window->start_page->interface_button);
  ASSERT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(the_settings->interface_options.font_grid, before.font_grid);
  // Only the grid font was picked, but the other two must not move either.
  EXPECT_EQ(the_settings->interface_options.font, before.font);
  EXPECT_EQ(the_settings->interface_options.font_print, before.font_print);
}

}  // namespace
