#include "text/rtf/rich_text_object.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/bridges.h"
#include "core/font_services.h"
#include "draw/pen_colour.h"
#include "objects/object_attributes.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/utilities.h"
#include "objects/element_text_rect.h"
#include "draw/device_helpers.h"
#include "draw/output_flags.h"
#include "platform/gdi/gdi.h"
#include "draw/page_coords.h"
#include "objects/canvas_text_services.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "objects/track_data.h"
#include "platform/bytes.h"
#include "platform/gdiplus/text.h"
#include "text/rtf/gdiplus_rtf_renderer.h"
#include "text/styled/object_text.h"
#include "text/styled/styled_text.h"
#include "text/styled/text_element.h"

namespace {

using pwgdiplus::Graphics;

constexpr int16_t kKindRichText = 77;

// The last of the pair 128 (set) and 64 (clear).
bool gFontPassFlag = false;

Handle OpenRecordOf(const ObjectRecord* r) {
  Handle h = pwbytes::FromSlot<char*>(r->data2);
  return h && *h && pwml_GetHandleSize(h) >= int32_t(sizeof(StyledTextRecord)) ? h : nullptr;
}

QByteArray RtfOf(Handle record) {
  const StyledTextRecord* t = RecordOf(record);
  Handle text = SlotHandle(t->text);
  if (!text || !*text) return QByteArray();
  const int32_t length = std::min(t->textLength, pwml_GetHandleSize(text));
  return length > 0 ? QByteArray(*text, length) : QByteArray();
}

bool StoreRtf(Handle record, const QByteArray& rtf) {
  Handle text = SlotHandle(RecordOf(record)->text);
  if (!text) {
    text = pwml_NewHandle(0);
    if (!text) return false;
    RecordOf(record)->text = HandleSlot(text);
  }
  pwml_SetHandleSize(text, int32_t(rtf.size()));
  if (pwml_MemError() != 0) return false;
  std::memcpy(*text, rtf.constData(), size_t(rtf.size()));
  RecordOf(record)->textLength = int32_t(rtf.size());
  return true;
}

// A palette-relative colour of the document's colour index: each component's high byte.
bool IndexColour(int16_t index, COLORREF* out) {
  CTabHandle table = CurrentDocColorTable();
  if (!table || !*table) return false;
  const ColorTable* t = reinterpret_cast<const ColorTable*>(*table);
  if (index < 0 || index > t->ctSize) return false;
  const RGBColor& c = t->ctTable[index].rgb;
  *out = COLORREF(c.red >> 8) | COLORREF(c.green >> 8) << 8 | COLORREF(c.blue >> 8) << 16 | 0x02000000u;
  return true;
}

bool gShadowPass = false;
float gShadowOffset[2] = {0, 0};

// Draws the text of an open record on the graphics.
void DrawRecord(GrafPtr port, ObjectRecord* r, Handle record, Graphics* g) {
  Handle window = GetPortWindowRecord(port);
  WindowRecord* w = WindowRecordOf(window);
  // 2.
  double scale = 1.0;
  if (w && w->zoomDenominator) {
    const int resolution = w->resolution ? w->resolution : 72;
    scale = double(w->zoomNumerator) / double(w->zoomDenominator) * 72.0 / resolution;
  }
  // 4. The text rectangle in pixels of a 1:1 view at 72 dpi; the transform scales it.
  Rect local{};
  if (!(RecordOf(record)->flags & kStyledNoDraw)) {
    int16_t saved[3] = {0, 0, 0};
    if (w) {
      saved[0] = w->zoomNumerator, saved[1] = w->zoomDenominator, saved[2] = w->resolution;
      w->zoomNumerator = w->zoomDenominator = 1;
      w->resolution = 0;
    }
    LRect text = RecordOf(record)->textRect;
    LRectToRect(port, &text, &local, Point{0, 0});
    if (local.bottom < 0 || local.right < 0) {
      LRect bounds = r->bounds;
      LRectToRect(port, &bounds, &local, Point{0, 0});
    }
    if ((w = WindowRecordOf(window))) w->zoomNumerator = saved[0], w->zoomDenominator = saved[1], w->resolution = saved[2];
  }
  // 5.
  const QByteArray rtf = ReplaceObliqueness(RtfOf(record));
  if (rtf.isEmpty()) return;
  // 6. and 7.
  const int16_t angle = RecordOf(record)->angle;
  const pwgdiplus::GraphicsState state = g->Save();
  g->ScaleTransform(float(scale), float(scale));
  g->TranslateTransform(float(local.left), float(local.top));
  const float width = float(local.right - local.left), height = float(local.bottom - local.top);
  if (angle) {
    g->TranslateTransform(width / 2, height / 2);
    g->RotateTransform(float(angle));
    g->TranslateTransform(-width / 2, -height / 2);
  }
  g->SetTextRenderingHint(pwgdiplus::TextRenderingHintAntiAlias);
  g->SetSmoothingMode(pwgdiplus::SmoothingModeAntiAlias);
  g->SetCompositingQuality(pwgdiplus::CompositingQualityHighQuality);
  // 8. The shadow first, in its colour and moved by its offsets; the text's own offsets are
  // none while the text itself is drawn.
  TextStyle style{};
  std::memcpy(&style, r->attributes, sizeof style);
  COLORREF shadowColour = 0;
  const bool shadow = style.textShadowOn == 1 && IndexColour(style.textShadowColor, &shadowColour);
  if (shadow) {
    QByteArray recoloured = rtf;
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = CFM_COLOR;
    cf.crTextColor = shadowColour;
    ApplyRTFCharFormat(cf, &recoloured, RECT{0, 0, LONG(width), LONG(height)});
    const pwgdiplus::GraphicsState moved = g->Save();
    g->TranslateTransform(float(style.textShadowDx), float(style.textShadowDy));
    RECT shadowBox{0, 0, LONG(width), LONG(height)};
    // The text itself is kept as printed text; its shadow would only repeat it.
    const bool kept = g->SetKeepsPrintedText(false);
    gShadowPass = true;
    gShadowOffset[0] = float(style.textShadowDx), gShadowOffset[1] = float(style.textShadowDy);
    DrawRTFText(g, &shadowBox, recoloured, float(scale), float(angle), 0);
    gShadowPass = false;
    g->SetKeepsPrintedText(kept);
    g->Restore(moved);
    TextStyle cleared = style;
    cleared.textShadowDx = cleared.textShadowDy = 0;
    std::memcpy(r->attributes, &cleared, sizeof cleared);
  }
  // 9.
  RECT box{0, 0, LONG(width), LONG(height)};
  DrawRTFText(g, &box, rtf, float(scale), float(angle), 0);
  if (shadow) std::memcpy(r->attributes, &style, sizeof style);
  g->Restore(state);
}

// 1. The object drawn on the current graphics, or on one of the port's context for the call.
int16_t DrawRichText(GrafPtr port, ObjectRecord* r) {
  if (!r) return 0;
  if (!GetPortCanvas(port) && !gCurrentGraphics) return 1;
  Handle open = OpenRecordOf(r);
  Handle record = open ? open : OpenObjectText(port, r, true);
  if (!record) return 1;
  // The turn is the object's, kept with its stored text: a record opened here does not carry it.
  if (!open) RecordOf(record)->angle = TextAngleOf(r, record);
  if (Graphics* g = gCurrentGraphics) {
    // A printer lays the text out at its own resolution.
    bool fromGetDC = false;
    const HDC dc = GetOutputFlags().printing ? GetPortDrawDC(port, &fromGetDC) : HDC(0);
    CGdiplusRTFTextRenderer* renderer = GetRTFTextRenderer();
    const bool printer = dc && renderer && GetDeviceCaps(dc, TECHNOLOGY) == DT_RASPRINTER;
    if (printer) renderer->SetReferenceDevice(dc);
    if (g->GetLastStatus() == pwgdiplus::Ok) DrawRecord(port, r, record, g);
    if (printer) renderer->SetReferenceDevice(0);
    if (dc && fromGetDC) ReleasePortDrawDC(port, dc);
  } else {
    bool fromGetDC = false;
    if (const HDC dc = GetPortDrawDC(port, &fromGetDC)) {
      {
        Graphics own(dc);
        if (own.GetLastStatus() == pwgdiplus::Ok) DrawRecord(port, r, record, &own);
      }
      if (fromGetDC) ReleasePortDrawDC(port, dc);
    }
  }
  // 10.
  if (!open) DisposeStyledText(record);
  return 1;
}

double ScreenDpi() {
  const CGdiplusRTFTextRenderer* renderer = GetRTFTextRenderer();
  return renderer ? renderer->dpiX : 96.0;
}
double PageUnitsToScreen(int32_t units) { return units / 256.0 * ScreenDpi() / 72.0; }

// The box and text rectangles end where the measured text ends; with growOnly they only grow,
// to hold lines that no longer fit.
void FitRichTextHeight(Handle record, const QByteArray& rtf, bool growOnly = false) {
  StyledTextRecord* t = RecordOf(record);
  RECT measured{0, 0, LONG(PageUnitsToScreen(t->textRect.right - t->textRect.left)), 0};
  MeasureRTFText(rtf, &measured);
  if (measured.bottom <= 0) return;
  const int32_t height = int32_t(std::lround(measured.bottom * 72.0 / ScreenDpi() * 256.0));
  t = RecordOf(record);
  if (growOnly && height <= t->textRect.bottom - t->textRect.top) return;
  t->boxRect.bottom = t->boxRect.top + height;
  t->textRect.bottom = t->textRect.top + height;
}

// The object's frame follows its refitted text box: the box is what the text needs, and a frame
// left at the old height would clip or pad the text.
void FollowBoxHeight(GrafPtr port, ObjectRecord* r, int32_t oldBoxHeight, Handle record) {
  const StyledTextRecord* t = RecordOf(record);
  const int32_t step = (t->boxRect.bottom - t->boxRect.top) - oldBoxHeight;
  if (step == 0) return;
  const LRect old = r->bounds;
  r->bounds.bottom += step;
  r->geometry.bottom += step;
  if (port) {
    LRect area = old;
    InvalLRectMargin(port, &area);
    area = r->bounds;
    InvalLRectMargin(port, &area);
  }
}

int32_t BoxHeight(Handle record) { return RecordOf(record)->boxRect.bottom - RecordOf(record)->boxRect.top; }

// A paragraph format over the whole text, stored back (126).
int16_t ApplyParagraphFormat(GrafPtr port, ParagraphFormatMessage* message) {
  if (!message || !message->element.record) return 0;
  ObjectRecord* r = message->element.record;
  Handle open = OpenRecordOf(r);
  Handle record = open ? open : OpenObjectText(port, r, true);
  if (!record) return 0;
  QByteArray rtf = RtfOf(record);
  if (CGdiplusRTFTextRenderer* renderer = GetRTFTextRenderer()) {
    renderer->LoadRTFText(rtf);
    renderer->SetSelection(0, -1);
    renderer->SetParaFormat(message->format);
    rtf = renderer->SaveRTFText();
  }
  StoreRtf(record, rtf);
  const int32_t before = BoxHeight(record);
  FitRichTextHeight(record, rtf);
  if (!open) {
    LRect place = r->bounds;
    GetElementTextRect(r, &place);
    FollowBoxHeight(port, r, before, record);
    Handle flat = CloseStyledText(record, LPoint{place.top, place.left}, r->origin.v);
    if (!flat) return 0;
    Handle old = pwbytes::FromSlot<char*>(r->data);
    r->data = pwbytes::ToSlot(flat);
    if (IsValidHandle(old)) pwml_DisposeHandle(old);
  }
  DrawRichText(port, r);
  return 1;
}

// The document's colour index of an RTF colour; -1 when the document has no such colour.
int16_t ColourIndexOf(COLORREF colour) {
  for (int16_t i = 0; i < 256; ++i) {
    COLORREF at = 0;
    if (!IndexColour(i, &at)) break;
    if ((at & 0xFFFFFF) == (colour & 0xFFFFFF)) return i;
  }
  return -1;
}

// A text style change over the whole text (27), one attribute at a time.
int16_t ApplyTextStyle(GrafPtr port, AttributeChangeBlock* b) {
  if (!b || !b->record) return 0;
  ObjectRecord* r = b->record;
  TextStyle style{};
  std::memcpy(&style, b->block, sizeof style);
  const uint32_t mask = b->mask;
  const bool all = (mask & 0x40000000) && (mask & 0x400000);
  const auto wants = [&](uint32_t bit) { return all || (mask & bit); };
  Handle open = OpenRecordOf(r);
  Handle record = open ? open : OpenObjectText(port, r, true);
  if (!record) return 0;
  QByteArray rtf = RtfOf(record);
  LRect place = r->bounds;
  GetElementTextRect(r, &place);
  const RECT extent{0, 0, LONG(PageUnitsToScreen(RecordOf(record)->textRect.right - RecordOf(record)->textRect.left)), 0};
  const auto apply = [&](DWORD cfMask, auto fill) {
    CHARFORMAT2W cf{};
    cf.cbSize = sizeof cf;
    cf.dwMask = cfMask;
    fill(cf);
    ApplyRTFCharFormat(cf, &rtf, extent);
  };
  if (wants(0x200)) apply(CFM_SIZE, [&](CHARFORMAT2W& cf) { cf.yHeight = LONG(style.size) * 20; });
  if (wants(0x800)) apply(CFM_BOLD, [&](CHARFORMAT2W& cf) { cf.dwEffects = (style.face & 1) ? CFE_BOLD : 0; });
  if (wants(0x1000)) apply(CFM_ITALIC, [&](CHARFORMAT2W& cf) { cf.dwEffects = (style.face & 2) ? CFE_ITALIC : 0; });
  if (wants(0x2000))
    apply(CFM_UNDERLINE, [&](CHARFORMAT2W& cf) { cf.dwEffects = (style.face & 4) ? CFE_UNDERLINE : 0; });
  if (wants(0x20000))
    apply(CFM_STRIKEOUT, [&](CHARFORMAT2W& cf) { cf.dwEffects = (style.face & 0x40) ? CFE_STRIKEOUT : 0; });
  COLORREF colour = 0;
  if (wants(0x400) && IndexColour(style.color, &colour))
    apply(CFM_COLOR, [&](CHARFORMAT2W& cf) { cf.crTextColor = colour; });
  char16_t face[kFontNameChars] = {};
  if (wants(0x100) && GetFontNameForNumber(style.font, face)) {
    DWORD cfMask = CFM_FACE;
    if (wants(0x10)) cfMask |= CFM_CHARSET;
    apply(cfMask, [&](CHARFORMAT2W& cf) {
      for (int i = 0; i < 31 && face[i]; ++i) cf.szFaceName[i] = face[i];
      cf.bCharSet = BYTE(style.styleKey & 0xFF);
      cf.bPitchAndFamily = BYTE(uint16_t(style.styleKey) >> 8);
    });
  }
  // The shadow's colour, offsets and switch are the object's own, drawn beside the RTF text.
  if (mask & kStyleTextShadow) {
    TextStyle own{};
    std::memcpy(&own, r->attributes, sizeof own);
    std::memcpy(&own.textShadowColor, &style.textShadowColor, 4);
    std::memcpy(r->attributes, &own, sizeof own);
  }
  if (mask & 0x80000) {
    PARAFORMAT2 pf{};
    pf.cbSize = sizeof pf;
    pf.dwMask = PFM_ALIGNMENT;
    const int a = style.align & 0x0F;
    pf.wAlignment = a == 4 ? 2 : a == 2 ? 3 : 1;
    ApplyRTFParaFormat(pf, &rtf);
  }
  StoreRtf(record, rtf);
  const int32_t before = BoxHeight(record);
  // Copied properties change how the text looks, not the box a person sized: fitted to its
  // lines, a box dragged taller than them shrank.
  FitRichTextHeight(record, rtf, IsApplyingObjectFormat());
  if (!open) {
    FollowBoxHeight(port, r, before, record);
    Handle flat = CloseStyledText(record, LPoint{place.top, place.left}, r->origin.v);
    if (!flat) return 0;
    Handle old = pwbytes::FromSlot<char*>(r->data);
    r->data = pwbytes::ToSlot(flat);
    if (IsValidHandle(old)) pwml_DisposeHandle(old);
  }
  DrawRichText(port, r);
  return 1;
}

// The object's record again: the calls between uses may move its list.
ObjectRecord* RecordAgain(const ElementData& e, ObjectRecord* given) {
  if (!e.list) return given;
  ObjectRecord* r = ObjectRecordAt(e.list, e.index);
  return r ? r : given;
}

// Opens the text for the in-place editor (65): the editor is handed a copy of the object record
// with the text it holds and is started by message 7 to the object's procedure. Only an open
// record goes into the copy: the editor opens a closed text itself, and would give back (dispose
// of) a text it was handed for an object that is not open.
int16_t OpenForEditing(GrafPtr port, ElementData* e) {
  if (!e || !e->record) return 0;
  ObjectRecord* r = e->record;
  r->flags |= kObjSelected;
  SetRegenerateOnEdit(false);
  Handle open = OpenRecordOf(r);
  Handle flat = pwbytes::FromSlot<char*>(r->data);
  Handle text = open ? open : IsValidHandle(flat) ? flat : nullptr;
  if (!text) return 0;
  // The selection names the element, so that the editor finds the object it edits.
  if (Handle sel = GetPortSelectionRecord(port);
      e->list && IsValidHandle(sel) && pwml_GetHandleSize(sel) >= int32_t(sizeof(SelectionRecord))) {
    auto* s = reinterpret_cast<SelectionRecord*>(*sel);
    s->editIndex = e->index;
    s->editList = pwbytes::ToSlot(e->list);
  }
  ObjectRecord copy = *r;
  copy.data2 = open ? HandleSlot(open) : 0;
  ElementData forEditor = *e;
  forEditor.record = &copy;
  forEditor.proc = ObjectProcById(copy.proc);
  CallProcIfValid(copy.proc, kObjMsgActivate, port, &forEditor);
  r = RecordAgain(*e, r);
  LRect drawn = r->bounds;
  InvalLRectMargin(port, &drawn);
  return 1;
}

}  // namespace

QByteArray ReplaceObliqueness(QByteArray rtf) {
  static const QByteArray key("\\obliqueness1000");
  const qsizetype at = rtf.indexOf(key);
  if (at < 0) return rtf;
  const qsizetype from = at > 0 ? at - 1 : 0;
  rtf.replace(from, at + key.size() - from, " \\i ");
  return rtf;
}

int16_t RichTextObjectProc(int16_t message, GrafPtr port, void* data) {
  switch (message) {
    case kObjMsgDraw:
      return DrawRichText(port, static_cast<ObjectRecord*>(data));
    case kObjMsgFontsUsed:
    case kObjMsgFontsUsedAll: {
      gFontPassFlag = message == kObjMsgFontsUsedAll;
      auto* e = static_cast<ElementData*>(data);
      if (!e || !e->record) return 0;
      // The font pass draws in print mode: only the output layer's route sees it.
      if (!RTFOutputActive()) return 1;
      SetRTFRenderFlag(1);
      SetRTFRenderOption(1);
      if (gCurrentGraphics) DrawRichText(port, e->record);
      SetRTFRenderOption(0);
      SetRTFRenderFlag(0);
      return 1;
    }
    case kObjMsgSetTextStyle:
      return ApplyTextStyle(port, static_cast<AttributeChangeBlock*>(data));
    case kObjMsgKey: {
      const auto* key = static_cast<const TextKeyBlock*>(data);
      if (!key || key->character != kEnterKey) return 0;
      if (Handle list = GetPortObjectList(port)) DeselectAllObjects(port, list);
      return 1;
    }
    case kObjMsgPrepareCreation: {
      // The box is tracked as a rectangle; the text itself is made by 46.
      auto* td = static_cast<TrackData*>(data);
      if (!td) return 0;
      td->element.geometry = td->trackedRect;
      td->element.proc = ObjectProcId(RectObjectProc);
      return 1;
    }
    case kObjMsgTextProperty:
      return 1;
    case kObjMsgRichText:
      return ApplyParagraphFormat(port, static_cast<ParagraphFormatMessage*>(data));
    case kObjMsgOpenForEditing:
      return OpenForEditing(port, static_cast<ElementData*>(data));
    default:
      return TextElementMessage(message, port, data);
  }
}

bool RichTextStyleOf(const QByteArray& rtf, TextStyle* out) {
  if (!out) return false;
  *out = TextStyle{};
  CHARFORMAT2W cf{};
  cf.cbSize = sizeof cf;
  if (rtf.isEmpty() || !GetRTFCharFormat(&cf, rtf)) return false;
  // The inverse of ApplyTextStyle's mapping, so that a style read here and given back changes nothing.
  if (cf.dwMask & CFM_FACE) {
    char16_t face[kFontNameChars] = {};
    for (int i = 0; i < 31 && cf.szFaceName[i]; ++i) face[i] = cf.szFaceName[i];
    out->font = GetFontNumberForName(face);
  }
  out->size = int8_t(std::clamp<LONG>(cf.yHeight / 20, 1, 127));
  const DWORD effects = cf.dwEffects;
  out->face = uint8_t(((effects & CFE_BOLD) ? 1 : 0) | ((effects & CFE_ITALIC) ? 2 : 0) |
                      ((effects & CFE_UNDERLINE) ? 4 : 0) | ((effects & CFE_STRIKEOUT) ? 0x40 : 0));
  const int16_t colour = (effects & CFE_AUTOCOLOR) ? int16_t(1) : ColourIndexOf(cf.crTextColor);
  out->color = uint8_t(colour < 0 ? 1 : colour);
  out->styleKey = int16_t(uint16_t(cf.bPitchAndFamily) << 8 | cf.bCharSet);
  PARAFORMAT2 pf{};
  pf.cbSize = sizeof pf;
  GetRTFParaFormat(&pf, rtf);
  out->align = pf.wAlignment == PFA_RIGHT ? 4 : pf.wAlignment == PFA_CENTER ? 2 : 1;
  return true;
}

void InstallRichTextObjects() {
  InstallRTFTextRenderer();
  SetRichTextRoutine(RichTextObjectProc);
  // The palette's text tool makes its texts through the kind's procedure.
  RegisterObjectKindProc(kKindRichText, RichTextObjectProc);
}

bool RichTextShadowPass(float* dx, float* dy) {
  if (dx) *dx = gShadowPass ? gShadowOffset[0] : 0;
  if (dy) *dy = gShadowPass ? gShadowOffset[1] : 0;
  return gShadowPass;
}
