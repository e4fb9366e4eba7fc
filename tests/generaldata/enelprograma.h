#pragma once
// The program started as the user starts it (the shell's fixture), with the windows of the entry
// subsystem and the general-data dialog registered, as its main() registers them.
#include "registrodatgen.h"
#include "registroentrada.h"
#include "shellfixture.h"
#include "ventanas.h"

namespace datgentest {

class EnElPrograma : public shelltest::ShellTest {
protected:
  void SetUp() override {
    ShellTest::SetUp();
    registraVentanasEntrada(ventanas::registro());
    registraVentanaDatGen(ventanas::registro());
  }
};

}  // namespace datgentest
