// The importer object the shape editor keeps: its settings, the status of
// an import and the result it returns, the end-of-import callback and the
// layers it holds only while that callback runs.
#include "import_export/dxf_importer.h"
#include "texts/message_table.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace {

// The macro is turned into a std::string first, because two plain C strings cannot be joined with
// +.
std::string fixture(const std::string& name)
{
  return std::string(KETRANO_TEST_DATA_DIR) + "/dxf_import/" + name;
}

// Sums over the layers, so a test does not depend on how the shapes are spread among them; no
// layers give 0.
int shape_count(const std::vector<t_assembled_layer>& layers)
{
  int n = 0;
  for (const t_assembled_layer& layer : layers)
    n += static_cast<int>(layer.shapes.size());
  return n;
}

// What the callback saw of one import.
struct t_seen {
  // The start values differ from what the tests expect of a finished import: gap and shape count
  // are below zero and idle is true, so a callback that did not run cannot pass for a good result.
  int calls = 0;
  int status = -1;
  double gap = -1;
  int shapes = -1;
  bool idle = true;
};

// The callback keeps references to both objects, so they must outlive each import that may call
// it. It counts the shapes on the spot, since layers() is empty again once import_file has
// returned.
void watch(t_dxf_importer& importer, t_seen& seen)
{
  importer.on_import_finished = [&importer, &seen] {
    ++seen.calls;
    importer.get_status(seen.status, seen.gap);
    seen.shapes = shape_count(importer.layers());
    seen.idle = importer.is_idle();
  };
}

}  // namespace

TEST(DxfImporter, StartsWithTheDefaultSettings)
{
  t_dxf_importer importer;
  EXPECT_EQ(importer.get_linking_distance(), 0.01);
  EXPECT_EQ(importer.get_closing_mode(), 0);
  EXPECT_EQ(importer.get_all_layers(), 0);
  EXPECT_EQ(importer.status(), t_dxf_importer::status_done);
  EXPECT_EQ(importer.gap(), 0);
  EXPECT_TRUE(importer.is_idle());
}

TEST(DxfImporter, AllLayersFlagTakesOnlyZeroOrOne)
{
  t_dxf_importer importer;
  for (auto [given, stored] : {std::pair{1u, 1}, {0u, 0}, {2u, 0}, {0xffffffffu, 0}}) {
    // Storing 1 first shows that the second call really writes: with 2 given the flag must go from
    // 1 back to 0, not merely stay at its default.
    importer.set_all_layers(1);
    importer.set_all_layers(given);
    EXPECT_EQ(importer.get_all_layers(), stored) << given;
  }
}

TEST(DxfImporter, StatusGapAndShapesOfEachKindOfImport)
{
  struct t_case {
    const char* file;
    int closing_mode;
    double linking_distance;
    int status;
    int shapes;
    double gap;
  };
  const t_case cases[] = {
      {"square_lines.dxf", 0, 0.01, t_dxf_importer::status_done, 1, 0},
      // The corner misses by 0.02: dropped quietly in mode 0, reported in
      // mode 2, and bridged by a linking distance above it.
      {"square_gap.dxf", 0, 0.01, t_dxf_importer::status_done, 0, 0},
      {"square_gap.dxf", 2, 0.01, t_dxf_importer::status_open_chain, 0, 0.02},
      {"square_gap.dxf", 2, 0.03, t_dxf_importer::status_done, 1, 0},
      {"no such file.dxf", 0, 0.01, t_dxf_importer::status_not_read, 0, 0},
      {"hostile/binary.dxf", 0, 0.01, t_dxf_importer::status_not_read, 0, 0},
      {"hostile/vertex_count.dxf", 0, 0.01, t_dxf_importer::status_not_read, 0, 0},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " mode " + std::to_string(c.closing_mode));
    t_dxf_importer importer;
    t_seen seen;
    watch(importer, seen);
    // Both settings have to be in place before import_file, which does the whole import and runs
    // the callback before it returns.
    importer.set_closing_mode(c.closing_mode);
    importer.set_linking_distance(c.linking_distance);
    const t_dxf_import_result returned = importer.import_file(fixture(c.file));
    // The returned result has layers of its own: they still hold the shapes here, while the
    // importer's layers() is already empty.
    EXPECT_EQ(shape_count(returned.layers), c.shapes) << "the shapes come back with the result";
    EXPECT_EQ(returned.status, importer.result().status);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.status, c.status);
    // The gap is measured from coordinates, so 0.02 may be off in its last digits; the tolerance
    // covers that rounding.
    EXPECT_NEAR(seen.gap, c.gap, 1e-9);
    EXPECT_EQ(seen.shapes, c.shapes);
    // The importer still counts as busy inside the callback, which is what lets it refuse a nested
    // import.
    EXPECT_FALSE(seen.idle);
    // The status stays readable; the shapes are gone after the callback.
    EXPECT_EQ(importer.status(), c.status);
    EXPECT_TRUE(importer.layers().empty());
    EXPECT_TRUE(importer.is_idle());
  }
}

// The gap of 0.02 is wider than the default linking distance of 0.01, and closing mode 0 does not
// report it. status() therefore stays at done, and the finer reason has to be read from
// result().status and description().
TEST(DxfImporter, AFileWithoutClosedContourSaysSoBesideStatusZero)
{
  load_texts_english();
  t_dxf_importer importer;
  importer.import_file(fixture("square_gap.dxf"));
  EXPECT_EQ(importer.status(), t_dxf_importer::status_done);
  EXPECT_EQ(importer.result().status, t_dxf_import_status::no_closed_contour);
  EXPECT_FALSE(importer.description().empty());
}

// One importer runs three imports in a row, so anything left over would show: the second must
// bring the gap back from 0.02 to 0, the third the shape count from 1 to 0. The failed import
// calls the callback too, hence three calls.
TEST(DxfImporter, MissingFileAfterAGoodOneLeavesNothingOfTheFirst)
{
  t_dxf_importer importer;
  t_seen seen;
  watch(importer, seen);
  importer.set_closing_mode(2);
  importer.import_file(fixture("square_gap.dxf"));
  ASSERT_EQ(seen.status, t_dxf_importer::status_open_chain);
  importer.import_file(fixture("square_lines.dxf"));
  EXPECT_EQ(seen.status, t_dxf_importer::status_done);
  EXPECT_EQ(seen.gap, 0);
  EXPECT_EQ(seen.shapes, 1);
  importer.import_file(fixture("missing.dxf"));
  EXPECT_EQ(seen.calls, 3);
  EXPECT_EQ(seen.status, t_dxf_importer::status_not_read);
  EXPECT_EQ(seen.shapes, 0);
}

// The callback starts an import on the importer that is calling it. Were that import carried out,
// it would call the callback again and so on without end; one call and an empty inner result show
// that it was turned away, while the outer result keeps its shape.
TEST(DxfImporter, ImportAndSettingFromWithinTheCallbackAreIgnored)
{
  t_dxf_importer importer;
  int calls = 0;
  t_dxf_import_result inner;
  importer.on_import_finished = [&] {
    ++calls;
    importer.set_all_layers(1);
    inner = importer.import_file(fixture("square_lines.dxf"));
  };
  const t_dxf_import_result outer = importer.import_file(fixture("square_lines.dxf"));
  EXPECT_EQ(calls, 1);
  // The refused inner import says so rather than return an empty success.
  EXPECT_EQ(inner.status, t_dxf_import_status::reader_failed);
  EXPECT_EQ(inner.shape_count(), 0);
  EXPECT_EQ(outer.shape_count(), 1);
  EXPECT_EQ(importer.get_all_layers(), 0);
  EXPECT_TRUE(importer.is_idle());
}

TEST(DxfImporter, RunsWithoutACallbackAndRecoversWhenTheCallbackThrows)
{
  t_dxf_importer importer;
  importer.import_file(fixture("square_lines.dxf"));
  EXPECT_EQ(importer.status(), t_dxf_importer::status_done);

  importer.on_import_finished = [] { throw std::runtime_error("owner failed"); };
  // The exception passes through import_file to its caller, so the busy state and the held layers
  // have to be reset on that way out as well.
  EXPECT_THROW(importer.import_file(fixture("square_lines.dxf")), std::runtime_error);
  // The next import runs: the importer did not stay busy.
  int calls = 0;
  importer.on_import_finished = [&] { ++calls; };
  importer.import_file(fixture("square_lines.dxf"));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(importer.layers().empty());
}
