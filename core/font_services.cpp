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
