#pragma once
// The typed blocks of the version-4 document stream: a 16-byte header (zero, the stored record
// kind, zero, the process's running block number, the length) and the block's bytes, written
// through one 16,384-byte buffer. Kinds that are not raw travel in the stream form.
#include <cstdint>

#include "toolbox/mactypes.h"

inline constexpr int32_t kTypedBlockHeaderSize = 16;
inline constexpr int32_t kTypedBlockBufferSize = 16384;
inline constexpr int16_t kErrorWrongBlockType = 51;
inline constexpr int16_t kErrorBlockRead = 5;

// The stream under the blocks; each call answers 1 when all count bytes went or came.
struct TypedBlockStream {
  void* context = nullptr;
  int16_t (*write)(void* context, const void* bytes, int32_t count) = nullptr;
  int16_t (*read)(void* context, void* bytes, int32_t count) = nullptr;
  int32_t (*lastError)(void* context) = nullptr;
  // Bytes left to read; negative when the stream cannot tell.
  int64_t (*remaining)(void* context) = nullptr;
  uint8_t buffer[kTypedBlockBufferSize] = {};
  int32_t used = 0;
};

// The stream-form conversions of the stored record kinds, installed by the storage layer. Without
// them a kind that is not raw can be neither written nor read.
struct TypedBlockServices {
  // The record in the stream form: a new handle, the record itself when it needs none, nil on
  // failure.
  Handle (*toStream)(int16_t kind, Handle record) = nullptr;
  // Back to the memory form in place.
  bool (*toMemory)(int16_t kind, Handle record, int16_t direction) = nullptr;
  // The other byte order's record to this machine's, in place.
  bool (*swap)(int16_t kind, Handle record) = nullptr;
};
void SetTypedBlockServices(const TypedBlockServices* services);  // the table stays the caller's
bool TypedBlockServicesInstalled();

bool IsRawTypeForWriting(int16_t type);
bool IsRawTypeForReading(int16_t type);

bool WriteTypedHandle(TypedBlockStream* stream, int16_t type, Handle handle);
// Errors 51 (another type) and 5 (a failed or short read, a length past the stream's end) go to
// the core's error report; the handle then holds nothing of the block.
bool ReadTypedHandle(TypedBlockStream* stream, int16_t type, Handle handle, bool swap, int16_t direction);
bool FlushTypedBlocks(TypedBlockStream* stream);
// The number the next block written gets.
int32_t NextTypedBlockNumber();
