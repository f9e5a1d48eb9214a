#include "foundation/atomic_file.h"

#include <pugixml.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Large enough that the file is written in few system calls, small beside
// any list worth streaming.
constexpr std::size_t buffer_size = 1 << 20;

// The reason is the system's own text: the caller names the file, so the
// reason does not name it again.
void set_error(std::string* error, int code)
{
  if (error != nullptr)
    *error = std::strerror(code);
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

// Temporary files are named "<target>.tmp<pid>_<attempt>". One whose
// process no longer runs was left by a save that was killed; it is removed
// when the same target is saved again. A live process's file (another
// writer at work, or this process on another thread) is left alone.
bool is_stale_temporary(std::string_view name, std::string_view prefix)
{
  if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix)
    return false;
  const std::string_view rest = name.substr(prefix.size());
  const std::size_t underscore = rest.find('_');
  if (underscore == 0 || underscore == std::string_view::npos || underscore + 1 == rest.size())
    return false;
  long long pid = 0;
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (i == underscore)
      continue;
    if (rest[i] < '0' || rest[i] > '9' || i > 18)
      return false;
    if (i < underscore)
      pid = pid * 10 + (rest[i] - '0');
  }
  if (pid <= 0 || pid == ::getpid() || pid > std::numeric_limits<pid_t>::max())
    return false;
  return ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH;
}

void remove_stale_temporaries(const std::string& path)
{
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const std::string prefix = (slash == std::string::npos ? path : path.substr(slash + 1)) + ".tmp";
  DIR* directory = ::opendir(folder.c_str());
  if (directory == nullptr)
    return;
  while (const dirent* entry = ::readdir(directory)) {
    if (is_stale_temporary(entry->d_name, prefix))
      ::unlinkat(::dirfd(directory), entry->d_name, 0);
  }
  ::closedir(directory);
}

}  // namespace

t_file_output::t_file_output(int fd) : fd_(fd)
{
  buffer_.reserve(buffer_size);
}

void t_file_output::write(std::string_view text)
{
  if (failed())
    return;
  if (buffer_.size() + text.size() > buffer_size) {
    if (!flush())
      return;
    if (text.size() >= buffer_size) {
      if (!write_all(fd_, text))
        error_code_ = errno != 0 ? errno : EIO;
      return;
    }
  }
  buffer_.append(text);
}

bool t_file_output::flush()
{
  if (!failed() && !buffer_.empty() && !write_all(fd_, buffer_))
    error_code_ = errno != 0 ? errno : EIO;
  buffer_.clear();
  return !failed();
}

bool stream_file_atomically(const std::string& path, const std::function<bool(t_file_output&)>& produce,
                            std::string* error)
{
  if (path.empty()) {
    if (error != nullptr)
      *error = "no file name";
    return false;
  }
  remove_stale_temporaries(path);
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
    set_error(error, errno);
    return false;
  }
  bool ok = true;
  int code = 0;
  bool abandoned = false;
  // Replacing a file must not widen or narrow who may read it.
  struct stat old_state {};
  if (::stat(path.c_str(), &old_state) == 0 && ::fchmod(fd, old_state.st_mode & 07777) != 0) {
    ok = false;
    code = errno;
  }
  if (ok) {
    t_file_output output(fd);
    abandoned = !produce(output);
    if (abandoned) {
      ok = false;
    } else if (!output.flush()) {
      ok = false;
      code = output.error_code();
    }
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
    if (abandoned) {
      if (error != nullptr)
        *error = "the save was abandoned";
    } else {
      set_error(error, code);
    }
    ::unlink(temporary.c_str());
  }
  return ok;
}

bool write_file_atomically(const std::string& path, std::string_view content, std::string* error)
{
  return stream_file_atomically(
      path,
      [content](t_file_output& output) {
        output.write(content);
        return true;
      },
      error);
}

bool save_xml_document_atomically(const pugi::xml_document& document, const std::string& path, std::string* error)
{
  return stream_file_atomically(
      path,
      [&document](t_file_output& output) {
        t_xml_output writer(output);
        document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        return true;
      },
      error);
}
