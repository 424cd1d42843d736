/*
 * Links a chart text's object record to its measured text record, which is looked up by text id in
 * the store of the object's owner list. StoreTextSize writes owner, id and size into the object
 * record, and GetObjectTextMetrics later follows that link back. Fixed chart texts bypass the
 * store and are measured anew on each request.
 */
#include "objects/chart_text_record.h"

#include <algorithm>
#include <cstring>

#include "core/font_services.h"
#include "core/keyed_store.h"
#include "core/text_run_list.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

using namespace pwbytes;

namespace {
int16_t gTextIdCounter = 0;
constexpr int32_t kFixedTextRecordSize = 24;
}  // namespace

void SetNextTextId(int16_t id) { gTextIdCounter = id; }
int16_t GetNextTextId() { return gTextIdCounter; }
// The counter holds the last id taken: after SetNextTextId(5) this returns 6.
int16_t TakeNextTextId() { return ++gTextIdCounter; }

Handle ChartTextOwnerList(const ObjectRecord* record) {
  // Without kObjOwnerLink the slot is not read as a list.
  if (!record || !(record->flags & kObjOwnerLink)) return nullptr;
  return FromSlot<char*>(GetU32LE(reinterpret_cast<const char*>(record) + kChartTextOwnerOffset));
}

int16_t ChartTextId(const ObjectRecord* record) {
  return record ? GetI16LE(reinterpret_cast<const char*>(record) + kChartTextKeyOffset) : int16_t(0);
}

namespace {
// A fixed chart text (a 3D scatter symbol) keeps its one character in its style's word 8, where
// the other chart texts keep the id of their stored record: it is measured whenever it is asked.
Handle FixedTextMetrics(const ObjectRecord* record) {
  TextStyle style;
  std::memcpy(&style, record->attributes, sizeof style);
  if (style.styleWord8 == -1 || style.styleWord8 == 0) return nullptr;
  const char16_t chars[2] = {char16_t(uint16_t(style.styleWord8)), u'\0'};
  Handle text = pwml_NewHandleClear(kFixedTextRecordSize);
  if (!text) return nullptr;
  // The handle is passed by address, so it is tested again afterwards, and on failure whatever it
  // then holds is disposed.
  if (FontManagerMeasureTextRuns(chars, &style, &text, 0) != 0 || !text || !*text) {
    if (text) pwml_DisposeHandle(text);
    return nullptr;
  }
  return text;
}
}  // namespace

Handle GetObjectTextMetrics(const ObjectRecord* record) {
  if (record && record->kind == kKindFixedChartText) return FixedTextMetrics(record);
  Handle list = ChartTextOwnerList(record);
  const ObjectListHeader* header = ObjectListHeaderOf(list);
  Handle store = header ? FromSlot<char*>(header->store) : nullptr;
  if (!store) return nullptr;
  return KeyedStoreGetHandle(store, 0, ChartTextId(record));
}

int32_t TextRecordCharCount(Handle text) {
  if (!text || !*text) return 0;
  const Size size = pwml_GetHandleSize(text);
  if (size < kRunListHeaderSize) return 0;
  const int32_t offset = RunListTextOffset(*text);
  // Characters take two bytes: 100 bytes with text at offset 80 leave room for 10, so a stored
  // count of 12 yields 10 and a negative one 0.
  const int32_t room = size > offset ? int32_t((size - offset) / 2) : 0;
  return std::clamp<int32_t>(GetI16LE(*text + kTextRecordCharCount), 0, room);
}

void GetTextString(Handle text, char16_t* buffer, int32_t capacity) {
  if (!buffer || capacity < 1) return;
  // One unit is kept for the terminator: capacity 4 copies at most 3 characters.
  const int32_t n = std::min(TextRecordCharCount(text), capacity - 1);
  if (n > 0) {
    const char* chars = *text + RunListTextOffset(*text);
    for (int32_t i = 0; i < n; ++i) buffer[i] = char16_t(GetU16LE(chars + 2 * i));
  }
  buffer[std::max(n, 0)] = 0;
}

void StoreTextSize(Handle text, Handle list, int16_t index, int16_t id, int32_t width) {
  if (!text || !*text || pwml_GetHandleSize(text) < kRunListHeaderSize) return;
  // Zero keeps the record's own width; a new one must be stored before the read below to reach the
  // object's rectangle.
  if (width != 0) PutU32LE(*text + kTextRecordWidth, uint32_t(width));
  const int32_t w = GetI32LE(*text + kTextRecordWidth);
  const int32_t h = GetI32LE(*text + kTextRecordHeight);
  const uint32_t baseline = GetU32LE(*text + kTextRecordBaseline);
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  r->geometry = LRect{0, 0, h, w};
  r->bounds = r->geometry;
  PutU16LE(reinterpret_cast<char*>(r) + kChartTextKeyOffset, uint16_t(id));
  PutSlot(reinterpret_cast<char*>(r) + kChartTextOwnerOffset, list);
  r->data2 = baseline;
  // Set this with the owner slot, or ChartTextOwnerList returns null.
  r->flags |= kObjOwnerLink;
}
