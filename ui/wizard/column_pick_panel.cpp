/*
 * Gives columns picked in a data view to the roles of a wizard page, with one slot object and one
 * list line per assignment. An application-wide event filter sees a left-button release over the
 * view and posts WZM_DATACLICK to the active page, which hit-tests the point and reads the view's
 * selection. Each column goes to the finish action, then into the current slot and its line, and
 * then the next slot is opened. These steps share current_, which is -1 until a first slot is
 * opened. The filter is put in place on activation and removed on deactivation or destruction.
 */
#include "ui/wizard/column_pick_panel.h"

#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWindow>

#include "core/pwmessages.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_sheet.h"
#include "ui/wizard/wzd_data_source.h"
#include "ui/wizard/wzd_finish.h"

IMPLEMENT_DYNAMIC(WzdBaseColumnPickPanel, WzdBaseWizardPanel)

namespace {

// Only "%d" is replaced: a role text is never used as a general format.
QString FormatNumber(const QString& format, int number) {
  QString out = format;
  const qsizetype at = out.indexOf(QStringLiteral("%d"));
  if (at >= 0) out.replace(at, 2, QString::number(number));
  return out;
}

// The list item carries the slot's address as an integer and does not own it. Whoever deletes the
// slots must also clear or rebuild the lines, as ResetColumnSlots does.
DataSourceVector* SlotOfItem(QListWidgetItem* item) {
  return item ? reinterpret_cast<DataSourceVector*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

void SetItemSlot(QListWidgetItem* item, DataSourceVector* slot) {
  item->setData(Qt::UserRole, QVariant::fromValue(quintptr(slot)));
}

// The one click watch of the process: an application event filter that sees every left-button
// release, present while a column page is active and the watched view lives.
class ClickWatch : public QObject {
 public:
  // The watch is a child of the application object and dies with it. The QPointer then reads null,
  // so callers must test the result.
  static ClickWatch* Instance() {
    static QPointer<ClickWatch> watch;
    if (!watch && qApp) watch = new ClickWatch(qApp);
    return watch.data();
  }
  // An installed watch is left as it is, page included, and the answer is false. OnSetActive
  // therefore sets the page separately.
  bool Install(QWidget* view, WzdBaseColumnPickPanel* page) {
    if (installed_ || !qApp) return false;
    view_ = view;
    page_ = page;
    // The watch lasts as long as the view it watches.
    if (view) viewGone_ = QObject::connect(view, &QObject::destroyed, this, [this] { Remove(); });
    qApp->installEventFilter(this);
    installed_ = true;
    return true;
  }
  void Remove() {
    if (!installed_) return;
    if (qApp) qApp->removeEventFilter(this);
    // Without this, the death of an earlier view would remove a watch that by then serves another
    // one.
    QObject::disconnect(viewGone_);
    installed_ = false;
    view_ = nullptr;
    page_ = nullptr;
  }
  void SetPage(WzdBaseColumnPickPanel* page) { page_ = page; }
  bool IsInstalled() const { return installed_; }
  WzdBaseColumnPickPanel* Page() const { return page_; }

  // Returns false on every path, so the release still reaches the widget it was meant for.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonRelease) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    // One release reaches its window and then each widget it propagates to, with the same time
    // and place: the first delivery counts.
    const QPoint screen = mouse->globalPosition().toPoint();
    // A release that passes from a child widget to its parent comes through here once per widget.
    // Without this test the page would take the same selection several times and fill several
    // slots.
    if (mouse->timestamp() == lastTime_ && screen == lastPlace_) return false;
    lastTime_ = mouse->timestamp();
    lastPlace_ = screen;
    if (!view_) {
      Remove();
      return false;
    }
    const QRect viewRect(view_->mapToGlobal(QPoint(0, 0)), view_->size());
    if (!viewRect.contains(screen) || !page_) return false;
    QWidget* sheet = page_->GetWizardSheet() ? page_->GetWizardSheet()->GetSafeWidget() : nullptr;
    if (!sheet || !sheet->isVisible()) return false;
    // The wizard may lie on top of the view; a click on the wizard's own frame or contents must
    // not count as a pick in the data below it.
    if (sheet->window()->frameGeometry().contains(screen)) return false;
    // Posted rather than handled here, because an application filter runs before the target widget
    // gets the event. By the time the page reads the selection, the view has had the release.
    pwmessages::PostMessage(page_->m_hWnd, WZM_DATACLICK, WM_LBUTTONUP,
                            MAKELPARAM(uint16_t(screen.x()), uint16_t(screen.y())));
    return false;
  }

 private:
  using QObject::QObject;
  bool installed_ = false;
  // Starts at the largest value so that a first release at time 0 and place (0, 0) is not mistaken
  // for a repeat.
  quint64 lastTime_ = ~quint64(0);
  QPoint lastPlace_;
  QMetaObject::Connection viewGone_;
  QPointer<QWidget> view_;
  WzdBaseColumnPickPanel* page_ = nullptr;
};

}  // namespace

WzdBaseColumnPickPanel::WzdBaseColumnPickPanel(UINT templateId, WzdBaseDataSource* dataSource)
    : WzdBaseWizardPanel(templateId), dataSource_(dataSource) {}

// Frees the slots but not the data source, which the panel merely points to. The watch holds a raw
// page pointer, so it must let go before the page is gone.
WzdBaseColumnPickPanel::~WzdBaseColumnPickPanel() {
  DeleteSlots();
  if (ClickWatch* watch = ClickWatch::Instance(); watch && watch->Page() == this) watch->Remove();
}

bool WzdBaseColumnPickPanel::IsClickWatchInstalled() {
  ClickWatch* watch = ClickWatch::Instance();
  return watch && watch->IsInstalled();
}

WzdBaseColumnPickPanel* WzdBaseColumnPickPanel::GetWatchingPanel() {
  ClickWatch* watch = ClickWatch::Instance();
  return watch && watch->IsInstalled() ? watch->Page() : nullptr;
}

// The separator is added before the number is put in: "Y%d" with 2 and ":" gives "Y2:". A missing
// string resource leaves the separator alone.
QString WzdBaseColumnPickPanel::RoleLabel(UINT textId, int number, const QString& separator) {
  const std::optional<QString> text = pwresources::LoadStringResource(int32_t(textId));
  return FormatNumber(text.value_or(QString()) + separator, number);
}

void WzdBaseColumnPickPanel::DeleteSlots() {
  for (DataSourceVector* slot : slots_) delete slot;
  slots_.clear();
}

// A role is an index into the page's current options. Null means that there are no options or the
// index is out of range.
OptionLocus* WzdBaseColumnPickPanel::RoleOption(int role) {
  std::vector<OptionLocus*>* options = GetOptions();
  if (!options || role < 0 || role >= int(options->size())) return nullptr;
  return (*options)[size_t(role)];
}

// A role without an option answers false, so the slot arithmetic counts it as repeatable.
bool WzdBaseColumnPickPanel::IsUsedOnce(int role) {
  OptionLocus* option = RoleOption(role);
  return option && (option->m_nFlags & 1) != 0;
}

BOOL WzdBaseColumnPickPanel::OnInitDialog() {
  WzdBaseWizardPanel::OnInitDialog();
  return TRUE;
}

// Staleness is read before the base class runs and acted on after it, so a page that is revisited
// with unchanged options keeps its assignments. Without options the page refuses to become active.
BOOL WzdBaseColumnPickPanel::OnSetActive() {
  // 1.
  const BOOL wasStale = AreOptionsStale();
  WzdBaseWizardPanel::OnSetActive();
  // 2.
  std::vector<OptionLocus*>* options = GetOptions();
  if (!options || options->empty()) return FALSE;
  // 3.
  if (wasStale) ResetColumnSlots(int(options->size()));
  // 4.
  OptionLocus* option = nullptr;
  if (GetCurrentOption(&option) && option) SelectOption(option);
  // 5.
  ClickWatch* watch = ClickWatch::Instance();
  if (HWND view = dataSource_ ? dataSource_->GetViewHandle() : 0; view && watch)
    watch->Install(pwmessages::WindowWidget(view), this);
  // Install does nothing when a watch is already in place, so the page is set here in either case.
  if (watch) watch->SetPage(this);
  return TRUE;
}

BOOL WzdBaseColumnPickPanel::OnKillActive() {
  if (ClickWatch* watch = ClickWatch::Instance()) watch->Remove();
  return WzdBaseWizardPanel::OnKillActive();
}

// Makes one empty slot per role while the list stays empty; lines appear as AdvanceSlot reaches
// each slot. The view's present selection is then taken at once.
BOOL WzdBaseColumnPickPanel::ResetColumnSlots(int roles) {
  // 1.
  std::vector<OptionLocus*>* options = GetOptions();
  if (!options) return FALSE;
  // 2.
  QListWidget* list = GetColumnList();
  // Half the list's width in pixels becomes dialog units, four to an average character, plus 3. A
  // 300 pixel viewport and a base width of 6 give 150 * 4 / 6 + 3 = 103.
  if (list) tabStop_ = (list->viewport()->width() / 2) * 4 / DialogBaseUnits().width() + 3;
  // 3.
  DeleteSlots();
  if (list) list->clear();
  current_ = -1;
  // 4. The slots are plain objects: allocation failure ends the program as any other does.
  for (int i = 0; i < roles; ++i) {
    OptionLocus* option = RoleOption(i);
    if (!option) return FALSE;
    slots_.push_back(new DataSourceVector(option));
  }
  // 5.
  if (roles > 0) {
    current_ = -1;
    AddColumnsFromSelection();
  }
  return TRUE;
}

// Tells which round the slot after the given one belongs to, hence the callers' current_ - 1. With
// three roles, one of them used once, slots 0 to 2 are round 1. Slot 3 gives (3 - 1) / 2 + 1 = 2,
// slot 4 also 2, and slot 5 gives 3.
int WzdBaseColumnPickPanel::GetRepeatNumber(int slot) {
  const int n = GetRoleCount();
  int repeatable = 0;
  for (int i = 0; i < n; ++i)
    if (!IsUsedOnce(i)) ++repeatable;
  if (slot + 1 < n) return 1;
  if (repeatable == 0) return 1;
  return (slot + 1 - (n - repeatable)) / repeatable + 1;
}

// Moves to the next slot, making it if needed, and empties it.
void WzdBaseColumnPickPanel::AdvanceSlot() {
  const int n = GetRoleCount();
  std::vector<int> repeatable;
  for (int i = 0; i < n; ++i)
    if (!IsUsedOnce(i)) repeatable.push_back(i);
  const int r = int(repeatable.size());
  const int f = n - r;
  const int next = current_ + 1;
  // 2. The first pass gives every role its slot in order; after it the repeatable roles take
  // turns, counted from the first repeatable role whatever roles stand before them.
  if (next >= int(slots_.size()) || !slots_[size_t(next)]) {
    // With roles 0, 1 and 2, where role 0 is used once, f is 1 and r is 2. Slot 3 takes
    // repeatable[(3 - 1) % 2], which is role 1, and slot 4 takes role 2. The value n stands for no
    // role left, and then current_ stays where it is.
    int role = n;
    if (n > 0 && next < n) role = next;
    else if (r > 0) role = repeatable[size_t((next - f) % r)];
    if (role >= n) {
      UpdateWizardButtons();
      return;
    }
    OptionLocus* option = RoleOption(role);
    if (!option) return;
    if (next >= int(slots_.size())) slots_.resize(size_t(next + 1), nullptr);
    slots_[size_t(next)] = new DataSourceVector(option);
  }
  // 3.
  current_ = next;
  DataSourceVector* slot = slots_[size_t(current_)];
  // The slot may hold a column from before TruncateSlots went back over it.
  slot->Clear();
  // 4.
  QListWidget* list = GetColumnList();
  bool added = false;
  // A slot that already has a line keeps it, and the selection below just moves down one row,
  // stopping at the last.
  if (list && list->count() < current_ + 1) {
    auto* item = new QListWidgetItem(RoleLabel(slot->GetOption()->m_nTextID, GetRepeatNumber(current_ - 1),
                                               QStringLiteral(":")));
    SetItemSlot(item, slot);
    list->addItem(item);
    added = true;
  }
  // 5.
  if (list) {
    if (added) list->setCurrentRow(list->count() - 1);
    else list->setCurrentRow(std::min(list->currentRow() + 1, list->count() - 1));
  }
  OnSlotChanged();
}

// Fills the current slot and replaces its line in the same row. OnRolesAssigned is called after
// every assignment that finds the first round complete, not just the first time, so overrides must
// bear repeated calls.
void WzdBaseColumnPickPanel::SetSlotColumn(const QString& name, int column) {
  // 1.
  QListWidget* list = GetColumnList();
  if (!list || current_ < 0 || current_ >= int(slots_.size()) || !slots_[size_t(current_)]) return;
  DataSourceVector* slot = slots_[size_t(current_)];
  // 2.
  const int row = current_;
  if (row < list->count()) delete list->takeItem(row);
  QString label = RoleLabel(slot->GetOption()->m_nTextID, GetRepeatNumber(current_ - 1), QStringLiteral(": "));
  // 3. Tabs carry the column names to the list's middle.
  const int half = list->viewport()->width() / 2;
  const QFontMetrics metrics(list->font());
  while (metrics.size(Qt::TextExpandTabs, label, half).width() < half - 16) label += u'\t';
  // 4.
  slot->SetName(name);
  slot->SetColumn(column);
  auto* item = new QListWidgetItem(label + name);
  SetItemSlot(item, slot);
  // The list can be shorter than the slot index, in which case the line goes to the end.
  list->insertItem(std::min(row, list->count()), item);
  list->setCurrentItem(item);
  OnSlotChanged();
  // 5.
  if (AreRolesAssigned()) OnRolesAssigned();
}

// Looks at the first n list lines, one per role. Slots of later rounds may be empty without
// holding back the page.
BOOL WzdBaseColumnPickPanel::AreRolesAssigned() {
  QListWidget* list = GetColumnList();
  const int n = GetRoleCount();
  if (!list || list->count() < n) return FALSE;
  for (int i = 0; i < n; ++i) {
    DataSourceVector* slot = SlotOfItem(list->item(i));
    if (!slot || slot->GetColumn() < 0 || slot->GetName().isEmpty()) return FALSE;
  }
  return TRUE;
}

void WzdBaseColumnPickPanel::AddColumnsFromSelection() {
  // 1.
  if (!dataSource_) return;
  WzdFinish* finish = GetWizardSheet() ? GetWizardSheet()->GetFinishAction() : nullptr;
  // 2.
  RECT block{};
  for (BOOL more = dataSource_->GetFirstSelection(&block); more; more = dataSource_->GetNextSelection(&block)) {
    // 3.
    for (int column = block.left; column <= block.right; ++column) {
      QString name;
      dataSource_->GetColumnName(column, name);
      if (current_ < 0) {
        AdvanceSlot();
        // With nothing assigned yet, a single cell is taken as a mere cursor position: it opens
        // the first slot but gives it no column. A block over columns 2 and 3 fills slots 0 and 1.
        // Once a slot is open, a single cell does assign its column.
        if (block.left == block.right && block.top == block.bottom) break;
      }
      // The finish action learns the role first, since SetSlotColumn may call OnRolesAssigned.
      if (finish) finish->SetRole(current_, column, block.top, block.bottom);
      SetSlotColumn(name, column);
      // 4. Past the last role the current slot stays, so the next column overwrites it.
      AdvanceSlot();
    }
  }
}

// Drops the selected line and all below it, then reopens that slot. With five lines and row 2
// selected, two lines and two roles remain, current_ becomes 1, and AdvanceSlot opens slot 2 with
// a fresh line.
void WzdBaseColumnPickPanel::TruncateSlots(QListWidget* list) {
  if (!list) return;
  const int selected = list->currentRow();
  if (selected < 0) return;
  while (list->count() > selected) delete list->takeItem(list->count() - 1);
  if (WzdBaseWizardSheet* sheet = GetWizardSheet())
    if (WzdFinish* finish = sheet->GetFinishAction()) finish->SetRoleCount(selected);
  current_ = selected - 1;
  if (list->count() > 0) list->setCurrentRow(list->count() - 1);
  AdvanceSlot();
}

void WzdBaseColumnPickPanel::UpdateDescription() {
  QLabel* description = GetDescriptionStatic();
  if (!description) return;
  if (GetDescriptionID() == 0) {
    description->hide();
    return;
  }
  const int roles = GetRoleCount();
  // Counts rounds over all roles: with three roles, slot 4 gives 4 / 3 + 1 = 2.
  const int cycle = roles > 0 ? current_ / roles + 1 : 1;
  if (std::optional<QString> text = pwresources::LoadStringResource(int32_t(GetDescriptionID())))
    description->setText(FormatNumber(*text + QStringLiteral(":"), cycle));
  description->show();
}

LRESULT WzdBaseColumnPickPanel::OnDataClick(WPARAM, LPARAM lParam) {
  const int x = int(uint16_t(lParam & 0xFFFF));
  const int y = int(uint16_t((lParam >> 16) & 0xFFFF));
  // The selection is read again in full on each hit, whichever cell was clicked.
  if (dataSource_ && dataSource_->HitTest(x, y)) AddColumnsFromSelection();
  return 1;
}

LRESULT WzdBaseColumnPickPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WZM_DATACLICK: return OnDataClick(wParam, lParam);
    case WM_DESTROY:
      // The panel object can outlive its window, and the watch posts to that window's handle.
      if (ClickWatch* watch = ClickWatch::Instance(); watch && watch->Page() == this) watch->Remove();
      return WzdBaseWizardPanel::WindowProc(message, wParam, lParam);
    default: return WzdBaseWizardPanel::WindowProc(message, wParam, lParam);
  }
}
