/*
 * Runs a private Xvfb server and drives windows in it by running X clients, mostly xdotool, with
 * DISPLAY set to that server. The constructor fixes display_ and esquina_, which every later call
 * relies on; conGestorDeVentanas optionally adds openbox to the same server. Finding windows is
 * done by polling: visibles lists ids by title, and espera, esperaNueva and esperaQueSeVaya wait
 * on it, giving up after kEspera. arranca starts the program with its own home, gets past the
 * splash with Enter and returns the main window's id. menu builds on the same pieces: it takes a
 * snapshot of the windows, presses Alt, waits for the new popup, sends the keys and waits for the
 * popup to close.
 */
#include "servidorx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QThread>

namespace pruebaapp {

ServidorX::ServidorX(const QString& pantalla) {
  const QStringList medidas = pantalla.split(u'x');
  // Takes the last pixel of the screen from its size: "1024x768x24" splits into 1024, 768 and 24,
  // which gives "1023 767". arranca moves the pointer there.
  esquina_ = QString::number(medidas.value(0).toInt() - 1) + u' ' + QString::number(medidas.value(1).toInt() - 1);
  servidor_.setProgram(QStringLiteral("Xvfb"));
  // -noreset: without it the server resets whenever its last client leaves, refusing connections meanwhile.
  servidor_.setArguments({"-displayfd", "1", "-screen", "0", pantalla, "-nolisten", "tcp", "-noreset"});
  // Standard output is kept on its own channel because the display number arrives on it, while
  // errors are thrown away.
  servidor_.setProcessChannelMode(QProcess::SeparateChannels);
  servidor_.setStandardErrorFile(QProcess::nullDevice());
  servidor_.start();
  if (!servidor_.waitForStarted(kEspera))
    return;
  QByteArray linea;
  QElapsedTimer reloj;
  reloj.start();
  // With -displayfd 1, Xvfb writes the display number it picked and a newline to standard output,
  // so reading stops at the newline or at kEspera. If nothing arrives, display_ stays empty.
  while (!linea.contains('\n') && reloj.elapsed() < kEspera && servidor_.waitForReadyRead(kEspera))
    linea += servidor_.readAllStandardOutput();
  if (linea.trimmed().isEmpty())
    return;
  // For example, "99\n" becomes ":99".
  display_ = QStringLiteral(":") + QString::fromLatin1(linea.trimmed());
}

// Stops the window manager before the server: terminate first, then kill if it has not ended
// within 5 s.
ServidorX::~ServidorX() {
  if (gestor_.state() != QProcess::NotRunning) {
    gestor_.terminate();
    if (!gestor_.waitForFinished(5000))
      gestor_.kill();
    gestor_.waitForFinished(5000);
  }
  servidor_.terminate();
  if (!servidor_.waitForFinished(5000))
    servidor_.kill();
  servidor_.waitForFinished(5000);
}

bool ServidorX::conGestorDeVentanas() {
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("DISPLAY"), display_);
  gestor_.setProcessEnvironment(entorno);
  gestor_.setStandardOutputFile(QProcess::nullDevice());
  gestor_.setStandardErrorFile(QProcess::nullDevice());
  gestor_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
  if (!gestor_.waitForStarted(kEspera))
    return false;
  // Working once it has windows of its own.
  QElapsedTimer reloj;
  reloj.start();
  while (reloj.elapsed() < kEspera) {
    int estado = -1;
    // xdotool exits with 0 only once a window of class Openbox exists.
    xdotool({"search", "--class", "Openbox"}, &estado);
    if (estado == 0)
      return true;
    QThread::msleep(100);
  }
  return false;
}

QProcessEnvironment ServidorX::entornoDePrograma(const QString& casa) const {
  const QString runtime = casa + QStringLiteral("/run");
  QDir().mkpath(runtime);
  // XDG_RUNTIME_DIR must belong to the owner alone (0700).
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("DISPLAY"), display_);
  entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  entorno.insert(QStringLiteral("HOME"), casa);
  entorno.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), casa + QStringLiteral("/.config"));
  return entorno;
}

QString ServidorX::cliente(const QString& programa, const QStringList& argumentos, int* estado) const {
  QProcess p;
  QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
  entorno.insert(QStringLiteral("DISPLAY"), display_);
  p.setProcessEnvironment(entorno);
  p.start(programa, argumentos);
  p.waitForFinished(kEspera);
  if (estado)
    *estado = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

QString ServidorX::xdotool(const QStringList& argumentos, int* estado) const {
  return cliente(QStringLiteral("xdotool"), argumentos, estado);
}

QStringList ServidorX::visibles(const QString& patron) const {
  // Gives one id per line of output. An empty pattern matches every title, which is how the other
  // methods list every visible window.
  return xdotool({"search", "--onlyvisible", "--name", patron}).split(u'\n', Qt::SkipEmptyParts);
}

QString ServidorX::nombres() const {
  QStringList nombres;
  for (const QString& v : visibles(QString()))
    if (const QString nombre = xdotool({"getwindowname", v}); !nombre.isEmpty())
      nombres << QLatin1Char('"') + nombre + QLatin1Char('"');
  return QStringLiteral("on screen: ") + nombres.join(QStringLiteral(", "));
}

QString ServidorX::espera(const QString& patron) const {
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    const QStringList v = visibles(patron);
    if (!v.isEmpty())
      return v.first();
    if (reloj.elapsed() > kEspera)
      return {};
    QThread::msleep(100);
  }
}

// Returns the first visible window missing from the antes snapshot.
QString ServidorX::esperaNueva(const QStringList& antes) const {
  QElapsedTimer reloj;
  reloj.start();
  for (;;) {
    for (const QString& v : visibles(QString()))
      if (!antes.contains(v))
        return v;
    if (reloj.elapsed() > kEspera)
      return {};
    QThread::msleep(100);
  }
}

bool ServidorX::esperaQueSeVaya(const QString& ventana) const {
  QElapsedTimer reloj;
  reloj.start();
  const auto esta = [&] {
    const QStringList v = visibles(QString());
    // Treats an all-digit argument (for example "12345") as a window id and checks the id list;
    // anything else (for example "^Abrir$") is a title pattern.
    if (QRegularExpression(QStringLiteral("^\\d+$")).match(ventana).hasMatch())
      return v.contains(ventana);
    return !visibles(ventana).isEmpty();
  };
  while (esta()) {
    if (reloj.elapsed() > kEspera)
      return false;
    QThread::msleep(100);
  }
  return true;
}

void ServidorX::teclas(const QString& ventana, const QStringList& teclas) const {
  // Focuses first and waits for it (--sync) so the keys reach this window; keys go out 60 ms
  // apart.
  enfoca(ventana);
  xdotool(QStringList{"key", "--delay", "60"} + teclas);
}

void ServidorX::escribe(const QString& ventana, const QString& texto) const {
  enfoca(ventana);
  xdotool({"type", "--delay", "20", texto});
}

void ServidorX::enfoca(const QString& ventana) const { xdotool({"windowfocus", "--sync", ventana}); }

QString ServidorX::pasaPresentacion(const QString& producto) const {
  const QString patron = QStringLiteral("^%1$").arg(producto);
  const QString presentacion = espera(patron);
  if (presentacion.isEmpty())
    return {};
  // Its button is the default one; Enter again while it is still on screen.
  for (int intento = 0; intento < 50 && !visibles(patron).isEmpty(); ++intento) {
    teclas(presentacion, {"Return"});
    QThread::msleep(200);
  }
  return espera(QStringLiteral("^Tornavo de Presupuesto$"));
}

QString ServidorX::arranca(QProcess& programa, const QString& ejecutable, const QString& casa,
                           const QString& producto) const {
  programa.setProcessEnvironment(entornoDePrograma(casa));
  // The home folder is also the working directory, so the program starts outside its own folder.
  programa.setWorkingDirectory(casa);
  programa.start(ejecutable, {});
  if (!programa.waitForStarted(kEspera))
    return {};
  xdotool(QStringList{"mousemove"} + esquina_.split(u' '));
  return pasaPresentacion(producto);
}

int ServidorX::estadoAlTerminar(QProcess& programa) {
  if (!programa.waitForFinished(kEspera))
    return -1;
  // Returns -1 both when the program did not end within kEspera and when it crashed.
  return programa.exitStatus() == QProcess::NormalExit ? programa.exitCode() : -1;
}

void ServidorX::detiene(QProcess& programa) {
  if (programa.state() == QProcess::NotRunning)
    return;
  programa.kill();
  programa.waitForFinished(5000);
}

QString ServidorX::menu(const QString& principal, const char* acceso, const QStringList& teclas) const {
  // Snapshot taken before Alt so the popup is the first window that was not there before.
  const QStringList antes = visibles(QString());
  this->teclas(principal, {QStringLiteral("alt+") + QLatin1String(acceso)});
  const QString popup = esperaNueva(antes);
  if (popup.isEmpty())
    return QStringLiteral("the menu did not open; ") + nombres();
  // Sent without enfoca, so the keys go to whichever window has focus, the open popup. An empty
  // return means success; otherwise it describes the failure and lists the titles on screen.
  xdotool(QStringList{"key", "--delay", "60"} + teclas);
  if (!esperaQueSeVaya(popup))
    return QStringLiteral("the menu did not close; ") + nombres();
  return {};
}

}  // namespace pruebaapp
