/*
 * Checks the scrap calls against the Qt clipboard in both directions: text put by the toolbox is
 * read by Qt, and text set by Qt comes back through pwml_GetScrap in code page 932. The clipboard
 * is shared by the whole process, so the fixture empties it before and after each test and checks
 * that no window still holds it open.
 */
#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <cstring>

#include "platform/clipboard/clipboard.h"
#include "platform/codepage/codepage.h"
#include "platform/globalmem/globalmem.h"
#include "tests/support/test_support.h"
#include "toolbox/pwml.h"

namespace {

constexpr ScrapType kText = 0x54455854;
constexpr ScrapType kPict = 0x50494354;

class Scrap : public ::testing::Test {
 protected:
  void SetUp() override {
    pwtest::RestartToolbox();
    ASSERT_EQ(pwml_ZeroScrap(), 0);
  }
  void TearDown() override {
    EXPECT_EQ(pwclipboard::GetOpenClipboardWindow(), 0u) << "never left open";
    pwml_ZeroScrap();
  }
  static QByteArray Bytes(Handle h) { return QByteArray(*h, pwml_GetHandleSize(h)); }
};

TEST_F(Scrap, PutThenGetTheTextBlock) {
  const QByteArray text = pwcodepage::FromUnicode(932, u"グラフ1");
  // Three two-byte characters and one single byte make 7, so with the zero 8 bytes go in and 8
  // must come back.
  const QByteArray withZero = text + '\0';
  ASSERT_EQ(pwml_PutScrap(int32_t(withZero.size()), kText, withZero.constData()), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringView(u"グラフ1").toString());

  // One byte is too small for the text, so pwml_GetScrap has to resize the handle itself.
  Handle h = pwml_NewHandle(1);
  int32_t offset = 99;
  EXPECT_EQ(pwml_GetScrap(h, kText, &offset), withZero.size());
  EXPECT_EQ(offset, 0);
  EXPECT_EQ(Bytes(h), withZero);
  EXPECT_EQ(pwml_GetScrap(h, kText, nullptr), withZero.size()) << "offset may be null";
}

TEST_F(Scrap, TextFromAnotherProgramComesInTheSystemBlock) {
  QGuiApplication::clipboard()->setText(QStringView(u"データ").toString());
  Handle h = pwml_NewHandle(0);
  const int32_t n = pwml_GetScrap(h, kText, nullptr);
  EXPECT_EQ(n, 7) << "three two-byte characters and the zero";
  EXPECT_EQ(Bytes(h), pwcodepage::FromUnicode(932, u"データ") + '\0');
}

TEST_F(Scrap, NoDataOfTheTypeAsked) {
  const char text[] = "abc";
  ASSERT_EQ(pwml_PutScrap(4, kText, text), 0);
  Handle h = pwml_NewHandle(2);
  (*h)[0] = 'x';
  // The 5, like the 'x' above, is a marker: a failed read must change neither offset, size nor
  // content.
  int32_t offset = 5;
  EXPECT_EQ(pwml_GetScrap(h, kPict, &offset), -102);
  EXPECT_EQ(pwml_GetHandleSize(h), 2) << "left untouched";
  EXPECT_EQ((*h)[0], 'x');
  EXPECT_EQ(offset, 5);
  EXPECT_EQ(pwml_GetScrap(nullptr, kText, &offset), -102);
  Handle empty = pwml_NewHandle(4);
  pwml_EmptyHandle(empty);
  EXPECT_EQ(pwml_GetScrap(empty, kText, &offset), -102) << "a handle with no block";

  ASSERT_EQ(pwml_ZeroScrap(), 0);
  EXPECT_EQ(pwml_GetScrap(h, kText, &offset), -102) << "nothing on the clipboard";
  EXPECT_EQ(pwml_GetHandleSize(h), 2);
}

TEST_F(Scrap, PutRefusesOtherTypesAndLeavesTheClipboard) {
  const char text[] = "keep";
  ASSERT_EQ(pwml_PutScrap(5, kText, text), 0);
  EXPECT_EQ(pwml_PutScrap(3, kPict, "pic"), -100);
  EXPECT_EQ(pwml_PutScrap(3, kText, nullptr), -100);
  EXPECT_EQ(pwml_PutScrap(-1, kText, text), -100);
  Handle h = pwml_NewHandle(0);
  // Four letters and the zero are still there, so a refused put returns before it empties the
  // clipboard.
  EXPECT_EQ(pwml_GetScrap(h, kText, nullptr), 5);
  EXPECT_EQ(Bytes(h), QByteArray("keep", 5));
}

TEST_F(Scrap, OnlyTheCountedBytesArePut) {
  // No zero is added: the caller counts it or not.
  ASSERT_EQ(pwml_PutScrap(3, kText, "abcdef"), 0);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("abc"));
}

TEST_F(Scrap, AClipboardHeldOpenByAnotherWindow) {
  ASSERT_TRUE(pwclipboard::OpenClipboard(0x7001));
  Handle h = pwml_NewHandle(0);
  // Each call has its own status for a clipboard it cannot open: -100, -102 and -36.
  EXPECT_EQ(pwml_PutScrap(2, kText, "a"), -100);
  EXPECT_EQ(pwml_GetScrap(h, kText, nullptr), -102);
  EXPECT_EQ(pwml_ZeroScrap(), -36);
  // TearDown expects no open window, so the clipboard is closed here.
  ASSERT_TRUE(pwclipboard::CloseClipboard());
}

}  // namespace
