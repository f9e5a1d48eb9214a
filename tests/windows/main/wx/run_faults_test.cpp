// The run from the window as a user meets it when something goes wrong: a
// run that ends at once, Stop, an exception in an event handler, and where
// the file dialogs open.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/timer.h>

#include <gtk/gtk.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "controller/run_controller.h"
#include "drawing/results_view.h"
#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/progress_dialog_window.h"
#include "project/example_project.h"
#include "project/parts_stock_xml.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "wx/window_test.h"
#include "windows/main/wx/main_window_fixture.h"

namespace {

class RunFaults : public t_main_window_test<> {
protected:
  void SetUp() override
  {
    t_main_window_test::SetUp();
    start();
  }
};

// What the progress dialog was like at the run timer's first tick of a run
// (a run that ends at once has but one).
struct t_showing {
  bool seen = false;  // the run timer ticked while the dialog was modal
  bool shown = false;
  bool mapped = false;          // on the screen, not only in the toolkit's books
  int ticks_unseen = 0;         // run timer ticks without the modal dialog
  bool stopped_unseen = false;  // the guard stopped a run whose dialog never came
};

// The run timer ticks without a modal dialog after which the guard stops
// the run. It counts ticks, not time: a slow machine ticks no more often,
// while a dialog that never comes would leave a run of the highest level
// going for ever.
constexpr int ticks_before_the_guard = 400;

// Presses Start as the user does. The progress dialog is shown for real;
// at the run timer's first tick in its modal loop the showing is recorded
// and `in_dialog` runs (it may press Stop).
void press_start(t_main_ktro_window& window, t_dialog_answers& dialogs, std::vector<t_showing>& showings,
                 std::function<void(t_progress_dialog_window&)> in_dialog = {})
{
  showings.emplace_back();
  t_showing& showing = showings.back();
  dialogs.then([](wxDialog&) { return wxID_NONE; });
  // Bound last, called first: before the window's own handler of the tick.
  auto probe = [&window, &showing, in_dialog](wxTimerEvent& event) {
    event.Skip();
    if (showing.seen)
      return;
    if (progress_dialog == nullptr || !progress_dialog->IsModal()) {
      if (++showing.ticks_unseen == ticks_before_the_guard) {
        showing.stopped_unseen = true;
        window.run_coordinator.stop();
      }
      return;
    }
    showing.seen = true;
    showing.shown = progress_dialog->IsShown();
    showing.mapped = gtk_widget_get_mapped(progress_dialog->GetHandle());
    if (in_dialog)
      in_dialog(*progress_dialog);
  };
  window.Bind(wxEVT_TIMER, probe, id_run_timer);
  wxCommandEvent event(wxEVT_BUTTON, window.start_page->start_button->GetId());
  event.SetEventObject(window.start_page->start_button);
  window.start_page->start_button->ProcessWindowEvent(event);
  window.Unbind(wxEVT_TIMER, probe, id_run_timer);
  EXPECT_FALSE(showing.stopped_unseen) << "the run's dialog never came, and the run had to be stopped";
}

// The window's own main loop runs for a while, as between two clicks.
void idle_for(int milliseconds)
{
  wxGUIEventLoop loop;
  wxTimer end;
  end.Bind(wxEVT_TIMER, [&loop](wxTimerEvent&) { loop.Exit(); });
  end.StartOnce(milliseconds);
  loop.Run();
}

// The window system's notice that the dialog is on the screen, as it comes
// in from the X server.
void post_map_notice(wxWindow& window)
{
  GdkEvent* map = gdk_event_new(GDK_MAP);
  map->any.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(window.GetHandle())));
  map->any.send_event = TRUE;
  gdk_event_put(map);
  gdk_event_free(map);
}

void press_stop(t_progress_dialog_window& progress)
{
  wxCommandEvent stop(wxEVT_BUTTON, progress.stop_button->GetId());
  stop.SetEventObject(progress.stop_button);
  progress.stop_button->ProcessWindowEvent(stop);
}

// A new user's first runs: Start with no stock (the run ends at once with
// "Not all pieces..."), a stock row added, Start again and Stop, then a
// third run. Every run shows the progress dialog, with its Stop. The notice
// that the first dialog is on the screen comes in only after that run has
// already hidden it (a window manager slow to map it, a busy machine): the
// toolkit then takes the hidden dialog for shown.
TEST_F(RunFaults, EveryRunShowsTheProgressDialogAlsoAfterARunThatEndedAtOnce)
{
  the_project->clear_results();
  fill_example_project_true_shape(*the_project);
  const t_stock_list stock = the_project->stock;
  the_project->stock.clear();
  window->fill_tables_from_project();
  the_project->technical_parameters.true_shape.optimization_level = 1000000;
  t_dialog_answers dialogs;
  std::vector<t_showing> showings;

  press_start(*window, dialogs, showings, [](t_progress_dialog_window& progress) { post_map_notice(progress); });
  ASSERT_EQ(reporter.messages.size(), 1u);
  EXPECT_EQ(reporter.messages[0].text, message_texts[msg_not_all_pieces_have_been_optimized]);
  // The window waits for the user's next click.
  idle_for(200);

  window->stock_page->stock_grid->stock_list_to_grid(stock);
  press_start(*window, dialogs, showings, [](t_progress_dialog_window& progress) {
    const wxImage picture = capture_window(progress);
    save_screenshot(picture, "progress_dialog_during_run");
    EXPECT_GE(distinct_colours(picture), 4);
    press_stop(progress);
  });
  EXPECT_TRUE(window->run_coordinator.last_run_was_stopped());
  idle_for(200);

  the_project->clear_results();
  fill_example_project(*the_project);
  window->fill_tables_from_project();
  the_project->technical_parameters.rectangular.optimization_level = 1;
  press_start(*window, dialogs, showings);
  EXPECT_FALSE(window->run_coordinator.last_run_was_stopped());
  EXPECT_EQ(view_drawing.results_state, 1);

  ASSERT_EQ(showings.size(), 3u);
  for (std::size_t i = 0; i < showings.size(); ++i) {
    SCOPED_TRACE("run " + std::to_string(i + 1));
    EXPECT_TRUE(showings[i].seen);
    EXPECT_TRUE(showings[i].shown);
    EXPECT_TRUE(showings[i].mapped);
  }
  EXPECT_FALSE(window->run_in_progress());
  EXPECT_FALSE(progress_dialog->IsShown());
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

// ---- The exception barrier ---------------------------------------------------------------

// The program's own application object stands in for the test program's
// while it exists, so that an event a control handles meets the program's
// exception barrier just as under the toolkit's own loop. It notes whether
// the barrier asked the main loop to end.
class t_program_application {
public:
  t_program_application() : saved_(wxApp::GetInstance()), app_(std::make_unique<t_app>()) {}
  ~t_program_application()
  {
    app_.reset();
    wxApp::SetInstance(saved_);
  }
  bool ended() const { return app_->ended; }

private:
  struct t_app : KTROApp {
    void ExitMainLoop() override { ended = true; }
    bool ended = false;
  };
  wxAppConsole* saved_;
  std::unique_ptr<t_app> app_;
};

// A click on the button as the toolkit delivers it: an exception out of a
// handler goes to the application's barrier.
void click_as_the_toolkit(wxButton& button)
{
  wxCommandEvent event(wxEVT_BUTTON, button.GetId());
  event.SetEventObject(&button);
  button.HandleWindowEvent(event);
}

TEST_F(RunFaults, AnExceptionInAHandlerIsReportedAndTheProgramGoesOnWithTheTablesAsTyped)
{
  const int length = the_settings->parts_columns.Length;
  window->parts_page->parts_grid->SetCellValue(0, length, "1234");
  auto thrower = [](wxCommandEvent&) { throw std::runtime_error("the disk is full"); };
  window->start_page->start_button->Bind(wxEVT_BUTTON, thrower);
  bool ended = true;
  {
    t_program_application program;
    click_as_the_toolkit(*window->start_page->start_button);
    ended = program.ended();
  }
  window->start_page->start_button->Unbind(wxEVT_BUTTON, thrower);
  EXPECT_FALSE(ended);
  ASSERT_EQ(reporter.messages.size(), 1u) << "told, and asked nothing";
  EXPECT_EQ(reporter.messages[0].text, "Error: the disk is full");
  EXPECT_EQ(reporter.messages[0].caption, "Error");
  EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(0, length), "1234");

  // The window goes on: the next Start runs.
  fill_example_project(*the_project);
  window->fill_tables_from_project();
  the_project->technical_parameters.rectangular.optimization_level = 1;
  t_dialog_answers dialogs;
  std::vector<t_showing> showings;
  press_start(*window, dialogs, showings);
  EXPECT_EQ(view_drawing.results_state, 1);
}

// An exception that is not a standard one cannot be judged: the program
// ends, after the user was offered to save the parts, and the stock typed
// was kept as a close keeps it. They are there at the next start.
TEST_F(RunFaults, AnExceptionThatCannotBeJudgedEndsTheProgramAfterOfferingToSaveWhatWasTyped)
{
  finish_window_program();
  start_with_parts_in_no_file();
  ASSERT_TRUE(window->parts_page->parts_modified);
  window->parts_page->parts_grid->SetCellValue(0, the_settings->parts_columns.Length, "1234");
  window->stock_page->stock_grid->SetCellValue(0, the_settings->stock_columns.Length, "2777");
  auto thrower = [](wxCommandEvent&) { throw 42; };
  window->start_page->start_button->Bind(wxEVT_BUTTON, thrower);
  const std::string parts_path = test_home() + "/rescued_parts.xml";
  t_dialog_answers dialogs;
  reporter.answer_next(t_message_answer::yes);
  dialogs.then([&parts_path](wxDialog& dialog) {
    answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), parts_path);
    return wxID_OK;
  });
  bool ended = false;
  {
    t_program_application program;
    click_as_the_toolkit(*window->start_page->start_button);
    ended = program.ended();
  }
  window->start_page->start_button->Unbind(wxEVT_BUTTON, thrower);
  EXPECT_TRUE(ended);
  // The stock is kept as a close keeps it, without a question.
  ASSERT_EQ(reporter.messages.size(), 2u);
  EXPECT_EQ(reporter.messages[0].text, "Error: Unknown error");
  EXPECT_EQ(reporter.messages[1].text, message_texts[msg_do_you_want_to_save_the]);
  EXPECT_EQ(dialogs.unanswered(), 0u);

  // The next start: the stock file holds the stock typed, the parts file
  // the parts.
  finish_window_program();
  pump_events();
  std::string program = "ketrano";
  char* argv[] = {program.data(), nullptr};
  ASSERT_TRUE(start_window_program(1, argv));
  window = the_main_window;
  EXPECT_EQ(window->stock_page->stock_grid->GetCellValue(0, the_settings->stock_columns.Length), "2777");
  t_parts_list parts;
  ASSERT_TRUE(load_parts_file(parts, parts_path));
  window->parts_page->parts_grid->parts_list_to_grid(parts);
  EXPECT_EQ(window->parts_page->parts_grid->GetCellValue(0, the_settings->parts_columns.Length), "1234");

  // An exception that escapes the event loop: told, and nothing to save,
  // since the stock table holds what the stock file does.
  window->parts_page->parts_modified = false;
  reporter.messages.clear();
  try {
    throw std::logic_error("lost");
  } catch (...) {
    handle_unhandled_exception();
  }
  ASSERT_EQ(reporter.messages.size(), 1u) << reporter.messages.back().text;
  EXPECT_EQ(reporter.messages[0].text, "Error: lost");
}

// ---- Where the file dialogs open ----------------------------------------------------------

TEST_F(RunFaults, TheSaveDialogOpensInTheDocumentsFolderThenWhereTheLastFileWent)
{
  const std::string elsewhere = test_home() + "/projects";
  std::filesystem::create_directories(elsewhere);
  t_dialog_answers dialogs;
  std::vector<std::string> folders;
  auto answer_with = [&folders](const std::string& path) {
    return [&folders, path](wxDialog& dialog) {
      auto& chooser = dynamic_cast<wxFileDialog&>(dialog);
      folders.push_back(chooser.GetDirectory().utf8_string());
      answer_file_dialog(chooser, path);
      return wxID_OK;
    };
  };
  auto press_save = [this] {
    wxCommandEvent event(wxEVT_BUTTON, window->parts_page->save_parts_button->GetId());
    event.SetEventObject(window->parts_page->save_parts_button);
    window->parts_page->save_parts_button->ProcessWindowEvent(event);
  };
  window->parts_page->parts_file_path.clear();
  window->parts_page->parts_modified = true;
  dialogs.then(answer_with(elsewhere + "/first.xml"));
  press_save();
  EXPECT_EQ(window->parts_page->parts_file_path, elsewhere + "/first.xml");
  // A parts list not saved yet (as after a new one) asks for a file again.
  window->parts_page->parts_file_path.clear();
  window->parts_page->parts_modified = true;
  dialogs.then(answer_with(elsewhere + "/second.xml"));
  press_save();
  EXPECT_EQ(folders, (std::vector<std::string>{test_documents_folder(), elsewhere}));
  EXPECT_TRUE(std::filesystem::exists(elsewhere + "/second.xml"));
  EXPECT_EQ(dialogs.unanswered(), 0u);
}

}  // namespace
