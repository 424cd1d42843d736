/*
 * Turns the drawing steps of a page object into operator codes sent through ShapePSOperator, with
 * one element carrying the object's attributes, flags and current points. Begin fills that element
 * and settles the paint code; the path calls then add points, Paint or PaintPart ends the path
 * with that code, and End closes the brackets that Begin or a turn opened. A see-through object
 * keeps its path but is painted from an image fetched in Begin. Pictures, metafiles, symbols and
 * placed EPS files go round this path state and write samples or fill an element of their own.
 */
#include "output/ps_device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include <QImage>

#include "core/pwmessages.h"
#include "core/utilities.h"
#include "draw/metafile_bits.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/picture.h"
#include "objects/kinds/picture_services.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/kinds/shape_helpers.h"
#include "objects/kinds/shape_services.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_procs.h"
#include "output/ps_driver.h"
#include "output/ps_flatten.h"
#include "output/ps_operator.h"
#include "objects/hit_test.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"

namespace pwoutput {

using pwkinds::PaintMode;

namespace {
constexpr int kFirstPictographFill = 50;  // fill kinds from here are pictographs
}  // namespace

// The answer tells the caller which painting to expect, and None means that no path is wanted. The
// closed flag is added after InitElement has filled the element from the record.
PaintMode PostScriptDevice::Begin(const ObjectRecord* record, const pwkinds::ObjectNames& names, bool closed) {
  if (names.penOnly) return BeginPen(record, names.postScript);
  ShapeInitPSElement(&element_);
  ShapePSEmitComment(names.postScript);
  pwkinds::InitElement(&element_, port_, record);
  if (names.noPath) return PaintMode::None;
  if (closed) element_.flags |= kPSClosedPath;
  if (names.segmentSet) {
    ShapePSOperator(kPSBeginSegments, &element_);
    segments_ = true;
  }
  paintCode_ = ShapePSBeginShape(&element_, names.segmentSet ? 0 : 1);
  // A segment set with nothing to paint ends here. End has to run because the segment bracket was
  // opened just above and the caller gets None.
  if (names.segmentSet && paintCode_ == kPSNewPath) {
    End();
    return PaintMode::None;
  }
  // TurnAbout and PaintCode both branch on whether this string is empty, so it has to be set
  // before the caller places or paints anything.
  if (paintCode_ != kPSNewPath) flattened_ = FlattenedImageFor(record);
  // The caller hears Stroke and so writes its path, but paintCode_ stays kPSNewPath: Paint then
  // sends that code instead of a painting one.
  if (names.postScriptPathAlways && paintCode_ == kPSNewPath) return PaintMode::Stroke;
  switch (paintCode_) {
    case kPSNewPath: return PaintMode::None;
    case kPSFill: return PaintMode::Fill;
    case kPSStroke: return PaintMode::Stroke;
    default: return PaintMode::FillStroke;
  }
}

// The segment bracket was opened in Begin, before any turn. Clearing the flags lets a second End
// write nothing.
void PostScriptDevice::End() {
  if (segments_) ShapePSOperator(kPSEndSegments, &element_);
  segments_ = false;
  if (turned_) Restore();
  turned_ = false;
  turnsPoints_ = false;
}

// Rotates only while the points are turned one by one. Under a matrix turn they pass unchanged,
// since the concat already turns them.
LPoint PostScriptDevice::Turned(LPoint p) const {
  if (turnsPoints_) RotatePoint(&p, turnCentre_, turnSine_, turnCosine_, 0);
  return p;
}

void PostScriptDevice::PlaceAt(const LRect& frame, uint16_t rotation, bool) { TurnAbout(frame, 0.5f, 0.5f, rotation); }

// The turn about the point, in the page's points as the operators write them: clockwise on the
// page, v growing downward, as on the screen.
void PostScriptDevice::TurnAbout(const LRect& frame, float across, float down, uint16_t rotation) {
  // The code less 100 is the angle in degrees, so 190 turns by 90 and anything up to 100 is no
  // turn. A turn already in force is kept: a second call before End changes nothing.
  if (rotation <= 100 || turned_ || turnsPoints_) return;
  // The point lies at a fraction of the frame, v first: top 100, bottom 300 and down 0.5 give 200.
  // The extents are taken as doubles, so a huge frame cannot overflow.
  LPoint centre{frame.top + int32_t(std::lround((double(frame.bottom) - frame.top) * down)),
                frame.left + int32_t(std::lround((double(frame.right) - frame.left) * across))};
  const double radians = double(rotation - 100) * M_PI / 180.0;
  const double c = std::cos(radians), s = std::sin(radians);
  // A see-through object shows the window's own picture of the page, which has it turned
  // already: only its outline, the picture's clip, is turned.
  if (!flattened_.empty()) {
    turnsPoints_ = true;
    turnCentre_ = centre;
    turnSine_ = s;
    turnCosine_ = c;
    return;
  }
  PSLocalToPage(&centre);
  // Page points count in 1/256 units, while the matrix is written in whole ones.
  const double x = centre.h / 256.0, y = centre.v / 256.0;
  // The last two numbers move the turned centre back onto itself. For 90 degrees about x 10, y 20
  // the matrix is 0 1 -1 0 30 10, which sends (10, 20) to (-20 + 30, 10 + 10), the same point.
  const float m[6] = {float(c), float(s), float(-s), float(c), float(x - c * x + s * y), float(y - s * x - c * y)};
  // The gsave has to precede the concat, so that the grestore End writes for turned_ takes the
  // turn away again.
  Save();
  Concat(m);
  turned_ = true;
}

void PostScriptDevice::Save() { ShapePSEmit("gsave\r"); }
void PostScriptDevice::Restore() { ShapePSEmit("grestore\r"); }
void PostScriptDevice::Comment(const char* text) { ShapePSEmitComment(text); }

void PostScriptDevice::Concat(const float m[6]) {
  char matrix[160];
  std::snprintf(matrix, sizeof matrix, "[%.3f %.3f %.3f %.3f %.3f %.3f ] concat\r", m[0], m[1], m[2], m[3], m[4], m[5]);
  ShapePSEmit(matrix);
}

void PostScriptDevice::Op(int16_t code, LPoint p) {
  element_.point1 = Turned(p);
  ShapePSOperator(code, &element_);
}

// start_ and current_ keep the unturned point and Op does the turning. ClosePath can therefore
// feed start_ back through LineTo and have it turned once, not twice.
void PostScriptDevice::MoveTo(LPoint p) {
  start_ = current_ = p;
  Op(kPSMoveTo, p);
}

void PostScriptDevice::LineTo(LPoint p) {
  current_ = p;
  Op(kPSLineTo, p);
}

// Both flags the path as closed and draws the line back to its start; CloseWhereBegun sets the
// flag alone.
void PostScriptDevice::ClosePath() {
  element_.flags |= kPSClosedPath;
  LineTo(start_);
}

void PostScriptDevice::CloseWhereBegun(bool) { element_.flags |= kPSClosedPath; }

// The gathering scope collects the emits of the whole polyline and appends them together when it
// ends. A single point gives a move without a line.
void PostScriptDevice::Lines(const LPoint* points, int32_t count) {
  if (count <= 0) return;
  const PSEmitGathering gathering;
  MoveTo(points[0]);
  for (int32_t i = 1; i < count; ++i) LineTo(points[i]);
}

// Points are taken in pairs and an odd last one is ignored. Unchained, each pair becomes a path of
// its own. Chained, a pair that starts where the last one ended continues the path: A-B, B-C, D-E
// gives one path A-B-C, a painting, then D-E. The last path is left for the caller's Paint.
void PostScriptDevice::Segments(const LPoint* ends, int32_t count, bool chained) {
  const PSEmitGathering gathering;
  int32_t inPath = 0;
  for (int32_t i = 0; i + 1 < count; i += 2) {
    const LPoint from = ends[i], to = ends[i + 1];
    if (!chained) {
      if (i > 0) Paint();
      Rule(from, to);
      segmentsLeft_ = true;
      continue;
    }
    // A path also breaks at kChainedSegmentsPerPath, and the next one then begins with a move to
    // the same point. segmentsLeft_ is set first because Paint does nothing in a segment set
    // without it.
    if (inPath > 0 && (!EqualLPt(from, current_) || inPath >= kChainedSegmentsPerPath)) {
      segmentsLeft_ = true;
      Paint();
      inPath = 0;
    }
    if (inPath == 0) MoveTo(from);
    LineTo(to);
    ++inPath;
  }
  segmentsLeft_ = count >= 2;
}

// One start point, then three points to a curve: 7 points give two curves. One or two points left
// over at the end are ignored.
void PostScriptDevice::Beziers(const LPoint* points, int32_t count) {
  if (count <= 0) return;
  MoveTo(points[0]);
  for (int32_t i = 1; i + 2 < count; i += 3) CurveTo(points[i], points[i + 1], points[i + 2]);
}

void PostScriptDevice::ClipToFrame(const LRect& frame) {
  element_.clipRect = frame;
  ShapePSOperator(kPSBeginClip, &element_);
}

void PostScriptDevice::EndFrameClip() { ShapePSOperator(kPSEndClip, &element_); }

void PostScriptDevice::CurveTo(LPoint c1, LPoint c2, LPoint p) {
  element_.point1 = Turned(c1);
  element_.point2 = Turned(c2);
  element_.point3 = Turned(p);
  current_ = p;
  ShapePSOperator(kPSCurveTo, &element_);
}

// The path returns to its first corner by itself, so the outline is complete whether or not the
// closed flag is set.
void PostScriptDevice::Rectangle(const LRect& g) {
  MoveTo(LPoint{g.top, g.left});
  LineTo(LPoint{g.top, g.right});
  LineTo(LPoint{g.bottom, g.right});
  LineTo(LPoint{g.bottom, g.left});
  LineTo(LPoint{g.top, g.left});
}

// Four quarter arcs of the chart engine's arc polygon.
void PostScriptDevice::Oval(const LRect& g) {
  // Angles count in 1/256 of a degree: 92160 is the full turn and 23040 a quarter.
  Handle h = ShapeMakeArcPolygon(&g, 0, 92160, 23040);
  if (!h) {
    paintCode_ = kPSNewPath;  // no memory for the outline: the path is dropped
    return;
  }
  auto at = [h](int32_t i) { return LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)}; };
  // The handle holds points of 8 bytes, v before h. Point 1 starts the path and each three from
  // point 2 on make a curve, so 14 points give (14 - 2) / 3 = 4 curves.
  const int32_t segments = (int32_t(pwml_GetHandleSize(h)) / 8 - 2) / 3;
  MoveTo(at(1));
  for (int32_t s = 0; s < segments; ++s) CurveTo(at(2 + 3 * s), at(3 + 3 * s), at(4 + 3 * s));
  pwml_DisposeHandle(h);
}

// The corner limited to half the shorter side, its quarter arcs as the output's arc curves.
void PostScriptDevice::RoundRect(const LRect& g, int16_t cornerSize) {
  const int32_t c = LimitedRoundRectCorner(g, cornerSize);
  // c is the side of the box around a corner's full circle, so the straight edges stop half of it
  // short of the corner.
  const int32_t rr = c / 2;
  // Callers give a start and an end angle, but ShapeEmitArcCurves takes a sweep. It writes curves
  // without a move, so each LineTo must first reach the point where the next arc starts.
  auto arc = [this](LRect box, int32_t start, int32_t end) { ShapeEmitArcCurves(&element_, &box, start, end - start); };
  MoveTo(LPoint{g.top, g.left + rr});
  LineTo(LPoint{g.top, g.right - rr});
  arc(LRect{g.top, g.right - c, g.top + c, g.right}, 0, 23040);
  LineTo(LPoint{g.bottom - rr, g.right});
  arc(LRect{g.bottom - c, g.right - c, g.bottom, g.right}, 23040, 46080);
  LineTo(LPoint{g.bottom, g.left + rr});
  arc(LRect{g.bottom - c, g.left, g.bottom, g.left + c}, 46080, 69120);
  LineTo(LPoint{g.top + rr, g.left});
  arc(LRect{g.top, g.left, g.top + c, g.left + c}, 69120, 92160);
}

void PostScriptDevice::Arc(const LRect& g, int32_t start, int32_t end, pwkinds::ArcSides sides) {
  // Once an outline has failed, dropped_ stays set: later arcs are not even tried, and Paint and
  // PaintPart write nothing.
  Handle h = dropped_ ? nullptr : ShapeMakeArcPolygon(&g, start, end, 23040);
  if (!h) {
    dropped_ = true;
    return;
  }
  auto at = [h](int32_t i) { return LPoint{pwbytes::GetI32LE(*h + 8 * i), pwbytes::GetI32LE(*h + 8 * i + 4)}; };
  const int32_t pieces = (int32_t(pwml_GetHandleSize(h)) / 8 - 2) / 3;
  const LPoint centre{g.top + (g.bottom - g.top) / 2, g.left + (g.right - g.left) / 2};
  // Both sides give a pie wedge, neither an open arc. The centre must come first when it is
  // wanted, as the move that starts the path.
  if (sides.fromCentre) {
    MoveTo(centre);
    LineTo(at(1));
  } else {
    MoveTo(at(1));
  }
  for (int32_t p = 0; p < pieces; ++p) CurveTo(at(2 + 3 * p), at(3 + 3 * p), at(4 + 3 * p));
  if (sides.toCentre) LineTo(centre);
  pwml_DisposeHandle(h);
}

// A segment set with no segment left unpainted has nothing to paint.
void PostScriptDevice::Paint() {
  if (segments_ && !segmentsLeft_) return;
  segmentsLeft_ = false;
  if (!dropped_) PaintCode(paintCode_);
}

// A part the paint code does not include still sends kPSNewPath, which drops the path instead of
// leaving it to join the next one. With kPSStroke, asking for Fill does this. Parts other than
// Fill count as the stroke.
void PostScriptDevice::PaintPart(PaintMode part) {
  if (dropped_) return;
  const bool fills = paintCode_ == kPSFill || paintCode_ == kPSFillStroke;
  const bool strokes = paintCode_ == kPSStroke || paintCode_ == kPSFillStroke;
  const bool wanted = part == PaintMode::Fill ? fills : strokes;
  PaintCode(wanted ? (part == PaintMode::Fill ? kPSFill : kPSStroke) : kPSNewPath);
}

void PostScriptDevice::PaintCode(int16_t code) {
  const bool fill = code == kPSFill || code == kPSFillStroke;
  const bool stroke = code == kPSStroke || code == kPSFillStroke;
  if (flattened_.empty() || !(fill || stroke)) {
    ShapePSOperator(code, &element_);
    return;
  }
  // Where the fill operators paint: a fill pattern other than none, or a pictograph.
  ObjectAttributes a;
  std::memcpy(&a, element_.attributes, sizeof a);
  const bool fills = a.fillPattern != 1 || (a.fillMode & 0x7F) >= kFirstPictographFill;
  PaintFlattened(flattened_, fill && fills, stroke, &element_);
}

// PostScript's clip keeps the current path, so without the newpath the clip outline would become
// part of the next one painted.
void PostScriptDevice::Clip() { ShapePSEmit("clip newpath\r"); }

PaintMode PostScriptDevice::BeginPen(const ObjectRecord* record, const char* comment) {
  ShapePSEmitComment(comment);
  ShapeInitPSElement(&element_);
  pwkinds::InitElement(&element_, port_, record);
  // Set before the two tests, so a pen that either of them turns down leaves a code that paints
  // nothing.
  paintCode_ = kPSNewPath;
  if (!ShapePSOperator(kPSPenPattern, &element_) || !ShapePSOperator(kPSLineWidth, &element_)) return PaintMode::None;
  ShapePSOperator(kPSColour, &element_);
  paintCode_ = kPSStroke;
  flattened_ = FlattenedImageFor(record);
  return PaintMode::Stroke;
}

// A level or upright rule grows by half its width at both ends, whichever way it runs: width 10
// from h 100 to 200 becomes 95 to 205. Width 0 counts as 1, whose half is 0. Slanted rules stay as
// given, and a single point grows along h.
void PostScriptDevice::Rule(LPoint start, LPoint end) {
  ObjectAttributes a;
  std::memcpy(&a, element_.attributes, sizeof a);
  const int32_t half = std::max<int32_t>(a.lineWidth, 1) / 2;
  if (start.v == end.v) {
    if (start.h <= end.h) {
      start.h -= half;
      end.h += half;
    } else {
      start.h += half;
      end.h -= half;
    }
  } else if (start.h == end.h) {
    if (start.v <= end.v) {
      start.v -= half;
      end.v += half;
    } else {
      start.v += half;
      end.v -= half;
    }
  }
  MoveTo(start);
  LineTo(end);
}

namespace {

// Samples for each local unit both ways: a picture 100 units wide becomes 400 samples a row.
constexpr int32_t kPsWorldScale = 4;
constexpr int16_t kPsMarkStart = 31000;
constexpr int16_t kPsMarkEnd = 32000;

Rect LocalRectOf(const ObjectRecord* r) {
  Point local[2];
  GetObjectLocalRect(r, local);
  return Rect{local[0].v, local[0].h, local[1].v, local[1].h};
}


void AppendHex(std::string* line, uint8_t byte) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  *line += kHex[byte >> 4];
  *line += kHex[byte & 0x0F];
}

}  // namespace

void PostScriptDevice::Picture(const char* comment, PicHandle picture, const ObjectRecord* record) {
  Rect frame{};
  // A picture whose frame cannot be read writes nothing, not even its comment.
  if (!GetPictureFrame(picture, &frame)) return;
  ShapePSEmitComment(comment);
  const Rect local = LocalRectOf(record);
  if (PicturePSWriterActive())
    PictureThroughWriter(picture, record, local);
  else
    PictureAsSamples(picture, record, local);
}

// The writer turns the QuickDraw drawing between the two marks into image operators; the
// record's frame is written first, as a rectangle of its attributes.
void PostScriptDevice::PictureThroughWriter(PicHandle picture, const ObjectRecord* record, const Rect& local) {
  // RectObjectProc gets a copy, because the element takes a record it could change and the
  // caller's is const.
  ObjectRecord frame;
  std::memcpy(&frame, record, sizeof frame);
  ElementData e{};
  e.port = port_;
  e.record = &frame;
  e.index = -1;
  RectObjectProc(kObjMsgPostScript, port_, &e);
  const bool picto = PictographBeingDrawn();
  // A PostScript save can be restored just once. Outside a pictograph the one in PWSAVE is
  // therefore used up here and a new one taken at the end, under the same name, for what follows.
  if (!picto) ShapePSEmit("PWSAVE restore\r");
  PictureSetPSPassThrough(0);
  ShapePSEmit("gsave\r");
  pwml_MoveTo(kPsMarkStart, kPsMarkStart);
  pwml_MacLineTo(kPsMarkStart, kPsMarkStart);
  ShapePSEmit("grestore\r");
  ShapePSEmit("gsave\r");
  pwml_ClipRect(&local);
  pwml_MoveTo(local.left, local.top);
  GdiFlush();
  ShapePSEmit("grestore\r");
  pwml_DrawPicture(picture, &local);
  ShapePSEmit("gsave\r");
  // The clip opens to the full 16-bit range again, or the end mark at 32000 would fall outside the
  // picture's own clip.
  const Rect wide{-32767, -32767, 32767, 32767};
  pwml_ClipRect(&wide);
  ShapePSEmit("grestore\r");
  pwml_MoveTo(kPsMarkEnd, kPsMarkEnd);
  pwml_MacLineTo(kPsMarkEnd, kPsMarkEnd);
  PictureSetPSPassThrough(1);
  if (!picto) ShapePSEmit("/PWSAVE save def\r");
}

void PostScriptDevice::PictureAsSamples(PicHandle picture, const ObjectRecord* r, const Rect& local) {
  const int width = (local.right - local.left) * kPsWorldScale;
  const int height = (local.bottom - local.top) * kPsWorldScale;
  QImage image;
  if (width <= 0 || height <= 0 || RenderPictureImage(picture, width, height, &image) != 0) return;
  ImageAsSamples(image, r);
}

// PostScript cannot play a metafile: it goes as the samples of its picture, as a picture does.
void PostScriptDevice::Metafile(const char* comment, const ObjectRecord* record, Handle bits, bool enhanced) {
  if (!record || !IsValidHandle(bits)) return;
  const Rect local = LocalRectOf(record);
  const int width = (local.right - local.left) * kPsWorldScale;
  const int height = (local.bottom - local.top) * kPsWorldScale;
  // The image is made before the comment is written, so a metafile that cannot be played leaves no
  // trace in the output.
  const QImage image = MetafileBitsImage(bits, int32_t(pwml_GetHandleSize(bits)), enhanced, width, height);
  if (image.isNull()) return;
  ShapePSEmitComment(comment);
  ImageAsSamples(image, record);
}

void PostScriptDevice::ImageAsSamples(const QImage& image, const ObjectRecord* r) {
  const int width = image.width(), height = image.height();
  ShapePSEmit("/tsave save def\r");
  LPoint topLeft{r->geometry.top, r->geometry.left};
  LPoint bottomRight{r->geometry.bottom, r->geometry.right};
  ShapePSLocalToPage(&topLeft);
  ShapePSLocalToPage(&bottomRight);
  // Extent first, then origin: width, height, left and top.
  const int32_t place[4] = {bottomRight.h - topLeft.h, bottomRight.v - topLeft.v, topLeft.h, topLeft.v};
  PicturePSEmitLValues(place, 4);
  ShapePSEmit((std::to_string(width) + " " + std::to_string(height) + " 8 DoColorImage\r").c_str());
  std::string line;
  line.reserve(size_t(width) * 6 + 1);
  // A cancelled job stops between rows, and the restore that matches tsave is still written.
  for (int y = 0; y < height && !PicturePSCancelled(); ++y) {
    line.clear();
    // Reading the row as QRgb requires an image with 32 bits a pixel. Each pixel gives six hex
    // digits and its alpha is left out.
    const QRgb* px = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    for (int x = 0; x < width; ++x) {
      AppendHex(&line, uint8_t(qRed(px[x])));
      AppendHex(&line, uint8_t(qGreen(px[x])));
      AppendHex(&line, uint8_t(qBlue(px[x])));
    }
    line += '\r';
    ShapePSEmit(line.c_str());
  }
  ShapePSEmit("tsave restore\r");
}

void PostScriptDevice::Symbol(const char*, const ObjectRecord* record, uint16_t character, bool) {
  // A marker at every point writes a dozen short lines each.
  const PSEmitGathering gathering;
  PSElement el;
  ShapeSymbolElement(port_, record, &el);
  // Only the low byte of the character code goes into the text.
  const char text[2] = {char(character & 0xFF), 0};
  SetPSElementText(&el, text);
  ShapePSOperator(kPSTextFont, &el);
  ShapePSOperator(kPSBeginPicture, &el);
  ShapePSOperator(kPSShowSymbol, &el);
  ShapePSOperator(kPSEndPicture, &el);
}

// The pictograph filled over a rectangle path around the bounds.
void PostScriptDevice::PictographSymbol(const char*, const ObjectRecord* filled, const LRect& b) {
  PSElement el;
  ShapePictographElement(port_, filled, b, &el);
  const LPoint corners[5] = {{b.top, b.left}, {b.top, b.right}, {b.bottom, b.right}, {b.bottom, b.left}, {b.top, b.left}};
  for (int i = 0; i < 5; ++i) {
    el.point1 = corners[i];
    ShapePSOperator(i == 0 ? kPSMoveTo : kPSLineTo, &el);
  }
  ShapePSOperator(kPSFill, &el);
}

void PostScriptDevice::PlacedEPS(const char* comment, const ObjectRecord* r, Handle file, int32_t offset) {
  ShapePSEmitComment(comment);
  PSElement el;
  ShapeInitPSElement(&el);
  std::memcpy(el.attributes, r->attributes, sizeof el.attributes);
  LPoint topLeft{r->bounds.top, r->bounds.left}, bottomRight{r->bounds.bottom, r->bounds.right};
  ShapePSLocalToPage(&topLeft);
  ShapePSLocalToPage(&bottomRight);
  // The box goes in the file's own points: kept at screen dpi / 72, it would shrink the file to
  // 72 / dpi of its bounds.
  const double sx = 72.0 / std::max<int32_t>(1, GetScreenDpiX()), sy = 72.0 / std::max<int32_t>(1, GetScreenDpiY());
  const LRect g = r->geometry;
  el.bounds = LRect{int32_t(std::lround(g.top * sy)), int32_t(std::lround(g.left * sx)),
                    int32_t(std::lround(g.bottom * sy)), int32_t(std::lround(g.right * sx))};
  // The two points place the file by the record's bounds in page units, while el.bounds comes from
  // its geometry in points.
  el.point1 = topLeft;
  el.point2 = bottomRight;
  el.epsData = file;
  el.epsOffset = offset;
  el.objectRecord = r;
  el.port = port_;
  ShapePSOperator(kPSPlaceEPS, &el);
}

}  // namespace pwoutput
