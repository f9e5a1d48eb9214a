#pragma once
// The statistics window as the main window tests open it.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/dialog.h>

#include <functional>

#include "statistics/wx/statistics_ktro_window.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/results_page.h"
#include "wx/window_test.h"

// Presses a button as the user does: its own click handler runs.
inline void press(wxButton* button)
{
  wxCommandEvent event(wxEVT_BUTTON, button->GetId());
  event.SetEventObject(button);
  button->ProcessWindowEvent(event);
}

// Presses the results page's Statistics button and answers the window it
// opens: shown (so that it fills itself), handed to `use`, hidden again,
// ended with `result`. No answer may be left over.
inline void open_statistics(t_main_ktro_window& window, t_dialog_answers& dialogs,
                            std::function<void(t_statistics_ktro_window&)> use, int result = wxID_CANCEL)
{
  dialogs.then([use = std::move(use), result](wxDialog& dialog) {
    auto* statistics = dynamic_cast<t_statistics_ktro_window*>(&dialog);
    EXPECT_NE(statistics, nullptr);
    if (statistics == nullptr)
      return static_cast<int>(wxID_CANCEL);
    statistics->Show();
    pump_events();
    use(*statistics);
    statistics->Hide();
    return result;
  });
  press(window.results_panel->statistics_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
}
