/*
 * Creates a native window whose procedure answers canvas queries from names and logs selections in
 * two vectors. The procedure captures this, so the window must not outlive the object; the
 * destructor destroys it while the members still exist.
 */
#include "tests/fakes/views/fake_canvas_view.h"

#include <algorithm>

#include "platform/messages/window.h"
#include "core/view_messages.h"

namespace pwfake {

FakeCanvasView::FakeCanvasView(QStringList canvasNames) : names(std::move(canvasNames)) {
  pwmessages::WindowSpec shape;
  shape.className = QStringLiteral("FakeCanvasView");
  shape.width = shape.height = 100;
  shape.proc = [this](HWND h, UINT message, WPARAM w, LPARAM l) -> LRESULT {
    switch (message) {
      case PWM_VIEWCANVASCOUNT:
        return names.size();
      case PWM_GETCANVASNAME: {
        auto* out = reinterpret_cast<char16_t*>(l);
        const int index = int(w);
        if (!out) return 0;
        // Emptied before the index check, so a refused index still leaves a terminated string.
        out[0] = 0;
        if (index < 0 || index >= names.size()) return 0;
        // At most 254 units plus the terminator are written, so the caller's buffer needs room for
        // 255.
        const QString name = names[index].left(254);
        std::copy_n(reinterpret_cast<const char16_t*>(name.utf16()), name.size(), out);
        out[name.size()] = 0;
        return 1;
      }
      case PWM_SELECTCANVAS:
        selectedCanvases.emplace_back(int(w), int(l));
        // Logged before the range check: with three names, index 5 is recorded but answered with
        // 0.
        return int(w) < names.size() ? int(w) : 0;
      case PWM_SELECTNAVOBJECT:
        selectedObjects.emplace_back(int(w), int(l));
        return 1;
      default:
        return pwmessages::DefWindowProc(h, message, w, l);
    }
  };
  m_hWnd = pwmessages::CreateNativeWindow(shape);
}

FakeCanvasView::~FakeCanvasView() {
  if (m_hWnd) pwmessages::DestroyWindow(m_hWnd);
}

}  // namespace pwfake
