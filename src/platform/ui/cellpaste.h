#pragma once
// A paste into the open editor of a grid's cell. A cell copied alone from a spreadsheet program comes
// with the line end that closes it, which a one-line editor would keep and the cell store: it is
// dropped, the text pasted as the cell held it. In a number cell the value also shows its number as
// that program's language writes it ("18.250" is 18 250 on a Spanish desktop): pasted over the editor's
// whole text (the editor empty, or all of its text selected) it is read as a paste into the cell itself
// is (usernumber::pastedAlone), and the editor takes the number in the program's form, so that Enter
// stores what the spreadsheet showed. A paste into part of a number's text, or of what is no number
// either way, goes in as text and Enter checks it as typed. It holds for every way of pasting: the
// paste keys, the editor's own menu and the middle button's selection. Several cells are pasted as
// the editor pastes them.
class QLineEdit;

namespace ui {

// The editor reads pastes so from now on (once, however often it is called); number: it edits a
// number cell.
void readPastedCells(QLineEdit* editor, bool number);

}  // namespace ui
