#pragma once
// What every window test shares. The test program's own main (in this
// library) starts the toolkit once per process, with HOME and the XDG
// folders pointed into a fresh temporary folder (Documents included),
// LANG=C.UTF-8, and toolkit assertions turned into test failures. Listing
// the tests (which the build does, without a display) starts nothing.
//
// Helpers:
// - the temporary folders and a seeded settings file, so that no
//   first-start dialog appears unless the test wants it;
// - t_dialog_answers: answers the modal dialogs the code under test shows,
//   without showing them (a dialog nobody expected fails the test and is
//   cancelled, so a test never hangs);
// - t_recording_reporter: records the messages the program gives the user
//   and answers its questions;
// - pictures: capture a window, save it to build/screenshots, count colours.

#include <wx/dialog.h>
#include <wx/grid.h>
#include <wx/image.h>
#include <wx/modalhook.h>
#include <wx/window.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "messages/message_reporter.h"

// ---- Folders -------------------------------------------------------------------

// The temporary home folder of this test process, without trailing '/'.
const std::string& test_home();
// Its Documents folder (XDG_DOCUMENTS_DIR); it exists.
std::string test_documents_folder();
// Documents/Ketrano/settings/ (the program's settings folder), made on
// demand; ends in '/'.
std::string test_settings_folder();
// Writes the settings folder's interface.xml holding only first_start.
void seed_interface_settings(bool first_start = false);
// Removes Documents/Ketrano with everything in it.
void remove_program_folders();
std::string read_text_file(const std::string& path);
void write_text_file(const std::string& path, const std::string& content);

// ---- Events ----------------------------------------------------------------------

// Lets the toolkit handle what is pending (layout, paint, pending deletion
// of windows) without a main loop running.
void pump_events();
// The window that has the focus once the toolkit has settled, waiting (at
// most two seconds) until it is `expected`. Window tests running beside
// this one share the display, and a window they show takes the display's
// focus from this program (nothing here has the focus then); raising
// `expected`'s window again gives the focus back to its own focused field.
wxWindow* focus_after_settling(const wxWindow* expected);
// Types into a grid cell through its editor, as the user does, and ends the
// edit as Enter does: the grid's cell-changing and cell-changed events follow.
void type_into(wxGrid& grid, int row, int column, const wxString& text);

// A message telling that `path` was not written: "Cannot save the file: ",
// the path, then on the next line the writer's reason, which must hold
// `reason` (any reason when empty).
void expect_not_written(const std::string& text, const std::string& path, const std::string& reason);

// ---- Modal dialogs ----------------------------------------------------------------

// While it exists, every modal dialog the code shows is answered from the
// queue instead of being shown: an answer returns the dialog's result (it
// may first drive the dialog's members). An answer may also return wxID_NONE
// to let the dialog be shown for real (then something else must end it).
class t_dialog_answers : public wxModalDialogHook {
public:
  using t_answer = std::function<int(wxDialog&)>;

  t_dialog_answers() { Register(); }
  ~t_dialog_answers() override;

  void then(t_answer answer) { answers_.push_back(std::move(answer)); }
  // The titles of the dialogs seen, in order.
  const std::vector<std::string>& titles() const { return titles_; }
  std::size_t unanswered() const { return answers_.size(); }

protected:
  int Enter(wxDialog* dialog) override;
  void Exit(wxDialog*) override {}

private:
  std::deque<t_answer> answers_;
  std::vector<std::string> titles_;
};

// Presses the OK button of a dialog an answer holds, as the user does, so
// the dialog's own handler checks what was typed; gives back the answer to
// return: OK when the dialog accepted, Cancel when it refused (it would stay
// open for the user to mend the field).
int answer_by_pressing_ok(wxDialog& dialog);

// ---- Messages -------------------------------------------------------------------------

struct t_recorded_message {
  std::string text;
  std::string caption;
  t_message_buttons buttons;
};

// Installed while it exists. Questions take the queued answers in order; a
// question with no answer queued fails the test and is answered Cancel.
class t_recording_reporter : public t_message_reporter {
public:
  t_recording_reporter() { set_message_reporter(this); }
  ~t_recording_reporter() override { set_message_reporter(nullptr); }

  void answer_next(t_message_answer answer) { answers_.push_back(answer); }
  t_message_answer show(const std::string& text, const std::string& caption, t_message_buttons buttons,
                        t_message_icon icon) override;

  std::vector<t_recorded_message> messages;

private:
  std::deque<t_message_answer> answers_;
};

// ---- Pictures -------------------------------------------------------------------------

// What the window shows on screen now (it must be shown; events are pumped
// first so that it is painted).
wxImage capture_window(wxWindow& window);
// The same for a widget of the toolkit that no window of ours holds (a
// message box, a menu while it pops up).
wxImage capture_widget(WXWidget widget);
// The toolkit's message box that is up now, or null.
WXWidget shown_message_box();
// The language the pictures are made in: KETRANO_SCREENSHOT_LANGUAGE, or
// English. Loads its texts.
std::string load_screenshot_language();
// Saves build/screenshots/<name>.png, or build/screenshots/<language>/
// <name>.png when a language other than English was asked for.
void save_screenshot(const wxImage& image, const std::string& name);
int distinct_colours(const wxImage& image);
