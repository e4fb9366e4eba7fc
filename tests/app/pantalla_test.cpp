// The real tornavo on a 1024x768 screen with a window manager (openbox), its windows' places saved on
// a 1366x768 one: the main window opens whole on the screen, its frame and title-bar buttons included,
// and the price window no wider than the main window's inside. A session that ended with the main
// window minimised (a logout) starts the next time with the main window on the screen.
#include "qt_print.h"
#include "servidorx.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

using pruebaapp::ServidorX;

const QRect kPantalla(0, 0, 1024, 768);

// The places a session on a 1366x768 screen saved (twips): the main window 1200x730, the price
// window 928x468.
const char* const kGuardadoEnPantallaMayor =
    "[MDIToolbar]\nIzquierda=0\nArriba=0\nLargo=18000\nAltura=10950\nVisible=True\nStatus=0\n"
    "[FrmPre]\nIzquierda=0\nArriba=0\nLargo=13920\nAltura=7020\nVisible=True\nStatus=0\n";

struct Marco {
  QRect rectangulo;  // the window with its frame, on the screen
  int estado = -1;   // WM_STATE: 1 normal, 3 minimised
};

class PantallaMenor : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(x_.listo()) << "Xvfb is needed (scripts/setup installs it)";
    ASSERT_TRUE(x_.conGestorDeVentanas()) << "openbox is needed (scripts/setup installs it)";
    ASSERT_TRUE(carpeta_.isValid() && casa_.isValid());
    for (const char* archivo : {"tornavo", "TORNAVO.KOR", "paratorn.kor", "Ejemplo.mdb"}) {
      const QString destino = carpeta_.filePath(QString::fromLatin1(archivo));
      ASSERT_TRUE(QFile::copy(QStringLiteral(TORNAVO_BIN_DIR "/") + archivo, destino)) << archivo;
      QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::WriteOwner);
    }
    ASSERT_TRUE(QDir(casa_.path()).mkpath(QStringLiteral(".config/tornavo")));
    QFile ajustes(archivoDeAjustes());
    ASSERT_TRUE(ajustes.open(QIODevice::WriteOnly));
    ajustes.write(kGuardadoEnPantallaMayor);
  }

  void TearDown() override {
    ServidorX::detiene(programa_);
  }

  QString archivoDeAjustes() const { return casa_.filePath(QStringLiteral(".config/tornavo/tornavo.conf")); }
  int ajuste(const char* seccion, const char* clave) const {
    return QSettings(archivoDeAjustes(), QSettings::IniFormat)
        .value(QStringLiteral("%1/%2").arg(QLatin1String(seccion), QLatin1String(clave)))
        .toInt();
  }

  // The program started, past its splash: the main window on the screen; "" when it did not come.
  QString arranca() {
    principal_ = x_.arranca(programa_, carpeta_.filePath(QStringLiteral("tornavo")), casa_.path(), QStringLiteral("Tornavo"));
    return principal_;
  }

  int termina() { return ServidorX::estadoAlTerminar(programa_); }

  Marco marco(const QString& ventana) const {
    const QStringList v = x_.cliente(QStringLiteral(TORNAVO_MARCO_VENTANA), {ventana}).split(u' ');
    if (v.size() != 5)
      return {};
    return {QRect(v[0].toInt(), v[1].toInt(), v[2].toInt(), v[3].toInt()), v[4].toInt()};
  }

  // The main window's frame once the window manager has framed it and the program has placed it: the
  // same twice in a row.
  Marco marcoAsentado(const QString& ventana) const {
    Marco antes = marco(ventana);
    for (int intento = 0; intento < 50; ++intento) {
      QThread::msleep(200);
      const Marco ahora = marco(ventana);
      if (ahora.rectangulo == antes.rectangulo && ahora.estado == antes.estado && kPantalla.contains(ahora.rectangulo))
        return ahora;
      antes = ahora;
    }
    return antes;
  }

  ServidorX x_{QStringLiteral("1024x768x24")};
  QTemporaryDir carpeta_;
  QTemporaryDir casa_;
  QProcess programa_;
  QString principal_;
};

TEST_F(PantallaMenor, WindowsSavedOnALargerScreenOpenWholeAndAMinimisedEndStartsOnTheScreen) {
  ASSERT_FALSE(arranca().isEmpty()) << "the main window did not show";
  const Marco inicio = marcoAsentado(principal_);
  EXPECT_TRUE(kPantalla.contains(inicio.rectangulo)) << ::testing::PrintToString(inicio.rectangulo);
  EXPECT_GT(inicio.rectangulo.width(), 1000);  // shrunk to the screen, not more
  EXPECT_EQ(inicio.estado, 1);

  // The sample's price window opens with the bid; Salir saves the places as they were.
  ASSERT_EQ(x_.menu(principal_, "a", {"Return"}), "");
  const QString dialogo = x_.espera(QStringLiteral("^Abrir$"));
  ASSERT_FALSE(dialogo.isEmpty()) << x_.nombres().toStdString();
  x_.escribe(dialogo, carpeta_.filePath(QStringLiteral("Ejemplo.mdb")));
  x_.teclas(dialogo, {"Return"});
  principal_ = x_.espera(QStringLiteral("^Obra: "));
  ASSERT_FALSE(principal_.isEmpty()) << x_.nombres().toStdString();
  ASSERT_EQ(x_.menu(principal_, "a", {"s"}), "");
  ASSERT_EQ(termina(), 0);
  EXPECT_LE(ajuste("MDIToolbar", "Largo") / 15, 1024);
  // The price window, 928 wide, was wider than the main window's inside beside the left bar.
  const int precios = ajuste("FrmPre", "Largo") / 15;
  EXPECT_GT(precios, 0);
  EXPECT_LT(precios, 928);

  // Minimised when the session ends (a logout sends SIGTERM): saved so, and the next start is normal.
  ASSERT_FALSE(arranca().isEmpty()) << "the main window did not show";
  x_.xdotool({"windowminimize", "--sync", principal_});
  ASSERT_EQ(marcoAsentado(principal_).estado, 3);
  ::kill(pid_t(programa_.processId()), SIGTERM);
  ASSERT_EQ(termina(), 0);
  ASSERT_EQ(ajuste("MDIToolbar", "Status"), 1);
  ASSERT_FALSE(arranca().isEmpty()) << "no main window on the screen after a minimised end; "
                                    << x_.nombres().toStdString();
  const Marco despues = marcoAsentado(principal_);
  EXPECT_EQ(despues.estado, 1);
  EXPECT_TRUE(kPantalla.contains(despues.rectangulo)) << ::testing::PrintToString(despues.rectangulo);
  ASSERT_EQ(x_.menu(principal_, "a", {"s"}), "");
  EXPECT_EQ(termina(), 0);
  EXPECT_EQ(ajuste("MDIToolbar", "Status"), 0);
}

}  // namespace
