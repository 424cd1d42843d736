/*
 * Swaps the font number in a flattened text's runs between the symbol font's own number and the
 * stored code, searching first and changing only a copy.
 */
#include "text/styled/stored_symbol_font.h"

#include <cstring>

#include "core/font_list.h"
#include "core/utilities.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"

namespace {
constexpr int16_t kStoredSymbolFontCode = -3;
constexpr int32_t kRunBytes = 24;
constexpr int32_t kRunFontOffset = 4;
}  // namespace

Handle ExchangeStoredSymbolFont(Handle flattened, bool toStored) {
  if (!flattened || !*flattened) return nullptr;
  const int16_t symbol = GetSymbolFontNumber();
  if (symbol < 0) return nullptr;
  const int16_t from = toStored ? symbol : kStoredSymbolFontCode;
  const int16_t to = toStored ? kStoredSymbolFontCode : symbol;
  const int32_t size = int32_t(pwml_GetHandleSize(flattened));
  int32_t offset = 0, count = 0;
  if (!FlattenedRunsOf(reinterpret_cast<const uint8_t*>(*flattened), size, &offset, &count)) return nullptr;
  bool any = false;
  // Searching before copying spares a text without such runs a new handle; the nil result leaves
  // the caller with its original.
  for (int32_t i = 0; i < count && !any; ++i)
    any = pwbytes::GetI16LE(*flattened + offset + i * kRunBytes + kRunFontOffset) == from;
  if (!any) return nullptr;
  Handle copy = CopyHandle(flattened);
  if (!copy) return nullptr;
  for (int32_t i = 0; i < count; ++i) {
    char* font = *copy + offset + i * kRunBytes + kRunFontOffset;
    // Only the two font bytes of a 24-byte run change, so sizes and offsets stay valid.
    if (pwbytes::GetI16LE(font) == from) pwbytes::PutU16LE(font, uint16_t(to));
  }
  return copy;
}
