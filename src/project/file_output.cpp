/*
 * Turns an XML document into bytes in memory and puts those bytes at the target path through a
 * temporary file. One success flag runs through the steps, so the first failure skips the later
 * ones, apart from the close, and leads to the removal of the temporary file.
 */
#include "project/file_output.h"

#include <pugixml.hpp>

#include <cerrno>
#include <fcntl.h>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>


namespace {

bool write_all(int fd, std::string_view content)
{
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
    // write may take fewer bytes than asked, so the loop goes on from the first byte not yet
    // taken.
    const ssize_t written = ::write(fd, data, left);
    if (written < 0) {
      if (errno == EINTR)
        continue;
      return false;
    }
    data += written;
    left -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace

bool write_file_atomically(const std::string& path, std::string_view content)
{
  if (path.empty())
    return false;
  std::string pattern = path + ".tmpXXXXXX";
  // mkstemp replaces the X characters in place and so needs a writable, null-terminated buffer.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = ::mkstemp(name.data());
  if (fd < 0)
    return false;

  // mkstemp makes the file private; keep the mode of a file being replaced,
  // otherwise give the usual mode of a user document.
  struct stat old_state {};
  const mode_t mode = ::stat(path.c_str(), &old_state) == 0 ? (old_state.st_mode & 07777) : 0644;
  bool ok = ::fchmod(fd, mode) == 0;
  ok = ok && write_all(fd, content);
  ok = ok && ::fsync(fd) == 0;
  // The close comes first in the expression so that the descriptor is released even after a failed
  // step.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(name.data(), path.c_str()) == 0;
  if (!ok)
    ::unlink(name.data());
  return ok;
}

bool save_xml_document(const pugi::xml_document& document, const std::string& path)
{
  std::ostringstream out;
  document.save(out, "\t", pugi::format_default, pugi::encoding_utf8);
  if (!out)
    return false;
  return write_file_atomically(path, out.str());
}

