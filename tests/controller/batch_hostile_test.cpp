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

#include <filesystem>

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
    bool unreadable;      // refused by the reader (else read, but not run)
  };
  const t_case cases[] = {
      // A contour vertex at 1e308 would have the raster grids fill the memory.
      {"vertex_far_away", "Invalid number: PIECES| Row 2| shape: ", true},
      {"cutter_diameter_huge", "Invalid number: technical_parameters/true_shape| cutter_diameter: 1e308", true},
      // A billion pieces would be a billion records in every engine.
      {"quantity_billion", "Invalid number: PIECES| Row 2| quantity: 1000000000", true},
      // Values that used to drop or change a part while the run said success.
      {"length_negative", "Invalid number: PIECES| Row 2| length: -5", true},
      {"width_negative", "Invalid number: PIECES| Row 2| width: -400", true},
      {"length_tiny", "Invalid number: PIECES| Row 2| length: 1e-9", true},
      {"quantity_overflow", "Invalid number: PIECES| Row 2| quantity: 2147483648", true},
      {"quantity_negative", "Invalid number: PIECES| Row 2| quantity: -3", true},
      {"quantity_fraction", "Invalid number: PIECES| Row 2| quantity: 2.5", true},
      {"length_nan", "Invalid number: PIECES| Row 2| length: nan", true},
      {"length_inf", "Invalid number: PIECES| Row 2| length: inf", true},
      {"length_divided_by_zero", "Invalid number: PIECES| Row 2| length: 1/0", true},
      // Technical parameters outside their meaning.
      {"resolution_zero", "Invalid number: technical_parameters/true_shape| resolution: 0", true},
      {"resolution_negative", "Invalid number: technical_parameters/true_shape| resolution: -1", true},
      {"resolution_nan", "Invalid number: technical_parameters/true_shape| resolution: nan", true},
      {"threads_million", "Invalid number: technical_parameters/true_shape| num_threads: 1000000", true},
      {"cutter_diameter_negative", "Invalid number: technical_parameters/true_shape| cutter_diameter: -2", true},
      // A row in use without a length is kept by the files, but not run.
      {"length_zero", "Invalid number: PIECES| Row 2| length: 0", false},
  };
  t_scratch_folder folder;
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string output = folder.path(std::string(c.file) + ".xml");
    const t_program_run run = run_program({fixture(c.file), output});
    EXPECT_EQ(run.exit_status, failure);
    EXPECT_NE(run.errors.find(c.message), std::string::npos) << run.errors;
    const std::string written = read_file(output);
    EXPECT_EQ(written.rfind(
                  c.unreadable ? "2023.4.8.4.beta\nERROR: Cannot open input file!\n" : "2023.4.8.4.beta\nERROR: ", 0),
              0u)
        << written;
    EXPECT_NE(written.find(c.message), std::string::npos) << written;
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
    EXPECT_NE(run.errors.find("ERROR: Cannot open input file!"), std::string::npos);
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

TEST(BatchHostileFiles, ATerminationSignalStopsTheRunAndWhatItHasIsSaved)
{
  for (const int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    t_scratch_folder folder;
    t_run_controller input;
    // Two materials: the signal comes during the first.
    input.parts.parts.push_back(make_part(1000, 0, 1, "first"));
    input.parts.parts.push_back(make_part(1000, 0, 1, "second"));
    input.stock.stock.push_back(make_stock(2000, 0, 1, "first"));
    input.stock.stock.push_back(make_stock(2000, 0, 1, "second"));
    save_input(input, folder.path("in.xml"));
    int reports = 0;
    const int status = run_command_line_batch({folder.path("in.xml"), folder.path("out.xml")}, stderr, [&] {
      if (++reports == 2)
        std::raise(signal_number);
    });
    EXPECT_EQ(status, ended_with_status);
    const auto output = read_output(folder.path("out.xml"));
    ASSERT_TRUE(output->read);
    EXPECT_LT(output->project.bar_results.size(), 2);
    // Outside the run the signal has its usual effect again.
    struct sigaction current {};
    ASSERT_EQ(::sigaction(signal_number, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
  }
}

}  // namespace
