// The selectable interface languages and the choice of a language's texts.
#pragma once

#include <span>
#include <string_view>

#include "texts/message_table.h"

inline constexpr int language_count = 37;
inline constexpr int language_name_capacity = 50;

// The selectable languages in the order of the language dialog, each a UTF-8
// name padded with zero bytes. Romanian is listed and stored as "Romana":
// settings files hold that name. The window side converts these into the
// toolkit strings of the dialog; a choice's position is its position here.
extern const char language_name_table[language_count][language_name_capacity];

// Position of the name in language_name_table, compared byte for byte; the
// name "Chinese" stands for "Chinese (Simplified)". -1 when not listed (also
// for "Hindi", whose texts exist but which is not selectable).
int language_index(const char* name);

// One language whose texts the program holds. Each is made at build time from
// its data file texts/languages/<key>.txt (see the README beside them), which
// the build checks: a text that does not fit its buffer, an index that is not
// a message, or a character that does not belong in a text fails the build.
// Adding a language means adding its data file.
struct t_language_data {
  const char* key;  // the data file's name: "afrikaans", "chinese_simplified", "romanian"
  void (*load)();   // load_texts_<key>: copies the texts into message_texts
  const t_language_texts* texts;
  // Messages the language stores whose text is not written yet (0 once the
  // language is complete). Until then those messages keep the text they held.
  int texts_to_write;
};

// Every language made from a data file, in the order of their keys.
extern const std::span<const t_language_data* const> language_data;

// The language made from the data file `key`, or null when there is none.
const t_language_data* find_language_data(std::string_view key);

// One name that load_language_texts accepts and the data file key of the
// texts it loads (null for English). A name whose language has no data file
// yet loads English instead.
struct t_language_loader {
  const char* name;
  const char* key;
};

// Every name load_language_texts accepts, in the order in which it compares
// them.
extern const t_language_loader language_loaders[];
extern const int language_loader_count;

// The language that the name selects: null for English, for a name that
// selects no language and for a language that has no data file yet.
const t_language_data* selected_language(const char* name);

// Copies the texts of the named language into message_texts. The name is
// compared whole and case-sensitively; an unknown or empty name, or a null
// one, loads English. Messages the language lacks keep the text they held.
void load_language_texts(const char* name);
