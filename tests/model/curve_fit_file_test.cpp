// Curve-fit definition files: saved and read back through the canvas, refused whole when a count
// does not fit, and the older keyed-store form of the other byte order.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/keyed_store.h"
#include "model/curve_fit_services.h"
#include "platform/bytes.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/fuzz_seed.h"

namespace {

using Bytes = std::vector<uint8_t>;

// The dialog's five buffers and its block.
struct Buffers {
  // Both members are plain byte arrays, so the struct has no padding and operator== can compare it
  // as one run of bytes.
  uint8_t block[24];
  char texts[5][kCustomFitTextSize];
  // Each text becomes ten fill characters with zeros after them, so it is still a terminated
  // string, and Buffers('Z') gives a recognisable "nothing was written" state. With fill 0 all the
  // texts are empty.
  explicit Buffers(char fill) {
    std::memset(block, fill, sizeof block);
    std::memset(texts, 0, sizeof texts);
    for (auto& t : texts) std::memset(t, fill, 10);
  }
  // The result points into this object's own texts, so what a decoder writes through it lands
  // here. The Buffers must outlive the call that uses it.
  CurveFitFileTexts Out() {
    CurveFitFileTexts out;
    for (int i = 0; i < 5; ++i) out.texts[i] = texts[i];
    return out;
  }
  // The bytes behind each terminator count too. When "x" is read over ten Z characters, the result
  // equals a zero-filled sample only if the reader also clears the old characters after the "x".
  bool operator==(const Buffers& o) const { return std::memcmp(this, &o, sizeof *this) == 0; }
};

// x, two parameters, a model with a line end and a statistics text of double-byte characters.
Buffers Sample() {
  Buffers b(0);
  // The bytes run from 1 to 24, all different, so a shifted or swapped byte in the settings block
  // shows up in a comparison.
  for (int i = 0; i < 24; ++i) b.block[i] = uint8_t(i + 1);
  std::strcpy(b.texts[0], "x");
  // An empty text must still take its place in the file, as a count of 0 with no bytes after it.
  std::strcpy(b.texts[1], "");
  std::strcpy(b.texts[2], "a = 1;\r\nb = 2;");
  std::strcpy(b.texts[3], "y = a*exp(b*x)");
  std::strcpy(b.texts[4], "\x82\xa0\x82\xa2 = 0.5\r\n");
  return b;
}

// EXPECT is used because gtest's ASSERT macros cannot return from a function that has a result. If
// the open fails, the test is marked failed and goes on with an empty vector.
Bytes FileBytes(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray a = f.readAll();
  return Bytes(a.begin(), a.end());
}
// A failed ASSERT leaves only this helper, not the test that called it. The file is closed when f
// goes out of scope, so the bytes are on disk before the caller loads them.
void WriteBytes(const QString& path, const Bytes& b) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(reinterpret_cast<const char*>(b.data()), qint64(b.size()));
}
// Overwrites four bytes in place and never grows the vector, so at + 4 must lie within b.
void PutU32(Bytes& b, size_t at, uint32_t v) { pwbytes::PutU32LE(b.data() + at, v); }

class CurveFitFile : public ::testing::Test {
 protected:
  QString Path(const char* name) { return dir_.filePath(QString::fromLatin1(name)); }
  // Save and Load call the same canvas method with the same buffers; only the second argument
  // differs, false to write and true to read.
  bool Save(const QString& path, Buffers& b) {
    return canvas_.ReadOrWriteCurveFitFile(nullptr, false, path.toUtf8().constData(), b.block, b.texts[0], b.texts[1],
                                           b.texts[2], b.texts[3], b.texts[4]);
  }
  bool Load(const QString& path, Buffers& b) {
    return canvas_.ReadOrWriteCurveFitFile(nullptr, true, path.toUtf8().constData(), b.block, b.texts[0], b.texts[1],
                                           b.texts[2], b.texts[3], b.texts[4]);
  }
  QTemporaryDir dir_;
  pwfake::WindowlessCanvas canvas_;
};

// The layout is four signature bytes, a 32-bit version 2, the 24-byte block, then five texts, each
// a 32-bit little-endian count and its bytes without a terminator. For the sample the texts have
// 1, 0, 14, 14 and 12 bytes, so the file has 8 + 24 + 5 * 4 + 41 = 93 bytes.
TEST_F(CurveFitFile, ASavedFileHoldsItsPartsInOrderAndReadsBackEqual) {
  Buffers saved = Sample();
  ASSERT_TRUE(Save(Path("a.wcf"), saved));
  const Bytes file = FileBytes(Path("a.wcf"));
  Bytes expected = {0xB9, 0xFD, 0x20, 0x64, 0x02, 0x00, 0x00, 0x00};
  expected.insert(expected.end(), saved.block, saved.block + 24);
  for (const char* t : saved.texts) {
    const uint32_t n = uint32_t(std::strlen(t));
    for (int k = 0; k < 4; ++k) expected.push_back(uint8_t(n >> (8 * k)));
    expected.insert(expected.end(), t, t + n);
  }
  EXPECT_EQ(file, expected);

  // Starting from Z characters rather than zeros shows that the load replaces or clears what the
  // buffers held.
  Buffers read('Z');
  ASSERT_TRUE(Load(Path("a.wcf"), read));
  EXPECT_TRUE(read == saved);
  ASSERT_TRUE(Save(Path("b.wcf"), read));
  EXPECT_EQ(FileBytes(Path("b.wcf")), file);
}

TEST_F(CurveFitFile, AnotherSignatureWithVersionTwoReadsAsCurrent) {
  Buffers saved = Sample();
  const QByteArray encoded = EncodeCurveFitFile(saved.block, saved.Out());
  Bytes file(encoded.begin(), encoded.end());
  // Only bytes 0 to 3 change; the version at offset 4 stays 2, and that is enough for the reader
  // to take the current form.
  PutU32(file, 0, 0x12345678);
  Buffers read('Z');
  ASSERT_TRUE(DecodeCurveFitFile(file.data(), file.size(), read.block, read.Out()));
  EXPECT_TRUE(read == saved);
}

TEST_F(CurveFitFile, AFileThatDoesNotReadWholeChangesNothing) {
  Buffers saved = Sample();
  const QByteArray encoded = EncodeCurveFitFile(saved.block, saved.Out());
  const Bytes good(encoded.begin(), encoded.end());
  // The first count follows the 8-byte header and the 24-byte block. The last one is found from
  // the end: 93 - 12 - 4 = 77 for the sample.
  const size_t firstCount = 32;
  const size_t lastCount = good.size() - std::strlen(saved.texts[4]) - 4;
  struct Row {
    const char* name;
    Bytes file;
  };
  std::vector<Row> rows;
  {
    // The count fits the file but not the dialog's buffer.
    Bytes b(good.begin(), good.begin() + firstCount);
    b.resize(firstCount + 4 + 5000, 'q');
    PutU32(b, firstCount, 5000);
    rows.push_back({"a text of 5000 bytes", b});
  }
  {
    Bytes b = good;
    // The last text has 12 bytes and the count says 13, so a reader that trusted the count would
    // run one byte beyond the data.
    PutU32(b, lastCount, uint32_t(good.size() - lastCount - 4 + 1));
    rows.push_back({"a count one past the end", b});
  }
  // The cut at 79 leaves two of the four count bytes. The next two rows stop after 12 of the
  // block's 24 bytes and within the 8-byte header.
  rows.push_back({"a count cut short", Bytes(good.begin(), good.begin() + long(lastCount) + 2)});
  rows.push_back({"a block cut short", Bytes(good.begin(), good.begin() + 20)});
  rows.push_back({"less than the header", Bytes(good.begin(), good.begin() + 6)});
  {
    // Version 1: an old store, here of bytes that are none.
    Bytes b = good;
    PutU32(b, 4, 1);
    rows.push_back({"a damaged old store", b});
  }
  for (const Row& row : rows) {
    // Fresh buffers for each row, so that a change made by one bad file cannot hide in the next
    // comparison.
    Buffers before('Z'), read('Z');
    EXPECT_FALSE(DecodeCurveFitFile(row.file.data(), row.file.size(), read.block, read.Out())) << row.name;
    EXPECT_TRUE(read == before) << row.name;
    // The canvas reads the same through a file.
    WriteBytes(Path("bad.wcf"), row.file);
    EXPECT_FALSE(Load(Path("bad.wcf"), read)) << row.name;
    EXPECT_TRUE(read == before) << row.name;
  }
  Buffers read('Z');
  EXPECT_FALSE(Load(Path("missing.wcf"), read));
  EXPECT_TRUE(read == Buffers('Z'));
}

TEST_F(CurveFitFile, AFailedSaveLeavesTheOldFile) {
  Buffers first = Sample();
  ASSERT_TRUE(Save(Path("a.wcf"), first));
  const Bytes old = FileBytes(Path("a.wcf"));
  Buffers second = Sample();
  // The last byte stays zero from Sample(), so this is the longest text the buffer can hold with
  // its terminator.
  std::memset(second.texts[4], 'w', kCustomFitTextSize - 1);
  {
    // The first save, of 93 bytes, would fit under 100; the long text is what makes this one fail.
    // The braces end the limit before the files are checked.
    pwtest::FileSizeLimit limit(100);
    ASSERT_TRUE(limit.active());
    EXPECT_FALSE(Save(Path("a.wcf"), second));
  }
  EXPECT_EQ(FileBytes(Path("a.wcf")), old);
  // A single entry in the folder shows that the failed save left no partial or temporary file
  // beside the old one.
  EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files), QStringList{QStringLiteral("a.wcf")});
}

// ---- the older form ----

// A flat store of the packed layout turned into the other byte order: its header and index
// reversed field by field, its records (plain text) as they are.
Bytes ToOtherOrder(Handle store) {
  Bytes b(*store, *store + pwml_GetHandleSize(store));
  auto swap = [&](size_t at, int n) { std::reverse(b.begin() + long(at), b.begin() + long(at) + n); };
  // The count has to be read before its own bytes are reversed: 3 would otherwise come out as 768
  // and the loop would run far past the index.
  const int count = pwbytes::GetU16LE(b.data() + 8);
  swap(0, 4);
  swap(6, 2);
  swap(8, 2);
  swap(10, 2);
  swap(12, 4);
  // Index entries start at 16 and take 6 bytes, a 2-byte field and a 4-byte one. Entry 1 is
  // therefore reversed at 22 and at 24.
  for (int i = 0; i < count; ++i) {
    swap(16 + size_t(i) * 6, 2);
    swap(18 + size_t(i) * 6, 4);
  }
  return b;
}

// The caller owns the returned handle and must dispose of it.
Handle OldStore(const std::vector<std::pair<int16_t, std::string>>& records) {
  Handle store = NewKeyedStoreV4(kKeyedStoreSparse);
  for (const auto& [key, bytes] : records)
    EXPECT_EQ(KeyedStorePutV4(store, 0, key, bytes.data(), int32_t(bytes.size())), kStatusOK);
  return store;
}

TEST_F(CurveFitFile, AnOldStoreOfTheOtherByteOrderGivesItsFiveTexts) {
  // Record 1 the file header in the file's order, then the texts by key; 3 a counted string.
  Handle store = OldStore({{1, std::string("\x64\x20\xfd\xb9\x00\x01", 6)},
                           {2, std::string("y = a*x + b")},
                           {3, std::string("\x01xyz", 4)},
                           {4, std::string("c = 3")},
                           {5, std::string("a = 1; b = 0")},
                           {6, std::string("\x82\xa0 = 1\r")}});
  // Checked before the bytes are turned round, so that a failure further down points at the reader
  // and not at the store built here.
  ASSERT_EQ(ValidateKeyedStoreV4(store, 0, true), kStatusOK);
  WriteBytes(Path("old.wcf"), ToOtherOrder(store));
  pwml_DisposeHandle(store);
  Buffers read('Z');
  ASSERT_TRUE(Load(Path("old.wcf"), read));
  // Record 3 counts one character, so "yz" behind it is ignored. The keys do not follow the buffer
  // order: records 3, 4, 5, 2 and 6 fill texts 0 to 4.
  EXPECT_STREQ(read.texts[0], "x");
  EXPECT_STREQ(read.texts[1], "c = 3");
  EXPECT_STREQ(read.texts[2], "a = 1; b = 0");
  EXPECT_STREQ(read.texts[3], "y = a*x + b");
  EXPECT_STREQ(read.texts[4], "\x82\xa0 = 1\r");
  // The old form has no settings block.
  EXPECT_TRUE(std::memcmp(read.block, Buffers('Z').block, 24) == 0);
}

// The reader's fuzz target starts from one file of each form, as the writers make them.
TEST_F(CurveFitFile, TheFuzzSeedsAreFilesOfBothForms) {
  Buffers sample = Sample();
  const QByteArray current = EncodeCurveFitFile(sample.block, sample.Out());
  // Records 4 and 6 are left out here, and the decoder must still accept the store. The explicit
  // length of record 1 keeps its zero byte, which would otherwise end the string after four bytes.
  Handle store = OldStore({{1, std::string("\x64\x20\xfd\xb9\x00\x01", 6)},
                           {2, std::string("y = a*x + b")},
                           {3, std::string("\x01x", 2)},
                           {5, std::string("a = 1; b = 0")}});
  const Bytes otherOrder = ToOtherOrder(store);
  pwml_DisposeHandle(store);
  const QByteArray old(reinterpret_cast<const char*>(otherOrder.data()), qsizetype(otherOrder.size()));
  const QString dir = QString(PW_TEST_FIXTURES_DIR) + "/curve_fit_file-seeds/";
  for (const auto& [file, bytes] : {std::pair{"current.wcf", current}, std::pair{"old.wcf", old}}) {
    SCOPED_TRACE(file);
    QByteArray stored;
    // ReadFuzzSeed can only return from itself on a fatal failure; this macro stops the test as
    // well, before stored is used.
    ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(dir + file, bytes, &stored));
    EXPECT_EQ(stored, bytes);
    Buffers read('Z');
    EXPECT_TRUE(DecodeCurveFitFile(reinterpret_cast<const uint8_t*>(stored.constData()), size_t(stored.size()),
                                   read.block, read.Out()));
  }
}

}  // namespace
