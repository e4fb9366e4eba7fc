// Writes the program's icon as the PNG files of the desktop's icon theme:
//   tornavo_iconos <folder> <size>...
// gives <folder>/<size>x<size>/apps/tornavo.png for each size, drawn by the program's own icon code.
#include "iconoprograma.h"
#include "sinpantalla.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv) {
  // Drawn, never shown.
  const SinPantalla sinPantalla;
  QGuiApplication app(argc, argv);
  const QStringList args = QGuiApplication::arguments();
  if (args.size() < 3) {
    std::fprintf(stderr, "usage: tornavo_iconos <folder> <size>...\n");
    return 2;
  }
  const QIcon icono = iconoPrograma();
  for (qsizetype i = 2; i < args.size(); ++i) {
    const int lado = args[i].toInt();
    const QString carpeta = QStringLiteral("%1/%2x%2/apps").arg(args[1]).arg(lado);
    const QString archivo = carpeta + QStringLiteral("/tornavo.png");
    if (lado <= 0 || !QDir().mkpath(carpeta) || !icono.pixmap(lado, lado).save(archivo, "PNG")) {
      std::fprintf(stderr, "tornavo_iconos: cannot write %s\n", qPrintable(archivo));
      return 1;
    }
  }
  return 0;
}
