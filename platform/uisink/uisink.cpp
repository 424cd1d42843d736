/*
 * Puts message boxes, modal requests and sounds through three process-wide hooks, so that a test
 * can answer or record them. With no hook set, a message box is shown with Qt and a sound is
 * played, while a modal request gets no answer and is left to its caller. RecordingSink takes over
 * all three hooks while it lives and then puts the earlier ones back, so nested sinks must end in
 * the reverse order of their making.
 */
#include "platform/uisink/uisink.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QWidget>
#include <algorithm>

#include "platform/messages/window.h"
#include "platform/uisink/wave_output.h"

namespace pwui {
namespace {

MessageBoxHook gBoxHook;
ModalHook gModalHook;
SoundHook gSoundHook;

QMessageBox::Icon IconOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
      return QMessageBox::Critical;
    case MB_ICONQUESTION:
      return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
      return QMessageBox::Warning;
    case MB_ICONASTERISK:
      return QMessageBox::Information;
    default:
      return QMessageBox::NoIcon;
  }
}

QString ButtonText(int id) {
  switch (id) {
    case IDOK:
      return QStringLiteral("OK");
    case IDCANCEL:
      return QStringLiteral("キャンセル");
    case IDABORT:
      return QStringLiteral("中止(&A)");
    case IDRETRY:
      return QStringLiteral("再試行(&R)");
    case IDIGNORE:
      return QStringLiteral("無視(&I)");
    case IDYES:
      return QStringLiteral("はい(&Y)");
    case IDNO:
      return QStringLiteral("いいえ(&N)");
    default:
      return QString();
  }
}

// The role influences where the platform's style places a button. The answer does not depend on
// it: ShowMessageBox goes by the button clicked.
QMessageBox::ButtonRole RoleOf(int id) {
  switch (id) {
    case IDOK:
    case IDYES:
    case IDRETRY:
      return QMessageBox::AcceptRole;
    case IDCANCEL:
    case IDABORT:
      return QMessageBox::RejectRole;
    default:
      return QMessageBox::NoRole;
  }
}

int ShowMessageBox(const MessageBoxRequest& r) {
  // Qt widgets need a QApplication; without one the box is not shown and the default button's
  // answer comes back at once.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return DefaultMessageBoxAnswer(r.type);
  QWidget* parent = pwmessages::WindowWidget(r.owner);
  if (!parent) parent = pwmessages::WindowWidget(pwmessages::MainFrameWindow());
  QMessageBox box(parent);
  box.setIcon(IconOf(r.type));
  box.setText(r.text);
  // Just a null caption takes the application's name; an empty but non-null one is used as given.
  box.setWindowTitle(r.caption.isNull() ? QGuiApplication::applicationDisplayName() : r.caption);
  const std::vector<int> ids = MessageBoxButtons(r.type);
  std::vector<std::pair<QAbstractButton*, int>> buttons;
  const int def = DefaultMessageBoxAnswer(r.type);
  for (int id : ids) {
    QPushButton* b = box.addButton(ButtonText(id), RoleOf(id));
    buttons.emplace_back(b, id);
    if (id == def) box.setDefaultButton(b);
  }
  // Escape answers cancel where there is one, as the system's box does.
  for (auto& [b, id] : buttons)
    if (id == IDCANCEL || (ids.size() == 1 && id == IDOK)) box.setEscapeButton(b);
  box.exec();
  // With buttons added by text, the value of exec is not a button id, so the clicked button is
  // looked up among the pairs kept above.
  for (auto& [b, id] : buttons)
    if (box.clickedButton() == b) return id;
  return ids.size() == 1 ? ids.front() : IDCANCEL;
}

}  // namespace

// The order matters: the buttons are added in it, and DefaultMessageBoxAnswer uses the default
// button's number as an index into it.
std::vector<int> MessageBoxButtons(UINT type) {
  switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {IDOK, IDCANCEL};
    case MB_ABORTRETRYIGNORE:
      return {IDABORT, IDRETRY, IDIGNORE};
    case MB_YESNOCANCEL:
      return {IDYES, IDNO, IDCANCEL};
    case MB_YESNO:
      return {IDYES, IDNO};
    case MB_RETRYCANCEL:
      return {IDRETRY, IDCANCEL};
    default:
      return {IDOK};
  }
}

int DefaultMessageBoxAnswer(UINT type) {
  const std::vector<int> ids = MessageBoxButtons(type);
  // The default button's number from 0: MB_YESNO with MB_DEFBUTTON2 (0x100) gives 1 and so IDNO.
  // With MB_OK the same 1 is past the end, and the first button, IDOK, is taken.
  const size_t n = (type & MB_DEFMASK) >> 8;
  return n < ids.size() ? ids[n] : ids.front();
}

MessageBoxHook SetMessageBoxHook(MessageBoxHook hook) {
  // After the swap the parameter holds the previous hook, which goes back to the caller to be
  // restored later.
  std::swap(gBoxHook, hook);
  return hook;
}

int MessageBox(HWND owner, const QString& text, const QString& caption, UINT type) {
  const MessageBoxRequest request{owner, text, caption, type};
  if (!gBoxHook) return ShowMessageBox(request);
  const int answer = gBoxHook(request);
  const std::vector<int> ids = MessageBoxButtons(type);
  // A hook's answer must be one of the box's buttons: IDYES for an MB_OKCANCEL box is replaced by
  // the default, IDOK unless the type names another.
  return std::find(ids.begin(), ids.end(), answer) != ids.end() ? answer
                                                                : DefaultMessageBoxAnswer(type);
}

ModalHook SetModalHook(ModalHook hook) {
  std::swap(gModalHook, hook);
  return hook;
}

// Nothing comes back both when no hook is set and when the hook declines to answer; the caller
// cannot tell the two apart.
std::optional<int> AnswerModal(const ModalRequest& request) {
  if (!gModalHook) return std::nullopt;
  return gModalHook(request);
}

SoundHook SetSoundHook(SoundHook hook) {
  std::swap(gSoundHook, hook);
  return hook;
}

bool MessageBeep(UINT type) {
  // The empty byte array is what tells a hook that this is a beep; PlayWaveData passes on wave
  // bytes that have been checked.
  const SoundRequest request{type, QByteArray(), false};
  if (gSoundHook) return gSoundHook(request);
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
  return true;
}

bool IsWaveData(const QByteArray& bytes) {
  if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE") return false;
  const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData()) + 4;
  // Put together byte by byte, lowest first, so the result does not depend on the machine's byte
  // order.
  const uint32_t riffSize =
      uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
  // The size leaves out the first 8 bytes but counts the "WAVE" word, hence at least 4. A 44-byte
  // file states 36, and 36 + 8 = 44 fits; cut to 40 bytes it fails. Extra bytes at the end are
  // allowed. The sum is 64 bits wide so that a size near 2^32 cannot wrap round and pass.
  return riffSize >= 4 && uint64_t(riffSize) + 8 <= uint64_t(bytes.size());
}

bool PlayWaveData(const QByteArray& wave, bool onlyWhenIdle) {
  // Checked ahead of the hook, so a test sees bad data refused just as it is with real output.
  if (!IsWaveData(wave)) return false;
  if (!gSoundHook) return PlayOnDefaultOutput(wave, onlyWhenIdle);
  return gSoundHook(SoundRequest{MB_OK, wave, onlyWhenIdle});
}

// The hooks capture this, so the sink must stay at its address for as long as they are installed.
RecordingSink::RecordingSink() {
  previousBox_ = SetMessageBoxHook([this](const MessageBoxRequest& r) {
    boxes.push_back(r);
    // Queued answers are used up in order, one a box: with just IDNO queued, the first box gets
    // IDNO and the second its default.
    if (answers_.empty()) return DefaultMessageBoxAnswer(r.type);
    const int a = answers_.front();
    answers_.erase(answers_.begin());
    return a;
  });
  previousModal_ = SetModalHook([this](const ModalRequest& r) -> std::optional<int> {
    modals.push_back(r);
    // With no answer queued the request counts as cancelled. A queued empty value is passed on as
    // no answer.
    if (modalAnswers_.empty()) return IDCANCEL;
    const std::optional<int> a = modalAnswers_.front();
    modalAnswers_.erase(modalAnswers_.begin());
    return a;
  });
  previousSound_ = SetSoundHook([this](const SoundRequest& r) {
    sounds.push_back(r);
    return true;
  });
}

RecordingSink::~RecordingSink() {
  SetMessageBoxHook(std::move(previousBox_));
  SetModalHook(std::move(previousModal_));
  SetSoundHook(std::move(previousSound_));
}

}  // namespace pwui
