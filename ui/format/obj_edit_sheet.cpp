/*
 * Runs the object format sheet: it picks the pages to show, lends them one shared copy of the
 * caller's attribute and text records, and links them to the canvas being edited. Queries and
 * edits go through GetCanvas, which answers with substituted calls or with an adapter that turns
 * them into CPWCanvas operations. On OK or Apply, OnCommand records the undo step first and only
 * then lets the base sheet carry on with the command. In the no-undo and text modes no such step
 * is taken.
 */
#include "ui/format/obj_edit_sheet.h"

#include <cstring>

#include <QPushButton>
#include <QWidget>

#include "core/user_guide.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "objects/object_undo.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/win32/dialogs.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CObjEditSheet, CPropertySheet)

namespace {

const QString kSection = QStringLiteral("Object Editing");
const QString kLastPanel = QStringLiteral("Last Panel");
constexpr UINT kContinueString = 4424;

// Adapter over a borrowed canvas, which must outlive it. The port is asked for on each call and
// not cached, and a canvas without one answers as a failure before its object list is touched.
class ProgramCanvasCalls : public ObjEditCanvasCalls {
 public:
  explicit ProgramCanvasCalls(CPWCanvas* canvas) : canvas_(canvas) {}
  // Without a port no step is taken and the answer is false, so the sheet does not count it.
  bool DoObjectCommand(int16_t code) override {
    return canvas_->GetPort() && PrepareObjectUndo(canvas_->GetPort(), code) != 0;
  }
  bool ApplyObjectAttributes(uint32_t mask, const ObjectAttributes* attributes) override {
    return canvas_->ApplyAttributesToSelection(mask, attributes);
  }
  int GetBulletInfo(void* record) override {
    GrafPtr port = canvas_->GetPort();
    return port && canvas_->GetSelectionBulletLevels(GetPortObjectList(port), record) ? 1 : 0;
  }
  // On failure the outputs are left untouched and only the 0 tells the caller, so a caller must
  // start its variables at a value it can live with.
  int GetTextSizeRange(int* smallest, int* largest) override {
    uint8_t low = 0, high = 0;
    if (!canvas_->GetTextSizeRange(&low, &high)) return 0;
    if (smallest) *smallest = low;
    if (largest) *largest = high;
    return 1;
  }
  // Unlike the size range, the outputs are written even when the canvas finds nothing, so the
  // return value must be tested before they are used.
  int GetTextSpacing(int* line, int* paragraph) override {
    int32_t l = 0, p = 0;
    const bool found = canvas_->GetTextSpacing(&l, &p);
    if (line) *line = l;
    if (paragraph) *paragraph = p;
    return found ? 1 : 0;
  }
  int SetTextSpacing(int line, int paragraph) override { return canvas_->SetTextSpacing(line, paragraph) ? 1 : 0; }
  int SyncInPlaceEditor(int code) override { return canvas_->SyncInPlaceEditor(code); }
  GrafPtr GetPort() override { return canvas_->GetPort(); }
  bool SetArrowEnds(int32_t flags) override {
    GrafPtr port = canvas_->GetPort();
    return port && canvas_->SetSelectionArrowheads(GetPortObjectList(port), flags, 1);
  }
  void SetTextFont(const QString& face, uint8_t charSet, uint8_t pitchAndFamily) override {
    const std::u16string name = face.toStdU16String();
    canvas_->SetSelectionFont(name.c_str(), charSet, pitchAndFamily);
  }
  void SetTextSize(int points) override { canvas_->SetSelectionTextSize(points); }
  void SetTextColor(int index) override { canvas_->SetSelectionTextColor(index); }
  void SetTextFace(uint32_t mask, uint8_t face, uint8_t script) override {
    canvas_->SetSelectionTextFace(int32_t(mask), face, script);
  }
  // The canvas has no operation for the text shadow yet: it stays as it is.
  void SetTextAlignment(int code) override { canvas_->SetSelectionTextAlignment(code); }

 private:
  CPWCanvas* canvas_;
};

}  // namespace

// A null canvas gives no adapter at all, which is why the adapter's methods use canvas_ without
// testing it.
std::unique_ptr<ObjEditCanvasCalls> CanvasFormatCalls(CPWCanvas* canvas) {
  if (!canvas) return nullptr;
  return std::make_unique<ProgramCanvasCalls>(canvas);
}

CObjEditSheet::CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, UINT captionId,
                             PWChartViewWindow* view, int pageMask, int hideMask)
    : CPropertySheet(captionId, view), m_view(view) {
  // This form belongs to the view's top-level frame.
  if (QWidget* w = view ? pwmessages::WindowWidget(view->m_hWnd) : nullptr) SetParentWidget(w->window());
  CopyRecords(attributes, style);
  AddPages(pageMask, hideMask);
}

CObjEditSheet::CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, const QString& caption,
                             PWChartViewWindow* view, int pageMask, int hideMask)
    : CPropertySheet(caption, view), m_view(view) {
  CopyRecords(attributes, style);
  AddPages(pageMask, hideMask);
}

// The page mask has nothing in its upper half, so the sheet opens on the remembered panel if that
// page is among these five.
CObjEditSheet::CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, UINT captionId,
                             PWChartViewWindow* view, int noUndo)
    : CPropertySheet(captionId, view), m_view(view), m_noUndo(noUndo) {
  CopyRecords(attributes, style);
  AddPages(kObjEditColors | kObjEditLines | kObjEditShadows | kObjEditFonts | kObjEditData, 0);
}

// There is no view here, so GetCanvas answers null unless a canvas or calls are set later, and the
// size, spacing and bullet queries then return 0.
CObjEditSheet::CObjEditSheet(const ObjectAttributes* attributes, const TextStyle* style, UINT captionId,
                             CWnd* parent, int noUndo, int textMode)
    : CPropertySheet(captionId, parent), m_noUndo(noUndo), m_textMode(textMode) {
  CopyRecords(attributes, style);
  AddPages(kObjEditFonts, 0);
}

CObjEditSheet::~CObjEditSheet() = default;

// A null record leaves the member zeroed. The copy takes the full size of the member, so the
// caller must pass complete records, and later edits do not reach the caller's own copy.
void CObjEditSheet::CopyRecords(const ObjectAttributes* attributes, const TextStyle* style) {
  if (attributes) std::memcpy(&m_attributes, attributes, sizeof m_attributes);
  if (style) std::memcpy(&m_textStyle, style, sizeof m_textStyle);
}

// The low bits of pageMask choose the pages and its upper 16 bits name the one to open on. For
// example 0x00100011 adds colours and fonts and opens on fonts, since 0x00100011 >> 16 is 0x10. A
// bit set in hideMask wins over the same bit in pageMask.
void CObjEditSheet::AddPages(int pageMask, int hideMask) {
  struct Entry {
    int bit;
    CPropertyPage* page;
  };
  const Entry order[] = {{kObjEditColors, &m_colorsPage}, {kObjEditLines, &m_linesPage},
                         {kObjEditArrows, &m_arrowsPage}, {kObjEditShadows, &m_shadowsPage},
                         {kObjEditFonts, &m_fontsPage},   {kObjEditSpacing, &m_spacingPage},
                         {kObjEditData, &m_dataPage}};
  // Collects what was really added, so that a hidden page can neither count as present nor be
  // opened below.
  int added = 0;
  for (const Entry& e : order) {
    if ((pageMask & e.bit) && !(hideMask & e.bit)) {
      AddPage(e.page);
      added |= e.bit;
    }
  }
  // Decides the undo code in OnCommand. Shadows appear in neither mask: fonts with shadows is
  // still text only, while fonts with lines is not.
  m_textOnly = (added & (kObjEditFonts | kObjEditSpacing | kObjEditData)) &&
               !(added & (kObjEditColors | kObjEditLines | kObjEditArrows));

  CPropertyPage* initial = nullptr;
  const int high = (pageMask >> 16) & 0xFFFF;
  for (const Entry& e : order)
    if (high == e.bit && (added & e.bit)) initial = e.page;
  if (!initial) {
    // The stored value is a page's template id, not its position, so it stays meaningful when
    // another sheet shows a different set of pages. With no match, the active page is left to the
    // base sheet.
    const UINT last = UINT(pwprofile::GetProfileInt(kSection, kLastPanel, 0));
    for (const Entry& e : order)
      if ((added & e.bit) && e.page->GetTemplateId() == last) initial = e.page;
  }
  // The bits of hideMask above the page bits are options for the arrows page and hide nothing.
  if (added & kObjEditArrows) m_arrowsPage.SetArrowFlags(hideMask & (0x8000 | 0x40000 | 0x80000));
  if (initial) SetActivePage(initial);
}

// Substituted calls come first, even over a canvas given to SetCanvas. Otherwise the canvas is
// looked up once and kept, and its adapter is built on first use; the sheet owns the adapter, so
// callers must not keep the pointer past SetCanvas.
ObjEditCanvasCalls* CObjEditSheet::GetCanvas() {
  if (calls_) return calls_;
  if (!m_canvas && m_view)
    if (PWDrawingWindow* wnd = m_view->GetCurrentDrawingWindow(FALSE)) m_canvas = wnd->GetCanvas();
  if (!m_canvas) return nullptr;
  if (!ownCalls_) ownCalls_ = CanvasFormatCalls(m_canvas);
  return ownCalls_.get();
}

void CObjEditSheet::SetCanvas(CPWCanvas* canvas) {
  m_canvas = canvas;
  // The old adapter still points at the previous canvas; dropping it makes GetCanvas build one for
  // the new canvas.
  ownCalls_.reset();
}

int CObjEditSheet::GetBulletInfo(void* record) {
  ObjEditCanvasCalls* calls = GetCanvas();
  return calls ? calls->GetBulletInfo(record) : 0;
}

// Once the fonts page has applied a size, the sheet's own style is the answer, as a range with
// equal ends, and the canvas is not asked.
int CObjEditSheet::GetTextSizeRange(int* smallest, int* largest) {
  if (m_fontsPage.IsWindowMade() && m_fontsPage.IsSizeApplied()) {
    if (smallest) *smallest = m_textStyle.size;
    if (largest) *largest = m_textStyle.size;
    return 1;
  }
  ObjEditCanvasCalls* calls = GetCanvas();
  return calls ? calls->GetTextSizeRange(smallest, largest) : 0;
}

int CObjEditSheet::GetTextSpacing(int* line, int* paragraph) {
  ObjEditCanvasCalls* calls = GetCanvas();
  return calls ? calls->GetTextSpacing(line, paragraph) : 0;
}

int CObjEditSheet::SetTextSpacing(int line, int paragraph) {
  ObjEditCanvasCalls* calls = GetCanvas();
  return calls ? calls->SetTextSpacing(line, paragraph) : 0;
}

BOOL CObjEditSheet::OnInitDialog() {
  // The base call comes first because the button changes below need the row of buttons to exist.
  const BOOL result = CPropertySheet::OnInitDialog();
  if (m_textMode) SetContinueButtons();
  m_applyCount = 0;
  return result;
}

// Does nothing unless both buttons are found, so the row is never left half changed.
void CObjEditSheet::SetContinueButtons() {
  QPushButton* ok = GetButton(IDOK);
  QPushButton* apply = GetButton(ID_APPLY_NOW);
  if (!ok || !apply) return;
  // With Apply gone from the row, OK and Cancel move one place on: OK to Cancel's, Cancel to Apply's.
  apply->hide();
  ok->setText(pwresources::LoadStringResource(int32_t(kContinueString)).value_or(QStringLiteral("Continue")));
}

UINT CObjEditSheet::PanelIdOf(const CPropertyPage* page) const {
  const CPropertyPage* pages[] = {&m_colorsPage, &m_linesPage,   &m_shadowsPage, &m_fontsPage,
                                  &m_arrowsPage, &m_spacingPage, &m_dataPage};
  for (const CPropertyPage* p : pages)
    if (p == page) return p->GetTemplateId();
  return 0;
}

BOOL CObjEditSheet::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  if (id == int(kIdHelp)) {
    OnHelp();
    return TRUE;
  }
  // The panel is remembered on OK only, in each mode of the sheet, while the active page can still
  // be asked for.
  if (id == IDOK)
    if (CPropertyPage* active = GetActivePage())
      pwprofile::WriteProfileInt(kSection, kLastPanel, int(PanelIdOf(active)));
  if ((id == IDOK || id == ID_APPLY_NOW) && !m_noUndo && !m_textMode) {
    CPropertyPage* order[] = {&m_arrowsPage, &m_colorsPage,  &m_linesPage, &m_shadowsPage,
                              &m_fontsPage,  &m_spacingPage, &m_dataPage};
    // The first changed page is enough: one step covers the whole press, however many pages
    // changed. Pages never shown have no window and are passed over.
    for (CPropertyPage* page : order) {
      if (!page->IsWindowMade() || !page->IsModified()) continue;
      // Only a step the canvas kept is counted, and none is taken once the history is full: the
      // first step already holds what the objects were when the sheet opened.
      ObjEditCanvasCalls* calls = GetCanvas();
      if (calls && m_applyCount < kDocUndoLimit &&
          calls->DoObjectCommand(m_textOnly ? kObjEditUndoText : kObjEditUndoObjects))
        ++m_applyCount;
      break;
    }
  }
  // Comes last so that the undo step above holds the objects as they were before the pages are
  // applied.
  return CPropertySheet::OnCommand(wParam, lParam);
}

// A topic is normally the page's template id; without an active page, or with one that has no id,
// the colours page's topic is used.
int CObjEditSheet::HelpTopic() const {
  const CPropertyPage* active = GetActivePage();
  if (!active || !active->GetTemplateId()) return int(kColorsPageId);
  if (m_textMode && active == &m_fontsPage) return 3206;
  return int(active->GetTemplateId());
}

void CObjEditSheet::OnHelp() { OpenUserGuide(HelpTopic()); }
