/*
 * Tests the dialog that closes a bid behind a password or opens it again. Each test runs on a
 * temporary copy of the program's template, opened exclusively as the program opens a bid. The
 * fixture stores the closed flag and password through the shared general-data recordset. A test
 * then loads the dialog from the form registry, picks an option, fills the boxes and clicks a
 * button while scripted message boxes answer. It checks the result by reading the stored state
 * back through a fresh snapshot. TearDown unloads any dialog still loaded before closing the bid,
 * and cases run from tables under SCOPED_TRACE.
 */
#include "frmcierre.h"

#include "copia_programa.h"
#include "dao.h"
#include "estado_quarvel.h"
#include "qt_print.h"
#include "quarvel.h"
#include "scripted_ui.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using vb::Variant;

// The stored state a case sets and checks: the password is a Variant so Null, empty text and a
// single blank stay distinct.
struct Estado {
  bool cerrada;
  Variant contrasena;
};

// A bid open as the program opens it: exclusive, with its shared general-data recordset.
class Cierre : public ::testing::Test {
protected:
  // Sets the three globals the dialog reads (dbObra, rsDatosGenerales, obraAbierta) on a copy
  // named obra.mdb, using the same connection constant as the program.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    ruta_ = dir_.filePath(QStringLiteral("obra.mdb"));
    ASSERT_TRUE(testsupport::copiaDelPrograma(QStringLiteral("TORNAVO.KOR"), ruta_));
    quarvel::dbObra = dao::DBEngine::OpenDatabase(ruta_, true, false, quarvel::kConexion);
    quarvel::rsDatosGenerales = quarvel::dbObra->OpenRecordset(QStringLiteral("SELECT * FROM DatosGenerales"));
    quarvel::obraAbierta = true;
  }
  // The dialog is unloaded before cierraObra so nothing still refers to the bid's recordset while
  // it closes; processEvents runs what the unload queued.
  void TearDown() override {
    if (auto* f = ui::Forms::instance().find<FrmCierre>()) ui::Forms::instance().unload(f);
    QCoreApplication::processEvents();
    testsupport::cierraObra();
  }

  // Both fields are written in one Edit/Update on the recordset the dialog uses, so the dialog
  // loaded next sees them.
  void guarda(const Estado& e) {
    auto& rs = *quarvel::rsDatosGenerales;
    rs.Edit();
    rs.SetValue(QStringLiteral("BaseCerrada"), e.cerrada);
    rs.SetValue(QStringLiteral("Contraseña"), e.contrasena);
    rs.Update();
  }
  // Read from the file, not from the dialog's recordset.
  Estado guardado() {
    // A snapshot opened after each action shows only what Update stored, read from the row it
    // opens on.
    auto rs = quarvel::dbObra->OpenRecordset(QStringLiteral("SELECT BaseCerrada, Contraseña FROM DatosGenerales"),
                                            dao::RecordsetType::Snapshot);
    return {rs->Value(QStringLiteral("BaseCerrada")).toBool(), rs->Value(QStringLiteral("Contraseña"))};
  }

  // dialogo loads the form through get; cargado uses find, which only reports whether one is
  // loaded, so checking never loads it.
  static FrmCierre* dialogo() { return ui::Forms::instance().get<FrmCierre>(); }
  static bool cargado() { return ui::Forms::instance().find<FrmCierre>() != nullptr; }

  QTemporaryDir dir_;
  QString ruta_;
};

// Each pass must unload the dialog so the next get loads it again with the newly stored state.
TEST_F(Cierre, LoadProposesClosingAnOpenBidAndOpeningAClosedOne) {
  for (bool cerrada : {false, true}) {
    // An open bid gets a single blank as its password, the value a reopening writes back in the
    // cases below.
    guarda({cerrada, cerrada ? Variant("CLAVE") : Variant(" ")});
    FrmCierre* f = dialogo();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->windowTitle(), "Cerrar/Abrir base");
    EXPECT_EQ(f->Cerrar->isChecked(), !cerrada);
    EXPECT_EQ(f->Abrir->isChecked(), cerrada);
    EXPECT_EQ(f->Confirma->isEnabled(), !cerrada);
    // A disabled confirmation box is expected to show a base colour different from the
    // application's.
    EXPECT_EQ(f->Confirma->palette().color(QPalette::Base) == QApplication::palette().color(QPalette::Base), !cerrada);
    EXPECT_TRUE(f->Contrasena->text().isEmpty());
    EXPECT_EQ(f->Contrasena->objectName(), "Contraseña");
    ui::Forms::instance().unload(f);
    QCoreApplication::processEvents();
  }
}

TEST_F(Cierre, AcceptFollowsTheLockRules) {
  enum Opcion { Cerrar, Abrir };
  struct Caso {
    const char* nombre;
    Estado antes;
    Opcion opcion;
    QString contrasena, confirma;
    QString mensaje;
    int icono;
    Estado despues;
  };
  // A reopening stores this blank: "SECRETO" reopened with "secreto   " ends as {false, " "}.
  const Variant blanco(" ");
  const std::vector<Caso> casos = {
      {"closing stores the password upper-cased without trailing blanks", {false, blanco}, Cerrar, "secreto  ",
       "SECRETO", {}, 0, {true, Variant("SECRETO")}},
      {"closing with an empty password stores an empty text", {false, blanco}, Cerrar, "", "", {}, 0,
       {true, Variant("")}},
      {"a confirmation that differs", {false, blanco}, Cerrar, "abc", "abd",
       "La confirmación de la contraseña es inválida", ui::vbCritical, {false, blanco}},
      {"leading blanks count in the confirmation", {false, blanco}, Cerrar, "abc", " abc",
       "La confirmación de la contraseña es inválida", ui::vbCritical, {false, blanco}},
      {"reopening in lower case with trailing blanks", {true, Variant("SECRETO")}, Abrir, "secreto   ", "", {}, 0,
       {false, blanco}},
      {"reopening with a leading blank is refused", {true, Variant("SECRETO")}, Abrir, " secreto", "",
       "La contraseña es inválida", ui::vbCritical, {true, Variant("SECRETO")}},
      {"an empty stored password reopens with blanks", {true, Variant("")}, Abrir, "   ", "", {}, 0,
       {false, blanco}},
      {"a Null stored password reopens with anything", {true, Variant::null()}, Abrir, "cualquiera", "", {}, 0,
       {false, blanco}},
      {"reopening an open bid with a blank stored rewrites the blank", {false, blanco}, Abrir, "", "", {}, 0,
       {false, blanco}},
      {"closing a closed bid only tells so", {true, Variant("SECRETO")}, Cerrar, "x", "x", "La base esta cerrada",
       ui::vbInformation, {true, Variant("SECRETO")}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    guarda(c.antes);
    FrmCierre* f = dialogo();
    ASSERT_TRUE(f);
    (c.opcion == Cerrar ? f->Cerrar : f->Abrir)->click();
    f->Contrasena->setText(c.contrasena);
    // With Abrir chosen Confirma is disabled, which is why those cases leave its text empty.
    if (f->Confirma->isEnabled()) f->Confirma->setText(c.confirma);
    {
      testui::ScriptedMsgBoxes cajas;
      // An answer is scripted only when a box is expected; the scope ends the scripting before
      // events run.
      if (!c.mensaje.isEmpty()) cajas.answer(ui::vbOK);
      f->Aceptar->click();
      if (c.mensaje.isEmpty()) {
        EXPECT_TRUE(cajas.texts().isEmpty());
      } else if (cajas.shown().size() == 1) {
        EXPECT_TRUE(cajas.shown()[0].prompt.startsWith(c.mensaje)) << cajas.shown()[0].prompt.toStdString();
        EXPECT_EQ(cajas.shown()[0].icon(), c.icono);
      }
    }
    QCoreApplication::processEvents();
    const Estado e = guardado();
    EXPECT_EQ(e.cerrada, c.despues.cerrada);
    EXPECT_EQ(e.contrasena, c.despues.contrasena);
    // A refusal keeps the dialog up, with the password to type again.
    EXPECT_EQ(cargado(), !c.mensaje.isEmpty());
    // Cleared boxes are checked only for password and confirmation refusals, not for "La base esta
    // cerrada"; the dialog is then unloaded so the next case loads afresh.
    if (cargado()) {
      if (c.mensaje.startsWith(QStringLiteral("La contraseña")) || c.mensaje.startsWith(QStringLiteral("La confirmación")))
        EXPECT_TRUE(f->Contrasena->text().isEmpty());
      if (c.mensaje.startsWith(QStringLiteral("La confirmación"))) EXPECT_TRUE(f->Confirma->text().isEmpty());
      ui::Forms::instance().unload(f);
      QCoreApplication::processEvents();
    }
  }
}

// The password boxes take no more than the bid keeps of a password (50 characters, as stored: upper
// case), typed or pasted; such a password closes the bid and opens it again.
TEST_F(Cierre, ThePasswordBoxesTakeAtMostWhatTheBidKeeps) {
  // Worked case: 30 'ß' upper-case to 60 'S', more than the 50 stored, so 50 'S' are kept.
  struct Caso {
    const char* nombre;
    QString escrito;
    bool pegado;
    QString guardado;
  } casos[] = {
      {"typed", QString(60, u'a'), false, QString(50, u'A')},
      {"pasted", QString(60, u'b'), true, QString(50, u'B')},
      {"a letter that upper-cases into two", QString(30, u'ß'), false, QString(50, u'S')},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    guarda({false, Variant(" ")});
    FrmCierre* f = dialogo();
    ASSERT_TRUE(f);
    // show and setFocus let the key events and paste reach the boxes; both boxes get the same text
    // so the confirmation matches.
    f->show();
    for (QLineEdit* caja : {f->Contrasena, f->Confirma}) {
      caja->setFocus();
      if (c.pegado) {
        QApplication::clipboard()->setText(c.escrito);
        QTest::keySequence(caja, QKeySequence::Paste);
      } else {
        QTest::keyClicks(caja, c.escrito);
      }
    }
    // No answers are scripted, so any box shown would appear in texts and fail the check.
    testui::ScriptedMsgBoxes cajas;
    f->Aceptar->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(" | ").toStdString();
    EXPECT_FALSE(cargado());
    const Estado cerrado = guardado();
    EXPECT_TRUE(cerrado.cerrada);
    EXPECT_EQ(cerrado.contrasena, Variant(c.guardado));

    // The reloaded dialog proposes Abrir because the bid is now closed; typing the same over-long
    // text must reopen it.
    f = dialogo();
    ASSERT_TRUE(f);
    ASSERT_TRUE(f->Abrir->isChecked());
    f->show();
    f->Contrasena->setFocus();
    QTest::keyClicks(f->Contrasena, c.escrito);
    f->Aceptar->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(cajas.texts().isEmpty()) << cajas.texts().join(" | ").toStdString();
    EXPECT_FALSE(guardado().cerrada);
  }
}

TEST_F(Cierre, CancelChangesNothing) {
  guarda({false, Variant(" ")});
  FrmCierre* f = dialogo();
  f->Contrasena->setText(QStringLiteral("abc"));
  f->Confirma->setText(QStringLiteral("abc"));
  f->Cancelar->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(cargado());
  EXPECT_FALSE(guardado().cerrada);
}

TEST_F(Cierre, WithNoBidOpenNothingCanBeClosedOrOpened) {
  // The general-data recordset stays open, so loading shows nothing and only Accept reports that
  // no file is open.
  quarvel::obraAbierta = false;
  testui::ScriptedMsgBoxes cajas;
  FrmCierre* f = dialogo();
  ASSERT_TRUE(f);
  EXPECT_TRUE(cajas.texts().isEmpty());
  EXPECT_FALSE(f->Cerrar->isChecked());
  EXPECT_FALSE(f->Abrir->isChecked());
  f->Abrir->click();
  cajas.answer(ui::vbOK);
  f->Aceptar->click();
  EXPECT_EQ(cajas.texts(), QStringList{"No hay ningun archivo abierto"});
  EXPECT_FALSE(guardado().cerrada);
  // Choosing to close unloads the dialog.
  f->Cerrar->click();
  QCoreApplication::processEvents();
  EXPECT_FALSE(cargado());
}

TEST_F(Cierre, ABidWithoutItsGeneralDataIsReportedOnLoad) {
  // Without the recordset the load itself reports once, with the information icon, and the dialog
  // is still returned.
  quarvel::rsDatosGenerales.reset();
  testui::ScriptedMsgBoxes cajas;
  cajas.answer(ui::vbOK);
  ASSERT_TRUE(dialogo());
  ASSERT_EQ(cajas.shown().size(), 1u);
  EXPECT_EQ(cajas.shown()[0].prompt, "No hay ningun archivo abierto");
  EXPECT_EQ(cajas.shown()[0].icon(), ui::vbInformation);
}

// Yields the focused control's objectName, or empty text when nothing has focus.
QString enfocado() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

TEST_F(Cierre, EnterAndArrowsMoveBetweenControlsAndNeverAccept) {
  guarda({false, Variant(" ")});
  FrmCierre* f = dialogo();
  f->show();
  f->activateWindow();
  // Waiting for activation makes focusWidget a control of this dialog; keyClick would otherwise
  // have no target.
  ASSERT_TRUE(QTest::qWaitForWindowActive(f));
  EXPECT_EQ(enfocado(), "Contraseña");
  // Keys go to whatever holds focus, and events are processed so a focus move is done before the
  // next check.
  const auto pulsa = [](Qt::Key tecla) {
    QTest::keyClick(QApplication::focusWidget(), tecla);
    QCoreApplication::processEvents();
  };
  QTest::keyClicks(f->Contrasena, QStringLiteral("abc"));
  pulsa(Qt::Key_Return);
  EXPECT_EQ(enfocado(), "Confirma");
  QTest::keyClicks(f->Confirma, QStringLiteral("abc"));
  pulsa(Qt::Key_Enter);
  EXPECT_EQ(enfocado(), "Aceptar");
  pulsa(Qt::Key_Down);
  EXPECT_EQ(enfocado(), "Cancelar");
  pulsa(Qt::Key_Up);
  EXPECT_EQ(enfocado(), "Aceptar");
  pulsa(Qt::Key_Up);
  EXPECT_EQ(enfocado(), "Confirma");
  EXPECT_TRUE(cargado());
  EXPECT_FALSE(guardado().cerrada);
}

TEST_F(Cierre, ShownModalFromTheMainWindowsCommand) {
  guarda({false, Variant(" ")});
  QDialog* visto = nullptr;
  // The runner stands in for the modal loop: "uno" and "UNO " match once upper-cased and trimmed,
  // and "UNO" is stored.
  ui::Forms::instance().setModalRunner([&](QDialog* d) {
    visto = d;
    auto* f = static_cast<FrmCierre*>(d);
    f->Contrasena->setText(QStringLiteral("uno"));
    f->Confirma->setText(QStringLiteral("UNO "));
    f->Aceptar->click();
    return 0;
  });
  FrmCierre::Muestra();
  // Clearing the runner keeps later modal dialogs from being scripted by this lambda.
  ui::Forms::instance().setModalRunner({});
  QCoreApplication::processEvents();
  ASSERT_TRUE(visto);
  EXPECT_FALSE(cargado());
  const Estado e = guardado();
  EXPECT_TRUE(e.cerrada);
  EXPECT_EQ(e.contrasena, Variant("UNO"));
}

}  // namespace
