// Blocks pasted into the schedule window of the program through the main window's paste tool, as a
// spreadsheet program puts them on the clipboard.
#include "boundgrid.h"
#include "forms.h"
#include "frmprograma.h"
#include "arranque.h"

#include "qt_print.h"

#include <QClipboard>
#include <QGuiApplication>

namespace entrytest {
namespace {

class PegadoProgramaTest : public ProgramaTest {
protected:
  void SetUp() override {
    ProgramaTest::SetUp();
    if (HasFatalFailure())
      return;
    ASSERT_TRUE(clic(QStringLiteral("Programa")));
    espera();
    forma = ui::Forms::instance().find<FrmPrograma>();
    ASSERT_NE(forma, nullptr);
  }
  FrmPrograma* forma = nullptr;
};

// A block without its row key, or with a volume that is no number, changes nothing; a block's volumes
// are read in the convention its cells decide, comma decimals too.
TEST_F(PegadoProgramaTest, ABlockIsRefusedWholeOrReadInTheConventionOfItsCells) {
  const QString falta = QStringLiteral("No se puede pegar un bloque de datos que no contenga un encabezado de columna %1");
  const QString noEsNumero = QStringLiteral("No se pegó ningún renglón: el valor \"%1\" de la columna %2 en la fila %3 "
                                            "(partida %4) no es un número.");
  struct Caso {
    const char* bloque;
    QStringList mensajes;
    QStringList volumenes;  // of A01002 renglón 5 afterwards
  } casos[] = {
      {"Renglón\tPeriodo 1\n5\t1000\n", {falta.arg("partida")}, {"1:1432.5", "2:1432.5"}},
      {"Partida\tPeriodo 1\nA01002\t1000\n", {falta.arg("renglón")}, {"1:1432.5", "2:1432.5"}},
      {"Código\tPeriodo 1\nCIM-005\t1000\n", {falta.arg("partida")}, {"1:1432.5", "2:1432.5"}},
      {"Partida\tRenglón\tPeriodo 1\nA01002\t6\t50\nA01002\t5\t12,50.5\n",
       {noEsNumero.arg("12,50.5", "Periodo 1", "3", "A01002 renglón 5")}, {"1:1432.5", "2:1432.5"}},
      // Comma decimals: "1,000" is one, since "0,500" reads only so.
      {"Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1,000\t400\nA01002\t6\t0\t0,500\n", {},
       {"1:1", "2:400"}},
      {"Partida\tRenglón\tPeriodo 1\nA01002\t5\t12,5\n", {}, {"1:12.5", "2:400"}},
      {"Partida\tRenglón\tPeriodo 1\nA01002\t5\t1,000.00\n", {}, {"1:1000", "2:400"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.bloque);
    testui::ScriptedMsgBoxes cajasCaso;
    for (int i = 0; i < c.mensajes.size(); ++i)
      cajasCaso.answer(ui::vbOK);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.bloque));
    forma->Grid1()->setFocus();
    ASSERT_TRUE(clic(QStringLiteral("mnuPeg")));
    espera();
    EXPECT_EQ(cajasCaso.texts(), c.mensajes);
    if (!c.mensajes.isEmpty())
      EXPECT_EQ(cajasCaso.shown().front().icon(), ui::vbInformation);
    EXPECT_EQ(volumenes("A01002", 5), c.volumenes);
  }
  EXPECT_EQ(volumenes("A01002", 6), QStringList({"2:0.5"}));
}

}  // namespace
}  // namespace entrytest
