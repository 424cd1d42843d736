#pragma once
// The handling of free text objects and of the messages other text kinds hand on: drawing the
// frame and the text, opening a text for editing and closing it back, keys, clicks and edit
// commands on the open text, style changes, the font walks and remapping over the stored text,
// and the PostScript, PDF and rich text messages through installable routines. The object
// engine's TextElementProc forwards here once InstallTextElementProc has run. The draw message
// and the style messages carry record pointers, which the engine keeps still (a locked list);
// messages with an ElementData find their record again by list and index after every call that
// may allocate.
#include <cstdint>

#include "core/page_point_rect.h"
#include "objects/object_procs.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

// The block of a key typed (messages 9 and 102).
struct TextKeyBlock {
  uint8_t character;
  uint8_t pad;
  uint16_t modifiers;
};
inline constexpr uint8_t kEnterKey = 3;
// The block of a click inside an open text (message 81): the page point and the modifiers.
struct TextClickBlock {
  LPoint point;
  uint16_t modifiers;
};
// Edit command codes of message 19.
inline constexpr int16_t kTextCut = 21, kTextCopy = 22, kTextPaste = 23, kTextClear = 25,
                         kTextSelectAll = 27;
inline constexpr int16_t kTitleChangedMessage = 97;
inline constexpr uint32_t kObjTextEdited = 0x4000000;

int16_t TextElementMessage(int16_t message, GrafPtr port, void* data);
// The open record of the port's current element; nil when none is open.
Handle CurrentOpenText(GrafPtr port);
bool IsTextElementProc(ObjectProc proc);
void InstallTextElementProc();

// Keeps the frame of an object whose text is open as high as the text plus its inset and 512
// units; a lower text shrinks it only when allowShrink is set. True when the frame changed.
// Measuring the text may move blocks: a record in a list that is not locked is passed by its
// list and index, and any record pointer is found again after the call.
bool GrowTextFrame(GrafPtr port, ObjectRecord* object, bool allowShrink);
bool GrowTextFrame(GrafPtr port, Handle list, int16_t index, bool allowShrink);
// The same for callers outside editing: a rich text's frame moves by the difference alone, and
// with always the old bounds are invalidated too.
bool FitTextObjectHeight(GrafPtr port, ObjectRecord* object, bool always);
// The apply mask of a text style change with the change mask's extra bits.
uint32_t TextStyleApplyMask(uint32_t changeMask, uint32_t applyMask);

// The edit colours of an open text in a frame without fill: text hard to see (its colour the
// fill colour, or light) is drawn in its colour on the inverted colour's nearest document colour;
// attributes (when given) get a solid fill of it. The back colour index, -1 when nothing applies.
int16_t ApplyEditColours(const ObjectRecord* object, Handle open, uint8_t* attributes);

// The angle the object's text is drawn at, in degrees: its turned frame's (kept in the opened
// record's extra data), else its quarter turn; 0 while it is open for editing.
int16_t TextAngleOf(const ObjectRecord* object, Handle record);

// The text output of PostScript (59) and PDF (127); nil until output installs it.
ObjectProc SetTextOutputRoutine(ObjectProc routine);
// The rich text object procedure that rich records are handed to (45, 27, 64, 128, 126); nil
// until rich text objects exist: rich records then draw nothing, keep their style and 126
// answers 0. Both return the routine replaced.
ObjectProc SetRichTextRoutine(ObjectProc routine);
// Regenerates the chart that owns an edited text when its editing ends; installed at start-up
// by the program (the chart layer sits above this one).
using TextChartRegenerator = bool (*)(GrafPtr port, int16_t chartId);
TextChartRegenerator SetTextChartRegenerator(TextChartRegenerator regenerator);

// Shared words of the text kinds: with the skip mode -1 page objects (kinds 100 and above) are
// not drawn; a frame mode other than 0 turns quarter-turned text even under flag 0x10000; the
// regenerate-on-edit flag is cleared when editing begins and set once an edited chart text was
// regenerated. The setters return the value before.
int16_t SetSkipPageObjectsMode(int16_t mode);
int16_t SetTextFrameMode(int16_t mode);
bool GetRegenerateOnEdit();
void SetRegenerateOnEdit(bool on);

// A flattened text for a new text object in box: the preferences' text style, 4 points in from
// each side, rich text; nil on failure.
Handle NewObjectTextData(GrafPtr port, const LRect& box, const char* text, bool pageStyle = false);
