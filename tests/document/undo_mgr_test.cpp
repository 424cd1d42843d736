/*
 * Drives the undo manager through its public calls with probe actions that note in a shared Log
 * when they are undone, redone or deleted. Each test registers a history under a key, feeds it
 * probes with known ids, then compares the ids left on the undo and redo stacks and the order of
 * deletion. The probes belong to the manager once added, yet they keep a raw pointer to the
 * fixture's log. The manager and the action factories are process-wide, so the fixture resets both
 * after each test.
 */
#include "document/undo_mgr.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <QCursor>
#include <QGuiApplication>

#include "platform/mfc/exceptions.h"
#include "platform/uisink/uisink.h"

namespace {

// Records what happened to each action, so tests see deletion and undo order.
struct Log {
  std::vector<int> deleted;
  std::vector<int> undone;
  std::vector<int> redone;
  // Starts true and is and-ed on each undo and redo, so a single call without the wait cursor
  // leaves it false for the rest of the test.
  bool waitCursorSeen = true;
};

// overrideCursor() returns null when no override is set, hence the null check before the shape is
// read.
bool WaitCursorShown() {
  const QCursor* c = QGuiApplication::overrideCursor();
  return c && c->shape() == Qt::WaitCursor;
}

// Wraps a real action class, so the base behaviour still runs and the log entry is made after it.
// Extra constructor arguments go on to Base, which is how Canvas receives its canvas id.
template <class Base>
class Probe : public Base {
 public:
  template <class... Extra>
  Probe(Log* log, int id, int32_t nameId, Extra... extra)
      : Base(0, Params(nameId), extra...), log_(log), id_(id) {}
  ~Probe() override { log_->deleted.push_back(id_); }
  void Undo() override {
    Base::Undo();
    log_->undone.push_back(id_);
    log_->waitCursorSeen = log_->waitCursorSeen && WaitCursorShown();
  }
  void Redo() override {
    Base::Redo();
    log_->redone.push_back(id_);
    log_->waitCursorSeen = log_->waitCursorSeen && WaitCursorShown();
  }
  int id() const { return id_; }

 private:
  // Static because it runs while the Base arguments are being built, before the object exists.
  static CPWActionParams Params(int32_t nameId) {
    CPWActionParams p;
    p.nameId = nameId;
    return p;
  }
  Log* log_;
  int id_;
};
// A canvas action without a page: the history knows it by its canvas id only.
class PagelessCanvasAction : public CPWCanvasAction {
 public:
  using CPWCanvasAction::CPWCanvasAction;
  bool ShowTarget() override { return false; }
};
using Plain = Probe<CPWAction>;
using Canvas = Probe<PagelessCanvasAction>;

// Plain and Canvas are unrelated instantiations of Probe, so each needs its own cast. A null
// pointer or an action of another class gives -1, which no test uses as an id.
int IdOf(const CPWAction* a) {
  if (auto* p = dynamic_cast<const Plain*>(a)) return p->id();
  if (auto* c = dynamic_cast<const Canvas*>(a)) return c->id();
  return -1;
}

// Lists a stack from index 0 up. On the undo stack that is oldest first; on the redo stack the
// action undone first comes first, so the last element is the next to be redone.
std::vector<int> Ids(const CPWEventMgr& h, int32_t which) {
  std::vector<int> ids;
  for (int32_t i = 0; i < h.GetActionCount(which); ++i) ids.push_back(IdOf(h.ActionAt(which, i)));
  return ids;
}

class UndoHistory : public ::testing::Test {
 protected:
  // Runs before the fixture's members are destroyed, so log is still there for probes deleted by
  // the reset. Emptying the factories drops lambdas that captured a finished test's locals by
  // reference.
  void TearDown() override {
    ResetUndoMgr();
    SetActionFactory(kActionKindCanvas, {});
    SetActionFactory(kActionKindData, {});
  }
  // Adds ids first to last inclusive, all with the same name id. The manager takes over each raw
  // pointer.
  void Add(int first, int last) {
    for (int i = first; i <= last; ++i) mgr().AddAction(kKey, new Plain(&log, i, 40001));
  }
  CPWWinUndoMgr& mgr() { return TheUndoMgr(); }
  // Needs a registered key: FindTarget returns null for an unknown one, and the result is
  // dereferenced unchecked.
  CPWEventMgr& history() { return *mgr().FindTarget(kKey); }
  static constexpr intptr_t kKey = 0x1234;
  Log log;
};

TEST_F(UndoHistory, LimitDropsOldestAndNewActionEmptiesRedo) {
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  Add(1, 11);
  // Eleven actions against a limit of ten: id 1 falls out and is deleted at once, leaving id 11 at
  // index 9.
  EXPECT_EQ(Ids(history(), kUndoStack), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  EXPECT_EQ(log.deleted, std::vector<int>{1});
  // Only the newest is open; adding closed the one before it.
  EXPECT_TRUE(history().ActionAt(kUndoStack, 8)->IsClosed());
  EXPECT_FALSE(history().ActionAt(kUndoStack, 9)->IsClosed());

  mgr().Undo(kKey, true);
  mgr().Undo(kKey, true);
  EXPECT_EQ(Ids(history(), kRedoStack), (std::vector<int>{11, 10}));
  Add(12, 12);
  EXPECT_FALSE(mgr().CanRedo(kKey));
  // Actions 11 and 10 can no longer be redone once 12 arrives, so they are deleted, in stack
  // order.
  EXPECT_EQ(log.deleted, (std::vector<int>{1, 11, 10}));
  EXPECT_EQ(Ids(history(), kUndoStack).back(), 12);
}

TEST_F(UndoHistory, UndoRedoOrderAndUndoWithoutRedo) {
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  Add(1, 3);
  mgr().Undo(kKey, true);
  mgr().Redo(kKey);
  mgr().Undo(kKey, true);
  mgr().Undo(kKey, true);
  // Action 3 is undone, redone and undone again before 2 has its turn, which leaves 3, 2 on the
  // redo stack and 1 still to undo.
  EXPECT_EQ(log.undone, (std::vector<int>{3, 3, 2}));
  EXPECT_EQ(log.redone, std::vector<int>{3});
  EXPECT_TRUE(history().ActionAt(kRedoStack, 0)->IsUndone());
  const auto redoBefore = Ids(history(), kRedoStack);

  mgr().Undo(kKey, false);  // a cancelled dialog: the change cannot be redone
  // With false the action is undone and then deleted instead of moving across, and the existing
  // redo entries stay as they were.
  EXPECT_EQ(Ids(history(), kRedoStack), redoBefore);
  EXPECT_EQ(log.deleted, std::vector<int>{1});
  EXPECT_FALSE(mgr().CanUndo(kKey));
  EXPECT_TRUE(log.waitCursorSeen);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(UndoHistory, LoweringTheLimitDropsOldestOfBothStacks) {
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  Add(1, 10);
  for (int i = 0; i < 5; ++i) mgr().Undo(kKey, true);  // undo 1..5, redo 10..6
  // Registering a known key again keeps its history and changes the limit, which applies to each
  // stack separately. Redo held 10, 9, 8, 7, 6 and loses 10 and 9 from the front, so 6 is still
  // next to be redone.
  mgr().RegisterTarget(kKey, 3);
  EXPECT_EQ(Ids(history(), kUndoStack), (std::vector<int>{3, 4, 5}));
  EXPECT_EQ(Ids(history(), kRedoStack), (std::vector<int>{8, 7, 6}));
  EXPECT_EQ(history().LevelLimit(), 3);

  mgr().ClearAll(kKey);
  Add(11, 20);
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  mgr().RegisterTarget(kKey, 3);
  EXPECT_EQ(Ids(history(), kUndoStack), (std::vector<int>{18, 19, 20}));
}

TEST_F(UndoHistory, MenuTexts) {
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  struct Case {
    intptr_t key;
    int32_t which;
    QString text;
  };
  // Index -1 asks for the text of the command itself. An empty stack gives the "cannot" wording,
  // and so does key 99, which was never registered.
  for (const Case& c : {Case{kKey, kUndoStack, "元に戻せません"}, Case{kKey, kRedoStack, "繰り返せません"},
                        Case{99, kUndoStack, "元に戻せません"}})
    EXPECT_EQ(mgr().GetMenuText(c.key, c.which, -1), c.text);

  mgr().AddAction(kKey, new Plain(&log, 1, 40006));
  mgr().AddAction(kKey, new Plain(&log, 2, 40007));
  EXPECT_EQ(mgr().GetMenuText(kKey, kUndoStack, -1), "サイズ変更");
  // Menu positions count from the newest action, the reverse of ActionAt: 0 is id 2 and 1 is id 1.
  // A position past the end gives an empty string.
  EXPECT_EQ(mgr().GetMenuText(kKey, kUndoStack, 0), "サイズ変更");
  EXPECT_EQ(mgr().GetMenuText(kKey, kUndoStack, 1), "移動");
  EXPECT_EQ(mgr().GetMenuText(kKey, kUndoStack, 2), QString());
  mgr().Undo(kKey, true);
  EXPECT_EQ(mgr().GetMenuText(kKey, kRedoStack, -1), "サイズ変更");
}

TEST_F(UndoHistory, UnregisteredKeysDoNothing) {
  auto* orphan = new Plain(&log, 7, 0);
  // AddAction owns the pointer even when the key has no history, and deletes it before returning,
  // so orphan must not be used after this call.
  mgr().AddAction(42, orphan);
  EXPECT_EQ(log.deleted, std::vector<int>{7});  // not leaked
  mgr().Undo(42, true);
  mgr().Redo(42);
  EXPECT_FALSE(mgr().CanUndoOrRedo(42, false));
  EXPECT_FALSE(mgr().CanUndoOrRedo(42, true));
  EXPECT_EQ(mgr().RemoveCanvasActions(42, 1), 0);
  EXPECT_EQ(mgr().GetActionCount(42, kUndoStack), 0);

  mgr().RegisterTarget(kKey, 10);
  Add(1, 2);
  mgr().UnregisterTarget(kKey);
  EXPECT_EQ(log.deleted, (std::vector<int>{7, 1, 2}));
  EXPECT_EQ(mgr().FindTarget(kKey), nullptr);
}

TEST_F(UndoHistory, RemoveCanvasActionsKeepsTheRestInOrder) {
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  // canvas 5: ids 1, 4, 6; canvas 9: id 3; plain (data sheet): 2, 5, 7
  mgr().AddAction(kKey, new Canvas(&log, 1, 0, int16_t(5)));
  mgr().AddAction(kKey, new Plain(&log, 2, 0));
  mgr().AddAction(kKey, new Canvas(&log, 3, 0, int16_t(9)));
  mgr().AddAction(kKey, new Canvas(&log, 4, 0, int16_t(5)));
  mgr().AddAction(kKey, new Plain(&log, 5, 0));
  mgr().AddAction(kKey, new Canvas(&log, 6, 0, int16_t(5)));
  mgr().AddAction(kKey, new Plain(&log, 7, 0));
  mgr().Undo(kKey, true);
  mgr().Undo(kKey, true);
  mgr().Undo(kKey, true);  // redo: 7, 6, 5
  // Undo holds 1, 2, 3, 4 at this point. Ids 1 and 4 go from there and 6 from the redo stack,
  // which makes the count 3.
  EXPECT_EQ(mgr().RemoveCanvasActions(kKey, 5), 3);
  EXPECT_EQ(Ids(history(), kUndoStack), (std::vector<int>{2, 3}));
  EXPECT_EQ(Ids(history(), kRedoStack), (std::vector<int>{7, 5}));
  EXPECT_FALSE(IsActionOfCanvas(9, history().ActionAt(kUndoStack, 0)));
  EXPECT_TRUE(IsActionOfCanvas(9, history().ActionAt(kUndoStack, 1)));
}

TEST_F(UndoHistory, CreateActionThroughFactories) {
  mgr().RegisterTarget(kKey, kDocumentUndoLimit);
  std::vector<QString> shown;
  // The hook captures shown by reference, so the old one is put back before the test ends.
  auto oldHook = pwui::SetMessageBoxHook([&](const pwui::MessageBoxRequest& r) {
    shown.push_back(r.text);
    return IDOK;
  });
  int made = 0;
  SetActionFactory(kActionKindCanvas, [&](intptr_t, const CPWActionParams& p) {
    ++made;
    return std::make_unique<Canvas>(&log, 100 + made, p.nameId, int16_t(1));
  });
  SetActionFactory(kActionKindData, [&](intptr_t, const CPWActionParams& p) -> std::unique_ptr<CPWAction> {
    if (p.nameId == 1) throw CMemoryException();
    if (p.nameId == 2) throw std::runtime_error("other");
    return std::make_unique<Plain>(&log, 200, p.nameId);
  });
  struct Case {
    int32_t kind;
    int32_t nameId;
    bool made;
    size_t shown;
  };
  // The shown column is a running total. The memory exception adds the one message, while the
  // runtime_error and the unknown kinds 2 and -1 fail silently; the last row shows that creation
  // still works afterwards.
  for (const Case& c : {Case{kActionKindCanvas, 40013, true, 0}, Case{2, 0, false, 0},
                        Case{-1, 0, false, 0}, Case{kActionKindData, 1, false, 1},
                        Case{kActionKindData, 2, false, 1}, Case{kActionKindData, 40064, true, 1}}) {
    CPWActionParams p;
    p.kind = c.kind;
    p.nameId = c.nameId;
    EXPECT_EQ(mgr().CreateAction(kKey, p), c.made) << c.kind << " " << c.nameId;
    EXPECT_EQ(shown.size(), c.shown) << c.kind << " " << c.nameId;
  }
  // Only the two successful rows left an action: 100 + 1 from the canvas factory's first call, and
  // 200 from the data factory.
  EXPECT_EQ(Ids(history(), kUndoStack), (std::vector<int>{101, 200}));
  EXPECT_EQ(mgr().GetMenuText(kKey, kUndoStack, -1), "数式の編集");
  pwui::SetMessageBoxHook(oldHook);
}

}  // namespace
