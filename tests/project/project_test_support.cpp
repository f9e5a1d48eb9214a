#include "project_test_support.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

t_temporary_path::t_temporary_path(const std::string& name)
{
  char folder[] = "/tmp/ketrano_project_XXXXXX";
  if (::mkdtemp(folder) != nullptr)
    folder_ = folder;
  path_ = folder_ + "/" + name;
}

t_temporary_path::~t_temporary_path()
{
  std::error_code ignored;
  if (!folder_.empty())
    std::filesystem::remove_all(folder_, ignored);
}

std::string read_whole_file(const std::string& path)
{
  std::ifstream file(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void write_whole_file(const std::string& path, const std::string& content)
{
  std::ofstream file(path, std::ios::binary);
  file << content;
}
