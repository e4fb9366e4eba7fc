// Where the program's own files are: the program folder found from the executable's (the build's
// bin/ or an installation's share/tornavo), and what the program writes beside itself kept in the
// user's data folder when the program folder cannot be written.
#include "archivos.h"
#include "dao.h"
#include "general.h"
#include "mditool.h"
#include "mditoolbar.h"
#include "qt_print.h"
#include "quarvel.h"
#include "shellfixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <memory>

using namespace shelltest;

namespace {

using testsupport::contenido;

void escribe(const QString& ruta, const QByteArray& texto) {
  QDir().mkpath(QFileInfo(ruta).absolutePath());
  ASSERT_TRUE(testsupport::pon(ruta, texto)) << ruta.toStdString();
}

// Every file of a folder (its subfolders left out) and its content's digest.
QMap<QString, QByteArray> huellas(const QString& carpeta) {
  QMap<QString, QByteArray> archivos;
  for (QDirIterator it(carpeta, QDir::Files | QDir::Hidden); it.hasNext();) {
    const QString ruta = it.next();
    archivos[QFileInfo(ruta).fileName()] = QCryptographicHash::hash(contenido(ruta), QCryptographicHash::Sha256);
  }
  return archivos;
}

QString recienteDe(const QString& biblioteca) {
  auto db = dao::DBEngine::OpenDatabase(biblioteca, false, true, quarvel::kConexion);
  auto rs = db->OpenRecordset(QStringLiteral("SELECT obra1 FROM titgen"));
  const vb::Variant v = rs->Value(QStringLiteral("obra1"));
  db->Close();
  return v.isNull() ? QString() : vb::CStr(v);
}

TEST(CarpetaDelPrograma, TheExecutablesFolderWhenItHoldsTheFilesElseTheInstalledOne) {
  QTemporaryDir raiz;
  ASSERT_TRUE(raiz.isValid());
  const QString bin = raiz.filePath("bin");
  const QString share = raiz.filePath("share/tornavo");
  ASSERT_TRUE(QDir().mkpath(bin) && QDir().mkpath(share));
  // Neither holds the files: the executable's folder, where what is missing is told.
  EXPECT_EQ(general::CarpetaDelPrograma(bin), bin);
  // Installed: nothing beside the programs, the files in share/tornavo; the path given any way.
  escribe(share + "/paratorn.kor", "x");
  for (const QString& dada : {bin, bin + "/", raiz.filePath("bin/../bin")})
    EXPECT_EQ(general::CarpetaDelPrograma(dada), share) << dada.toStdString();
  // Reached through a linked folder, ".." is taken where the link leads.
  ASSERT_TRUE(QDir().mkpath(raiz.filePath("otra/parte")));
  ASSERT_TRUE(QFile::link(bin, raiz.filePath("otra/parte/programas")));
  EXPECT_EQ(general::CarpetaDelPrograma(raiz.filePath("otra/parte/programas")), share);
  // The programs beside their files (the build's bin/, a folder copied whole), whatever the letter case.
  escribe(bin + "/PARATORN.KOR", "x");
  EXPECT_EQ(general::CarpetaDelPrograma(bin), bin);
}

// The program started from a program folder the user may not write, with a data folder of its own.
class CarpetaDatos : public ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(datosUsuario_.isValid());
    xdgPrevio_ = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QFile::encodeName(datosUsuario_.path()));
    datos = datosUsuario_.filePath("tornavo");
    // A bid of the user's, beside the program folder.
    obra = carpeta.copiaEjemplo("obras/Ejemplo.mdb");
    ASSERT_FALSE(obra.isEmpty());
  }
  void TearDown() override {
    sinEscritura_.reset();
    ShellTest::TearDown();
    if (xdgPrevio_.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", xdgPrevio_);
  }
  // Without write permission for its owner the folder is read-only for everyone, the superuser too.
  void soloLectura() { sinEscritura_ = std::make_unique<testsupport::SinEscritura>(carpeta.ruta()); }
  void termina() {
    mditool::Termina();
    quarvel::rutaDatos.clear();
  }

  QString datos;  // the user's folder of the program's files
  QString obra;

private:
  std::unique_ptr<testsupport::SinEscritura> sinEscritura_;
  QTemporaryDir datosUsuario_;
  QByteArray xdgPrevio_;
};

TEST_F(CarpetaDatos, AReadOnlyProgramFolderKeepsWhatTheProgramWritesInTheUsersDataFolder) {
  escribe(carpeta.archivo("ANALIZEM.FUN"), "funciones del programa");
  escribe(carpeta.archivo("Kortorn.grx"), "rejillas del programa");
  soloLectura();
  const auto instalado = huellas(carpeta.ruta());

  ASSERT_NE(arranca(), nullptr) << cajas.texts().join(" | ").toStdString();
  EXPECT_EQ(quarvel::rutaPrograma, carpeta.ruta());
  EXPECT_EQ(quarvel::rutaDatos, datos);
  // Copied at the first start, under their own names.
  EXPECT_EQ(huellas(datos), (QMap<QString, QByteArray>{{"paratorn.kor", instalado["paratorn.kor"]},
                                                         {"ANALIZEM.FUN", instalado["ANALIZEM.FUN"]},
                                                         {"Kortorn.grx", instalado["Kortorn.grx"]}}));
  // Each file is asked for where it lives, in any letter case.
  const std::pair<const char*, QString> lugares[] = {
      {"paratorn.kor", datos + "/paratorn.kor"},  {"Paratorn.kor", datos + "/paratorn.kor"},
      {"analizem.fun", datos + "/ANALIZEM.FUN"}, {"kortorn.grx", datos + "/Kortorn.grx"},
      {"TORNAVO.KOR", carpeta.archivo("TORNAVO.KOR")}, {"Ejemplo.mdb", carpeta.archivo("Ejemplo.mdb")}};
  for (const auto& [nombre, ruta] : lugares)
    EXPECT_EQ(general::ArchivoPrograma(QString::fromLatin1(nombre)), ruta) << nombre;
  EXPECT_EQ(quarvel::dbParametros->Name(), datos + "/paratorn.kor");

  // The recent bids are the user's; the library is repaired where it is, its .bak beside it.
  abre(obra);
  ASSERT_TRUE(quarvel::obraAbierta) << cajas.texts().join(" | ").toStdString();
  EXPECT_EQ(recienteDe(datos + "/paratorn.kor"), obra);
  ASSERT_TRUE(clic("mnuRepCom"));
  EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(" | ").toStdString();
  EXPECT_TRUE(QFileInfo::exists(datos + "/paratorn.bak"));
  EXPECT_TRUE(quarvel::obraAbierta);
  termina();
  EXPECT_EQ(huellas(carpeta.ruta()), instalado);

  // The next start keeps the user's copies.
  escribe(datos + "/ANALIZEM.FUN", "funciones del usuario");
  ASSERT_NE(arranca(), nullptr);
  EXPECT_EQ(quarvel::rutaDatos, datos);
  EXPECT_EQ(contenido(datos + "/ANALIZEM.FUN"), "funciones del usuario");
  EXPECT_EQ(recienteDe(datos + "/paratorn.kor"), obra);
  termina();
  EXPECT_EQ(huellas(carpeta.ruta()), instalado);
}

TEST_F(CarpetaDatos, AProgramFolderTheUserMayWriteHoldsItsOwnFiles) {
  ASSERT_NE(arranca(), nullptr);
  EXPECT_EQ(quarvel::rutaDatos, carpeta.ruta());
  EXPECT_EQ(general::ArchivoPrograma("kortorn.grx"), carpeta.archivo("kortorn.grx"));
  EXPECT_EQ(general::CarpetaDeArchivo("ANALIZEM.FUN"), carpeta.ruta());
  abre(obra);
  EXPECT_EQ(recienteDe(carpeta.archivo("paratorn.kor")), obra);
  termina();
  EXPECT_FALSE(QFileInfo::exists(datos));
}

// A data folder named through a linked folder and ".." ("vista" leads to "real/sub") is where the system
// takes it, "real/datos", not where the text without "vista/.." would be.
TEST_F(CarpetaDatos, ADataFolderThroughALinkedFolderIsWhereTheSystemPutsIt) {
  soloLectura();
  QTemporaryDir raiz;
  ASSERT_TRUE(raiz.isValid() && QDir().mkpath(raiz.filePath("real/sub")));
  ASSERT_TRUE(QFile::link("real/sub", raiz.filePath("vista")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(raiz.filePath("vista/../datos")));
  ASSERT_NE(arranca(), nullptr) << cajas.texts().join(" | ").toStdString();
  const QString real = QFileInfo(raiz.filePath("real")).canonicalFilePath() + "/datos/tornavo";
  EXPECT_EQ(quarvel::rutaDatos, real);
  EXPECT_EQ(quarvel::dbParametros->Name(), real + "/paratorn.kor");
  termina();
  EXPECT_TRUE(QFileInfo(real + "/paratorn.kor").isFile());
  EXPECT_FALSE(QFileInfo::exists(raiz.filePath("datos")));
}

TEST_F(CarpetaDatos, ADataFolderThatCannotBeMadeIsNamedAndNothingStarts) {
  soloLectura();
  // The user's data folder is a plain file's place.
  qputenv("XDG_DATA_HOME", QFile::encodeName(carpeta.archivo("paratorn.kor")));
  const auto instalado = huellas(carpeta.ruta());
  cajas.answer(ui::vbOK);
  EXPECT_EQ(arranca(), nullptr);
  ASSERT_EQ(cajas.texts().size(), 1);
  EXPECT_TRUE(cajas.texts()[0].startsWith("Error en Mditool.Main 75 ")) << cajas.texts()[0].toStdString();
  EXPECT_TRUE(cajas.texts()[0].contains(QDir::toNativeSeparators(carpeta.archivo("paratorn.kor/tornavo"))))
      << cajas.texts()[0].toStdString();
  EXPECT_EQ(MDIToolbar::instancia(), nullptr);
  EXPECT_EQ(huellas(carpeta.ruta()), instalado);
}

}  // namespace
