/*
 * Checks the temporary-file calls inside a folder of the test's own, both the Qt-string form and
 * the Win32 form that fills UTF-16 buffers. The fixture points the temporary directory at that
 * folder before each test, so the paths, sizes and file counts expected below can be worked out
 * from its name alone.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "platform/file/tempfile.h"
#include "tests/support/test_support.h"

namespace {

using namespace pwfile;

QString Wide(const WCHAR* s) {
  // Counts up to the terminating zero, so the buffer must hold one.
  size_t n = 0;
  while (s[n]) ++n;
  return QString::fromUtf16(s, qsizetype(n));
}

class TempFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = pwtest::TempRoot() + "/tmpfiles";
    QDir().mkpath(folder_);
    SetTempDirectory(folder_);
  }
  void TearDown() override {
    // The setting outlives the fixture object, so it is given up before the folder it names is
    // removed.
    SetTempDirectory(QString());
    QDir(folder_).removeRecursively();
  }
  QString folder_;
};

TEST_F(TempFiles, NewFilesAreUniqueEmptyAndCarryThePrefix) {
  const QString a = CreateTempFile("_PW#");
  const QString b = CreateTempFile("_PW#");
  ASSERT_FALSE(a.isEmpty());
  ASSERT_FALSE(b.isEmpty());
  EXPECT_NE(a, b);
  const QFileInfo info(a);
  EXPECT_TRUE(info.exists());
  EXPECT_EQ(info.size(), 0);
  EXPECT_EQ(info.absolutePath(), QFileInfo(folder_).absoluteFilePath());
  EXPECT_TRUE(info.fileName().startsWith("_PW#"));
  EXPECT_TRUE(info.fileName().endsWith(".tmp"));
}

TEST_F(TempFiles, PrefixesThatWouldSteerTheFileAreRefused) {
  for (const QString& prefix : {QString("../x"), QString("a/b"), QString(".."), QString("a") + QChar(0)})
    EXPECT_TRUE(CreateTempFile(prefix).isEmpty()) << prefix.toStdString();
  // A missing folder is not made on demand; the call fails with an empty name.
  EXPECT_TRUE(CreateTempFile(folder_ + "/missing", "_PW#").isEmpty());
  EXPECT_EQ(QDir(folder_).entryList(QDir::Files).size(), 0);
}

TEST_F(TempFiles, TheWin32Shapes) {
  WCHAR path[kMaxPath];
  const DWORD n = GetTempPathW(kMaxPath, path);
  EXPECT_EQ(Wide(path), folder_ + "/");
  // The returned length counts the closing slash but not the terminating zero, which is why the
  // size asked for below is n + 1.
  EXPECT_EQ(n, DWORD(folder_.size() + 1));
  WCHAR tiny[2] = {'x', 0};
  EXPECT_EQ(GetTempPathW(2, tiny), n + 1);  // the size needed, nothing written
  EXPECT_EQ(tiny[0], u'x');

  WCHAR name[kMaxPath];
  const std::u16string prefix = u"_PW#";
  // Number 0 lets the call pick a free name and create the file.
  EXPECT_NE(GetTempFileNameW(path, prefix.c_str(), 0, name), 0u);
  EXPECT_TRUE(QFileInfo::exists(Wide(name)));
  EXPECT_TRUE(QFileInfo(Wide(name)).fileName().startsWith("_PW#"));

  // The number goes into the name as upper-case hexadecimal and comes back as the result.
  EXPECT_EQ(GetTempFileNameW(path, prefix.c_str(), 0x2AF, name), 0x2AFu);
  EXPECT_EQ(Wide(name), folder_ + "/_PW#2AF.tmp");
  EXPECT_FALSE(QFileInfo::exists(Wide(name)));  // a given number makes no file

  const std::u16string bad = u"../_PW#";
  EXPECT_EQ(GetTempFileNameW(path, bad.c_str(), 0, name), 0u);
  // The buffer still held the name from the call before, so a zero here shows that a refusal
  // clears it.
  EXPECT_EQ(name[0], 0);
}

}  // namespace
