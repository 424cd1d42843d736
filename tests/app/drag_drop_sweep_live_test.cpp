// Drags and drops in the program started as pw7 starts. Files, text and a picture come from
// another program (a file manager, an editor) and are let go over the main window, a page, the
// data sheet and the library list, given to the window as the window system gives them: each is
// opened, pasted or refused as its window does with it, what it answers is what the other
// program's cursor showed, and a refused drop leaves everything as it was. Objects dragged on a
// page with the mouse land where the keys and the window's edges put them, and one 元に戻す puts
// them back where they were.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QScreen>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QMainWindow>
#include <QMimeData>
#include <QStatusBar>
#include <QUrl>

#include "grid/data_wind.h"
#include "grid/grid_ctl.h"
#include "grid/kit_widgets.h"
#include "grid/win_cell.h"
#include "objects/object_list.h"
#include "platform/uisink/uisink.h"
#include "tests/app/live_program_fixture.h"
#include "tests/app/navigator_live.h"
#include "tests/app/started_program_state.h"
#include "tests/support/foreign_drop.h"
#include "ui/layout/dn_slides.h"
#include "ui/layout/navigator_bar.h"
#include "ui/layout/navigator_items.h"
#include "ui/library/chart_library.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/library_format.h"
#include "ui/library/library_stream.h"
#include "toolbox/memory.h"

namespace {

using pwtest::ForeignDrag;
using pwtest::ForeignDropAnswer;

constexpr UINT kDataWindowCommand = 32858;

class DragDropSweep : public pwtest::LiveProgramTest {
 protected:
  void SetUp() override {
    LiveProgramTest::SetUp();
    oldSound_ = pwui::SetSoundHook([this](const pwui::SoundRequest&) {
      ++beeps_;
      return true;
    });
  }
  void TearDown() override {
    LiveProgramTest::TearDown();
    pwui::SetSoundHook(oldSound_);
  }

  QString Fixture(const QString& name) const { return QStringLiteral(PW_TEST_FIXTURES_DIR "/") + name; }
  // A file of the folder with these bytes; its path.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir_.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  QString Picture(const QString& name, const char* format) {
    QImage image(24, 16, QImage::Format_RGB32);
    image.fill(Qt::red);
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(image.save(path, format));
    return path;
  }
  QString CopyOf(const QString& from, const QString& name) {
    const QString path = dir_.filePath(name);
    EXPECT_TRUE(QFile::copy(from, path)) << from.toStdString();
    return path;
  }
  static QMimeData* Urls(const QStringList& paths) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    data->setUrls(urls);
    return data;
  }

  // A point of the widget that no other widget covers, nearest its middle.
  static QPoint Uncovered(QWidget* widget) {
    QWidget* top = widget->window();
    const QRect shown = widget->visibleRegion().boundingRect();
    QPoint best(-1, -1);
    for (int y = shown.top() + 10; y < shown.bottom() - 10; y += 10)
      for (int x = shown.left() + 10; x < shown.right() - 10; x += 10)
        if (top->childAt(widget->mapTo(top, QPoint(x, y))) == widget &&
            (best.x() < 0 || (QPoint(x, y) - shown.center()).manhattanLength() < (best - shown.center()).manhattanLength()))
          best = QPoint(x, y);
    return best;
  }
  PWGridCtl* Grid() { return child_->GetDataWindow()->GetGrid(); }
  QWidget* Cells() { return Grid()->m_CUGGrid->GetWidget(); }
  QPoint CellPoint(int col, int32_t row) {
    RECT r{};
    EXPECT_EQ(Grid()->GetCellRect(col, row, &r), UG_SUCCESS);
    return QPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  std::u16string TextAt(int col, int32_t row) {
    if (!Grid()->IsCellStored(Grid()->GetCurrentSheetIndex(), col, row)) return u"";
    return Grid()->GetGridCell(col, row)->CUGCell::GetText();
  }
  // The first three rows of the first three columns, as they stand.
  std::vector<std::u16string> Block() {
    std::vector<std::u16string> out;
    for (int32_t row = 1; row <= 3; ++row)
      for (int col = 1; col <= 3; ++col) out.push_back(TextAt(col, row));
    return out;
  }
  // The library bar showing a library of its own, empty.
  QWidget* LibraryList() {
    LibMgrBar* bar = Main()->GetLibraryMgrBar();
    if (!bar->GetPictureList()->GetList()->isVisible()) {
      const QString path = dir_.filePath(QStringLiteral("Drops.lb7"));
      {
        CPWWinLibrary lib;
        int32_t code = 0;
        EXPECT_TRUE(lib.Open(path, &code, true));
      }
      EXPECT_TRUE(bar->OpenLibrary(path, false));
      Settle();
    }
    return bar->GetPictureList()->GetList()->viewport();
  }
  // A point of the page below the page point's row that no other window covers; (-1, -1) when none.
  QPoint EmptyPageBelow(QWidget* page, int32_t bottom) {
    QPoint target(-1, -1);
    const QRect shown = page->visibleRegion().boundingRect();
    for (int y = shown.bottom() - 20; y > At(LPoint{bottom, 0}).y() + 30 && target.x() < 0; y -= 10)
      for (int x = shown.left() + 20; x < shown.right() - 20 && target.x() < 0; x += 10)
        if (QApplication::widgetAt(page->mapToGlobal(QPoint(x, y))) == page) target = QPoint(x, y);
    return target;
  }
  // The library list's first item dragged with the mouse and let go over the page point.
  void DragFirstItemOnto(QWidget* page, QPoint target) {
    QWidget* viewport = LibraryList();
    auto* list = qobject_cast<QListWidget*>(viewport->parentWidget());
    ASSERT_NE(list, nullptr);
    list->setCurrentRow(0);
    const QPoint from = list->visualItemRect(list->item(0)).center();
    QTest::mousePress(viewport, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(from + QPoint(30, 30)), QPointF(viewport->mapToGlobal(from + QPoint(30, 30))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    ASSERT_TRUE(Main()->GetLibraryMgrBar()->GetPictureList()->IsDragging());
    const QPoint global = page->mapToGlobal(target);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(viewport->mapFromGlobal(global)), QPointF(global),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &release);
  }

  int beeps_ = 0;
  pwui::SoundHook oldSound_;
};

// What became of one drop.
struct Outcome {
  bool overTaken = false;  // the cursor over the window offered the drop
  bool dropTaken = false;  // the other program was told that the data was taken
  Qt::DropAction overAction = Qt::IgnoreAction;
  Qt::DropAction dropAction = Qt::IgnoreAction;
  int opened = 0;
  int beeps = 0;
  size_t boxes = 0;
};

// Files let go over each window, as a file manager drags them. The main window opens the
// program's documents (the first file alone counts) and beeps at every other file; the page and
// the data sheet paste no file, and tell the file manager so; the floating library list takes
// none. No window changes what it shows by a refused file.
TEST_F(DragDropSweep, FilesFromAFileManagerOpenOrAreRefusedOnEachWindow) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  pwtest::ActivateWindowOf(Cells());
  const QString document = dir_.filePath(QStringLiteral("chart.pw7"));
  pwtest::SaveSampleAsAnotherRun(document);
  const QString capitals = CopyOf(document, QStringLiteral("CHART2.PW7"));
  const QString older = CopyOf(Fixture(QStringLiteral("document-seeds/v600.pwd")), QStringLiteral("older.pw6"));
  const QString fifth = CopyOf(Fixture(QStringLiteral("document-seeds/pc5.pwd")), QStringLiteral("fifth.pw5"));
  const QString damaged = Write(QStringLiteral("damaged.pw7"), QByteArray("not a chart document at all", 27));
  const QString png = Picture(QStringLiteral("p.png"), "PNG");
  const QString jpeg = Picture(QStringLiteral("p.jpg"), "JPEG");
  const QString bmp = Picture(QStringLiteral("p.bmp"), "BMP");
  const QString wmf = CopyOf(Fixture(QStringLiteral("metafile-seeds/converted.wmf")), QStringLiteral("m.wmf"));
  const QString emf = CopyOf(Fixture(QStringLiteral("metafile-seeds/everything.emf")), QStringLiteral("m.emf"));
  const QString text = Write(QStringLiteral("d.txt"), "1\t2\n3\t4\n");
  const QString csv = Write(QStringLiteral("d.csv"), "1,2\n3,4\n");
  const QString unknown = Write(QStringLiteral("README"), "what is this");

  const QString cannotOpen = QStringLiteral("を開けませんでした。");
  const QString olderNotice = QStringLiteral("これは古いPlotwell 書類です。");
  const struct {
    const char* what;
    QStringList files;
    int opens;    // documents the main window opens
    QString box;  // the main window's message, part of it
  } files[] = {{"a document", {document}, 1, {}},
               {"a document named in capitals", {capitals}, 1, {}},
               {"a sixth-version document", {older}, 1, {}},
               {"a fifth-version document", {fifth}, 1, olderNotice},
               {"a damaged document", {damaged}, 0, cannotOpen},
               {"a PNG picture", {png}, 0, {}},
               {"a JPEG picture", {jpeg}, 0, {}},
               {"a BMP picture", {bmp}, 0, {}},
               {"a WMF metafile", {wmf}, 0, {}},
               {"an EMF metafile", {emf}, 0, {}},
               {"a text data file", {text}, 0, {}},
               {"a CSV data file", {csv}, 0, {}},
               {"a file of no known kind", {unknown}, 0, {}},
               {"several files, a picture first", {png, document}, 0, {}},
               {"several files, a document first", {document, png, text}, 1, {}}};

  enum Target { kFrame, kPage, kData, kLibrary };
  // A file manager asks for a move when Shift is held.
  const struct {
    const char* what;
    Target target;
    Qt::KeyboardModifiers keys;
  } targets[] = {{"the page", kPage, Qt::NoModifier},
                 {"the data sheet", kData, Qt::NoModifier},
                 {"the library list", kLibrary, Qt::NoModifier},
                 {"the main window", kFrame, Qt::NoModifier},
                 {"the main window, asked for a move", kFrame, Qt::ShiftModifier}};
  for (const auto& t : targets) {
    for (const auto& f : files) {
      SCOPED_TRACE(std::string(t.what) + ": " + f.what);
      ASSERT_TRUE(TakeDocument(0));
      QWidget* widget = nullptr;
      QPoint at;
      switch (t.target) {
        case kFrame:
          // Nothing on the status bar takes drops: they go to the window.
          widget = qobject_cast<QMainWindow*>(Main()->Window())->statusBar();
          at = widget->rect().center();
          break;
        case kPage:
          widget = Wnd()->GetWidget();
          at = Uncovered(widget);
          break;
        case kData:
          widget = Cells();
          at = CellPoint(2, 2);
          break;
        case kLibrary:
          widget = LibraryList();
          at = Uncovered(widget);
          break;
      }
      ASSERT_GE(at.x(), 0) << "a point of the window in view";
      const int documents = DocumentCount();
      const size_t objects = DrawingOrder().size();
      const std::vector<std::u16string> cells = Block();
      const int beeps = beeps_;
      boxes_.clear();
      std::unique_ptr<QMimeData> data(Urls(f.files));
      ForeignDrag drag(data.get(), Qt::CopyAction | Qt::MoveAction, t.keys);
      Outcome o;
      const ForeignDropAnswer over = drag.Over(widget, at);
      o.overTaken = over.accepted;
      o.overAction = over.action;
      const ForeignDropAnswer dropped = drag.Drop(widget, at);
      o.dropTaken = dropped.accepted && dropped.action != Qt::IgnoreAction;
      o.dropAction = dropped.action;
      Settle();
      WaitFor([&] { return DocumentCount() > documents; }, f.opens && t.target == kFrame ? pwtest::kLiveDeadlineMs : 200);
      Settle();
      o.opened = DocumentCount() - documents;
      o.beeps = beeps_ - beeps;
      o.boxes = boxes_.size();
      std::string seen = "over " + std::to_string(o.overTaken) + " drop " + std::to_string(o.dropTaken) +
                         " opened " + std::to_string(o.opened) + " beeps " + std::to_string(o.beeps) + " boxes " +
                         std::to_string(o.boxes) + (boxes_.empty() ? "" : " " + boxes_.front());
      switch (t.target) {
        case kFrame: {
          // Every file is offered to the window, which beeps at what it does not open.
          const bool document = f.opens || !f.box.isEmpty();
          EXPECT_TRUE(o.overTaken) << seen;
          EXPECT_EQ(o.overAction, Qt::CopyAction) << "files are opened, never moved: " << seen;
          EXPECT_EQ(o.dropTaken, document) << seen;
          if (o.dropTaken) EXPECT_EQ(o.dropAction, Qt::CopyAction) << seen;
          EXPECT_EQ(o.opened, f.opens) << seen;
          EXPECT_EQ(o.beeps, document ? 0 : 1) << seen;
          ASSERT_EQ(o.boxes, f.box.isEmpty() ? 0u : 1u) << seen;
          if (o.boxes) EXPECT_TRUE(QString::fromStdString(boxes_.front()).contains(f.box)) << seen;
          break;
        }
        case kPage:
          // The page offers a move to anything over it and pastes nothing.
          EXPECT_TRUE(o.overTaken) << seen;
          [[fallthrough]];
        case kData:
        case kLibrary:
          EXPECT_FALSE(o.dropTaken) << seen;
          EXPECT_EQ(o.opened, 0) << seen;
          EXPECT_EQ(o.beeps, 0) << seen;
          EXPECT_EQ(o.boxes, 0u) << seen;
          break;
      }
      if (t.target == kData) {
        EXPECT_FALSE(o.overTaken) << "the no-drop cursor: " << seen;
      }
      EXPECT_EQ(DrawingOrder().size(), objects);
      EXPECT_EQ(Block(), cells);
      // The documents the drop opened are closed again, so that the next row finds the first
      // document's windows in front.
      while (DocumentCount() > 1) {
        const int open = DocumentCount();
        ASSERT_TRUE(TakeDocument(open - 1));
        pwmessages::SendMessage(child_->m_hWnd, WM_CLOSE, 0, 0);
        ASSERT_TRUE(WaitFor([&] { return DocumentCount() < open; }));
        Settle();
      }
    }
  }
}

}  // namespace

namespace {

// Text and a picture dragged from another program. The data sheet pastes text at the cell it is
// let go over, one 元に戻す takes the paste back, and a picture alone or a file (whose name the
// window system also gives as text) gets the no-drop cursor;
// the page takes neither and tells the source so.
TEST_F(DragDropSweep, TextAndAPictureFromAnotherProgram) {
  ASSERT_TRUE(StartWithNewDocumentPage());
  const auto text = [] {
    auto* data = new QMimeData;
    data->setText(QStringLiteral("7\t8\n9\t10"));
    return data;
  };
  const auto picture = [] {
    auto* data = new QMimeData;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data->setImageData(image);
    return data;
  };
  const auto both = [] {
    auto* data = new QMimeData;
    QImage image(20, 10, QImage::Format_RGB32);
    image.fill(Qt::blue);
    data->setImageData(image);
    data->setText(QStringLiteral("11"));
    return data;
  };
  // A file list as the window system gives it, its lines also as plain text.
  const QString file = Write(QStringLiteral("d.txt"), "1\t2\n");
  const auto files = [file] {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    data->setText(QUrl::fromLocalFile(file).toString() + QStringLiteral("\r\n"));
    return data;
  };
  // As a file manager gives it: the path as the plain text.
  const auto path = [file] {
    auto* data = new QMimeData;
    data->setUrls({QUrl::fromLocalFile(file)});
    data->setText(file);
    return data;
  };
  const struct {
    const char* what;
    std::function<QMimeData*()> make;
    Qt::DropActions offered;
    std::vector<std::u16string> block;  // the sheet's first three rows after the drop
  } rows[] = {
      {"text offered for a move", text, Qt::CopyAction | Qt::MoveAction,
       {u"", u"", u"", u"", u"7", u"8", u"", u"9", u"10"}},
      {"text offered for a copy only", text, Qt::CopyAction, {u"", u"", u"", u"", u"7", u"8", u"", u"9", u"10"}},
      {"a picture", picture, Qt::CopyAction | Qt::MoveAction, {}},
      {"a file with its name as text", files, Qt::CopyAction | Qt::MoveAction, {}},
      {"a file with its path as text", path, Qt::CopyAction | Qt::MoveAction, {}},
      {"a picture with text", both, Qt::CopyAction, {u"", u"", u"", u"", u"11", u"", u"", u"", u""}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    ASSERT_TRUE(TakeDocument(0));
    std::unique_ptr<QMimeData> data(r.make());
    const std::vector<std::u16string> before = Block();
    {
      // Onto the page: offered a move or a copy, taken by nothing.
      const size_t objects = DrawingOrder().size();
      ForeignDrag drag(data.get(), r.offered);
      const QPoint at = Uncovered(Wnd()->GetWidget());
      ASSERT_GE(at.x(), 0);
      EXPECT_TRUE(drag.Over(Wnd()->GetWidget(), at).accepted);
      const ForeignDropAnswer dropped = drag.Drop(Wnd()->GetWidget(), at);
      Settle();
      EXPECT_FALSE(dropped.accepted);
      EXPECT_EQ(DrawingOrder().size(), objects);
    }
    {
      // Onto the data sheet, at the second row's second cell. A document closed with its data
      // window hidden leaves the next one's hidden: a person shows it from the menu first.
      if (!child_->IsDataWindowVisible()) {
        ASSERT_TRUE(Choose(QStringLiteral("データ"), kDataWindowCommand));
        ASSERT_TRUE(WaitFor([&] { return child_->IsDataWindowVisible(); })) << "the data window shown";
      }
      pwtest::ActivateWindowOf(Cells());
      ForeignDrag drag(data.get(), r.offered);
      const ForeignDropAnswer over = drag.Over(Cells(), CellPoint(2, 2));
      const ForeignDropAnswer dropped = drag.Drop(Cells(), CellPoint(2, 2));
      Settle();
      const bool pastes = !r.block.empty();
      EXPECT_EQ(over.accepted, pastes) << "the no-drop cursor over the sheet for what it cannot paste";
      EXPECT_EQ(dropped.accepted, pastes);
      if (pastes) EXPECT_TRUE(r.offered & dropped.action) << "an action the source offered";
      EXPECT_EQ(Block(), pastes ? r.block : before);
      if (!pastes) continue;
      ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
      ASSERT_TRUE(WaitFor([&] { return Block() == before; })) << "one undo takes the paste back";
    }
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace

namespace {

bool operator==(const LRect& a, const LRect& b) {
  return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}
std::string Show(const LRect& r) {
  return "(" + std::to_string(r.top / 256) + "," + std::to_string(r.left / 256) + ")-(" +
         std::to_string(r.bottom / 256) + "," + std::to_string(r.right / 256) + ")";
}

// A rectangle on the page dragged with the mouse: plainly, with Ctrl (the drag keeps to the axis
// it first moved along), with Shift, with Escape pressed on the way (which does not stop it) and
// let go outside the window (it lands with its near edge on the window's border). Each move is one step that one 元に戻す
// takes back to the place before, exactly, and the page keeps its one object.
TEST_F(DragDropSweep, ObjectsDraggedOnAPage) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  QWidget* page = Wnd()->GetWidget();
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(150, 150), AtPoints(210, 250)));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  const int16_t index = DrawingOrder().front();
  const auto bounds = [&] { return ObjectRecordAt(List(), index)->bounds; };
  const struct {
    const char* what;
    std::vector<QPoint> path;  // from the rectangle's middle
    Qt::KeyboardModifiers keys;
    bool escape;                          // Escape pressed after the first step
    std::function<bool(LRect, LRect)> landed;  // before, after
  } rows[] = {
      {"a plain move", {{20, 10}, {60, 40}}, Qt::NoModifier, false,
       [](LRect b, LRect a) { return a.left - b.left > 40 * 256 && a.top - b.top > 25 * 256; }},
      {"with Ctrl, first along", {{30, 4}, {60, 40}}, Qt::ControlModifier, false,
       [](LRect b, LRect a) { return a.left - b.left > 40 * 256 && a.top == b.top; }},
      {"with Ctrl, first down", {{4, 30}, {60, 40}}, Qt::ControlModifier, false,
       [](LRect b, LRect a) { return a.left == b.left && a.top - b.top > 25 * 256; }},
      {"with Shift", {{20, 10}, {60, 40}}, Qt::ShiftModifier, false,
       [](LRect b, LRect a) { return a.left - b.left > 40 * 256 && a.top - b.top > 25 * 256; }},
      {"with Escape on the way", {{20, 10}, {60, 40}}, Qt::NoModifier, true,
       [](LRect b, LRect a) { return a.left - b.left > 40 * 256 && a.top - b.top > 25 * 256; }},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    const LRect before = bounds();
    const QPoint middle = At(LPoint{(before.top + before.bottom) / 2, (before.left + before.right) / 2});
    ASSERT_TRUE(ClickPage(middle));
    ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 1; })) << "selected";
    std::vector<QPoint> path;
    for (QPoint step : r.path) path.push_back(middle + step);
    auto released = std::make_shared<bool>(false);
    const size_t last = path.size();
    pwtest::DragWhileTracked(page, middle, path, r.keys, [&, released, last](size_t step) {
      if (r.escape && step == 1) QTest::keyClick(page, Qt::Key_Escape);
      if (step == last) *released = true;
    });
    ASSERT_TRUE(WaitFor([&] { return *released; }));
    Settle();
    const LRect after = bounds();
    EXPECT_TRUE(r.landed(before, after)) << Show(before) << " to " << Show(after);
    EXPECT_EQ(DrawingOrder().size(), 1u);
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
    EXPECT_TRUE(WaitFor([&] { return bounds() == before; })) << Show(before) << " undone to " << Show(bounds());
  }
  {
    // Past the window's top edge and let go above it: the rectangle lands with its near edge on
    // the window's inner border, where it can still be picked, and one undo puts it back.
    SCOPED_TRACE("let go outside the window");
    const LRect before = bounds();
    const QPoint middle = At(LPoint{(before.top + before.bottom) / 2, (before.left + before.right) / 2});
    ASSERT_TRUE(ClickPage(middle));
    ASSERT_TRUE(pwtest::DragUntilReleased(page, middle, {middle + QPoint(10, -20), QPoint(middle.x() + 20, 2),
                                                         QPoint(middle.x() + 20, -40)}));
    const LRect after = bounds();
    EXPECT_EQ(DrawingOrder().size(), 1u);
    // Its near edge, the bottom, on the border 4 points inside the window's top.
    EXPECT_EQ(after.bottom, 4 * 256) << Show(after);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_GT(after.left, before.left) << Show(before) << " to " << Show(after);
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
    EXPECT_TRUE(WaitFor([&] { return bounds() == before; })) << Show(before) << " undone to " << Show(bounds());
  }
  EXPECT_TRUE(boxes_.empty());
}

}  // namespace

namespace {

class NavigatorDragSweep : public DragDropSweep {
 protected:
  bool StartWithNavigator() {
    if (!StartWithSampleFile()) return false;
    slides_ = pwtest::ShownSlidesTree(Main(), doc_);
    return slides_ != nullptr;
  }
  QTreeWidget* Tree() const { return slides_->GetTree(); }
  std::vector<QTreeWidgetItem*> ItemsOfKind(int kind) {
    std::vector<QTreeWidgetItem*> out;
    for (QTreeWidgetItemIterator it(Tree()); *it; ++it)
      if (DNItemDataStruct* r = DNTreeBase::ItemRecord(*it); r && r->kind == kind && r->document == doc_)
        out.push_back(*it);
    return out;
  }
  QPoint Centre(QTreeWidgetItem* item) {
    Tree()->scrollToItem(item);
    return Tree()->visualItemRect(item).center();
  }
  // A press on one item, moves across to the other and the release there.
  void DragItem(QTreeWidgetItem* from, QTreeWidgetItem* to) {
    const QPoint a = Centre(from), b = Centre(to) + QPoint(0, 1);
    QWidget* viewport = Tree()->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 8; ++i) QTest::mouseMove(viewport, a + (b - a) * i / 8, 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, b, 5);
    Settle();
  }
  // The tree lists the slides the view has.
  bool TreeAgrees() { return int(ItemsOfKind(kNavItemCanvas).size()) == view_->GetCanvasCount(); }

  DNSlides* slides_ = nullptr;
};

// Items dragged in the navigator: a slide onto itself and the style set onto its own folder do
// nothing; a slide dropped onto its document is pasted as a new slide, whose paste 元に戻す
// takes back and やり直し brings again, the tree agreeing with the view after each.
TEST_F(NavigatorDragSweep, SlidesDraggedInTheNavigator) {
  ASSERT_TRUE(StartWithNavigator());
  std::vector<QTreeWidgetItem*> slides = ItemsOfKind(kNavItemCanvas);
  ASSERT_FALSE(slides.empty());
  QTreeWidgetItem* slide = slides.front();
  QTreeWidgetItem* styleSet = ItemsOfKind(kNavItemStyleSet).at(0);
  QTreeWidgetItem* folder = ItemsOfKind(kNavItemBackgroundsFolder).at(0);
  ASSERT_EQ(folder->parent(), styleSet);
  const int canvases = view_->GetCanvasCount();
  const size_t objects = DrawingOrder().size();
  {
    SCOPED_TRACE("a slide onto itself");
    DragItem(slide, slide);
    EXPECT_EQ(view_->GetCanvasCount(), canvases);
    EXPECT_TRUE(TreeAgrees());
  }
  {
    SCOPED_TRACE("the style set onto its own folder");
    styleSet->setExpanded(true);
    DragItem(styleSet, folder);
    EXPECT_EQ(view_->GetCanvasCount(), canvases);
    EXPECT_EQ(DrawingOrder().size(), objects);
    EXPECT_TRUE(TreeAgrees());
  }
  {
    SCOPED_TRACE("a slide onto its document");
    DragItem(slide, slides_->FindDocumentItem(doc_));
    EXPECT_EQ(view_->GetCanvasCount(), canvases + 1);
    EXPECT_TRUE(TreeAgrees());
    // The new slide, shown, holds the first one's objects.
    ASSERT_TRUE(TakeDocument(0));
    EXPECT_EQ(DrawingOrder().size(), objects);
    // The slide is made (a new canvas, which keeps no undo) and then pasted into: 元に戻す takes
    // the paste back, やり直し brings it again, and the tree follows the view throughout.
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
    EXPECT_TRUE(WaitFor([&] { return DrawingOrder().empty(); }));
    EXPECT_EQ(view_->GetCanvasCount(), canvases + 1);
    EXPECT_TRUE(TreeAgrees());
    ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO));
    EXPECT_TRUE(WaitFor([&] { return DrawingOrder().size() == objects; }));
    EXPECT_TRUE(TreeAgrees());
  }
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace

namespace {

// A rectangle dragged from the page onto the library list becomes an item there and stays where
// it was on the page; the item dragged back onto the page is placed as a new object, which one
// 元に戻す takes away, leaving the rectangle as it was, and やり直し brings back.
TEST_F(DragDropSweep, APageSelectionToTheLibraryAndBack) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  QWidget* page = Wnd()->GetWidget();
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(120, 120), AtPoints(170, 200)));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  const int16_t index = DrawingOrder().front();
  const LRect placed = ObjectRecordAt(List(), index)->bounds;
  const QPoint inside = AtPoints(140, 160);
  ASSERT_TRUE(ClickPage(inside));
  ASSERT_TRUE(WaitFor([&] { return CountObjects(List(), true) == 1; }));

  QWidget* viewport = LibraryList();
  auto* list = qobject_cast<QListWidget*>(viewport->parentWidget());
  ASSERT_NE(list, nullptr);
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  // The floating bar at the screen's right edge, where the pointer reaches it.
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget* floating = list->window();
  floating->move(screen.right() - floating->frameGeometry().width() - 4, screen.top() + 60);
  Settle();
  const QPoint onList = page->mapFromGlobal(viewport->mapToGlobal(viewport->rect().center()));
  ASSERT_EQ(QApplication::widgetAt(page->mapToGlobal(onList)), viewport);
  ASSERT_TRUE(pwtest::DragUntilReleased(page, inside, {inside + QPoint(10, 10), onList, onList + QPoint(2, 2)}));
  ASSERT_TRUE(WaitFor([&] { return list->count() == 1; })) << "the rectangle added to the library";
  if (bar->GetPictureList()->IsEditing()) {
    auto* editor = viewport->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Box"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
  }
  EXPECT_EQ(DrawingOrder().size(), 1u);
  EXPECT_TRUE(ObjectRecordAt(List(), index)->bounds == placed) << "the rectangle stays where it was";

  // Back onto the page, let go over an empty part of it.
  ASSERT_NO_FATAL_FAILURE(Deselect());
  const QPoint target = EmptyPageBelow(page, placed.bottom);
  ASSERT_GE(target.x(), 0) << "a part of the page below the rectangle that nothing covers";
  ASSERT_NO_FATAL_FAILURE(DragFirstItemOnto(page, target));
  ASSERT_TRUE(WaitFor([&] { return DrawingOrder().size() == 2 && PagePainted(); })) << "the item placed on the page";

  // The step is named, and undoing it leaves the rectangle drawn before.
  {
    QAction* undo = ItemOf(OpenMenu(QStringLiteral("編集")), ID_EDIT_UNDO);
    const QString text = undo ? undo->text() : QString();
    CloseMenus();
    EXPECT_TRUE(text.startsWith(QStringLiteral("元に戻す 貼り付け"))) << text.toStdString();
  }
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return DrawingOrder().size() == 1; })) << "one undo takes the placed item away";
  EXPECT_TRUE(ObjectRecordAt(List(), index)->bounds == placed);
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_REDO));
  EXPECT_TRUE(WaitFor([&] { return DrawingOrder().size() == 2; })) << "and redo brings it back";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace

namespace {

// An item of the library that holds its picture alone, dragged onto the page, places nothing:
// it leaves no step in the page's history, so that 元に戻す still names and undoes the
// rectangle drawn before.
TEST_F(DragDropSweep, AnItemThatPlacesNothingLeavesNoStep) {
  ASSERT_TRUE(StartWithNewDocumentPage(false));
  QWidget* page = Wnd()->GetWidget();
  ASSERT_NO_FATAL_FAILURE(DrawWith(kToolRectangle, AtPoints(120, 120), AtPoints(170, 200)));
  ASSERT_NO_FATAL_FAILURE(Tool(kToolSelection));
  ASSERT_EQ(DrawingOrder().size(), 1u);
  const LRect drawn = ObjectRecordAt(List(), DrawingOrder().front())->bounds;
  const auto undoText = [this] {
    QAction* undo = ItemOf(OpenMenu(QStringLiteral("編集")), ID_EDIT_UNDO);
    const QString text = undo ? undo->text() : QString();
    CloseMenus();
    return text;
  };
  const QString before = undoText();
  ASSERT_FALSE(before.startsWith(QStringLiteral("元に戻す 貼り付け"))) << before.toStdString();

  QWidget* viewport = LibraryList();
  auto* list = qobject_cast<QListWidget*>(viewport->parentWidget());
  ASSERT_NE(list, nullptr);
  LibMgrBar* bar = Main()->GetLibraryMgrBar();
  LibraryTemplate t{};
  t.contentFlags = kTemplatePicture;
  t.kind = kTemplateKindPicture;
  pwlibrary::SetTemplateName(&t, QStringLiteral("Empty"));
  LibraryItemData data;
  data.picture = pwml_NewHandleClear(12);  // a picture of no size: the list shows a white square
  ASSERT_TRUE(bar->AddLibraryItem(&t, &data));
  data.DisposeBlocks();
  ASSERT_TRUE(WaitFor([&] { return list->count() == 1; }));
  if (bar->GetPictureList()->IsEditing()) {
    auto* editor = viewport->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    Settle();
  }
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget* floating = list->window();
  floating->move(screen.right() - floating->frameGeometry().width() - 4, screen.top() + 60);
  Settle();

  // Dragged onto an empty part of the page below the rectangle.
  const QPoint target = EmptyPageBelow(page, drawn.bottom);
  ASSERT_GE(target.x(), 0) << "a part of the page below the rectangle that nothing covers";
  ASSERT_NO_FATAL_FAILURE(DragFirstItemOnto(page, target));
  ASSERT_TRUE(WaitFor([&] { return !bar->GetPictureList()->IsDragging(); }));
  Settle();
  EXPECT_EQ(DrawingOrder().size(), 1u) << "nothing placed";

  EXPECT_EQ(undoText(), before) << "no step of its own";
  ASSERT_TRUE(Choose(QStringLiteral("編集"), ID_EDIT_UNDO));
  EXPECT_TRUE(WaitFor([&] { return DrawingOrder().empty(); })) << "one undo takes the rectangle away";
  EXPECT_TRUE(boxes_.empty()) << boxes_.front();
}

}  // namespace
