// Starts the toolkit for the drawing tests that render into bitmaps. The
// start-up runs only when tests run, not when they are listed (which happens
// at build time, without a display).
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/image.h>
#include <wx/init.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

void fail_on_toolkit_assert(const wxString& file, int line, const wxString& func, const wxString& cond,
                            const wxString& msg)
{
  ADD_FAILURE_AT(file.utf8_str(), line) << "toolkit assertion in " << func.utf8_str() << ": " << cond.utf8_str() << " "
                                        << msg.utf8_str();
}

class t_toolkit_environment : public ::testing::Environment {
public:
  t_toolkit_environment(int argc, char** argv) : argc_(argc), argv_(argv) {}
  void SetUp() override
  {
    // Whatever the toolkit keeps under the home folder goes to a folder of
    // its own; texts are UTF-8.
    char pattern[] = "/tmp/ketrano_drawing_wx_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    home_ = pattern;
    setenv("HOME", home_.c_str(), 1);
    for (const char* folder : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
      setenv(folder, (home_ + "/" + folder).c_str(), 1);
    setenv("LANG", "C.UTF-8", 1);
    wxApp::SetInstance(new wxApp);
    ASSERT_TRUE(wxEntryStart(argc_, argv_)) << "the toolkit did not start (no display?)";
    wxInitAllImageHandlers();
    wxSetAssertHandler(fail_on_toolkit_assert);
  }
  void TearDown() override
  {
    wxEntryCleanup();
    std::error_code ignored;
    std::filesystem::remove_all(home_, ignored);
  }

private:
  int argc_;
  char** argv_;
  std::string home_;
};

}

int main(int argc, char** argv)
{
  ::testing::InitGoogleTest(&argc, argv);
  ::testing::AddGlobalTestEnvironment(new t_toolkit_environment(argc, argv));
  return RUN_ALL_TESTS();
}

// The toolkit's font, message-bus and utility libraries keep allocations for
// the life of the process; the leak check is for this program's own code.
extern "C" const char* __lsan_default_suppressions()
{
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n";
}
