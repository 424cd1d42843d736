#pragma once
// Which kind of document file a file is, and under which byte order, packing and version its
// bytes are read: each header kind is tried in a fixed order on a fresh stream from the first
// byte, and the first that reads cleanly decides.
#include <cstdint>
#include <memory>

#include "platform/file/cfile.h"
#include "translate/document/common_file.h"
#include "translate/streams/file_stream.h"

namespace PWIO {

inline constexpr uint32_t kPFileSignature = 0xBEEFFEEB;
inline constexpr int32_t kPFileFormatVersion = 50;
inline constexpr int32_t kPFileScanLimit = 1024;
// 'TCHT'.
inline constexpr uint32_t kMFileSignature = 0x54434854;

// The kinds GetKind answers.
inline constexpr int32_t kFileKindNone = 0;
inline constexpr int32_t kFileKindMac5 = 1;
inline constexpr int32_t kFileKindPC5 = 2;
inline constexpr int32_t kFileKindCommon = 3;

// 0 with the stream 4 bytes before the PC version-5 signature when it lies within the first
// 1024 bytes, else -1 (also when the file ends first).
int32_t FindPFileSignature(PWStream& stream);

// 32 to 0; 34 to 0 on the PC, else 2; 36 to 4 on the PC, else 5; any other code to -1.
int32_t MFileVersionToVPRVersion(int32_t versionCode, int32_t platform);

class PFileHeader : public Header {
 public:
  int32_t Read(PWStream& stream) override;
  int32_t GetSheetCount() const override;

  int32_t GetHeaderLength() const { return headerLength_; }
  uint32_t GetSignature() const { return signature_; }
  int32_t GetFormatVersion() const { return formatVersion_; }

 private:
  int32_t headerLength_ = 0;
  uint32_t signature_ = 0;
  int32_t formatVersion_ = 0;
  int16_t value1_ = 0;
  int16_t sheetCount_ = 0;
};

class MFileHeader : public Header {
 public:
  static constexpr int32_t kTailBytes = 82;

  int32_t Read(PWStream& stream) override;
  int32_t GetSheetCount() const override;

  uint32_t GetSignature() const { return signature_; }
  int16_t GetVersionCode() const { return versionCode_; }

 private:
  uint32_t signature_ = 0;
  int16_t versionCode_ = 0;
  int16_t value1_ = 0;
  int16_t value2_ = 0;
  int16_t value3_ = 0;
  int32_t value4_ = 0;
  int16_t value5_ = 0;
  uint8_t tail_[kTailBytes] = {};
};

class FileIdentifier {
 public:
  explicit FileIdentifier(CFile* file);
  virtual ~FileIdentifier();

  // 0 when a header kind read cleanly, else kStatusIOFileNotIdentified; no try's exception
  // leaves it.
  int32_t Identify();
  int32_t GetKind() const;
  // A stream over the file with the identifying parameters; the caller owns it.
  PWWinFileStream* OpenStream() const;
  bool TryHeader(Header& header, PWStream& stream);

  // Raise kStatusIOFileNotIdentified "File Type Not Identified" when nothing was identified.
  TranslationParams GetTranslationParams() const;
  VPRInfo GetVPRInfo() const;
  int32_t GetByteOrder() const;
  int32_t GetPacking() const;
  int32_t GetLayout() const;

  bool IsIdentified() const { return identified_; }

 private:
  std::shared_ptr<TranslationParams> params_;
  std::shared_ptr<VPRInfo> info_;
  CFile* file_;
  bool identified_ = false;
};

}  // namespace PWIO
