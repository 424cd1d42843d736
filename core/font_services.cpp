#include "core/font_services.h"

#include "core/utilities.h"
#include "platform/bytes.h"

namespace {
FontManagerOps gOps;
Handle gInstalledFontMap = nullptr;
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
  if (gOps.cleanUp) gOps.cleanUp();
  if (gInstalledFontMap) DisposeHandleChecked(gInstalledFontMap);
  gInstalledFontMap = nullptr;
}

uint16_t GetFontCharsetAndPitch(uint8_t* record) {
  if (!record) return 0;
  if (gOps.charsetAndPitch) return gOps.charsetAndPitch(record);
  return pwbytes::GetU16LE(record + 30);
}

bool GetFontNameForNumber(int16_t number, char16_t* name) {
  return name && gOps.fontNameForNumber && gOps.fontNameForNumber(number, name);
}

int16_t GetFontNumberForName(const char16_t* name) {
  return name && gOps.fontNumberForName ? gOps.fontNumberForName(name) : int16_t(0);
}

int16_t GetFontInfoForPort(FontInfoRecord* out, uint16_t word, GrafPtr port) {
  return out && gOps.fontInfoForPort ? gOps.fontInfoForPort(out, word, port) : int16_t(0);
}
