/*
 * Reads a PDF as pages of positioned words by running pdftotext with -bbox and parsing the HTML it
 * writes, groups one page's words into lines, and prints workbooks to PDF through headless
 * LibreOffice. The PDFs that imprimeConLibreOffice yields are read with leePdf, and lineas works
 * on a page leePdf returned. Failures are reported with ADD_FAILURE and answered with empty
 * results, so the calling test goes on with its other files.
 */
#include "lecturapdf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <gtest/gtest.h>

namespace prueba {

namespace {

// Turns the XML escapes pdftotext writes in word text back into characters.
QString sinEntidades(QString s) {
  s.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
  s.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
  s.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
  s.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
  s.replace(QStringLiteral("&#39;"), QStringLiteral("'"));
  // "&amp;" goes last, so "&amp;lt;" becomes the literal text "&lt;" instead of being decoded
  // twice into "<".
  s.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  return s;
}

}  // namespace

bool PaginaPdf::contiene(const QString& palabra) const {
  return std::any_of(palabras.begin(), palabras.end(), [&](const Palabra& p) { return p.texto == palabra; });
}

QString LineaPdf::texto() const {
  QStringList t;
  for (const Palabra& p : palabras)
    t << p.texto;
  return t.join(QLatin1Char(' '));
}

// The HTML is written in a temporary folder, which is removed once the function returns, after the
// whole file has been read.
std::vector<PaginaPdf> leePdf(const QString& pdf) {
  QTemporaryDir dir;
  const QString html = dir.filePath(QStringLiteral("palabras.html"));
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, html});
  // Waits at most five minutes; a timeout, a crash or a nonzero exit all fail the test.
  if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
    ADD_FAILURE() << "pdftotext could not read " << pdf.toStdString() << ": " << p.errorString().toStdString()
                  << p.readAllStandardError().toStdString();
    return {};
  }
  QFile f(html);
  if (!f.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "no text of " << pdf.toStdString();
    return {};
  }
  const QString texto = QString::fromUtf8(f.readAll());
  // One pattern matches either a page element, which opens a new page, or a word element with its
  // box and text.
  static const QRegularExpression elemento(
      QStringLiteral("<page width=\"([0-9.]+)\" height=\"([0-9.]+)\">|"
                     "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">"
                     "([^<]*)</word>"));
  std::vector<PaginaPdf> paginas;
  for (auto it = elemento.globalMatch(texto); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Group 1 is captured only by the page branch; a word found before any page is dropped.
    if (m.capturedLength(1) > 0) {
      paginas.push_back({m.captured(1).toDouble(), m.captured(2).toDouble(), {}});
    } else if (!paginas.empty()) {
      paginas.back().palabras.push_back({sinEntidades(m.captured(7)), m.captured(3).toDouble(),
                                         m.captured(4).toDouble(), m.captured(5).toDouble(),
                                         m.captured(6).toDouble()});
    }
  }
  return paginas;
}

// Sorting by vertical centre, stably, keeps words at one height in the order pdftotext gave them.
std::vector<LineaPdf> lineas(const PaginaPdf& pagina) {
  std::vector<Palabra> palabras = pagina.palabras;
  std::stable_sort(palabras.begin(), palabras.end(),
                   [](const Palabra& a, const Palabra& b) { return a.centroY() < b.centroY(); });
  std::vector<LineaPdf> resultado;
  // The gap is measured to the line's first word, not its last: with centres 100, 101.5 and 102.4
  // all share a line, while 102.6 (2.6 below 100) starts a new one.
  for (const Palabra& p : palabras) {
    // Words of one line of different sizes still share most of their height.
    if (resultado.empty() || p.centroY() - resultado.back().palabras.front().centroY() > 2.5)
      resultado.emplace_back();
    resultado.back().palabras.push_back(p);
  }
  for (LineaPdf& l : resultado)
    std::sort(l.palabras.begin(), l.palabras.end(), [](const Palabra& a, const Palabra& b) { return a.x1 < b.x1; });
  return resultado;
}

// Every conversion is started before any is waited on, so the workbooks print side by side.
QStringList imprimeConLibreOffice(const QStringList& libros, const QString& carpeta) {
  const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
  if (soffice.isEmpty()) {
    ADD_FAILURE() << "LibreOffice (soffice) is not installed: scripts/setup installs it";
    // One empty path per workbook keeps the result aligned with `libros`.
    return QStringList(libros.size(), QString());
  }
  QDir().mkpath(carpeta);
  struct Conversion {
    std::unique_ptr<QTemporaryDir> perfil;
    std::unique_ptr<QProcess> proceso;
    QString salida;
  };
  std::vector<Conversion> conversiones;
  for (const QString& libro : libros) {
    Conversion c;
    c.perfil = std::make_unique<QTemporaryDir>();
    // Each conversion in a folder of its own: two workbooks may share a name.
    c.salida = c.perfil->filePath(QStringLiteral("pdf"));
    QDir().mkpath(c.salida);
    c.proceso = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A fixed locale for every instance, whatever the test machine's.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    c.proceso->setProcessEnvironment(env);
    c.proceso->setProcessChannelMode(QProcess::MergedChannels);
    // A separate user profile per process lets several soffice instances run at once; the input
    // filter makes each file load as an Excel 2007 XML workbook.
    c.proceso->start(soffice, {QStringLiteral("-env:UserInstallation=") +
                                   QUrl::fromLocalFile(c.perfil->filePath(QStringLiteral("perfil"))).toString(),
                               QStringLiteral("--headless"), QStringLiteral("--norestore"),
                               QStringLiteral("--nolockcheck"), QStringLiteral("--infilter=Calc MS Excel 2007 XML"),
                               QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                               c.salida, libro});
    conversiones.push_back(std::move(c));
  }
  QStringList pdfs;
  for (int i = 0; i < libros.size(); ++i) {
    Conversion& c = conversiones[size_t(i)];
    // Waits at most ten minutes per conversion, in the order the workbooks were given.
    const bool termino = c.proceso->waitForFinished(600000);
    const QString nombre = QFileInfo(libros[i]).completeBaseName() + QStringLiteral(".pdf");
    const QString hecho = c.salida + QLatin1Char('/') + nombre;
    // The "lo-<index>-" prefix keeps two workbooks of one name apart in `carpeta`.
    const QString destino = carpeta + QStringLiteral("/lo-%1-").arg(i) + nombre;
    // soffice says 0 also when it could not load the file: its output tells.
    if (!termino || !QFileInfo::exists(hecho)) {
      if (!termino)
        c.proceso->kill();
      ADD_FAILURE() << "LibreOffice did not print " << libros[i].toStdString() << ": "
                    << c.proceso->readAll().toStdString();
      pdfs << QString();
      continue;
    }
    // QFile::rename does not replace an existing file, so a PDF left by an earlier run is removed
    // first.
    QFile::remove(destino);
    QFile::rename(hecho, destino);
    pdfs << destino;
  }
  return pdfs;
}

}  // namespace prueba
