/*
 * Each file command is a number handed to FileCommand with a control record; the record carries
 * the name, buffer and count in, and the reached count or length out. The answer is 1 for done and
 * 0 for not done, the status stays in the global LastFileError, and failures that are not quiet
 * also reach the error sink. The base fixture gives every test an empty folder and collects those
 * reports in gReports. A derived fixture opens a file for the line reader tests. Data commands
 * need an open before them and a close after.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include <QDir>
#include <QDateTime>
#include <QFile>

#include "core/alerts.h"
#include "document/extended_numbers.h"
#include "document/file_command.h"
#include "tests/support/test_support.h"

namespace pwtest {
namespace {

// The error reports the layer made: (context, status).
std::vector<std::pair<int16_t, int32_t>> gReports;

// The sink and both faults are set through free functions and outlive a test, so TearDown takes
// them back; a fault left standing would fail commands in the next test.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The path is the same for every test, so anything left in it is removed before the folder is
    // made again.
    folder_ = TempRoot() + "/file-commands";
    QDir(folder_).removeRecursively();
    QDir().mkpath(folder_);
    gReports.clear();
    SetErrorMessageSink([](int16_t context, int32_t status) { gReports.emplace_back(context, status); });
  }
  void TearDown() override {
    SetErrorMessageSink(nullptr);
    SetReadWriteOpenFault(noErr);
    SetFileCommandFault(0, 0);
    QDir(folder_).removeRecursively();
  }
  // The UTF-8 path goes in three times: after a length byte in spec.name, as a copy of that in
  // name, and as plain bytes in nativePath. The length byte limits the path to 255 bytes.
  FileControlRecord RecordOf(const QString& name) {
    FileControlRecord r{};
    const QByteArray path = (folder_ + "/" + name).toUtf8();
    r.spec.name[0] = uint8_t(path.size());
    std::memcpy(r.spec.name + 1, path.constData(), size_t(path.size()));
    std::memcpy(r.name, r.spec.name, sizeof r.name);
    // No terminator is copied; the zeros from r{} end the path.
    std::memcpy(r.nativePath, path.constData(), size_t(path.size()));
    return r;
  }
  QByteArray Read(const QString& name) {
    QFile f(folder_ + "/" + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
  }
  // The QFile closes when it goes out of scope, so the bytes are in the file before the test's
  // next command opens it. A failed ASSERT leaves only this helper, not the calling test.
  void WriteFile(const QString& name, const QByteArray& bytes) {
    QFile f(folder_ + "/" + name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QString folder_;
};

TEST_F(FileCommands, AHandleIsWrittenToANewFileAndItsEndSet) {
  FileControlRecord r = RecordOf("a.bin");
  ASSERT_EQ(FileCommand(kFileCreate, 0, &r), 1);
  ASSERT_EQ(FileCommand(kFileOpen, 0, &r), 1);
  Handle h = pwml_NewHandle(5);
  std::memcpy(*h, "hello", 5);
  // With bufferIsHandle set, buffer holds the handle itself and not a pointer to its bytes.
  r.bufferIsHandle = 1;
  r.buffer = h;
  r.count = 5;
  EXPECT_EQ(FileCommand(kFileWrite, 0, &r), 1);
  EXPECT_EQ(r.count, 5);
  // Bit 0x80 of a handle's state is its lock bit.
  EXPECT_FALSE(pwml_HGetState(h) & 0x80) << "unlocked again";
  // The new end of the file is taken from length, not from count, so it has to be set separately.
  r.length = 5;
  EXPECT_EQ(FileCommand(kFileSetLength, 0, &r), 1);
  EXPECT_EQ(FileCommand(kFileClose, 0, &r), 1);
  EXPECT_EQ(Read("a.bin"), QByteArray("hello"));

  // The file is already closed here, yet the error is the nil handle's -109: the handle is checked
  // before the closed file matters. The variable h still owns the block for the dispose at the
  // end.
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
  // The source comes first and the target second. The target's 0640 must survive although the
  // bytes come from a file created with other permissions.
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

// An export written through a temporary file that makes its target new: the file gets what any
// new file of the user's gets, not the temporary file's owner-only mode.
TEST_F(FileCommands, ANewFileWrittenThroughATemporaryOneGetsTheModeOfANewFile) {
  // The expected mode is 0666 less the mask: 022 gives 0644, 027 gives 0640 and 077 gives 0600.
  for (mode_t mask : {mode_t(022), mode_t(027), mode_t(077)}) {
    // The mask belongs to the whole process, so it is put back before the first ASSERT, which
    // could leave the test early.
    const mode_t before = ::umask(mask);
    FileControlRecord to = RecordOf("new.eps");
    char bytes[] = "%!PS";
    // This function answers 0 for success, unlike FileCommand's 1. The count of 4 leaves out the
    // string's ending zero.
    const int16_t status = FileWriteReplacing(&to, bytes, false, 4, ".pw-eps-");
    ::umask(before);
    ASSERT_EQ(status, 0) << mask;
    EXPECT_EQ(Read("new.eps"), QByteArray("%!PS")) << mask;
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(folder_ + "/new.eps").constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask) << mask;
    // The temporary prefix starts with a dot, so a leftover would only be listed with
    // QDir::Hidden.
    EXPECT_EQ(QDir(folder_).entryList(QDir::Files | QDir::Hidden), QStringList{"new.eps"}) << "no temporary file is left";
    // The next mask needs a missing target again, since a file that exists would be replaced
    // rather than made new.
    QFile::remove(folder_ + "/new.eps");
  }
}

TEST_F(FileCommands, AnInjectedFaultFailsOneRunOfItsCommand) {
  FileControlRecord r = RecordOf("f.bin");
  // The fault is tied to one command number and used up by the first run: the first create answers
  // 0 with -34, the second makes the file.
  SetFileCommandFault(kFileCreate, -34);
  EXPECT_EQ(FileCommand(kFileCreate, 0, &r), 0);
  EXPECT_EQ(LastFileError, -34);
  EXPECT_FALSE(QFile::exists(folder_ + "/f.bin")) << "the file is not touched";
  EXPECT_EQ(FileCommand(kFileCreate, 0, &r), 1) << "one run only";
  EXPECT_EQ(FileCommand(99, 0, &r), 0);
}

TEST_F(FileCommands, CommandsWithoutAFileAnswerByTheirCode) {
  struct Case {
    int16_t command;
    int16_t answer;
    int16_t errorAfter;  // LastFileError, which starts at -36
  } cases[] = {
      {kFileAskOpen, -1, -36}, {kFileAskSave, -1, -36}, {kFileNoOp, 0, -36},      {kFileClearError, 1, 0},
      {kFileClearError2, 1, 0}, {28, 0, -36},           {37, 0, -36},           {94, 0, -36},
      {-1, 0, -36},
  };
  for (const Case& c : cases) {
    FileControlRecord r = RecordOf("none.bin");
    // Set again for each case, because the clearing commands leave 0 and the unknown codes after
    // them must be seen to leave -36 alone.
    LastFileError = -36;
    EXPECT_EQ(FileCommand(c.command, 0, &r), c.answer) << c.command;
    EXPECT_EQ(LastFileError, c.errorAfter) << c.command;
  }
  EXPECT_TRUE(gReports.empty());
  EXPECT_TRUE(QDir(folder_).isEmpty()) << "no file was touched";
}

TEST_F(FileCommands, AHandleRoundTripsThroughCreateWriteLengthCloseOpenRead) {
  // The counter is shared by the process, so the test compares against its starting value and not
  // against zero.
  const int16_t usersBefore = pwextended::ExtendedTemplateUsers();
  FileControlRecord r = RecordOf("round.bin");
  r.creator = 0x50575248;   // 'PWRH'
  r.fileType = 0x54455854;  // 'TEXT'
  ASSERT_EQ(FileCommand(kFileCreate, 0, &r), 1);
  ASSERT_EQ(FileCommand(kFileOpen, 0, &r), 1);
  EXPECT_EQ(r.length, 0);
  EXPECT_EQ(pwextended::ExtendedTemplateUsers(), usersBefore + 1) << "an open file holds the templates";
  Handle out = pwml_NewHandle(9);
  // The zero in the middle shows that the count decides how much is written and read, not the end
  // of a string.
  std::memcpy(*out, "plot\0well", 9);
  r.bufferIsHandle = 1;
  r.buffer = out;
  r.count = 9;
  ASSERT_EQ(FileCommand(kFileWrite, 0, &r), 1);
  // After a write, count holds the bytes written, which is then the length to set.
  r.length = r.count;
  ASSERT_EQ(FileCommand(kFileSetLength, 0, &r), 1);
  ASSERT_EQ(FileCommand(kFileClose, 0, &r), 1);
  EXPECT_EQ(pwextended::ExtendedTemplateUsers(), usersBefore);

  // A fresh record knows nothing of the first one, so the 9 it reports must come from the file.
  FileControlRecord in = RecordOf("round.bin");
  ASSERT_EQ(FileCommand(kFileOpen, 0, &in), 1);
  ASSERT_EQ(FileCommand(kFileGetLength, 0, &in), 1);
  EXPECT_EQ(in.length, 9);
  // The handle starts empty; the read itself grows it to count.
  Handle back = pwml_NewHandle(0);
  in.bufferIsHandle = 1;
  in.buffer = back;
  in.count = in.length;
  ASSERT_EQ(FileCommand(kFileRead, 0, &in), 1);
  ASSERT_EQ(pwml_GetHandleSize(back), 9) << "the handle is sized to the count";
  EXPECT_EQ(QByteArray(*back, 9), QByteArray("plot\0well", 9));
  EXPECT_FALSE(pwml_HGetState(back) & 0x80) << "unlocked again";
  ASSERT_EQ(FileCommand(kFileClose, 0, &in), 1);

  // A record that keeps the templates to itself leaves the counter alone.
  in.options = kFileKeepExtendedTemplates;
  ASSERT_EQ(FileCommand(kFileOpen, 0, &in), 1);
  EXPECT_EQ(pwextended::ExtendedTemplateUsers(), usersBefore);
  // The option is still set at the close. If only the open honoured it, the close would take the
  // counter below its start.
  ASSERT_EQ(FileCommand(kFileClose, 0, &in), 1);
  EXPECT_EQ(pwextended::ExtendedTemplateUsers(), usersBefore);
  EXPECT_TRUE(gReports.empty());
  pwml_DisposeHandle(out);
  pwml_DisposeHandle(back);
}

TEST_F(FileCommands, AFileThatRefusesWritingOpensForReading) {
  WriteFile("ro.bin", "abc");
  FileControlRecord r = RecordOf("ro.bin");
  // The open tries reading and writing first and falls back to reading only. This fault fails the
  // first attempt and stays in force until TearDown.
  SetReadWriteOpenFault(ioErr);
  ASSERT_EQ(FileCommand(kFileOpen, 0, &r), 1);
  EXPECT_EQ(LastFileError, 0);
  EXPECT_EQ(r.length, 3);
  // The fourth byte stays zero and ends the three bytes read for the string comparison.
  char bytes[4] = {};
  r.buffer = bytes;
  r.count = 3;
  EXPECT_EQ(FileCommand(kFileRead, 0, &r), 1);
  EXPECT_STREQ(bytes, "abc");
  r.buffer = const_cast<char*>("x");
  r.count = 1;
  EXPECT_EQ(FileCommand(kFileWrite, 0, &r), 0) << "opened for reading only";
  // One report in all: the open that fell back to reading made none.
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].first, kFileContextWrite);
  FileCommand(kFileClose, 0, &r);
  EXPECT_EQ(Read("ro.bin"), QByteArray("abc"));

  // A missing file fails both attempts: reported as an open error, quietly not at all.
  gReports.clear();
  FileControlRecord missing = RecordOf("missing.bin");
  EXPECT_EQ(FileCommand(kFileOpen, 0, &missing), 0);
  // The fault still stands, so the status kept is its ioErr and not the -43 of a missing file.
  EXPECT_EQ(LastFileError, ioErr);
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0], std::make_pair(kFileContextOpen, int32_t(ioErr)));
  // Quiet holds back the report only; the command still fails.
  missing.quiet = 1;
  EXPECT_EQ(FileCommand(kFileOpen, 0, &missing), 0);
  EXPECT_EQ(gReports.size(), 1u);
}

TEST_F(FileCommands, ReadFailuresAnswerTheirStatusAndReportTheirContext) {
  WriteFile("short.bin", "12345");
  // The file has five bytes. Asking for 8 fails with eofErr, but the five bytes are delivered and
  // count drops from 8 to 5. A nil handle stops before any reading, so count stays 4, and the
  // report carries the length context instead of the read one.
  struct Case {
    const char* what;
    bool handle;
    bool nilHandle;
    int16_t quiet;
    int32_t count;
    int16_t status;
    int32_t countAfter;
    int16_t context;  // 0: none reported
  } cases[] = {
      {"nil handle", true, true, 0, 4, nilHandleErr, 4, kFileContextLength},
      {"nil handle, quiet", true, true, 1, 4, nilHandleErr, 4, 0},
      {"past the end", false, false, 0, 8, eofErr, 5, kFileContextRead},
      {"past the end into a handle", true, false, 0, 8, eofErr, 5, kFileContextRead},
      {"past the end, quiet", false, false, 1, 8, eofErr, 5, 0},
      {"whole", false, false, 0, 5, noErr, 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gReports.clear();
    FileControlRecord r = RecordOf("short.bin");
    // Opening anew for each case puts the position back at the first byte.
    ASSERT_EQ(FileCommand(kFileOpen, 0, &r), 1);
    char bytes[16] = {};
    Handle h = c.handle && !c.nilHandle ? pwml_NewHandle(0) : nullptr;
    r.bufferIsHandle = c.handle ? 1 : 0;
    r.buffer = c.handle ? static_cast<void*>(h) : bytes;
    r.count = c.count;
    r.quiet = c.quiet;
    EXPECT_EQ(FileCommand(kFileRead, 0, &r), c.status == noErr ? 1 : 0);
    EXPECT_EQ(LastFileError, c.status);
    EXPECT_EQ(r.count, c.countAfter) << "the bytes read";
    if (c.countAfter == 5 && !c.nilHandle) {
      EXPECT_EQ(QByteArray(c.handle ? *h : bytes, 5), QByteArray("12345"));
    }
    if (c.context) {
      ASSERT_EQ(gReports.size(), 1u);
      EXPECT_EQ(gReports[0], std::make_pair(c.context, int32_t(c.status)));
    } else {
      EXPECT_TRUE(gReports.empty());
    }
    FileCommand(kFileClose, 0, &r);
    if (h) pwml_DisposeHandle(h);
  }
}

TEST_F(FileCommands, TheAttributeQueryFailsWithoutWorkingDirectories) {
  WriteFile("attr.bin", "a");
  FileControlRecord r = RecordOf("attr.bin");
  // An arbitrary starting value, so that a write by the failing query would show.
  uint8_t attributes = 0x5A;
  EXPECT_EQ(GetFileAttributes(&r, &attributes), unimpErr);
  EXPECT_EQ(attributes, 0x5A) << "left as it was";
  ASSERT_EQ(FileCommand(kFileOpen, 0, &r), 1);
  EXPECT_EQ(r.flags & kFileLockedFlag, 0);
  FileCommand(kFileClose, 0, &r);
}

TEST_F(FileCommands, TheNamedFileQueriesReadTheFile) {
  WriteFile("q.bin", "123456");
  FileControlRecord r = RecordOf("q.bin");
  int32_t length = -1;
  uint32_t date = 0;
  EXPECT_EQ(GetNamedFileLength(r.name, r.vRefNum, &length), noErr);
  EXPECT_EQ(length, 6);
  EXPECT_EQ(GetNamedFileModDate(r.name, r.vRefNum, &date), noErr);
  // Unix time is moved to the 1904 epoch; the sum is beyond a signed 32-bit number, hence
  // uint32_t. It is taken after the query, so the file's date cannot be later.
  const uint32_t now = uint32_t(QDateTime::currentSecsSinceEpoch() + 2082844800LL);
  EXPECT_LE(date, now);
  EXPECT_GT(date, now - 600) << "seconds since 1904";
  FileControlRecord none = RecordOf("none.bin");
  EXPECT_EQ(GetNamedFileLength(none.name, none.vRefNum, &length), fnfErr);
  // A failed query leaves the caller's length at the 6 of the earlier call.
  EXPECT_EQ(length, 6);
}

// Keeps the record of the open file, so that TearDown can close it before the base class removes
// the folder.
class TextLines : public FileCommands {
 protected:
  int16_t Open(const QByteArray& bytes) {
    WriteFile("lines.txt", bytes);
    record_ = RecordOf("lines.txt");
    // An ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(FileCommand(kFileOpen, 0, &record_), 1);
    return record_.refNum;
  }
  void TearDown() override {
    FileCommand(kFileClose, 0, &record_);
    FileCommands::TearDown();
  }
  FileControlRecord record_{};
};

TEST_F(TextLines, LinesComeOneAtATimeAndTheLastWithoutACarriageReturn) {
  const int16_t ref = Open("abcde\r\rlast");
  struct Step {
    int16_t status;
    int32_t count;
    const char* text;
  } steps[] = {{0, 6, "abcde"}, {0, 1, ""}, {0, 4, "last"}, {eofErr, 0, ""}};
  for (const Step& s : steps) {
    char buffer[32];
    // Filling with 'x' proves that the reader writes the ending zero itself, even at the end of
    // the file.
    std::memset(buffer, 'x', sizeof buffer);
    // Goes in as the buffer's size and comes back as the bytes taken, so it is set again for each
    // read.
    int32_t count = 32;
    EXPECT_EQ(ReadTextLine(buffer, ref, &count), s.status) << s.text;
    EXPECT_EQ(count, s.count) << s.text;
    EXPECT_STREQ(buffer, s.text);
  }
}

TEST_F(TextLines, ALongLineFillsTheBufferLessOneAndTheZeroStaysInside) {
  const int16_t ref = Open("0123456789\r");
  // Both members are chars, so guard lies directly behind the nine bytes and would catch a zero
  // written at index 9. Eight characters fill indexes 0 to 7 and the zero takes index 8.
  struct {
    char buffer[9];
    char guard;
  } b;
  std::memset(&b, 'x', sizeof b);
  b.guard = 'G';
  int32_t count = sizeof b.buffer;
  EXPECT_EQ(ReadTextLine(b.buffer, ref, &count), noErr);
  EXPECT_EQ(count, 8);
  EXPECT_EQ(std::string(b.buffer), "01234567");
  EXPECT_EQ(b.guard, 'G') << "nothing past the buffer";
  // The rest of the line comes with the next read.
  count = sizeof b.buffer;
  EXPECT_EQ(ReadTextLine(b.buffer, ref, &count), noErr);
  EXPECT_STREQ(b.buffer, "89");
}

TEST_F(TextLines, TheLineReaderTakesBytesUpToTheNewlineOfItsMode) {
  // Unlike ReadTextLine, this read keeps the newline in the buffer. The mode's high byte names the
  // newline, so 0x0A80 runs past no '\n' but would pass a '\r'.
  const int16_t ref = Open("ab\rcd\nef");
  char buffer[8] = {};
  int32_t count = 8;
  EXPECT_EQ(FileLayerRead(ref, &count, buffer, kTextLineMode), noErr);
  EXPECT_EQ(QByteArray(buffer, count), QByteArray("ab\r"));
  count = 8;
  EXPECT_EQ(FileLayerRead(ref, &count, buffer, int16_t(0x0A80)), noErr) << "newline 0x0A";
  EXPECT_EQ(QByteArray(buffer, count), QByteArray("cd\n"));
  // From position 1 seven of the eight bytes remain, so asking for 8 meets the end with a count of
  // 7 and leaves the position at 8.
  EXPECT_EQ(FileLayerSetPosition(ref, fsFromStart, 1), noErr);
  count = 8;
  EXPECT_EQ(FileLayerRead(ref, &count, buffer, 0), eofErr) << "no newline mode: the count or the end";
  EXPECT_EQ(QByteArray(buffer, count), QByteArray("b\rcd\nef"));
  int32_t position = -1;
  EXPECT_EQ(FileCallStub(ref, &position), noErr);
  EXPECT_EQ(position, 8);
  EXPECT_EQ(FileLayerNoOp(), 0);
}

}  // namespace
}  // namespace pwtest
