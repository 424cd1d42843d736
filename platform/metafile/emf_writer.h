#pragma once
// Writes enhanced-metafile records into a growing buffer and, at the end, the header before them
// and the end record after them.
#include <QRect>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/metafile/emf_format.h"

namespace pwmetafile {

class EmfWriter {
 public:
  // A record under construction: parameters are appended in order after type and size.
  class Rec {
   public:
    Rec& U32(uint32_t v);
    Rec& I32(int32_t v) { return U32(uint32_t(v)); }
    Rec& U16(uint16_t v);
    Rec& Rect(const RECT& r);
    Rec& Bytes(const void* data, size_t size);
    Rec& Pad4();
    size_t Offset() const;  // from the record's start
    // Patches a 32-bit value already written, at an offset from the record's start.
    void PatchU32(size_t offset, uint32_t v);

   private:
    friend class EmfWriter;
    Rec(std::vector<uint8_t>* buf, size_t start) : buf_(buf), start_(start) {}
    std::vector<uint8_t>* buf_;
    size_t start_;
  };

  EmfWriter() = default;
  // Keeps room for a header of that many bytes before the records, so that the finished
  // metafile is the record buffer itself, not a copy of it.
  explicit EmfWriter(size_t headerBytes) : body_(headerBytes, 0), headerRoom_(headerBytes) {}
  // The header's size with a description of that many characters.
  static size_t HeaderBytes(size_t descriptionChars) { return (kEmfHeaderBytes + 2 * descriptionChars + 3) & ~size_t(3); }

  // Each record, once closed, goes to the sink and leaves the buffer: the metafile that is
  // finished then holds none of them.
  using Sink = std::function<void(const uint8_t* record, size_t size)>;
  void SetSink(Sink sink) { sink_ = std::move(sink); }

  Rec Begin(uint32_t type);
  // Closes the record begun last (pads it to 4 bytes and writes its size).
  void End(Rec& r);
  void Simple(uint32_t type, std::initializer_list<int32_t> params);

  // Device-pixel bounds of what was drawn (inclusive edges at the end).
  void AddBounds(const QRect& deviceRect);
  QRect Bounds() const { return bounds_; }
  void NoteHandle(uint32_t index);

  // The whole metafile: header (frame in 0.01 mm, or from the bounds when null), the records,
  // the end record.
  std::vector<uint8_t> Finish(const RECT* frame, const std::u16string& description, SIZE devicePixels,
                              SIZE deviceMillimetres);

 private:
  std::vector<uint8_t> body_;
  size_t headerRoom_ = 0;
  Sink sink_;
  void Closed(size_t start);
  uint32_t records_ = 0;
  uint32_t handles_ = 1;  // index 0 is the metafile itself
  QRect bounds_;
};

}  // namespace pwmetafile
