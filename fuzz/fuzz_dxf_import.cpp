// The DXF import (pre-scan, dxflib behind its guards, block expansion,
// chaining and nesting): whatever the bytes, no crash and no hang, and a
// drawing that was read obeys what the shape editor relies on.
#include "fuzz_input.h"

#include "import_export/dxf_import.h"

#include <cmath>
#include <string_view>

namespace {

bool point_ok(double x, double y)
{
  // Inserts may scale within the coordinate bound; nothing is infinite.
  return std::isfinite(x) && std::isfinite(y);
}

void check_shape(const t_shape& shape)
{
  FUZZ_CHECK(!shape.empty());
  if (shape.circle) {
    FUZZ_CHECK(shape.circle->radius > 0 && std::isfinite(shape.circle->radius));
    FUZZ_CHECK(point_ok(shape.circle->center.x, shape.circle->center.y));
    return;
  }
  const t_polygon& p = *shape.polygon;
  FUZZ_CHECK(p.count >= 2);
  for (int i = 0; i < p.count; ++i) {
    FUZZ_CHECK(point_ok(p.vertices[i].x, p.vertices[i].y));
    if (p.edges[i].is_arc)
      FUZZ_CHECK(std::isfinite(p.edges[i].radius) && p.edges[i].radius > 0);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
  // The first byte picks the linking distance, the closing mode and whether
  // layers mix.
  t_dxf_import_options options;
  if (size > 0) {
    static const double distances[4] = {0, 0.01, 1, 100};
    options.assembly.linking_distance = distances[data[0] & 3];
    options.assembly.closing_mode = (data[0] & 4) != 0 ? 2 : 0;
    options.assembly.all_layers = (data[0] & 8) != 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const t_dxf_import_result result = import_dxf_text(text, options);
  FUZZ_CHECK(!result.description().empty());
  if (!result) {
    FUZZ_CHECK(result.shape_count() == 0 || result.status == t_dxf_import_status::no_closed_contour);
    return 0;
  }
  FUZZ_CHECK(result.shape_count() > 0);
  for (const t_assembled_layer& layer : result.layers)
    for (const t_shape_with_holes& shape : layer.shapes) {
      check_shape(*shape.main_shape);
      for (int i = 0; shape.holes && i < shape.holes->length; ++i)
        check_shape(*shape.hole_at(i));
    }
  return 0;
}
