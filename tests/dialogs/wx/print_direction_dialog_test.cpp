// The print direction dialog: its three directions, its texts taken anew at
// every showing, how a showing ends, and its picture.
#include <gtest/gtest.h>

#include <wx/button.h>

#include "dialogs/wx/print_direction_selector_window.h"
#include "drawing/sheet_print_pages.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Checks that the print direction dialog turns its three items into the direction constants,
// refreshes its texts on showing and reports how it was closed. The tests share make_dialog, work
// on direction_box directly and read the result through get_direction. Language changes go through
// the global message table, so tests that switch it load English again at the end. Modal tests
// queue their action before ShowModal, which blocks until that action ends it.
t_print_direction_selector_window* make_dialog()
{
  return new t_print_direction_selector_window(nullptr, "Print", wxDefaultPosition, wxDefaultSize, wxIcon());
}

std::string item(const t_print_direction_selector_window& dialog, unsigned int k)
{
  return dialog.direction_box->GetString(k).utf8_string();
}

TEST(PrintDirectionDialog, ItemsAreTheDirectionsOfThePrintoutsInOrder)
{
  load_texts_english();
  t_print_direction_selector_window* dialog = make_dialog();
  ASSERT_EQ(dialog->direction_box->GetCount(), 3u);
  // Nothing has been selected yet, so this is the choice a user gets by pressing OK at once.
  EXPECT_EQ(dialog->get_direction(), print_direction_upright) << "the first use shows \"As it is\"";
  struct t_case {
    int item;
    const char* text;
    int direction;
  };
  const t_case cases[] = {
      {0, "As it is", print_direction_upright},
      {1, "Rotated", print_direction_turned},
      {2, "Automatic", print_direction_automatic},
  };
  // Position and text are checked along with the direction: reordering the items without changing
  // the mapping would print the wrong way round.
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(item(*dialog, c.item), c.text);
    dialog->direction_box->SetSelection(c.item);
    EXPECT_EQ(dialog->get_direction(), c.direction);
  }
  dialog->Destroy();
  pump_events();
}

TEST(PrintDirectionDialog, EveryShowingTakesTheTextsOfTheLanguageNow)
{
  load_texts_english();
  t_print_direction_selector_window* dialog = make_dialog();
  // Selected while the texts are still English, so that the index has to survive two replacements
  // of the item texts.
  dialog->direction_box->SetSelection(2);
  load_language_texts("German");
  // Guards the comparisons below: were German not loaded, they would pass with the dialog's old
  // English texts.
  ASSERT_STRNE(message_texts[msg_as_it_is], "As it is");
  dialog->Show();
  pump_events();
  EXPECT_EQ(dialog->GetTitle().utf8_string(), message_texts[msg_print]);
  EXPECT_EQ(dialog->direction_box->GetLabel().utf8_string(), message_texts[msg_direction]);
  EXPECT_EQ(item(*dialog, 0), message_texts[msg_as_it_is]);
  EXPECT_EQ(item(*dialog, 1), message_texts[msg_rotated]);
  EXPECT_EQ(item(*dialog, 2), message_texts[msg_automatic]);
  // The whole dialog still shows its longest item.
  EXPECT_GE(dialog->direction_box->GetSize().GetWidth(), dialog->direction_box->GetBestSize().GetWidth());
  // Hidden first, so that the next Show is a real new showing and takes the texts again.
  dialog->Hide();
  load_texts_english();
  dialog->Show();
  pump_events();
  EXPECT_EQ(item(*dialog, 0), "As it is");
  // The choice stays from one use to the next.
  EXPECT_EQ(dialog->get_direction(), print_direction_automatic);
  dialog->Destroy();
  pump_events();
}

// Shown for real: OK ends with wxID_OK, the close box and Escape with
// Cancel, which the callers take as "print nothing".
TEST(PrintDirectionDialog, AModalShowingEndsWithOkOrCancel)
{
  load_texts_english();
  t_print_direction_selector_window* dialog = make_dialog();
  // CallAfter only queues the lambda. It runs inside the event loop that ShowModal starts, when
  // the dialog is up and can be ended.
  dialog->CallAfter([dialog] {
    dialog->direction_box->SetSelection(1);
    auto* ok = dynamic_cast<wxButton*>(dialog->FindWindow(wxID_OK));
    ASSERT_NE(ok, nullptr);
    wxCommandEvent event(wxEVT_BUTTON, wxID_OK);
    event.SetEventObject(ok);
    ok->ProcessWindowEvent(event);
  });
  EXPECT_EQ(dialog->ShowModal(), wxID_OK);
  EXPECT_EQ(dialog->get_direction(), print_direction_turned);
  // The same dialog object is shown again, so ending one showing must leave it usable for the
  // next.
  dialog->CallAfter([dialog] { dialog->Close(); });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  dialog->CallAfter([dialog] {
    // wxWidgets offers a key to the dialog as a char hook event before the focused control gets
    // it, so Escape is sent in that form.
    wxKeyEvent escape(wxEVT_CHAR_HOOK);
    escape.m_keyCode = WXK_ESCAPE;
    escape.SetEventObject(dialog);
    dialog->ProcessWindowEvent(escape);
  });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  dialog->Destroy();
  pump_events();
}

TEST(PrintDirectionDialog, Picture)
{
  load_screenshot_language();
  t_print_direction_selector_window* dialog = make_dialog();
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "print_direction_dialog");
  EXPECT_GE(distinct_colours(picture), 4);
  dialog->Destroy();
  pump_events();
  load_texts_english();
}

}  // namespace
