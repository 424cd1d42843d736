/*
 * Walks an object list after it is read and rebuilds the words that mean something only in memory:
 * owner and pool links come from the list being walked, procedures from each record's kind.
 * Attached lists and sub-lists are restored before the record's own kind is looked up. The first
 * kind without a procedure ends the walk, and a second pass then zeroes the procedures from that
 * record on.
 */
#include "objects/restore_procs.h"

#include "objects/object_list.h"
#include "platform/bytes.h"

using pwbytes::FromSlot;
using pwbytes::PutSlot;

namespace {

constexpr int kMaxDepth = 64;
constexpr uint16_t kKindObsoleteMetafile = 55;
constexpr uint16_t kKindMetafile = 76;

Handle SlotHandle(uint32_t slot) { return FromSlot<char*>(slot); }

int16_t HeadOf(Handle list) {
  const ObjectListHeader* h = ObjectListHeaderOf(list);
  return h ? h->head : -1;
}

// Every record from index on along next, and everything hanging off them.
void ClearProcsFrom(Handle list, int16_t index, int depth) {
  if (!ObjectListHeaderOf(list) || depth > kMaxDepth) return;
  const int64_t size = pwml_GetHandleSize(list);
  const int64_t records = (size - int64_t(sizeof(ObjectListHeader))) / int64_t(sizeof(ObjectRecord));
  // The index must fall within the records the handle's size has room for, and the step count ends
  // a next chain that loops back on itself.
  for (int64_t steps = 0; index >= 0 && index < records && steps < records; ++steps) {
    ObjectRecord* r = &ObjectRecordsOf(list)[index];
    r->proc = 0;
    const ObjectRecord copy = *r;
    if (copy.flags & kObjHasSubList) ClearProcsFrom(SlotHandle(copy.data), HeadOf(SlotHandle(copy.data)), depth + 1);
    if ((copy.flags & kObjAttachedList) && !(copy.flags & kObjPointPoolLink))
      ClearProcsFrom(SlotHandle(copy.link), HeadOf(SlotHandle(copy.link)), depth + 1);
    index = copy.next;
  }
}

int16_t Restore(Handle list, int depth) {
  if (!ObjectListHeaderOf(list) || depth > kMaxDepth) return 0;
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return 1;
  int16_t result = 1;
  do {
    ObjectRecord* r = loop.record();
    if (r->flags & kObjOwnerLink) PutSlot(reinterpret_cast<char*>(r) + kChartTextOwnerOffset, list);
    if (r->flags & kObjPointPoolLink) r->link = loop.header->pointPool;
    // Both recursions only restore; their answers do not stop this list.
    if ((r->flags & kObjAttachedList) && !(r->flags & kObjPointPoolLink)) Restore(SlotHandle(r->link), depth + 1);
    if (r->flags & kObjHasSubList) Restore(SlotHandle(r->data), depth + 1);
    // The recursions may have moved memory, so the record is fetched again before it is written.
    r = loop.record();
    if (r->kind == kKindObsoleteText) r->kind = kKindOldText;
    if (r->kind == kKindObsoleteMetafile) r->kind = kKindMetafile;
    ObjectProc proc = nullptr;
    if (!ProcFromCode(int16_t(r->kind), &proc)) {
      // Starts at the failing record itself; records before it keep the procedures just given.
      ClearProcsFrom(list, loop.index, depth);
      result = 0;
      break;
    }
    r->proc = ObjectProcId(proc);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
  return result;
}

}  // namespace

int16_t RestoreObjectProcs(Handle list) { return Restore(list, 0); }
