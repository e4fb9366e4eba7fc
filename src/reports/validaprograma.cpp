// The quantity check of the schedule-based reports: every concept's quantity against the volumes
// programmed for it.
#include "escritores.h"

#include "dao.h"
#include "internos.h"
#include "puntero.h"
#include "quarvel.h"

namespace repgen {

namespace {

using detalle::comillas;

// Caps both how many differing concepts are collected and how many lines the list prints. Any rows
// beyond the first 1000 are dropped without notice.
constexpr int kMaximoLineas = 1000;

// Volumes whose sum is not the concept's quantity.
const QString kSumasDiferentes = QStringLiteral(
    "SELECT Presupuesto.Partida, Presupuesto.Renglon,Presupuesto.Codigo,"
    " Sum(Programa.Volumen) AS SumaDeVolumen, PRESUPUESTO.CANTIDAD"
    " FROM Programa INNER JOIN Presupuesto ON "
    " (Presupuesto.Partida = Programa.Partida) AND "
    " (Programa.Renglon = Presupuesto.rENGLON) "
    " GROUP BY Presupuesto.Partida, Presupuesto.Renglon,Presupuesto.Codigo,PRESUPUESTO.CANTIDAD"
    " HAVING Sum(Programa.Volumen) <> presupuesto.cantidad");

// A null field becomes an empty string instead of going through CStr.
QString texto(const vb::Variant& v) { return v.isNull() ? QString() : vb::CStr(v); }

// Reads the recordset's current row, so it must be called before MoveNext.
ConceptoDiferente concepto(dao::Recordset& rs) {
  return {texto(rs.Value(QStringLiteral("Partida"))), texto(rs.Value(QStringLiteral("Renglon"))),
          texto(rs.Value(QStringLiteral("Codigo")))};
}

// The programmed total of every concept, in one transaction: all of it or nothing.
void actualizaTotalVol(dao::Database& db) {
  // Commit is reached only when every UPDATE succeeded, because dbFailOnError makes a failing one
  // throw past it.
  dao::Transaction transaccion;
  // Zeroing first is needed because each later UPDATE adds to TotalVol. A concept with no Programa
  // rows stays at 0, and the second query in validaCantidadesPrograma reads that as "nothing
  // programmed".
  db.Execute(QStringLiteral("UPDATE Presupuesto SET TotalVol = 0"), dao::dbFailOnError);
  auto sumas = db.OpenRecordset(
      QStringLiteral("SELECT Partida, Renglon, SUM(Volumen) AS TotalVol FROM Programa GROUP BY Partida, Renglon"),
      dao::RecordsetType::ForwardOnly);
  for (; !sumas->EOF_(); sumas->MoveNext()) {
    const vb::Variant total = sumas->Value(QStringLiteral("TotalVol"));
    // Partida is quoted with comillas while Renglon goes in bare, so Renglon is treated as a
    // number; a null sum adds 0. For example, Partida A1, Renglon 3 and total 12.5 give "...
    // TotalVol + 12.5 WHERE Partida = <quoted A1> AND Renglon = 3".
    db.Execute(QStringLiteral("UPDATE Presupuesto SET TotalVol = TotalVol + ") +
                   (total.isNull() ? QStringLiteral("0") : total.toString()) +
                   QStringLiteral(" WHERE Partida = ") + comillas(texto(sumas->Value(QStringLiteral("Partida")))) +
                   QStringLiteral(" AND Renglon = ") + texto(sumas->Value(QStringLiteral("Renglon"))),
               dao::dbFailOnError);
  }
  sumas->Close();
  transaccion.Commit();
}

void muestra(const std::vector<ConceptoDiferente>& conceptos) {
  puntero::Normal();
  muestraErrores(listaDiferencias(conceptos));
}

}  // namespace

// Builds two header lines, then one CRLF-ended line per concept, with columns 21, 13 and 12 wide.
// Values longer than their width are not cut.
QString listaDiferencias(const std::vector<ConceptoDiferente>& conceptos) {
  // Each column is filled to its width by the length of the value as stored.
  const auto columna = [](const QString& valor, int ancho) {
    // The padding is counted from the untrimmed value. So "  7" at width 21 becomes "7" followed
    // by 18 blanks, a 19-character column.
    return vb::LTrim(valor) + QString(std::max<qsizetype>(0, ancho - valor.size()), QLatin1Char(' '));
  };
  QString t = QStringLiteral("Diferencias de cantidades entre el Presupuesto y Programa de Obra\r\n");
  t += QStringLiteral("Partidas             Renglón      Código     \r\n");
  int lineas = 0;
  for (const ConceptoDiferente& c : conceptos) {
    // The count is tested before it is incremented, so exactly 1000 lines can pass.
    if (lineas++ >= kMaximoLineas)
      break;
    // Renglon, unlike the other two columns, is padded by its trimmed length.
    const QString renglon = vb::LTrim(c.renglon);
    t += columna(c.partida, 21) + renglon + QString(std::max<qsizetype>(0, 13 - renglon.size()), QLatin1Char(' ')) +
         columna(c.codigo, 12) + QStringLiteral("\r\n");
  }
  return t;
}

// Returns true when any concept is listed as different. The second phase runs only when the first
// finds no sum that differs.
bool validaCantidadesPrograma(bool muestraLista) {
  dao::Database& db = detalle::abierto(quarvel::dbObra);
  std::vector<ConceptoDiferente> conceptos;
  auto rs = db.OpenRecordset(kSumasDiferentes, dao::RecordsetType::ForwardOnly);
  // Any row from the query ends the check with true, whatever the Compare filter then keeps.
  if (!rs->EOF_()) {
    for (; !rs->EOF_() && int(conceptos.size()) < kMaximoLineas; rs->MoveNext())
      if (vb::Compare(rs->Value(QStringLiteral("SumaDeVolumen")), rs->Value(QStringLiteral("Cantidad"))) != 0)
        conceptos.push_back(concepto(*rs));
    rs->Close();
    if (muestraLista)
      muestra(conceptos);
    return true;
  }
  rs->Close();

  // TotalVol must be recomputed before the next query reads it.
  recalcula([&] { actualizaTotalVol(db); });

  // A quantity with nothing programmed for it.
  rs = db.OpenRecordset(QStringLiteral("SELECT Presupuesto.Partida, Presupuesto.Renglon, Presupuesto.Codigo "
                                       "FROM Presupuesto WHERE Cantidad <> 0 AND TotalVol = 0"),
                        dao::RecordsetType::ForwardOnly);
  for (; !rs->EOF_() && int(conceptos.size()) < kMaximoLineas; rs->MoveNext())
    conceptos.push_back(concepto(*rs));
  rs->Close();
  // False means neither phase found a difference.
  if (conceptos.empty())
    return false;
  if (muestraLista)
    muestra(conceptos);
  return true;
}

}  // namespace repgen
