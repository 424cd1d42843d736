/*
 * Hooks a filter onto line edits and lets it own their font, and keeps the focus off a read-only
 * example field. CMBCSEdit installs its MBCSFilter from OnCreate, from HookNow when deferred, or
 * from the first focus. Font and hook may come in either order: SetFilterFont and HookEdit each
 * call ApplyFont once both are there.
 */
#include "ui/controls/mbcs_edit.h"

#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <cstring>

#include "platform/fonts/fonts.h"
#include "platform/gdi/gdi.h"
#include "platform/messages/control_window.h"

IMPLEMENT_DYNAMIC(MBCSFilter, CSubclassWnd2)

MBCSFilter::~MBCSFilter() {
  HookTo(0);
  if (m_font) DeleteObject(m_font);
  m_font = 0;
}

BOOL MBCSFilter::HookEdit(QLineEdit* edit) {
  // Stored before the hook, since ApplyFont below works on this pointer.
  m_edit = edit;
  const HWND hwnd = edit ? pwmessages::ControlWindow(edit, QStringLiteral("Edit")) : 0;
  const BOOL hooked = HookTo(hwnd);
  // A font made while the filter had no edit goes onto it now.
  if (hwnd && m_font) ApplyFont();
  return hooked;
}

LRESULT MBCSFilter::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  // Characters, keys and composition reach the edit as they came.
  return CSubclassWnd2::HandleMessage(message, wParam, lParam);
}

BOOL MBCSFilter::SetFilterFont(const LOGFONTW* description) {
  // All bytes count, including those after the end of the face name, so two descriptions that read
  // the same may still differ here.
  if (!description || std::memcmp(description, &m_logFont, sizeof(LOGFONTW)) == 0) return FALSE;
  m_logFont = *description;
  const HFONT font = pwfonts::CreateFontIndirectW(description);
  if (!font) return FALSE;
  // The old font is deleted only once the new one exists; a failed creation leaves the edit's font
  // in place.
  if (m_font) DeleteObject(m_font);
  m_font = font;
  if (IsHooked()) ApplyFont();
  return TRUE;
}

void MBCSFilter::ApplyFont() {
  if (!m_edit || !m_font) return;
  // WM_SETFONT with redraw: the edit shows the font at once.
  if (const QFont* font = pwfonts::QFontOf(m_font)) {
    m_edit->setFont(*font);
    m_edit->update();
  }
}

// ---- CMBCSEdit

CMBCSEdit::CMBCSEdit(QWidget* parent) : QLineEdit(parent) {}

CMBCSEdit::~CMBCSEdit() {
  // The window goes with the widget; the filter leaves it first.
  m_filter.HookTo(0);
}

int CMBCSEdit::Create(const RECT& rect, UINT id) {
  m_id = id;
  setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
  return OnCreate();
}

int CMBCSEdit::OnCreate() {
  if (!m_deferred) m_installed = m_filter.HookEdit(this);
  return 0;
}

// The result tells whether the edit was deferred; whether the hook took is in m_installed.
BOOL CMBCSEdit::HookNow() {
  if (!m_deferred) return FALSE;
  m_installed = m_filter.HookEdit(this);
  return TRUE;
}

void CMBCSEdit::focusInEvent(QFocusEvent* event) {
  if (!m_installed && !m_deferred) m_installed = m_filter.HookEdit(this);
  QLineEdit::focusInEvent(event);
}

// ---- CPWExampleEdit

CPWExampleEdit::CPWExampleEdit(QWidget* parent) : QLineEdit(parent) {
  setReadOnly(true);
  // With this policy Qt sends right clicks to mousePressEvent, which swallows them.
  setContextMenuPolicy(Qt::PreventContextMenu);
}

QWidget* CPWExampleEdit::OkButton() const {
  // The pointer turns null when the OK button is destroyed, and the search for a default button
  // takes over.
  if (m_ok) return m_ok;
  if (QWidget* parent = parentWidget())
    for (QPushButton* button : parent->findChildren<QPushButton*>())
      if (button->isDefault()) return button;
  return nullptr;
}

void CPWExampleEdit::focusInEvent(QFocusEvent* event) {
  QLineEdit::focusInEvent(event);
  // With no button found the focus stays here.
  if (QWidget* ok = OkButton()) ok->setFocus(event->reason());
}

void CPWExampleEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    event->accept();
    return;
  }
  QLineEdit::mousePressEvent(event);
}

void CPWExampleEdit::contextMenuEvent(QContextMenuEvent* event) { event->accept(); }
