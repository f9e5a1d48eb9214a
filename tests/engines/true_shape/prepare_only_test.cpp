// The preview preparation: shapes prepared without grids or search, in the
// plain frame, then released; it always ends at rest.
#include <gtest/gtest.h>

#include "engines/true_shape/nesting_engine.h"
#include "fixtures.h"

namespace {

using namespace fixtures;

struct t_preview {
  t_nesting_engine* engine = nullptr;
  int calls = 0;
  int32_t rotations = -1;
  double offset_width = 0;
};

void on_prepared(void* user_data)
{
  auto* preview = static_cast<t_preview*>(user_data);
  ++preview->calls;
  const t_nesting_part& part = preview->engine->parts.records[0];
  preview->rotations = part.num_rotations;
  preview->offset_width = part.offset_polygons[0].bounds.max_x - part.offset_polygons[0].bounds.min_x;
}

TEST(EnginePrepareOnly, PreparesInThePlainFrameAndReleases)
{
  t_nesting_engine engine;
  init_nesting_engine(engine);
  engine.parameters.starting_corner = 3;
  engine.parameters.starting_direction = 1;
  engine.parameters.cutter_diameter = 1;
  add_part(engine, polygon_part(rectangle(0, 0, 10, 4), 90));
  add_sheet(engine, polygon_sheet(rectangle(0, 0, 50, 50)));
  t_preview preview{&engine};
  engine_prepare_only(engine, on_prepared, &preview);
  EXPECT_EQ(preview.calls, 1);
  EXPECT_EQ(preview.rotations, 2);
  EXPECT_NEAR(preview.offset_width, 12, 1e-6);
  EXPECT_EQ(engine.parameters.starting_corner, 0);
  EXPECT_EQ(engine.parameters.starting_direction, 0);
  EXPECT_TRUE(engine.stop_flag);
  EXPECT_EQ(engine.parts.count(), 0);

  // Without a sheet nothing is prepared, but the engine is back at rest.
  add_part(engine, polygon_part(rectangle(0, 0, 1, 1), 0));
  t_preview empty{&engine};
  engine_prepare_only(
      engine, [](void* p) { ++static_cast<t_preview*>(p)->calls; }, &empty);
  EXPECT_EQ(empty.calls, 1);
  EXPECT_TRUE(engine.stop_flag);
  EXPECT_TRUE(engine.ended_flag);
}

}  // namespace
