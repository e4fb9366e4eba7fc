/*
 * Shows the work schedule recordset in an MDI child's grid, with nine designed columns and, at
 * load, one column per period. Form_Load binds rsProgramaObra, takes a clone, restores the saved
 * layout, appends period columns from the general data's Periodos value and rebinds. Period
 * columns have no field: UnboundColumnFetch fills them from programa::TextoVolumen,
 * BeforeColUpdate checks each typed cell with programa::RevisaCelda, and AfterColUpdate stores the
 * volume and refreshes TotalVol. Each new recordset (Form_Load, AplicaOrden) is followed by
 * IniClon, so claveFila's clone reads the rows the grid shows.
 */
#include "frmprograma.h"

#include "calculos.h"
#include "copiado.h"
#include "copiadogrid.h"
#include "dao.h"
#include "datacontrol.h"
#include "msgbox.h"
#include "placement.h"
#include "programa.h"
#include "quarvel.h"
#include "usernumber.h"
#include "utilidades.h"

#include <QMdiSubWindow>

namespace {

// Thousands grouped, at least two and at most four decimals: 1234.5 reads as 1,234.50.
const QString kFormatoCantidad = QStringLiteral("###,###,###,##0.00##");
const QString kFormatoFecha = QStringLiteral("dd/mm/yyyy");

// One designed column; a null formato leaves the grid's default format, and only editable columns
// are unlocked.
struct ColumnaFija {
  const char* caption;
  const char* campo;
  int ancho;  // twips
  const QString* formato;
  bool editable;
};

// The designed columns; the user's layout may hide them or change their widths.
const ColumnaFija kColumnas[] = {
    {"Partida", "Partida", 1000, nullptr, false},
    {"Renglón", "Renglon", 800, nullptr, false},
    {"Código", "Codigo", 1100, nullptr, false},
    {"Descripción", "Texto", 3200, nullptr, false},
    {"Unidad", "Unidad", 800, nullptr, false},
    {"Cantidad", "Cantidad", 1300, &kFormatoCantidad, false},
    {"Comienzo", "FechaIni", 1300, &kFormatoFecha, true},
    {"Fin", "FechaFin", 1300, &kFormatoFecha, true},
    {"Total", "TotalVol", 1300, &kFormatoCantidad, false},
};

// Partida, Renglón, Código and Descripción: what names the concept of a row, kept in view.
constexpr int kColumnasConcepto = 4;

}  // namespace

// The columns are added in kColumnas order, so column 0 is Partida and column 1 is Renglon, which
// claveFila reads by index.
FrmPrograma::FrmPrograma(QWidget* parent)
    : QWidget(parent), grid_(new ui::BoundGrid(this)), data_(new ui::DataControl(this)) {
  setObjectName(QStringLiteral("FrmPrograma"));
  setProperty("MDIChild", true);
  setWindowTitle(QStringLiteral("Captura del programa de obra"));
  resize(sizeHint());
  grid_->setObjectName(QStringLiteral("Grid1"));
  data_->setObjectName(QStringLiteral("Data1"));
  // Only the dates and the period cells are the bidder's to change here: the concept itself, its
  // quantity and its programmed total belong to the budget and to the schedule's sums.
  for (const ColumnaFija& c : kColumnas) {
    // Adding at Count() appends, keeping the table's order.
    ui::Column& columna = grid_->Columns().Add(grid_->Columns().Count());
    columna.SetCaption(QString::fromUtf8(c.caption));
    columna.SetDataField(QString::fromLatin1(c.campo));
    columna.SetWidth(c.ancho);
    if (c.formato)
      columna.SetNumberFormat(*c.formato);
    columna.SetLocked(!c.editable);
  }
  grid_->SetEvents(this);
  grid_->SetDataSource(data_);
  // The four concept columns stay in place while the period columns scroll past them.
  grid_->SetFrozenCols(kColumnasConcepto);
  copiado::leeNumerosPegados(*grid_, objectName());
}

// The grid is a child deleted later by QWidget's destructor, so its events are detached while this
// object is being destroyed.
FrmPrograma::~FrmPrograma() { grid_->SetEvents(nullptr); }

// A clone of the bound recordset, or null when none is bound.
void FrmPrograma::IniClon() {
  const std::shared_ptr<dao::Recordset>& rs = data_->Recordset();
  rsProgramaClon_ = rs ? rs->Clone() : nullptr;
}

void FrmPrograma::Form_Load() {
  // The index where the period columns begin; the edit handlers, the header tips and Form_Unload
  // compare column indexes against it.
  columnasFijas_ = programa::kColumnasFijas;
  data_->SetRecordset(quarvel::rsProgramaObra);
  IniClon();
  if (QMdiSubWindow* marco = ui::Forms::subWindowOf(this))
    marco->resize(marco->sizeHint());
  ui::UbicaForma(this);
  // The saved layout holds only the fixed columns: it is restored before the period columns exist.
  FuncGrid::UbicaGrid(objectName(), grid_);
  // Without general data the period count stays 0.
  int16_t periodos = 0;
  if (quarvel::rsDatosGenerales)
    periodos = vb::CInt(general::valX(quarvel::rsDatosGenerales->Value(QStringLiteral("Periodos"))));
  Calculos::AgregaColumnasPeriodo(*grid_, periodos);
  // The appended columns take part in binding only after ReBind.
  grid_->ReBind();
  copiado::calculaPeriodos();
}

void FrmPrograma::Form_Unload() {
  // Period columns go before the layout is saved, so the stored layout holds the fixed columns
  // only.
  Calculos::BorraColumnas(*grid_, columnasFijas_);
  ui::GrabaForma(this);
  FuncGrid::GrabaGrid(objectName(), grid_);
}

void FrmPrograma::AplicaOrden(const QString& orden) {
  // Error 91 reaches the sort command's handler, which shows it.
  if (!quarvel::rsProgramaObra)
    throw vb::Error(91);
  quarvel::rsProgramaObra->SetSort(orden);
  // The sorted rows come from a newly opened recordset, so the clone is taken again from it.
  data_->SetRecordset(quarvel::rsProgramaObra->OpenRecordset());
  IniClon();
}

void FrmPrograma::Form_Activate() {
  grid_->Refresh();
  grid_->setFocus();
}

void FrmPrograma::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FuncGrid::Reubicagrid(this, grid_);
}

void FrmPrograma::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // The connection is made once; the flag is set only once a subwindow is found, so a show before
  // the form is inside the MDI area tries again on the next show.
  if (activacionConectada_)
    return;
  if (QMdiSubWindow* marco = ui::Forms::subWindowOf(this)) {
    activacionConectada_ = true;
    connect(marco, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
      // Only the change into the active state counts, not every state change while active.
      if (ahora.testFlag(Qt::WindowActive) && !antes.testFlag(Qt::WindowActive))
        Form_Activate();
    });
  }
}

bool FrmPrograma::claveFila(const dao::Bookmark& bookmark, QString& partida, int32_t& renglon) {
  // The grid has read the row it shows: its own cells cost no statement. A row it does not show is
  // read through the clone.
  vb::Variant p = grid_->Columns(0).CellValue(bookmark);
  vb::Variant r = grid_->Columns(1).CellValue(bookmark);
  if ((p.isNull() || r.isNull()) && rsProgramaClon_) {
    rsProgramaClon_->SetBookmark(bookmark);
    p = rsProgramaClon_->Fields(0).Value();
    r = rsProgramaClon_->Fields(1).Value();
  }
  // Either key still null means the row cannot be named, and the caller leaves its cell as it is.
  if (p.isNull() || r.isNull())
    return false;
  partida = vb::CStr(p);
  renglon = vb::CLng(r);
  return true;
}

void FrmPrograma::UnboundColumnFetch(const dao::Bookmark& bookmark, int colIndex, vb::Variant& value) {
  QString partida;
  int32_t renglon = 0;
  if (claveFila(bookmark, partida, renglon))
    value = programa::TextoVolumen(partida, renglon, periodoDeColumna(colIndex));
}

void FrmPrograma::BeforeColUpdate(int colIndex, const vb::Variant& oldValue, bool& cancel) {
  ui::Column& columna = grid_->Columns(colIndex);
  const QString campo = columna.DataField().toLower();
  programa::Columna tipo = programa::Columna::Otra;
  // Any column past the fixed ones is a period; among the fixed ones only the two date fields,
  // compared in lower case, get their own check.
  if (colIndex >= columnasFijas_)
    tipo = programa::Columna::Periodo;
  else if (campo == u"fechaini")
    tipo = programa::Columna::Comienzo;
  else if (campo == u"fechafin")
    tipo = programa::Columna::Fin;

  programa::Fila fila;
  fila.partida = vb::CStr(grid_->Columns(QStringLiteral("Partida")).Value());
  fila.renglon = vb::CLng(grid_->Columns(QStringLiteral("Renglon")).Value());
  fila.cantidad = grid_->Columns(QStringLiteral("Cantidad")).Value();
  fila.total = grid_->Columns(QStringLiteral("TotalVol")).Value();
  fila.comienzo = grid_->Columns(QStringLiteral("FechaIni")).Value();
  fila.fin = grid_->Columns(QStringLiteral("FechaFin")).Value();

  const QString texto = columna.Text();
  const int16_t codigo = programa::RevisaCelda(tipo, periodoDeColumna(colIndex), oldValue, texto, fila);
  // A code other than kAcepta cancels the edit; only a positive code also posts a message, which
  // PostEvent shows.
  if (codigo != programa::kAcepta) {
    if (codigo > 0)
      grid_->PostMsg(codigo);
    cancel = true;
    return;
  }
  // A date is stored as the date it reads as, not as the text typed.
  if (tipo == programa::Columna::Comienzo || tipo == programa::Columna::Fin)
    if (const auto fecha = programa::FechaTecleada(texto)) columna.SetValue(*fecha);
}

void FrmPrograma::AfterColUpdate(int colIndex) {
  // Fixed columns are bound and written by the recordset itself.
  if (colIndex < columnasFijas_)
    return;
  const QString partida = vb::CStr(grid_->Columns(QStringLiteral("Partida")).Value());
  const int32_t renglon = vb::CLng(grid_->Columns(QStringLiteral("Renglon")).Value());
  // The volume as its check read it; an empty cell deletes it.
  const std::optional<vb::Variant> volumen = usernumber::typed(vb::Variant(grid_->Columns(colIndex).Text()));
  programa::GrabaVolumen(partida, renglon, periodoDeColumna(colIndex),
                         programa::ComoVolumen(volumen ? *volumen : vb::Variant()));
  grid_->Columns(QStringLiteral("TotalVol")).SetValue(programa::TotalProgramado(partida, renglon));
}

void FrmPrograma::PostEvent(int msgId) {
  const QString texto = programa::mensaje(msgId);
  if (!texto.isEmpty())
    ui::MsgBox(texto, ui::vbInformation);
  grid_->setFocus();
}

void FrmPrograma::FetchCellTips(int, int colIndex, int rowIndex, QString& cellTip, bool, int&) {
  // Tips only for the header cells (negative row) of period columns.
  if (rowIndex >= 0 || colIndex < columnasFijas_)
    return;
  const int periodo = periodoDeColumna(colIndex);
  // Periods are counted from 1; index 0 of the table and any period beyond it get no tip.
  if (periodo < 1 || periodo >= int(quarvel::tablaPeriodos.size()))
    return;
  const quarvel::Periodo& p = quarvel::tablaPeriodos[size_t(periodo)];
  // A zero date marks a period without its bounds.
  if (p.inicio == 0 || p.fin == 0)
    return;
  cellTip = QStringLiteral("Del ") + vb::Format(vb::Variant::fromDate(p.inicio), kFormatoFecha) +
            QStringLiteral(" al ") + vb::Format(vb::Variant::fromDate(p.fin), kFormatoFecha);
}

void FrmPrograma::MouseMove(int button, int shift, double x, double y) { FuncGrid::marcaDrag(grid_, button, shift, x, y); }

void FrmPrograma::MouseUp(int button, int shift, double x, double y) { FuncGrid::marcaTodo(grid_, button, shift, x, y); }
