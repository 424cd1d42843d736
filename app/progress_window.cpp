#include "app/progress_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QPointer>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

#include "app/pw_app.h"
#include "core/command_locks.h"
#include "core/long_step.h"
#include "platform/input/input.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/win_app.h"
#include "platform/win32/keys.h"
#include "ui/controls/pw_static_ctrl.h"

namespace {

// Dialog units of the template's font in pixels.
struct DialogUnits {
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    x = std::max(1, metrics.averageCharWidth());
    y = std::max(1, metrics.height());
  }
  QRect Rect(int left, int top, int width, int height) const {
    return QRect(left * x / 4, top * y / 8, width * x / 4, height * y / 8);
  }
  int x, y;
};

CProgressWindow* MakeShellProgressWindow(HWND parent) {
  auto* window = new CProgressWindowDlg(parent);
  if (!window->Create(kProgressTemplate, parent)) {
    delete window;
    return nullptr;
  }
  return window;
}

}  // namespace

CProgressWindowDlg::CProgressWindowDlg(HWND parent) : parent_(parent) {}

CProgressWindowDlg::~CProgressWindowDlg() { DestroyWindow(); }

BOOL CProgressWindowDlg::Create(UINT templateId, HWND parent) {
  cancelled_ = false;
  if (templateId != kProgressTemplate) return FALSE;
  DestroyWindow();
  parent_ = parent;
  QWidget* owner = parent ? pwmessages::WindowWidget(parent) : nullptr;
  auto* dialog = new QDialog(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
  dialog->setModal(false);
  dialog->setFont(QFont("Segoe UI", 9));
  const DialogUnits units(dialog->font());
  dialog->setFixedSize(units.Rect(0, 0, 226, 49).size());
  // The document's path is shortened in its middle to fit.
  auto* field = new PWStaticCtrl(dialog, SS_LEFT);
  field->setText(QStringLiteral("(アイドル)"));
  field->SetPathEllipsis(true);
  textControl_ = field;
  textControl_->setObjectName("295");
  textControl_->setGeometry(units.Rect(7, 6, 212, 19));
  textControl_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  bar_ = new QProgressBar(dialog);
  bar_->setObjectName("321");
  bar_->setGeometry(units.Rect(7, 29, 159, 14));
  bar_->setTextVisible(false);
  bar_->setRange(0, 100);
  bar_->setValue(0);
  cancel_ = new QPushButton(QStringLiteral("キャンセル"), dialog);
  cancel_->setObjectName("386");
  cancel_->setGeometry(units.Rect(175, 29, 44, 14));
  QObject::connect(cancel_, &QPushButton::clicked, dialog, [this] { OnCancel(); });
  // Escape rejects the dialog.
  QObject::connect(dialog, &QDialog::rejected, dialog, [this] { OnCancel(); });
  dialog_ = dialog;
  return TRUE;
}

void CProgressWindowDlg::Show(bool show, HWND centreOn, const QString& text) {
  CProgressWindow::Show(show, centreOn, text);
  if (!dialog_) return;
  if (!show) {
    Hide();
    return;
  }
  // Setting the same range keeps the position.
  if (bar_) bar_->setRange(0, 100);
  SetText(text);
  QRect area;
  if (QWidget* centre = centreOn ? pwmessages::WindowWidget(centreOn) : nullptr)
    area = QRect(centre->mapToGlobal(QPoint(0, 0)), centre->size());
  else if (QScreen* screen = QGuiApplication::primaryScreen())
    area = screen->availableGeometry();
  if (area.isValid()) dialog_->move(area.center() - QPoint(dialog_->width() / 2, dialog_->height() / 2));
  if (!locked_) {
    previousLocks_ = GetDisabledUIFeatures();
    LockCommands(0xFFFFFFFF);
    locked_ = true;
  }
  dialog_->show();
  dialog_->raise();
}

void CProgressWindowDlg::SetText(const QString& text) {
  CProgressWindow::SetText(text);
  if (dialog_ && textControl_) textControl_->setText(text);
}

void CProgressWindowDlg::SetProgress(int32_t percent) {
  CProgressWindow::SetProgress(percent);
  if (!dialog_ || !bar_) return;
  // Long transfers step far more often than the percent changes: paint only a change, and only
  // the bar (the path above it is laid out anew at each paint of the whole dialog).
  const bool changed = bar_->value() != percent;
  bar_->setValue(percent);
  if (changed) bar_->repaint();
  if (cancel_ && (pwinput::GetAsyncKeyState(VK_LBUTTON) & 0x8000)) {
    const POINT cursor = pwinput::GetCursorPos();
    const QRect button(cancel_->mapToGlobal(QPoint(0, 0)), cancel_->size());
    if (button.contains(QPoint(cursor.x, cursor.y))) OnCancel();
  }
  // Every command is locked while the window shows, so the events that run here cannot start
  // another operation; a quit is not taken: it reaches the main loop.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void CProgressWindowDlg::DestroyWindow() {
  Hide();
  delete dialog_.data();
  dialog_ = nullptr;
  textControl_ = nullptr;
  bar_ = nullptr;
  cancel_ = nullptr;
}

void CProgressWindowDlg::OnCancel() {
  Hide();
  cancelled_ = true;
}

void CProgressWindowDlg::Hide() {
  if (dialog_) dialog_->hide();
  if (locked_) {
    UnlockCommands(0xFFFFFFFF);
    LockCommands(previousLocks_);
    locked_ = false;
  }
}

void InstallProgressWindowMaker() {
  SetProgressWindowMaker(&MakeShellProgressWindow);
  InstallLongStepProgress();
}

namespace {

// Set while the window shows for a step, so that a window another operation shows stays.
bool gLongStepShown = false;
// The window that had the keys when the step's window showed: it takes them back once that
// window goes, if nothing else took them meanwhile (the step may show a window of its own).
QPointer<QWidget> gActiveBeforeStep;

CProgressWindowDlg* LongStepWindow() {
  CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CProgressWindowDlg*>(app->GetProgressWindow()) : nullptr;
}

// Only the window system's own events run (the window maps and paints; so do the windows it
// uncovers): the user's input waits for the step's end, every command being locked meanwhile.
void PaintLongStep() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

void ShowLongStep(const QString& text) {
  CProgressWindowDlg* window = LongStepWindow();
  if (!window || !window->IsWindow() || window->Dialog()->isVisible()) return;
  gActiveBeforeStep = QApplication::activeWindow();
  window->Show(true, pwmessages::MainFrameWindow(), text);
  gLongStepShown = true;
  // How far the step has come is not known: the bar runs as a busy bar.
  if (QProgressBar* bar = window->Bar()) bar->setRange(0, 0);
  PaintLongStep();
}

void HideLongStep() {
  CProgressWindowDlg* window = LongStepWindow();
  if (!gLongStepShown || !window || !window->IsWindow()) return;
  gLongStepShown = false;
  window->Show(false, pwmessages::MainFrameWindow(), QString());
  if (QProgressBar* bar = window->Bar()) bar->setRange(0, 100);
  QWidget* active = QApplication::activeWindow();
  if (gActiveBeforeStep && gActiveBeforeStep->isVisible() && (!active || active == window->Dialog()))
    gActiveBeforeStep->activateWindow();
  gActiveBeforeStep = nullptr;
}

}  // namespace

void InstallLongStepProgress() {
  pwlongstep::Procs procs;
  procs.show = &ShowLongStep;
  procs.step = &PaintLongStep;
  procs.hide = &HideLongStep;
  pwlongstep::InstallProcs(procs);
}
