/*
 * Saves the footer held in the work database's Pie table as a named format in the parameters
 * database: a CalCab header with the name and description, and one CalDet row for each Pie row.
 * Command1_Click checks the name and asks before replacing a format that exists. It then writes
 * the header, clears the old detail rows and inserts the new ones inside one transaction, building
 * each statement with the shared GeneraSql object. A key filter moves the focus between the boxes
 * on Enter and the arrow keys, and presses a focused button on Enter.
 */
#include "frmpiegraba.h"

#include "copiapie.h"
#include "objgenerasql.h"

#include "dao.h"
#include "dialogos.h"
#include "emulaenter.h"
#include "msgbox.h"
#include "placement.h"
#include "quarvel.h"
#include "seleccionartexto.h"
#include "utilidades.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogos::control;
using dialogos::twips;

namespace {

// Enter and Down move on from a text box, Up back (the key still reaches the box); Enter on a button
// presses it.
class Teclas : public QObject {
public:
  using QObject::QObject;
  // On a text box the key goes to EmulaEnter and is never consumed (false), so the box still
  // receives it. On a button, PressOnEnter's result decides whether the key is consumed.
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (evento->type() != QEvent::KeyPress) return false;
    auto* tecla = static_cast<QKeyEvent*>(evento);
    if (qobject_cast<QPushButton*>(objeto)) return ui::PressOnEnter(static_cast<QWidget*>(objeto), tecla);
    ui::EmulaEnter(tecla);
    return false;
  }
};

}  // namespace

frmPieGraba::frmPieGraba(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("frmPieGraba"));
  setWindowTitle(QStringLiteral("Grabar pie de página."));
  setFixedSize(ui::twipsToPixels(QSizeF(5430, 1590)));

  Label1 = control<QLabel>(this, QStringLiteral("Label1"), QStringLiteral("Nombre"), twips(120, 360, 945, 285));
  Label2 = control<QLabel>(this, QStringLiteral("Label2"), QStringLiteral("Descripción"), twips(120, 720, 945, 285));
  // The labels have only the room of a small font between the window's edge and the boxes.
  QFont letra = Label2->font();
  // Shrinks the font by half a point until the Descripción text fits the label's width or the font
  // reaches 6 points. Label1 gets the same font so that both labels match.
  while (QFontMetrics(letra).horizontalAdvance(Label2->text()) > Label2->width() && letra.pointSizeF() > 6)
    letra.setPointSizeF(letra.pointSizeF() - 0.5);
  for (QLabel* l : {Label1, Label2}) l->setFont(letra);
  txtNombre = control<QLineEdit>(this, QStringLiteral("txtNombre"), twips(1080, 360, 1695, 285));
  txtDescri = control<QLineEdit>(this, QStringLiteral("txtDescri"), twips(1080, 720, 4215, 285));
  Command1 = control<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Aceptar"), twips(3015, 1170, 1100, 315));
  Command2 = control<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Cancelar"), twips(4200, 1170, 1100, 315));
  txtNombre->setMaxLength(10);
  txtDescri->setMaxLength(40);

  // One filter object, owned by the dialog, serves both boxes and both buttons.
  auto* teclas = new Teclas(this);
  for (QLineEdit* caja : {txtNombre, txtDescri}) {
    ui::installSeleccionarTexto(caja);
    caja->installEventFilter(teclas);
  }
  // No button takes Enter unless it has the focus.
  for (QPushButton* b : {Command1, Command2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
    b->installEventFilter(teclas);
  }
  setTabOrder(txtNombre, txtDescri);
  setTabOrder(txtDescri, Command1);
  setTabOrder(Command1, Command2);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void frmPieGraba::reject() { Command2_Click(); }

void frmPieGraba::Command2_Click() { ui::Forms::instance().unload(this); }

bool frmPieGraba::ExisteRegistro(const QString& sentencia, dao::Database& db) {
  try {
    auto rs = db.OpenRecordset(sentencia, dao::RecordsetType::ForwardOnly);
    // True only when the first row's Total is above zero; an empty result counts as no record.
    const bool existe = !rs->EOF_() && rs->Value(QStringLiteral("Total")).toDouble() > 0;
    rs->Close();
    return existe;
  } catch (const vb::Error& e) {
    ui::MsgBox(footer::textoError(QStringLiteral("FrmDatGen.ExisteRegistro: "), e, QStringLiteral(" - ")));
    // A query error is shown and counted as no record, so the save goes on as an insert.
    return false;
  }
}

void frmPieGraba::Command1_Click() {
  // An empty name stops the save without a message; an empty description is stored as a single
  // space.
  if (general::esNulo(txtNombre->text())) return;
  if (general::esNulo(txtDescri->text())) txtDescri->setText(QStringLiteral(" "));
  const QString titulo = ui::exeName();
  try {
    auto pie = quarvel::dbObra->OpenRecordset(QStringLiteral("SELECT * FROM Pie ORDER BY Renglon"),
                                              dao::RecordsetType::ForwardOnly);
    // An empty Pie ends with a message before anything is written.
    if (pie->EOF_()) {
      ui::MsgBox(QStringLiteral("No hay registros por grabar."), ui::vbInformation, titulo);
      pie->Close();
      return;
    }
    footer::GeneraSql& g = footer::objGeneraSql();
    const vb::Variant nombre(txtNombre->text());
    const vb::Variant descripcion(txtDescri->text());
    // n is the name as CadenaOk renders it. It is appended straight after '=' in both the
    // existence count and the detail delete.
    const QString n = g.CadenaOk(nombre, 2, true);
    const bool existe =
        ExisteRegistro(QStringLiteral("SELECT count(formato) AS Total FROM calCab WHERE calCab.formato = ") + n,
                       *quarvel::dbParametros);
    // Cancel on the replace question closes Pie and returns with nothing written.
    if (existe && ui::MsgBox(QStringLiteral("El formato ") + txtNombre->text() +
                                 QStringLiteral("  ya existe. ¿Desea reemplazarlo?"),
                             ui::vbQuestion | ui::vbOKCancel, titulo) == ui::vbCancel) {
      pie->Close();
      return;
    }
    // The header and its rows are saved together or not at all.
    dao::Transaction transaccion;
    // An existing header is rewritten through mode 2 with a Formato condition, and a new one goes
    // through mode 1. Either way it receives the name and the description.
    if (existe) {
      g.ParametrosSQL(QStringLiteral("Calcab"), 2, false);
      g.CondicionSQL(QString(), QStringLiteral("Formato"), QStringLiteral("="), nombre, 2, false);
    } else {
      g.ParametrosSQL(QStringLiteral("Calcab"), 1, false);
    }
    g.DameValores(QStringLiteral("Formato"), 2, nombre);
    g.DameValores(QStringLiteral("Descripcion"), 2, descripcion);
    quarvel::dbParametros->Execute(g.DameSentencia());
    // The old detail rows with this name are removed whether the header is new or replaced, so the
    // format ends with exactly Pie's rows.
    quarvel::dbParametros->Execute(QStringLiteral("DELETE FROM Caldet WHERE formato=") + n);
    // One CalDet statement for each Pie row, in row order. Pie's Renglon1..9 are written to the
    // fields named renglon1..9.
    for (; !pie->EOF_(); pie->MoveNext()) {
      g.ParametrosSQL(QStringLiteral("Caldet"), 1, false);
      g.DameValores(QStringLiteral("Formato"), 2, nombre);
      g.DameValores(QStringLiteral("Renglon"), 1, pie->Value(QStringLiteral("Renglon")));
      g.DameValores(QStringLiteral("Texto"), 2, pie->Value(QStringLiteral("Texto")));
      for (int k = 1; k <= 9; ++k)
        g.DameValores(QStringLiteral("renglon%1").arg(k), 1, pie->Value(QStringLiteral("Renglon%1").arg(k)));
      g.DameValores(QStringLiteral("operacion"), 2, pie->Value(QStringLiteral("Operacion")));
      g.DameValores(QStringLiteral("Factor"), 1, pie->Value(QStringLiteral("Factor")));
      g.DameValores(QStringLiteral("Porcen"), 2, pie->Value(QStringLiteral("Porcen")));
      g.DameValores(QStringLiteral("RenglonFactor2"), 1, pie->Value(QStringLiteral("RenglonFactor2")));
      // A row whose evaluation stopped has no total; the format keeps 0 for it (a blank is no number).
      const vb::Variant total = pie->Value(QStringLiteral("Total"));
      g.DameValores(QStringLiteral("Total"), 2, total.isNull() ? vb::Variant(int16_t(0)) : total);
      g.DameValores(QStringLiteral("ImprimirRenglon"), 3, pie->Value(QStringLiteral("ImprimirRenglon")));
      g.DameValores(QStringLiteral("ImprimirBase"), 3, pie->Value(QStringLiteral("ImprimirBase")));
      g.DameValores(QStringLiteral("ImprimirRaya"), 3, pie->Value(QStringLiteral("ImprimirRaya")));
      g.DameValores(QStringLiteral("FactorDls"), 1, pie->Value(QStringLiteral("FactorDls")));
      quarvel::dbParametros->Execute(g.DameSentencia());
    }
    // The commit follows the last insert, and the dialog unloads only after it.
    transaccion.Commit();
    pie->Close();
    ui::Forms::instance().unload(this);
  } catch (const vb::Error& e) {
    // Any error keeps the dialog open with the message.
    ui::MsgBox(footer::textoError(QStringLiteral("frmPieGraba.Aceptar: "), e, QStringLiteral(" - ")));
  }
}
