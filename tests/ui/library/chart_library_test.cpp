#include "ui/library/chart_library.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>

#include "platform/file/cfile.h"
#include "tests/ui/library/library_fixture.h"
#include "translate/document/library_conversion.h"
#include "core/keyed_store.h"
#include "tests/fakes/model/windowless_canvas.h"
#include "ui/library/library_drop.h"

namespace {

using namespace pwlibtest;

using ChartLibrary = LibraryTest;

struct Opened {
  CPWWinLibrary lib;
  bool ok = false;
  int32_t code = 0;
  Opened(const QString& path, bool create) { ok = lib.Open(path, &code, create); }
};

void AddSamples(CPWLibrary* lib, int count, int seed = 0) {
  for (int i = 0; i < count; ++i) {
    SampleItem item(seed + i * 16);
    LibraryTemplate t = NewTemplate(QString("item %1").arg(i));
    ASSERT_TRUE(lib->AddItem(&t, &item.data));
  }
}

struct stat StatOf(const QString& path) {
  struct stat st {};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st;
}

TEST_F(ChartLibrary, ItemsReopenByteEqualAndPictureAlone) {
  for (const char* name : {"two.lb6", "two.lb7"}) {
    SCOPED_TRACE(name);
    {
      Opened o(Path(name), true);
      ASSERT_TRUE(o.ok);
      AddSamples(&o.lib, 2, 5);
      ASSERT_TRUE(o.lib.Close(true));
    }
    Opened o(Path(name), false);
    ASSERT_TRUE(o.ok);
    EXPECT_FALSE(o.lib.IsReadOnly());
    EXPECT_EQ(o.lib.CountItems(3), 2);
    for (int i = 0; i < 2; ++i) {
      SampleItem expected(5 + i * 16);
      LibraryTemplate t;
      ASSERT_TRUE(o.lib.FindItem(8192 + i, &t));
      EXPECT_EQ(pwlibrary::TemplateName(t), QString("item %1").arg(i));
      LibraryItemData data;
      ASSERT_TRUE(o.lib.ReadItem(&t, &data));
      for (int32_t id = 1; id <= 10; ++id) {
        if (id == 3) continue;
        EXPECT_EQ(BytesOf(*data.Block(id)), BytesOf(*expected.data.Block(id))) << id;
      }
      // The drawing is what the converters make of it for the code, and no more.
      Handle stored = PWIO::LibraryElementsToFileVersion(expected.data.elements, o.code);
      Handle converted = PWIO::LibraryElementsFromFileVersion(stored, o.code, false);
      EXPECT_EQ(BytesOf(data.elements), BytesOf(converted));
      if (o.code == 70) {
        EXPECT_EQ(BytesOf(data.elements), BytesOf(expected.data.elements));
      }
      pwml_DisposeHandle(converted);
      pwml_DisposeHandle(stored);
      data.DisposeBlocks();
    }
    // The picture comes alone: a drawing block that no longer converts does not stop it.
    LibraryTemplate t;
    ASSERT_TRUE(o.lib.FindItem(8193, &t));
    ASSERT_TRUE(o.lib.Close(false));
    Bytes file = ReadAll(Path(name));
    const int32_t elementsAt = pwbytes::GetI32LE(file.data() + t.blockTableOffset + 8 + 24 + 4);
    file[size_t(elementsAt)] ^= 0x5A;
    file[size_t(elementsAt) + 1] ^= 0x5A;
    WriteAll(Path(name), file);
    Opened again(Path(name), false);
    ASSERT_TRUE(again.ok);
    Handle picture = nullptr;
    ASSERT_TRUE(again.lib.ReadItemPicture(&t, &picture));
    SampleItem expected(5 + 16);
    EXPECT_EQ(BytesOf(picture), BytesOf(expected.data.picture));
    pwml_DisposeHandle(picture);
  }
}

TEST_F(ChartLibrary, IdsOfLibrariesAndItems) {
  Opened a(Path("a.lb6"), true);
  Opened b(Path("b.lb7"), true);
  ASSERT_TRUE(a.ok && b.ok);
  EXPECT_EQ(a.lib.GetLibraryId(), 16384);
  EXPECT_EQ(b.lib.GetLibraryId(), 16385);
  AddSamples(&a.lib, 2);
  LibraryTemplate t;
  EXPECT_TRUE(a.lib.FindItem(8192, &t));
  EXPECT_TRUE(a.lib.FindItem(8193, &t));
  ASSERT_TRUE(a.lib.Save());
  const int64_t full = StatOf(Path("a.lb6")).st_size;

  ASSERT_TRUE(a.lib.DeleteItem(8193));
  EXPECT_FALSE(a.lib.DeleteItem(9999));
  // Deleted, yet counted and found until the save.
  EXPECT_EQ(a.lib.CountItems(3), 2);
  EXPECT_EQ(a.lib.CountItems(1), 1);
  EXPECT_TRUE(a.lib.FindItem(8193, &t));
  ASSERT_TRUE(a.lib.Save());
  EXPECT_EQ(a.lib.CountItems(3), 1);
  EXPECT_FALSE(a.lib.FindItem(8193, &t));
  EXPECT_LT(StatOf(Path("a.lb6")).st_size, full);
  AddSamples(&a.lib, 1);
  EXPECT_TRUE(a.lib.FindItem(8193, &t));
  ASSERT_TRUE(a.lib.Close(true));

  Opened again(Path("a.lb6"), false);
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(again.lib.GetLibraryId(), 16386);
  EXPECT_EQ(pwlibrary::RecordLibraryId(again.lib.GetRecord()), 16386);
  EXPECT_EQ(again.lib.CountItems(3), 2);
}

TEST_F(ChartLibrary, SaveRewritesOnlyAChangedLibrary) {
  Opened o(Path("s.lb6"), true);
  ASSERT_TRUE(o.ok);
  AddSamples(&o.lib, 1);
  ASSERT_TRUE(o.lib.Save());
  const struct stat before = StatOf(Path("s.lb6"));
  ASSERT_TRUE(o.lib.Save());
  const struct stat same = StatOf(Path("s.lb6"));
  EXPECT_EQ(same.st_ino, before.st_ino);
  EXPECT_EQ(same.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  o.lib.SetViewFlags(1);
  ASSERT_TRUE(o.lib.Save());
  EXPECT_NE(StatOf(Path("s.lb6")).st_ino, before.st_ino);
  EXPECT_EQ(TempFiles(), 0);
  ASSERT_TRUE(o.lib.Close(false));
  Opened back(Path("s.lb6"), false);
  EXPECT_EQ(back.lib.GetViewFlags(), 1);
}

// A file whose writes fail once the temporary file of a save is written.
class FailingFile : public CFile {
 public:
  void Write(const void* buffer, UINT count) override {
    if (GetFilePath().contains("/_pw")) AfxThrowFileException(CFileException::diskFull, 28, GetFilePath());
    CFile::Write(buffer, count);
  }
};

TEST_F(ChartLibrary, AFailedSaveLeavesTheLibrary) {
  Opened o(Path("f.lb7"), true);
  ASSERT_TRUE(o.ok);
  AddSamples(&o.lib, 2);
  ASSERT_TRUE(o.lib.Save());
  ASSERT_TRUE(o.lib.RenameItem(8192, QString::fromUtf8("改名")));
  ASSERT_TRUE(o.lib.DeleteItem(8193));
  const Bytes before = ReadAll(Path("f.lb7"));
  LibraryTemplate t;
  ASSERT_TRUE(o.lib.FindItem(8192, &t));
  const int32_t offset = t.blockTableOffset;

  // Set after the library's own file is open: only the save's files fail.
  const LibraryFileFactory old = SetLibraryFileFactory([] { return new FailingFile; });
  boxes_ = 0;
  EXPECT_FALSE(o.lib.Save());
  SetLibraryFileFactory(old);
  EXPECT_EQ(ReadAll(Path("f.lb7")), before);
  EXPECT_TRUE(o.lib.stream()->IsModified());
  EXPECT_EQ(o.lib.stream()->GetError(), CFileException::diskFull);
  EXPECT_EQ(boxes_, 1);
  EXPECT_EQ(TempFiles(), 0);
  ASSERT_TRUE(o.lib.FindItem(8192, &t));
  EXPECT_EQ(t.blockTableOffset, offset);
  // The item still reads from the old file, and the next save goes through.
  LibraryItemData data;
  EXPECT_TRUE(o.lib.ReadItem(&t, &data));
  data.DisposeBlocks();
  ASSERT_TRUE(o.lib.Save());
  EXPECT_FALSE(o.lib.stream()->IsModified());
  EXPECT_EQ(o.lib.CountItems(3), 1);
  ASSERT_TRUE(o.lib.Close(false));
  Opened back(Path("f.lb7"), false);
  ASSERT_TRUE(back.lib.FindItem(8192, &t));
  EXPECT_EQ(pwlibrary::TemplateName(t), QString::fromUtf8("改名"));
  LibraryItemData again;
  EXPECT_TRUE(back.lib.ReadItem(&t, &again));
  again.DisposeBlocks();
}

TEST_F(ChartLibrary, LockedFileOpensReadOnly) {
  {
    Opened o(Path("l.lb6"), true);
    ASSERT_TRUE(o.ok);
    AddSamples(&o.lib, 1);
    ASSERT_TRUE(o.lib.Close(true));
  }
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  const QByteArray path = QFile::encodeName(Path("l.lb6"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(path.constData(), O_RDWR);
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char ok = 0;
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  {
    Opened o(Path("l.lb6"), false);
    EXPECT_TRUE(o.ok);
    EXPECT_TRUE(o.lib.IsReadOnly());
    EXPECT_EQ(o.lib.stream(), nullptr);
    LibraryTemplate t;
    ASSERT_TRUE(o.lib.FindItem(8192, &t));
    EXPECT_FALSE(o.lib.RenameItem(8192, "x"));
    EXPECT_FALSE(o.lib.DeleteItem(8192));
    SampleItem no(0);
    LibraryTemplate added = NewTemplate("n");
    EXPECT_FALSE(o.lib.AddItem(&added, &no.data));
    // Reading opens the file for the read alone.
    LibraryItemData data;
    EXPECT_TRUE(o.lib.ReadItem(&t, &data));
    EXPECT_EQ(o.lib.stream(), nullptr);
    EXPECT_TRUE(o.lib.IsReadOnly());
    data.DisposeBlocks();
    // A new file is not made over a held one.
    Opened over(Path("l.lb6"), true);
    EXPECT_FALSE(over.ok);
  }
  (void)!::write(done[1], "x", 1);
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
  Opened free(Path("l.lb6"), false);
  EXPECT_TRUE(free.ok);
  EXPECT_FALSE(free.lib.IsReadOnly());
  EXPECT_NE(free.lib.stream(), nullptr);
}

TEST_F(ChartLibrary, OpenFailures) {
  struct Row {
    QString path;
    bool create;
    int boxes;
  };
  const Row rows[] = {
      {Path("missing.lb6"), false, 0},
      {Path("no/such/folder/x.lb6"), false, 1},
      {Path("no/such/folder/x.lb6"), true, 1},
      {Path(QString(300, QLatin1Char('a')) + ".lb6"), true, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.path.toStdString());
    boxes_ = 0;
    Opened o(r.path, r.create);
    EXPECT_FALSE(o.ok);
    EXPECT_EQ(o.lib.stream(), nullptr);
    EXPECT_EQ(boxes_, r.boxes);
    EXPECT_FALSE(o.lib.Close(false));
  }
  EXPECT_EQ(TempFiles(), 0);
}

TEST_F(ChartLibrary, CommonLibraryUnderAnotherNameSavesWhole) {
  {
    Opened o(Path("y.lb7"), true);
    ASSERT_TRUE(o.ok);
    AddSamples(&o.lib, 2, 9);
    ASSERT_TRUE(o.lib.Close(true));
  }
  ASSERT_TRUE(QFile::rename(Path("y.lb7"), Path("y.dat")));
  {
    Opened o(Path("y.dat"), false);
    ASSERT_TRUE(o.ok);
    EXPECT_EQ(o.code, 70);
    ASSERT_TRUE(o.lib.RenameItem(8193, "second"));
    ASSERT_TRUE(o.lib.Close(true));
  }
  EXPECT_EQ(ReadAll(Path("y.dat"))[0], 0xFF);
  Opened o(Path("y.dat"), false);
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(o.code, 70);
  for (int i = 0; i < 2; ++i) {
    LibraryTemplate t;
    ASSERT_TRUE(o.lib.FindItem(8192 + i, &t));
    EXPECT_EQ(pwlibrary::TemplateName(t), i == 0 ? QString("item 0") : QString("second"));
    LibraryItemData data;
    ASSERT_TRUE(o.lib.ReadItem(&t, &data));
    SampleItem expected(9 + i * 16);
    for (int32_t id = 1; id <= 10; ++id)
      EXPECT_EQ(BytesOf(*data.Block(id)), BytesOf(*expected.data.Block(id))) << id;
    data.DisposeBlocks();
  }
}

// A code-60 library of one item whose drawing block is not a drawing.
Bytes OneItemFile(int32_t code, const Bytes& elements) {
  Writer t;
  t.u8(code).u8(1).u8(kTemplateElements).u8(0).u8(kTemplateKindPicture).u8(0).u16(0);
  t.zeros(128).u32(8192).u32(16 + 4 + 528 + 144);
  Writer w = Header60(code, 1, 1, 528 + 144);
  w.u16(0).u16(1).u32(0).zeros(520).add(t.v);
  const uint32_t blocks = uint32_t(w.v.size()) + 128;
  w.u32(10).u32(0);
  for (uint32_t id = 1; id <= 10; ++id)
    w.u32(id).u32(blocks).u32(id == 3 ? uint32_t(elements.size()) : 0);
  return w.add(elements).v;
}

TEST_F(ChartLibrary, CodeSixtyDrawingThatDoesNotConvertComesBackAsStored) {
  const Bytes junk = {1, 2, 3, 4, 5, 6, 7};
  WriteAll(Path("e.lb6"), OneItemFile(60, junk));
  Opened o(Path("e.lb6"), false);
  ASSERT_TRUE(o.ok);
  LibraryTemplate t;
  ASSERT_TRUE(o.lib.FindItem(8192, &t));
  LibraryItemData data;
  ASSERT_TRUE(o.lib.ReadItem(&t, &data));
  EXPECT_EQ(BytesOf(data.elements), junk);
  data.DisposeBlocks();
  // Under another code the same block fails the item.
  WriteAll(Path("e.lib"), OneItemFile(40, junk));
  Opened forty(Path("e.lib"), false);
  ASSERT_TRUE(forty.ok);
  ASSERT_TRUE(forty.lib.FindItem(8192, &t));
  EXPECT_FALSE(forty.lib.ReadItem(&t, &data));
  EXPECT_EQ(data.elements, nullptr);
  EXPECT_EQ(forty.lib.stream()->GetError(), 7003);
}

TEST_F(ChartLibrary, ReadOnlyMarkKeepsTheLibraryUnchanged) {
  Opened o(Path("r.lb6"), true);
  ASSERT_TRUE(o.ok);
  AddSamples(&o.lib, 1);
  ASSERT_TRUE(o.lib.Save());
  const Bytes before = ReadAll(Path("r.lb6"));
  o.lib.SetReadOnly(true);
  EXPECT_TRUE(o.lib.IsReadOnly());
  EXPECT_FALSE(o.lib.RenameItem(8192, "x"));
  EXPECT_FALSE(o.lib.DeleteItem(8192));
  o.lib.SetViewFlags(1);
  EXPECT_TRUE(o.lib.Close(true));
  EXPECT_EQ(ReadAll(Path("r.lb6")), before);
  EXPECT_TRUE(o.lib.IsReadOnly());
  LibraryTemplate t;
  ASSERT_TRUE(o.lib.FindItem(8192, &t));
  LibraryItemData data;
  EXPECT_TRUE(o.lib.ReadItem(&t, &data));
  EXPECT_TRUE(o.lib.IsReadOnly());
  data.DisposeBlocks();
}

}  // namespace

namespace {

using namespace pwlibtest;

// A common library (its format identifier damaged past recognition, so read as code 70 by its
// first bytes) whose first item's drawing holds a movie, and whose second item points past the
// file. The movie's two data handles hang off the converted drawing by slot: the item holds them,
// so that reading the item, its picture, and saving the library leave nothing allocated.
class MovieInDrawing : public LibraryTest {
 protected:
  void SetUp() override {
    LibraryTest::SetUp();
    const Bytes fixture =
        ReadAll(QString(PW_TEST_FIXTURES_DIR) + "/library/mac-layout-leaks-3-handles.bin");
    ASSERT_EQ(fixture.size(), 998u);
    WriteAll(Path("movie.lb7"), fixture);
  }
};

TEST_F(MovieInDrawing, ItemsReadAndPicturesLeaveNothingAllocated) {
  const int32_t before = pwml_AllocatedHandleCount();
  {
    CPWWinLibrary lib;
    int32_t code = 0;
    ASSERT_TRUE(lib.Open(Path("movie.lb7"), &code, false));
    EXPECT_EQ(code, 70);
    ASSERT_EQ(lib.CountItems(3), 2);
    LibraryTemplate first, second;
    ASSERT_TRUE(pwlibrary::GetTemplate(lib.GetRecord(), 0, &first));
    ASSERT_TRUE(pwlibrary::GetTemplate(lib.GetRecord(), 1, &second));
    const int32_t open = pwml_AllocatedHandleCount();

    LibraryItemData data;
    ASSERT_TRUE(lib.ReadItem(&first, &data));
    ASSERT_NE(data.elements, nullptr);
    EXPECT_EQ(data.held.size(), 2u);  // the movie's two data
    data.DisposeItem();
    EXPECT_TRUE(data.held.empty());

    EXPECT_FALSE(lib.ReadItem(&second, &data));
    EXPECT_EQ(lib.stream()->GetError(), 7004);
    EXPECT_EQ(data.elements, nullptr);
    EXPECT_TRUE(data.held.empty());

    Handle picture = nullptr;
    ASSERT_TRUE(lib.ReadItemPicture(&first, &picture));
    EXPECT_EQ(pwml_GetHandleSize(picture), 40);
    pwml_DisposeHandle(picture);
    EXPECT_FALSE(lib.ReadItemPicture(&second, &picture));
    EXPECT_EQ(picture, nullptr);
    // The block table read last is the stream's until it closes.
    EXPECT_LE(pwml_AllocatedHandleCount(), open + 1);
    lib.Close(false);
  }
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
}

// The damaged item does not write back: the save fails with the write error and leaves the file
// and the books as they were, the movie's handles released with the copied item.
TEST_F(MovieInDrawing, AFailedSaveKeepsNoneOfTheMoviesHandles) {
  const Bytes original = ReadAll(Path("movie.lb7"));
  const int32_t before = pwml_AllocatedHandleCount();
  {
    CPWWinLibrary lib;
    int32_t code = 0;
    ASSERT_TRUE(lib.Open(Path("movie.lb7"), &code, false));
    LibraryTemplate second;
    ASSERT_TRUE(pwlibrary::GetTemplate(lib.GetRecord(), 1, &second));
    // The item past the file goes, so that the save copies the movie's item alone.
    ASSERT_TRUE(lib.DeleteItem(second.itemId));
    EXPECT_FALSE(lib.Save());
    EXPECT_EQ(lib.stream()->GetError(), 7002);
    lib.Close(false);
  }
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  EXPECT_EQ(ReadAll(Path("movie.lb7")), original);
  EXPECT_EQ(TempFiles(), 0);
}

}  // namespace

namespace {

using namespace pwlibtest;

// An item of two charts: their settings stores, a data link of the first, and the sample's
// picture and drawing.
void AddChartsItem(CPWLibrary* lib) {
  SampleItem item(9);
  LibraryItemData& d = item.data;
  d.charts = NewKeyedStore(kKeyedStoreSparse);
  const int16_t type = 1;
  for (int16_t id = 1; id <= 2; ++id) {
    Handle settings = NewKeyedStore(kKeyedStoreSparse);
    KeyedStorePut(settings, 0, 1, &type, 2);
    KeyedStorePutHandle(d.charts, 0, id, settings);
    pwml_DisposeHandle(settings);
  }
  d.dataLinks = NewKeyedStore(kKeyedStoreSparse);
  const int32_t block = KeyedStoreNewBlock(d.dataLinks, 0, kKeyedStoreSparse, -1);
  ASSERT_GT(block, 0);
  Writer link;
  link.u32(0).u32(0).u32(17).u16(1).u16(0).u32(0).u32(0).u32(1).u32(2);
  ASSERT_EQ(KeyedStorePut(d.dataLinks, block, 1, link.v.data(), int32_t(link.v.size())), kStatusOK);
  LibraryTemplate t = NewTemplate("charts", kTemplateKindChartsAndElements);
  t.contentFlags |= kTemplateCharts | kTemplateManyCharts;
  ASSERT_TRUE(lib->AddItem(&t, &d));
}

// The seed corpus of the library fuzz target: libraries of both written codes made by the
// library's own writer, stored under the fixtures. With PW_WRITE_FUZZ_SEEDS=1 the test writes
// them afresh; either way each must open and read whole, leaving nothing allocated.
TEST_F(ChartLibrary, TheFuzzSeedsOpenAndRead) {
  const QString dir = QString(PW_TEST_FIXTURES_DIR) + "/library-seeds/";
  // A fixed folder, so that the path each record keeps is the same at every writing.
  const QString scratch = QDir::tempPath() + "/pw-library-seeds";
  for (const char* name : {"two.lb6", "two.lb7"}) {
    SCOPED_TRACE(name);
    if (qgetenv("PW_WRITE_FUZZ_SEEDS") == "1") {
      ASSERT_TRUE(QDir().mkpath(scratch));
      const QString made = scratch + "/" + name;
      QFile::remove(made);
      {
        Opened o(made, true);
        ASSERT_TRUE(o.ok);
        AddSamples(&o.lib, 1, 3);
        AddChartsItem(&o.lib);
        ASSERT_TRUE(o.lib.Close(true));
      }
      ASSERT_TRUE(QDir().mkpath(dir));
      WriteAll(dir + name, ReadAll(made));
      QFile::remove(made);
    }
    const Bytes seed = ReadAll(dir + name);
    ASSERT_FALSE(seed.empty());
    WriteAll(Path(name), seed);
    const int32_t before = pwml_AllocatedHandleCount();
    {
      Opened o(Path(name), false);
      ASSERT_TRUE(o.ok);
      ASSERT_EQ(o.lib.CountItems(3), 2);
      for (int32_t i = 0; i < 2; ++i) {
        LibraryTemplate t;
        ASSERT_TRUE(pwlibrary::GetTemplate(o.lib.GetRecord(), i, &t));
        LibraryItemData data;
        ASSERT_TRUE(o.lib.ReadItem(&t, &data));
        EXPECT_NE(data.elements, nullptr);
        data.DisposeItem();
        Handle picture = nullptr;
        ASSERT_TRUE(o.lib.ReadItemPicture(&t, &picture));
        pwml_DisposeHandle(picture);
      }
    }
    EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  }
}

}  // namespace

namespace {

// The core's library glue reads a dropped item through the canvas's library: the blocks come into
// the request, and a failed read leaves the library's error for the glue to answer.
TEST_F(ChartLibrary, TheDropReadsTheItemThroughTheCanvassLibraryAndKeepsItsError) {
  pwfake::WindowlessCanvas canvas;
  LibraryTemplate t;
  LibraryDropRequest request{};
  const Bytes junk = {1, 2, 3, 4, 5, 6, 7};
  WriteAll(Path("e.lb6"), OneItemFile(60, junk));
  Opened good(Path("e.lb6"), false);
  ASSERT_TRUE(good.ok);
  ASSERT_TRUE(good.lib.FindItem(8192, &t));
  EXPECT_FALSE(ReadLibraryItemForDrop(&canvas, &t, &request)) << "the canvas lists no library";
  EXPECT_EQ(LastLibraryErrorForDrop(), 0);

  canvas.specSource = &good.lib;
  ASSERT_TRUE(ReadLibraryItemForDrop(&canvas, &t, &request));
  EXPECT_EQ(BytesOf(request.blocks[2]), junk) << "block 3, the drawing, in the request's third field";
  EXPECT_EQ(LibraryItemNameForDrop(&t), t.name);
  for (Handle& h : request.blocks) {
    if (h) pwml_DisposeHandle(h);
    h = nullptr;
  }

  WriteAll(Path("e.lib"), OneItemFile(40, junk));
  Opened forty(Path("e.lib"), false);
  ASSERT_TRUE(forty.ok);
  ASSERT_TRUE(forty.lib.FindItem(8192, &t));
  canvas.specSource = &forty.lib;
  EXPECT_FALSE(ReadLibraryItemForDrop(&canvas, &t, &request));
  EXPECT_EQ(LastLibraryErrorForDrop(), 7003);
  for (Handle h : request.blocks) EXPECT_EQ(h, nullptr) << "a failed read hands out no block";
  canvas.specSource = nullptr;
}

}  // namespace
