// Saving the parts into the file they came from: a project file keeps every
// other section; anything else becomes a parts file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "project/project_file.h"
#include "settings/project_header.h"
#include "windows/main/project_parts_file.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps line ends as they are, so two files can be compared byte for byte. A file that
// cannot be opened reads as empty.
std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The stream is a temporary that closes at the end of the statement, so the text is in the file
// before the caller goes on.
void write_file(const std::string& path, const std::string& text)
{
  std::ofstream(path, std::ios::binary) << text;
}

// Width and quantity are fixed, so the tests tell parts apart by their length.
t_part part_of_length(double length)
{
  t_part part;
  part.length.whole = length;
  part.width.whole = 100;
  part.quantity = 2;
  return part;
}

// Gives each test an empty folder of its own. The process id in the name keeps test processes that
// run side by side apart, and clearing the folder first removes what a broken-off run may have
// left.
class ProjectPartsFile : public ::testing::Test {
protected:
  void SetUp() override
  {
    folder = (fs::temp_directory_path() / ("ketrano_parts_file_" + std::to_string(::getpid()))).string();
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }
  std::string folder;
};

TEST_F(ProjectPartsFile, AProjectKeepsItsOtherSectionsAndTheirOrder)
{
  t_project_document project;
  project.parts.parts.push_back(part_of_length(500));
  t_stock sheet;
  sheet.length.whole = 2800;
  sheet.width.whole = 2070;
  // A value nested deep in the stock section, to show that the section survives in full and not
  // just its row count.
  sheet.trim.left_thick.whole = 5;
  project.stock.stock.push_back(sheet);
  project.technical_parameters.rectangular.number_of_stages = 3;
  t_project_header header;
  header.comments = "keep me";
  t_project_sections all;
  // Clears all the choices before the four sections are chosen. The same choice is used again for
  // reading the file back.
  clear_project_sections(all);
  all.parts_chosen = all.stock_chosen = all.parameters_chosen = all.results_chosen = 1;
  const std::string path = folder + "/project.xml";
  ASSERT_TRUE(save_project_xml(path, all, project, &header));

  t_parts_list edited;
  edited.parts.push_back(part_of_length(700));
  edited.parts.push_back(part_of_length(800));
  edited.up_to_date = 0;
  std::string error;
  ASSERT_TRUE(save_parts_keeping_project(edited, path, &error)) << error;
  // The successful save itself marks the list as up to date, which is why it was set to 0 before.
  EXPECT_EQ(edited.up_to_date, 1);

  t_project_document read;
  t_project_header read_header;
  ASSERT_TRUE(load_project_xml(path, all, read, &read_header));
  ASSERT_EQ(read.parts.size(), 2);
  EXPECT_EQ(read.parts.parts[1].length.whole, 800);
  ASSERT_EQ(read.stock.size(), 1);
  EXPECT_TRUE(read.stock.stock[0].equals(sheet));
  EXPECT_EQ(read.stock.stock[0].trim.left_thick.whole, 5);
  EXPECT_EQ(read.technical_parameters.rectangular.number_of_stages, 3);
  EXPECT_EQ(read_header.comments, "keep me");
  // One parts section, still first.
  const std::string text = read_file(path);
  // The first and last place are the same when the section occurs once. If it were missing, both
  // would be npos, and the order check below would fail.
  EXPECT_EQ(text.find("<parts>"), text.rfind("<parts>"));
  EXPECT_LT(text.find("<parts>"), text.find("<stock>"));
  // The parts file reader takes the same file.
  t_parts_list as_parts;
  EXPECT_TRUE(load_parts_file(as_parts, path));
  EXPECT_EQ(as_parts.size(), 2);
}

TEST_F(ProjectPartsFile, APartsFileANewFileAndADamagedFileGetAPartsFile)
{
  struct t_case {
    const char* name;
    const char* before;  // nullptr: no file there
  };
  const t_case cases[] = {
      {"no file yet", nullptr},
      {"a parts file", "<?xml version=\"1.0\"?><data><parts><row><length>1</length></row></parts></data>"},
      {"not XML", "<data><parts"},
      {"another root", "<?xml version=\"1.0\"?><other><stock/></other>"},
  };
  for (const t_case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder + "/parts.xml";
    // Removes the file of the case before, so that each case starts from its own content or from
    // none.
    fs::remove(path);
    if (c.before != nullptr)
      write_file(path, c.before);
    t_parts_list list;
    list.parts.push_back(part_of_length(321));
    ASSERT_TRUE(save_parts_keeping_project(list, path));
    t_parts_list expected = list;
    const std::string written = read_file(path);
    // The reference is written by the plain parts writer from a copy of the same list. Equal bytes
    // show that nothing of the earlier content was kept, neither the old row of length 1 nor the
    // foreign root.
    ASSERT_TRUE(save_parts_file(expected, folder + "/plain.xml"));
    EXPECT_EQ(written, read_file(folder + "/plain.xml"));
  }
}

TEST_F(ProjectPartsFile, AFailedWriteLeavesTheProjectAndSaysSo)
{
  // A folder stands where the file belongs; and a folder that is missing.
  const std::string taken = folder + "/taken.xml";
  // The folder inside keeps taken.xml from being empty, so a plain remove or rename cannot put a
  // file in its place.
  fs::create_directories(taken + "/inside");
  for (const std::string& path : {taken, folder + "/missing/project.xml"}) {
    SCOPED_TRACE(path);
    t_parts_list list;
    list.parts.push_back(part_of_length(1));
    list.up_to_date = 0;
    std::string error;
    EXPECT_FALSE(save_parts_keeping_project(list, path, &error));
    EXPECT_FALSE(error.empty());
    // The list must stay marked as not saved after a failure, or the edits would pass for stored.
    EXPECT_EQ(list.up_to_date, 0);
  }
  EXPECT_TRUE(fs::is_directory(taken + "/inside"));
}

}  // namespace
