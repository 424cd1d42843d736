#include "document/canvas_action.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/utilities.h"
#include "core/window_records.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "objects/object_undo.h"
#include "objects/undo_actions.h"
#include "platform/resources/string_table.h"
#include "tests/objects/selection_fixture.h"

namespace {

using pwtest::Px;

constexpr int16_t kCut = 3;
constexpr int16_t kCreate = 22;
constexpr uint32_t kBackgroundPage = 0x200;

// The page's window procedure ends its chain in the core's, which runs and disposes the records.
int32_t PageChain(int16_t message, GrafPtr port, void* data) {
  if (message == kObjMsgMousePosition) return pwtest::PageWindow(message, port, data);
  return WindowMessage(message, port, data);
}

class CanvasActionTest : public pwtest::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    Record()->windowProc = WindowProcId(PageChain);
    Record()->pageId = 7;
    layer_.answer = 1;
    oldFactory_ = SetActionFactory(kActionKindCanvas, {});
    InstallCanvasActionFactory();
    oldProcs_ = SetCanvasActionViewProcs({});
    key_ = reinterpret_cast<intptr_t>(&doc_);
  }
  void TearDown() override {
    TheUndoMgr().ClearAll(key_);
    SetCanvasActionViewProcs(oldProcs_);
    SetActionFactory(kActionKindCanvas, oldFactory_);
    Record()->toolTracking = 0;
    PageFixture::TearDown();
  }
  // The record the page just offered becomes the history's newest action, as the window does.
  CPWWinCanvasAction* Offer(int16_t action) {
    if (PrepareObjectUndo(port_, action) != 1) return nullptr;
    ActionRequest request;
    request.textId = UndoActionTextId(action);
    request.port = port_;
    request.undoRecord = layer_.Received(PWM_WINDOWCOMMAND2).empty()
                             ? nullptr
                             : reinterpret_cast<Handle>(layer_.Received(PWM_WINDOWCOMMAND2).back().lParam);
    if (!TheUndoMgr().CreateAction(key_, ActionParamsOf(request))) return nullptr;
    return Newest();
  }
  CPWWinCanvasAction* Newest() {
    CPWEventMgr* t = TheUndoMgr().FindTarget(key_);
    const int32_t n = t ? t->GetActionCount(kUndoStack) : 0;
    return n ? dynamic_cast<CPWWinCanvasAction*>(const_cast<CPWAction*>(t->ActionAt(kUndoStack, n - 1))) : nullptr;
  }
  int Objects() {
    int n = 0;
    for (int16_t i = 0; i < ObjectListHeaderOf(list_)->capacity; ++i) n += At(i)->kind != kKindFreeSlot;
    return n;
  }

  CPWDoc doc_;
  intptr_t key_ = 0;
  ActionFactory oldFactory_;
  CanvasActionViewProcs oldProcs_;
};

// One action serves every step: undo, redo and undo again leave the page and the record's code as
// the first undo did, and the record is marked as the action's.
TEST_F(CanvasActionTest, ACreationIsUndoneRedoneAndUndoneByTheSameAction) {
  Add(Px(10, 10, 30, 40));
  CPWWinCanvasAction* action = Offer(kCreate);
  ASSERT_NE(action, nullptr);
  Handle record = action->UndoRecordHandle();
  const Handle own = GetPortWindowRecord(port_);
  EXPECT_EQ(UndoRecordOf(record)->taken & kUndoRecordHeld, kUndoRecordHeld);
  EXPECT_EQ(action->ObjectIndex(), UndoRecordOf(record)->savedFree) << "the slot the new object takes";
  const int16_t added = Add(Px(50, 50, 80, 90));
  EXPECT_EQ(added, action->ObjectIndex());
  ASSERT_EQ(Objects(), 2);

  TheUndoMgr().Undo(key_, true);
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(UndoRecordOf(record)->action, -kCreate) << "the next step runs the redo";
  EXPECT_TRUE(action->IsUndone());
  TheUndoMgr().Redo(key_);
  EXPECT_EQ(Objects(), 2);
  EXPECT_EQ(At(added)->kind, kKindRect);
  EXPECT_EQ(UndoRecordOf(record)->action, kCreate);
  EXPECT_FALSE(action->IsUndone());
  TheUndoMgr().Undo(key_, true);
  EXPECT_EQ(Objects(), 1);
  EXPECT_EQ(UndoRecordOf(record)->action, -kCreate);
  EXPECT_EQ(GetPortWindowRecord(port_), own) << "the port's own record is back";
}

// The menu texts: a cut names the kind's word, a creation the object's display name, also once
// the object is undone out of the list.
TEST_F(CanvasActionTest, MenuTextsNameTheObject) {
  const int16_t chart = Add(Px(10, 10, 60, 90), kKindChart);
  At(chart)->flags |= kObjSelected;
  CPWWinCanvasAction* cut = Offer(kCut);
  ASSERT_NE(cut, nullptr);
  CutSelectionForUndo(port_, list_);
  EXPECT_EQ(cut->GetMenuText().toStdString(), "切り取り グラフ");

  CPWWinCanvasAction* made = Offer(kCreate);
  ASSERT_NE(made, nullptr);
  Add(Px(70, 10, 90, 90), kKindText);
  EXPECT_EQ(made->GetMenuText().toStdString(), "作成 テキスト");
  TheUndoMgr().Undo(key_, true);
  EXPECT_EQ(TheUndoMgr().GetMenuText(key_, kRedoStack, -1).toStdString(), "作成 テキスト")
      << "the undone object is named from the record's saved list";
}

// A created chart is named by its chart type's display name, also once its undo took it away.
TEST_F(CanvasActionTest, ACreatedChartIsNamedByItsChartType) {
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    if (id == 11003) return QStringLiteral("折れ線グラフ");
    return std::nullopt;
  });
  struct Unhook {
    ~Unhook() { pwresources::SetStringHook({}); }
  } unhook;
  Add(Px(10, 10, 30, 40));
  CPWWinCanvasAction* made = Offer(kCreate);
  ASSERT_NE(made, nullptr);
  const int16_t chart = Add(Px(50, 50, 80, 90), kKindChart);
  At(chart)->chartPart = 3;
  EXPECT_EQ(made->GetMenuText().toStdString(), "作成 折れ線グラフ");
  TheUndoMgr().Undo(key_, true);
  ASSERT_EQ(Objects(), 1);
  EXPECT_EQ(TheUndoMgr().GetMenuText(key_, kRedoStack, -1).toStdString(), "作成 折れ線グラフ");
}

// Undo on a background page opens the background editor on that page before the swap.
TEST_F(CanvasActionTest, UndoOnABackgroundPageOpensItsEditorFirst) {
  Record()->flags |= kBackgroundPage;
  Add(Px(10, 10, 30, 40));
  ASSERT_NE(Offer(kCreate), nullptr);
  Add(Px(50, 50, 80, 90));
  std::vector<std::pair<int16_t, int>> opened;
  CanvasActionViewProcs procs;
  procs.editBackground = [&](CPWDoc* doc, int16_t pageId) {
    EXPECT_EQ(doc, &doc_);
    opened.push_back({pageId, Objects()});
  };
  SetCanvasActionViewProcs(procs);
  TheUndoMgr().Undo(key_, true);
  EXPECT_EQ(opened, (std::vector<std::pair<int16_t, int>>{{7, 2}})) << "opened while both objects stood";
  EXPECT_EQ(Objects(), 1);
}

// A closed page's actions leave the history, each disposing its record through the page's window.
TEST_F(CanvasActionTest, ThePagesActionsAreDroppedWithTheirRecords) {
  Add(Px(10, 10, 30, 40));
  CPWWinCanvasAction* action = Offer(kCreate);
  ASSERT_NE(action, nullptr);
  EXPECT_EQ(action->GetCanvasId(), 7);
  Handle record = action->UndoRecordHandle();
  Record()->toolTracking = pwbytes::ToSlot(record);
  EXPECT_EQ(TheUndoMgr().RemoveCanvasActions(key_, 8), 0) << "another page's";
  EXPECT_EQ(TheUndoMgr().RemoveCanvasActions(key_, 7), 1);
  EXPECT_EQ(TheUndoMgr().GetActionCount(key_, kUndoStack), 0);
  EXPECT_EQ(Record()->toolTracking, 0u) << "the page forgets the record it was still pending on";
  EXPECT_FALSE(IsValidHandle(record));
}

}  // namespace
