/*
 * Turns a face name into a font number through gLookup, which is never null, so LookUpFontNumber
 * calls it unchecked.
 */
#include "core/font_number_service.h"

#include <cstring>

#include <QString>

#include "platform/codepage/codepage.h"
#include "toolbox/pwml.h"

namespace {

int16_t ToolboxFontNumber(const char16_t* faceName) {
  if (!faceName) return 0;
  // The length byte of a Pascal string holds at most 255, so the name is cut there, counted in
  // code-page bytes rather than characters.
  const QByteArray bytes = pwcodepage::FromUnicode(pwcodepage::GetACP(), QString::fromUtf16(faceName)).left(255);
  Str255 name{};
  name[0] = uint8_t(bytes.size());
  std::memcpy(name + 1, bytes.constData(), size_t(bytes.size()));
  int16_t number = 0;
  pwml_GetFNum(name, &number);
  return number;
}

FontNumberLookup gLookup = ToolboxFontNumber;

}  // namespace

FontNumberLookup SetFontNumberLookup(FontNumberLookup lookup) {
  const FontNumberLookup old = gLookup;
  gLookup = lookup ? lookup : ToolboxFontNumber;
  return old;
}

int16_t LookUpFontNumber(const char16_t* faceName) { return gLookup(faceName); }
