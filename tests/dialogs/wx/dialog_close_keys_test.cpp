// Escape on the settings windows shown for real: each ends with Cancel, as
// its Cancel button does.
#include <gtest/gtest.h>

#include <functional>

#include "dialogs/wx/interface_settings_window.h"
#include "dialogs/wx/technical_settings_window.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// What ShowModal gives when the key left the dialog open (the test then
// ends it itself, so it never hangs).
constexpr int still_open = 4242;

void press_key(wxDialog& dialog, int key, bool control)
{
  wxKeyEvent event(wxEVT_CHAR_HOOK);
  event.m_keyCode = key;
  event.m_controlDown = control;
  event.SetEventObject(&dialog);
  dialog.ProcessWindowEvent(event);
}

// Shows the dialog for real and presses the key once it runs.
int result_of_key(wxDialog& dialog, int key, bool control)
{
  dialog.CallAfter([&dialog, key, control] {
    press_key(dialog, key, control);
    if (dialog.IsModal())
      dialog.EndModal(still_open);
  });
  return dialog.ShowModal();
}

TEST(DialogCloseKeys, EscapeEndsEachSettingsWindowWithCancel)
{
  load_texts_english();
  struct t_dialog_kind {
    const char* name;
    std::function<wxDialog*()> make;
  };
  const t_dialog_kind kinds[] = {
      {"technical settings",
       [] {
         return new t_technical_settings_ktro_window(nullptr, "Technical Settings", wxPoint(50, 50), wxSize(750, 340),
                                                     wxIcon());
       }},
      {"multi-stage settings",
       [] {
         return new t_technical_settings_multi_stage_window(nullptr, "Multiple stages", wxDefaultPosition,
                                                            wxDefaultSize, wxIcon());
       }},
      {"interface settings",
       [] {
         return new t_interface_settings_window(nullptr, "Interface Settings", wxPoint(50, 0), wxSize(450, -1),
                                                wxIcon());
       }},
  };
  for (const t_dialog_kind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    wxDialog* dialog = kind.make();
    EXPECT_EQ(result_of_key(*dialog, WXK_ESCAPE, false), wxID_CANCEL);
    // Other keys go to the controls.
    EXPECT_EQ(result_of_key(*dialog, 'W', false), still_open);
    dialog->Destroy();
    pump_events();
  }
}

}  // namespace
