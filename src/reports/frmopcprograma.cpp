/*
 * Edits a report's year-range options: whether to print by fiscal year, and the first and last
 * year. Form_Load reads the project's start and end dates from the general data to set the allowed
 * years, then fills the boxes. The year checks use those bounds, so Form_Load runs before the
 * dialog is shown. Leaving a year box for another control of the dialog runs its Validate check
 * through the application's focus signal. A failed check sends the focus back, and if the move was
 * onto Aceptar, the click that caused it is dropped. Aceptar checks both years again, stores the
 * choices in the shared report context, saves each one as a report option and unloads the dialog.
 */
#include "frmopcprograma.h"

#include "contextoreporte.h"
#include "dao.h"
#include "dialogos.h"
#include "emulaenter.h"
#include "internos.h"
#include "msgbox.h"
#include "quarvel.h"
#include "seleccionartexto.h"
#include "twips.h"
#include "usernumber.h"
#include "vbdate.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using dialogos::control;
using dialogos::twips;

namespace {

void aviso(const QString& texto) { ui::MsgBox(texto, ui::vbExclamation, QStringLiteral("Quarvel")); }

}  // namespace

FrmOpcPrograma::FrmOpcPrograma(repgen::ContextoReporte& rep, QWidget* parent) : QDialog(parent), rep_(rep) {
  setObjectName(QStringLiteral("FrmOpcPrograma"));
  setWindowTitle(QStringLiteral("Programa de Obra"));
  setFixedSize(ui::twipsToPixels(QSizeF(5280, 2160)));
  Frame1 = control<QGroupBox>(this, QStringLiteral("Frame1"), QStringLiteral("Rango de ejercicios"),
                              twips(120, 60, 3540, 1920));
  Check1 = control<QCheckBox>(Frame1, QStringLiteral("Check1"), QStringLiteral("Imprimir por ejercicio"),
                              twips(180, 300, 3000, 300));
  Label1 = control<QLabel>(Frame1, QStringLiteral("Label1"), QStringLiteral("Ejercicio inicial"),
                           twips(180, 840, 1560, 240));
  Text1 = control<QLineEdit>(Frame1, QStringLiteral("Text1"), twips(1860, 780, 1200, 315));
  Label2 = control<QLabel>(Frame1, QStringLiteral("Label2"), QStringLiteral("Ejercicio final"),
                           twips(180, 1380, 1560, 240));
  Text2 = control<QLineEdit>(Frame1, QStringLiteral("Text2"), twips(1860, 1320, 1200, 315));
  Command1 = control<QPushButton>(this, QStringLiteral("Command1"), QStringLiteral("&Aceptar"),
                                  twips(3840, 180, 1215, 375));
  Command2 = control<QPushButton>(this, QStringLiteral("Command2"), QStringLiteral("&Cancelar"),
                                  twips(3840, 660, 1215, 375));

  // Enter moves to the next field (the form's key preview): no button takes it as a default.
  for (QPushButton* b : {Command1, Command2}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  ui::installEmulaEnter(this);
  ui::installSeleccionarTexto(Text1);
  ui::installSeleccionarTexto(Text2);
  setTabOrder(Check1, Text1);
  setTabOrder(Text1, Text2);
  setTabOrder(Text2, Command1);
  setTabOrder(Command1, Command2);

  connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
  // The signal reports every focus change in the application, so cambioDeFoco filters out changes
  // that do not belong to this dialog.
  connect(qApp, &QApplication::focusChanged, this,
          [this](QWidget* antes, QWidget* ahora) { cambioDeFoco(antes, ahora); });
}

void FrmOpcPrograma::Form_Load() {
  Check1->setChecked(rep_.ImprimePorEjercicio);
  try {
    dao::Recordset& dg = repgen::detalle::abierto(quarvel::rsDatosGenerales);
    menor_ = vb::year(vb::CDate(dg.Value(QStringLiteral("FechaInicioProy"))));
    mayor_ = vb::year(vb::CDate(dg.Value(QStringLiteral("FechaFinalProy"))));
  } catch (const vb::Error& e) {
    // Without the project's dates no year is in range; the dialog can still be cancelled.
    ui::MsgBox(QStringLiteral("Error en FrmOpcPrograma.Form_Load ") + QString::number(e.number()) +
               QLatin1Char(' ') + e.description());
  }
  // Stored years are kept only when both fall inside the project's years. For example, with a
  // project running 2020–2023, a stored 2019–2022 is replaced by 2020 and 2023.
  const bool guardados = rep_.EjercicioInicial >= menor_ && rep_.EjercicioFinal <= mayor_;
  Text1->setText(QString::number(guardados ? rep_.EjercicioInicial : menor_));
  Text2->setText(QString::number(guardados ? rep_.EjercicioFinal : mayor_));
  // Enables or disables the year boxes to match the restored check state.
  Check1_Click();
}

void FrmOpcPrograma::Check1_Click() {
  const bool porEjercicio = Check1->isChecked();
  Text1->setEnabled(porEjercicio);
  Text2->setEnabled(porEjercicio);
}

bool FrmOpcPrograma::revisaEjercicio(QLineEdit* caja) {
  // An empty result means the text is not a number. The range check below is inclusive: with
  // 2020–2023, 2023 passes and 2024 fails.
  const std::optional<vb::Variant> numero = usernumber::typed(vb::Variant(caja->text()));
  if (!numero) {
    aviso(QStringLiteral("Debe ser un dato numérico"));
    return false;
  }
  const double ejercicio = vb::CDbl(*numero);
  if (ejercicio < menor_ || ejercicio > mayor_) {
    aviso(QStringLiteral("Ejercicio fuera de rango"));
    return false;
  }
  return true;
}

void FrmOpcPrograma::Text1_Validate(bool& cancel) {
  if (!revisaEjercicio(Text1))
    cancel = true;
}

void FrmOpcPrograma::Text2_Validate(bool& cancel) {
  if (!revisaEjercicio(Text2)) {
    cancel = true;
    return;
  }
  // The two years compare as texts.
  if (Text2->text() < Text1->text()) {
    aviso(QStringLiteral("El ejercicio final no debe ser menor al ejercicio inicial"));
    cancel = true;
  }
}

void FrmOpcPrograma::cambioDeFoco(QWidget* antes, QWidget* ahora) {
  if (regresando_)
    return;
  // Cleared on every ordinary focus change, so a flag left from an earlier rejection cannot
  // swallow a later click on Aceptar.
  rechazado_ = false;
  // Only a move to another control of this dialog checks the box left; Cancelar never does.
  if (!ahora || ahora->window() != this || ahora == Command2)
    return;
  if (antes != Text1 && antes != Text2)
    return;
  bool cancel = false;
  if (antes == Text1)
    Text1_Validate(cancel);
  else
    Text2_Validate(cancel);
  if (!cancel)
    return;
  // Qt moves the focus on the mouse press, and clicked arrives on release, after the focus has
  // gone back. The flag lets Command1_Click ignore that one click.
  rechazado_ = ahora == Command1;
  regresando_ = true;
  antes->setFocus();
  regresando_ = false;
}

void FrmOpcPrograma::Command1_Click() {
  // Consumes the flag, so only the click that caused the rejected move is dropped.
  if (rechazado_) {
    rechazado_ = false;
    return;
  }
  // For four-digit years, text order matches number order, so "2021" > "2020" holds as it does for
  // the numbers.
  if (Text1->text() > Text2->text()) {
    aviso(QStringLiteral("El ejercicio inicial no debe ser mayor al ejercicio final"));
    Text1->setFocus();
    return;
  }
  // A year typed into a box the focus never left is checked here.
  for (QLineEdit* caja : {Text1, Text2}) {
    if (!revisaEjercicio(caja)) {
      caja->setFocus();
      return;
    }
  }
  try {
    // The context is updated before each option is saved. If a save throws, the fields already
    // assigned keep their new values.
    rep_.ImprimePorEjercicio = Check1->isChecked();
    rep_.EjercicioInicial = vb::CInt(vb::Variant(Text1->text()));
    rep_.EjercicioFinal = vb::CInt(vb::Variant(Text2->text()));
    const QString reporte = repgen::textoReporte(rep_.tipo);
    repgen::grabaOpcion(reporte, rep_.libro, rep_.hoja, QStringLiteral("ImpPorEjer"),
                        vb::Variant(rep_.ImprimePorEjercicio));
    repgen::grabaOpcion(reporte, rep_.libro, rep_.hoja, QStringLiteral("EjerInicio"),
                        vb::Variant(rep_.EjercicioInicial));
    repgen::grabaOpcion(reporte, rep_.libro, rep_.hoja, QStringLiteral("EjerFinal"),
                        vb::Variant(rep_.EjercicioFinal));
  } catch (const vb::Error& e) {
    ui::MsgBox(QStringLiteral("Error en FrmOpcPrograma.Command1_Click ") + QString::number(e.number()) +
               QLatin1Char(' ') + e.description());
  }
  // Reached after an error too, so the dialog closes either way.
  ui::Forms::instance().unload(this);
}

void FrmOpcPrograma::Command2_Click() { ui::Forms::instance().unload(this); }

// Escape or closing the window acts as Cancelar and leaves the report context untouched.
void FrmOpcPrograma::reject() { Command2_Click(); }
