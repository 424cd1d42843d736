#pragma once
// Colour book files made byte by byte for the picker's and the editor's tests, written into the
// swatch folder of a data folder.
#include <vector>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

namespace pwcolortest {

struct BookSwatch {
  QString name;
  uint8_t red, green, blue;
};

inline void PutBookU16(QByteArray* b, uint16_t v) { *b += char(v >> 8), *b += char(v & 0xFF); }
inline void PutBookText(QByteArray* b, const QString& s) {
  const uint32_t n = uint32_t(s.size());
  for (int shift : {24, 16, 8, 0}) *b += char((n >> shift) & 0xFF);
  for (QChar c : s) PutBookU16(b, c.unicode());
}

// An RGB colour book: signature, version, id, title, prefix, postfix, description, count, page
// size and offset, colour space 0, then each colour's name, code and three bytes.
inline QByteArray RGBBookBytes(uint16_t id, const QString& title, const QString& prefix, const QString& postfix,
                               const std::vector<BookSwatch>& colours) {
  QByteArray b("8BCB");
  PutBookU16(&b, 1), PutBookU16(&b, id);
  PutBookText(&b, title);
  PutBookText(&b, prefix);
  PutBookText(&b, postfix);
  PutBookText(&b, QStringLiteral("Description"));
  PutBookU16(&b, uint16_t(colours.size())), PutBookU16(&b, 7), PutBookU16(&b, 0), PutBookU16(&b, 0);
  for (const BookSwatch& c : colours) {
    PutBookText(&b, c.name);
    b += "CODE01";
    b += char(c.red), b += char(c.green), b += char(c.blue);
  }
  return b;
}

// Two books in dataFolder's swatch folder: "a" with eight colours ("PW 100 C" on), "b" with three.
inline bool WriteTwoBooks(const QString& dataFolder) {
  const QString folder = dataFolder + QStringLiteral("/Color Swatches");
  if (!QDir().mkpath(folder)) return false;
  std::vector<BookSwatch> eight;
  for (int i = 0; i < 8; ++i)
    eight.push_back({QString::number(100 + i), uint8_t(30 * i), uint8_t(200 - 20 * i), uint8_t(40 + 25 * i)});
  const std::vector<BookSwatch> three = {{QStringLiteral("Red"), 255, 0, 0},
                                         {QStringLiteral("Green"), 0, 255, 0},
                                         {QStringLiteral("Blue"), 0, 0, 255}};
  for (const auto& [file, bytes] : {std::pair{QStringLiteral("/a.acb"), RGBBookBytes(3000, QStringLiteral("A"), QStringLiteral("PW "), QStringLiteral(" C"), eight)},
                                    std::pair{QStringLiteral("/b.acb"), RGBBookBytes(3001, QStringLiteral("B"), QStringLiteral("Q "), QStringLiteral(" U"), three)}}) {
    QFile f(folder + file);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
  }
  return true;
}

}  // namespace pwcolortest
