#pragma once

// The project file: one XML document that can hold the parts, the stock, the
// sheet materials, the technical parameters, the interface options with the
// two label layouts, the results of the three optimisers and the project
// header. Each section is written only when the caller asks for it; under the
// root "data" they stand in this order: "parts", "stock",
// "materials"/"rectangular", "technical_parameters", "interface_settings"
// (with "adhesive_labels"), "results" ("rectangular", "linear",
// "true_shape"), then the header's elements.
//
// Numbers are written and read without the process locale, so the file
// always holds '.' and the locale is never touched. The file is written to a
// temporary file and renamed over the target only after a complete write.

#include "foundation/wide_string.h"
#include "project/results.h"

#include <cstdint>
#include <functional>
#include <string>

struct t_parts_list;
struct t_stock_list;
struct t_technical_parameters;
struct t_rectangular_material_list;
struct t_project_header;
struct t_interface_options;
struct t_label_layout;
struct t_project_document;
struct t_project_sections;
struct t_invalid_value;

// ---- By sections, for the project commands and the batch run ---------------

// Reads the sections that `sections` chooses into the document, as the full
// reader below does: parts_chosen the parts, stock_chosen the stock,
// parameters_chosen the technical parameters, results_chosen the results of
// all three kinds. The three result lists are emptied whatever is chosen; the
// header, when given, takes the file's comments. No materials, interface
// options or label layouts are read. False, touching nothing, as below.
bool load_project_xml(const std::string& path, const t_project_sections& sections, t_project_document& project,
                      t_project_header* header = nullptr, std::string* error = nullptr,
                      t_invalid_value* refused = nullptr);
// How a read that a stop check may end went.
enum class t_project_read { read, failed, stopped };
// The same, with `stop` asked before the file is opened, after it was parsed,
// before every row of the parts and stock and every result record, and
// before the document is changed; once it answers true the read ends with
// `stopped`, touching nothing. A large file thus gives way to a stop
// request within the time of one parse.
t_project_read load_project_xml_or_stop(const std::string& path, const t_project_sections& sections,
                                        t_project_document& project, const std::function<bool()>& stop,
                                        t_project_header* header = nullptr, std::string* error = nullptr,
                                        t_invalid_value* refused = nullptr);
// Writes the chosen sections of the document (results_chosen: every result
// list that is not empty), then the interface options and the header when
// given. False, with the reason in `error`, when the file was not written.
bool save_project_xml(const std::string& path, const t_project_sections& sections, const t_project_document& project,
                      const t_project_header* header = nullptr, const t_interface_options* interface_options = nullptr,
                      std::string* error = nullptr);

// ---- Every section by itself --------------------------------------------------
//
// The technical parameters are written whole, the bar optimiser's section
// included, so that a project loads back with the parameters it was saved
// with. Label layouts are written when either is given; then both must be.
// Returns false when the file could not be written (the target is then
// unchanged), with the reason in `error` when given.
bool save_project_xml(const std::string& path, const t_parts_list& parts, bool with_parts, const t_stock_list& stock,
                      bool with_stock, const t_technical_parameters& parameters, bool with_parameters,
                      const t_rectangular_material_list* materials, const t_sheet_result_list* sheet_results,
                      const t_bar_result_list* bar_results, const t_shaped_sheet_result_list* shaped_results,
                      bool with_results, const t_project_header* header, const t_interface_options* interface_options,
                      const t_label_layout* demand_labels, const t_label_layout* inventory_labels,
                      std::string* error = nullptr);

// Reads the chosen sections into the caller's records:
// - parts and stock (when chosen) are replaced by the file's, or emptied when
//   the file has none;
// - parameters, materials and interface options (when chosen and present)
//   are read over the caller's values, so what the file lacks stays;
// - the three result lists are always emptied, then filled from the file for
//   each chosen kind;
// - the header (when given) takes the file's comments, empty when missing.
// Returns false, touching nothing, when the file is missing, does not parse,
// has no root "data", or holds damaged content; the reason goes to `error`
// when given. A file that was read but holds a number out of range, a count
// that disagrees with the elements present, a contour that encloses nothing
// or a hole outside its outline (parts and stock rows, see
// project/contour_checks.h), or a result record that no run could have made
// (see project/result_checks.h) also fills `refused` when given with the
// row or record and the element, so a caller can tell these from an
// unreadable file.
bool load_project_xml(const std::string& path, t_parts_list& parts, bool with_parts, t_stock_list& stock,
                      bool with_stock, t_technical_parameters& parameters, bool with_parameters,
                      t_rectangular_material_list* materials, bool with_materials, t_sheet_result_list& sheet_results,
                      bool with_sheet_results, t_bar_result_list& bar_results, bool with_bar_results,
                      t_shaped_sheet_result_list& shaped_results, bool with_shaped_results,
                      t_interface_options& interface_options, bool with_interface, t_label_layout& demand_labels,
                      t_label_layout& inventory_labels, t_project_header* header, std::string* error = nullptr,
                      t_invalid_value* refused = nullptr);

// Which sections a project file holds.
struct t_project_probe {
  std::uint8_t parts = 0;
  std::uint8_t stock = 0;
  std::uint8_t technical_parameters = 0;
  std::uint8_t results = 0;
  std::uint8_t rectangular_materials = 0;  // children of "materials"
  std::uint8_t linear_materials = 0;
  std::uint8_t edge_bands = 0;
  std::uint8_t extra_components = 0;
  std::uint8_t products = 0;
  t_wide_string comments;
};

// Clears the probe, then fills it; false (comments untouched) when the file
// does not parse or has no root "data".
bool probe_project_xml(const std::string& path, t_project_probe& probe);
