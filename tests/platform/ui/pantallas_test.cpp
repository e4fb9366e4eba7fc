// Window places saved on a larger screen, restored where the window opens: two screens side by side,
// the main one 1024x768 and a 1366x768 one to its right. Each window is kept whole on the screen that
// shows most of it (moved in, shrunk to fit, its frame included); an MDI child within the MDI area.
#include "forms.h"
#include "placement.h"
#include "qt_print.h"
#include "settings.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class Principal : public QMainWindow {
  Q_OBJECT
public:
  Principal() { resize(600, 400); }
};

class Hija : public QWidget {
  Q_OBJECT
public:
  Hija() {
    setProperty("MDIChild", true);
    resize(240, 160);
  }
};

void settle() {
  QCoreApplication::processEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class Pantallas : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_EQ(QGuiApplication::screens().size(), 2); }
  void TearDown() override {
    forms.descargaFormas(QString());
    forms.setMdiArea(nullptr);
    settle();
  }
  // A place saved in twips, as the store keeps it.
  void guarda(const QString& seccion, const QRect& r, int estado = 0) {
    const std::pair<const char*, int> valores[] = {
        {"Izquierda", r.x()}, {"Arriba", r.y()}, {"Largo", r.width()}, {"Altura", r.height()}};
    for (const auto& [clave, pixeles] : valores)
      ui::SaveSetting(ui::exeName(), seccion, QString::fromLatin1(clave), QString::number(pixeles * 15));
    ui::SaveSetting(ui::exeName(), seccion, "Status", QString::number(estado));
  }
  static QRect pantalla(int i) { return QGuiApplication::screens()[i]->availableGeometry(); }

  QTemporaryDir dir;
  ui::SettingsRedirect redirect{dir.path()};
  ui::Forms& forms = ui::Forms::instance();
};

TEST_F(Pantallas, AWindowIsKeptWholeOnTheScreenShowingMostOfIt) {
  Principal* f = forms.get<Principal>();
  // Not yet on screen, its frame is taken as a title bar of the style's height.
  const int titulo = f->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, f);
  struct Caso {
    const char* que;
    QRect guardado;  // the frame's position, the inside's size
    int pantalla;
    QRect esperado;
  };
  const Caso casos[] = {
      {"saved on a 1366-wide screen: shrunk to the 1024 one", {0, 0, 1200, 730}, 0, {0, 0, 1024, 730}},
      {"taller than the screen too", {-40, -30, 1300, 900}, 0, {0, 0, 1024, 768 - titulo}},
      {"off the bottom: moved up, whole", {300, 500, 600, 400}, 0, {300, 768 - 400 - titulo, 600, 400}},
      {"off the right of the second screen", {2000, 100, 600, 400}, 1, {2390 - 600, 100, 600, 400}},
      {"mostly on the second screen: moved onto it", {900, 0, 600, 400}, 1, {1024, 0, 600, 400}},
      {"whole on the second screen: as saved", {1100, 0, 1200, 730}, 1, {1100, 0, 1200, 730}},
      {"on no screen: the main screen's top left", {-3000, 4000, 600, 400}, 0, {0, 0, 600, 400}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    guarda("Principal", c.guardado);
    ui::UbicaForma(f);
    EXPECT_EQ(QRect(f->pos(), f->size()), c.esperado);
    EXPECT_TRUE(pantalla(c.pantalla).contains(QRect(f->pos(), f->size() + QSize(0, titulo))));
  }
}

TEST_F(Pantallas, AWindowSavedMinimisedOpensNormalAndAMaximisedOneMaximised) {
  for (const auto& [estado, esperado] : {std::pair{1, Qt::WindowNoState}, std::pair{2, Qt::WindowMaximized},
                                         std::pair{0, Qt::WindowNoState}}) {
    SCOPED_TRACE(estado);
    Principal* f = forms.get<Principal>();
    guarda("Principal", {0, 0, 1200, 730}, estado);
    ui::UbicaForma(f);
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f));
    EXPECT_EQ(f->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized), esperado);
    // Its normal place is the one made to fit (with the frame once it is known).
    settle();
    EXPECT_LE(f->normalGeometry().width(), 1024);
    EXPECT_GT(f->normalGeometry().width(), 1000);
    forms.unload(f);
    settle();
  }
}

TEST_F(Pantallas, AChildIsNoWiderThanTheMainWindowsClientAreaAndWhollyInIt) {
  Principal principal;
  auto* area = new QMdiArea;
  principal.setCentralWidget(area);
  principal.resize(700, 500);
  principal.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&principal));
  forms.setMdiArea(area);
  const QRect vista = area->viewport()->rect();
  struct Caso {
    const char* que;
    QRect guardado;
    QRect esperado;
  };
  const Caso casos[] = {
      {"wider and taller than the area: shrunk to it", {0, 0, 928, 700}, vista},
      {"wider, further right: shrunk and moved in", {200, 10, 928, 300}, {0, 10, vista.width(), 300}},
      {"off the right and bottom: moved in", {600, 400, 300, 200},
       {vista.width() - 300, vista.height() - 200, 300, 200}},
      {"inside: as saved", {20, 30, 300, 200}, {20, 30, 300, 200}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    guarda("Hija", c.guardado);
    Hija* hija = forms.get<Hija>();
    ui::UbicaForma(hija);
    forms.show(hija);
    settle();
    EXPECT_EQ(ui::Forms::subWindowOf(hija)->geometry(), c.esperado);
    forms.unload(hija);
    settle();
  }
}

}  // namespace

#include "pantallas_test.moc"
