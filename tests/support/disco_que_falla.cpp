/*
 * Wraps the system's SQLite VFS so that, while a DiscoQueFalla lives, writes to matching files are
 * counted against a byte allowance and refused once they pass it. The constructor fills the one
 * shared g_estado that escribe, accede and ultimoError read, and the destructor clears it. With no
 * state, every call passes straight to the system VFS. Each open file is an Archivo header
 * followed, in the same block SQLite allocates, by the system's own file object, and every file
 * method forwards to that object. enArchivo reads one value through a connection of its own,
 * opened read-only.
 */
#include "disco_que_falla.h"

#include <QByteArray>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sqlite3.h>

namespace testsupport {
namespace {

// Only one DiscoQueFalla's state exists at a time. carpeta is the prefix a file name must start
// with, and escritos counts accepted bytes against permitidos. rechazadas counts refusals; once it
// is nonzero, the full-disk overwrite and the read-only access answer take effect.
struct Estado {
  QByteArray carpeta;   // canonical, ending in '/'
  int64_t permitidos = 0;
  int64_t escritos = 0;
  int rechazadas = 0;
  DiscoQueFalla::Causa causa = DiscoQueFalla::Causa::Lleno;
  DiscoQueFalla::Archivos archivos = DiscoQueFalla::Archivos::Todos;
};

std::optional<Estado> g_estado;
int g_errno = 0;   // what the last refused write tells as the system's error
sqlite3_vfs g_vfs;   // this one; its pAppData is the system's

// pAppData holds the system VFS found at registration, and every forwarded call goes through it.
sqlite3_vfs* real() { return static_cast<sqlite3_vfs*>(g_vfs.pAppData); }

// The layout of the szOsFile bytes SQLite hands to xOpen: this header first, then the system's
// file object at a + 1. base must stay first so that the sqlite3_file* SQLite passes in can be
// cast back to Archivo.
struct Archivo {
  sqlite3_file base;
  sqlite3_file* real;
  QByteArray* nombre;
  bool esBase;
  bool esDiario;
};

sqlite3_file* de(sqlite3_file* f) { return reinterpret_cast<Archivo*>(f)->real; }

// A write counts only while a state exists and only for a named file whose name begins with the
// folder prefix; Archivos then narrows it to database or journal files.
bool cuenta(const Archivo& a) {
  if (!g_estado || !a.nombre || !a.nombre->startsWith(g_estado->carpeta)) return false;
  switch (g_estado->archivos) {
    case DiscoQueFalla::Archivos::Todos: return true;
    case DiscoQueFalla::Archivos::Bases: return a.esBase;
    case DiscoQueFalla::Archivos::Diarios: return a.esDiario;
  }
  return false;
}

// The system file is closed only if its open succeeded (pMethods set). The name copied at open is
// then freed, and nulling the pointer keeps a repeated delete harmless.
int cierra(sqlite3_file* f) {
  auto* a = reinterpret_cast<Archivo*>(f);
  const int rc = a->real->pMethods ? a->real->pMethods->xClose(a->real) : SQLITE_OK;
  delete a->nombre;
  a->nombre = nullptr;
  return rc;
}

int lee(sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return de(f)->pMethods->xRead(de(f), p, n, o); }

// Example with permitidos 4096: a first 4096-byte page is written and escritos becomes 4096. A
// second page fails because 4096 + 4096 > 4096, and its bytes are not added.
int escribe(sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
  auto* a = reinterpret_cast<Archivo*>(f);
  if (cuenta(*a)) {
    Estado& e = *g_estado;
    // A full disk has no room for more, but what a file holds can be written over (a rollback).
    sqlite3_int64 tamano = 0;
    // This applies only after a refusal and only for Lleno: a write that ends within the file's
    // current size goes through uncounted. With a size of 8192, o 4096 and n 4096 passes, while o
    // 8192 does not.
    if (e.rechazadas > 0 && e.causa == DiscoQueFalla::Causa::Lleno &&
        a->real->pMethods->xFileSize(a->real, &tamano) == SQLITE_OK && o + n <= tamano)
      return a->real->pMethods->xWrite(a->real, p, n, o);
    if (e.escritos + n > e.permitidos) {
      ++e.rechazadas;
      switch (e.causa) {
        // g_errno keeps the errno for ultimoError to report.
        case DiscoQueFalla::Causa::Lleno: g_errno = ENOSPC; return SQLITE_FULL;
        case DiscoQueFalla::Causa::Averiado: g_errno = EIO; return SQLITE_IOERR_WRITE;
        case DiscoQueFalla::Causa::SoloLectura: g_errno = EROFS; return SQLITE_IOERR_WRITE;
      }
    }
    e.escritos += n;
  }
  return a->real->pMethods->xWrite(a->real, p, n, o);
}

int trunca(sqlite3_file* f, sqlite3_int64 n) { return de(f)->pMethods->xTruncate(de(f), n); }
int sincroniza(sqlite3_file* f, int flags) { return de(f)->pMethods->xSync(de(f), flags); }
int tamano(sqlite3_file* f, sqlite3_int64* n) { return de(f)->pMethods->xFileSize(de(f), n); }
int bloquea(sqlite3_file* f, int n) { return de(f)->pMethods->xLock(de(f), n); }
int desbloquea(sqlite3_file* f, int n) { return de(f)->pMethods->xUnlock(de(f), n); }
int reservado(sqlite3_file* f, int* r) { return de(f)->pMethods->xCheckReservedLock(de(f), r); }
int control(sqlite3_file* f, int op, void* arg) { return de(f)->pMethods->xFileControl(de(f), op, arg); }
int sector(sqlite3_file* f) { return de(f)->pMethods->xSectorSize(de(f)); }
int caracteristicas(sqlite3_file* f) { return de(f)->pMethods->xDeviceCharacteristics(de(f)); }
int shmMap(sqlite3_file* f, int i, int n, int w, void volatile** p) { return de(f)->pMethods->xShmMap(de(f), i, n, w, p); }
int shmLock(sqlite3_file* f, int o, int n, int fl) { return de(f)->pMethods->xShmLock(de(f), o, n, fl); }
void shmBarrier(sqlite3_file* f) { de(f)->pMethods->xShmBarrier(de(f)); }
int shmUnmap(sqlite3_file* f, int d) { return de(f)->pMethods->xShmUnmap(de(f), d); }
int fetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return de(f)->pMethods->xFetch(de(f), o, n, p); }
int unfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return de(f)->pMethods->xUnfetch(de(f), o, p); }

const sqlite3_io_methods kMetodos = {3,        cierra,   lee,        escribe,  trunca,    sincroniza, tamano,
                                     bloquea,  desbloquea, reservado, control, sector,    caracteristicas,
                                     shmMap,   shmLock,  shmBarrier, shmUnmap, fetch,     unfetch};

// pMethods stays null until the system open succeeds, so SQLite does not call xClose on a file
// that never opened. The name is copied because SQLite owns the string; a file opened with no name
// is never counted.
int abre(sqlite3_vfs*, sqlite3_filename nombre, sqlite3_file* f, int flags, int* salida) {
  auto* a = reinterpret_cast<Archivo*>(f);
  a->base.pMethods = nullptr;
  a->real = reinterpret_cast<sqlite3_file*>(a + 1);
  a->nombre = nullptr;
  a->esBase = flags & SQLITE_OPEN_MAIN_DB;
  a->esDiario = flags & SQLITE_OPEN_MAIN_JOURNAL;
  const int rc = real()->xOpen(real(), nombre, a->real, flags, salida);
  if (rc != SQLITE_OK) return rc;
  if (nombre) a->nombre = new QByteArray(nombre);
  a->base.pMethods = &kMetodos;
  return SQLITE_OK;
}

int borra(sqlite3_vfs*, const char* n, int sync) { return real()->xDelete(real(), n, sync); }
// A medium turned read-only says so when asked whether its files can be written.
int accede(sqlite3_vfs*, const char* n, int flags, int* r) {
  if (flags == SQLITE_ACCESS_READWRITE && g_estado && g_estado->causa == DiscoQueFalla::Causa::SoloLectura &&
      g_estado->rechazadas > 0 && n && QByteArray(n).startsWith(g_estado->carpeta)) {
    *r = 0;
    return SQLITE_OK;
  }
  return real()->xAccess(real(), n, flags, r);
}
int rutaCompleta(sqlite3_vfs*, const char* n, int largo, char* salida) {
  return real()->xFullPathname(real(), n, largo, salida);
}
void* dlAbre(sqlite3_vfs*, const char* n) { return real()->xDlOpen(real(), n); }
void dlError(sqlite3_vfs*, int n, char* m) { real()->xDlError(real(), n, m); }
void (*dlSimbolo(sqlite3_vfs*, void* h, const char* s))(void) { return real()->xDlSym(real(), h, s); }
void dlCierra(sqlite3_vfs*, void* h) { real()->xDlClose(real(), h); }
int azar(sqlite3_vfs*, int n, char* b) { return real()->xRandomness(real(), n, b); }
int duerme(sqlite3_vfs*, int us) { return real()->xSleep(real(), us); }
int hora(sqlite3_vfs*, double* t) { return real()->xCurrentTime(real(), t); }
// While a refusal's errno is set, it is what the VFS reports as the last error: ENOSPC, EIO or
// EROFS.
int ultimoError(sqlite3_vfs*, int n, char* m) {
  if (g_errno) return g_errno;
  return real()->xGetLastError(real(), n, m);
}
int hora64(sqlite3_vfs*, sqlite3_int64* t) { return real()->xCurrentTimeInt64(real(), t); }

// Registered before main, as the default, so that every connection of the binary goes through it.
[[maybe_unused]] const bool g_registrado = [] {
  sqlite3_initialize();
  sqlite3_vfs* sistema = sqlite3_vfs_find(nullptr);
  g_vfs = sqlite3_vfs{};
  // Version 2 covers up to xCurrentTimeInt64, the last method set here. The file methods declare
  // version 3, for fetch and unfetch.
  g_vfs.iVersion = 2;
  // Room for the Archivo header plus the system's file object it wraps.
  g_vfs.szOsFile = int(sizeof(Archivo)) + sistema->szOsFile;
  g_vfs.mxPathname = sistema->mxPathname;
  g_vfs.zName = "disco-que-falla";
  g_vfs.pAppData = sistema;
  g_vfs.xOpen = abre;
  g_vfs.xDelete = borra;
  g_vfs.xAccess = accede;
  g_vfs.xFullPathname = rutaCompleta;
  g_vfs.xDlOpen = dlAbre;
  g_vfs.xDlError = dlError;
  g_vfs.xDlSym = dlSimbolo;
  g_vfs.xDlClose = dlCierra;
  g_vfs.xRandomness = azar;
  g_vfs.xSleep = duerme;
  g_vfs.xCurrentTime = hora;
  g_vfs.xGetLastError = ultimoError;
  g_vfs.xCurrentTimeInt64 = hora64;
  // The 1 makes this VFS the default, the one connections open with no VFS named use.
  return sqlite3_vfs_register(&g_vfs, 1) == SQLITE_OK;
}();

}  // namespace

DiscoQueFalla::DiscoQueFalla(const QString& carpeta, int64_t bytes, Causa causa, Archivos archivos) {
  Estado e;
  // A folder counts the files under it; a file, itself and what SQLite makes beside it under its name.
  const QFileInfo donde(carpeta);
  // Example: the folder /tmp/x gives "/tmp/x/", while the file /tmp/x/a.db gives "/tmp/x/a.db",
  // which also prefixes "/tmp/x/a.db-journal".
  e.carpeta = donde.canonicalFilePath().toUtf8() + (donde.isDir() ? "/" : "");
  e.permitidos = bytes;
  e.causa = causa;
  e.archivos = archivos;
  // Replaces any earlier state, so the counts start at zero. Clearing g_errno lets ultimoError
  // fall back to the system.
  g_estado = e;
  g_errno = 0;
}

DiscoQueFalla::~DiscoQueFalla() {
  g_estado.reset();
  g_errno = 0;
}

// The handle is closed on every path, including when the open fails, since SQLite can still return
// a handle then.
QString enArchivo(const QString& ruta, const char* sql) {
  sqlite3* db = nullptr;
  QString valor;
  if (sqlite3_open_v2(QFile::encodeName(ruta).constData(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    // The tables' text collation, enough for the comparisons here.
    sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
      // Byte order, with the shorter string first on a common prefix: "ab" against "abc" gives 2 -
      // 3 = -1.
      const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
      return c != 0 ? c : n1 - n2;
    });
    sqlite3_stmt* st = nullptr;
    // Only the first row's first column is read; a failed prepare, no row or a Null leaves valor
    // empty.
    if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW &&
        sqlite3_column_type(st, 0) != SQLITE_NULL)
      valor = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
  }
  sqlite3_close(db);
  return valor;
}

// Both return zero when no DiscoQueFalla is alive.
int DiscoQueFalla::rechazadas() const { return g_estado ? g_estado->rechazadas : 0; }
int64_t DiscoQueFalla::escritos() const { return g_estado ? g_estado->escritos : 0; }

}  // namespace testsupport
