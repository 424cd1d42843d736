#pragma once
// Writes one value or one record into a caller's buffer of fixed size, with a stream's byte
// order and padding. It cannot be read and holds no blocks.
#include <cstdint>

#include "translate/streams/pw_stream.h"

namespace PWIO {

class PWDataStream : public PWStream {
 public:
  // The buffer stays the caller's; the length is its size.
  PWDataStream(void* buffer, int32_t size, const TranslationParams& params,
               const VPRInfo& info);
  ~PWDataStream() override;

  PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info, int16_t typeId,
                           TranslationContext* context) override;
  PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                            TranslationContext* context) override;
  void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                   TranslationContext* context) override;
  int32_t AlignedPosition(int32_t n) const override;
  // A write that does not fit the buffer writes nothing and answers -20.
  int32_t PutBytesAligned(const void* source, int32_t& count) override;
  int32_t GetBytesAligned(void* destination, int32_t& count) override;

 private:
  uint8_t* buffer_;
};

}  // namespace PWIO
