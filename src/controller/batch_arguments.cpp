/*
 * Sorts the command-line arguments into input, output and stop file by the extension of their file
 * names, and polls for the stop file while a run is under way. The watcher notes the device and
 * inode of a file present at construction, and each poll compares against that note. After
 * construction only the atomic absence flag changes.
 */
#include "controller/batch_arguments.h"

#include <sys/stat.h>

bool has_xml_extension(std::string_view path)
{
  const std::size_t slash = path.find_last_of('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos || dot == 0)
    return false;
  const std::string_view extension = name.substr(dot + 1);
  if (extension.size() != 3)
    return false;
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return lower(extension[0]) == 'x' && lower(extension[1]) == 'm' && lower(extension[2]) == 'l';
}

t_batch_arguments sort_batch_arguments(const std::vector<std::string>& arguments)
{
  t_batch_arguments sorted;
  if (arguments.empty())
    return sorted;
  sorted.input = arguments[0];
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    if (has_xml_extension(arguments[i]))
      sorted.output = arguments[i];
    else
      sorted.stop_file = arguments[i];
  }
  return sorted;
}

t_stop_file_watcher::t_stop_file_watcher(std::string path) : path_(std::move(path))
{
  struct stat info {};
  if (!path_.empty() && ::stat(path_.c_str(), &info) == 0) {
    existed_at_start_ = true;
    start_device_ = info.st_dev;
    start_inode_ = info.st_ino;
  }
}

bool t_stop_file_watcher::stop_requested()
{
  if (path_.empty())
    return false;
  struct stat info {};
  if (::stat(path_.c_str(), &info) != 0) {
    // Every failed stat counts as absence, whatever its cause. The flag is never reset, so a later
    // file stops the run even with the inode noted at the start.
    seen_absent_.store(true, std::memory_order_relaxed);
    return false;
  }
  if (!existed_at_start_ || seen_absent_.load(std::memory_order_relaxed))
    return true;
  return info.st_dev != start_device_ || info.st_ino != start_inode_;
}
