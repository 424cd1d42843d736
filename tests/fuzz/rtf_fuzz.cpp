// libFuzzer over the RTF reader under the editor: every input is read into a document, the
// document written, and what was written read back. A crash, a sanitizer report, a written RTF
// that does not read back whole or with other text, or a handle left allocated is a finding.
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
  pwrichedit::ReadRtf(QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size)), &doc);
  const QByteArray written = pwrichedit::WriteRtf(doc);
  QTextDocument back;
  const pwrichedit::RtfStatus status = pwrichedit::ReadRtf(written, &back);
  if (status != pwrichedit::RtfStatus::Ok) {
    std::fprintf(stderr, "fuzz: the writer's RTF reads with status %s\n", pwrichedit::RtfStatusName(status));
    std::abort();
  }
  if (back.toPlainText() != doc.toPlainText()) {
    std::fprintf(stderr, "fuzz: the writer's RTF reads back other text\n");
    std::abort();
  }
  return 0;
}
