#pragma once
// What the tests of the real programs share: an X server of the test's own (Xvfb), the windows on it
// found by name, and real key presses sent to them (xdotool), as a user's keyboard sends them.
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace pruebaapp {

constexpr int kEspera = 30000;  // ms for a window to appear or the program to end, on a busy machine

// An X server of the test's own, on the first free display number, its screen of the given size.
class ServidorX {
public:
  explicit ServidorX(const QString& pantalla = QStringLiteral("1280x1024x24"));
  ~ServidorX();
  bool listo() const { return !display_.isEmpty(); }
  // A window manager (openbox) for this server, which frames, places and minimises windows as a
  // desktop does; false when it did not start.
  bool conGestorDeVentanas();
  const QString& display() const { return display_; }

  // The environment of a program of ours on this server as a user with that home folder runs it: its
  // runtime folder (made, the user's alone) and settings inside the home.
  QProcessEnvironment entornoDePrograma(const QString& casa) const;

  // Runs an X client against this server; its standard output, trimmed.
  QString cliente(const QString& programa, const QStringList& argumentos, int* estado = nullptr) const;
  QString xdotool(const QStringList& argumentos, int* estado = nullptr) const;

  // The windows on screen whose name matches the pattern.
  QStringList visibles(const QString& patron) const;
  // The names of the windows on screen, for a failure's message.
  QString nombres() const;
  // The first window on screen named so, once there is one; "" when none came.
  QString espera(const QString& patron) const;
  // A window on screen that is not one of `antes`, once there is one; "" when none came. (Menus have
  // no name to look for: the X name stays empty.)
  QString esperaNueva(const QStringList& antes) const;
  // True once no window on screen is named so (a pattern), or is that window (an id).
  bool esperaQueSeVaya(const QString& ventana) const;
  // Key presses for the window, given the keyboard focus first. Two runs of xdotool: chained after
  // the focus, its keys would be events sent to the window, which are not what a keyboard sends.
  void teclas(const QString& ventana, const QStringList& teclas) const;
  void escribe(const QString& ventana, const QString& texto) const;
  void enfoca(const QString& ventana) const;

  // The splash of the program whose message boxes are titled `producto` (a pattern) let go with Enter,
  // then the main window; "" when either did not come.
  QString pasaPresentacion(const QString& producto) const;
  // A menu of the main window's menu bar opened with Alt and its access key (once its popup is on
  // screen, every key sent before it has been handled), then keys for the popup. "" when the menu
  // opened and closed, else what went wrong (and what is on screen).
  QString menu(const QString& principal, const char* acceso, const QStringList& teclas) const;

  // Starts a program of ours as its user starts it: from the home folder, with that home's environment
  // (entornoDePrograma), the pointer off the windows so that no tip comes up where a window is awaited;
  // past its splash, the main window ("" when it did not come).
  QString arranca(QProcess& programa, const QString& ejecutable, const QString& casa, const QString& producto) const;
  // The exit status of a program once it has ended; -1 when it crashed or did not end in time.
  static int estadoAlTerminar(QProcess& programa);
  // Ends a program a test left running.
  static void detiene(QProcess& programa);

private:
  QProcess servidor_;
  QProcess gestor_;
  QString display_;
  QString esquina_;  // the screen's last pixel, "x y"
};

}  // namespace pruebaapp
