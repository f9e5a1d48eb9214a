#include "windows/main/project_parts_file.h"

#include <pugixml.hpp>

#include <cstring>

#include "foundation/atomic_file.h"
#include "foundation/xml_values.h"
#include "project/parts_stock_xml.h"

namespace {

// The document's root "data" when it holds more than a parts section.
pugi::xml_node project_root(const pugi::xml_document& document)
{
  const pugi::xml_node data = document.child("data");
  if (!data)
    return {};
  for (const pugi::xml_node child : data.children())
    if (child.type() == pugi::node_element && std::strcmp(child.name(), "parts") != 0)
      return data;
  return {};
}

}  // namespace

bool save_parts_keeping_project(t_parts_list& list, const std::string& path, std::string* error)
{
  pugi::xml_document document;
  // Anything that does not read as a project gets a plain parts file, as
  // before: there is nothing else in it to keep.
  pugi::xml_node data = load_xml_file(document, path.c_str()) ? project_root(document) : pugi::xml_node();
  if (!data) {
    return save_parts_file(list, path, error);
  }
  const pugi::xml_node old_parts = data.child("parts");
  pugi::xml_node parts = old_parts ? data.insert_child_before("parts", old_parts) : data.prepend_child("parts");
  write_shaped_parts_list_xml(list, parts);
  // Only one parts section: a reader takes the first one.
  for (pugi::xml_node extra = parts.next_sibling("parts"); extra;) {
    const pugi::xml_node next = extra.next_sibling("parts");
    data.remove_child(extra);
    extra = next;
  }
  const bool saved = save_xml_document_atomically(document, path, error);
  list.up_to_date = saved ? 1 : 0;
  return saved;
}
