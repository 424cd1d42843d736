#include "translate/records/formula_tokens.h"

#include <cstring>

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {

namespace {

constexpr uint8_t kKindMask = 0x7F;
constexpr uint8_t kBytesKind = 4;
constexpr uint8_t kStringKind = 6;

bool BigEndian(const PWStream& stream) { return stream.NeedsByteSwap(); }

void PutByte(PWStream& destination, uint8_t b) {
  if (destination.IsActive()) destination.WriteUChar(b);
}

void PutHead(PWStream& destination, uint8_t kind, uint8_t count) {
  if (BigEndian(destination)) {
    PutByte(destination, kind);
    PutByte(destination, count);
  } else {
    PutByte(destination, count);
    PutByte(destination, kind);
  }
}

void CopyBytes(PWStream& source, PWStream& destination, int32_t n) {
  for (int32_t i = 0; i < n; ++i) PutByte(destination, source.ReadUChar());
}

bool EndsString(uint8_t b) { return (b & kKindMask) == kKindMask || b == 0; }

// What follows the size word of a sized token: each quantity's size is taken from the size.
void CopySizedPayload(PWStream& source, PWStream& destination, uint8_t kind, uint8_t count,
                      int32_t size) {
  const bool active = destination.IsActive();
  auto take = [&size](int32_t n) {
    size -= n;
    if (size < 0) ThrowLException(kStatusIOTokenOverrun);
  };
  auto copyUShort = [&] {
    take(2);
    const uint16_t v = source.ReadUShort();
    if (active) destination.WriteUShort(v);
  };
  switch (kind) {
    case 5:
      if (count == 2) {
        copyUShort();
      } else if (count == 1 || count == 4) {
        take(10);
        uint8_t ext[10];
        source.ReadExtended(ext);
        if (active) destination.WriteExtended(ext);
      } else if (count == 3) {
        copyUShort();
        copyUShort();
      }
      break;
    case 14:
      copyUShort();
      CopyBytes(source, destination, size);
      size = 0;
      break;
    case 7:
    case 16: {
      take(4);
      const int32_t v = source.ReadLong();
      if (active) destination.WriteLong(v);
      break;
    }
    default:
      break;
  }
  if (size != 0) ThrowLException(kStatusIOTokenOverrun);
}

}  // namespace

void FormulaTokensClass::Translate(PWStream& source, PWStream& destination, TranslationContext*) {
  const uint8_t first = source.ReadUChar();
  if ((first & kKindMask) == 0) {
    PutByte(destination, first);
    return;
  }
  source.Seek(-1, kSeekRelative);
  for (;;) {
    const uint8_t a = source.ReadUChar();
    const uint8_t b = source.ReadUChar();
    const uint8_t kind = BigEndian(source) ? a : b;
    const uint8_t count = BigEndian(source) ? b : a;
    const uint8_t k = kind & kKindMask;
    if (k == 0) {
      if (count == 0) {
        PutHead(destination, kind, count);
        return;
      }
      // A one-byte end: the byte after it is not the formula's. The end mark alone is written,
      // in either order, so that the formula keeps its size and ends where it did.
      source.Seek(-1, kSeekRelative);
      PutByte(destination, kind);
      return;
    }
    PutHead(destination, kind, count);
    if (k == kBytesKind) {
      CopyBytes(source, destination, count);
    } else if (k == kStringKind) {
      // The string began at the count byte, already moved with the head; it runs to the byte
      // that starts the next token.
      for (;;) {
        const uint8_t c = source.ReadUChar();
        if (EndsString(c)) {
          source.Seek(-1, kSeekRelative);
          break;
        }
        PutByte(destination, c);
      }
    } else if ((kind & 0x80) != 0) {
      // No payload.
    } else {
      const int16_t size = source.ReadShort();
      // Kind 1 holds a value, which may be negative; the others a size.
      if (size < 0 && k != 1) ThrowLException(kStatusIOTokenOverrun);
      if (destination.IsActive()) destination.WriteShort(size);
      if (k != 1) CopySizedPayload(source, destination, k, count, size);
    }
  }
}

void FormulaTokensClass::TranslateSized(PWStream& source, PWStream& destination, int32_t length,
                                        TranslationContext* context) {
  const int32_t start = source.GetPosition();
  try {
    Translate(source, destination, context);
  } catch (const LException& e) {
    // A malformed list leaves the rest of the field to the raw copy; a stream that ends or
    // fails keeps its own code.
    const int32_t code = e.GetCode();
    if (code == kStatusIORead || code == kStatusIOEndOfFile) throw;
    if (code != kStatusIOTokenOverrun) ThrowLException(kStatusIOTokenOverrun);
  }
  const int32_t consumed = source.GetPosition() - start;
  if (consumed > length) ThrowLException(kStatusIOTokenOverrun);
  CopyBytes(source, destination, length - consumed);
}

}  // namespace PWIO
