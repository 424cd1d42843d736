/*
 * Gathers independent helpers: window-kind tests, an etched frame, sounds, memory figures, matrix
 * and handle copies, value entry lists, an idle poll and text comparison. Sounds, the memory
 * source, the skipped-object count and the throttle keep process-wide state, which the setters and
 * reset routines here change. The matrix routines report through a status pointer and the handle
 * routines through their result. Handles are dereferenced late, after any resize, because a resize
 * can move the block.
 */
#include "model/shared_routines.h"

#include <sys/resource.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <QByteArray>
#include <QLocale>

#include "core/utilities.h"
#include "core/window_records.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "platform/resources/resources.h"
#include "platform/uisink/uisink.h"

namespace {

std::function<MemoryFigures()> gMemorySource;
int32_t gSkippedObjects = 0;
bool (*gCommandPeriodTest)() = &CommandPeriodDown;
uint32_t gThrottleDeadline = 0;
bool gThrottleStarted = false;

constexpr uint32_t kThrottleTicks = 60;

// The sounds kept for the run: a null entry was looked up and is missing.
struct CachedSound {
  bool lookedUp = false;
  QByteArray wave;
};
CachedSound gSound75, gSound303;
// Played resource data stays alive for the run, as a loaded resource does.
std::map<int16_t, QByteArray>& WaveData() {
  static std::map<int16_t, QByteArray> data;
  return data;
}

// Null stands for a null port, an empty reference slot or the closed-window marker. The marker is
// not a handle, so it has to be ruled out before the slot is converted.
WindowProcPtr PortProc(GrafPtr port) {
  if (!port) return nullptr;
  const uint32_t slot = pwbytes::GetU32LE(reinterpret_cast<const char*>(port) + kPortRefCon);
  if (slot == 0 || slot == kClosedWindowRecord) return nullptr;
  return WindowProcOf(WindowRecordOf(pwbytes::FromSlot<char*>(slot)));
}

// The number after the key is in kilobytes, so 2048 gives 2097152 bytes. A key that does not occur
// gives 0, and strtoull skips the blanks between the colon and the digits.
uint64_t MeminfoValue(const std::string& text, const char* key) {
  const auto at = text.find(key);
  if (at == std::string::npos) return 0;
  return std::strtoull(text.c_str() + at + std::strlen(key), nullptr, 10) * 1024;
}

void PlayCached(CachedSound& sound, int16_t id) {
  if (!sound.lookedUp) {
    // Set before the load, so that a missing resource is not searched for again at each call.
    sound.lookedUp = true;
    sound.wave = pwresources::LoadResourceBytes(QStringLiteral("RCDATA"), id).value_or(QByteArray());
  }
  // Never waits: a busy output skips the sound.
  if (!sound.wave.isEmpty()) pwui::PlayWaveData(sound.wave, true);
}

}  // namespace

bool IsPlainDrawingWindow(GrafPtr port) {
  WindowProcPtr proc = PortProc(port);
  return proc && proc == GetStandardWindowProcs().drawing;
}

bool IsDrawingWindow(GrafPtr port) {
  WindowProcPtr proc = PortProc(port);
  if (!proc) return false;
  const StandardWindowProcs& procs = GetStandardWindowProcs();
  return proc == procs.drawing || proc == procs.background || proc == procs.layoutTemplate;
}

int16_t CoreCallbackZero() { return 0; }
void CoreCallbackNothing() {}
void* CoreCallbackPointer(void* p) { return p; }

RECT* InflateRectBy(RECT* rect, const RECT* margins) {
  rect->left -= margins->left;
  rect->top -= margins->top;
  rect->right += margins->right;
  rect->bottom += margins->bottom;
  return rect;
}

void DrawEtchedGroupFrame(HDC dc, const RECT* rect, const char16_t* caption, HFONT font) {
  if (!dc || !rect) return;
  const HGDIOBJ oldFont = font ? SelectObject(dc, font) : 0;
  const HPEN highlight = CreatePen(PS_SOLID, 0, pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT));
  const HPEN shadow = CreatePen(PS_SOLID, 0, pwscreen::GetSysColor(COLOR_BTNSHADOW));
  const UINT oldAlign = SetTextAlign(dc, TA_BASELINE);
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, pwscreen::GetSysColor(COLOR_MENU));

  RECT outer = *rect;
  outer.left += 1;
  outer.top += 6;
  outer.right -= 1;
  // The second rectangle ends up one pixel outside the first: for a rect of 0, 0, 100, 50 (left,
  // top, right, bottom) outer is 1, 6, 99, 50 and inner is 0, 5, 100, 51. The highlight and shadow
  // lines run along alternate edges of the two, which gives the etched look.
  RECT inner = outer;
  const RECT one{1, 1, 1, 1};
  InflateRectBy(&inner, &one);

  const HGDIOBJ oldPen = SelectObject(dc, highlight);
  MoveToEx(dc, outer.left, outer.bottom - 1, nullptr);
  LineTo(dc, outer.left, outer.top);
  LineTo(dc, outer.right, outer.top);
  MoveToEx(dc, inner.right, outer.top, nullptr);
  LineTo(dc, inner.right, inner.bottom);
  LineTo(dc, inner.left, inner.bottom);

  SelectObject(dc, shadow);
  MoveToEx(dc, inner.left, inner.bottom, nullptr);
  LineTo(dc, inner.left, inner.top);
  LineTo(dc, inner.right, inner.top);
  MoveToEx(dc, outer.right, outer.top + 1, nullptr);
  LineTo(dc, outer.right, outer.bottom);
  LineTo(dc, outer.left, outer.bottom);

  if (caption && caption[0]) {
    const std::u16string text = u" " + std::u16string(caption) + u" ";
    // Under TA_BASELINE the y given is the baseline of the text, here 4 pixels below the top line
    // of outer.
    TextOutW(dc, outer.left + 6, outer.top + 4, text.c_str(), int(text.size()));
  }

  if (oldFont) SelectObject(dc, oldFont);
  SetTextColor(dc, oldText);
  // The old pen goes back before the two new ones are deleted, since a pen must not be deleted
  // while it is selected into a context.
  SelectObject(dc, oldPen);
  SetBkColor(dc, oldBack);
  SetTextAlign(dc, oldAlign);
  DeleteObject(highlight);
  DeleteObject(shadow);
}

// The returned pointer leads into the cached bytes and holds until ResetCachedSounds clears them.
// A missing resource is not remembered, so the next call looks for it again.
const void* PlaySoundResource(int16_t id) {
  auto& data = WaveData();
  auto it = data.find(id);
  if (it == data.end()) {
    auto bytes = pwresources::LoadResourceBytes(QStringLiteral("WAVE"), id);
    if (!bytes) return nullptr;
    it = data.emplace(id, *bytes).first;
  }
  pwui::PlayWaveData(it->second, false);
  return it->second.constData();
}

void PlayCachedSound75() { PlayCached(gSound75, 75); }
void PlayCachedSound303() { PlayCached(gSound303, 303); }

void ResetCachedSounds() {
  gSound75 = CachedSound{};
  gSound303 = CachedSound{};
  WaveData().clear();
}

MemoryFigures SystemMemoryFigures() {
  MemoryFigures f;
  std::ifstream in("/proc/meminfo");
  std::stringstream buffer;
  buffer << in.rdbuf();
  const std::string meminfo = buffer.str();
  f.totalPhysical = MeminfoValue(meminfo, "MemTotal:");
  f.availablePhysical = MeminfoValue(meminfo, "MemAvailable:");
  // The commit limit stands for the page file: what can be committed, and what is left of it.
  f.totalPageFile = MeminfoValue(meminfo, "CommitLimit:");
  const uint64_t committed = MeminfoValue(meminfo, "Committed_AS:");
  // Committed memory can exceed the limit when the system overcommits; the test keeps the unsigned
  // subtraction from wrapping.
  f.availablePageFile = f.totalPageFile > committed ? f.totalPageFile - committed : 0;
  rlimit limit{};
  // Without a limit on the address space the total is taken as 2 to the power 47 bytes.
  f.totalVirtual = getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
                       ? uint64_t(limit.rlim_cur)
                       : (uint64_t(1) << 47);
  uint64_t pages = 0;
  std::ifstream statm("/proc/self/statm");
  // The first number in statm is the size of the process's address space in pages.
  statm >> pages;
  const uint64_t used = pages * uint64_t(sysconf(_SC_PAGESIZE));
  f.availableVirtual = f.totalVirtual > used ? f.totalVirtual - used : 0;
  return f;
}

void SetMemoryFiguresSource(std::function<MemoryFigures()> source) { gMemorySource = std::move(source); }

uint32_t GetMemoryStatusValue(int16_t selector) {
  if (selector < 0 || selector > 6) return 0;
  const MemoryFigures f = gMemorySource ? gMemorySource() : SystemMemoryFigures();
  auto clamp32 = [](uint64_t v) { return v > 0xFFFFFFFFull ? 0xFFFFFFFFu : uint32_t(v); };
  switch (selector) {
    case 0: {
      // Summed in 64 bits: machines with more than 4 GiB would wrap a 32-bit sum.
      const uint64_t available = f.availablePhysical + f.availablePageFile + f.availableVirtual;
      const uint64_t total = f.totalPhysical + f.totalPageFile + f.totalVirtual;
      if (total == 0) return 0;
      // Truncating the free share rounds the load up: 333 free of 1000 is 33.3, cut to 33, so the
      // load is 67. The clamp below covers a source that reports more free than total, which would
      // make the load negative.
      const double share = std::trunc(double(available) / double(total) * 100.0);
      const double load = 100.0 - share;
      return uint32_t(std::clamp(load, 0.0, 100.0));
    }
    case 1: return clamp32(f.totalPhysical);
    case 2: return clamp32(f.availablePhysical);
    case 3: return clamp32(f.totalPageFile);
    case 4: return clamp32(f.availablePageFile);
    case 5: return clamp32(f.totalVirtual);
    default: return clamp32(f.availableVirtual);
  }
}

int32_t GetSkippedObjectCount() { return gSkippedObjects; }
void SetSkippedObjectCount(int32_t count) { gSkippedObjects = count; }

void CopyMatrix(MatrixRecord* destination, const MatrixRecord* source, PWStatus* status) {
  if (!source->rowArray || source->rows < 1 || source->columns < 1) {
    *status = kStatusMatrixEmpty;
    return;
  }
  AllocMatrix(destination, source->rows, source->columns, status);
  if (*status != kStatusOK) return;
  // Rows are reached through rowArray, so each is copied on its own and need not adjoin the next.
  for (int16_t r = 0; r < source->rows; ++r)
    std::memcpy(destination->rowArray[r], source->rowArray[r], size_t(source->columns) * sizeof(double));
}

void CopyMatrixPermutedRows(MatrixRecord* destination, const MatrixRecord* source, const int16_t* order,
                            PWStatus* status) {
  if (!source->rowArray) {
    *status = kStatusMatrixEmpty;
    return;
  }
  CopyMatrix(destination, source, status);
  // Every row already holds its own source row, so only the moved ones are copied again, and
  // always from the source. With order 2, 0, 1 row 0 takes source row 2 without disturbing the
  // others. The order array needs one entry for each source row.
  for (int16_t i = 0; *status == kStatusOK && i < source->rows; ++i) {
    const int16_t k = order[i];
    if (k < 0 || k >= source->rows) {
      *status = kStatusMatrixBadOrder;
      break;
    }
    if (k != i)
      std::memcpy(destination->rowArray[i], source->rowArray[k], size_t(source->columns) * sizeof(double));
  }
}

// Bytes outside a to z, accented letters included, stay as they are. The text must not be null.
char* UpperCaseAscii(char* s) {
  for (; *s; ++s)
    if (*s >= 'a' && *s <= 'z') *s = char(*s - 32);
  return s;
}

PWStatus AppendHandleData(Handle destination, Handle source) {
  if (!destination || !source) return kStatusAppendNoMemory;
  const Size oldSize = pwml_GetHandleSize(destination);
  const Size extra = pwml_GetHandleSize(source);
  // An empty source counts as success and leaves the destination's size alone.
  if (extra <= 0) return kStatusOK;
  pwml_SetHandleSize(destination, oldSize + extra);
  if (pwml_MemError() != noErr || pwml_GetHandleSize(destination) != oldSize + extra)
    return kStatusAppendNoMemory;
  // Both handles are dereferenced only now, because the resize may have moved the blocks.
  std::memcpy(*destination + oldSize, *source, size_t(extra));
  return kStatusOK;
}

int32_t ValueEntryCount(Handle list) {
  if (!list || !*list) return 0;
  // The division drops an incomplete last entry: 250 bytes hold 2 entries.
  return int32_t(pwml_GetHandleSize(list) / kValueEntrySize);
}

namespace {
// The value record of entry index, nil without a whole one.
Handle ValueRecordOf(Handle list, int32_t index) {
  if (index < 1 || index > ValueEntryCount(list)) return nullptr;
  // Entries count from 1, so entry 3 starts at byte 208.
  Handle record = pwbytes::GetSlotPtr<char*>(*list + size_t(index - 1) * kValueEntrySize);
  if (!record || !*record || pwml_GetHandleSize(record) < kValueRecordMinSize) return nullptr;
  return record;
}
}  // namespace

bool GetEntryValue(Handle list, int32_t index, double* out) {
  Handle record = ValueRecordOf(list, index);
  if (!record || !out) return false;
  std::memcpy(out, *record, sizeof(double));
  return true;
}

int32_t SetEntrySecondValue(Handle list, int32_t index, double value, int32_t word) {
  if (Handle record = ValueRecordOf(list, index)) {
    std::memcpy(*record + sizeof(double), &value, sizeof(double));
    // The word's place is counted from the end of the record: offset 16 in a record of 20 bytes,
    // further on in a longer one.
    std::memcpy(*record + pwml_GetHandleSize(record) - sizeof(int32_t), &word, sizeof(int32_t));
  }
  return word;
}

void CopyBlock(const void* source, void* destination, int32_t count) {
  if (count > 0) pwml_BlockMove(source, destination, count);
}

void SetCommandPeriodTest(bool (*test)()) { gCommandPeriodTest = test ? test : &CommandPeriodDown; }

void ResetIdleThrottle() {
  gThrottleDeadline = 0;
  gThrottleStarted = false;
}

int16_t IdleThrottle() {
  const uint32_t now = pwml_TickCount();
  // The signed difference survives a wrap of the tick counter: at 0xFFFFFFF0 with a deadline of
  // 0x10 it is -32, so the poll still waits.
  if (gThrottleStarted && int32_t(now - gThrottleDeadline) < 0) return 0;
  gThrottleStarted = true;
  // A hit returns without moving the deadline, so it does not hold off the next poll for another
  // 60 ticks.
  if (gCommandPeriodTest && gCommandPeriodTest()) return 1;
  gThrottleDeadline = now + kThrottleTicks;
  return 0;
}


int16_t CompareCStringsIntl(const char* a, const char* b) {
  // Null sorts before any text, and two nulls are equal.
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  // A negative length ends each text at its zero.
  if (pwml_IUMagIDString(a, b, -1, -1) == 0) return 0;
  return pwml_IUMagString(a, b, -1, -1);
}

int16_t ComparePStringsIntl(const unsigned char* a, const unsigned char* b) {
  if (!a || !b) return a == b ? 0 : (a ? 1 : -1);
  // The first byte holds the length and the text starts at the second, so no terminator is needed.
  if (pwml_IUMagIDString(a + 1, b + 1, a[0], b[0]) == 0) return 0;
  return pwml_IUMagString(a + 1, b + 1, a[0], b[0]);
}
