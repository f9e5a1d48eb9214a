#pragma once

// Writing whole files so that a failed save never leaves a truncated file in
// place of the old one: the content goes to a temporary file in the target's
// folder and is renamed over the target only after it was written, flushed to
// disk and closed without error.

#include <string>
#include <string_view>

namespace pugi { class xml_document; }


// Writes `content` to `path` atomically; false (target untouched) on any error.
bool write_file_atomically(const std::string& path, std::string_view content);

// Serialises the document with one tab per level and an XML declaration
// (UTF-8), then writes it with write_file_atomically.
bool save_xml_document(const pugi::xml_document& document, const std::string& path);

