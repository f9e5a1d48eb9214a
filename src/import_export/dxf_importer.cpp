#include "import_export/dxf_importer.h"

void t_dxf_importer::set_all_layers(unsigned int all_layers)
{
  if (!idle_)
    return;
  options_.assembly.all_layers = all_layers == 1;
}

void t_dxf_importer::import_file(const std::string&) {}
