/*
 * An About dialog built from fixed twip positions: product title, company, dependency text,
 * version text, icon and three buttons. Muestra obtains the instance from ui::Forms and shows it
 * modally. Form_Load plays a sound file if it exists and fills in the version label. Accept,
 * Escape and closing the window all go through the form manager's unload. The system-information
 * button looks up a program path through two settings lookups and launches it, either with
 * QProcess or with a replaceable starter function kept in a function-local static.
 */
#include "frmacercade.h"

#include "dialogos.h"
#include "frmderechos.h"
#include "frmpresenta.h"
#include "general.h"
#include "iconoprograma.h"
#include "korgen.h"
#include "msgbox.h"
#include "quarvel.h"
#include "settings.h"
#include "sound.h"

#include <QFrame>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStringList>

using dialogos::control;
using dialogos::twips;

namespace {

// A function-local static, so one starter is shared by every dialog. It stays empty until
// setIniciaPrograma assigns it.
FrmAcercaDe::IniciaPrograma& iniciaPrograma() {
  static FrmAcercaDe::IniciaPrograma inicia;
  return inicia;
}

bool inicia(const QString& programa) {
  // A starter that has been set replaces QProcess entirely. Its result alone decides whether the
  // "not available" message appears.
  if (iniciaPrograma()) return iniciaPrograma()(programa);
  // Starts the program detached with no arguments; it returns false if the process cannot start.
  return QProcess::startDetached(programa, {});
}

}  // namespace

FrmAcercaDe::FrmAcercaDe(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FrmAcercaDe"));
  setWindowTitle(QStringLiteral("Acerca de ") + ui::appTitle());
  setFixedSize(ui::twipsToPixels(QSizeF(6960, 3840)));

  lblProducto = control<QLabel>(this, QStringLiteral("lblProducto"), ui::appTitle(), twips(240, 180, 6480, 540));
  QFont titulo = lblProducto->font();
  titulo.setPointSize(16);
  titulo.setBold(true);
  lblProducto->setFont(titulo);
  control<QLabel>(this, QStringLiteral("lblEmpresa"), QStringLiteral("Quarvel"), twips(240, 720, 6480, 270));
  lblDependencias = control<QLabel>(this, QStringLiteral("lblDependencias"), kDependencias,
                                    twips(240, 1020, 6480, 270));
  lblVersion = control<QLabel>(this, QStringLiteral("lblVersion"), twips(240, 1380, 6480, 540));
  lblVersion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto* linea = control<QFrame>(this, QStringLiteral("Line1"), twips(240, 2040, 6480, 30));
  linea->setFrameShape(QFrame::HLine);
  linea->setFrameShadow(QFrame::Sunken);

  dibujoDelIcono(this, twips(240, 2400, 960, 960));

  cmdAceptar = control<QPushButton>(this, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"),
                                    twips(5160, 2280, 1575, 375));
  cmdEquipo = control<QPushButton>(this, QStringLiteral("cmdEquipo"), QStringLiteral("Info. del sistema"),
                                   twips(5160, 2760, 1575, 375));
  cmdDerechos = control<QPushButton>(this, QStringLiteral("cmdDerechos"), QStringLiteral("&Derechos"),
                                     twips(5160, 3240, 1575, 375));
  cmdAceptar->setDefault(true);
  connect(cmdAceptar, &QPushButton::clicked, this, [this] { cmdAceptar_Click(); });
  connect(cmdEquipo, &QPushButton::clicked, this, [this] { cmdEquipo_Click(); });
  connect(cmdDerechos, &QPushButton::clicked, this, [this] { cmdDerechos_Click(); });
}

void FrmAcercaDe::Muestra() {
  auto& formas = ui::Forms::instance();
  if (FrmAcercaDe* forma = formas.get<FrmAcercaDe>()) formas.showModal(forma);
}

void FrmAcercaDe::Form_Load() {
  const QString sonido = general::ArchivoPrograma(QStringLiteral("quarvel.wav"));
  if (KorGen::ExisteArchivo(sonido)) ui::playWave(sonido);
  // The version text arrives with CRLF line breaks, which are turned into plain \n for the label.
  lblVersion->setText(TextoVersion(quarvel::rutaPrograma).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void FrmAcercaDe::Form_Unload() { ui::stopSound(); }

void FrmAcercaDe::cmdAceptar_Click() {
  // If the form manager does not unload the form, the dialog is closed directly through the base
  // class.
  if (!ui::Forms::instance().unload(this)) QDialog::reject();
}

// Calls QDialog::reject in cmdAceptar_Click rather than this override, which keeps Escape from
// recursing.
void FrmAcercaDe::reject() { cmdAceptar_Click(); }

void FrmAcercaDe::cmdEquipo_Click() { StartSysInfo(); }

void FrmAcercaDe::cmdDerechos_Click() {
  auto& formas = ui::Forms::instance();
  if (frmDerechos* derechos = formas.get<frmDerechos>()) formas.showModal(derechos);
}

// The first argument is ignored, and the last two non-empty parts of the key become the lookup's
// first two arguments. For example, "SOFTWARE\Microsoft\Shared Tools\MSINFO" with "PATH" becomes
// GetSetting("Shared Tools", "MSINFO", "PATH").
bool FrmAcercaDe::DameValorClave(quint32, const QString& clave, const QString& valor, QString& resultado) {
  const QStringList partes = clave.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
  if (partes.size() < 2 || valor.isEmpty()) return false;
  const QString texto = ui::GetSetting(partes[partes.size() - 2], partes.last(), valor);
  // On failure the result argument is left untouched.
  if (texto.isEmpty()) return false;
  resultado = texto;
  return true;
}

void FrmAcercaDe::StartSysInfo() {
  const QString noDisponible = QStringLiteral("La información del sistema no está disponible en este momento");
  QString programa;
  // A program named under PATH is started as it is, without looking for the file first.
  if (!DameValorClave(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                      QStringLiteral("PATH"), programa)) {
    // Fallback lookup: the folder counts only if MSINFO32.EXE exists in it.
    QString carpeta;
    if (DameValorClave(HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"),
                       QStringLiteral("MSINFO"), carpeta) &&
        KorGen::ExisteArchivo(carpeta + QStringLiteral("/MSINFO32.EXE"))) {
      programa = carpeta + QStringLiteral("/MSINFO32.EXE");
    } else {
      ui::MsgBox(noDisponible, ui::vbOKOnly);
      return;
    }
  }
  if (!inicia(programa)) ui::MsgBox(noDisponible, ui::vbOKOnly);
}

// Passing an empty function restores the QProcess launch.
void FrmAcercaDe::setIniciaPrograma(IniciaPrograma nueva) { iniciaPrograma() = std::move(nueva); }
