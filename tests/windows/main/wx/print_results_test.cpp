// The results toolbar's Print command on the example project's results: the
// direction dialog first, then a preview with one page per sheet layout;
// Cancel in the dialog, or no layout shown, opens nothing.

#include <gtest/gtest.h>

#include <wx/print.h>
#include <wx/prntbase.h>
#include <wx/tglbtn.h>

#include "dialogs/wx/print_direction_selector_window.h"
#include "drawing/sheet_print_pages.h"
#include "drawing/wx/sheet_printouts.h"
#include "windows/main/wx/main_window_fixture.h"
#include "windows/main/wx/results_page.h"

namespace {

class PrintResults : public t_main_window_test<> {
protected:
  // The example project run from the window (the progress dialog shown for
  // real), at the lowest level so that it is quick under the sanitizers.
  void start_and_run()
  {
    start();
    run();
  }

  void run()
  {
    the_project->technical_parameters.rectangular.optimization_level = 1;
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_NONE); });
    press(window->start_page->start_button);
    ASSERT_FALSE(the_project->sheet_results.empty());
  }

  static void press(wxButton* button)
  {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->ProcessWindowEvent(event);
  }

  // Answers the direction dialog with the item and the result.
  void answer_direction(int item, int result)
  {
    dialogs.then([item, result](wxDialog& dialog) {
      auto* directions = dynamic_cast<t_print_direction_selector_window*>(&dialog);
      EXPECT_NE(directions, nullptr);
      if (directions == nullptr)
        return static_cast<int>(wxID_CANCEL);
      directions->direction_box->SetSelection(item);
      return result;
    });
  }

  static wxPreviewFrame* open_preview_frame()
  {
    for (wxWindow* w : wxTopLevelWindows)
      if (auto* frame = dynamic_cast<wxPreviewFrame*>(w); frame != nullptr && !frame->IsBeingDeleted())
        return frame;
    return nullptr;
  }

  static wxPrintPreviewBase* preview_of(wxPreviewFrame& frame)
  {
    for (wxWindow* child : frame.GetChildren())
      if (auto* bar = dynamic_cast<wxPreviewControlBar*>(child))
        return bar->GetPrintPreview();
    return nullptr;
  }

  t_dialog_answers dialogs;
};

TEST_F(PrintResults, PreviewShowsEverySheetLayoutInTheChosenDirection)
{
  start_and_run();
  const int sheets = the_project->shaped_sheet_results.size() + the_project->sheet_results.size();
  answer_direction(print_direction_automatic, wxID_OK);
  press(window->results_panel->print_results_button);
  pump_events();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  ASSERT_NE(print_direction_dialog, nullptr);
  EXPECT_EQ(print_direction_dialog->GetParent(), window) << "the main window's child, for every caller";

  wxPreviewFrame* frame = open_preview_frame();
  ASSERT_NE(frame, nullptr);
  wxPrintPreviewBase* preview = preview_of(*frame);
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->IsOk());
  auto* shown = dynamic_cast<t_printout_sheets_window*>(preview->GetPrintout());
  auto* printed = dynamic_cast<t_printout_sheets_window*>(preview->GetPrintoutForPrinting());
  ASSERT_NE(shown, nullptr);
  ASSERT_NE(printed, nullptr);
  EXPECT_EQ(shown->direction, print_direction_automatic);
  EXPECT_EQ(printed->direction, print_direction_automatic);
  int min = 0, max = 0, from = 0, to = 0;
  shown->GetPageInfo(&min, &max, &from, &to);
  EXPECT_EQ(min, 1);
  EXPECT_EQ(max, sheets);
  EXPECT_EQ(preview->GetMaxPage(), sheets);
  EXPECT_TRUE(reporter.messages.empty());
  const wxImage picture = capture_window(*frame);
  save_screenshot(picture, "sheet_print_preview");
  EXPECT_GE(distinct_colours(picture), 5);
  // The preview holds the program until it closes.
  EXPECT_FALSE(window->IsEnabled());
  frame->Close(true);
  pump_events();
  EXPECT_EQ(open_preview_frame(), nullptr);
  EXPECT_TRUE(window->IsEnabled());

  // The dialog is reused and keeps the last choice.
  t_print_direction_selector_window* first = print_direction_dialog;
  dialogs.then([first](wxDialog& dialog) {
    EXPECT_EQ(&dialog, first);
    EXPECT_EQ(first->get_direction(), print_direction_automatic);
    first->direction_box->SetSelection(print_direction_turned);
    return static_cast<int>(wxID_OK);
  });
  press(window->results_panel->print_results_button);
  pump_events();
  frame = open_preview_frame();
  ASSERT_NE(frame, nullptr);
  preview = preview_of(*frame);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(dynamic_cast<t_printout_sheets_window&>(*preview->GetPrintout()).direction, print_direction_turned);
  frame->Close(true);
  pump_events();
}

TEST_F(PrintResults, CancelOrNoLayoutShownOpensNothing)
{
  start();
  // No result yet: no dialog at all (an unexpected one would fail here).
  press(window->results_panel->print_results_button);
  pump_events();
  EXPECT_TRUE(dialogs.titles().empty());

  run();
  // A tooltip the pointer raised on the way to the button would stay on
  // top of the dialog: no window has one while the dialog is up, and each
  // gets its own back after it.
  wxToggleButton* toggle = window->results_panel->result_toggles[0];
  ASSERT_NE(toggle, nullptr);
  const wxString tip = toggle->GetToolTipText();
  ASSERT_FALSE(tip.empty());
  dialogs.then([toggle](wxDialog& dialog) {
    EXPECT_NE(dynamic_cast<t_print_direction_selector_window*>(&dialog), nullptr);
    EXPECT_EQ(toggle->GetToolTip(), nullptr);
    return static_cast<int>(wxID_CANCEL);
  });
  press(window->results_panel->print_results_button);
  pump_events();
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_EQ(toggle->GetToolTipText(), tip);
  EXPECT_EQ(open_preview_frame(), nullptr);
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_TRUE(window->IsEnabled());
}

}
