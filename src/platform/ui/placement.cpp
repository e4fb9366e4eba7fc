#include "placement.h"

#include "forms.h"
#include "settings.h"
#include "twips.h"
#include "variant.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <cmath>
#include <optional>

namespace ui {

namespace {

const QString kLeft = QStringLiteral("Izquierda");
const QString kTop = QStringLiteral("Arriba");
const QString kWidth = QStringLiteral("Largo");
const QString kHeight = QStringLiteral("Altura");
const QString kVisible = QStringLiteral("Visible");
const QString kStatus = QStringLiteral("Status");

// Beyond any screen: a stored value past it is taken as unreadable rather than overflow a coordinate.
constexpr double kMaxPixels = 1000000;

std::optional<int> readPixels(const QString& app, const QString& section, const QString& key) {
  const std::optional<double> twips = vb::parseNumber(GetSetting(app, section, key));
  if (!twips || !std::isfinite(*twips) || std::abs(*twips / kTwipsPerPixel) > kMaxPixels) return std::nullopt;
  return twipsToPixels(*twips);
}

// VB's text of a Single: twips from whole pixels are whole numbers.
QString singleText(int pixels) { return vb::Variant(static_cast<float>(pixelsToTwips(pixels))).toString(); }

qint64 areaOf(const QRect& r) { return r.isEmpty() ? 0 : qint64(r.width()) * r.height(); }

// A window's place kept whole within `area`: moved in, and shrunk to fit when larger (never below
// `minimum`, and then at the area's top left). A place with no part in the area starts at its top left.
QRect within(QRect r, const QRect& area, const QSize& minimum) {
  if (areaOf(r.intersected(area)) == 0) r.moveTopLeft(area.topLeft());
  r.setSize(r.size().boundedTo(area.size()).expandedTo(minimum));
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

// The frame the window manager puts around a window: known once it has been on screen; before that, a
// title bar of the style's height, as desktops frame a window.
QMargins frameOf(const QWidget* form) {
  const QRect outer = form->frameGeometry();
  const QRect inner = form->geometry();
  if (outer != inner)
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
  if (form->windowFlags() & Qt::FramelessWindowHint) return {};
  return QMargins(0, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form), 0, 0);
}

// A window's place on the screen it opens on (the one showing most of it, else the main one), kept
// whole there. `r` is the place as move() and resize() take it: the frame's position, the inside's size.
QRect onScreen(const QRect& r, const QWidget* form) {
  const QMargins frame = frameOf(form);
  QRect outer(r.topLeft(), r.size().grownBy(frame));
  QScreen* screen = QGuiApplication::primaryScreen();
  qint64 best = 0;
  for (QScreen* s : QGuiApplication::screens())
    if (const qint64 shown = areaOf(outer.intersected(s->availableGeometry())); shown > best) {
      best = shown;
      screen = s;
    }
  if (!screen) return r;
  outer = within(outer, screen->availableGeometry(), form->minimumSize().grownBy(frame));
  return QRect(outer.topLeft(), outer.size().shrunkBy(frame));
}

// An MDI child's frame kept whole within the MDI area's visible part.
QRect inArea(const QRect& r, const QMdiSubWindow* frame) {
  const QMdiArea* area = frame->mdiArea();
  if (!area) return r;
  const QRect view = area->viewport()->rect();
  if (view.isEmpty()) return r;
  return within(r, view, frame->minimumSize());
}

Qt::WindowStates stateFor(int status, Qt::WindowStates current) {
  current &= ~(Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
  if (status == 1) return current | Qt::WindowMinimized;
  if (status == 2) return current | Qt::WindowMaximized;
  return current;
}

// Setting a state on a hidden MDI frame would show it at once; it waits for the frame's first show.
class StateOnShow : public QObject {
public:
  StateOnShow(QMdiSubWindow* frame, int status) : QObject(frame), status_(status) {
    frame->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show) {
      QPointer<QMdiSubWindow> frame = static_cast<QMdiSubWindow*>(watched);
      const int status = status_;
      QTimer::singleShot(0, frame, [frame, status] {
        if (frame) frame->setWindowState(stateFor(status, frame->windowState()));
      });
      deleteLater();
      frame->removeEventFilter(this);
    }
    return false;
  }

private:
  int status_;
};

// Until a window has been on screen its frame is a guess (frameOf): once the window manager has framed
// it, a window it shows normal is fitted again, once, with its real frame.
class FitWhenFramed : public QObject {
public:
  explicit FitWhenFramed(QWidget* form) : QObject(form) { form->installEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    auto* form = static_cast<QWidget*>(watched);
    if ((type != QEvent::Move && type != QEvent::Resize && type != QEvent::Show) || !form->isVisible() ||
        form->frameGeometry() == form->geometry())
      return false;
    form->removeEventFilter(this);
    deleteLater();
    QPointer<QWidget> window = form;
    QTimer::singleShot(0, form, [window] {
      if (!window || (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen)))
        return;
      const QRect now(window->pos(), window->size());
      const QRect fitted = onScreen(now, window);
      if (fitted == now) return;
      window->move(fitted.topLeft());
      window->resize(fitted.size());
    });
    return false;
  }
};

// What both directions work on: the store's names and the widget that carries the place.
struct Subject {
  QString app;
  QString section;
  QMdiSubWindow* frame;  // an MDI child's frame, else nullptr
  QWidget* target;       // the frame, or the form itself
};

std::optional<Subject> subjectOf(QWidget* form) {
  if (!form || Forms::name(form).isEmpty()) return std::nullopt;
  QMdiSubWindow* frame = Forms::subWindowOf(form);
  return Subject{exeName(), Forms::name(form), frame, frame ? static_cast<QWidget*>(frame) : form};
}

}  // namespace

QString exeName() {
  const QString name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
  return name.isEmpty() ? QCoreApplication::applicationName() : name;
}

void UbicaForma(QWidget* form) {
  const std::optional<Subject> subject = subjectOf(form);
  if (!subject) return;
  const auto& [app, section, frame, target] = *subject;

  QRect r = frame ? frame->geometry() : QRect(form->pos(), form->size());
  if (auto v = readPixels(app, section, kLeft)) r.moveLeft(*v);
  if (auto v = readPixels(app, section, kTop)) r.moveTop(*v);
  if (auto v = readPixels(app, section, kWidth); v && *v > 0) r.setWidth(*v);
  if (auto v = readPixels(app, section, kHeight); v && *v > 0) r.setHeight(*v);
  if (frame) {
    r = inArea(r, frame);
    frame->setGeometry(r);
  } else {
    if (form->isWindow()) {
      r = onScreen(r, form);
      if (form->frameGeometry() == form->geometry() && !(form->windowFlags() & Qt::FramelessWindowHint))
        new FitWhenFramed(form);
    }
    form->move(r.topLeft());
    form->resize(r.size());
  }

  const std::optional<double> status = vb::parseNumber(GetSetting(app, section, kStatus));
  if (!status || (*status != 0 && *status != 1 && *status != 2)) return;
  // A window of the desktop minimised when the program ended (a logout, the task bar's Close) comes
  // back normal: minimised from the start, it might be nowhere to find.
  const int state = !frame && form->isWindow() && *status == 1 ? 0 : static_cast<int>(*status);
  if (frame && frame->isHidden())
    new StateOnShow(frame, state);
  else
    target->setWindowState(stateFor(state, target->windowState()));
}

void GrabaForma(QWidget* form) {
  const std::optional<Subject> subject = subjectOf(form);
  if (!subject) return;
  const auto& [app, section, frame, target] = *subject;

  QRect r;
  if (frame) {
    r = Forms::normalGeometryOf(form);
  } else if (form->isWindow() && (form->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) {
    // normalGeometry() is the inside; the position is kept as the frame's, as move() takes it.
    const QPoint frameOffset = form->geometry().topLeft() - form->pos();
    r = form->normalGeometry();
    r.moveTopLeft(r.topLeft() - frameOffset);
  }
  if (!r.isValid()) r = QRect(target->pos(), target->size());

  const Qt::WindowStates state = target->windowState();
  const int status = state & Qt::WindowMinimized ? 1 : state & Qt::WindowMaximized ? 2 : 0;
  const std::pair<const QString&, QString> values[] = {
      {kLeft, singleText(r.x())},
      {kTop, singleText(r.y())},
      {kWidth, singleText(r.width())},
      {kHeight, singleText(r.height())},
      {kVisible, target->isHidden() ? QStringLiteral("False") : QStringLiteral("True")},
      {kStatus, QString::number(status)},
  };
  for (const auto& [key, text] : values) {
    try {
      SaveSetting(app, section, key, text);
    } catch (const vb::Error&) {
      // Placement is a convenience: a store that cannot be written loses the place, nothing else.
    }
  }
}

}  // namespace ui
