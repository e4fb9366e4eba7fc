/*
 * Helpers of the entry windows: a request-for-number message, whether the bid is closed, a
 * recordset that raises 91 when absent, SQL literals with single quotes doubled, and whether an
 * edit changes a stored value.
 */
#include "entrada.h"

#include "dao.h"
#include "quarvel.h"
#include "usernumber.h"

namespace entrada {

QString pideNumero(const QString& celda, const QString& condicion) {
  return celda + QStringLiteral(" debe ser un número") + condicion +
         QStringLiteral(", con punto decimal \".\" (por ejemplo 1,234.50)");
}

bool obraCerrada() {
  if (!quarvel::rsDatosGenerales)
    return false;
  // A Null flag counts as not set; either of the two fields marks the bid closed.
  const auto marcado = [](const char* campo) {
    const vb::Variant v = quarvel::rsDatosGenerales->Value(QString::fromLatin1(campo));
    return !v.isNull() && vb::CBool(v);
  };
  return marcado("BaseCerrada") || marcado("Cerrada");
}

dao::Recordset& abierto(const std::shared_ptr<dao::Recordset>& recordset) {
  if (!recordset)
    throw vb::Error(91);
  return *recordset;
}

QString literal(const QString& texto) {
  QString l = texto;
  return l.replace(u'\'', QStringLiteral("''"));
}

QString literal(const vb::Variant& valor) { return literal(valor.isNull() ? QString() : vb::CStr(valor)); }

bool mismoValor(const vb::Variant& nuevo, const vb::Variant& viejo) {
  // Null equals only Null; when the new value reads as a number and the old one is numeric they
  // compare by value, otherwise as texts.
  if (nuevo.isNull() || viejo.isNull())
    return nuevo.isNull() && viejo.isNull();
  const std::optional<vb::Variant> numero = usernumber::typed(nuevo);
  if (numero && vb::IsNumeric(viejo))
    return vb::CDbl(*numero) == vb::CDbl(viejo);
  return vb::CStr(nuevo) == vb::CStr(viejo);
}

}  // namespace entrada
