#pragma once
// Every handle and pointer the translation library allocates goes through one process-wide
// manager that keeps books on it, so that a translation's allocations can be accounted for.
// The IO* functions are the only road to the Memory Manager that streams and translators take.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "toolbox/mactypes.h"

namespace PWIO {

// Noted by CheckHandleTree when the registry has several roots or none.
inline constexpr uint32_t kHandleTreeManyRoots = 0xEC01EE01;
inline constexpr uint32_t kHandleTreeNoRoot = 0xEC01EE02;

class HandleTreeNode {
 public:
  HandleTreeNode(Handle handle, int32_t offset) : handle_(handle), offset_(offset) {}
  virtual ~HandleTreeNode() = default;

  virtual void AddChild(const HandleTreeNode& child);
  // Removes this node's handle and every descendant's from the allocation order.
  virtual void ForgetSubtree(int32_t depth, std::map<Handle, int32_t>& allocationOrder) const;

  Handle GetHandle() const { return handle_; }
  int32_t GetOffset() const { return offset_; }
  int32_t ChildCount() const { return children_ ? int32_t(children_->size()) : 0; }

 private:
  Handle handle_;
  int32_t offset_;
  std::shared_ptr<std::vector<HandleTreeNode>> children_;
};

class PWIOMemManager {
 public:
  using SubHandleSet = std::set<std::pair<Handle, int32_t>>;

  PWIOMemManager() = default;
  PWIOMemManager(const PWIOMemManager&) = delete;
  PWIOMemManager& operator=(const PWIOMemManager&) = delete;

  virtual ~PWIOMemManager() = default;
  virtual Handle NewHandle(int32_t size);
  virtual Handle NewHandleClear(int32_t size);
  virtual void DisposeHandle(Handle handle);
  virtual Ptr NewPtr(int32_t size);
  virtual Ptr NewPtrClear(int32_t size);
  virtual void DisposePtr(Ptr pointer);
  virtual void RegisterSubHandle(Handle parent, Handle child, int32_t offset);
  // Forgets every book and counter; releases nothing.
  virtual void Reset();
  // 0 when the registry forms one tree; otherwise the noted error value.
  virtual uint32_t CheckHandleTree();
  virtual void DisposeAll();

  OSErr MemError() const { return memError_; }

  int32_t HandlesAllocated() const { return handlesAllocated_; }
  int32_t HandlesDisposed() const { return handlesDisposed_; }
  int32_t PointersAllocated() const { return pointersAllocated_; }
  int32_t PointersDisposed() const { return pointersDisposed_; }
  const std::set<Handle>& LiveHandles() const { return liveHandles_; }
  const std::set<Ptr>& LivePointers() const { return livePointers_; }
  const std::map<Handle, int32_t>& AllocationOrder() const { return allocationOrder_; }
  const std::map<Handle, std::shared_ptr<SubHandleSet>>& SubHandles() const { return subHandles_; }
  uint32_t TreeCheckNote() const { return treeCheckNote_; }

 private:
  Handle BookHandle(Handle handle);
  Ptr BookPointer(Ptr pointer);
  void ReleaseHandle(Handle handle);
  void BuildTree(HandleTreeNode& node, std::set<Handle>& onPath) const;

  std::map<Handle, std::shared_ptr<SubHandleSet>> subHandles_;
  std::set<Handle> liveHandles_;
  std::set<Ptr> livePointers_;
  std::map<Handle, int32_t> allocationOrder_;
  int32_t handlesAllocated_ = 0;
  int32_t handlesDisposed_ = 0;
  int32_t pointersAllocated_ = 0;
  int32_t pointersDisposed_ = 0;
  OSErr memError_ = 0;
  uint32_t treeCheckNote_ = 0;
};

// The one manager, made on first use; a use after its destruction at process exit throws
// std::logic_error "Dead Reference Detected".
PWIOMemManager& IOMemManager();

Handle IONewHandle(int32_t size);
Handle IONewHandleClear(int32_t size);
void IODisposeHandle(Handle handle);
Ptr IONewPtr(int32_t size);
Ptr IONewPtrClear(int32_t size);
void IODisposePtr(Ptr pointer);
void IORegisterSubHandle(Handle parent, Handle child, int32_t offset);
// Result of the manager's last allocation; resizing is not reported here.
OSErr IOMemError();
void IOBlockMove(const void* source, void* destination, int32_t count);
SInt8 IOHGetState(Handle handle);
void IOHSetState(Handle handle, SInt8 state);
void IOHLock(Handle handle);
void IOHUnlock(Handle handle);
int32_t IOGetHandleSize(Handle handle);
void IOSetHandleSize(Handle handle, int32_t size);
int32_t IOGetPtrSize(Ptr pointer);
// On 0 the variable holds a new copy, which the manager does not book.
OSErr IOHandToHand(Handle* handle);

}  // namespace PWIO
