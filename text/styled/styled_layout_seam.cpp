/*
 * Refreshes a record by copying it into a context, laying it out there, marking its caret
 * rectangle invalid and copying it back.
 */
#include "text/styled/styled_layout_seam.h"

#include "core/utilities.h"
#include "text/styled/styled_text.h"

void UpdateStyledText(Handle record, const LRect* rect) {
  (void)rect;
  if (!IsValidHandle(record)) return;
  StyledTextContext* c = AcquireTextContext();
  if (!c) return;
  BlockCopy(*record, &c->record, sizeof(StyledTextRecord));
  LayoutStyledText(c);
  c->record.caretRectValid = 0;
  BlockCopy(&c->record, *record, sizeof(StyledTextRecord));
  ReleaseTextContext(c);
}
