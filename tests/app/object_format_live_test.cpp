// The object format sheet in the started program: a rectangle drawn on a new document's page, the
// sheet opened from 書式 › オブジェクト, its Applies and Cancel, worked with real clicks.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QAction>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QLineEdit>
#include <QDialog>
#include <QFile>
#include <QDir>
#include <QMainWindow>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <poppler-qt6.h>

#include "app/child_frame.h"
#include "app/main_frame.h"
#include "app/pw_app.h"
#include "chart/chart_regeneration.h"
#include "core/commands.h"
#include "core/font_services.h"
#include "core/core_vars.h"
#include "core/port_links.h"
#include "document/pw_doc.h"
#include "document/pw_doc_template.h"
#include "draw/page_coords.h"
#include "model/canvas.h"
#include "core/window_record.h"
#include "objects/chart_elements.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "platform/messages/window.h"
#include "platform/bytes.h"
#include "platform/messages/dispatch.h"
#include "platform/mfc/command_actions.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "tests/app/page_objects.h"
#include "tests/app/program_start_scope.h"
#include "tests/app/new_document_live.h"
#include "tests/app/started_program.h"
#include "tests/support/sample_document.h"
#include "platform/file/data_folder.h"
#include "ui/format/fore_back_ctrl.h"
#include "ui/format/obj_edit_pages.h"
#include "ui/format/obj_edit_sheet.h"
#include "ui/format/palette_window.h"
#include "ui/format/palette_bar.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "views/pw_view.h"
#include "tests/support/mouse_drag.h"
#include "tests/support/wait_until.h"
#include "platform/messages/window.h"
#include "platform/richedit/rich_edit_control.h"
#include "text/editor/win_core_rich_edit.h"

namespace {

class ObjectFormatLiveTest : public pwtest::NewDocumentLive {
 protected:
  void SheetShown(CObjEditSheet& sheet) override {
    EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.GetDialogWidget(), pwtest::kLiveDeadlineMs));
    ++shown_;
    if (work_) work_(sheet);
  }
  // The page window has nothing left to paint.
  bool Painted() { return !pwmessages::GetUpdateRect(Wnd()->m_hWnd, nullptr); }
  void AwaitPainted() { EXPECT_TRUE(pwtest::PumpUntil([&] { return Painted(); })) << "the page is drawn"; }
  // The palette's tool, chosen with a click on its button.
  void ChooseTool(int tool) {
    CPaletteBar* bar = frame_->GetPaletteBar();
    QAction* action = bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(tool)));
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(bar->GetToolBar()->widgetForAction(action), Qt::LeftButton);
    ASSERT_TRUE(pwtest::PumpUntil([&] { return bar->GetCurrentTool() == tool; })) << "the tool is chosen";
  }
  // A drag on the page from one page point to another, then the shape it drew selected and drawn.
  void DragShape(QPoint from, QPoint to) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::DragWhileTracked(widget, from, {from + (to - from) * 1 / 4, from + (to - from) * 2 / 4, from + (to - from) * 3 / 4, to});
    pwmessages::DispatchWaiting();
    EXPECT_TRUE(pwtest::PumpUntil([&] { return pwtest::TopSelectedObject(List()) >= 0 && Painted(); }))
        << "the drag drew a shape, selected";
  }
  // The palette's rectangle tool, dragged on the page: the rectangle is left selected.
  void DrawRectangle() {
    ChooseTool(kToolRectangle);
    DragShape(AtPoints(100, 100), AtPoints(160, 190));
  }
  static pwrichedit::RichEditControl* Editor() { return pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd()); }
  static bool Editing() { return Editor() && Editor()->isVisible(); }
  // The palette's text tool, a click at the page point and the text typed, then Escape: the text
  // is left selected. False when the tool is not on the palette.
  bool TypeText(int32_t v, int32_t h, const QString& text) {
    CPaletteBar* bar = frame_->GetPaletteBar();
    if (!bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(kToolText)))) return false;
    ChooseTool(kToolText);
    QWidget* widget = Wnd()->GetWidget();
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, AtPoints(v, h));
    pwtest::PumpUntil([&] { return Editing() && QApplication::focusWidget() == Editor(); });
    // A line break is typed with Return.
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      QWidget* keys = QApplication::focusWidget() ? QApplication::focusWidget() : widget;
      if (i > 0) QTest::keyClick(keys, Qt::Key_Return);
      QTest::keyClicks(keys, lines[i]);
    }
    pwtest::PumpUntil([&] { return Editor() && Editor()->toPlainText() == text; });
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : widget, Qt::Key_Escape);
    pwtest::PumpUntil([&] { return !Editing() && Painted(); });
    return true;
  }
  // The started program's document, once its page is shown and drawn.
  bool FindOpenedPage() {
    pwtest::PumpUntil([&] {
      view_ = pwtest::DocumentView(pwtest::FirstProgramDocument(*app_));
      return view_ && Wnd() && Wnd()->GetWidget() && Wnd()->GetWidget()->isVisible() && Painted();
    });
    frame_ = dynamic_cast<CMainFrame*>(app_->m_pMainWnd);
    doc_ = pwtest::FirstProgramDocument(*app_);
    view_ = pwtest::DocumentView(doc_);
    return frame_ && view_ && Wnd() && Wnd()->GetWidget();
  }
  // The sample's column chart with its legend, opened as pw7 opens a file.
  bool OpenChartSample() {
    if (!pwtest::StartProgramWithColumnSample(app_, dir_.path())) return false;
    return FindOpenedPage();
  }
  // The sample document the program ships, opened as pw7 opens a file.
  bool OpenShippedSample() {
    const QString path = dir_.filePath(QStringLiteral("グラフの例.pw7"));
    if (!QFile::copy(pwfile::DataFolder() + QStringLiteral("/Examples/グラフの例.pw7"), path)) return false;
    if (!pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path)) return false;
    return FindOpenedPage();
  }
  // The command's sheet shown once more than before, gone, and the page drawn since.
  void AwaitSheet(int before) {
    EXPECT_TRUE(pwtest::PumpUntil([&] { return shown_ > before && Painted(); })) << "the sheet came";
  }
  void RunSheet(QAction* item) {
    const int before = shown_;
    item->trigger();
    AwaitSheet(before);
  }
  // A page of the sheet, shown.
  template <class Page>
  static void AwaitPage(Page& page) {
    EXPECT_TRUE(pwtest::PumpUntil([&] { return page.GetSafeWidget() && page.GetSafeWidget()->isVisible(); }))
        << "the page shows";
  }
  // The colours page shown as a person shows it: the sheet opens at the page used last, which an
  // earlier sheet of the process may have left on another page, so its tab is clicked then.
  static void ShowColoursPage(CObjEditSheet& sheet) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    int colours = -1;
    for (int i = 0; i < bar->count(); ++i)
      if (bar->tabText(i) == QStringLiteral("色")) colours = i;
    ASSERT_GE(colours, 0) << "the sheet has its colours page";
    if (bar->currentIndex() != colours) QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(colours).center());
    AwaitPage(sheet.m_colorsPage);
    ASSERT_NE(sheet.m_colorsPage.ForeBack().GetWidget(), nullptr) << "the colours page is shown";
  }
  static bool Checked(QWidget* w) {
    auto* b = qobject_cast<QAbstractButton*>(w);
    return b && b->isChecked();
  }
  // The whole chart picked with a click on it.
  void PickWholeChart() {
    const LRect bounds = ObjectRecordAt(List(), 0)->bounds;
    QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier,
                      AtPoints((bounds.top + (bounds.bottom - bounds.top) / 3) / 256, (bounds.left + bounds.right) / 2 / 256));
    pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), 0)->flags & kObjSelected) && Painted(); });
  }
  // The menu item with its update handlers run as when its menu opens.
  QAction* MenuAction(UINT command) {
    QAction* action = pwmfc::CommandAction(command);
    if (!action) return nullptr;
    for (QObject* o : action->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(o)) Q_EMIT menu->aboutToShow();
    return action;
  }
  const ObjectRecord* Rectangle() { return ObjectRecordAt(List(), pwtest::TopSelectedObject(List())); }
  // What a colours page applies: a fill colour.
  void ApplyFill(uint8_t colour) {
    ObjectAttributes a{};
    a.fillColor = colour;
    Wnd()->GetCanvas()->ApplyAttributesToSelection(0x4, &a);
  }

  // 書式 › 書式… on a rectangle drawn with the mouse: the swatch and the style box show what the
  // rectangle is drawn with; a colour chosen there is drawn at once and shown again.
  void CheckFormatMenuOnADrawnRectangle() {
    DrawRectangle();
    ASSERT_NE(Rectangle(), nullptr);
    const QPoint inside = AtPoints(145, 130);
    const QRgb drawnBefore = pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(inside);
    const auto colourOf = [this](int index) {
      const DocRecord* d = DocRecordOf(pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->docRecord));
      Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
      if (!table || !*table) return QRgb(0);
      const char* entry = *table + 2 + index * kDocColorEntrySize;
      const auto channel = [&](int i) { return int(pwbytes::GetI16LE(entry + 2 * i) * 255 / 10000.0 + 0.5); };
      return qRgb(channel(0), channel(1), channel(2));
    };
    const auto near = [](QRgb a, QRgb c) {
      return std::max({std::abs(qRed(a) - qRed(c)), std::abs(qGreen(a) - qGreen(c)), std::abs(qBlue(a) - qBlue(c))}) <= 3;
    };
    // The middle of the style box's face, as painted.
    const auto styleFace = [](CObjEditSheet& sheet) {
      QWidget* w = sheet.m_colorsPage.PatternButton().GetWidget();
      const QImage image = w->grab().toImage();
      return image.pixel(image.width() / 2 - 6, image.height() / 2);
    };
    const auto openFromMenu = [this] {
      QMenuBar* bar = frame_->Window()->findChild<QMenuBar*>();
      ASSERT_NE(bar, nullptr);
      QAction* top = nullptr;
      for (QAction* a : bar->actions())
        if (a->menu() && a->text().startsWith(QStringLiteral("書式"))) top = a;
      ASSERT_NE(top, nullptr);
      QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(top).center());
      ASSERT_TRUE(pwtest::WaitUntil([&] { return top->menu()->isVisible(); }));
      QAction* item = nullptr;
      for (QAction* a : top->menu()->actions())
        if (pwmfc::CommandId(a) == ID_PW_FORMAT_OBJECT) item = a;
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->text().startsWith(QStringLiteral("書式")));
      ASSERT_TRUE(item->isEnabled());
      const int before = shown_;
      QTest::mouseClick(top->menu(), Qt::LeftButton, {}, top->menu()->actionGeometry(item).center());
      AwaitSheet(before);
    };
    const uint8_t fill = Rectangle()->attributes[2];
    QRgb shownBefore = 0, shownAfter = 0, shownAgain = 0;
    int foreBefore = -1, foreAgain = -1, chosen = -1;
    work_ = [&](CObjEditSheet& sheet) {
      ASSERT_NO_FATAL_FAILURE(ShowColoursPage(sheet));
      CForeBackCtrl& swatches = sheet.m_colorsPage.ForeBack();
      foreBefore = swatches.ForeIndex();
      shownBefore = styleFace(sheet);
      CColorPalette& palette = swatches.Palette();
      const RECT upper = swatches.ForeRect();
      ChooseInPopup(swatches.GetWidget(), [&] { return palette.IsTracking() != FALSE; },
                    [&] { return std::pair{&palette.Window(), palette.Cells()[6].rect}; }, [&] { palette.Cancel(); },
                    QPoint((upper.left + upper.right) / 2, (upper.top + upper.bottom) / 2));
      pwtest::PumpUntil([&] { return sheet.GetObjectAttributes()->fillColor != foreBefore && swatches.ForeIndex() != foreBefore; });
      chosen = sheet.GetObjectAttributes()->fillColor;
      shownAfter = styleFace(sheet);
      const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS");
      if (!shots.isEmpty())
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("format-menu-shape.png")));
      QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
    };
    openFromMenu();
    ASSERT_EQ(shown_, 1);
    EXPECT_EQ(foreBefore, fill);
    EXPECT_TRUE(near(shownBefore, drawnBefore)) << std::hex << shownBefore << " for the drawn " << drawnBefore;
    EXPECT_TRUE(near(shownBefore, colourOf(fill))) << std::hex << shownBefore << " for " << colourOf(fill);
    ASSERT_GE(chosen, 0);
    ASSERT_NE(chosen, fill);
    EXPECT_TRUE(near(shownAfter, colourOf(chosen))) << std::hex << shownAfter << " for " << colourOf(chosen);
    ASSERT_NE(Rectangle(), nullptr);
    EXPECT_EQ(Rectangle()->attributes[2], chosen);
    EXPECT_TRUE(near(pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(inside), colourOf(chosen))) << "drawn at once";
    work_ = [&](CObjEditSheet& sheet) {
      AwaitPage(sheet.m_colorsPage);
      foreAgain = sheet.m_colorsPage.ForeBack().ForeIndex();
      shownAgain = styleFace(sheet);
    };
    openFromMenu();
    EXPECT_EQ(foreAgain, chosen);
    EXPECT_TRUE(near(shownAgain, colourOf(chosen))) << std::hex << shownAgain;
  }

  int shown_ = 0;
  std::function<void(CObjEditSheet&)> work_;
};

TEST_F(ObjectFormatLiveTest, TheSheetOpensOnARectangleAndCancelTakesItsAppliesBack) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  QAction* item = MenuAction(ID_PW_FORMAT_OBJECT);
  ASSERT_NE(item, nullptr) << "書式 › オブジェクト";
  EXPECT_FALSE(item->isEnabled()) << "nothing selected";
  DrawRectangle();
  ASSERT_NE(Rectangle(), nullptr);
  ASSERT_EQ(Rectangle()->kind, kKindRect);
  const uint8_t before = Rectangle()->attributes[2];
  const uint8_t other = uint8_t(before == 5 ? 6 : 5);
  item = MenuAction(ID_PW_FORMAT_OBJECT);
  EXPECT_TRUE(item->isEnabled());

  QStringList tabs;
  QString caption;
  std::vector<bool> applyEnabled;
  std::vector<uint8_t> fills;
  int count = -1;
  work_ = [&](CObjEditSheet& sheet) {
    caption = sheet.GetDialogWidget()->windowTitle();
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    QPushButton* apply = sheet.GetButton(ID_APPLY_NOW);
    applyEnabled.push_back(apply->isEnabled());
    if (const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS"); !shots.isEmpty()) {
      QTest::qWait(300);  // only a picture for a person follows
      QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("format-sheet.png")));
    }
    for (uint8_t colour : {other, uint8_t(other + 2)}) {
      sheet.m_colorsPage.SetModified();
      applyEnabled.push_back(apply->isEnabled());
      QTest::mouseClick(apply, Qt::LeftButton);
      ApplyFill(colour);  // the page's change, after the sheet's step
      fills.push_back(Rectangle()->attributes[2]);
    }
    count = sheet.GetApplyCount();
    QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
  };
  RunSheet(item);
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(caption, QStringLiteral("オブジェクトの書式"));
  EXPECT_EQ(tabs, (QStringList{QStringLiteral("色"), QStringLiteral("線"), QStringLiteral("影")}));
  EXPECT_EQ(applyEnabled, (std::vector<bool>{false, true, true}));
  EXPECT_EQ(fills, (std::vector<uint8_t>{other, uint8_t(other + 2)}));
  EXPECT_EQ(count, 2);
  ASSERT_NE(Rectangle(), nullptr) << "the rectangle is selected again";
  EXPECT_EQ(Rectangle()->attributes[2], before) << "Cancel took both Applies back";

  // More Applies than the document's history holds: Cancel still brings the rectangle back.
  for (int applies : {kDocUndoLimit, kDocUndoLimit + 2}) {
    int counted = -1;
    work_ = [&](CObjEditSheet& sheet) {
      for (int i = 0; i < applies; ++i) {
        sheet.m_colorsPage.SetModified();
        QTest::mouseClick(sheet.GetButton(ID_APPLY_NOW), Qt::LeftButton);
        ApplyFill(uint8_t(2 + i % 8));
      }
      counted = sheet.GetApplyCount();
      QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
    };
    RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
    EXPECT_EQ(counted, kDocUndoLimit) << applies;
    ASSERT_NE(Rectangle(), nullptr);
    EXPECT_EQ(Rectangle()->attributes[2], before) << applies;
  }
}

// A person works the lines and colours pages: a width from the width picker, the gradient radio,
// each applied to the rectangle and kept by OK.
TEST_F(ObjectFormatLiveTest, TheLinesAndColoursPagesChangeTheRectangle) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  DrawRectangle();
  ASSERT_NE(Rectangle(), nullptr);
  const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS");
  auto shoot = [&](const char* name) {
    if (shots.isEmpty()) return;
    QTest::qWait(300);  // only a picture for a person follows
    QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
  };
  QStringList tabs;
  std::vector<int16_t> widths;
  std::vector<uint8_t> lineColours;
  work_ = [&](CObjEditSheet& sheet) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(1).center());
    AwaitPage(sheet.m_linesPage);
    CObjEditLines& lines = sheet.m_linesPage;
    shoot("format-lines.png");
    // The width picker: a click opens it, a click on its sixth cell (three points) chooses.
    CLineWidthButton& width = lines.WidthButton();
    const RECT cell = width.Palette().Items()[5].rect;
    ChooseInPopup(width.GetWidget(), [&] { return width.Palette().IsTracking() != FALSE; },
                  [&] { return std::pair{&width.Palette().Window(), cell}; }, [&] { width.Palette().Cancel(); });
    // The line colour: the document's colour 5 from the foreground button's palette.
    CColorButton& fore = lines.ForeColorButton();
    ChooseInPopup(fore.GetWidget(), [&] { return fore.Palette().IsTracking() != FALSE; },
                  [&] { return std::pair{&fore.Palette().Window(), fore.Palette().Cells()[5].rect}; },
                  [&] { fore.Palette().Cancel(); });
    lineColours.push_back(sheet.GetObjectAttributes()->lineColor);
    widths.push_back(sheet.GetObjectAttributes()->lineWidth);
    QTest::mouseClick(sheet.GetButton(ID_APPLY_NOW), Qt::LeftButton);
    pwtest::PumpUntil([&] {
      return int16_t(pwbytes::GetU16LE(Rectangle()->attributes + 6)) == widths.back() &&
             Rectangle()->attributes[3] == lineColours.back();
    });
    widths.push_back(int16_t(pwbytes::GetU16LE(Rectangle()->attributes + 6)));
    lineColours.push_back(Rectangle()->attributes[3]);
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
    AwaitPage(sheet.m_colorsPage);
    QWidget* radio = sheet.m_colorsPage.GetDlgItem(CObjEditColors::kIdGradientRadio);
    QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(6, radio->height() / 2));
    pwtest::PumpUntil([&] { return Checked(radio); });
    shoot("format-colours.png");
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
  };
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  EXPECT_EQ(shown_, 1);
  EXPECT_EQ(tabs, (QStringList{QStringLiteral("色"), QStringLiteral("線"), QStringLiteral("影")}));
  EXPECT_EQ(widths, (std::vector<int16_t>{768, 768})) << "the sheet's record, then the rectangle after Apply";
  EXPECT_EQ(lineColours, (std::vector<uint8_t>{5, 5}));
  ASSERT_NE(Rectangle(), nullptr);
  EXPECT_EQ(Rectangle()->attributes[8], 0x81) << "a band gradient, applied by OK";
  EXPECT_EQ(int16_t(pwbytes::GetU16LE(Rectangle()->attributes + 6)), 768);
}

// A fill colour chosen on the 色 page for a whole chart colours its graphic parts; its labels, title
// and legend texts keep their size and alignment, as drawn now and as built again.
TEST_F(ObjectFormatLiveTest, AFillColourForAWholeChartLeavesItsTextsAlone) {
  ASSERT_TRUE(OpenChartSample());
  PickWholeChart();
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected) << "the whole chart";
  const int16_t chartId = ObjectRecordAt(List(), 0)->chartId;
  struct Styled {
    int16_t part, sub, subsub;
    int8_t size;
    uint8_t align;
  };
  const auto styled = [this] {
    std::vector<Styled> out;
    Handle sub = pwbytes::FromSlot<char*>(ObjectRecordAt(List(), 0)->data);
    for (int16_t i = 0; i < ObjectListHeaderOf(sub)->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(sub, i);
      if (r->kind == kKindFreeSlot || !(r->flags & kElemOwnTextStyle)) continue;
      const auto* t = reinterpret_cast<const TextStyle*>(r->attributes);
      out.push_back({r->elementId, r->chartId, r->chartPart, t->size, t->align});
    }
    return out;
  };
  const auto coloured = [this](uint8_t colour) {
    int n = 0;
    Handle sub = pwbytes::FromSlot<char*>(ObjectRecordAt(List(), 0)->data);
    for (int16_t i = 0; i < ObjectListHeaderOf(sub)->capacity; ++i) {
      const ObjectRecord* r = ObjectRecordAt(sub, i);
      n += r->kind != kKindFreeSlot && !(r->flags & kElemOwnTextStyle) &&
           reinterpret_cast<const ObjectAttributes*>(r->attributes)->fillColor == colour;
    }
    return n;
  };
  const std::vector<Styled> before = styled();
  ASSERT_GE(before.size(), 6u) << "tick labels, title and legend texts";
  QStringList tabs;
  int colour = -1, colouredBefore = -1;
  work_ = [&](CObjEditSheet& sheet) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    ASSERT_NO_FATAL_FAILURE(ShowColoursPage(sheet));
    // The foreground swatch; the cell of colour 6 from its palette.
    CForeBackCtrl& swatches = sheet.m_colorsPage.ForeBack();
    CColorPalette& palette = swatches.Palette();
    const RECT upper = swatches.ForeRect();
    ChooseInPopup(swatches.GetWidget(), [&] { return palette.IsTracking() != FALSE; },
                  [&] { return std::pair{&palette.Window(), palette.Cells()[6].rect}; }, [&] { palette.Cancel(); },
                  QPoint((upper.left + upper.right) / 2, (upper.top + upper.bottom) / 2));
    pwtest::PumpUntil([&] { return swatches.ForeIndex() == sheet.GetObjectAttributes()->fillColor && !palette.IsTracking(); });
    colour = sheet.GetObjectAttributes()->fillColor;
    colouredBefore = coloured(uint8_t(colour));
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
  };
  ASSERT_TRUE(MenuAction(ID_PW_FORMAT_OBJECT)->isEnabled());
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  ASSERT_EQ(shown_, 1);
  EXPECT_TRUE(tabs.contains(QStringLiteral("色"))) << tabs.join(',').toStdString();
  ASSERT_GE(colour, 0);
  const auto same = [](const std::vector<Styled>& a, const std::vector<Styled>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].part != b[i].part || a[i].sub != b[i].sub || a[i].subsub != b[i].subsub || a[i].size != b[i].size ||
          a[i].align != b[i].align)
        return false;
    return true;
  };
  EXPECT_TRUE(same(styled(), before)) << "the texts as the chart draws them now";
  EXPECT_GT(coloured(uint8_t(colour)), colouredBefore) << "the chart's fill took colour " << colour;
  ASSERT_TRUE(RegenerateChartNow(Port(), chartId, false));
  AwaitPainted();
  EXPECT_TRUE(same(styled(), before)) << "the texts as the chart's settings build them";
  EXPECT_GT(coloured(uint8_t(colour)), colouredBefore) << "the colour is kept in the chart's settings";
}

// A text typed on the page gives the sheet its テキスト tab, which shows the page's lists.
TEST_F(ObjectFormatLiveTest, ATextOpensTheSheetWithItsFontsPage) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  CPaletteBar* bar = frame_->GetPaletteBar();
  ASSERT_NE(bar->GetButtonAction(bar->CommandToIndex(CPaletteBar::ToolToCommand(kToolText))), nullptr);
  ASSERT_TRUE(TypeText(120, 120, QStringLiteral("Ab")));
  QAction* item = MenuAction(ID_PW_FORMAT_OBJECT);
  if (!item || !item->isEnabled()) GTEST_SKIP() << "the typed text is not left selected";
  QStringList tabs;
  int faces = 0;
  QString style;
  work_ = [&](CObjEditSheet& sheet) {
    QTabBar* tabBar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < tabBar->count(); ++i) tabs << tabBar->tabText(i);
    const int fonts = int(tabs.indexOf(QStringLiteral("テキスト")));
    if (fonts >= 0) {
      QTest::mouseClick(tabBar, Qt::LeftButton, {}, tabBar->tabRect(fonts).center());
      AwaitPage(sheet.m_fontsPage);
      if (auto* combo = qobject_cast<QComboBox*>(sheet.m_fontsPage.GetDlgItem(CObjEditFonts::kIdFont))) faces = combo->count();
      if (auto* combo = qobject_cast<QComboBox*>(sheet.m_fontsPage.GetDlgItem(CObjEditFonts::kIdStyle))) style = combo->itemText(0);
      if (const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS"); !shots.isEmpty()) {
        QTest::qWait(300);  // only a picture for a person follows
        QGuiApplication::primaryScreen()->grabWindow(0).save(QDir(QString::fromLocal8Bit(shots)).filePath(QStringLiteral("format-text.png")));
      }
    }
    QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
  };
  RunSheet(item);
  EXPECT_EQ(shown_, 1);
  EXPECT_TRUE(tabs.contains(QStringLiteral("テキスト"))) << tabs.join(',').toStdString();
  EXPECT_GT(faces, 0);
  EXPECT_EQ(style, QStringLiteral("標準"));
}

// The page's style for new objects is saved with the document: reopened by the started program,
// the page holds the stored font and the rest of the stored styles, and neither of its text
// styles holds the files' filler.
TEST_F(ObjectFormatLiveTest, AReopenedPageKeepsItsStoredTextStyle) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  const auto selection = [this]() -> const SelectionRecord* {
    Handle h = pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->selectionRecord);
    return h && *h ? reinterpret_cast<const SelectionRecord*>(*h) : nullptr;
  };
  ASSERT_NE(selection(), nullptr);
  // A font of the system's list other than the default one.
  const int16_t defaultFont = selection()->currentTextStyle.font;
  int16_t font = -1;
  for (int16_t n = 1; n < 400 && font < 0; ++n) {
    char16_t name[256] = {};
    if (n != defaultFont && GetFontNameForNumber(n, name) && name[0]) font = n;
  }
  ASSERT_GT(font, 0);
  // With nothing selected, a font change goes into the page's style for new texts.
  AttributeChangeBlock block{};
  block.mask = kMaskIsTextStyle | kStyleFont;
  TextStyle style{};
  style.font = font;
  std::memcpy(block.block, &style, sizeof style);
  ApplyTextStyleToSelection(Port(), &block);
  ASSERT_EQ(selection()->currentTextStyle.font, font);
  const TextStyle stored = selection()->currentTextStyle;
  const ObjectAttributes storedAttributes = selection()->currentAttributes;
  const QString path = dir_.filePath(QStringLiteral("styled.pw7"));
  ASSERT_TRUE(doc_->OnSaveDocument(&path));
  pwtest::ExitProgram(app_);

  ASSERT_TRUE(pwtest::StartProgramWithFile(app_, dir_.filePath(QStringLiteral("instance")), path));
  ASSERT_TRUE(FindOpenedPage());
  const SelectionRecord* s = selection();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->currentTextStyle.font, font);
  EXPECT_EQ(std::memcmp(&s->currentTextStyle, &stored, sizeof stored), 0);
  EXPECT_EQ(std::memcmp(&s->currentAttributes, &storedAttributes, sizeof storedAttributes), 0);
  EXPECT_NE(uint16_t(s->selTextStyle.font), 0xCCCCu);
  EXPECT_NE(uint16_t(s->currentAttributes.shadowWord30), 0xCCCCu);
}

// A series picked inside its chart (a click on the chart, then one on a bar) opens the sheet on
// the series' own colours; the colour chosen there fills its bars at once, in one colour, and the
// exported PDF draws what the window draws.
TEST_F(ObjectFormatLiveTest, ASeriesOpensTheSheetOnItsColoursAndTakesTheNewOneEverywhere) {
  ASSERT_TRUE(OpenChartSample());
  struct Bar {
    int16_t index;
    LRect bounds;
    uint8_t fill, back, gradient;
  };
  const auto bars = [this] {
    std::vector<Bar> out;
    Handle sub = pwbytes::FromSlot<char*>(ObjectRecordAt(List(), 0)->data);
    for (int16_t i = 0; i < ObjectListHeaderOf(sub)->capacity; ++i)
      if (const ObjectRecord* r = ObjectRecordAt(sub, i); r->kind != kKindFreeSlot && r->elementId == -11 && r->chartId == 1) {
        const auto* a = reinterpret_cast<const ObjectAttributes*>(r->attributes);
        out.push_back({i, r->bounds, a->fillColor, a->fillBackColor, r->attributes[8]});
      }
    return out;
  };
  const std::vector<Bar> before = bars();
  ASSERT_EQ(before.size(), 4u) << "the first series' bars";
  const LRect b = before[1].bounds;
  const int32_t v = (b.top + b.bottom) / 2 / 256, h = (b.left + b.right) / 2 / 256;
  const QPoint at = AtPoints(v, h);
  const auto picked = [this] {
    return reinterpret_cast<const SelectionRecord*>(*GetPortSelectionRecord(Port()))->elementIndex;
  };
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return (ObjectRecordAt(List(), 0)->flags & kObjSelected) && Painted(); }))
      << "the chart is picked";
  // The second click must not make a double click with the first: the time is what is waited for.
  QTest::qWait(QApplication::doubleClickInterval() + 50);
  QTest::mouseClick(Wnd()->GetWidget(), Qt::LeftButton, Qt::NoModifier, at);
  ASSERT_TRUE(pwtest::PumpUntil([&] { return picked() != -1 && Painted(); })) << "the series is picked";
  const QRgb oldPixel = pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(at);

  int shownFill = -1, shownFore = -1, chosen = -1;
  work_ = [&](CObjEditSheet& sheet) {
    shownFill = sheet.GetObjectAttributes()->fillColor;
    ASSERT_NO_FATAL_FAILURE(ShowColoursPage(sheet));
    CForeBackCtrl& swatches = sheet.m_colorsPage.ForeBack();
    shownFore = swatches.ForeIndex();
    CColorPalette& palette = swatches.Palette();
    const RECT upper = swatches.ForeRect();
    ChooseInPopup(swatches.GetWidget(), [&] { return palette.IsTracking() != FALSE; },
                  [&] { return std::pair{&palette.Window(), palette.Cells()[6].rect}; }, [&] { palette.Cancel(); },
                  QPoint((upper.left + upper.right) / 2, (upper.top + upper.bottom) / 2));
    pwtest::PumpUntil([&] { return sheet.GetObjectAttributes()->fillColor != shownFill; });
    chosen = sheet.GetObjectAttributes()->fillColor;
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
  };
  ASSERT_TRUE(MenuAction(ID_PW_FORMAT_OBJECT)->isEnabled());
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  ASSERT_EQ(shown_, 1);
  EXPECT_EQ(shownFill, before[1].fill) << "the sheet shows the series' fill, not the chart's";
  EXPECT_EQ(shownFore, before[1].fill);
  ASSERT_GE(chosen, 0);
  ASSERT_NE(chosen, before[1].fill);
  for (const Bar& bar : bars()) {
    EXPECT_EQ(bar.fill, chosen) << bar.index;
    EXPECT_EQ(bar.gradient, before[0].gradient) << "no blend of the new colour and the old one";
  }
  // The window, right after OK: the colour of the document's entry.
  const DocRecord* d = DocRecordOf(pwbytes::FromSlot<char*>(WindowRecordOf(GetPortWindowRecord(Port()))->docRecord));
  Handle table = d ? pwbytes::FromSlot<char*>(d->colorTable) : nullptr;
  ASSERT_TRUE(table && *table);
  const char* entry = *table + 2 + chosen * kDocColorEntrySize;
  const auto channel = [&](int i) { return int(pwbytes::GetI16LE(entry + 2 * i) * 255 / 10000.0 + 0.5); };
  const QRgb expected = qRgb(channel(0), channel(1), channel(2));
  const QRgb now = pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(at);
  const auto apart = [](QRgb a, QRgb c) {
    return std::max({std::abs(qRed(a) - qRed(c)), std::abs(qGreen(a) - qGreen(c)), std::abs(qBlue(a) - qBlue(c))});
  };
  EXPECT_NE(now, oldPixel);
  EXPECT_LE(apart(now, expected), 2) << std::hex << now << " for " << expected;

  // The exported PDF, rendered at the window's scale, has the window's colour at the bar.
  const QString pdf = dir_.filePath(QStringLiteral("recoloured.pdf"));
  const pwui::ModalHook sheetHook = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QLatin1String("CExportDlg")) return IDOK;
    auto* dialog = static_cast<CExportDlg*>(r.dialog);
    dialog->path = pdf;
    dialog->filterIndex = 2;
    dialog->selectionKind = 2;
    return IDOK;
  });
  {
    PWWinExport exporter;
    EXPECT_TRUE(exporter.ExportCanvas(Wnd()->GetCanvas())) << exporter.lastStatus();
  }
  pwui::SetModalHook(sheetHook);
  std::unique_ptr<Poppler::Document> document = Poppler::Document::load(pdf);
  std::unique_ptr<Poppler::Page> page = document ? document->page(0) : nullptr;
  ASSERT_TRUE(page);
  const QImage render = page->renderToImage(96, 96);
  const QRgb printed = render.pixel(QPoint(h * 96 / 72, v * 96 / 72));
  EXPECT_LE(apart(printed, now), 8) << std::hex << printed << " for " << now;
}

}  // namespace

namespace {

// 書式 › テキスト on a whole chart, its size picked from the sheet's list, then OK: the chart's texts
// take the size as it is drawn now and as its settings build it again; Cancel takes it back.
TEST_F(ObjectFormatLiveTest, TheTextSizeForAWholeChartReachesItsTexts) {
  ASSERT_TRUE(OpenChartSample());
  PickWholeChart();
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected) << "the whole chart";
  const int16_t chartId = ObjectRecordAt(List(), 0)->chartId;
  // The sizes of the chart's texts, in the order of its list.
  const auto sizes = [this] {
    std::vector<int> out;
    Handle sub = pwbytes::FromSlot<char*>(ObjectRecordAt(List(), 0)->data);
    for (int16_t i = ObjectListHeaderOf(sub)->head; i >= 0; i = ObjectRecordAt(sub, i)->next) {
      const ObjectRecord* r = ObjectRecordAt(sub, i);
      if (r->flags & kElemOwnTextStyle) out.push_back(reinterpret_cast<const TextStyle*>(r->attributes)->size);
    }
    return out;
  };
  const std::vector<int> before = sizes();
  ASSERT_GE(before.size(), 6u) << "tick labels, title and legend texts";
  for (int s : before) ASSERT_NE(s, 16);
  const auto pickSize = [&](bool ok) {
    work_ = [ok, this](CObjEditSheet& sheet) {
      auto* size = qobject_cast<QComboBox*>(sheet.m_fontsPage.GetDlgItem(CObjEditFonts::kIdSize));
      ASSERT_NE(size, nullptr);
      ASSERT_TRUE(size->isEditable());
      const int item = size->findText(QStringLiteral("16"));
      ASSERT_GE(item, 0);
      size->showPopup();
      QAbstractItemView* list = size->view();
      ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window(), pwtest::kLiveDeadlineMs));
      list->scrollTo(list->model()->index(item, 0));
      QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(item, 0)).center());
      pwtest::PumpUntil([&] { return size->currentText() == QStringLiteral("16") && !list->isVisible(); });
      ASSERT_EQ(size->currentText(), QStringLiteral("16"));
      QTest::mouseClick(sheet.GetButton(ok ? IDOK : IDCANCEL), Qt::LeftButton);
    };
    ASSERT_TRUE(MenuAction(32955)->isEnabled());
    RunSheet(MenuAction(32955));
  };
  ASSERT_NO_FATAL_FAILURE(pickSize(false));
  EXPECT_EQ(sizes(), before) << "Cancel changes nothing";
  ASSERT_NO_FATAL_FAILURE(pickSize(true));
  ASSERT_EQ(shown_, 2);
  const std::vector<int> after = sizes();
  EXPECT_EQ(after.size(), before.size());
  for (int s : after) EXPECT_EQ(s, 16);
  ASSERT_TRUE(RegenerateChartNow(Port(), chartId, false));
  AwaitPainted();
  for (int s : sizes()) EXPECT_EQ(s, 16) << "kept in the chart's settings";
}

}  // namespace

namespace {

// The sheet's widget as the person sees it, to a file of the shots folder when one is given.
void ShootSheet(CObjEditSheet& sheet, const char* name) {
  const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS");
  if (shots.isEmpty()) return;
  QTest::qWait(200);  // only a picture for a person follows
  sheet.GetDialogWidget()->grab().save(QDir(QString::fromLocal8Bit(shots)).filePath(QString::fromLatin1(name)));
}

int TabOf(CObjEditSheet& sheet, const char* caption) {
  QTabBar* bar = sheet.GetTabControl()->tabBar();
  for (int i = 0; i < bar->count(); ++i)
    if (bar->tabText(i) == QString::fromUtf8(caption)) return i;
  return -1;
}

void ClickTab(CObjEditSheet& sheet, int index) {
  QTabBar* bar = sheet.GetTabControl()->tabBar();
  QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
}

void TypeInto(QWidget* field, const QString& text) {
  field->setFocus(Qt::MouseFocusReason);
  if (auto* edit = qobject_cast<QLineEdit*>(field)) edit->selectAll();
  QTest::keyClicks(field, text);
  QTest::keyClick(field, Qt::Key_Tab);
}

// An offset typed on 影 and OK: the rectangle takes the outside shadow, the window draws it beside
// the rectangle, Cancel changes nothing and undo takes it back.
TEST_F(ObjectFormatLiveTest, AShadowTypedOnTheShadowsPageIsDrawnAndUndone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  DrawRectangle();
  ASSERT_NE(Rectangle(), nullptr);
  std::vector<uint8_t> before(Rectangle()->attributes + 24, Rectangle()->attributes + 30);
  // Beside the rectangle's bottom right corner, where an offset of 8 points puts the shadow.
  const QPoint beside = AtPoints(160 + 4, 190 + 4);
  const QRgb empty = pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(beside);
  const auto work = [&](int button) {
    return [this, button](CObjEditSheet& sheet) {
      const int tab = TabOf(sheet, "影");
      ASSERT_GE(tab, 0);
      ClickTab(sheet, tab);
      AwaitPage(sheet.m_shadowsPage);
      CObjEditShadows& page = sheet.m_shadowsPage;
      QWidget* outside = page.GetDlgItem(CObjEditShadows::kIdOutside);
      QTest::mouseClick(outside, Qt::LeftButton, {}, QPoint(6, outside->height() / 2));
      pwtest::PumpUntil([&] { return Checked(outside); });
      QWidget* vert = page.GetDlgItem(CObjEditShadows::kIdVert);
      TypeInto(page.GetDlgItem(CObjEditShadows::kIdHorz), QStringLiteral("8"));
      TypeInto(vert, QStringLiteral("8"));
      // The Tab out of the second field has moved the focus on.
      pwtest::PumpUntil([&] {
        return page.GetDlgItemText(CObjEditShadows::kIdHorz) == QStringLiteral("8") &&
               page.GetDlgItemText(CObjEditShadows::kIdVert) == QStringLiteral("8") && !vert->hasFocus();
      });
      if (button == IDOK) ShootSheet(sheet, "format-shadows.png");
      QTest::mouseClick(sheet.GetButton(button), Qt::LeftButton);
    };
  };
  work_ = work(IDCANCEL);
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  ASSERT_EQ(shown_, 1);
  ASSERT_NE(Rectangle(), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(Rectangle()->attributes + 24, Rectangle()->attributes + 30), before) << "Cancel";

  work_ = work(IDOK);
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  ASSERT_EQ(shown_, 2);
  ASSERT_NE(Rectangle(), nullptr);
  const uint8_t* a = Rectangle()->attributes;
  EXPECT_EQ(int8_t(a[27]), 8);
  EXPECT_EQ(int8_t(a[28]), 8);
  EXPECT_EQ(a[29], 1) << "outside";
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  AwaitPainted();
  EXPECT_NE(pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(beside), empty) << "the shadow is drawn";

  QAction* undo = MenuAction(ID_EDIT_UNDO);
  ASSERT_TRUE(undo && undo->isEnabled());
  undo->trigger();
  pwtest::PumpUntil([&] {
    return Rectangle() && std::vector<uint8_t>(Rectangle()->attributes + 24, Rectangle()->attributes + 30) == before &&
           Painted();
  });
  ASSERT_NE(Rectangle(), nullptr);
  EXPECT_EQ(std::vector<uint8_t>(Rectangle()->attributes + 24, Rectangle()->attributes + 30), before) << "undone";
  pwmessages::UpdateWindow(Wnd()->m_hWnd);
  AwaitPainted();
  EXPECT_EQ(pwmessages::WindowBackBuffer(Wnd()->m_hWnd)->pixel(beside), empty) << "the shadow is gone";
}

// 始点 ticked on 矢印 and OK: the drawn arrow gets a head at its start as well, drawn by the window;
// undo takes it back.
TEST_F(ObjectFormatLiveTest, AStartHeadTickedOnTheArrowsPageIsDrawnAndUndone) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ASSERT_NO_FATAL_FAILURE(ChooseTool(kToolArrow));
  DragShape(AtPoints(120, 100), AtPoints(120, 220));
  const ObjectRecord* arrow = Rectangle();
  ASSERT_NE(arrow, nullptr);
  ASSERT_EQ(arrow->kind, kKindArrow);
  const uint32_t flagsBefore = arrow->flags & 0xC0000;
  ASSERT_FALSE(flagsBefore & 0x40000) << "a new arrow has no start head";
  // The window's pixels a little above and below the line near its start, where a head's wings lie.
  const auto wings = [&] {
    pwmessages::UpdateWindow(Wnd()->m_hWnd);
    AwaitPainted();
    const QImage* image = pwmessages::WindowBackBuffer(Wnd()->m_hWnd);
    const QPoint start = AtPoints(120, 100);
    int n = 0;
    for (int dy = 2; dy <= 4; ++dy)
      for (int dx = 0; dx <= 6; ++dx)
        for (int side : {-1, 1}) n += qGray(image->pixel(start + QPoint(dx, side * dy))) < 160;
    return n;
  };
  const int plain = wings();
  // 始点 ticked and applied, then Cancel: the sheet's caller takes the applied head back.
  work_ = [&](CObjEditSheet& sheet) {
    const int tab = TabOf(sheet, "矢印");
    ASSERT_GE(tab, 0);
    ClickTab(sheet, tab);
    AwaitPage(sheet.m_arrowsPage);
    QWidget* start = sheet.m_arrowsPage.GetDlgItem(CObjEditArrows::kIdAtStart);
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(6, start->height() / 2));
    QTest::mouseClick(sheet.GetButton(ID_APPLY_NOW), Qt::LeftButton);
    pwtest::PumpUntil([&] { return (Rectangle()->flags & 0x40000) != 0; });
    EXPECT_TRUE(Rectangle()->flags & 0x40000) << "applied";
    QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
  };
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  ASSERT_EQ(shown_, 1);
  arrow = Rectangle();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->flags & 0xC0000, flagsBefore) << "Cancel took the applied head back";
  EXPECT_EQ(wings(), plain);
  shown_ = 0;

  QStringList tabs;
  bool endChecked = false;
  work_ = [&](CObjEditSheet& sheet) {
    QTabBar* tabBar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < tabBar->count(); ++i) tabs << tabBar->tabText(i);
    const int tab = TabOf(sheet, "矢印");
    ASSERT_GE(tab, 0);
    ClickTab(sheet, tab);
    AwaitPage(sheet.m_arrowsPage);
    CObjEditArrows& page = sheet.m_arrowsPage;
    endChecked = page.IsDlgButtonChecked(CObjEditArrows::kIdAtEnd);
    QWidget* start = page.GetDlgItem(CObjEditArrows::kIdAtStart);
    QTest::mouseClick(start, Qt::LeftButton, {}, QPoint(6, start->height() / 2));
    pwtest::PumpUntil([&] { return Checked(start); });
    ShootSheet(sheet, "format-arrows.png");
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
  };
  RunSheet(MenuAction(ID_PW_FORMAT_OBJECT));
  ASSERT_EQ(shown_, 1);
  EXPECT_TRUE(tabs.contains(QStringLiteral("影"))) << tabs.join(',').toStdString();
  EXPECT_TRUE(tabs.contains(QStringLiteral("矢印"))) << tabs.join(',').toStdString();
  EXPECT_EQ(endChecked, (flagsBefore & 0x80000) != 0);
  arrow = Rectangle();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->flags & 0xC0000, flagsBefore | 0x40000u);
  EXPECT_GT(wings(), plain) << "a head at the start";

  QAction* undo = MenuAction(ID_EDIT_UNDO);
  ASSERT_TRUE(undo && undo->isEnabled());
  undo->trigger();
  pwtest::PumpUntil([&] { return Rectangle() && (Rectangle()->flags & 0xC0000) == flagsBefore && Painted(); });
  arrow = Rectangle();
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(arrow->flags & 0xC0000, flagsBefore) << "undone";
  EXPECT_EQ(wings(), plain);
}

}  // namespace

namespace {

// A typed text's sheet has its 間隔 page: the four line spacing choices, one of them chosen, and the
// sentence of the text's size; Cancel leaves the text as it was.
TEST_F(ObjectFormatLiveTest, ATextOpensTheSpacingPageWithItsChoices) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ASSERT_TRUE(TypeText(120, 120, QStringLiteral("Ab")));
  QAction* item = MenuAction(ID_PW_FORMAT_OBJECT);
  if (!item || !item->isEnabled()) GTEST_SKIP() << "the typed text is not left selected";
  const ObjectRecord* text = Rectangle();
  ASSERT_NE(text, nullptr);
  const std::vector<uint8_t> before(text->attributes, text->attributes + 32);
  QStringList tabs, choices;
  QString chosen, sentence;
  work_ = [&](CObjEditSheet& sheet) {
    QTabBar* tabBar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < tabBar->count(); ++i) tabs << tabBar->tabText(i);
    const int tab = TabOf(sheet, "間隔");
    if (tab >= 0) {
      ClickTab(sheet, tab);
      AwaitPage(sheet.m_spacingPage);
      CObjEditSpacing& page = sheet.m_spacingPage;
      if (auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(CObjEditSpacing::kIdSpacing))) {
        for (int i = 0; i < combo->count(); ++i) choices << combo->itemText(i);
        chosen = combo->currentText();
      }
      sentence = page.GetDlgItemText(CObjEditSpacing::kIdSizeText);
      ShootSheet(sheet, "format-spacing.png");
    }
    QTest::mouseClick(sheet.GetButton(IDCANCEL), Qt::LeftButton);
  };
  RunSheet(item);
  ASSERT_EQ(shown_, 1);
  ASSERT_TRUE(tabs.contains(QStringLiteral("間隔"))) << tabs.join(',').toStdString();
  EXPECT_EQ(choices, (QStringList{QStringLiteral("1行"), QStringLiteral("1.5行"), QStringLiteral("2行"), QStringLiteral("指定")}));
  EXPECT_FALSE(chosen.isEmpty());
  EXPECT_TRUE(sentence.startsWith(QStringLiteral("テキストボックス内のテキストは、"))) << sentence.toStdString();
  text = Rectangle();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::vector<uint8_t>(text->attributes, text->attributes + 32), before) << "Cancel";
}

}  // namespace

namespace {

// "2行" chosen on 間隔 and OK: the typed text stores twice its line height as its line spacing,
// and its box grows to hold the taller lines. Two lines are typed: a box made for one line by the
// click keeps room over a single line's height, which one doubled line of a small face does not
// outgrow.
TEST_F(ObjectFormatLiveTest, TwoLinesChosenOnTheSpacingPageSpaceTheTextsLines) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  ASSERT_TRUE(TypeText(120, 120, QStringLiteral("Ab\nCd")));
  QAction* item = MenuAction(ID_PW_FORMAT_OBJECT);
  if (!item || !item->isEnabled()) GTEST_SKIP() << "the typed text is not left selected";
  ASSERT_NE(Rectangle(), nullptr);
  const LRect before = Rectangle()->bounds;
  int32_t line = -1, paragraph = -1;
  ASSERT_TRUE(Wnd()->GetCanvas()->GetTextSpacing(&line, &paragraph));
  uint8_t smallest = 0, largest = 0;
  ASSERT_TRUE(Wnd()->GetCanvas()->GetTextSizeRange(&smallest, &largest));
  EXPECT_GT(smallest, 0);
  EXPECT_EQ(smallest, largest) << "one size typed";
  int chosenSpacing = 0;
  QString sentence;
  work_ = [&](CObjEditSheet& sheet) {
    const int tab = TabOf(sheet, "間隔");
    ASSERT_GE(tab, 0);
    ClickTab(sheet, tab);
    AwaitPage(sheet.m_spacingPage);
    CObjEditSpacing& page = sheet.m_spacingPage;
    sentence = page.GetDlgItemText(CObjEditSpacing::kIdSizeText);
    auto* combo = qobject_cast<QComboBox*>(page.GetDlgItem(CObjEditSpacing::kIdSpacing));
    ASSERT_NE(combo, nullptr);
    combo->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(combo, Qt::Key_Home);
    QTest::keyClick(combo, Qt::Key_Down);
    QTest::keyClick(combo, Qt::Key_Down);
    pwtest::PumpUntil([&] { return combo->currentText() == QStringLiteral("2行") && page.LineSpacing() > 0; });
    EXPECT_EQ(combo->currentText(), QStringLiteral("2行"));
    chosenSpacing = page.LineSpacing();
    ShootSheet(sheet, "format-spacing-two.png");
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
  };
  RunSheet(item);
  ASSERT_EQ(shown_, 1);
  EXPECT_EQ(sentence, QStringLiteral("テキストボックス内のテキストは、%1 ポイントです。").arg(largest));
  ASSERT_GT(chosenSpacing, 0);
  ASSERT_TRUE(Wnd()->GetCanvas()->GetTextSpacing(&line, &paragraph));
  EXPECT_EQ(line, chosenSpacing * 256);
  ASSERT_NE(Rectangle(), nullptr);
  const LRect after = Rectangle()->bounds;
  EXPECT_GT(after.bottom - after.top, before.bottom - before.top) << "the box follows its text";
}

}  // namespace

namespace {

// A whole chart holds text: its sheet has the データ page, whose type radios and sample a person
// works; choosing 日付/時間(&D) and OK stores the date and time format in the chart's style.
TEST_F(ObjectFormatLiveTest, AChartOpensTheDataPageWithItsTypesAndSample) {
  ASSERT_TRUE(OpenChartSample());
  PickWholeChart();
  ASSERT_TRUE(ObjectRecordAt(List(), 0)->flags & kObjSelected) << "the whole chart";
  QAction* item = MenuAction(ID_PW_FORMAT_OBJECT);
  ASSERT_NE(item, nullptr) << "書式 › オブジェクト";
  ASSERT_TRUE(item->isEnabled());
  QStringList tabs, radios;
  QString numberSample, dateSample;
  bool dateListShown = false;
  work_ = [&](CObjEditSheet& sheet) {
    QTabBar* bar = sheet.GetTabControl()->tabBar();
    for (int i = 0; i < bar->count(); ++i) tabs << bar->tabText(i);
    const int tab = TabOf(sheet, "データ");
    if (tab < 0) return;
    ClickTab(sheet, tab);
    AwaitPage(sheet.m_dataPage);
    CObjEditData& page = sheet.m_dataPage;
    for (int id : {CObjEditData::kIdNumberType, CObjEditData::kIdDateType, CObjEditData::kIdCurrencyType})
      if (auto* b = qobject_cast<QAbstractButton*>(page.GetDlgItem(id)); b && b->isVisible()) radios << b->text();
    numberSample = page.GetDlgItemText(CObjEditData::kIdSample);
    ShootSheet(sheet, "format-data.png");
    QWidget* date = page.GetDlgItem(CObjEditData::kIdDateType);
    QTest::mouseClick(date, Qt::LeftButton, {}, QPoint(6, date->height() / 2));
    pwtest::PumpUntil([&] {
      return page.GetDlgItem(CObjEditData::kIdDateCombo)->isVisible() &&
             page.GetDlgItemText(CObjEditData::kIdSample) != numberSample;
    });
    dateListShown = page.GetDlgItem(CObjEditData::kIdDateCombo)->isVisible();
    dateSample = page.GetDlgItemText(CObjEditData::kIdSample);
    ShootSheet(sheet, "format-data-date.png");
    QTest::mouseClick(sheet.GetButton(IDOK), Qt::LeftButton);
  };
  RunSheet(item);
  ASSERT_EQ(shown_, 1);
  ASSERT_TRUE(tabs.contains(QStringLiteral("データ"))) << tabs.join(',').toStdString();
  EXPECT_EQ(radios, (QStringList{QStringLiteral("数値(&N)"), QStringLiteral("日付/時間(&D)"), QStringLiteral("通貨(&C)")}));
  EXPECT_FALSE(numberSample.isEmpty());
  EXPECT_TRUE(dateListShown);
  EXPECT_FALSE(dateSample.isEmpty());
  EXPECT_NE(dateSample, numberSample);
}

}  // namespace

namespace {

// 書式 › 書式… chosen on the menu bar with the mouse, on a rectangle: the colour swatch and the style
// box show its colours, a colour chosen on the swatch shows in the style box, OK draws it at once,
// and the sheet opened again shows the new colour in both.
TEST_F(ObjectFormatLiveTest, TheFormatMenuShowsAndChangesAShapesColours) {
  ASSERT_TRUE(Start());
  ASSERT_TRUE(NewDocument());
  CheckFormatMenuOnADrawnRectangle();
}

TEST_F(ObjectFormatLiveTest, TheShippedSamplesNewShapeIsShownInTheFormatMenuAsItIsDrawn) {
  ASSERT_TRUE(OpenShippedSample());
  // The page's defaults for new objects are a new document's.
  ObjectAttributes fresh{};
  InitDefaultObjectAttributes(&fresh, nullptr);
  Handle selection = GetPortSelectionRecord(Port());
  ASSERT_TRUE(selection && *selection);
  const ObjectAttributes stored = reinterpret_cast<const SelectionRecord*>(*selection)->currentAttributes;
  EXPECT_EQ(std::memcmp(&stored, &fresh, sizeof fresh), 0);
  CheckFormatMenuOnADrawnRectangle();
}

}  // namespace
