/*
 * Keeps the titles that say which field each table column holds, and the list of fields an import
 * can offer. Titles come from set_title, an import field list or XML, and map_column_titles turns
 * them into column positions for the parts table. The field list is a set of parallel arrays sized
 * together by init_import_field_list, so one index is valid in all of them.
 */
#include "settings/column_titles.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "foundation/compiler_quirks.h"
#include "settings/field_tables.h"

const char* t_column_titles::title(int i) const
{
  if (i < 0 || i >= slots())
    return "";
  // The pointer refers to the stored string and holds only until that title or the table's size
  // changes.
  return titles_[static_cast<std::size_t>(i)].c_str();
}

void t_column_titles::clear()
{
  titles_.clear();
  count_ = 0;
}

void t_column_titles::resize(int n)
{
  if (n < 0)
    n = 0;
  // Slots only grow here. Going from 5 columns to 3 keeps 5 slots with a count of 3, so the last
  // two titles are back when the count returns to 5.
  if (n > slots())
    titles_.resize(static_cast<std::size_t>(n));
  count_ = n;
}

bool t_column_titles::set_title(int i, const char* title)
{
  if (i < 0 || i >= slots())
    return false;
  titles_[static_cast<std::size_t>(i)].clear();
  if (title == nullptr || *title == '\0')
    return true;
  // A title stands in one column at most: giving "WIDTH" to column 2 empties column 0 if it held
  // "WIDTH". Empty titles returned above, so they may repeat. The search covers all slots,
  // including those beyond the count.
  for (std::string& other : titles_)
    if (other == title)
      other.clear();
  titles_[static_cast<std::size_t>(i)] = title;
  return true;
}

void t_column_titles::assign(const t_column_titles& other)
{
  // Without this test, clear would wipe the source before it is copied.
  if (&other == this)
    return;
  clear();
  count_ = other.count_;
  titles_.resize(other.titles_.size());
  // Copying through set_title also drops repeated titles: of two equal ones in the source, the
  // later column keeps it.
  for (int i = 0; i < slots(); ++i)
    set_title(i, other.title(i));
}

void t_column_titles::set_from_import_fields(const t_import_field_list* list)
{
  clear();
  if (list == nullptr || list->count() == 0)
    return;
  titles_.resize(list->count());
  count_ = static_cast<int>(list->count());
  for (unsigned j = 0; j < list->count(); ++j) {
    const char* key = list->key_at(j);
    // A field without a key still takes its column, with an empty title, so positions match the
    // list.
    titles_[j] = key != nullptr ? key : "";
  }
}

// GCC 12 warns falsely of overlapping std::string copies here (see compiler_quirks.h).
KETRANO_GCC12_RESTRICT_OFF
void t_column_titles::write_xml(pugi::xml_node element) const
{
  append_int_element(element, "count", slots());
  for (int i = 0; i < slots(); ++i)
    append_text_element(element, ("c" + std::to_string(i)).c_str(), titles_[static_cast<std::size_t>(i)]);
}

void t_column_titles::read_xml(pugi::xml_node element)
{
  clear();
  int n = 0;
  // The count comes from the file, so it is checked before it sizes the vector; a refused one
  // leaves the table empty.
  if (!read_int_xml(element, "count", n) || n < 0 || n > max_stored_columns)
    return;
  titles_.resize(static_cast<std::size_t>(n));
  count_ = n;
  for (int i = 0; i < n; ++i)
    read_text_xml(element, ("c" + std::to_string(i)).c_str(), titles_[static_cast<std::size_t>(i)]);
}
KETRANO_GCC12_RESTRICT_ON

void init_column_titles(t_column_titles& table)
{
  table.clear();
}

void init_import_field_list(t_import_field_list& list, unsigned n)
{
  list.keys_.assign(n, std::string());
  list.has_key_.assign(n, 0);
  list.labels_.assign(n, nullptr);
  list.types_.assign(n, import_type_not_set);
  list.required_.assign(n, 0);
}

void t_import_field_list::set_field(unsigned i, const char* key, const char* label, unsigned char type,
                                    unsigned char required)
{
  if (i >= count())
    return;
  keys_[i] = key != nullptr ? key : "";
  // Tells a field without a key from one whose key is an empty text, as both store "" in keys_;
  // find and key_at skip the former.
  has_key_[i] = key != nullptr;
  // Only the pointer is stored, so the label text must outlive its use in the list, unlike the
  // key, which is copied.
  labels_[i] = label;
  types_[i] = type;
  required_[i] = required;
}

void t_import_field_list::clear()
{
  init_import_field_list(*this, 0);
}

int t_import_field_list::find(const char* key) const
{
  if (key == nullptr)
    return -1;
  for (unsigned i = 0; i < count(); ++i)
    if (has_key_[i] && keys_[i] == key)
      return static_cast<int>(i);
  return -1;
}

const char* t_import_field_list::label_of(const char* key) const
{
  const int i = find(key);
  return i < 0 ? nullptr : labels_[static_cast<unsigned>(i)];
}

int t_import_field_list::type_of(const char* key) const
{
  const int i = find(key);
  return i < 0 ? -1 : types_[static_cast<unsigned>(i)];
}

int t_import_field_list::required_of(const char* key) const
{
  // The order of the tests sets the answer: an empty list gives -1 even for a null key, a filled
  // list gives 0 for a null key and -1 for an unknown one.
  if (count() == 0)
    return -1;
  if (key == nullptr)
    return 0;
  const int i = find(key);
  return i < 0 ? -1 : required_[static_cast<unsigned>(i)];
}

const char* t_import_field_list::key_at(unsigned i) const
{
  return i < count() && has_key_[i] ? keys_[i].c_str() : nullptr;
}

const char* t_import_field_list::label_at(unsigned i) const
{
  return i < count() ? labels_[i] : nullptr;
}

unsigned char t_import_field_list::type_at(unsigned i) const
{
  return i < count() ? types_[i] : static_cast<unsigned char>(import_type_not_set);
}

unsigned char t_import_field_list::required_at(unsigned i) const
{
  return i < count() ? required_[i] : 0;
}

void map_column_titles(const t_column_titles& table, t_parts_column_map& map)
{
  // Starting from a fresh map sets fields without a column to -1, so no position from an earlier
  // layout survives.
  map = t_parts_column_map{};
  const struct {
    const char* key;
    int t_parts_column_map::*entry;
  } keys[] = {
      {"LENGTH", &t_parts_column_map::Length},     {"WIDTH", &t_parts_column_map::Width},
      {"QUANTITY", &t_parts_column_map::Quantity}, {"MATERIAL", &t_parts_column_map::Material},
      {"LABEL", &t_parts_column_map::Label},       {"CUSTOMER", &t_parts_column_map::Customer},
      {"GRAIN", &t_parts_column_map::Grain},       {"COLOR", &t_parts_column_map::Color},
  };
  // Titles kept in slots beyond the count after a shrink must not be mapped, as their columns are
  // not in use.
  const int columns = std::min(table.count(), table.slots());
  for (int i = 0; i < columns; ++i)
    for (const auto& k : keys)
      if (std::strcmp(table.title(i), k.key) == 0)
        map.*k.entry = i;
}
