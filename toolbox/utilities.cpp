/*
 * Supplies Toolbox-style geometry, string, coordinate, fixed-point and clipboard calls as plain
 * functions on the caller's memory. PWMLBindUtilitiesQT fills a shared function table and its flag
 * from a module; functions that open with PWML_FORWARD consult that pair first, and the code after
 * the macro is the built-in path. The coordinate and update-region calls reach a native window
 * through the current port, and do nothing in the built-in path when there is none. Text scrap
 * travels through the system clipboard, which the built-in path opens and closes within a single
 * call.
 */
#include "toolbox/utilities.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/globalmem/globalmem.h"
#include "platform/locale/locale.h"
#include "platform/messages/window.h"
#include "toolbox/files.h"
#include "toolbox/manager_binding.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"
#include "toolbox/qtbinding.h"
#include "toolbox/utilities_calls.h"

namespace pwml {
namespace {

PWML_FORWARDING_TABLE(QuickTimeUtilities, kUtilityNames, PWML_UTILITIES_CALLS);

QuickTimeUtilities gQT{};
bool gUtilitiesUseQuickTime = false;

}  // namespace

OSErr PWMLBindUtilitiesQT(void* quickTimeModule) {
  return BindManager(quickTimeModule, kUtilityNames, gQT, gUtilitiesUseQuickTime);
}

}  // namespace pwml

using namespace pwml;

#define PWML_FORWARD(name, ...) PWML_FORWARD_BOUND(gUtilitiesUseQuickTime, gQT, name, __VA_ARGS__)

namespace {

// Keeps the low 16 bits of a sum computed in 32 bits, so 32767 + 1 becomes -32768 instead of being
// clamped.
int16_t Wrap16(int32_t v) { return int16_t(uint16_t(uint32_t(v))); }

// The C runtime's case folding in its default locale: ASCII letters only.
unsigned char FoldCase(unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

// The wide white-space test on a byte taken as signed and widened, so 0x80..0xFF never count.
bool IsWordSpace(char byte) {
  const char16_t c = char16_t(int16_t(int8_t(byte)));
  return c == u' ' || (c >= 0x09 && c <= 0x0D);
}

// A double already rounded, as a Fixed; out of the 32-bit range gives 0x80000000.
Fixed FixedOf(double rounded) {
  const double t = std::trunc(rounded);
  // Written as a negated range test so that a NaN, which fails both comparisons, also takes this
  // exit and does not reach the cast.
  if (!(t >= -2147483648.0 && t <= 2147483647.0)) return Fixed(0x80000000u);
  return Fixed(t);
}

// Scales to Fixed units and adds the half that makes the truncation in FixedOf round to nearest,
// ties away from zero: 0.5 units becomes 1.0 and gives 1, -0.5 units gives -1.
double RoundedAwayFromZero(double x) { return x * 65536.0 + (x >= 0 ? 0.5 : -0.5); }

}  // namespace

// --- points and rectangles ---

void pwml_SetPt(Point* pt, int16_t h, int16_t v) {
  if (!pt) return;
  pt->h = h;
  pt->v = v;
}

void pwml_AddPt(Point src, Point* dst) {
  if (!dst) return;
  dst->h = Wrap16(dst->h + src.h);
  dst->v = Wrap16(dst->v + src.v);
}

void pwml_MacSetRect(Rect* r, int16_t left, int16_t top, int16_t right, int16_t bottom) {
  if (!r) return;
  r->left = left;
  r->top = top;
  r->right = right;
  r->bottom = bottom;
}

void pwml_MacOffsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->top = Wrap16(r->top + dv);
  r->bottom = Wrap16(r->bottom + dv);
  r->left = Wrap16(r->left + dh);
  r->right = Wrap16(r->right + dh);
}

// Both sides move, so the width changes by twice dh: left 0 and right 10 with dh 2 become 2 and 8.
// Negative amounts grow the rectangle.
void pwml_MacInsetRect(Rect* r, int16_t dh, int16_t dv) {
  if (!r) return;
  r->top = Wrap16(r->top + dv);
  r->bottom = Wrap16(r->bottom - dv);
  r->left = Wrap16(r->left + dh);
  r->right = Wrap16(r->right - dh);
}

Boolean pwml_MacPtInRect(Point pt, const Rect* r) {
  if (!r) return false;
  // All four edges count as inside: with left 0 and right 10, h = 10 is still in. pwml_SectRect is
  // stricter about shared edges.
  return r->left <= pt.h && pt.h <= r->right && r->top <= pt.v && pt.v <= r->bottom;
}

Boolean pwml_MacEqualRect(const Rect* a, const Rect* b) {
  // Two null pointers compare equal; one null and one rectangle do not.
  if (!a || !b) return a == b;
  return std::memcmp(a, b, sizeof(Rect)) == 0;
}

Boolean pwml_SectRect(const Rect* a, const Rect* b, Rect* dst) {
  if (!a || !b || !dst) return false;
  // Strict comparisons: rectangles spanning 0..10 and 10..20 share just an edge, which counts as
  // no overlap and clears dst. A null argument returned earlier leaves dst untouched.
  if (!(a->right > b->left && b->right > a->left && a->bottom > b->top && b->bottom > a->top)) {
    *dst = Rect{0, 0, 0, 0};
    return false;
  }
  // Each side is read just before it is written, so dst may be a or b. A Rect may sit at any
  // address: its fields go to std::max and std::min as copies.
  dst->top = int16_t(std::max<int>(a->top, b->top));
  dst->bottom = int16_t(std::min<int>(a->bottom, b->bottom));
  dst->left = int16_t(std::max<int>(a->left, b->left));
  dst->right = int16_t(std::min<int>(a->right, b->right));
  return true;
}

// Empty rectangles get no special treatment: joining left 5, right 10 with an all-zero rectangle
// gives left 0, right 10. As in pwml_SectRect, dst may be a or b, because a side is read before it
// is overwritten.
void pwml_MacUnionRect(const Rect* a, const Rect* b, Rect* dst) {
  if (!a || !b || !dst) return;
  dst->top = int16_t(std::min<int>(a->top, b->top));
  dst->left = int16_t(std::min<int>(a->left, b->left));
  dst->bottom = int16_t(std::max<int>(a->bottom, b->bottom));
  dst->right = int16_t(std::max<int>(a->right, b->right));
}

// --- strings ---

unsigned char* pwml_c2pstr(char* s) {
  if (!s) return nullptr;
  const size_t n = std::strlen(s);
  // The text shifts up one byte over its own terminating zero, so the buffer need not grow: "abc"
  // and its zero become 3, a, b, c. The ranges overlap, hence memmove.
  std::memmove(s + 1, s, n);
  s[0] = char(uint8_t(n % 256));
  return reinterpret_cast<unsigned char*>(s);
}

char* pwml_p2cstr(unsigned char* s) {
  if (!s) return nullptr;
  // The length has to be saved before the move, which overwrites the length byte with the first
  // character.
  const size_t n = s[0];
  std::memmove(s, s + 1, n);
  s[n] = 0;
  return reinterpret_cast<char*>(s);
}

// dst needs room for the length plus one, at most 256 bytes, and must not overlap src because the
// copy is a memcpy. pwml_p2cstr is the in-place variant.
void pwml_p2cstrcpy(char* dst, const unsigned char* src) {
  if (!dst || !src) return;
  const size_t n = src[0];
  std::memcpy(dst, src + 1, n);
  dst[n] = 0;
}

Boolean pwml_EqualString(const unsigned char* a, const unsigned char* b, Boolean caseSensitive,
                         Boolean /*diacSensitive*/) {
  if (!a || !b) return a == b;
  if (a[0] != b[0]) return false;
  // The index is wider than the length byte, so the loop still ends for a length of 255, where a
  // byte counter would wrap to 0.
  for (size_t i = 1; i <= a[0]; ++i) {
    const unsigned char x = caseSensitive ? a[i] : FoldCase(a[i]);
    const unsigned char y = caseSensitive ? b[i] : FoldCase(b[i]);
    if (x != y) return false;
    // A zero byte at the same place in both strings ends the comparison as equal, whatever follows
    // it within the stored length.
    if (x == 0) break;
  }
  return true;
}

// The sense is the reverse of pwml_EqualString: 0 means equal and 1 different. The bytes must
// match exactly, letter case included, and an embedded zero does not stop the comparison.
int16_t pwml_IUEqualString(const unsigned char* a, const unsigned char* b) {
  if (!a || !b) return a == b ? 0 : 1;
  if (a[0] != b[0]) return 1;
  return std::memcmp(a + 1, b + 1, a[0]) == 0 ? 0 : 1;
}

namespace {

int16_t CompareInUserLocale(const void* a, const void* b, int16_t aLen, int16_t bLen, DWORD flags) {
  // Any negative length means "up to the zero byte".
  const int r = pwlocale::CompareStringA(LOCALE_USER_DEFAULT, flags, static_cast<const char*>(a),
                                         aLen < 0 ? -1 : aLen, static_cast<const char*>(b),
                                         bLen < 0 ? -1 : bLen);
  // The comparison answers 1, 2 or 3 for less, equal or greater and 0 for failure; taking off 2
  // gives -1, 0, 1 and -2.
  return int16_t(r - 2);
}

}  // namespace

int16_t pwml_IUMagString(const void* a, const void* b, int16_t aLen, int16_t bLen) {
  return CompareInUserLocale(a, b, aLen, bLen,
                             pwlocale::NORM_IGNOREWIDTH | pwlocale::NORM_IGNOREKANATYPE);
}

int16_t pwml_IUMagIDString(const void* a, const void* b, int16_t aLen, int16_t bLen) {
  return CompareInUserLocale(
      a, b, aLen, bLen,
      pwlocale::NORM_IGNOREWIDTH | pwlocale::NORM_IGNOREKANATYPE | pwlocale::NORM_IGNORECASE);
}

// Finds the white space around a position and reports the indexes of the space characters
// themselves. In "one two" with offset 5 and leadingEdge set, the backward scan stops at 3 and the
// forward scan finds nothing, so the pair is 3 and 6, the last index. Without leadingEdge the scan
// starts one character earlier. When it starts on a space, both scans stop there at once.
void pwml_FindWordBreaks(char* text, int16_t textLength, int16_t offset, Boolean leadingEdge,
                         BreakTable* breaks, OffPair* offsets, ScriptCode script) {
  PWML_FORWARD(FindWordBreaks, text, textLength, offset, leadingEdge, breaks, offsets, script);
  if (!offsets) return;
  offsets->offFirst = 0;
  offsets->offSecond = 0;
  const int32_t start = leadingEdge ? offset : offset - 1;
  // Offset 0 without leadingEdge has no character before it, so the pair stays 0, 0.
  if (start < 0 || !text) return;
  // The backward scan starts inside the text even when the offset lies past its end.
  for (int32_t i = std::min<int32_t>(start, textLength - 1); i >= 0; --i) {
    if (IsWordSpace(text[i])) {
      offsets->offFirst = int16_t(i);
      break;
    }
  }
  for (int32_t i = start; i <= textLength - 1; ++i) {
    if (IsWordSpace(text[i])) {
      offsets->offSecond = int16_t(i);
      break;
    }
  }
  if (offsets->offSecond == 0) offsets->offSecond = Wrap16(textLength - 1);
}

int16_t pwml_StringWidth(const unsigned char* s) {
  PWML_FORWARD(StringWidth, s);
  return 0;
}

// The window of the current port; 0 when there is no port or it has no window.
static HWND CurrentPortWindow() {
  GrafPtr port = nullptr;
  pwml_GetPort(&port);
  if (!port) return 0;
  return HWND(reinterpret_cast<uintptr_t>(pwml_GetPortNativeWindow(port)));
}

// Shared by both directions. The point is widened into a native POINT and copied back only if the
// conversion succeeds, so without a window or on failure the caller's point keeps its old value.
static void ConvertPoint(Point* pt, bool toScreen) {
  if (!pt) return;
  const HWND window = CurrentPortWindow();
  if (!window) return;
  POINT p{pt->h, pt->v};
  if (toScreen ? pwmessages::ClientToScreen(window, &p) : pwmessages::ScreenToClient(window, &p)) {
    pt->h = int16_t(p.x);
    pt->v = int16_t(p.y);
  }
}

void pwml_LocalToGlobal(Point* pt) {
  PWML_FORWARD(LocalToGlobal, pt);
  ConvertPoint(pt, true);
}

void pwml_GlobalToLocal(Point* pt) {
  PWML_FORWARD(GlobalToLocal, pt);
  ConvertPoint(pt, false);
}

void pwml_ValidRect(const Rect* r) {
  PWML_FORWARD(ValidRect, r);
  // A null must not get through to the window call: Windows takes a null rectangle there as the
  // whole client area.
  if (!r) return;
  const HWND window = CurrentPortWindow();
  if (!window) return;
  const RECT rect{r->left, r->top, r->right, r->bottom};
  pwmessages::ValidateRect(window, &rect);
}

// --- fixed point ---

Fixed pwml_Long2Fix(int32_t n) { return Fixed(uint32_t(n) << 16); }

// Adding bit 15 to the floored whole part rounds halves upward: 1.5 gives 2, and -1.5 gives -2 + 1
// = -1.
int32_t pwml_Fix2Long(Fixed x) { return (x >> 16) + ((x & 0x8000) ? 1 : 0); }

int16_t pwml_FixRound(Fixed x) {
  PWML_FORWARD(FixRound, x);
  const uint32_t fraction = uint32_t(x) & 0xFFFF;
  if (fraction == 0) return int16_t(x >> 16);
  // The whole part is taken as unsigned, so adding a half and truncating rounds upward for
  // negatives too: -1.5 is 0xFFFE8000, 65534.5 + 0.5 = 65535, which reads back as -1. 0x7FFF8000
  // wraps to -32768.
  const double v = double(uint32_t(x) >> 16) + double(fraction) / 65536.0 + 0.5;
  return int16_t(uint16_t(uint32_t(v)));
}

double pwml_Fix2Double(Fixed x) {
  // The function table lists this call under the name Fix2X.
  PWML_FORWARD(Fix2X, x);
  return double(x) / 65536.0;
}

Fixed pwml_FixMul(Fixed a, Fixed b) {
  PWML_FORWARD(FixMul, a, b);
  const double x = (double(a) / 65536.0) * (double(b) / 65536.0);
  // A product beyond the Fixed range is not clamped by sign: 200 times 200 yields 0x80000000.
  return FixedOf(RoundedAwayFromZero(x));
}

Fixed pwml_FixDiv(Fixed a, Fixed b) {
  PWML_FORWARD(FixDiv, a, b);
  if (b == 0x00010000) return a;
  // Has to come before the division. The result saturates by the sign of a, and 0 / 0 counts as
  // positive.
  if (b == 0) return a < 0 ? Fixed(0x80000000u) : Fixed(0x7FFFFFFF);
  const double x = (double(a) / 65536.0) / (double(b) / 65536.0);
  return FixedOf(RoundedAwayFromZero(x));
}

Fixed pwml_FixRatio(int16_t numer, int16_t denom) {
  PWML_FORWARD(FixRatio, numer, denom);
  // Tested ahead of the zero denominator, so 0 / 0 gives 1.0 here, unlike pwml_FixDiv.
  if (numer == denom) return 0x00010000;
  if (denom == 0) return numer < 0 ? Fixed(0x80000001u) : Fixed(0x7FFFFFFF);
  const double x = double(numer) / double(denom);
  const int32_t i = int32_t(x);
  // Truncates toward zero with no rounding: 2 / 3 is 43690.67 units and gives 43690.
  const int32_t f = int32_t((x - i) * 65536.0);
  // -32768 / -1 leaves the range and wraps, as the 32-bit sum did.
  return Fixed(uint32_t(int64_t(i) * 65536 + f));
}

// Works out the root one bit at a time, highest first, with integers alone. The input is read as
// unsigned, so patterns with the top bit set stand for 2 up to just under 4.
Fract pwml_FracSqrt(Fract x) {
  PWML_FORWARD(FracSqrt, x);
  uint64_t remainder = uint32_t(x);
  uint64_t root = 0;
  for (int i = 0; i < 32; ++i) {
    // This is 4 * root + 1 in units of 2^30, the amount the remainder must cover for the next root
    // bit to be 1. For 1.0 (2^30) the first trial is 2^30, so the first bit is set and the
    // remainder drops to 0.
    const uint64_t trial = (root << 32) + (uint64_t(1) << 30);
    if (remainder >= trial) {
      remainder -= trial;
      root = (root << 1) | 1;
    } else {
      root <<= 1;
    }
    remainder <<= 2;
  }
  const uint32_t r = uint32_t(root);
  // The loop yields 31 fraction bits, one more than a Fract holds; the spare bit rounds the
  // result. For 1.0 the root is 2^31, giving 2^30.
  return Fract((r >> 1) + (r & 1));
}

// --- the scrap, on the system clipboard ---

int32_t pwml_GetScrap(Handle dest, ScrapType type, int32_t* offset) {
  PWML_FORWARD(GetScrap, dest, type, offset);
  if (type != kScrapTypeText || !dest || !*dest) return noTypeErr;
  if (!pwclipboard::OpenClipboard(0)) return noTypeErr;
  const HANDLE32 data = pwclipboard::GetClipboardData(CF_TEXT);
  if (!data) {
    pwclipboard::CloseClipboard();
    return noTypeErr;
  }
  // The whole block comes along, its terminating zero and any slack too.
  const size_t n = pwglobalmem::GlobalSize(data);
  const void* bytes = pwglobalmem::GlobalLock(data);
  int32_t result = int32_t(n);
  // A null lock is a failure only if there are bytes to copy; an empty block gives a result of 0.
  if (n > size_t(INT32_MAX) || (n > 0 && !bytes)) {
    result = noTypeErr;
  } else {
    pwml_SetHandleSize(dest, Size(n));
    if (pwml_MemError() != noErr || pwml_GetHandleSize(dest) != Size(n)) {
      // Nothing is copied into a block that could not be made large enough.
      result = memFullErr;
    } else {
      // dest is dereferenced again here because resizing may have moved its block.
      if (n > 0) std::memcpy(*dest, bytes, n);
      if (offset) *offset = 0;
    }
  }
  if (bytes) pwglobalmem::GlobalUnlock(data);
  pwclipboard::CloseClipboard();
  return result;
}

int32_t pwml_PutScrap(int32_t length, ScrapType type, const void* source) {
  PWML_FORWARD(PutScrap, length, type, source);
  if (type != kScrapTypeText || !source || length < 0) return noScrapErr;
  if (!pwclipboard::OpenClipboard(0)) return noScrapErr;
  const HGLOBAL block = pwglobalmem::GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size_t(length));
  if (!block) {
    pwclipboard::CloseClipboard();
    return noScrapErr;
  }
  // Windows answers a movable request for zero bytes with a discarded block, which has no memory
  // to lock or fill.
  if (length > 0) {
    void* bytes = pwglobalmem::GlobalLock(block);
    std::memcpy(bytes, source, size_t(length));
    pwglobalmem::GlobalUnlock(block);
  }
  // The clipboard owns the block from here; one it refused is still ours to free.
  const bool taken = pwclipboard::SetClipboardData(CF_TEXT, block) != 0;
  if (!taken) pwglobalmem::GlobalFree(block);
  pwclipboard::CloseClipboard();
  return taken ? 0 : noScrapErr;
}

int32_t pwml_ZeroScrap() {
  PWML_FORWARD(ZeroScrap);
  if (!pwclipboard::OpenClipboard(0)) return ioErr;
  // pwml_PutScrap does not empty the clipboard itself, so this is the call that drops formats left
  // there earlier.
  pwclipboard::EmptyClipboard();
  pwclipboard::CloseClipboard();
  return 0;
}
