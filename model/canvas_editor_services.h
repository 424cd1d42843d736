#pragma once
// What the Windows canvas asks of the one in-place rich text editor and of the styled text, which
// lie above this layer: the text layer installs these at start-up (a test installs its own).
// Without them there is no editor window, so nothing is edited in place, and no text has links.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "core/page_point_rect.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"
#include "toolbox/pwml.h"

struct ObjectRecord;

struct CanvasEditorServices {
  // The editor's window; 0 before the first edit (least: 0).
  HWND (*editorWindow)() = nullptr;
  // Makes the editor's window as a child of the parent (least: false).
  bool (*createEditor)(DWORD style, const RECT& rect, HWND parent, UINT id) = nullptr;
  // Fills the shown editor from the object and its open text.
  void (*loadTextObject)(ObjectRecord* object, Handle text, int32_t index) = nullptr;
  // The open text the editor holds; nil between edits.
  Handle (*editorText)() = nullptr;
  // The end of an edit in the open text: flag 0x0400, and unless the editor is empty flag 0x4000
  // and the editor's rich text as the text's bytes. False when the editor was empty.
  bool (*takeEditorRTF)(Handle text) = nullptr;
  // The edited text takes back what the editor did to it (its links) before the editor hides.
  void (*storeText)() = nullptr;
  // A paragraph format for the editor's selection; with sync the open text's alignment follows.
  bool (*setParagraphFormat)(const PARAFORMAT2& format, bool sync) = nullptr;
  // A character format for the editor's selection; with sync the open text's runs follow.
  bool (*applySelectionFormat)(const CHARFORMAT2W& format, bool sync) = nullptr;
  // Tells the canvas window the edit area (message 39258 with the flag and a ruler record made
  // of the rectangle and, for 1 and 2, the edited paragraph); the window's answer.
  LRESULT (*announceEditRect)(HWND window, WPARAM flag, const RECT& rect) = nullptr;
  // The object's stored text opened into a new styled text record (nil when it has none).
  Handle (*openObjectText)(GrafPtr port, const ObjectRecord* object) = nullptr;
  void (*disposeText)(Handle text) = nullptr;
  // The open text's flags word, and a change of it (set, then clear).
  uint16_t (*textFlags)(Handle text) = nullptr;
  void (*changeTextFlags)(Handle text, uint16_t set, uint16_t clear) = nullptr;
  // The open text's rectangle on the page.
  bool (*textRect)(Handle text, LRect* rect) = nullptr;
  void (*setTextRect)(Handle text, const LRect& rect) = nullptr;
  // The open text's 392-byte levels record copied out; false when it has none.
  bool (*textLevels)(Handle text, uint8_t* levels) = nullptr;
  // The editor's own paragraph commands and values (the canvas's slots 28, 29, 35, 38 and 39
  // pass them on while it edits); without them the canvas gives the base answers.
  int32_t (*paragraphCommand)(int16_t command) = nullptr;
  int32_t (*canParagraphCommand)(int16_t command) = nullptr;
  // A ruler handle dragged: a = 1 first-line (bullet), 2 left (text), 3 right; b the page position.
  int32_t (*paragraphValues)(int32_t a, int32_t b) = nullptr;
  // The tab tracking line at a screen x; a negative x only takes the shown line away.
  void (*guideLine)(int32_t position) = nullptr;
  // A tab stop edited in the editor: kind 0 insert, 1 delete, 2 move, 3 retype; a the stop's
  // index in its low half and its kind byte above; b the page position. True when the editor
  // took it; the canvas then runs it on the edited text.
  bool (*textObjectCommand)(int16_t kind, int32_t a, int32_t b) = nullptr;
  // The open text emptied (its length 0).
  void (*emptyText)(Handle text) = nullptr;
  // The character index of a link at the page point of an open text, -1 when none.
  int32_t (*linkAtPoint)(Handle text, LPoint point) = nullptr;
  // The characters of the link run that holds the character index.
  QString (*linkText)(Handle text, int32_t index) = nullptr;
};

// The table stays the caller's; nil puts back the least form.
void SetCanvasEditorServices(const CanvasEditorServices* services);
bool CanvasEditorServicesInstalled();
const CanvasEditorServices& GetCanvasEditorServices();
