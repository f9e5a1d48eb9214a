#pragma once
// What the main window tests share: each test starts from an empty program
// folder with seeded settings (no first-start dialog), starts the window
// program as the program itself does, and ends it afterwards. A fixture
// derives from it, with ::testing::TestWithParam<...> as the base where its
// tests take a parameter.

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/filedlg.h>

#include <filesystem>
#include <string>
#include <vector>

#include "dialogs/wx/file_choice.h"
#include "dialogs/wx/project_dialogs.h"
#include "grids/wx/table_grids.h"
#include "windows/main/wx/application.h"
#include "windows/main/wx/main_window.h"
#include "windows/main/wx/start_page.h"
#include "wx/window_test.h"

template <class t_base = ::testing::Test>
class t_main_window_test : public t_base {
protected:
  void SetUp() override
  {
    remove_program_folders();
    seed_interface_settings(false);
  }
  void TearDown() override
  {
    finish_window_program();
    pump_events();
  }

  // Start-up as the program runs it, with these arguments after the program
  // name; no argument opens no project. A project named is opened from a
  // copy in the temporary home, so that whatever a test writes there, the
  // shipped examples stay as they are.
  void start(std::vector<std::string> arguments = {KETRANO_EXAMPLE_PROJECT})
  {
    for (std::string& a : arguments)
      if (std::filesystem::is_regular_file(a) && a.rfind(test_home(), 0) != 0) {
        const std::string copy = test_home() + "/" + std::filesystem::path(a).filename().string();
        std::filesystem::copy_file(a, copy, std::filesystem::copy_options::overwrite_existing);
        a = copy;
      }
    arguments.insert(arguments.begin(), "ketrano");
    std::vector<char*> argv;
    for (std::string& a : arguments)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    ASSERT_TRUE(start_window_program(static_cast<int>(arguments.size()), argv.data()));
    ASSERT_NE(the_main_window, nullptr);
    window = the_main_window;
    pump_events();
  }

  // The example project's parts as the parts' Open leaves them: from their
  // own file (the copy of the example in the temporary home), unchanged,
  // so nothing asks to save them.
  void start_with_parts_from_their_file()
  {
    start();
    window->parts_page->make_parts_file_current(test_home() + "/example_project.xml");
  }

  // The example project's parts as a list of no file, changed (as after a
  // first start, or parts typed into an empty table): saving them asks for
  // a name, closing asks whether to save them.
  void start_with_parts_in_no_file()
  {
    start();
    window->parts_page->parts_file_path.clear();
    window->parts_page->parts_modified = true;
    window->parts_page->show_parts_file();
    window->update_parts_save_button();
  }

  // Project > Open on `path` as a user does it, the sections dialog
  // answered with its own choice (every section the file holds).
  void open_project_by_command(const std::string& path)
  {
    t_dialog_answers dialogs;
    dialogs.then([](wxDialog&) { return static_cast<int>(project_open_code); });
    dialogs.then([path](wxDialog& dialog) {
      answer_file_dialog(dynamic_cast<wxFileDialog&>(dialog), path);
      return static_cast<int>(wxID_OK);
    });
    dialogs.then([](wxDialog&) { return static_cast<int>(wxID_OK); });
    wxButton& project = *window->start_page->project_button;
    wxCommandEvent event(wxEVT_BUTTON, project.GetId());
    event.SetEventObject(&project);
    project.ProcessWindowEvent(event);
    EXPECT_EQ(dialogs.unanswered(), 0u);
  }

  // The parts table's rows marked as short (red), top to bottom.
  std::vector<int> red_rows() const
  {
    const t_parts_grid& grid = *window->parts_page->parts_grid;
    std::vector<int> rows;
    for (int r = 0; r < grid.GetNumberRows(); ++r)
      if (grid.cells().text_colour(r, grid.columns().Length) == t_text_colour::red)
        rows.push_back(r);
    return rows;
  }

  // Closes the window as the user does; true when it went (its destructor
  // forgets the_main_window).
  bool close()
  {
    window->Close();
    pump_events();
    return the_main_window == nullptr;
  }

  t_recording_reporter reporter;
  t_main_ktro_window* window = nullptr;
};
