#pragma once
// The show-values window of a drawing window until its own exists: a hidden child widget that
// keeps the last request handed to it and where it was asked to show, so the mouse-move handler
// runs its steps in full. Drawing the values is the show-values window's own work.
#include <memory>

#include <QPoint>
#include <QWidget>

struct GrafPort;

namespace pwgdiplus {
class GraphicsPath;
}

// The request the chart text procedure fills with message 129: the element and its outline.
struct ShowValuesRequest {
  void* element = nullptr;
  pwgdiplus::GraphicsPath* path = nullptr;  // owned by the window once handed over
  int32_t reserved = 0;
};

// Fills the request's outline from the element. The chart text procedure's message 129 draws
// an element block to a device here, so the request is not sent to it: the outline stays empty
// until the procedure takes the request. False when nothing was filled.
bool FillShowValuesRequest_seam(GrafPort* port, ShowValuesRequest* request);

class ShowValuesWindow_seam : public QWidget {
 public:
  explicit ShowValuesWindow_seam(QWidget* parent);
  ~ShowValuesWindow_seam() override;
  // Takes the request (and its path).
  void SetRequest(const ShowValuesRequest& request);
  const ShowValuesRequest& GetRequest() const { return request_; }
  int RequestCount() const { return requests_; }
  // Moves to the screen point and counts as shown; the widget itself stays hidden.
  void ShowAt(const QPoint& screen);
  void HideValues() { shown_ = false; }
  bool IsShown() const { return shown_; }
  QPoint GetShownAt() const { return at_; }

 private:
  ShowValuesRequest request_;
  std::unique_ptr<pwgdiplus::GraphicsPath> path_;
  int requests_ = 0;
  bool shown_ = false;
  QPoint at_;
};
