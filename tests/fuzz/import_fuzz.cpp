// libFuzzer over the graphics import onto a canvas: every input is a file's bytes, written to one
// file of the process and imported onto a page's canvas as EPS, as an enhanced and a Windows
// metafile (whole, and as separate objects), and as PDF; whatever the importer placed is drawn
// onto a small world and disposed with the page's list. A crash, a sanitizer report, a whole
// metafile or PDF import that answers success and places nothing, or a handle left allocated is a
// finding.
#include <unistd.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdint>
#include <memory>
#include <optional>

#include "core/alerts.h"
#include "core/core_startup.h"
#include "core/core_vars.h"
#include "core/window_records.h"
#include "core/screen_dpi.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "objects/canvas_win_services.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "objects/object_attributes.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "output/picture_conversion.h"
#include "output/win_import.h"
#include "platform/bytes.h"
#include "platform/messages/window.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/pwml.h"

namespace {

using pwbytes::FromSlot;
using pwbytes::ToSlot;

constexpr Rect kWorld{0, 0, 12, 16};

QString gPath;
QByteArray gEncodedPath;  // for the removal at exit, which runs without Qt's help
CPWCanvasWin* gCanvas = nullptr;
GrafPtr gWorldPort = nullptr;

void RemoveInput() { ::unlink(gEncodedPath.constData()); }

void WriteInput(const uint8_t* data, size_t size) {
  QFile file(gPath);
  PW_FUZZ_CHECK(file.open(QIODevice::WriteOnly | QIODevice::Truncate), "harness-input-file");
  PW_FUZZ_CHECK(size == 0 || file.write(reinterpret_cast<const char*>(data), qint64(size)) == qint64(size),
                "harness-input-file");
}

WindowRecord* Record() { return WindowRecordOf(GetPortWindowRecord(gCanvas->GetPort())); }

int16_t CountOn(Handle list) { return CountObjects(list, false); }

// One import through a fresh importer; an import that answers success must have placed an object.
void ImportAs(int32_t format, uint32_t prefs) {
  Handle list = FromSlot<char*>(Record()->objectList);
  const int16_t before = CountOn(list);
  PWWinImport importer;
  importer.setCanvas(gCanvas);
  importer.setPrefsFlags(prefs);
  importer.BuildComponentList();
  QString filter;
  PW_FUZZ_CHECK(importer.BuildFilterString(&filter), "harness-filter-string");
  importer.setCurrentFile(gPath);
  bool placed = false;
  if (format == kImportFormatEPS) placed = importer.ImportEPSFile(gPath) == 0;
  else placed = importer.ImportVectorFile(format, gPath);
  // An EPS file without a bounding box is told by an alert and places nothing, and a metafile
  // taken apart may hold no object; a whole metafile or a PDF file is always one object.
  if (placed && format != kImportFormatEPS && !(prefs & kPrefsDecomposeMetafiles) &&
      CountOn(FromSlot<char*>(Record()->objectList)) <= before)
    pwfuzz::Finding("success-without-object", "format %d answered success and placed nothing", int(format));
}

// Every import onto a list of the page's own, drawn, then disposed with what was placed on it.
void ImportAll() {
  Handle list = nullptr;
  PW_FUZZ_CHECK(NewObjectList(&list) == 1, "harness-object-list");
  Record()->objectList = ToSlot(list);
  ImportAs(kImportFormatEPS, 0);
  for (const uint32_t prefs : {0u, kPrefsDecomposeMetafiles}) {
    ImportAs(kImportFormatEMF, prefs);
    ImportAs(kImportFormatWMF, prefs);
  }
  ImportAs(kImportFormatPDF, 0);
  DrawObjectList(gWorldPort, FromSlot<char*>(Record()->objectList));
  DisposeObjectList(FromSlot<char*>(Record()->objectList), gCanvas->GetPort());
  Record()->objectList = 0;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  pwcore::SetToolboxStartCount(1);
  // The readers are fuzzed, not Ghostscript: an EPS without a preview keeps the placeholder.
  SetGhostscriptEPSPreviews(false);
  ResetCanvasState();
  ResetCanvasWinServices();
  StandardWindowProcs procs = GetStandardWindowProcs();
  // The canvas is never shown: its window's drawing is nobody's business here.
  procs.drawing = [](int16_t, GrafPtr, void*) -> int32_t { return 0; };
  SetStandardWindowProcs(procs);
  Handle doc = NewDocRecord();
  PW_FUZZ_CHECK(doc, "harness-doc-record");
  SetCurrentDocRecord(doc);
  pwmessages::WindowSpec spec;
  spec.width = 400;
  spec.height = 300;
  spec.proc = [](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT { return pwmessages::DefWindowProc(w, m, wp, lp); };
  gCanvas = new CPWCanvasWin(pwmessages::CreateNativeWindow(spec));
  PW_FUZZ_CHECK(gCanvas->GetPort(), "harness-canvas");
  Handle selection = pwml_NewHandleClear(kSelectionRecordSize);
  Record()->selectionRecord = ToSlot(selection);
  Record()->docRecord = ToSlot(doc);
  pwprofile::DeleteProfileSection(kImportSection);
  SetImportProgressSuppressed(true);
  SetScreenDpiX(96);
  SetAlertsSuppressed(true);
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest&) { return IDOK; });
  pwui::SetModalHook([](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; });
  GWorldPtr world = nullptr;
  PW_FUZZ_CHECK(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &kWorld, nullptr, nullptr, 0) == 0 && world,
                "harness-world");
  gWorldPort = reinterpret_cast<GrafPtr>(world);
  gPath = QDir::tempPath() + QStringLiteral("/fuzz_import-%1.bin").arg(::getpid());
  gEncodedPath = QFile::encodeName(gPath);
  std::atexit(RemoveInput);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  WriteInput(data, size);
  // The first import may fill the font manager's caches and the drawing's lasting tables; the one
  // in the books must give back all it took.
  ImportAll();
  pwfuzz::HandleBooks books;
  ImportAll();
  return 0;
}
