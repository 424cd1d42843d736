/*
 * Carries record fields and typed blocks between the translation code and a CFile. Opening a block
 * saves its start in the caller's BlockState, and CloseHandle needs that same state to finish or
 * drop it. The byte calls check file and count, then pass to Write or Read, which turn file
 * exceptions into a message for the user and a returned status. Seeking and length calls do not
 * catch them.
 */
#include "translate/streams/file_stream.h"

#include <algorithm>
#include <climits>

#include "core/status.h"
#include "translate/streams/file_exception_report.h"
#include "translate/streams/lexception.h"

namespace PWIO {
namespace {

// Written into the gap before an aligned field; Read skips the gap without checking its content.
constexpr uint8_t kFieldFillerByte = 0xFB;

// The stream's 32-bit view of a file position or length; past 4 GiB it stays negative.
int32_t ToStreamInt(ULONGLONG v) { return int32_t(uint32_t(std::min<ULONGLONG>(v, UINT32_MAX))); }

}  // namespace

PWFileStream::PWFileStream(const TranslationParams& params, const VPRInfo& info)
    : PWStream(params, info),
      blocks_(std::make_unique<AutoWriteBlock>(*this, params.GetByteOrder())) {}

PWFileStream::~PWFileStream() = default;

bool PWFileStream::IsFileStream() const { return true; }

PWWinFileStream::PWWinFileStream(CFile* file, const TranslationParams& params,
                                 const VPRInfo& info)
    : PWFileStream(params, info), file_(file) {}

PWWinFileStream::~PWWinFileStream() {
  if (!file_) return;
  try {
    file_->SeekToBegin();
  } catch (const CException&) {
    // A destructor must not throw; the file keeps whatever position it has.
  }
}

// The start is saved before the block header is read, so dropping the block makes the header
// readable again. A wrong type is only reported in info.typeMatches; the stream is returned either
// way, and the caller has to check.
PWStream* PWWinFileStream::OpenHandleRead(Handle, BlockState& state, BlockInfo& info,
                                          int16_t typeId, TranslationContext*) {
  state.mode = kBlockFileRead;
  state.position = GetPosition();
  readBlock_.Read(*this);
  info.typeMatches = readBlock_.GetFileBlockType() == typeId;
  info.size = readBlock_.GetDataLength();
  return this;
}

PWStream* PWWinFileStream::OpenHandleWrite(Handle*, BlockState& state, int16_t,
                                           TranslationContext*) {
  state.mode = kBlockFileWrite;
  // Taken before Begin, so that a drop also goes back over whatever Begin writes.
  state.position = GetPosition();
  Blocks().Begin();
  return this;
}

void PWWinFileStream::CloseHandle(PWStream*, BlockState& state, int16_t typeId,
                                  TranslationContext*) {
  switch (state.mode) {
    case kBlockFileWrite:
      // What is written next replaces a dropped block.
      if (typeId == kDropBlockType) Seek(state.position, kSeekAbsolute);
      Blocks().End(typeId);
      break;
    case kBlockFileRead:
      // A block that is kept leaves the position where reading stopped; unread data is not skipped
      // here.
      if (typeId == kDropBlockType) Seek(state.position, kSeekAbsolute);
      break;
    default:
      ThrowLExceptionMessage(kStatusIOBlockMode, "Mode must be fileRead or fileWrite");
  }
}

int32_t PWWinFileStream::AlignedPosition(int32_t n) const {
  return GetPosition() + PaddingNeeded(n, false);
}

void PWWinFileStream::BeginAccess() {
  if (!file_) ThrowLException(kStatusIONoFile);
  try {
    // The length itself is not used: the call only probes whether the file answers, and a file
    // exception becomes kStatusIONoFile.
    file_->GetLength();
  } catch (const CFileException&) {
    ThrowLException(kStatusIONoFile);
  }
}

void PWWinFileStream::EndAccess() {}

void PWWinFileStream::Seek(int32_t offset, int32_t mode) {
  if (!file_) return;
  switch (mode) {
    case kSeekAbsolute: file_->Seek(offset, CFile::begin); break;
    // Offsets from the end count backwards whatever their sign: 10 and -10 both land 10 bytes
    // before the end.
    case kSeekFromEnd: file_->Seek(offset > 0 ? -LONGLONG(offset) : offset, CFile::end); break;
    default: file_->Seek(offset, CFile::current); break;
  }
}

int32_t PWWinFileStream::GetPosition() const {
  return file_ ? ToStreamInt(file_->GetPosition()) : 0;
}

void PWWinFileStream::SetLength(int32_t n) {
  // The negative length itself is thrown as the status, as in GetLength.
  if (n < 0) ThrowLException(n);
  if (file_) file_->SetLength(ULONGLONG(n));
  PWStream::SetLength(n);
}

int32_t PWWinFileStream::GetLength() const {
  if (!file_) return 0;
  const int32_t n = ToStreamInt(file_->GetLength());
  // Lengths from 2 GiB up turn negative in 32 bits and are refused: 3 GiB becomes -1073741824.
  if (n < 0) ThrowLException(n);
  return n;
}

// On success count includes the padding, so 4 bytes after 2 fillers return 6. On failure count is
// 0, though fillers may already be in the file, and the result is the exception's cause, not one
// of the kStatus values.
int32_t PWWinFileStream::Write(const void* source, int32_t& count, int32_t padding) {
  try {
    if (padding > 0) {
      // Padding may be at most 8, the size of this array.
      const uint8_t fillers[8] = {kFieldFillerByte, kFieldFillerByte, kFieldFillerByte,
                                  kFieldFillerByte, kFieldFillerByte, kFieldFillerByte,
                                  kFieldFillerByte, kFieldFillerByte};
      file_->Write(fillers, UINT(padding));
    }
    file_->Write(source, UINT(count));
  } catch (const CFileException& e) {
    count = 0;
    ReportFileException(e);
    return e.m_cause;
  }
  count += padding;
  return 0;
}

// Count covers the skipped padding even on a short read: asking for 4 bytes after 2 of padding and
// getting 3 returns count 5 with kStatusIOEndOfFile.
int32_t PWWinFileStream::Read(void* destination, int32_t& count, int32_t padding) {
  UINT got = 0;
  try {
    if (padding > 0) file_->Seek(padding, CFile::current);
    got = file_->Read(destination, UINT(count));
  } catch (const CFileException& e) {
    count = 0;
    ReportFileException(e);
    return e.m_cause;
  }
  const bool short_ = got < UINT(count);
  count = int32_t(got) + padding;
  // A cut file must not load as a success with stale bytes in its records.
  return short_ ? kStatusIOEndOfFile : 0;
}

int32_t PWWinFileStream::PutBytes(const void* source, int32_t& count) {
  if (!file_) {
    count = 0;
    return kStatusIONoFile;
  }
  if (count < 0) {
    count = 0;
    return kStatusIOWrite;
  }
  return Write(source, count, 0);
}

// Without a file this returns 0 with count 0, where PutBytes returns kStatusIONoFile; only count
// shows that nothing was written.
int32_t PWWinFileStream::PutBytesAligned(const void* source, int32_t& count) {
  if (!file_) {
    count = 0;
    return 0;
  }
  if (count == 0) return 0;
  if (count < 0) {
    count = 0;
    return kStatusIOWrite;
  }
  return Write(source, count, PaddingNeeded(count, false));
}

int32_t PWWinFileStream::GetBytesAligned(void* destination, int32_t& count) {
  if (!file_) {
    count = 0;
    return 0;
  }
  if (count == 0) return 0;
  if (count < 0) {
    count = 0;
    return kStatusIORead;
  }
  return Read(destination, count, PaddingNeeded(count, false));
}

int32_t PWWinFileStream::GetBytes(void* destination, int32_t& count) {
  if (!file_) {
    count = 0;
    return 0;
  }
  // A negative count must stop here, since Read casts it to UINT and would ask for a huge
  // transfer.
  if (count < 0) {
    count = 0;
    return kStatusIORead;
  }
  if (count == 0) return 0;
  return Read(destination, count, 0);
}

}  // namespace PWIO
