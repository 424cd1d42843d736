#pragma once
// Chart labels: wide strings whose two-character markers ("\r" or "|r" a line break, "\+" or
// "|+" superscript, "\-" or "|-" subscript, "\=" or "|=" normal again) split them into runs, and
// their measuring into one TextRunList handle: the label's size and font metrics, the runs with
// their widths, heights and line numbers, and the text.
#include <cstddef>
#include <cstdint>

#include "toolbox/pwml.h"

struct TextStyle;

// Run flags.
inline constexpr uint8_t kRunSuperscript = 1;
inline constexpr uint8_t kRunSubscript = 2;
inline constexpr uint8_t kRunLineBreak = 4;
inline constexpr uint8_t kRunFirst = 8;
inline constexpr uint8_t kRunNormal = 16;

// One run in memory; stored as 20 bytes (the link as 0).
struct TextRun {
  TextRun* next = nullptr;
  uint8_t flags = 0;
  uint16_t start = 0;   // in UTF-16 units of the label, markers counted
  uint16_t length = 0;
  uint16_t line = 1;    // from 1
  float width = 0;      // points
  float height = 0;
};

// The TextRunList bytes.
inline constexpr int32_t kRunListWidth = 0;
inline constexpr int32_t kRunListHeight = 4;
inline constexpr int32_t kRunListAscent = 8;
inline constexpr int32_t kRunListDescent = 12;
inline constexpr int32_t kRunListCharacters = 16;
inline constexpr int32_t kRunListLines = 18;
inline constexpr int32_t kRunListLeading = 20;
inline constexpr int32_t kRunListRunBytes = 24;
inline constexpr int32_t kRunListHeaderBytes = 26;
inline constexpr int32_t kStoredRunBytes = 20;

// The runs of a label (nil for an empty one); the caller frees them with FreeTextRuns.
TextRun* ParseLabelRuns(const char16_t* label);
int32_t CountTextRuns(const TextRun* list);
void FreeTextRuns(TextRun* list);

// Measures the label in the style into out (resized to 26 + 20 x runs + 2 x characters bytes).
// wrapWidth is 24.8 fixed screen pixels, 0 for no wrapping. 0, or a status with out untouched.
int16_t MeasureTextRuns(const char16_t* label, const TextStyle* style, Handle out, int32_t wrapWidth);
