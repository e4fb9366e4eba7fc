// Blocks copied from a spreadsheet program in the desktop's own language, pasted with Ctrl+V into the
// unit-price and schedule windows of the program. The binary runs once per desktop locale (LC_ALL, set
// by CTest); each run pastes what LibreOffice Calc 7.4 put on the clipboard in that language (copied
// from its "es-ES", "es-MX" and "en-US" user interface, LF line ends as on Linux), and the bid must hold
// the numbers Calc showed.
#include "boundgrid.h"
#include "forms.h"
#include "frmpre.h"
#include "frmprograma.h"
#include "arranque.h"

#include "qt_print.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QTest>

namespace entrytest {
namespace {

// The same cells formatted "#,##0", "#,##0.00" and "0.000" in Calc, as each language shows them.
struct Copia {
  const char* formato;
  const char* esES;
  const char* esMX;
  const char* enUS;
};

const Copia kPrecios[] = {
    {"#,##0", "Código\tPrecio\nPRE-006\t18.250\nEST-001\t3.512\n",  //
     "Código\tPrecio\nPRE-006\t18,250\nEST-001\t3,512\n",           //
     "Código\tPrecio\nPRE-006\t18,250\nEST-001\t3,512\n"},
    {"#,##0", "Código\tPrecio\nPRE-006\t18.250\nPRE-002\t1.234.567\nEST-001\t3.512\n",
     "Código\tPrecio\nPRE-006\t18,250\nPRE-002\t1,234,567\nEST-001\t3,512\n",
     "Código\tPrecio\nPRE-006\t18,250\nPRE-002\t1,234,567\nEST-001\t3,512\n"},
    {"#,##0.00", "Código\tPrecio\nPRE-006\t18.250,00\nEST-001\t3.512,80\nPRE-001\t16,75\n",
     "Código\tPrecio\nPRE-006\t18,250.00\nEST-001\t3,512.80\nPRE-001\t16.75\n",
     "Código\tPrecio\nPRE-006\t18,250.00\nEST-001\t3,512.80\nPRE-001\t16.75\n"},
    {"0.000", "Código\tPrecio\nPRE-001\t16,750\nPRE-003\t210,000\nPRE-002\t14,500\n",
     "Código\tPrecio\nPRE-001\t16.750\nPRE-003\t210.000\nPRE-002\t14.500\n",
     "Código\tPrecio\nPRE-001\t16.750\nPRE-003\t210.000\nPRE-002\t14.500\n"},
};
// The prices each block above sets, by code.
const std::vector<std::pair<const char*, const char*>> kPreciosPuestos[] = {
    {{"PRE-006", "18250"}, {"EST-001", "3512"}},
    {{"PRE-006", "18250"}, {"PRE-002", "1234567"}, {"EST-001", "3512"}},
    {{"PRE-006", "18250"}, {"EST-001", "3512.8"}, {"PRE-001", "16.75"}},
    {{"PRE-001", "16.75"}, {"PRE-003", "210"}, {"PRE-002", "14.5"}},
};

const Copia kPrograma[] = {
    {"#,##0", "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1.500\t400\nA01002\t6\t70\t72\n",
     "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1,500\t400\nA01002\t6\t70\t72\n",
     "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1,500\t400\nA01002\t6\t70\t72\n"},
    {"#,##0.00", "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1.500,00\t400,00\nA01002\t6\t70,50\t71,80\n",
     "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1,500.00\t400.00\nA01002\t6\t70.50\t71.80\n",
     "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t5\t1,500.00\t400.00\nA01002\t6\t70.50\t71.80\n"},
    {"0.000", "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t6\t70,500\t71,800\nA01002\t7\t59,250\t59,150\n",
     "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t6\t70.500\t71.800\nA01002\t7\t59.250\t59.150\n",
     "Partida\tRenglón\tPeriodo 1\tPeriodo 2\nA01002\t6\t70.500\t71.800\nA01002\t7\t59.250\t59.150\n"},
};
// The volumes each block above leaves its concepts (renglón of A01002, then "period:volume").
const std::vector<std::pair<int, QStringList>> kVolumenesPuestos[] = {
    {{5, {"1:1500", "2:400"}}, {6, {"1:70", "2:72"}}},
    {{5, {"1:1500", "2:400"}}, {6, {"1:70.5", "2:71.8"}}},
    {{6, {"1:70.5", "2:71.8"}}, {7, {"1:59.25", "2:59.15"}}},
};

// The Calc language of the desktop the test runs on: the C locale reads numbers as Mexico does.
using Idioma = const char* Copia::*;
Idioma idiomaDelEscritorio() {
  const QString lugar = qEnvironmentVariable("LC_ALL");
  if (lugar.startsWith(u"es_ES"))
    return &Copia::esES;
  if (lugar.startsWith(u"en_US"))
    return &Copia::enUS;
  return &Copia::esMX;
}

class PegadoRegionalTest : public ProgramaTest {
protected:
  void SetUp() override {
    // The desktop the test stands for: CTest sets it for the whole run, and Qt took it at start-up.
    const QString lugar = qEnvironmentVariable("LC_ALL");
    ASSERT_FALSE(lugar.isEmpty()) << "run under a desktop locale (LC_ALL)";
    ASSERT_EQ(QLocale::system().name(), lugar.section(u'.', 0, 0));
    ProgramaTest::SetUp();
  }
  // Ctrl+V on a window's grid with a block on the system's clipboard, no message expected.
  void pega(ui::BoundGrid* grid, const char* bloque) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(bloque));
    grid->setFocus();
    QTest::keySequence(grid, QKeySequence(QStringLiteral("Ctrl+V")));
    espera();
    EXPECT_TRUE(cajas.shown().empty()) << cajas.texts().join(u'|').toStdString();
  }
};

TEST_F(PegadoRegionalTest, PricesCopiedFromCalcInTheDesktopsLanguageAreTheNumbersItShowed) {
  auto* pre = ui::Forms::instance().find<FrmPre>();
  ASSERT_NE(pre, nullptr);
  for (size_t i = 0; i < std::size(kPrecios); ++i) {
    const char* bloque = kPrecios[i].*idiomaDelEscritorio();
    SCOPED_TRACE(bloque);
    pega(pre->Grid1(), bloque);
    for (const auto& [codigo, precio] : kPreciosPuestos[i])
      EXPECT_EQ(consulta(QStringLiteral("SELECT DISTINCT Precio FROM Presupuesto WHERE Codigo = '%1'").arg(codigo)),
                QStringList({precio}))
          << codigo;
  }
}

TEST_F(PegadoRegionalTest, VolumesCopiedFromCalcInTheDesktopsLanguageAreTheNumbersItShowed) {
  ASSERT_TRUE(clic(QStringLiteral("Programa")));
  espera();
  auto* programa = ui::Forms::instance().find<FrmPrograma>();
  ASSERT_NE(programa, nullptr);
  for (size_t i = 0; i < std::size(kPrograma); ++i) {
    const char* bloque = kPrograma[i].*idiomaDelEscritorio();
    SCOPED_TRACE(bloque);
    pega(programa->Grid1(), bloque);
    for (const auto& [renglon, puestos] : kVolumenesPuestos[i])
      EXPECT_EQ(volumenes("A01002", renglon), puestos) << renglon;
    if (i == 0)
      EXPECT_TRUE(concepto("A01002", 5).endsWith(u" 1900")) << concepto("A01002", 5).toStdString();
  }
}

}  // namespace
}  // namespace entrytest
