#include "core/utilities.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "platform/bytes.h"
#include "platform/lowmem/lowmem.h"
#include "platform/registry/registry.h"

namespace {
bool IsBadValue(const void* p) {
  const auto v = reinterpret_cast<uintptr_t>(p);
  return v == 0 || v == ~uintptr_t(0) || v == 0xFFFFFFFFu || v == 0xCCCCCCCCu;
}
}  // namespace

bool IsValidHandle(Handle h) {
  if (IsBadValue(h)) return false;
  // A fault while reading the master pointer counts as invalid, so it is checked, not touched.
  if (!pwlowmem::IsReadable(h, sizeof(char*))) return false;
  return !IsBadValue(*h);
}

bool IsValidPointer(const void* p) { return !IsBadValue(p) && pwlowmem::IsReadable(p, 1); }

void DisposeHandleChecked(Handle h) {
  if (IsValidHandle(h)) pwml_DisposeHandle(h);
}

void DisposePtrChecked(Ptr p) {
  if (IsValidPointer(p)) pwml_DisposePtr(p);
}

Handle NewHandleClearWrap(Size size) { return pwml_NewHandleClear(size); }

Ptr NewPtrClearWrap(Size size) { return pwml_NewPtrClear(size); }

Handle CopyHandle(Handle h) {
  if (!h) return nullptr;
  const Size n = *h ? pwml_GetHandleSize(h) : 0;
  Handle copy = pwml_NewHandle(n);
  if (copy && n > 0) std::memcpy(*copy, *h, size_t(n));
  return copy;
}

void ZeroBytes(void* p, int32_t n) {
  if (p && n > 0) std::memset(p, 0, size_t(n));
}

int16_t CopyPString(const unsigned char* source, unsigned char* dest, int32_t destSize) {
  if (!dest || destSize <= 0) return 0;
  const int32_t n = source ? std::min<int32_t>(source[0], destSize - 1) : 0;
  if (n > 0) std::memmove(dest + 1, source + 1, size_t(n));
  dest[0] = uint8_t(n);
  return int16_t(n);
}

unsigned char* AppendPString(unsigned char* dest, const unsigned char* source) {
  if (!dest || !source) return dest;
  const int32_t n = std::min<int32_t>(source[0], 255 - dest[0]);
  std::memmove(dest + 1 + dest[0], source + 1, size_t(n));
  dest[0] = uint8_t(dest[0] + n);
  return dest;
}

void CToPStringN(const char* source, unsigned char* dest, int32_t n) {
  if (!dest || n <= 0) return;
  const int32_t limit = std::min<int32_t>(n - 1, 255);
  int32_t len = 0;
  while (source && len < limit && source[len]) ++len;
  if (len > 0) std::memmove(dest + 1, source, size_t(len));
  dest[0] = uint8_t(len);
}

char* PStringToCStringN(const unsigned char* source, char* dest, int32_t n) {
  if (!dest || n <= 0) return dest;
  const int32_t len = source ? std::min<int32_t>(source[0], n - 1) : 0;
  if (len > 0) std::memmove(dest, source + 1, size_t(len));
  dest[len] = 0;
  return dest;
}

void WideCToPString(char16_t* s, int32_t n) {
  if (!s || n <= 0) return;
  int32_t len = 0;
  while (len < n - 1 && s[len]) ++len;
  std::memmove(s + 1, s, size_t(len) * sizeof(char16_t));
  s[0] = char16_t(len);
}

void WidePToCString(char16_t* s, int32_t n) {
  if (!s || n <= 0) return;
  const int32_t len = std::min<int32_t>(s[0], n - 1);
  std::memmove(s, s + 1, size_t(len) * sizeof(char16_t));
  s[len] = 0;
}

void NormalizeRect(Rect* r) {
  if (!r) return;
  if (r->top > r->bottom) std::swap(r->top, r->bottom);
  if (r->left > r->right) std::swap(r->left, r->right);
}

bool RectsOverlap(const Rect* a, const Rect* b) {
  if (!a || !b) return false;
  return std::max(a->top, b->top) < std::min(a->bottom, b->bottom) &&
         std::max(a->left, b->left) < std::min(a->right, b->right);
}

void DisposeToolTracking(Handle record) {
  if (!record || !*record) return;
  const uint32_t procId = pwbytes::GetU32LE(*record + kToolTrackingProc);
  if (procId != 0) {
    // The tool disposes of what it owns; the record itself goes afterwards.
    if (auto* proc = pwregistry::ProcedureByIdAs<void(Handle)>(procId)) proc(record);
    DisposeHandleChecked(record);
    return;
  }
  const uint32_t companion = pwbytes::GetSlot(*record + kToolTrackingCompanion);
  if (companion != 0) DisposeHandleChecked(pwbytes::FromSlot<char*>(companion));
  DisposeHandleChecked(record);
}

bool IsDBCSCodePage(uint32_t codePage) {
  switch (codePage) {
    case 932:
    case 936:
    case 949:
    case 950:
    case 1361:
    case 10001:
    case 50220:
    case 50225:
    case 51932:
    case 52936:
      return true;
    default:
      return false;
  }
}

bool KeyMapShift(const uint8_t keyMap[16]) { return keyMap[7] & 0x01; }
bool KeyMapOption(const uint8_t keyMap[16]) { return keyMap[7] & 0x08; }
bool KeyMapCommandPeriod(const uint8_t keyMap[16]) {
  return (keyMap[6] & 0x80) && (keyMap[5] & 0x80);
}
int16_t KeyMapModifiers(const uint8_t keyMap[16]) {
  int16_t m = 0;
  if (keyMap[6] & 0x80) m |= kModifierCommand;
  if (KeyMapShift(keyMap)) m |= kModifierShift;
  if (KeyMapOption(keyMap)) m |= kModifierOption;
  return m;
}
