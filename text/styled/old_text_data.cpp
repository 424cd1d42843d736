/*
 * Reads an old packed text into a styled text record, clears its edit state, replaces its level
 * table where it has one, and flattens the record again. The record is temporary and is disposed
 * on every path once it has been made.
 */
#include "text/styled/old_text_data.h"

#include "core/core_vars.h"
#include "core/preferences.h"
#include "core/utilities.h"
#include "objects/old_object_list.h"
#include "objects/old_style_table.h"
#include "platform/bytes.h"
#include "text/styled/flattened_text.h"
#include "text/styled/styled_text.h"

namespace {

constexpr int32_t kPackedExtraSize = 18;  // packs of version 3 and above
constexpr int32_t kTextStyleColour = 5;

// The colour index of the preferences' default text style.
uint8_t DefaultTextColour() {
  Handle prefs = GetPrefsHandle();
  // Without preferences, or with a block too short to reach the colour byte, index 1 is used.
  if (!prefs || !*prefs || pwml_GetHandleSize(prefs) < kPrefsDefaultTextStyle + kTextStyleColour + 1) return 1;
  return uint8_t((*prefs)[kPrefsDefaultTextStyle + kTextStyleColour]);
}

int32_t PackedExtraBytes(Handle packed) {
  const int32_t size = pwml_GetHandleSize(packed);
  const auto* b = reinterpret_cast<const uint8_t*>(*packed);
  // The size test comes first, so the bytes are read only from a block that holds at least 22.
  return size >= kPackedExtraSize + 4 && b[0] >= 3 ? pwbytes::GetI32LE(b + kPackedExtraSize) : 0;
}

}  // namespace

bool ConvertOldTextData(GrafPtr, Handle, int16_t, Handle oldData, Handle* converted) {
  *converted = nullptr;
  if (!IsValidHandle(oldData) || !*oldData) return false;
  Handle record = UnflattenPackedText(oldData);
  if (!record) return false;
  StyledTextRecord* r = RecordOf(record);
  // The stored edit state (highlight, caret and selection) belongs to the old session.
  r->highlightOn = r->caretRectValid = 0;
  r->selStart = r->selEnd = 0;
  if (r->flags & kStyledLevelMode) {
    Handle formats = SlotHandle(r->formats);
    Handle table = nullptr;
    if (IsValidHandle(formats) && *formats) {
      const SInt8 state = pwml_HGetState(formats);
      // Locked because the converter is given a bare pointer into the block, which must not move
      // meanwhile.
      pwml_HLock(formats);
      table = ConvertOldStyleTable(reinterpret_cast<const uint8_t*>(*formats), pwml_GetHandleSize(formats),
                                   DefaultTextColour());
      pwml_HSetState(formats, state);
    }
    if (!table) {
      DisposeStyledText(record);
      return false;
    }
    pwml_DisposeHandle(formats);
    // The slot is refilled before the flatten below, which would otherwise follow the disposed
    // handle.
    RecordOf(record)->formats = HandleSlot(table);
  } else if (PackedExtraBytes(oldData) > 0) {
    DisposeStyledText(record);
    return true;
  }
  *converted = FlattenStyledText(record);
  DisposeStyledText(record);
  return *converted != nullptr;
}

void InstallOldTextDataConverter() { SetOldTextDataConverter(ConvertOldTextData); }
