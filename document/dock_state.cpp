// The layout of the bars kept in the profile: the main window's, written when a document closes
// and when the main window closes, and applied at the next start, with a document or without.
// The container's layout ("Main Ole Window") needs an in-place frame, which no container here can
// make, so its branches never run.
#include "document/dock_state.h"

#include <QByteArray>
#include <QString>

#include "document/pw_doc.h"
#include "platform/mfc/control_bar.h"
#include "platform/mfc/frame_wnd.h"
#include "platform/mfc/win_app.h"
#include "platform/profile/profile.h"

namespace {

constexpr char kDockSection[] = "Control Bars";
constexpr char kMainWindowEntry[] = "Main Window";
constexpr UINT kDrawingPaletteBar = 51;
constexpr UINT kLibraryManagerBar = 326;

CFrameWnd* MainFrame() { return dynamic_cast<CFrameWnd*>(AfxGetMainWnd()); }

bool NamesMainWindow(const QString& name) { return name.startsWith(QStringLiteral("Main ")); }

// libraryShown: the library manager bar may be kept shown (a document in a container with
// libraries to reopen).
void StoreMainWindowEntries(CDockState& state, bool libraryShown) {
  CFrameWnd* frame = MainFrame();
  CControlBar* palette = frame ? frame->GetControlBar(kDrawingPaletteBar) : nullptr;
  for (CDockState::BarInfo& info : state.m_arrBarInfo) {
    if (info.id == kDrawingPaletteBar) {
      // A palette put away for a while comes back with the next start.
      const bool forAWhile = palette && (GetBarStateFlags(palette) & kBarTempHide);
      info.visible = info.visible || forAWhile;
    } else if (info.id == kLibraryManagerBar) {
      info.visible = libraryShown && info.visible;
    }
  }
}

void WriteLayout(const CDockState& state, const QString& name) {
  const QByteArray bytes = state.Save();
  if (!bytes.isEmpty()) pwprofile::WriteProfileBinary(QString::fromLatin1(kDockSection), name, bytes);
}

BOOL ReadLayout(CDockState& state, const QString& name) {
  QByteArray bytes;
  if (!pwprofile::GetProfileBinary(QString::fromLatin1(kDockSection), name, &bytes) || bytes.isEmpty())
    return FALSE;
  state.Load(bytes);
  return TRUE;
}

void ApplyStoredLibraryEntry(CDockState& state, bool libraryShown) {
  const CDockState::BarInfo* stored = state.FindBar(kLibraryManagerBar);
  state.SetBarVisible(kLibraryManagerBar, libraryShown && stored && stored->visible);
}

}  // namespace

void SaveMainWindowDockState() {
  CFrameWnd* frame = MainFrame();
  if (!frame || !frame->GetMainWindow()) return;
  CDockState state;
  frame->GetDockState(state);
  StoreMainWindowEntries(state, false);
  WriteLayout(state, QString::fromLatin1(kMainWindowEntry));
}

BOOL LoadMainWindowDockState() {
  CFrameWnd* frame = MainFrame();
  CDockState state;
  if (!frame || !ReadLayout(state, QString::fromLatin1(kMainWindowEntry))) return FALSE;
  ApplyStoredLibraryEntry(state, false);
  return frame->SetDockState(state);
}

void CPWDoc::SaveDockState() {
  // Active in place the container's layout would be written; without an in-place frame there is
  // none to write.
  if (IsEmbedded() && GetClientSite()) return;
  CFrameWnd* frame = MainFrame();
  if (!frame || !frame->GetMainWindow()) return;
  CDockState state;
  frame->GetDockState(state);
  WriteDockState(state, QString::fromLatin1(kMainWindowEntry));
}

void CPWDoc::WriteDockState(CDockState& state, const QString& name) {
  if (NamesMainWindow(name))
    StoreMainWindowEntries(state, IsEmbedded() && GetClientSite() && !libraryPaths.isEmpty());
  WriteLayout(state, name);
}

BOOL CPWDoc::LoadDockState() {
  if (!IsEmbedded() || !GetClientSite()) {
    CFrameWnd* frame = MainFrame();
    CDockState state;
    if (frame && ReadDockState(state, QString::fromLatin1(kMainWindowEntry)))
      return frame->SetDockState(state);
    return FALSE;
  }
  // Active in place the container's frame would take "Main Ole Window".
  return FALSE;
}

BOOL CPWDoc::ReadDockState(CDockState& state, const QString& name) {
  if (!ReadLayout(state, name)) return FALSE;
  if (NamesMainWindow(name))
    ApplyStoredLibraryEntry(state, IsEmbedded() && GetClientSite() && !libraryPaths.isEmpty());
  return TRUE;
}
