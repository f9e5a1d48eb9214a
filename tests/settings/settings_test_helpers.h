// Helpers shared by the settings tests.
#pragma once

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include <pugixml.hpp>

#include "settings/interface_settings.h"

// Switches LC_NUMERIC to a decimal-comma locale for its lifetime and back
// afterwards. active() is false when no such locale can be had.
class t_decimal_comma_locale {
public:
  t_decimal_comma_locale()
  {
    previous_ = std::setlocale(LC_NUMERIC, nullptr);
    if (!try_locale()) {
      const char* old_path = std::getenv("LOCPATH");
      had_path_ = old_path != nullptr;
      if (had_path_)
        old_path_ = old_path;
      ::setenv("LOCPATH", KETRANO_TEST_LOCALE_DIR, 1);
      changed_path_ = true;
      try_locale();
    }
  }
  ~t_decimal_comma_locale()
  {
    std::setlocale(LC_NUMERIC, previous_.c_str());
    if (changed_path_) {
      if (had_path_)
        ::setenv("LOCPATH", old_path_.c_str(), 1);
      else
        ::unsetenv("LOCPATH");
    }
  }
  bool active() const { return active_; }
  const std::string& previous() const { return previous_; }

private:
  bool try_locale()
  {
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr)
      return false;
    active_ = std::localeconv()->decimal_point[0] == ',';
    return active_;
  }
  std::string previous_;
  std::string old_path_;
  bool had_path_ = false;
  bool changed_path_ = false;
  bool active_ = false;
};

// A fresh folder under the system's temporary folder, removed afterwards.
class t_temp_dir {
public:
  t_temp_dir()
  {
    std::string pattern = (std::filesystem::temp_directory_path() / "ketrano_settings_XXXXXX").string();
    path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
  }
  ~t_temp_dir()
  {
    std::error_code ec;
    if (!path_.empty())
      std::filesystem::remove_all(path_, ec);
  }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  const std::string& path() const { return path_; }

private:
  std::string path_;
};

inline std::string read_file(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_file(const std::string& path, const std::string& text)
{
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Parses an XML fragment; the caller reads from document.first_child().
inline pugi::xml_document parse_xml(const char* text)
{
  pugi::xml_document document;
  document.load_string(text, pugi::parse_default | pugi::parse_ws_pcdata_single);
  return document;
}

// Width-list counts as start-up sets them, plus counts for the lists that are
// stored only when used, so that those are exercised too. Counts are not
// stored: a loading holder must start from the same counts.
inline void set_startup_counts(t_interface_layout& l)
{
  l.PartsColsWidth.set({30, 65, 65, 65, 65, 65, 65, 65, 65, 65});
  l.StockColsWidth.set({30, 65, 65, 65, 65, 65, 65, 65, 65, 65});
  l.DemandUtilizationColsWidth2D.set({30, 65, 65, 65, 65, 65, 65, 65, 65});
  l.InventoryUtilizationColsWidth2D.set({30, 65, 65, 65, 65, 65, 65, 65, 65});
  l.ReusedWasteColsWidth2D.set({30, 65, 65, 65, 65, 65});
  l.GarbageWasteColsWidth2D.set({30, 65, 65, 65, 65, 65});
  l.MaterialStatisticsColsWidth2D.set({30, 65, 65, 65, 65, 65, 65, 65, 65, 65});
  l.CutsColsWidth2D.set({30, 65, 65, 65, 65, 65, 300});
  l.MiscelColsWidth2D.set({200, 200});
  l.DiagramColsWidth2D.set({1, 2, 3});
  l.edge_bands_stats_cols_width.set({1, 2});
  l.extra_components_stats_cols_width.set({1});
  l.misc_extra_stats_cols_width.set({1, 2});
  l.products_cols_width.set({4, 5});
  l.products_PartsColsWidth.set({6});
  l.ManualPolygonColsWidth.set({7, 8, 9});
}

// Gives every stored member of the holder (and of the layout) a value unlike
// the constructor's: every flag the given value (run it with 0 and with 1, so
// that a key a reader skips shows whichever fixed value it would fall back to),
// every number and text its own value.
void make_every_field_non_default(t_interface_settings& s, t_interface_layout& layout, unsigned char flag);
