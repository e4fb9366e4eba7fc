// Bids reached through linked folders: whatever the program does with the bid (the upgrade or rebuild
// on opening, the repair and its .bak, a new bid), it reads and writes the file the system reaches by
// that path, with ".." taken after the folder link as the system takes it, and no other file.
#include "archivos.h"
#include "dao.h"
#include "maneobra.h"
#include "obra_vieja.h"
#include "quarvel.h"
#include "shellfixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <map>
#include <unistd.h>

using namespace shelltest;
using testsupport::huella;

namespace {

void enlaza(const QString& texto, const QString& ruta) {
  ASSERT_EQ(::symlink(QFile::encodeName(texto).constData(), QFile::encodeName(ruta).constData()), 0) << ruta.toStdString();
}

bool alDia(const QString& ruta) {
  auto db = dao::DBEngine::OpenDatabase(ruta, false, true, quarvel::kConexion);
  return db->TableDefs().Item("Monedas").Fields().Item("Texto").Size() == 50 && db->QueryDefs().Contains("UnaPartida");
}

// -1 when the file is no bid that opens.
int64_t filas(const QString& ruta) {
  try {
    auto db = dao::DBEngine::OpenDatabase(ruta, false, true, quarvel::kConexion);
    return db->OpenRecordset("SELECT * FROM Presupuesto")->RecordCount();
  } catch (const vb::Error&) {
    return -1;
  }
}

const QString kPregunta = "La estructura de la obra no corresponde a la actual, ¿Deseas actualizarla?";
const QString kActualizada = "La estructura se actualizó satisfactoriamente";

}  // namespace

// The set-up: "vista" is a link to the folder "real/sub", and "vista/Obra.mdb" a link "../Obra.mdb",
// which the system reads as "real/Obra.mdb" (".." is taken in "real/sub", where the link is). Beside
// "vista" lies an unrelated "Obra.mdb", which only text that drops "vista/.." would reach. The folder
// link is written relative, absolute, or as a chain of two links; the user's path is the file link, or
// a path that goes up through the folder link itself ("vista/../Obra.mdb").
TEST_F(ShellTest, ABidThroughALinkedFolderIsTheFileTheSystemReads) {
  ASSERT_NE(arranca(), nullptr);
  enum class Forma { Relativo, Absoluto, Cadena };
  struct Camino {
    const char* que;
    Forma forma;
    bool subiendo;  // the user's path is "vista/../Obra.mdb"
  };
  const Camino caminos[] = {{"a relative folder link", Forma::Relativo, false},
                            {"an absolute folder link", Forma::Absoluto, false},
                            {"a chain of folder links", Forma::Cadena, false},
                            {"a path going up through the folder link", Forma::Relativo, true}};
  struct Caso {
    const char* como;
    std::function<void(const QString& ruta)> haz;
    bool bak;        // the work leaves "real/Obra.bak"
    bool cambia;     // the work rewrites "real/Obra.mdb"
  };
  const Caso casos[] = {
      {"the rebuild on opening, Archivo > Abrir",
       [&](const QString& ruta) {
         ASSERT_TRUE(testsupport::envejece(carpeta.archivo("x/real/Obra.mdb"), testsupport::Vejez::Tamano));
         cajas.answer(ui::vbYes).answer(ui::vbOK);
         abre(ruta);
         EXPECT_EQ(cajas.texts().mid(cajas.texts().size() - 2), QStringList({kPregunta, kActualizada}));
         EXPECT_TRUE(quarvel::obraAbierta);
         EXPECT_EQ(quarvel::dbObra->TableDefs().Item("Monedas").Fields().Item("Texto").Size(), 50)
             << "the bid opened is the one upgraded";
       },
       true, true},
      {"the upgrade in place on opening, Archivo > Abrir",
       [&](const QString& ruta) {
         ASSERT_TRUE(testsupport::envejece(carpeta.archivo("x/real/Obra.mdb"), testsupport::Vejez::Consulta));
         cajas.answer(ui::vbYes).answer(ui::vbOK);
         abre(ruta);
         EXPECT_EQ(cajas.texts().mid(cajas.texts().size() - 2), QStringList({kPregunta, kActualizada}));
         EXPECT_TRUE(quarvel::obraAbierta);
         EXPECT_TRUE(quarvel::dbObra->QueryDefs().Contains("UnaPartida"));
       },
       true, true},
      {"Reparar/Compactar with the bid open",
       [&](const QString& ruta) {
         abre(ruta);
         ASSERT_TRUE(quarvel::obraAbierta);
         ASSERT_TRUE(clic("mnuRepCom"));
         EXPECT_TRUE(quarvel::obraAbierta);
       },
       true, false},
      {"Reparar/Compactar without a bid",
       [&](const QString& ruta) {
         dialogos.choose(ruta);
         ASSERT_TRUE(clic("miherramientasrc"));
       },
       true, false},
  };
  for (const Camino& camino : caminos) {
    for (const Caso& c : casos) {
      SCOPED_TRACE(std::string(camino.que) + ", " + c.como);
      clic("mnuCer");
      const size_t antesCajas = cajas.texts().size();
      QDir(carpeta.archivo("x")).removeRecursively();
      const QString raiz = carpeta.archivo("x");
      ASSERT_TRUE(QDir().mkpath(raiz + "/real/sub"));
      const QString obra = carpeta.copiaEjemplo("x/real/Obra.mdb");
      const QString ajena = carpeta.copiaEjemplo("x/Obra.mdb");
      ASSERT_TRUE(QFile::copy(carpeta.archivo("TORNAVO.KOR"), raiz + "/ajena.tmp"));
      ASSERT_TRUE(QFile::remove(ajena) && QFile::rename(raiz + "/ajena.tmp", ajena));  // another file altogether
      switch (camino.forma) {
        case Forma::Relativo: enlaza("real/sub", raiz + "/vista"); break;
        case Forma::Absoluto: enlaza(raiz + "/real/sub", raiz + "/vista"); break;
        case Forma::Cadena:
          enlaza("real", raiz + "/otra");
          enlaza("otra/sub", raiz + "/vista");
          break;
      }
      enlaza("../Obra.mdb", raiz + "/real/sub/Obra.mdb");
      const QString ruta = raiz + (camino.subiendo ? "/vista/../Obra.mdb" : "/vista/Obra.mdb");
      const QStringList antes = testsupport::arbol(raiz);
      const QByteArray huellaAjena = huella(ajena);
      c.haz(ruta);
      clic("mnuCer");
      EXPECT_EQ(cajas.texts().size(), antesCajas + (c.cambia ? 2 : 0)) << cajas.texts().join(" | ").toStdString();

      QStringList despues = antes;
      if (c.bak)
        despues << "real/Obra.bak";
      despues.sort();
      EXPECT_EQ(testsupport::arbol(raiz), despues);
      EXPECT_EQ(huella(ajena), huellaAjena) << "the file beside the folder link is not the bid";
      EXPECT_TRUE(alDia(obra));
      EXPECT_EQ(filas(obra), 257);
      if (c.bak)
        EXPECT_EQ(filas(raiz + "/real/Obra.bak"), 257);
    }
  }
}

// A new bid named through a link to a file still to be made, in a linked folder: the file is made
// where the system makes it ("real/Nueva.mdb"), and a file of that name beside the folder link stays.
TEST_F(ShellTest, ANewBidThroughALinkedFolderIsMadeWhereTheSystemMakesIt) {
  ASSERT_NE(arranca(), nullptr);
  const QString raiz = carpeta.archivo("x");
  ASSERT_TRUE(QDir().mkpath(raiz + "/real/sub"));
  enlaza("real/sub", raiz + "/vista");
  enlaza("../Nueva.mdb", raiz + "/real/sub/Nueva.mdb");
  const QString ajena = carpeta.copiaEjemplo("x/Nueva.mdb");
  const QByteArray huellaAjena = huella(ajena);
  const QStringList antes = testsupport::arbol(raiz);

  dialogos.choose(raiz + "/vista/Nueva.mdb");
  maneobra::pideObra(true, "Nueva");
  EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(" | ").toStdString();
  EXPECT_TRUE(quarvel::obraAbierta);
  EXPECT_EQ(quarvel::rsPresupuesto->RecordCount(), 0);
  clic("mnuCer");
  QStringList despues = antes;
  despues << "real/Nueva.mdb";
  despues.sort();
  EXPECT_EQ(testsupport::arbol(raiz), despues);
  EXPECT_EQ(huella(ajena), huellaAjena);
  EXPECT_EQ(filas(raiz + "/real/Nueva.mdb"), 0);
}

// A bid with a second hard link is one file under two names until the program writes it whole: an
// edit is seen by both names, but the repair puts a new file under the name it was opened by, and the
// other name keeps the old file from then on (the rule the design notes record).
TEST_F(ShellTest, ABidWithASecondHardLinkForksAtItsRepair) {
  ASSERT_NE(arranca(), nullptr);
  const QString obra = carpeta.copiaEjemplo("obras/puente.mdb");
  const QString otroNombre = carpeta.archivo("obras/otro.mdb");
  ASSERT_EQ(::link(QFile::encodeName(obra).constData(), QFile::encodeName(otroNombre).constData()), 0);
  const auto remate = [](const QString& ruta) {
    auto db = dao::DBEngine::OpenDatabase(ruta, false, true, quarvel::kConexion);
    return db->OpenRecordset("SELECT Remate FROM Monedas")->Value("Remate").toString();
  };
  const auto pon = [](const QString& texto) {
    quarvel::rsMonedas->MoveFirst();
    quarvel::rsMonedas->Edit();
    quarvel::rsMonedas->SetValue("Remate", texto);
    quarvel::rsMonedas->Update();
  };
  abre(obra);
  pon("ANTES DE REPARAR");
  clic("mnuCer");
  EXPECT_EQ(remate(otroNombre), "ANTES DE REPARAR");

  abre(obra);
  ASSERT_TRUE(clic("mnuRepCom"));
  EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(" | ").toStdString();
  pon("DESPUES DE REPARAR");
  clic("mnuCer");
  EXPECT_EQ(remate(obra), "DESPUES DE REPARAR");
  EXPECT_EQ(remate(otroNombre), "ANTES DE REPARAR");
}
