// The refresh of a data-sheet link's cells, with a data window that places what it is sent.
#include <gtest/gtest.h>

#include <QByteArray>
#include <functional>
#include <memory>
#include <vector>

#include "core/pwmessages.h"
#include "document/grid_cntr_item.h"
#include "platform/globalmem/globalmem.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/storage/compound_file.h"
#include "platform/uisink/uisink.h"

namespace {

// What one area request held when it arrived. The stream is copied, so the entry stays valid after
// the request is gone. As the tests show, mode 0 places a new area, 1 fills an existing one and 3
// removes it.
struct Placement {
  int mode;
  int sheet;
  QByteArray book;
};

// Plays the data window for one link item. Data changes make the item post refresh and reload
// messages; the window counts them and hands them back for delivery, which in turn may send an
// area request to the same window. Nothing moves until a test pumps the queue, so it can look at
// pending messages first.
class LinkRefresh : public ::testing::Test {
 protected:
  void SetUp() override {
    pwmessages::ResetThreadQueue();
    pwmessages::WindowSpec spec;
    spec.proc = [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == PWM_LINKREFRESH || m == PWM_LINKRELOAD) {
        ++(m == PWM_LINKREFRESH ? refreshes : reloads);
        DeliverLinkItemMessage(m, w, l);
        return 0;
      }
      if (m == PWM_LINKAREA) {
        auto* request = reinterpret_cast<LinkAreaRequest*>(l);
        // Recorded before the hook runs, so the entry keeps the sheet number as sent even when the
        // hook changes it.
        placed.push_back({request->mode, request->sheet, request->stream ? *request->stream : QByteArray()});
        auto* range = reinterpret_cast<RECT*>(w);
        // Answers with the range the cells were given, through the rectangle passed in the other
        // parameter. A removal has no range to report.
        if (request->mode != 3) *range = RECT{0, 0, 3, 5};
        if (onPlace) onPlace(*request);
        return 1;
      }
      return pwmessages::DefWindowProc(h, m, w, l);
    };
    dataWindow = pwmessages::CreateNativeWindow(spec);
    boxes = 0;
    // Counts message boxes and answers OK in place of the user. The previous hook is kept and put
    // back in TearDown.
    hook = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest&) {
      ++boxes;
      return IDOK;
    });
    item = std::make_unique<CPWGridCntrItem>();
    item->objInfo.flags = kLinkItemRefreshes;
    item->objInfo.pageNumber = 1;
    item->linkState.window = dataWindow;
    item->linkState.dataState = 1;  // the link's format was chosen at paste link
  }
  void TearDown() override {
    // The item goes first, while the window and its handler still exist, because its release can
    // still send a request to them.
    item.reset();
    pwui::SetMessageBoxHook(hook);
    pwmessages::DestroyWindow(dataWindow);
    pwmessages::ResetThreadQueue();
  }
  void Pump() {
    // Runs until the queue is empty, so messages posted by a handler are dispatched in the same
    // call.
    MSG msg;
    while (pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) pwmessages::DispatchMessage(&msg);
  }
  static HGLOBAL Workbook(const QByteArray& cells) {
    auto file = pwstorage::CompoundFile::InMemory();
    file->Root().CreateStream(QStringLiteral("Book")) = cells;
    return pwglobalmem::GlobalFromBytes(file->ToBytes());
  }
  void DeliverData(const QByteArray& cells) {
    const HGLOBAL block = Workbook(cells);
    item->OnDataChange(TYMED_HGLOBAL, block);
    // The block is freed as soon as the notification returns and before any refresh runs, so the
    // item has to keep its own copy of the data.
    pwglobalmem::GlobalFree(block);
  }

  HWND dataWindow = 0;
  std::unique_ptr<CPWGridCntrItem> item;
  std::vector<Placement> placed;
  std::function<void(LinkAreaRequest&)> onPlace;
  int refreshes = 0, reloads = 0, boxes = 0;
  pwui::MessageBoxHook hook;
};

TEST_F(LinkRefresh, TwoNotificationsWithoutDataPostOneRefreshAndPlaceOnce) {
  DeliverData("v1");
  Pump();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].mode, 0) << "a new area";
  EXPECT_EQ(placed[0].book, QByteArray("v1"));
  placed.clear(), refreshes = 0;

  // Each notification posts its own reload, but the second finds a refresh already posted and adds
  // none: 2 + 1 = 3 messages.
  item->OnDataChange(TYMED_NULL, 0);
  item->OnDataChange(TYMED_NULL, 0);
  EXPECT_EQ(pwmessages::PendingMessageCount(), 3u) << "two reloads and one refresh";
  Pump();
  EXPECT_EQ(refreshes, 1);
  EXPECT_EQ(reloads, 2);
  // The source does not run: the last data received is placed again, into its area.
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].mode, 1);
  EXPECT_EQ(placed[0].book, QByteArray("v1"));
  EXPECT_EQ(item->linkState.flags, 0u);
}

TEST_F(LinkRefresh, WithoutAnyDataNothingIsPlacedAndTheRefreshStaysWanted) {
  item->OnDataChange(TYMED_NULL, 0);
  Pump();
  EXPECT_TRUE(placed.empty());
  // The request stays open for when data does arrive, while the posted and handling flags are
  // down, so no refresh counts as under way.
  EXPECT_EQ(item->linkState.flags & (kRefreshWanted | kRefreshNeedsFetch), kRefreshWanted | kRefreshNeedsFetch);
  EXPECT_EQ(item->linkState.flags & (kRefreshPosted | kRefreshHandling), 0u);
}

TEST_F(LinkRefresh, DataArrivingDuringARefreshMakesExactlyOneMore) {
  DeliverData("v1");
  // Shared with the handler, which may still be called as the fixture tears the item down.
  auto nested = std::make_shared<int>(0);
  onPlace = [this, nested](LinkAreaRequest&) {
    // Only the first placement delivers new data. Doing so on each one would post another refresh
    // every time, and the pump would not end.
    if ((*nested)++ == 0) DeliverData("v2");
  };
  Pump();
  // Data turns the pending refresh into a wanted one (one message), which places v1; v2 arriving
  // meanwhile makes exactly one message more, which places it.
  EXPECT_EQ(refreshes, 3);
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[0].book, QByteArray("v1"));
  EXPECT_EQ(placed[1].book, QByteArray("v2"));
  EXPECT_EQ(placed[1].mode, 1);
  EXPECT_EQ(item->linkState.flags, 0u);
}

TEST_F(LinkRefresh, ManualLinksFrozenLinksAndDamagedBlocks) {
  const struct {
    const char* name;
    DWORD option;
    QByteArray block;  // empty: a workbook
    int boxes;
  } rows[] = {
      {"manual update", OLEUPDATE_ONCALL, {}, 0},
      {"not a compound file", OLEUPDATE_ALWAYS, QByteArray(700, 'q'), 1},
      {"no Book stream", OLEUPDATE_ALWAYS, pwstorage::CompoundFile::InMemory()->ToBytes(), 1},
  };
  for (const auto& row : rows) {
    placed.clear(), boxes = 0, refreshes = 0;
    // The same item serves all rows, so flags left by one row must not hold back the next.
    item->linkState.flags = 0;
    item->updateOption = row.option;
    const HGLOBAL block = row.block.isEmpty() ? Workbook("cells") : pwglobalmem::GlobalFromBytes(row.block);
    // Each row notifies twice, with the block and then without data, yet a damaged block may bring
    // up just one message box.
    item->OnDataChange(TYMED_HGLOBAL, block);
    item->OnDataChange(TYMED_NULL, 0);
    pwglobalmem::GlobalFree(block);
    if (row.option == OLEUPDATE_ONCALL) {
      // Checked before pumping: a manual link must not post anything at all, rather than post and
      // then ignore it.
      EXPECT_EQ(pwmessages::PendingMessageCount(), 0u) << row.name;
    }
    Pump();
    EXPECT_TRUE(placed.empty()) << row.name;
    EXPECT_EQ(boxes, row.boxes) << row.name;
  }
}

TEST_F(LinkRefresh, TheDataWindowsSheetNumberIsKept) {
  onPlace = [](LinkAreaRequest& request) { request.sheet = 4; };
  DeliverData("v1");
  Pump();
  ASSERT_EQ(placed.size(), 1u);
  // The request went out with the item's page number, 1. The 4 written into it by the window is
  // what the item keeps, and the later removal names sheet 4.
  EXPECT_EQ(placed[0].sheet, 1);
  EXPECT_EQ(item->objInfo.pageNumber, 4);
  // The item's release removes the area of that sheet.
  onPlace = nullptr;
  item->Release();
  ASSERT_EQ(placed.size(), 2u);
  EXPECT_EQ(placed[1].mode, 3);
  EXPECT_EQ(placed[1].sheet, 4);
  // A right edge of -1 marks an item without a cell area.
  EXPECT_EQ(item->cellRange.right, -1);
}

TEST_F(LinkRefresh, TheInterfacePartsReachTheItem) {
  const HGLOBAL block = Workbook("sink");
  item->adviseSink.OnDataChange(TYMED_HGLOBAL, block);
  pwglobalmem::GlobalFree(block);
  Pump();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0].book, QByteArray("sink"));
  EXPECT_EQ(item->clientSite.OnShowWindow(TRUE), pwole::S_OK);
  EXPECT_EQ(item->GetItemState(), COleClientItem::openState);
  EXPECT_EQ(item->clientSite.OnShowWindow(FALSE), pwole::S_OK);
  EXPECT_EQ(item->GetItemState(), COleClientItem::loadedState);
  // Starts with text in it, so an empty string afterwards shows that the failing call cleared it.
  QString moniker = QStringLiteral("x");
  EXPECT_EQ(item->clientSite.GetMoniker(1, 3, &moniker), pwole::E_FAIL);
  EXPECT_TRUE(moniker.isEmpty());
  EXPECT_EQ(item->clientSite.GetContainer(), pwole::E_NOINTERFACE);
}

TEST_F(LinkRefresh, AMessageForADeletedItemIsDropped) {
  DeliverData("v1");
  // Messages carry this number and not a pointer, so one that outlives its item finds nothing. It
  // must be read before the item is destroyed.
  const uint32_t id = item->LiveId();
  item.reset();
  EXPECT_EQ(FindLinkItem(id), nullptr);
  Pump();
  // The window still receives the posted message and counts it; it is the delivery that finds no
  // item and drops it.
  EXPECT_EQ(refreshes, 1);
  EXPECT_TRUE(placed.empty());
  EXPECT_FALSE(DeliverLinkItemMessage(PWM_LINKREFRESH, id, 1));
}

}  // namespace
