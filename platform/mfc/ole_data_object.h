#pragma once
// The class library's data object of a drag: what the drag carries (a QMimeData, not owned) read
// by clipboard format, as the clipboard maps formats to MIME types, through the same calls as the
// clipboard's data object.
#include <QMimeData>

#include "platform/clipboard/clipboard.h"

// Drop effects.
inline constexpr int DROPEFFECT_NONE = 0;
inline constexpr int DROPEFFECT_COPY = 1;
inline constexpr int DROPEFFECT_MOVE = 2;

class COleDataObject : public pwclipboard::ClipboardDataObject {
 public:
  COleDataObject() = default;
  explicit COleDataObject(const QMimeData* data) { Attach(data); }
  // The data lives for the drag; null detaches.
  void Attach(const QMimeData* data);
  const QMimeData* GetMimeData() const { return data_; }
  bool IsDataAvailable(UINT format, const FORMATETC* formatEtc = nullptr) const override;
  // Global memory only: text as the clipboard gives it (CF_UNICODETEXT UTF-16, CF_TEXT CP932,
  // each ended by a terminator), other formats their bytes.
  bool GetData(UINT format, STGMEDIUM* medium, const FORMATETC* formatEtc = nullptr) override;
  // The Unicode text the drag carries; empty when it carries none.
  QString GetUnicodeText() const;

 private:
  const QMimeData* data_ = nullptr;
};
