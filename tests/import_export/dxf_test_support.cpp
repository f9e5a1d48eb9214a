/*
 * Splits DXF text into pairs of group code and value, and picks entities, header variables and
 * viewport groups out of them for the tests to check. The lookups by section, variable and
 * viewport each parse the whole text anew through dxf_groups, so they share no state. The rest
 * reads files and makes and removes the folders the tests write into.
 */
#include "dxf_test_support.h"

#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <random>
#include <sstream>

std::vector<t_group> dxf_groups(const std::string& text)
{
  std::vector<t_group> groups;
  std::istringstream in(text);
  std::string code, value;
  while (std::getline(in, code)) {
    // A code on the last line without a value is kept with an empty one, so a truncated file still
    // shows its last code.
    if (!std::getline(in, value))
      value.clear();
    groups.push_back({std::atoi(code.c_str()), value});
  }
  return groups;
}

std::vector<std::vector<t_group>> dxf_entities(const std::string& text)
{
  const std::vector<t_group> groups = dxf_groups(text);
  std::vector<std::vector<t_group>> entities;
  bool inside = false;
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const t_group& g = groups[i];
    if (!inside) {
      // The name counts just after a "0 SECTION" pair, so the same word elsewhere does not open
      // the section. Collecting starts with the next group.
      inside = g.code == 2 && g.value == "ENTITIES" && i > 0 && groups[i - 1].value == "SECTION";
      continue;
    }
    if (g.code == 0 && g.value == "ENDSEC")
      break;
    if (g.code == 0)
      entities.emplace_back();
    if (!entities.empty())
      entities.back().push_back(g);
  }
  return entities;
}

std::vector<std::string> values_of(const std::vector<t_group>& entity, int code)
{
  std::vector<std::string> out;
  for (const t_group& g : entity)
    if (g.code == code)
      out.push_back(g.value);
  return out;
}

std::string header_value(const std::string& text, const std::string& variable)
{
  const std::vector<t_group> groups = dxf_groups(text);
  for (std::size_t i = 0; i + 1 < groups.size(); ++i)
    if (groups[i].code == 9 && groups[i].value == variable)
      return groups[i + 1].value;
  return "(absent)";
}

std::vector<t_group> active_viewport(const std::string& text)
{
  const std::vector<t_group> groups = dxf_groups(text);
  std::vector<t_group> out;
  bool inside = false;
  for (const t_group& g : groups) {
    // Each "0" group decides anew: VPORT starts collecting, another type ends it. The table's own
    // name stands in a "2" group and does not start it.
    if (g.code == 0)
      inside = g.value == "VPORT";
    if (inside)
      out.push_back(g);
  }
  return out;
}

std::string read_text_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string fresh_folder()
{
  std::random_device random;
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("ketrano_dxf_" + std::to_string(random()) + std::to_string(random()));
  std::filesystem::create_directories(folder);
  return folder.string();
}

t_temporary_folder::~t_temporary_folder()
{
  // With an error code, a folder that cannot be removed is passed over; an exception leaving the
  // destructor would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

std::string checked_files_folder()
{
  if (const char* named = std::getenv("KETRANO_DXF_OUTPUT_DIR"); named != nullptr && *named != '\0') {
    // A folder that already exists is no error and keeps its files.
    std::filesystem::create_directories(named);
    return named;
  }
  return fresh_folder();
}
