#include "text/styled/styled_layout_seam.h"

#include <algorithm>

#include "core/utilities.h"
#include "text/styled/styled_text.h"

void LayoutStyledText(StyledTextContext* context) {
  StyledTextRecord& r = context->record;
  Handle lines = SlotHandle(r.lines);
  if (!IsValidHandle(lines)) return;
  pwml_SetHandleSize(lines, 2 * int32_t(sizeof(StyledLine)));
  if (pwml_MemError() != noErr) return;
  int32_t size = 12;
  Handle runs = SlotHandle(r.runs);
  if (IsValidHandle(runs) && r.runCount > 0)
    size = std::max<int32_t>(reinterpret_cast<StyleRun*>(*runs)[0].size, 1);
  int32_t minimum = 0;
  Handle formats = SlotHandle(r.formats);
  if (IsValidHandle(formats) && pwml_GetHandleSize(formats) >= int32_t(sizeof(TextFormatHeader)))
    minimum = reinterpret_cast<TextFormatHeader*>(*formats)->defaultLineHeight;
  const int32_t height = std::max(size * 256 * 5 / 4, minimum);
  auto* l = reinterpret_cast<StyledLine*>(*lines);
  l[0] = StyledLine{0, height - size * 256 / 4, height, 0, 0, {0, 0}};
  l[1] = StyledLine{r.textLength, 0, 0, 0, 0, {0, 0}};
  r.lineCount = 1;
  r.relayoutLine = -1;
}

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

int32_t GetStyledTextHeight(Handle record) {
  if (!IsValidHandle(record)) return 0;
  const StyledTextRecord* r = RecordOf(record);
  if (r->flags & kStyledRichText) return r->boxRect.bottom - r->boxRect.top;
  Handle lines = SlotHandle(r->lines);
  if (!IsValidHandle(lines)) return 0;
  const int32_t available = pwml_GetHandleSize(lines) / int32_t(sizeof(StyledLine));
  const int32_t n = std::min<int32_t>(r->lineCount, available);
  int32_t height = 0;
  for (int32_t i = 0; i < n; ++i) height += reinterpret_cast<StyledLine*>(*lines)[i].height;
  return height;
}
