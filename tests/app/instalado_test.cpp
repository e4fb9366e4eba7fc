// The installed programs: this build installed by `cmake --install` into a prefix of the test's own,
// owned by the superuser as /usr or /opt are, and tornavo and plicadora started from their desktop
// entries by an ordinary user (run as root, the test drops to the unprivileged uid 65534; run as a
// user, the installed program folder is made read-only). Each opens the sample, previews and prints
// every report to a PDF file, and ends with status 0; what it writes beside itself is the user's
// own, and the installed files stay as they were.
#include "dao.h"
#include "qt_print.h"
#include "servidorx.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using pruebaapp::kEspera;
using pruebaapp::ServidorX;

constexpr uid_t kUsuario = 65534;  // "nobody": no home, no group, no folder of its own

const char* const kReportes[] = {"Presupuesto", "Totales del presupuesto", "Programa de obra", "Montos mensuales",
                                 "Conceptos,cantidades y precios"};

// The build installed once per test program, as the README says to install it.
class Instalacion {
public:
  static Instalacion& una() {
    static Instalacion instalacion;
    return instalacion;
  }
  const QString& error() const { return error_; }
  QString ruta(const QString& relativa) const { return QDir(prefijo()).filePath(relativa); }
  QString carpetaPrograma() const { return ruta(QStringLiteral("share/tornavo")); }
  bool comoSuperusuario() const { return ::geteuid() == 0; }

  // Every file of the installed program folder and its content's digest.
  QMap<QString, QByteArray> contenido() const {
    QMap<QString, QByteArray> archivos;
    for (QDirIterator it(carpetaPrograma(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden); it.hasNext();) {
      QFile f(it.next());
      archivos[it.fileName()] = f.open(QIODevice::ReadOnly)
                                    ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                                    : QByteArray("?");
    }
    return archivos;
  }

private:
  Instalacion() {
    if (!prefijo_.isValid()) {
      error_ = QStringLiteral("no temporary folder");
      return;
    }
    // A prefix anyone may enter, as /usr is; the superuser's, as the installation leaves it.
    ::chmod(QFile::encodeName(prefijo_.path()).constData(), 0755);
    if (!QDir(prefijo_.path()).mkdir(QString::fromUtf8(kCarpeta))) {
      error_ = QStringLiteral("no prefix folder");
      return;
    }
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(TORNAVO_CMAKE),
                {QStringLiteral("--install"), QStringLiteral(TORNAVO_BUILD_DIR), QStringLiteral("--prefix"),
                 prefijo()});
    if (!cmake.waitForFinished(300000) || cmake.exitStatus() != QProcess::NormalExit || cmake.exitCode() != 0) {
      error_ = QStringLiteral("cmake --install failed: ") + QString::fromLocal8Bit(cmake.readAll());
      return;
    }
    // Run by a user, the folder the user owns is made as a root-owned one is for them.
    if (!comoSuperusuario())
      ::chmod(QFile::encodeName(carpetaPrograma()).constData(), 0555);
  }
  ~Instalacion() { ::chmod(QFile::encodeName(carpetaPrograma()).constData(), 0755); }

  // A prefix whose name the desktop's command line must quote: blanks, a "$" and a "%" (ASCII: the test types
  // paths with xdotool, which drops letters its keymap lacks).
  static constexpr const char* kCarpeta = "obra publica $HOME 100%";
  QString prefijo() const { return QDir(prefijo_.path()).filePath(QString::fromUtf8(kCarpeta)); }

  QTemporaryDir prefijo_;
  QString error_;
};

// The key of a desktop entry's main group.
QString claveDeEntrada(const QString& entrada, const QString& clave) {
  QFile f(entrada);
  if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  for (const QString& linea : QString::fromUtf8(f.readAll()).split(u'\n'))
    if (linea.startsWith(clave + u'='))
      return linea.mid(clave.size() + 1);
  return {};
}

// The program an entry's Exec key starts, read as the desktop reads it: the value's own escapes first,
// then one argument, quoted or not.
QString ordenDeEntrada(const QString& entrada) {
  const QString valor = claveDeEntrada(entrada, QStringLiteral("Exec"));
  QString texto;
  for (qsizetype i = 0; i < valor.size(); ++i) {
    if (valor[i] == u'\\' && i + 1 < valor.size()) {
      const QChar c = valor[++i];
      texto += c == u's' ? QChar(u' ') : c == u'n' ? QChar(u'\n') : c == u't' ? QChar(u'\t') : c;
    } else {
      texto += valor[i];
    }
  }
  if (!texto.startsWith(u'"'))
    return texto.contains(u' ') ? QString() : texto;
  QString argumento;
  for (qsizetype i = 1; i < texto.size(); ++i) {
    if (texto[i] == u'"')
      return i == texto.size() - 1 ? argumento.replace(QStringLiteral("%%"), QStringLiteral("%")) : QString();
    if (texto[i] == u'\\' && i + 1 < texto.size())
      ++i;
    argumento += texto[i];
  }
  return {};  // no closing quote
}

QString entradaDe(const QString& programa) {
  return Instalacion::una().ruta(QStringLiteral("share/applications/%1.desktop").arg(programa));
}

TEST(Instalacion, DesktopEntriesAreValidAndStartTheInstalledProgramsWithTheirIcon) {
  const Instalacion& inst = Instalacion::una();
  ASSERT_EQ(inst.error(), "");
  for (const char* programa : {"tornavo", "plicadora"}) {
    SCOPED_TRACE(programa);
    const QString entrada = entradaDe(QString::fromLatin1(programa));
    QProcess valida;
    valida.setProcessChannelMode(QProcess::MergedChannels);
    valida.start(QStringLiteral("desktop-file-validate"), {entrada});
    ASSERT_TRUE(valida.waitForStarted(kEspera)) << "desktop-file-validate is needed (scripts/setup installs it)";
    ASSERT_TRUE(valida.waitForFinished(kEspera));
    EXPECT_EQ(valida.exitCode(), 0);
    EXPECT_EQ(QString::fromLocal8Bit(valida.readAll()).trimmed(), "");  // not even a hint
    EXPECT_EQ(ordenDeEntrada(entrada), inst.ruta(QStringLiteral("bin/") + programa));
    EXPECT_EQ(claveDeEntrada(entrada, QStringLiteral("Categories")), "Office;");
    EXPECT_EQ(claveDeEntrada(entrada, QStringLiteral("Name")).toLower(), programa);
    EXPECT_FALSE(claveDeEntrada(entrada, QStringLiteral("Comment")).isEmpty());
    const QString icono = claveDeEntrada(entrada, QStringLiteral("Icon"));
    ASSERT_FALSE(icono.isEmpty());
    for (int lado : {16, 22, 24, 32, 48, 64, 128, 256}) {
      const QImage imagen(inst.ruta(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(lado).arg(icono)));
      EXPECT_EQ(imagen.size(), QSize(lado, lado)) << lado;
    }
  }
  EXPECT_TRUE(QFileInfo(inst.ruta(QStringLiteral("bin/ostinel"))).isExecutable());
}

struct Caso {
  const char* programa;
  const char* producto;
  bool obraInstalada;  // the installed sample (read-only for the user), else the user's own copy
};

void PrintTo(const Caso& c, std::ostream* os) {
  *os << c.programa << (c.obraInstalada ? ", installed sample" : ", user's copy");
}

class Instalado : public ::testing::TestWithParam<Caso> {
protected:
  void SetUp() override {
    ASSERT_EQ(Instalacion::una().error(), "");
    ASSERT_TRUE(x_.listo()) << "Xvfb is needed (scripts/setup installs it)";
    ASSERT_TRUE(casa_.isValid());
    producto_ = QString::fromLatin1(GetParam().producto);
    for (const char* carpeta : {"run", "datos", ".config", "obras"})
      ASSERT_TRUE(QDir(casa_.path()).mkdir(QString::fromLatin1(carpeta)));
    ASSERT_TRUE(QFile::copy(Instalacion::una().carpetaPrograma() + QStringLiteral("/Ejemplo.mdb"),
                            casa_.filePath(QStringLiteral("obras/Ejemplo.mdb"))));
    QFile::setPermissions(casa_.filePath(QStringLiteral("obras/Ejemplo.mdb")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (Instalacion::una().comoSuperusuario()) {
      for (QDirIterator it(casa_.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                           QDirIterator::Subdirectories);
           it.hasNext();)
        ASSERT_EQ(::chown(QFile::encodeName(it.next()).constData(), kUsuario, kUsuario), 0);
      ASSERT_EQ(::chown(QFile::encodeName(casa_.path()).constData(), kUsuario, kUsuario), 0);
    }
  }

  void TearDown() override { ServidorX::detiene(programa_); }

  // The program as the desktop's menu starts it: its entry's command, run by the ordinary user.
  QString arranca() {
    const QString orden = ordenDeEntrada(entradaDe(QString::fromLatin1(GetParam().programa)));
    QProcessEnvironment entorno = x_.entornoDePrograma(casa_.path());
    entorno.insert(QStringLiteral("XDG_DATA_HOME"), casa_.filePath(QStringLiteral("datos")));
    programa_.setProcessEnvironment(entorno);
    programa_.setWorkingDirectory(casa_.path());
    if (Instalacion::una().comoSuperusuario())
      programa_.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(kUsuario),
                                                  QStringLiteral("--regid=%1").arg(kUsuario),
                                                  QStringLiteral("--clear-groups"), QStringLiteral("--"), orden});
    else
      programa_.start(orden, {});
    if (!programa_.waitForStarted(kEspera))
      return {};
    x_.xdotool({"mousemove", "1279", "1023"});
    principal_ = x_.pasaPresentacion(QRegularExpression::escape(producto_));
    return principal_;
  }

  void menu(const char* acceso, const QStringList& teclas) { ASSERT_EQ(x_.menu(principal_, acceso, teclas), ""); }

  // A message box of the program on screen is answered with Enter; false when none came.
  bool aceptaMensaje() {
    const QString caja = x_.espera(QStringLiteral("^%1$").arg(QRegularExpression::escape(producto_)));
    if (caja.isEmpty())
      return false;
    x_.teclas(caja, {"Return"});
    return x_.esperaQueSeVaya(caja);
  }

  // Archivo > Abrir with the bid's path typed in the file dialog.
  void abre(const QString& ruta) {
    menu("a", {"Return"});
    const QString dialogo = x_.espera(QStringLiteral("^Abrir$"));
    ASSERT_FALSE(dialogo.isEmpty()) << "no file dialog; " << x_.nombres().toStdString();
    x_.escribe(dialogo, ruta);
    x_.teclas(dialogo, {"Return"});
    ASSERT_TRUE(x_.esperaQueSeVaya(QStringLiteral("^Abrir$")));
    ASSERT_FALSE(x_.espera(QStringLiteral("^Obra: ")).isEmpty())
        << "the bid did not open; " << x_.nombres().toStdString();
    // A bid the user may not write says so once.
    if (GetParam().obraInstalada)
      ASSERT_TRUE(aceptaMensaje()) << "no read-only message; " << x_.nombres().toStdString();
  }

  // Archivo > Imprimir, the report of that number chosen in the report window, to the printer or to
  // the preview, Aceptar. The report window, once the request is under way; "" when it did not come.
  QString pide(int reporte, bool vista) {
    menu("a", {"i"});
    if (HasFatalFailure())
      return {};
    // The contractor's bid is not locked: said before the window opens.
    if (QString::fromLatin1(GetParam().programa) == QLatin1String("tornavo"))
      EXPECT_TRUE(aceptaMensaje()) << "no message about the unlocked bid; " << x_.nombres().toStdString();
    const QString ventana = x_.espera(QStringLiteral("^Obra : "));
    if (ventana.isEmpty())
      return {};
    // The kind's list has the focus; then the destination, the sample, Aceptar.
    QStringList teclas;
    for (int i = 0; i < reporte; ++i)
      teclas << QStringLiteral("Down");
    teclas << QStringLiteral("Tab");
    if (vista)
      teclas << QStringLiteral("Down");
    teclas << QStringLiteral("Tab") << QStringLiteral("Tab") << QStringLiteral("Return");
    x_.teclas(ventana, teclas);
    return ventana;
  }

  void cierra(const QString& ventana) {
    x_.teclas(ventana, {"Escape"});
    ASSERT_TRUE(x_.esperaQueSeVaya(ventana)) << "the window did not close";
  }

  ServidorX x_;
  QTemporaryDir casa_;
  QProcess programa_;
  QString producto_;
  QString principal_;
};

// The pages of a PDF file, counted by its page objects; -1 when it is no PDF.
int paginasDe(const QString& pdf) {
  QFile f(pdf);
  if (!f.open(QIODevice::ReadOnly))
    return -1;
  const QByteArray datos = f.readAll();
  if (!datos.startsWith("%PDF-"))
    return -1;
  static const QRegularExpression pagina(QStringLiteral("/Type\\s*/Page(?!s)"));
  return int(QString::fromLatin1(datos).count(pagina));
}

vb::Variant campoDe(const QString& biblioteca, const QString& sql) {
  auto db = dao::DBEngine::OpenDatabase(biblioteca, false, true, QStringLiteral(";pwd=ZARVUMEK"));
  auto rs = db->OpenRecordset(sql);
  const vb::Variant valor = rs->EOF_() ? vb::Variant() : rs->Fields(0).Value();
  db->Close();
  return valor;
}

TEST_P(Instalado, AnOrdinaryUserPreviewsAndPrintsEveryReportToPdf) {
  const Caso& c = GetParam();
  const Instalacion& inst = Instalacion::una();
  const auto instalado = inst.contenido();
  ASSERT_TRUE(instalado.contains("paratorn.kor") && instalado.contains("TORNAVO.KOR"));
  const QString obra = c.obraInstalada ? inst.carpetaPrograma() + QStringLiteral("/Ejemplo.mdb")
                                       : casa_.filePath(QStringLiteral("obras/Ejemplo.mdb"));
  // The PDF goes beside the bid, or to the home folder when the bid's folder cannot be written.
  const QString carpetaPdf = c.obraInstalada ? casa_.path() : casa_.filePath(QStringLiteral("obras"));

  ASSERT_FALSE(arranca().isEmpty()) << "the main window did not show\n"
                                    << QString::fromLocal8Bit(programa_.readAllStandardError()).toStdString();
  abre(obra);
  if (HasFatalFailure())
    return;
  for (int reporte = 0; reporte < 5; ++reporte) {
    const QString nombre = QString::fromLatin1(kReportes[reporte]);
    SCOPED_TRACE(nombre.toStdString());
    // The preview, closed with Escape.
    QString ventana = pide(reporte, true);
    ASSERT_FALSE(ventana.isEmpty()) << "no report window; " << x_.nombres().toStdString();
    const QString vista =
        x_.espera(QStringLiteral("^Previsualizar impresión: %1$").arg(QRegularExpression::escape(nombre)));
    ASSERT_FALSE(vista.isEmpty()) << "no preview; " << x_.nombres().toStdString();
    cierra(vista);
    cierra(ventana);
    // The printer: the print dialog proposes the PDF file; Enter prints it.
    ventana = pide(reporte, false);
    ASSERT_FALSE(ventana.isEmpty()) << "no report window; " << x_.nombres().toStdString();
    const QString dialogo = x_.espera(QStringLiteral("^Imprimir$"));
    ASSERT_FALSE(dialogo.isEmpty()) << "no print dialog; " << x_.nombres().toStdString();
    x_.teclas(dialogo, {"Return"});
    ASSERT_TRUE(x_.esperaQueSeVaya(dialogo));
    const QString pdf = carpetaPdf + u'/' + nombre + QStringLiteral(".pdf");
    for (int espera = 0; espera < kEspera / 100 && !QFileInfo::exists(pdf); ++espera)
      QThread::msleep(100);
    // Its progress window gone, the file is whole.
    ASSERT_TRUE(x_.esperaQueSeVaya(QStringLiteral("^Generando|^Imprimiendo")));
    EXPECT_GT(paginasDe(pdf), 0) << pdf.toStdString();
    if (inst.comoSuperusuario())
      EXPECT_EQ(QFileInfo(pdf).ownerId(), kUsuario);
    cierra(ventana);
  }
  menu("a", {"s"});
  ASSERT_TRUE(programa_.waitForFinished(kEspera));
  EXPECT_EQ(programa_.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(programa_.exitCode(), 0) << QString::fromLocal8Bit(programa_.readAllStandardError()).toStdString();

  // The installed files are as installed; the recent bids and the report settings are the user's.
  EXPECT_EQ(inst.contenido(), instalado);
  const QString biblioteca = casa_.filePath(QStringLiteral("datos/tornavo/paratorn.kor"));
  ASSERT_TRUE(QFileInfo::exists(biblioteca));
  EXPECT_EQ(vb::CStr(campoDe(biblioteca, QStringLiteral("SELECT obra1 FROM titgen"))), obra);
  EXPECT_EQ(vb::CStr(campoDe(biblioteca, QStringLiteral("SELECT Libro FROM reportes WHERE Reporte = 'Presupuesto'"))),
            inst.carpetaPrograma() + QStringLiteral("/Parator1.kor"));
  const QString instalada = inst.carpetaPrograma() + QStringLiteral("/paratorn.kor");
  EXPECT_TRUE(campoDe(instalada, QStringLiteral("SELECT obra1 FROM titgen")).isNull());
  // The price window's grid layout, kept as it closed.
  EXPECT_TRUE(QFileInfo::exists(casa_.filePath(QStringLiteral("datos/tornavo/kortorn.grx"))));
}

INSTANTIATE_TEST_SUITE_P(Ediciones, Instalado,
                         ::testing::Values(Caso{"tornavo", "Tornavo", true}, Caso{"plicadora", "Plicadora", false}),
                         [](const ::testing::TestParamInfo<Caso>& info) {
                           return std::string(info.param.programa) +
                                  (info.param.obraInstalada ? "_EjemploInstalado" : "_CopiaDelUsuario");
                         });

}  // namespace
