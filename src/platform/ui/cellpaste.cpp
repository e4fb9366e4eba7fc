#include "cellpaste.h"

#include <usernumber.h>

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace ui {

namespace {

// The Paste of a text box's standard menu: its text is the box's own ("&Paste", translated), then a
// TAB and the shortcut.
QAction* pasteAction(const QMenu* menu) {
  const QString paste = QLineEdit::tr("&Paste");
  for (QAction* action : menu->actions())
    if (action->text().section(u'\t', 0, 0) == paste)
      return action;
  return nullptr;
}

class CellPaste : public QObject {
public:
  CellPaste(QLineEdit* editor, bool number) : QObject(editor), editor_(editor), number_(number) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != editor_)
      return false;
    switch (event->type()) {
    case QEvent::KeyPress:
      return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
             pasteCell(QClipboard::Clipboard, replacesAll());
    case QEvent::MouseButtonRelease: {
      // The editor drops its selection first and pastes at the cursor: over the whole text only when
      // it holds none.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      return mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
             editor_->rect().contains(mouse->position().toPoint()) &&
             pasteCell(QClipboard::Selection, editor_->text().isEmpty());
    }
    case QEvent::ContextMenu: {
      // The editor's own menu, whose Paste reads a cell as the paste keys do.
      QMenu* menu = editor_->createStandardContextMenu();
      if (!menu)
        return false;
      if (QAction* paste = pasteAction(menu)) {
        paste->disconnect(editor_);
        connect(paste, &QAction::triggered, editor_, [this] {
          if (!pasteCell(QClipboard::Clipboard, replacesAll()))
            editor_->paste();
        });
      }
      menu->setAttribute(Qt::WA_DeleteOnClose);
      menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
      return true;
    }
    default:
      return false;
    }
  }

private:
  bool replacesAll() const { return editor_->text().isEmpty() || editor_->selectedText() == editor_->text(); }

  // The clipboard's cell pasted: a number cell's value over the editor's whole text as the number it
  // shows, else the cell's text without its closing line end; false, with nothing done, when the editor
  // pastes the clipboard as it is.
  bool pasteCell(QClipboard::Mode mode, bool wholeText) {
    if (editor_->isReadOnly())
      return false;
    const QString clip = QGuiApplication::clipboard()->text(mode);
    const std::optional<QString> value = usernumber::pastedValue(clip);
    if (!value)
      return false;
    if (number_ && wholeText) {
      if (const std::optional<QString> number = usernumber::pastedAlone(*value)) {
        editor_->selectAll();
        editor_->insert(*number);  // as a paste is: Ctrl+Z takes it back
        return true;
      }
    }
    if (*value == clip)
      return false;
    if (mode == QClipboard::Selection)
      editor_->deselect();  // the middle button pastes at the cursor, over no selection
    editor_->insert(*value);
    return true;
  }

  QLineEdit* editor_;
  bool number_;
};

}  // namespace

void readPastedCells(QLineEdit* editor, bool number) {
  static const char* const kReads = "readsPastedCells";
  if (!editor || editor->property(kReads).toBool())
    return;
  editor->setProperty(kReads, true);
  editor->installEventFilter(new CellPaste(editor, number));
}

}  // namespace ui
