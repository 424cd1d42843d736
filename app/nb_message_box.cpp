/*
 * Builds a message box from Qt widgets in two passes: icon, text and buttons are placed as on a
 * plain box, then LayoutNbMessageBox works out the larger window and the places of separator and
 * check box. DoMessageBox runs it modally, or lets a hook answer, and deletes it before returning,
 * so the widget accessors give null outside that call. The mark lives in state_, which outlasts
 * the dialog; the caption is one string shared by all boxes.
 */
#include "app/nb_message_box.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "app/visual_styles.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/metrics.h"

namespace {

QString& SharedCaption() {
  static QString caption;
  return caption;
}

// COLORREF keeps red in its lowest byte: 0x00112233 becomes red 0x33, green 0x22, blue 0x11.
QColor SysColour(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

QString ButtonText(int id) {
  switch (id) {
    case IDOK: return QStringLiteral("OK");
    case IDCANCEL: return QStringLiteral("キャンセル");
    case IDABORT: return QStringLiteral("中止(&A)");
    case IDRETRY: return QStringLiteral("再試行(&R)");
    case IDIGNORE: return QStringLiteral("無視(&I)");
    case IDYES: return QStringLiteral("はい(&Y)");
    case IDNO: return QStringLiteral("いいえ(&N)");
    default: return QString();
  }
}

QStyle::StandardPixmap IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND: return QStyle::SP_MessageBoxCritical;
    case MB_ICONQUESTION: return QStyle::SP_MessageBoxQuestion;
    case MB_ICONEXCLAMATION: return QStyle::SP_MessageBoxWarning;
    case MB_ICONASTERISK: return QStyle::SP_MessageBoxInformation;
    // Stands for "no icon"; DoMessageBox then leaves out the icon and the column it would take.
    default: return QStyle::SP_CustomBase;
  }
}

// A check box that leaves its mark to its owner, as a non-automatic one does.
class OwnerCheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  // A click still emits clicked but leaves the mark alone; OnCheckClicked flips state_ and sets
  // the mark from it.
  void nextCheckState() override {}
};

// The plain box's own margins and button size, in pixels.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;
constexpr int kIconSize = 32;

}  // namespace

// A client 100 wide and 3 tall gets the shadow line at y 1 from x 2 to 97 and the highlight at y
// 2, so two pixels stay free at both ends.
void PaintSeparatorLine(QPainter& painter, const QRect& client) {
  const int width = client.width(), height = client.height();
  const bool horizontal = width >= height;
  QPoint from, to, offset;
  if (horizontal) {
    from = QPoint(client.left() + 2, client.top() + (height - 1) / 2);
    to = from + QPoint(width - 4, 0);
    offset = QPoint(0, 1);
  } else {
    from = QPoint(client.left() + (width - 1) / 2, client.top() + 2);
    to = from + QPoint(0, height - 4);
    offset = QPoint(1, 0);
  }
  // The system's line leaves out its last point.
  const QPoint last = horizontal ? QPoint(-1, 0) : QPoint(0, -1);
  // At a length of 4 the two margins use up everything and the end point would fall before the
  // start.
  if ((horizontal ? width : height) <= 4) return;
  painter.setPen(QPen(SysColour(COLOR_BTNSHADOW), 1));
  painter.drawLine(from, to + last);
  painter.setPen(QPen(SysColour(COLOR_BTNHIGHLIGHT), 1));
  painter.drawLine(from + offset, to + last + offset);
}

CSeparator::CSeparator(QWidget* parent) : QWidget(parent) {}

void CSeparator::paintEvent(QPaintEvent*) {
  CVisualStyles& styles = CVisualStyles::Instance();
  if (styles.IsAppThemed()) {
    // A tool bar's separator: part 6 is the horizontal line, 5 the vertical one.
    const RECT client{0, 0, width(), height()};
    const HTHEME theme = styles.OpenThemeData(0, u"TOOLBAR");
    styles.DrawThemeBackground(theme, 0, width() >= height() ? 6 : 5, 1, &client, nullptr);
    styles.CloseThemeData(theme);
    return;
  }
  QPainter painter(this);
  PaintSeparatorLine(painter, rect());
}

// Worked example: a client 91 tall with edges of 2 and a caption at least 13 tall puts the
// separator on rows 86 to 88 and the check box on rows 92 to 104, in a client that is now 110
// tall.
NbBoxLayout LayoutNbMessageBox(const QRect& window, const std::vector<QRect>& buttons, QSize text,
                               const NbBoxMetrics& m) {
  NbBoxLayout out;
  out.row = std::min(text.height(), 13);
  out.band = out.row + 13;
  QRect r = window;
  // Seven pixels of the strip under the buttons are given up first, so the box grows by band - 7,
  // which is 19 for a full row of 13.
  r.setBottom(r.bottom() - 7);
  out.buttons = buttons;
  const int needed = text.width() + 2 * m.cxEdge + 33;
  // A window 200 wide with a caption of 221 and edges of 2 needs 258: it widens by 58, and the
  // buttons move right by 29 to stay centred.
  if (r.width() < needed) {
    const int d = needed - r.width();
    for (QRect& b : out.buttons) b.translate(d / 2, 0);
    r.setWidth(needed);
  }
  QRect moved = r.translated(-m.cxEdge, -(m.cyCaption + m.cyEdge));
  moved.translate(0, -out.band / 2);
  moved.setHeight(moved.height() + out.band);
  out.window = moved;
  r.setBottom(r.bottom() - (m.cyCaption + m.cyEdge));
  const int h = r.height(), w = r.width();
  out.separator = QRect(QPoint(-1, h), QPoint(w, h + 3) - QPoint(1, 1));
  out.checkBox = QRect(QPoint(7, h + 6), QPoint(w, h + 6 + out.row) - QPoint(1, 1));
  return out;
}

// Loading the standard caption replaces the shared one, so a caller's own text has to be set after
// construction, and the next box constructed replaces it again if the string is found.
CnbMessageBox::CnbMessageBox(QWidget* parent) : parent_(parent) { LoadCheckBoxText(kStrDontShowAgain); }

CnbMessageBox::~CnbMessageBox() { delete dialog_; }

void CnbMessageBox::SetCheckBoxText(const QString& text) { SharedCaption() = text; }

BOOL CnbMessageBox::LoadCheckBoxText(UINT id) {
  const auto text = pwresources::LoadStringResource(int32_t(id));
  if (!text) return FALSE;
  SharedCaption() = *text;
  return TRUE;
}

QString CnbMessageBox::CheckBoxText() { return SharedCaption(); }

QDialog* CnbMessageBox::GetDialog() const { return dialog_; }
QCheckBox* CnbMessageBox::GetCheckBox() const { return check_; }

QWidget* CnbMessageBox::GetButton(int answer) const {
  for (const auto& [id, button] : buttons_)
    if (id == answer) return button;
  return nullptr;
}

void CnbMessageBox::OnCheckClicked() {
  state_ = !state_;
  if (check_) check_->setChecked(state_ != 0);
}

int CnbMessageBox::DoMessageBoxById(UINT textId, UINT type, UINT helpId) {
  return DoMessageBox(pwresources::LoadStringResource(int32_t(textId)).value_or(QString()), type, helpId);
}

// state_ is not reset here: the box opens with the mark from SetDontShowAgain or the last run, and
// a changed mark is kept whichever button ends the box. The help id is not used.
int CnbMessageBox::DoMessageBox(const QString& text, UINT type, UINT) {
  type_ = type;
  delete dialog_;
  buttons_.clear();
  auto* box = new QDialog(parent_ ? parent_->window() : nullptr);
  dialog_ = box;
  box->setWindowTitle(QGuiApplication::applicationDisplayName());
  box->setModal(true);

  // The plain box first: icon, message and the buttons centred under them.
  auto* message = new QLabel(text, box);
  message->setTextFormat(Qt::PlainText);
  message->adjustSize();
  int left = kMargin;
  int contentHeight = message->height();
  if (IconOf(type) != QStyle::SP_CustomBase) {
    auto* icon = new QLabel(box);
    icon->setPixmap(box->style()->standardIcon(IconOf(type)).pixmap(kIconSize, kIconSize));
    icon->setGeometry(kMargin, kMargin, kIconSize, kIconSize);
    left += kIconSize + kMargin;
    contentHeight = std::max(contentHeight, kIconSize);
  }
  message->move(left, kMargin + (contentHeight - message->height()) / 2);
  const std::vector<int> ids = pwui::MessageBoxButtons(type);
  // Three buttons take 3 * 75 + 2 * 6 = 237 pixels, so the client is at least 261 wide however
  // short the message is.
  const int row = int(ids.size()) * kButtonWidth + int(ids.size() - 1) * kButtonGap;
  const int clientWidth = std::max(left + message->width() + kMargin, row + 2 * kMargin);
  const int buttonTop = kMargin + contentHeight + kMargin;
  const int clientHeight = buttonTop + kButtonHeight + kMargin;
  std::vector<QRect> buttonRects;
  // This is also the answer to Escape on a box without a Cancel button.
  const int defaultAnswer = pwui::DefaultMessageBoxAnswer(type);
  for (size_t i = 0; i < ids.size(); ++i) {
    auto* button = new QPushButton(ButtonText(ids[i]), box);
    button->setDefault(ids[i] == defaultAnswer);
    buttons_.emplace_back(ids[i], button);
    const int answer = ids[i];
    QObject::connect(button, &QPushButton::clicked, box, [box, answer] { box->done(answer); });
    buttonRects.emplace_back((clientWidth - row) / 2 + int(i) * (kButtonWidth + kButtonGap), buttonTop, kButtonWidth,
                             kButtonHeight);
  }

  // Then the band with the separator and the check box under the message.
  const NbBoxMetrics metrics{pwscreen::GetSystemMetrics(SM_CYCAPTION), pwscreen::GetSystemMetrics(SM_CYEDGE),
                             pwscreen::GetSystemMetrics(SM_CXEDGE)};
  // The layout works on window rectangles, so caption and edges are added here and taken off again
  // for the client size below. Only the size of layout_.window is used, not its position.
  const QRect window(0, 0, clientWidth + 2 * metrics.cxEdge, clientHeight + metrics.cyCaption + 2 * metrics.cyEdge);
  const QFontMetrics fm(message->font());
  const QSize caption(fm.horizontalAdvance(SharedCaption()), fm.height());
  layout_ = LayoutNbMessageBox(window, buttonRects, caption, metrics);
  for (size_t i = 0; i < buttons_.size(); ++i) buttons_[i].second->setGeometry(layout_.buttons[i]);
  auto* separator = new CSeparator(box);
  separator->setObjectName(QStringLiteral("separator"));
  separator->setGeometry(layout_.separator);
  check_ = new OwnerCheckBox(SharedCaption(), box);
  // The caption was measured in the message's font, so the check box has to use the same one for
  // the width to fit.
  check_->setFont(message->font());
  check_->setGeometry(layout_.checkBox.adjusted(0, -2, 0, 2));
  check_->setChecked(state_ != 0);
  QObject::connect(check_, &QCheckBox::clicked, box, [this] { OnCheckClicked(); });
  const QSize client(layout_.window.width() - 2 * metrics.cxEdge,
                     layout_.window.height() - metrics.cyCaption - 2 * metrics.cyEdge);
  box->setFixedSize(client);
  if (QWidget* over = parent_ ? parent_->window() : nullptr)
    box->move(over->geometry().center() - QPoint(client.width() / 2, client.height() / 2));

  // Shown before the hook is asked, so that the hook finds visible widgets to click.
  box->show();
  const pwui::ModalRequest request{QStringLiteral("CnbMessageBox"), 0, this};
  int result = IDCANCEL;
  // A hook that clicked a button has hidden the box through done(), and that button wins over the
  // value the hook returns. While the box is still visible, the returned value counts.
  if (std::optional<int> answer = pwui::AnswerModal(request))
    result = box->result() != 0 && !box->isVisible() ? box->result() : *answer;
  else
    result = box->exec();
  // Escape and the close box answer as the system's box does: Cancel when there is one.
  if (result == QDialog::Rejected)
    result = std::find(ids.begin(), ids.end(), IDCANCEL) != ids.end() ? IDCANCEL : defaultAnswer;
  // The members are cleared first because deleting the box also destroys its child widgets.
  check_ = nullptr;
  buttons_.clear();
  dialog_ = nullptr;
  delete box;
  return result;
}
