/*
 * Shows one layout drawing for editing: the view owns a canvas whose port carries the drawing's
 * record while it is measured, zoomed or painted, and its own record again afterwards. Window
 * messages enter through WindowProc, which hands them to the scrolling, command, view-query and
 * input handlers. OnInitialUpdate makes the canvas and registers the view under its layout
 * document; ShowLayout then puts a drawing in and brings the hidden scroll area up. Page size,
 * scroll sizes and display settings are taken from the chart document's canvas. The ruler, grid
 * and snap flags are shared by the process and mirrored in one byte of the canvas's own record, so
 * a change has to reach both.
 */
#include "ui/layout/lyt_edit_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>

#include <QAbstractScrollArea>
#include <QPainter>
#include <QContextMenuEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolBar>
#include <QVBoxLayout>

#include "core/core_vars.h"
#include "model/dirty_units.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "document/canvas_action.h"
#include "document/pw_doc.h"
#include "draw/page_coords.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/current_graphics.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "objects/selection.h"
#include "platform/bytes.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/queue.h"
#include "platform/messages/widget_window.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/exceptions.h"
#include "platform/profile/profile.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "toolbox/pwml.h"
#include "ui/controls/edit_layout_bar.h"
#include "ui/controls/flat_combo.h"
#include "ui/controls/pw_ruler.h"
#include "ui/format/tab_button.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"
#include "document/chart_windows.h"
#include "core/view_messages.h"
#include "ui/controls/scrolled_view.h"
#include "ui/controls/workspace_tile.h"

IMPLEMENT_DYNAMIC(CLytEditView, CLayoutPaneView)

namespace {

constexpr char kLytViewClass[] = "PWLytEditView";
constexpr int32_t kPageNameMaxBytes = 63;
constexpr DWORD kClipSiblings = 0x04000000;
constexpr int32_t kRulerDisplayOffset = 105;  // the byte after the display-units byte
constexpr int32_t kSettingsBlockSize = 48;    // units, ruler and grid settings from the units byte
constexpr uint8_t kRulersBit = 0x01;
constexpr uint8_t kGridBits = 0x06;
constexpr uint8_t kSnapBits = 0x18;
constexpr uint32_t kOwnRecordFlags = 0x82000;  // a layout drawing the layout document does not own
constexpr UINT kStringBlankLayout = 4229;
constexpr UINT kStringUnknownError = 4409;
constexpr UINT kStringPreviousLayout = 4207;
constexpr UINT kStringNextLayout = 4208;
constexpr double kMinZoom = 0.25;
constexpr double kMaxZoom = 4.0;
// Indexed by a zoom command's distance from kLytCmdFirstZoom, so the order has to match the
// commands: distance 2 gives 0.5, which is 50 percent. kLytCmdZoomFit does not use the table.
constexpr double kPresetZooms[] = {0.25, 0.33, 0.5, 0.66, 0.75, 1.0, 1.5, 2.0, 4.0};
const QString kSection = QStringLiteral("Layout Window");

// One state for the process, not one per view. It is loaded from the profile, written into a
// canvas record by OnInitialUpdate and read back from that record when a view is activated.
BOOL gRulersShown = FALSE;
BOOL gGridsShown = FALSE;
BOOL gSnapToGrid = FALSE;
int gZoomMode = 0;
// Both pointers are borrowed. A view takes its entries out in its destructor, so a look-up cannot
// return a view that has gone.
std::map<CLytDoc*, CLytEditView*>& EditViews() {
  static std::map<CLytDoc*, CLytEditView*> views;
  return views;
}

Handle H(uint32_t slot) { return pwbytes::FromSlot<char*>(slot); }
// Refuses a null handle, one with an empty master pointer and a block too short for the document
// header. Code below that reads header fields or looks up pages tests this first.
bool Usable(Handle doc) { return doc && *doc && pwml_GetHandleSize(doc) >= kDocRecordHeaderSize; }
// The result points into the handle's block, so take it anew after a call that may resize or move
// the block; do not keep it.
uint8_t* Bytes(Handle record) { return record && *record ? reinterpret_cast<uint8_t*>(*record) : nullptr; }
QString Text(UINT id) { return pwresources::LoadStringResource(id).value_or(QString()); }

QString PageName(const PageEntry& entry) {
  // The length byte can hold up to 255, the entry has room for 63 bytes: a stored length of 200
  // reads 63 and stays inside the entry.
  const int length = std::min<int>(entry.title[0], kPageNameMaxBytes);
  return QString::fromUtf8(reinterpret_cast<const char*>(entry.title + 1), length);
}

// The background reference of a layout: its page link record, when it is big enough.
Handle BackgroundReference(Handle drawing) {
  const WindowRecord* w = WindowRecordOf(drawing);
  Handle link = w ? H(w->selectionRecord) : nullptr;
  return link && *link && pwml_GetHandleSize(link) >= kPageLinkRecordSize ? link : nullptr;
}

// The chart document's record the layout document serves: its bridge's, else the current one.
Handle ChartDocRecord(const CLytDoc* doc) {
  Handle record = doc && doc->docBridge ? doc->docBridge->GetDocRecord() : nullptr;
  return Usable(record) ? record : GetCurrentDocRecord();
}

int Width(const RECT& r) { return r.right - r.left; }
int Height(const RECT& r) { return r.bottom - r.top; }

// The outer scroll area: the client native window fills its viewport.
class LytScrollArea : public QAbstractScrollArea {
 public:
  explicit LytScrollArea(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  }
  void SetClient(QWidget* client) { client_ = client; }

 protected:
  bool viewportEvent(QEvent* event) override {
    // No layout manages the viewport's child, so the client has to be fitted by hand whenever the
    // viewport changes size, which includes a scroll bar coming or going.
    if (event->type() == QEvent::Resize && client_) client_->setGeometry(viewport()->rect());
    // The client paints itself; the viewport draws nothing.
    if (event->type() == QEvent::Paint) return true;
    return QAbstractScrollArea::viewportEvent(event);
  }
  // The view scrolls on its own messages: the bars' own steps move nothing.
  void scrollContentsBy(int, int) override {}

 private:
  QWidget* client_ = nullptr;
};

// A context menu asked for on the client becomes WM_CONTEXTMENU at the screen point, (-1, -1) from
// the keyboard.
class LytContextMenuFilter : public QObject {
 public:
  LytContextMenuFilter(QWidget* client, HWND view) : QObject(client), client_(client), view_(view) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != client_ || event->type() != QEvent::ContextMenu) return false;
    auto* menu = static_cast<QContextMenuEvent*>(event);
    const QPoint at = menu->reason() == QContextMenuEvent::Keyboard ? QPoint(-1, -1) : menu->globalPos();
    // The casts to WORD keep the low 16 bits, so a point on a monitor left of the primary one
    // survives as a signed word: x = -5 travels as 0xFFFB. The keyboard's (-1, -1) becomes 0xFFFF
    // in both halves.
    pwmessages::SendMessage(view_, WM_CONTEXTMENU, WPARAM(view_), MAKELPARAM(WORD(at.x()), WORD(at.y())));
    // Consumes the event, so Qt does not go on to offer the same menu request to the parent
    // widgets.
    return true;
  }

 private:
  QWidget* client_;
  HWND view_;
};

// The drawing's display units set to inches for a conversion, and restored.
class InchUnits {
 public:
  explicit InchUnits(Handle drawing) : drawing_(drawing) {
    if (WindowRecord* w = WindowRecordOf(drawing_)) {
      saved_ = w->displayUnit;
      w->displayUnit = 0;
    }
  }
  ~InchUnits() {
    // The record is looked up again instead of keeping the pointer from the constructor, because
    // the conversion in between works through the same handle.
    if (WindowRecord* w = WindowRecordOf(drawing_)) w->displayUnit = saved_;
  }
  InchUnits(const InchUnits&) = delete;
  InchUnits& operator=(const InchUnits&) = delete;

 private:
  Handle drawing_;
  uint8_t saved_ = 0;
};

// Inches to pixels through the canvas at the port's present record: the distance of the point
// from the page origin, whatever the scroll origin.
SIZE InchesToPixels(CPWCanvas* canvas, double width, double height) {
  Point origin{}, corner{};
  // The page origin is mapped too and subtracted, which cancels the scroll offset: an origin at
  // -30 and a corner at 402 give a width of 432.
  canvas->UnitsToWindowPoint(0, 0, &origin);
  canvas->UnitsToWindowPoint(width, height, &corner);
  return SIZE{corner.h - origin.h, corner.v - origin.v};
}

}  // namespace

// ---- process-wide settings ----

BOOL CLytEditView::AreRulersShown() { return gRulersShown; }
BOOL CLytEditView::AreGridsShown() { return gGridsShown; }
BOOL CLytEditView::IsSnapToGrid() { return gSnapToGrid; }
// Sets the flags alone. A view takes them into its canvas record at OnInitialUpdate, and a later
// activation reads them back from the record, so a view that already has its canvas is changed
// through the Toggle methods.
void CLytEditView::SetViewFlags(BOOL rulers, BOOL grids, BOOL snap) {
  gRulersShown = rulers;
  gGridsShown = grids;
  gSnapToGrid = snap;
}
int CLytEditView::GetZoomMode() { return gZoomMode; }
void CLytEditView::SetZoomMode(int mode) { gZoomMode = mode; }

void LoadLayoutViewSettings() {
  // A missing entry counts as off, and the comparison turns any nonzero number into a plain 1, so
  // the flags can be negated and compared.
  gRulersShown = pwprofile::GetProfileInt(kSection, QStringLiteral("View Rulers"), 0) != 0;
  gGridsShown = pwprofile::GetProfileInt(kSection, QStringLiteral("View Grids"), 0) != 0;
  gSnapToGrid = pwprofile::GetProfileInt(kSection, QStringLiteral("Snap To Grid"), 0) != 0;
}

void SaveLayoutViewSettings() {
  pwprofile::WriteProfileInt(kSection, QStringLiteral("View Rulers"), gRulersShown ? 1 : 0);
  pwprofile::WriteProfileInt(kSection, QStringLiteral("View Grids"), gGridsShown ? 1 : 0);
  pwprofile::WriteProfileInt(kSection, QStringLiteral("Snap To Grid"), gSnapToGrid ? 1 : 0);
}

CLytEditView* GetEditView(CLytDoc* doc) {
  // The document serves as a key and is not dereferenced, so null or an unregistered pointer just
  // gives null.
  auto it = EditViews().find(doc);
  return it == EditViews().end() ? nullptr : it->second;
}

void RegisterLayoutEditView(CLytDoc* doc, CLytEditView* view) {
  // A null view unregisters the document; a second view for the same document replaces the first.
  if (view)
    EditViews()[doc] = view;
  else
    EditViews().erase(doc);
}

void InstallLayoutPageShower() {
  // Putting in an empty table hands back the present one, so the procedures already installed are
  // kept and one is added. Between the two calls the table is empty, so nothing that uses it may
  // run here.
  CanvasActionViewProcs procs = SetCanvasActionViewProcs({});
  procs.showLayoutPage = [](CPWDoc* doc, Handle windowRecord) {
    CLytEditView* view = doc ? GetEditView(CLytDoc::FromPointer(doc->GetDocLayoutDoc())) : nullptr;
    if (!view || !windowRecord) return;
    // ShowLayout is skipped for the drawing already on show, but the list and the picture are
    // renewed in either case.
    if (view->GetLayoutDrawing() != windowRecord) view->ShowLayout(windowRecord);
    view->FillLayoutChoice(windowRecord);
    if (view->IsWindow()) pwmessages::InvalidateRect(view->m_hWnd, nullptr, true);
  };
  SetCanvasActionViewProcs(procs);
}

// ---- the window ----

CLytEditView::CLytEditView()
    : vertRuler_(std::make_unique<CPWRuler>()),
      horzRuler_(std::make_unique<CPWRuler>()),
      corner_(std::make_unique<CTabButton>()) {
  scrollManager_.SetView(this);
}

CLytEditView::~CLytEditView() {
  // The entries go before the window does: DestroyWindow sends messages, and code they reach must
  // not find this view through the table. The loop goes on from the iterator that erase returns,
  // since the erased one is no longer valid.
  for (auto it = EditViews().begin(); it != EditViews().end();)
    it = it->second == this ? EditViews().erase(it) : std::next(it);
  DestroyWindow();
}

CObject* CLytEditView::CreateObject() { return new CLytEditView; }

BOOL CLytEditView::Create(HWND parent, const RECT& rect) {
  return CreateIn(pwmessages::WindowWidget(parent), rect);
}

BOOL CLytEditView::CreateIn(QWidget* parentWidget, const RECT& rect) {
  // One window per view: a second call fails and leaves the first window alone.
  if (IsWindow()) return FALSE;
  if (!pwmessages::IsWindowClassRegistered(kLytViewClass))
    pwmessages::RegisterWindowClass(kLytViewClass, pwmessages::DefWindowProc);
  auto* area = new LytScrollArea(parentWidget);
  area->setGeometry(rect.left, rect.top, std::max(0, Width(rect)), std::max(0, Height(rect)));
  // Stored before the window is made, because messages sent during its creation can already reach
  // code that uses the area, such as UpdateScrollBars.
  area_ = area;
  for (int bar : {kScrollBarHorz, kScrollBarVert}) {
    QScrollBar* sb = bar == kScrollBarHorz ? area->horizontalScrollBar() : area->verticalScrollBar();
    const UINT message = bar == kScrollBarHorz ? WM_HSCROLL : WM_VSCROLL;
    // The bar's steps reach the view as the system's scroll codes; the bar then shows where the
    // view went.
    QObject::connect(sb, &QScrollBar::actionTriggered, area, [this, sb, bar, message](int action) {
      // settingBar_ marks changes that the view itself makes to a bar. Without the test, an action
      // raised by such a change would be sent back to the view as another scroll.
      if (settingBar_ || !IsWindow() || !scrolledview::SendBarAction(m_hWnd, message, sb, action)) return;
      settingBar_ = true;
      sb->setSliderPosition(scrollPos_[bar]);
      settingBar_ = false;
    });
    // Tracking moves just the ruler scale, so the release has to send SB_THUMBPOSITION for the
    // page to follow.
    QObject::connect(sb, &QScrollBar::sliderReleased, area, [this, sb, message] {
      if (!IsWindow()) return;
      pwmessages::SendMessage(m_hWnd, message, WPARAM(MAKELONG(WORD(SB_THUMBPOSITION), WORD(sb->sliderPosition()))), 0);
    });
  }
  pwmessages::WindowSpec shape;
  shape.className = kLytViewClass;
  shape.style = WS_CHILD | WS_VISIBLE;
  shape.parent = pwmessages::WindowOfWidget(parentWidget);
  shape.width = area->viewport()->width();
  shape.height = area->viewport()->height();
  shape.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
    // The handle is needed while WM_CREATE is still being handled, because OnCreate makes child
    // windows in it, and the widget's constructor has not returned by then. The procedure captures
    // this, so the window must be gone before the view is; the destructor sees to that.
    if (message == WM_CREATE) m_hWnd = hwnd;
    return WindowProc(message, wParam, lParam);
  };
  auto* client = new pwmessages::NativeWindowWidget(shape, area->viewport());
  if (!client->Hwnd()) {
    m_hWnd = 0;
    // The client is a child of the area's viewport, so deleting the area deletes it as well. After
    // that the view is as it was before the call and creation can be tried again.
    delete area;
    area_ = nullptr;
    return FALSE;
  }
  client_ = client;
  // The filter is a child of the client and goes with it. It is made here because it needs the
  // window handle, which is known by now.
  client->installEventFilter(new LytContextMenuFilter(client, m_hWnd));
  area->SetClient(client);
  client->setGeometry(area->viewport()->rect());
  area->show();
  return TRUE;
}

BOOL CLytEditView::IsWindow() const { return m_hWnd && pwmessages::IsWindow(m_hWnd); }

void CLytEditView::DestroyWindow() {
  // The window goes first, while area_ is still set for the handlers its destruction reaches. A
  // second call finds neither window nor area and does nothing.
  if (IsWindow()) pwmessages::DestroyWindow(m_hWnd);
  m_hWnd = 0;
  client_ = nullptr;
  if (QAbstractScrollArea* area = area_.data()) {
    area_ = nullptr;
    // Deferred, so that a signal or event of the area still on the call stack can return before
    // the object is deleted. area_ is cleared already, so the view does not use it meanwhile.
    area->deleteLater();
  }
}

QWidget* CLytEditView::GetClientWidget() const { return IsWindow() ? client_.data() : nullptr; }

std::unique_ptr<QWidget> CLytEditView::MakeWidget(QWidget* parent) {
  auto pane = std::make_unique<QWidget>(parent);
  pane->resize(400, 300);
  auto* box = new QVBoxLayout(pane.get());
  box->setContentsMargins(0, 0, 0, 0);
  // Without its window the pane stays empty: the view's operations all check for the window.
  if (CreateIn(pane.get(), RECT{0, 0, pane->width(), pane->height()}) && area_) box->addWidget(area_.data());
  return pane;
}

CLayoutWindow* CLytEditView::GetLayoutFrame() const {
  // A view without a parent frame falls back on the process's layout window; the result can still
  // be null.
  if (CLayoutWindow* frame = GetParentFrame()) return frame;
  return GetLayoutWindow();
}

CEditLayoutBar* CLytEditView::GetEditBar() const {
  if (bar_) return bar_;
  CLayoutWindow* window = GetLayoutFrame();
  // The editing bar whichever bar the window shows: the view fills it before it is activated.
  return window ? dynamic_cast<CEditLayoutBar*>(window->GetBar(1)) : nullptr;
}

// The handlers are tried in a fixed order and the first that claims a message ends it. A command
// that nobody claims goes straight to DefWindowProc; other messages pass OnViewMessage and
// OnInputMessage before that.
LRESULT CLytEditView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (LRESULT answer = 0; scrolledview::AnswerCommonMessage(*this, message, wParam, lParam, &answer)) return answer;
  switch (message) {
    case WM_VSCROLL:
    case WM_HSCROLL: {
      const UINT code = LOWORD(wParam);
      // The high word of the message has 16 bits, so a position of 70000 would arrive as 4464. The
      // bar is passed along for that reason; without an area it is null.
      const UINT pos = scrolledview::ThumbPosition(
          area_ ? (message == WM_VSCROLL ? area_->verticalScrollBar() : area_->horizontalScrollBar()) : nullptr, wParam);
      if (message == WM_VSCROLL)
        OnVScroll(code, pos);
      else
        OnHScroll(code, pos);
      return 0;
    }
    case WM_MOUSEWHEEL:
      // The cast to short restores the sign: one notch towards the user is -120 and arrives as
      // 0xFF88.
      return OnMouseWheel(short(HIWORD(wParam)));
    case WM_COMMAND: {
      const UINT id = UINT(wParam & 0xFFFF);
      if (id >= kLytCmdFirstZoom && id <= kLytCmdZoomFit) {
        OnZoomPreset(id);
        return 0;
      }
      if (id == kLytCmdEndEditing) {
        OnEndEditing();
        return 0;
      }
      // OnCommand comes first with the toggles and the background choice; its FALSE lets
      // OnObjectCommand try the same id.
      if (OnCommand(id) || OnObjectCommand(id)) return 0;
      switch (id) {
        case 32803:
        case 32781:
        case 32782:
        case 32783:
        case 32808: OnPlaceholderTool(id); return 0;
        case 32787: OnZoomTool(); return 0;
        case 1765: OnCancelZoom(); return 0;
        default: break;
      }
      break;
    }
    default: {
      bool handled = false;
      LRESULT answer = OnViewMessage(message, wParam, lParam, &handled);
      if (handled) return answer;
      answer = OnInputMessage(message, wParam, lParam, &handled);
      if (handled) return answer;
      break;
    }
  }
  return pwmessages::DefWindowProc(m_hWnd, message, wParam, lParam);
}

// The handled flag, not the answer, tells whether the message was taken. An answer of 0 with the
// flag set still ends it, as for PWM_GETCANVAS without a live canvas; just the default case clears
// the flag.
LRESULT CLytEditView::OnViewMessage(UINT message, WPARAM wParam, LPARAM lParam, bool* handled) {
  *handled = true;
  switch (message) {
    case PWM_VIEWSTEPTIP:
      return wParam == 0 ? kStringPreviousLayout : wParam == 1 ? kStringNextLayout : 0;
    case PWM_VIEWMOVEWINDOWS:
      // The conversion to int keeps negative distances, which arrive as large unsigned values. The
      // origin moves against the distance given.
      origin_.x -= int(wParam);
      origin_.y -= int(lParam);
      return 1;
    case PWM_VIEWSTEPCANVAS:
      // A wParam of 0 steps to the previous layout and 1 to the next; a nonzero lParam is refused
      // with 0.
      return lParam == 0 ? StepLayout(int(wParam)) : 0;
    case PWM_VIEWRULERSSHOWN:
      return gRulersShown ? 1 : 0;
    case PWM_VIEWRULERSIZE: {
      auto* out = reinterpret_cast<int32_t*>(lParam);
      if (!out) return 0;
      out[0] = rulerInUse_.cx;
      out[1] = rulerInUse_.cy;
      return 1;
    }
    case PWM_VIEWCLEARVALUE:
      if (auto* out = reinterpret_cast<int32_t*>(lParam)) *out = 0;
      return 1;
    case PWM_VIEWUNITS: {
      // The units are asked of the window around the chart's canvas. Without a chart view, a
      // window or a parent the answer is 0.
      CPWCanvas* source = GetSourceCanvas();
      HWND window = source ? source->GetWindowHandle() : 0;
      HWND parent = window ? pwmessages::GetParent(window) : 0;
      return parent ? pwmessages::SendMessage(parent, message, wParam, lParam) : 0;
    }
    case PWM_VIEWZOOM: {
      auto* out = reinterpret_cast<double*>(lParam);
      if (!out) return 0;
      *out = zoom_;
      return 1;
    }
    case PWM_GETCANVAS: {
      auto* out = reinterpret_cast<CPWCanvas**>(wParam);
      // A canvas whose port has gone counts as none. The out pointer is optional: with null, the
      // answer just tells whether there is a live canvas.
      if (!canvas_ || !IsCanvasPortLive(canvas_.get())) return 0;
      if (out) *out = canvas_.get();
      return 1;
    }
    case PWM_WINDOWCOMMAND2:
    case PWM_WITHDRAWUNDO:
    case PWM_ISNEWESTUNDO: {
      // These go to the native window behind the chart canvas's port, not to this view's canvas;
      // without a chart view the answer is 0.
      CPWCanvas* source = GetSourceCanvas();
      GrafPtr port = source ? source->GetPort() : nullptr;
      HWND native = port ? HWND(uintptr_t(pwml_GetPortNativeWindow(port))) : 0;
      return native ? pwmessages::SendMessage(native, message, wParam, lParam) : 0;
    }
    default:
      *handled = false;
      return 0;
  }
}

// An answer of -1 is the refusal of WM_CREATE, which makes the window's creation fail; CreateIn
// then cleans up and returns FALSE.
int CLytEditView::OnCreate() {
  if (!vertRuler_->CreateRuler(this, kRulerVertical, kLytVertRulerId, kLytRulerThickness)) return -1;
  if (!horzRuler_->CreateRuler(this, kRulerHorizontal, kLytHorzRulerId, kLytRulerThickness)) return -1;
  // The corner button is made visible or hidden from the start. The two rulers get no such style,
  // so PlaceRulers hides them afterwards when they are off.
  const DWORD style = WS_CHILD | kClipSiblings | (gRulersShown ? WS_VISIBLE : 0);
  if (!corner_->Create(m_hWnd, style, RECT{0, 0, kLytRulerThickness, kLytRulerThickness}, 0)) return -1;
  vertRuler_->SetTabKindButton(corner_.get());
  horzRuler_->SetTabKindButton(corner_.get());
  if (!gRulersShown) PlaceRulers(false);
  ApplyScrollSizes(MM_TEXT, total_, pageStep_, lineStep_);
  return 0;
}

void CLytEditView::OnDestroy() {
  // Moved out first, so that canvas_ is already null for any code that runs while the canvas is
  // being destroyed.
  std::unique_ptr<CPWCanvas> canvas = std::move(canvas_);
  // The layout document borrows the edit canvas, so it has to forget it before the canvas is
  // destroyed. The comparison leaves another view's canvas in place.
  if (CLytDoc* doc = GetLytDoc(); doc && doc->GetEditCanvas() == canvas.get()) doc->SetEditCanvas(nullptr);
  try {
    canvas.reset();
  } catch (...) {
  }
}

CLytDoc* CLytEditView::GetLytDoc() const { return dynamic_cast<CLytDoc*>(GetDocument()); }

GrafPtr CLytEditView::GetCanvasPort() const { return canvas_ ? canvas_->GetPort() : nullptr; }

CPWCanvas* CLytEditView::GetSourceCanvas() const {
  CLytDoc* doc = GetLytDoc();
  return doc ? doc->GetChartCanvas() : nullptr;
}

CPWRuler* CLytEditView::GetRuler(int orientation) const {
  return orientation == kRulerVertical ? vertRuler_.get() : horzRuler_.get();
}

void CLytEditView::OnInitialUpdate() {
  CLytDoc* doc = GetLytDoc();
  // Without any chart document's record there is no layout to edit: no canvas, and no error.
  if (IsWindow() && !canvas_ && Usable(ChartDocRecord(doc))) {
    try {
      // The canvas's record joins the chart document's record.
      Handle docRecord = ChartDocRecord(doc);
      Handle savedDoc = GetCurrentDocRecord();
      if (Usable(docRecord)) SetCurrentDocRecord(docRecord);
      auto canvas = std::make_unique<CPWCanvasWin>(m_hWnd);
      GrafPtr port = canvas->GetPort();
      // The record becomes a layout template page of the document.
      SetNextCanvasKind(2);
      const bool made = port && SetupWindowPalette(port, nullptr, false);
      // Put back before made is checked, so that the throw below leaves the current document as it
      // was before the switch.
      SetCurrentDocRecord(savedDoc);
      if (!made) throw CException();
      canvas->SetDrawMode(0);
      canvas->SetZoom(1.0);
      Handle own = GetPortWindowRecord(port);
      SetWindowProcType(own, 2);
      WindowRecord* w = WindowRecordOf(own);
      w->flags |= kOwnRecordFlags;
      w->contentRect = port->portRect;
      w->scrollOrigin = LPoint{0, 0};
      // Copied while w is known to point into the record; the calls that follow may move the
      // record's block, and they need the page id.
      const int16_t pageId = w->pageId;
      canvas_ = std::move(canvas);
      if (doc) {
        // From here the layout document makes its drawings on this canvas, which stays owned by
        // the view; OnDestroy takes the pointer back.
        doc->SetEditCanvas(canvas_.get());
        doc->SetBlankLayout(canvas_.get(), pageId);
      }
      if (Handle pages = ChartDocRecord(doc); Usable(pages)) SetLayoutPageName(pages, pageId, Text(kStringBlankLayout));
    } catch (const CException& e) {
      // A CException ends here: the message is shown and the view stays without a canvas, a state
      // the other methods test for. Exceptions of other types are shown with a general text and
      // passed on.
      pwui::MessageBox(m_hWnd, QString::fromUtf8(e.what()), QString(), MB_OK | MB_ICONERROR);
      return;
    } catch (...) {
      pwui::MessageBox(m_hWnd, Text(kStringUnknownError), QString(), MB_OK | MB_ICONERROR);
      throw;
    }
  }
  if (!canvas_) {
    if (area_) area_->hide();
    return;
  }
  if (doc) RegisterLayoutEditView(doc, this);
  canvas_->SetZoom(1.0);
  // The page size is not applied here: applying writes the chart document's page layout, which a
  // view that only opens must neither change nor mark changed; and measuring it on the view's port
  // now would leave the chart's drawing window without its tools.
  if (uint8_t* own = Bytes(GetPortWindowRecord(canvas_->GetPort()))) {
    uint8_t& rulers = own[kRulerDisplayOffset];
    // Clears the five display bits, keeps the upper three and sets the bits from the process
    // flags. With the byte at 0x86 and rulers and snap on, 0x86 becomes 0x80 and then 0x80 | 0x01
    // | 0x18 = 0x99.
    rulers = uint8_t((rulers & ~(kRulersBit | kGridBits | kSnapBits)) | (gRulersShown ? kRulersBit : 0) |
                     (gGridsShown ? kGridBits : 0) | (gSnapToGrid ? kSnapBits : 0));
  }
  SetRulerSizeInUse();
  // The area stays hidden until ShowLayout has a drawing to put in it.
  if (area_) area_->hide();
}

// The short form passes this view and null, which are unequal, so an activation through it does
// the full work below; a deactivation does nothing.
void CLytEditView::OnActivateView(BOOL activate) { OnActivateView(activate, activate ? this : nullptr, nullptr); }

void CLytEditView::OnActivateView(BOOL activate, CView* activated, CView* deactivated) {
  // The same view on both sides means that just the frame became active again, and nothing has to
  // be set up anew.
  if (activate && activated != deactivated) {
    if (CLayoutWindow* window = GetLayoutFrame()) window->SetBarMode(1);
    if (canvas_) canvas_->SetZoom(1.0);
    if (CPWCanvas* source = GetSourceCanvas()) SyncCanvasViewSize(source);
    if (canvas_) {
      if (const uint8_t* own = Bytes(GetPortWindowRecord(canvas_->GetPort()))) {
        // On activation the canvas record decides and the process flags follow it. Grids and snap
        // have two bits each, and one of them is enough to count as on.
        const uint8_t rulers = own[kRulerDisplayOffset];
        gRulersShown = (rulers & kRulersBit) != 0;
        gGridsShown = (rulers & kGridBits) != 0;
        gSnapToGrid = (rulers & kSnapBits) != 0;
      }
      SetRulerSizeInUse();
    }
    PlaceRulers(gRulersShown);
    FillLayoutChoice(drawing_);
    FillBackgroundMenu();
    UpdateScrollBars();
  }
}

void CLytEditView::OnUpdate(CView* sender, LPARAM hint, CObject* hintObject) {
  (void)sender;
  (void)hint;
  (void)hintObject;
  // The arguments are not used: whatever the reason for the update, the sizes are taken again from
  // the chart's canvas.
  if (!IsCanvasValid(canvas_.get())) return;
  if (CPWCanvas* source = GetSourceCanvas()) SyncCanvasViewSize(source);
}

void CLytEditView::SetRulerSizeInUse() {
  // Zero while the rulers are hidden, so that GetFitZoom and the ruler-size query can use it
  // without testing the flag. Call this after each change of gRulersShown.
  rulerInUse_ = gRulersShown ? rulerThickness_ : SIZE{0, 0};
}

void CLytEditView::PlaceRulers(bool shown) {
  if (shown) {
    // Each part is tested for its window, since this also runs in views whose window was not made
    // or has gone.
    for (CPWRuler* ruler : {vertRuler_.get(), horzRuler_.get()})
      if (ruler->IsWindow()) ruler->Reposition();
    if (corner_->IsWindow()) pwmessages::ShowWindow(corner_->m_hWnd, SW_SHOW);
  } else {
    for (CWnd* part : {static_cast<CWnd*>(vertRuler_.get()), static_cast<CWnd*>(horzRuler_.get()),
                       static_cast<CWnd*>(corner_.get())})
      if (part->m_hWnd && pwmessages::IsWindow(part->m_hWnd)) pwmessages::ShowWindow(part->m_hWnd, SW_HIDE);
  }
}

void CLytEditView::InvalidateRulers() {
  for (CPWRuler* ruler : {vertRuler_.get(), horzRuler_.get()})
    if (ruler->IsWindow()) pwmessages::InvalidateRect(ruler->m_hWnd, nullptr, true);
}

// ---- the current layout ----

void CLytEditView::SetLayoutDrawing(Handle drawing) {
  GrafPtr port = GetCanvasPort();
  CPWCanvas* source = GetSourceCanvas();
  GrafPtr sourcePort = source ? source->GetPort() : nullptr;
  uint8_t* own = port ? Bytes(GetPortWindowRecord(port)) : nullptr;
  const uint8_t* from = sourcePort ? Bytes(GetPortWindowRecord(sourcePort)) : nullptr;
  if (own && from) {
    // The block starts at the display-units byte, one before this one, so it covers bytes 104 to
    // 151 of the record and the ruler byte at 105 lies inside it. The byte is saved before the
    // copy and put back in both records; otherwise the chart's ruler, grid and snap state would
    // replace the view's.
    const uint8_t kept = own[kRulerDisplayOffset];
    uint8_t block[kSettingsBlockSize];
    std::memcpy(block, from + offsetof(WindowRecord, displayUnit), kSettingsBlockSize);
    std::memcpy(own + offsetof(WindowRecord, displayUnit), block, kSettingsBlockSize);
    own[kRulerDisplayOffset] = kept;
    if (uint8_t* target = Bytes(drawing)) {
      std::memcpy(target + offsetof(WindowRecord, displayUnit), block, kSettingsBlockSize);
      target[kRulerDisplayOffset] = kept;
    }
  }
  // Set even when no chart canvas lent its settings; null is accepted and leaves the view without
  // a layout.
  drawing_ = drawing;
  if (WindowRecord* w = WindowRecordOf(drawing)) {
    if (canvas_ && canvas_->GetDrawMode() == 1)
      w->flags &= ~kWindowFeedbackFlag;
    else
      w->flags |= kWindowFeedbackFlag;
  }
}

// Answers 1 when the layout is fully on show. A 0 after SetLayoutDrawing does not undo the choice:
// drawing_ is the new drawing then, though the area may not have been shown or repainted.
int CLytEditView::ShowLayout(Handle drawing) {
  CLytDoc* doc = GetLytDoc();
  if (!drawing || !*drawing || !doc || !doc->GetApplyView()) return 0;
  // Has to come before SetLayoutDrawing: it renews the list's picture of drawing_, which at this
  // point is still the layout being left.
  RefreshLayoutThumbnail();
  SetLayoutDrawing(drawing);
  Handle docRecord = ChartDocRecord(doc);
  if (!Usable(docRecord)) return 0;
  Handle link = BackgroundReference(drawing);
  if (!link) return 0;
  // A layout whose link names no background drawing gets the document's common background, both
  // its drawing and its page id. When that page is not found the link stays as it is.
  if (!pwbytes::GetU32LE(*link + kPageLinkBackgroundDrawing)) {
    PageEntry* common = nullptr;
    if (FindPage(docRecord, DocRecordOf(docRecord)->backgroundPageId, &common)) {
      // The values are copied out of the page entry and the link is looked up again, so that no
      // earlier pointer is relied on when the link is written.
      const uint32_t record = common->windowRecord;
      const int16_t id = common->pageId;
      link = BackgroundReference(drawing);
      pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, record);
      pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(id));
    }
  }
  PageEntry* background = nullptr;
  // The title is found through the page id, not the drawing. When no page has that id the former
  // title stays.
  if (FindPage(docRecord, pwbytes::GetI16LE(*BackgroundReference(drawing) + kPageLinkBackgroundId), &background))
    backgroundTitle_ = PageName(*background);
  if (gRulersShown) InvalidateRulers();
  CEditLayoutBar* bar = GetEditBar();
  if (!bar || !IsWindow()) return 0;
  if (QWidget* w = bar->GetToolBar()) w->update();
  if (area_) area_->show();
  pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  UpdateScrollBars();
  return 1;
}

void CLytEditView::RefreshLayoutThumbnail() {
  // Null before the first layout is shown, when there is no picture to renew.
  if (!drawing_) return;
  if (CLytDoc* doc = GetLytDoc())
    if (CLytApplyView* list = doc->GetApplyView()) list->UpdateThumbnail(drawing_);
}

Handle CLytEditView::GetBackgroundDrawing() const {
  Handle link = BackgroundReference(drawing_);
  return link ? H(pwbytes::GetU32LE(*link + kPageLinkBackgroundDrawing)) : nullptr;
}

void CLytEditView::GetBackgroundTitle(char16_t* buffer, int maxLength) const {
  // The buffer needs room for maxLength + 1 units, since the terminator follows up to maxLength
  // characters: a limit of 10 can write 11. A limit of 0 writes the terminator alone.
  if (!buffer || maxLength < 0) return;
  const QString text = backgroundTitle_.left(maxLength);
  std::memcpy(buffer, text.utf16(), size_t(text.size()) * sizeof(char16_t));
  buffer[text.size()] = 0;
}

// Answers 1 when the document record is usable and each drawing to be listed has its page. A
// layout without a page is left out and turns the answer to 0, but the rest is still listed.
int CLytEditView::FillLayoutChoice(Handle current) {
  CEditLayoutBar* bar = GetEditBar();
  CFlatCombo* box = bar ? bar->GetLayoutList() : nullptr;
  CLytDoc* doc = GetLytDoc();
  if (!box || !doc) return 0;
  box->clear();
  Handle docRecord = ChartDocRecord(doc);
  std::vector<LytDrawingBag*> layouts;
  doc->CollectDrawings(doc->layouts, &layouts, false);
  bool all = Usable(docRecord);
  int selected = -1;
  for (LytDrawingBag* bag : layouts) {
    const WindowRecord* w = bag ? WindowRecordOf(bag->drawing) : nullptr;
    if (!w || (w->flags & kWindowNotLayoutDocs)) continue;
    PageEntry* page = nullptr;
    if (!Usable(docRecord) || !FindPage(docRecord, w->pageId, &page)) {
      all = false;
      continue;
    }
    // The entry carries the drawing's handle as an integer, and StepLayout turns it back into a
    // handle. The list therefore has to be filled again when a drawing is disposed.
    box->addItem(PageName(*page), QVariant(qlonglong(reinterpret_cast<intptr_t>(bag->drawing))));
    if (bag->drawing == current) selected = box->count() - 1;
  }
  // A current drawing that is not listed selects the first entry; an empty list is left without a
  // selection.
  if (box->count() > 0) box->setCurrentIndex(selected >= 0 ? selected : 0);
  return all ? 1 : 0;
}

void CLytEditView::FillBackgroundMenu() {
  CEditLayoutBar* bar = GetEditBar();
  PWContextMenu* menu = bar ? bar->GetBackgroundMenu() : nullptr;
  CLytDoc* doc = GetLytDoc();
  if (!menu || !doc) return;
  // Removed from the end, because each removal shifts the positions behind it. The first two items
  // belong to the menu and stay; position 0 is the common background.
  for (int i = int(menu->actions().size()) - 1; i >= 2; --i) menu->ContextMenuRemoveItem(UINT(i), MF_BYPOSITION);
  Handle docRecord = ChartDocRecord(doc);
  if (!Usable(docRecord)) return;
  std::vector<LytDrawingBag*> backgrounds;
  doc->CollectDrawings(doc->backgrounds, &backgrounds, true);
  const Handle current = GetBackgroundDrawing();
  UINT index = 0;
  for (LytDrawingBag* bag : backgrounds) {
    const WindowRecord* w = bag ? WindowRecordOf(bag->drawing) : nullptr;
    PageEntry* page = nullptr;
    if (!w || !FindPage(docRecord, w->pageId, &page)) continue;
    const QString name = PageName(*page);
    if (bag->drawing == current) backgroundTitle_ = name;
    // The common background has its fixed item at position 0, so its drawing is attached there and
    // it gets no entry or command number of its own.
    if (w->flags & kWindowCommonBackground) {
      menu->ContextMenuSetItemData(MF_BYPOSITION, 0, bag->drawing);
      continue;
    }
    // Numbers follow the order of collection and skip the common background: with it and two
    // others, the two get kLytCmdFirstBackground and the number after it.
    const UINT command = kLytCmdFirstBackground + index++;
    if (!menu->ContextMenuAddItem(MF_STRING | (bag->drawing == current ? MF_CHECKED : 0), command, name, -1)) continue;
    menu->ContextMenuSetItemData(MF_BYCOMMAND, command, bag->drawing);
  }
}

void CLytEditView::OnSelectBackground(UINT command) {
  CLytDoc* doc = GetLytDoc();
  CEditLayoutBar* bar = GetEditBar();
  PWContextMenu* menu = bar ? bar->GetBackgroundMenu() : nullptr;
  if (!drawing_ || !doc || !menu) return;
  // The drawing is read from the menu item, so FillBackgroundMenu must have run since the
  // backgrounds last changed. An item without a usable drawing ends the call below with the link
  // untouched.
  auto background = static_cast<Handle>(command == kLytCmdCommonBackground
                                            ? menu->ContextMenuGetItemData(MF_BYPOSITION, 0)
                                            : menu->ContextMenuGetItemData(MF_BYCOMMAND, command));
  const WindowRecord* w = WindowRecordOf(background);
  Handle link = BackgroundReference(drawing_);
  if (!w || !link) return;
  const int16_t id = w->pageId;
  // Drawing and page id are written together, because both are read later: GetBackgroundDrawing
  // goes by the drawing, ShowLayout finds the title by the id.
  pwbytes::PutU32LE(*link + kPageLinkBackgroundDrawing, pwbytes::ToSlot(background));
  pwbytes::PutU16LE(*link + kPageLinkBackgroundId, uint16_t(id));
  Handle docRecord = ChartDocRecord(doc);
  PageEntry* page = nullptr;
  if (Usable(docRecord) && FindPage(docRecord, id, &page)) {
    backgroundTitle_ = PageName(*page);
    doc->PostDrawingChange(kDrawingLayoutBackgroundChosen, WindowRecordOf(drawing_)->pageId);
  }
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

int CLytEditView::StepLayout(int direction) {
  CEditLayoutBar* bar = GetEditBar();
  CFlatCombo* box = bar ? bar->GetLayoutList() : nullptr;
  if (!box) return 0;
  int index = box->currentIndex();
  // Direction 0 goes back and 1 goes on, without wrapping: at index 2 of 3 entries, direction 1
  // answers 0 and changes nothing. An empty list has index -1 and count 0, so it answers 0 too.
  if (direction == 0 && index > 0)
    --index;
  else if (direction == 1 && index < box->count() - 1)
    ++index;
  else
    return 0;
  const QVariant data = box->itemData(index);
  if (!data.isValid()) return 0;
  auto drawing = reinterpret_cast<Handle>(intptr_t(data.toLongLong()));
  if (drawing && *drawing) {
    box->setCurrentIndex(index);
    ShowLayout(drawing);
  }
  return 1;
}

BOOL CLytEditView::OnCommand(UINT id) {
  switch (id) {
    case kLytCmdToggleRulers: ToggleRulers(); return TRUE;
    case kLytCmdToggleGrids: ToggleGrids(); return TRUE;
    case kLytCmdToggleSnap: ToggleSnapToGrid(); return TRUE;
    default: break;
  }
  if (id == kLytCmdCommonBackground || (id >= kLytCmdFirstBackground && id <= kLytCmdLastBackground)) {
    OnSelectBackground(id);
    return TRUE;
  }
  return FALSE;
}

// ---- rulers, grids, snap ----

// The view's own record keeps the shown state of its rulers, grids and snap in one byte; false
// when the view has no canvas record.
bool CLytEditView::SetDisplayBits(uint8_t bits, bool on) {
  GrafPtr port = GetCanvasPort();
  uint8_t* own = port ? Bytes(GetPortWindowRecord(port)) : nullptr;
  if (!own) return false;
  own[kRulerDisplayOffset] = uint8_t(on ? own[kRulerDisplayOffset] | bits : own[kRulerDisplayOffset] & ~bits);
  return true;
}

void CLytEditView::ToggleRulers() {
  // Without a canvas record nothing is toggled, so the flag and the record's byte cannot part.
  if (!SetDisplayBits(kRulersBit, !gRulersShown)) return;
  gRulersShown = !gRulersShown;
  // Must follow the flag and come before the scrolling and placing, which work with the room the
  // rulers take.
  SetRulerSizeInUse();
  {
    // Holds back the client's redrawing while the page returns to its origin and the rulers come
    // or go. The scope closes before the invalidation, so that a single repaint shows the result.
    SuspendedRedraw redraw(client_);
    ScrollViewTo(POINT{0, 0});
    PlaceRulers(gRulersShown);
  }
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void CLytEditView::ToggleGrids() {
  // Unlike the rulers, the flag changes even without a canvas record; OnInitialUpdate writes it
  // into the record when the canvas is made.
  gGridsShown = !gGridsShown;
  SetDisplayBits(kGridBits, gGridsShown);
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

void CLytEditView::ToggleSnapToGrid() {
  gSnapToGrid = !gSnapToGrid;
  SetDisplayBits(kSnapBits, gSnapToGrid);
}

// ---- page size ----

void CLytEditView::GetPageInches(double* width, double* height) const {
  const WindowRecord* w = WindowRecordOf(drawing_);
  // The page size is in thousandths of an inch and the internal unit is 1/256 of a dot at the
  // drawing's resolution. A width of 8500 at 72 gives 72 * 256 * 8.5 = 156672 internal units.
  // Without a drawing, or with a resolution of 0, 72 is used.
  const int r = w && w->resolution ? w->resolution : 72;
  double inchW = 0, inchH = 0;
  InternalToUnits(0, double(r) * 256.0 * (pageSize_.cx / 1000.0), &inchW);
  InternalToUnits(0, double(r) * 256.0 * (pageSize_.cy / 1000.0), &inchH);
  if (width) *width = inchW;
  if (height) *height = inchH;
}

void CLytEditView::SetPageSize(int32_t width, int32_t height, BOOL apply) {
  if (!IsCanvasValid(canvas_.get())) return;
  // The size is stored in either case; apply decides whether the canvas is told as well.
  pageSize_ = SIZE{width, height};
  double inchW = 0, inchH = 0;
  GetPageInches(&inchW, &inchH);
  SIZE pixels{};
  {
    GrafPtr port = canvas_->GetPort();
    Handle own = GetPortWindowRecord(port);
    // Declared before the units switch, so that the units come back first and the port gets its
    // record back last. The scope ends before the canvas is given the size, which then meets the
    // port in its normal state.
    DrawingPortGuard guard(port, own, zoom_, Point{0, 0});
    InchUnits inches(own);
    pixels = InchesToPixels(canvas_.get(), inchW, inchH);
  }
  // Point takes the vertical part first, so height comes before width.
  if (apply) canvas_->SetPageSize(Point{int16_t(pixels.cy), int16_t(pixels.cx)});
}

SIZE CLytEditView::GetCanvasPixelSize() const {
  if (!canvas_ || !canvas_->GetPort()) return SIZE{0, 0};
  double inchW = 0, inchH = 0;
  GetPageInches(&inchW, &inchH);
  GrafPtr port = canvas_->GetPort();
  // Before a layout is chosen the canvas's own record stands in, so the size can be measured
  // without a drawing. The method is const for the view, yet the port and the drawing's units do
  // change until the scope ends.
  Handle drawing = drawing_ ? drawing_ : GetPortWindowRecord(port);
  DrawingPortGuard guard(port, drawing, zoom_, Point{int16_t(origin_.y), int16_t(origin_.x)});
  InchUnits inches(drawing);
  return InchesToPixels(canvas_.get(), inchW, inchH);
}

void CLytEditView::SyncCanvasViewSize(CPWCanvas* source) {
  if (!source || !IsWindow()) return;
  SIZE total{0, 0};
  PWDrawingWindow* wnd = nullptr;
  CLytDoc* doc = GetLytDoc();
  auto* bridge = doc ? dynamic_cast<PWWinDocBridge*>(doc->docBridge) : nullptr;
  CPWDoc* chart = bridge ? bridge->GetDocument() : nullptr;
  if (auto* view = chart ? dynamic_cast<PWChartViewWindow*>(chart->GetDocView()) : nullptr) wnd = view->GetCurrentDrawingWindow();
  if (HWND window = source->GetWindowHandle()) {
    RECT r{};
    pwmessages::GetClientRect(window, &r);
    total = SIZE{Width(r), Height(r)};
  }
  // Without a chart drawing window the last known page size stays in force.
  if (wnd) pageSize_ = wnd->GetPageSize();
  SIZE page{0, 0};
  if (QWidget* frame = area_ ? area_->parentWidget() : nullptr) page = SIZE{frame->width(), frame->height()};
  SIZE line{0, 0};
  // The line step is the extent of a short text in the system's variable font. Without a device
  // context it stays 0, and ApplyScrollSizes puts a tenth of the page step in its place. The old
  // font is selected again before the context is released.
  if (const HDC dc = pwmessages::GetDC(m_hWnd)) {
    const HGDIOBJ old = SelectObject(dc, GetStockObject(ANSI_VAR_FONT));
    GetTextExtentPoint32A(dc, "Wg", 2, &line);
    SelectObject(dc, old);
    pwmessages::ReleaseDC(m_hWnd, dc);
  }
  ApplyScrollSizes(MM_TEXT, total, page, line);
  if (gRulersShown) InvalidateRulers();
}

void CLytEditView::ApplyScrollSizes(int mapMode, SIZE total, SIZE page, SIZE line) {
  const int before = mapMode_;
  mapMode_ = mapMode;
  // Text mapping: device units are the sizes themselves.
  total.cy = std::abs(total.cy);
  page.cy = std::abs(page.cy);
  line.cy = std::abs(line.cy);
  // A zero step is derived from the next larger size, so the page steps have to come before the
  // line steps: a total of 1000 with zero steps gives a page step of 100 and a line step of 10.
  if (page.cx == 0) page.cx = total.cx / 10;
  if (page.cy == 0) page.cy = total.cy / 10;
  if (line.cx == 0) line.cx = page.cx / 10;
  if (line.cy == 0) line.cy = page.cy / 10;
  total_ = total;
  pageStep_ = page;
  lineStep_ = line;
  if (IsWindow()) {
    UpdateScrollBars();
    // New sizes alone need no repaint here; a changed mapping mode does, since it changes where
    // things are drawn.
    if (before != mapMode) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
  }
}

void CLytEditView::UpdateScrollBars() {
  if (!area_) return;
  settingBar_ = true;
  const int extent = area_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area_);
  const scrolledview::BarsShown bars = scrolledview::FitBars(total_, area_->width(), area_->height(), extent);
  QScrollBar* h = area_->horizontalScrollBar();
  QScrollBar* v = area_->verticalScrollBar();
  // The ranges are set before the values, because Qt cuts a value to the range in force at that
  // moment. settingBar_ stays set throughout, so these changes are not sent back as scrolls.
  scrolledview::SetBarSteps(h, bars.horz, total_.cx, bars.clientWidth, lineStep_.cx);
  scrolledview::SetBarSteps(v, bars.vert, total_.cy, bars.clientHeight, lineStep_.cy);
  h->setValue(scrollPos_[kScrollBarHorz]);
  v->setValue(scrollPos_[kScrollBarVert]);
  settingBar_ = false;
}

int CLytEditView::ClientHeight() const {
  RECT client{};
  if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
  return client.bottom;
}

int CLytEditView::ClientWidth() const {
  RECT client{};
  if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
  return client.right;
}

// Measured from the page as drawn at the present zoom, which can differ from total_, the size of
// the chart's window.
int CLytEditView::GetMaxVertScroll() const {
  return std::max(0, int(GetCanvasPixelSize().cy) - ClientHeight());
}

// ---- scrolling ----

int CLytEditView::GetScrollPosition(int bar) const {
  return bar == kScrollBarHorz || bar == kScrollBarVert ? scrollPos_[bar] : 0;
}

void CLytEditView::SetScrollPosition(int bar, int position, BOOL redraw) {
  if (bar != kScrollBarHorz && bar != kScrollBarVert) return;
  // The position is stored as given, without a limit; the bar limits just what it shows. Callers
  // have to bring it into range.
  scrollPos_[bar] = position;
  if (!area_) return;
  QScrollBar* sb = bar == kScrollBarHorz ? area_->horizontalScrollBar() : area_->verticalScrollBar();
  settingBar_ = true;
  sb->setValue(position);
  settingBar_ = false;
  if (redraw) sb->update();
}

int CLytEditView::GetScrollLimit(int bar) const {
  if (!area_) return 0;
  // Without a window the bars are never shown: the total less the client is the limit.
  const int client = bar == kScrollBarHorz ? ClientWidth() : ClientHeight();
  const int total = bar == kScrollBarHorz ? total_.cx : total_.cy;
  return std::max(0, total - client);
}

void CLytEditView::ScrollClientArea(int dx, int dy, const RECT& clip, RECT* outRect) {
  const QRect area = scrolledview::ScrollBackBuffer(IsWindow() ? m_hWnd : 0, dx, dy, clip, outRect);
  if (!area.isEmpty() && client_) client_->update();
}

void CLytEditView::OnVScroll(UINT code, UINT pos) {
  const int clientHeight = ClientHeight();
  int y = scrollPos_[kScrollBarVert];
  switch (code) {
    case SB_LINEUP: y -= lineStep_.cy; break;
    case SB_LINEDOWN: y += lineStep_.cy; break;
    case SB_PAGEUP: y -= pageStep_.cy; break;
    case SB_PAGEDOWN: y += pageStep_.cy; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: y = int(pos); break;
    case SB_TOP: y = 0; break;
    case SB_BOTTOM: y = total_.cy - clientHeight; break;
    // Other codes, such as SB_ENDSCROLL, move nothing.
    default: return;
  }
  // Negative when the client is taller than the total. With a total of 300, a client of 400 and
  // position 0, last is -100: the strip from 300 to 400 below the content is invalidated, y
  // becomes -100 and the next test brings it to 0.
  const int last = total_.cy - clientHeight;
  if (y > last) {
    if (IsWindow()) {
      const RECT strip{0, total_.cy - scrollPos_[kScrollBarVert], ClientWidth(), clientHeight};
      pwmessages::InvalidateRect(m_hWnd, &strip, true);
    }
    y = last;
  }
  if (y < 0) y = 0;
  // Steps downwards also stop at the end of the page as drawn, which may come before the end of
  // total_. The thumb and SB_BOTTOM are held to the total alone.
  if (code == SB_LINEDOWN || code == SB_PAGEDOWN) y = std::min(y, GetMaxVertScroll());
  if (code != SB_THUMBTRACK) {
    ScrollViewTo(POINT{scrollPos_[kScrollBarHorz], y});
    RedrawRuler(vertRuler_.get());
    RedrawRuler(horzRuler_.get());
    return;
  }
  // Tracking moves the vertical scale only; the page follows when the thumb is released.
  DrawRulerScale(vertRuler_.get(), POINT{scrollPos_[kScrollBarHorz], y});
}

void CLytEditView::RedrawRuler(CPWRuler* ruler) {
  if (!gRulersShown || !ruler->IsWindow()) return;
  // UpdateWindow paints the ruler at once, so that its scale does not lag behind the page during
  // repeated scrolling.
  pwmessages::InvalidateRect(ruler->m_hWnd, nullptr, true);
  pwmessages::UpdateWindow(ruler->m_hWnd);
}

void CLytEditView::DrawRulerScale(CPWRuler* ruler, POINT scroll) {
  if (!gRulersShown || !ruler->IsWindow()) return;
  if (const HDC dc = pwmessages::GetDC(ruler->m_hWnd)) {
    // This draws outside a paint message, so nothing has erased the ruler yet and the old scale
    // must be wiped first. The scroll position is just passed through; scrollPos_ keeps its value
    // while the thumb is dragged.
    pwmessages::SendMessage(ruler->m_hWnd, WM_ERASEBKGND, WPARAM(dc), 0);
    ruler->DrawScale(dc, scroll);
    pwmessages::ReleaseDC(ruler->m_hWnd, dc);
  }
}

void CLytEditView::OnHScroll(UINT code, UINT pos) {
  const int clientWidth = ClientWidth();
  int x = scrollPos_[kScrollBarHorz];
  switch (code) {
    case SB_LINELEFT: x -= lineStep_.cx; break;
    case SB_LINERIGHT: x += lineStep_.cx; break;
    case SB_PAGELEFT: x -= pageStep_.cx; break;
    case SB_PAGERIGHT: x += pageStep_.cx; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: x = int(pos); break;
    case SB_LEFT: x = 0; break;
    case SB_RIGHT: x = total_.cx - clientWidth; break;
    default: return;
  }
  // The upper limit comes first: when the client is wider than the total it is negative, as 300 -
  // 400 = -100, and the next line brings x back to 0. In the other order x would stay negative.
  x = std::min(x, int(total_.cx) - clientWidth);
  x = std::max(x, 0);
  if (code != SB_THUMBTRACK) {
    ScrollViewTo(POINT{x, scrollPos_[kScrollBarVert]});
    RedrawRuler(horzRuler_.get());
    return;
  }
  DrawRulerScale(horzRuler_.get(), POINT{x, scrollPos_[kScrollBarVert]});
}

BOOL CLytEditView::OnMouseWheel(short delta) {
  // Whole notches of 120 count, one line step each: -240 scrolls two lines down. A delta of 60
  // divides to 0, moves nothing and is not remembered for the next message.
  const int notches = std::abs(delta / WHEEL_DELTA);
  for (int i = 0; i < notches; ++i) OnVScroll(delta <= 0 ? SB_LINEDOWN : SB_LINEUP, 0);
  return TRUE;
}

void CLytEditView::ScrollViewTo(POINT p) {
  // Without a window the position is just recorded. With a hidden area the manager scrolls but
  // nothing is repainted; otherwise the uncovered strip is painted at once.
  if (!IsWindow()) {
    scrollPos_[kScrollBarHorz] = std::max(0, p.x);
    scrollPos_[kScrollBarVert] = std::max(0, p.y);
    return;
  }
  if (!area_ || area_->isHidden()) {
    scrollManager_.ScrollToPoint(p.x, p.y, nullptr);
    return;
  }
  RECT uncovered{};
  scrollManager_.ScrollToPoint(p.x, p.y, &uncovered);
  if (uncovered.right > uncovered.left && uncovered.bottom > uncovered.top) {
    pwmessages::InvalidateRect(m_hWnd, &uncovered, true);
    pwmessages::UpdateWindow(m_hWnd);
  }
  const SIZE page = GetCanvasPixelSize();
  // A strip one pixel high and six wide across the page's top right corner. With a page width of
  // 600 and scroll position (100, 0) it runs from x = 499 to 505 in row 0.
  const RECT corner{page.cx - 1 - scrollPos_[kScrollBarHorz], -scrollPos_[kScrollBarVert],
                    page.cx + 5 - scrollPos_[kScrollBarHorz], 1 - scrollPos_[kScrollBarVert]};
  pwmessages::InvalidateRect(m_hWnd, &corner, true);
}

void CLytEditView::OnSize(UINT type, int cx, int cy) {
  (void)type;
  (void)cx;
  (void)cy;
  // Fitting the bars can resize the viewport and with it the client, which leads back here; the
  // flag ends that second pass. The arguments are not used, as the sizes are read from the
  // windows.
  if (inResize_) return;
  inResize_ = true;
  if (gRulersShown)
    for (CPWRuler* ruler : {vertRuler_.get(), horzRuler_.get()})
      if (ruler->IsWindow()) ruler->Reposition();
  UpdateScrollBars();
  // Taken before OnUpdate sets new scroll sizes and given to ScrollViewTo afterwards, so that the
  // view stays at its place as far as the new limits allow.
  const POINT kept = GetScrollPos();
  OnUpdate(nullptr, 0, nullptr);
  ScrollViewTo(kept);
  inResize_ = false;
}

// ---- zoom ----

void CLytEditView::OnZoomPreset(UINT command) {
  if (command < kLytCmdFirstZoom || command > kLytCmdZoomFit) return;
  const double factor = command == kLytCmdZoomFit ? GetFitZoom() : kPresetZooms[command - kLytCmdFirstZoom];
  // Posts the new and the old percentage to the frame and leaves zoom_ alone; SetZoom takes the
  // same pair. Going from 1.0 to the third preset posts 50 and 100.
  if (HWND frame = ZoomFrame())
    pwmessages::PostMessage(frame, PWM_ZOOMCHANGE, WPARAM(int(factor * 100)), LPARAM(int(zoom_ * 100)));
}

HWND CLytEditView::ZoomFrame() const {
  HWND frame = area_ && area_->parentWidget() ? pwmessages::WindowOfWidget(area_->parentWidget()) : 0;
  if (CLayoutWindow* window = GetLayoutFrame(); !frame && window) frame = window->m_hWnd;
  return frame;
}

double CLytEditView::GetFitZoom() const {
  RECT client{};
  if (IsWindow()) pwmessages::GetClientRect(m_hWnd, &client);
  // Shown rulers cover part of the client, so their thickness is taken off before the page is
  // fitted.
  client.left += rulerInUse_.cx;
  client.top += rulerInUse_.cy;
  // The client rectangle of the view's window already leaves the shown bars out.
  const int dpi = GetScreenLogPixelsX();
  // The page in pixels at 100 percent: at 96 dpi, 8500 by 11000 thousandths give 816 by 1056. A
  // free area of 408 by 800 gives the smaller of 0.5 and 0.757, so 0.5. A page without a size
  // answers 1.0.
  const int pageW = int(double(dpi) * pageSize_.cx / 1000.0);
  const int pageH = int(double(dpi) * pageSize_.cy / 1000.0);
  if (pageW <= 0 || pageH <= 0) return 1.0;
  const double f = std::min(double(Width(client)) / pageW, double(Height(client)) / pageH);
  return std::clamp(f, kMinZoom, kMaxZoom);
}

int CLytEditView::SetZoom(int newPercent, int oldPercent) {
  if (newPercent == oldPercent) return 1;
  zoom_ = newPercent / 100.0;
  // An old percentage of 0 would give no ratio: the position is kept then.
  const double ratio = oldPercent > 0 ? double(newPercent) / double(oldPercent) : 1.0;
  // Scaled with the zoom so that the same part of the page stays at the top: position 300 going
  // from 100 to 150 percent becomes 450. It is computed here, before the resize below can move the
  // view.
  const int y = int(std::trunc(scrollPos_[kScrollBarVert] * ratio));
  zoom_ = std::clamp(zoom_, kMinZoom, kMaxZoom);
  if (canvas_ && IsCanvasPortLive(canvas_.get()) && IsWindow()) {
    if (const HDC dc = pwmessages::GetDC(m_hWnd)) {
      // zoom_ already holds the new factor, so the workspace is filled around the page at its new
      // size, which matters when the page shrinks.
      OnEraseBkgnd(dc);
      pwmessages::ReleaseDC(m_hWnd, dc);
    }
    ApplyZoomToCanvas(zoom_);
  }
  UINT type = SIZE_RESTORED;
  if (QWidget* frame = area_ ? area_->window() : nullptr) {
    if (frame->isMaximized()) type = SIZE_MAXIMIZED;
    else if (frame->isMinimized()) type = SIZE_MINIMIZED;
  }
  // Runs the resize path although the window keeps its size, so that the rulers and scroll bars
  // are brought up to date before the final scroll.
  OnSize(type, ClientWidth(), ClientHeight());
  const int x = int(std::trunc(scrollPos_[kScrollBarHorz] * ratio));
  ScrollViewTo(POINT{x, y});
  return 1;
}

void CLytEditView::ApplyZoomToCanvas(double factor) {
  if (!canvas_ || !drawing_) return;
  {
    // The drawing hangs on the port while the zoom is set, so that the zoom reaches the drawing
    // and not the canvas's own record, which comes back at the end of the scope.
    DrawingPortGuard guard(canvas_->GetPort(), drawing_, zoom_, Point{int16_t(origin_.y), int16_t(origin_.x)});
    canvas_->SetZoom(factor);
  }
  if (IsWindow()) pwmessages::InvalidateRect(m_hWnd, nullptr, true);
}

// ---- painting ----

LPoint CLytEditView::PaintOrigin(POINT scroll, int dpi, int zoomPercent) {
  if (dpi <= 0 || zoomPercent <= 0) return LPoint{0, 0};
  // Turns window pixels into units of 1/256 point at 100 percent. At 96 dpi and 100 percent a
  // pixel is 192 units, so 96 pixels give 18432, one inch; at 200 percent they give 9216. The
  // vertical part goes first in the result.
  const double scale = (72.0 / dpi) * (100.0 / zoomPercent) * 256.0;
  return LPoint{int32_t(std::trunc(scroll.y * scale)), int32_t(std::trunc(scroll.x * scale))};
}

RECT CLytEditView::GetPageRect() const {
  const SIZE page = GetCanvasPixelSize();
  const int sx = scrollPos_[kScrollBarHorz], sy = scrollPos_[kScrollBarVert];
  // In client coordinates, so the corner turns negative once scrolled: a page of 600 by 800 at
  // scroll (100, 50) gives (-100, -50, 500, 750).
  return RECT{-sx, -sy, page.cx - sx, page.cy - sy};
}

BOOL CLytEditView::OnEraseBkgnd(HDC dc) {
  const RECT page = GetPageRect();
  // The page is left out, because it is painted over in full and erasing it first would flicker.
  // The exclusion stays on the device context after the return.
  ExcludeClipRect(dc, page.left, page.top, page.right, page.bottom);
  RECT client{};
  pwmessages::GetClientRect(m_hWnd, &client);
  FillWorkspace(dc, client);
  return TRUE;
}

void CLytEditView::OnPaint() {
  PAINTSTRUCT ps{};
  const HDC dc = pwmessages::BeginPaint(m_hWnd, &ps);
  // BeginPaint and EndPaint run even when there is nothing to draw; otherwise the update region
  // would stay and WM_PAINT would keep coming.
  if (dc && canvas_ && drawing_) DrawPage(dc, ps.rcPaint);
  pwmessages::EndPaint(m_hWnd, &ps);
}

void CLytEditView::DrawPage(HDC dc, const RECT& update) {
  GrafPtr port = canvas_->GetPort();
  if (!port) return;
  DrawingPortGuard guard(port, drawing_, zoom_, Point{int16_t(origin_.y), int16_t(origin_.x)});
  const SIZE page = GetCanvasPixelSize();
  const POINT scroll = GetScrollPos();
  const RECT pageRect{-scroll.x, -scroll.y, page.cx - scroll.x, page.cy - scroll.y};
  RECT paint{std::max(update.left, pageRect.left), std::max(update.top, pageRect.top),
             std::min(update.right, pageRect.right), std::min(update.bottom, pageRect.bottom)};
  // An update area wholly beside the page gives inverted edges. They are collapsed to an empty
  // rectangle: left 520 with right 500 becomes right 520.
  if (paint.right < paint.left) paint.right = paint.left;
  if (paint.bottom < paint.top) paint.bottom = paint.top;
  const Rect area{int16_t(paint.top), int16_t(paint.left), int16_t(paint.bottom), int16_t(paint.right)};
  CPWCanvas* previous = canvas_->MakeCurrent(0);
  // Removes the clip that OnEraseBkgnd left on this context when BeginPaint had the background
  // erased; with it, the page itself would be cut out of the drawing.
  SelectClipRgn(dc, 0);
  WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port));
  if (w) {
    // The zoom is kept as a fraction, so 3/2 gives 150; a zero denominator counts as 100 percent.
    const int percent = w->zoomDenominator ? w->zoomNumerator * 100 / w->zoomDenominator : 100;
    w->scrollOrigin = PaintOrigin(scroll, GetScreenDpiX(), percent);
  }
  PushCurrentGraphics(pwgdiplus::Graphics::FromHDC(dc));
  if (pwgdiplus::Graphics* g = gCurrentGraphics) {
    const pwgdiplus::GraphicsState a = g->Save();
    // Two states are saved: restoring b lifts the clip after the page is painted, so that the
    // frame and shadow can lie outside it, and restoring a returns to the start.
    const pwgdiplus::GraphicsState b = g->Save();
    g->SetClip(pwgdiplus::RectF(float(paint.left), float(paint.top), float(Width(paint)), float(Height(paint))),
               pwgdiplus::CombineModeReplace);
    const WindowRecord* now = WindowRecordOf(GetPortWindowRecord(port));
    // Painting the background may change the record's device context, so it is kept and put back.
    // The record is looked up again after the call, as the earlier pointer may no longer hold.
    const uint32_t heldDC = now ? now->currentDC : 0;
    canvas_->PaintBackground(dc, &area);
    if (WindowRecord* again = WindowRecordOf(GetPortWindowRecord(port))) again->currentDC = heldDC;
    g->Restore(b);
    auto* pen = new pwgdiplus::Pen(pwgdiplus::Color(0xFF000000), 1.0f);
    g->DrawRectangle(pen, float(pageRect.left), float(pageRect.top), float(page.cx), float(page.cy));
    // Each pass draws one line to the right of the page and one below it, a pixel further out each
    // time. Both start kLytShadow pixels in from the corner, which gives the offset look of a
    // shadow.
    for (int i = 0; i < kLytShadow; ++i) {
      g->DrawLine(pen, float(pageRect.right + i), float(pageRect.top + kLytShadow), float(pageRect.right + i),
                  float(pageRect.bottom + i + 1));
      g->DrawLine(pen, float(pageRect.left + kLytShadow), float(pageRect.bottom + i), float(pageRect.right + i),
                  float(pageRect.bottom + i));
    }
    delete pen;
    g->Restore(a);
    // Flushed before the selection marks are drawn on the same device context, so that the page
    // cannot land on top of them.
    g->Flush();
    delete g;
    // Cleared before the pop, so that the pop does not meet a pointer to the graphics object
    // deleted above.
    gCurrentGraphics = nullptr;
  }
  PopCurrentGraphics();
  if (WindowRecord* r = WindowRecordOf(GetPortWindowRecord(port))) {
    const uint32_t saved = r->currentDC;
    // The marks are drawn through the record's device context, so it is set to the paint context
    // for the call and put back afterwards.
    r->currentDC = dc;
    // The marks of the objects in the painted area: a click's tracking limit does not hold here.
    canvas_->SetUpdateClip(&area);
    Handle list = H(WindowRecordOf(GetPortWindowRecord(port))->objectList);
    HiliteSelectedObjects(port, list);
    if (WindowRecord* again = WindowRecordOf(GetPortWindowRecord(port))) again->currentDC = saved;
  }
  if (previous) previous->MakeCurrent(0);
}
