#pragma once
// The rectangular sheet results of a document as a delimited text table:
// UTF-8 with a byte-order mark, each sheet under a line with the word
// "Sheet" (in the current language) and its 1-based number, then its table
// (project/result_xml.h). Numbers take the decimal separator asked for,
// whatever the process locale is.

struct t_project_document;

// Every sheet result, or only the one at `sheet_index` when that is a valid
// position; the three flags choose the pieces, wastes and cuts tables.
// False when the file could not be written completely.
bool export_results_csv(const t_project_document& project, const char* path, char list_separator,
                        char decimal_separator, bool with_pieces, bool with_wastes, bool with_cuts, int sheet_index);
