/*
 * Builds everything an object format page needs to run in a test, and keeps what comes out of it.
 * SetUp links a port to a window record, the record to a document and the document to a small
 * colour table, then hands that port to a recording canvas. A test fills the starting attributes
 * and style, calls RunPage or RunSheet with a function that clicks and types, and afterwards reads
 * the canvas's vectors and the copies taken from the sheet. Work on the widgets belongs inside
 * that function, since the hook holds the sheet open just while it runs.
 */
#pragma once
// The lines and colours pages on a sheet over a canvas that records what it is asked to apply:
// a port whose window record leads to a document of red, green and blue colours, the sheet run
// under the modal hook so that the pages are worked with real input while they are shown.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTest>

#include "core/core_vars.h"
#include "core/port_links.h"
#include "draw/patterns.h"
#include "model/doc_record.h"
#include "core/window_record.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/ui/format/palette_fixture.h"
#include "toolbox/memory.h"
#include "toolbox/ports.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"

namespace pwtest {

// Accepts every command and setter, so a page never meets a refusal here; what differs between
// tests is the queries, which answer 0 until a test sets the matching fields. DoObjectCommand
// leaves no trace, so undo steps can't be checked through this class.
class ApplyingCanvas : public ObjEditCanvasCalls {
 public:
  bool DoObjectCommand(int16_t) override { return true; }
  bool ApplyObjectAttributes(uint32_t mask, const ObjectAttributes* attributes) override {
    masks.push_back(mask);
    applied.push_back(*attributes);
    return true;
  }
  int GetBulletInfo(void* record) override {
    // With bullets off the record is left untouched; otherwise its second 16-bit word alone is
    // written, so the caller's buffer must hold at least four bytes.
    if (!bullets) return 0;
    auto* words = static_cast<uint16_t*>(record);
    words[1] = 0x4000;
    return 1;
  }
  // Answers only once a test gave sizes or spacings.
  int GetTextSizeRange(int* smallest, int* largest) override {
    // A largest size of 0, the default, means no answer, and the two outputs then keep the
    // caller's values.
    if (largestSize <= 0) return 0;
    *smallest = smallestSize;
    *largest = largestSize;
    return 1;
  }
  int GetTextSpacing(int* line, int* paragraph) override {
    // The default is -1 rather than 0, so that a test can have a line spacing of 0 answered.
    if (lineSpacing < 0) return 0;
    *line = lineSpacing;
    *paragraph = paraSpacing;
    return 1;
  }
  int SetTextSpacing(int line, int paragraph) override {
    // Recorded but not fed back: a later GetTextSpacing still gives the values the test set.
    spacings.emplace_back(line, paragraph);
    return 1;
  }
  bool SetArrowEnds(int32_t flags) override {
    arrowEnds.push_back(flags);
    return true;
  }
  int SyncInPlaceEditor(int code) override {
    syncs.push_back(code);
    return 0;
  }
  GrafPtr GetPort() override { return port; }
  void SetTextFont(const QString& face, uint8_t charSet, uint8_t pitch) override {
    text.push_back("font " + face.toStdString() + " " + std::to_string(charSet) + " " + std::to_string(pitch));
  }
  void SetTextSize(int points) override { text.push_back("size " + std::to_string(points)); }
  void SetTextColor(int index) override { text.push_back("colour " + std::to_string(index)); }
  void SetTextFace(uint32_t mask, uint8_t face, uint8_t script) override {
    // The longest line is 19 characters and the terminator. Mask 1, face 2 and script 0 give "face
    // 00000001 02 00", the text a test has to compare with.
    char line[64];
    std::snprintf(line, sizeof line, "face %08X %02X %02X", mask, face, script);
    text.emplace_back(line);
  }
  void SetTextShadow(const uint8_t shadow[8]) override {
    char line[64];
    std::snprintf(line, sizeof line, "shadow %02X %02X %02X %02X %02X %02X %02X %02X", shadow[0], shadow[1], shadow[2],
                  shadow[3], shadow[4], shadow[5], shadow[6], shadow[7]);
    text.emplace_back(line);
  }
  void SetTextAlignment(int code) override { text.push_back("align " + std::to_string(code)); }
  GrafPtr port = nullptr;
  bool bullets = false;
  int smallestSize = 0, largestSize = 0;
  int lineSpacing = -1, paraSpacing = 0;
  std::vector<std::pair<int, int>> spacings;
  std::vector<int32_t> arrowEnds;
  std::vector<int> syncs;
  std::vector<std::string> text;
  std::vector<uint32_t> masks;
  std::vector<ObjectAttributes> applied;
};

class ObjEditPageTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    LoadPatternTable();
    // A panel number stored by an earlier sheet can decide which page opens, so each test starts
    // without one.
    pwprofile::DeleteProfileSection(QStringLiteral("Object Editing"));
    doc_ = pwml_NewHandleClear(kDocRecordHeaderSize);
    // Eight bytes of header and three entries of eight, 32 in all. ctSize holds the last index,
    // not the count, hence 2 for three colours.
    Handle table = pwml_NewHandleClear(8 + 8 * 3);
    auto* ct = reinterpret_cast<ColorTable*>(*table);
    ct->ctSize = 2;
    ct->ctTable[0] = ColorSpec{0, RGBColor{0xFFFF, 0, 0}};
    ct->ctTable[1] = ColorSpec{1, RGBColor{0, 0xFFFF, 0}};
    ct->ctTable[2] = ColorSpec{2, RGBColor{0, 0, 0xFFFF}};
    DocRecordOf(doc_)->paletteTable = pwbytes::ToSlot(table);
    record_ = pwml_NewHandleClear(Size(sizeof(WindowRecord)));
    WindowRecordOf(record_)->docRecord = pwbytes::ToSlot(doc_);
    canvas_.port = pwml_CreatePortAssociation(reinterpret_cast<void*>(uintptr_t(owner_.wnd.m_hWnd)), nullptr, 2);
    SetPortWindowRecord(canvas_.port, record_);
    // Only the canvas's record leads to the document.
    savedCanvas_ = SetCurrentCanvasPort(nullptr);
    savedDoc_ = SetCurrentDocRecord(nullptr);
    // Any message box is answered with OK at once and its text kept, so a page that complains
    // doesn't stall the test.
    oldBoxes_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes.push_back(r.text);
      return IDOK;
    });
    std::memset(&attributes, 0, sizeof attributes);
    attributes.linePattern = 3;
    attributes.fillPattern = 3;
    attributes.lineColor = 1;
    attributes.fillColor = 1;
    attributes.lineWidth = 256;
  }
  void TearDown() override {
    pwui::SetMessageBoxHook(oldBoxes_);
    pwui::SetModalHook(oldModal_);
    // The port lets go of the record before either is destroyed, so it never points at a disposed
    // handle.
    SetPortWindowRecord(canvas_.port, nullptr);
    pwml_DestroyPortAssociation(reinterpret_cast<CGrafPtr>(canvas_.port));
    pwml_DisposeHandle(record_);
    SetCurrentDocRecord(savedDoc_);
    SetCurrentCanvasPort(savedCanvas_);
    // The table's handle is kept only in the document's slot, so it must be read and disposed
    // before the document is.
    pwml_DisposeHandle(pwbytes::FromSlot<char*>(DocRecordOf(doc_)->paletteTable));
    pwml_DisposeHandle(doc_);
    PaletteTest::TearDown();
  }

  // Runs a sheet of the pages of pageMask (opening on the first), the work done while it shows;
  // the sheet's result.
  intptr_t Run(CObjEditSheet& sheet, std::function<void(CObjEditSheet&)> work) {
    // Set before DoModal, because the hook is what runs the work. The sheet is captured by
    // reference and is valid for this call only.
    oldModal_ = pwui::SetModalHook([&sheet, work](const pwui::ModalRequest&) -> std::optional<int> {
      EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetDialogWidget()));
      Pump();
      work(sheet);
      // Stands for a sheet the work left open. A click on OK inside the work still decides the
      // result of DoModal.
      return IDCANCEL;
    });
    const intptr_t result = sheet.DoModal();
    // Put back here and not just in TearDown, so that a second Run in one test saves the original
    // hook instead of the previous one.
    pwui::SetModalHook(oldModal_);
    return result;
  }
  // The low half of the mask adds the page and the high half names the one to open on: a bit of
  // 0x2 becomes 0x20002.
  intptr_t RunPage(int pageBit, std::function<void(CObjEditSheet&)> work, bool withCanvas = true) {
    CObjEditSheet sheet(&attributes, &style_, 943, static_cast<PWChartViewWindow*>(nullptr), pageBit | (pageBit << 16), 0);
    return RunSheet(sheet, std::move(work), withCanvas);
  }
  intptr_t RunSheet(CObjEditSheet& sheet, std::function<void(CObjEditSheet&)> work, bool withCanvas = true) {
    if (withCanvas) sheet.SetCanvasCalls(&canvas_);
    const intptr_t result = Run(sheet, std::move(work));
    // The sheet edits copies of its own, so the results are fetched from it; copying them here
    // lets them outlive the sheet that RunPage makes on its stack.
    after = *sheet.GetObjectAttributes();
    afterStyle = *sheet.GetTextStyle();
    return result;
  }
  // Check boxes and radio buttons take the click on their box, others in the middle.
  static void Click(QWidget* w) {
    // A push button is a QAbstractButton too and has to be excluded. The middle of a wide check
    // box may lie beyond its label, where Qt can ignore the click, so it is hit 6 pixels from the
    // left.
    if (qobject_cast<QAbstractButton*>(w) && !qobject_cast<QPushButton*>(w))
      QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    else
      QTest::mouseClick(w, Qt::LeftButton);
    Pump();
  }
  static void Apply(CObjEditSheet& sheet) { Click(sheet.GetButton(ID_APPLY_NOW)); }
  // Clicks a picker open and then a cell of its palette.
  void ChooseCell(CPaletteButton& button, int cell) {
    CPaletteMenu* palette = button.GetPalette();
    QWidget* face = button.GetWidget();
    const QPoint middle(face->width() / 2, face->height() / 2);
    // The steps are written out of order: the press in the last function comes first, the release
    // follows in the first one, and the cell is clicked in the nested step.
    WithLoop(*palette, [&, palette, cell, face, middle] {
      QTest::mouseRelease(face, Qt::LeftButton, {}, middle);
      Then([palette, cell] {
        QWindow* w = PaletteWindow(*palette);
        QTest::mousePress(w, Qt::LeftButton, {}, CellCentre(*palette, cell));
        QTest::mouseRelease(w, Qt::LeftButton, {}, CellCentre(*palette, cell));
      });
    }, [&] {
      QTest::mousePress(face, Qt::LeftButton, {}, middle);
      Pump();
    });
    Pump();
  }
  // Types text into a field after selecting what it holds, then leaves it with Tab.
  static void TypeAndLeave(QWidget* field, const QString& text) {
    field->setFocus(Qt::MouseFocusReason);
    // The selection makes the typed text replace the old. With empty text no key but Tab is sent,
    // so the field keeps its contents.
    if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Tab);
    Pump();
  }

  ObjectAttributes attributes{};
  ObjectAttributes after{};
  TextStyle style_{};
  TextStyle afterStyle{};
  // Sheets hold a pointer to this, so it has to outlive them; as a member it does.
  ApplyingCanvas canvas_;
  std::vector<QString> boxes;
  PaletteOwner owner_;
  Handle doc_ = nullptr;
  Handle record_ = nullptr;
  Handle savedDoc_ = nullptr;
  GrafPtr savedCanvas_ = nullptr;
  pwui::MessageBoxHook oldBoxes_;
  pwui::ModalHook oldModal_;
};

}  // namespace pwtest
