#pragma once
// The outer layout of a common document file of version 700 or 600: a 44-byte header ending in
// a format identifier, a directory of typed block entries, then the blocks from 256 on.
#include <array>
#include <cstdint>
#include <vector>

#include "translate/streams/pw_stream.h"

namespace PWIO {

inline constexpr int32_t kCommonHeaderSize = 44;
inline constexpr int32_t kDirectoryOffset = 44;
inline constexpr int32_t kDirectoryEntriesOffset = 52;
inline constexpr int32_t kDirectoryEntryCount = 17;
inline constexpr int32_t kFirstBlockOffset = 256;

using FormatIdentifier = std::array<uint8_t, 16>;
extern const FormatIdentifier kFormatIdentifier600;
extern const FormatIdentifier kFormatIdentifier700;

// 600 to 6, 700 to 7, anything else to -1.
int32_t CommonVersionToVPRVersion(int32_t version);

struct BlockEntry {
  int32_t type = 0;
  uint32_t offset = 0;  // from the start of the file
  uint32_t length = 0;
};

// What every kind of document file header answers.
class Header {
 public:
  Header() = default;
  virtual ~Header();
  // 0, or kStatusIOFileNotIdentified when the bytes are not this kind's.
  virtual int32_t Read(PWStream& stream) = 0;
  virtual bool IsValid() const;
  virtual int32_t GetVersion() const;   // -1 unless valid
  virtual int32_t GetPlatform() const;  // -1 unless valid
  // Appends the stored entries in file order, as many as the stored count says.
  virtual void ReadDirectory(PWStream& stream, std::vector<BlockEntry>& entries);
  virtual int32_t GetSheetCount() const = 0;

 protected:
  bool valid_ = false;
  int32_t version_ = -1;
  int32_t platform_ = -1;
};

class CommonFileHeader : public Header {
 public:
  // -1 for a version other than 600 and 700: the fields are filled, no identifier is copied.
  int32_t Init(int32_t version, int32_t vprVersion, int32_t platform, int32_t platformSelector,
               int8_t reserved, int32_t sheetCount, uint16_t pageCount);
  int32_t Write(PWStream& stream) const;
  // The identifier alone decides validity; the version comes from the file version field.
  int32_t Read(PWStream& stream) override;
  int32_t GetSheetCount() const override;

  // Library records store the header's own length here.
  void SetHeaderLength(uint8_t length) { headerLength_ = length; }
  uint8_t GetHeaderLength() const { return headerLength_; }
  uint32_t GetFileVersion() const { return fileVersion_; }
  uint16_t GetPageCount() const { return pageCount_; }
  const FormatIdentifier& GetIdentifier() const { return identifier_; }

 private:
  uint8_t orderByte_ = 0xFF;
  uint8_t headerLength_ = 0;
  uint8_t reserved2_ = 0;
  uint8_t reserved3_ = 0;
  uint32_t revision_ = 100;
  uint32_t fileVersion_ = 0;
  uint32_t vprVersion_ = 0;
  uint8_t platformByte_ = 0;
  uint8_t platformByte2_ = 0;
  int8_t reserved18_ = 0;
  uint8_t reserved19_ = 0;
  int32_t sheetCount_ = 0;
  uint16_t pageCount_ = 0;
  FormatIdentifier identifier_{};
};

// Written right after the header; its entries go out first as placeholders and again, with
// each block's offset and length, once the blocks are written.
class BlockDirectory {
 public:
  BlockDirectory(int32_t count, int32_t reserved);

  void WriteHead(PWStream& stream) const;
  void WriteEntries(PWStream& stream) const;

  std::vector<BlockEntry>& Entries() { return entries_; }
  const std::vector<BlockEntry>& Entries() const { return entries_; }

 private:
  int32_t reserved_;
  std::vector<BlockEntry> entries_;
};

}  // namespace PWIO
