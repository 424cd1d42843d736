#pragma once
// Destinations without storage that only count: a record written into one learns its stored
// size under given parameters, padding included.
#include <cstdint>
#include <functional>

#include "translate/streams/pw_stream.h"

namespace PWIO {

class PWDummyStream : public PWStream {
 public:
  PWDummyStream(const TranslationParams& params, const VPRInfo& info);
  ~PWDummyStream() override;

  PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info, int16_t typeId,
                           TranslationContext* context) override;
  PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                            TranslationContext* context) override;
  void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                   TranslationContext* context) override;
  int32_t AlignedPosition(int32_t n) const override;
  int32_t PutBytes(const void* source, int32_t& count) override;
  int32_t PutBytesAligned(const void* source, int32_t& count) override;
  int32_t GetBytesAligned(void* destination, int32_t& count) override;
  int32_t GetBytes(void* destination, int32_t& count) override;
  bool IsSource() const override;
  bool IsDestination() const override;
};

// Also keeps the largest single aligned write, which tells the alignment of array elements.
class PWSizeStream : public PWDummyStream {
 public:
  using PWDummyStream::PWDummyStream;

  int32_t PutBytesAligned(const void* source, int32_t& count) override;
  virtual int32_t GetMaxFieldSize() const;

 private:
  int32_t maximum_ = 0;
};

// The bytes a record's writer produces under the parameters: the final position of a dummy
// stream it wrote into.
int32_t MeasureRecordSize(const std::function<void(PWStream&)>& writeRecord,
                          const TranslationParams& params, const VPRInfo& info);

}  // namespace PWIO
