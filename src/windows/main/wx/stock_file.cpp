// The stock file: the stock the user last worked with is kept in
// "stock.xml" in the program's folder, which start-up loads again, and every
// save leaves a dated copy in the backup folder.
#include <ctime>

#include "messages/message_reporter.h"
#include "project/parts_stock_xml.h"
#include "project/project_document.h"
#include "texts/message_table.h"
#include "windows/main/wx/stock_page.h"
#include "windows/main/wx/table_commands.h"

namespace {

// "stock_2024_1_5_9_7_3.xml": year, month (1 to 12), day, hour, minute and
// second without leading zeros.
std::string dated_stock_file_name(const std::tm& local)
{
  return "stock_" + std::to_string(local.tm_year + 1900) + "_" + std::to_string(local.tm_mon + 1) + "_" +
         std::to_string(local.tm_mday) + "_" + std::to_string(local.tm_hour) + "_" + std::to_string(local.tm_min) +
         "_" + std::to_string(local.tm_sec) + ".xml";
}

std::string with_slash(std::string folder)
{
  if (!folder.empty() && folder.back() != '/')
    folder += '/';
  return folder;
}

}  // namespace

std::vector<t_unwritten_file> t_stock_page::save_used_stock_file()
{
  t_project_document& project = host_.stock_project();
  const std::string stock_path = host_.stock_file_path();
  const std::string backup_folder = with_slash(host_.stock_backup_folder());
  // The time is taken once, so the copy's name is the moment of this save.
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  const bool have_time = ::localtime_r(&now, &local) != nullptr;
  const std::string copy_path = have_time ? backup_folder + dated_stock_file_name(local) : std::string();

  // The table is read only when it changed: a list that a command put into
  // it (with what the table does not show, such as trims and shapes) is
  // written as that command left it. A table with a bad cell is not read:
  // writing "12abc" as 12, or dropping a half-typed row, would lose what
  // the user typed.
  const bool from_table = stock_modified || stock_grid->modified;
  if (from_table) {
    if (!stock_grid->checked_grid_to_stock_list(project.stock))
      return {{stock_path, std::string()}};
    stock_grid->modified = false;
    stock_modified = false;
  }
  std::vector<t_unwritten_file> not_written;
  // On failure the list stays marked as changed, so the next save tries the
  // stock file again, and the table keeps its mark: the user's edits are
  // still not kept anywhere.
  std::string reason;
  if (!project.stock.up_to_date && !save_stock_file(project.stock, stock_path, &reason)) {
    not_written.push_back({stock_path, reason});
    stock_grid->modified = from_table;
  }
  // The copy is written on every save, whether the stock file needed one or
  // not; it must not mark the list as saved when the stock file failed.
  const std::uint8_t up_to_date = project.stock.up_to_date;
  reason.clear();
  if (copy_path.empty() || !save_stock_file(project.stock, copy_path, &reason))
    not_written.push_back({copy_path.empty() ? backup_folder : copy_path, reason});
  project.stock.up_to_date = up_to_date;
  return not_written;
}

void t_stock_page::save_stock_list_as_shown()
{
  stock_modified = false;
  stock_grid->modified = false;
  for (const t_unwritten_file& file : save_used_stock_file())
    report_not_written(file.path, file.reason);
}
