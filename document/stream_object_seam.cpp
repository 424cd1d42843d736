/*
 * Finishes a list of objects after reading by giving each object a procedure id for its kind and
 * each chart text the address of its list, going down through sub-lists and attached lists.
 */
#include "document/stream_object_seam.h"

#include "objects/object_list.h"
#include "platform/bytes.h"
#include "objects/object_procs.h"
#include "toolbox/memory.h"

namespace pwstream {

namespace {

// The depth limit bounds the recursion on nested input: the top list is depth 0, so depths 0 to 64
// are handled and anything deeper is left as read.
void Restore(Handle list, int depth) {
  if (!list || !*list || depth > 64) return;
  ObjectLoopData loop;
  if (!BeginObjectLoop(nullptr, list, &loop, 1, 0)) return;
  do {
    ObjectRecord* r = loop.record();
    ObjectProc proc = nullptr;
    // A kind without a procedure gets 0, so an id carried over from the file never stays.
    r->proc = ProcFromCode(int16_t(r->kind), &proc) ? ObjectProcId(proc) : 0;
    // A chart text finds its metrics through the list that holds it; a file keeps no address.
    if (r->flags & kObjOwnerLink)
      pwbytes::PutU32LE(reinterpret_cast<char*>(r) + kChartTextOwnerOffset, pwbytes::ToSlot(list));
    if (r->flags & kObjHasSubList) Restore(pwbytes::FromSlot<char*>(r->data), depth + 1);
    if (r->flags & kObjAttachedList) Restore(pwbytes::FromSlot<char*>(r->link), depth + 1);
  } while (NextObjectInLoop(&loop));
  EndObjectLoop(&loop);
}

}  // namespace

void RestorePageObjectProcs(Handle list) { Restore(list, 0); }

bool CheckObjectKindData_seam(int16_t, Handle) { return true; }

void ResetFrameTable_seam(Handle) {}

void BridgePageSetup_seam(Handle, uint8_t out[48]) {
  for (int i = 0; i < 48; ++i) out[i] = 0;
}

}  // namespace pwstream
