#pragma once
// What the in-place text editor shows beside the text it holds: the colours of its first line
// right of the typed characters (and past the caret), as the editor's own window paints them.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <QImage>
#include <QString>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTextLine>

namespace pwtest {

// Each colour with its pixel count; empty when the line leaves no room right of its text.
inline std::map<QRgb, int> ColoursRightOfText(QTextEdit* editor) {
  std::map<QRgb, int> out;
  const QTextBlock first = editor->document()->firstBlock();
  if (!first.layout() || first.layout()->lineCount() == 0) return out;
  const QTextLine line = first.layout()->lineAt(0);
  const QPointF origin = first.layout()->position();
  const QImage shown = editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const qreal ratio = shown.devicePixelRatio();
  // Clear of the caret and of the last glyph's antialiased edge.
  const int left = int(std::ceil((origin.x() + line.naturalTextWidth() + 4) * ratio));
  const int top = int(std::ceil((origin.y() + line.y() + 1) * ratio));
  const int bottom = std::min(shown.height(), int((origin.y() + line.y() + line.height() - 1) * ratio));
  for (int y = top; y < bottom; ++y)
    for (int x = left; x < shown.width() - 1; ++x) ++out[shown.pixel(x, y) & 0xFFFFFF];
  return out;
}

// "RRGGBB×count ..." for a failure's message.
inline std::string DescribeColours(const std::map<QRgb, int>& colours) {
  std::string out;
  for (const auto& [rgb, count] : colours)
    out += QString::asprintf("%06X×%d ", unsigned(rgb), count).toStdString();
  return out.empty() ? "nothing right of the text" : out;
}

}  // namespace pwtest
