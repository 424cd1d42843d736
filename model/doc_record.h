#pragma once
// The places in a document record that the core runtime reads: the header's flags, the page
// list and the document bridge, and the fields of a page entry it walks. The record is a stored
// format; its fields are read and written by offset.
#include <cstdint>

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

inline constexpr uint32_t kDocDirtyFlag = 0x1;

inline constexpr int32_t kPageEntrySize = 180;
inline constexpr int32_t kPagePort = 4;            // GrafPort slot
inline constexpr int32_t kPageObjectList = 16;     // handle
inline constexpr int32_t kPageId = 158;            // i16
inline constexpr int32_t kPageWindowRecord = 164;  // handle (or the closed-window value)

inline constexpr int32_t kSheetEntrySize = 224;
inline constexpr int32_t kSheetId = 128;           // i16

// The document bridge of a record: read with the handle locked when it was unlocked, and its
// lock state put back. Nil for a nil record or a bridge that is gone.
PWDocumentBridge* GetDocRecordBridge(Handle doc);
void SetDocRecordBridge(Handle doc, PWDocumentBridge* bridge);

uint32_t GetDocFlags(Handle doc);
void SetDocFlags(Handle doc, uint32_t flags);
