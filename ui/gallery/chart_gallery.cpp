/*
 * Runs the dialog in which a chart type or a library template is picked. BuildWindow swaps
 * placeholders for the real list, tree and library box; OnInitDialog then fills them, restores the
 * saved settings and creates views_, which shows the entries held by items_. Clicks arrive in
 * OnCommand, are read into the m_ members with UpdateData and refresh the views when a filter
 * value has changed. OnOK works out the chosen library and saves the settings while the controls
 * still exist. The canvases and data range come from the owner window by message, the libraries
 * from the library bar.
 */
#include "ui/gallery/chart_gallery.h"

#include <QApplication>
#include <QBitmap>
#include <QComboBox>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPaintEvent>
#include <QPushButton>
#include <QTreeWidget>

#include "app/main_frame.h"
#include "app/pw_app.h"
#include "core/user_guide.h"
#include "core/commands.h"
#include "core/pwmessages.h"
#include "platform/input/input.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/exceptions.h"
#include "platform/profile/profile.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/win32/keys.h"
#include "ui/gallery/chart_list_ctrl.h"
#include "ui/gallery/custom_library_box.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"
#include "views/drawing_wnd_input.h"
#include "core/view_messages.h"

IMPLEMENT_DYNAMIC(CChartGallery, CDialog)

namespace {

constexpr int kStrWizardCaption = 929;
constexpr int kStrClickToDisplay = 1131;
constexpr int kStrThumbnailError = 3432;
constexpr int kStrCurrentCanvas = 4003;
constexpr int kStrNewCanvas = 4004;
constexpr int kWizardBitmap = 234;
constexpr WPARAM kWizardNotification = 1;
// The name message carries no length, so the owner has to keep each canvas name within this many
// UTF-16 units.
constexpr int kCanvasNameUnits = 256;
constexpr UINT kWmHelp = 0x0053;

// The nine group switches in the order of the settings' text "Chart Groups" after "all groups".
constexpr int kGroupSwitchIds[] = {kGalleryCheckBar,     kGalleryCheckLine,  kGalleryCheckScatter,
                                   kGalleryCheckArea,    kGalleryCheckPie,   kGalleryCheckTable,
                                   kGalleryCheckContour, kGalleryCheckStatistics, kGalleryCheckVector};
// These switches are disabled while the 3D button is chosen; their check marks stay as they are.
constexpr int k2DOnlySwitchIds[] = {kGalleryCheckPie, kGalleryCheckTable, kGalleryCheckStatistics,
                                    kGalleryCheckVector};

QString Section() { return QString::fromLatin1(kGallerySection); }

QString LoadTextOr(int id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

void RegisterTemplate(UINT id) {
  // A template is registered once per id; later galleries find it and leave it alone.
  if (FindDialogTemplate(id)) return;
  using C = DialogItemClass;
  constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
  // The first radio button of a set adds WS_GROUP, and the set runs up to the next item with that
  // style. DDX_Radio counts within such a set, so moving an item or dropping a WS_GROUP changes
  // the numbers stored in m_dimension, m_view and m_chartFont.
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON;
  DialogTemplate t;
  t.cx = 382;
  t.cy = 305;
  t.caption = QStringLiteral("グラフギャラリー");
  const QString targetLabel =
      id == kGalleryTemplateLarge ? QStringLiteral("プロットする場所 :") : QStringLiteral("プロットする場所(&P):");
  // The list, tree and custom-library box are placed here and made by the gallery itself.
  t.items = {
      {C::Static, -1, QStringLiteral("表示方法 :"), 7, 7, 42, 8, SS_LEFT},
      {C::Button, kGalleryViewThumbnails, QStringLiteral("サムネール(&T)"), 52, 6, 62, 10, kRadio | WS_GROUP | WS_TABSTOP},
      {C::Button, kGalleryViewGrouped, QStringLiteral("一覧(&L)"), 118, 6, 50, 10, kRadio},
      {C::Static, kGalleryTree, QString(), 7, 19, 232, 160, WS_GROUP},
      {C::Static, kGalleryList, QString(), 7, 19, 232, 160, WS_GROUP},
      {C::Static, kGallerySelectedName, QString(), 7, 182, 232, 11, SS_CENTER},
      {C::Button, kGalleryDescriptionBox, QStringLiteral(" 説明 "), 7, 196, 232, 58, BS_GROUPBOX},
      {C::Button, kGalleryChartBox, QStringLiteral(" グラフ "), 246, 4, 129, 92, BS_GROUPBOX},
      {C::Button, kGallery2D, QStringLiteral("平面(&D)"), 252, 15, 56, 10, kRadio | WS_GROUP | WS_TABSTOP},
      {C::Button, kGallery3D, QStringLiteral("立体(&H)"), 313, 15, 56, 10, kRadio},
      {C::Button, kGalleryAllGroups, QStringLiteral("すべて(&A)"), 252, 30, 117, 10, kCheck | WS_GROUP},
      {C::Button, kGalleryCheckBar, QStringLiteral("棒(&1)"), 252, 42, 58, 10, kCheck},
      {C::Button, kGalleryCheckLine, QStringLiteral("折れ線(&2)"), 252, 52, 58, 10, kCheck},
      {C::Button, kGalleryCheckScatter, QStringLiteral("散布図(&3)"), 252, 62, 58, 10, kCheck},
      {C::Button, kGalleryCheckArea, QStringLiteral("領域(&4)"), 252, 72, 58, 10, kCheck},
      {C::Button, kGalleryCheckPie, QStringLiteral("円(&5)"), 252, 82, 58, 10, kCheck},
      {C::Button, kGalleryCheckTable, QStringLiteral("表(&6)"), 313, 42, 58, 10, kCheck},
      {C::Button, kGalleryCheckContour, QStringLiteral("等高線(&7)"), 313, 52, 58, 10, kCheck},
      {C::Button, kGalleryCheckStatistics, QStringLiteral("統計(&8)"), 313, 62, 58, 10, kCheck},
      {C::Button, kGalleryCheckVector, QStringLiteral("ベクトル(&9)"), 313, 72, 58, 10, kCheck},
      {C::Button, -1, QStringLiteral(" ソース "), 246, 98, 129, 84, BS_GROUPBOX},
      {C::Button, kGalleryBasic, QStringLiteral("基本グラフ(&B)"), 252, 109, 117, 10, kCheck},
      {C::Button, kGallerySpecial, QStringLiteral("特殊グラフ(&S)"), 252, 120, 117, 10, kCheck},
      {C::Button, kGalleryCustom, QStringLiteral("カスタム(&C)"), 252, 131, 117, 10, kCheck},
      {C::Static, kGalleryCustomLabel, QStringLiteral("カスタムライブラリ(&E):"), 252, 143, 117, 8, SS_LEFT},
      {C::Static, kGalleryCustomBox, QString(), 252, 152, 117, 12, WS_TABSTOP},
      {C::Button, kGalleryOpenLibrary, QStringLiteral("ライブラリを開く(&N)..."), 252, 166, 117, 13, WS_TABSTOP},
      {C::Button, -1, QStringLiteral(" グラフのオプション "), 246, 184, 129, 72, BS_GROUPBOX},
      {C::Static, -1, targetLabel, 252, 194, 117, 8, SS_LEFT},
      {C::ComboBox, kGalleryTargetBox, QString(), 252, 203, 117, 12, CBS_DROPDOWNLIST | WS_TABSTOP},
      {C::Button, kGalleryAutoPlot, QStringLiteral("自動プロット(&O)"), 252, 217, 117, 9, kCheck},
      {C::Button, kGalleryUseAllData, QStringLiteral("全データ使用(&U)"), 252, 226, 117, 9, kCheck},
      {C::Button, kGallerySampleData, QStringLiteral("サンプルデータ(&M)"), 252, 235, 117, 9, kCheck},
      {C::Button, kGallerySetAxisTitles, QStringLiteral("軸の表題の設定(&X)"), 252, 244, 117, 9, kCheck},
      {C::Button, kGalleryWizardButton, QStringLiteral("グラフウィザード(&W)..."), 320, 240, 55, 13, WS_TABSTOP},
      {C::Button, IDOK, QStringLiteral("OK"), 320, 259, 55, 13, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP},
      {C::Button, IDCANCEL, QStringLiteral("キャンセル"), 320, 274, 55, 13, WS_TABSTOP},
      {C::Button, kGalleryHelpButton, QStringLiteral("ヘルプ"), 320, 289, 55, 13, WS_TABSTOP},
      {C::Button, -1, QStringLiteral("グラフのフォント"), 7, 258, 306, 42, BS_GROUPBOX},
      {C::Button, kGalleryTemplateFont,
       QStringLiteral("グラフで使用するフォントは元々テンプレートで使われているものを使用する"), 13, 269, 296, 10,
       kRadio | WS_GROUP | WS_TABSTOP},
      {C::Button, kGalleryPreferenceFont,
       QStringLiteral("グラフで使用するフォントは基本設定内でグラフのフォントとして指定したものを使用する"), 13, 284,
       296, 10, kRadio},
  };
  RegisterDialogTemplate(id, std::move(t));
}

}  // namespace

UINT ChartGalleryTemplateId() {
  // A dialog font with base units 19 or more high takes the large template: 16 gives the small
  // one, 20 the large one. The constructor calls this while initialising its base class, so the
  // template is registered before CDialog is given its id.
  const UINT id = DialogBaseUnits().height() >= 19 ? kGalleryTemplateLarge : kGalleryTemplateSmall;
  RegisterTemplate(id);
  return id;
}

// The gallery's paint message: its own drawing over the dialog's background, under the controls.
class GalleryPaintFilter : public QObject {
 public:
  GalleryPaintFilter(CChartGallery* gallery, QObject* parent) : QObject(parent), gallery_(gallery) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    // The painter closes at the end of this block, before the dialog handles the same event, since
    // a widget takes one active painter at a time. Returning false lets that handling go on.
    if (event->type() == QEvent::Paint && watched == gallery_->GetSafeWidget()) {
      QPainter painter(gallery_->GetSafeWidget());
      gallery_->PaintGallery(&painter);
    }
    return false;
  }

 private:
  CChartGallery* gallery_;
};

CChartGallery::CChartGallery(CWnd* parent)
    : CDialog(ChartGalleryTemplateId(), parent), items_(std::make_unique<GalleryItems>(this)) {
  // The dialog is parented to the top-level window that holds the parent's widget, not to the
  // child view itself.
  if (parent && parent->m_hWnd)
    if (QWidget* widget = pwmessages::WindowWidget(parent->m_hWnd)) SetParentWidget(widget->window());
}

CChartGallery::~CChartGallery() {
  // The views hold a bare pointer to the items, so they go first.
  views_.reset();
  items_->FreeItems();
}

// This and Tree give null until BuildWindow has replaced the placeholders, because the casts fail
// on a widget of another class.
CChartListCtrl* CChartGallery::List() const { return dynamic_cast<CChartListCtrl*>(GetDlgItem(kGalleryList)); }
QTreeWidget* CChartGallery::Tree() const { return qobject_cast<QTreeWidget*>(GetDlgItem(kGalleryTree)); }
CCheckCombo* CChartGallery::CustomBox() const { return pwgallery::CustomLibraryBoxOf(GetDlgItem(kGalleryCustomBox)); }
QComboBox* CChartGallery::CustomCombo() const { return pwgallery::BoxCombo(CustomBox()); }

void CChartGallery::BuildWindow() {
  CDialog::BuildWindow();
  QWidget* dialog = GetSafeWidget();
  if (!dialog) return;
  // The placeholders of the list, the tree and the custom-library box become those controls.
  auto replace = [&](int id, QWidget* made) {
    // The new control takes over the placeholder's rectangle and its place in the stacking order,
    // which is why the placeholder is deleted after both have been copied. AddDlgItem then ties
    // the id to the new control, so later GetDlgItem calls find it.
    QWidget* placeholder = GetDlgItem(id);
    made->setParent(dialog);
    made->setFont(DialogFont());
    if (placeholder) {
      made->setGeometry(placeholder->geometry());
      made->stackUnder(placeholder);
      delete placeholder;
    }
    AddDlgItem(id, made);
  };
  auto* tree = new QTreeWidget;
  tree->setObjectName(QStringLiteral("GalleryTree"));
  replace(kGalleryTree, tree);
  tree->hide();
  auto* list = new CChartListCtrl;
  list->setObjectName(QStringLiteral("GalleryList"));
  replace(kGalleryList, list);
  // The thumbnails stand in columns of four (see the views' fill); the list shows whole columns.
  list->FitColumns(list->geometry(), kGalleryThumbnailRows);
  // The box is made from its placeholder's geometry, so this must come before the replace call
  // that deletes the placeholder.
  QWidget* box = pwgallery::BoxWidget(
      pwgallery::MakeCustomLibraryBox(dialog, GetDlgItem(kGalleryCustomBox)->geometry(), kGalleryCustomBox));
  box->setObjectName(QStringLiteral("GalleryCustomLibraries"));
  replace(kGalleryCustomBox, box);
  if (auto* name = qobject_cast<QLabel*>(GetDlgItem(kGallerySelectedName))) {
    name->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    name->setAlignment(Qt::AlignCenter);
  }
  // In the template this button lies at 320..375 by 240..253 and overlaps the axis-titles switch
  // at 252..369 by 244..253, so the two cannot both be shown there.
  GetDlgItem(kGalleryWizardButton)->hide();
  paintFilter_ = new GalleryPaintFilter(this, dialog);
  dialog->installEventFilter(paintFilter_);
}

intptr_t CChartGallery::DoModal() {
  try {
    return CDialog::DoModal();
  } catch (...) {
    // The item table could not be built: the dialog does not open.
    views_.reset();
    // The views were dropped first because they work on the list and tree that are destroyed here.
    // The exception then goes on to the caller of DoModal.
    DestroyWidget();
    DestroyWindow();
    throw;
  }
}

// Gives 0 when there is no owner or its window has gone. The callers read that as no canvases,
// current index 0 and no data range, so the gallery also works without an owner.
LRESULT CChartGallery::AskOwner(UINT message, WPARAM wParam, LPARAM lParam) const {
  if (!owner_ || !pwmessages::IsWindow(owner_)) return 0;
  return pwmessages::SendMessage(owner_, message, wParam, lParam);
}

LibMgrBar* CChartGallery::FindLibraryBar() const {
  // A bar that was handed over wins over the main frame's. Null is a normal result: the special
  // source is then disabled and the custom list stays empty.
  if (givenBar_) return givenBar_;
  const CPWApp* app = GetPWApp();
  if (auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr) return main->GetLibraryMgrBar();
  return nullptr;
}

// The file name without folder and last extension: C:\Charts\My.Set.lib gives My.Set, and a name
// without a dot stays whole.
QString CChartGallery::LibraryEntryText(const CPWLibrary* library) {
  QString path = library->GetPath();
  path.replace(u'\\', u'/');
  QString name = path.mid(path.lastIndexOf(u'/') + 1);
  const int dot = int(name.lastIndexOf(u'.'));
  if (dot >= 0) name.truncate(dot);
  return name;
}

// Inserts in alphabetical order without regard to case, after entries with an equal name. With
// Area and Line in the box, Bar stops at Line and becomes entry 1, which moves Line to 2. Entry
// numbers taken before a call may therefore be out of date after it.
int CChartGallery::AddCustomEntry(CPWLibrary* library) {
  QComboBox* box = CustomCombo();
  const QString text = LibraryEntryText(library);
  int at = 0;
  while (at < box->count() && QString::compare(box->itemText(at), text, Qt::CaseInsensitive) <= 0) ++at;
  // Inserting into an empty combo box makes the new entry current, which would otherwise send a
  // selection signal.
  const QSignalBlocker quiet(box);
  // The entry keeps the library's bare address and does not own it, so the library must live as
  // long as its entry.
  box->insertItem(at, text, QVariant::fromValue<quintptr>(quintptr(library)));
  return at;
}

// Compares addresses, not paths, so another object for the same file is not found; -1 means no
// entry.
int CChartGallery::FindCustomBoxEntry(const CPWLibrary* library) const {
  for (int i = 0; i < GetCustomLibraryCount(); ++i)
    if (GetCustomLibrary(i) == library) return i;
  return -1;
}

int CChartGallery::GetCustomLibraryCount() const {
  const QComboBox* box = CustomCombo();
  return box ? box->count() : 0;
}

CPWLibrary* CChartGallery::GetCustomLibrary(int entry) const {
  const QComboBox* box = CustomCombo();
  if (!box || entry < 0 || entry >= box->count()) return nullptr;
  return reinterpret_cast<CPWLibrary*>(box->itemData(entry).value<quintptr>());
}

bool CChartGallery::IsCustomLibraryChecked(int entry) const {
  return pwgallery::IsEntryChecked(CustomBox(), entry);
}

// m_allGroups is left out: OnAllGroupsClick copies it into the nine group members, and those alone
// carry the choice to the filter.
GalleryFilter CChartGallery::GetFilter() const {
  GalleryFilter f;
  f.dimension = m_dimension;
  f.bar = m_bar;
  f.line = m_line;
  f.scatter = m_scatter;
  f.area = m_area;
  f.pie = m_pie;
  f.table = m_table;
  f.contour = m_contour;
  f.statistics = m_statistics;
  f.vector = m_vector;
  f.basicCharts = m_basic;
  f.specialCharts = m_special;
  f.custom = m_custom;
  f.view = m_view;
  return f;
}

void CChartGallery::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  // A radio set is stored as the index of its pressed button: m_dimension is 0 for 2D and 1 for
  // 3D, m_view 0 for thumbnails and 1 for the grouped list, m_chartFont 0 for the template's font
  // and 1 for the preference font.
  DDX_Radio(dx, kGallery2D, m_dimension);
  DDX_Check(dx, kGalleryAllGroups, m_allGroups);
  DDX_Check(dx, kGalleryCheckBar, m_bar);
  DDX_Check(dx, kGalleryCheckLine, m_line);
  DDX_Check(dx, kGalleryCheckScatter, m_scatter);
  DDX_Check(dx, kGalleryCheckArea, m_area);
  DDX_Check(dx, kGalleryCheckPie, m_pie);
  DDX_Check(dx, kGalleryCheckTable, m_table);
  DDX_Check(dx, kGalleryCheckContour, m_contour);
  DDX_Check(dx, kGalleryCheckStatistics, m_statistics);
  DDX_Check(dx, kGalleryCheckVector, m_vector);
  DDX_Check(dx, kGalleryBasic, m_basic);
  DDX_Check(dx, kGallerySpecial, m_special);
  DDX_Check(dx, kGalleryCustom, m_custom);
  DDX_Radio(dx, kGalleryViewThumbnails, m_view);
  DDX_Check(dx, kGalleryAutoPlot, m_autoPlot);
  DDX_Check(dx, kGalleryUseAllData, m_useAllData);
  DDX_Check(dx, kGallerySampleData, m_sampleData);
  DDX_Check(dx, kGallerySetAxisTitles, m_setAxisTitles);
  DDX_Radio(dx, kGalleryTemplateFont, m_chartFont);
  DDX_Text(dx, kGallerySelectedName, m_selectedName);
}

// The steps build on one another: the target and library boxes are filled before LoadSettings
// looks up saved names in them, and the item table exists before the last selection is searched.
// The result is FALSE when a last chart type was saved, which tells the dialog code to leave the
// focus where it is.
BOOL CChartGallery::OnInitDialog() {
  // 1.
  CDialog::OnInitDialog();
  SetPaletteChartContext(0, 0, 0);
  // 2.
  if (GetDlgItem(kGalleryWizardButton)) {
    SetDlgItemText(kGalleryWizardButton, LoadTextOr(kStrWizardCaption, "Chart Wizard") + QStringLiteral("... "));
    wizardButton_.SetBitmapId(kWizardBitmap);
    if (!wizardButton_.IsAttached()) wizardButton_.SubclassDlgItem(this, kGalleryWizardButton);
  }
  // 3.
  items_->CreateImageLists();
  // The views take the list and tree made by BuildWindow. Until this object exists OnCommand hands
  // everything to the base class, so notifications sent during the earlier steps do no harm.
  views_ = std::make_unique<GalleryViews>(this, items_.get(), List(), Tree());
  views_->SetUp();
  // 4.
  UpdateData(FALSE);
  // 5.
  CComboBox target;
  target.Attach(this, kGalleryTargetBox);
  target.ResetContent();
  if (const auto text = pwresources::LoadStringResource(kStrCurrentCanvas))
    target.SetItemData(target.AddString(*text), uintptr_t(intptr_t(kGalleryCurrentCanvas)));
  if (const auto text = pwresources::LoadStringResource(kStrNewCanvas))
    target.SetItemData(target.AddString(*text), uintptr_t(intptr_t(kGalleryNewCanvas)));
  // The item data holds the canvas index or one of the two fixed values, so OnTargetChange does
  // not depend on the row, which shifts when one of the two texts does not load.
  const int canvases = int(AskOwner(PWM_VIEWCANVASCOUNT, 0, 0));
  for (int i = 0; i < canvases; ++i) {
    char16_t name[kCanvasNameUnits] = {};
    // A refused name ends the list; the canvases after it are not offered.
    if (!AskOwner(PWM_GETCANVASNAME, WPARAM(i), LPARAM(reinterpret_cast<intptr_t>(name)))) break;
    // Ends the text even if the owner filled the whole buffer.
    name[kCanvasNameUnits - 1] = 0;
    target.SetItemData(target.AddString(QString::fromUtf16(name)), uintptr_t(intptr_t(i)));
  }
  targetCanvas_ = int32_t(AskOwner(PWM_VIEWCURRENTINDEX, 0, 0));
  target.SetCurSel(0);
  // 6.
  {
    const QSignalBlocker quiet(CustomCombo());
    CustomCombo()->clear();
  }
  // Ticks in the box are reported to this window and arrive in WindowProc as ToggleMessage.
  pwgallery::SetToggleOwner(CustomBox(), m_hWnd);
  bar_ = FindLibraryBar();
  pwgallery::SetClosedText(CustomBox(), LoadTextOr(kStrClickToDisplay, "(Click to display)"));
  if (bar_)
    for (CPWWinLibrary* library : bar_->GetLibraries()) AddCustomEntry(library);
  // 7. Tool tips are always on.
  // 8.
  int32_t lastType = -1, lastSource = 0, lastItemId = 0;
  // Needs the canvas rows and library entries added above, since the saved target and ticks are
  // matched against them.
  LoadSettings(&lastType, &lastSource, &lastItemId);
  // 9.
  special_ = bar_ ? bar_->GetSpecialLibrary() : nullptr;
  if (!special_) {
    // The member and the check box are both cleared, because the next UpdateData(TRUE) would read
    // a set box back into the member.
    m_special = 0;
    CheckDlgButton(kGallerySpecial, FALSE);
    EnableDlgItem(kGallerySpecial, FALSE);
  }
  // 10.
  if (!items_->HasTable() && !items_->BuildItems()) {
    pwui::MessageBox(m_hWnd, LoadTextOr(kStrThumbnailError, "The gallery's thumbnails could not be read."),
                     QString(), MB_OK | MB_ICONERROR);
    // Leaves OnInitDialog for the catch in DoModal, which takes the half-built dialog down and
    // throws again.
    AfxThrowMemoryException();
  }
  // 11.
  EnableCustomControls(m_custom != 0);
  // 12.
  if (lastType >= 0) {
    // A negative type means that no chart was selected when the settings were saved, so nothing is
    // looked up.
    items_->SetSelection(items_->FindGalleryItem(lastType, lastSource, lastItemId, false));
    if (m_dimension == 1) Enable2DOnlySwitches(false);
  }
  // 13.
  UpdateData(TRUE);
  views_->OnViewSwitch();
  // 14.
  if (m_useAllData) {
    // Using all data needs a range with some width and height. An owner that does not answer, or
    // an empty rectangle, turns the saved switch off again, in the member and on screen.
    RECT data{};
    if (!AskOwner(PWM_VIEWUSEDDATARECT, WPARAM(reinterpret_cast<intptr_t>(&data)), 0) || data.right <= data.left ||
        data.bottom <= data.top) {
      m_useAllData = 0;
      CheckDlgButton(kGalleryUseAllData, FALSE);
    }
  }
  // 15.
  UpdateFontChoice();
  // 16.
  return lastType < 0;
}

// A missing number reads as -1 and a missing or short text fails its length test, and in both
// cases the member keeps the value it had. The last selection goes back through the pointers,
// because the item table needed to find it may not exist yet.
void CChartGallery::LoadSettings(int32_t* lastType, int32_t* lastSource, int32_t* lastItemId) {
  const QString s = Section();
  if (const int v = pwprofile::GetProfileInt(s, QStringLiteral("2D3D Seln"), -1); v >= 0) m_dimension = v;
  if (const int v = pwprofile::GetProfileInt(s, QStringLiteral("Chart Font Seln"), -1); v >= 0) m_chartFont = v;
  // Any character other than 0 counts as on.
  auto on = [](const QString& text, int i) { return text[i] != u'0' ? 1 : 0; };
  if (const QString g = pwprofile::GetProfileString(s, QStringLiteral("Chart Groups")); g.size() > 9) {
    // The digits stand in this order, which differs from that of kGroupSwitchIds, and SaveSettings
    // must write them the same way. The text 0110000000 turns on area and bar and leaves the rest
    // off.
    int* order[] = {&m_allGroups, &m_area, &m_bar, &m_contour, &m_line, &m_pie, &m_scatter, &m_statistics, &m_table,
                    &m_vector};
    for (int i = 0; i < 10; ++i) *order[i] = on(g, i);
  }
  if (const int v = pwprofile::GetProfileInt(s, QStringLiteral("Proto View"), -1); v >= 0) m_view = v;
  if (const QString c = pwprofile::GetProfileString(s, QStringLiteral("Chart Sources")); c.size() > 2) {
    m_basic = on(c, 0);
    m_special = on(c, 1);
    m_custom = on(c, 2);
  }
  // With no custom library in the box the source would have nothing to show, so a saved 1 is
  // dropped.
  if (GetCustomLibraryCount() == 0) m_custom = 0;
  // Digit 0, the sample-data switch, is not read back, so the value given through SetSampleData
  // stands. From 1011 come auto plot off, axis titles on and all data on.
  if (const QString m = pwprofile::GetProfileString(s, QStringLiteral("Misc Entries")); m.size() > 3) {
    m_autoPlot = on(m, 1);
    m_setAxisTitles = on(m, 2);
    m_useAllData = on(m, 3);
  }
  // Must come before OnTargetChange below, which starts with UpdateData(TRUE) and would overwrite
  // the loaded members with the old state of the controls.
  UpdateData(FALSE);
  if (const QString slide = pwprofile::GetProfileString(s, QStringLiteral("Target Slide")); !slide.isEmpty()) {
    CComboBox target;
    target.Attach(this, kGalleryTargetBox);
    // The target is found by its text, as a canvas index may mean another canvas by now. The first
    // match wins, and without a match the selection stays on the first row.
    for (int i = 0; i < target.GetCount(); ++i) {
      if (target.GetLBText(i) != slide) continue;
      target.SetCurSel(i);
      OnTargetChange();
      break;
    }
  }
  RestoreLibraryChecks();
  *lastType = pwprofile::GetProfileInt(s, QStringLiteral("Last Chart Seln"), -1);
  *lastSource = pwprofile::GetProfileInt(s, QStringLiteral("Last Library"), 0);
  *lastItemId = pwprofile::GetProfileInt(s, QStringLiteral("Library Item No"), 0);
}

// Reads the controls first, so it has to run before the window is taken down; without a window the
// members are saved as they stand and the target is left as stored.
void CChartGallery::SaveSettings() {
  if (IsWindowMade()) UpdateData(TRUE);
  const QString s = Section();
  pwprofile::WriteProfileInt(s, QStringLiteral("2D3D Seln"), m_dimension);
  pwprofile::WriteProfileInt(s, QStringLiteral("Chart Font Seln"), m_chartFont);
  pwprofile::WriteProfileString(s, QStringLiteral("Chart Groups"),
                                QString::asprintf("%d%d%d%d%d%d%d%d%d%d", m_allGroups, m_area, m_bar, m_contour, m_line,
                                                  m_pie, m_scatter, m_statistics, m_table, m_vector));
  pwprofile::WriteProfileInt(s, QStringLiteral("Proto View"), m_view);
  pwprofile::WriteProfileString(s, QStringLiteral("Chart Sources"),
                                QString::asprintf("%d%d%d", m_basic, m_special, m_custom));
  pwprofile::WriteProfileString(s, QStringLiteral("Misc Entries"),
                                QString::asprintf("%d%d%d%d", m_sampleData, m_autoPlot, m_setAxisTitles, m_useAllData));
  if (IsWindowMade()) {
    CComboBox target;
    target.Attach(this, kGalleryTargetBox);
    if (const int sel = target.GetCurSel(); sel >= 0)
      pwprofile::WriteProfileString(s, QStringLiteral("Target Slide"), target.GetLBText(sel));
  }
  SaveLibraryChecks();
  const GalleryItem* selection = items_->Selection();
  // With nothing selected -1 is stored, which OnInitDialog takes as no last chart.
  pwprofile::WriteProfileInt(s, QStringLiteral("Last Chart Seln"), selection ? selection->chartType : -1);
  pwprofile::WriteProfileInt(s, QStringLiteral("Last Library"), selection ? selection->source : 0);
  pwprofile::WriteProfileInt(s, QStringLiteral("Library Item No"), selection ? selection->itemId : 0);
}

// Stores the paths of the ticked libraries as Library 1, Library 2 and so on, without gaps, since
// reading stops at the first empty entry.
void CChartGallery::SaveLibraryChecks() {
  const QString s = Section();
  // The old entries go first. If five were stored and two are ticked now, numbers 3 to 5 would
  // otherwise remain and be ticked again on the next load.
  for (int n = 1;; ++n) {
    const QString key = QString::asprintf("Library %d", n);
    if (pwprofile::GetProfileString(s, key).isEmpty()) break;
    pwprofile::DeleteProfileEntry(s, key);
  }
  int n = 0;
  for (int i = 0; i < GetCustomLibraryCount(); ++i)
    if (IsCustomLibraryChecked(i))
      if (const CPWLibrary* library = GetCustomLibrary(i))
        pwprofile::WriteProfileString(s, QString::asprintf("Library %d", ++n), library->GetPath());
}

// Makes the ticks match the stored paths exactly. The box is changed by toggling, so the set ticks
// are cleared first and a library is toggled on only if it is still off; a path stored twice would
// otherwise undo itself.
void CChartGallery::RestoreLibraryChecks() {
  CCheckCombo* box = CustomBox();
  if (!box) return;
  for (int i = 0; i < GetCustomLibraryCount(); ++i)
    if (IsCustomLibraryChecked(i)) pwgallery::ToggleEntryCheck(box, i);
  const QString s = Section();
  for (int n = 1;; ++n) {
    const QString path = pwprofile::GetProfileString(s, QString::asprintf("Library %d", n));
    if (path.isEmpty()) break;
    for (int i = 0; i < GetCustomLibraryCount(); ++i) {
      const CPWLibrary* library = GetCustomLibrary(i);
      // Paths name files: two spellings of one file are the same library.
      if (!library || !IsSameLibraryFile(library->GetPath(), path)) continue;
      if (!IsCustomLibraryChecked(i)) pwgallery::ToggleEntryCheck(box, i);
      // One entry per stored path is enough; a path that fits no entry is skipped.
      break;
    }
  }
  pwgallery::BoxWidget(box)->update();
}

void CChartGallery::OnOK() {
  UpdateData(TRUE);
  // The selection keeps a source number, not a library pointer. It is resolved now because the
  // custom libraries are read from the box, which goes away with the dialog. A built-in chart
  // leaves chosen_ null.
  chosen_ = nullptr;
  if (const GalleryItem* selection = items_->Selection()) {
    if (selection->source == kGallerySourceSpecial) {
      chosen_ = special_;
    } else if (selection->source != kGallerySourceBuiltIn) {
      for (int i = 0; i < GetCustomLibraryCount() && !chosen_; ++i)
        if (CPWLibrary* library = GetCustomLibrary(i); library && library->GetLibraryId() == selection->source)
          chosen_ = library;
    }
  }
  // Before EndDialog, since saving reads the controls.
  SaveSettings();
  EndDialog(IDOK);
}

void CChartGallery::UpdateFontChoice() {
  const GalleryItem* selection = items_->Selection();
  // For a library item both fonts can be chosen, and the choice made so far is left alone.
  if (selection && selection->source != kGallerySourceBuiltIn) {
    EnableDlgItem(kGalleryTemplateFont, TRUE);
    EnableDlgItem(kGalleryPreferenceFont, TRUE);
    return;
  }
  // A built-in chart type always takes the preference chart font.
  EnableDlgItem(kGalleryTemplateFont, FALSE);
  CheckDlgButton(kGalleryTemplateFont, FALSE);
  EnableDlgItem(kGalleryPreferenceFont, TRUE);
  CheckDlgButton(kGalleryPreferenceFont, TRUE);
  // Kept in step with the two buttons set above, so that a later UpdateData in either direction
  // does not change the choice back.
  m_chartFont = 1;
}

int32_t CChartGallery::GetSelectedChartType() const {
  const GalleryItem* selection = items_->Selection();
  return selection ? selection->chartType : -1;
}

bool CChartGallery::IsLibraryItemSelected() const {
  const GalleryItem* selection = items_->Selection();
  return selection && selection->source != kGallerySourceBuiltIn;
}

// A custom item is found through chosen_, which OnOK sets, so before OK this gives false for it; a
// special item is found at once. Either output pointer may be null, and on false neither is
// written.
bool CChartGallery::GetSelectedLibraryItem(CPWLibrary** library, int32_t* itemId) const {
  const GalleryItem* selection = items_->Selection();
  if (!selection || selection->source == kGallerySourceBuiltIn) return false;
  CPWLibrary* found = selection->source == kGallerySourceSpecial ? special_ : chosen_;
  if (!found) return false;
  if (library) *library = found;
  if (itemId) *itemId = selection->itemId;
  return true;
}

// Also depends on chosen_, so it is false before OK and for a built-in chart. The sample-data
// switch must be on and the template must carry the cell-table flag.
bool CChartGallery::SelectedItemHasData() const {
  const GalleryItem* selection = items_->Selection();
  if (!m_sampleData || !chosen_ || !selection) return false;
  LibraryTemplate t{};
  return chosen_->FindItem(selection->itemId, &t) && (t.contentFlags & kTemplateCellTables) != 0;
}

void CChartGallery::EnableOK(bool enable) { EnableDlgItem(IDOK, enable ? TRUE : FALSE); }

void CChartGallery::ShowSelectedName(const QString& name) {
  m_selectedName = name;
  // Writes all the exchanged members to the controls, not just the name, so a click that had not
  // yet been read with UpdateData(TRUE) would be undone here.
  UpdateData(FALSE);
}

void CChartGallery::ShowGroupSwitches(bool show) {
  if (QWidget* all = GetDlgItem(kGalleryAllGroups)) all->setVisible(show);
  for (int id : kGroupSwitchIds)
    if (QWidget* w = GetDlgItem(id)) w->setVisible(show);
}

bool CChartGallery::IsFocusInCustomLibraryBox() const {
  const QWidget* focus = QApplication::focusWidget();
  const QWidget* box = CustomCombo();
  // The focus may sit on a child of the combo box, such as its edit line, so descendants count
  // too.
  return focus && box && (focus == box || box->isAncestorOf(focus));
}

QRect CChartGallery::ControlRect(int id) const {
  const QWidget* w = GetDlgItem(id);
  return w ? w->geometry() : QRect();
}

void CChartGallery::InvalidatePreview() {
  // The same inset of 10 at left and right as chartArea in PaintAreas; the two must agree, or
  // parts of the preview would not be repainted.
  if (QWidget* dialog = GetSafeWidget()) dialog->update(ControlRect(kGalleryChartBox).adjusted(10, 0, -10, 0));
}

void CChartGallery::InvalidateDescription() {
  if (QWidget* dialog = GetSafeWidget()) dialog->update(ControlRect(kGalleryDescriptionBox));
}

QFont CChartGallery::GetDialogFont() const { return DialogFont(); }

GalleryPaintAreas CChartGallery::PaintAreas() const {
  GalleryPaintAreas areas;
  areas.chartArea = ControlRect(kGalleryChartBox).adjusted(10, 0, -10, 0);
  const QRect flat = ControlRect(kGallery2D), all = ControlRect(kGalleryAllGroups);
  // Top plus height, because QRect::bottom() gives one less.
  const int flatBottom = flat.top() + flat.height();
  // Two pixels above the middle of the gap: with the 2D button ending at 50 and the all-groups box
  // starting at 60, the line lies at 50 + 5 - 2 = 53.
  areas.separatorY = flatBottom + (all.top() - flatBottom) / 2 - 2;
  areas.descriptionBox = ControlRect(kGalleryDescriptionBox);
  return areas;
}

void CChartGallery::PaintGallery(QPainter* painter) {
  // The paint filter is installed in BuildWindow, so a paint event may come before OnInitDialog
  // has made the views.
  if (views_) views_->PaintGallery(painter, PaintAreas());
}

void CChartGallery::EnableCustomControls(bool enable) {
  for (int id : {kGalleryCustomLabel, kGalleryCustomBox, kGalleryOpenLibrary}) EnableDlgItem(id, enable ? TRUE : FALSE);
}

void CChartGallery::Enable2DOnlySwitches(bool enable) {
  for (int id : k2DOnlySwitchIds) EnableDlgItem(id, enable ? TRUE : FALSE);
}

// Gives null for an id that is not one of the nine groups, the all-groups box included. OnCommand
// uses that as its test; the other callers use the result unchecked and must pass a group id.
int* CChartGallery::GroupSwitchMember(int id) {
  switch (id) {
    case kGalleryCheckBar: return &m_bar;
    case kGalleryCheckLine: return &m_line;
    case kGalleryCheckScatter: return &m_scatter;
    case kGalleryCheckArea: return &m_area;
    case kGalleryCheckPie: return &m_pie;
    case kGalleryCheckTable: return &m_table;
    case kGalleryCheckContour: return &m_contour;
    case kGalleryCheckStatistics: return &m_statistics;
    case kGalleryCheckVector: return &m_vector;
    default: return nullptr;
  }
}

void CChartGallery::OnDimensionClick(int id) {
  // Clicking the button already pressed also sends a click, so the old value is kept and compared
  // to spare a refresh that would change nothing.
  const int before = m_dimension;
  UpdateData(TRUE);
  Enable2DOnlySwitches(id == kGallery2D);
  if (m_dimension != before) views_->RefreshView();
}

void CChartGallery::OnAllGroupsClick() {
  const int before = m_allGroups;
  UpdateData(TRUE);
  if (m_allGroups == before) return;
  // Sets the disabled switches as well, so in 3D the four 2D-only groups follow the box too. The
  // members are then written to the controls in one go.
  for (int id : kGroupSwitchIds) *GroupSwitchMember(id) = m_allGroups;
  UpdateData(FALSE);
  views_->RefreshView();
}

void CChartGallery::OnGroupSwitchClick(int id) {
  const int before = *GroupSwitchMember(id);
  UpdateData(TRUE);
  int all = 1;
  // The all-groups box is on exactly when all nine are. Turning line off from a full set makes
  // this 0 and clears the box; turning it on again sets it.
  for (int other : kGroupSwitchIds) all &= *GroupSwitchMember(other) ? 1 : 0;
  if (all != m_allGroups) {
    m_allGroups = all;
    CheckDlgButton(kGalleryAllGroups, all);
  }
  if (*GroupSwitchMember(id) != before) views_->RefreshView();
}

void CChartGallery::OnSourceClick(int id) {
  const int before = id == kGalleryBasic ? m_basic : m_special;
  UpdateData(TRUE);
  if ((id == kGalleryBasic ? m_basic : m_special) != before) views_->RefreshView();
}

void CChartGallery::OnCustomClick() {
  const int before = m_custom;
  UpdateData(TRUE);
  if (m_custom == before) return;
  EnableCustomControls(m_custom != 0);
  views_->RefreshView();
}

void CChartGallery::OnTargetChange() {
  UpdateData(TRUE);
  CComboBox target;
  target.Attach(this, kGalleryTargetBox);
  const int sel = target.GetCurSel();
  if (sel < 0) return;
  targetCanvas_ = int32_t(intptr_t(target.GetItemData(sel)));
  // The entry for the current canvas is turned into that canvas's index at once, so targetCanvas_
  // does not follow a later change of the current canvas.
  if (targetCanvas_ == kGalleryCurrentCanvas) targetCanvas_ = int32_t(AskOwner(PWM_VIEWCURRENTINDEX, 0, 0));
}

// A library that is already in the box just gets its tick. For a new one the ticks are written to
// the profile, the entry is inserted and the ticks are read back by path, because the insertion
// may move other entries to new rows.
void CChartGallery::OnOpenLibrary() {
  // 1.
  if (!bar_ || !bar_->OpenLibraryFile(this)) return;
  // 2.
  SaveLibraryChecks();
  // 3.
  CPWLibrary* library = bar_->GetLastOpenedLibrary();
  if (!library) return;
  CCheckCombo* box = CustomBox();
  // 4.
  if (const int entry = FindCustomBoxEntry(library); entry >= 0) {
    if (!IsCustomLibraryChecked(entry)) pwgallery::ToggleEntryCheck(box, entry);
    views_->RefreshView();
    return;
  }
  // 5.
  AddCustomEntry(library);
  RestoreLibraryChecks();
  // The table was built without the new library, so it is built again before the views refresh.
  items_->BuildItems();
  // The stored ticks date from before the entry existed, so the new library is ticked separately,
  // and after the restore, which clears ticks that are not stored.
  if (const int entry = FindCustomBoxEntry(library); entry >= 0 && !IsCustomLibraryChecked(entry))
    pwgallery::ToggleEntryCheck(box, entry);
  views_->RefreshView();
}

void CChartGallery::OnWizardButton() {
  // Saved explicitly, since the dialog ends here as cancelled and does not pass through OnOK.
  SaveSettings();
  EndDialog(IDCANCEL);
  const CPWApp* app = GetPWApp();
  CWnd* frame = nullptr;
  // When embedded the command goes to the main window itself, otherwise to the active document
  // window. With neither, the dialog just closes.
  if (app && app->IsRunEmbedded()) {
    frame = app->m_pMainWnd;
  } else if (auto* main = app ? dynamic_cast<CMainFrame*>(app->m_pMainWnd) : nullptr) {
    frame = main->MDIGetActive();
  }
  if (frame && frame->m_hWnd)
    pwmessages::PostMessage(frame->m_hWnd, WM_COMMAND, WPARAM(MAKELONG(WORD(ID_PW_CHART_WIZARD), WORD(kWizardNotification))),
                            0);
}

void CChartGallery::OnHelp() { OpenUserGuide(kGalleryHelpTopic); }

BOOL CChartGallery::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && msg->wParam == WPARAM(VK_F1)) {
    // The top bit of a key state means that the key is down; after the OR one pressed modifier is
    // enough to set it. F1 with a modifier goes on to the base class.
    const bool modifier = (pwinput::GetAsyncKeyState(VK_SHIFT) | pwinput::GetAsyncKeyState(VK_CONTROL) |
                           pwinput::GetAsyncKeyState(VK_MENU)) & 0x8000;
    if (!modifier) {
      OnHelp();
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

BOOL CChartGallery::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (!views_) return CDialog::OnCommand(wParam, lParam);
  if (code == CBN_SELCHANGE) {
    if (id == kGalleryTargetBox) {
      OnTargetChange();
      return TRUE;
    }
    if (id == kGalleryCustomBox) {
      // Picking a row in the library box does not change the filter; a changed tick arrives as
      // ToggleMessage instead.
      views_->ReselectThumbnail();
      return TRUE;
    }
  }
  if (code != BN_CLICKED) return CDialog::OnCommand(wParam, lParam);
  switch (id) {
    case kGallery2D:
    case kGallery3D: OnDimensionClick(id); return TRUE;
    case kGalleryAllGroups: OnAllGroupsClick(); return TRUE;
    case kGalleryBasic:
    case kGallerySpecial: OnSourceClick(id); return TRUE;
    case kGalleryCustom: OnCustomClick(); return TRUE;
    case kGalleryAutoPlot:
    case kGalleryUseAllData:
    case kGallerySampleData:
    case kGallerySetAxisTitles:
    case kGalleryTemplateFont:
    // These switches do not filter the list, so reading them is enough and the views stay as they
    // are.
    case kGalleryPreferenceFont: UpdateData(TRUE); return TRUE;
    case kGalleryOpenLibrary: OnOpenLibrary(); return TRUE;
    case kGalleryViewThumbnails:
      UpdateData(TRUE);
      views_->OnViewSwitch();
      return TRUE;
    case kGalleryViewGrouped:
      // Both view buttons end in the thumbnails case above, where UpdateData reads which one is
      // pressed. Here the work waits for a posted message, so this click is finished before the
      // view changes.
      pwmessages::PostMessage(m_hWnd, WM_COMMAND, WPARAM(MAKELONG(WORD(kGalleryViewThumbnails), BN_CLICKED)), 0);
      return TRUE;
    case kGalleryHelpButton: OnHelp(); return TRUE;
    case kGalleryWizardButton: OnWizardButton(); return TRUE;
    default: break;
  }
  // Ids that belong to no group fall through to the base class, which thus still receives OK and
  // Cancel.
  if (GroupSwitchMember(id)) {
    OnGroupSwitchClick(id);
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CChartGallery::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_GALLERYEMPTYHINT:
      if (views_) views_->OnEmptyHint();
      return 0;
    case kWmHelp:
      OnHelp();
      return 1;
    default:
      // The message number comes from a function call, so it is compared here and not in a case
      // label.
      if (message == pwgallery::ToggleMessage()) {
        if (views_) views_->RefreshView();
        return 0;
      }
      return CDialog::WindowProc(message, wParam, lParam);
  }
}

intptr_t RunChartGalleryForView(CWnd* view, HWND viewWindow, bool sampleData) {
  CChartGallery gallery(view);
  // The switch and the owner must be set before DoModal, as OnInitDialog shows the one and
  // questions the other.
  gallery.SetSampleData(sampleData);
  gallery.SetOwner(viewWindow);
  return gallery.DoModal();
}
