#pragma once
// _wtoi, as the C library reads a decimal integer from a field's text: leading blanks, an
// optional sign and the ASCII digits that follow; 0 when there are none. A number beyond 32 bits
// gives INT_MAX or INT_MIN, so that a range check still sees it out of range. Full-width digits
// are not digits to it.
#include <climits>

#include <QString>

inline int Wtoi(const QString& text) {
  qsizetype at = 0;
  while (at < text.size() && (text[at] == u' ' || (text[at] >= u'\t' && text[at] <= u'\r'))) ++at;
  bool negative = false;
  if (at < text.size() && (text[at] == u'-' || text[at] == u'+')) negative = text[at++] == u'-';
  long long v = 0;
  for (; at < text.size() && text[at] >= u'0' && text[at] <= u'9'; ++at) {
    v = v * 10 + (text[at].unicode() - u'0');
    if (v > 1LL + INT_MAX) v = 1LL + INT_MAX;
  }
  if (negative) v = -v;
  return v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : int(v);
}
