/*
 * Turns list choices and button clicks on the text format bar into PWM_APPLYTEXTFORMAT messages
 * for the current target window. LayoutCombos creates the two lists, and until it has run
 * FillFontList and the list handlers return FALSE. The character and paragraph records persist
 * between calls: a sender narrows dwMask to what changed, sends the record by pointer, restores
 * the old mask and then gives the focus back to the target. Button states travel the other way,
 * through UpdateCommand and a lookup of its own. For the paragraph format bar, creation and
 * resource loading are extended with docking notices and button tips.
 */
#include "ui/controls/text_bar_seam.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QToolBar>
#include <QToolButton>
#include <QWidget>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/resources/string_table.h"
#include "text/fonts/font_map.h"
#include "ui/colour/color_palette.h"
#include "ui/controls/bar_notices_seam.h"
#include "ui/controls/bar_tips_seam.h"

IMPLEMENT_DYNAMIC(CTextBar, CFlatToolBar)
IMPLEMENT_DYNAMIC(CTextEditBar, CFlatToolBar)

namespace {

constexpr int kFontNameWidth = 180;
constexpr int kFontSizeWidth = 45;
// Point sizes in ascending order; LayoutCombos stores each as the item's text and as its data, and
// ApplyFontSize reads the data.
constexpr int kSizes[] = {8, 9, 10, 12, 14, 16, 20, 24, 30, 45};
constexpr int kDefaultSize = 12;
constexpr UINT kCheckButtons[] = {32899, 32902, 32903, 32904, 32905, 32906};
constexpr UINT kBold = 32899, kItalic = 32902, kUnderline = 32903, kAlignLeft = 32904, kAlignCentre = 32905,
               kAlignRight = 32906, kTextColour = 32907;
constexpr int kStrTextColourTitle = 3628;

// The list over the placeholder button id; null when the bar has no such button.
QComboBox* MakeList(CToolBar* bar, UINT id, int width) {
  const int index = bar->CommandToIndex(id);
  QAction* placeholder = bar->GetButtonAction(index);
  if (!placeholder) return nullptr;
  auto* list = new QComboBox;
  list->setObjectName(QStringLiteral("pwList%1").arg(id));
  list->setFixedWidth(width);
  list->setEditable(false);
  list->setProperty("pwCommandId", id);
  // insertWidget puts the list in front of the placeholder and the tool bar takes ownership of it.
  // The placeholder is only hidden, not removed, so its action stays in the bar.
  bar->GetToolBar()->insertWidget(placeholder, list);
  placeholder->setVisible(false);
  return list;
}

}  // namespace

CTextBar::CTextBar() {
  charFormat_.cbSize = sizeof(CHARFORMAT2W);
  // This is the resting mask. Senders replace it for the length of one message and put it back, so
  // it must not be left narrowed.
  charFormat_.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  // yHeight is in twips, 20 to the point, so the default 12 points are stored as 240.
  charFormat_.yHeight = kDefaultSize * 20;
  charFormat_.crBackColor = 0xFFFFFF;
  charFormat_.wWeight = 400;
  charFormat_.bCharSet = 1;
  paraFormat_.cbSize = sizeof(PARAFORMAT2);
  paraFormat_.dwMask = PFM_ALIGNMENT;
  // 1 is left alignment, 2 right and 3 centre; SetAlignment relies on the same values.
  paraFormat_.wAlignment = 1;
}

// Defined here because the header only forward-declares CColorPalette, and destroying the
// unique_ptr needs the complete type.
CTextBar::~CTextBar() = default;

BOOL CTextBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  return TRUE;
}

BOOL CTextBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
  // Runs only after the base class has loaded the resource, since the tips are set on the buttons
  // that creates.
  SetButtonTipsFromStrings(this);
  return TRUE;
}

BOOL CTextEditBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
  SetButtonTipsFromStrings(this);
  return TRUE;
}

BOOL CTextEditBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  return TRUE;
}

// Can be called repeatedly: each list is guarded by its own pointer, so a later call makes only
// what is still absent and then just recalculates the layout.
void CTextBar::LayoutCombos() {
  if (!GetToolBar() || CommandToIndex(kFontBarFontName) < 0 || CommandToIndex(kFontBarFontSize) < 0) return;
  if (!fontNames_) {
    fontNames_ = MakeList(this, kFontBarFontName, kFontNameWidth);
    if (!fontNames_) return;
    // activated is emitted for a user's choice only, so setCurrentIndex calls made while filling
    // the list send nothing to the target. The list is also the context object, which ends the
    // connection when the list is destroyed.
    QObject::connect(fontNames_, &QComboBox::activated, fontNames_, [this](int index) { ApplyFontName(index); });
    FillFontList(false);
  }
  if (!fontSizes_) {
    fontSizes_ = MakeList(this, kFontBarFontSize, kFontSizeWidth);
    if (!fontSizes_) return;
    QObject::connect(fontSizes_, &QComboBox::activated, fontSizes_, [this](int index) { ApplyFontSize(index); });
    for (int size : kSizes) fontSizes_->addItem(QString::number(size), size);
    fontSizes_->setCurrentIndex(fontSizes_->findData(kDefaultSize));
    for (UINT id : kCheckButtons) {
      const int index = CommandToIndex(id);
      // UpdateCommand tests for this style before it unchecks a button, so a button without it
      // keeps its state there.
      if (index >= 0) SetButtonStyle(index, TBBS_CHECKBOX);
    }
  }
  if (m_pDockSite) m_pDockSite->RecalcLayout(FALSE);
}

// Also returns FALSE when the font map is unavailable or empty; the list then keeps the items it
// had.
BOOL CTextBar::FillFontList(bool build) {
  if (!fontNames_) return FALSE;
  FontHolderMap* map = nullptr;
  if (!GetFontMap(&map, build) || !map || map->empty()) return FALSE;
  struct Face {
    QString name;
    int data;
  };
  std::vector<Face> faces;
  for (const auto& entry : *map) {
    const auto& holder = entry.second;
    if (!holder || holder->name.isEmpty() || holder->name.startsWith(QLatin1Char('@'))) continue;
    // When several map entries share a face name, the first one met supplies the character set and
    // pitch; later ones are dropped.
    const bool known = std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.name == holder->name; });
    if (known) continue;
    // Packs two bytes into one item value: character set in the low byte, pitch and family from
    // bit 16. Character set 128 with pitch 49 gives 128 + 49 * 65536 = 3211392. ApplyFontName
    // unpacks it with the same shifts.
    faces.push_back({holder->name, int(holder->charSet) | int(holder->pitchAndFamily) << 16});
  }
  // Equal names cannot occur; the order is the case-sensitive one of the names.
  std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.name < b.name; });
  // The text has to be read before clear() discards it. It is looked up again by name because the
  // index may move when fonts come or go; if the face is gone, the first item is selected.
  const QString current = fontNames_->currentText();
  fontNames_->clear();
  for (const Face& face : faces) fontNames_->addItem(face.name, face.data);
  const int keep = fontNames_->findText(current);
  fontNames_->setCurrentIndex(keep >= 0 ? keep : (fontNames_->count() ? 0 : -1));
  return TRUE;
}

void CTextBar::UpdateCommand(CCmdUI* cmdUI, int number) {
  if (!cmdUI) return;
  const HWND target = targetLookup_ ? targetLookup_() : 0;
  // A nonzero answer means the target has set the state itself. The cmdUI pointer is passed
  // through the message, so the call must be synchronous.
  if (target && pwmessages::IsWindow(target) &&
      pwmessages::SendMessage(target, PWM_UPDATETEXTCMD, reinterpret_cast<WPARAM>(cmdUI), LPARAM(number)) != 0) {
    return;
  }
  cmdUI->Enable(FALSE);
  const int index = CommandToIndex(cmdUI->m_nID);
  // Disabling alone would leave a checked button looking pressed, so the check is taken off as
  // well.
  if (index >= 0 && (GetButtonStyle(index) & TBBS_CHECKBOX)) {
    if (QAction* action = GetButtonAction(index)) action->setChecked(false);
  }
}

BOOL CTextBar::ApplyFontName(int index) {
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  if (!fontNames_ || index < 0 || index >= fontNames_->count() || !target || !pwmessages::IsWindow(target)) return FALSE;
  QString face = fontNames_->itemText(index);
  const qsizetype bracket = face.indexOf(QStringLiteral(" ["));
  // Cuts a bracketed suffix from the item text: "Arial [x]" has " [" at position 5 and becomes
  // "Arial".
  if (bracket >= 0) face.truncate(bracket);
  // Leaves at most 31 characters, so that the 32-element szFaceName keeps a terminating null.
  face.truncate(LF_FACESIZE - 1);
  const int data = fontNames_->itemData(index).toInt();
  const DWORD mask = charFormat_.dwMask;
  charFormat_.dwMask = CFM_FACE | CFM_CHARSET;
  // Clearing the whole array first ends the new name with a null and leaves no tail of a longer
  // previous one.
  std::fill(std::begin(charFormat_.szFaceName), std::end(charFormat_.szFaceName), u'\0');
  for (qsizetype i = 0; i < face.size(); ++i) charFormat_.szFaceName[i] = face.at(i).unicode();
  charFormat_.bCharSet = BYTE(data & 0xFF);
  charFormat_.bPitchAndFamily = BYTE((data >> 16) & 0xFF);
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = mask;
  ActivateTarget(target);
  return TRUE;
}

BOOL CTextBar::ApplyFontSize(int index) {
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  if (!fontSizes_ || index < 0 || index >= fontSizes_->count() || !target || !pwmessages::IsWindow(target)) return FALSE;
  const DWORD mask = charFormat_.dwMask;
  charFormat_.dwMask = CFM_SIZE;
  // Points to twips: choosing 14 stores 280.
  charFormat_.yHeight = fontSizes_->itemData(index).toInt() * 20;
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = mask;
  ActivateTarget(target);
  return TRUE;
}

void CTextBar::RefreshSelectionAttributes(const void* /*record*/) {}

HWND CTextBar::FormatTarget() const {
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  return target && pwmessages::IsWindow(target) ? target : 0;
}

void CTextBar::ActivateTarget(HWND target) {
  QWidget* widget = target ? pwmessages::WindowWidget(target) : nullptr;
  if (!widget) return;
  widget->window()->activateWindow();
  // focusWidget gives the child that last had the focus inside the target, so typing resumes
  // there; without one the target itself takes it.
  QWidget* last = widget->focusWidget();
  (last ? last : widget)->setFocus(Qt::OtherFocusReason);
}

void CTextBar::OnButton(UINT id) {
  switch (id) {
    case kBold:
      return ToggleEffect(CFM_BOLD, CFE_BOLD);
    case kItalic:
      return ToggleEffect(CFM_ITALIC, CFE_ITALIC);
    case kUnderline:
      return ToggleEffect(CFM_UNDERLINE, CFE_UNDERLINE);
    case kAlignLeft:
    case kAlignCentre:
    case kAlignRight:
      return SetAlignment(id);
    case kTextColour:
      return PickColor();
    default:
      return CFlatToolBar::OnButton(id);
  }
}

void CTextBar::ToggleEffect(DWORD mask, DWORD effect) {
  // XOR flips one bit and keeps the rest: with bold (1) stored, toggling italic (2) gives 3. The
  // mask sent below names italic alone, so the bold bit in the record is not part of the change.
  // The flip comes before the target lookup and so happens without a target too.
  charFormat_.dwEffects ^= effect;
  const HWND target = FormatTarget();
  if (!target) return;
  const DWORD old = charFormat_.dwMask;
  charFormat_.dwMask = mask;
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = old;
  ActivateTarget(target);
}

void CTextBar::SetAlignment(UINT id) {
  const HWND target = FormatTarget();
  if (!target) return;
  const WORD alignment = id == kAlignLeft ? 1 : id == kAlignCentre ? 3 : 2;
  auto setChecked = [this](UINT button, bool on) {
    if (QAction* action = GetButtonAction(CommandToIndex(button))) action->setChecked(on);
  };
  // The click toggled the button; the chosen alignment's button always ends checked.
  setChecked(id, true);
  // Choosing the alignment already stored sends no message; the button has been checked again
  // above, which undoes the click's toggle.
  if (alignment == paraFormat_.wAlignment) return;
  // Must be worked out before wAlignment is overwritten, as it finds the button to uncheck. Any
  // stored value other than 1 or 3 counts as right.
  const UINT current = paraFormat_.wAlignment == 1 ? kAlignLeft : paraFormat_.wAlignment == 3 ? kAlignCentre : kAlignRight;
  setChecked(current, false);
  const DWORD old = paraFormat_.dwMask;
  paraFormat_.dwMask = PFM_ALIGNMENT;
  paraFormat_.wAlignment = alignment;
  // WPARAM 1 accompanies a PARAFORMAT2; the character format messages carry 0 in the low word.
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 1, reinterpret_cast<LPARAM>(&paraFormat_));
  paraFormat_.dwMask = old;
  ActivateTarget(target);
}

CColorPalette* CTextBar::GetColorPalette() {
  if (!palette_) {
    palette_ = std::make_unique<CColorPalette>();
    palette_->SetTitle(pwresources::LoadStringResource(kStrTextColourTitle).value_or(QStringLiteral("文字の色")));
  }
  return palette_.get();
}

void CTextBar::PickColor() {
  QAction* action = GetButtonAction(CommandToIndex(kTextColour));
  auto* button = action && GetToolBar() ? qobject_cast<QToolButton*>(GetToolBar()->widgetForAction(action)) : nullptr;
  // Shown pressed while the palette is up.
  if (button) button->setDown(true);
  CColorPalette* palette = GetColorPalette();
  palette->RefreshColorSet();
  const QPoint cursor = QCursor::pos();
  const POINT at{cursor.x(), cursor.y()};
  // Passed by address so that the palette can hand back the picked colour; the copy keeps
  // charFormat_ unchanged if nothing is picked.
  COLORREF colour = charFormat_.crTextColor;
  const int picked = palette->TrackPopup(this, &at, colorIndex_, &colour);
  if (button) button->setDown(false);
  // A negative result means no choice was made, and the stored index and colour stay as they were.
  if (picked < 0) return;
  colorIndex_ = picked;
  // Looked up after the palette has closed, so the colour goes to whatever target is current then.
  const HWND target = FormatTarget();
  if (!target) return;
  const DWORD old = charFormat_.dwMask;
  charFormat_.dwMask = CFM_COLOR;
  charFormat_.crTextColor = colour;
  // The colour index travels in the high word of WPARAM: index 3 is sent as 0x30000, with the low
  // word 0.
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, WPARAM(DWORD(picked) << 16),
                          reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = old;
  ActivateTarget(target);
}

LRESULT CTextBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PWM_REBUILDFONTS) {
    FontHolderMap* map = nullptr;
    // Passing true rebuilds the font map here, so FillFontList can reuse it with false. The reply
    // 1 reports a non-empty map, even if the name list has not been made yet.
    if (!GetFontMap(&map, true) || !map || map->empty()) return 0;
    FillFontList(false);
    return 1;
  }
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}
