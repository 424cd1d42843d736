/*
 * Builds a metafile in memory through chained calls, each of which appends one record's 16-bit
 * parameters to a writer. Calls that make objects also raise the object count, which a test can
 * override with a number of its own. At the end the finished body is put behind a placeable
 * header, and the bytes can be copied into a handle. Values are packed as given without checks, so
 * tests can also write odd records.
 */
#pragma once
// Windows metafiles with a placeable header written record by record for the converter's tests:
// parameters in the order the records store them (the last argument of the call first).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "platform/bytes.h"
#include "platform/metafile/wmf_format.h"
#include "toolbox/pwml.h"

namespace wmftest {

using namespace pwmetafile;

// The record methods return the builder itself, so calls can be chained, and records are stored in
// the order of the calls.
class Wmf {
 public:
  // The bounding box (left, top, right, bottom) in units of unitsPerInch.
  explicit Wmf(int16_t right = 1440, int16_t bottom = 1440, uint16_t unitsPerInch = 1440)
      : right_(right), bottom_(bottom), unitsPerInch_(unitsPerInch) {}

  Wmf& Rec(uint16_t function, const std::vector<uint16_t>& params) {
    w_.AddRaw(function, params);
    return *this;
  }
  // A record that makes an object, which the header's count takes in.
  Wmf& Make(uint16_t function, const std::vector<uint16_t>& params) {
    // Counts objects made, not those alive at once: deleting one does not lower it.
    w_.NoteObjects(++objects_);
    return Rec(function, params);
  }
  // Overrides the count in the header whatever was made, so a test can declare too few or too many
  // objects.
  Wmf& Objects(uint16_t n) {
    declared_ = n;
    return *this;
  }

  // A colour takes two words, low word first: 0x00123456 is stored as 0x3456, then 0x0012.
  static uint16_t Lo(uint32_t c) { return uint16_t(c); }
  static uint16_t Hi(uint32_t c) { return uint16_t(c >> 16); }
  Wmf& Pen(uint16_t style, int16_t width, uint32_t colour) {
    return Make(META_CREATEPENINDIRECT, {style, uint16_t(width), 0, Lo(colour), Hi(colour)});
  }
  Wmf& Brush(uint16_t style, uint32_t colour, uint16_t hatch = 0) {
    return Make(META_CREATEBRUSHINDIRECT, {style, Lo(colour), Hi(colour), hatch});
  }
  // A pattern brush of an 8 x 8 one-bit bitmap whose rows (top first) are given; colour 0 black.
  Wmf& PatternBrush(const uint8_t rows[8]) {
    // Two leading words, then the bitmap: a 40-byte header, two 4-byte colours and eight rows
    // padded to 4 bytes make 80 bytes, or 40 words.
    std::vector<uint16_t> p = {5, 0};
    std::vector<uint8_t> dib(40 + 8 + 8 * 4, 0);
    pwbytes::PutU32LE(dib.data(), 40);
    pwbytes::PutU32LE(dib.data() + 4, 8);
    pwbytes::PutU32LE(dib.data() + 8, 8);
    pwbytes::PutU16LE(dib.data() + 12, 1);
    pwbytes::PutU16LE(dib.data() + 14, 1);
    // Colour 1, at offset 44, is white; colour 0, at offset 40, stays black from the zero fill.
    pwbytes::PutU32LE(dib.data() + 44, 0x00FFFFFF);
    // Row 0 goes to offset 76 and row 7 to offset 48.
    for (int y = 0; y < 8; ++y) dib[size_t(48 + 4 * (7 - y))] = rows[y];  // bottom row first
    for (size_t i = 0; i < dib.size(); i += 2) p.push_back(uint16_t(dib[i] | dib[i + 1] << 8));
    return Make(META_DIBCREATEPATTERNBRUSH, p);
  }
  Wmf& Font(int16_t height, uint16_t weight, const std::string& face) {
    std::vector<uint16_t> p = {uint16_t(height), 0, 0, 0, weight, 0, 0, 0, 0};
    std::string f = face;
    // The face field is always 32 bytes. A name of up to 31 bytes keeps a closing zero; a longer
    // one fills the field without one.
    f.resize(32, '\0');
    for (size_t i = 0; i < 32; i += 2) p.push_back(uint16_t(uint8_t(f[i]) | uint8_t(f[i + 1]) << 8));
    return Make(META_CREATEFONTINDIRECT, p);
  }
  // A slot is an index into the metafile's object table, where a new object takes the lowest free
  // place: after Delete(0) the next object made is slot 0 again.
  Wmf& Select(uint16_t slot) { return Rec(META_SELECTOBJECT, {slot}); }
  Wmf& Delete(uint16_t slot) { return Rec(META_DELETEOBJECT, {slot}); }
  Wmf& TextColor(uint32_t c) { return Rec(META_SETTEXTCOLOR, {Lo(c), Hi(c)}); }
  Wmf& BkColor(uint32_t c) { return Rec(META_SETBKCOLOR, {Lo(c), Hi(c)}); }
  Wmf& Box(uint16_t function, int16_t l, int16_t t, int16_t r, int16_t b) {
    // Last argument first: Box(f, 1, 2, 3, 4) stores 4, 3, 2, 1.
    return Rec(function, {uint16_t(b), uint16_t(r), uint16_t(t), uint16_t(l)});
  }
  Wmf& Rect(int16_t l, int16_t t, int16_t r, int16_t b) { return Box(META_RECTANGLE, l, t, r, b); }
  Wmf& MoveTo(int16_t x, int16_t y) { return Rec(META_MOVETO, {uint16_t(y), uint16_t(x)}); }
  Wmf& LineTo(int16_t x, int16_t y) { return Rec(META_LINETO, {uint16_t(y), uint16_t(x)}); }
  Wmf& Arc(uint16_t function, int16_t l, int16_t t, int16_t r, int16_t b, int16_t xs, int16_t ys, int16_t xe,
           int16_t ye) {
    return Rec(function, {uint16_t(ye), uint16_t(xe), uint16_t(ys), uint16_t(xs), uint16_t(b), uint16_t(r),
                          uint16_t(t), uint16_t(l)});
  }
  Wmf& Points(uint16_t function, const std::vector<std::pair<int16_t, int16_t>>& xy) {
    // The count, then x before y for each point, unlike MoveTo and LineTo, which store y first.
    std::vector<uint16_t> p = {uint16_t(xy.size())};
    for (const auto& [x, y] : xy) p.insert(p.end(), {uint16_t(x), uint16_t(y)});
    return Rec(function, p);
  }
  Wmf& PolyPolygon(const std::vector<std::vector<std::pair<int16_t, int16_t>>>& rings) {
    std::vector<uint16_t> p = {uint16_t(rings.size())};
    // All the ring sizes come before the first point: rings of 3 and 4 points store 2, 3, 4 and
    // then 14 coordinate words.
    for (const auto& ring : rings) p.push_back(uint16_t(ring.size()));
    for (const auto& ring : rings)
      for (const auto& [x, y] : ring) p.insert(p.end(), {uint16_t(x), uint16_t(y)});
    return Rec(META_POLYPOLYGON, p);
  }
  // Packs two characters to a word, the first in the low byte, and fills an odd end with zero:
  // "abc" gives 0x6261, 0x0063. The uint8_t casts keep characters above 0x7F from spreading their
  // sign into the other byte.
  static std::vector<uint16_t> Words(const std::string& s) {
    std::vector<uint16_t> w;
    for (size_t i = 0; i < s.size(); i += 2)
      w.push_back(uint16_t(uint8_t(s[i]) | (i + 1 < s.size() ? uint8_t(s[i + 1]) << 8 : 0)));
    return w;
  }
  Wmf& TextOut(int16_t x, int16_t y, const std::string& s) {
    // The count is in characters, not words, so a reader can tell the padding from the text. The
    // position follows the string.
    std::vector<uint16_t> p = {uint16_t(s.size())};
    for (uint16_t w : Words(s)) p.push_back(w);
    p.insert(p.end(), {uint16_t(y), uint16_t(x)});
    return Rec(META_TEXTOUT, p);
  }
  // Format, the rectangle (left, top, right, bottom), the count, the string.
  Wmf& DrawText(uint16_t format, int16_t l, int16_t t, int16_t r, int16_t b, const std::string& s) {
    std::vector<uint16_t> p = {format, uint16_t(l), uint16_t(t), uint16_t(r), uint16_t(b), uint16_t(s.size())};
    for (uint16_t w : Words(s)) p.push_back(w);
    return Rec(META_DRAWTEXT, p);
  }

  // The placeable header and the metafile.
  std::vector<uint8_t> bytes() const {
    // Finishing works on a copy, so bytes() can be called again and more records added afterwards.
    WmfWriter w = w_;
    if (declared_ >= 0) w.NoteObjects(uint16_t(declared_));
    std::vector<uint8_t> body = w.Finish();
    // Offset 10 of the body is the header's object count. It is written over after finishing, so
    // the declared number stands even when it is below the count made.
    if (declared_ >= 0) pwbytes::PutU16LE(body.data() + 10, uint16_t(declared_));
    std::vector<uint8_t> out = MakePlaceableHeader(0, 0, right_, bottom_, unitsPerInch_);
    out.insert(out.end(), body.begin(), body.end());
    return out;
  }
  static Handle HandleOf(const std::vector<uint8_t>& b) {
    // The caller owns the handle and must dispose of it. A failed allocation comes back as null,
    // and an empty vector gives a handle with nothing copied in.
    Handle h = pwml_NewHandle(Size(b.size()));
    if (h && !b.empty()) std::copy(b.begin(), b.end(), reinterpret_cast<uint8_t*>(*h));
    return h;
  }

 private:
  WmfWriter w_;
  // The box starts at 0, 0, so these are also its size; the defaults of 1440 at 1440 units per
  // inch make one inch square.
  int16_t right_, bottom_;
  uint16_t unitsPerInch_;
  uint16_t objects_ = 0;
  // Wider than the 16-bit count so that -1 can mean no override, while 0 and 65535 remain usable
  // values.
  int32_t declared_ = -1;
};

}  // namespace wmftest
