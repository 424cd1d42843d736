/*
 * Runs the toolbox's file calls against real files in a temporary folder that each test gets for
 * itself. Names travel as Pascal strings holding a full UTF-8 path, which the fixture wraps into
 * an FSSpec; opening one yields a reference number for reading, writing, seeking and closing.
 * Results are cross-checked through Qt's own file classes, so a file is closed before its contents
 * are compared. Numbers still listed in the fixture are closed when the test ends.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <string>
#include <vector>

#include "tests/support/packed.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

// A Pascal string of a path.
std::vector<unsigned char> P(const QString& path) {
  const QByteArray bytes = path.toUtf8();
  std::vector<unsigned char> p(size_t(bytes.size()) + 1);
  // The length is counted in UTF-8 bytes, not characters, and must fit one byte: a path may be at
  // most 255 bytes long, temporary folder included.
  p[0] = uint8_t(bytes.size());
  std::memcpy(p.data() + 1, bytes.constData(), size_t(bytes.size()));
  return p;
}

class FileManager : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  // Runs before the members are destroyed, so the files are closed by the time the temporary
  // folder is removed.
  void TearDown() override {
    for (int16_t n : open_) pwml_FSClose(n);
  }

  QString Path(const QString& name) const { return dir_.path() + "/" + name; }
  // The folder numbers passed are 0 because the name alone carries the whole path.
  FSSpec Spec(const QString& name) const {
    FSSpec spec{};
    const auto p = P(Path(name));
    EXPECT_EQ(pwml_FSMakeFSSpec(0, 0, p.data(), &spec), 0);
    return spec;
  }
  void WriteFile(const QString& name, const QByteArray& bytes) const {
    QFile f(Path(name));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QByteArray ReadFile(const QString& name) const {
    QFile f(Path(name));
    // The marker keeps a missing file distinct from an empty one, which reads as an empty array.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Opens a file by name and checks the status against the expected one. Only a positive number is
  // remembered for TearDown; after a failed open the call is expected to have replaced the -1 with
  // 0, which is what gets returned.
  int16_t Open(const QString& name, SInt8 permission, OSErr want = 0) {
    FSSpec spec = Spec(name);
    int16_t ref = -1;
    EXPECT_EQ(pwml_FSpOpenDF(&spec, permission, &ref), want) << name.toStdString();
    if (ref > 0) open_.push_back(ref);
    return ref;
  }
  // Hands back only the status; the count the call may update is dropped.
  OSErr Write(int16_t ref, const std::string& text) {
    int32_t count = int32_t(text.size());
    return pwml_FSWrite(ref, &count, text.data());
  }

  QTemporaryDir dir_{pwtest::TempRoot() + "/files-XXXXXX"};
  // Numbers TearDown has to close. A test that closes a file itself takes its number out again, or
  // it would be closed twice.
  std::vector<int16_t> open_;
};

// The comparison spans the length byte and all 200 characters, 201 bytes in total. The preset 5
// and 6 differ from the arguments 1 and 2, which shows that the arguments are not stored.
TEST_F(FileManager, MakeSpecCopiesTheWholePascalName) {
  FSSpec spec{};
  spec.vRefNum = 5;
  spec.parID = 6;
  const auto p = P(QString(200, 'n'));
  EXPECT_EQ(pwml_FSMakeFSSpec(1, 2, p.data(), &spec), 0);
  EXPECT_EQ(std::memcmp(spec.name, p.data(), p.size()), 0);
  EXPECT_EQ(pwtest::Val(spec.vRefNum), 5) << "neither set nor read";
  EXPECT_EQ(pwtest::Val(spec.parID), 6);
}

TEST_F(FileManager, CreateWritePositionReadBackAndDelete) {
  FSSpec spec = Spec("chart.dat");
  ASSERT_EQ(pwml_FSpCreate(&spec, 0x50573730, 0x44415441, 0), 0);
  EXPECT_TRUE(QFile::exists(Path("chart.dat")));

  const int16_t ref = Open("chart.dat", 3);
  ASSERT_GT(ref, 0);
  EXPECT_EQ(Write(ref, "0123456789abcdefghij"), 0);
  int32_t length = -1, pos = -1;
  EXPECT_EQ(pwml_GetEOF(ref, &length), 0);
  EXPECT_EQ(length, 20) << "buffered bytes count";
  EXPECT_EQ(pwml_GetFPos(ref, &pos), 0);
  EXPECT_EQ(pos, 20);

  struct Seek {
    int16_t mode;
    int32_t offset;
    int32_t position;
  } seeks[] = {
      {1, 5, 5},  {3, 2, 7},   {3, -7, 0}, {2, -10, 10},
      {2, 0, 20}, {2, 10, 20},  // a positive offset from the end leaves the position alone
      {0, 3, 20},               // as does any other mode
      {7, 3, 20},
  };
  // The rows share one open file, so each starts where the one before ended: 5, then 5 + 2 = 7,
  // then 7 - 7 = 0, then 20 - 10 = 10. Reordering them changes the expected positions of the
  // relative seeks.
  for (const Seek& s : seeks) {
    EXPECT_EQ(pwml_SetFPos(ref, s.mode, s.offset), 0) << s.mode << " " << s.offset;
    EXPECT_EQ(pwml_GetFPos(ref, &pos), 0);
    EXPECT_EQ(pos, s.position) << s.mode << " " << s.offset;
  }
  // A target before the start of the file is refused, whether given directly or reached from the
  // current position.
  EXPECT_EQ(pwml_SetFPos(ref, 1, -1), -40);
  EXPECT_EQ(pwml_SetFPos(ref, 3, -1000), -40);

  // Reading 4 bytes from 10 gives "abcd" and moves to 14; "XY" then replaces "ef" at 14 and 15, so
  // the next read starts at 16 with "gh".
  ASSERT_EQ(pwml_SetFPos(ref, 1, 10), 0);
  char buf[8] = {};
  int32_t count = 4;
  EXPECT_EQ(pwml_FSRead(ref, &count, buf), 0);
  EXPECT_EQ(std::string(buf, 4), "abcd");
  EXPECT_EQ(Write(ref, "XY"), 0) << "write after read continues at the position";
  count = 2;
  EXPECT_EQ(pwml_FSRead(ref, &count, buf), 0);
  EXPECT_EQ(std::string(buf, 2), "gh");

  EXPECT_EQ(pwml_FSClose(ref), 0);
  // The file is already closed, so TearDown must not see its number.
  open_.clear();
  EXPECT_EQ(ReadFile("chart.dat"), QByteArray("0123456789abcdXYghij"));

  const auto p = P(Path("chart.dat"));
  EXPECT_EQ(pwml_FSDelete(p.data(), 0), 0);
  EXPECT_FALSE(QFile::exists(Path("chart.dat")));
  EXPECT_EQ(pwml_FSDelete(p.data(), 0), -43);
}

// A short read reports -39 but still delivers the 40 bytes there are. As count stays at 100, a
// caller cannot learn from it how much arrived; the byte after the data stays 0.
TEST_F(FileManager, ReadingPastTheEnd) {
  WriteFile("short", QByteArray(40, 'x'));
  const int16_t ref = Open("short", 1);
  std::vector<char> buf(100, 0);
  int32_t count = 100;
  EXPECT_EQ(pwml_FSRead(ref, &count, buf.data()), -39);
  EXPECT_EQ(count, 100) << "count is not changed";
  EXPECT_EQ(std::string(buf.data(), 40), std::string(40, 'x'));
  EXPECT_EQ(buf[40], 0);
  count = 1;
  EXPECT_EQ(pwml_FSRead(ref, &count, buf.data()), -39) << "still at the end";
  // The file has 40 bytes, so position 39 leaves exactly the one byte that count asks for.
  ASSERT_EQ(pwml_SetFPos(ref, 1, 39), 0);
  EXPECT_EQ(pwml_FSRead(ref, &count, buf.data()), 0) << "a seek clears the end";
}

TEST_F(FileManager, OpenPermissions) {
  WriteFile("data", "hello");
  struct Case {
    SInt8 permission;
    int32_t position;
    bool canWrite;
    QByteArray after;  // after writing "!" at the opening position
  } cases[] = {
      {1, 0, false, "hello"},  {16, 0, false, "hello"}, {2, 5, true, "hello!"},
      {32, 5, true, "hello!"}, {3, 0, true, "!ello"},   {4, 0, true, "!ello"},
      {0, 0, true, "!ello"},   {99, 0, true, "!ello"},
  };
  // Permissions 1 and 16 only read, 2 and 32 start at the end and append, and the remaining values
  // read and write from the start, unknown ones such as 99 included. The file is rewritten per row
  // because the previous row may have changed it.
  for (const Case& c : cases) {
    WriteFile("data", "hello");
    const int16_t ref = Open("data", c.permission);
    ASSERT_GT(ref, 0) << int(c.permission);
    int32_t pos = -1;
    EXPECT_EQ(pwml_GetFPos(ref, &pos), 0);
    EXPECT_EQ(pos, c.position) << int(c.permission);
    const OSErr written = Write(ref, "!");
    EXPECT_EQ(pwml_FSClose(ref), 0);
    open_.pop_back();
    // Success is required only of the writable rows. For the read-only ones the unchanged contents
    // below are the test.
    EXPECT_EQ(written == 0 && c.canWrite, c.canWrite) << int(c.permission);
    EXPECT_EQ(ReadFile("data"), c.after) << int(c.permission);
  }
  // Permission 2 makes a missing file; permission 1 does not.
  EXPECT_GT(Open("made", 2), 0);
  EXPECT_TRUE(QFile::exists(Path("made")));
  EXPECT_EQ(Open("absent", 1, -36), 0);
  EXPECT_EQ(Open("absent", 3, -36), 0);
  EXPECT_FALSE(QFile::exists(Path("absent")));
}

// Seeking moves the read position only: after reading 'a' the position is 1, yet "d" lands behind
// "abc" instead of replacing 'b'.
TEST_F(FileManager, AppendModeWritesAtTheEnd) {
  WriteFile("log", "abc");
  const int16_t ref = Open("log", 2);
  ASSERT_EQ(pwml_SetFPos(ref, 1, 0), 0);
  char c = 0;
  int32_t one = 1;
  EXPECT_EQ(pwml_FSRead(ref, &one, &c), 0);
  EXPECT_EQ(c, 'a');
  EXPECT_EQ(Write(ref, "d"), 0);
  EXPECT_EQ(pwml_FSClose(ref), 0);
  open_.clear();
  EXPECT_EQ(ReadFile("log"), QByteArray("abcd"));
}

// A closed number stays unknown and the count goes on from there. The second and third opens also
// show that one file can be open twice under different numbers.
TEST_F(FileManager, ReferenceNumbersAreNeverReused) {
  WriteFile("a", "a");
  const int16_t first = Open("a", 1);
  ASSERT_GT(first, 0);
  EXPECT_EQ(pwml_FSClose(first), 0);
  EXPECT_EQ(pwml_FSClose(first), -43);
  open_.clear();
  const int16_t second = Open("a", 1);
  EXPECT_EQ(second, first + 1);
  const int16_t third = Open("a", 1);
  EXPECT_EQ(third, first + 2);
}

TEST_F(FileManager, FirstNumberAfterAStartIsOne) {
  // Numbering starts over only with the library, so the restart is what makes the exact value
  // predictable whichever tests ran before.
  pwtest::RestartToolbox();
  WriteFile("a", "a");
  EXPECT_EQ(Open("a", 1), 1);
}

TEST_F(FileManager, UnknownReferenceNumbers) {
  int32_t count = 1, value = 0;
  char c;
  EXPECT_EQ(pwml_FSRead(999, &count, &c), -43);
  EXPECT_EQ(pwml_FSWrite(999, &count, &c), -43);
  EXPECT_EQ(pwml_FSClose(999), -43);
  EXPECT_EQ(pwml_GetEOF(999, &value), -43);
  EXPECT_EQ(pwml_SetEOF(999, 0), -43);
  EXPECT_EQ(pwml_SetFPos(999, 1, 0), -43);
  EXPECT_EQ(pwml_GetFPos(999, &value), -43);
  // 0 is what a failed open hands back, so it must not stand for a file either.
  EXPECT_EQ(pwml_FSClose(0), -43);
}

// Neither a smaller nor a larger size changes the file: it stays at 30 bytes for both 10 and 100,
// and the call still reports success.
TEST_F(FileManager, SetEOFOnlyMovesToTheEnd) {
  WriteFile("long", QByteArray(30, 'z'));
  const int16_t ref = Open("long", 3);
  EXPECT_EQ(pwml_SetEOF(ref, 10), 0);
  int32_t length = 0, pos = 0;
  EXPECT_EQ(pwml_GetEOF(ref, &length), 0);
  EXPECT_EQ(length, 30);
  EXPECT_EQ(pwml_GetFPos(ref, &pos), 0);
  EXPECT_EQ(pos, 30);
  EXPECT_EQ(pwml_SetEOF(ref, 100), 0);
  EXPECT_EQ(pwml_GetEOF(ref, &length), 0);
  EXPECT_EQ(length, 30);
}

TEST_F(FileManager, CreateEmptiesAnExistingFile) {
  WriteFile("full", "contents");
  FSSpec spec = Spec("full");
  EXPECT_EQ(pwml_FSpCreate(&spec, 0, 0, 0), 0);
  EXPECT_EQ(ReadFile("full"), QByteArray());
  FSSpec bad = Spec("no-such-folder/file");
  EXPECT_EQ(pwml_FSpCreate(&bad, 0, 0, 0), -36);
}

TEST_F(FileManager, DeleteAndRenameStatuses) {
  WriteFile("old", "1");
  WriteFile("taken", "2");
  const auto old = P(Path("old")), fresh = P(Path("fresh")), taken = P(Path("taken"));
  const auto missing = P(Path("missing"));
  EXPECT_EQ(pwml_Rename(missing.data(), 0, fresh.data()), -43);
  EXPECT_EQ(pwml_Rename(old.data(), 0, taken.data()), -45) << "an existing name is not replaced";
  EXPECT_EQ(ReadFile("taken"), QByteArray("2"));
  EXPECT_EQ(pwml_Rename(old.data(), 0, fresh.data()), 0);
  EXPECT_EQ(ReadFile("fresh"), QByteArray("1"));
  EXPECT_FALSE(QFile::exists(Path("old")));

  ASSERT_TRUE(QDir(dir_.path()).mkdir("folder"));
  const auto folder = P(Path("folder"));
  EXPECT_EQ(pwml_FSDelete(folder.data(), 0), -37) << "a folder is not a file";

  ASSERT_TRUE(QDir(dir_.path()).mkdir("locked"));
  WriteFile("locked/file", "3");
  // Removing a file needs write permission on its folder, which this takes away while leaving the
  // file reachable.
  QFile::setPermissions(Path("locked"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  const auto inLocked = P(Path("locked/file"));
  // Root is not held back by folder permissions, so the delete would succeed there and the check
  // is left out.
  if (::geteuid() != 0) {
    EXPECT_EQ(pwml_FSDelete(inLocked.data(), 0), -45);
  }
  // Write permission has to come back, or the temporary folder could not be cleared out at the
  // end.
  QFile::setPermissions(Path("locked"),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  // A zero byte inside a name names no file, not a shorter path.
  std::vector<unsigned char> embedded = P(Path("fresh") + "?x");
  // The second-last byte is the '?', so the length byte still counts the "x" behind the zero.
  // Cutting the name at the zero would delete "fresh" instead.
  embedded[embedded.size() - 2] = 0;
  EXPECT_EQ(pwml_FSDelete(embedded.data(), 0), -43);
  EXPECT_TRUE(QFile::exists(Path("fresh")));
}

TEST_F(FileManager, WhatIsNotEmulated) {
  FSSpec spec = Spec("x");
  FInfo info{};
  const auto p = P(Path("x"));
  EXPECT_EQ(pwml_GetFInfo(p.data(), 0, &info), -4);
  EXPECT_EQ(pwml_PBGetFInfoSync(nullptr), -4);
  char path[] = "/tmp";
  EXPECT_EQ(pwml_NativePathNameToFSSpec(path, &spec, 0), -4);
  EXPECT_EQ(pwml_FSpOpenResFile(&spec, 1), -4);
  pwml_FSpCreateResFile(&spec, 0, 0, 0);
  EXPECT_FALSE(QFile::exists(Path("x")));
}

// Qt looks the file up by its Unicode name, so this fails if the bytes of the Pascal string are
// read in another encoding.
TEST_F(FileManager, NonAsciiPathsAreUtf8) {
  FSSpec spec = Spec(QString::fromUtf8("グラフ.dat"));
  ASSERT_EQ(pwml_FSpCreate(&spec, 0, 0, 0), 0);
  EXPECT_TRUE(QFile::exists(Path(QString::fromUtf8("グラフ.dat"))));
}

}  // namespace
