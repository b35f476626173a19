#pragma once
// A record names its members once, in its static fields(): each member with
// the name the trace gives it, in the trace's order, written (field) or kept
// out of the trace (untraced). The trace writer, the held-by-value check and
// the save state's tests walk these lists, so a record lists every member it
// has exactly once or does not compile (see listsEachMemberOnce).

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

namespace record {

// One member of Record, of type Type.
template <class Record, class Type, bool Traced>
struct Field {
  using Value = Type;
  static constexpr bool traced = Traced;
  std::string_view name;
  Type Record::*member;
};

// A member the trace writes under `name`.
template <class Record, class Type>
constexpr Field<Record, Type, true> field(std::string_view name, Type Record::*member) {
  return {name, member};
}

// A member the trace leaves out (its record says why).
template <class Record, class Type>
constexpr Field<Record, Type, false> untraced(std::string_view name, Type Record::*member) {
  return {name, member};
}

// Where a record's list is found: its own fields(), or a specialisation for
// a record that cannot know this header (platform::Font).
template <class T>
struct Fields {};

template <class T>
concept HasFields = requires {
  T::fields();
};

template <HasFields T>
struct Fields<T> {
  static constexpr auto list() { return T::fields(); }
};

template <class T>
concept Listed = requires {
  Fields<T>::list();
};

// Calls fn(field) for each field of T's list, in order.
template <Listed T, class Fn>
constexpr void forEachField(Fn&& fn) {
  std::apply([&](const auto&... field) { (fn(field), ...); }, Fields<T>::list());
}

// Calls fn(field) for each field of T's list that the trace writes, in order.
template <Listed T, class Fn>
constexpr void forEachTraced(Fn&& fn) {
  forEachField<T>([&](const auto& field) {
    if constexpr (std::remove_cvref_t<decltype(field)>::traced) fn(field);
  });
}

namespace detail {

// Converts to any member's type (AnyValue) or binds any reference member
// (AnyReference), so that T{...} of them says how many members T has.
struct AnyValue {
  template <class U>
  operator U() const;
};
struct AnyReference {
  template <class U>
  operator U&() const;
};

template <class A, class B>
constexpr bool sameMember(const A& a, const B& b) {
  if constexpr (std::is_same_v<decltype(a.member), decltype(b.member)>)
    return a.member == b.member;
  else
    return false;
}

}  // namespace detail

// How many members the aggregate T has: the most initialisers its braces
// take (every member has a default, so fewer are fine too).
template <class T, class... Taken>
constexpr std::size_t memberCount() {
  if constexpr (sizeof...(Taken) >= 64)
    return sizeof...(Taken);
  else if constexpr (requires { T{Taken{}..., detail::AnyValue{}}; })
    return memberCount<T, Taken..., detail::AnyValue>();
  else if constexpr (requires { T{Taken{}..., detail::AnyReference{}}; })
    return memberCount<T, Taken..., detail::AnyReference>();
  else
    return sizeof...(Taken);
}

// T's list holds as many fields as T has members, no member twice and no
// name twice: every member once. A member added to the record and not to
// its list fails this.
template <Listed T>
constexpr bool listsEachMemberOnce() {
  constexpr auto list = Fields<T>::list();
  constexpr std::size_t count = std::tuple_size_v<decltype(list)>;
  std::size_t pairs = 0;  // of a field with itself or another for the same member or name
  std::apply(
      [&](const auto&... a) {
        const auto matches = [&](const auto& one) {
          std::apply(
              [&](const auto&... b) {
                ((pairs += (detail::sameMember(one, b) || one.name == b.name) ? 1 : 0), ...);
              },
              list);
        };
        (matches(a), ...);
      },
      list);
  return count == memberCount<T>() && pairs == count;
}

// Held by value: a copy of a T holds the whole of it, and nothing of it is
// elsewhere. Numbers, enums, arrays and optionals of such values, and records
// whose every listed member is such a value; nothing else (no pointer, smart
// pointer, reference, container or function, which hold their value
// elsewhere or share it).
template <class T>
constexpr bool heldByValue();

namespace detail {

template <class T>
struct ByValue {
  static constexpr bool value() {
    if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
      return true;
    } else if constexpr (Listed<T>) {
      if constexpr (!listsEachMemberOnce<T>()) {
        return false;
      } else {
        bool all = true;
        forEachField<T>([&](const auto& field) {
          all = all && heldByValue<typename std::remove_cvref_t<decltype(field)>::Value>();
        });
        return all;
      }
    } else {
      return false;
    }
  }
};

template <class T, std::size_t N>
struct ByValue<std::array<T, N>> {
  static constexpr bool value() { return heldByValue<T>(); }
};

template <class T>
struct ByValue<std::optional<T>> {
  static constexpr bool value() { return heldByValue<T>(); }
};

}  // namespace detail

template <class T>
constexpr bool heldByValue() {
  return detail::ByValue<std::remove_cv_t<T>>::value();
}

}  // namespace record
