// Blocks and single cells copied from a spreadsheet program in the desktop's own language, pasted with
// Ctrl+V into the unit-price, currency and schedule windows of the program, single cells into their
// open cell editors too. The binary runs once per desktop locale (LC_ALL, set
// by CTest); each run pastes what LibreOffice Calc 7.4 put on the clipboard in that language (copied
// from its "es-ES", "es-MX" and "en-US" user interface, LF line ends as on Linux), and the bid must hold
// the numbers Calc showed.
#include "boundgrid.h"
#include "forms.h"
#include "frmmone.h"
#include "frmpre.h"
#include "frmprograma.h"
#include "programa.h"
#include "arranque.h"

#include "qt_print.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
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

// One cell copied alone: Calc puts its text on the clipboard with no header, ended by a line end.
struct Celda {
  const char* formato;
  const char* esES;
  const char* esMX;
  const char* enUS;
  const char* guardado;  // what the bid then holds
};
const Celda kPreciosSueltos[] = {
    {"#,##0", "18.250\n", "18,250\n", "18,250\n", "18250"},
    {"#,##0", "1.234.567\n", "1,234,567\n", "1,234,567\n", "1234567"},
    {"#,##0.00", "3.512,80\n", "3,512.80\n", "3,512.80\n", "3512.8"},
    {"#,##0.00", "14,90\n", "14.90\n", "14.90\n", "14.9"},
    {"0.000", "16,750\n", "16.750\n", "16.750\n", "16.75"},
};
const Celda kParidadesSueltas[] = {
    {"#,##0.00", "17,40\n", "17.40\n", "17.40\n", "17.4"},
    {"0.000", "18,500\n", "18.500\n", "18.500\n", "18.5"},
};
const Celda kVolumenesSueltos[] = {
    {"#,##0", "1.200\n", "1,200\n", "1,200\n", "1:1200"},
    {"0.000", "70,500\n", "70.500\n", "70.500\n", "1:70.5"},
};

// The Calc language of the desktop the test runs on: the C locale reads numbers as Mexico does.
template <class T>
const char* enElIdiomaDelEscritorio(const T& copia) {
  const QString lugar = qEnvironmentVariable("LC_ALL");
  if (lugar.startsWith(u"es_ES"))
    return copia.esES;
  if (lugar.startsWith(u"en_US"))
    return copia.enUS;
  return copia.esMX;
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
  // Ctrl+V on a window's grid with a block or a cell on the system's clipboard, no message expected.
  void pega(ui::BoundGrid* grid, const char* bloque) {
    QGuiApplication::clipboard()->setText(QString::fromUtf8(bloque));
    grid->setFocus();
    QTest::keySequence(grid, QKeySequence(QStringLiteral("Ctrl+V")));
    espera();
    EXPECT_TRUE(cajas.shown().empty()) << cajas.texts().join(u'|').toStdString();
  }

  // How a cell copied alone is pasted: Ctrl+V on the grid (no editor open), or into the cell's editor
  // opened with F2 or a double click (all of its text selected) by Ctrl+V or the editor's menu, or
  // into an editor opened by typing "1" (into part of its text).
  enum class Via { Rejilla, F2, DobleClic, Menu, TrasTecla };
  static const char* nombre(Via via) {
    switch (via) {
    case Via::Rejilla: return "grid";
    case Via::F2: return "F2";
    case Via::DobleClic: return "double-click";
    case Via::Menu: return "menu";
    case Via::TrasTecla: return "after a key";
    }
    return "";
  }
  struct Pegado {
    QString editor;   // the editor's text when Enter was pressed (none on the grid)
    bool rechazado;   // left in an open editor (then closed with Escape)
  };
  // Puts a text on the clipboard and pastes it into a cell as `via` says; Enter after an editor.
  Pegado pegaEnCelda(ui::BoundGrid* grid, const QModelIndex& celda, Via via, const QString& texto) {
    QGuiApplication::clipboard()->setText(texto);
    grid->setCurrentIndex(celda);
    grid->setFocus();
    switch (via) {
    case Via::Rejilla:
      QTest::keySequence(grid, QKeySequence(QStringLiteral("Ctrl+V")));
      espera();
      return {QString(), grid->EditActive()};
    case Via::F2:
    case Via::Menu: QTest::keyClick(grid, Qt::Key_F2); break;
    case Via::DobleClic: {
      grid->scrollTo(celda);
      const QPoint centro = grid->visualRect(celda).center();
      // Press and release, then the second press (the double click) and its release, which QTest's
      // double click leaves out.
      QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, centro);
      QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, centro);
      QTest::mouseRelease(grid->viewport(), Qt::LeftButton, {}, centro);
      break;
    }
    case Via::TrasTecla: QTest::keyClicks(grid, QStringLiteral("1")); break;
    }
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor) {
      ADD_FAILURE() << "no editor opened";
      return {};
    }
    if (via != Via::Menu) {
      QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+V")));
    } else {
      // The editor's context menu (the menu key), then a click on its Paste.
      QContextMenuEvent pide(QContextMenuEvent::Keyboard, editor->rect().center(), editor->mapToGlobal(editor->rect().center()));
      QCoreApplication::sendEvent(editor, &pide);
      auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
      QAction* pegar = nullptr;
      for (QAction* a : menu ? menu->actions() : QList<QAction*>())
        if (a->text().startsWith(QLineEdit::tr("&Paste")))
          pegar = a;
      if (!pegar) {
        ADD_FAILURE() << "no Paste in the editor's menu";
        return {};
      }
      QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(pegar).center());
      // The offscreen platform, unlike a desktop, leaves no window active once the menu closed.
      grid->window()->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(grid->window()));
      espera();
    }
    Pegado pegado{editor->text(), false};
    QTest::keyClick(editor, Qt::Key_Return);
    espera();
    if (grid->EditActive()) {
      pegado.rechazado = true;
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
      espera();
    }
    return pegado;
  }
};

TEST_F(PegadoRegionalTest, PricesCopiedFromCalcInTheDesktopsLanguageAreTheNumbersItShowed) {
  auto* pre = ui::Forms::instance().find<FrmPre>();
  ASSERT_NE(pre, nullptr);
  for (size_t i = 0; i < std::size(kPrecios); ++i) {
    const char* bloque = enElIdiomaDelEscritorio(kPrecios[i]);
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
    const char* bloque = enElIdiomaDelEscritorio(kPrograma[i]);
    SCOPED_TRACE(bloque);
    pega(programa->Grid1(), bloque);
    for (const auto& [renglon, puestos] : kVolumenesPuestos[i])
      EXPECT_EQ(volumenes("A01002", renglon), puestos) << renglon;
    if (i == 0)
      EXPECT_TRUE(concepto("A01002", 5).endsWith(u" 1900")) << concepto("A01002", 5).toStdString();
  }
}

// A cell copied alone goes to the current cell, or into its open editor over the editor's whole text. A
// number cell reads it as a block of that one cell (the cell decides its convention, else the desktop
// does), whether or not a line end follows it, and its editor then shows the number in the program's
// form; a text cell takes the text as it stands, without that line end. Pasted into part of an editor's
// text it is typed text.
TEST_F(PegadoRegionalTest, ASingleCellCopiedFromCalcInTheDesktopsLanguageIsTheNumberItShowed) {
  const bool comaDecimal = QLocale::system().decimalPoint() == u",";
  struct Caso {
    QString texto;
    QString guardado;
  };
  std::vector<Caso> precios = {
      {QStringLiteral("18.250\n"), comaDecimal ? QStringLiteral("18250") : QStringLiteral("18.25")},
      {QStringLiteral("14,90\n"), QStringLiteral("14.9")},
      {QStringLiteral("1.234,5"), QStringLiteral("1234.5")},
      {QStringLiteral("3,512.80\r\n"), QStringLiteral("3512.8")},
  };
  for (const bool finDeLinea : {true, false})
    for (const Celda& c : kPreciosSueltos) {
      QString texto = QString::fromUtf8(enElIdiomaDelEscritorio(c));
      if (!finDeLinea)
        texto.chop(1);
      precios.push_back({texto, QString::fromUtf8(c.guardado)});
    }
  const Via vias[] = {Via::Rejilla, Via::F2, Via::DobleClic, Via::Menu};

  ui::BoundGrid* grid = ui::Forms::instance().find<FrmPre>()->Grid1();
  auto celdaPrecio = [&] {
    ve(grid, QStringLiteral("A01001"), 6, FrmPre::cPrecio);
    return grid->currentIndex();
  };
  auto precio = [&] {
    return consulta(QStringLiteral("SELECT DISTINCT Precio FROM Presupuesto WHERE Codigo = 'PRE-006'"));
  };
  for (const Via via : vias)
    for (const Caso& c : precios) {
      SCOPED_TRACE(c.texto.toStdString() + " " + nombre(via));
      const Pegado pegado = pegaEnCelda(grid, celdaPrecio(), via, c.texto);
      EXPECT_FALSE(pegado.rechazado);
      EXPECT_EQ(precio(), QStringList({c.guardado}));
      if (via != Via::Rejilla) {
        // The editor shows the number with "." as its decimal point, as the program writes it.
        bool esNumero = false;
        EXPECT_EQ(QString::number(pegado.editor.toDouble(&esNumero), 'g', 15), c.guardado) << pegado.editor.toStdString();
        EXPECT_TRUE(esNumero) << pegado.editor.toStdString();
      }
    }
  EXPECT_TRUE(cajas.shown().empty()) << cajas.texts().join(u'|').toStdString();

  // Into part of the text ("1" typed, then "8.250"): typed, with "." the decimal point on every desktop.
  Pegado pegado = pegaEnCelda(grid, celdaPrecio(), Via::TrasTecla, QStringLiteral("8.250"));
  EXPECT_EQ(pegado.editor, QStringLiteral("18.250"));
  EXPECT_EQ(precio(), QStringList({"18.25"}));
  // No number either way: into the editor as it stands, refused by Enter with the cell's message.
  cajas.answer(ui::vbOK);
  pegado = pegaEnCelda(grid, celdaPrecio(), Via::F2, QStringLiteral("12,50.5"));
  EXPECT_EQ(pegado.editor, QStringLiteral("12,50.5"));
  EXPECT_TRUE(pegado.rechazado);
  EXPECT_EQ(cajas.shown().size(), 1u) << cajas.texts().join(u'|').toStdString();
  EXPECT_EQ(precio(), QStringList({"18.25"}));

  ASSERT_TRUE(clic(QStringLiteral("Monedas")));
  espera();
  ui::BoundGrid* monedas = ui::Forms::instance().find<FrmMone>()->Grid1();
  int dolares = -1;
  for (int r = 0; r < monedas->recordsetModel()->recordCount(); ++r)
    if (monedas->cellText(r, FrmMone::cMoneda) == u"DOLARES")
      dolares = r;
  ASSERT_GE(dolares, 0);
  for (const Via via : vias) {
    for (const Celda& c : kParidadesSueltas) {
      SCOPED_TRACE(std::string(enElIdiomaDelEscritorio(c)) + " " + nombre(via));
      pegado = pegaEnCelda(monedas, monedas->recordsetModel()->index(dolares, FrmMone::cParidad), via,
                           QString::fromUtf8(enElIdiomaDelEscritorio(c)));
      EXPECT_FALSE(pegado.rechazado);
      EXPECT_EQ(consulta(QStringLiteral("SELECT Paridad FROM Monedas WHERE Moneda = 'DOLARES'")), QStringList({c.guardado}));
    }
    // Text is no number: a description keeps what Calc showed, on every desktop, without the line end
    // that closes a cell copied alone.
    SCOPED_TRACE(nombre(via));
    for (const char* copia : {"18.250\n", "18.250\r\n", "18.250"}) {
      pegaEnCelda(monedas, monedas->recordsetModel()->index(dolares, FrmMone::cTexto), via, QString::fromUtf8(copia));
      EXPECT_EQ(consulta(QStringLiteral("SELECT Texto FROM Monedas WHERE Moneda = 'DOLARES'")), QStringList({"18.250"}))
          << copia;
    }
    pegaEnCelda(monedas, monedas->recordsetModel()->index(dolares, FrmMone::cTexto), via, QStringLiteral("Dólar"));
  }

  ASSERT_TRUE(clic(QStringLiteral("Programa")));
  espera();
  ui::BoundGrid* programa = ui::Forms::instance().find<FrmPrograma>()->Grid1();
  for (const Via via : vias)
    for (const Celda& c : kVolumenesSueltos) {
      SCOPED_TRACE(std::string(enElIdiomaDelEscritorio(c)) + " " + nombre(via));
      ve(programa, QStringLiteral("A01002"), 5, programa::kColumnasFijas);
      pegado = pegaEnCelda(programa, programa->currentIndex(), via, QString::fromUtf8(enElIdiomaDelEscritorio(c)));
      EXPECT_FALSE(pegado.rechazado);
      EXPECT_EQ(volumenes("A01002", 5).value(0), QString::fromUtf8(c.guardado));
    }
  EXPECT_EQ(cajas.shown().size(), 1u) << cajas.texts().join(u'|').toStdString();
}

}  // namespace
}  // namespace entrytest
