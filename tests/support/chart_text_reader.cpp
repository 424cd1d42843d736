/*
 * Follows an object's 16-bit id into its list's keyed store and copies the text out, giving
 * nothing at the first step that fails.
 */
#include "tests/support/chart_text_reader.h"

#include "core/keyed_store.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace pwtest {

namespace {
constexpr int32_t kTextCountAt = 16;
constexpr int32_t kTextBlockLengthAt = 24;
constexpr int32_t kTextCharactersAt = 26;
}  // namespace

std::optional<std::u16string> ReadChartObjectText(Handle list, int16_t index) {
  const ObjectRecord* r = ObjectRecordAt(list, index);
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  if (!r || !header) return std::nullopt;
  const int16_t id = pwbytes::GetI16LE(reinterpret_cast<const char*>(r) + kChartTextKeyOffset);
  Handle store = pwbytes::FromSlot<char*>(header->store);
  if (!store || !*store) return std::nullopt;
  const int32_t offset = KeyedStoreFind(store, 0, id);
  if (offset <= 0) return std::nullopt;
  const int32_t size = KeyedStoreSize(store, 0, id);
  // The count and block length are read below, so the fixed part must fit first.
  if (size < kTextCharactersAt) return std::nullopt;
  const char* text = *store + offset;
  const int32_t count = pwbytes::GetI16LE(text + kTextCountAt);
  // Unsigned, so a length byte of 200 gives 226, not a negative start.
  const int32_t first = kTextCharactersAt + uint8_t(text[kTextBlockLengthAt]);
  // With size 40 and first 30, five characters fit exactly and six give nothing; a count of 0
  // gives an empty string.
  if (count < 0 || first + 2 * int64_t(count) > size) return std::nullopt;
  std::u16string out;
  for (int32_t i = 0; i < count; ++i) out += char16_t(pwbytes::GetU16LE(text + first + 2 * i));
  return out;
}

}  // namespace pwtest
