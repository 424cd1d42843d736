#include "objects/canvas_services.h"

#include <algorithm>

#include "core/font_services.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "platform/bytes.h"

namespace {

int16_t gDeviceOutputMode = 0;

constexpr int16_t kColorTolerance = 14;
constexpr int32_t kColorSpecSize = 8;
constexpr int32_t kColorTableHeader = 8;
constexpr int kMaxListDepth = 64;

// The 32-bit colour of a palette entry, as the Windows side keeps the document's colours.
uint32_t PaletteValue(const char* spec) {
  return 0x02000000u | (uint32_t(pwbytes::GetU16LE(spec + 6) >> 8) << 16) |
         (uint32_t(pwbytes::GetU16LE(spec + 4) >> 8) << 8) | uint32_t(pwbytes::GetU16LE(spec + 2) >> 8);
}

// Style bits of the applied formats.
constexpr uint8_t kFaceBold = 1;
constexpr uint8_t kFaceItalic = 2;
constexpr uint8_t kFaceUnderline = 4;
constexpr uint8_t kFaceStrikeout = 64;
constexpr uint8_t kPositionSuperscript = 1;
constexpr uint8_t kPositionSubscript = 2;
constexpr uint8_t kPositionLink = 64;
constexpr int8_t kMinTextSize = 3;
constexpr int8_t kMaxTextSize = 127;

void Follow(uint8_t* bits, uint8_t bit, bool on) { *bits = on ? uint8_t(*bits | bit) : uint8_t(*bits & ~bit); }

constexpr uint8_t kFirstPatternFill = 4;
constexpr uint8_t kSpecialFillBits = 0x7F;

bool ListUsesPatternFills(GrafPtr port, Handle list, int depth) {
  if (!list || depth > kMaxListDepth) return false;
  ObjectLoopData loop;
  if (!BeginObjectLoop(port, list, &loop, 1, 0)) return false;
  bool found = false;
  do {
    const ObjectRecord* r = loop.record();
    const bool chart = IsChartObjectKind(int16_t(r->kind));
    if (chart || (r->kind == kKindGroup && (r->flags & kObjHasSubList))) {
      found = ListUsesPatternFills(port, pwbytes::FromSlot<char*>(r->data), depth + 1);
    } else {
      found = r->attributes[0] >= kFirstPatternFill && (r->attributes[8] & kSpecialFillBits) == 0;
    }
  } while (!found && NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return found;
}

}  // namespace

bool ColorsAreClose(uint32_t a, uint32_t b, int16_t tolerance) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int difference = int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF);
    if (std::abs(difference) > tolerance) return false;
  }
  return true;
}

int32_t FindCanvasColorIndex(CPWCanvas* canvas, const uint32_t* rgb) {
  const DocRecord* d = DocRecordOf(GetCanvasDocRecord(canvas));
  if (!d || !rgb) return -1;
  Handle table = pwbytes::FromSlot<char*>(d->colorTable);
  Handle palette = pwbytes::FromSlot<char*>(d->paletteTable);
  if (!table || !*table || !palette || !*palette) return -1;
  const int32_t specs = std::max<int32_t>(0, (pwml_GetHandleSize(palette) - kColorTableHeader) / kColorSpecSize);
  const int32_t count = std::min<int32_t>(pwbytes::GetI16LE(*table), specs);
  const char* entries = *palette + kColorTableHeader;
  const uint32_t wanted = *rgb & 0xFFFFFF;
  for (int32_t i = count - 1; i >= 0; --i)
    if ((PaletteValue(entries + i * kColorSpecSize) & 0xFFFFFF) == wanted) return i;
  for (int32_t i = 0; i < count; ++i)
    if (ColorsAreClose(*rgb, PaletteValue(entries + i * kColorSpecSize), kColorTolerance)) return i;
  return -1;
}

void ApplyCharFormatToStyle(CPWCanvas* canvas, const CHARFORMAT2W* format, TextStyle* style) {
  if (!format || !style || format->cbSize != sizeof(CHARFORMAT2W)) return;
  const DWORD mask = format->dwMask;
  const DWORD effects = format->dwEffects;
  if (mask & CFM_COLOR) {
    const uint32_t colour = format->crTextColor;
    // A colour the document does not have keeps the style's own rather than a wrapped -1.
    if (const int32_t index = FindCanvasColorIndex(canvas, &colour); index >= 0) style->color = uint8_t(index);
  }
  if (mask & CFM_FACE) {
    char16_t face[LF_FACESIZE + 1] = {};
    std::copy(format->szFaceName, format->szFaceName + LF_FACESIZE, face);
    style->font = GetFontNumberForName(face);
  }
  if (mask & CFM_CHARSET) style->styleKey = int16_t(uint16_t(format->bPitchAndFamily) << 8 | format->bCharSet);
  // A size outside the style's range would wrap in its byte.
  if (mask & CFM_SIZE) style->size = int8_t(std::clamp<LONG>(format->yHeight / 20, kMinTextSize, kMaxTextSize));
  if (mask & CFM_BOLD) Follow(&style->face, kFaceBold, effects & CFE_BOLD);
  if (mask & CFM_ITALIC) Follow(&style->face, kFaceItalic, effects & CFE_ITALIC);
  if (mask & CFM_UNDERLINE) Follow(&style->face, kFaceUnderline, effects & CFE_UNDERLINE);
  if (mask & CFM_SUBSCRIPT) {
    Follow(&style->styleFlags, kPositionSubscript, effects & CFE_SUBSCRIPT);
    Follow(&style->styleFlags, kPositionSuperscript, effects & CFE_SUPERSCRIPT);
  }
  if (mask & CFM_STRIKEOUT) Follow(&style->face, kFaceStrikeout, effects & CFE_STRIKEOUT);
  if ((mask & CFM_LINK) && (effects & CFE_LINK)) style->styleFlags |= kPositionLink;
}

bool UsesPatternFills(CPWCanvas* canvas) {
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  return port && ListUsesPatternFills(port, GetPortObjectList(port), 0);
}

bool CanvasUsesPatternFills(CPWCanvas* canvas) { return UsesPatternFills(canvas); }

void SetDeviceOutputMode(int16_t mode) { gDeviceOutputMode = mode; }
int16_t GetDeviceOutputMode() { return gDeviceOutputMode; }
