// The older curve-fit definition stores: their byte order turned back and their records copied
// into the custom fit dialog's buffers.
#include "document/fit_file_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "platform/bytes.h"

namespace {

// Puts each record under its key, with 0 as the other key part. The caller owns the store and
// disposes of it.
Handle OldStore(const std::vector<std::pair<int16_t, std::string>>& records) {
  Handle store = NewKeyedStoreV4(kKeyedStoreSparse);
  for (const auto& [key, bytes] : records)
    EXPECT_EQ(KeyedStorePutV4(store, 0, key, bytes.data(), int32_t(bytes.size())), kStatusOK);
  return store;
}

TEST(FitFileStore, EachKeyFillsItsBufferAndCountedStringsLoseTheirCount) {
  // Record 3 starts with a count of 2, so "xy" is copied and the z is dropped. Record 6 has a zero
  // after its first letter, where the text ends.
  Handle store = OldStore({{2, "y = a*x"}, {3, std::string("\x02xyz", 4)}, {4, "c = 1"}, {5, "a = 2;"},
                           {6, std::string("r\0junk", 6)}, {7, "other"}});
  auto data = std::make_unique<CustomFitEditData>();
  auto text = [&](int16_t key) -> std::string {
    switch (key) {
      case 2: return data->model;
      case 3: return data->variable;
      case 4: return data->constants;
      case 5: return data->parameters;
      case 6: return data->report;
      default: return "";
    }
  };
  // The size is that of the whole record, not of the copied text: 4 for key 3 although its text is
  // "xy". Odd sizes are rounded up below, 7 to 8 and 5 to 6.
  const struct {
    int16_t key;
    std::string text;
    int32_t size;
  } rows[] = {{2, "y = a*x", 7}, {3, "xy", 4}, {4, "c = 1", 5}, {5, "a = 2;", 6}, {6, "r", 6}};
  for (const auto& row : rows) {
    Handle h = CopyFitFileText(data.get(), store, row.key);
    ASSERT_NE(h, nullptr) << row.key;
    // The store keeps its records at even sizes.
    EXPECT_EQ(pwml_GetHandleSize(h), row.size + (row.size & 1)) << row.key;
    EXPECT_EQ(text(row.key), row.text) << row.key;
    pwml_DisposeHandle(h);
  }
  // Another key copies nothing and answers an empty handle.
  auto before = std::make_unique<CustomFitEditData>(*data);
  Handle other = CopyFitFileText(data.get(), store, 7);
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(pwml_GetHandleSize(other), 0);
  EXPECT_EQ(std::memcmp(data.get(), before.get(), sizeof *data), 0);
  pwml_DisposeHandle(other);
  pwml_DisposeHandle(store);
  // A count beyond its record stops at the record's end.
  Handle counted = OldStore({{3, std::string("\xff" "ab", 3)}});
  // The count says 255 but only two bytes follow it, so the text is "ab".
  Handle h = CopyFitFileText(data.get(), counted, 3);
  EXPECT_STREQ(data->variable, "ab");
  pwml_DisposeHandle(h);
  pwml_DisposeHandle(counted);
}

TEST(FitFileStore, AStoreOfTheOtherByteOrderComesBackToItsHostBytes) {
  Handle store = OldStore({{1, std::string("\x64\x20\xfd\xb9\x00\x01", 6)}, {2, "y = a"}, {6, "report"}});
  // The expected result, saved before the store's bytes are overwritten.
  const std::vector<uint8_t> host(*store, *store + pwml_GetHandleSize(store));
  std::vector<uint8_t> other = host;
  auto swap = [&](size_t at, int n) { std::reverse(other.begin() + long(at), other.begin() + long(at) + n); };
  // Read from the untouched copy, as the field at offset 8 is itself reversed next.
  const int count = pwbytes::GetU16LE(host.data() + 8);
  for (auto [at, n] : {std::pair{0, 4}, {6, 2}, {8, 2}, {10, 2}, {12, 4}}) swap(size_t(at), n);
  // Entries of six bytes follow the 16-byte header, a 2-byte field and then a 4-byte one. A count
  // of 3 puts them at 16, 22 and 28. The record bytes are not reversed, so the swap must leave
  // them alone too.
  for (int i = 0; i < count; ++i) {
    swap(16 + size_t(i) * 6, 2);
    swap(18 + size_t(i) * 6, 4);
  }
  std::memcpy(*store, other.data(), other.size());
  ASSERT_TRUE(SwapFitFileStore(store, 1));
  EXPECT_EQ(std::vector<uint8_t>(*store, *store + pwml_GetHandleSize(store)), host);
  // Bytes that are no store are refused.
  std::memset(*store, 0x7f, size_t(pwml_GetHandleSize(store)));
  // Equal bytes read the same in either order, so turning them round cannot make a valid store of
  // them.
  EXPECT_FALSE(SwapFitFileStore(store, 1));
  pwml_DisposeHandle(store);
}

}  // namespace
