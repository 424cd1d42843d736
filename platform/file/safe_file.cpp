#include "platform/file/safe_file.h"

#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace pwfile {
namespace {

// The file a save lands in: a symbolic link keeps pointing at the file it names.
QString ResolvedTarget(const QString& path) {
  const QFileInfo info(path);
  if (info.isSymLink()) return info.symLinkTarget();
  return info.absoluteFilePath();
}

QByteArray RandomPart() {
  static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  QByteArray part(8, '\0');
  for (char& c : part) c = kChars[QRandomGenerator::global()->bounded(int(sizeof kChars) - 1)];
  return part;
}

// Past a file-size limit the system signals the writing thread, and that signal would end the
// program with the user's work in it. It is held back for the write, which then fails with EFBIG,
// and dropped afterwards; a caller that holds it back itself keeps it.
class HeldFileSizeSignal {
 public:
  HeldFileSizeSignal() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    pthread_sigmask(SIG_BLOCK, &set, &previous_);
  }
  ~HeldFileSizeSignal() {
    if (!sigismember(&previous_, SIGXFSZ)) {
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, SIGXFSZ);
      const timespec now{};
      while (sigtimedwait(&set, nullptr, &now) > 0) {
      }
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  HeldFileSizeSignal(const HeldFileSizeSignal&) = delete;
  HeldFileSizeSignal& operator=(const HeldFileSizeSignal&) = delete;

 private:
  sigset_t previous_;
};

void SyncFolder(const QString& folder) {
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);  // the rename is done; a folder that cannot sync is no reason to fail the save
  ::close(fd);
}

}  // namespace

SafeFile::SafeFile(const QString& path) : target_(path.isEmpty() ? QString() : ResolvedTarget(path)) {}

SafeFile::~SafeFile() { Cancel(); }

bool SafeFile::Open() {
  if (fd_ >= 0) return !failed_;
  failed_ = true;
  if (target_.isEmpty()) return false;
  const QByteArray target = QFile::encodeName(target_);
  struct stat existing {};
  const bool exists = ::stat(target.constData(), &existing) == 0;
  if (exists && (!S_ISREG(existing.st_mode) || ::access(target.constData(), W_OK) != 0))
    return false;
  const QFileInfo info(target_);
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const QByteArray base = QFile::encodeName(info.fileName());
  // A fresh name that no one else can take between choosing and creating it (O_EXCL); the
  // creation mode lets the umask decide, as for any new file.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    QByteArray name = folder + "/." + base + "." + RandomPart() + ".tmp";
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temp_ = name;
    } else if (errno != EEXIST) {
      return false;
    }
  }
  if (fd_ < 0) return false;
  // A replaced file keeps its permissions.
  if (exists && ::fchmod(fd_, existing.st_mode & 07777) != 0) {
    Cancel();
    return false;
  }
  failed_ = false;
  written_ = 0;
  return true;
}

bool SafeFile::Write(const void* data, size_t bytes) {
  if (fd_ < 0 || failed_) return false;
  const auto* p = static_cast<const char*>(data);
  written_ += bytes;
  const HeldFileSizeSignal held;
  while (bytes > 0) {
    const ssize_t n = ::write(fd_, p, bytes);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {  // a full disk, a file-size limit or an I/O error
      failed_ = true;
      return false;
    }
    p += n;
    bytes -= size_t(n);
  }
  return true;
}

bool SafeFile::Commit() {
  if (fd_ < 0 || failed_) {
    Cancel();
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd_, &st) == 0 && uint64_t(st.st_size) == written_;
  ok = ok && ::fsync(fd_) == 0;
  const int closed = ::close(fd_);
  fd_ = -1;
  ok = ok && closed == 0;
  ok = ok && ::rename(temp_.constData(), QFile::encodeName(target_).constData()) == 0;
  if (!ok) {
    failed_ = true;
    Cancel();
    return false;
  }
  temp_.clear();
  SyncFolder(QFileInfo(target_).absolutePath());
  return true;
}

void SafeFile::Cancel() {
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temp_.isEmpty()) {
    ::unlink(temp_.constData());
    temp_.clear();
  }
}

bool WriteFileSafely(const QString& path, const QByteArray& bytes) {
  SafeFile file(path);
  return file.Open() && file.Write(bytes) && file.Commit();
}

}  // namespace pwfile
