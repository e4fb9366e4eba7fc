// The built tornavo opening bids whose path says less than the system does, driven by real key presses
// in an X server of the test's own: a copy of the library listed among the recent bids, and an old bid
// reached through a linked folder. What the program asks is answered with Enter, its default button,
// as a hurried user answers; the files are checked once the program has ended with status 0.
#include "archivos.h"
#include "dao.h"
#include "obra_vieja.h"
#include "qt_print.h"
#include "servidorx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

namespace {

using pruebaapp::ServidorX;

const QString kConexion = QStringLiteral(";pwd=ZARVUMEK");

class Obras : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(x_.listo()) << "Xvfb is needed (scripts/setup installs it)";
    ASSERT_TRUE(carpeta_.isValid() && casa_.isValid() && obras_.isValid());
    for (const QString& archivo : {QStringLiteral("tornavo"), QStringLiteral("TORNAVO.KOR"),
                                   QStringLiteral("paratorn.kor"), QStringLiteral("Ejemplo.mdb")}) {
      const QString destino = carpeta_.filePath(archivo);
      ASSERT_TRUE(QFile::copy(QStringLiteral(TORNAVO_BIN_DIR "/") + archivo, destino)) << archivo.toStdString();
      QFile::setPermissions(destino, QFile::permissions(destino) | QFileDevice::WriteOwner);
    }
  }

  void TearDown() override { ServidorX::detiene(programa_); }

  // Starts the program from another folder and lets the splash go: the main window.
  QString arranca() {
    principal_ = x_.arranca(programa_, carpeta_.filePath(QStringLiteral("tornavo")), casa_.path(), QStringLiteral("Tornavo"));
    return principal_;
  }

  // The next message box answered with Enter; false when none came.
  bool enter() {
    const QString caja = x_.espera(QStringLiteral("^Tornavo$"));
    if (caja.isEmpty())
      return false;
    x_.teclas(caja, {"Return"});
    return x_.esperaQueSeVaya(caja);
  }

  // Archivo > Salir; the exit status (-1 when it crashed or did not end).
  int sale() {
    EXPECT_EQ(x_.menu(principal_, "a", {"s"}), "");
    return ServidorX::estadoAlTerminar(programa_);
  }

  QString salida() { return QString::fromLocal8Bit(programa_.readAllStandardError()); }

  ServidorX x_;
  QTemporaryDir carpeta_, casa_, obras_;
  QProcess programa_;
  QString principal_;
};

// A copy of the library under a bid's name, left in the recent bids by an earlier session: its entry in
// the Archivo menu says "El archivo no es formato Tornavo", and Enter leaves it as it was (it was asked
// whether to upgrade its structure, whose default Sí turned it into an empty bid and kept the library
// only as "Lib.bak").
TEST_F(Obras, ALibraryCopyInTheRecentBidsIsRefusedAndLeftAsItWas) {
  const QString libro = obras_.filePath("Lib.mdb");
  ASSERT_TRUE(QFile::copy(carpeta_.filePath("paratorn.kor"), libro));
  {
    auto db = dao::DBEngine::OpenDatabase(carpeta_.filePath("paratorn.kor"), false, false, kConexion);
    auto titgen = db->OpenRecordset("SELECT * FROM titgen", dao::RecordsetType::Dynaset);
    titgen->Edit();
    titgen->SetValue("obra1", libro);
    titgen->Update();
  }
  const QByteArray antes = testsupport::huella(libro);
  ASSERT_FALSE(arranca().isEmpty()) << "the main window did not show\n" << salida().toStdString();

  ASSERT_EQ(x_.menu(principal_, "a", {"1"}), "");
  ASSERT_TRUE(enter()) << "no message: " << x_.nombres().toStdString();
  // The command has ended when a menu opens again: no question came after the message.
  EXPECT_EQ(x_.menu(principal_, "a", {"Escape"}), "");
  EXPECT_FALSE(x_.visibles(QStringLiteral("^Tornavo de Presupuesto$")).isEmpty()) << "a bid was opened";
  EXPECT_EQ(sale(), 0) << salida().toStdString();
  EXPECT_EQ(testsupport::huella(libro), antes);
  EXPECT_EQ(testsupport::arbol(obras_.path()), QStringList({"Lib.mdb"}));
}

// An old bid opened through a linked folder ("vista" leads to "real/sub", where "Obra.mdb" is a link
// "../Obra.mdb": the system reads "real/Obra.mdb"), its upgrade accepted with Enter: the file the
// system reads is upgraded, its .bak goes beside it, and the unrelated "Obra.mdb" beside "vista" is
// not touched (it was replaced by the upgraded copy, which the bid opened never saw).
TEST_F(Obras, AnOldBidThroughALinkedFolderIsUpgradedWhereTheSystemReadsIt) {
  const QString raiz = obras_.path();
  ASSERT_TRUE(QDir().mkpath(raiz + "/real/sub"));
  const QString obra = raiz + "/real/Obra.mdb";
  const QString ajena = raiz + "/Obra.mdb";
  ASSERT_TRUE(QFile::copy(carpeta_.filePath("Ejemplo.mdb"), obra));
  ASSERT_TRUE(QFile::copy(carpeta_.filePath("TORNAVO.KOR"), ajena));
  for (const QString& archivo : {obra, ajena})
    QFile::setPermissions(archivo, QFile::permissions(archivo) | QFileDevice::WriteOwner);
  ASSERT_TRUE(testsupport::envejece(obra));
  ASSERT_EQ(::symlink("real/sub", QFile::encodeName(raiz + "/vista").constData()), 0);
  ASSERT_EQ(::symlink("../Obra.mdb", QFile::encodeName(raiz + "/real/sub/Obra.mdb").constData()), 0);
  const QStringList antes = testsupport::arbol(raiz);
  const QByteArray deLaAjena = testsupport::huella(ajena);
  ASSERT_FALSE(arranca().isEmpty()) << "the main window did not show\n" << salida().toStdString();

  ASSERT_EQ(x_.menu(principal_, "a", {"Return"}), "");
  const QString dialogo = x_.espera(QStringLiteral("^Abrir$"));
  ASSERT_FALSE(dialogo.isEmpty()) << "no file dialog";
  x_.escribe(dialogo, raiz + "/vista/Obra.mdb");
  x_.teclas(dialogo, {"Return"});
  ASSERT_TRUE(x_.esperaQueSeVaya(QStringLiteral("^Abrir$")));
  ASSERT_TRUE(enter()) << "no question about the structure";
  ASSERT_TRUE(enter()) << "no word of the upgrade";
  EXPECT_FALSE(x_.espera(QStringLiteral("^Obra: ")).isEmpty()) << "the bid did not open";
  EXPECT_EQ(sale(), 0) << salida().toStdString();

  QStringList despues = antes;
  despues << "real/Obra.bak";
  despues.sort();
  EXPECT_EQ(testsupport::arbol(raiz), despues);
  EXPECT_EQ(testsupport::huella(ajena), deLaAjena);
  auto db = dao::DBEngine::OpenDatabase(obra, false, true, kConexion);
  EXPECT_EQ(db->TableDefs().Item("Monedas").Fields().Item("Texto").Size(), 50);
  EXPECT_EQ(db->OpenRecordset("SELECT * FROM Presupuesto")->RecordCount(), 257);
}

}  // namespace
