/*
 * Runs the wizard's pages for category, chart type and target canvas, and carries their choices
 * into the sheet's ChartWizardResult. The two list pages share one base that ties a row to an
 * option; moving the selection by code is kept apart from applying the option, so that signals do
 * not loop. Next on the category page invalidates the options of the page it leads to, and the
 * type page refills its list on arrival if its options are stale. The type is stored when its page
 * is left, the target on Back or Finish. Remembered choices are kept by name, not by position.
 */
#include "ui/wizard/chart_panels.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSignalBlocker>

#include "draw/cbfilebmp.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/mfc/document.h"
#include "platform/resources/resources.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/metrics.h"
#include "ui/wizard/chart_wizard.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_sheet.h"
#include "core/view_messages.h"

namespace {

constexpr int kStrStyleHeading = 4009;
constexpr int kStrTypeHeading = 4010;
constexpr int kStrCurrentCanvas = 4003;
constexpr int kStrNewCanvas = 4004;
const QString kGallerySection = QStringLiteral("Chart Gallery");
// The wizard's RestoreChoices reads this same section and key through literals of its own, so a
// change here has to be made there too.
const QString kTargetKey = QStringLiteral("Wzd Target Slide");

// A missing string gives an empty optional, and the caller decides whether to fall back, skip the
// line or stop.
std::optional<QString> Text(int id) { return pwresources::LoadStringResource(id); }

}  // namespace

// The two list pages get just their heading from the template; their list is made in OnInitDialog
// and placed by LayoutControls.
void RegisterChartWizardTemplates() {
  const QString make = QStringLiteral("グラフウィザード - グラフの作成");
  RegisterDialogTemplate(kChartStylePanel,
                         DialogTemplate{296, 90, make,
                                        {{DialogItemClass::Static, kChartPanelHeadingId,
                                          QStringLiteral("グラフの種類(&C)"), 112, 4, 180, 10}}});
  RegisterDialogTemplate(kChartTypePanel,
                         DialogTemplate{296, 90, make,
                                        {{DialogItemClass::Static, kChartPanelHeadingId,
                                          QStringLiteral("グラフの形式(&C)"), 112, 4, 180, 10}}});
  RegisterDialogTemplate(
      kChartOptionsPanel,
      DialogTemplate{296, 90, QStringLiteral("グラフウィザード - オプション"),
                     {{DialogItemClass::Static, kChartPlaceLabelId, QStringLiteral("グラフの場所(&N) :"), 130, 12, 160, 10},
                      {DialogItemClass::ComboBox, kChartPlaceListId, QString(), 130, 24, 160, 80, CBS_DROPDOWNLIST}}});
}

// ---- Both list pages ----

PWWzdChartPickPanel::PWWzdChartPickPanel(UINT templateId, int headingId, const QString& fallbackHeading)
    : WzdBaseOptionPickPanel(templateId), heading_(fallbackHeading) {
  // The fallback heading stays when the string table has no text for this id.
  if (std::optional<QString> text = Text(headingId)) heading_ = *text;
}

PWChartWizard* PWWzdChartPickPanel::GetChartWizard() { return dynamic_cast<PWChartWizard*>(GetWizardSheet()); }

BOOL PWWzdChartPickPanel::OnInitDialog() {
  WzdBaseOptionPickPanel::OnInitDialog();
  QWidget* page = GetSafeWidget();
  if (!page) return TRUE;
  if (QWidget* heading = GetDlgItem(kChartPanelHeadingId))
    if (auto* label = qobject_cast<QLabel*>(heading)) label->setText(heading_);
  auto* list = new QListWidget(page);
  list->setObjectName(QStringLiteral("list%1").arg(kChartPanelListId));
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setWordWrap(false);
  list->show();
  // The page widget owns the list. list_ is a QPointer, so it turns null when the page's window
  // goes, which is why the other methods test it.
  list_ = list;
  AddDlgItem(kChartPanelListId, list);
  // The item that takes the focus shows its option; a double click is a press of Next.
  QObject::connect(list, &QListWidget::currentRowChanged, list, [this](int row) { ApplyRow(row); });
  QObject::connect(list, &QListWidget::itemDoubleClicked, list, [this] {
    WzdBaseWizardSheet* sheet = GetWizardSheet();
    // The click is queued, so it runs after the list has finished delivering the double click, and
    // a page change does not happen inside the list's own signal.
    if (QPushButton* next = sheet ? sheet->GetButton(ID_WIZNEXT) : nullptr)
      QMetaObject::invokeMethod(next, &QPushButton::click, Qt::QueuedConnection);
  });
  return TRUE;
}

void PWWzdChartPickPanel::LayoutControls() {
  const QRect area = GetControlArea();
  // With text 14 pixels high the heading takes 16, and the list starts 16 pixels below the top and
  // fills the rest of the area.
  const int line = GetTextSize().height() + 2;
  if (QWidget* heading = GetDlgItem(kChartPanelHeadingId)) heading->setGeometry(area.left(), area.top(), area.width(), line);
  if (list_) list_->setGeometry(QRect(QPoint(area.left(), area.top() + line), area.bottomRight()));
}

// A row without an option leaves the current option as it was.
void PWWzdChartPickPanel::ApplyRow(int row) {
  if (OptionLocus* option = OptionOfItem(list_, row)) SelectOption(option);
}

// Moves the selection without running ApplyRow, which currentRowChanged would otherwise call and
// so lead back into SelectOption. A caller that also wants the option applied has to call ApplyRow
// itself.
void PWWzdChartPickPanel::SelectRowQuietly(int row) {
  if (!list_ || row < 0 || row >= list_->count()) return;
  const QSignalBlocker quiet(list_.data());
  list_->setCurrentRow(row);
  list_->item(row)->setSelected(true);
  list_->scrollToItem(list_->item(row));
}

// Answers 1 even when there is no list or the row has no option.
BOOL PWWzdChartPickPanel::ApplyListSelection() {
  if (list_) ApplyRow(list_->currentRow());
  return 1;
}

// ---- The category page ----

PWWzdChartStylePanel::PWWzdChartStylePanel()
    : PWWzdChartPickPanel(kChartStylePanel, kStrStyleHeading, QStringLiteral("Chart Styles")) {}

// Neighbouring categories can share an image: positions 4 and 5 both give 2. The last two are out
// of sequence, 12 giving 8 and 13 giving 7, and a position outside 0 to 13 gives image 0.
int PWWzdChartStylePanel::IconOfPosition(int position) {
  static constexpr int kImages[14] = {0, 0, 1, 1, 2, 2, 3, 3, 4, 5, 6, 6, 8, 7};
  return position >= 0 && position < 14 ? kImages[position] : 0;
}

BOOL PWWzdChartStylePanel::OnInitDialog() {
  PWWzdChartPickPanel::OnInitDialog();
  // The icons are cut once and kept for as long as the panel lives, so making the page's window
  // again does not load the strip again.
  if (icons_.empty()) {
    QImage strip;
    // The strip's greys become the button colours of the screen, as a bitmap loaded with the
    // 3D colours mapped.
    cbFileBMP bitmap;
    if (bitmap.LoadResourceBitmap(0, uint16_t(kChartStyleIconsBitmap))) {
      HBITMAP device = bitmap.GetBitmap(pwgdi::ScreenDC());
      COLORREF greys[3] = {RGB(128, 128, 128), RGB(192, 192, 192), RGB(223, 223, 223)};
      COLORREF faces[3] = {pwscreen::GetSysColor(COLOR_BTNSHADOW), pwscreen::GetSysColor(COLOR_BTNFACE),
                           pwscreen::GetSysColor(COLOR_3DLIGHT)};
      cbFileBMP::ReplaceColors(device, greys, faces, 3);
      strip = pwgdi::BitmapToImage(device);
    }
    // Cuts whole tiles 16 pixels wide and drops a narrower rest. A strip of 144 pixels gives icons
    // 0 to 8, which covers the highest image IconOfPosition names. Without a strip the lines
    // simply have no icon.
    for (int x = 0; !strip.isNull() && x + 16 <= strip.width(); x += 16)
      icons_.push_back(QIcon(QPixmap::fromImage(strip.copy(x, 0, 16, strip.height()))));
  }
  if (list_ && !icons_.empty()) list_->setIconSize(QSize(16, 18));
  return TRUE;
}

// The list is cleared before the options are checked, so an answer of FALSE can leave it empty or
// filled up to the option that failed.
BOOL PWWzdChartStylePanel::FillOptionList(QListWidget* list) {
  if (!list) return FALSE;
  const QSignalBlocker quiet(list);
  list->clear();
  std::vector<OptionLocus*>* options = GetOptions();
  if (!options || options->empty()) return FALSE;
  int position = 0;
  for (OptionLocus* option : *options) {
    if (!option || option->m_nTextID == 0) return FALSE;
    const std::optional<QString> text = Text(int(option->m_nTextID));
    if (!text) return FALSE;
    auto* item = new QListWidgetItem(*text);
    const int image = IconOfPosition(position++);
    if (image < int(icons_.size())) item->setIcon(icons_[size_t(image)]);
    // The line holds the option's bare address and does not own it, so the list has to be filled
    // again once the options are replaced.
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(option)));
    list->addItem(item);
  }
  // This marks row 0 but applies no option. The blocker inside restores the blocked state it
  // found, so signals stay off until this method's own blocker ends.
  SelectRowQuietly(0);
  return TRUE;
}

// Brings the list into line when the option is chosen from elsewhere; an option that is not in the
// list leaves the marked row alone.
void PWWzdChartStylePanel::SelectOption(OptionLocus* option) {
  PWWzdChartPickPanel::SelectOption(option);
  if (!option || !list_) return;
  for (int row = 0; row < list_->count(); ++row)
    if (OptionOfItem(list_, row) == option) SelectRowQuietly(row);
}

// Unlike the type page, this one returns the option's next panel as the page to go to. That page's
// options are invalidated first, because they depend on the category chosen here.
LRESULT PWWzdChartStylePanel::OnWizardNext() {
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (!sheet || !sheet->IsWindowMade()) return CPropertyPage::OnWizardNext();
  OptionLocus* option = nullptr;
  if (!GetCurrentOption(&option) || !option) return 0;
  sheet->InvalidatePanelOptions(option->m_nNextPanel, TRUE);
  return LRESULT(option->m_nNextPanel);
}

// ---- The type page ----

PWWzdChartTypePanel::PWWzdChartTypePanel()
    : PWWzdChartPickPanel(kChartTypePanel, kStrTypeHeading, QStringLiteral("Chart Types")) {}

BOOL PWWzdChartTypePanel::OnSetActive() {
  // 1.
  const BOOL wasStale = AreOptionsStale();
  WzdBaseWizardPanel::OnSetActive();
  if (wasStale) FillOptionList(list_);
  // 2. Each category remembers the name of its last type.
  bool applied = false;
  PWChartWizard* wizard = GetChartWizard();
  OptionLocus* style = nullptr;
  if (wizard && wizard->GetStylePanel() && wizard->GetStylePanel()->GetCurrentOption(&style) && style) {
    QString remembered;
    if (ReadPanelSetting(style->m_strName, remembered) && list_) {
      // Compares the whole text without regard to case; with several matches the first one wins.
      const QList<QListWidgetItem*> found = list_->findItems(remembered, Qt::MatchFixedString);
      if (!found.isEmpty()) {
        const int row = list_->row(found.first());
        SelectRowQuietly(row);
        ApplyRow(row);
        applied = true;
      }
    }
  }
  // 3.
  if (!applied && list_ && list_->count() > 0) {
    SelectRowQuietly(0);
    ApplyRow(0);
  }
  return 1;
}

BOOL PWWzdChartTypePanel::OnKillActive() {
  // 1.
  BOOL result = CPropertyPage::OnKillActive();
  // 2.
  PWChartWizard* wizard = GetChartWizard();
  OptionLocus* option = nullptr;
  // The chart type sits above the low 16 bits of the option's flags: 0x00420003 shifted right by
  // 16 gives 0x42, type 66.
  if (wizard && GetCurrentOption(&option) && option) wizard->GetResult().chartType = int32_t(option->m_nFlags >> 16);
  // 3.
  OptionLocus* style = nullptr;
  if (wizard && wizard->GetStylePanel() && wizard->GetStylePanel()->GetCurrentOption(&style) && style && list_) {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // The category's name is the key, the same one OnSetActive reads back, so renaming a category
    // loses its remembered type.
    if (!selected.isEmpty()) result = WritePanelSetting(style->m_strName, selected.first()->text());
  }
  return result;
}

LRESULT PWWzdChartTypePanel::OnWizardNext() {
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (sheet && sheet->IsWindowMade()) {
    OptionLocus* option = nullptr;
    if (!GetCurrentOption(&option) || !option) return 0;
    // Here the option's next panel is used just to invalidate that page's options; the move itself
    // is left to the base page's answer.
    sheet->InvalidatePanelOptions(option->m_nNextPanel, TRUE);
  }
  return CPropertyPage::OnWizardNext();
}

// ---- The target page ----

PWWzdChartOptionsPanel::PWWzdChartOptionsPanel() : WzdBaseWizardPanel(kChartOptionsPanel) {}

PWChartWizard* PWWzdChartOptionsPanel::GetChartWizard() { return dynamic_cast<PWChartWizard*>(GetWizardSheet()); }

QComboBox* PWWzdChartOptionsPanel::GetPlaceList() const { return qobject_cast<QComboBox*>(GetDlgItem(kChartPlaceListId)); }

void PWWzdChartOptionsPanel::LayoutControls() {
  QWidget* page = GetSafeWidget();
  if (!page) return;
  // QRect::right() is the last pixel inside, hence width - 1 here and the + 1 in the move below.
  // With right at 299, a box 160 wide moves to 140 and covers 140 to 299.
  const int right = GetControlArea().isValid() ? GetControlArea().right() : page->width() - 1;
  // The template's list height is the drop-down's; the box itself is one line.
  if (QWidget* box = GetDlgItem(kChartPlaceListId)) box->resize(box->width(), box->sizeHint().height());
  // Neither reaches into the band.
  const int widest = GetControlArea().isValid() ? GetControlArea().width() : page->width();
  for (int id : {kChartPlaceLabelId, kChartPlaceListId})
    if (QWidget* w = GetDlgItem(id)) {
      // The width is cut before the move, because the new left edge is worked out from it.
      if (w->width() > widest) w->resize(widest, w->height());
      w->move(right - w->width() + 1, w->y());
    }
}

BOOL PWWzdChartOptionsPanel::OnInitDialog() {
  // 1.
  WzdBaseWizardPanel::OnInitDialog();
  QComboBox* places = GetPlaceList();
  if (!places) return TRUE;
  // 2.
  const QSignalBlocker quiet(places);
  places->clear();
  // 3.
  if (std::optional<QString> text = Text(kStrCurrentCanvas)) places->addItem(*text, -1);
  // The item data is the target code that SaveToSheet passes on: -1 for the current canvas, -2 for
  // a new one, and for the canvases added below their index from 0.
  if (std::optional<QString> text = Text(kStrNewCanvas)) places->addItem(*text, -2);
  // Without a view the box can stay at no choice, and then SaveToSheet and RememberPlace do
  // nothing.
  places->setCurrentIndex(-1);
  // 4.
  PWChartWizard* wizard = GetChartWizard();
  if (CView* view = wizard ? wizard->GetOwnerActiveView() : nullptr; view && view->m_hWnd) {
    const int count = int(pwmessages::SendMessage(view->m_hWnd, PWM_VIEWCANVASCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
      char16_t name[256] = {};
      // The name is written into this local buffer while SendMessage runs, and the first canvas
      // that gives no name ends the list.
      if (!pwmessages::SendMessage(view->m_hWnd, PWM_GETCANVASNAME, WPARAM(i), reinterpret_cast<LPARAM>(name))) break;
      places->addItem(QString::fromUtf16(name), i);
    }
    // The first line is the default; RestorePlace replaces it if the remembered name is found.
    places->setCurrentIndex(0);
  }
  // 5.
  RestorePlace();
  return 1;
}

// Looks the place up by its text, so a canvas that has since been removed or renamed is not found
// and the box keeps its choice.
void PWWzdChartOptionsPanel::RestorePlace() {
  QComboBox* places = GetPlaceList();
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (!places || !sheet || !sheet->GetOptionsManager()) return;
  QString remembered;
  sheet->GetOptionsManager()->ReadString(kGallerySection, kTargetKey, remembered);
  if (remembered.isEmpty()) return;
  const int index = places->findText(remembered, Qt::MatchFixedString);
  if (index >= 0) places->setCurrentIndex(index);
}

void PWWzdChartOptionsPanel::RememberPlace() {
  QComboBox* places = GetPlaceList();
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (!places || places->currentIndex() < 0 || !sheet || !sheet->GetOptionsManager()) return;
  sheet->GetOptionsManager()->WriteString(kGallerySection, kTargetKey, places->currentText());
}

void PWWzdChartOptionsPanel::SaveToSheet() {
  QComboBox* places = GetPlaceList();
  PWChartWizard* wizard = GetChartWizard();
  if (!places || places->currentIndex() < 0 || !wizard) return;
  // Any chosen place turns auto plot on, whatever RestoreChoices left there.
  wizard->GetResult().autoPlot = 1;
  wizard->GetResult().targetCanvas = places->currentData().toInt();
}

BOOL PWWzdChartOptionsPanel::OnSetActive() {
  const BOOL result = WzdBaseWizardPanel::OnSetActive();
  RestorePlace();
  OptionLocus* option = nullptr;
  // The option is selected again on each arrival, so that the page shows it anew.
  if (GetCurrentOption(&option) && option) SelectOption(option);
  return result;
}

LRESULT PWWzdChartOptionsPanel::OnWizardBack() {
  SaveToSheet();
  RememberPlace();
  return CPropertyPage::OnWizardBack();
}

BOOL PWWzdChartOptionsPanel::OnWizardFinish() {
  WzdBaseWizardSheet* sheet = GetWizardSheet();
  if (sheet && sheet->IsWindowMade()) {
    // Execute reads targetCanvas from the result, so the choice has to be stored before the base
    // goes on with finishing.
    SaveToSheet();
    RememberPlace();
  }
  return WzdBaseWizardPanel::OnWizardFinish();
}
