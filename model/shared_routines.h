#pragma once
// Small routines shared by the core, the object engine and the dialogs.
#include <cstdint>
#include <functional>

#include "core/numeric_helpers.h"
#include "core/port_links.h"
#include "core/status.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

// Window kinds.
bool IsPlainDrawingWindow(GrafPtr port);
// The drawing window and the two kinds that extend its procedure (background, layout template).
bool IsDrawingWindow(GrafPtr port);

// Default callbacks of the core's procedure slots.
int16_t CoreCallbackZero();
void CoreCallbackNothing();
void* CoreCallbackPointer(void* p);

// Left and top decreased, right and bottom increased by the margins; returns rect.
RECT* InflateRectBy(RECT* rect, const RECT* margins);

// Paints an etched group frame in a dialog's paint handler: highlight and shadow lines around the
// rectangle (its top 6 pixels down) and the caption, when there is one, on the top line. The
// context's font, colours, pen and alignment are put back.
void DrawEtchedGroupFrame(HDC dc, const RECT* rect, const char16_t* caption, HFONT font);

// Plays resource (WAVE, id) from memory without waiting; its data, nil when it is missing.
const void* PlaySoundResource(int16_t id);
// The two sounds of the views (raw data resources 75 and 303), looked up once for the run.
void PlayCachedSound75();
void PlayCachedSound303();
// Forgets the cached sounds, for a fresh core.
void ResetCachedSounds();

// Memory figures (bytes): 0 load in percent, 1/2 total/available physical memory, 3/4 page file,
// 5/6 virtual memory; 0 for any other selector. Sizes above 4 GiB answer 0xFFFFFFFF.
uint32_t GetMemoryStatusValue(int16_t selector);
struct MemoryFigures {
  uint64_t totalPhysical = 0, availablePhysical = 0;
  uint64_t totalPageFile = 0, availablePageFile = 0;
  uint64_t totalVirtual = 0, availableVirtual = 0;
};
// The system's figures; tests install their own source (empty: the system again).
MemoryFigures SystemMemoryFigures();
void SetMemoryFiguresSource(std::function<MemoryFigures()> source);

// Objects dropped by the last object-list unflattening; the object engine sets the count.
int32_t GetSkippedObjectCount();
void SetSkippedObjectCount(int32_t count);

// Allocates the destination as the source's shape and copies every element; status 130 (the
// destination untouched) when the source has no elements.
void CopyMatrix(MatrixRecord* destination, const MatrixRecord* source, PWStatus* status);
// CopyMatrix, then row i of the destination is row order[i] of the source; an entry outside the
// rows stops there with 180, the rows before it reordered.
void CopyMatrixPermutedRows(MatrixRecord* destination, const MatrixRecord* source, const int16_t* order,
                            PWStatus* status);

// A value entry list: a handle of 104-byte entries, counted from 1. Each entry begins with the
// slot of its value record (the value as its first double, a second double after it, and a
// signed 32-bit word as its last four bytes); the rest of the entry belongs to its maker.
inline constexpr int32_t kValueEntrySize = 104;
inline constexpr int32_t kValueRecordMinSize = 20;
int32_t ValueEntryCount(Handle list);
// Copies the value of entry index; false, out untouched, without such an entry or a whole
// value record.
bool GetEntryValue(Handle list, int32_t index, double* out);
// Stores the second value and the last word of entry index's record; returns the word. Without
// such an entry or a whole record nothing is stored.
int32_t SetEntrySecondValue(Handle list, int32_t index, double value, int32_t word);

// a..z to A..Z in place; returns the position of the terminating zero.
char* UpperCaseAscii(char* s);
// Appends the source's bytes to the destination: 0, or 2 when memory fails (destination
// unchanged).
PWStatus AppendHandleData(Handle destination, Handle source);
// count bytes from source to destination (the Toolbox argument order).
void CopyBlock(const void* source, void* destination, int32_t count);

// 1 when the command-period test is down at a poll; polls at most once every 60 ticks.
int16_t IdleThrottle();
// The command-period test that the throttle polls (CommandPeriodDown unless a test installs
// another; nil puts it back).
void SetCommandPeriodTest(bool (*test)());
void ResetIdleThrottle();

// 0 when the international equality test (case ignored) finds the texts equal, else their
// international order (-1, 0 or 1; -2 when they cannot be compared).
int16_t CompareCStringsIntl(const char* a, const char* b);
int16_t ComparePStringsIntl(const unsigned char* a, const unsigned char* b);

// ParseLocalNumber lives with the decimal records (core/decimal.h), InitDateFields with the date
// fields (core/date_fields.h).
