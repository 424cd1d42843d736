#pragma once
// The document record: the header of a document's memory image (title, page settings, the
// presence of its separately stored parts, its sheet counts), block 1 of a common file and the
// first thing in a version-5 file. Groups 2 and 3 fill a fixed area of 1740 bytes after group 1
// in every layout, so group 4 always starts 1740 bytes after group 1 ends.
#include <cstdint>
#include <functional>
#include <vector>

#include "toolbox/mactypes.h"
#include "translate/records/handle_blocks.h"
#include "translate/records/shared_records.h"
#include "translate/records/text_field.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

inline constexpr int32_t kDocumentRecordArea = 1740;
// In memory: group 1 ends at 164, group 4 starts at 1904 and the record ends at 2008.
inline constexpr int32_t kDocumentRecordMemorySize = 2008;

struct DocSubRecord {
  uint8_t byte1 = 0;
  uint8_t byte2 = 0;
  uint16_t word3 = 0;
  int16_t word4 = 0;
  int16_t word5 = 0;
  LargePointRecord point;
  int32_t long7 = 0;
};

struct DocExtraRecord {
  int16_t words[8] = {};
  uint8_t byte9 = 0;
  int16_t word10 = 0;
};

// The plain fields; what the record names separately is in the parts of DocumentTranslation.
struct DocumentRecordImage {
  FieldText title;
  uint32_t value2 = 0;
  Rect frame{};
  Point point{};
  int16_t currentSheetIndex1 = 0;
  int16_t pageCount = 0;

  int16_t group2Value1 = 0;
  uint8_t raw1[4] = {};
  Rect frame2{};
  uint8_t bytes32[32] = {};

  uint32_t pair[2] = {};
  int16_t words[8] = {};
  int16_t value6 = 0;
  int16_t value7 = 0;
  DocSubRecord settings;
  int16_t value8 = 0;
  int16_t value9 = 0;
  int16_t value10[3] = {};
  Point point3{};
  uint32_t long13 = 0;
  uint8_t bytes13[20] = {};  // 16 in PC-side images, 20 in a Mac file
  int16_t value14 = 0;
  uint8_t bytes72[72] = {};
  FieldText longText;

  int16_t group4Value1 = 0;
  int16_t sheetCount = 0;
  int16_t entryCount = 0;
  int16_t nextSheetId = 0;
  int16_t currentSheetId = 0;
  int16_t currentSheetIndex = 0;
  DocExtraRecord extra1;
  DocExtraRecord extra2;
};

// The separately stored parts the record names: a presence flag in files (a handle in memory)
// or, for the values, a 32-bit field a later block writes its handle into.
enum DocPart : int8_t {
  kPartGatherList,      // block 3
  kPartChartList,       // block 4
  kPartFormulaTokens,   // block 12: never carried into a file
  kPartPrint1,          // block 5, the Toolbox print records
  kPartPrint2,
  kPartPrint3,
  kPartPrint4,
  kPartPrint5,
  kPartPrintHeader,     // block 5, the print header
  kPartLinkLocations,
  kPartColourTables,    // value: block 14
  kPartPantone,         // block 15
  kPartEpsPdf,
  kPartCommon1,         // four flags only common files hold
  kPartCommon2,
  kPartCommon3,
  kPartCommon4,
  kPartColourList,      // block 8
  kPartFontList,        // value: block 7
  kPartWindowData,      // value: block 6's window record
  kPartLinkList,        // block 17
  kPartHandleData,      // a Mac file's raw handle data
  kPartPageList,        // value: block 6's page list
  kPartLast,            // group 4's part flag
  kPartCount,
};

bool IsDocValuePart(DocPart part);

// Where the destination holds a part's flag or value, in the order written.
struct WrittenPart {
  DocPart part;
  int32_t position;
  bool operator==(const WrittenPart&) const = default;
};

// What a page record leaves with its entry: its two part states and presence, its link and its
// code, none of which the memory entry keeps.
struct PageEntryData {
  HandleSlot otherDrawing;  // block 9
  HandleSlot elementList;   // block 10
  uint32_t link = 0;
  uint8_t code[4] = {};
};

// One document's walk: the record as block 1 translated it and a slot for every handle it
// names, which the later blocks read and write.
struct DocumentTranslation {
  DocumentRecordImage record;
  HandleSlot parts[kPartCount];
  std::vector<WrittenPart> written;
  // On the destination, after group 4 was written: the sheet and entry counts (-1 before).
  int32_t sheetCountPosition = -1;
  int32_t entryCountPosition = -1;
  // On the destination: where group 1 ended and group 4 began.
  int32_t areaPosition = -1;
  int32_t group4Position = -1;
  std::vector<PageEntryData> pages;
  // The window record each page's window had, one handle per page, which the window side takes.
  std::vector<Handle> pageWindows;
  // Mac loads hand the sheet data to the document side through it.
  std::function<void(Handle, bool)> sheetData;

  DocumentTranslation() = default;
  DocumentTranslation(const DocumentTranslation&) = delete;
  DocumentTranslation& operator=(const DocumentTranslation&) = delete;
  ~DocumentTranslation();

  HandleSlot& Part(DocPart part) { return parts[part]; }
  // Hands the page windows over; the caller disposes of them.
  std::vector<Handle> TakePageWindows();
};

// Group 4 needs at least one sheet entry: -31106 ("Sheet handles less than 1") and nothing of
// it written. Groups 2 and 3 that would overrun their area: -31117, nothing after them written.
void TranslateDocumentRecord(DocumentTranslation& document, PWStream& source,
                             PWStream& destination, TranslationContext* context);

// The record as it stands, in the destination's layout.
void WriteDocumentRecord(DocumentTranslation& document, PWStream& destination);

}  // namespace PWIO
