#pragma once
// Files written whole or not at all. The bytes go to a new temporary file in the target's own
// folder; only when every write took all its bytes, the file's size on disk is the size meant and
// the data reached the disk does the temporary file replace the target. Any failure leaves an
// existing target as it was and removes the temporary file. Every save of the program goes
// through here.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

namespace pwfile {

class SafeFile {
 public:
  explicit SafeFile(const QString& path);
  ~SafeFile();  // an uncommitted file is cancelled
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Makes the temporary file; false when the target cannot be written (its folder is missing or
  // not writable, or the target is a folder or a file we may not write).
  bool Open();
  // False, and the save failed, when the bytes could not all be written.
  bool Write(const void* data, size_t bytes);
  bool Write(const QByteArray& bytes) { return Write(bytes.constData(), size_t(bytes.size())); }
  // True only when the target now holds exactly the bytes written.
  bool Commit();
  // Drops the temporary file; the target stays as it was.
  void Cancel();

  bool failed() const { return failed_; }
  // The bytes handed to Write so far.
  uint64_t written() const { return written_; }

 private:
  QString target_;
  QByteArray temp_;  // encoded path of the temporary file; empty when there is none
  int fd_ = -1;
  uint64_t written_ = 0;
  bool failed_ = false;
};

// The whole of `bytes` into the file at `path`, as above.
bool WriteFileSafely(const QString& path, const QByteArray& bytes);

}  // namespace pwfile
