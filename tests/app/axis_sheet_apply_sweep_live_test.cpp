// The program started as pw7 starts with the sample's column chart selected by a click; the axis
// sheets of グラフ › 軸 and the sheet of グラフ › オプション, page by page: into every number field
// a table of bad texts is typed with real keys and 適用 pressed after each. A text the sheet
// refuses is told once, in Japanese; one it takes leaves a number in the field, the value taken,
// never the bad text; キャンセル then leaves the chart's records and the undo list as before the
// sheet. PW_SWEEP_VERBOSE prints each row, what was told and the undo list; PW_SWEEP_TEXTS
// (texts with "|" between) types those texts instead.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "core/commands.h"
#include "document/pw_doc.h"
#include "document/undo_mgr.h"
#include "platform/mfc/property_sheet.h"
#include "tests/app/axis_sheet_live.h"

namespace {

constexpr UINT kCmdChartOptions = 32841;

const char* const kBadTexts[] = {"", "abc", "1e308", "-5", "nan", "inf", "-inf", "99999999999999999999"};

// The whole text read as one finite number.
bool IsNumber(const QString& text) {
  const QByteArray bytes = text.trimmed().toLatin1();
  if (bytes.isEmpty()) return false;
  char* end = nullptr;
  const double v = std::strtod(bytes.constData(), &end);
  return end && *end == '\0' && std::isfinite(v);
}

bool IsJapanese(const std::string& text) {
  const QString s = QString::fromStdString(text);
  bool wide = false;
  for (QChar c : s) wide = wide || c.unicode() >= 0x3000;
  return wide && !s.contains(QStringLiteral("原因不明")) && !s.contains(QStringLiteral("Severe error"));
}

class AxisSheetApplySweepLive : public pwtest::AxisSheetLive {
 protected:
  // The chart's axis records of the five axes and the chart's records of the first.
  std::vector<uint8_t> ChartState(int16_t chartId) {
    std::vector<uint8_t> out;
    for (int16_t axis = 1; axis <= 4; ++axis) {
      ChartAttrRequest r = Read(chartId, axis, 0x17FFF & ~uint64_t(0x4));
      // The page scale and offset each generation derives from the plot's size.
      std::fill(r.axisRec + 120, r.axisRec + 144, uint8_t(0));
      const uint8_t* bytes = reinterpret_cast<const uint8_t*>(r.data());
      out.insert(out.end(), bytes + 32, bytes + sizeof r);
    }
    return out;
  }
  // The sheet's tabs each shown by a click, and the bad texts typed into each number field of the
  // page shown, 適用 pressed after each; what was not as it should be goes into `faults`.
  void SweepSheet(CPropertySheet* sheet, const std::string& name, std::vector<std::string>& faults) {
    QTabWidget* tabs = sheet->GetTabControl();
    ASSERT_NE(tabs, nullptr);
    for (int index = 0; index < tabs->count(); ++index) {
      if (!tabs->isTabEnabled(index)) continue;
      const std::string tab = name + " › " + tabs->tabText(index).toStdString();
      if (tabs->currentIndex() != index) {
        QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
        Settle();
      }
      if (tabs->currentIndex() != index) {
        faults.push_back(tab + ": the page could not be shown");
        continue;
      }
      CPropertyPage* page = sheet->GetActivePage();
      QWidget* body = page ? page->GetSafeWidget() : nullptr;
      if (!body) continue;
      std::vector<std::pair<int, QLineEdit*>> edits;
      for (int id = 1000; id < 3000; ++id)
        if (auto* edit = qobject_cast<QLineEdit*>(page->GetDlgItem(id))) edits.emplace_back(id, edit);
      for (auto [id, edit] : edits) {
        if (!edit->isVisible() || !edit->isEnabled() || edit->isReadOnly() || !IsNumber(edit->text())) continue;
        std::vector<std::string> texts(std::begin(kBadTexts), std::end(kBadTexts));
        if (qEnvironmentVariableIsSet("PW_SWEEP_TEXTS")) {
          texts.clear();
          for (const QString& t : qEnvironmentVariable("PW_SWEEP_TEXTS").split(QLatin1Char('|')))
            texts.push_back(t.toStdString());
        }
        for (const std::string& text : texts) {
          const char* bad = text.c_str();
          const std::string where = tab + " [" + std::to_string(id) + "] \"" + bad + "\"";
          if (!sheet->GetSafeWidget()->isVisible()) return;
          if (qEnvironmentVariableIsSet("PW_SWEEP_VERBOSE")) std::printf("%s\n", where.c_str());
          const size_t asked = boxes_.size();
          QTest::mouseClick(edit, Qt::LeftButton);
          edit->selectAll();
          QTest::keyClick(edit, Qt::Key_Delete);
          QTest::keyClicks(edit, QString::fromLatin1(bad));
          QTest::keyClick(edit, Qt::Key_Tab);
          Settle();
          const int stepsBefore = UndoSteps();
          const size_t typed = boxes_.size();
          if (QPushButton* apply = sheet->GetButton(ID_APPLY_NOW); apply && apply->isEnabled()) {
            QTest::mouseClick(apply, Qt::LeftButton);
            Settle();
          }
          if (boxes_.size() > typed && UndoSteps() != stepsBefore)
            faults.push_back(where + ": a refused 適用 left a step");
          if (qEnvironmentVariableIsSet("PW_SWEEP_VERBOSE")) {
            std::printf("  steps %d, shown \"%s\", %zu told\n", UndoSteps(), edit->text().toUtf8().constData(),
                        boxes_.size() - asked);
            const CPWWinUndoMgr* manager = doc_ ? doc_->GetUndoManager() : nullptr;
            const CPWEventMgr* history = manager ? manager->FindTarget(reinterpret_cast<intptr_t>(doc_)) : nullptr;
            for (size_t i = asked; i < boxes_.size(); ++i) std::printf("    told [%s]\n", boxes_[i].c_str());
            for (int i = 0; history && i < history->GetActionCount(kUndoStack); ++i)
              std::printf("    %s\n", history->ActionAt(kUndoStack, i)->GetMenuText().toUtf8().constData());
          }
          if (boxes_.size() > asked + 1)
            faults.push_back(where + ": told " + std::to_string(boxes_.size() - asked) + " times");
          for (size_t i = asked; i < boxes_.size(); ++i)
            if (!IsJapanese(boxes_[i])) faults.push_back(where + ": told as [" + boxes_[i] + "]");
          if (!sheet->GetSafeWidget()->isVisible()) {
            faults.push_back(where + ": 適用 closed the sheet");
            return;
          }
          // Of the bad texts only a negative may be a value as it stands (a distance, a gap): the
          // others, taken without a word, leave the field showing the value taken instead.
          if (boxes_.size() == asked && edit->isEnabled() && edit->text().trimmed() == QString::fromLatin1(bad) &&
              *bad && *bad != '-')
            faults.push_back(where + ": taken without a word as typed");
          if (boxes_.size() == asked && edit->isEnabled() && IsNumber(edit->text()) && IsNumber(QString::fromLatin1(bad)) &&
              std::fabs(std::strtod(bad, nullptr)) >= 1e15 &&
              std::strtod(edit->text().toLatin1().constData(), nullptr) == std::strtod(bad, nullptr))
            faults.push_back(where + ": a number no record holds taken without a word");
          if (boxes_.size() == asked && edit->isEnabled() && !IsNumber(edit->text()))
            faults.push_back(where + ": taken without a word, the field shows \"" + edit->text().toStdString() + "\"");
          // The next text starts from a value the field takes.
          if (tabs->currentIndex() != index) break;
        }
      }
    }
  }
};

// The value axis, the category axis and the chart options sheet: each bad text refused in
// Japanese or shown as the number taken, and キャンセル after the 適用 presses leaves the chart and
// the undo list as they were.
TEST_F(AxisSheetApplySweepLive, BadTextsAppliedThenCancelledLeaveNothingTakenSilentlyNorAStep) {
  ASSERT_TRUE(StartWithSample());
  const int16_t chartId = SelectFirstChart();
  ASSERT_GT(chartId, 0);
  std::vector<std::string> faults;
  boxAnswer_ = IDOK;
  const struct {
    UINT command;
    const char* name;
    const char* under;
  } sheets[] = {{kCmdValueAxis, "値 (Y) 軸", "軸"}, {kCmdCategoryAxis, "項目 (X) 軸", "軸"}, {kCmdChartOptions, "オプション", nullptr}};
  for (const auto& s : sheets) {
    SCOPED_TRACE(s.name);
    ASSERT_EQ(SelectFirstChart(), chartId);
    const std::vector<uint8_t> before = ChartState(chartId);
    const int steps = UndoSteps();
    bool ran = false;
    modal_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* sheet = dynamic_cast<CPropertySheet*>(static_cast<CDialog*>(r.dialog));
      if (!sheet) return IDCANCEL;
      ran = true;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet->GetSafeWidget()));
      Settle();
      SweepSheet(sheet, s.name, faults);
      if (sheet->GetSafeWidget()->isVisible()) {
        QTest::mouseClick(sheet->GetButton(IDCANCEL), Qt::LeftButton);
        Settle();
      }
      return IDCANCEL;
    };
    const bool chosen = s.under ? Choose(QStringLiteral("グラフ"), s.command, QString::fromUtf8(s.under))
                                : Choose(QStringLiteral("グラフ"), s.command);
    modal_ = nullptr;
    Settle();
    ASSERT_TRUE(chosen && ran);
    EXPECT_TRUE(ChartState(chartId) == before) << "キャンセル gives the chart of before";
    EXPECT_EQ(UndoSteps(), steps) << "and leaves no step";
  }
  std::string all;
  for (const std::string& f : faults) all += f + "\n";
  EXPECT_TRUE(faults.empty()) << all;
}

}  // namespace
