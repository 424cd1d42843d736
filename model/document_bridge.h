#pragma once
// The document-level services through which the core reaches the document and the Windows side.
// One bridge per document; its document record keeps the bridge's object id.
#include <cstdint>

#include "toolbox/pwml.h"

class PWDocumentBridge {
 public:
  PWDocumentBridge();
  virtual ~PWDocumentBridge();
  PWDocumentBridge(const PWDocumentBridge&) = delete;
  PWDocumentBridge& operator=(const PWDocumentBridge&) = delete;

  // The id that a document record stores for this bridge.
  uint32_t ObjectId() const { return objectId_; }

  // Passes the value to the document's modified flag; returns the document or the bridge.
  virtual void* SetDirty(int16_t value) = 0;
  // A new ColorTable handle from the program's colour table, the document's colour list (base
  // nil: the document's own) and the system's button colours; nil on failure.
  virtual Handle GetColorTable(Handle colorList, Handle base) = 0;
  // Shows a text in a status-bar pane of the main frame, chosen by kind.
  virtual void Notify(int16_t kind, int32_t value) = 0;
  // String resource n as a Pascal string (at most 254 characters, then a zero byte) in a
  // 256-byte buffer; false when the string does not exist.
  virtual bool GetString(int16_t n, unsigned char* buffer) = 0;

 private:
  uint32_t objectId_;
};
