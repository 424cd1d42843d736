/*
 * Offers a document to the clipboard as a file URL and produces the file only on demand.
 * CopyDocumentFile hands a source to the clipboard; a paste reaches retrieveData, which calls
 * OnRenderGlobalData for the path. A saved, unchanged document gives its own path, any other is
 * written to a temporary folder first. Without a document no format is offered.
 */
#include "ui/layout/my_ole_data_source.h"

#include <set>

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QUrl>

#include "platform/mfc/doc_template.h"
#include "platform/mfc/document.h"
#include "ui/layout/navigator_items.h"

namespace {

constexpr char kUriList[] = "text/uri-list";

// The sources still alive at exit: their copies go with the program even while the clipboard
// keeps the data.
std::set<CMyOleDataSource*>& LiveSources() {
  static std::set<CMyOleDataSource*> live;
  return live;
}

// The clipboard may still hold sources when the application object goes, so their destructors
// cannot be relied on to remove the folders in time.
void RemoveCopiesAtExit() {
  for (CMyOleDataSource* source : LiveSources()) {
    const QString folder = source->CopyFolder();
    if (!folder.isEmpty()) QDir(folder).removeRecursively();
  }
}

}  // namespace

QString DocumentCopyName(const QString& title, const QString& extension) {
  QString name = title;
  name.remove(u'/');
  name.remove(QChar(0));
  // Either name would mean a folder, not a file. Cleared, it becomes the bare extension. "a/b"
  // with ".ext" gives "ab.ext", while "v1.2" already has a dot and stays.
  if (name == QStringLiteral(".") || name == QStringLiteral("..")) name.clear();
  if (!name.contains(u'.')) name += extension;
  return name;
}

CMyOleDataSource::CMyOleDataSource(CDocument* document) : document_(document) {
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    qAddPostRoutine(&RemoveCopiesAtExit);
  }
  LiveSources().insert(this);
}

CMyOleDataSource::~CMyOleDataSource() { LiveSources().erase(this); }

BOOL CMyOleDataSource::CopyDocumentFile(DNItemDataStruct* record) {
  auto* source = new CMyOleDataSource(record ? record->document : nullptr);
  // A program without a GUI application has no clipboard, and the source is then deleted here.
  if (QClipboard* clipboard = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr)
    clipboard->setMimeData(source);
  else
    delete source;
  return TRUE;
}

QString CMyOleDataSource::CopyFolder() const { return folder_ && folder_->isValid() ? folder_->path() : QString(); }

bool CMyOleDataSource::hasFormat(const QString& mimeType) const {
  return mimeType == QLatin1String(kUriList) && document_;
}

QStringList CMyOleDataSource::formats() const {
  return document_ ? QStringList{QString::fromLatin1(kUriList)} : QStringList();
}

QVariant CMyOleDataSource::retrieveData(const QString& mimeType, QMetaType type) const {
  if (mimeType != QLatin1String(kUriList)) return QVariant();
  const QString path = const_cast<CMyOleDataSource*>(this)->OnRenderGlobalData();
  if (path.isEmpty()) return QVariant();
  const QUrl url = QUrl::fromLocalFile(path);
  if (type.id() == QMetaType::QVariantList || type.id() == QMetaType::QUrl) return QVariantList{url};
  return QByteArray(url.toEncoded() + "\r\n");
}

QString CMyOleDataSource::OnRenderGlobalData() {
  if (!document_) return QString();
  // The first success fixes the path for this source; a failure leaves it empty, so the next
  // request tries again.
  if (!rendered_.isEmpty()) return rendered_;
  if (!document_->GetPathName().isEmpty() && !document_->IsModified()) {
    rendered_ = document_->GetPathName();
    return rendered_;
  }
  QString extension;
  if (CDocTemplate* t = document_->GetDocTemplate()) t->GetDocString(extension, CDocTemplate::filterExt);
  const QString name = DocumentCopyName(document_->GetTitle(), extension);
  if (name.isEmpty()) return QString();
  if (!folder_) folder_ = std::make_unique<QTemporaryDir>();
  if (!folder_->isValid()) return QString();
  QString path = QDir(folder_->path()).filePath(name);
  // Writing a copy must not make the document count as saved, so the flag is put back whether or
  // not the save succeeded.
  const BOOL modified = document_->IsModified();
  const BOOL saved = document_->DoSave(&path, FALSE);
  document_->SetModifiedFlag(modified);
  if (!saved) return QString();
  rendered_ = path;
  return rendered_;
}
