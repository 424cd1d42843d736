/*
 * Converts text between code pages and UTF-16. The Win32-shaped calls and the whole-buffer forms
 * both resolve the code page first, check that it is supported, then hand the work to Decode or
 * Encode. Those two choose between lookup tables for the Japanese pages, simple arithmetic for the
 * symbol page, Qt for UTF-8 and iconv for the rest. They replace what they cannot convert and set
 * a flag; the callers decide whether that flag means failure, a report or nothing.
 */
#include "platform/codepage/codepage.h"

#include <iconv.h>

#include <QStringDecoder>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace pwcodepage {
namespace {

// Written on failure only. A successful call leaves the earlier error in place, so the value means
// something only after a conversion has returned 0.
thread_local DWORD tLastError = ERROR_SUCCESS;

constexpr char16_t kDbcsReplacement = u'\u30FB';  // what the system gives for a bad pair in 932
constexpr char16_t kReplacement = u'\uFFFD';
constexpr char kDefaultChar = '?';

// Owns one iconv descriptor. The descriptor carries conversion state, so a handle must not be used
// by two threads at once.
struct IconvHandle {
  iconv_t cd = reinterpret_cast<iconv_t>(-1);
  IconvHandle(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~IconvHandle() {
    if (valid()) iconv_close(cd);
  }
  bool valid() const { return cd != reinterpret_cast<iconv_t>(-1); }
  // Converts one whole input; false when any of it was refused.
  bool Run(const char* in, size_t n, std::string& out) {
    // Puts the descriptor back in its initial state, since a refused input may have left it
    // partway through a sequence.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    out.clear();
    char buf[64];
    auto* src = const_cast<char*>(in);
    size_t left = n;
    // iconv advances src and left itself, so a full buffer (E2BIG) just means another round with
    // the same 64 bytes. Other errors end the run, and out then holds only the part converted
    // before the refusal.
    while (left > 0) {
      char* dst = buf;
      size_t room = sizeof buf;
      const size_t r = iconv(cd, &src, &left, &dst, &room);
      out.append(buf, size_t(dst - buf));
      if (r == size_t(-1) && errno != E2BIG) return false;
    }
    char* dst = buf;
    size_t room = sizeof buf;
    // Lets a stateful encoding write its closing shift sequence; for the others this adds nothing.
    iconv(cd, nullptr, nullptr, &dst, &room);
    out.append(buf, size_t(dst - buf));
    return true;
  }
};

bool IsLead932(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrail932(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The double-byte pages as tables, built once from iconv's CP932 so that every conversion after
// that is a lookup. enc holds 0 for characters without a mapping (U+0000 is handled apart).
struct DbcsTables {
  char16_t single[256] = {};
  std::vector<char16_t> pair = std::vector<char16_t>(0x10000, 0);  // lead << 8 | trail
  std::vector<uint16_t> enc = std::vector<uint16_t>(0x10000, 0);   // <= 0xFF: one byte
};

std::unique_ptr<DbcsTables> Build932() {
  auto t = std::make_unique<DbcsTables>();
  for (int b = 0; b < 0x80; ++b) t->single[b] = char16_t(b);
  // Half-width katakana lie in the same order in both sets: 0xB1 becomes 0xFF61 + 0x10 = U+FF71.
  for (int b = 0xA1; b <= 0xDF; ++b) t->single[b] = char16_t(0xFF61 + (b - 0xA1));
  // The system's own round-trip values for the bytes that Shift-JIS leaves undefined.
  t->single[0x80] = u'\u0080';
  t->single[0xA0] = u'\uF8F0';
  t->single[0xFD] = u'\uF8F1';
  t->single[0xFE] = u'\uF8F2';
  t->single[0xFF] = u'\uF8F3';

  IconvHandle dec("UTF-16LE", "CP932");
  IconvHandle enc("CP932", "UTF-16LE");
  std::string out;
  if (dec.valid()) {
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
      // The lead bytes form two ranges; 0xA0 to 0xDF between them are single bytes.
      if (!IsLead932(uint8_t(lead))) continue;
      for (int trail = 0x40; trail <= 0xFC; ++trail) {
        if (!IsTrail932(uint8_t(trail))) continue;
        const char in[2] = {char(lead), char(trail)};
        // Only pairs that give exactly one UTF-16 unit are stored. The others stay 0, which Decode
        // takes as unmapped.
        if (dec.Run(in, 2, out) && out.size() == 2)
          t->pair[size_t(lead << 8 | trail)] = char16_t(uint8_t(out[0]) | (uint8_t(out[1]) << 8));
      }
    }
  }
  // Single bytes enter the reverse table first and so win over what iconv would choose. Lead bytes
  // still hold 0 in single and are skipped, or they would all claim U+0000.
  for (int b = 0; b < 0x100; ++b)
    if (t->single[b] != 0 || b == 0) t->enc[t->single[b]] = uint16_t(b);
  if (enc.valid()) {
    // iconv's choices for characters with several byte forms are the system's (IBM extensions
    // over their NEC-selected copies, row 2 over row 13), and it knows the best-fit characters.
    for (uint32_t c = 0x80; c < 0x10000; ++c) {
      // A surrogate alone is not a character, so its entry stays 0; Encode relies on that to spot
      // pairs.
      if (c >= 0xD800 && c <= 0xDFFF) continue;
      if (t->enc[c] != 0) continue;
      const char in[2] = {char(c & 0xFF), char(c >> 8)};
      if (!enc.Run(in, 2, out)) continue;
      if (out.size() == 1)
        t->enc[c] = uint8_t(out[0]);
      else if (out.size() == 2)
        t->enc[c] = uint16_t((uint8_t(out[0]) << 8) | uint8_t(out[1]));
    }
  }
  return t;
}

// Mac Japanese is CP932 with the Macintosh's own single bytes. 0x5C stays the backslash as in
// CP932 (paths and escapes depend on it); 0x80, the Macintosh's second backslash, decodes only.
std::unique_ptr<DbcsTables> BuildMacJapanese(const DbcsTables& base) {
  auto t = std::make_unique<DbcsTables>(base);
  // On the Macintosh page these bytes mean other characters, so the private-use characters must no
  // longer encode to them.
  for (char16_t pua : {u'\uF8F0', u'\uF8F1', u'\uF8F2', u'\uF8F3'}) t->enc[pua] = 0;
  t->single[0x80] = u'\\';
  t->enc[0x0080] = 0;
  const struct {
    uint8_t byte;
    char16_t ch;
  } overlay[] = {{0xA0, u'\u00A0'}, {0xFD, u'\u00A9'}, {0xFE, u'\u2122'}, {0xFF, u'\u2026'}};
  // Each byte always decodes to its new character, but a character that CP932 can already encode
  // keeps that form. Such a byte may therefore come back as a different one after a round trip.
  for (const auto& o : overlay) {
    t->single[o.byte] = o.ch;
    if (t->enc[o.ch] == 0) t->enc[o.ch] = o.byte;
  }
  return t;
}

const DbcsTables& Tables932() {
  // Built on the first call; C++ makes other threads wait until a static local is complete. The
  // tables are read-only afterwards.
  static const std::unique_ptr<DbcsTables> t = Build932();
  return *t;
}
const DbcsTables& TablesMac() {
  static const std::unique_ptr<DbcsTables> t = BuildMacJapanese(Tables932());
  return *t;
}

const DbcsTables* DbcsFor(UINT cp) {
  if (cp == CP_SHIFT_JIS) return &Tables932();
  if (cp == CP_MAC_JAPANESE) return &TablesMac();
  return nullptr;
}

std::string IconvName(UINT cp) { return "CP" + std::to_string(cp); }

bool IconvKnows(UINT cp) {
  IconvHandle h("UTF-16LE", IconvName(cp).c_str());
  return h.valid();
}

// Decoding; bad is set when anything was replaced.
void Decode(UINT cp, const uint8_t* p, size_t n, std::u16string& out, bool& bad) {
  out.clear();
  bad = false;
  if (const DbcsTables* t = DbcsFor(cp)) {
    for (size_t i = 0; i < n; ++i) {
      const uint8_t b = p[i];
      if (IsLead932(b)) {
        // A lead with a valid trail uses up both bytes even when the pair is unmapped. With an
        // invalid trail only the lead is replaced and the next byte is decoded by itself: 0x81
        // 0x20 gives U+30FB and then a space.
        if (i + 1 < n && IsTrail932(p[i + 1])) {
          const char16_t c = t->pair[size_t(b << 8 | p[i + 1])];
          ++i;
          if (c != 0) {
            out += c;
            continue;
          }
        }
        out += kDbcsReplacement;
        bad = true;
        continue;
      }
      out += t->single[b];
    }
    return;
  }
  if (cp == CP_SYMBOL) {
    // Control bytes keep their value and the rest move to the private-use area: 0x41 becomes
    // U+F041.
    for (size_t i = 0; i < n; ++i) out += p[i] < 0x20 ? char16_t(p[i]) : char16_t(0xF000 | p[i]);
    return;
  }
  if (cp == CP_UTF8) {
    // Stateless treats the buffer as the whole text, so a sequence cut off at its end counts as an
    // error instead of waiting for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString s = decoder(QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(n)));
    out.assign(reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size()));
    bad = decoder.hasError();
    return;
  }
  IconvHandle h("UTF-16LE", IconvName(cp).c_str());
  if (!h.valid()) {
    bad = true;
    return;
  }
  std::string piece;
  size_t i = 0;
  // A refused run is halved while longer than 8 bytes, then shortened by one. Take 20 bytes of a
  // single-byte page with a bad one at index 5: lengths 20 and 10 fail and 5 converts. From index
  // 5, 15 is tried, then 7 down to 0, so that byte is replaced and the last 14 convert in one run.
  // A run that ends inside a multibyte character is refused and shortened in the same way.
  while (i < n) {
    // Whole runs where possible, byte by byte around a refused byte.
    size_t len = n - i;
    while (len > 0 && !h.Run(reinterpret_cast<const char*>(p + i), len, piece)) len = len > 8 ? len / 2 : len - 1;
    if (len == 0) {
      out += kReplacement;
      bad = true;
      ++i;
      continue;
    }
    for (size_t k = 0; k + 1 < piece.size(); k += 2)
      out += char16_t(uint8_t(piece[k]) | (uint8_t(piece[k + 1]) << 8));
    i += len;
  }
}

void Encode(UINT cp, const char16_t* p, size_t n, std::string& out, char defaultChar, bool& bad) {
  out.clear();
  bad = false;
  if (const DbcsTables* t = DbcsFor(cp)) {
    for (size_t i = 0; i < n; ++i) {
      const char16_t c = p[i];
      // Zero in enc means no mapping, so a real U+0000 has to be written before the lookup.
      if (c == 0) {
        out += '\0';
        continue;
      }
      const uint16_t e = t->enc[c];
      if (e == 0) {
        out += defaultChar;
        bad = true;
        // A surrogate pair is one character and gets one default byte, so its second half is
        // skipped. An unpaired surrogate gets one as well.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) ++i;
      } else if (e <= 0xFF) {
        out += char(e);
      } else {
        out += char(e >> 8);
        out += char(e & 0xFF);
      }
    }
    return;
  }
  if (cp == CP_SYMBOL) {
    for (size_t i = 0; i < n; ++i) {
      const char16_t c = p[i];
      // Both plain and private-use forms are accepted: U+0041 and U+F041 each give 0x41.
      if (c <= 0xFF)
        out += char(c);
      else if (c >= 0xF000 && c <= 0xF0FF)
        out += char(c & 0xFF);
      else {
        out += defaultChar;
        bad = true;
      }
    }
    return;
  }
  if (cp == CP_UTF8) {
    const QByteArray u = QStringView(p, qsizetype(n)).toUtf8();
    out.assign(u.constData(), size_t(u.size()));
    // toUtf8 does not report what it replaced, so this pass looks for unpaired surrogates, the
    // only UTF-16 input that UTF-8 cannot represent.
    for (size_t i = 0; i < n; ++i) {
      const bool hi = p[i] >= 0xD800 && p[i] <= 0xDBFF, lo = p[i] >= 0xDC00 && p[i] <= 0xDFFF;
      if (hi && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF)
        ++i;
      else if (hi || lo)
        bad = true;
    }
    return;
  }
  IconvHandle h(IconvName(cp).c_str(), "UTF-16LE");
  if (!h.valid()) {
    bad = true;
    return;
  }
  std::string piece;
  // Goes one character at a time so that a refusal costs one default byte and not a whole run.
  // Both halves of a surrogate pair must reach iconv together, as it would refuse either half
  // alone.
  for (size_t i = 0; i < n; ++i) {
    const size_t units =
        (p[i] >= 0xD800 && p[i] <= 0xDBFF && i + 1 < n && p[i + 1] >= 0xDC00 && p[i + 1] <= 0xDFFF) ? 2 : 1;
    char in[4];
    for (size_t k = 0; k < units; ++k) {
      in[2 * k] = char(p[i + k] & 0xFF);
      in[2 * k + 1] = char(p[i + k] >> 8);
    }
    // Empty output counts as a refusal too, so no character disappears unreported.
    if (h.Run(in, 2 * units, piece) && !piece.empty()) {
      out += piece;
    } else {
      out += defaultChar;
      bad = true;
    }
    i += units - 1;
  }
}

bool Supported(UINT cp) {
  // The table, symbol and UTF-8 pages are answered without iconv; other pages cost opening and
  // closing a descriptor on each check.
  return cp == CP_SHIFT_JIS || cp == CP_MAC_JAPANESE || cp == CP_SYMBOL || cp == CP_UTF8 ||
         IconvKnows(cp);
}

}  // namespace

UINT GetACP() { return CP_SHIFT_JIS; }
UINT GetOEMCP() { return CP_SHIFT_JIS; }

UINT ResolveCodePage(UINT codePage) {
  switch (codePage) {
    case CP_ACP:
    case CP_OEMCP:
    case CP_THREAD_ACP:
      return CP_SHIFT_JIS;
    case CP_MACCP:
      return CP_MAC_JAPANESE;
    default:
      return codePage;
  }
}

bool IsValidCodePage(UINT codePage) {
  // The aliases are not valid page numbers here, although the conversion calls accept them.
  return codePage != CP_ACP && codePage != CP_OEMCP && codePage != CP_MACCP &&
         codePage != CP_THREAD_ACP && Supported(codePage);
}

bool IsDBCSLeadByteEx(UINT codePage, BYTE b) {
  const UINT cp = ResolveCodePage(codePage);
  return (cp == CP_SHIFT_JIS || cp == CP_MAC_JAPANESE) && IsLead932(b);
}

bool IsDBCSLeadByte(BYTE b) { return IsDBCSLeadByteEx(CP_ACP, b); }

DWORD LastError() { return tLastError; }

int MultiByteToWideChar(UINT codePage, DWORD flags, const char* src, int srcLength, WCHAR* dst,
                        int dstCapacity) {
  const UINT cp = ResolveCodePage(codePage);
  if (!src || srcLength == 0 || srcLength < -1 || dstCapacity < 0 || (dstCapacity > 0 && !dst)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  if (flags & ~(MB_PRECOMPOSED | MB_ERR_INVALID_CHARS)) {
    tLastError = ERROR_INVALID_FLAGS;
    return 0;
  }
  if (!Supported(cp)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  // With -1 the terminator is converted and counted: "AB" returns 3. An explicit length of 2
  // returns 2, and no zero is added.
  const size_t n = srcLength < 0 ? std::strlen(src) + 1 : size_t(srcLength);
  std::u16string out;
  bool bad = false;
  Decode(cp, reinterpret_cast<const uint8_t*>(src), n, out, bad);
  // Checked before the destination is touched, so a strict failure writes nothing, and a length
  // query fails in the same way.
  if (bad && (flags & MB_ERR_INVALID_CHARS)) {
    tLastError = ERROR_NO_UNICODE_TRANSLATION;
    return 0;
  }
  if (dstCapacity == 0) return int(out.size());
  if (out.size() > size_t(dstCapacity)) {
    tLastError = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  std::memcpy(dst, out.data(), out.size() * sizeof(WCHAR));
  return int(out.size());
}

int WideCharToMultiByte(UINT codePage, DWORD flags, const WCHAR* src, int srcLength, char* dst,
                        int dstCapacity, const char* defaultChar, BOOL* usedDefaultChar) {
  const UINT cp = ResolveCodePage(codePage);
  if (!src || srcLength == 0 || srcLength < -1 || dstCapacity < 0 || (dstCapacity > 0 && !dst)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  // The system refuses a default character and its report for UTF-8.
  if (cp == CP_UTF8 && (defaultChar || usedDefaultChar)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  if (flags & ~WC_NO_BEST_FIT_CHARS) {
    tLastError = ERROR_INVALID_FLAGS;
    return 0;
  }
  if (!Supported(cp)) {
    tLastError = ERROR_INVALID_PARAMETER;
    return 0;
  }
  size_t n = 0;
  if (srcLength < 0) {
    while (src[n] != 0) ++n;
    ++n;
  } else {
    n = size_t(srcLength);
  }
  std::string out;
  bool bad = false;
  // Only the first byte of defaultChar is used, even if the caller passes a longer string.
  Encode(cp, src, n, out, defaultChar ? *defaultChar : kDefaultChar, bad);
  // Set before the capacity is looked at, so a length query or a call with too small a buffer
  // still reports replacements.
  if (usedDefaultChar) *usedDefaultChar = bad ? TRUE : FALSE;
  if (dstCapacity == 0) return int(out.size());
  if (out.size() > size_t(dstCapacity)) {
    tLastError = ERROR_INSUFFICIENT_BUFFER;
    return 0;
  }
  std::memcpy(dst, out.data(), out.size());
  return int(out.size());
}

QString ToUnicode(UINT codePage, QByteArrayView bytes, bool* ok) {
  std::u16string out;
  bool bad = false;
  const UINT cp = ResolveCodePage(codePage);
  // An unsupported page gives an empty string with ok false; LastError is not changed by the
  // whole-buffer forms.
  if (!Supported(cp))
    bad = true;
  else
    Decode(cp, reinterpret_cast<const uint8_t*>(bytes.data()), size_t(bytes.size()), out, bad);
  if (ok) *ok = !bad;
  return QString(reinterpret_cast<const QChar*>(out.data()), qsizetype(out.size()));
}

QByteArray FromUnicode(UINT codePage, QStringView text, bool* ok) {
  std::string out;
  bool bad = false;
  const UINT cp = ResolveCodePage(codePage);
  if (!Supported(cp))
    bad = true;
  else
    Encode(cp, reinterpret_cast<const char16_t*>(text.utf16()), size_t(text.size()), out,
           kDefaultChar, bad);
  if (ok) *ok = !bad;
  return QByteArray(out.data(), qsizetype(out.size()));
}

QByteArray ToUtf8(UINT codePage, QByteArrayView bytes, bool* ok) {
  return ToUnicode(codePage, bytes, ok).toUtf8();
}

QByteArray FromUtf8(UINT codePage, QByteArrayView utf8, bool* ok) {
  // FromUnicode overwrites ok, so the result of the first step needs its own flag. Bad UTF-8 turns
  // into U+FFFD, which a target such as UTF-8 encodes without complaint; only this flag still
  // shows the loss.
  bool decoded = true;
  const QString text = ToUnicode(CP_UTF8, utf8, &decoded);
  QByteArray out = FromUnicode(codePage, text, ok);
  if (ok && !decoded) *ok = false;
  return out;
}

}  // namespace pwcodepage
