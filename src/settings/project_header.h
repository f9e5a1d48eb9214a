// The header that every project file carries, and the section choice with
// which the project commands talk to their dialog.
#pragma once

#include <pugixml.hpp>

#include <string>

// A broken-down local time as the C library gives it.
struct t_creation_time {
  int year = 0;  // years since 1900
  int mon = 0;   // 0 to 11
  int mday = 0;  // 1 to 31
  int hour = 0;
  int min = 0;
  int sec = 0;
  int isdst = 0;

  void set_now();
  bool operator==(const t_creation_time&) const = default;
};

void write_creation_time_xml(const t_creation_time& time, pugi::xml_node element);
// Each absent key reads 0.
bool read_creation_time_xml(t_creation_time& time, pugi::xml_node element);

struct t_project_header {
  std::string demand_file_name;  // UTF-8 texts
  std::string inventory_file_name;
  std::string version;
  std::string working_dir;        // stays empty
  std::string settings_dir;       // stays empty
  t_creation_time creation_time;  // the local time at construction
  std::string comments;

  t_project_header() { creation_time.set_now(); }
  bool operator==(const t_project_header&) const = default;
};

// Appends the header's elements to the given element (in project files, the
// root "data" itself).
void write_project_header_xml(const t_project_header& header, pugi::xml_node element);

// Reads "comments" only (empty when absent); the other members keep the
// running program's values.
bool read_project_header_xml(t_project_header& header, pugi::xml_node element);

// Section choice between a project command and its dialog: one-byte flags.
struct t_project_sections {
  unsigned char parts_chosen = 0;
  unsigned char stock_chosen = 0;
  unsigned char parameters_chosen = 0;
  unsigned char results_chosen = 0;
  unsigned char unused[4] = {};
  unsigned char parts_available = 0;
  unsigned char stock_available = 0;
  unsigned char parameters_available = 0;
  unsigned char results_available = 0;
  // Filled by the file probe of the open command; read by no dialog.
  unsigned char has_products = 0;
  unsigned char has_rectangular_materials = 0;
  unsigned char has_extra_components = 0;
  unsigned char has_edge_bands = 0;
  unsigned char comment_editable = 0;

  bool operator==(const t_project_sections&) const = default;
};

static_assert(sizeof(t_project_sections) == 17);

void clear_project_sections(t_project_sections& sections);

// The one header of the running program; created and deleted by the
// application.
extern t_project_header* the_project_header;
