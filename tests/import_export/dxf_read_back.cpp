/*
 * Reads a DXF file through dxflib and collects what it reports in a t_read_back. dxflib calls the
 * recorder's add methods in file order, and each vertex joins the polyline added last.
 */
#include "dxf_read_back.h"

#include <dl_creationadapter.h>
#include <dl_dxf.h>

namespace {

class t_recorder : public DL_CreationAdapter {
public:
  explicit t_recorder(t_read_back& out) : out_(out) {}
  void addLayer(const DL_LayerData& data) override { out_.layers.push_back(data.name); }
  void addPolyline(const DL_PolylineData& data) override
  {
    t_read_polyline p;
    p.layer = getAttributes().getLayer();
    p.flags = data.flags;
    p.declared_vertices = data.number;
    out_.polylines.push_back(p);
  }
  void addVertex(const DL_VertexData& data) override
  {
    // A vertex reported before any polyline has no owner and is dropped; back() on an empty vector
    // would be undefined.
    if (!out_.polylines.empty())
      out_.polylines.back().vertices.push_back({data.x, data.y, data.bulge});
  }
  void addCircle(const DL_CircleData& data) override
  {
    out_.circles.push_back({getAttributes().getLayer(), data.cx, data.cy, data.radius});
  }
  void addText(const DL_TextData& data) override
  {
    out_.texts.push_back({getAttributes().getLayer(), data.text, data.ipx, data.ipy, data.height});
  }

private:
  t_read_back& out_;
};

}  // namespace

t_read_back read_back_dxf(const std::string& path)
{
  t_read_back out;
  t_recorder recorder(out);
  DL_Dxf dxf;
  // False means that the file could not be opened; the lists then stay empty.
  out.read = dxf.in(path, &recorder);
  return out;
}
