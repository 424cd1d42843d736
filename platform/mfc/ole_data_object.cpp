#include "platform/mfc/ole_data_object.h"

#include <QByteArray>
#include <QMimeData>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>

#include "platform/codepage/codepage.h"
#include "platform/globalmem/globalmem.h"

void COleDataObject::Attach(const QMimeData* data) {
  data_ = data;
  attached_ = data != nullptr;
}

namespace {

// Qt counts a list of links as text, and the window system gives a list of files its lines as
// plain text too; a file dragged from a file manager brings no text of its own.
bool OffersPlainText(const QMimeData& data) {
  bool plain = false;
  for (const QString& format : data.formats())
    if (format == QLatin1String("text/plain") || format.startsWith(QLatin1String("text/plain;"))) plain = true;
  if (!plain || !data.hasUrls()) return plain;
  const QList<QUrl> urls = data.urls();
  const QStringList lines = data.text().split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
  if (lines.size() != urls.size()) return true;
  for (qsizetype i = 0; i < urls.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (!urls[i].isLocalFile() || (QUrl(line) != urls[i] && line != urls[i].toLocalFile())) return true;
  }
  return false;
}

}  // namespace

bool COleDataObject::IsDataAvailable(UINT format, const FORMATETC* formatEtc) const {
  if (!attached_ || !data_) return false;
  if (formatEtc && !(formatEtc->tymed & pwclipboard::MediumForFormat(format))) return false;
  if (format == CF_UNICODETEXT || format == CF_TEXT) return pwclipboard::OffersText(*data_);
  const QString mime = pwclipboard::MimeTypeForFormat(format);
  return !mime.isEmpty() && data_->hasFormat(mime);
}

bool COleDataObject::GetData(UINT format, STGMEDIUM* medium, const FORMATETC* formatEtc) {
  if (!medium || !IsDataAvailable(format, formatEtc)) return false;
  if (pwclipboard::MediumForFormat(format) != TYMED_HGLOBAL) return false;
  QByteArray bytes;
  if (format == CF_UNICODETEXT) {
    const QString text = data_->text();
    bytes = QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    bytes.append(2, '\0');
  } else if (format == CF_TEXT) {
    bytes = pwcodepage::FromUnicode(932, data_->text());
    bytes.append('\0');
  } else {
    bytes = data_->data(pwclipboard::MimeTypeForFormat(format));
  }
  const HGLOBAL mem = pwglobalmem::GlobalFromBytes(bytes);
  if (!mem) return false;
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = mem;
  medium->pUnkForRelease = nullptr;
  return true;
}

QString COleDataObject::GetUnicodeText() const {
  return IsDataAvailable(CF_UNICODETEXT) ? data_->text() : QString();
}
