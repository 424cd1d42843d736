/*
 * Picks a port's device context once, at construction, and undoes at destruction what it borrowed
 * or changed. A live window wins even during a recording or thumbnail.
 */
#include "output/port_dc.h"

#include "objects/hdc_drawing.h"
#include "draw/page_coords.h"
#include "platform/messages/window.h"
#include "platform/messages/window_dc.h"

namespace {

bool DrawingStraightOntoOutput() { return gRecordingMetafile != 0 || gThumbnailDrawing != 0; }

}  // namespace

PortDC::PortDC(GrafPtr port) {
  if (!port) return;
  const auto window = HWND(reinterpret_cast<uintptr_t>(pwml_GetPortNativeWindow(port)));
  if (window && pwmessages::IsWindow(window)) {
    m_hWnd = window;
    m_hDC = pwmessages::GetDC(window);
    // Only a context obtained from the window is given back; the other two belong elsewhere.
    m_MustRelease = m_hDC != 0;
  } else if (DrawingStraightOntoOutput()) {
    m_hDC = GetDrawHDC();
  } else {
    m_hDC = HDC(reinterpret_cast<uintptr_t>(pwml_GetPortHDC(port)));
  }
}

CDC* PortDC::GetCDC() {
  CDC* cdc = CDC::FromHandle(m_hDC);
  if (!cdc) return nullptr;
  const HDC reference = GetDrawAttribDC();
  if (reference && reference != m_hDC) {
    cdc->SetAttribDC(reference);
    m_AttribSwapped = true;
  }
  return cdc;
}

PortDC::~PortDC() {
  // The context's own handle becomes its attribute context again before the release, while the
  // handle is still held.
  if (m_AttribSwapped) {
    if (CDC* cdc = CDC::FromHandle(m_hDC)) cdc->SetAttribDC(cdc->m_hDC);
  }
  if (m_MustRelease) pwmessages::ReleaseDC(m_hWnd, m_hDC);
}
