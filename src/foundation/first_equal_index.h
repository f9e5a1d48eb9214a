#pragma once
// Finding the first equal entry of a long list that only grows.
//
// The result summaries merge millions of placed pieces, bars and left-overs
// into lists where "equal" compares some fields exactly and one or two
// lengths within a tolerance far below k_first_equal_step. Searching the
// whole list for each of them takes longer than the run; this index only
// looks at entries with the same exactly compared fields whose lengths lie
// in the same or a neighbouring step, and still finds the lowest index.

#include "foundation/wide_string.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

// Larger than any tolerance the lists compare lengths with.
constexpr double k_first_equal_step = 1e-3;

// Mixes value into a running hash of exactly compared fields.
void hash_mix(std::uint64_t& seed, std::uint64_t value);
void hash_mix_text(std::uint64_t& seed, const t_wide_string& text);

class t_first_equal_index {
public:
  // exact: hash of the fields compared exactly; length and width: the
  // tolerance-compared values (0 for a width the entries do not have).
  void add(std::uint64_t exact, double length, double width, int index);

  // The lowest index added under the same hash, with lengths in the same or
  // neighbouring steps, for which is_equal(index) holds; -1 when none does.
  template <class Equal>
  int find_first(std::uint64_t exact, double length, double width, Equal&& is_equal) const
  {
    const std::int64_t length_step = step_of(length);
    const std::int64_t width_step = step_of(width);
    int first = -1;
    for (std::int64_t dl = -1; dl <= 1; ++dl) {
      for (std::int64_t dw = -1; dw <= 1; ++dw) {
        const auto bucket = buckets_.find(key(exact, length_step + dl, width_step + dw));
        if (bucket == buckets_.end())
          continue;
        for (const int i : bucket->second) {
          if (first >= 0 && i >= first)
            break;
          if (is_equal(i)) {
            first = i;
            break;
          }
        }
      }
    }
    return first;
  }

  // Raises the quantity of the first entry equal to `entry` (Entry::equals)
  // by amount, or appends a copy with that quantity and indexes it; returns
  // the entry's index. `entries` must be the list the index was made over.
  template <class Entry>
  int add_or_increase(std::vector<Entry>& entries, std::uint64_t exact, double length, double width, const Entry& entry,
                      int amount)
  {
    const int first =
        find_first(exact, length, width, [&](int i) { return entries[static_cast<std::size_t>(i)].equals(entry); });
    if (first >= 0) {
      entries[static_cast<std::size_t>(first)].quantity += amount;
      return first;
    }
    entries.push_back(entry);
    entries.back().quantity = amount;
    const int index = static_cast<int>(entries.size() - 1);
    add(exact, length, width, index);
    return index;
  }

private:
  static std::int64_t step_of(double value);
  static std::uint64_t key(std::uint64_t exact, std::int64_t length_step, std::int64_t width_step);

  std::unordered_map<std::uint64_t, std::vector<int>> buckets_;  // entry indices, ascending
};
