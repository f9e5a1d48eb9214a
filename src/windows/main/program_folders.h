#pragma once
// Where the program keeps its own files: the folder "Ketrano" in the user's
// Documents folder, with "settings" (interface.xml, technical.xml and the
// older qevo.xml) and "backup" (dated copies of the stock file) inside it,
// and "stock.xml" in "Ketrano" itself. Nothing is ever written relative to
// the current folder.

#include <functional>
#include <string>

// Reads an environment variable; null when it is not set. Tests pass their
// own.
using t_environment = std::function<const char*(const char*)>;

// The process environment.
const char* process_environment(const char* name);

// The user's Documents folder, without a trailing separator:
// 1. XDG_DOCUMENTS_DIR from the environment, or else from the XDG user-dirs
//    file ($XDG_CONFIG_HOME/user-dirs.dirs, else ~/.config/user-dirs.dirs,
//    where "$HOME" is expanded), when that folder exists;
// 2. else ~/Documents when it exists;
// 3. else the home folder ($HOME, else the account's home).
// Empty when there is no home folder at all.
std::string find_documents_folder(const t_environment& environment = process_environment);

struct t_program_folders {
  std::string program;   // Documents/Ketrano/, ending in '/'
  std::string settings;  // program + "settings/"
  std::string backup;    // program + "backup/"

  std::string interface_settings_path() const { return settings + "interface.xml"; }
  std::string technical_settings_path() const { return settings + "technical.xml"; }
  // The settings file of older versions: read when one of the two above is
  // missing, never written.
  std::string legacy_settings_path() const { return settings + "qevo.xml"; }
  std::string stock_file_path() const { return program + "stock.xml"; }
};

// The folders inside the given Documents folder.
t_program_folders program_folders_in(const std::string& documents);

// Creates each folder that is missing, one level at a time, with mode 0755
// (less what the umask takes away). False, with the folder and the system's
// reason in `error`, when a folder cannot be made or its name is taken by
// something that is not a folder.
bool create_program_folders(const t_program_folders& folders, std::string& error);
