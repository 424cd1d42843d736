/*
 * Looks up a mail client in the classes root, reads the version record inside its program file,
 * and passes it a document by way of a text file. PrepareNetscapeMail goes through these steps and
 * yields a MailCommand; nothing starts until the caller gives that to StartMailCommand. Failures
 * come back as FALSE, and only a hand-off file that cannot be written also shows a message.
 */
#include "app/netscape_mail.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryFile>
#include <cstring>

#include "platform/profile/classes_root.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"

namespace {

constexpr char kClientIconKey[] = "NetscapeMarkup\\DefaultIcon";
// Version information sits in a program's resources; no sane one is larger than this.
constexpr qint64 kVersionSearchLimit = qint64(64) << 20;

// Copying the bytes avoids any demand on the alignment of the buffer.
DWORD ReadDword(const char* at) {
  DWORD v;
  std::memcpy(&v, at, sizeof v);
  return v;  // little-endian, as the files are
}

}  // namespace

// A null string means a missing value, while an empty one succeeds. The limit counts UTF-8 bytes:
// 400 characters of three bytes each are cut to 333. On failure text is left as it was.
BOOL ReadRegistryString(RegistryRoot root, const QString& keyPath, const QString& valueName, QString& text) {
  if (root != RegistryRoot::ClassesRoot) return FALSE;
  QString value = pwprofile::GetClassesRootString(keyPath, valueName);
  if (value.isNull()) return FALSE;
  while (value.toUtf8().size() > 999) value.chop(1);
  text = value;
  return TRUE;
}

BOOL GetFileFixedVersion(const QString& path, VS_FIXEDFILEINFO& info) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return FALSE;
  const QByteArray bytes = file.read(kVersionSearchLimit);
  // The version block's key, then padding to a 32-bit boundary, then the fixed record.
  static const QByteArray key = [] {
    QByteArray k;
    for (const char c : QByteArrayLiteral("VS_VERSION_INFO")) {
      if (!c) break;
      k.append(c).append('\0');
    }
    return k.append('\0').append('\0');
  }();
  for (qsizetype at = bytes.indexOf(key); at >= 0; at = bytes.indexOf(key, at + 1)) {
    // The key is 32 bytes long with its terminator. Found at offset 6, it ends at 38, and rounding
    // up puts the record at 40.
    const qsizetype record = (at + key.size() + 3) & ~qsizetype(3);
    // Later matches lie further on, so none of them could fit either.
    if (record + qsizetype(sizeof(VS_FIXEDFILEINFO)) > bytes.size()) break;
    // The key's bytes may also occur elsewhere in the file; only the signature confirms a record,
    // so the search goes on.
    if (ReadDword(bytes.constData() + record) != kFixedFileInfoSignature) continue;
    DWORD fields[sizeof(VS_FIXEDFILEINFO) / sizeof(DWORD)];
    for (size_t i = 0; i < std::size(fields); ++i) fields[i] = ReadDword(bytes.constData() + record + 4 * qsizetype(i));
    std::memcpy(&info, fields, sizeof info);
    return TRUE;
  }
  return FALSE;
}

BOOL IsUsableMailClientVersion(const VS_FIXEDFILEINFO& info) { return info.dwProductVersionMS >= 4; }

BOOL FindNetscapeMailClient(QString& clientPath) {
  clientPath.clear();
  QString icon;
  if (!ReadRegistryString(RegistryRoot::ClassesRoot, QString::fromLatin1(kClientIconKey), QString(), icon)) return FALSE;
  // An icon reference: the program, a comma and the icon's index.
  icon.chop(2);
  clientPath = icon;
  VS_FIXEDFILEINFO info;
  if (!GetFileFixedVersion(clientPath, info)) return FALSE;
  return IsUsableMailClientVersion(info);
}

// A clientPath that is already filled is used without a new lookup, as long as it names an
// existing file.
BOOL PrepareNetscapeMail(QString& clientPath, const QString& documentPath, MailCommand* command) {
  if (clientPath.isEmpty() && !FindNetscapeMailClient(clientPath)) return FALSE;
  if (!QFileInfo(clientPath).isFile()) return FALSE;
  // The temporary name's own file is made and stays; the hand-off file is that name with ".txt".
  QTemporaryFile named(QDir(QDir::tempPath()).filePath(QStringLiteral("cbnXXXXXX.tmp")));
  named.setAutoRemove(false);
  QString handOff;
  bool written = false;
  if (named.open()) {
    handOff = named.fileName() + QStringLiteral(".txt");
    named.close();
    QFile file(handOff);
    if (file.open(QIODevice::WriteOnly | QIODevice::Text | QIODevice::Truncate)) {
      const QByteArray text = documentPath.toUtf8();
      // Flushing brings out write errors that buffering would hide. The file then closes at the
      // end of this block, so its text is complete before any command exists.
      written = file.write(text) == text.size() && file.flush();
    }
  }
  if (!written) {
    pwui::MessageBox(0, QStringLiteral("Could not invoke Netscape Email Client"), QString(), MB_OK | MB_ICONHAND);
    return FALSE;
  }
  if (command) *command = MailCommand{clientPath, {QStringLiteral("-compose"), QStringLiteral("@") + handOff}};
  return TRUE;
}

BOOL StartMailCommand(const MailCommand& command) {
  return QProcess::startDetached(command.program, command.arguments) ? TRUE : FALSE;
}
