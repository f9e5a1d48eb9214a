#include "texts/message_table.h"

#include <array>
#include <cstring>

namespace {

// Offsets of the buffers inside one static block; each buffer is a fixed
// slice that is never moved, freed or resized.
constexpr std::array<std::size_t, message_count + 1> compute_offsets()
{
  std::array<std::size_t, message_count + 1> offsets{};
  for (int i = 0; i < message_count; ++i)
    offsets[i + 1] = offsets[i] + message_capacities[i];
  return offsets;
}

constexpr std::array<std::size_t, message_count + 1> offsets = compute_offsets();

// Zero-initialised: before the first loader runs every message is empty.
char storage[offsets[message_count]];

// Length of the longest prefix of text that has at most limit bytes and does
// not end inside a UTF-8 sequence.
std::size_t bounded_length(const char* text, std::size_t limit)
{
  std::size_t length = ::strnlen(text, limit + 1);
  if (length <= limit)
    return length;
  length = limit;
  // Step back over continuation bytes to the lead byte of the cut character,
  // then drop that character when it would not be complete.
  std::size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80)
    --start;
  return start;
}

void store_text(int index, const char* text)
{
  const std::size_t capacity = message_capacity(index);
  if (capacity == 0 || text == nullptr)
    return;
  const std::size_t length = bounded_length(text, capacity - 1);
  char* buffer = storage + offsets[index];
  std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

}  // namespace

const t_message_table message_texts;

const char* t_message_table::operator[](int index) const
{
  if (index < 0 || index >= message_count)
    return "";
  return storage + offsets[index];
}

void load_texts(const t_language_texts& language)
{
  for (const t_message_entry& e : language.entries)
    if (!message_is_reserved(e.index))
      store_text(e.index, e.text);
}

void load_texts_english()
{
  load_texts(english_texts);
}
