/*
 * Shared helpers for the open bid and the program's folders. They cover the rounding unit taken
 * from the Redondeo setting and lookups in the global recordsets (whether a currency is in use,
 * how many rows match a partida and renglon). They also cover choosing between the program folder
 * and a per-user data folder, path helpers, and counting calendar periods between two dates. State
 * is shared through quarvel globals. EligeCarpetaDatos needs rutaPrograma already set, and
 * CarpetaDeArchivo falls back to rutaPrograma while rutaDatos is empty.
 */
#include "general.h"

#include "dao.h"
#include "error.h"
#include "files.h"
#include "quarvel.h"
#include "utilidades.h"
#include "vbdate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace general {

// The unit starts at fromInt(10000) and is divided by 10 once per decimal. Redondeo 2 gives two
// divisions; Redondeo 2.5 also gives two, because the loop compares whole steps.
void CalculaRedondeo(const vb::Variant& redondeo) {
  vb::Currency unidad = vb::Currency::fromInt(10000);
  const auto comparacion = vb::Compare(redondeo, vb::Variant(int16_t{0}));
  // When Compare gives no result or the value is not above zero, the unit is left undivided.
  if (comparacion && *comparacion > 0) {
    const double decimales = vb::CDbl(redondeo);
    // Past eight decimals the unit stays 0; no need to keep dividing.
    for (int i = 1; i <= decimales && unidad.scaled() != 0; ++i)
      unidad = vb::Currency::fromDouble(unidad.toDouble() / 10);
  }
  quarvel::unidadRedondeo = unidad;
}

void CalculaRedondeo() {
  if (!quarvel::rsDatosGenerales)
    throw vb::Error(91);
  CalculaRedondeo(quarvel::rsDatosGenerales->Value(QStringLiteral("Redondeo")));
}

void descargaObjetos() {
  objListaOpciones.reset();
  objGeneraSql.reset();
}

bool MonedaEnUso(const QString& moneda) {
  if (!quarvel::rsPresupuestoClon)
    throw vb::Error(91);
  // The code goes into the criteria as a literal: a quote in it is doubled, never read as criteria.
  QString literal = moneda;
  literal.replace(u'\'', QStringLiteral("''"));
  // FindFirst also moves the clone's current record onto the match. A code such as O'X is searched
  // as 'O''X'.
  quarvel::rsPresupuestoClon->FindFirst(QStringLiteral("Moneda = '") + literal + u'\'');
  return !quarvel::rsPresupuestoClon->NoMatch();
}

int32_t CuentaBuscaPre(const vb::Variant& partida, const vb::Variant& renglon) {
  if (!quarvel::qdBuscaPre || !quarvel::rsBuscaPre)
    throw vb::Error(91);
  quarvel::qdBuscaPre->Parameters(QStringLiteral("CPartida")).SetValue(partida);
  quarvel::qdBuscaPre->Parameters(QStringLiteral("CRenglon")).SetValue(renglon);
  // The parameters must be set before Requery, because RecordCount reflects the requeried rows.
  quarvel::rsBuscaPre->Requery();
  return static_cast<int32_t>(quarvel::rsBuscaPre->RecordCount());
}

namespace {

// What the program writes beside itself; the rest of its folder it only reads.
const QStringList& archivosEscritos() {
  static const QStringList nombres{QStringLiteral("paratorn.kor"), QStringLiteral("ANALIZEM.FUN"),
                                   QStringLiteral("kortorn.grx")};
  return nombres;
}

// Names are compared case-insensitively.
bool esEscrito(const QString& nombre) { return archivosEscritos().contains(nombre, Qt::CaseInsensitive); }

// A folder holds the program's files when its library is there.
bool tieneArchivos(const QString& carpeta) {
  return QFileInfo(dao::DBEngine::ResolvePath(carpeta + QStringLiteral("/paratorn.kor"))).isFile();
}

}  // namespace

// The executable's folder is tried first, then the installed folder relative to it. If neither
// holds paratorn.kor, the executable's folder is returned anyway.
QString CarpetaDelPrograma(const QString& carpetaEjecutable) {
  // ".." as the system takes it: from where a linked bin/ leads.
  const QString propia = files::resolved(carpetaEjecutable);
  if (tieneArchivos(propia))
    return propia;
  const QString instalada = files::resolved(propia + u'/' + QStringLiteral(TORNAVO_CARPETA_INSTALADA));
  return tieneArchivos(instalada) ? instalada : propia;
}

QString CarpetaDatosUsuario() {
  return files::resolved(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                         QStringLiteral("/tornavo"));
}

void EligeCarpetaDatos() {
  quarvel::rutaDatos = quarvel::rutaPrograma;
  // A zero refusal keeps the data in the program folder.
  if (files::writeRefusal(quarvel::rutaPrograma) == 0)
    return;
  const QString pedida = CarpetaDatosUsuario();
  if (!QDir().mkpath(pedida))
    throw vb::Error(75, vb::Error::standardDescription(75) + QStringLiteral(": ") + QDir::toNativeSeparators(pedida));
  // Made now, it is written as it really is.
  const QString datos = files::resolved(pedida);
  // Files already in the data folder are never overwritten, and missing sources are skipped.
  for (const QString& nombre : archivosEscritos()) {
    if (QFileInfo::exists(dao::DBEngine::ResolvePath(datos + u'/' + nombre)))
      continue;
    const QString origen = dao::DBEngine::ResolvePath(quarvel::rutaPrograma + u'/' + nombre);
    if (!QFileInfo(origen).isFile())
      continue;
    QFile archivo(origen);
    if (!archivo.open(QIODevice::ReadOnly))
      throw vb::Error(70, vb::Error::standardDescription(70) + QStringLiteral(": ") + QDir::toNativeSeparators(origen));
    // The copy takes the source's on-disk file name as resolved, not the list's spelling.
    files::write(datos + u'/' + QFileInfo(origen).fileName(), archivo.readAll());
  }
  // Set only after every copy succeeds, so a throw leaves rutaDatos equal to rutaPrograma.
  quarvel::rutaDatos = datos;
}

QString CarpetaDeArchivo(const QString& nombre) {
  return esEscrito(nombre) && !quarvel::rutaDatos.isEmpty() ? quarvel::rutaDatos : quarvel::rutaPrograma;
}

QString ArchivoPrograma(const QString& nombre) {
  return dao::DBEngine::ResolvePath(CarpetaDeArchivo(nombre) + u'/' + nombre);
}

// Paths are compared as exact strings after trimming and resolution.
bool MismaObra(const QString& a, const QString& b) {
  const auto archivo = [](const QString& ruta) { return dao::DBEngine::ResolvePath(vb::Trim(ruta)); };
  return archivo(a) == archivo(b);
}

void SeparaRuta(const QString& ruta, QString& carpeta, QString& archivo) {
  // Either separator counts. Without one, corte is 0, so carpeta is empty and archivo is the whole
  // path: "C:\a\b.txt" gives "C:\a\" and "b.txt".
  const qsizetype corte = std::max(ruta.lastIndexOf(u'/'), ruta.lastIndexOf(u'\\')) + 1;
  carpeta = ruta.left(corte);
  archivo = ruta.mid(corte);
}

namespace {

void cuentaUno(int16_t& cuenta) {
  // Raises overflow error 6 instead of wrapping around.
  if (cuenta == INT16_MAX)
    throw vb::Error(6);
  ++cuenta;
}

bool finDeQuincena(double dia) {
  // The 15th or a month's last day, since the next day is the 1st.
  return vb::day(dia) == 15 || vb::day(dia + 1) == 1;
}

}  // namespace

int16_t CuentaPeriodos(const vb::Variant& fechaIni, const vb::Variant& fechaFin, int16_t periodicidad) {
  if (esNulo(fechaIni) || esNulo(fechaFin) || !vb::IsDate(fechaIni) || !vb::IsDate(fechaFin))
    return 0;
  // Any periodicity outside 1 to 4 counts nothing.
  if (periodicidad < 1 || periodicidad > 4)
    return 0;
  const double ini = vb::CDate(fechaIni);
  const double fin = vb::CDate(fechaFin);
  if (periodicidad == 4)
    return vb::CInt(vb::Variant(fin - ini + 1));

  // Walk the days from ini to fin; the count overflows long before the walk gets long.
  int16_t cuenta = 0;
  if (periodicidad == 1) {
    // Counts 1 plus each change of month: Jan 20 to Mar 5 gives 3.
    cuenta = 1;
    int mes = vb::month(ini);
    for (int64_t k = 0; ini + k <= fin; ++k) {
      const int m = vb::month(ini + k);
      if (m != mes) {
        cuentaUno(cuenta);
        mes = m;
      }
    }
  } else if (periodicidad == 2) {
    for (int64_t k = 0; ini + k <= fin; ++k) {
      if (finDeQuincena(ini + k))
        cuentaUno(cuenta);
    }
    // Each fortnight end is counted, plus a trailing partial fortnight. Jan 10 to Feb 3 counts Jan
    // 15 and Jan 31, then 1 more for the days from Feb 1 to Feb 3, giving 3.
    if (!finDeQuincena(fin))
      cuentaUno(cuenta);
  } else {
    // Counts each Sunday, plus a trailing partial week that does not end on one.
    constexpr int domingo = 1;
    for (int64_t k = 0; ini + k <= fin; ++k) {
      if (vb::weekday(ini + k) == domingo)
        cuentaUno(cuenta);
    }
    if (vb::weekday(fin) != domingo)
      cuentaUno(cuenta);
  }
  return cuenta;
}

}  // namespace general
