// The recording context: each drawing call becomes enhanced-metafile records; objects are
// written into the metafile's handle table the first time they are selected or used.
#include <cstring>
#include <map>

#include "platform/bytes.h"
#include "platform/file/safe_file.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/metafile/emf_writer.h"
#include "platform/metafile/metafile.h"
#include "platform/metafile/metafile_store.h"
#include "platform/metafile/record_util.h"
#include "platform/registry/registry.h"

namespace pwmetafile {

using pwgdi::GdiCall;

// A pattern's pixels as a packed DIB: 1 bit a pixel for monochrome patterns (0 takes the text
// colour, 1 the background, as a monochrome brush plays), else 32 bits.
std::vector<uint8_t> PatternDib(const pwgdi::PatternData& p, bool* mono) {
  // The caller needs the mono flag to find the pixels in the result: they start at byte 48 for a
  // monochrome pattern (40-byte header and two colour entries) and at byte 40 otherwise.
  const pwgdi::PixelView& v = p.view;
  *mono = p.mono;
  const int bpp = p.mono ? 1 : 32;
  // DIB rows are padded to 4 bytes, so a monochrome row 10 pixels wide takes 4 bytes, not 2.
  const int stride = pwgdi::DibStride(v.width, bpp);
  const size_t table = p.mono ? 8 : 0;
  std::vector<uint8_t> dib(40 + table + size_t(stride) * size_t(v.height), 0);
  // Fields not set below keep the zero from the vector's fill. That includes the compression field
  // at offset 16, where zero means uncompressed.
  uint8_t* h = dib.data();
  pwbytes::PutU32LE(h, 40);
  pwbytes::PutU32LE(h + 4, uint32_t(v.width));
  pwbytes::PutU32LE(h + 8, uint32_t(v.height));  // bottom-up
  pwbytes::PutU16LE(h + 12, 1);
  pwbytes::PutU16LE(h + 14, uint16_t(bpp));
  pwbytes::PutU32LE(h + 20, uint32_t(stride * v.height));
  // Two colours are declared: entry 0 at offset 40 stays black from the zero fill, entry 1 at
  // offset 44 is white.
  if (p.mono) {
    pwbytes::PutU32LE(h + 32, 2);
    pwbytes::PutU32LE(h + 44, 0x00FFFFFF);
  }
  uint8_t* bits = h + 40 + table;
  for (int y = 0; y < v.height; ++y) {
    // The header's positive height means bottom-up, so the top row goes last: in an 8-row pattern,
    // y = 0 is written to row 7.
    uint8_t* row = bits + size_t(v.height - 1 - y) * size_t(stride);
    for (int x = 0; x < v.width; ++x) {
      const uint32_t raw = v.Get(x, y);
      if (p.mono) {
        // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
        if (raw & 1) row[x / 8] |= uint8_t(0x80 >> (x % 8));
      } else {
        const RGBQUAD q = v.format.ToRgb(raw);
        // Stored little-endian, this gives the bytes blue, green, red, zero, the order a 32-bit
        // DIB uses.
        pwbytes::PutU32LE(row + 4 * x, uint32_t(q.rgbBlue) | uint32_t(q.rgbGreen) << 8 |
                                           uint32_t(q.rgbRed) << 16);
      }
    }
  }
  return dib;
}

// A source bitmap's pixels inside a device rectangle, as a 32-bit bottom-up packed DIB split into
// information header and bits.
bool SourceBits(HDC src, int x, int y, int w, int h, std::vector<uint8_t>* info,
                std::vector<uint8_t>* bits) {
  // The pixels come from whatever bitmap is selected in src, and x and y are pixel positions in
  // it, so a caller with logical coordinates maps them first.
  const HBITMAP bm = GetCurrentObject(src, OBJ_BITMAP);
  BITMAP b{};
  if (!bm || GetObject(bm, sizeof b, &b) < int(sizeof(BITMAP)) || w <= 0 || h <= 0) return false;
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = 40;
  bi.bmiHeader.biWidth = b.bmWidth;
  // The negative height asks for top-down rows, so row sy of the bitmap is simply row sy of the
  // buffer. The result below is bottom-up, with a positive height.
  bi.bmiHeader.biHeight = -b.bmHeight;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  // At 32 bits a pixel the rows need no padding, so the buffer is exactly width * height * 4
  // bytes.
  std::vector<uint8_t> all(size_t(b.bmWidth) * size_t(b.bmHeight) * 4);
  if (GetDIBits(src, bm, 0, UINT(b.bmHeight), all.data(), &bi, DIB_RGB_COLORS) <= 0) return false;
  // The outputs are first touched here, after the last failure return, so on false the caller's
  // vectors are as they were.
  info->assign(40, 0);
  pwbytes::PutU32LE(info->data(), 40);
  pwbytes::PutU32LE(info->data() + 4, uint32_t(w));
  pwbytes::PutU32LE(info->data() + 8, uint32_t(h));
  pwbytes::PutU16LE(info->data() + 12, 1);
  pwbytes::PutU16LE(info->data() + 14, 32);
  pwbytes::PutU32LE(info->data() + 20, uint32_t(w * h * 4));
  // Pixels of the rectangle that lie outside the bitmap keep this zero. With x = -2 and w = 5,
  // columns 0 and 1 stay zero and column 2 takes the bitmap's column 0.
  bits->assign(size_t(w) * size_t(h) * 4, 0);
  for (int row = 0; row < h; ++row) {
    const int sy = y + row;
    // Flips the rows: the rectangle's top row is written last, to match the positive height in the
    // header.
    uint8_t* out = bits->data() + size_t(h - 1 - row) * size_t(w) * 4;
    if (sy < 0 || sy >= b.bmHeight) continue;
    for (int col = 0; col < w; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= b.bmWidth) continue;
      std::memcpy(out + 4 * col, all.data() + (size_t(sy) * size_t(b.bmWidth) + size_t(sx)) * 4, 4);
    }
  }
  return true;
}

// A region as RGNDATA: the 32-byte header and the rectangles.
std::vector<uint8_t> RegionData(const QRegion& region) {
  // Each rectangle takes 16 bytes after the header. An empty region gives just the 32-byte header
  // with a count of 0.
  std::vector<uint8_t> d(32 + size_t(region.rectCount()) * 16, 0);
  const QRect box = region.boundingRect();
  pwbytes::PutU32LE(d.data(), 32);
  pwbytes::PutU32LE(d.data() + 4, 1);  // RDH_RECTANGLES
  pwbytes::PutU32LE(d.data() + 8, uint32_t(region.rectCount()));
  pwbytes::PutU32LE(d.data() + 12, uint32_t(region.rectCount()) * 16);
  pwbytes::PutU32LE(d.data() + 16, uint32_t(box.left()));
  pwbytes::PutU32LE(d.data() + 20, uint32_t(box.top()));
  // RGNDATA edges are exclusive while QRect::right() is inclusive, hence left + width: a box at 10
  // that is 5 wide ends at 15 here, where right() would give 14. The same holds for bottom and for
  // the rectangles below.
  pwbytes::PutU32LE(d.data() + 24, uint32_t(box.left() + box.width()));
  pwbytes::PutU32LE(d.data() + 28, uint32_t(box.top() + box.height()));
  size_t at = 32;
  for (const QRect& r : region) {
    pwbytes::PutU32LE(d.data() + at, uint32_t(r.left()));
    pwbytes::PutU32LE(d.data() + at + 4, uint32_t(r.top()));
    pwbytes::PutU32LE(d.data() + at + 8, uint32_t(r.left() + r.width()));
    pwbytes::PutU32LE(d.data() + at + 12, uint32_t(r.top() + r.height()));
    at += 16;
  }
  return d;
}

namespace {

// Turns the drawing calls made on a recording context into metafile records. Record translates a
// call, asking Handle for the index of any pen, brush, font or palette it names, and passes the
// record to w_, along with the device-pixel area it covers. Handle writes an object's creation
// record on first use, so it has to be called before the record that names the object is begun.
// When a PlayWhileRecording request was pending at construction, the records also go to stream_ as
// they come, and FillSolidPolygons may then bypass them. Finish closes the metafile.
class EmfRecorder : public pwgdi::DCRecorder {
 public:
  EmfRecorder(HDC reference, const RECT* frame, std::u16string description, QString fileName)
      : w_(EmfWriter::HeaderBytes(description.size())),  // before description_ takes it
        description_(std::move(description)),
        fileName_(std::move(fileName)) {
    if (frame) {
      frame_ = *frame;
      hasFrame_ = true;
    }
    const HDC ref = reference ? reference : pwgdi::ScreenDC();
    devPx_ = SIZE{GetDeviceCaps(ref, HORZRES), GetDeviceCaps(ref, VERTRES)};
    devMm_ = SIZE{GetDeviceCaps(ref, HORZSIZE), GetDeviceCaps(ref, VERTSIZE)};
    if (devPx_.cx <= 0 || devPx_.cy <= 0 || devMm_.cx <= 0 || devMm_.cy <= 0) {
      devPx_ = SIZE{1920, 1080};
      devMm_ = SIZE{508, 286};
    }
    PlayWhileRecording* request = PlayWhileRecording::Pending();
    // Playing along needs the frame up front, to map records to the target before the drawing's
    // extent is known, and is done only for a metafile kept in memory. Otherwise the request is
    // left pending.
    if (request && hasFrame_ && fileName_.isEmpty()) {
      // The header Finish writes, as far as the player reads it.
      ENHMETAHEADER h{};
      // An empty box, right and bottom being less than left and top, because nothing has been
      // drawn yet.
      h.rclBounds = RECT{0, 0, -1, -1};
      h.rclFrame = frame_;
      h.szlDevice = devPx_;
      h.szlMillimeters = devMm_;
      if (FrameMaps(h)) {
        request->Take();
        // The player must exist before the sink is set, since the sink uses stream_ without a
        // check. The sink also holds this, so the recorder must not move while it records.
        stream_ = std::make_unique<EmfStreamPlayer>(request->Target(), request->Rect(), h);
        w_.SetSink([this](const uint8_t* record, size_t size) { stream_->Play(record, size); });
      }
    }
  }

  void Record(HDC dc, GdiCall call, const int32_t* a, int n, const void* data,
              size_t bytes) override;
  bool FillSolidPolygons(HDC dc, COLORREF colour, const POINT* pts, const INT* counts,
                         int polys) override;

  std::vector<uint8_t> Finish() {
    return w_.Finish(hasFrame_ ? &frame_ : nullptr, description_, devPx_, devMm_);
  }
  const QString& FileName() const { return fileName_; }

 private:
  uint32_t StockIndex(HGDIOBJ h) const;
  // The metafile's handle of an object, written when it is not in the table yet; 0 when the
  // object cannot be described.
  uint32_t Handle(HGDIOBJ h);
  uint32_t NewIndex();
  void ReleaseDead();
  bool WriteObject(HGDIOBJ h, uint32_t index);
  void Bounds(HDC dc, const POINT* pts, int n);
  // The bounds of points, which it maps to device pixels in place.
  void MappedBounds(HDC dc, std::vector<POINT>* points);
  void BoundsRect(HDC dc, int l, int t, int r, int b);
  void Poly(HDC dc, uint32_t type, const void* data, int n);
  void RegionRecord(uint32_t type, HRGN rgn, HDC dc, std::initializer_list<int32_t> extra, int brushAt);

  // Must stay declared before description_: members are initialised in declaration order, and the
  // header size is worked out from the text before it is moved away.
  EmfWriter w_;
  std::u16string description_;
  QString fileName_;
  RECT frame_{};
  bool hasFrame_ = false;
  SIZE devPx_{}, devMm_{};
  // Objects already written to the metafile, by the program's handle, with their index in the
  // metafile. Stock objects are not entered, as they need no creation record.
  std::map<HGDIOBJ, uint32_t> table_;
  // Indexes given back by deleted objects, or by objects that could not be written, to be handed
  // out again before next_ grows.
  std::vector<uint32_t> free_;
  // Starts at 1 because index 0 stands for the metafile itself, and Handle returns 0 for failure.
  uint32_t next_ = 1;
  // What the recording currently has selected, one slot for each kind. ReleaseDead keeps these
  // even when the program has deleted them, since later records still draw with them.
  HGDIOBJ selected_[4] = {};  // pen, brush, font, palette
  std::unique_ptr<EmfStreamPlayer> stream_;  // when the records are played as they come
};

// Returns the stock number with the stock flag set, or 0 for an object that is not stock. The flag
// also keeps stock object 0 apart from that 0.
uint32_t EmfRecorder::StockIndex(HGDIOBJ h) const {
  // A pen or brush the program made is none of the stock objects: every call of a chart's markers
  // and lines would otherwise walk the whole stock list.
  const pwregistry::Kind kind = pwregistry::KindOf(h);
  if (kind == pwregistry::Kind::Pen || kind == pwregistry::Kind::Brush) {
    const pwgdi::GdiObject* o = kind == pwregistry::Kind::Pen ? static_cast<const pwgdi::GdiObject*>(pwgdi::PenOf(h))
                                                              : pwgdi::BrushOf(h);
    if (!o || !o->stock) return 0;
    // A stock pen or brush was made by the stock list, never by the font layer's hook.
    const int i = pwgdi::MadeStockIndex(h);
    return i >= 0 ? kStockObjectFlag | uint32_t(i) : 0;
  }
  // Fonts and palettes are compared with the stock objects one by one. Number 9 is skipped because
  // it is a gap in the stock numbering.
  for (int i = 0; i < 20; ++i)
    if (i != 9 && GetStockObject(i) == h) return kStockObjectFlag | uint32_t(i);
  return 0;
}

// Takes a freed index first and otherwise a new one. NoteHandle is called just for new ones, since
// a reused index has been noted before.
uint32_t EmfRecorder::NewIndex() {
  if (!free_.empty()) {
    const uint32_t i = free_.back();
    free_.pop_back();
    return i;
  }
  w_.NoteHandle(next_);
  return next_++;
}

// Objects deleted by the program since they were written leave the table, so that a long
// recording keeps a small table.
void EmfRecorder::ReleaseDead() {
  for (auto it = table_.begin(); it != table_.end();) {
    bool inUse = false;
    for (HGDIOBJ s : selected_) inUse |= s == it->first;
    // Kind::None means the registry no longer knows the handle, so the program has deleted the
    // object. The delete record goes out before its index is freed, so the index is empty when it
    // is used again.
    if (!inUse && pwregistry::KindOf(it->first) == pwregistry::Kind::None) {
      w_.Simple(EMR_DELETEOBJECT, {int32_t(it->second)});
      free_.push_back(it->second);
      it = table_.erase(it);
    } else {
      ++it;
    }
  }
}

// Looks for a stock object, then for one already written, and otherwise writes the object now.
// That can add delete and creation records, so it must not be called between Begin and End of
// another record.
uint32_t EmfRecorder::Handle(HGDIOBJ h) {
  if (const uint32_t s = StockIndex(h)) return s;
  if (auto it = table_.find(h); it != table_.end()) return it->second;
  // Done before an index is taken, so a slot freed here can serve at once: if the object at index
  // 3 is gone, its delete record is written and the new object can become index 3.
  ReleaseDead();
  const uint32_t index = NewIndex();
  if (!WriteObject(h, index)) {
    // Nothing was written for this index, so it can go to the next object.
    free_.push_back(index);
    return 0;
  }
  table_[h] = index;
  return index;
}

// Writes the creation record that fits the object's type. False means that no record was begun,
// which lets Handle take the index back; for this reason the lookups that can fail come before
// Begin.
bool EmfRecorder::WriteObject(HGDIOBJ h, uint32_t index) {
  using pwregistry::Kind;
  const DWORD type = GetObjectType(h);
  if (type == OBJ_PEN) {
    LOGPEN lp{};
    if (GetObject(h, sizeof lp, &lp) != int(sizeof lp)) return false;
    auto r = w_.Begin(EMR_CREATEPEN);
    r.U32(index).U32(lp.lopnStyle).I32(lp.lopnWidth.x).I32(lp.lopnWidth.y).U32(lp.lopnColor);
    w_.End(r);
    return true;
  }
  if (type == OBJ_EXTPEN) {
    pwgdi::Pen* p = pwgdi::PenOf(h);
    if (!p) return false;
    std::vector<uint8_t> dib;
    bool mono = false;
    UINT brushStyle = p->brush.style;
    // A pattern's pixels travel inside the record, so the style becomes the one for a DIB that
    // follows, whatever style the pen had.
    if (p->brush.pattern) {
      dib = PatternDib(*p->brush.pattern, &mono);
      brushStyle = BS_DIBPATTERNPT;
    }
    const size_t infoBytes = dib.empty() ? 0 : 40 + (mono ? 8 : 0);
    const uint32_t entries = uint32_t(p->userStyle.size());
    // The record's size before the DIB: 8 bytes of type and size, 4 of index, 16 of offsets and
    // sizes, 24 of pen fields, then 4 for each dash entry.
    const uint32_t fixed = 52 + 4 * entries;
    auto r = w_.Begin(EMR_EXTCREATEPEN);
    r.U32(index);
    // Offsets count from the start of the record. With 2 dash entries and an 8x8 monochrome
    // pattern, the header is at 60 with 48 bytes and the bits at 108 with 32 bytes. Without a
    // pattern all four values are 0.
    r.U32(dib.empty() ? 0 : fixed).U32(uint32_t(infoBytes));
    r.U32(dib.empty() ? 0 : fixed + uint32_t(infoBytes)).U32(uint32_t(dib.size() - infoBytes));
    r.U32(p->style).U32(uint32_t(p->width)).U32(brushStyle).U32(p->brush.color);
    // This field has two uses: the hatch number for a hatched pen, and otherwise how a pattern's
    // colour table is to be read.
    r.U32(brushStyle == BS_HATCHED ? uint32_t(p->brush.hatch) : DIB_RGB_COLORS).U32(entries);
    for (DWORD e : p->userStyle) r.U32(e);
    r.Bytes(dib.data(), dib.size());
    w_.End(r);
    return true;
  }
  if (type == OBJ_BRUSH) {
    pwgdi::Brush* b = pwgdi::BrushOf(h);
    if (!b) return false;
    if (b->pattern) {
      bool mono = false;
      const std::vector<uint8_t> dib = PatternDib(*b->pattern, &mono);
      const uint32_t infoBytes = 40 + (mono ? 8 : 0);
      auto r = w_.Begin(mono ? EMR_CREATEMONOBRUSH : EMR_CREATEDIBPATTERNBRUSHPT);
      // The DIB follows 32 fixed bytes, so a monochrome pattern has its header at 32 and its bits
      // at 32 + 48 = 80.
      r.U32(index).U32(DIB_RGB_COLORS).U32(32).U32(infoBytes).U32(32 + infoBytes);
      r.U32(uint32_t(dib.size()) - infoBytes).Bytes(dib.data(), dib.size());
      w_.End(r);
      return true;
    }
    LOGBRUSH lb{};
    if (GetObject(h, sizeof lb, &lb) != int(sizeof lb)) return false;
    auto r = w_.Begin(EMR_CREATEBRUSHINDIRECT);
    r.U32(index).U32(lb.lbStyle).U32(lb.lbColor).U32(lb.lbStyle == BS_HATCHED ? lb.lbHatch : 0);
    w_.End(r);
    return true;
  }
  if (type == OBJ_PAL) {
    WORD count = 0;
    // For a palette GetObject gives just the number of entries, as a 2-byte WORD; the entries are
    // fetched separately.
    if (GetObject(h, sizeof count, &count) != 2) return false;
    std::vector<PALETTEENTRY> e(count);
    if (count) GetPaletteEntries(h, 0, count, e.data());
    auto r = w_.Begin(EMR_CREATEPALETTE);
    // 0x0300 is the version number that a LOGPALETTE carries. An empty palette is written too,
    // with a count of 0.
    r.U32(index).U16(0x0300).U16(count).Bytes(e.data(), e.size() * 4);
    w_.End(r);
    return true;
  }
  if (type == OBJ_FONT) {
    LOGFONTW lf{};
    // Fonts belong to the font layer, which describes them.
    if (!pwfonts::GetFontLogFont(h, &lf) && GetObject(h, sizeof lf, &lf) < int(sizeof lf)) return false;
    auto r = w_.Begin(EMR_EXTCREATEFONTINDIRECTW);
    r.U32(index).Bytes(&lf, sizeof lf);
    w_.End(r);
    return true;
  }
  return false;
}

// Works on a copy because the mapping overwrites the points, and Poly still has to write them to
// its record in logical units.
void EmfRecorder::Bounds(HDC dc, const POINT* pts, int n) {
  if (n <= 0) return;
  std::vector<POINT> d(pts, pts + n);
  MappedBounds(dc, &d);
}

void EmfRecorder::MappedBounds(HDC dc, std::vector<POINT>* points) {
  std::vector<POINT>& d = *points;
  const int n = int(d.size());
  if (n <= 0) return;
  LPtoDP(dc, d.data(), n);
  // The mapping may turn an axis round, so the smallest and largest values are searched after it,
  // not before.
  int l = d[0].x, t = d[0].y, r = d[0].x, b = d[0].y;
  for (const POINT& p : d) {
    l = std::min(l, p.x), r = std::max(r, p.x);
    t = std::min(t, p.y), b = std::max(b, p.y);
  }
  w_.AddBounds(QRect(QPoint(l, t), QPoint(r, b)));
}

// Takes a rectangle in logical units whose right and bottom edges are exclusive, and adds the
// pixels it covers.
void EmfRecorder::BoundsRect(HDC dc, int l, int t, int r, int b) {
  POINT p[2] = {{l, t}, {r, b}};
  LPtoDP(dc, p, 2);
  const int x0 = std::min(p[0].x, p[1].x), x1 = std::max(p[0].x, p[1].x);
  const int y0 = std::min(p[0].y, p[1].y), y1 = std::max(p[0].y, p[1].y);
  // QRect's corners are inclusive, so the far edges step back by one pixel, after mapping so that
  // it is a device pixel. Unscaled, 10 to 20 covers pixels 10 to 19. An empty span still counts as
  // one pixel.
  w_.AddBounds(QRect(QPoint(x0, y0), QPoint(std::max(x0, x1 - 1), std::max(y0, y1 - 1))));
}

// Serves the calls whose data is a plain run of n points. With n = 0 a record is still written,
// with an empty box and no points.
void EmfRecorder::Poly(HDC dc, uint32_t type, const void* data, int n) {
  std::vector<POINT> pts(size_t(std::max(n, 0)));
  if (n > 0) std::memcpy(pts.data(), data, size_t(n) * sizeof(POINT));
  Bounds(dc, pts.data(), n);
  RECT box{0, 0, -1, -1};
  if (n > 0) {
    box = RECT{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
    for (const POINT& p : pts) {
      box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
      box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
    }
  }
  auto r = w_.Begin(type);
  r.Rect(box).U32(uint32_t(n)).Bytes(pts.data(), pts.size() * sizeof(POINT));
  w_.End(r);
}

// Writes a record made of bounds, region size, the extra values and the region's data. brushAt is
// the position in extra of a brush handle, which is replaced by its metafile index; -1 means there
// is none. A handle without a region writes nothing.
void EmfRecorder::RegionRecord(uint32_t type, HRGN rgn, HDC dc,
                               std::initializer_list<int32_t> extra, int brushAt) {
  const QRegion* q = pwgdi::RegionOf(rgn);
  if (!q) return;
  const QRect box = q->boundingRect();
  BoundsRect(dc, box.left(), box.top(), box.left() + box.width(), box.top() + box.height());
  const std::vector<uint8_t> data = RegionData(*q);
  // The brush's own creation record must come before this record, not inside it.
  std::vector<int32_t> values;
  int i = 0;
  for (int32_t e : extra) values.push_back(i++ == brushAt ? int32_t(Handle(HGDIOBJ(e))) : e);
  auto r = w_.Begin(type);
  // Here the box is inclusive, so right() and bottom() are used as they are, unlike the exclusive
  // edges in RegionData.
  r.Rect(RECT{box.left(), box.top(), box.right(), box.bottom()}).U32(uint32_t(data.size()));
  for (int32_t v : values) r.I32(v);
  r.Bytes(data.data(), data.size());
  w_.End(r);
}

// Hands a fill straight to the player instead of writing records for it. The checks that return
// false come before anything is changed, so the caller can still draw the polygons in the ordinary
// way. On true, the bounds and the selected objects are as the records would have left them.
bool EmfRecorder::FillSolidPolygons(HDC dc, COLORREF colour, const POINT* pts, const INT* counts,
                                    int polys) {
  // Only records that are played and thrown away may be left unwritten.
  if (!stream_ || !pts || !counts || polys <= 0) return false;
  const pwgdi::DC* d = pwgdi::DCOf(dc);
  // While a path is open, polygons add to the path and paint nothing, so they have to go through
  // the records.
  if (!d || d->pathOpen) return false;
  int total = 0;
  for (int i = 0; i < polys; ++i) {
    // Also keeps total at 2 or more, so pts[0] below exists.
    if (counts[i] < 2) return false;
    total += counts[i];
  }
  // The mapping keeps each axis in order, so the mapped box's corners bound the mapped points.
  POINT box[2] = {pts[0], pts[0]};
  for (int i = 1; i < total; ++i) {
    box[0].x = std::min(box[0].x, pts[i].x), box[1].x = std::max(box[1].x, pts[i].x);
    box[0].y = std::min(box[0].y, pts[i].y), box[1].y = std::max(box[1].y, pts[i].y);
  }
  // Mapping two corners replaces mapping every point. When y runs upwards the mapped corners
  // change places, so they are sorted again below.
  LPtoDP(dc, box, 2);
  w_.AddBounds(QRect(QPoint(std::min(box[0].x, box[1].x), std::min(box[0].y, box[1].y)),
                     QPoint(std::max(box[0].x, box[1].x), std::max(box[0].y, box[1].y))));
  // The pen and brush the fill's records would select again, as those records name them.
  uint32_t put[2] = {};
  const HGDIOBJ back[2] = {GetCurrentObject(dc, OBJ_PEN), GetCurrentObject(dc, OBJ_BRUSH)};
  for (int slot = 0; slot < 2; ++slot) {
    if (!back[slot]) continue;
    // A pen or brush not yet in the table gets its creation record here, which reaches the player
    // through the sink before FillSolid names the index.
    put[slot] = Handle(back[slot]);
    if (put[slot]) selected_[slot] = back[slot];
  }
  stream_->FillSolid(colour, pts, counts, polys, GetPolyFillMode(dc), put[0], put[1]);
  return true;
}

// Bounds are taken with dc's mapping as it stands at the call, while the records mostly keep the
// arguments in logical units.
void EmfRecorder::Record(HDC dc, GdiCall call, const int32_t* a, int n, const void* data,
                         size_t bytes) {
  // An argument the caller did not pass reads as 0.
  auto arg = [&](int i) { return i < n ? a[i] : 0; };
  switch (call) {
    case GdiCall::SelectObject:
    case GdiCall::SelectPalette: {
      const HGDIOBJ h = HGDIOBJ(arg(0));
      const DWORD type = GetObjectType(h);
      const int slot = type == OBJ_PEN || type == OBJ_EXTPEN ? 0
                       : type == OBJ_BRUSH                   ? 1
                       : type == OBJ_FONT                    ? 2
                       : type == OBJ_PAL                     ? 3
                                                             : -1;
      // Other objects, such as bitmaps and regions, have no select record here and are passed
      // over.
      if (slot < 0) return;
      // The creation record, if one is needed, is written here and so comes before the select
      // record.
      const uint32_t index = Handle(h);
      if (!index) return;
      // From here on ReleaseDead leaves this object's index alone, until another object takes the
      // slot.
      selected_[slot] = h;
      w_.Simple(slot == 3 ? EMR_SELECTPALETTE : EMR_SELECTOBJECT, {int32_t(index)});
      return;
    }
    case GdiCall::SetTextColor: w_.Simple(EMR_SETTEXTCOLOR, {arg(0)}); return;
    case GdiCall::SetBkColor: w_.Simple(EMR_SETBKCOLOR, {arg(0)}); return;
    case GdiCall::SetBkMode: w_.Simple(EMR_SETBKMODE, {arg(0)}); return;
    case GdiCall::SetROP2: w_.Simple(EMR_SETROP2, {arg(0)}); return;
    case GdiCall::SetPolyFillMode: w_.Simple(EMR_SETPOLYFILLMODE, {arg(0)}); return;
    case GdiCall::SetStretchBltMode: w_.Simple(EMR_SETSTRETCHBLTMODE, {arg(0)}); return;
    case GdiCall::SetTextAlign: w_.Simple(EMR_SETTEXTALIGN, {arg(0)}); return;
    case GdiCall::SetMapMode: w_.Simple(EMR_SETMAPMODE, {arg(0)}); return;
    case GdiCall::SetWindowOrg: w_.Simple(EMR_SETWINDOWORGEX, {arg(0), arg(1)}); return;
    case GdiCall::SetWindowExt: w_.Simple(EMR_SETWINDOWEXTEX, {arg(0), arg(1)}); return;
    case GdiCall::SetViewportOrg: w_.Simple(EMR_SETVIEWPORTORGEX, {arg(0), arg(1)}); return;
    case GdiCall::SetViewportExt: w_.Simple(EMR_SETVIEWPORTEXTEX, {arg(0), arg(1)}); return;
    case GdiCall::SetBrushOrg: w_.Simple(EMR_SETBRUSHORGEX, {arg(0), arg(1)}); return;
    case GdiCall::SaveDC: w_.Simple(EMR_SAVEDC, {}); return;
    case GdiCall::RestoreDC: w_.Simple(EMR_RESTOREDC, {arg(0)}); return;
    case GdiCall::MoveTo: w_.Simple(EMR_MOVETOEX, {arg(0), arg(1)}); return;
    case GdiCall::LineTo: {
      POINT p[2];
      // The line starts at the current position, so dc must not yet have moved to the end point
      // when this runs.
      GetCurrentPositionEx(dc, &p[0]);
      p[1] = POINT{arg(0), arg(1)};
      Bounds(dc, p, 2);
      w_.Simple(EMR_LINETO, {arg(0), arg(1)});
      return;
    }
    case GdiCall::Polyline: Poly(dc, EMR_POLYLINE, data, arg(0)); return;
    case GdiCall::Polygon: Poly(dc, EMR_POLYGON, data, arg(0)); return;
    case GdiCall::PolyBezier: Poly(dc, EMR_POLYBEZIER, data, arg(0)); return;
    case GdiCall::PolyBezierTo: Poly(dc, EMR_POLYBEZIERTO, data, arg(0)); return;
    case GdiCall::PolyPolygon: {
      const int polys = arg(0), total = arg(1);
      // The data is one 4-byte count for each polygon, then 8 bytes for each point: 2 polygons
      // with 7 points need 8 + 56 = 64 bytes. Shorter data is dropped before anything is read.
      if (polys <= 0 || total <= 0 || bytes < size_t(polys) * 4 + size_t(total) * 8) return;
      const uint8_t* d = static_cast<const uint8_t*>(data);
      // One copy of the points: the box from them as given, then the bounds from them mapped.
      std::vector<POINT> pts(static_cast<size_t>(total));
      std::memcpy(pts.data(), d + size_t(polys) * 4, pts.size() * sizeof(POINT));
      RECT box{pts[0].x, pts[0].y, pts[0].x, pts[0].y};
      for (const POINT& p : pts) {
        box.left = std::min(box.left, p.x), box.right = std::max(box.right, p.x);
        box.top = std::min(box.top, p.y), box.bottom = std::max(box.bottom, p.y);
      }
      // This overwrites pts with device pixels, so the box is taken first, and the record below
      // copies its points from d.
      MappedBounds(dc, &pts);
      auto r = w_.Begin(EMR_POLYPOLYGON);
      r.Rect(box).U32(uint32_t(polys)).U32(uint32_t(total)).Bytes(d, bytes);
      w_.End(r);
      return;
    }
    case GdiCall::Rectangle:
    case GdiCall::Ellipse:
      BoundsRect(dc, arg(0), arg(1), arg(2), arg(3));
      w_.Simple(call == GdiCall::Rectangle ? EMR_RECTANGLE : EMR_ELLIPSE,
                {arg(0), arg(1), arg(2), arg(3)});
      return;
    case GdiCall::RoundRect:
      BoundsRect(dc, arg(0), arg(1), arg(2), arg(3));
      w_.Simple(EMR_ROUNDRECT, {arg(0), arg(1), arg(2), arg(3), arg(4), arg(5)});
      return;
    case GdiCall::Arc:
    case GdiCall::Pie:
    case GdiCall::Chord:
      BoundsRect(dc, arg(0), arg(1), arg(2), arg(3));
      w_.Simple(call == GdiCall::Arc ? EMR_ARC : call == GdiCall::Pie ? EMR_PIE : EMR_CHORD,
                {arg(0), arg(1), arg(2), arg(3), arg(4), arg(5), arg(6), arg(7)});
      return;
    case GdiCall::SetPixel:
      // A pixel is a 1x1 rectangle with exclusive far edges.
      BoundsRect(dc, arg(0), arg(1), arg(0) + 1, arg(1) + 1);
      w_.Simple(EMR_SETPIXELV, {arg(0), arg(1), arg(2)});
      return;
    case GdiCall::PatBlt: {
      BoundsRect(dc, arg(0), arg(1), arg(0) + arg(2), arg(1) + arg(3));
      // A pattern fill is a BitBlt record without a source: the source origin is 0, its transform
      // is the identity, and the colour, usage, offsets and sizes at the end are all 0.
      auto r = w_.Begin(EMR_BITBLT);
      r.Rect(RECT{arg(0), arg(1), arg(0) + arg(2) - 1, arg(1) + arg(3) - 1});
      r.I32(arg(0)).I32(arg(1)).I32(arg(2)).I32(arg(3)).U32(uint32_t(arg(4)));
      r.I32(0).I32(0);
      const float identity[6] = {1, 0, 0, 1, 0, 0};
      for (float f : identity) {
        uint32_t u;
        // Records hold 32-bit words, so the float's bits are copied rather than its value
        // converted.
        std::memcpy(&u, &f, 4);
        r.U32(u);
      }
      r.U32(0).U32(0).U32(0).U32(0).U32(0).U32(0);
      w_.End(r);
      return;
    }
    case GdiCall::StretchBlt: {
      // x, y, w, h, source context, xs, ys, ws, hs, rop
      const HDC src = HDC(arg(4));
      POINT sp[2] = {{arg(5), arg(6)}, {arg(5) + arg(7), arg(6) + arg(8)}};
      // SourceBits works in the bitmap's pixels, so the source rectangle is mapped with the source
      // context's own mapping, not with dc's.
      LPtoDP(src, sp, 2);
      std::vector<uint8_t> info, bits;
      const int sw = sp[1].x - sp[0].x, sh = sp[1].y - sp[0].y;
      const bool haveBits = SourceBits(src, std::min(sp[0].x, sp[1].x), std::min(sp[0].y, sp[1].y),
                                       std::abs(sw), std::abs(sh), &info, &bits);
      BoundsRect(dc, arg(0), arg(1), arg(0) + arg(2), arg(1) + arg(3));
      auto r = w_.Begin(EMR_STRETCHBLT);
      r.Rect(RECT{arg(0), arg(1), arg(0) + arg(2) - 1, arg(1) + arg(3) - 1});
      r.I32(arg(0)).I32(arg(1)).I32(arg(2)).I32(arg(3)).U32(uint32_t(arg(9)));
      r.I32(0).I32(0);  // the extracted bits start at the source rectangle
      const float identity[6] = {1, 0, 0, 1, 0, 0};
      for (float f : identity) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        r.U32(u);
      }
      r.U32(GetBkColor(src)).U32(DIB_RGB_COLORS);
      // The size of the record's fixed part. The 40-byte header starts at 108 and the bits at 148.
      // If the source pixels could not be read, the offsets, sizes and source extents are all 0.
      const uint32_t off = 108;
      r.U32(haveBits ? off : 0).U32(uint32_t(info.size()));
      r.U32(haveBits ? off + uint32_t(info.size()) : 0).U32(uint32_t(bits.size()));
      r.I32(haveBits ? std::abs(sw) : 0).I32(haveBits ? std::abs(sh) : 0);
      r.Bytes(info.data(), info.size()).Bytes(bits.data(), bits.size());
      w_.End(r);
      return;
    }
    case GdiCall::StretchDIBits: {
      // xd, yd, wd, hd, xs, ys, ws, hs, usage, rop; data: header and table, then the bits
      if (bytes < 40) return;
      const uint8_t* d = static_cast<const uint8_t*>(data);
      const uint32_t size = pwbytes::GetU32LE(d);
      const uint16_t bpp = pwbytes::GetU16LE(d + 14);
      const uint32_t compression = pwbytes::GetU32LE(d + 16);
      uint32_t colours = pwbytes::GetU32LE(d + 32);
      // A colour count of 0 means a full table for 8 bits a pixel or fewer: 16 entries at 4 bits,
      // 256 at 8.
      if (!colours && bpp <= 8) colours = 1u << bpp;
      // With DIB_PAL_COLORS the table holds 2-byte palette indexes instead of 4-byte colours.
      const size_t entry = uint32_t(arg(8)) == DIB_PAL_COLORS ? 2 : 4;
      // Three 4-byte masks follow a 40-byte header in BI_BITFIELDS format. Larger headers hold the
      // masks themselves, so nothing is added for them.
      size_t infoBytes = size + colours * entry + (compression == BI_BITFIELDS && size == 40 ? 12 : 0);
      // The bits are taken to start on a 4-byte boundary: a 40-byte header with three palette
      // indexes is 46 bytes, so they start at 48.
      infoBytes = (infoBytes + 3) & ~size_t(3);
      if (infoBytes > bytes) return;
      const size_t bitBytes = bytes - infoBytes;
      BoundsRect(dc, arg(0), arg(1), arg(0) + arg(2), arg(1) + arg(3));
      auto r = w_.Begin(EMR_STRETCHDIBITS);
      r.Rect(RECT{arg(0), arg(1), arg(0) + arg(2) - 1, arg(1) + arg(3) - 1});
      r.I32(arg(0)).I32(arg(1)).I32(arg(4)).I32(arg(5)).I32(arg(6)).I32(arg(7));
      // The fixed part is 80 bytes. Header, table and bits already lie one after another in the
      // data, so they are copied as one block, and the bits are found at 80 + infoBytes.
      r.U32(80).U32(uint32_t(infoBytes)).U32(80 + uint32_t(infoBytes)).U32(uint32_t(bitBytes));
      r.U32(uint32_t(arg(8))).U32(uint32_t(arg(9))).I32(arg(2)).I32(arg(3));
      r.Bytes(d, bytes);
      w_.End(r);
      return;
    }
    case GdiCall::SelectClipRgn: {
      const HRGN rgn = HRGN(arg(0));
      const int mode = arg(1);
      const QRegion* q = rgn ? pwgdi::RegionOf(rgn) : nullptr;
      auto r = w_.Begin(EMR_EXTSELECTCLIPRGN);
      if (!q) {
        // No region data together with RGN_COPY takes the clipping away on playback.
        r.U32(0).U32(RGN_COPY);
      } else {
        const std::vector<uint8_t> d = RegionData(*q);
        r.U32(uint32_t(d.size())).U32(uint32_t(mode)).Bytes(d.data(), d.size());
      }
      w_.End(r);
      return;
    }
    case GdiCall::IntersectClipRect:
      w_.Simple(EMR_INTERSECTCLIPRECT, {arg(0), arg(1), arg(2), arg(3)});
      return;
    case GdiCall::ExcludeClipRect:
      w_.Simple(EMR_EXCLUDECLIPRECT, {arg(0), arg(1), arg(2), arg(3)});
      return;
    case GdiCall::FillRgn: RegionRecord(EMR_FILLRGN, HRGN(arg(0)), dc, {arg(1)}, 0); return;
    case GdiCall::FrameRgn:
      RegionRecord(EMR_FRAMERGN, HRGN(arg(0)), dc, {arg(1), arg(2), arg(3)}, 0);
      return;
    case GdiCall::InvertRgn: RegionRecord(EMR_INVERTRGN, HRGN(arg(0)), dc, {}, -1); return;
    case GdiCall::PaintRgn: RegionRecord(EMR_PAINTRGN, HRGN(arg(0)), dc, {}, -1); return;
    case GdiCall::FillRect:
    case GdiCall::FrameRect:
    case GdiCall::InvertRect: {
      // Kept as the region records the same drawing gives, over a one-rectangle region.
      const HRGN rgn = CreateRectRgn(arg(0), arg(1), arg(2), arg(3));
      if (call == GdiCall::FillRect) RegionRecord(EMR_FILLRGN, rgn, dc, {arg(4)}, 0);
      else if (call == GdiCall::FrameRect) RegionRecord(EMR_FRAMERGN, rgn, dc, {arg(4), 1, 1}, 0);
      else RegionRecord(EMR_INVERTRGN, rgn, dc, {}, -1);
      DeleteObject(rgn);
      return;
    }
    case GdiCall::BeginPath: w_.Simple(EMR_BEGINPATH, {}); return;
    case GdiCall::EndPath: w_.Simple(EMR_ENDPATH, {}); return;
    case GdiCall::AbortPath: w_.Simple(EMR_ABORTPATH, {}); return;
    case GdiCall::CloseFigure: w_.Simple(EMR_CLOSEFIGURE, {}); return;
    case GdiCall::FillPath:
    case GdiCall::StrokePath:
    case GdiCall::StrokeAndFillPath: {
      // A path record has no coordinates of its own, so it carries the bounds gathered so far,
      // which include the lines and shapes recorded while the path was open.
      const QRect b = w_.Bounds();
      const uint32_t type = call == GdiCall::FillPath     ? EMR_FILLPATH
                            : call == GdiCall::StrokePath ? EMR_STROKEPATH
                                                          : EMR_STROKEANDFILLPATH;
      w_.Simple(type, {b.left(), b.top(), b.right(), b.bottom()});
      return;
    }
    case GdiCall::SelectClipPath: w_.Simple(EMR_SELECTCLIPPATH, {arg(0)}); return;
    case GdiCall::ExtTextOut: {
      // x, y, options, rectangle, count, whether advances were given; data: the characters, then
      // one advance each (always written, so that the text plays back as it was laid out).
      const int count = arg(7);
      // Each character takes 2 bytes and its advance 4. With 3 characters the advances start at
      // byte 6 and 18 bytes are needed.
      if (count < 0 || bytes < size_t(count) * 6) return;
      const uint8_t* d = static_cast<const uint8_t*>(data);
      const RECT rect{arg(3), arg(4), arg(5), arg(6)};
      int width = 0;
      for (int i = 0; i < count; ++i) width += pwbytes::GetI32LE(d + size_t(count) * 2 + size_t(i) * 4);
      LOGFONTW lf{};
      pwfonts::GetFontLogFont(GetCurrentObject(dc, OBJ_FONT), &lf);
      // The box of the text by its alignment: a font height (and a quarter for descenders) tall.
      const int h = std::max(1, std::abs(lf.lfHeight)), w = std::abs(width);
      const UINT align = GetTextAlign(dc);
      int x0 = arg(0), y0 = arg(1);
      // Centre (6) contains the bit for right (2), and baseline (24) the bit for bottom (8), so
      // the whole field is compared, not a single bit.
      if ((align & 6) == 6) x0 -= w / 2;       // centre
      else if ((align & 6) == 2) x0 -= w;      // right
      if ((align & 24) == 24) y0 -= h;         // baseline
      else if ((align & 24) == 8) y0 -= h + h / 4;  // bottom
      // For a height of 16 at y = 100, baseline text covers 84 to 104, bottom-aligned text 80 to
      // 100 and top-aligned text 100 to 120.
      BoundsRect(dc, x0, y0, x0 + w, y0 + h + h / 4);
      // The characters are padded to 4 bytes so that the advances are aligned: 3 characters take 6
      // bytes and are counted as 8. Pad4 below has to add the same padding.
      const uint32_t stringBytes = (uint32_t(count) * 2 + 3) & ~3u;
      auto r = w_.Begin(EMR_EXTTEXTOUTW);
      const QRect b = w_.Bounds();
      r.Rect(RECT{b.left(), b.top(), b.right(), b.bottom()});
      r.U32(1);  // GM_COMPATIBLE
      // Hundredths of a millimetre for each pixel of the reference device: 508 mm over 1920 pixels
      // gives about 26.46.
      const float ex = float(devMm_.cx) * 100.0f / float(devPx_.cx), ey = float(devMm_.cy) * 100.0f / float(devPx_.cy);
      uint32_t u;
      std::memcpy(&u, &ex, 4);
      r.U32(u);
      std::memcpy(&u, &ey, 4);
      r.U32(u);
      // The characters start at 76, the size of the fixed part, and the advances follow the padded
      // string: for 3 characters, at 84.
      r.I32(arg(0)).I32(arg(1)).U32(uint32_t(count)).U32(76).U32(uint32_t(arg(2)));
      r.Rect(rect).U32(76 + stringBytes);
      r.Bytes(d, size_t(count) * 2).Pad4();
      r.Bytes(d + size_t(count) * 2, size_t(count) * 4);
      w_.End(r);
      return;
    }
  }
}

// The innermost request on this thread. Being thread_local, it is not seen by a recording started
// on another thread.
thread_local PlayWhileRecording* gPendingPlay = nullptr;

}  // namespace

// Requests nest: each remembers the one it covers and puts it back when it is taken or destroyed.
// They should therefore end in the reverse order of their creation.
PlayWhileRecording::PlayWhileRecording(HDC dc, const RECT& rect) : dc_(dc), rect_(rect), outer_(gPendingPlay) {
  gPendingPlay = this;
}

PlayWhileRecording::~PlayWhileRecording() {
  // After Take this request is no longer the pending one, so the test keeps the destructor from
  // disturbing a request that is.
  if (gPendingPlay == this) gPendingPlay = outer_;
}

PlayWhileRecording* PlayWhileRecording::Pending() { return gPendingPlay; }

void PlayWhileRecording::Take() {
  taken_ = true;
  // Withdraws the request at once, so that a second recording begun during its lifetime does not
  // take it too.
  if (gPendingPlay == this) gPendingPlay = outer_;
}

}  // namespace pwmetafile

HDC CreateEnhMetaFileW(HDC reference, const WCHAR* fileName, const RECT* frame,
                       const WCHAR* description) {
  // Without a description this stays empty, and the recorder counts 0 characters for the header.
  std::u16string desc;
  if (description) {
    // Two zero-ended strings, then a final zero.
    const WCHAR* p = description;
    while (*p) desc.push_back(*p++);
    // The caller must pass two strings, since reading goes on past the first zero. "ab" and "cd"
    // are kept as 7 units: both texts, a zero after each, and one more zero.
    desc.push_back(0);
    ++p;
    while (*p) desc.push_back(*p++);
    desc.push_back(0);
    desc.push_back(0);
  }
  const QString file = fileName ? QString::fromUtf16(fileName) : QString();
  return pwgdi::CreateRecordingDC(
      std::make_unique<pwmetafile::EmfRecorder>(reference, frame, desc, file));
}

// Ends the recording and deletes dc. A context that is not being recorded gives 0 and is left
// alone.
HENHMETAFILE CloseEnhMetaFile(HDC dc) {
  auto* rec = dynamic_cast<pwmetafile::EmfRecorder*>(pwgdi::RecorderOfDC(dc));
  if (!rec) return 0;
  std::vector<uint8_t> bytes = rec->Finish();
  // The bytes and the name are copied out first, because the recorder was handed over to dc and is
  // not to be used once dc is deleted.
  const QString file = rec->FileName();
  DeleteDC(dc);
  if (!file.isEmpty()) {
    pwfile::SafeFile out(file);
    // If any step of the writing fails the result is 0 and nothing is stored. The context is
    // already gone by then, so the call cannot be repeated.
    if (!out.Open() || !out.Write(bytes.data(), bytes.size()) || !out.Commit()) return 0;
  }
  // A metafile written to a file is also stored in memory, so the handle returned works from these
  // bytes in both cases.
  return pwmetafile::StoreEnh(std::move(bytes));
}
