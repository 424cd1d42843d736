/*
 * Turns the records of a placeable Windows metafile into drawing objects added to an object list.
 * The header is checked first, then a frame is fitted to the page, and the record walk maps its
 * coordinates through that frame. One reader structure carries pen, brush, font, text settings,
 * current position and the metafile's object table from record to record: state records change it,
 * drawing records build shapes or text from it. A non-zero status in the reader ends the walk, and
 * objects made before that point stay in the list.
 */
#include "objects/metafile_objects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include <QString>

#include "core/font_services.h"
#include "objects/converted_objects.h"
#include "draw/page_coords.h"
#include "draw/pen_colour.h"
#include "objects/pict_objects.h"
#include "draw/progress_reports.h"
#include "core/screen_dpi.h"
#include "core/window_record.h"
#include "core/port_links.h"
#include "objects/kinds/arc_shape.h"
#include "objects/kinds/box_shapes.h"
#include "objects/kinds/line_shapes.h"
#include "objects/kinds/point_pool.h"
#include "objects/kinds/polygon_shapes.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/locale/locale.h"
#include "platform/metafile/metafile.h"

using namespace pwmetafile;

namespace {

// This is 72 * 256. FitMetafileFrame enlarges a smaller frame until its shorter side reaches it.
constexpr int32_t kInchL = 18432;
constexpr size_t kPointBufferSize = 256;
constexpr uint8_t kNoPattern = 1;
constexpr uint8_t kSolidPattern = 3;
constexpr uint8_t kUnmatchedPattern = 7;
// Angles count 256 steps to a degree, so a full turn is 92160.
constexpr int32_t kFullTurn = 360 * 256;
constexpr uint16_t kKindRegionSet = 48;

// The reader's text alignment flags.
constexpr uint8_t kAlignLeft = 1, kAlignCentre = 2, kAlignRight = 4, kAlignTop = 8, kAlignMiddle = 0x10,
                  kAlignBottom = 0x20, kAlignBaseline = 0x40, kAlignJustified = 0x80;
constexpr uint8_t kHorizontalFlags = kAlignLeft | kAlignCentre | kAlignRight;
constexpr uint8_t kVerticalFlags = kAlignTop | kAlignMiddle | kAlignBottom | kAlignBaseline;

// The metafile text's box around its text: no left margin, room on the right, a little below.
constexpr ConvertedTextBox kMetafileTextBox{0, 0, 1280, 512};

// Sums of page coordinates are formed in 64 bits and clamped here, so a far-off point sticks to
// the limit and does not wrap round to the other side.
int32_t Saturate(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }

// Converting an out-of-range double to an integer is undefined in C++, hence the limits are tested
// before the cast. The fraction is cut off, not rounded.
int32_t SaturateD(double v) {
  // NaN is the one value unequal to itself; it becomes 0.
  if (!(v == v)) return 0;
  return v >= double(INT32_MAX) ? INT32_MAX : v <= double(INT32_MIN) ? INT32_MIN : int32_t(std::trunc(v));
}

// One place in the metafile's object table. Slots are copied as plain values, so the handles must
// be released through one copy alone; the table's copy is that one once TakeSlot succeeds.
struct Slot {
  uint16_t kind = kSlotFree;
  HGDIOBJ object = 0;  // nil when the system could not make it
  HGDIOBJ bitmap = 0;  // a pattern brush's
  // Stays false for a stock object, which ReleaseSlot then leaves alone.
  bool owned = false;
  int32_t style = -1;  // a brush the system was not asked for: its style
  uint8_t pattern[8] = {};
};

// The state of one walk. Positions and distances kept here are already mapped, while the table
// holds the system objects the records created.
struct MetafileReader {
  GrafPtr port = nullptr;
  MetafileMapping map;
  // totalWords divides the progress figure and so must not be 0.
  uint32_t totalWords = 1, wordsDone = 0;
  int16_t startPercent = 0;
  ObjectAttributes attrs{};
  TextStyle style{};
  uint8_t align = kAlignLeft | kAlignTop;
  uint8_t textColor = 0, backColor = 0;
  // Mapped extra length that MakeText adds to the width of justified text.
  int32_t justifyExtra = 0;
  bool updateCP = false;
  LPoint cp{0, 0};
  std::vector<LPoint> points;
  bool polylinePending = false;
  // Set when the brush's pattern matched in its inverted form; ShapeAttributes then exchanges
  // foreground and background.
  bool inverse = false;
  // While set, later text and background colour records also recolour the fill.
  bool patternBrush = false;
  Handle list = nullptr;
  int16_t last = -1;
  int32_t made = 0;
  std::vector<Slot> table;
  int16_t status = 0;
};

uint8_t ColorRefIndex(const MetafileReader& s, COLORREF c) {
  // Multiplying a byte by 257 repeats it in both halves of the 16-bit component: 0x80 becomes
  // 0x8080 and 0xFF becomes 0xFFFF. The low byte of a COLORREF is red.
  const RGBColor rgb{uint16_t((c & 0xFF) * 257), uint16_t(((c >> 8) & 0xFF) * 257), uint16_t(((c >> 16) & 0xFF) * 257)};
  return uint8_t(FindDocColorIndex(s.port, &rgb));
}

// A colour takes two parameters, low word first.
COLORREF ColourParam(const WmfRecord& r, size_t i) { return COLORREF(r.Param(i)) | COLORREF(r.Param(i + 1)) << 16; }

LPoint MapPoint(const MetafileReader& s, int16_t x, int16_t y) {
  const int16_t xy[2] = {x, y};
  LPoint p{};
  MapMetafilePoints(s.map, xy, 1, &p, nullptr);
  return p;
}

LRect MapBox(const MetafileReader& s, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  const LPoint a = MapPoint(s, left, top), b = MapPoint(s, right, bottom);
  LRect r{a.v, a.h, b.v, b.h};
  // The record may name its corners in either order, so they are put in order after mapping.
  NormalizeLRect(&r);
  return r;
}

ObjectAttributes ShapeAttributes(const MetafileReader& s) {
  // The exchange is done on a copy. Swapping the reader's own attributes would flip the colours
  // back at every second shape.
  ObjectAttributes a = s.attrs;
  if (s.inverse) {
    std::swap(a.fillColor, a.fillBackColor);
    std::swap(a.lineColor, a.lineBackColor);
  }
  return a;
}

void Add(MetafileReader& s, const ObjectRecord& made) {
  // A shape that finds no room is skipped; the walk goes on.
  s.last = AddConvertedObject(s.port, s.list, made);
  // A negative s.last tells the caller that the list did not take the object, so a data handle
  // made for it still belongs to the caller.
  if (s.last >= 0) ++s.made;
}

// Two points give a line, more a polygon; fewer nothing.
void PointShape(MetafileReader& s, const std::vector<LPoint>& pts, bool fill) {
  if (pts.size() < 2) return;
  ObjectAttributes a = ShapeAttributes(s);
  // An open polyline and a two-point polygon enclose nothing to paint, so their fill is switched
  // off whatever brush is selected.
  if (!fill || pts.size() <= 2) a.fillPattern = kNoPattern;
  if (pts.size() == 2) {
    ObjectRecord r = NewConvertedShape(kKindLine, LineObjectProc, a);
    r.geometry = LRect{pts[0].v, pts[0].h, pts[1].v, pts[1].h};
    ComputeLineBounds(&r);
    Add(s, r);
    return;
  }
  Handle h = NewLPointHandle(pts.data(), pts.size());
  if (!h) return;
  ObjectRecord r = NewConvertedShape(kKindPolygon, PolygonObjectProc, a);
  r.data = pwbytes::ToSlot(h);
  ComputeLPointHandleBounds(&r);
  Add(s, r);
  // No object refers to the points block when the add failed, so it is freed here.
  if (s.last < 0) pwml_DisposeHandle(h);
}

void FlushPolyline(MetafileReader& s) {
  const std::vector<LPoint> pts = std::move(s.points);
  // A vector that was moved from has unspecified contents; clearing it gives the next line a known
  // empty start.
  s.points.clear();
  s.polylinePending = false;
  PointShape(s, pts, false);
}

// ---- object table ----

// The first free slot; -1 when every slot the header declares is taken.
int FreeSlot(const MetafileReader& s) {
  // The metafile format numbers an object by the lowest free slot at its creation, and later
  // select and delete records use that number. With slots 0 and 2 taken, the next object must
  // become 1.
  for (size_t i = 0; i < s.table.size(); ++i)
    if (s.table[i].kind == kSlotFree) return int(i);
  return -1;
}

void ReleaseSlot(Slot& entry) {
  // The brush goes before the bitmap it was made from. Resetting the slot afterwards marks it free
  // and makes a second release harmless.
  if (entry.owned && entry.object) DeleteObject(entry.object);
  if (entry.bitmap) DeleteObject(entry.bitmap);
  entry = Slot{};
}

bool TakeSlot(MetafileReader& s, const Slot& made) {
  const int i = FreeSlot(s);
  if (i < 0) {
    // The caller's slot is const and ReleaseSlot clears its argument, so a copy is released.
    // Without this the new system object would leak.
    Slot spare = made;
    ReleaseSlot(spare);
    // More objects than the header declares: the slot table ends here.
    s.status = kMetafileNotConverted;
    return false;
  }
  // A slot whose system object could not be made is stored too; leaving it out would shift the
  // number of each object created after it.
  s.table[size_t(i)] = made;
  return true;
}

Slot PenSlot(const WmfRecord& r) {
  // The pen style sits in the low byte; a value beyond the known styles is drawn solid.
  UINT style = r.Param(0) & 0xFF;
  if (style > PS_INSIDEFRAME) style = PS_SOLID;
  // The width is a point of which x alone counts: parameter 1 is used, parameter 2 skipped, and
  // the colour starts at parameter 3.
  LOGPEN lp{style, POINT{r.SParam(1), 0}, ColourParam(r, 3)};
  if (lp.lopnWidth.x < 0) lp.lopnWidth.x = -lp.lopnWidth.x;
  Slot entry;
  entry.kind = kSlotPen;
  entry.object = CreatePenIndirect(&lp);
  entry.owned = true;
  return entry;
}

Slot BrushSlot(const WmfRecord& r) {
  const UINT style = r.Param(0);
  const COLORREF colour = ColourParam(r, 1);
  Slot entry;
  entry.kind = kSlotBrush;
  switch (style) {
    case BS_SOLID:
      entry.object = CreateSolidBrush(colour);
      entry.owned = true;
      break;
    // A stock brush belongs to the system, so owned stays false.
    case BS_NULL: entry.object = GetStockObject(NULL_BRUSH); break;
    case BS_HATCHED:
      entry.object = CreateHatchBrush(r.SParam(3), colour);
      entry.owned = true;
      break;
    default:
      // A handle in the record means nothing here: the brush is known by its style alone.
      entry.style = int32_t(style);
      break;
  }
  return entry;
}

Slot FontSlot(const WmfRecord& r) {
  LOGFONTW lf{};
  lf.lfHeight = r.SParam(0);
  lf.lfWidth = r.SParam(1);
  lf.lfEscapement = r.SParam(2);
  lf.lfOrientation = r.SParam(3);
  lf.lfWeight = r.SParam(4);
  // From here the record packs two byte fields into each word, the first of them in the low byte.
  lf.lfItalic = BYTE(r.Param(5) & 0xFF);
  lf.lfUnderline = BYTE(r.Param(5) >> 8);
  lf.lfStrikeOut = BYTE(r.Param(6) & 0xFF);
  lf.lfCharSet = BYTE(r.Param(6) >> 8);
  lf.lfOutPrecision = BYTE(r.Param(7) & 0xFF);
  lf.lfClipPrecision = BYTE(r.Param(7) >> 8);
  lf.lfQuality = BYTE(r.Param(8) & 0xFF);
  lf.lfPitchAndFamily = BYTE(r.Param(8) >> 8);
  QByteArray face;
  // The face name starts at parameter 9, two characters a word, and ends at a zero byte, after 32
  // bytes or at the end of the record, whichever comes first.
  for (size_t i = 0; i < 16 && 9 + i < r.ParamCount(); ++i) {
    const uint16_t two = r.Param(9 + i);
    if ((two & 0xFF) == 0) break;
    face.append(char(two & 0xFF));
    if ((two >> 8) == 0) break;
    face.append(char(two >> 8));
  }
  // The name's bytes are in the ANSI code page. Cutting at LF_FACESIZE - 1 characters leaves the
  // terminating zero that the cleared structure already holds.
  const QString name = pwcodepage::ToUnicode(pwcodepage::GetACP(), face).left(LF_FACESIZE - 1);
  for (qsizetype i = 0; i < name.size(); ++i) lf.lfFaceName[i] = char16_t(name.at(i).unicode());
  Slot entry;
  entry.kind = kSlotFont;
  entry.object = pwfonts::CreateFontIndirectW(&lf);
  entry.owned = true;
  return entry;
}

Slot PaletteSlot(const WmfRecord& r) {
  const size_t count = r.Param(1);
  // A LOGPALETTE is a version word, a count word and four bytes an entry. Room for one entry is
  // kept even when the count is 0, as the structure declares one. Selecting this slot does nothing
  // in ReadRecord, but the palette has to occupy a number.
  std::vector<uint8_t> bytes(4 + 4 * std::max<size_t>(count, 1), 0);
  pwbytes::PutU16LE(bytes.data(), r.Param(0));
  pwbytes::PutU16LE(bytes.data() + 2, uint16_t(count));
  for (size_t i = 0; i < count; ++i) {
    pwbytes::PutU16LE(bytes.data() + 4 + 4 * i, r.Param(2 + 2 * i));
    pwbytes::PutU16LE(bytes.data() + 6 + 4 * i, r.Param(3 + 2 * i));
  }
  Slot entry;
  entry.kind = kSlotPalette;
  entry.object = CreatePalette(reinterpret_cast<const LOGPALETTE*>(bytes.data()));
  entry.owned = true;
  return entry;
}

// A pattern brush of the record's bitmap: its rows as a device bitmap, its first eight rows (the
// first byte of each, inverted) kept for matching.
Slot PatternBrushSlot(const WmfRecord& r) {
  Slot entry;
  entry.kind = kSlotPatternBrush;
  // Set before the checks, so that each early return leaves a slot known by this style alone,
  // which SelectBrush turns into the unmatched pattern.
  entry.style = BS_DIBPATTERN;
  // Ten bytes in: the six-byte record header and two parameters come before the bitmap.
  const uint8_t* dib = r.bytes + 10;
  const size_t size = r.size() > 10 ? r.size() - 10 : 0;
  // A BITMAPINFOHEADER has 40 bytes; the fields below are read from it.
  if (size < 40) return entry;
  const uint32_t headerBytes = pwbytes::GetU32LE(dib);
  const int32_t width = int32_t(pwbytes::GetU32LE(dib + 4));
  const int32_t height = int32_t(pwbytes::GetU32LE(dib + 8));
  const uint16_t planes = pwbytes::GetU16LE(dib + 12), bpp = pwbytes::GetU16LE(dib + 14);
  const uint32_t used = pwbytes::GetU32LE(dib + 32);
  const uint32_t layers = uint32_t(planes) * bpp;
  uint64_t colours = used;
  // A colour count of 0 means the full table for the depth: 2 entries for 1 bit, 256 for 8 bits.
  // Deeper bitmaps have none unless the header says so. The limit on the shift keeps an absurd
  // depth from shifting too far before it is rejected below.
  if (!colours) colours = layers < 32 ? uint64_t(1) << layers : UINT64_MAX;
  if (layers > 8 && !used) colours = 0;
  // With DIB_PAL_COLORS the table holds 16-bit palette indices, otherwise four-byte colours.
  const uint64_t entryBytes = r.Param(1) == DIB_PAL_COLORS ? 2 : 4;
  // A negative height marks rows stored from the top. The widening to 64 bits is for INT32_MIN,
  // which has no positive 32-bit counterpart.
  const int32_t rows = height < 0 ? -int64_t(height) > INT32_MAX ? INT32_MAX : -height : height;
  if (headerBytes < 40 || width <= 0 || rows <= 0 || layers == 0 || layers > 32 || colours > size) return entry;
  const uint64_t bitsAt = uint64_t(headerBytes) + colours * entryBytes;
  const uint64_t stride = ((uint64_t(width) * layers + 31) / 32) * 4;
  // Both tests come before the allocation and the copy, which rely on the rows lying wholly inside
  // the record. For a 1-bit, 8 by 8 bitmap with a 40-byte header, the bits start at 48 and take 8
  // rows of 4 bytes.
  if (bitsAt > size || stride * uint64_t(rows) > size - bitsAt) return entry;
  // Device rows run from the top and are padded to 16 bits.
  const uint64_t deviceStride = ((uint64_t(width) * layers + 15) / 16) * 2;
  std::vector<uint8_t> device(size_t(deviceStride * uint64_t(rows)), 0);
  for (int32_t y = 0; y < rows; ++y) {
    // With a positive height the last stored row is the top one: of 8 rows, device row 0 comes
    // from stored row 7.
    const int32_t stored = height > 0 ? rows - 1 - y : y;
    std::memcpy(device.data() + size_t(deviceStride) * size_t(y), dib + bitsAt + stride * uint64_t(stored),
                size_t(deviceStride));
  }
  // A bitmap of fewer than eight rows repeats, so with 4 rows pattern row 4 is row 0 again. GDI
  // paints the 0 bits of a monochrome pattern in the text colour; after the inversion set bits are
  // the foreground, which fits the colours SelectBrush assigns.
  for (int y = 0; y < 8; ++y) entry.pattern[y] = uint8_t(~device[size_t(deviceStride) * size_t(y % rows)]);
  entry.bitmap = CreateBitmap(width, rows, planes, bpp, device.data());
  if (!entry.bitmap) return entry;
  entry.object = CreatePatternBrush(HBITMAP(entry.bitmap));
  entry.owned = true;
  // The style is dropped once a real brush exists; if its creation failed, the style remains as
  // the fallback.
  if (entry.object) entry.style = -1;
  return entry;
}

// ---- selection ----

void SelectPen(MetafileReader& s, const Slot& entry) {
  LOGPEN lp{};
  // When the object is missing or cannot be queried, the pen selected before stays in force.
  if (!entry.object || GetObject(entry.object, int(sizeof lp), &lp) != int(sizeof lp)) return;
  // Pattern and style are reset first, so that nothing of an earlier null or dashed pen survives.
  // Solid and inside-frame pens need no case of their own.
  s.attrs.linePattern = kSolidPattern;
  s.attrs.lineStyle = 0;
  switch (lp.lopnStyle & PS_STYLE_MASK) {
    case PS_DASH: s.attrs.lineStyle = 3; break;
    case PS_DOT: s.attrs.lineStyle = 6; break;
    case PS_DASHDOT: s.attrs.lineStyle = 9; break;
    case PS_DASHDOTDOT: s.attrs.lineStyle = 13; break;
    case PS_NULL: s.attrs.linePattern = kNoPattern; break;
    default: break;
  }
  s.attrs.lineColor = ColorRefIndex(s, lp.lopnColor);
  // A pen of width 0 maps to 0 and is raised to 1, so it still draws a line; the upper limit is
  // that of the 16-bit field.
  s.attrs.lineWidth = int16_t(std::clamp<int32_t>(MapMetafileDistance(s.map, lp.lopnWidth.x), 1, INT16_MAX));
}

void SelectBrush(MetafileReader& s, const Slot& entry) {
  // Cleared before any return, so a brush that cannot be read also ends the colour tracking of the
  // pattern brush before it.
  s.inverse = false;
  s.patternBrush = false;
  LOGBRUSH lb{};
  if (entry.object) {
    if (GetObject(entry.object, int(sizeof lb), &lb) != int(sizeof lb)) return;
  } else if (entry.style >= 0) {
    lb.lbStyle = UINT(entry.style);
  } else {
    return;
  }
  // Indexed by the hatch style, 0 to 5; a value beyond the table falls back to solid.
  static constexpr uint8_t kHatches[] = {14, 12, 18, 16, 25, 20};
  switch (lb.lbStyle) {
    case BS_SOLID:
      s.attrs.fillPattern = kSolidPattern;
      s.attrs.fillColor = ColorRefIndex(s, lb.lbColor);
      break;
    case BS_NULL: s.attrs.fillPattern = kNoPattern; break;
    case BS_HATCHED:
      s.attrs.fillPattern = lb.lbHatch < std::size(kHatches) ? kHatches[lb.lbHatch] : kSolidPattern;
      s.attrs.fillColor = ColorRefIndex(s, lb.lbColor);
      break;
    case BS_PATTERN: {
      s.patternBrush = true;
      // A pattern has no colours of its own. It takes the current text and background colours
      // here, and follows them later through patternBrush.
      s.attrs.fillBackColor = s.backColor;
      s.attrs.fillColor = s.textColor;
      BITMAP bm{};
      const HBITMAP bitmap = HBITMAP(lb.lbHatch);
      // For a pattern brush lbHatch carries the bitmap handle. The rows kept in the slot describe
      // that one bitmap, and one byte a row means eight pixels only at 1 plane and 1 bit, so
      // anything else is not matched.
      if (!bitmap || bitmap != entry.bitmap || GetObject(bitmap, int(sizeof bm), &bm) < int(sizeof bm) ||
          bm.bmPlanes != 1 || bm.bmBitsPixel != 1) {
        s.attrs.fillPattern = kUnmatchedPattern;
        break;
      }
      s.attrs.fillPattern = uint8_t(MatchPictPattern(entry.pattern, &s.inverse));
      break;
    }
    default:
      // Reached by a slot left with BS_DIBPATTERN, for example. The colours are fixed and
      // patternBrush stays false, so later colour records do not change this fill.
      s.attrs.fillColor = 1;
      s.attrs.fillBackColor = 0;
      s.attrs.fillPattern = kUnmatchedPattern;
      break;
  }
}

void SelectFont(MetafileReader& s, const Slot& entry) {
  LOGFONTW lf{};
  // An answer that ends before the face name is accepted, since the other fields are then
  // complete; the name is empty in that case.
  if (!entry.object || GetObject(entry.object, int(sizeof lf), &lf) < int(offsetof(LOGFONTW, lfFaceName))) return;
  char16_t face[kFontNameChars] = {};
  for (int i = 0; i < LF_FACESIZE - 1 && lf.lfFaceName[i]; ++i) face[i] = lf.lfFaceName[i];
  s.style.font = GetFontNumberForName(face);
  // The sign of lfHeight tells cell height from character height; that difference is not kept.
  const int64_t height = std::abs(int64_t(lf.lfHeight));
  const int32_t l = MapMetafileDistance(s.map, Saturate(height));
  // Rounds from 256ths to whole points and keeps the result within the signed byte. At 1440 units
  // an inch and no fitting, a height of 240 maps to 3072 and gives size 12.
  s.style.size = int8_t(std::clamp<int64_t>((int64_t(l) + 128) / 256, 1, 127));
  uint8_t bits = 0;
  if (lf.lfWeight >= 700) bits |= 1;
  if (lf.lfItalic) bits |= 2;
  if (lf.lfUnderline) bits |= 4;
  if (lf.lfStrikeOut) bits |= 0x40;
  s.style.face = bits;
}

// ---- text ----

// The text at a point (box nil) or placed in a rectangle by DrawText's format.
void MakeText(MetafileReader& s, const uint8_t* text, size_t length, LPoint at, const LRect* box, uint16_t format) {
  if (s.status) return;
  // As a picture's text: at most 255 bytes.
  const int32_t n = int32_t(std::min<size_t>(length, 255));
  uint8_t align = s.align;
  if (box) {
    // Inside a rectangle the format word decides the placement, and just the justified flag is
    // kept from the text alignment in force.
    align = uint8_t(align & kAlignJustified);
    align |= (format & DT_CENTER) ? kAlignCentre : (format & DT_RIGHT) ? kAlignRight : kAlignLeft;
    align |= (format & DT_VCENTER) ? kAlignMiddle : (format & DT_BOTTOM) ? kAlignBottom : kAlignTop;
  }
  TextStyle style = s.style;
  style.color = s.textColor;
  style.align = align;
  ConvertedTextRun run;
  run.font = style.font;
  run.size = style.size;
  run.face = style.face;
  run.color = style.color;
  // Left and top are left out of the two masks, so they reach the run as 0.
  run.horizontal = align & (kAlignCentre | kAlignRight | kAlignJustified);
  run.vertical = align & (kAlignMiddle | kAlignBottom | kAlignBaseline);
  // The call takes a writable pointer, so it gets a copy and the style used below stays as set.
  TextStyle measured = style;
  run.charset = GetFontCharsetAndPitch(reinterpret_cast<uint8_t*>(&measured));
  run.locale = pwlocale::GetUserDefaultLCID();
  uint32_t alignWord = 0;
  Handle block = NewConvertedTextBlock(text, n, run, &alignWord);
  if (!block) {
    s.status = kMetafileNoMemory;
    return;
  }
  const int32_t top = box ? box->top : at.v, bottom = box ? box->bottom : at.v;
  // The first layout starts with the full width of the frame and no height for a text at a point.
  // What is taken from it is the resulting rectangle, whose width is needed before the aligned
  // left edge can be found.
  LRect rect{top, s.map.frame.left, bottom, s.map.frame.right};
  int16_t last = -1;
  if (MakeConvertedText(s.port, s.list, &rect, style, block, n, alignWord, true, kMetafileTextBox, &last) != 0) {
    pwml_DisposeHandle(block);
    s.status = kMetafileNoMemory;
    return;
  }
  int32_t f = Saturate(int64_t(rect.right) - rect.left);
  // Justified text is widened by the extra before it is aligned, so centring and right alignment
  // allow for it.
  if (align & kAlignJustified) f = Saturate(int64_t(f) + s.justifyExtra);
  int32_t left = at.h;
  if (box) {
    // In a box from 0 to 10000, a text 4000 wide starts at 3000 when centred and at 6000 when
    // aligned right.
    if (align & kAlignCentre) left = Saturate((int64_t(box->left) + box->right) / 2 - f / 2);
    else if (align & kAlignRight) left = Saturate(int64_t(box->right) - f);
    else left = box->left;
  } else if (align & kAlignCentre) {
    // Without a box the point itself is the centre or the right edge: at 10000, a text 4000 wide
    // starts at 8000 or 6000.
    left = Saturate(int64_t(left) - f / 2);
  } else if (align & kAlignRight) {
    left = Saturate(int64_t(left) - f);
  }
  LRect real{top, left, bottom, Saturate(int64_t(left) + f)};
  // The second call places the text at the final left edge, and its object is the one recorded in
  // s.last and counted.
  const int16_t status = MakeConvertedText(s.port, s.list, &real, style, block, n, alignWord, false, kMetafileTextBox, &last);
  // The block serves both calls and stays owned here, so it is freed after the second one whether
  // that succeeded or not.
  pwml_DisposeHandle(block);
  if (status) {
    s.status = kMetafileNoMemory;
    return;
  }
  s.last = last;
  ++s.made;
}

// Under TA_UPDATECP the coordinates in the record are ignored and the current position is used.
LPoint TextPoint(const MetafileReader& s, int16_t x, int16_t y) { return s.updateCP ? s.cp : MapPoint(s, x, y); }

// The bytes of a string of n characters at parameter first, bounded by the record.
std::vector<uint8_t> StringAt(const WmfRecord& r, size_t first, size_t n) {
  // Parameters are words that follow a six-byte record header. A string that starts past the end
  // of the record comes back empty, and one that runs over is cut.
  const size_t at = 6 + 2 * first;
  if (at >= r.size()) return {};
  n = std::min(n, r.size() - at);
  return std::vector<uint8_t>(r.bytes + at, r.bytes + at + n);
}

// ---- records ----

std::vector<int16_t> Coordinates(const WmfRecord& r, size_t first, size_t count) {
  std::vector<int16_t> xy(2 * count);
  for (size_t i = 0; i < 2 * count; ++i) xy[i] = r.SParam(first + i);
  return xy;
}

std::vector<LPoint> MappedPoints(const MetafileReader& s, const WmfRecord& r, size_t first, size_t count) {
  const std::vector<int16_t> xy = Coordinates(r, first, count);
  std::vector<LPoint> pts(count);
  if (count) MapMetafilePoints(s.map, xy.data(), count, pts.data(), nullptr);
  return pts;
}

void BoxRecord(MetafileReader& s, const WmfRecord& r) {
  const bool round = r.function == META_ROUNDRECT;
  const size_t k = round ? 2 : 0;
  // Box records store their corners backwards: bottom, right, top, left. A rounded rectangle puts
  // the corner height and width in front, which moves the rest by two.
  const LRect box = MapBox(s, r.SParam(k + 3), r.SParam(k + 2), r.SParam(k + 1), r.SParam(k));
  ObjectAttributes a = ShapeAttributes(s);
  ObjectRecord made{};
  if (round) {
    const double w = std::abs(double(r.SParam(1)) * s.map.scaleH), h = std::abs(double(r.SParam(0)) * s.map.scaleV);
    // The object has one corner size for both directions, so the smaller of the two mapped lengths
    // is taken and capped for the 16-bit field.
    a.cornerSize = int16_t(std::min<double>(std::trunc(std::min(w, h)), 0x7FFF));
    made = NewConvertedShape(kKindRoundRect, RoundRectObjectProc, a);
  } else if (r.function == META_RECTANGLE) {
    made = NewConvertedShape(kKindRect, RectObjectProc, a);
  } else {
    made = NewConvertedShape(kKindOval, OvalObjectProc, a);
  }
  made.geometry = made.bounds = box;
  Add(s, made);
}

void ArcRecord(MetafileReader& s, const WmfRecord& r) {
  // The parameters run backwards here too: the end point, the start point, then the box, each with
  // y before x.
  const LRect box = MapBox(s, r.SParam(7), r.SParam(6), r.SParam(5), r.SParam(4));
  const LPoint start = MapPoint(s, r.SParam(3), r.SParam(2)), end = MapPoint(s, r.SParam(1), r.SParam(0));
  ObjectAttributes a = ShapeAttributes(s);
  // An arc is an open curve and gets no fill; a pie keeps the selected brush.
  if (r.function == META_ARC) a.fillPattern = kNoPattern;
  ObjectRecord made = NewConvertedShape(kKindArc, ArcObjectProc, a);
  made.flags |= kObjArcNoStart | kObjArcNoEnd;
  const LPoint centre{Saturate((int64_t(box.top) + box.bottom) / 2), Saturate((int64_t(box.left) + box.right) / 2)};
  const int32_t ry = Saturate((int64_t(box.bottom) - box.top) / 2);
  const int32_t rx = Saturate((int64_t(box.right) - box.left) / 2);
  const int32_t from = PointAngle(centre, start);
  int32_t to = PointAngle(centre, end);
  // Keeps the end angle from falling below the start. From 270 degrees (69120) to 90 degrees
  // (23040), the end becomes 115200.
  if (to < from) to += kFullTurn;
  SetArcGeometry(&made, centre, rx, ry, from, to);
  Add(s, made);
  // This works on an object in the list by its index, so it has to wait until the add has
  // succeeded.
  if (s.last >= 0) ComputeArcBounds(s.port, s.list, s.last);
}

void PolyPolygonRecord(MetafileReader& s, const WmfRecord& r) {
  const size_t polys = r.Param(0);
  if (polys == 0) return;
  size_t total = 0;
  // The point counts, one a polygon, come before the points of the first polygon, so they are
  // summed first to size the block and find where the coordinates begin.
  for (size_t i = 0; i < polys; ++i) total += r.Param(1 + i);
  // Two polygons of 3 and 4 points need the group header, two list headers and 56 bytes of points.
  const size_t bytes = kPolygonGroupHeaderSize + polys * kPointListHeaderSize + total * 8;
  const std::vector<LPoint> pts = MappedPoints(s, r, 1 + polys, total);
  Handle h = pwml_NewHandleClear(Size(bytes));
  if (!h) {
    s.status = kMetafileNoMemory;
    return;
  }
  // A raw pointer into a movable block: it must not be used after Add, which may move memory.
  uint8_t* p = reinterpret_cast<uint8_t*>(*h);
  pwbytes::PutU32LE(p, uint32_t(bytes));
  pwbytes::PutU32LE(p + 4, uint32_t(polys));
  size_t at = kPolygonGroupHeaderSize, next = 0;
  LRect bounds{};
  bool any = false;
  for (size_t i = 0; i < polys; ++i) {
    const uint16_t n = r.Param(1 + i);
    pwbytes::PutU16LE(p + at, n);
    at += kPointListHeaderSize;
    for (uint16_t k = 0; k < n; ++k, ++next) {
      const LPoint q = pts[next];
      pwbytes::PutU32LE(p + at, uint32_t(q.v));
      pwbytes::PutU32LE(p + at + 4, uint32_t(q.h));
      at += 8;
      // The first point starts the bounds; uniting with the cleared rectangle would draw in the
      // page origin.
      if (!any) bounds = LRect{q.v, q.h, q.v, q.h};
      else UnionLPt(q.v, q.h, &bounds);
      any = true;
    }
  }
  ObjectProc proc = nullptr;
  ProcFromCode(kKindRegionSet, &proc);
  ObjectRecord made = NewConvertedShape(kKindRegionSet, proc, ShapeAttributes(s));
  made.data = pwbytes::ToSlot(h);
  made.geometry = made.bounds = bounds;
  Add(s, made);
  if (s.last < 0) pwml_DisposeHandle(h);
}

// One record; false ends the walk.
bool ReadRecord(MetafileReader& s, const WmfRecord& r) {
  // Consecutive line-to records are gathered into one polyline. It must be made before another
  // record acts, because shapes take their attributes when they are added: a new pen would
  // otherwise recolour the lines drawn before it.
  if (r.function != META_LINETO && s.polylinePending) FlushPolyline(s);
  switch (r.function) {
    case META_CREATEPALETTE: TakeSlot(s, PaletteSlot(r)); break;
    case META_CREATEPENINDIRECT: TakeSlot(s, PenSlot(r)); break;
    case META_CREATEBRUSHINDIRECT: TakeSlot(s, BrushSlot(r)); break;
    case META_CREATEFONTINDIRECT: TakeSlot(s, FontSlot(r)); break;
    case META_DIBCREATEPATTERNBRUSH: TakeSlot(s, PatternBrushSlot(r)); break;
    case META_SELECTOBJECT: {
      const size_t i = r.Param(0);
      // An index beyond the table is passed over, and a free slot matches none of the kinds below.
      if (i >= s.table.size()) break;
      const Slot& entry = s.table[i];
      if (entry.kind == kSlotPen) SelectPen(s, entry);
      else if (entry.kind == kSlotBrush || entry.kind == kSlotPatternBrush) SelectBrush(s, entry);
      else if (entry.kind == kSlotFont) SelectFont(s, entry);
      break;
    }
    case META_DELETEOBJECT: {
      const size_t i = r.Param(0);
      // Selecting copies what is needed into the reader, so deleting the selected object does not
      // disturb the current drawing state.
      if (i < s.table.size()) ReleaseSlot(s.table[i]);
      break;
    }
    case META_SETTEXTALIGN: {
      const UINT ta = r.Param(0);
      uint8_t a = uint8_t(s.align & kAlignJustified);
      // TA_CENTER includes the bit of TA_RIGHT, and TA_BASELINE that of TA_BOTTOM. The wider value
      // is therefore compared whole and first; otherwise centred text would be taken for
      // right-aligned.
      a |= (ta & TA_CENTER) == TA_CENTER ? kAlignCentre : (ta & TA_RIGHT) ? kAlignRight : kAlignLeft;
      a |= (ta & TA_BASELINE) == TA_BASELINE ? kAlignBaseline : (ta & TA_BOTTOM) ? kAlignBottom : kAlignTop;
      s.align = a;
      s.updateCP = (ta & TA_UPDATECP) != 0;
      break;
    }
    case META_SETBKCOLOR:
      s.backColor = ColorRefIndex(s, ColourParam(r, 0));
      if (s.patternBrush) s.attrs.fillBackColor = s.backColor;
      break;
    case META_SETTEXTCOLOR:
      s.textColor = ColorRefIndex(s, ColourParam(r, 0));
      if (s.patternBrush) s.attrs.fillColor = s.textColor;
      break;
    case META_SETTEXTJUSTIFICATION: {
      const int16_t extra = r.SParam(1);
      // A negative extra leaves the justification as it was; 0 turns it off.
      if (extra > 0) {
        s.align |= kAlignJustified;
        s.justifyExtra = MapMetafileDistance(s.map, extra);
      } else if (extra == 0) {
        s.align &= uint8_t(~kAlignJustified);
        s.justifyExtra = 0;
      }
      break;
    }
    case META_LINETO: {
      const LPoint p = MapPoint(s, r.SParam(1), r.SParam(0));
      if (!s.polylinePending) {
        // The line begins at the current position, which no record of its own adds to the points.
        s.points.assign(1, s.cp);
        s.polylinePending = true;
      }
      s.points.push_back(p);
      s.cp = p;
      // A run of 255 line-to records fills the 256 points. The current position equals the last
      // point, so the next piece starts where this one ended and no gap appears.
      if (s.points.size() >= kPointBufferSize) FlushPolyline(s);
      break;
    }
    case META_MOVETO: s.cp = MapPoint(s, r.SParam(1), r.SParam(0)); break;
    case META_POLYGON:
    case META_POLYLINE:
      PointShape(s, MappedPoints(s, r, 1, r.Param(0)), r.function == META_POLYGON);
      break;
    case META_ELLIPSE:
    case META_RECTANGLE:
    case META_ROUNDRECT: BoxRecord(s, r); break;
    case META_ARC:
    case META_PIE: ArcRecord(s, r); break;
    case META_POLYPOLYGON: PolyPolygonRecord(s, r); break;
    case META_TEXTOUT: {
      // The string comes first, padded to whole words, with y and x behind it. Five characters
      // take 3 words, which puts y at parameter 4 and x at 5.
      const size_t n = r.Param(0), words = (n + 1) / 2;
      const std::vector<uint8_t> text = StringAt(r, 1, n);
      MakeText(s, text.data(), text.size(), TextPoint(s, r.SParam(2 + words), r.SParam(1 + words)), nullptr, 0);
      break;
    }
    case META_EXTTEXTOUT: {
      const size_t n = r.Param(2);
      // A rectangle of four words precedes the string when either option is set. It is stepped
      // over, not used.
      const size_t first = 4 + ((r.Param(3) & (ETO_OPAQUE | ETO_CLIPPED)) ? 4 : 0);
      const std::vector<uint8_t> text = StringAt(r, first, n);
      MakeText(s, text.data(), text.size(), TextPoint(s, r.SParam(1), r.SParam(0)), nullptr, 0);
      break;
    }
    case META_DRAWTEXT: {
      // Format, the rectangle (left, top, right, bottom), the count, the string.
      const LRect box = MapBox(s, r.SParam(1), r.SParam(2), r.SParam(3), r.SParam(4));
      const std::vector<uint8_t> text = StringAt(r, 6, r.Param(5));
      MakeText(s, text.data(), text.size(), LPoint{box.top, box.left}, &box, r.Param(0));
      break;
    }
    case META_CREATEPATTERNBRUSH:
    case META_CREATEREGION:
    case META_BITBLT:
    case META_DIBBITBLT:
    case META_STRETCHBLT:
    case META_DIBSTRETCHBLT:
    case META_SETDIBTODEV:
    case META_STRETCHDIB:
      // These records have no object to stand for them here, so the walk stops and reports that,
      // instead of leaving a picture with parts silently gone.
      s.status = kMetafileNotConverted;
      break;
    default: break;
  }
  s.wordsDone += r.words;
  const int64_t done = std::min<int64_t>(int64_t(s.wordsDone) * 100 / s.totalWords, 100);
  // Scales the walk into what is left above the starting percentage: from 40, half the words done
  // reports 70.
  ReportProgress(int16_t(s.startPercent + (100 - s.startPercent) * done / 100), nullptr, 0);
  return s.status == 0;
}

}  // namespace

// ---- header and mapping ----

bool ReadMetafileHeader(const uint8_t* bytes, size_t size, PlaceableHeader* out) {
  PlaceableHeader h;
  if (!ReadPlaceableHeader(bytes, size, &h)) return false;
  // Both divide the mapping and the progress.
  if (h.unitsPerInch == 0) return false;
  // The metafile's own header holds its size in words at offset 6; a total of 0 is refused. Input
  // too short to hold that field skips this test.
  if (size >= kPlaceableBytes + 10 && pwbytes::GetU32LE(bytes + kPlaceableBytes + 6) == 0) return false;
  if (out) *out = h;
  return true;
}

MetafileMapping FitMetafileFrame(GrafPtr port, const PlaceableHeader& header) {
  MetafileMapping m;
  const double upi = header.unitsPerInch ? header.unitsPerInch : 1;
  // A resolution of 0 would make the divisions below fail.
  const double dpiX = std::max(1, GetScreenDpiX()), dpiY = std::max(1, GetScreenDpiY());
  // Positions use 256 units a screen pixel, so an inch of the picture spans the resolution times
  // 256.
  const double baseH = dpiX * 256 / upi, baseV = dpiY * 256 / upi;
  m.sourceLeft = std::min(header.left, header.right);
  m.sourceTop = std::min(header.top, header.bottom);
  const int64_t w0 = int64_t(std::abs(int32_t(header.right) - header.left) * baseH);
  const int64_t h0 = int64_t(std::abs(int32_t(header.bottom) - header.top) * baseV);
  int64_t w = w0, h = h0;
  const WindowRecord* wr = port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr;
  const int64_t pageW = wr ? wr->pageWidth : 0, pageH = wr ? wr->pageHeight : 0;
  // A picture higher than the page shrinks to two thirds of the page height with its proportions
  // kept. On a page 30000 high, one of 20000 by 40000 becomes 10000 by 20000. The width test then
  // works on the reduced size.
  if (pageH > 0 && h > pageH) {
    const int64_t nh = 2 * pageH / 3;
    w = w * nh / h;
    h = nh;
  }
  if (pageW > 0 && w > pageW) {
    const int64_t nw = 2 * pageW / 3;
    h = h * nw / w;
    w = nw;
  }
  // A header with an empty side has no proportions to keep, so half the page is used.
  if ((w == 0 || h == 0) && pageW > 0 && pageH > 0) {
    w = pageW / 2;
    h = pageH / 2;
  }
  if (w < kInchL || h < kInchL) {
    if (w <= 0 || h <= 0) {
      w = h = kInchL;
    } else if (w <= h) {
      // The shorter side is raised to the minimum and the other by the same factor: 9216 by 36864
      // becomes 18432 by 73728. The product is formed before the division to keep precision.
      h = h * kInchL / w;
      w = kInchL;
    } else {
      w = w * kInchL / h;
      h = kInchL;
    }
  }
  w = std::min<int64_t>(w, INT32_MAX);
  h = std::min<int64_t>(h, INT32_MAX);
  int64_t left = wr ? wr->scrollOrigin.h : 0, top = wr ? wr->scrollOrigin.v : 0;
  if (wr && port) {
    const int64_t visW = PixToL(port, int32_t(wr->contentRect.right) - wr->contentRect.left);
    const int64_t visH = PixToL(port, int32_t(wr->contentRect.bottom) - wr->contentRect.top);
    // The frame is centred in the visible part when it fits both ways; otherwise it starts at the
    // scroll origin.
    if (w < visW && h < visH) {
      left += (visW - w) / 2;
      top += (visH - h) / 2;
    }
  }
  m.frame = LRect{Saturate(top), Saturate(left), Saturate(top + h), Saturate(left + w)};
  // The ratio of the fitted to the natural size. When the natural width is 0 the vertical ratio
  // stands in, and when both are 0 the scale stays 1.
  const double fitH = w0 > 0 ? double(w) / double(w0) : h0 > 0 ? double(h) / double(h0) : 1;
  const double fitV = h0 > 0 ? double(h) / double(h0) : fitH;
  m.scaleH = baseH * fitH;
  m.scaleV = baseV * fitV;
  // The screen resolution cancels out, so pen widths and font heights come in 256ths of a point,
  // unlike positions: at 1440 units an inch one unit is 12.8. The horizontal fit applies to
  // lengths in both directions.
  m.distanceScale = (dpiX / upi) * (72 / dpiX) * 256 * fitH;
  return m;
}

void MapMetafilePoints(const MetafileMapping& m, const int16_t* xy, size_t count, LPoint* out, LRect* bounds) {
  for (size_t i = 0; i < count; ++i) {
    // The input pairs are x then y, while the result stores h and v. With a count of 0 neither the
    // output nor the bounds are written.
    out[i].h = SaturateD((double(xy[2 * i]) - m.sourceLeft) * m.scaleH + m.frame.left);
    out[i].v = SaturateD((double(xy[2 * i + 1]) - m.sourceTop) * m.scaleV + m.frame.top);
    if (!bounds) continue;
    if (i == 0) *bounds = LRect{out[0].v, out[0].h, out[0].v, out[0].h};
    else UnionLPt(out[i].v, out[i].h, bounds);
  }
}

// Adding a half before the fraction is cut rounds to nearest for distances of 0 and up, which is
// what the pen, font and justification code passes.
int32_t MapMetafileDistance(const MetafileMapping& m, int32_t d) { return SaturateD(double(d) * m.distanceScale + 0.5); }

void MapMetafileDistances(const MetafileMapping& m, const int16_t* d, size_t count, int32_t* out) {
  for (size_t i = 0; i < count; ++i) out[i] = MapMetafileDistance(m, d[i]);
}

int32_t PointAngle(LPoint centre, LPoint point) {
  const double dx = double(point.h) - centre.h, dy = double(point.v) - centre.v;
  // Vertical positions grow downwards, so dy is negated; angles then run clockwise from straight
  // up. A point to the right gives 23040, one below 46080, and one straight above 92160 rather
  // than 0.
  double degrees = std::atan2(dx, -dy) * 180.0 / M_PI;
  if (degrees <= 0) degrees += 360;
  return int32_t(std::lround(degrees * 256));
}

// ---- entry points ----

int16_t InterpretMetafile(GrafPtr port, const PlaceableHeader&, const MetafileMapping& mapping, const uint8_t* bits,
                          size_t size, Handle objectList, int16_t startPercent) {
  if (!port || !objectList || !bits) return kMetafileNoMemory;
  const HMETAFILE mf = SetMetaFileBitsEx(UINT(std::min<size_t>(size, UINT_MAX)), bits);
  if (!mf) return kMetafileNoMemory;
  GrafPtr saved = nullptr;
  // The current port is switched for the walk and put back below; there is no return in between.
  pwml_GetPort(&saved);
  pwml_MacSetPort(port);
  MetafileReader s;
  s.port = port;
  s.map = mapping;
  s.list = objectList;
  s.startPercent = std::clamp<int16_t>(startPercent, 0, 100);
  // The size in words sits at offset 6 of the metafile header and the number of object slots at
  // offset 10. They are read after the bits were accepted.
  s.totalWords = std::max<uint32_t>(pwbytes::GetU32LE(bits + 6), 1);
  s.table.assign(pwbytes::GetU16LE(bits + 10), Slot{});
  s.points.reserve(kPointBufferSize);
  InitDefaultObjectAttributes(&s.attrs, &s.style);
  // Black text on white until a record says otherwise. The lookup needs s.port, so it follows that
  // assignment.
  s.textColor = ColorRefIndex(s, 0x000000);
  s.backColor = ColorRefIndex(s, 0xFFFFFF);
  EnumMetaRecords(mf, [&](const WmfRecord& r) { return ReadRecord(s, r); });
  // A line that ends the metafile has no later record to flush it.
  if (s.status == 0 && s.polylinePending) FlushPolyline(s);
  // Frees what the metafile created and did not delete itself, also after a walk that stopped
  // early.
  for (Slot& entry : s.table) ReleaseSlot(entry);
  DeleteMetaFile(mf);
  pwml_MacSetPort(saved);
  if (s.status) return s.status;
  // A walk without errors that produced nothing is still reported, so the caller can tell an empty
  // result from success.
  return s.made > 0 ? int16_t(0) : kMetafileNoObject;
}

int16_t InterpretMetafileBytes(GrafPtr port, const uint8_t* bytes, size_t size, Handle objectList) {
  PlaceableHeader header;
  if (!ReadMetafileHeader(bytes, size, &header)) return kMetafileNotConverted;
  const MetafileMapping mapping = FitMetafileFrame(port, header);
  return InterpretMetafile(port, header, mapping, bytes + kPlaceableBytes, size - kPlaceableBytes, objectList, 0);
}

bool ConvertMetafileToObjects(GrafPtr port, Handle metafile) {
  if (!port || !metafile || !*metafile) return false;
  // Taken aside: making objects moves the blocks.
  const size_t size = size_t(std::max<Size>(pwml_GetHandleSize(metafile), 0));
  const std::vector<uint8_t> bytes(reinterpret_cast<const uint8_t*>(*metafile),
                                   reinterpret_cast<const uint8_t*>(*metafile) + size);
  PlaceableHeader header;
  if (!ReadMetafileHeader(bytes.data(), bytes.size(), &header)) return false;
  // Reads the records through once with no receiver, so a damaged metafile is turned away before
  // the selection or the list is touched.
  if (ReadWmf(bytes.data() + kPlaceableBytes, bytes.size() - kPlaceableBytes, nullptr) != MetafileStatus::Ok)
    return false;
  Handle list = GetPortObjectList(port);
  if (!list) return false;
  DeselectAllObjects(port, list);
  const MetafileMapping mapping = FitMetafileFrame(port, header);
  const int16_t status = InterpretMetafile(port, header, mapping, bytes.data() + kPlaceableBytes,
                                           bytes.size() - kPlaceableBytes, GetPortObjectList(port), 0);
  // The port colour table is rebuilt only for screens of 256 colours or fewer; this screen has
  // 32 bits, so there is nothing to rebuild.
  UpdateSelectionInfo(port);
  // The frame is redrawn on failure as well, since objects made before the walk stopped are still
  // in the list.
  InvalLRectMargin(port, &mapping.frame);
  return status == 0;
}
