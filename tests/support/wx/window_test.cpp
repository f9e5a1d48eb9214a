/*
 * Runs window tests against a live GTK toolkit inside one test process. main registers an
 * environment whose SetUp makes a private home folder, points the environment variables into it
 * and starts the toolkit before the first test; TearDown undoes this. The helpers write and read
 * files there, handle events without a main loop, answer dialogs and messages from queues, and
 * draw widgets into images. The folder helpers build on home_folder, which is empty until SetUp
 * has run.
 */
#include "wx/window_test.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filedlg.h>
#include <wx/init.h>
#include <wx/textctrl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "texts/languages.h"
#include "texts/message_table.h"

namespace {

std::string home_folder;

// Reports a non-fatal failure at the toolkit's own file and line, so the test goes on after the
// assertion.
void fail_on_toolkit_assert(const wxString& file, int line, const wxString& function, const wxString& condition,
                            const wxString& message)
{
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << function.utf8_str() << ": "
                                        << condition.utf8_str() << " " << message.utf8_str();
}

class t_toolkit_environment : public ::testing::Environment {
public:
  t_toolkit_environment(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // The order matters: the toolkit and its libraries read these variables as they start and may
  // keep the values, so all of them are set before wxEntryStart.
  void SetUp() override
  {
    char pattern[] = "/tmp/ketrano_window_test_XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    home_folder = pattern;
    ::setenv("HOME", home_folder.c_str(), 1);
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const std::string path = home_folder + "/" + folder;
      std::filesystem::create_directories(path);
      // A runtime folder is expected to be open to its owner alone; the other folders get the same
      // mode.
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
      ::setenv(folder, path.c_str(), 1);
    }
    std::filesystem::create_directories(home_folder + "/Documents");
    ::setenv("XDG_DOCUMENTS_DIR", (home_folder + "/Documents").c_str(), 1);
    ::setenv("LANG", "C.UTF-8", 1);
    ::unsetenv("LC_ALL");
    // The accessibility bus is not there under a bare X server.
    ::setenv("NO_AT_BRIDGE", "1", 1);
    // Set before wxEntryStart so that the toolkit uses this GUI application object instead of
    // looking for one to create. wxEntryCleanup deletes it.
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc_, argv_)) << "the toolkit did not start (no display?)";
    // Runs the application's own initialisation without entering the main loop; the tests pump
    // events themselves.
    wxTheApp->CallOnInit();
    wxInitAllImageHandlers();
    wxSetAssertHandler(fail_on_toolkit_assert);
  }

  void TearDown() override
  {
    // Lets windows waiting for deletion go while the toolkit still runs. The home folder is
    // removed last, after the toolkit has stopped using it.
    pump_events();
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home_folder, ignored);
  }

private:
  int argc_;
  char** argv_;
};

std::string title_of(wxDialog& dialog)
{
  // A file chooser keeps its title as its message.
  if (auto* chooser = dynamic_cast<wxFileDialogBase*>(&dialog))
    return chooser->GetMessage().utf8_string();
  return dialog.GetTitle().utf8_string();
}

}  // namespace

// ---- Folders ----------------------------------------------------------------------

const std::string& test_home()
{
  return home_folder;
}

std::string test_documents_folder()
{
  return home_folder + "/Documents";
}

std::string test_settings_folder()
{
  const std::string folder = test_documents_folder() + "/Ketrano/settings/";
  std::filesystem::create_directories(folder);
  return folder;
}

void seed_interface_settings(bool first_start)
{
  // Replaces any earlier interface.xml, so the last call before the program reads its settings
  // decides.
  write_text_file(test_settings_folder() + "interface.xml",
                  std::string("<?xml version=\"1.0\"?>\n<data>\n\t<first_start>") + (first_start ? "1" : "0") +
                      "</first_start>\n</data>\n");
}

void remove_program_folders()
{
  std::error_code ignored;
  std::filesystem::remove_all(test_documents_folder() + "/Ketrano", ignored);
}

// A file that cannot be opened gives an empty string, the same as an empty file. Binary mode keeps
// the bytes unchanged.
std::string read_text_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the whole file; its folder must exist already. The assertion leaves only this function,
// so the caller goes on after a failure.
void write_text_file(const std::string& path, const std::string& content)
{
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
  ASSERT_TRUE(out.good()) << path;
}

// ---- Events ----------------------------------------------------------------------

void pump_events()
{
  // Several rounds, because handling one event can queue others. Yield(true) does nothing when a
  // yield is already under way, and ProcessIdle also deletes the windows waiting for destruction.
  for (int i = 0; i < 5; ++i) {
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
  }
}

int answer_by_pressing_ok(wxDialog& dialog)
{
  // Clears the result first, so that one left by an earlier press is not taken for acceptance. If
  // the handler refuses, the code stays wxID_NONE and the function returns Cancel.
  dialog.SetReturnCode(wxID_NONE);
  wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
  // A handler that asks the event for its source gets the dialog's real OK button.
  ok.SetEventObject(dialog.FindWindow(wxID_OK));
  dialog.ProcessWindowEvent(ok);
  return dialog.GetReturnCode() == wxID_OK ? static_cast<int>(wxID_OK) : static_cast<int>(wxID_CANCEL);
}

wxWindow* focus_after_settling(const wxWindow* expected)
{
  // The pauses add up to 200 x 10 ms = 2 s. The window is raised in the first round and then at
  // most every twentieth, and only while nothing in this program has the focus, so a wrongly
  // focused field is returned for the caller to see.
  for (int i = 0; i < 200 && wxWindow::FindFocus() != expected; ++i) {
    if (wxWindow::FindFocus() == nullptr && i % 20 == 0)
      wxGetTopLevelParent(const_cast<wxWindow*>(expected))->Raise();
    pump_events();
    wxMilliSleep(10);
  }
  return wxWindow::FindFocus();
}

void type_into(wxGrid& grid, int row, int column, const wxString& text)
{
  grid.SetGridCursor(row, column);
  grid.MakeCellVisible(row, column);
  // Lets the scrolling and layout settle before the editor is placed over the cell.
  pump_events();
  grid.EnableCellEditControl();
  // Fails when the cell is read-only or a handler vetoed the edit.
  ASSERT_TRUE(grid.IsCellEditControlShown());
  wxGridCellEditor* editor = grid.GetCellEditor(row, column);
  auto* control = dynamic_cast<wxTextCtrl*>(editor->GetControl());
  // GetCellEditor hands out a counted reference, which has to be given back. The grid holds its
  // own, so the control stays valid. Cells edited by anything but a wxTextCtrl fail the check
  // below.
  editor->DecRef();
  ASSERT_NE(control, nullptr);
  control->SetValue(text);
  // Ending the edit is what moves the text from the control into the grid.
  grid.DisableCellEditControl();
}

// ---- Modal dialogs -----------------------------------------------------------------

t_dialog_answers::~t_dialog_answers()
{
  // Takes the hook out of the toolkit's list while the queue it answers from still exists.
  Unregister();
}

int t_dialog_answers::Enter(wxDialog* dialog)
{
  // Recorded before the queue is looked at, so titles() also holds the dialogs nobody expected.
  titles_.push_back(title_of(*dialog));
  if (answers_.empty()) {
    ADD_FAILURE() << "a dialog nobody expected: \"" << titles_.back() << "\"";
    return wxID_CANCEL;
  }
  // Moved out and popped before the call, because an answer may open another dialog: the nested
  // Enter then takes the next entry instead of this one again.
  t_answer answer = std::move(answers_.front());
  answers_.pop_front();
  return answer(*dialog);
}

// ---- Messages ---------------------------------------------------------------------

t_message_answer t_recording_reporter::show(const std::string& text, const std::string& caption,
                                            t_message_buttons buttons, t_message_icon)
{
  // Each message is recorded, but one with only an OK button returns before the queue is touched.
  // Queued answers are therefore spent on questions alone.
  messages.push_back({text, caption, buttons});
  if (buttons == t_message_buttons::ok)
    return t_message_answer::ok;
  if (answers_.empty()) {
    ADD_FAILURE() << "a question nobody expected: \"" << text << "\"";
    return t_message_answer::cancel;
  }
  const t_message_answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

// ---- Pictures ---------------------------------------------------------------------

wxImage capture_window(wxWindow& window)
{
  pump_events();
  return capture_widget(window.GetHandle());
}

wxImage capture_widget(WXWidget widget)
{
  // Drawn by the toolkit into an image of our own, synchronously: the
  // screen is painted at the toolkit's own pace and cannot be read back
  // reliably. The pending size allocations are made first.
  if (GTK_IS_CONTAINER(widget))
    gtk_container_check_resize(GTK_CONTAINER(widget));
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  // At least one pixel each way, so that a widget without a size still gives a valid image and
  // surface.
  wxImage image(std::max(width, 1), std::max(height, 1));
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.GetWidth(), image.GetHeight());
  cairo_t* context = cairo_create(surface);
  gtk_widget_draw(widget, context);
  cairo_destroy(context);
  // Drawing has to be flushed before the pixel memory is read directly.
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < image.GetHeight(); ++y)
    for (int x = 0; x < image.GetWidth(); ++x) {
      std::uint32_t pixel = 0;
      // A CAIRO_FORMAT_RGB24 pixel is a 32-bit number in the machine's byte order with the top
      // byte unused: 0x00ff8000 gives red 255, green 128, blue 0. Rows are found by the stride in
      // bytes, since cairo decides the row length.
      std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + 4 * x, 4);
      image.SetRGB(x, y, (pixel >> 16) & 0xff, (pixel >> 8) & 0xff, pixel & 0xff);
    }
  // The pixel pointer belongs to the surface, so this comes after the copying.
  cairo_surface_destroy(surface);
  return image;
}

WXWidget shown_message_box()
{
  GtkWidget* found = nullptr;
  GList* windows = gtk_window_list_toplevels();
  for (GList* item = windows; item != nullptr; item = item->next)
    if (GTK_IS_MESSAGE_DIALOG(item->data) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
      found = GTK_WIDGET(item->data);
  // Frees the list but not the windows in it. The widget returned stays the toolkit's, and with
  // several boxes visible it is the last one listed.
  g_list_free(windows);
  return found;
}

std::string load_screenshot_language()
{
  const char* language = std::getenv("KETRANO_SCREENSHOT_LANGUAGE");
  // English comes first, so that without a requested language the table does not keep one loaded
  // earlier.
  load_texts_english();
  if (language != nullptr && language[0] != '\0')
    load_language_texts(language);
  return language != nullptr && language[0] != '\0' ? language : "English";
}

void save_screenshot(const wxImage& image, const std::string& name)
{
  std::filesystem::path folder = KETRANO_SCREENSHOT_DIR;
  const char* language = std::getenv("KETRANO_SCREENSHOT_LANGUAGE");
  if (language != nullptr && language[0] != '\0' && std::string(language) != "English") {
    // Makes a plain folder name: "Chinese (PRC)" becomes "chinese__prc_". The cast to unsigned
    // char is needed because isalnum is undefined for negative values, which non-ASCII bytes can
    // have.
    std::string key = language;
    for (char& c : key)
      c = std::isalnum(static_cast<unsigned char>(c)) ? static_cast<char>(std::tolower(c)) : '_';
    folder /= key;
  }
  std::filesystem::create_directories(folder);
  const std::string path = (folder / (name + ".png")).string();
  EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
}

int distinct_colours(const wxImage& image)
{
  std::set<int> colours;
  const unsigned char* data = image.GetData();
  const std::size_t pixels = static_cast<std::size_t>(image.GetWidth()) * static_cast<std::size_t>(image.GetHeight());
  // Packs the three bytes of a pixel into one number, so pure red counts as 255 and pure blue as
  // 16711680. A picture of a single colour gives 1, which tells a blank capture from a painted
  // one.
  for (std::size_t i = 0; i < pixels; ++i)
    colours.insert(data[3 * i] | data[3 * i + 1] << 8 | data[3 * i + 2] << 16);
  return static_cast<int>(colours.size());
}

// ---- The test program's entry --------------------------------------------------------

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new t_toolkit_environment(argc, argv));
  // InitGoogleTest has already removed its own flags from the arguments, so the toolkit gets only
  // the rest. GoogleTest owns the environment object and deletes it.
  return RUN_ALL_TESTS();
}

// The toolkit's font, message-bus and utility libraries keep allocations for
// the life of the process; the leak check is for this program's own code.
extern "C" const char* __lsan_default_suppressions()
{
  // Each line suppresses the leaks whose stack has a module or function name containing the
  // pattern; "libpango" has no suffix so that it covers the whole family of pango libraries.
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libpango\n"
         "leak:libcairo.so\n";
}

void expect_not_written(const std::string& text, const std::string& path, const std::string& reason)
{
  const std::string head = "Cannot save the file: " + path + "\n";
  EXPECT_EQ(text.substr(0, head.size()), head) << text;
  // substr throws when its start lies past the end, so a text shorter than the expected head
  // counts as having no reason. The checks are non-fatal, so one run reports a wrong head and a
  // missing reason together.
  const std::string given = text.size() > head.size() ? text.substr(head.size()) : std::string();
  EXPECT_FALSE(given.empty()) << "no reason: " << text;
  EXPECT_NE(given.find(reason), std::string::npos) << text;
}
