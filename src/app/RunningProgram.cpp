/*
 * Describes the running executable for the version check. The path and file name are taken from Qt
 * only when an application object exists; the four version parts always come from
 * ProgramVersion.h.
 */
#include "app/RunningProgram.h"

#include "app/ProgramVersion.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QString>

namespace fendrel::app {

webservices::TRunningProgram CurrentProgram() {
  webservices::TRunningProgram p;
  if (QCoreApplication::instance()) {
    QString path = QCoreApplication::applicationFilePath();
    p.programFile = path.toStdString();
    p.applicationName = QFileInfo(path).fileName().toStdString();
  }
  p.version[0] = kProgramVersionMajor;
  p.version[1] = kProgramVersionMinor;
  p.version[2] = kProgramVersionRelease;
  p.version[3] = kProgramVersionBuild;
  return p;
}

} // namespace fendrel::app
