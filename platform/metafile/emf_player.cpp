// Playing metafile records onto a device context. The player keeps the picture's own mapping
// (its map mode, window and viewport) and maps every coordinate itself, from the picture's
// logical units through its device pixels onto the destination rectangle, so that the target's
// own mapping and clip stay as the caller left them.
#include <QRegion>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/bytes.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/metafile/metafile.h"

namespace pwmetafile {
namespace {

// The picture's way from world units to its device pixels: Player::P applies the world transform
// first, then these functions apply the window and the viewport. The window extents are divisors
// and must stay nonzero, which the extent records in PlayEmf see to. Player::Save and Restore copy
// the struct as a whole.
struct Mapping {
  int mapMode = MM_TEXT;
  QTransform world;  // picture world units -> its page units
  double wox = 0, woy = 0, wex = 1, wey = 1, vox = 0, voy = 0, vex = 1, vey = 1;
  // Under MM_TEXT only the origins count. Otherwise, with both origins 0, a window extent of 1000
  // and a viewport extent of 200, x = 500 gives 500 * 200 / 1000 = 100. Extents of opposite sign
  // mirror the axis.
  double ToDevX(double x) const {
    return mapMode == MM_TEXT ? x - wox + vox : (x - wox) * vex / wex + vox;
  }
  double ToDevY(double y) const {
    return mapMode == MM_TEXT ? y - woy + voy : (y - woy) * vey / wey + voy;
  }
  // The sign is dropped because Player::W scales lengths with this, and a mirrored axis must not
  // make a pen width negative.
  double ScaleX() const { return mapMode == MM_TEXT ? 1.0 : std::fabs(vex / wex); }
};

// Fonts are the font layer's to delete.
void DeleteAny(HGDIOBJ h) {
  if (pwfonts::IsFont(h)) pwfonts::DeleteFont(h);
  else DeleteObject(h);
}

// Plays the records of one picture, in order, between Begin and End. Enhanced records have their
// mapping kept in m_ and the target set by SetTarget. Windows-metafile records set the mapping of
// the context itself, while m_ and the target keep their identity defaults, so P then just rounds
// and clamps. The player owns its object table, the solid brush and the base region; the context
// stays the caller's.
class Player {
 public:
  Player(HDC dc) : dc_(dc) {}

  // Picture device pixels -> target logical units.
  void SetTarget(double srcLeft, double srcTop, double sx, double sy, double dstLeft,
                 double dstTop) {
    // A picture pixel x lands at dstLeft + (x - srcLeft) * sx: with srcLeft 100, sx 0.5 and
    // dstLeft 10, pixel 300 goes to 110.
    srcLeft_ = srcLeft, srcTop_ = srcTop, sx_ = sx, sy_ = sy, dstLeft_ = dstLeft, dstTop_ = dstTop;
  }
  // Notes the caller's state before the first record can change it. The region has to exist before
  // GetClipRgn can fill it, and an answer other than 1 means that the caller had no clip, which
  // hasBase_ keeps apart from an empty one.
  void Begin() {
    saved_ = SaveDC(dc_);
    base_ = CreateRectRgn(0, 0, 0, 0);
    hasBase_ = GetClipRgn(dc_, base_) == 1;
  }
  void End() {
    // Restoring comes first: it selects the caller's objects back, so the picture's pens and
    // brushes are out of the context when they are deleted below. Going back to saved_ also
    // unwinds saves that the picture left open.
    RestoreDC(dc_, saved_);
    if (solid_) DeleteObject(solid_);
    solid_ = 0;
    for (HGDIOBJ h : objects_)
      if (h) DeleteAny(h);
    objects_.clear();
    DeleteObject(base_);
  }
  bool PlayEmf(const EmfRecord& r);
  bool PlayWmf(const WmfRecord& r);
  void FillSolid(COLORREF colour, const POINT* pts, const INT* counts, int polys, int fillMode,
                 uint32_t pen, uint32_t brush);

 private:
  // Coordinates stay inside the range the drawing layer works in, whatever the records hold.
  static int Clamp(double v) {
    // The clamp comes before the conversion, since a double outside the range of int has no
    // defined result. The bound is 2 to the 20th, so 5,000,000 becomes 1,048,576.
    return int(pwgdi::RoundHalfAway(std::clamp(v, -double(1 << 20), double(1 << 20))));
  }
  int X(double x) const { return Clamp(dstLeft_ + (m_.ToDevX(x) - srcLeft_) * sx_); }
  int Y(double y) const { return Clamp(dstTop_ + (m_.ToDevY(y) - srcTop_) * sy_); }
  // Both coordinates go through the world transform together, because a rotation mixes them.
  // Callers therefore map corners as points instead of mapping an x or a size alone.
  POINT P(double x, double y) const {
    const QPointF page = m_.world.map(QPointF(x, y));
    return POINT{X(page.x()), Y(page.y())};
  }
  // A length has no direction, so the world transform counts with the square root of its area
  // factor. A world scaling of 2 by 8 has determinant 16, so a width of 3 becomes 12 before the
  // page and target scales are applied.
  int W(double w) const {
    return Clamp(w * std::sqrt(std::fabs(m_.world.determinant())) * m_.ScaleX() * std::fabs(sx_));
  }
  // A world transform that turns axes off the axes: boxes and arcs are then played as polygons.
  bool Turned() const {
    // False for plain scaling (m12 and m21 zero) and for quarter turns (m11 and m22 zero): both
    // keep a box parallel to the axes, so two mapped corners still describe it. A turn of 30
    // degrees gives true.
    const QTransform& t = m_.world;
    return !(t.m12() == 0 && t.m21() == 0) && !(t.m11() == 0 && t.m22() == 0);
  }
  // A box with elliptical corners (an ellipse when rx, ry are half its sides) as mapped points.
  std::vector<POINT> RoundBoxPoints(double l, double t, double r, double b, double rx, double ry) const;
  // The arc of the box's ellipse from the ray through s to the ray through e, in the context's
  // arc direction, as mapped points.
  std::vector<POINT> ArcPoints(double l, double t, double r, double b, QPointF s, QPointF e,
                               bool clockwise) const;
  // Any turn, a quarter one included: what a bitmap or a shading across its box must follow.
  bool Rotates() const { return m_.world.m12() != 0 || m_.world.m21() != 0; }
  void Box(uint32_t type, const EmfRecord& r);
  void SetWorld(const QTransform& t);
  void OffsetClip(int dx, int dy);  // target device pixels
  // Blits whose source bitmap the record carries, at offBmi (and three words after it).
  void SourceBlit(const EmfRecord& r);
  // A copying blit under a turning world transform, as the parallelogram its corners make; false
  // when it is not one (another operation, or no transform that turns).
  bool TurnedBlit(const EmfRecord& r, size_t bitmapAt, UINT usage, DWORD rop, double x, double y,
                  double w, double h, int xs, int ys, int ws, int hs, bool fromBottom);
  void Gradient(const EmfRecord& r);
  void PolyDrawRecord(const EmfRecord& r, bool small);
  void AngleArcRecord(const EmfRecord& r);
  void ArcToRecord(const EmfRecord& r);
  void SmallText(const EmfRecord& r);
  void SelectWmfRegion(HGDIOBJ h);
  void WmfBlit(const WmfRecord& r);
  // A picture device-pixel rectangle as a target device region.
  QRegion DeviceRegion(const QRegion& pictureDevice) const;
  void SetObject(uint32_t index, HGDIOBJ h);
  HGDIOBJ ObjectAt(uint32_t index) const;
  void Select(uint32_t index);
  HBRUSH MakeBrushFromDib(const uint8_t* info, size_t infoBytes, const uint8_t* bits,
                          size_t bitBytes, UINT usage);
  void ClipRegion(const QRegion* picDevice, int mode);
  void Points(const EmfRecord& r, size_t at, uint32_t n, bool small, std::vector<POINT>* out) const;
  QRegion ReadRegion(const EmfRecord& r, size_t at, size_t cb) const;
  void Save();
  // A saved level, counted from the picture's first save; negative levels count back.
  void Restore(int level);

  HDC dc_;
  // The level SaveDC gave in Begin. The picture's own level n is this number plus n, which Restore
  // relies on.
  int saved_ = 0;
  // The caller's clip in device pixels, owned from Begin to End and meaningful only while hasBase_
  // is true.
  HRGN base_ = 0;
  bool hasBase_ = false;
  Mapping m_;
  // One mapping for each save the picture has open, in step with the saves made on the context.
  std::vector<Mapping> stack_;
  // Owned handles by object index; 0 marks a free slot. Enhanced records name the slot they fill,
  // starting at 1, while Windows-metafile objects take the lowest free one, starting at 0.
  std::vector<HGDIOBJ> objects_;
  std::vector<POINT> scratch_;  // a fill's points, kept between fills
  HBRUSH solid_ = 0;            // the brush of the last fill
  // Has a meaning only while solid_ holds a brush.
  COLORREF solidColour_ = 0;
  double srcLeft_ = 0, srcTop_ = 0, sx_ = 1, sy_ = 1, dstLeft_ = 0, dstTop_ = 0;
};

// The two pushes belong together: the context saves pens, colours and clip, but knows nothing of
// the mapping in m_.
void Player::Save() {
  SaveDC(dc_);
  stack_.push_back(m_);
}

void Player::Restore(int level) {
  const int n = int(stack_.size());
  // With three saves open, level -1 gives target 3, the newest, and level 2 gives target 2,
  // dropping the third as well. Level 0 and levels outside the open saves are ignored, so a record
  // cannot pop the state saved in Begin.
  const int target = level < 0 ? n + level + 1 : level;
  if (target < 1 || target > n) return;
  // Relative to the caller's saved state, which stays below the picture's.
  RestoreDC(dc_, level < 0 ? level : saved_ + level);
  m_ = stack_[size_t(target - 1)];
  // The restored level is used up too: after going back to target 2 one mapping is left, as
  // RestoreDC leaves one save.
  stack_.resize(size_t(target - 1));
}

// Maps the edges of a rectangle and rounds them, not its size, so rectangles that touch in the
// picture still touch on the target. The result is in device pixels, which is what the clip calls
// take.
QRegion Player::DeviceRegion(const QRegion& pic) const {
  QRegion out;
  for (const QRect& r : pic) {
    // Region rectangles are in the picture's device pixels.
    POINT p[2] = {{int(std::lround(dstLeft_ + (r.left() - srcLeft_) * sx_)),
                   int(std::lround(dstTop_ + (r.top() - srcTop_) * sy_))},
                  {int(std::lround(dstLeft_ + (r.left() + r.width() - srcLeft_) * sx_)),
                   int(std::lround(dstTop_ + (r.top() + r.height() - srcTop_) * sy_))}};
    // The points so far are in the target's logical units; this takes them through the caller's
    // mapping.
    LPtoDP(dc_, p, 2);
    // A mirrored axis swaps the corners, hence min and max. The constructor of QRect from two
    // points includes the second one, so 1 is taken off the exclusive right and bottom edges.
    out |= QRect(QPoint(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)),
                 QPoint(std::max(p[0].x, p[1].x) - 1, std::max(p[0].y, p[1].y) - 1));
  }
  return out;
}

// Takes ownership of h. A refused index deletes the handle at once, since nothing else would; a
// filled slot loses its old object first. Passing 0 for h empties the slot.
void Player::SetObject(uint32_t index, HGDIOBJ h) {
  // Slot 0 stands for the metafile itself in an enhanced metafile. The upper bound keeps the table
  // at 65536 entries at most, whatever index a record asks for.
  if (index == 0 || index > 0xFFFF) {
    if (h) DeleteAny(h);
    return;
  }
  if (objects_.size() <= index) objects_.resize(index + 1, 0);
  if (objects_[index]) DeleteAny(objects_[index]);
  objects_[index] = h;
}

// An index with the high bit set names a stock object, so 0x80000005 asks for stock object 5.
// Others look in the table, and an empty or missing slot gives 0.
HGDIOBJ Player::ObjectAt(uint32_t index) const {
  if (index & kStockObjectFlag) return GetStockObject(int(index & 0x7FFFFFFF));
  return index < objects_.size() ? objects_[index] : 0;
}

// An index without an object leaves the present selection as it is.
void Player::Select(uint32_t index) {
  if (const HGDIOBJ h = ObjectAt(index)) SelectObject(dc_, h);
}

// The points are in the picture's logical units, as in a record. The counts must not be negative
// and must add up to no more than the points given, because their sum sizes the copy. pen and
// brush are object indices to select again afterwards.
void Player::FillSolid(COLORREF colour, const POINT* pts, const INT* counts, int polys, int fillMode,
                       uint32_t pen, uint32_t brush) {
  size_t total = 0;
  for (int i = 0; i < polys; ++i) total += size_t(counts[i]);
  scratch_.resize(total);
  for (size_t i = 0; i < total; ++i) scratch_[i] = P(pts[i].x, pts[i].y);
  // One brush serves the fills of a colour in a row: the recorded ones would be made and
  // deleted a fill each, and nothing else draws with them.
  if (!solid_ || solidColour_ != colour) {
    if (solid_) DeleteObject(solid_);
    solid_ = CreateSolidBrush(colour);
    solidColour_ = colour;
  }
  SelectObject(dc_, solid_);
  SelectObject(dc_, GetStockObject(NULL_PEN));
  // The fill itself uses ALTERNATE whatever the picture has set; the mode passed in is set after
  // it, so that later records draw as they expect.
  SetPolyFillMode(dc_, ALTERNATE);
  PolyPolygon(dc_, scratch_.data(), counts, polys);
  SetPolyFillMode(dc_, fillMode);
  // Index 0 can mean "select nothing" because SetObject does not fill slot 0; the null pen or the
  // solid brush then stays selected.
  if (pen) Select(pen);
  if (brush) Select(brush);
}

// A record may keep header and pixels apart, but the brush call takes a packed bitmap, where the
// pixels follow the header and its table directly. The two pieces are joined here for that.
HBRUSH Player::MakeBrushFromDib(const uint8_t* info, size_t infoBytes, const uint8_t* bits,
                                size_t bitBytes, UINT usage) {
  std::vector<uint8_t> packed(infoBytes + bitBytes);
  std::memcpy(packed.data(), info, infoBytes);
  std::memcpy(packed.data() + infoBytes, bits, bitBytes);
  return CreateDIBPatternBrushPt(packed.data(), usage);
}

void Player::ClipRegion(const QRegion* pic, int mode) {
  const QRegion* base = hasBase_ ? pwgdi::RegionOf(base_) : nullptr;
  if (!pic) {
    // Back to the clip the caller gave.
    SelectClipRgn(dc_, hasBase_ ? base_ : 0);
    return;
  }
  QRegion dev = DeviceRegion(*pic);
  // A copy would replace the clip outright, so it is cut to the caller's clip first; without this
  // the picture could draw outside the area the caller allowed.
  if (mode == RGN_COPY && base) dev &= *base;
  const HRGN h = pwgdi::CreateRegionFrom(dev);
  ExtSelectClipRgn(dc_, h, mode);
  // The context takes a copy of a clip region, so the handle can go at once.
  DeleteObject(h);
}

// Reads n mapped points from byte offset at, 4 bytes a point when small and 8 otherwise. The
// vector is sized by n before anything is read, so n must already be bounded by the record. The
// accessors answer 0 for anything past the record's end.
void Player::Points(const EmfRecord& r, size_t at, uint32_t n, bool small,
                    std::vector<POINT>* out) const {
  out->resize(n);
  for (uint32_t i = 0; i < n; ++i) {
    // U16 gives an unsigned value; the cast brings the sign back, so 0xFFFF is -1 and not 65535.
    const double x = small ? int16_t(r.U16(at + i * 4)) : r.I32(at + i * 8);
    const double y = small ? int16_t(r.U16(at + i * 4 + 2)) : r.I32(at + i * 8 + 4);
    (*out)[i] = P(x, y);
  }
}

// The data is a 32-byte header, with the rectangle count at its offset 8, and 16 bytes a
// rectangle. The units are left alone: clip records hold device pixels and fill records logical
// units, and the caller maps accordingly.
QRegion Player::ReadRegion(const EmfRecord& r, size_t at, size_t cb) const {
  QRegion q;
  if (cb >= 32) {
    const uint32_t n = r.U32(at + 8);
    // Both the count and the byte size limit the loop: 64 bytes hold (64 - 32) / 16 = 2 rectangles
    // even when the count says 5.
    for (uint32_t i = 0; i < n && 32 + size_t(i + 1) * 16 <= cb; ++i) {
      const size_t o = at + 32 + size_t(i) * 16;
      const int l = r.I32(o), t = r.I32(o + 4), rr = r.I32(o + 8), b = r.I32(o + 12);
      if (rr > l && b > t) q |= QRect(l, t, rr - l, b - t);
    }
  }
  return q;
}

// A bitmap a record carries, selected into a memory context of its own for the blits.
struct MemorySource {
  HDC dc = 0;
  HBITMAP bitmap = 0;
  // What the new context held at first; it goes back in before the bitmap is deleted.
  HGDIOBJ old = 0;
  // Fails for missing data, for a header under 40 bytes and for compressed pixels, since the rows
  // are copied as they are. What was made before a failure is freed by the destructor.
  bool Make(const uint8_t* info, size_t infoBytes, const uint8_t* bits, size_t bitBytes, UINT usage) {
    if (!info || infoBytes < 40 || !bits) return false;
    // Copied so that the header is aligned for the drawing layer.
    std::vector<uint8_t> header(info, info + infoBytes);
    const auto* bi = reinterpret_cast<const BITMAPINFO*>(header.data());
    if (bi->bmiHeader.biCompression != BI_RGB && bi->bmiHeader.biCompression != BI_BITFIELDS) return false;
    void* p = nullptr;
    bitmap = CreateDIBSection(pwgdi::ScreenDC(), bi, usage, &p, 0, 0);
    if (!bitmap || !p) return false;
    // A negative height marks rows stored top down. It is widened to 64 bits before the sign is
    // turned, because the smallest 32-bit value has no positive partner.
    const int32_t h = bi->bmiHeader.biHeight;
    // Rows are padded to 4 bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8 words, so
    // 32 bytes.
    const size_t stride = ((size_t(bi->bmiHeader.biWidth) * bi->bmiHeader.biBitCount + 31) / 32) * 4;
    const size_t need = stride *
                        size_t(h < 0 ? -int64_t(h) : h);
    // The smaller of the two sizes, so that neither the record's bits nor the section's memory is
    // overrun.
    std::memcpy(p, bits, std::min(need, bitBytes));
    dc = CreateCompatibleDC(0);
    old = SelectObject(dc, bitmap);
    return true;
  }
  ~MemorySource() {
    if (dc) {
      // A bitmap still selected into a context cannot be deleted properly, so it is swapped out
      // and the context goes first.
      SelectObject(dc, old);
      DeleteDC(dc);
    }
    if (bitmap) DeleteObject(bitmap);
  }
};

// At offset at stand four words: header offset, header size, bits offset and bits size, with the
// offsets counted from the record's start. A size of 0 means that the record has no bitmap. The
// offsets are used as they stand, so they must already fit the record.
bool MakeSource(const EmfRecord& r, size_t at, UINT usage, MemorySource* out) {
  const uint32_t offBmi = r.U32(at), cbBmi = r.U32(at + 4), offBits = r.U32(at + 8), cbBits = r.U32(at + 12);
  if (!cbBmi || !cbBits) return false;
  return out->Make(r.bytes + offBmi, cbBmi, r.bytes + offBits, cbBits, usage);
}

std::vector<POINT> Player::RoundBoxPoints(double l, double t, double r, double b, double rx,
                                          double ry) const {
  // Sorted corners keep the upper bounds of the clamps below from being negative; std::clamp needs
  // its low bound not above its high one.
  if (l > r) std::swap(l, r);
  if (t > b) std::swap(t, b);
  // A radius stops at half the side, so in a box 100 wide a radius of 80 becomes 50 and opposite
  // corners meet without crossing.
  rx = std::clamp(rx, 0.0, (r - l) / 2), ry = std::clamp(ry, 0.0, (b - t) / 2);
  std::vector<POINT> out;
  // In the order top right, bottom right, bottom left, top left. With y growing down, each quarter
  // starts where the last one ended, so the 4 * 17 = 68 points form a closed outline when drawn as
  // a polygon.
  const double centres[4][2] = {{r - rx, t + ry}, {r - rx, b - ry}, {l + rx, b - ry}, {l + rx, t + ry}};
  constexpr int kSteps = 16;
  for (int c = 0; c < 4; ++c) {
    for (int i = 0; i <= kSteps; ++i) {
      const double a = (c * 90.0 - 90.0 + 90.0 * i / kSteps) * 3.14159265358979323846 / 180.0;
      out.push_back(P(centres[c][0] + rx * std::cos(a), centres[c][1] + ry * std::sin(a)));
    }
  }
  return out;
}

std::vector<POINT> Player::ArcPoints(double l, double t, double r, double b, QPointF s, QPointF e,
                                     bool clockwise) const {
  const double cx = (l + r) / 2, cy = (t + b) / 2, a = std::fabs(r - l) / 2, c = std::fabs(b - t) / 2;
  std::vector<POINT> out;
  // A box without width or height has no ellipse, and the divisions below would fail; callers get
  // an empty list and must check for it.
  if (a <= 0 || c <= 0) return out;
  const double pi2 = 2 * 3.14159265358979323846;
  // Parametric angles, counter-clockwise on the page (y grows down).
  const double t0 = std::atan2(-(s.y() - cy) / c, (s.x() - cx) / a);
  // Dividing by the half sides turns the ray into an angle on the unit circle. With half sides 2
  // and 1, the ray through (2, 1) above the centre becomes 45 degrees, the angle at which the
  // ellipse meets that ray.
  const double t1 = std::atan2(-(e.y() - cy) / c, (e.x() - cx) / a);
  // Adding a full turn before the remainder keeps the value positive. From 90 degrees to 0 the
  // counter-clockwise sweep is 270 degrees and the clockwise one -90.
  double sweep = clockwise ? -std::fmod(t0 - t1 + 2 * pi2, pi2) : std::fmod(t1 - t0 + 2 * pi2, pi2);
  // Equal rays stand for the whole ellipse, as in the arc calls of GDI, and not for an empty arc.
  if (sweep == 0) sweep = clockwise ? -pi2 : pi2;
  // A full ellipse takes 64 chords and a quarter 16; short arcs still get 4.
  const int steps = std::max(4, int(std::fabs(sweep) / pi2 * 64));
  for (int i = 0; i <= steps; ++i) {
    const double u = t0 + sweep * i / steps;
    out.push_back(P(cx + a * std::cos(u), cy - c * std::sin(u)));
  }
  return out;
}

// Rectangles, ellipses, rounded rectangles and arcs under a world transform that turns them.
void Player::Box(uint32_t type, const EmfRecord& r) {
  // The box lies at the same offsets in these records. What follows it at 24 differs: the size of
  // the corner ellipse for a rounded rectangle, the two ray points for the arcs.
  const double l = r.I32(8), t = r.I32(12), rr = r.I32(16), b = r.I32(20);
  if (type == EMR_RECTANGLE) {
    const POINT pts[4] = {P(l, t), P(rr, t), P(rr, b), P(l, b)};
    Polygon(dc_, pts, 4);
    return;
  }
  if (type == EMR_ELLIPSE || type == EMR_ROUNDRECT) {
    // The record gives the full width and height of the corner ellipse, so they are halved into
    // radii. An ellipse is the same outline with radii of half the box.
    const double rx = type == EMR_ELLIPSE ? std::fabs(rr - l) / 2 : std::fabs(double(r.I32(24))) / 2;
    const double ry = type == EMR_ELLIPSE ? std::fabs(b - t) / 2 : std::fabs(double(r.I32(28))) / 2;
    const std::vector<POINT> pts = RoundBoxPoints(l, t, rr, b, rx, ry);
    Polygon(dc_, pts.data(), int(pts.size()));
    return;
  }
  // The direction is read from the context because EMR_SETARCDIRECTION is played straight onto it.
  const bool clockwise = GetArcDirection(dc_) == AD_CLOCKWISE;
  std::vector<POINT> pts = ArcPoints(l, t, rr, b, QPointF(r.I32(24), r.I32(28)),
                                     QPointF(r.I32(32), r.I32(36)), clockwise);
  if (pts.empty()) return;
  if (type == EMR_ARC || type == EMR_ARCTO) {
    if (type == EMR_ARCTO) {
      // The line joins the current position to the arc's start, and PolylineTo then leaves the
      // current position at the arc's end, which the next record may continue from.
      LineTo(dc_, pts.front().x, pts.front().y);
      PolylineTo(dc_, pts.data() + 1, int(pts.size() - 1));
    } else {
      Polyline(dc_, pts.data(), int(pts.size()));
    }
    return;
  }
  // With the centre added, the polygon closes along two radii. A chord goes without it and closes
  // straight from the last point to the first.
  if (type == EMR_PIE) pts.push_back(P((l + rr) / 2, (t + b) / 2));
  Polygon(dc_, pts.data(), int(pts.size()));
}

void Player::SetWorld(const QTransform& t) {
  // A transform that folds the plane flat, or of no numbers, is refused as the system refuses it.
  const double d = t.determinant();
  // The offsets do not enter the determinant of such a transform, so they need a check of their
  // own. After a refusal the old transform stays in force.
  if (!std::isfinite(d) || d == 0 || !std::isfinite(t.dx()) || !std::isfinite(t.dy())) return;
  m_.world = t;
}

void Player::OffsetClip(int dx, int dy) {
  const HRGN h = CreateRectRgn(0, 0, 0, 0);
  // Without a clip there is nothing to move, and the context stays unclipped.
  if (GetClipRgn(dc_, h) == 1) {
    QRegion q = pwgdi::RegionOf(h) ? *pwgdi::RegionOf(h) : QRegion();
    q.translate(dx, dy);
    // Moving may carry the region out of the caller's clip, so it is cut back to it.
    if (hasBase_ && pwgdi::RegionOf(base_)) q &= *pwgdi::RegionOf(base_);
    const HRGN moved = pwgdi::CreateRegionFrom(q);
    SelectClipRgn(dc_, moved);
    DeleteObject(moved);
  }
  DeleteObject(h);
}

void Player::SourceBlit(const EmfRecord& r) {
  switch (r.type) {
    case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: {
      // The far corner is mapped as a point and the size taken as a difference. Neighbouring blits
      // thus share the rounded edge between them, and a mirrored axis gives a negative size, which
      // the blit draws mirrored.
      const POINT a = P(r.I32(24), r.I32(28)), b = P(r.I32(24) + r.I32(32), r.I32(28) + r.I32(36));
      MemorySource src;
      if (!MakeSource(r, 84, r.U32(80), &src)) return;
      if (r.type == EMR_ALPHABLEND) {
        // The four bytes at 40 are the fields of BLENDFUNCTION in their own order. A transparent
        // blit keeps its key colour in the same place.
        const BLENDFUNCTION bf{r.bytes[40], r.bytes[41], r.bytes[42], r.bytes[43]};
        AlphaBlend(dc_, a.x, a.y, b.x - a.x, b.y - a.y, src.dc, r.I32(44), r.I32(48), r.I32(100),
                   r.I32(104), bf);
      } else {
        TransparentBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, src.dc, r.I32(44), r.I32(48), r.I32(100),
                       r.I32(104), r.U32(40));
      }
      return;
    }
    case EMR_MASKBLT: {
      const POINT a = P(r.I32(24), r.I32(28)), b = P(r.I32(24) + r.I32(32), r.I32(28) + r.I32(36));
      // Source and mask are each optional here: one that cannot be made is passed on as 0.
      MemorySource src, mask;
      const bool haveSource = MakeSource(r, 84, r.U32(80), &src);
      const bool haveMask = MakeSource(r, 112, r.U32(108), &mask);
      // The record has no source size of its own, so the logical size of the destination, at 32
      // and 36, serves for the source too.
      pwgdi::StretchMaskBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, haveSource ? src.dc : 0, r.I32(44),
                            r.I32(48), r.I32(32), r.I32(36), haveMask ? mask.bitmap : 0, r.I32(100),
                            r.I32(104), r.U32(40));
      return;
    }
    case EMR_PLGBLT: {
      // The three points are the upper left, upper right and lower left corners. Since each one is
      // mapped, a turning world transform is followed without further work.
      const POINT pts[3] = {P(r.I32(24), r.I32(28)), P(r.I32(32), r.I32(36)), P(r.I32(40), r.I32(44))};
      MemorySource src, mask;
      if (!MakeSource(r, 96, r.U32(92), &src)) return;
      const bool haveMask = MakeSource(r, 124, r.U32(120), &mask);
      PlgBlt(dc_, pts, src.dc, r.I32(48), r.I32(52), r.I32(56), r.I32(60), haveMask ? mask.bitmap : 0,
             r.I32(112), r.I32(116));
      return;
    }
    case EMR_SETDIBITSTODEVICE: {
      const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
      const uint32_t start = r.U32(68), scans = r.U32(72);
      if (!cbBmi || !cbBits || !scans) return;
      // The bits hold only the band of rows from the start scan: play it as a bitmap of its own.
      std::vector<uint8_t> info(r.bytes + offBmi, r.bytes + offBmi + cbBmi);
      const int32_t height = pwbytes::GetI32LE(info.data() + 8);
      // The height becomes the number of rows in the band, with its sign kept because the sign
      // tells the row order. A bitmap of 100 rows with a band of 10 is played as one of 10.
      pwbytes::PutU32LE(info.data() + 8, uint32_t(height < 0 ? -int32_t(scans) : int32_t(scans)));
      // The source row counts from the whole bitmap, so the band's first row is taken off: row 25
      // of a band that starts at 20 is row 5.
      const int xs = r.I32(32), ys = int(int64_t(r.I32(36)) - start), w = r.I32(40), h = r.I32(44);
      const POINT a = P(r.I32(24), r.I32(28)), b = P(double(r.I32(24)) + w, double(r.I32(28)) + h);
      StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, xs, ys, w, h, r.bytes + offBits,
                    reinterpret_cast<const BITMAPINFO*>(info.data()), r.U32(64), SRCCOPY);
      return;
    }
  }
}

// True means that the caller has nothing left to draw. That includes a bitmap that could not be
// made: falling back to the ordinary blit would draw the picture unturned.
bool Player::TurnedBlit(const EmfRecord& r, size_t at, UINT usage, DWORD rop, double x, double y,
                        double w, double h, int xs, int ys, int ws, int hs, bool fromBottom) {
  if (!Rotates() || rop != SRCCOPY) return false;
  MemorySource src;
  if (!MakeSource(r, at, usage, &src)) return true;
  // A bottom-up bitmap's source rectangle is measured from its bottom row there.
  const int32_t height = r.I32(r.U32(at) + 8);
  // The memory context counts rows from the top. In a bitmap of 100 rows, 30 rows from row 10
  // above the bottom start at 100 - 10 - 30 = 60.
  if (fromBottom && height > 0) ys = int(int64_t(height) - ys - hs);
  // Upper left, upper right and lower left; PlgBlt works out the fourth corner itself.
  const POINT pts[3] = {P(x, y), P(x + w, y), P(x, y + h)};
  PlgBlt(dc_, pts, src.dc, xs, ys, ws, hs, 0, 0, 0);
  return true;
}

void Player::Gradient(const EmfRecord& r) {
  // Vertex count, mesh count and mode, followed at 36 by the vertices of 16 bytes each and then by
  // the mesh. The vectors are sized from these counts, so they must be bounded before the record
  // gets here.
  const uint32_t nv = r.U32(24), nm = r.U32(28), mode = r.U32(32);
  std::vector<TRIVERTEX> v(nv);
  for (uint32_t i = 0; i < nv; ++i) {
    const size_t o = 36 + size_t(i) * 16;
    const POINT p = P(r.I32(o), r.I32(o + 4));
    v[i] = TRIVERTEX{p.x, p.y, r.U16(o + 8), r.U16(o + 10), r.U16(o + 12), r.U16(o + 14)};
  }
  const size_t at = 36 + size_t(nv) * 16, corners = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  // Kept flat: three indices for a triangle, two for a rectangle, which is how GradientFill reads
  // its mesh.
  std::vector<ULONG> mesh(size_t(nm) * corners);
  for (size_t i = 0; i < mesh.size(); ++i) mesh[i] = r.U32(at + i * 4);
  // Triangles carry their own corners through any transform, and an unturned rectangle is still
  // described by two of them, so both go on as they are.
  if (mode == GRADIENT_FILL_TRIANGLE || !Rotates()) {
    GradientFill(dc_, v.data(), nv, mesh.data(), nm, mode);
    return;
  }
  // A turned rectangle is two triangles whose corners take the colours of their side.
  std::vector<TRIVERTEX> tv;
  std::vector<ULONG> tri;
  for (uint32_t k = 0; k < nm; ++k) {
    const size_t a = mesh[2 * k], b = mesh[2 * k + 1];
    // The indices are used on v just below, so an entry that points past the vertices is skipped.
    if (a >= nv || b >= nv) continue;
    // The corners are read again from the record because v holds mapped points. The two missing
    // corners must be built in the picture's units, before the turn.
    const double l = r.I32(36 + a * 16), t = r.I32(36 + a * 16 + 4);
    const double rr = r.I32(36 + b * 16), bb = r.I32(36 + b * 16 + 4);
    const double xs[4] = {l, rr, rr, l}, ys[4] = {t, t, bb, bb};
    const ULONG first = ULONG(tv.size());
    for (int i = 0; i < 4; ++i) {
      const POINT p = P(xs[i], ys[i]);
      // Corners run top left, top right, bottom right, bottom left. A horizontal gradient gives
      // the second colour to corners 1 and 2, the right side; a vertical one to 2 and 3, the
      // bottom.
      const bool second = mode == GRADIENT_FILL_RECT_H ? (i == 1 || i == 2) : (i >= 2);
      const TRIVERTEX& c = v[second ? b : a];
      tv.push_back(TRIVERTEX{p.x, p.y, c.Red, c.Green, c.Blue, c.Alpha});
    }
    // Two triangles that share the diagonal from corner 0 to corner 2. The indices are relative to
    // this rectangle's four vertices, so first is added.
    for (ULONG i : {0u, 1u, 2u, 0u, 2u, 3u}) tri.push_back(first + i);
  }
  GradientFill(dc_, tv.data(), ULONG(tv.size()), tri.data(), ULONG(tri.size() / 3), GRADIENT_FILL_TRIANGLE);
}

void Player::PolyDrawRecord(const EmfRecord& r, bool small) {
  const uint32_t n = r.U32(24);
  std::vector<POINT> pts;
  Points(r, 28, n, small, &pts);
  std::vector<BYTE> types(n);
  // The type bytes follow the points: for 6 points they start at 28 + 24 = 52 in the small form
  // and at 28 + 48 = 76 in the wide one.
  const size_t at = 28 + size_t(n) * (small ? 4 : 8);
  for (uint32_t i = 0; i < n; ++i) types[i] = r.bytes[at + i];
  PolyDraw(dc_, pts.data(), types.data(), int(n));
}

void Player::AngleArcRecord(const EmfRecord& r) {
  float start, sweep;
  const uint32_t s32 = r.U32(20), w32 = r.U32(24);
  // The two angles are stored as floats; copying the bits reads them without converting the
  // number.
  std::memcpy(&start, &s32, 4);
  std::memcpy(&sweep, &w32, 4);
  const double cx = r.I32(8), cy = r.I32(12), rad = r.U32(16);
  // Angles that are no numbers and radii beyond the signed range are dropped before anything is
  // drawn or moved.
  if (!std::isfinite(start) || !std::isfinite(sweep) || rad > 0x7FFFFFFF) return;
  const double k = 3.14159265358979323846 / 180.0;
  const double a0 = start * k, a1 = (double(start) + sweep) * k;
  const QPointF s(cx + rad * std::cos(a0), cy - rad * std::sin(a0));
  const QPointF e(cx + rad * std::cos(a1), cy - rad * std::sin(a1));
  const POINT ps = P(s.x(), s.y()), pe = P(e.x(), e.y());
  // As AngleArc does, a line first runs from the current position to the start of the arc, even
  // when the sweep is 0.
  LineTo(dc_, ps.x, ps.y);
  if (sweep != 0 && rad > 0) {
    // The sign of the sweep sets the direction. The picture's own direction is put back below,
    // because later arc records depend on it.
    const int saved = SetArcDirection(dc_, sweep > 0 ? AD_COUNTERCLOCKWISE : AD_CLOCKWISE);
    // Only the direction of these points matters to Arc. Pushing them at least 4096 units out
    // keeps the rounding to whole coordinates from bending the angle of a small arc.
    const double far = std::max(rad, 4096.0);
    const QPointF fs(cx + far * std::cos(a0), cy - far * std::sin(a0));
    QPointF fe(cx + far * std::cos(a1), cy - far * std::sin(a1));
    // A full turn or more uses one ray twice, which both Arc and ArcPoints take as the whole
    // ellipse.
    if (std::fabs(sweep) >= 360.0f) fe = fs;  // the whole circle
    if (Turned()) {
      std::vector<POINT> pts = ArcPoints(cx - rad, cy - rad, cx + rad, cy + rad, fs, fe, sweep < 0);
      if (!pts.empty()) PolylineTo(dc_, pts.data(), int(pts.size()));
    } else {
      const POINT a = P(cx - rad, cy - rad), b = P(cx + rad, cy + rad), q0 = P(fs.x(), fs.y()),
                  q1 = P(fe.x(), fe.y());
      Arc(dc_, a.x, a.y, b.x, b.y, q0.x, q0.y, q1.x, q1.y);
    }
    SetArcDirection(dc_, saved);
  }
  // Arc does not move the current position, so it is set to the end of the arc here.
  MoveToEx(dc_, pe.x, pe.y, nullptr);
}

void Player::ArcToRecord(const EmfRecord& r) {
  if (Turned()) {
    Box(EMR_ARCTO, r);
    return;
  }
  const POINT a = P(r.I32(8), r.I32(12)), b = P(r.I32(16), r.I32(20)), s = P(r.I32(24), r.I32(28)),
              e = P(r.I32(32), r.I32(36));
  ArcTo(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
}

void Player::SmallText(const EmfRecord& r) {
  const uint32_t chars = r.U32(16), options = r.U32(20);
  // Bit 0x100 says that the record has no rectangle, bit 0x200 that a character takes one byte.
  // The rectangle is 16 bytes long, so the text starts at 52 with it and at 36 without.
  const bool hasRect = !(options & 0x100), narrow = options & 0x200;
  const size_t at = 36 + (hasRect ? 16 : 0);
  // Narrow characters are the low bytes of characters below 256.
  std::vector<WCHAR> text(chars);
  for (uint32_t i = 0; i < chars; ++i)
    text[i] = narrow ? WCHAR(r.bytes[at + i]) : WCHAR(r.U16(at + size_t(i) * 2));
  RECT box{};
  if (hasRect) {
    const POINT a = P(r.I32(36), r.I32(40)), b = P(r.I32(44), r.I32(48));
    box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
  }
  const POINT p = P(r.I32(8), r.I32(12));
  // The two bits above only describe the record's layout, so just the opaque and clipping options
  // go on to the drawing call, and those only together with a rectangle.
  const UINT shown = options & (ETO_OPAQUE | ETO_CLIPPED);
  ExtTextOutW(dc_, p.x, p.y, hasRect ? shown : 0, hasRect ? &box : nullptr, text.data(), chars, nullptr);
}

// Parameters start at offset 8, after type and size. Mapping records change m_ alone, so the
// caller's mapping of the context stands; attributes, paths and drawing go straight to the context
// with mapped coordinates. The answer is true on every path, also for records that do nothing.
bool Player::PlayEmf(const EmfRecord& r) {
  auto i32 = [&](size_t o) { return r.I32(o); };
  switch (r.type) {
    case EMR_HEADER: case EMR_EOF: case EMR_GDICOMMENT: return true;
    case EMR_SETMAPMODE: m_.mapMode = i32(8); return true;
    case EMR_SETWINDOWORGEX: m_.wox = i32(8), m_.woy = i32(12); return true;
    case EMR_SETVIEWPORTORGEX: m_.vox = i32(8), m_.voy = i32(12); return true;
    case EMR_SETWINDOWEXTEX:
      // The window extents are divisors in Mapping, so a pair with a zero in it is ignored as a
      // whole and the old pair stays.
      if (i32(8) && i32(12)) m_.wex = i32(8), m_.wey = i32(12);
      return true;
    case EMR_SETVIEWPORTEXTEX:
      if (i32(8) && i32(12)) m_.vex = i32(8), m_.vey = i32(12);
      return true;
    case EMR_SETBRUSHORGEX: SetBrushOrgEx(dc_, i32(8), i32(12), nullptr); return true;
    case EMR_SETBKMODE: SetBkMode(dc_, i32(8)); return true;
    case EMR_SETPOLYFILLMODE: SetPolyFillMode(dc_, i32(8)); return true;
    case EMR_SETROP2: SetROP2(dc_, i32(8)); return true;
    case EMR_SETSTRETCHBLTMODE: SetStretchBltMode(dc_, i32(8)); return true;
    case EMR_SETTEXTALIGN: SetTextAlign(dc_, r.U32(8)); return true;
    case EMR_SETTEXTCOLOR: SetTextColor(dc_, r.U32(8)); return true;
    case EMR_SETBKCOLOR: SetBkColor(dc_, r.U32(8)); return true;
    case EMR_SETARCDIRECTION: SetArcDirection(dc_, i32(8)); return true;
    case EMR_SAVEDC: Save(); return true;
    case EMR_RESTOREDC: Restore(i32(8)); return true;
    case EMR_MOVETOEX: {
      const POINT p = P(i32(8), i32(12));
      MoveToEx(dc_, p.x, p.y, nullptr);
      return true;
    }
    case EMR_LINETO: {
      const POINT p = P(i32(8), i32(12));
      LineTo(dc_, p.x, p.y);
      return true;
    }
    case EMR_POLYLINE: case EMR_POLYGON: case EMR_POLYBEZIER: case EMR_POLYBEZIERTO:
    case EMR_POLYLINETO: case EMR_POLYLINE16: case EMR_POLYGON16: case EMR_POLYBEZIER16:
    case EMR_POLYBEZIERTO16: case EMR_POLYLINETO16: {
      // Within this case the wide types end at 6 and the 16-bit ones start at 85, so one
      // comparison tells them apart.
      const bool small = r.type >= EMR_POLYBEZIER16;
      std::vector<POINT> pts;
      Points(r, 28, r.U32(24), small, &pts);
      const int n = int(pts.size());
      // Both groups list the shapes in the same order, so taking off 85 - 2 = 83 gives the wide
      // type: 86, the 16-bit polygon, becomes 3.
      switch (small ? r.type - (EMR_POLYBEZIER16 - EMR_POLYBEZIER) : r.type) {
        case EMR_POLYLINE: Polyline(dc_, pts.data(), n); break;
        case EMR_POLYGON: Polygon(dc_, pts.data(), n); break;
        case EMR_POLYBEZIER: PolyBezier(dc_, pts.data(), n); break;
        case EMR_POLYBEZIERTO: PolyBezierTo(dc_, pts.data(), n); break;
        case EMR_POLYLINETO: PolylineTo(dc_, pts.data(), n); break;
      }
      return true;
    }
    case EMR_POLYPOLYGON: case EMR_POLYPOLYGON16: case EMR_POLYPOLYLINE: case EMR_POLYPOLYLINE16: {
      const bool small = r.type == EMR_POLYPOLYGON16 || r.type == EMR_POLYPOLYLINE16;
      const uint32_t polys = r.U32(24), total = r.U32(28);
      std::vector<INT> counts(polys);
      for (uint32_t i = 0; i < polys; ++i) counts[i] = INT(r.U32(32 + i * 4));
      std::vector<POINT> pts;
      // The points come after the counts: with 3 polygons they start at 32 + 12 = 44.
      Points(r, 32 + size_t(polys) * 4, total, small, &pts);
      if (r.type == EMR_POLYPOLYGON || r.type == EMR_POLYPOLYGON16) {
        PolyPolygon(dc_, pts.data(), counts.data(), int(polys));
      } else {
        size_t at = 0;
        // The polylines share one list of points, and at is where the next one begins.
        for (INT c : counts) {
          Polyline(dc_, pts.data() + at, c);
          at += size_t(c);
        }
      }
      return true;
    }
    case EMR_RECTANGLE: case EMR_ELLIPSE: {
      if (Turned()) {
        Box(r.type, r);
        return true;
      }
      const POINT a = P(i32(8), i32(12)), b = P(i32(16), i32(20));
      if (r.type == EMR_RECTANGLE) Rectangle(dc_, a.x, a.y, b.x, b.y);
      else Ellipse(dc_, a.x, a.y, b.x, b.y);
      return true;
    }
    case EMR_ROUNDRECT: {
      if (Turned()) {
        Box(r.type, r);
        return true;
      }
      const POINT a = P(i32(8), i32(12)), b = P(i32(16), i32(20));
      RoundRect(dc_, a.x, a.y, b.x, b.y, W(i32(24)), W(i32(28)));
      return true;
    }
    case EMR_ARC: case EMR_CHORD: case EMR_PIE: {
      if (Turned()) {
        Box(r.type, r);
        return true;
      }
      const POINT a = P(i32(8), i32(12)), b = P(i32(16), i32(20)), s = P(i32(24), i32(28)),
                  e = P(i32(32), i32(36));
      if (r.type == EMR_ARC) Arc(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
      else if (r.type == EMR_CHORD) Chord(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
      else Pie(dc_, a.x, a.y, b.x, b.y, s.x, s.y, e.x, e.y);
      return true;
    }
    case EMR_SETPIXELV: {
      const POINT p = P(i32(8), i32(12));
      SetPixelV(dc_, p.x, p.y, r.U32(16));
      return true;
    }
    case EMR_SELECTOBJECT: Select(r.U32(8)); return true;
    case EMR_SELECTPALETTE:
      // Palettes are selected by a call of their own; SelectObject does not take them.
      if (const HGDIOBJ h = ObjectAt(r.U32(8))) SelectPalette(dc_, h, FALSE);
      return true;
    case EMR_DELETEOBJECT: {
      const uint32_t index = r.U32(8);
      // A stock index has its high bit set and so lies past the table, which leaves stock objects
      // alone. The slot is cleared so that End does not delete the handle a second time.
      if (index < objects_.size() && objects_[index]) {
        // A selected object goes when the context lets go of it.
        DeleteAny(objects_[index]);
        objects_[index] = 0;
      }
      return true;
    }
    case EMR_CREATEPEN: {
      const UINT style = r.U32(12);
      // A null pen has no line, so its width is not scaled. The record stores the width as a
      // point, of which only x counts; that is why the colour stands at 24.
      const int width = (style & PS_STYLE_MASK) == PS_NULL ? 0 : W(i32(16));
      SetObject(r.U32(8), CreatePen(int(style), width, r.U32(24)));
      return true;
    }
    case EMR_EXTCREATEPEN: {
      const uint32_t offBmi = r.U32(12), cbBmi = r.U32(16), offBits = r.U32(20), cbBits = r.U32(24);
      DWORD style = r.U32(28);
      const bool geometric = (style & PS_TYPE_MASK) == PS_GEOMETRIC;
      // Cosmetic pens must be 1 wide. A geometric one is scaled with the picture but kept at 1 or
      // more, so that thin lines do not vanish when the picture is played small.
      const DWORD width = geometric ? DWORD(std::max(1, W(r.U32(32)))) : 1;
      LOGBRUSH lb{r.U32(36), r.U32(40), r.U32(44)};
      // The dash lengths of a user style: their count is at 48 and they follow from 52. They are
      // scaled like the width and kept at 1 or more.
      std::vector<DWORD> entries(r.U32(48));
      for (size_t i = 0; i < entries.size(); ++i)
        entries[i] = DWORD(std::max(1, W(r.U32(52 + i * 4))));
      if (cbBmi && cbBits && (lb.lbStyle == BS_DIBPATTERNPT || lb.lbStyle == BS_DIBPATTERN)) {
        // The pen copies the pattern of a bitmap made from the record's bits.
        std::vector<uint8_t> info(r.bytes + offBmi, r.bytes + offBmi + cbBmi);
        const auto* bi = reinterpret_cast<const BITMAPINFO*>(info.data());
        const HBITMAP bm = CreateDIBitmap(pwgdi::ScreenDC(), &bi->bmiHeader, CBM_INIT,
                                          r.bytes + offBits, bi, DIB_RGB_COLORS);
        // For a pattern brush the hatch field holds the bitmap's handle.
        lb = LOGBRUSH{BS_PATTERN, 0, bm};
        // ExtCreatePen takes dash lengths only with PS_USERSTYLE; with another style the count
        // must be 0 and the pointer null.
        if ((style & PS_STYLE_MASK) != PS_USERSTYLE) entries.clear();
        HPEN pen = bm ? ExtCreatePen(style, width, &lb, DWORD(entries.size()),
                                     entries.empty() ? nullptr : entries.data())
                      : 0;
        if (bm) DeleteObject(bm);
        SetObject(r.U32(8), pen);
        return true;
      }
      // Any other brush style reaching this point, such as a pattern without its bits, becomes a
      // solid line in the recorded colour.
      if (lb.lbStyle != BS_SOLID && lb.lbStyle != BS_NULL && lb.lbStyle != BS_HATCHED)
        lb.lbStyle = BS_SOLID;
      if ((style & PS_STYLE_MASK) != PS_USERSTYLE) entries.clear();
      SetObject(r.U32(8), ExtCreatePen(style, width, &lb, DWORD(entries.size()),
                                       entries.empty() ? nullptr : entries.data()));
      return true;
    }
    case EMR_CREATEBRUSHINDIRECT: {
      const LOGBRUSH lb{r.U32(12), r.U32(16), r.U32(20)};
      HBRUSH b = 0;
      if (lb.lbStyle == BS_SOLID) b = CreateSolidBrush(lb.lbColor);
      else if (lb.lbStyle == BS_HATCHED) b = CreateHatchBrush(int(lb.lbHatch), lb.lbColor);
      else if (lb.lbStyle == BS_NULL) b = 0;  // the stock null brush is selected by index
      // The slot is filled even for a null brush. Were it left empty, selecting it would do
      // nothing and shapes would still be filled with the brush before it.
      SetObject(r.U32(8), b ? b : GetStockObject(NULL_BRUSH));
      return true;
    }
    case EMR_CREATEMONOBRUSH:
    case EMR_CREATEDIBPATTERNBRUSHPT: {
      const uint32_t offBmi = r.U32(16), cbBmi = r.U32(20), offBits = r.U32(24), cbBits = r.U32(28);
      if (!cbBmi || !cbBits) return true;
      HBRUSH b = 0;
      if (r.type == EMR_CREATEMONOBRUSH) {
        // A monochrome pattern takes the text and background colours where it is used.
        const int w = r.I32(offBmi + 4), h = std::abs(r.I32(offBmi + 8));
        const bool bottomUp = r.I32(offBmi + 8) > 0;
        // CreateBitmap wants rows padded to 2 bytes, the packed bitmap pads them to 4: a pattern
        // 40 wide has rows of 6 and 8 bytes, so they are copied one by one.
        const int stride = ((w + 15) / 16) * 2, dibStride = ((w + 31) / 32) * 4;
        std::vector<uint8_t> rows(size_t(stride) * size_t(h), 0);
        for (int y = 0; y < h; ++y) {
          // Rows are written top down, so a bottom-up bitmap is read from its last stored row
          // backwards.
          const size_t src = size_t(offBits) + size_t(bottomUp ? h - 1 - y : y) * size_t(dibStride);
          // A row that would run past the record stays zero.
          if (src + size_t(stride) <= r.size) std::memcpy(rows.data() + size_t(y) * stride, r.bytes + src, size_t(stride));
        }
        const HBITMAP bm = CreateBitmap(w, h, 1, 1, rows.data());
        b = CreatePatternBrush(bm);
        DeleteObject(bm);
      } else {
        b = MakeBrushFromDib(r.bytes + offBmi, cbBmi, r.bytes + offBits, cbBits, r.U32(12));
      }
      SetObject(r.U32(8), b);
      return true;
    }
    case EMR_CREATEPALETTE: {
      const uint16_t n = r.U16(14);
      // Rebuilds a LOGPALETTE: version, count and 4 bytes an entry. Room for one entry is kept
      // even when the count is 0, because the structure itself declares one.
      std::vector<uint8_t> lp(4 + size_t(std::max<uint16_t>(n, 1)) * 4, 0);
      pwbytes::PutU16LE(lp.data(), 0x300);
      pwbytes::PutU16LE(lp.data() + 2, n);
      std::memcpy(lp.data() + 4, r.bytes + 16, size_t(n) * 4);
      SetObject(r.U32(8), CreatePalette(reinterpret_cast<const LOGPALETTE*>(lp.data())));
      return true;
    }
    case EMR_EXTCREATEFONTINDIRECTW: {
      LOGFONTW lf{};
      std::memcpy(&lf, r.bytes + 12, sizeof lf);
      // The sign is kept because it has a meaning: negative asks for a character height, positive
      // for a cell height. A negative height stays at 1 or more in size, since 0 would ask for the
      // default height.
      lf.lfHeight = lf.lfHeight < 0 ? -std::max(1, W(-lf.lfHeight)) : W(lf.lfHeight);
      lf.lfWidth = W(lf.lfWidth);
      SetObject(r.U32(8), pwfonts::CreateFontIndirectW(&lf));
      return true;
    }
    case EMR_FILLRGN: case EMR_FRAMERGN: case EMR_INVERTRGN: case EMR_PAINTRGN: {
      // The region data starts after the fields that the record type adds: a brush for a fill, and
      // a brush, a width and a height for a frame.
      const size_t at = r.type == EMR_FRAMERGN ? 40 : r.type == EMR_FILLRGN ? 32 : 28;
      const size_t data = r.type == EMR_INVERTRGN || r.type == EMR_PAINTRGN ? 28 : at;
      const QRegion logical = ReadRegion(r, data, r.U32(24));
      // Region records hold logical rectangles; map each through the picture.
      QRegion target;
      for (const QRect& q : logical) {
        const POINT a = P(q.left(), q.top()), b = P(q.left() + q.width(), q.top() + q.height());
        target |= QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                        QPoint(std::max(a.x, b.x) - 1, std::max(a.y, b.y) - 1));
      }
      // The fill calls take a region in logical units, so unlike the clip's region this one is not
      // carried on to device pixels.
      const HRGN h = pwgdi::CreateRegionFrom(target);
      if (r.type == EMR_FILLRGN) FillRgn(dc_, h, ObjectAt(r.U32(28)));
      else if (r.type == EMR_FRAMERGN)
        FrameRgn(dc_, h, ObjectAt(r.U32(28)), std::max(1, W(i32(32))), std::max(1, W(i32(36))));
      else if (r.type == EMR_INVERTRGN) InvertRgn(dc_, h);
      else PaintRgn(dc_, h);
      DeleteObject(h);
      return true;
    }
    case EMR_EXTSELECTCLIPRGN: {
      const uint32_t cb = r.U32(8);
      const int mode = i32(12);
      // A copy without region data is how a picture drops its clip, and it brings the caller's
      // clip back. Other modes without data change nothing.
      if (!cb) {
        if (mode == RGN_COPY) ClipRegion(nullptr, RGN_COPY);
        return true;
      }
      const QRegion q = ReadRegion(r, 16, cb);
      ClipRegion(&q, mode);
      return true;
    }
    case EMR_INTERSECTCLIPRECT: case EMR_EXCLUDECLIPRECT: {
      const POINT a = P(i32(8), i32(12)), b = P(i32(16), i32(20));
      if (r.type == EMR_INTERSECTCLIPRECT) IntersectClipRect(dc_, a.x, a.y, b.x, b.y);
      else ExcludeClipRect(dc_, a.x, a.y, b.x, b.y);
      return true;
    }
    case EMR_BEGINPATH: BeginPath(dc_); return true;
    case EMR_ENDPATH: EndPath(dc_); return true;
    case EMR_ABORTPATH: AbortPath(dc_); return true;
    case EMR_CLOSEFIGURE: CloseFigure(dc_); return true;
    case EMR_FILLPATH: FillPath(dc_); return true;
    case EMR_STROKEPATH: StrokePath(dc_); return true;
    case EMR_STROKEANDFILLPATH: StrokeAndFillPath(dc_); return true;
    case EMR_SELECTCLIPPATH: SelectClipPath(dc_, i32(8)); return true;
    case EMR_BITBLT: case EMR_STRETCHBLT: {
      const POINT a = P(i32(24), i32(28));
      const POINT b = P(i32(24) + i32(32), i32(28) + i32(36));
      const DWORD rop = r.U32(40);
      const uint32_t offBmi = r.U32(84), cbBmi = r.U32(88), offBits = r.U32(92), cbBits = r.U32(96);
      // A raster operation that needs no source comes without a bitmap and is played as a pattern
      // fill.
      if (!cbBmi || !cbBits) {
        PatBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, rop);
        return true;
      }
      // Only the stretching record has a source size; a plain blit copies as many source pixels as
      // its logical destination size.
      const int sw = r.type == EMR_STRETCHBLT ? i32(100) : i32(32);
      const int sh = r.type == EMR_STRETCHBLT ? i32(104) : i32(36);
      if (TurnedBlit(r, 84, r.U32(80), rop, i32(24), i32(28), i32(32), i32(36), i32(44), i32(48), sw, sh, false))
        return true;
      StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, i32(44), i32(48), sw, sh, r.bytes + offBits,
                    reinterpret_cast<const BITMAPINFO*>(r.bytes + offBmi), r.U32(80), rop);
      return true;
    }
    case EMR_STRETCHDIBITS: {
      const POINT a = P(i32(24), i32(28));
      const POINT b = P(i32(24) + i32(72), i32(28) + i32(76));
      const uint32_t offBmi = r.U32(48), cbBmi = r.U32(52), offBits = r.U32(56), cbBits = r.U32(60);
      if (!cbBmi || !cbBits) {
        PatBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, r.U32(68));
        return true;
      }
      if (TurnedBlit(r, 48, r.U32(64), r.U32(68), i32(24), i32(28), i32(72), i32(76), i32(32), i32(36), i32(40),
                     i32(44), true))
        return true;
      // The information header and its table are copied so that they are aligned for the blitter.
      std::vector<uint8_t> info(r.bytes + offBmi, r.bytes + offBmi + cbBmi);
      StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, i32(32), i32(36), i32(40), i32(44),
                    r.bytes + offBits, reinterpret_cast<const BITMAPINFO*>(info.data()), r.U32(64),
                    r.U32(68));
      return true;
    }
    case EMR_EXTTEXTOUTW: {
      const uint32_t chars = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
      std::vector<WCHAR> text(chars);
      // The string offset counts from the record's start, like the other offsets.
      for (uint32_t i = 0; i < chars; ++i) text[i] = WCHAR(r.U16(offString + size_t(i) * 2));
      // Advances come in pairs under ETO_PDY (the reader checked that they fit).
      std::vector<INT> dx;
      if (offDx) {
        dx.resize(size_t(chars) * ((options & ETO_PDY) ? 2 : 1));
        // Advances are logical lengths, so they are scaled like widths; otherwise text would keep
        // its recorded spacing while the picture shrinks or grows around it.
        for (size_t i = 0; i < dx.size(); ++i) dx[i] = W(r.I32(offDx + i * 4));
      }
      const POINT at = P(i32(36), i32(40));
      const POINT a = P(i32(56), i32(60)), b = P(i32(64), i32(68));
      const RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      // The rectangle is handed on only when an option uses it and it has some width.
      const bool hasBox = (options & (ETO_OPAQUE | ETO_CLIPPED)) && box.right > box.left;
      ExtTextOutW(dc_, at.x, at.y, options & ~ETO_GLYPH_INDEX, hasBox ? &box : nullptr, text.data(),
                  chars, dx.empty() ? nullptr : dx.data());
      return true;
    }
    case EMR_SETWORLDTRANSFORM: case EMR_MODIFYWORLDTRANSFORM: {
      float f[6];
      for (int i = 0; i < 6; ++i) {
        const uint32_t v = r.U32(8 + size_t(i) * 4);
        std::memcpy(&f[i], &v, 4);
      }
      // The record's six values and the constructor's arguments have the same order and the same
      // row-vector convention, so they go in unchanged.
      const QTransform x(f[0], f[1], f[2], f[3], f[4], f[5]);
      const uint32_t mode = r.type == EMR_SETWORLDTRANSFORM ? 4 : r.U32(32);
      // The record's transform applies first under left multiplication, after the current one
      // under right multiplication.
      if (mode == 1) m_.world = QTransform();
      else if (mode == 2) SetWorld(x * m_.world);
      else if (mode == 3) SetWorld(m_.world * x);
      else if (mode == 4) SetWorld(x);
      return true;
    }
    case EMR_SCALEVIEWPORTEXTEX: case EMR_SCALEWINDOWEXTEX: {
      const int64_t xn = i32(8), xd = i32(12), yn = i32(16), yd = i32(20);
      // Scaling applies only to the two modes with free extents, and a zero divisor drops the
      // record.
      if (!xd || !yd || (m_.mapMode != MM_ISOTROPIC && m_.mapMode != MM_ANISOTROPIC)) return true;
      double& ex = r.type == EMR_SCALEVIEWPORTEXTEX ? m_.vex : m_.wex;
      double& ey = r.type == EMR_SCALEVIEWPORTEXTEX ? m_.vey : m_.wey;
      // Worked in 64 bits so that the product cannot overflow, and cut to whole units: an extent
      // of 300 scaled by 2/3 gives 200, by 1/7 gives 42.
      const int64_t nx = int64_t(ex) * xn / xd, ny = int64_t(ey) * yn / yd;
      // Both extents change or neither does. A zero would later divide the mapping, and a value
      // beyond 32 bits is refused.
      if (nx && ny && nx == int32_t(nx) && ny == int32_t(ny)) ex = double(nx), ey = double(ny);
      return true;
    }
    case EMR_OFFSETCLIPRGN: {
      // The offset is in logical units: its length on the target's device.
      const POINT o = P(0, 0), d = P(i32(8), i32(12));
      // Two points are mapped and subtracted, so the origins on the way cancel out and the bare
      // offset is left.
      POINT pts[2] = {o, d};
      LPtoDP(dc_, pts, 2);
      OffsetClip(pts[1].x - pts[0].x, pts[1].y - pts[0].y);
      return true;
    }
    case EMR_ALPHABLEND: case EMR_TRANSPARENTBLT: case EMR_MASKBLT: case EMR_PLGBLT:
    case EMR_SETDIBITSTODEVICE:
      SourceBlit(r);
      return true;
    case EMR_GRADIENTFILL: Gradient(r); return true;
    case EMR_ANGLEARC: AngleArcRecord(r); return true;
    case EMR_ARCTO: ArcToRecord(r); return true;
    case EMR_POLYDRAW: case EMR_POLYDRAW16: PolyDrawRecord(r, r.type == EMR_POLYDRAW16); return true;
    case EMR_SMALLTEXTOUT: SmallText(r); return true;
    case EMR_EXTTEXTOUTA: {
      // The bytes are in the code page of the selected font's character set, as narrow text is.
      const uint32_t chars = r.U32(44), offString = r.U32(48), options = r.U32(52), offDx = r.U32(72);
      // The record is laid out as its wide counterpart, but with one byte a character; the length
      // is given because the text need not end in a zero.
      std::string text(reinterpret_cast<const char*>(r.bytes) + offString, chars);
      std::vector<INT> dx;
      if (offDx) {
        dx.resize(size_t(chars) * ((options & ETO_PDY) ? 2 : 1));
        for (size_t i = 0; i < dx.size(); ++i) dx[i] = W(r.I32(offDx + i * 4));
      }
      const POINT at = P(i32(36), i32(40));
      const POINT a = P(i32(56), i32(60)), b = P(i32(64), i32(68));
      const RECT box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      const bool hasBox = (options & (ETO_OPAQUE | ETO_CLIPPED)) && box.right > box.left;
      ExtTextOutA(dc_, at.x, at.y, options & ~ETO_GLYPH_INDEX, hasBox ? &box : nullptr, text.data(),
                  chars, dx.empty() ? nullptr : dx.data());
      return true;
    }
    default:
      // Other records (EMF+ comments among them) have no effect here.
      return true;
  }
}

// A Windows-metafile region holds logical units: it is mapped when it is selected as the clip.
void Player::SelectWmfRegion(HGDIOBJ h) {
  // Mapping happens at the time of selection, with the window and viewport that the earlier
  // records set on the context. A later mapping record does not move the clip any more.
  const QRegion* logical = pwgdi::RegionOf(h);
  if (!logical) return;
  QRegion dev;
  for (const QRect& q : *logical) {
    POINT p[2] = {{q.left(), q.top()}, {q.left() + q.width(), q.top() + q.height()}};
    LPtoDP(dc_, p, 2);
    dev |= QRect(QPoint(std::min(p[0].x, p[1].x), std::min(p[0].y, p[1].y)),
                 QPoint(std::max(p[0].x, p[1].x) - 1, std::max(p[0].y, p[1].y) - 1));
  }
  // As in ClipRegion, the picture's clip is cut to the caller's before it replaces the current
  // one.
  if (hasBase_ && pwgdi::RegionOf(base_)) dev &= *pwgdi::RegionOf(base_);
  const HRGN clip = pwgdi::CreateRegionFrom(dev);
  SelectClipRgn(dc_, clip);
  DeleteObject(clip);
}

// The blits of device bitmaps and of packed bitmaps, and their forms without a bitmap, which
// carry a reserved word before the destination.
void Player::WmfBlit(const WmfRecord& r) {
  auto s = [&](size_t i) { return int(r.SParam(i)); };
  // The raster operation is a 32-bit value in two words, low word first.
  const DWORD rop = DWORD(r.Param(0)) | DWORD(r.Param(1)) << 16;
  const bool stretch = r.function == META_STRETCHBLT || r.function == META_DIBSTRETCHBLT;
  // The high byte of the function is its parameter count, and 3 words hold size and function. With
  // a high byte of 9, a record of exactly 12 words therefore has no room for a bitmap.
  const bool noBitmap = r.words == uint32_t(r.function >> 8) + 3;
  int sw, sh, sx, sy, dw, dh, dx, dy;
  const size_t k = noBitmap ? 1 : 0;  // the reserved word
  if (stretch) {
    sh = s(2), sw = s(3), sy = s(4), sx = s(5), dh = s(6 + k), dw = s(7 + k), dy = s(8 + k), dx = s(9 + k);
  } else {
    // The plain blit has one size for source and destination, so both pairs are set from it.
    sy = s(2), sx = s(3), dh = sh = s(4 + k), dw = sw = s(5 + k), dy = s(6 + k), dx = s(7 + k);
  }
  const POINT a = P(dx, dy), b = P(dx + dw, dy + dh);
  if (noBitmap) {
    PatBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, rop);
    return;
  }
  // The bitmap starts after 6 bytes of record header and the parameter words: at byte 26 for a
  // stretching blit and at 22 for a plain one.
  const size_t head = stretch ? 10 : 8, at = 6 + head * 2;
  std::vector<uint8_t> dib;
  if (r.function == META_BITBLT || r.function == META_STRETCHBLT) {
    Bitmap16 bm;
    if (!ReadBitmap16(r.bytes + at, r.size() - at, &bm)) return;
    // The rows of a device bitmap, top down, as a packed bitmap with a grey or mono table.
    const size_t colours = bm.bitsPixel <= 8 ? size_t(1) << bm.bitsPixel : 0;
    const size_t stride = ((size_t(bm.width) * bm.bitsPixel + 31) / 32) * 4;
    dib.assign(40 + colours * 4 + stride * size_t(bm.height), 0);
    pwbytes::PutU32LE(dib.data(), 40);
    pwbytes::PutU32LE(dib.data() + 4, uint32_t(bm.width));
    // The negative height says that the rows run top down, which is how a device bitmap stores
    // them.
    pwbytes::PutU32LE(dib.data() + 8, uint32_t(-bm.height));
    pwbytes::PutU16LE(dib.data() + 12, 1);
    pwbytes::PutU16LE(dib.data() + 14, uint16_t(bm.bitsPixel));
    for (size_t i = 0; i < colours; ++i) {
      // Spreads the grey steps over 0 to 255: with 16 colours, entry 5 is 5 * 255 / 15 = 85. With
      // 2 colours the table is black and white.
      const uint8_t g = uint8_t(i * 255 / (colours - 1));
      dib[40 + i * 4] = dib[41 + i * 4] = dib[42 + i * 4] = g;
    }
    // The two formats pad rows differently, so only the bytes that both have are copied; the rest
    // of a longer target row stays zero.
    const size_t rowBytes = std::min(stride, size_t(bm.widthBytes));
    for (int y = 0; y < bm.height; ++y)
      std::memcpy(dib.data() + 40 + colours * 4 + size_t(y) * stride, bm.bits + size_t(y) * bm.widthBytes, rowBytes);
  } else {
    dib.assign(r.bytes + at, r.bytes + r.size());
  }
  const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
  uint32_t colours = info->bmiHeader.biClrUsed;
  // A count of 0 stands for the full table, which is 256 colours at 8 bits.
  if (!colours && info->bmiHeader.biBitCount <= 8) colours = 1u << info->bmiHeader.biBitCount;
  // The three colour masks follow the header only when it is the 40-byte one; longer headers hold
  // them inside.
  const size_t infoBytes = info->bmiHeader.biSize + colours * 4 +
                           (info->bmiHeader.biCompression == BI_BITFIELDS && info->bmiHeader.biSize == 40 ? 12 : 0);
  // When the table would end past the data there are no pixels to point at, so nothing is drawn.
  if (infoBytes > dib.size()) return;
  StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, sx, sy, sw, sh, dib.data() + infoBytes, info,
                DIB_RGB_COLORS, rop);
}

// The mapping records act on the context itself, and End takes their effect back with its restore.
// P does no mapping of its own here and hands the record's coordinates on as logical units. The
// answer is true on every path.
bool Player::PlayWmf(const WmfRecord& r) {
  auto s = [&](size_t i) { return int(r.SParam(i)); };
  // Joins two words, low one first: 0x2211 and 0x0033 make the colour 0x00332211.
  auto colour = [&](size_t i) { return COLORREF(r.Param(i)) | COLORREF(r.Param(i + 1)) << 16; };
  // Parameters of the coordinate records come last argument first.
  switch (r.function) {
    case META_EOF: return true;
    // A Windows metafile sets the window; the caller's viewport places it.
    case META_SETMAPMODE: SetMapMode(dc_, s(0)); return true;
    case META_SETWINDOWORG: SetWindowOrgEx(dc_, s(1), s(0), nullptr); return true;
    case META_SETVIEWPORTORG: SetViewportOrgEx(dc_, s(1), s(0), nullptr); return true;
    case META_SETWINDOWEXT: SetWindowExtEx(dc_, s(1), s(0), nullptr); return true;
    case META_SETVIEWPORTEXT: SetViewportExtEx(dc_, s(1), s(0), nullptr); return true;
    case META_SETBKMODE: SetBkMode(dc_, s(0)); return true;
    case META_SETROP2: SetROP2(dc_, s(0)); return true;
    case META_SETPOLYFILLMODE: SetPolyFillMode(dc_, s(0)); return true;
    case META_SETSTRETCHBLTMODE: SetStretchBltMode(dc_, s(0)); return true;
    case META_SETTEXTALIGN: SetTextAlign(dc_, r.Param(0)); return true;
    case META_SETTEXTCOLOR: SetTextColor(dc_, colour(0)); return true;
    case META_SETBKCOLOR: SetBkColor(dc_, colour(0)); return true;
    case META_SAVEDC: Save(); return true;
    case META_RESTOREDC: Restore(s(0)); return true;
    case META_MOVETO: {
      const POINT p = P(s(1), s(0));
      MoveToEx(dc_, p.x, p.y, nullptr);
      return true;
    }
    case META_LINETO: {
      const POINT p = P(s(1), s(0));
      LineTo(dc_, p.x, p.y);
      return true;
    }
    case META_RECTANGLE: case META_ELLIPSE: {
      const POINT a = P(s(3), s(2)), b = P(s(1), s(0));
      if (r.function == META_RECTANGLE) Rectangle(dc_, a.x, a.y, b.x, b.y);
      else Ellipse(dc_, a.x, a.y, b.x, b.y);
      return true;
    }
    case META_ROUNDRECT: {
      const POINT a = P(s(5), s(4)), b = P(s(3), s(2));
      RoundRect(dc_, a.x, a.y, b.x, b.y, W(s(1)), W(s(0)));
      return true;
    }
    case META_ARC: case META_PIE: case META_CHORD: {
      // The eight words are the call's arguments backwards: the end point of the arc first, the
      // upper left corner of the box last.
      const POINT a = P(s(7), s(6)), b = P(s(5), s(4)), st = P(s(3), s(2)), e = P(s(1), s(0));
      if (r.function == META_ARC) Arc(dc_, a.x, a.y, b.x, b.y, st.x, st.y, e.x, e.y);
      else if (r.function == META_PIE) Pie(dc_, a.x, a.y, b.x, b.y, st.x, st.y, e.x, e.y);
      else Chord(dc_, a.x, a.y, b.x, b.y, st.x, st.y, e.x, e.y);
      return true;
    }
    case META_SETPIXEL: {
      const POINT p = P(s(3), s(2));
      SetPixelV(dc_, p.x, p.y, colour(0));
      return true;
    }
    case META_POLYGON: case META_POLYLINE: {
      const size_t n = r.Param(0);
      std::vector<POINT> pts(n);
      // Point lists are the exception to the reversed order: x comes before y, and the points
      // stand in drawing order after the count.
      for (size_t i = 0; i < n; ++i) pts[i] = P(s(1 + 2 * i), s(2 + 2 * i));
      if (r.function == META_POLYGON) Polygon(dc_, pts.data(), int(n));
      else Polyline(dc_, pts.data(), int(n));
      return true;
    }
    case META_POLYPOLYGON: {
      const size_t polys = r.Param(0);
      std::vector<INT> counts(polys);
      size_t total = 0;
      // Stores a count and adds it up in one step; the sum sizes the point list.
      for (size_t i = 0; i < polys; ++i) total += size_t(counts[i] = r.Param(1 + i));
      std::vector<POINT> pts(total);
      // The points begin after the polygon count and the counts themselves: with 2 polygons the
      // first x is parameter 3.
      for (size_t i = 0; i < total; ++i) pts[i] = P(s(1 + polys + 2 * i), s(2 + polys + 2 * i));
      PolyPolygon(dc_, pts.data(), counts.data(), int(polys));
      return true;
    }
    case META_PATBLT: {
      const POINT a = P(s(5), s(4));
      // The size is in parameters 2 and 3, height first, and the position in 4 and 5, so the far
      // corner is their sum, mapped as a point.
      const POINT b = P(s(5) + s(3), s(4) + s(2));
      PatBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, colour(0));
      return true;
    }
    case META_INTERSECTCLIPRECT: case META_EXCLUDECLIPRECT: {
      const POINT a = P(s(3), s(2)), b = P(s(1), s(0));
      if (r.function == META_INTERSECTCLIPRECT) IntersectClipRect(dc_, a.x, a.y, b.x, b.y);
      else ExcludeClipRect(dc_, a.x, a.y, b.x, b.y);
      return true;
    }
    case META_CREATEPENINDIRECT: {
      const int width = (r.Param(0) & PS_STYLE_MASK) == PS_NULL ? 0 : W(s(1));
      // Windows-metafile objects take the lowest free slot.
      size_t slot = 0;
      while (slot < objects_.size() && objects_[slot]) ++slot;
      // With no free slot below the end the table grows by one. Later records name objects by slot
      // number, so this rule must match the numbering that the picture was recorded with.
      if (objects_.size() <= slot) objects_.resize(slot + 1, 0);
      objects_[slot] = CreatePen(r.Param(0), width, colour(3));
      return true;
    }
    case META_CREATEBRUSHINDIRECT: {
      const UINT style = r.Param(0);
      const COLORREF c = colour(1);
      HBRUSH b = style == BS_SOLID     ? CreateSolidBrush(c)
                 : style == BS_HATCHED ? CreateHatchBrush(s(3), c)
                                       : 0;
      size_t slot = 0;
      while (slot < objects_.size() && objects_[slot]) ++slot;
      // The slot is chosen as for a pen: pens, brushes, fonts and regions share one numbering.
      if (objects_.size() <= slot) objects_.resize(slot + 1, 0);
      // A null brush takes a slot too: the stock one, which DeleteObject leaves alone.
      objects_[slot] = b ? b : GetStockObject(NULL_BRUSH);
      return true;
    }
    case META_DIBCREATEPATTERNBRUSH:
      if (r.Param(0) != 3) {
        size_t slot = 0;
        while (slot < objects_.size() && objects_[slot]) ++slot;
        if (objects_.size() <= slot) objects_.resize(slot + 1, 0);
        std::vector<uint8_t> dib(r.bytes + 10, r.bytes + r.size());
        const HBRUSH b = CreateDIBPatternBrushPt(dib.data(), r.Param(1));
        objects_[slot] = b ? b : GetStockObject(NULL_BRUSH);
        return true;
      }
      [[fallthrough]];
    case META_CREATEREGION: {
      // Scans of left and right pairs between a top and a bottom, in logical units.
      QRegion q;
      const size_t scans = r.Param(5);
      // The first scan follows 6 bytes of record header and 11 words of region header.
      size_t at = 6 + 22;
      for (size_t i = 0; i < scans; ++i) {
        // A scan is a count of words, a top, a bottom, that many left and right values, and the
        // count again. The reads go straight to the record's bytes, so the scans must already fit
        // it.
        const size_t count = pwbytes::GetU16LE(r.bytes + at);
        const int top = pwbytes::GetI16LE(r.bytes + at + 2), bottom = pwbytes::GetI16LE(r.bytes + at + 4);
        for (size_t j = 0; j + 1 < count; j += 2) {
          const int left = pwbytes::GetI16LE(r.bytes + at + 6 + j * 2);
          const int right = pwbytes::GetI16LE(r.bytes + at + 8 + j * 2);
          if (right > left && bottom > top) q |= QRect(left, top, right - left, bottom - top);
        }
        // Steps over the repeated count as well: a scan with 4 values takes 6 + 8 + 2 = 16 bytes.
        at += 6 + count * 2 + 2;
      }
      size_t slot = 0;
      while (slot < objects_.size() && objects_[slot]) ++slot;
      if (objects_.size() <= slot) objects_.resize(slot + 1, 0);
      // Kept in logical units; SelectWmfRegion maps a copy when the region is selected.
      objects_[slot] = pwgdi::CreateRegionFrom(q);
      return true;
    }
    case META_CREATEFONTINDIRECT: case META_CREATEPALETTE: case META_CREATEPATTERNBRUSH: {
      // Objects this player cannot make still take their slot, so later indices stay right.
      size_t slot = 0;
      while (slot < objects_.size() && objects_[slot]) ++slot;
      if (objects_.size() <= slot) objects_.resize(slot + 1, 0);
      objects_[slot] = r.function == META_CREATEFONTINDIRECT ? 0 : GetStockObject(NULL_BRUSH);
      if (r.function == META_CREATEFONTINDIRECT) {
        LOGFONTW lf{};
        // The same rule as for enhanced fonts: the sign is kept, and a negative height does not
        // shrink to 0.
        lf.lfHeight = s(0) < 0 ? -std::max(1, W(-s(0))) : W(s(0));
        lf.lfWidth = W(s(1));
        lf.lfWeight = s(4);
        // From here on the record packs two byte fields into a word: italic is the low byte and
        // underline the high one.
        lf.lfItalic = BYTE(r.Param(5) & 0xFF);
        lf.lfUnderline = BYTE(r.Param(5) >> 8);
        lf.lfStrikeOut = BYTE(r.Param(6) & 0xFF);
        lf.lfCharSet = BYTE(r.Param(6) >> 8);
        // The name is up to 32 bytes in 16 words from parameter 9, and the loop also ends with the
        // record. Each byte becomes one character, and the last place of the array stays zero as
        // the terminator.
        for (size_t i = 0; i < 16 && 9 + i < r.ParamCount(); ++i) {
          const uint16_t two = r.Param(9 + i);
          if (2 * i < LF_FACESIZE - 1) lf.lfFaceName[2 * i] = char16_t(two & 0xFF);
          if (2 * i + 1 < LF_FACESIZE - 1) lf.lfFaceName[2 * i + 1] = char16_t(two >> 8);
        }
        objects_[slot] = pwfonts::CreateFontIndirectW(&lf);
        // A font that could not be made must not leave its slot free, or the next object would
        // take it and shift the numbering.
        if (!objects_[slot]) objects_[slot] = GetStockObject(NULL_BRUSH);
      }
      return true;
    }
    case META_OFFSETWINDOWORG: OffsetWindowOrgEx(dc_, s(1), s(0), nullptr); return true;
    case META_OFFSETVIEWPORTORG: OffsetViewportOrgEx(dc_, s(1), s(0), nullptr); return true;
    case META_SCALEWINDOWEXT: ScaleWindowExtEx(dc_, s(3), s(2), s(1), s(0), nullptr); return true;
    case META_SCALEVIEWPORTEXT: ScaleViewportExtEx(dc_, s(3), s(2), s(1), s(0), nullptr); return true;
    case META_OFFSETCLIPRGN: {
      // The difference of two mapped points is the offset in device pixels, whatever origins the
      // context has.
      POINT p[2] = {{0, 0}, {s(1), s(0)}};
      LPtoDP(dc_, p, 2);
      OffsetClip(p[1].x - p[0].x, p[1].y - p[0].y);
      return true;
    }
    case META_SELECTCLIPREGION: {
      const size_t i = r.Param(0);
      if (i < objects_.size() && objects_[i]) SelectWmfRegion(objects_[i]);
      return true;
    }
    case META_BITBLT: case META_STRETCHBLT: WmfBlit(r); return true;
    case META_DIBBITBLT: case META_DIBSTRETCHBLT:
      // Their forms without a bitmap place the destination after a reserved word.
      if (r.words == uint32_t(r.function >> 8) + 3) {
        WmfBlit(r);
        return true;
      }
      [[fallthrough]];
    case META_STRETCHDIB: {
      // Parameters last first; the packed bitmap follows them (checked by the reader).
      const bool stretchDib = r.function == META_STRETCHDIB;
      const bool bitblt = r.function == META_DIBBITBLT;
      const size_t head = stretchDib ? 11 : bitblt ? 8 : 10;
      const DWORD rop = colour(0);
      // The raster operation takes two words, and the stretching DIB record adds a word for the
      // colour usage before the source fields begin.
      const size_t k = stretchDib ? 3 : 2;  // after rop (and usage)
      int sh, sw, sy, sx, dh, dw, dy, dx;
      if (bitblt) {
        sy = s(k), sx = s(k + 1), dh = sh = s(k + 2), dw = sw = s(k + 3), dy = s(k + 4), dx = s(k + 5);
      } else {
        sh = s(k), sw = s(k + 1), sy = s(k + 2), sx = s(k + 3);
        dh = s(k + 4), dw = s(k + 5), dy = s(k + 6), dx = s(k + 7);
      }
      const POINT a = P(dx, dy), b = P(dx + dw, dy + dh);
      // 20 words are the 40 bytes of the smallest header used here. A record with less than that
      // after its parameters has no bitmap and is played as a pattern fill.
      if (r.ParamCount() < head + 20) {
        PatBlt(dc_, a.x, a.y, b.x - a.x, b.y - a.y, rop);
        return true;
      }
      // Copied into a buffer of its own, so that the header can be read as a structure even when
      // the record lies at an odd place in the data.
      std::vector<uint8_t> dib(r.bytes + 6 + head * 2, r.bytes + r.size());
      const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
      const UINT usage = stretchDib ? r.Param(2) : DIB_RGB_COLORS;
      uint32_t colours = info->bmiHeader.biClrUsed;
      if (!colours && info->bmiHeader.biBitCount <= 8) colours = 1u << info->bmiHeader.biBitCount;
      // A table of palette indices has 2 bytes an entry and a colour table 4, so 16 colours take
      // 32 or 64 bytes before the pixels.
      const size_t infoBytes = info->bmiHeader.biSize + colours * (usage == DIB_PAL_COLORS ? 2 : 4) +
                               (info->bmiHeader.biCompression == BI_BITFIELDS && info->bmiHeader.biSize == 40 ? 12 : 0);
      if (infoBytes > dib.size()) return true;
      StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, sx, sy, sw, sh, dib.data() + infoBytes,
                    info, usage, rop);
      return true;
    }
    case META_SETDIBTODEV: {
      const uint32_t scans = r.Param(1), start = r.Param(2);
      if (!scans) return true;
      // The bitmap follows 6 bytes of record header and 9 parameter words, so it starts at byte
      // 24.
      std::vector<uint8_t> dib(r.bytes + 24, r.bytes + r.size());
      const int32_t height = pwbytes::GetI32LE(dib.data() + 8);
      // As in SourceBlit, the header is changed to describe only the rows that the band holds, and
      // the sign keeps their order.
      pwbytes::PutU32LE(dib.data() + 8, uint32_t(height < 0 ? -int32_t(scans) : int32_t(scans)));
      const auto* info = reinterpret_cast<const BITMAPINFO*>(dib.data());
      const UINT usage = r.Param(0);
      uint32_t colours = info->bmiHeader.biClrUsed;
      if (!colours && info->bmiHeader.biBitCount <= 8) colours = 1u << info->bmiHeader.biBitCount;
      const size_t infoBytes = info->bmiHeader.biSize + colours * (usage == DIB_PAL_COLORS ? 2 : 4) +
                               (info->bmiHeader.biCompression == BI_BITFIELDS && info->bmiHeader.biSize == 40 ? 12 : 0);
      if (infoBytes > dib.size()) return true;
      const int w = s(6), h = s(5);
      const POINT a = P(s(8), s(7)), b = P(s(8) + w, s(7) + h);
      StretchDIBits(dc_, a.x, a.y, b.x - a.x, b.y - a.y, s(4), s(3) - int(start), w, h,
                    dib.data() + infoBytes, info, usage, SRCCOPY);
      return true;
    }
    case META_TEXTOUT: {
      // Length, the bytes (padded to a word), then y and x.
      const size_t len = r.Param(0), words = (len + 1) / 2;
      std::string text(len, '\0');
      // Two characters share a word, the low byte first: character 3 is the high byte of parameter
      // 2.
      for (size_t i = 0; i < len; ++i) text[i] = char((r.Param(1 + i / 2) >> (8 * (i % 2))) & 0xFF);
      const POINT at = P(s(2 + words), s(1 + words));
      TextOutA(dc_, at.x, at.y, text.data(), int(len));
      return true;
    }
    case META_EXTTEXTOUT: {
      const size_t len = r.Param(2), options = r.Param(3);
      const bool hasRect = options & (ETO_OPAQUE | ETO_CLIPPED);
      // The rectangle takes four words and is present only with one of the two options, so the
      // text starts at parameter 8 or 4.
      const size_t first = 4 + (hasRect ? 4 : 0), words = (len + 1) / 2;
      std::string text(len, '\0');
      for (size_t i = 0; i < len; ++i) text[i] = char((r.Param(first + i / 2) >> (8 * (i % 2))) & 0xFF);
      std::vector<INT> dx;
      // Advances are optional and are used only when the full set is there: 5 characters without a
      // rectangle need 4 + 3 + 5 = 12 parameters. Otherwise the font's own spacing applies.
      if (r.ParamCount() >= first + words + len) {
        for (size_t i = 0; i < len; ++i) dx.push_back(W(r.SParam(first + words + i)));
      }
      const POINT at = P(s(1), s(0));
      RECT box{};
      if (hasRect) {
        // Unlike the other coordinates, the rectangle is stored in its natural order: left, top,
        // right, bottom.
        const POINT a = P(s(4), s(5)), b = P(s(6), s(7));
        box = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
      }
      ExtTextOutA(dc_, at.x, at.y, UINT(options & (ETO_OPAQUE | ETO_CLIPPED)), hasRect ? &box : nullptr,
                  text.data(), UINT(len), dx.empty() ? nullptr : dx.data());
      return true;
    }
    case META_SELECTOBJECT: {
      const size_t i = r.Param(0);
      // A region goes through SelectWmfRegion, because selecting one means setting the clip and
      // its logical units must be mapped first.
      if (i < objects_.size() && objects_[i] && pwgdi::RegionOf(objects_[i])) SelectWmfRegion(objects_[i]);
      else if (i < objects_.size() && objects_[i]) SelectObject(dc_, objects_[i]);
      return true;
    }
    case META_DELETEOBJECT: {
      const size_t i = r.Param(0);
      if (i < objects_.size() && objects_[i]) {
        DeleteAny(objects_[i]);
        // A cleared slot is free again, and the next object created takes the lowest such slot.
        objects_[i] = 0;
      }
      return true;
    }
    default: return true;
  }
}

}  // namespace

namespace {

// The frame in the picture's device pixels; the bounds when the frame is empty. False when
// nothing can be mapped.
bool PictureArea(const ENHMETAHEADER& h, double* l, double* t, double* r, double* b) {
  *l = h.rclBounds.left, *t = h.rclBounds.top, *r = h.rclBounds.right + 1.0, *b = h.rclBounds.bottom + 1.0;
  // The bounds set above are inclusive, hence their + 1. The frame replaces them when it can be
  // converted to pixels.
  if (FrameMaps(h)) {
    // The frame counts in 0.01 mm: a device of 1920 pixels over 480 mm has 1920 / 48000 = 0.04
    // pixels a unit, so a frame from 0 to 9999 spans 10000 * 0.04 = 400 pixels.
    const double px = double(h.szlDevice.cx) / (h.szlMillimeters.cx * 100.0);
    const double py = double(h.szlDevice.cy) / (h.szlMillimeters.cy * 100.0);
    *l = h.rclFrame.left * px, *t = h.rclFrame.top * py;
    *r = (h.rclFrame.right + 1) * px, *b = (h.rclFrame.bottom + 1) * py;
  }
  // Also false when the device size is 0, which makes both edges fall together. Target divides by
  // these differences, so it relies on this test.
  return *r > *l && *b > *t;
}

// The scale is the destination's size over the picture's: 400 pixels played into a rectangle 200
// wide give 0.5. When nothing can be mapped the player is left untouched, and the caller must not
// start it.
void Target(Player* p, const ENHMETAHEADER& h, const RECT& rect, bool* mapped) {
  double l, t, r, b;
  *mapped = PictureArea(h, &l, &t, &r, &b);
  if (*mapped)
    p->SetTarget(l, t, (rect.right - rect.left) / (r - l), (rect.bottom - rect.top) / (b - t), rect.left,
                 rect.top);
}

}  // namespace

// Guards the divisions in PictureArea: the millimetre sizes must be above 0, and the frame must
// have width and height.
bool FrameMaps(const ENHMETAHEADER& h) {
  return h.rclFrame.right > h.rclFrame.left && h.rclFrame.bottom > h.rclFrame.top && h.szlMillimeters.cx > 0 &&
         h.szlMillimeters.cy > 0;
}

MetafileStatus PlayEmfBytes(HDC dc, const uint8_t* data, size_t size, const RECT& rect) {
  std::vector<EmfRecord> records;
  ENHMETAHEADER h{};
  // The whole picture is checked before the first record is played, so data that fails the check
  // draws nothing.
  const MetafileStatus st = ReadEmf(data, size, &records, &h);
  if (st != MetafileStatus::Ok) return st;
  Player p(dc);
  bool mapped = false;
  Target(&p, h, rect, &mapped);
  // An empty picture counts as played. It returns before Begin, so the context is not touched.
  if (!mapped) return MetafileStatus::Ok;  // nothing to map
  p.Begin();
  for (const EmfRecord& rec : records) p.PlayEmf(rec);
  p.End();
  return MetafileStatus::Ok;
}

// Holds the player, whose type is known only in this source. mapped also tells whether Begin has
// run, so the other calls test it first.
struct EmfStreamPlayer::State {
  explicit State(HDC dc) : player(dc) {}
  Player player;
  bool mapped = false;
};

EmfStreamPlayer::EmfStreamPlayer(HDC dc, const RECT& rect, const ENHMETAHEADER& header)
    : state_(std::make_unique<State>(dc)) {
  Target(&state_->player, header, rect, &state_->mapped);
  // Begin and the End in the destructor stand under the same test, so the context's save and
  // restore stay paired. The context must therefore outlive this object.
  if (state_->mapped) state_->player.Begin();
}

EmfStreamPlayer::~EmfStreamPlayer() {
  if (state_->mapped) state_->player.End();
}

void EmfStreamPlayer::Play(const uint8_t* record, size_t size) {
  // Type and size take the first 8 bytes, so anything shorter is no record.
  if (!state_->mapped || size < 8) return;
  EmfRecord r;
  r.type = pwbytes::GetU32LE(record);
  // The size comes from the caller and not from the record's own field, so the accessors are
  // bounded by the bytes really handed over. The counts and offsets inside the record must already
  // fit that size; ReadEmf is not run on this path.
  r.size = uint32_t(size);
  r.bytes = record;
  state_->player.PlayEmf(r);
}

void EmfStreamPlayer::FillSolid(COLORREF colour, const POINT* pts, const INT* counts, int polys,
                                int fillMode, uint32_t pen, uint32_t brush) {
  if (state_->mapped) state_->player.FillSolid(colour, pts, counts, polys, fillMode, pen, brush);
}

// No target rectangle is set: the coordinates reach the context as logical units, so the mapping
// that the caller set up beforehand, together with the picture's own window records, places the
// drawing.
MetafileStatus PlayWmfBytes(HDC dc, const uint8_t* data, size_t size) {
  std::vector<WmfRecord> records;
  const MetafileStatus st = ReadWmf(data, size, &records);
  if (st != MetafileStatus::Ok) return st;
  Player p(dc);
  p.Begin();
  for (const WmfRecord& rec : records) p.PlayWmf(rec);
  p.End();
  return MetafileStatus::Ok;
}

}  // namespace pwmetafile
