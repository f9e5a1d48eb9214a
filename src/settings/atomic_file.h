// Saving a document so that a crash or a full disk never leaves a damaged
// file behind: the text goes to a new file in the same folder, which replaces
// the target only after it was written and closed without error.
#pragma once

#include <pugixml.hpp>

#include <string>

// Writes the document (declaration, tab indentation, UTF-8) to path, a UTF-8
// file name. Returns false, with the reason in error when given, when any
// step fails; the target is then unchanged and no temporary file remains.
bool save_xml_document_atomically(const pugi::xml_document& document, const char* path,
                                  std::string* error = nullptr);

// The same for a ready text.
bool save_text_file_atomically(const std::string& text, const char* path, std::string* error = nullptr);

// Parse options for every settings reader: a text element that holds only
// blanks keeps them, so such a text survives saving and loading.
inline constexpr unsigned int settings_parse_options = pugi::parse_default | pugi::parse_ws_pcdata_single;
