/*
 * Shows a file-open dialog for CommonDialog. ShowOpen packs its fields into a request and hands it
 * to the installed FileDialogService, or to a local QtFileDialogService when none is installed.
 * The Qt service turns the pipe-separated filter into Qt name filters, applies the flags, and
 * reopens the dialog until the user cancels or picks a path that passes the path and create
 * checks. A chosen path becomes FileName with native separators. A cancel leaves FileName as it
 * was and, with CancelError set, throws cdlCancel.
 */
#include "filedialog.h"

#include "error.h"
#include "msgbox.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace ui {

namespace {

// The one service slot shared by installFileDialogService and ShowOpen; being a function-local
// static, it starts null on first use.
FileDialogService*& installed() {
  static FileDialogService* service = nullptr;
  return service;
}

}  // namespace

// Returns the service it replaced, so a caller can put it back; installing null sends ShowOpen
// back to the Qt dialog.
FileDialogService* installFileDialogService(FileDialogService* service) {
  FileDialogService* previous = installed();
  installed() = service;
  return previous;
}

void CommonDialog::ShowOpen() {
  const FileDialogRequest request{DialogTitle, FileName, InitDir, Flags, Filter, DefaultExt};
  std::optional<QString> chosen;
  if (FileDialogService* service = installed()) {
    chosen = service->showOpen(request);
  } else {
    QtFileDialogService qt;
    chosen = qt.showOpen(request);
  }
  if (chosen) {
    FileName = *chosen;
  } else if (CancelError) {
    throw vb::Error(cdlCancel, QStringLiteral("Se seleccionó Cancelar."));
  }
}

QStringList qtNameFilters(const QString& vbFilter) {
  QStringList result;
  const QStringList parts = vbFilter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& raw : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
      QString p = raw.trimmed();
      if (p == QStringLiteral("*.*")) p = QStringLiteral("*");  // Windows' "every file"
      for (const QString& variant : {p, p.toLower(), p.toUpper()})
        if (!variant.isEmpty() && !patterns.contains(variant)) patterns.append(variant);
    }
    if (patterns.isEmpty()) continue;
    result.append(parts[i].trimmed() + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
                  QLatin1Char(')'));
  }
  return result;
}

std::optional<QString> QtFileDialogService::showOpen(const FileDialogRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), request.title, request.initDir);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  const bool mustExist = request.flags & cdlOFNFileMustExist;
  dialog.setFileMode(mustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  const QStringList filters = qtNameFilters(request.filter);
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  QString ext = request.defaultExt;
  if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
  dialog.setDefaultSuffix(ext);
  if (!request.fileName.isEmpty()) dialog.selectFile(request.fileName);

  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    const QString path = dialog.selectedFiles().value(0);
    if (path.isEmpty()) return std::nullopt;
    // The path as chosen: its ".." stays for the system to take where a linked folder really is.
    const QFileInfo info(path);
    // Only the folder is checked here; whether the file itself exists is left to the file mode and
    // the create prompt.
    if ((request.flags & cdlOFNPathMustExist) && !QFileInfo(info.path()).isDir()) {
      MsgBox(QDir::toNativeSeparators(info.path()) +
                 QStringLiteral("\nLa ruta no existe. Compruebe que la ruta es correcta."),
             vbExclamation, request.title);
      continue;
    }
    // Answering No reopens the dialog; Yes returns the path without creating the file.
    if (!info.exists() && (request.flags & cdlOFNCreatePrompt) &&
        MsgBox(QDir::toNativeSeparators(path) +
                   QStringLiteral("\nEl archivo no existe.\n¿Desea crearlo?"),
               vbYesNo | vbQuestion, request.title) != vbYes)
      continue;
    return QDir::toNativeSeparators(path);
  }
}

}  // namespace ui
