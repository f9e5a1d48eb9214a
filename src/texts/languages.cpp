#include "texts/languages.h"

#include <cstring>
#include <iterator>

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
  if (std::strcmp(name, "Chinese") == 0)
    return language_index("Chinese (Simplified)");
  return -1;
}

// Languages other than English get their texts as their data files are added;
// until then their entry is null and the name loads English.
const t_language_loader language_loaders[] = {
    {"Afrikaans", nullptr},
    {"Albanian", nullptr},
    {"Arabic", nullptr},
    {"Bulgarian", nullptr},
    {"Chinese", nullptr},
    {"Chinese (Simplified)", nullptr},
    {"Chinese (Traditional)", nullptr},
    {"Croatian", nullptr},
    {"Czech", nullptr},
    {"Danish", nullptr},
    {"Dutch", nullptr},
    {"English", &english_texts},
    {"Estonian", nullptr},
    {"Farsi", nullptr},
    {"Finnish", nullptr},
    {"French", nullptr},
    {"German", nullptr},
    {"Greek", nullptr},
    {"Hungarian", nullptr},
    {"Indonesian", nullptr},
    {"Italian", nullptr},
    {"Korean", nullptr},
    {"Latvian", nullptr},
    {"Lithuanian", nullptr},
    {"Malaysian", nullptr},
    {"Norwegian", nullptr},
    {"Polish", nullptr},
    {"Portuguese", nullptr},
    {"Romana", nullptr},
    {"Russian", nullptr},
    {"Slovak", nullptr},
    {"Slovenian", nullptr},
    {"Spanish", nullptr},
    {"Swedish", nullptr},
    {"Thai", nullptr},
    {"Turkish", nullptr},
    {"Ukrainian", nullptr},
    {"Vietnamese", nullptr},
    {"Hindi", nullptr},
};

const int language_loader_count = static_cast<int>(std::size(language_loaders));

void load_language_texts(const char* name)
{
  if (name != nullptr) {
    for (const t_language_loader& loader : language_loaders) {
      if (std::strcmp(name, loader.name) == 0) {
        load_texts(loader.texts != nullptr ? *loader.texts : english_texts);
        return;
      }
    }
  }
  load_texts_english();
}
