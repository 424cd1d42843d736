#pragma once
// The 32-byte attribute blocks of object records (graphic attributes or a text style), changed
// group by group under a 32-bit mask; their version-4 and older stored forms; the port's
// selection record that holds the defaults for new objects; the fonts a page uses.
#include <cstddef>
#include <cstdint>

#include "core/attribute_blocks.h"
#include "core/page_point_rect.h"
#include "model/doc_record.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

#pragma pack(push, 1)
// One handle per drawing port, hung on its WindowRecord.
struct SelectionRecord {
  int16_t editIndex;                    // 0
  int16_t singleIndex;                  // 2
  int16_t chartId;                      // 4
  int16_t chartIndex;                   // 6
  int16_t elementIndex;                 // 8
  uint8_t oneSelected;                  // 10
  uint8_t summaryFlag;                  // 11
  uint8_t severalSelected;              // 12
  uint8_t reserved13;                   // 13
  ObjectAttributes selAttributes;       // 14
  TextStyle selTextStyle;               // 46
  ObjectAttributes currentAttributes;   // 78
  TextStyle currentTextStyle;           // 110
  uint32_t editList;                    // 142: slot
  uint32_t tableCells;                  // 146: slot, owned here
  int32_t placeholderMode;              // 150
  int16_t pasteCount;                   // 154
  // The page's links to its background and layout (its PageLinkRecord) use the free bytes.
  uint8_t backgroundFlag;               // 156
  uint8_t reserved157[5];               // 157
  uint32_t layoutList;                  // 162: slot, the layout page's objects
  uint32_t backgroundList;              // 166: slot, the background page's objects
  uint32_t chartList;                   // 170: slot
  int16_t multiplesIndex;               // 174
  uint32_t backgroundDrawing;           // 176: slot, the background's window record
  uint32_t secondBackgroundDrawing;     // 180: slot, a further background drawn after it
  int16_t backgroundId;                 // 184: -1 none
  int16_t layoutId;                     // 186: -1 none, 0 never laid out
};
#pragma pack(pop)

static_assert(sizeof(SelectionRecord) == 188);
static_assert(offsetof(SelectionRecord, oneSelected) == 10 && offsetof(SelectionRecord, selAttributes) == 14 &&
              offsetof(SelectionRecord, currentAttributes) == 78 && offsetof(SelectionRecord, editList) == 142 &&
              offsetof(SelectionRecord, pasteCount) == 154 && offsetof(SelectionRecord, chartList) == 170 &&
              offsetof(SelectionRecord, multiplesIndex) == 174);
static_assert(offsetof(SelectionRecord, backgroundFlag) == kPageLinkBackgroundFlag &&
              offsetof(SelectionRecord, backgroundDrawing) == kPageLinkBackgroundDrawing &&
              offsetof(SelectionRecord, secondBackgroundDrawing) == kPageLinkSecondBackgroundDrawing &&
              offsetof(SelectionRecord, backgroundId) == kPageLinkBackgroundId &&
              offsetof(SelectionRecord, layoutId) == kPageLinkLayoutId &&
              sizeof(SelectionRecord) == kPageLinkRecordSize);
using PageLinkRecord = SelectionRecord;

// ---- masks of CopyAttributesByMask ----
inline constexpr uint32_t kAttrFillPattern = 0x1;
inline constexpr uint32_t kAttrLinePattern = 0x2;
inline constexpr uint32_t kAttrFillColor = 0x4;
inline constexpr uint32_t kAttrLineColor = 0x8;
inline constexpr uint32_t kAttrFillBackColor = 0x10;
inline constexpr uint32_t kAttrLineBackColor = 0x20;
inline constexpr uint32_t kAttrLineWidth = 0x40;
inline constexpr uint32_t kAttrShadowColor = 0x80;
inline constexpr uint32_t kAttrShadowBackColor = 0x100;
inline constexpr uint32_t kAttrShadowPattern = 0x200;
inline constexpr uint32_t kAttrShadowOffset = 0x400;
inline constexpr uint32_t kAttrShadowGroup = 0x800;
inline constexpr uint32_t kAttrFillGroup = 0x1000;
inline constexpr uint32_t kAttrCorner = 0x2000;
inline constexpr uint32_t kAttrByte15 = 0x4000;
inline constexpr uint32_t kAttrPatternGroup = 0x200000;
inline constexpr uint32_t kAttrLineStyle = 0x400000;
inline constexpr uint32_t kAttrByte14 = 0x800000;
// ---- masks of the text style changes ----
inline constexpr uint32_t kStyleLocale = 0x1;
inline constexpr uint32_t kStyleFlag40 = 0x2;
inline constexpr uint32_t kStyleByte29 = 0x4;
inline constexpr uint32_t kStyleSizeStep = 0x8;
inline constexpr uint32_t kStyleKey = 0x10;
inline constexpr uint32_t kStyleFlag2 = 0x20;
inline constexpr uint32_t kStyleFont = 0x100;
inline constexpr uint32_t kStyleSize = 0x200;
inline constexpr uint32_t kStyleColor = 0x400;
inline constexpr uint32_t kStyleFaceFirst = 0x800;  // 0x800..0x20000: face bits 1..64
inline constexpr uint32_t kStylePlain = 0x40000;
inline constexpr uint32_t kStyleAlign = 0x80000;
inline constexpr uint32_t kStyleSpacing = 0x100000;
inline constexpr uint32_t kStyleShadowGroup = 0x200000;
inline constexpr uint32_t kStyleAll = 0x400000;
inline constexpr uint32_t kStyleTextShadow = 0x800000;
inline constexpr uint32_t kStyleByte11 = 0x1000000;
inline constexpr uint32_t kStyleByte10 = 0x2000000;
inline constexpr uint32_t kStyleByte25 = 0x10000000;
inline constexpr uint32_t kStyleSetFaces = 0x20000000;  // set faces as the reference has them
inline constexpr uint32_t kMaskIsTextStyle = 0x40000000;

inline constexpr int16_t kSelectionRecordSize = 188;

Handle NewSelectionRecord(GrafPtr port, bool create);
// The style a new text of the port starts with: what a text takes of the preferences' default
// text style, changed by what the text bar set on the page while nothing was selected (kept for
// the running page only); the preferences' alone for a port without a selection record.
TextStyle NewTextStyleOfPort(GrafPtr port);
// A text style change made while nothing was selected, for the port's new texts.
void ChangeNewTextStyle(GrafPtr port, const TextStyle* reference, uint32_t mask);

void CopyAttributesByMask(ObjectAttributes* target, const ObjectAttributes* source, uint32_t mask);
void CopyTextStyleByMask(TextStyle* target, const TextStyle* source, uint32_t mask);
void ApplyTextStyleChange(TextStyle* target, const TextStyle* reference, uint32_t mask);

void ApplyAttributesToSelection(GrafPtr port, AttributeChangeBlock* block);
void ApplyTextStyleToSelection(GrafPtr port, AttributeChangeBlock* block);
int16_t SendAttributesToObjects(GrafPtr port, Handle list, AttributeChangeBlock* block, bool selectedOnly);
int16_t SendTextStyleToObjects(GrafPtr port, Handle list, AttributeChangeBlock* block, bool selectedOnly);

Handle CollectDocumentFonts(GrafPtr port, bool withBackground, bool selectedOnly, bool allFonts);
// Pages whose page flags carry this bit have their fonts collected by CollectAllPagesFonts.
inline constexpr int16_t kPageFontsCollected = 0x200;
// The fonts of every such page of the port's document, with its layout and background lists; the
// port's current page is put back.
Handle CollectAllPagesFonts(GrafPtr port);

// Version-4 blocks (26 bytes) and the older 16-byte forms.
void ConvertV4TextStyle(const uint8_t v4[26], TextStyle* out);
void ConvertV4Attributes(const uint8_t v4[26], ObjectAttributes* out);
void ConvertOldStyle16(const uint8_t old[16], TextStyle* out);
void ConvertOldAttributes16(const uint8_t old[16], ObjectAttributes* out);
// The old colour map (256 new colour indices); identity until one is set, nil restores it.
void SetOldColorMap(const uint8_t map[256]);
