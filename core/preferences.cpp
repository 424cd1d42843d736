/*
 * Builds the preferences record field by field at fixed little-endian offsets and exchanges it
 * with the profile as one binary block. OpenPrefs drives the start: InitPrefs installs a new
 * handle and fills it, calling InitPW50ChartPrefs last, and LoadWinPrefs then lays the stored
 * bytes over those defaults. The order matters because the version that a stored copy must match
 * is the one InitPrefs wrote. Two replaceable function pointers supply the chart part and the
 * print record, and they count only if set before the record is made.
 */
#include "core/preferences.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include <QByteArray>
#include <QString>

#include "core/bridges.h"
#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/symbol_table.h"
#include "core/utilities.h"
#include "core/window_records.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"

namespace {

const QString kSection = QStringLiteral("Preferences");
const QString kEntry = QStringLiteral("Pref_Data");

// A font number left 0 by the stored record becomes the default font, whose character set and
// pitch the font manager then works out again.
void RepairFont(Handle record, int32_t offset) {
  // A record too short for the whole 32-byte style is left alone; for the style at 48 that means
  // fewer than 80 bytes.
  if (pwml_GetHandleSize(record) < offset + 32) return;
  uint8_t* style = reinterpret_cast<uint8_t*>(*record) + offset;
  if (pwbytes::GetI16LE(style) != 0) return;
  pwbytes::PutU16LE(style, uint16_t(gDefaultFontNum));
  GetFontCharsetAndPitch(style);
}

constexpr int32_t kPrefsVersion = 26;
// Comes to 0xABDA0, which includes kFlagNoGridSnap.
constexpr uint32_t kDefaultFlags = 0xAADA0 | 0x1000;
constexpr uint32_t kFlagNoGridSnap = 0x20;
constexpr int32_t kRulerBlock = 752;
constexpr int32_t kRulerBlockSize = 48;
constexpr int32_t kSymbolCodes = 684;
constexpr int32_t kSymbolCodesSize = 44;

NewChartPrefsReader gChartPrefsReader = nullptr;
PrintRecordMaker gPrintRecordMaker = nullptr;

// Keeps the low 16 bits, so a negative value is stored in two's complement: -20 becomes 0xFFEC.
void Put16(uint8_t* r, int32_t at, int32_t v) { pwbytes::PutU16LE(r + at, uint16_t(v)); }
void Put32(uint8_t* r, int32_t at, uint32_t v) { pwbytes::PutU32LE(r + at, v); }

// Sets only the fields that are not zero, so it relies on a cleared record. The font number must
// be in place before GetFontCharsetAndPitch, which is handed nothing but the style.
void DefaultTextStyle(uint8_t* style) {
  Put16(style, 0, gDefaultFontNum);
  style[2] = 9;
  style[5] = 1;
  style[16] = 1;
  GetFontCharsetAndPitch(style);
}

void DefaultRulerBlock(uint8_t* r, uint32_t flags) {
  uint8_t* block = r + kRulerBlock;
  char16_t tag[16] = {0};
  GetWinString(11, tag, 16);
  if (std::u16string_view(tag) == u"en_us") {
    block[0] = 0;
    Put32(block, 4, 4608);
    Put32(block, 8, 4608);
  } else {
    block[0] = 1;
    // The 32-bit fields hold 3628.5 rounded up to 3629; the exact value goes into the two doubles
    // below.
    Put32(block, 4, 3629);
    Put32(block, 8, 3629);
    const double spacing = 3628.5;
    std::memcpy(block + 16, &spacing, 8);
    std::memcpy(block + 32, &spacing, 8);
  }
  // With 0x20 set in flags the byte is 0x01, otherwise 0x19.
  block[1] = uint8_t(0x01 | ((flags & kFlagNoGridSnap) ? 0 : 0x18));
}

}  // namespace

int16_t WindowUtils::LoadWinPrefs(Handle record) {
  if (!record || !*record) return 0;
  const SInt8 state = pwml_HGetState(record);
  pwml_HLock(record);
  DebugLog("WindowUtils::LoadWinPrefs() : Entering.\n");
  int16_t result = 0;
  QByteArray stored;
  const Size size = pwml_GetHandleSize(record);
  if (pwprofile::GetProfileBinary(kSection, kEntry, &stored) && stored.size() >= 4 && size >= 4) {
    const int32_t storedVersion = pwbytes::GetI32LE(stored.constData());
    char line[80];
    std::snprintf(line, sizeof line, "WindowUtils::LoadWinPrefs() : prefsVersion = %d\n",
                  storedVersion);
    DebugLog(line);
    if (storedVersion == pwbytes::GetI32LE(*record)) {
      // The shortest of the three lengths wins. A stored copy of 800 bytes over a full record
      // replaces the first 800 and leaves the last 72 at their defaults.
      const Size n = Size(std::min<qsizetype>(stored.size(), std::min(size, kPrefsRecordSize)));
      std::memcpy(*record, stored.constData(), size_t(n));
      RepairFont(record, kPrefsTextBoxStyle);
      RepairFont(record, kPrefsDefaultTextStyle);
      result = 1;
    }
  }
  // Puts back the state found on entry, so a handle the caller had locked stays locked.
  pwml_HSetState(record, state);
  return result;
}

bool SaveWinPrefs(Handle record) {
  if (!record || !*record || pwml_GetHandleSize(record) < kPrefsRecordSize) return false;
  const SInt8 state = pwml_HGetState(record);
  // The view passed to the profile write points straight into the block, which therefore must not
  // move until the write returns.
  pwml_HLock(record);
  const bool ok =
      pwprofile::WriteProfileBinary(kSection, kEntry, QByteArrayView(*record, kPrefsRecordSize));
  pwml_HSetState(record, state);
  return ok;
}

bool Preferences::OpenPrefs() {
  DebugLog("Preferences::OpenPrefs() : Entering.\n");
  InitPrefs(1);
  DebugLog("Preferences::OpenPrefs() : InitPrefs() succeeded.\n");
  Handle prefs = ActiveVars()->prefsHandle;
  if (prefs) WindowUtils::LoadWinPrefs(prefs);
  DebugLog("Preferences::OpenPrefs() : LoadWinPrefs() succeeded.\n");
  prefs = ActiveVars()->prefsHandle;
  // Tells only that a full-size record exists; it is also true when no stored copy was taken and
  // the defaults stand.
  return prefs && *prefs && pwml_GetHandleSize(prefs) == kPrefsRecordSize;
}

void Preferences::InitPrefs(int16_t fill) {
  DebugLog("Preferences::InitPrefs() : Entering.\n");
  Handle prefs = pwml_NewHandleClear(kPrefsRecordSize);
  // The new handle is installed before the old one is disposed of, so the current handle does not
  // name a freed block. After a failed allocation nil is installed.
  Handle old = SetPrefsHandle(prefs);
  if (old && old != prefs) DisposeHandleChecked(old);
  // Without fill even the version word stays 0, so LoadWinPrefs would refuse a stored copy of
  // version 26.
  if (!prefs || !fill) return;
  // Made before the record is locked and read through a pointer.
  Handle print = nullptr;
  if (gPrintRecordMaker && gPrintRecordMaker(&print) != 0) print = nullptr;
  pwml_HLock(prefs);
  auto* r = reinterpret_cast<uint8_t*>(*prefs);
  Put32(r, 0, kPrefsVersion);
  Put32(r, 4, kDefaultFlags);
  // The two values differ only in bit 0x40, set for a two-byte script.
  Put32(r, 8, GetSystemInfoRecord()->twoByteScript ? 0xCC : 0x8C);
  Put32(r, 12, 0x220);
  Put16(r, 82, 1);
  Put16(r, 80, 1);
  r[260] = 9;
  DefaultTextStyle(r + kPrefsTextBoxStyle);
  DefaultTextStyle(r + kPrefsDefaultTextStyle);
  const Rect last = *GetLastRect();
  Put16(r, 294, 1);
  // With a last rectangle of top 60 and right 800, the words from 292 to 302 become 40, 1, 208,
  // 696, 40 and 632.
  Put16(r, 292, last.top - 20);
  Put16(r, 296, last.top + 148);
  Put16(r, 298, last.right - 104);
  Put16(r, 302, last.right - 168);
  Put16(r, 300, last.top - 20);
  Put16(r, 460, 181);
  Put16(r, 462, 175);
  static const uint8_t kReserved[8] = {0x00, 0xC0, 0xB4, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  std::memcpy(r + 304, kReserved, sizeof kReserved);
  if (print && *print && pwml_GetHandleSize(print) >= kPrefsPrintRecordSize)
    std::memcpy(r + kPrefsPrintRecord, *print, size_t(kPrefsPrintRecordSize));
  if (print) pwml_DisposeHandle(print);
  DefaultRulerBlock(r, kDefaultFlags);
  // InitPW50ChartPrefs does its own locking, so r must not be used from here on.
  pwml_HUnlock(prefs);
  InitPW50ChartPrefs(prefs);
  DebugLog("Preferences::InitPrefs() : Leaving.\n");
}

// A reader set later does not refresh a record already made; it serves the next InitPW50ChartPrefs
// call.
NewChartPrefsReader SetNewChartPrefsReader(NewChartPrefsReader reader) {
  const NewChartPrefsReader previous = gChartPrefsReader;
  gChartPrefsReader = reader;
  return previous;
}

PrintRecordMaker SetPrintRecordMaker(PrintRecordMaker maker) {
  const PrintRecordMaker previous = gPrintRecordMaker;
  gPrintRecordMaker = maker;
  return previous;
}

// Needs the flags at offset 4 already written, since the reader is given them.
int16_t Preferences::InitPW50ChartPrefs(Handle record) {
  DebugLog("Preferences::InitPW50ChartPrefs() : Entering.\n");
  if (!record || !*record || pwml_GetHandleSize(record) < kPrefsRecordSize) return 0;
  if (gChartPrefsReader) {
    // Read into a buffer of its own (the reader makes and disposes of blocks) that starts as the
    // record's part, so that a failed read leaves in the record what was read before it.
    uint8_t part[kPrefsChartPartSize];
    std::memcpy(part, *record + kPrefsChartPart, sizeof part);
    const uint32_t flags = pwbytes::GetU32LE(*record + 4);
    const bool ok = gChartPrefsReader(flags, part);
    // The record is not locked here and may have moved while the reader allocated, so its address
    // is taken from the handle again.
    std::memcpy(*record + kPrefsChartPart, part, sizeof part);
    if (!ok) {
      DebugLog("Preferences::InitPW50ChartPrefs() : Leaving - failure.\n");
      return 0;
    }
  }
  pwml_HLock(record);
  auto* r = reinterpret_cast<uint8_t*>(*record);
  Handle symbols = GetSymbolTableHandle();
  // Without a table of at least 44 bytes the codes keep what the record held.
  if (symbols && *symbols && pwml_GetHandleSize(symbols) >= kSymbolCodesSize)
    std::memcpy(r + kSymbolCodes, *symbols, kSymbolCodesSize);
  std::memset(r + kRulerBlock, 0, kRulerBlockSize);
  Put16(r, 258, 96);
  Put16(r, 800, 1);
  pwml_HUnlock(record);
  DebugLog("Preferences::InitPW50ChartPrefs() : Leaving - success.\n");
  return 1;
}
