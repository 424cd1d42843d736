/*
 * Builds a metafile in memory as little-endian records laid end to end in one byte buffer. A
 * record is either opened with Begin, filled through chained Rec calls and closed with End, or
 * written in one go by Simple. Both ways lead to Closed, which counts the record or hands it to
 * the sink and drops it. Finish comes last and joins the header, made from the gathered bounds and
 * handle count, the kept records and the end record.
 */
#include "platform/metafile/emf_writer.h"

#include <algorithm>
#include <cstring>

#include "platform/bytes.h"

namespace pwmetafile {

namespace {
// Room for n more bytes. A chart's metafile runs to tens of megabytes: growing fourfold moves
// what is written a third as often as doubling.
void Room(std::vector<uint8_t>* buf, size_t n) {
  const size_t need = buf->size() + n;
  // A full 4096-byte buffer grows to 16384. Only the capacity changes, so callers still resize
  // before writing.
  if (need > buf->capacity()) buf->reserve(std::max({need, buf->capacity() * 4, size_t(4096)}));
}
}  // namespace

EmfWriter::Rec& EmfWriter::Rec::U32(uint32_t v) {
  Room(buf_, 4);
  const size_t at = buf_->size();
  buf_->resize(at + 4);
  pwbytes::PutU32LE(buf_->data() + at, v);
  return *this;
}
EmfWriter::Rec& EmfWriter::Rec::U16(uint16_t v) {
  Room(buf_, 2);
  const size_t at = buf_->size();
  buf_->resize(at + 2);
  pwbytes::PutU16LE(buf_->data() + at, v);
  return *this;
}
EmfWriter::Rec& EmfWriter::Rec::Rect(const RECT& r) {
  return I32(r.left).I32(r.top).I32(r.right).I32(r.bottom);
}
EmfWriter::Rec& EmfWriter::Rec::Bytes(const void* data, size_t size) {
  if (size) {
    Room(buf_, size);
    const size_t at = buf_->size();
    buf_->resize(at + size);
    std::memcpy(buf_->data() + at, data, size);
  }
  return *this;
}
EmfWriter::Rec& EmfWriter::Rec::Pad4() {
  while ((buf_->size() - start_) % 4) buf_->push_back(0);
  return *this;
}
size_t EmfWriter::Rec::Offset() const { return buf_->size() - start_; }
void EmfWriter::Rec::PatchU32(size_t offset, uint32_t v) {
  pwbytes::PutU32LE(buf_->data() + start_ + offset, v);
}

EmfWriter::Rec EmfWriter::Begin(uint32_t type) {
  Rec r(&body_, body_.size());
  // The size stays 0 until End patches it at offset 4.
  r.U32(type).U32(0);
  return r;
}

void EmfWriter::End(Rec& r) {
  // Padding comes first so that the size written next includes it.
  r.Pad4();
  r.PatchU32(4, uint32_t(r.Offset()));
  Closed(r.start_);
}

void EmfWriter::Closed(size_t start) {
  if (!sink_) {
    ++records_;
    return;
  }
  // The sink's pointer holds only during the call, as the record is cut off right after.
  // Everything from start to the buffer's end counts as this record, so only one may be open at a
  // time.
  sink_(body_.data() + start, body_.size() - start);
  body_.resize(start);
}

void EmfWriter::Simple(uint32_t type, std::initializer_list<int32_t> params) {
  // The whole record in one step: type, size, then the parameters, all 32-bit.
  const size_t at = body_.size();
  const size_t size = 8 + 4 * params.size();
  Room(&body_, size);
  body_.resize(at + size);
  uint8_t* out = body_.data() + at;
  pwbytes::PutU32LE(out, type);
  pwbytes::PutU32LE(out + 4, uint32_t(size));
  for (int32_t p : params) {
    // Stepping before the write puts the first parameter at byte 8 and the second at byte 12.
    out += 4;
    pwbytes::PutU32LE(out + 4, uint32_t(p));
  }
  Closed(at);
}

void EmfWriter::AddBounds(const QRect& rect) {
  if (rect.isEmpty()) return;
  bounds_ = bounds_.isNull() ? rect : bounds_.united(rect);
}

void EmfWriter::NoteHandle(uint32_t index) {
  if (index + 1 > handles_) handles_ = index + 1;
}

std::vector<uint8_t> EmfWriter::Finish(const RECT* frame, const std::u16string& description,
                                       SIZE devPx, SIZE devMm) {
  // Inclusive bounds; an empty picture has right < left.
  RECT b{0, 0, -1, -1};
  if (!bounds_.isNull()) b = RECT{bounds_.left(), bounds_.top(), bounds_.right(), bounds_.bottom()};
  RECT f{};
  if (frame) {
    f = *frame;
  } else if (!bounds_.isNull() && devPx.cx > 0 && devPx.cy > 0) {
    // With 1920 pixels over 508 mm, pixels 0 to 95 give 0 to 2539: the inclusive right edge goes
    // up by one before scaling and down by one after. The 64-bit product keeps large coordinates
    // from overflowing.
    auto mm100 = [](int px, int mm, int pixels) { return int(int64_t(px) * mm * 100 / pixels); };
    f = RECT{mm100(b.left, devMm.cx, devPx.cx), mm100(b.top, devMm.cy, devPx.cy),
             mm100(b.right + 1, devMm.cx, devPx.cx) - 1, mm100(b.bottom + 1, devMm.cy, devPx.cy) - 1};
  }
  std::vector<uint8_t> head;
  Rec h(&head, 0);
  h.U32(EMR_HEADER).U32(0).Rect(b).Rect(f).U32(kEmfSignature).U32(kEmfVersion);
  h.U32(0).U32(0);  // bytes and records, patched below
  h.U16(uint16_t(handles_)).U16(0);
  h.U32(uint32_t(description.size())).U32(description.empty() ? 0 : uint32_t(kEmfHeaderBytes));
  h.U32(0);  // palette entries
  h.I32(devPx.cx).I32(devPx.cy).I32(devMm.cx).I32(devMm.cy);
  h.U32(0).U32(0).U32(0);
  h.I32(devMm.cx * 1000).I32(devMm.cy * 1000);
  for (char16_t c : description) h.U16(uint16_t(c));
  h.Pad4();
  h.PatchU32(4, uint32_t(h.Offset()));
  std::vector<uint8_t> out;
  // The records already sit behind the reserved room, so a header of just that size is copied into
  // place; otherwise they are appended to the header without the room.
  if (head.size() == headerRoom_) {
    std::memcpy(body_.data(), head.data(), head.size());
    out = std::move(body_);
  } else {
    out = std::move(head);
    out.insert(out.end(), body_.begin() + std::ptrdiff_t(headerRoom_), body_.end());
  }
  body_.clear();
  headerRoom_ = 0;
  Rec eof(&out, out.size());
  eof.U32(EMR_EOF).U32(20).U32(0).U32(16).U32(20);
  // The header and the end record count too, and closed records given to a sink were never
  // counted.
  const uint32_t records = records_ + 2;
  pwbytes::PutU32LE(out.data() + 48, uint32_t(out.size()));
  pwbytes::PutU32LE(out.data() + 52, records);
  return out;
}

}  // namespace pwmetafile
