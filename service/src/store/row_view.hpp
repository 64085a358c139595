#pragma once
// One row of a statement that reads whole records (columns in the order of the record's column
// list), seen in place: an answer is written straight from it, without a record made first.
// A text is valid until the cursor moves on.
#include <cstdint>
#include <optional>
#include <string_view>

namespace kestrix {

class RowView {
 public:
  virtual bool is_null(int col) const = 0;
  virtual std::int64_t integer(int col) const = 0;
  virtual bool boolean(int col) const = 0;
  // Empty for NULL.
  virtual std::string_view text_view(int col) const = 0;
  virtual std::optional<std::string_view> optional_text_view(int col) const = 0;

 protected:
  ~RowView() = default;
};

// Any database's row type as a RowView.
template <class Row>
class RowViewOf final : public RowView {
 public:
  explicit RowViewOf(const Row& row) : row_(row) {}
  bool is_null(int col) const override { return row_.is_null(col); }
  std::int64_t integer(int col) const override { return row_.integer(col); }
  bool boolean(int col) const override { return row_.boolean(col); }
  std::string_view text_view(int col) const override { return row_.text_view(col); }
  std::optional<std::string_view> optional_text_view(int col) const override { return row_.optional_text_view(col); }

 private:
  const Row& row_;
};

}  // namespace kestrix
