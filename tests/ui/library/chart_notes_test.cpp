// A chart's note: its archive bytes, its three-part note text and the dates in the user's locale.
#include <gtest/gtest.h>

#include <memory>

#include <QByteArray>
#include <QDateTime>
#include <cstring>

#include "platform/mfc/archive.h"
#include "ui/library/chart_notes.h"

namespace {

// 3 July 2026, 9:05:00 local time.
NoteDateTime July3() {
  // Whole days are counted from 30 December 1899 and the time of day is a fraction of a day: 9:05
  // is 32700 of 86400 seconds, about 0.3785.
  const double days = double(QDate(1899, 12, 30).daysTo(QDate(2026, 7, 3)));
  return NoteDateTime{days + (9 * 3600 + 5 * 60) / 86400.0, NoteDateTime::kValid};
}

// Appends a string in the archive's wide form: three marker bytes, a one-byte count of UTF-16
// units, then each unit low byte first. 売上 gives FF FE FF 02 F2 58 0A 4E. The single count byte
// suits only short strings such as the ones used here.
void PutWide(QByteArray& out, const QString& s) {
  out.append("\xFF\xFE\xFF", 3);
  out.append(char(s.size()));
  for (const QChar c : s) out.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
}
// Copies the bytes as they lie in memory, so the result is little-endian only on a little-endian
// machine.
void PutLE(QByteArray& out, const void* v, int n) { out.append(static_cast<const char*>(v), n); }

TEST(ChartNotesObject, ArchiveBytesAreTheLibrarysFormAndReadBack) {
  CChartNotesObject notes;
  notes.m_strChartName = QStringLiteral("売上");
  notes.m_strChartTypeName = QStringLiteral("折れ線グラフ");
  notes.m_chartType = 2;
  notes.m_chartId = 5;
  // One valid and one invalid date, so that both status values reach the stored bytes.
  notes.m_created = NoteDateTime{1.5, NoteDateTime::kValid};
  notes.m_modified = NoteDateTime{0.0, NoteDateTime::kInvalid};
  notes.m_strComment = QStringLiteral("一行目\n二行目");
  const QByteArray stored = StoreArchiveToBytes([&](CArchive& ar) { notes.Serialize(ar); });

  QByteArray expected;
  PutWide(expected, notes.m_strChartName);
  PutWide(expected, notes.m_strChartTypeName);
  // The widths matter as much as the values: the type takes four bytes, the id two, and each date
  // is a four-byte status followed by an eight-byte double. An invalid date still writes its
  // value, which keeps the comment after it in place.
  const uint32_t type = 2;
  const int16_t id = 5;
  const int32_t valid = 0, invalid = 1;
  const double created = 1.5, modified = 0.0;
  PutLE(expected, &type, 4);
  PutLE(expected, &id, 2);
  PutLE(expected, &valid, 4);
  PutLE(expected, &created, 8);
  PutLE(expected, &invalid, 4);
  PutLE(expected, &modified, 8);
  PutWide(expected, notes.m_strComment);
  // Compared as hex text, so that a failure shows which byte differs.
  EXPECT_EQ(stored.toHex(' '), expected.toHex(' '));

  CChartNotesObject back;
  const ArchiveLoadStatus s = LoadArchiveFromBytes(stored, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(s.ok());
  EXPECT_EQ(back.m_strChartName, notes.m_strChartName);
  EXPECT_EQ(back.m_strChartTypeName, notes.m_strChartTypeName);
  EXPECT_EQ(back.m_chartType, 2u);
  EXPECT_EQ(back.m_chartId, 5);
  EXPECT_EQ(back.m_created, notes.m_created);
  EXPECT_EQ(back.m_modified, notes.m_modified);
  EXPECT_EQ(back.m_strComment, notes.m_strComment);
  // An object is made from its stored class name.
  std::unique_ptr<CObject> made(RUNTIME_CLASS(CChartNotesObject)->CreateObject());
  EXPECT_NE(dynamic_cast<CChartNotesObject*>(made.get()), nullptr);
}

TEST(ChartNotesObject, DatesInTheJapaneseFormAndBack) {
  EXPECT_EQ(FormatNoteDate(July3()), QStringLiteral("2026/07/03 9:05:00"));
  EXPECT_EQ(ParseNoteDate(QStringLiteral("2026/07/03 9:05:00")), July3());
  // A null date gives empty text, but empty text parses as invalid and not as null, so a null date
  // does not come back from its own text.
  EXPECT_EQ(FormatNoteDate(NoteDateTime{0, NoteDateTime::kNull}), QString());
  // No invalid-date string is shipped: the library's own text stands.
  EXPECT_EQ(FormatNoteDate(NoteDateTime{0, NoteDateTime::kInvalid}), QStringLiteral("Invalid DateTime"));
  for (const char* bad : {"", "昨日", "2026/13/40 9:05:00", "Invalid DateTime"})
    EXPECT_EQ(ParseNoteDate(QString::fromUtf8(bad)).status, NoteDateTime::kInvalid) << bad;
  // Before day 0 the time of day still counts forwards.
  const NoteDateTime early = ParseNoteDate(QStringLiteral("1899/12/29 18:00:00"));
  // The whole part is the day and the size of the fraction is the time: 29 December is day -1 and
  // 18:00 is 0.75, hence -1.75. Adding the two as signed numbers would give -0.25 instead.
  EXPECT_DOUBLE_EQ(early.value, -1.75);
  EXPECT_EQ(FormatNoteDate(early), QStringLiteral("1899/12/29 18:00:00"));
  // Now is kept to the second, so that it survives its own text.
  const NoteDateTime now = NoteDateTime::Now();
  EXPECT_EQ(ParseNoteDate(FormatNoteDate(now)), now);
}

TEST(ChartNotesObject, TheNoteTextSplitsAtTheFirstTwoLineFeedsOnly) {
  const QString d = QStringLiteral("2026/07/03 9:05:00");
  // With too few line feeds the remaining text serves for every part still to be filled. "x\n" and
  // a date give an invalid creation date, then the same date as both modification date and
  // comment.
  struct Case {
    const char* name;
    QString text;
    bool createdValid, modifiedValid;
    QString comment;
  } cases[] = {
      {"three parts", d + "\n" + d + "\nメモ", true, true, QStringLiteral("メモ")},
      {"comment with line feeds", d + "\n" + d + "\na\n\nb\n", true, true, QStringLiteral("a\n\nb\n")},
      {"empty comment", d + "\n" + d + "\n", true, true, QString()},
      // A part without a line feed after it is taken whole.
      {"no line feed", d, true, true, d},
      {"one line feed", QStringLiteral("x\n") + d, false, true, d},
      {"unparsable dates", QStringLiteral("a\nb\nc"), false, false, QStringLiteral("c")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CChartNotesObject notes;
    notes.SplitNoteText(c.text);
    EXPECT_EQ(notes.m_created.status == NoteDateTime::kValid, c.createdValid);
    EXPECT_EQ(notes.m_modified.status == NoteDateTime::kValid, c.modifiedValid);
    // An invalid date is judged by its status alone; its value is not compared.
    if (c.createdValid) {
      EXPECT_EQ(notes.m_created, July3());
    }
    EXPECT_EQ(notes.m_strComment, c.comment);
  }
  // Composed back: two date lines and the comment as it was.
  CChartNotesObject notes;
  notes.m_created = July3();
  notes.m_modified = NoteDateTime{0, NoteDateTime::kInvalid};
  notes.m_strComment = QStringLiteral("a\nb");
  // An invalid date still fills its line, so the comment is again the third part when the text is
  // split.
  EXPECT_EQ(notes.ComposeNoteText(), d + QStringLiteral("\nInvalid DateTime\na\nb"));
  CChartNotesObject again;
  again.SplitNoteText(notes.ComposeNoteText());
  EXPECT_EQ(again.m_strComment, notes.m_strComment);
  EXPECT_EQ(again.m_created, notes.m_created);
}

TEST(ChartNotesObject, ANewObjectIsEmptyAndDatedNow) {
  // Read before the object is made, so the object's own time cannot be earlier.
  const NoteDateTime before = NoteDateTime::Now();
  CChartNotesObject notes;
  EXPECT_TRUE(notes.m_strChartName.isEmpty() && notes.m_strComment.isEmpty());
  EXPECT_EQ(notes.m_chartType, 0u);
  EXPECT_EQ(notes.m_chartId, 0);
  // Exact equality: both dates have to come out the same to the second, not merely close.
  EXPECT_EQ(notes.m_created, notes.m_modified);
  EXPECT_GE(notes.m_created.value, before.value);
  EXPECT_EQ(notes.m_created.status, NoteDateTime::kValid);
}

}  // namespace
