#pragma once
// Writing the fields of a record defaults request: only within the request's length, little-endian.
#include <cstdint>
#include <cstring>

#include "chart/chart_settings_store.h"
#include "chart/series_fill.h"
#include "platform/bytes.h"

struct RecordFields {
  uint8_t* b;
  int32_t n;
  void U8(int32_t at, uint8_t v) {
    if (at + 1 <= n) b[at] = v;
  }
  void I16(int32_t at, int16_t v) {
    if (at + 2 <= n) pwbytes::PutU16LE(b + at, uint16_t(v));
  }
  void I32(int32_t at, int32_t v) {
    if (at + 4 <= n) pwbytes::PutU32LE(b + at, uint32_t(v));
  }
  void U32(int32_t at, uint32_t v) {
    if (at + 4 <= n) pwbytes::PutU32LE(b + at, v);
  }
  void F64(int32_t at, double v) {
    if (at + 8 <= n) pwbytes::PutF64LE(b + at, v);
  }
  uint32_t GetU32(int32_t at) const { return at + 4 <= n ? pwbytes::GetU32LE(b + at) : 0; }
  // Record 1 of the line, scatter and high-low families: the type, its flags and the shared
  // spacing words.
  void ChartRecord(int16_t type, uint32_t flags) {
    I16(0, type);
    U32(4, flags);
    F64(8, 1.25);
    F64(24, 0.25);
    U32(36, 256);
    U32(40, 256);
  }
  // The series fill defaults over the first 32 bytes.
  void SeriesFill(int16_t series) {
    if (n < 32) return;
    uint8_t block[32];
    std::memcpy(block, b, sizeof block);
    SetDefaultSeriesFill(block, series);
    std::memcpy(b, block, sizeof block);
  }
};

inline RecordFields FieldsOf(ChartRecordRequest* r) {
  return RecordFields{static_cast<uint8_t*>(r->buffer), r->buffer ? r->length : 0};
}
