// The program's message box: the native box is really shown, read through
// its GTK window while it is up, and answered.
#include <gtk/gtk.h>

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <string>

#include "dialogs/wx/message_box_reporter.h"
#include "wx/window_test.h"

namespace {

TEST(MessageBoxReporter, TheBoxCarriesItsCaptionAndReturnsTheAnswer)
{
  struct t_case {
    const char* caption;
    t_message_buttons buttons;
    GtkResponseType pressed;
    t_message_answer answer;
  };
  // "Message" is the toolkit's own default caption, which the native box
  // would leave off.
  const t_case cases[] = {
      {"Message", t_message_buttons::ok, GTK_RESPONSE_OK, t_message_answer::ok},
      {"Shape", t_message_buttons::ok, GTK_RESPONSE_OK, t_message_answer::ok},
      {"Message", t_message_buttons::yes_no, GTK_RESPONSE_NO, t_message_answer::no},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(std::string(c.caption) + " " + std::to_string(static_cast<int>(c.buttons)));
    std::string title = "(no box shown)";
    std::string text;
    wxTimer answer;
    answer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
      GtkWindow* box = GTK_WINDOW(shown_message_box());
      if (box == nullptr) {
        answer.StartOnce(20);  // not up yet
        return;
      }
      const gchar* shown = gtk_window_get_title(box);
      title = shown != nullptr ? shown : "";
      gtk_dialog_response(GTK_DIALOG(box), c.pressed);
    });
    answer.StartOnce(20);
    t_message_box_reporter reporter;
    const t_message_answer got =
        reporter.show("Cannot read version file!", c.caption, c.buttons, t_message_icon::information);
    EXPECT_EQ(title, c.caption);
    EXPECT_EQ(got, c.answer);
    pump_events();
  }
}

}  // namespace
