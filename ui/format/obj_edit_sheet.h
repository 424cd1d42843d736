#pragma once
// The object format sheet: the pages that fit the objects being formatted, over two attribute
// records the pages edit in place. Every Apply (and an OK with changes) becomes one undoable step
// of the canvas, taken before any page changes the objects, and the sheet counts them so that a
// caller can take them all back after Cancel. Records-only and text modes never reach a canvas.
#include <cstdint>
#include <memory>

#include <QString>

#include "objects/object_attributes.h"
#include "platform/mfc/property_sheet.h"
#include "ui/format/obj_edit_pages.h"

class CPWCanvas;
class PWChartViewWindow;

// The calls the sheet makes of its canvas. The program's canvas answers them through
// CanvasFormatCalls; tests put a recording one in its place.
class ObjEditCanvasCalls {
 public:
  virtual ~ObjEditCanvasCalls() = default;
  // Records one undoable step of the selected objects' present attributes; whether it was kept.
  virtual bool DoObjectCommand(int16_t code) = 0;
  virtual bool ApplyObjectAttributes(uint32_t mask, const ObjectAttributes* attributes) = 0;
  // 0 when the canvas has no answer.
  virtual int GetBulletInfo(void* record) = 0;
  virtual int GetTextSizeRange(int* smallest, int* largest) = 0;
  virtual int GetTextSpacing(int* line, int* paragraph) = 0;
  virtual int SetTextSpacing(int line, int paragraph) = 0;
  // The text operations of the fonts page; a canvas without them changes nothing.
  virtual void SetTextFont(const QString& face, uint8_t charSet, uint8_t pitchAndFamily) {
    (void)face, (void)charSet, (void)pitchAndFamily;
  }
  virtual void SetTextSize(int points) { (void)points; }
  virtual void SetTextColor(int index) { (void)index; }
  virtual void SetTextFace(uint32_t mask, uint8_t face, uint8_t script) { (void)mask, (void)face, (void)script; }
  virtual void SetTextShadow(const uint8_t shadow[8]) { (void)shadow; }
  virtual void SetTextAlignment(int code) { (void)code; }
  // Sets or clears the arrowheads (0x40000 start, 0x80000 end) of the selected arrows; whether
  // an object changed.
  virtual bool SetArrowEnds(int32_t flags) { (void)flags; return false; }
  // Passes a change (14: the paragraphs) to the open in-place text editor; 0 when none is open.
  virtual int SyncInPlaceEditor(int code) { (void)code; return 0; }
  // The canvas's port, whose window record the colours page shares; nil when there is none.
  virtual GrafPtr GetPort() { return nullptr; }
};

// The calls over a canvas of the program.
std::unique_ptr<ObjEditCanvasCalls> CanvasFormatCalls(CPWCanvas* canvas);

// The page bits of the page mask and hide mask.
inline constexpr int kObjEditColors = 0x01;
inline constexpr int kObjEditLines = 0x02;
inline constexpr int kObjEditArrows = 0x04;
inline constexpr int kObjEditShadows = 0x08;
inline constexpr int kObjEditFonts = 0x10;
inline constexpr int kObjEditSpacing = 0x20;
inline constexpr int kObjEditData = 0x80;
// The undo codes of an Apply: text pages only, or any other.
inline constexpr int16_t kObjEditUndoText = 17;
inline constexpr int16_t kObjEditUndoObjects = 8;

class CObjEditSheet : public CPropertySheet {
 public:
  DECLARE_DYNAMIC(CObjEditSheet)
  // 1: the selection of the view's canvas, caption by id.
  CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, UINT captionId, PWChartViewWindow* view,
                int pageMask, int hideMask);
  // 2: as 1 with a caption text.
  CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, const QString& caption, PWChartViewWindow* view,
                int pageMask, int hideMask);
  // 3: the default attributes of new objects: colours, lines, shadows, fonts and data.
  CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, UINT captionId, PWChartViewWindow* view,
                int noUndo);
  // 4: a text style for another dialog: the fonts page only.
  CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, UINT captionId, CWnd* parent,
                int noUndo, int textMode);
  ~CObjEditSheet() override;

  void AddPages(int pageMask, int hideMask);

  // The canvas's calls: the set canvas, else the view's current drawing window's canvas (kept);
  // null without either.
  ObjEditCanvasCalls* GetCanvas();
  void SetCanvas(CPWCanvas* canvas);
  // Puts calls in place of a canvas (the sheet does not own them).
  void SetCanvasCalls(ObjEditCanvasCalls* calls) { calls_ = calls; }
  PWChartViewWindow* GetView() const { return m_view; }
  int IsNoUndo() const { return m_noUndo; }
  int IsTextMode() const { return m_textMode; }
  int GetApplyCount() const { return m_applyCount; }
  ObjectAttributes* GetObjectAttributes() { return &m_attributes; }
  TextStyle* GetTextStyle() { return &m_textStyle; }

  int GetBulletInfo(void* record);
  int GetTextSizeRange(int* smallest, int* largest);
  int GetTextSpacing(int* line, int* paragraph);
  int SetTextSpacing(int line, int paragraph);

  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void SetContinueButtons();
  // The help topic of the active page; OnHelp opens the user's guide there.
  int HelpTopic() const;
  void OnHelp();
  // The "Last Panel" value of a page of the sheet, 0 for any other.
  UINT PanelIdOf(const CPropertyPage* page) const;

  CObjEditArrows m_arrowsPage;
  CObjEditColors m_colorsPage;
  CObjEditLines m_linesPage;
  CObjEditShadows m_shadowsPage;
  CObjEditFonts m_fontsPage;
  CObjEditSpacing m_spacingPage;
  CObjEditData m_dataPage;
  ObjectAttributes m_attributes{};
  TextStyle m_textStyle{};
  PWChartViewWindow* m_view = nullptr;
  CPWCanvas* m_canvas = nullptr;
  int m_noUndo = 0;
  int m_textMode = 0;
  int m_textOnly = 0;
  int m_applyCount = 0;

 private:
  void CopyRecords(const ObjectAttributes* attributes, const TextStyle* style);
  ObjEditCanvasCalls* calls_ = nullptr;
  std::unique_ptr<ObjEditCanvasCalls> ownCalls_;
};
