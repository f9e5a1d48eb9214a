#include "foundation/atomic_file.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void set_error(std::string* error, const std::string& what, int code)
{
  if (error != nullptr)
    *error = what + ": " + std::strerror(code);
}

bool write_all(int fd, std::string_view content)
{
  const char* data = content.data();
  std::size_t left = content.size();
  while (left > 0) {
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

bool write_file_atomically(const std::string& path, std::string_view content, std::string* error)
{
  if (path.empty()) {
    if (error != nullptr)
      *error = "no file name";
    return false;
  }
  // A fresh name beside the target; O_EXCL refuses a name that exists, so
  // two writers never share a temporary file. The mode 0666 honours umask.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = path + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0) {
    set_error(error, "cannot create " + temporary, errno);
    return false;
  }
  bool ok = true;
  int code = 0;
  // Replacing a file must not widen or narrow who may read it.
  struct stat old_state {};
  if (::stat(path.c_str(), &old_state) == 0 && ::fchmod(fd, old_state.st_mode & 07777) != 0) {
    ok = false;
    code = errno;
  }
  if (ok && !write_all(fd, content)) {
    ok = false;
    code = errno;
  }
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    code = errno;
  }
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    set_error(error, "cannot write " + path, code);
    ::unlink(temporary.c_str());
  }
  return ok;
}

bool save_xml_document_atomically(const pugi::xml_document& document, const std::string& path, std::string* error)
{
  std::ostringstream text;
  document.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
  if (!text) {
    if (error != nullptr)
      *error = "cannot format " + path;
    return false;
  }
  return write_file_atomically(path, text.str(), error);
}
