#pragma once
// Text fields inside records. Each image stores text its own way: counted 8-bit fields of fixed
// width in version-5 files, terminated UTF-8 of any length in common files, UTF-16 counted in a
// fixed field or as an archive string in memory. The record that owns a field describes both
// sides, reads the field into a StringArrayClass, which passes the text through UTF-8, and
// writes it out; the object is reused for the next field.
#include <cstdint>

#include "translate/streams/pw_stream.h"
#include "translate/streams/vpr_info.h"

namespace PWIO {

// Field widths in bytes; these two mean a field of any length.
inline constexpr int32_t kStringVariable = -1;
inline constexpr int32_t kStringVariableEven = -2;  // padded to an even number of bytes

enum StringLayout : int32_t {
  kStringCounted = 0,     // u8 length, or u16 length of UTF-16 text, then the characters
  kStringTerminated = 1,  // the characters, then a 0 character
  kStringWholeField = 2,  // the whole width is text
  kStringArchive = 3,     // the archive's length prefix (UTF-16: its wide mark first)
  kStringBare = 4,        // the characters alone
};

// What the u16 of a counted UTF-16 field counts: bytes for most fields, characters for the
// document record's sheet names.
enum class StringCount : uint8_t { kBytes, kCharacters };

class StringArrayClass {
 public:
  // The working capacity of the text, and the text with room for its terminator.
  static constexpr int32_t kCapacity = 510;
  static constexpr int32_t kTextBytes = 512;

  StringArrayClass() = default;
  StringArrayClass(const StringArrayClass&) = default;
  StringArrayClass& operator=(const StringArrayClass&) = default;
  virtual ~StringArrayClass() = default;

  void SetSource(int32_t width, int32_t characterSize, int32_t layout,
                 StringCount count = StringCount::kBytes);
  void SetDestination(bool fixedWidth, int32_t width, int32_t characterSize, int32_t layout,
                      StringCount count = StringCount::kBytes);
  // Terminated UTF-8 of any length.
  void SetCommonFileSource();
  void SetCommonFileDestination();

  bool TextStartsWith(const char* string, int32_t count) const;
  // The source and UTF-8 lengths become the text's length up to its first 0 byte (at most the
  // capacity), after a caller changed the text.
  void ResetLengthFromText();

  const char* GetText() const { return text_; }
  char* GetText() { return text_; }
  int32_t GetSourceLength() const { return sourceLength_; }
  int32_t GetUTF8Length() const { return utf8Length_; }
  int32_t GetDestinationLength() const { return destinationLength_; }
  int32_t GetSourceCharacterSize() const { return sourceCharacterSize_; }

 private:
  friend void ReadStringField(PWStream& source, StringArrayClass& field);
  friend void WriteStringField(PWStream& destination, StringArrayClass& field);

  char text_[kTextBytes] = {};
  int32_t sourceWidth_ = 0;
  int32_t destinationWidth_ = 0;
  int32_t sourceCharacterSize_ = 1;
  int32_t destinationCharacterSize_ = 1;
  int32_t sourceLength_ = 0;
  int32_t destinationLength_ = 0;
  int32_t utf8Length_ = 0;
  int32_t sourceLayout_ = kStringBare;
  int32_t destinationLayout_ = kStringBare;
  bool sourceSet_ = false;
  bool destinationSet_ = false;
  bool destinationFixedWidth_ = false;
  StringCount sourceCount_ = StringCount::kBytes;
  StringCount destinationCount_ = StringCount::kBytes;
};

// Reads the described field and converts its text to UTF-8. At most the capacity is kept, cut
// before a broken character; the source always ends after the whole stored field.
void ReadStringField(PWStream& source, StringArrayClass& field);
// Converts the UTF-8 text to the destination's form and writes the described field.
void WriteStringField(PWStream& destination, StringArrayClass& field);

// The archive's string length prefix as raw little-endian bytes: the length in characters,
// and the character size the prefix announces (2 after the wide mark).
uint64_t ReadArchiveStringLength(PWStream& stream, int32_t& characterSize);
void WriteArchiveStringLength(PWStream& stream, uint64_t length, bool wide);

// The field width for the descriptor's image; -1 for a common file (or any other image).
int32_t StringFieldWidth(int32_t winMemWidth, int32_t macMemoryWidth, int32_t pcFileWidth,
                         int32_t macFileWidth, const VPRInfo& info);

}  // namespace PWIO
