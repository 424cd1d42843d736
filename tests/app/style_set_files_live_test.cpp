// Style sets as a person meets their files in the program started as pw7: saved into a folder
// whose name holds Japanese and blank characters and opened again from it through グラフ ›
// スタイルセット, and every kind of bad file chosen in the open dialog told with its cause while
// the document keeps what it had.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/window_record.h"
#include "core/port_links.h"
#include "model/canvas.h"
#include "model/doc_record.h"
#include "objects/object_attributes.h"
#include "objects/object_list.h"
#include "objects/object_procs.h"
#include "platform/bytes.h"
#include "platform/profile/profile.h"
#include "tests/app/started_program_menus.h"
#include "tests/app/style_set_dialog_steps.h"
#include "tests/support/object_dump.h"
#include "tests/support/when_modal.h"
#include "text/kinds/page_objects.h"
#include "text/styled/text_element.h"
#include "ui/layout/layout_doc_template.h"
#include "ui/layout/layout_template.h"
#include "ui/layout/layout_file_dlgs.h"
#include "ui/layout/layout_window.h"
#include "ui/layout/lyt_add_replace.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/lyt_doc.h"

namespace {

using namespace stylesetsteps;
// Box coordinates below are whole numbers times this scale: 40 * kPt is 10240 and 560 * kPt is
// 143360.
constexpr int kPt = 256;

// Drives the started program through its own menus and dialogs. modal_ decides what becomes of a
// modal request: std::nullopt lets the dialog run for real, so that WhenDialogShows can work it,
// and a number is the answer given in the dialog's place. Message boxes gather in boxes_ and
// boxRequests_, which the tests clear before a step whose messages they count.
class StyleSetFilesLive : public pwtest::StartedProgramMenus {
 protected:
  void SetUp() override {
    StartedProgramMenus::SetUp();
    // A folder remembered by an earlier run would otherwise still be in the profile when the test
    // reads Open_Path back.
    pwprofile::DeleteProfileSection(QStringLiteral("Layout Window"));
    // The add/replace question is answered with add unless a test puts its own function here, and
    // dialogs other than the two named are cancelled, so that an unexpected one does not hold the
    // test up.
    modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
      if (r.name == QLatin1String("CFileDialog")) return std::nullopt;
      if (r.resourceId == int(kLytAddReplaceTemplate)) return kLytAddReplaceAdd;
      return IDCANCEL;
    };
  }
  void TearDown() override {
    // The layout window is put away while the program is still up; the base class's teardown comes
    // last. By then modal_ is cleared and a question in a message box gets No.
    if (CLayoutWindow* window = GetLayoutWindow(); window && window->Widget()->isVisible()) window->ShowWithBar(SW_HIDE);
    modal_ = nullptr;
    boxAnswer_ = IDNO;
    StartedProgramMenus::TearDown();
  }
  // Every page of the document with its flags, name and objects, and the document's colours.
  static std::string DocumentState(CPWDoc* doc) {
    std::string out;
    // No document, or one without a record, gives an empty string instead of a crash.
    Handle record = doc ? doc->GetDocRecord() : nullptr;
    if (!record || !*record) return out;
    const DocRecord* d = DocRecordOf(record);
    out += "common " + std::to_string(d->backgroundPageId) + "\n";
    // The entries are copied out of the page list's handle, so the loop holds no pointer into that
    // block while it calls LayoutPageName and DumpObjectList. The record too is looked up afresh
    // after the loop for the colours.
    std::vector<PageEntry> pages(size_t(d->pageCount));
    std::memcpy(pages.data(), *pwbytes::FromSlot<char*>(d->pageList), pages.size() * sizeof(PageEntry));
    for (const PageEntry& page : pages) {
      out += "page " + std::to_string(page.pageId) + " flags " + std::to_string(page.pageFlags) + " " +
             LayoutPageName(record, page.pageId).toStdString() + "\n";
      if (Handle list = pwbytes::FromSlot<char*>(page.objectList); list && *list) out += pwtest::DumpObjectList(list);
    }
    // Both tables go in as hex, and a missing one as "none", so a table that appears, vanishes or
    // changes by one byte shows up as a changed line.
    for (uint32_t slot : {DocRecordOf(record)->colorTable, DocRecordOf(record)->customColors}) {
      Handle h = pwbytes::FromSlot<char*>(slot);
      out += "colours " +
             (h && *h ? QByteArray(*h, int(pwml_GetHandleSize(h))).toHex().toStdString() : std::string("none")) + "\n";
    }
    return out;
  }
  // The layout document's view is shown before its list is asked for. Null when the document has
  // no layout document.
  CLytApplyView* ListOf(CPWDoc* doc) {
    CLytDoc* layouts = CLytDoc::FromPointer(doc->GetDocLayoutDoc());
    if (!layouts) return nullptr;
    ShowLayoutDocView(layouts);
    return layouts->GetApplyView();
  }
  // A layout named name with one filled rectangle, made in the list of the document.
  int16_t MakeLayout(CPWDoc* doc, const QString& name) {
    // Any step that fails returns 0, which no made layout has as its id, so callers check for a
    // result above 0.
    CLytApplyView* list = ListOf(doc);
    if (!list) return 0;
    const int16_t made = list->AddLayout(nullptr, 0, kWindowLayoutKind);
    if (made <= 0) return 0;
    SetLayoutPageName(doc->GetDocRecord(), made, name);
    PageEntry* page = nullptr;
    if (!FindPage(doc->GetDocRecord(), made, &page)) return 0;
    // The drawing's objects are reached through the page's window record here, whereas PageObjects
    // reads the page entry's own objectList.
    Handle drawing = pwbytes::FromSlot<char*>(page->windowRecord);
    Handle objects = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->objectList);
    CPWCanvas* canvas = CLytDoc::FromPointer(doc->GetDocLayoutDoc())->GetChartCanvas();
    const int16_t band = SetObjectKindAndProc(canvas->GetPort(), objects, kKindRect, ObjectProcId(RectObjectProc));
    if (band < 0) return 0;
    ObjectRecord* r = ObjectRecordAt(objects, band);
    r->flags = 0;
    r->bounds = r->geometry = LRect{40 * kPt, 40 * kPt, 160 * kPt, 560 * kPt};
    auto* a = reinterpret_cast<ObjectAttributes*>(r->attributes);
    // Zeroed whole before the three fields are set, so nothing left in the attributes gets into
    // the dumps and the saved bytes.
    std::memset(a, 0, sizeof *a);
    a->fillPattern = 3;
    a->fillColor = 5;
    a->linePattern = 1;
    // A title and a graph placeholder, as the layout editor makes them.
    const struct {
      uint16_t kind;
      LRect box;
    } placeholders[] = {{kPlaceholderTitle, LRect{30 * kPt, 40 * kPt, 90 * kPt, 560 * kPt}},
                        {kPlaceholderGraph, LRect{120 * kPt, 60 * kPt, 420 * kPt, 540 * kPt}}};
    for (const auto& p : placeholders) {
      const int16_t i = SetObjectKindAndProc(canvas->GetPort(), objects, p.kind, ObjectProcId(CommonObjectProc));
      if (i < 0) return 0;
      // The text is made before the object's record is looked up. The list handle is then read
      // again from the window record, so no pointer into the list is held across the call.
      Handle text = NewObjectTextData(canvas->GetPort(), p.box, "{\\rtf1 slot}");
      if (!text) return 0;
      objects = pwbytes::FromSlot<char*>(WindowRecordOf(drawing)->objectList);
      ObjectRecord* placed = ObjectRecordAt(objects, i);
      placed->bounds = placed->geometry = p.box;
      // Records hold handles as slot values: ToSlot here is the counterpart of the FromSlot calls
      // that read them.
      placed->data = pwbytes::ToSlot(text);
    }
    Settle();
    return made;
  }
  // Null when the document has no page of that id, which PageDump turns into "none".
  Handle PageObjects(CPWDoc* doc, int16_t id) {
    PageEntry* page = nullptr;
    return FindPage(doc->GetDocRecord(), id, &page) ? pwbytes::FromSlot<char*>(page->objectList) : nullptr;
  }
  std::string PageDump(CPWDoc* doc, int16_t id) {
    Handle list = PageObjects(doc, id);
    return list ? pwtest::DumpObjectList(list, pwtest::DumpOptions{true}) : std::string("none");
  }
  // The layout id stored in the slide's link record, read as a little-endian 16-bit number. -2
  // stands for no record at all, so it cannot be mistaken for the id of a made layout, which is
  // above 0.
  int16_t LinkLayoutIdOfSlide() {
    Handle link = GetPortSelectionRecord(Wnd()->GetCanvas()->GetPort());
    return link && *link ? pwbytes::GetI16LE(*link + kPageLinkLayoutId) : int16_t(-2);
  }
  std::string SlideDump() { return pwtest::DumpObjectList(List(), pwtest::DumpOptions{true}); }
  // The layout window shown with the list of the active document.
  CLytApplyView* ShowList() {
    CLayoutWindow* window = GetLayoutWindow();
    // The menu command is chosen only while the window is missing or hidden. The window is fetched
    // again afterwards, because the first pointer may have been null.
    if (!(window && window->Widget()->isVisible()) && !Choose(QStringLiteral("表示"), 33050)) return nullptr;
    window = GetLayoutWindow();
    if (!window || !QTest::qWaitForWindowExposed(window->Widget(), pwtest::kLiveDeadlineMs)) return nullptr;
    window->Widget()->resize(520, 420);
    CLytApplyView* list = ListOf(doc_);
    if (list) window->SwitchView(list);
    Settle();
    return list;
  }
  // Picks an entry of the row's context menu by its exact text, mnemonic and trailing blank
  // included. The menu must be let through by modal_: the function set in SetUp answers
  // PWContextMenu with IDCANCEL, so a test that calls this sets its own.
  void ChooseFromMenu(QListWidget* list, int row, const QString& text) {
    const QRect rect = list->visualItemRect(list->item(row));
    // Queued before the event is sent, because the menu runs its own event loop inside sendEvent;
    // the timer fires in that loop and finds the menu as the active popup.
    QTimer::singleShot(0, [text] {
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      if (!menu) return;
      for (QAction* a : menu->actions())
        if (a->text() == text) {
          menu->setActiveAction(a);
          QTest::keyClick(menu, Qt::Key_Return);
          return;
        }
      // Without a matching entry the menu is closed, or its loop would go on and sendEvent would
      // not return.
      menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, rect.center(), list->viewport()->mapToGlobal(rect.center()));
    QApplication::sendEvent(list->viewport(), &event);
    Settle();
  }
  QString UndoText() {
    QMenu* menu = OpenMenu(QStringLiteral("編集"));
    QAction* item = menu ? ItemOf(menu, 57643) : nullptr;
    // A greyed entry gets a suffix, so a comparison with the plain text fails for it. The text is
    // copied before the menus close.
    const QString text = item ? item->text() + (item->isEnabled() ? QString() : QStringLiteral(" (disabled)")) : QString();
    CloseMenus();
    Settle();
    return text;
  }
  static void Shot(QWidget* window, const QString& name) {
    // Does nothing unless PW_SCREENSHOT_DIR is set. Then two pictures are saved: the window under
    // the given name, and the whole screen under the same name with "screen_" in front.
    const QString out = qEnvironmentVariable("PW_SCREENSHOT_DIR");
    if (out.isEmpty() || !window) return;
    QTest::qWait(200);
    window->grab().save(QDir(out).filePath(name));
    if (QScreen* screen = window->screen()) screen->grabWindow(0).save(QDir(out).filePath(QStringLiteral("screen_") + name));
  }
  bool SaveThroughTheMenu(const QString& path) {
    // Set up before the command is chosen, since the command waits inside its dialog. Filter 1 is
    // the top entry: ChooseFile goes up to it and then presses Down filter - 1 times, here not at
    // all.
    WhenDialogShows([&](QFileDialog* dialog) {
      Shot(dialog, QStringLiteral("save_dialog.png"));
      ChooseFile(dialog, path, 1);
    });
    if (!Choose(kChart, kCmdSaveStyleSet, kStyleSets)) return false;
    pwtest::PumpUntil([&] { return QFileInfo(path).isFile(); });
    // Looked at again because the wait may also have ended by running out of time.
    return QFileInfo(path).isFile();
  }
  // The open dialog worked to the file; before is run once the dialog has its answer and before
  // the command reads.
  void OpenThroughTheMenu(const QString& path, int filter, std::function<void()> accepted = {}) {
    bool shown = false;
    WhenDialogShows([&, accepted](QFileDialog* dialog) {
      shown = true;
      // Connected before ChooseFile clicks the button, so it is in place when the dialog reports
      // its answer. The dialog is the connection's context, which ends it along with the dialog.
      if (accepted) QObject::connect(dialog, &QDialog::accepted, dialog, accepted);
      Shot(dialog, QStringLiteral("open_dialog.png"));
      ChooseFile(dialog, path, filter);
    });
    // A fatal failure here leaves this helper but not the test that called it.
    ASSERT_TRUE(Choose(kChart, kCmdOpenStyleSet, kStyleSets));
    // Without shown the wait could end at once, before the dialog had come up, as there is no
    // modal widget then either.
    pwtest::PumpUntil([&] { return shown && !QApplication::activeModalWidget(); });
    Settle();
  }
};

// The lines of after that before did not have and the other way round, for a short message.
std::string Changes(const std::string& before, const std::string& after) {
  // Lines are compared by presence, not position: "a\nb" against "a\nc" gives "- b" and "+ c".
  // Equal states give an empty string, which is what the tests expect.
  const QStringList a = QString::fromStdString(before).split(u'\n'), b = QString::fromStdString(after).split(u'\n');
  QString out;
  for (const QString& line : a)
    if (!b.contains(line)) out += QStringLiteral("- ") + line.left(160) + u'\n';
  for (const QString& line : b)
    if (!a.contains(line)) out += QStringLiteral("+ ") + line.left(160) + u'\n';
  return out.toStdString();
}

// A file that cannot be opened gives no bytes; callers check the size before they rely on the
// content.
QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file is closed, and so written out, when f goes out of scope, before any dialog is sent to
// it.
void Put(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(bytes);
}

TEST_F(StyleSetFilesLive, BadFilesAreToldWithTheirCauseAndChangeNothing) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(MakeLayout(doc_, QStringLiteral("四半期")), 0);
  const QString folder = dir_.filePath(QStringLiteral("スタイル セット　集"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString good = QDir(folder).filePath(QStringLiteral("四半期 見本.wsy"));
  ASSERT_TRUE(SaveThroughTheMenu(good));
  const QByteArray bytes = Bytes(good);
  // The damage below reaches in as far as byte 160, so a shorter file would leave some of the
  // variants undamaged.
  ASSERT_GT(bytes.size(), 200);

  QByteArray wrongMagic = bytes;
  // XOR with a value other than zero changes the byte whatever it was.
  wrongMagic[4] = char(wrongMagic[4] ^ 0x5A);
  QByteArray random(4096, 0);
  // A fixed seed gives the same noise on every run. The first step makes seed 3554416254, whose
  // bits 16 to 23 are 0xDC, the first byte. The unsigned product wraps by definition.
  uint32_t seed = 12345;
  for (char& c : random) c = char((seed = seed * 1103515245u + 12345u) >> 16);
  // The container's header and table whole, everything after them noise.
  QByteArray noisyBody = bytes;
  // The start is 16 + 8 + 120 + 16 = 160: ten table entries of 12 bytes begin at byte 24 and end
  // before 144, and 16 more bytes are left as they were.
  for (int i = 16 + 8 + 12 * 10 + 16; i < noisyBody.size(); ++i)
    noisyBody[i] = char((seed = seed * 1103515245u + 12345u) >> 16);
  // The layouts' block (id 7, after the backgrounds') damaged: its tag, or its objects.
  const auto* table = reinterpret_cast<const uint8_t*>(bytes.constData()) + 16 + 8;
  int32_t layoutsAt = 0;
  // An entry holds its id in the first four bytes and its block's offset in the next four. Entry
  // 2, for example, has its id at byte 48 and its offset at 52. With no id 7, layoutsAt stays 0
  // and the assertion below stops the test.
  for (int i = 0; i < 10; ++i)
    if (pwbytes::GetI32LE(table + 12 * i) == 7) layoutsAt = pwbytes::GetI32LE(table + 12 * i + 4);
  ASSERT_GT(layoutsAt, 0);
  QByteArray badTag = bytes;
  // Seen from the block's start, the tag is at 80, the length of the objects at 84 and the objects
  // themselves from 88.
  badTag[layoutsAt + 80] = 'X';
  QByteArray badObjects = bytes;
  const int32_t objectsLength = pwbytes::GetI32LE(reinterpret_cast<const uint8_t*>(bytes.constData()) + layoutsAt + 84);
  // The length is kept and just the bytes it covers are overwritten, so the blocks still lie where
  // the table says and the fault is in the objects alone.
  for (int i = layoutsAt + 88; i < layoutsAt + 88 + objectsLength; ++i) badObjects[i] = char(0xFF);

  // An older layout file of two backgrounds, cut in the second one's objects: the first, good as
  // it is, must not be left in the document.
  const QByteArray older = Bytes(QStringLiteral(PW_TEST_FIXTURES_DIR "/layout-seeds/two-backgrounds.wlo"));
  ASSERT_GT(older.size(), 400);

  const QString invalid = QStringLiteral("スタイルセットを開くときのエラー : 無効なファイル");
  struct Row {
    const char* name;
    QByteArray content;
    int filter;
    QString told;
  };
  // The filter is the position in the dialog's list: 1 for style sets, 2 for older layout files, 3
  // for all files. The same content may be told differently under another: an empty file is
  // invalid under 1 but an unexpected end of file under 2.
  const std::vector<Row> rows = {
      {"empty", QByteArray(), 1, invalid},
      {"header only", bytes.left(16), 1, invalid},
      {"cut in half", bytes.left(bytes.size() / 2), 1, invalid},
      {"last byte cut", bytes.left(bytes.size() - 1), 1, invalid},
      {"wrong magic", wrongMagic, 1, invalid},
      {"random bytes", random, 1, invalid},
      {"random bytes, all files", random, 3, invalid},
      {"noise after the table", noisyBody, 1, invalid},
      {"the layouts' tag damaged", badTag, 1, invalid},
      {"the layouts' objects damaged", badObjects, 1, invalid},
      {"empty as an older layout", QByteArray(), 2, QStringLiteral("スタイルセットを開くときのエラー : ファイルの終わりに達しました。")},
      {"random as an older layout", random, 2, invalid},
      {"an older layout cut in its second drawing", older.left(older.size() - 10), 2, invalid},
      {"an older layout cut in its second drawing, all files", older.left(older.size() - 10), 3, invalid},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    const QString path = QDir(folder).filePath(QStringLiteral("壊れた %1.wsy").arg(QString::fromLatin1(row.name)));
    Put(path, row.content);
    // Taken anew for each row, so a change is reported under the row that made it.
    const std::string before = DocumentState(doc_);
    boxes_.clear();
    boxRequests_.clear();
    OpenThroughTheMenu(path, row.filter);
    // The message may come after the dialog has closed, so it is waited for separately.
    pwtest::PumpUntil([&] { return !boxes_.empty(); });
    // The whole list is compared, so a second message fails the row as well as a wrong one.
    EXPECT_EQ(boxes_, std::vector<std::string>{row.told.toStdString()});
    // A warning under the program's name.
    for (const pwui::MessageBoxRequest& box : boxRequests_) {
      EXPECT_TRUE(box.caption.isNull()) << box.caption.toStdString();
      EXPECT_EQ(box.type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
    }
    EXPECT_EQ(Changes(before, DocumentState(doc_)), "");
  }

  // Gone between the dialog's answer and the read.
  {
    const QString path = QDir(folder).filePath(QStringLiteral("消える.wsy"));
    Put(path, bytes);
    const std::string before = DocumentState(doc_);
    boxes_.clear();
    // The file is there while it is being chosen and is removed on the dialog's accepted signal,
    // ahead of the command's read.
    OpenThroughTheMenu(path, 1, [path] { QFile::remove(path); });
    pwtest::PumpUntil([&] { return !boxes_.empty(); });
    EXPECT_EQ(boxes_, std::vector<std::string>{"スタイルセットを開くときのエラー : ファイルが見つかりません。"});
    EXPECT_EQ(Changes(before, DocumentState(doc_)), "");
  }

  // The good one from the same folder is read: its layout added under the file's name.
  boxes_.clear();
  OpenThroughTheMenu(good, 1);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  // The document already has a layout of this name and modal_ answers add, so the one read in
  // carries the file's name in brackets.
  EXPECT_NE(DocumentState(doc_).find("四半期 (四半期 見本.wsy)"), std::string::npos);
  EXPECT_EQ(pwprofile::GetProfileString(QStringLiteral("Layout Window"), QStringLiteral("Open_Path"), QString()),
            folder + u'/');

  // The older layout file whole is read: both its backgrounds.
  const QString whole = QDir(folder).filePath(QStringLiteral("古い 背景.wlo"));
  Put(whole, older);
  const std::string before = DocumentState(doc_);
  boxes_.clear();
  OpenThroughTheMenu(whole, 2);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  const auto pages = [](const std::string& state) { return QString::fromStdString(state).count(QStringLiteral("page ")); };
  // Counted against the state just before, which already includes what the good file added.
  EXPECT_EQ(pages(DocumentState(doc_)), pages(before) + 2) << Changes(before, DocumentState(doc_));
}

// Saved, changed, and read back with 置換 clicked in the question: the layout is again what was
// saved, byte for byte; applied to the slide it is one step of the undo list, which undo and redo
// walk exactly. A new document reading the same file gets the same layout and colours.
TEST_F(StyleSetFilesLive, ASavedStyleSetReadBackGivesTheSameLayoutAndItsApplyIsOneStep) {
  ASSERT_TRUE(StartWithSample());
  // The window has to be on screen, since the list in it is clicked further down.
  CLytApplyView* view = ShowList();
  ASSERT_NE(view, nullptr);
  const int16_t layout = MakeLayout(doc_, QStringLiteral("四半期"));
  ASSERT_GT(layout, 0);
  // Both dumps are taken before the save; they are what the layout and the common background must
  // be again after the replace.
  const std::string source = PageDump(doc_, layout);
  const int16_t common = DocRecordOf(doc_->GetDocRecord())->backgroundPageId;
  const std::string sourceCommon = PageDump(doc_, common);
  const QString folder = dir_.filePath(QStringLiteral("スタイル セット　集"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString set = QDir(folder).filePath(QStringLiteral("見本 1.wsy"));
  ASSERT_TRUE(SaveThroughTheMenu(set));

  // The layout changed after the save.
  ObjectRecordAt(PageObjects(doc_, layout), ObjectListHeaderOf(PageObjects(doc_, layout))->head)->bounds.bottom += 50 * kPt;
  // Makes sure the change shows in the dump; otherwise the comparison after the replace would
  // prove nothing.
  ASSERT_NE(PageDump(doc_, layout), source);
  const int pagesBefore = DocRecordOf(doc_->GetDocRecord())->pageCount;

  // The question shows for real and 置換 is clicked.
  QString asked;
  QStringList cut;
  // The question and the list's context menu now run for real as well, the latter for
  // ChooseFromMenu.
  modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CFileDialog") || r.name == QLatin1String("PWContextMenu") ||
        r.resourceId == int(kLytAddReplaceTemplate))
      return std::nullopt;
    return IDCANCEL;
  };
  bool shown = false;
  WhenDialogShows([&](QFileDialog* dialog) {
    shown = true;
    ChooseFile(dialog, set, 1);
    // Waited for only after the file has been chosen: a QFileDialog is a QDialog too, and an
    // earlier wait could have caught the file dialog itself.
    pwtest::WhenModalShows<QDialog>([&](QDialog* question) {
      asked = question->windowTitle();
      Shot(question, QStringLiteral("add_replace.png"));
      // Each text shows whole in its box.
      for (QLabel* label : question->findChildren<QLabel*>()) {
        // A wrapping label is measured by the height it needs at its present width, a single line
        // by the width of its text.
        const bool fits = label->wordWrap() ? label->heightForWidth(label->width()) <= label->height()
                                            : label->fontMetrics().horizontalAdvance(label->text()) <= label->width();
        if (!fits) cut << label->text();
      }
      for (QPushButton* b : question->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("置換(&R)")) QTest::mouseClick(b, Qt::LeftButton);
    });
  });
  boxes_.clear();
  ASSERT_TRUE(Choose(kChart, kCmdOpenStyleSet, kStyleSets));
  // All three are needed: between the file dialog and the question there may be a moment without a
  // modal widget, and asked is still empty then.
  pwtest::PumpUntil([&] { return shown && !asked.isEmpty() && !QApplication::activeModalWidget(); });
  Settle();
  EXPECT_EQ(asked, QStringLiteral("追加/置換"));
  EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  EXPECT_EQ(DocRecordOf(doc_->GetDocRecord())->pageCount, pagesBefore) << "replaced, nothing added";
  // Looked up by the old id: the replaced layout keeps the page it had.
  pwtest::ExpectDump(PageDump(doc_, layout), source);
  pwtest::ExpectDump(PageDump(doc_, common), sourceCommon);

  // Applied to the slide from the list: one step named in Japanese, walked back and forth exactly.
  view->RebuildList(FALSE);
  Settle();
  // Stays -1 when no entry has the name, which the assertion after the loop catches.
  int row = -1;
  for (int i = 0; i < view->List()->count(); ++i)
    if (view->List()->item(i)->text() == QStringLiteral("四半期")) row = i;
  ASSERT_GE(row, 0);
  QTest::mouseClick(view->List()->viewport(), Qt::LeftButton, {}, view->List()->visualItemRect(view->List()->item(row)).center());
  Settle();
  // Taken after the click that selects the row, so the difference to applied comes from the menu
  // entry alone.
  const std::string before = SlideDump();
  ChooseFromMenu(view->List(), row, QStringLiteral("適用(&A) "));
  const std::string applied = SlideDump();
  EXPECT_NE(applied, before) << "the slide took the layout";
  EXPECT_EQ(LinkLayoutIdOfSlide(), layout);
  EXPECT_EQ(UndoText().toStdString(), "元に戻す レイアウトの適用");
  // The list was clicked last; the keys for undo and redo are meant for the main window, so it
  // gets the focus first.
  Wnd()->GetWidget()->activateWindow();
  Wnd()->GetWidget()->setFocus();
  Settle();
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Z, Qt::ControlModifier);
  Settle();
  pwtest::ExpectDump(SlideDump(), before);
  QTest::keyClick(Wnd()->GetWidget(), Qt::Key_Y, Qt::ControlModifier);
  Settle();
  pwtest::ExpectDump(SlideDump(), applied);

  // A new document reads the same file: the same layout, the same colours. Its common background
  // has the name of the file's, so the question comes again: 追加 this time.
  modal_ = [](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name == QLatin1String("CFileDialog")) return std::nullopt;
    if (r.resourceId == int(kLytAddReplaceTemplate)) return kLytAddReplaceAdd;
    return IDCANCEL;
  };
  ASSERT_TRUE(Choose(QStringLiteral("ファイル"), ID_FILE_NEW));
  // The sample is document 0 of the template and the new one becomes document 1, which is fetched
  // next.
  pwtest::PumpUntil([&] { return app_->m_pMainDocTemplate->GetDocumentCount() == 2; });
  auto* fresh = dynamic_cast<CPWDoc*>(app_->m_pMainDocTemplate->GetDocument(1));
  ASSERT_NE(fresh, nullptr);
  Settle();
  boxes_.clear();
  OpenThroughTheMenu(set, 1);
  EXPECT_TRUE(boxes_.empty()) << ::testing::PrintToString(boxes_);
  // Found by flag and plain name: the new document had no layout called this, so no file name is
  // added to it as in the test above.
  int16_t read = 0;
  {
    const DocRecord* d = DocRecordOf(fresh->GetDocRecord());
    const auto* pages = reinterpret_cast<const PageEntry*>(*pwbytes::FromSlot<char*>(d->pageList));
    for (int16_t i = 0; i < d->pageCount; ++i)
      if ((pages[i].pageFlags & kPageLayoutTemplate) && LayoutPageName(fresh->GetDocRecord(), pages[i].pageId) == QStringLiteral("四半期"))
        read = pages[i].pageId;
  }
  ASSERT_GT(read, 0);
  pwtest::ExpectDump(PageDump(fresh, read), source);
  const auto colours = [](CPWDoc* doc) {
    Handle h = pwbytes::FromSlot<char*>(DocRecordOf(doc->GetDocRecord())->colorTable);
    // Copied into a byte array, so the two documents' tables are compared by content and length.
    return h && *h ? QByteArray(*h, int(pwml_GetHandleSize(h))) : QByteArray();
  };
  EXPECT_EQ(colours(fresh), colours(doc_));
}

// A name typed without the extension is saved with it: the open dialog's filter, which shows
// style sets by their extension, finds the file again.
TEST_F(StyleSetFilesLive, ANameTypedWithoutTheExtensionIsSavedWithIt) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_GT(MakeLayout(doc_, QStringLiteral("四半期")), 0);
  const QString bare = dir_.filePath(QStringLiteral("見本 拡張子なし"));
  const QString saved = bare + QStringLiteral(".wsy");
  WhenDialogShows([&](QFileDialog* dialog) { ChooseFile(dialog, bare, 1); });
  ASSERT_TRUE(Choose(kChart, kCmdSaveStyleSet, kStyleSets));
  // Either name ends the wait, so a file saved without the extension fails the checks below at
  // once instead of after the full wait.
  pwtest::PumpUntil([&] { return QFileInfo(saved).isFile() || QFileInfo(bare).exists(); });
  EXPECT_TRUE(QFileInfo(saved).isFile());
  EXPECT_FALSE(QFileInfo(bare).exists());
  // An empty file under the right name would pass the two checks above.
  EXPECT_GT(Bytes(saved).size(), 200);
}

}  // namespace
