// The show-values dialog over a drawing window that hands it chosen value-label records: its lists
// by chart type, the rotation rules and what each edit leaves in the records.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/bytes.h"
#include "platform/uisink/uisink.h"
#include "views/drawing_wnd.h"
#include "views/show_values_dlg.h"
#include "tests/support/wait_until.h"

namespace {

using D = CShowValuesDlg;
using Record = std::vector<uint8_t>;

// A drawing window without a canvas whose value-label records are the test's.
class ValuesWnd : public CDrawingWnd {
 public:
  // The id is logged before the lookup, so a read that fails is logged too. The copy takes 60
  // bytes, so each Record put in the map must be at least that long; an id without a record
  // returns FALSE and leaves out untouched.
  BOOL GetChartSettingsRecord(int16_t id, void* out) override {
    read.push_back(id);
    auto it = records.find(id);
    if (it == records.end()) return FALSE;
    std::memcpy(out, it->second.data(), 60);
    return TRUE;
  }
  // Only the id is kept, and records stays as the test set it. The edited bytes are therefore
  // checked through the dialog's BaseRecord and OverlayRecord.
  BOOL SetChartLabelRecord(int16_t, int16_t id, const void*) override {
    written.push_back(id);
    return TRUE;
  }
  std::map<int16_t, Record> records;
  std::vector<int16_t> read, written;
};

// Position, text and rotation are single bytes at 32 to 34, the flags are 32 bits at 52, and the
// wide rotation is 16 bits at 58, which ends the record exactly at byte 60. The rest stays zero.
Record MakeRecord(int8_t position, int8_t text, int8_t rotation, uint32_t flags = 0, int16_t wide = 0) {
  Record r(60, 0);
  r[32] = uint8_t(position);
  r[33] = uint8_t(text);
  r[34] = uint8_t(rotation);
  pwbytes::PutU32LE(r.data() + 52, flags);
  pwbytes::PutU16LE(r.data() + 58, uint16_t(wide));
  return r;
}

QStringList Entries(D& d, int id) {
  QStringList out;
  auto* list = qobject_cast<QComboBox*>(d.GetDlgItem(id));
  for (int i = 0; list && i < list->count(); ++i) out << list->itemText(i);
  return out;
}

class ShowValuesDlgTest : public ::testing::Test {
 protected:
  // The hook refers to locals of Run, so it must not outlive that call; this also covers a Run
  // left by an exception.
  void TearDown() override { pwui::SetModalHook(nullptr); }
  // Runs the dialog while work drives it; its end unless work ended it: Cancel.
  intptr_t Run(int32_t type, int32_t overlay, const std::function<void(D&)>& work) {
    D dialog(type, overlay, nullptr, &wnd_);
    bool ran = false;
    // The hook is called from within DoModal and does all the driving there, so the dialog exists
    // and is exposed before work touches its controls.
    pwui::SetModalHook([&](const pwui::ModalRequest& request) -> std::optional<int> {
      if (request.dialog != &dialog) return std::nullopt;
      ran = true;
      EXPECT_EQ(request.resourceId, int(kShowValuesTemplate));
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.GetSafeWidget(), pwtest::kLiveDeadlineMs));
      work(dialog);
      return IDCANCEL;
    });
    const intptr_t result = dialog.DoModal();
    // The hook holds dialog, ran and work by reference, so it is removed before they go out of
    // scope.
    pwui::SetModalHook(nullptr);
    // The expectations in work run only inside the hook. Without this check, a dialog that never
    // came up would let the test pass with nothing tested.
    EXPECT_TRUE(ran);
    return result;
  }
  // An entry chosen as a person chooses it: the list focused, the entry reached with the keys.
  static void Choose(D& d, int id, int index) {
    auto* list = qobject_cast<QComboBox*>(d.GetDlgItem(id));
    ASSERT_NE(list, nullptr) << id;
    list->setFocus();
    // With nothing selected the index is -1, and one Down brings the list to an entry before the
    // loops count. The loops stop after 12 keys, so a list that refuses to move fails the
    // assertion below instead of hanging.
    if (list->currentIndex() < 0) QTest::keyClick(list, Qt::Key_Down);
    for (int i = 0; i < 12 && list->currentIndex() < index; ++i) QTest::keyClick(list, Qt::Key_Down);
    for (int i = 0; i < 12 && list->currentIndex() > index; ++i) QTest::keyClick(list, Qt::Key_Up);
    ASSERT_EQ(list->currentIndex(), index);
  }
  // Gives -1 when no entry is selected. The id must belong to a combo box, as the cast is not
  // checked.
  static int Current(D& d, int id) { return qobject_cast<QComboBox*>(d.GetDlgItem(id))->currentIndex(); }
  static void Click(D& d, int id) {
    QWidget* w = d.GetDlgItem(id);
    ASSERT_NE(w, nullptr) << id;
    // The click lands near the left edge because a check box reacts on its box and label, not on
    // the empty space to their right.
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(4, w->height() / 2));
  }
  // Shared by all Run calls of one test, so the logs add up across them; each test gets a new one.
  ValuesWnd wnd_;
};

// The same type can use different records by role: 18 uses 75 as the base chart and 244 as an
// overlay, while 41 uses 222 for both. Kind 0 with record 0 means the type has no value labels in
// that role, as with 49 as an overlay.
TEST(ValueLabelKind, KindsAndRecordsFollowTheTypeTable) {
  struct Case {
    int32_t type;
    bool overlay;
    int16_t kind, record;
  } cases[] = {
      {2, false, 92, 75},  {18, true, 92, 244}, {49, false, 92, 75}, {49, true, 0, 0},   {3, false, 93, 76},
      {62, true, 93, 243}, {75, false, 93, 76}, {76, true, 0, 0},    {19, false, 94, 77}, {38, true, 94, 77},
      {41, false, 101, 222}, {41, true, 101, 222}, {8, false, 0, 0}, {4, true, 0, 0},
  };
  for (const Case& c : cases) {
    const ValueLabelKind k = ValueLabelKindOf(c.type, c.overlay);
    EXPECT_EQ(k.kind, c.kind) << c.type << " " << c.overlay;
    EXPECT_EQ(k.recordId, c.record) << c.type << " " << c.overlay;
  }
}

// With position 2 and byte rotation 3, wide code 4 is ignored while flags is 0 and wins when it is
// 1. Code 192 does not fit the signed byte, so it can only come from the wide field. Position 20
// gives 1 whatever both fields hold.
TEST(ValueLabelRotation, TheWideCodeCountsWhenValidAndTheCursorReadsUpright) {
  struct Case {
    int8_t position, rotation;
    uint32_t flags;
    int16_t wide;
    int32_t expected;
  } cases[] = {
      {2, 3, 0, 4, 3}, {2, 3, 1, 4, 4}, {2, 1, 1, 192, 192}, {20, 3, 1, 4, 1}, {1, 110, 0, 0, 110},
  };
  for (const Case& c : cases) {
    const Record r = MakeRecord(c.position, 1, c.rotation, c.flags, c.wide);
    EXPECT_EQ(D::RotationOf(r.data()), c.expected) << int(c.position) << " " << int(c.rotation);
  }
}

// A stacked bar offers totals and the cumulative texts; a line chart neither, and it has no
// overlay selector.
TEST_F(ShowValuesDlgTest, TheListsFollowTheChartType) {
  const QStringList common = {"値", "パーセント", "カテゴリ", "値(パーセント)", "カテゴリ(パーセント)", "カテゴリ(値)"};
  wnd_.records[75] = MakeRecord(3, 9, 2, kValueLabelTotals);
  Run(18, 0, [&](D& d) {
    EXPECT_EQ(d.GetWindowText(), QStringLiteral("値の表示"));
    EXPECT_EQ(Entries(d, D::kIdPosition),
              QStringList({"なし", "始点", "中", "端", "外側", "カーソルの場所"}));
    EXPECT_EQ(Entries(d, D::kIdText), common + QStringList({"累計", "累計(パーセント)", "カテゴリ(累計)"}));
    EXPECT_EQ(Entries(d, D::kIdRotation), QStringList({" 0 度", " 90 度", " 180 度", " 270 度"}));
    EXPECT_TRUE(d.GetDlgItem(D::kIdTotals)->isEnabled());
    EXPECT_TRUE(d.IsDlgButtonChecked(D::kIdTotals));
    EXPECT_EQ(Current(d, D::kIdPosition), 2);
    EXPECT_EQ(Current(d, D::kIdText), 6);  // code 9: the first cumulative text
    EXPECT_EQ(Current(d, D::kIdRotation), 1);
    EXPECT_TRUE(d.GetDlgItem(D::kIdChart)->isHidden());
    EXPECT_TRUE(d.GetDlgItem(D::kIdOtherEdit)->isHidden());
    EXPECT_FALSE(d.GetDlgItem(D::kIdApply)->isEnabled());
  });
  wnd_.records[76] = MakeRecord(6, 6, 1);
  Run(3, 0, [&](D& d) {
    EXPECT_EQ(Entries(d, D::kIdPosition), QStringList({"なし", "上", "下", "左", "右", "重ねる", "カーソルの場所"}));
    EXPECT_EQ(Entries(d, D::kIdText), common);
    EXPECT_FALSE(d.GetDlgItem(D::kIdTotals)->isEnabled());
    EXPECT_EQ(Current(d, D::kIdPosition), 5);
    EXPECT_EQ(Current(d, D::kIdText), 5);
  });
  // A type without a record: empty lists, nothing read.
  wnd_.read.clear();
  Run(8, 0, [&](D& d) {
    EXPECT_TRUE(Entries(d, D::kIdPosition).isEmpty());
    EXPECT_TRUE(Entries(d, D::kIdText).isEmpty());
  });
  // Failed reads are logged as well, so an empty log means the dialog never asked for a record.
  EXPECT_TRUE(wnd_.read.empty());
}

// The cursor location turns the rotation to 0 degrees, and it stays there.
TEST_F(ShowValuesDlgTest, TheCursorLocationForcesRotationZeroAndKeepsIt) {
  wnd_.records[75] = MakeRecord(2, 1, 3, kValueLabelWideRotationValid, 3);
  Run(2, 0, [&](D& d) {
    EXPECT_EQ(Current(d, D::kIdRotation), 2);
    Choose(d, D::kIdPosition, 5);
    // The cursor location is stored as 20, not as a number next to its entry index 5.
    EXPECT_EQ(d.BaseRecord()[32], 20);
    EXPECT_EQ(Current(d, D::kIdRotation), 0);
    EXPECT_EQ(d.BaseRecord()[34], 1);
    // This record's flag makes the wide code count, so both rotation fields have to be reset; a 3
    // left here would count again once the position moved off the cursor.
    EXPECT_EQ(pwbytes::GetI16LE(d.BaseRecord() + 58), 1);
    // The list is already at entry 0, so this sends no key and only sets the focus. The Down that
    // follows is the edit that must be turned back.
    Choose(d, D::kIdRotation, 0);
    QTest::keyClick(d.GetDlgItem(D::kIdRotation), Qt::Key_Down);
    EXPECT_EQ(Current(d, D::kIdRotation), 0);
    EXPECT_EQ(d.BaseRecord()[34], 1);
    EXPECT_TRUE(d.GetDlgItem(D::kIdApply)->isEnabled());
    EXPECT_TRUE(d.Changed());
  });
}

// Each edit's code at its offset, in a table of (list, entry, offset, code).
TEST_F(ShowValuesDlgTest, EditsStoreTheirCodes) {
  // Entries count from 0, and a code depends on the type as well: text entry 6 is code 9 for type
  // 18 but 8 for type 41. Rotation entry 3 appears twice because one edit must reach both the byte
  // at 34 and the wide code at 58.
  struct Case {
    int32_t type;
    int list, entry, at, code;
  } cases[] = {
      {18, D::kIdText, 5, 33, 6},  {18, D::kIdText, 8, 33, 11}, {18, D::kIdText, 6, 33, 9},
      {41, D::kIdText, 5, 33, 7},  {41, D::kIdText, 6, 33, 8},  {2, D::kIdRotation, 3, 34, 4},
      {2, D::kIdRotation, 3, 58, 4}, {3, D::kIdPosition, 5, 32, 6}, {41, D::kIdPosition, 1, 32, 2},
  };
  for (const Case& c : cases) {
    // Every record starts with code 1, which no case expects, so a match can only come from the
    // edit.
    wnd_.records = {{75, MakeRecord(1, 1, 1)}, {76, MakeRecord(1, 1, 1)}, {222, MakeRecord(1, 1, 1)}};
    Run(c.type, 0, [&](D& d) {
      Choose(d, c.list, c.entry);
      const uint8_t* r = d.BaseRecord();
      const int got = c.at == 58 ? pwbytes::GetI16LE(r + 58) : int(int8_t(r[c.at]));
      EXPECT_EQ(got, c.code) << c.type << " " << c.list << " " << c.entry;
    });
  }
}

TEST_F(ShowValuesDlgTest, TotalsSetAndClearTheirFlag) {
  // Bit 0x10 stands for flags the check box does not own: setting totals gives 0x10 | 0x02 = 0x12,
  // and clearing it must bring back 0x10.
  wnd_.records[75] = MakeRecord(2, 1, 1, 0x10);
  Run(17, 0, [&](D& d) {
    Click(d, D::kIdTotals);
    EXPECT_EQ(pwbytes::GetU32LE(d.BaseRecord() + 52), 0x12u);
    Click(d, D::kIdTotals);
    EXPECT_EQ(pwbytes::GetU32LE(d.BaseRecord() + 52), 0x10u);
  });
}

// An angle code above 100 goes to the hidden edit and leaves the rotation unselected.
TEST_F(ShowValuesDlgTest, AnAngleCodeGoesToTheHiddenEdit) {
  // The byte rotation is 1, which would select entry 0, so the selection of -1 below shows that
  // the wide code was the one used.
  wnd_.records[75] = MakeRecord(2, 1, 1, kValueLabelWideRotationValid, 147);
  Run(2, 0, [&](D& d) {
    EXPECT_EQ(d.GetDlgItemText(D::kIdOtherEdit), QStringLiteral("45"));
    EXPECT_TRUE(d.GetDlgItem(D::kIdOtherEdit)->isHidden());
    EXPECT_EQ(Current(d, D::kIdRotation), -1);
  });
}

// With an overlay, the selector switches the lists and the record edited; the overlay's cursor
// location resets its own rotation, whatever the base's position is.
TEST_F(ShowValuesDlgTest, TheOverlaySelectorEditsTheOverlayRecord) {
  wnd_.records[75] = MakeRecord(3, 1, 2);
  wnd_.records[222] = MakeRecord(1, 1, 3);
  Run(2, 41, [&](D& d) {
    ASSERT_FALSE(d.GetDlgItem(D::kIdChart)->isHidden());
    EXPECT_EQ(Entries(d, D::kIdChart), QStringList({"基本グラフ", "オーバーレイグラフ"}));
    Choose(d, D::kIdChart, 1);
    EXPECT_EQ(d.Editing(), D::kEditingOverlay);
    EXPECT_EQ(Entries(d, D::kIdPosition), QStringList({"なし", "外側", "カーソルの場所"}));
    // The flags are 0 here, so the overlay's byte code 3 counts and selects entry 2; the base's
    // code 2 would have selected entry 1.
    EXPECT_EQ(Current(d, D::kIdRotation), 2);
    Choose(d, D::kIdText, 5);
    EXPECT_EQ(d.OverlayRecord()[33], 7);
    Choose(d, D::kIdPosition, 2);
    EXPECT_EQ(d.OverlayRecord()[34], 1);
    // The base keeps the text 1 and rotation 2 it was made with, which shows that the edits went
    // to the overlay's record alone.
    EXPECT_EQ(d.BaseRecord()[33], 1);
    EXPECT_EQ(d.BaseRecord()[34], 2);
  });
  // An overlay of type 4 counts as none.
  Run(2, 4, [&](D& d) {
    EXPECT_FALSE(d.HasOverlay());
    EXPECT_TRUE(d.GetDlgItem(D::kIdChart)->isHidden());
  });
}

TEST_F(ShowValuesDlgTest, OKWithoutChangesWritesNothing) {
  wnd_.records[75] = MakeRecord(2, 1, 1);
  Run(2, 0, [&](D& d) { Click(d, IDOK); });
  // Each write is logged whatever it contains, so OK may not even store an unchanged record again.
  EXPECT_TRUE(wnd_.written.empty());
}

}  // namespace
