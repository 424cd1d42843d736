#pragma once
// The undo and redo history: one history per target (a document, keyed by its address, which is
// never stored), each with an undo stack and a redo stack bounded by a level limit. The concrete
// canvas and data-sheet actions live in the layers that own what they change; the undo manager
// makes them through factories those layers install at start-up.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include <QString>

#include "toolbox/quickdraw.h"

inline constexpr int32_t kActionKindCanvas = 0;
inline constexpr int32_t kActionKindData = 1;
inline constexpr int32_t kUndoStack = 0;
inline constexpr int32_t kRedoStack = 1;
inline constexpr int32_t kDocumentUndoLimit = 10;

inline constexpr int32_t kCannotUndoStringId = 41101;
inline constexpr int32_t kCannotRedoStringId = 41102;
inline constexpr int32_t kActionNameCreate = 40013;

// What the action constructors and CreateAction are given: the kind, the name id, and the fields
// of the concrete action (a canvas action's port and object record; a data-sheet action's own
// record, passed through untouched).
struct CPWActionParams {
  int32_t kind = kActionKindCanvas;
  int32_t nameId = 0;
  GrafPtr port = nullptr;
  void* objectRecord = nullptr;
  const void* fields = nullptr;
};

class CPWAction {
 public:
  CPWAction(intptr_t target, const CPWActionParams& params);
  virtual ~CPWAction();
  CPWAction(const CPWAction&) = delete;
  CPWAction& operator=(const CPWAction&) = delete;

  virtual void Notify();
  virtual void Undo();
  virtual void Redo();
  // The text of the history's menu items.
  virtual QString GetMenuText() const;
  virtual void Close();
  virtual bool IsUndone() const;
  virtual QString GetObjectName() const;

  bool IsClosed() const { return closed_; }
  intptr_t Target() const { return target_; }
  int32_t Kind() const { return kind_; }
  int32_t NameId() const { return nameId_; }

 protected:
  // The text loaded from the name id, the base of the menu text.
  const QString& Text() const { return name_; }
  void AppendText(const QString& more) { name_ += more; }

 private:
  intptr_t target_;
  bool closed_ = false;
  bool undone_ = false;
  int32_t nameId_;
  QString name_;
  int32_t kind_;
};

// An edit of the objects of one page: the page's window record as it hung on the canvas port when
// the action was made, and the object-edit undo record, which the action owns. Undo and redo run
// the same exchange of saved and current state on that page and turn the record's code over, so
// one action serves any number of steps. An action made without a port is known by canvasId only.
class CPWCanvasAction : public CPWAction {
 public:
  CPWCanvasAction(intptr_t owner, const CPWActionParams& params, int16_t canvasId = 0);
  // The record goes through its page's window, which forgets it when it is still pending there.
  ~CPWCanvasAction() override;

  void Undo() override;
  void Redo() override;
  // For a creation the text, a blank and the object's name; else the text. Kept in menuText.
  QString GetMenuText() const override;
  // The page id kept in the window record; 0 when there is none or it is gone.
  virtual int16_t GetPageId() const;
  // Brings the action's page to the front before a step; false when it finds nothing.
  virtual bool ShowTarget() = 0;
  virtual bool AppendsObjectKind() const { return false; }

  // The page the history drops the action with.
  virtual int16_t GetCanvasId() const { return windowRecord_ ? GetPageId() : canvasId_; }

  GrafPtr Port() const { return port_; }
  Handle WindowRecordHandle() const { return windowRecord_; }
  Handle UndoRecordHandle() const { return undoRecord_; }
  int16_t ObjectIndex() const { return objectIndex_; }

 protected:
  bool WindowRecordLive() const;
  void Step(bool undo);

  GrafPtr port_ = nullptr;
  Handle windowRecord_ = nullptr;
  Handle undoRecord_ = nullptr;
  mutable QString menuText_;
  int16_t objectIndex_ = 0;

 private:
  int16_t canvasId_;
};

bool IsActionOfCanvas(int16_t canvasId, const CPWAction* action);

class CPWEventMgr {
 public:
  CPWEventMgr(intptr_t key, int32_t levelLimit);
  virtual ~CPWEventMgr();
  CPWEventMgr(const CPWEventMgr&) = delete;
  CPWEventMgr& operator=(const CPWEventMgr&) = delete;

  // Takes ownership; a null action only closes the newest one.
  virtual void AddAction(CPWAction* action);
  virtual void Undo(bool keepForRedo);
  virtual bool CanUndo() const { return !undoStack_.empty(); }
  virtual void Redo();
  virtual bool CanRedo() const { return !redoStack_.empty(); }
  virtual void ClearAll();
  virtual int32_t RemoveCanvasActions(int16_t canvasId);
  virtual int32_t DeleteOldest(int32_t stack, int32_t count);
  // Takes the newest undo step away when it is this one (a step that changed nothing after all);
  // whether it did.
  bool DropNewest(const CPWAction* action);

  void SetLevelLimit(int32_t n);
  // depth -1 and 0 name the back of the stack; d names the action d places before it.
  QString GetActionName(int32_t which, int32_t depth) const;
  int32_t GetActionCount(int32_t which) const;
  intptr_t Key() const { return key_; }
  int32_t LevelLimit() const { return levelLimit_; }
  // The action at a position from the front (oldest first), or null.
  const CPWAction* ActionAt(int32_t which, int32_t index) const;

 private:
  using Stack = std::deque<std::unique_ptr<CPWAction>>;
  Stack& StackOf(int32_t which) { return which == kRedoStack ? redoStack_ : undoStack_; }
  const Stack& StackOf(int32_t which) const {
    return which == kRedoStack ? redoStack_ : undoStack_;
  }

  intptr_t key_;
  Stack undoStack_;
  Stack redoStack_;
  int32_t levelLimit_;
};

class CPWUndoMgr {
 public:
  CPWUndoMgr() = default;
  virtual ~CPWUndoMgr();
  CPWUndoMgr(const CPWUndoMgr&) = delete;
  CPWUndoMgr& operator=(const CPWUndoMgr&) = delete;

  virtual bool CreateAction(intptr_t key, const CPWActionParams& params) = 0;
  virtual void RegisterTarget(intptr_t key, int32_t limit);
  virtual void UnregisterTarget(intptr_t key);
  // Takes ownership; an action for a key that is not registered is deleted.
  virtual void AddAction(intptr_t key, CPWAction* action);
  virtual void Undo(intptr_t key, bool keepForRedo);
  virtual bool CanUndo(intptr_t key) const;
  virtual void Redo(intptr_t key);
  virtual bool CanRedo(intptr_t key) const;
  virtual bool CanUndoOrRedo(intptr_t key, bool redo) const;
  virtual void ClearAll(intptr_t key);
  virtual QString GetMenuText(intptr_t key, int32_t which, int32_t depth) const;
  virtual int32_t RemoveCanvasActions(intptr_t key, int16_t canvasId);

  int32_t GetActionCount(intptr_t key, int32_t which) const;
  CPWEventMgr* FindTarget(intptr_t key) const;

 protected:
  QString cannotUndoText_;
  QString cannotRedoText_;

 private:
  std::vector<std::unique_ptr<CPWEventMgr>> targets_;
};

// Makes the concrete action of one kind; it may throw. Installed by the layer that owns the kind.
using ActionFactory =
    std::function<std::unique_ptr<CPWAction>(intptr_t key, const CPWActionParams& params)>;
// Returns the factory replaced; an empty one removes it.
ActionFactory SetActionFactory(int32_t kind, ActionFactory factory);
bool ActionFactoryInstalled(int32_t kind);

class CPWWinUndoMgr : public CPWUndoMgr {
 public:
  CPWWinUndoMgr();
  bool CreateAction(intptr_t key, const CPWActionParams& params) override;
  void Undo(intptr_t key, bool keepForRedo) override;
  void Redo(intptr_t key) override;
};

// The program's one undo manager, until the main frame owns it; ResetUndoMgr deletes it and every
// history, so that the next use starts afresh.
CPWWinUndoMgr& TheUndoMgr();
void ResetUndoMgr();
