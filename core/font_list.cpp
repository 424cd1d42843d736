/*
 * Gathers the distinct fonts noted during a walk into one shared fill handle and passes the
 * finished handle to the caller. NewFontList starts the list, NoteFontUsed merges each use into it
 * and FinishFontList detaches the result. The symbol font number, announcer and key provider are
 * separate settings that outlive a list.
 */
#include "core/font_list.h"

#include <cstring>

#include "core/fill_handle.h"
#include "core/attribute_blocks.h"

namespace {
constexpr int32_t kUsedFontBlock = 400;

FillHandleControl gList;
UsedFontAnnouncer gAnnouncer = nullptr;
FontStyleKeyProvider gKeyProvider = nullptr;
int16_t gSymbolFont = -1;
}  // namespace

void NewFontList() {
  DisposeFillHandle(&gList);
  NewFillHandle(&gList, kUsedFontBlock);
}

void NoteFontUsed(int16_t font, int16_t face, int16_t size, uint16_t word) {
  if (font == gSymbolFont && gSymbolFont >= 0) {
    TextStyle style{};
    style.font = font;
    style.styleKey = int16_t(word);
    word = uint16_t(GetFontCharsetAndPitch(&style));
  }
  if (gAnnouncer) gAnnouncer(font, size, word, face);
  if (!gList.handle || !*gList.handle) return;
  // Content runs from head to used, so 24 bytes held give n = 3.
  const int32_t n = (gList.used - gList.head) / int32_t(sizeof(UsedFontRecord));
  for (int32_t i = 0; i < n; ++i) {
    auto* r = reinterpret_cast<UsedFontRecord*>(*gList.handle + gList.head) + i;
    if (r->font == font && r->word == word && r->face == face) {
      // A repeat only raises the size: 10 then 12 points leaves one record with 12, and a later 9
      // changes nothing.
      if (size > r->size) r->size = size;
      return;
    }
  }
  const UsedFontRecord record{font, face, size, word};
  AppendFillHandle(&gList, &record, int32_t(sizeof record));
}

Handle FinishFontList() {
  if (!gList.handle) return nullptr;
  Handle h = TrimFillHandle(&gList);
  if (!h) DisposeFillHandle(&gList);
  // On success the caller owns h, so the control must forget it before the next NewFontList
  // disposes what the control holds.
  gList = FillHandleControl{};
  return h;
}

UsedFontAnnouncer SetUsedFontAnnouncer(UsedFontAnnouncer announcer) {
  const UsedFontAnnouncer old = gAnnouncer;
  gAnnouncer = announcer;
  return old;
}

int16_t GetSymbolFontNumber() { return gSymbolFont; }
void SetSymbolFontNumber(int16_t font) { gSymbolFont = font; }

FontStyleKeyProvider SetFontStyleKeyProvider(FontStyleKeyProvider provider) {
  const FontStyleKeyProvider old = gKeyProvider;
  gKeyProvider = provider;
  return old;
}

int16_t GetFontCharsetAndPitch(const TextStyle* style) {
  return gKeyProvider && style ? gKeyProvider(style) : int16_t(0);
}
