#pragma once
// Saving whole files so that a crash, a full disk or a failed write never
// leaves a truncated file in place of the old one: the content goes to a new
// file in the target's folder (so the rename stays within one file system),
// which replaces the target only after it was written, flushed to disk and
// closed without error.

#include <string>
#include <string_view>

namespace pugi {
class xml_document;
}

// Writes `content` to `path`, a UTF-8 file name. A file being replaced keeps
// its permission bits; a new one gets the usual mode under the umask.
// Returns false, with the reason in `error` when given, when any step fails;
// the target is then unchanged and no temporary file remains. Temporary
// files of earlier saves of the same target whose process has ended (a
// save that was killed) are removed first.
bool write_file_atomically(const std::string& path, std::string_view content, std::string* error = nullptr);

// The document with its XML declaration, one tab per level, UTF-8, written
// with write_file_atomically.
bool save_xml_document_atomically(const pugi::xml_document& document, const std::string& path,
                                  std::string* error = nullptr);
