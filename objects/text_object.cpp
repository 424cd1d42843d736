/*
 * Supplies the geometry, font settings and numbering that text objects need around their drawing.
 * FillTextTransformRecord gathers a record's boxes and measured size; the text box routines turn
 * that into corners or a matrix, which the outline, corner and transform procedures then use.
 * Objects without the free-transform flag skip this and use their bounds. Numbering walks a list
 * with a callback that shares three file-level counters, so two walks must not overlap.
 */
#include "objects/text_object.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/font_services.h"
#include "core/port_links.h"
#include "core/text_run_list.h"
#include "objects/gdiplus_objects.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "objects/polygon_build.h"
#include "objects/text_box_corners.h"
#include "objects/text_gdip.h"
#include "platform/bytes.h"
#include "platform/gdiplus/text.h"

using namespace pwgdiplus;

namespace {
// The numbering counters, valid during one RenumberTextObjects.
int16_t gOrdinal = 0, gTextSequence = 0, gBulletSequence = 0;

bool IsTextKind(uint16_t kind) { return kind == kKindText || kind == kKindLayoutFirst + 1; }
bool IsBulletKind(uint16_t kind) { return kind == kKindBulletText || kind == kKindLayoutFirst + 2; }

// Called once for each object. Texts, bullets and charts with the numbered part share one ordinal,
// while texts and bullets each have a sequence of their own. For text, numbered chart, bullet,
// text, the three text records receive ordinal and sequence 1/1, 3/1 and 4/2; the chart uses up
// ordinal 2 but is not written to.
int16_t NumberTextObject(GrafPtr, ObjectLoopData* loop) {
  ObjectRecord* r = loop->record();
  const bool numbered = IsTextKind(r->kind) || IsBulletKind(r->kind);
  if (r->kind == kKindLayoutFirst) return 0;
  // Marked titles leave before any counter moves, so they take no number and leave no gap.
  if (numbered && pwbytes::GetI32LE(reinterpret_cast<const char*>(r) + kLayoutTitleMarkOffset) == kLayoutTitleMark)
    return 0;
  if (numbered || (IsChartObjectKind(int16_t(r->kind)) && r->chartPart == kNumberedChartPart)) ++gOrdinal;
  if (!numbered) return 0;
  // A reference, so that the increment reaches the shared counter and not a copy.
  int16_t& sequence = IsTextKind(r->kind) ? gTextSequence : gBulletSequence;
  ++sequence;
  r->chartId = gOrdinal;
  r->chartPart = sequence;
  // Locked objects hold their numbers negated, such as -3 and -1. The values come fresh from the
  // counters, so numbering again does not flip the sign back.
  if (r->chartPart != 0 && (r->flags & kObjLocked)) {
    r->chartId = int16_t(-r->chartId);
    r->chartPart = int16_t(-r->chartPart);
  }
  return 0;
}

// Records in the low arena fit a slot; a record elsewhere (a caller's copy) is not named.
uint32_t RecordSlot(const ObjectRecord* record) {
  return uintptr_t(record) <= UINT32_MAX ? pwbytes::ToSlot(record) : 0;
}
}  // namespace

void SetPortTextStyle(const TextStyle* style) {
  if (!style) return;
  pwml_TextFont(style->font);
  pwml_TextSize(style->size);
  pwml_TextFace(style->face);
  ForeColorFromIndex(style->color);
}

// The first word holds the font in its low 16 bits, then the size and the face in a byte each; the
// second holds the colour index in bits 8 to 15. 0x010C0003 is font 3, size 12, face 1.
void SetPortTextFromPacked(GrafPtr port, const uint32_t packed[2]) {
  if (!packed) return;
  int16_t size = int16_t((packed[0] >> 16) & 0xFF);
  const WindowRecord* w = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  // Both zoom terms must be positive, which also rules out division by zero. At 1/2 zoom size 12
  // becomes 6, and size 3 would become 1 but is held at 2; at equal terms the size is used as it
  // stands.
  if (w && w->zoomDenominator > 0 && w->zoomNumerator > 0 && w->zoomNumerator != w->zoomDenominator)
    size = int16_t(std::max<int32_t>(2, int32_t(size) * w->zoomNumerator / w->zoomDenominator));
  pwml_TextFont(int16_t(packed[0] & 0xFFFF));
  pwml_TextSize(size);
  pwml_TextFace(int16_t(packed[0] >> 24));
  ForeColorFromIndex(int16_t((packed[1] >> 8) & 0xFF));
}

int16_t RenumberTextObjects(GrafPtr port, Handle list) {
  // The counters outlive the call, so without this reset a second list would carry on from the
  // first one's numbers.
  gOrdinal = gTextSequence = gBulletSequence = 0;
  ForEachObject(port, NumberTextObject, list);
  return 1;
}

int16_t MeasureStringGdip(const char16_t* text, const MeasureFont* request, int32_t* width, int32_t* height) {
  if (!text || !request) return 0;
  char16_t name[kFontNameChars] = {};
  GetFontNameForNumber(request->font, name);
  // The one-pixel image is never drawn on; it only provides a graphics object to measure with.
  QImage surface(1, 1, QImage::Format_ARGB32);
  Graphics graphics(&surface);
  const FontFamily family(name);
  const FontFamily fallback(u"Arial");
  const FontFamily& used = family.GetLastStatus() == Ok ? family : fallback;
  const Font font(&used, float(request->size), FontStyleRegular, UnitPoint);
  RectF bounds;
  if (graphics.MeasureString(text, -1, &font, RectF(0, 0, 1000, 1000), StringFormat::GenericTypographic(),
                             &bounds) != Ok)
    bounds = RectF();
  // One is added before scaling to 1/256ths: a measured width of 40.5 gives 10624. A failed
  // measurement has empty bounds and gives 256.
  if (width) *width = int32_t((bounds.Width + 1) * 256);
  if (height) *height = int32_t((bounds.Height + 1) * 256);
  // Turns design units into the requested size: a descent of 512 in an em of 2048 at size 12 is 3,
  // and the function returns 4.
  const double scale = double(request->size) / used.GetEmHeight(FontStyleRegular);
  return int16_t(std::lround(used.GetCellDescent(FontStyleRegular) * scale) + 1);
}

int16_t FillTextTransformRecord(GrafPtr port, const ObjectRecord* record, TextTransformRecord* t, Handle layout) {
  if (!t) return 1;
  // Clearing first means that fields not filled below, such as the placement, read as zero, and
  // that a null record leaves the whole structure zero.
  std::memset(t, 0, sizeof *t);
  if (!record) return 1;
  t->boundsTopLeft = LPoint{record->bounds.top, record->bounds.left};
  t->boundsBottomRight = LPoint{record->bounds.bottom, record->bounds.right};
  t->geometryTopLeft = LPoint{record->geometry.top, record->geometry.left};
  t->geometryBottomRight = LPoint{record->geometry.bottom, record->geometry.right};
  t->origin = record->origin;
  t->flag2 = int16_t(record->flags & kObjTextFlag2);
  // The output scale applies only with both a port and a layout. Callers that pass neither get
  // plain page coordinates.
  if (port && layout)
    for (LPoint* p : {&t->boundsTopLeft, &t->boundsBottomRight, &t->geometryTopLeft, &t->geometryBottomRight,
                      &t->origin})
      ScaleLPointForOutput(p);
  if (layout && *layout && pwml_GetHandleSize(layout) >= kRunListHeaderSize) {
    const char* p = *layout;
    t->textWidth = pwbytes::GetI32LE(p + kRunListWidth);
    t->textHeight = pwbytes::GetI32LE(p + kRunListHeight);
    t->textThird = pwbytes::GetI32LE(p + kRunListAscent);
    // Without a port, 256 units make one pixel, so a width of 2560 gives 10 and, with the spare
    // pixel, 11.
    t->pixelWidth = (port ? LToPix(port, t->textWidth) : t->textWidth / 256) + 1;
    t->pixelHeight = (port ? LToPix(port, t->textHeight) : t->textHeight / 256) + 1;
  }
  t->record = RecordSlot(record);
  t->rotation = record->rotation;
  return 1;
}

// Scales in place and drops the fraction: 101 at a scale of 1.5 becomes 151.
void ScaleLPointForOutput(LPoint* point) {
  if (!point) return;
  const double s = GetOutputPointScale();
  if (s == 1.0) return;
  point->v = int32_t(point->v * s);
  point->h = int32_t(point->h * s);
}

Handle TextObjectOutline(GrafPtr port, const ObjectRecord* object) {
  if (!object) return nullptr;
  // Building allocates: the caller's record may move.
  ObjectRecord copy;
  std::memcpy(&copy, object, sizeof copy);
  const ObjectRecord* record = &copy;
  // The points go to one shared build, so each path from here must reach EndPolygonBuild, which
  // gives the handle returned.
  BeginPolygonBuild();
  if (record->flags & kObjFreeTransform) {
    TextTransformRecord t;
    FillTextTransformRecord(nullptr, record, &t, nullptr);
    ComputeTextBoxCorners(&t);
    Point pts[4];
    for (int i = 0; i < 4; ++i) {
      LPtToPt(port, t.corners[i], &pts[i], Point{0, 0});
      AddPolygonBuildPoint(pts[i]);
    }
    // The first corner is added again to close the polygon, as the fifth point of the plain box
    // does.
    AddPolygonBuildPoint(pts[0]);
  } else {
    Rect r;
    LRectToRect(port, &record->bounds, &r, Point{0, 0});
    for (Point p : {Point{r.top, r.right}, Point{r.bottom, r.right}, Point{r.bottom, r.left}, Point{r.top, r.left},
                    Point{r.top, r.right}})
      AddPolygonBuildPoint(p);
  }
  return EndPolygonBuild();
}

// The new 40-byte handle goes to the caller and holds five points, each as v then h in four
// little-endian bytes, the fifth repeating the first. It is null without an object or when the
// allocation fails. Placement and word matter only to free-transformed objects.
Handle GetTextBoxCorners(const ObjectRecord* object, const uint8_t placement[24], int16_t word) {
  if (!object) return nullptr;
  ObjectRecord copy;
  std::memcpy(&copy, object, sizeof copy);
  const ObjectRecord* record = &copy;
  Handle h = pwml_NewHandleClear(40);
  if (!h) return nullptr;
  LPoint corners[5];
  if (record->flags & kObjFreeTransform) {
    TextTransformRecord t;
    FillTextTransformRecord(nullptr, record, &t, nullptr);
    if (placement) std::memcpy(t.placement, placement, sizeof t.placement);
    t.placementWord = word;
    ComputeTextBoxCorners(&t);
    for (int i = 0; i < 4; ++i) corners[i] = t.corners[i];
  } else {
    // Two points wider on either side, as the text's own box.
    LRect r = record->bounds;
    r.left -= 2 * kLUnitsPerPoint;
    r.right += 2 * kLUnitsPerPoint;
    // The plain box starts at the top right and goes by way of the bottom, the same order as in
    // TextObjectOutline.
    corners[0] = LPoint{r.top, r.right};
    corners[1] = LPoint{r.bottom, r.right};
    corners[2] = LPoint{r.bottom, r.left};
    corners[3] = LPoint{r.top, r.left};
  }
  corners[4] = corners[0];
  char* p = *h;
  for (int i = 0; i < 5; ++i) {
    pwbytes::PutU32LE(p + 8 * i, uint32_t(corners[i].v));
    pwbytes::PutU32LE(p + 8 * i + 4, uint32_t(corners[i].h));
  }
  return h;
}

// Can be 0 only while a metafile is recorded and the object is free-transformed; in all other
// cases the answer is 1 without computing anything.
uint8_t IsTextTransformUnskewed(GrafPtr port, const ObjectRecord* record, Handle layout) {
  if (!gRecordingMetafile || !record || !(record->flags & kObjFreeTransform)) return 1;
  TextTransformRecord t;
  FillTextTransformRecord(port, record, &t, layout);
  ComputeTextBoxTransform(&t);
  ComputeTextBoxCorners(&t);
  return std::abs(t.a) == std::abs(t.d) && std::abs(t.b) == std::abs(t.c) ? 1 : 0;
}

void SetTextTransform(Graphics* graphics, GrafPtr port, const ObjectRecord* record, Handle layout) {
  if (!graphics || !record) return;
  RectF r;
  GetObjectRectF(record, &r);
  if (!(record->flags & kObjFreeTransform)) {
    // Moves the origin to the box's top-left, so text can then be drawn from 0, 0.
    graphics->TranslateTransform(r.X, r.Y);
    return;
  }
  TextTransformRecord t;
  FillTextTransformRecord(port, record, &t, layout);
  ComputeTextBoxTransform(&t);
  ComputeTextBoxCorners(&t);
  // A matrix with a zero determinant would flatten the text, so the graphics is left unchanged.
  // The products are taken in 64 bits because two 32-bit factors can overflow 32.
  if (int64_t(t.a) * t.d - int64_t(t.b) * t.c == 0) return;
  const Matrix m(t.a / 256.0f, t.b / 256.0f, t.c / 256.0f, t.d / 256.0f, r.X, r.Y);
  // Prepending applies the text's matrix first and the transform already on the graphics, such as
  // a zoom, after it.
  graphics->MultiplyTransform(&m, MatrixOrderPrepend);
}

void FillTextPlacement(TextPlacementContext* context, const uint8_t placement[24]) {
  if (!context || !placement) return;
  for (int i = 0; i < 5; ++i) context->fields[i] = pwbytes::GetI32LE(placement + 4 * i);
  // The pointer is kept beside the values read from it, so the caller's bytes must live as long as
  // the context uses them.
  context->placement = placement;
}
