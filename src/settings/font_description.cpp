/*
 * Saves a font as four child elements and loads it back by the same keys, replacing a loaded size
 * that lies outside the accepted range.
 */
#include "settings/font_description.h"

#include "settings/field_tables.h"

bool write_font_description_xml(const t_font_description& font, pugi::xml_node element)
{
  append_text_element(element, "name", font.face);
  append_int_element(element, "size", font.size);
  append_int_element(element, "bold", font.bold);
  append_int_element(element, "italic", font.italic);
  return true;
}

bool read_font_description_xml(t_font_description& font, pugi::xml_node element)
{
  read_text_xml(element, "name", font.face);
  // Starting at 10 covers an absent key; a stored 0 or 1001 also becomes 10, while 1000 stays.
  int size = font_size_when_missing;
  if (read_int_xml(element, "size", size) && (size < 1 || size > max_font_size))
    size = font_size_when_missing;
  font.size = size;
  if (!read_flag_xml(element, "bold", font.bold))
    font.bold = 0;
  if (!read_flag_xml(element, "italic", font.italic))
    font.italic = 0;
  return true;
}
