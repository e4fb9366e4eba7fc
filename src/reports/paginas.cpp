// Page foot, title block and the amounts carried from page to page.
#include "contextoreporte.h"

#include "copiaformato.h"
#include "internos.h"
#include "korgen.h"
#include "metrics.h"

#include <algorithm>
#include <cmath>

namespace repgen {

using detalle::sigue;

namespace {

// The twips between two places of a sheet's rows (fractional rows: 3.5 is half-way down row 3).
double twipsEntre(const wb::Book& hoja, double desde, double hasta) {
  double t = 0;
  for (double y = desde; y < hasta;) {
    const int ren = int(std::floor(y));
    const double fin = std::min(hasta, double(ren + 1));
    t += (fin - y) * hoja.rowHeight(ren);
    y = fin;
  }
  return t;
}

// The place `twips` below `desde` in a sheet's rows.
double bajaTwips(const wb::Book& hoja, double desde, double twips) {
  double y = desde;
  for (int vueltas = 0; twips > 0 && vueltas < 10000; ++vueltas) {
    const int ren = int(std::floor(y));
    const double alto = hoja.rowHeight(ren);
    const double resta = (ren + 1 - y) * alto;
    if (alto > 0 && twips <= resta)
      return y + twips / alto;
    twips -= resta;
    y = ren + 1;
  }
  return y;
}

bool conValor(const wb::Sheet& hoja, int ren, int col) {
  const wb::Cell* c = hoja.cell(ren, col);
  return c && c->hasValue();
}

}  // namespace

// Copies the template's drawing objects that lie inside template rows primero..ultimo into the
// report, whose rows of that section begin at report row `inicio` and are written already. Each
// object keeps its place in its first row and its height, also where a report row grew taller than
// the template's (a title text wrapped to fit the page): a logo is never stretched. The walk ends at
// the first error.
void ContextoReporte::copiaObjetosSeccion(int primero, int ultimo, int inicio) {
  const int desplazamiento = inicio - primero;
  try {
    const int ultimoId = KorGen::UltimoObjeto(Formato);
    if (ultimoId == 0)
      return;
    const int r0 = Reporte.row(), c0 = Reporte.col();
    for (int id = Formato.objFirstId();; id = Formato.objNextId(id)) {
      wb::ObjPos p = Formato.objPos(id);
      if (!(p.y1 <= primero - 1 || p.y2 > ultimo)) {
        bool iguales = true;
        for (int ren = int(p.y1); ren <= int(std::ceil(p.y2)) && ren <= ultimo && iguales; ++ren)
          iguales = Formato.rowHeight(ren) == Reporte.rowHeight(ren + desplazamiento);
        const double alto = iguales ? 0 : twipsEntre(Formato, p.y1, p.y2);
        p.y1 += desplazamiento;
        p.y2 = iguales ? p.y2 + desplazamiento : bajaTwips(Reporte, p.y1, alto);
        copiaObjeto(Formato, id, Reporte, p);
      }
      if (id >= ultimoId)
        break;
    }
    Reporte.setActiveCell(r0, c0);
  } catch (const vb::Error&) {
    // An object that cannot be read or placed ends the walk; the page goes on without it.
  }
}

// Copies template rows primero..ultimo into the report from its current row: each row's height,
// every column's look, and the text of the cells that have one, with its placeholders filled. A row
// of period titles is complete once they are written. A page foot under period titles ends at their
// last column: a fiscal year with fewer periods than the template holds leaves the columns after
// its own without a look, so that they print no page of their own. Each row's texts are then kept
// within the width every printed page shows. Both current rows end after the last one.
void ContextoReporte::copiaRenglonesSeccion(int primero, int ultimo, bool titulos) {
  const int columnas =
      !titulos && ultimaColumnaReporte > 0 ? std::min(columnasFormato, ultimaColumnaReporte) : columnasFormato;
  for (int ren = primero; ren <= ultimo; ++ren) {
    renglonDePeriodos_ = false;
    Formato.setRow(ren);
    const int r = Reporte.row();
    sigue([&] { Reporte.setRowHeight(r, Formato.rowHeight(ren)); });
    for (int col = 1; col <= columnas; ++col) {
      bool completo = false;
      sigue([&] {
        Formato.setActiveCell(ren, col);
        Reporte.setCol(col);
        copiaSeccion(Formato, Reporte);
        const QString texto = Formato.text();
        if (!KorGen::esNuloRep(vb::Variant(texto))) {
          Reporte.setText(texto);
          completo = completaEtiquetasRenglon(Reporte);
        }
      });
      if (titulos && completo)
        break;
    }
    sigue([&] {
      ajustaTextosAlAncho(r);
      repiteEnTiras(r);
    });
    Formato.setRow(ren + 1);
    Reporte.setRow(r + 1);
  }
}

// A text of a title or foot row that would run past the last column every printed page shows, or
// into a neighbour's text, is fitted: in a font up to a fifth smaller (half a point at a time, never
// below 6 points) when that puts it on its line; else wrapped, at the largest of those sizes that
// needs the fewest lines, in the empty cells beside it that it may run over, merged into one. A row
// grows to its lines, and the cells of a row that grew stand at its top, beside the first line.
// Only texts: a figure never runs over its cell.
void ContextoReporte::ajustaTextosAlAncho(int ren) {
  const int limite = ultimaColumnaComun > 0 ? ultimaColumnaComun : columnasFormato;
  wb::Sheet& hoja = Reporte.currentSheet();
  const wb::Row* fila = hoja.row(ren);
  if (!fila || limite < 1)
    return;
  wb::Workbook& libro = Reporte.workbook();
  const auto ancho = [&](int c1, int c2) {
    double w = 0;
    for (int c = c1; c <= c2; ++c)
      w += Reporte.colWidth(c);
    return w;
  };
  std::vector<int> columnas;
  for (const wb::Cell& c : fila->cells)
    if (c.col <= limite && c.type == wb::Cell::Type::Text)
      columnas.push_back(c.col);
  const int antes = Reporte.rowHeight(ren);
  int alto = antes;
  for (const int col : columnas) {
    wb::Cell celda = *hoja.cell(ren, col);
    wb::CellStyle estilo = libro.styles.at(celda.style);
    if (estilo.wrap || estilo.rotation != 0)
      continue;
    const QString texto = libro.displayText(celda);
    int izq = col, der = col;
    while (der < limite && !conValor(hoja, ren, der + 1))
      ++der;
    while (izq > 1 && !conValor(hoja, ren, izq - 1))
      --izq;
    // The cells its alignment lets it run over, and whether it shows whole on its line there.
    const int desde = estilo.h == wb::HAlign::Right || estilo.h == wb::HAlign::Center ? izq : col;
    const int hasta = estilo.h == wb::HAlign::Right ? col : der;
    const auto cabe = [&](const wb::CellStyle& e) {
      const double necesario = anchoEnCelda(e, texto);
      if (e.h != wb::HAlign::Center)
        return necesario <= ancho(desde, hasta);
      const double lado = (necesario - ancho(col, col)) / 2;
      return lado <= 0 || (lado <= ancho(izq, col - 1) && lado <= ancho(col + 1, der));
    };
    if (cabe(estilo))
      continue;
    const int tamano = estilo.font.sizeTwips;
    const int minimo = std::min(tamano, std::max(120, tamano * 4 / 5));
    wb::CellStyle ajustado = estilo;
    int lineas = 0;
    for (int t = tamano; t >= minimo; t -= 10) {
      wb::CellStyle e = estilo;
      e.font.sizeTwips = t;
      if (cabe(e)) {
        ajustado = e;
        lineas = 1;
        break;
      }
      const double area = ancho(desde, hasta) - 2.0 * wb::metrics::kCellPadTwips - wb::metrics::indentTwips(e);
      const int n = int(wb::metrics::wrapLines(e.font, texto, area).size());
      if (lineas == 0 || n < lineas) {
        ajustado = e;
        lineas = n;
      }
    }
    if (lineas > 1) {
      ajustado.wrap = true;
      if (desde != col) {
        hoja.removeCell(ren, col);
        celda.col = desde;
      }
      if (hasta > desde)
        hoja.merges.push_back(wb::Range{ren, desde, ren, hasta});
      alto = std::max(alto, wb::metrics::cellHeight(ajustado, texto, int(ancho(desde, hasta))));
    }
    celda.style = libro.styles.intern(ajustado);
    hoja.cellAt(ren, celda.col) = celda;
  }
  hoja.touch();
  if (alto <= antes)
    return;
  Reporte.setRowHeight(ren, alto);
  for (wb::Cell& c : hoja.rowAt(ren).cells) {
    wb::CellStyle estilo = libro.styles.at(c.style);
    estilo.v = wb::VAlign::Top;
    c.style = libro.styles.intern(estilo);
  }
}

// What a title or foot row holds right of the repeated columns, over the first strip of periods
// (the tender's date beside its label), is written again at the same place of every further strip:
// each page across shows it. Not the rows of period titles, years or period amounts: those are each
// column's own.
void ContextoReporte::repiteEnTiras(int ren) {
  const std::set<int>& cortes = Reporte.pageSetup().colBreaks;
  if (renglonDePeriodos_ || ultimaColumnaComun <= 0 || cortes.empty())
    return;
  wb::Sheet& hoja = Reporte.currentSheet();
  const wb::Row* fila = hoja.row(ren);
  if (!fila)
    return;
  std::vector<wb::Cell> propias;
  for (const wb::Cell& c : fila->cells)
    if (c.col > ultimaColumnaComun && c.col < *cortes.begin() && c.hasValue())
      propias.push_back(c);
  if (propias.empty())
    return;
  // Only on the strips this pass has periods in: a strip that a shorter fiscal year leaves empty
  // prints no page.
  int ultima = ultimaColumnaComun;
  for (const ColumnaPeriodo& p : columnasPeriodo(rangoPeriodos()))
    ultima += p.subtotal ? 2 : 1;
  for (const int inicio : cortes) {
    if (inicio > ultima)
      break;
    for (wb::Cell c : propias) {
      c.col += inicio - (ultimaColumnaComun + 1);
      hoja.cellAt(ren, c.col) = c;
    }
  }
  hoja.touch();
}

// The page is budgeted on the title and foot rows as this report writes them, which may be taller
// than the template's where a text wraps to fit the page: both written once where the first page
// begins, measured, and cleared again.
void ContextoReporte::mideSecciones() {
  const int32_t R = Reporte.row();
  // The foot's placeholders print and restart the page's amounts: they are the first page's still.
  const auto monedas = totalesMoneda;
  const auto parcial = totalAcumulado;
  const auto periodos = totalesPeriodo;
  const auto totalDePeriodos = totalPeriodos;
  const auto alto = [&](int desde, int hasta) {
    double a = 0;
    for (int r = desde; r < hasta; ++r)
      a += Reporte.rowHeight(r);
    return a;
  };
  copiaRenglonesSeccion(renTitulosIni, renTitulosFin, true);
  const int32_t pie = Reporte.row();
  if (renPieIni > 0)
    copiaRenglonesSeccion(renPieIni, renPieFin, false);
  const int32_t fin = Reporte.row();
  altoTitulos = alto(R, pie);
  altoPie = alto(pie, fin);
  altoUtil = altoPapel - altoTitulos - altoPie - kHolguraPagina;
  totalesMoneda = monedas;
  totalAcumulado = parcial;
  totalesPeriodo = periodos;
  totalPeriodos = totalDePeriodos;
  if (fin > R) {
    Reporte.clearRange(R, 1, fin - 1, wb::kMaxCols, wb::Book::ClearMode::All);
    for (int r = R; r < fin; ++r) {
      wb::Row& fila = Reporte.currentSheet().rowAt(r);
      fila.height = -1;
      fila.customHeight = false;
    }
  }
  Reporte.setRow(R);
}

void ContextoReporte::revisaSaltoHoja(bool cierre) {
  if (renPieIni == 0)
    return;
  Formato.setRow(renPieIni);
  if (cierre)
    Reporte.setRow(Reporte.row() + 1);
  const bool mueveImportes = !cierre && !escribiendoContinuacion;
  if (mueveImportes) {
    // The row that did not fit goes to the next page: out of this page's height and totals.
    sigue([&] { altoUsado -= Reporte.rowHeight(Reporte.row()); });
    sigue([&] {
      acumulaMoneda(monedaRenglon, 2, -importeRenglon);
      acumulaMoneda(monedaRenglon, 3, -importeRenglon);
    });
    sigue([&] { totalAcumulado -= importeRenglon; });
    sigue([&] {
      if (acumulaMontosPeriodo)
        acumulaMontosPeriodo(-1);
    });
  }
  // Filler row, so that the foot lands at the bottom of the printed page.
  if (altoUsado + 50 < altoUtil && !soloMuestra) {
    sigue([&] {
      const int r = Reporte.row();
      Reporte.clearRange(r, 1, r, wb::kMaxCols, wb::Book::ClearMode::All);
      Reporte.setRowHeight(r, int(std::nearbyint((altoUtil - altoUsado) * 0.995)));
      Reporte.setRow(r + 1);
    });
  }
  const int32_t R = Reporte.row();
  copiaRenglonesSeccion(renPieIni, renPieFin, false);
  copiaObjetosSeccion(renPieIni, renPieFin, R);
  if (mueveImportes) {
    sigue([&] {
      acumulaMoneda(monedaRenglon, 2, importeRenglon);
      acumulaMoneda(monedaRenglon, 3, importeRenglon);
    });
    sigue([&] { totalAcumulado += importeRenglon; });
    sigue([&] {
      if (acumulaMontosPeriodo)
        acumulaMontosPeriodo(1);
    });
  }
}

void ContextoReporte::imprimeTitulos() {
  altoUsado = 0;
  ++numeroPagina;
  if (!primeraPagina && sinRepetirTitulos) {
    // The sheet repeats the titles on the pages it makes.
    Reporte.setRow(Reporte.row() + 1);
    renFinTitulos = Reporte.row();
    Reporte.setRow(Reporte.row() - 1);
    primeraPagina = false;
    return;
  }
  if (primeraPagina)
    mideSecciones();
  const int32_t R = Reporte.row();
  sigue([&] { Reporte.clearRange(R, 1, R + (renTitulosFin - renTitulosIni), wb::kMaxCols, wb::Book::ClearMode::All); });
  Formato.setRow(renTitulosIni);
  if (!primeraPagina)
    Reporte.addRowPageBreak(R);
  primeraPagina = false;
  copiaRenglonesSeccion(renTitulosIni, renTitulosFin, true);
  // Pictures are placed by the row the titles start at, whatever the template's first title row.
  renFinTitulos = Reporte.row() - 1;
  copiaObjetosSeccion(renTitulosIni, renTitulosFin, R);
  Reporte.setRow(renFinTitulos);
  if (sinRepetirTitulos) {
    // The titles as written on page 1 become the sheet's print titles.
    Reporte.setSelection(R, 1, renFinTitulos, 255);
    Reporte.setPrintTitlesFromSelection();
    Reporte.setActiveCell(renFinTitulos, 1);
  } else {
    Reporte.setPrintTitlesFromSelection();
  }
}

}  // namespace repgen
