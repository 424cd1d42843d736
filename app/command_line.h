#pragma once
// The program's command line as the class library reads it: the switches "/Embedding",
// "/Automation", "/Register" (or "/RegServer"), "/Unregister" (or "/UnregServer"), "/dde", "/p"
// and "/pt" (also with "-", in any case), and the file to open or print. On Linux a path may begin
// with "/": only the switch names above are switches, anything else is a file.
#include <QString>
#include <QStringList>

class CCommandLineInfo {
 public:
  enum ShellCommand { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister,
                      AppUnregister, FileNothing };

  ShellCommand m_nShellCommand = FileNew;
  bool m_bRunEmbedded = false;
  bool m_bRunAutomated = false;
  QString m_strFileName;
  QString m_strPrinterName;
  QString m_strDriverName;
  QString m_strPortName;
};

// Parses the arguments after the program name.
void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& info);
// What a later start hands to the running instance: the file named, made absolute, or else the
// arguments joined by spaces.
QString ForwardedCommandLine(const QStringList& arguments);
