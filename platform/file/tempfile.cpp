/*
 * Finds the temporary folder and makes or composes file names in it, for QString callers and in
 * the Win32 calling shape. Both shapes share gTempFolder, and GetTempFileNameW leaves the making
 * of a file to CreateTempFile. A made file stays on disk, closed and empty, until somebody removes
 * it.
 */
#include "platform/file/tempfile.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

namespace pwfile {
namespace {

QString gTempFolder;

bool PlainNamePart(const QString& prefix) {
  return !prefix.contains(QLatin1Char('/')) && !prefix.contains(QChar(0)) &&
         !prefix.contains(QStringLiteral(".."));
}

QString FromWide(const WCHAR* s) {
  if (!s) return QString();
  size_t n = 0;
  while (s[n]) ++n;
  return QString::fromUtf16(s, qsizetype(n));
}

bool CopyOut(const QString& text, WCHAR* out, DWORD capacity) {
  if (DWORD(text.size()) + 1 > capacity) return false;
  std::memcpy(out, text.utf16(), size_t(text.size()) * sizeof(WCHAR));
  out[text.size()] = 0;
  return true;
}

// The size test keeps the root folder "/" whole, while "/tmp//" becomes "/tmp".
QString WithoutTrailingSlash(QString folder) {
  while (folder.size() > 1 && folder.endsWith(QLatin1Char('/'))) folder.chop(1);
  return folder;
}

}  // namespace

QString TempDirectory() { return gTempFolder.isEmpty() ? QDir::tempPath() : gTempFolder; }

void SetTempDirectory(const QString& folder) { gTempFolder = folder; }

QString CreateTempFile(const QString& folder, const QString& prefix) {
  if (folder.isEmpty() || !PlainNamePart(prefix) || !QFileInfo(folder).isDir()) return QString();
  static const char kSuffix[] = ".tmp";
  QByteArray pattern =
      QFile::encodeName(WithoutTrailingSlash(folder) + QLatin1Char('/') + prefix) + "XXXXXX" +
      kSuffix;
  // mkstemps needs the length of the suffix, 4 without the zero, to find the X's before it. It
  // writes the chosen characters into pattern in place, so pattern holds the real name afterwards.
  const int fd = mkstemps(pattern.data(), int(sizeof(kSuffix) - 1));
  if (fd < 0) return QString();
  ::close(fd);
  return QFile::decodeName(pattern);
}

QString CreateTempFile(const QString& prefix) { return CreateTempFile(TempDirectory(), prefix); }

DWORD GetTempPathW(DWORD size, WCHAR* buffer) {
  QString folder = WithoutTrailingSlash(TempDirectory());
  if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
  // For "/tmp/" needed is 6: a size of 6 copies the text and answers 5, a size of 5 answers 6.
  const DWORD needed = DWORD(folder.size()) + 1;
  if (!buffer || size < needed) return needed;
  CopyOut(folder, buffer, size);
  return needed - 1;
}

UINT GetTempFileNameW(const WCHAR* path, const WCHAR* prefix, UINT unique, WCHAR* out) {
  if (!out) return 0;
  // Emptied at once, so that the early failures below leave no old name in it.
  out[0] = 0;
  const QString folder = WithoutTrailingSlash(FromWide(path));
  const QString pre = FromWide(prefix);
  if (folder.isEmpty() || !PlainNamePart(pre)) return 0;
  QString name;
  UINT answer = unique;
  if (unique == 0) {
    name = CreateTempFile(folder, pre);
    if (name.isEmpty()) return 0;
    // A number of the name, never 0, so callers that test it see success.
    answer = UINT(qHash(name) | 1u);
  } else {
    name = folder + QLatin1Char('/') + pre + QString::number(unique, 16).toUpper() +
           QStringLiteral(".tmp");
  }
  if (!CopyOut(name, out, kMaxPath)) {
    if (unique == 0) QFile::remove(name);  // nobody could learn its name
    out[0] = 0;
    return 0;
  }
  return answer;
}

}  // namespace pwfile
