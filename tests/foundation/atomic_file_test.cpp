#include "foundation/atomic_file.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class AtomicFile : public ::testing::Test {
protected:
  void SetUp() override
  {
    folder_ = fs::temp_directory_path() / ("ketrano_atomic_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string path(const char* name) const { return (folder_ / name).string(); }
  static std::string contents(const std::string& file)
  {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::size_t entries() const
  {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()));
  }

  fs::path folder_;
};

TEST_F(AtomicFile, ReplacesTheTargetAndKeepsItsPermissions)
{
  const std::string target = path("settings.xml");
  ASSERT_TRUE(write_file_atomically(target, "old"));
  ASSERT_EQ(::chmod(target.c_str(), 0600), 0);
  std::string error;
  ASSERT_TRUE(write_file_atomically(target, std::string("new\0text", 8), &error)) << error;
  EXPECT_EQ(contents(target), std::string("new\0text", 8));
  struct stat state {};
  ASSERT_EQ(::stat(target.c_str(), &state), 0);
  EXPECT_EQ(state.st_mode & 07777, 0600u);
  EXPECT_EQ(entries(), 1u);  // no temporary file left beside it
}

TEST_F(AtomicFile, FailureLeavesTheTargetAndNoTemporaryFile)
{
  // A folder in the target's place cannot be renamed over.
  const std::string target = path("job.xml");
  fs::create_directories(fs::path(target) / "inside");
  // The reason is the system's text alone: the caller names the file.
  std::string error;
  EXPECT_FALSE(write_file_atomically(target, "text", &error));
  EXPECT_EQ(error, std::strerror(EISDIR));
  EXPECT_TRUE(fs::is_directory(fs::path(target) / "inside"));
  EXPECT_EQ(entries(), 1u);

  error.clear();
  EXPECT_FALSE(write_file_atomically(path("missing/job.xml"), "text", &error));
  EXPECT_EQ(error, std::strerror(ENOENT));
  EXPECT_FALSE(write_file_atomically("", "text", &error));
  EXPECT_FALSE(write_file_atomically(path("missing/job.xml"), "text"));  // no error text wanted
}

// The process id of a child that has ended: a save killed in that process
// would have left its temporary file.
pid_t ended_process()
{
  const pid_t child = ::fork();
  if (child == 0)
    ::_exit(0);
  int status = 0;
  ::waitpid(child, &status, 0);
  return child;
}

TEST_F(AtomicFile, TemporaryFilesOfKilledSavesAreRemovedAtTheNextSave)
{
  const std::string target = path("project.xml");
  const std::string killed = target + ".tmp" + std::to_string(ended_process()) + "_0";
  // A writer still at work (this test's parent runs), another target's
  // leftover and a name that only looks alike stay.
  const std::string live = target + ".tmp" + std::to_string(::getppid()) + "_0";
  const std::string other = path("other.xml") + ".tmp" + std::to_string(ended_process()) + "_0";
  const std::string alike = target + ".tmp_notes";
  for (const std::string& file : {killed, live, other, alike})
    std::ofstream(file) << "half";
  ASSERT_TRUE(write_file_atomically(target, "whole"));
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(live));
  EXPECT_TRUE(fs::exists(other));
  EXPECT_TRUE(fs::exists(alike));
  EXPECT_EQ(contents(target), "whole");
}

TEST_F(AtomicFile, DocumentIsSavedWithDeclarationAndTabs)
{
  pugi::xml_document document;
  document.append_child("data").append_child("a").text().set("1");
  const std::string target = path("doc.xml");
  ASSERT_TRUE(save_xml_document_atomically(document, target));
  EXPECT_EQ(contents(target), "<?xml version=\"1.0\"?>\n<data>\n\t<a>1</a>\n</data>\n");
}

}  // namespace
