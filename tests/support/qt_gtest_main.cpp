#include <QApplication>
#include <gtest/gtest.h>

// One QApplication per test process, alive for every test; offscreen unless the caller chose a platform.
// "--desktop-locale=es_ES.UTF-8" runs the tests on a desktop of that locale: it becomes LC_ALL before
// Qt (and the C library, through Qt) take their locale from the environment.
int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  ::testing::InitGoogleTest(&argc, argv);
  const QByteArray opcion = "--desktop-locale=";
  for (int i = 1; i < argc; ++i)
    if (QByteArray(argv[i]).startsWith(opcion))
      qputenv("LC_ALL", QByteArray(argv[i]).mid(opcion.size()));
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
