#include "platform/mfc/file_dialog.h"
#include "platform/mfc/dialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLocale>
#include <QStandardPaths>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>

#include "platform/uisink/uisink.h"

CFileDialog::CFileDialog(BOOL openFileDialog, const QString& defaultExt, const QString& fileName,
                         DWORD flags, std::vector<CFileFilter> filters)
    : m_bOpenFileDialog(openFileDialog),
      m_defaultExt(defaultExt),
      m_fileName(fileName),
      m_flags(flags),
      m_filters(std::move(filters)) {}

namespace {

// Qt's file list writes its dates in the desktop's locale; the program's is Japanese.
class FileDateDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    constexpr int kDateColumn = 3;
    const auto* model = qobject_cast<const QFileSystemModel*>(index.model());
    if (model && index.column() == kDateColumn)
      option->text = QLocale().toString(model->lastModified(index), QLocale::ShortFormat);
  }
};

// Asks its owner before an accepted name closes the dialog.
class CheckedFileDialog : public QFileDialog {
 public:
  CheckedFileDialog(const QString& caption, const QString& folder,
                    std::function<bool(const QString&)> refuse)
      : QFileDialog(nullptr, caption, folder), m_refuse(std::move(refuse)) {
    // Qt's own dialog, so that a caller may add rows and refuse names.
    setOption(QFileDialog::DontUseNativeDialog);
  }

  void done(int result) override {
    if (result == QDialog::Accepted && !selectedFiles().isEmpty() && m_refuse(selectedFiles().front()))
      return;
    QFileDialog::done(result);
  }

 private:
  std::function<bool(const QString&)> m_refuse;
};

}  // namespace

QString FileDialogStartFolder(const QString& initialDir) {
  if (!initialDir.isEmpty() && QFileInfo(initialDir).isDir()) return initialDir;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
  return QDir::homePath();
}

int CFileDialog::DoModal() {
  // With no folder given, a proposed name with a folder opens there, as the system's dialog
  // does; a stored folder that is gone is still what the caller asked for.
  if (m_initialDir.isEmpty()) {
    const QFileInfo proposed(m_fileName);
    m_initialDir = !m_fileName.isEmpty() && proposed.isAbsolute() && proposed.absoluteDir().exists()
                       ? proposed.absolutePath()
                       : FileDialogStartFolder(QString());
  }
  // A refused name asks the hook again, as the dialog stays open for another choice; a hook
  // that answers no more has closed it.
  if (std::optional<int> answer = pwui::AnswerModal({QStringLiteral("CFileDialog"), 0, this})) {
    for (;;) {
      if (*answer != IDOK || m_fileName.isEmpty()) return IDCANCEL;
      if (!OnFileNameOK()) return IDOK;
      answer = pwui::AnswerModal({QStringLiteral("CFileDialog"), 0, this});
      if (!answer) return IDCANCEL;
    }
  }
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return IDCANCEL;
  CheckedFileDialog dialog(m_title, FileDialogStartFolder(m_initialDir), [this](const QString& name) {
    const QString previous = m_fileName;
    m_fileName = name;
    const bool refused = OnFileNameOK();
    if (refused) m_fileName = previous;
    return refused;
  });
  dialog.setItemDelegate(new FileDateDelegate(&dialog));
  // The size, type and date columns show whole: the name column takes what is left.
  if (auto* details = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < 4; ++column) header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
  }
  dialog.setAcceptMode(m_bOpenFileDialog ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  dialog.setFileMode(m_bOpenFileDialog && (m_flags & OFN_FILEMUSTEXIST) ? QFileDialog::ExistingFile
                                                                       : QFileDialog::AnyFile);
  if (!(m_flags & OFN_OVERWRITEPROMPT)) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  QStringList names;
  for (const CFileFilter& f : m_filters) {
    // Qt reads the patterns in a name's brackets separated by blanks, not by semicolons.
    const QString blanks = QString(f.pattern).replace(u';', u' ');
    names << (f.name.contains(f.pattern) ? QString(f.name).replace(f.pattern, blanks)
                                         : f.name + QStringLiteral(" (") + blanks + u')');
  }
  if (!names.isEmpty()) {
    dialog.setNameFilters(names);
    if (m_nFilterIndex >= 1 && m_nFilterIndex <= names.size()) dialog.selectNameFilter(names[m_nFilterIndex - 1]);
  }
  if (!m_defaultExt.isEmpty()) dialog.setDefaultSuffix(m_defaultExt);
  if (!m_fileName.isEmpty()) dialog.selectFile(m_fileName);
  m_pDialog = &dialog;
  OnInitDone();
  const int shown = dialog.exec();
  m_pDialog = nullptr;
  RepaintUncovered(dialog.frameGeometry());
  if (shown != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return IDCANCEL;
  m_fileName = dialog.selectedFiles().front();
  m_nFilterIndex = int(names.indexOf(dialog.selectedNameFilter())) + 1;
  if (m_nFilterIndex < 1) m_nFilterIndex = 1;
  return IDOK;
}

std::vector<CFileFilter> ParseFilterString(const QString& text) {
  std::vector<CFileFilter> filters;
  const QStringList parts = text.split(u'|');
  for (int i = 0; i + 1 < parts.size(); i += 2) {
    if (parts[i].isEmpty()) break;
    filters.push_back({parts[i], parts[i + 1]});
  }
  return filters;
}
