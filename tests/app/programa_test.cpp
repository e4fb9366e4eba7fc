// The programs themselves: the built tornavo and plicadora executables, started from a copy of the
// program folder with a home of their own, in an X server of their own (Xvfb), driven by real key
// presses (xdotool) and ended the ways a user ends them, or by the signals a logout, kill or Ctrl+C
// sends. Each must end with exit status 0 and leave in the bid the price typed before, with Enter or
// still in its cell's editor. ostinel too ends with status 0 on a signal.
#include "dao.h"
#include "qt_print.h"
#include "servidorx.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <tuple>
#include <vector>

namespace {

using pruebaapp::kEspera;
using pruebaapp::ServidorX;

enum class Cierre { Salir, CajaDeCierre, Senal };

// What is on screen when the program is told to end.
enum class Pendiente {
  Nada,
  MonedaRechazada,  // a currency that does not exist typed in its cell, without Enter
  Parametros,       // the general-data dialog open (modal)
};

struct Caso {
  const char* programa;
  const char* producto;  // the title of its message boxes and menus
  bool conObra;
  Cierre cierre;
  bool conEnter = true;  // the typed price ended with Enter, or left in its cell's editor
  int senal = SIGTERM;   // the signal of Cierre::Senal
  Pendiente pendiente = Pendiente::Nada;
};

const char* nombreDeSenal(int senal) {
  return senal == SIGTERM ? "SIGTERM" : senal == SIGHUP ? "SIGHUP" : senal == SIGINT ? "SIGINT" : "otra";
}

const char* nombreDePendiente(Pendiente p) {
  return p == Pendiente::MonedaRechazada ? "MonedaRechazada" : p == Pendiente::Parametros ? "Parametros" : "";
}

void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.programa << (c.conObra ? ", con obra, " : ", sin obra, ")
      << (c.cierre == Cierre::Salir          ? "Salir"
          : c.cierre == Cierre::CajaDeCierre ? "caja de cierre"
                                             : nombreDeSenal(c.senal))
      << (c.conEnter ? "" : ", sin Enter") << (c.pendiente == Pendiente::Nada ? "" : ", ")
      << nombreDePendiente(c.pendiente);
}

// Section, row, code and price of every concept, in key order.
using Precios = std::vector<std::tuple<QString, int, QString, double>>;

Precios preciosDe(const QString& obra) {
  Precios precios;
  auto db = dao::DBEngine::OpenDatabase(obra, false, true, QStringLiteral(";pwd=ZARVUMEK"));
  auto rs = db->OpenRecordset(QStringLiteral("SELECT Partida, Renglon, Codigo, Precio FROM Presupuesto"));
  for (; !rs->EOF_(); rs->MoveNext())
    precios.emplace_back(vb::CStr(rs->Value(QStringLiteral("Partida"))),
                         int(vb::CDbl(rs->Value(QStringLiteral("Renglon")))),
                         vb::CStr(rs->Value(QStringLiteral("Codigo"))), vb::CDbl(rs->Value(QStringLiteral("Precio"))));
  db->Close();
  return precios;
}

class Ejecutable : public ::testing::TestWithParam<Caso> {
protected:
  void SetUp() override {
    ASSERT_TRUE(x_.listo()) << "Xvfb is needed (scripts/setup installs it)";
    int estado = -1;
    x_.xdotool({"version"}, &estado);
    ASSERT_EQ(estado, 0) << "xdotool is needed (scripts/setup installs it)";
    ASSERT_TRUE(carpeta_.isValid() && casa_.isValid());
    const Caso& c = GetParam();
    for (const QString& archivo : {QString::fromLatin1(c.programa), QStringLiteral("TORNAVO.KOR"),
                                   QStringLiteral("paratorn.kor"), QStringLiteral("Ejemplo.mdb"),
                                   QStringLiteral("Parator1.kor"), QStringLiteral("Parator2.kor"),
                                   QStringLiteral("Parator3.kor"), QStringLiteral("Parator4.kor"),
                                   QStringLiteral("Parator5.kor")}) {
      const QString destino = carpeta_.filePath(archivo);
      ASSERT_TRUE(QFile::copy(QStringLiteral(TORNAVO_BIN_DIR "/") + archivo, destino)) << archivo.toStdString();
      QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::WriteOwner);
    }
    obra_ = carpeta_.filePath(QStringLiteral("Ejemplo.mdb"));
    titulo_ = QRegularExpression::escape(QString::fromLatin1(c.producto));
  }

  void TearDown() override { ServidorX::detiene(programa_); }

  // Starts the program as its user does, from another folder, and lets the splash go: the main window.
  QString arranca() {
    principal_ = x_.arranca(programa_, carpeta_.filePath(QString::fromLatin1(GetParam().programa)), casa_.path(), titulo_);
    return principal_;
  }

  // A menu of the menu bar opened with Alt and its access key, then keys for the popup.
  void menu(const char* acceso, const QStringList& teclas) { ASSERT_EQ(x_.menu(principal_, acceso, teclas), ""); }

  // Archivo > Abrir and the bid's path typed in the file dialog; then Ver > Presupuesto: once that menu
  // has come and gone, the open command has ended and the price grid is the active window.
  void abre(const QString& ruta) {
    menu("a", {"Return"});
    const QString dialogo = x_.espera(QStringLiteral("^Abrir$"));
    ASSERT_FALSE(dialogo.isEmpty()) << "no file dialog";
    x_.escribe(dialogo, ruta);
    x_.teclas(dialogo, {"Return"});
    ASSERT_TRUE(x_.esperaQueSeVaya(QStringLiteral("^Abrir$")));
    ASSERT_FALSE(x_.espera(QStringLiteral("^Obra: ")).isEmpty()) << "the bid did not open";
    menu("v", {"Return"});
  }

  // Ends the program as the case says; its exit status (-1 if it crashed or did not end).
  int termina() {
    if (GetParam().cierre == Cierre::Salir) {
      menu("a", {"s"});
    } else if (GetParam().cierre == Cierre::Senal) {
      ::kill(pid_t(programa_.processId()), GetParam().senal);
    } else {
      int estado = -1;
      x_.cliente(QStringLiteral(TORNAVO_CIERRA_VENTANA), {principal_}, &estado);
      EXPECT_EQ(estado, 0);
    }
    return ServidorX::estadoAlTerminar(programa_);
  }

  QString salida() { return QString::fromLocal8Bit(programa_.readAllStandardError()); }

  ServidorX x_;
  QTemporaryDir carpeta_;
  QTemporaryDir casa_;
  QProcess programa_;
  QString obra_;
  QString titulo_;
  QString principal_;
};

TEST_P(Ejecutable, EndsWithStatusZeroKeepingTheTypedPrice) {
  const Caso& c = GetParam();
  const Precios antes = preciosDe(obra_);
  ASSERT_FALSE(antes.empty());
  ASSERT_FALSE(arranca().isEmpty()) << "the main window did not show\n" << salida().toStdString();
  Precios esperados = antes;
  if (c.conObra) {
    abre(obra_);
    if (HasFatalFailure())
      return;
    // The grid starts on the first concept's first column; the price is the eighth.
    x_.teclas(principal_, {"Right", "Right", "Right", "Right", "Right", "Right", "Right"});
    x_.escribe(principal_, QStringLiteral("77.25"));
    if (c.conEnter)
      x_.teclas(principal_, {"Return"});
    // A typed price is every concept's of the same code.
    const QString codigo = std::get<2>(esperados.front());
    for (auto& concepto : esperados)
      if (std::get<2>(concepto) == codigo)
        std::get<3>(concepto) = 77.25;
    if (c.pendiente == Pendiente::MonedaRechazada) {
      // The currency is two columns on, past the amount; its check refuses the code with a message box.
      x_.teclas(principal_, {"Right", "Right"});
      x_.escribe(principal_, QStringLiteral("ZZZ"));
    } else if (c.pendiente == Pendiente::Parametros) {
      menu("v", {"Down", "Return"});
      ASSERT_FALSE(x_.espera(QStringLiteral("^Parámetros$")).isEmpty()) << "the general-data dialog did not open";
    }
  }
  EXPECT_EQ(termina(), 0) << salida().toStdString();
  const Precios despues = preciosDe(obra_);
  ASSERT_EQ(despues.size(), esperados.size());
  for (size_t i = 0; i < despues.size(); ++i)
    EXPECT_EQ(despues[i], esperados[i]) << "row " << i;
}

std::string nombreDelCaso(const ::testing::TestParamInfo<Caso>& info) {
  const Caso& c = info.param;
  return std::string(c.programa) + (c.conObra ? "_ConObra" : "_SinObra") +
         (c.cierre == Cierre::Salir          ? "_Salir"
          : c.cierre == Cierre::CajaDeCierre ? "_CajaDeCierre"
                                             : std::string("_") + nombreDeSenal(c.senal)) +
         (c.conEnter ? "" : "_SinEnter") + (c.pendiente == Pendiente::Nada ? "" : "_") +
         nombreDePendiente(c.pendiente);
}

INSTANTIATE_TEST_SUITE_P(Ediciones, Ejecutable,
                         ::testing::Values(Caso{"tornavo", "Tornavo", true, Cierre::Salir},
                                           Caso{"tornavo", "Tornavo", true, Cierre::CajaDeCierre},
                                           Caso{"tornavo", "Tornavo", false, Cierre::Salir},
                                           Caso{"tornavo", "Tornavo", false, Cierre::CajaDeCierre},
                                           Caso{"plicadora", "Plicadora", true, Cierre::Salir},
                                           Caso{"plicadora", "Plicadora", true, Cierre::CajaDeCierre},
                                           Caso{"plicadora", "Plicadora", false, Cierre::Salir},
                                           Caso{"plicadora", "Plicadora", false, Cierre::CajaDeCierre},
                                           // The program ends with the price still in its editor.
                                           Caso{"tornavo", "Tornavo", true, Cierre::Salir, false},
                                           Caso{"tornavo", "Tornavo", true, Cierre::CajaDeCierre, false},
                                           // Ended from outside: a logout or kill, a closed terminal, Ctrl+C.
                                           Caso{"tornavo", "Tornavo", true, Cierre::Senal},
                                           Caso{"tornavo", "Tornavo", true, Cierre::Senal, false},
                                           Caso{"tornavo", "Tornavo", false, Cierre::Senal},
                                           Caso{"tornavo", "Tornavo", true, Cierre::Senal, false, SIGHUP},
                                           Caso{"tornavo", "Tornavo", true, Cierre::Senal, false, SIGINT},
                                           Caso{"plicadora", "Plicadora", true, Cierre::Senal},
                                           Caso{"plicadora", "Plicadora", true, Cierre::Senal, false},
                                           Caso{"plicadora", "Plicadora", false, Cierre::Senal, true, SIGHUP},
                                           // What needs the user is answered as Cancelar, and the end goes on.
                                           Caso{"tornavo", "Tornavo", true, Cierre::Senal, true, SIGTERM,
                                                Pendiente::MonedaRechazada},
                                           Caso{"plicadora", "Plicadora", true, Cierre::Senal, true, SIGTERM,
                                                Pendiente::Parametros}),
                         nombreDelCaso);

// ostinel, its window on screen, ended by each signal, or by Enter on its focused Cancelar.
TEST(Ostinel, EndsWithStatusZeroOnASignalOrEnterOnCancelar) {
  ServidorX x;
  ASSERT_TRUE(x.listo()) << "Xvfb is needed (scripts/setup installs it)";
  for (const int senal : {SIGTERM, SIGHUP, SIGINT, 0}) {
    SCOPED_TRACE(senal == 0 ? "Enter on Cancelar" : nombreDeSenal(senal));
    QTemporaryDir casa;
    ASSERT_TRUE(casa.isValid());
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    entorno.insert(QStringLiteral("DISPLAY"), x.display());
    entorno.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    entorno.insert(QStringLiteral("HOME"), casa.path());
    entorno.insert(QStringLiteral("XDG_CONFIG_HOME"), casa.filePath(QStringLiteral(".config")));
    QProcess ostinel;
    ostinel.setProcessEnvironment(entorno);
    ostinel.start(QStringLiteral(TORNAVO_BIN_DIR "/ostinel"), {});
    ASSERT_TRUE(ostinel.waitForStarted(kEspera));
    const QString ventana = x.espera(QStringLiteral("^Registrar OCX$"));
    ASSERT_FALSE(ventana.isEmpty()) << "the window did not show";
    if (senal != 0) {
      ::kill(pid_t(ostinel.processId()), senal);
    } else {
      // From the first option, past the second: Aceptar, then Cancelar.
      x.teclas(ventana, {"Tab", "Tab", "Return"});
    }
    const bool termino = ostinel.waitForFinished(kEspera);
    if (!termino)
      ostinel.kill();
    ASSERT_TRUE(termino) << "it did not end";
    EXPECT_EQ(ostinel.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(ostinel.exitCode(), 0);
  }
}

}  // namespace
