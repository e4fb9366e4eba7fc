/*
 * Lists the saved footer formats from CalCab in a grid and, on Accept, copies the chosen format's
 * CalDet rows into the footer through copiaAPie; a grid delete removes a format from both tables.
 * PieAbreBase owns the dialog, the grid and the row array it shares with that grid. Each subclass
 * only picks the database, the list query, the closing text of the rows query and the error
 * prefix, and frmPieAbre1 also shows the chosen key in a label. Form_Load fills the grid, and
 * Form_Unload detaches the grid's events before it drops the array.
 */
#include "frmpieabre.h"

#include "copiapie.h"

#include "dao.h"
#include "dialogos.h"
#include "msgbox.h"
#include "placement.h"
#include "quarvel.h"

#include <QLabel>
#include <QPushButton>

using dialogos::control;
using dialogos::twips;

namespace {

// Doubles each single quote so that a key can sit inside a quoted SQL literal: a'b becomes a''b.
QString dobladas(QString texto) { return texto.replace(QLatin1Char('\''), QStringLiteral("''")); }

}  // namespace

// The array is created here and the same pointer goes to SetArray in both the constructor and
// CargaFormatos, so a reload refills it in place.
PieAbreBase::PieAbreBase(QWidget* parent) : QDialog(parent), arreglo_(std::make_shared<ui::XArray>()) {
  setWindowTitle(QStringLiteral("Abrir formato"));
  setFixedSize(ui::twipsToPixels(QSizeF(6240, 3150)));
  Grid1 = control<ui::UnboundGrid>(this, QStringLiteral("Grid1"), twips(0, 120, 6135, 2415));
  Command1 = control<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Aceptar"), twips(3840, 2730, 1100, 315));
  Command2 = control<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Cancelar"), twips(5025, 2730, 1100, 315));
  Grid1->AddColumn(QStringLiteral("Clave"), QStringLiteral("Formato")).SetWidth(1500);
  Grid1->AddColumn(QStringLiteral("Descripción"), QStringLiteral("Descripcion")).SetWidth(4200);
  Grid1->SetAllowUpdate(false);
  // Deletes are allowed and go through Grid1_BeforeDelete, which removes the format from the
  // database; cells cannot be edited.
  Grid1->SetAllowDelete(true);
  // Two columns and no rows, matching the two fields of the list query, so the grid is empty until
  // the first load.
  arreglo_->ReDim(0, 2);
  Grid1->SetArray(arreglo_);
  Grid1->SetEvents(this);
  // Neither button becomes the default when it takes the focus.
  for (QPushButton* b : {Command1, Command2}) b->setAutoDefault(false);
  setTabOrder(Grid1, Command1);
  setTabOrder(Command1, Command2);
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
}

void PieAbreBase::Form_Load() { CargaFormatos(); }

void PieAbreBase::Form_Unload() {
  Grid1->SetEvents(nullptr);
  arreglo_.reset();
}

// Escape and the window's close run the same unload as Cancel instead of QDialog's plain
// rejection.
void PieAbreBase::reject() { Command2_Click(); }

void PieAbreBase::Command2_Click() { ui::Forms::instance().unload(this); }

void PieAbreBase::CargaFormatos() {
  try {
    auto rs = origen().OpenRecordset(sentenciaLista(), dao::RecordsetType::Snapshot);
    // RecordCount sizes the GetRows fetch, so the whole snapshot is loaded at once.
    if (!rs->EOF_())
      arreglo_->LoadRows(rs->GetRows(int(rs->RecordCount())), true);
    else
      arreglo_->ReDim(0, 2);
    Grid1->SetArray(arreglo_);
    // Selecting the first row gives claveActual a key to read if Accept is pressed straight away.
    if (Grid1->RowCount() > 0) Grid1->SetRow(0);
    rs->Close();
  } catch (const vb::Error& e) {
    // The list stays empty; the dialog can still be closed.
    ui::MsgBox(footer::textoError(QStringLiteral("Error en ") + objectName() + QStringLiteral(".CargaFormatos: "), e,
                                  QStringLiteral(" - ")));
  }
}

QString PieAbreBase::claveActual() const {
  const int fila = Grid1->Row();
  // With no current row, or a Null or Empty cell, the key is an empty string.
  if (fila < 0 || fila >= Grid1->RowCount()) return QString();
  const vb::Variant v = Grid1->Columns(QStringLiteral("Formato")).Value();
  return v.isNull() || v.isEmpty() ? QString() : v.toString();
}

void PieAbreBase::Command1_Click() {
  try {
    const QString clave = claveActual();
    // Runs before the rows are read; frmPieAbre1 uses it to show the key in its label.
    anunciaFormato(clave);
    // restriccionFilas closes the quoted key. frmPieAbre adds only the quote, and frmPieAbre1 also
    // adds the Num. 0 exclusion: with key A1 the tail reads formato='A1' And Formato <> 'Num. 0'.
    auto filas = origen().OpenRecordset(
        QStringLiteral("SELECT formato,Renglon,Texto,Renglon1,Renglon2,Renglon3,Renglon4, "
                       "Renglon5,Renglon6,Renglon7,renglon8,renglon9,Operacion,Factor,Porcen,RenglonFactor2,"
                       "ImprimirRenglon,ImprimirBase,ImprimirRaya,Total,FactorDls From CalDet Where formato='") +
            dobladas(clave) + restriccionFilas(),
        dao::RecordsetType::ForwardOnly);
    // A format with no detail rows leaves the footer untouched and the dialog open, so that
    // another format can be chosen.
    if (filas->EOF_()) {
      ui::MsgBox(QStringLiteral("El formato no tiene datos. Seleccione otro de la lista."), ui::vbExclamation,
                 ui::exeName());
      filas->Close();
      return;
    }
    footer::copiaAPie(*filas);
    filas->Close();
    // The dialog unloads only after copiaAPie returns; an error thrown there keeps it open and
    // shows the message.
    ui::Forms::instance().unload(this);
  } catch (const vb::Error& e) {
    ui::MsgBox(footer::textoError(prefijoError(), e, QStringLiteral(" - ")));
  }
}

void PieAbreBase::Grid1_BeforeDelete(bool& cancel) {
  // Cancel leaves both tables and the grid row as they are.
  if (ui::MsgBox(QStringLiteral("¿Realmente desea borrar el registro?"), ui::vbQuestion | ui::vbOKCancel,
                 ui::exeName()) == ui::vbCancel) {
    cancel = true;
    return;
  }
  try {
    const QString clave = dobladas(claveActual());
    // The detail rows are deleted before the header, and both deletes sit in one transaction that
    // is committed only after both succeed.
    dao::Transaction transaccion;
    origen().Execute(QStringLiteral("DELETE FROM CalDet Where formato='") + clave + QLatin1Char('\''));
    origen().Execute(QStringLiteral("DELETE FROM CalCab Where formato='") + clave + QLatin1Char('\''));
    transaccion.Commit();
  } catch (const vb::Error& e) {
    // The format stays, and so does its row in the list.
    cancel = true;
    ui::MsgBox(footer::textoError(QStringLiteral("Error en ") + objectName() + QStringLiteral(".Grid1_BeforeDelete: "),
                                  e, QStringLiteral(" - ")));
  }
}

void PieAbreBase::Grid1_SelChange(bool& /*cancel*/) {
  // Any change of selection pulls the keyboard focus back to the grid.
  if (!Grid1->hasFocus()) Grid1->setFocus();
}

// ---------------------------------------------------------------------------------------------------

frmPieAbre::frmPieAbre(QWidget* parent) : PieAbreBase(parent) { setObjectName(QStringLiteral("frmPieAbre")); }

dao::Database& frmPieAbre::origen() const {
  // With no parameters database it throws error 91, which the caller's handler reports in a
  // message box.
  if (!quarvel::dbParametros) throw vb::Error(91);
  return *quarvel::dbParametros;
}

QString frmPieAbre::sentenciaLista() const {
  return QStringLiteral("SELECT Formato,Descripcion FROM CalCab ORDER BY CalCab.formato");
}

QString frmPieAbre::restriccionFilas() const { return QStringLiteral("'"); }

QString frmPieAbre::prefijoError() const { return QStringLiteral("frmPieAbre.Command1: "); }

frmPieAbre1::frmPieAbre1(QWidget* parent) : PieAbreBase(parent) { setObjectName(QStringLiteral("frmPieAbre1")); }

dao::Database& frmPieAbre1::origen() const {
  if (!quarvel::dbObra) throw vb::Error(91);
  return *quarvel::dbObra;
}

QString frmPieAbre1::sentenciaLista() const {
  // Leaves the Num. 0 format out of the list, as restriccionFilas leaves it out of the rows query.
  return QStringLiteral("SELECT Formato,Descripcion FROM CalCab WHERE Formato <> 'Num. 0' ORDER BY CalCab.formato");
}

QString frmPieAbre1::restriccionFilas() const { return QStringLiteral("' And Formato <> 'Num. 0'"); }

QString frmPieAbre1::prefijoError() const { return QStringLiteral("FrmPieAbre1.Command1: "); }

void frmPieAbre1::anunciaFormato(const QString& clave) {
  // Without a label nothing is shown.
  if (!etiqueta_) return;
  etiqueta_->setText(QStringLiteral("Contratista: ") + clave);
  etiqueta_->show();
}
