// The progress dialog and the language dialog.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/timer.h>

#include <cstdlib>

#include "dialogs/wx/choose_language_window.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

void tick(t_progress_dialog_window& dialog)
{
  wxTimerEvent event(dialog.step_timer);
  dialog.on_step_timer(event);
}

void click(wxButton& button)
{
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

TEST(ProgressDialog, GaugeMovesOnlyWhileTheRunSignalsAndStopAsksOnce)
{
  load_texts_english();
  auto* dialog = new t_progress_dialog_window(nullptr, "x", wxPoint(50, 50), wxSize(550, 340), wxCAPTION, wxIcon());
  int stops = 0;
  dialog->prepare_for_run([&stops] { ++stops; });
  EXPECT_EQ(dialog->GetTitle(), "Optimizing ... please wait.");
  EXPECT_EQ(dialog->stop_button->GetLabel(), "Stop");
  EXPECT_TRUE(dialog->step_timer.IsRunning());
  dialog->signal_progress();
  dialog->signal_progress();
  tick(*dialog);
  dialog->signal_progress();
  tick(*dialog);
  tick(*dialog);
  EXPECT_EQ(dialog->gauge->GetValue(), 1);

  click(*dialog->stop_button);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(dialog->stop_button->IsEnabled()) << "one Stop is enough";
  EXPECT_FALSE(dialog->step_timer.IsRunning());

  // The next run starts again from 0, Stop enabled.
  dialog->prepare_for_run({});
  EXPECT_EQ(dialog->gauge->GetValue(), 0);
  EXPECT_TRUE(dialog->stop_button->IsEnabled());
  dialog->Destroy();
  pump_events();
}

TEST(ProgressDialog, AModalShowingEndsWithCancelOnlyWhenTheRunHasEnded)
{
  load_texts_english();
  auto* dialog = new t_progress_dialog_window(nullptr, "x", wxPoint(50, 50), wxSize(550, 340), wxCAPTION, wxIcon());
  int stops = 0;
  bool shown_after_close = false;
  dialog->prepare_for_run([&stops] { ++stops; });
  // Closing it (the Escape key) while the run goes on is a Stop; the dialog
  // stays until the main window's run timer ends it after the run.
  dialog->CallAfter([dialog] { dialog->Close(); });
  dialog->CallAfter([dialog, &shown_after_close] {
    shown_after_close = dialog->IsShown() && dialog->IsModal();
    dialog->end_after_run();
  });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  EXPECT_TRUE(shown_after_close);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(dialog->stop_button->IsEnabled());
  EXPECT_FALSE(dialog->IsShown());
  EXPECT_FALSE(dialog->step_timer.IsRunning());
  dialog->Destroy();
  pump_events();
}

// A run can be over before its showing has begun: the showing must not
// start then, for nothing would end it.
TEST(ProgressDialog, ARunThatEndedBeforeTheShowingShowsNothing)
{
  load_texts_english();
  auto* dialog = new t_progress_dialog_window(nullptr, "x", wxPoint(50, 50), wxSize(550, 340), wxCAPTION, wxIcon());
  dialog->prepare_for_run({});
  dialog->end_after_run();
  // Should the showing begin after all, it is ended from here, late: a call
  // queued now runs in its modal loop. Queued calls, not a clock, guard it.
  bool had_to_end_it = false;
  auto end_a_showing = [dialog, &had_to_end_it] {
    if (dialog->IsModal()) {
      had_to_end_it = true;
      dialog->EndModal(wxID_ABORT);
    }
  };
  dialog->CallAfter(end_a_showing);
  EXPECT_EQ(dialog->show_during_run(), wxID_CANCEL);
  pump_events();  // the guard's call runs here when no showing began
  EXPECT_FALSE(had_to_end_it);
  EXPECT_FALSE(dialog->IsShown());

  // The next run is shown again until its end.
  dialog->prepare_for_run({});
  bool shown = false;
  dialog->CallAfter([dialog, &shown, end_a_showing] {
    shown = dialog->IsShown() && dialog->IsModal();
    dialog->end_after_run();
    dialog->CallAfter(end_a_showing);  // should the end have left it showing
  });
  EXPECT_EQ(dialog->show_during_run(), wxID_CANCEL);
  pump_events();
  EXPECT_TRUE(shown);
  EXPECT_FALSE(had_to_end_it);
  dialog->Destroy();
  pump_events();
}

TEST(ProgressDialog, LabelsFollowTheLanguageLoadedSinceTheLastRun)
{
  load_texts_english();
  auto* dialog = new t_progress_dialog_window(nullptr, "x", wxPoint(50, 50), wxSize(550, 340), wxCAPTION, wxIcon());
  dialog->prepare_for_run({});
  load_language_texts("Chinese (Simplified)");
  ASSERT_STRNE(message_texts[msg_stop], "Stop") << "the test needs a language that translates Stop";
  dialog->prepare_for_run({});
  EXPECT_EQ(dialog->stop_button->GetLabel().utf8_string(), message_texts[msg_stop]);
  EXPECT_EQ(dialog->GetTitle().utf8_string(), message_texts[msg_optimizing_please_wait]);
  dialog->Destroy();
  pump_events();
  load_texts_english();
}

TEST(ProgressDialog, Picture)
{
  load_screenshot_language();
  auto* dialog = new t_progress_dialog_window(nullptr, "x", wxPoint(50, 50), wxSize(550, 340), wxCAPTION, wxIcon());
  dialog->prepare_for_run({});
  for (int i = 0; i < 40; ++i) {
    dialog->signal_progress();
    tick(*dialog);
  }
  dialog->step_timer.Stop();
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "progress_dialog");
  EXPECT_GE(picture.GetWidth(), 300);
  EXPECT_GE(distinct_colours(picture), 4);
  // Stop is drawn as a button, not as a bare label: its left edge, half way
  // down, stands out from the dialog's background beside it.
  const wxRect button = dialog->stop_button->GetRect();
  const int y = button.GetTop() + button.GetHeight() / 2;
  ASSERT_GE(button.GetLeft(), 3);
  ASSERT_LT(y, picture.GetHeight());
  auto grey = [&picture, y](int x) { return picture.GetRed(x, y) + picture.GetGreen(x, y) + picture.GetBlue(x, y); };
  EXPECT_GT(std::abs(grey(button.GetLeft()) - grey(button.GetLeft() - 3)), 30)
      << "edge " << grey(button.GetLeft()) << ", background " << grey(button.GetLeft() - 3);
  dialog->Destroy();
  pump_events();
}

TEST(LanguageDialog, PresetFindsTheStoredLanguageOrEnglish)
{
  t_choose_lang_window dialog(nullptr, "Language", wxDefaultPosition, wxDefaultSize, wxIcon());
  ASSERT_EQ(dialog.language_box->GetCount(), static_cast<unsigned>(language_count));
  EXPECT_EQ(dialog.language_box->GetSelection(), t_choose_lang_window::english_item);
  EXPECT_EQ(dialog.language_box->GetString(10), "English");
  struct t_case {
    const char* stored;
    int selected;
    const char* chosen;
  };
  const t_case cases[] = {
      {"Czech", 7, "Czech"},
      {"Chinese", 4, "Chinese (Simplified)"},
      {"Chinese (Traditional)", 5, "Chinese (Traditional)"},
      {"Romana", 27, "Romana"},
      {"Hindi", 10, "English"},
      {"", 10, "English"},
      {"Klingon", 10, "English"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.stored);
    dialog.language_box->SetSelection(0);
    dialog.preset(c.stored);
    EXPECT_EQ(dialog.language_box->GetSelection(), c.selected);
    EXPECT_EQ(dialog.chosen_name(), c.chosen);
  }
}

TEST(LanguageDialog, ClosingItCancels)
{
  auto* dialog = new t_choose_lang_window(nullptr, "Language", wxDefaultPosition, wxDefaultSize, wxIcon());
  dialog->CallAfter([dialog] { dialog->Close(); });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  dialog->Destroy();
  pump_events();
}

TEST(LanguageDialog, Picture)
{
  load_screenshot_language();
  auto* dialog = new t_choose_lang_window(nullptr, "Language", wxDefaultPosition, wxDefaultSize, wxIcon());
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "language_dialog");
  EXPECT_GE(picture.GetWidth(), 300);
  EXPECT_GE(distinct_colours(picture), 4);
  dialog->Destroy();
  pump_events();
}

}  // namespace
