#include "output/pdf_painter.h"

#include <hpdf_pages.h>
#include <hpdf_streams.h>
#include <hpdf_utils.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "core/core_vars.h"
#include "draw/patterns.h"
#include "draw/screen_dpi.h"
#include "model/doc_record.h"
#include "model/document_bridge.h"
#include "model/window_record.h"
#include "objects/color_override.h"
#include "objects/dashed_outline.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/ps_driver.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/registry/registry.h"
#include "platform/uisink/uisink.h"

namespace pwoutput {

namespace {

constexpr uint8_t kBlendStepFlag = 0x01;
constexpr int kMaxDashCount = 6;

ObjectAttributes AttributesOf(const ObjectRecord* r) {
  ObjectAttributes a;
  std::memcpy(&a, r->attributes, sizeof a);
  return a;
}

int16_t StatusOf(HPDF_STATUS s) { return int16_t(s); }

Handle CurrentDoc() {
  if (GrafPtr port = GetCurrentCanvasPort())
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      if (Handle doc = pwbytes::FromSlot<char*>(w->docRecord); doc && *doc) return doc;
  return GetCurrentDocRecord();
}

// The red, green and blue channels (0-10000) of a colour index; black outside the list.
void Channels(int16_t index, int32_t out[3]) {
  out[0] = out[1] = out[2] = 0;
  const DocRecord* d = DocRecordOf(CurrentDoc());
  Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
  if (!table || !*table || index < 0) return;
  const Size size = pwml_GetHandleSize(table);
  if (size < 2) return;
  const int32_t count = pwbytes::GetI16LE(*table);
  if (index >= count || size < 2 + (Size(index) + 1) * kDocColorEntrySize) return;
  const char* entry = *table + 2 + int32_t(index) * kDocColorEntrySize;
  for (int i = 0; i < 3; ++i) out[i] = pwbytes::GetI16LE(entry + 2 * i);
}

HPDF_STATUS SetFill(HPDF_Page page, const float rgb[3]) { return HPDF_Page_SetRGBFill(page, rgb[0], rgb[1], rgb[2]); }

HPDF_STATUS PageError(HPDF_Page page) {
  const HPDF_STATUS s = page && page->error ? HPDF_Error_GetCode(page->error) : HPDF_INVALID_PAGE;
  return s ? s : HPDF_INVALID_PAGE;
}

}  // namespace

HPDF_Page PdfPageOfContextId(uint32_t contextId) {
  auto* context = pwregistry::LookupAs<PSContext>(contextId, pwregistry::Kind::Object);
  if (!context || context != gPSContext) return nullptr;
  return static_cast<HPDF_Page>(context->pdfPage);
}

void GetColorListRGB(int16_t colourIndex, float rgb[3]) {
  int32_t c[3];
  Channels(colourIndex, c);
  for (int i = 0; i < 3; ++i) rgb[i] = float(c[i] / 10000.0);
}

void GetBlendStepColor(const ObjectRecord* object, float rgb[3]) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (!object) return;
  const uint8_t* s = object->attributes;
  uint8_t steps = uint8_t(s[29] - 1);
  if (steps == 0) steps = 1;
  int32_t k = int32_t(s[10]) - 1;
  if (k < 0) k = 0;
  int32_t first[3], last[3];
  Channels(s[5], first);
  Channels(s[25], last);
  for (int i = 0; i < 3; ++i) {
    const int16_t channel = int16_t(first[i] + k * ((last[i] - first[i]) / int32_t(steps)));
    rgb[i] = float(channel / 10000.0);
  }
}

int16_t PdfSetStrokeColor(HPDF_Page page, const ObjectRecord* object) {
  const ObjectAttributes a = AttributesOf(object);
  float rgb[3];
  GetColorListRGB(OverriddenColorIndex(a.lineColor), rgb);
  return StatusOf(HPDF_Page_SetRGBStroke(page, rgb[0], rgb[1], rgb[2]));
}

int16_t PdfSetBlendFillColor(HPDF_Page page, const ObjectRecord* object) {
  const ObjectAttributes a = AttributesOf(object);
  const double f = a.fillParam3 == 1 || a.fillParam2 == 0 ? 0.0 : double(a.fillParam3) / double(a.fillParam2);
  int32_t fill[3], back[3];
  Channels(a.fillColor, fill);
  Channels(a.fillBackColor, back);
  float rgb[3];
  for (int i = 0; i < 3; ++i) rgb[i] = float((fill[i] + (back[i] - fill[i]) * f) / 10000.0);
  return StatusOf(SetFill(page, rgb));
}

int16_t PdfSetFillColor(HPDF_Page page, const ObjectRecord* object) {
  const ObjectAttributes a = AttributesOf(object);
  int16_t fore, back;
  if (object->kind == kKindChartText) {
    // Only the frame colour is defined for these: every pattern takes it.
    fore = back = object->attributes[10];
  } else {
    fore = OverriddenColorIndex(a.fillColor);
    back = OverriddenColorIndex(a.fillBackColor);
  }
  float rgb[3];
  if (a.fillPattern == 2) {
    GetColorListRGB(back, rgb);
  } else if (a.fillPattern == 3) {
    GetColorListRGB(fore, rgb);
  } else if (const int16_t n = GetPatternTintIndex(a.fillPattern)) {
    const double t = TintInk(n);
    int32_t f[3], b[3];
    Channels(fore, f);
    Channels(back, b);
    for (int i = 0; i < 3; ++i) rgb[i] = float((t * f[i] + (1.0 - t) * b[i]) / 10000.0);
  } else {
    GetColorListRGB(fore, rgb);
  }
  return StatusOf(SetFill(page, rgb));
}

bool PdfSetFill(HPDF_Page page, const ObjectRecord* object, uint8_t) {
  const ObjectAttributes a = AttributesOf(object);
  if (a.fillPattern == 1) return false;
  if ((a.fillFlags & kBlendStepFlag) && a.fillParam2 != 0)
    PdfSetBlendFillColor(page, object);
  else
    PdfSetFillColor(page, object);
  return true;
}

int16_t PdfSetDash(HPDF_Page page, const ObjectRecord* object, uint32_t phase) {
  const uint8_t dash = AttributesOf(object).lineStyle;
  if ((dash & kLineStyleDashMask) == 0) return StatusOf(HPDF_Page_SetDash(page, nullptr, 0, 0));
  double scale = 1.0;
  if (dash & kLineStyleDouble) scale *= 2.0;
  if (dash & kLineStyleHalf) scale *= 0.5;
  uint8_t entry[7];
  GetDashPattern(dash, entry);
  const int n = entry[0] < 7 ? entry[0] : 0;
  if (n == 0) return 0;
  HPDF_UINT16 values[kMaxDashCount];
  for (int i = 0; i < n; ++i) {
    const auto v = HPDF_UINT16(entry[1 + i] * scale);
    // libharu refuses a zero length and then fails the rest of the document.
    values[i] = v == 0 ? 1 : v;
  }
  HPDF_STATUS s = HPDF_Page_SetDash(page, values, HPDF_UINT(n), phase);
  if (s) return StatusOf(s);
  s = HPDF_Page_SetLineCap(page, (dash & kLineStyleRoundEnds) ? HPDF_ROUND_END : HPDF_BUTT_END);
  return StatusOf(s);
}

int16_t PdfSetGraphicsState(HPDF_Page page, const ObjectRecord* object, int16_t* paintType, uint8_t flag) {
  int16_t type = 1000;
  if (paintType) *paintType = type;
  if (!object) return 0;
  const ObjectAttributes a = AttributesOf(object);
  const double w = a.lineWidth / 256.0;
  if (w > 0) {
    if (HPDF_STATUS s = HPDF_Page_SetLineWidth(page, HPDF_REAL(w))) return StatusOf(s);
    if (a.linePattern > 1) {
      if (int16_t s = PdfSetStrokeColor(page, object)) return s;
      type = 1002;
      if (paintType) *paintType = type;
      if (int16_t s = PdfSetDash(page, object, 0)) return s;
    }
  }
  if (PdfSetFill(page, object, flag)) type = type == 1002 ? 1003 : 1001;
  if (paintType) *paintType = type;
  return 0;
}

int16_t PdfGraphicsPaint(HPDF_Page page, const pwgdiplus::GraphicsPath* path, int16_t paintType, bool close) {
  if (!path || path->GetPointCount() <= 0) return 0;
  const int32_t dpiX = GetScreenDpiX() > 0 ? GetScreenDpiX() : 96;
  const int32_t dpiY = GetScreenDpiY() > 0 ? GetScreenDpiY() : 96;
  const double sx = 72.0 / dpiX, sy = 72.0 / dpiY;
  const int count = path->GetPointCount();
  std::vector<pwgdiplus::PointF> points(static_cast<size_t>(count));
  std::vector<BYTE> types(static_cast<size_t>(count));
  path->GetPathPoints(points.data(), count);
  path->GetPathTypes(types.data(), count);
  auto X = [&](int i) { return HPDF_REAL(points[size_t(i)].X * sx); };
  auto Y = [&](int i) { return HPDF_REAL(points[size_t(i)].Y * sy); };
  bool haveStart = false;
  HPDF_REAL startX = 0, startY = 0;
  for (int i = 0; i < count; ++i) {
    const BYTE type = BYTE(types[size_t(i)] & ~(pwgdiplus::PathPointTypeDashMode | pwgdiplus::PathPointTypePathMarker));
    switch (type) {
      case pwgdiplus::PathPointTypeStart:
        // A new figure only moves: a line back to an open figure's start is not on the screen.
        HPDF_Page_MoveTo(page, X(i), Y(i));
        startX = X(i), startY = Y(i), haveStart = true;
        break;
      case pwgdiplus::PathPointTypeLine:
        HPDF_Page_LineTo(page, X(i), Y(i));
        break;
      case pwgdiplus::PathPointTypeBezier:
        if (i + 2 < count) HPDF_Page_CurveTo(page, X(i), Y(i), X(i + 1), Y(i + 1), X(i + 2), Y(i + 2));
        i += 2;
        break;
      case pwgdiplus::PathPointTypeLine | pwgdiplus::PathPointTypeCloseSubpath:
        HPDF_Page_LineTo(page, X(i), Y(i));
        if (haveStart) HPDF_Page_LineTo(page, startX, startY);
        haveStart = false;
        break;
      default:
        break;
    }
  }
  if (close) HPDF_Page_ClosePath(page);
  HPDF_STATUS s = 0;
  switch (paintType) {
    case 1001: s = HPDF_Page_Fill(page); break;
    case 1002: s = HPDF_Page_Stroke(page); break;
    case 1003: s = HPDF_Page_FillStroke(page); break;
    default: return 0;
  }
  if (s) pwui::MessageBox(pwmessages::MainFrameWindow(), QStringLiteral("PdfGraphicsPaint - bad gmode"), QString(), MB_ICONERROR);
  return StatusOf(s);
}

int16_t PdfEmitComment(HPDF_Page page, const char* text) {
  if (!page || !page->attr) return StatusOf(HPDF_INVALID_PAGE);
  char line[260];
  // A longer text is cut, but the line still ends.
  if (std::snprintf(line, sizeof line, "%% %s\r", text ? text : "") >= int(sizeof line)) line[sizeof line - 2] = '\r';
  char buffer[512];
  std::memset(buffer, 0, sizeof buffer);
  HPDF_StrCpy(buffer, line, buffer + 511);
  auto* attr = static_cast<HPDF_PageAttr>(page->attr);
  if (HPDF_Stream_WriteStr(attr->stream, buffer) != HPDF_OK) return StatusOf(PageError(page));
  return 0;
}

}  // namespace pwoutput
