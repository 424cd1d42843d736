/*
 * Keeps one list of font family names, whose positions are the font numbers, and builds logical
 * fonts from it. PWMLInitFontList fills the list and PWMLTermFonts empties it; PortLogFont and the
 * name and number lookups read it, so they find no name outside that span. The text setters store
 * fields in the current port, and pwml_GetPortHFONT turns those fields into a font object on
 * request. The exported calls other than pwml_GetAppFont begin with a forwarding macro; the code
 * below it is the local answer.
 */
#include "toolbox/fonts.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "toolbox/drawing_internal.h"
#include "toolbox/fonts_internal.h"
#include "toolbox/port_manager.h"
#include "toolbox/qtbinding.h"

namespace pwml {
namespace {

// Capacity set aside up front, not a limit: a longer list just reallocates.
constexpr size_t kReservedNames = 500;
// PortLogFont reads these four bits; other bits of a face do not change the font.
constexpr uint8_t kFaceBold = 1, kFaceItalic = 2, kFaceUnderline = 4, kFaceExtend = 64;

std::vector<QByteArray>& List() {
  static std::vector<QByteArray> list;
  return list;
}

// Names are compared as ANSI code page bytes, so two faces that convert to the same bytes share
// the number of the first.
void AddFamily(std::vector<QByteArray>& list, const QString& face) {
  const QByteArray name = pwcodepage::FromUnicode(pwcodepage::GetACP(), face);
  if (!name.isEmpty() && std::find(list.begin(), list.end(), name) == list.end())
    list.push_back(name);
}

// Both fixed names are in the list even where no family draws them, so that the numbers 0 and 1
// keep their meaning in stored documents; the font layer gives them a substitute.
void PlaceFixedName(std::vector<QByteArray>& list, const QByteArray& name, size_t position) {
  if (std::find(list.begin(), list.end(), name) != list.end()) return;
  // The clamp matters for an empty or one-name list, where position 1 may lie past the end.
  list.insert(list.begin() + std::min(position, list.size()), name);
}

// MulDiv: the product over the divisor, rounded half away from zero.
int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  const int64_t p = int64_t(a) * b;
  // Half the divisor is added before the truncating division, and the sign is put back afterwards.
  // 10 points at 96 dpi: 960 + 36 = 996, over 72 gives 13.
  const int64_t q = (std::llabs(p) + std::llabs(int64_t(c)) / 2) / std::llabs(int64_t(c));
  return int32_t(((p < 0) != (c < 0)) ? -q : q);
}

}  // namespace

OSErr PWMLInitFontList(void* quickTimeModule) {
  if (quickTimeModule) return noErr;
  std::vector<QByteArray>& list = List();
  list.clear();
  list.reserve(kReservedNames);

  // The faces the enumeration of every family in every character set names, in its order, read
  // from the family list itself: the enumeration measures each family's font on the way, which
  // loaded every installed font at every start for names alone.
  for (const pwfonts::FontFamily& family : pwfonts::FontFamilies()) {
    if (family.charSets.isEmpty()) continue;
    LOGFONTW named{};
    // The name passes through the face field of a LOGFONTW, so the list holds it as a logical font
    // carries it.
    pwfonts::SetFaceName(named, family.name);
    AddFamily(list, pwfonts::FaceName(named));
  }

  const QByteArray kSystem("System"), kArial("Arial");
  PlaceFixedName(list, kSystem, 0);
  PlaceFixedName(list, kArial, 1);
  bool systemPlaced = false, arialPlaced = false;
  // A swap gives the displaced name the number the fixed name had, and the list keeps its length.
  // [Courier, System, Arial] becomes [System, Courier, Arial], then [System, Arial, Courier].
  for (size_t i = 0; i < list.size() && !(systemPlaced && arialPlaced); ++i) {
    if (!systemPlaced && list[i] == kSystem) {
      std::swap(list[i], list[0]);
      systemPlaced = true;
    } else if (!arialPlaced && list[i] == kArial) {
      std::swap(list[i], list[1]);
      arialPlaced = true;
    }
  }
  return noErr;
}

void PWMLTermFonts() {
  List().clear();
  // Clearing alone keeps the reserved capacity; this asks for it to be released.
  List().shrink_to_fit();
}

const std::vector<QByteArray>& FontList() { return List(); }

LOGFONTW PortLogFont(int16_t txFont, uint8_t txFace, int16_t txSize) {
  LOGFONTW lf;
  std::memset(&lf, 0, sizeof lf);
  const int dpiY = GetDeviceCaps(pwgdi::ScreenDC(), LOGPIXELSY);
  // A negative height asks for the character height rather than the cell height: 12 points at 96
  // dpi give -16.
  lf.lfHeight = -MulDiv(txSize, dpiY, 72);
  lf.lfWeight = (txFace & kFaceBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = (txFace & kFaceItalic) ? 1 : 0;
  lf.lfUnderline = (txFace & kFaceUnderline) ? 1 : 0;
  lf.lfStrikeOut = (txFace & kFaceExtend) ? 1 : 0;
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::vector<QByteArray>& list = List();
  if (txFont >= 0 && size_t(txFont) < list.size())
    pwfonts::SetFaceName(lf, pwcodepage::ToUnicode(pwcodepage::GetACP(), list[size_t(txFont)]));
  return lf;
}

}  // namespace pwml

using namespace pwml;

namespace {
GrafPtr CurrentPort() { return gPortMgr ? gPortMgr->CurrentPort() : nullptr; }
}  // namespace

void* pwml_GetPortHFONT(GrafPtr port) {
  PWML_FORWARD_PORTS(GetPortHFONT, port);
  // The port argument serves the forwarded call alone; without a current port the answer is null.
  GrafPtr current = CurrentPort();
  if (!current) return nullptr;
  const LOGFONTW lf = PortLogFont(current->txFont, current->txFace, current->txSize);
  return reinterpret_cast<void*>(uintptr_t(pwfonts::CreateFontIndirectW(&lf)));
}

void pwml_TextFont(int16_t font) {
  PWML_FORWARD_DRAWING(TextFont, font);
  if (GrafPtr port = CurrentPort()) port->txFont = font;
}

void pwml_TextFace(int16_t face) {
  PWML_FORWARD_DRAWING(TextFace, face);
  // The port's face field holds one byte, so higher bits are dropped.
  if (GrafPtr port = CurrentPort()) port->txFace = uint8_t(face & 0xFF);
}

void pwml_TextSize(int16_t size) {
  PWML_FORWARD_DRAWING(TextSize, size);
  if (GrafPtr port = CurrentPort()) port->txSize = size;
}

void pwml_GetFNum(ConstStr255Param name, int16_t* familyID) {
  PWML_FORWARD_DRAWING(GetFNum, name, familyID);
  // The result is 0 for a null or unknown name, which is also the number of System: callers cannot
  // tell the two apart.
  if (!familyID) return;
  *familyID = 0;
  if (!name) return;
  // A Pascal string: the length byte comes first, then the characters without a terminator.
  const QByteArray wanted(reinterpret_cast<const char*>(name + 1), name[0]);
  const std::vector<QByteArray>& list = List();
  auto it = std::find(list.begin(), list.end(), wanted);
  if (it == list.end()) {
    // A family's name follows the session's language: the other name finds the same face.
    const UINT codePage = pwcodepage::GetACP();
    const QString local = pwfonts::LocalFamilyName(pwcodepage::ToUnicode(codePage, wanted));
    it = std::find(list.begin(), list.end(), pwcodepage::FromUnicode(codePage, local));
  }
  if (it != list.end()) *familyID = int16_t(it - list.begin());
}

void pwml_GetFontName(int16_t familyID, unsigned char* name) {
  PWML_FORWARD_DRAWING(GetFontName, familyID, name);
  const std::vector<QByteArray>& list = List();
  // For a number outside the list the buffer is left untouched, so the caller should preset it.
  if (!name || familyID < 0 || size_t(familyID) >= list.size()) return;
  const QByteArray& entry = list[size_t(familyID)];
  // The length byte can count to 255, so the buffer needs up to 256 bytes.
  const size_t n = std::min<size_t>(size_t(entry.size()), 255);
  name[0] = uint8_t(n);
  std::memcpy(name + 1, entry.constData(), n);
}

// The media layer answers these once the drawing manager is bound to it; GetAppFont never goes.
void pwml_SpaceExtra(Fixed extra) { PWML_FORWARD_DRAWING(SpaceExtra, extra); }
int16_t pwml_CharWidth(int16_t ch) {
  PWML_FORWARD_DRAWING(CharWidth, ch);
  return 0;
}
int16_t pwml_TextWidth(const void* text, int16_t firstByte, int16_t byteCount) {
  PWML_FORWARD_DRAWING(TextWidth, text, firstByte, byteCount);
  return 0;
}
void pwml_GetFontInfo(FontInfo* info) { PWML_FORWARD_DRAWING(GetFontInfo, info); }
void pwml_DrawChar(int16_t ch) { PWML_FORWARD_DRAWING(DrawChar, ch); }
int16_t pwml_FontScript() {
  PWML_FORWARD_DRAWING(FontScript);
  return 0;
}
int32_t pwml_GetScriptManagerVariable(int16_t selector) {
  PWML_FORWARD_DRAWING(GetScriptManagerVariable, selector);
  return 0;
}
int32_t pwml_GetScriptVariable(int16_t script, int16_t selector) {
  PWML_FORWARD_DRAWING(GetScriptVariable, script, selector);
  return 0;
}
Boolean pwml_RealFont(int16_t font, int16_t size) {
  PWML_FORWARD_DRAWING(RealFont, font, size);
  return false;
}
int16_t pwml_GetAppFont() { return kArialFontNumber; }
