/*
 * Small parts of the report engine: the kind names and template file names, where the PDF file
 * goes, the row-limit notice, the paper sizes in twips for the page budget, the choice of schedule
 * periods and their columns, and ContextoReporte's setup, writer registry, currency totals and
 * progress check. The member rangoPeriodos reads the general data and feeds the free function of
 * the same name. Its result feeds columnasPeriodo.
 */
#include "contextoreporte.h"

#include "dao.h"
#include "files.h"
#include "internos.h"
#include "msgbox.h"
#include "periodos.h"
#include "printing.h"
#include "quarvel.h"
#include "vbdate.h"

#include <QDir>
#include <QFileInfo>
#include <QSizeF>

namespace repgen {

QString textoReporte(int tipo) {
  switch (tipo) {
    case kPresupuesto: return QStringLiteral("Presupuesto");
    case kTotalesPresupuesto: return QStringLiteral("Totales del presupuesto");
    case kProgramaObra: return QStringLiteral("Programa de obra");
    case kMontosMensuales: return QStringLiteral("Montos mensuales");
    case kConceptosPrecios: return QStringLiteral("Conceptos,cantidades y precios");
  }
  return QString();
}

QString plantillaReporte(int tipo) {
  if (tipo < 0 || tipo >= kTiposReporte)
    return QString();
  // Kind 0 gives "Parator1.kor"; any kind outside the list gives an empty name.
  return QStringLiteral("Parator%1.kor").arg(tipo + 1);
}

QString archivoPdf(const QString& nombre) {
  // Beside the bid, in its folder as the user named it (the system takes its links and ".." when the
  // file is written); in the user's own folder when the bid's folder cannot be written, whatever the
  // bid's file is (on a CD both are read-only, and the bid says so of the file).
  QString carpeta = QFileInfo(quarvel::rutaObra).path();
  // Any non-zero answer of files::writeRefusal sends the file to the home folder.
  if (files::writeRefusal(carpeta) != 0)
    carpeta = QDir::homePath();
  return carpeta + QLatin1Char('/') + nombre + QStringLiteral(".pdf");
}

QString mensajeLimite() {
  return QStringLiteral("Esta impresión no cabe en las 1,048,576 lineas de la hoja de cálculo\r\n"
                        "Los conceptos restantes no se imprimieron.\r\n");
}

void avisaLimite() { ui::MsgBox(mensajeLimite(), ui::vbOKOnly | ui::vbInformation); }

int ImpresoraPrograma::orientacion() const { return wb::PrintService::instance().orientation(); }

void ImpresoraPrograma::setOrientacion(int orientacion) { wb::PrintService::instance().setOrientation(orientacion); }

double ImpresoraPrograma::altoPapel() const { return wb::PrintService::instance().pageHeightTwips(); }

double ImpresoraPrograma::anchoPapel() const { return wb::PrintService::instance().pageWidthTwips(); }

double PapelFijo::altoPapel() const {
  const QSizeF puntos = papel_.size(QPageSize::Point);
  // Points times 20 gives twips (1440 / 72). Letter (612 x 792 pt) is 15840 twips high in portrait
  // and 12240 twips in landscape (orientation 2 swaps the sides).
  return (orientacion_ == 2 ? puntos.width() : puntos.height()) * 20.0;
}

double PapelFijo::anchoPapel() const {
  const QSizeF puntos = papel_.size(QPageSize::Point);
  return (orientacion_ == 2 ? puntos.height() : puntos.width()) * 20.0;
}

RangoPeriodos rangoPeriodos(double inicio, int periodos, int16_t periodicidad, bool porEjercicio, int ejercicio) {
  RangoPeriodos r;
  r.inicio = inicio;
  r.periodicidad = periodicidad;
  if (porEjercicio)
    for (int p = 1; p <= periodos; ++p) {
      // A period belongs to the year of its first day. The loop stops at the first period of a
      // later year, which assumes that first days grow with the period number.
      const int anio = vb::year(periodos::primerDia(p, inicio, periodicidad));
      if (anio == ejercicio) {
        r.primero = r.primero ? r.primero : p;
        r.ultimo = p;
      } else if (anio > ejercicio) {
        break;
      }
    }
  // Not by year, or a year without periods: all of them.
  if (r.primero == 0) {
    // With no periods, primero stays 0 and ultimo becomes 0, so columnasPeriodo returns no
    // columns.
    r.primero = periodos > 0 ? 1 : 0;
    r.ultimo = periodos;
  }
  return r;
}

std::vector<ColumnaPeriodo> columnasPeriodo(const RangoPeriodos& rango) {
  std::vector<ColumnaPeriodo> columnas;
  if (rango.primero < 1)
    return columnas;
  double dia = periodos::primerDia(rango.primero, rango.inicio, rango.periodicidad);
  for (int p = rango.primero; p <= rango.ultimo; ++p) {
    // Each next first day is computed once and carried over as the following period's day. Monthly
    // from November 2024, the periods November, December and January give a subtotal after
    // December (the year changes) and after January (the last period).
    const double siguiente = periodos::primerDia(p + 1, rango.inicio, rango.periodicidad);
    const int anio = vb::year(dia);
    columnas.push_back({p, dia, vb::month(dia), anio, p == rango.ultimo || vb::year(siguiente) != anio});
    dia = siguiente;
  }
  return columnas;
}

ContextoReporte::ContextoReporte() : impresora(std::make_shared<ImpresoraPrograma>()) {}

ContextoReporte::~ContextoReporte() = default;

void ContextoReporte::setEscritor(int t, Escritor escritor) {
  // A kind outside 0..4 is ignored.
  if (t >= 0 && t < kTiposReporte)
    escritores_[size_t(t)] = std::move(escritor);
}

void ContextoReporte::acumulaMoneda(const QString& moneda, int columna, vb::Currency importe) {
  for (TotalMoneda& t : totalesMoneda) {
    // Only the first currency that matches is changed. A column other than 2 or 3 adds nothing,
    // but the search still ends there.
    if (t.moneda.compare(moneda, Qt::CaseInsensitive) != 0)
      continue;
    if (columna == 2)
      t.pagina += importe;
    else if (columna == 3)
      t.acumulado += importe;
    return;
  }
}

bool ContextoReporte::avanza(int hechos, int total) {
  // A sample, an unset callback or an earlier cancellation skips the callback. Once cancelado is
  // set, the callback is not called again.
  if (soloMuestra || !avance || cancelado)
    return !cancelado;
  cancelado = !avance(hechos, total);
  return !cancelado;
}

bool ContextoReporte::cargaTotalesMoneda() {
  totalesMoneda.clear();
  for (const TotalDeMoneda& t : totalesPorMoneda())
    totalesMoneda.push_back({t.moneda, {}, {}});
  return !totalesMoneda.empty();
}

RangoPeriodos ContextoReporte::rangoPeriodos() const {
  auto& dg = detalle::abierto(quarvel::rsDatosGenerales);
  const vb::Variant periodos = dg.Value(QStringLiteral("Periodos"));
  // A Null Periodos counts as 0 periods, so no period is printed.
  const int n = periodos.isNull() ? 0 : vb::CInt(periodos);
  return repgen::rangoPeriodos(vb::CDate(dg.Value(QStringLiteral("FechaInicioProy"))), n,
                               periodos::periodicidadDe(dg.Value(QStringLiteral("Periodicidad"))), ImprimePorEjercicio,
                               EjercicioActual);
}

}  // namespace repgen
