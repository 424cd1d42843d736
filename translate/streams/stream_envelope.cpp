/*
 * Sends stream calls on to an inner stream and, in the packed wrapper, keeps a record's blocks
 * inside that same stream. Position, length and packing are those of the inner stream, so calls
 * through the envelope and calls made on the inner stream directly move the same place. The
 * wrapper's open calls return the wrapper itself, so block content passes through the same object
 * as the record around it. A written block begins with a zero length, which PatchOpenBlock
 * replaces once the end is known, either at CloseHandle or when the next block is opened.
 */
#include "translate/streams/stream_envelope.h"

#include "core/status.h"
#include "translate/streams/lexception.h"

namespace PWIO {

// The base is given the inner stream's parameters and image as they stand now.
// SetTranslationParams is not virtual and changes just the object it is called on, so a later
// change to the inner stream does not reach the envelope's own set; GetInnerTranslationParams
// reads the current one.
PWStreamEnvelope::PWStreamEnvelope(PWStream& inner)
    : PWStream(inner.GetTranslationParams(), inner.GetVPRInfo()), inner_(&inner) {}

PWStreamEnvelope::~PWStreamEnvelope() { inner_ = nullptr; }

void PWStreamEnvelope::SetActive(bool active) { inner_->SetActive(active); }
bool PWStreamEnvelope::IsActive() const { return inner_->IsActive(); }

// The stream handed back is whatever the inner stream opened, not wrapped in an envelope. It goes
// back through CloseHandle, which passes it to the inner stream again.
PWStream* PWStreamEnvelope::OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info,
                                           int16_t typeId, TranslationContext* context) {
  return inner_->OpenHandleRead(handle, state, info, typeId, context);
}

PWStream* PWStreamEnvelope::OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                                            TranslationContext* context) {
  return inner_->OpenHandleWrite(field, state, typeId, context);
}

void PWStreamEnvelope::CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                                   TranslationContext* context) {
  inner_->CloseHandle(sub, state, typeId, context);
}

int32_t PWStreamEnvelope::WriteBlockPlaceholder(BlockState& state, int32_t present) {
  return inner_->WriteBlockPlaceholder(state, present);
}

int32_t PWStreamEnvelope::AlignedPosition(int32_t n) const { return inner_->AlignedPosition(n); }
int32_t PWStreamEnvelope::WriteZero(int32_t n) { return inner_->WriteZero(n); }
bool PWStreamEnvelope::IsFileStream() const { return inner_->IsFileStream(); }

int32_t PWStreamEnvelope::PaddingNeeded(int32_t n, bool force) const {
  return inner_->PaddingNeeded(n, force);
}

void PWStreamEnvelope::WritePadding(int32_t n) { inner_->WritePadding(n); }

void PWStreamEnvelope::BeginStructPacked(int32_t alignment, int32_t packing) {
  inner_->BeginStructPacked(alignment, packing);
}

void PWStreamEnvelope::BeginStruct(int32_t alignment) { inner_->BeginStruct(alignment); }
void PWStreamEnvelope::EndStructPacked(int32_t packing) { inner_->EndStructPacked(packing); }
void PWStreamEnvelope::EndStruct() { inner_->EndStruct(); }
void PWStreamEnvelope::BeginArray(int32_t alignment) { inner_->BeginArray(alignment); }
void PWStreamEnvelope::EndArray() { inner_->EndArray(); }
void PWStreamEnvelope::Seek(int32_t offset, int32_t mode) { inner_->Seek(offset, mode); }
int32_t PWStreamEnvelope::GetPosition() const { return inner_->GetPosition(); }
void PWStreamEnvelope::SetLength(int32_t n) { inner_->SetLength(n); }
int32_t PWStreamEnvelope::GetLength() const { return inner_->GetLength(); }

int32_t PWStreamEnvelope::PutBytes(const void* source, int32_t& count) {
  return inner_->PutBytes(source, count);
}

int32_t PWStreamEnvelope::PutBytesAligned(const void* source, int32_t& count) {
  return inner_->PutBytesAligned(source, count);
}

int32_t PWStreamEnvelope::GetBytesAligned(void* destination, int32_t& count) {
  return inner_->GetBytesAligned(destination, count);
}

int32_t PWStreamEnvelope::GetBytes(void* destination, int32_t& count) {
  return inner_->GetBytes(destination, count);
}

int32_t PWStreamEnvelope::TryReadBytes(void* destination, int32_t count) {
  return inner_->TryReadBytes(destination, count);
}

int32_t PWStreamEnvelope::GetByteOrder() const { return inner_->GetByteOrder(); }
int32_t PWStreamEnvelope::GetLayout() const { return inner_->GetLayout(); }
int32_t PWStreamEnvelope::GetPacking() const { return inner_->GetPacking(); }
void PWStreamEnvelope::SetPacking(int32_t packing) { inner_->SetPacking(packing); }
bool PWStreamEnvelope::IsSource() const { return inner_->IsSource(); }
bool PWStreamEnvelope::IsDestination() const { return inner_->IsDestination(); }

const TranslationParams& PWStreamEnvelope::GetInnerTranslationParams() const {
  return inner_->GetTranslationParams();
}

PWPackedDataStreamWrapper::PWPackedDataStreamWrapper(PWStream& inner)
    : PWStreamEnvelope(inner) {}

PWPackedDataStreamWrapper::~PWPackedDataStreamWrapper() = default;

// Packed records have no CFData blocks: nullptr comes back and state and info stay as they were.
PWStream* PWPackedDataStreamWrapper::OpenCFDataReadStream(CFData*, BlockState&, BlockInfo&,
                                                          int16_t, TranslationContext*) {
  return nullptr;
}

PWStream* PWPackedDataStreamWrapper::OpenCFDataWriteStream(CFData*, BlockState&, int16_t,
                                                           TranslationContext*) {
  return nullptr;
}

// Reads the length first, so info.size is the content size without the four length bytes and
// state.position is the first content byte. The handle is not used.
PWStream* PWPackedDataStreamWrapper::OpenHandleRead(Handle, BlockState& state, BlockInfo& info,
                                                    int16_t, TranslationContext*) {
  state.mode = IsFileStream() ? kBlockFileRead : kBlockHandleRead;
  info.size = ReadLong();
  state.position = GetPosition();
  return this;
}

PWStream* PWPackedDataStreamWrapper::OpenHandleWrite(Handle*, BlockState& state, int16_t,
                                                     TranslationContext*) {
  state.mode = IsFileStream() ? kBlockFileWrite : kBlockHandleWrite;
  // Must come before lengthPosition_ and contentStart_ are overwritten, since they still describe
  // the previous block. Its length is taken here, so filler in front of the new length is not
  // counted in it.
  PatchOpenBlock();
  // The value's own position, past any filler before it.
  lengthPosition_ = AlignedPosition(4);
  WriteLong(0);
  contentStart_ = GetPosition();
  blockOpen_ = true;
  state.position = contentStart_;
  return this;
}

// Closing a read block moves nothing: content left unread is not skipped, so the reader has to
// consume info.size bytes itself. Closing a written block that the next open has already patched
// does nothing if no block is open. A state that was never opened still has kBlockModeNone and
// raises.
void PWPackedDataStreamWrapper::CloseHandle(PWStream*, BlockState& state, int16_t,
                                            TranslationContext*) {
  switch (state.mode) {
    case kBlockFileWrite:
    case kBlockHandleWrite: PatchOpenBlock(); break;
    case kBlockFileRead:
    case kBlockHandleRead: break;
    default:
      ThrowLExceptionMessage(kStatusIOBlockMode,
                             "PWPacked...Wrapper: Mode must be handleRead or fileRead");
  }
}

// With the length at 12 and the content from 16, a block ending at 36 gets 36 - 16 = 20 written at
// 12, and the position returns to 36 for whatever follows.
void PWPackedDataStreamWrapper::PatchOpenBlock() {
  if (!blockOpen_) return;
  const int32_t end = GetPosition();
  Seek(lengthPosition_, kSeekAbsolute);
  // The raw write returns its error instead of raising, so the seek back to the end and the
  // clearing of blockOpen_ are done before the error is thrown. It also adds no filler, as
  // lengthPosition_ is already aligned.
  const int32_t code = WriteLongRaw(end - contentStart_);
  Seek(end, kSeekAbsolute);
  blockOpen_ = false;
  // A length that did not reach the stream would leave a record that reads wrongly.
  if (code != 0) ThrowLException(code);
}

}  // namespace PWIO
