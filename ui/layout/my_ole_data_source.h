#pragma once
// The clipboard data with which a navigator tree offers a document as a file: the file drop,
// text/uri-list here, rendered only when the clipboard is asked for it. An unsaved or changed
// document is first saved as a copy into a folder of the data's own, which goes when the
// clipboard lets the data go or the program ends.
#include <memory>

#include <QMimeData>
#include <QString>
#include <QStringList>

#include "platform/win32/types.h"

class CDocument;
class QTemporaryDir;
struct DNItemDataStruct;

class CMyOleDataSource : public QMimeData {
 public:
  explicit CMyOleDataSource(CDocument* document);
  ~CMyOleDataSource() override;

  // Puts a new data source for the record's document on the clipboard, which owns it; TRUE.
  static BOOL CopyDocumentFile(DNItemDataStruct* record);

  // The file of the drop: the document's own path, or the path of a copy saved for the
  // clipboard; empty when the copy cannot be saved (the document's modified state is kept).
  QString OnRenderGlobalData();
  // The copy's folder; empty before a copy was saved.
  QString CopyFolder() const;

  bool hasFormat(const QString& mimeType) const override;
  QStringList formats() const override;

 protected:
  QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

 private:
  CDocument* document_;  // not owned
  std::unique_ptr<QTemporaryDir> folder_;
  QString rendered_;
};

// The copy's file name of a document title: "/" and NUL taken out, the template's extension
// added when the title holds no dot.
QString DocumentCopyName(const QString& title, const QString& extension);
