#pragma once
// A chart's note as it travels between the chart and the notes dialog: the chart's name and type,
// when the note was first written and last changed, and the free comment. The chart keeps only
// the note text (the two dates and the comment on three lines); this object archives itself too.
#include <cstdint>

#include <QString>

#include "platform/mfc/object.h"

// A date and time as the class library's OLE date keeps it: days from 30 December 1899 (local
// time; the fraction is the time of day, positive also before that day) and a status.
struct NoteDateTime {
  enum Status : int32_t { kValid = 0, kInvalid = 1, kNull = 2 };
  double value = 0;
  int32_t status = kValid;

  static NoteDateTime Now();  // to the second
  bool operator==(const NoteDateTime&) const = default;
};

// The text of a date in the user's locale (date, a space, the time with seconds), and the same
// form read back: an invalid date gives the invalid-date text, a null one an empty text; a text
// that does not parse gives an invalid date.
QString FormatNoteDate(const NoteDateTime& date);
NoteDateTime ParseNoteDate(const QString& text);

inline constexpr int kStrInvalidDateTime = 55296;

class CChartNotesObject : public CObject {
 public:
  DECLARE_SERIAL(CChartNotesObject)
  CChartNotesObject();

  void Serialize(CArchive& ar) override;

  // The stored note text from the three parts, and the three parts of a stored text. Only the
  // first two line feeds separate: the comment keeps its own.
  QString ComposeNoteText() const;
  void SplitNoteText(const QString& text);

  QString m_strChartName;
  QString m_strChartTypeName;
  uint32_t m_chartType = 0;
  int16_t m_chartId = 0;
  NoteDateTime m_created;
  NoteDateTime m_modified;
  QString m_strComment;
};
