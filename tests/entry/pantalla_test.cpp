// The list windows' grids on screen, in the program over a copy of the sample bid:
// what the user sees of the schedule's concept columns while the periods scroll, the period captions,
// rows marked by dragging past the grid's edge.
#include "boundgrid.h"
#include "calculos.h"
#include "forms.h"
#include "frmpre.h"
#include "frmprograma.h"
#include "arranque.h"
#include "obra_periodica.h"
#include "quarvel.h"
#include "twips.h"

#include "qt_print.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <QHeaderView>
#include <QImage>
#include <QMdiSubWindow>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

namespace entrytest {
namespace {

constexpr int kColumnasConcepto = 4;  // Partida, Renglón, Código, Descripción

class PantallaTest : public ProgramaTest {
protected:
  FrmPrograma* abrePrograma() {
    EXPECT_TRUE(clic(QStringLiteral("Programa")));
    espera();
    return ui::Forms::instance().find<FrmPrograma>();
  }
};

// The rows marked in the grid, in order.
std::vector<int> filasMarcadas(ui::BoundGrid* grid) {
  std::vector<int> r;
  for (int i = 0; i < grid->SelBookmarks().Count(); ++i)
    r.push_back(grid->recordsetModel()->rowOf(grid->SelBookmarks().Item(i)));
  std::sort(r.begin(), r.end());
  return r;
}

QImage imagen(QWidget* w) { return w->grab().toImage().convertToFormat(QImage::Format_RGB32); }

// The pixels whose colour differs, in two images of one size.
int distintos(const QImage& a, const QImage& b) {
  if (a.size() != b.size())
    return a.width() * a.height();
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      n += qRgb(qRed(a.pixel(x, y)), qGreen(a.pixel(x, y)), qBlue(a.pixel(x, y))) !=
           qRgb(qRed(b.pixel(x, y)), qGreen(b.pixel(x, y)), qBlue(b.pixel(x, y)));
  return n;
}

// What the user sees over the concept columns, header and every row shown, must be those columns of
// the rows the grid shows: the grid's own drawing of them, unscrolled, with nothing over it.
void comparaColumnasFijas(ui::BoundGrid* grid, const char* paso) {
  SCOPED_TRACE(paso);
  QCoreApplication::processEvents();
  QScrollBar* lado = grid->horizontalScrollBar();
  const int desplazado = lado->value();
  ASSERT_GT(desplazado, 0) << "the periods are not scrolled";
  int ancho = 0;
  for (int c = 0; c < kColumnasConcepto; ++c)
    ancho += grid->columnWidth(c);
  const QRect vp = grid->viewport()->geometry();
  const QRect cabecera = grid->horizontalHeader()->geometry();
  const QImage visto = imagen(grid);

  lado->setValue(0);
  auto* fijas = grid->findChild<QTableView*>(QStringLiteral("FrozenColumns"));
  ASSERT_NE(fijas, nullptr);
  const bool fijasVisibles = fijas->isVisible();
  fijas->hide();
  const QImage celdas = imagen(grid->viewport());
  const QImage titulos = imagen(grid->horizontalHeader()->viewport());
  if (fijasVisibles)
    fijas->show();
  lado->setValue(desplazado);
  QCoreApplication::processEvents();

  // The captions. The last one's right edge is the end of the concept columns' own header, where the
  // style draws no separator.
  EXPECT_EQ(distintos(visto.copy(cabecera.left(), cabecera.top(), ancho - 2, cabecera.height()),
                      titulos.copy(0, 0, ancho - 2, cabecera.height())),
            0)
      << "pixels of the header";
  int filas = 0;
  // Every row shown whole (at the last row the first one shown may be cut at the top).
  int r = grid->rowAt(0);
  if (r >= 0 && grid->rowViewportPosition(r) < 0)
    ++r;
  for (; r >= 0 && r < grid->model()->rowCount() && grid->rowViewportPosition(r) + grid->rowHeight(r) <= vp.height();
       ++r) {
    const int y = grid->rowViewportPosition(r);
    const QImage fila = visto.copy(vp.left(), vp.top() + y, ancho, grid->rowHeight(r));
    if (distintos(fila, celdas.copy(0, y, ancho, grid->rowHeight(r))) > 0) {
      ADD_FAILURE() << "row " << r << " (" << r - grid->rowAt(0) + 1 << " on screen) does not show its concept";
      return;
    }
    ++filas;
  }
  EXPECT_GT(filas, 10);
}

// Maximised, scrolled to the right, paged down, restored, made larger: the concept columns always show
// the concepts of the rows beside them, down to the last row on show.
TEST_F(PantallaTest, ConceptColumnsMatchTheGridsRowsAfterEveryScrollResizeAndMaximise) {
  FrmPrograma* f = abrePrograma();
  ASSERT_NE(f, nullptr);
  ui::BoundGrid* grid = f->Grid1();
  QMdiSubWindow* marco = ui::Forms::subWindowOf(f);
  ASSERT_NE(marco, nullptr);
  grid->setFocus();
  const auto teclas = [&](Qt::Key tecla, int veces) {
    for (int i = 0; i < veces; ++i)
      QTest::keyClick(grid, tecla);
    QCoreApplication::processEvents();
  };

  marco->showMaximized();
  QCoreApplication::processEvents();
  teclas(Qt::Key_Right, 12);
  comparaColumnasFijas(grid, "maximised, scrolled right");
  teclas(Qt::Key_PageDown, 2);
  comparaColumnasFijas(grid, "paged down");
  teclas(Qt::Key_Down, 3);
  comparaColumnasFijas(grid, "moved down");

  marco->showNormal();
  QCoreApplication::processEvents();
  teclas(Qt::Key_Right, 2);
  comparaColumnasFijas(grid, "restored");
  marco->resize(marco->width() + 40, marco->height() + 160);
  QCoreApplication::processEvents();
  teclas(Qt::Key_Right, 1);
  comparaColumnasFijas(grid, "made larger");
  marco->showMaximized();
  QCoreApplication::processEvents();
  comparaColumnasFijas(grid, "maximised again");
  teclas(Qt::Key_PageUp, 1);
  comparaColumnasFijas(grid, "paged up");

  // At the last row the rows on show change with the window's height.
  QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
  comparaColumnasFijas(grid, "last row, maximised");
  marco->showNormal();
  QCoreApplication::processEvents();
  comparaColumnasFijas(grid, "last row, restored");
  marco->showMaximized();
  QCoreApplication::processEvents();
  comparaColumnasFijas(grid, "last row, maximised again");
  marco->showNormal();
  marco->resize(marco->width(), marco->height() - 120);
  QCoreApplication::processEvents();
  comparaColumnasFijas(grid, "last row, made smaller");

  // Minimised, the rows move (a paste, a sort); shown again, the concept columns follow them.
  marco->showMinimized();
  QCoreApplication::processEvents();
  grid->verticalScrollBar()->setValue(40);
  QCoreApplication::processEvents();
  marco->showMaximized();
  QCoreApplication::processEvents();
  comparaColumnasFijas(grid, "moved while minimised");
  marco->showMinimized();
  QCoreApplication::processEvents();
  grid->scrollToBottom();
  marco->showNormal();
  QCoreApplication::processEvents();
  comparaColumnasFijas(grid, "to the end while minimised");
}

// Dragging over the record selectors past the last (or first) row on show scrolls one row every 0.1 s
// while the button is held there, and marks every row that comes into view; at the unit prices'
// opening size, at sizes whose last row shows whole or cut, and maximised. The hand's events come
// through the window system: the button goes down on a record selector, the pointer goes past the
// grid's edge and stays there.
TEST_F(PantallaTest, DraggingPastTheGridsEdgeScrollsARowEveryTenthOfASecond) {
  FrmPre* pre = ui::Forms::instance().find<FrmPre>();
  ASSERT_NE(pre, nullptr);
  ui::BoundGrid* grid = pre->Grid1();
  QMdiSubWindow* marco = ui::Forms::subWindowOf(pre);
  ASSERT_NE(marco, nullptr);
  const int alto = grid->rowHeight(0);
  struct Caso {
    const char* nombre;
    std::function<void()> tamano;
  } casos[] = {
      {"opening size", [] {}},
      {"last row whole", [&] { marco->resize(marco->width(), marco->height() - grid->viewport()->height() % alto); }},
      {"last row cut", [&] { marco->resize(marco->width(), marco->height() - grid->viewport()->height() % alto + alto / 2); }},
      {"maximised", [&] { marco->showMaximized(); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    c.tamano();
    QCoreApplication::processEvents();
    QWindow* ventana = grid->window()->windowHandle();
    ASSERT_NE(ventana, nullptr);
    QWidget* selectores = grid->verticalHeader()->viewport();
    const auto enVentana = [&](QPoint p) { return selectores->mapTo(grid->window(), p); };
    const int x = selectores->width() / 2;
    const auto marcadas = [&] { return filasMarcadas(grid); };
    const auto seguidas = [](const std::vector<int>& filas) {
      for (size_t i = 1; i < filas.size(); ++i)
        if (filas[i] != filas[i - 1] + 1)
          return false;
      return true;
    };

    // Down: from the third row on show to below the grid.
    grid->verticalScrollBar()->setValue(0);
    grid->SelBookmarks().Clear();
    const int desde = grid->rowAt(2 * alto + alto / 2);
    const QPoint inicio(x, grid->rowViewportPosition(desde) + alto / 2);
    QTest::mouseMove(ventana, enVentana(inicio));
    QTest::mousePress(ventana, Qt::LeftButton, Qt::NoModifier, enVentana(inicio));
    QTest::mouseMove(ventana, enVentana(QPoint(x, selectores->height() + 12)));
    QElapsedTimer reloj;
    reloj.start();
    while (grid->verticalScrollBar()->value() < 3 && reloj.elapsed() < 3000)
      QTest::qWait(20);
    QTest::mouseMove(ventana, enVentana(QPoint(x, selectores->height() + 14)));  // a little move on
    QTest::qWait(100);
    const int bajadas = grid->verticalScrollBar()->value();
    const qint64 transcurrido = reloj.elapsed();
    QTest::mouseRelease(ventana, Qt::LeftButton, Qt::NoModifier, enVentana(QPoint(x, selectores->height() + 14)));
    QCoreApplication::processEvents();
    EXPECT_GE(bajadas, 3);
    EXPECT_LE(bajadas, transcurrido / 100 + 1);
    std::vector<int> filas = marcadas();
    ASSERT_FALSE(filas.empty());
    EXPECT_EQ(filas.front(), desde);
    EXPECT_TRUE(seguidas(filas));
    EXPECT_GE(filas.back(), grid->rowAt(selectores->height() - 1) - 1);  // down to the rows now at the bottom
    // Released, nothing scrolls any more.
    QTest::qWait(150);
    EXPECT_EQ(grid->verticalScrollBar()->value(), bajadas);

    // Up: from a row near the top to above the grid, released there over the corner (no select-all).
    grid->SelBookmarks().Clear();
    const int arriba = grid->rowAt(alto + alto / 2);
    const QPoint otra(x, grid->rowViewportPosition(arriba) + alto / 2);
    QTest::mouseMove(ventana, enVentana(otra));
    QTest::mousePress(ventana, Qt::LeftButton, Qt::NoModifier, enVentana(otra));
    QTest::mouseMove(ventana, enVentana(QPoint(x, -8)));
    reloj.restart();
    while (grid->verticalScrollBar()->value() > bajadas - 2 && reloj.elapsed() < 3000)
      QTest::qWait(20);
    QTest::mouseRelease(ventana, Qt::LeftButton, Qt::NoModifier, enVentana(QPoint(x, -8)));
    QCoreApplication::processEvents();
    EXPECT_LE(grid->verticalScrollBar()->value(), bajadas - 2);
    filas = marcadas();
    ASSERT_FALSE(filas.empty());
    EXPECT_EQ(filas.back(), arriba);
    EXPECT_TRUE(seguidas(filas));
    EXPECT_LE(filas.front(), grid->rowAt(0) + 1);  // up to the rows now at the top
  }
  EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(" | ").toStdString();
}

// A daily bid: "Periodo 1" to "Periodo 180". Every period's caption shows whole on screen, its ink as
// wide as the font draws the whole text; the columns keep the designed width (1000 twips) where the
// caption fits it. So too after the general data add the columns again.
class PeriodosDiariosTest : public PantallaTest {
protected:
  void preparaObra(const QString& ruta) override {
    auto db = dao::DBEngine::OpenDatabase(ruta, true, false, quarvel::kConexion);
    testsupport::cambiaPeriodicidad(*db, 4);
    db->Close();
  }
  // The width of a column's caption as it shows on screen: from its first to its last dark pixel.
  static int tintaDelTitulo(ui::BoundGrid* grid, int col) {
    grid->scrollTo(grid->model()->index(std::max(0, grid->currentIndex().row()), col));
    QCoreApplication::processEvents();
    QHeaderView* cabecera = grid->horizontalHeader();
    const QImage imagen = cabecera->viewport()->grab().toImage();
    const int x0 = cabecera->sectionViewportPosition(col);
    int primera = -1, ultima = -1;
    // The separators at the section's edges are left out: they are grey, the text is dark.
    for (int x = x0; x < x0 + cabecera->sectionSize(col) && x < imagen.width(); ++x)
      for (int y = 0; y < imagen.height(); ++y)
        if (x >= 0 && qGray(imagen.pixel(x, y)) < 160) {
          if (primera < 0)
            primera = x;
          ultima = x;
          break;
        }
    return primera < 0 ? 0 : ultima - primera + 1;
  }
  static void revisaTitulos(ui::BoundGrid* grid, int primera, int periodos) {
    ASSERT_EQ(grid->Columns().Count(), primera + periodos);
    QHeaderView* cabecera = grid->horizontalHeader();
    for (int periodo : {1, 9, 10, 99, 100, 118, periodos}) {
      if (periodo > periodos)
        continue;
      const int c = primera + periodo - 1;
      const QString titulo = QStringLiteral("Periodo %1").arg(periodo);
      SCOPED_TRACE(titulo.toStdString());
      ASSERT_EQ(grid->Columns(c).Caption(), titulo);
      EXPECT_GE(tintaDelTitulo(grid, c), cabecera->fontMetrics().tightBoundingRect(titulo).width() - 2);
    }
    EXPECT_EQ(grid->Columns(primera).Width(), 1000);  // "Periodo 1" fits the designed width
  }
};

TEST_F(PeriodosDiariosTest, EveryPeriodsCaptionShowsWhole) {
  FrmPrograma* f = abrePrograma();
  ASSERT_NE(f, nullptr);
  ui::BoundGrid* grid = f->Grid1();
  revisaTitulos(grid, f->ColumnasFijas(), 180);

  // The columns added again, as the general data add them after a change of the period count.
  Calculos::BorraColumnas(*grid, f->ColumnasFijas());
  Calculos::AgregaColumnasPeriodo(*grid, int16_t(120));
  grid->ReBind();
  revisaTitulos(grid, f->ColumnasFijas(), 120);
}

}  // namespace
}  // namespace entrytest
