/*
 * Checks the tables that SetupWindowsClipboardFormats fills for pasting: which format stands
 * where, its medium and its texts. Both tests begin with a reset, because the setup does its work
 * once and would otherwise leave an earlier result standing. The second test uses a string hook to
 * make one text missing and requires a result of 0 with the other entries still filled.
 */
#include "objects/clipboard_formats.h"

#include <gtest/gtest.h>

#include <QString>

#include "platform/clipboard/clipboard.h"
#include "platform/resources/string_table.h"
#include "platform/win32/clipboard.h"

namespace {

QString Text(const WCHAR* s) { return QString::fromUtf16(s); }

TEST(ClipboardFormats, TablesInTheirOrder) {
  ResetWindowsClipboardFormats();
  ASSERT_EQ(SetupWindowsClipboardFormats(), 1);
  // Registered formats get their numbers at run time, so they are recognised by name and then
  // serve as expected values below.
  const UINT library = GetLibraryClipboardFormat(), drawing = GetDrawingClipboardFormat();
  EXPECT_EQ(pwclipboard::ClipboardFormatName(library), QStringLiteral("CF_PW60Library"));
  EXPECT_EQ(pwclipboard::ClipboardFormatName(drawing), QStringLiteral("CF_PW60Drawing"));
  const struct {
    UINT format;
    DWORD medium;
    const char16_t* name;
  } full[] = {
      {library, TYMED_HGLOBAL, u"PW 5ライブラリの形式"},
      {drawing, TYMED_HGLOBAL, u"PW 5描画要素"},
      {CF_DIB, TYMED_HGLOBAL, u"グラフィック(DIB)"},
      {CF_TIFF, TYMED_HGLOBAL, u"グラフィック(TIFF)"},
      {CF_ENHMETAFILE, TYMED_ENHMF, u"グラフィック(拡張メタファイル)"},
      {CF_METAFILEPICT, TYMED_MFPICT, u"グラフィック(メタファイル)"},
      {CF_TEXT, TYMED_HGLOBAL, u"テキスト"},
  };
  const OLEUIPASTEENTRY* entries = GetPasteEntries();
  for (int i = 0; i < kFullPasteEntries; ++i) {
    EXPECT_EQ(entries[i].fmtetc.cfFormat, full[i].format) << i;
    EXPECT_EQ(entries[i].fmtetc.tymed, full[i].medium) << i;
    EXPECT_EQ(entries[i].fmtetc.dwAspect, DVASPECT_CONTENT);
    EXPECT_EQ(entries[i].fmtetc.lindex, -1);
    EXPECT_EQ(Text(entries[i].lpstrFormatName), QString::fromUtf16(full[i].name)) << i;
  }
  EXPECT_EQ(Text(entries[0].lpstrResultText), Text(entries[0].lpstrFormatName));
  EXPECT_EQ(Text(entries[2].lpstrResultText),
            QStringLiteral("現在クリップボードにあるグラフィックをメタファイルイメージとして貼り付けます。"));
  // Another order and a smaller set: TIFF comes before DIB, and the drawing and text formats are
  // absent.
  const UINT canvas[kCanvasPasteEntries] = {library, CF_TIFF, CF_DIB, CF_ENHMETAFILE,
                                            CF_METAFILEPICT};
  for (int i = 0; i < kCanvasPasteEntries; ++i)
    EXPECT_EQ(GetCanvasPasteEntries()[i].fmtetc.cfFormat, canvas[i]) << i;
  EXPECT_EQ(SetupWindowsClipboardFormats(), 1);  // once
  EXPECT_EQ(GetLibraryClipboardFormat(), library);
}

TEST(ClipboardFormats, MissingStringGivesZeroAndTheRestIsDone) {
  ResetWindowsClipboardFormats();
  pwresources::SetStringHook([](int32_t id) -> std::optional<QString> {
    // An empty string counts as missing, while nullopt leaves the other ids to the normal lookup.
    if (id == 3443) return QString();
    return std::nullopt;
  });
  EXPECT_EQ(SetupWindowsClipboardFormats(), 0);
  pwresources::SetStringHook(nullptr);
  EXPECT_EQ(Text(GetPasteEntries()[6].lpstrFormatName), QStringLiteral("テキスト"));
  EXPECT_EQ(GetPasteEntries()[3].fmtetc.cfFormat, CF_TIFF);
  // Leaves no partly filled table to a later test.
  ResetWindowsClipboardFormats();
}

}  // namespace
