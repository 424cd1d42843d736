/*
 * Checks files on disk, files in memory, and an archive written and read over a disk file.
 * Failures come in two shapes: Open returns false and fills in an exception object, while the
 * constructor and the later operations throw. The disk tests share a folder that the fixture
 * creates and removes. The memory file tests also settle who owns the block behind the file.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <cstdlib>
#include <cstring>

#include "platform/file/cfile.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "tests/support/test_support.h"

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = pwtest::TempRoot() + "/cfile";
    QDir().mkpath(folder_);
  }
  void TearDown() override { QDir(folder_).removeRecursively(); }
  QString folder_;
};

TEST_F(Files, OpenFailuresTellTheirCause) {
  // The temporary QFile closes at the end of the statement and leaves an empty file behind.
  QFile(folder_ + "/exists").open(QIODevice::WriteOnly);
  const struct {
    const char* name;
    QString path;
    UINT flags;
    int cause;
  } cases[] = {
      {"missing file", folder_ + "/missing", CFile::modeRead, CFileException::fileNotFound},
      {"missing folder", folder_ + "/no/such", CFile::modeCreate | CFile::modeWrite,
       CFileException::badPath},
      {"a folder", folder_, CFile::modeRead, CFileException::accessDenied},
      {"a file as a folder", folder_ + "/exists/x", CFile::modeRead, CFileException::badPath},
      {"no name", QString(), CFile::modeRead, CFileException::fileNotFound},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CFile file;
    CFileException error;
    EXPECT_FALSE(file.Open(c.path, c.flags, &error));
    EXPECT_EQ(error.m_cause, c.cause);
    EXPECT_EQ(error.m_strFileName, c.path);
    EXPECT_FALSE(file.IsOpen());
    try {
      // A constructor has no result to return, so the same failure must arrive as an exception
      // with the same cause.
      CFile thrown(c.path, c.flags);
      ADD_FAILURE() << "opened";
    } catch (const CFileException& e) {
      EXPECT_EQ(e.m_cause, c.cause);
    }
  }
}

TEST_F(Files, ReadWriteSeekAndLength) {
  const QString path = folder_ + "/data.bin";
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    file.Write("hello world", 11);
    EXPECT_EQ(file.GetLength(), 11u);
    // Five back from the end of 11 bytes is position 6, where "world" starts.
    EXPECT_EQ(file.Seek(-5, CFile::end), 6u);
    file.Write("WORLD", 5);
    // Adds nine bytes after the eleven written; the comparison below expects them to be zeros.
    file.SetLength(20);
    EXPECT_EQ(file.GetFileName(), "data.bin");
    file.Close();
  }
  CFile file(path, CFile::modeRead);
  EXPECT_EQ(file.GetLength(), 20u);
  char buf[32] = {};
  EXPECT_EQ(file.Read(buf, 32), 20u) << "a read at the end answers what there is";
  EXPECT_EQ(std::memcmp(buf, "hello WORLD\0\0\0\0\0\0\0\0\0", 20), 0);
  EXPECT_EQ(file.Read(buf, 4), 0u);
  EXPECT_EQ(file.GetPosition(), 20u);
  try {
    file.Seek(-1, CFile::begin);
    ADD_FAILURE() << "seek before the start";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
  }
  try {
    file.Write("x", 1);
    ADD_FAILURE() << "wrote to a file open for reading";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::invalidFile);
  }

  // Without modeCreate nothing is truncated; with modeNoTruncate neither.
  { CFile keep(path, CFile::modeCreate | CFile::modeNoTruncate | CFile::modeReadWrite); }
  // The braces closed the file before its size is looked up; the same holds for the truncated one
  // below.
  EXPECT_EQ(QFile(path).size(), 20);
  { CFile cut(path, CFile::modeCreate | CFile::modeWrite); }
  EXPECT_EQ(QFile(path).size(), 0);
}

TEST_F(Files, AnArchiveOverADiskFile) {
  const QString path = folder_ + "/archive.bin";
  {
    CFile file(path, CFile::modeCreate | CFile::modeWrite);
    CArchive ar(&file, CArchive::store);
    EXPECT_EQ(ar.m_strFileName, path);
    ar << QString("text") << int32_t(5);
    // Closed while the file beneath it is still open; both are gone at the end of the block,
    // before the file is opened for reading.
    ar.Close();
  }
  CFile file(path, CFile::modeRead);
  CArchive ar(&file, CArchive::load);
  QString text;
  int32_t n;
  ar >> text >> n;
  EXPECT_EQ(text, "text");
  EXPECT_EQ(n, 5);
  try {
    // The string and the number were all there was, so a further read has to fail.
    ar >> n;
    ADD_FAILURE() << "read past the end";
  } catch (const CArchiveException& e) {
    EXPECT_EQ(e.m_cause, CArchiveException::endOfFile);
    EXPECT_EQ(e.m_strFileName, path);
  }
}

TEST(MemFile, GrowsByItsStep) {
  CMemFile file(10);
  file.Write("abc", 3);
  EXPECT_EQ(file.GetLength(), 3u);
  // Position 25 lies past the end and the write there needs 26 bytes, so the block must grow by
  // more than one step of 10.
  file.Seek(25, CFile::begin);
  file.Write("z", 1);
  EXPECT_EQ(file.GetLength(), 26u);
  EXPECT_EQ(std::memcmp(file.Data(), "abc\0\0", 5), 0) << "the gap is zeros";
  file.SeekToBegin();
  char buf[40];
  EXPECT_EQ(file.Read(buf, 40), 26u);
  EXPECT_EQ(buf[25], 'z');
  file.SetLength(2);
  // Cutting the file pulls the position back from 26 to the new end.
  EXPECT_EQ(file.GetPosition(), 2u);
  EXPECT_EQ(file.GetLength(), 2u);
  try {
    // Three back from position 2 would be -1.
    file.Seek(-3, CFile::current);
    ADD_FAILURE() << "seek before the start";
  } catch (const CFileException& e) {
    EXPECT_EQ(e.m_cause, CFileException::badSeek);
  }
  // Detaching passes the block to the caller, who must release it with std::free, and leaves the
  // file empty.
  BYTE* block = file.Detach();
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(file.GetLength(), 0u);
  std::free(block);
}

TEST(MemFile, AnAttachedBlock) {
  BYTE bytes[4] = {1, 2, 3, 4};
  // Without growth the whole block is the contents, and it never grows.
  CMemFile fixed(bytes, 4);
  EXPECT_EQ(fixed.GetLength(), 4u);
  BYTE b[8];
  EXPECT_EQ(fixed.Read(b, 8), 4u);
  fixed.Seek(2, CFile::begin);
  // Writes straight into the caller's array.
  fixed.Write("\x09", 1);
  EXPECT_EQ(bytes[2], 9);
  // The position is 3 after the last write, so three more bytes would end at 6, past the 4
  // available.
  EXPECT_THROW(fixed.Write("\x01\x02\x03", 3), CMemoryException);
  EXPECT_EQ(fixed.Detach(), bytes);

  // With growth it starts empty and moves to a block of its own when it outgrows the caller's.
  BYTE small[2] = {7, 7};
  CMemFile growing(small, 2, 16);
  EXPECT_EQ(growing.GetLength(), 0u);
  // Two bytes just fit, so they still land in the caller's array; the third one forces the move.
  growing.Write("xy", 2);
  EXPECT_EQ(small[0], 'x');
  growing.Write("z", 1);
  EXPECT_NE(growing.Data(), small);
  EXPECT_EQ(std::memcmp(growing.Data(), "xyz", 3), 0);
}

}  // namespace
