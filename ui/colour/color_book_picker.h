#pragma once
// The colour book picker "色見本帳": a book from the loaded colour books, one of its colours from
// an owner-drawn list of swatches and names; PickPantoneColor runs it on an exchange record.
#include <cstdint>

#include "platform/mfc/dialog.h"
#include "platform/mfc/dialog_template.h"
#include "ui/colour/swatch_libraries.h"

class QAbstractItemDelegate;

inline constexpr UINT kPantonePickerTemplate = 448;
inline constexpr int kPickerBookList = 2197;
inline constexpr int kPickerColorList = 2198;
inline constexpr int kPickerHelp = 2199;
inline constexpr int kPickerHelpTopic = 34729;
inline constexpr int kPickerItemHeight = 24;

// The list of one book's colours: item i draws colour i of the shown book.
class CPantoneColorListBox : public CListBox {
 public:
  ~CPantoneColorListBox();
  void SetBook(int16_t index);
  int16_t GetShownBook() const { return m_book; }
  int16_t GetItemCount() const { return m_count; }
  // Ties the list's items to this list's drawing.
  void AttachDrawing();

 private:
  int16_t m_book = -1;
  int16_t m_count = 0;
  QAbstractItemDelegate* m_delegate = nullptr;
};

class CPantoneColorPicker : public CDialog {
 public:
  DECLARE_DYNAMIC(CPantoneColorPicker)
  explicit CPantoneColorPicker(CWnd* parent = nullptr);

  const DialogTemplate* GetTemplate() const override;
  void DoDataExchange(CDataExchange* dx) override;
  BOOL OnInitDialog() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

  int16_t GetBookIndex() const { return m_bookIndex; }
  int GetColorIndex() const { return m_colorIndex; }
  void SetBookIndex(int16_t index) { m_bookIndex = index; }
  void SetColorIndex(int index) { m_colorIndex = index; }
  CPantoneColorListBox& ColorList() { return m_colorList; }
  CComboBox& BookList() { return m_bookList; }

  void OnColorSelChange();
  void OnBookSelChange();
  void OnHelp();

 private:
  CButton m_ok;
  CPantoneColorListBox m_colorList;
  CComboBox m_bookList;
  int m_colorIndex = -1;
  int16_t m_bookIndex = 0;
  bool m_filling = false;
};

// 0 when the dialog ended with OK and a loaded book was chosen (the info filled from its colour),
// -1 when it was cancelled or no book was chosen (the info kept).
int16_t PickPantoneColor(ColorBookInfo* info);

// The main frame's spot colour picker: the picker started on an RGB colour; 0 with the chosen
// book colour's RGB, -1 when cancelled.
int PickSpotColor(RGBColor* colour);
