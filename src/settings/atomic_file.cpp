/*
 * Writes a text to a new file beside the target and renames it over the target once the data is
 * written, synced and closed. Each step runs only while the earlier ones succeeded, and a failure
 * after creation removes the temporary file. XML documents are first serialised in memory and then
 * take the same path.
 */
#include "settings/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <unistd.h>

namespace {

void set_error(std::string* error, const std::string& what, int code)
{
  if (error != nullptr)
    *error = what + ": " + std::strerror(code);
}

bool write_all(int fd, const char* data, std::size_t size)
{
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      // A signal arrived before any byte was written; the same range is tried again.
      if (errno == EINTR)
        continue;
      return false;
    }
    // write may accept only part of the data, so the loop goes on with the rest.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

} // namespace

bool save_text_file_atomically(const std::string& text, const char* path, std::string* error)
{
  if (path == nullptr || *path == '\0') {
    if (error != nullptr)
      *error = "no file name";
    return false;
  }
  // A fresh name beside the target, so the final rename stays within one
  // file system. O_EXCL refuses a name that exists; the mode honours umask.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temporary = std::string(path) + ".tmp" + std::to_string(::getpid()) + "_" + std::to_string(attempt);
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // Only a name already taken is worth another attempt; other errors would repeat.
    if (fd < 0 && errno != EEXIST)
      break;
  }
  if (fd < 0) {
    set_error(error, "cannot create " + temporary, errno);
    return false;
  }
  bool ok = write_all(fd, text.data(), text.size());
  // Kept now because close and unlink may change errno before the message is built.
  int code = errno;
  // The data must reach the disk before the rename, or a crash could leave the new name on an
  // incomplete file.
  if (ok && ::fsync(fd) != 0) {
    ok = false;
    code = errno;
  }
  // close can report a late write error; an earlier error keeps its own code.
  if (::close(fd) != 0 && ok) {
    ok = false;
    code = errno;
  }
  if (ok && std::rename(temporary.c_str(), path) != 0) {
    ok = false;
    code = errno;
  }
  if (!ok) {
    set_error(error, std::string("cannot write ") + path, code);
    ::unlink(temporary.c_str());
  }
  return ok;
}

bool save_xml_document_atomically(const pugi::xml_document& document, const char* path, std::string* error)
{
  std::ostringstream text;
  document.save(text, "\t", pugi::format_default, pugi::encoding_utf8);
  return save_text_file_atomically(text.str(), path, error);
}
