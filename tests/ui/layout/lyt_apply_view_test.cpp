// The layout list over a chart document's record: thumbnail sizes, the names of new layouts and
// copies, the blank layout that stays, the list order and reordering by a drop.
#include <QApplication>
#include <QContextMenuEvent>
#include <QListWidget>
#include <QTest>

#include "output/progress_window_maker.h"
#include "platform/uisink/uisink.h"
#include "platform/win32/dialogs.h"
#include "ui/controls/pw_context_menu.h"
#include "tests/ui/layout/lyt_doc_fixture.h"
#include "ui/layout/lyt_apply_view.h"
#include "ui/layout/layout_doc_template.h"
#include "core/core_vars.h"
#include "objects/object_attributes.h"
#include "platform/bytes.h"

namespace {

using lyttest::LytDocTest;

class LytApplyViewTest : public LytDocTest {
 protected:
  void SetUp() override {
    LytDocTest::SetUp();
    // The chart document's view answers with the slide's canvas.
    original_ = pwmessages::SetWindowProc(view_.m_hWnd, [this](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
      if (m == PWM_GETCANVAS) {
        *reinterpret_cast<CPWCanvas**>(w) = slide_->canvas.get();
        return 1;
      }
      return original_(h, m, w, l);
    });
    oldHook_ = pwui::SetMessageBoxHook([this](const pwui::MessageBoxRequest& r) {
      boxes_.push_back(r.text);
      return IDYES;
    });
    list_ = new CLytApplyView;
    lyt_->AddView(list_);
    QWidget* widget = list_->CreateWidget(nullptr);
    widget->resize(600, 400);
    widget->show();
  }
  void TearDown() override {
    Close();  // the document's views go with it
    pwui::SetMessageBoxHook(oldHook_);
    pwmessages::SetWindowProc(view_.m_hWnd, original_);
    LytDocTest::TearDown();
  }
  QString Text(int row) { return list_->List()->item(row)->text(); }
  int16_t IdAt(int row) { return WindowRecordOf(list_->GetItemDrawing(row))->pageId; }
  void UseBlank() {
    lyt_->SetBlankLayout(edit_->canvas.get(), edit_->PageId());
    WindowRecordOf(edit_->Record())->flags |= kWindowNotLayoutDocs;
  }

  pwmessages::WindowProc original_;
  pwui::MessageBoxHook oldHook_;
  std::vector<QString> boxes_;
  CLytApplyView* list_ = nullptr;
};

TEST_F(LytApplyViewTest, ThumbnailsKeepThePagesProportionsWithALongerSideOf96) {
  ASSERT_GT(list_->AddLayout(nullptr, 0, kWindowLayoutKind), 0);
  const struct {
    int width, height;
    QSize thumb;
  } cases[] = {{800, 600, {96, 72}}, {600, 800, {72, 96}}, {400, 400, {96, 96}}, {1000, 250, {96, 24}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    slide_->Port()->portRect = Rect{0, 0, int16_t(c.height), int16_t(c.width)};
    ASSERT_EQ(list_->RebuildList(FALSE), slide_->canvas.get());
    EXPECT_EQ(list_->ThumbnailSize(), c.thumb);
    EXPECT_EQ(list_->Images().GetImageSize(), c.thumb);
    EXPECT_EQ(list_->Images().GetImage(0).size(), c.thumb);
  }
}

// The progress window of a rebuild, cancelled at its first step.
class CancelledProgress : public CProgressWindow {
 public:
  void Show(bool show, HWND parent, const QString& text) override {
    if (show) shownText = text;
    CProgressWindow::Show(show, parent, text);
  }
  void SetProgress(int32_t percent) override {
    CProgressWindow::SetProgress(percent);
    Cancel();
  }
  static inline QString shownText;
  static inline int made = 0;
};

TEST_F(LytApplyViewTest, ARebuildCancelledInItsProgressListsTheRestWithCrossedPlaceholders) {
  SetProgressWindowMaker([](HWND) -> CProgressWindow* {
    ++CancelledProgress::made;
    return new CancelledProgress;
  });
  CancelledProgress::made = 0;
  for (int i = 0; i < 2; ++i) ASSERT_GT(list_->AddLayout(nullptr, 0, kWindowLayoutKind), 0);
  ASSERT_NE(list_->RebuildList(TRUE), nullptr);
  EXPECT_EQ(CancelledProgress::made, 0) << "two layouts show no progress";
  ASSERT_GT(list_->AddLayout(nullptr, 0, kWindowLayoutKind), 0);
  ASSERT_NE(list_->RebuildList(TRUE), nullptr);
  SetProgressWindowMaker(nullptr);
  EXPECT_EQ(CancelledProgress::made, 1);
  EXPECT_EQ(CancelledProgress::shownText, QStringLiteral("レイアウトイメージの読み込み中..."));
  ASSERT_EQ(list_->List()->count(), 3);
  const QSize size = list_->ThumbnailSize();
  const auto crossedAtCentre = [&](int index) {
    const QImage image = list_->Images().GetImage(index);
    int darkest = 255;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) darkest = std::min(darkest, qGray(image.pixel(size.width() / 2 + dx, size.height() / 2 + dy)));
    return darkest == 0 && image.pixelColor(size.width() / 2, 3) == QColor(255, 251, 240);
  };
  EXPECT_FALSE(crossedAtCentre(0)) << "drawn before the cancel";
  EXPECT_TRUE(crossedAtCentre(1));
  EXPECT_TRUE(crossedAtCentre(2));
}

TEST_F(LytApplyViewTest, NewLayoutsAndCopiesAreNamedInTurnAndNeverTwice) {
  for (int i = 0; i < 3; ++i) ASSERT_GT(list_->AddLayout(nullptr, 0, kWindowLayoutKind), 0);
  ASSERT_EQ(list_->List()->count(), 3);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Text(i), QStringLiteral("新規レイアウト %1").arg(i + 1));
  // A listed name that the next number would give takes " (1)", then " (2)".
  ASSERT_EQ(list_->RenameLayout(IdAt(2), QStringLiteral("新規レイアウト 4")), 1);
  ASSERT_EQ(list_->RenameLayout(IdAt(1), QStringLiteral("新規レイアウト 4 (1)")), 1);
  ASSERT_GT(list_->AddLayout(nullptr, 0, kWindowLayoutKind), 0);
  EXPECT_EQ(Text(3), QStringLiteral("新規レイアウト 4 (2)"));
  // Copies.
  const int16_t a = list_->AddLayout(list_->GetItemDrawing(0), 0, kWindowLayoutKind);
  const int16_t b = list_->AddLayout(list_->GetItemDrawing(0), 0, kWindowLayoutKind);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  EXPECT_EQ(Text(4), QStringLiteral("新規レイアウト 1 のコピー"));
  EXPECT_EQ(Text(5), QStringLiteral("新規レイアウト 1 のコピー (1)"));
  EXPECT_EQ(LayoutPageName(doc_, b), Text(5)) << "the page keeps the name";
  EXPECT_EQ(list_->GetCurrentId(), b) << "the new layout is selected";
  // Names are kept to 63 characters, renamed or copied.
  const QString seventy(70, u'n');
  ASSERT_EQ(list_->RenameLayout(a, seventy), 1);
  EXPECT_EQ(LayoutPageName(doc_, a), seventy.left(63));
  const int16_t c = list_->AddLayout(list_->GetItemDrawing(4), 0, kWindowLayoutKind);
  // The copy's name cut to 63 characters is the source's own: the cut name is made unique too.
  EXPECT_EQ(LayoutPageName(doc_, c).size(), 63);
  EXPECT_NE(LayoutPageName(doc_, c), LayoutPageName(doc_, a));
  // Refused: empty, taken but for the letter case, not listed.
  boxes_.clear();
  EXPECT_EQ(list_->RenameLayout(a, QString()), 0);
  EXPECT_EQ(list_->RenameLayout(a, QStringLiteral("新規レイアウト 1 のコピー (1)").toUpper()), 0);
  EXPECT_EQ(list_->RenameLayout(999, QStringLiteral("x")), 0);
  EXPECT_EQ(boxes_.size(), 1u) << "a taken name is told";
  EXPECT_EQ(LayoutPageName(doc_, a), seventy.left(63));
}

// A copy takes what the source's page shows: its page size (into both pairs), zoom, units byte,
// ruler byte, grid spacings and steps, and its two background references.
TEST_F(LytApplyViewTest, ACopyTakesTheSourcesZoomUnitsPageSizesAndBackground) {
  const int16_t first = list_->AddLayout(nullptr, 0, kWindowLayoutKind);
  ASSERT_GT(first, 0);
  Handle source = list_->GetItemDrawing(0);
  WindowRecord* from = WindowRecordOf(source);
  from->pageHeight = 700 * 256;
  from->pageWidth = 500 * 256;
  from->documentHeight = 1 * 256;
  from->documentWidth = 2 * 256;
  from->zoomNumerator = 3;
  from->zoomDenominator = 4;
  from->displayUnit = 2;
  from->reserved105[0] = 0x07;
  from->gridStepH = 1111;
  from->gridStepV = 2222;
  auto* bytes = reinterpret_cast<uint8_t*>(from);
  for (int i = 0; i < 10; ++i) bytes[120 + i] = uint8_t(0x10 + i), bytes[136 + i] = uint8_t(0x40 + i);
  Handle link = pwbytes::FromSlot<char*>(from->selectionRecord);
  ASSERT_NE(link, nullptr);
  Handle background = pwml_NewHandleClear(16);
  reinterpret_cast<PageLinkRecord*>(*link)->backgroundDrawing = pwbytes::ToSlot(background);
  reinterpret_cast<PageLinkRecord*>(*link)->backgroundId = 42;

  const int16_t copy = list_->AddLayout(source, 0, kWindowLayoutKind);
  ASSERT_GT(copy, 0);
  const WindowRecord* to = WindowRecordOf(list_->GetItemDrawing(1));
  from = WindowRecordOf(list_->GetItemDrawing(0));
  const struct {
    const char* field;
    int64_t got, want;
  } rows[] = {
      {"page height", to->pageHeight, from->pageHeight},
      {"page width", to->pageWidth, from->pageWidth},
      {"second page height", to->documentHeight, from->pageHeight},
      {"second page width", to->documentWidth, from->pageWidth},
      {"zoom numerator", to->zoomNumerator, 3},
      {"zoom denominator", to->zoomDenominator, 4},
      {"units byte", to->displayUnit, 2},
      {"ruler byte", to->reserved105[0], 0x07},
      {"spacing h", to->gridStepH, 1111},
      {"spacing v", to->gridStepV, 2222},
      {"first step", std::memcmp(reinterpret_cast<const uint8_t*>(to) + 120, reinterpret_cast<const uint8_t*>(from) + 120, 10), 0},
      {"second step", std::memcmp(reinterpret_cast<const uint8_t*>(to) + 136, reinterpret_cast<const uint8_t*>(from) + 136, 10), 0},
  };
  for (const auto& r : rows) EXPECT_EQ(r.got, r.want) << r.field;
  Handle copiedLink = pwbytes::FromSlot<char*>(to->selectionRecord);
  ASSERT_NE(copiedLink, nullptr);
  EXPECT_EQ(pwbytes::FromSlot<char*>(reinterpret_cast<PageLinkRecord*>(*copiedLink)->backgroundDrawing), background);
  EXPECT_EQ(reinterpret_cast<PageLinkRecord*>(*copiedLink)->backgroundId, 42);
  // A new layout takes nothing of another.
  ASSERT_GT(list_->AddLayout(nullptr, 0, kWindowLayoutKind), 0);
  EXPECT_NE(WindowRecordOf(list_->GetItemDrawing(2))->zoomNumerator, 3);
  for (int i = 0; i < 2; ++i) {
    Handle l = pwbytes::FromSlot<char*>(WindowRecordOf(list_->GetItemDrawing(i))->selectionRecord);
    reinterpret_cast<PageLinkRecord*>(*l)->backgroundDrawing = 0;
  }
  pwml_DisposeHandle(background);
}

// With the preferences' fixed-units long set every new layout, copy or not, takes the units byte
// of the ruler-and-grid block; with it clear the drawing keeps its own.
TEST_F(LytApplyViewTest, TheFixedUnitsPreferenceGivesNewLayoutsItsUnits) {
  Handle prefs = pwml_NewHandleClear(872);
  Handle saved = SetPrefsHandle(prefs);
  (*prefs)[752] = 3;
  const struct {
    int32_t fixed;
    bool copy;
    bool takesPrefs;
  } rows[] = {{1, false, true}, {1, true, true}, {0, false, false}};
  for (const auto& r : rows) {
    pwbytes::PutU32LE(*prefs + 284, uint32_t(r.fixed));
    Handle source = list_->List()->count() ? list_->GetItemDrawing(0) : nullptr;
    if (source) WindowRecordOf(source)->displayUnit = 1;
    const int16_t made = list_->AddLayout(r.copy ? source : nullptr, 0, kWindowLayoutKind);
    ASSERT_GT(made, 0);
    const uint8_t units = WindowRecordOf(list_->GetItemDrawing(list_->List()->count() - 1))->displayUnit;
    if (r.takesPrefs) EXPECT_EQ(units, 3) << r.fixed << r.copy;
    else EXPECT_NE(units, 3) << r.fixed << r.copy;
  }
  SetPrefsHandle(saved);
  pwml_DisposeHandle(prefs);
}

// The chart view's layout message: a layout document with a list makes and lists the layout; the
// blank flag with an id moves the blank layout; anything but a live layout document answers 0.
TEST_F(LytApplyViewTest, ApplyViewCommandAddsALayoutThroughTheList) {
  const int before = list_->List()->count();
  const int16_t made = ApplyViewCommand(lyt_, 0, kWindowLayoutKind);
  ASSERT_GT(made, 0);
  EXPECT_EQ(list_->List()->count(), before + 1);
  EXPECT_EQ(list_->GetCurrentId(), made);
  int dummy = 0;
  EXPECT_EQ(ApplyViewCommand(nullptr, 0, kWindowLayoutKind), 0);
  EXPECT_EQ(ApplyViewCommand(&dummy, 0, kWindowLayoutKind), 0) << "not a layout document";
  EXPECT_EQ(list_->List()->count(), before + 1);
}

TEST_F(LytApplyViewTest, TheBlankLayoutIsListedInItsPlaceAndIsNeitherRenamedNorDeleted) {
  UseBlank();
  ASSERT_NE(list_->RebuildList(FALSE), nullptr);
  ASSERT_EQ(list_->List()->count(), 1);
  const QImage plain = list_->Images().GetImage(0);
  EXPECT_EQ(plain.pixelColor(plain.width() / 2, plain.height() / 2), QColor(255, 251, 240));
  EXPECT_EQ(plain.pixelColor(1, 1), QColor(Qt::black));
  const int16_t blank = list_->GetBlankId();
  EXPECT_EQ(blank, edit_->PageId());
  list_->List()->setCurrentRow(0);
  EXPECT_EQ(list_->GetCurrentId(), blank);
  for (UINT id : {kLytCmdEdit, kLytCmdRename, kLytCmdDelete}) EXPECT_FALSE(list_->IsCommandEnabled(id)) << id;
  for (UINT id : {kLytCmdApply, kLytCmdNew, kLytCmdDuplicate}) EXPECT_TRUE(list_->IsCommandEnabled(id)) << id;
  EXPECT_EQ(list_->RenameLayout(blank, QStringLiteral("other")), 0);
  boxes_.clear();
  EXPECT_EQ(list_->DeleteLayout(blank), 0);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], QStringLiteral("ブランクレイアウトは削除できません。"));
  EXPECT_EQ(list_->List()->count(), 1);
  EXPECT_FALSE(list_->List()->item(0)->flags() & Qt::ItemIsEditable);

  // Collected A, blank, B, the list shows A, blank, B.
  const int16_t high = lyt_->CreateLayout(200);
  const int16_t low = lyt_->CreateLayout(3);
  ASSERT_EQ(high, 200);
  ASSERT_EQ(low, 3);
  lyt_->SetBlankLayout(edit_->canvas.get(), 100);
  ASSERT_NE(list_->RebuildList(FALSE), nullptr);
  ASSERT_EQ(list_->List()->count(), 3);
  EXPECT_EQ(list_->GetItemDrawing(0), lyt_->layouts.at(200)->drawing);
  EXPECT_EQ(list_->GetItemDrawing(1), edit_->Record());
  EXPECT_EQ(list_->GetItemDrawing(2), lyt_->layouts.at(3)->drawing);

  // The chart's view naming its blank layout moves it under the new id, the list untouched.
  const int16_t named = AddSlide();
  EXPECT_EQ(list_->AddLayout(nullptr, named, kWindowNotLayoutDocs | kWindowLayoutKind), named);
  EXPECT_EQ(lyt_->blankLayoutId, named);
  EXPECT_EQ(lyt_->layouts.count(100), 0u);
  ASSERT_EQ(lyt_->layouts.count(named), 1u);
  EXPECT_EQ(lyt_->layouts.at(named)->drawing, edit_->Record());
  EXPECT_EQ(WindowRecordOf(edit_->Record())->pageId, named);
  EXPECT_EQ(Page(named)->windowRecord, pwbytes::ToSlot(edit_->Record()));
  EXPECT_EQ(list_->List()->count(), 3);
}

// A right click on the list: its nine positions, each command drawn with its image in order and
// enabled as the command is; the command chosen is carried out.
TEST_F(LytApplyViewTest, TheContextMenuShowsTheImagesAndCarriesOutTheChoice) {
  UseBlank();
  ASSERT_NE(list_->RebuildList(FALSE), nullptr);
  list_->List()->setCurrentRow(0);
  struct Item {
    UINT command;
    int image;
    bool enabled;
  };
  std::vector<Item> items;
  int positions = 0, images = 0;
  auto old = pwui::SetModalHook([&](const pwui::ModalRequest& r) -> std::optional<int> {
    if (r.name != QStringLiteral("PWContextMenu")) return std::nullopt;
    auto* menu = static_cast<PWContextMenu*>(r.dialog);
    images = menu->GetImageList().GetImageCount();
    positions = int(menu->actions().size());
    for (QAction* a : menu->actions())
      if (!a->isSeparator()) {
        const tagPWContextMenuData* record = PWContextMenu::RecordOf(a);
        items.push_back({PWContextMenu::CommandOf(a), record && !a->icon().isNull() ? record->image : -1, a->isEnabled()});
      }
    return int(kLytCmdNew);
  });
  const int before = list_->List()->count();
  QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(10, 10), list_->List()->viewport()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(list_->List()->viewport(), &click);
  pwui::SetModalHook(old);
  EXPECT_EQ(positions, 9);
  EXPECT_EQ(images, 7);
  const UINT order[] = {kLytCmdApply, kLytCmdApplyAll, kLytCmdNew, kLytCmdEdit, kLytCmdDuplicate, kLytCmdRename, kLytCmdDelete};
  ASSERT_EQ(items.size(), 7u);
  list_->List()->setCurrentRow(0);  // the blank layout, as when the menu came up
  for (int i = 0; i < 7; ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(items[i].command, order[i]);
    EXPECT_EQ(items[i].image, i);
    EXPECT_EQ(items[i].enabled, list_->IsCommandEnabled(order[i]) != FALSE);
  }
  EXPECT_FALSE(items[3].enabled) << "the blank layout is not edited";
  EXPECT_EQ(list_->List()->count(), before + 1) << "the new layout chosen";
}

TEST_F(LytApplyViewTest, ADeletedLayoutLeavesTheListTheDocumentAndTheRecord) {
  const int16_t keep = list_->AddLayout(nullptr, 0, kWindowLayoutKind);
  const int16_t gone = list_->AddLayout(nullptr, 0, kWindowLayoutKind);
  ASSERT_GT(gone, keep);
  view_.Changes();
  const int16_t pages = PageCount();
  boxes_.clear();
  ASSERT_EQ(list_->DeleteLayout(gone), 1);
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], QStringLiteral("レイアウト 新規レイアウト 2 を削除しますか?"));
  EXPECT_EQ(list_->List()->count(), 1);
  EXPECT_EQ(lyt_->layouts.count(gone), 0u);
  EXPECT_EQ(Page(gone), nullptr);
  EXPECT_EQ(PageCount(), pages - 1);
  EXPECT_NE(Page(keep), nullptr);
  const auto changes = view_.Changes();
  EXPECT_NE(std::find(changes.begin(), changes.end(), std::make_pair(5, int(gone))), changes.end()) << "told";
}

TEST_F(LytApplyViewTest, ADropOnOrBesideAnotherItemMovesThePageEntryThere) {
  const int16_t a = list_->AddLayout(nullptr, 0, kWindowLayoutKind);
  const int16_t b = list_->AddLayout(nullptr, 0, kWindowLayoutKind);
  const int16_t c = list_->AddLayout(nullptr, 0, kWindowLayoutKind);
  QListWidget* list = list_->List();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(list->window()));
  const auto index = [&](int16_t id) {
    PageEntry* page = nullptr;
    return FindPage(doc_, id, &page);
  };
  const int16_t ia = index(a), ic = index(c);
  ASSERT_LT(ia, ic);
  // c dragged onto a, just beside its icon: the entries of a and b shift up by one.
  list->setCurrentRow(2);
  const QRect target = list->visualItemRect(list->item(0));
  QPoint beside;
  for (int dx = 1; dx <= 5 && beside.isNull(); ++dx)
    if (!list->itemAt(QPoint(target.left() - dx, target.center().y()))) beside = QPoint(target.left() - dx, target.center().y());
  ASSERT_FALSE(beside.isNull());
  ASSERT_TRUE(list_->DropAt(list->viewport()->mapToGlobal(beside)));
  EXPECT_EQ(index(c), ia);
  EXPECT_EQ(index(a), ia + 1);
  EXPECT_EQ(index(b), ia + 2);
  EXPECT_EQ(list_->GetItemDrawing(0), lyt_->layouts.at(c)->drawing);
  EXPECT_EQ(list_->GetCurrentId(), c);
  // The id tables follow: each page is found under its id.
  for (int16_t id : {a, b, c}) EXPECT_EQ(WindowRecordOf(pwbytes::FromSlot<char*>(Page(id)->windowRecord))->pageId, id);
  // Far from every item nothing moves.
  list->setCurrentRow(0);
  EXPECT_FALSE(list_->DropAt(list->viewport()->mapToGlobal(QPoint(590, 390))));
  EXPECT_EQ(index(c), ia);
}

}  // namespace
