// The canvas's format commands: the selection's colours, pattern, line width and dash, its text's
// font, size, colour, alignment, spacing, face and option, the fill and attribute blocks the
// palettes apply, and the format picked up from one object and applied to others.
#include <cstring>
#include <vector>

#include "model/dirty_units.h"
#include "core/font_services.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "model/canvas.h"
#include "objects/canvas_engine_services.h"
#include "objects/canvas_text_services.h"
#include "objects/canvas_win_services.h"
#include "model/current_graphics.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_blocks.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/input/input.h"
#include "platform/messages/window_dc.h"
#include "platform/win32/keys.h"

namespace {

constexpr int32_t kColourCount = 122;
constexpr int32_t kPatternCount = 64;
constexpr int16_t kWindowMsgRememberTextStyle = 56;
// The two spacing values travel in the text shadow group's two words.
constexpr size_t kTextSpacingFirst = 16;
constexpr size_t kTextSpacingSecond = 20;

Handle SelectionHandle(GrafPtr port) {
  Handle h = GetPortSelectionRecord(port);
  return h && *h ? h : nullptr;
}

// A copy: the record moves with its block.
bool SelectionCopy(GrafPtr port, SelectionRecord* out) {
  Handle h = SelectionHandle(port);
  if (!h) return false;
  std::memcpy(out, *h, sizeof *out);
  return true;
}

// One byte of the selection's shared attributes, gathered first; 0 without a selection record.
int8_t SelectionAttributeByte(GrafPtr port, size_t at) {
  if (!SelectionHandle(port)) return 0;
  UpdateSelectionInfo(port);
  SelectionRecord sel;
  if (!SelectionCopy(port, &sel)) return 0;
  uint8_t bytes[sizeof(ObjectAttributes)];
  std::memcpy(bytes, &sel.selAttributes, sizeof bytes);
  return int8_t(bytes[at]);
}

void SendAttributes(GrafPtr port, uint32_t mask, const ObjectAttributes& attributes) {
  AttributeChangeBlock block{};
  block.invalidate = 1;
  block.mask = mask;
  std::memcpy(block.block, &attributes, sizeof attributes);
  CanvasWindowProc(kObjMsgSetAttributes, port, &block);
}

int32_t SendTextStyle(GrafPtr port, uint32_t mask, const TextStyle& style) {
  AttributeChangeBlock block{};
  block.invalidate = 1;
  block.mask = mask;
  std::memcpy(block.block, &style, sizeof style);
  return CallWindowProc(port, kObjMsgSetTextStyle, &block);
}

bool gFormatRemembered = false;
bool gApplyingFormat = false;
// The pictures of the remembered format: the object's own (first) and its chart's (second).
Handle gRememberedPicture[2] = {nullptr, nullptr};

void DisposeRememberedPicture(int which) {
  if (gRememberedPicture[which]) pwml_DisposeHandle(gRememberedPicture[which]);
  gRememberedPicture[which] = nullptr;
}

struct FormatSource {
  uint32_t flags = 0;
  uint16_t kind = 0;
  uint8_t attributes[32] = {};
  uint32_t link = 0;  // the attached list of a picture fill
};

// The object a format is picked up from: in the port's list, or in the sub-list of the chart
// object at chartIndex; by singleIndex outside a chart, else by elementIndex.
bool FormatObject(GrafPtr port, const SelectionRecord& sel, FormatSource* out) {
  Handle list = GetPortObjectList(port);
  if (sel.chartIndex >= 0) {
    const ObjectRecord* chart = list ? ObjectRecordAt(list, sel.chartIndex) : nullptr;
    list = chart ? pwbytes::FromSlot<char*>(chart->data) : nullptr;
  }
  const int16_t index = sel.chartId < 0 ? sel.singleIndex : sel.elementIndex;
  if (!list || index < 0) return false;
  const ObjectRecord* r = ObjectRecordAt(list, index);
  if (!r) return false;
  out->flags = r->flags;
  out->kind = r->kind;
  out->link = r->link;
  std::memcpy(out->attributes, r->attributes, sizeof out->attributes);
  return true;
}

// A text object's own style, as its window procedure keeps it for the text bar; the selection's
// when the procedure does not answer.
TextStyle TextStyleFromWindow(GrafPtr port, const TextStyle& selection) {
  CallWindowProc(port, kWindowMsgRememberTextStyle, nullptr);
  AttributeChangeBlock block{};
  if (!CallWindowProc(port, kObjMsgGetTextStyle, &block)) return selection;
  TextStyle style;
  std::memcpy(&style, block.block, sizeof style);
  return style;
}

// Picture n of the chart's picture list, the chart made current first; nil when it has none.
Handle ChartPicture(Handle doc, int16_t chartId, uint8_t n) {
  if (CanvasSetCurrentChart(doc, chartId) != kStatusOK) return nullptr;
  return CanvasGetChartPicture(n);
}

constexpr uint32_t kObjPictureFill = 0x2000000;
constexpr uint8_t kFillFromChartPicture = 0x20;

bool IsTextKind(uint16_t kind) { return kind == 34 || kind == 49; }

}  // namespace

bool IsObjectFormatRemembered() { return gFormatRemembered; }

bool IsApplyingObjectFormat() { return gApplyingFormat; }

Handle GetRememberedFormatPicture(int16_t which) { return which == 0 || which == 1 ? gRememberedPicture[which] : nullptr; }

void ForgetRememberedFormat() {
  // The Toolbox restarts with the core: the handles are gone with it.
  gRememberedPicture[0] = gRememberedPicture[1] = nullptr;
  gFormatRemembered = false;
}

bool CPWCanvas::ApplyAttributesToSelection(uint32_t mask, const ObjectAttributes* attributes) {
  if (mask == 0 || !attributes || !port) return true;
  AttributeChangeBlock block{};
  block.invalidate = 1;
  block.mask = mask;
  std::memcpy(block.block, attributes, sizeof *attributes);
  const bool changed = SendAttributesToObjects(port, GetPortObjectList(port), &block, true) != 0;
  if (changed) SetDocDirty(1);
  InstallPalette(1);
  RefreshSelection();
  // The palettes take true as "nothing left to do".
  return !changed;
}

int8_t CPWCanvas::GetSelectionLineColor(bool first) {
  return SelectionAttributeByte(port, first ? offsetof(ObjectAttributes, lineColor)
                                            : offsetof(ObjectAttributes, lineBackColor));
}

bool CPWCanvas::SetSelectionLineColor(int32_t index, bool second) {
  if (index < 0 || index >= kColourCount || !port) return false;
  ObjectAttributes a{};
  (second ? a.lineBackColor : a.lineColor) = uint8_t(index);
  SendAttributes(port, second ? 0x20 : 0x8, a);
  RefreshSelection();
  return true;
}

int8_t CPWCanvas::GetSelectionFillColor(bool first) {
  return SelectionAttributeByte(port, first ? offsetof(ObjectAttributes, fillColor)
                                            : offsetof(ObjectAttributes, fillBackColor));
}

bool CPWCanvas::SetSelectionFillColor(int32_t index, bool first) {
  if (index < 0 || index >= kColourCount || !port) return false;
  ObjectAttributes a{};
  (first ? a.fillColor : a.fillBackColor) = uint8_t(index);
  GrafPtr saved = nullptr;
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  SendAttributes(port, first ? 0x4 : 0x10, a);
  pwml_MacSetPort(saved);
  InstallPalette(1);
  RefreshSelection();
  return true;
}

int8_t CPWCanvas::GetSelectionPattern() { return SelectionAttributeByte(port, offsetof(ObjectAttributes, fillPattern)); }

bool CPWCanvas::SetSelectionPattern(int32_t pattern) {
  if (pattern < 0 || pattern >= kPatternCount || !port) return false;
  ObjectAttributes a{};
  a.fillPattern = uint8_t(pattern);
  SendAttributes(port, 0x1, a);
  RefreshSelection();
  return true;
}

// The width is the attribute block's 16-bit field in 1/256 point: the palettes send 256 for one
// point, which a byte would have turned into 0.
int16_t CPWCanvas::GetSelectionLineWidth() {
  if (!SelectionHandle(port)) return 0;
  UpdateSelectionInfo(port);
  SelectionRecord sel;
  if (!SelectionCopy(port, &sel)) return 0;
  return sel.selAttributes.lineWidth;
}

bool CPWCanvas::SetSelectionLineWidth(int16_t width) {
  if (!port) return false;
  ObjectAttributes a{};
  a.lineWidth = width;
  SendAttributes(port, 0x40, a);
  RefreshSelection();
  return true;
}

int8_t CPWCanvas::GetSelectionDashStyle() { return SelectionAttributeByte(port, offsetof(ObjectAttributes, lineStyle)); }

bool CPWCanvas::SetSelectionDashStyle(int8_t style) {
  if (!port) return false;
  ObjectAttributes a{};
  a.lineStyle = uint8_t(style);
  SendAttributes(port, 0x400000, a);
  RefreshSelection();
  return true;
}

// With nothing selected the text bar's changes go into the page's style for new texts (the
// window's message 27 keeps them there), where the next text takes them; once they were dropped,
// and the bar showed a size the next text did not get.
void CPWCanvas::ShowNewTextStyleWhenNoneSelected(bool none) {
  if (none) RefreshSelection();
}

void CPWCanvas::SetSelectionTextSize(int32_t size) {
  const bool none = !HasSelection();
  TextStyle s{};
  s.size = int8_t(size);
  SendTextStyle(port, 0x40000200, s);
  RefitSelectedTextObjects();
  ShowNewTextStyleWhenNoneSelected(none);
}

void CPWCanvas::SetSelectionTextColor(int32_t colour) {
  TextStyle s{};
  s.color = uint8_t(colour);
  SendTextStyle(port, 0x40000400, s);
  RefreshSelection();
}

void CPWCanvas::SetSelectionTextAlignment(int32_t alignment) {
  const bool none = !HasSelection();
  TextStyle s{};
  s.align = uint8_t(alignment);
  SendTextStyle(port, 0x40080000, s);
  ShowNewTextStyleWhenNoneSelected(none);
}

void CPWCanvas::SetSelectionFont(const char16_t* faceName, uint8_t charSet, uint8_t pitchAndFamily) {
  if (!faceName) return;
  const bool none = !HasSelection();
  TextStyle s{};
  s.font = GetFontNumberForName(faceName);
  s.styleKey = int16_t(uint16_t(pitchAndFamily) << 8 | charSet);
  SendTextStyle(port, pitchAndFamily ? 0x40000110 : 0x40000100, s);
  RefitSelectedTextObjects();
  ShowNewTextStyleWhenNoneSelected(none);
}

void CPWCanvas::SetSelectionTextSpacing(const int32_t values[2]) {
  if (!values || !HasSelection()) return;
  TextStyle s{};
  pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(&s) + kTextSpacingFirst, uint32_t(values[0]));
  pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(&s) + kTextSpacingSecond, uint32_t(values[1]));
  // The text objects measure their new spacing on a surface over the screen.
  const HDC screen = pwmessages::GetDC(0);
  PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(screen));
  SendTextStyle(port, 0x408000C0, s);
  delete gCurrentGraphics;
  gCurrentGraphics = nullptr;
  PopCurrentGraphics();
  RefreshSelection();
  if (screen) pwmessages::ReleaseDC(0, screen);
}

void CPWCanvas::SetSelectionTextFace(int32_t flags, uint8_t face, int32_t extra) {
  const bool none = !HasSelection();
  TextStyle s{};
  s.face = face;
  s.styleKey = int16_t(extra);
  SendTextStyle(port, uint32_t(flags) | 0x60000000, s);
  ShowNewTextStyleWhenNoneSelected(none);
}

int16_t CPWCanvas::SetSelectionTextOption(int32_t value) {
  if (!HasSelection()) return 0;
  TextStyle s{};
  s.styleKey = int16_t(value);
  return int16_t(SendTextStyle(port, 0x40000010, s));
}

void CPWCanvas::SendSelectionTextMessage(void* block) {
  if (block && !HasSelection()) return;
  CallWindowProc(port, kObjMsgRemeasureText, block);
}

void CPWCanvas::ApplyFillToSelection() {
  SelectionRecord sel;
  if (!SelectionCopy(port, &sel)) return;
  PrepareUndo(7);
  ObjectAttributes a{};
  const ObjectAttributes& s = sel.selAttributes;
  a.fillColor = s.fillColor < kColourCount ? s.fillColor : 0;
  a.fillBackColor = s.fillBackColor < kColourCount ? s.fillBackColor : 0;
  if (s.fillMode == 0 || s.fillParam2 == 0) {
    a.fillMode = 129;
    a.fillParam1 = 0;
    a.fillParam2 = 80;
  } else {
    a.fillMode = s.fillMode;
    a.fillParam1 = s.fillParam1;
    a.fillParam2 = s.fillParam2;
  }
  const bool alt = pwinput::GetAsyncKeyState(VK_MENU) & 0x8000;
  SendAttributes(port, alt ? 0x200000 : 0x200014, a);
  InstallPalette(0);
  RefreshSelection();
}

void CPWCanvas::CopyOrApplyObjectFormat(int16_t pickUp) {
  SelectionRecord sel;
  if (!SelectionCopy(port, &sel)) return;
  FormatSource object;
  if (!FormatObject(port, sel, &object)) return;
  const bool chartText = object.flags & kObjHasText;
  ObjectAttributes attributes{};
  TextStyle style{};
  GetDefaultAttributes(&attributes, &style);
  if (!pickUp) {
    PrepareUndo(7);
    struct Applying {
      Applying() { gApplyingFormat = true; }
      ~Applying() { gApplyingFormat = false; }
    } applying;
    if (chartText || IsTextKind(object.kind)) {
      AttributeChangeBlock block{};
      block.invalidate = 1;
      block.mask = 0x53780001;
      std::memcpy(block.block, &style, sizeof style);
      ::ApplyTextStyleToSelection(port, &block);
      SetDocDirty(1);
    }
    if (!chartText) {
      AttributeChangeBlock block{};
      block.invalidate = 1;
      block.mask = 0x60187F;
      std::memcpy(block.block, &attributes, sizeof attributes);
      ::ApplyAttributesToSelection(port, &block);
      SetDocDirty(1);
    }
    RefreshSelection();
    return;
  }
  Handle doc = GetCanvasDocRecord(this);
  DisposeRememberedPicture(0);
  if (chartText) {
    DisposeRememberedPicture(1);
    if (sel.selAttributes.fillFlags & kFillFromChartPicture)
      gRememberedPicture[1] = ChartPicture(doc, sel.chartId, sel.selAttributes.fillParam3);
    style = sel.selTextStyle;
    attributes = ObjectAttributes{};
    attributes.fillPattern = style.styleByte11;
    attributes.fillColor = attributes.lineColor = style.styleByte10;
    attributes.fillBackColor = attributes.lineBackColor = style.styleByte25;
    attributes.linePattern = 1;
    attributes.lineWidth = 256;
  } else {
    style = IsTextKind(object.kind) ? TextStyleFromWindow(port, sel.selTextStyle) : sel.selTextStyle;
    style.styleByte10 = sel.selAttributes.fillColor;
    style.styleByte25 = sel.selAttributes.fillBackColor;
    style.styleByte11 = sel.selAttributes.fillPattern;
    attributes = sel.selAttributes;
    // The object's own picture fill is remembered as a stream of a copy: writing stores the
    // symbol font of texts as -3, which the live list must keep.
    if (object.flags & kObjPictureFill) {
      if (Handle fill = pwbytes::FromSlot<char*>(object.link))
        gRememberedPicture[0] = FlattenObjectListCopy(port, fill, false, kCopyChartsAsEmpty | kCopyLayoutObjects);
    } else if (sel.chartIndex >= 0 &&
               (object.attributes[offsetof(ObjectAttributes, fillFlags)] & kFillFromChartPicture))
      gRememberedPicture[0] = ChartPicture(doc, sel.chartId, object.attributes[offsetof(ObjectAttributes, fillParam3)]);
  }
  SetDefaultAttributes(&attributes, &style);
  gFormatRemembered = true;
}

void CPWCanvas::ApplyShadowToSelection() {
  if (!SelectionHandle(port)) return;
  UpdateSelectionInfo(port);
  PrepareUndo(7);
  SelectionRecord sel;
  if (!SelectionCopy(port, &sel)) return;
  Handle list = GetCurrentChartType(false) > 0 ? pwbytes::FromSlot<char*>(sel.chartList) : GetPortObjectList(port);
  ObjectAttributes a = sel.selAttributes;
  if (a.shadowOn == 0) {
    if (a.shadowDx != 0 && a.shadowDy != 0) {
      a.shadowOn = 1;
      if (a.shadowColor >= kColourCount) a.shadowColor = 1;
      if (a.shadowBackColor >= kColourCount) a.shadowBackColor = 0;
    } else {
      a.shadowColor = 1;
      a.shadowBackColor = 0;
      a.shadowOn = 1;
      a.shadowPattern = 3;
      a.shadowDx = 5;
      a.shadowDy = 5;
    }
  }
  if (a.fillMode == 0 || a.fillParam2 == 0) {
    a.fillMode = 129;
    a.fillParam1 = 238;
    a.fillParam2 = 80;
  }
  TextStyle textShadow = sel.selTextStyle;
  textShadow.textShadowColor = a.shadowColor;
  textShadow.textShadowDx = a.shadowDx;
  textShadow.textShadowDy = a.shadowDy;
  textShadow.textShadowOn = a.shadowOn;
  // The objects are gathered first: each message may move the list's block.
  struct Target {
    int16_t index;
    bool text;
  };
  std::vector<Target> targets;
  ObjectLoopData loop;
  if (list && BeginObjectLoop(port, list, &loop, 1, kObjLocked)) {
    do {
      const ObjectRecord* r = loop.record();
      if (!(r->flags & kObjSelected)) continue;
      targets.push_back({loop.index, IsTextKind(r->kind) && r->data != 0});
    } while (NextObjectInLoop(&loop));
    EndObjectLoop(&loop);
  }
  // Locked while the records are handed to their procedures.
  const int8_t state = list ? pwml_HGetState(list) : 0;
  if (!targets.empty()) pwml_HLock(list);
  for (const Target& t : targets) {
    ObjectRecord* r = ObjectRecordAt(list, t.index);
    if (!r) continue;
    AttributeChangeBlock block{};
    block.invalidate = 1;
    block.record = r;
    if (t.text) {
      block.mask = 0x40800000;
      std::memcpy(block.block, &textShadow, sizeof textShadow);
      CallProcIfValid(r->proc, kObjMsgSetTextStyle, port, &block);
    } else {
      block.mask = 0x800;
      std::memcpy(block.block, &a, sizeof a);
      CallProcIfValid(r->proc, kObjMsgSetAttributes, port, &block);
    }
  }
  if (!targets.empty()) pwml_HSetState(list, state);
  RefreshSelection();
}
