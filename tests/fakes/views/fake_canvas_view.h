#pragma once
// A document view as the navigator's trees talk to it: a headless window answering the canvas
// count (33808), a canvas's name (33809), the canvas selection (33812) and the selection of an
// object on a canvas (35952), each recorded.
#include <utility>
#include <vector>

#include <QString>
#include <QStringList>

#include "platform/mfc/document.h"

namespace pwfake {

class FakeCanvasView : public CView {
 public:
  explicit FakeCanvasView(QStringList canvasNames);
  ~FakeCanvasView() override;
  FakeCanvasView(const FakeCanvasView&) = delete;
  FakeCanvasView& operator=(const FakeCanvasView&) = delete;

  QStringList names;
  std::vector<std::pair<int, int>> selectedCanvases;  // index, flag
  std::vector<std::pair<int, int>> selectedObjects;   // chart reference, canvas id
};

}  // namespace pwfake
