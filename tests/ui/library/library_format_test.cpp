/*
 * Pins the bytes of library files and the way a stream is picked for them. Good files come from
 * MakeLibrary, which saves through CPWWinLibrary, or are put together by hand with Writer.
 * ReadWhole drives a stream directly, in the order open, header, items, so that a test sees the
 * stream's own error number. When reading, the contents choose the stream; for a new file the
 * name's extension does. Damage is made by patching a field or cutting a good file, so the offsets
 * in the tests mirror the layouts and must change with them.
 */
#include "ui/library/library_format.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "tests/ui/library/library_fixture.h"
#include "ui/library/chart_library.h"
#include "ui/library/library_stream.h"

namespace {

using namespace pwlibtest;

// The copy covers the whole struct, padding included, so comparing two results is as strict as
// memcmp.
Bytes TemplateBytes(const LibraryTemplate& t) {
  const auto* p = reinterpret_cast<const uint8_t*>(&t);
  return Bytes(p, p + sizeof t);
}

// Adds the items to a new library at the path and closes it.
void MakeLibrary(const QString& path, int items) {
  CPWWinLibrary lib;
  int32_t code = 0;
  // A failed ASSERT_TRUE leaves only this helper and the calling test runs on, so a caller that
  // needs the file checks it itself, as the damage test does with ReadWhole.
  ASSERT_TRUE(lib.Open(path, &code, true));
  for (int i = 0; i < items; ++i) {
    SampleItem item(i * 16);
    LibraryTemplate t = NewTemplate(QString("item %1").arg(i));
    ASSERT_TRUE(lib.AddItem(&t, &item.data));
  }
  ASSERT_TRUE(lib.Close(true));
}

// 0 when the header, the record and every item read; -1 when no stream is made, -2 when the
// stream does not open; else the stream's error.
int32_t ReadWhole(const QString& path) {
  CPWWinLibrary lib;
  std::unique_ptr<PWLibStream> s(MakeLibStreamForFile(path));
  if (!s) return -1;
  if (!s->Open(path, false)) return -2;
  if (!s->ReadHeaderFromFile(&lib)) return s->GetError();
  for (int32_t i = 0; i < pwlibrary::RecordCount(lib.GetRecord()); ++i) {
    LibraryTemplate t;
    // EXPECT, since gtest's ASSERT macros return void and cannot stand in a function that returns
    // a number.
    EXPECT_TRUE(pwlibrary::GetTemplate(lib.GetRecord(), i, &t));
    LibraryItemData data;
    const bool ok = s->ReadItem(&t, &data);
    // Released before ok is looked at, so blocks read ahead of a failure do not leak on the early
    // return.
    data.DisposeBlocks();
    if (!ok) return s->GetError();
  }
  return 0;
}

// The code-70 head up to, but without, the record length; the test adds the length and the record.
Writer CommonHead() {
  uint8_t head[pwlibrary::kCommonHeaderSize];
  pwlibrary::EncodeCommonHeader(0, head);
  Writer w;
  w.add(Bytes(head, head + sizeof head));
  return w;
}

using LibraryFormat = LibraryTest;

TEST_F(LibraryFormat, NewFilesStartByteExact) {
  CPWWinLibrary lib6;
  int32_t code = 0;
  ASSERT_TRUE(lib6.Open(Path("x.lb6"), &code, true));
  EXPECT_EQ(code, 60);
  const Bytes six = ReadAll(Path("x.lb6"));
  // After 16 bytes of head comes the record length, 528: 2 bytes of view flags, 2 of template
  // count, 4 of library id (0x4000 is 16384) and 520 for the path.
  const Bytes head6 = Writer()
                          .u32(16).u32(0xBEEFFEEBu).u32(60).u16(1).u16(0)
                          .u32(528).u16(0).u16(0).u32(0x4000)
                          .zeros(520)
                          .v;
  EXPECT_EQ(six, head6);
  EXPECT_EQ(lib6.GetPath(), Path("x.lb6"));

  CPWWinLibrary lib7;
  ASSERT_TRUE(lib7.Open(Path("x.lb7"), &code, true));
  EXPECT_EQ(code, 70);
  // The record length of 6 is made of 4 bytes of flags and count, the lone zero byte of an empty
  // path, and one 0xBB that brings 5 up to an even length.
  const Bytes head7 = Writer()
                          .add({0xFF, 0x2A, 0, 0, 0x64, 0, 0, 0, 0xBC, 0x02, 0, 0, 7, 0, 0, 0})
                          .add({1, 0xFF, 0, 0}).u32(0).u16(0)
                          .add({0xB0, 0x01, 0x55, 0x20, 0x06, 0x94, 0x11, 0xE2, 0x89, 0x2E,
                                0x2E, 0x00, 0x20, 0x0C, 0x9A, 0x66})
                          .u32(6).add({0, 0, 0, 0, 0, 0xBB})
                          .v;
  EXPECT_EQ(ReadAll(Path("x.lb7")), head7);
  EXPECT_EQ(TempFiles(), 0);
  EXPECT_TRUE(lib6.Close(true));
  EXPECT_TRUE(lib7.Close(true));
}

// The last extension counts and its case does not: a.lb7.bak ends in .bak and gets code 60, as
// does a name without an extension.
TEST_F(LibraryFormat, NewFileStreamByExtension) {
  struct Row {
    const char* name;
    int32_t code;
  };
  for (const Row& r : {Row{"X.LB7", 70}, Row{"a.Lb7", 70}, Row{"y.lib", 60}, Row{"noext", 60},
                       Row{"a.lb7.bak", 60}, Row{"x.lb6", 60}}) {
    std::unique_ptr<PWLibStream> s(MakeLibStreamForExtension(Path(r.name)));
    EXPECT_EQ(s->GetFormatCode(), r.code) << r.name;
  }
}

TEST_F(LibraryFormat, IdentificationTable) {
  const Bytes common600 = Writer()
                              .add({0xFF, 0x2A, 0, 0}).u32(100).u32(600).u32(6)
                              .add({1, 0xFF, 0, 0}).u32(0).u16(0)
                              .add({0xA7, 0xF1, 0x8E, 0xFA, 0xC7, 0x03, 0x4C, 0x68, 0xAC, 0x82,
                                    0x12, 0xF9, 0x4D, 0xD8, 0xD2, 0x9A})
                              .u32(6).add({0, 0, 0, 0, 0, 0xBB})
                              .v;
  struct Row {
    const char* what;
    Bytes bytes;
    int32_t code;
    // Set for the stream that takes whatever is not recognised; it reports file code 50 and
    // refuses to open.
    bool mac;
  };
  // The row for the other byte order holds 16 and 0xBEEFFEEB with their bytes reversed. It counts
  // as unrecognised, like a zero or negative code and a file too short for the head.
  const Row rows[] = {
      {"60", Header60(60, 1, 0, 528).zeros(528).v, 60, false},
      {"50", Header60(50, 1, 0, 268).zeros(268).v, 50, false},
      {"40", Header60(40, 1, 0, 528).zeros(528).v, 40, false},
      {"36", Header60(36, 1, 0, 0).v, 36, false},
      {"code 0", Header60(0, 1, 0, 528).zeros(528).v, 0, true},
      {"negative code", Header60(-5, 1, 0, 528).zeros(528).v, 0, true},
      {"other byte order", Writer().u32(0x10000000).u32(0xEBFEEFBEu).zeros(8).v, 0, true},
      {"version 600", common600, 70, false},
      {"no library", Bytes(64, 0x41), 0, true},
      {"short", Bytes(5, 0), 0, true},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WriteAll(Path("f.dat"), r.bytes);
    EXPECT_EQ(pwlibrary::IdentifyLibraryFile(Path("f.dat")), r.code);
    std::unique_ptr<PWLibStream> s(MakeLibStreamForFile(Path("f.dat")));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->IsMacLibrary(), r.mac);
    EXPECT_EQ(s->FileFormatCode(), r.mac ? 50 : r.code);
    if (r.mac) {
      EXPECT_FALSE(s->Open(Path("f.dat"), false));
    }
  }
  // The version-600 identifier reads as code 70 through a library, whatever the name.
  WriteAll(Path("old.dat"), common600);
  CPWWinLibrary lib;
  int32_t code = 0;
  EXPECT_TRUE(lib.Open(Path("old.dat"), &code, false));
  EXPECT_EQ(code, 70);
  EXPECT_FALSE(dynamic_cast<PWCommonLibStream*>(lib.stream()) == nullptr);
  // A file that is not there gives -1, apart from the 0 of an unrecognised one, and gets no stream
  // at all.
  EXPECT_EQ(pwlibrary::IdentifyLibraryFile(Path("missing.lb6")), -1);
  EXPECT_EQ(MakeLibStreamForFile(Path("missing.lb6")), nullptr);
}

TEST_F(LibraryFormat, ByteOrderWordsOtherThanOneFail) {
  for (int16_t order : {int16_t(1), int16_t(0), int16_t(2), int16_t(512)}) {
    SCOPED_TRACE(order);
    WriteAll(Path("o.lb6"), Header60(60, order, 0, 528).zeros(528).v);
    // The stream opens with any of these words and fails later, in reading: an open failure would
    // show as -2 and not as 7001.
    EXPECT_EQ(ReadWhole(Path("o.lb6")), order == 1 ? 0 : 7001);
  }
}

TEST_F(LibraryFormat, VersionFiveLibraryByBytes) {
  // Head of 268 bytes (8-bit path), one template of 80 bytes with an 8-bit name.
  const Bytes name = {0x96, 0x5F, 0x83, 0x4F, 0x83, 0x89, 0x83, 0x74};
  Writer rec;
  // The path field has 260 bytes here against 520 in code 60, so the head is 4 + 4 + 260 = 268.
  rec.u16(1).u16(1).u32(99);
  rec.add({'C', ':', '\\', 'x'}).zeros(256);
  // Six single bytes with the kind, 3, at index 4, two zero bytes, 64 for the name, then the item
  // id and a final zero: 8 + 64 + 8 = 80.
  rec.add({50, 1, 2, 0, 3, 7}).u16(0).add(name).zeros(64 - name.size()).u32(8200).u32(0);
  ASSERT_EQ(rec.v.size(), 348u);
  WriteAll(Path("old.lib"), Header60(50, 1, 1, 348).add(rec.v).v);
  CPWWinLibrary lib;
  int32_t code = 0;
  ASSERT_TRUE(lib.Open(Path("old.lib"), &code, false));
  EXPECT_EQ(code, 50);
  LibraryTemplate t;
  ASSERT_TRUE(lib.FindItem(8200, &t));
  EXPECT_EQ(pwlibrary::TemplateName(t), QString::fromUtf8("棒グラフ"));
  EXPECT_EQ(t.kind, 3);
  EXPECT_EQ(lib.GetViewFlags(), 1);
  // The stored id and path are never used.
  EXPECT_EQ(lib.GetLibraryId(), 16384);
  EXPECT_EQ(pwlibrary::RecordLibraryId(lib.GetRecord()), 16384);
  EXPECT_EQ(lib.GetPath(), Path("old.lib"));
}

TEST_F(LibraryFormat, DamagedFilesFailWithTheirNumbers) {
  MakeLibrary(Path("good.lb6"), 2);
  const Bytes good = ReadAll(Path("good.lb6"));
  ASSERT_EQ(ReadWhole(Path("good.lb6")), 0);
  CPWWinLibrary probe;
  int32_t code = 0;
  ASSERT_TRUE(probe.Open(Path("good.lb6"), &code, false));
  LibraryTemplate first, second;
  ASSERT_TRUE(probe.FindItem(8192, &first));
  // Item ids start at 8192 and run on by one, so this also proves that the second template was
  // saved.
  ASSERT_TRUE(probe.FindItem(8193, &second));
  ASSERT_TRUE(probe.Close(false));
  const int32_t table = first.blockTableOffset;

  // Overwrites four little-endian bytes in a copy, so a row differs from the good file in one
  // field. The position must leave four bytes before the end.
  const auto patched = [&](size_t at, uint32_t value) {
    Bytes b = good;
    pwbytes::PutU32LE(b.data() + at, value);
    return b;
  };
  struct Row {
    const char* what;
    Bytes bytes;
    int32_t error;
  };
  // A block table has 8 bytes of head and 12-byte entries, so table + 8 + 12 + 4 is the offset
  // field of the second entry. The first template starts at 20 + 528 = 548 and its table offset
  // sits 140 bytes in, at 688. In the code-70 row 0xE8 0x03 is a count of 1000 in a record of 6
  // bytes.
  const Row rows[] = {
      {"record length past the file", patched(16, 0x7FFFFFF0u), 7004},
      {"count past the record", Header60(60, 1, 1, 528).u16(0).u16(1).zeros(524).v, 7001},
      {"count past a code-70 record", CommonHead().u32(6).add({0, 0, 0xE8, 0x03, 0, 0xBB}).v,
       7001},
      {"table count 1000", patched(size_t(table), 1000), 7004},
      {"a block past the end", patched(size_t(table) + 8 + 12 + 4, uint32_t(good.size())), 7004},
      {"a negative block offset", patched(size_t(table) + 8 + 12 + 4, 0xFFFFFFF0u), 7004},
      {"a table past the end", patched(20 + 528 + 136 + 4, uint32_t(good.size()) + 4), 7004},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WriteAll(Path("bad.lb6"), r.bytes);
    EXPECT_EQ(ReadWhole(Path("bad.lb6")), r.error);
  }
  // Every cut of a good file fails, and with a reason.
  for (size_t n = 0; n < good.size(); ++n) {
    WriteAll(Path("cut.lb6"), Bytes(good.begin(), good.begin() + long(n)));
    const int32_t e = ReadWhole(Path("cut.lb6"));
    // A result of -1 is not accepted: even a cut to nothing must get a stream, and the failure
    // must come from opening or reading it.
    EXPECT_TRUE(e == -2 || e == 7001 || e == 7004) << n << ": " << e;
  }
  (void)second;
}

TEST_F(LibraryFormat, CodeSeventyTemplatesPadAndReadBack) {
  CPWWinLibrary lib;
  int32_t code = 0;
  ASSERT_TRUE(lib.Open(Path("p.lb7"), &code, true));
  SampleItem item(3);
  LibraryTemplate t = NewTemplate(QString::fromUtf8("グラフ"), kTemplateKindCharts);
  t.chartFamily = 9;
  t.chartType = 11;
  ASSERT_TRUE(lib.AddItem(&t, &item.data));
  ASSERT_TRUE(lib.Close(true));
  // The template goes out in the portable layout, padded to 4 bytes with 0xBB.
  const Bytes file = ReadAll(Path("p.lb7"));
  // The length follows 42 bytes of head, so the record itself starts at 46.
  const uint32_t length = pwbytes::GetU32LE(file.data() + 42);
  ASSERT_LE(46 + size_t(length), file.size());
  const uint8_t* rec = file.data() + 46;
  EXPECT_EQ(pwbytes::GetU16LE(rec + 2), 1);
  const QByteArray path = Path("p.lb7").toUtf8();
  // Flags and count take 4 bytes, then comes the path in UTF-8 with its zero. A path of 20 bytes
  // gives 25, padded to 26.
  const size_t head = 4 + size_t(path.size()) + 1;
  const size_t headPadded = head + (head % 2);
  for (size_t i = head; i < headPadded; ++i) EXPECT_EQ(rec[i], 0xBB);
  const uint8_t* tp = rec + headPadded;
  EXPECT_EQ(Bytes(tp, tp + 6), (Bytes{70, 1, kTemplatePicture | kTemplateElements, 9, 3, 11}));
  EXPECT_EQ(pwbytes::GetI32LE(tp + 6), 8192);
  const size_t templateBytes = length - headPadded;
  EXPECT_EQ(templateBytes % 4, 0u);
  const QByteArray utf8 = QString::fromUtf8("グラフ").toUtf8();
  const Bytes name(utf8.begin(), utf8.end());
  // The name is searched for, not read at a fixed offset. It must be the last field, since after
  // its zero byte only padding may follow.
  const auto* found = std::search(tp, tp + templateBytes, name.begin(), name.end());
  ASSERT_NE(found, tp + templateBytes);
  size_t i = size_t(found - tp) + size_t(name.size());
  EXPECT_EQ(tp[i++], 0);
  // Lets i equal templateBytes, the case where the zero is the last byte and no padding is needed.
  EXPECT_LT(i, templateBytes + 1);
  for (; i < templateBytes; ++i) EXPECT_EQ(tp[i], 0xBB) << i;

  CPWWinLibrary back;
  ASSERT_TRUE(back.Open(Path("p.lb7"), &code, false));
  LibraryTemplate r;
  ASSERT_TRUE(back.FindItem(8192, &r));
  // All but the offset, which the save moved when the path entered the record.
  const Bytes read = TemplateBytes(r), added = TemplateBytes(t);
  // Byte 140 is where the block table offset begins, the same place the damage test patches in a
  // code-60 template.
  EXPECT_EQ(Bytes(read.begin(), read.begin() + 140), Bytes(added.begin(), added.begin() + 140));
  LibraryItemData data;
  ASSERT_TRUE(back.ReadItem(&r, &data));
  EXPECT_EQ(BytesOf(data.picture), BytesOf(item.data.picture));
  EXPECT_EQ(BytesOf(data.elements), BytesOf(item.data.elements));
  data.DisposeBlocks();
}

}  // namespace
