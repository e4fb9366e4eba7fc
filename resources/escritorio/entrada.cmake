# Writes a program's desktop entry at install time, when the prefix is known (`cmake --install --prefix`
# may give another than the configured one). Given: programa, fuente, datadir, bindir.
set(destino "${CMAKE_INSTALL_PREFIX}/${datadir}/applications")
if(IS_ABSOLUTE "${datadir}")
  set(destino "${datadir}/applications")
endif()
set(bin "${CMAKE_INSTALL_PREFIX}/${bindir}")
if(IS_ABSOLUTE "${bindir}")
  set(bin "${bindir}")
endif()
# The program's path as one quoted argument of the Exec key, so that a prefix with blanks or other
# reserved characters still names it: inside the quotes \ " ` $ take a backslash, which the entry's
# string escaping doubles; a % is doubled as a field code would be.
set(orden "${bin}/${programa}")
string(REPLACE "\\" "\\\\\\\\" orden "${orden}")
foreach(reservado IN ITEMS "\"" "`" "$")
  string(REPLACE "${reservado}" "\\\\${reservado}" orden "${orden}")
endforeach()
string(REPLACE "%" "%%" orden "${orden}")
file(READ "${fuente}" texto)
string(REPLACE "@EXEC@" "\"${orden}\"" texto "${texto}")
message(STATUS "Installing: $ENV{DESTDIR}${destino}/${programa}.desktop")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${destino}")
file(WRITE "$ENV{DESTDIR}${destino}/${programa}.desktop" "${texto}")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${destino}/${programa}.desktop")
