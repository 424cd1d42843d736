/*
 * Wraps one POSIX descriptor as the class library's file object, where a negative descriptor means
 * closed. Open reports failure through its return value and optional error object; reading,
 * writing, seeking and the length calls throw instead, first of all when no file is open. Flush
 * and Close do nothing on a closed file. Position is kept by the system in the descriptor, so each
 * of these calls acts on the same offset.
 */
#include "platform/file/cfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <climits>

CFile::CFile(const QString& path, UINT openFlags) {
  CFileException error;
  if (!Open(path, openFlags, &error)) throw error;
}

// In a destructor this runs CFile's own Abort, never an override in a derived class.
CFile::~CFile() { Abort(); }

BOOL CFile::Open(const QString& path, UINT openFlags, CFileException* error) {
  // The earlier file is closed first and stays closed even if the new open fails.
  Abort();
  int flags = O_CLOEXEC;
  // The two low bits hold the access mode; both 2 and 3 open for reading and writing.
  switch (openFlags & 3) {
    case modeRead:
      flags |= O_RDONLY;
      break;
    case modeWrite:
      flags |= O_WRONLY;
      break;
    default:
      flags |= O_RDWR;
      break;
  }
  // modeNoTruncate counts only together with modeCreate, where it keeps the contents of an
  // existing file.
  if (openFlags & modeCreate) flags |= O_CREAT | ((openFlags & modeNoTruncate) ? 0 : O_TRUNC);
  const QByteArray name = QFile::encodeName(path);
  int fd = name.isEmpty() ? (errno = ENOENT, -1) : ::open(name.constData(), flags, 0666);
  if (fd >= 0) {
    struct stat st {};
    // Linux lets a folder be opened for reading, so it has to be rejected here.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      errno = EISDIR;
    }
  }
  if (fd < 0) {
    // Saved at once, because the folder check below may change errno.
    const int e = errno;
    int cause = CFileException::ErrnoToException(e);
    // A missing folder is a bad path, a missing file in a folder that exists is not found.
    if (e == ENOENT && !name.isEmpty() && !QFileInfo(path).dir().exists())
      cause = CFileException::badPath;
    if (error) *error = CFileException(cause, e, path);
    return FALSE;
  }
  fd_ = fd;
  path_ = path;
  return TRUE;
}

void CFile::ThrowErrno(int error) const { CFileException::ThrowErrno(error, path_); }

void CFile::ThrowCause(int cause) const { AfxThrowFileException(cause, -1, path_); }

UINT CFile::Read(void* buffer, UINT count) {
  if (fd_ < 0) ThrowCause(CFileException::invalidFile);
  auto* out = static_cast<char*>(buffer);
  UINT done = 0;
  // A read may return less than asked for before the end, so the loop goes on until the count is
  // met or read returns 0.
  while (done < count) {
    const ssize_t n = ::read(fd_, out + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    if (n == 0) break;
    done += UINT(n);
  }
  return done;
}

void CFile::Write(const void* buffer, UINT count) {
  if (fd_ < 0) ThrowCause(CFileException::invalidFile);
  const auto* in = static_cast<const char*>(buffer);
  UINT done = 0;
  while (done < count) {
    const ssize_t n = ::write(fd_, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ThrowErrno(errno);
    }
    // A write that takes nothing has run out of room.
    if (n == 0) ThrowCause(CFileException::diskFull);
    done += UINT(n);
  }
}

ULONGLONG CFile::Seek(LONGLONG offset, UINT from) {
  if (fd_ < 0) ThrowCause(CFileException::invalidFile);
  // from is unsigned, so this one comparison covers every value outside the three origins.
  if (from > end) ThrowCause(CFileException::badSeek);
  const int whence = from == begin ? SEEK_SET : from == current ? SEEK_CUR : SEEK_END;
  const off_t pos = ::lseek(fd_, off_t(offset), whence);
  if (pos < 0) ThrowCause(CFileException::badSeek);
  return ULONGLONG(pos);
}

ULONGLONG CFile::GetPosition() const {
  if (fd_ < 0) ThrowCause(CFileException::invalidFile);
  const off_t pos = ::lseek(fd_, 0, SEEK_CUR);
  if (pos < 0) ThrowErrno(errno);
  return ULONGLONG(pos);
}

ULONGLONG CFile::GetLength() const {
  if (fd_ < 0) ThrowCause(CFileException::invalidFile);
  struct stat st {};
  if (::fstat(fd_, &st) != 0) ThrowErrno(errno);
  return ULONGLONG(st.st_size);
}

void CFile::SetLength(ULONGLONG newLength) {
  if (fd_ < 0) ThrowCause(CFileException::invalidFile);
  // A larger value would turn negative in the signed off_t.
  if (newLength > ULONGLONG(LLONG_MAX)) ThrowCause(CFileException::badSeek);
  if (::ftruncate(fd_, off_t(newLength)) != 0) ThrowErrno(errno);
}

void CFile::Flush() {
  if (fd_ < 0) return;
  // EINVAL and EROFS mean that this kind of file cannot be synced, which is not treated as a
  // failure.
  if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) ThrowErrno(errno);
}

void CFile::Close() {
  if (fd_ < 0) return;
  // The object is reset before the close, so it counts as closed even when this throws; the copied
  // path still names the file in the exception. EINTR is ignored and not retried, because Linux
  // has already released the descriptor by then.
  const int fd = fd_;
  const QString path = path_;
  fd_ = -1;
  path_.clear();
  if (::close(fd) != 0 && errno != EINTR) CFileException::ThrowErrno(errno, path);
}

void CFile::Abort() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  path_.clear();
}

QString CFile::GetFileName() const { return QFileInfo(GetFilePath()).fileName(); }
