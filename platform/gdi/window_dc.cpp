#include "platform/gdi/window_dc.h"

#include <map>

#include "platform/gdi/gdi_internal.h"
#include "platform/messages/window.h"

namespace pwgdi {
namespace {

// Contexts handed out, with the window each was got for (0: the screen).
std::map<HDC, HWND>& Handed() {
  static std::map<HDC, HWND> handed;
  return handed;
}

HDC Acquire(HWND hwnd, QImage* backBuffer, const QRegion& clip) {
  HDC h = 0;
  if (hwnd == 0) {
    h = NewScreenDC();
  } else {
    if (!backBuffer) return 0;
    h = NewWindowDC(hwnd, clip);
  }
  Handed()[h] = hwnd;
  return h;
}

int Release(HWND hwnd, HDC dc) {
  auto it = Handed().find(dc);
  if (it == Handed().end() || it->second != hwnd) return 0;
  Handed().erase(it);
  DeleteDC(dc);
  return 1;
}

const pwmessages::WindowDCProvider kProvider{Acquire, Release};

// Installed at load, so that every user of the library (the program, each test) has window
// contexts without a start-up call.
struct Installer {
  Installer() { pwmessages::SetWindowDCProvider(&kProvider); }
} gInstaller;

int Complexity(const QRegion& r) {
  if (r.isEmpty()) return NULLREGION;
  return r.rectCount() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace

const pwmessages::WindowDCProvider* WindowDCs() { return &kProvider; }

HWND WindowOfDC(HDC dc) {
  auto it = Handed().find(dc);
  return it == Handed().end() || !DCOf(dc) ? 0 : it->second;
}

HRGN CreateUpdateRgn(HWND hwnd) {
  if (!pwmessages::IsWindow(hwnd)) return 0;
  return CreateRegionFrom(pwmessages::UpdateRegion(hwnd));
}

size_t LiveWindowDCs() {
  // A context deleted with DeleteDC instead of released is gone all the same.
  std::erase_if(Handed(), [](const auto& entry) { return !DCOf(entry.first); });
  return Handed().size();
}

}  // namespace pwgdi

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL) {
  if (!pwmessages::IsWindow(hwnd) || !pwgdi::RegionOf(rgn)) return ERROR;
  const QRegion update = pwmessages::UpdateRegion(hwnd);
  if (!pwgdi::SetRegion(rgn, update)) return ERROR;
  return pwgdi::Complexity(update);
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  if (!rgn) return pwmessages::InvalidateRect(hwnd, nullptr, erase != FALSE) ? TRUE : FALSE;
  const QRegion* r = pwgdi::RegionOf(rgn);
  if (!r) return FALSE;
  return pwmessages::InvalidateRegion(hwnd, *r, erase != FALSE) ? TRUE : FALSE;
}

BOOL ValidateRgn(HWND hwnd, HRGN rgn) {
  if (!rgn) return pwmessages::ValidateRect(hwnd, nullptr) ? TRUE : FALSE;
  const QRegion* r = pwgdi::RegionOf(rgn);
  if (!r) return FALSE;
  return pwmessages::ValidateRegion(hwnd, *r) ? TRUE : FALSE;
}
