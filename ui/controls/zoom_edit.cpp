#include "ui/controls/zoom_edit.h"

#include <cstdlib>
#include <string>

#include <QFocusEvent>
#include <QKeyEvent>

#include "core/intl_data_mgr.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"

namespace {

constexpr int kStrZoomLimits = 4286;
constexpr int kPercentFormat = 2;
constexpr int kFormattedChars = 64;
constexpr int kMaxScannedDigits = 9;

constexpr std::array<uint32_t, 9> kZoomSteps{25, 33, 50, 66, 75, 100, 150, 200, 400};

// One for the process: the message box of a rejected entry takes the focus from the field, and
// that loss of focus must not commit again.
bool g_committing = false;

bool IsDigit(char16_t ch) { return ch >= u'0' && ch <= u'9'; }

// The character a key press types, as the edit's character filter sees it; 0 for a key that
// types nothing (arrows, Home, End: the edit's own key handling).
char16_t TypedChar(const QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 13;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 9;
    case Qt::Key_Backspace:
      return 8;
    case Qt::Key_Delete:
      return 127;
    default:
      break;
  }
  // Control with a letter types a control character (Ctrl+V is 22), which the filter drops.
  if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
    return char16_t(event->key() - Qt::Key_A + 1);
  const QString text = event->text();
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

QString PercentText(int percent) {
  char16_t buffer[kFormattedChars] = {};
  InternationalDataMgr* intl = GetIntlDataMgr();
  if (intl && intl->FormatNumber(percent / 100.0, kPercentFormat, 0, buffer, kFormattedChars))
    return QString::fromUtf16(buffer);
  return QStringLiteral("%1%").arg(percent);
}

}  // namespace

const std::array<uint32_t, 9>& ZoomSteps() { return kZoomSteps; }
const uint32_t* GetZoomPresetTable() { return kZoomSteps.data(); }

BOOL GetNextZoomStep(double factor, BOOL larger, double* result) {
  if (!result) return FALSE;
  *result = factor;
  const auto percent = static_cast<uint32_t>(static_cast<int64_t>(factor * 100.0));
  bool found = false;
  uint32_t step = 0;
  if (larger) {
    for (uint32_t s : kZoomSteps)
      if (s > percent) {
        step = s;
        found = true;
        break;
      }
  } else {
    for (uint32_t s : kZoomSteps)
      if (s < percent) {
        step = s;
        found = true;
      }
  }
  if (!found) return FALSE;
  *result = step / 100.0;
  return TRUE;
}

CPWZoomEdit::CPWZoomEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(kZoomEditTextLimit);
  setAlignment(Qt::AlignCenter);
}

CPWZoomEdit::~CPWZoomEdit() = default;

void CPWZoomEdit::FilterChar(char16_t ch) {
  if (ch == 9 || ch == 13) {
    Commit();
    return;
  }
  if (ch == 8 || ch == 127 || IsDigit(ch)) {
    QKeyEvent key(QEvent::KeyPress, ch == 8 ? Qt::Key_Backspace : ch == 127 ? Qt::Key_Delete : Qt::Key_0 + (ch - u'0'),
                  Qt::NoModifier, ch == 8 || ch == 127 ? QString() : QString(QChar(ch)));
    QLineEdit::keyPressEvent(&key);
  }
}

void CPWZoomEdit::Commit() {
  if (g_committing) return;
  g_committing = true;
  const QString text = this->text();
  std::string digits;
  for (int i = 0; i < text.size() && int(digits.size()) < kMaxScannedDigits && IsDigit(text.at(i).unicode()); ++i)
    digits += char(text.at(i).unicode());
  const int value = digits.empty() ? 0 : std::atoi(digits.c_str());
  if (value < kZoomEditMinimum || value > kZoomEditMaximum) {
    const auto message = pwresources::LoadStringResource(kStrZoomLimits);
    pwui::MessageBox(pwmessages::MainFrameWindow(),
                     message && !message->isEmpty()
                         ? *message
                         : QString::fromUtf8("使用できる拡大/縮小率は、25～400%パーセントです。"),
                     QString(), MB_OK);
    setText(PercentText(current_));
    setFocus(Qt::OtherFocusReason);
    selectAll();
  } else if (value != current_ && owner_) {
    // The owner zooms and shows the new percentage back; current_ follows from there.
    pwmessages::SendMessage(owner_, PWM_ZOOMENTERED, WPARAM(value), LPARAM(current_));
  }
  g_committing = false;
}

bool CPWZoomEdit::event(QEvent* event) {
  // Enter and Tab commit before the focus chain or a shortcut sees them.
  if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
    const char16_t ch = TypedChar(static_cast<QKeyEvent*>(event));
    if (ch == 9 || ch == 13) {
      event->accept();
      if (event->type() == QEvent::KeyPress) FilterChar(ch);
      return true;
    }
  }
  return QLineEdit::event(event);
}

void CPWZoomEdit::keyPressEvent(QKeyEvent* event) {
  const char16_t ch = TypedChar(event);
  if (ch == 0 || ch == 8 || ch == 127 || IsDigit(ch)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  event->accept();
  FilterChar(ch);
}

void CPWZoomEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  Commit();
}
