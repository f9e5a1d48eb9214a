/*
 * Copies, transforms, compares and stores in XML a single contour, a hole with its flags, and an
 * outer contour with holes. The geometry itself is left to the polygon or circle that is set;
 * t_hole and t_shape_with_holes pass their calls down to t_shape. What this layer adds is
 * ownership: hole shapes hang as raw pointers in a list that frees only its nodes, so their owner
 * must delete them before the list goes, which clear does. t_shape and t_shape_with_holes build a
 * copy in full before dropping their old content, so a copy that throws leaves the target as it
 * was.
 */
#include "foundation/geometry/shape.h"

#include "foundation/geometry/polygon_xml.h"

// A null p leaves the shape empty, since both old contours are dropped.
void t_shape::init_polygon(t_polygon* p)
{
  circle.reset();
  polygon.reset(p);
}

t_shape& t_shape::assign(const t_shape& other)
{
  if (this == &other)
    return *this;
  // Copy first: other may be owned by this shape's own contour.
  std::unique_ptr<t_polygon> new_polygon;
  std::unique_ptr<t_circle> new_circle;
  if (other.polygon)
    new_polygon = std::make_unique<t_polygon>(*other.polygon);
  else if (other.circle)
    new_circle = std::make_unique<t_circle>(*other.circle);
  // The old contours are destroyed only here, after the last read of other. At most one of the new
  // pointers is set, so copying a shape with both contours keeps the polygon alone, and copying an
  // empty one empties this shape.
  polygon = std::move(new_polygon);
  circle = std::move(new_circle);
  return *this;
}

void t_shape::clear()
{
  polygon.reset();
  circle.reset();
}

void t_shape::move_by(double dx, double dy)
{
  if (polygon)
    polygon->move_by(dx, dy);
  else if (circle)
    circle->move_by(dx, dy);
}

void t_shape::rotate_about(const t_point& centre, double degrees)
{
  if (polygon)
    polygon->rotate_about(centre, degrees);
  else if (circle)
    rotate_circle_about(*circle, centre, degrees);
}

void t_shape::mirror_x()
{
  if (polygon)
    polygon->mirror_x();
  else if (circle)
    circle->mirror_x();
}

void t_shape::mirror_y()
{
  if (polygon)
    polygon->mirror_y();
  else if (circle)
    circle->mirror_y();
}

void t_shape::update_bounds()
{
  if (polygon)
    polygon->update_bounds();
  else if (circle)
    circle->update_bounds();
}

// The pointer leads into the contour itself, so it dangles once clear, assign or init_polygon
// replaces that contour.
t_bounds* t_shape::bounds()
{
  if (polygon)
    return &polygon->bounds;
  if (circle)
    return &circle->bounds;
  return nullptr;
}

const t_bounds* t_shape::bounds() const
{
  // Casting const away is harmless because the other overload only reads the two pointers, and the
  // result is const again on return.
  return const_cast<t_shape*>(this)->bounds();
}

bool shapes_equal(const t_shape& a, const t_shape& b, double tolerance)
{
  if (a.polygon && !a.circle && b.polygon && !b.circle)
    return a.polygon->equals(*b.polygon, tolerance);
  if (a.circle && !a.polygon && b.circle && !b.polygon)
    return a.circle->equals(*b.circle, tolerance);
  // Two empty shapes are the same nothing; a record that does not equal itself
  // would never be found again among its own list.
  return a.empty() && b.empty();
}

bool shape_has_too_few_vertices(const t_shape& shape)
{
  if (shape.polygon) {
    const t_polygon& polygon = *shape.polygon;
    if (polygon.count >= 3)
      return false;
    // Two vertices give two edges, and one arc is enough to enclose an area: a half disc made of
    // an arc and its chord has count 2 and returns false here. Two straight edges run back over
    // each other and return true.
    if (polygon.count == 2)
      return polygon.edges[0].is_arc == 0 && polygon.edges[1].is_arc == 0;
    return true;
  }
  return !shape.circle;
}

bool write_shape_xml(const t_shape& shape, pugi::xml_node node)
{
  // Two separate tests, not an else: a shape holding both contours writes both, and read_shape_xml
  // brings both back.
  if (shape.polygon)
    write_polygon_xml(*shape.polygon, node.append_child("polygon"));
  if (shape.circle)
    write_circle_xml(*shape.circle, node.append_child("circle"));
  return true;
}

bool read_shape_xml(t_shape& shape, pugi::xml_node node)
{
  shape.clear();
  bool ok = true;
  if (const pugi::xml_node element = node.child("circle")) {
    shape.circle = std::make_unique<t_circle>();
    shape.circle->init();
    // The reader stands left of && so that it runs even when ok is already false. A failure is
    // remembered but stops nothing, and the contour stays in the shape as far as it was read.
    ok = read_circle_xml(*shape.circle, element) && ok;
  }
  if (const pugi::xml_node element = node.child("polygon")) {
    shape.polygon = std::make_unique<t_polygon>();
    ok = read_polygon_xml(*shape.polygon, element) && ok;
  }
  return ok;
}

void t_hole::init()
{
  AllowFillHole = 0;
  _AllowFillHole = 0;
  UserDefinedData = -1;
  trim = 0;
  shape.clear();
}

t_hole& t_hole::assign(const t_hole& other)
{
  if (this == &other)
    return *this;
  AllowFillHole = other.AllowFillHole;
  _AllowFillHole = other._AllowFillHole;
  UserDefinedData = other.UserDefinedData;
  trim = other.trim;
  shape.assign(other.shape);
  return *this;
}

bool t_hole::equals(const t_hole& a, const t_hole& b, double tolerance)
{
  // Once this test passes, both holes have a polygon or neither has, so b's polygon can be
  // dereferenced below. _AllowFillHole, UserDefinedData and trim play no part in the comparison.
  if (static_cast<bool>(a.shape.polygon) != static_cast<bool>(b.shape.polygon) || a.AllowFillHole != b.AllowFillHole)
    return false;
  if (a.shape.polygon)
    return a.shape.polygon->equals(*b.shape.polygon, tolerance);
  if (a.shape.circle && b.shape.circle)
    return a.shape.circle->equals(*b.shape.circle, tolerance);
  return a.shape.empty() && b.shape.empty();
}

void t_hole::rotate_about(const t_point& centre, double degrees)
{
  const t_point copy = centre;  // the centre may lie inside this hole's own contour
  shape.rotate_about(copy, degrees);
}

namespace {

// Items are deleted before the nodes that point to them are freed. The cast is needed because
// deleting through a void pointer would not run the t_shape destructor; a null item is passed over
// by delete.
void release_holes(t_pointer_list& list)
{
  for (t_pointer_node* node = list.head; node; node = node->next)
    delete static_cast<t_shape*>(node->item);
  list.clear();
}

}  // namespace

t_shape_with_holes& t_shape_with_holes::operator=(const t_shape_with_holes& other)
{
  if (this != &other) {
    // Copying into a local and then moving means a failed allocation throws before this record is
    // touched.
    t_shape_with_holes copy(other);
    *this = std::move(copy);
  }
  return *this;
}

t_shape_with_holes& t_shape_with_holes::operator=(t_shape_with_holes&& other) noexcept
{
  if (this != &other) {
    // The hole shapes must be released first: moving over the list pointer would free its nodes
    // and leak the shapes they point to. The self-assignment test keeps this from emptying the
    // source.
    clear();
    main_shape = std::move(other.main_shape);
    holes = std::move(other.holes);
  }
  return *this;
}

void t_shape_with_holes::init()
{
  clear();
  main_shape = std::make_unique<t_shape>();
  holes = std::make_unique<t_pointer_list>();
}

// Also serves the copy constructor, where both pointers start null and the later clear has nothing
// to release.
void t_shape_with_holes::copy_construct(const t_shape_with_holes& other)
{
  if (this == &other)
    return;
  std::unique_ptr<t_shape> new_main;
  if (other.main_shape)
    new_main = std::make_unique<t_shape>(*other.main_shape);
  std::unique_ptr<t_pointer_list> new_holes;
  if (other.holes) {
    new_holes = std::make_unique<t_pointer_list>();
    try {
      for (t_pointer_node* node = other.holes->head; node; node = node->next) {
        const t_shape* hole = static_cast<const t_shape*>(node->item);
        // A null item is copied as a null item, so the copy has the same number of nodes and the
        // same indexes.
        new_holes->append(hole ? new t_shape(*hole) : nullptr);
      }
    } catch (...) {
      // The list's own destructor would free only nodes, so the shapes already copied are deleted
      // here before the exception goes on.
      release_holes(*new_holes);
      throw;
    }
  }
  clear();
  main_shape = std::move(new_main);
  holes = std::move(new_holes);
}

void t_shape_with_holes::clear()
{
  main_shape.reset();
  if (holes)
    release_holes(*holes);
  holes.reset();
}

void t_shape_with_holes::update_bounds()
{
  if (main_shape)
    main_shape->update_bounds();
  if (!holes)
    return;
  for (t_pointer_node* node = holes->head; node; node = node->next) {
    if (node->item)
      static_cast<t_shape*>(node->item)->update_bounds();
  }
}

void t_shape_with_holes::add_hole(const t_shape& shape)
{
  if (!holes)
    holes = std::make_unique<t_pointer_list>();
  // The unique_ptr owns the copy until the list has its node. If append throws, the copy is freed;
  // after it succeeds, release leaves the list's owner in charge.
  auto copy = std::make_unique<t_shape>(shape);
  holes->append(copy.get());
  copy.release();
}

t_shape* t_shape_with_holes::hole_at(int index) const
{
  if (!holes)
    return nullptr;
  // A negative or too large index gives a null node, which item_of_node turns into null. The
  // caller gets a pointer to the owned shape, not a copy, and must not delete it.
  return static_cast<t_shape*>(t_pointer_list::item_of_node(holes->node_at(index)));
}

bool shapes_with_holes_equal(const t_shape_with_holes& a, const t_shape_with_holes& b)
{
  constexpr double tolerance = 1e-6;
  // A null main shape equals only another null one. A record after clear therefore differs from
  // one after init, whose main shape exists but is empty.
  if (!a.main_shape || !b.main_shape)
    return !a.main_shape && !b.main_shape;
  if (!shapes_equal(*a.main_shape, *b.main_shape, tolerance))
    return false;
  // A shape read without holes (no list) is the same as one built with an empty list.
  const int a_count = a.holes ? a.holes->length : 0;
  // Comparing counts first lets the loop below walk both lists in step, and makes a null list and
  // an empty one both count 0.
  const int b_count = b.holes ? b.holes->length : 0;
  if (a_count != b_count)
    return false;
  if (a_count == 0)
    return true;
  const t_pointer_node* x = a.holes->head;
  const t_pointer_node* y = b.holes->head;
  for (; x && y; x = x->next, y = y->next) {
    if (x->item && y->item &&
        !shapes_equal(*static_cast<const t_shape*>(x->item), *static_cast<const t_shape*>(y->item), tolerance))
      return false;
  }
  return true;
}

bool write_shape_with_holes_xml(const t_shape_with_holes& shape, pugi::xml_node node)
{
  pugi::xml_node main = node.append_child("main_shape");
  if (shape.main_shape)
    write_shape_xml(*shape.main_shape, main);
  if (shape.has_holes()) {
    pugi::xml_node holes = node.append_child("holes");
    for (t_pointer_node* n = shape.holes->head; n; n = n->next) {
      // The element is written even for a null item, so the number of holes survives. Reading it
      // back gives an empty shape in that place.
      pugi::xml_node hole = holes.append_child("hole");
      if (n->item)
        write_shape_xml(*static_cast<const t_shape*>(n->item), hole);
    }
  }
  return true;
}

bool read_shape_with_holes_xml(t_shape_with_holes& shape, pugi::xml_node node)
{
  shape.clear();
  bool ok = true;
  if (const pugi::xml_node main = node.child("main_shape")) {
    shape.main_shape = std::make_unique<t_shape>();
    ok = read_shape_xml(*shape.main_shape, main) && ok;
  }
  const pugi::xml_node holes = node.child("holes");
  if (!holes)
    return ok;
  // A "holes" element without children still makes a list, of length 0.
  shape.holes = std::make_unique<t_pointer_list>();
  for (pugi::xml_node hole = holes.child("hole"); hole; hole = hole.next_sibling("hole")) {
    auto read = std::make_unique<t_shape>();
    ok = read_shape_xml(*read, hole) && ok;
    // A damaged hole is appended too, so that hole indexes keep matching the order of the
    // elements; only the returned flag tells of the damage.
    shape.holes->append(read.get());
    read.release();
  }
  return ok;
}
