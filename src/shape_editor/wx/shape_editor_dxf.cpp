/*
 * Runs a DXF importer on one file and copies the shapes it made into a drawing. Both the copying
 * and the messages to the user happen in the importer's finished callback, which is set once in
 * the constructor and finds its destination through target_. import_file points target_ at the
 * caller's drawing for the length of the call and returns the count the callback left in added_.
 */
#include "shape_editor/wx/shape_editor_dxf.h"

#include "messages/message_reporter.h"
#include "import_export/dxf_importer.h"
#include "shape_editor/drawing_import.h"
#include "texts/message_table.h"

t_shape_editor_dxf_import::t_shape_editor_dxf_import() : importer_(std::make_unique<t_dxf_importer>())
{
  importer_->set_closing_mode(0);
  importer_->on_import_finished = [this] {
    int status = 0;
    double gap = 0;
    importer_->get_status(status, gap);
    const std::string caption = message_texts[msg_error];
    if (status == t_dxf_importer::status_open_chain)
      report_message(message_texts[msg_the_polygon_is_not_closed_try], caption, t_message_icon::error);
    else if (status == t_dxf_importer::status_not_read ||
             importer_->result().status == t_dxf_import_status::no_closed_contour)
      // Why the file gave nothing: refused, unreadable, or no closed contour.
      report_message(importer_->description(), caption, t_message_icon::error);
    if (target_ != nullptr)
      added_ = copy_shapes_to_list(*importer_, *target_);
  };
}

// Defaulted here and not in the header, because unique_ptr can delete a t_dxf_importer only where
// that class is complete.
t_shape_editor_dxf_import::~t_shape_editor_dxf_import() = default;

int t_shape_editor_dxf_import::import_file(const std::string& path, double linking_distance, bool all_layers,
                                           t_manual_drawing& drawing)
{
  importer_->set_linking_distance(linking_distance);
  importer_->set_closing_mode(0);
  importer_->set_all_layers(all_layers ? 1 : 0);
  target_ = &drawing;
  added_ = 0;
  importer_->import_file(path);
  // importer() hands the importer out, so a later import started elsewhere must not find a pointer
  // to a drawing that may be gone.
  target_ = nullptr;
  return added_;
}
