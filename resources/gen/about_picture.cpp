// Draws the About box's picture (resource IMAGE 5171) as a PNG: a blue field with a few bars and a
// line, the program's name and a rule under it. The release line is drawn over its lower right by
// the box itself, in white, between the words and the rule.
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <out.png>\n", argv[0]);
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // The box's 442 x 255 units at the dialogs' base units of 7 x 15 pixels.
  const int w = 774, h = 478;
  QImage image(w, h, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient field(0, 0, 0, h);
  field.setColorAt(0, QColor(18, 52, 110));
  field.setColorAt(1, QColor(6, 20, 48));
  p.fillRect(image.rect(), field);

  // Bars rising to the right, with a line over their tops.
  const int base = 400, left = 70, bar = 46, gap = 22;
  const int heights[] = {70, 115, 95, 160, 140, 205};
  const QColor colours[] = {QColor(66, 133, 214), QColor(92, 170, 230), QColor(66, 133, 214),
                            QColor(92, 170, 230), QColor(66, 133, 214), QColor(92, 170, 230)};
  QPainterPath line;
  for (int i = 0; i < 6; ++i) {
    const int x = left + i * (bar + gap);
    QColor c = colours[i];
    c.setAlpha(150);
    p.fillRect(QRect(x, base - heights[i], bar, heights[i]), c);
    const QPointF top(x + bar / 2.0, base - heights[i] - 18);
    if (i == 0) line.moveTo(top);
    else line.lineTo(top);
  }
  p.setPen(QPen(QColor(255, 196, 64), 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawPath(line);
  p.setBrush(QColor(255, 196, 64));
  for (int i = 0; i < 6; ++i) p.drawEllipse(QPointF(left + i * (bar + gap) + bar / 2.0, base - heights[i] - 18), 6, 6);
  p.setPen(QPen(QColor(200, 215, 235), 2));
  p.drawLine(left - 10, base, left + 6 * (bar + gap), base);

  QFont name(QStringLiteral("Sans Serif"));
  name.setPixelSize(64);
  name.setBold(true);
  p.setFont(name);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 28, w - 48, 80), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Plotwell 7"));
  QFont words(QStringLiteral("Sans Serif"));
  words.setPixelSize(20);
  p.setFont(words);
  p.setPen(QColor(200, 215, 235));
  p.drawText(QRect(0, 104, w - 50, 30), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("グラフとチャート"));
  p.fillRect(QRect(w - 330, 196, 280, 2), QColor(255, 196, 64));
  p.end();
  return image.save(QString::fromLocal8Bit(argv[1]), "PNG") ? 0 : 1;
}
