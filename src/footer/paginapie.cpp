// The footer page: its controls, the grid's load, edit mode, row edits, deletes and renumbering.
#include "paginapie.h"

#include "copiapie.h"
#include "objgenerasql.h"

#include "dao.h"
#include "entrada.h"
#include "funcgrid.h"
#include "msgbox.h"
#include "quarvel.h"
#include "usernumber.h"
#include "utilidades.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <map>

namespace footer {

namespace {

// One grid column: its heading, the field it binds, its width in twips, and the format passed to
// SetNumberFormat (empty for none).
struct DefColumna {
  const char* titulo;
  const char* campo;
  int ancho;  // twips
  const char* formato;
};

// The grid's columns in the order of the load's SELECT.
const DefColumna kColumnas[PaginaPie::numColumnas] = {
    {"formato", "formato", 900, ""},
    {"No.", "Renglon", 420, "General Number"},
    {"Descripción", "Texto", 2850, ""},
    {"r1", "Renglon1", 300, "General Number"},
    {"r2", "Renglon2", 300, "General Number"},
    {"r3", "Renglon3", 300, "General Number"},
    {"r4", "Renglon4", 300, "General Number"},
    {"r5", "Renglon5", 300, "General Number"},
    {"r6", "Renglon6", 300, "General Number"},
    {"r7", "Renglon7", 300, "General Number"},
    {"(-)", "Renglon8", 300, "General Number"},
    {"(-)", "Renglon9", 300, "General Number"},
    {"Op", "Operacion", 300, ""},
    {"Factor", "Factor", 900, ""},
    {"%", "Porcen", 330, ""},
    {"RF", "RenglonFactor2", 420, ""},
    {"Total", "Total", 1050, "Currency"},
    {"Imp", "ImprimirRenglon", 420, ""},
    {"Bas", "ImprimirBase", 420, ""},
    {"Ray", "ImprimirRaya", 420, ""},
    {"Factor Dls", "FactorDls", 960, ""},
};

// Formato is selected as an empty literal for every row. The other fields follow the order of
// kColumnas, so each column of the loaded array lines up with its grid column.
const QString kCargaPie = QStringLiteral(
    "SELECT '' AS Formato,Renglon,Texto,Renglon1,Renglon2,Renglon3,Renglon4,Renglon5,Renglon6,Renglon7,"
    "Renglon8,Renglon9,Operacion,Factor,Porcen,RenglonFactor2,Total,ImprimirRenglon,ImprimirBase,ImprimirRaya,"
    "FactorDls FROM pie ORDER BY Renglon");

// Null and Empty read as an empty string, and anything else goes through toString.
QString textoDe(const vb::Variant& v) { return v.isNull() || v.isEmpty() ? QString() : v.toString(); }

bool marcado(const vb::Variant& v) {
  // Null, Empty or a value that toBool rejects counts as unchecked.
  if (v.isNull() || v.isEmpty()) return false;
  try {
    return v.toBool();
  } catch (const vb::Error&) {
    return false;
  }
}

// A row number or reference as the grid and the evaluator read it, a fraction a file may hold
// included; 0 for none (Null, or no whole number).
int referencia(const vb::Variant& v) {
  if (v.isNull() || v.isEmpty()) return 0;
  try {
    // A conversion error gives 0, like Null.
    return v.toLong();
  } catch (const vb::Error&) {
    return 0;
  }
}

// The cells the grid checks as numbers: a reference to another row (Renglon1 to Renglon9) and a factor.
bool esReferencia(const QString& campo) {
  // Exactly eight characters ending in 1 to 9: Renglon1 to Renglon9 match, while Renglon and
  // RenglonFactor2 do not.
  return campo.startsWith(QLatin1String("Renglon")) && campo.size() == 8 && campo[7] >= u'1' && campo[7] <= u'9';
}
bool esFactor(const QString& campo) { return campo == QLatin1String("Factor") || campo == QLatin1String("FactorDls"); }

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(nombre);
  l->setTextFormat(Qt::PlainText);
  return l;
}

QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setAutoDefault(false);
  b->hide();  // shown in the contracting body's edition only
  return b;
}

}  // namespace

PaginaPie::PaginaPie(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PaginaPie"));
  auto* vertical = new QVBoxLayout(this);
  vertical->setContentsMargins(6, 6, 6, 6);

  // The legend: the direct cost every footer starts from, as row 99, with its example value.
  auto* leyenda = new QGridLayout;
  leyenda->setHorizontalSpacing(24);
  auto* base = etiqueta(this, QStringLiteral("lblBase"), QStringLiteral("Totales para base de cálculo"));
  auto* ejemplo = etiqueta(this, QStringLiteral("lblEjemplo"), QStringLiteral("Valor de ejemplo"));
  QFont negrita = base->font();
  negrita.setBold(true);
  base->setFont(negrita);
  ejemplo->setFont(negrita);
  leyenda->addWidget(base, 0, 0);
  leyenda->addWidget(ejemplo, 0, 1, Qt::AlignRight);
  leyenda->addWidget(etiqueta(this, QStringLiteral("lblCostoDirecto"), QStringLiteral("99         Costo directo")), 1, 0);
  leyenda->addWidget(etiqueta(this, QStringLiteral("lblCien"), QStringLiteral("100.00")), 1, 1, Qt::AlignRight);
  leyenda->setColumnStretch(2, 1);
  vertical->addLayout(leyenda);

  auto* botones = new QHBoxLayout;
  Command1 = boton(this, QStringLiteral("Command1"), QStringLiteral("&Ver indirectos contratistas"));
  Command6 = boton(this, QStringLiteral("Command6"), QStringLiteral("&Abrir formato"));
  Command5 = boton(this, QStringLiteral("Command5"), QStringLiteral("&Grabar formato"));
  Commmand3 = boton(this, QStringLiteral("Commmand3"), QStringLiteral("&Limpiar formato"));
  for (QPushButton* b : {Command1, Command6, Command5, Commmand3}) botones->addWidget(b);
  botones->addStretch(1);
  lblnumcontratista = etiqueta(this, QStringLiteral("lblnumcontratista"), QStringLiteral("Num. Contratista: "));
  QFont resalte = lblnumcontratista->font();
  resalte.setBold(true);
  lblnumcontratista->setFont(resalte);
  // Stays hidden until something shows it; ContratistaEnVista reports that state.
  lblnumcontratista->hide();
  botones->addWidget(lblnumcontratista);
  vertical->addLayout(botones);

  auto* marco = new QGroupBox(QStringLiteral("Contenido del cálculo de indirectos"), this);
  marco->setObjectName(QStringLiteral("fraGrid1"));
  auto* dentro = new QVBoxLayout(marco);
  dentro->setContentsMargins(4, 4, 4, 4);
  Grid1 = new ui::UnboundGrid(marco);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  dentro->addWidget(Grid1);
  vertical->addWidget(marco, 1);

  // The columns are created before the array is sized to numColumnas and bound, so the two widths
  // agree.
  creaColumnas();
  arreglo_ = std::make_shared<ui::XArray>();
  arreglo_->ReDim(0, numColumnas);
  Grid1->SetArray(arreglo_);
  Grid1->SetEvents(this);

  connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
  connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
  connect(Command5, &QPushButton::clicked, this, [this] { Command5_Click(); });
  connect(Commmand3, &QPushButton::clicked, this, [this] { Commmand3_Click(); });
}

// Unhooks the grid from this page, so the grid cannot call back into a page that is being
// destroyed.
PaginaPie::~PaginaPie() { Grid1->SetEvents(nullptr); }

void PaginaPie::creaColumnas() {
  for (const DefColumna& d : kColumnas) {
    ui::UnboundColumn& c = Grid1->AddColumn(QString::fromUtf8(d.titulo), QString::fromUtf8(d.campo));
    c.SetWidth(d.ancho);
    c.SetNumberFormat(QString::fromUtf8(d.formato));
  }
  // A new row starts with no references and "0" as its operation (replaced by "*" when written).
  for (int c = colRenglon1; c <= colRenglon1 + 6; ++c) Grid1->Columns(c).SetDefaultValue(vb::Variant("0"));
  Grid1->Columns(colOperacion).SetDefaultValue(vb::Variant("0"));
  for (int c : {colImprimirRenglon, colImprimirBase, colImprimirRaya}) Grid1->Columns(c).SetCheckBox(true);
  // The grid's own column of the format's name says nothing to the user.
  Grid1->Columns(colFormato).SetVisible(false);
  // The grid asks by column index; the bound field selects Renglon1..9, Factor and FactorDls as
  // numeric.
  Grid1->SetNumberColumns([this](int col) {
    const QString& campo = Grid1->Columns(col).DataField();
    return esReferencia(campo) || esFactor(campo);
  });
}

// ---------------------------------------------------------------------------------------------------
// The dialog's load and activation

void PaginaPie::Form_Load() {
  CargaPie();
  // Only edition 1 shows the four buttons and unlocks editing; every other edition hides the
  // buttons and locks the structure.
  const bool plicadora = quarvel::edicion == 1;
  for (QPushButton* b : {Command6, Command5, Commmand3, Command1}) b->setVisible(plicadora);
  HabilitaEdicionPie(plicadora);
}

void PaginaPie::Form_Activate() {
  // When there are rows, the totals are computed before the reload, so the grid shows them
  // current; an empty footer is only refocused.
  if (arreglo_->Rows() >= 1) {
    CalculaPieTotal();
    CargaPie();
  }
  enfocaGrid();
}

bool PaginaPie::ContratistaEnVista() const { return !lblnumcontratista->isHidden(); }

// The grid takes the focus when it can: a grid on a page not on show cannot.
void PaginaPie::enfocaGrid() {
  // isHidden checks only the grid's own flag, while isVisible also checks its ancestors; both must
  // allow it before setFocus.
  if (!Grid1->isHidden() && Grid1->isVisible()) Grid1->setFocus();
}

// ---------------------------------------------------------------------------------------------------
// Load, edit mode, existence, renumbering

void PaginaPie::CargaPie() {
  sentencia_ = kCargaPie;
  auto rs = quarvel::dbObra->OpenRecordset(sentencia_, dao::RecordsetType::Snapshot);
  if (!rs->EOF_()) {
    arreglo_->LoadRows(rs->GetRows(int(rs->RecordCount())), true);
  } else {
    // LoadRows is not called for an empty Pie, so the array is reset to numColumnas columns and no
    // rows.
    arreglo_->ReDim(0, numColumnas);
  }
  Grid1->SetArray(arreglo_);
  rs->Close();
}

void PaginaPie::HabilitaEdicionPie(bool habilita) {
  Grid1->SetAllowAddNew(habilita);
  Grid1->SetAllowDelete(habilita);
  // Every column from Texto onward follows the flag except Factor, which this method never locks
  // or unlocks.
  for (int c = colTexto; c < numColumnas; ++c)
    if (c != colFactor) Grid1->Columns(c).SetLocked(!habilita);
  // The row number, the computed total and the grid's own format column are no one's to type while
  // the footer's structure is fixed.
  for (int c : {colFormato, colRenglon, colTotal}) Grid1->Columns(c).SetLocked(!habilita);
}

bool PaginaPie::ExisteRegistro(const vb::Variant& renglon) {
  auto rs = quarvel::dbObra->OpenRecordset(
      QStringLiteral("SELECT Count(Renglon) as Cuantos  FROM Pie WHERE Renglon = ") + textoDe(renglon),
      dao::RecordsetType::ForwardOnly);
  // Counts the Pie rows that carry this number; any count above zero means the row already exists.
  const bool existe = rs->Value(QStringLiteral("Cuantos")).toDouble() > 0;
  rs->Close();
  return existe;
}

// The renumbering is committed in its own transaction before the grid reloads from Pie.
void PaginaPie::RenumeraPie() {
  {
    dao::Transaction transaccion;
    renumera();
    transaccion.Commit();
  }
  CargaPie();
}

// Rows numbered 1..n in their order again. A reference keeps naming the row it named: it takes that
// row's new number. 94 to 99 keep their meaning; a reference that names no row, or the row itself or
// one after it (neither can be typed), names none.
void PaginaPie::renumera() {
  // Maps each current row number to its position in order: rows 2, 5 and 9 map 2 to 1, 5 to 2 and
  // 9 to 3.
  std::map<int, int16_t> nuevo;
  {
    auto rs = quarvel::dbObra->OpenRecordset(QStringLiteral("SELECT Renglon FROM Pie ORDER BY Renglon"),
                                             dao::RecordsetType::Snapshot);
    // emplace keeps the first position if a row number appears twice.
    for (int16_t n = 1; !rs->EOF_(); rs->MoveNext(), ++n) nuevo.emplace(rs->Value(QStringLiteral("Renglon")).toInteger(), n);
    rs->Close();
  }
  auto rs = quarvel::dbObra->OpenRecordset(QStringLiteral("SELECT * FROM Pie ORDER BY Pie.Renglon"),
                                           dao::RecordsetType::Dynaset);
  int16_t n = 0;
  // The second pass edits each row in the same order and gives the n-th row the number n.
  for (; !rs->EOF_(); rs->MoveNext()) {
    ++n;
    rs->Edit();
    rs->SetValue(QStringLiteral("Renglon"), vb::Variant(n));
    for (int k = 1; k <= 9; ++k) {
      const QString campo = QStringLiteral("renglon%1").arg(k);
      const int r = referencia(rs->Value(campo));
      // Zero, negative values and 94 and above are skipped and never rewritten.
      if (r < 1 || r >= 94) continue;
      const auto nombrado = nuevo.find(r);
      // With rows 2, 5 and 9: row 9 (now 3) naming 5 gets 2; naming 7, which is no row, it gets 0;
      // row 5 (now 2) naming 9 gets 0, because 3 is not below 2.
      const int16_t ahora = nombrado == nuevo.end() || nombrado->second >= n ? int16_t(0) : nombrado->second;
      // Only changed references are written back.
      if (ahora != r) rs->SetValue(campo, vb::Variant(ahora));
    }
    rs->Update();
  }
  rs->Close();
}

// Collects the other rows whose Renglon1..9 name this row. A row is listed once however many of
// its references match, and the row itself is skipped.
std::vector<int> PaginaPie::RenglonesQueUsan(int renglon) {
  std::vector<int> usan;
  auto rs = quarvel::dbObra->OpenRecordset(QStringLiteral("SELECT * FROM Pie ORDER BY Renglon"), dao::RecordsetType::Snapshot);
  for (; !rs->EOF_(); rs->MoveNext()) {
    const int propio = referencia(rs->Value(QStringLiteral("Renglon")));
    if (propio == renglon) continue;
    for (int k = 1; k <= 9; ++k)
      if (referencia(rs->Value(QStringLiteral("Renglon%1").arg(k))) == renglon) {
        usan.push_back(propio);
        break;
      }
  }
  rs->Close();
  return usan;
}

// ---------------------------------------------------------------------------------------------------
// The grid's events

bool PaginaPie::rechazaObraCerrada() {
  if (!entrada::obraCerrada()) return false;
  // Told at once the grid takes the keyboard back; told after a click, the click keeps it.
  if (Grid1->PostMsgBox(entrada::kBaseCerrada, ui::vbInformation)) enfocaGrid();
  return true;
}

void PaginaPie::Grid1_BeforeColUpdate(int colIndex, const vb::Variant& /*oldValue*/, bool& cancel) {
  try {
    if (rechazaObraCerrada()) {
      cancel = true;
      return;
    }
    ui::UnboundColumn& columna = Grid1->Columns(colIndex);
    const QString campo = columna.DataField();
    const vb::Variant valor = columna.Value();
    if (campo == QLatin1String("formato")) {
      // Any edit of the hidden format column is replaced by FORMA01.
      columna.SetValue(vb::Variant("FORMA01"));
    } else if (esReferencia(campo)) {
      // A reference names a row: "2.5" would be shown as 2 and stored as 2.5.
      const std::optional<int32_t> referencia = usernumber::typedWhole(valor);
      // Text, fractions and other non-whole entries cancel the edit.
      if (!referencia) {
        Grid1->PostMsgBox(QStringLiteral("El renglón de referencia debe ser un número entero, sin decimales (por "
                                         "ejemplo 4)"),
                          ui::vbExclamation);
        cancel = true;
        return;
      }
      // valX gives this row's number, and a reference must be below it or exactly 99. Row 5
      // accepts 1 to 4 and 99; 5 or 7 is set to 0 rather than cancelled, so the edit goes through
      // as 0.
      if (*referencia >= general::valX(Grid1->Columns(colRenglon).Value()) && *referencia != 99) {
        Grid1->PostMsgBox(textoDe(valor) +
                              QStringLiteral(" es un número incorrecto. El renglón debe ser menor al que está en "
                                             "uso, o tener el valor de 99."),
                          ui::vbExclamation);
        columna.SetValue(vb::Variant(int16_t(0)));
      }
    } else if (esFactor(campo)) {
      // Anything not typed as a number cancels the edit, with the message from pideNumero.
      if (!usernumber::typed(valor)) {
        Grid1->PostMsgBox(entrada::pideNumero(QStringLiteral("El factor")), ui::vbExclamation);
        cancel = true;
      }
    } else if (campo == QLatin1String("Operacion")) {
      // An empty operation becomes * without a message; anything other than * or / becomes * after
      // a warning.
      const QString op = textoDe(valor);
      if (op.isEmpty()) {
        columna.SetValue(vb::Variant("*"));
      } else if (op != QLatin1String("*") && op != QLatin1String("/")) {
        Grid1->PostMsgBox(QStringLiteral("Operación incorrecta. Debe ser multiplicación (*) o división (/)."),
                          ui::vbExclamation);
        columna.SetValue(vb::Variant("*"));
      }
    } else if (campo == QLatin1String("ImprimirBase") || campo == QLatin1String("ImprimirRaya")) {
      // The Base and Raya check boxes change only while Imprimir is checked in the same row.
      if (!marcado(Grid1->Columns(colImprimirRenglon).Value())) {
        Grid1->PostMsgBox(QStringLiteral("El renglón no puede ser modificado. Para poder hacerlo, la opcion "
                                         "Imprimir debe estar selecionada."),
                          ui::vbExclamation);
        cancel = true;
      }
    }
  } catch (const vb::Error& e) {
    // An error is only reported and the edit is not cancelled.
    ui::MsgBox(textoError(QStringLiteral("Error en frmDatGen.Grid1_BeforeColUpdate no. "), e, QStringLiteral(" ")));
  }
}

void PaginaPie::Grid1_AfterColUpdate(int /*colIndex*/) {
  atrapa(QStringLiteral("frmDatGen.Grid1_AfterColUpdate : "), QStringLiteral(" "), [this] { Grid1->Update(); });
}

// A new row starts with Imprimir checked, so its Base and Raya can be set at once.
void PaginaPie::Grid1_OnAddNew() { Grid1->Columns(colImprimirRenglon).SetValue(vb::Variant(true)); }

void PaginaPie::Grid1_BeforeUpdate(bool& cancel) {
  try {
    // A row with no description is neither written nor left.
    if (general::esNulo(Grid1->Columns(colTexto).Value())) {
      cancel = true;
      return;
    }
    ui::UnboundColumn& operacion = Grid1->Columns(colOperacion);
    const QString op = textoDe(operacion.Value());
    // Any operation other than / or * is stored as *.
    if (op != QLatin1String("/") && op != QLatin1String("*")) operacion.SetValue(vb::Variant("*"));
    // A Null row number marks a row that is new to the grid: with 4 rows loaded it is numbered 5.
    ui::UnboundColumn& renglon = Grid1->Columns(colRenglon);
    if (general::esNulo(renglon.Value())) {
      // A new row: numbered after the rows there are (it is not in the array yet).
      renglon.SetValue(vb::Variant(int16_t(arreglo_->Rows() + 1)));
      Grid1->Columns(colFormato).SetValue(vb::Variant("FORMA01"));
      if (general::esNulo(operacion.Value())) operacion.SetValue(vb::Variant("*"));
    }
    GeneraSql& g = objGeneraSql();
    // When Pie already has this number the row is rewritten with a Renglon condition; otherwise it
    // is inserted with its Renglon.
    if (ExisteRegistro(renglon.Value())) {
      g.ParametrosSQL(QStringLiteral("Pie"), 2, false);
      g.CondicionSQL(QString(), QStringLiteral("Renglon"), QStringLiteral("="), renglon.Value(), 1, false);
    } else {
      g.ParametrosSQL(QStringLiteral("Pie"), 1, false);
      g.DameValores(QStringLiteral("Renglon"), 1, renglon.Value());
    }
    auto valor = [&](int col) { return Grid1->Columns(col).Value(); };
    g.DameValores(QStringLiteral("Texto"), 2, valor(colTexto));
    for (int k = 1; k <= 9; ++k) g.DameValores(QStringLiteral("renglon%1").arg(k), 1, valor(colRenglon1 + k - 1));
    g.DameValores(QStringLiteral("operacion"), 2, valor(colOperacion));
    g.DameValores(QStringLiteral("Factor"), 1, valor(colFactor));
    g.DameValores(QStringLiteral("Porcen"), 2, valor(colPorcen));
    g.DameValores(QStringLiteral("RenglonFactor2"), 1, valor(colRenglonFactor2));
    // Total is written with type 1 here, while frmPieGraba writes it to CalDet with type 2.
    g.DameValores(QStringLiteral("Total"), 1, valor(colTotal));
    g.DameValores(QStringLiteral("ImprimirRenglon"), 3, valor(colImprimirRenglon));
    g.DameValores(QStringLiteral("ImprimirBase"), 3, valor(colImprimirBase));
    g.DameValores(QStringLiteral("ImprimirRaya"), 3, valor(colImprimirRaya));
    g.DameValores(QStringLiteral("FactorDls"), 1, valor(colFactorDls));
    sentencia_ = g.DameSentencia();
    // The cell is kept so that Grid1_AfterUpdate can put the cursor back after the reload.
    filaGuardada_ = Grid1->Row();
    columnaGuardada_ = Grid1->Col();
    quarvel::dbObra->Execute(sentencia_);
  } catch (const vb::Error& e) {
    // Pie keeps the row as it was; the write goes on, so the reload shows what Pie holds.
    ui::MsgBox(textoError(QStringLiteral("frmDatGen.Grid1_BeforeUpdate "), e, QStringLiteral(" ")));
  }
}

void PaginaPie::reevalua() {
  // The totals are computed and the integrated factor saved before the reload, so the grid shows
  // both.
  CalculaPieTotal();
  GrabaFactorIntegrado();
  CargaPie();
}

void PaginaPie::Grid1_AfterUpdate() {
  atrapa(QStringLiteral("frmDatGen.Grid1_AfterUpdate "), QStringLiteral(" "), [this] {
    reevalua();
    Grid1->SetCol(columnaGuardada_);
    Grid1->SetRow(filaGuardada_);
  });
}

namespace {

// "4", "4 y 5", "2, 3 y 4".
QString enumera(const std::vector<int>& renglones) {
  // Callers pass a non-empty list: for 2, 3 and 4 the numbers before the last join into "2, 3",
  // which gives "2, 3 y 4".
  QStringList textos;
  for (int r : renglones) textos << QString::number(r);
  const QString ultimo = textos.takeLast();
  return textos.isEmpty() ? ultimo : textos.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultimo;
}

}  // namespace

bool PaginaPie::rechazaRenglonEnUso(int renglon, const std::vector<int>& borrados) {
  std::vector<int> usan = RenglonesQueUsan(renglon);
  // Rows deleted in the same batch do not block: deleting 3 and 4, where only 4 uses 3, is
  // allowed.
  std::erase_if(usan, [&](int r) { return std::find(borrados.begin(), borrados.end(), r) != borrados.end(); });
  if (usan.empty()) return false;
  // One arg call fills both %2 and %3, giving "el renglón " or "los renglones " followed by the
  // list.
  ui::MsgBox(QStringLiteral("El renglón %1 se utiliza en %2%3")
                 .arg(renglon)
                 .arg(usan.size() == 1 ? QStringLiteral("el renglón ") : QStringLiteral("los renglones "), enumera(usan)),
             ui::vbExclamation);
  enfocaGrid();
  return true;
}

bool PaginaPie::borraRenglones(const std::vector<int>& renglones) {
  // The checks run in order (closed work, rows in use, confirmation), and any refusal returns
  // false with nothing deleted.
  if (rechazaObraCerrada()) return false;
  for (int renglon : renglones)
    if (rechazaRenglonEnUso(renglon, renglones)) return false;
  // A single row is deleted without a confirmation here.
  if (renglones.size() > 1 && !FuncGrid::confirmaBorrado(int(renglones.size()))) return false;
  // The rows go and the rest are renumbered together: a failure leaves Pie as it was.
  dao::Transaction transaccion;
  // The deletes go by row number; renumera then closes the gaps and turns any reference left to a
  // deleted row into 0.
  for (int renglon : renglones)
    quarvel::dbObra->Execute(QStringLiteral("DELETE FROM Pie WHERE Renglon= ") + QString::number(renglon));
  renumera();
  transaccion.Commit();
  return true;
}

void PaginaPie::Grid1_BeforeDelete(bool& cancel) {
  const bool hecho = atrapa(QStringLiteral("frmDatGen.Grid1_BeforeDelete "), QStringLiteral(" "), [&] {
    // cancel is set when borraRenglones refuses; when it returns true the row is already gone from
    // Pie.
    cancel = !borraRenglones({Grid1->Columns(colRenglon).Value().toInteger()});
  });
  // A row Pie still holds stays on the page.
  if (!hecho) cancel = true;
}

void PaginaPie::Grid1_Error(int dataError, int& response) {
  response = 0;
  // Every code gets response 0, and only 6159 goes on to delete.
  if (dataError != 6159) return;
  bool borrados = false;
  atrapa(QStringLiteral("frmDatGen.Grid1_BeforeDelete "), QStringLiteral(" "), [&] {
    std::vector<int> renglones;
    // The numbers are read from the array for each selected row, so the whole selection is deleted
    // as one batch.
    for (int fila : Grid1->SelectedRows()) renglones.push_back(arreglo_->Value(fila, colRenglon).toInteger());
    borrados = borraRenglones(renglones);
  });
  // The reload and re-evaluation run only when the batch went through.
  if (borrados) Grid1_AfterDelete();
}

void PaginaPie::Grid1_AfterDelete() {
  // The renumbered rows are evaluated again, as after any other edit: the totals and the factor
  // stored are those of the footer now shown.
  atrapa(QStringLiteral("FrmDatGen.Grid1_AfterDelete "), QStringLiteral(" "), [this] {
    // CargaPie runs first; reevalua loads again at its end with the new totals.
    CargaPie();
    reevalua();
  });
}

void PaginaPie::Grid1_SelChange(bool& /*cancel*/) {
  // Any change of selection pulls the keyboard focus back to the grid.
  if (!Grid1->hasFocus()) Grid1->setFocus();
}

}  // namespace footer
