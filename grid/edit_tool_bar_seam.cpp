/*
 * Builds a Qt tool bar of command buttons around one text field and passes clicks, context-menu
 * requests and cell moves to a frame window as messages. Create records the frame and gives each
 * command action its id as data, by which ButtonOf finds it again. LayoutEntryField and
 * ApplyEntryFont settle the field's width and font together: whichever runs first calls the other.
 * The frame is tested before each message, so a bar whose frame is gone stays silent.
 */
#include "grid/edit_tool_bar_seam.h"

#include <cstring>

#include <QAction>
#include <QFont>
#include <QLayout>
#include <QLineEdit>
#include <QToolBar>
#include <QWidget>

#include "core/pwmessages.h"
#include "grid/grid_ctl.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/win32/messages.h"

namespace {

// The buttons of bar resource 48 in order; 0 a separator.
constexpr UINT kButtons[] = {32849, kDataEntryPlaceholder, 0, 32794, 0, 32948, 32866, 0,
                             32867, 32868, 0, 32869, 0, kDataBarAlwaysOpen};

// The tip of a command: the part of its prompt string after the line break.
QString TipOf(UINT id) {
  // A prompt "Opens a file\nOpen" gives "Open". Without a line break the whole prompt is the tip,
  // and a missing string gives an empty one.
  const QString prompt = pwresources::LoadStringResource(int(id)).value_or(QString());
  const qsizetype at = prompt.indexOf(u'\n');
  return at >= 0 ? prompt.mid(at + 1) : prompt;
}

QFont FontOf(const LOGFONTW& lf) {
  QFont font(QString::fromUtf16(lf.lfFaceName));
  // The sign of the height is dropped, so -9 and 9 both give 9 pixels; 0 keeps Qt's default size.
  if (lf.lfHeight) font.setPixelSize(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight);
  font.setBold(lf.lfWeight >= 700);
  font.setItalic(lf.lfItalic != 0);
  return font;
}

}  // namespace

CEditToolBar::CEditToolBar() = default;

CEditToolBar::~CEditToolBar() { DestroyWindow(); }

// Refused without a parent or while a bar exists, so a second call cannot replace a bar in use.
BOOL CEditToolBar::Create(QWidget* parent, HWND frame) {
  if (bar_ || !parent) return FALSE;
  frame_ = frame;
  bar_ = new QToolBar(parent);
  bar_->setObjectName(QStringLiteral("DataToolBar"));
  bar_->setMovable(false);
  bar_->setFloatable(false);
  bar_->setToolButtonStyle(Qt::ToolButtonTextOnly);
  for (UINT id : kButtons) {
    if (!id) {
      bar_->addSeparator();
      continue;
    }
    if (id == kDataEntryPlaceholder) {
      // The entry field covers the placeholder. A hidden widget action gives its widget away, so
      // it stays shown and takes its width when it is laid out.
      entry_ = new QLineEdit(bar_);
      entry_->setObjectName(QStringLiteral("DataEntryField"));
      entry_->setFixedWidth(kDataEntryMinWidth);
      placeholder_ = bar_->addWidget(entry_);
      placeholder_->setData(int(id));
      continue;
    }
    QAction* action = bar_->addAction(TipOf(id));
    action->setData(int(id));
    action->setToolTip(TipOf(id));
    if (id == kDataBarAlwaysOpen) action->setCheckable(true);
    // The bar is the context of the connection, which therefore ends when the bar is deleted.
    QObject::connect(action, &QAction::triggered, bar_, [this, id] {
      if (frame_ && pwmessages::IsWindow(frame_)) pwmessages::SendMessage(frame_, WM_COMMAND, WPARAM(id), 0);
    });
  }
  bar_->setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(bar_, &QWidget::customContextMenuRequested, bar_, [this](const QPoint& at) {
    // The position travels in one value, y in the high 16 bits and x in the low: x 300, y 200
    // gives 200 * 65536 + 300 = 13107500. The casts to uint16_t keep a negative x from overwriting
    // the y half.
    const QPoint screen = bar_->mapToGlobal(at);
    if (frame_ && pwmessages::IsWindow(frame_))
      pwmessages::SendMessage(frame_, PWM_BARSCONTEXTMENU, 0,
                              LPARAM((uint32_t(uint16_t(screen.y())) << 16) | uint16_t(screen.x())));
  });
  bar_->show();
  return TRUE;
}

void CEditToolBar::DestroyWindow() {
  // The field and the actions are children of the bar and go with it, so their pointers are only
  // cleared.
  delete bar_;
  bar_ = nullptr;
  entry_ = nullptr;
  placeholder_ = nullptr;
  laidOut_ = false;
}

void CEditToolBar::SetWindowText(const QString& title) {
  if (bar_) bar_->setWindowTitle(title);
}

int CEditToolBar::Height() const { return bar_ ? bar_->sizeHint().height() : 0; }

BOOL CEditToolBar::IsVisible() const { return bar_ && !bar_->isHidden(); }

void CEditToolBar::Show(bool show) {
  if (bar_) bar_->setVisible(show);
}

int CEditToolBar::SetAlwaysOpen(BOOL on, BOOL force) {
  QAction* button = ButtonOf(kDataBarAlwaysOpen);
  if (!button) return -1;
  const BOOL state = on ? TRUE : FALSE;
  // alwaysOpen_ starts as FALSE, so a first call with FALSE loads no bitmap unless forced. Turning
  // any nonzero value into TRUE keeps this comparison valid.
  if (state != alwaysOpen_ || force) {
    loadedBitmap_ = state ? kDataBarBitmapOpen : kDataBarBitmapClosed;
    ++bitmapLoads_;
  }
  alwaysOpen_ = state;
  // setChecked does not emit triggered, so no command goes to the frame from here.
  button->setChecked(state != FALSE);
  return 0;
}

void CEditToolBar::LayoutEntryField() {
  if (!bar_ || !placeholder_ || !entry_) return;
  int others = 0;
  for (QAction* a : bar_->actions())
    if (a != placeholder_)
      if (QWidget* w = bar_->widgetForAction(a)) others += w->sizeHint().width();
  // A bar of 600 with 300 taken by the other items leaves the field 600 - 300 - 16 = 284. A bar of
  // 400 would leave 84, so the minimum of 150 holds.
  const int width = std::max(kDataEntryMinWidth, bar_->width() - others - 16);
  if (!laidOut_) {
    // Set before the font is applied, because ApplyEntryFont calls back here for a first font; the
    // inner call then only sets the width. A font applied earlier is kept.
    laidOut_ = true;
    // The grid's font at double height.
    if (!hasFont_) {
      LOGFONTW lf = GetDefaultLogFont();
      // The default height of -9 becomes -18, which FontOf turns into 18 pixels.
      lf.lfHeight *= 2;
      ApplyEntryFont(lf);
    }
  }
  entry_->setFixedWidth(width);
}

QString CEditToolBar::GetEntryText() const { return entry_ ? entry_->text() : QString(); }

void CEditToolBar::SetEntryText(const QString& text) {
  if (entry_) entry_->setText(text);
}

BOOL CEditToolBar::GetEntryLogFont(LOGFONTW* out) const {
  if (!hasFont_ || !out) return FALSE;
  *out = font_;
  return TRUE;
}

LOGFONTW CEditToolBar::GetDefaultLogFont() const {
  LOGFONTW lf{};
  lf.lfHeight = -9;
  lf.lfWeight = 400;
  lf.lfCharSet = 128;
  static const char16_t kFace[] = u"ＭＳ Ｐゴシック";
  // The size includes the closing zero, which ends the face name.
  std::memcpy(lf.lfFaceName, kFace, sizeof kFace);
  return lf;
}

void CEditToolBar::ApplyEntryFont(const LOGFONTW& font) {
  const bool had = hasFont_;
  font_ = font;
  hasFont_ = true;
  if (entry_) entry_->setFont(FontOf(font));
  // The bar's height follows the field's font at once, so that its window lays out to it.
  if (bar_ && bar_->layout()) {
    bar_->layout()->invalidate();
    bar_->layout()->activate();
  }
  if (!had) LayoutEntryField();
}

LRESULT CEditToolBar::RequestMove(WPARAM wParam, int direction) {
  if (!frame_ || !pwmessages::IsWindow(frame_)) return 0;
  return pwmessages::SendMessage(frame_, kGridMsgMoveCurrentCell, wParam, LPARAM(direction));
}

QAction* CEditToolBar::ButtonOf(UINT id) const {
  if (!bar_) return nullptr;
  for (QAction* a : bar_->actions())
    if (a->data().toInt() == int(id)) return a;
  return nullptr;
}
