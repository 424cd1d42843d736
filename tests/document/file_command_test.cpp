#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>

#include <QDir>
#include <QFile>

#include "document/file_command_seam.h"
#include "tests/support/test_support.h"

namespace pwtest {
namespace {

class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = TempRoot() + "/file-commands";
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
  }
  void TearDown() override {
    SetFileCommandFault(0, 0);
    QDir(folder_).removeRecursively();
  }
  FileControlRecord RecordOf(const QString& name) {
    FileControlRecord r{};
    const QByteArray path = (folder_ + "/" + name).toUtf8();
    r.spec.name[0] = uint8_t(path.size());
    std::memcpy(r.spec.name + 1, path.constData(), size_t(path.size()));
    std::memcpy(r.name, r.spec.name, sizeof r.name);
    std::memcpy(r.nativePath, path.constData(), size_t(path.size()));
    return r;
  }
  QByteArray Read(const QString& name) {
    QFile f(folder_ + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  QString folder_;
};

TEST_F(FileCommands, AHandleIsWrittenToANewFileAndItsEndSet) {
  FileControlRecord r = RecordOf("a.bin");
  ASSERT_EQ(FileCommand(kFileCreate, 0, &r), 1);
  ASSERT_EQ(FileCommand(kFileOpen, 0, &r), 1);
  Handle h = pwml_NewHandle(5);
  std::memcpy(*h, "hello", 5);
  r.bufferIsHandle = 1;
  r.buffer = h;
  r.count = 5;
  EXPECT_EQ(FileCommand(kFileWrite, 0, &r), 1);
  EXPECT_EQ(r.count, 5);
  EXPECT_FALSE(pwml_HGetState(h) & 0x80) << "unlocked again";
  r.length = 5;
  EXPECT_EQ(FileCommand(kFileSetLength, 0, &r), 1);
  EXPECT_EQ(FileCommand(kFileClose, 0, &r), 1);
  EXPECT_EQ(Read("a.bin"), QByteArray("hello"));

  r.buffer = nullptr;
  EXPECT_EQ(FileCommand(kFileWrite, 0, &r), 0);
  EXPECT_EQ(LastFileError, -109) << "a nil handle";
  ASSERT_EQ(FileCommand(kFileCreate, 0, &r), 1);
  EXPECT_EQ(Read("a.bin"), QByteArray()) << "a create empties the file";
  EXPECT_EQ(FileCommand(kFileDelete, 0, &r), 1);
  EXPECT_FALSE(QFile::exists(folder_ + "/a.bin"));
  EXPECT_EQ(FileCommand(kFileDelete, 0, &r), 0);
  EXPECT_EQ(LastFileError, -43);
  pwml_DisposeHandle(h);
}

TEST_F(FileCommands, AReplacedFileKeepsItsPermissions) {
  QFile old(folder_ + "/t.eps");
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("old");
  old.close();
  ::chmod(QFile::encodeName(old.fileName()).constData(), 0640);
  QFile temp(folder_ + "/t.tmp");
  ASSERT_TRUE(temp.open(QIODevice::WriteOnly));
  temp.write("new");
  temp.close();
  FileControlRecord from = RecordOf("t.tmp"), to = RecordOf("t.eps");
  EXPECT_EQ(FileReplace(&from, &to), 1);
  EXPECT_EQ(Read("t.eps"), QByteArray("new"));
  EXPECT_FALSE(QFile::exists(folder_ + "/t.tmp"));
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(old.fileName()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FileReplace(&from, &to), 0) << "the source is gone";
  EXPECT_EQ(LastFileError, -43);
}

TEST_F(FileCommands, AnInjectedFaultFailsOneRunOfItsCommand) {
  FileControlRecord r = RecordOf("f.bin");
  SetFileCommandFault(kFileCreate, -34);
  EXPECT_EQ(FileCommand(kFileCreate, 0, &r), 0);
  EXPECT_EQ(LastFileError, -34);
  EXPECT_FALSE(QFile::exists(folder_ + "/f.bin")) << "the file is not touched";
  EXPECT_EQ(FileCommand(kFileCreate, 0, &r), 1) << "one run only";
  EXPECT_EQ(FileCommand(99, 0, &r), 0);
}

}  // namespace
}  // namespace pwtest
