#pragma once
// Font descriptions to and from the toolkit's font. Sizes are held within 1
// to max_font_size points whatever the description says: a font of zero,
// negative or enormous size cannot be shown (the toolkit asserts or the
// text layout takes minutes).

#include <wx/font.h>

#include "settings/font_description.h"

// The size a description may give a toolkit font.
int clamped_font_size(int size);

// The description of a toolkit font: its point size, its face name (UTF-8),
// bold exactly for weight 700, italic exactly for the italic style (a
// slanted font is not italic).
void set_from_font(t_font_description& description, const wxFont& font);

// Changes an existing font to the description: normal style and weight,
// the point size, not underlined, the face (UTF-8; an empty face keeps the
// font's own); then bold and italic when set. A font that is not valid is
// first made the toolkit's normal font.
void apply_font_description(wxFont& font, const t_font_description& description);
// The same without touching the point size (to preset a font dialog).
void apply_font_description_without_size(wxFont& font, const t_font_description& description);
// The same with the point size size x scale, truncated (10 x 1.26 gives 12).
void apply_scaled_font_description(wxFont& font, const t_font_description& description, double scale);

// The system's interface font changed to the description.
wxFont make_font(const t_font_description& description);

// Makes the description usable, with the system interface font as the
// fallback: an empty face takes the system font's face and size (the style
// flags stay); a face the toolkit cannot use is replaced by the system
// font, plain; as a last resort, 12-point "Times New Roman" as the toolkit
// makes it. Start-up runs it on the three interface fonts.
void validate_font_description(t_font_description& description);
