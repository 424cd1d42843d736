#include "core/utilities.h"

#include "platform/lowmem/lowmem.h"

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

bool IsValidPointer(const void* p) {
  return !IsBadValue(p) && pwlowmem::IsReadable(p, 1);
}

void DisposeHandleChecked(Handle h) {
  if (IsValidHandle(h)) pwml_DisposeHandle(h);
}

void DisposePtrChecked(Ptr p) {
  if (IsValidPointer(p)) pwml_DisposePtr(p);
}
