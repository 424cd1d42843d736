/*
 * Runs the page on which columns are assigned to a chart's roles, one list line per slot. A
 * person's change of line reaches OnSlotChanged, which makes that slot current and, for the first
 * slot, asks whether its column holds text. A changed answer posts a command that returns through
 * OnCommand to ResetColumnSlots, which takes out or puts in the labels role before the base class
 * rebuilds the slots. The list is created in OnInitDialog, so code that can run earlier tests
 * list_ for null.
 */
#include "ui/wizard/chart_column_panel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "ui/wizard/chart_panels.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_sheet.h"
#include "ui/wizard/wzd_data_source.h"

namespace {

constexpr int kStrSourceHint = 20206;
constexpr int kStrSelectedColumns = 20208;

// The lines as a list box with one tab stop draws them: each tab moves on to the next multiple
// of the stop.
class TabStopDelegate : public QStyledItemDelegate {
 public:
  // The list is the delegate's parent as well as its source of the tab stop, so it outlives the
  // delegate and list_ stays valid.
  TabStopDelegate(PWRoleList* list) : QStyledItemDelegate(list), list_(list) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // With the text emptied, the style draws only the background, selection and the like; the
    // parts are painted below at their tab positions.
    opt.text.clear();
    QStyle* style = opt.widget ? opt.widget->style() : nullptr;
    if (style) style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);
    const QRect area = style ? style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget) : opt.rect;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(QPalette::Normal, (opt.state & QStyle::State_Selected)
                                                            ? QPalette::HighlightedText
                                                            : QPalette::Text));
    // At least 1, because the stop is a divisor below and is 0 for a tab stop of 0.
    const int stop = std::max(1, list_->GetTabStopPixels());
    const QFontMetrics metrics(opt.font);
    int x = 0;
    const QStringList parts = text.split(u'\t');
    for (qsizetype i = 0; i < parts.size(); ++i) {
      // A tab always moves on, even from a stop: with stops of 50, x = 30 goes to 50 and x = 50
      // goes to 100.
      if (i > 0) x = (x / stop + 1) * stop;
      const QRect at(area.left() + 2 + x, area.top(), std::max(0, area.width() - 2 - x), area.height());
      painter->drawText(at, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, parts[i]);
      x += metrics.horizontalAdvance(parts[i]);
    }
    painter->restore();
  }

 private:
  PWRoleList* list_;
};

}  // namespace

void RegisterChartColumnTemplate() {
  RegisterDialogTemplate(
      kChartColumnPanel,
      DialogTemplate{296, 90, QStringLiteral("グラフウィザード - データの選択"),
                     {{DialogItemClass::Static, kChartHintStaticId, QStringLiteral("(なし)"), 112, 4, 180, 9},
                      {DialogItemClass::ComboBox, kChartColumnChooserId, QString(), 112, 14, 180, 80, CBS_DROPDOWNLIST},
                      {DialogItemClass::Static, kChartRoleCaptionId, QStringLiteral("選択した列(&S)"), 112, 30, 180, 9}}});
}

// ---- The role list ----

PWRoleList::PWRoleList(QWidget* parent) : QListWidget(parent) {
  setObjectName(QStringLiteral("list%1").arg(kChartRoleListId));
  setSelectionMode(QAbstractItemView::SingleSelection);
  setItemDelegate(new TabStopDelegate(this));
}

void PWRoleList::SetTabStop(int dialogUnits) {
  tabStop_ = dialogUnits;
  viewport()->update();
}

// A horizontal dialog unit is a quarter of the base width. This undoes the sum in LayoutControls:
// a viewport of 200 and a base width of 8 give 100 * 4 / 8 + 3 = 53 units, and here 53 * 8 / 4 =
// 106 pixels, just past the middle.
int PWRoleList::GetTabStopPixels() const { return tabStop_ * DialogBaseUnits().width() / 4; }

void PWRoleList::mousePressEvent(QMouseEvent* event) {
  // The flag is up only while the base class handles the event, which is when currentRowChanged is
  // emitted for it. Row moves made by code outside such an event leave it false.
  userChange_ = true;
  QListWidget::mousePressEvent(event);
  userChange_ = false;
}

void PWRoleList::keyPressEvent(QKeyEvent* event) {
  userChange_ = true;
  QListWidget::keyPressEvent(event);
  userChange_ = false;
}

// ---- The page ----

PWWzdColumnPanel::PWWzdColumnPanel(WzdBaseDataSource* dataSource)
    : WzdBaseColumnPickPanel(kChartColumnPanel, dataSource) {}

bool PWWzdColumnPanel::IsLabelsRole(const OptionLocus* option) {
  return option && option->m_nTextID == kLabelsRoleText;
}

PWChartWizard* PWWzdColumnPanel::GetChartWizard() { return dynamic_cast<PWChartWizard*>(GetWizardSheet()); }

int PWWzdColumnPanel::GetRoleCount() {
  std::vector<OptionLocus*>* options = GetOptions();
  return options ? int(options->size()) : 0;
}

void PWWzdColumnPanel::UpdateWizardButtons() { EnableWizardButtons(AreRolesAssigned() ? 7 : 1); }

void PWWzdColumnPanel::ShowFields() {
  // The texts are kept in members and copied only to labels that exist, so the setters also work
  // before the window is made.
  if (auto* hint = qobject_cast<QLabel*>(GetDlgItem(kChartHintStaticId))) hint->setText(hint_);
  if (auto* caption = qobject_cast<QLabel*>(GetDlgItem(kChartRoleCaptionId))) caption->setText(caption_);
}

void PWWzdColumnPanel::SetHintText(const QString& text) {
  hint_ = text;
  ShowFields();
}

void PWWzdColumnPanel::SetListCaption(const QString& text) {
  caption_ = text;
  ShowFields();
}

BOOL PWWzdColumnPanel::OnInitDialog() {
  WzdBaseColumnPickPanel::OnInitDialog();
  if (QWidget* page = GetSafeWidget()) {
    auto* list = new PWRoleList(page);
    list->show();
    list_ = list;
    AddDlgItem(kChartRoleListId, list);
    // Only a person's change of line is a change of slot; the page's own moves say so themselves.
    QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int) {
      if (list_ && list_->IsUserChange()) OnSlotChanged();
    });
    QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] { OnDoubleClick(); });
  }
  SetListCaption(pwresources::LoadStringResource(kStrSelectedColumns).value_or(QString()));
  return TRUE;
}

void PWWzdColumnPanel::LayoutControls() {
  for (int id : {kChartHintStaticId, kChartColumnChooserId})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  const QRect area = GetControlArea();
  if (!area.isValid()) return;
  const int line = GetTextSize().height() + 2;
  if (QWidget* caption = GetDlgItem(kChartRoleCaptionId)) caption->setGeometry(area.left(), area.top(), area.width(), line);
  if (!list_) return;
  list_->setGeometry(QRect(QPoint(area.left(), area.top() + line), QPoint(area.right(), area.bottom() - 2)));
  // The slots may have been made before the list had its place: the stop follows its width.
  list_->SetTabStop((list_->viewport()->width() / 2) * 4 / DialogBaseUnits().width() + 3);
}

BOOL PWWzdColumnPanel::OnSetActive() {
  // 1.
  labelsCheck_ = 1;
  if (PWChartWizard* wizard = GetChartWizard(); wizard && wizard->GetTypePanel()) {
    OptionLocus* type = nullptr;
    // Bit 1 of the chosen type's flags turns the text check off, and OnSlotChanged then never asks
    // about the first column.
    if (wizard->GetTypePanel()->GetCurrentOption(&type) && type && (type->m_nFlags & 1)) labelsCheck_ = 0;
  }
  // 2.
  const BOOL result = WzdBaseColumnPickPanel::OnSetActive();
  // 3.
  if (AreRolesAssigned()) SetPictureID(kRolesAssignedPicture);
  return result;
}

void PWWzdColumnPanel::OnSlotChanged() {
  if (!list_) return;
  const int row = list_->currentRow();
  // 1.
  if (row >= 0) SetHintText(pwresources::LoadStringResource(kStrSourceHint).value_or(QString()));
  // 2.
  SetCurrentSlot(row);
  // 3.
  DataSourceVector* slot = nullptr;
  // The row is -1 without a current line and can pass the end of the slots; slot then stays null
  // and the steps below are skipped.
  if (row >= 0 && row < int(GetSlots().size())) slot = GetSlots()[size_t(row)];
  if (slot && slot->GetOption()) SelectOption(slot->GetOption());
  // 4.
  PWChartWizard* wizard = GetChartWizard();
  if (labelsCheck_ == 1 && row == 0 && slot && slot->GetColumn() >= 0 && wizard) {
    const int answer = wizard->IsTextColumn(slot->GetColumn(), TRUE);
    // Posting only on a changed answer keeps an ordinary change of line from rebuilding the slots.
    if (answer != textColumn_) {
      textColumn_ = answer;
      // Posted rather than called, so the rebuild waits until the list has finished the row change
      // that led here. The high word is 1, but OnCommand tests only the low word.
      pwmessages::PostMessage(m_hWnd, WM_COMMAND, WPARAM(kChartRolesResetCommand | (1u << 16)), 0);
    }
  }
}

BOOL PWWzdColumnPanel::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) != kChartRolesResetCommand) return WzdBaseColumnPickPanel::OnCommand(wParam, lParam);
  UpdateData(TRUE);
  // The count is taken before the labels role is added or removed; ResetColumnSlots corrects its
  // own copy.
  ResetColumnSlots(GetRoleCount());
  UpdateWizardButtons();
  return TRUE;
}

BOOL PWWzdColumnPanel::ResetColumnSlots(int count) {
  std::vector<OptionLocus*>* options = GetOptions();
  // 1.
  if (options && !options->empty() && IsLabelsRole(options->front())) {
    // Only the pointer leaves this vector; the next step looks the option up again in the options
    // manager. Removing first means repeated resets never list the labels role twice: three roles
    // with labels drop to 2, and a text column brings them back to 3.
    options->erase(options->begin());
    --count;
  }
  // 2.
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (options && textColumn_ && sheet && sheet->GetOptionsManager()) {
    OptionsManager* manager = sheet->GetOptionsManager();
    // A null from GetOptionAt ends the search; if the panel has no labels role, the count stays as
    // it is.
    for (UINT i = 0; OptionLocus* option = manager->GetOptionAt(GetPanelID(), i); ++i)
      if (IsLabelsRole(option)) {
        options->insert(options->begin(), option);
        ++count;
        break;
      }
  }
  // 3.
  const BOOL result = WzdBaseColumnPickPanel::ResetColumnSlots(count);
  if (list_) list_->SetTabStop(GetTabStop());
  return result;
}

void PWWzdColumnPanel::OnDoubleClick() {
  TruncateSlots(list_);
  // The buttons depend on AreRolesAssigned, so they are worked out again after the slots have been
  // cut.
  UpdateWizardButtons();
}
