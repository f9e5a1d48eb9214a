#pragma once
// The dimension checks of grids/dimension_text.h for dialog fields, telling
// the user themselves: a text that is no number or out of range gives the
// message "Invalid number: " and the text as typed (caption "Message"). The
// caller keeps the focus on the field.

#include "grids/dimension_text.h"

#include <wx/string.h>

t_dimension_check validate_positive_dimension_text(const wxString& text, int precision_index, t_fraction& value,
                                                   wxString& normal);
t_dimension_check validate_non_negative_dimension_text(const wxString& text, int precision_index, t_fraction& value,
                                                       wxString& normal);
