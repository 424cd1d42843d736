/*
 * Edits the plot symbols of a chart's series, or the table of default symbols, in one dialog; the
 * constructor used decides which. BuildLevelArrays copies the symbols into one array per level,
 * current_ points at the array shown and currentSeries_ at the first selected entry. Handlers
 * change the selected entries, flag their rows and enable Apply, and ApplySymbols writes the
 * arrays out. Library pictures are the exception: they enter the chart when picked and are removed
 * on Cancel. The list icons and the sample are drawn from the same arrays, so entries must be
 * changed before the previews are refreshed.
 */
#include "ui/dialogs/symbol_dlg.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstring>
#include <initializer_list>

#include "app/main_frame.h"
#include "core/user_guide.h"
#include "chart/types/chart_pictures.h"
#include "chart/types/chart_statistics.h"
#include "core/core_vars.h"
#include "core/font_services.h"
#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/overlay_settings.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/codepage/codepage.h"
#include "platform/gdi/gdi.h"
#include "platform/mfc/dialog_template.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "platform/fonts/fonts.h"
#include "platform/messages/window_dc.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/win_app.h"
#include "platform/win32/metrics.h"
#include "platform/win32/nls.h"
#include "platform/win32/keys.h"
#include "platform/win32/wtoi.h"
#include "toolbox/memory.h"
#include "ui/controls/flat_combo.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CSymbolDlg, CCancelDialog)

namespace {

using D = CSymbolDlg;

constexpr int kSeriesNameString = 940;
constexpr int kColourTitleString = 2546;
constexpr int kColourOption = 4;
constexpr int kTypeHighLow = 10, kTypeRange = 20, kTypeBox = 53, kTypeDensity1 = 75, kTypeDensity2 = 76;
constexpr int kTypeFloatingStacked1 = 72, kTypeFloatingStacked2 = 73, kTypeNoPictures = 16;
constexpr int kPreferencesChartType = 9;
constexpr int kPreferencesElementType = 21;
constexpr int16_t kFallbackSymbolCharacter = 49;
// Rows of the preferences list take six colours in turn from here, 114 to 119.
constexpr uint8_t kFirstPreferencesColour = 114;
constexpr int kRowsBeforeScrollBar = 7;
constexpr int kSymbolFontString = 951;
constexpr int kBadSizeString = 3492;
// Only the two lowest bits are used by MakeLookBoxes: 3 is a drop-down list without typing, 2 a
// drop-down with an edit field.
constexpr DWORD kFontBoxStyle = 0x50030003, kSizeBoxStyle = 0x50030002;
constexpr int kFontDropExtra = 120, kSizeDropExtra = 80;
constexpr int kListImageSize = 16, kListSymbolSize = 10;
// Floor for a size picked from the list; typed sizes are checked against their own two limits in
// OnSizeKillFocus.
constexpr int kSmallestListedSize = 4;
constexpr int kSymbolCharSet = 2;

bool In(int32_t v, std::initializer_list<int32_t> list) { return std::find(list.begin(), list.end(), v) != list.end(); }

// A missing string gives an empty text, which callers must be ready for.
QString Text(int id) { return pwresources::LoadStringResource(id).value_or(QString()); }

RECT PixelRect(int x, int y, int cx, int cy) {
  // QRect's right and bottom are the last pixels inside, while a RECT ends one past them. A mapped
  // rectangle at 160 with width 40 has right() 199 and must give 200.
  const QRect r = MapDialogRect(QRect(x, y, cx, cy));
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

// Where the two picker buttons sit, in dialog units.
constexpr int kColourAt[4] = {160, 103, 40, 14};
constexpr int kSymbolAt[4] = {230, 103, 28, 14};

// Several items only reserve a place. BuildWindow replaces the static kIdSeries by the list,
// MakeLookBoxes replaces both combo boxes, and HookLibraryBar covers the picture button. The
// colour and symbol buttons are not in the template and are created in OnInitDialog.
void RegisterTemplate() {
  if (FindDialogTemplate(kSymbolTemplate)) return;
  using C = DialogItemClass;
  constexpr DWORD kRadio = BS_AUTORADIOBUTTON | WS_TABSTOP;
  DialogTemplate t;
  t.cx = 325;
  t.cy = 186;
  t.caption = QStringLiteral("記号");
  // The order of the radio buttons is their DDX_Radio index. The level group counts 0 to 2 from
  // kIdHigh, the style group 0 to 3 from kIdBuiltIn; moving one changes what m_levelRadio and
  // m_styleRadio mean.
  t.items = {
      {C::Static, D::kIdSeries, QString(), 7, 7, 110, 172, SS_LEFT},
      {C::Button, D::kIdHigh, QStringLiteral("高(&H)"), 122, 7, 36, 10, kRadio | WS_GROUP},
      {C::Button, D::kIdMiddle, QStringLiteral("中(&M)"), 160, 7, 36, 10, kRadio},
      {C::Button, D::kIdLow, QStringLiteral("低(&L)"), 198, 7, 36, 10, kRadio},
      {C::Button, D::kIdStyleGroup, QStringLiteral(" スタイル "), 122, 20, 140, 70, BS_GROUPBOX},
      {C::Button, D::kIdBuiltIn, QStringLiteral("Plotwell組み込み記号(&D)"), 128, 31, 128, 10, kRadio | WS_GROUP},
      // The two captions are as wide as the CJK face needs; the font box and picture button
      // beside them start that much later and end where they did.
      {C::Button, D::kIdFont, QStringLiteral("フォント(&F):"), 128, 45, 53, 10, kRadio},
      {C::Button, D::kIdPicture, QStringLiteral("ライブラリの絵柄(&B):"), 128, 59, 81, 10, kRadio | WS_DISABLED},
      {C::Button, D::kIdNone, QStringLiteral("なし(&N)"), 128, 73, 60, 10, kRadio},
      {C::ComboBox, D::kIdFontBox, QString(), 182, 44, 76, 12, CBS_DROPDOWNLIST | WS_TABSTOP | WS_GROUP},
      {C::Button, D::kIdPictureButton, QString(), 210, 57, 48, 14, WS_TABSTOP | WS_DISABLED},
      {C::Button, D::kIdLookGroup, QStringLiteral(" 外観 "), 122, 93, 140, 56, BS_GROUPBOX},
      {C::Static, D::kIdColourLabel, QStringLiteral("色(&O):"), 128, 106, 30, 8, SS_LEFT},
      {C::Static, D::kIdSizeLabel, QStringLiteral("サイズ(&S):"), 128, 122, 30, 8, SS_LEFT},
      {C::ComboBox, D::kIdSizeBox, QString(), 160, 120, 40, 12, CBS_DROPDOWN | WS_TABSTOP},
      {C::Static, D::kIdCharLabel, QStringLiteral("文字(&C):"), 205, 106, 25, 8, SS_LEFT},
      {C::Static, D::kIdKeyLabel, QStringLiteral("キー(&K):"), 205, 122, 25, 8, SS_LEFT},
      {C::Edit, D::kIdKey, QString(), 230, 120, 28, 12, WS_TABSTOP},
      {C::Button, D::kIdSample, QStringLiteral(" サンプル "), 122, 152, 140, 27, BS_GROUPBOX},
      {C::Button, D::kIdOK, QStringLiteral("OK"), 268, 7, 50, 14, BS_DEFPUSHBUTTON | WS_TABSTOP},
      {C::Button, D::kIdCancel, QStringLiteral("キャンセル"), 268, 25, 50, 14, WS_TABSTOP},
      {C::Button, D::kIdApply, QStringLiteral("適用(&A)"), 268, 43, 50, 14, WS_TABSTOP | WS_DISABLED},
      {C::Button, D::kIdHelpButton, QStringLiteral("ヘルプ"), 268, 61, 50, 14, WS_TABSTOP},
  };
  RegisterDialogTemplate(kSymbolTemplate, std::move(t));
}

// The leading decimal number of a text as the C library reads it (blanks before it skipped, a
// sign), 0 when there is none.
int LeadingNumber(const QString& text) { return Wtoi(text); }

// The search goes on behind the inserted number, so inserted text is not searched again. "%d
// (%d-%d)" with 200, 4 and 99 gives "200 (4-99)"; values left over when the places run out are
// dropped.
QString FormatInts(QString format, std::initializer_list<int> values) {
  qsizetype at = 0;
  for (int v : values) {
    at = format.indexOf(QStringLiteral("%d"), at);
    if (at < 0) break;
    const QString number = QString::number(v);
    format.replace(at, 2, number);
    at += number.size();
  }
  return format;
}

// The sample and the separator paint through the dialog; the panes take no input.
class SymbolPane : public QWidget {
 public:
  SymbolPane(QWidget* parent, CSymbolDlg* dialog, bool sample) : QWidget(parent), dialog_(dialog), sample_(sample) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    // The dialog paints in the coordinates of the pane's parent. Shifting by the pane's position
    // makes a point at (130, 240) land on the pane's own corner when the pane stands there.
    painter.translate(-pos());
    if (sample_)
      dialog_->PaintSample(painter);
    else
      dialog_->PaintSeparator(painter);
  }

 private:
  CSymbolDlg* dialog_;
  bool sample_;
};

// The preferences record's bytes from offset on, when it holds length of them.
uint8_t* PrefsBytes(size_t offset, size_t length) {
  // The result points into the handle's block, so it is used at once and fetched again for the
  // next field instead of being kept. A block of 100 bytes serves offset 98 with length 2, but
  // gives null for length 4.
  Handle prefs = GetPrefsHandle();
  if (!prefs || !*prefs || size_t(pwml_GetHandleSize(prefs)) < offset + length) return nullptr;
  return reinterpret_cast<uint8_t*>(*prefs) + offset;
}

}  // namespace

SymbolFormat ToSymbolFormat(const SeriesSymbol& s) {
  SymbolFormat f{};
  f.font = s.font;
  // The record has one byte for the size, so sizes must stay below 256: 300 would become 44.
  f.size = uint8_t(s.size);
  f.colour = s.colour;
  f.symbol = s.symbol;
  f.flags = s.flags;
  f.picture = s.picture;
  f.pictureByte1 = s.pictureByte1;
  f.pictureByte2 = s.pictureByte2;
  f.charSetWord = s.charSetWord;
  return f;
}

// The read mark is not set here. GetSeriesSymbols sets it after a successful read, and
// ApplySymbols writes only entries that carry it.
SeriesSymbol FromSymbolFormat(const SymbolFormat& f) {
  SeriesSymbol s;
  s.font = f.font;
  s.size = f.size;
  s.symbol = f.symbol;
  s.colour = f.colour;
  s.flags = f.flags;
  s.picture = f.picture;
  s.pictureByte1 = f.pictureByte1;
  s.pictureByte2 = f.pictureByte2;
  s.charSetWord = f.charSetWord;
  return s;
}

int GetSeriesKind(const SeriesSymbol& s) {
  // A series without a symbol is 5 whatever its flags say, so this test comes first. The others
  // are 2 built in, 3 font and 4 picture; 0 and 1 are left for GetSelectionKind. The picture flag
  // counts only together with the built-in flag.
  if (s.symbol == -1) return 5;
  if ((s.flags & kSymbolFlagBuiltIn) && (s.flags & kSymbolFlagPicture)) return 4;
  if (s.flags & kSymbolFlagBuiltIn) return 2;
  return 3;
}

// The table is stored as five columns, not as one record per series. Words lie at twice the index
// and bytes at the index, so for the third series the font is at +4 and the size at +2 of their
// columns. On false the caller's table is untouched.
bool LoadDefaultSymbolTable(DefaultSymbolTable* t) {
  if (!t || !PrefsBytes(kPrefsSymbolCharSetsAt, 2 * kDefaultSymbolCount)) return false;
  for (int i = 0; i < kDefaultSymbolCount; ++i) {
    const size_t w = size_t(2 * i), b = size_t(i);
    t->fonts[i] = pwbytes::GetI16LE(PrefsBytes(kPrefsSymbolFontsAt + w, 2));
    t->symbols[i] = pwbytes::GetI16LE(PrefsBytes(kPrefsSymbolCharsAt + w, 2));
    t->sizes[i] = *PrefsBytes(kPrefsSymbolSizesAt + b, 1);
    t->charSetWords[i] = pwbytes::GetI16LE(PrefsBytes(kPrefsSymbolCharSetsAt + w, 2));
    t->flags[i] = *PrefsBytes(kPrefsSymbolFlagsAt + b, 1);
  }
  return true;
}

// Values go into the preferences block in memory. A symbol of -1 is written as the word FFFF and
// comes back as -1, because loading reads it as a signed number.
bool StoreDefaultSymbolTable(const DefaultSymbolTable& t) {
  if (!PrefsBytes(kPrefsSymbolCharSetsAt, 2 * kDefaultSymbolCount)) return false;
  for (int i = 0; i < kDefaultSymbolCount; ++i) {
    const size_t w = size_t(2 * i), b = size_t(i);
    pwbytes::PutU16LE(PrefsBytes(kPrefsSymbolFontsAt + w, 2), uint16_t(t.fonts[i]));
    pwbytes::PutU16LE(PrefsBytes(kPrefsSymbolCharsAt + w, 2), uint16_t(t.symbols[i]));
    *PrefsBytes(kPrefsSymbolSizesAt + b, 1) = t.sizes[i];
    pwbytes::PutU16LE(PrefsBytes(kPrefsSymbolCharSetsAt + w, 2), uint16_t(t.charSetWords[i]));
    *PrefsBytes(kPrefsSymbolFlagsAt + b, 1) = t.flags[i];
  }
  return true;
}

int16_t DefaultSymbolCharacter(int series) {
  // Series count from 1 here: series 3 reads the word at +4. Numbers outside the table and a
  // missing record give the fallback character.
  if (series < 1 || series > kDefaultSymbolCount) return kFallbackSymbolCharacter;
  const uint8_t* p = PrefsBytes(kPrefsSymbolCharsAt + size_t(2 * (series - 1)), 2);
  return p ? pwbytes::GetI16LE(p) : kFallbackSymbolCharacter;
}

bool HasSymbols(int32_t type) {
  return In(type, {3, 9, 10, 14, 16, 20, 22, 24, 26, 27, 28, 30, 37, 41, 42, 53, 57, 58, 59, 60, 61, 62, 75, 76});
}

// Levels 0 and 2 share element type 21. SetupLevels goes the other way, from 64 to level 1 and
// from 65 to level 3, so the two must agree.
int16_t LevelElementType(int level) { return level == 1 ? 64 : level == 3 ? 65 : 21; }

// An ordinary chart has level 0 alone, high-low has 1 and 3, and range has 1, 2 and 3. Levels that
// do not exist keep an empty array.
bool LevelExists(int level, int32_t type) {
  switch (level) {
    case 0: return type != kTypeHighLow && type != kTypeRange;
    case 1:
    case 3: return type == kTypeHighLow || type == kTypeRange;
    case 2: return type == kTypeRange;
    default: return false;
  }
}

int SymbolCodeForCharacter(char16_t ch, int charSet) {
  // Outside the symbol set the code is that of page 932. "A" gives 65 and the half-width katakana
  // "ｱ" gives 177, but a kanji takes two bytes and is refused with -1.
  const UINT page = charSet == kSymbolCharSet ? CP_SYMBOL : 932;
  const WCHAR wide = WCHAR(ch);
  char bytes[4] = {};
  BOOL lossy = FALSE;
  const int n = pwcodepage::WideCharToMultiByte(page, 0, &wide, 1, bytes, int(sizeof bytes), nullptr, &lossy);
  if (n != 1 || lossy) return -1;
  // The cast through uint8_t keeps codes from 128 up positive, so they cannot be taken for the -1
  // of a refusal.
  return uint8_t(bytes[0]);
}

// The overlay begins at series f, counted from 1. With n = 5 and f = 4 the base has 3 series and
// the overlay 2. If the base type shows no symbols, the count is 2 and the offset 3, so row 0
// stands for the fourth series.
int ListedSymbolSeries(int n, int f, int32_t baseType, int32_t overlayType, int32_t ownType, int* offset) {
  int count = 0;
  const bool floatingStacked = ownType == kTypeFloatingStacked1 || ownType == kTypeFloatingStacked2;
  if (HasSymbols(baseType))
    count += f - 1;
  else if (offset)
    *offset = f - 1;
  // For the floating stacked types OnInitDialog has already taken one off n, and the extra 1 puts
  // it back: six series arrive as 5, and with f = 4 the overlay still counts 5 - 4 + 2 = 3.
  if (HasSymbols(overlayType)) count += floatingStacked ? n - f + 2 : n - f + 1;
  return count;
}

// ---- construction ----

CSymbolDlg::CSymbolDlg(CWnd* parent, int series, int32_t chartType, int32_t elementType, PWDrawingWindow* window)
    : CCancelDialog(kSymbolTemplate, parent),
      elementType_(elementType),
      selectedSeries_(series - 1),
      window_(window),
      chartType_(chartType) {
  // The caller counts series from 1 and selectedSeries_ from 0. The window is borrowed, and its
  // canvas is asked for anew wherever it is needed.
  RegisterTemplate();
}

CSymbolDlg::CSymbolDlg(CWnd* parent, DefaultSymbolTable* table)
    : CCancelDialog(kSymbolTemplate, parent),
      elementType_(kPreferencesElementType),
      selectedSeries_(-1),
      chartType_(kPreferencesChartType),
      listed_(kDefaultSymbolCount),
      preferences_(true),
      table_(table) {
  // The table belongs to the caller and must outlive the dialog, since ApplySymbols copies the
  // entries back into it. The preferences use the ordinary chart type 9, so they have level 0
  // only.
  RegisterTemplate();
}

CSymbolDlg::~CSymbolDlg() {
  // The buttons are members with windows of their own, which are taken down before the fonts and
  // bitmaps are released.
  symbolButton_.DestroyWindow();
  pictureButton_.DestroyWindow();
  colourButton_.DestroyWindow();
  FreeFontList(fonts_);
  if (listBitmap_) DeleteObject(listBitmap_);
  if (sampleBitmap_) DeleteObject(sampleBitmap_);
  listBitmap_ = sampleBitmap_ = 0;
}

void CSymbolDlg::DoDataExchange(CDataExchange* dx) {
  // m_styleRadio is 0 built in, 1 font, 2 picture and 3 none; m_levelRadio is the level less 1. In
  // both, -1 stands for no button.
  CCancelDialog::DoDataExchange(dx);
  DDX_Radio(dx, kIdBuiltIn, m_styleRadio);
  DDX_Radio(dx, kIdHigh, m_levelRadio);
}

void CSymbolDlg::BuildWindow() {
  CCancelDialog::BuildWindow();
  QWidget* dialog = GetSafeWidget();
  QWidget* place = GetDlgItem(kIdSeries);
  if (!dialog || !place) return;
  auto* list = new QListWidget(dialog);
  list->setFont(DialogFont());
  list->setGeometry(place->geometry());
  // Several series may be selected at once, which is why the handlers loop over SelectedItems.
  list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  list->setIconSize(QSize(16, 16));
  // The list takes the placeholder's place in the stacking order, so this has to happen before the
  // placeholder is deleted.
  list->stackUnder(place);
  delete place;
  AddDlgItem(kIdSeries, list);
  QObject::connect(list, &QListWidget::itemSelectionChanged, list, [this] {
    // Set while the code itself fills or selects rows, so that those changes do not run the
    // handler.
    if (filling_) return;
    // Only an item that became selected counts, as the list's item-changed note has it.
    const std::vector<int> now = SelectedItems();
    // Going from rows {0, 1} to {1} gains nothing, while going from {0} to {0, 1} gains row 1 and
    // runs OnSeriesChanged.
    bool gained = false;
    for (int i : now)
      if (std::find(lastSelection_.begin(), lastSelection_.end(), i) == lastSelection_.end()) gained = true;
    lastSelection_ = now;
    if (gained) OnSeriesChanged();
  });
}

QListWidget* CSymbolDlg::SeriesList() const { return qobject_cast<QListWidget*>(GetDlgItem(kIdSeries)); }

// Rows come in ascending order, and GetSelectionKind relies on this when it takes the first one as
// the current series. Row i is entry i of current_ and series offset_ + i of the chart.
std::vector<int> CSymbolDlg::SelectedItems() const {
  std::vector<int> items;
  if (QListWidget* list = SeriesList())
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->isSelected()) items.push_back(i);
  return items;
}

// The colour, symbol and picture buttons are windows made in OnInitDialog, so they are enabled
// directly and only once they exist. The picture id also has a hidden template button behind it,
// and both are kept in the same state.
void CSymbolDlg::EnableControl(int id, bool on) {
  if (id == kIdColour) {
    if (colourButton_.Window().Exists()) colourButton_.EnableWindow(on);
  } else if (id == kIdSymbolButton) {
    if (symbolButton_.Window().Exists()) symbolButton_.EnableWindow(on);
  } else if (id == kIdPictureButton) {
    EnableDlgItem(id, on);
    if (pictureButton_.Window().Exists()) pictureButton_.EnableWindow(on);
  } else {
    EnableDlgItem(id, on);
  }
}

bool CSymbolDlg::IsControlEnabled(int id) const {
  if (id == kIdColour) return colourButton_.IsWindowEnabled();
  if (id == kIdSymbolButton) return symbolButton_.IsWindowEnabled();
  // Until HookLibraryBar has made the real button, the template's button answers for it.
  if (id == kIdPictureButton && const_cast<CLibPictoButton&>(pictureButton_).Window().Exists()) return pictureButton_.IsWindowEnabled();
  return IsDlgItemEnabled(id);
}

// The state of Apply doubles as the mark for unapplied changes, which the OK command tests. Focus
// moves to OK on disabling, so it does not stay on a disabled button.
BOOL CSymbolDlg::EnableApply(BOOL enable) {
  const BOOL was = IsDlgItemEnabled(kIdApply);
  EnableDlgItem(kIdApply, enable);
  if (!enable)
    if (QWidget* ok = GetDlgItem(kIdOK)) ok->setFocus();
  return was;
}

// ---- the series and their levels ----

bool CSymbolDlg::GetSeriesSymbols(int16_t elementType, std::vector<SeriesSymbol>& out, int first, int count) {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas) return false;
  // Both the count and the array's size limit the loop. A failure stops it with false, and the
  // entries read before stay marked as read.
  for (int j = 0; j < count && size_t(j) < out.size(); ++j) {
    SymbolFormat f{};
    if (!GetSeriesSymbol(canvas, elementType, &f, int16_t(first + j))) return false;
    out[size_t(j)] = FromSymbolFormat(f);
    out[size_t(j)].read = true;
  }
  return true;
}

void CSymbolDlg::BuildLevelArrays() {
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  // In an overlay chart the base or the overlay may have no symbols. The rows are then fewer than
  // the series, and offset_ holds how many series come before the first row.
  if (!preferences_ && canvas && canvas->GetCurrentOverlayType() != 0) {
    OverlaySettings o{};
    if (canvas->GetOverlaySettings(chartId_, &o)) {
      // 1. to 3.
      const int count = ListedSymbolSeries(listed_, o.firstSeries, o.baseType, o.overlayType,
                                           canvas->GetChartTypeOfChart(chartId_), &offset_);
      // 4.
      if (count != 0) listed_ = count;
      // 5.
      if (selectedSeries_ < offset_) selectedSeries_ = offset_;
    }
  }
  if (listed_ <= 0) return;
  const int32_t type = preferences_ ? kPreferencesChartType : chartType_;
  for (int level = 0; level < kLevels; ++level) {
    levels_[size_t(level)].clear();
    hasLevel_[size_t(level)] = LevelExists(level, type);
    if (!hasLevel_[size_t(level)]) continue;
    std::vector<SeriesSymbol>& array = levels_[size_t(level)];
    // The arrays get their full size here and are not resized by the handlers, so current_ and
    // currentSeries_ may point into them.
    array.assign(size_t(listed_), SeriesSymbol{});
    if (preferences_) {
      for (int j = 0; j < listed_ && table_; ++j) {
        SeriesSymbol& s = array[size_t(j)];
        s.font = table_->fonts[j];
        s.symbol = table_->symbols[j];
        s.size = table_->sizes[j];
        s.charSetWord = table_->charSetWords[j];
        s.flags = table_->flags[j];
        // The table holds no colours, so the rows get them in rotation for display: row 7 has 114
        // + 1 = 115.
        s.colour = uint8_t(kFirstPreferencesColour + j % 6);
        s.read = true;
      }
    } else {
      // A series that cannot be read leaves it and the later ones unread.
      GetSeriesSymbols(LevelElementType(level), array, offset_, listed_);
    }
  }
}

// currentSeries_ pointed into the array of the earlier level, so it is cleared. The next
// GetSelectionKind with a selected row sets it again.
void CSymbolDlg::SelectLevelArray() {
  current_ = &levels_[size_t(level_)];
  currentSeries_ = nullptr;
}

void CSymbolDlg::SetupLevels() {
  // Element type 65 opens the dialog on the low level; for high-low, anything else opens on high.
  // There is no middle level for this type, so its button is disabled.
  if (chartType_ == kTypeHighLow) {
    level_ = elementType_ == 65 ? 3 : 1;
    EnableDlgItem(kIdMiddle, FALSE);
    CheckDlgButton(level_ == 3 ? kIdLow : kIdHigh, TRUE);
  } else if (chartType_ == kTypeRange) {
    level_ = elementType_ == 65 ? 3 : elementType_ == 64 ? 1 : 2;
    CheckDlgButton(level_ == 1 ? kIdHigh : level_ == 2 ? kIdMiddle : kIdLow, TRUE);
  } else {
    level_ = 0;
    for (int id : {kIdHigh, kIdMiddle, kIdLow}) {
      EnableDlgItem(id, FALSE);
      if (QWidget* w = GetDlgItem(id)) w->hide();
    }
  }
  // Level 3 gives radio 2. Level 0 gives -1, which sets no button; its three buttons are hidden
  // anyway.
  m_levelRadio = level_ - 1;
  UpdateData(FALSE);
  SelectLevelArray();
}

void CSymbolDlg::FillSeriesList() {
  QListWidget* list = SeriesList();
  if (!list) return;
  filling_ = true;
  list->clear();
  const int scroll = listed_ > kRowsBeforeScrollBar ? list->verticalScrollBar()->sizeHint().width() : 0;
  (void)scroll;  // the column is the list's own width
  for (int i = 0; i < listed_; ++i) {
    QString name;
    if (preferences_) {
      name = Text(kSeriesNameString);
      // The string carries one "%d" for the row's number, so the third row gets 3. Without the
      // string the bare number is shown.
      name = name.isEmpty() ? QString::number(i + 1) : QString(name).replace(QStringLiteral("%d"), QString::number(i + 1));
    } else if (window_) {
      char16_t buffer[257] = {};
      // Series names count from 1: with offset 3, row 0 asks for series 4. The extra element of
      // the buffer leaves room for the end mark.
      if (window_->GetSeriesName(offset_ + i + 1, buffer, 256)) name = QString::fromUtf16(buffer);
    }
    // A row is added even when no name was found, because row numbers must keep matching the
    // entries of current_.
    list->addItem(name);
  }
  filling_ = false;
  lastSelection_.clear();
  list->viewport()->update();
}

// Returns 0 for no selection, 1 for mixed kinds, -1 for a row without an entry, else the kind all
// selected rows share. As a side effect it sets multiple_ and takes the first selected row as
// currentSeries_ and selectedSeries_. With nothing selected, those two keep their earlier values.
int CSymbolDlg::GetSelectionKind() {
  multiple_ = false;
  int first = 0;
  bool mixed = false;
  bool any = false;
  for (int i : SelectedItems()) {
    if (!current_ || i >= int(current_->size())) return -1;
    const int kind = GetSeriesKind((*current_)[size_t(i)]);
    if (!any) {
      any = true;
      first = kind;
      currentSeries_ = &(*current_)[size_t(i)];
      selectedSeries_ = offset_ + i;
    } else {
      multiple_ = true;
      if (kind != first) mixed = true;
    }
  }
  return mixed ? 1 : first;
}

// The style handlers pass false because the user has just set the radio button. The others pass
// true, so that the radio buttons follow the entries. The entries must already hold the new style,
// since the kind is read from them.
int CSymbolDlg::UpdateStyleControls(bool radioUpdate) {
  // 1.
  const bool pictures = CanUseLibraryPictures();
  if (chartType_ == kTypeNoPictures) {
    EnableDlgItem(kIdPicture, FALSE);
  } else {
    EnableDlgItem(kIdPicture, pictures);
    EnablePictureButton(pictures);
  }
  // 2.
  const int kind = GetSelectionKind();
  if (kind < 0) return 0;
  // 3.
  const bool onStar = !preferences_ && chartType_ != kTypeDensity1 && chartType_ != kTypeDensity2;
  // A label follows its control. Colour is not offered in the preferences, nor for the two density
  // types, and the picture button also needs a library that has pictures.
  auto set = [&](bool colour, bool size, bool font, bool picture, bool symbol, bool key) {
    EnableControl(kIdColour, colour);
    EnableControl(kIdColourLabel, colour);
    EnableControl(kIdSizeBox, size);
    EnableControl(kIdSizeLabel, size);
    EnableControl(kIdFontBox, font);
    EnableControl(kIdPictureButton, picture && pictures);
    EnableControl(kIdSymbolButton, symbol);
    EnableControl(kIdCharLabel, symbol);
    EnableControl(kIdKey, key);
    EnableControl(kIdKeyLabel, key);
  };
  // The value is the kind less 1 and the radio index one less again: a font symbol is kind 3,
  // value 2, radio 1. A mixed selection gives radio -1 and leaves the other controls as they were,
  // since it does not call set.
  switch (kind) {
    case 1: styleValue_ = 0; break;
    case 2: styleValue_ = 1; set(onStar, true, false, false, true, true); break;
    case 3: styleValue_ = 2; set(onStar, true, true, false, true, true); break;
    case 4: styleValue_ = 3; set(onStar, true, false, true, false, false); break;
    case 5: styleValue_ = 4; set(false, false, false, false, false, false); break;
    default: break;  // no selection: as it was
  }
  if (radioUpdate && kind != 0) m_styleRadio = styleValue_ - 1;
  RefreshSymbolButton();
  // 4.
  if (symbolButton_.Window().Exists()) symbolButton_.Window().Redraw(pwpalette::kRdwInvalidate | pwpalette::kRdwFrame);
  if (colourButton_.Window().Exists()) colourButton_.Window().Redraw(pwpalette::kRdwInvalidate | pwpalette::kRdwFrame);
  if (radioUpdate) {
    UpdateData(FALSE);
    // Qt's exclusive buttons do not let the set one be cleared in the normal way, so the exchange
    // alone cannot show that no style is common.
    if (m_styleRadio < 0) ClearStyleRadios();
  }
  return 1;
}

void CSymbolDlg::ClearStyleRadios() {
  // The group's buttons exclude each other; none of them set needs the group let go for a moment.
  for (int id : {kIdBuiltIn, kIdFont, kIdPicture, kIdNone}) {
    auto* button = qobject_cast<QAbstractButton*>(GetDlgItem(id));
    if (!button || !button->isChecked()) continue;
    // Exclusiveness can come from a button group or from the button's own autoExclusive. Both are
    // lifted before the button is cleared, and both are put back afterwards.
    QButtonGroup* group = button->group();
    const bool exclusive = group && group->exclusive();
    if (exclusive) group->setExclusive(false);
    const bool autoExclusive = button->autoExclusive();
    button->setAutoExclusive(false);
    button->setChecked(false);
    button->setAutoExclusive(autoExclusive);
    if (exclusive) group->setExclusive(true);
  }
}

// The key edit shows a code of the series' character set as the character it stands for.
static QString KeyText(const SeriesSymbol& s) {
  // Control codes and the -1 of no symbol show as an empty field.
  if (s.symbol < 32 || s.symbol > 255) return QString();
  // The low byte of charSetWord is the character set. Symbol fonts and codes below 128 need no
  // conversion: 65 shows "A". In the other sets 177 goes through page 932 and shows "ｱ".
  if ((s.charSetWord & 0xFF) == kSymbolCharSet || s.symbol < 128) return QString(QChar(char16_t(s.symbol)));
  const char byte = char(s.symbol);
  WCHAR wide = 0;
  // A byte that does not convert to exactly one character is shown as the character of the same
  // number.
  if (pwcodepage::MultiByteToWideChar(932, 0, &byte, 1, &wide, 1) != 1) return QString(QChar(char16_t(s.symbol)));
  return QString(QChar(char16_t(wide)));
}

void CSymbolDlg::RefreshSymbolButton(bool withKey) {
  if (!currentSeries_) return;
  const SeriesSymbol& s = *currentSeries_;
  const bool builtIn = (s.flags & kSymbolFlagBuiltIn) != 0;
  symbolButton_.SetSymbolFont(s.font, s.charSetWord);
  symbolButton_.SetBuiltIn(builtIn);
  symbolButton_.SetSymbol(s.symbol);
  // Callers that come from the key field, or have just written it, pass false so that it is not
  // written again.
  if (!withKey) return;
  // Several selected series may have different characters, so the field is left blank for them.
  const QString key = multiple_ ? QString() : KeyText(s);
  if (GetDlgItemText(kIdKey) != key) {
    // Writing the field raises EN_CHANGE. The flag makes OnKeyChanged ignore it, or the text set
    // here would count as typed.
    inKeyChange_ = true;
    SetDlgItemText(kIdKey, key);
    inKeyChange_ = false;
  }
}

// The steps depend on each other: the chart id and row count are needed by BuildLevelArrays, its
// arrays by SetupLevels, and the offset it finds by FillSeriesList. The style and font controls
// come last because they need a selected row.
BOOL CSymbolDlg::OnInitDialog() {
  // 1.
  CCancelDialog::OnInitDialog();
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  // 2.
  if (!preferences_) {
    listed_ = window_ ? window_->GetSeriesCount() : 0;
    if (canvas) {
      const int16_t engineType = canvas->GetCurrentChartType(false);
      // These chart types get a single row, however many series the window counts.
      if (engineType == kTypeBox || IsQCChartType(engineType)) listed_ = 1;
      chartId_ = canvas->GetCurrentChartId();
      const int16_t own = canvas->GetChartTypeOfChart(chartId_);
      // One row less is listed for the floating stacked types; ListedSymbolSeries allows for this
      // when the chart has an overlay.
      if (own == kTypeFloatingStacked1 || own == kTypeFloatingStacked2) listed_ = window_->GetSeriesCount() - 1;
    }
  }
  // 3.
  MakeLookBoxes();
  // The later steps need both boxes, so the set-up stops here if one could not be made.
  if (!fontBox_ || !sizeBox_) return FALSE;
  QWidget* panel = GetSafeWidget();
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  if (panel && !colourButton_.Window().Exists())
    colourButton_.Create(child, 0, PixelRect(kColourAt[0], kColourAt[1], kColourAt[2], kColourAt[3]), m_hWnd, kIdColour,
                         panel);
  if (panel && !symbolButton_.Window().Exists())
    symbolButton_.Create(child, 0, PixelRect(kSymbolAt[0], kSymbolAt[1], kSymbolAt[2], kSymbolAt[3]), m_hWnd,
                         kIdSymbolButton, panel);
  // 4.
  HookLibraryBar();
  (void)kColourOption;
  // 5.
  BuildLevelArrays();
  // There is one redraw flag per row, so the size is taken after BuildLevelArrays has settled
  // listed_.
  imageFlags_.assign(size_t(std::max(listed_, 0)), 0);
  // 6.
  SetupLevels();
  // 7.
  if (QWidget* sample = GetDlgItem(kIdSample)) {
    const QRect g = sample->geometry();
    sampleRect_ = RECT{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    const RECT area = SampleArea();
    // Beside the template's controls, in the face that holds them.
    samplePane_ = new SymbolPane(sample->parentWidget(), this, true);
    samplePane_->setGeometry(area.left, area.top, area.right - area.left, area.bottom - area.top);
    samplePane_->show();
    samplePane_->raise();
  }
  if (QWidget* look = GetDlgItem(kIdLookGroup)) {
    QWidget* list = GetDlgItem(kIdSeries);
    const int left = list ? list->geometry().left() : look->geometry().left();
    auto* separator = new SymbolPane(look->parentWidget(), this, false);
    // The pane is two pixels high and starts 10 below the look group. PaintSeparator works out the
    // same line by itself, so both places must change together.
    separator->setGeometry(left, look->geometry().bottom() + 10, look->geometry().right() - left + 1, 2);
    // On the dialog's own face, under the list as the dialog's drawing would be.
    if (list) separator->stackUnder(list);
    separator->show();
  }
  // 8.
  FillSeriesList();
  // 9.
  imagesDirty_ = true;
  std::fill(imageFlags_.begin(), imageFlags_.end(), uint8_t(1));
  RebuildSeriesImages();
  // 10.
  colourButton_.SetColor(RGB(255, 255, 255));
  // 11.
  FillSizeBox();
  if (fontBox_) {
    const QSignalBlocker quiet(fontBox_);
    fontBox_->clear();
  }
  // No series is current yet, because SelectLevelArray cleared it, so the font box is filled but
  // nothing is selected in it.
  FillFontBox();
  colourButton_.SetPaletteTitle(Text(kColourTitleString));
  // 12.
  if (QListWidget* list = SeriesList(); list && list->count() > 0) {
    // The selection is made quietly; the controls are brought up to date by the explicit
    // UpdateStyleControls below.
    filling_ = true;
    list->clearSelection();
    selectedSeries_ = std::max(selectedSeries_, 0);
    // Series index 4 with offset 3 selects row 1. The clamp keeps an index outside the list on its
    // first or last row.
    const int item = std::clamp(selectedSeries_ - offset_, 0, list->count() - 1);
    list->setCurrentRow(item, QItemSelectionModel::ClearAndSelect);
    filling_ = false;
    lastSelection_ = SelectedItems();
  }
  // 13.
  UpdateStyleControls(true);
  // 14.
  if (styleValue_ == 2) {
    UpdateFontBox(true);
  } else {
    // With a style other than font, the selected entries get the symbol font before the font box
    // is switched off.
    SelectSymbolFont();
    UpdateFontBox(false);
  }
  InvalidateSample();
  // 15.
  if (QListWidget* list = SeriesList()) list->setFocus();
  // This comes after the font steps, because SelectSymbolFont can enable Apply through
  // OnFontChanged although the user has changed nothing.
  EnableApply(FALSE);
  // FALSE tells the framework that the focus has been set here.
  return FALSE;
}

// ---- the handlers ----

void CSymbolDlg::OnSeriesChanged() {
  // This must come first: it finds the new current series and sets m_styleRadio, which the next
  // line tests.
  UpdateStyleControls(true);
  if (m_styleRadio == 1) UpdateFontBox(true);
  InvalidateSample();
}

void CSymbolDlg::OnLevel(int level) {
  ReadControls();
  // A level that the chart type lacks has an empty array, so the request is dropped before
  // current_ can point at it.
  if (level < 0 || level >= kLevels || !hasLevel_[size_t(level)]) return;
  level_ = level;
  SelectLevelArray();
  UpdateStyleControls(true);
  if (m_styleRadio == 1) UpdateFontBox(true);
  if (m_styleRadio == 1) {
    imagesDirty_ = true;
    std::fill(imageFlags_.begin(), imageFlags_.end(), uint8_t(1));
    RebuildSeriesImages();
  }
  InvalidateSample();
}

// RebuildSeriesImages redraws only flagged rows, and only when imagesDirty_ is set too, so the
// callers set both.
void CSymbolDlg::FlagSelectedSeries() {
  for (int i : SelectedItems())
    if (size_t(i) < imageFlags_.size()) imageFlags_[size_t(i)] = 1;
}

void CSymbolDlg::SetStyleBits(uint8_t set, uint8_t clear, bool none) {
  if (!current_) return;
  for (int i : SelectedItems()) {
    if (size_t(i) >= current_->size()) continue;
    SeriesSymbol& s = (*current_)[size_t(i)];
    // Bits are cleared before others are set, so a bit named in both ends up set. With none the
    // symbol becomes -1 and no bit is added.
    s.flags = uint8_t(s.flags & ~clear);
    if (none)
      s.symbol = -1;
    else
      s.flags = uint8_t(s.flags | set);
    // Without the picture flag the picture number means nothing, so it is not left behind for a
    // later change of style.
    if (!(s.flags & kSymbolFlagPicture)) s.picture = s.pictureByte1 = s.pictureByte2 = 0;
  }
}

// A series that had no symbol holds -1 and needs a character before it can be drawn. Row 2 takes
// the default of series 3; rows past the table take the fallback. Series that already have a
// character keep it.
void CSymbolDlg::EnsureSymbolCharacters() {
  if (!current_) return;
  bool changed = false;
  for (int i : SelectedItems()) {
    if (size_t(i) >= current_->size()) continue;
    SeriesSymbol& s = (*current_)[size_t(i)];
    if (s.symbol != -1) continue;
    s.symbol = i < kDefaultSymbolCount ? DefaultSymbolCharacter(i + 1) : kFallbackSymbolCharacter;
    changed = true;
  }
  if (changed) RefreshSymbolButton(true);
}

void CSymbolDlg::OnStyleBuiltIn() {
  // Set before SelectSymbolFont, which would otherwise do nothing when the box already shows the
  // symbol font; the selected entries may still hold another one.
  imagesDirty_ = true;
  SelectSymbolFont();
  ReadControls();
  EnableApply(TRUE);
  FlagSelectedSeries();
  SetStyleBits(kSymbolFlagBuiltIn, kSymbolFlagPicture, false);
  EnsureSymbolCharacters();
  UpdateStyleControls(false);
  UpdateFontBox(false);
  RebuildSeriesImages();
  InvalidateSample();
}

void CSymbolDlg::OnStyleFont() {
  ReadControls();
  EnableApply(TRUE);
  imagesDirty_ = true;
  FlagSelectedSeries();
  // Clearing both bits is what makes an entry a font symbol for GetSeriesKind. This is done before
  // UpdateStyleControls, which works out the kind from the entries.
  SetStyleBits(0, kSymbolFlagBuiltIn | kSymbolFlagPicture, false);
  EnsureSymbolCharacters();
  // An entry with font number 0 is given the symbol font, so that the font box has a face to show.
  if (currentSeries_ && currentSeries_->font == 0) SelectSymbolFont();
  UpdateStyleControls(false);
  UpdateFontBox(true);
  RebuildSeriesImages();
  InvalidateSample();
}

void CSymbolDlg::OnStylePicture() {
  ReadControls();
  EnableApply(TRUE);
  imagesDirty_ = true;
  FlagSelectedSeries();
  // Both bits are needed, because the picture flag alone would be taken for a font symbol. The
  // picture number is not set here; OnPictureChosen stores it.
  SetStyleBits(kSymbolFlagBuiltIn | kSymbolFlagPicture, 0, false);
  UpdateStyleControls(false);
  UpdateFontBox(false);
  RebuildSeriesImages();
  InvalidateSample();
}

void CSymbolDlg::OnStyleNone() {
  ReadControls();
  EnableApply(TRUE);
  imagesDirty_ = true;
  FlagSelectedSeries();
  // Only the symbol, the flags and the picture fields change. Font, size and colour stay in the
  // entry and are there again when another style is chosen.
  SetStyleBits(0, kSymbolFlagBuiltIn | kSymbolFlagPicture, true);
  UpdateStyleControls(false);
  UpdateFontBox(false);
  RebuildSeriesImages();
  InvalidateSample();
}

void CSymbolDlg::OnSymbolChosen(int code) {
  // Codes are single bytes, so only 0 to 255 are accepted.
  if (!current_ || code < 0 || code > 255) return;
  bool changed = false;
  for (int i : SelectedItems()) {
    if (size_t(i) >= current_->size()) continue;
    SeriesSymbol& s = (*current_)[size_t(i)];
    if (s.symbol != code) changed = true;
    s.symbol = int16_t(code);
  }
  if (currentSeries_) {
    // The key field is made to show the new character, and the flag stops that from being handled
    // as typing.
    inKeyChange_ = true;
    SetDlgItemText(kIdKey, KeyText(*currentSeries_));
    inKeyChange_ = false;
  }
  if (changed) {
    EnableApply(TRUE);
    imagesDirty_ = true;
    FlagSelectedSeries();
  }
  // The key was written just above, so only the button is refreshed.
  RefreshSymbolButton(false);
  RebuildSeriesImages();
  InvalidateSample();
}

void CSymbolDlg::ApplySymbols() {
  if (preferences_) {
    // The preferences have one level, so current_ holds all the rows. The result goes to the
    // caller's table, which has no column for colours.
    if (!table_ || !current_) return;
    for (int j = 0; j < listed_ && j < kDefaultSymbolCount && size_t(j) < current_->size(); ++j) {
      const SeriesSymbol& s = (*current_)[size_t(j)];
      table_->fonts[j] = s.font;
      table_->symbols[j] = s.symbol;
      table_->sizes[j] = uint8_t(s.size);
      table_->charSetWords[j] = s.charSetWord;
      table_->flags[j] = s.flags;
    }
    return;
  }
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (!canvas) return;
  // The step is recorded before the first write, so that it holds the state from before the
  // change.
  RecordAppliedStep(canvas, kUndoSymbols);
  // SetSeriesSymbol is given a canvas but no chart, so the edited chart must be the current one
  // before the loop.
  MakeSymbolChartCurrent(canvas, chartId_);
  // All levels are written, not just the one shown, since the user may have edited several before
  // pressing Apply.
  for (int level = 0; level < kLevels; ++level) {
    if (!hasLevel_[size_t(level)]) continue;
    const std::vector<SeriesSymbol>& array = levels_[size_t(level)];
    for (int j = 0; j < int(array.size()); ++j) {
      // An entry whose record was never read holds no symbol of the series: it is not written.
      if (!array[size_t(j)].read) continue;
      const SymbolFormat f = ToSymbolFormat(array[size_t(j)]);
      SetSeriesSymbol(canvas, &f, LevelElementType(level), int16_t(offset_ + j));
    }
  }
  // The chart is rebuilt once after all the writes, not once per series.
  RegenerateSymbolChart(canvas);
}

void CSymbolDlg::OnDialogHelp() { OpenUserGuide(preferences_ ? kHelpTopicPreferences : int(kSymbolTemplate)); }

BOOL CSymbolDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (id == kIdFontBox && code == CBN_SELCHANGE) {
    OnFontChanged();
    return TRUE;
  }
  if (id == kIdSizeBox && code == CBN_SELCHANGE) {
    OnSizeChanged();
    return TRUE;
  }
  if (id == kIdSizeBox && code == CBN_EDITCHANGE) {
    // Typing only marks the field. The number is read and checked in OnSizeKillFocus, on Enter or
    // when the focus leaves, so half-typed numbers raise no message.
    EnableApply(TRUE);
    sizeEdited_ = true;
    return TRUE;
  }
  if (id == kIdKey && code == EN_CHANGE) {
    OnKeyChanged();
    return TRUE;
  }
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdHigh: OnLevel(1); return TRUE;
      case kIdMiddle: OnLevel(2); return TRUE;
      case kIdLow: OnLevel(3); return TRUE;
      case kIdBuiltIn: OnStyleBuiltIn(); return TRUE;
      case kIdFont: OnStyleFont(); return TRUE;
      case kIdPicture: OnStylePicture(); return TRUE;
      case kIdNone: OnStyleNone(); return TRUE;
      case kIdHelpButton: OnDialogHelp(); return TRUE;
      case kIdApply:
        ApplySymbols();
        EnableApply(FALSE);
        return TRUE;
      case kIdOK:
        ReadControls();
        // Apply is enabled only while there are unapplied changes, so an OK straight after Apply
        // writes nothing twice.
        if (IsDlgItemEnabled(kIdApply)) ApplySymbols();
        EndDialog(IDOK);
        return TRUE;
      case kIdCancel:
        // Ended first: the base takes back the applied steps only for a Cancel that ended the
        // dialog, and this Cancel is not the class library's own id.
        EndDialog(IDCANCEL);
        CCancelDialog::OnCommand(wParam, lParam);
        // The pictures picked here were stored outside the history: they go with the Cancel.
        if (!addedPictures_.empty()) {
          if (CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr) {
            // RemoveChartPicture takes only a number, so the chart the pictures were added to is
            // made current first.
            MakeSymbolChartCurrent(canvas, chartId_);
            for (const int16_t n : addedPictures_) RemoveChartPicture(n);
          }
          addedPictures_.clear();
        }
        return TRUE;
      default: break;
    }
  }
  return CCancelDialog::OnCommand(wParam, lParam);
}

BOOL CSymbolDlg::PreTranslateMessage(MSG* msg) {
  const bool alt = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
  if (msg->message == WM_SYSKEYDOWN || (msg->message == WM_KEYDOWN && alt)) {
    const int key = int(msg->wParam);
    // The colour button is not a template control, so the label's Alt+O is served here. Both the
    // capital code and 111, the small letter, are taken. After getting the focus the button is
    // sent a Space, as if it had been pressed.
    if ((key == 'O' || key == 111) && colourButton_.IsWindowEnabled() && colourButton_.GetWidget()) {
      colourButton_.GetWidget()->setFocus(Qt::ShortcutFocusReason);
      pwmessages::SendMessage(colourButton_.m_hWnd, WM_KEYDOWN, WPARAM(VK_SPACE), 0);
      return TRUE;
    }
  }
  return CCancelDialog::PreTranslateMessage(msg);
}

LRESULT CSymbolDlg::DrawSymbol(const SymbolSampleRequest* request, const RECT* rect) {
  if (!request || !rect) return 0;
  const SymbolSample sample = ToSymbolSample(*request);
  // The bitmap has its own origin, so the rectangle is moved to 0, 0 with its size kept: 10, 20,
  // 26, 36 becomes 0, 0, 16, 16.
  const RECT at{0, 0, rect->right - rect->left, rect->bottom - rect->top};
  return DrawSymbolIntoBitmap(request->bitmap, &sample, &at, SymbolBackground(*request)) ? LRESULT(request->bitmap) : 0;
}

LRESULT CSymbolDlg::DrawSymbolGrid(const SymbolSampleRequest* request, const RECT* rect) {
  if (!request || !rect) return 0;
  // In the preferences there is no window, so the current canvas draws. Without a canvas of the
  // needed class the answer is 0.
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : GetCurrentCanvas();
  auto* win = dynamic_cast<CPWCanvasWin*>(canvas);
  if (!win) return 0;
  const SymbolSample sample = ToSymbolSample(*request);
  return win->DrawSymbolSamples(&sample, rect, SymbolBackground(*request));
}

LRESULT CSymbolDlg::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case PWM_DRAWSYMBOL:
      // Both parameters are pointers of the sender, used only during the call, so this message has
      // to be sent and not posted.
      return DrawSymbol(reinterpret_cast<const SymbolSampleRequest*>(wParam), reinterpret_cast<const RECT*>(lParam));
    case PWM_DRAWSYMBOLGRID:
      return DrawSymbolGrid(reinterpret_cast<const SymbolSampleRequest*>(wParam),
                            reinterpret_cast<const RECT*>(lParam));
    case WM_PALETTE_CHOICE:
      // lParam carries the id of the control that made the choice; other senders get 0 for not
      // handled.
      if (int(lParam) == kIdSymbolButton) {
        OnSymbolChosen(int(wParam));
        return 1;
      }
      return 0;
    case WM_MULTIPALETTE_CHOICE:
      return OnPictureChosen(reinterpret_cast<const MultiPaletteEntry*>(uintptr_t(lParam)));
    case WM_COLOR_CHOICE:
      if (int(lParam) == kIdColour) {
        OnColorChosen();
        return 1;
      }
      return 0;
    default: return CCancelDialog::WindowProc(message, wParam, lParam);
  }
}

// ---- the look controls ----

namespace {

}  // namespace

int SymbolFontEnumProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM data) {
  auto& list = *reinterpret_cast<CPWFontHolderList*>(data);
  const QString face = QString::fromUtf16(reinterpret_cast<const char16_t*>(font->elfLogFont.lfFaceName));
  const uint8_t pitch = metrics->ntmTm.tmPitchAndFamily;
  // A face is reported once for each character set it supports. The first report with a given name
  // and pitch wins, and its character set is the one kept. Returning 1 means go on, so a skipped
  // face does not end the enumeration.
  for (const CPWFontHolder* h : list)
    if (h && h->name == face && h->pitchAndFamily == pitch) return 1;
  // Names with a leading "@" are the vertical forms of faces that are listed without it.
  if (face.startsWith(QLatin1Char('@'))) return 1;
  const std::u16string wide = face.toStdU16String();
  // The list owns the holders; FreeFontList releases them before a refill and in the destructor.
  list.push_back(new CPWFontHolder(face, GetFontNumberForName(wide.c_str()), pitch, metrics->ntmTm.tmCharSet,
                                   metrics->ntmTm.ntmFlags, QString(), QString(), QString()));
  return 1;
}

namespace {

// The window zoom of the current canvas at 1 : 1 for a span, as the chart draws a symbol at its
// own size.
class OneToOneZoom {
 public:
  OneToOneZoom() {
    CPWCanvas* canvas = GetCurrentCanvas();
    // The handle is kept, not a pointer to the record, and Record() follows it at each use,
    // because the block behind a handle can move while drawing.
    record_ = canvas ? GetPortWindowRecord(canvas->GetPort()) : nullptr;
    if (WindowRecord* w = Record()) {
      numerator_ = w->zoomNumerator;
      denominator_ = w->zoomDenominator;
      w->zoomNumerator = w->zoomDenominator = 1;
    }
  }
  // The destructor puts the zoom back, so a return or an exception in the middle of drawing does
  // not leave the canvas at 1 : 1. A zoom of 3 : 2 is 3 : 2 again afterwards.
  ~OneToOneZoom() {
    if (WindowRecord* w = Record()) {
      w->zoomNumerator = numerator_;
      w->zoomDenominator = denominator_;
    }
  }
  // A copy would restore the zoom a second time, perhaps after it had been changed elsewhere.
  OneToOneZoom(const OneToOneZoom&) = delete;
  OneToOneZoom& operator=(const OneToOneZoom&) = delete;

 private:
  WindowRecord* Record() const { return record_ && *record_ ? reinterpret_cast<WindowRecord*>(*record_) : nullptr; }
  Handle record_ = nullptr;
  int16_t numerator_ = 1, denominator_ = 1;
};

QImage WhiteImage() {
  QImage image(kListImageSize, kListImageSize, QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

}  // namespace

void CSymbolDlg::MakeLookBoxes() {
  QWidget* dialog = GetSafeWidget();
  if (!dialog) return;
  auto make = [&](int id, DWORD style, int dropExtra, QRect fallback) -> CFlatCombo* {
    QRect at = fallback;
    // The template's box gives its place and is then deleted, so that the new one can be entered
    // under the same id.
    if (QWidget* old = GetDlgItem(id)) {
      at = old->geometry();
      delete old;
    }
    // The list drops below the field by itself here; the template's extra height is the list's.
    (void)dropExtra;
    auto* box = new CFlatCombo;
    // A negative result is a failure. The box is then deleted and null returned, which
    // OnInitDialog tests.
    if (box->Create(style & 0x0003, RECT{at.left(), at.top(), at.right() + 1, at.bottom() + 1}, dialog, UINT(id)) < 0) {
      delete box;
      return nullptr;
    }
    box->setFont(DialogFont());
    box->show();
    AddDlgItem(id, box);
    return box;
  };
  fontBox_ = make(kIdFontBox, kFontBoxStyle, kFontDropExtra, QRect(0, 0, 122, 22));
  sizeBox_ = make(kIdSizeBox, kSizeBoxStyle, kSizeDropExtra, QRect(0, 0, 122, 22));
  if (fontBox_) {
    // The open list is about a third wider than the field, 199 pixels for 150, so that long font
    // names fit.
    fontBox_->view()->setMinimumWidth(int(fontBox_->width() * 1.33));
    // The box was made after the template's controls and would otherwise come last in the tab
    // order.
    if (QWidget* before = GetDlgItem(kIdNone)) QWidget::setTabOrder(before, fontBox_);
    if (!fontImages_.IsCreated()) LoadImageList(&fontImages_, 14, kFontTypeBitmap, 0);
  }
  if (sizeBox_) {
    if (QLineEdit* edit = sizeBox_->lineEdit()) {
      QObject::connect(edit, &QLineEdit::returnPressed, sizeBox_, [this] { OnSizeKillFocus(); });
      // Focus changes are watched for the whole application, and only those that leave the box
      // count; moves between the box and its edit are ignored. With sizeBox_ as the context, the
      // connection ends with the box.
      QObject::connect(qApp, &QApplication::focusChanged, sizeBox_, [this](QWidget* old, QWidget* now) {
        auto inside = [this](QWidget* w) { return w && (w == sizeBox_ || sizeBox_->isAncestorOf(w)); };
        if (inside(old) && !inside(now)) OnSizeKillFocus();
      });
    }
  }
}

void CSymbolDlg::FillSizeBox() {
  if (!sizeBox_) return;
  const QSignalBlocker quiet(sizeBox_);
  sizeBox_->clear();
  // Items have a blank on both sides, such as " 8 ". They are read back with LeadingNumber, which
  // skips the leading one.
  for (unsigned v : kSymbolSizes) sizeBox_->addItem(QStringLiteral(" %1 ").arg(v));
  sizeBox_->setCurrentIndex(-1);
  if (sizeBox_->lineEdit()) sizeBox_->lineEdit()->clear();
}

void CSymbolDlg::FillFontBox() {
  if (!fontBox_) return;
  {
    const QSignalBlocker quiet(fontBox_);
    fontBox_->clear();
  }
  // The enumeration appends to the list, so the old holders are released first; otherwise a refill
  // would lose or double them.
  FreeFontList(fonts_);
  LOGFONTW lf{};
  // This asks for the fonts of all character sets, which is why the same face can arrive several
  // times in SymbolFontEnumProc.
  lf.lfCharSet = DEFAULT_CHARSET;
  const HDC dc = pwmessages::GetDC(m_hWnd);
  pwfonts::EnumFontFamiliesExW(dc ? dc : pwgdi::ScreenDC(), &lf, &SymbolFontEnumProc, reinterpret_cast<LPARAM>(&fonts_),
                               0);
  // Only a device context taken from the window is given back; the screen's, used when there was
  // none, is not released here.
  if (dc) pwmessages::ReleaseDC(m_hWnd, dc);
  SortFontList(fonts_);
  const QString symbolFace = pwresources::LoadStringResource(kSymbolFontString).value_or(QStringLiteral("VexaSymbol"));
  symbolFontIndex_ = -1;
  {
    const QSignalBlocker quiet(fontBox_);
    for (const CPWFontHolder* h : fonts_) {
      if (!h) continue;
      // The item's data holds the character set in the low half and pitch and family from bit 16
      // on: set 2 with pitch 0x12 gives 0x00120002. OnFontChanged unpacks it.
      fontBox_->addItem(fontImages_.IsCreated() ? fontImages_.ExtractIcon(GetFontTypeImage(*h)) : QIcon(), h->name,
                        QVariant::fromValue(uint32_t(h->charSet) | (uint32_t(h->pitchAndFamily) << 16)));
      // The row of the symbol font is remembered for SelectSymbolFont, which does nothing while it
      // is -1 because the font is absent.
      if (symbolFontIndex_ < 0 && h->name.compare(symbolFace, Qt::CaseInsensitive) == 0)
        symbolFontIndex_ = fontBox_->count() - 1;
    }
    if (fontImages_.IsCreated()) fontBox_->setIconSize(fontImages_.GetImageSize());
    fontBox_->setCurrentIndex(-1);
  }
  char16_t name[kFontNameChars + 1] = {};
  if (currentSeries_ && GetFontNameForNumber(currentSeries_->font, name)) {
    const int at = fontBox_->FindStringExact(0, QString::fromUtf16(name));
    if (at >= 0) {
      const QSignalBlocker quiet(fontBox_);
      fontBox_->setCurrentIndex(at);
    }
    OnFontChanged();
  }
}

void CSymbolDlg::OnFontChanged() {
  ReadControls();
  bool changed = false;
  // With no row chosen in the box the entries stay as they are, and the previews are merely
  // refreshed.
  if (fontBox_ && current_ && fontBox_->currentIndex() >= 0) {
    const QString face = fontBox_->currentText().left(255);
    const uint32_t data = fontBox_->currentData().toUInt();
    const std::u16string wide = face.toStdU16String();
    const int16_t font = GetFontNumberForName(wide.c_str());
    // Pitch and family move to the high byte and the character set to the low one, so the item
    // data 0x00120002 becomes the word 0x1202.
    const int16_t word = int16_t(((data >> 16) & 0xFF) << 8 | (data & 0xFF));
    for (int i : SelectedItems()) {
      if (size_t(i) >= current_->size()) continue;
      SeriesSymbol& s = (*current_)[size_t(i)];
      if (s.font != font) changed = true;
      s.font = font;
      s.charSetWord = word;
    }
  }
  if (changed) {
    EnableApply(TRUE);
    imagesDirty_ = true;
    FlagSelectedSeries();
  }
  RefreshSymbolButton(true);
  RebuildSeriesImages();
  InvalidateSample();
}

void CSymbolDlg::SelectSymbolFont() {
  if (!fontBox_ || symbolFontIndex_ < 0) return;
  // When the box already shows the symbol font, a set imagesDirty_ still lets the font be written
  // to the selected entries. The index is set with signals blocked, so OnFontChanged runs once,
  // from here.
  if (fontBox_->currentIndex() != symbolFontIndex_ || imagesDirty_) {
    {
      const QSignalBlocker quiet(fontBox_);
      fontBox_->setCurrentIndex(symbolFontIndex_);
    }
    OnFontChanged();
  }
}

// Switched off, the box is disabled and empty, since the style has no font to choose. Both ways
// end by bringing the size box, symbol button and colour up to date with the current series; only
// a request to switch on without a current series returns early.
void CSymbolDlg::UpdateFontBox(bool on) {
  if (on) {
    if (!currentSeries_) return;
    if (fontBox_) fontBox_->setEnabled(true);
    // A negative font number has no name to look up, so the entry is given the symbol font
    // instead.
    if (currentSeries_->font < 0) {
      SelectSymbolFont();
    } else if (char16_t name[kFontNameChars + 1] = {}; fontBox_ && GetFontNameForNumber(currentSeries_->font, name)) {
      // The list's own search, which does not count case.
      const int at = fontBox_->findText(QString::fromUtf16(name), Qt::MatchFixedString);
      // The series uses a font that is not in the list: the beep says so, and both the entry and
      // the box stay as they are.
      if (at < 0) {
        pwui::MessageBeep(MB_OK);
      } else {
        const QSignalBlocker quiet(fontBox_);
        fontBox_->setCurrentIndex(at);
      }
      fontBox_->update();
    }
  } else if (fontBox_) {
    fontBox_->setEnabled(false);
    const QSignalBlocker quiet(fontBox_);
    fontBox_->setCurrentIndex(-1);
  }
  if (styleValue_ == 1 || styleValue_ == 2) symbolButton_.SetBuiltIn(styleValue_ == 1);
  UpdateSizeBox();
  RefreshSymbolButton(true);
  if (currentSeries_) colourButton_.SetColorIndex(currentSeries_->colour);
}

void CSymbolDlg::UpdateSizeBox() {
  if (!sizeBox_ || !currentSeries_) return;
  // Showing the stored size must not count as the user's choice, so signals are blocked
  // throughout.
  const QSignalBlocker quiet(sizeBox_);
  for (int i = 0; i < sizeBox_->count(); ++i)
    if (LeadingNumber(sizeBox_->itemText(i)) == currentSeries_->size) {
      sizeBox_->setCurrentIndex(i);
      return;
    }
  sizeBox_->setCurrentIndex(-1);
  // A size that is not in the list, such as 13 if it is missing there, is shown as typed text with
  // no row selected.
  sizeBox_->setEditText(QString::number(unsigned(currentSeries_->size)));
}

void CSymbolDlg::SetSizeOfSelected(int size, bool* changed) {
  if (!current_) return;
  for (int i : SelectedItems()) {
    if (size_t(i) >= current_->size()) continue;
    SeriesSymbol& s = (*current_)[size_t(i)];
    // The flag is only ever raised, so the caller must start it at false. It stays false when all
    // selected series already have the size.
    if (s.size != size) *changed = true;
    s.size = int16_t(size);
  }
}

void CSymbolDlg::OnSizeChanged() {
  ReadControls();
  if (!sizeBox_ || sizeBox_->currentIndex() < 0) return;
  // A listed size below 4 is raised to 4.
  const int v = std::max(LeadingNumber(sizeBox_->itemText(sizeBox_->currentIndex())), kSmallestListedSize);
  bool changed = false;
  SetSizeOfSelected(v, &changed);
  // The field shows the chosen item, not what was typed before.
  sizeEdited_ = false;
  // No rows are flagged, because the list icons are drawn at a fixed size and do not depend on
  // this one.
  if (changed) EnableApply(TRUE);
  InvalidateSample();
}

void CSymbolDlg::OnSizeKillFocus() {
  ReadControls();
  if (!sizeBox_) return;
  QString text;
  // Typed text comes before the selected row. When nothing was typed and no row is selected there
  // is nothing to check.
  if (sizeEdited_) {
    text = sizeBox_->currentText();
    // Cleared before the check, because a message box takes the focus away and so runs this
    // handler again; the same text is then not refused twice.
    sizeEdited_ = false;
  } else if (sizeBox_->currentIndex() >= 0) {
    text = sizeBox_->itemText(sizeBox_->currentIndex());
  } else {
    return;
  }
  // Reading stops at the first character that is no digit, so "12pt" counts as 12, and a text
  // without a number counts as 0 in the range check.
  const int v = LeadingNumber(text);
  if (v < kSmallestTypedSymbolSize || v > kLargestTypedSymbolSize) {
    if (std::optional<QString> format = pwresources::LoadStringResource(kBadSizeString))
      pwui::MessageBox(m_hWnd, FormatInts(*format, {v, kSmallestTypedSymbolSize, kLargestTypedSymbolSize}), QString(),
                       MB_OK);
    else
      pwui::MessageBeep(MB_OK);
    // The refused text gives way to the size of the current series, and no entry is changed.
    if (currentSeries_) {
      const QSignalBlocker quiet(sizeBox_);
      sizeBox_->setEditText(QString::number(currentSeries_->size));
    }
    return;
  }
  if (currentSeries_ && currentSeries_->size != v) {
    bool changed = false;
    SetSizeOfSelected(v, &changed);
    EnableApply(TRUE);
    InvalidateSample();
  }
}

void CSymbolDlg::OnKeyChanged() {
  // Setting the text below raises the same notification again, and this guard ends that second
  // call.
  if (inKeyChange_) return;
  inKeyChange_ = true;
  auto* edit = qobject_cast<QLineEdit*>(GetDlgItem(kIdKey));
  const QString text = edit ? edit->text() : QString();
  int code = -1;
  bool refused = false;
  if (!text.isEmpty()) {
    // Only the first character is kept, and selecting it lets the next key press replace it.
    if (text.size() > 1) edit->setText(text.left(1));
    edit->selectAll();
    const int set = currentSeries_ ? (currentSeries_->charSetWord & 0xFF) : 0;
    code = SymbolCodeForCharacter(text[0].unicode(), set);
    if (code < 0) {
      // No one-byte code in the series' page: the symbol stays and so does the edit.
      refused = true;
      pwui::MessageBeep(MB_OK);
    }
  }
  if (!refused) {
    imagesDirty_ = true;
    FlagSelectedSeries();
    // An emptied field leaves code at -1, so the symbols stay as they were.
    if (code >= 0 && current_)
      for (int i : SelectedItems())
        if (size_t(i) < current_->size()) (*current_)[size_t(i)].symbol = int16_t(code);
    EnableApply(TRUE);
    RebuildSeriesImages();
    RefreshSymbolButton(false);
    InvalidateSample();
  }
  inKeyChange_ = false;
  // A refused character is replaced in the field by the one the current series still has.
  if (refused && currentSeries_) RefreshSymbolButton(true);
}

void CSymbolDlg::OnColorChosen() {
  const int index = colourButton_.GetColorIndex();
  const std::vector<int> selected = SelectedItems();
  if (selected.empty()) multiple_ = false;
  bool changed = false;
  if (current_)
    for (int i : selected) {
      if (size_t(i) >= current_->size()) continue;
      SeriesSymbol& s = (*current_)[size_t(i)];
      if (s.colour != uint8_t(index)) changed = true;
      s.colour = uint8_t(index);
    }
  if (changed) {
    EnableApply(TRUE);
    imagesDirty_ = true;
    FlagSelectedSeries();
  }
  // When no colour changed, imagesDirty_ is not set here, so this call normally returns at once.
  RebuildSeriesImages();
  InvalidateSample();
}

// ---- the previews ----

void CSymbolDlg::EnsureBitmap(HBITMAP* bitmap, int width, int height) {
  if (*bitmap) {
    BITMAP info{};
    // A bitmap of the right size is used again. The height may be negative for rows stored from
    // the top down, so its absolute value is compared.
    if (GetObject(*bitmap, sizeof info, &info) != 0 && info.bmWidth == width &&
        (info.bmHeight < 0 ? -info.bmHeight : info.bmHeight) == height)
      return;
    // The handle is set to 0 right after the deletion; if the creation then fails and throws, the
    // destructor does not delete the old bitmap again.
    DeleteObject(*bitmap);
    *bitmap = 0;
  }
  *bitmap = CreateCompatibleBitmap(pwgdi::ScreenDC(), std::max(width, 1), std::max(height, 1));
  if (!*bitmap) AfxThrowResourceException();
}

void CSymbolDlg::RebuildSeriesImages() {
  QListWidget* list = SeriesList();
  // The dirty mark is the first gate and the flag of each row the second, so a change to one
  // series redraws one icon.
  if (!list || !imagesDirty_ || !current_) return;
  const OneToOneZoom zoom;
  imagesDirty_ = false;
  // Rows without an icon get a white one, so that names line up even where no symbol could be
  // drawn.
  for (int i = 0; i < list->count(); ++i)
    if (list->item(i)->icon().isNull()) list->item(i)->setIcon(QIcon(QPixmap::fromImage(WhiteImage())));
  for (int i = 0; i < list->count() && size_t(i) < imageFlags_.size(); ++i) {
    if (!imageFlags_[size_t(i)]) continue;
    imageFlags_[size_t(i)] = 0;
    if (size_t(i) >= current_->size()) continue;
    SymbolFormat f = ToSymbolFormat((*current_)[size_t(i)]);
    // The icon ignores the real size: a large symbol would not fit the 16 pixel square, and a
    // small one would hardly be seen.
    f.size = kListSymbolSize;
    SymbolSample sample{};
    // SymbolSample is filled with the bytes of the format up to its bitmap member, which stays 0.
    // This needs the two structures to agree in layout up to there.
    std::memcpy(&sample, &f, std::min(sizeof f, offsetof(SymbolSample, bitmap)));
    EnsureBitmap(&listBitmap_, kListImageSize, kListImageSize);
    const RECT at{0, 0, kListImageSize, kListImageSize};
    if (DrawSymbolIntoBitmap(listBitmap_, &sample, &at, RGB(255, 255, 255))) {
      ++imageBuilds_;
      list->item(i)->setIcon(QIcon(QPixmap::fromImage(pwgdi::BitmapToImage(listBitmap_))));
    }
  }
  list->viewport()->update();
}

RECT CSymbolDlg::SampleArea() const {
  // The margins keep clear of the group box's frame, with more at the top for its caption. A box
  // of 140 by 60 leaves 124 by 37.
  return RECT{sampleRect_.left + 8, sampleRect_.top + 15, sampleRect_.right - 8, sampleRect_.bottom - 8};
}

void CSymbolDlg::InvalidateSample() {
  // Nothing is drawn here. PaintSample renews the bitmap at the next paint, so several changes in
  // a row cost one drawing.
  sampleDirty_ = true;
  if (samplePane_) samplePane_->update();
}

void CSymbolDlg::PaintSample(QPainter& painter) {
  // Becomes true only at the end, once an image has been painted; the earlier returns leave it
  // false.
  sampleShown_ = false;
  if (!current_) return;
  // selectedSeries_ counts the chart's series and the array counts rows, so the offset is taken
  // off: series index 4 with offset 3 is entry 1.
  const int item = selectedSeries_ - offset_;
  if (item < 0 || size_t(item) >= current_->size()) return;
  const SeriesSymbol& s = (*current_)[size_t(item)];
  if (s.symbol == -1) return;
  const RECT area = SampleArea();
  const int width = area.right - area.left, height = area.bottom - area.top;
  if (width <= 0 || height <= 0) return;
  // Paints caused by uncovering the window reuse the bitmap; it is drawn anew only after
  // InvalidateSample or a failed attempt.
  if (sampleDirty_ || !sampleBitmap_) {
    sampleDirty_ = false;
    const SymbolFormat f = ToSymbolFormat(s);
    SymbolSample sample{};
    std::memcpy(&sample, &f, std::min(sizeof f, offsetof(SymbolSample, bitmap)));
    EnsureBitmap(&sampleBitmap_, width, height);
    const RECT at{0, 0, width, height};
    bool drawn = false;
    {
      const OneToOneZoom zoom;
      drawn = DrawSymbolIntoBitmap(sampleBitmap_, &sample, &at, pwscreen::GetSysColor(COLOR_MENU));
    }
    ++sampleBuilds_;
    if (!drawn) {
      // Drawn next time there is a canvas to draw with.
      sampleDirty_ = true;
      return;
    }
  }
  const QImage image = pwgdi::BitmapToImage(sampleBitmap_);
  // The position is in the coordinates of the pane's parent, which SymbolPane has set up for the
  // painter.
  painter.drawImage(QPoint(area.left, area.top), image);
  sampleShown_ = !image.isNull();
}

void CSymbolDlg::PaintSeparator(QPainter& painter) {
  QWidget* list = GetDlgItem(kIdSeries);
  QWidget* look = GetDlgItem(kIdLookGroup);
  if (!list || !look) return;
  const int left = list->geometry().left(), right = look->geometry().right();
  const int y = look->geometry().bottom() + 10;
  const COLORREF shadow = pwscreen::GetSysColor(COLOR_BTNSHADOW);
  // A pen of width 0 draws one pixel at any scale. The dark line with the light one under it looks
  // like an engraved groove and fills the two rows of the pane.
  painter.setPen(QPen(QColor(GetRValue(shadow), GetGValue(shadow), GetBValue(shadow)), 0));
  painter.drawLine(left, y, right, y);
  const COLORREF light = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
  painter.setPen(QPen(QColor(GetRValue(light), GetGValue(light), GetBValue(light)), 0));
  painter.drawLine(left, y + 1, right, y + 1);
}

void CSymbolDlg::HookLibraryBar() {
  QWidget* panel = GetSafeWidget();
  QWidget* placeholder = GetDlgItem(kIdPictureButton);
  if (panel && placeholder && !pictureButton_.Window().Exists()) {
    const QRect g = placeholder->geometry();
    const RECT at{g.left(), g.top(), g.right() + 1, g.bottom() + 1};
    // The placeholder is hidden, not deleted, because EnableControl still reaches it through the
    // id and its parent holds the new button.
    placeholder->hide();
    pictureButton_.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, at, m_hWnd, kIdPictureButton,
                          placeholder->parentWidget());
  }
  auto* main = dynamic_cast<CMainFrame*>(AfxGetMainWnd());
  libraryBar_ = main ? main->GetLibraryMgrBar() : nullptr;
  // Without the main frame's library bar the button is never connected, and CanUseLibraryPictures
  // keeps the picture style disabled.
  if (!libraryBar_) return;
  if (pictureButton_.Window().Exists())
    pwmessages::SendMessage(pictureButton_.m_hWnd, pwpalette::kWmSetFont,
                            WPARAM(pwmessages::SendMessage(m_hWnd, pwpalette::kWmGetFont, 0, 0)), 0);
  if (!pictureButton_.Init(libraryBar_)) EnableDlgItem(kIdPicture, FALSE);
}

bool CSymbolDlg::CanUseLibraryPictures() const {
  // Default symbols belong to no chart, so there is no picture list that a library picture could
  // be added to.
  return !preferences_ && libraryBar_ && pictureButton_.HasItems();
}

void CSymbolDlg::EnablePictureButton(bool on) {
  // A disabled button should not go on showing a picture chosen earlier.
  if (!on) pictureButton_.ClearChoice();
  EnableControl(kIdPictureButton, on);
}

int CSymbolDlg::OnPictureChosen(const MultiPaletteEntry* choice) {
  if (!choice || !choice->data || choice->value < 0 || !current_) return 0;
  auto* library = static_cast<CPWWinLibrary*>(choice->data);
  // 1.
  const std::vector<LibraryTemplate> items = LibraryPictureItems(library);
  // The value is a position in the library's present list, so it is checked against that list
  // before use.
  if (size_t(choice->value) >= items.size()) return 0;
  LibraryTemplate t = items[size_t(choice->value)];
  // 2. The library opens a read-only file for the read itself.
  LibraryItemData data;
  if (!library->ReadItem(&t, &data)) {
    // The data is disposed of on the failure path too, since a read may have filled part of it.
    data.DisposeItem();
    return 0;
  }
  // 3.
  int16_t entry = 0;
  CPWCanvas* canvas = window_ ? window_->GetCanvas() : nullptr;
  if (canvas && data.elements) {
    // AddChartPicture is given no chart, so the edited one has to be current. The entry number
    // stays 0 when there is no canvas or no picture data, or when nothing was added.
    MakeSymbolChartCurrent(canvas, chartId_);
    entry = AddChartPicture(data.elements);
  }
  // 4.
  data.DisposeItem();
  // 5. A full list takes no more: the pick is refused aloud.
  if (entry == 0) {
    pwui::MessageBeep(MB_OK);
    return 1;
  }
  // The picture is now in the chart although Apply has not been pressed, so its number is kept for
  // Cancel to remove.
  addedPictures_.push_back(entry);
  // 6.
  bool changed = false;
  for (int i : SelectedItems()) {
    if (size_t(i) >= current_->size()) continue;
    SeriesSymbol& s = (*current_)[size_t(i)];
    if (s.picture != uint8_t(entry)) changed = true;
    // The entry refers to the picture by its number in the chart's list, held in one byte. Several
    // selected series share the one added picture.
    s.picture = uint8_t(entry);
    s.pictureByte1 = 180;
    s.pictureByte2 = 0;
    // Both flags are set so that GetSeriesKind sees a picture, even for a series that had another
    // style until now.
    s.flags = uint8_t(s.flags | kSymbolFlagBuiltIn | kSymbolFlagPicture);
  }
  // 7.
  if (changed) {
    EnableApply(TRUE);
    imagesDirty_ = true;
    FlagSelectedSeries();
  }
  RebuildSeriesImages();
  InvalidateSample();
  return 1;
}
