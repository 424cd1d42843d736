/*
 * Resolves clicks on an open text record to a selection, while typed bytes, arrow keys, edit
 * commands and line moves leave the record as it is. TrackTextClick asks the layout code for an
 * offset through a borrowed context and passes it to SetStyledSelection. The two highlight
 * requests go through one global sink and do nothing while none is installed.
 */
#include "text/styled/styled_edit_seam.h"

#include <algorithm>

#include "core/utilities.h"
#include "text/styled/styled_draw.h"
#include "text/styled/styled_layout.h"
#include "text/styled/styled_text.h"

namespace {

TextHighlightSink gHighlightSink = nullptr;

}  // namespace

int16_t StyledTextKey(Handle, uint8_t) { return 1; }

int16_t StyledArrowKey(Handle, int16_t, bool) { return 0; }

void StyledTextEditCommand(Handle, int16_t) {}

int16_t TrackTextClick(Handle record, LPoint point, bool extend) {
  if (!IsValidHandle(record)) return 0;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return 0;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  TextPosition p;
  const int32_t offset = LPointToOffset(c, point.h, point.v, &p);
  ReleaseTextContext(c);
  const StyledTextRecord r = *RecordOf(record);
  if (!extend) {
    SetStyledSelection(record, offset, offset);
  } else if (offset < r.selStart) {
    // A click before the selection moves its start, any other its end: with 5 to 9 selected, a
    // click at 7 leaves 5 to 7.
    SetStyledSelection(record, offset, r.selEnd);
  } else {
    SetStyledSelection(record, r.selStart, offset);
  }
  return 1;
}

void MoveCaretByLines(Handle, int32_t, int32_t) {}

void SetStyledSelection(Handle record, int32_t start, int32_t end) {
  if (!IsValidHandle(record)) return;
  const bool active = RecordOf(record)->flags & kStyledActive;
  if (active) HighlightObjectOff(record);
  // A length of 0 still gives 0, so the clamp bounds stay in order.
  const int32_t last = std::max(0, RecordOf(record)->textLength - 1);
  StyledTextRecord* r = RecordOf(record);
  r->selStart = std::clamp(start, 0, last);
  r->selEnd = std::clamp(end, 0, last);
  r->caretRectValid = 1;
  if (r->selStart == r->selEnd) ComputeCaretRect(record);
  if (active) {
    RecordOf(record)->highlightOn = 1;
    HighlightObjectOn(record);
  }
}

TextHighlightSink SetTextHighlightSink(TextHighlightSink sink) {
  const TextHighlightSink previous = gHighlightSink;
  gHighlightSink = sink;
  return previous;
}

void HighlightObjectOn(Handle record) {
  if (gHighlightSink) gHighlightSink(record, 1);
}

void HighlightObjectOff(Handle record) {
  if (gHighlightSink) gHighlightSink(record, 0);
}
