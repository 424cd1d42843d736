#pragma once
// What the curve-fit dialogs ask of the canvas beyond plain chart records: the fit of a series
// computed without drawing, the chart settings put back from a snapshot, the user-defined fit's
// definition texts compiled into records and read back, and the curve-fit definition files
// (.wcf). The chart engine and the storage sit above this layer: their parts are tables of
// procedures the program installs at start-up (a test installs its own). Without a procedure a
// service does its least, said at each line.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "core/fill_handle.h"
#include "core/status.h"
#include "toolbox/pwml.h"

inline constexpr int32_t kCustomFitTextSize = 4096;  // 4095 characters and a terminator
inline constexpr int32_t kCustomFitHeaderSize = 24;

// The custom fit dialog's copy of one series' definition. In memory only.
struct CustomFitEditData {
  int16_t chartId = 0;
  int16_t series = 0;
  uint8_t* header = nullptr;  // the dialog's copy of the 24-byte custom fit header (record -205)
  // NUL-terminated text in the system code page.
  char variable[kCustomFitTextSize] = {};    // record -208
  char constants[kCustomFitTextSize] = {};   // record -210
  char parameters[kCustomFitTextSize] = {};  // record -209
  char model[kCustomFitTextSize] = {};       // record -206
  char report[kCustomFitTextSize] = {};      // record -207
};

// The buffer of a definition text by its record (-206 to -210, or 206 to 210); nil for others.
char* CustomFitTextBuffer(CustomFitEditData* data, int16_t record);

// The chart engine's part. Every procedure works on the engine's current chart, which the canvas
// makes current first.
struct CurveFitEngineServices {
  // The fit of one series, its results and equation text, without drawing (least: 4024).
  PWStatus (*computeSeriesFit)(int16_t series) = nullptr;
  // The engine's chart id and settings store become those of the chart; its status (least: 4001).
  PWStatus (*useChartSettings)(int16_t chartId) = nullptr;
  // The engine's copy of record 1 read again from the current store (least: nothing).
  PWStatus (*reloadChartRecord1)() = nullptr;
  // Sets the chart's dirty bit (least: nothing).
  void (*markChartDirty)(int16_t chartId) = nullptr;
  // The data-changed bit of the current chart (least: 0).
  int16_t (*isChartDataChanged)() = nullptr;
  // ---- the user-defined fit's definition (least of each: 4004, or nil or false) ----
  PWStatus (*compileCustomFit)(CustomFitEditData* data, int16_t tableOnly) = nullptr;
  PWStatus (*compileCustomText)(int16_t series, const char* text, FillHandleControl* builder, int16_t kind,
                                int16_t record, int16_t tableOnly) = nullptr;
  PWStatus (*loadCustomFitTexts)(CustomFitEditData* data) = nullptr;
  PWStatus (*loadCustomFitText)(CustomFitEditData* data, int16_t which, Handle nameTable) = nullptr;
  // The stored name table with its constants computed, or nil; sheet -1: the chart's first range's.
  Handle (*evaluateCustomConstants)(int16_t series, int16_t dataSheet) = nullptr;
  bool (*estimateCustomFit)(CustomFitEditData* data) = nullptr;
  PWStatus (*computeCustomFit)(CustomFitEditData* data, int16_t checkOnly) = nullptr;
  PWStatus (*prepareCustomFit)(CustomFitEditData* data, int16_t checkOnly) = nullptr;
  bool (*customFitChanged)(int16_t series) = nullptr;
  PWStatus (*reinitialiseParameterText)(CustomFitEditData* data) = nullptr;
};

// The storage's part: old definition files, a keyed store of the other byte order.
struct FitFileStoreServices {
  // Converts the store's byte order in place; false when it cannot be converted (least: false).
  bool (*swapFitFileStore)(Handle store, int16_t direction) = nullptr;
  // Copies record key (2 to 6) of the store into its text buffer and answers a new handle with
  // the record's bytes; other keys copy nothing and answer an empty handle (least: nil).
  Handle (*copyFitFileText)(CustomFitEditData* data, Handle store, int16_t key) = nullptr;
};

// The tables stay the caller's; nil removes them.
void SetCurveFitEngineServices(const CurveFitEngineServices* services);
const CurveFitEngineServices& GetCurveFitEngineServices();
bool CurveFitEngineServicesInstalled();
void SetFitFileStoreServices(const FitFileStoreServices* services);
const FitFileStoreServices& GetFitFileStoreServices();
bool FitFileStoreServicesInstalled();

// ---- curve-fit definition files ----
inline constexpr uint32_t kCurveFitFileSignature = 0x6420FDB9;
inline constexpr uint32_t kCurveFitFileVersion = 2;
inline constexpr int kCurveFitFileTextCount = 5;

// The five texts in the file's order: variable, constants, parameters, formula, statistics; each
// a buffer of kCustomFitTextSize bytes, or nil for a text not wanted.
struct CurveFitFileTexts {
  char* texts[kCurveFitFileTextCount] = {};
};

// The whole file: signature, version 2, the block and the five counted texts (each up to its
// terminator, at most 4095 bytes).
QByteArray EncodeCurveFitFile(const uint8_t* block24, const CurveFitFileTexts& in);
// Reads a file's bytes. A current file (version 2) fills the block and the texts; any other
// version is an old keyed store whose texts are read and whose block is left. False for a file
// that does not read whole: a text longer than 4095 bytes or than the file, or an old store that
// cannot be converted or does not check. Nothing changes unless the answer is true.
bool DecodeCurveFitFile(const uint8_t* bytes, size_t size, uint8_t* block24, const CurveFitFileTexts& out);

// The bytes of a text of length bytes that fit a dialog buffer: at most 4095, ending on a whole
// character of the system code page.
int32_t CustomFitTextCut(const char* text, int32_t length);
// Clears the buffer and copies that much of the text into it, terminated.
void CopyCustomFitText(char* buffer, const char* text, int32_t length);
