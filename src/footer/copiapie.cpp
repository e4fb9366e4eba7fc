/*
 * Builds the SQL that copies stored format rows into the Pie table, and runs it.
 * sentenciaInsertaPie formats each field of one recordset row through texto, numero or marca and
 * joins them into a single INSERT. copiaAPie empties Pie and inserts every remaining row inside
 * one transaction.
 */
#include "copiapie.h"

#include "objgenerasql.h"

#include "dao.h"
#include "quarvel.h"
#include "variant.h"

namespace footer {

GeneraSql& objGeneraSql() {
  // A function-local static, built on the first call and shared by every later caller.
  static GeneraSql instancia;
  return instancia;
}

namespace {

QString texto(const vb::Variant& v) {
  QString t = v.isNull() || v.isEmpty() ? QString() : v.toString();
  // Doubling each quote keeps the value a single SQL literal, so it's becomes 'it''s'.
  t.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QLatin1Char('\'') + t + QLatin1Char('\'');
}

// A number never entered is written as 0: the row is copied whole.
QString numero(const vb::Variant& v) {
  if (v.isNull() || v.isEmpty()) return QStringLiteral("0");
  return vb::numberText(v.toDouble());
}

QString marca(const vb::Variant& v) {
  if (v.isNull() || v.isEmpty()) return QStringLiteral("0");
  return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
}

}  // namespace

QString sentenciaInsertaPie(dao::Recordset& r) {
  QStringList valores;
  valores << numero(r.Value(QStringLiteral("Renglon"))) << texto(r.Value(QStringLiteral("Texto")));
  // Renglon1 through Renglon9, in the same order as the INSERT's column list.
  for (int k = 1; k <= 9; ++k) valores << numero(r.Value(QStringLiteral("Renglon%1").arg(k)));
  valores << texto(r.Value(QStringLiteral("Operacion"))) << numero(r.Value(QStringLiteral("Factor")))
          << texto(r.Value(QStringLiteral("Porcen"))) << numero(r.Value(QStringLiteral("Total")))
          << numero(r.Value(QStringLiteral("RenglonFactor2"))) << marca(r.Value(QStringLiteral("ImprimirRenglon")))
          << marca(r.Value(QStringLiteral("ImprimirBase"))) << marca(r.Value(QStringLiteral("ImprimirRaya")))
          << numero(r.Value(QStringLiteral("FactorDls")));
  return QStringLiteral(
             "INSERT INTO Pie (Renglon,texto,renglon1,renglon2,renglon3,renglon4,renglon5,renglon6,renglon7,"
             "renglon8,renglon9,operacion,factor,porcen,total,renglonfactor2,ImprimirRenglon,imprimirbase,"
             "ImprimirRaya,FactorDls)  VALUES (") +
         valores.join(QLatin1Char(',')) + QLatin1Char(')');
}

void copiaAPie(dao::Recordset& filas) {
  dao::Transaction transaccion;
  quarvel::dbObra->Execute(QStringLiteral("DELETE FROM Pie"));
  // Starts from the recordset's current position and leaves it at EOF.
  for (; !filas.EOF_(); filas.MoveNext()) quarvel::dbObra->Execute(sentenciaInsertaPie(filas));
  // Commit runs only after the last insert, so an exception from Execute skips it.
  transaccion.Commit();
}

QString textoError(const QString& prefijo, const vb::Error& e, const QString& separador) {
  // For example, prefijo "Paso no.: ", number 3021 and separador " " give "Paso no.: 3021 "
  // followed by the description.
  return prefijo + QString::number(e.number()) + separador + e.description();
}

}  // namespace footer
