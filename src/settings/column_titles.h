// Which field of an imported delimited-text file each of its columns holds,
// and the fields that can be imported.
#pragma once

#include <pugixml.hpp>

#include <string>
#include <vector>

#include "settings/column_maps.h"

// Largest column count a stored title table or import order may have; a file
// naming more (or a negative count) gives an empty table.
inline constexpr int max_stored_columns = 1000;

class t_import_field_list;

// For each column of the data file, the key of the field it holds ("LENGTH",
// ...) or an empty text for a column that holds none.
class t_column_titles {
public:
  int count() const { return count_; }
  int slots() const { return static_cast<int>(titles_.size()); }
  // Title of slot i; "" for an empty slot or a slot that does not exist.
  const char* title(int i) const;

  void clear();
  // Sets the number of columns in use. Growing past the slots adds empty
  // slots; shrinking keeps the titles of the slots beyond the count.
  void resize(int n);
  // Gives slot i the title and empties every other slot (of all slots) that
  // holds an equal title; a null or empty title just empties slot i. Returns
  // false, changing nothing, for a slot that does not exist.
  bool set_title(int i, const char* title);
  void assign(const t_column_titles& other);
  // The keys of the list's fields in list order; a null or empty list gives
  // an empty table.
  void set_from_import_fields(const t_import_field_list* list);

  // "count" with the slot count, then "c0", "c1", ... one per slot.
  void write_xml(pugi::xml_node element) const;
  // Equal titles in the file are not merged. Without "count", or with a
  // count below 0 or above max_stored_columns, the table is empty.
  void read_xml(pugi::xml_node element);

  bool operator==(const t_column_titles&) const = default;

private:
  std::vector<std::string> titles_;
  int count_ = 0;
};

void init_column_titles(t_column_titles& table);

// Value-type codes of import fields, as the import check applies them.
enum : unsigned char {
  import_type_text = 0,
  import_type_integer = 1,
  import_type_real = 3,
  import_type_real_not_negative = 4,
  import_type_integer_not_negative = 5,
  import_type_integer_minus_one_to_two = 7,
  import_type_fraction = 8,
  import_type_fraction_positive = 9,
  import_type_count = 10,
  import_type_not_set = 255,
};

// The fields that can be imported: key, label (a message buffer, not owned),
// value type and required flag.
class t_import_field_list {
public:
  unsigned count() const { return static_cast<unsigned>(keys_.size()); }

  // Stores entry i; a null key leaves the entry without key. Ignored for an
  // entry that does not exist.
  void set_field(unsigned i, const char* key, const char* label, unsigned char type, unsigned char required);
  void clear();

  // Of the first field whose key equals the given one: its label (null when
  // none), type (-1 when none or key null), required flag (-1 when the list
  // is empty or no field matches, 0 for a null key on a non-empty list).
  const char* label_of(const char* key) const;
  int type_of(const char* key) const;
  int required_of(const char* key) const;

  // Entry i (below the count): null key or label for an entry without one.
  const char* key_at(unsigned i) const;
  const char* label_at(unsigned i) const;
  unsigned char type_at(unsigned i) const;
  unsigned char required_at(unsigned i) const;

private:
  friend void init_import_field_list(t_import_field_list& list, unsigned n);
  int find(const char* key) const;

  std::vector<std::string> keys_;
  std::vector<unsigned char> has_key_;
  std::vector<const char*> labels_;
  std::vector<unsigned char> types_;
  std::vector<unsigned char> required_;
};

// n entries without key or label, type not set, not required.
void init_import_field_list(t_import_field_list& list, unsigned n);

// Resets the map to -1, then for each column in use whose title is one of the
// part field keys sets that value's position; the later of two columns with
// the same title wins.
void map_column_titles(const t_column_titles& table, t_parts_column_map& map);
