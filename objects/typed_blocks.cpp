/*
 * Packs handles into a byte stream as numbered, typed blocks and unpacks them again. Writing
 * converts the record when its kind needs it, then gathers header and body in the stream's buffer,
 * while reading calls the stream directly and never looks at that buffer. The last bytes reach the
 * stream only through FlushTypedBlocks, so a writer must call it after its last block. The
 * conversion table and the running block number are shared by every stream of the process.
 */
#include "objects/typed_blocks.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/alerts.h"
#include "platform/bytes.h"
#include "toolbox/pwml.h"

using pwbytes::GetI16LE;
using pwbytes::GetI32LE;
using pwbytes::GetU32BE;
using pwbytes::PutU16LE;
using pwbytes::PutU32LE;

namespace {

const TypedBlockServices kNone{};
const TypedBlockServices* gServices = &kNone;
int32_t gBlockNumber = 0;

// The buffer counts as empty afterwards even when the write failed, so a failure shows only in
// this call's result and a later flush won't repeat it.
bool Flush(TypedBlockStream* s) {
  if (s->used == 0) return true;
  const bool ok = s->write && s->write(s->context, s->buffer, s->used) == 1;
  s->used = 0;
  return ok;
}

// The count must not exceed the buffer's size. With 16,380 bytes waiting, a 16-byte header would
// end at 16,396, so the buffer is flushed first and the header starts at 0.
bool Buffered(TypedBlockStream* s, const void* bytes, int32_t count) {
  if (s->used + count > kTypedBlockBufferSize && !Flush(s)) return false;
  std::memcpy(s->buffer + s->used, bytes, size_t(count));
  s->used += count;
  return true;
}

// A body of the buffer's size or more goes in buffer-sized pieces, each flushed at once.
bool WriteBody(TypedBlockStream* s, Handle h, int32_t length) {
  if (length < kTypedBlockBufferSize) return length == 0 || Buffered(s, *h, length);
  // The pieces are copied to the start of the buffer, so the waiting header must leave first or it
  // would be overwritten. A body of 40,000 bytes then goes as 16,384, 16,384 and 7,232.
  if (!Flush(s)) return false;
  for (int32_t at = 0; at < length; at += kTypedBlockBufferSize) {
    const int32_t piece = std::min(kTypedBlockBufferSize, length - at);
    std::memcpy(s->buffer, *h + at, size_t(piece));
    s->used = piece;
    if (!Flush(s)) return false;
  }
  return true;
}

// The kind at offset 4 has two bytes, unlike the four-byte fields around it, and is swapped by
// itself: 00 05 becomes 05 00.
void SwapHeader(uint8_t* h) {
  for (int at : {0, 8, 12}) PutU32LE(h + at, GetU32BE(h + at));
  PutU16LE(h + 4, uint16_t((h[4] << 8) | h[5]));
}

bool Fail(TypedBlockStream* s, Handle h, int16_t error) {
  if (h) pwml_SetHandleSize(h, 0);
  ReportError(error, error == kErrorBlockRead && s->lastError ? s->lastError(s->context) : 0);
  return false;
}

}  // namespace

void SetTypedBlockServices(const TypedBlockServices* services) { gServices = services ? services : &kNone; }
bool TypedBlockServicesInstalled() { return gServices != &kNone; }

bool IsRawTypeForWriting(int16_t type) {
  return type < 0 || type == 2 || type == 5 || type == 10 || type == 12 || type == 21 || type == 22;
}

// Kinds 1, 23 and 24 are raw here but not for writing: they go out through toStream and come back
// as the stored bytes.
bool IsRawTypeForReading(int16_t type) {
  return type < 0 || type == 1 || type == 2 || type == 5 || type == 10 || type == 12 || (type >= 21 && type <= 24);
}

int32_t NextTypedBlockNumber() { return gBlockNumber; }

bool WriteTypedHandle(TypedBlockStream* stream, int16_t type, Handle handle) {
  if (!stream) return false;
  // A nil, purged or empty handle still writes a block, with length 0 and no conversion.
  Handle body = handle && *handle && pwml_GetHandleSize(handle) > 0 ? handle : nullptr;
  if (body && !IsRawTypeForWriting(type)) {
    body = gServices->toStream ? gServices->toStream(type, handle) : nullptr;
    if (!body) return false;
  }
  const Size size = body ? pwml_GetHandleSize(body) : 0;
  bool ok = size <= INT32_MAX;
  if (ok) {
    uint8_t header[kTypedBlockHeaderSize] = {};
    PutU16LE(header + 4, uint16_t(std::abs(int32_t(type))));
    PutU32LE(header + 8, uint32_t(gBlockNumber++));
    PutU32LE(header + 12, uint32_t(size));
    ok = Buffered(stream, header, kTypedBlockHeaderSize) && WriteBody(stream, body, int32_t(size));
  }
  // toStream may answer the caller's own handle, which must survive; only a separate converted
  // copy is freed.
  if (body && body != handle) pwml_DisposeHandle(body);
  return ok;
}

bool ReadTypedHandle(TypedBlockStream* stream, int16_t type, Handle handle, bool swap, int16_t direction) {
  if (!stream || !stream->read || !handle) return false;
  uint8_t header[kTypedBlockHeaderSize];
  if (stream->read(stream->context, header, kTypedBlockHeaderSize) != 1) return Fail(stream, handle, kErrorBlockRead);
  if (swap) SwapHeader(header);
  if (GetI16LE(header + 4) != std::abs(int32_t(type))) return Fail(stream, handle, kErrorWrongBlockType);
  const int32_t length = GetI32LE(header + 12);
  // The length is checked before the handle is resized, so a damaged header can't ask for a huge
  // allocation: length 500 with 120 bytes left fails here.
  const int64_t left = stream->remaining ? stream->remaining(stream->context) : -1;
  if (length < 0 || (left >= 0 && length > left)) return Fail(stream, handle, kErrorBlockRead);
  pwml_SetHandleSize(handle, Size(length));
  if (pwml_MemError() != noErr) return Fail(stream, handle, kErrorBlockRead);
  if (length > 0) {
    const SInt8 state = pwml_HGetState(handle);
    pwml_HLock(handle);
    const bool read = stream->read(stream->context, *handle, length) == 1;
    pwml_HSetState(handle, state);
    if (!read) return Fail(stream, handle, kErrorBlockRead);
  }
  if (IsRawTypeForReading(type) || length == 0) return true;
  // Byte order comes first, because toMemory works on a record in this machine's order.
  if (swap && !(gServices->swap && gServices->swap(type, handle))) return Fail(stream, handle, kErrorBlockRead);
  if (!gServices->toMemory || !gServices->toMemory(type, handle, direction)) return Fail(stream, handle, kErrorBlockRead);
  return true;
}

bool FlushTypedBlocks(TypedBlockStream* stream) { return stream && Flush(stream); }
