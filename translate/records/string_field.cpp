#include "translate/records/string_field.h"

#include <algorithm>
#include <cstring>

#include "core/status.h"
#include "platform/bytes.h"
#include "platform/mfc/archive.h"
#include "translate/document/text_converter.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

constexpr int32_t kCapacity = StringArrayClass::kCapacity;

bool IsFixedWidth(int32_t width) {
  return width != kStringVariable && width != kStringVariableEven;
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

char16_t UnitAt(const char* text, int32_t offset) {
  return char16_t(pwbytes::GetU16LE(text + offset));
}

// Lead bytes of the double-byte characters of the 8-bit texts of version-5 files.
bool IsDoubleByteLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The longest prefix of n bytes of 8-bit text that ends on a whole character.
int32_t WholeDoubleByteLength(const char* text, int32_t n) {
  int32_t i = 0;
  while (i < n) {
    const int32_t size = IsDoubleByteLead(uint8_t(text[i])) ? 2 : 1;
    if (i + size > n) break;
    i += size;
  }
  return i;
}

// One stored field being read: what it consumed of the source and what it kept of its text.
class FieldReader {
 public:
  FieldReader(PWStream& source, char* text, int32_t characterSize)
      : source_(source), text_(text), size_(characterSize) {}

  int32_t Unit() {
    consumed_ += size_;
    return size_ == 2 ? int32_t(source_.ReadUShort()) : int32_t(source_.ReadUChar());
  }

  // Keeps a character while there is room; a character that finds none cuts the text.
  void Keep(int32_t unit) {
    if (kept_ + size_ > kCapacity) {
      cut_ = true;
      return;
    }
    if (size_ == 2)
      pwbytes::PutU16LE(text_ + kept_, uint16_t(unit));
    else
      text_[kept_] = char(unit);
    kept_ += size_;
  }

  // Keeps the first of n stored bytes that fit and steps over the rest.
  void Take(uint64_t n) {
    const uint64_t room = uint64_t(kCapacity - kept_);
    const uint64_t keep = std::min(n, room) / uint64_t(size_) * uint64_t(size_);
    for (uint64_t i = 0; i < keep; i += uint64_t(size_)) Keep(Unit());
    if (keep < n) cut_ = true;
    Skip(n - keep);
  }

  // Steps over stored bytes; past the end of the source is a cut field.
  void Skip(uint64_t n) {
    if (n == 0) return;
    const int64_t left = int64_t(source_.GetLength()) - source_.GetPosition();
    if (left < 0 || n > uint64_t(left)) ThrowLException(kStatusIORead);
    source_.Seek(int32_t(n), kSeekRelative);
    consumed_ += int64_t(n);
  }

  void SkipTo(int32_t width) {
    if (consumed_ < width) Skip(uint64_t(width - consumed_));
  }

  void MarkCut() { cut_ = true; }
  void Count(int32_t n) { consumed_ += n; }
  int64_t Consumed() const { return consumed_; }
  int32_t Kept() const { return kept_; }
  bool Cut() const { return cut_; }
  void SetKept(int32_t n) { kept_ = n; }

 private:
  PWStream& source_;
  char* text_;
  int32_t size_;
  int64_t consumed_ = 0;
  int32_t kept_ = 0;
  bool cut_ = false;
};

void PutRaw(PWStream& stream, const BYTE* bytes, UINT n) {
  int32_t count = int32_t(n);
  if (const int32_t code = stream.PutBytes(bytes, count)) ThrowLException(code);
  if (count != int32_t(n)) ThrowLException(kStatusIOWrite);
}

void GetRaw(PWStream& stream, BYTE* bytes, UINT n) {
  int32_t count = int32_t(n);
  if (const int32_t code = stream.GetBytes(bytes, count)) ThrowLException(code);
  if (count != int32_t(n)) ThrowLException(kStatusIORead);
}

}  // namespace

// ---- StringArrayClass

void StringArrayClass::SetSource(int32_t width, int32_t characterSize, int32_t layout,
                                 StringCount count) {
  sourceWidth_ = width;
  sourceCharacterSize_ = characterSize;
  sourceLayout_ = layout;
  sourceCount_ = count;
  sourceSet_ = true;
}

void StringArrayClass::SetDestination(bool fixedWidth, int32_t width, int32_t characterSize,
                                      int32_t layout, StringCount count) {
  destinationFixedWidth_ = fixedWidth;
  destinationWidth_ = width;
  destinationCharacterSize_ = characterSize;
  destinationLayout_ = layout;
  destinationCount_ = count;
  destinationSet_ = true;
}

void StringArrayClass::SetCommonFileSource() { SetSource(kStringVariable, 1, kStringTerminated); }

void StringArrayClass::SetCommonFileDestination() {
  SetDestination(false, kStringVariable, 1, kStringTerminated);
}

bool StringArrayClass::TextStartsWith(const char* string, int32_t count) const {
  if (!string) return false;
  return std::strncmp(text_, string, size_t(std::clamp(count, 0, kTextBytes))) == 0;
}

void StringArrayClass::ResetLengthFromText() {
  sourceLength_ = utf8Length_ = int32_t(strnlen(text_, size_t(kCapacity)));
}

// ---- the field

void ReadStringField(PWStream& source, StringArrayClass& f) {
  if (!f.sourceSet_) return;
  const int32_t width = f.sourceWidth_;
  const int32_t layout = f.sourceLayout_;
  uint64_t stored = 0;
  int64_t prefix = 0;
  if (layout == kStringArchive) {
    const int32_t before = source.GetPosition();
    int32_t size = 1;
    const uint64_t count = ReadArchiveStringLength(source, size);
    f.sourceCharacterSize_ = size;
    stored = count > UINT64_MAX / 2 ? UINT64_MAX : count * uint64_t(size == 2 ? 2 : 1);
    prefix = source.GetPosition() - before;
  }
  const int32_t size = f.sourceCharacterSize_ == 2 ? 2 : 1;
  source.BeginArray(size);
  FieldReader r(source, f.text_, size);
  r.Count(int32_t(prefix));
  switch (layout) {
    case kStringCounted: {
      uint64_t length = uint64_t(r.Unit());
      if (size == 2 && f.sourceCount_ == StringCount::kCharacters) length *= 2;
      // A length beyond the field is damage: only the field holds the text.
      if (IsFixedWidth(width)) {
        const uint64_t room = uint64_t(std::max<int64_t>(0, width - r.Consumed()));
        if (length > room) {
          length = room;
          r.MarkCut();
        }
      }
      r.Take(length);
      break;
    }
    case kStringTerminated:
      for (;;) {
        if (IsFixedWidth(width) && r.Consumed() >= width) break;
        const int32_t unit = r.Unit();
        if (unit == 0) break;
        r.Keep(unit);
      }
      break;
    case kStringWholeField:
      r.Take(uint64_t(std::max(width, 0)));
      break;
    case kStringArchive:
      r.Take(stored);
      break;
    default:
      break;
  }
  if (size == 1 && width == kStringVariableEven && r.Consumed() % 2 != 0) r.Skip(1);
  if (IsFixedWidth(width)) r.SkipTo(width);

  // A cut keeps whole characters only.
  if (r.Cut()) {
    if (size == 2) {
      if (r.Kept() >= 2 && IsHighSurrogate(UnitAt(f.text_, r.Kept() - 2)))
        r.SetKept(r.Kept() - 2);
    } else if (source.GetVPRInfo().IsCommonFile()) {
      r.SetKept(int32_t(WholeUTF8Length(f.text_, uint32_t(r.Kept()))));
    } else {
      r.SetKept(WholeDoubleByteLength(f.text_, r.Kept()));
    }
  }
  f.sourceLength_ = r.Kept();
  f.text_[f.sourceLength_] = 0;
  f.text_[f.sourceLength_ + 1] = 0;
  source.EndArray();

  TextConverter& converter = TextConverter::Instance();
  uint32_t utf8 = 0;
  if (source.GetVPRInfo().IsMemory()) {
    char memory[StringArrayClass::kTextBytes];
    std::memcpy(memory, f.text_, size_t(f.sourceLength_) + 2);
    converter.MemoryToUTF8(memory, uint32_t(f.sourceLength_), f.text_, uint32_t(kCapacity), &utf8);
    utf8 = WholeUTF8Length(f.text_, std::min(utf8, uint32_t(kCapacity)));
  } else if (f.sourceLength_ >= 1) {
    int32_t status = 0;
    converter.FileToUTF8InPlace(f.text_, uint32_t(f.sourceLength_), &utf8, &status,
                                uint32_t(kCapacity));
    utf8 = std::min(utf8, uint32_t(kCapacity));
  }
  f.utf8Length_ = int32_t(utf8);
  f.text_[f.utf8Length_] = 0;
}

void WriteStringField(PWStream& destination, StringArrayClass& f) {
  if (!f.destinationSet_ || !destination.IsActive()) return;
  const VPRInfo& info = destination.GetVPRInfo();
  const int32_t layout = f.destinationLayout_;
  const bool fixed = f.destinationFixedWidth_;
  const int32_t width = f.destinationWidth_;
  if (info.IsMacMemory()) f.destinationCharacterSize_ = 1;
  if (info.IsWinMem()) f.destinationCharacterSize_ = 2;
  const int32_t size = f.destinationCharacterSize_ == 2 ? 2 : 1;
  const int32_t utf8Length = std::clamp(f.utf8Length_, 0, kCapacity);

  if (info.IsMemory()) {
    int32_t capacity = fixed ? width : kCapacity;
    if (layout == kStringCounted || layout == kStringTerminated || layout == kStringArchive)
      capacity -= size;
    if (capacity > kCapacity || capacity < 0) capacity = kCapacity;
    uint32_t n = 0;
    if (utf8Length > 0) {
      char utf8[StringArrayClass::kTextBytes];
      std::memcpy(utf8, f.text_, size_t(utf8Length));
      n = TextConverter::Instance().UTF8ToMemory(utf8, uint32_t(utf8Length), f.text_,
                                                 uint32_t(capacity));
      n = std::min(n, uint32_t(capacity)) / uint32_t(size) * uint32_t(size);
      // A character cut in two by the capacity is dropped whole.
      if (size == 2 && n >= 2 && IsHighSurrogate(UnitAt(f.text_, int32_t(n) - 2))) n -= 2;
    }
    f.destinationLength_ = int32_t(n);
  } else {
    f.destinationLength_ = utf8Length;
  }

  destination.BeginArray(size);
  int64_t limit = fixed ? width : kCapacity;
  int64_t n = f.destinationLength_;
  int64_t written = 0;
  if (layout == kStringCounted) {
    if (fixed) limit -= size;
    // The count says what follows: never more than the field or the count can hold.
    n = std::min<int64_t>(n, std::max<int64_t>(limit, 0)) / size * size;
    if (size == 1) {
      n = std::min<int64_t>(n, 0xFF);
      destination.WriteUChar(uint8_t(n));
    } else {
      const int64_t count = f.destinationCount_ == StringCount::kCharacters ? n / 2 : n;
      destination.WriteUShort(uint16_t(count));
    }
    written += size;
  } else if (layout == kStringArchive) {
    const int32_t before = destination.GetPosition();
    WriteArchiveStringLength(destination, uint64_t(size == 2 ? n / 2 : n), size == 2);
    written += destination.GetPosition() - before;
  } else if (layout == kStringTerminated) {
    if (fixed) limit -= size;
    // A 0 character inside the text (a whole field's padding) would end the field early.
    for (int64_t i = 0; i + size <= n; i += size) {
      if ((size == 2 ? int32_t(UnitAt(f.text_, int32_t(i))) : int32_t(f.text_[i])) == 0) {
        n = i;
        break;
      }
    }
  }
  n = std::min<int64_t>(n, std::max<int64_t>(limit, 0)) / size * size;
  for (int64_t i = 0; i < n; i += size) {
    if (size == 2)
      destination.WriteUShort(uint16_t(UnitAt(f.text_, int32_t(i))));
    else
      destination.WriteUChar(uint8_t(f.text_[i]));
  }
  written += n;
  if (layout == kStringTerminated) {
    if (size == 2)
      destination.WriteUShort(0);
    else
      destination.WriteUChar(0);
    written += size;
  }
  if (fixed) {
    for (; written + size <= width; written += size) {
      if (size == 2)
        destination.WriteUShort(0);
      else
        destination.WriteUChar(0);
    }
    if (written < width) {
      destination.WriteUChar(0);
      ++written;
    }
  }
  if (size == 1 && width == kStringVariableEven && written % 2 != 0) destination.WriteUChar(0);
  destination.EndArray();
}

uint64_t ReadArchiveStringLength(PWStream& stream, int32_t& characterSize) {
  int size = 1;
  const uint64_t length =
      AfxReadStringLength([&stream](BYTE* bytes, UINT n) { GetRaw(stream, bytes, n); }, size);
  characterSize = size;
  return length;
}

void WriteArchiveStringLength(PWStream& stream, uint64_t length, bool wide) {
  AfxWriteStringLength([&stream](const BYTE* bytes, UINT n) { PutRaw(stream, bytes, n); }, length,
                       wide);
}

int32_t StringFieldWidth(int32_t winMemWidth, int32_t macMemoryWidth, int32_t pcFileWidth,
                         int32_t macFileWidth, const VPRInfo& info) {
  if (info.IsMacMemory()) return macMemoryWidth;
  if (info.IsWinMem()) return winMemWidth;
  if (info.IsPFile()) return pcFileWidth;
  if (info.IsMFile()) return macFileWidth;
  return kStringVariable;
}

}  // namespace PWIO
