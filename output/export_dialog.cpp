/*
 * Shows a save dialog for exporting a canvas, with an added panel for what to export, the
 * resolution and a summary of the result. DoModal builds the widgets, fills them from the
 * exporter, runs the dialog and leaves the chosen path and type in the object. A change in the
 * panel goes through ExportDlgHook to the exporter and the shared ExportBounds, and then the
 * summary is made again from both. filterIndex ties the parts together: it is the 1-based place of
 * a type in the filter string, and the same number is the exporter's format id. So the order of
 * the filters must match the exporter's formats.
 */
#include "output/export_dialog.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QHeaderView>
#include <QTreeView>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <functional>

#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/object_list.h"
#include "objects/selection.h"
#include "output/eps_pdf_export.h"
#include "output/win_export.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog.h"
#include "platform/mfc/file_dialog.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "toolbox/pwml.h"

namespace {

constexpr int32_t kImageSizeString = 2135;
constexpr int32_t kFileSizeString = 2286;
constexpr int32_t kBytesString = 2323;
constexpr int32_t kKilobytesString = 2324;
constexpr int32_t kMegabytesString = 2325;
constexpr int32_t kPreviewNoneString = 2203;
constexpr int32_t kPreviewTiffString = 2191;
constexpr int32_t kPreviewWmfString = 2201;
constexpr int32_t kCMYKProfileString = 2321;
// Tested in the exporter's preference flags; when set, the summary of an EPS export names the CMYK
// profile.
constexpr uint32_t kColourManagedFlag = 0x100000;
// Suggestions for the list only: the combo is editable, and ApplyResolutionText takes any whole
// number from 36 to 1200.
constexpr int kResolutionChoices[] = {72, 96, 120, 144, 288, 300, 600, 1200};
// The panel's room under the type row: three radio rows and the summary's lines.
constexpr int kPanelHeight = 150;

// Set while DoModal runs and null otherwise; it does not own the dialog.
CExportDlg* gOpenDialog = nullptr;
ExportHelpProc gHelpProc = nullptr;

// Each "%d" of the text in turn.
QString WithNumbers(QString text, std::initializer_list<int64_t> numbers) {
  // Each search starts at the front again, which works because inserted digits never form a new
  // "%d". "%d x %d" with 640 and 480 gives "640 x 480". Numbers left over are dropped, and
  // placeholders left over stay in the text.
  for (int64_t n : numbers) {
    const qsizetype at = text.indexOf(QStringLiteral("%d"));
    if (at < 0) break;
    text.replace(at, 2, QString::number(n));
  }
  return text;
}

QString WithText(QString text, const QString& value) {
  const qsizetype at = text.indexOf(QStringLiteral("%s"));
  if (at >= 0) text.replace(at, 2, value);
  return text;
}

// What _wtoi makes of the text: blanks, a sign and the digits that follow; 0 without digits.
int64_t LeadingInteger(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  // One sign at most is taken: "-72" gives -72, while "+-72" stops at the second sign and gives 0.
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    // Stops long digit strings before the 64-bit value can overflow. What has been read by then is
    // already far beyond any resolution the caller accepts.
    if (value > 0x7FFFFFFF) break;
  }
  return negative ? -value : value;
}

// The answer -1 also serves ExportDlgHook as the test for "not one of the radios".
int SelectionKindOfRadio(int control) {
  switch (control) {
    case kExportSelectedRadio: return 0;
    case kExportAllRadio: return 1;
    case kExportCanvasRadio: return 2;
    default: return -1;
  }
}

// Any kind other than 0 and 1 gives the canvas radio, so callers bring the kind into 0 to 2 first.
int RadioOfSelectionKind(int kind) {
  return kind == 0 ? kExportSelectedRadio : kind == 1 ? kExportAllRadio : kExportCanvasRadio;
}

// A widget's rectangle in the dialog's client coordinates.
QRect RectIn(const QWidget* dialog, const QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }

// The file type that the estimate exports for a MIME type; 0 for none.
int16_t FileTypeOfMime(const QString& mime) {
  // A type that is not listed here gives 0, and EstimateExportSize then makes no trial export and
  // reports a size of 0.
  if (mime == QLatin1String("image/bmp")) return 2;
  if (mime == QLatin1String("image/jpeg")) return 4;
  if (mime == QLatin1String("image/gif")) return 8;
  if (mime == QLatin1String("image/tiff")) return 1;
  if (mime == QLatin1String("image/png")) return 5;
  return 0;
}

// The extensions a filter's patterns name ("*.jpg;*.jpeg" gives jpg, jpeg), lower case.
QStringList PatternExtensions(const QString& patterns) {
  QStringList out;
  for (const QString& one : patterns.split(u';', Qt::SkipEmptyParts)) {
    QString p = one.trimmed();
    if (p.startsWith(QStringLiteral("*."))) p.remove(0, 2);
    // A pattern that still holds a star names no extension: "*.*" becomes "*" and is left out, so
    // a filter for all files never claims a typed extension.
    if (!p.isEmpty() && !p.contains(u'*')) out << p.toLower();
  }
  return out;
}

// Qt's save dialog, told before it accepts: the name is matched with the type while the
// overwrite question can still ask about the name that will be written.
class ExportFileDialog : public QFileDialog {
 public:
  ExportFileDialog(QWidget* parent, const QString& caption, const QString& folder, std::function<void()> beforeAccept)
      : QFileDialog(parent, caption, folder), beforeAccept_(std::move(beforeAccept)) {}
  void accept() override {
    if (beforeAccept_) beforeAccept_();
    QFileDialog::accept();
  }

 private:
  std::function<void()> beforeAccept_;
};

// Follows the dialog's size and the combo's focus for the hook.
class DialogWatcher : public QObject {
 public:
  DialogWatcher(CExportDlg* owner, QObject* parent) : QObject(parent), owner_(owner) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Resizes are all that is handled here; the combo's loss of focus arrives through
    // QApplication::focusChanged, connected in Build. The false below lets the event go on to the
    // dialog.
    if (event->type() == QEvent::Resize && watched == owner_->fileDialog()) owner_->OnSize();
    return false;
  }

 private:
  CExportDlg* owner_;
};

}  // namespace

// Up to 1023 the size is shown in bytes, up to 1023999 in whole kilobytes rounded down (2047 gives
// 1), and above that in megabytes of 1000 * 1024 bytes with one decimal (1536000 gives 1.5). With
// this unit the kilobyte text never passes 999. A missing string resource gives an empty text.
QString FormatExportSize(int64_t bytes) {
  if (bytes <= 1023) {
    const std::optional<QString> text = pwresources::LoadStringResource(kBytesString);
    return text ? WithNumbers(*text, {bytes}) : QString();
  }
  if (bytes <= 1023999) {
    const std::optional<QString> text = pwresources::LoadStringResource(kKilobytesString);
    return text ? WithNumbers(*text, {bytes / 1024}) : QString();
  }
  std::optional<QString> text = pwresources::LoadStringResource(kMegabytesString);
  if (!text) return QString();
  const qsizetype at = text->indexOf(QStringLiteral("%0.1f"));
  if (at >= 0) text->replace(at, 5, QString::number(double(bytes) / 1024000.0, 'f', 1));
  return *text;
}

// Returns the procedure it replaces, so that a caller can put it back; null makes the help button
// do nothing.
ExportHelpProc SetExportHelpProc(ExportHelpProc proc) {
  const ExportHelpProc old = gHelpProc;
  gHelpProc = proc;
  return old;
}
ExportHelpProc GetExportHelpProc() { return gHelpProc; }

CExportDlg* OpenExportDialog() { return gOpenDialog; }

CExportDlg::CExportDlg() = default;

CExportDlg::~CExportDlg() {
  Destroy();
  if (gOpenDialog == this) gOpenDialog = nullptr;
}

QFileDialog* CExportDlg::fileDialog() const { return dialog_.data(); }

// Null before Build has made the control and again after Destroy, so callers test the answer.
QWidget* CExportDlg::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// Found by the object name that Qt's own widget dialog gives its name field. A native dialog has
// no such child, which is one reason why Build turns the native one off.
QLineEdit* CExportDlg::FileNameEdit() const {
  return dialog_ ? dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

QComboBox* CExportDlg::TypeCombo() const {
  return dialog_ ? dialog_->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
}

// Makes the widgets and their connections but sets no export values; OnInitDone does that next and
// needs every control made here.
void CExportDlg::Build() {
  QWidget* parent = pwmessages::WindowWidget(pwoutput::ExportMainWindow());
  // No export yet leaves the folder empty: the dialog then opens in the user's documents.
  dialog_ = new ExportFileDialog(parent, title, FileDialogStartFolder(initialFolder), [this] { MatchNameAndType(); });
  // The dialog must outlive its closing: DoModal still reads the chosen file, the filter and the
  // frame from it, and Destroy deletes it.
  dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
  // The panel is placed among the dialog's own controls, which only Qt's dialog has.
  dialog_->setOption(QFileDialog::DontUseNativeDialog);
  // The size, type and date columns show whole: the name column takes what is left.
  if (auto* details = dialog_->findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dialog_->setAcceptMode(QFileDialog::AcceptSave);
  dialog_->setFileMode(QFileDialog::AnyFile);
  QStringList names;
  // The names keep the order of the filter string, since place i in the list is read back as
  // format i + 1.
  for (const CFileFilter& f : ParseFilterString(filter)) {
    // Qt reads a pattern list separated by blanks.
    QString name = f.name;
    // A name that already shows its patterns has them rewritten in place; otherwise they are
    // appended in the parentheses where Qt looks for them. "JPEG" with "*.jpg;*.jpeg" becomes
    // "JPEG (*.jpg *.jpeg)".
    const QString blanks = QString(f.pattern).replace(u';', u' ');
    if (name.contains(f.pattern)) name.replace(f.pattern, blanks);
    else name += QStringLiteral(" (") + blanks + u')';
    names << name;
  }
  if (!names.isEmpty()) {
    dialog_->setNameFilters(names);
    if (filterIndex >= 1 && filterIndex <= names.size()) dialog_->selectNameFilter(names[filterIndex - 1]);
  }

  auto* grid = qobject_cast<QGridLayout*>(dialog_->layout());
  help_ = new QPushButton(QStringLiteral("ヘルプ(&H)"), dialog_);
  help_->setObjectName(QStringLiteral("pwExportHelp"));
  // An empty widget that only makes the dialog's grid keep a free row at the bottom. The panel's
  // controls are not in the grid; LayoutExportControls places them over this row.
  auto* room = new QWidget(dialog_);
  room->setFixedHeight(kPanelHeight);
  if (grid) {
    const int row = grid->rowCount();
    grid->addWidget(room, row, 0, 1, 2);
    grid->addWidget(help_, row, 2, Qt::AlignTop);
  }
  QObject::connect(help_, &QPushButton::clicked, dialog_, [this] { OnHelp(); });

  // Registers a control under its id, which is how Control finds it later. The dialog is its
  // parent and deletes it, so controls_ holds plain pointers that Destroy must clear.
  auto add = [this](int id, QWidget* w) {
    w->setObjectName(QStringLiteral("pwExport%1").arg(id));
    controls_[id] = w;
    return w;
  };
  // Group boxes first, so that the controls drawn inside them lie above them.
  add(kExportTargetGroup, new QGroupBox(QStringLiteral(" エクスポートの対象 "), dialog_));
  add(kExportResolutionGroup, new QGroupBox(QStringLiteral(" 解像度 "), dialog_));
  add(kExportOptionsButton, new QPushButton(QStringLiteral("オプション(&O)..."), dialog_));
  auto* selected = new QRadioButton(QStringLiteral("選択したオブジェクト(&B)"), dialog_);
  auto* all = new QRadioButton(QStringLiteral("すべてのオブジェクト(&A)"), dialog_);
  auto* whole = new QRadioButton(QStringLiteral("キャンバス全体(&E)\n(背景も含む)"), dialog_);
  for (auto [id, radio] : {std::pair{kExportSelectedRadio, selected}, {kExportAllRadio, all}, {kExportCanvasRadio, whole}}) {
    add(id, radio);
    // clicked is not raised by setChecked, so the initial choice made in OnInitDone does not come
    // through here; OnInitDone applies it itself.
    QObject::connect(radio, &QRadioButton::clicked, dialog_, [this, id = id] { ExportDlgHook(id, 0); });
  }
  auto* combo = new QComboBox(dialog_);
  combo->setEditable(true);
  // A typed resolution is used but does not join the list.
  combo->setInsertPolicy(QComboBox::NoInsert);
  add(kExportResolutionCombo, combo);
  auto* unit = new QLabel(QStringLiteral("dpi(&D)"), dialog_);
  unit->setBuddy(combo);
  add(kExportDpiLabel, unit);
  auto* summary = new QLabel(QStringLiteral("(設定)"), dialog_);
  summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  summary->setTextFormat(Qt::PlainText);
  add(kExportSummaryText, summary);
  QObject::connect(combo, &QComboBox::activated, dialog_, [this] { ExportDlgHook(kExportResolutionCombo, kExportComboSelected); });
  // A typed value is applied when the focus leaves the combo. Moves between the combo and its own
  // line edit do not count, hence the test of both ends. Passing dialog_ as the context ends the
  // connection with the dialog, which qApp outlives.
  QObject::connect(qApp, &QApplication::focusChanged, dialog_, [this, combo](QWidget* old, QWidget* now) {
    const auto inCombo = [combo](QWidget* w) { return w && (w == combo || combo->isAncestorOf(w)); };
    if (inCombo(old) && !inCombo(now)) ExportDlgHook(kExportResolutionCombo, kExportComboFocusLost);
  });

  // The type list: Qt puts the new type's suffix on the name itself, where the name should
  // follow the rule of the type change alone; its own handler runs between keeping and putting
  // back the name.
  if (QComboBox* types = TypeCombo()) {
    // This works by the name of a private slot of Qt, so it can fail. Only when the slot was
    // really disconnected may the handler below call it itself; otherwise it would run twice.
    if (QObject::disconnect(types, SIGNAL(activated(int)), dialog_, SLOT(_q_useNameFilter(int)))) {
      QObject::connect(types, &QComboBox::activated, dialog_, [this](int index) {
        QLineEdit* edit = FileNameEdit();
        const QString kept = edit ? edit->text() : QString();
        QMetaObject::invokeMethod(dialog_, "_q_useNameFilter", Qt::DirectConnection, Q_ARG(int, index));
        // The name goes back before OnTypeChange, which reads the field to decide on the new
        // extension.
        if (edit) edit->setText(kept);
        OnTypeChange(index + 1);
      });
    } else {
      // Taken when the slot was not found under that name: Qt's handler stays connected and the
      // type change is followed through the public signal.
      QObject::connect(dialog_, &QFileDialog::filterSelected, dialog_, [this](const QString& name) {
        OnTypeChange(int32_t(dialog_->nameFilters().indexOf(name)) + 1);
      });
    }
  }
  // The watcher is a child of the dialog and is deleted with it.
  dialog_->installEventFilter(new DialogWatcher(this, dialog_));
  dialog_->resize(dialog_->sizeHint().expandedTo(QSize(640, 480)));
  // Gives Qt's widgets their places while the dialog is still hidden; LayoutExportControls reads
  // those places from OnInitDone, before the first show.
  if (dialog_->layout()) dialog_->layout()->activate();
}

// The lookups are emptied before the delete because their widgets die with the dialog, and
// initialised_ is cleared so that a late resize lays nothing out. It runs again from the
// destructor after DoModal, which relies on dialog_ reading null once its dialog is gone.
void CExportDlg::Destroy() {
  controls_.clear();
  help_ = nullptr;
  initialised_ = false;
  delete dialog_.data();
}

// Answers IDOK only together with a path that is not empty. Without a QApplication no widget can
// exist, so the answer comes from pwui::AnswerModal alone; with one, the dialog is built first and
// AnswerModal may still answer in place of the user.
int CExportDlg::DoModal() {
  gOpenDialog = this;
  int result = IDCANCEL;
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
    const std::optional<int> answer = pwui::AnswerModal({QStringLiteral("CExportDlg"), kExportDialogTemplate, this});
    result = answer ? *answer : IDCANCEL;
  } else {
    Build();
    OnInitDone();
    // Modal before it shows: a shown window's modality only takes at its next showing.
    dialog_->setWindowModality(Qt::ApplicationModal);
    dialog_->show();
    if (const std::optional<int> answer =
            pwui::AnswerModal({QStringLiteral("CExportDlg"), kExportDialogTemplate, this})) {
      result = *answer;
      // A hook that typed the name into the dialog leaves the path to it.
      if (result == IDOK && path.isEmpty() && dialog_)
        if (QLineEdit* edit = FileNameEdit(); edit && !edit->text().isEmpty()) {
          // This way out does not pass through the dialog's accept, which otherwise matches the
          // name with the type, so it is done here.
          MatchNameAndType();
          path = dialog_->directory().filePath(edit->text());
        }
    } else if (dialog_) {
      // dialog_ is tested again after exec, since the dialog may be destroyed while its event loop
      // runs.
      if (dialog_->exec() == QDialog::Accepted && dialog_ && !dialog_->selectedFiles().isEmpty()) {
        path = dialog_->selectedFiles().front();
        // The type is read back by its place in the list: the third name gives filterIndex 3. A
        // filter that is not found leaves the index as it was.
        const qsizetype index = dialog_->nameFilters().indexOf(dialog_->selectedNameFilter());
        if (index >= 0) filterIndex = int32_t(index) + 1;
        result = IDOK;
      }
    }
    // The export runs before the loop would paint again what the dialog covered.
    QRect covered;
    if (dialog_) {
      // Read before hiding and deleting, because the repaint below needs the area after the dialog
      // is gone.
      covered = dialog_->frameGeometry();
      dialog_->hide();
    }
    Destroy();
    RepaintUncovered(covered);
  }
  gOpenDialog = nullptr;
  return result == IDOK && !path.isEmpty() ? IDOK : IDCANCEL;
}

// Answers true when the exporter took a setting. A refused or unchanged resolution answers false,
// which also spares the summary and the trial export it may run.
bool CExportDlg::ExportDlgHook(int control, int notification) {
  bool taken = false;
  if (SelectionKindOfRadio(control) >= 0) {
    taken = ApplySelectionKind(control);
  } else if (control == kExportResolutionCombo &&
             (notification == kExportComboSelected || notification == kExportComboFocusLost)) {
    taken = ApplyResolutionText(notification);
  }
  // The summary is of the type the dialog shows, which a raster type does not make current.
  if (taken) UpdateExportSummary(filterIndex);
  return taken;
}

// Hands the kind to the exporter and sets ExportBounds to the matching area. Without a port the
// kind is still recorded and the bounds stay as they were.
bool CExportDlg::ApplySelectionKind(int control) {
  const int kind = SelectionKindOfRadio(control);
  if (kind < 0 || !exporter) return false;
  selectionKind = kind;
  exporter->setSelectionKind(kind);
  CPWCanvas* canvas = exporter->canvas();
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  if (!port) return true;
  if (kind == 2) {
    // The whole canvas starts at 0, 0 and runs to the page size of the port's window record;
    // without a record the bounds are not changed.
    if (const WindowRecord* w = WindowRecordOf(GetPortWindowRecord(port)))
      ExportBounds() = LRect{0, 0, w->pageHeight, w->pageWidth};
    return true;
  }
  // A negative answer means that there is no extent to use, for instance with nothing selected.
  // The bounds then fall back to the port's rectangle, so that they are never left half set.
  if (GetObjectsExtent(port, GetPortObjectList(port), &ExportBounds(), kind == 0 ? 1 : 0) < 0) {
    pwui::MessageBeep(MB_OK);
    const Rect r = port->portRect;
    RectToLRect(port, &r, &ExportBounds());
  }
  return true;
}

bool CExportDlg::ApplyResolutionText(int notification) {
  auto* combo = qobject_cast<QComboBox*>(Control(kExportResolutionCombo));
  if (!combo || !exporter) return false;
  QString text;
  if (notification == kExportComboFocusLost) {
    text = combo->currentText();
  } else {
    if (combo->currentIndex() < 0) return false;
    text = combo->itemText(combo->currentIndex());
  }
  const int64_t value = LeadingInteger(text);
  // The resolution is fixed point with 16 fraction bits: 300 dpi is held as 300 * 65536, and the
  // shift gives back 300.
  const int32_t current = exporter->resolution() >> 16;
  // Text without leading digits reads as 0 and is refused here too. The field then shows the
  // current resolution again, so it never keeps a value that the exporter does not have.
  if (value < 36 || value > 1200) {
    pwui::MessageBeep(MB_OK);
    combo->setEditText(QString::number(current));
    return false;
  }
  if (value == current) return false;
  exporter->setResolution(Fixed(uint32_t(value) << 16));
  return true;
}

// Without one of the needed strings the old summary stays. The profile string is demanded for
// vector formats alone, and the EPS part below uses it without another test, so the EPS format has
// to count as a vector format.
void CExportDlg::UpdateExportSummary(int32_t formatId) {
  if (!exporter) return;
  const bool vector = exporter->IsVectorFormat(formatId);
  const std::optional<QString> fileSize = pwresources::LoadStringResource(kFileSizeString);
  const std::optional<QString> imageSize = pwresources::LoadStringResource(kImageSizeString);
  const std::optional<QString> profile = pwresources::LoadStringResource(kCMYKProfileString);
  if (!fileSize || !imageSize || (vector && !profile)) return;
  QString lines;
  // 1. The image size of the bounds the radios chose, before an estimate moves them.
  const LRect scaled = exporter->ScaleBoundsToResolution(ExportBounds());
  Rect pixels{};
  LRectToShortRect(&scaled, &pixels);
  const QString imageLine =
      WithNumbers(*imageSize, {int64_t(pixels.right) - pixels.left, int64_t(pixels.bottom) - pixels.top}) + u'\n';
  if (!vector) {
    if (!fileSize->isEmpty()) {
      // The trial export may move the shared bounds, so the area chosen by the radios is kept and
      // put back.
      const LRect bounds = ExportBounds();
      // This runs a real export of the canvas, so each summary of a raster type costs as much time
      // as one.
      const int64_t bytes = EstimateExportSize(formatId);
      ExportBounds() = bounds;
      lines += WithText(*fileSize, FormatExportSize(bytes)) + u'\n';
    }
    lines += imageLine;
  } else {
    lines += imageLine;
  }
  // 2. and 3.
  if (formatId == exporter->epsFormat()) {
    // Stays 0 for a preview kind outside 0 to 2, and the summary then has no preview line.
    int32_t preview = 0;
    switch (exporter->epsPreview()) {
      case 0: preview = kPreviewNoneString; break;
      case 1: preview = kPreviewTiffString; break;
      case 2: preview = kPreviewWmfString; break;
      default: break;
    }
    if (preview)
      if (const std::optional<QString> text = pwresources::LoadStringResource(preview)) lines += *text + u'\n';
    if (exporter->prefsFlags() & kColourManagedFlag) lines += WithText(*profile, CMYKProfileName()) + u'\n';
  }
  // Each line was added with a newline at its end; the last one is cut off so that the label does
  // not end in an empty row.
  if (auto* summary = qobject_cast<QLabel*>(Control(kExportSummaryText))) summary->setText(lines.chopped(1));
  // 4.
  if (QWidget* options = Control(kExportOptionsButton)) {
    // The button is never offered, but it must exist and keep its geometry: LayoutExportControls
    // takes the lower edge of the resolution box and the right edge of the summary from it.
    options->setEnabled(false);
    options->hide();
  }
}

QString CExportDlg::CMYKProfileName() const {
  QString name;
  if (exporter) exporter->colorManager().GetCMYKProfileName(&name);
  return name;
}

// Finds the size by exporting into a memory block and measuring it. Any failure on the way, or a
// format without a known raster type, gives 0. The format that was current before is selected
// again at the end, so the estimate does not change the type that will be exported.
int64_t CExportDlg::EstimateExportSize(int32_t formatId) {
  if (!exporter) return 0;
  const int32_t before = GetCurrentExportFormat();
  int64_t size = 0;
  ComponentEntry* entry = nullptr;
  if (exporter->GetComponentByFormat(formatId, &entry) && entry) {
    const int16_t fileType = FileTypeOfMime(entry->mimeType);
    if (fileType) {
      Handle out = pwml_NewHandle(0);
      if (out) {
        // The last but one argument restricts the export to the selected objects, as the first
        // radio does.
        if (exporter->ExportToData(exporter->canvas(), fileType, out, selectionKind == 0, 0))
          size = pwml_GetHandleSize(out);
        pwml_DisposeHandle(out);
      }
    }
  }
  // Reached on every path once there is an exporter, so a component that was found is closed even
  // when the export failed.
  exporter->CloseComponent();
  exporter->SelectExportFormat(before);
  // Selecting a vector format current behind the raster type shown greys the resolution, which
  // the shown type takes.
  EnableResolutionControls(!exporter->IsVectorFormat(formatId));
  return size;
}

void CExportDlg::EnableResolutionControls(bool enable) {
  // An estimate can also run with no dialog built, when DoModal is answered without a
  // QApplication.
  if (!dialog_) return;
  for (int id : {kExportResolutionGroup, kExportResolutionCombo, kExportDpiLabel})
    if (QWidget* w = Control(id)) w->setEnabled(enable);
}

// Fills the controls that Build made. The order matters: the selection kind is settled before the
// bounds are taken from it, and the bounds before the summary that shows them.
void CExportDlg::OnInitDone() {
  // 1.
  initialised_ = true;
  if (dialog_ && dialog_->parentWidget()) {
    const QRect frame = dialog_->parentWidget()->window()->frameGeometry();
    dialog_->move(frame.center() - QPoint(dialog_->width() / 2, dialog_->height() / 2));
  }
  // 2.
  auto* combo = qobject_cast<QComboBox*>(Control(kExportResolutionCombo));
  // Filling an empty combo makes its first entry current, so the exporter's own resolution is
  // written into the field further down, after this.
  if (combo)
    for (int dpi : kResolutionChoices) combo->addItem(QString::number(dpi), dpi);
  // 3.
  if (selectionKind < 0 || selectionKind > 2) selectionKind = 0;
  auto check = [this](int id) {
    if (auto* radio = qobject_cast<QRadioButton*>(Control(id))) radio->setChecked(true);
  };
  check(RadioOfSelectionKind(selectionKind));
  // 4.
  CPWCanvas* canvas = exporter ? exporter->canvas() : nullptr;
  GrafPtr port = canvas ? canvas->GetPort() : nullptr;
  Handle list = port ? GetPortObjectList(port) : nullptr;
  // Kinds that have nothing to export are greyed, and the choice moves on to the next wider one.
  // With objects but no selection, kind 0 becomes 1; on an empty canvas it goes from 0 to 1 and
  // then to 2, which stays available.
  if (!list || CountObjects(list, true) == 0) {
    if (QWidget* w = Control(kExportSelectedRadio)) w->setEnabled(false);
    if (selectionKind == 0) {
      selectionKind = 1;
      check(kExportAllRadio);
    }
    if (!list || CountObjects(list, false) == 0) {
      if (QWidget* w = Control(kExportAllRadio)) w->setEnabled(false);
      if (selectionKind == 1) {
        selectionKind = 2;
        check(kExportCanvasRadio);
      }
    }
  }
  if (exporter) exporter->setSelectionKind(selectionKind);
  // 5.
  if (combo && exporter) combo->setEditText(QString::number(exporter->resolution() >> 16));
  // 6.
  LayoutExportControls();
  EnableResolutionControls(!(exporter && exporter->IsVectorFormat(filterIndex)));
  // Called directly because checking a radio from code raises no click; it sets ExportBounds,
  // which the summary on the next line reads.
  ApplySelectionKind(RadioOfSelectionKind(selectionKind));
  UpdateExportSummary(filterIndex);
}

void CExportDlg::OnTypeChange(int32_t newFilterIndex) {
  // Compared with the type shown before, since a raster type never becomes the current format.
  if (newFilterIndex != filterIndex && exporter) {
    // Set before the exporter and the summary are called, so that whatever reads the index during
    // the trial export sees the new type.
    filterIndex = newFilterIndex;
    exporter->SelectExportFormat(newFilterIndex);
    UpdateExportSummary(newFilterIndex);
  }
  // Done even when the type is the same, so choosing the current type again still corrects the
  // extension in the name.
  SetFileNameExtension(newFilterIndex);
}

// Makes the extension in the name field follow the type: "map.bmp" becomes "map.png" when PNG is
// chosen. A name without a dot is left alone, since MatchNameAndType adds the extension on
// accepting.
void CExportDlg::SetFileNameExtension(int32_t formatId) {
  QLineEdit* edit = FileNameEdit();
  if (!edit || !exporter) return;
  QString text = edit->text();
  const qsizetype dot = text.indexOf(u'.');
  if (dot < 0) return;
  const QString old = text.mid(dot + 1);
  QString wanted;
  if (exporter->IsVectorFormat(formatId)) {
    wanted = exporter->GetVectorExtension(formatId);
  } else if (ComponentEntry* entry = nullptr; exporter->GetComponentByFormat(formatId, &entry) && entry) {
    // The first of the entry's patterns, as a Linux name writes it.
    QString first = entry->extensions.section(u';', 0, 0).trimmed();
    if (first.startsWith(QStringLiteral("*."))) first.remove(0, 2);
    wanted = first.toLower();
  }
  // A type without an extension of its own in the exporter (PDF) still has its pattern's: the
  // name must not keep the extension of another type.
  if (wanted.isEmpty()) wanted = ExtensionOfFormat(formatId);
  // An extension that differs only in case is kept as typed, so "MAP.PNG" stays for PNG.
  if (wanted.isEmpty() || old.compare(wanted, Qt::CaseInsensitive) == 0) return;
  text = text.left(dot + 1) + wanted;
  edit->setText(text);
}

// Answers the 1-based format whose patterns name the extension, in any case, or 0. When two
// filters share an extension, the earlier one wins.
int32_t CExportDlg::FormatOfExtension(const QString& extension) const {
  if (extension.isEmpty()) return 0;
  const std::vector<CFileFilter> filters = ParseFilterString(filter);
  for (size_t i = 0; i < filters.size(); ++i)
    if (PatternExtensions(filters[i].pattern).contains(extension.toLower())) return int32_t(i) + 1;
  return 0;
}

// The first extension of the format's patterns, so "*.jpg;*.jpeg" gives jpg. Empty for a number
// outside the list and for a filter such as "*.*".
QString CExportDlg::ExtensionOfFormat(int32_t formatId) const {
  const std::vector<CFileFilter> filters = ParseFilterString(filter);
  if (formatId < 1 || size_t(formatId) > filters.size()) return QString();
  const QStringList extensions = PatternExtensions(filters[size_t(formatId) - 1].pattern);
  return extensions.isEmpty() ? QString() : extensions.front();
}

// Settles name and type against each other before the file is accepted: a known extension in the
// name decides the type, and otherwise the type adds its extension to the name.
QString CExportDlg::MatchNameAndType() {
  QLineEdit* edit = FileNameEdit();
  if (!edit) return QString();
  const QString name = edit->text().trimmed();
  if (name.isEmpty()) return name;
  // The extension is what follows the last dot of the name's last part.
  const qsizetype slash = name.lastIndexOf(u'/');
  const qsizetype dot = name.lastIndexOf(u'.');
  // The dot must stand after the first character of the last part. ".png" therefore counts as a
  // name without an extension, and in "a/b.c/plan" the dot at 3 lies before the slash at 5 and is
  // ignored.
  const QString extension = dot > slash + 1 ? name.mid(dot + 1) : QString();
  if (const int32_t typed = FormatOfExtension(extension)) {
    if (typed != filterIndex) {
      // The type list follows the name; Qt's own change of type would put its suffix on the
      // name, which keeps what was typed.
      if (dialog_ && typed <= dialog_->nameFilters().size())
        dialog_->selectNameFilter(dialog_->nameFilters().at(typed - 1));
      edit->setText(name);
      // Selecting the filter from code does not raise the combo's activated signal, so the index,
      // the exporter and the summary are brought up to date here.
      filterIndex = typed;
      if (exporter) {
        exporter->SelectExportFormat(typed);
        UpdateExportSummary(typed);
      }
    }
    return edit->text();
  }
  // No known extension: the name takes the type's.
  const QString own = ExtensionOfFormat(filterIndex);
  // With JPEG as the type, "plan" becomes "plan.jpg" and "plan.v2" becomes "plan.v2.jpg", because
  // v2 is no known extension. A type without an extension of its own leaves the name as typed.
  if (!own.isEmpty()) edit->setText(name + u'.' + own);
  return edit->text();
}

void CExportDlg::OnSize() {
  // Resizes before OnInitDone are ignored; it does the first layout itself when the controls are
  // filled.
  if (initialised_ && dialog_ && dialog_->width() > 0 && dialog_->height() > 0) LayoutExportControls();
}

void CExportDlg::OnHelp() {
  if (gHelpProc) gHelpProc(kExportDialogTemplate);
}

// Places the panel by hand from the positions of Qt's own widgets, so it must run again after each
// change of size. The steps depend on each other in order: options button, target box, radios,
// resolution box, combo, unit and summary each read a geometry set or measured before. A missing
// control ends the layout there.
void CExportDlg::LayoutExportControls() {
  if (!dialog_) return;
  // The browsing area (places and files) stands for the file list, the type label and combo for
  // the type prompt and list.
  QWidget* fileList = dialog_->findChild<QSplitter*>(QStringLiteral("splitter"));
  QWidget* typePrompt = dialog_->findChild<QLabel*>(QStringLiteral("fileTypeLabel"));
  QWidget* typeCombo = TypeCombo();
  if (!fileList || !typePrompt || !typeCombo || !help_) return;
  const QRect list = RectIn(dialog_, fileList), prompt = RectIn(dialog_, typePrompt),
              types = RectIn(dialog_, typeCombo), help = RectIn(dialog_, help_);
  const QRect client = dialog_->rect();
  // 1. The panel's origin; its controls are the dialog's own children placed in its coordinates.
  const QRect child(QPoint(list.left(), 0), QPoint(client.right(), client.bottom()));
  // Takes edges rather than sizes; in a dialog too small for the panel a negative width or height
  // becomes 0.
  auto place = [](QWidget* w, int left, int top, int right, int bottom) {
    w->setGeometry(left, top, std::max(0, right - left), std::max(0, bottom - top));
  };
  // 2.
  QWidget* options = Control(kExportOptionsButton);
  if (!options) return;
  const QSize optionsSize = options->sizeHint();
  // Its Japanese text is wider than the help button's column: the button keeps inside the dialog.
  options->setGeometry(help.left(), help.top() + help.height() + 6,
                       std::min(optionsSize.width(), client.right() - 4 - help.left()), optionsSize.height());
  // 3.
  QWidget* target = Control(kExportTargetGroup);
  if (!target) return;
  // The two boxes meet at the middle of the type combo. With the combo at 100 and 400 wide, the
  // target box ends at 296 and the resolution box begins 8 further on, at 304.
  const int targetRight = types.left() + types.width() / 2 - 4;
  place(target, prompt.left(), help.top(), targetRight, child.top() + child.height() - 14);
  const QRect group = target->geometry();
  // 4.
  QWidget* r504 = Control(kExportSelectedRadio);
  if (!r504) return;
  const int radioHeight = r504->sizeHint().height();
  place(r504, group.left() + 16, group.top() + 24, group.left() + group.width() - 6, group.top() + 24 + radioHeight);
  QWidget* r509 = Control(kExportAllRadio);
  if (!r509) return;
  r509->setGeometry(r504->geometry().translated(0, 30));
  QWidget* r515 = Control(kExportCanvasRadio);
  if (!r515) return;
  const QRect below = r509->geometry().translated(0, 30);
  const int ownHeight = r515->sizeHint().height();
  // This label has two lines and is taller than the others, so it is centred on the row it would
  // have had: a row 20 high and a label 36 high move it up by 8.
  r515->setGeometry(below.left(), below.top() + (below.height() - ownHeight) / 2, below.width(), ownHeight);
  // 5.
  QWidget* resolution = Control(kExportResolutionGroup);
  if (!resolution) return;
  place(resolution, group.left() + group.width() + 8, help.top(), types.left() + types.width(),
        options->geometry().top() + options->geometry().height());
  const QRect res = resolution->geometry();
  // 6.
  QWidget* combo = Control(kExportResolutionCombo);
  if (!combo) return;
  const QSize comboSize = combo->sizeHint();
  // Centred in the box without its top 7 pixels: in a box 67 high, a combo 20 high starts at 27
  // and leaves 20 below it.
  combo->setGeometry(res.left() + 12, res.top() + (res.height() - 7 - comboSize.height()) / 2 + 7, comboSize.width(),
                     comboSize.height());
  QWidget* unit = Control(kExportDpiLabel);
  if (!unit) return;
  const QRect c = combo->geometry();
  place(unit, c.left() + c.width() + 4, c.top() + 2, res.left() + res.width() - 2,
        c.top() + 2 + unit->sizeHint().height());
  // 7.
  QWidget* summary = Control(kExportSummaryText);
  if (!summary) return;
  // The lower edge lies 6 below the target box, which itself ends 14 above the bottom of the
  // dialog, so 8 pixels stay free under the summary.
  place(summary, res.left() + 2, res.top() + res.height() + 6, options->geometry().left() + options->geometry().width(),
        group.top() + group.height() + 6);
}
