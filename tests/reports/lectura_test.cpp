// The printed reports read page by page, as a reviewer of the contracting body reads them: the text
// of every page of our PDF and of the PDF LibreOffice prints of the saved workbook. Every page shows
// its title texts whole, the tender's date and the year of each period column; no page ends with a
// section heading or begins with a section total; no page holds a closing block without a row of
// its own.
#include "dao.h"
#include "escritores.h"
#include "lecturapdf.h"
#include "maneobra.h"
#include "obra_periodica.h"
#include "obraprueba.h"
#include "printing.h"
#include "quarvel.h"

#include <QRegularExpression>
#include <QSet>

namespace {

using prueba::LineaPdf;
using prueba::PaginaPdf;
using prueba::Palabra;

// How far (points) a word may reach past a border before it is cut by it.
constexpr double kTolerancia = 0.75;

class Lectura : public prueba::ObraPrueba {
protected:
  struct Impreso {
    QString xlsx, pdf;
  };
  // The report of the kind, generated and kept as the workbook and our PDF of it.
  Impreso imprime(int tipo, const QString& nombre) {
    elige(tipo);
    EXPECT_TRUE(rep_->GeneraReporte());
    EXPECT_TRUE(cajas_.shown().empty()) << cajas_.texts().join('|').toStdString();
    const Impreso i{ruta(nombre + QStringLiteral(".xlsx")), ruta(nombre + QStringLiteral(".pdf"))};
    rep_->Reporte.write(i.xlsx);
    wb::PrintService::instance().exportPdf(rep_->Reporte, i.pdf);
    guarda(nombre);
    return i;
  }
};

// ---------------------------------------------------------------- titles of the schedule reports

// What every page of a schedule report must show of its title block, read from the report as
// written: the texts of the title rows in the concept's columns (the columns every page repeats),
// and what the title rows hold over the first period columns besides the period titles and years
// (the tender's date).
struct TitulosCuadro {
  QStringList textos;
  QStringList propios;
};

TitulosCuadro titulosCuadro(const repgen::ContextoReporte& rep, int periodo) {
  const wb::Book& r = rep.Reporte;
  const wb::Sheet& hoja = r.currentSheet();
  const int renglones = rep.renTitulosFin - rep.renTitulosIni + 1;
  const auto& cortes = r.pageSetup().colBreaks;
  const int finTira = cortes.empty() ? r.lastCol() + 1 : *cortes.begin();
  TitulosCuadro t;
  for (int ren = 1; ren <= renglones; ++ren) {
    const wb::Row* fila = hoja.row(ren);
    for (const wb::Cell& c : fila ? fila->cells : std::vector<wb::Cell>{}) {
      const QString texto = r.workbook().displayText(c).simplified();
      if (texto.isEmpty())
        continue;
      if (c.col < periodo)
        t.textos << texto;
      else if (ren < renglones - 1 && c.col < finTira)  // the last two rows: years and period titles
        t.propios << texto;
    }
  }
  return t;
}

// The period titles of a page ("17/03", "Total") on their row, the highest such row (a description
// may hold a "10/10"), left to right.
std::vector<Palabra> titulosPeriodo(const PaginaPdf& p) {
  static const QRegularExpression dia(QStringLiteral("^\\d\\d/\\d\\d$"));
  std::vector<Palabra> titulos;
  auto primero = p.palabras.end();
  for (auto w = p.palabras.begin(); w != p.palabras.end(); ++w)
    if (dia.match(w->texto).hasMatch() && (primero == p.palabras.end() || w->y1 < primero->y1))
      primero = w;
  if (primero == p.palabras.end())
    return titulos;
  for (const Palabra& w : p.palabras)
    if (std::abs(w.centroY() - primero->centroY()) < 1 && (dia.match(w.texto).hasMatch() || w.texto == "Total"))
      titulos.push_back(w);
  std::sort(titulos.begin(), titulos.end(), [](const Palabra& a, const Palabra& b) { return a.x1 < b.x1; });
  return titulos;
}

// Whether the words of `texto` are read in order, line by line, among the words of the page left
// of `borde`, each near the one before it (a wrapped text may have a label beside one of its lines,
// a heading wrapped in its cell other headings between its lines).
bool seLee(const std::vector<LineaPdf>& lineas, double borde, const QString& texto) {
  QStringList leidas;
  for (const LineaPdf& l : lineas)
    for (const Palabra& w : l.palabras)
      if (w.x2 <= borde + kTolerancia)
        leidas << w.texto;
  const QStringList buscadas = texto.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (qsizetype inicio = 0; inicio < leidas.size(); ++inicio) {
    if (leidas[inicio] != buscadas.front())
      continue;
    qsizetype i = inicio, k = 1;
    for (; k < buscadas.size(); ++k) {
      qsizetype j = i + 1;
      while (j < leidas.size() && j <= i + 8 && leidas[j] != buscadas[k])
        ++j;
      if (j >= leidas.size() || leidas[j] != buscadas[k])
        break;
      i = j;
    }
    if (k == buscadas.size())
      return true;
  }
  return false;
}

// Every page of a schedule report printed in strips across, read as a reviewer reads it: the title
// texts whole (no word cut at the border of the repeated columns, none hidden past it), the tender's
// date, and a year over or left of every period column within its strip.
void revisaTitulos(const std::vector<PaginaPdf>& paginas, const TitulosCuadro& titulos, const char* quien) {
  SCOPED_TRACE(quien);
  ASSERT_FALSE(paginas.empty());
  // The period columns are all as wide: the distance between two titles on the first page.
  const std::vector<Palabra> primeros = titulosPeriodo(paginas.front());
  ASSERT_GE(primeros.size(), 2u);
  const double columna = primeros[1].centroX() - primeros[0].centroX();
  static const QRegularExpression anio(QStringLiteral("^(19|20)\\d\\d$"));
  QStringList cortadas, ocultas, sinFecha, sinAnio;
  for (size_t n = 0; n < paginas.size(); ++n) {
    const PaginaPdf& p = paginas[n];
    const QString pagina = QString::number(n + 1);
    const std::vector<Palabra> periodos = titulosPeriodo(p);
    if (periodos.empty()) {
      ADD_FAILURE() << "page " << n + 1 << " shows no period titles";
      continue;
    }
    const double borde = periodos.front().centroX() - columna / 2;
    for (const Palabra& w : p.palabras)
      if (w.x1 < borde - kTolerancia && w.x2 > borde + kTolerancia)
        cortadas << pagina + QStringLiteral(": ") + w.texto;
    const std::vector<LineaPdf> ls = prueba::lineas(p);
    for (const QString& t : titulos.textos)
      if (!seLee(ls, borde, t))
        ocultas << pagina + QStringLiteral(": ") + t;
    for (const QString& t : titulos.propios)
      if (!p.contiene(t))
        sinFecha << pagina + QStringLiteral(": ") + t;
    for (const Palabra& t : periodos) {
      const bool conAnio = std::any_of(p.palabras.begin(), p.palabras.end(), [&](const Palabra& w) {
        return anio.match(w.texto).hasMatch() && w.y2 <= t.y1 + kTolerancia && w.y1 > t.y1 - 40 &&
               w.x1 >= borde - kTolerancia && w.x1 <= t.x2;
      });
      if (!conAnio)
        sinAnio << pagina + QStringLiteral(": ") + t.texto;
    }
  }
  const auto muestra = [](const QStringList& l) { return l.mid(0, 12).join(QStringLiteral(" | ")).toStdString(); };
  EXPECT_TRUE(cortadas.isEmpty()) << cortadas.size() << " words run over the border of the repeated columns, "
                                  << muestra(cortadas);
  EXPECT_TRUE(ocultas.isEmpty()) << ocultas.size() << " title texts not read whole, " << muestra(ocultas);
  EXPECT_TRUE(sinFecha.isEmpty()) << sinFecha.size() << " pages without " << muestra(sinFecha);
  EXPECT_TRUE(sinAnio.isEmpty()) << sinAnio.size() << " period columns without their year, " << muestra(sinAnio);
}

class TitulosPorPagina : public Lectura, public ::testing::WithParamInterface<testsupport::CasoPeriodicidad> {
protected:
  // The sample moved half a year later and made of weeks or days: a schedule over two years, many
  // strips across.
  void SetUp() override {
    Lectura::SetUp();
    if (HasFatalFailure())
      return;
    testsupport::mueveMedioAnio(*quarvel::dbObra);
    testsupport::cambiaPeriodicidad(*quarvel::dbObra, GetParam().codigo);
    maneobra::abreRecordSets();
  }
};

// "Programa de obra" and "Montos mensuales" of a weekly and a daily bid over two years: every page,
// in our PDF and (weekly) in LibreOffice's print of the saved workbook, shows the title block
// whole, the date of the tender and the year of every period column.
TEST_P(TitulosPorPagina, EveryPageShowsItsTitlesTheDateAndTheYears) {
  const bool libreOffice = GetParam().codigo == 3;
  QStringList libros;
  std::vector<TitulosCuadro> titulos;
  for (const int tipo : {repgen::kProgramaObra, repgen::kMontosMensuales}) {
    SCOPED_TRACE(tipo);
    const Impreso i = imprime(tipo, QStringLiteral("titulos-%1-%2").arg(tipo).arg(GetParam().nombre));
    ASSERT_FALSE(rep_->Reporte.pageSetup().colBreaks.empty()) << "the schedule must print in strips";
    const int periodo = tipo == repgen::kProgramaObra ? 5 : 4;  // the template's period column
    titulos.push_back(titulosCuadro(*rep_, periodo));
    ASSERT_FALSE(titulos.back().propios.isEmpty());
    revisaTitulos(prueba::leePdf(i.pdf), titulos.back(), "our PDF");
    libros << i.xlsx;
  }
  if (!libreOffice)
    return;
  const QStringList pdfs = prueba::imprimeConLibreOffice(libros, ruta(QStringLiteral("lo")));
  for (int k = 0; k < pdfs.size(); ++k)
    if (!pdfs[k].isEmpty())
      revisaTitulos(prueba::leePdf(pdfs[k]), titulos[size_t(k)], "LibreOffice");
}

INSTANTIATE_TEST_SUITE_P(Casos, TitulosPorPagina,
                         ::testing::Values(testsupport::kPeriodicidades[1], testsupport::kPeriodicidades[2]),
                         [](const auto& info) { return std::string(info.param.nombre); });

// ---------------------------------------------------------------- headings, section totals, closing blocks

// What the pages of a report with a page foot must not be: ending with a section heading whose first
// concept is on the next page, beginning with a section total, or holding no concept (a closing
// block alone). `pie` is the first text of the page foot.
struct Lector {
  QSet<QString> codigos;      // the budget's concept codes
  QStringList encabezados;    // the sections' names
  QSet<QString> deTitulos;    // the words of the column headings and period titles
  // The heading of a closing block that may fill the last page alone, whole, when the report's
  // closing rows are more than a page holds beside its last concept ("" none).
  QString cierreSolo;

  void revisa(const std::vector<PaginaPdf>& paginas, const QString& pie, const char* quien) const {
    SCOPED_TRACE(quien);
    ASSERT_GE(paginas.size(), 2u);
    QStringList alPie, alInicio, sinConcepto;
    for (size_t n = 0; n < paginas.size(); ++n) {
      const QString pagina = QString::number(n + 1);
      const std::vector<LineaPdf> ls = prueba::lineas(paginas[n]);
      const auto clave = std::find_if(ls.begin(), ls.end(), [](const LineaPdf& l) {
        return std::any_of(l.palabras.begin(), l.palabras.end(), [](const Palabra& w) { return w.texto == "CLAVE"; });
      });
      const auto finCuerpo =
          std::find_if(clave, ls.end(), [&](const LineaPdf& l) { return l.texto().contains(pie); });
      if (clave == ls.end() || finCuerpo == ls.end()) {
        ADD_FAILURE() << "page " << n + 1 << " has no column headings or no page foot";
        continue;
      }
      // The body: below the column headings, above the foot.
      const auto deEncabezado = [&](const LineaPdf& l) {
        return std::all_of(l.palabras.begin(), l.palabras.end(),
                           [&](const Palabra& w) { return deTitulos.contains(w.texto); });
      };
      auto inicio = clave + 1;
      while (inicio != finCuerpo && deEncabezado(*inicio))
        ++inicio;
      if (inicio != finCuerpo && inicio->texto().startsWith(QStringLiteral("Total ")))
        alInicio << pagina + QStringLiteral(": ") + inicio->texto();
      if (inicio != finCuerpo) {
        const QString ultima = (finCuerpo - 1)->texto();
        for (const QString& e : encabezados)
          if (e.endsWith(ultima)) {
            alPie << pagina + QStringLiteral(": ") + e;
            break;
          }
      }
      const bool conConcepto = std::any_of(paginas[n].palabras.begin(), paginas[n].palabras.end(),
                                           [&](const Palabra& w) { return codigos.contains(w.texto); });
      const bool cierre = n + 1 == paginas.size() && !cierreSolo.isEmpty() && inicio != finCuerpo &&
                          inicio->texto() == cierreSolo;
      if (!conConcepto && !cierre)
        sinConcepto << pagina;
    }
    const auto muestra = [](const QStringList& l) { return l.mid(0, 12).join(QStringLiteral(" | ")).toStdString(); };
    EXPECT_TRUE(alPie.isEmpty()) << alPie.size() << " of " << paginas.size()
                                 << " pages end with a section heading: " << muestra(alPie);
    EXPECT_TRUE(alInicio.isEmpty()) << alInicio.size() << " pages begin with a section total: " << muestra(alInicio);
    EXPECT_TRUE(sinConcepto.isEmpty()) << "pages without a concept of their own: " << muestra(sinConcepto) << " of "
                                       << paginas.size();
  }
};

Lector lectorDeLaObra(const wb::Book& reporte, int renglonesTitulo) {
  Lector l;
  auto& rs = *quarvel::rsPresupuestoClon;
  for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
    l.codigos.insert(vb::CStr(rs.Value("Codigo")));
  auto partidas = quarvel::dbObra->OpenRecordset("SELECT Texto FROM Partidas", dao::RecordsetType::Snapshot);
  for (; !partidas->EOF_(); partidas->MoveNext())
    l.encabezados << vb::CStr(partidas->Value("Texto")).simplified();
  // The title block's last row holds the column headings, the row above it the years.
  for (int ren = renglonesTitulo - 1; ren <= renglonesTitulo; ++ren)
    for (int col = 1; col <= reporte.lastCol(); ++col)
      for (const QString& w : reporte.workbook().displayText(reporte.currentSheet(), ren, col).split(
               QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        l.deTitulos.insert(w);
  return l;
}

// The sample's reports that write section headings, a page foot and a closing block: no page ends
// with a heading, none begins with a section total, every page holds a concept; in our PDF and in
// LibreOffice's print of the saved workbook.
TEST_F(Lectura, HeadingsAndTotalsStayWithTheirConceptsAndNoPageIsAClosingBlockAlone) {
  struct Caso {
    int tipo;
    const char* pie;  // the first text of the page foot
  };
  const QString ciudad = vb::CStr(quarvel::rsDatosGenerales->Value("ciudad"));
  const Caso casos[] = {{repgen::kPresupuesto, nullptr},
                        {repgen::kConceptosPrecios, "SUMA DE ESTA HOJA"},
                        {repgen::kProgramaObra, nullptr},
                        {repgen::kMontosMensuales, "IMPORTE DE ESTA HOJA"}};
  QStringList libros, pies;
  std::vector<Lector> lectores;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.tipo);
    const Impreso i = imprime(c.tipo, QStringLiteral("lectura-%1").arg(c.tipo));
    lectores.push_back(lectorDeLaObra(rep_->Reporte, rep_->renTitulosFin - rep_->renTitulosIni + 1));
    // The sample's last sections close with tall totals (amounts in words): with the budget's totals
    // they are more than a page beside the last concept.
    if (c.tipo == repgen::kPresupuesto)
      lectores.back().cierreSolo = QStringLiteral("TOTAL DEL PRESUPUESTO");
    pies << (c.pie ? QString::fromUtf8(c.pie) : ciudad + QStringLiteral(", a"));
    lectores.back().revisa(prueba::leePdf(i.pdf), pies.back(), "our PDF");
    libros << i.xlsx;
  }
  const QStringList pdfs = prueba::imprimeConLibreOffice(libros, ruta(QStringLiteral("lo")));
  for (int k = 0; k < pdfs.size(); ++k) {
    SCOPED_TRACE(casos[k].tipo);
    if (!pdfs[k].isEmpty())
      lectores[size_t(k)].revisa(prueba::leePdf(pdfs[k]), pies[k], "LibreOffice");
  }
}

}  // namespace
