#pragma once
// The stream over one relocatable handle: the memory image of a document and every handle that
// hangs off it move through these. Blocks are sub-streams over their own handles.
#include <cstdint>

#include "translate/streams/pw_stream.h"

namespace PWIO {

class PWHandleStream : public PWStream {
 public:
  static constexpr int32_t kDefaultGrowSize = 32768;

  PWHandleStream(const TranslationParams& params, const VPRInfo& info);
  // Takes ownership of the handle; its size becomes the length, the handle is not resized.
  PWHandleStream(Handle handle, const TranslationParams& params, const VPRInfo& info);
  ~PWHandleStream() override;

  PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info, int16_t typeId,
                           TranslationContext* context) override;
  PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                            TranslationContext* context) override;
  void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                   TranslationContext* context) override;
  int32_t AlignedPosition(int32_t n) const override;
  void SetLength(int32_t n) override;
  int32_t PutBytes(const void* source, int32_t& count) override;
  int32_t PutBytesAligned(const void* source, int32_t& count) override;
  int32_t GetBytesAligned(void* destination, int32_t& count) override;
  int32_t GetBytes(void* destination, int32_t& count) override;
  // Writes the value unaligned at an absolute position and comes back; the write's code.
  virtual int32_t WriteLongAt(int32_t value, int32_t position);

  void SetGrowSize(int32_t n) { growSize_ = n; }
  int32_t GetGrowSize() const { return growSize_; }
  // Disposes of the handle held, takes h (none allowed) and seeks to 0.
  void AttachHandle(Handle h);
  // Shrinks the handle to the length and hands it over; the stream is left empty.
  Handle DetachHandle();
  Handle GetHandle() const { return handle_; }

 private:
  int32_t Put(const void* source, int32_t& count, int32_t padding);
  int32_t Get(void* destination, int32_t& count, int32_t padding);

  Handle handle_ = nullptr;
  int32_t growSize_ = 0;
};

}  // namespace PWIO
