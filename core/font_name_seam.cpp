/*
 * Answers a font number with its face name through a replaceable procedure, or through the Toolbox
 * list while none is installed. FontNameForNumber empties the buffer before either route runs.
 */
#include "core/font_name_seam.h"

#include <algorithm>

#include "platform/codepage/codepage.h"
#include "toolbox/pwml.h"

namespace {

// The Toolbox font list: its names are in the ANSI code page.
bool ToolboxFontName(int16_t number, char16_t* name) {
  unsigned char pascal[256] = {};
  pwml_GetFontName(number, pascal);
  // pascal[0] is the length byte, so the text starts at pascal + 1; if the zeroed buffer stays
  // unfilled, the length is 0 and the answer false.
  const QString face =
      pwcodepage::ToUnicode(pwcodepage::GetACP(),
                            QByteArrayView(reinterpret_cast<const char*>(pascal + 1), pascal[0]))
          .left(31);
  const qsizetype n = std::min<qsizetype>(face.size(), 31);
  std::copy_n(reinterpret_cast<const char16_t*>(face.utf16()), n, name);
  name[n] = 0;
  return n > 0;
}

FontNameForNumberProc gFontNameForNumber = nullptr;

}  // namespace

FontNameForNumberProc SetFontNameForNumberProc(FontNameForNumberProc proc) {
  const FontNameForNumberProc old = gFontNameForNumber;
  gFontNameForNumber = proc;
  return old;
}

bool FontNameForNumber(int16_t number, char16_t* name) {
  if (!name) return false;
  name[0] = 0;
  return gFontNameForNumber ? gFontNameForNumber(number, name) : ToolboxFontName(number, name);
}
