/*
 * Draws a button with the current canvas's name and opens two menus on it: one lists the canvases
 * and adds new ones, the other starts renaming the current one. The button keeps no canvas list;
 * it asks the owner window by sent messages and posts it the selections and additions. Menu
 * choices from both menus end in OnCommand. Renaming runs from OpenTitleEdit through CMenuEdit to
 * OnTitleDone, which sends the new name to the owner. The flags menuOpen_ and editing_ switch
 * hover tracking off while a menu or the edit is in use.
 */
#include "ui/controls/menu_button.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include "core/pwmessages.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/text.h"
#include "platform/messages/control_window.h"
#include "platform/messages/queue.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/messages.h"
#include "platform/win32/metrics.h"
#include "core/view_messages.h"

namespace {

constexpr UINT kItemImages = 2890;
constexpr int kStrEditTitle = 1000, kStrEditBackgroundTitle = 1021;
constexpr int kStrAddCanvas = 1005, kStrAddBackground = 1014;
constexpr int kStrCanvasPrompt = 4282, kStrBackgroundPrompt = 4290;
constexpr int kNameLength = 256;
constexpr int kTransparent = 1;

QColor Sys(int index) {
  // A COLORREF keeps red in the lowest byte: 0x00112233 gives red 0x33, green 0x22, blue 0x11.
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// A string up to its first line break; empty when it does not load.
QString FirstLine(int id) { return pwresources::LoadStringResource(id).value_or(QString()).section(u'\n', 0, 0); }

void Draw3dRect(QPainter& p, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
  if (r.width() <= 0 || r.height() <= 0) return;
  // The top and left lines stop one pixel short, so the top right and bottom left corners take the
  // second colour. In a 10 by 5 rectangle at the origin, the top line covers x 0 to 8 and the
  // right line fills x = 9.
  p.fillRect(QRect(r.left(), r.top(), r.width() - 1, 1), topLeft);
  p.fillRect(QRect(r.left(), r.top(), 1, r.height() - 1), topLeft);
  p.fillRect(QRect(r.right(), r.top(), 1, r.height()), bottomRight);
  p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), bottomRight);
}

}  // namespace

// ---- The title edit ----

CMenuEdit::CMenuEdit(CMenuButton* button) : CMBCSEdit(button), button_(button) {}

// Ends the edit from the event loop, not from inside its own key or focus handler. The count of
// openings is captured: if it was 3 and the edit has been opened again since, opened_ is 4 and the
// stale end is dropped.
void CMenuEdit::PostEnd() {
  const int opened = opened_;
  QTimer::singleShot(0, this, [this, opened] {
    if (opened == opened_) OnEnd();
  });
}

LRESULT CMenuEdit::OnEnd() {
  // Enter and the loss of focus can each post an end; the one that runs second finds the edit
  // hidden and stops here.
  if (!isVisible()) return 1;
  const QString typed = QLineEdit::text();
  hide();
  if (button_) button_->OnTitleDone(typed, 0);
  return 1;
}

bool CMenuEdit::event(QEvent* event) {
  // Enter ends the edit before a dialog or frame sees it as its default key.
  if (event->type() == QEvent::ShortcutOverride) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      // Accepting the override makes Qt deliver the key as an ordinary key press, which
      // keyPressEvent turns into the end of the edit.
      event->accept();
      return true;
    }
  }
  return CMBCSEdit::event(event);
}

void CMenuEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    PostEnd();
    event->accept();
    return;
  }
  CMBCSEdit::keyPressEvent(event);
}

void CMenuEdit::focusOutEvent(QFocusEvent* event) {
  CMBCSEdit::focusOutEvent(event);
  if (isVisible()) PostEnd();
}

// ---- The button ----

CMenuButton::CMenuButton(QWidget* parent) : QWidget(parent) {
  // Without tracking, Qt sends move events only while a button is held, and Track would miss the
  // pointer moving over the face.
  setMouseTracking(true);
  setAttribute(Qt::WA_Hover, false);
}

CMenuButton::~CMenuButton() {
  // The menu gives the window its procedure back first; then the control's own goes back, so
  // nothing reaches this half-destroyed button.
  menu_.Reset();
  if (m_hWnd && controlProc_) pwmessages::SetWindowProc(m_hWnd, controlProc_);
}

BOOL CMenuButton::Create(QWidget* parent, UINT id, HWND owner) {
  if (parent) setParent(parent);
  setProperty("pwCommandId", id);
  owner_ = owner;
  m_hWnd = pwmessages::ControlWindow(this, QStringLiteral("PWMenuButton"));
  if (!m_hWnd) return FALSE;
  // The button's procedure goes in before the menu is created, since the menu hooks the same
  // window on top of it; the destructor undoes them in the reverse order.
  controlProc_ = pwmessages::SetWindowProc(m_hWnd, [this](HWND, UINT message, WPARAM wParam, LPARAM lParam) {
    return ButtonProc(message, wParam, lParam);
  });
  return menu_.CreatePopup(0, this, kItemImages);
}

LRESULT CMenuButton::ButtonProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // An unknown command returns FALSE here and is not passed on to the control's own procedure.
      return OnCommand(wParam, lParam);
    case PWM_MENUDRAWIMAGE:
      return DrawCanvasNumber(reinterpret_cast<const PWMenuImageDrawInfo*>(wParam));
    default:
      return controlProc_ ? controlProc_(m_hWnd, message, wParam, lParam) : 0;
  }
}

LRESULT CMenuButton::SendOwner(UINT message, WPARAM wParam, LPARAM lParam) const {
  // Without a live owner each question is answered 0, which callers read as canvas 0, no canvases,
  // not background mode, or a refused rename.
  return owner_ && pwmessages::IsWindow(owner_) ? pwmessages::SendMessage(owner_, message, wParam, lParam) : 0;
}

void CMenuButton::PostOwner(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (owner_ && pwmessages::IsWindow(owner_)) pwmessages::PostMessage(owner_, message, wParam, lParam);
}

bool CMenuButton::BackgroundMode() const { return SendOwner(PWM_VIEWBACKGROUNDMODE, 0, 0) != 0; }

void CMenuButton::GetCurrentName(QString& name) {
  const LRESULT index = SendOwner(PWM_VIEWCURRENTINDEX, 0, 0);
  // The buffer is on the stack, so the owner has to fill it during a sent message; a posted one
  // would come too late. It starts zeroed and its last element is forced to 0, so the name is
  // empty without an answer and 255 characters at most.
  char16_t buffer[kNameLength] = {};
  SendOwner(PWM_GETCANVASNAME, WPARAM(index), reinterpret_cast<LPARAM>(buffer));
  buffer[kNameLength - 1] = 0;
  name = QString::fromUtf16(buffer);
}

void CMenuButton::GetStatusText(QString& text) {
  const auto loaded = pwresources::LoadStringResource(BackgroundMode() ? kStrBackgroundPrompt : kStrCanvasPrompt);
  text = loaded ? loaded->section(u'\n', 0, 0) : QStringLiteral("クリックして表示するキャンバスを選択します");
}

QRect CMenuButton::FaceRect() const { return rect(); }

QString CMenuButton::FittedName(const QString& name, int width, int* x) const {
  const QFontMetrics metrics(font());
  const int whole = metrics.horizontalAdvance(name);
  // With a width of 100, a name of 60 fits (60 + 18 < 100) and starts at 20. A name of 90 is cut
  // from the end until its width plus the dots plus 12 is below 100; with dots of 9 and 78 left,
  // it starts at (100 - 78) / 2 - 6 = 5. The spare room leaves space for the arrow.
  if (whole + 18 < width || width <= 0) {
    if (x) *x = (width - whole) / 2;
    return name;
  }
  const int dots = metrics.horizontalAdvance(QStringLiteral("..."));
  QString shortened = name;
  while (!shortened.isEmpty() && metrics.horizontalAdvance(shortened) + dots + 12 >= width) shortened.chop(1);
  if (x) *x = (width - metrics.horizontalAdvance(shortened)) / 2 - 6;
  return shortened + QStringLiteral("...");
}

QString CMenuButton::text() {
  GetCurrentName(name_);
  // The margins equal the two insets paintEvent applies, 2 at each side, so this gives the text as
  // painted: a button 100 wide measures against 96.
  return FittedName(name_, FaceRect().adjusted(2, 1, -2, -1).width());
}

void CMenuButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const QRect face = FaceRect();
  p.fillRect(face, Sys(COLOR_BTNFACE));
  // 1.
  QColor outerTL = Sys(COLOR_MENU), outerBR = Sys(COLOR_MENU);
  QColor innerTL = Sys(COLOR_BTNHIGHLIGHT), innerBR = Sys(COLOR_BTNSHADOW), ink = Sys(COLOR_BTNTEXT);
  if (face_ == kPressed) {
    innerTL = Sys(COLOR_3DDKSHADOW);
    innerBR = Sys(COLOR_BTNHIGHLIGHT);
  } else if (face_ == kHot) {
    outerTL = Sys(COLOR_BTNHIGHLIGHT);
    outerBR = Sys(COLOR_3DDKSHADOW);
    innerBR = Sys(COLOR_BTNSHADOW);
  } else if (face_ == kDisabledLook) {
    ink = innerTL = innerBR = Sys(COLOR_GRAYTEXT);
  }
  // 2.
  const QRect outer = face.adjusted(1, 0, -1, 0);
  Draw3dRect(p, outer, outerTL, outerBR);
  const QRect r = outer.adjusted(1, 1, -1, -1);
  Draw3dRect(p, r, innerTL, innerBR);
  // 3., 4.
  if (const QFont* menuFont = pwfonts::QFontOf(menu_.GetMenuFont())) setFont(*menuFont);
  GetCurrentName(name_);
  int x = 0;
  const QString shown = FittedName(name_, r.width(), &x);
  const QFontMetrics metrics(font());
  const int y = (r.height() - metrics.height()) / 2 + 1;
  p.setPen(ink);
  p.setFont(font());
  p.drawText(QPoint(x, y + metrics.ascent()), shown);
  // 5. The arrow of the face state (the shape of the arrow strip's images).
  if (isEnabled()) {
    const int ax = r.right() + 1 - 12, ay = r.top() + r.height() / 2 - 2;
    // Rows of 7, 5, 3 and 1 pixels, each starting one pixel further right, form a triangle
    // pointing down.
    for (int row = 0; row < 4; ++row) p.fillRect(QRect(ax + row, ay + row, 7 - 2 * row, 1), Sys(COLOR_BTNTEXT));
  }
}

void CMenuButton::RedrawNow() { repaint(); }

void CMenuButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
  if (menuOpen_) {
    // This click closed the menu.
    menuOpen_ = FALSE;
    return;
  }
  face_ = kPressed;
  // Painted at once, because ShowPageMenu does not return until its menu has closed.
  RedrawNow();
  ShowPageMenu();
}

void CMenuButton::mouseReleaseEvent(QMouseEvent* event) {
  // The context menu follows the right button's release, as the system sends it.
  if (event->button() == Qt::RightButton) return ShowTitleMenu();
  if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
  face_ = kHot;
  RedrawNow();
}

void CMenuButton::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) ShowTitleMenu();
}

void CMenuButton::contextMenuEvent(QContextMenuEvent* event) {
  // The mouse's comes with the right button's release; this one is the keyboard's.
  if (event->reason() != QContextMenuEvent::Mouse) ShowTitleMenu();
}

void CMenuButton::SetPrompt(const QString& text, UINT id) {
  const HWND main = pwmessages::MainFrameWindow();
  if (!main || !pwmessages::IsWindow(main)) return;
  // The text pointer is valid only during this call, so the message is sent, not posted.
  pwmessages::SendMessage(main, WM_SETMESSAGESTRING, WPARAM(id), reinterpret_cast<LPARAM>(text.utf16()));
}

void CMenuButton::Track(bool inside) {
  if (!isEnabled() || menuOpen_ || editing_) return;
  if (inside) {
    face_ = kHot;
    // hot_ marks that the prompt is already showing, so it is sent once on entry and not on each
    // mouse move. On the way out the idle message is sent only if the prompt had been set.
    if (!hot_) {
      update();
      hot_ = TRUE;
      QString prompt;
      GetStatusText(prompt);
      SetPrompt(prompt, 0);
    }
    return;
  }
  const bool was = hot_;
  face_ = kNormal;
  hot_ = FALSE;
  if (was) SetPrompt(QString(), AFX_IDS_IDLEMESSAGE);
  RedrawNow();
}

void CMenuButton::mouseMoveEvent(QMouseEvent* event) {
  QWidget::mouseMoveEvent(event);
  Track(FaceRect().contains(event->position().toPoint()));
}

void CMenuButton::enterEvent(QEnterEvent* event) {
  QWidget::enterEvent(event);
  Track(FaceRect().contains(event->position().toPoint()));
}

void CMenuButton::leaveEvent(QEvent* event) {
  QWidget::leaveEvent(event);
  Track(false);
}

void CMenuButton::ShowPageMenu() {
  // 1.
  menuOpen_ = TRUE;
  menu_.RemoveAllItems();
  // 2. A screen too small for one row still gets one a column.
  const int current = int(SendOwner(PWM_VIEWCURRENTINDEX, 0, 0));
  const int count = int(SendOwner(PWM_VIEWCANVASCOUNT, 0, 0));
  // Rows per column: a screen height of 1000 and a menu row of 20 give 50. Both max calls matter,
  // as the inner one prevents a division by zero here and the outer one in the column test below.
  const int rows = std::max(1, pwscreen::GetSystemMetrics(SM_CYFULLSCREEN) / std::max(1, pwscreen::GetSystemMetrics(SM_CYMENU)));
  // 3.
  for (int i = 0; i < count && i <= int(kMenuButtonCanvasLast - ID_PWMENUBUTTON_CANVAS_FIRST); ++i) {
    char16_t buffer[kNameLength] = {};
    if (!SendOwner(PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(buffer))) break;
    buffer[kNameLength - 1] = 0;
    UINT flags = i == current ? MF_CHECKED : 0;
    // Starts a new column at each multiple of rows: with 50 rows, at items 50 and 100. Item 0
    // needs no break.
    if (i >= 1 && i % rows == 0) flags |= MF_MENUBARBREAK;
    if (!menu_.ContextMenuAddItem(flags, ID_PWMENUBUTTON_CANVAS_FIRST + UINT(i), QString::fromUtf16(buffer), 0)) break;
  }
  // 4.
  if (menu_.ContextMenuAddItem(MF_SEPARATOR, 0xFFFFFFFF, QString(), -1))
    menu_.ContextMenuAddItem(0, ID_PWMENUBUTTON_ADD, FirstLine(BackgroundMode() ? kStrAddBackground : kStrAddCanvas), 1);
  // 5.
  const QPoint at = mapToGlobal(QPoint(0, height() + 1));
  const UINT command = UINT(menu_.TrackPopupMenu(TPM_RETURNCMD, at.x(), at.y(), nullptr, nullptr));
  // 6.
  hot_ = FALSE;
  // The flags are reset before the choice is carried out, so hover tracking works again by the
  // time the command runs.
  menuOpen_ = FALSE;
  face_ = kNormal;
  RedrawNow();
  // 7.
  if (command == ID_PWMENUBUTTON_ADD || (int(command) > 0 && command != 0xFFFFFFFF)) OnCommand(WPARAM(command), 0);
}

LRESULT CMenuButton::DrawCanvasNumber(const PWMenuImageDrawInfo* info) {
  if (!info || !info->dc) return 1;
  const HGDIOBJ oldFont = SelectObject(info->dc, menu_.GetMenuFont());
  const int oldMode = SetBkMode(info->dc, kTransparent);
  const int index = int(info->command) - int(ID_PWMENUBUTTON_CANVAS_FIRST);
  // The item's command id gives its index, checked against the owner's present count. The first
  // canvas is numbered 1.
  if (index >= 0 && index < int(SendOwner(PWM_VIEWCANVASCOUNT, 0, 0))) {
    const QString number = QString::number(index + 1);
    SIZE extent{};
    GetTextExtentPoint32W(info->dc, reinterpret_cast<const WCHAR*>(number.utf16()), int(number.size()), &extent);
    const RECT& box = info->box;
    // Centres the number in the box: edges 10 and 30 with a text 6 wide give x = 10 + (20 - 6) / 2
    // = 17.
    TextOutW(info->dc, box.left + (box.right - box.left - extent.cx) / 2, box.top + (box.bottom - box.top - extent.cy) / 2,
             reinterpret_cast<const WCHAR*>(number.utf16()), int(number.size()));
  }
  // The device context belongs to the caller, so its mode and font are put back as they were.
  SetBkMode(info->dc, oldMode);
  SelectObject(info->dc, oldFont);
  return 1;
}

void CMenuButton::ShowTitleMenu() {
  menuOpen_ = TRUE;
  menu_.RemoveAllItems();
  const QString title = FirstLine(BackgroundMode() ? kStrEditBackgroundTitle : kStrEditTitle);
  if (menu_.ContextMenuAddItem(0, ID_PWMENUBUTTON_EDITTITLE, title, -1)) {
    const QPoint cursor = QCursor::pos();
    // The choice comes back as a command, as from a menu without a returned command.
    const UINT command = UINT(menu_.TrackPopupMenu(TPM_RETURNCMD, cursor.x(), cursor.y() + 1, nullptr, nullptr));
    // Posted, so the edit opens only after this method has cleared menuOpen_ and redrawn the face.
    if (command) pwmessages::PostMessage(m_hWnd, WM_COMMAND, WPARAM(command), 0);
  }
  menuOpen_ = FALSE;
  face_ = FaceRect().contains(mapFromGlobal(QCursor::pos())) ? kHot : kNormal;
  RedrawNow();
}

BOOL CMenuButton::OnCommand(WPARAM wParam, LPARAM) {
  // Only the low 16 bits carry the command, so 0x10005 is handled as 5.
  const UINT command = UINT(wParam & 0xFFFF);
  if (command >= ID_PWMENUBUTTON_CANVAS_FIRST && command <= kMenuButtonCanvasLast) {
    PostOwner(PWM_SELECTCANVAS, WPARAM(command - ID_PWMENUBUTTON_CANVAS_FIRST), 0);
    update();
    return TRUE;
  }
  if (command == ID_PWMENUBUTTON_ADD) {
    PostOwner(PWM_VIEWADDCANVAS, 0, 0);
    update();
    return TRUE;
  }
  if (command == ID_PWMENUBUTTON_EDITTITLE) {
    OpenTitleEdit();
    return TRUE;
  }
  return FALSE;
}

void CMenuButton::OpenTitleEdit() {
  // Keeps Track from changing the face or the prompt until OnTitleDone, or the failure path below,
  // clears it.
  editing_ = TRUE;
  const QRect r = rect().adjusted(0, 1, 0, -1);
  if (!edit_) {
    auto* edit = new CMenuEdit(this);
    // QRect's right and bottom are the last pixels inside, while RECT's lie one past them, hence
    // the + 1.
    if (edit->Create(RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1}, kMenuEditId) == -1) {
      delete edit;
      // A failed edit must not keep hover tracking off.
      editing_ = FALSE;
      return;
    }
    if (const QFont* menuFont = pwfonts::QFontOf(menu_.GetMenuFont())) edit->setFont(*menuFont);
    // The edit is stored only once it has been created, then kept hidden and reused; later
    // openings just fit it to the button's size.
    edit_ = edit;
  } else {
    edit_->setGeometry(r);
  }
  // Cancels an end still waiting from an earlier opening; see PostEnd.
  ++edit_->opened_;
  // A refused title comes back as it was typed.
  if (reopenText_.isNull()) GetCurrentName(name_);
  // A null reopenText_ means no refused title is waiting. It is cleared after use, so the next
  // opening starts from the owner's name again.
  edit_->setText(reopenText_.isNull() ? name_ : reopenText_);
  reopenText_ = QString();
  edit_->show();
  edit_->setFocus(Qt::OtherFocusReason);
  edit_->selectAll();
}

LRESULT CMenuButton::OnTitleDone(const QString& typed, LPARAM charset) {
  // Ignores a title that arrives when no edit is under way.
  if (!editing_) return 0;
  name_ = typed.left(5) + QStringLiteral("...");
  const LRESULT index = SendOwner(PWM_VIEWCURRENTINDEX, 0, 0);
  const LRESULT renamed = SendOwner(PWM_VIEWRENAMECANVAS, WPARAM(index), reinterpret_cast<LPARAM>(typed.utf16()));
  if (renamed) {
    (void)charset;
    update();
  } else {
    // The owner refused the title, so it is kept for OpenTitleEdit. The command is posted and
    // therefore handled only after editing_ has been cleared below.
    reopenText_ = typed;
    pwmessages::PostMessage(m_hWnd, WM_COMMAND, WPARAM(0x0001BCF0), 0);
  }
  editing_ = FALSE;
  return 1;
}
