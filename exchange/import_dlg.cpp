/*
 * Runs Qt's file dialog with a preview pane added to it, and turns the widgets' signals into calls
 * on CImportDlg. DoModal first asks the modal hook; without an answer it goes through Build,
 * OnInitDialog, OnInitDone, exec, OnDestroy and Destroy in that order. A typed or selected name
 * reaches OnFileNameChange, which either clears the preview or posts a message that DialogWatcher
 * hands to OnMessage for loading. OnSize places the pane and OnPaint draws it through an image.
 * The two flags initialised_ and portMade_ keep layout and picture drawing to the time when the
 * widgets are complete.
 */
#include "exchange/import_dlg.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTimer>

#include "core/user_guide.h"
#include "core/pwmessages.h"
#include "output/eps_pdf_export.h"
#include "output/import_preview.h"
#include "output/win_import.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/metrics.h"

namespace {

// The template's room under the type row: the preview and its description.
constexpr int kTemplateHeight = 190;

// The dialog whose DoModal is running, not owned; cleared when DoModal returns and by the
// destructor.
CImportDlg* gOpenDialog = nullptr;

// A COLORREF holds red in its lowest byte, then green, then blue: 0x00FF8040 gives QColor(64, 128,
// 255).
QColor SysColour(int index) {
  const COLORREF c = pwscreen::GetSysColor(index);
  return QColor(int(c & 0xFF), int(c >> 8 & 0xFF), int(c >> 16 & 0xFF));
}

// Maps through the dialog, so that widgets nested at different depths are measured in one
// coordinate system.
QRect RectIn(const QWidget* dialog, const QWidget* w) { return QRect(w->mapTo(dialog, QPoint(0, 0)), w->size()); }

// The child window of the template: lies under the dialog's own controls and paints the frame
// and the preview where they leave room.
class TemplateChild : public QWidget {
 public:
  TemplateChild(CImportDlg* owner, QWidget* parent) : QWidget(parent), owner_(owner) {}

 protected:
  void paintEvent(QPaintEvent*) override { owner_->OnPaint(this); }

 private:
  CImportDlg* owner_;
};

// Takes the dialog's size changes and its posted messages for the dialog object.
class DialogWatcher : public QObject {
 public:
  // Destroy finds the watcher among the dialog's children by this name.
  static constexpr const char* kName = "importDialogWatcher";
  DialogWatcher(CImportDlg* owner, QObject* parent) : QObject(parent), owner_(owner) { setObjectName(kName); }
  // A resize is handled and still passed on to the dialog; only a preview message that OnMessage
  // takes is swallowed. During the dialog's destruction the owner's pointer to it is null, so
  // nothing matches.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != owner_->fileDialog()) return false;
    if (event->type() == QEvent::Resize) owner_->OnSize();
    return event->type() == ImportDialogMessage::EventType() && owner_->OnMessage(event);
  }

 private:
  CImportDlg* owner_;
};

}  // namespace

CImportDlg* OpenImportDialog() { return gOpenDialog; }

// Build reads the request without a check, so a null one is turned away here as a cancel.
int RunCImportDlg(ImportDialogRequest* request) {
  if (!request) return IDCANCEL;
  CImportDlg dialog(request);
  return dialog.DoModal();
}

void InstallImportDialog() { SetImportDialogRunner(&RunCImportDlg); }

CImportDlg::CImportDlg(ImportDialogRequest* request) : request_(request), importer_(request ? request->importer : nullptr) {}

// Destroy has normally run at the end of DoModal already; a second run finds the dialog pointer
// null and deletes nothing.
CImportDlg::~CImportDlg() {
  Destroy();
  if (gOpenDialog == this) gOpenDialog = nullptr;
}

QFileDialog* CImportDlg::fileDialog() const { return dialog_.data(); }

// Null for an id that Build did not register, and for any id before Build or after Destroy.
QWidget* CImportDlg::Control(int id) const {
  const auto it = controls_.find(id);
  return it == controls_.end() ? nullptr : it->second;
}

// The name is the one Qt gives the field in its own dialog, so the lookup works only while the
// native dialog is switched off.
QLineEdit* CImportDlg::FileNameEdit() const {
  return dialog_ ? dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
}

QComboBox* CImportDlg::TypeCombo() const {
  return dialog_ ? dialog_->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")) : nullptr;
}

// The importer keeps its rectangle in the template child's coordinates, with right and bottom
// exclusive, so the size is a plain difference.
QRect CImportDlg::PreviewRectInDialog() const {
  if (!importer_ || !child_) return QRect();
  const RECT* r = importer_->GetPreviewRect();
  return QRect(child_->mapTo(dialog_, QPoint(r->left, r->top)), QSize(r->right - r->left, r->bottom - r->top));
}

// A relative name is joined to the folder on show: a.bmp in /data/pics becomes /data/pics/a.bmp.
// Whether the file exists is not checked here.
QString CImportDlg::GetPathName() const {
  const QLineEdit* edit = FileNameEdit();
  const QString name = edit ? edit->text().trimmed() : QString();
  if (name.isEmpty() || !dialog_) return QString();
  return QFileInfo(name).isAbsolute() ? name : dialog_->directory().filePath(name);
}

// Counts from 1 as the request does: the first filter gives 0 + 1 = 1, and one that is not in the
// list gives -1 + 1 = 0. Without a dialog the request's own index answers.
int32_t CImportDlg::CurrentFilterIndex() const {
  if (!dialog_) return request_ ? request_->filterIndex : 0;
  return int32_t(dialog_->nameFilters().indexOf(dialog_->selectedNameFilter())) + 1;
}

void CImportDlg::Build() {
  QWidget* parent = pwmessages::WindowWidget(pwoutput::ExportMainWindow());
  dialog_ = new QFileDialog(parent, request_->title, FileDialogStartFolder(request_->initialFolder));
  // DoModal reads the selected files after exec has closed the dialog, and Destroy deletes it, so
  // closing must not.
  dialog_->setAttribute(Qt::WA_DeleteOnClose, false);
  // The template is placed among the dialog's own controls, which only Qt's dialog has.
  dialog_->setOption(QFileDialog::DontUseNativeDialog);
  dialog_->setAcceptMode(QFileDialog::AcceptOpen);
  dialog_->setFileMode(QFileDialog::ExistingFile);
  QStringList names;
  for (const CFileFilter& f : ParseFilterString(request_->filter)) {
    // Qt reads a pattern list separated by blanks.
    QString name = f.name;
    // For example *.bmp;*.jpg becomes *.bmp *.jpg. A name that already shows the pattern has it
    // rewritten in place; any other gets it appended in brackets, where Qt looks for patterns.
    const QString blanks = QString(f.pattern).replace(u';', u' ');
    if (name.contains(f.pattern)) name.replace(f.pattern, blanks);
    else name += QStringLiteral(" (") + blanks + u')';
    names << name;
  }
  if (!names.isEmpty()) {
    dialog_->setNameFilters(names);
    // The request counts from 1, so index 2 picks names[1]; an index out of range leaves the
    // filter that Qt selected.
    if (request_->filterIndex >= 1 && request_->filterIndex <= names.size())
      dialog_->selectNameFilter(names[request_->filterIndex - 1]);
  }

  // The template's room below the type row, with the help button beside it.
  auto* grid = qobject_cast<QGridLayout*>(dialog_->layout());
  help_ = new QPushButton(QStringLiteral("ヘルプ(&H)"), dialog_);
  help_->setObjectName(QStringLiteral("pwImportHelp"));
  auto* room = new QWidget(dialog_);
  room->setObjectName(QStringLiteral("pwImportRoom"));
  room->setFixedHeight(kTemplateHeight);
  // The empty room widget only reserves height in a new last row. The template child is not part
  // of the grid; OnSize positions it by hand.
  if (grid) {
    const int row = grid->rowCount();
    grid->addWidget(room, row, 0, 1, 2);
    grid->addWidget(help_, row, 2, Qt::AlignTop);
  }
  // The dialog is the context object of this and the later connections, so they end when it is
  // deleted.
  QObject::connect(help_, &QPushButton::clicked, dialog_, [this] { OnHelp(); });

  child_ = new TemplateChild(this, dialog_);
  child_->setObjectName(QStringLiteral("pwImportTemplate"));
  QFont font(QStringLiteral("Segoe UI"));
  font.setPointSize(9);
  child_->setFont(font);
  child_->lower();
  // Registers a control under its template id for Control(). The widgets belong to their Qt parent
  // and the map only refers to them.
  auto add = [this](int id, QWidget* w) {
    w->setObjectName(QStringLiteral("pwImport%1").arg(id));
    controls_[id] = w;
    return w;
  };
  add(kImportGroupBox, new QGroupBox(QStringLiteral(" イメージ "), child_));
  auto* prompt = new QLabel(QStringLiteral("プレビュー :"), child_);
  prompt->setAlignment(Qt::AlignRight | Qt::AlignTop);
  add(kImportPreviewPrompt, prompt);
  add(kImportPreviewArea, new QWidget(child_));
  auto* feedback = new QLabel(child_);
  feedback->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  feedback->setTextFormat(Qt::PlainText);
  add(kImportFeedbackText, feedback);

  // The notifications: a type chosen, a folder entered, a file selected in the list or a name
  // typed. They run after the dialog's own handling, which sets the name field first.
  QObject::connect(dialog_, &QFileDialog::filterSelected, dialog_, [this](const QString& name) {
    // The same count from 1 as CurrentFilterIndex, passed by value to the deferred call.
    const int32_t index = int32_t(dialog_->nameFilters().indexOf(name)) + 1;
    QTimer::singleShot(0, dialog_, [this, index] { OnTypeChange(index); });
  });
  QObject::connect(dialog_, &QFileDialog::directoryEntered, dialog_, [this] { OnFolderChange(); });
  // A list that loses its selection to a new type or folder chooses no file.
  QObject::connect(dialog_, &QFileDialog::currentChanged, dialog_, [this](const QString& path) {
    if (!path.isEmpty()) QTimer::singleShot(0, dialog_, [this] { OnFileNameChange(); });
  });
  // Qt does not send textEdited for changes made by the program, so the handlers can clear the
  // field without starting another round.
  if (QLineEdit* edit = FileNameEdit())
    QObject::connect(edit, &QLineEdit::textEdited, dialog_, [this] {
      QTimer::singleShot(0, dialog_, [this] { OnFileNameChange(); });
    });
  dialog_->installEventFilter(new DialogWatcher(this, dialog_));
  // At least 720 by 560, and larger where Qt asks for it: a hint of 800 by 400 gives 800 by 560.
  dialog_->resize(dialog_->sizeHint().expandedTo(QSize(720, 560)));
  if (dialog_->layout()) dialog_->layout()->activate();
}

// The map and the help pointer are emptied before the widgets they refer to are deleted with the
// dialog. With initialised_ false, a late OnSize returns at once. The child needs no reset, as its
// QPointer goes null by itself.
void CImportDlg::Destroy() {
  controls_.clear();
  help_ = nullptr;
  initialised_ = false;
  // The watcher goes first: the dialog's own teardown sends it events while it is no longer a
  // file dialog.
  if (QFileDialog* d = dialog_.data())
    if (QObject* w = d->findChild<QObject*>(QString::fromLatin1(DialogWatcher::kName), Qt::FindDirectChildrenOnly)) {
      d->removeEventFilter(w);
      delete w;
    }
  delete dialog_.data();
}

// Only exec's nested event loop makes this call last; the object must stay alive until it returns.
int CImportDlg::DoModal() {
  gOpenDialog = this;
  int result = IDCANCEL;
  if (const std::optional<int> answer =
          pwui::AnswerModal({QStringLiteral("CImportDlg"), kImportDialogTemplate, request_})) {
    result = *answer;
  } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
    // Widgets need a QApplication; without one nothing is built and the result stays IDCANCEL.
    Build();
    OnInitDialog();
    OnInitDone();
    // Modal before it shows: a shown window's modality only takes at its next showing.
    dialog_->setWindowModality(Qt::ApplicationModal);
    // The dialog pointer is tested again because the event loop inside exec can see the dialog
    // deleted, for instance along with its parent window.
    if (dialog_->exec() == QDialog::Accepted && dialog_ && !dialog_->selectedFiles().isEmpty()) {
      request_->path = dialog_->selectedFiles().front();
      const int32_t index = CurrentFilterIndex();
      // An index of 0 means the selected filter was not found in the list; the request then keeps
      // the index it came with.
      if (index >= 1) request_->filterIndex = index;
      result = IDOK;
    }
    OnDestroy();
    Destroy();
  }
  gOpenDialog = nullptr;
  // An IDOK without a path counts as a cancel, whether the hook or the dialog gave it.
  return result == IDOK && !request_->path.isEmpty() ? IDOK : IDCANCEL;
}

// Must follow Build, which registers the preview area; OnPaint lets the importer draw only once
// portMade_ is set.
bool CImportDlg::OnInitDialog() {
  // The preview is drawn only where the template has its area; the child paints through a
  // context over its own pixels, so no port is bound to a window here.
  portMade_ = Control(kImportPreviewArea) != nullptr;
  return true;
}

// From here on OnSize takes effect. Resizes during Build are ignored, since they would measure a
// half-built dialog.
void CImportDlg::OnInitDone() {
  initialised_ = true;
  OnSize();
  // Centred over the main window.
  if (QWidget* main = pwmessages::WindowWidget(pwoutput::ExportMainWindow()); main && dialog_) {
    // A 720 by 560 dialog over a window centred at (960, 540) goes to (960 - 360, 540 - 280) =
    // (600, 260).
    const QRect over = main->frameGeometry();
    dialog_->move(over.center() - QPoint(dialog_->width() / 2, dialog_->height() / 2));
  }
}

// Measures Qt's own widgets and lets LayoutImportPreview work out the template's places from them.
// When a widget is missing or the layout declines, everything stays where it was.
void CImportDlg::OnSize() {
  if (!initialised_ || !dialog_ || !child_ || dialog_->width() <= 0 || dialog_->height() <= 0) return;
  // Pending layout is applied first, because the measures below are read from the widgets' present
  // geometry.
  if (dialog_->layout()) dialog_->layout()->activate();
  auto* list = dialog_->findChild<QWidget*>(QStringLiteral("splitter"));
  auto* prompt = dialog_->findChild<QWidget*>(QStringLiteral("fileTypeLabel"));
  QComboBox* combo = TypeCombo();
  if (!list || !prompt || !combo || !help_) return;
  ImportPreviewMeasures m;
  m.fileList = RectIn(dialog_, list);
  m.helpButton = RectIn(dialog_, help_);
  m.typePrompt = RectIn(dialog_, prompt);
  m.typeCombo = RectIn(dialog_, combo);
  m.client = dialog_->size();
  ImportPreviewLayout layout;
  QRect old;
  if (!LayoutImportPreview(m, importer_, &layout, &old)) return;
  if (!old.isEmpty()) child_->update(old.adjusted(-2, -2, 2, 2));
  child_->setGeometry(layout.child);
  // These four are children of the template child, so their rectangles count from its corner and
  // not from the dialog's.
  const std::pair<int, QRect> places[] = {{kImportGroupBox, layout.group},
                                          {kImportPreviewArea, layout.preview},
                                          {kImportPreviewPrompt, layout.prompt},
                                          {kImportFeedbackText, layout.feedback}};
  // The group box is hidden below but is placed all the same, since OnPaint takes the frame from
  // its geometry.
  for (const auto& [id, rect] : places)
    if (QWidget* w = Control(id)) w->setGeometry(rect);
  // The dialog paints the frame and the importer the preview.
  for (int id : {kImportPreviewArea, kImportGroupBox})
    if (QWidget* w = Control(id)) w->hide();
  for (int id : {kImportPreviewPrompt, kImportFeedbackText})
    if (QWidget* w = Control(id)) w->show();
  child_->lower();
  child_->show();
  child_->update();
}

// A choice that matches the present preview format leaves the name and the selection alone.
void CImportDlg::OnTypeChange(int32_t newFilterIndex) {
  if (GetPreviewFormat() == newFilterIndex || !dialog_) return;
  // The list's selection goes too, or the dialog would put its name back.
  for (const char* name : {"listView", "treeView"})
    if (auto* view = dialog_->findChild<QAbstractItemView*>(QLatin1String(name)); view && view->selectionModel())
      view->selectionModel()->clearSelection();
  if (QLineEdit* edit = FileNameEdit()) edit->clear();
}

// A relative name would now resolve against the new folder and mean another file, so it does not
// survive the change.
void CImportDlg::OnFolderChange() {
  if (QLineEdit* edit = FileNameEdit()) edit->clear();
  RedrawPreview();
}

// Decides between emptying the preview and queueing a load, after making the name field agree with
// the list's selection.
void CImportDlg::OnFileNameChange() {
  if (!dialog_) return;
  QString path = GetPathName();
  // A selected file of the list that the path does not name empties the name field.
  for (const char* name : {"listView", "treeView"}) {
    auto* view = dialog_->findChild<QAbstractItemView*>(QLatin1String(name));
    // The dialog has a list and a tree view; the one on show is the one whose selection counts.
    if (!view || !view->isVisible() || !view->selectionModel()) continue;
    const QModelIndexList rows = view->selectionModel()->selectedRows();
    if (rows.isEmpty()) continue;
    // Without an argument selectedRows gives column 0, the file name. With a.bmp selected and
    // /data/b.bmp as the path, the field is emptied, the path becomes empty and the branch below
    // clears the preview.
    const QString text = rows.front().data().toString().left(260);
    if (!text.isEmpty() && !path.contains(text)) {
      if (QLineEdit* edit = FileNameEdit()) edit->clear();
      path = GetPathName();
    }
    break;
  }
  // Covers an empty name, a missing file and a folder. The preview is cleared before the label is
  // filled, so that the description is taken from the emptied importer.
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    ClearImportPreview(importer_);
    if (importer_) importer_->ShowPreviewInfo(qobject_cast<QLabel*>(Control(kImportFeedbackText)));
    RedrawPreview();
    return;
  }
  // Loaded once the dialog has finished its own handling.
  QCoreApplication::postEvent(dialog_, new ImportDialogMessage(PWM_IMPORTBUILDPREVIEW));
}

// The cast relies on DialogWatcher having checked the event's type. An unknown code is declined
// and goes on to the dialog.
bool CImportDlg::OnMessage(QEvent* event) {
  const auto* message = static_cast<ImportDialogMessage*>(event);
  if (message->code == PWM_IMPORTBUILDPREVIEW) return OnBuildPreview() != 0;
  if (message->code == PWM_IMPORTPREVIEWLOADED) return OnPreviewLoaded() != 0;
  return false;
}

// Path and filter are read now and not carried in the message, so a name changed since the posting
// is the one loaded. Answering 1 marks the message as taken, even without an importer.
int CImportDlg::OnBuildPreview() {
  if (importer_) BuildImportPreview(dialog_, importer_, CurrentFilterIndex(), GetPathName());
  RedrawPreview();
  return 1;
}

// The description has a message of its own, apart from the build request, and is filled in when
// that arrives.
int CImportDlg::OnPreviewLoaded() {
  if (importer_) importer_->ShowPreviewInfo(qobject_cast<QLabel*>(Control(kImportFeedbackText)));
  return 1;
}

// Repaints 2 pixels more on each side: a preview from (10, 10) to (110, 90) updates 104 by 84
// pixels at (8, 8).
void CImportDlg::RedrawPreview() {
  if (!child_ || !importer_) return;
  const RECT* r = importer_->GetPreviewRect();
  child_->update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top).adjusted(-2, -2, 2, 2));
}

// Everything is drawn into an image and copied to the widget in one go, because the importer draws
// through an HDC made over those pixels.
void CImportDlg::OnPaint(QWidget* child) {
  QImage pixels(child->size(), QImage::Format_RGB32);
  pixels.fill(child->palette().color(QPalette::Window));
  {
    // The block ends this painter before the same image is lent to the HDC further down.
    QPainter painter(&pixels);
    if (const QWidget* group = Control(kImportGroupBox)) {
      // The etched frame, less 1 at the sides and 6 at the top, and its title on the menu colour.
      const QRect g = group->geometry();
      // A group box of 200 by 100 at (0, 0) gives a frame of 198 by 94 at (1, 6).
      const QRect frame(g.left() + 1, g.top() + 6, g.width() - 2, g.height() - 6);
      painter.setPen(SysColour(COLOR_BTNHIGHLIGHT));
      // The light rectangle lies one pixel right and down of the dark one. The dark one is drawn
      // second and wins where they cross, which gives the groove.
      painter.drawRect(frame.adjusted(1, 1, 0, 0));
      painter.setPen(SysColour(COLOR_BTNSHADOW));
      painter.drawRect(frame.adjusted(0, 0, -1, -1));
      const QString title = u' ' + static_cast<const QGroupBox*>(group)->title() + u' ';
      painter.setFont(group->font());
      const QFontMetrics metrics(group->font());
      // This is the text's baseline, 4 below the frame's top line, so the title sits across that
      // line; the fill starts one ascent higher and hides the line behind it.
      const QPoint at(frame.left() + 6, frame.top() + 4);
      painter.fillRect(QRect(at.x(), at.y() - metrics.ascent(), metrics.horizontalAdvance(title), metrics.height()),
                       SysColour(COLOR_MENU));
      painter.setPen(Qt::black);
      painter.drawText(at, title);
    }
  }
  if (portMade_ && Control(kImportPreviewArea)) {
    if (HDC dc = pwgdi::CreateImageDC(&pixels)) {
      PaintImportPreview(dc, importer_);
      DeleteDC(dc);
    }
  }
  // Qt allows painting on a widget only during its paint event, which is where TemplateChild calls
  // this method.
  QPainter(child).drawImage(0, 0, pixels);
}

// A paint that still comes before Destroy then leaves the importer out.
void CImportDlg::OnDestroy() { portMade_ = false; }

void CImportDlg::OnHelp() { OpenUserGuide(kImportDlgHelpTopic); }
