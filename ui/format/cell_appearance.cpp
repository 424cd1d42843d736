/*
 * Shows a cell's borders, alignment and background in a panel of controls and packs the controls
 * back into a PWCellInfo. ShowCellValue unpacks a value and CollectCellValue does the reverse, and
 * the two must agree on the bit layout of borders and alignment. Values are shown and collected
 * through messages handled in WindowProc. A user's edit enables Apply, sets a bit in the owner's
 * change flags and calls RefreshSample, which fills a value obtained from the owner's window and
 * displays it. The selected style, previousStyle and savedBorderColor work together, so the border
 * colour outlives a spell on a style that has none.
 */
#include "ui/format/cell_appearance.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include "core/pwmessages.h"
#include "data/cell_color.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/win32/keys.h"
#include "platform/win32/metrics.h"
#include "ui/controls/pw_rich_edit.h"

IMPLEMENT_DYNAMIC(CCPAppearance, CDialog)

namespace {

using A = CCPAppearance;

QString T(const char* text) { return QString::fromUtf8(text); }

DialogItem Label(int id, const char* text, int x, int y, int cx, int cy = 8) {
  return {DialogItemClass::Static, id, T(text), x, y, cx, cy, SS_LEFT};
}
DialogItem Radio(int id, const char* text, int x, int y, int cx, DWORD extra = 0) {
  return {DialogItemClass::Button, id, T(text), x, y, cx, 10, BS_AUTORADIOBUTTON | extra};
}
DialogItem Side(int id, const char* text, int x, int y) {
  // Three states, because a shown cell range may have a side that is neither fully on nor off.
  return {DialogItemClass::Button, id, T(text), x, y, 50, 10, BS_AUTO3STATE | WS_TABSTOP};
}
DialogItem Group(const char* text, int x, int y, int cx, int cy) {
  return {DialogItemClass::Button, 0, T(text), x, y, cx, cy, BS_GROUPBOX};
}

// In dialog units, converted by PixelRect. The template leaves these places empty, and
// OnInitDialog creates the colour buttons there.
constexpr QRect kBorderColorAt(92, 34, 40, 14);
constexpr QRect kCellColorAt(214, 120, 50, 14);
constexpr COLORREF kGridColor = kCellDefaultBorderColorRef;
constexpr int kPaletteRelative = 0x02000000;

RECT PixelRect(const QRect& units) {
  // A RECT ends one past its last pixel where QRect names the last one: 40 pixels from 10 have
  // right() 49 and need 50.
  const QRect r = MapDialogRect(units);
  return RECT{r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

QColor ColorOf(COLORREF c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }

QString Loaded(UINT id, const char* fallback) {
  return pwresources::LoadStringResource(int32_t(id)).value_or(T(fallback));
}

// The top byte of a COLORREF can carry a palette flag, so only the colour bits are compared.
bool Low24Is(COLORREF c, COLORREF rgb) { return (c & 0xFFFFFF) == rgb; }

}  // namespace

// The seven border styles drawn as their lines, "なし" for the first.
class AppearanceStyleDelegate : public QStyledItemDelegate {
 public:
  AppearanceStyleDelegate(CCPAppearance* panel, QObject* parent) : QStyledItemDelegate(parent), panel_(panel) {}
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
    const auto* list = qobject_cast<const QListWidget*>(option.widget);
    if (!list) return QSize(46, 14);
    // Measured with "gM" so that the row has room for both a descender and a capital.
    return QSize(list->viewport()->width() - 4, QFontMetrics(DialogFont()).boundingRect(QStringLiteral("gM")).height() + 2);
  }
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    const bool enabled = option.state & QStyle::State_Enabled;
    const bool selected = option.state & QStyle::State_Selected;
    QColor text = ColorOf(pwscreen::GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
    QColor back = ColorOf(pwscreen::GetSysColor(COLOR_WINDOW));
    // Taken from the saved colour and not from the button, which shows the button-face colour
    // while style 0 or 1 is selected.
    QColor line = ColorOf(panel_->savedBorderColor);
    if (selected) {
      text = line = ColorOf(pwscreen::GetSysColor(COLOR_HIGHLIGHTTEXT));
      back = ColorOf(pwscreen::GetSysColor(COLOR_HIGHLIGHT));
    }
    // The row number is the style: 0 is text, 1 a line in the grid colour, 2 dotted, 3 dashed, and
    // 4 to 6 solid lines one to three pixels wide. ShowCellValue and CollectCellValue use the same
    // numbers.
    const int item = index.row();
    QPen pen(Qt::SolidLine);
    pen.setWidth(1);
    if (item == 1 && !selected) line = ColorOf(kGridColor);
    if (item == 2) pen.setStyle(Qt::DotLine);
    if (item == 3) pen.setStyle(Qt::DashLine);
    if (item == 5) pen.setWidth(2);
    if (item == 6) pen.setWidth(3);
    painter->save();
    const QRect r = option.rect;
    painter->fillRect(r, back);
    if (item >= 1) {
      pen.setColor(enabled ? line : ColorOf(pwscreen::GetSysColor(COLOR_GRAYTEXT)));
      painter->setPen(pen);
      const int y = r.top() + r.height() / 2;
      painter->drawLine(r.left() + r.width() / 4, y, r.left() + r.width() - r.width() / 4, y);
    } else {
      painter->setPen(text);
      painter->setFont(DialogFont());
      painter->drawText(r.adjusted(0, 1, 0, 0), Qt::AlignHCenter | Qt::AlignTop, Loaded(A::kNoneString, "なし"));
    }
    if ((option.state & QStyle::State_HasFocus) && selected) {
      painter->setPen(QPen(text, 1, Qt::DotLine));
      // drawRect's outline reaches one pixel beyond the given size, hence the trim to stay within
      // the row.
      painter->drawRect(r.adjusted(0, 0, -1, -1));
    }
    painter->restore();
  }

 private:
  CCPAppearance* panel_;
};

void RegisterAppearanceTemplate() {
  // A function-local static runs the lambda once, on the first panel made; later panels use the
  // same template.
  static const bool registered = [] {
    DialogTemplate t;
    t.cx = 278;
    t.cy = 142;
    t.caption = Loaded(A::kTabString, "外観");
    t.items = {
        Group(" 罫線 ", 6, 2, 132, 98),
        Label(A::kIdStyleLabel, "スタイル(&Y):", 12, 12, 70),
        {DialogItemClass::ListBox, A::kIdStyleList, QString(), 12, 22, 72, 76, LBS_NOTIFY | WS_TABSTOP},
        Label(A::kIdColorLabel, "色(&C):", 92, 24, 40),
        Group(" 適用先 ", 144, 2, 128, 98),
        Radio(A::kIdAllBorders, "すべての罫線(&D)", 150, 16, 116, WS_GROUP | WS_TABSTOP),
        Radio(A::kIdSelectedBorders, "選択した罫線(&S)", 150, 28, 116),
        Side(A::kIdTop, "上(&T)", 160, 44),
        Side(A::kIdBottom, "下(&B)", 160, 56),
        Side(A::kIdLeft, "左(&L)", 160, 68),
        Side(A::kIdRight, "右(&I)", 160, 80),
        Group(" 配置 ", 6, 102, 198, 38),
        Label(A::kIdVerticalLabel, "縦", 12, 114, 14),
        Radio(A::kIdTopAlign, "上(&O)", 28, 114, 50, WS_GROUP | WS_TABSTOP),
        Radio(A::kIdMiddleAlign, "中央(&N)", 80, 114, 56),
        Radio(A::kIdBottomAlign, "下(&M)", 140, 114, 50),
        Label(A::kIdHorizontalLabel, "横", 12, 126, 14),
        Radio(A::kIdLeftAlign, "左(&F)", 28, 126, 50, WS_GROUP | WS_TABSTOP),
        Radio(A::kIdCentreAlign, "中央(&R)", 80, 126, 56),
        Radio(A::kIdRightAlign, "右(&H)", 140, 126, 50),
        Label(0, "セルの色(&E):", 214, 108, 60),
    };
    RegisterDialogTemplate(kAppearancePanelId, std::move(t));
    return true;
  }();
  (void)registered;
}

CCPAppearance::CCPAppearance(CWnd* parent) : CDialog(kAppearancePanelId, parent) {
  RegisterAppearanceTemplate();
  cellColorButton.SetFrameStyle(4);
  borderColorButton.SetFrameStyle(4);
}

CCPAppearance::~CCPAppearance() {
  borderColorButton.DestroyWindow();
  cellColorButton.DestroyWindow();
}

// The panel is a modeless child, so OnInitDialog is called by hand once the window is there.
BOOL CCPAppearance::Create(QWidget* parent) {
  MakeWindow();
  if (!CreateFromTemplate(parent, true)) return FALSE;
  GetSafeWidget()->show();
  OnInitDialog();
  return TRUE;
}

void CCPAppearance::EnableApply(BOOL enable) {
  if (m_owner) m_owner->EnableApply(enable);
}

// Adds to the owner's flags without clearing any; with no owner or no flags it does nothing.
// CollectCellValue reads these bits before it writes the alignment.
void CCPAppearance::MarkChanged(uint32_t bits) {
  if (m_owner)
    if (uint32_t* flags = m_owner->GetChangeFlags()) *flags |= bits;
}

void CCPAppearance::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdColorLabel, colorLabel);
  DDX_Control(dx, kIdStyleList, styleList);
  // DDX_Radio is given the first button of a group and exchanges a zero-based index: 0 left, 1
  // centre, 2 right, and -1 for none. WS_GROUP in the template marks where each group begins.
  DDX_Radio(dx, kIdLeftAlign, horizontal);
  DDX_Radio(dx, kIdTopAlign, vertical);
  DDX_Check(dx, kIdBottom, bottomSide);
  DDX_Check(dx, kIdLeft, leftSide);
  DDX_Check(dx, kIdRight, rightSide);
  DDX_Check(dx, kIdTop, topSide);
  DDX_Radio(dx, kIdAllBorders, sideChoice);
}

BOOL CCPAppearance::OnInitDialog() {
  QWidget* panel = GetSafeWidget();
  const DWORD child = WS_CHILD | WS_VISIBLE | WS_TABSTOP;
  // This check, like those on the list's count and on delegate_, keeps a second run of
  // OnInitDialog from creating anything twice.
  if (panel && !borderColorButton.Window().Exists())
    borderColorButton.Create(child, 0, PixelRect(kBorderColorAt), m_hWnd, kIdBorderColor, panel);
  if (panel && !cellColorButton.Window().Exists())
    cellColorButton.Create(child, 0, PixelRect(kCellColorAt), m_hWnd, kIdCellColor, panel);
  // The exchange made by the base attaches styleList, so the list is filled only after it.
  CDialog::OnInitDialog();
  if (panel) {
    // Labels show their letter underlined: Alt and the letter open the colour buttons here.
    static const QRegularExpression mnemonic(QStringLiteral("&amp;(.)"));
    for (QLabel* label : panel->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
      const QString text = label->text();
      if (!text.contains(QLatin1Char('&')) || label->textFormat() == Qt::RichText) continue;
      // Escaping turns "&" into "&amp;", which is what the pattern looks for: "色(&C):" becomes
      // "色(<u>C</u>):". Labels already in rich text were skipped above, so none is converted
      // twice.
      QString rich = text.toHtmlEscaped();
      rich.replace(mnemonic, QStringLiteral("<u>\\1</u>"));
      label->setTextFormat(Qt::RichText);
      label->setText(rich);
      label->setBuddy(nullptr);
    }
  }
  if (styleList.GetCount() == 0)
    for (unsigned long i = 0; i < unsigned(kStyleCount); ++i) styleList.AddString(QString::asprintf("%lu", i));
  if (auto* list = qobject_cast<QListWidget*>(styleList.GetWidget()); list && !delegate_) {
    // The list owns the delegate as its Qt parent. The strings "0" to "6" added above are never
    // seen, since the delegate draws by row number.
    delegate_ = new AppearanceStyleDelegate(this, list);
    list->setItemDelegate(delegate_);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  }
  SetTips();
  return TRUE;
}

// -1 means that no single style applies or that the list is not attached yet.
int CCPAppearance::StyleSelection() const { return styleList.IsAttached() ? styleList.GetCurSel() : -1; }

QString CCPAppearance::ToolTipText(int controlId) const {
  if (controlId == kIdBorderColor) {
    const int s = StyleSelection();
    return s == 0 || s == 1 ? Loaded(kTipNeedsLine, "罫線に色を付けるには、太い線を選択します。")
                            : Loaded(kTipBorderColor, "選択したセルの罫線の色を選択します。");
  }
  if (controlId == kIdCellColor) return Loaded(kTipCellColor, "セルの背景色を選択します。");
  return QString();
}

void CCPAppearance::SetTips() {
  if (QWidget* w = borderColorButton.GetWidget()) w->setToolTip(ToolTipText(kIdBorderColor));
  if (QWidget* w = cellColorButton.GetWidget()) w->setToolTip(ToolTipText(kIdCellColor));
}

void CCPAppearance::ShowCellValue(PWCellInfo* value) {
  if (!value || !IsWindowMade()) return;
  // 1.
  const uint32_t f = value->GetFlags();
  // 2.
  if (f & kCellInfoAlignment) {
    // Bits 1, 2 and 4 stand for left, centre and right, and 8, 0x10 and 0x20 for top, middle and
    // bottom; 0x12 is centred both ways. With no bit set the index is -1 and no button is chosen.
    const uint16_t a = value->GetAlignment();
    horizontal = (a & 2) ? 1 : (a & 4) ? 2 : (a & 1) ? 0 : -1;
    vertical = (a & 0x10) ? 1 : (a & 0x20) ? 2 : (a & 8) ? 0 : -1;
  }
  // 3.
  COLORREF cell = 0xFFFFFF;
  if (f & kCellInfoBackColor) {
    CellColor c;
    value->GetBackColor(c);
    CellColorToColorRef(&c, &cell);
  }
  cellColorButton.SetColor(cell);
  // 4.
  COLORREF border = 0;
  // The button gets its colour before the style is worked out, because the grid style is
  // recognised partly by that colour.
  borderColorButton.SetColor(0);
  if (f & kCellInfoBorderColors) {
    CellColor c;
    value->GetBorderColor(c, value->GetBorders());
    CellColorToColorRef(&c, &border);
    borderColorButton.SetColor(border);
  }
  // Kept apart from the button, whose colour OnStyleChanged replaces for styles 0 and 1.
  savedBorderColor = border;
  // 5.
  const uint32_t b = uint32_t(value->GetBorders());
  sideChoice = 0;
  topSide = bottomSide = leftSide = rightSide = 1;
  // True when every bit of the first mask is set and none of the second.
  const auto only = [b](uint32_t all, uint32_t none) { return (b & all) == all && !(b & none); };
  int s;
  // Each style has four bits, one per side, and counts only when all four are set: 0xF0000 for 2,
  // 0xF00000 for 3, 0xF, 0xF0 and 0xF00 for 4 to 6, and 0x0F000000 for none. Order matters, as a
  // value with both 0xF0000 and 0xF set is taken as style 2.
  if ((b & 0x0F000000) == 0x0F000000) s = 0;
  else if (!(b & 0xFFFF) && !(b & 0x0F000000) &&
           (Low24Is(borderColorButton.GetColor(), kGridColor) || !(f & kCellInfoBorderColors)))
    s = 1;
  else if (only(0xF0000, 0x0F003FF0)) s = 2;
  else if (only(0xF00000, 0x0F003FF0)) s = 3;
  else if (only(0xF, 0x0F003FF0)) s = 4;
  else if (only(0xF0, 0x0F003F0F)) s = 5;
  else if (only(0xF00, 0x0F0030FF)) s = 6;
  else {
    // Anything else, such as 0x1 for a single side, selects no style and shows all four sides as
    // mixed.
    s = -1;
    topSide = bottomSide = leftSide = rightSide = 2;
    sideChoice = 1;
  }
  // 6.
  styleList.SetCurSel(s);
  // Set before OnStyleChanged runs, so that moving from a line style to style 0 or 1 is not taken
  // for the user's choice and the button's colour is not copied over savedBorderColor.
  if (s > -1) previousStyle = s;
  UpdateData(FALSE);
  // 7.
  OnStyleChanged();
  RefreshSample();
  // 8.
  const uint8_t g = m_owner ? m_owner->GetSelectionFlags() : 1;
  // Borders and colours are closed only when bit 2 is set without bit 1: flags of 2 disable them,
  // while 0, 1 and 3 leave them open. Without an owner the flags count as 1.
  const BOOL enable = !((g & 2) && !(g & 1));
  // The style handling that follows a shown value must not bring the colour back for headings.
  bordersEnabled_ = enable;
  cellColorButton.SetFrameStyle(enable ? 4 : 2);
  for (int id : {kIdStyleList, kIdAllBorders, kIdSelectedBorders, kIdTop, kIdBottom, kIdLeft, kIdRight})
    if (GetDlgItem(id)) EnableDlgItem(id, enable);
  borderColorButton.EnableWindow(enable);
  colorLabel.EnableWindow(enable);
  cellColorButton.EnableWindow(enable);
  // The alignment buttons stay open when bit 2 alone has closed the borders.
  for (int id : {kIdTopAlign, kIdMiddleAlign, kIdBottomAlign, kIdLeftAlign, kIdCentreAlign, kIdRightAlign})
    if (GetDlgItem(id)) EnableDlgItem(id, enable || (g & 2));
  // 9.
  EnableSides(sideChoice != 0);
}

void CCPAppearance::EnableSides(BOOL enable) {
  for (int id : {kIdTop, kIdBottom, kIdLeft, kIdRight})
    if (GetDlgItem(id)) EnableDlgItem(id, enable);
}

void CCPAppearance::OnStyleChanged() {
  const int s = StyleSelection();
  if (s >= 0) {
    if (s <= 1) {
      // Leaving a line style saves the colour before the face colour covers it. From red on style
      // 4 to style 0, red is saved; choosing style 5 next puts red back on the button.
      if (previousStyle > 1) {
        savedBorderColor = borderColorButton.GetColor();
        MarkChanged(kChangeBorderColor);
      }
      borderColorButton.SetColor(pwscreen::GetSysColor(COLOR_BTNFACE));
      colorLabel.EnableWindow(FALSE);
      borderColorButton.EnableWindow(FALSE);
    } else {
      if (previousStyle >= 0) {
        MarkChanged(kChangeBorderColor);
        borderColorButton.SetColor(savedBorderColor);
      }
      colorLabel.EnableWindow(bordersEnabled_);
      borderColorButton.EnableWindow(bordersEnabled_);
    }
    previousStyle = s;
  } else {
    // With no style selected, previousStyle is left as it was.
    colorLabel.EnableWindow(bordersEnabled_);
    borderColorButton.EnableWindow(bordersEnabled_);
  }
  if (QWidget* w = borderColorButton.GetWidget()) w->update();
  if (auto* list = qobject_cast<QListWidget*>(styleList.GetWidget())) list->viewport()->update();
  // The border button's tip depends on the style, so it is renewed with it.
  SetTips();
  RefreshSample();
}

void CCPAppearance::CollectCellValue(PWCellInfo* value) {
  // 1.
  if (!value) {
    if (!m_owner) return;
    // The receiver of the message puts a pointer to its value here; without one there is nothing
    // to fill in.
    PWCellInfo* asked = nullptr;
    if (!pwmessages::SendMessage(m_owner->GetOwnerWindow(), WM_GET_CELL_VALUE, WPARAM(this), LPARAM(&asked)) || !asked)
      return;
    value = asked;
  }
  // 2.
  uint16_t a = 0;
  // The reverse of the unpacking in ShowCellValue: centre with bottom gives 2 | 0x20 = 0x22, and
  // an index of -1 adds no bit.
  if (horizontal == 0) a |= 1;
  else if (horizontal == 1) a |= 2;
  else if (horizontal == 2) a |= 4;
  if (vertical == 0) a |= 8;
  else if (vertical == 1) a |= 0x10;
  else if (vertical == 2) a |= 0x20;
  const uint32_t changes = m_owner && m_owner->GetChangeFlags() ? *m_owner->GetChangeFlags() : 0;
  // Written only after the user changed it, so alignment that was merely shown is not forced onto
  // the cells.
  if (changes & (kChangeHorizontal | kChangeVertical)) value->SetAlignment(a);
  // 3.
  value->SetBackColor(ColorRefToCellColor(cellColorButton.GetColor()));
  // 4.
  COLORREF border = borderColorButton.GetColor();
  const int s = StyleSelection();
  // With no style chosen the value keeps the borders and border colour it came with.
  if (s < 0) return;
  // 5.
  uint32_t w = (leftSide == 1 ? 1u : 0x10000000u) | (topSide == 1 ? 2u : 0x20000000u) |
               (rightSide == 1 ? 4u : 0x40000000u) | (bottomSide == 1 ? 8u : 0x80000000u);
  switch (s) {
    // Marks the ticked sides as having no line: all four give 0x0F000000, which ShowCellValue
    // reads as style 0, and top alone gives 0xD2000000.
    case 0: w = (w & 0xF0000000u) | ((~(w & 0xF0000000u) >> 4) & 0x0F000000u); break;
    case 1:
      // The grid style has no style bits; ShowCellValue knows it by their absence together with
      // the grid colour.
      w &= 0xF0000000u;
      border = kGridColor;
      break;
    default: {
      // Moves the four side bits to the style's place and must match the masks in ShowCellValue.
      // The first two entries are not used, as styles 0 and 1 have their own cases.
      static constexpr int kShift[kStyleCount] = {0, 0, 16, 20, 0, 4, 8};
      w = (w & 0xFF000000u) | ((w & 0x00FFFFFFu) << kShift[s]);
    }
  }
  // 6.
  value->SetBorders(int32_t(w));
  value->SetBorderColor(ColorRefToCellColor(border), value->GetBorders());
}

void CCPAppearance::RefreshSample() {
  if (!m_owner) return;
  PWRichEdit* sample = m_owner->GetSampleWindow();
  if (!sample) return;
  PWCellInfo* value = nullptr;
  if (!pwmessages::SendMessage(m_owner->GetOwnerWindow(), WM_GET_CELL_VALUE, WPARAM(this), LPARAM(&value)) || !value)
    return;
  // The panel's current state is written into the value from the owner's window, and the sample
  // then shows it.
  CollectCellValue(value);
  sample->ShowCellFormatSample(value);
}

void CCPAppearance::OnAlign(uint32_t bit) {
  UpdateData(TRUE);
  EnableApply(TRUE);
  // The bit must be set before RefreshSample, or CollectCellValue would leave the new alignment
  // out of the sample.
  MarkChanged(bit);
  RefreshSample();
}

void CCPAppearance::OnStyleListChange() {
  EnableApply(TRUE);
  MarkChanged(kChangeBorderStyle);
  OnStyleChanged();
}

void CCPAppearance::OnSideClicked(int id) {
  UpdateData(TRUE);
  EnableApply(TRUE);
  MarkChanged(kChangeBorderSides);
  int& side = id == kIdTop ? topSide : id == kIdBottom ? bottomSide : id == kIdLeft ? leftSide : rightSide;
  // The box's third state is the mixed one, which only a shown value may hold.
  if (side == 2) {
    side = 0;
    UpdateData(FALSE);
  }
  // Clearing one side while "all borders" is chosen moves the choice to "selected borders", since
  // the two no longer agree.
  if (side == 0 && sideChoice == 0) {
    sideChoice = 1;
    UpdateData(FALSE);
  }
  RefreshSample();
}

void CCPAppearance::OnAllSides() {
  // Reads the controls first, so that writing the four sides back does not undo other settings.
  UpdateData(TRUE);
  EnableApply(TRUE);
  MarkChanged(kChangeBorderSides);
  topSide = bottomSide = leftSide = rightSide = 1;
  UpdateData(FALSE);
  RefreshSample();
}

void CCPAppearance::OnColorChosen(int id) {
  EnableApply(TRUE);
  if (id == kIdBorderColor) {
    styleList.SetCurSel(StyleSelection());
    // update() only schedules the painting, so the rows are drawn with the colour saved on the
    // next line.
    if (auto* list = qobject_cast<QListWidget*>(styleList.GetWidget())) list->viewport()->update();
    savedBorderColor = borderColorButton.GetColor();
    MarkChanged(kChangeBorderColor);
  } else if (id == kIdCellColor) {
    MarkChanged(kChangeCellColor);
  }
  RefreshSample();
}

BOOL CCPAppearance::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  if (code == BN_CLICKED) {
    switch (id) {
      case kIdLeftAlign: case kIdCentreAlign: case kIdRightAlign: OnAlign(kChangeHorizontal); return TRUE;
      case kIdTopAlign: case kIdMiddleAlign: case kIdBottomAlign: OnAlign(kChangeVertical); return TRUE;
      case kIdTop: case kIdBottom: case kIdLeft: case kIdRight: OnSideClicked(id); return TRUE;
      case kIdSelectedBorders: EnableSides(TRUE); return TRUE;
      case kIdAllBorders: EnableSides(FALSE); return TRUE;
      case kIdAllSides: OnAllSides(); return TRUE;
      default: break;
    }
  }
  if (id == kIdStyleList && code == LBN_SELCHANGE) {
    OnStyleListChange();
    return TRUE;
  }
  return CDialog::OnCommand(wParam, lParam);
}

LRESULT CCPAppearance::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SHOW_CELL_VALUE:
      ShowCellValue(reinterpret_cast<PWCellInfo*>(lParam));
      OnStyleListChange();
      // Showing a value runs the same handlers as an edit, and they set change bits. Clearing them
      // last makes a newly shown value count as unchanged, and the mask spares bits that are not
      // this panel's.
      if (m_owner)
        if (uint32_t* flags = m_owner->GetChangeFlags()) *flags &= ~kAppearanceChangeBits;
      return 1;
    case WM_COLLECT_CELL_VALUE:
      CollectCellValue(reinterpret_cast<PWCellInfo*>(lParam));
      return 1;
    case WM_COLOR_CHOICE:
      // The message carries the colour button's control id in lParam.
      OnColorChosen(int(lParam));
      return 0;
    default: return CDialog::WindowProc(message, wParam, lParam);
  }
}

BOOL CCPAppearance::PreTranslateMessage(MSG* msg) {
  if (msg->message == WM_KEYDOWN && (msg->wParam == WPARAM(VK_ESCAPE) || msg->wParam == WPARAM(VK_RETURN))) {
    // Escape and Enter are handed to the owner's window and stopped here, so the panel does not
    // act on them itself.
    if (m_owner) pwmessages::PostMessage(m_owner->GetOwnerWindow(), WM_KEYDOWN, msg->wParam, 0);
    return TRUE;
  }
  const bool alt = (QApplication::keyboardModifiers() & Qt::AltModifier) != 0;
  // Alt with a letter may arrive as WM_SYSKEYDOWN or as WM_KEYDOWN with the modifier held; both
  // are accepted.
  if ((msg->message == WM_SYSKEYDOWN || (msg->message == WM_KEYDOWN && alt))) {
    const int key = int(msg->wParam);
    // A disabled button is passed over, so with style 0 or 1 Alt+C goes on to the base class.
    CColorButton* button = (key == 'E' || key == 'e') && cellColorButton.IsWindowEnabled()     ? &cellColorButton
                           : (key == 'C' || key == 'c') && borderColorButton.IsWindowEnabled() ? &borderColorButton
                                                                                               : nullptr;
    if (button && button->GetWidget()) {
      button->GetWidget()->setFocus(Qt::ShortcutFocusReason);
      // 0x20 is the space key, so the button reacts as if it had been pressed from the keyboard.
      pwmessages::SendMessage(button->m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
      return TRUE;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}
