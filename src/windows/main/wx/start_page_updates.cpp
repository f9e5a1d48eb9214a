// The start page's About and Update commands.
#include <wx/utils.h>

#include "messages/message_reporter.h"
#include "dialogs/wx/about_window.h"
#include "dialogs/wx/updates_window.h"
#include "foundation/program_version.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/start_page.h"

void t_start_page::on_about_clicked(wxCommandEvent&)
{
  if (about_dialog == nullptr)
    about_dialog = new t_about_window_ktro(wxGetTopLevelParent(this), "About", wxPoint(50, 50), wxSize(450, 340),
                                           app_icon != nullptr ? *app_icon : wxNullIcon);
  about_dialog->CentreOnParent(wxBOTH);
  about_dialog->ShowModal();
}

void t_start_page::on_check_updates_clicked(wxCommandEvent&)
{
  if (update_check_thread.joinable())
    return;
  updates_button->Disable();
  // The check may take up to its time limit: the busy cursor tells the user
  // it is under way, while the window stays usable.
  wxBeginBusyCursor();
  update_check_busy_ = true;
  // The thread gets its own copy of the request and hands back only the
  // outcome; CallAfter queues it to the window thread safely.
  try {
    update_check_thread = std::thread([this, request = update_check_request] {
      t_update_outcome outcome;  // cannot connect, unless the fetch gets further
      try {
        outcome = judge_version_file(fetch_small_file(request), program_version_text());
      } catch (...) {
        // Out of memory on the way: told as no connection, never an ended program.
      }
      CallAfter([this, outcome] { finish_update_check(outcome); });
    });
  } catch (...) {
    end_update_check_busy();
    updates_button->Enable();
    throw;
  }
}

void t_start_page::end_update_check_busy()
{
  if (!update_check_busy_)
    return;
  update_check_busy_ = false;
  wxEndBusyCursor();
}

void t_start_page::finish_update_check(const t_update_outcome& outcome)
{
  // The thread has nothing left to do once it queued the outcome.
  if (update_check_thread.joinable())
    update_check_thread.join();
  end_update_check_busy();
  updates_button->Enable();
  if (outcome.verdict != t_update_verdict::newer) {
    report_message(update_message_text(outcome.verdict), update_message_caption,
                   outcome.verdict == t_update_verdict::up_to_date ? t_message_icon::information
                                                                   : t_message_icon::warning);
    return;
  }
  if (updates_dialog == nullptr)
    updates_dialog =
        new t_updates_window(wxGetTopLevelParent(this), wxString::FromUTF8(message_texts[msg_updates]),
                             wxDefaultPosition, wxDefaultSize, app_icon != nullptr ? *app_icon : wxNullIcon);
  updates_dialog->set_versions(wxString::FromUTF8(program_version_text()), wxString::FromUTF8(outcome.new_version));
  updates_dialog->Fit();
  updates_dialog->CentreOnParent(wxBOTH);
  updates_dialog->ShowModal();
}
