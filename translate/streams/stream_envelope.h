/*
 * Lets a translator work on a stream it does not own while a derived class replaces chosen
 * operations. The envelope holds nothing but a pointer to the inner stream on top of the base's
 * members, so the inner stream must outlive it. The packed wrapper replaces the block opening and
 * closing calls and tracks a single written block, so blocks follow one another and do not nest.
 */
#pragma once
// A stream that forwards to another, and the wrapper that stores the blocks of a packed record
// inline, each as an aligned i32 length followed by its content.
#include <cstdint>

#include "translate/streams/pw_stream.h"

namespace PWIO {

class PWStreamEnvelope : public PWStream {
 public:
  // The inner stream stays the caller's.
  explicit PWStreamEnvelope(PWStream& inner);
  ~PWStreamEnvelope() override;

  void SetActive(bool active) override;
  bool IsActive() const override;
  PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info, int16_t typeId,
                           TranslationContext* context) override;
  PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                            TranslationContext* context) override;
  void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                   TranslationContext* context) override;
  int32_t WriteBlockPlaceholder(BlockState& state, int32_t present) override;
  int32_t AlignedPosition(int32_t n) const override;
  int32_t WriteZero(int32_t n) override;
  bool IsFileStream() const override;
  int32_t PaddingNeeded(int32_t n, bool force) const override;
  void WritePadding(int32_t n) override;
  void BeginStructPacked(int32_t alignment, int32_t packing) override;
  void BeginStruct(int32_t alignment) override;
  void EndStructPacked(int32_t packing) override;
  void EndStruct() override;
  void BeginArray(int32_t elementAlignment) override;
  void EndArray() override;
  void Seek(int32_t offset, int32_t mode) override;
  int32_t GetPosition() const override;
  void SetLength(int32_t n) override;
  int32_t GetLength() const override;
  int32_t PutBytes(const void* source, int32_t& count) override;
  int32_t PutBytesAligned(const void* source, int32_t& count) override;
  int32_t GetBytesAligned(void* destination, int32_t& count) override;
  int32_t GetBytes(void* destination, int32_t& count) override;
  int32_t TryReadBytes(void* destination, int32_t count) override;
  int32_t GetByteOrder() const override;
  int32_t GetLayout() const override;
  int32_t GetPacking() const override;
  void SetPacking(int32_t packing) override;
  bool IsSource() const override;
  bool IsDestination() const override;
  // Asks the inner stream at the time of the call, whereas the inherited GetTranslationParams
  // returns the envelope's own set.
  virtual const TranslationParams& GetInnerTranslationParams() const;

 protected:
  PWStream& Inner() const { return *inner_; }

 private:
  PWStream* inner_;
};

// Opening a block returns this same object, so the caller must not delete the result as a separate
// stream. Between opening and closing a written block, the inner stream must allow seeking back to
// the length.
class PWPackedDataStreamWrapper : public PWStreamEnvelope {
 public:
  explicit PWPackedDataStreamWrapper(PWStream& inner);
  ~PWPackedDataStreamWrapper() override;

  PWStream* OpenCFDataReadStream(CFData* data, BlockState& state, BlockInfo& info,
                                 int16_t typeId, TranslationContext* context) override;
  PWStream* OpenCFDataWriteStream(CFData* data, BlockState& state, int16_t typeId,
                                  TranslationContext* context) override;
  PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info, int16_t typeId,
                           TranslationContext* context) override;
  PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                            TranslationContext* context) override;
  void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                   TranslationContext* context) override;

 private:
  // Does nothing when no written block is open, so it can be called before each open and at each
  // close.
  void PatchOpenBlock();

  // Stream position of the length itself, after alignment filler; meaningful while blockOpen_ is
  // true.
  int32_t lengthPosition_ = 0;
  // First byte after the length; the end position minus this is the stored length.
  int32_t contentStart_ = 0;
  // True from OpenHandleWrite until the length is patched; blocks opened for reading leave it
  // alone.
  bool blockOpen_ = false;
};

}  // namespace PWIO
