#pragma once
// The upgrade of a document record read from a version-4 document: its header cleared to what a
// current record keeps, every stored page given a window record of the current kind from its
// stored page setup, and the layout, master and background pages linked again.
#include <cstdint>

#include "model/doc_record.h"
#include "toolbox/pwml.h"

// Set in the record's flags once the record is current (the document bridge sets it too when it
// takes a record): such a record is never upgraded.
inline constexpr uint32_t kDocUpgradedFlag = 0x10000000;

// The stored page setup of a page (the chunked stream's 184-byte record, one handle per page
// after the document's own in the array at kDocStoredRecords).
inline constexpr int32_t kStoredRecordSize = 184;
inline constexpr int32_t kDocStoredRecords = 1944;
inline constexpr int32_t kStoredFlags = 0;         // u32
inline constexpr int32_t kStoredPageSetup = 8;     // 40 bytes
inline constexpr int32_t kStoredPaper = 48;        // u32: the two view numbers
inline constexpr int32_t kStoredMargins = 56;      // 48 bytes
inline constexpr int32_t kStoredPageHeight = 104;  // i32
inline constexpr int32_t kStoredPageWidth = 108;   // i32
inline constexpr int32_t kStoredZoom = 120;        // two i16
inline constexpr int32_t kStoredResolution = 124;  // i16

// The document's name: the length word, then up to 255 UTF-16 units; the word before it is
// kept with it.
inline constexpr int32_t kDocNameWord = 412;
inline constexpr int32_t kDocNameLength = 416;
inline constexpr int32_t kDocNameChars = 255;
// The page that was current, in the high word; kept, as the first 224 bytes are.
inline constexpr int32_t kDocCurrentWindowWord = 140;
inline constexpr int32_t kDocCurrentPageId = 242;

// Window flags an opened version-4 page carries.
inline constexpr uint32_t kOldPageLayoutWindow = 0x200;        // a background page
inline constexpr uint32_t kOldPageTemplateWindow = 0x2000;     // a layout template page
inline constexpr uint32_t kOldPageNamedBackground = 0x80000;   // template named by string 33006
inline constexpr uint32_t kOldPageCurrentMaster = 0x100000;    // the background page that was current
inline constexpr uint32_t kOldPageDefaultLayout = 0x200000;    // the document's layout page
inline constexpr uint32_t kOldPageNoSizing = 0x40000;

inline constexpr int32_t kOldPageNameString = 33006;
inline constexpr int32_t kOldPageNameChars = 63;
inline constexpr int16_t kLowestStoredResolution = 36;
inline constexpr int16_t kHighestStoredResolution = 300;
inline constexpr int32_t kWideMarginsPage = 184320;  // 10 inches
inline constexpr int16_t kWideMarginsPrefsVersion = 21;
inline constexpr int32_t kPrefsRulerSettings = 752;  // 48 bytes

// Once per record: 1 (also when nothing is done).
int16_t UpgradeOldDocument(GrafPtr port);
// 1, or 0 when no window record could be made for the page.
int16_t OpenOldPage(GrafPtr port, PageEntry* entry, Handle stored, int16_t pageNumber);
void RelinkPageTemplates(GrafPtr port, Handle doc);
// The window to the page in pixels, 5 more each way; the size goes into the page setup's bounds.
void SizePageWindow(GrafPtr port, Handle pageSetup);
// The stored page setup over a window record (the page setup of a page window).
void ApplyStoredPageSetup(Handle pageSetup, Handle stored);

// The fill of model's after-read slot: the upgrade runs when the old-document reader asked for
// the regeneration that follows a version-4 read.
void InstallOldDocumentUpgrade();
