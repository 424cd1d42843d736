#pragma once
// The layout document of a chart document: it indexes the drawings of the chart document's
// layout and background pages by page id, makes new ones, attaches the common background and the
// blank drawings, and disposes the drawings it owns when it closes. The pages themselves stay in
// the chart document's record.
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include <QString>

#include "core/page_point_rect.h"
#include "platform/mfc/document.h"
#include "platform/mfc/ole_document.h"
#include "toolbox/pwml.h"
#include "ui/layout/lyt_apply_view.h"

class PWDocumentBridge;
class CLytDoc;
class CPWCanvas;
class CPWDoc;

// A layout or background drawing: its window record and its palette (8-bit screens only).
struct LytDrawingBag {
  Handle drawing = nullptr;
  Handle palette = nullptr;
  // The drawing and palette are a canvas's own (the adopted common background): that canvas
  // disposes them, the layout document only forgets them.
  bool borrowed = false;
};
// By page id, ascending.
using LytDrawingMap = std::map<int16_t, LytDrawingBag*>;

// Codes of the drawing-change message.
inline constexpr int32_t kDrawingBackgroundMade = 1;
inline constexpr int32_t kDrawingLayoutMade = 4;
inline constexpr int32_t kDrawingBlankLayoutAttached = 9;
inline constexpr int32_t kDrawingBlankBackgroundMade = 10;
inline constexpr int32_t kDrawingCommonBackgroundAttached = 11;

// Page ids the common and blank backgrounds get while a document is read.
inline constexpr int16_t kReadCommonBackgroundId = 257;
inline constexpr int16_t kReadBlankBackgroundId = 259;

// LoadStyleSet's answer when the user cancelled the read at its add-or-replace question.
inline constexpr int kStyleSetReadCancelled = -1;

// The style-set reader's flag, process-wide: set while a style set is read.
bool GetStyleSetReadFlag();
bool SetStyleSetReadFlag(bool reading);  // the flag before

class CLytDoc : public COleServerDoc {
 public:
  DECLARE_DYNAMIC(CLytDoc)
  explicit CLytDoc(PWDocumentBridge* bridge);
  ~CLytDoc() override;

  // The pointer when it is a layout document that still lives, else null: a chart document keeps
  // its layout document untyped.
  static CLytDoc* FromPointer(void* layoutDoc);

  // ---- class-library overrides ----
  void SetModifiedFlag(BOOL modified = TRUE) override;
  BOOL OnNewDocument() override;
  BOOL SaveModified() override { return TRUE; }
  // Reads a style set with every part (7); success when LoadStyleSet answers 0.
  BOOL OnOpenDocument(const QString* path) override;
  // Writes the chart document's layouts and backgrounds, or reads a style set into it with
  // readOptions (then the document is modified); the stream's error is not reported here.
  void Serialize(CArchive& ar) override;
  void* OnGetEmbeddedItem() { return nullptr; }
  // Disposes the drawings, destroys this document's own views (the shared layout window stays),
  // empties and deletes the document when it deletes itself.
  void OnCloseDocument() override;

  // The options go to readOptions; the class library's own opening reads the file through
  // Serialize. 5 when the file cannot be opened, 6 when it holds no readable style set,
  // kStyleSetReadCancelled when the user cancelled, else 0 with the modified flag set.
  int LoadStyleSet(const QString& path, int32_t options);

  // ---- drawings ----
  // A page id, 0 on a reported failure.
  int16_t CreateBackground(int16_t id, uint32_t flags);
  int16_t CreateLayout(int16_t id);
  bool AttachCommonBackground(CPWCanvas* canvas);
  // The canvas that lent the common background goes: its drawing leaves the backgrounds
  // undisposed, and the canvas stops being the edit canvas.
  void DetachCanvas(CPWCanvas* canvas);
  int16_t AttachBlankDrawings(CPWCanvas* canvas);
  void SetBlankLayout(CPWCanvas* canvas, int16_t id);
  QString MakeUniqueDrawingName(uint32_t flags) const;
  void CollectDrawings(const LytDrawingMap& map, std::vector<LytDrawingBag*>* out, bool ascending) const;
  void PostDrawingChange(int32_t code, int16_t id);
  void DisposeDrawings();
  // Takes the layout out of the map, frees its drawing and bag and removes its page.
  void DeleteLayoutDrawing(int16_t id);

  // ---- views ----
  // The layout list among the document's views; null until one is made.
  CLytApplyView* GetApplyView() const;
  // The canvas of the layout editing view, on which drawings are made; the editing view sets it
  // (tests until it exists).
  CPWCanvas* GetEditCanvas() const { return editCanvas_; }
  void SetEditCanvas(CPWCanvas* canvas) { editCanvas_ = canvas; }
  // The first chart view's canvas (message 39255); null without a view.
  CPWCanvas* GetChartCanvas() const;

  PWDocumentBridge* docBridge;
  LytDrawingMap layouts;
  LytDrawingMap backgrounds;
  int32_t newLayoutCount = 0;
  int32_t readOptions = 0;
  // The outcome of Serialize's last read: 0, 6 not a readable style set, or cancelled.
  int32_t readResult = 0;
  int16_t commonBackgroundId = 0;
  int16_t blankBackgroundId = 0;
  int16_t blankLayoutId = 0;

 private:
  // A new cleared record of kind 1 or 2 registered as a page on the edit canvas's port, which
  // carries it on return; the port's own record comes back in *saved. Null on failure (the port
  // then carries its own record again).
  LytDrawingBag* MakeDrawing(int16_t kind, Handle* saved);
  // The drawing goes under page id: its record, its page (or the page with that id when one
  // exists, whose own entry then goes) and the id tables agree.
  void RenumberDrawing(Handle doc, Handle drawing, int16_t id);
  // Disposes a drawing's record with its lists through the edit canvas's port, or checked.
  void DisposeDrawing(Handle drawing);
  void NamePage(Handle doc, int16_t id, const QString& name);

  QString styleSetPath_;  // the file a read's added names carry
  CPWCanvas* editCanvas_ = nullptr;
};

// Hangs a drawing on a port for a scope: the drawing takes the port's rectangle, ruler display,
// the zoom given and a scroll origin at the origin point; afterwards the drawing's own origin and
// ruler display come back and the port carries its own record again, its scroll origin at (0,0)
// unless the primary button is held down.
class DrawingPortGuard {
 public:
  DrawingPortGuard(GrafPtr port, Handle drawing, double zoom, Point origin);
  ~DrawingPortGuard();
  DrawingPortGuard(const DrawingPortGuard&) = delete;
  DrawingPortGuard& operator=(const DrawingPortGuard&) = delete;

 private:
  GrafPtr port_;
  Handle own_;
  Handle drawing_;
  LPoint savedOrigin_{};
  uint8_t savedRulers_ = 0;
};

// The layout document makes its drawings on its editing canvas; a caller's canvas stands in for
// the life of the scope when there is none.
class EditCanvasLoan {
 public:
  EditCanvasLoan(CLytDoc* doc, CPWCanvas* work) : doc_(doc) {
    if (doc_ && !doc_->GetEditCanvas() && work) {
      doc_->SetEditCanvas(work);
      lent_ = true;
    }
  }
  ~EditCanvasLoan() {
    if (lent_) doc_->SetEditCanvas(nullptr);
  }
  EditCanvasLoan(const EditCanvasLoan&) = delete;
  EditCanvasLoan& operator=(const EditCanvasLoan&) = delete;

 private:
  CLytDoc* doc_;
  bool lent_ = false;
};

// A layout page or a background page of a document being read gets a drawing of the layout
// document's own that carries the objects and the link the page was read with (a background
// page with flags 0x200). Id 0 makes a new page instead. The common background is left to the
// background window, which adopts it, and the blank one to AttachBlankDrawings. Without an
// editing canvas the work canvas carries the making. The page id, 0 when none was made.
int16_t AttachLayoutPage(CLytDoc* doc, int16_t id, uint32_t flags, CPWCanvas* work);
int16_t AttachBackgroundPage(CLytDoc* doc, int16_t id, uint32_t flags, CPWCanvas* work);

// The chart document's layout document, made first when it has none and make is set; null when
// there is none.
CLytDoc* ChartLayoutDoc(CPWDoc* doc, bool make);

// The name of a page entry (a length byte and at most 63 bytes of UTF-8).
QString LayoutPageName(Handle doc, int16_t id);
// Stores the name of a page entry, cut to the entry's room.
void SetLayoutPageName(Handle doc, int16_t id, const QString& name);
