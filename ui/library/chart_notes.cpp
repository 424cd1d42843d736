/*
 * Turns a chart's note between three forms: the members of the note object, the one stored text,
 * and a class library archive. Dates are held as a day count with a status; formatting and parsing
 * go through QDateTime and share one locale format, so a stored text reads back under the settings
 * it was written with. Composing and splitting the text depend on that pair of date functions,
 * while Serialize stores the raw numbers and needs no locale.
 */
#include "ui/library/chart_notes.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "platform/locale/locale.h"
#include "platform/mfc/archive.h"
#include "platform/resources/string_table.h"

IMPLEMENT_SERIAL(CChartNotesObject, CObject, 0)

namespace {

constexpr double kSecondsPerDay = 86400.0;

QDate DayZero() { return QDate(1899, 12, 30); }

// The locale's short date and time pictures in Qt's form ("tt" is the marker of the half day).
QString NoteDateFormat() {
  const LCID lcid = pwlocale::GetUserDefaultLCID();
  bool okDate = false, okTime = false;
  QString date = pwlocale::LocaleInfo(lcid, LOCALE_SSHORTDATE, &okDate);
  QString time = pwlocale::LocaleInfo(lcid, LOCALE_STIMEFORMAT, &okTime);
  if (!okDate || date.isEmpty()) date = QStringLiteral("yyyy/MM/dd");
  if (!okTime || time.isEmpty()) time = QStringLiteral("H:mm:ss");
  // The pair goes before the single letter: the other way round "tt" would become "AA" and the
  // half-day marker would be lost.
  time.replace(QStringLiteral("tt"), QStringLiteral("AP")).replace(QLatin1Char('t'), QLatin1Char('A'));
  return date + QLatin1Char(' ') + time;
}

NoteDateTime FromDateTime(const QDateTime& when) {
  NoteDateTime d;
  if (!when.isValid()) {
    d.status = NoteDateTime::kInvalid;
    return d;
  }
  // The sign belongs to the day and the fraction counts away from zero: 06:00 on 29 December 1899
  // is day -1 and a quarter, kept as -1.25 and not -0.75. The integer division by 1000 drops the
  // milliseconds.
  const double days = double(DayZero().daysTo(when.date()));
  const double time = when.time().msecsSinceStartOfDay() / 1000 / kSecondsPerDay;
  d.value = days < 0 ? days - time : days + time;
  return d;
}

bool ToDateTime(const NoteDateTime& d, QDateTime* out) {
  if (d.status != NoteDateTime::kValid || !std::isfinite(d.value) || std::fabs(d.value) > 2958466.0) return false;
  const double whole = std::trunc(d.value);
  // The reverse of FromDateTime: -1.25 gives whole -1 and 0.25 * 86400 = 21600 seconds, so 06:00
  // on 29 December. Rounding absorbs the error of the binary fraction, and a result of 86400
  // simply carries into the next day through addSecs.
  const int64_t seconds = std::llround(std::fabs(d.value - whole) * kSecondsPerDay);
  QDateTime t(DayZero().addDays(int64_t(whole)), QTime(0, 0));
  *out = t.addSecs(seconds);
  return out->isValid();
}

}  // namespace

NoteDateTime NoteDateTime::Now() {
  QDateTime now = QDateTime::currentDateTime();
  now.setTime(QTime(now.time().hour(), now.time().minute(), now.time().second()));
  return FromDateTime(now);
}

QString FormatNoteDate(const NoteDateTime& date) {
  if (date.status == NoteDateTime::kNull) return QString();
  QDateTime when;
  if (!ToDateTime(date, &when))
    return pwresources::LoadStringResource(kStrInvalidDateTime).value_or(QStringLiteral("Invalid DateTime"));
  return QLocale::c().toString(when, NoteDateFormat());
}

NoteDateTime ParseNoteDate(const QString& text) {
  QDateTime when = QLocale::c().toDateTime(text.trimmed(), NoteDateFormat());
  NoteDateTime d = FromDateTime(when);
  if (!when.isValid()) d.status = NoteDateTime::kInvalid;
  return d;
}

// m_modified copies m_created, which is declared before it and so already set; a new note starts
// with two equal dates.
CChartNotesObject::CChartNotesObject() : m_created(NoteDateTime::Now()), m_modified(m_created) {}

void CChartNotesObject::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << m_strChartName << m_strChartTypeName;
    ar << DWORD(m_chartType) << m_chartId;
    ar << m_created.status << m_created.value;
    ar << m_modified.status << m_modified.value;
    ar << m_strComment;
    return;
  }
  DWORD type = 0;
  ar >> m_strChartName >> m_strChartTypeName;
  ar >> type >> m_chartId;
  m_chartType = type;
  ar >> m_created.status >> m_created.value;
  ar >> m_modified.status >> m_modified.value;
  ar >> m_strComment;
}

QString CChartNotesObject::ComposeNoteText() const {
  return FormatNoteDate(m_created) + QLatin1Char('\n') + FormatNoteDate(m_modified) + QLatin1Char('\n') + m_strComment;
}

// A text with no line feed, such as "remark", is tried as both dates and also becomes the comment:
// two invalid dates, and nothing typed is lost.
void CChartNotesObject::SplitNoteText(const QString& text) {
  // A part without a line feed after it is taken whole.
  const qsizetype first = text.indexOf(QLatin1Char('\n'));
  m_created = ParseNoteDate(first < 0 ? text : text.left(first));
  const QString rest = first < 0 ? text : text.mid(first + 1);
  const qsizetype second = rest.indexOf(QLatin1Char('\n'));
  m_modified = ParseNoteDate(second < 0 ? rest : rest.left(second));
  m_strComment = second < 0 ? rest : rest.mid(second + 1);
}
