#pragma once
// The Open Exchange data library, which is not on Linux: its calls, as one interface. The default
// library is the library's absence: it opens no environment and answers every other call with a
// negative status, so an operation stops at its first library step. A test installs a fake. The
// library's environment is one process-wide handle, opened on first use.
//
// The library sees a data file as a dictionary of variables (kinds 1 number, 2 string, 4 date)
// and a sequence of cases. Texts and paths go to it in code page 932.
#include <cstdint>

#include <QByteArray>
#include <QString>

inline constexpr int32_t kOexKindMissing = 0;
inline constexpr int32_t kOexKindNumber = 1;
inline constexpr int32_t kOexKindString = 2;
inline constexpr int32_t kOexKindDate = 4;

class OpenExchangeLibrary {
 public:
  virtual ~OpenExchangeLibrary() = default;
  // The environment: a handle above 0, or a negative error.
  virtual int32_t OEX_OpenEnvironment(const void* options);
  virtual int32_t OEX_CloseEnvironment(const void* options, int32_t environment);
  virtual int32_t OEX_OleNoInit(int32_t environment);
  // Text options: 1 month-day-year, 2 day-month-year, 3 year-month-day.
  virtual int32_t OEX_TxtDateOrder(int32_t environment, int32_t order);
  virtual int32_t OEX_TxtDatePunct(int32_t environment, char punct);
  virtual int32_t OEX_TxtDecimalPoint(int32_t environment, char point);
  virtual int32_t OEX_Txt000Punct(int32_t environment, char punct);
  virtual int32_t OEX_TxtCenturyCutoff(int32_t environment, int32_t cutoff);
  virtual int32_t OEX_TxtWriteCentury(int32_t environment, int32_t on);
  virtual int32_t OEX_TxtCurrencyMark(int32_t environment, char mark);
  virtual int32_t OEX_UseGFormat(int32_t environment, int32_t on);
  virtual int32_t OEX_SetWksMinStrWidth(int32_t environment, int32_t width);
  virtual int32_t OEX_SetWksUseNullCol(int32_t environment, int32_t on);
  // Reading: 0 or more when the file opened as that type.
  virtual int32_t OEX_OpenInputFile(int32_t environment, int32_t type, const char* path);
  // The number of variables.
  virtual int32_t OEX_ReadDict(int32_t environment);
  // The number of cases; -1 when the library cannot tell.
  virtual int32_t OEX_GetNCases(int32_t environment);
  virtual int32_t OEX_InitReadOnly(int32_t environment);
  virtual int32_t OEX_SetVarSelect(int32_t environment, int32_t index, int32_t on);
  virtual int32_t OEX_GetVarSelect(int32_t environment, int32_t index);
  // The name, zero-terminated, in at most capacity bytes.
  virtual int32_t OEX_GetVarName(int32_t environment, int32_t index, char* name, int32_t capacity);
  // 0 when a case was read; -2 a read error; any other nonzero answer the end.
  virtual int32_t OEX_ReadRecord(int32_t environment);
  // The value of the case read: a double for numbers and dates (day numbers), a zero-terminated
  // text for strings, in at most capacity bytes. 0 a value, 1 missing, -1 an error.
  virtual int32_t OEX_GetVarData(int32_t environment, int32_t index, void* data, int32_t capacity,
                                 int32_t* kind);
  // -1 when the variable has none.
  virtual int32_t OEX_GetVarNDec(int32_t environment, int32_t index);
  // Writing.
  virtual int32_t OEX_InitUserDict(int32_t environment, int32_t variables);
  virtual int32_t OEX_AddUserVar(int32_t environment, int32_t index, const char* name, int32_t kind,
                                 int32_t width, int32_t decimals);
  virtual int32_t OEX_SetWksWriteHeading(int32_t environment);
  virtual int32_t OEX_OpenOutFile(int32_t environment, int32_t type, const char* path);
  virtual int32_t OEX_WriteWksText(int32_t environment, const char* text, int32_t row, int32_t column);
  virtual int32_t OEX_WriteVnames(int32_t environment);
  virtual int32_t OEX_SetVarMissing(int32_t environment, int32_t index);
  virtual int32_t OEX_SetVarDouble(int32_t environment, int32_t index, double value);
  // A zero-terminated text for a string variable, a double day number for a date variable.
  virtual int32_t OEX_SetVarData(int32_t environment, int32_t index, const void* data);
  virtual int32_t OEX_SetDateFmt(int32_t environment, int32_t formatKind, int32_t style,
                                 const char* pattern);
  virtual int32_t OEX_WriteRecord(int32_t environment);
  virtual int32_t OEX_CloseFiles(int32_t environment);
  // Dates: 0 on success.
  virtual int32_t OEX_MdyToIdate(int32_t environment, int32_t month, int32_t day, int32_t year,
                                 double* date);
  virtual int32_t OEX_IdateToMdy(int32_t environment, double date, int32_t* month, int32_t* day,
                                 int32_t* year);
};

// The library the data exchange calls. Null puts the default back.
void SetOpenExchangeLibrary(OpenExchangeLibrary* library);
OpenExchangeLibrary& OpenExchange();

// The environment handle; 0 when not open.
int32_t OexEnvironment();
// Opens the environment when it is not open; -1 (the handle left 0) when the library gives none.
int32_t OpenOexEnvironment();
void CloseOexEnvironment();

// A path for the library: code page 932, at most 259 bytes. Empty when the path has a character
// the code page lacks or is longer: a path cut or replaced would name another file.
QByteArray OexPath(const QString& path);
// A text for the library in code page 932, unmappable characters replaced.
QByteArray OexText(const QString& text);

// Whether the library opens the file as that type; its files and the environment are closed
// after the test.
bool OexOpensFileAs(const char16_t* path, int32_t type);
