#include "ui/controls/text_bar_seam.h"

#include <algorithm>
#include <iterator>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QToolBar>

#include "core/pwmessages.h"
#include "platform/messages/window.h"
#include "platform/mfc/cmd_target.h"
#include "platform/mfc/frame_wnd.h"
#include "text/fonts/font_map.h"
#include "ui/controls/bar_notices_seam.h"
#include "ui/controls/bar_tips_seam.h"

IMPLEMENT_DYNAMIC(CTextBar, CFlatToolBar)
IMPLEMENT_DYNAMIC(CTextEditBar, CFlatToolBar)

namespace {

constexpr int kFontNameWidth = 180;
constexpr int kFontSizeWidth = 45;
constexpr int kSizes[] = {8, 9, 10, 12, 14, 16, 20, 24, 30, 45};
constexpr int kDefaultSize = 12;
constexpr UINT kCheckButtons[] = {32899, 32902, 32903, 32904, 32905, 32906};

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
  bar->GetToolBar()->insertWidget(placeholder, list);
  placeholder->setVisible(false);
  return list;
}

}  // namespace

CTextBar::CTextBar() {
  charFormat_.cbSize = sizeof(CHARFORMAT2W);
  charFormat_.dwMask = CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_OFFSET | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE;
  charFormat_.yHeight = kDefaultSize * 20;
  charFormat_.crBackColor = 0xFFFFFF;
  charFormat_.wWeight = 400;
  charFormat_.bCharSet = 1;
}

CTextBar::~CTextBar() = default;

BOOL CTextBar::CreateEx(CWnd* parent, DWORD ctrlStyle, DWORD style, const RECT& borders, UINT id) {
  if (!CFlatToolBar::CreateEx(parent, ctrlStyle, style, borders, id)) return FALSE;
  PostDockingNotices(this);
  return TRUE;
}

BOOL CTextBar::LoadToolBar(UINT resourceId) {
  if (!CFlatToolBar::LoadToolBar(resourceId)) return FALSE;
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

void CTextBar::LayoutCombos() {
  if (!GetToolBar() || CommandToIndex(kFontBarFontName) < 0 || CommandToIndex(kFontBarFontSize) < 0) return;
  if (!fontNames_) {
    fontNames_ = MakeList(this, kFontBarFontName, kFontNameWidth);
    if (!fontNames_) return;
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
      if (index >= 0) SetButtonStyle(index, TBBS_CHECKBOX);
    }
  }
  if (m_pDockSite) m_pDockSite->RecalcLayout(FALSE);
}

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
    const bool known = std::any_of(faces.begin(), faces.end(), [&](const Face& f) { return f.name == holder->name; });
    if (known) continue;
    faces.push_back({holder->name, int(holder->charSet) | int(holder->pitchAndFamily) << 16});
  }
  // Equal names cannot occur; the order is the case-sensitive one of the names.
  std::stable_sort(faces.begin(), faces.end(), [](const Face& a, const Face& b) { return a.name < b.name; });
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
  if (target && pwmessages::IsWindow(target) &&
      pwmessages::SendMessage(target, PWM_UPDATETEXTCMD, reinterpret_cast<WPARAM>(cmdUI), LPARAM(number)) != 0) {
    return;
  }
  cmdUI->Enable(FALSE);
  const int index = CommandToIndex(cmdUI->m_nID);
  if (index >= 0 && (GetButtonStyle(index) & TBBS_CHECKBOX)) {
    if (QAction* action = GetButtonAction(index)) action->setChecked(false);
  }
}

BOOL CTextBar::ApplyFontName(int index) {
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  if (!fontNames_ || index < 0 || index >= fontNames_->count() || !target || !pwmessages::IsWindow(target)) return FALSE;
  QString face = fontNames_->itemText(index);
  const qsizetype bracket = face.indexOf(QStringLiteral(" ["));
  if (bracket >= 0) face.truncate(bracket);
  face.truncate(LF_FACESIZE - 1);
  const int data = fontNames_->itemData(index).toInt();
  const DWORD mask = charFormat_.dwMask;
  charFormat_.dwMask = CFM_FACE | CFM_CHARSET;
  std::fill(std::begin(charFormat_.szFaceName), std::end(charFormat_.szFaceName), u'\0');
  for (qsizetype i = 0; i < face.size(); ++i) charFormat_.szFaceName[i] = face.at(i).unicode();
  charFormat_.bCharSet = BYTE(data & 0xFF);
  charFormat_.bPitchAndFamily = BYTE((data >> 16) & 0xFF);
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = mask;
  return TRUE;
}

BOOL CTextBar::ApplyFontSize(int index) {
  const HWND target = formatTargetLookup_ ? formatTargetLookup_() : 0;
  if (!fontSizes_ || index < 0 || index >= fontSizes_->count() || !target || !pwmessages::IsWindow(target)) return FALSE;
  const DWORD mask = charFormat_.dwMask;
  charFormat_.dwMask = CFM_SIZE;
  charFormat_.yHeight = fontSizes_->itemData(index).toInt() * 20;
  pwmessages::SendMessage(target, PWM_APPLYTEXTFORMAT, 0, reinterpret_cast<LPARAM>(&charFormat_));
  charFormat_.dwMask = mask;
  return TRUE;
}

void CTextBar::RefreshSelectionAttributes(const void* /*record*/) {}

LRESULT CTextBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == PWM_REBUILDFONTS) {
    FontHolderMap* map = nullptr;
    if (!GetFontMap(&map, true) || !map || map->empty()) return 0;
    FillFontList(false);
    return 1;
  }
  return CFlatToolBar::WindowProc(message, wParam, lParam);
}
