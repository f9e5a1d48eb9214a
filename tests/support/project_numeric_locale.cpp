#include "project_numeric_locale.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

bool decimal_comma_in_force()
{
  const std::lconv* conventions = std::localeconv();
  return conventions != nullptr && std::strcmp(conventions->decimal_point, ",") == 0;
}

bool try_locale(const char* name)
{
  return std::setlocale(LC_NUMERIC, name) != nullptr && decimal_comma_in_force();
}

// Compiles de_DE.UTF-8 from the system's locale sources into a folder of
// the user's that later test processes reuse; it is built in a private
// folder and renamed into place, so parallel tests never see half of it.
bool make_private_locale()
{
  static const bool made = [] {
    const std::string shared = "/tmp/ketrano_test_locales_" + std::to_string(::getuid());
    if (::access((shared + "/de_DE.UTF-8").c_str(), F_OK) != 0) {
      char folder[] = "/tmp/ketrano_locale_XXXXXX";
      if (::mkdtemp(folder) == nullptr)
        return false;
      const std::string command = std::string("localedef -i de_DE -f UTF-8 ") + folder + "/de_DE.UTF-8 >/dev/null 2>&1";
      if (std::system(command.c_str()) != 0)
        return false;
      if (::rename(folder, shared.c_str()) != 0)
        std::system((std::string("rm -rf ") + folder).c_str());
    }
    return ::setenv("LOCPATH", shared.c_str(), 1) == 0;
  }();
  return made;
}

}  // namespace

t_scoped_decimal_comma_locale::t_scoped_decimal_comma_locale()
{
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ro_RO.UTF-8"})
    if (try_locale(name)) {
      active_ = true;
      return;
    }
  active_ = make_private_locale() && try_locale("de_DE.UTF-8");
  if (!active_)
    std::setlocale(LC_NUMERIC, "C");
}

t_scoped_decimal_comma_locale::~t_scoped_decimal_comma_locale()
{
  std::setlocale(LC_NUMERIC, "C");
}
