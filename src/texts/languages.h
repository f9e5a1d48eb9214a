// The selectable interface languages and the choice of a language's texts.
#pragma once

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

// One name that load_language_texts accepts and the texts it loads. A
// language whose texts are not part of the program yet has no texts and
// loads English instead.
struct t_language_loader {
  const char* name;
  const t_language_texts* texts;
};

// Every name load_language_texts accepts, in the order in which it compares
// them. A language's texts live in a data file of their own under texts/,
// made like english_texts.cpp (entries by index, checked at compile time with
// language_entries_are_valid); adding a language means writing that file and
// pointing its entry here at its texts. The language test then checks it.
extern const t_language_loader language_loaders[];
extern const int language_loader_count;

// Copies the texts of the named language into message_texts. The name is
// compared whole and case-sensitively; an unknown or empty name, or a null
// one, loads English. Messages the language lacks keep the text they held.
void load_language_texts(const char* name);
