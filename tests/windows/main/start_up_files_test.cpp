// Where the program keeps its files, and how start-up and exit treat the
// settings files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "project/import_fields.h"
#include "project/technical_parameters.h"
#include "settings/interface_settings.h"
#include "texts/message_table.h"
#include "windows/main/program_folders.h"
#include "windows/main/settings_files.h"

namespace {

namespace fs = std::filesystem;

// Runs the folder and settings-file functions on real files inside a fresh temporary directory, so
// no test depends on what another one left behind. The folder tests hand in a made-up environment
// or documents path. The settings tests share a fixture that creates the folder tree and prepares
// the settings before each body; a body then puts files in place, calls the loaders and looks at
// the outcome they return. Its may_overwrite flag links start-up to exit: save_settings_at_exit
// takes it and leaves the file alone when it is false.
class t_scratch {
public:
  t_scratch()
  {
    // mkdtemp overwrites the six X's in place, so the pattern must be a writable string and must
    // end with them; path_ is copied only after the call, when the real name is known.
    std::string pattern = (fs::temp_directory_path() / "ketrano_main_window_XXXXXX").string();
    EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
    path_ = pattern;
  }
  ~t_scratch()
  {
    // The error_code overload reports file system errors instead of throwing; an exception leaving
    // this destructor would end the whole test program.
    std::error_code ignored;
    fs::remove_all(path_, ignored);
  }
  // Joins with a single slash and does no normalising, so a trailing slash in the name survives.
  // The tests use this to hand in "Dokumente/" and to expect "Ketrano/".
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

void write(const std::string& path, const std::string& content)
{
  // Making the parents first lets one call build a whole non-empty folder, as with ".bad/keep"
  // below. The stream is a temporary, so the file is closed and complete when the next statement
  // runs.
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

std::string read(const std::string& path)
{
  // A file that cannot be opened yields an empty string, so a missing file and an empty one look
  // alike here; tests that care also ask fs::exists.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// An environment made of a map; unset names give null.
t_environment environment_of(std::map<std::string, std::string> values)
{
  // The map lives inside the returned function object, and the pointers it gives out point into
  // that map. They are valid only as long as that object is.
  return [values = std::move(values)](const char* name) -> const char* {
    const auto found = values.find(name);
    return found == values.end() ? nullptr : found->second.c_str();
  };
}

TEST(ProgramFolders, DocumentsFolderFollowsTheXdgSettingThenDocumentsThenHome)
{
  t_scratch home;
  fs::create_directories(home / "Dokumente");
  fs::create_directories(home / "config");
  // A comment and another folder's entry come before the wanted line, so the lookup has to skip
  // both to reach it.
  write(home / "config/user-dirs.dirs", "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                        "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n");
  struct t_case {
    const char* name;
    std::map<std::string, std::string> environment;
    bool make_documents;
    std::string expected;
  };
  // The first and last cases pass a path ending in a slash and expect it back without one. The
  // second sets no XDG_DOCUMENTS_DIR, so the answer must come from the file, where
  // "$HOME/Dokumente" becomes the scratch path plus "/Dokumente".
  const t_case cases[] = {
      {"the variable names an existing folder",
       {{"HOME", home.path()}, {"XDG_DOCUMENTS_DIR", home / "Dokumente/"}},
       false,
       home / "Dokumente"},
      {"the user-dirs file in XDG_CONFIG_HOME, $HOME expanded",
       {{"HOME", home.path()}, {"XDG_CONFIG_HOME", home / "config"}},
       false,
       home / "Dokumente"},
      {"a variable naming a missing folder falls back to ~/Documents",
       {{"HOME", home.path()}, {"XDG_DOCUMENTS_DIR", home / "missing"}},
       true,
       home / "Documents"},
      {"no Documents folder: the home folder", {{"HOME", home.path() + "/"}}, false, home.path()},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    std::error_code ignored;
    // The cases share one home. Without this, the Documents folder made for the third case would
    // still be there for the fourth, which expects the home folder itself.
    fs::remove_all(home / "Documents", ignored);
    if (c.make_documents)
      fs::create_directories(home / "Documents");
    EXPECT_EQ(find_documents_folder(environment_of(c.environment)), c.expected);
  }
}

TEST(ProgramFolders, FoldersAreMadeWithMode0755AndNamedInTheFolderLayout)
{
  t_scratch documents;
  // The path is given with a trailing slash here and without one in the fixture; the expected
  // names hold exactly one slash at the join.
  const t_program_folders folders = program_folders_in(documents.path() + "/");
  EXPECT_EQ(folders.program, documents / "Ketrano/");
  EXPECT_EQ(folders.interface_settings_path(), documents / "Ketrano/settings/interface.xml");
  EXPECT_EQ(folders.technical_settings_path(), documents / "Ketrano/settings/technical.xml");
  EXPECT_EQ(folders.legacy_settings_path(), documents / "Ketrano/settings/qevo.xml");
  EXPECT_EQ(folders.stock_file_path(), documents / "Ketrano/stock.xml");
  EXPECT_EQ(folders.backup, documents / "Ketrano/backup/");

  // The mask removes bits from the mode a folder is created with, so it is fixed at 022 to make
  // the result independent of the account running the test.
  const mode_t previous_mask = ::umask(022);
  std::string error;
  // The result is stored, not asserted at once: a failing ASSERT returns from the test and would
  // leave the changed mask in force for later tests.
  const bool made = create_program_folders(folders, error);
  ::umask(previous_mask);
  ASSERT_TRUE(made) << error;
  for (const std::string& folder : {folders.program, folders.settings, folders.backup}) {
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0) << folder;
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // 07777 also covers the set-user, set-group and sticky bits, so none of them may be set
    // either.
    EXPECT_EQ(info.st_mode & 07777, 0755u) << folder;
  }
  // Made again: nothing to do, no error.
  EXPECT_TRUE(create_program_folders(folders, error));
}

TEST(ProgramFolders, AFolderThatCannotBeMadeIsReportedWithItsName)
{
  t_scratch documents;
  write(documents / "Ketrano", "a file where the folder belongs");
  std::string error;
  EXPECT_FALSE(create_program_folders(program_folders_in(documents.path()), error));
  EXPECT_NE(error.find(documents / "Ketrano"), std::string::npos) << error;
  // This is the system's English wording for ENOTDIR, so the check relies on error texts not being
  // translated.
  EXPECT_NE(error.find("Not a directory"), std::string::npos) << error;
}

// ---- Settings files -------------------------------------------------------------

class SettingsFiles : public ::testing::Test {
protected:
  void SetUp() override
  {
    folders = program_folders_in(documents.path());
    std::string error;
    // A fatal failure in SetUp makes googletest skip the test body, so the tests can rely on the
    // folders being there.
    ASSERT_TRUE(create_program_folders(folders, error)) << error;
    init_interface_layout(layout);
    settings.interface_layout = &layout;
    define_import_columns(settings);
  }

  t_scratch documents;
  t_program_folders folders;
  // Declared before settings, which holds a pointer to it, so it is destroyed after settings.
  t_interface_layout layout;
  t_interface_settings settings;
  t_technical_parameters parameters;
};

TEST_F(SettingsFiles, MissingFilesLeaveTheDefaultsAndSayNothing)
{
  const t_interface_settings before = settings;
  const t_settings_file_outcome interface = load_interface_settings_at_start(settings, folders);
  const t_settings_file_outcome technical = load_technical_parameters_at_start(parameters, folders);
  for (const t_settings_file_outcome* outcome : {&interface, &technical}) {
    EXPECT_EQ(outcome->source, t_settings_file_outcome::t_source::defaults);
    EXPECT_TRUE(outcome->message.empty());
    // With no file on disk there is nothing to lose, so exit may write one.
    EXPECT_TRUE(outcome->may_overwrite);
  }
  EXPECT_TRUE(settings == before);
}

TEST_F(SettingsFiles, UnreadableFilesAreKeptAsideAndTheLegacyFileIsNotTried)
{
  // The text breaks off inside a closing tag, after a readable value of 0. The legacy file holds 0
  // as well, so the 1 expected below shows that neither value was taken.
  const std::string damaged = "<data><first_start>0</first_st";
  write(folders.interface_settings_path(), damaged);
  write(folders.technical_settings_path(), "not xml at all");
  write(folders.legacy_settings_path(), "<?xml version=\"1.0\"?><data><first_start>0</first_start></data>");

  const t_settings_file_outcome interface = load_interface_settings_at_start(settings, folders);
  const t_settings_file_outcome technical = load_technical_parameters_at_start(parameters, folders);

  EXPECT_EQ(interface.source, t_settings_file_outcome::t_source::defaults);
  EXPECT_EQ(settings.first_start, 1) << "the legacy file must not stand in for an unreadable one";
  for (const t_settings_file_outcome* outcome : {&interface, &technical}) {
    EXPECT_TRUE(outcome->unreadable);
    // Overwriting is allowed because the damaged text has already been moved to the ".bad" name.
    EXPECT_TRUE(outcome->may_overwrite);
    EXPECT_NE(outcome->message.find(".bad"), std::string::npos) << outcome->message;
  }
  EXPECT_FALSE(fs::exists(folders.interface_settings_path()));
  EXPECT_EQ(read(folders.interface_settings_path() + ".bad"), damaged);
  EXPECT_EQ(read(folders.technical_settings_path() + ".bad"), "not xml at all");
}

TEST_F(SettingsFiles, AnUnreadableFileThatCannotBeMovedIsNeverOverwritten)
{
  write(folders.interface_settings_path(), "damaged");
  // A non-empty folder under the ".bad" name: the rename cannot replace it.
  write(folders.interface_settings_path() + ".bad/keep", "x");
  const t_settings_file_outcome outcome = load_interface_settings_at_start(settings, folders);
  EXPECT_TRUE(outcome.unreadable);
  EXPECT_FALSE(outcome.may_overwrite);
  EXPECT_FALSE(outcome.message.empty());

  // Only the interface flag is false. Leaving that file out is not a problem to report, so the
  // text stays empty, and the technical file is still written.
  const std::string problems = save_settings_at_exit(settings, outcome.may_overwrite, parameters, true, folders);
  EXPECT_TRUE(problems.empty()) << problems;
  EXPECT_EQ(read(folders.interface_settings_path()), "damaged");
  EXPECT_TRUE(fs::exists(folders.technical_settings_path()));
}

TEST_F(SettingsFiles, TheLegacyFileServesBothWhenTheirOwnFilesAreMissing)
{
  // One file carries both halves: first_start directly under data, and the optimisation level
  // inside technical_parameters. Each loader takes its own part.
  write(folders.legacy_settings_path(), "<?xml version=\"1.0\"?><data><first_start>0</first_start>"
                                        "<technical_parameters><rectangular><optimization_level>7"
                                        "</optimization_level></rectangular></technical_parameters></data>");
  // Kept to show that saving writes the two separate files and leaves the legacy file byte for
  // byte as it was.
  const std::string legacy_before = read(folders.legacy_settings_path());
  EXPECT_EQ(load_interface_settings_at_start(settings, folders).source, t_settings_file_outcome::t_source::legacy_file);
  EXPECT_EQ(load_technical_parameters_at_start(parameters, folders).source,
            t_settings_file_outcome::t_source::legacy_file);
  EXPECT_EQ(settings.first_start, 0);
  EXPECT_EQ(parameters.rectangular.optimization_level, 7);

  EXPECT_EQ(save_settings_at_exit(settings, true, parameters, true, folders), "");
  EXPECT_TRUE(fs::exists(folders.interface_settings_path()));
  EXPECT_TRUE(fs::exists(folders.technical_settings_path()));
  EXPECT_EQ(read(folders.legacy_settings_path()), legacy_before);
}

TEST_F(SettingsFiles, ARoundTripKeepsTheSettingsAndRefillsEmptyImportTitles)
{
  settings.first_start = 0;
  settings.interface_options.set_language("Czech");
  settings.parts_import_titles.clear();
  parameters.rectangular.optimization_level = 42;
  ASSERT_EQ(save_settings_at_exit(settings, true, parameters, true, folders), "");

  t_interface_layout read_layout;
  init_interface_layout(read_layout);
  // A new object with its own layout, never given to define_import_columns, so the titles counted
  // below can only come from the loader.
  t_interface_settings read_back;
  read_back.interface_layout = &read_layout;
  t_technical_parameters read_parameters;
  EXPECT_EQ(load_interface_settings_at_start(read_back, folders).source, t_settings_file_outcome::t_source::own_file);
  EXPECT_EQ(load_technical_parameters_at_start(read_parameters, folders).source,
            t_settings_file_outcome::t_source::own_file);
  EXPECT_EQ(read_back.first_start, 0);
  EXPECT_STREQ(read_back.interface_options.language, "Czech");
  EXPECT_EQ(read_parameters.rectangular.optimization_level, 42);
  // A title table stored without slots is filled from the import fields.
  EXPECT_EQ(read_back.parts_import_titles.slots(), static_cast<int>(parts_import_fields.count()));
}

TEST_F(SettingsFiles, AFileThatCannotBeWrittenIsReportedWithItsPath)
{
  // The refusal is told in the user's language; English here.
  load_texts_english();
  fs::create_directories(folders.interface_settings_path() + "/");  // a folder where the file belongs
  const std::string problems = save_settings_at_exit(settings, true, parameters, true, folders);
  EXPECT_NE(problems.find("Cannot save interface settings!"), std::string::npos) << problems;
  EXPECT_NE(problems.find(folders.interface_settings_path()), std::string::npos) << problems;
  // The technical file can be written, so it must not be named. The search covers the quoted path
  // too, which therefore must not contain this word.
  EXPECT_EQ(problems.find("technical"), std::string::npos) << problems;
}

}  // namespace
