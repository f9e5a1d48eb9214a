// The message table: one fixed-capacity UTF-8 buffer per message, filled for
// one language at a time. Code that shows a text reads its buffer by index
// (message_texts[msg_...]) at the moment of use; only the loaders write.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "texts/message_ids.h"

// Indices run from 0 to message_count - 1; indices without a message are
// reserved and always hold the empty text.
inline constexpr int message_count = 715;

// Capacity of each message's buffer in bytes, the terminating zero included.
// Capacities count bytes, not characters. Reserved indices have a one-byte
// buffer: it holds the empty text and nothing else.
inline constexpr unsigned short message_capacities[message_count] = {
    100, 30,  100, 100, 100, 100, 100, 100, 100, 300, 100, 300,  200, 300, 300, 100, 100, 200, 200, 200, 100, 100, 100,
    50,  150, 200, 100, 100, 30,  30,  100, 30,  30,  150, 100,  50,  200, 30,  50,  50,  50,  50,  50,  150, 30,  50,
    50,  30,  30,  100, 100, 50,  30,  30,  30,  50,  50,  64,   50,  150, 200, 50,  100, 200, 150, 100, 100, 30,  30,
    200, 200, 150, 150, 150, 150, 150, 150, 1,   300, 250, 100,  50,  100, 100, 100, 350, 100, 100, 50,  50,  50,  100,
    100, 100, 100, 100, 350, 200, 100, 100, 100, 350, 350, 100,  100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100,
    100, 200, 200, 200, 100, 100, 100, 100, 100, 350, 350, 200,  100, 100, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 1,   1,   1,   1,   1,   1,   1,   350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    1,   350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    500, 100, 350, 350, 350, 350, 350, 350, 100, 100, 350, 350,  350, 350, 350, 350, 350, 100, 100, 350, 350, 350, 1,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 50,  350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 1,   350, 350,
    350, 1,   350, 350, 350, 500, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 500, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 100, 100,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 1,   350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 1,   1,   1,   350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 1,   350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 500, 350, 350, 350, 350, 350, 350, 1000, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 1,   1,   350,
    350, 1,   350, 350, 350, 350, 350, 350, 350, 350, 350, 50,   350, 350, 350, 350, 350, 500, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 1,   350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 50,  50,  350, 350,
    350, 350, 350, 350, 350, 350, 350, 50,  1,   350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 600, 350, 350, 350,
    350, 350, 1,   1,   350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 1,   1,   350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,
    350, 350, 350, 350, 350, 350, 350, 100, 200, 200, 200, 200,  350, 350, 200, 350, 350, 350, 350, 350, 350, 350, 350,
    150, 150, 350, 350, 350, 350, 350, 350, 350, 350, 350, 350,  350, 350, 350, 350, 350, 500, 350, 350, 350, 350, 150,
    150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 150, 350,  350, 350, 350, 350, 350, 350, 350, 350, 350, 200, 200,
    200, 200,
};

constexpr std::size_t message_capacity(int index)
{
  return index >= 0 && index < message_count ? message_capacities[index] : 0;
}

constexpr bool message_is_reserved(int index)
{
  return message_capacity(index) <= 1;
}

// Read access to the buffers. An index outside the table reads as the empty
// text rather than past the storage.
class t_message_table {
public:
  const char* operator[](int index) const;
  static constexpr int size() { return message_count; }
};

extern const t_message_table message_texts;

// One text of a language: the message index and its UTF-8 text.
struct t_message_entry {
  int index;
  const char* text;
};

// The constant texts of one language, ordered by strictly increasing index.
// A language lists only the messages it has; loading it leaves every other
// buffer as it was.
struct t_language_texts {
  std::span<const t_message_entry> entries;
};

// True when every entry names a message that exists (not reserved, in range),
// indices strictly increase, and every text with its terminator fits the
// message's buffer. Each language's data file asserts this at compile time.
constexpr bool language_entries_are_valid(std::span<const t_message_entry> entries)
{
  int previous = -1;
  for (const t_message_entry& e : entries) {
    if (e.index <= previous || e.index >= message_count || message_is_reserved(e.index))
      return false;
    if (e.text == nullptr || std::string_view(e.text).size() + 1 > message_capacity(e.index))
      return false;
    previous = e.index;
  }
  return true;
}

// Copies each text of the language, with its terminator, to the start of its
// message's buffer; the bytes behind the terminator are left as they were.
// A text longer than its buffer is cut at the last whole UTF-8 character that
// fits, so no copy ever passes the buffer's end.
void load_texts(const t_language_texts& language);

// Writes the English text of every message.
void load_texts_english();

// The English texts themselves (every message of the table).
extern const t_language_texts english_texts;
