/*
 * Ties each drawing window to the host object its OLE items call back through, using two maps
 * keyed by window handle. Asking for a window's host registers the window and makes the host on
 * first use; a lookup by port finds only windows registered that way. Detaching drops the window
 * entry but keeps the host, whose methods then answer with neutral values or do nothing.
 */
#include "views/drawing_wnd_item_host.h"

#include <map>
#include <memory>

#include "core/port_links.h"
#include "platform/messages/window.h"
#include "views/drawing_wnd.h"

namespace {

struct Hosts {
  std::map<HWND, CDrawingWnd*> windows;
  // Never freed before the end of the run: items hold them.
  std::map<HWND, std::unique_ptr<DrawingWndItemHost>> hosts;
};

Hosts& TheHosts() {
  static Hosts hosts;
  return hosts;
}

}  // namespace

HWND DrawingWndItemHost::GetItemHostHwnd() { return window_ && window_->IsWindow() ? window_->m_hWnd : 0; }

double DrawingWndItemHost::GetZoomFactor() { return window_ ? window_->GetZoom() : 1.0; }

void DrawingWndItemHost::SetActiveItem(CPWCntrItem* item) {
  if (window_) window_->SelectItem(item, FALSE);
}

void DrawingWndItemHost::ItemMoved(CPWCntrItem* item) {
  // The canvas keeps no rectangle of its kind-52 objects to tell; the window shows the new place.
  if (window_ && item) item->InvalidateItem();
}

DrawingWndItemHost* ItemHostOfDrawingWnd(CDrawingWnd* window) {
  if (!window || !window->IsWindow()) return nullptr;
  Hosts& all = TheHosts();
  const HWND hwnd = window->m_hWnd;
  all.windows[hwnd] = window;
  auto& host = all.hosts[hwnd];
  if (!host) host = std::make_unique<DrawingWndItemHost>(window);
  return host.get();
}

void DetachItemHost(CDrawingWnd* window) {
  Hosts& all = TheHosts();
  // Matched by pointer, not by m_hWnd, so it does not depend on the window still having its
  // handle. erase returns the next entry, which is why only the non-matching branch advances.
  for (auto it = all.windows.begin(); it != all.windows.end();) {
    if (it->second != window) {
      ++it;
      continue;
    }
    if (auto host = all.hosts.find(it->first); host != all.hosts.end()) host->second->Detach();
    it = all.windows.erase(it);
  }
}

PWItemHostWindow* DrawingWndItemHostOfPort(GrafPtr port) {
  const HWND hwnd = port ? GetPortNativeWindow(port) : 0;
  if (!hwnd) return nullptr;
  Hosts& all = TheHosts();
  const auto window = all.windows.find(hwnd);
  if (window == all.windows.end() || !pwmessages::IsWindow(hwnd)) return nullptr;
  return all.hosts[hwnd].get();
}
