/*
 * Builds and checks file names and sorts the command line into a start mode. A proposed name is a
 * prefix joined to a time stamp; completing a path and comparing its extension both go through
 * extension_of, so they agree on what counts as an extension. No function here touches the disk or
 * keeps state.
 */
#include "windows/main/file_names.h"

#include <cctype>

namespace {

// The extension of the file name (after its last dot), or empty; a name
// that only starts with a dot has none.
std::string extension_of(const std::string& path)
{
  // Only the part after the last slash counts: in "/jobs.old/parts" the dot belongs to a folder,
  // so the result is empty.
  const std::size_t slash = path.find_last_of('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string::npos || dot == 0)
    return {};
  return name.substr(dot + 1);
}

}  // namespace

std::string time_stamp_text(const std::tm& local_time)
{
  char buffer[100] = {};
  const std::size_t n = std::strftime(buffer, sizeof buffer, "%Y_%m_%d_%H_%M_%S", &local_time);
  return std::string(buffer, n);
}

std::string make_time_stamp_text()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr)
    return {};
  return time_stamp_text(local);
}

std::string default_file_name(const std::string& prefix, const std::string& stamp)
{
  std::string name = prefix + "_" + stamp;
  // The cast keeps UTF-8 bytes from 0x80 up, negative where char is signed, from passing as
  // control characters.
  for (char& c : name)
    if (c == '/' || (static_cast<unsigned char>(c) < 0x20))
      c = '_';
  return name;
}

std::string complete_file_name(const std::string& path, const std::string& extension)
{
  if (path.empty() || !extension_of(path).empty())
    return path;
  return path + "." + extension;
}

bool has_extension(const std::string& path, const std::string& extension)
{
  const std::string own = extension_of(path);
  if (own.size() != extension.size())
    return false;
  for (std::size_t i = 0; i < own.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(own[i])) != std::tolower(static_cast<unsigned char>(extension[i])))
      return false;
  return true;
}

t_start_mode classify_command_line(int argument_count)
{
  // The program name counts, so 3 means two arguments.
  if (argument_count >= 3)
    return t_start_mode::batch;
  return argument_count == 2 ? t_start_mode::window_with_project : t_start_mode::window;
}
