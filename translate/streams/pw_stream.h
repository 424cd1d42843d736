#pragma once
// The typed translation stream. Record translators read a source and write a destination through
// it; byte order and padding follow from each stream's parameters alone, so one translator makes
// and reads every image. The kinds derived from it supply the storage.
#include <cstdint>
#include <vector>

#include "toolbox/mactypes.h"
#include "translate/streams/translation_params.h"
#include "translate/streams/vpr_info.h"

namespace PWIO {

// Byte buffers of a library that nothing links; the streams over them are never made.
struct CFData;

// Handed by address to every sequencer step and translator, and passed on unchanged.
struct TranslationContext {
  uint32_t currentPort = 0;     // on save the core's current port, on load none
  uint32_t lastHandleSize = 0;  // size of the last handle block opened for reading
};

inline constexpr int32_t kNoBlockPosition = INT32_MIN;

enum BlockMode : int32_t {
  kBlockModeNone = 1,
  kBlockFileRead = 2,
  kBlockFileWrite = 3,
  kBlockHandleRead = 4,
  kBlockHandleWrite = 5,
};

struct BlockState {
  int32_t position = kNoBlockPosition;
  int32_t mode = kBlockModeNone;
};

struct BlockInfo {
  int32_t size = -1;  // -1: unknown
  bool typeMatches = true;
};

// Given to CloseHandle, drops the block.
inline constexpr int16_t kDropBlockType = -2;

enum SeekMode : int32_t {
  kSeekAbsolute = 1,
  kSeekFromEnd = 2,
  kSeekRelative = 3,
};

class PWStream {
 public:
  PWStream(const TranslationParams& params, const VPRInfo& info);
  PWStream(const PWStream&) = delete;
  PWStream& operator=(const PWStream&) = delete;

  // The virtual operations, in slot order.
  virtual ~PWStream();
  virtual void SetActive(bool active);
  virtual bool IsActive() const;
  virtual PWStream* OpenCFDataReadStream(CFData* data, BlockState& state, BlockInfo& info,
                                         int16_t typeId, TranslationContext* context);
  virtual PWStream* OpenCFDataWriteStream(CFData* data, BlockState& state, int16_t typeId,
                                          TranslationContext* context);
  virtual PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info,
                                   int16_t typeId, TranslationContext* context) = 0;
  virtual PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                                    TranslationContext* context) = 0;
  virtual void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                           TranslationContext* context) = 0;
  virtual int32_t WriteBlockPlaceholder(BlockState& state, int32_t present);
  virtual int32_t AlignedPosition(int32_t n) const = 0;
  virtual int32_t WriteZero(int32_t n);
  virtual void BeginAccess();
  virtual void EndAccess();
  virtual bool IsFileStream() const;
  virtual int32_t PaddingNeeded(int32_t n, bool force) const;
  virtual void WritePadding(int32_t n);
  virtual void BeginStructPacked(int32_t alignment, int32_t packing);
  virtual void BeginStruct(int32_t alignment);
  virtual void AlignStructStart(int32_t alignment);
  virtual void EndStructPacked(int32_t packing);
  virtual void EndStruct();
  virtual void BeginArray(int32_t elementAlignment);
  virtual void EndArray();
  virtual void Seek(int32_t offset, int32_t mode);
  virtual int32_t GetPosition() const;
  virtual void SetLength(int32_t n);
  virtual int32_t GetLength() const;
  // The raw transfers: the count goes in and comes back as what was moved; they return a
  // Toolbox error number or a storage error instead of raising.
  virtual int32_t PutBytes(const void* source, int32_t& count);
  virtual int32_t PutBytesAligned(const void* source, int32_t& count);
  virtual int32_t GetBytesAligned(void* destination, int32_t& count);
  virtual int32_t GetBytes(void* destination, int32_t& count);
  virtual int32_t TryReadBytes(void* destination, int32_t count);
  virtual int32_t GetByteOrder() const;
  virtual int32_t GetLayout() const;
  virtual int32_t GetPacking() const;
  virtual void SetPacking(int32_t packing);
  virtual bool IsSource() const;
  virtual bool IsDestination() const;

  // Typed operations: any non-zero code of the transfer is raised as an LException.
  void WriteChar(int8_t value);
  void WriteUChar(uint8_t value);
  void WriteShort(int16_t value);
  void WriteUShort(uint16_t value);
  void WriteLong(int32_t value);
  void WriteULong(uint32_t value);
  void WriteDouble(double value);
  void WriteRect(const Rect& value);
  void WritePoint(const Point& value);
  void WriteBytes(const void* source, int32_t n);
  // A 10-byte real field of a memory-image record, converted to the stream's image.
  void WriteExtended(const void* field);

  int8_t ReadChar();
  uint8_t ReadUChar();
  int16_t ReadShort();
  uint16_t ReadUShort();
  int32_t ReadLong();
  uint32_t ReadULong();
  double ReadDouble();
  Rect ReadRect();
  Point ReadPoint();
  void ReadBytes(void* destination, int32_t n);
  // Fills a 10-byte real field of a memory-image record from the stream's image.
  void ReadExtended(void* field);

  // Never raise: swapped, without alignment.
  int32_t WriteLongRaw(int32_t value);
  int32_t WriteShortRaw(int16_t value);
  int32_t ReadULongRaw(uint32_t& value);
  int32_t TryWriteBytes(const void* source, int32_t n);

  // Must not be reached; they raise kStatusIONeverCalled.
  void WriteHandle(Handle handle);
  Handle ReadHandle();
  Ptr ReadPtr();

  const TranslationParams& GetTranslationParams() const { return params_; }
  void SetTranslationParams(const TranslationParams& params) { params_ = params; }
  const VPRInfo& GetVPRInfo() const { return info_; }
  bool NeedsByteSwap() const { return params_.GetByteOrder() != TranslationParams::kLittleEndian; }

  int32_t GetDepth() const { return depth_; }
  // Where a step that fails part way through its records left the structure nesting open: back
  // to the depth and packing it had before, without any closing padding.
  void DropStructsTo(int32_t depth, int32_t packing);
  int32_t GetMaxAlignment() const { return maxAlignment_; }

  static int32_t MaxAlignmentOf(int32_t packing);

 protected:
  int32_t position_ = 0;
  int32_t length_ = 0;

 private:
  void WriteSwapped(const void* value, int32_t n);
  void ReadSwapped(void* value, int32_t n);
  void SkipOrPad(int32_t n);

  TranslationParams params_;
  VPRInfo info_;
  int32_t maxAlignment_ = 0;
  int32_t depth_ = 0;
  int32_t structBase_ = 0;
  std::vector<int32_t> startStack_;
  std::vector<int32_t> alignStack_;
  bool active_ = true;
};

}  // namespace PWIO
