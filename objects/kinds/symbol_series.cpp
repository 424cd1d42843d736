#include "objects/kinds/symbol_series.h"

#include <algorithm>
#include <cstring>

#include "draw/screen_dpi.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "core/utilities.h"
#include "toolbox/memory.h"

using namespace pwbytes;

namespace {

constexpr uint8_t kCustomSymbol = 0x4;
constexpr int32_t kOnePoint = 256;

int32_t ScreenDpi() {
  const int32_t dpi = GetScreenDpiX();
  return dpi > 0 ? dpi : 96;
}

int32_t SymbolSize(const uint8_t* style) { return int8_t(style[offsetof(TextStyle, size)]); }

void RemoveObject(Handle list, SymbolEntryList* e) {
  if (ObjectRecord* r = ObjectRecordAt(list, e->object)) r->data = 0;
  DisposeHandleChecked(e->entries);
  if (e->object >= 0) FreeObjectRecord(list, e->object);
  e->entries = nullptr;
  e->object = -1;
  e->count = 0;
}

}  // namespace

int16_t SymbolSeriesObjectProc(int16_t message, GrafPtr port, void* data) {
  return BaseObjectProc(message, port, data);
}

int32_t SymbolHalfSize(const uint8_t* style) {
  const int32_t dpi = ScreenDpi();
  int32_t half = int32_t(int64_t(SymbolSize(style) * 128 + 256) * 72 / dpi);
  if (style[offsetof(TextStyle, styleFlags)] & kCustomSymbol) half = int32_t(int64_t(half) * 72 / dpi);
  return half;
}

void ComputeSymbolBounds(Handle list, int16_t index) {
  ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return;
  const int32_t half = SymbolHalfSize(r->attributes);
  const LPoint o = r->origin;
  r->bounds = LRect{o.v - half - kOnePoint, o.h - half, o.v + half, o.h + half + kOnePoint};
  r->geometry = r->bounds;
}

PWStatus StartSymbolSeries(Handle list, const uint8_t* attributes32, int16_t id, int16_t series,
                           int32_t pointCount, SymbolEntryList* e) {
  *e = SymbolEntryList{};
  const int16_t index =
      SetObjectKindAndProc(nullptr, list, kKindSymbolSeries, ObjectProcId(SymbolSeriesObjectProc));
  if (index < 0) return kStatusChartNoBlock;
  e->object = index;
  e->capacity = std::max<int32_t>(pointCount, 0);
  e->entries = pwml_NewHandleClear(Size(int64_t(e->capacity) * kSymbolEntrySize + 24));
  if (!e->entries) {
    RemoveObject(list, e);
    return kStatusChartNoBlock;
  }
  ObjectRecord* r = ObjectRecordAt(list, index);
  r->flags |= kSymbolSeriesObjectFlags;
  PutSlot(&r->data, e->entries);
  std::memcpy(r->attributes, attributes32, sizeof r->attributes);
  r->elementId = id;
  r->chartId = series;
  r->chartPart = 0;
  return kStatusOK;
}

PWStatus AddSymbolEntry(Handle list, SymbolEntryList* e, const uint8_t* attributes32, int16_t id,
                        int16_t series, int16_t point, SymbolPlacer place, void* context) {
  ObjectRecord* r = ObjectRecordAt(list, e->object);
  if (!r || !e->entries) return kStatusNotFound;
  std::memcpy(r->attributes, attributes32, sizeof r->attributes);
  LPoint origin{};
  // The placer may allocate: the record is looked up again after it.
  const PWStatus placed = place(context, &origin);
  if (placed == kStatusPointNotPlotted) return kStatusOK;
  if (placed != kStatusOK) return placed;
  if (e->count >= e->capacity) {
    const int32_t grown = std::max<int32_t>(e->capacity * 2, 16);
    pwml_SetHandleSize(e->entries, Size(int64_t(grown) * kSymbolEntrySize + 24));
    if (pwml_MemError() != noErr) return kStatusChartNoBlock;
    e->capacity = grown;
  }
  r = ObjectRecordAt(list, e->object);
  r->origin = origin;
  ComputeSymbolBounds(list, e->object);

  uint32_t flags = GetU32LE(*e->entries);
  if (e->count == 0) std::memcpy(e->firstStyle, attributes32, sizeof e->firstStyle);
  else if (std::memcmp(e->firstStyle, attributes32, sizeof e->firstStyle) != 0) flags |= kSymbolSeriesOwnSettings;
  if (attributes32[offsetof(TextStyle, textShadowOn)]) flags |= kSymbolSeriesShadow;
  PutU32LE(*e->entries, flags);
  uint8_t* entry = reinterpret_cast<uint8_t*>(*e->entries) + kSymbolSeriesHeaderSize + int64_t(e->count) * kSymbolEntrySize;
  std::memset(entry, 0, kSymbolEntrySize);
  PutU16LE(entry + kSymbolEntryIdAt, uint16_t(id));
  PutU16LE(entry + kSymbolEntrySeriesAt, uint16_t(series));
  PutU16LE(entry + kSymbolEntryPointAt, uint16_t(point));
  PutU32LE(entry + kSymbolEntryVAt, uint32_t(origin.v));
  PutU32LE(entry + kSymbolEntryHAt, uint32_t(origin.h));
  if (e->count == 0) {
    e->extent = LRect{origin.v, origin.h, origin.v, origin.h};
  } else {
    // Copied out: the rectangle's fields are packed.
    const LRect x = e->extent;
    e->extent = LRect{origin.v < x.top ? origin.v : x.top, origin.h < x.left ? origin.h : x.left,
                      origin.v > x.bottom ? origin.v : x.bottom, origin.h > x.right ? origin.h : x.right};
  }
  ++e->count;
  return kStatusOK;
}

PWStatus FinishSymbolSeries(Handle list, SymbolEntryList* e) {
  if (e->object < 0) return kStatusOK;
  if (e->count == 0) {
    RemoveObject(list, e);
    return kStatusOK;
  }
  pwml_SetHandleSize(e->entries, Size(kSymbolSeriesHeaderSize + int64_t(e->count) * kSymbolEntrySize));
  ObjectRecord* r = ObjectRecordAt(list, e->object);
  if (!r) return kStatusNotFound;
  const int32_t grow = SymbolSize(r->attributes) * 128 + kOnePoint;
  const LRect x = e->extent;
  r->bounds = LRect{x.top - grow, x.left - grow, x.bottom + grow, x.right + grow};
  r->geometry = r->bounds;
  e->entries = nullptr;
  e->object = -1;
  return kStatusOK;
}
