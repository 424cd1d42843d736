// The OLE items of pages and data sheets: their stored forms, their storages and their sizes.
#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <cstring>

#include "document/grid_cntr_item.h"
#include "document/ole_item_record_procs.h"
#include "document/pw_cntr_item.h"
#include "document/pw_doc.h"
#include "platform/bytes.h"
#include "platform/clipboard/clipboard.h"
#include "platform/file/memfile.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/ole/presentation.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"
#include "toolbox/memory.h"

namespace {

// The items put their storages into this root while a test's archive runs.
class OleItems : public ::testing::Test {
 protected:
  // The setter returns the root it replaces, so TearDown can put that one back. Without this,
  // items of later tests would write into the destroyed root of this fixture.
  void SetUp() override { before_ = pwole::SetItemRootStorage(&root); }
  void TearDown() override { pwole::SetItemRootStorage(before_); }
  pwstorage::CompoundStorage root;

 private:
  pwstorage::CompoundStorage* before_ = nullptr;
};

template <typename Item>
QByteArray Store(Item& item) {
  return StoreArchiveToBytes([&](CArchive& ar) { item.Serialize(ar); });
}

// Archive errors come back as a status with a kind and a cause, so the tests compare them without
// a try block.
template <typename Item>
ArchiveLoadStatus Load(Item& item, const QByteArray& bytes) {
  return LoadArchiveFromBytes(bytes, [&](CArchive& ar) { item.Serialize(ar); });
}

// Writes each value as 4 little-endian bytes whatever the byte order of the machine. Negative
// values pass through uint32_t, so -4 becomes FC FF FF FF.
QByteArray Values(std::initializer_list<int32_t> values) {
  QByteArray out;
  for (int32_t v : values) {
    char b[4];
    pwbytes::PutU32LE(b, uint32_t(v));
    out.append(b, 4);
  }
  return out;
}

constexpr int kLibraryPart = 12;  // item number, state, aspect
// The tag, five pairs of 4-byte values, the item record, the link state and the position: 2 + 40 +
// 40 + 300 + 16 = 398 bytes.
constexpr int kOwnPart = 2 + 5 * 8 + 40 + 300 + 16;

// The caller owns the item. Its item number 4 gives the storage name "Embedding 4" in the root,
// and objInfo.itemId holds the same number for lookups in a document. The sizes differ from each
// other, so two swapped fields would show in the stored bytes.
CPWCntrItem* MadePageItem() {
  auto* item = new CPWCntrItem;
  item->SetItemNumber(4);
  item->origin = POINT{3, -4};
  item->iconDisplaySize = SIZE{32, 33};
  item->iconExtent = SIZE{846, 873};
  item->contentDisplaySize = SIZE{120, 80};
  item->contentExtent = SIZE{3175, 2117};
  item->position = RECT{3, -4, 123, 76};
  item->objInfo.kind = 3;
  item->objInfo.pageNumber = 2;
  item->objInfo.page = 2;
  item->objInfo.objectIndex = 5;
  item->objInfo.itemId = 4;
  item->objInfo.port = 0x1234;  // in-memory slots: stored as 0
  item->linkState.window = 0x99;
  pwstorage::CompoundStorage storage;
  storage.CreateStream(QStringLiteral("\u0001Ole")) = QByteArray(20, 'o');
  // LoadFromGlobal takes over the block and frees it, so nothing is released here. ASSERT_TRUE
  // could not be used, because it returns without a value and this function returns a pointer.
  EXPECT_TRUE(item->LoadFromGlobal(pwglobalmem::GlobalFromBytes(pwstorage::StorageToBytes(storage))));
  return item;
}

TEST_F(OleItems, PageItemStoresItsFieldsInTheirOwnOrder) {
  std::unique_ptr<CPWCntrItem> item(MadePageItem());
  const QByteArray bytes = Store(*item);
  ASSERT_EQ(bytes.size(), kLibraryPart + kOwnPart);
  const QByteArray own = bytes.mid(kLibraryPart);
  EXPECT_EQ(pwbytes::GetU16LE(own.constData()), 0x5500);
  // origin, icon size, icon extent, content size, content extent
  EXPECT_EQ(own.mid(2, 40), Values({3, -4, 32, 33, 846, 873, 120, 80, 3175, 2117}));
  OleObjItem info;
  // Offsets within the own part: the record starts at 2 + 40 = 42, the link state at 42 + 40 = 82
  // and the position at 82 + 300 = 382. Copying avoids reading a struct through a pointer that may
  // be misaligned.
  std::memcpy(&info, own.constData() + 42, 40);
  EXPECT_EQ(info.port, 0u);
  EXPECT_EQ(info.item, 0u);
  EXPECT_EQ(info.itemId, 4);
  OleLinkState link;
  std::memcpy(&link, own.constData() + 82, 300);
  // In memory the window was 0x99 and the port 0x1234. Both are stored as 0, because such values
  // mean nothing to a later run.
  EXPECT_EQ(link.window, 0u);
  EXPECT_EQ(link.dataState, -1);
  EXPECT_EQ(link.format.index, -1);
  EXPECT_EQ(own.mid(382, 16), Values({3, -4, 123, 76}));
  ASSERT_TRUE(root.FindStorage(u"Embedding 4"));

  // The load takes the contents from "Embedding 4", which Store left in the root, so the root must
  // not be cleared before this point.
  CPWCntrItem back;
  ASSERT_TRUE(Load(back, bytes).ok());
  EXPECT_EQ(back.origin.x, 3);
  EXPECT_EQ(back.origin.y, -4);
  EXPECT_EQ(back.iconExtent.cx, 846);
  EXPECT_EQ(back.contentDisplaySize.cy, 80);
  EXPECT_EQ(back.contentExtent.cx, 3175);
  EXPECT_EQ(back.position.right, 123);
  EXPECT_EQ(back.objInfo.objectIndex, 5);
  EXPECT_EQ(back.objInfo.item, back.LiveId()) << "rebuilt for this run";
  EXPECT_EQ(back.GetItemState(), COleClientItem::loadedState);
  // The reloaded item now has a live id in objInfo.item, yet the bytes are the same because that
  // slot is stored as 0.
  EXPECT_EQ(Store(back), bytes) << "saved bytes repeat";
}

TEST_F(OleItems, PageItemReadFailures) {
  std::unique_ptr<CPWCntrItem> item(MadePageItem());
  const QByteArray bytes = Store(*item);
  QByteArray wrongTag = bytes;
  // The tag follows the 12 library bytes in little-endian order, so changing its low byte turns
  // 0x5500 into 0x5501.
  wrongTag[kLibraryPart] = 0x01;
  // The cuts fall at 12 + 2 + 32 + 5 = 51 bytes, five into the last pair, and at 12 + 2 + 3 = 17
  // bytes, three into the origin. A wrong tag gives the generic cause, short data the end of file.
  const struct {
    const char* name;
    QByteArray bytes;
    int cause;
  } rows[] = {
      {"tag 0x5501", wrongTag, CArchiveException::genericException},
      {"ends inside the fifth size", bytes.left(kLibraryPart + 2 + 4 * 8 + 5), CArchiveException::endOfFile},
      {"ends inside the first point", bytes.left(kLibraryPart + 2 + 3), CArchiveException::endOfFile},
  };
  for (const auto& row : rows) {
    CPWCntrItem back;
    const ArchiveLoadStatus status = Load(back, row.bytes);
    EXPECT_EQ(status.kind, ArchiveLoadStatus::kArchive) << row.name;
    EXPECT_EQ(status.cause, row.cause) << row.name;
  }

  // Without its storage the class library's part fails; the 398 bytes are still read.
  root.Clear();
  CPWCntrItem lost;
  CMemFile file;
  // The item takes 12 + 398 = 410 bytes, so the next four must be "tail". An item that loses its
  // storage must not shift whatever follows it in the archive.
  const QByteArray twice = bytes + QByteArray("tail");
  file.Write(twice.constData(), UINT(twice.size()));
  file.SeekToBegin();
  CArchive ar(&file, CArchive::load);
  EXPECT_NO_THROW(lost.Serialize(ar));
  char tail[4] = {};
  EXPECT_EQ(ar.Read(tail, 4), 4u);
  EXPECT_EQ(QByteArray(tail, 4), QByteArray("tail"));
  ar.Abort();
  EXPECT_EQ(lost.contentExtent.cy, 2117);
  EXPECT_EQ(lost.GetItemState(), COleClientItem::emptyState);
}

TEST_F(OleItems, EarlierItemsReadTheirRecordsWithoutATag) {
  // Item number, state and aspect are followed at once by the two records and the position,
  // without a tag or the five pairs: 12 + 40 + 300 + 16 = 368 bytes.
  QByteArray bytes = Values({9, 1, 1});
  OleObjItem info = NewOleObjItem();
  info.kind = 3;
  info.itemId = 9;
  OleLinkState link = NewOleLinkState();
  // These three differ from what the load must leave. The stored link state is read past but not
  // kept, so they end as 0, 0 and -1.
  link.connection = 77;
  link.word28 = 5;
  link.dataState = 1;
  bytes.append(reinterpret_cast<const char*>(&info), 40);
  bytes.append(reinterpret_cast<const char*>(&link), 300);
  bytes += Values({1, 2, 3, 4});
  // An empty storage of the right name is enough for the library part of item 9 to load.
  root.CreateStorage(QStringLiteral("Embedding 9"));
  CASIMFCCntrItem item;
  ASSERT_TRUE(Load(item, bytes).ok());
  EXPECT_EQ(item.objInfo.itemId, 9);
  EXPECT_EQ(item.linkState.connection, 0u);
  EXPECT_EQ(item.linkState.word28, 0);
  EXPECT_EQ(item.linkState.dataState, -1);
  EXPECT_EQ(item.position.bottom, 4);
}

// A host drawing window with a zoom, counting what it is told.
struct Host : PWItemHostWindow {
  HWND GetItemHostHwnd() override { return 0; }
  double GetZoomFactor() override { return zoom; }
  void SetActiveItem(CPWCntrItem*) override {}
  void ItemMoved(CPWCntrItem*) override { ++moved; }
  double zoom = 1;
  int moved = 0;
};

// The cached extent times the zoom is compared with the item's size, and only a difference above 1
// changes it. At zoom 1, 101 against 100 stays. At zoom 2, an extent of 50 equals a width of 100,
// while 51 gives 102 and resizes. The top left corner stays where it was.
TEST_F(OleItems, AutoSizeFollowsTheCachedExtentBeyondOnePixel) {
  const struct {
    const char* name;
    double zoom;
    int extentW, extentH;  // screen pixels of the cached extent at 96 dpi
    int positionW, positionH;
    uint8_t autoSize;
    int expectW, expectH;
  } rows[] = {
      {"within 1 pixel", 1, 101, 49, 100, 50, 1, 100, 50},
      {"2 pixels wider", 1, 102, 50, 100, 50, 1, 102, 50},
      {"2 pixels lower", 1, 100, 48, 100, 50, 1, 100, 48},
      {"zoom 2, same", 2, 50, 25, 100, 50, 1, 100, 50},
      {"zoom 2, 1 screen pixel wider", 2, 51, 25, 100, 50, 1, 102, 50},
      {"not asked to", 1, 140, 90, 100, 50, 0, 100, 50},
  };
  for (const auto& row : rows) {
    CPWCntrItem item;
    Host host;
    host.zoom = row.zoom;
    item.BindToHostWindow(&host);
    item.autoSize = row.autoSize;
    item.position = RECT{10, 20, 10 + row.positionW, 20 + row.positionH};
    pwole::Presentation p;
    p.format = pwole::kCfEnhMetafile;
    // A presentation holds its size in hundredths of a millimetre, 2540 to the inch: 102 pixels at
    // 96 dpi are 2698.75, rounded to 2699.
    p.width = int32_t(std::lround(row.extentW * 2540.0 / 96));
    p.height = int32_t(std::lround(row.extentH * 2540.0 / 96));
    // The extent is looked up in this stream of the item's own storage, so it must be there before
    // AutoSizeToExtent runs.
    item.Storage().CreateStream(QString::fromUtf16(pwole::kPresentationStreamName)) =
        pwole::WritePresentation(p);
    item.AutoSizeToExtent();
    EXPECT_EQ(item.position.left, 10) << row.name;
    EXPECT_EQ(item.position.top, 20) << row.name;
    EXPECT_EQ(item.position.right - item.position.left, row.expectW) << row.name;
    EXPECT_EQ(item.position.bottom - item.position.top, row.expectH) << row.name;
    const bool resized = row.expectW != row.positionW || row.expectH != row.positionH;
    // The host is told once of a real resize and not at all when the size stays.
    EXPECT_EQ(host.moved, resized ? 1 : 0) << row.name;
    if (resized) {
      EXPECT_EQ(item.GetDisplaySize().cx, row.expectW) << row.name;
    }
  }
}

TEST_F(OleItems, GlobalBlocksCarryTheStorage) {
  // Counted before the first block is made. The later comparisons show that each block was
  // released, on the failing paths too.
  const size_t blocksBefore = pwglobalmem::LiveGlobalBlocks();
  CPWCntrItem empty;
  empty.Storage().CreateStream(QStringLiteral("old")) = "x";
  // A zero handle means no data: the item gets an empty storage and the old stream is gone.
  empty.CreateStorageOnGlobal(0);
  EXPECT_TRUE(empty.Storage().IsEmpty());

  std::unique_ptr<CPWCntrItem> item(MadePageItem());
  // A stream one level down shows that nested storages are copied as well.
  item->Storage().CreateStorage(QStringLiteral("sub")).CreateStream(QStringLiteral("s")) = "deep";
  HGLOBAL block = 0;
  ASSERT_TRUE(item->SaveToGlobal(&block));
  ASSERT_NE(block, 0u);
  // The bytes must be copied out before EndSaveToGlobal, which frees the block.
  const QByteArray copied = pwglobalmem::GlobalBytes(block);
  item->EndSaveToGlobal(block);
  EXPECT_EQ(pwglobalmem::LiveGlobalBlocks(), blocksBefore);

  CPWDoc doc;
  CPWCntrItem loaded(&doc);
  ASSERT_TRUE(loaded.LoadFromGlobal(pwglobalmem::GlobalFromBytes(copied)));
  EXPECT_EQ(loaded.Storage().StreamNames(), item->Storage().StreamNames());
  EXPECT_EQ(pwstorage::StorageToBytes(loaded.Storage()), pwstorage::StorageToBytes(item->Storage()));
  EXPECT_EQ(loaded.GetItemState(), COleClientItem::loadedState);
  // The item began without a number of its own; loading it for a document has given it one.
  EXPECT_GT(loaded.GetItemNumber(), 0u);

  // Bytes that are no compound file fail; the block is freed all the same.
  CPWCntrItem bad;
  // LoadFromGlobal reports bad bytes by returning false, CreateStorageOnGlobal by throwing. 600
  // bytes would hold a whole 512-byte header but lack its signature, while "short" is smaller than
  // a header.
  EXPECT_FALSE(bad.LoadFromGlobal(pwglobalmem::GlobalFromBytes(QByteArray(600, 'z'))));
  EXPECT_THROW(bad.CreateStorageOnGlobal(pwglobalmem::GlobalFromBytes(QByteArray("short"))), COleException);
  EXPECT_EQ(pwglobalmem::LiveGlobalBlocks(), blocksBefore);
}

TEST_F(OleItems, PageItemVerbsFailAsClassNotRegistered) {
  CPWCntrItem item;
  Host host;
  item.BindToHostWindow(&host);
  for (LONG verb : {pwole::OLEIVERB_PRIMARY, pwole::OLEIVERB_SHOW, pwole::OLEIVERB_OPEN}) {
    try {
      item.DoVerb(verb, nullptr);
      // Reached only if DoVerb returns normally, which would mean that the verb had been accepted.
      ADD_FAILURE() << verb;
    } catch (const COleException& e) {
      EXPECT_EQ(e.m_sc, pwole::REGDB_E_CLASSNOTREG);
    }
    EXPECT_FALSE(item.IsInPlaceActive());
  }
  item.SetDrawAspect(pwole::DVASPECT_ICON);
  EXPECT_FALSE(item.CanActivate());

  // A static object's refusal is told with its notice and is no error.
  struct StaticItem : CPWCntrItem {
    int32_t ObjectDoVerb(LONG) override { return pwole::OLE_E_STATIC; }
  } still;
  std::vector<QString> texts;
  // The hook answers OK in place of a real box and returns the earlier hook. It refers to texts,
  // so it must be taken out again before texts goes out of scope.
  auto hook = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    texts.push_back(r.text);
    return IDOK;
  });
  EXPECT_NO_THROW(still.DoVerb(pwole::OLEIVERB_PRIMARY, nullptr));
  pwui::SetMessageBoxHook(hook);
  // Asserted only after the hook is restored, since a failed ASSERT leaves the test at once.
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], QStringLiteral("このオブジェクトは編集できません"));
  EXPECT_FALSE(still.m_bLinkUnavail);
}

// The caller owns the item. Each test sets cellRange.right to -1 before the item goes, so that its
// destructor finds no cell range to remove.
CPWGridCntrItem* MadeLink(uint32_t number, int16_t linkId, int16_t sheet) {
  auto* item = new CPWGridCntrItem;
  item->SetItemNumber(number);
  item->objInfo.kind = 3;
  item->objInfo.flags = 0x11;
  item->objInfo.pageNumber = sheet;
  item->objInfo.page = -1;
  item->objInfo.objectIndex = -1;
  item->objInfo.itemId = linkId;
  item->cellRange = RECT{1, 2, 4, 9};
  item->updateOption = OLEUPDATE_ALWAYS;
  return item;
}

TEST_F(OleItems, DataSheetItemKeepsItsLinkAsAFrozenOne) {
  // A file moniker of C:\book.xls.
  QByteArray moniker("\x03\x03\x00\x00\x00\x00\x00\x00\xC0\x00\x00\x00\x00\x00\x00\x46\x00\x00"
                     "\x0C\x00\x00\x00" "C:\\book.xls\x00" "\xFF\xFF\xAD\xDE", 38);
  // The stream is named after item number 3. Its length field, 0x0C, counts the 11 characters of
  // the path and the closing zero.
  root.CreateStream(QStringLiteral("Embedding 3_Moniker")) = moniker;
  std::unique_ptr<CPWGridCntrItem> item(MadeLink(3, 7, 2));
  item->monikerPresent = true;
  item->monikerBytes = moniker;
  const QByteArray bytes = Store(*item);
  // The stored form starts with its version, 256, before the item number. The two zero bytes need
  // an explicit length, because a plain literal would end at the first of them.
  EXPECT_EQ(bytes.left(18), Values({256, 3, 1}) + QByteArray("\0\0", 2) + Values({1}));

  CPWDoc doc;
  // Only the moniker stream is put back, so the load can rely on nothing but the archive's bytes
  // and that stream.
  root.Clear();
  root.CreateStream(QStringLiteral("Embedding 3_Moniker")) = moniker;
  CPWGridCntrItem back(&doc);
  ASSERT_TRUE(Load(back, bytes).ok());
  EXPECT_TRUE(back.IsFrozen());
  EXPECT_EQ(back.objInfo.itemId, 7);
  EXPECT_EQ(back.objInfo.pageNumber, 2);
  EXPECT_EQ(back.objInfo.flags, 0x11u);
  EXPECT_EQ(back.cellRange.left, 1);
  EXPECT_EQ(back.cellRange.bottom, 9);
  EXPECT_EQ(back.objInfo.item, back.LiveId());
  EXPECT_EQ(doc.linkMessageShown, 1);
  EXPECT_EQ(MonikerDisplayName(moniker), QStringLiteral("C:\\book.xls"));
  EXPECT_GT(doc.nextItemNumber, 3) << "its number stays taken";
  root.Clear();
  // The root was emptied just before, so the stream found below is one that the frozen item wrote
  // from the moniker it kept.
  EXPECT_EQ(Store(back), bytes);
  ASSERT_TRUE(root.FindStream(u"Embedding 3_Moniker"));
  EXPECT_EQ(*root.FindStream(u"Embedding 3_Moniker"), moniker) << "byte for byte";
  back.cellRange.right = -1;  // nothing to remove at its end

  // Without its moniker stream: frozen too, silently, and nothing is written for it.
  root.Clear();
  // A second document starts with its own message count, which stays 0 because a missing moniker
  // is not reported.
  CPWDoc other;
  CPWGridCntrItem lost(&other);
  ASSERT_TRUE(Load(lost, bytes).ok());
  EXPECT_TRUE(lost.IsFrozen());
  EXPECT_EQ(other.linkMessageShown, 0);
  EXPECT_EQ(Store(lost), bytes);
  EXPECT_FALSE(root.FindStream(u"Embedding 3_Moniker"));
  lost.cellRange.right = -1;
  item->cellRange.right = -1;
}

TEST_F(OleItems, DataSheetItemReadFailures) {
  std::unique_ptr<CPWGridCntrItem> item(MadeLink(3, 7, 2));
  const QByteArray bytes = Store(*item);
  item->cellRange.right = -1;
  // 256 is stored as 00 01 00 00. Setting the first byte to 255 and the second to 0 makes it 255.
  QByteArray v255 = bytes;
  v255[0] = char(255);
  v255[1] = 0;
  // The 16 bytes of the cell range stand before one last 4-byte value. Cutting 10 bytes into the
  // range ends the data inside its third number.
  const qsizetype rangeAt = bytes.size() - 4 - 16;
  const struct {
    const char* name;
    QByteArray bytes;
    int cause;
  } rows[] = {{"version 255", v255, CArchiveException::genericException},
              {"short range", bytes.left(rangeAt + 10), CArchiveException::endOfFile}};
  for (const auto& row : rows) {
    CPWGridCntrItem back;
    const ArchiveLoadStatus status = Load(back, row.bytes);
    EXPECT_EQ(status.kind, ArchiveLoadStatus::kArchive) << row.name;
    EXPECT_EQ(status.cause, row.cause) << row.name;
    // Done whatever the failed read left in the range, before the item is destroyed at the end of
    // the pass.
    back.cellRange.right = -1;
  }
}

TEST_F(OleItems, DeleteAllDeletesEveryItemAndModifiesTheDocument) {
  CPWDoc doc;
  auto* page = new CPWCntrItem(&doc);
  page->objInfo.itemId = 2;
  // The document owns items added this way and deletes them itself, so none is deleted here.
  doc.AddItem(page);
  doc.AddItem(new CASIMFCCntrItem);
  doc.AddItem(new CPWGridCntrItem(&doc));
  ASSERT_EQ(doc.Items().size(), 3u);
  EXPECT_EQ(doc.FindPageItem(2), page);
  // Cleared after the items are added, so that the flag checked at the end can only come from the
  // command.
  doc.SetModifiedFlag(FALSE);
  // Command 32891 deletes the items; the code 0 is the plain command notification.
  doc.OnCmdMsg(32891, 0, nullptr, nullptr);
  EXPECT_TRUE(doc.Items().empty());
  EXPECT_EQ(doc.FindPageItem(2), nullptr);
  EXPECT_TRUE(doc.IsModified());
}

// The host covers x 150 to 270 and y -20 to 60 of a parent that is 200 by 100. The part inside the
// parent is 150 to 200 by 0 to 60, which in the host's own coordinates is 0 to 50 by 20 to 80.
TEST_F(OleItems, TheClipRectIsTheHostWithinItsParent) {
  pwmessages::WindowSpec outer;
  outer.proc = [](HWND h, UINT m, WPARAM w, LPARAM l) { return pwmessages::DefWindowProc(h, m, w, l); };
  outer.width = 200, outer.height = 100;
  const HWND parent = pwmessages::CreateNativeWindow(outer);
  pwmessages::WindowSpec inner = outer;
  inner.parent = parent;
  inner.x = 150, inner.y = -20, inner.width = 120, inner.height = 80;
  const HWND hostWindow = pwmessages::CreateNativeWindow(inner);
  struct WindowHost : Host {
    HWND hwnd = 0;
    HWND GetItemHostHwnd() override { return hwnd; }
  } host;
  host.hwnd = hostWindow;
  CPWCntrItem item;
  item.BindToHostWindow(&host);
  RECT clip{};
  item.OnGetClipRect(clip);
  EXPECT_EQ(clip.left, 0);
  EXPECT_EQ(clip.top, 20);
  EXPECT_EQ(clip.right, 50);
  EXPECT_EQ(clip.bottom, 80);
  item.OnActivateUI();
  EXPECT_EQ(item.GetItemState(), COleClientItem::activeUIState);
  // Leaving the UI state makes the item active, not merely loaded.
  item.OnDeactivateUI(FALSE);
  EXPECT_EQ(item.GetItemState(), COleClientItem::activeState);
  pwmessages::DestroyWindow(parent);
}

TEST_F(OleItems, ClipboardDataIsTheEmbeddedObjectAndItsDescriptor) {
  std::unique_ptr<CPWCntrItem> item(MadePageItem());
  const POINT offset{3, 4};
  const SIZE size{1000, 500};
  std::unique_ptr<QMimeData> data(item->OnGetClipboardData(FALSE, &offset, &size));
  const QString embedded = pwclipboard::MimeTypeForFormat(pwclipboard::RegisterClipboardFormat(QStringLiteral("Embedded Object")));
  const QString descriptor = pwclipboard::MimeTypeForFormat(pwclipboard::RegisterClipboardFormat(QStringLiteral("Object Descriptor")));
  ASSERT_TRUE(data->hasFormat(embedded));
  auto copy = pwstorage::CompoundFile::FromBytes(data->data(embedded));
  EXPECT_EQ(pwstorage::StorageToBytes(copy->Root()), pwstorage::StorageToBytes(item->Storage()));
  const QByteArray d = data->data(descriptor);
  ASSERT_EQ(d.size(), 52);
  // The descriptor begins with its 4-byte size and a 16-byte class id, so the aspect is at 20. The
  // size follows it and the offset comes last, the reverse of the argument order above.
  EXPECT_EQ(d.mid(20, 20), Values({1, 1000, 500, 3, 4}));
}

TEST_F(OleItems, TheCanvasRecordOfAnItemMakesACopyOfIt) {
  CPWDoc doc;
  CPWCntrItem* item = MadePageItem();
  item->SetDocument(&doc);
  doc.AddItem(item);
  EXPECT_EQ(MakeOleItemRecord(nullptr, 5), nullptr) << "no such item";
  Handle record = MakeOleItemRecord(nullptr, 4);
  ASSERT_NE(record, nullptr);
  ASSERT_GT(pwml_GetHandleSize(record), kOleObjItemSize);
  // The record opens with the item's objInfo as it is in memory, and the storage bytes follow.
  EXPECT_EQ(std::memcmp(*record, &item->objInfo, kOleObjItemSize), 0);

  // The copy gets a new number from the document, while 12 becomes its object index. The storage
  // is duplicated.
  const int16_t copy = CreateOleItemFromRecordData(record, nullptr, 0, nullptr, 12);
  ASSERT_GT(copy, 0);
  EXPECT_NE(copy, 4);
  CPWCntrItem* made = doc.FindPageItem(copy);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->objInfo.objectIndex, 12);
  EXPECT_EQ(made->objInfo.itemId, copy);
  EXPECT_EQ(pwstorage::StorageToBytes(made->Storage()), pwstorage::StorageToBytes(item->Storage()));

  // A record cut inside its storage makes no item.
  pwml_SetHandleSize(record, kOleObjItemSize + 30);
  EXPECT_EQ(CreateOleItemFromRecordData(record, nullptr, 0, nullptr, 13), 0);
  EXPECT_EQ(doc.Items().size(), 2u);
  pwml_DisposeHandle(record);
}

}  // namespace
