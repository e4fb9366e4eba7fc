#pragma once
// Numbers a user types or pastes, read one way everywhere: the grids' cells, the dialogs' boxes and the
// blocks pasted from a spreadsheet program.
//
// The program's own convention is Mexican: "." decimals, "," grouping thousands ("3,512.80"). What is
// typed is read in it, so a typed "12,5" is no number. A pasted block shows its numbers as the
// spreadsheet program showed them in its user's language, so the whole block is read in one
// convention: the one its cells decide (a cell that is a number only one way: "14,90" and "1.234.567"
// with comma decimals, "14.90" and "3,512.80" with point decimals), else the desktop's number settings,
// where the spreadsheet program took its own ("18.500" and "16,800" are numbers both ways).
// Output is never read here: the program writes its numbers in its own convention everywhere.
#include "variant.h"

#include <QString>
#include <optional>

namespace usernumber {

// The decimal separator of a convention; the other one groups thousands.
enum class Decimal { Point, Comma };

// The decimal separator of the desktop's number settings, as Qt takes them from LC_ALL, LC_NUMERIC or
// LANG: Comma for es_ES, de_DE or fr_FR; Point for C, POSIX, es_MX or en_US.
Decimal desktopDecimal();

// A text as a number in one convention: its text in the program's form ("1.234,5" with comma decimals
// gives "1234.5"), keeping a sign, "$", blanks, "(12)" and an exponent as vb::CDbl and vb::CCur read
// them; nullopt when it is no number in that convention. The grouping separator stands only between
// groups of three digits before the decimal separator, the first group of one to three digits and not
// "0" ("0,500" groups no thousands), and there is at most one decimal separator.
std::optional<QString> read(QStringView text, Decimal decimal);

// What one cell says of its block's convention.
enum class Reading {
  Either,     // a number both ways, alike ("1650") or not ("18.500", "16,800"): decides nothing
  PointOnly,  // a number only with point decimals ("14.90", "3,512.80", "0.500")
  CommaOnly,  // a number only with comma decimals ("14,90", "1.234.567", "0,500")
  Neither,    // no number either way ("abc", "12,50.5")
};
Reading classify(QStringView text);

// The convention of a pasted block. Its number cells are added one by one, each with where it stands
// in the block (what a message names it by): the first cell of each convention and the first that is
// no number are kept.
template <class Where>
class Block {
public:
  struct Cell {
    QString text;
    Where where;
  };

  // An empty or blank cell holds no number and says nothing.
  void add(const QString& text, const Where& where) {
    if (text.trimmed().isEmpty())
      return;
    std::optional<Cell>* first = nullptr;
    switch (classify(text)) {
    case Reading::Either: return;
    case Reading::PointOnly: first = &point_; break;
    case Reading::CommaOnly: first = &comma_; break;
    case Reading::Neither: first = &neither_; break;
    }
    if (!*first)
      *first = Cell{text, where};
  }

  // Cells of both conventions: the block has none.
  bool mixed() const { return point_ && comma_; }
  const std::optional<Cell>& pointCell() const { return point_; }
  const std::optional<Cell>& commaCell() const { return comma_; }
  // The first cell that is no number in any convention.
  const std::optional<Cell>& notANumber() const { return neither_; }
  // The convention its cells decide, else the desktop's.
  Decimal decimal(Decimal desktop) const {
    return comma_ ? Decimal::Comma : point_ ? Decimal::Point : desktop;
  }

private:
  std::optional<Cell> point_, comma_, neither_;
};

// The value of a pasted text that holds one cell: the text without the line end (CR LF or LF) that a
// spreadsheet program closes a cell copied alone with; nullopt for several cells (a TAB or a CR in
// what is left; an LF alone there breaks a line inside the cell).
std::optional<QString> pastedValue(QStringView text);

// A value pasted alone (one cell copied from a spreadsheet program) into a number cell: read as the
// block of that one cell is, in the convention it decides, else the desktop's; its text in the
// program's form, nullopt when it is no number either way.
std::optional<QString> pastedAlone(QStringView text);

// A value typed into a cell or a box, as a number: a text read with point decimals (above), a value
// that is a number already as it is (Empty and Boolean too, as VB's IsNumeric takes them); nullopt for
// Null, a date or a text that is no number.
std::optional<vb::Variant> typed(const vb::Variant& value);
// A typed whole number (a row number): nullopt also for a fraction ("2.5") and beyond a Long.
std::optional<int32_t> typedWhole(const vb::Variant& value);

// The key filter of a box that takes a number without sign with decimals (the general data's
// percentages): a digit is kept; "." and "," are both the decimal point, written ".", when what the
// key leaves of the box (`rest`) has none yet; anything else is dropped (a null QChar).
QChar decimalKey(QChar key, QStringView rest);

}  // namespace usernumber
