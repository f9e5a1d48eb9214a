/*
 * Tests how the batch program sorts its command-line arguments and how it notices a request to
 * stop. The first argument is the input; a later one is the output if it ends in the xml extension
 * and the stop file if not. A watcher is then built on the stop file's path and polled. What
 * exists when the watcher is built is the state it compares with, so the tests differ mainly in
 * whether the file is created before or after it.
 */
#include "controller/batch_arguments.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

TEST(BatchArguments, XmlExtensionIgnoresCaseAndFolders)
{
  EXPECT_TRUE(has_xml_extension("out.xml"));
  EXPECT_TRUE(has_xml_extension("out.XML"));
  EXPECT_TRUE(has_xml_extension("/tmp/run.d/out.Xml"));
  EXPECT_FALSE(has_xml_extension("out.xml.bak"));
  EXPECT_FALSE(has_xml_extension("outxml"));
  // The extension must be on the last part of the path, not on a folder.
  EXPECT_FALSE(has_xml_extension("/tmp/x.xml/stop"));
  // A name that is only a dot and letters has no extension.
  EXPECT_FALSE(has_xml_extension(".xml"));
  EXPECT_FALSE(has_xml_extension("stop.flag"));
}

TEST(BatchArguments, LaterArgumentsAreSortedByExtensionAndTheLastWins)
{
  struct t_case {
    const char* name;
    std::vector<std::string> args;
    const char* output;
    const char* stop;
  };
  // A repeated kind replaces the earlier one, and a kind that is not given stays empty. Names keep
  // their spelling, as out.XML shows.
  const t_case cases[] = {
      {"input and output", {"in.xml", "out.xml"}, "out.xml", ""},
      {"stop file before output", {"in.xml", "stop.flag", "out.XML"}, "out.XML", "stop.flag"},
      {"two outputs", {"in.xml", "a.xml", "b.xml"}, "b.xml", ""},
      {"only a stop file", {"in.xml", "stop.flag"}, "", "stop.flag"},
      {"two stop files", {"in.xml", "s1", "out.xml", "s2"}, "out.xml", "s2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const t_batch_arguments sorted = sort_batch_arguments(c.args);
    EXPECT_EQ(sorted.input, "in.xml");
    EXPECT_EQ(sorted.output, c.output);
    EXPECT_EQ(sorted.stop_file, c.stop);
  }
}

class StopFileWatcher : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folder.
    folder = std::filesystem::temp_directory_path() / ("ketrano_stop_" + std::to_string(::getpid()) + "_" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder);
    path = (folder / "stop.flag").string();
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  // The temporary stream is closed at the end of the statement, so the file is complete when
  // create returns.
  void create() { std::ofstream(path) << "stop\n"; }

  std::filesystem::path folder;
  std::string path;
};

TEST_F(StopFileWatcher, AFileThatAppearsDuringTheRunStopsIt)
{
  t_stop_file_watcher watcher(path);
  EXPECT_FALSE(watcher.stop_requested());
  create();
  EXPECT_TRUE(watcher.stop_requested());
}

TEST_F(StopFileWatcher, ALeftoverFileDoesNotStopUntilItComesBack)
{
  create();
  t_stop_file_watcher watcher(path);
  EXPECT_FALSE(watcher.stop_requested());
  // Asked twice, because a poll must not turn the leftover file into a request.
  EXPECT_FALSE(watcher.stop_requested());
  std::filesystem::remove(path);
  // This poll sees the file gone, so the one created next counts as new.
  EXPECT_FALSE(watcher.stop_requested());
  create();
  EXPECT_TRUE(watcher.stop_requested());
}

TEST_F(StopFileWatcher, ALeftoverFileReplacedByAnotherStops)
{
  create();
  t_stop_file_watcher watcher(path);
  // Replaced between two polls: a new file takes the name.
  const std::string other = (folder / "new").string();
  // Made while the old file still exists, so the two are distinct files. The rename then swaps
  // them in one step, and no poll could find the path empty; the watcher has to tell the files
  // apart.
  std::ofstream(other) << "stop\n";
  std::filesystem::rename(other, path);
  EXPECT_TRUE(watcher.stop_requested());
}

TEST_F(StopFileWatcher, NoStopFileNeverStops)
{
  t_stop_file_watcher watcher("");
  EXPECT_FALSE(watcher.stop_requested());
}

}  // namespace
