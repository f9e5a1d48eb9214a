#include "import_export/dxf_importer.h"

#include <utility>
#include <vector>

#include "texts/message_table.h"

void t_dxf_importer::set_all_layers(unsigned int all_layers)
{
  if (!idle_)
    return;
  options_.assembly.all_layers = all_layers == 1;
}

t_dxf_import_result t_dxf_importer::import_file(const std::string& path)
{
  if (!idle_) {
    t_dxf_import_result busy;
    busy.status = t_dxf_import_status::reader_failed;
    busy.detail = message_texts[msg_another_import_is_under_way];
    return busy;
  }
  idle_ = false;
  // The importer is idle again and holds no layers however the import or
  // the callback ends.
  struct t_end_of_import {
    t_dxf_importer& importer;
    ~t_end_of_import()
    {
      importer.result_.layers.clear();
      importer.idle_ = true;
    }
  } end_of_import{*this};

  result_ = t_dxf_import_result{};
  status_ = status_done;
  gap_ = 0;
  result_ = import_dxf_file(path, options_);
  switch (result_.status) {
  case t_dxf_import_status::done:
  case t_dxf_import_status::no_closed_contour: break;
  case t_dxf_import_status::open_chain:
    status_ = status_open_chain;
    gap_ = result_.gap;
    // A chain that did not close leaves every layer without shapes.
    for (t_assembled_layer& layer : result_.layers)
      layer.shapes.clear();
    break;
  default:
    status_ = status_not_read;
    result_.layers.clear();
    break;
  }
  if (on_import_finished)
    on_import_finished();
  // The layers go with the returned result; the rest of the account stays
  // readable here.
  std::vector<t_assembled_layer> layers = std::move(result_.layers);
  t_dxf_import_result returned = result_;
  returned.layers = std::move(layers);
  return returned;
}
