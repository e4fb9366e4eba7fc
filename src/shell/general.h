#pragma once
// Procedures of module general that several windows share.
#include "variant.h"

#include <QString>
#include <cstdint>
#include <memory>

class clsListaOpciones;
namespace footer {
class GeneraSql;
}

namespace general {

// The program-wide instances of the utility classes that keep state, each created on first use by
// whoever needs it (the option-page navigator by the general-data dialog, the statement builder by the
// footer windows). descargaObjetos releases them when the main window unloads; an instance used again
// afterwards is created anew. The other utilities (esNulo, BorraEnter, KorGen, valX, the window layer's
// text selection, Enter-as-Tab and placement) hold no state and are plain functions.
inline std::shared_ptr<clsListaOpciones> objListaOpciones;
inline std::shared_ptr<footer::GeneraSql> objGeneraSql;
void descargaObjetos();

// Sets quarvel::unidadRedondeo from the bid's Redondeo (decimals kept, 0..4): 10000 divided by 10 once
// per decimal; Null, Empty or 0 keep whole units (10000). The caller reads the field
// (DatosGenerales.Redondeo of the open bid) and passes it; errors of a value that is not a number
// go to the caller.
void CalculaRedondeo(const vb::Variant& redondeo);
// The same from the open bid: DatosGenerales.Redondeo of quarvel::rsDatosGenerales.
void CalculaRedondeo();

// The program's own files, and the one rule of where each is read and written. The program folder
// (quarvel::rutaPrograma) holds what comes with the program: "TORNAVO.KOR", the report templates
// "Parator1.kor".."Parator5.kor", the sample bid. What the program writes beside itself (the library
// "paratorn.kor", the function file "ANALIZEM.FUN", the grid layouts "kortorn.grx") lives in the data
// folder (quarvel::rutaDatos): the program folder itself when the user may write it, else the user's
// own data folder.

// The program folder of the executable in carpetaEjecutable: that folder when it holds the program's
// files (the build's bin/, a folder copied whole); else, installed, the files' folder beside the
// programs' (<prefix>/share/tornavo for <prefix>/bin) when that holds them; else the executable's
// folder, so that what is missing is told there.
QString CarpetaDelPrograma(const QString& carpetaEjecutable);

// Sets quarvel::rutaDatos for quarvel::rutaPrograma: the program folder when the user may write it;
// else the user's data folder (CarpetaDatosUsuario), made when missing, where each file the program
// writes is copied from the program folder the first time (a copy already there is kept, and so are
// the program folder's files). Errors are the file layer's (70, 75...), naming the file or folder.
void EligeCarpetaDatos();

// The user's own folder of the program's files: "tornavo" in the desktop's data folder
// ($XDG_DATA_HOME, by default ~/.local/share), one for both editions as the program folder is.
QString CarpetaDatosUsuario();

// The folder of a program file, by its name in any letter case: the data folder for a file the
// program writes, the program folder for the others. No separator at its end.
QString CarpetaDeArchivo(const QString& nombre);

// The path of a program file ("paratorn.kor", "TORNAVO.KOR", "Parator1.kor"...) in its folder. The
// program spells these names several ways, so an existing file whose name differs only in letter case
// is the one meant.
QString ArchivoPrograma(const QString& nombre);

// Splits a path after its last separator: carpeta keeps the separator, archivo is the rest; a path
// without one gives an empty carpeta. Both "/" and "\" separate, so paths stored by the Windows
// program (library database, recent bids) split as well as our own.
void SeparaRuta(const QString& ruta, QString& carpeta, QString& archivo);

// True when two paths name the same bid file. Each stands for the file it would open, found as the
// system finds it (a name no file has is the file of the same name in other letters, as the database
// layer opens it): a symbolic link is the file it points to, a ".." after a linked folder is taken
// where the folder really is, and names differing only in letter case are two files where both
// exist. Blanks around a path do not count.
bool MismaObra(const QString& a, const QString& b);

// Number of schedule periods from fechaIni to fechaFin, both included: periodicidad 1 monthly,
// 2 fortnightly (1st-15th, 16th-last day), 3 weekly (Monday-Sunday), 4 daily. 0 when either date
// is null, blank or not a date, or periodicidad is outside 1..4. A count beyond 32767 is error 6.
int16_t CuentaPeriodos(const vb::Variant& fechaIni, const vb::Variant& fechaFin, int16_t periodicidad);

// True when a budget row of the open bid uses the currency (a find on quarvel::rsPresupuestoClon,
// which is left on that row). Database errors go to the caller.
bool MonedaEnUso(const QString& moneda);

// The number of budget rows of section partida, row renglon: the parameters of quarvel::qdBuscaPre are
// set, quarvel::rsBuscaPre is read again and counted. Database errors go to the caller.
int32_t CuentaBuscaPre(const vb::Variant& partida, const vb::Variant& renglon);

}  // namespace general
