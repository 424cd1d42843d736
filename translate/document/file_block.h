#pragma once
// The 16-byte header before every stored handle in a file (14 bytes where nothing is aligned),
// and the writer that numbers file blocks and fills in their lengths when they close.
#include <cstdint>
#include <vector>

#include "translate/streams/pw_stream.h"

namespace PWIO {

// The characters 'TCHT' as one 32-bit value.
inline constexpr uint32_t kFileBlockTag = 0x54434854;
inline constexpr int16_t kOpenFileBlockType = -1;
inline constexpr int32_t kFirstFileBlockNumber = 2;

// Process-wide: some writers left out one header. The first missing one of a translation (until
// the flag is cleared) is read as if it were there; the next raises.
bool IsBlockHeaderMissing();
void SetBlockHeaderMissing();
void ClearBlockHeaderMissing();

class FileBlockClass {
 public:
  FileBlockClass() = default;
  // Reads a header at the stream's position (see Read).
  explicit FileBlockClass(PWStream& stream);
  virtual ~FileBlockClass();

  // Remembers the position and reads a header. A wrong tag on a common or PC version-5 file,
  // while the missing-header flag is clear, moves back, sets the length to -1 and the flag;
  // otherwise it raises kStatusIOBadBlockSignature.
  void Read(PWStream& stream);
  // Writes the header in the given byte order, whatever the stream's own.
  void Write(PWStream& stream, int32_t byteOrder) const;

  void SetFileBlockType(int16_t type) { type_ = type; }
  int16_t GetFileBlockType() const { return type_; }
  void SetFileBlockNumber(int32_t number) { number_ = number; }
  int32_t GetFileBlockNumber() const { return number_; }
  void SetDataLength(int32_t length) { length_ = length; }
  int32_t GetDataLength() const { return length_; }
  uint32_t GetTag() const { return tag_; }
  // Where the last Read began.
  int32_t GetStartPosition() const { return start_; }

 private:
  uint32_t tag_ = kFileBlockTag;
  int16_t type_ = 0;
  int32_t number_ = 1;
  int32_t length_ = 0;
  int32_t start_ = 0;
};

// Owned by a file stream: begins a file block when a handle is opened for writing and, when it
// closes, rewrites its header with its type and the length of its own data (up to its first
// nested block).
class AutoWriteBlock : public FileBlockClass {
 public:
  AutoWriteBlock(PWStream& stream, int32_t byteOrder);
  ~AutoWriteBlock() override;

  void Begin();
  // kDropBlockType aborts the innermost block and gives its number back.
  void End(int16_t type);

  int32_t GetNextNumber() const { return next_; }
  int32_t OpenBlockCount() const { return int32_t(open_.size()); }

 private:
  struct OpenBlock {
    int32_t number;
    int32_t headerPosition;
    int32_t dataStart;
    int32_t nestedStart;
    bool hasNested;
  };

  PWStream& stream_;
  int32_t byteOrder_;
  int32_t next_ = kFirstFileBlockNumber;
  std::vector<OpenBlock> open_;
};

}  // namespace PWIO
