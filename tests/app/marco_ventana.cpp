// Where a window is on the screen as its user sees it, frame included, and whether it is minimised:
// prints "<left> <top> <width> <height> <state>", the rectangle of the window manager's frame around
// it (its inside extended by _NET_FRAME_EXTENTS) and its WM_STATE (1 normal, 3 minimised, 0 none).
// The X server is the one DISPLAY names.
//   marco_ventana <window id>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {

// The 32-bit values of a window's property, up to n of them; how many there were.
int valores(Display* servidor, Window ventana, const char* nombre, long* salida, int n) {
  Atom tipo = None;
  int formato = 0;
  unsigned long cuantos = 0, quedan = 0;
  unsigned char* datos = nullptr;
  if (XGetWindowProperty(servidor, ventana, XInternAtom(servidor, nombre, False), 0, n, False, AnyPropertyType,
                         &tipo, &formato, &cuantos, &quedan, &datos) != Success ||
      !datos || formato != 32) {
    if (datos)
      XFree(datos);
    return 0;
  }
  const long* leidos = reinterpret_cast<const long*>(datos);
  for (unsigned long i = 0; i < cuantos && int(i) < n; ++i)
    salida[i] = leidos[i];
  XFree(datos);
  return int(cuantos);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: marco_ventana <ventana>\n");
    return 2;
  }
  Display* servidor = XOpenDisplay(nullptr);
  if (!servidor)
    return 1;
  const Window ventana = std::strtoul(argv[1], nullptr, 0);
  XWindowAttributes atributos{};
  Window hija = None;
  int x = 0, y = 0;
  if (!XGetWindowAttributes(servidor, ventana, &atributos) ||
      !XTranslateCoordinates(servidor, ventana, atributos.root, 0, 0, &x, &y, &hija))
    return 1;
  long marco[4] = {0, 0, 0, 0};  // left, right, top, bottom
  valores(servidor, ventana, "_NET_FRAME_EXTENTS", marco, 4);
  long estado[1] = {0};
  valores(servidor, ventana, "WM_STATE", estado, 1);
  std::printf("%ld %ld %ld %ld %ld\n", x - marco[0], y - marco[2], atributos.width + marco[0] + marco[1],
              atributos.height + marco[2] + marco[3], estado[0]);
  XCloseDisplay(servidor);
  return 0;
}
