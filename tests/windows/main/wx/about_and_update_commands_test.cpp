// The start page's About and Update commands, the update check run against
// a local HTTPS server that the test starts (and that stops with it).
#include <gtest/gtest.h>

#include <wx/utils.h>

#include <chrono>
#include <thread>

#include "dialogs/update_check.h"
#include "dialogs/wx/about_window.h"
#include "dialogs/wx/updates_window.h"
#include "dialogs/wx/web_browser.h"
#include "foundation/program_version.h"
#include "main_window_fixture.h"
#include "support/test_https_server.h"
#include "texts/message_table.h"

namespace {

void click(wxWindow& control)
{
  wxCommandEvent event(wxEVT_BUTTON, control.GetId());
  event.SetEventObject(&control);
  control.ProcessWindowEvent(event);
}

class AboutAndUpdateCommands : public t_main_window_test<> {
protected:
  static void SetUpTestSuite() { server = new t_test_https_server; }
  static void TearDownTestSuite()
  {
    delete server;
    server = nullptr;
  }

  // Points the check at the local server's path and presses Update; returns
  // once the outcome has been shown. The window thread is never blocked:
  // the press itself returns at once.
  void check_updates(const std::string& path, long time_limit_ms = 3000)
  {
    window->start_page->update_check_request.address = server->address(path);
    window->start_page->update_check_request.certificate_file = server->certificate_file();
    window->start_page->update_check_request.time_limit_ms = time_limit_ms;
    click(*window->start_page->updates_button);
    EXPECT_TRUE(window->start_page->update_check_running());
    EXPECT_FALSE(window->start_page->updates_button->IsEnabled()) << "one check at a time";
    EXPECT_TRUE(wxIsBusy()) << "the busy cursor shows the check under way";
    // The check ends at its own time limit; the guard only keeps a check
    // that never ends from hanging the test.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (window->start_page->update_check_running() && std::chrono::steady_clock::now() < give_up) {
      pump_events();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_FALSE(window->start_page->update_check_running());
    EXPECT_TRUE(window->start_page->updates_button->IsEnabled());
    EXPECT_FALSE(wxIsBusy());
  }

  static t_test_https_server* server;
};

t_test_https_server* AboutAndUpdateCommands::server = nullptr;

TEST_F(AboutAndUpdateCommands, AboutShowsTheProgramAndItsVersionAndIsMadeOnce)
{
  start({});
  t_dialog_answers dialogs;
  t_about_window_ktro* seen = nullptr;
  for (int i = 0; i < 2; ++i)
    dialogs.then([&](wxDialog& dialog) {
      auto* about = dynamic_cast<t_about_window_ktro*>(&dialog);
      EXPECT_NE(about, nullptr) << dialog.GetTitle();
      if (about == nullptr)
        return wxID_CANCEL;
      EXPECT_EQ(about->GetParent(), window);
      EXPECT_EQ(about->product_name_text->GetLabel(), "Ketrano");
      EXPECT_EQ(about->version_text->GetLabel().utf8_string(), program_version_text());
      if (seen != nullptr) {
        EXPECT_EQ(about, seen) << "the second use reuses the window";
      }
      seen = about;
      return wxID_OK;
    });
  click(*window->start_page->about_button);
  click(*window->start_page->about_button);
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(AboutAndUpdateCommands, ANewerVersionOpensTheWindowWithOnlyTheParsedNumbers)
{
  ASSERT_TRUE(server->started()) << server->error();
  start({});
  t_dialog_answers dialogs;
  dialogs.then([&](wxDialog& dialog) {
    auto* updates = dynamic_cast<t_updates_window*>(&dialog);
    EXPECT_NE(updates, nullptr) << dialog.GetTitle();
    if (updates == nullptr)
      return wxID_CANCEL;
    EXPECT_EQ(updates->GetTitle().utf8_string(), message_texts[msg_updates]);
    EXPECT_EQ(updates->current_version_text->GetLabelText().utf8_string(),
              std::string(message_texts[msg_current_version]) + ": " + program_version_text());
    // The file's mark and whatever follows never reach the screen.
    EXPECT_EQ(updates->new_version_text->GetLabelText().utf8_string(),
              std::string(message_texts[msg_new_version]) + ": 2024.1.0.0");
    EXPECT_EQ(updates->download_url.utf8_string(), download_page_address);
    return wxID_CANCEL;
  });
  check_updates("/text/2024.1.0.0.rc2%26%3Cb%3Ehttp://elsewhere%0A");
  EXPECT_EQ(dialogs.unanswered(), 0u);
  EXPECT_TRUE(reporter.messages.empty());
}

TEST_F(AboutAndUpdateCommands, EveryOtherOutcomeIsAMessageAndNoWindow)
{
  ASSERT_TRUE(server->started()) << server->error();
  start({});
  struct t_case {
    const char* name;
    std::string path;
    long time_limit_ms;
    std::string message;
  };
  const t_case cases[] = {
      {"Same", "/text/2023.4.8.4%0A", 3000, "You already have the latest version installed!"},
      {"Older", "/text/2022.12.1.1", 3000, "You already have the latest version installed!"},
      {"NotFound", "/missing", 3000, "Cannot read version file!"},
      {"Oversize", "/big", 3000, "Cannot read version file!"},
      {"Malformed", "/text/2023.5", 3000,
       std::string("Incomplete version number! Please contact us at ") + contact_address},
      {"TimeOut", "/slow", 300, "Cannot connect to the Internet! Please visit our website from a browser."},
  };
  t_dialog_answers dialogs;  // no answer queued: a window shown fails the test
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    reporter.messages.clear();
    check_updates(c.path, c.time_limit_ms);
    ASSERT_EQ(reporter.messages.size(), 1u);
    EXPECT_EQ(reporter.messages[0].text, c.message);
    EXPECT_EQ(reporter.messages[0].caption, "Message");
  }
  EXPECT_TRUE(dialogs.titles().empty());
  EXPECT_EQ(window->start_page->updates_dialog, nullptr);
}

TEST_F(AboutAndUpdateCommands, ClosingDuringACheckWaitsForItAndShowsNothing)
{
  ASSERT_TRUE(server->started()) << server->error();
  start({});
  window->start_page->update_check_request.address = server->address("/slow");
  window->start_page->update_check_request.certificate_file = server->certificate_file();
  // Long enough that the window is surely closed while the check still
  // waits, even on a loaded machine: a check that ended before the close
  // rightly tells its outcome.
  window->start_page->update_check_request.time_limit_ms = 3000;
  click(*window->start_page->updates_button);
  EXPECT_TRUE(window->start_page->update_check_running());
  EXPECT_TRUE(wxIsBusy());
  EXPECT_TRUE(close());
  pump_events();
  EXPECT_TRUE(reporter.messages.empty());
  EXPECT_FALSE(wxIsBusy()) << "the busy cursor goes with the window";
}

}  // namespace
