#pragma once
// The Windows side of the document bridge: the document's palette colour values, status texts
// for the main window and the document's modified flag.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/document_bridge.h"
#include "platform/win32/types.h"

class CPWDoc;

class PWWinDocBridge : public PWDocumentBridge {
 public:
  explicit PWWinDocBridge(CPWDoc* owner) : doc(owner) {}

  // The window that gets the status texts (without one, the main frame), and the owner's own modified-flag setter (so that the
  // document's override, which calls back into the bridge, is not run).
  void SetMainWindow(HWND window) { mainWindow = window; }
  void SetModifiedSetter(std::function<void(bool)> setter) { setModified = std::move(setter); }

  void* SetDirty(int16_t value) override;
  void NotifyDocumentDirty(int16_t flag) override;
  bool GetCoreString(int16_t n, unsigned char* buffer) override;
  void Notify(int16_t kind, int32_t value) override;
  void BuildDocumentColors() override;

  // The count and the bridge-owned array of the document's palette colour values.
  virtual void GetColorValues(int32_t* count, const uint32_t** values);
  // A new palette colour table (the caller's) and the first count values from its entries.
  Handle BuildColorValues(Handle colorTable, Handle customList, uint32_t* values, int32_t count);
  // Copies the tables into the record's and rebuilds the palette, then with recompute set the
  // CMYK channels; 0.
  int16_t InstallColors(GrafPtr port, Handle colorTable, Handle customList, const char* names,
                        int16_t recompute = 0);
  void RebuildColorValues();
  // The CMYK channels of a 122-colour table from the entries' RGB through the colour manager.
  void RecomputeCMYK();
  // Document colour index becomes the value (0x00BBGGRR) in the colour values, the palette table
  // and, through the colour manager, the colour table; 1, or 0 for an index out of range.
  virtual int16_t SetDocumentColor(int32_t index, COLORREF value);
  // The palette's current tool changed to one that builds no shape by clicks: with 0 the pending
  // building of a polygon or Bezier curve ends.
  virtual void NotifyToolChange(int16_t value) { PointEditMode(value); }
  // The colour profiles changed: the colour values and the CMYK channels are made again.
  virtual void RecomputeScreenColors();
  Handle LoadResourceHandle(const char16_t* typeName, int16_t id);
  int16_t ReleaseResourceHandle(Handle h);
  CPWDoc* GetDocument() const { return doc; }
  const std::u16string& GetStatusText() const { return statusText; }
  HPALETTE GetWindowsPalette() const { return hPalette; }

 private:
  void Send(WPARAM code, const std::u16string& text);

  CPWDoc* doc;
  std::vector<uint32_t> colorValues;
  int32_t colorValueCount = 0;
  HPALETTE hPalette = 0;  // made only for 8-bit screens
  std::u16string statusText;
  std::u16string sentText;
  HWND mainWindow = 0;
  std::function<void(bool)> setModified;
};

// The Windows side's 32-bit value of a palette colour (16-bit components).
uint32_t PaletteColorValue(uint16_t red, uint16_t green, uint16_t blue);
