/*
 * Reads, writes and checks the schedule's volumes in table Programa of the open bid. Single-period
 * reads and writes go through the shared recordset quarvel::rsPrograma, found with Criterio. Sums
 * and per-concept listings instead open their own forward-only queries on quarvel::dbObra, built
 * from filtroConcepto. RevisaCelda handles an edited grid cell: it accepts an unchanged value at
 * once, refuses any change while the base is closed, and otherwise runs the date or volume check.
 * An accepted Comienzo or Fin writes its fold of volumes before returning, so the fold is already
 * stored when the caller saves the date.
 */
#include "programa.h"

#include "dao.h"
#include "entrada.h"
#include "periodos.h"
#include "quarvel.h"
#include "usernumber.h"
#include "utilidades.h"
#include "vbdate.h"

namespace programa {

namespace {

// Two decimals always, two more only when present: 1234.5 shows as "1,234.50".
const QString kFormatoVolumen = QStringLiteral("#,###,###,##0.00##");

// Both accessors raise error 91 when the shared recordset is not open, so no caller dereferences
// an absent one.
dao::Recordset& datosGenerales() {
  if (!quarvel::rsDatosGenerales)
    throw vb::Error(91);
  return *quarvel::rsDatosGenerales;
}

dao::Recordset& programa() {
  if (!quarvel::rsPrograma)
    throw vb::Error(91);
  return *quarvel::rsPrograma;
}

// A date of the bid or of a cell; nullopt for Null, blank or anything that is no date.
std::optional<double> fechaDe(const vb::Variant& v) {
  if (general::esNulo(v) || !vb::IsDate(v))
    return std::nullopt;
  return vb::CDate(v);
}

std::optional<double> datoFecha(const QString& campo) { return fechaDe(datosGenerales().Value(campo)); }

std::optional<double> fechaTecleada(const QString& texto) {
  const std::optional<QDate> dia = vb::parseTypedDate(texto);
  if (!dia) return std::nullopt;
  return vb::fromQDate(*dia);
}

bool baseCerrada() {
  // A Null BaseCerrada counts as open.
  const vb::Variant v = datosGenerales().Value(QStringLiteral("BaseCerrada"));
  return !v.isNull() && vb::CBool(v);
}

QString literal(const QString& texto) {
  // Doubling single quotes keeps the partida inside the quoted Jet literal: A'1 becomes A''1.
  QString t = texto;
  t.replace(u'\'', QStringLiteral("''"));
  return t;
}

// "Programa.Partida ='...' AND Renglon =..." with the partida as a literal.
QString filtroConcepto(const QString& partida, int32_t renglon) {
  return QStringLiteral(" WHERE Programa.Partida ='") + literal(partida) + QStringLiteral("' AND Renglon =") +
         QString::number(renglon);
}

vb::Currency suma(const QString& consulta) {
  if (!quarvel::dbObra)
    throw vb::Error(91);
  // SUM over no rows yields Null and an empty result is treated the same, so both give 0; the
  // recordset is closed before the conversion.
  const auto rs = quarvel::dbObra->OpenRecordset(consulta, dao::RecordsetType::ForwardOnly);
  const vb::Variant total = rs->EOF_() ? vb::Variant::null() : rs->Value(QStringLiteral("Total"));
  rs->Close();
  return total.isNull() ? vb::Currency() : vb::CCur(total);
}

vb::Currency sumaPeriodos(const QString& partida, int32_t renglon, int desde, int hasta) {
  // Both bounds are inclusive.
  return suma(QStringLiteral("SELECT SUM(Programa.Volumen) as Total FROM Programa") + filtroConcepto(partida, renglon) +
              QStringLiteral(" AND Periodo >= ") + QString::number(desde) + QStringLiteral(" AND Periodo <= ") +
              QString::number(hasta));
}

void borraPeriodos(const QString& partida, int32_t renglon, int desde, int hasta) {
  // Deletes straight through dbObra, so rsPrograma's current row plays no part.
  quarvel::dbObra->Execute(QStringLiteral("DELETE FROM Programa") + filtroConcepto(partida, renglon) +
                           QStringLiteral(" AND Periodo >= ") + QString::number(desde) +
                           QStringLiteral(" AND Periodo <= ") + QString::number(hasta));
}

// The typed text is the old value written again (the same date, the same number, both empty).
bool mismoValor(Columna columna, const vb::Variant& anterior, const QString& texto) {
  if (general::esNulo(anterior))
    return texto.trimmed().isEmpty();
  if (texto == vb::CStr(anterior))
    return true;
  switch (columna) {
  case Columna::Comienzo:
  case Columna::Fin: {
    // Dates compare as day numbers, so two spellings of the same day count as unchanged.
    const std::optional<double> antes = fechaDe(anterior);
    const std::optional<double> ahora = fechaTecleada(texto);
    return antes && ahora && *antes == *ahora;
  }
  case Columna::Periodo:
    // Text that fails to read as a number counts as changed, so the full check runs and reports
    // it.
    try {
      const std::optional<vb::Variant> numero = usernumber::typed(vb::Variant(texto));
      return numero && ComoVolumen(anterior) == vb::CCur(*numero);
    } catch (const vb::Error&) {
      return false;
    }
  case Columna::Otra:
    break;
  }
  return false;
}

// Checks run in order: unreadable text, before the project start, after the row's end. A missing
// project start or row end skips its check. Only a start moved later folds: old period 2, new
// period 5 sums 2..5 into 5.
int16_t revisaComienzo(const vb::Variant& anterior, const QString& texto, const Fila& fila) {
  const std::optional<double> nueva = fechaTecleada(texto);
  if (!nueva)
    return kValorInvalido;
  const std::optional<double> inicioProyecto = datoFecha(QStringLiteral("FechaInicioProy"));
  if (inicioProyecto && *nueva < *inicioProyecto)
    return kInicioAntesDelProyecto;
  const std::optional<double> fin = fechaDe(fila.fin);
  if (fin && *nueva > *fin)
    return kInicioDespuesDelFin;
  // A Null old start gives period 0, so the fold then starts at period 0.
  const int antes = PeriodoDe(anterior);
  const int ahora = PeriodoDe(vb::Variant::fromDate(*nueva));
  if (ahora > antes)
    AgrupaPeriodosInicio(fila.partida, fila.renglon, antes, ahora);
  return kAcepta;
}

int16_t revisaFin(const vb::Variant& anterior, const QString& texto, const Fila& fila) {
  const std::optional<double> nueva = fechaTecleada(texto);
  if (!nueva)
    return kValorInvalido;
  const std::optional<double> finProyecto = datoFecha(QStringLiteral("FechaFinalProy"));
  if (finProyecto && *nueva > *finProyecto)
    return kFinDespuesDelProyecto;
  const std::optional<double> inicio = fechaDe(fila.comienzo);
  if (inicio && *nueva < *inicio)
    return kFinAntesDelInicio;
  const int antes = PeriodoDe(anterior);
  const int ahora = PeriodoDe(vb::Variant::fromDate(*nueva));
  if (ahora < antes)
    AgrupaPeriodosFin(fila.partida, fila.renglon, ahora, antes);
  return kAcepta;
}

int16_t revisaVolumen(int periodo, const vb::Variant& anterior, const QString& texto, const Fila& fila) {
  // Text that is no number, a value beyond Currency's range and a negative value all give
  // kVolumenInvalido.
  const std::optional<vb::Variant> numero = usernumber::typed(vb::Variant(texto));
  if (!numero)
    return kVolumenInvalido;
  vb::Currency nuevo;
  try {
    nuevo = vb::CCur(*numero);  // beyond Currency's range: no volume either
  } catch (const vb::Error&) {
    return kVolumenInvalido;
  }
  if (nuevo < vb::Currency())
    return kVolumenInvalido;
  // A quantity or total not yet set counts as 0.
  const vb::Currency cantidad = vb::CCur(general::valX(fila.cantidad));
  const vb::Currency total = fila.total.isNull() ? vb::Currency() : ComoVolumen(fila.total);
  // The row total with the old cell swapped for the new one may not exceed the quantity. With
  // quantity 100, total 80 and old cell 30, a new 45 gives 95 and is accepted; a new 55 gives 105
  // and is refused.
  if (cantidad < total + nuevo - ComoVolumen(anterior))
    return kSumaMayor;
  // A zero is allowed in any period, since writing it only deletes the period's row.
  if (nuevo > vb::Currency() && !PeriodoValido(fila.comienzo, fila.fin, periodo))
    return kPeriodoInvalido;
  return kAcepta;
}

}  // namespace

std::optional<vb::Variant> FechaTecleada(const QString& texto) {
  const std::optional<double> dia = fechaTecleada(texto);
  if (!dia) return std::nullopt;
  return vb::Variant::fromDate(*dia);
}

QString mensaje(int codigo) {
  switch (codigo) {
  case kBaseCerrada:
    return QStringLiteral("La base de datos esta cerrada no se puede modificar");
  case kSumaMayor:
    return QStringLiteral("La suma de periodos es mayor que el volumen presupuestado");
  case kInicioAntesDelProyecto:
    return QStringLiteral("La fecha inicial debe ser mayor a la fecha de inicio del proyecto");
  case kInicioDespuesDelFin:
    return QStringLiteral("La fecha inicial no puede ser mayor a la fecha final");
  case kFinDespuesDelProyecto:
    return QStringLiteral("La fecha final debe ser menor o igual a la fecha final del proyecto");
  case kFinAntesDelInicio:
    return QStringLiteral("La fecha final no puede ser menor a la fecha inicial");
  case kPeriodoInvalido:
    return QStringLiteral("Periodo invalido para la actividad");
  case kValorInvalido:
    return QStringLiteral("El valor es inválido");
  case kVolumenInvalido:
    // This message's text is built by entrada::pideNumero rather than written here.
    return entrada::pideNumero(QStringLiteral("El volumen"), QStringLiteral(" mayor o igual a 0"));
  default:
    return {};
  }
}

int PeriodoDe(const vb::Variant& fecha) {
  const std::optional<double> d = fechaDe(fecha);
  const std::optional<double> inicio = datoFecha(QStringLiteral("FechaInicioProy"));
  // Either date missing gives 0, which no period range from a real start holds.
  if (!d || !inicio)
    return 0;
  return periodos::periodoDe(*d, *inicio, periodos::periodicidadObra());
}

bool PeriodoValido(const vb::Variant& inicio, const vb::Variant& fin, int periodo) {
  if (!fechaDe(inicio) || !fechaDe(fin))
    return false;
  // Each date is checked to read as a date before its period is taken, since PeriodoDe would turn
  // a missing one into 0.
  return PeriodoDe(inicio) <= periodo && periodo <= PeriodoDe(fin);
}

QString Criterio(const QString& partida, int32_t renglon, int periodo) {
  return QStringLiteral("Partida='") + literal(partida) + QStringLiteral("' AND Renglon=") + QString::number(renglon) +
         QStringLiteral(" AND Periodo=") + QString::number(periodo);
}

std::optional<vb::Currency> Volumen(const QString& partida, int32_t renglon, int periodo) {
  dao::Recordset& rs = programa();
  // FindFirst moves the shared rsPrograma. Any caller that relies on its position must find again
  // afterwards.
  rs.FindFirst(Criterio(partida, renglon, periodo));
  if (rs.NoMatch())
    return std::nullopt;
  return vb::CCur(rs.Value(QStringLiteral("Volumen")));
}

QString TextoVolumen(const QString& partida, int32_t renglon, int periodo) {
  const std::optional<vb::Currency> v = Volumen(partida, renglon, periodo);
  return v ? vb::Format(*v, kFormatoVolumen) : QString();
}

void GrabaVolumen(const QString& partida, int32_t renglon, int periodo, vb::Currency volumen) {
  dao::Recordset& rs = programa();
  rs.FindFirst(Criterio(partida, renglon, periodo));
  // Zero never creates a row: an existing one is deleted, and with no row nothing happens.
  if (volumen == vb::Currency()) {
    if (!rs.NoMatch())
      rs.Delete();
    return;
  }
  if (rs.NoMatch()) {
    // Partida and Renglon are set only on a new row; a found row already holds them.
    rs.AddNew();
    rs.SetValue(QStringLiteral("Partida"), partida);
    rs.SetValue(QStringLiteral("Renglon"), renglon);
  } else {
    rs.Edit();
  }
  // Periodo is stored as a 16-bit integer.
  rs.SetValue(QStringLiteral("Periodo"), int16_t(periodo));
  rs.SetValue(QStringLiteral("Volumen"), volumen);
  rs.Update();
}

vb::Currency TotalProgramado(const QString& partida, int32_t renglon) {
  // Only the upper bound is applied, so periods of 0 or less still count toward the total.
  const int periodos = vb::CInt(general::valX(datosGenerales().Value(QStringLiteral("Periodos"))));
  return suma(QStringLiteral("SELECT SUM(Programa.Volumen) as Total FROM Programa") + filtroConcepto(partida, renglon) +
              QStringLiteral(" AND Periodo <= ") + QString::number(periodos));
}

vb::Currency SumaVolumenes(const QString& partida, int32_t renglon) {
  return suma(QStringLiteral("SELECT SUM(Programa.Volumen) as Total FROM Programa") + filtroConcepto(partida, renglon));
}

std::map<int, vb::Currency> VolumenesConcepto(const QString& partida, int32_t renglon) {
  if (!quarvel::dbObra)
    throw vb::Error(91);
  std::map<int, vb::Currency> volumenes;
  const auto rs = quarvel::dbObra->OpenRecordset(
      QStringLiteral("SELECT Periodo, Volumen FROM Programa") + filtroConcepto(partida, renglon),
      dao::RecordsetType::ForwardOnly);
  for (; !rs->EOF_(); rs->MoveNext())
    volumenes[vb::CInt(rs->Value(QStringLiteral("Periodo")))] += vb::CCur(rs->Value(QStringLiteral("Volumen")));
  rs->Close();
  return volumenes;
}

void AgrupaPeriodosInicio(const QString& partida, int32_t renglon, int desde, int hasta) {
  // The whole range is summed, every period but hasta is deleted, and GrabaVolumen puts the sum in
  // hasta over whatever it held. Periods 2..5 holding 10, 0, 5, 20 leave 35 in period 5.
  const vb::Currency total = sumaPeriodos(partida, renglon, desde, hasta);
  if (total == vb::Currency())
    return;
  borraPeriodos(partida, renglon, desde, hasta - 1);
  GrabaVolumen(partida, renglon, hasta, total);
}

void AgrupaPeriodosFin(const QString& partida, int32_t renglon, int desde, int hasta) {
  // Same as AgrupaPeriodosInicio with the sum kept in desde: periods 3..6 holding 4, 0, 6, 10
  // leave 20 in period 3.
  const vb::Currency total = sumaPeriodos(partida, renglon, desde, hasta);
  if (total == vb::Currency())
    return;
  borraPeriodos(partida, renglon, desde + 1, hasta);
  GrabaVolumen(partida, renglon, desde, total);
}

vb::Currency ComoVolumen(const vb::Variant& valor) {
  // Null or blank gives 0; any other value goes to CCur, which raises error 13 for text that is no
  // number.
  if (general::esNulo(valor))
    return {};
  return vb::CCur(valor);
}

int16_t RevisaCelda(Columna columna, int periodo, const vb::Variant& anterior, const QString& texto,
                    const Fila& fila) {
  // The unchanged test comes first, so rewriting a value stays accepted even in a closed base.
  if (mismoValor(columna, anterior, texto))
    return kAcepta;
  if (baseCerrada())
    return kBaseCerrada;
  switch (columna) {
  case Columna::Comienzo:
    return revisaComienzo(anterior, texto, fila);
  case Columna::Fin:
    return revisaFin(anterior, texto, fila);
  case Columna::Periodo:
    return revisaVolumen(periodo, anterior, texto, fila);
  case Columna::Otra:
    // Columns other than dates and periods are accepted without any check.
    break;
  }
  return kAcepta;
}

}  // namespace programa
