/*
 * Paints a value label's outline in a small frameless window that keeps to the mouse. Create must
 * come first, since it makes the background brush that Render uses. SetContent then takes over a
 * path and brush and works out the size and cursor offset, which MoveToPoint applies to the
 * geometry. Painting goes through Render, whose image paintEvent copies to the screen.
 */
#include "views/show_values_window.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "platform/gdiplus/gdiplus.h"
#include "platform/messages/window.h"
#include "platform/screen/cursor_image.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"

namespace {

const QString kShowValuesWindowClass = QStringLiteral("ShowValuesWindow");
constexpr int kExtraWidth = 4;
constexpr double kHeightRatio = 1.5;
constexpr int kOffsetBelowShape = 5;


bool Usable(const ShowValuesRequest& content) {
  return content.path && content.brush && content.path->GetLastStatus() == pwgdiplus::Ok &&
         content.brush->GetLastStatus() == pwgdiplus::Ok;
}

}  // namespace

ShowValuesWindow::ShowValuesWindow() = default;

ShowValuesWindow::~ShowValuesWindow() { DropContent(); }

bool ShowValuesWindow::Create(QWidget* owner, const QColor* classBackground) {
  // The class is registered once and shared by later windows; a failed registration returns before
  // the widget is changed.
  if (!pwmessages::IsWindowClassRegistered(kShowValuesWindowClass) &&
      !pwmessages::RegisterWindowClass(kShowValuesWindowClass, pwmessages::DefWindowProc))
    return false;
  setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  setWindowTitle(QString());
  setMouseTracking(true);
  QColor colour;
  if (classBackground) {
    colour = *classBackground;
  } else {
    const COLORREF c = pwscreen::GetSysColor(COLOR_INFOBK);
    colour = QColor(GetRValue(c), GetGValue(c), GetBValue(c));
  }
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, colour);
  setPalette(palette);
  setAutoFillBackground(true);
  setGeometry(0, 0, 0, 0);
  owner_ = owner;
  background_ = std::make_unique<pwgdiplus::SolidBrush>(pwgdiplus::Color(255, 255, 224));
  return true;
}

void ShowValuesWindow::DropContent() {
  delete content_.brush;
  delete content_.path;
  // Clearing the pointers after the deletes lets the destructor or the next SetContent call this
  // again without a double delete.
  content_ = ShowValuesRequest();
}

QPoint ShowValuesWindow::CursorOffsetOfCurrentCursor() {
  const std::optional<pwscreen::CursorImage> cursor = pwscreen::CurrentCursorImage();
  if (!cursor || cursor->mask.isNull()) return QPoint(0, 0);
  // A monochrome cursor's mask is the AND mask over the XOR mask: only the upper half is the shape.
  const QImage mask = cursor->mask.convertToFormat(QImage::Format_RGB32);
  // For example, a 32 by 64 mask without a colour image has rows 0 to 31 scanned; a lowest shape
  // row of 20 and a hot spot at y 4 give 20 - 4 - 5 = 11, used for both x and y.
  const int rows = cursor->colour.isNull() ? mask.height() / 2 : mask.height();
  int lowest = -1;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < mask.width(); ++x)
      if ((mask.pixel(x, y) & 0xFFFFFFu) != 0xFFFFFFu) {
        lowest = y;
        break;
      }
  const int offset = lowest - cursor->hotSpot.y() - kOffsetBelowShape;
  return QPoint(offset, offset);
}

void ShowValuesWindow::SetContent(const ShowValuesRequest& content, bool repaint) {
  // The old path and brush are deleted before the new ones are stored, so the caller must not pass
  // the pointers already held.
  DropContent();
  content_ = content;
  if (!Usable(content_)) return;
  pwgdiplus::RectF bounds;
  if (content_.path->GetBounds(&bounds) != pwgdiplus::Ok) return;
  // Bounds of 40.7 by 12 give 44 by 18: the width is truncated before 4 is added, the height after
  // scaling.
  width_ = int(bounds.Width) + kExtraWidth;
  height_ = int(bounds.Height * kHeightRatio);
  const QPoint offset = CursorOffsetOfCurrentCursor();
  offsetX_ = offset.x();
  offsetY_ = offset.y();
  if (repaint) update();
}

void ShowValuesWindow::MoveToPoint(int x, int y) {
  setGeometry(x + offsetX_, y + offsetY_, width_, height_);
  repaint();
}

void ShowValuesWindow::ShowNoActivate() {
  if (!isVisible()) show();
}

void ShowValuesWindow::Hide() { hide(); }

QImage ShowValuesWindow::Render() const {
  // At least one pixel each way, because Create leaves the window at 0 by 0 and a QImage of no
  // size is null.
  QImage image(std::max(width(), 1), std::max(height(), 1), QImage::Format_ARGB32);
  image.fill(palette().color(QPalette::Window));
  if (!content_.path || !content_.brush) return image;
  pwgdiplus::Graphics graphics(&image);
  const pwgdiplus::GraphicsState state = graphics.Save();
  graphics.SetSmoothingMode(pwgdiplus::SmoothingModeAntiAlias);
  graphics.SetCompositingQuality(pwgdiplus::CompositingQualityHighQuality);
  graphics.SetTextRenderingHint(pwgdiplus::TextRenderingHintAntiAlias);
  // With content present, this brush covers the palette colour filled above.
  graphics.FillRectangle(background_.get(), 0.0f, 0.0f, float(image.width()), float(image.height()));
  graphics.FillPath(content_.brush, content_.path);
  graphics.Restore(state);
  return image;
}

void ShowValuesWindow::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, Render());
}

void ShowValuesWindow::mouseMoveEvent(QMouseEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  MoveToPoint(at.x(), at.y());
}
