/*
 * Key test and message text both grids share: Shift without Alt on a vertical move key extends
 * marking; Ctrl is neither required nor refused.
 */
#include "gridmarks.h"

#include <QKeyEvent>

namespace ui {

bool ExtendsRowMarking(const QKeyEvent* event) {
  if (!(event->modifiers() & Qt::ShiftModifier) || (event->modifiers() & Qt::AltModifier)) return false;
  switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

QString SeveralRowsText() { return QStringLiteral("No se pueden eliminar varios renglones a la vez"); }

}  // namespace ui
