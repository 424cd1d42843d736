#pragma once
// The colour subsystem's fixed wide-text buffers: copies that always fit and end in a zero.
#include <QString>
#include <QStringView>

#include "platform/win32/types.h"

namespace pwcolor {

inline int WideLength(const WCHAR* text) {
  int n = 0;
  if (text)
    while (text[n]) ++n;
  return n;
}

inline QString WideString(const WCHAR* text) {
  return text ? QString::fromUtf16(text, WideLength(text)) : QString();
}

// At most capacity - 1 characters, then the terminator; the number copied.
inline int CopyWide(WCHAR* to, int capacity, QStringView text) {
  if (!to || capacity <= 0) return 0;
  const int n = int(std::min<qsizetype>(text.size(), capacity - 1));
  for (int i = 0; i < n; ++i) to[i] = text[i].unicode();
  to[n] = 0;
  return n;
}

}  // namespace pwcolor
