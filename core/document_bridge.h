#pragma once
// The document-level services through which the core reaches the document and the Windows side.
// One bridge per document; its document record keeps the bridge's object id. The base class does
// the core's part (the record, its colours, palette files, the page setup); the Windows bridge
// derives from it for the rest.
#include <cstdint>

#include <QByteArray>

#include "core/status.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

inline constexpr int16_t kMinColorCount = 122;
inline constexpr int16_t kFixedColorCount = 90;
inline constexpr int16_t kCustomColorCount = 32;
inline constexpr int32_t kDocColorEntrySize = 16;
inline constexpr int32_t kCustomRGBEntrySize = 8;
inline constexpr int32_t kCustomRGBListSize = 256;
inline constexpr int32_t kCustomNameSize = 82;
inline constexpr int32_t kCustomNameNameSize = 64;  // the name's part of an entry
inline constexpr int32_t kCustomNamesSize = 2624;
inline constexpr uint16_t kCustomRGBColorFlag = 0xF000;

class PWDocumentBridge {
 public:
  PWDocumentBridge();
  virtual ~PWDocumentBridge();
  PWDocumentBridge(const PWDocumentBridge&) = delete;
  PWDocumentBridge& operator=(const PWDocumentBridge&) = delete;

  // The id that a document record stores for this bridge.
  uint32_t ObjectId() const { return objectId_; }

  // Passes the value to the document's modified flag; returns the document or the bridge.
  virtual void* SetDirty(int16_t value) = 0;
  // A new ColorTable handle from the document colour table and its custom RGB list (base nil:
  // the current document's list); nil on failure.
  virtual Handle GetColorTable(Handle colorList, Handle base) {
    return BuildPaletteColorTable(colorList, base);
  }
  // Shows a text in a status-bar pane of the main frame, chosen by kind; the base shows nothing.
  virtual void Notify(int16_t kind, int32_t value) { (void)kind, (void)value; }
  // String resource n as a Pascal string (at most 254 characters, then a zero byte) in a
  // 256-byte buffer; false when the string does not exist.
  virtual bool GetCoreString(int16_t n, unsigned char* buffer) = 0;

  // Takes a valid record (nil: makes a new one), makes it current and builds its colours;
  // 1 on success, 0 when no record could be had.
  virtual int16_t Init(Handle record);
  // 1, or 0 when there is no record.
  virtual int16_t DisposeDocRecord();
  virtual int16_t MakeCurrent();
  Handle GetDocRecord() const { return docRecord; }
  // Replaces the record by a new one; 1 when made.
  virtual int16_t NewDocRecord();
  virtual PWStatus NoteChangedColumns(int16_t sheetId, int16_t firstColumn, int16_t lastColumn);
  virtual void SetDirtyFromDocument(int16_t flag);
  virtual void NotifyDocumentDirty(int16_t flag) { (void)flag; }

  virtual void BuildDocumentColors();
  // With this document current (made current when needed, the previous one put back after):
  // every chart that needs it with all, else the charts of the changes noted under reference.
  virtual void RegenerateCharts(int32_t reference, int16_t all);
  // The canvas of the port (else the last active canvas) invalidates the rectangle (nil: its
  // whole content); the canvas's answer, 0 without a canvas.
  virtual int32_t InvalidateRect(GrafPtr port, const Rect* rect);
  // 0, 1 or 2 set the object engine's point-editing mode (0 clears it); other values only ask.
  // Returns the mode before.
  virtual int16_t PointEditMode(int16_t mode);
  // A new palette colour table (n + 36 entries) for a document colour table with n entries;
  // nil without the standard colours resource or memory.
  virtual Handle BuildPaletteColorTable(Handle colorTable, Handle customList);
  // Palette files of one custom bank (bank non-zero: colours 90 to 105, zero: 106 to 121).
  // customList and names (the 2624-byte custom names) may be nil. 1 when every step finished.
  virtual int16_t LoadPaletteFile(const char* path, int16_t bank, Handle colorTable, Handle customList,
                                  char* names);
  virtual int16_t SavePaletteFile(const char* path, int16_t bank, Handle colorTable, Handle customList,
                                  const char* names);
  // Swaps the 16 x 8 words of a 256-byte colour block and the 16 x 4 words of a 128-byte custom
  // block (nil: none).
  virtual void SwapPaletteBytes(void* colorBlock, void* customBlock);
  // Paper in points; margins top, left, bottom, right. Returns ComputeHeaderHeight's result.
  virtual int16_t SetPaperAndMargins(const Rect& paper, const int16_t margins[4]);
  // The header height of the page setup from the header text style of the document info and the
  // header lines its flags show; also the page width. The height, or 0 when there is no info
  // record or its text cannot be measured (nothing is changed then).
  virtual int16_t ComputeHeaderHeight();

  // The process-wide tables from the program's resources, loaded once.
  virtual void LoadDashTable();
  virtual void LoadPatternTable();
  virtual void LoadSecondColorTable();
  virtual void LoadSecondPatternTable();

 protected:
  Handle docRecord = nullptr;
  int16_t minColorCount = kMinColorCount;
  double colorScale = double(6.5535f);

 private:
  uint32_t objectId_;
};

// The process-wide tables (nil until loaded).
Handle GetDashTable();
Handle GetPatternTable();
Handle GetSecondColorTable();
Handle GetSecondPatternTable();
// Forgets the process-wide tables, for a fresh core.
void ResetDocumentBridgeTables();

// The page-setup command's store into the record: paper and margins in thousandths of an inch
// (the margins' sides are the widths of the four margins).
void SetPageFromPageSetup(Handle doc, const RECT& paper, const RECT& margins);

// Palette file bytes (big-endian): 256 bytes of the bank's colours, 128 of its custom RGB entries
// when a custom list is given, 1312 of its names when names are given.
inline constexpr int32_t kPaletteColorsSize = 256;
inline constexpr int32_t kPaletteCustomSize = 128;
inline constexpr int32_t kPaletteNamesSize = 1312;
// The bank's blocks as stored; empty when a table is too small for the bank.
QByteArray EncodePaletteFile(int16_t bank, Handle colorTable, Handle customList, const char* names);
// Reads a palette file's bytes into the bank's places; nothing changes unless the status is 0.
PWStatus DecodePaletteFile(const QByteArray& bytes, int16_t bank, Handle colorTable, Handle customList,
                           char* names);

// The preference accessors that live with the bridge; each answers 0 (or 72 for the resolution)
// when an argument is nil or there is no preferences record.
int16_t GetPrefsFlags(uint32_t* flags, uint32_t* optionA, uint32_t* optionB);
// Stores the three words and hands the flags to the refresh procedure, which keeps the chart
// engine's settings derived from them in step.
int16_t SetPrefsFlags(uint32_t flags, uint32_t optionA, uint32_t optionB);
// The chart engine lies above this layer: the application installs the refresh at start-up.
// Null removes it.
using PrefsFlagsRefreshProc = void (*)(uint32_t flags);
void SetPrefsFlagsRefreshProc(PrefsFlagsRefreshProc proc);
// 48 bytes; a record whose grid step was never set gets the defaults of the metric setting first.
int16_t GetRulerPrefs(void* buffer);
int16_t SetRulerPrefs(const void* buffer);
int16_t GetDefaultTextStylePrefs(void* style);  // 32 bytes
int16_t SetDefaultTextStylePrefs(const void* style);
int16_t GetToolPrefs(void* block);  // 32 bytes
int16_t SetToolPrefs(const void* block);
int16_t GetImportResolution();
int16_t SetImportResolution(int16_t value);  // the old value
