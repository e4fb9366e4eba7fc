// Partida levels, budget totals, parity and month helpers.
#include "contextoreporte.h"

#include "dao.h"
#include "internos.h"
#include "jettext.h"
#include "korgen.h"
#include "quarvel.h"
#include "utilidades.h"
#include "vbdate.h"

#include <QHash>

#include <algorithm>

namespace repgen {

namespace {

using detalle::comillas;

// A null field reads as an empty string, so CStr is only applied to a value that is present.
QString textoDe(const vb::Variant& v) { return v.isNull() ? QString() : vb::CStr(v); }

}  // namespace

// longitudNivel[1..7] gets each level's code length from nivel1..nivel7 of the general data, a
// null field counting as 0. NivelesUsados is the highest level with a positive length, not a
// count, so a gap below it still counts. Index 0 is not used.
void ContextoReporte::NivelMaximo() {
  auto& dg = detalle::abierto(quarvel::rsDatosGenerales);
  NivelesUsados = 0;
  for (int k = 1; k <= 7; ++k) {
    const vb::Variant v = dg.Value(QStringLiteral("nivel%1").arg(k));
    longitudNivel[size_t(k)] = v.isNull() ? int16_t(0) : vb::CInt(v);
    if (longitudNivel[size_t(k)] > 0)
      NivelesUsados = int16_t(k);
  }
  // Each entry becomes the code length up to its level. For example, lengths 2, 3, 0 become 2, 5,
  // 5, and every later level also stays at 5.
  for (int k = 2; k <= 7; ++k)
    longitudNivel[size_t(k)] = int16_t(longitudNivel[size_t(k)] + longitudNivel[size_t(k - 1)]);
}

// NivelMaximo must have run first. A blank code or a level outside 1..7 gives an empty string.
// Otherwise the code is cut to that level's length, so with lengths 2, 5, level 2 of "0102003" is
// "01020".
QString ContextoReporte::partidaNivel(const QString& codigo, const vb::Variant& nivel) const {
  if (vb::Trim(codigo).isEmpty())
    return QString();
  const int n = vb::CInt(nivel);
  if (n < 1 || n > 7)
    return QString();
  return vb::Left(codigo, longitudNivel[size_t(n)]);
}

// The first used level whose length reaches the trimmed code's length. With lengths 2, 5, the code
// "01" gives 1, "0102" gives 2, and "0102003" gives NivelesUsados + 1, which is 3.
int ContextoReporte::nivelPartida(const QString& codigo) const {
  const int n = int(vb::Trim(codigo).size());
  for (int k = 1; k <= NivelesUsados && k <= 7; ++k)
    if (longitudNivel[size_t(k)] >= n)
      return k;
  return NivelesUsados + 1;
}

// The national currency is the first row, in Moneda order, whose parity is 1. If there is none,
// both fields stay as the object was built.
MonedaNacional MonedaNacional::lee() {
  MonedaNacional n;
  auto rs = detalle::abierto(quarvel::dbObra)
                .OpenRecordset(QStringLiteral("SELECT Moneda, Texto FROM Monedas WHERE Paridad = 1 ORDER BY Moneda"),
                               dao::RecordsetType::Snapshot);
  if (!rs->EOF_()) {
    n.codigo = textoDe(rs->Value(QStringLiteral("Moneda")));
    n.texto = textoDe(rs->Value(QStringLiteral("Texto")));
  }
  rs->Close();
  return n;
}

// A null currency stands for the national one.
QString MonedaNacional::de(const vb::Variant& moneda) const {
  return general::esNulo(moneda) ? codigo : vb::CStr(moneda);
}

// Each distinct currency of the budget gets one entry, keyed case-folded so that spellings
// differing only in case share the first one seen. The national currency is fixed at 1, and any
// other takes its parity from Monedas (0 when it is not listed there).
ParidadesMoneda ParidadesMoneda::lee(bool siempre) {
  ParidadesMoneda p;
  p.nacional_ = MonedaNacional::lee();
  auto rs = detalle::abierto(quarvel::dbObra)
                .OpenRecordset(QStringLiteral("SELECT DISTINCT Moneda FROM Presupuesto"), dao::RecordsetType::Snapshot);
  for (; !rs->EOF_(); rs->MoveNext()) {
    const QString m = p.nacional_.de(rs->Value(QStringLiteral("Moneda")));
    if (!p.paridades_.contains(m.toCaseFolded()))
      p.paridades_.insert(m.toCaseFolded(), {m, m == p.nacional_.codigo ? vb::Currency::fromInt(1)
                                                                        : vb::Currency::fromDouble(paridadMoneda(m))});
  }
  rs->Close();
  // Conversion happens only when the caller asks for it or the budget mixes currencies. A
  // single-currency budget keeps its own prices.
  p.convierte_ = siempre || p.paridades_.size() > 1;
  return p;
}

// The factor is 1 when nothing converts or the currency is null. A currency missing from the map
// gives a default-constructed Currency.
vb::Currency ParidadesMoneda::factor(const vb::Variant& moneda) const {
  const vb::Currency uno = vb::Currency::fromInt(1);
  if (!convierte_ || general::esNulo(moneda))
    return uno;
  const auto it = paridades_.constFind(vb::CStr(moneda).toCaseFolded());
  return it == paridades_.constEnd() ? vb::Currency() : it->second;
}

vb::Currency ParidadesMoneda::precio(const vb::Variant& precio, const vb::Variant& moneda) const {
  return vb::Currency::fromDouble(general::valX(precio)).multiplyHalfUp(factor(moneda));
}

// The price is converted and rounded half up first, and only then multiplied by the quantity and
// rounded by KorGen::Redondea.
vb::Currency ParidadesMoneda::importe(const vb::Variant& precio, const vb::Variant& moneda,
                                      const vb::Variant& cantidad) const {
  return KorGen::Redondea(this->precio(precio, moneda).toDouble() * general::valX(cantidad));
}

// Only currencies whose parity is not 1 are listed, sorted with the database's text comparison.
// The list is empty when nothing converts.
std::vector<std::pair<QString, vb::Currency>> ParidadesMoneda::extranjeras() const {
  std::vector<std::pair<QString, vb::Currency>> otras;
  if (!convierte_)
    return otras;
  for (const auto& [moneda, paridad] : paridades_)
    if (paridad != vb::Currency::fromInt(1))
      otras.emplace_back(moneda, paridad);
  std::sort(otras.begin(), otras.end(),
            [](const auto& a, const auto& b) { return dao::jettext::compare(a.first, b.first) < 0; });
  return otras;
}

// A currency is returned only for an unconverted budget held wholly in one currency other than the
// national one. In that case the total in words names that currency.
QString ParidadesMoneda::monedaExtranjera() const {
  if (convierte_ || paridades_.size() != 1)
    return QString();
  const QString moneda = paridades_.constBegin()->first;
  return moneda.toCaseFolded() == nacional_.codigo.toCaseFolded() ? QString() : moneda;
}

// A foreign currency at parity 17.5 shows as "a 17.50": the format keeps two to four decimals. An
// empty list gives an empty note, and agregaNotaTitulos then adds no rows.
QString ParidadesMoneda::nota() const {
  QStringList paridades;
  for (const auto& [moneda, paridad] : extranjeras())
    paridades << moneda + QStringLiteral(" a ") + vb::Format(vb::Variant(paridad), QStringLiteral("#,##0.00##"));
  return paridades.isEmpty() ? QString()
                             : QStringLiteral("Precios en moneda nacional. ") + paridades.join(QStringLiteral(", "));
}

// The total converts only when the budget mixes currencies. An empty recordset writes a zero
// total.
void calculaTotalLetra() {
  auto& rs = detalle::abierto(quarvel::rsPresupuestoClon);
  const ParidadesMoneda paridades = ParidadesMoneda::lee();
  vb::Currency total;
  if (rs.RecordCount() > 0)
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
      total += paridades.importe(rs.Value(QStringLiteral("Precio")), rs.Value(QStringLiteral("Moneda")),
                                 rs.Value(QStringLiteral("Cantidad")));
  auto& dg = detalle::abierto(quarvel::rsDatosGenerales);
  QString texto = vb::Format(vb::Variant(total), QStringLiteral("$###,###,###,##0.00##"));
  if (const QString moneda = paridades.monedaExtranjera(); !moneda.isEmpty())
    texto += QLatin1Char(' ') + moneda;
  // Through recalcula, a write that fails leaves the text in memory and shows a message instead of
  // ending the report.
  recalcula([&] {
    dg.Edit();
    dg.SetValue(QStringLiteral("Totalletra"), texto);
    dg.Update();
  });
}

// lee(true) converts even a budget held in a single foreign currency. An empty recordset returns
// zero without reading parities.
vb::Currency totalMonedaNacional() {
  auto& rs = detalle::abierto(quarvel::rsPresupuestoClon);
  vb::Currency total;
  if (rs.RecordCount() == 0)
    return total;
  const ParidadesMoneda paridades = ParidadesMoneda::lee(true);
  for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
    total += paridades.importe(rs.Value(QStringLiteral("Precio")), rs.Value(QStringLiteral("Moneda")),
                               rs.Value(QStringLiteral("Cantidad")));
  return total;
}

// A null code and the national code fall into one entry. The label from a non-null row replaces
// the national text, a null sum adds nothing, and the stable sort keeps the query's order among
// equal codes.
std::vector<TotalDeMoneda> totalesPorMoneda() {
  const MonedaNacional nacional = MonedaNacional::lee();
  std::vector<TotalDeMoneda> totales;
  auto rs = detalle::abierto(quarvel::dbObra)
                .OpenRecordset(QStringLiteral("totalmonedas"), dao::RecordsetType::Snapshot);
  for (; !rs->EOF_(); rs->MoveNext()) {
    const vb::Variant codigo = rs->Value(QStringLiteral("Moneda"));
    const QString moneda = nacional.de(codigo);
    const vb::Variant suma = rs->Value(QStringLiteral("SumaDeImporte"));
    auto t = std::find_if(totales.begin(), totales.end(),
                          [&](const TotalDeMoneda& x) { return dao::jettext::compare(x.moneda, moneda) == 0; });
    if (t == totales.end())
      t = totales.insert(totales.end(),
                         TotalDeMoneda{moneda, general::esNulo(codigo) ? nacional.texto : QString(), {}});
    if (!general::esNulo(codigo))
      t->texto = textoDe(rs->Value(QStringLiteral("Texto")));
    t->importe += suma.isNull() ? vb::Currency() : vb::CCur(suma);
  }
  rs->Close();
  std::stable_sort(totales.begin(), totales.end(), [](const TotalDeMoneda& a, const TotalDeMoneda& b) {
    return dao::jettext::compare(a.moneda, b.moneda) < 0;
  });
  return totales;
}

// A currency not found in monedas has parity 0.
double paridadMoneda(const QString& moneda) {
  auto rs = detalle::abierto(quarvel::dbObra)
                .OpenRecordset(QStringLiteral("SELECT Paridad FROM monedas WHERE Moneda=") + comillas(moneda),
                               dao::RecordsetType::Snapshot);
  double paridad = 0;
  if (!rs->EOF_())
    paridad = general::valX(rs->Value(QStringLiteral("paridad")));
  rs->Close();
  return paridad;
}

QString mesAbreviado(int mes) { return vb::mesAbreviado(mes); }

}  // namespace repgen
