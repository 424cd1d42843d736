/*
 * Writes a dock state that holds no bars, and reads past a stored one field by field so that the
 * archive stands at whatever follows.
 */
#include "platform/mfc/dock_state.h"

void WriteEmptyDockState(CArchive& ar, int32_t screenWidth, int32_t screenHeight) {
  ar << DWORD(2) << screenWidth << screenHeight << WORD(0);
}

int SkipDockState(CArchive& ar) {
  DWORD version = 0;
  ar >> version;
  // No total length is stored, so an unknown layout cannot be skipped.
  if (version != 1 && version != 2) AfxThrowArchiveException(CArchiveException::badSchema);
  int32_t v = 0;
  if (version > 1) ar >> v >> v;
  WORD bars = 0;
  ar >> bars;
  for (int i = 0; i < bars; ++i) {
    DWORD d = 0;
    ar >> d >> d >> d >> d >> v >> v;
    if (version > 1) {
      DWORD docking = 0;
      ar >> d >> docking;
      if (docking) ar >> d >> v >> v >> v >> v >> d >> v >> v;
    }
    WORD ids = 0;
    ar >> ids;
    for (int k = 0; k < ids; ++k) ar >> d;
  }
  return bars;
}
