/*
 * Feeds the shape reader randomly damaged XML and sends each accepted outer polygon on through arc
 * splitting and offsetting. One valid document is built in memory and turned into text; every
 * round parses that text afresh, makes up to four random edits and reads the result. The generator
 * has a fixed seed, so a failing round can be repeated.
 */
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "foundation/geometry/offset.h"
#include "foundation/geometry/shape.h"

namespace {

// A valid shape with an arc-edged outer contour and two holes, as the writer makes it.
std::string valid_shape_text()
{
  t_shape_with_holes s;
  auto outer = new t_polygon;
  outer->allocate(4);
  outer->vertices[0].set(0, 0, 0);
  outer->vertices[1].set(0, 10, 0);
  outer->vertices[2].set(0, 10, 10);
  outer->vertices[3].set(0, 0, 10);
  // Bulges of both signs put arcs of either direction into the text; edges 0 and 2 are left as
  // allocated.
  outer->edges[1].bulge = 0.5;
  outer->edges[3].bulge = -0.2;
  outer->rebuild_edges(1e-6);
  s.main_shape->init_polygon(outer);
  t_shape circle;
  circle.circle = std::make_unique<t_circle>();
  circle.circle->set(3, 3, 1);
  s.add_hole(circle);
  t_shape triangle;
  triangle.init_polygon(new t_polygon);
  triangle.polygon->make_regular(3, 1, 0);
  triangle.polygon->move_by(7, 7);
  s.add_hole(triangle);
  pugi::xml_document doc;
  write_shape_with_holes_xml(s, doc.append_child("shape"));
  std::ostringstream out;
  doc.save(out, "", pugi::format_raw);
  return out.str();
}

// Lists the elements below node in document order, without node itself. The outer shape element is
// therefore never picked for an edit.
void collect_elements(pugi::xml_node node, std::vector<pugi::xml_node>& out)
{
  for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
    if (child.type() == pugi::node_element) {
      out.push_back(child);
      collect_elements(child, out);
    }
  }
}

// Randomly damaged documents (elements dropped, duplicated or moved, values replaced by
// hostile numbers): every one must read without a crash or a sanitizer report, and
// whatever reads must survive splitting and offsetting.
TEST(GeometryXml, MutationFuzz)
{
  const std::string valid = valid_shape_text();
  const char* values[] = {
      "",      "-1",     "0",      "1",   "3",   "2147483647", "-2147483648", "99999999999999999999",
      "1e308", "-1e308", "1e-320", "nan", "inf", "abc",        "12abc",       "0x10",
      " 7",    "360",    "-720"};
  std::mt19937 rng(31337);
  int accepted = 0;
  for (int round = 0; round < 600; ++round) {
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(valid.c_str()));
    const int edits = 1 + static_cast<int>(rng() % 4);
    for (int k = 0; k < edits; ++k) {
      // The handles are collected anew for each edit, because the previous edit may have removed
      // nodes they refer to.
      std::vector<pugi::xml_node> elements;
      collect_elements(doc.child("shape"), elements);
      if (elements.empty())
        break;
      pugi::xml_node target = elements[rng() % elements.size()];
      switch (rng() % 4) {
      case 0: target.parent().remove_child(target); break;
      case 1: target.parent().insert_copy_after(target, target); break;
      // The receiver is drawn separately, so an element may be given a copy of itself as a child.
      case 2: elements[rng() % elements.size()].append_copy(target); break;
      default:
        // Elements that begin with a child element are skipped; setting text is meant for leaves
        // and empty elements.
        if (!target.first_child() || target.first_child().type() == pugi::node_pcdata)
          target.text().set(values[rng() % (sizeof values / sizeof *values)]);
        break;
      }
    }
    t_shape_with_holes s;
    const bool ok = read_shape_with_holes_xml(s, doc.child("shape"));
    // A rejected document only had to be read without a fault, and an outer circle or missing
    // contour has no polygon to process.
    if (!ok || !s.main_shape || !s.main_shape->polygon)
      continue;
    ++accepted;
    const t_polygon& p = *s.main_shape->polygon;
    // The counting call sizes both buffers, and the split may not write more than was counted. One
    // spare element keeps the buffers non-empty when the count is 0.
    int reserved = 0;
    p.count_vertices_after_arc_split(reserved, 1e-6);
    std::vector<t_point> points(static_cast<std::size_t>(reserved) + 1);
    std::vector<t_polygon_edge> edges(static_cast<std::size_t>(reserved) + 1);
    int written = 0;
    p.split_arcs_at_top_and_bottom(points.data(), edges.data(), written, 1e-6);
    EXPECT_LE(written, reserved);
    // make_counter_clockwise changes its object, so it works on a copy of the const polygon.
    t_polygon ccw = p;
    ccw.make_counter_clockwise(1e-6);
    const std::unique_ptr<t_inflated_polygon> grown = offset_polygon(ccw, false, 0.5, 1e-6, 0.1);
    EXPECT_NE(grown, nullptr);
  }
  // If nearly all of the 600 rounds were rejected, splitting and offsetting would hardly be
  // tested; more than a tenth must get that far.
  EXPECT_GT(accepted, 60);
}

}  // namespace
