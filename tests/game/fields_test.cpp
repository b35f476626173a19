// A record's list of fields is the whole record. The compile-time check
// refuses a list that leaves a member out or names one twice; what it cannot
// count (a last member that no brace initialiser converts to) shows here as
// bytes of the record that no listed member takes.

#include "game/fields.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>
#include <tuple>
#include <type_traits>
#include <typeinfo>

#include "app/loop/main_loop.h"

namespace {

// The size a T would have if its listed members were all it held: where the
// last of them ends, padded to T's alignment.
template <class T>
std::size_t listedSize() {
  const T value{};
  const auto* start = reinterpret_cast<const unsigned char*>(&value);
  std::size_t end = 0;
  record::forEachField<T>([&](const auto& field) {
    const auto* at = reinterpret_cast<const unsigned char*>(&(value.*field.member));
    end = std::max(end, static_cast<std::size_t>(at - start) + sizeof(value.*field.member));
  });
  return (end + alignof(T) - 1) / alignof(T) * alignof(T);
}

// Calls check.operator()<R>() for every record in T's tree, T included.
template <class T, class Check>
void eachRecord(Check& check) {
  if constexpr (record::Listed<T>) {
    check.template operator()<T>();
    record::forEachField<T>(
        [&](const auto& field) { eachRecord<typename std::remove_cvref_t<decltype(field)>::Value>(check); });
  } else if constexpr (requires { typename T::value_type; }) {  // an array or an optional
    eachRecord<typename T::value_type>(check);
  }
}

TEST(Fields, EveryRecordOfTheLoopsStateIsWhatItsListHolds) {
  int records = 0;
  auto check = [&]<class R>() {
    ++records;
    EXPECT_TRUE(record::listsEachMemberOnce<R>()) << typeid(R).name();
    EXPECT_EQ(listedSize<R>(), sizeof(R)) << typeid(R).name() << " holds a member its list leaves out";
  };
  eachRecord<LoopState>(check);
  EXPECT_GE(records, 10);  // LoopState, Font, Game and the seven records Game holds
}

int somewhere = 0;

struct Whole {
  int a = 0;
  bool b = false;
  double c = 0.0;
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("c", &Whole::c), field("a", &Whole::a), untraced("b", &Whole::b));
  }
};
struct WithoutOne {
  int a = 0;
  bool b = false;
  double c = 0.0;
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("a", &WithoutOne::a), field("c", &WithoutOne::c));
  }
};
struct WithoutTheLast {
  int a = 0;
  bool b = false;
  double c = 0.0;
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("a", &WithoutTheLast::a), field("b", &WithoutTheLast::b));
  }
};
struct OneTwice {
  int a = 0;
  bool b = false;
  double c = 0.0;
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("a", &OneTwice::a), field("b", &OneTwice::b), untraced("a2", &OneTwice::a));
  }
};
struct ANameTwice {
  int a = 0;
  bool b = false;
  double c = 0.0;
  static constexpr auto fields() {
    using namespace record;
    return std::tuple(field("a", &ANameTwice::a), field("b", &ANameTwice::b), field("a", &ANameTwice::c));
  }
};
struct WithAReference {
  int a = 0;
  int& b = somewhere;
  static constexpr auto fields() { return std::tuple(record::field("a", &WithAReference::a)); }
};
// Made from an int alone: the values the count offers it are refused, so
// the count stops before it.
struct OnlyFromInt {
  explicit OnlyFromInt(int) {}
  template <class T>
  OnlyFromInt(T) = delete;
};
struct WithAnUncountableLast {
  int a = 0;
  OnlyFromInt b{1};
  static constexpr auto fields() { return std::tuple(record::field("a", &WithAnUncountableLast::a)); }
};

TEST(Fields, TheCheckRefusesAListThatIsNotTheWholeRecord) {
  EXPECT_TRUE(record::listsEachMemberOnce<Whole>());
  EXPECT_EQ(listedSize<Whole>(), sizeof(Whole));
  const std::pair<const char*, bool> refused[] = {
      {"a member left out", record::listsEachMemberOnce<WithoutOne>()},
      {"the last member left out", record::listsEachMemberOnce<WithoutTheLast>()},
      {"a member listed twice", record::listsEachMemberOnce<OneTwice>()},
      {"a name given twice", record::listsEachMemberOnce<ANameTwice>()},
      {"a reference left out", record::listsEachMemberOnce<WithAReference>()},
  };
  for (const auto& [what, passed] : refused) EXPECT_FALSE(passed) << what;
  // What only its size shows.
  EXPECT_TRUE(record::listsEachMemberOnce<WithAnUncountableLast>());
  EXPECT_NE(listedSize<WithAnUncountableLast>(), sizeof(WithAnUncountableLast));
}

}  // namespace
