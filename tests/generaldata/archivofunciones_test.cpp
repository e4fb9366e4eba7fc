// The function file ANALIZEM.FUN seen from the general-data dialog's footer page: every footer
// evaluation (on showing the dialog, after each edit of a row) reads the file, and leaves it as it is
// unless the text it would write differs. A file the user mends while the dialog is open is the one the
// next evaluation uses, and stays as the user wrote it.
#include "datgenfixture.h"

#include "evaluador.h"
#include "manos_grid.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace {

using namespace datgentest;
using footer::PaginaPie;

const QByteArray kEncabezado = "Por favor no modifique manualmente este archivo./Please don't modify this file by hand.";

// A function file of one function named round, which every footer formula with "*" or "/" calls, with
// the body given and the line ends given.
QByteArray conRound(const QByteArray& cuerpo, const QByteArray& finDeLinea = "\r\n") {
  return kEncabezado + finDeLinea + "\"round\",\"" + cuerpo + "\",2" + finDeLinea + "\"X\"" + finDeLinea + "\"N\"" +
         finDeLinea;
}

class ArchivoFunciones : public DatGenTest {
protected:
  // The dialog shown on its footer page, the function file written first.
  void abrePie(const QByteArray& funciones) {
    abre(2);
    guarda(funciones);
    ASSERT_TRUE(carga());
    ASSERT_TRUE(activa());
    muestraPagina(QStringLiteral("Indirectos"));
    ASSERT_TRUE(grid().isVisible());
  }

  QString ruta() const { return QDir(dir_->path()).filePath(footer::Evaluador::ArchivoFunciones); }
  // Written as an editor writes it: in place, then given a time long gone, which any later write
  // would change.
  void guarda(const QByteArray& contenido) {
    QFile f(ruta());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(contenido);
    f.close();
    const timespec hace[2] = {{1600000000, 0}, {1600000000, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta()).constData(), hace, 0), 0);
  }
  QByteArray lee() const {
    QFile f(ruta());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  struct stat estado() const {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(ruta()).constData(), &st), 0);
    return st;
  }

  ui::UnboundGrid& grid() { return *forma->pagina->Grid1; }
  // A factor typed into a footer row as the user types it: the footer is evaluated after it.
  void tecleaFactor(int fila, const QString& factor) {
    testsupport::tecleaCelda(grid(), fila, PaginaPie::colFactor, factor);
  }
  QString total(int fila) { return grid().CellText(fila, PaginaPie::colTotal); }
};

TEST_F(ArchivoFunciones, AnUnchangedFunctionFileKeepsItsNodeAndItsTimeAcrossFooterEvaluations) {
  const QByteArray siete = conRound("X*0+7");
  abrePie(siete);
  const struct stat antes = estado();
  // The evaluation on showing used the file: each row with "*" totals 7.
  EXPECT_TRUE(cajas.shown().empty()) << cajas.texts().join(" | ").toStdString();
  const int ultima = grid().Array()->Rows() - 1;
  EXPECT_EQ(total(ultima), "$7.00");
  for (const char* factor : {"10", "12.5"}) {
    tecleaFactor(1, factor);
    EXPECT_EQ(grid().CellText(1, PaginaPie::colFactor), factor);
    EXPECT_EQ(total(ultima), "$7.00") << factor;
  }
  EXPECT_TRUE(cajas.shown().empty()) << cajas.texts().join(" | ").toStdString();
  const struct stat despues = estado();
  EXPECT_EQ(despues.st_ino, antes.st_ino);
  EXPECT_EQ(despues.st_mtim.tv_sec, antes.st_mtim.tv_sec);
  EXPECT_EQ(despues.st_mtim.tv_nsec, antes.st_mtim.tv_nsec);
  EXPECT_EQ(lee(), siete);
}

TEST_F(ArchivoFunciones, AFunctionFileMendedWhileTheDialogIsOpenIsTheOneTheNextEvaluationUses) {
  struct Caso {
    const char* nombre;
    QByteArray finDeLinea;
  };
  const Caso casos[] = {
      {"a file as the program writes it", "\r\n"},
      {"a file whose lines end in LF, which the program writes otherwise", "\n"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // The evaluation on showing stops on the broken function; its evaluator stays in the dialog.
    const size_t vistas = cajas.shown().size();
    cajas.answer(ui::vbOK);
    abrePie(conRound("X/0", c.finDeLinea));
    ASSERT_EQ(cajas.shown().size(), vistas + 1);
    EXPECT_EQ(cajas.shown()[vistas].prompt, "frmDatGen.CalculaPieTotal 11 - División por cero");
    const int ultima = grid().Array()->Rows() - 1;
    EXPECT_EQ(total(ultima), "");

    // The user mends the file in an editor, comes back and edits a row: the footer evaluates with
    // the mended function, and the file keeps it (in the program's own form).
    guarda(conRound("X*0+7", c.finDeLinea));
    tecleaFactor(1, "10");
    EXPECT_EQ(cajas.shown().size(), vistas + 1) << cajas.texts().join(" | ").toStdString();
    EXPECT_EQ(total(ultima), "$7.00");
    EXPECT_EQ(lee(), conRound("X*0+7"));
  }
}

}  // namespace
