// Writes the chart wizard's options database the program installs (share/pw7/PWWzds.wzp): a
// package of one stream, "PWChartWizard.wzd", holding the category page (818), the type page
// (820), the data role page (819) and the titles and place pages (822, 821) as the text
// description beside this file gives them.
//     build/resources/pw7_chart_wizard_options resources/gen/chart_wizard_options.txt share/pw7/PWWzds.wzp
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/mfc/archive.h"
#include "ui/wizard/options_manager.h"

namespace {

// Turns a line-based description into the bytes of an options package. ReadDescription checks the
// lines and fills a Description, Stream serializes its panels into memory, and Package puts the
// directory in front. Roles must be described before the types that use them, while categories may
// name types that come later.
constexpr UINT kCategoryPanel = 818;
constexpr UINT kRolePanel = 819;
constexpr UINT kTypePanel = 820;
// Added to a chart type to give the two ids of its option: type 5 gets 11005 and 14005.
constexpr UINT kTypeNames = 11000;
constexpr UINT kTypeLayouts = 14000;
constexpr char kStreamName[] = "PWChartWizard.wzd";
// A 4-byte offset plus 256 name bytes; with the 4-byte entry count before it, the stream starts at
// byte 264.
constexpr int kDirectoryEntry = 260;

struct Description {
  // The vectors own the options. Through unique_ptr each option keeps its address while a vector
  // grows, which the raw pointers in ReadDescription's maps rely on.
  std::vector<std::unique_ptr<OptionLocus>> roles, categories, types;
  // Pages of one option each, by panel.
  std::map<UINT, std::vector<std::unique_ptr<OptionLocus>>> pages;
};

bool Fail(int line, const QString& why) {
  std::fprintf(stderr, "line %d: %s\n", line, qPrintable(why));
  return false;
}

// Text that is empty, negative, not decimal or too large for a UINT fails, and *value is then
// overwritten with 0.
bool ReadNumber(const QString& text, UINT* value) {
  bool ok = false;
  *value = text.toUInt(&ok);
  return ok;
}

bool ReadDescription(const QString& path, Description* out) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return Fail(0, QStringLiteral("cannot read ") + path);
  std::map<QString, OptionLocus*> roleByName;
  std::map<UINT, OptionLocus*> typeById;
  QTextStream in(&file);
  for (int line = 1; !in.atEnd(); ++line) {
    // A # starts a comment wherever it stands in the line, so no name can contain one.
    const QString text = in.readLine().section(u'#', 0, 0).trimmed();
    if (text.isEmpty()) continue;
    const QStringList words = text.split(QChar(u' '), Qt::SkipEmptyParts);
    // The colon counts only as a word of its own: "category A 1 2 3 : 5 6" has a head of five
    // words and the tail 5, 6, while "3:" would stay one word.
    const qsizetype colon = words.indexOf(QStringLiteral(":"));
    const QStringList head = colon < 0 ? words : words.mid(0, colon);
    const QStringList tail = colon < 0 ? QStringList() : words.mid(colon + 1);
    if (head[0] == QLatin1String("role") && head.size() == 6 && colon < 0) {
      UINT textId, prompt, picture;
      if (!ReadNumber(head[2], &textId) || !ReadNumber(head[3], &prompt) || !ReadNumber(head[4], &picture))
        return Fail(line, QStringLiteral("bad number"));
      if (head[5] != QLatin1String("once") && head[5] != QLatin1String("many"))
        return Fail(line, QStringLiteral("once or many"));
      if (roleByName.count(head[1])) return Fail(line, QStringLiteral("a second role ") + head[1]);
      // Ids run from 1 in the order of the lines. Types store these ids, so moving a role line
      // changes the numbers in the output.
      const int32_t id = int32_t(out->roles.size() + 1);
      auto role = std::make_unique<OptionLocus>(id, head[1], textId, prompt, picture,
                                                head[5] == QLatin1String("once") ? 1u : 0u);
      roleByName[head[1]] = role.get();
      out->roles.push_back(std::move(role));
    } else if (head[0] == QLatin1String("category") && head.size() == 5 && !tail.isEmpty()) {
      UINT textId, caption, picture;
      if (!ReadNumber(head[2], &textId) || !ReadNumber(head[3], &caption) || !ReadNumber(head[4], &picture))
        return Fail(line, QStringLiteral("bad number"));
      const int32_t id = int32_t(out->categories.size() + 1);
      auto category = std::make_unique<OptionLocus>(id, head[1], textId, caption, picture, 0);
      // A category leads to the type page, so its next options are chart types, which are also the
      // ids of the type options.
      category->m_nNextPanel = kTypePanel;
      for (const QString& t : tail) {
        UINT type;
        // Only the range is checked here; whether the type is described can be known only after
        // the last line.
        if (!ReadNumber(t, &type) || type < 1 || type > 76) return Fail(line, QStringLiteral("bad chart type ") + t);
        category->m_aNextOptions.push_back(type);
      }
      out->categories.push_back(std::move(category));
    } else if (head[0] == QLatin1String("type") && head.size() == 4 && !tail.isEmpty()) {
      UINT type, picture;
      if (!ReadNumber(head[1], &type) || type < 1 || type > 76 || !ReadNumber(head[2], &picture))
        return Fail(line, QStringLiteral("bad number"));
      if (head[3] != QLatin1String("labels") && head[3] != QLatin1String("nolabels"))
        return Fail(line, QStringLiteral("labels or nolabels"));
      if (typeById.count(type)) return Fail(line, QStringLiteral("a second type ") + head[1]);
      // The type page keeps the chart type in the high half of the flags; bit 0: no labels role.
      const UINT flags = (type << 16) | (head[3] == QLatin1String("nolabels") ? 1u : 0u);
      // Type 5 becomes option 5 with the name T05, and with "nolabels" its flags are 0x00050001.
      auto option = std::make_unique<OptionLocus>(int32_t(type), QStringLiteral("T%1").arg(type, 2, 10, QChar(u'0')),
                                                  kTypeNames + type, kTypeLayouts + type, picture, flags);
      option->m_nNextPanel = kRolePanel;
      // The names must strictly rise, so a role given twice for one type is refused too. The
      // comparison goes by character code, which puts capitals before small letters.
      QString previous;
      for (const QString& name : tail) {
        auto found = roleByName.find(name);
        if (found == roleByName.end()) return Fail(line, QStringLiteral("no role ") + name);
        // The role page sorts a type's roles by name.
        if (!previous.isEmpty() && !(previous < name)) return Fail(line, QStringLiteral("roles out of order at ") + name);
        previous = name;
        option->m_aNextOptions.push_back(UINT(found->second->m_nID));
      }
      typeById[type] = option.get();
      out->types.push_back(std::move(option));
    } else if (head[0] == QLatin1String("page") && head.size() == 5 && colon < 0) {
      UINT panel, caption, picture;
      if (!ReadNumber(head[1], &panel) || !ReadNumber(head[3], &caption) || !ReadNumber(head[4], &picture))
        return Fail(line, QStringLiteral("bad number"));
      // The three list pages are built from their own kinds of line. Any other panel holds a
      // single option with id 1, so a second line for it is an error.
      if (panel == kCategoryPanel || panel == kRolePanel || panel == kTypePanel || out->pages.count(panel))
        return Fail(line, QStringLiteral("a second page %1").arg(panel));
      out->pages[panel].push_back(std::make_unique<OptionLocus>(1, head[2], 0, caption, picture, 0));
    } else {
      return Fail(line, QStringLiteral("not understood: ") + text);
    }
  }
  // Runs after the last line because a category may stand above the types it names.
  for (const auto& category : out->categories)
    for (UINT type : category->m_aNextOptions)
      if (!typeById.count(type)) return Fail(0, QStringLiteral("no type %1 for %2").arg(type).arg(category->m_strName));
  // Each of the three lists needs at least one entry; extra pages are optional.
  return !out->categories.empty() && !out->types.empty() && !out->roles.empty();
}

// A panel is its number and its option count, 32 bits each, followed by the options in list order.
void WritePanel(CArchive& ar, UINT panel, const std::vector<std::unique_ptr<OptionLocus>>& options) {
  ar << DWORD(panel) << int32_t(options.size());
  for (const auto& option : options) option->Serialize(ar);
}

QByteArray Stream(const Description& d) {
  CMemFile file;
  {
    CArchive ar(&file, CArchive::store);
    // The panel count comes first: three list panels plus the extra pages, so two page lines give
    // 5. It must match the WritePanel calls below.
    ar << int32_t(3 + d.pages.size());
    WritePanel(ar, kCategoryPanel, d.categories);
    WritePanel(ar, kTypePanel, d.types);
    WritePanel(ar, kRolePanel, d.roles);
    // The map is walked by ascending panel number, so 821 comes before 822 whatever the order of
    // their lines.
    for (const auto& [panel, options] : d.pages) WritePanel(ar, panel, options);
    // Closing flushes the archive's buffer into the file, so the bytes are read only after it.
    ar.Close();
  }
  // Copies the bytes, since the memory file ends with this function.
  return QByteArray(reinterpret_cast<const char*>(file.Data()), qsizetype(file.GetLength()));
}

// The package: its directory of one entry (offset, then the ANSI name in 256 bytes), then the
// stream.
QByteArray Package(const QByteArray& stream) {
  // Filled with zeros, so the rest of the name field needs no writing.
  QByteArray out(4 + kDirectoryEntry, '\0');
  auto* p = reinterpret_cast<uint8_t*>(out.data());
  pwbytes::PutU32LE(p, 1);
  pwbytes::PutU32LE(p + 4, uint32_t(4 + kDirectoryEntry));
  // sizeof counts the closing NUL, so 18 bytes are copied.
  std::memcpy(p + 8, kStreamName, sizeof kStreamName);
  return out + stream;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: %s DESCRIPTION OUTPUT\n", argv[0]);
    return 2;
  }
  Description description;
  if (!ReadDescription(QString::fromLocal8Bit(argv[1]), &description)) return 1;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed run
  // leaves an earlier output as it was.
  QSaveFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(Package(Stream(description))) < 0 || !out.commit()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
