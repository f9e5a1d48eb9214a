// The batch optimisation as a user runs it: the real program in a child
// process without a display, on small project files; the output is read back
// and checked.
#include "batch_fixtures.h"
#include "controller_fixtures.h"
#include "program_runner.h"

#include "engines/nesting_parameters/nesting_parameters.h"

#include <gtest/gtest.h>

namespace {

// The exit codes are turned into int once here because both ways of running a batch are checked as
// plain numbers: the status of a child process and the return value of run_command_line_batch.
constexpr int all_placed = static_cast<int>(t_batch_exit::all_placed);
constexpr int ended_with_status = static_cast<int>(t_batch_exit::ended_with_status);
constexpr int failure = static_cast<int>(t_batch_exit::failure);

// This is only the beginning of the report, the version line and then the error line. The version
// is spelled out, so this text has to follow whenever the program's version line changes.
const char* const unreadable_report = "2023.4.8.4.beta\nERROR: Cannot open input file!\n";

TEST(BatchProgram, WithoutTwoArgumentsTheWindowIsWantedAndNeedsADisplay)
{
  // Fewer than two arguments open the main window; without a display the
  // program says so and ends, without touching the toolkit.
  for (const std::vector<std::string>& arguments : {std::vector<std::string>{}, std::vector<std::string>{"p.xml"}}) {
    const t_program_run run = run_program(arguments);
    EXPECT_EQ(run.exit_status, 1);
    EXPECT_NE(run.errors.find("there is no display"), std::string::npos) << run.errors;
  }
}

TEST(BatchProgram, AnUnreadableInputIsReportedOnlyToTheXmlOutput)
{
  // The stop file stands before the output in this command line and after it in other tests, so a
  // path's role follows from its ending and not from its position.
  t_scratch_folder folder;
  // The stop file named first must not be created or written.
  const t_program_run run = run_program({folder.path("missing.xml"), folder.path("stop.flag"), folder.path("out.xml")});
  EXPECT_EQ(run.exit_status, failure);
  EXPECT_FALSE(file_exists(folder.path("stop.flag")));
  // rfind with position 0 can match only at the very start, so it returns 0 when the file begins
  // with the report and npos otherwise. Further text after those two lines is allowed.
  EXPECT_EQ(read_file(folder.path("out.xml")).rfind(unreadable_report, 0), 0u);
  EXPECT_NE(run.errors.find("ERROR: Cannot open input file!"), std::string::npos);

  // Without an xml output the report goes to standard error alone.
  const t_program_run second = run_program({folder.path("missing.xml"), folder.path("report.txt")});
  EXPECT_EQ(second.exit_status, failure);
  // A path without the xml ending is not taken as an output, so even the error report must not
  // create it.
  EXPECT_FALSE(file_exists(folder.path("report.txt")));
  EXPECT_NE(second.errors.find("ERROR: Cannot open input file!"), std::string::npos);

  // Not a project file at all.
  write_file(folder.path("garbage.xml"), "this is not xml");
  EXPECT_EQ(run_program({folder.path("garbage.xml"), folder.path("out2.xml")}).exit_status, failure);
}

TEST(BatchProgram, SheetsOfTheExampleProjectAreAllPlaced)
{
  t_scratch_folder folder;
  t_run_controller input;
  input.fill_example_project();
  save_input(input, folder.path("in.xml"));
  // The ending in capitals is deliberate: the program has to accept it as an xml output. The same
  // spelling is used to read the file back, as a case-sensitive file system would not find it
  // otherwise.
  const t_program_run run = run_program({folder.path("in.xml"), folder.path("out.XML")});
  EXPECT_EQ(run.exit_status, all_placed) << run.errors;
  const auto output = read_output(folder.path("out.XML"));
  // This has to be an ASSERT, since the lines below look into the project, which means nothing if
  // the file was not read.
  ASSERT_TRUE(output->read);
  EXPECT_GT(output->project.sheet_results.size(), 0);
  EXPECT_EQ(output->project.parts.size(), 3);
  expect_valid_sheets(output->project, input);
}

TEST(BatchProgram, BarResultsAreWrittenToo)
{
  t_scratch_folder folder;
  t_run_controller input;
  input.fill_example_project_linear();
  // The same 3 is handed to expect_valid_bars at the end of this test. Change both together, or
  // the check works with another cut width than the run.
  input.technical_parameters.linear.cutter_thickness.set_double(3);
  save_input(input, folder.path("in.xml"));
  const t_program_run run = run_program({folder.path("in.xml"), folder.path("out.xml")});
  EXPECT_EQ(run.exit_status, all_placed) << run.errors;
  const auto output = read_output(folder.path("out.xml"));
  ASSERT_TRUE(output->read);
  EXPECT_GT(output->project.bar_results.size(), 0);
  expect_valid_bars(output->project, input, 3);
}

TEST(BatchProgram, MixedMaterialsFractionsAndDecimals)
{
  // The fill member is a plain function pointer, so a lambda in the table must not capture
  // anything; whatever a case needs has to be built inside it.
  struct t_case {
    const char* name;
    void (*fill)(t_run_controller&);
    int exit_status;
  };
  const t_case cases[] = {
      {"sheets and bars", [](t_run_controller& p) { p.fill_example_project_mixed(); }, all_placed},
      {"decimal values",
       [](t_run_controller& p) {
         p.parts.parts.push_back(make_part(250.5, 100.25, 3, "wood"));
         // A width of 0 makes this a bar part. Its material "pipe" is met only by the stock entry
         // that also has width 0, so this case has sheets and bars in one project.
         p.parts.parts.push_back(make_part(999.5, 0, 2, "pipe"));
         p.stock.stock.push_back(make_stock(1000, 500, 2, "wood"));
         p.stock.stock.push_back(make_stock(2000, 0, 2, "pipe"));
       },
       all_placed},
      {"fractional values",
       [](t_run_controller& p) {
         t_part part = make_part(250, 100, 3, "wood");
         // The fraction is added to the whole 250 already set, giving 250.1875. Sixteenths end
         // after four decimals, so this value can be scaled to a whole number, unlike the third in
         // the next case.
         part.length.numerator = 3;  // 250 3/16
         part.length.denominator = 16;
         p.parts.parts.push_back(part);
         p.stock.stock.push_back(make_stock(1000, 500, 2, "wood"));
       },
       all_placed},
      {"a value too big to scale",
       [](t_run_controller& p) {
         t_part part = make_part(250, 100, 1, "wood");
         part.length.numerator = 1;  // 250 1/3 has no decimal form
         part.length.denominator = 3;
         p.parts.parts.push_back(part);
         p.stock.stock.push_back(make_stock(1000, 500, 1, "wood"));
       },
       ended_with_status},
      {"mixed notation",
       [](t_run_controller& p) {
         // 250 1/2 would be 250.5 and scale without trouble. What ends this run is that the part
         // is written as a fraction while the stock length 1000.5 is a decimal.
         t_part part = make_part(250, 100, 1, "wood");
         part.length.numerator = 1;
         part.length.denominator = 2;
         p.parts.parts.push_back(part);
         p.stock.stock.push_back(make_stock(1000.5, 500, 1, "wood"));
       },
       ended_with_status},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own folder, so an out.xml left by the case before cannot be read by
    // mistake when a run writes nothing.
    t_scratch_folder folder;
    t_run_controller input;
    c.fill(input);
    save_input(input, folder.path("in.xml"));
    const t_program_run run = run_program({folder.path("in.xml"), folder.path("out.xml")});
    EXPECT_EQ(run.exit_status, c.exit_status) << run.errors;
    // The output is read for the cases that end with a status as well: the program must still
    // write a readable file then, and explain itself on standard error.
    const auto output = read_output(folder.path("out.xml"));
    ASSERT_TRUE(output->read);
    // The last argument is true only where everything is expected to be placed, so the cases that
    // end early are not held to a complete result.
    expect_valid_sheets(output->project, input, c.exit_status == all_placed);
    expect_valid_bars(output->project, input, 0, c.exit_status == all_placed);
    if (c.exit_status != all_placed) {
      EXPECT_FALSE(run.errors.empty());
    }
  }
}

TEST(BatchProgram, OutputsStopFilesAndFailedSaves)
{
  t_scratch_folder folder;
  t_run_controller input;
  input.fill_example_project_linear();
  // One input serves all the runs below. Each successful run gets an output name of its own, so no
  // check can pass on a file written by an earlier run.
  save_input(input, folder.path("in.xml"));

  // Two outputs: only the last is written.
  EXPECT_EQ(run_program({folder.path("in.xml"), folder.path("a.xml"), folder.path("b.xml")}).exit_status, all_placed);
  EXPECT_FALSE(file_exists(folder.path("a.xml")));
  EXPECT_TRUE(file_exists(folder.path("b.xml")));

  // A stop file left from an earlier run does not stop this one.
  write_file(folder.path("stop.flag"), "");
  EXPECT_EQ(run_program({folder.path("in.xml"), folder.path("c.xml"), folder.path("stop.flag")}).exit_status,
            all_placed);

  // No output named: nothing is written, and that is no success.
  const t_program_run unnamed = run_program({folder.path("in.xml"), folder.path("stop2.flag")});
  EXPECT_EQ(unnamed.exit_status, failure);
  EXPECT_FALSE(file_exists(folder.path("stop2.flag")));
  EXPECT_FALSE(unnamed.errors.empty());

  // An output that cannot be written is a failure, not success.
  EXPECT_EQ(run_program({folder.path("in.xml"), folder.path("no/such/folder/out.xml")}).exit_status, failure);
}

TEST(BatchRun, AStopFileThatAppearsDuringTheRunStopsIt)
{
  // This test calls the batch function in its own process, because the stop file has to appear at
  // a known moment and only the progress callback gives one.
  t_scratch_folder folder;
  t_run_controller input;
  // Two materials: the stop file appears after the first.
  input.parts.parts.push_back(make_part(1000, 0, 1, "first"));
  input.parts.parts.push_back(make_part(1000, 0, 1, "second"));
  input.stock.stock.push_back(make_stock(2000, 0, 1, "first"));
  input.stock.stock.push_back(make_stock(2000, 0, 1, "second"));
  save_input(input, folder.path("in.xml"));
  // The callback counts its calls here and creates the stop file at the second one. Comparing with
  // == and not >= means the file is written once. The test depends on that report coming before
  // the second material is finished.
  int reports = 0;
  const int status =
      run_command_line_batch({folder.path("in.xml"), folder.path("out.xml"), folder.path("stop.flag")}, stderr, [&] {
        if (++reports == 2)
          write_file(folder.path("stop.flag"), "");
      });
  EXPECT_EQ(status, ended_with_status);
  const auto output = read_output(folder.path("out.xml"));
  ASSERT_TRUE(output->read);
  // A complete run would cut one bar of each material and give two results. Fewer than two shows
  // that the second was left out; none at all would also pass.
  EXPECT_LT(output->project.bar_results.size(), 2);
}

}  // namespace

namespace {

TEST(BatchProgram, TheShippedExampleIsTheExampleProjectAndIsCutCompletely)
{
  // The path climbs from the test data folder to the examples folder, so moving either folder
  // breaks this test and the one that checks the nesting level.
  const std::string shipped = std::string(KETRANO_TEST_DATA_DIR) + "/../../examples/example_project.xml";
  t_run_controller loaded;
  ASSERT_TRUE(load_batch_project(shipped, loaded));
  t_run_controller example;
  example.fill_example_project();
  // The sizes are asserted first because the loops below use the example's size to index the
  // loaded lists, and a shorter loaded list would be read past its end.
  ASSERT_EQ(loaded.parts.size(), example.parts.size());
  ASSERT_EQ(loaded.stock.size(), example.stock.size());
  for (int i = 0; i < example.parts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(
        loaded.parts.parts[static_cast<std::size_t>(i)].equals(example.parts.parts[static_cast<std::size_t>(i)]));
    // The quantity is compared on its own as well, so that a difference shows both numbers and not
    // just a false equals.
    EXPECT_EQ(loaded.parts.parts[static_cast<std::size_t>(i)].quantity,
              example.parts.parts[static_cast<std::size_t>(i)].quantity);
  }
  for (int i = 0; i < example.stock.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(
        loaded.stock.stock[static_cast<std::size_t>(i)].equals(example.stock.stock[static_cast<std::size_t>(i)]));
    EXPECT_EQ(loaded.stock.stock[static_cast<std::size_t>(i)].quantity,
              example.stock.stock[static_cast<std::size_t>(i)].quantity);
  }
  t_scratch_folder folder;
  EXPECT_EQ(run_program({shipped, folder.path("result.xml")}).exit_status, all_placed);
  const auto output = read_output(folder.path("result.xml"));
  ASSERT_TRUE(output->read);
  expect_valid_sheets(output->project, example);
}

}  // namespace

namespace {

// Shaped parts added to any shipped example nest at a new project's level.
TEST(BatchProgram, EveryShippedExampleStoresTheNewProjectNestingLevel)
{
  // The names are listed by hand, so a new example file is covered only once it is added here.
  for (const char* name : {"example_project.xml", "bar_project.xml", "true_shape_project.xml"}) {
    SCOPED_TRACE(name);
    // A fresh controller for each file keeps a level loaded from the previous one from satisfying
    // the check.
    t_run_controller loaded;
    ASSERT_TRUE(load_batch_project(std::string(KETRANO_TEST_DATA_DIR) + "/../../examples/" + name, loaded));
    EXPECT_EQ(loaded.technical_parameters.true_shape.optimization_level, new_project_nesting_level);
  }
}

}  // namespace

namespace {

TEST(BatchProgram, TrueShapesAreNestedWithinTheTrims)
{
  t_scratch_folder folder;
  t_run_controller input;
  // Both parts are given by length and width alone, and only the second has a rotation step of 45.
  // Still the whole material must come back as shaped sheets, with no rectangular sheet results
  // beside them.
  input.parts.parts.push_back(make_part(100, 60, 4, "glass", "pane"));
  input.parts.parts.push_back(make_part(80, 50, 1, "glass", "turned"));
  input.parts.parts.back().rotation_step = 45;
  t_stock sheet = make_stock(500, 300, 2, "glass", "stock");
  // The four trims all differ, so exchanging two sides would move the free area instead of going
  // unnoticed.
  sheet.trim.left_thick.set_double(20);
  sheet.trim.top_thick.set_double(10);
  sheet.trim.right_thick.set_double(5);
  sheet.trim.bottom_thick.set_double(15);
  input.stock.stock.push_back(sheet);
  input.technical_parameters.true_shape.num_threads = 2;
  save_input(input, folder.path("in.xml"));
  const t_program_run run = run_program({folder.path("in.xml"), folder.path("out.xml")});
  EXPECT_EQ(run.exit_status, all_placed) << run.errors;
  const auto output = read_output(folder.path("out.xml"));
  ASSERT_TRUE(output->read);
  EXPECT_GT(output->project.shaped_sheet_results.size(), 0);
  EXPECT_EQ(output->project.sheet_results.size(), 0);
  expect_valid_shaped_sheets(output->project, input, false);
  // One result stands for as many equal sheets as its quantity, so its pieces count that many
  // times: 2 pieces on a result of quantity 2 are 4. The total must be the 4 panes plus the 1
  // turned part.
  long pieces = 0;
  for (const t_shaped_sheet_result* result : results_of<t_shaped_sheet_result>(output->project.shaped_sheet_results))
    pieces += static_cast<long>(result->pieces.size()) * result->quantity;
  EXPECT_EQ(pieces, 5);
}

}  // namespace
