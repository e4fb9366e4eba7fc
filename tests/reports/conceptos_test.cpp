// "Conceptos,cantidades y precios": every concept with its quantity, unit price and amount, the sum
// of each page in its foot, the total and the total rounded up to the next peso. With several
// currencies every row is in national currency, the price converted by its currency's parity like the
// amount, so that a reviewer finds quantity × price = amount on every row, and the currencies and
// parities used are named after the totals.
#include "dao.h"
#include "escritores.h"
#include "korgen.h"
#include "obraprueba.h"
#include "quarvel.h"
#include "vb_print.h"

#include <QMap>

namespace {

using prueba::numero;
using prueba::texto;
using vb::Currency;

QString formato(const wb::Book& r, int ren, int col) {
  const wb::Cell* c = r.currentSheet().cell(ren, col);
  return c ? r.workbook().styles.at(c->style).numFmt : QString();
}

// A figure as printed ("$35,448.75", "11,816.25") read back as a reader of the page would.
Currency leido(const QString& impreso) {
  QString t = impreso;
  t.remove(QLatin1Char('$')).remove(QLatin1Char(','));
  bool ok = false;
  const double v = t.toDouble(&ok);
  EXPECT_TRUE(ok) << impreso.toStdString();
  return Currency::fromDouble(v);
}

// The third currency of a bid: the sample's first section of every building priced in euros, one
// of its prices converting to an exact half of the fourth decimal (91.25 × 20.1234 = 1,836.26025).
void agregaEuros() {
  quarvel::dbObra->Execute(
      "INSERT INTO Monedas (Moneda, Texto, Paridad, Remate) VALUES ('EUROS', 'EUROS', 20.1234, 'EUR')");
  quarvel::dbObra->Execute("UPDATE Presupuesto SET Moneda = 'EUROS' WHERE Moneda = 'PESOS' AND Partida LIKE 'A0?001'");
  quarvel::dbObra->Execute("UPDATE Presupuesto SET Precio = 91.25 WHERE Codigo = 'PRE-003'");
}

// A price converted as a reviewer converts it by hand: the exact product, to four decimals, an exact
// half rounded up as every amount is.
Currency aMano(Currency precio, double paridad) {
  const __int128 producto = __int128(precio.scaled()) * Currency::fromDouble(paridad).scaled();
  EXPECT_GE(producto, 0);
  return Currency::fromScaled(int64_t((producto + Currency::Scale / 2) / Currency::Scale));
}

// A bid's currencies: how its budget is priced, what each currency's prices are multiplied by in
// the report, its national total, and the line after the totals.
struct Monedas {
  const char* nombre;
  std::vector<const char*> sql;      // "EUROS": a third currency; "x10": the budget ten times as long
  QMap<QString, double> paridades;
  double total;                      // 0: the sum of the rows as this test makes them
  const char* nota;                  // "": none
  bool mitades = false;              // some price converts to an exact half of the fourth decimal
};
void PrintTo(const Monedas& m, std::ostream* os) { *os << m.nombre; }

const Monedas kMonedas[] = {
    // Pesos and dollars at 17.25: 10,365,572.62 pesos + 11,365.00 dollars.
    {"dos", {}, {{"PESOS", 1}, {"DOLARES", 17.25}}, 10561618.87, "Precios en moneda nacional. DOLARES a 17.25"},
    // Prices in euros take four decimals in pesos; thousands of concepts.
    {"tres",
     {"EUROS", "x10"},
     {{"PESOS", 1}, {"DOLARES", 17.25}, {"EUROS", 20.1234}},
     0,
     "Precios en moneda nacional. DOLARES a 17.25, EUROS a 20.1234",
     true},
    // One currency: its own prices and amounts, whatever its parity, as always.
    {"pesos", {"UPDATE Presupuesto SET Moneda = 'PESOS'"}, {{"PESOS", 1}}, 10376937.62, ""},
    {"dolares", {"UPDATE Presupuesto SET Moneda = 'DOLARES'"}, {{"DOLARES", 1}}, 10376937.62, ""},
};

class Conceptos : public prueba::ObraPrueba, public ::testing::WithParamInterface<Monedas> {};

TEST_P(Conceptos, EveryRowMultipliesOutAndThePagesAddUp) {
  const Monedas& caso = GetParam();
  for (const char* sql : caso.sql) {
    if (QLatin1String(sql) == QLatin1String("EUROS")) {
      agregaEuros();
    } else if (QLatin1String(sql) == QLatin1String("x10")) {
      prueba::multiplicaPresupuesto(10);
    } else {
      quarvel::dbObra->Execute(sql);
    }
  }
  ejecuta("UPDATE Programa SET Volumen = Volumen");  // reopens the shared recordsets
  elige(repgen::kConceptosPrecios);
  ASSERT_TRUE(rep_->GeneraReporte());
  ASSERT_TRUE(cajas_.shown().empty()) << cajas_.texts().join('|').toStdString();
  const wb::Book& r = rep_->Reporte;
  guarda(QStringLiteral("conceptos-") + caso.nombre);

  // Pages: each ends with its foot, whose "SUMA DE ESTA HOJA" row holds the page's sum.
  std::vector<int> finesDePagina;
  for (int ren : r.pageSetup().rowBreaks)
    finesDePagina.push_back(ren - 1);
  finesDePagina.push_back(r.lastRow());
  ASSERT_EQ(int(finesDePagina.size()), rep_->numeroPagina);

  auto& rs = *quarvel::rsPresupuestoClon;
  rs.MoveFirst();
  Currency total, pagina;
  size_t hoja = 0;
  int conceptos = 0, mitades = 0;
  for (int ren = 1; ren <= r.lastRow(); ++ren) {
    if (texto(r, ren, 7) == "SUMA DE ESTA HOJA") {
      ASSERT_LT(hoja, finesDePagina.size());
      EXPECT_LT(ren, finesDePagina[hoja] + 1);
      EXPECT_EQ(leido(texto(r, ren, 8)), pagina) << "page " << hoja + 1;
      ++hoja;
      pagina = {};
      continue;
    }
    if (rs.EOF_() || texto(r, ren, 2) != vb::CStr(rs.Value("Codigo")))
      continue;
    SCOPED_TRACE(ren);
    const double paridad = caso.paridades.value(vb::CStr(rs.Value("Moneda")), -1);
    ASSERT_GE(paridad, 0) << vb::CStr(rs.Value("Moneda")).toStdString();
    // The price in the total's currency, to the four decimals of a price.
    const Currency precio = aMano(vb::CCur(rs.Value("Precio")), paridad);
    mitades += precio != vb::CCur(rs.Value("Precio")) * Currency::fromDouble(paridad) ? 1 : 0;
    EXPECT_DOUBLE_EQ(numero(r, ren, 1), vb::CDbl(rs.Value("Renglon")));
    EXPECT_EQ(texto(r, ren, 5), vb::Trim(vb::CStr(rs.Value("Unidad"))));
    EXPECT_EQ(formato(r, ren, 6), "#,###,###,##0.00##");
    EXPECT_EQ(formato(r, ren, 7), "#,###,###,##0.00##");
    EXPECT_EQ(leido(texto(r, ren, 6)), vb::CCur(rs.Value("Cantidad")));
    EXPECT_EQ(leido(texto(r, ren, 7)), precio);
    // The reviewer's check: the quantity times the price printed is the amount printed, to the cent.
    const Currency importe =
        KorGen::Redondea(leido(texto(r, ren, 6)).toDouble() * leido(texto(r, ren, 7)).toDouble());
    EXPECT_EQ(leido(texto(r, ren, 8)), importe);
    total += importe;
    pagina += importe;
    ++conceptos;
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.EOF_());
  EXPECT_EQ(conceptos, int(rs.RecordCount()));
  EXPECT_EQ(mitades > 0, caso.mitades) << mitades;
  EXPECT_EQ(int(hoja), rep_->numeroPagina);

  // The closing lines, above the last foot: the sum, the sum up to the next whole peso, and with
  // several currencies the parities used.
  int suma = 0;
  for (int ren = 1; ren <= r.lastRow() && !suma; ++ren)
    suma = texto(r, ren, 7) == "Suma Total" ? ren : 0;
  ASSERT_GT(suma, 0);
  EXPECT_EQ(leido(texto(r, suma, 8)), total);
  if (caso.total != 0) {
    EXPECT_EQ(total, Currency::fromDouble(caso.total));
  }
  // The budget report's total, as its title block prints it: in national currency, or in the one
  // currency of the bid, named.
  const QString unica = caso.paridades.size() == 1 && caso.paridades.firstKey() != "PESOS"
                            ? QLatin1Char(' ') + caso.paridades.firstKey()
                            : QString();
  EXPECT_EQ(vb::CStr(quarvel::rsDatosGenerales->Value("Totalletra")),
            vb::Format(vb::Variant(total), "$###,###,###,##0.00##") + unica);
  EXPECT_EQ(texto(r, suma + 1, 4), "Importe del Cto. cerrado al peso inmediato sup.");
  EXPECT_EQ(leido(texto(r, suma + 1, 8)), KorGen::RedondeaSuperior(total.toDouble()));
  EXPECT_EQ(texto(r, suma + 2, 4), QString::fromUtf8(caso.nota));
  EXPECT_EQ(r.pageSetup().printArea, (wb::Range{1, 1, r.lastRow(), r.lastCol()}));
  EXPECT_EQ(r.row(), 1);

  // As printed: with several currencies every page says under its title that the prices are
  // converted, and at which parities; one currency says nothing of it.
  const QStringList paginas = paginasImpresas(QStringLiteral("conceptos-") + caso.nombre);
  EXPECT_EQ(int(paginas.size()), rep_->numeroPagina);
  bool mitad = false;  // 91.25 EUROS, as converted by hand
  for (int i = 0; i < paginas.size(); ++i) {
    SCOPED_TRACE(i + 1);
    QStringList lineas;
    for (const QString& l : paginas[i].split(QLatin1Char('\n')))
      if (!l.trimmed().isEmpty())
        lineas << l.simplified();
    const qsizetype titulo = lineas.indexOf("CATÁLOGO DE CONCEPTOS, CANTIDADES Y PRECIOS UNITARIOS");
    ASSERT_GE(titulo, 0);
    ASSERT_LT(titulo + 1, lineas.size());
    if (*caso.nota)
      EXPECT_EQ(lineas[titulo + 1], QString::fromUtf8(caso.nota));
    else
      EXPECT_FALSE(paginas[i].contains("moneda nacional"));
    mitad = mitad || paginas[i].contains(" 1,836.2603 ");
  }
  EXPECT_EQ(mitad, caso.mitades);
}

INSTANTIATE_TEST_SUITE_P(Monedas, Conceptos, ::testing::ValuesIn(kMonedas),
                         [](const auto& info) { return std::string(info.param.nombre); });

}  // namespace
