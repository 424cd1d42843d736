// libFuzzer over the RTF reader under the editor: every input is read into a document, the
// document written, and what was written read back. A crash, a sanitizer report, a written RTF
// that reads back with other text, or with a fault when the input read clean, or a handle left
// allocated is a finding. (Groups the reader keeps are written back as they came, faults and all.)
#include <QTextDocument>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/richedit/rtf_reader.h"
#include "platform/richedit/rtf_writer.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  pwfuzz::Start(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  pwfuzz::HandleBooks books;
  QTextDocument doc;
  const pwrichedit::RtfStatus read =
      pwrichedit::ReadRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &doc);
  const QByteArray written = pwrichedit::WriteRtf(doc);
  QTextDocument back;
  const pwrichedit::RtfStatus status = pwrichedit::ReadRtf(written, &back);
  if (read == pwrichedit::RtfStatus::Ok && status != pwrichedit::RtfStatus::Ok)
    pwfuzz::Finding("written-rtf-faults", "the writer's RTF reads with status %s", pwrichedit::RtfStatusName(status));
  if (back.toPlainText() != doc.toPlainText()) {
    // What was read, read back and written, above the finding's line.
    std::fprintf(stderr, "%s\n--\n%s\n--\n%s\n", doc.toPlainText().toUtf8().left(400).constData(),
                 back.toPlainText().toUtf8().left(400).constData(), written.left(1200).constData());
    pwfuzz::Finding("written-rtf-other-text", "the writer's RTF reads back other text");
  }
  return 0;
}
