// libFuzzer over the drawings of style sets: every input is read as a style set, and again as an
// older layout file, into a chart document with its layout document, its layout editing canvas,
// its common background and a slide canvas, as the program has them. The layouts and
// backgrounds read become drawings of the document (their object lists read, fonts collected,
// slides merged); each drawing is then drawn onto a small world, and the whole document closed.
// A crash, a sanitizer report or a handle left allocated is a finding.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/alerts.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "core/pwmessages.h"
#include "core/window_records.h"
#include "document/doc_windows.h"
#include "document/pw_doc.h"
#include "model/canvas.h"
#include "objects/canvas_win.h"
#include "model/doc_record.h"
#include "objects/win_doc_bridge.h"
#include "core/window_record.h"
#include "objects/canvas_window.h"
#include "objects/object_drawing.h"
#include "objects/object_list.h"
#include "platform/bytes.h"
#include "platform/file/memfile.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/archive.h"
#include "platform/uisink/uisink.h"
#include "tests/fuzz/fuzz_support.h"
#include "toolbox/pwml.h"
#include "ui/layout/lyt_doc.h"
#include "ui/layout/lyt_stream.h"

namespace {

using pwbytes::FromSlot;

constexpr Rect kWorld{0, 0, 12, 16};
GrafPtr gWorldPort = nullptr;
int gAsked = 0;

// A name the document has already: added beside it, then replaced, in turn.
int AddOrReplace(const QString&) { return (gAsked++ % 2) ? kAnswerReplace : kAnswerAdd; }

HWND PlainWindow(std::function<LRESULT(HWND, UINT, WPARAM, LPARAM)> proc) {
  pwmessages::WindowSpec spec;
  spec.width = 400;
  spec.height = 300;
  spec.style = 0;
  spec.proc = std::move(proc);
  return pwmessages::CreateNativeWindow(spec);
}

class QuietView : public PWDocViewWindow {
 public:
  QuietView() {
    m_hWnd = PlainWindow([](HWND w, UINT m, WPARAM wp, LPARAM lp) { return pwmessages::DefWindowProc(w, m, wp, lp); });
  }
  ~QuietView() override {
    if (pwmessages::IsWindow(m_hWnd)) pwmessages::DestroyWindow(m_hWnd);
    m_hWnd = 0;
  }
  bool IsLiveWindow() override { return true; }
  int GetCanvasCount() override { return 1; }
  int GetCurrentCanvasIndex() override { return 0; }
  LRESULT SendViewMessage(UINT, WPARAM, LPARAM) override { return 0; }
  void Invalidate(bool) override {}
  PWDocFrameWindow* GetParentFrame() override { return nullptr; }
};

// A canvas on a window of its own, its page registered as the canvas window's creation does.
struct Canvas {
  explicit Canvas(int16_t kind) {
    hwnd = PlainWindow([this](HWND w, UINT m, WPARAM wp, LPARAM lp) -> LRESULT {
      if (m == PWM_GETCANVAS && canvas) {
        *reinterpret_cast<CPWCanvas**>(wp) = canvas.get();
        return 1;
      }
      return pwmessages::DefWindowProc(w, m, wp, lp);
    });
    canvas = std::make_unique<CPWCanvasWin>(hwnd);
    PW_FUZZ_CHECK(NewWindowObjectList(Port(), kind, -1) == kStatusOK, "harness-canvas-page");
  }
  ~Canvas() {
    canvas.reset();
    if (pwmessages::IsWindow(hwnd)) pwmessages::DestroyWindow(hwnd);
  }
  GrafPtr Port() const { return canvas->GetPort(); }
  int16_t PageId() const { return WindowRecordOf(GetPortWindowRecord(Port()))->pageId; }

  HWND hwnd = 0;
  std::unique_ptr<CPWCanvasWin> canvas;
};

// Every drawing of the document's pages onto the world.
void DrawPages(Handle doc) {
  const DocRecord* d = DocRecordOf(doc);
  Handle pages = FromSlot<char*>(d->pageList);
  if (!pages) return;
  std::vector<Handle> lists;
  for (int16_t i = 0; i < d->pageCount; ++i) {
    const PageEntry& page = reinterpret_cast<const PageEntry*>(*pages)[i];
    if (const WindowRecord* w = WindowRecordOf(FromSlot<char*>(page.windowRecord)))
      if (Handle list = FromSlot<char*>(w->objectList)) lists.push_back(list);
  }
  for (Handle list : lists) DrawObjectList(gWorldPort, list);
}

// One chart document with its layout document, read from the bytes both ways, drawn and closed.
void ReadIntoDocument(const uint8_t* data, size_t size) {
  gAsked = 0;
  ResetCanvasState();
  const StandardWindowProcs saved = GetStandardWindowProcs();
  InstallCanvasWindowProcs();
  Handle doc = NewDocRecord();
  PW_FUZZ_CHECK(doc, "harness-doc-record");
  SetCurrentDocRecord(doc);
  {
    CPWDoc chartDoc;
    QuietView view;
    auto bridge = std::make_unique<PWWinDocBridge>(&chartDoc);
    chartDoc.AddView(&view);
    {
      Canvas edit(2), background(1), slide(0);
      edit.canvas->MakeCurrent(0);
      CLytDoc* lyt = new CLytDoc(bridge.get());
      lyt->SetEditCanvas(edit.canvas.get());
      lyt->SetBlankLayout(edit.canvas.get(), edit.PageId());
      if (lyt->AttachCommonBackground(background.canvas.get()))
        DocRecordOf(doc)->backgroundPageId = background.PageId();
      std::vector<uint8_t> bytes(data, data + size);
      try {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        CArchive ar(&file, CArchive::load);
        PWLytStream stream(lyt);
        stream.SetReadOptions(kReadEverything);
        stream.SetFilePath(QStringLiteral("/fuzz/set.wsy"));
        stream.Read(&ar, doc);
      } catch (...) {
      }
      bytes.assign(data, data + size);
      {
        CMemFile file(bytes.data(), UINT(bytes.size()));
        PWLytStream stream(lyt);
        stream.ReadOldLayout(&file, QStringLiteral("/fuzz/old.wlo"), kReadEverything);
      }
      DrawPages(doc);
      lyt->OnCloseDocument();
    }
    chartDoc.RemoveView(&view);
    pwmessages::ResetThreadQueue();
    DisposeDocRecord(doc, 1, 0);
    SetCurrentDocRecord(nullptr);
    bridge.reset();
  }
  SetStandardWindowProcs(saved);
  ResetCanvasState();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  SetAlertsSuppressed(true);
  SetLytAddReplaceChooser(AddOrReplace);
  // No dialog may wait for a person.
  pwui::SetMessageBoxHook([](const pwui::MessageBoxRequest& r) { return pwui::DefaultMessageBoxAnswer(r.type); });
  pwui::SetModalHook([](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; });
  GWorldPtr world = nullptr;
  PW_FUZZ_CHECK(pwml_QTNewGWorld(&world, k32BGRAPixelFormat, &kWorld, nullptr, nullptr, 0) == 0 && world,
                "harness-world");
  gWorldPort = reinterpret_cast<GrafPtr>(world);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The first read may fill the font manager's caches and the readers' lasting tables; the one in
  // the books must give back all it took.
  ReadIntoDocument(data, size);
  pwfuzz::HandleBooks books;
  ReadIntoDocument(data, size);
  return 0;
}
