// The OLE items of a page through the drawing window's item requests, as the core's OLE object
// kind sends them: an inert item of the document is found by its id, its record copied, moved
// and resized, cloned, saved and loaded again byte for byte, and deleted.
#include <gtest/gtest.h>

#include <QApplication>
#include <QByteArray>
#include <QDragEnterEvent>
#include <QMimeData>
#include <cstring>

#include "app/program_install.h"
#include "core/bridges.h"
#include "core/pwmessages.h"
#include "document/pw_cntr_item.h"
#include "platform/bytes.h"
#include "objects/object_undo.h"
#include "model/current_graphics.h"
#include "platform/ole/presentation.h"
#include "platform/gdi/gdi_types.h"
#include "platform/globalmem/globalmem.h"
#include "platform/storage/compound_file.h"
#include "tests/app/live_page_fixture.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "platform/uisink/uisink.h"
#include "views/element_dialogs.h"
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace {

class DrawingWndItems : public pwframetest::LivePageTest {
 protected:
  // An inert item with a native stream, held by the document under its number.
  CPWCntrItem* AddItem() {
    auto* item = new CPWCntrItem(doc_);
    pwstorage::CompoundStorage storage;
    storage.CreateStream(QStringLiteral("\u0001Ole")) = QByteArray(20, '\x01');
    storage.CreateStream(QStringLiteral("CONTENTS")) = QByteArray("native bytes of the item");
    if (!item->LoadFromGlobal(pwglobalmem::GlobalFromBytes(pwstorage::StorageToBytes(storage)))) return nullptr;
    item->objInfo.kind = 3;
    item->objInfo.itemId = int16_t(item->GetItemNumber());
    item->position = RECT{10, 20, 110, 70};
    doc_->AddItem(item);
    return item;
  }
  LRESULT Send(UINT message, WPARAM wParam, const void* lParam) {
    return pwmessages::SendMessage(Wnd()->m_hWnd, message, wParam, LPARAM(reinterpret_cast<intptr_t>(lParam)));
  }
  static QByteArray Bytes(const CPWCntrItem* item) { return pwstorage::StorageToBytes(item->Storage()); }
  size_t ItemCount() { return doc_->Items().size(); }

  static constexpr UINT kResize = 39244, kMove = 39245, kRecord = 39246, kDraw = 39247, kDelete = 39248,
                        kClone = 39249, kSave = 39250, kEndSave = 39251, kLoad = 39252;
};

TEST_F(DrawingWndItems, RecordMoveAndResizeOfAnItemFoundByItsId) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CPWCntrItem* item = AddItem();
  ASSERT_NE(item, nullptr);
  const int16_t id = item->objInfo.itemId;
  ASSERT_GT(id, 0);

  uint8_t record[40] = {};
  EXPECT_EQ(Send(kRecord, WPARAM(id), record), 1);
  EXPECT_EQ(std::memcmp(record, &item->objInfo, 40), 0);

  doc_->SetModifiedFlag(FALSE);
  const RECT moved{30, 40, 90, 100};
  EXPECT_EQ(Send(kMove, WPARAM(id), &moved), 1);
  EXPECT_EQ(item->GetPositionRect().left, 30);
  EXPECT_EQ(item->GetPositionRect().bottom, 100);
  EXPECT_TRUE(doc_->IsModified());

  // No server runs: the item takes the size asked for and answers it.
  int32_t size[2] = {96, 48};
  EXPECT_EQ(Send(kResize, WPARAM(id), size), 1);
  EXPECT_EQ(size[0], 96);
  EXPECT_EQ(size[1], 48);
  EXPECT_EQ(item->GetPositionRect().left, 30);
  EXPECT_EQ(item->GetPositionRect().right, 30 + 96);
  EXPECT_EQ(item->GetExtent().cx, 2540);

  // Unknown ids answer 0, but for the draw request.
  const int16_t unknown = int16_t(id + 100);
  EXPECT_EQ(Send(kRecord, WPARAM(unknown), record), 0);
  EXPECT_EQ(Send(kMove, WPARAM(unknown), &moved), 0);
  EXPECT_EQ(Send(kResize, WPARAM(unknown), size), 0);
  EXPECT_EQ(Send(kDelete, WPARAM(unknown), nullptr), 0);
  EXPECT_EQ(Send(kClone, WPARAM(unknown), nullptr), 0);
  EXPECT_EQ(Send(kDraw, WPARAM(unknown), nullptr), 1);

  const size_t before = ItemCount();
  EXPECT_EQ(Send(kDelete, WPARAM(id), nullptr), 1);
  EXPECT_EQ(ItemCount(), before - 1);
  EXPECT_EQ(FindItemById(doc_, id), nullptr);
}

// The draw request puts the item's cached picture on the current drawing surface, only from the
// window whose page holds the item; without a surface it answers 0.
TEST_F(DrawingWndItems, DrawPaintsTheCachedPictureOnlyFromTheItemsOwnWindow) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CPWCntrItem* item = AddItem();
  ASSERT_NE(item, nullptr);
  // A blue picture of 2 x 2 pixels as the item's cached presentation.
  QByteArray dib(40 + 16, '\0');
  auto* header = reinterpret_cast<BITMAPINFOHEADER*>(dib.data());
  header->biSize = 40;
  header->biWidth = 2;
  header->biHeight = 2;
  header->biPlanes = 1;
  header->biBitCount = 32;
  for (int i = 0; i < 4; ++i) pwbytes::PutU32LE(reinterpret_cast<uint8_t*>(dib.data()) + 40 + 4 * i, 0x0000FF);
  pwole::Presentation picture;
  picture.format = pwole::kCfDib;
  picture.width = picture.height = 53;
  picture.data = dib;
  item->Storage().CreateStream(QString::fromUtf16(pwole::kPresentationStreamName)) = pwole::WritePresentation(picture);
  item->AttachToPortWindow(Port());
  ASSERT_NE(item->hostWnd, nullptr);
  EXPECT_EQ(item->hostWnd->GetItemHostHwnd(), Wnd()->m_hWnd);

  auto* rect = reinterpret_cast<Rect*>(pwml_NewPtrClear(sizeof(Rect)));
  ASSERT_NE(rect, nullptr);
  *rect = Rect{10, 20, 30, 50};
  const uint32_t block[2] = {pwbytes::ToSlot(Port()), pwbytes::ToSlot(rect)};
  const int16_t id = item->objInfo.itemId;
  auto drawOnto = [&](QImage* image, int16_t which) {
    image->fill(Qt::white);
    pwgdiplus::Graphics surface(image);
    PushCurrentGraphics(&surface);
    const LRESULT answer = Send(kDraw, WPARAM(which), block);
    PopCurrentGraphics();
    return answer;
  };
  auto blue = [](const QImage& image, int x, int y) { return (image.pixel(x, y) & 0xFFFFFF) == 0x0000FF; };

  QImage image(64, 64, QImage::Format_ARGB32);
  EXPECT_EQ(drawOnto(&image, id), 1);
  EXPECT_TRUE(blue(image, 20, 10));
  EXPECT_TRUE(blue(image, 49, 29));
  EXPECT_FALSE(blue(image, 50, 30));
  EXPECT_FALSE(blue(image, 19, 10));
  EXPECT_EQ(item->GetPositionRect().left, 20);
  EXPECT_EQ(item->GetPositionRect().bottom, 30);

  // The page of another window holds it: nothing drawn, answered all the same.
  struct Elsewhere : PWItemHostWindow {
    HWND GetItemHostHwnd() override { return HWND(0x7FFF0001); }
    double GetZoomFactor() override { return 1; }
    void SetActiveItem(CPWCntrItem*) override {}
    void ItemMoved(CPWCntrItem*) override {}
  } elsewhere;
  PWItemHostWindow* own = item->hostWnd;
  item->BindToHostWindow(&elsewhere);
  EXPECT_EQ(drawOnto(&image, id), 1);
  EXPECT_FALSE(blue(image, 30, 20));
  item->BindToHostWindow(own);
  EXPECT_EQ(drawOnto(&image, int16_t(id + 100)), 1) << "an unknown id";
  EXPECT_FALSE(blue(image, 30, 20));
  EXPECT_EQ(Send(kDraw, WPARAM(id), block), 0) << "no surface to draw on";
  pwml_DisposePtr(reinterpret_cast<Ptr>(rect));
}

TEST_F(DrawingWndItems, CloneSaveAndLoadKeepTheStoredBytes) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CPWCntrItem* item = AddItem();
  ASSERT_NE(item, nullptr);
  const int16_t id = item->objInfo.itemId;

  const LRESULT cloned = Send(kClone, WPARAM(id), nullptr);
  ASSERT_GT(cloned, 0);
  EXPECT_NE(cloned, id);
  CPWCntrItem* clone = FindItemById(doc_, int16_t(cloned));
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Bytes(clone), Bytes(item));
  EXPECT_EQ(clone->GetPositionRect().left, item->GetPositionRect().left);
  EXPECT_EQ(clone->linkState.window, Wnd()->m_hWnd);

  // The saved block as the core copies it: its 40-byte header, then the item's bytes.
  HGLOBAL global = 0;
  ASSERT_EQ(Send(kSave, WPARAM(id), &global), 1);
  const QByteArray saved = pwglobalmem::GlobalBytes(global);
  EXPECT_EQ(saved, Bytes(item));
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, kEndSave, WPARAM(id), LPARAM(global)), 1);
  Handle block = pwml_NewHandleClear(int32_t(40 + saved.size()));
  ASSERT_NE(block, nullptr);
  std::memset(*block, 0xCC, 40);  // slots of another process: never read
  std::memcpy(*block + 40, saved.constData(), size_t(saved.size()));
  CanvasPasteRequest request{};
  request.size = int32_t(sizeof request);
  request.first = pwbytes::ToSlot(block);
  request.firstValue = 2;
  request.secondValue = 7;
  const LRESULT loaded = Send(kLoad, 0, &request);
  ASSERT_GT(loaded, 0);
  CPWCntrItem* again = FindItemById(doc_, int16_t(loaded));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(Bytes(again), Bytes(item));
  EXPECT_EQ(again->objInfo.kind, 3);
  EXPECT_EQ(again->objInfo.page, 2);
  EXPECT_EQ(again->objInfo.objectIndex, 7);
  EXPECT_EQ(pwbytes::FromSlot<GrafPort>(again->objInfo.port), Port());

  // A block of 40 bytes or less holds no item: nothing is made.
  const size_t count = ItemCount();
  for (int32_t n : {40, 12, 0}) {
    pwml_SetHandleSize(block, n);
    request.first = pwbytes::ToSlot(block);
    EXPECT_EQ(Send(kLoad, 0, &request), 0) << n;
  }
  EXPECT_EQ(Send(kLoad, 0, nullptr), 0);
  EXPECT_EQ(ItemCount(), count);
  pwml_DisposeHandle(block);
}

// Duplicate (32893) through the view: grey without an active item; with one, a copy of its bytes
// under a new id, 20 pixels right and down.
TEST_F(DrawingWndItems, DuplicateCopiesTheActiveItemTwentyPixelsOn) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CPWCntrItem* item = AddItem();
  ASSERT_NE(item, nullptr);
  struct State : CCmdUI {
    void Enable(BOOL on) override { enabled = on; }
    BOOL enabled = -1;
  };
  auto enabled = [this] {
    State state;
    state.m_nID = kCmdDuplicateItem;
    view_->OnCmdMsg(kCmdDuplicateItem, CN_UPDATE_COMMAND_UI, &state, nullptr);
    return state.enabled == TRUE;
  };
  EXPECT_FALSE(enabled());
  EXPECT_EQ(Wnd()->DuplicateActiveItem(), 0);
  const size_t count = ItemCount();
  Wnd()->SelectItem(item, FALSE);
  EXPECT_TRUE(enabled());
  ASSERT_TRUE(view_->OnCmdMsg(kCmdDuplicateItem, CN_COMMAND, nullptr, nullptr));
  ASSERT_EQ(ItemCount(), count + 1);
  CPWCntrItem* copy = dynamic_cast<CPWCntrItem*>(doc_->Items().back());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy->objInfo.itemId, item->objInfo.itemId);
  EXPECT_EQ(Bytes(copy), Bytes(item));
  const SIZE shift = Wnd()->DeviceSizeToLogical(SIZE{20, 20});
  EXPECT_GT(shift.cx, 0);
  const RECT from = item->GetPositionRect(), to = copy->GetPositionRect();
  EXPECT_EQ(to.left - from.left, shift.cx);
  EXPECT_EQ(to.top - from.top, shift.cy);
  EXPECT_EQ(to.right - to.left, from.right - from.left);

  Wnd()->SelectItem(nullptr, FALSE);
}

}  // namespace

namespace {

class DrawingWndDrop : public DrawingWndItems {};

// Feedback is drawn once per new corner and erased before the next; the keys choose the effect;
// a corner off the page gets none.
TEST_F(DrawingWndDrop, FeedbackFollowsTheCornerAndTheKeysChooseTheEffect) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CDrawingWnd* wnd = Wnd();
  const int drawn = wnd->GetDragFeedbackDraws();
  EXPECT_EQ(wnd->OnDragEnter(nullptr, 0, POINT{50, 60}), kDropEffectMove);
  EXPECT_EQ(wnd->GetDragFeedbackDraws(), drawn + 1);
  EXPECT_EQ(wnd->OnDragOver(nullptr, 0, POINT{50, 60}), kDropEffectMove);
  EXPECT_EQ(wnd->GetDragFeedbackDraws(), drawn + 1) << "the same point draws once";
  EXPECT_EQ(wnd->OnDragOver(nullptr, 0, POINT{70, 60}), kDropEffectMove);
  EXPECT_EQ(wnd->GetDragFeedbackDraws(), drawn + 3) << "erased, then drawn at the new corner";
  const struct {
    DWORD keys;
    int32_t effect;
  } rows[] = {{0x08 | 0x04, kDropEffectLink}, {0x08, kDropEffectCopy}, {0x04, kDropEffectMove}, {0, kDropEffectMove}};
  for (const auto& r : rows) EXPECT_EQ(wnd->OnDragOver(nullptr, r.keys, POINT{80, 90}), r.effect) << r.keys;
  EXPECT_EQ(wnd->OnDragOver(nullptr, 0, POINT{-5000, -5000}), kDropEffectNone);
  const int before = wnd->GetDragFeedbackDraws();
  wnd->OnDragLeave();
  EXPECT_EQ(wnd->GetDragFeedbackDraws(), before) << "nothing shown, nothing to erase";

  // Through Qt's own drag events on the window's widget.
  QMimeData mime;
  QDragEnterEvent enter(QPoint(40, 40), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction, &mime, Qt::LeftButton,
                        Qt::ControlModifier);
  QApplication::sendEvent(wnd->GetWidget(), &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDragLeaveEvent leave;
  QApplication::sendEvent(wnd->GetWidget(), &leave);
}

// A move of the window's own item answers 0 and moves it; any other drop pastes nothing.
TEST_F(DrawingWndDrop, AMoveWithinItsOwnWindowMovesTheItem) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CDrawingWnd* wnd = Wnd();
  CPWCntrItem* item = AddItem();
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(wnd->SelectItem(item, FALSE), item);
  EXPECT_TRUE(wnd->IsActiveItem(item));
  doc_->SetModifiedFlag(FALSE);
  wnd->dragStartedHere_ = TRUE;
  EXPECT_EQ(wnd->OnDrop(nullptr, kDropEffectMove, POINT{200, 150}), 0);
  const SIZE corner = wnd->DeviceSizeToLogical(SIZE{200, 150});
  EXPECT_EQ(item->GetPositionRect().left, corner.cx);
  EXPECT_EQ(item->GetPositionRect().top, corner.cy);
  EXPECT_EQ(item->GetPositionRect().right - item->GetPositionRect().left, 100) << "its own size";
  EXPECT_TRUE(doc_->IsModified());
  EXPECT_FALSE(wnd->dragStartedHere_);
  // Started elsewhere, or copied: offered to the paste, which takes nothing.
  EXPECT_EQ(wnd->OnDrop(nullptr, kDropEffectMove, POINT{10, 10}), 0);
  EXPECT_EQ(wnd->OnDrop(nullptr, kDropEffectCopy | kDropEffectLink, POINT{10, 10}), 0);
  EXPECT_EQ(item->GetPositionRect().left, corner.cx);
  wnd->SelectItem(nullptr, FALSE);
}

}  // namespace

namespace {

class DrawingWndElementEdit : public DrawingWndItems {
 protected:
  void SetUp() override {
    DrawingWndItems::SetUp();
    oldModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      modals_.push_back(r.name.toStdString());
      return IDCANCEL;
    });
    oldWatcher_ = SetElementDialogWatcher([this](const ElementDialogCall& c) { calls_.push_back(c); });
  }
  void TearDown() override {
    SetElementDialogWatcher(oldWatcher_);
    pwui::SetModalHook(oldModal_);
    DrawingWndItems::TearDown();
  }
  LRESULT Request(WPARAM kind, CDRS& r) { return Send(PWM_WINDOWREQUEST, kind, &r); }

  std::vector<std::string> modals_;
  std::vector<ElementDialogCall> calls_;
  pwui::ModalHook oldModal_;
  std::function<void(const ElementDialogCall&)> oldWatcher_;
};

TEST_F(DrawingWndElementEdit, EachKindOpensItsDialogAndTheOthersNothing) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CDRS r{};
  r.objectList = List();
  r.objectIndex = 0;  // the column chart
  r.chartId = 1;
  r.firstValue = 3;  // the X axis
  for (WPARAM kind : {WPARAM(0), WPARAM(7), WPARAM(11)}) EXPECT_EQ(Request(kind, r), 0) << kind;
  EXPECT_TRUE(modals_.empty());
  EXPECT_TRUE(calls_.empty());

  // The axis dialog gets the axis kind of the element and its name.
  EXPECT_EQ(Request(5, r), 0);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].dialog, ElementDialog::kAxis);
  EXPECT_EQ(calls_[0].chartType, 2);
  EXPECT_EQ(calls_[0].axisKind, 2);  // the columns' X axis is the table's second position
  EXPECT_EQ(calls_[0].axisStringId, 3937);
  // The axis sheet opens over the chart.
  EXPECT_EQ(modals_, (std::vector<std::string>{"CAxisDialogPropSheet"}));
  EXPECT_EQ(Request(2, r), 0);
  EXPECT_EQ(calls_.back().dialog, ElementDialog::kSymbols);
  // The symbol dialog opens over the chart (Cancel here).
  ASSERT_EQ(modals_.size(), 2u);
  EXPECT_EQ(modals_[1], "CSymbolDlg");
  r.chartId = 0;
  const size_t asked = calls_.size();
  EXPECT_EQ(Request(10, r), 0) << "error bars need a chart";
  EXPECT_EQ(calls_.size(), asked);

  // The format sheet opens on the page of the part selector (Cancel here).
  Wnd()->GetCanvas()->SelectObjectIndex(0);
  r.elementKind = 1;
  EXPECT_EQ(Request(1, r), 0);
  ASSERT_EQ(modals_.size(), 3u);
  EXPECT_EQ(modals_[2], "CObjEditSheet");

  // The gallery is the view's command, posted.
  std::vector<UINT> commands;
  const HWND view = view_->m_hWnd;
  pwmessages::WindowProc original;
  original = pwmessages::SetWindowProc(view, [&](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_COMMAND) commands.push_back(LOWORD(w));
    return original(h, m, w, l);
  });
  EXPECT_EQ(Request(6, r), 0);
  Settle();
  pwmessages::SetWindowProc(view, original);
  EXPECT_NE(std::find(commands.begin(), commands.end(), 32862u), commands.end());
}

}  // namespace

namespace {

using DrawingWndMessages = DrawingWndItems;

// An object edit's undo record becomes an action of the document's history under the name of its
// code; a handle that is no such record is not taken.
TEST_F(DrawingWndMessages, AnEditsUndoRecordBecomesANamedActionOfTheDocument) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  Wnd()->GetCanvas()->SelectObjectIndex(0);
  doc_->ClearUndoHistory();
  ASSERT_FALSE(doc_->CanUndo());
  // The engine offers the record of a move (code 9) to the port's window.
  EXPECT_EQ(PrepareObjectUndo(Port(), 9), 1);
  EXPECT_TRUE(doc_->CanUndo());
  EXPECT_TRUE(doc_->GetUndoTipText(TRUE).contains(QStringLiteral("移動"))) << doc_->GetUndoTipText(TRUE).toStdString();
  Handle plain = pwml_NewHandleClear(56);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_WINDOWCOMMAND2, WPARAM(Port()), LPARAM(plain)), 0);
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_WINDOWCOMMAND2, WPARAM(Port()), 0), 0);
  pwml_DisposeHandle(plain);
}

// The core finds a port's canvas through its window while it has one; activation, rendering and
// the page size again are answered.
TEST_F(DrawingWndMessages, TheWindowAnswersItsCanvasOnlyWhileItHasOne) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CPWCanvas* canvas = nullptr;
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_GETCANVAS, reinterpret_cast<WPARAM>(&canvas), 0), 1);
  EXPECT_EQ(canvas, Wnd()->GetCanvas());
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_ACTIVATECANVAS, 0, 0), 1);
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_RENDERCANVAS, 0, 0), 1);
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_CANVASPALETTE, 0, 0), 1);
  const SIZE page = Wnd()->GetPageSize();
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_WINDOWCOMMAND, 0, 0), 1);
  EXPECT_EQ(Wnd()->GetPageSize().cx, page.cx);
  Wnd()->DestroyCanvas();
  canvas = reinterpret_cast<CPWCanvas*>(this);
  EXPECT_EQ(pwmessages::SendMessage(Wnd()->m_hWnd, PWM_GETCANVAS, reinterpret_cast<WPARAM>(&canvas), 0), 0);
  EXPECT_EQ(canvas, reinterpret_cast<CPWCanvas*>(this)) << "nothing written without a canvas";
}

// Duplicate (32920) of a selected OLE object of the page: the copy is an OLE object of its own,
// naming a clone of the item that holds the same bytes.
TEST_F(DrawingWndItems, DuplicatingAnOleObjectOfThePageClonesItsItem) {
  InstallProgramProcedures();
  ASSERT_TRUE(OpenSample({}));
  CPWCntrItem* item = AddItem();
  ASSERT_NE(item, nullptr);
  const int16_t id = item->objInfo.itemId;
  auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
  ASSERT_NE(canvas, nullptr);
  DeselectAllObjects(Port(), List());
  uint8_t request[40] = {};
  pwbytes::PutU16LE(request + 18, uint16_t(id));
  const Rect rect{40, 40, 90, 140};
  ASSERT_GT(canvas->InsertOleObjectRecord(request, &rect), 0);
  auto oleItemIds = [this] {
    std::vector<int16_t> ids;
    ObjectLoopData loop;
    if (BeginObjectLoop(Port(), List(), &loop, 1, 0)) {
      do {
        if (loop.record()->kind == kKindOLE) ids.push_back(int16_t(loop.record()->data2 & 0xFFFF));
      } while (NextObjectInLoop(&loop));
      EndObjectLoop(&loop);
    }
    return ids;
  };
  ASSERT_EQ(oleItemIds(), std::vector<int16_t>{id});
  const size_t count = ItemCount();

  ASSERT_TRUE(view_->OnCmdMsg(32920, CN_COMMAND, nullptr, nullptr));
  Settle();
  const std::vector<int16_t> ids = oleItemIds();
  ASSERT_EQ(ids.size(), 2u) << "the duplicate was refused";
  const int16_t copyId = ids[0] == id ? ids[1] : ids[0];
  EXPECT_NE(copyId, id);
  EXPECT_GT(ItemCount(), count);
  CPWCntrItem* clone = FindItemById(doc_, copyId);
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, item);
  EXPECT_EQ(Bytes(clone), Bytes(item));
}

}  // namespace
