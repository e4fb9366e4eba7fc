#pragma once
// For the build's tools that draw with Qt but show nothing: the offscreen platform, and a private
// runtime folder where the build has no session, rather than a complaint. Made before the
// application object, kept while it lives.
#include <QFile>
#include <QTemporaryDir>
#include <QtGlobal>

class SinPantalla {
public:
  SinPantalla() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR") && runtime_.isValid())
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime_.path()));
  }

private:
  QTemporaryDir runtime_;
};
