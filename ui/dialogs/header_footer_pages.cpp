/*
 * Three property pages edit one header/footer record in place, through a byte pointer each takes
 * from the owning sheet when its dialog opens. The constructors register the dialog templates
 * first; OnInitDialog then turns the record's flags, format word and text style into control
 * states. After that, user actions write their bits straight back into the record and, where the
 * example would look different, ask the sheet to update it. The pages have no cancel step of their
 * own, because the record they edit is the sheet's. The position page also draws a small sheet of
 * paper with six clickable cells.
 */
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QWidget>

#include "core/font_services.h"
#include "core/image_list_loading.h"
#include "core/pwmessages.h"
#include "objects/canvas_services.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/window.h"
#include "platform/mfc/dialog_template.h"
#include "ui/dialogs/header_footer_record.h"
#include "ui/dialogs/header_footer_sheet.h"
#include "ui/dialogs/options_page_kit.h"
#include "document/chart_windows.h"

IMPLEMENT_DYNAMIC(CHeaderFooterContentsPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CHeaderFooterPositionPage, CPropertyPage)
IMPLEMENT_DYNAMIC(CHeaderFooterTextPage, CPropertyPage)

namespace {

using C = DialogItemClass;
using optkit::T;
// An auto check box flips itself before it sends BN_CLICKED, so the click handlers read the new
// state and never toggle it themselves.
constexpr DWORD kCheck = BS_AUTOCHECKBOX | WS_TABSTOP;
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_TABSTOP;

// Registers the templates of all three pages together, whichever page is constructed first. The
// constructors call it through a comma expression in the base initialiser, because the template
// must be known before CPropertyPage receives its id.
void RegisterHeaderFooterTemplates() {
  // A function-local static runs its initialiser once, so the later constructors, and any later
  // sheet, find the templates already registered.
  static const bool registered = [] {
    using P = CHeaderFooterContentsPage;
    // WS_GROUP on the first radio button opens the group that the next two belong to. OnInitDialog
    // passes kIdPrinted and kIdCreated to CheckRadioButton as the ends of an id range, so kIdSaved
    // must lie between them.
    RegisterDialogTemplate(kHFContentsPageId,
                           DialogTemplate{250, 130, T("内容"),
                                          {
                                              {C::Button, P::kIdPageCheck, T("ページ番号(&N):"), 10, 10, 72, 10, kCheck},
                                              {C::ComboBox, P::kIdPageList, QString(), 86, 8, 80, 80, kList},
                                              {C::Button, P::kIdLastLine, T("最終行に表示(&O)"), 172, 10, 72, 10, kCheck},
                                              {C::Button, P::kIdFileCheck, T("ファイル(&F):"), 10, 28, 72, 10, kCheck},
                                              {C::ComboBox, P::kIdFileList, QString(), 86, 26, 80, 60, kList},
                                              {C::Button, P::kIdDateCheck, T("日付(&D):"), 10, 46, 72, 10, kCheck},
                                              {C::ComboBox, P::kIdDateList, QString(), 86, 44, 110, 120, kList},
                                              {C::Button, P::kIdTimeCheck, T("時刻(&T):"), 10, 64, 72, 10, kCheck},
                                              {C::ComboBox, P::kIdTimeList, QString(), 86, 62, 110, 100, kList},
                                              {C::Button, -1, T(" 使用する日付と時刻 "), 10, 82, 230, 30, BS_GROUPBOX},
                                              {C::Button, P::kIdPrinted, T("印刷(&P)"), 20, 96, 60, 10,
                                               BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP},
                                              {C::Button, P::kIdSaved, T("保存(&S)"), 90, 96, 60, 10, BS_AUTORADIOBUTTON},
                                              {C::Button, P::kIdCreated, T("文書作成(&C)"), 160, 96, 70, 10, BS_AUTORADIOBUTTON},
                                          }});
    using Q = CHeaderFooterPositionPage;
    // The frame and picture statics only reserve places: OnInitDialog reads the geometry of
    // kIdPicture, hides both and puts a PositionPicture there instead.
    RegisterDialogTemplate(
        kHFPositionPageId,
        DialogTemplate{250, 130, T("位置"),
                       {
                           {C::Static, Q::kIdFrame, QString(), 6, 8, 106, 80, SS_LEFT},
                           // Square, so that either proportion of the paper fits.
                           {C::Static, Q::kIdPicture, QString(), 24, 16, 70, 65, SS_LEFT},
                           {C::Static, -1, T("左の図の点線で囲まれた領域をクリックして、ヘッダー/フッターの位置を選んでください。"),
                            120, 10, 120, 50, SS_LEFT},
                           {C::Button, Q::kIdFirstPage, T("1ページ目に表示(&S)"), 120, 100, 120, 10, kCheck},
                       }});
    using X = CHeaderFooterTextPage;
    // No control is listed for the colour button. OnInitDialog creates it below the colour label,
    // at 150, 52 in dialog units, so moving the label here means changing that position too.
    RegisterDialogTemplate(kHFTextPageId,
                           DialogTemplate{250, 130, T("テキスト"),
                                          {
                                              {C::Static, -1, T("フォント(&F):"), 10, 8, 130, 9, SS_LEFT},
                                              {C::ComboBox, X::kIdFontList, QString(), 10, 18, 130, 120, kList},
                                              {C::Static, -1, T("スタイル(&S):"), 150, 8, 90, 9, SS_LEFT},
                                              {C::ComboBox, X::kIdStyleList, QString(), 150, 18, 90, 80, kList},
                                              {C::Static, -1, T("サイズ(&Z):"), 10, 42, 60, 9, SS_LEFT},
                                              {C::ComboBox, X::kIdSizeList, QString(), 10, 52, 60, 120, kList},
                                              {C::Static, X::kIdColorLabel, T("色(&C):"), 150, 42, 60, 9, SS_LEFT},
                                          }});
    return true;
  }();
  (void)registered;
}

// Gives null when the item is missing or is not a combo box, so the caller has to test the result.
QComboBox* Combo(CDialog* page, int id) { return qobject_cast<QComboBox*>(page->GetDlgItem(id)); }

// Turns a stored code into its list row, which works only while the rows are added in table order.
// A code that is not in the table gives -1, and SetCurSel(-1) leaves the list without a selection.
template <size_t N, typename V>
int IndexOf(const V (&table)[N], V value) {
  for (size_t i = 0; i < N; ++i)
    if (table[i] == value) return int(i);
  return -1;
}

// The picture of the position page: paints through the page and gives it the releases.
class PositionPicture : public QWidget {
 public:
  // The page is borrowed, not owned. Both event handlers use it without a test, so the widget must
  // not receive events after the page is gone.
  PositionPicture(CHeaderFooterPositionPage* page, QWidget* parent) : QWidget(parent), page_(page) {}

 protected:
  void paintEvent(QPaintEvent*) override { page_->Paint(this); }
  void mouseReleaseEvent(QMouseEvent* event) override {
    // The event position is relative to the picture, while the cells are kept in page coordinates;
    // adding pos() converts it. Paint makes the opposite shift.
    if (event->button() == Qt::LeftButton) page_->OnLButtonUp(event->position().toPoint() + pos());
  }

 private:
  CHeaderFooterPositionPage* page_;
};

}  // namespace

// ---- contents ----

CHeaderFooterContentsPage::CHeaderFooterContentsPage()
    : CPropertyPage((RegisterHeaderFooterTemplates(), kHFContentsPageId)),
      m_timeList(std::make_unique<CComboBox>()),
      m_pageList(std::make_unique<CComboBox>()),
      m_fileList(std::make_unique<CComboBox>()),
      m_dateList(std::make_unique<CComboBox>()),
      m_lastLine(std::make_unique<CButton>()) {}

CHeaderFooterContentsPage::~CHeaderFooterContentsPage() = default;

// Null when the page does not sit in a CHeaderFooterPropSheet, which is why callers test it before
// use.
CHeaderFooterPropSheet* CHeaderFooterContentsPage::Sheet() const { return dynamic_cast<CHeaderFooterPropSheet*>(GetSheet()); }

// The wrappers must be attached here before OnInitDialog can fill the lists. The three date source
// buttons take no part in the exchange: they are set with CheckRadioButton and read from their
// clicks.
void CHeaderFooterContentsPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdTimeList, *m_timeList);
  DDX_Control(dx, kIdPageList, *m_pageList);
  DDX_Control(dx, kIdFileList, *m_fileList);
  DDX_Control(dx, kIdDateList, *m_dateList);
  DDX_Check(dx, kIdDateCheck, m_dateCheck);
  DDX_Check(dx, kIdFileCheck, m_fileCheck);
  DDX_Control(dx, kIdLastLine, *m_lastLine);
  DDX_Check(dx, kIdPageCheck, m_pageCheck);
  DDX_Check(dx, kIdTimeCheck, m_timeCheck);
}

// The base call comes first because it runs DoDataExchange, which attaches the list wrappers. The
// check values are worked out only afterwards, so a second UpdateData(FALSE) at the end is needed
// to show them.
BOOL CHeaderFooterContentsPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CHeaderFooterPropSheet* sheet = Sheet();
  if (!sheet) return TRUE;
  m_record = sheet->GetHeaderFooterRecord();
  // Row i of this list stands for kPageStyles[i], both here and in OnCommand, so strings and table
  // must keep the same order.
  for (int id = 4345; id <= 4348; ++id) m_pageList->AddString(optkit::LoadText(id));
  for (int id = 4343; id <= 4344; ++id) m_fileList->AddString(optkit::LoadText(id));
  // The ids advance by four: 2407 to 2459 gives 14 date rows and 2463 to 2483 gives 6 time rows.
  // Each row number is later used as an index into kDateCodes or kTimeCodes.
  for (int id = 2407; id <= 2459; id += 4) m_dateList->AddString(optkit::LoadText(id));
  for (int id = 2463; id <= 2483; id += 4) m_timeList->AddString(optkit::LoadText(id));
  const uint32_t flags = HFFlags(m_record);
  // 1.
  m_pageCheck = (flags & kHFFlagNoPageNumber) ? 0 : 1;
  m_pageList->EnableWindow(m_pageCheck);
  m_lastLine->EnableWindow(m_pageCheck);
  // If several style bits are set the lowest row wins; if none is set the list stays without a
  // selection.
  if (m_pageCheck)
    for (int i = 0; i < 4; ++i)
      if (flags & kPageStyles[i]) {
        m_pageList->SetCurSel(i);
        break;
      }
  m_lastLine->SetCheck((flags & kHFFlagPageNumberLast) ? 1 : 0);
  // 2.
  m_fileCheck = (flags & kHFFlagNoFile) ? 0 : 1;
  m_fileList->EnableWindow(m_fileCheck);
  // Row 0 is the title and row 1 the path. With neither bit set, nothing is selected although the
  // box is ticked.
  if (m_fileCheck) m_fileList->SetCurSel((flags & kHFFlagFileTitle) ? 0 : (flags & kHFFlagFilePath) ? 1 : -1);
  // 3.
  if (flags & kHFFlagNoDateTime) {
    // The flag outranks the format word: date and time both show as off even if codes are still
    // stored there.
    m_dateCheck = m_timeCheck = 0;
    m_dateList->EnableWindow(FALSE);
    m_timeList->EnableWindow(FALSE);
  } else {
    const int date = HFDateCode(m_record);
    m_dateCheck = date != 0;
    m_dateList->EnableWindow(m_dateCheck);
    // Code 15 means that the date is on but no format was chosen, so the box is ticked and the
    // list has no selection.
    m_dateList->SetCurSel(date && date != kHFDateUnchosen ? IndexOf(kDateCodes, date) : -1);
    const int time = HFTimeCode(m_record);
    m_timeCheck = time != 0;
    m_timeList->EnableWindow(m_timeCheck);
    m_timeList->SetCurSel(time ? IndexOf(kTimeCodes, time) : -1);
  }
  // 4.
  if (flags & kHFFlagDatePrinted)
    CheckRadioButton(kIdPrinted, kIdCreated, kIdPrinted);
  else if (flags & kHFFlagDateSaved)
    CheckRadioButton(kIdPrinted, kIdCreated, kIdSaved);
  else if (flags & kHFFlagDateCreated)
    CheckRadioButton(kIdPrinted, kIdCreated, kIdCreated);
  // 5.
  UpdateData(FALSE);
  return TRUE;
}

// Changes on this page affect the text but not the style, so the sheet is told to keep the font it
// has already built.
void CHeaderFooterContentsPage::Refresh() {
  if (CHeaderFooterPropSheet* sheet = Sheet()) sheet->UpdateExample(false);
}

// Serves both check boxes: "own" is the one just clicked, "other" its neighbour. For example, with
// format word 0x2300 (date code 3, time code 2), unticking the date leaves 0x2000 and the
// no-date-time flag clear; unticking the time as well gives 0 and sets the flag.
void CHeaderFooterContentsPage::OnDateOrTimeCheck(bool date) {
  UpdateData(TRUE);
  const int own = date ? m_dateCheck : m_timeCheck, other = date ? m_timeCheck : m_dateCheck;
  CComboBox& list = date ? *m_dateList : *m_timeList;
  auto store = [&](int code) { date ? SetHFDateCode(m_record, code) : SetHFTimeCode(m_record, code); };
  uint32_t flags = HFFlags(m_record);
  if (!own) {
    // The flag covers date and time together, so it may be set only when the other box is off too.
    if (!other) flags |= kHFFlagNoDateTime;
    store(0);
    list.EnableWindow(FALSE);
  } else {
    // With nothing selected GetCurSel gives -1; the first table entry is stored then, so that the
    // index stays valid.
    const int at = std::max(list.GetCurSel(), 0);
    store(date ? kDateCodes[at] : kTimeCodes[at]);
    flags &= ~kHFFlagNoDateTime;
    list.EnableWindow(TRUE);
  }
  // Code and flag live in different fields of the record. Storing the code above does not touch
  // the flags, so the copy read earlier is still current.
  SetHFFlags(m_record, flags);
}

// Each branch changes a local copy of the flags, or a code in the format word, and the common tail
// writes the flags and updates the example. Notifications that are not handled go to the base
// class before that tail.
BOOL CHeaderFooterContentsPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  const WORD code = HIWORD(wParam);
  // The pointer is null until OnInitDialog has found the sheet, and commands can arrive before
  // then.
  if (!m_record) return CPropertyPage::OnCommand(wParam, lParam);
  uint32_t flags = HFFlags(m_record);
  const bool click = code == BN_CLICKED, pick = code == CBN_SELCHANGE;
  bool refresh = true;
  if (id == kIdPageCheck && click) {
    UpdateData(TRUE);
    // Only the "no page number" bit changes. The style bits stay, so ticking the box again brings
    // back the earlier choice.
    flags = m_pageCheck ? flags & ~kHFFlagNoPageNumber : flags | kHFFlagNoPageNumber;
    m_pageList->EnableWindow(m_pageCheck);
    m_lastLine->EnableWindow(m_pageCheck);
  } else if (id == kIdPageList && pick) {
    const int at = m_pageList->GetCurSel();
    // The old style bits have to go first, because the example uses the first style bit it finds
    // and a leftover could hide the new choice.
    if (at >= 0) flags = (flags & ~kHFPageStyleBits) | kPageStyles[at];
  } else if (id == kIdLastLine && click) {
    flags = m_lastLine->GetCheck() ? flags | kHFFlagPageNumberLast : flags & ~kHFFlagPageNumberLast;
  } else if (id == kIdFileCheck && click) {
    UpdateData(TRUE);
    flags = m_fileCheck ? flags & ~kHFFlagNoFile : flags | kHFFlagNoFile;
    m_fileList->EnableWindow(m_fileCheck);
  } else if (id == kIdFileList && pick) {
    const int at = m_fileList->GetCurSel();
    // Title and path exclude each other, so setting one clears the other. With no selection (-1)
    // neither line applies and both bits stay.
    if (at == 0) flags = (flags | kHFFlagFileTitle) & ~kHFFlagFilePath;
    if (at == 1) flags = (flags | kHFFlagFilePath) & ~kHFFlagFileTitle;
  } else if ((id == kIdDateCheck || id == kIdTimeCheck) && click) {
    OnDateOrTimeCheck(id == kIdDateCheck);
    // OnDateOrTimeCheck has already written new flags into the record. Without this second read,
    // the write below would restore the old ones.
    flags = HFFlags(m_record);
  } else if (id == kIdDateList && pick) {
    // The choice goes into the format word, not the flags. An index of -1 must not reach the
    // table.
    if (const int at = m_dateList->GetCurSel(); at >= 0) SetHFDateCode(m_record, kDateCodes[at]);
  } else if (id == kIdTimeList && pick) {
    if (const int at = m_timeList->GetCurSel(); at >= 0) SetHFTimeCode(m_record, kTimeCodes[at]);
  } else if ((id == kIdPrinted || id == kIdSaved || id == kIdCreated) && click) {
    const uint32_t bit = id == kIdPrinted ? kHFFlagDatePrinted : id == kIdSaved ? kHFFlagDateSaved : kHFFlagDateCreated;
    // One source at a time: with the saved bit set, a click on the print button turns 0x200000
    // into 0x100000.
    flags = (flags & ~(kHFFlagDatePrinted | kHFFlagDateSaved | kHFFlagDateCreated)) | bit;
    // The example shows the present moment whichever source is chosen, so there is nothing to
    // redraw.
    refresh = false;
  } else {
    return CPropertyPage::OnCommand(wParam, lParam);
  }
  SetHFFlags(m_record, flags);
  if (refresh) Refresh();
  return TRUE;
}

// ---- position ----

CHeaderFooterPositionPage::CHeaderFooterPositionPage() : CPropertyPage((RegisterHeaderFooterTemplates(), kHFPositionPageId)) {}

CHeaderFooterPropSheet* CHeaderFooterPositionPage::Sheet() const { return dynamic_cast<CHeaderFooterPropSheet*>(GetSheet()); }

void CHeaderFooterPositionPage::DoDataExchange(CDataExchange* dx) { DDX_Check(dx, kIdFirstPage, m_firstPage); }

// The first-page value is set before the base call, because the exchange made there carries it to
// the check box. Later steps depend on each other in order: paper rectangle, background, cells,
// indicator, then the picture that paints them.
BOOL CHeaderFooterPositionPage::OnInitDialog() {
  CHeaderFooterPropSheet* sheet = Sheet();
  // 1.
  m_record = sheet ? sheet->GetHeaderFooterRecord() : nullptr;
  m_firstPage = m_record && (HFFlags(m_record) & kHFFlagFirstPage) ? 1 : 0;
  CPropertyPage::OnInitDialog();
  if (!m_record) return TRUE;
  // 2. The picture takes the paper's proportions.
  QWidget* picture = GetDlgItem(kIdPicture);
  // The placeholder is measured before it is hidden; the fixed rectangle serves if the template
  // lacks it.
  m_page = picture ? picture->geometry() : QRect(40, 20, 90, 140);
  for (int id : {kIdFrame, kIdPicture})
    if (QWidget* w = GetDlgItem(id)) w->hide();
  // The instruction runs over several lines.
  for (QLabel* label : GetSafeWidget()->findChildren<QLabel*>()) label->setWordWrap(true);
  const double w = sheet->GetPaperWidth(), h = sheet->GetPaperHeight();
  // Shrinks the longer-fitting side only, keeping the top left corner. A paper of 210 by 297 in a
  // placeholder 100 wide gives int(100 * 210 / 297) = 70 for the width. Without a usable paper
  // size the placeholder's shape stays.
  if (w > 0 && h > 0) {
    if (h > w)
      m_page.setWidth(int(m_page.width() * w / h));
    else
      m_page.setHeight(int(m_page.height() * h / w));
  }
  // 3.
  m_background = m_page.adjusted(-30, -10, 30, 10);
  // 4.
  const int third = m_page.width() / 3;
  // QRect::right() is left + width - 1, so the edges are computed here as exclusive ones, one past
  // the last pixel.
  const int l = m_page.left(), r = m_page.left() + m_page.width(), t = m_page.top(), b = m_page.top() + m_page.height();
  // Takes exclusive right and bottom edges and subtracts one for QRect's inclusive corner. With l
  // = 10 and a width of 90, third is 30 and the cells cover x 11 to 39, 40 to 69 and 70 to 98, so
  // they touch without overlapping.
  auto cell = [](int x0, int x1, int y0, int y1) { return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1)); };
  m_cells[kTopLeft] = cell(l + 1, l + third, t + 1, t + 20 - 1);
  m_cells[kTopCentre] = cell(l + third, r - third, t + 1, t + 20 - 1);
  m_cells[kTopRight] = cell(r - third, r - 1, t + 1, t + 20 - 1);
  m_cells[kBottomLeft] = cell(l + 1, l + third, b - 20 + 1, b - 1);
  m_cells[kBottomCentre] = cell(l + third, r - third, b - 20 + 1, b - 1);
  m_cells[kBottomRight] = cell(r - third, r - 1, b - 20 + 1, b - 1);
  // 5.
  const uint32_t flags = HFFlags(m_record);
  const uint32_t bits[6] = {kHFTopLeft, kHFTopCentre, kHFTopRight, kHFBottomLeft, kHFBottomCentre, kHFBottomRight};
  // Only the first five bits are tested. Bottom right is the fallback, also for a record with no
  // position bit at all.
  int at = kBottomRight;
  for (int i = 0; i < 5; ++i)
    if (flags & bits[i]) {
      at = i;
      break;
    }
  // Needs the cells computed above, since the lines are placed relative to them.
  PlaceIndicator(at);
  if (!m_picture) {
    auto* p = new PositionPicture(this, GetSafeWidget());
    p->setObjectName(QStringLiteral("headerFooterPicture"));
    m_picture = p;
  }
  // The widget covers the background, which reaches 30 pixels beyond the paper at the sides and 10
  // above and below.
  m_picture->setGeometry(m_background);
  m_picture->show();
  return TRUE;
}

// Computes the end points of three short lines that stand for text in the given cell; Paint draws
// them. They start 5 pixels below the cell's top and lie 3 apart, growing longer downwards. In a
// left cell from x 11 with width 29, the first line runs from 14 to 32 and the last from 14 to 36.
// The caller must request the repaint.
void CHeaderFooterPositionPage::PlaceIndicator(int cell) {
  const QRect& c = m_cells[cell];
  const int left = c.left(), right = c.left() + c.width(), top = c.top() + 5;
  const int insets[3] = {8, 6, 4};
  const int halves[3] = {4, 5, 8};
  for (int i = 0; i < 3; ++i) {
    const int y = top + 3 * i;
    if (cell == kTopLeft || cell == kBottomLeft) {
      m_lines[2 * i] = QPoint(left + 3, y);
      m_lines[2 * i + 1] = QPoint(right - insets[i], y);
    } else if (cell == kTopRight || cell == kBottomRight) {
      m_lines[2 * i] = QPoint(left + insets[i], y);
      m_lines[2 * i + 1] = QPoint(right - 3, y);
    } else {
      const int mid = (left + right) / 2;
      m_lines[2 * i] = QPoint(mid - halves[i], y);
      m_lines[2 * i + 1] = QPoint(mid + halves[i], y);
    }
  }
}

void CHeaderFooterPositionPage::Paint(QWidget* on) {
  QPainter p(on);
  // Background, paper, cells and lines are all kept in page coordinates. This shift lets them be
  // drawn unchanged in the child widget.
  p.translate(-on->pos());
  const QPalette& pal = on->palette();
  p.fillRect(m_background, pal.color(QPalette::Base));
  // The sunken frame: shadow above and left, highlight below and right.
  p.setPen(pal.color(QPalette::Dark));
  p.drawLine(m_background.topLeft(), m_background.topRight());
  p.drawLine(m_background.topLeft(), m_background.bottomLeft());
  p.setPen(pal.color(QPalette::Light));
  p.drawLine(m_background.bottomLeft(), m_background.bottomRight());
  p.drawLine(m_background.topRight(), m_background.bottomRight());
  p.fillRect(m_page, pal.color(QPalette::ToolTipBase));
  p.setPen(pal.color(QPalette::Dark));
  // With a one-pixel pen drawRect reaches one pixel past the rectangle's width and height, so the
  // outline is reduced by one to stay inside the paper. The cells below need the same.
  p.drawRect(m_page.adjusted(0, 0, -1, -1));
  QPen dotted(pal.color(QPalette::WindowText));
  dotted.setStyle(Qt::DotLine);
  p.setPen(dotted);
  for (const QRect& c : m_cells) p.drawRect(c.adjusted(0, 0, -1, -1));
  p.setPen(pal.color(QPalette::WindowText));
  for (int i = 0; i < 3; ++i) p.drawLine(m_lines[2 * i], m_lines[2 * i + 1]);
}

// Takes a point in page coordinates and returns true if it hit a cell. A point elsewhere changes
// nothing.
bool CHeaderFooterPositionPage::OnLButtonUp(const QPoint& point) {
  if (!m_record) return false;
  // Both tables are indexed like m_cells, so the three orders must agree.
  const uint32_t bits[6] = {kHFTopLeft, kHFTopCentre, kHFTopRight, kHFBottomLeft, kHFBottomCentre, kHFBottomRight};
  const uint8_t aligns[6] = {kHFAlignLeft, kHFAlignCentre, kHFAlignRight, kHFAlignLeft, kHFAlignCentre, kHFAlignRight};
  for (int i = 0; i < 6; ++i) {
    if (!m_cells[i].contains(point)) continue;
    PlaceIndicator(i);
    if (m_picture) m_picture->update();
    // Clearing the whole position mask first leaves exactly one position bit. A click on the top
    // centre cell sets 0x2000 here and 0x22 in the alignment byte below; flags and alignment must
    // always change together.
    SetHFFlags(m_record, (HFFlags(m_record) & ~kHFPositionMask) | bits[i]);
    m_record[kHFOffsetAlignment] = aligns[i];
    if (CHeaderFooterPropSheet* sheet = Sheet()) {
      sheet->SetHeaderFooterRecord(m_record);
      sheet->UpdateExample(false);
    }
    return true;
  }
  return false;
}

BOOL CHeaderFooterPositionPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (LOWORD(wParam) == kIdFirstPage && HIWORD(wParam) == BN_CLICKED && m_record) {
    UpdateData(TRUE);
    const uint32_t flags = HFFlags(m_record);
    // The example does not depend on this flag, so the record is handed over without an update of
    // the example.
    SetHFFlags(m_record, m_firstPage ? flags | kHFFlagFirstPage : flags & ~kHFFlagFirstPage);
    if (CHeaderFooterPropSheet* sheet = Sheet()) sheet->SetHeaderFooterRecord(m_record);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// ---- text ----

int EnumHeaderFooterFontProc(const ENUMLOGFONTEXW* font, const NEWTEXTMETRICEXW* metrics, DWORD, LPARAM data) {
  // Called once per enumerated font, with the page's list as user data. It returns 1 on every
  // path, since 0 would end the enumeration.
  auto& list = *reinterpret_cast<CPWFontHolderList*>(data);
  const QString face = QString::fromUtf16(reinterpret_cast<const char16_t*>(font->elfLogFont.lfFaceName));
  // DEFAULT_CHARSET makes a family come up once for each character set it supports; only the first
  // is kept.
  for (const CPWFontHolder* h : list)
    if (h && h->name == face) return 1;
  // Names beginning with @ are the variants for vertical writing and are left out.
  if (face.startsWith(QLatin1Char('@'))) return 1;
  const std::u16string wide = face.toStdU16String();
  // The holder is allocated here and belongs to the list until FreeFontList releases it.
  list.push_back(new CPWFontHolder(face, GetFontNumberForName(wide.c_str()), metrics->ntmTm.tmPitchAndFamily,
                                   metrics->ntmTm.tmCharSet, metrics->ntmTm.ntmFlags, QString(), QString(), QString()));
  return 1;
}

CHeaderFooterTextPage::CHeaderFooterTextPage()
    : CPropertyPage((RegisterHeaderFooterTemplates(), kHFTextPageId)),
      m_styleList(std::make_unique<CComboBox>()),
      m_sizeList(std::make_unique<CComboBox>()),
      m_fontList(std::make_unique<CComboBox>()) {}

CHeaderFooterTextPage::~CHeaderFooterTextPage() {
  FreeFontList(m_fonts);
  m_colorButton.DestroyWindow();
}

CHeaderFooterPropSheet* CHeaderFooterTextPage::Sheet() const { return dynamic_cast<CHeaderFooterPropSheet*>(GetSheet()); }

void CHeaderFooterTextPage::DoDataExchange(CDataExchange* dx) {
  DDX_Control(dx, kIdStyleList, *m_styleList);
  DDX_Control(dx, kIdSizeList, *m_sizeList);
  DDX_Control(dx, kIdFontList, *m_fontList);
}

// Rebuilds the list from the installed fonts. The combo is emptied before the holders behind it
// are freed, and it ends without a selection, because OnInitDialog chooses the row from the
// record.
void CHeaderFooterTextPage::FillFontList() {
  m_fontList->ResetContent();
  FreeFontList(m_fonts);
  LOGFONTW lf{};
  lf.lfCharSet = DEFAULT_CHARSET;
  // An empty face name with DEFAULT_CHARSET asks for the fonts of every family and character set.
  pwfonts::EnumFontFamiliesExW(pwgdi::ScreenDC(), &lf, &EnumHeaderFooterFontProc, reinterpret_cast<LPARAM>(&m_fonts), 0);
  SortFontList(m_fonts);
  if (QComboBox* combo = Combo(this, kIdFontList)) {
    ListFontsInCombo(combo, m_fonts, m_images, FontListVariant::kPage);
    combo->setCurrentIndex(-1);
  }
}

BOOL CHeaderFooterTextPage::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  CHeaderFooterPropSheet* sheet = Sheet();
  // 1.
  m_record = sheet ? sheet->GetHeaderFooterRecord() : nullptr;
  if (!m_record) return TRUE;
  // 2.
  if (!m_images.IsCreated()) LoadImageList(&m_images, 14, kFontTypeBitmap, 0);
  // 3.
  m_sizeList->ResetContent();
  // The blanks around the number are part of the row's text, so the search further down has to
  // build the same string: size 12 is found as " 12 ".
  for (int size : kSizes) m_sizeList->AddString(QStringLiteral(" %1 ").arg(size));
  m_sizeList->SetCurSel(2);
  // 4.
  FillFontList();
  // 5.
  if (!m_colorButton.Window().Exists()) {
    // The rectangle is given in dialog units and mapped to pixels. RECT has exclusive right and
    // bottom edges where QRect has inclusive ones, hence the + 1.
    const QRect at = MapDialogRect(QRect(150, 52, 50, 14));
    m_colorButton.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, RECT{at.left(), at.top(), at.right() + 1, at.bottom() + 1},
                         m_hWnd, kIdColor, GetSafeWidget());
    // The label's "&C" is shown as the underline of the button it names.
    if (auto* label = qobject_cast<QLabel*>(GetDlgItem(kIdColorLabel))) label->setBuddy(m_colorButton.GetWidget());
  }
  m_colorButton.SetColor(0);
  m_styleList->ResetContent();
  for (int id = 2512; id <= 2515; ++id) m_styleList->AddString(optkit::LoadText(id));
  // 6.
  TextStyle style{};
  // The record is a plain byte array, so the style is copied out as a block here and copied back
  // in OnCommand.
  std::memcpy(&style, m_record + kHFOffsetStyle, sizeof style);
  char16_t name[256] = {};
  if (GetFontNameForNumber(style.font == 0 ? 1 : style.font, name))
    m_fontList->SetCurSel(m_fontList->FindStringExact(-1, QString::fromUtf16(name)));
  // A size that is not offered gives -1, and the list then shows no selection while the record
  // keeps its value.
  m_sizeList->SetCurSel(m_sizeList->FindStringExact(-1, QStringLiteral(" %1 ").arg(unsigned(uint8_t(style.size)))));
  // The two lowest face bits are the row number: 0 plain, 1 bold, 2 italic, 3 both. A face of 6
  // (italic and underlined) selects row 2.
  const int face = style.face & 3;
  m_styleList->SetCurSel(face);
  // Bytes from 128 up are negative as int8_t and show as colour 0. That includes the 255 stored by
  // OnColorChosen when the table has no match.
  m_colorButton.SetColorIndex(int8_t(style.color) < 0 ? 0 : style.color);
  return TRUE;
}

void CHeaderFooterTextPage::UpdateSample() {
  CHeaderFooterPropSheet* sheet = Sheet();
  if (!sheet) return;
  // Until a colour is picked on this page, the example keeps the one the sheet took from the
  // record.
  if (m_hasChosenColor) sheet->SetExampleTextColor(m_chosenColor);
  sheet->UpdateExample(true);
}

BOOL CHeaderFooterTextPage::OnCommand(WPARAM wParam, LPARAM lParam) {
  const int id = LOWORD(wParam);
  // Selection changes of the three lists are handled below. Commands from the colour button end
  // here, since its choice arrives separately as WM_COLOR_CHOICE.
  if (!m_record || HIWORD(wParam) != CBN_SELCHANGE || (id != kIdFontList && id != kIdSizeList && id != kIdStyleList))
    return id == kIdColor ? TRUE : CPropertyPage::OnCommand(wParam, lParam);
  TextStyle style{};
  std::memcpy(&style, m_record + kHFOffsetStyle, sizeof style);
  if (id == kIdFontList) {
    const int at = m_fontList->GetCurSel();
    if (at < 0) return TRUE;
    const std::u16string name = m_fontList->GetLBText(at).toStdU16String();
    // Font numbers are looked up by name, so the row's text must be the face name itself.
    style.font = GetFontNumberForName(name.c_str());
  } else if (id == kIdSizeList) {
    // Without a selection the size stays.
    const int at = m_sizeList->GetCurSel();
    if (at < 0 || at >= int(std::size(kSizes))) return TRUE;
    style.size = int8_t(kSizes[at]);
  } else {
    const int at = m_styleList->GetCurSel();
    if (at < 0) return TRUE;
    // Replaces the bold and italic bits and keeps the others: face 6 with row 1 becomes 5, still
    // underlined but bold instead of italic.
    style.face = uint8_t((style.face & ~3u) | unsigned(at));
  }
  // Must come before UpdateSample, because the sheet rebuilds its font from the record and not
  // from this local copy.
  std::memcpy(m_record + kHFOffsetStyle, &style, sizeof style);
  UpdateSample();
  return TRUE;
}

// wParam points to the chosen colour, which is copied during the call. The example shows that
// exact colour, while the record can hold only an index into the canvas colour table.
LRESULT CHeaderFooterTextPage::OnColorChosen(WPARAM wParam, LPARAM) {
  const auto* colour = reinterpret_cast<const COLORREF*>(wParam);
  if (!colour || !m_record) return 0;
  m_chosenColor = *colour;
  m_hasChosenColor = true;
  CHeaderFooterPropSheet* sheet = Sheet();
  PWChartViewWindow* view = sheet ? sheet->GetView() : nullptr;
  PWDrawingWindow* wnd = view ? view->GetCurrentDrawingWindow() : nullptr;
  const uint32_t rgb = uint32_t(m_chosenColor);
  const int32_t index = wnd && wnd->GetCanvas() ? FindCanvasColorIndex(wnd->GetCanvas(), &rgb) : -1;
  // The field is one byte: 255 marks a colour that was not found, or an index too large to store.
  m_record[kHFOffsetColorIndex] = index < 0 || index > 255 ? 255 : uint8_t(index);
  UpdateSample();
  return 0;
}

LRESULT CHeaderFooterTextPage::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COLOR_CHOICE) return OnColorChosen(wParam, lParam);
  // The destructor frees the same list again, so FreeFontList has to accept a list it has already
  // released.
  if (message == WM_DESTROY) FreeFontList(m_fonts);
  return CPropertyPage::WindowProc(message, wParam, lParam);
}

// Handles Alt+C for the colour button, whose label only shows the underlined letter. The key is
// consumed even if the button does not exist.
BOOL CHeaderFooterTextPage::PreTranslateMessage(MSG* msg) {
  if ((msg->message == WM_KEYDOWN || msg->message == WM_SYSKEYDOWN) && (msg->wParam == 'C' || msg->wParam == 'c') &&
      (QApplication::keyboardModifiers() & Qt::AltModifier)) {
    if (QWidget* button = m_colorButton.GetWidget()) {
      button->setFocus(Qt::ShortcutFocusReason);
      // Focus alone would not open anything; the space key is what presses a button from the
      // keyboard.
      pwmessages::SendMessage(m_colorButton.m_hWnd, WM_KEYDOWN, WPARAM(0x20), 0);
    }
    return TRUE;
  }
  return CPropertyPage::PreTranslateMessage(msg);
}
