#pragma once
// The rectangular sheet and bar results of a document as a delimited text
// table: UTF-8 with a byte-order mark, each sheet under an empty line and a
// line with the word "Sheet" (in the current language) and its 1-based
// number, then its tables: the board, and when asked the pieces, the wastes
// and the cuts, each introduced by its name and count and followed by an
// empty line. The bars follow the sheets in the same shape under the word
// "Bar": the bar, its pieces with their start, end and end angles, its
// remainder as its waste, and the cuts across it. Titles come from the message table. Fields holding the separator, a
// quote or a line break are quoted; numbers take the decimal separator asked
// for, whatever the process locale is.

#include <string>

class t_csv_text;
struct t_project_document;
struct t_sheet_result;
struct t_bar_result;

// One sheet's tables, appended to the text being built.
void append_sheet_result_csv(t_csv_text& csv, const t_sheet_result& sheet, bool with_pieces, bool with_wastes,
                             bool with_cuts);

// One bar's tables, the same way.
void append_bar_result_csv(t_csv_text& csv, const t_bar_result& bar, bool with_pieces, bool with_wastes,
                           bool with_cuts);

// The whole file's text: every sheet result and then every bar result, or
// only the sheet at `sheet_index` or the bar at `bar_index` when that is a
// valid position.
std::string results_csv_text(const t_project_document& project, char list_separator, char decimal_separator,
                             bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index, int bar_index = -1);

// Writes results_csv_text to the UTF-8 path through a temporary file renamed
// over the target, so a failed write leaves an existing file as it was.
// False, with the reason in `error` when given, when it was not written
// completely.
bool export_results_csv(const t_project_document& project, const char* path, char list_separator,
                        char decimal_separator, bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index,
                        std::string* error = nullptr, int bar_index = -1);
