/*
 * Looks a string up by id: the absent list comes first, then the hook, then a hash filled from the
 * string files. The hash is built by the first lookup that gets that far and kept for the rest of
 * the run.
 */
#include "platform/resources/string_table.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>

namespace pwresources {
namespace {

StringHook gStringHook;
QList<int32_t> gAbsentStrings;

QString Unescape(QStringView text) {
  QString out;
  out.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text[i];
    // An unknown escape gives the character itself, so "\q" becomes "q"; a lone backslash at the
    // end of the text is kept.
    if (c == u'\\' && i + 1 < text.size()) {
      const QChar n = text[++i];
      if (n == u'n') out += u'\n';
      else if (n == u't') out += u'\t';
      else if (n == u'r') out += u'\r';
      else out += n;
    } else {
      out += c;
    }
  }
  return out;
}

const QHash<int32_t, QString>& Tables() {
  static const QHash<int32_t, QString> tables = [] {
    QHash<int32_t, QString> all;
    QDirIterator it(QStringLiteral(":/strings"), {QStringLiteral("*.tsv")}, QDir::Files);
    while (it.hasNext()) {
      QFile file(it.next());
      if (!file.open(QIODevice::ReadOnly)) continue;
      const QString content = QString::fromUtf8(file.readAll());
      for (QStringView line : QStringView(content).split(u'\n')) {
        if (line.endsWith(u'\r')) line.chop(1);
        const qsizetype tab = line.indexOf(u'\t');
        // A line without a tab, or with nothing before it, is skipped and does not spoil the rest
        // of the table.
        if (tab <= 0) continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        // When an id occurs twice, the line read later replaces the earlier one.
        if (ok) all.insert(id, Unescape(line.mid(tab + 1)));
      }
    }
    return all;
  }();
  return tables;
}

}  // namespace

std::optional<QString> LoadStringResource(int32_t id) {
  if (gAbsentStrings.contains(id)) return std::nullopt;
  if (gStringHook) {
    if (auto text = gStringHook(id)) return text;
  }
  const auto& tables = Tables();
  const auto it = tables.constFind(id);
  if (it == tables.constEnd()) return std::nullopt;
  return *it;
}

void SetStringHook(StringHook hook) { gStringHook = std::move(hook); }
bool StringHookInstalled() { return bool(gStringHook); }

void SetAbsentStrings(const QList<int32_t>& ids) { gAbsentStrings = ids; }

}  // namespace pwresources
