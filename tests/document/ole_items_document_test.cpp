// A document with OLE items on a page and in its data sheets, saved and opened again.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStringList>

#include "document/doc_storage.h"
#include "document/grid_cntr_item.h"
#include "document/pw_cntr_item.h"
#include "platform/gdi/gdi.h"
#include "platform/globalmem/globalmem.h"
#include "platform/metafile/metafile.h"
#include "platform/ole/presentation.h"
#include "tests/document/doc_fixture.h"
#include "tests/platform/gdi_canvas.h"

namespace {

using namespace pwdoctest;

class OleItemsDocument : public DocumentFixture {};

QByteArray GreenEmf() {
  // The frame is in hundredths of a millimetre: 2540 is 25.4 mm, or one inch. The filled square of
  // 96 units is the same inch at 96 dots per inch.
  const RECT frame{0, 0, 2540, 2540};
  const HDC dc = CreateEnhMetaFileW(0, nullptr, &frame, nullptr);
  const HBRUSH green = CreateSolidBrush(RGB(0, 160, 0));
  const RECT all{0, 0, 96, 96};
  FillRect(dc, &all, green);
  DeleteObject(green);
  const HENHMETAFILE emf = CloseEnhMetaFile(dc);
  // The bytes are taken out before the metafile is deleted, since the handle is no use after that.
  QByteArray bytes = pwmetafile::EnhBytes(emf);
  DeleteEnhMetaFile(emf);
  return bytes;
}

QByteArray FileMoniker(const char* path) {
  // The length is given because the literal contains zero bytes, which would otherwise end it
  // early.
  QByteArray m("\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46\x00\x00", 18);
  const QByteArray p = QByteArray(path) + '\0';
  char length[4];
  // The length counts the closing zero: "C:\data\book.xls" has 16 characters and is stored as 17.
  // It is written little-endian whatever the host.
  pwbytes::PutU32LE(length, uint32_t(p.size()));
  return m + QByteArray(length, 4) + p + QByteArray("\xFF\xFF\xAD\xDE", 4);
}

void AddPageItem(CPWDoc& doc, int16_t id, bool picture) {
  auto* item = new CPWCntrItem(&doc);
  pwstorage::CompoundStorage storage;
  storage.CreateStream(QStringLiteral("\u0001Ole")) = QByteArray(20, '\x01');
  // The picture lives in a presentation stream inside the item's storage. Without that stream the
  // item still loads, but has nothing to draw except a frame.
  if (picture) {
    pwole::Presentation p;
    p.format = pwole::kCfEnhMetafile;
    p.width = p.height = 2540;
    p.data = GreenEmf();
    storage.CreateStream(QString::fromUtf16(pwole::kPresentationStreamName)) = pwole::WritePresentation(p);
  }
  // A failed load returns from this helper before the item is added, so the document doesn't get a
  // half-made one.
  ASSERT_TRUE(item->LoadFromGlobal(pwglobalmem::GlobalFromBytes(pwstorage::StorageToBytes(storage))));
  item->SetItemNumber(DWORD(id));
  item->objInfo.kind = 3;
  item->objInfo.itemId = id;
  item->SetItemRect(RECT{10, 10, 60, 60});
  doc.AddItem(item);
}

// A link gets no storage, just the moniker of its source and the cells it covers. The item number
// names its stream, so number 3 becomes "Embedding 3_Moniker", while the link id is a separate
// value.
void AddLink(CPWDoc& doc, uint32_t number, int16_t linkId, int16_t sheet, const RECT& range, const char* path) {
  auto* item = new CPWGridCntrItem(&doc);
  item->SetItemNumber(number);
  item->objInfo.kind = 3;
  item->objInfo.flags = kLinkItemRefreshes | 1;
  item->objInfo.pageNumber = sheet;
  item->objInfo.itemId = linkId;
  item->cellRange = range;
  item->monikerPresent = true;
  item->monikerBytes = FileMoniker(path);
  doc.AddItem(item);
}

// The element names of a compound file, as another reader lists them; empty without one.
QString OtherReaderListing(const QString& path) {
  // Tries the second interpreter if the first is missing, fails or lacks the module. Names are
  // sorted and streams listed with their sizes, so two files compare equal whatever the order of
  // their directories.
  for (const QString& python : {QStringLiteral("/usr/bin/python3"), QStringLiteral("python3")}) {
    QProcess p;
    p.start(python, {QStringLiteral("-c"),
                     QStringLiteral("import sys, olefile\n"
                                    "f = olefile.OleFileIO(sys.argv[1])\n"
                                    "for e in sorted(f.listdir(streams=True, storages=True)):\n"
                                    "    print('/'.join(e), f.get_size('/'.join(e)) if f.get_type('/'.join(e)) == 2 else '')\n"),
                     path});
    if (p.waitForFinished(20000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0)
      return QString::fromUtf8(p.readAllStandardOutput());
  }
  return {};
}

TEST_F(OleItemsDocument, ItemsSurviveOpeningAndRepeatTheirBytes) {
  const QString first = dir.filePath(QStringLiteral("items.pw7"));
  {
    // The scope ends the source document before the file is opened, so what is found later can
    // come from the file alone.
    SheetDocument from(parent_);
    FillSheets(from);
    AddPageItem(from.doc, 1, true);
    AddPageItem(from.doc, 2, false);
    AddLink(from.doc, 3, 2, 0, RECT{1, 1, 2, 3}, "C:\\data\\book.xls");
    AddLink(from.doc, 4, 3, 1, RECT{4, 6, 4, 6}, "C:\\data\\other.xls");
    SaveDocumentFile(from.doc, first);
  }
  auto file = pwstorage::CompoundFile::Open(first, pwstorage::CompoundFile::kRead);
  EXPECT_TRUE(file->Root().FindStorage(u"Embedding 1"));
  EXPECT_TRUE(file->Root().FindStorage(u"Embedding 2"));
  ASSERT_TRUE(file->Root().FindStream(u"Embedding 3_Moniker"));
  EXPECT_EQ(*file->Root().FindStream(u"Embedding 3_Moniker"), FileMoniker("C:\\data\\book.xls"));

  SheetDocument to(parent_);
  // Drops the count from building and saving, so that one message for both links together can be
  // checked.
  messages = 0;
  LoadDocumentFile(to.doc, first);
  EXPECT_EQ(messages, 1) << "one message for the links that do not reopen";
  ASSERT_EQ(to.doc.Items().size(), 4u);

  // The page items draw their picture, or a frame without one.
  for (int16_t id : {1, 2}) {
    CPWCntrItem* item = to.doc.FindPageItem(id);
    ASSERT_NE(item, nullptr) << id;
    gditest::Canvas canvas(40, 40);
    // Draw reports whether there was a picture. Item 1 fills its rectangle with green, corner
    // included; item 2 leaves the middle white and draws a black frame through the corner at 5, 5.
    EXPECT_EQ(item->Draw(canvas.dc, RECT{5, 5, 35, 35}), id == 1) << id;
    EXPECT_EQ(canvas.At(20, 20), id == 1 ? 0x00A000u : 0xFFFFFFu) << id;
    EXPECT_EQ(canvas.At(5, 5), id == 1 ? 0x00A000u : 0u) << id;
    EXPECT_EQ(item->position.right, 60) << id;
  }
  // The linked ranges keep their cells.
  int links = 0;
  for (auto* item : to.doc.Items())
    if (auto* link = dynamic_cast<CPWGridCntrItem*>(item)) {
      ++links;
      // The sources can't be reopened, so the links are frozen, but they keep their range and its
      // cells.
      EXPECT_TRUE(link->IsFrozen());
      EXPECT_GE(link->cellRange.right, 0);
    }
  EXPECT_EQ(links, 2);
  ASSERT_NE(to.Mem(0)->StoredCell(1, 1), nullptr);
  ASSERT_NE(to.Mem(1)->StoredCell(4, 6), nullptr);
  EXPECT_EQ(to.Mem(1)->StoredCell(4, 6)->GetNumber(), -7);

  // Saved twice: the same items, storages and streams.
  const QString second = dir.filePath(QStringLiteral("second.pw7"));
  const QString third = dir.filePath(QStringLiteral("third.pw7"));
  SaveDocumentFile(to.doc, second);
  SaveDocumentFile(to.doc, third);
  // Two saves of one unchanged document must match byte for byte, so saving may not alter the
  // document or write anything that varies.
  EXPECT_EQ(ReadAll(second), ReadAll(third));
  auto again = pwstorage::CompoundFile::Open(second, pwstorage::CompoundFile::kRead);
  // The first file came from another document, so it is compared by names and contents of its
  // elements and not as a whole.
  EXPECT_EQ(again->Root().StorageNames(), file->Root().StorageNames());
  EXPECT_EQ(again->Root().StreamNames(), file->Root().StreamNames());
  for (const char16_t* name : {u"Embedding 1", u"Embedding 2"})
    EXPECT_EQ(pwstorage::StorageToBytes(*again->Root().FindStorage(name)),
              pwstorage::StorageToBytes(*file->Root().FindStorage(name)));
  for (const char16_t* name : {u"Embedding 3_Moniker", u"Embedding 4_Moniker"})
    EXPECT_EQ(*again->Root().FindStream(name), *file->Root().FindStream(name));

  const QString listing = OtherReaderListing(first);
  // Comes after the file's other checks, so a machine without the reader still runs all of those
  // and skips just the listings.
  if (listing.isEmpty()) GTEST_SKIP() << "no other compound-file reader";
  EXPECT_EQ(OtherReaderListing(second), listing);
  EXPECT_TRUE(listing.contains(QStringLiteral("Embedding 1/\u0002OlePres000"))) << listing.toStdString();
  EXPECT_TRUE(listing.contains(QStringLiteral("Embedding 4_Moniker"))) << listing.toStdString();
}

}  // namespace
