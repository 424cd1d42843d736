/*
 * Reads a drag's QMimeData by clipboard format and hands it out as global memory. GetData first
 * asks IsDataAvailable, then converts the two text formats itself and takes the bytes of other
 * formats as they are.
 */
#include "platform/mfc/ole_data_object.h"

#include <QByteArray>
#include <QMimeData>

#include "platform/codepage/codepage.h"
#include "platform/globalmem/globalmem.h"

void COleDataObject::Attach(const QMimeData* data) {
  data_ = data;
  attached_ = data != nullptr;
}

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
    // text.size() counts UTF-16 units of two bytes each: "AB" gives 4 bytes, and 6 with the
    // terminator added below.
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
  // The medium is written only once the memory exists, so a failed call leaves it as it was; a
  // null pUnkForRelease leaves freeing the memory to the receiver.
  medium->tymed = TYMED_HGLOBAL;
  medium->hGlobal = mem;
  medium->pUnkForRelease = nullptr;
  return true;
}

QString COleDataObject::GetUnicodeText() const {
  return IsDataAvailable(CF_UNICODETEXT) ? data_->text() : QString();
}
