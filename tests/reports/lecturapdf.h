#pragma once
// A printed report read as a reviewer reads it: the words of each page of a PDF and where they
// stand on it (poppler's pdftotext), and the PDF a spreadsheet program prints of a workbook
// (LibreOffice Calc, headless, each conversion with a profile of its own).
#include <QString>
#include <QStringList>
#include <vector>

namespace prueba {

// A word of a page: its text and its box, in points from the page's top left corner.
struct Palabra {
  QString texto;
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double centroX() const { return (x1 + x2) / 2; }
  double centroY() const { return (y1 + y2) / 2; }
};

struct PaginaPdf {
  double ancho = 0, alto = 0;
  std::vector<Palabra> palabras;  // in reading order
  bool contiene(const QString& palabra) const;
};

// A line of a page: the words whose middles stand at one height, left to right.
struct LineaPdf {
  std::vector<Palabra> palabras;
  QString texto() const;  // the words, one blank between them
};

// Every page of the PDF; fails the test (and gives nothing) when it cannot be read.
std::vector<PaginaPdf> leePdf(const QString& pdf);
// The page's lines, top to bottom.
std::vector<LineaPdf> lineas(const PaginaPdf& pagina);

// The PDF LibreOffice prints of each workbook, converted side by side into `carpeta`: their paths, in
// order. A conversion that fails fails the test and leaves its path empty.
QStringList imprimeConLibreOffice(const QStringList& libros, const QString& carpeta);

}  // namespace prueba
