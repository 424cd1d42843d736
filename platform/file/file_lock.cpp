/*
 * Locks files with flock, which is advisory: it stops only programs that ask for the lock too. The
 * lock lasts as long as the open descriptor, so FileLock keeps that descriptor and hands it on
 * when moved.
 */
#include "platform/file/file_lock.h"

#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pwfile {

FileLock::FileLock(FileLock&& other) noexcept : fd_(other.fd_), path_(std::move(other.path_)) {
  // Leaves one owner; Release on the emptied object then does nothing.
  other.fd_ = -1;
}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
  if (this != &other) {
    Release();
    fd_ = other.fd_;
    path_ = std::move(other.path_);
    other.fd_ = -1;
  }
  return *this;
}

bool FileLock::Lock(const QString& path) {
  Release();
  path_ = path;
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // LOCK_NB makes a held lock fail at once instead of waiting.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

void FileLock::Release() {
  if (fd_ < 0) return;
  ::flock(fd_, LOCK_UN);
  ::close(fd_);
  fd_ = -1;
}

bool IsLockHeldElsewhere(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // flock belongs to the open descriptor, not the process, so a lock held by a FileLock in this
  // same program also counts as busy.
  const bool busy = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  if (!busy) ::flock(fd, LOCK_UN);
  ::close(fd);
  return busy;
}

bool IsFileWritable(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  struct stat info {};
  if (::stat(name.constData(), &info) != 0) return false;
  // A mode without any write bit is the read-only attribute: it holds for the superuser too.
  return ::access(name.constData(), W_OK) == 0 && (info.st_mode & 0222) != 0;
}

}  // namespace pwfile
