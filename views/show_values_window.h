#pragma once
// The show-values tip: a small top-most window that follows the mouse over a chart and shows the
// hovered element's value as an anti-aliased outline. It never takes the activation.
#include <cstdint>
#include <memory>

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QWidget>

namespace pwgdiplus {
class Brush;
class GraphicsPath;
class SolidBrush;
}  // namespace pwgdiplus

// What the tip shows: the hovered element, its outline and the brush that fills it; the chart
// text procedure fills the request with message 129.
struct ShowValuesRequest {
  void* element = nullptr;
  pwgdiplus::GraphicsPath* path = nullptr;  // owned by the window once handed over
  pwgdiplus::Brush* brush = nullptr;        // likewise
};

class ShowValuesWindow : public QWidget {
 public:
  ShowValuesWindow();
  ~ShowValuesWindow() override;

  // The owner (the drawing window's widget) and the window's own background colour, or none for
  // the system's tip colour; true when made.
  bool Create(QWidget* owner, const QColor* classBackground = nullptr);
  // Takes the content (its path and brush too), dropping the one before. A content whose path or
  // brush failed or is missing keeps the size and offset before.
  void SetContent(const ShowValuesRequest& content, bool repaint);
  // Places the window at the screen point plus the cursor offset and paints it at once.
  void MoveToPoint(int x, int y);
  void ShowNoActivate();
  void Hide();

  const ShowValuesRequest& GetContent() const { return content_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  QPoint CursorOffset() const { return QPoint(offsetX_, offsetY_); }
  QWidget* Owner() const { return owner_; }
  // The picture the window paints: the background and the content's path filled.
  QImage Render() const;

  // The offset below the current cursor's shape: its lowest non-white mask row, less the hot
  // spot, less 5; (0, 0) without a cursor.
  static QPoint CursorOffsetOfCurrentCursor();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;

 private:
  void DropContent();

  QWidget* owner_ = nullptr;
  ShowValuesRequest content_;
  int width_ = 0;
  int height_ = 0;
  std::unique_ptr<pwgdiplus::SolidBrush> background_;
  int offsetX_ = 0;
  int offsetY_ = 0;
};
