/*
 * Sorts the arguments into switches, one file name and the printer fields, in a single pass that
 * depends on their order. Each switch sets the command anew, so the last one given decides it,
 * while the embedded and automated flags stay set once raised. The text for a running instance
 * comes from the same parse.
 */
#include "app/command_line.h"

#include <QFileInfo>

namespace {

// The switch name of an argument, lower case; empty when it is not a switch.
QString SwitchName(const QString& argument) {
  // A lone "/" or "-" is too short to be a switch and counts as a file. "/P" gives "p", while
  // "/home/a.pw7" is not in the list and gives an empty name.
  if (argument.size() < 2 || (argument[0] != u'/' && argument[0] != u'-')) return QString();
  const QString name = argument.mid(1).toLower();
  static const QStringList kSwitches = {"embedding",  "automation", "register", "regserver",
                                        "unregister", "unregserver", "dde",     "p",
                                        "pt"};
  return kSwitches.contains(name) ? name : QString();
}

}  // namespace

void ParseCommandLine(const QStringList& arguments, CCommandLineInfo& info) {
  int printToParameter = 0;
  for (const QString& argument : arguments) {
    const QString name = SwitchName(argument);
    if (name.isEmpty()) {
      if (info.m_strFileName.isEmpty()) {
        info.m_strFileName = argument;
        // Only the default command turns into opening: after "/p" the file leaves FilePrint as it
        // is.
        if (info.m_nShellCommand == CCommandLineInfo::FileNew)
          info.m_nShellCommand = CCommandLineInfo::FileOpen;
      } else if (info.m_nShellCommand == CCommandLineInfo::FilePrintTo) {
        // The printer, its driver and its port follow the file.
        QString* fields[] = {&info.m_strPrinterName, &info.m_strDriverName, &info.m_strPortName};
        // A fourth argument after the file is dropped, as is a second file name without "/pt".
        if (printToParameter < 3) *fields[printToParameter++] = argument;
      }
      continue;
    }
    if (name == "embedding") {
      info.m_bRunEmbedded = true;
      info.m_nShellCommand = CCommandLineInfo::FileNothing;
    } else if (name == "automation") {
      info.m_bRunAutomated = true;
      info.m_nShellCommand = CCommandLineInfo::FileNothing;
    } else if (name == "register" || name == "regserver") {
      info.m_nShellCommand = CCommandLineInfo::AppRegister;
    } else if (name == "unregister" || name == "unregserver") {
      info.m_nShellCommand = CCommandLineInfo::AppUnregister;
    } else if (name == "dde") {
      info.m_nShellCommand = CCommandLineInfo::FileDDE;
    } else if (name == "p") {
      info.m_nShellCommand = CCommandLineInfo::FilePrint;
    } else if (name == "pt") {
      info.m_nShellCommand = CCommandLineInfo::FilePrintTo;
    }
  }
}

QString ForwardedCommandLine(const QStringList& arguments) {
  CCommandLineInfo info;
  ParseCommandLine(arguments, info);
  // A relative path is resolved here, against this process's current directory, which the running
  // instance need not share.
  if (!info.m_strFileName.isEmpty()) return QFileInfo(info.m_strFileName).absoluteFilePath();
  return arguments.join(u' ');
}
