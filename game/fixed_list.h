#pragma once
// A list of at most N values held in place: the level's blocks and balls,
// as many as the level has, so that a Game is one size whatever the level
// and a copy of it is a copy of the game.

#include <algorithm>
#include <array>
#include <cstddef>
#include <tuple>

#include "game/fields.h"

template <class T, std::size_t N>
struct FixedList {
  std::array<T, N> items{};
  int count = 0;

  static constexpr int capacity() { return static_cast<int>(N); }
  int size() const { return count; }
  T& operator[](int i) { return items[static_cast<std::size_t>(i)]; }
  const T& operator[](int i) const { return items[static_cast<std::size_t>(i)]; }
  T* begin() { return items.data(); }
  T* end() { return items.data() + count; }
  const T* begin() const { return items.data(); }
  const T* end() const { return items.data() + count; }
  void push(const T& value) { items[static_cast<std::size_t>(count++)] = value; }

  // The lists hold the same items; what lies past the count is no item.
  bool operator==(const FixedList& other) const {
    return count == other.count && std::equal(begin(), end(), other.begin());
  }

  // The trace writes the first `count` items as a list.
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("items", &FixedList::items), field("count", &FixedList::count));
  }
};
