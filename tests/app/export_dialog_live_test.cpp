// The File menu's image export, started as pw7 starts: a text typed on the page, the menu item
// clicked on the real menu bar, the export dialog worked with keys and the mouse (type list,
// name, Save), and the file read back with readers of its own format (pdftotext and pdffonts,
// Ghostscript).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "app/main_frame.h"
#include "objects/canvas_win.h"
#include "objects/object_list.h"
#include "output/export_dialog.h"
#include "output/win_export.h"
#include "platform/profile/profile.h"
#include "platform/messages/dispatch.h"
#include "platform/richedit/rich_edit_control.h"
#include "tests/app/started_program_menus.h"
#include "text/editor/win_core_rich_edit.h"
#include "ui/format/palette_bar.h"
#include "draw/page_coords.h"
#include "views/drawing_wnd.h"
#include "views/drawing_wnd_input.h"
#include "tests/support/wait_until.h"
#include "tests/support/mouse_drag.h"

namespace {


// A tool of the system's: its exit code and output; -1 when it is not installed.
int RunTool(const QString& name, const QStringList& args, QString* out) {
  const QString program = QStandardPaths::findExecutable(name);
  if (program.isEmpty()) return -1;
  QProcess p;
  p.start(program, args);
  if (!p.waitForFinished(60000)) return -1;
  *out = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
  return p.exitCode();
}

class ExportDialogLive : public pwtest::StartedProgramMenus {
 protected:
  void Click(QPoint at) {
    QWidget* widget = Wnd()->GetWidget();
    pwtest::ClickWithTimedRelease(widget, at);
  }
  QPoint AtPoints(int32_t v, int32_t h) {
    Point p{};
    LPtToPt(Wnd()->GetCanvas()->GetPort(), LPoint{v * 256, h * 256}, &p, Point{0, 0});
    return QPoint(p.h, p.v);
  }
  // A rich text typed at the page point, its editor closed by a click elsewhere.
  bool TypeText(const char* text) {
    auto* canvas = dynamic_cast<CPWCanvasWin*>(Wnd()->GetCanvas());
    if (!canvas) return false;
    const QPoint at = AtPoints(620, 60);
    const LPoint point{at.y(), at.x()};
    canvas->CreateTextAtPoint(&point);
    Settle();
    pwrichedit::RichEditControl* editor = pwrichedit::RichEditOf(WinCoreRichEdit::Editor().Hwnd());
    if (!editor || !editor->isVisible()) return false;
    QTest::keyClicks(editor, QString::fromLatin1(text));
    Settle();
    Main()->GetPaletteBar()->SetCurrentTool(kToolSelection);
    Click(AtPoints(740, 560));
    return !editor->isVisible();
  }
  // Chooses File > Export > Image and works the dialog that opens: the type by keys, the name
  // typed, Enter. What the dialog showed is kept.
  bool ExportThroughTheMenu(int filterIndex, const QString& path) { return ExportThroughTheMenu(filterIndex, {}, path); }
  // The same with the type named by a word of its entry in the list (the raster types' places
  // follow the encoders').
  bool ExportThroughTheMenu(int filterIndex, const QString& typeWord, const QString& path) {
    ExportChoices choices;
    choices.typeWord = typeWord;
    choices.seen = [this](QFileDialog& dialog) {
      auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
      typesShown_.clear();
      for (int i = 0; types && i < types->count(); ++i) typesShown_ << types->itemText(i);
      if (auto* summary = dialog.findChild<QLabel*>(QStringLiteral("pwExport%1").arg(kExportSummaryText)))
        summary_ = summary->text();
      title_ = dialog.windowTitle();
      const QByteArray shots = qgetenv("PW_LIVE_SHOTS");
      if (!shots.isEmpty()) dialog.grab().save(QString::fromUtf8(shots + "/h145-export-dialog.png"));
    };
    return LiveProgram::ExportThroughTheMenu(filterIndex, path, choices);
  }

  QString summary_, title_;
  QStringList typesShown_;
};

// The first bytes of a file; empty when it cannot be read.
QByteArray Head(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.read(8) : QByteArray();
}

TEST_F(ExportDialogLive, TheFileMenuExportsThePageWithItsTextToAPdfAndAnEps) {
  ASSERT_TRUE(StartWithSample());
  ASSERT_TRUE(TypeText("Exported words"));
  struct Row {
    int filterIndex;
    const char* name;
  };
  for (const Row& row : {Row{2, "page.pdf"}, Row{1, "page.eps"}}) {
    const QString path = dir_.filePath(QString::fromLatin1(row.name));
    // The dialog opens in the folder of the last export.
    pwprofile::WriteProfileString(QString::fromLatin1(kExportSection), "Export_Path", dir_.path() + u'/');
    ASSERT_TRUE(ExportThroughTheMenu(row.filterIndex, QString::fromLatin1(row.name))) << row.name;
    EXPECT_EQ(title_, QStringLiteral("イメージのエクスポート"));
    EXPECT_TRUE(summary_.startsWith(QStringLiteral("イメージのサイズ :\t"))) << summary_.toStdString();
    ASSERT_TRUE(QFile::exists(path)) << row.name << " " << ::testing::PrintToString(boxes_);
    QString out;
    if (row.filterIndex == 2) {
      // The typed text's font (the Japanese default face, drawn by a TrueType font) is embedded:
      // the text is text, no outline.
      if (RunTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &out) >= 0) {
        EXPECT_TRUE(out.contains(QStringLiteral("Quarterly Sales"))) << out.toStdString();
        EXPECT_TRUE(out.contains(QStringLiteral("Exported words"))) << out.toStdString();
      }
      if (RunTool(QStringLiteral("pdffonts"), {path}, &out) >= 0) {
        EXPECT_TRUE(out.contains(QStringLiteral("LiberationSans"))) << "an embedded font: " << out.toStdString();
      }
      QFile pdf(path);
      ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
      EXPECT_FALSE(pdf.readAll().contains("% Outline Text"));
    } else {
      QFile eps(path);
      ASSERT_TRUE(eps.open(QIODevice::ReadOnly));
      EXPECT_TRUE(eps.readAll().contains("(Exported words) "));
      const QString png = dir_.filePath(QStringLiteral("page-eps.png"));
      const int status = RunTool(QStringLiteral("gs"),
                                 {"-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-dEPSCrop", "-r72", "-sDEVICE=png16m",
                                  "-sOutputFile=" + png, path},
                                 &out);
      if (status >= 0) {
        EXPECT_EQ(status, 0) << out.toStdString();
        EXPECT_FALSE(QImage(png).isNull());
      }
    }
    const QByteArray shots = qgetenv("PW_LIVE_SHOTS");
    if (!shots.isEmpty()) QFile::copy(path, QString::fromUtf8(shots + "/h145-") + QString::fromLatin1(row.name));
  }
}

// A name typed with the extension of another type than the list shows chooses that type; a name
// without a type's extension takes the listed type's: the file is what its name says.
TEST_F(ExportDialogLive, TheTypedNameAndTheWrittenTypeAgree) {
  ASSERT_TRUE(StartWithSample());
  struct Row {
    int filterIndex;
    const char* typeWord;  // a word of the listed type's entry, for the raster types
    const char* typed;
    const char* written;
    const char* magic;
  };
  const Row rows[] = {
      {2, "", "out.png", "out.png", "\x89PNG"},          // the list says PDF
      {1, "", "page.pdf", "page.pdf", "%PDF"},           // the list says EPS
      {0, "png", "chart", "chart.png", "\x89PNG"},       // no extension
      {2, "", "notes.txt", "notes.txt.pdf", "%PDF"},     // an extension of no type
      {0, "png", "photo.jpg", "photo.jpg", "\xFF\xD8\xFF"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.typed);
    pwprofile::WriteProfileString(QString::fromLatin1(kExportSection), "Export_Path", dir_.path() + u'/');
    ASSERT_TRUE(ExportThroughTheMenu(row.filterIndex, QString::fromLatin1(row.typeWord), QString::fromLatin1(row.typed)));
    Settle();
    const QString written = dir_.filePath(QString::fromLatin1(row.written));
    EXPECT_TRUE(Head(written).startsWith(QByteArray(row.magic))) << Head(written).toHex().toStdString() << " in "
                                                                 << typesShown_.join(u'|').toStdString();
    if (QString::fromLatin1(row.written) != QString::fromLatin1(row.typed)) {
      EXPECT_FALSE(QFile::exists(dir_.filePath(QString::fromLatin1(row.typed))));
    }
  }
}

}  // namespace
