#pragma once

// Checks of the result records a project file holds, made as each record is
// read: a plan read back is drawn, printed, exported and summed up as it
// stands, so a number no run could have made (a length that is negative,
// not finite or beyond the integer scale, a negative quantity), a count that
// disagrees with the elements present, a damaged contour or a piece that
// lies beyond the end of its bar or the edge of its sheet is refused with
// the record and the element named. Missing keys keep the readers'
// defaults, as older files need.
//
// Each check looks at the element as the file holds it and at the record
// read from it (`record` may be half-read when the reader itself refused
// the element; the element's own numbers are looked at first). False, with
// invalid.field (the path below the record) and invalid.text set, at the
// first fault; the caller names the section and the record.

namespace pugi {
class xml_node;
}

struct t_invalid_value;
struct t_sheet_result;
struct t_bar_result;
struct t_shaped_sheet_result;

// A "sheet" of results/rectangular.
bool check_sheet_result_record(const pugi::xml_node& element, const t_sheet_result& sheet, t_invalid_value& invalid);
// A "bar" of results/linear.
bool check_bar_result_record(const pugi::xml_node& element, const t_bar_result& bar, t_invalid_value& invalid);
// A "sheet_true_shape" of results/true_shape.
bool check_shaped_sheet_result_record(const pugi::xml_node& element, const t_shaped_sheet_result& sheet,
                                      t_invalid_value& invalid);
