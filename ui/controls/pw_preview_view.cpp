#include "ui/controls/pw_preview_view.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/messages/queue.h"
#include "platform/mfc/print_info.h"
#include "platform/resources/string_table.h"

namespace {

constexpr int kStrOnePage = 61717;
constexpr int kStrTwoPages = 61718;
constexpr int kStrPreviewTitle = 61720;

QString Text(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

}  // namespace

CPWPreviewView::CPWPreviewView(QPrinter* printer, std::function<void(QPrinter*)> paint,
                               std::function<void(UINT)> command, QWidget* parent)
    : QWidget(parent, Qt::Window), command_(std::move(command)) {
  setWindowTitle(Text(kStrPreviewTitle, "印刷プレビュー"));
  setObjectName(QStringLiteral("CPWPreviewView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  bar_ = new QWidget(this);
  bar_->setObjectName(QStringLiteral("PreviewBar%1").arg(kPreviewBarTemplate));
  auto* row = new QHBoxLayout(bar_);
  row->setContentsMargins(4, 4, 4, 4);
  struct Button {
    UINT id;
    const char* text;
  };
  for (const Button& b : {Button{kPreviewPrint, "印刷(&P)..."}, Button{kPreviewNext, "次ページ(&N)"},
                          Button{kPreviewPrev, "前ページ(&V)"}, Button{kPreviewNumPage, ""},
                          Button{kPreviewZoomIn, "拡大(&I)"}, Button{kPreviewZoomOut, "縮小(&O)"},
                          Button{kPreviewSettings, "設定(S)..."}, Button{kPreviewClose, "閉じる(&C)"}}) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), bar_);
    button->setObjectName(QString::number(b.id));
    QObject::connect(button, &QPushButton::clicked, this, [this, id = b.id] { OnBarButton(id); });
    row->addWidget(button);
    buttons_[b.id] = button;
  }
  row->addStretch(1);
  layout->addWidget(bar_);
  preview_ = new QPrintPreviewWidget(printer, this);
  QObject::connect(preview_, &QPrintPreviewWidget::paintRequested, this,
                   [paint = std::move(paint)](QPrinter* p) {
                     if (paint) paint(p);
                   });
  QObject::connect(preview_, &QPrintPreviewWidget::previewChanged, this, [this] { UpdateBar(); });
  layout->addWidget(preview_, 1);
  OnInitialUpdate();
}

CPWPreviewView::~CPWPreviewView() = default;

void CPWPreviewView::OnInitialUpdate() {
  totalSize_ = QSize(100, 100);
  preview_->setViewMode(QPrintPreviewWidget::SinglePageView);
  preview_->fitInView();
  UpdateBar();
}

QPushButton* CPWPreviewView::GetBarButton(UINT id) const {
  const auto it = buttons_.find(id);
  return it == buttons_.end() ? nullptr : it->second;
}

int CPWPreviewView::GetPageCount() const { return preview_->pageCount(); }
int CPWPreviewView::GetCurrentPage() const { return preview_->currentPage(); }

void CPWPreviewView::UpdateBar() {
  const int pages = preview_->pageCount(), current = preview_->currentPage();
  buttons_[kPreviewNumPage]->setText(twoPages_ ? Text(kStrOnePage, "1 ページ(&1)") : Text(kStrTwoPages, "2 ページ(&2)"));
  buttons_[kPreviewNumPage]->setEnabled(pages > 1 || twoPages_);
  buttons_[kPreviewNext]->setEnabled(current < pages);
  buttons_[kPreviewPrev]->setEnabled(current > 1);
}

void CPWPreviewView::OnBarButton(UINT id) {
  switch (id) {
    case kPreviewNext:
      preview_->setCurrentPage(preview_->currentPage() + 1);
      break;
    case kPreviewPrev:
      preview_->setCurrentPage(preview_->currentPage() - 1);
      break;
    case kPreviewNumPage:
      twoPages_ = !twoPages_;
      preview_->setViewMode(twoPages_ ? QPrintPreviewWidget::FacingPagesView : QPrintPreviewWidget::SinglePageView);
      preview_->fitInView();
      break;
    case kPreviewZoomIn:
      preview_->zoomIn();
      break;
    case kPreviewZoomOut:
      preview_->zoomOut();
      break;
    default:
      if (command_) command_(id);
      return;
  }
  UpdateBar();
}

BOOL PrintAbortProc(HDC, int) {
  MSG msg{};
  while (!GetUserAbort() && pwmessages::MessageWaiting(0, 0, 0)) {
    if (!pwmessages::PeekMessage(&msg, 0, 0, 0, PM_REMOVE)) break;
    if (msg.message == WM_QUIT) {
      // The main loop ends on it, not the job.
      pwmessages::PostQuitMessage(int(msg.wParam));
      return FALSE;
    }
    pwmessages::DispatchMessage(&msg);
  }
  if (!GetUserAbort()) QCoreApplication::processEvents();
  return !GetUserAbort();
}
