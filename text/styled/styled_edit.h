#pragma once
// Editing an open styled text in answer to the user: typed bytes (double-byte pairs kept
// together), backspace, arrow and page keys, clicks and drags, and cut, copy, paste and clear
// through the scrap, which carries the bytes ("TEXT"), their runs ("FRMT") and the Toolbox
// style scrap ("styl"). In level mode the paragraph entries follow every insertion and deletion.
#include <cstdint>

#include "core/page_point_rect.h"
#include "toolbox/pwml.h"

// Edit commands of StyledTextEditCommand.
inline constexpr int16_t kStyledCut = 0, kStyledCopy = 1, kStyledPasteText = 2, kStyledClear = 3,
                         kStyledPasteWithStyles = 5;
// Keys of StyledArrowKey.
inline constexpr int16_t kStyledKeyHome = 1, kStyledKeyEnd = 4, kStyledKeyPageUp = 11,
                         kStyledKeyPageDown = 12, kStyledKeyLeft = 28, kStyledKeyRight = 29,
                         kStyledKeyUp = 30, kStyledKeyDown = 31;
inline constexpr ScrapType kScrapTypeRuns = 0x46524D54;    // 'FRMT'
inline constexpr ScrapType kScrapTypeStyles = 0x7374796C;  // 'styl'
inline constexpr int32_t kStylEntryBytes = 20;
inline constexpr int32_t kStylSpareBytes = 22;

// 1: the byte was taken (0 while waiting for the second byte of a pair).
int16_t StyledTextKey(Handle record, uint8_t byte);
// 1 when the key is an arrow, home, end or page key and was taken, else 0.
int16_t StyledArrowKey(Handle record, int16_t key, bool extend);
void StyledTextEditCommand(Handle record, int16_t command);
// Tracks a click at the page point, and a drag while the button stays down; 0 for a nil record.
int16_t TrackTextClick(Handle record, LPoint point, bool extend);
void MoveCaretByLines(Handle record, int32_t characters, int32_t lines);
// Both ends clamped to the text (its closing space excluded); an active record's highlight is
// hidden before and shown after; an empty selection gets its caret rectangle.
void SetStyledSelection(Handle record, int32_t start, int32_t end);

// 1 done; 0 when the text or runs cannot grow (the record is then as it was).
int16_t InsertTypedByte(Handle record, uint8_t byte);
int16_t InsertStyledBytes(Handle record, const uint8_t* bytes, int32_t n);
int16_t DeleteBackward(Handle record);
void DeleteSelection(Handle record);
void ClearSelection(Handle record);
void RelayoutAfterEdit(Handle record, int32_t line, int32_t change);

// With a nil handle onto the scrap, else into the handle.
void CopyTextToScrap(Handle record, Handle handle);
void CopyStylesToScrap(Handle record, Handle handle);
void PasteTextFromScrap(Handle record, bool withStyles);
void PasteStylesFromScrap(Handle record, int32_t offset);
// "styl" to "FRMT" and back; the second answers 0, or -1 when the handle cannot grow.
void StylScrapToRuns(Handle styl, Handle frmt);
int16_t RunsToStylScrap(Handle frmt, Handle styl);
// The "FRMT" block of the runs that meet the selection; nil when memory fails.
Handle SelectionRunsBlock(Handle record);

bool IsDBCSLeadByteForCharset(uint8_t byte, int16_t charset);

// The scrap the editor reads and writes: the Toolbox scrap unless a test puts its own in.
struct StyledScrapRoutines {
  int32_t (*get)(Handle dest, ScrapType type, int32_t* offset) = nullptr;
  int32_t (*put)(int32_t length, ScrapType type, const void* source) = nullptr;
};
StyledScrapRoutines SetStyledScrapRoutines(const StyledScrapRoutines& routines);

// The canvas's highlight of an open text: show 1, hide 0. Nil: nothing. Returns the one replaced.
using TextHighlightSink = void (*)(Handle record, int16_t show);
TextHighlightSink SetTextHighlightSink(TextHighlightSink sink);
void HighlightObjectOn(Handle record);
void HighlightObjectOff(Handle record);
