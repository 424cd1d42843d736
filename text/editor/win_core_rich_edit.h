#pragma once
// The in-place rich text editor: the one rich edit control of the process, laid over a text
// object of a page while it is typed and formatted. Its window is made on the first edit as a
// child of that canvas window and moved under another canvas window when an edit starts there;
// shown during an edit, hidden between edits. The editor keeps the edited object's styled text
// record and the canvas while it is shown.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "platform/win32/fonts.h"
#include "platform/win32/richedit.h"
#include "platform/win32/types.h"
#include "text/styled/rtf_writer.h"
#include "text/styled/styled_text.h"
#include "toolbox/pwml.h"

class CPWCanvas;
class QMenu;
struct ObjectRecord;

// The edit area and paragraph of the edited text, sent to the canvas window with message 39258.
// It never leaves memory, so its tab stops are a native pointer.
struct RulerInfo {
  int32_t left, top, right, bottom;  // client pixels of the canvas window
  int32_t lineSpacing;               // points
  int32_t paragraphSpacing;
  int32_t firstLineIndent;           // points; in bullet mode pixels
  int32_t leftIndent;
  int32_t rightIndent;
  uint16_t flags;                    // the record's flags word
  uint16_t tabCount;                 // 0 in bullet mode
  const TabStop* tabStops;           // null in bullet mode
};

// The block of a key repeated on the edited object (its key message), cleared before it is filled.
struct EditorKeyBlock {
  uint8_t character;
  uint8_t pad;
  uint16_t modifiers;  // 16 with Shift
  uint32_t port;       // the canvas's port
};
static_assert(sizeof(EditorKeyBlock) == 8);

// The editor's control id and the one object message it sends.
inline constexpr UINT kEditorControlId = 9038;
inline constexpr int16_t kObjMsgEndTextEdit = 50;
inline constexpr UINT kEditorMenuId = 570;
// The style the canvas makes the editor with.
inline constexpr DWORD kEditorStyle = 0x4000910C;
// The events the canvas asks of the editor.
inline constexpr DWORD kEditorEventMask = 0x040D0011;
// Record flags of an edit.
inline constexpr uint16_t kStyledChanged = 0x0020;
inline constexpr uint16_t kStyledBeingEdited = 0x8000;
inline constexpr uint16_t kStyledEditShown = 0x8030;

class WinCoreRichEdit {
 public:
  // The one editor.
  static WinCoreRichEdit& Editor();
  WinCoreRichEdit(const WinCoreRichEdit&) = delete;
  WinCoreRichEdit& operator=(const WinCoreRichEdit&) = delete;

  // Makes the window (class "RichEdit20W"); an id of 0 is 9038. False when it cannot be made.
  bool CreateEditor(DWORD style, const RECT& rect, HWND parent, UINT id);
  static bool LoadRichEdit20();
  // The editor's window; 0 before the first edit and after its window went.
  HWND Hwnd() const;

  void LoadTextObject(ObjectRecord* objectRecord, Handle record, int32_t index);
  void SetRTF(const QByteArray& rtf, bool selectionOnly);
  QByteArray GetRTF();
  void SetEditorBackground(COLORREF colour);
  // Applies the format to the control; with sync and an alignment in the mask, the record's
  // alignment follows.
  bool SetParagraphFormat(const PARAFORMAT2& paraFormat, bool sync);
  // Streams RTF bytes in through a memory block, as the loader and the paragraph commands do.
  void StreamInFromMemory(const QByteArray& rtf, WPARAM format);
  // Styled-text mode: the start offset of each paragraph's first line.
  void CollectParagraphStarts(std::vector<int32_t>* list);
  // The paragraph number of the line holding offset (< 0: the selection start); -1 when none.
  int32_t ParagraphAt(int32_t offset);
  void FillRulerRecord(RulerInfo* ruler);
  QString ReplaceInEditor(const QString& text);
  // A styled record's links take the link style over each scheme's text up to white space.
  void TagLinks();
  // The index of the first scheme of the table found anywhere in the text; -1 when none.
  int32_t FindURLScheme(const char16_t* text) const;

  // Keeping the record in step with the control.
  bool ApplySelectionFormat(const CHARFORMAT2W& charFormat, bool sync);
  void ApplyFormatToRecord(const CHARFORMAT2W& charFormat, Handle record, int32_t start, int32_t end);
  void SetRecordSelection(Handle record, int16_t charset, int32_t start, int32_t end);
  // A control position (UTF-16 units, one per paragraph end) as a byte offset of the record.
  static int32_t CharIndexToByteOffset(Handle record, int16_t charset, int32_t position);
  bool SetSelectionCharset(int32_t charset);
  static QByteArray ConvertUnicodeEscapes(const QByteArray& rtf, int32_t charset);
  static int32_t LanguageForCharset(int32_t charset);
  void NotifyTextChanged();

  // The paragraph commands of the text menus: 10 and 11 line spacing up and down a point, 12 and
  // 13 paragraph spacing, 14 the spacing of the canvas's selected text, 16 bullets on or off, 17
  // and 18 the start indent to the next or previous tab stop. 1 when something was done.
  int32_t DoParagraphCommand(int16_t command);
  int32_t CanDoParagraphCommand(GrafPtr port, int16_t command);
  int32_t SetBullets(bool on);
  // The ruler's handles in page units: 1 first-line (bullet) position, 2 left (text) position,
  // 3 right indent.
  int32_t SetParagraphIndent(int32_t kind, int32_t value);
  // The line's height in pixels as the record lays it out; the metrics of its largest run.
  int32_t LineHeightPixels(int32_t lineIndex, TEXTMETRICW* metrics);
  void PaintBullets(HDC dc);
  // The editor's painting over the control's (bullets; a paint across the tab line forgets it).
  void OnPaintOverlay(HDC dc, const RECT& update);

  // Tab stops of the whole content: operation 0 insert, 1 delete, 2 move, 3 change kind; the
  // position in page units. Non-zero when done.
  int32_t EditTabStop(int32_t index, uint8_t kind, int32_t operation, int32_t position);
  void FixTabStopRTF();
  // Draws the tracking line at a screen x, first taking away the one shown; erase only takes
  // it away.
  void TrackTabLine(int32_t screenX, bool erase);

  // The colours of the canvas's document by colour index (palette-relative references); empty
  // without a colour table.
  std::vector<COLORREF> CanvasColors() const;

  int32_t usesRichEdit20 = 0;
  CPWCanvas* canvas = nullptr;
  Handle textRecord = nullptr;
  int32_t objectIndex = 0;
  COLORREF backgroundColour = 0x02FFFFFF;
  char16_t urlSchemes[11][16] = {};
  LOGFONTW bulletLogFont{};
  int32_t tabLineShown = 0;
  int32_t tabLineX = 0;

  // Back to the state of a fresh start, the window gone (the core starts again).
  void Reset();

 private:
  WinCoreRichEdit();
  // The message map's handlers.
  LRESULT OnMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnShowWindow(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnContextMenu(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnSetFocus(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnMsgFilter(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnSelChange(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnLink(HWND hwnd, WPARAM wParam, LPARAM lParam);
  LRESULT OnInputLangChange(HWND hwnd, WPARAM wParam, LPARAM lParam);
  void ApplyLoadParagraphFormat(GrafPtr port, bool emptyRich);
  // The control's text as positions count it: one character per paragraph end.
  QString WindowText() const;
  // The character set of the record's run at its selection start.
  int16_t SelectionCharset() const;
  // Sends the key to the object's procedure over the control's range (the record's selection
  // set to it first when select); the procedure's answer.
  int16_t RepeatKeyOver(uint8_t character, uint16_t modifiers, CHARRANGE range, bool select);
  LRESULT Default(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

  HWND hwnd_ = 0;
};

// A paragraph format's tab list; 1 when done, 0 otherwise (the list left as it was).
int32_t InsertTabStop(PARAFORMAT2* format, int32_t index, uint8_t kind, int32_t twips);
int32_t DeleteTabStop(PARAFORMAT2* format, int32_t index);
int32_t MoveTabStop(PARAFORMAT2* format, int32_t index, uint8_t kind, int32_t twips);
int32_t SetTabStopKind(PARAFORMAT2* format, int32_t index, uint8_t kind);
// The RTF text with the run control word put after the first tab position's word.
QByteArray InsertTabRunWord(const QByteArray& rtf);
// Forgets the measured font of LineHeightPixels (the core starts again).
void ResetLineHeightCache();

// The editor's context menu (menu 570's first submenu), with the states the selection gives.
QMenu* NewEditorContextMenu(bool textSelected, bool canPaste);
