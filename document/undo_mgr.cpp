/*
 * Keeps undo and redo histories per target and routes each call by key to the history that owns
 * the actions. An edit enters through CreateAction, which asks the factory installed for its kind
 * and hands the result to AddAction; from there Undo and Redo move the same object between two
 * stacks whose back is the next step. Calls for a key without a history do nothing or give an
 * empty answer, so RegisterTarget has to come first. The factories live apart from the manager and
 * must be installed before actions of their kind can be made.
 */
#include "document/undo_mgr.h"

#include <algorithm>
#include <exception>
#include <map>

#include "platform/mfc/exceptions.h"
#include "platform/mfc/wait_cursor.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

// Id 0 means no text, and an id without a string resource gives an empty string as well, so a
// missing name is no error.
QString LoadText(int32_t id) {
  return id ? pwresources::LoadStringResource(id).value_or(QString()) : QString();
}

// A static inside the function is built on first call, so a layer may install its factory while
// other static objects are still being set up.
std::map<int32_t, ActionFactory>& Factories() {
  static std::map<int32_t, ActionFactory> factories;
  return factories;
}

std::unique_ptr<CPWWinUndoMgr>& Instance() {
  static std::unique_ptr<CPWWinUndoMgr> instance;
  return instance;
}

}  // namespace

CPWAction::CPWAction(intptr_t target, const CPWActionParams& params)
    : target_(target), nameId_(params.nameId), name_(LoadText(params.nameId)),
      kind_(params.kind) {}

CPWAction::~CPWAction() = default;
void CPWAction::Notify() {}
void CPWAction::Undo() { undone_ = true; }
void CPWAction::Redo() { undone_ = false; }
QString CPWAction::GetMenuText() const { return name_; }
void CPWAction::Close() { closed_ = true; }
bool CPWAction::IsUndone() const { return undone_; }
QString CPWAction::GetObjectName() const { return QString(); }

bool IsActionOfCanvas(int16_t canvasId, const CPWAction* action) {
  // The cast gives null for a null action and for one that is no canvas action, so data-sheet
  // steps never match a canvas id.
  const auto* canvasAction = dynamic_cast<const CPWCanvasAction*>(action);
  return canvasAction && canvasAction->GetCanvasId() == canvasId;
}

CPWEventMgr::CPWEventMgr(intptr_t key, int32_t levelLimit) : key_(key), levelLimit_(levelLimit) {}

CPWEventMgr::~CPWEventMgr() { ClearAll(); }

void CPWEventMgr::AddAction(CPWAction* action) {
  // Ownership is taken before anything else, so the action is freed on whichever path leaves the
  // function.
  std::unique_ptr<CPWAction> owned(action);
  // This stands before the null test because a null action is the way to close the newest step
  // without adding one.
  if (!undoStack_.empty() && !undoStack_.back()->IsClosed()) undoStack_.back()->Close();
  if (!owned) return;
  // A new edit starts from the present state, which the undone steps no longer follow.
  redoStack_.clear();
  // Room is made before the push: with a limit of 10 and 10 steps held, the eleventh pushes out
  // the oldest.
  if (!undoStack_.empty() && int32_t(undoStack_.size()) == levelLimit_) undoStack_.pop_front();
  undoStack_.push_back(std::move(owned));
}

void CPWEventMgr::Undo(bool keepForRedo) {
  if (!CanUndo()) return;
  // The action leaves its stack before it runs, so a call back into this history finds it on
  // neither stack. Without keepForRedo it is destroyed on return.
  std::unique_ptr<CPWAction> action = std::move(undoStack_.back());
  undoStack_.pop_back();
  if (!action->IsClosed()) action->Close();
  action->Undo();
  if (keepForRedo) redoStack_.push_back(std::move(action));
}

void CPWEventMgr::Redo() {
  if (!CanRedo()) return;
  std::unique_ptr<CPWAction> action = std::move(redoStack_.back());
  redoStack_.pop_back();
  action->Redo();
  undoStack_.push_back(std::move(action));
}

void CPWEventMgr::ClearAll() {
  undoStack_.clear();
  redoStack_.clear();
}

int32_t CPWEventMgr::RemoveCanvasActions(int16_t canvasId) {
  int32_t removed = 0;
  for (Stack* stack : {&undoStack_, &redoStack_}) {
    // Erasing from a deque invalidates its iterators, so the search starts again from the front
    // after each hit.
    for (;;) {
      auto it = std::find_if(stack->begin(), stack->end(),
                             [&](const auto& a) { return IsActionOfCanvas(canvasId, a.get()); });
      if (it == stack->end()) break;
      stack->erase(it);
      ++removed;
    }
  }
  return removed;
}

int32_t CPWEventMgr::DeleteOldest(int32_t stack, int32_t count) {
  Stack& s = StackOf(stack);
  for (int32_t i = 0; i < count && !s.empty(); ++i) s.pop_front();
  return count;
}

bool CPWEventMgr::DropNewest(const CPWAction* action) {
  // Only the very object at the back qualifies, not an equal one deeper down. On true it has been
  // destroyed, and the caller's pointer must not be used again.
  if (!action || undoStack_.empty() || undoStack_.back().get() != action) return false;
  undoStack_.pop_back();
  return true;
}

void CPWEventMgr::SetLevelLimit(int32_t n) {
  for (int32_t which : {kUndoStack, kRedoStack}) {
    const int32_t size = GetActionCount(which);
    // With 10 steps and a new limit of 4, the 6 at the front go; a negative limit empties the
    // stack. On the redo stack the front holds the steps that would be redone last.
    if (size > n) DeleteOldest(which, size - std::max(n, 0));
  }
  levelLimit_ = n;
}

QString CPWEventMgr::GetActionName(int32_t which, int32_t depth) const {
  const Stack& s = StackOf(which);
  // Counted back from the newest: with 5 steps, depth 0 or -1 gives index 4 and depth 2 gives
  // index 2, while depth 5 gives -1 and so an empty name. The 64-bit type keeps the subtraction
  // signed.
  const int64_t index = int64_t(s.size()) - 1 - std::max(depth, 0);
  if (index < 0 || index >= int64_t(s.size())) return QString();
  return s[size_t(index)]->GetMenuText();
}

int32_t CPWEventMgr::GetActionCount(int32_t which) const { return int32_t(StackOf(which).size()); }

const CPWAction* CPWEventMgr::ActionAt(int32_t which, int32_t index) const {
  const Stack& s = StackOf(which);
  return index >= 0 && size_t(index) < s.size() ? s[size_t(index)].get() : nullptr;
}

CPWUndoMgr::~CPWUndoMgr() { targets_.clear(); }

CPWEventMgr* CPWUndoMgr::FindTarget(intptr_t key) const {
  for (const auto& t : targets_)
    if (t->Key() == key) return t.get();
  return nullptr;
}

void CPWUndoMgr::RegisterTarget(intptr_t key, int32_t limit) {
  // Registering a key again keeps its history and only applies the new limit, which may drop old
  // steps at once.
  if (CPWEventMgr* t = FindTarget(key)) {
    t->SetLevelLimit(limit);
    return;
  }
  targets_.push_back(std::make_unique<CPWEventMgr>(key, limit));
}

void CPWUndoMgr::UnregisterTarget(intptr_t key) {
  auto it = std::find_if(targets_.begin(), targets_.end(),
                         [&](const auto& t) { return t->Key() == key; });
  // Erasing the entry destroys the history with all its actions, so pointers from FindTarget or
  // ActionAt end here.
  if (it != targets_.end()) targets_.erase(it);
}

void CPWUndoMgr::AddAction(intptr_t key, CPWAction* action) {
  if (CPWEventMgr* t = FindTarget(key))
    t->AddAction(action);
  else
    delete action;
}

void CPWUndoMgr::Undo(intptr_t key, bool keepForRedo) {
  if (CPWEventMgr* t = FindTarget(key)) t->Undo(keepForRedo);
}

bool CPWUndoMgr::CanUndo(intptr_t key) const {
  const CPWEventMgr* t = FindTarget(key);
  return t && t->CanUndo();
}

void CPWUndoMgr::Redo(intptr_t key) {
  if (CPWEventMgr* t = FindTarget(key)) t->Redo();
}

bool CPWUndoMgr::CanRedo(intptr_t key) const {
  const CPWEventMgr* t = FindTarget(key);
  return t && t->CanRedo();
}

bool CPWUndoMgr::CanUndoOrRedo(intptr_t key, bool redo) const {
  return redo ? CanRedo(key) : CanUndo(key);
}

void CPWUndoMgr::ClearAll(intptr_t key) {
  if (CPWEventMgr* t = FindTarget(key)) t->ClearAll();
}

QString CPWUndoMgr::GetMenuText(intptr_t key, int32_t which, int32_t depth) const {
  const CPWEventMgr* t = FindTarget(key);
  // The "cannot" text stands in for an unknown key and an empty stack alike; a depth past the end
  // of a filled stack gives an empty string instead.
  if (t && t->GetActionCount(which) > 0) return t->GetActionName(which, depth);
  return which == kRedoStack ? cannotRedoText_ : cannotUndoText_;
}

int32_t CPWUndoMgr::RemoveCanvasActions(intptr_t key, int16_t canvasId) {
  CPWEventMgr* t = FindTarget(key);
  return t ? t->RemoveCanvasActions(canvasId) : 0;
}

int32_t CPWUndoMgr::GetActionCount(intptr_t key, int32_t which) const {
  const CPWEventMgr* t = FindTarget(key);
  return t ? t->GetActionCount(which) : 0;
}

ActionFactory SetActionFactory(int32_t kind, ActionFactory factory) {
  ActionFactory old;
  auto it = Factories().find(kind);
  if (it != Factories().end()) {
    old = std::move(it->second);
    Factories().erase(it);
  }
  // An empty factory is not stored, since ActionFactoryInstalled goes by the presence of the key
  // alone.
  if (factory) Factories()[kind] = std::move(factory);
  return old;
}

bool ActionFactoryInstalled(int32_t kind) { return Factories().count(kind) != 0; }

CPWWinUndoMgr::CPWWinUndoMgr() {
  cannotUndoText_ = LoadText(kCannotUndoStringId);
  cannotRedoText_ = LoadText(kCannotRedoStringId);
}

bool CPWWinUndoMgr::CreateAction(intptr_t key, const CPWActionParams& params) {
  if (params.kind != kActionKindCanvas && params.kind != kActionKindData) return false;
  auto it = Factories().find(params.kind);
  if (it == Factories().end()) return false;
  std::unique_ptr<CPWAction> action;
  // A factory's exception ends here and leaves the history untouched. Only a class-library
  // exception is shown to the user; others just give false.
  try {
    action = it->second(key, params);
  } catch (const CException& e) {
    pwui::MessageBox(0, QString::fromUtf8(e.what()), QString(), MB_OK);
    return false;
  } catch (...) {
    return false;
  }
  if (!action) return false;
  // AddAction takes over the raw pointer and deletes it when the key has no history, so true says
  // that the action was made, not that it was kept.
  AddAction(key, action.release());
  return true;
}

void CPWWinUndoMgr::Undo(intptr_t key, bool keepForRedo) {
  // The wait cursor lasts for the scope, so it also goes away when the step throws.
  CWaitCursor wait;
  CPWUndoMgr::Undo(key, keepForRedo);
}

void CPWWinUndoMgr::Redo(intptr_t key) {
  CWaitCursor wait;
  CPWUndoMgr::Redo(key);
}

CPWWinUndoMgr& TheUndoMgr() {
  // The first use loads the "cannot" texts, so string resources must be available by then.
  if (!Instance()) Instance() = std::make_unique<CPWWinUndoMgr>();
  return *Instance();
}

// Installed factories survive this, but references got from TheUndoMgr do not.
void ResetUndoMgr() { Instance().reset(); }
