// The About window and the window that offers a newer version: their texts,
// their browser buttons (answered by a recorder, so no browser starts) and
// their pictures.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/update_check.h"
#include "dialogs/wx/about_window.h"
#include "dialogs/wx/updates_window.h"
#include "dialogs/wx/web_browser.h"
#include "foundation/program_version.h"
#include "texts/languages.h"
#include "texts/message_table.h"
#include "wx/window_test.h"

namespace {

// Runs the button's handler before returning, so its effects can be checked on the next line. No
// mouse or shown window is needed, and an event the button leaves alone climbs to the dialog
// around it.
void click(wxButton& button)
{
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  // A new event has no source object, and a handler that asks for it would get null.
  event.SetEventObject(&button);
  button.ProcessWindowEvent(event);
}

// Stands in for the browser while it exists.
class t_browser_recorder {
public:
  t_browser_recorder()
  {
    // The launcher keeps a pointer to this object, so the recorder must stay where it was made.
    // Each address is appended in order, repeats included.
    set_browser_launcher([this](const wxString& address) { opened.push_back(address.utf8_string()); });
  }
  // Takes away the launcher before the vector it writes to is gone; a later click would otherwise
  // reach a dead object.
  ~t_browser_recorder() { set_browser_launcher({}); }
  std::vector<std::string> opened;
};

TEST(AboutWindow, NamesTheProgramAndItsOneVersionInEveryLanguage)
{
  load_texts_english();
  load_language_texts("German");
  auto* dialog = new t_about_window_ktro(nullptr, "About", wxPoint(50, 50), wxSize(450, 340), wxIcon());
  // Called directly because this test never shows the window; the title given to the constructor
  // must give way to the loaded text.
  dialog->set_labels();
  EXPECT_EQ(dialog->GetTitle().utf8_string(), message_texts[msg_about]);
  EXPECT_EQ(dialog->product_name_text->GetLabel(), "Ketrano");
  EXPECT_EQ(dialog->product_name_text->GetFont().GetWeight(), wxFONTWEIGHT_BOLD);
  EXPECT_EQ(dialog->version_text->GetLabel().utf8_string(), program_version_text());
  EXPECT_EQ(dialog->web_site_button->GetLabel().utf8_string(), web_site_address);
  EXPECT_EQ(dialog->contact_text->GetLabel().utf8_string(), contact_address);
  // Fitted to its contents, not the size it was made with.
  EXPECT_NE(dialog->GetSize(), wxSize(450, 340));
  // Destroy only queues the deletion of a top-level window, so events are pumped before the test
  // ends.
  dialog->Destroy();
  pump_events();
  // The texts are shared by the whole process; left in German they would reach the next test.
  load_texts_english();
}

TEST(AboutWindow, TheAddressOpensTheWebSiteAndOkEndsIt)
{
  load_texts_english();
  t_browser_recorder browser;
  auto* dialog = new t_about_window_ktro(nullptr, "About", wxDefaultPosition, wxDefaultSize, wxIcon());
  // Queued before ShowModal and run inside its loop. Capturing by reference holds because
  // ShowModal returns before the locals end.
  dialog->CallAfter([&] {
    click(*dialog->web_site_button);
    click(*dialog->web_site_button);
    EXPECT_TRUE(dialog->IsShown()) << "the address leaves the window open";
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    ok.SetEventObject(dialog);
    // Has to end the modal loop, or ShowModal below would not return.
    dialog->ProcessWindowEvent(ok);
  });
  EXPECT_EQ(dialog->ShowModal(), wxID_OK);
  // Comparing the whole list checks the count as well: two clicks, two openings.
  EXPECT_EQ(browser.opened, (std::vector<std::string>{web_site_address, web_site_address}));
  EXPECT_EQ(dialog->GetTitle().utf8_string(), message_texts[msg_about]) << "relabelled on show";
  dialog->Destroy();
  pump_events();
}

TEST(AboutWindow, Picture)
{
  load_screenshot_language();
  auto* dialog = new t_about_window_ktro(nullptr, "About", wxDefaultPosition, wxDefaultSize, wxIcon());
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "about_window");
  EXPECT_GE(distinct_colours(picture), 3);
  dialog->Destroy();
  pump_events();
}

// The caller owns the window and must Destroy it. The title is read at the call, so load the texts
// first.
t_updates_window* make_updates_window()
{
  return new t_updates_window(nullptr, wxString::FromUTF8(message_texts[msg_updates]), wxDefaultPosition, wxDefaultSize,
                              wxIcon());
}

TEST(UpdatesWindow, ShowsBothVersionsAsTextTheNewOneInRed)
{
  load_texts_english();
  load_language_texts("German");
  t_updates_window* dialog = make_updates_window();
  dialog->set_labels();
  dialog->set_versions("2023.4.8.4.beta", "2024.1.0.0");
  EXPECT_EQ(dialog->download_button->GetLabel().utf8_string(), message_texts[msg_download]);
  EXPECT_EQ(dialog->current_version_text->GetLabelText().utf8_string(),
            std::string(message_texts[msg_current_version]) + ": 2023.4.8.4.beta");
  EXPECT_EQ(dialog->new_version_text->GetLabelText().utf8_string(),
            std::string(message_texts[msg_new_version]) + ": 2024.1.0.0");
  EXPECT_EQ(dialog->new_version_text->GetForegroundColour(), wxColour(255, 0, 0));
  // A '&' is a character, not a mnemonic mark.
  dialog->set_versions("1&2", "3&&4");
  // GetLabelText strips mnemonic marks: an unescaped "1&2" would read back as "12" and "3&&4" as
  // "3&4". Getting both back unchanged shows that set_versions escapes them.
  EXPECT_EQ(dialog->current_version_text->GetLabelText().utf8_string(),
            std::string(message_texts[msg_current_version]) + ": 1&2");
  EXPECT_EQ(dialog->new_version_text->GetLabelText().utf8_string(),
            std::string(message_texts[msg_new_version]) + ": 3&&4");
  dialog->Destroy();
  pump_events();
  load_texts_english();
}

TEST(UpdatesWindow, EachDownloadOpensTheFixedPageAndTheCloseBoxEndsIt)
{
  load_texts_english();
  t_browser_recorder browser;
  t_updates_window* dialog = make_updates_window();
  dialog->set_versions("2023.4.8.4.beta", "2023.4.8.5");
  dialog->CallAfter([&] {
    click(*dialog->download_button);
    click(*dialog->download_button);
    EXPECT_TRUE(dialog->IsShown());
    // Queued after both clicks, this ends the loop as the close box would, hence wxID_CANCEL.
    dialog->Close();
  });
  EXPECT_EQ(dialog->ShowModal(), wxID_CANCEL);
  EXPECT_EQ(browser.opened, (std::vector<std::string>{download_page_address, download_page_address}));
  dialog->Destroy();
  pump_events();
}

TEST(UpdatesWindow, Picture)
{
  load_screenshot_language();
  t_updates_window* dialog = make_updates_window();
  dialog->set_versions(wxString::FromUTF8(program_version_text()), "2024.1.0.0");
  // Fitted after the versions are set, since their length decides the width needed.
  dialog->Fit();
  dialog->Centre();
  dialog->Show();
  const wxImage picture = capture_window(*dialog);
  save_screenshot(picture, "updates_window");
  EXPECT_GE(distinct_colours(picture), 4) << "the red version among the others";
  dialog->Destroy();
  pump_events();
}

}  // namespace
