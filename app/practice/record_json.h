/*
 * Each of write and read picks its branch from the type at compile time and calls itself for array
 * items, list items, the content of an optional and the members of a record, so one call walks a
 * whole nested record. Both go by the same field list, so changing that list changes what is
 * written and what is accepted together. A mismatch at any depth returns false straight up to the
 * first caller. Parts of the value may have been assigned by then, so use it only after true.
 */
#pragma once
// The game's records as JSON and back, every member by its record's list
// (traced or not): what a save state kept in a file is. Numbers are written
// exactly (a double to the last bit); reading refuses anything that is not
// the record's own shape, so a damaged file gives no half-read state.

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <type_traits>

#include "game/fields.h"
#include "game/fixed_list.h"

namespace record_json {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
using Json = rapidjson::Value;

template <class T>
void write(Writer& out, const T& value);
template <class T>
bool read(const Json& in, T& value);

namespace detail {

template <class T>
constexpr bool isArray = false;
template <class T, std::size_t N>
constexpr bool isArray<std::array<T, N>> = true;
template <class T>
constexpr bool isList = false;
template <class T, std::size_t N>
constexpr bool isList<FixedList<T, N>> = true;
template <class T>
constexpr bool isOptional = false;
template <class T>
constexpr bool isOptional<std::optional<T>> = true;

}  // namespace detail

template <class T>
void write(Writer& out, const T& value) {
  // Bool is an integral type too, so it has to be tested before the integer branch or it would be
  // written as 0 or 1, which read refuses for a bool.
  if constexpr (std::is_same_v<T, bool>) {
    out.Bool(value);
  } else if constexpr (std::is_enum_v<T>) {
    out.Int64(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    out.Int64(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_floating_point_v<T>) {
    char digits[40];
    // Seventeen significant digits bring back any finite double: 0.1 goes out as
    // 0.10000000000000001.
    const int length = std::snprintf(digits, sizeof digits, "%.17g", static_cast<double>(value));
    out.RawValue(digits, static_cast<rapidjson::SizeType>(length), rapidjson::kNumberType);
  } else if constexpr (detail::isArray<T>) {
    out.StartArray();
    for (const auto& item : value) write(out, item);
    out.EndArray();
  } else if constexpr (detail::isList<T>) {
    out.StartArray();
    for (const auto& item : value) write(out, item);
    out.EndArray();
  } else if constexpr (detail::isOptional<T>) {
    if (value)
      write(out, *value);
    else
      out.Null();
  } else {
    out.StartObject();
    record::forEachField<T>([&](const auto& field) {
      out.Key(field.name.data(), static_cast<rapidjson::SizeType>(field.name.size()));
      write(out, value.*field.member);
    });
    out.EndObject();
  }
}

template <class T>
bool read(const Json& in, T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    if (!in.IsBool()) return false;
    value = in.GetBool();
    return true;
  } else if constexpr (std::is_enum_v<T> || std::is_integral_v<T>) {
    using Whole = std::conditional_t<std::is_enum_v<T>, std::underlying_type<T>, std::type_identity<T>>;
    using Number = typename Whole::type;
    if (!in.IsInt64()) return false;
    const std::int64_t n = in.GetInt64();
    // The range is checked before the cast, which would otherwise wrap: 300 for an 8-bit unsigned
    // member is refused, not read as 44.
    if (n < static_cast<std::int64_t>(std::numeric_limits<Number>::min()) ||
        n > static_cast<std::int64_t>(std::numeric_limits<Number>::max()))
      return false;
    value = static_cast<T>(n);
    return true;
  } else if constexpr (std::is_floating_point_v<T>) {
    // Whole numbers must pass as well, since write gives 2.0 as plain 2, which the parser holds as
    // an integer.
    if (!in.IsNumber()) return false;
    value = static_cast<T>(in.GetDouble());
    return true;
  } else if constexpr (detail::isArray<T>) {
    if (!in.IsArray() || in.Size() != value.size()) return false;
    for (rapidjson::SizeType i = 0; i < in.Size(); ++i)
      if (!read(in[i], value[i])) return false;
    return true;
  } else if constexpr (detail::isList<T>) {
    if (!in.IsArray() || in.Size() > static_cast<rapidjson::SizeType>(T::capacity())) return false;
    // Emptied first because push appends to what is there.
    value = T{};
    for (rapidjson::SizeType i = 0; i < in.Size(); ++i) {
      typename std::remove_cvref_t<decltype(value.items)>::value_type item{};
      if (!read(in[i], item)) return false;
      value.push(item);
    }
    return true;
  } else if constexpr (detail::isOptional<T>) {
    if (in.IsNull()) {
      value.reset();
      return true;
    }
    typename T::value_type held{};
    if (!read(in, held)) return false;
    value = held;
    return true;
  } else {
    // With the count equal and each listed name found below, no unknown or repeated member can be
    // left over.
    if (!in.IsObject() || in.MemberCount() != std::tuple_size_v<decltype(record::Fields<T>::list())>)
      return false;
    bool fine = true;
    record::forEachField<T>([&](const auto& field) {
      // The visit goes on to the remaining fields after a failure, so the flag turns those calls
      // into nothing.
      if (!fine) return;
      const auto member = in.FindMember(rapidjson::StringRef(field.name.data(), field.name.size()));
      fine = member != in.MemberEnd() && read(member->value, value.*field.member);
    });
    return fine;
  }
}

}  // namespace record_json
