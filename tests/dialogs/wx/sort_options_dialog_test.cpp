// The sort order dialog: its buttons and keys, its texts, its picture.
#include <gtest/gtest.h>

#include "dialogs/wx/sort_options_dialog.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Checks the sort dialog, which answers with a return code: -4 for ascending, -5 for descending
// and wxID_CANCEL for Escape, Ctrl+W or the close box. Some tests send events to a dialog that is
// not shown and read the code directly, others queue the event and let ShowModal return it. Labels
// come from the global message table through set_labels, while the column name is set separately
// by the caller.
void click(wxButton& button)
{
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

void press_key(wxDialog& dialog, int key, bool control)
{
  // The key goes to the dialog as a char hook, the event wxWidgets sends ahead of normal key
  // handling, so the result does not depend on which control has the focus.
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = key;
  event.m_controlDown = control;
  event.SetEventObject(&dialog);
  dialog.ProcessWindowEvent(event);
}

t_sort_options_dialog* make_dialog()
{
  return new t_sort_options_dialog(nullptr, "Sort", wxDefaultPosition, wxDefaultSize, wxIcon());
}

TEST(SortOptionsDialog, EscapeAndCtrlWCancelOtherKeysDoNot)
{
  load_texts_english();
  t_sort_options_dialog* dialog = make_dialog();
  struct t_case {
    const char* name;
    int key;
    bool control;
    int result;  // 0: the dialog goes on
  };
  // Enter is among the keys that must do nothing here, since the dialog has two equal choices and
  // neither may be taken by accident.
  const t_case cases[] = {
      {"Escape", WXK_ESCAPE, false, wxID_CANCEL},
      {"CtrlW", 'W', true, wxID_CANCEL},
      {"WAlone", 'W', false, 0},
      {"CtrlQ", 'Q', true, 0},
      {"Enter", WXK_RETURN, false, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Set back to 0 before each key. Otherwise the rows that expect 0 would see the wxID_CANCEL
    // left by the rows before them.
    dialog->SetReturnCode(0);
    press_key(*dialog, c.key, c.control);
    EXPECT_EQ(dialog->GetReturnCode(), c.result);
  }
  dialog->SetReturnCode(0);
  click(*dialog->ascending_button);
  EXPECT_EQ(dialog->GetReturnCode(), -4);
  // No reset is needed between the two clicks, because the codes differ and a leftover -4 would
  // fail the check.
  click(*dialog->descending_button);
  EXPECT_EQ(dialog->GetReturnCode(), -5);
  dialog->Destroy();
  pump_events();
}

// Shown for real: a button ends the showing with its code, the close box
// and Escape with Cancel.
TEST(SortOptionsDialog, AModalShowingEndsWithTheCodeOfWhatWasPressed)
{
  load_texts_english();
  t_sort_options_dialog* dialog = make_dialog();
  // Queued beforehand because ShowModal does not return until something ends the dialog. The
  // lambda runs in the modal loop.
  dialog->CallAfter([dialog] { click(*dialog->descending_button); });
  EXPECT_EQ(dialog->ShowModal(), -5);
  // Ending the showing must hide the dialog but not destroy it, as the same object is shown three
  // more times.
  EXPECT_FALSE(dialog->IsShown());
  dialog->CallAfter([dialog] { dialog->Close(); });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  dialog->CallAfter([dialog] { press_key(*dialog, WXK_ESCAPE, false); });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  dialog->CallAfter([dialog] { click(*dialog->ascending_button); });
  EXPECT_EQ(dialog->ShowModal(), -4);
  dialog->Destroy();
  pump_events();
}

TEST(SortOptionsDialog, TextsOfTheLanguageNowAndALongColumnNameWidensIt)
{
  load_texts_english();
  load_language_texts("German");
  t_sort_options_dialog* dialog = make_dialog();
  dialog->set_labels();
  EXPECT_EQ(dialog->GetTitle().utf8_string(), message_texts[msg_sort]);
  EXPECT_EQ(dialog->ascending_button->GetLabel().utf8_string(), message_texts[msg_ascending]);
  EXPECT_EQ(dialog->descending_button->GetLabel().utf8_string(), message_texts[msg_descending]);
  // Shows that German was really loaded. Without this, the comparisons with the message table
  // would also hold for English.
  EXPECT_NE(dialog->ascending_button->GetLabel(), "Ascending");

  dialog->set_column_label("Length");
  dialog->Fit();
  // The width with a short name is the base to compare with. The long name is wider than the
  // buttons, so Fit has to make the dialog grow rather than cut the name off.
  const int narrow = dialog->GetSize().GetWidth();
  const wxString long_name = "A column with a very long name indeed, longer than both buttons";
  dialog->set_column_label(long_name);
  EXPECT_EQ(dialog->column_label->GetLabel(), long_name);
  dialog->Fit();
  EXPECT_GT(dialog->GetSize().GetWidth(), narrow);
  dialog->Destroy();
  pump_events();
  load_texts_english();
}

TEST(SortOptionsDialog, Picture)
{
  load_screenshot_language();
  t_sort_options_dialog* dialog = make_dialog();
  dialog->set_labels();
  // The message table holds UTF-8, so the text is converted explicitly and not by the current
  // locale.
  dialog->set_column_label(wxString::FromUTF8(message_texts[msg_length_482]));
  dialog->Fit();
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "sort_options_dialog");
  EXPECT_GE(distinct_colours(picture), 4) << "the two arrows and the text";
  dialog->Destroy();
  pump_events();
}

}  // namespace
