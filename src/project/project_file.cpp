#include "project/project_file.h"
#include "foundation/xml_values.h"

#include "foundation/atomic_file.h"
#include "project/part.h"
#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "project/rectangular_materials.h"
#include "project/result_checks.h"
#include "project/result_xml.h"
#include "project/stock.h"
#include "project/technical_parameters.h"
#include "project/xml_fields.h"
#include "settings/interface_options.h"
#include "settings/label_layout.h"
#include "settings/project_header.h"
#include "texts/message_table.h"

#include <pugixml.hpp>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace {

template <class T>
bool has_items(const t_result_list<T>* list)
{
  return list != nullptr && !list->empty();
}

// Writes a project file in pieces: each row, result record or small
// section is built in a scratch document, printed at its depth and
// dropped, so a save needs memory for one record rather than for the
// whole file's tree. What it prints is what pugixml prints for the whole
// tree: tabs per level, an element without children as "<name />".
class t_xml_stream {
public:
  explicit t_xml_stream(t_file_output& output) : output_(output), writer_(output) {}

  // The root's start tag waits for its first child, so that a root without
  // children is printed as pugixml prints it.
  void begin_root(const char* name)
  {
    root_ = name;
    root_open_ = false;
    output_.write("<?xml version=\"1.0\"?>\n");
  }
  void end_root()
  {
    if (root_open_)
      output_.write("</" + root_ + ">\n");
    else
      output_.write("<" + root_ + " />\n");
  }

  // One element at `depth` (the root's children are at 1), filled by `fill`.
  template <class Fill>
  void element(const char* name, int depth, Fill fill)
  {
    open_root();
    scratch_.reset();
    pugi::xml_node node = scratch_.append_child(name);
    fill(node);
    node.print(writer_, "\t", pugi::format_default, pugi::encoding_utf8, static_cast<unsigned>(depth));
  }

  // Every child that `fill` gives an element of the root.
  template <class Fill>
  void root_children(Fill fill)
  {
    scratch_.reset();
    pugi::xml_node holder = scratch_.append_child(root_.c_str());
    fill(holder);
    if (!holder.first_child())
      return;
    open_root();
    for (pugi::xml_node child = holder.first_child(); child; child = child.next_sibling())
      child.print(writer_, "\t", pugi::format_default, pugi::encoding_utf8, 1);
  }

  // An element holding one `child` element per item, each written by
  // `write(item, node)`.
  template <class Items, class Write>
  void list(const char* name, int depth, const char* child, const Items& items, Write write)
  {
    if (items.begin() == items.end()) {
      element(name, depth, [](pugi::xml_node) {});
      return;
    }
    open_root();
    tag("<", name, depth);
    for (const auto& item : items)
      element(child, depth + 1, [&](pugi::xml_node node) { write(item, node); });
    tag("</", name, depth);
  }

  // An element whose children are written by `body` through this stream.
  template <class Body>
  void container(const char* name, int depth, Body body)
  {
    open_root();
    tag("<", name, depth);
    body();
    tag("</", name, depth);
  }

private:
  void open_root()
  {
    if (root_open_)
      return;
    root_open_ = true;
    output_.write("<" + root_ + ">\n");
  }
  void tag(const char* start, const char* name, int depth)
  {
    output_.write(std::string(static_cast<std::size_t>(depth), '\t') + start + name + ">\n");
  }

  t_file_output& output_;
  t_xml_output writer_;
  pugi::xml_document scratch_;
  std::string root_;
  bool root_open_ = false;
};

// Reads every `name` child of results/`section` into new records, each
// checked by `check`; false at the first damaged or refused one (then named
// in `invalid` as the section's record by its word, when the check finds
// where), or once `stop` answers true.
template <class T, class Read, class Check>
bool read_results(const pugi::xml_node& results, const char* section, const char* name, int record_word,
                  std::vector<std::unique_ptr<T>>& out, Read read, Check check, t_invalid_value& invalid,
                  const std::function<bool()>& stop)
{
  const pugi::xml_node element = results.child(section);
  for (pugi::xml_node child = element.child(name); child; child = child.next_sibling(name)) {
    if (stop && stop())
      return false;
    auto record = std::make_unique<T>();
    const bool read_whole = read(*record, child);
    t_invalid_value found;
    if (!check(child, *record, found) || !read_whole) {
      if (found.found()) {
        found.table = std::string("results/") + section;
        found.row = static_cast<int>(out.size()) + 1;
        found.row_word = record_word;
        invalid = found;
      }
      return false;
    }
    out.push_back(std::move(record));
  }
  return true;
}

template <class T>
void refill(t_result_list<T>& list, std::vector<std::unique_ptr<T>>& records)
{
  list.clear();
  for (std::unique_ptr<T>& record : records)
    list.append(std::move(record));
}

void set_error(std::string* error, const std::string& text)
{
  if (error != nullptr)
    *error = text;
}

// `stop`, when given, is asked while the file is parsed; a stopped parse
// returns false and leaves the error to the stop's own text.
bool parse_project(const std::string& path, pugi::xml_document& doc, std::string* error,
                   const std::function<bool()>& stop = {})
{
  bool stopped = false;
  const pugi::xml_parse_result parsed = load_xml_file_or_stop(doc, path.c_str(), stop, stopped);
  if (stopped)
    return false;
  if (!parsed) {
    set_error(error, path + ": " + parsed.description());
    return false;
  }
  if (!doc.child("data")) {
    set_error(error, path + ": not a project file (no root \"data\")");
    return false;
  }
  return true;
}

}  // namespace

bool save_project_xml(const std::string& path, const t_parts_list& parts, bool with_parts, const t_stock_list& stock,
                      bool with_stock, const t_technical_parameters& parameters, bool with_parameters,
                      const t_rectangular_material_list* materials, const t_sheet_result_list* sheet_results,
                      const t_bar_result_list* bar_results, const t_shaped_sheet_result_list* shaped_results,
                      bool with_results, const t_project_header* header, const t_interface_options* interface_options,
                      const t_label_layout* demand_labels, const t_label_layout* inventory_labels, std::string* error)
{
  if ((demand_labels == nullptr) != (inventory_labels == nullptr)) {
    set_error(error, "both label layouts or neither must be given");
    return false;
  }
  const auto produce = [&](t_file_output& output) {
    t_xml_stream xml(output);
    xml.begin_root("data");
    if (with_parts)
      xml.list("parts", 1, "row", parts.parts, write_shaped_part_xml);
    if (with_stock)
      xml.list("stock", 1, "row", stock.stock, write_shaped_stock_xml);
    if (materials != nullptr)
      xml.element("materials", 1, [&](pugi::xml_node node) {
        write_rectangular_materials_xml(*materials, node.append_child("rectangular"));
      });
    if (with_parameters)
      xml.element("technical_parameters", 1,
                  [&](pugi::xml_node node) { write_technical_parameters(parameters, node, true, true, true); });
    if (interface_options != nullptr)
      xml.element("interface_settings", 1, [&](pugi::xml_node settings) {
        write_interface_options_xml(*interface_options, settings);
        if (demand_labels != nullptr) {
          pugi::xml_node labels = settings.append_child("adhesive_labels");
          write_label_layout_xml(*demand_labels, labels.append_child("demand_labels"));
          write_label_layout_xml(*inventory_labels, labels.append_child("inventory_labels"));
        }
      });
    if (with_results && (has_items(sheet_results) || has_items(bar_results) || has_items(shaped_results)))
      xml.container("results", 1, [&] {
        if (has_items(sheet_results))
          xml.list("rectangular", 2, "sheet", *sheet_results, write_sheet_result_xml);
        if (has_items(bar_results))
          xml.list("linear", 2, "bar", *bar_results, write_bar_result_xml);
        if (has_items(shaped_results))
          xml.list("true_shape", 2, "sheet_true_shape", *shaped_results, write_shaped_sheet_result_xml);
      });
    if (header != nullptr)
      xml.root_children([&](pugi::xml_node data) { write_project_header_xml(*header, data); });
    xml.end_root();
    return true;
  };
  // The reason (the system's text for the step that failed) goes to the
  // caller: a full disk and a missing folder need different answers.
  std::string reason;
  if (!stream_file_atomically(path, produce, &reason)) {
    set_error(error, reason);
    return false;
  }
  return true;
}

namespace {

// The reader behind both forms. `stop`, when given, is asked before the file
// is opened, while it is parsed, after it was parsed and before every row and
// result record;
// once it answers true the read ends, touching nothing, with `stopped` set.
bool read_project(const std::string& path, t_parts_list& parts, bool with_parts, t_stock_list& stock, bool with_stock,
                  t_technical_parameters& parameters, bool with_parameters, t_rectangular_material_list* materials,
                  bool with_materials, t_sheet_result_list& sheet_results, bool with_sheet_results,
                  t_bar_result_list& bar_results, bool with_bar_results, t_shaped_sheet_result_list& shaped_results,
                  bool with_shaped_results, t_interface_options& interface_options, bool with_interface,
                  t_label_layout& demand_labels, t_label_layout& inventory_labels, t_project_header* header,
                  std::string* error, t_invalid_value* refused_value, const std::function<bool()>& stop, bool& stopped)
{
  // Once the caller's check has answered true it is not asked again.
  stopped = false;
  const std::function<bool()> stop_check = [&] {
    if (!stopped && stop && stop()) {
      stopped = true;
      set_error(error, path + ": the read was stopped");
    }
    return stopped;
  };
  if (stop_check())
    return false;
  pugi::xml_document doc;
  if (!parse_project(path, doc, error, stop_check))
    return false;
  if (stop_check())
    return false;
  const pugi::xml_node data = doc.child("data");

  // Everything is read into copies first and handed over only when the whole
  // file has read: a damaged file changes nothing.
  const auto damaged = [&](const char* section) {
    set_error(error, path + ": damaged section \"" + section + "\"");
    return false;
  };
  t_invalid_value invalid;
  // A list or result walk that a stop ended reads as a failure; the stop
  // check, asked once more, tells the two apart.
  const auto refused = [&](const char* section) {
    if (stop_check())
      return false;
    if (!invalid.found())
      return damaged(section);
    set_error(error, path + ": " + invalid_value_message(invalid));
    if (refused_value != nullptr)
      *refused_value = invalid;
    return false;
  };

  t_parts_list new_parts;
  if (with_parts) {
    if (const pugi::xml_node element = data.child("parts"))
      if (!read_parts_list_xml(new_parts, element, &invalid, stop_check))
        return refused("parts");
  }
  t_stock_list new_stock;
  if (with_stock) {
    if (const pugi::xml_node element = data.child("stock"))
      if (!read_stock_list_xml(new_stock, element, &invalid, stop_check))
        return refused("stock");
  }
  std::unique_ptr<t_technical_parameters> new_parameters;
  if (with_parameters) {
    if (const pugi::xml_node element = data.child("technical_parameters")) {
      new_parameters = std::make_unique<t_technical_parameters>(parameters);
      if (!read_technical_parameters(*new_parameters, element, &invalid))
        return refused("technical_parameters");
    }
  }
  std::unique_ptr<t_interface_options> new_options;
  std::unique_ptr<t_label_layout> new_demand, new_inventory;
  if (with_interface) {
    if (const pugi::xml_node element = data.child("interface_settings")) {
      new_options = std::make_unique<t_interface_options>(interface_options);
      read_interface_options_xml(*new_options, element);
      if (const pugi::xml_node labels = element.child("adhesive_labels")) {
        new_demand = std::make_unique<t_label_layout>(demand_labels);
        new_inventory = std::make_unique<t_label_layout>(inventory_labels);
        read_label_layout_xml(*new_demand, labels.child("demand_labels"));
        read_label_layout_xml(*new_inventory, labels.child("inventory_labels"));
      }
    }
  }
  std::unique_ptr<t_rectangular_material_list> new_materials;
  if (materials != nullptr && with_materials) {
    if (const pugi::xml_node element = data.child("materials").child("rectangular")) {
      new_materials = std::make_unique<t_rectangular_material_list>(*materials);
      read_rectangular_materials_xml(*new_materials, element);
    }
  }
  std::vector<std::unique_ptr<t_sheet_result>> new_sheets;
  std::vector<std::unique_ptr<t_bar_result>> new_bars;
  std::vector<std::unique_ptr<t_shaped_sheet_result>> new_shaped;
  if (const pugi::xml_node results = data.child("results")) {
    if (with_sheet_results &&
        !read_results<t_sheet_result>(results, "rectangular", "sheet", msg_sheet, new_sheets, read_sheet_result_xml,
                                      check_sheet_result_record, invalid, stop_check))
      return refused("results/rectangular");
    if (with_bar_results &&
        !read_results<t_bar_result>(results, "linear", "bar", msg_bar, new_bars, read_bar_result_xml,
                                    check_bar_result_record, invalid, stop_check))
      return refused("results/linear");
    if (with_shaped_results && !read_results<t_shaped_sheet_result>(
                                   results, "true_shape", "sheet_true_shape", msg_sheet, new_shaped,
                                   read_shaped_sheet_result_xml, check_shaped_sheet_result_record, invalid, stop_check))
      return refused("results/true_shape");
  }
  // The last look before anything the caller holds is replaced.
  if (stop_check())
    return false;

  if (with_parts) {
    parts.clear();
    parts.parts = std::move(new_parts.parts);
  }
  if (with_stock) {
    stock.clear();
    stock.stock = std::move(new_stock.stock);
  }
  if (new_parameters)
    parameters = *new_parameters;
  if (new_options)
    interface_options = *new_options;
  if (new_demand) {
    demand_labels = *new_demand;
    inventory_labels = *new_inventory;
  }
  if (new_materials)
    *materials = std::move(*new_materials);
  refill(sheet_results, new_sheets);
  refill(bar_results, new_bars);
  refill(shaped_results, new_shaped);
  if (header != nullptr)
    read_project_header_xml(*header, data);
  return true;
}

}  // namespace

bool load_project_xml(const std::string& path, t_parts_list& parts, bool with_parts, t_stock_list& stock,
                      bool with_stock, t_technical_parameters& parameters, bool with_parameters,
                      t_rectangular_material_list* materials, bool with_materials, t_sheet_result_list& sheet_results,
                      bool with_sheet_results, t_bar_result_list& bar_results, bool with_bar_results,
                      t_shaped_sheet_result_list& shaped_results, bool with_shaped_results,
                      t_interface_options& interface_options, bool with_interface, t_label_layout& demand_labels,
                      t_label_layout& inventory_labels, t_project_header* header, std::string* error,
                      t_invalid_value* refused_value)
{
  bool stopped = false;
  return read_project(path, parts, with_parts, stock, with_stock, parameters, with_parameters, materials,
                      with_materials, sheet_results, with_sheet_results, bar_results, with_bar_results, shaped_results,
                      with_shaped_results, interface_options, with_interface, demand_labels, inventory_labels, header,
                      error, refused_value, {}, stopped);
}

t_project_read load_project_xml_or_stop(const std::string& path, const t_project_sections& sections,
                                        t_project_document& project, const std::function<bool()>& stop,
                                        t_project_header* header, std::string* error, t_invalid_value* refused)
{
  // Interface options and label layouts are not read; these only fill the
  // reader's arguments.
  t_interface_options options;
  t_label_layout demand_labels, inventory_labels;
  const bool results = sections.results_chosen != 0;
  bool stopped = false;
  const bool read =
      read_project(path, project.parts, sections.parts_chosen != 0, project.stock, sections.stock_chosen != 0,
                   project.technical_parameters, sections.parameters_chosen != 0, nullptr, false, project.sheet_results,
                   results, project.bar_results, results, project.shaped_sheet_results, results, options, false,
                   demand_labels, inventory_labels, header, error, refused, stop, stopped);
  if (stopped)
    return t_project_read::stopped;
  return read ? t_project_read::read : t_project_read::failed;
}

bool load_project_xml(const std::string& path, const t_project_sections& sections, t_project_document& project,
                      t_project_header* header, std::string* error, t_invalid_value* refused)
{
  return load_project_xml_or_stop(path, sections, project, {}, header, error, refused) == t_project_read::read;
}

bool save_project_xml(const std::string& path, const t_project_sections& sections, const t_project_document& project,
                      const t_project_header* header, const t_interface_options* interface_options, std::string* error)
{
  return save_project_xml(path, project.parts, sections.parts_chosen != 0, project.stock, sections.stock_chosen != 0,
                          project.technical_parameters, sections.parameters_chosen != 0, nullptr,
                          &project.sheet_results, &project.bar_results, &project.shaped_sheet_results,
                          sections.results_chosen != 0, header, interface_options, nullptr, nullptr, error);
}

bool probe_project_xml(const std::string& path, t_project_probe& probe)
{
  t_wide_string comments = std::move(probe.comments);
  probe = t_project_probe{};
  probe.comments = std::move(comments);
  pugi::xml_document doc;
  if (!parse_project(path, doc, nullptr))
    return false;
  const pugi::xml_node data = doc.child("data");
  probe.parts = data.child("parts") ? 1 : 0;
  probe.stock = data.child("stock") ? 1 : 0;
  probe.technical_parameters = data.child("technical_parameters") ? 1 : 0;
  probe.results = data.child("results") ? 1 : 0;
  if (const pugi::xml_node materials = data.child("materials")) {
    probe.rectangular_materials = materials.child("rectangular") ? 1 : 0;
    probe.linear_materials = materials.child("linear") ? 1 : 0;
    probe.edge_bands = materials.child("edge_bands") ? 1 : 0;
    probe.extra_components = materials.child("extra_components") ? 1 : 0;
  }
  probe.products = data.child("products") ? 1 : 0;
  probe.comments = wide_text(data.child("comments").text().get());
  return true;
}
