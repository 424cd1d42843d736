#pragma once
// Streams over a file. Documents are translated through the class library's file object the
// document hands in; its blocks are file blocks with headers, written inline.
#include <cstdint>
#include <memory>

#include "platform/file/cfile.h"
#include "translate/document/file_block.h"
#include "translate/streams/pw_stream.h"

namespace PWIO {

class PWFileStream : public PWStream {
 public:
  PWFileStream(const TranslationParams& params, const VPRInfo& info);
  ~PWFileStream() override;

  bool IsFileStream() const override;

 protected:
  AutoWriteBlock& Blocks() { return *blocks_; }

 private:
  std::unique_ptr<AutoWriteBlock> blocks_;
};

class PWWinFileStream : public PWFileStream {
 public:
  // The file stays the caller's; none makes a stream that moves nothing.
  PWWinFileStream(CFile* file, const TranslationParams& params, const VPRInfo& info);
  // Leaves the file at its beginning.
  ~PWWinFileStream() override;

  PWStream* OpenHandleRead(Handle handle, BlockState& state, BlockInfo& info, int16_t typeId,
                           TranslationContext* context) override;
  PWStream* OpenHandleWrite(Handle* field, BlockState& state, int16_t typeId,
                            TranslationContext* context) override;
  void CloseHandle(PWStream* sub, BlockState& state, int16_t typeId,
                   TranslationContext* context) override;
  int32_t AlignedPosition(int32_t n) const override;
  // Raises kStatusIONoFile without a file or when the file's state cannot be read.
  void BeginAccess() override;
  void EndAccess() override;
  // Mode 1 from the beginning, 2 back from the end (whatever the offset's sign), else from the
  // current position; nothing is clamped.
  void Seek(int32_t offset, int32_t mode) override;
  int32_t GetPosition() const override;
  void SetLength(int32_t n) override;
  int32_t GetLength() const override;
  // A transfer whose file operation throws a file exception moves nothing (count 0), reports it
  // to the user and answers its cause. A read that gets fewer bytes than asked keeps them and
  // answers kStatusIOEndOfFile.
  int32_t PutBytes(const void* source, int32_t& count) override;
  int32_t PutBytesAligned(const void* source, int32_t& count) override;
  int32_t GetBytesAligned(void* destination, int32_t& count) override;
  int32_t GetBytes(void* destination, int32_t& count) override;

  CFile* GetFile() const { return file_; }

 private:
  int32_t Write(const void* source, int32_t& count, int32_t padding);
  int32_t Read(void* destination, int32_t& count, int32_t padding);

  CFile* file_;
  FileBlockClass readBlock_;
};

}  // namespace PWIO
