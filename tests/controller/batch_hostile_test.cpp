// The batch program given hostile project files, as an attacker or a
// careless export would write them: each file under tests/data is a small
// reproducer. A number the run cannot handle is refused before the run
// with a message naming the row and field; no such file ever ends with
// the exit status of success.
#include "batch_fixtures.h"
#include "controller_fixtures.h"
#include "program_runner.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <csignal>
#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int ended_with_status = static_cast<int>(t_batch_exit::ended_with_status);
constexpr int failure = static_cast<int>(t_batch_exit::failure);

std::string fixture(const std::string& name)
{
  return std::string(KETRANO_TEST_DATA_DIR) + "/project/hostile/batch_" + name + ".xml";
}

TEST(BatchHostileFiles, RefusedBeforeTheRunWithRowAndField)
{
  struct t_case {
    const char* file;
    const char* message;  // what the output and standard error must hold
  };
  const t_case cases[] = {
      // A contour vertex at 1e308 would have the raster grids fill the memory.
      {"vertex_far_away", "Invalid number: PIECES| Row 2| shape/main_shape/polygon/vertex[3]/y: 1e308"},
      // A hole outside its part would be nested as no hole; a run used to
      // start and end only with "not all placed".
      {"hole_outside_part",
       "Invalid number: PIECES| Row 2| shape/holes/hole[1]: A hole must lie within the outline it belongs to"},
      {"cutter_diameter_huge", "Invalid number: technical_parameters/true_shape| cutter_diameter: 1e308"},
      // A billion pieces would be a billion records in every engine.
      {"quantity_billion", "Invalid number: PIECES| Row 2| quantity: 1000000000"},
      // Values that used to drop or change a part while the run said success.
      {"length_negative", "Invalid number: PIECES| Row 2| length: -5"},
      {"width_negative", "Invalid number: PIECES| Row 2| width: -400"},
      {"length_tiny", "Invalid number: PIECES| Row 2| length: 1e-9"},
      {"quantity_overflow", "Invalid number: PIECES| Row 2| quantity: 2147483648"},
      {"quantity_negative", "Invalid number: PIECES| Row 2| quantity: -3"},
      {"quantity_fraction", "Invalid number: PIECES| Row 2| quantity: 2.5"},
      {"length_nan", "Invalid number: PIECES| Row 2| length: nan"},
      {"length_inf", "Invalid number: PIECES| Row 2| length: inf"},
      {"length_divided_by_zero", "Invalid number: PIECES| Row 2| length: 1/0"},
      // Technical parameters outside their meaning.
      {"resolution_zero", "Invalid number: technical_parameters/true_shape| resolution: 0"},
      {"resolution_negative", "Invalid number: technical_parameters/true_shape| resolution: -1"},
      {"resolution_nan", "Invalid number: technical_parameters/true_shape| resolution: nan"},
      {"threads_million", "Invalid number: technical_parameters/true_shape| num_threads: 1000000"},
      {"cutter_diameter_negative", "Invalid number: technical_parameters/true_shape| cutter_diameter: -2"},
      // A row in use without a length is kept by the files, but not run:
      // refused after the reading, in the same words.
      {"length_zero", "Invalid number: PIECES| Row 2| length: 0"},
  };
  t_scratch_folder folder;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string output = folder.path(std::string(c.file) + ".xml");
    const t_program_run run = run_program({fixture(c.file), output});
    EXPECT_EQ(run.exit_status, failure);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    // The file was read: the report is the refused value, not a file that
    // cannot be opened, whichever check refused it.
    const std::string written = read_file(output);
    EXPECT_EQ(written, "2023.4.8.4.beta\nERROR: " + std::string(c.message) + "\n");
    EXPECT_EQ(run.errors.find("Cannot open input file!"), std::string::npos) << run.errors;
  }
}

TEST(BatchHostileFiles, AnUnreadableInputIsNeverOverwrittenByItsReport)
{
  t_scratch_folder folder;
  const std::string project = folder.path("project.xml");
  std::filesystem::copy_file(fixture("damaged_contour"), project);
  const std::string original = read_file(project);
  // The same name, the same file under another name (a hard link, a
  // symbolic link, a path through "."): the input stays as it was and the
  // message goes to standard error only.
  std::filesystem::create_hard_link(project, folder.path("linked.xml"));
  std::filesystem::create_symlink(project, folder.path("pointer.xml"));
  for (const std::string& output :
       {project, folder.path("linked.xml"), folder.path("pointer.xml"), folder.path("./project.xml")}) {
    SCOPED_TRACE(output);
    const t_program_run run = run_program({project, output});
    EXPECT_EQ(run.exit_status, failure);
    EXPECT_NE(run.errors.find("ERROR: Invalid number: PIECES| Row 2| shape/main_shape/polygon/num_vertices: 5"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(read_file(project), original);
  }
}

TEST(BatchHostileFiles, NoSuccessWithoutAWrittenOutput)
{
  t_scratch_folder folder;
  t_run_controller input;
  input.fill_example_project_linear();
  save_input(input, folder.path("in.xml"));

  // No argument ends in "xml": nothing can be written, so no success.
  const t_program_run unnamed = run_program({folder.path("in.xml"), folder.path("out.txt")});
  EXPECT_EQ(unnamed.exit_status, failure);
  EXPECT_FALSE(file_exists(folder.path("out.txt")));
  EXPECT_NE(unnamed.errors.find("No output file"), std::string::npos) << unnamed.errors;

  // A failed save says why, in the system's words.
  const t_program_run unsaved = run_program({folder.path("in.xml"), folder.path("no/such/folder/out.xml")});
  EXPECT_EQ(unsaved.exit_status, failure);
  EXPECT_NE(unsaved.errors.find("No such file or directory"), std::string::npos) << unsaved.errors;
}

// An output that cannot be saved, for whatever reason the system gives (a
// file-size limit, which would otherwise end the program by SIGXFSZ, or a
// missing folder), fails the batch with exit 2; the message names the file
// once, with the system's reason; an earlier output stays whole and no
// temporary file is left beside it.
TEST(BatchHostileFiles, AnOutputThatCannotBeSavedIsNamedOnceWithTheSystemsReason)
{
  struct t_case {
    const char* name;
    bool readable_input;
    const char* output;  // in the scratch folder
    long long file_size_limit;
    const char* reason;
  };
  const t_case cases[] = {
      {"file-size limit", true, "out.xml", 2048, "File too large"},
      {"missing folder", true, "no/such/folder/out.xml", 0, "No such file or directory"},
      {"report of an unreadable input", false, "no/such/folder/out.xml", 0, "No such file or directory"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    t_scratch_folder folder;
    t_run_controller input;
    input.parts.parts.push_back(make_part(1000, 0, 1, "steel"));
    input.stock.stock.push_back(make_stock(2000, 0, 1, "steel"));
    if (c.readable_input)
      save_input(input, folder.path("in.xml"));
    const std::string old_output = "an earlier run's output\n";
    write_file(folder.path("out.xml"), old_output);
    const std::string output = folder.path(c.output);
    t_program_setting setting;
    setting.file_size_limit = c.file_size_limit;
    const t_program_run run = run_program({folder.path("in.xml"), output}, setting);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.exit_status, failure);
    const std::string line = "ERROR: Cannot save " + output + ": " + c.reason + "\n";
    EXPECT_NE(run.errors.find(line), std::string::npos) << run.errors;
    EXPECT_EQ(run.errors.find(output), run.errors.rfind(output)) << run.errors;
    EXPECT_EQ(read_file(folder.path("out.xml")), old_output);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path("")))
      files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    const std::vector<std::string> expected =
        c.readable_input ? std::vector<std::string>{"in.xml", "out.xml"} : std::vector<std::string>{"out.xml"};
    EXPECT_EQ(files, expected);
  }
}

// A signal may come at any moment of a batch that an ERP system or a
// service manager runs. Whatever the moment, the output is either the old
// file, whole, or the new one, complete, and the exit status says the
// batch was stopped. The moments are reached through the batch's own
// observers, not by timing.
TEST(BatchHostileFiles, ASignalAtAnyMomentLeavesTheOldOutputWholeOrTheNewOneComplete)
{
  struct t_case {
    const char* moment;
    int at_report;         // the run's progress report that raises it, or 0
    t_batch_step at_step;  // else the step that raises it
    int signals;           // how many are raised there
    bool new_output;       // the output is the new project (else the old file)
    bool every_bar;        // the run placed both bars
  };
  const t_case cases[] = {
      {"while the input is read", 0, t_batch_step::loading, 1, false, false},
      {"during the run", 2, t_batch_step::loading, 1, true, false},
      {"after the run", 0, t_batch_step::run_ended, 1, true, true},
      {"during the save", 0, t_batch_step::saving, 1, true, true},
      {"twice during the save", 0, t_batch_step::saving, 2, true, true},
  };
  for (const int signal_number : {SIGTERM, SIGINT}) {
    for (const t_case& c : cases) {
      SCOPED_TRACE(std::string(c.moment) + (signal_number == SIGTERM ? " (SIGTERM)" : " (SIGINT)"));
      t_scratch_folder folder;
      t_run_controller input;
      // Two materials: a signal during the run comes during the first.
      input.parts.parts.push_back(make_part(1000, 0, 1, "first"));
      input.parts.parts.push_back(make_part(1000, 0, 1, "second"));
      input.stock.stock.push_back(make_stock(2000, 0, 1, "first"));
      input.stock.stock.push_back(make_stock(2000, 0, 1, "second"));
      save_input(input, folder.path("in.xml"));
      const std::string old_output = "an earlier run's output\n";
      write_file(folder.path("out.xml"), old_output);

      const auto raise = [&] {
        for (int i = 0; i < c.signals; ++i)
          std::raise(signal_number);
      };
      int reports = 0;
      const int status = run_command_line_batch(
          {folder.path("in.xml"), folder.path("out.xml")}, stderr,
          [&] {
            if (++reports == c.at_report)
              raise();
          },
          [&](t_batch_step step) {
            if (c.at_report == 0 && step == c.at_step)
              raise();
          });
      EXPECT_EQ(status, ended_with_status);
      if (c.new_output) {
        const auto output = read_output(folder.path("out.xml"));
        ASSERT_TRUE(output->read);
        EXPECT_EQ(output->project.bar_results.size() == 2, c.every_bar);
      } else {
        EXPECT_EQ(read_file(folder.path("out.xml")), old_output);
      }
      // After the batch the signal has its usual effect again.
      struct sigaction current {};
      ASSERT_EQ(::sigaction(signal_number, nullptr, &current), 0);
      EXPECT_EQ(current.sa_handler, SIG_DFL);
    }
  }
}

// A signal that comes while the program's shared libraries start, before
// main and before any of the program's own start-up code but its first: a
// batch holds it from there (it ends as a stopped batch, writing nothing),
// while the windows keep the signal's usual effect. The preloaded library
// raises the signal from its own start-up code.
TEST(BatchHostileFiles, ASignalWhileTheLibrariesStartStopsABatchAndEndsAWindowStart)
{
  const char* sanitizer_options = std::getenv("ASAN_OPTIONS");
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
    t_program_setting setting;
    setting.environment = {
        std::string("LD_PRELOAD=") + KETRANO_RAISE_AT_START_LIBRARY,
        "KETRANO_RAISE_AT_START=" + std::to_string(signal_number),
        // The sanitizers' runtime comes after the preloaded library.
        std::string("ASAN_OPTIONS=") + (sanitizer_options != nullptr ? sanitizer_options : "") +
            ":verify_asan_link_order=0",
    };
    t_scratch_folder folder;
    t_run_controller input;
    input.parts.parts.push_back(make_part(1000, 0, 1, "steel"));
    input.stock.stock.push_back(make_stock(2000, 0, 1, "steel"));
    save_input(input, folder.path("in.xml"));
    const std::string old_output = "an earlier run's output\n";
    write_file(folder.path("out.xml"), old_output);

    const t_program_run batch = run_program({folder.path("in.xml"), folder.path("out.xml")}, setting);
    EXPECT_EQ(batch.signal, 0);
    EXPECT_EQ(batch.exit_status, ended_with_status) << batch.errors;
    EXPECT_NE(batch.errors.find("stopped"), std::string::npos) << batch.errors;
    EXPECT_EQ(read_file(folder.path("out.xml")), old_output);

    const t_program_run window = run_program({}, setting);
    EXPECT_EQ(window.signal, signal_number) << window.errors;
  }
}

// A signal that comes while a large input is read ends the read at its next
// look, not after the whole file: the read looks before every row, and
// nothing is run or written.
TEST(BatchHostileFiles, ASignalDuringTheReadEndsItAtOnceAndWritesNothing)
{
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number == SIGTERM ? "SIGTERM" : "SIGINT");
    t_scratch_folder folder;
    t_run_controller input;
    for (int k = 0; k < 40; ++k)
      input.parts.parts.push_back(make_part(100 + k, 0, 1, "steel"));
    input.stock.stock.push_back(make_stock(6000, 0, 2, "steel"));
    save_input(input, folder.path("in.xml"));

    constexpr int raised_at = 5;  // a look part-way through the read (the parse asks too)
    int looks = 0;
    bool ran = false;
    const int status = run_command_line_batch(
        {folder.path("in.xml"), folder.path("out.xml")}, stderr, [&] { ran = true; },
        [&](t_batch_step step) {
          if (step == t_batch_step::reading && ++looks == raised_at)
            std::raise(signal_number);
        });
    EXPECT_EQ(status, ended_with_status);
    EXPECT_EQ(looks, raised_at);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(std::filesystem::exists(folder.path("out.xml")));
  }
}

}  // namespace
