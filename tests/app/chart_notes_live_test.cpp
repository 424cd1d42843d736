// The chart notes and the Edit menu's clipboard commands in the program started as pw7 starts:
// a chart chosen with the mouse, the commands chosen on the real menus, the dialog typed into.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <vector>

#include "core/user_guide.h"
#include "core/commands.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "objects/object_list.h"
#include "tests/app/started_program_menus.h"
#include "tests/support/sample_document.h"
#include "ui/dialogs/chart_notes_dlg.h"
#include "ui/library/chart_notes.h"

namespace {

const QString kEdit = QStringLiteral("編集");
const QString kChart = QStringLiteral("グラフ");

class ChartNotesLive : public pwtest::StartedProgramMenus {
 protected:
  CPWCanvas* Canvas() { return Wnd()->GetCanvas(); }
  // A click on the page at a point of the page (1/256 point), as a person clicks there.
  void ClickPage(LPoint at) {
    Point p{};
    LPtToPt(Canvas()->GetPort(), at, &p, Point{0, 0});
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(p.h, p.v));
    Settle();
  }
  // The column chart's plot, clicked: the chart becomes the selected one.
  void ClickColumnChart() {
    const LRect& f = pwtest::SampleLayout{}.barFrame;
    ClickPage(LPoint{(f.top + f.bottom) / 2, (f.left + f.right) / 2});
  }
  void ClickEmptyPage() { ClickPage(LPoint{700 * 256, 560 * 256}); }
  QString StoredNote() {
    std::vector<char16_t> buffer(4096, 0);
    if (Canvas()->GetChartNote(Canvas()->GetSelectedChartId(), buffer.data(), 8000) != 0) return QStringLiteral("<none>");
    return QString::fromUtf16(buffer.data());
  }
  struct Seen {
    QString name, type, created, modified, comment;
  };
  static QString Text(CDialog* d, int id) {
    auto* label = qobject_cast<QLabel*>(d->GetDlgItem(id));
    return label ? label->text() : QString();
  }
  // Runs the dialog from the chart menu, reads what it shows, types the lines (Enter between
  // them) and ends it with the button.
  bool RunNotes(const QStringList& lines, int button, Seen* seen) {
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name != QLatin1String("CDlgChartNotes")) return IDCANCEL;
      auto* d = static_cast<CDlgChartNotes*>(r.dialog);
      auto* edit = qobject_cast<QPlainTextEdit*>(d->GetDlgItem(kChartNotesComment));
      if (!edit) return IDCANCEL;
      *seen = {Text(d, kChartNotesName), Text(d, kChartNotesType), Text(d, kChartNotesCreated),
               Text(d, kChartNotesModified), edit->toPlainText()};
      edit->setFocus();
      QTest::keyClick(edit, Qt::Key_End, Qt::ControlModifier);
      for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i) QTest::keyClick(edit, Qt::Key_Return);
        for (const QChar ch : lines[i])
          QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(ch), Qt::NoModifier);
      }
      if (auto* b = qobject_cast<QPushButton*>(d->GetDlgItem(button))) QTest::mouseClick(b, Qt::LeftButton);
      return IDCANCEL;
    };
    const bool chosen = Choose(kChart, kCmdChartNotes);
    modal_ = nullptr;
    return chosen;
  }
};

// A first note: the dialog shows the chart's name, type and two equal dates; OK stores created,
// modified and the typed comment, whose line feed survives, and the next run shows it again.
// Cancel after typing stores nothing.
TEST_F(ChartNotesLive, TheFirstNoteStoresBothDatesAndTheCommentAndCancelWritesNothing) {
  ASSERT_TRUE(StartWithSample());
  ClickEmptyPage();
  EXPECT_FALSE(StateOf(kChart, kCmdChartNotes).enabled) << "no chart selected";
  ClickColumnChart();
  ASSERT_GT(Canvas()->GetSelectedChartId(), 0);
  ASSERT_TRUE(StateOf(kChart, kCmdChartNotes).enabled);
  EXPECT_EQ(StoredNote(), QStringLiteral("<none>"));

  Seen first;
  ASSERT_TRUE(RunNotes({QStringLiteral("四半期の売上"), QStringLiteral("二行目")}, IDOK, &first));
  EXPECT_EQ(first.type, QStringLiteral("縦棒グラフ"));
  EXPECT_EQ(first.created, first.modified);
  EXPECT_EQ(ParseNoteDate(first.created).status, NoteDateTime::kValid) << first.created.toStdString();
  EXPECT_TRUE(first.comment.isEmpty());
  const QStringList parts = StoredNote().split(QLatin1Char('\n'));
  ASSERT_EQ(parts.size(), 4);
  EXPECT_EQ(parts[0], first.created);
  EXPECT_EQ(ParseNoteDate(parts[1]).status, NoteDateTime::kValid);
  EXPECT_GE(ParseNoteDate(parts[1]).value, ParseNoteDate(parts[0]).value);
  EXPECT_EQ(parts[2], QStringLiteral("四半期の売上"));
  EXPECT_EQ(parts[3], QStringLiteral("二行目"));

  const QString stored = StoredNote();
  Seen second;
  ASSERT_TRUE(RunNotes({QStringLiteral("捨てる")}, IDCANCEL, &second));
  EXPECT_EQ(second.comment, QStringLiteral("四半期の売上\n二行目"));
  EXPECT_EQ(second.created, parts[0]);
  EXPECT_EQ(second.modified, parts[1]);
  EXPECT_EQ(StoredNote(), stored) << "Cancel writes nothing";
}

// Help opens the guide at the dialog's topic.
TEST_F(ChartNotesLive, HelpOpensTheGuideAtTheDialogsTopic) {
  ASSERT_TRUE(StartWithSample());
  ClickColumnChart();
  int topic = 0;
  auto old = SetUserGuideOpener([&](int t) { topic = t; });
  Seen seen;
  ASSERT_TRUE(RunNotes({}, kChartNotesHelp, &seen));
  SetUserGuideOpener(old);
  EXPECT_EQ(topic, 371);
}

// Cut on the Edit menu takes the selected chart off the page and paste brings it back; with
// nothing selected cut and copy are grey.
TEST_F(ChartNotesLive, CutAndPasteFromTheEditMenuMoveTheSelectionThroughTheClipboard) {
  ASSERT_TRUE(StartWithSample());
  Handle list = GetPortObjectList(Canvas()->GetPort());
  const int16_t before = CountObjects(list, false);
  ClickEmptyPage();
  EXPECT_FALSE(StateOf(kEdit, ID_EDIT_CUT).enabled);
  EXPECT_FALSE(StateOf(kEdit, ID_EDIT_COPY).enabled);
  ClickColumnChart();
  ASSERT_TRUE(Canvas()->HasSelection());
  EXPECT_TRUE(StateOf(kEdit, ID_EDIT_COPY).enabled);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_CUT));
  list = GetPortObjectList(Canvas()->GetPort());
  const int16_t cut = CountObjects(list, false);
  EXPECT_LT(cut, before);
  ASSERT_TRUE(StateOf(kEdit, ID_EDIT_PASTE).enabled);
  ASSERT_TRUE(Choose(kEdit, ID_EDIT_PASTE));
  list = GetPortObjectList(Canvas()->GetPort());
  EXPECT_EQ(CountObjects(list, false), before);
}

}  // namespace
