/*
 * Books the handles and pointers allocated through the IO* functions and keeps a registry of which
 * handle hangs off which. Allocation records the Memory Manager's error, the live set and the
 * counters; disposal of handles consults those books before releasing anything. The registry also
 * steers disposal: a handle registered as a parent is passed over by DisposeHandle and is left for
 * DisposeAll. CheckHandleTree reads the same registry and strikes the handles it reaches from the
 * allocation order.
 */
#include "translate/streams/io_mem_manager.h"

#include <loki/Singleton.h>

#include "core/status.h"
#include "toolbox/memory.h"

namespace PWIO {

void HandleTreeNode::AddChild(const HandleTreeNode& child) {
  if (!children_) children_ = std::make_shared<std::vector<HandleTreeNode>>();
  children_->push_back(child);
}

void HandleTreeNode::ForgetSubtree(int32_t depth,
                                   std::map<Handle, int32_t>& allocationOrder) const {
  // Just the order entry goes; the handle stays in the live set and can still be disposed of.
  allocationOrder.erase(handle_);
  if (!children_) return;
  for (const HandleTreeNode& child : *children_) child.ForgetSubtree(depth + 1, allocationOrder);
}

Handle PWIOMemManager::BookHandle(Handle handle) {
  // Read straight after the allocation, before another Memory Manager call can replace the error.
  memError_ = pwml_MemError();
  if (!handle) {
    // A null handle with no error would pass a caller's check and be used.
    if (memError_ == 0) memError_ = kStatusIOMemFull;
    return nullptr;
  }
  liveHandles_.insert(handle);
  ++handlesAllocated_;
  // Numbers start at 1 and are not reused after a disposal, so they keep the order until Reset.
  allocationOrder_[handle] = handlesAllocated_;
  return handle;
}

Ptr PWIOMemManager::BookPointer(Ptr pointer) {
  memError_ = pwml_MemError();
  if (!pointer) {
    if (memError_ == 0) memError_ = kStatusIOMemFull;
    return nullptr;
  }
  livePointers_.insert(pointer);
  ++pointersAllocated_;
  return pointer;
}

Handle PWIOMemManager::NewHandle(int32_t size) { return BookHandle(pwml_NewHandle(size)); }

Handle PWIOMemManager::NewHandleClear(int32_t size) {
  return BookHandle(pwml_NewHandleClear(size));
}

void PWIOMemManager::ReleaseHandle(Handle handle) {
  // A handle outside the live set, such as one already released, is not passed on to the Memory
  // Manager or counted.
  if (liveHandles_.erase(handle) > 0) {
    pwml_DisposeHandle(handle);
    ++handlesDisposed_;
  }
  allocationOrder_.erase(handle);
}

void PWIOMemManager::DisposeHandle(Handle handle) {
  if (subHandles_.count(handle) > 0) return;
  ReleaseHandle(handle);
}

Ptr PWIOMemManager::NewPtr(int32_t size) { return BookPointer(pwml_NewPtr(size)); }

Ptr PWIOMemManager::NewPtrClear(int32_t size) { return BookPointer(pwml_NewPtrClear(size)); }

void PWIOMemManager::DisposePtr(Ptr pointer) {
  livePointers_.erase(pointer);
  pwml_DisposePtr(pointer);
  ++pointersDisposed_;
}

void PWIOMemManager::RegisterSubHandle(Handle parent, Handle child, int32_t offset) {
  std::shared_ptr<SubHandleSet>& entry = subHandles_[parent];
  if (!entry) entry = std::make_shared<SubHandleSet>();
  // The set drops a repeated child and offset, but keeps one child at two offsets as two entries.
  // Negative offsets all become -1.
  entry->insert({child, offset < 0 ? -1 : offset});
}

void PWIOMemManager::Reset() {
  // Handles still allocated are unknown to the books afterwards, and ReleaseHandle will leave them
  // alone.
  subHandles_.clear();
  liveHandles_.clear();
  livePointers_.clear();
  allocationOrder_.clear();
  handlesAllocated_ = 0;
  handlesDisposed_ = 0;
  pointersAllocated_ = 0;
  pointersDisposed_ = 0;
}

void PWIOMemManager::BuildTree(HandleTreeNode& node, std::set<Handle>& onPath) const {
  const auto entry = subHandles_.find(node.GetHandle());
  if (entry == subHandles_.end() || !entry->second) return;
  // Holds the ancestors of the current node and no others, so a child shared by two parents is
  // expanded under both, while A to B to A ends in a leaf A.
  onPath.insert(node.GetHandle());
  for (const auto& [child, offset] : *entry->second) {
    // The child is completed before AddChild copies it; a copy taken while it has no children
    // would not share a vector created later.
    HandleTreeNode childNode(child, offset);
    // A registration that loops back becomes a leaf instead of recursing forever.
    if (onPath.count(child) == 0) BuildTree(childNode, onPath);
    node.AddChild(childNode);
  }
  onPath.erase(node.GetHandle());
}

uint32_t PWIOMemManager::CheckHandleTree() {
  std::vector<Handle> roots;
  for (const auto& [parent, children] : subHandles_) {
    // A root is a parent that no other parent lists; listing itself does not count. A to B and B
    // to C give the root A, A to B and C to D give two roots, and an empty registry gives none.
    bool isChild = false;
    for (const auto& [other, otherChildren] : subHandles_) {
      if (other == parent || !otherChildren) continue;
      for (const auto& pair : *otherChildren) {
        if (pair.first == parent) {
          isChild = true;
          break;
        }
      }
      if (isChild) break;
    }
    if (!isChild) roots.push_back(parent);
  }
  if (roots.size() != 1) {
    treeCheckNote_ = roots.empty() ? kHandleTreeNoRoot : kHandleTreeManyRoots;
    return treeCheckNote_;
  }
  HandleTreeNode root(roots.front(), 0);
  std::set<Handle> onPath;
  BuildTree(root, onPath);
  // What remains in the allocation order are handles the tree does not reach.
  root.ForgetSubtree(0, allocationOrder_);
  treeCheckNote_ = 0;
  return 0;
}

void PWIOMemManager::DisposeAll() {
  // Loops over a copy because ReleaseHandle erases from the live set. Calling it directly also
  // releases registered parents, which DisposeHandle would skip.
  const std::set<Handle> handles = liveHandles_;
  for (Handle h : handles) {
    pwml_HUnlock(h);
    ReleaseHandle(h);
  }
  const std::set<Ptr> pointers = livePointers_;
  for (Ptr p : pointers) DisposePtr(p);
  // The relations name handles that are gone now.
  subHandles_.clear();
}

namespace {
using MemManagerHolder = Loki::SingletonHolder<PWIOMemManager>;
}  // namespace

PWIOMemManager& IOMemManager() { return MemManagerHolder::Instance(); }

Handle IONewHandle(int32_t size) { return IOMemManager().NewHandle(size); }
Handle IONewHandleClear(int32_t size) { return IOMemManager().NewHandleClear(size); }
void IODisposeHandle(Handle handle) { IOMemManager().DisposeHandle(handle); }
Ptr IONewPtr(int32_t size) { return IOMemManager().NewPtr(size); }
Ptr IONewPtrClear(int32_t size) { return IOMemManager().NewPtrClear(size); }
void IODisposePtr(Ptr pointer) { IOMemManager().DisposePtr(pointer); }

void IORegisterSubHandle(Handle parent, Handle child, int32_t offset) {
  IOMemManager().RegisterSubHandle(parent, child, offset);
}

OSErr IOMemError() { return IOMemManager().MemError(); }

void IOBlockMove(const void* source, void* destination, int32_t count) {
  pwml_BlockMove(source, destination, count);
}

// These calls go straight to the Memory Manager and leave the books and the error kept for
// IOMemError unchanged.
SInt8 IOHGetState(Handle handle) { return pwml_HGetState(handle); }
void IOHSetState(Handle handle, SInt8 state) { pwml_HSetState(handle, state); }
void IOHLock(Handle handle) { pwml_HLock(handle); }
void IOHUnlock(Handle handle) { pwml_HUnlock(handle); }
int32_t IOGetHandleSize(Handle handle) { return pwml_GetHandleSize(handle); }
void IOSetHandleSize(Handle handle, int32_t size) { pwml_SetHandleSize(handle, size); }
int32_t IOGetPtrSize(Ptr pointer) { return pwml_GetPtrSize(pointer); }
OSErr IOHandToHand(Handle* handle) { return pwml_HandToHand(handle); }

}  // namespace PWIO
