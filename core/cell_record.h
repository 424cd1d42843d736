#pragma once
// One cell of a data sheet in memory and a cell rectangle: the records that the data link, the
// cell tables and the grid exchange. The cell table (data/cell_table.h) stores them.
#include <cstddef>
#include <cstdint>

// Stored flags (high byte of a record's first word).
inline constexpr uint8_t kCellText = 0x80;
inline constexpr uint8_t kCellNumber = 0x40;
inline constexpr uint8_t kCellDateTime = 0x20;
inline constexpr uint8_t kCellHasFormat = 0x10;
inline constexpr uint8_t kCellHasAlignment = 0x08;
inline constexpr uint8_t kCellAlignmentMask = 0x07;
inline constexpr uint8_t kCellAlignLeft = 1;
inline constexpr uint8_t kCellAlignRight = 2;
inline constexpr uint8_t kCellAlignCentre = 4;

inline constexpr int32_t kCellTableHeaderSize = 24;
inline constexpr int32_t kCellTableMaxEntries = 16777215;
inline constexpr int32_t kCellRecordMaxSize = 264;
inline constexpr int32_t kCellStoredTextMax = 127;
inline constexpr int32_t kCellTextMax = 255;
inline constexpr uint16_t kDateTimeDefaultFormat = 0x8000;

// A cell rectangle, ends included, counted from 0.
struct CellRect {
  int32_t top;
  int32_t left;
  int32_t bottom;
  int32_t right;
};

// One cell in memory, as GetCell fills it and SetCell takes it. Only what the flags name counts.
struct CellRecord {
  uint8_t flags = 0;      // stored flags without the alignment bits; 0 is an empty cell
  uint8_t alignment = 0;  // the three alignment bits
  union Value {
    struct Number {
      double value;
      uint8_t carried[2];  // travel with the number unchanged
      uint16_t format;
    } number;
    char16_t text[kCellTextMax + 1];
  } v{};

  // Helpers for callers; the text is cut at kCellTextMax characters.
  void SetNumber(double value, uint16_t format = 0, bool withFormat = false);
  void SetText(const char16_t* text, int32_t length);
  int32_t TextLength() const;
};
static_assert(sizeof(CellRecord) == 520);
static_assert(offsetof(CellRecord, v) == 8);
