// Every character of every language's texts has a glyph in some installed
// font, so that no window shows an empty box in its place. The toolkit draws
// text through fontconfig, falling back over every installed font, so the
// characters that all installed fonts together hold are the ones it can draw.
// scripts/install-deps.sh installs the fonts the languages need.
#include "foundation/wide_string.h"
#include "texts/languages.h"
#include "texts/message_table.h"

#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>

namespace {

// The characters that the installed fonts hold, all fonts together.
class t_installed_fonts {
public:
  t_installed_fonts() : config_(FcInitLoadConfigAndFonts()), covered_(FcCharSetCreate())
  {
    if (config_ == nullptr)
      return;
    FcPattern* every_font = FcPatternCreate();
    FcObjectSet* wanted = FcObjectSetBuild(FC_CHARSET, static_cast<char*>(nullptr));
    if (FcFontSet* fonts = FcFontList(config_, every_font, wanted)) {
      for (int i = 0; i < fonts->nfont; ++i) {
        FcCharSet* held = nullptr;
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &held) == FcResultMatch)
          FcCharSetMerge(covered_, held, nullptr);
      }
      font_count_ = fonts->nfont;
      FcFontSetDestroy(fonts);
    }
    FcObjectSetDestroy(wanted);
    FcPatternDestroy(every_font);
  }
  ~t_installed_fonts()
  {
    FcCharSetDestroy(covered_);
    if (config_ != nullptr)
      FcConfigDestroy(config_);
    FcFini();
  }
  t_installed_fonts(const t_installed_fonts&) = delete;
  t_installed_fonts& operator=(const t_installed_fonts&) = delete;

  int font_count() const { return font_count_; }
  bool covers(char32_t c) const { return FcCharSetHasChar(covered_, c) != FcFalse; }

private:
  FcConfig* config_;
  FcCharSet* covered_;
  int font_count_ = 0;
};

// Each distinct character of the texts and the first text that holds it.
void collect(const t_language_texts& texts, const char* language, std::map<char32_t, std::string>& into)
{
  for (const t_message_entry& e : texts.entries) {
    std::wstring wide;
    ASSERT_TRUE(utf8_to_wide(e.text, wide)) << language << " message " << e.index;
    for (wchar_t c : wide)
      into.emplace(static_cast<char32_t>(c), std::string(language) + " message " + std::to_string(e.index));
  }
}

TEST(FontCoverage, EveryCharacterOfEveryLanguageHasAnInstalledFont)
{
  const t_installed_fonts fonts;
  ASSERT_GT(fonts.font_count(), 0) << "fontconfig finds no font";
  std::map<char32_t, std::string> characters;
  collect(english_texts, "english", characters);
  for (const t_language_data* language : language_data)
    collect(*language->texts, language->key, characters);
  std::string missing;
  for (const auto& [c, where] : characters)
    if (!fonts.covers(c)) {
      char name[16];
      std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(c));
      std::string letter;
      wide_to_utf8(std::wstring(1, static_cast<wchar_t>(c)), letter);
      missing += std::string("\n  ") + name + " \"" + letter + "\" (first in " + where + ")";
    }
  EXPECT_TRUE(missing.empty()) << "no installed font has these characters; scripts/install-deps.sh installs the fonts"
                                  " the languages need:"
                               << missing;
}

// The union is not everything: a character that no font has is reported.
TEST(FontCoverage, ACharacterNoFontHasIsNotCovered)
{
  const t_installed_fonts fonts;
  EXPECT_TRUE(fonts.covers(U'A'));
  EXPECT_FALSE(fonts.covers(0x10FFFD));  // private use, plane 16
  EXPECT_FALSE(fonts.covers(0x0378));    // not assigned in Unicode
}

}  // namespace
