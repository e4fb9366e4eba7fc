#include "numberpaste.h"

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

class NumberPaste : public QObject {
public:
  explicit NumberPaste(QLineEdit* editor) : QObject(editor), editor_(editor) {}

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != editor_)
      return false;
    switch (event->type()) {
    case QEvent::KeyPress:
      return static_cast<QKeyEvent*>(event)->matches(QKeySequence::Paste) &&
             pasteNumber(QClipboard::Clipboard, replacesAll());
    case QEvent::MouseButtonRelease: {
      // The editor drops its selection first and pastes at the cursor: over the whole text only when
      // it holds none.
      const auto* mouse = static_cast<QMouseEvent*>(event);
      return mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
             editor_->rect().contains(mouse->position().toPoint()) &&
             pasteNumber(QClipboard::Selection, editor_->text().isEmpty());
    }
    case QEvent::ContextMenu: {
      // The editor's own menu, whose Paste reads a number as the paste keys do.
      QMenu* menu = editor_->createStandardContextMenu();
      if (!menu)
        return false;
      if (QAction* paste = pasteAction(menu)) {
        paste->disconnect(editor_);
        connect(paste, &QAction::triggered, editor_, [this] {
          if (!pasteNumber(QClipboard::Clipboard, replacesAll()))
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

  // The clipboard's value put over the editor's whole text as the number it shows; false, with nothing
  // done, when the editor pastes it as text.
  bool pasteNumber(QClipboard::Mode mode, bool wholeText) {
    if (!wholeText || editor_->isReadOnly())
      return false;
    const std::optional<QString> value = usernumber::pastedValue(QGuiApplication::clipboard()->text(mode));
    const std::optional<QString> number = value ? usernumber::pastedAlone(*value) : std::nullopt;
    if (!number)
      return false;
    editor_->selectAll();
    editor_->insert(*number);  // as a paste is: Ctrl+Z takes it back
    return true;
  }

  QLineEdit* editor_;
};

}  // namespace

void readPastedNumbers(QLineEdit* editor) {
  static const char* const kReads = "readsPastedNumbers";
  if (!editor || editor->property(kReads).toBool())
    return;
  editor->setProperty(kReads, true);
  editor->installEventFilter(new NumberPaste(editor));
}

}  // namespace ui
