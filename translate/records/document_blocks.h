#pragma once
// The block steps of a document whose content record translators move: the print records,
// the font list, the colour tables, the link locations, raw handle data and empty placeholder
// blocks, and the order in which a Mac version-5 file keeps the parts behind its record.
#include <cstdint>

#include "translate/records/document_record.h"
#include "translate/records/handle_blocks.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

// The type ids the parts' blocks are opened and closed with.
enum DocBlockCode : int16_t {
  kCodeGatherList = 3,
  kCodeChartList = 4,
  kCodePrint = 7,
  kCodeEmpty8 = 8,
  kCodeOtherDrawing = 9,
  kCodeElementList = 10,
  kCodeEmpty11 = 11,
  kCodeSheetBlock = 2,
  kCodeFormulaTokens = 13,
  kCodeFontList = 14,
  kCodeColourList = 16,
  kCodeLinkList = 17,
  kCodeWindowRecord = 18,
  kCodeOutlineData = 19,
  kCodeRawHandle = 20,
  kCodeSorterTransitions = 23,
  kCodeSorterData = 24,
  kCodeLinkLocations = 28,
  kCodeColourTables = 29,
  kCodePantone = 31,
};

inline constexpr int32_t kColourTableEntries = 32;
inline constexpr int32_t kMacSheetDataGrowSize = 2560000;
inline constexpr int32_t kColourTableBytes = 256;

// Print records 1 and 2 from version-5 files, 3 to 5 more from a Mac file; the print header
// from any other.
void TranslatePrintRecords(DocumentTranslation& document, PWStream& source,
                           PWStream& destination, TranslationContext* context);

// A run of font records filling length bytes (or what a file's block says): -31117 when it is
// not a whole number of them. The new handle goes where the record keeps the font list.
void TranslateFontListBlock(DocumentTranslation& document, int32_t length, PWStream& source,
                            PWStream& destination, TranslationContext* context);

// Empty, or 32 entries of four u16: any other length -31110, as is a Mac file without the block.
void TranslateColourTableBlock(DocumentTranslation& document, int32_t length, PWStream& source,
                               PWStream& destination, TranslationContext* context);

// The block of a code on each side that holds blocks: length bytes passed over on the source,
// as many filler bytes written.
void TranslateEmptyBlock(HandleSlot& part, PWStream& source, PWStream& destination,
                         TranslationContext* context, int16_t code, int32_t length);

void TranslateLinkLocations(HandleSlot& part, PWStream& source, PWStream& destination,
                            TranslationContext* context, int16_t code);

// The block's bytes copied as they are.
void TranslateRawHandle(HandleSlot& part, PWStream& source, PWStream& destination,
                        TranslationContext* context, int16_t code);

// What a Mac version-5 file holds behind its record and sheets, in its order. A file that ends
// before its optional colour tables and ink table ends the load quietly.
void TranslateMacParts(DocumentTranslation& document, PWStream& source, PWStream& destination,
                       TranslationContext* context);

// The sheets of a Mac version-5 file: every sheet entry, of which the data sheets' are written
// (their number over the record's sheet and entry counts), then each sheet's blocks; the data
// sheets' cells go to the sheet callback as memory sheet data. -31106 without a data sheet.
void TranslateMacSheets(DocumentTranslation& document, PWStream& source, PWStream& destination,
                        TranslationContext* context);

// The rest of a Mac version-5 document after its record's group 4: its sheets, then its parts.
void TranslateMacDocument(DocumentTranslation& document, PWStream& source, PWStream& destination,
                          TranslationContext* context);

}  // namespace PWIO
