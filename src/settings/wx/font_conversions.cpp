/*
 * Translates between stored font descriptions and wxFont objects, and repairs descriptions that
 * give no valid font. The apply functions share one helper for face, weight and style and differ
 * in how they treat the size. Validation tries a description by applying it to the system
 * interface font and asking whether the result is valid.
 */
#include "settings/wx/font_conversions.h"

#include <wx/settings.h>

#include <algorithm>
#include <cmath>

namespace {

void apply_without_size(wxFont& font, const t_font_description& description)
{
  if (!font.IsOk())
    font = *wxNORMAL_FONT;
  // The incoming font may already be bold, italic or underlined, and a flag of 0 changes nothing
  // further down, so the plain state has to be set first.
  font.SetStyle(wxFONTSTYLE_NORMAL);
  font.SetWeight(wxFONTWEIGHT_NORMAL);
  font.SetUnderlined(false);
  if (!description.face.empty())
    font.SetFaceName(wxString::FromUTF8(description.face));
  if (description.bold)
    font.SetWeight(wxFONTWEIGHT_BOLD);
  if (description.italic)
    font.SetStyle(wxFONTSTYLE_ITALIC);
}

bool usable(const t_font_description& description)
{
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  apply_font_description(font, description);
  return font.IsOk();
}

}  // namespace

int clamped_font_size(int size)
{
  return std::clamp(size, 1, max_font_size);
}

void set_from_font(t_font_description& description, const wxFont& font)
{
  description.size = clamped_font_size(font.GetPointSize());
  description.face = font.GetFaceName().utf8_string();
  description.bold = font.GetWeight() == wxFONTWEIGHT_BOLD ? 1 : 0;
  description.italic = font.GetStyle() == wxFONTSTYLE_ITALIC ? 1 : 0;
}

void apply_font_description(wxFont& font, const t_font_description& description)
{
  apply_without_size(font, description);
  font.SetPointSize(clamped_font_size(description.size));
}

void apply_font_description_without_size(wxFont& font, const t_font_description& description)
{
  apply_without_size(font, description);
}

void apply_scaled_font_description(wxFont& font, const t_font_description& description, double scale)
{
  apply_without_size(font, description);
  // A product of 0.5 truncates to 0 and the final clamp raises it to 1. Positive infinity gives
  // max_font_size, and NaN fails both comparisons and gives 1.
  const double scaled = static_cast<double>(description.size) * scale;
  // Compared as doubles first: a huge or non-finite product has no int.
  const int size = std::isfinite(scaled) && scaled < max_font_size ? static_cast<int>(std::trunc(scaled))
                                                                   : (scaled > 0 ? max_font_size : 1);
  font.SetPointSize(clamped_font_size(size));
}

wxFont make_font(const t_font_description& description)
{
  wxFont font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  apply_font_description(font, description);
  return font;
}

void validate_font_description(t_font_description& description)
{
  const wxFont system = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  // Clamped before any test, because a usable face returns early with this size.
  description.size = clamped_font_size(description.size);
  if (description.face.empty()) {
    description.face = system.GetFaceName().utf8_string();
    description.size = clamped_font_size(system.GetPointSize());
    if (!description.face.empty() && usable(description))
      return;
  } else {
    if (usable(description))
      return;
    description.face = system.GetFaceName().utf8_string();
    description.size = clamped_font_size(system.GetPointSize());
    description.italic = 0;
    description.bold = 0;
    if (!description.face.empty() && usable(description))
      return;
  }
  // The flags are already 0 here if a face was given; after an empty face they are still the
  // caller's. This font is not tested again.
  const wxFont last_resort(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false, "Times New Roman");
  description.face = last_resort.GetFaceName().utf8_string();
  description.size = clamped_font_size(last_resort.GetPointSize());
}
