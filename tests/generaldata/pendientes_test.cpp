// A value left typed in an open grid (no Enter) when an action changes the rows under that grid or
// reads them from the file: the general data's Aceptar, the lock, the repair, the preview. The value is
// stored first, as Enter would store it, where the user typed it; the grid then shows what the file
// holds. In the program, both editions.
#include "frmdatgen.h"

#include "boundgrid.h"
#include "dao.h"
#include "datepicker.h"
#include "enelprograma.h"
#include "forms.h"
#include "frmpre.h"
#include "frmprograma.h"
#include "mditoolbar.h"
#include "quarvel.h"
#include "vbdate.h"

#include "qt_print.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

class Pendientes : public datgentest::EnElPrograma {
protected:
  // The program started as `producto` on a copy of the sample, its main window active.
  void arrancaConEjemplo(const QString& producto) {
    QWidget* principal = arranca(producto);
    ASSERT_TRUE(principal);
    principal->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(principal));
    abre(carpeta.copiaEjemplo(QStringLiteral("obras/%1%2.mdb").arg(producto).arg(++copias_)));
    ASSERT_TRUE(quarvel::obraAbierta);
  }

  // The schedule window opened by its tool; its grid.
  ui::BoundGrid* abrePrograma() {
    EXPECT_TRUE(clic(QStringLiteral("Programa")));
    QCoreApplication::processEvents();
    FrmPrograma* programa = ui::Forms::instance().find<FrmPrograma>();
    return programa ? programa->Grid1() : nullptr;
  }

  // The row of a concept in a grid whose first two columns are Partida and Renglón.
  static int fila(ui::BoundGrid* grid, const QString& partida, int renglon) {
    for (int r = 0; r < grid->recordsetModel()->recordCount(); ++r)
      if (grid->recordsetModel()->storedValue(r, 0) == vb::Variant(partida) &&
          grid->recordsetModel()->storedValue(r, 1) == vb::Variant(int32_t(renglon)))
        return r;
    ADD_FAILURE() << "no row " << partida.toStdString() << " " << renglon;
    return -1;
  }
  // The editor of a grid, when one is open.
  static QLineEdit* editor(ui::BoundGrid* grid) {
    for (auto* e : grid->findChildren<QLineEdit*>())
      if (e->isVisible()) return e;
    return nullptr;
  }

  // A cell clicked and `texto` typed into it, no Enter: the editor stays open with it.
  static void tecleaSinEnter(ui::BoundGrid* grid, int fila, int columna, const QString& texto) {
    const QModelIndex celda = grid->model()->index(fila, columna);
    grid->scrollTo(celda);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(celda).center());
    // The first key opens the editor, the next ones go to it.
    for (QChar tecla : texto) QTest::keyClicks(QApplication::focusWidget(), QString(tecla));
    ASSERT_TRUE(editor(grid));
  }
  // A concept's volumes in the file, "period:volume".
  static QStringList volumenes(const QString& partida, int renglon) {
    auto rs = quarvel::dbObra->OpenRecordset(
        QStringLiteral("SELECT Periodo, Volumen FROM Programa WHERE Partida = '%1' AND Renglon = %2 ORDER BY Periodo")
            .arg(partida)
            .arg(renglon),
        dao::RecordsetType::Snapshot);
    QStringList v;
    for (; !rs->EOF_(); rs->MoveNext()) v << vb::CStr(rs->Value("Periodo")) + u':' + vb::CStr(rs->Value("Volumen"));
    return v;
  }
  static QString precio(const QString& partida, int renglon) {
    auto rs = quarvel::dbObra->OpenRecordset(
        QStringLiteral("SELECT Precio FROM Presupuesto WHERE Partida = '%1' AND Renglon = %2").arg(partida).arg(renglon),
        dao::RecordsetType::Snapshot);
    return vb::CStr(rs->Value("Precio"));
  }

  // The general-data dialog opened from the main window and run by `usa` (the dialog shown as the
  // user has it), which returns once it is closed.
  void conParametros(const std::function<void(FrmDatGen*)>& usa) {
    ui::Forms::instance().setModalRunner([usa](QDialog* d) {
      d->show();
      d->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(d));
      QCoreApplication::processEvents();
      usa(static_cast<FrmDatGen*>(d));
      QCoreApplication::processEvents();
      if (ui::Forms::instance().isLoaded(d)) ADD_FAILURE() << "the dialog is still open";
      return int(QDialog::Accepted);
    });
    ASSERT_TRUE(clic(QStringLiteral("mnuInd")));
    QCoreApplication::processEvents();
  }
  int copias_ = 0;

  static void teclea(ui::DatePicker* caja, const char* fecha) {
    caja->setFocus();
    QTest::keyClicks(caja, fecha);
    QTest::keyClick(caja, Qt::Key_Tab);
  }
};

// The sample starts on 3 March 2025, monthly: period 1 is March, period 2 April. A01002/2 holds 27.10
// in each; A01002/5 costs $34.80 (2,865 kg). A value is typed into a cell, no Enter: "1" into that
// concept's April, or a price of 35 in the price window. Then an action changes the rows under the
// grid: the general data's Aceptar (the contracting body moves the start one month earlier, so April
// becomes period 3; the contractor moves the end to 15 June, so the periods after June go and the
// concepts ending later end then), the lock, the repair. The value typed is stored first, where it
// was typed: April holds 1 (March what it held), the price is 35 with its amount; and the windows show
// what the file holds. So before the preview too, whose checks and report read the file.
TEST_F(Pendientes, AValueLeftTypedInAGridIsStoredWhereItWasTypedBeforeTheRowsChange) {
  enum Accion { Parametros, Cierre, Reparacion, Impresion };
  enum Ventana { Programa, Precios };
  struct Caso {
    const char* producto;
    Accion accion;
    Ventana ventana;
  };
  std::vector<Caso> casos;
  for (const char* producto : {"Plicadora", "Tornavo"})
    for (Accion accion : {Parametros, Cierre, Reparacion, Impresion})
      for (Ventana ventana : {Programa, Precios}) casos.push_back({producto, accion, ventana});
  const char* const nombres[] = {"general data", "lock", "repair", "preview"};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.producto) + ", " + nombres[c.accion] + (c.ventana == Programa ? ", schedule" : ", prices"));
    const bool plicadora = c.producto == std::string_view("Plicadora");
    arrancaConEjemplo(QString::fromLatin1(c.producto));
    const int vistas = int(cajas.shown().size());
    ASSERT_EQ(volumenes("A01002", 2), (QStringList{"1:27.1", "2:27.1"}));
    ASSERT_EQ(precio("A01002", 5), "34.8");
    if (c.ventana == Programa) {
      ui::BoundGrid* grid = abrePrograma();
      ASSERT_TRUE(grid);
      tecleaSinEnter(grid, fila(grid, "A01002", 2), 9 + 1, QStringLiteral("1"));
    } else {
      ui::BoundGrid* grid = ui::Forms::instance().find<FrmPre>()->Grid1();
      tecleaSinEnter(grid, fila(grid, "A01002", 5), FrmPre::cPrecio, QStringLiteral("35"));
    }

    switch (c.accion) {
      case Parametros:
        conParametros([&](FrmDatGen* f) {
          if (plicadora) {
            teclea(f->FechaIni, "03/02/2025");
          } else {
            teclea(f->FechaFin, "15/06/2025");
            cajas.answer(ui::vbYes);  // the volumes after June go
          }
          QTest::mouseClick(f->Aceptar, Qt::LeftButton);
        });
        break;
      case Cierre:
        ui::Forms::instance().setModalRunner([](QDialog* d) {
          d->show();
          d->activateWindow();
          EXPECT_TRUE(QTest::qWaitForWindowActive(d));
          for (const char* caja : {"Contraseña", "Confirma"})
            QTest::keyClicks(d->findChild<QLineEdit*>(QString::fromUtf8(caja)), "clave");
          QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("Aceptar")), Qt::LeftButton);
          QCoreApplication::processEvents();
          EXPECT_FALSE(ui::Forms::instance().isLoaded(d));
          return int(QDialog::Accepted);
        });
        ASSERT_TRUE(clic(QStringLiteral("miherramientasca")));
        break;
      case Reparacion:
        ASSERT_TRUE(clic(QStringLiteral("mnuRepCom")));
        break;
      case Impresion:
        // The checks before printing read the prices: the contractor is reminded first that his bid
        // is not locked.
        if (!plicadora) cajas.answer(ui::vbOK);
        ASSERT_TRUE(clic(QStringLiteral("mnuPre")));
        break;
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(cajas.texts().mid(vistas).size(), (c.accion == Parametros || c.accion == Impresion) && !plicadora ? 1 : 0)
        << cajas.texts().mid(vistas).join(" | ").toStdString();
    const bool inicioMovido = c.accion == Parametros && plicadora;
    const bool finMovido = c.accion == Parametros && !plicadora;
    if (c.ventana == Programa) {
      EXPECT_EQ(volumenes("A01002", 2),
                (inicioMovido ? QStringList{"2:27.1", "3:1"} : QStringList{"1:27.1", "2:1"}));
      EXPECT_EQ(precio("A01002", 5), "34.8");
    } else {
      EXPECT_EQ(precio("A01002", 5), "35");
      EXPECT_EQ(volumenes("A01002", 2),
                (inicioMovido ? QStringList{"2:27.1", "3:27.1"} : QStringList{"1:27.1", "2:27.1"}));
    }

    // What the windows show: the file's values, no editor left to write anything later.
    if (FrmPrograma* programa = ui::Forms::instance().find<FrmPrograma>()) {
      ui::BoundGrid* grid = programa->Grid1();
      EXPECT_FALSE(editor(grid));
      const int r = fila(grid, "A01002", 2);
      const int abril = 9 + (inicioMovido ? 2 : 1);
      EXPECT_EQ(grid->cellText(r, abril - 1), "27.10");
      EXPECT_EQ(grid->cellText(r, abril), c.ventana == Programa ? "1.00" : "27.10");
      EXPECT_EQ(grid->cellText(r, 8), c.ventana == Programa ? "28.10" : "54.20") << "Total";
      EXPECT_EQ(grid->cellText(fila(grid, "A05006", 6), 7), finMovido ? "15/06/2025" : "29/08/2025") << "Fin";
    }
    ui::BoundGrid* precios = ui::Forms::instance().find<FrmPre>()->Grid1();
    EXPECT_FALSE(editor(precios));
    const int r = fila(precios, "A01002", 5);
    EXPECT_EQ(precios->cellText(r, FrmPre::cPrecio), c.ventana == Precios ? "$35.00" : "$34.80");
    EXPECT_EQ(precios->cellText(r, FrmPre::cImporte), c.ventana == Precios ? "$100,275.00" : "$99,702.00");
    TearDown();
    SetUp();
  }
}

// A new periodicity clears the whole schedule: nothing typed before it is left in a period.
TEST_F(Pendientes, AVolumeLeftTypedBeforeANewPeriodicityGoesWithTheRest) {
  arrancaConEjemplo(QStringLiteral("Plicadora"));
  ui::BoundGrid* grid = abrePrograma();
  ASSERT_TRUE(grid);
  const int r = fila(grid, "A01002", 2);
  tecleaSinEnter(grid, r, 9 + 1, QStringLiteral("1"));
  conParametros([&](FrmDatGen* f) {
    QTest::mouseClick(f->optSemanal, Qt::LeftButton);
    cajas.answer(ui::vbYes);
    QTest::mouseClick(f->Aceptar, Qt::LeftButton);
  });
  ASSERT_EQ(cajas.shown().size(), 1u);
  EXPECT_TRUE(cajas.texts()[0].contains("se borrarán todos los volúmenes programados")) << cajas.texts()[0].toStdString();
  QCoreApplication::processEvents();
  EXPECT_EQ(volumenes("A01002", 2), QStringList());
  EXPECT_EQ(quarvel::dbObra->OpenRecordset("SELECT * FROM Programa", dao::RecordsetType::Snapshot)->RecordCount(), 0);
  EXPECT_FALSE(editor(grid));
  EXPECT_EQ(grid->Columns().Count(), 9 + 26);
  EXPECT_EQ(grid->cellText(r, 9 + 1), "");
  EXPECT_EQ(grid->cellText(r, 8), "0.00");
}

// A value the cell refuses is told as Enter would tell it, and dropped; the save goes on.
TEST_F(Pendientes, AValueLeftTypedThatTheCellRefusesIsToldAndTheSaveGoesOn) {
  arrancaConEjemplo(QStringLiteral("Plicadora"));
  ui::BoundGrid* grid = abrePrograma();
  ASSERT_TRUE(grid);
  const int r = fila(grid, "A01002", 2);
  tecleaSinEnter(grid, r, 9 + 1, QStringLiteral("60"));  // more than the quantity, 54.20
  conParametros([&](FrmDatGen* f) {
    teclea(f->FechaIni, "03/02/2025");
    cajas.answer(ui::vbOK);
    QTest::mouseClick(f->Aceptar, Qt::LeftButton);
  });
  EXPECT_EQ(cajas.texts(), QStringList{"La suma de periodos es mayor que el volumen presupuestado"});
  EXPECT_EQ(vb::toQDate(vb::CDate(quarvel::rsDatosGenerales->Value("FechaInicioProy"))), QDate(2025, 2, 3));
  EXPECT_EQ(volumenes("A01002", 2), (QStringList{"2:27.1", "3:27.1"}));
  EXPECT_FALSE(editor(grid));
  EXPECT_EQ(grid->cellText(r, 9 + 2), "27.10");
  EXPECT_EQ(grid->cellText(r, 9 + 1), "27.10");
  EXPECT_EQ(grid->cellText(r, 9), "");
}

}  // namespace
