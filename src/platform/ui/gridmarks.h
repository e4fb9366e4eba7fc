#pragma once
// What both grids (bound and unbound) share about marked rows.
#include <QString>

class QKeyEvent;

namespace ui {

// Shift with Up, Down, PageUp or PageDown (Ctrl allowed, not Alt): the key moves the cursor and
// extends the rows marked to where it goes.
bool ExtendsRowMarking(const QKeyEvent* event);

// Said for Delete pressed with several rows marked where the window deletes one at a time.
QString SeveralRowsText();

}  // namespace ui
