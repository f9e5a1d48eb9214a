#include "shape_editor/part_shape_document.h"

#include "project/part.h"

t_manual_drawing document_from_shape(const t_shape_with_holes*)
{
  return {};
}

t_manual_drawing document_from_part(const t_part& part)
{
  return document_from_shape(part.shape.get());
}

t_document_shape shape_from_document(const t_manual_drawing&)
{
  return {};
}

bool apply_document_to_part(const t_manual_drawing&, t_part&)
{
  return false;
}
