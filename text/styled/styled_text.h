#pragma once
// The edit record of one open text: its bytes (always ending in one space), style runs, laid-out
// lines, paragraph format and selection. Every operation copies the record into a work context,
// works on the copy and copies it back.
#include <cstddef>
#include <cstdint>

#include "core/fill_handle.h"
#include "core/font_services.h"
#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

struct TextStyle;

// Flags of StyledTextRecord::flags.
inline constexpr uint16_t kStyledAnsiText = 0x0001;
inline constexpr uint16_t kStyledTypingStyle = 0x0002;
inline constexpr uint16_t kStyledActive = 0x0004;
inline constexpr uint16_t kStyledEraseOnRedraw = 0x0008;
inline constexpr uint16_t kStyledPortPrepared = 0x0010;
inline constexpr uint16_t kStyledNoDraw = 0x0020;
inline constexpr uint16_t kStyledAlignCentre = 0x0040;
inline constexpr uint16_t kStyledAlignRight = 0x0080;
inline constexpr uint16_t kStyledAlignMask = 0x00C0;
inline constexpr uint16_t kStyledColourOne = 0x0100;
inline constexpr uint16_t kStyledMappedDraw = 0x0200;
inline constexpr uint16_t kStyledFirstLineOnly = 0x0400;
inline constexpr uint16_t kStyledLevelMode = 0x0800;
inline constexpr uint16_t kStyledRichText = 0x4000;

// Handles and the port are 32-bit slots, with natural alignment: a pad after lineCount and after
// runCount, as stored inside flattened text.
struct StyledTextRecord {
  uint32_t port;            // 0: nil is the current canvas port
  uint16_t flags;           // 4
  int16_t relayoutLine;     // 6
  LRect boxRect;            // 8
  LRect textRect;           // 24
  int32_t selStart;         // 40
  int32_t selEnd;           // 44
  uint8_t highlightOn;      // 48
  uint8_t caretRectValid;   // 49
  uint8_t reserved50[2];    // 50
  int32_t caretTick;        // 52
  LRect caretRect;          // 56
  int32_t textLength;       // 72: counts the closing space
  uint32_t text;            // 76
  int16_t lineCount;        // 80
  uint8_t pad82[2];         // 82
  uint32_t lines;           // 84: lineCount + 1 entries
  int16_t runCount;         // 88: with the closing run
  uint8_t pad90[2];         // 90
  uint32_t runs;            // 92
  uint32_t formats;         // 96
  int32_t angle;            // 100
  uint32_t extraData;       // 104
};
static_assert(sizeof(StyledTextRecord) == 108);
static_assert(offsetof(StyledTextRecord, flags) == 4 && offsetof(StyledTextRecord, relayoutLine) == 6);
static_assert(offsetof(StyledTextRecord, boxRect) == 8 && offsetof(StyledTextRecord, textRect) == 24);
static_assert(offsetof(StyledTextRecord, selStart) == 40 && offsetof(StyledTextRecord, selEnd) == 44);
static_assert(offsetof(StyledTextRecord, highlightOn) == 48 &&
              offsetof(StyledTextRecord, caretRectValid) == 49);
static_assert(offsetof(StyledTextRecord, caretTick) == 52 &&
              offsetof(StyledTextRecord, caretRect) == 56);
static_assert(offsetof(StyledTextRecord, textLength) == 72 && offsetof(StyledTextRecord, text) == 76);
static_assert(offsetof(StyledTextRecord, lineCount) == 80 && offsetof(StyledTextRecord, lines) == 84);
static_assert(offsetof(StyledTextRecord, runCount) == 88 && offsetof(StyledTextRecord, runs) == 92);
static_assert(offsetof(StyledTextRecord, formats) == 96 && offsetof(StyledTextRecord, angle) == 100);
static_assert(offsetof(StyledTextRecord, extraData) == 104);

struct StyledLine {
  int32_t start;        // 0
  int32_t ascent;       // 4: line top to baseline
  int32_t height;       // 8
  uint8_t lineFlags;    // 12
  uint8_t formatIndex;  // 13
  uint8_t reserved[2];  // 14
};
static_assert(sizeof(StyledLine) == 16 && offsetof(StyledLine, height) == 8 &&
              offsetof(StyledLine, formatIndex) == 13);

// Face bits.
inline constexpr uint8_t kFaceBold = 0x01;
inline constexpr uint8_t kFaceItalic = 0x02;
inline constexpr uint8_t kFaceUnderline = 0x04;
inline constexpr uint8_t kFaceOutline = 0x08;
inline constexpr uint8_t kFaceShadow = 0x10;
inline constexpr uint8_t kFaceCondense = 0x20;
inline constexpr uint8_t kFaceExtend = 0x40;
// Script bits.
inline constexpr uint8_t kScriptSuper = 0x01;
inline constexpr uint8_t kScriptSub = 0x02;
inline constexpr uint8_t kScriptTagged = 0x04;

struct StyleRun {
  int32_t start;             // 0
  int16_t font;              // 4
  int16_t size;              // 6
  uint8_t face;              // 8
  uint8_t scriptFlags;       // 9
  int16_t colorIndex;        // 10
  int16_t baselineShift;     // 12: 1/256 point
  int16_t charset;           // 14
  uint8_t shadowColorIndex;  // 16
  int8_t shadowDx;           // 17
  int8_t shadowDy;           // 18
  uint8_t shadowOn;          // 19
  int32_t locale;            // 20
};
static_assert(sizeof(StyleRun) == 24 && offsetof(StyleRun, face) == 8 &&
              offsetof(StyleRun, colorIndex) == 10 && offsetof(StyleRun, charset) == 14 &&
              offsetof(StyleRun, shadowColorIndex) == 16 && offsetof(StyleRun, locale) == 20);

struct TextFormatHeader {
  int32_t firstIndent;        // 0
  int32_t leftIndent;         // 4
  int32_t rightIndent;        // 8
  int32_t paragraphSpace;     // 12
  int32_t defaultLineHeight;  // 16
  int16_t tabCount;           // 20
  uint8_t reserved[2];        // 22
};
static_assert(sizeof(TextFormatHeader) == 24 && offsetof(TextFormatHeader, tabCount) == 20);

struct TabStop {
  int32_t position;  // from the left of textRect
  uint8_t kind;
  uint8_t zero;
  uint8_t reserved[2];
};
static_assert(sizeof(TabStop) == 8);

// The header followed by tabCount stops (and in level mode the paragraph levels).
struct TextFormatTable {
  TextFormatHeader header;
  TabStop tabs[1];
};

// ApplyMask bits of ApplyRunStyle.
inline constexpr uint32_t kApplyFont = 0x1;
inline constexpr uint32_t kApplySize = 0x2;
inline constexpr uint32_t kApplySetFace = 0x4;
inline constexpr uint32_t kApplyScript = 0x8;
inline constexpr uint32_t kApplyColour = 0x10;
inline constexpr uint32_t kApplyBaseline = 0x20;
inline constexpr uint32_t kApplyCharset = 0x40;
inline constexpr uint32_t kApplyBold = 0x80;
inline constexpr uint32_t kApplyItalic = 0x100;
inline constexpr uint32_t kApplyUnderline = 0x200;
inline constexpr uint32_t kApplyOutline = 0x400;
inline constexpr uint32_t kApplyShadow = 0x800;
inline constexpr uint32_t kApplyExtend = 0x1000;
inline constexpr uint32_t kApplyCondense = 0x2000;
inline constexpr uint32_t kApplySuperscript = 0x4000;
inline constexpr uint32_t kApplySubscript = 0x8000;
inline constexpr uint32_t kApplyPlain = 0x10000;
inline constexpr uint32_t kApplyShadowAndLocale = 0x20000;
inline constexpr uint32_t kApplySizeStep = 0x40000;
inline constexpr uint32_t kApplyTagged = 0x80000;
inline constexpr uint32_t kApplyAllButShadow = 0x83FFF;

// One work record per running operation; in memory only.
struct StyledTextContext {
  FontInfoRecord fontInfo;
  int32_t runAscent;
  int32_t runHeight;
  int32_t lineAscent;
  int32_t lineHeight;
  int32_t firstIndent;
  int32_t visibleWidth;
  int32_t baselineAdjust;
  int32_t lineBytes;
  int32_t visibleBytes;
  int32_t fontScale;
  StyledTextRecord record;
  StyledLine line;
  StyleRun run;
  int32_t runIndex;  // -1: no run selected into the port
  LRect lineRect;
  uint8_t* textPtr;
  LRect visibleRect;
  int32_t firstVisibleLine;
  int32_t lastVisibleLine;
  uint8_t drawWhileLayingOut;
  int32_t justifyExtra;  // 16.16 per space
  void* outputHook;
  GrafPtr port;              // the port text is measured on while a layout runs
  int32_t portResolution;    // its window's resolution, 0 until known
  int32_t currentLine;       // index of the line in line
  int32_t widestLine;        // the widest line measured so far
  int32_t lineExtraLeading;  // what the line's height was raised by
  uint32_t runCodePage;      // code page of the current run's character set
  bool runIsDoubleByte;
  int32_t penX;      // x of the next drawn segment from the line start
  LPoint drawPen;    // page point the next segment is drawn at
  void* colorHook;   // StyledColorHook
  // From here on the static context keeps what it holds between uses.
  FillHandleControl characters;
  FillHandleControl lines;
  Ptr widths;  // 1072 bytes
  RgnHandle oldHighlight;
  RgnHandle newHighlight;
  bool busy;
  bool isStatic;
};

inline constexpr int32_t kWidthBufferBytes = 1072;
inline constexpr int32_t kContextFillBlock = 1024;

// Slot access.
inline Handle SlotHandle(uint32_t slot) { return reinterpret_cast<Handle>(uintptr_t(slot)); }
uint32_t HandleSlot(Handle h);
inline StyledTextRecord* RecordOf(Handle record) {
  return reinterpret_cast<StyledTextRecord*>(*record);
}

// The default run and format of NewStyledText.
StyleRun DefaultStyleRun();
TextFormatHeader DefaultTextFormat();

// Work contexts.
void InitTextContext();
void DisposeTextContext();
Handle GetLineOffscreenHandle();
StyledTextContext* AcquireTextContext();
void ReleaseTextContext(StyledTextContext* context);
void BlockCopy(const void* source, void* destination, int32_t count);

// Records.
Handle NewStyledText(GrafPtr port, const LRect rects[2], const StyleRun* style,
                     const TextFormatTable* format);
void SetStyledText(Handle record, const void* bytes, int32_t n);
void DisposeStyledText(Handle record);
int32_t FindStyleRunIndex(Handle record, int32_t offset);
int32_t FindLineIndex(Handle record, int32_t offset);
int32_t LineAtVertical(Handle record, int32_t v);

// Style runs.
void SetStyledTextStyle(Handle record, const StyleRun* run, uint32_t mask);
void SetRangeStyle(StyledTextContext* context, Handle record, const StyleRun* run, uint32_t mask);
int16_t InsertRunSlot(Handle record, int32_t n);
int16_t RemoveRunSlot(Handle record, int32_t n);
void MergeEmptyRuns(StyledTextContext* context, Handle record);
void ApplyRunStyle(StyleRun* target, const StyleRun* source, uint32_t mask);
void TextStyleToRun(const TextStyle* textStyle, uint32_t changeMask, StyleRun* run,
                    uint32_t* applyMask);
void SelectionTextStyle(Handle record, TextStyle* textStyle);
void SetTextAlignment(Handle record, const TextStyle* textStyle);
void GetTextAlignment(Handle record, TextStyle* textStyle);
void AddTabStop(Handle record, uint8_t kind, int32_t position);
void RemoveTabStop(Handle formats, int32_t n);
void SetStyledTextWide(Handle record, const char16_t* wideText, int32_t n);
