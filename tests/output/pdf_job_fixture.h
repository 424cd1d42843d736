#pragma once
// A page with a PDF job open on it: the document's colour table, the libharu document and page of
// the PDF driver, the page's content stream as text and as operator lines, the file written, and
// the checks of the written file by qpdf, poppler's tools and poppler-qt6.
#include <gtest/gtest.h>
#include <hpdf.h>
#include <hpdf_pages.h>
#include <hpdf_streams.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <poppler-qt6.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/core_vars.h"
#include "document/file_command.h"
#include "draw/patterns.h"
#include "model/doc_record.h"
#include "core/document_bridge.h"
#include "output/pdf_driver.h"
#include "output/pdf_fonts.h"
#include "output/pdf_painter.h"
#include "output/picture_conversion.h"
#include "platform/registry/registry.h"
#include "tests/objects/selection_fixture.h"

namespace pwtest {

// The content stream as lines of one operator each, its operands before it ("72 36 m"); a
// comment is a line of its own ("% Rect").
inline std::vector<std::string> ContentOperators(const std::string& s) {
  std::vector<std::string> out;
  std::string pending;
  size_t i = 0;
  auto add = [&](const std::string& token) { pending += pending.empty() ? token : " " + token; };
  while (i < s.size()) {
    const char c = s[i];
    if (std::isspace(static_cast<unsigned char>(c))) {
      ++i;
    } else if (c == '%') {
      const size_t end = s.find_first_of("\r\n", i);
      out.push_back(s.substr(i, end == std::string::npos ? std::string::npos : end - i));
      i = end == std::string::npos ? s.size() : end;
    } else if (c == '[' || c == '<' || c == '(') {
      const char close = c == '[' ? ']' : c == '<' ? '>' : ')';
      const size_t end = s.find(close, i);
      std::string token = s.substr(i, end - i + 1);
      // "[24 8 ]" and "[24 8]" are one array.
      if (c == '[')
        while (token.size() > 2 && token[token.size() - 2] == ' ') token.erase(token.size() - 2, 1);
      add(token);
      i = end + 1;
    } else {
      size_t end = i;
      while (end < s.size() && !std::isspace(static_cast<unsigned char>(s[end])) && s[end] != '[' && s[end] != '<' &&
             s[end] != '(' && s[end] != '%')
        ++end;
      const std::string token = s.substr(i, end - i);
      i = end;
      const bool operand = std::isdigit(static_cast<unsigned char>(token[0])) || token[0] == '-' || token[0] == '.' ||
                           token[0] == '/';
      add(token);
      if (!operand) {
        out.push_back(pending);
        pending.clear();
      }
    }
  }
  return out;
}

// A program of the system, or empty when it is not installed.
inline QString Tool(const char* name) { return QStandardPaths::findExecutable(QString::fromLatin1(name)); }

inline QString RunTool(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
  QProcess p;
  p.start(program, arguments);
  p.waitForFinished(60000);
  if (exitCode) *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
}

class PdfJobFixture : public PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    loadedPatterns_ = gPatternTable == nullptr;
    LoadPatternTable();
    Record()->pageHeight = 792 * 256;
    Record()->pageWidth = 612 * 256;
    doc_ = pwml_NewHandleClear(sizeof(DocRecord));
    table_ = pwml_NewHandleClear(2 + kMinColorCount * kDocColorEntrySize);
    ASSERT_TRUE(doc_ && table_);
    pwbytes::PutU16LE(*table_, uint16_t(kMinColorCount));
    DocRecordOf(doc_)->colorTable = pwbytes::ToSlot(table_);
    Record()->docRecord = pwbytes::ToSlot(doc_);
    SetCurrentCanvasPort(port_);
    ASSERT_TRUE(dir_.isValid());
    path_ = dir_.filePath(QStringLiteral("page.pdf")).toStdString();
    SetFile(path_);
  }
  void TearDown() override {
    if (open_) pwoutput::PDFDriverProc(pwoutput::kDriverClose, port_, &context_);
    if (id_) pwregistry::Unregister(id_);
    Record()->docRecord = 0;
    SetCurrentCanvasPort(nullptr);
    pwml_DisposeHandle(doc_);
    pwml_DisposeHandle(table_);
    // A table this test loaded goes with it: a later toolbox restart would leave it stale.
    if (loadedPatterns_ && gPatternTable) {
      pwml_DisposeHandle(gPatternTable);
      gPatternTable = nullptr;
    }
    PageFixture::TearDown();
  }
  void SetColour(int index, int16_t r, int16_t g, int16_t b) {
    char* entry = *table_ + 2 + index * kDocColorEntrySize;
    pwbytes::PutU16LE(entry, uint16_t(r));
    pwbytes::PutU16LE(entry + 2, uint16_t(g));
    pwbytes::PutU16LE(entry + 4, uint16_t(b));
  }
  // The output file's record as the export makes it for the path.
  void SetFile(const std::string& path) {
    std::memset(&file_, 0, sizeof file_);
    ASSERT_TRUE(PathToFSSpec(QString::fromStdString(path).toStdU16String().c_str(), &file_));
  }
  // Operations 0, 8, 1 and 2 of the driver over the area.
  void Begin(Rect area = Rect{0, 0, 200, 300}) {
    ASSERT_EQ(pwoutput::PDFDriverProc(pwoutput::kDriverOpen, port_, &context_), 1);
    open_ = true;
    context_.fileControl = &file_;
    context_.areaRect = area;
    context_.areaLRect = LRect{area.top * 256, area.left * 256, area.bottom * 256, area.right * 256};
    ASSERT_EQ(pwoutput::PDFDriverProc(pwoutput::kDriverCollectFonts, port_, &context_), 1);
    ASSERT_EQ(pwoutput::PDFDriverProc(pwoutput::kDriverBeginDocument, port_, &context_), 1);
    ASSERT_EQ(pwoutput::PDFDriverProc(pwoutput::kDriverBeginPage, port_, &context_), 1);
    id_ = pwregistry::Register(pwregistry::Kind::Object, &context_);
  }
  HPDF_Doc Doc() const { return static_cast<HPDF_Doc>(context_.pdfDoc); }
  HPDF_Page Page() const { return static_cast<HPDF_Page>(context_.pdfPage); }
  // What the page's content stream holds so far.
  std::string Content() const {
    auto* attr = static_cast<HPDF_PageAttr>(Page()->attr);
    HPDF_Stream s = attr->stream;
    const HPDF_UINT32 size = HPDF_Stream_Size(s);
    std::string out(size, '\0');
    HPDF_UINT32 got = size;
    HPDF_Stream_Seek(s, 0, HPDF_SEEK_SET);
    if (size) HPDF_Stream_Read(s, reinterpret_cast<HPDF_BYTE*>(out.data()), &got);
    HPDF_Stream_Seek(s, 0, HPDF_SEEK_END);
    out.resize(got);
    return out;
  }
  // The operator lines written after the page matrix.
  std::vector<std::string> Ops() const {
    std::vector<std::string> ops = ContentOperators(Content());
    if (!ops.empty() && ops.front().size() > 3 && ops.front().compare(ops.front().size() - 3, 3, " cm") == 0)
      ops.erase(ops.begin());
    return ops;
  }
  // Operations 5 and 7; the result of 7.
  int16_t Write() {
    pwoutput::PDFDriverProc(pwoutput::kDriverFinish, port_, &context_);
    return pwoutput::PDFDriverProc(pwoutput::kDriverWrite, port_, &context_);
  }
  QByteArray FileBytes() const {
    QFile f(QString::fromStdString(path_));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // qpdf's structural check of the written file; skipped without qpdf.
  void ExpectQpdfCheckPasses() {
    const QString qpdf = Tool("qpdf");
    if (qpdf.isEmpty()) {
      std::printf("[ skip ] qpdf is not installed: the file's check is left out\n");
      return;
    }
    int code = -1;
    const QString out = RunTool(qpdf, {QStringLiteral("--check"), QString::fromStdString(path_)}, &code);
    EXPECT_EQ(code, 0) << out.toStdString();
  }
  // The written file's first page rendered in process.
  QImage Render(double dpi = 72) const {
    std::unique_ptr<Poppler::Document> d = Poppler::Document::loadFromData(FileBytes());
    if (!d || d->isLocked() || d->numPages() < 1) return {};
    std::unique_ptr<Poppler::Page> p = d->page(0);
    return p ? p->renderToImage(dpi, dpi) : QImage();
  }

  pwoutput::PSContext context_;
  uint32_t id_ = 0;
  bool open_ = false;
  bool loadedPatterns_ = false;
  Handle doc_ = nullptr;
  Handle table_ = nullptr;
  QTemporaryDir dir_;
  std::string path_;
  FileControlRecord file_;
};

}  // namespace pwtest
