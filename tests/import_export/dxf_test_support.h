#pragma once
// Reading the text of a written DXF file back as group pairs, and the
// folders the tests write into.

#include <string>
#include <vector>

struct t_group {
  int code;
  std::string value;
};

// Every (code, value) pair of the text, in order.
std::vector<t_group> dxf_groups(const std::string& text);
// The entities of the ENTITIES section, each its groups from its "0" on.
std::vector<std::vector<t_group>> dxf_entities(const std::string& text);
// The values of every group with this code in the entity.
std::vector<std::string> values_of(const std::vector<t_group>& entity, int code);
// The value following the header variable's "9" group (its first value).
std::string header_value(const std::string& text, const std::string& variable);
// The groups of the VPORT entry "*Active".
std::vector<t_group> active_viewport(const std::string& text);

std::string read_text_file(const std::string& path);

// A new empty folder of its own under the system's temporary folder.
std::string fresh_folder();
// A fresh folder removed with everything in it at the end of the scope.
class t_temporary_folder {
public:
  t_temporary_folder() : path(fresh_folder()) {}
  ~t_temporary_folder();
  t_temporary_folder(const t_temporary_folder&) = delete;
  t_temporary_folder& operator=(const t_temporary_folder&) = delete;
  const std::string path;
};
// Where the files for the outside reader go: KETRANO_DXF_OUTPUT_DIR when
// the environment names it (the check that runs ezdxf over them does), else
// a fresh folder.
std::string checked_files_folder();
