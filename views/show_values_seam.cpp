#include "views/show_values_seam.h"

#include "platform/gdiplus/gdiplus.h"

ShowValuesWindow_seam::ShowValuesWindow_seam(QWidget* parent) : QWidget(parent) { hide(); }

ShowValuesWindow_seam::~ShowValuesWindow_seam() = default;

void ShowValuesWindow_seam::SetRequest(const ShowValuesRequest& request) {
  request_ = request;
  path_.reset(request.path);
  ++requests_;
}

void ShowValuesWindow_seam::ShowAt(const QPoint& screen) {
  at_ = screen;
  shown_ = true;
}

bool FillShowValuesRequest_seam(GrafPort* port, ShowValuesRequest* request) {
  (void)port;
  (void)request;
  return false;
}
