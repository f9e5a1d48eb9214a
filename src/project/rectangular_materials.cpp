/*
 * Turns the list of sheet materials into XML elements and back. The list functions handle the
 * "material" children and leave the fields of each to the single-material functions, so the
 * element names there must agree between writing and reading.
 */
#include "project/rectangular_materials.h"

#include "project/xml_fields.h"

#include <pugixml.hpp>

bool write_rectangular_materials_xml(const t_rectangular_material_list& list, pugi::xml_node element)
{
  for (const t_rectangular_material& material : list.materials)
    write_rectangular_material_xml(material, element.append_child("material"));
  return true;
}

void write_rectangular_material_xml(const t_rectangular_material& material, pugi::xml_node element)
{
  append_wide_text_element(element, "name", material.name);
  append_fraction_element(element, "thickness", material.thickness);
  append_wide_text_element(element, "label", material.label);
}

bool read_rectangular_materials_xml(t_rectangular_material_list& list, const pugi::xml_node& element)
{
  // Collected apart and moved in at the end, so the caller's list stays whole until every child is
  // read.
  std::vector<t_rectangular_material> materials;
  // Siblings with another name are skipped; no "material" child gives an empty list.
  for (pugi::xml_node child = element.child("material"); child; child = child.next_sibling("material")) {
    t_rectangular_material material;
    read_rectangular_material_xml(material, child);
    materials.push_back(std::move(material));
  }
  list.materials = std::move(materials);
  return true;
}

void read_rectangular_material_xml(t_rectangular_material& material, const pugi::xml_node& element)
{
  // Clears a reused record, so a missing child cannot leave its old text behind.
  material.name = t_wide_string();
  material.label = t_wide_string();
  read_wide_text_element(element, "name", material.name);
  material.thickness = read_fraction_element(element, "thickness", t_fraction());
  read_wide_text_element(element, "label", material.label);
}
