#pragma once
// An advisory lock on an open file (flock, exclusive, not waiting): a document opened for
// writing holds it, so that a second open of the same file, by this or another process, finds it
// busy and opens read-only. The lock belongs to the file the path named when it was taken: after
// the path is replaced by a new file, Relock takes it on the new one.
#include <QString>

namespace pwfile {

class FileLock {
 public:
  FileLock() = default;
  ~FileLock() { Release(); }
  FileLock(const FileLock&) = delete;
  FileLock& operator=(const FileLock&) = delete;
  FileLock(FileLock&& other) noexcept;
  FileLock& operator=(FileLock&& other) noexcept;

  // False, holding nothing, when the file cannot be opened or another holder has the lock.
  bool Lock(const QString& path);
  // Releases the lock and takes it on whatever file the path names now.
  bool Relock() { const QString path = path_; Release(); return Lock(path); }
  void Release();
  bool IsHeld() const { return fd_ >= 0; }
  const QString& Path() const { return path_; }

 private:
  int fd_ = -1;
  QString path_;
};

// Whether another holder (another open file of this process or another process) has the lock on
// the file the path names now; false when there is no such file or nobody holds it.
bool IsLockHeldElsewhere(const QString& path);

// Whether the file can be written by this process (access W_OK) and its mode has a write bit
// (a file without one is read-only, as the read-only attribute was, for the superuser too).
bool IsFileWritable(const QString& path);

}  // namespace pwfile
