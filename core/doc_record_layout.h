#pragma once
// The layout of the core's document record: a fixed header followed by one SheetEntry per sheet,
// and the PageEntry list in a second handle. The record is a stored format: handles, ports and
// the bridge are 32-bit slots, and every offset below is binding. The record's operations are
// the model's (model/doc_record.h).
#include <cstddef>
#include <cstdint>

#include "core/window_record.h"
#include "toolbox/pwml.h"

class PWDocumentBridge;

inline constexpr int32_t kDocRecordHeaderSize = 2008;
inline constexpr int32_t kDocFlags = 128;          // i32; bit 0 the dirty bit
inline constexpr int32_t kDocSettingsStore = 148;  // handle
inline constexpr int32_t kDocPageCount = 162;      // i16
inline constexpr int32_t kDocPrintRecord = 248;    // handle
inline constexpr int32_t kDocPageLayout = 264;     // 20 bytes
inline constexpr int32_t kDocBridge = 936;         // object id of the PWDocumentBridge
inline constexpr int32_t kDocSheetCount = 1934;    // i16
inline constexpr int32_t kDocCurrentSheetId = 1938;  // i16
inline constexpr int32_t kDocPageList = 1960;      // handle of PageEntry records
inline constexpr int32_t kDocSheets = 2008;        // first SheetEntry

namespace pwdocrecord {
// Runs f on the locked record and puts the lock state back.
template <class F>
auto WithLockedDoc(Handle doc, F f) {
  const SignedByte state = pwml_HGetState(doc);
  pwml_HLock(doc);
  auto result = f(*doc);
  pwml_HSetState(doc, state);
  return result;
}
// A record at least as long as its header.
inline bool UsableDoc(Handle doc) {
  return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize;
}
}  // namespace pwdocrecord

inline constexpr uint32_t kDocDirtyFlag = 0x1;
inline constexpr uint32_t kDocBridgeTookRecord = 0x10000000;

inline constexpr int32_t kPageEntrySize = 180;
inline constexpr int32_t kPagePort = 4;            // GrafPort slot
inline constexpr int32_t kPageObjectList = 16;     // handle
inline constexpr int32_t kPageId = 158;            // i16
inline constexpr int32_t kPageWindowRecord = 164;  // handle (or the closed-window value)

// A page's link record is its selection record (PageEntry +20, hung on the window record with
// it): the links to its background and layout lie in bytes the selection itself leaves free.
// They never leave memory.
inline constexpr int32_t kPageLinkBackgroundFlag = 156;         // u8
inline constexpr int32_t kPageLinkBackgroundDrawing = 176;      // window record handle
inline constexpr int32_t kPageLinkSecondBackgroundDrawing = 180;  // window record handle
inline constexpr int32_t kPageLinkBackgroundId = 184;           // i16, -1 none
inline constexpr int32_t kPageLinkLayoutId = 186;               // i16, -1 none, 0 never laid out
inline constexpr int32_t kPageLinkRecordSize = 188;

inline constexpr int32_t kSheetEntrySize = 224;
inline constexpr int32_t kSheetId = 128;           // i16

inline constexpr int16_t kIdTableSize = 476;
inline constexpr int16_t kSheetTableOffset = 940;
inline constexpr int16_t kPageTableOffset = 1416;
inline constexpr uint8_t kNoIdEntry = 255;
inline constexpr int32_t kDocInfoSize = 688;

// Sheet kind bits; a sheet with none of them is a data sheet.
inline constexpr int32_t kSheetNumbered = 0x02;
inline constexpr int32_t kSheetKind8 = 0x10;
inline constexpr int32_t kSheetKind16 = 0x20;
inline constexpr int32_t kSheetKindBits = kSheetNumbered | kSheetKind8 | kSheetKind16;
inline constexpr int32_t kSheetSeriesInColumns = 0x40;

// Page kind bits.
inline constexpr int16_t kPageBackground = 0x04;
inline constexpr int16_t kPageLayoutTemplate = 0x10;
inline constexpr int16_t kPageKindBits = kPageBackground | kPageLayoutTemplate;
inline constexpr int16_t kPageOpenWindowFirst = 0x20;

#pragma pack(push, 1)
struct PageSettings {
  int16_t longSide;       // 0: points
  int16_t shortSide;      // 2
  int16_t edges[4];       // 4: the printable rectangle
  int16_t headerHeight;   // 12
  int16_t pageWidth;      // 14
  uint8_t landscape;      // 16
  uint8_t reserved17;     // 17
  int16_t paperCode;      // 18: the printer's paper number, 0 for a user-defined paper
};

struct DocRecord {
  uint8_t leadingBlock[64];       // 0
  uint8_t reserved64[64];         // 64
  int32_t docFlags;               // 128
  uint8_t reserved132[12];        // 132
  uint32_t docHandle144;          // 144
  uint32_t settingsStore;         // 148
  uint32_t chartList;             // 152
  uint8_t reserved156[4];         // 156
  int16_t lastPageId;             // 160
  int16_t pageCount;              // 162
  uint8_t reserved164[60];        // 164
  int32_t counterWords[2];        // 224
  int16_t dataSheetCounter;       // 232
  int16_t numberedSheetCounter;   // 234
  int16_t moreCounters[3];        // 236 (the fourth word of the group is nextPlainPageId)
  int16_t nextPlainPageId;        // 242
  int16_t tableSheetId;           // 244
  int16_t reserved246;            // 246
  uint32_t printRecord;           // 248
  uint32_t printRecord2;          // 252
  uint32_t docInfo;               // 256
  int16_t word260;                // 260
  int16_t nextLayoutPageId;       // 262
  uint8_t pageLayout[20];         // 264
  int16_t backgroundPageId;       // 284
  uint8_t reserved286[6];         // 286
  int32_t word292;                // 292
  int16_t idTableSize;            // 296
  int16_t sheetTableOffset;       // 298
  int16_t pageTableOffset;        // 300
  int32_t word302;                // 302
  int16_t reserved306;            // 306
  uint32_t chartInfoStore;        // 308
  int32_t word312;                // 312
  uint8_t reserved316[92];        // 316
  int32_t words408[2];            // 408
  uint8_t block416[512];          // 416
  uint32_t customColors;          // 928: the custom RGB list (32 entries of four u16)
  uint32_t customNames;           // 932: the custom colour names (32 entries of 82 bytes)
  uint32_t docBridge;             // 936
  uint8_t sheetIdTable[476];      // 940
  uint8_t pageIdTable[476];       // 1416
  uint8_t reserved1892[12];       // 1892
  int16_t word1904;               // 1904
  int16_t reserved1906;           // 1906
  uint32_t word1908;              // 1908
  uint32_t word1912;              // 1912
  uint32_t colorTable;            // 1916: the document colour list (a count, 16-byte colours)
  uint32_t paletteTable;          // 1920: the palette colour table, derived from the colours
  uint32_t word1924;              // 1924
  uint32_t fontList;              // 1928: the document's font list
  int16_t sheetSlots;             // 1932
  int16_t sheetCount;             // 1934
  int16_t lastSheetId;            // 1936
  int16_t currentSheetId;         // 1938
  int16_t currentSheetIndex;      // 1940
  int16_t reserved1942;           // 1942
  uint32_t handle1944;            // 1944
  uint32_t emptyStore1948;        // 1948
  uint32_t reserved1952;          // 1952
  uint32_t displayRecord;         // 1956
  uint32_t pageList;              // 1960
  uint32_t sheetWindowRecord;     // 1964
  PageSettings pageSettings;      // 1968
  PageSettings pageSettings2;     // 1988
};

struct SheetEntry {
  int16_t nameLength;             // 0
  char16_t name[63];              // 2
  int16_t sheetId;                // 128
  int16_t reserved130;            // 130
  int32_t sheetFlags;             // 132
  int32_t rowHeight;              // 136: 1/256 point
  uint32_t dataLink;              // 140
  int32_t scrollOrigin[2];        // 144
  int16_t fontNumber;             // 152
  uint8_t fontSize;               // 154
  uint8_t fontFace;               // 155
  uint8_t reserved156;            // 156
  uint8_t byte157;                // 157: 1 at creation
  int16_t ascent;                 // 158
  int16_t descent;                // 160
  int16_t reserved162;            // 162
  int16_t leading;                // 164
  uint8_t reserved166[10];        // 166
  int32_t firstSelection[4];      // 176
  uint32_t sheetData;             // 192
  uint8_t reserved196[20];        // 196
  uint32_t headerFooter;          // 216
  uint8_t reserved220[4];         // 220
};

struct PageEntry {
  int16_t pageFlags;              // 0
  int16_t reserved2;              // 2
  uint32_t port;                  // 4
  uint8_t reserved8[8];           // 8
  uint32_t objectList;            // 16
  uint32_t selectionRecord;       // 20
  uint8_t title[64];              // 24: length byte, then at most 63 bytes
  uint8_t reserved88[70];         // 88
  int16_t pageId;                 // 158
  uint8_t reserved160[4];         // 160
  uint32_t windowRecord;          // 164
  uint8_t reserved168[12];        // 168
};
#pragma pack(pop)

static_assert(sizeof(PageSettings) == 20 && offsetof(PageSettings, headerHeight) == 12 &&
              offsetof(PageSettings, landscape) == 16 && offsetof(PageSettings, paperCode) == 18);
static_assert(sizeof(DocRecord) == kDocRecordHeaderSize);
static_assert(offsetof(DocRecord, docFlags) == 128 && offsetof(DocRecord, docHandle144) == 144 &&
              offsetof(DocRecord, settingsStore) == 148 && offsetof(DocRecord, chartList) == 152 &&
              offsetof(DocRecord, lastPageId) == 160 && offsetof(DocRecord, pageCount) == 162 &&
              offsetof(DocRecord, counterWords) == 224 && offsetof(DocRecord, dataSheetCounter) == 232 &&
              offsetof(DocRecord, numberedSheetCounter) == 234 && offsetof(DocRecord, moreCounters) == 236 &&
              offsetof(DocRecord, nextPlainPageId) == 242 && offsetof(DocRecord, tableSheetId) == 244 &&
              offsetof(DocRecord, printRecord) == 248 && offsetof(DocRecord, printRecord2) == 252 &&
              offsetof(DocRecord, docInfo) == 256 && offsetof(DocRecord, word260) == 260 &&
              offsetof(DocRecord, nextLayoutPageId) == 262 && offsetof(DocRecord, pageLayout) == 264 &&
              offsetof(DocRecord, backgroundPageId) == 284 && offsetof(DocRecord, word292) == 292 &&
              offsetof(DocRecord, idTableSize) == 296 && offsetof(DocRecord, sheetTableOffset) == 298 &&
              offsetof(DocRecord, pageTableOffset) == 300 && offsetof(DocRecord, word302) == 302 &&
              offsetof(DocRecord, chartInfoStore) == 308 && offsetof(DocRecord, word312) == 312 &&
              offsetof(DocRecord, words408) == 408 && offsetof(DocRecord, block416) == 416 &&
              offsetof(DocRecord, customColors) == 928 && offsetof(DocRecord, customNames) == 932 &&
              offsetof(DocRecord, docBridge) == kDocBridge && offsetof(DocRecord, sheetIdTable) == 940 &&
              offsetof(DocRecord, pageIdTable) == 1416 && offsetof(DocRecord, word1904) == 1904 &&
              offsetof(DocRecord, word1908) == 1908 && offsetof(DocRecord, colorTable) == 1916 &&
              offsetof(DocRecord, paletteTable) == 1920 &&
              offsetof(DocRecord, fontList) == 1928 && offsetof(DocRecord, sheetSlots) == 1932 &&
              offsetof(DocRecord, sheetCount) == 1934 && offsetof(DocRecord, lastSheetId) == 1936 &&
              offsetof(DocRecord, currentSheetId) == 1938 && offsetof(DocRecord, currentSheetIndex) == 1940 &&
              offsetof(DocRecord, handle1944) == 1944 && offsetof(DocRecord, emptyStore1948) == 1948 &&
              offsetof(DocRecord, displayRecord) == 1956 && offsetof(DocRecord, pageList) == 1960 &&
              offsetof(DocRecord, sheetWindowRecord) == 1964 && offsetof(DocRecord, pageSettings) == 1968 &&
              offsetof(DocRecord, pageSettings2) == 1988);
static_assert(sizeof(SheetEntry) == kSheetEntrySize);
static_assert(offsetof(SheetEntry, name) == 2 && offsetof(SheetEntry, sheetId) == kSheetId &&
              offsetof(SheetEntry, sheetFlags) == 132 && offsetof(SheetEntry, rowHeight) == 136 &&
              offsetof(SheetEntry, dataLink) == 140 && offsetof(SheetEntry, scrollOrigin) == 144 &&
              offsetof(SheetEntry, fontNumber) == 152 && offsetof(SheetEntry, fontSize) == 154 &&
              offsetof(SheetEntry, fontFace) == 155 && offsetof(SheetEntry, byte157) == 157 &&
              offsetof(SheetEntry, ascent) == 158 && offsetof(SheetEntry, descent) == 160 &&
              offsetof(SheetEntry, leading) == 164 && offsetof(SheetEntry, firstSelection) == 176 &&
              offsetof(SheetEntry, sheetData) == 192 && offsetof(SheetEntry, headerFooter) == 216);
static_assert(sizeof(PageEntry) == kPageEntrySize);
static_assert(offsetof(PageEntry, port) == kPagePort && offsetof(PageEntry, objectList) == kPageObjectList &&
              offsetof(PageEntry, selectionRecord) == 20 && offsetof(PageEntry, title) == 24 &&
              offsetof(PageEntry, pageId) == kPageId && offsetof(PageEntry, windowRecord) == kPageWindowRecord);

inline DocRecord* DocRecordOf(Handle doc) {
  return doc && *doc ? reinterpret_cast<DocRecord*>(*doc) : nullptr;
}
inline SheetEntry* SheetEntriesOf(Handle doc) {
  return reinterpret_cast<SheetEntry*>(*doc + kDocSheets);
}

// The document bridge of a record: read with the handle locked when it was unlocked, and its
// lock state put back. Nil for a nil record or a bridge that is gone.
PWDocumentBridge* GetDocRecordBridge(Handle doc);
