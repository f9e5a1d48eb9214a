/*
 * Finds the user's Documents folder and derives and creates the program's folders inside it.
 * find_documents_folder reads the environment and the disk, program_folders_in only joins strings,
 * and create_program_folders makes the result real. An empty documents path has to be caught
 * before program_folders_in, which would turn it into "/Ketrano/".
 */
#include "windows/main/program_folders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

namespace {

bool is_folder(const std::string& path)
{
  struct stat info {};
  return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string without_trailing_separators(std::string path)
{
  // The size test keeps the root folder "/" from becoming empty.
  while (path.size() > 1 && path.back() == '/')
    path.pop_back();
  return path;
}

std::string home_folder(const t_environment& environment)
{
  const char* home = environment("HOME");
  if (home != nullptr && home[0] != '\0')
    return without_trailing_separators(home);
  // getpwuid_r places the strings that entry points to in this buffer, so the folder is copied
  // into a string before the buffer goes.
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && found->pw_dir[0] != '\0')
    return without_trailing_separators(found->pw_dir);
  return {};
}

// The value of XDG_DOCUMENTS_DIR in a user-dirs file: a line
// XDG_DOCUMENTS_DIR="$HOME/Documents" (the quotes are required, "$HOME" may
// start the value, nothing else is expanded).
std::string documents_from_user_dirs(const std::string& file, const std::string& home)
{
  std::ifstream in(file);
  std::string line;
  const std::string key = "XDG_DOCUMENTS_DIR=";
  while (std::getline(in, line)) {
    std::size_t start = line.find_first_not_of(" \t");
    // The first line with the key decides: if its value is malformed, later lines are not read and
    // the result is empty.
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0)
      continue;
    std::string value = line.substr(start + key.size());
    if (value.size() < 2 || value.front() != '"')
      return {};
    const std::size_t close = value.find('"', 1);
    if (close == std::string::npos)
      return {};
    value = value.substr(1, close - 1);
    if (value.rfind("$HOME", 0) == 0) {
      if (home.empty())
        return {};
      // Skips the five characters of "$HOME": with home "/home/u", "$HOME/Papers" becomes
      // "/home/u/Papers".
      value = home + value.substr(5);
    }
    return value.empty() || value.front() != '/' ? std::string() : value;
  }
  return {};
}

}  // namespace

const char* process_environment(const char* name)
{
  return std::getenv(name);
}

std::string find_documents_folder(const t_environment& environment)
{
  const std::string home = home_folder(environment);
  const char* named = environment("XDG_DOCUMENTS_DIR");
  std::string candidate = named != nullptr ? named : "";
  if (candidate.empty()) {
    const char* config = environment("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one.
    const std::string config_folder =
        config != nullptr && config[0] == '/' ? std::string(config) : (home.empty() ? "" : home + "/.config");
    if (!config_folder.empty())
      candidate = documents_from_user_dirs(config_folder + "/user-dirs.dirs", home);
  }
  candidate = without_trailing_separators(candidate);
  // A candidate that is not an existing folder, wherever it came from, falls through to the home
  // folder's choices.
  if (is_folder(candidate))
    return candidate;
  if (home.empty())
    return {};
  if (is_folder(home + "/Documents"))
    return home + "/Documents";
  return home;
}

t_program_folders program_folders_in(const std::string& documents)
{
  t_program_folders folders;
  folders.program = without_trailing_separators(documents) + "/Ketrano/";
  // Documents "/" gives "//Ketrano/"; one slash is dropped before the other two paths are built
  // from it.
  if (folders.program.rfind("//", 0) == 0)
    folders.program.erase(0, 1);
  folders.settings = folders.program + "settings/";
  folders.backup = folders.program + "backup/";
  return folders;
}

bool create_program_folders(const t_program_folders& folders, std::string& error)
{
  // The program folder comes first because mkdir makes one level only and the other two lie inside
  // it.
  for (const std::string* folder : {&folders.program, &folders.settings, &folders.backup}) {
    const std::string path = without_trailing_separators(*folder);
    if (::mkdir(path.c_str(), 0755) == 0 || (errno == EEXIST && is_folder(path)))
      continue;
    // EEXIST left over here means that something other than a folder has the name; the message
    // then gives the reason for ENOTDIR.
    const int reason = errno == EEXIST ? ENOTDIR : errno;
    error = path + ": " + std::strerror(reason);
    return false;
  }
  return true;
}
