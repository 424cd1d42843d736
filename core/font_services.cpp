/*
 * Routes font questions through gOps, a table of optional operations tested one by one, so a
 * partly filled table works: each empty entry gets its own fallback. The table, the installed font
 * map and the text layout mode are file-wide state. Replacing the table leaves the map alone;
 * StopFontManager is what frees it.
 */
#include "core/font_services.h"

#include <algorithm>

#include "core/plain_label_measure.h"
#include "core/utilities.h"
#include "platform/codepage/codepage.h"
#include "platform/bytes.h"

namespace {
FontManagerOps gOps;
uint32_t gTextLayoutMode = 0;
Handle gInstalledFontMap = nullptr;

// Before a font manager is installed the Toolbox font list answers; its names are in the ANSI
// code page.
bool ToolboxFontName(int16_t number, char16_t* name) {
  unsigned char pascal[256] = {};
  pwml_GetFontName(number, pascal);
  const QString face = pwcodepage::ToUnicode(
      pwcodepage::GetACP(), QByteArrayView(reinterpret_cast<const char*>(pascal + 1), pascal[0]));
  // At most 31 units are copied, which leaves room for the zero: a 40-unit name keeps its first
  // 31.
  const qsizetype n = std::min<qsizetype>(face.size(), kFontNameChars - 1);
  // Leaving before the copy keeps the caller's buffer untouched when the list has no name.
  if (n <= 0) return false;
  std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), n, name);
  name[n] = 0;
  return true;
}
int16_t ToolboxFontNumber(const char16_t* faceName) {
  const QByteArray bytes =
      pwcodepage::FromUnicode(pwcodepage::GetACP(), QString::fromUtf16(faceName)).left(255);
  Str255 name{};
  name[0] = uint8_t(bytes.size());
  std::copy_n(bytes.constData(), bytes.size(), reinterpret_cast<char*>(name + 1));
  int16_t number = 0;
  pwml_GetFNum(name, &number);
  return number;
}
}  // namespace

FontManagerOps SetFontManagerOps(const FontManagerOps& ops) {
  const FontManagerOps old = gOps;
  gOps = ops;
  return old;
}

FontManagerOps GetFontManagerOps() { return gOps; }

Handle GetInstalledFontMap() { return gInstalledFontMap; }
void SetInstalledFontMap(Handle map) { gInstalledFontMap = map; }

void StopFontManager() {
  // The clean-up runs while the map is still installed, so it can still reach it through
  // GetInstalledFontMap.
  if (gOps.cleanUp) gOps.cleanUp();
  if (gInstalledFontMap) DisposeHandleChecked(gInstalledFontMap);
  // Clearing the pointer keeps a second stop from freeing the same map again; the clean-up
  // operation, if still installed, does run again.
  gInstalledFontMap = nullptr;
}

uint16_t GetFontCharsetAndPitch(uint8_t* record) {
  if (!record) return 0;
  if (gOps.charsetAndPitch) return gOps.charsetAndPitch(record);
  // The word is read low byte first, so the record must reach at least to byte 31.
  return pwbytes::GetU16LE(record + 30);
}

bool GetFontNameForNumber(int16_t number, char16_t* name) {
  if (!name) return false;
  if (gOps.fontNameForNumber) return gOps.fontNameForNumber(number, name);
  return ToolboxFontName(number, name);
}

int16_t GetFontNumberForName(const char16_t* name) {
  if (!name) return 0;
  return gOps.fontNumberForName ? gOps.fontNumberForName(name) : ToolboxFontNumber(name);
}

int16_t GetFontInfoForPort(FontInfoRecord* out, uint16_t word, GrafPtr port) {
  // A null out or an empty table entry both give 0 before the port is looked at.
  return out && gOps.fontInfoForPort ? gOps.fontInfoForPort(out, word, port) : int16_t(0);
}

int16_t FontManagerMeasureTextRuns(const char16_t* label, const TextStyle* style, Handle* out,
                                   int32_t wrapWidth) {
  if (gOps.measureTextRuns) return gOps.measureTextRuns(label, style, out, wrapWidth);
  return MeasurePlainTextRuns(label, style, out, wrapWidth);
}

void SetTextLayoutMode(uint32_t mode) { gTextLayoutMode = mode; }
uint32_t GetTextLayoutMode() { return gTextLayoutMode; }
