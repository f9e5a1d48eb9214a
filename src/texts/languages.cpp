/*
 * Resolves a language name to an index or to a set of texts. language_index searches the fixed
 * name table, while selected_language goes through language_loaders to a key and then through
 * language_data to the texts. load_language_texts ends that second path and falls back to English
 * whenever it yields nothing.
 */
#include "texts/languages.h"

#include <cstring>
#include <iterator>

// A name's position is the index language_index returns ("Arabic" is 2), so inserting a name
// shifts all those after it.
const char language_name_table[language_count][language_name_capacity] = {
    "Afrikaans",
    "Albanian",
    "Arabic",
    "Bulgarian",
    "Chinese (Simplified)",
    "Chinese (Traditional)",
    "Croatian",
    "Czech",
    "Danish",
    "Dutch",
    "English",
    "Estonian",
    "Farsi",
    "Finnish",
    "French",
    "German",
    "Greek",
    "Hungarian",
    "Indonesian",
    "Italian",
    "Korean",
    "Latvian",
    "Lithuanian",
    "Malaysian",
    "Norwegian",
    "Polish",
    "Portuguese",
    "Romana",
    "Russian",
    "Slovak",
    "Slovenian",
    "Spanish",
    "Swedish",
    "Thai",
    "Turkish",
    "Ukrainian",
    "Vietnamese",
};

int language_index(const char* name)
{
  if (name == nullptr)
    return -1;
  for (int i = 0; i < language_count; ++i)
    if (std::strcmp(name, language_name_table[i]) == 0)
      return i;
  // The short name shares the entry of the simplified texts, index 4. The inner call matches in
  // the loop, so it goes no deeper.
  if (std::strcmp(name, "Chinese") == 0)
    return language_index("Chinese (Simplified)");
  // Also the answer for "Hindi", which has a loader but no place in the name table.
  return -1;
}

// The loader keys follow the languages' English names; Romanian answers to
// the stored name "Romana" and the simplified Chinese texts also to "Chinese".
const t_language_loader language_loaders[] = {
    {"Afrikaans", "afrikaans"},
    {"Albanian", "albanian"},
    {"Arabic", "arabic"},
    {"Bulgarian", "bulgarian"},
    {"Chinese", "chinese_simplified"},
    {"Chinese (Simplified)", "chinese_simplified"},
    {"Chinese (Traditional)", "chinese_traditional"},
    {"Croatian", "croatian"},
    {"Czech", "czech"},
    {"Danish", "danish"},
    {"Dutch", "dutch"},
    {"English", nullptr},
    {"Estonian", "estonian"},
    {"Farsi", "farsi"},
    {"Finnish", "finnish"},
    {"French", "french"},
    {"German", "german"},
    {"Greek", "greek"},
    {"Hungarian", "hungarian"},
    {"Indonesian", "indonesian"},
    {"Italian", "italian"},
    {"Korean", "korean"},
    {"Latvian", "latvian"},
    {"Lithuanian", "lithuanian"},
    {"Malaysian", "malaysian"},
    {"Norwegian", "norwegian"},
    {"Polish", "polish"},
    {"Portuguese", "portuguese"},
    {"Romana", "romanian"},
    {"Russian", "russian"},
    {"Slovak", "slovak"},
    {"Slovenian", "slovenian"},
    {"Spanish", "spanish"},
    {"Swedish", "swedish"},
    {"Thai", "thai"},
    {"Turkish", "turkish"},
    {"Ukrainian", "ukrainian"},
    {"Vietnamese", "vietnamese"},
    {"Hindi", "hindi"},
};

const int language_loader_count = static_cast<int>(std::size(language_loaders));

const t_language_data* find_language_data(std::string_view key)
{
  // The entries are tried in order, and the first with this key wins.
  for (const t_language_data* language : language_data)
    if (key == language->key)
      return language;
  return nullptr;
}

const t_language_data* selected_language(const char* name)
{
  if (name == nullptr)
    return nullptr;
  // Names must match exactly, including case. English has a null key and so gives null, just as an
  // unknown name does; callers cannot tell the two apart.
  for (const t_language_loader& loader : language_loaders)
    if (std::strcmp(name, loader.name) == 0)
      return loader.key != nullptr ? find_language_data(loader.key) : nullptr;
  return nullptr;
}

void load_language_texts(const char* name)
{
  // Null here means English, an unknown or null name, or a key without data; all of them load the
  // English texts.
  if (const t_language_data* language = selected_language(name))
    language->load();
  else
    load_texts_english();
}
