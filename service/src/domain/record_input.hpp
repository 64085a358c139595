#pragma once
// What a request gives for a record, and how the workflow takes it: the fields a step reads
// (marked in the record's field table) move from the request's record onto the stored one, so a
// field added to the table reaches the store without another edit here or in the workflow.
#include <bitset>
#include <optional>
#include <type_traits>
#include <utility>

#include "domain/record_fields.hpp"

namespace kestrix::fields {

template <class T>
inline constexpr bool is_optional = false;
template <class T>
inline constexpr bool is_optional<std::optional<T>> = true;

// Copies onto `to` the fields that `step` reads, from the request's record `from`. An optional
// field the request left out keeps the value `to` has (a default the workflow chose, or none).
template <class Record>
void take(Steps step, const Record& from, Record& to) {
  for_each<Record>([&](const auto& f) {
    if ((f.input.steps & step) == 0) return;
    const auto& value = from.*f.member;
    if constexpr (is_optional<std::remove_cvref_t<decltype(value)>>)
      if (!value) return;
    to.*f.member = value;
  });
}

// An edit of a record: the fields the request named, with their new values; an empty text among
// them clears the field. The rest stay as they are.
template <class Record>
class Changes {
 public:
  template <class T>
  bool gives(T Record::*member) const {
    return given_.test(index_of(member));
  }
  template <class T>
  const T& value(T Record::*member) const {
    return values_.*member;
  }
  template <class T, class V>
  void set(T Record::*member, V&& value) {
    values_.*member = std::forward<V>(value);
    given_.set(index_of(member));
  }
  // Every field named, onto `record`.
  void apply_to(Record& record) const {
    std::size_t i = 0;
    for_each<Record>([&](const auto& f) {
      if (given_.test(i++)) record.*f.member = values_.*f.member;
    });
  }

 private:
  Record values_{};
  std::bitset<count<Record>> given_{};
};

}  // namespace kestrix::fields
