#pragma once
// An owning list of the result records of one kind (rectangular sheets, bars
// or nested sheets), in the order the run or the file gave them. The list
// alone frees its records; callers reach them by reference, by position or
// in a range-for, never through untyped pointers.

#include <cstddef>
#include <iterator>
#include <memory>
#include <utility>
#include <vector>

template <class T>
class t_result_list {
  using t_slots = std::vector<std::unique_ptr<T>>;

  // Walks the slots and yields the records themselves.
  template <class Slot, class Record>
  class t_walker {
  public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = T;
    using difference_type = std::ptrdiff_t;
    using pointer = Record*;
    using reference = Record&;

    t_walker() = default;
    explicit t_walker(Slot slot) : slot_(slot) {}
    Record& operator*() const { return **slot_; }
    Record* operator->() const { return slot_->get(); }
    t_walker& operator++()
    {
      ++slot_;
      return *this;
    }
    t_walker operator++(int)
    {
      t_walker before = *this;
      ++slot_;
      return before;
    }
    bool operator==(const t_walker& other) const { return slot_ == other.slot_; }

  private:
    Slot slot_{};
  };

public:
  using iterator = t_walker<typename t_slots::iterator, T>;
  using const_iterator = t_walker<typename t_slots::const_iterator, const T>;

  t_result_list() = default;
  t_result_list(const t_result_list&) = delete;
  t_result_list& operator=(const t_result_list&) = delete;
  t_result_list(t_result_list&&) noexcept = default;
  t_result_list& operator=(t_result_list&&) noexcept = default;

  int size() const { return static_cast<int>(records_.size()); }
  bool empty() const { return records_.empty(); }
  // The record at a position from 0 to size() - 1.
  T& operator[](int index) { return *records_[static_cast<std::size_t>(index)]; }
  const T& operator[](int index) const { return *records_[static_cast<std::size_t>(index)]; }

  iterator begin() { return iterator(records_.begin()); }
  iterator end() { return iterator(records_.end()); }
  const_iterator begin() const { return const_iterator(records_.begin()); }
  const_iterator end() const { return const_iterator(records_.end()); }

  // Takes the record (never null) over, at the end of the list, and returns it.
  T& append(std::unique_ptr<T> record)
  {
    records_.push_back(std::move(record));
    return *records_.back();
  }
  // Frees every record.
  void clear() { records_.clear(); }
  // Hands every record over in list order, leaving the list empty.
  t_slots take_all() { return std::exchange(records_, {}); }

private:
  t_slots records_;
};
