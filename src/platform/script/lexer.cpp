/*
 * Turns a code text into a flat token vector in one left-to-right pass. `run` looks at the current
 * character and hands off to one scanner for each token class: numbers, radix numbers, strings,
 * dates, words and operators. Each scanner advances `i_` and passes its token to `add`. `add`
 * first charges the token's memory to the `parsed` Held, then charges one step and the characters
 * scanned so far to `work`, and only then appends it. A block that is too large or too slow
 * therefore stops partway through, before the whole text is split. Bad input raises the compile
 * errors directly, so no partial token list is ever returned.
 */
#include "lexer.h"

#include "bounds.h"
#include "dates.h"
#include "errors.h"

#include <QHash>
#include <QLocale>

#include <algorithm>

namespace script {

namespace {

// Keyed by lower-case text because `word` looks keywords up by `nameKey`, which makes them
// case-insensitive. The static table is built once, on first use.
const QHash<QString, Kw>& keywords() {
  static const QHash<QString, Kw> table = {
      {"and", Kw::And}, {"as", Kw::As}, {"byref", Kw::ByRef}, {"byval", Kw::ByVal}, {"call", Kw::Call},
      {"case", Kw::Case}, {"class", Kw::Class}, {"const", Kw::Const}, {"dim", Kw::Dim}, {"do", Kw::Do},
      {"each", Kw::Each}, {"else", Kw::Else}, {"elseif", Kw::ElseIf}, {"empty", Kw::Empty},
      {"end", Kw::End}, {"eqv", Kw::Eqv}, {"erase", Kw::Erase}, {"exit", Kw::Exit},
      {"false", Kw::False}, {"for", Kw::For}, {"function", Kw::Function}, {"get", Kw::Get},
      {"goto", Kw::GoTo}, {"if", Kw::If}, {"imp", Kw::Imp}, {"in", Kw::In}, {"is", Kw::Is},
      {"let", Kw::Let}, {"loop", Kw::Loop}, {"mod", Kw::Mod}, {"new", Kw::New}, {"next", Kw::Next},
      {"not", Kw::Not}, {"nothing", Kw::Nothing}, {"null", Kw::Null}, {"on", Kw::On},
      {"option", Kw::Option}, {"or", Kw::Or}, {"preserve", Kw::Preserve}, {"private", Kw::Private},
      {"property", Kw::Property}, {"public", Kw::Public}, {"redim", Kw::ReDim}, {"rem", Kw::Rem},
      {"select", Kw::Select}, {"set", Kw::Set}, {"step", Kw::Step}, {"sub", Kw::Sub},
      {"then", Kw::Then}, {"to", Kw::To}, {"true", Kw::True}, {"until", Kw::Until},
      {"wend", Kw::Wend}, {"while", Kw::While}, {"with", Kw::With}, {"xor", Kw::Xor}};
  return table;
}

// A word longer than this raises errIdentifierTooLong. Keywords are checked too, since the length
// test runs before the table lookup.
constexpr int kMaxIdentifier = 255;

bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }

class Lexer {
public:
  Lexer(const QString& s, ParseBounds bounds) : s_(s), n_(s.size()), bounds_(bounds) {}

  // The order of tests matters. A "_" that is not a continuation falls through to `op`, which
  // raises errInvalidCharacter because "_" is neither a digit nor a letter. A "." counts as a
  // number only before a digit (".5"); otherwise it is the Dot operator. A "&" that is not a radix
  // number falls through to `op` as the concatenation operator.
  std::vector<Token> run() {
    while (i_ < n_) {
      const QChar c = s_[i_];
      if (isBlank(c)) { ++i_; continue; }
      if (isLineEnd(c)) {
        // CR LF is consumed as one line end, so it yields a single Newline.
        if (c == u'\r' && i_ + 1 < n_ && s_[i_ + 1] == u'\n') ++i_;
        ++i_;
        newline();
        continue;
      }
      // ":" separates statements exactly as a line end does.
      if (c == u':') { ++i_; newline(); continue; }
      if (c == u'\'') { skipToLineEnd(); continue; }
      if (c == u'_' && continuation()) continue;
      if (isDigit(c) || (c == u'.' && i_ + 1 < n_ && isDigit(s_[i_ + 1]))) { number(); continue; }
      if (c == u'"') { string(); continue; }
      if (c == u'&' && radixNumber()) continue;
      if (c == u'#') { dateLiteral(); continue; }
      if (c.isLetter()) { word(); continue; }
      op();
    }
    // The End token is always last. The parser's `next` stops on it, so reading never runs past
    // the vector.
    Token end;
    end.kind = Tok::End;
    add(std::move(end));
    return std::move(out_);
  }

private:
  // A token's memory is kParsedTokenBytes plus 2 bytes per UTF-16 character of its text, key and
  // string value. For example, identifier "Foo" has 3 + 3 characters and costs 416 + 12 = 428.
  void add(Token t) {
    if (bounds_.parsed) {
      const uint64_t chars = uint64_t(t.text.size() + t.key.size()) +
                             (t.value.isString() ? uint64_t(t.value.rawString().size()) : 0);
      bounds_.parsed->add(kParsedTokenBytes + 2 * chars);
    }
    if (bounds_.work) bounds_.work->charge(1);
    chargeScanned(i_);
    out_.push_back(std::move(t));
  }

  // The characters read up to `to` (blanks and comments too) are work.
  void chargeScanned(qsizetype to) {
    // `charged_` is a high-water mark, so characters that `dateLiteral` already charged before
    // raising are not charged again.
    if (bounds_.work && to > charged_) bounds_.work->chargeChars(uint64_t(to - charged_));
    charged_ = std::max(charged_, to);
  }

  void newline() {
    // Blank lines and runs of ":" collapse into one Newline. A Newline at the very start is still
    // kept, and the parser skips it.
    if (!out_.empty() && out_.back().kind == Tok::Newline) return;
    Token t;
    t.kind = Tok::Newline;
    add(std::move(t));
  }

  void skipToLineEnd() {
    while (i_ < n_ && !isLineEnd(s_[i_])) ++i_;
  }

  // "_" at the end of a line (blanks allowed after it) joins the next line.
  bool continuation() {
    // Only blanks may follow the "_" before the line end. Otherwise this returns false without
    // moving. No Newline is emitted, so the next line continues the same statement.
    qsizetype j = i_ + 1;
    while (j < n_ && isBlank(s_[j])) ++j;
    if (j < n_ && !isLineEnd(s_[j])) return false;
    if (j < n_ && s_[j] == u'\r' && j + 1 < n_ && s_[j + 1] == u'\n') ++j;
    i_ = j + 1;
    return true;
  }

  // Digits, then an optional fraction and exponent. A sign is never part of the token: "-5" is the
  // Minus operator followed by 5, so whole values here are never negative.
  void number() {
    const qsizetype start = i_;
    bool whole = true;
    while (i_ < n_ && isDigit(s_[i_])) ++i_;
    if (i_ < n_ && s_[i_] == u'.') {
      whole = false;
      ++i_;
      while (i_ < n_ && isDigit(s_[i_])) ++i_;
    }
    if (i_ < n_ && (s_[i_] == u'e' || s_[i_] == u'E')) {
      qsizetype j = i_ + 1;
      if (j < n_ && (s_[j] == u'+' || s_[j] == u'-')) ++j;
      // An "e" must be followed by at least one digit, after an optional sign: "1e" and "1e+"
      // raise errInvalidNumber.
      if (j >= n_ || !isDigit(s_[j])) raise(errInvalidNumber);
      while (j < n_ && isDigit(s_[j])) ++j;
      i_ = j;
      whole = false;
    }
    const QString text = s_.mid(start, i_ - start);
    Token t;
    t.kind = Tok::Number;
    bool ok = false;
    // A whole number becomes an Integer up to 32767 and a Long up to 2147483647. For example,
    // "40000" becomes an int32, while "3000000000" parses but is too large and falls through to
    // Double.
    if (whole) {
      const qlonglong v = text.toLongLong(&ok);
      if (ok && v <= 32767) t.value = vb::Variant(static_cast<int16_t>(v));
      else if (ok && v <= 2147483647) t.value = vb::Variant(static_cast<int32_t>(v));
      else ok = false;
    }
    if (!ok) {
      // The C locale keeps "." as the decimal point whatever the system locale is. An overflow
      // such as "1e999" is not finite and raises.
      const double d = QLocale::c().toDouble(text, &ok);
      if (!ok || !std::isfinite(d)) raise(errInvalidNumber);
      t.value = vb::Variant(d);
    }
    add(std::move(t));
  }

  // &H1F and &O17: up to 32 bits; a value that fits in 16 bits is an Integer, so &HFFFF is -1.
  bool radixNumber() {
    const QChar kind = i_ + 1 < n_ ? s_[i_ + 1].toUpper() : QChar();
    const int base = kind == u'H' ? 16 : kind == u'O' ? 8 : 0;
    auto digit = [base](QChar ch) {
      const QChar u = ch.toUpper();
      // A digit at or above the base, or any letter beyond F (99), gives -1. That stops the digit
      // loop.
      const int d = ch.isDigit() ? ch.digitValue() : (u >= u'A' && u <= u'F') ? u.unicode() - 'A' + 10 : 99;
      return d < base ? d : -1;
    };
    // "&" not followed by H or O and at least one valid digit is not a radix number, so the caller
    // treats it as concatenation.
    if (!base || i_ + 2 >= n_ || digit(s_[i_ + 2]) < 0) return false;
    qsizetype j = i_ + 2;
    uint64_t v = 0;
    for (; j < n_ && digit(s_[j]) >= 0; ++j) {
      v = v * uint64_t(base) + uint64_t(digit(s_[j]));
      // The overflow check runs after each digit, so `v` never goes past 32 bits plus one digit.
      if (v > 0xFFFFFFFFull) raise(errInvalidNumber);
    }
    // A letter, digit or "_" right after the digits raises, rather than starting a new token. For
    // example, in "&O19" the "9" is not octal, and "&HFG" fails on the "G".
    if (j < n_ && (s_[j].isLetterOrNumber() || s_[j] == u'_')) raise(errInvalidNumber);
    i_ = j;
    Token t;
    t.kind = Tok::Number;
    // For example, &HFFFF is 65535, which reinterpreted as uint16 gives the int16 -1. &H10000
    // becomes the int32 65536, and &HFFFFFFFF becomes the int32 -1.
    if (v <= 0xFFFF) t.value = vb::Variant(static_cast<int16_t>(static_cast<uint16_t>(v)));
    else t.value = vb::Variant(static_cast<int32_t>(static_cast<uint32_t>(v)));
    add(std::move(t));
    return true;
  }

  // #2025-03-01#, #03/01/2025# (month first), #1:30 PM#: a Date. Without a closing "#" on the line
  // the "#" is an invalid character; a text between two "#" that is no date is a syntax error.
  void dateLiteral() {
    qsizetype j = i_ + 1;
    while (j < n_ && s_[j] != u'#' && !isLineEnd(s_[j])) ++j;
    // The scanned characters are charged before the possible raise, so a long unclosed "#" still
    // costs work.
    chargeScanned(j);
    if (j >= n_ || s_[j] != u'#') raise(errInvalidCharacter);
    const std::optional<double> serial = parseDateLiteral(QStringView(s_).mid(i_ + 1, j - i_ - 1));
    if (!serial) raise(errSyntax);
    i_ = j + 1;
    Token t;
    t.kind = Tok::Number;
    t.value = vb::Variant::fromDate(*serial);
    add(std::move(t));
  }

  void string() {
    QString text;
    ++i_;
    for (;;) {
      // Reaching a line end or the end of input before the closing quote raises. A string literal
      // can never span lines.
      if (i_ >= n_ || isLineEnd(s_[i_])) raise(errUnterminatedString);
      if (s_[i_] == u'"') {
        // A doubled quote inside the string stands for one quote: "a""b" gives a"b.
        if (i_ + 1 < n_ && s_[i_ + 1] == u'"') {
          text += u'"';
          i_ += 2;
          continue;
        }
        ++i_;
        break;
      }
      text += s_[i_++];
    }
    Token t;
    t.kind = Tok::String;
    t.value = vb::Variant(text);
    add(std::move(t));
  }

  // `run` only calls this on a letter, so a name never starts with a digit or "_".
  void word() {
    const qsizetype start = i_;
    while (i_ < n_ && (s_[i_].isLetterOrNumber() || s_[i_] == u'_')) ++i_;
    if (i_ - start > kMaxIdentifier) raise(errIdentifierTooLong);
    Token t;
    t.text = s_.mid(start, i_ - start);
    t.key = nameKey(t.text);
    auto kw = keywords().constFind(t.key);
    if (kw != keywords().cend()) {
      // Rem begins a comment and produces no token, like "'".
      if (*kw == Kw::Rem) { skipToLineEnd(); return; }
      t.kind = Tok::Keyword;
      t.kw = *kw;
    } else {
      t.kind = Tok::Ident;
    }
    add(std::move(t));
  }

  // Only "<>", "<=" and ">=" take two characters. Any character not listed raises
  // errInvalidCharacter.
  void op() {
    const QChar c = s_[i_];
    const QChar next = i_ + 1 < n_ ? s_[i_ + 1] : QChar();
    Op o;
    int len = 1;
    switch (c.unicode()) {
      case '+': o = Op::Plus; break;
      case '-': o = Op::Minus; break;
      case '*': o = Op::Star; break;
      case '/': o = Op::Slash; break;
      case '\\': o = Op::Backslash; break;
      case '^': o = Op::Caret; break;
      case '&': o = Op::Amp; break;
      case '=': o = Op::Eq; break;
      case '(': o = Op::LParen; break;
      case ')': o = Op::RParen; break;
      case ',': o = Op::Comma; break;
      case '.': o = Op::Dot; break;
      case '<':
        if (next == u'>') { o = Op::Ne; len = 2; }
        else if (next == u'=') { o = Op::Le; len = 2; }
        else o = Op::Lt;
        break;
      case '>':
        if (next == u'=') { o = Op::Ge; len = 2; }
        else o = Op::Gt;
        break;
      default: raise(errInvalidCharacter);
    }
    i_ += len;
    Token t;
    t.kind = Tok::Op;
    t.op = o;
    add(std::move(t));
  }

  // `s_` is held by reference, so the caller's string must outlive the Lexer. `tokenize`
  // guarantees this by using the Lexer only within the call.
  const QString& s_;
  const qsizetype n_;
  ParseBounds bounds_;
  qsizetype i_ = 0;
  qsizetype charged_ = 0;  // characters charged as work so far
  std::vector<Token> out_;
};

}  // namespace

// A fresh Lexer for each call, so no position or charge state carries over between blocks.
std::vector<Token> tokenize(const QString& code, ParseBounds bounds) { return Lexer(code, bounds).run(); }

// QString::toLower is Unicode-aware. Names, and keyword lookups, therefore compare
// case-insensitively.
QString nameKey(const QString& name) { return name.toLower(); }

}  // namespace script
