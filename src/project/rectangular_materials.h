#pragma once

// The sheet materials of a project (name, thickness, label), stored in the
// project file under "materials"/"rectangular".

#include "foundation/fraction.h"
#include "foundation/wide_string.h"

#include <cstdint>
#include <vector>

namespace pugi {
class xml_node;
}

struct t_rectangular_material {
  t_wide_string name;
  t_wide_string label;
  t_fraction thickness;
};

struct t_rectangular_material_list {
  std::vector<t_rectangular_material> materials;
  std::uint8_t modified = 0;

  int count() const { return static_cast<int>(materials.size()); }
};

// One "material" child per material, in list order, each with "name",
// "thickness" and "label".
bool write_rectangular_materials_xml(const t_rectangular_material_list& list, pugi::xml_node element);
void write_rectangular_material_xml(const t_rectangular_material& material, pugi::xml_node element);
// Replaces the list by the "material" children; the modified flag stays.
bool read_rectangular_materials_xml(t_rectangular_material_list& list, const pugi::xml_node& element);
// Missing children give an empty text and a thickness of 0.
void read_rectangular_material_xml(t_rectangular_material& material, const pugi::xml_node& element);
