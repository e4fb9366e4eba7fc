/*
 * Gives gtest readable forms for Qt strings, byte arrays, points, sizes and rectangles in failure
 * messages.
 */
#pragma once
// Lets gtest print Qt strings and geometry readably in failure messages.
#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <ostream>

// Declared in Qt's namespace so that gtest finds these overloads by argument-dependent lookup.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QByteArray& b, std::ostream* os) { *os << '"' << b.toStdString() << '"'; }
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << '(' << p.x() << ", " << p.y() << ')'; }
// A size prints as 3x4; a rectangle prints its corner, then its size, as (1, 2) 3x4.
inline void PrintTo(const QSize& s, std::ostream* os) { *os << s.width() << 'x' << s.height(); }
inline void PrintTo(const QRect& r, std::ostream* os) {
  *os << '(' << r.x() << ", " << r.y() << ") " << r.width() << 'x' << r.height();
}
QT_END_NAMESPACE
