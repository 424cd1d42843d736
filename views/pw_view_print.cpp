// The view's part in printing: its print dialog, the printer's paper, the job's strategy, the
// print commands and the printing window.
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/core_vars.h"
#include "document/pw_doc.h"
#include "model/doc_record.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/mfc/cdc.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/print_info.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "toolbox/pwml.h"
#include "platform/gdi/gdi.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/check_combo.h"
#include "ui/dialogs/printing_dialog.h"
#include "views/print_dialogs.h"
#include "views/print_strategies.h"
#include "views/pw_view.h"

namespace {

// The preferences record's words: the flags (bit 0x200 an output job runs) and the first
// option word (bit 0x20 text printed as bitmaps).
constexpr int kPrefsFlagsWord = 4;
constexpr int kPrefsOptionWord = 8;
constexpr uint32_t kPrefsOutputJob = 0x200;
constexpr uint32_t kPrefsTextAsBitmap = 0x20;
constexpr int kStrNothingToPrint = 4466;
constexpr int kStrCannotPrintAtResolution = 3467;
constexpr int kStrPageText = 1774;
constexpr int16_t kStatusNoMemory = -108;
constexpr int kDocNameChars = 31;

CMainFrame* MainFrame() {
  const CPWApp* app = GetPWApp();
  return app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr;
}

// The preference word at offset, or null when the record is not loaded.
char* PrefsWord(int offset) {
  Handle prefs = GetPrefsHandle();
  if (!prefs || !*prefs || pwml_GetHandleSize(prefs) < offset + 4) return nullptr;
  return *prefs + offset;
}

void SetPrefsBit(int offset, uint32_t bit, bool on) {
  if (char* word = PrefsWord(offset)) {
    const uint32_t v = pwbytes::GetU32LE(word);
    pwbytes::PutU32LE(word, on ? (v | bit) : (v & ~bit));
  }
}

// The printer takes the document's orientation and paper.
void ApplyPageSetup(QPrinter* printer, CPWDoc* doc) {
  Handle record = doc ? doc->GetDocRecord() : nullptr;
  if (!printer || !record || !*record || pwml_GetHandleSize(record) < Size(sizeof(DocRecord))) return;
  const PageSettings settings = DocRecordOf(record)->pageSettings;
  RECT paper{}, margins{};
  GetDocumentPageRects(doc, &paper, &margins);
  QPageLayout layout = printer->pageLayout();
  layout.setOrientation(settings.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
  // The paper is given upright; a custom one by its size (tenths of a millimetre).
  LONG width = paper.right - paper.left, height = paper.bottom - paper.top;
  if (settings.landscape) std::swap(width, height);
  QPageSize size;
  if (settings.paperCode != 0) size = QPageSize(QPageSize::id(int(settings.paperCode)));
  if (!size.isValid() && width > 0 && height > 0)
    size = QPageSize(QSizeF(width * 254 / 1000 / 10.0, height * 254 / 1000 / 10.0), QPageSize::Millimeter,
                     QString(), QPageSize::ExactMatch);
  if (size.isValid()) layout.setPageSize(size);
  // The printable corner where the page rectangles put it: the printer's least margins.
  if (CPWApp* app = GetPWApp()) {
    const RECT m = app->GetMinMargins();
    layout.setUnits(QPageLayout::Inch);
    layout.setMargins(QMarginsF(m.left / 1000.0, m.top / 1000.0, m.right / 1000.0, m.bottom / 1000.0));
  }
  printer->setPageLayout(layout);
}

}  // namespace

BOOL CPWView::OnPreparePrinting(CPrintInfo* info) {
  if (!info) return FALSE;
  // 1.-3.
  CMainFrame* frame = MainFrame();
  delete info->m_pPD;
  info->m_pPD = nullptr;
  if (frame && frame->IsTextTargetDataWindow())
    info->m_pPD = new CPrintDataDlg(FALSE, kViewPrintFlags, this);
  else
    info->m_pPD = new CPrintSlidesDlg(FALSE, kViewPrintFlags, this);
  info->m_pPD->m_pd.nFromPage = 1;
  info->m_pPD->m_pd.nToPage = 1;
  // 4.-7.
  ApplyPageSetup(info->m_pPD->GetPrinter(), dynamic_cast<CPWDoc*>(GetDocument()));
  // 8.
  if (!DoPreparePrinting(info)) return FALSE;
  // 9.
  printStrategy_.reset();
  printStrategy_ = CreatePrintStrategy(info);
  // 10.
  if (auto* slides = dynamic_cast<CPrintSlidesDlg*>(info->m_pPD))
    SetPrefsBit(kPrefsOptionWord, kPrefsTextAsBitmap, slides->GetPrintTextAsBitmap() != 0);
  return TRUE;
}

namespace {
CPWView::PrintStrategyMaker gStrategyMaker;
}  // namespace

CPWView::PrintStrategyMaker CPWView::SetPrintStrategyMaker_seam(PrintStrategyMaker maker) {
  PrintStrategyMaker old = std::move(gStrategyMaker);
  gStrategyMaker = std::move(maker);
  return old;
}

std::unique_ptr<CPrintStrategy> CPWView::CreatePrintStrategy(CPrintInfo* info) {
  if (gStrategyMaker)
    if (std::unique_ptr<CPrintStrategy> made = gStrategyMaker(this, info)) return made;
  // The dialog was chosen while the data window was in front; showing it may have moved the
  // text target back to the chart frame since.
  CMainFrame* frame = MainFrame();
  const bool dataDialog = info && dynamic_cast<CPrintDataDlg*>(info->m_pPD);
  if (dataDialog || (frame && frame->IsTextTargetDataWindow())) return std::make_unique<CPrintStrategyData>(this);
  auto* slides = info ? dynamic_cast<CPrintSlidesDlg*>(info->m_pPD) : nullptr;
  if (slides && slides->GetPrintWhat() == 1) return std::make_unique<CPrintStrategyChartsAndNotes>(this);
  return std::make_unique<CPrintStrategyNormal>(this);
}

void CPWView::OnBeginPrinting(CDC* dc, CPrintInfo* info) {
  if (const char* word = PrefsWord(kPrefsFlagsWord)) jobBitFound_ = (pwbytes::GetU32LE(word) & kPrefsOutputJob) != 0;
  SetPrefsBit(kPrefsFlagsWord, kPrefsOutputJob, true);
  if (printStrategy_) printStrategy_->BeginPrinting(dc, info);
}

void CPWView::OnPrint(CDC* dc, CPrintInfo* info) {
  printStatus_ = 0;
  if (printStrategy_) printStatus_ = int16_t(printStrategy_->Print(dc, info) & 0xFFFF);
}

void CPWView::OnEndPrinting(CDC* dc, CPrintInfo* info) {
  if (printStrategy_) printStrategy_->EndPrinting(dc, info);
  printStrategy_.reset();
  // Later output must not act as in a job.
  SetPrefsBit(kPrefsFlagsWord, kPrefsOutputJob, jobBitFound_);
}

BOOL CPWView::IsJobReady(CDC*, CPrintInfo*) {
  if (printStrategy_ && printStrategy_->IsReadyToPrint()) return TRUE;
  pwui::MessageBox(m_hWnd, pwresources::LoadStringResource(kStrNothingToPrint).value_or(QString()), QString(),
                   MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

BOOL CPWView::IsPageDone(CPrintInfo*) { return printStatus_ == 0; }

void CPWView::OnPrintingStarted(CDC* dc, CPrintInfo*) {
  CMainFrame* frame = MainFrame();
  printingDialog_ = std::make_unique<CPWPrintingDialog>(frame ? static_cast<CWnd*>(frame) : static_cast<CWnd*>(this));
  QString name = GetDocument() ? GetDocument()->GetTitle() : QString();
  printingDialog_->SetDlgItemText(kPrintingDocName, name.left(kDocNameChars));
  QPrinter* printer = pwgdi::PrinterOfDC(dc ? dc->m_hDC : 0);
  if (printer) {
    printingDialog_->SetDlgItemText(kPrintingPrinterName, printer->printerName());
    printingDialog_->SetDlgItemText(kPrintingPortName, printer->outputFileName().isEmpty()
                                                           ? printer->printerName()
                                                           : QFileInfo(printer->outputFileName()).fileName());
  }
  // The job keeps the rest of the program from input until it ends.
  if (QDialog* w = printingDialog_->GetDialogWidget()) w->setWindowModality(Qt::ApplicationModal);
  printingDialog_->Show();
  // Shown and drawn now: the job holds the loop until its pages are done.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CPWView::OnPrintingPage(CDC*, CPrintInfo* info) {
  if (!printingDialog_ || !info) return;
  const QString format = pwresources::LoadStringResource(kStrPageText).value_or(QStringLiteral("%d"));
  printingDialog_->SetDlgItemText(kPrintingPageText, QString::asprintf(format.toUtf8().constData(), int(info->m_nCurPage)));
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void CPWView::OnPrintingEnded(CDC*, CPrintInfo*) { printingDialog_.reset(); }

void CPWView::OnFilePrint() { RunPrintJob(FALSE); }

void CPWView::OnFilePrintDirect() { RunPrintJob(TRUE); }

void CPWView::OnUpdateFilePrint(CCmdUI* cmdUI) { cmdUI->Enable(!printingDialog_); }
