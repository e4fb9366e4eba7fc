// What the report writers share.
#include "escritores.h"
#include "escritoresinternos.h"

#include "dao.h"
#include "internos.h"
#include "korgen.h"
#include "msgbox.h"
#include "quarvel.h"
#include "utilidades.h"

namespace repgen {

// Each of the five listed report types gets its own writer function.
ContextoReporte::Escritor escritorReporte(int tipo) {
  switch (tipo) {
    case kPresupuesto: return reportePresupuesto;
    case kTotalesPresupuesto: return reporteTotalesPresupuesto;
    case kProgramaObra: return reporteProgramaObra;
    case kMontosMensuales: return reporteMontosMensuales;
    case kConceptosPrecios: return reporteConceptosPrecios;
  }
  // Any other type gets no writer, so registraEscritores stores a null writer for it.
  return nullptr;
}

// Every type from 0 up to kTiposReporte is set, including those escritorReporte returns null for.
void registraEscritores(ContextoReporte& rep) {
  for (int tipo = 0; tipo < kTiposReporte; ++tipo)
    rep.setEscritor(tipo, escritorReporte(tipo));
}

namespace detalle {

namespace {

// A null value reads as an empty string and is not passed to CStr.
QString texto(const vb::Variant& v) { return v.isNull() ? QString() : vb::CStr(v); }

}  // namespace

Ancla buscaAncla(ContextoReporte& rep, const QString& texto, const QString& otro) {
  // The second text is searched only when the first is not found and a second was given.
  // buscaEtiqueta zeroes colEtiqueta and renEtiqueta before each search, so missing both yields
  // {0, 0}.
  if (!rep.buscaEtiqueta(rep.Formato, texto) && !otro.isEmpty())
    rep.buscaEtiqueta(rep.Formato, otro);
  return {rep.colEtiqueta, rep.renEtiqueta};
}

void escribeCampo(wb::Book& celda, const vb::Variant& valor) {
  if (valor.isNull())
    return;
  // Strings are written as they are, so leading zeros stay. Every other non-null value goes
  // through CDbl.
  if (valor.isString())
    celda.setText(valor.rawString());
  else
    celda.setNumber(vb::CDbl(valor));
}

QString descripcionConcepto(dao::Recordset& concepto) {
  const vb::Variant descri = concepto.Value(QStringLiteral("Descri"));
  // Descri is used whenever esNulo says it holds a value. Otherwise Texto is used, with null read
  // as empty.
  if (!general::esNulo(descri))
    return vb::Trim(vb::CStr(descri));
  return vb::Trim(texto(concepto.Value(QStringLiteral("Texto"))));
}

std::optional<vb::Variant> campoConcepto(const QString& clave, dao::Recordset& concepto, QString& descripcion,
                                         int ancho) {
  if (clave == QLatin1String("{renglon}") || clave == QStringLiteral("{renglón}"))
    return concepto.Value(QStringLiteral("Renglon"));
  if (clave == QStringLiteral("{código}") || clave == QLatin1String("{codigo}"))
    return concepto.Value(QStringLiteral("Codigo"));
  if (clave == QStringLiteral("{código auxiliar}") || clave == QLatin1String("{codigo auxiliar}"))
    return concepto.Value(QStringLiteral("Codemp"));
  // Only this key consumes text: one line is cut off the front of `descripcion`, and the remainder
  // is left for escribeContinuacion.
  if (clave == QStringLiteral("{descripción}") || clave == QLatin1String("{descripcion}"))
    return vb::Variant(cortaTexto(descripcion, ancho));
  return std::nullopt;
}

void escribeContinuacion(ContextoReporte& rep, QString& descripcion, const Ancla& ancla, int ancho,
                         bool continuacion) {
  // The flag covers only the rows of this loop and is cleared after it, so later rows are not
  // treated as continuations.
  rep.escribiendoContinuacion = continuacion;
  // Each pass cuts one line off the front through cortaTexto, which empties the text once it fits
  // or when ancho < 5, so the loop ends. Each line opens a new row with the anchor's full look,
  // adjusted height and a page check.
  while (!descripcion.isEmpty())
    rep.repEscribeTexto(cortaTexto(descripcion, ancho), ancla.col, ancla.col, vb::Variant(int32_t(ancla.ren)), false,
                        true, false, true, true, true);
  rep.escribiendoContinuacion = false;
}

QString remateMoneda(const QString& moneda) {
  auto& monedas = abierto(quarvel::rsMonedasClon);
  // A match with a null Remate gives an empty ending, not "M.N.".
  monedas.FindFirst(QStringLiteral("Moneda=") + comillas(moneda));
  return monedas.NoMatch() ? QStringLiteral("M.N.") : texto(monedas.Value(QStringLiteral("Remate")));
}

int imprimeTitulosPartida(ContextoReporte& rep, const Ancla& descripcion, const QString& partidaAnterior) {
  const QString partida = texto(abierto(quarvel::rsPresupuestoClon).Value(QStringLiteral("partida")));
  auto& partidas = abierto(quarvel::rsPartidasClon);
  int lineas = 0;
  for (int nivel = 1; nivel <= rep.NivelesUsados; ++nivel) {
    const QString codigo = rep.partidaNivel(partida, vb::Variant(int16_t(nivel)));
    // A level whose code matches the previous section's code at that level already has its heading
    // printed, so it is skipped.
    if (codigo == rep.partidaNivel(partidaAnterior, vb::Variant(int16_t(nivel))))
      continue;
    partidas.FindFirst(QStringLiteral("Partida=") + comillas(codigo));
    if (!partidas.NoMatch()) {
      // Lines are counted as rows advanced. A heading writes no page check of its own, and a code
      // not found in Partidas adds nothing.
      const int32_t antes = rep.Reporte.row();
      rep.repEscribeTexto(vb::Trim(texto(partidas.Value(QStringLiteral("Texto")))), descripcion.col, descripcion.col,
                          vb::Variant(int32_t(descripcion.ren)), true, true, false, true, false, false);
      lineas += rep.Reporte.row() - antes;
    }
    // The loop stops at the level whose code is the whole trimmed section code, even when
    // NivelesUsados goes deeper.
    if (vb::Trim(partida) == codigo)
      break;
  }
  return lineas;
}

void escribeTotalesMonedas(ContextoReporte& rep, const QString& titulo, const Ancla& descripcion,
                           const Ancla& importe, int anteriores) {
  const std::vector<TotalDeMoneda> totales = totalesPorMoneda();
  // With no totals nothing is written, not even the blank line.
  if (totales.empty())
    return;
  const vb::Variant renDescripcion(int32_t(descripcion.ren)), renImporte(int32_t(importe.ren));
  // At the description anchor: a new row with the anchor's whole look.
  const auto linea = [&](const QString& valor) {
    rep.repEscribeTexto(valor, descripcion.col, descripcion.col, renDescripcion, false, true, false, false, true,
                        false);
  };
  // Written whole, then kept on a page with the last concept (and the `anteriores` rows before it
  // that close the budget): no page ends with the heading, and none holds the block alone.
  const int32_t antes = rep.Reporte.row();
  rep.lineaEnBlanco();
  // The title's row: the first row after the blank line. It starts the block that must stay
  // together.
  const int32_t encabezado = rep.Reporte.row() + 1;
  linea(titulo);
  // A blank text with the rule flag set draws the line under the amount column on the title's own
  // row.
  rep.repEscribeTexto(QStringLiteral(" "), importe.col, importe.col, renImporte, false, false, true, true, false,
                      false);
  for (const TotalDeMoneda& t : totales) {
    const QString& moneda = t.moneda;
    const vb::Currency suma = t.importe;
    linea(KorGen::Conlet(suma, QStringLiteral("E"), t.texto, remateMoneda(moneda)));
    // The figure shares the row of its amount in words, because no new row is opened.
    rep.repEscribeTexto(suma, importe.col, importe.col, renImporte, false, false, false, true, true, false);
    if (rep.ImprimirIva != 1 || moneda != QLatin1String("PESOS"))
      continue;
    const vb::Variant iva = abierto(quarvel::rsDatosGenerales).Value(QStringLiteral("Iva"));
    // A null Iva counts as 0 %. For example, Iva 16 gives a rate of 0.16, so a sum of 1000 yields
    // 160 of VAT and 1160 in total.
    const vb::Currency tasa = vb::CCur(vb::Variant((general::esNulo(iva) ? 0.0 : vb::CDbl(iva)) / 100));
    const vb::Currency impuesto = vb::CCur(vb::Variant(suma.toDouble() * tasa.toDouble()));
    const vb::Currency total = suma + impuesto;
    linea(QStringLiteral("IVA"));
    rep.repEscribeTexto(impuesto, importe.col, importe.col, renImporte, false, false, true, true, false, false);
    linea(QStringLiteral("TOTAL CON IVA"));
    rep.repEscribeTexto(total, importe.col, importe.col, renImporte, false, false, true, true, false, false);
  }
  // All rows since `antes`, plus `anteriores`, may move; the rows from the title down read as one
  // block, leaving the blank line free to stay behind.
  mantieneEnPagina(rep, rep.Reporte.row() - antes + anteriores, rep.Reporte.row() - encabezado + 1);
}

void mantieneEnPagina(ContextoReporte& rep, int renglones, int juntos) {
  // Without a page foot the sheet makes the pages itself: they are only counted. A closing block may
  // take the page's slack, but not the room a spreadsheet program gives the print header and footer.
  const double limite = rep.altoUtil + kHolguraPagina - 50 - kHolguraEncabezados;
  // Without a foot, imprimePieyTitulos acts only once altoUsado reaches altoUtil, carrying the
  // block with it.
  if (rep.renPieIni == 0)
    rep.imprimePieyTitulos(false, true, renglones, true);
  else if (rep.altoUsado > limite)
    rep.llevaCierre(renglones, limite, juntos > 0 ? juntos : renglones);
}

void avisaSinRegistros() { ui::MsgBox(QStringLiteral("No hay registros a imprimir")); }

void avisaError(const QString& procedimiento, const vb::Error& e) {
  ui::MsgBox(QStringLiteral("Error en ") + procedimiento + QStringLiteral(": ") + QString::number(e.number()) +
             QLatin1Char(' ') + e.description());
}

}  // namespace detalle

}  // namespace repgen
