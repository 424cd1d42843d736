#pragma once
// Workbook files as compound files: whether a file holds a workbook stream, and opening the
// storage with one of its streams, read-only. The status of the last attempt is kept for the
// data exchange as its last storage error. There is no COM to initialise: it always succeeds.
#include <QByteArray>
#include <cstdint>
#include <memory>

// The workbook streams: the version-5 records ("Book") and the version-8 records ("Workbook").
inline constexpr int kWorkbookStreamBook = 0;
inline constexpr int kWorkbookStreamWorkbook = 1;

// The storage status of the last open (0 when it succeeded).
int32_t DXLastStorageError();
void SetDXLastStorageError(int32_t status);

class DXWorkbookStream;

// An open compound file.
class DXWorkbookStorage {
 public:
  ~DXWorkbookStorage();
  DXWorkbookStorage(const DXWorkbookStorage&) = delete;
  DXWorkbookStorage& operator=(const DXWorkbookStorage&) = delete;

 private:
  friend int32_t OpenWorkbookStorage(const char16_t*, int, std::unique_ptr<DXWorkbookStorage>*,
                                     std::unique_ptr<DXWorkbookStream>*);
  struct Impl;
  explicit DXWorkbookStorage(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// One stream of an open compound file.
class DXWorkbookStream {
 public:
  ~DXWorkbookStream();
  DXWorkbookStream(const DXWorkbookStream&) = delete;
  DXWorkbookStream& operator=(const DXWorkbookStream&) = delete;

  int64_t Size() const;
  // The whole stream; false when it cannot be read.
  bool ReadAll(QByteArray* bytes);
  // The modified time of the stream's directory entry in 100-nanosecond ticks since 1601; 0 when
  // the entry carries none (as streams usually do).
  uint64_t ModifiedTime() const;

 private:
  friend int32_t OpenWorkbookStorage(const char16_t*, int, std::unique_ptr<DXWorkbookStorage>*,
                                     std::unique_ptr<DXWorkbookStream>*);
  struct Impl;
  explicit DXWorkbookStream(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> impl_;
};

// 0 when the file is a compound file that has the stream; -13 when it cannot be opened as a
// compound file, -12 when the stream is missing.
int32_t HasWorkbookStream(const char16_t* path, int which);
// Opens the storage and the stream (either out may be null); the storage status, which is also
// the last storage error. Nothing is handed out on failure.
int32_t OpenWorkbookStorage(const char16_t* path, int which,
                            std::unique_ptr<DXWorkbookStorage>* storage,
                            std::unique_ptr<DXWorkbookStream>* stream);
