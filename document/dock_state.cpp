// The layout of the bars kept in the profile: the main window's, written when a document closes
// and applied when the program starts with a document. The container's layout ("Main Ole
// Window") needs an in-place frame, which no container here can make, so its branches never run.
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

}  // namespace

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
  if (NamesMainWindow(name)) {
    CFrameWnd* frame = MainFrame();
    CControlBar* palette = frame ? frame->GetControlBar(kDrawingPaletteBar) : nullptr;
    const bool inContainer = IsEmbedded() && GetClientSite();
    for (CDockState::BarInfo& info : state.m_arrBarInfo) {
      if (info.id == kDrawingPaletteBar) {
        // A palette put away for a while comes back with the next start.
        const bool forAWhile = palette && (GetBarStateFlags(palette) & kBarTempHide);
        info.visible = info.visible || forAWhile;
      } else if (info.id == kLibraryManagerBar) {
        info.visible = inContainer && info.visible && !libraryPaths.isEmpty();
      }
    }
  }
  const QByteArray bytes = state.Save();
  if (!bytes.isEmpty()) pwprofile::WriteProfileBinary(QString::fromLatin1(kDockSection), name, bytes);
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
  QByteArray bytes;
  if (!pwprofile::GetProfileBinary(QString::fromLatin1(kDockSection), name, &bytes) || bytes.isEmpty())
    return FALSE;
  state.Load(bytes);
  if (NamesMainWindow(name)) {
    const CDockState::BarInfo* stored = state.FindBar(kLibraryManagerBar);
    const bool shown = IsEmbedded() && GetClientSite() && stored && stored->visible && !libraryPaths.isEmpty();
    state.SetBarVisible(kLibraryManagerBar, shown);
  }
  return TRUE;
}
