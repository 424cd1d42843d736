// The mail client hand-off: the client is found through its icon key and its product version,
// and the hand-off file and compose command are made beside the temporary name's own file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/netscape_mail.h"
#include "platform/profile/classes_root.h"

namespace {

// Each test builds its own world: a made-up program file in a temporary folder and an icon key
// naming it, which FindNetscapeMailClient reads to give a path and a verdict. PrepareNetscapeMail
// then takes that path, or an empty one to have it looked up, and fills the command. The key lives
// outside the fixture's folder, so tests share it and must set or delete it before looking.
const QString kIconKey = QStringLiteral("NetscapeMarkup\\DefaultIcon");

// A program file whose version block carries the product version's most significant word.
void WriteProgram(const QString& path, DWORD productMs) {
  // The explicit length keeps the bytes after the embedded null, where a plain C string would end.
  QByteArray bytes("MZ\x90\0junk", 8);
  // The key starts at 8 + 5 = 13 and ends with its null at 45, so three padding bytes put the
  // fixed block at 48.
  bytes.append(QByteArray(5, '\x11'));  // leaves the key off a 32-bit boundary
  for (const char c : QByteArrayLiteral("VS_VERSION_INFO")) bytes.append(c).append('\0');
  bytes.append(2, '\0');  // the key's terminating null
  while (bytes.size() % 4) bytes.append('\0');
  VS_FIXEDFILEINFO info;
  info.dwSignature = kFixedFileInfoSignature;
  info.dwStrucVersion = 0x10000;
  info.dwProductVersionMS = productMs;
  info.dwFileVersionMS = productMs;
  bytes.append(reinterpret_cast<const char*>(&info), sizeof info);
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

class MailHandOff : public ::testing::Test {
 protected:
  void TearDown() override { pwprofile::DeleteClassesRootTree(QStringLiteral("NetscapeMarkup")); }
  QTemporaryDir dir_;
};

TEST_F(MailHandOff, NoKeyFindsNoClient) {
  pwprofile::DeleteClassesRootTree(QStringLiteral("NetscapeMarkup"));
  // Filled beforehand to show that a failed search empties it.
  QString path = QStringLiteral("left over");
  EXPECT_FALSE(FindNetscapeMailClient(path));
  EXPECT_TRUE(path.isEmpty());
  QString client;
  EXPECT_FALSE(PrepareNetscapeMail(client, QStringLiteral("/tmp/a.pw7")));
}

TEST_F(MailHandOff, TheProductVersionsMostSignificantWordDecides) {
  const QString program = dir_.filePath(QStringLiteral("Mail Client/netscape.exe"));
  ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
  // The icon index after the comma must not reach the path found.
  ASSERT_TRUE(pwprofile::SetClassesRootString(kIconKey, program + QStringLiteral(",0")));
  struct Case {
    const char* version;
    DWORD productMs;
    BOOL found;
  } cases[] = {{"0.3", 3, FALSE}, {"0.4", 4, TRUE}, {"3.0", 3u << 16, TRUE}, {"4.0", 4u << 16, TRUE}};
  // The word is compared whole: 0.4 is 4 and passes, though its high half is 0, and 3.0 passes,
  // though its low half is 0.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    WriteProgram(program, c.productMs);
    QString path;
    EXPECT_EQ(FindNetscapeMailClient(path), c.found);
    // Holds for the refused 0.3 too: the path is given even when the version fails.
    EXPECT_EQ(path, program);
  }
  // A file without version information is no client.
  QFile plain(program);
  ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
  plain.write("MZ and nothing more");
  // Closing flushes the text before the search reads the file.
  plain.close();
  QString path;
  EXPECT_FALSE(FindNetscapeMailClient(path));
}

TEST_F(MailHandOff, AMissingClientFileIsRefusedAndABlankPathStaysOneArgument) {
  const QString program = dir_.filePath(QStringLiteral("netscape.exe"));
  WriteProgram(program, 4u << 16);
  ASSERT_TRUE(pwprofile::SetClassesRootString(kIconKey, program + QStringLiteral(",0")));
  QString client;
  ASSERT_TRUE(FindNetscapeMailClient(client));
  ASSERT_TRUE(QFile::remove(program));
  MailCommand command;
  EXPECT_FALSE(PrepareNetscapeMail(client, QStringLiteral("/tmp/a.pw7"), &command));
  EXPECT_TRUE(command.program.isEmpty());

  WriteProgram(program, 4u << 16);
  const QString temp = dir_.filePath(QStringLiteral("temp folder"));
  ASSERT_TRUE(QDir().mkpath(temp));
  const QByteArray oldTemp = qgetenv("TMPDIR");
  qputenv("TMPDIR", temp.toUtf8());
  const QString document = QStringLiteral("/home/someone/my charts/売上 2026.pw7");
  client.clear();  // found again
  const BOOL prepared = PrepareNetscapeMail(client, document, &command);
  // Put back before the assertion, which would leave the test early with the changed folder still
  // set.
  qputenv("TMPDIR", oldTemp);
  ASSERT_TRUE(prepared);
  EXPECT_EQ(command.program, program);
  ASSERT_EQ(command.arguments.size(), 2);
  EXPECT_EQ(command.arguments[0], "-compose");
  ASSERT_TRUE(command.arguments[1].startsWith(QStringLiteral("@") + temp + QStringLiteral("/cbn")));
  const QString handOff = command.arguments[1].mid(1);
  EXPECT_TRUE(handOff.endsWith(QStringLiteral(".tmp.txt")));
  QFile file(handOff);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(file.readAll()), document);
  // The temporary name's own empty file stays beside it.
  const QString named = handOff.chopped(4);
  // Cutting the four characters of ".txt" leaves the name ending in ".tmp".
  EXPECT_TRUE(QFileInfo(named).isFile());
  EXPECT_EQ(QFileInfo(named).size(), 0);
}

}  // namespace
