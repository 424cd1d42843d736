#pragma once
// A chart wizard options database written by the test: categories on page 818 (text ids from
// 40100, each allowing its own three types), types on page 820 (ids c*100 + t, text ids 40200 +
// id, chart type c*10 + t in the high half of the flags), and a package file holding it under
// "PWChartWizard.wzd". The texts come from a string hook.
#include <cstring>
#include <optional>
#include <vector>

#include <QByteArray>
#include <QFile>
#include <QString>

namespace pwwzdtest {

class WzdBytes {
 public:
  WzdBytes& U32(uint32_t v) {
    for (int i = 0; i < 4; ++i) b_.append(char((v >> (8 * i)) & 0xFF));
    return *this;
  }
  WzdBytes& Option(int32_t id, const QByteArray& name, uint32_t text, uint32_t caption, uint32_t picture,
                   uint32_t next, uint32_t flags, const std::vector<uint32_t>& allowed) {
    U32(0x80000002u).U32(uint32_t(id));
    b_.append(char(name.size()));
    b_.append(name);
    U32(text).U32(caption).U32(picture).U32(next).U32(flags).U32(uint32_t(allowed.size()));
    for (uint32_t a : allowed) U32(a);
    return *this;
  }
  const QByteArray& Data() const { return b_; }

 private:
  QByteArray b_;
};

inline constexpr uint32_t kCategoryText = 40100;
inline constexpr uint32_t kTypeText = 40200;
inline constexpr uint32_t kCategoryCaption = 40090;

// Categories "c00", "c01", ... sort in their order; each offers types 1 to 3.
inline QByteArray ChartDatabase(int categories, uint32_t picture = 0) {
  WzdBytes b;
  b.U32(2).U32(818).U32(uint32_t(categories));
  for (int c = 0; c < categories; ++c) {
    const uint32_t base = uint32_t(c + 1) * 100;
    b.Option(c + 1, QStringLiteral("c%1").arg(c, 2, 10, QChar(u'0')).toLatin1(), kCategoryText + uint32_t(c),
             kCategoryCaption, picture, 820, 0, {base + 1, base + 2, base + 3});
  }
  b.U32(820).U32(uint32_t(categories) * 3);
  for (int c = 0; c < categories; ++c)
    for (uint32_t t = 1; t <= 3; ++t) {
      const uint32_t id = uint32_t(c + 1) * 100 + t;
      b.Option(int32_t(id), QStringLiteral("t%1").arg(id).toLatin1(), kTypeText + id, 0, 0, 821,
               (uint32_t(c + 1) * 10 + t) << 16, {});
    }
  return b.Data();
}

inline QByteArray Package(const QByteArray& stream) {
  WzdBytes b;
  b.U32(1).U32(4 + 260);
  QByteArray entry = b.Data();
  QByteArray name("PWChartWizard.wzd");
  name.resize(256, '\0');
  return entry + name + stream;
}

inline bool WritePackage(const QString& path, int categories, uint32_t picture = 0) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  return f.write(Package(ChartDatabase(categories, picture))) > 0;
}

// Category c is named "分類 c", type id is "形式 id".
inline std::optional<QString> ChartText(int32_t id) {
  if (id >= int32_t(kCategoryText) && id < int32_t(kCategoryText) + 100)
    return QStringLiteral("分類 %1").arg(id - int32_t(kCategoryText));
  if (id > int32_t(kTypeText) + 100 && id < int32_t(kTypeText) + 10000)
    return QStringLiteral("形式 %1").arg(id - int32_t(kTypeText));
  if (id == int32_t(kCategoryCaption)) return QStringLiteral("データを棒で表します。");
  return std::nullopt;
}

}  // namespace pwwzdtest
