#pragma once
// What the core asks of the font manager before the font manager itself exists: its stop at the
// last Toolbox shutdown and the character set and pitch of a text font record. The font manager
// installs its operations here when it starts.
#include <cstdint>

#include "toolbox/pwml.h"

struct FontManagerOps {
  void (*cleanUp)() = nullptr;                            // the manager's clean-up operation
  uint16_t (*charsetAndPitch)(uint8_t* record) = nullptr;  // fills the record's word at +30
};
// Returns the operations replaced.
FontManagerOps SetFontManagerOps(const FontManagerOps& ops);

// The installed font map, freed by StopFontManager; nil while there is none.
Handle GetInstalledFontMap();
void SetInstalledFontMap(Handle map);

// The font manager's clean-up, then the installed font map is freed when there is one.
void StopFontManager();

// (pitch and family) << 8 | character set of the font of a text font record (font number, size
// and face), stored in the record's word at +30 and returned. Without a font manager the record
// is left as it is and its present word returned.
uint16_t GetFontCharsetAndPitch(uint8_t* record);
