/*
 * Gives tests a private folder on disk, whole-file reads and writes, and XML text for project
 * records. The three text functions pass their writer to one helper, so records can be compared as
 * strings.
 */
#include "project_test_support.h"

#include "project/parts_stock_xml.h"
#include "project/part.h"
#include "project/stock.h"
#include "project/technical_parameters.h"

#include <pugixml.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <unistd.h>

t_temporary_path::t_temporary_path(const std::string& name)
{
  // mkdtemp overwrites the X characters in place, so this must be a writable array. If it fails,
  // folder_ stays empty and the destructor removes nothing.
  char folder[] = "/tmp/ketrano_project_XXXXXX";
  if (::mkdtemp(folder) != nullptr)
    folder_ = folder;
  path_ = folder_ + "/" + name;
}

t_temporary_path::~t_temporary_path()
{
  // The error_code overload reports a failed removal here instead of throwing from the destructor.
  std::error_code ignored;
  if (!folder_.empty())
    std::filesystem::remove_all(folder_, ignored);
}

std::string read_whole_file(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void write_whole_file(const std::string& path, const std::string& content)
{
  std::ofstream file(path, std::ios::binary);
  file << content;
}

namespace {

std::string element_text(const std::function<void(pugi::xml_node)>& write)
{
  pugi::xml_document document;
  // The writers fill an existing node, so they get a throwaway root element.
  write(document.append_child("x"));
  std::ostringstream out;
  document.save(out);
  return out.str();
}

}  // namespace

std::string parts_text(const t_parts_list& parts)
{
  return element_text([&](pugi::xml_node node) { write_shaped_parts_list_xml(parts, node); });
}

std::string stock_text(const t_stock_list& stock)
{
  return element_text([&](pugi::xml_node node) { write_shaped_stock_list_xml(stock, node); });
}

std::string parameters_text(const t_technical_parameters& parameters)
{
  return element_text([&](pugi::xml_node node) { write_technical_parameters(parameters, node, true, true, true); });
}
