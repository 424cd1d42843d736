/*
 * Runs a wizard's sheet by translating the dialog's Qt events into window messages and handling
 * them in WindowProc. The first show sets laidOut_, runs LayoutWizard for the vertical places,
 * then sends WZM_PLACEBUTTONS, whose handler spreads the buttons sideways and registers the tip;
 * the two steps must keep that order. Shows also post WZM_RUNLOOP, which starts a timer whose
 * passes do idle work while loopRunning_ holds. Closing clears loopRunning_ and tears down timer,
 * event filter, tip and window in turn, after which a self-owning sheet is deleted.
 */
#include "ui/wizard/wizard_sheet.h"

#include <QDialog>
#include <QEvent>
#include <QLabel>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QStackedWidget>
#include <QTimer>

#include "core/pwmessages.h"
#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/win_app.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_panel.h"
#include "ui/wizard/wzd_finish.h"

IMPLEMENT_DYNAMIC(WzdBaseWizardSheet, CPropertySheet)

namespace {

// Listed from left to right: OnPlaceButtons pairs entry i with offset i of ButtonRowOffsets, so
// the two orders must change together.
constexpr int kButtonIds[5] = {IDHELP, IDCANCEL, ID_WIZBACK, ID_WIZNEXT, ID_WIZFINISH};

// RECT's right and bottom are exclusive, while QRect::right() is left + width - 1. Adding the
// width keeps the size: left 10 and width 20 give right 30, not 29.
RECT ToRect(const QRect& r) { return RECT{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Places a widget at a rectangle of the sheet's client coordinates, whatever its parent.
void PlaceInSheet(QWidget* widget, QWidget* sheet, const QRect& rect) {
  // setGeometry works in the parent's coordinates, so the parent's offset in the sheet is taken
  // off. With a parent at y 40, a target y of 100 becomes 60 in the parent.
  const QPoint origin = widget->parentWidget() && widget->parentWidget() != sheet
                            ? widget->parentWidget()->mapTo(sheet, QPoint(0, 0))
                            : QPoint(0, 0);
  // Qt clamps setGeometry to the size limits, so earlier limits are lifted to let the rectangle
  // apply exactly.
  widget->setMinimumSize(0, 0);
  widget->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  widget->setGeometry(rect.translated(-origin));
}

}  // namespace

// The dialog's events as the sheet's window messages.
class WizardSheetEvents : public QObject {
 public:
  WizardSheetEvents(WzdBaseWizardSheet* sheet, QObject* parent) : QObject(parent), sheet_(sheet) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The parent is the dialog the filter is installed on; events of other objects pass untouched.
    if (watched != parent()) return false;
    const HWND hwnd = sheet_->m_hWnd;
    switch (event->type()) {
      case QEvent::Show:
        // The registry window gets its place before the show message, whose handler may lay the
        // sheet out.
        sheet_->SyncWindowGeometry();
        pwmessages::SendMessage(hwnd, WM_SHOWWINDOW, 1, 0);
        break;
      case QEvent::Hide: pwmessages::SendMessage(hwnd, WM_SHOWWINDOW, 0, 0); break;
      case QEvent::Move:
      case QEvent::Resize: sheet_->SyncWindowGeometry(); break;
      case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const QPoint p = mouse->position().toPoint();
        WPARAM keys = 0;
        if (mouse->buttons() & Qt::LeftButton) keys |= 0x0001;
        if (mouse->buttons() & Qt::RightButton) keys |= 0x0002;
        // WORD keeps the low 16 bits, so a negative coordinate in a drag beyond the edge travels
        // as two's complement: -1 becomes 0xFFFF.
        pwmessages::SendMessage(hwnd, WM_MOUSEMOVE, keys, MAKELPARAM(WORD(p.x()), WORD(p.y())));
        break;
      }
      case QEvent::Close:
        // The close box closes as WM_CLOSE does, once the event is done with the widget.
        event->ignore();
        // Posted, not sent: handling WM_CLOSE can delete the sheet, which must not happen while Qt
        // is still delivering this event to the dialog.
        pwmessages::PostMessage(hwnd, WM_CLOSE, 0, 0);
        return true;
      default: break;
    }
    // False lets the dialog handle the event itself as well.
    return false;
  }

 private:
  // Not owned. The sheet deletes this filter in its destructor and before its window goes, so the
  // pointer does not outlive the sheet.
  WzdBaseWizardSheet* sheet_;
};

void WzdLaunchInfo::SetText(char16_t (&field)[260], const QString& text) {
  // One of the 260 units is kept for the terminator: a text of 300 units is cut to 259 and the
  // zero goes to field[259].
  const qsizetype n = std::min<qsizetype>(text.size(), 259);
  for (qsizetype i = 0; i < n; ++i) field[i] = text[i].unicode();
  field[n] = 0;
}

QString WzdLaunchInfo::TextOf(const char16_t (&field)[260]) {
  // The scan is bounded by the array, so a field filled to the last unit without a terminator
  // yields 260 units and no read past the end.
  qsizetype n = 0;
  while (n < 260 && field[n]) ++n;
  return QString::fromUtf16(field, n);
}

BOOL EnableWizardButtons(CWnd* sheet, UINT flags) {
  // A null sheet or a window that is not a CDialog also ends here with FALSE.
  auto* dialog = dynamic_cast<CDialog*>(sheet);
  if (!dialog) return FALSE;
  const struct {
    int id;
    UINT bit;
  } buttons[3] = {{ID_WIZBACK, 1}, {ID_WIZNEXT, 2}, {ID_WIZFINISH, 4}};
  // Each button is set both ways, not just enabled: flags 5 enable Back and Finish and disable
  // Next. When one is missing, those before it in the table have already been changed.
  for (const auto& b : buttons) {
    QWidget* w = dialog->GetDlgItem(b.id);
    if (!w) return FALSE;
    w->setEnabled((flags & b.bit) != 0);
  }
  return TRUE;
}

WzdBaseWizardSheet::WzdBaseWizardSheet(const WzdLaunchInfo& info)
    : CPropertySheet(info.caption, info.parent, info.firstPage) {
  SetWizardMode();
  // Set in the constructor because the header flags have to be in place before the window is
  // created.
  m_psh.dwFlags |= PSH_HASHELP;
  if (info.finish) {
    finish_ = info.finish;
    // The action learns its sheet here, while the derived wizard's constructor has not yet run, so
    // SetSheet must not rely on the derived part.
    finish_->SetSheet(this);
  }
  const QString file = WzdLaunchInfo::TextOf(info.optionsFile);
  const QString stream = WzdLaunchInfo::TextOf(info.optionsStream);
  // The sheet owns the options manager and deletes it in the destructor. An empty package path
  // selects the one-argument form for a stand-alone file.
  options_ = file.isEmpty() ? new OptionsManager(stream) : new OptionsManager(file, stream);
  owner_ = info.owner;
}

WzdBaseWizardSheet::~WzdBaseWizardSheet() {
  if (passTimer_) passTimer_->stop();
  // events_ is a QPointer, so it is null when the dialog has already deleted the filter, and
  // deleting null does nothing. Otherwise the filter goes now, before the base destructor can
  // cause events that would reach a half-destroyed sheet.
  delete events_.data();
  delete options_;
  options_ = nullptr;
  // Without self-ownership the finish action stays the opener's and is only forgotten.
  if (selfOwning_) delete finish_;
  finish_ = nullptr;
  // The opener may have put another sheet into its variable meanwhile, so it is cleared only while
  // it still names this one.
  if (slot_ && *slot_ == this) *slot_ = nullptr;
  tip_.DestroyTip();
}

// ---- Operations ----

BOOL WzdBaseWizardSheet::InvalidatePanelOptions(UINT panel, BOOL invalid) {
  const int index = FindPanelIndex(panel);
  if (index < 0) return FALSE;
  // FindPanelIndex is virtual and may answer a page that is no wizard panel; such a page is left
  // alone and the result is still TRUE.
  if (auto* p = dynamic_cast<WzdBaseWizardPanel*>(GetPanel(index))) p->SetOptionsStale(invalid);
  return TRUE;
}

// The height is that of the whole window with its frame, as LayoutWizard takes the non-client part
// off it. A base-unit height of 16 gives factor 18, so a text line of 15 pixels makes 270.
int WzdBaseWizardSheet::GetWizardHeight() {
  // 1.
  const int factor = WizardHeightFactor(DialogBaseUnits().height());
  // 2.
  QWidget* dialog = GetSafeWidget();
  // Before the window exists the dialog font stands in, so the height can be asked for early.
  const QFontMetrics metrics(dialog ? dialog->font() : DialogFont());
  const int textHeight = metrics.size(Qt::TextSingleLine, QStringLiteral("Type")).height();
  // 3.
  return int(double(textHeight) * factor);
}

void WzdBaseWizardSheet::GetFinishTipText(QString& text) {
  QWidget* finish = GetDlgItem(ID_WIZFINISH);
  // A missing or disabled Finish gets an empty text, and a tooltip with no text is not displayed.
  if (finish && finish->isEnabled())
    text = QStringLiteral(
        "Testing snappy Tooltip Text Testing snappy Tooltip Text Testing snappy Tooltip Text Testing snappy "
        "Tooltip Text Testing snappy Tooltip Text (replace this text in derived classes...)");
  else
    text.clear();
}

// Pages that are not wizard panels are skipped, and with duplicate ids the first page wins. The
// index counts all pages, so it fits GetPage and GetPanel.
int WzdBaseWizardSheet::FindPanelIndex(UINT panel) {
  for (int i = 0; i < GetPageCount(); ++i)
    if (auto* p = dynamic_cast<WzdBaseWizardPanel*>(GetPage(i)); p && p->GetPanelID() == panel) return i;
  return -1;
}

// Does nothing here; a derived wizard overrides it to answer the Help button.
void WzdBaseWizardSheet::ShowPanelHelp(CPropertyPage*) {}

CObject* WzdBaseWizardSheet::GetOwnerObject() { return owner_; }

// The owner object is only referred to, never deleted by the sheet. The previous one is returned
// so that a caller can put it back.
CObject* WzdBaseWizardSheet::SetOwnerObject(CObject* owner) {
  CObject* previous = owner_;
  owner_ = owner;
  return previous;
}

BOOL WzdBaseWizardSheet::CreateWizard() {
  // The pages must be in place before Create builds the window. AddPanels is pure virtual here, so
  // this class's constructor could not make the call.
  AddPanels();
  return Create(WS_VISIBLE);
}

CPropertyPage* WzdBaseWizardSheet::GetPanel(int index) {
  if (index < 0 || index >= GetPageCount()) AfxThrowInvalidArgException();
  return GetPage(index);
}

void WzdBaseWizardSheet::SetOwnerSlot(WzdBaseWizardSheet** slot) {
  // The variable must already hold a sheet when it is passed; a null slot, or one holding null,
  // switches self-ownership off again.
  if (slot && *slot) {
    slot_ = slot;
    selfOwning_ = TRUE;
  } else {
    slot_ = nullptr;
    selfOwning_ = FALSE;
  }
  // The finish action's ownership of its data source follows the sheet's, so that both are given
  // up together.
  if (finish_) finish_->SetOwnsDataSource(selfOwning_);
}

QRect WzdBaseWizardSheet::ControlRect(int id) const {
  QWidget* dialog = GetSafeWidget();
  QWidget* w = GetDlgItem(id);
  if (!dialog || !w) return QRect();
  // mapTo goes through all parents up to the dialog, so a nested control also yields sheet
  // coordinates. The empty QRect above is invalid, which callers test with isValid().
  return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size());
}

RECT WzdBaseWizardSheet::AreaOfRow(const QRect& help) {
  // The divider, when there is one, already spans the row and gives its left and right ends
  // directly.
  if (const QRect divider = ControlRect(kIdWizardDivider); divider.isValid()) return ToRect(divider);
  QWidget* dialog = GetSafeWidget();
  const int width = dialog ? dialog->width() : 0, height = dialog ? dialog->height() : 0;
  const int helpRight = help.isValid() ? help.left() + help.width() : 0;
  // Without a divider, Help's right margin is used on both sides, which needs Help still at the
  // right end of the row. In a client 500 wide with Help ending at 490, the inset is 10 and the
  // row runs from 10 to 490.
  const int inset = width - helpRight;
  return RECT{inset, 0, width - inset, height};
}

RECT WzdBaseWizardSheet::GetButtonArea() {
  // An empty rectangle means not computed yet, which is the state ClearButtonArea restores.
  if (buttonArea_.right > buttonArea_.left && buttonArea_.bottom > buttonArea_.top) return buttonArea_;
  // 1.
  const QRect help = ControlRect(IDHELP);
  // The message does not end the call: the divider can still give an area without Help.
  if (!help.isValid()) pwui::MessageBox(m_hWnd, QStringLiteral("Property sheet error"), QString(), MB_OK);
  // 2.
  RECT area = AreaOfRow(help);
  // 3.
  QWidget* dialog = GetSafeWidget();
  // The divider's rectangle ends at its own lower edge, so the area is stretched to the foot of
  // the dialog.
  area.bottom = dialog ? dialog->height() : area.bottom;
  buttonArea_ = area;
  return buttonArea_;
}

std::array<int, 5> WzdBaseWizardSheet::ButtonRowOffsets(int rowWidth, int w) {
  // Back and Next touch, so five buttons leave three gaps. A row of 480 with buttons of 75 has
  // gaps of 35 and offsets 0, 110, 220, 295 and 405, the last button ending at 480. Division may
  // leave up to two pixels at the right, and a row narrower than five buttons makes the gap
  // negative, so buttons overlap.
  const int gap = (rowWidth - 5 * w) / 3;
  return {0, w + gap, 2 * w + 2 * gap, 3 * w + 2 * gap, 4 * w + 3 * gap};
}

void WzdBaseWizardSheet::HideFinishTip() {
  // The tip may not have been created yet or may be gone already, hence the window test.
  if (pwmessages::IsWindow(tip_.m_hWnd)) tip_.ShowTip(FALSE);
}

// ---- Layout ----

void WzdBaseWizardSheet::LayoutWizard() {
  QWidget* dialog = GetSafeWidget();
  if (!dialog) return;
  // 1.
  QRect work;
  if (QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen())
    work = screen->availableGeometry();
  else {
    // Used only when Qt knows no screen at all.
    const RECT w = pwscreen::Screen().workArea;
    work = QRect(w.left, w.top, w.right - w.left, w.bottom - w.top);
  }
  // 2.
  const QSize nonClient = dialog->frameGeometry().size() - dialog->size();
  // 3.
  const QRect back = ControlRect(ID_WIZBACK);
  // Back's height is the measure for all the vertical spacing below, so without Back nothing is
  // moved.
  if (!back.isValid()) return;
  const int half = int(back.height() * 0.5);
  // 4.
  const int h = GetWizardHeight();
  // p is the base line that pages, divider and buttons are placed from. With h 270, a Back height
  // of 24 and a non-client height of 30, half is 12 and p is 270 - 84 = 186. The client is then
  // 240 high, the divider lies at 197, the buttons run from 210 to 234, and 6 pixels remain below.
  const int p = h - int((back.height() + nonClient.height()) + half * 2.5);
  // The client area the wizard takes; the page stack covers it all.
  const int clientHeight = h - nonClient.height();
  // A fixed size also keeps the user from resizing the sheet, whose layout is not redone on a
  // resize. The lower bound of 1 covers a frame taller than the wizard.
  dialog->setFixedSize(dialog->width(), std::max(clientHeight, 1));
  if (QStackedWidget* stack = GetPageStack()) stack->setGeometry(0, 0, dialog->width(), dialog->height());
  // 5.
  for (int i = 0; i < GetPageCount(); ++i) {
    QWidget* page = GetPage(i)->GetSafeWidget();
    if (!page) continue;
    const QPoint at = page->mapTo(dialog, QPoint(0, 0));
    const QRect placement(at.x(), 0, page->width(), p + 6);
    PlaceInSheet(page, dialog, placement);
    for (int j = 0; j < GetPageCount(); ++j)
      if (auto* panel = dynamic_cast<WzdBaseWizardPanel*>(GetPage(j))) panel->SetPlacement(placement);
    break;
  }
  // 6.
  if (QWidget* divider = GetDlgItem(kIdWizardDivider)) {
    const QRect r = ControlRect(kIdWizardDivider);
    PlaceInSheet(divider, dialog, QRect(r.x(), p + half - 1, r.width(), r.height()));
  }
  // 7.
  for (int id : kButtonIds)
    if (QWidget* button = GetDlgItem(id)) {
      // Only the height in the sheet changes here; x is kept until OnPlaceButtons spreads the row.
      const QRect r = ControlRect(id);
      PlaceInSheet(button, dialog, QRect(r.x(), p + 2 * half, r.width(), r.height()));
    }
  // 8.
  const int frameWidth = dialog->frameGeometry().width();
  // QWidget::move places the frame, so h with its non-client part is the right height to subtract.
  // On a work area of 1050 pixels from 0, a height of 270 puts the top at 775 and leaves 5 pixels
  // below.
  dialog->move(work.left() + (work.width() - frameWidth) / 2, work.top() + work.height() - h - 5);
  dialog->raise();
  SyncWindowGeometry();
}

// Runs after LayoutWizard, because it takes the row's y from where Help then stands. Without Help
// there is no measure for the row and -1 is returned.
LRESULT WzdBaseWizardSheet::OnPlaceButtons() {
  QWidget* dialog = GetSafeWidget();
  // 1.
  const QRect help = ControlRect(IDHELP);
  if (!dialog || !help.isValid()) {
    pwui::MessageBox(m_hWnd, QStringLiteral("Prop sheet creation error"), QString(), MB_OK);
    return -1;
  }
  // 2.
  const RECT area = AreaOfRow(help);
  buttonArea_ = RECT{area.left, area.bottom, area.right, help.top()};
  // 3.
  const int w = help.width();
  // Help's width sets the spacing for all five, while each button keeps its own width.
  const std::array<int, 5> offsets = ButtonRowOffsets(area.right - area.left, w);
  // 4. The tab order follows the row from left to right.
  QWidget* previous = nullptr;
  for (int i = 0; i < 5; ++i) {
    QWidget* button = GetDlgItem(kButtonIds[i]);
    // A missing button leaves its place empty, and the tab order links its two neighbours.
    if (!button) continue;
    PlaceInSheet(button, dialog, QRect(area.left + offsets[size_t(i)], help.top(), button->width(), button->height()));
    // Finish is shown explicitly so that it stands beside Next; whether it can be pressed is set
    // separately.
    if (kButtonIds[i] == ID_WIZFINISH) button->setVisible(true);
    if (previous) QWidget::setTabOrder(previous, button);
    previous = button;
  }
  // 5.
  if (!toolRegistered_)
    if (QWidget* finish = GetDlgItem(ID_WIZFINISH)) {
      TOOLINFOW info{};
      info.cbSize = 48;
      // With this flag uId is read as the window handle of the control, here Finish, not as a
      // number.
      info.uFlags = TTF_IDISHWND;
      info.hwnd = m_hWnd;
      info.uId = uintptr_t(pwmessages::ControlWindow(finish));
      info.hinst = kWizardAppInstance;
      // The tip stores no text but asks for it by TTN_NEEDTEXTW each time, which OnNotify answers,
      // so the summary is current when it appears.
      info.lpszText = LPSTR_TEXTCALLBACKW;
      pwmessages::SendMessage(tip_.m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
      toolRegistered_ = TRUE;
    }
  // 6.
  tip_.Enable(TRUE);
  dialog->showNormal();
  return 0;
}

// ---- Messages ----

void WzdBaseWizardSheet::BuildWindow() {
  // The base builds the dialog and its page stack, so everything below depends on this call coming
  // first.
  CPropertySheet::BuildWindow();
  QWidget* dialog = GetSafeWidget();
  if (!dialog) return;
  // Moves over the sheet itself reach it, as they did outside its pages and buttons: the stack
  // and the pages' holders pass them on, the pages and buttons keep theirs.
  dialog->setMouseTracking(true);
  if (QStackedWidget* stack = GetPageStack()) {
    stack->setMouseTracking(true);
    for (int i = 0; i < stack->count(); ++i) stack->widget(i)->setMouseTracking(true);
  }
  // The dialog is the filter's parent and deletes it along with itself; events_ then turns null by
  // itself.
  auto* events = new WizardSheetEvents(this, dialog);
  dialog->installEventFilter(events);
  events_ = events;
  // The tip's window comes with the sheet's, owned by it; its delays are the thread tip's, which
  // the class library has none of here.
  if (tip_.Create(m_hWnd)) {
    // Delays in milliseconds: the tip waits half a second and stays for four.
    pwmessages::SendMessage(tip_.m_hWnd, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    pwmessages::SendMessage(tip_.m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOPOP, 4000);
  }
}

BOOL WzdBaseWizardSheet::OnInitDialog() { return CPropertySheet::OnInitDialog(); }

void WzdBaseWizardSheet::SyncWindowGeometry() {
  QWidget* dialog = GetSafeWidget();
  if (!dialog || !pwmessages::IsWindow(m_hWnd)) return;
  // The client area's corner, not the frame's, so that client coordinates in the messages match
  // the dialog's own.
  const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
  pwmessages::MoveWindow(m_hWnd, origin.x(), origin.y(), dialog->width(), dialog->height(), false);
}

LRESULT WzdBaseWizardSheet::OnShowWindow(BOOL show) {
  if (show && !laidOut_) {
    // Set before the layout, because showing the dialog during it comes back here and would
    // otherwise lay it out again.
    laidOut_ = TRUE;
    LayoutWizard();
    // Sent, so the buttons are in place before this handler goes on; the loop message below is
    // posted and waits its turn.
    pwmessages::SendMessage(m_hWnd, WZM_PLACEBUTTONS, 0, 0);
    if (QWidget* dialog = GetSafeWidget()) dialog->update();
    // The layout's own show of the window comes back as a later show, which starts the passes.
  }
  if (show) {
    if (IsMainWindowInPlace()) {
      loopRunning_ = FALSE;
    } else {
      loopRunning_ = TRUE;
      pwmessages::PostMessage(m_hWnd, WZM_RUNLOOP, 0, 0);
    }
  } else {
    // The timer is not stopped here: its next pass sees the flag and stops it.
    loopRunning_ = FALSE;
  }
  return 0;
}

LRESULT WzdBaseWizardSheet::OnRunLoop() {
  // One pass at a time from a timer stands for the nested loop: the application's own loop keeps
  // running the events, the passes give it the idle work.
  if (!loopRunning_) return 1;
  if (!passTimer_) {
    passTimer_ = std::make_unique<QTimer>();
    passTimer_->setInterval(kPassIntervalMs);
    // The timer belongs to the sheet and takes the connection with it, so the captured pointer
    // does not outlive the sheet.
    QObject::connect(passTimer_.get(), &QTimer::timeout, passTimer_.get(), [this] { RunLoopPass(); });
  }
  // Repeated shows leave a running timer alone, since start would begin its interval afresh.
  if (!passTimer_->isActive()) passTimer_->start();
  return 1;
}

// OnIdle is called with rising counts until it returns FALSE, at most 100 times, so that a busy
// application still gets back to its events. With passes every 50 ms, the tip is activated about
// every 500 ms.
void WzdBaseWizardSheet::RunLoopPass() {
  // 3. and 4.
  if (!loopRunning_ || !pwmessages::IsWindow(m_hWnd)) {
    loopRunning_ = FALSE;
    passTimer_->stop();
    return;
  }
  // 5.
  if (CWinApp* app = AfxGetApp())
    for (LONG count = 0; count < 100 && app->OnIdle(count); ++count) {
    }
  // 6.
  if (++passes_ % kPassesPerTipActivation == 0 && pwmessages::IsWindow(tip_.m_hWnd))
    pwmessages::SendMessage(tip_.m_hWnd, TTM_ACTIVATE, 1, 0);
}

LRESULT WzdBaseWizardSheet::OnNotify(WPARAM, LPARAM lParam, bool* handled) {
  auto* disp = reinterpret_cast<NMTTDISPINFOW*>(lParam);
  *handled = false;
  // Only the common header is read up to here; the rest of the structure is valid for this code
  // alone. Other notifications stay unhandled and go on to the base class.
  if (!disp || disp->hdr.code != TTN_NEEDTEXTW) return 0;
  *handled = true;
  if (disp->hdr.hwndFrom == tip_.m_hWnd) {
    // The tip reads the text after this function has returned, so it is kept in a member; a local
    // string would leave a dangling pointer.
    GetFinishTipText(tipText_);
    disp->lpszText = reinterpret_cast<const char16_t*>(tipText_.utf16());
  } else {
    // Other tips get an empty text from the structure's own buffer, which lives as long as the
    // request.
    disp->szText[0] = 0;
    disp->lpszText = disp->szText;
    if (pwmessages::IsWindow(tip_.m_hWnd)) pwmessages::SendMessage(tip_.m_hWnd, TTM_ACTIVATE, 1, 0);
  }
  return 0;
}

// The timer, the filter and the tip go before the window, so that its destruction does not call
// back into the sheet.
void WzdBaseWizardSheet::DestroyWizardWindow() {
  if (passTimer_) passTimer_->stop();
  delete events_.data();
  tip_.DestroyTip();
  DestroySheetWindow();
  // A sheet that does not own itself survives this, and its next show runs the layout again.
  laidOut_ = FALSE;
  ClearButtonArea();
  // Must stay last, as the object may be gone when it returns.
  PostNcDestroy();
}

void WzdBaseWizardSheet::PostNcDestroy() {
  if (selfOwning_) delete this;
}

LRESULT WzdBaseWizardSheet::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOWWINDOW: return OnShowWindow(wParam != 0);
    case WZM_PLACEBUTTONS: return OnPlaceButtons();
    case WZM_RUNLOOP: return OnRunLoop();
    case WM_MOUSEMOVE: {
      if (!pwmessages::IsWindow(tip_.m_hWnd)) return 0;
      // The tip sees only the moves relayed to it, so the message is rebuilt as a full MSG for
      // TTM_RELAYEVENT.
      MSG msg{};
      msg.hwnd = m_hWnd;
      msg.message = WM_MOUSEMOVE;
      msg.wParam = wParam;
      msg.lParam = lParam;
      msg.time = pwmessages::GetMessageTime();
      pwmessages::SendMessage(tip_.m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
      return 0;
    }
    case WM_NOTIFY: {
      bool handled = false;
      const LRESULT result = OnNotify(wParam, lParam, &handled);
      if (handled) return result;
      break;
    }
    case WM_KICKIDLE:
      if (pwmessages::IsWindow(tip_.m_hWnd)) pwmessages::SendMessage(tip_.m_hWnd, TTM_ACTIVATE, 1, 0);
      return 0;
    case WM_CLOSE:
      loopRunning_ = FALSE;
      pwmessages::SendMessage(m_hWnd, WM_NULL, 0, 0);
      // Stored before the window is destroyed, since a self-owning sheet cannot be written to
      // afterwards.
      closeResult_ = IDCANCEL;
      if (IsModeless()) {
        DestroyWizardWindow();  // may delete the sheet
        return 0;
      }
      EndDialog(IDCANCEL);
      return 0;
    case WM_DESTROY:
      loopRunning_ = FALSE;
      pwmessages::SendMessage(m_hWnd, WM_NULL, 0, 0);
      // Goes on to the base class, which does its own part of the destruction.
      break;
    case WM_COMMAND:
      if (LOWORD(wParam) == kIdHelp || LOWORD(wParam) == IDHELP) {
        ShowPanelHelp(GetActivePage());
        return 0;
      }
      break;
    default: break;
  }
  return CPropertySheet::WindowProc(message, wParam, lParam);
}
