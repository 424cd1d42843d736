/*
 * Carries out the open and save commands for style sets on the layout document that the layout
 * window shows. An open finds that target, shows the window, makes the chart's canvas current and
 * reads through GuardedRead, which turns exceptions into codes; FinishRead then shows the error or
 * marks the chart document dirty. A save builds the whole style set in memory before it touches
 * the disk. Results travel as CFileException causes with 0 for success, and kStyleSetReadCancelled
 * ends an open without a message.
 */
#include "ui/layout/style_set_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/core_vars.h"
#include "document/stream_base.h"
#include "model/canvas.h"
#include "core/document_bridge.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/file/safe_file.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/mfc/exceptions.h"
#include "platform/mfc/file_exceptions.h"
#include "platform/resources/string_table.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_file_dlgs.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/lyt_stream.h"

namespace {

constexpr int32_t kStringOpenFilter = 4214;
constexpr int32_t kStringOpenTitle = 4218;
constexpr int32_t kStringSaveFilter = 4222;
constexpr int32_t kStringSaveTitle = 4226;
constexpr int32_t kStringOpenError = 4392;
constexpr int32_t kStringGeneralError = 4393;
constexpr int32_t kStringNoError = 4394;
constexpr int32_t kStringFirstCause = 4396;  // cause 2; the causes up to 14 follow in order

constexpr int kFilterStyleSet = 1;
constexpr int kFilterOldLayout = 2;
constexpr int kFilterAllFiles = 3;

constexpr DWORD kOpenFlags =
    OFN_ENABLESIZING | OFN_LONGNAMES | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY;
constexpr DWORD kSaveFlags =
    OFN_ENABLESIZING | OFN_LONGNAMES | OFN_EXPLORER | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;

// The string resource wins; the English fallback is used only when the resource cannot be loaded.
QString Text(int32_t id, const char* fallback) {
  return pwresources::LoadStringResource(id).value_or(QString::fromUtf8(fallback));
}

// The layout window and the layout document it shows; none when either is missing.
struct LayoutTarget {
  CLayoutWindow* window = nullptr;
  CLytDoc* doc = nullptr;
  explicit operator bool() const { return window && doc; }
};

// Both members are filled only after every check has passed, so the target is either whole or
// empty. The runtime class is tested before the active document is taken as a CLytDoc.
LayoutTarget FindTarget() {
  LayoutTarget target;
  CLayoutWindow* window = GetLayoutWindow();
  if (!window || !pwmessages::IsWindow(window->m_hWnd)) return target;
  CDocument* active = window->GetActiveDocument();
  CLytDoc* doc = active && active->IsKindOf(RUNTIME_CLASS(CLytDoc)) ? CLytDoc::FromPointer(active) : nullptr;
  if (!doc) return target;
  target.window = window;
  target.doc = doc;
  return target;
}

// Makes the chart document's canvas current for a read and puts back the canvas (and port) that
// were current before, on every way out.
class ChartCanvasScope {
 public:
  // The current canvas and port are noted before MakeCurrent replaces them. Without a chart canvas
  // made_ stays false and the destructor changes nothing.
  explicit ChartCanvasScope(CLytDoc* doc) : previous_(GetCurrentCanvas()), previousPort_(GetCurrentCanvasPort()) {
    if (CPWCanvas* chart = doc->GetChartCanvas()) {
      chart->MakeCurrent(0);
      made_ = true;
    }
  }
  ~ChartCanvasScope() {
    if (!made_) return;
    if (GetCurrentCanvas() != previous_) {
      // MakeCurrent is called only on a canvas that is not null and still passes IsCanvasValid.
      if (previous_ && IsCanvasValid(previous_))
        previous_->MakeCurrent(0);
      else
        SetCurrentCanvas(previous_);
    }
    // The port goes back last, and even when the canvas did not change, so that nothing
    // MakeCurrent did to it remains.
    SetCurrentCanvasPort(previousPort_);
  }
  ChartCanvasScope(const ChartCanvasScope&) = delete;
  ChartCanvasScope& operator=(const ChartCanvasScope&) = delete;

 private:
  CPWCanvas* previous_;
  GrafPtr previousPort_;
  bool made_ = false;
};

int ReadOldLayout(CLytDoc* doc, const QString& path, int32_t options) {
  PWLytStream stream(doc);
  const int code = stream.ReadOldLayoutFile(path, options);
  // Only a complete read marks the layout document modified; an error code leaves the flag as it
  // was.
  if (code == 0) doc->SetModifiedFlag(TRUE);
  return code;
}

// The read by the filter chosen; a file of "all files" goes by its content. A file error code,
// or kStyleSetReadCancelled.
int ReadByFilter(CLytDoc* doc, const QString& path, int filterIndex, int32_t options) {
  // The class library's opening would tell a missing file as one it may not read.
  if (!QFileInfo(path).isFile()) return CFileException::fileNotFound;
  // Only this filter looks at the content; with the others the user's choice decides the reader.
  // Content of neither kind ends here as an invalid file, before a reader sees it.
  if (filterIndex == kFilterAllFiles) {
    switch (ProbeLayoutFileAt(path)) {
      case LayoutFileKind::StyleSet: filterIndex = kFilterStyleSet; break;
      case LayoutFileKind::OldLayout: filterIndex = kFilterOldLayout; break;
      case LayoutFileKind::Unknown: return CFileException::invalidFile;
    }
  }
  if (filterIndex == kFilterOldLayout) return ReadOldLayout(doc, path, options);
  return doc->LoadStyleSet(path, options);
}

// Reads with the exceptions turned into codes, as one message shows them.
int GuardedRead(CLytDoc* doc, const QString& path, int filterIndex, int32_t options) {
  try {
    return ReadByFilter(doc, path, filterIndex, options);
  } catch (const CFileException& e) {
    // A cause of 0 would pass for success further up, so it becomes the generic error.
    return e.m_cause ? e.m_cause : int(CFileException::genericException);
  } catch (...) {
    return int(CFileException::genericException);
  }
}

void ShowOpenError(const LayoutTarget& target, int code) {
  QString text = Text(kStringOpenError, "Error opening style set : %s");
  // Only the literal %s is replaced, so a resource text without it is shown without the cause.
  text.replace(QLatin1String("%s"), GetFileErrorText(code));
  pwui::MessageBox(target.window->m_hWnd, text, QString(), MB_OK | MB_ICONEXCLAMATION);
}

// Steps common to the open commands: the layout window shown with the layout list.
void PrepareWindow(const LayoutTarget& target) {
  // A window already visible is not shown again, but the switch to the layout list happens each
  // time.
  if (!target.window->Widget() || !target.window->Widget()->isVisible()) target.window->ShowWithBar(SW_SHOW);
  ShowLayoutView(TRUE);
}

// The read's result as the commands take it: the chart document modified on success, the
// message on an error; whether the file was read.
bool FinishRead(const LayoutTarget& target, int code) {
  // Cancelling is neither an error nor a change: no message appears and the chart document is not
  // marked.
  if (code == kStyleSetReadCancelled) return false;
  if (code != 0) {
    ShowOpenError(target, code);
    return false;
  }
  if (target.doc->docBridge) target.doc->docBridge->SetDirty(1);
  return true;
}

}  // namespace

LayoutFileKind ProbeLayoutFile(const QByteArray& head) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(head.constData());
  // The magic number sits in bytes 4 to 7, so eight bytes are needed. This test comes before the
  // two-byte one, which looks at different bytes.
  if (head.size() >= 8 && pwbytes::GetU32LE(bytes + 4) == pwstream::kStreamMagic) return LayoutFileKind::StyleSet;
  if (head.size() >= 2) {
    // Both byte orders are accepted: a file starting 01 02 reads as 0x0201, one starting 02 01 as
    // 0x0102.
    const uint16_t order = pwbytes::GetU16LE(bytes);
    if (order == 0x0102 || order == 0x0201) return LayoutFileKind::OldLayout;
  }
  return LayoutFileKind::Unknown;
}

LayoutFileKind ProbeLayoutFileAt(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return LayoutFileKind::Unknown;
  // Eight bytes are enough for both tests. A shorter file gives a shorter array, whose size
  // ProbeLayoutFile checks before it reads.
  return ProbeLayoutFile(file.read(8));
}

QString GetFileErrorText(int code) {
  if (code == CFileException::none) return Text(kStringNoError, "No error occurred.");
  // The strings run parallel to the causes: badPath, cause 3, gives 4396 + 3 - 2 = 4397. A cause
  // whose string is missing falls through to the general text.
  if (code >= CFileException::fileNotFound && code <= CFileException::endOfFile)
    if (auto text = pwresources::LoadStringResource(kStringFirstCause + code - CFileException::fileNotFound)) return *text;
  return Text(kStringGeneralError, "A general file system error occurred.");
}

// False covers a missing target, a cancelled dialog and a failed read alike; only the failed read
// shows a message.
bool OnOpenStyleSet() {
  const LayoutTarget target = FindTarget();
  if (!target) return false;
  PrepareWindow(target);
  // Made before the dialog, so the chart's canvas stays current through the dialog, the read and
  // the list refresh, and is given up on any return.
  ChartCanvasScope canvas(target.doc);

  COpenLayoutDlg dialog(kOpenFlags,
                        ParseFilterString(Text(kStringOpenFilter, "Style Sets (*.wsy)|*.wsy|All Files (*.*)|*.*||")),
                        target.window);
  dialog.m_nFilterIndex = dialog.LoadProfile();
  dialog.m_title = Text(kStringOpenTitle, "Open Style Set");
  if (dialog.DoModal() != IDOK) return false;

  const int filterIndex = dialog.m_nFilterIndex;
  const int code = GuardedRead(target.doc, dialog.GetPathName(), filterIndex, int32_t(dialog.selectionFlags));
  const bool read = FinishRead(target, code);
  if (read) {
    // The filter is remembered only after a successful read, so a failed attempt does not change
    // the next dialog's starting choice.
    dialog.SaveProfile(filterIndex);
    RefreshLayoutList(target.doc, 1);
  }
  return read;
}

bool OpenStyleSetFile(const QString& path, int32_t options) {
  const LayoutTarget target = FindTarget();
  if (!target) return false;
  PrepareWindow(target);
  ChartCanvasScope canvas(target.doc);
  // The filter is fixed to style sets, so the content is not probed and an older layout file is
  // not sent to its own reader.
  const bool read = FinishRead(target, GuardedRead(target.doc, path, kFilterStyleSet, options));
  if (read) RefreshLayoutList(target.doc, 1);
  return read;
}

int SaveStyleSetFile(const QString& path) {
  const LayoutTarget target = FindTarget();
  if (!target) return 0;
  CLytDoc* doc = target.doc;
  // The record of the document's own bridge is preferred; the current document record stands in
  // when there is no bridge or it has no record.
  Handle record = doc->docBridge ? doc->docBridge->GetDocRecord() : nullptr;
  if (!record) record = GetCurrentDocRecord();
  try {
    CMemFile memory;
    bool written = false;
    {
      // The archive buffers what is written, so it is closed within this block, before the memory
      // file's data and length are used.
      CArchive ar(&memory, CArchive::store);
      ar.m_pDocument = doc;
      PWLytStream stream(doc);
      written = stream.Write(&ar, record);
      ar.Close();
    }
    if (!written) return CFileException::hardIO;
    // The old file stays until the new one is whole.
    pwfile::SafeFile file(path);
    // A failed open is told apart by the folder: if it exists the file was refused, otherwise the
    // path is bad.
    if (!file.Open())
      return QFileInfo(path).absoluteDir().exists() ? int(CFileException::accessDenied) : int(CFileException::badPath);
    if (!file.Write(memory.Data(), size_t(memory.GetLength()))) return CFileException::diskFull;
    if (!file.Commit()) return CFileException::hardIO;
  } catch (const CFileException& e) {
    return e.m_cause ? e.m_cause : int(CFileException::genericException);
  } catch (...) {
    return CFileException::hardIO;
  }
  // Reached only after the commit, so a failed save leaves the document marked as modified.
  doc->SetModifiedFlag(FALSE);
  return 0;
}

// The result tells only that the command was handled: it is 1 after a cancelled dialog or a failed
// save too, and the failure itself is told in the message box.
int OnSaveStyleSet() {
  CLayoutWindow* window = GetLayoutWindow();
  if (!window || !pwmessages::IsWindow(window->m_hWnd)) return 0;
  // Without a layout document there is nothing to save: no file is asked for.
  if (!FindTarget()) return 1;
  CSaveLayoutDlg dialog(kSaveFlags, ParseFilterString(Text(kStringSaveFilter, "Style Sets (*.wsy)|*.wsy||")), window);
  dialog.m_nFilterIndex = dialog.LoadProfile();
  dialog.m_title = Text(kStringSaveTitle, "Save Style Set");
  // A name typed bare would be saved bare, and the open dialog's filter would hide the file.
  dialog.m_defaultExt = QStringLiteral("wsy");
  if (dialog.DoModal() == IDOK && dialog.m_nFilterIndex == kFilterStyleSet) {
    const int code = SaveStyleSetFile(dialog.GetPathName());
    if (code != 0)
      pwui::MessageBox(window->m_hWnd, GetFileErrorText(code), QString(), MB_OK | MB_ICONEXCLAMATION);
    else
      dialog.SaveProfile(dialog.m_nFilterIndex);
  }
  return 1;
}
