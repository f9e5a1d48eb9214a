// ketrano_texts_tool: checks the language data files and turns them into the
// program's constant tables. The build runs "generate" for every data file and
// "registry" once; the other commands are for the people who write and read
// the texts.
//
//   check FILE...             check data files; print what each holds and lacks
//   generate FILE OUT.cpp     check FILE and write its C++ table (fails on any problem)
//   registry OUT.cpp KEY...   write the list of languages
//   worksheet FILE            print "index<TAB>capacity<TAB>English" for every text still to write
//   review FILE               print "index<TAB>capacity<TAB>bytes<TAB>English<TAB>text" for every stored text
//   merge FILE SHEET          add the lines of SHEET (same form as FILE, or as a worksheet) to FILE
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "foundation/atomic_file.h"
#include "texts/message_table.h"
#include "text_data.h"

namespace {

bool read_file(const std::string& path, std::string& content)
{
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << path << ": cannot be read\n";
    return false;
  }
  std::ostringstream text;
  text << in.rdbuf();
  content = text.str();
  return true;
}

std::string key_of(const std::string& path)
{
  return std::filesystem::path(path).stem().string();
}

bool report(const std::string& path, const std::vector<t_text_problem>& problems)
{
  for (const t_text_problem& p : problems)
    std::cerr << path << ":" << p.line << ": " << p.message << "\n";
  return problems.empty();
}

bool load(const std::string& path, t_language_file& file)
{
  std::string content;
  if (!read_file(path, content))
    return false;
  file = read_language_file(key_of(path), content);
  return report(path, file.problems);
}

// One line per file: what it holds, how full the fullest buffer is, and how
// many texts are still to write.
void summary(const t_language_file& file)
{
  const t_text_line* longest = nullptr;
  const t_text_line* fullest = nullptr;
  const auto share = [](const t_text_line& e) {
    return static_cast<double>(e.text.size() + 1) / static_cast<double>(message_capacity(e.index));
  };
  for (const t_text_line& e : file.lines) {
    if (e.kind == t_text_kind::absent)
      continue;
    if (longest == nullptr || e.text.size() > longest->text.size())
      longest = &e;
    if (fullest == nullptr || share(e) > share(*fullest))
      fullest = &e;
  }
  std::printf("%s: %d stored, %d absent, %zu still to write", file.key.c_str(), file.stored_count(),
              file.absent_count(), file.to_write().size());
  if (longest != nullptr)
    std::printf("; longest: message %d, %zu of %zu bytes; fullest: message %d, %zu of %zu bytes", longest->index,
                longest->text.size() + 1, message_capacity(longest->index), fullest->index, fullest->text.size() + 1,
                message_capacity(fullest->index));
  std::printf("\n");
}

int check(const std::vector<std::string>& paths)
{
  int status = 0;
  for (const std::string& path : paths) {
    t_language_file file;
    if (!load(path, file))
      status = 1;
    summary(file);
  }
  return status;
}

int generate(const std::string& path, const std::string& out_path)
{
  t_language_file file;
  if (!load(path, file))
    return 1;
  if (const std::size_t missing = file.to_write().size())
    std::printf("%s: %zu texts still to write; those messages keep the text they held\n", file.key.c_str(), missing);
  std::string error;
  if (!write_file_atomically(out_path, language_source(file), &error)) {
    std::cerr << out_path << ": " << error << "\n";
    return 1;
  }
  return 0;
}

int registry(const std::string& out_path, const std::vector<std::string>& keys)
{
  for (const std::string& key : keys) {
    if (!is_language_key(key)) {
      std::cerr << "\"" << key << "\" cannot name a language: use lower-case letters and _\n";
      return 1;
    }
  }
  std::string error;
  if (!write_file_atomically(out_path, registry_source(keys), &error)) {
    std::cerr << out_path << ": " << error << "\n";
    return 1;
  }
  return 0;
}

int worksheet(const std::string& path)
{
  t_language_file file;
  if (!load(path, file))
    return 1;
  for (int index : file.to_write())
    std::printf("%d\t%zu\t%s\n", index, message_capacity(index), encode_text_field(english_text(index)).c_str());
  return 0;
}

int review(const std::string& path)
{
  t_language_file file;
  if (!load(path, file))
    return 1;
  for (const t_text_line& e : file.lines) {
    if (e.kind == t_text_kind::absent)
      continue;
    std::printf("%d\t%zu\t%zu\t%s\t%s\n", e.index, message_capacity(e.index), e.text.size() + 1,
                encode_text_field(english_text(e.index)).c_str(), encode_text_field(e.text).c_str());
  }
  return 0;
}

int merge(const std::string& path, const std::string& sheet_path)
{
  std::string content, sheet;
  if (!read_file(path, content) || !read_file(sheet_path, sheet))
    return 1;
  std::vector<t_text_problem> problems;
  const std::vector<t_text_line> additions = read_translation_sheet(sheet, problems);
  if (!report(sheet_path, problems))
    return 1;
  const std::string merged = merge_into_language_file(content, additions, problems);
  if (!report(sheet_path, problems))
    return 1;
  // The merged file must pass every check before it replaces the old one.
  const t_language_file file = read_language_file(key_of(path), merged);
  if (!report(path + " (merged)", file.problems))
    return 1;
  std::string error;
  if (!write_file_atomically(path, merged, &error)) {
    std::cerr << path << ": " << error << "\n";
    return 1;
  }
  std::printf("%zu lines added. ", additions.size());
  summary(file);
  return 0;
}

int usage()
{
  std::cerr << "usage: ketrano_texts_tool check FILE...\n"
               "       ketrano_texts_tool generate FILE OUT.cpp\n"
               "       ketrano_texts_tool registry OUT.cpp KEY...\n"
               "       ketrano_texts_tool worksheet FILE\n"
               "       ketrano_texts_tool review FILE\n"
               "       ketrano_texts_tool merge FILE SHEET\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv)
{
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty())
    return usage();
  const std::string& command = args[0];
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  if (command == "check" && !rest.empty())
    return check(rest);
  if (command == "generate" && rest.size() == 2)
    return generate(rest[0], rest[1]);
  if (command == "registry" && !rest.empty())
    return registry(rest[0], {rest.begin() + 1, rest.end()});
  if (command == "worksheet" && rest.size() == 1)
    return worksheet(rest[0]);
  if (command == "review" && rest.size() == 1)
    return review(rest[0]);
  if (command == "merge" && rest.size() == 2)
    return merge(rest[0], rest[1]);
  return usage();
}
