/*
 * Fills the project header's time stamp and moves the header to and from its XML element. The
 * creation time is written and read through one field table, so both directions use the same keys.
 * Writing appends the elements in a fixed order, while reading finds its child by name and takes
 * back the comments alone.
 */
#include "settings/project_header.h"

#include <ctime>

#include "settings/field_tables.h"

t_project_header* the_project_header = nullptr;

void t_creation_time::set_now()
{
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  // When the conversion fails, the members keep what they held, which is all zeros when the
  // header's constructor makes the call.
  if (::localtime_r(&now, &local) == nullptr)
    return;
  year = local.tm_year;
  mon = local.tm_mon;
  mday = local.tm_mday;
  hour = local.tm_hour;
  min = local.tm_min;
  sec = local.tm_sec;
  isdst = local.tm_isdst;
}

namespace {

using T = t_creation_time;

const t_xml_field<T> time_fields[] = {
    int_field("year", &T::year, 0),   int_field("mon", &T::mon, 0), int_field("mday", &T::mday, 0),
    int_field("hour", &T::hour, 0),   int_field("min", &T::min, 0), int_field("sec", &T::sec, 0),
    int_field("isdst", &T::isdst, 0),
};

}  // namespace

void write_creation_time_xml(const t_creation_time& time, pugi::xml_node element)
{
  write_xml_fields(time, element, time_fields);
}

bool read_creation_time_xml(t_creation_time& time, pugi::xml_node element)
{
  read_xml_fields(time, element, time_fields);
  return true;
}

void write_project_header_xml(const t_project_header& header, pugi::xml_node element)
{
  append_text_element(element, "demand_file_name", header.demand_file_name);
  append_text_element(element, "inventory_file_name", header.inventory_file_name);
  append_text_element(element, "version", header.version);
  append_text_element(element, "working_dir", header.working_dir);
  append_text_element(element, "settings_dir", header.settings_dir);
  write_creation_time_xml(header.creation_time, element.append_child("creation_time"));
  append_text_element(element, "comments", header.comments);
}

bool read_project_header_xml(t_project_header& header, pugi::xml_node element)
{
  if (!read_text_xml(element, "comments", header.comments))
    header.comments.clear();
  return true;
}

void clear_project_sections(t_project_sections& sections)
{
  // Assigning a fresh value also resets the unused bytes, so a cleared record compares equal to a
  // default one.
  sections = t_project_sections{};
}
