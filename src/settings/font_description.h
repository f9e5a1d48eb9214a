// A font described without the toolkit: face, point size and two style flags.
// The conversions to and from the toolkit's font live with the window code.
#pragma once

#include <pugixml.hpp>

#include <string>

struct t_font_description {
  std::string face = "Times New Roman";  // UTF-8; empty means "use the system font"
  int size = 12;                         // points
  unsigned char italic = 0;
  unsigned char bold = 0;

  void set_default() { *this = t_font_description{}; }
  bool operator==(const t_font_description&) const = default;
};

// Sizes outside this range in a file read as the size of a font element
// without "size": a font of zero, negative or enormous size cannot be shown.
inline constexpr int max_font_size = 1000;
inline constexpr int font_size_when_missing = 10;

// Appends "name", "size", "bold", "italic".
bool write_font_description_xml(const t_font_description& font, pugi::xml_node element);

// "name" present replaces the face, absent keeps it; "size" absent (or out of
// range) gives 10; "bold" and "italic" absent give 0.
bool read_font_description_xml(t_font_description& font, pugi::xml_node element);
