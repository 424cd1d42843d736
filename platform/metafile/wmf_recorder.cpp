// The Windows-metafile recording context, and the conversions between the two metafile kinds,
// which play one kind onto a recording context of the other.
//
// Windows metafiles have 16-bit coordinates, no paths, no Bezier curves and no stock objects:
// curves are written as polylines, stock objects as objects of their own, and coordinates are
// clamped to 16 bits. Paths and clip regions other than rectangles are not carried.
#include <cmath>
#include <cstring>
#include <map>

#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/file/safe_file.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/metafile_store.h"
#include "platform/metafile/record_util.h"
#include "platform/registry/registry.h"

namespace pwmetafile {
namespace {

using pwgdi::GdiCall;

// Values out of range stop at the limit instead of wrapping: 40000 becomes 32767. Negative ones
// keep their two's complement bits, so -1 is written as 0xFFFF.
uint16_t C16(int32_t v) { return uint16_t(int16_t(std::clamp(v, -32768, 32767))); }
// Lo and Hi split a 32-bit value into two parameters, low word first: colour 0x00FF8040 goes out
// as 0x8040, 0x00FF.
uint16_t Lo(uint32_t v) { return uint16_t(v & 0xFFFF); }
uint16_t Hi(uint32_t v) { return uint16_t(v >> 16); }

constexpr uint16_t META_SELECTPALETTE = 0x0234;

// A bitmap as the readers of Windows metafiles take it: rows from the bottom up, and a direct
// colour bitmap at 24 bits (readers of the format drop top-down and 32-bit bitmaps, or misread
// their size). Palette bitmaps are only turned upright; compressed ones are left as they are.
// ys is the source rectangle's top, measured from the bitmap's first row, and moves with it.
void LegacyDib(std::vector<uint8_t>* info, std::vector<uint8_t>* bits, int* ys, int hs) {
  if (info->size() < 40) return;
  uint8_t* h = info->data();
  const int32_t width = pwbytes::GetI32LE(h + 4), height = pwbytes::GetI32LE(h + 8);
  const uint16_t bpp = pwbytes::GetU16LE(h + 14);
  const uint32_t compression = pwbytes::GetU32LE(h + 16);
  const bool direct32 = bpp == 32 && (compression == BI_RGB || compression == BI_BITFIELDS);
  // A bottom-up bitmap below 32 bits is already in the wanted form. On this and the other early
  // returns info, bits and ys all stay as they were.
  if (width <= 0 || height == 0 || (compression != BI_RGB && !direct32) || (height > 0 && !direct32)) return;
  const int32_t rows = height < 0 ? -height : height;
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 120 bits, which take 16 bytes.
  const size_t inStride = (size_t(width) * bpp + 31) / 32 * 4;
  // Every source row must be present before the copy loop, which does no checks of its own.
  if (bits->size() < inStride * size_t(rows)) return;
  const uint16_t outBpp = direct32 ? 24 : bpp;
  const size_t outStride = (size_t(width) * outBpp + 31) / 32 * 4;
  std::vector<uint8_t> out(outStride * size_t(rows), 0);
  for (int32_t r = 0; r < rows; ++r) {
    // Row r of the picture from its top.
    const uint8_t* from = bits->data() + inStride * size_t(height < 0 ? r : rows - 1 - r);
    // The output is bottom-up whatever the input was, so the picture's top row lands last in the
    // buffer.
    uint8_t* to = out.data() + outStride * size_t(rows - 1 - r);
    // Of each 4-byte pixel the first three bytes are kept. Other depths keep their stride, so
    // whole rows can be copied.
    if (direct32)
      for (int32_t x = 0; x < width; ++x) std::memcpy(to + 3 * size_t(x), from + 4 * size_t(x), 3);
    else
      std::memcpy(to, from, inStride);
  }
  // Turning the rows over mirrors the source rectangle as well: with 100 rows, a top of 10 and a
  // height of 20, the new top is 100 - 10 - 20 = 70.
  if (height < 0) *ys = rows - *ys - hs;
  if (direct32) {
    // The masks of a bit-field header go with the 32 bits.
    if (compression == BI_BITFIELDS && pwbytes::GetU32LE(h) == 40 && info->size() >= 52) {
      // Cutting info back to 40 bytes removes the masks, and the colour count is zeroed to agree
      // that nothing follows the header.
      info->resize(40);
      pwbytes::PutU32LE(info->data() + 32, 0);
    }
    pwbytes::PutU32LE(info->data() + 16, BI_RGB);
  }
  // Taken again because info may have been resized since h was first set.
  h = info->data();
  // A positive height marks the rows as bottom-up. Depth and image size must change with it, or a
  // reader would find the wrong stride.
  pwbytes::PutU32LE(h + 8, uint32_t(rows));
  pwbytes::PutU16LE(h + 14, outBpp);
  pwbytes::PutU32LE(h + 20, uint32_t(out.size()));
  *bits = std::move(out);
}

// Turns each call made on the recording context into metafile records held in w_. Objects are
// written the first time they are needed and then named by slot number, so slots_ must mirror the
// object table a player builds while it reads the records.
class WmfRecorder : public pwgdi::DCRecorder {
 public:
  explicit WmfRecorder(QString fileName) : fileName_(std::move(fileName)) {}
  void Record(HDC dc, GdiCall call, const int32_t* a, int n, const void* data, size_t bytes) override;
  std::vector<uint8_t> Finish() {
    // slots_ never shrinks, as freed slots are reused, so its size is the largest number of
    // objects alive at once.
    w_.NoteObjects(uint16_t(slots_.size()));
    return w_.Finish();
  }
  const QString& FileName() const { return fileName_; }

 private:
  int Slot(HGDIOBJ h);  // -1 when the object cannot be written
  int FreeSlot();
  void ReleaseDead();
  bool WriteObject(HGDIOBJ h);
  void Points(uint16_t function, const POINT* pts, int count);
  void WithBrush(HGDIOBJ brush, HDC dc, const std::function<void()>& draw);
  void RegionBlits(HRGN rgn, uint32_t rop);

  WmfWriter w_;
  QString fileName_;
  std::vector<HGDIOBJ> slots_;  // object of each slot, 0 when free
  // The object last selected of each kind: 0 pen, 1 brush, 2 font, 3 palette; 0 before the first
  // selection.
  HGDIOBJ selected_[4] = {};
};

// Takes the lowest free slot, because a player puts a new object in the first free entry of its
// table. Any other choice would make later select and delete records name the wrong object.
int WmfRecorder::FreeSlot() {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (!slots_[i]) return int(i);
  slots_.push_back(0);
  return int(slots_.size() - 1);
}

// Nothing is recorded at the moment the program deletes an object. Dead handles are found here,
// when a new object is about to be written, and their slots are given back.
void WmfRecorder::ReleaseDead() {
  for (size_t i = 0; i < slots_.size(); ++i) {
    const HGDIOBJ h = slots_[i];
    if (!h) continue;
    bool inUse = false;
    for (HGDIOBJ s : selected_) inUse |= s == h;
    // An object that is still selected keeps its slot even after its handle is gone, so the
    // metafile does not delete what it is drawing with.
    if (!inUse && pwregistry::KindOf(h) == pwregistry::Kind::None) {
      w_.Add(META_DELETEOBJECT, {uint16_t(i)});
      slots_[i] = 0;
    }
  }
}

// Gives the slot of an object, writing its creation record on first use. It may therefore add
// records, and callers must call it before they start the record that uses the slot.
int WmfRecorder::Slot(HGDIOBJ h) {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i] == h) return int(i);
  // The delete records must come before the creation record, so that a player has the same slots
  // free when it places the new object.
  ReleaseDead();
  // A failed object takes no slot, as no creation record went out for it.
  if (!WriteObject(h)) return -1;
  const int slot = FreeSlot();
  slots_[size_t(slot)] = h;
  return slot;
}

// Writes exactly one creation record when it returns true and none when it returns false. Slot
// relies on this, since a player fills one table entry for each creation record.
bool WmfRecorder::WriteObject(HGDIOBJ h) {
  const DWORD type = GetObjectType(h);
  if (type == OBJ_PEN || type == OBJ_EXTPEN) {
    DWORD style = PS_SOLID;
    int width = 0;
    COLORREF colour = 0;
    if (type == OBJ_PEN) {
      LOGPEN lp{};
      if (GetObject(h, sizeof lp, &lp) != int(sizeof lp)) return false;
      style = lp.lopnStyle, width = lp.lopnWidth.x, colour = lp.lopnColor;
    } else {
      // Extended pens do not fit a LOGPEN, so their fields are read from the pen object itself.
      pwgdi::Pen* p = pwgdi::PenOf(h);
      if (!p) return false;
      // Geometric pens keep their width and style; their patterns become the colour.
      style = p->style & (PS_STYLE_MASK | PS_ENDCAP_MASK | PS_JOIN_MASK);
      // User-defined and alternate dashes have no counterpart in this pen record and are written
      // as dotted.
      if ((style & PS_STYLE_MASK) == PS_USERSTYLE || (style & PS_STYLE_MASK) == PS_ALTERNATE)
        style = (style & ~PS_STYLE_MASK) | PS_DOT;
      width = p->width, colour = p->brush.color;
    }
    // The width is a point in the record; only its x is used and y is written as 0.
    w_.Add(META_CREATEPENINDIRECT, {uint16_t(style), C16(width), 0, Lo(colour), Hi(colour)});
    return true;
  }
  if (type == OBJ_BRUSH) {
    pwgdi::Brush* b = pwgdi::BrushOf(h);
    if (!b) return false;
    if (b->pattern) {
      bool mono = false;
      const std::vector<uint8_t> dib = PatternDib(*b->pattern, &mono);
      // Two words, style and colour usage, precede the packed bitmap; RecordSound expects the
      // bitmap there, at byte 10 of the record.
      std::vector<uint16_t> params = {uint16_t(BS_DIBPATTERNPT), uint16_t(DIB_RGB_COLORS)};
      for (size_t i = 0; i + 1 < dib.size(); i += 2) params.push_back(pwbytes::GetU16LE(dib.data() + i));
      w_.AddRaw(META_DIBCREATEPATTERNBRUSH, params);
      return true;
    }
    LOGBRUSH lb{};
    if (GetObject(h, sizeof lb, &lb) != int(sizeof lb)) return false;
    // The hatch field has meaning for hatched brushes only, so other styles write 0.
    w_.Add(META_CREATEBRUSHINDIRECT, {uint16_t(lb.lbStyle), Lo(lb.lbColor), Hi(lb.lbColor),
                                      uint16_t(lb.lbStyle == BS_HATCHED ? lb.lbHatch : 0)});
    return true;
  }
  if (type == OBJ_FONT) {
    LOGFONTW lf{};
    // Fonts belong to the font layer, which describes them.
    if (!pwfonts::GetFontLogFont(h, &lf) && GetObject(h, sizeof lf, &lf) < int(sizeof lf)) return false;
    // A name may fill the whole array without a closing zero, so the array size bounds the scan as
    // well.
    int len = 0;
    while (len < LF_FACESIZE && lf.lfFaceName[len]) ++len;
    // Face names are in the ANSI code page, at most 31 bytes and a zero.
    QByteArray face = pwcodepage::FromUnicode(pwcodepage::GetACP(),
                                              QStringView(lf.lfFaceName, len));
    // Cutting to 31 and then filling to 32 ensures a final zero: a 40-byte name keeps 31 bytes and
    // gets one zero.
    face.truncate(31);
    face.resize(32, '\0');
    // The single-byte fields share words in pairs, the first of each pair in the low byte: italic
    // is low and underline high.
    std::vector<uint16_t> params = {C16(lf.lfHeight), C16(lf.lfWidth), C16(lf.lfEscapement),
                                    C16(lf.lfOrientation), C16(lf.lfWeight),
                                    uint16_t(lf.lfItalic | lf.lfUnderline << 8),
                                    uint16_t(lf.lfStrikeOut | lf.lfCharSet << 8),
                                    uint16_t(lf.lfOutPrecision | lf.lfClipPrecision << 8),
                                    uint16_t(lf.lfQuality | lf.lfPitchAndFamily << 8)};
    // The 32 name bytes become 16 words, giving 9 + 16 = 25 parameters in all.
    for (int i = 0; i < 32; i += 2)
      params.push_back(uint16_t(uint8_t(face[i]) | uint8_t(face[i + 1]) << 8));
    w_.AddRaw(META_CREATEFONTINDIRECT, params);
    return true;
  }
  if (type == OBJ_PAL) {
    WORD count = 0;
    // For a palette GetObject stores just the 16-bit entry count, hence the expected result of 2.
    if (GetObject(h, sizeof count, &count) != 2) return false;
    std::vector<PALETTEENTRY> e(count);
    if (count) GetPaletteEntries(h, 0, count, e.data());
    // A version word and the entry count, then two words per entry: red and green, blue and flags.
    std::vector<uint16_t> params = {0x0300, count};
    for (const PALETTEENTRY& p : e) {
      params.push_back(uint16_t(p.peRed | p.peGreen << 8));
      params.push_back(uint16_t(p.peBlue | p.peFlags << 8));
    }
    w_.AddRaw(META_CREATEPALETTE, params);
    return true;
  }
  // Other kinds, such as regions and bitmaps, cannot be written, and Slot reports -1 for them.
  return false;
}

// Points go out as x then y, unlike the single-point records, which put y first. The caller must
// have checked that pts holds count points.
void WmfRecorder::Points(uint16_t function, const POINT* pts, int count) {
  std::vector<uint16_t> params = {uint16_t(count)};
  for (int i = 0; i < count; ++i) {
    params.push_back(C16(pts[i].x));
    params.push_back(C16(pts[i].y));
  }
  w_.AddRaw(function, params);
}

// Region and rectangle fills are blits with a brush selected for them.
void WmfRecorder::WithBrush(HGDIOBJ brush, HDC, const std::function<void()>& draw) {
  // Slot may write the brush's creation record, so it runs before the select record. If the brush
  // cannot be written, nothing is drawn.
  const int slot = Slot(brush);
  if (slot < 0) return;
  w_.Add(META_SELECTOBJECT, {uint16_t(slot)});
  draw();
  if (selected_[1] && selected_[1] != brush) {
    // The earlier brush is normally found in its slot, since ReleaseDead spares selected objects.
    const int back = Slot(selected_[1]);
    if (back >= 0) w_.Add(META_SELECTOBJECT, {uint16_t(back)});
  }
}

// Writes one blit for each rectangle the region is made of, using whatever brush is selected in
// the metafile at that point. A handle that is not a region draws nothing.
void WmfRecorder::RegionBlits(HRGN rgn, uint32_t rop) {
  const QRegion* q = pwgdi::RegionOf(rgn);
  if (!q) return;
  for (const QRect& r : *q)
    w_.Add(META_PATBLT, {Lo(rop), Hi(rop), C16(r.height()), C16(r.width()), C16(r.top()), C16(r.left())});
}

// Receives one call as its integer arguments a, n of them, plus a block of data for the variable
// part, such as points, text or a bitmap. Cases that read the block first test bytes against the
// counts in the arguments and drop the call when it is too short.
void WmfRecorder::Record(HDC dc, GdiCall call, const int32_t* a, int n, const void* data,
                         size_t bytes) {
  // Missing arguments read as 0, so the cases need not test n.
  auto arg = [&](int i) { return i < n ? a[i] : 0; };
  auto u = [&](int i) { return uint32_t(arg(i)); };
  switch (call) {
    case GdiCall::SelectObject:
    case GdiCall::SelectPalette: {
      const HGDIOBJ h = HGDIOBJ(arg(0));
      const DWORD type = GetObjectType(h);
      // Plain and extended pens are one kind, because selecting either replaces the other.
      const int kind = type == OBJ_PEN || type == OBJ_EXTPEN ? 0
                       : type == OBJ_BRUSH                   ? 1
                       : type == OBJ_FONT                    ? 2
                       : type == OBJ_PAL                     ? 3
                                                             : -1;
      if (kind < 0) return;
      const int slot = Slot(h);
      if (slot < 0) return;
      // Set only after Slot has run. Until the select record is written the previous object is
      // still the selected one in the metafile, and ReleaseDead inside Slot must not delete it.
      selected_[kind] = h;
      // Palettes have a select record of their own; pens, brushes and fonts share one.
      w_.Add(kind == 3 ? META_SELECTPALETTE : uint16_t(META_SELECTOBJECT), {uint16_t(slot)});
      return;
    }
    case GdiCall::SetTextColor: w_.Add(META_SETTEXTCOLOR, {Lo(u(0)), Hi(u(0))}); return;
    case GdiCall::SetBkColor: w_.Add(META_SETBKCOLOR, {Lo(u(0)), Hi(u(0))}); return;
    case GdiCall::SetBkMode: w_.Add(META_SETBKMODE, {uint16_t(arg(0))}); return;
    case GdiCall::SetROP2: w_.Add(META_SETROP2, {uint16_t(arg(0))}); return;
    case GdiCall::SetPolyFillMode: w_.Add(META_SETPOLYFILLMODE, {uint16_t(arg(0))}); return;
    case GdiCall::SetStretchBltMode: w_.Add(META_SETSTRETCHBLTMODE, {uint16_t(arg(0))}); return;
    case GdiCall::SetTextAlign: w_.Add(META_SETTEXTALIGN, {Lo(u(0)), Hi(u(0))}); return;
    case GdiCall::SetMapMode: w_.Add(META_SETMAPMODE, {uint16_t(arg(0))}); return;
    // Parameters go out in reverse of the call's order, here and in most records below: an origin
    // of x 10, y 20 is written as 20, 10.
    case GdiCall::SetWindowOrg: w_.Add(META_SETWINDOWORG, {C16(arg(1)), C16(arg(0))}); return;
    case GdiCall::SetWindowExt: w_.Add(META_SETWINDOWEXT, {C16(arg(1)), C16(arg(0))}); return;
    case GdiCall::SetViewportOrg: w_.Add(META_SETVIEWPORTORG, {C16(arg(1)), C16(arg(0))}); return;
    case GdiCall::SetViewportExt: w_.Add(META_SETVIEWPORTEXT, {C16(arg(1)), C16(arg(0))}); return;
    case GdiCall::SaveDC: w_.Add(META_SAVEDC, {}); return;
    // The level may be negative, and C16 keeps the sign: -1 is written as 0xFFFF.
    case GdiCall::RestoreDC: w_.Add(META_RESTOREDC, {C16(arg(0))}); return;
    case GdiCall::MoveTo: w_.Add(META_MOVETO, {C16(arg(1)), C16(arg(0))}); return;
    case GdiCall::LineTo: w_.Add(META_LINETO, {C16(arg(1)), C16(arg(0))}); return;
    case GdiCall::Polyline:
    case GdiCall::Polygon:
      if (bytes >= size_t(arg(0)) * sizeof(POINT))
        Points(call == GdiCall::Polyline ? META_POLYLINE : META_POLYGON,
               static_cast<const POINT*>(data), arg(0));
      return;
    case GdiCall::PolyBezier:
    case GdiCall::PolyBezierTo: {
      // No curves in this format: each cubic piece becomes 16 line segments.
      const int count = arg(0);
      if (count < 1 || bytes < size_t(count) * sizeof(POINT)) return;
      std::vector<POINT> in(static_cast<const POINT*>(data), static_cast<const POINT*>(data) + count);
      if (call == GdiCall::PolyBezierTo) {
        POINT cp{};
        GetCurrentPositionEx(dc, &cp);
        // The data of this call lacks the starting point, so the current position is put in front
        // as the first curve's start.
        in.insert(in.begin(), cp);
      }
      // The start goes in once and k runs from 1, so a point shared by two pieces is not written
      // twice.
      std::vector<POINT> out = {in[0]};
      // Neighbouring pieces share an end point, hence the step of 3: 7 points make pieces at 0 and
      // 3, and 1 + 2 * 16 = 33 points out. Points left over that do not complete a piece are
      // dropped.
      for (size_t i = 0; i + 3 < in.size(); i += 3) {
        for (int k = 1; k <= 16; ++k) {
          const double t = k / 16.0, s = 1 - t;
          // The cubic Bernstein form. With x values 0, 0, 100, 100 and t = 0.5 it gives 0.375 *
          // 100 + 0.125 * 100 = 50.
          const double x = s * s * s * in[i].x + 3 * s * s * t * in[i + 1].x + 3 * s * t * t * in[i + 2].x + t * t * t * in[i + 3].x;
          const double y = s * s * s * in[i].y + 3 * s * s * t * in[i + 1].y + 3 * s * t * t * in[i + 2].y + t * t * t * in[i + 3].y;
          out.push_back(POINT{int(std::lround(x)), int(std::lround(y))});
        }
      }
      Points(META_POLYLINE, out.data(), int(out.size()));
      // A polyline leaves the current position alone, while PolyBezierTo ends at its last point,
      // so a move record carries the position for a following LineTo.
      if (call == GdiCall::PolyBezierTo) w_.Add(META_MOVETO, {C16(out.back().y), C16(out.back().x)});
      return;
    }
    case GdiCall::PolyPolygon: {
      const int polys = arg(0), total = arg(1);
      // The data holds one 4-byte count per polygon, then 8 bytes per point. With two polygons the
      // points start at byte 8.
      if (polys <= 0 || total <= 0 || bytes < size_t(polys) * 4 + size_t(total) * 8) return;
      const uint8_t* d = static_cast<const uint8_t*>(data);
      std::vector<uint16_t> params = {uint16_t(polys)};
      // All the counts come before the first point in the record too, which is the layout
      // RecordSound checks.
      for (int i = 0; i < polys; ++i) params.push_back(uint16_t(pwbytes::GetI32LE(d + 4 * i)));
      for (int i = 0; i < total; ++i) {
        params.push_back(C16(pwbytes::GetI32LE(d + 4 * polys + 8 * i)));
        params.push_back(C16(pwbytes::GetI32LE(d + 4 * polys + 8 * i + 4)));
      }
      w_.AddRaw(META_POLYPOLYGON, params);
      return;
    }
    case GdiCall::Rectangle:
    case GdiCall::Ellipse:
      w_.Add(call == GdiCall::Rectangle ? META_RECTANGLE : META_ELLIPSE,
             {C16(arg(3)), C16(arg(2)), C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::RoundRect:
      // The corner ellipse's height and width lead, as they are the last two arguments of the
      // call.
      w_.Add(META_ROUNDRECT, {C16(arg(5)), C16(arg(4)), C16(arg(3)), C16(arg(2)), C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::Arc:
    case GdiCall::Pie:
    case GdiCall::Chord:
      w_.Add(call == GdiCall::Arc ? META_ARC : call == GdiCall::Pie ? META_PIE : META_CHORD,
             {C16(arg(7)), C16(arg(6)), C16(arg(5)), C16(arg(4)), C16(arg(3)), C16(arg(2)),
              C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::SetPixel:
      // The colour takes the first two words, then y and x.
      w_.Add(META_SETPIXEL, {Lo(u(2)), Hi(u(2)), C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::PatBlt:
      w_.Add(META_PATBLT, {Lo(u(4)), Hi(u(4)), C16(arg(3)), C16(arg(2)), C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::StretchBlt:
    case GdiCall::StretchDIBits: {
      std::vector<uint8_t> info, bits;
      int xs, ys, ws, hs;
      uint32_t rop, usage = DIB_RGB_COLORS;
      if (call == GdiCall::StretchBlt) {
        const HDC src = HDC(arg(4));
        POINT sp[2] = {{arg(5), arg(6)}, {arg(5) + arg(7), arg(6) + arg(8)}};
        // The source rectangle is turned into device pixels, since SourceBits is asked for pixels.
        LPtoDP(src, sp, 2);
        // The source's mapping may run an axis backwards, so sizes are made positive here and the
        // corner passed on is the smaller of the two.
        ws = std::abs(sp[1].x - sp[0].x), hs = std::abs(sp[1].y - sp[0].y);
        if (!SourceBits(src, std::min(sp[0].x, sp[1].x), std::min(sp[0].y, sp[1].y), ws, hs, &info, &bits)) {
          // Without source bits the operation is kept as a plain pattern blit to the same
          // destination.
          w_.Add(META_PATBLT, {Lo(u(9)), Hi(u(9)), C16(arg(3)), C16(arg(2)), C16(arg(1)), C16(arg(0))});
          return;
        }
        // The bits were fetched for the source rectangle alone, so it starts at 0, 0 in them.
        xs = 0, ys = 0, rop = u(9);
      } else {
        // The data is a bitmap header with its table, padded, and then the pixel bits.
        if (bytes < 40) return;
        const uint8_t* d = static_cast<const uint8_t*>(data);
        const uint32_t size = pwbytes::GetU32LE(d);
        const uint16_t bpp = pwbytes::GetU16LE(d + 14);
        uint32_t colours = pwbytes::GetU32LE(d + 32);
        if (!colours && bpp <= 8) colours = 1u << bpp;
        usage = u(8);
        // Table entries are 2-byte indexes with DIB_PAL_COLORS and 4-byte colours otherwise. A
        // 40-byte header with bit fields also has 12 bytes of masks behind it.
        size_t infoBytes = size + colours * (usage == DIB_PAL_COLORS ? 2 : 4) +
                           (pwbytes::GetU32LE(d + 16) == BI_BITFIELDS && size == 40 ? 12 : 0);
        // The bits start on a 4-byte boundary: a header and table of 46 bytes is followed by bits
        // at 48.
        infoBytes = (infoBytes + 3) & ~size_t(3);
        // Tested before the two copies below, which would otherwise run past the data.
        if (infoBytes > bytes) return;
        info.assign(d, d + infoBytes);
        bits.assign(d + infoBytes, d + bytes);
        xs = arg(4), ys = arg(5), ws = arg(6), hs = arg(7), rop = u(9);
      }
      // May change ys, so it has to run before the parameters are built.
      LegacyDib(&info, &bits, &ys, hs);
      // Eleven parameters precede the bitmap, which puts it at byte 28 of the record, where
      // RecordSound looks for it.
      std::vector<uint16_t> params = {Lo(rop), Hi(rop), uint16_t(usage), C16(hs), C16(ws), C16(ys),
                                      C16(xs), C16(arg(3)), C16(arg(2)), C16(arg(1)), C16(arg(0))};
      std::vector<uint8_t> dib = info;
      dib.insert(dib.end(), bits.begin(), bits.end());
      // Records are made of whole words, so an odd byte count gets a zero at the end.
      if (dib.size() % 2) dib.push_back(0);
      for (size_t i = 0; i < dib.size(); i += 2) params.push_back(pwbytes::GetU16LE(dib.data() + i));
      w_.AddRaw(META_STRETCHDIB, params);
      return;
    }
    case GdiCall::IntersectClipRect:
    case GdiCall::ExcludeClipRect:
      w_.Add(call == GdiCall::IntersectClipRect ? META_INTERSECTCLIPRECT : META_EXCLUDECLIPRECT,
             {C16(arg(3)), C16(arg(2)), C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::FillRgn:
      WithBrush(HGDIOBJ(arg(1)), dc, [&] { RegionBlits(HRGN(arg(0)), PATCOPY); });
      return;
    // Painting uses the brush already selected, so there is no brush to switch.
    case GdiCall::PaintRgn: RegionBlits(HRGN(arg(0)), PATCOPY); return;
    // DSTINVERT depends on the destination alone, so the selected brush does not matter.
    case GdiCall::InvertRgn: RegionBlits(HRGN(arg(0)), DSTINVERT); return;
    case GdiCall::FrameRgn:
    case GdiCall::FrameRect: {
      // Each rectangle's four sides, as blits.
      const HGDIOBJ brush = HGDIOBJ(call == GdiCall::FrameRgn ? arg(1) : arg(4));
      // FrameRect has no thickness argument; its border is one unit wide.
      const int fw = call == GdiCall::FrameRgn ? arg(2) : 1, fh = call == GdiCall::FrameRgn ? arg(3) : 1;
      QRegion q;
      // QRect's second corner is inclusive while the call's right and bottom are not, hence the
      // -1: 0 to 10 gives a width of 10.
      if (call == GdiCall::FrameRect) q = QRegion(QRect(QPoint(arg(0), arg(1)), QPoint(arg(2) - 1, arg(3) - 1)));
      else if (const QRegion* r = pwgdi::RegionOf(HRGN(arg(0)))) q = *r;
      WithBrush(brush, dc, [&] {
        for (const QRect& r : q) {
          // The far sides are placed inwards from the edge: for top 0, height 10 and thickness 2,
          // bottom() is 9 and the lower side starts at 9 + 1 - 2 = 8. The sides overlap at the
          // corners, which is harmless with PATCOPY.
          const QRect sides[4] = {QRect(r.left(), r.top(), r.width(), fh),
                                  QRect(r.left(), r.bottom() + 1 - fh, r.width(), fh),
                                  QRect(r.left(), r.top(), fw, r.height()),
                                  QRect(r.right() + 1 - fw, r.top(), fw, r.height())};
          for (const QRect& s : sides)
            w_.Add(META_PATBLT, {Lo(PATCOPY), Hi(PATCOPY), C16(s.height()), C16(s.width()), C16(s.top()), C16(s.left())});
        }
      });
      return;
    }
    case GdiCall::FillRect: {
      // The right and bottom edges are exclusive in the call, so QRect's inclusive corner is one
      // less.
      const QRect r(QPoint(arg(0), arg(1)), QPoint(arg(2) - 1, arg(3) - 1));
      WithBrush(HGDIOBJ(arg(4)), dc, [&] {
        w_.Add(META_PATBLT, {Lo(PATCOPY), Hi(PATCOPY), C16(r.height()), C16(r.width()), C16(r.top()), C16(r.left())});
      });
      return;
    }
    case GdiCall::InvertRect:
      w_.Add(META_PATBLT, {Lo(DSTINVERT), Hi(DSTINVERT), C16(arg(3) - arg(1)), C16(arg(2) - arg(0)),
                           C16(arg(1)), C16(arg(0))});
      return;
    case GdiCall::ExtTextOut: {
      // Narrow text in the code page of the font's character set, one advance per byte.
      const int count = arg(7);
      // Each UTF-16 unit has 2 bytes of text and a 4-byte advance, with all the text ahead of all
      // the advances.
      if (count <= 0 || bytes < size_t(count) * 6) return;
      const uint8_t* d = static_cast<const uint8_t*>(data);
      LOGFONTW lf{};
      pwfonts::GetFontLogFont(GetCurrentObject(dc, OBJ_FONT), &lf);
      // The bytes must match the character set in the font record, because a player interprets
      // them by the selected font.
      const UINT cp = pwfonts::CodePageOfCharset(lf.lfCharSet);
      QByteArray narrow;
      std::vector<uint16_t> dx;
      for (int i = 0; i < count; ++i) {
        const char16_t c = char16_t(pwbytes::GetU16LE(d + 2 * i));
        const int advance = pwbytes::GetI32LE(d + size_t(count) * 2 + size_t(i) * 4);
        // A pair's second half has no advance of its own; it goes out with its first half.
        const bool pair = QChar::isHighSurrogate(c) && i + 1 < count;
        const QString piece = pair ? QString(QChar(c)) + QChar(char16_t(pwbytes::GetU16LE(d + 2 * (i + 1))))
                                   : QString(QChar(c));
        const QByteArray b = pwcodepage::FromUnicode(cp, piece);
        // The first byte of a character carries its whole advance and any others get 0, so the
        // line keeps its length: a two-byte character 12 wide gives 12, 0.
        for (qsizetype k = 0; k < b.size(); ++k) dx.push_back(k == 0 ? C16(advance) : 0);
        narrow += b;
        // The second half has already gone out with the first, so it is skipped.
        if (pair) ++i;
      }
      const UINT options = u(2) & (0x0002 | 0x0004);  // opaque and clipped
      // The length counts bytes of the converted text, not UTF-16 units, and must be taken before
      // the padding below.
      std::vector<uint16_t> params = {C16(arg(1)), C16(arg(0)), uint16_t(narrow.size()), uint16_t(options)};
      // The rectangle is present only when one of the two options is set, which is how readers
      // know where the string starts. It is written in the call's own order.
      if (options) {
        params.push_back(C16(arg(3)));
        params.push_back(C16(arg(4)));
        params.push_back(C16(arg(5)));
        params.push_back(C16(arg(6)));
      }
      // Pads the string to whole words. The pad byte is not in the stored length and has no
      // advance.
      if (narrow.size() % 2) narrow.append('\0');
      for (qsizetype i = 0; i < narrow.size(); i += 2)
        params.push_back(uint16_t(uint8_t(narrow[i]) | uint8_t(narrow[i + 1]) << 8));
      params.insert(params.end(), dx.begin(), dx.end());
      w_.AddRaw(META_EXTTEXTOUT, params);
      return;
    }
    default:
      // Paths, clip regions and the brush origin have no records in this format.
      return;
  }
}

}  // namespace
}  // namespace pwmetafile

using namespace pwmetafile;

// A null name records to memory only; FileName() is then empty and CloseMetaFile writes no file.
HDC CreateMetaFileW(const WCHAR* fileName) {
  return pwgdi::CreateRecordingDC(
      std::make_unique<WmfRecorder>(fileName ? QString::fromUtf16(fileName) : QString()));
}

HMETAFILE CloseMetaFile(HDC dc) {
  auto* rec = dynamic_cast<WmfRecorder*>(pwgdi::RecorderOfDC(dc));
  // A context that is not recording a Windows metafile is refused and left open.
  if (!rec) return 0;
  std::vector<uint8_t> bytes = rec->Finish();
  const QString file = rec->FileName();
  // The bytes and the name are copied out first, because the recorder belongs to the context and
  // goes with it.
  DeleteDC(dc);
  if (!file.isEmpty()) {
    pwfile::SafeFile out(file);
    // If the file cannot be written the result is 0, and the context is already closed by then, so
    // the call cannot be repeated.
    if (!out.Open() || !out.Write(bytes.data(), bytes.size()) || !out.Commit()) return 0;
  }
  // The metafile is also kept in memory when it was written to a file, so the handle works either
  // way.
  return StoreMeta(std::move(bytes));
}

// Converts by playing the enhanced metafile onto a new Windows-metafile recording and returning
// that recording's bytes. The mapping mode and reference context are not used; the picture is
// always written as anisotropic.
UINT GetWinMetaFileBits(HENHMETAFILE emf, UINT size, BYTE* out, INT, HDC) {
  const auto* d = EnhData(emf);
  ENHMETAHEADER h{};
  if (!d || ReadEmf(d->data(), d->size(), nullptr, &h) != MetafileStatus::Ok) return 0;
  // The picture in the reference device's pixels, its frame as the window.
  int w = h.rclBounds.right - h.rclBounds.left + 1, ht = h.rclBounds.bottom - h.rclBounds.top + 1;
  if (h.rclFrame.right > h.rclFrame.left && h.szlMillimeters.cx > 0 && h.szlMillimeters.cy > 0) {
    // The frame is in 0.01 mm with inclusive edges, hence the +1. A frame of 0 to 9999 on a device
    // of 1920 pixels over 480 mm gives 10000 * 1920 / 48000 = 400 pixels.
    w = int(std::lround((h.rclFrame.right - h.rclFrame.left + 1) * double(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0)));
    ht = int(std::lround((h.rclFrame.bottom - h.rclFrame.top + 1) * double(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0)));
  }
  // The upper limit is the largest 16-bit coordinate, and at least 1 keeps the window from being
  // empty.
  w = std::clamp(w, 1, 32767), ht = std::clamp(ht, 1, 32767);
  const HDC rec = CreateMetaFileW(nullptr);
  SetMapMode(rec, MM_ANISOTROPIC);
  SetWindowOrgEx(rec, 0, 0, nullptr);
  // Window and playing rectangle have the same size, so one logical unit is one pixel of the
  // reference device.
  SetWindowExtEx(rec, w, ht, nullptr);
  const RECT r{0, 0, w, ht};
  PlayEmfBytes(rec, d->data(), d->size(), r);
  const HMETAFILE mf = CloseMetaFile(rec);
  const UINT n = GetMetaFileBitsEx(mf, size, out);
  // This recording is temporary, and its bytes have been fetched by now.
  DeleteMetaFile(mf);
  return n;
}

HENHMETAFILE SetWinMetaFileBits(UINT size, const BYTE* bytes, HDC reference, const void* pict) {
  std::vector<WmfRecord> records;
  // Checks the whole metafile before any context is created. The records are needed only for the
  // window search below.
  if (ReadWmf(bytes, size, &records) != MetafileStatus::Ok) return 0;
  // The metafile's own window, as its first window records give it.
  int wx = 0, wy = 0, ww = 0, wh = 0;
  bool haveOrg = false;
  for (const WmfRecord& r : records) {
    // The first origin wins, and y is parameter 0 because the record stores it first.
    if (r.function == META_SETWINDOWORG && !haveOrg) wy = r.SParam(0), wx = r.SParam(1), haveOrg = true;
    // The first extent with a nonzero width wins. Extents may be negative for a flipped axis, and
    // only their size matters for the frame.
    if (r.function == META_SETWINDOWEXT && !ww) wh = std::abs(r.SParam(0)), ww = std::abs(r.SParam(1));
  }
  const HDC ref = reference ? reference : pwgdi::ScreenDC();
  const int pxX = GetDeviceCaps(ref, HORZRES), mmX = GetDeviceCaps(ref, HORZSIZE);
  const int pxY = GetDeviceCaps(ref, VERTRES), mmY = GetDeviceCaps(ref, VERTSIZE);
  // The picture's size in 0.01 mm: the picture record's extents where it gives them in that unit.
  int xExt = 0, yExt = 0, mm = 0;
  if (pict) {
    const uint8_t* p = static_cast<const uint8_t*>(pict);
    // The picture record begins with three 32-bit values: mapping mode, width and height. Extents
    // may be negative, so their size is taken.
    mm = pwbytes::GetI32LE(p), xExt = std::abs(pwbytes::GetI32LE(p + 4)), yExt = std::abs(pwbytes::GetI32LE(p + 8));
  }
  RECT frame{};
  bool haveFrame = false;
  // In these modes the extents are in 0.01 mm and can serve as the frame directly. In others, or
  // with a zero extent, the window decides.
  if ((mm == MM_ANISOTROPIC || mm == MM_ISOTROPIC || mm == 3 /* high metric */) && xExt > 0 && yExt > 0) {
    // Frame edges are inclusive, so an extent of 5000 ends at 4999.
    frame = RECT{0, 0, xExt - 1, yExt - 1};
    haveFrame = true;
  } else if (ww > 0 && wh > 0) {
    // Takes window units as reference pixels: 960 units on 1920 pixels over 480 mm are 960 * 480 *
    // 100 / 1920 = 24000, so the frame ends at 23999.
    frame = RECT{0, 0, int(std::lround(double(ww) * mmX * 100 / pxX)) - 1,
                 int(std::lround(double(wh) * mmY * 100 / pxY)) - 1};
    haveFrame = true;
  }
  const HDC rec = CreateEnhMetaFileW(ref, nullptr, haveFrame ? &frame : nullptr, nullptr);
  // Set before playing, so that a metafile which sets no viewport of its own still fills the
  // frame.
  if (haveFrame && ww > 0 && wh > 0) {
    // The window of the metafile onto the frame, in the reference device's pixels.
    SetMapMode(rec, MM_ANISOTROPIC);
    SetWindowOrgEx(rec, wx, wy, nullptr);
    SetWindowExtEx(rec, ww, wh, nullptr);
    // Turns the frame back into pixels, 24000 * 1920 / 48000 = 960 in the same example. At least 1
    // avoids an empty viewport.
    SetViewportExtEx(rec, std::max(1, int(std::lround(double(frame.right + 1) * pxX / (mmX * 100.0)))),
                     std::max(1, int(std::lround(double(frame.bottom + 1) * pxY / (mmY * 100.0)))),
                     nullptr);
  }
  PlayWmfBytes(rec, bytes, size);
  return CloseEnhMetaFile(rec);
}
