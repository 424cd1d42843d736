/*
 * Offers four editable title boxes filled from stored recent titles and string resource defaults,
 * and carries their texts into the wizard's result and its finish action. OnInitDialog loads the
 * recent lists and fills the boxes, and OnSetActive adapts the Z box to the chart type. Next, Back
 * and Finish go through SaveToSheet. Finish then also records the recent titles, and that must
 * come after the save because RecordRecentTitles reads the result, not the boxes.
 */
#include "ui/wizard/chart_axis_panel.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "ui/wizard/chart_finish.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/wizard_sheet.h"

namespace {

// One index, 0 chart, 1 X, 2 Y and 3 Z, runs through these tables, recent_, the defaults and the
// finish action's titles, so an order changed here has to change in all of them.
constexpr int kBoxIds[4] = {kChartTitleBoxId, kChartXTitleBoxId, kChartYTitleBoxId, kChartZTitleBoxId};
constexpr int kLabelIds[4] = {1232, 1220, 1219, kChartZTitleLabelId};
const char* const kKeys[4] = {"MRUTitle %1", "MRUXAxis %1", "MRUYAxis %1", "MRUZAxis %1"};
constexpr int kStrChartTypeNames = 11000;
constexpr int kStrAxisDefaults = 10000;  // X, Y and Z in turn
constexpr int kRecentCount = 10;

// The number counts from 1: Key(1, 3) gives "MRUXAxis 3".
QString Key(int list, int n) { return QString::fromLatin1(kKeys[list]).arg(n); }

std::optional<QString> Text(int id) { return pwresources::LoadStringResource(id); }

}  // namespace

bool ChartTypeHasZAxis(int chartType) {
  switch (chartType) {
    case 5: case 6: case 7: case 8: case 16: case 23: case 25: case 29: case 34: case 35: return true;
    default: return false;
  }
}

void RegisterChartAxisTemplate() {
  // The style has no CBS_SORT; the order of the items comes from the sort in OnInitDialog.
  constexpr DWORD kEditableSorted = CBS_DROPDOWN;
  RegisterDialogTemplate(
      kChartAxisPanel,
      DialogTemplate{296, 93, QStringLiteral("グラフウィザード - 表題の追加"),
                     {{DialogItemClass::Static, 1232, QStringLiteral("グラフの表題(&C)"), 112, 2, 180, 9},
                      {DialogItemClass::ComboBox, kChartTitleBoxId, QString(), 112, 11, 180, 80, kEditableSorted},
                      {DialogItemClass::Static, 1220, QStringLiteral("X軸の表題(&X)"), 112, 25, 180, 9},
                      {DialogItemClass::ComboBox, kChartXTitleBoxId, QString(), 112, 34, 180, 80, kEditableSorted},
                      {DialogItemClass::Static, 1219, QStringLiteral("Y軸の表題(&Y)"), 112, 48, 180, 9},
                      {DialogItemClass::ComboBox, kChartYTitleBoxId, QString(), 112, 57, 180, 80, kEditableSorted},
                      {DialogItemClass::Static, kChartZTitleLabelId, QStringLiteral("Z軸の表題(&Z)"), 112, 71, 180, 9},
                      {DialogItemClass::ComboBox, kChartZTitleBoxId, QString(), 112, 80, 180, 80, kEditableSorted}}});
}

PWWzdChartAxisPanel::PWWzdChartAxisPanel() : WzdBaseWizardPanel(kChartAxisPanel) {}

// Null when the page sits in a sheet that is not a PWChartWizard, so callers test the result.
PWChartWizard* PWWzdChartAxisPanel::GetChartWizard() { return dynamic_cast<PWChartWizard*>(GetWizardSheet()); }

QComboBox* PWWzdChartAxisPanel::GetBox(int index) const {
  return index >= 0 && index < 4 ? qobject_cast<QComboBox*>(GetDlgItem(kBoxIds[index])) : nullptr;
}

void PWWzdChartAxisPanel::LayoutControls() {
  const QRect area = GetControlArea();
  QWidget* top = GetDlgItem(kLabelIds[0]);
  QWidget* box = GetBox(0);
  if (!area.isValid() || !top || !box) return;
  // The template's box height is its drop-down's; the box itself is one line.
  const int labelHeight = top->sizeHint().height(), boxHeight = box->sizeHint().height();
  // The distance from the top of the first row to the top of the last. With an area 200 high,
  // labels 15 and boxes 25 it is 160, and the rows start at 0, 53, 106 and 160, the last ending
  // exactly at 200. In an area too small for one row it is 0 and the rows coincide.
  const int span = std::max(0, area.height() - labelHeight - boxHeight);
  for (int i = 0; i < 4; ++i) {
    QWidget* label = GetDlgItem(kLabelIds[i]);
    QWidget* combo = GetBox(i);
    if (!label || !combo) continue;
    const int y = area.top() + span * i / 3;
    label->setGeometry(area.left(), y, area.width(), labelHeight);
    combo->setGeometry(area.left(), y + labelHeight, area.width(), boxHeight);
  }
}

void PWWzdChartAxisPanel::LoadRecentTitles() {
  // Emptied first, so that initialising the page again does not append the stored titles a second
  // time.
  for (QStringList& list : recent_) list.clear();
  for (int n = 1; n <= kRecentCount; ++n)
    for (int i = 0; i < 4; ++i) {
      QString value;
      // Missing and empty entries are skipped, so a gap in the stored numbers closes up while the
      // order, newest first, is kept.
      if (ReadPanelSetting(Key(i, n), value) && !value.isEmpty()) recent_[i].append(value);
    }
}

BOOL PWWzdChartAxisPanel::OnInitDialog() {
  WzdBaseWizardPanel::OnInitDialog();
  LoadRecentTitles();
  // 1.
  PWChartWizard* wizard = GetChartWizard();
  // The chart title's default is the string at 11000 plus the type, so type 5 reads string 11005;
  // without a wizard, type 0 is used.
  const int type = wizard ? wizard->GetResult().chartType : 0;
  const QString defaults[4] = {Text(kStrChartTypeNames + type).value_or(QString()),
                               Text(kStrAxisDefaults).value_or(QString()),
                               Text(kStrAxisDefaults + 1).value_or(QString()),
                               Text(kStrAxisDefaults + 2).value_or(QString())};
  for (int i = 0; i < 4; ++i) {
    QComboBox* box = GetBox(i);
    if (!box) continue;
    // 2. The box keeps its list sorted.
    box->clear();
    QStringList items;
    for (const QString& t : recent_[i])
      if (!t.isEmpty()) items.append(t);
    // 3.
    auto begins = [&items](const QString& prefix) {
      return std::find_if(items.begin(), items.end(),
                          [&prefix](const QString& t) { return t.startsWith(prefix, Qt::CaseInsensitive); });
    };
    // The default is added only when no recent title begins with it, ignoring case. If it were
    // "Sales", a recent "sales by month" would stand in for it.
    if (begins(defaults[i]) == items.end()) items.append(defaults[i]);
    std::stable_sort(items.begin(), items.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    box->addItems(items);
    // Searched again because the sort has moved the items. There is always a hit, since the
    // default was appended if nothing matched, so the index is valid. Of several matches the first
    // in sorted order is shown.
    box->setCurrentIndex(int(begins(defaults[i]) - items.begin()));
  }
  return 1;
}

BOOL PWWzdChartAxisPanel::OnSetActive() {
  // 1.
  const BOOL result = WzdBaseWizardPanel::OnSetActive();
  // 2.
  PWChartWizard* wizard = GetChartWizard();
  const bool z = wizard && ChartTypeHasZAxis(wizard->GetResult().chartType);
  if (QWidget* label = GetDlgItem(kChartZTitleLabelId)) label->setEnabled(z);
  if (QComboBox* box = GetBox(3)) {
    box->setEnabled(z);
    if (!z) {
      // Both the selection and the edit text are cleared, so SaveToSheet stores an empty Z title
      // for a type without a Z axis.
      box->setCurrentIndex(-1);
      box->setEditText(QString());
    }
  }
  // 3.
  OptionLocus* option = nullptr;
  if (GetCurrentOption(&option) && option) SelectOption(option);
  return result;
}

void PWWzdChartAxisPanel::SaveToSheet() {
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  PWChartWizard* wizard = GetChartWizard();
  // Without a window there are no boxes to read, and going on would overwrite the result's titles
  // with empty strings.
  if (!sheet || !sheet->IsWindowMade() || !wizard) return;
  QString texts[4];
  for (int i = 0; i < 4; ++i)
    if (QComboBox* box = GetBox(i)) texts[i] = box->currentText();
  ChartWizardResult& result = wizard->GetResult();
  result.chartTitle = texts[0];
  result.xTitle = texts[1];
  result.yTitle = texts[2];
  result.zTitle = texts[3];
  // The finish action is optional; the result above has the titles either way.
  if (WzdFinish* finish = sheet->GetFinishAction())
    for (int i = 0; i < 4; ++i) finish->SetTitle(i, texts[i]);
}

LRESULT PWWzdChartAxisPanel::OnWizardNext() {
  SaveToSheet();
  return WzdBaseWizardPanel::OnWizardNext();
}

LRESULT PWWzdChartAxisPanel::OnWizardBack() {
  SaveToSheet();
  return CPropertyPage::OnWizardBack();
}

BOOL PWWzdChartAxisPanel::OnWizardFinish() {
  SaveToSheet();
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (sheet && sheet->IsWindowMade()) RecordRecentTitles();
  return WzdBaseWizardPanel::OnWizardFinish();
}

void PWWzdChartAxisPanel::RecordRecentTitles() {
  PWChartWizard* wizard = GetChartWizard();
  if (!wizard) return;
  // 1. The boxes' texts reach the result through SaveToSheet; without a window they are the
  // result's already.
  // 2.
  const ChartWizardResult& result = wizard->GetResult();
  const QString titles[4] = {result.chartTitle, result.xTitle, result.yTitle, result.zTitle};
  // A title already listed keeps its place, and a new one goes to the front. The comparison minds
  // case, so "Sales" and "sales" are both kept. With ten stored titles, a new one is written as
  // number 1 and the old tenth is no longer written.
  for (int i = 0; i < 4; ++i)
    if (!titles[i].isEmpty() && !recent_[i].contains(titles[i], Qt::CaseSensitive)) recent_[i].prepend(titles[i]);
  // 3.
  for (int n = 0; n < kRecentCount; ++n)
    for (int i = 0; i < 4; ++i)
      if (n < recent_[i].size()) WritePanelSetting(Key(i, n + 1), recent_[i][n]);
}
