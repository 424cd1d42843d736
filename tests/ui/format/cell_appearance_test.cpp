// The appearance panel of the cell properties dialog, played with an owner that answers for its
// cell value and keeps the change word: how it shows a value's borders and alignment, what it
// writes back, how the border colour button follows the style, and the heading-cell selection.
#include "tests/ui/format/palette_fixture.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QListWidget>

#include "data/cell_color.h"
#include "platform/win32/keys.h"
#include "ui/controls/pw_rich_edit.h"
#include "ui/format/cell_appearance.h"

namespace pwtest {
namespace {

using A = CCPAppearance;
constexpr COLORREF kRed = 0x0000FF;

// Stands in for the dialog: a real window receives the panel's messages, and public members hold
// what the panel changed, so a test can set the state before a step and read it afterwards. The
// window procedure captures this object, which must therefore stay at its address while the window
// exists.
class FakeCellProps : public CellPropsPanelOwner {
 public:
  FakeCellProps() {
    pwmessages::WindowSpec spec;
    spec.width = 600;
    spec.height = 400;
    spec.style = WS_VISIBLE;
    spec.proc = [this](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
      if (message == WM_GET_CELL_VALUE && lParam) {
        // The panel gets the address of the owner's own value, not a copy, so what it writes
        // through that pointer shows up in value.
        ++asked;
        *reinterpret_cast<PWCellInfo**>(lParam) = &value;
        return 1;
      }
      if (message == WM_KEYDOWN) keys.push_back(int(wParam));
      return pwmessages::DefWindowProc(hwnd, message, wParam, lParam);
    };
    widget_ = std::make_unique<pwmessages::NativeWindowWidget>(spec);
    wnd.m_hWnd = widget_->Hwnd();
  }
  HWND GetOwnerWindow() const override { return wnd.m_hWnd; }
  uint32_t* GetChangeFlags() override { return &changes; }
  void EnableApply(BOOL enable) override { applyEnabled = enable; }
  uint8_t GetSelectionFlags() const override { return selection; }
  PWRichEdit* GetSampleWindow() override { return sample; }
  QWidget* Widget() const { return widget_.get(); }

  CWnd wnd;
  PWCellValue value;
  uint32_t changes = 0;
  BOOL applyEnabled = FALSE;
  uint8_t selection = 1;
  PWRichEdit* sample = nullptr;
  int asked = 0;
  std::vector<int> keys;

 private:
  // Declared last, so it is destroyed first: messages sent while the window closes still find
  // value and keys alive.
  std::unique_ptr<pwmessages::NativeWindowWidget> widget_;
};

class AppearancePanelTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    panel_.SetOwner(&owner_);
    ASSERT_TRUE(panel_.Create(owner_.Widget()));
    owner_.Widget()->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(owner_.Widget()));
    Pump();
  }
  // A value with a border word, and a border colour unless none.
  void Show(int32_t borders, std::optional<COLORREF> colour, uint16_t alignment = 0) {
    PWCellValue v;
    v.SetBorders(borders);
    // The border word also tells which lines take the colour, so it has to be the same one given
    // to SetBorders.
    if (colour) v.SetBorderColor(ColorRefToCellColor(*colour), borders);
    if (alignment) v.SetAlignment(alignment);
    owner_.value = v;
    pwmessages::SendMessage(panel_.m_hWnd, WM_SHOW_CELL_VALUE, 0, LPARAM(&owner_.value));
    Pump();
  }
  PWCellValue Collect() {
    // Starts empty, so whatever it holds afterwards came from the panel.
    PWCellValue out;
    pwmessages::SendMessage(panel_.m_hWnd, WM_COLLECT_CELL_VALUE, 0, LPARAM(&out));
    return out;
  }
  QWidget* Item(int id) { return panel_.GetDlgItem(id); }
  // 0 off, 1 on, 2 mixed, as the dialog's check boxes count.
  int Check(int id) {
    const Qt::CheckState state = qobject_cast<QCheckBox*>(Item(id))->checkState();
    return state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0;
  }
  void Click(int id) {
    QWidget* w = Item(id);
    // Near the left edge the click lands on the box or button itself; the middle of a wide item
    // could lie beyond its label.
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
    Pump();
  }
  void ChooseStyle(int style) {
    auto* list = qobject_cast<QListWidget*>(Item(A::kIdStyleList));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(style)).center());
    Pump();
  }
  // The panel is given this owner's address, so the owner is declared first and outlives it.
  FakeCellProps owner_;
  CCPAppearance panel_;
};

TEST_F(AppearancePanelTest, ShowsTheStyleOfTheBorderWord) {
  // A line kind has one hex digit with a bit for each side. 0x1000E is therefore dotted on the
  // left (bit 0) and thin on the other three, which gives no single style (-1), mixed boxes and
  // side choice 1. 0xF0000 has one kind on four sides, and the colour decides between style 2 and
  // the grid's style 1.
  const struct {
    int32_t borders;
    std::optional<COLORREF> colour;
    int style;
    int sides;  // every side box
    int choice;
  } cases[] = {
      {0xF0000, kRed, 2, 1, 0},           // four dotted sides in a colour
      {0xF0000, 0xDCDCDC, 1, 1, 0},       // the same in the grid colour
      {0xF0000, std::nullopt, 1, 1, 0},   // or without a colour
      {0x1000E, kRed, -1, 2, 1},          // left dotted, the others thin
      {0x0F000000, std::nullopt, 0, 1, 0},
      {0xF0, kRed, 5, 1, 0},
      {0x300F, kRed, -1, 2, 1},           // another line kind counts as mixed
  };
  for (const auto& c : cases) {
    Show(c.borders, c.colour);
    EXPECT_EQ(panel_.StyleSelection(), c.style) << std::hex << c.borders;
    for (int id : {A::kIdTop, A::kIdBottom, A::kIdLeft, A::kIdRight}) EXPECT_EQ(Check(id), c.sides) << id;
    EXPECT_EQ(panel_.SideChoice(), c.choice);
    EXPECT_EQ(Item(A::kIdTop)->isEnabled(), c.choice == 1) << "the side boxes follow the radio";
    EXPECT_EQ(owner_.changes & 0x7F, 0u) << "showing clears the panel's bits";
  }
}

TEST_F(AppearancePanelTest, NoBorderOnTheTopAndLeftOnly) {
  Show(0xF, kRed);
  Click(A::kIdSelectedBorders);
  EXPECT_TRUE(Item(A::kIdBottom)->isEnabled());
  Click(A::kIdBottom);
  EXPECT_EQ(Check(A::kIdBottom), 0) << "the mixed state is skipped";
  Click(A::kIdRight);
  ChooseStyle(0);
  // Left and top stay checked and give 3 in the no-border digit; the other two side bits, 0xC,
  // land in the digit above it. The cast is needed because bit 31 makes the signed word negative.
  EXPECT_EQ(uint32_t(Collect().GetBorders()), 0xC3000000u);
  EXPECT_TRUE(owner_.changes & kChangeBorderSides);
  EXPECT_TRUE(owner_.changes & kChangeBorderStyle);
  EXPECT_TRUE(owner_.applyEnabled);
}

TEST_F(AppearancePanelTest, MediumOnAllSidesColoursEverySide) {
  Show(0xF, kRed);
  ChooseStyle(5);
  const PWCellValue v = Collect();
  // Medium replaces the thin lines: 0xF is gone and only 0xF0 remains.
  EXPECT_EQ(uint32_t(v.GetBorders()), 0xF0u);
  EXPECT_TRUE(v.GetFlags() & kCellInfoBorderColors);
  for (int side = 0; side < kBorderSides; ++side) {
    CellColor c;
    v.GetBorderColor(c, int32_t(kBorderSideLines[side]));
    EXPECT_EQ(CellColorToColorRef(c) & 0xFFFFFF, kRed) << side;
  }
  ChooseStyle(1);
  const PWCellValue grid = Collect();
  EXPECT_EQ(uint32_t(grid.GetBorders()), 0u) << "the default line has no line bits";
}

TEST_F(AppearancePanelTest, StylesWithoutColourKeepTheBorderColour) {
  Show(0xF, kRed);
  ASSERT_EQ(panel_.StyleSelection(), 4);
  // A style without colour disables the button but must not lose red, which is kept aside and
  // given back to the button with style 6. The change word is cleared in between, so the colour
  // bit can only come from that second choice.
  ChooseStyle(0);
  EXPECT_FALSE(panel_.BorderColorButton().IsWindowEnabled());
  EXPECT_FALSE(Item(A::kIdColorLabel)->isEnabled());
  EXPECT_EQ(panel_.SavedBorderColor() & 0xFFFFFF, kRed);
  EXPECT_EQ(panel_.ToolTipText(A::kIdBorderColor), QStringLiteral("罫線に色を付けるには、太い線を選択します。"));
  owner_.changes = 0;
  ChooseStyle(6);
  EXPECT_TRUE(panel_.BorderColorButton().IsWindowEnabled());
  EXPECT_EQ(panel_.BorderColorButton().GetColor() & 0xFFFFFF, kRed);
  EXPECT_TRUE(owner_.changes & kChangeBorderColor);
  EXPECT_EQ(panel_.ToolTipText(A::kIdBorderColor), QStringLiteral("選択したセルの罫線の色を選択します。"));
}

TEST_F(AppearancePanelTest, HeadingCellsKeepOnlyTheAlignment) {
  owner_.selection = 2;
  Show(0xF, kRed);
  for (int id : {A::kIdStyleList, A::kIdAllBorders, A::kIdSelectedBorders, A::kIdTop, A::kIdBottom})
    EXPECT_FALSE(Item(id)->isEnabled()) << id;
  EXPECT_FALSE(panel_.BorderColorButton().IsWindowEnabled());
  EXPECT_FALSE(panel_.CellColorButton().IsWindowEnabled());
  for (int id : {A::kIdLeftAlign, A::kIdCentreAlign, A::kIdTopAlign, A::kIdBottomAlign})
    EXPECT_TRUE(Item(id)->isEnabled()) << id;
  owner_.selection = 2;
  // The selection is still headings, yet a mixed border word enables the side boxes that the
  // uniform 0xF left disabled.
  Show(0x1000E, kRed);
  EXPECT_TRUE(Item(A::kIdTop)->isEnabled()) << "mixed borders bring the side boxes back";
}

TEST_F(AppearancePanelTest, CentreAndMiddleWriteTheAlignmentIntoTheSample) {
  PWRichEdit sample;
  ASSERT_TRUE(sample.Create(WS_CHILD | WS_VISIBLE, RECT{0, 300, 200, 340}, &owner_.wnd, 0));
  owner_.sample = &sample;
  // 0x01 and 0x08 are left and top, index 0 on both axes. The two clicks replace them with 0x02
  // and 0x10, hence 0x12 in both the collected value and the owner's.
  Show(0xF, kRed, 0x01 | 0x08);
  EXPECT_EQ(panel_.Horizontal(), 0);
  EXPECT_EQ(panel_.Vertical(), 0);
  Click(A::kIdCentreAlign);
  Click(A::kIdMiddleAlign);
  EXPECT_EQ(owner_.changes & (kChangeHorizontal | kChangeVertical), kChangeHorizontal | kChangeVertical);
  EXPECT_EQ(Collect().GetAlignment(), 0x12);
  EXPECT_EQ(owner_.value.GetAlignment(), 0x12) << "the dialog's value follows for the sample";
  EXPECT_EQ(sample.GetCellFormat(), &owner_.value);
  if (const QByteArray shots = qgetenv("PW_FORMAT_SHEET_SHOTS"); !shots.isEmpty()) {
    ChooseStyle(2);
    // A picture for a person to look at; nothing reads state after it.
    QTest::qWait(200);
    owner_.Widget()->grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/cell-appearance.png"));
  }
  // The sample is a local and dies at the end of this test, before the owner, so the owner's
  // pointer to it is cleared first.
  owner_.sample = nullptr;
}

TEST_F(AppearancePanelTest, EscapeAndReturnGoToTheDialog) {
  Show(0xF, kRed);
  QWidget* list = Item(A::kIdStyleList);
  // Focus is put in a child of the panel, so the keys reach the owner only if they are handed up
  // from there, in the order pressed.
  list->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(list, Qt::Key_Escape);
  QTest::keyClick(list, Qt::Key_Return);
  Pump();
  EXPECT_EQ(owner_.keys, (std::vector<int>{VK_ESCAPE, VK_RETURN}));
}

}  // namespace
}  // namespace pwtest
