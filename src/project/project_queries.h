#pragma once
// Read-only questions about a project document, and the notation check that
// a run makes before any engine starts.

#include "foundation/fraction.h"

#include <cstdint>

struct t_project_document;

// True when some used part has the material of some used stock entry.
bool has_material_match(const t_project_document& project);
// True when a piece of some sheet result carries an edge band.
bool sheet_results_use_edge_bands(const t_project_document& project);

// ---- Notation check ---------------------------------------------------------
//
// A project may write its values as true fractions or as decimals, not both.
// Places of values: a part by its position in the parts list, a stock entry
// by the number of parts plus its position, a parameter by a negative code
// (-1 to -6 the rectangular cutter thickness, maximal cut length, minimal
// break width, minimal useful size, size tolerance and edge-band tolerance;
// -11 to -14 the linear cutter thickness, minimal useful size and the two
// waste bounds); -100 means none.

// The place of the first value written as a true fraction, also kept in
// `fraction_value_index`; the value goes to `value` when there is one.
std::int32_t find_first_fraction_value(t_project_document& project, t_fraction& value);
// The place of the first decimal that is not whole (only the whole part of
// a value is looked at), also kept in `decimal_value_index`.
std::int32_t find_first_decimal_value(t_project_document& project, double& value);
