#pragma once
// A bid made older than the template, written into its file as an older version of the program left
// it: a text field of another size (only the rebuild mends it), or a saved query missing (the upgrade in
// place adds it). False when the file could not be changed so.
#include <QFile>
#include <QString>

#include <algorithm>
#include <cstring>
#include <sqlite3.h>

namespace testsupport {

enum class Vejez { Tamano, Consulta };

inline bool envejece(const QString& ruta, Vejez vejez = Vejez::Tamano) {
  sqlite3* db = nullptr;
  if (sqlite3_open(QFile::encodeName(ruta).constData(), &db) != SQLITE_OK) {
    sqlite3_close(db);
    return false;
  }
  // The catalogue's names compare as the database layer compares them; plain bytes do here.
  sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, [](void*, int n1, const void* a, int n2, const void* b) {
    const int c = std::memcmp(a, b, size_t(std::min(n1, n2)));
    return c != 0 ? c : n1 - n2;
  });
  const char* sql = vejez == Vejez::Tamano
                        ? "UPDATE MSysFields SET Size = 80 WHERE TableName = 'Monedas' AND FieldName = 'Texto'"
                        : "DELETE FROM MSysQueries WHERE Name = 'UnaPartida'";
  const bool hecho = sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK && sqlite3_changes(db) == 1;
  sqlite3_close(db);
  return hecho;
}

}  // namespace testsupport
