// The library manager bar with libraries: opening, converting, switching and closing, the
// library menu, and the item lists' labels and thumbnails.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QTest>
#include <cstring>
#include <deque>

#include "core/pwmessages.h"
#include "platform/clipboard/clipboard.h"
#include "platform/file/data_folder.h"
#include "platform/messages/queue.h"
#include "platform/messages/window.h"
#include "platform/mfc/file_dialog.h"
#include "platform/profile/profile.h"
#include "platform/resources/bitmap_resource.h"
#include "platform/resources/string_table.h"
#include "tests/ui/controls/bars_fixture.h"
#include "tests/ui/library/library_fixture.h"
#include "ui/controls/pw_context_menu.h"
#include "ui/controls/tab_wind_3d.h"
#include "ui/library/lib_mgr_bar.h"
#include "ui/library/library_file_list.h"
#include "ui/library/name_lib_item_dlg.h"
#include <QRadioButton>
#include <QPushButton>

namespace pwtest {
namespace {

using namespace pwlibtest;

// A frame with a bar, a scratch folder as the data folder, file dialogs answered from a queue of
// paths (an empty one cancels) and message boxes from a queue of answers (else the default).
class LibraryBar : public BarsFixture {
 protected:
  // The ids are reset and the data folder is set before any bar exists, because a bar looks for
  // its special library when it is made. The previous hooks are kept so that TearDown can put them
  // back.
  void SetUp() override {
    BarsFixture::SetUp();
    pwlibrary::ResetLibraryIds();
    ASSERT_TRUE(dir_.isValid());
    pwfile::SetDataFolder(dir_.path());
    previousModal_ = pwui::SetModalHook([this](const pwui::ModalRequest& r) -> std::optional<int> {
      // Every modal request is counted, cancelled ones too, so a count of 0 proves that no dialog
      // was even tried.
      ++dialogs_;
      // Other dialogs go to the test's own handler if it has set one. Without a handler they are
      // cancelled, so an unexpected dialog cannot block the run.
      if (r.name != "CFileDialog" && other_) return other_(r);
      if (r.name != "CFileDialog" || paths_.empty()) return IDCANCEL;
      auto* dialog = static_cast<CFileDialog*>(r.dialog);
      titles_.push_back(dialog->m_title);
      const QString path = paths_.front();
      // The path is taken from the queue before it is tested, so an empty one cancels exactly one
      // dialog and the next dialog gets the next path.
      paths_.pop_front();
      if (path.isEmpty()) return IDCANCEL;
      dialog->m_fileName = path;
      return IDOK;
    });
    previousBox_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      // The text is recorded before the answer is chosen, so boxes_ also holds the boxes that got
      // the default answer.
      boxes_.push_back(r.text);
      if (answers_.empty()) return pwui::DefaultMessageBoxAnswer(r.type);
      const int answer = answers_.front();
      answers_.pop_front();
      return answer;
    });
  }
  void TearDown() override {
    // The bar goes first, while the hooks and the data folder are still in place for whatever it
    // does on closing. Only then are the profile sections deleted, so that nothing is carried into
    // the next test.
    bar_.reset();
    pwui::SetModalHook(previousModal_);
    pwui::SetMessageBoxHook(previousBox_);
    pwfile::SetDataFolder(QString());
    pwprofile::DeleteProfileSection(QStringLiteral("Preferences"));
    pwprofile::DeleteProfileSection(QStringLiteral("LibraryMgrBar"));
    BarsFixture::TearDown();
  }

  LibMgrBar* MakeBar() {
    // The fixture owns the bar, and the returned pointer is good until bar_ is reset or assigned
    // again. The assignment builds the new bar before it destroys the old one, so tests that make
    // several bars reset bar_ first.
    bar_ = std::make_unique<LibMgrBar>(&frame_);
    EXPECT_TRUE(bar_->Create(QString(), &frame_, QSize(200, 400), TRUE, 326, 0x50002800));
    return bar_.get();
  }
  QString Path(const QString& name) const { return dir_.path() + "/" + name; }
  // A library file with items of those names (pictures).
  void MakeLibrary(const QString& path, const QStringList& names) {
    CPWWinLibrary lib;
    int32_t code = 0;
    // The last argument lets Open succeed for a path with no file yet; tests that reopen an
    // existing file pass false. A failed ASSERT here leaves only this helper, and the calling test
    // runs on.
    ASSERT_TRUE(lib.Open(path, &code, true));
    for (int i = 0; i < names.size(); ++i) {
      // Each item gets a different number, 0, 16, 32 and so on, so that the items of one library
      // are not all made alike.
      SampleItem item(i * 16);
      LibraryTemplate t = NewTemplate(names[i]);
      ASSERT_TRUE(lib.AddItem(&t, &item.data));
    }
    ASSERT_TRUE(lib.Close(true));
  }
  static QStringList Labels(QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
  }
  // An id without a string gives an empty text and no error.
  QString Text(int id) const { return pwresources::LoadStringResource(id).value_or(QString()); }

  QTemporaryDir dir_{pwtest::TempRoot() + "/libbarXXXXXX"};
  std::unique_ptr<LibMgrBar> bar_;
  std::deque<QString> paths_;
  std::deque<int> answers_;
  std::vector<QString> boxes_;
  std::vector<QString> titles_;
  int dialogs_ = 0;
  pwui::ModalHook other_;  // dialogs other than the file dialogs
  pwui::ModalHook previousModal_;
  pwui::MessageBoxHook previousBox_;
};

TEST_F(LibraryBar, TwelveOpenLibrariesRefuseNewAndOpenUntilOneCloses) {
  LibMgrBar* bar = MakeBar();
  // The limit is filled with new files, each of which takes one queued path from the file dialog.
  for (int i = 0; i < kMaxOpenLibraries; ++i) {
    paths_.push_back(Path(QString("l%1.lb7").arg(i)));
    ASSERT_TRUE(bar->NewLibraryFile()) << i;
  }
  EXPECT_EQ(bar->GetOpenLibraryCount(), 12);
  EXPECT_EQ(titles_.front(), Text(3867));
  // Both records are cleared so that the checks below see only the two refused calls.
  dialogs_ = 0;
  boxes_.clear();
  // This path is an answer that must stay unused: the refusal has to come before any dialog. It
  // waits in the queue and serves the last NewLibraryFile, once a library has been closed.
  paths_.push_back(Path("more.lb7"));
  EXPECT_FALSE(bar->NewLibraryFile());
  EXPECT_FALSE(bar->OpenLibraryFile());
  EXPECT_EQ(dialogs_, 0);
  ASSERT_EQ(boxes_.size(), 2u);
  for (const QString& box : boxes_) EXPECT_EQ(box, Text(3505));
  EXPECT_FALSE(QFile::exists(Path("more.lb7")));
  bar->OnCloseLibrary();
  EXPECT_EQ(bar->GetOpenLibraryCount(), 11);
  EXPECT_TRUE(bar->NewLibraryFile());
  EXPECT_EQ(bar->GetOpenLibraryCount(), 12);
}

TEST_F(LibraryBar, TheSameFileOpensOnceAndTheSpecialLibraryIsNeverShown) {
  ASSERT_TRUE(QDir(dir_.path()).mkpath("Libraries"));
  // Made before the bar, which picks this file up from the data folder by itself.
  MakeLibrary(Path("Libraries/Starters.wsl"), {"special"});
  MakeLibrary(Path("a.lb7"), {"one"});
  ASSERT_TRUE(QFile::link(Path("a.lb7"), Path("link.lb7")));
  LibMgrBar* bar = MakeBar();
  ASSERT_NE(bar->GetSpecialLibrary(), nullptr);
  // The program's own library is read without holding it: another program may take it, and its
  // items still read.
  {
    const int fd = ::open(QFile::encodeName(Path("Libraries/Starters.wsl")).constData(), O_RDWR);
    ASSERT_GE(fd, 0);
    // A flock lock belongs to the open file and not to the process, so this second descriptor
    // would be refused if the bar held one. LOCK_NB turns that into a failure at once instead of
    // an endless wait.
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the special library holds no lock";
    CPWLibrary* special = bar->GetSpecialLibrary();
    EXPECT_TRUE(special->IsReadOnly());
    LibraryTemplate t;
    ASSERT_TRUE(pwlibrary::GetTemplate(special->GetRecord(), 0, &t));
    LibraryItemData data;
    EXPECT_TRUE(special->ReadItem(&t, &data));
    // ReadItem hands its blocks to the caller, who has to dispose of them.
    data.DisposeBlocks();
    ::close(fd);
  }
  struct Row {
    QString path;
    bool result;
    int count;
  };
  // The rows run in order on one bar and each count is the total so far. After a.lb7 is open the
  // count stays at 1: the dotted path and the link lead to the same file, and the last row fails
  // to open.
  const Row rows[] = {
      {Path("Libraries/../Libraries/Starters.wsl"), true, 0},  // the special library: nothing, unshown
      {Path("a.lb7"), true, 1},
      {dir_.path() + "/./a.lb7", true, 1},  // another path of the same file
      {Path("link.lb7"), true, 1},
      {Path("A.LB7"), false, 1},  // another name is another file, here none
  };
  for (const Row& row : rows) {
    EXPECT_EQ(bar->OpenLibrary(row.path, false), row.result) << row.path.toStdString();
    EXPECT_EQ(bar->GetOpenLibraryCount(), row.count) << row.path.toStdString();
  }
  // The three successful openings of one file left a single entry in the list, so it was not
  // filled again on top of itself.
  EXPECT_EQ(Labels(bar->GetPictureList()->GetList()), QStringList{"one"});
  EXPECT_TRUE(boxes_.empty());
}

// An old-format file of one picture item; junk elements make its item unreadable.
Bytes OldLibrary(bool readable) {
  // Seven junk bytes stand in for the elements while the rest of the file stays well formed, so
  // the library opens and only the item's data fails.
  const Bytes elements = readable ? pwtest::drawing::PackedPicture() : Bytes{1, 2, 3, 4, 5, 6, 7};
  Bytes picture(40);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint8_t(i);
  // The template is 144 bytes: 8 of small fields, 128 zeros and two 32-bit numbers. The record
  // size given to the header below depends on this.
  Writer t;
  t.u8(40).u8(1).u8(kTemplatePicture | kTemplateElements).u8(0).u8(kTemplateKindPicture).u8(0).u16(0);
  t.zeros(128).u32(8192).u32(16 + 4 + 528 + 144);
  Writer w = Header60(40, 1, 1, 528 + 144);
  // These fields come to 2 + 2 + 4 + 520 = 528 bytes, and with the template's 144 they fill the
  // 672 bytes announced in the header.
  w.u16(0).u16(1).u32(0).zeros(520).add(t.v);
  // The data blocks start after the block map, which is still to be written: two numbers and ten
  // entries of three numbers, 4 bytes each, make 8 + 120 = 128 bytes. A change to the entry count
  // must change this constant too.
  const uint32_t blocks = uint32_t(w.v.size()) + 128;
  w.u32(10).u32(0);
  for (uint32_t id = 1; id <= 10; ++id) {
    // Each entry is an id, an offset and a length. Block 3, the elements, lies first and block 2,
    // the picture, follows it, so the picture's offset adds the elements' size. The other ids have
    // length 0.
    if (id == 2) w.u32(id).u32(blocks + uint32_t(elements.size())).u32(uint32_t(picture.size()));
    else w.u32(id).u32(blocks).u32(id == 3 ? uint32_t(elements.size()) : 0);
  }
  // The elements must come before the picture, in the order the offsets above assume.
  return w.add(elements).add(picture).v;
}

TEST_F(LibraryBar, AnOldLibraryConvertsOrOpensReadOnly) {
  struct Row {
    const char* name;
    bool readable;
    int answer;
    QString saveAs;  // the Save dialog's answer, empty: cancelled
    bool result;
    bool readOnly;
    bool newFile;
    int boxes;
  };
  const Row rows[] = {
      {"no", true, IDNO, QString(), true, true, false, 1},
      {"yes", true, IDYES, "new.lb6", true, false, true, 1},
      {"yes cancelled", true, IDYES, "", false, false, false, 1},
      {"cancel", true, IDCANCEL, QString(), false, false, false, 1},
      // The item cannot be read: the half-made file goes, the old library stays read-only.
      {"unreadable", false, IDYES, "bad.lb6", true, true, false, 2},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The old bar is closed before its queues and files are replaced, so that each row starts with
    // no library open.
    bar_.reset();
    boxes_.clear();
    paths_.clear();
    const QString old = Path(QString("%1.lib").arg(row.name));
    WriteAll(old, OldLibrary(row.readable));
    LibMgrBar* bar = MakeBar();
    // Only the conversion question has a prepared answer. The second box of the unreadable row
    // finds the queue empty and gets its default answer.
    answers_ = {row.answer};
    // A save path is queued only for Yes, the one answer that leads to a Save dialog. An empty
    // path there cancels the dialog, and then the library does not open at all.
    if (row.answer == IDYES) paths_.push_back(row.saveAs.isEmpty() ? QString() : Path(row.saveAs));
    EXPECT_EQ(bar->OpenLibrary(old, false), row.result);
    ASSERT_EQ(int(boxes_.size()), row.boxes);
    EXPECT_EQ(boxes_[0], Text(3869));
    EXPECT_EQ(bar->GetOpenLibraryCount(), row.result ? 1 : 0);
    // For the unreadable row this proves that the file begun by the conversion was removed again.
    if (!row.saveAs.isEmpty()) { EXPECT_EQ(QFile::exists(Path(row.saveAs)), row.newFile); }
    if (!row.result) continue;
    EXPECT_EQ(bar->IsLibraryReadOnly(), row.readOnly);
    EXPECT_EQ(bar->GetWindowText(), row.readOnly ? QString("ライブラリ  [読み取り専用]") : QString("ライブラリ"));
    EXPECT_EQ(bar->GetPictureList()->GetList()->count(), 1);
    if (row.newFile) {
      // After a conversion the open library is the new file and no longer the old one, and the id
      // held by the list has to be found in it.
      EXPECT_TRUE(IsSameLibraryFile(bar->GetLastOpenedLibrary()->GetPath(), Path(row.saveAs)));
      LibraryTemplate t;
      EXPECT_TRUE(bar->GetLastOpenedLibrary()->FindItem(bar->GetPictureList()->ItemIdAt(0), &t));
    }
    if (row.boxes == 2) { EXPECT_EQ(boxes_[1], Text(3596)); }
  }
}

TEST_F(LibraryBar, VersionFiveAndLockedFilesOpenReadOnlyWithTheirMessage) {
  // Version 5: its own record of one template.
  Writer five = Header60(50, 1, 1, 268 + 80);
  five.u16(0).u16(1).zeros(264).u8(50).zeros(3).u8(kTemplateKindPicture).zeros(75);
  WriteAll(Path("five.lib"), five.v);
  MakeLibrary(Path("held.lb7"), {"x"});
  LibMgrBar* bar = MakeBar();
  EXPECT_TRUE(bar->OpenLibrary(Path("five.lib"), false));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], Text(3591));
  EXPECT_TRUE(bar->IsLibraryReadOnly());

  // The lock has to be held by another process for a known time. The child reports through "ready"
  // once it has tried the lock, then waits on "done" until the parent has finished its checks.
  int ready[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(done), 0);
  // Encoded before the fork, so that the child makes only plain system calls on memory that is
  // already prepared.
  const QByteArray held = QFile::encodeName(Path("held.lb7"));
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const int fd = ::open(held.constData(), O_RDWR);
    // Without LOCK_NB the child waits for the lock. It sends 'n' if the file cannot be opened or
    // locked, and the parent then stops the test.
    const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
    (void)!::write(ready[1], &ok, 1);
    char c;
    (void)!::read(done[0], &c, 1);
    ::_exit(0);
  }
  char ok = 0;
  // Blocks until the child has answered. Opening the library any earlier could win the race for
  // the lock and find the file free.
  ASSERT_EQ(::read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  boxes_.clear();
  EXPECT_TRUE(bar->OpenLibrary(Path("held.lb7"), false));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], Text(3503));
  EXPECT_TRUE(bar->IsLibraryReadOnly());
  EXPECT_EQ(Labels(bar->GetPictureList()->GetList()), QStringList{"x"});
  // Its items are read while the other holds the file.
  {
    CPWLibrary* library = bar->GetLastOpenedLibrary();
    LibraryTemplate t;
    ASSERT_TRUE(library->FindItem(bar->GetPictureList()->ItemIdAt(0), &t));
    LibraryItemData data;
    EXPECT_TRUE(library->ReadItem(&t, &data)) << "a read-only library's item";
    data.DisposeBlocks();
  }
  (void)!::write(done[1], "x", 1);
  // The child is collected here so that it does not remain as a zombie, and both ends of each pipe
  // are closed afterwards.
  int status = 0;
  ::waitpid(child, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

TEST_F(LibraryBar, ClosingShowsTheOneBeforeOrAfterAndTheLastHidesTheBar) {
  for (const char* name : {"a", "b", "c"}) MakeLibrary(Path(QString(name) + ".lb7"), {QString(name) + " item"});
  LibMgrBar* bar = MakeBar();
  for (const char* name : {"a", "b", "c"}) ASSERT_TRUE(bar->OpenLibrary(Path(QString(name) + ".lb7"), false));
  EXPECT_TRUE(bar->IsWindowVisible());
  // Reads the labels afresh at each call, since every close or switch refills the list.
  auto shown = [&] { return Labels(bar->GetPictureList()->GetList()); };
  // The first current: the one after it comes next.
  bar->OnSelectLibrary(kFirstLibraryCommand);
  EXPECT_EQ(shown(), QStringList{"a item"});
  bar->OnCloseLibrary();
  EXPECT_EQ(shown(), QStringList{"b item"});
  // Commands follow the places as they are now. With "a" closed, "b" is at place 0 and "c" at
  // place 1, so adding 1 chooses "c".
  bar->OnSelectLibrary(kFirstLibraryCommand + 1);
  EXPECT_EQ(shown(), QStringList{"c item"});
  bar->OnCloseLibrary();  // the last: the one before it
  EXPECT_EQ(shown(), QStringList{"b item"});
  bar->OnCloseLibrary();
  EXPECT_EQ(bar->GetOpenLibraryCount(), 0);
  // With nothing open the pointer must be null, not left at the library that was just closed.
  EXPECT_EQ(bar->GetLastOpenedLibrary(), nullptr);
  EXPECT_TRUE(shown().isEmpty());
  EXPECT_FALSE(bar->IsWindowVisible());
}

TEST_F(LibraryBar, SwitchingSavesTheWritableLibrary) {
  MakeLibrary(Path("a.lb7"), {"old name"});
  MakeLibrary(Path("b.lb7"), {"b"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  // Taken after the library is open, so that a change made by opening it would not count as the
  // save.
  const Bytes before = ReadAll(Path("a.lb7"));
  ASSERT_TRUE(bar->RenameLibraryItem(bar->GetPictureList()->ItemIdAt(0), "new name"));
  ASSERT_TRUE(bar->OpenLibrary(Path("b.lb7"), false));
  // Read while the bar still exists, so it is the switch to b.lb7 that wrote the file and not the
  // closing of the bar.
  EXPECT_NE(ReadAll(Path("a.lb7")), before);
  // The bar lets go of the file before a second library object opens it to read back the name.
  bar_.reset();
  CPWWinLibrary again;
  int32_t code = 0;
  ASSERT_TRUE(again.Open(Path("a.lb7"), &code, false));
  LibraryTemplate t;
  ASSERT_TRUE(again.FindItem(kFirstItemId, &t));
  EXPECT_EQ(QString::fromUtf16(t.name), "new name");
}

TEST_F(LibraryBar, TheMenuChoosesEveryLibraryByItsPlaceAndTheButtonShowsItsName) {
  LibMgrBar* bar = MakeBar();
  // Library objects that never opened still take ids.
  for (int i = 0; i < 14; ++i) EXPECT_FALSE(bar->OpenLibrary(Path(QString("missing%1.lb7").arg(i)), false));
  const QStringList names = {"My Lib", "Second", "Third"};
  for (const QString& name : names) MakeLibrary(Path(name + ".lb7"), {name});
  for (const QString& name : names) ASSERT_TRUE(bar->OpenLibrary(Path(name + ".lb7"), false));
  // The menu is rebuilt by a message to the bar's window; its actions are read only after that.
  pwmessages::SendMessage(bar->m_hWnd, PWM_REBUILDLIBRARYMENU, 0, 0);
  const QList<QAction*> actions = bar->GetLibraryMenu()->actions();
  // New and Open carry their commands' short names with the menu's mnemonics; Close its own.
  ASSERT_GE(actions.size(), 4);
  EXPECT_EQ(actions[0]->text(), "新規ライブラリ(&N)...");
  EXPECT_EQ(actions[1]->text(), "ライブラリを開く(&O)...");
  EXPECT_EQ(actions[2]->text(), "閉じる(&C)");
  EXPECT_FALSE(actions[0]->icon().isNull());
  EXPECT_TRUE(actions[3]->isSeparator());
  // Four fixed entries, New, Open, Close and a separator, come before the libraries, so library i
  // is action 4 + i.
  ASSERT_EQ(actions.size(), 4 + names.size());
  for (int i = 0; i < names.size(); ++i) {
    QAction* item = actions[4 + i];
    EXPECT_EQ(item->text(), QFileInfo(Path(names[i] + ".lb7")).absoluteFilePath());
    EXPECT_EQ(item->isChecked(), i == names.size() - 1);
    // Fourteen failed openings have used up ids, more than the twelve libraries that can be open
    // at once. A command built from an id could leave the allowed range; one built from the place
    // stays inside it.
    const UINT command = PWContextMenu::CommandOf(item);
    EXPECT_GE(command, kFirstLibraryCommand);
    EXPECT_LE(command, kLastLibraryCommand);
    pwmessages::SendMessage(bar->m_hWnd, WM_COMMAND, WPARAM(command), 0);
    EXPECT_EQ(Labels(bar->GetPictureList()->GetList()), QStringList{names[i]});
    // The caller supplies the buffer for the title. The call with a null buffer after the loop has
    // to return 0 instead of writing.
    char16_t title[256] = {};
    ASSERT_EQ(pwmessages::SendMessage(bar->m_hWnd, PWM_GETLIBRARYTITLE, 0, LPARAM(title)), 1);
    EXPECT_EQ(QString::fromUtf16(title), names[i]);
  }
  EXPECT_EQ(pwmessages::SendMessage(bar->m_hWnd, PWM_GETLIBRARYTITLE, 0, 0), 0);
  // A writable library gives the core a port; a read-only one or none does not.
  EXPECT_EQ(bar->NewWindowPort(0, 0), bar->GetPictureList()->GetPort());
  // Asking for the chart list's port also brings its tab to the front, as the next check shows.
  EXPECT_EQ(bar->NewWindowPort(1, 1), bar->GetChartList()->GetPort());
  EXPECT_EQ(bar->CurrentTab(), 1);
}

TEST(FitPictureInRectTest, NeverEnlargesScalesDownAndCentres) {
  struct Row {
    Rect frame;
    Rect fitted;
  };
  // Rectangles are top, left, bottom, right. The first frame is 36 high and 144 wide: its width
  // needs a scale of 72 / 144, so the height becomes 18 and the top (72 - 18) / 2 = 27. An empty
  // frame gives an empty rectangle at the centre, with no division by zero.
  const Row rows[] = {
      {{0, 0, 36, 144}, {27, 0, 45, 72}},   // wide: 72 x 18 at (0, 27)
      {{0, 0, 36, 36}, {18, 18, 54, 54}},   // small: its own size, centred
      {{10, 20, 46, 56}, {18, 18, 54, 54}}, // the frame's origin does not matter
      {{0, 0, 144, 72}, {0, 18, 72, 54}},   // tall
      {{0, 0, 72, 72}, {0, 0, 72, 72}},
      {{0, 0, 0, 0}, {36, 36, 36, 36}},
  };
  const Rect icon{0, 0, 72, 72};
  for (const Row& row : rows) {
    const Rect got = FitPictureInRect(row.frame, icon);
    // The four sides are compared as one tuple, so a failure prints the whole rectangle.
    EXPECT_EQ(std::tuple(got.top, got.left, got.bottom, got.right),
              std::tuple(row.fitted.top, row.fitted.left, row.fitted.bottom, row.fitted.right))
        << row.frame.right << " x " << row.frame.bottom;
  }
}

TEST_F(LibraryBar, TheBadgeMarksItemsWithData) {
  LibMgrBar* bar = MakeBar();
  // This frame fits into rows 27 to 45 of the 72 x 72 bitmap. Both pixels tested below, (0, 0) and
  // (71, 71), therefore lie outside the picture and show only background or badge.
  const Rect frame{0, 0, 36, 144};
  // The picture is opened and closed with nothing drawn in between; its frame is all this test
  // needs.
  PicHandle picture = pwml_OpenPicture(&frame);
  ASSERT_NE(picture, nullptr);
  pwml_ClosePicture();
  const QImage badge = pwresources::LoadBitmapResource(338);
  ASSERT_FALSE(badge.isNull());
  for (bool with : {false, true}) {
    QImage bitmap;
    ASSERT_TRUE(bar->DrawPictureToBitmap(picture, &bitmap, Rect{0, 0, 72, 72}, with));
    ASSERT_EQ(bitmap.size(), QSize(72, 72));
    EXPECT_EQ(bitmap.pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);  // outside the fitted rectangle: white
    // The badge's last pixel is expected on the bitmap's last pixel. The check can tell the two
    // cases apart only while that corner of the badge is not white. The mask drops alpha, which
    // may differ between the images.
    const QRgb corner = bitmap.pixel(71, 71) & 0xFFFFFF;
    const QRgb mark = badge.pixel(badge.width() - 1, badge.height() - 1) & 0xFFFFFF;
    EXPECT_EQ(corner == mark, with);
  }
  // The picture belongs to the test and not to the bar, so it is released here.
  pwml_KillPicture(picture);
}

TEST_F(LibraryBar, LabelsAreNeverEmptyNorDuplicated) {
  MakeLibrary(Path("a.lb7"), {"one", "two"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  QListWidget* list = bar->GetPictureList()->GetList();
  const HWND hwnd = bar->GetPictureList()->m_hWnd;
  // Takes the posted requests out of the queue, so that each row counts only its own.
  auto edits = [&] {
    std::vector<MSG> posted;
    MSG msg{};
    while (pwmessages::PeekMessage(&msg, hwnd, PWM_EDITITEMLABEL, PWM_EDITITEMLABEL, PM_REMOVE)) posted.push_back(msg);
    return posted;
  };
  struct Row {
    const char* edit;
    QString label;  // the label after the edit
    int message;    // 0 none
    bool editsAgain;
  };
  // The rows build on each other: the first two must leave the label at "one", and only the third
  // changes it.
  const Row rows[] = {
      {"TWO", "one", 3570, true},     // another item's name, in any case
      {"", "one", 0, false},          // emptied: the label it had
      {"first", "first", 0, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.edit);
    boxes_.clear();
    list->setCurrentItem(list->item(0));
    // Setting the text acts as a finished edit. The list checks it during this call, so the next
    // line already sees the accepted or restored label.
    list->item(0)->setText(row.edit);
    EXPECT_EQ(list->item(0)->text(), row.label);
    EXPECT_EQ(boxes_.size(), row.message ? 1u : 0u);
    if (row.message) { EXPECT_EQ(boxes_[0], Text(row.message).replace("%s", row.edit)); }
    EXPECT_EQ(edits().size(), row.editsAgain ? 1u : 0u);
  }
  // The accepted name must also have reached the library's own record, not just the list.
  LibraryTemplate t;
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->FindItem(bar->GetPictureList()->ItemIdAt(0), &t));
  EXPECT_EQ(QString::fromUtf16(t.name), "first");
}

TEST_F(LibraryBar, AnUnnamedPictureOpensItsLabelAndAnEmptyOneIsNumbered) {
  // "無題 1" is taken from the start, so the numbering has to move on to 2.
  MakeLibrary(Path("a.lb7"), {"無題 1"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  // The chart tab is shown first, so that tab 0 after the call proves that adding the picture
  // switched back.
  bar->GetTabWindow()->ShowPageAt(1);
  SampleItem item(3);
  LibraryTemplate t = NewTemplate("");
  // The call fills in the new item's id in the template, and the lookup at the end of the test
  // relies on it.
  ASSERT_TRUE(bar->AddLibraryItem(&t, &item.data));
  // No chart in it: the picture list and its tab.
  EXPECT_EQ(bar->CurrentTab(), 0);
  QListWidget* list = bar->GetPictureList()->GetList();
  ASSERT_EQ(list->count(), 2);
  const HWND hwnd = bar->GetPictureList()->m_hWnd;
  MSG msg{};
  ASSERT_TRUE(pwmessages::PeekMessage(&msg, hwnd, PWM_EDITITEMLABEL, PWM_EDITITEMLABEL, PM_REMOVE));
  // The message carries the row of the new item. It was only posted, so the test takes it out and
  // sends it itself to open the label.
  EXPECT_EQ(msg.wParam, 1u);
  pwmessages::SendMessage(hwnd, msg.message, msg.wParam, msg.lParam);
  EXPECT_TRUE(bar->GetPictureList()->IsEditing());
  // The edit ends empty.
  auto* editor = list->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->clear();
  QTest::keyClick(editor, Qt::Key_Return);
  QCoreApplication::processEvents();  // the delegate ends the edit from the event loop
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], Text(3582));
  EXPECT_EQ(list->item(1)->text(), "無題 2");
  LibraryTemplate stored;
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->FindItem(t.itemId, &stored));
  EXPECT_EQ(QString::fromUtf16(stored.name), "無題 2");
}

TEST_F(LibraryBar, AnItemDraggedOutsideEveryCanvasDoesNothing) {
  MakeLibrary(Path("a.lb7"), {"one"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  // The bar has to be shown for the item to have a place on the screen that can be pressed.
  frame_.ShowControlBar(bar, TRUE, FALSE);
  QListWidget* list = bar->GetPictureList()->GetList();
  ASSERT_EQ(list->count(), 1);
  const QPoint start = list->visualItemRect(list->item(0)).center();
  QTest::mousePress(list->viewport(), Qt::LeftButton, {}, start);
  EXPECT_FALSE(bar->GetPictureList()->IsDragging());
  // The event is built by hand so that it carries the held left button. Pressing alone starts no
  // drag; moving 30 pixels each way does.
  QMouseEvent move(QEvent::MouseMove, QPointF(start + QPoint(30, 30)), list->viewport()->mapToGlobal(QPointF(start + QPoint(30, 30))),
                   Qt::NoButton, Qt::LeftButton, {});
  QCoreApplication::sendEvent(list->viewport(), &move);
  EXPECT_TRUE(bar->GetPictureList()->IsDragging());
  QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, start + QPoint(30, 30));
  EXPECT_FALSE(bar->GetPictureList()->IsDragging());
  EXPECT_EQ(Labels(list), QStringList{"one"});
  EXPECT_TRUE(boxes_.empty());
  // Without a canvas nothing is applied.
  EXPECT_EQ(bar->GetPictureList()->ApplySelectedItem(nullptr, nullptr), 0);
  EXPECT_EQ(bar->ApplyItem(nullptr, nullptr, kFirstItemId, nullptr), 0);
}

// Leaves nothing to paste, so that contents from an earlier test cannot enable the Paste command.
// The clipboard has to be opened before it is emptied and closed afterwards.
void ClearClipboard() {
  pwclipboard::OpenClipboard(0);
  pwclipboard::EmptyClipboard();
  pwclipboard::CloseClipboard();
}

TEST_F(LibraryBar, TheListsMenuAndTheDeleteKey) {
  MakeLibrary(Path("a.lb7"), {"one", "two"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  CLibListCtrl* ctrl = bar->GetPictureList();
  QListWidget* list = ctrl->GetList();
  // Loads a new menu for each call, so that no enabled state is left over from the one before.
  // Entries without a command, such as separators, are not counted.
  auto enabled = [&] {
    PWContextMenu menu;
    EXPECT_TRUE(menu.LoadPopup(340, 275));
    ctrl->UpdateContextMenu(&menu);
    std::vector<UINT> on;
    for (QAction* action : menu.actions())
      if (PWContextMenu::CommandOf(action) && action->isEnabled()) on.push_back(PWContextMenu::CommandOf(action));
    return on;
  };
  ClearClipboard();
  EXPECT_TRUE(enabled().empty());  // nothing selected, nothing to paste
  list->setCurrentItem(list->item(1));
  // The paste command, 57637, is missing because the clipboard is empty.
  EXPECT_EQ(enabled(), (std::vector<UINT>{33063, 33064, 33065, 57634}));
  // Delete asks first: No keeps the item, Yes (the Delete key) deletes it from list and library.
  answers_ = {IDNO};
  // The command counts as handled even when the user then answers No.
  EXPECT_TRUE(ctrl->OnListCommand(33065));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], Text(3574).replace("%s", "two"));
  EXPECT_EQ(list->count(), 2);
  // Kept before the deletion, since afterwards the list can no longer give the id of that row.
  const int32_t id = ctrl->ItemIdAt(1);
  answers_ = {IDYES};
  // The key reaches the list only through the focus; this way the shortcut is tested along with
  // the command.
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(Labels(list), QStringList{"one"});
  LibraryTemplate t;
  const bool found = bar->GetLastOpenedLibrary()->FindItem(id, &t);
  EXPECT_TRUE(!found || (t.state & 2) != 0);  // gone, or marked deleted
  // Rename opens the label.
  list->setCurrentItem(list->item(0));
  EXPECT_TRUE(ctrl->OnListCommand(33064));
  EXPECT_TRUE(ctrl->IsEditing());
}

TEST_F(LibraryBar, ACopiedItemPastesBackAsANewItemOfTheLibrary) {
  MakeLibrary(Path("a.lb7"), {"one", "two"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  CLibListCtrl* ctrl = bar->GetPictureList();
  QListWidget* list = ctrl->GetList();
  ClearClipboard();
  EXPECT_FALSE(ctrl->CanPasteItem());
  list->setCurrentItem(list->item(1));
  const int32_t copiedId = ctrl->ItemIdAt(1);
  LibraryTemplate copied;
  // The copied item's template is fetched before the paste, so the comparison below uses the
  // original entry and not one looked up later.
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->FindItem(copiedId, &copied));
  EXPECT_TRUE(ctrl->OnListCommand(57634));
  ASSERT_TRUE(ctrl->CanPasteItem()) << "the clipboard holds the library block";
  EXPECT_TRUE(ctrl->OnListCommand(57637));
  ASSERT_EQ(list->count(), 3);
  // The new item carries the copied one's picture and elements.
  const int32_t pastedId = ctrl->ItemIdAt(2);
  // A new id shows that the paste added an item and did not overwrite the copied one.
  EXPECT_NE(pastedId, copiedId);
  LibraryItemData before, after;
  LibraryTemplate pasted;
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->FindItem(pastedId, &pasted));
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->ReadItem(&copied, &before));
  ASSERT_TRUE(bar->GetLastOpenedLibrary()->ReadItem(&pasted, &after));
  // Block 2 is the picture and block 3 the elements.
  for (int32_t id : {2, 3}) {
    Handle a = *before.Block(id), b = *after.Block(id);
    ASSERT_TRUE(a && b) << id;
    // The sizes are compared first because memcmp reads the first block's length from both.
    ASSERT_EQ(pwml_GetHandleSize(a), pwml_GetHandleSize(b)) << id;
    EXPECT_EQ(std::memcmp(*a, *b, size_t(pwml_GetHandleSize(a))), 0) << id;
  }
  before.DisposeBlocks();
  after.DisposeBlocks();
}

// --- The naming dialog ---

TEST_F(LibraryBar, TheNamingDialogOffersDataOnlyWithChartsAndRemembersTheChoice) {
  MakeLibrary(Path("a.lb7"), {"taken"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  CLibListCtrl* list = bar->GetChartList();
  struct Row {
    const char* name;
    int16_t charts;
    int16_t notOffered;
    int remembered;  // "Save With Data" before
    const char* typed;
    int choose;      // radio to click, 0 none
    int16_t withoutData;
    int rememberedAfter;
  };
  // In the first two rows data cannot be chosen, so the item is saved without it, yet the
  // remembered 1 stays: a forced choice is not stored. In the last two a click overrides the
  // remembered value and replaces it.
  const Row rows[] = {
      {"no chart", 0, 0, 1, "mine", 0, 1, 1},
      {"not offered", 2, 1, 1, "mine", 0, 1, 1},
      {"remembered", 2, 0, 1, "mine", 0, 0, 1},
      {"chosen", 2, 0, 1, "mine", kNameLibItemAsTemplate, 1, 0},
      {"with data", 1, 0, 0, "mine", kNameLibItemWithData, 0, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    pwprofile::WriteProfileInt(kSaveWithDataSection, kSaveWithDataKey, row.remembered);
    char16_t name[64] = {};
    // No outcome gives -5, so the check below also proves that the dialog wrote its result.
    int16_t withoutData = -5;
    LibraryNameRequest request{row.charts, name, 64, &withoutData, row.notOffered};
    // okAtStart and okTyped begin with the opposite of what is expected, so the test fails if the
    // dialog never appears.
    bool radiosEnabled = true, okAtStart = true, okTyped = false;
    other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
      auto* dialog = static_cast<CNameLibItemDlg*>(r.dialog);
      EXPECT_EQ(r.resourceId, 329);
      auto* asTemplate = qobject_cast<QRadioButton*>(dialog->GetDlgItem(kNameLibItemAsTemplate));
      auto* withData = qobject_cast<QRadioButton*>(dialog->GetDlgItem(kNameLibItemWithData));
      auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(kNameLibItemName));
      auto* ok = qobject_cast<QPushButton*>(dialog->GetDlgItem(IDOK));
      // If a control is missing the dialog is cancelled instead of a null pointer being used, and
      // the request then does not return 1.
      if (!asTemplate || !withData || !edit || !ok) return IDCANCEL;
      radiosEnabled = asTemplate->isEnabled() && withData->isEnabled();
      if (row.charts < 1 || row.notOffered) EXPECT_TRUE(asTemplate->isChecked());
      else EXPECT_EQ(withData->isChecked(), row.remembered != 0);
      okAtStart = ok->isEnabled();
      QTest::keyClicks(edit, row.typed);
      okTyped = ok->isEnabled();
      if (row.choose) QTest::mouseClick(dialog->GetDlgItem(row.choose), Qt::LeftButton);
      // The click runs the dialog's own OK handling, which takes over the name and the choice. The
      // returned IDOK only tells the caller how the dialog ended.
      QTest::mouseClick(ok, Qt::LeftButton);
      return IDOK;
    };
    // The request travels as a pointer in the message. SendMessage returns only after the dialog
    // has ended, so the local buffers it points to are still alive.
    EXPECT_EQ(pwmessages::SendMessage(list->m_hWnd, PWM_WINDOWREQUEST, kLibraryRequestName, LPARAM(&request)), 1);
    EXPECT_EQ(radiosEnabled, row.charts >= 1 && !row.notOffered);
    EXPECT_FALSE(okAtStart);  // the name is empty
    EXPECT_TRUE(okTyped);
    EXPECT_EQ(QString::fromUtf16(name), row.typed);
    EXPECT_EQ(withoutData, row.withoutData);
    // The fallback of -1 tells a missing value from a stored 0.
    EXPECT_EQ(pwprofile::GetProfileInt(kSaveWithDataSection, kSaveWithDataKey, -1), row.rememberedAfter);
  }
  // Another request code is not the list's.
  EXPECT_EQ(pwmessages::SendMessage(list->m_hWnd, PWM_WINDOWREQUEST, 6, 0), 0);
}

TEST_F(LibraryBar, ATakenNameAsksAgainAndCancelGivesNothing) {
  MakeLibrary(Path("a.lb7"), {"taken"});
  LibMgrBar* bar = MakeBar();
  ASSERT_TRUE(bar->OpenLibrary(Path("a.lb7"), false));
  char16_t name[64] = {};
  int16_t withoutData = 0;
  LibraryNameRequest request{0, name, 64, &withoutData, 0};
  std::vector<QString> shown;
  // One name for each time the dialog appears. "taken" is refused and the dialog comes back with
  // that text still in it; "Taken" is then accepted. Editing a label in the list is stricter,
  // since there "TWO" collides with "two".
  std::deque<QString> typed = {"taken", "Taken"};
  other_ = [&](const pwui::ModalRequest& r) -> std::optional<int> {
    auto* dialog = static_cast<CNameLibItemDlg*>(r.dialog);
    auto* edit = qobject_cast<QLineEdit*>(dialog->GetDlgItem(kNameLibItemName));
    shown.push_back(edit->text());
    edit->clear();
    QTest::keyClicks(edit, typed.front());
    typed.pop_front();
    QTest::mouseClick(dialog->GetDlgItem(IDOK), Qt::LeftButton);
    return IDOK;
  };
  EXPECT_EQ(bar->GetChartList()->AskItemName(&request), 1);
  // The exact name is taken; another case is not.
  EXPECT_EQ(shown, (std::vector<QString>{"", "taken"}));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], Text(3570).replace("%s", "taken"));
  EXPECT_EQ(QString::fromUtf16(name), "Taken");
  // Cancelling is told by the result 0 alone.
  other_ = [](const pwui::ModalRequest&) -> std::optional<int> { return IDCANCEL; };
  EXPECT_EQ(bar->GetChartList()->AskItemName(&request), 0);
}

// --- The recorded list ---

void Record(const QStringList& paths, const QList<int>& checks) {
  // Entries are numbered from 1: the first path goes under "ファイル 1" and its check mark under "ファイル
  // 1_Checked". Both lists must have the same length.
  for (int i = 0; i < paths.size(); ++i) {
    const QString name = QString("ファイル %1").arg(i + 1);
    pwprofile::WriteProfileString(kLibraryListSection, name, paths[i]);
    pwprofile::WriteProfileInt(kLibraryListSection, name + "_Checked", checks[i]);
  }
}

TEST_F(LibraryBar, TheBarOpensTheCheckedRecordedLibraries) {
  MakeLibrary(Path("good.lb7"), {"good"});
  MakeLibrary(Path("unchecked.lb7"), {"unchecked"});
  struct Row {
    const char* name;
    int size;  // -1: "Libraries" absent
    QStringList paths;
    QList<int> checks;
    int opened;
  };
  // The count decides how many entries are read, so the first two rows open nothing although a
  // good path is recorded. In the third the missing file must not stop the one after it.
  const Row rows[] = {
      {"absent", -1, {Path("good.lb7")}, {1}, 0},
      {"zero", 0, {Path("good.lb7")}, {1}, 0},
      {"missing then valid", 2, {Path("none.lb7"), Path("good.lb7")}, {1, 1}, 1},
      {"unchecked", 2, {Path("unchecked.lb7"), Path("good.lb7")}, {0, 1}, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // The previous bar goes before the entries are rewritten, so that nothing it does on closing
    // can disturb the new ones.
    bar_.reset();
    pwprofile::DeleteProfileSection("Preferences");
    Record(row.paths, row.checks);
    // A size of -1 leaves the value unwritten, which is a different case from a stored 0.
    if (row.size >= 0) pwprofile::WriteProfileInt("Preferences", "Libraries", row.size);
    LibMgrBar* bar = MakeBar();
    // MakeBar alone opens the recorded libraries; the test makes no call to open them.
    EXPECT_EQ(bar->GetOpenLibraryCount(), row.opened);
    if (row.opened) { EXPECT_EQ(Labels(bar->GetPictureList()->GetList()), QStringList{"good"}); }
    // The profile keeps the failed entries.
    EXPECT_EQ(pwprofile::GetProfileString(kLibraryListSection, "ファイル 1"), row.paths[0]);
  }
}

TEST_F(LibraryBar, TheRecordedListAddsRemovesAndWritesByNumber) {
  CLibraryFileList list(0, kLibraryListSection, "ファイル %d", 3, 30);
  // The fourth argument, 3, is the number of places, so these three fill the list and the next Add
  // has no effect.
  for (const char* name : {"a.lb7", "b.lb7", "c.lb7"}) list.Add(Path(name), 1);
  list.Add(Path("d.lb7"), 0);  // full: nothing
  EXPECT_EQ(list.GetEntry(2).path, Path("c.lb7"));
  // Removing moves the later entries down: a, b, c becomes b, c and an empty place, which the next
  // Add then fills.
  list.Remove(0);
  EXPECT_EQ(list.GetEntry(0).path, Path("b.lb7"));
  EXPECT_TRUE(list.GetEntry(2).path.isEmpty());
  list.Add("d.lb7", 0);  // a relative name becomes a full path
  EXPECT_EQ(list.GetEntry(2).path, QFileInfo("d.lb7").absoluteFilePath());
  EXPECT_EQ(list.GetEntry(2).checked, 0);

  CLibraryFileList none(0, kLibraryListSection, "ファイル %d", 1, 30);
  none.Add("", 1);  // no full path: nothing
  EXPECT_TRUE(none.GetEntry(0).path.isEmpty());
  // A stale value goes with the section; an empty entry 1 writes nothing.
  pwprofile::WriteProfileString(kLibraryListSection, "stale", "x");
  // Only entry 2 is recorded, so reading has to leave a gap at entry 1 instead of moving entry 2
  // up.
  pwprofile::WriteProfileString(kLibraryListSection, "ファイル 2", Path("second.lb7"));
  pwprofile::WriteProfileInt(kLibraryListSection, "ファイル 2_Checked", 1);
  CLibraryFileList read(0, kLibraryListSection, "ファイル %d", 2, 30);
  read.ReadList();
  EXPECT_TRUE(read.GetEntry(0).path.isEmpty());
  read.WriteList();
  // Exactly two names remain. Entry 2 keeps its number after being read and written back, although
  // entry 1 is empty.
  EXPECT_EQ(pwprofile::ProfileEntries(kLibraryListSection), (QStringList{"ファイル 2", "ファイル 2_Checked"}));
  EXPECT_EQ(pwprofile::GetProfileInt(kLibraryListSection, "ファイル 2_Checked", 0), 1);
}

}  // namespace
}  // namespace pwtest
