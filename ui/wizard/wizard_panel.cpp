/*
 * Runs a wizard page from activation to destruction. OnSetActive places the page and copies its
 * options from the sheet's database; the first paint triggers OnLayoutPanel, which measures the
 * sheet's buttons and creates the two labels. SelectOption records ids and asks for redraws,
 * leaving the caption text and the picture to OnPaint, which is reached when PanelEvents turns a
 * Qt paint event into WM_PAINT and lends its painter. The stale flag links pages: Next has the
 * sheet raise it for the governed panel, and GetOptions there lowers it. OnDestroy resets the
 * state so that a new window starts afresh.
 */
#include "ui/wizard/wizard_panel.h"

#include <algorithm>

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QWidget>

#include "core/pwmessages.h"
#include "draw/cbfilebmp.h"
#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/resources/string_table.h"
#include "platform/screen/screen.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/metrics.h"
#include "ui/wizard/options_manager.h"
#include "ui/wizard/wizard_sheet.h"

IMPLEMENT_DYNAMIC(WzdBaseWizardPanel, CPropertyPage)
IMPLEMENT_DYNAMIC(WzdBaseOptionPickPanel, WzdBaseWizardPanel)

namespace {

constexpr BYTE kOutTrueTypeOnly = 7;

// The caption font of every panel, made once and kept for the run: the default GUI font two
// units smaller, TrueType only.
HFONT gCaptionFont = 0;

void MakeCaptionFont() {
  if (gCaptionFont) return;
  LOGFONTW lf{};
  GetObject(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  LOGFONTW caption{};
  // Both signs shrink towards zero: -11 becomes -9 and 13 becomes 11. Weight and style are not
  // carried over from the stock font and stay zero.
  caption.lfHeight = lf.lfHeight < 0 ? lf.lfHeight + 2 : lf.lfHeight - 2;
  caption.lfCharSet = lf.lfCharSet;
  caption.lfOutPrecision = kOutTrueTypeOnly;
  pwfonts::SetFaceName(caption, pwfonts::FaceName(lf));
  gCaptionFont = pwfonts::CreateFontIndirectW(&caption);
}

std::optional<QString> StringOf(UINT id) { return pwresources::LoadStringResource(int32_t(id)); }

// A COLORREF keeps red in its low byte and blue in the third, so 0x00008000 comes out as green
// 128.
QColor ColourOf(COLORREF c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

QRect Inflated(const QRect& r, int d) { return r.adjusted(-d, -d, d, d); }

}  // namespace

// The page widget's paint events as the panel's WM_PAINT.
class PanelEvents : public QObject {
 public:
  // The filter is a child of the page widget it watches, so Qt deletes it along with the page.
  PanelEvents(WzdBaseWizardPanel* panel, QObject* parent) : QObject(parent), panel_(panel) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != parent() || event->type() != QEvent::Paint) return false;
    QPainter painter(static_cast<QWidget*>(watched));
    // Lent only while the send below runs; a WM_PAINT that comes another way finds it null, and
    // OnPaint then leaves the picture out.
    panel_->painter_ = &painter;
    pwmessages::SendMessage(panel_->m_hWnd, WM_PAINT, 0, 0);
    panel_->painter_ = nullptr;
    // Returning true keeps the event from the widget's own paint handler.
    return true;
  }

 private:
  WzdBaseWizardPanel* panel_;
};

WzdBaseWizardPanel::WzdBaseWizardPanel(UINT templateId) : CPropertyPage(templateId), panelId_(templateId) {}

// The filter holds a plain pointer to this panel and must not outlive it. If the page widget went
// first, the QPointer is already null and the delete does nothing.
WzdBaseWizardPanel::~WzdBaseWizardPanel() { delete events_.data(); }

WzdBaseWizardSheet* WzdBaseWizardPanel::GetWizardSheet() {
  if (!sheet_) sheet_ = dynamic_cast<WzdBaseWizardSheet*>(GetSheet());
  return sheet_;
}

void WzdBaseWizardPanel::UpdateWizardButtons() { EnableWizardButtons(4); }

void WzdBaseWizardPanel::EnableWizardButtons(UINT flags) {
  // Does nothing until the sheet has been looked up; OnSetActive sees to that by calling
  // GetOptions before UpdateWizardButtons.
  if (sheet_) ::EnableWizardButtons(sheet_, flags);
}

std::vector<OptionLocus*>* WzdBaseWizardPanel::GetOptions() {
  // 1.
  if (!GetWizardSheet()) return nullptr;
  // 2.
  if (optionsStale_) {
    optionsStale_ = FALSE;
    // The manager's list holds only until its next call, hence the copy; the options pointed to
    // still belong to the manager. A panel without a list gets an empty vector, so a null result
    // means that there is no sheet.
    const std::vector<OptionLocus*>* list = sheet_->GetOptionsManager()->GetPanelOptions(GetPanelID());
    options_ = list ? *list : std::vector<OptionLocus*>();
  }
  // 3.
  return &options_;
}

QSize WzdBaseWizardPanel::GetTextSize() {
  QWidget* page = GetSafeWidget();
  if (!page) return QSize(0, 0);
  return QFontMetrics(page->font()).size(Qt::TextSingleLine, QStringLiteral("Fooj"));
}

BOOL WzdBaseWizardPanel::GetCurrentOption(OptionLocus** out) {
  *out = nullptr;
  if (!GetWizardSheet()) return FALSE;
  return sheet_->GetOptionsManager()->GetCurrentOption(GetPanelID(), out);
}

BOOL WzdBaseWizardPanel::SetCurrentOption(OptionLocus* option) {
  if (!option || !GetWizardSheet()) return FALSE;
  return sheet_->GetOptionsManager()->SetCurrentOption(GetPanelID(), option);
}

BOOL WzdBaseWizardPanel::ReadPanelSetting(const QString& key, QString& value) {
  if (!GetWizardSheet() || !sheet_->IsWindowMade()) return FALSE;
  return sheet_->GetOptionsManager()->ReadString(OptionsManager::SectionOf(GetPanelID()), key, value);
}

BOOL WzdBaseWizardPanel::WritePanelSetting(const QString& key, const QString& value) {
  if (!GetWizardSheet() || !sheet_->IsWindowMade()) return FALSE;
  return sheet_->GetOptionsManager()->WriteString(OptionsManager::SectionOf(GetPanelID()), key, value);
}

BOOL WzdBaseWizardPanel::OnInitDialog() {
  CPropertyPage::OnInitDialog();
  GetWizardSheet();
  MakeCaptionFont();
  pictureId_ = 0;
  if (QWidget* page = GetSafeWidget()) {
    auto* events = new PanelEvents(this, page);
    page->installEventFilter(events);
    events_ = events;
  }
  return TRUE;
}

BOOL WzdBaseWizardPanel::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  if (QWidget* page = GetSafeWidget(); page && placement_.isValid()) {
    // Size limits are lifted first, because setGeometry is held to them and the page could miss
    // its placement.
    page->setMinimumSize(0, 0);
    page->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    page->setGeometry(placement_);
  }
  GetOptions();
  UpdateWizardButtons();
  return result;
}

LRESULT WzdBaseWizardPanel::OnWizardNext() {
  if (GetWizardSheet() && sheet_->IsWindowMade()) {
    OptionLocus* option = nullptr;
    // Without a chosen option there is no governed panel to mark, and Next simply goes ahead.
    if (!GetCurrentOption(&option) || !option) return CPropertyPage::OnWizardNext();
    // A next panel that no page has changes nothing.
    sheet_->InvalidatePanelOptions(option->m_nNextPanel, TRUE);
  }
  return CPropertyPage::OnWizardNext();
}

BOOL WzdBaseWizardPanel::OnWizardFinish() {
  if (GetWizardSheet() && sheet_->IsWindowMade()) {
    sheet_->HideFinishTip();
    // A refusal by the sheet ends here: no close is posted and the wizard stays open.
    if (!sheet_->OnFinish()) return FALSE;
    // Posted rather than sent, so that the sheet closes after this handler has returned and not
    // underneath it.
    pwmessages::PostMessage(sheet_->m_hWnd, WM_CLOSE, 0, 0);
  }
  return CPropertyPage::OnWizardFinish();
}

void WzdBaseWizardPanel::OnCancel() {
  if (GetWizardSheet() && sheet_->IsWindowMade()) pwmessages::PostMessage(sheet_->m_hWnd, WM_CLOSE, 0, 0);
  CPropertyPage::OnCancel();
}

void WzdBaseWizardPanel::UpdateDescription() {
  QLabel* description = descriptionStatic_.data();
  if (!description) return;
  if (descriptionId_ == 0) {
    description->hide();
    return;
  }
  if (std::optional<QString> text = StringOf(descriptionId_)) description->setText(*text);
  description->show();
}

void WzdBaseWizardPanel::Redraw(const QRect& rect) {
  // Logged before the widget test, so a request made without a page window is in the log too.
  redraws_.push_back(rect);
  if (QWidget* page = GetSafeWidget()) {
    if (rect.isNull()) page->update();
    else page->update(rect);
  }
}

void WzdBaseWizardPanel::SelectOption(OptionLocus* option) {
  // 1.
  current_ = option;
  // 2.
  if (!option) {
    if (captionStatic_) captionStatic_->clear();
    pictureId_ = 0;
    Redraw(QRect());
    return;
  }
  // 3. The caption stands in the right 40 % of the band, the picture in the left 60 %.
  const int split = band_.left() + band_.width() * 60 / 100;
  // For a band from 0 to 299 the split is 180: the caption part is 179 to 299 and the picture part
  // 0 to 180, both widened by 2. An unchanged id asks for no redraw, which spares flicker when
  // options share a picture.
  if (option->m_nCaptionID != captionId_) {
    captionId_ = option->m_nCaptionID;
    Redraw(Inflated(QRect(QPoint(split - 1, band_.top()), QPoint(band_.right(), band_.bottom())), 2));
  }
  if (option->m_nPictureID != pictureId_) {
    pictureId_ = option->m_nPictureID;
    Redraw(Inflated(QRect(QPoint(band_.left(), band_.top()), QPoint(split, band_.bottom())), 2));
  }
  // 4.
  SetDescriptionID(option->m_nTextID);
  // Before the first layout there is no label yet; the id is kept and OnLayoutPanel shows its
  // text.
  if (descriptionStatic_) {
    UpdateDescription();
    descriptionStatic_->update();
  }
  // 5.
  SetCurrentOption(option);
}

// Entries pair up by index and both arrays must hold three. The system colours are read on each
// call, so a repaint follows a changed colour scheme.
void WzdBaseWizardPanel::PictureColourMap(COLORREF source[3], COLORREF target[3]) {
  source[0] = RGB(255, 0, 255);
  source[1] = RGB(255, 255, 255);
  source[2] = RGB(0, 128, 0);
  target[0] = pwscreen::GetSysColor(COLOR_BTNFACE);
  target[1] = pwscreen::GetSysColor(COLOR_BTNHIGHLIGHT);
  target[2] = pwscreen::GetSysColor(COLOR_BTNSHADOW);
}

// Without a page widget or a sheet this returns with laidOut_ still FALSE, and the next paint
// tries again.
void WzdBaseWizardPanel::OnLayoutPanel() {
  QWidget* page = GetSafeWidget();
  if (!page || !GetWizardSheet()) return;
  QWidget* sheetWidget = sheet_->GetSafeWidget();
  // 1.
  laidOut_ = TRUE;
  // 2.
  const RECT a = sheet_->GetButtonArea();
  const QPoint pageInSheet = sheetWidget ? page->mapTo(sheetWidget, QPoint(0, 0)) : QPoint(0, 0);
  // A RECT leaves out its right and bottom edges while a QRect made from two points includes them,
  // hence the -1. The shift turns sheet coordinates into page coordinates.
  const QRect area = QRect(QPoint(a.left, a.top), QPoint(a.right - 1, a.bottom - 1)).translated(-pageInSheet);
  const int sheetFrameLeft = sheetWidget ? sheetWidget->frameGeometry().left() : 0;
  const int offset = page->mapToGlobal(area.topLeft()).x() - sheetFrameLeft;
  const QRect next = sheet_->ControlRect(ID_WIZNEXT);
  const int w = next.isValid() ? next.width() : 0;
  // Three gaps share what five button widths leave: an area of 500 with buttons of 80 gives (500 -
  // 400) / 3 = 33.
  const int gap = (area.width() - 5 * w) / 3;
  // 3.
  const int top = 6 - pageInSheet.y();
  // With w 80, offset 10 and gap 33 the right edge is 240 + 10 + 33 + 2 - 1 = 284, and the control
  // area starts at 284 + 1 + 10 = 295. The top lies 6 below the sheet's own, so a page at y 4 gets
  // 2.
  band_ = QRect(QPoint(0, top), QPoint(3 * w + offset + gap + 2 - 1, page->height() - 1));
  // 4.
  controlArea_ = QRect(QPoint(band_.right() + 1 + offset, top), QPoint(area.right(), band_.bottom()));
  // 5.
  const QSize picture = GetPictureSize();
  // The page owns both labels; the QPointer members turn null when it is destroyed.
  auto* caption = new QLabel(page);
  caption->setObjectName(QStringLiteral("static%1").arg(kPanelCaptionStaticId));
  caption->setGeometry(QRect(QPoint(band_.left() + picture.width() + 2, band_.top() + pictureTop_ + 2),
                             QPoint(band_.right() + 1 - 1 - 1, band_.bottom() + 1 - 3 - 1)));
  caption->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  caption->setWordWrap(true);
  if (const QFont* font = pwfonts::QFontOf(gCaptionFont)) caption->setFont(*font);
  // The caption's text is drawn in the button-text colour.
  QPalette palette = caption->palette();
  palette.setColor(QPalette::WindowText, ColourOf(pwscreen::GetSysColor(COLOR_BTNTEXT)));
  caption->setPalette(palette);
  caption->show();
  captionStatic_ = caption;
  AddDlgItem(kPanelCaptionStaticId, caption);
  // 6.
  const int t = GetTextSize().height();
  // The line ends just above the picture's top offset: band top 6, offset 11 and text height 13
  // put it at 4 to 16.
  auto* description = new QLabel(page);
  description->setObjectName(QStringLiteral("static%1").arg(kPanelDescriptionStaticId));
  // A face taller than the band's margin would push the line above the page: it starts at its top.
  description->setGeometry(QRect(QPoint(band_.left() + 2, std::max(band_.top() + pictureTop_ - t, 0)),
                                 QPoint(controlArea_.left() - 2 - 1, band_.top() + pictureTop_ - 1)));
  description->setFont(page->font());
  description->show();
  descriptionStatic_ = description;
  AddDlgItem(kPanelDescriptionStaticId, description);
  // 7.
  LayoutControls();
  // Comes after the label exists, to show an id that SelectOption set earlier.
  UpdateDescription();
}

// The layout message is sent, not posted, because the drawing below needs band_ and the caption
// label at once.
void WzdBaseWizardPanel::OnPaint() {
  // 1.
  if (!laidOut_) pwmessages::SendMessage(m_hWnd, WZM_LAYOUTPANEL, 0, 0);
  // 2.
  if (captionId_ && captionStatic_)
    if (std::optional<QString> text = StringOf(captionId_)) {
      // Setting a label's text schedules another paint, so equal text is left alone to keep paints
      // from following one another without end.
      if (captionStatic_->text() != *text) captionStatic_->setText(*text);
    }
  // 3.
  if (pictureId_ && painter_) {
    cbFileBMP picture;
    if (picture.LoadResourceBitmap(0, uint16_t(pictureId_))) {
      COLORREF source[3], target[3];
      PictureColourMap(source, target);
      // The recoloured device bitmap is the one painted: the paint keeps it.
      cbFileBMP::ReplaceColors(picture.GetBitmap(pwgdi::ScreenDC()), source, target, 3);
      // The page is painted by Qt: the bitmap goes through a context over a clear layer.
      QWidget* page = GetSafeWidget();
      // The layer has the page's size, so band coordinates apply unchanged, and its clear pixels
      // let the page background show through.
      QImage layer(page ? page->size() : QSize(1, 1), QImage::Format_ARGB32);
      layer.fill(Qt::transparent);
      // Inside this block target is the device context and hides the colour array of the same
      // name.
      if (HDC target = pwgdi::CreateImageDC(&layer)) {
        picture.Paint(m_hWnd, target, band_.left() + pictureLeft_, band_.top() + pictureTop_ + 3,
                      0, 0, TRUE);
        DeleteDC(target);
        painter_->drawImage(0, 0, layer);
      }
    } else {
      // A picture that fails to load beeps at each paint, as pictureId_ is kept.
      pwui::MessageBeep(MB_ICONHAND);
    }
  }
}

// Dropping sheet_ forces a new lookup, and the cleared laidOut_ and raised stale flag make the
// next window lay out and load its options again.
void WzdBaseWizardPanel::OnDestroy() {
  delete events_.data();
  sheet_ = nullptr;
  band_ = controlArea_ = QRect();
  laidOut_ = FALSE;
  current_ = nullptr;
  pictureId_ = captionId_ = descriptionId_ = 0;
  optionsStale_ = TRUE;
}

LRESULT WzdBaseWizardPanel::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      OnPaint();
      // Marks the window as painted; an area left invalid would bring WM_PAINT again and again.
      pwmessages::ValidateRect(m_hWnd, nullptr);
      return 0;
    case WZM_LAYOUTPANEL: OnLayoutPanel(); return 0;
    case WM_DESTROY: {
      // The base class goes first, while the sheet pointer and the layout are still in place.
      const LRESULT result = CPropertyPage::WindowProc(message, wParam, lParam);
      OnDestroy();
      return result;
    }
    default: return CPropertyPage::WindowProc(message, wParam, lParam);
  }
}

// ---- The option pick panel ----

OptionLocus* WzdBaseOptionPickPanel::OptionOfItem(QListWidget* list, int row) {
  // A row out of range gives a null item and so a null option.
  QListWidgetItem* item = list ? list->item(row) : nullptr;
  return item ? reinterpret_cast<OptionLocus*>(item->data(Qt::UserRole).value<quintptr>()) : nullptr;
}

BOOL WzdBaseOptionPickPanel::FillOptionList(QListWidget* list) {
  if (!list) return FALSE;
  // 1.
  list->clear();
  std::vector<OptionLocus*>* options = GetOptions();
  if (!options || options->empty()) return FALSE;
  // 2.
  for (OptionLocus* option : *options) {
    // If the third of five options has no text, two items stay and none is selected.
    if (option->m_nTextID == 0) return FALSE;
    const std::optional<QString> text = StringOf(option->m_nTextID);
    if (!text) return FALSE;
    auto* item = new QListWidgetItem(*text);
    // The pointer travels as an integer and the item does not own it, so items are good only as
    // long as the manager's options.
    item->setData(Qt::UserRole, QVariant::fromValue(quintptr(option)));
    list->addItem(item);
  }
  // 3.
  list->item(0)->setSelected(true);
  return TRUE;
}

BOOL WzdBaseOptionPickPanel::OnSetActive() {
  // 1.
  const BOOL wasStale = AreOptionsStale();
  // The base call reloads the options and lowers the stale flag, so the flag had to be read before
  // it.
  const BOOL result = WzdBaseWizardPanel::OnSetActive();
  // 2.
  if (wasStale) FillOptionList(GetOptionList());
  // 3.
  OptionLocus* option = nullptr;
  // SelectOption also hands the option back to the manager, which takes its filter for the next
  // panel anew on each activation.
  if (GetCurrentOption(&option) && option) SelectOption(option);
  return result;
}
