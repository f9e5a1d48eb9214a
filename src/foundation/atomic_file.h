#pragma once
// Saving whole files so that a crash, a full disk or a failed write never
// leaves a truncated file in place of the old one: the content goes to a new
// file in the target's folder (so the rename stays within one file system),
// which replaces the target only after it was written, flushed to disk and
// closed without error.

#include <functional>
#include <string>
#include <string_view>

#include <pugixml.hpp>

// Writes `content` to `path`, a UTF-8 file name. A file being replaced keeps
// its permission bits; a new one gets the usual mode under the umask.
// Returns false, with the reason in `error` when given (the system's text,
// such as "File too large", without the file's name, which the caller
// says), when any step fails;
// the target is then unchanged and no temporary file remains. Temporary
// files of earlier saves of the same target whose process has ended (a
// save that was killed) are removed first.
bool write_file_atomically(const std::string& path, std::string_view content, std::string* error = nullptr);

// The output of a streamed save: text is gathered in a buffer of a fixed
// size and written to the temporary file whenever it fills, so a large file
// never has to be held whole in memory. After a failed write the rest is
// dropped and the save fails.
class t_file_output {
public:
  explicit t_file_output(int fd);
  t_file_output(const t_file_output&) = delete;
  t_file_output& operator=(const t_file_output&) = delete;

  void write(std::string_view text);
  // Writes what is gathered; false when this or an earlier write failed.
  bool flush();
  bool failed() const { return error_code_ != 0; }
  int error_code() const { return error_code_; }

private:
  int fd_;
  int error_code_ = 0;
  std::string buffer_;
};

// Hands what pugixml prints to a streamed save's output.
class t_xml_output : public pugi::xml_writer {
public:
  explicit t_xml_output(t_file_output& output) : output_(output) {}
  void write(const void* data, std::size_t size) override
  {
    output_.write(std::string_view(static_cast<const char*>(data), size));
  }

private:
  t_file_output& output_;
};

// Writes to `path` what `produce` puts into the output, with the same
// guarantees as write_file_atomically. `produce` returns false to abandon
// the save (the target is then unchanged; `error` says it was abandoned).
bool stream_file_atomically(const std::string& path, const std::function<bool(t_file_output&)>& produce,
                            std::string* error = nullptr);

// The document with its XML declaration, one tab per level, UTF-8, written
// with write_file_atomically.
bool save_xml_document_atomically(const pugi::xml_document& document, const std::string& path,
                                  std::string* error = nullptr);
