/*
 * Keeps graphics in a doubly linked chain, holds two process-wide canvas pointers, and answers
 * whether a canvas is usable and which document it belongs to. Insertions write the links in both
 * directions, and the destructor unlinks its node, which the bulk deletions depend on to finish.
 * The document lookup goes from canvas to port to window record to the record's document slot, and
 * a null canvas, port or record ends it with null.
 */
#include "core/canvas_base.h"

#include "core/port_links.h"
#include "core/doc_record_layout.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"

// The chain of graphics and the process-wide current canvases: what the core and the model ask of
// a canvas without the object engine behind its operations.

namespace {

CPWCanvas* gCurrentCanvas = nullptr;
CPWCanvas* gLastActiveCanvas = nullptr;

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }

const WindowRecord* RecordOf(GrafPtr port) { return port ? WindowRecordOf(GetPortWindowRecord(port)) : nullptr; }

}  // namespace

// ---- CPWGraphic ----

CPWGraphic::CPWGraphic(CPWGraphic* after, CPWGraphic* before) {
  // When both neighbours are given, after wins and before is not looked at.
  if (after) {
    after->InsertAfter(this);
  } else if (before) {
    before->InsertBefore(this);
  }
}

CPWGraphic::~CPWGraphic() { Unlink(); }

CPWGraphic& CPWGraphic::operator=(const CPWGraphic& other) {
  prev = other.prev;
  next = other.next;
  return *this;
}

// node must stand alone: its old links are overwritten, and its former neighbours would still
// point at it.
void CPWGraphic::InsertAfter(CPWGraphic* node) {
  if (!node || node == this) return;
  node->prev = this;
  node->next = next;
  // The old successor is reached through next, so this must run before next is replaced.
  if (next) next->prev = node;
  next = node;
}

void CPWGraphic::InsertBefore(CPWGraphic* node) {
  if (!node || node == this) return;
  node->next = this;
  node->prev = prev;
  if (prev) prev->next = node;
  prev = node;
}

void CPWGraphic::Unlink() {
  // A member-by-member copy holds its original's links without being in the chain: it must not
  // touch the neighbours.
  if (prev && prev->next == this) prev->next = next;
  if (next && next->prev == this) next->prev = prev;
  prev = next = nullptr;
}

// Changes this side only; the caller keeps the neighbours' links in agreement.
CPWGraphic* CPWGraphic::SetNext(CPWGraphic* node) {
  CPWGraphic* old = next;
  next = node;
  return old;
}

CPWGraphic* CPWGraphic::SetPrev(CPWGraphic* node) {
  CPWGraphic* old = prev;
  prev = node;
  return old;
}

CPWGraphic* CPWGraphic::IsAlone() { return !prev && !next ? this : nullptr; }
CPWGraphic* CPWGraphic::IsFirst() { return !prev ? this : nullptr; }
CPWGraphic* CPWGraphic::IsLast() { return !next ? this : nullptr; }
CPWGraphic* CPWGraphic::IsPrevOf(const CPWGraphic* node) { return next && next == node ? this : nullptr; }
CPWGraphic* CPWGraphic::IsNextOf(const CPWGraphic* node) { return prev && prev == node ? this : nullptr; }

// Nodes must come from new. With A, B, this in the chain, A goes first; then B's destructor clears
// prev here, which ends the loop.
void CPWGraphic::DeleteAllBefore() {
  while (prev) {
    CPWGraphic* farthest = prev;
    while (farthest->prev) farthest = farthest->prev;
    delete farthest;
  }
}

void CPWGraphic::DeleteAllAfter() {
  while (next) {
    CPWGraphic* farthest = next;
    while (farthest->next) farthest = farthest->next;
    delete farthest;
  }
}

// In an intact chain the deleted node's destructor joins its neighbours, so prev then names the
// node before it.
void CPWGraphic::DeletePrev() { delete prev; }
void CPWGraphic::DeleteNext() { delete next; }

// ---- the current canvases ----

CPWCanvas* GetCurrentCanvas() { return gCurrentCanvas; }

// The replaced canvas is returned so that a caller can put it back afterwards.
CPWCanvas* SetCurrentCanvas(CPWCanvas* canvas) {
  CPWCanvas* old = gCurrentCanvas;
  gCurrentCanvas = canvas;
  return old;
}

CPWCanvas* GetLastActiveCanvas() { return gLastActiveCanvas; }
void SetLastActiveCanvas(CPWCanvas* canvas) { gLastActiveCanvas = canvas; }

bool IsCanvasPortLive(CPWCanvas* canvas) {
  if (!canvas) return false;
  const HWND window = canvas->GetWindowHandle();
  if (!window) return false;
  const GrafPtr port = canvas->GetPort();
  return port && GetNativeWindowPort(window) == port;
}

bool IsCanvasValid(CPWCanvas* canvas) {
  // IsWindow runs before the port check, so a destroyed window is rejected before its port is
  // looked up.
  return canvas && pwmessages::IsWindow(canvas->GetWindowHandle()) && IsCanvasPortLive(canvas);
}

Handle GetCanvasDocRecord(CPWCanvas* canvas) {
  const WindowRecord* w = canvas ? RecordOf(canvas->GetPort()) : nullptr;
  return w ? H(w->docRecord) : nullptr;
}

PWDocumentBridge* GetCanvasDocBridge(CPWCanvas* canvas) { return GetDocRecordBridge(GetCanvasDocRecord(canvas)); }

void* GetSpecSource(CPWCanvas* canvas) { return canvas ? canvas->specSource : nullptr; }
