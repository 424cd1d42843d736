#pragma once
// PICT bytes written field by field for the converter's tests: the size word and frame, then
// opcodes of one byte (version 1) or two (version 2, each at an even offset).
#include <cstdint>
#include <string>
#include <vector>

#include "toolbox/pwml.h"

namespace picttest {

class Pict {
 public:
  explicit Pict(Rect frame = Rect{0, 0, 72, 72}) {
    U16(0);
    RectOf(frame);
  }
  // Switches to two-byte opcodes as a version 2 picture opens: NOP, VersionOp, 0x02FF.
  Pict& Version2() {
    Byte(0x00);
    Byte(0x11);
    Byte(0x02);
    Byte(0xFF);
    v2_ = true;
    return *this;
  }
  Pict& Op(uint16_t op) {
    if (v2_) {
      if (bytes_.size() & 1) Byte(0);
      U16(op);
    } else {
      Byte(uint8_t(op));
    }
    return *this;
  }
  Pict& Byte(uint8_t b) {
    bytes_.push_back(b);
    return *this;
  }
  Pict& U16(uint16_t v) { return Byte(uint8_t(v >> 8)).Byte(uint8_t(v)); }
  Pict& U32(uint32_t v) { return U16(uint16_t(v >> 16)).U16(uint16_t(v)); }
  Pict& Pt(int16_t v, int16_t h) { return U16(uint16_t(v)).U16(uint16_t(h)); }
  Pict& RectOf(Rect r) { return Pt(r.top, r.left).Pt(r.bottom, r.right); }
  Pict& Bytes(const std::vector<uint8_t>& b) {
    bytes_.insert(bytes_.end(), b.begin(), b.end());
    return *this;
  }
  Pict& Counted(const std::string& s) {
    Byte(uint8_t(s.size()));
    for (char c : s) Byte(uint8_t(c));
    return *this;
  }

  // Shorthands of the opcodes the tests use.
  Pict& Shape(uint16_t op, Rect r) { return Op(op).RectOf(r); }
  Pict& Line(int16_t v1, int16_t h1, int16_t v2, int16_t h2) { return Op(0x20).Pt(v1, h1).Pt(v2, h2); }
  Pict& LineFrom(int16_t v, int16_t h) { return Op(0x21).Pt(v, h); }
  Pict& FgColor(uint32_t c) { return Op(0x0E).U32(c); }
  Pict& BkColor(uint32_t c) { return Op(0x0F).U32(c); }
  Pict& Pattern(uint16_t op, const uint8_t pat[8]) {
    Op(op);
    for (int i = 0; i < 8; ++i) Byte(pat[i]);
    return *this;
  }
  Pict& LongText(int16_t v, int16_t h, const std::string& s) { return Op(0x28).Pt(v, h).Counted(s); }
  Pict& Header(int32_t version, int32_t hRes, int32_t vRes, Rect source) {
    return Op(0x0C00).U32(uint32_t(version)).U32(uint32_t(hRes)).U32(uint32_t(vRes)).RectOf(source).U32(0);
  }
  // A plain bitmap record (BitsRect 0x90 or PackBitsRect 0x98) of raw rows as given; rows of
  // rowBytes 8 or more are packed by a literal run each.
  Pict& Bitmap(uint16_t op, int16_t rowBytes, Rect bounds, const std::vector<std::vector<uint8_t>>& rows,
               Rect dst) {
    Op(op).U16(uint16_t(rowBytes)).RectOf(bounds).RectOf(bounds).RectOf(dst).U16(0);
    for (const auto& row : rows) {
      if (rowBytes < 8) {
        Bytes(row);
        continue;
      }
      Byte(uint8_t(row.size() + 1));
      Byte(uint8_t(row.size() - 1));
      Bytes(row);
    }
    return *this;
  }
  Pict& End() { return Op(v2_ ? 0x00FF : 0xFF); }

  const std::vector<uint8_t>& bytes() const { return bytes_; }
  // A new picture handle of the bytes.
  PicHandle Handle() const {
    ::Handle h = pwml_NewHandle(Size(bytes_.size()));
    if (h) std::copy(bytes_.begin(), bytes_.end(), reinterpret_cast<uint8_t*>(*h));
    return reinterpret_cast<PicHandle>(h);
  }

 private:
  std::vector<uint8_t> bytes_;
  bool v2_ = false;
};

}  // namespace picttest
