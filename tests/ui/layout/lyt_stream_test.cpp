/*
 * Builds a document with a known layout and background, writes it as a style set to memory and
 * reads the bytes back whole, patched or cut short. The bytes between writer and reader are plain
 * vectors, so a test can change one field on the way. Results are checked through text dumps of
 * object lists, page ids by kind and error codes. Older big-endian layout files are put together
 * by hand and go through ReadOldLayout instead. The question whether to add or replace layouts is
 * answered by a function that returns a global, which a test sets before its read.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sstream>
#include <string>
#include <vector>

#include "app/program_install.h"
#include "document/byte_order.h"
#include "document/stored_record_check.h"
#include "objects/object_procs.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "tests/support/fuzz_seed.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "text/fonts/length_prefixed_name.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/lyt_stream.h"

namespace lyttest {
namespace {

using Bytes = std::vector<uint8_t>;
using pwbytes::GetI16LE;
using pwbytes::GetU32LE;

// Globals, because the chooser is a plain function that cannot carry a fixture. SetUp resets both,
// and a test that wants another answer sets gAnswer before its read.
int gAnswer = kAnswerAdd;
int gAsked = 0;
int Chooser(const QString&) {
  ++gAsked;
  return gAnswer;
}

// Gives the tests one common starting point: a common background with an oval, a layout called
// Title with a rectangle and a line, and a 2048-byte colour table. Many tests write first, then
// change the document, then read, so that a dump equal to the one taken at the start can only come
// from the file.
class LytStreamTest : public LytDocTest {
 protected:
  void SetUp() override {
    LytDocTest::SetUp();
    // Has to come before the first AddObject, which looks up the id of RectObjectProc for the
    // object it makes.
    InstallProgramProcedures();
    lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
    ASSERT_TRUE(AttachCommon());
    // Makes this page the document's common background; its id is what the header test finds at
    // offset 152.
    DocRecordOf(doc_)->backgroundPageId = background_->PageId();
    AddObject(ListOfPage(background_->PageId()), kKindOval, LRect{10, 20, 300, 400});
    layout_ = lyt_->CreateLayout(0);
    ASSERT_GT(layout_, 0);
    AddObject(ListOfPage(layout_), kKindRect, LRect{100, 200, 3000, 4000});
    AddObject(ListOfPage(layout_), kKindLine, LRect{500, 600, 700, 800});
    Rename(layout_, QStringLiteral("Title"));
    // A colour table of the size the document's colours take, told apart byte by byte.
    Handle colours = pwml_NewHandle(2048);
    // 7 is odd, so any 256 bytes in a row are all different: byte 1 is 7, byte 37 is 259 - 256 =
    // 3. A table copied a few bytes off its place cannot compare equal.
    for (int i = 0; i < 2048; ++i) (*colours)[i] = char(i * 7);
    // The former table is disposed of before the slot takes the new one, as nothing else here
    // would free it. From then on the new handle belongs to the document.
    Handle old = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable);
    if (old) pwml_DisposeHandle(old);
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(colours);
    gAnswer = kAnswerAdd;
    gAsked = 0;
    // The chooser is shared by the whole process; the former one is kept so that TearDown can put
    // it back for other fixtures.
    savedChooser_ = SetLytAddReplaceChooser(Chooser);
  }
  void TearDown() override {
    SetLytAddReplaceChooser(savedChooser_);
    LytDocTest::TearDown();
  }
  // Goes from the page entry to its window record and from there to the object list, turning the
  // stored slots into handles. An id without a page entry gives a null handle.
  Handle ListOfPage(int16_t id) {
    PageEntry* page = Page(id);
    return page ? pwbytes::FromSlot<char*>(WindowRecordOf(pwbytes::FromSlot<char*>(page->windowRecord))->objectList)
                : nullptr;
  }
  // Bounds and geometry get the same rectangle, so an object starts with the two in agreement. A
  // failed ASSERT_GE returns from this helper alone: the test is marked as failed but goes on.
  void AddObject(Handle list, uint16_t kind, LRect bounds) {
    const int16_t i = SetObjectKindAndProc(slide_->Port(), list, kind, ObjectProcId(RectObjectProc));
    ASSERT_GE(i, 0);
    ObjectRecordAt(list, i)->bounds = ObjectRecordAt(list, i)->geometry = bounds;
  }
  // The title is a count byte followed by UTF-8, so "Title" is stored as 5 and five letters.
  // Clearing the field first keeps the tail of a longer name from staying behind. The caller keeps
  // the name to the field's size less one byte; the longest used here has 63 bytes.
  void Rename(int16_t id, const QString& name) {
    PageEntry* page = Page(id);
    const QByteArray bytes = name.toUtf8();
    std::memset(page->title, 0, sizeof page->title);
    page->title[0] = uint8_t(bytes.size());
    std::memcpy(page->title + 1, bytes.constData(), size_t(bytes.size()));
  }
  // Follows the next links from the head until an index below 0, so lists with the same objects in
  // the same order give the same text even if their records sit at different indexes. The bounds
  // come as top, left, bottom, right: a rectangle reads "5 10,20,300,4000;".
  std::string Dump(Handle list) {
    std::ostringstream out;
    const ObjectListHeader* header = ObjectListHeaderOf(list);
    for (int16_t i = header ? header->head : -1; i >= 0;) {
      const ObjectRecord* r = ObjectRecordAt(list, i);
      out << r->kind << " " << r->bounds.top << "," << r->bounds.left << "," << r->bounds.bottom << ","
          << r->bounds.right << ";";
      i = r->next;
    }
    return out.str();
  }
  // Pages of a kind, by id.
  std::vector<int16_t> PagesOf(int16_t flag) {
    // The ids keep the order of the page list. Tests take back() as the page just added, which
    // relies on new pages going to the end of that list.
    std::vector<int16_t> ids;
    const DocRecord* d = DocRecordOf(doc_);
    const auto* pages = reinterpret_cast<const PageEntry*>(*pwbytes::FromSlot<char*>(d->pageList));
    for (int16_t i = 0; i < d->pageCount; ++i)
      if (pages[i].pageFlags & flag) ids.push_back(pages[i].pageId);
    return ids;
  }
  Bytes Write() {
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      PWLytStream s(lyt_);
      EXPECT_TRUE(s.Write(&ar, doc_));
      // CArchive buffers, and Close passes the last bytes on to the file. Taking the length
      // without it could give a short file.
      ar.Close();
    }
    return Bytes(file.Data(), file.Data() + file.GetLength());
  }
  // The read's success and its error.
  std::pair<bool, int32_t> Read(Bytes bytes, int32_t options = kReadEverything) {
    // The memory file works directly on this buffer. The bytes come in by value for that reason:
    // the copy lives as long as the file does, and the caller's vector stays as it was for another
    // read.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CArchive ar(&file, CArchive::load);
    PWLytStream s(lyt_);
    s.SetReadOptions(options);
    // The bytes come from memory, so the path need not exist. Its last part turns up in the
    // document: a layout added under a name already taken becomes "Title (set.wsy)".
    s.SetFilePath(QStringLiteral("/some/folder/set.wsy"));
    const bool ok = s.Read(&ar, doc_);
    // Checked here so that it covers the failing reads as well: whatever the outcome, the reading
    // flag must be down again.
    EXPECT_FALSE(IsStyleSetReading());
    return {ok, s.GetError()};
  }
  // The block table starts at byte 24 and takes 12 bytes a block: number, offset, length. Blocks
  // count from 1, so the offset of block 7 is at 24 + 12 * 6 + 4 = 100. The ten entries end at
  // 144, where the layout header begins.
  static int32_t Entry(const Bytes& b, int block, int field) {
    return int32_t(GetU32LE(b.data() + 24 + 12 * (block - 1) + 4 * field));
  }

  int16_t layout_ = 0;
  LytAddReplaceChooser savedChooser_ = nullptr;
};

TEST_F(LytStreamTest, AStyleSetIsWrittenInTenBlocks) {
  const Bytes b = Write();
  const Bytes head(b.begin(), b.begin() + 16);
  EXPECT_EQ(head, (Bytes{0x10, 0, 0, 0, 0xEB, 0xFE, 0xEF, 0xBE, 0x0A, 0, 0, 0, 0x01, 0, 0x02, 0}));
  EXPECT_EQ(GetU32LE(b.data() + 16), 10u);
  EXPECT_EQ(GetU32LE(b.data() + 20), 0u);
  for (int block = 1; block <= 10; ++block) EXPECT_EQ(Entry(b, block, 0), block);
  // The layout header: version, the layout and background counts, the common background.
  EXPECT_EQ(GetI16LE(b.data() + 144), 10);
  EXPECT_EQ(GetI16LE(b.data() + 148), 1);
  EXPECT_EQ(GetI16LE(b.data() + 150), 1);
  EXPECT_EQ(GetI16LE(b.data() + 152), background_->PageId());
  // The first block follows the headers directly: 24 bytes, 120 for the table and 16 for the
  // layout header make 160.
  EXPECT_EQ(Entry(b, 1, 1), 160);
  EXPECT_EQ(Entry(b, 1, 2), 20);
  // One background and one layout give one name each, and a name takes 128 bytes: a 16-bit count
  // and room for 63 UTF-16 units.
  EXPECT_EQ(Entry(b, 3, 2), 128);
  EXPECT_EQ(Entry(b, 4, 2), 128);
  EXPECT_EQ(Entry(b, 5, 2), 0);
  EXPECT_EQ(Entry(b, 10, 2), 0);
  // The layout's name, then its record and its tagged objects.
  const uint8_t* name = b.data() + Entry(b, 4, 1);
  EXPECT_EQ(GetI16LE(name), 5);
  EXPECT_EQ(QString::fromUtf16(reinterpret_cast<const char16_t*>(name + 2), 5), QStringLiteral("Title"));
  const uint8_t* drawing = b.data() + Entry(b, 7, 1);
  EXPECT_EQ(GetI16LE(drawing + 2), layout_);
  const Bytes tag(drawing + 80, drawing + 84);
  EXPECT_EQ(tag, (Bytes{0x48, 0x52, 0x57, 0x50}));
  // An 80-byte record, a four-byte tag and this four-byte length stand before the objects, 88
  // bytes in all. The block holds a single drawing, so the length covers the rest of it.
  EXPECT_EQ(int32_t(GetU32LE(drawing + 84)), Entry(b, 7, 2) - 88);
}

// With the answer add, the file's layout becomes a page beside the one it was written from. The
// new page's dump proves the round trip, the old page's dump that it was left alone. The
// backgrounds are not among the options and keep their ids.
TEST_F(LytStreamTest, ReadBackTheLayoutsAgree) {
  const std::string written = Dump(ListOfPage(layout_));
  const Bytes b = Write();
  const auto backgrounds = PagesOf(kPageBackground);
  const auto layouts = PagesOf(kPageLayoutTemplate);
  EXPECT_EQ(Read(b, kReadLayouts), std::make_pair(true, 0));
  EXPECT_EQ(gAsked, 1);
  EXPECT_EQ(PagesOf(kPageBackground), backgrounds);
  const auto now = PagesOf(kPageLayoutTemplate);
  ASSERT_EQ(now.size(), layouts.size() + 1);
  const int16_t added = now.back();
  EXPECT_EQ(LayoutPageName(doc_, added), QStringLiteral("Title (set.wsy)"));
  EXPECT_EQ(Dump(ListOfPage(added)), written);
  EXPECT_EQ(Dump(ListOfPage(layout_)), written);
  EXPECT_FALSE(IsStyleSetReading());
}

TEST_F(LytStreamTest, ReplaceKeepsThePageAndCancelAddsNothing) {
  const std::string written = Dump(ListOfPage(layout_));
  const Bytes b = Write();
  // Makes the document differ from the file. Without the oval, a cancelled read and a replacing
  // read would both end with the written dump and could not be told apart.
  AddObject(ListOfPage(layout_), kKindOval, LRect{1, 1, 2, 2});
  const auto layouts = PagesOf(kPageLayoutTemplate);
  gAnswer = 0;
  EXPECT_FALSE(Read(b, kReadLayouts).first);
  EXPECT_EQ(PagesOf(kPageLayoutTemplate), layouts);
  EXPECT_NE(Dump(ListOfPage(layout_)), written);

  gAnswer = kAnswerReplace;
  EXPECT_EQ(Read(b, kReadLayouts), std::make_pair(true, 0));
  // Replacing reuses the page: the ids stay the same, the name remains Title without the file
  // name, and 0x80, the replaced mark, is down again after the read.
  EXPECT_EQ(PagesOf(kPageLayoutTemplate), layouts);
  EXPECT_EQ(Dump(ListOfPage(layout_)), written);
  EXPECT_EQ(LayoutPageName(doc_, layout_), QStringLiteral("Title"));
  EXPECT_FALSE(Page(layout_)->pageFlags & 0x80);
}

// Slides laid out with a replaced layout are laid out again with its new drawing: the graphic a
// slide shows in the layout's placeholder goes to where the file's placeholder is. A slide of
// another layout is left, and no page keeps the replaced mark, however the read ends.
TEST_F(LytStreamTest, SlidesOfAReplacedLayoutAreLaidOutWithItsNewDrawing) {
  // The same placeholder in two places. The file stores the first and the document is moved to the
  // second after writing, so a slide that ends up at 1000,2000,9000,12000 got it through the
  // file's layout.
  const LRect inFile{1000, 2000, 9000, 12000}, inDocument{20000, 3000, 30000, 15000};
  AddObject(ListOfPage(layout_), kPlaceholderGraphic, inFile);
  const Bytes b = Write();
  Handle layoutList = ListOfPage(layout_);
  for (int16_t i = ObjectListHeaderOf(layoutList)->head; i >= 0; i = ObjectRecordAt(layoutList, i)->next)
    if (ObjectRecordAt(layoutList, i)->kind == kPlaceholderGraphic)
      ObjectRecordAt(layoutList, i)->bounds = ObjectRecordAt(layoutList, i)->geometry = inDocument;
  const int16_t other = lyt_->CreateLayout(0);
  ASSERT_GT(other, 0);
  AddObject(ListOfPage(other), kPlaceholderGraphic, inDocument);
  Rename(other, QStringLiteral("Other"));
  // Two slides, each showing its layout's graphic placeholder where the document has it.
  const int16_t slides[2] = {slide_->PageId(), AddSlide()};
  // The first slide belongs to the layout that the read replaces. The second belongs to Other,
  // which was created after Write and is therefore not in the file.
  const int16_t layoutOf[2] = {layout_, other};
  for (int s = 0; s < 2; ++s) {
    Handle list = ListOfPage(slides[s]);
    // On a slide the object has the placeholder's kind plus kAppliedKindOffset; their sum is the
    // 125 in the dump expected below.
    AddObject(list, kPlaceholderGraphic + kAppliedKindOffset, inDocument);
    Handle link = pwbytes::FromSlot<char*>(WindowRecordOf(pwbytes::FromSlot<char*>(Page(slides[s])->windowRecord))->selectionRecord);
    ASSERT_TRUE(link && *link);
    pwbytes::PutU16LE(*link + kPageLinkLayoutId, uint16_t(layoutOf[s]));
  }
  const std::string otherSlide = Dump(ListOfPage(slides[1]));

  gAnswer = kAnswerReplace;
  EXPECT_EQ(Read(b, kReadLayouts), std::make_pair(true, 0));
  EXPECT_EQ(Dump(ListOfPage(slides[0])), "125 1000,2000,9000,12000;");
  EXPECT_EQ(Dump(ListOfPage(slides[1])), otherSlide);
  for (int16_t id : {layout_, other, slides[0], slides[1]}) EXPECT_FALSE(Page(id)->pageFlags & 0x80) << id;

  // A read that would stop at a later drawing replaces nothing, so its slides stay as they were,
  // and leaves no page marked.
  const Bytes both = Write();
  // Puts the placeholder back to the document's place on both the layout and its slide, so that a
  // replacement would show again. The test is >= because the slide's object has its kind raised by
  // the offset.
  for (int16_t id : {layout_, slides[0]}) {
    Handle list = ListOfPage(id);
    for (int16_t i = ObjectListHeaderOf(list)->head; i >= 0; i = ObjectRecordAt(list, i)->next)
      if (ObjectRecordAt(list, i)->kind >= kPlaceholderGraphic)
        ObjectRecordAt(list, i)->bounds = ObjectRecordAt(list, i)->geometry = inDocument;
  }
  Bytes cut = both;
  const int32_t drawings = Entry(cut, 7, 1);
  // Finds the second drawing: past the first record and its tag lies the length of the first
  // objects; past those objects and the second record lies the second tag, which is set to 0. The
  // first drawing, the one of layout_, stays readable, so the error comes after a good drawing has
  // been met.
  const uint32_t first = GetU32LE(cut.data() + drawings + kLytDrawingRecordSize + 4);
  pwbytes::PutU32LE(cut.data() + drawings + 2 * kLytDrawingRecordSize + 8 + first, 0);
  const std::string slideBefore = Dump(ListOfPage(slides[0])), layoutBefore = Dump(ListOfPage(layout_));
  EXPECT_EQ(Read(cut, kReadLayouts), std::make_pair(false, kLytErrDrawing));
  EXPECT_EQ(Dump(ListOfPage(slides[0])), slideBefore);
  EXPECT_EQ(Dump(ListOfPage(layout_)), layoutBefore);
  for (int16_t id : {layout_, other, slides[0], slides[1]}) EXPECT_FALSE(Page(id)->pageFlags & 0x80) << id;
}

TEST_F(LytStreamTest, TheFilesCommonBackgroundGoesIntoTheDocumentsOwn) {
  const int16_t common = background_->PageId();
  const std::string written = Dump(ListOfPage(common));
  const Bytes b = Write();
  // Done after writing, so that the file's common background and the document's own can be told
  // apart by their dumps.
  AddObject(ListOfPage(common), kKindRect, LRect{5, 5, 9, 9});
  const std::string former = Dump(ListOfPage(common));
  const auto backgrounds = PagesOf(kPageBackground);
  EXPECT_EQ(Read(b, kReadBackgrounds), std::make_pair(true, 0));
  EXPECT_EQ(DocRecordOf(doc_)->backgroundPageId, common);
  EXPECT_EQ(Dump(ListOfPage(common)), written);
  EXPECT_EQ(LayoutPageName(doc_, common), QStringLiteral("共通の背景"));
  const auto now = PagesOf(kPageBackground);
  // The former drawing is kept: it moves to one new page under a name of its own, while the common
  // page keeps its id and takes the file's drawing.
  ASSERT_EQ(now.size(), backgrounds.size() + 1);
  EXPECT_EQ(Dump(ListOfPage(now.back())), former);
  EXPECT_FALSE(LayoutPageName(doc_, now.back()).isEmpty());
  EXPECT_NE(LayoutPageName(doc_, now.back()), QStringLiteral("共通の背景"));
}

// A layout read with the backgrounds points at the background its file's link named, as read.
TEST_F(LytStreamTest, ALayoutsBackgroundLinkFollowsTheBackgroundsRead) {
  const int16_t common = background_->PageId();
  Handle drawing = pwbytes::FromSlot<char*>(Page(layout_)->windowRecord);
  Handle link = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->selectionRecord);
  ASSERT_TRUE(link && *link);
  // Set before Write, so that the file holds a link for the reader to resolve.
  pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(common));
  const Bytes b = Write();
  EXPECT_EQ(Read(b, kReadEverything), std::make_pair(true, 0));
  const int16_t added = PagesOf(kPageLayoutTemplate).back();
  Handle addedLink = pwbytes::FromSlot<char*>(
      WindowRecordOf(pwbytes::FromSlot<char*>(Page(added)->windowRecord))->selectionRecord);
  ASSERT_TRUE(addedLink && *addedLink);
  // The file's common background went into the document's own.
  EXPECT_EQ(GetI16LE(*addedLink + kPageLinkBackgroundId), common);
  // The link names its background twice, by page id and by drawing. Both have to lead to the same
  // page.
  EXPECT_EQ(GetU32LE(*addedLink + kPageLinkBackgroundDrawing), Page(common)->windowRecord);
}

TEST_F(LytStreamTest, OptionFourTakesTheColoursOnly) {
  Handle table = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable);
  ASSERT_TRUE(table && *table);
  const Bytes colours(*table, *table + pwml_GetHandleSize(table));
  // Written while the table is whole. The last byte is changed afterwards, and an xor with a value
  // other than 0 is sure to change it. Its return shows that the read restores the table to its
  // very end.
  const Bytes b = Write();
  (*pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable))[colours.size() - 1] ^= 0x5A;
  const int16_t pages = PageCount();
  EXPECT_EQ(Read(b, kReadColours), std::make_pair(true, 0));
  EXPECT_EQ(PageCount(), pages);
  // The question is asked once even though a colours-only read adds no page.
  EXPECT_EQ(gAsked, 1);
  // The slot is read again, because the read may have given the document another handle.
  table = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable);
  EXPECT_EQ(Bytes(*table, *table + pwml_GetHandleSize(table)), colours);
}

TEST_F(LytStreamTest, DamagedFilesGiveTheirErrorAndLeaveTheDocument) {
  const Bytes good = Write();
  const int16_t pages = PageCount();
  // A row's bytes go over a fresh copy of the good file from offset at, so each case damages one
  // field.
  struct Row {
    const char* name;
    int at;
    std::vector<uint8_t> bytes;
    int32_t error;
  };
  const int names = Entry(good, 3, 1);
  const int fonts = Entry(good, 2, 1);
  (void)fonts;
  // The offsets follow the block table: 24 + 8 is the length of block 1, 24 + 24 + 8 that of block
  // 3, and 24 + 72 + 4 the offset of block 7. At 148 stands the number of layouts; 16 of them
  // would need 16 * 128 = 2048 bytes of names, while block 4 has 128.
  const Row rows[] = {
      {"bad magic", 4, {0, 0, 0, 0}, pwstream::kErrHeader},
      {"byte order 2", 12, {0, 1}, pwstream::kErrHeader},
      {"byte order 3", 12, {3, 0}, pwstream::kErrHeader},
      {"page size block short", 24 + 8, {4, 0, 0, 0}, pwstream::kErrRead},
      {"names beyond their block", 24 + 24 + 8, {100, 0, 0, 0}, pwstream::kErrRead},
      {"a block past the end", 24 + 12 * 6 + 4, {0xFF, 0xFF, 0, 0}, pwstream::kErrRead},
      {"layouts count past the names", 148, {0x10, 0}, pwstream::kErrRead},
  };
  (void)names;
  for (const Row& row : rows) {
    Bytes b = good;
    std::copy(row.bytes.begin(), row.bytes.end(), b.begin() + row.at);
    const auto [ok, error] = Read(b);
    EXPECT_FALSE(ok) << row.name;
    SCOPED_TRACE(row.name);
    EXPECT_EQ(error, row.error) << row.name;
    EXPECT_EQ(PageCount(), pages) << row.name;
  }
}

TEST_F(LytStreamTest, ALongNameLengthReadsSixtyThreeUnits) {
  Rename(layout_, QString(63, QChar(u'あ')).left(21));  // 63 bytes of UTF-8
  Bytes b = Write();
  uint8_t* name = b.data() + Entry(b, 4, 1);
  // The count claims 500 units, but after its own two bytes a 128-byte name has room for 63. The
  // loop fills these to the last byte, so a reader that went by the count alone would run on into
  // the bytes behind the name.
  pwbytes::PutU16LE(name, 500);
  for (int u = 0; u < 63; ++u) pwbytes::PutU16LE(name + 2 + 2 * u, u'x');
  EXPECT_EQ(Read(b, kReadLayouts), std::make_pair(true, 0));
  const int16_t added = PagesOf(kPageLayoutTemplate).back();
  // 63 units of the file; the page keeps what its 63 bytes hold.
  EXPECT_EQ(LayoutPageName(doc_, added), QString(63, QChar(u'x')));
}

TEST_F(LytStreamTest, EveryTruncationOfAStyleSetGivesAStatus) {
  const Bytes good = Write();
  // Spreads about 98 cuts over the file. The max keeps the step at 1 when the file has fewer than
  // 97 bytes; the quotient would be 0 there and the loop would not end.
  for (size_t n = 0; n < good.size(); n += std::max<size_t>(1, good.size() / 97)) {
    const Bytes cut(good.begin(), good.begin() + long(n));
    const int16_t pages = PageCount();
    const auto [ok, error] = Read(cut, kReadColours);
    // A cut file may still read, but a refusal has to come with an error code.
    if (!ok) {
      EXPECT_NE(error, 0) << n;
    }
    // The first block starts at 160, so a shorter file does not even have its headers complete and
    // must not add a page.
    if (n < 160) { EXPECT_EQ(PageCount(), pages); }
  }
}

// ---- older layout files ----

// A version-4 flattened list of flat objects in the big-endian form: a 20-byte header and
// 98-byte records in one length-prefixed block.
Bytes OldFlatList(const std::vector<std::pair<uint16_t, LRect>>& objects) {
  Bytes b;
  auto put = [&](uint64_t v, int width) {
    // The highest byte goes first: at width 2 the shifts are 8 and 0, and 0x1234 becomes 12 34.
    for (int i = 0; i < width; ++i) b.push_back(uint8_t(v >> (8 * (width - 1 - i))));
  };
  const int n = int(objects.size());
  put(0, 4);
  b.push_back(0);  // big-endian
  b.push_back(0);
  // 0xFFFF is -1 in 16 bits and stands for no object. Two objects give a head of 0 and a last
  // index of 1; an empty list gives 0xFFFF for both.
  put(n ? 0 : 0xFFFF, 2), put(n ? n - 1 : 0xFFFF, 2), put(0xFFFF, 2);
  put(0, 4), put(n, 2), put(n, 2);
  for (int i = 0; i < n; ++i) {
    const LRect& r = objects[size_t(i)].second;
    put(objects[size_t(i)].first, 2), put(0xDEADBEEF, 4), put(0, 4);
    for (int32_t v : {r.top, r.left, r.bottom, r.right}) put(uint32_t(v), 4);
    for (int32_t v : {r.top, r.left, r.bottom, r.right}) put(uint32_t(v), 4);
    put(0, 4), put(0, 4);
    b.insert(b.end(), 26, 0);
    put(1, 2), put(0, 2), put(0, 2);
    put(0, 4), put(0, 4), put(0, 4);
    // The next and previous links: of two objects the first gets 1 and 0xFFFF, the second 0xFFFF
    // and 0.
    put(i + 1 < n ? i + 1 : 0xFFFF, 2), put(i > 0 ? i - 1 : 0xFFFF, 2);
  }
  Bytes out;
  // The length in front counts the header and the records, not itself. Two objects make 20 + 2 *
  // 98 = 216, written as 00 00 00 D8.
  const uint32_t size = uint32_t(b.size());
  for (int i = 0; i < 4; ++i) out.push_back(uint8_t(size >> (8 * (3 - i))));
  out.insert(out.end(), b.begin(), b.end());
  return out;
}

// Lines up the header, a page-size block, an empty font block, one name for each background and
// layout, and then the drawings as handed in. The drawings are not checked against the counts, so
// a caller can announce more than it supplies; some of the failing files are made that way.
Bytes BigEndianOldFile(int16_t version, int16_t backgrounds, int16_t layouts, const Bytes& drawings = {}) {
  Bytes b(kOldLayoutHeaderSize, 0);
  auto be16 = [&](size_t at, uint16_t v) {
    b[at] = uint8_t(v >> 8);
    b[at + 1] = uint8_t(v);
  };
  be16(0, 0x0102);
  be16(2, uint16_t(version));
  be16(6, uint16_t(layouts));
  be16(8, uint16_t(backgrounds));
  be16(10, 99);  // the file's common background, which no drawing here is
  for (int i = 0; i < 256; ++i) b[16 + size_t(i)] = uint8_t(i);
  auto tagged = [&](const Bytes& data) {
    // A block is four letters, a big-endian length and the data. The empty font block is thus
    // eight bytes long, with a length of 0.
    const uint32_t n = uint32_t(data.size());
    const Bytes tl{'P', 'W', 'R', 'H', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    b.insert(b.end(), tl.begin(), tl.end());
    b.insert(b.end(), data.begin(), data.end());
  };
  tagged(Bytes(20, 0));  // page size
  tagged(Bytes{});       // no fonts
  for (int i = 0; i < backgrounds + layouts; ++i) {
    // "背景" in Shift-JIS.
    tagged(Bytes{4, 0x94, 0x77, 0x8C, 0x69});
  }
  b.insert(b.end(), drawings.begin(), drawings.end());
  return b;
}

// Gives back the reader's result code itself, 0 for success, where Read above returns a success
// flag and an error.
int32_t ReadOld(PWLytStream& s, Bytes bytes, int32_t options) {
  CMemFile file(bytes.data(), UINT(bytes.size()));
  return s.ReadOldLayout(&file, QStringLiteral("old.wlo"), options);
}

TEST_F(LytStreamTest, OlderLayoutFilesWithoutDrawings) {
  PWLytStream s(lyt_);
  const int16_t pages = PageCount();
  EXPECT_EQ(ReadOld(s, BigEndianOldFile(8, 0, 0), kReadEverything), 0);
  EXPECT_EQ(PageCount(), pages);
  struct Row {
    Bytes bytes;
    int32_t result;
  };
  const Bytes whole = BigEndianOldFile(8, 0, 0);
  // Version 8 is taken, 5 and 11 are refused. The 100 bytes end inside the header, whose colours
  // alone reach to byte 272.
  const Row rows[] = {
      {BigEndianOldFile(5, 0, 0), kOldLayoutInvalid},
      {BigEndianOldFile(11, 0, 0), kOldLayoutInvalid},
      {Bytes(100, 0), kOldLayoutEndOfFile},
      {Bytes(whole.begin(), whole.begin() + 320), kOldLayoutEndOfFile},
      // Names announced and present, but no drawing after them.
      {BigEndianOldFile(8, 1, 0), kOldLayoutInvalid},
  };
  for (const Row& row : rows) EXPECT_EQ(ReadOld(s, row.bytes, kReadEverything), row.result);
  EXPECT_EQ(PageCount(), pages);
  EXPECT_FALSE(IsStyleSetReading());
}

// An older file's drawing: its 62-byte record and its flattened version-4 objects.
TEST_F(LytStreamTest, AnOlderFilesBackgroundIsReadThroughTheVersionFourList) {
  auto tagged = [](const Bytes& data) {
    const uint32_t n = uint32_t(data.size());
    Bytes out{'P', 'W', 'R', 'H', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  Bytes record(62, 0);
  record[3] = 5;  // its page id in the file
  Bytes drawing = tagged(record);
  const Bytes objects = tagged(OldFlatList({{kKindRect, LRect{10, 20, 300, 4000}}, {kKindLine, LRect{1, 2, 3, 4}}}));
  drawing.insert(drawing.end(), objects.begin(), objects.end());
  const auto backgrounds = PagesOf(kPageBackground);
  const int32_t handles = pwml_AllocatedHandleCount();
  PWLytStream s(lyt_);
  // The record's page id, 5, is not the 99 that the header gives as the common background, so this
  // drawing becomes a page of its own.
  EXPECT_EQ(ReadOld(s, BigEndianOldFile(8, 1, 0, drawing), kReadEverything), 0);
  const auto now = PagesOf(kPageBackground);
  ASSERT_EQ(now.size(), backgrounds.size() + 1);
  EXPECT_EQ(LayoutPageName(doc_, now.back()), QStringLiteral("背景"));
  EXPECT_EQ(Dump(ListOfPage(now.back())), "5 10,20,300,4000;3 1,2,3,4;");
  EXPECT_GT(pwml_AllocatedHandleCount(), handles);  // the new page's drawing and list only
  // The options leave the drawings out: nothing is added.
  EXPECT_EQ(ReadOld(s, BigEndianOldFile(8, 1, 0, drawing), kReadColours), 0);
  EXPECT_EQ(PagesOf(kPageBackground).size(), now.size());
}

// An older file that fails in its second drawing changes nothing: the first drawing, good as it
// is, is not left behind in the document.
TEST_F(LytStreamTest, AnOlderFileThatFailsPartWayChangesNothing) {
  auto tagged = [](const Bytes& data) {
    const uint32_t n = uint32_t(data.size());
    Bytes out{'P', 'W', 'R', 'H', uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
  };
  Bytes record(62, 0);
  record[3] = 5;
  Bytes good = tagged(record);
  const Bytes objects = tagged(OldFlatList({{kKindRect, LRect{10, 20, 300, 4000}}}));
  good.insert(good.end(), objects.begin(), objects.end());
  auto joined = [](Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Both drawings are the same bytes with the same page id, and the whole file still has to give
  // two pages at the end of the test.
  const Bytes whole = BigEndianOldFile(8, 2, 0, joined(good, good));
  // In all three files the first drawing is intact. The 10 bytes cut off belong to the last
  // 98-byte object record, the second file announces two backgrounds and supplies one, and the
  // third follows a good record with 40 bytes that form no list.
  struct Row {
    const char* name;
    Bytes bytes;
  } rows[] = {
      {"the second drawing's objects cut short", Bytes(whole.begin(), whole.end() - 10)},
      {"the second drawing missing", BigEndianOldFile(8, 2, 0, good)},
      {"the second drawing's objects not a list", BigEndianOldFile(8, 2, 0, joined(joined(good, tagged(record)), tagged(Bytes(40, 0xEE))))},
  };
  const auto backgrounds = PagesOf(kPageBackground);
  const int16_t pages = PageCount();
  for (const Row& row : rows) {
    // A new stream for each row, so that no state left by one failure can reach the next.
    PWLytStream s(lyt_);
    EXPECT_NE(ReadOld(s, row.bytes, kReadEverything), 0) << row.name;
    EXPECT_EQ(PageCount(), pages) << row.name;
    EXPECT_EQ(PagesOf(kPageBackground), backgrounds) << row.name;
    EXPECT_FALSE(IsStyleSetReading());
  }
  // The whole file still reads, both drawings.
  PWLytStream s(lyt_);
  EXPECT_EQ(ReadOld(s, whole, kReadEverything), 0);
  EXPECT_EQ(PagesOf(kPageBackground).size(), backgrounds.size() + 2);
}

// The style-set fuzz target starts from a style set of this document's layouts and backgrounds
// and from an older layout file, as the readers take them.
TEST_F(LytStreamTest, TheFuzzSeedsRead) {
  const QString dir = QString(PW_TEST_FIXTURES_DIR) + "/style_set-seeds/";
  const Bytes set = Write(), old = BigEndianOldFile(8, 0, 0);
  QByteArray stored;
  // The reads below take stored, which the helper fills, and not the bytes just built. The macro
  // is needed because a fatal failure inside the helper returns from the helper alone.
  ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(
      dir + "layouts.wsy", QByteArray(reinterpret_cast<const char*>(set.data()), qsizetype(set.size())), &stored));
  const int16_t pages = PageCount();
  EXPECT_EQ(Read(Bytes(stored.begin(), stored.end())), std::make_pair(true, 0));
  EXPECT_GT(PageCount(), pages);
  ASSERT_NO_FATAL_FAILURE(pwtest::ReadFuzzSeed(
      dir + "old.wlo", QByteArray(reinterpret_cast<const char*>(old.data()), qsizetype(old.size())), &stored));
  PWLytStream s(lyt_);
  EXPECT_EQ(ReadOld(s, Bytes(stored.begin(), stored.end()), kReadEverything), 0);
}

TEST_F(LytStreamTest, TheOldColoursGoOnlyIntoATableLongEnough) {
  // The colours take the 256 bytes from 1698 on, so 1954 is the shortest table that holds them.
  // 1953 is one byte short and must stay untouched, although the read still gives 0; 2048 leaves
  // bytes behind the colours to check.
  for (int32_t size : {1953, 1954, 2048}) {
    Handle table = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable);
    ASSERT_TRUE(table);
    pwml_SetHandleSize(table, size);
    std::memset(*table, 0xEE, size_t(size));
    PWLytStream s(lyt_);
    EXPECT_EQ(ReadOld(s, BigEndianOldFile(8, 0, 0), kReadColours), 0);
    table = pwbytes::FromSlot<char*>(DocRecordOf(doc_)->colorTable);
    const Bytes after(*table, *table + pwml_GetHandleSize(table));
    ASSERT_EQ(after.size(), size_t(size));
    if (size < 1954) {
      EXPECT_EQ(after, Bytes(size_t(size), 0xEE));
    } else {
      // The colours as the header's template turns them round.
      Bytes header = BigEndianOldFile(8, 0, 0);
      // The header is big-endian in the file, so the expected colours are taken from a header that
      // has been turned round, not from the 0 to 255 first put there.
      ASSERT_EQ(pwbyteorder::SwapRecordOfKind(0, header.data(), kOldLayoutHeaderSize), 1);
      // The byte before the colours and, in the longer table, the byte after them must keep the
      // fill: the copy may not reach beyond its 256 bytes on either side.
      EXPECT_EQ(after[1697], 0xEE);
      EXPECT_EQ(Bytes(after.begin() + 1698, after.begin() + 1698 + 256), Bytes(header.begin() + 16, header.begin() + 272));
      if (size > 1954) { EXPECT_EQ(after[1698 + 256], 0xEE); }
    }
  }
}

TEST(LengthPrefixedName, ShiftJisOrMacintosh) {
  // The size is the room in bytes for count and text together. 6 bytes are three units, one for
  // the count and two for letters, so "abc" comes out as "ab". A count beyond the source, 200 with
  // one byte behind it, stops at the source's end.
  struct Row {
    Bytes source;
    int32_t size;
    QString text;
  };
  const Row rows[] = {
      {{4, 0x94, 0x77, 0x8C, 0x69}, 128, QStringLiteral("背景")},
      {{3, 'a', 'b', 'c'}, 128, QStringLiteral("abc")},
      {{3, 'a', 'b', 'c'}, 6, QStringLiteral("ab")},
      {{200, 'a'}, 128, QStringLiteral("a")},
  };
  for (const Row& row : rows) {
    char16_t out[64] = {};
    // The count is both returned and stored in out[0]; the text starts at out[1].
    const int16_t n = ConvertLengthPrefixedName(row.source.data(), int32_t(row.source.size()), row.size, out);
    EXPECT_EQ(QString::fromUtf16(out + 1, n), row.text);
    EXPECT_EQ(out[0], char16_t(n));
  }
}

TEST(StoredRecordCheck, KindSixIsRefusedOthersPass) {
  // Kind 6 fails although it has data, kind 5 passes even with a length of 0, and a null pointer
  // is refused for kind 1.
  uint8_t data[64] = {};
  EXPECT_FALSE(pwbyteorder::CheckStoredRecord(6, data, 8, 0));
  EXPECT_TRUE(pwbyteorder::CheckStoredRecord(3, data, 32, 0));
  EXPECT_TRUE(pwbyteorder::CheckStoredRecord(5, data, 0, 0));
  EXPECT_FALSE(pwbyteorder::CheckStoredRecord(1, nullptr, 0, 0));
}

}  // namespace
}  // namespace lyttest

namespace lyttest {
namespace {

// As the fuzz target reads: no layout document, so no drawing is made; nothing is left behind.
TEST_F(LytStreamTest, ReadingWithoutALayoutDocumentLeavesNoHandle) {
  const Bytes good = Write();
  // Compared again after both blocks have ended. The streams, the archive and the files are gone
  // by then, so a difference would be a handle the reader kept.
  const int32_t before = pwml_AllocatedHandleCount();
  const int16_t pages = PageCount();
  {
    Bytes b = good;
    CMemFile file(b.data(), UINT(b.size()));
    CArchive ar(&file, CArchive::load);
    PWLytStream s(nullptr);
    EXPECT_FALSE(s.Read(&ar, doc_));
    EXPECT_EQ(s.GetError(), kLytErrDrawing);
  }
  {
    Bytes b = BigEndianOldFile(8, 1, 1);
    CMemFile file(b.data(), UINT(b.size()));
    PWLytStream s(nullptr);
    EXPECT_EQ(s.ReadOldLayout(&file, QStringLiteral("x.wlo"), kReadEverything), kOldLayoutInvalid);
  }
  EXPECT_EQ(pwml_AllocatedHandleCount(), before);
  EXPECT_EQ(PageCount(), pages);
}

// A file of another page size: the objects keep their relative places on the document's page.
TEST_F(LytStreamTest, ObjectsFollowTheDocumentsPageSize) {
  // The record's third and fourth fields: the page's height and width in page units.
  auto setPage = [this](int32_t height, int32_t width) {
    // Page units are 256 to the point, so a height of 800 points is stored as 204800.
    pwbytes::PutU32LE(DocRecordOf(doc_)->pageLayout + 8, uint32_t(height));
    pwbytes::PutU32LE(DocRecordOf(doc_)->pageLayout + 12, uint32_t(width));
  };
  setPage(800 * 256, 600 * 256);
  // Written at 800 by 600 points and read at 1600 by 1200, which makes the factor 2 in both
  // directions.
  const Bytes b = Write();
  setPage(1600 * 256, 1200 * 256);
  EXPECT_EQ(Read(b, kReadLayouts), std::make_pair(true, 0));
  const int16_t read = PagesOf(kPageLayoutTemplate).back();
  Handle list = ListOfPage(read);
  const ObjectRecord* r = ObjectRecordAt(list, ObjectListHeaderOf(list)->head);
  ASSERT_NE(r, nullptr);
  // The rectangle's centre (1550, 2100) of an 800 x 600 point page doubles.
  EXPECT_EQ((r->bounds.top + r->bounds.bottom) / 2, 3100);
  EXPECT_EQ((r->bounds.left + r->bounds.right) / 2, 4200);
  // The page read takes the document's size.
  const WindowRecord* w = WindowRecordOf(pwbytes::FromSlot<char*>(Page(read)->windowRecord));
  EXPECT_EQ(w->pageHeight, 1600 * 256);
  EXPECT_EQ(w->pageWidth, 1200 * 256);
  EXPECT_EQ(w->documentHeight, 1600 * 256);
  EXPECT_EQ(w->documentWidth, 1200 * 256);
}

// The layout document's own road: a file saved through Serialize and opened with LoadStyleSet.
TEST_F(LytStreamTest, TheLayoutDocumentSavesAndLoadsAStyleSet) {
  const std::string written = Dump(ListOfPage(layout_));
  // The process id in the name keeps test runs at the same time from using one another's file.
  const QString path = QDir::tempPath() + QStringLiteral("/lyt_stream_test-%1.wsy").arg(QCoreApplication::applicationPid());
  {
    QFile::remove(path);
    CMemFile file;
    {
      CArchive ar(&file, CArchive::store);
      lyt_->Serialize(ar);
      ar.Close();
    }
    // The file closes when its block ends, so the bytes are out before LoadStyleSet opens the
    // path.
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(file.Data()), qint64(file.GetLength()));
  }
  const auto layouts = PagesOf(kPageLayoutTemplate);
  // Cleared so that the modified flag seen afterwards can only have been set by the load.
  lyt_->SetModifiedFlag(FALSE);
  EXPECT_EQ(lyt_->LoadStyleSet(path, kReadLayouts), 0);
  EXPECT_TRUE(lyt_->IsModified());
  const auto now = PagesOf(kPageLayoutTemplate);
  ASSERT_EQ(now.size(), layouts.size() + 1);
  EXPECT_EQ(LayoutPageName(doc_, now.back()), QStringLiteral("Title (%1)").arg(QFileInfo(path).fileName()));
  EXPECT_EQ(Dump(ListOfPage(now.back())), written);
  QFile::remove(path);
  // The file has just been removed: a path that cannot be opened is answered with 5.
  EXPECT_EQ(lyt_->LoadStyleSet(path, kReadEverything), 5);
}

}  // namespace
}  // namespace lyttest
