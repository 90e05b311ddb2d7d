/*
 * Reads and writes comma-separated item files: texts in double quotes with inner quotes doubled,
 * numbers bare, and empty items unset. ItemReader walks the text one item at a time and remembers
 * a trailing comma, so "a," yields a final empty item. ItemWriter builds the lines in memory and
 * keeps the first non-finite number as an error. It saves the Windows-1252 bytes in one atomic
 * write, and only when no error occurred.
 */
#include "app/itemfile.h"

#include "core/conv.h"
#include "platform/cp1252.h"
#include "platform/textfile.h"

#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace {

bool isBlank(QChar c) { return c == u' ' || c == u'\t'; }
bool isLineEnd(QChar c) { return c == u'\r' || c == u'\n'; }
bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// Whether t (already trimmed) is a decimal number: [+-] digits [. digits]
// or [+-] . digits, then an optional exponent [EeDd][+-]digits.
bool isDecimalNumber(const QString& t)
{
    const qsizetype n = t.size();
    qsizetype i = 0;
    if (i < n && (t[i] == u'+' || t[i] == u'-'))
        ++i;
    qsizetype digits = 0;
    while (i < n && isDigit(t[i])) {
        ++i;
        ++digits;
    }
    if (i < n && t[i] == u'.') {
        ++i;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++digits;
        }
    }
    // Digits are counted on both sides of the point, so "." or "+" alone fail, while ".5" and "5."
    // pass.
    if (digits == 0)
        return false;
    if (i < n && (t[i] == u'E' || t[i] == u'e' || t[i] == u'D' || t[i] == u'd')) {
        ++i;
        if (i < n && (t[i] == u'+' || t[i] == u'-'))
            ++i;
        qsizetype expDigits = 0;
        while (i < n && isDigit(t[i])) {
            ++i;
            ++expDigits;
        }
        // An exponent mark needs digits after it: "1E" and "1E+" fail, while "1D3" passes the
        // check.
        if (expDigits == 0)
            return false;
    }
    // Anything left over, such as "12abc" or an inner blank, makes the item text rather than a
    // number.
    return i == n;
}

QString trimmedBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && isBlank(s[a]))
        ++a;
    while (b > a && isBlank(s[b - 1]))
        --b;
    return s.mid(a, b - a);
}

// A finite number as the files write it: up to 15 significant digits, or
// the shortest text that reads back as the same number.
QString numberText(double n)
{
    // The Valor text is tried first. If it does not read back exactly, the to_chars fallback is
    // used. For example, 0.1 + 0.2 printed to 15 digits gives "0.3", which reads back as a
    // different double, so the result is "0.30000000000000004".
    const QString t = Valor(n).toText();
    if (conv::val(t) == n)
        return t;
    std::array<char, 40> buf{};
    const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), n, std::chars_format::general);
    // to_chars in general format uses E only in exponent form; toUpper makes the exponent mark
    // read "E".
    return QString::fromLatin1(buf.data(), int(r.ptr - buf.data())).toUpper();
}

} // namespace

namespace itemfile {

bool writable(const Valor& v)
{
    if (v.isNumber())
        return std::isfinite(v.toNumber());
    return true;
}

QString item(const Valor& v)
{
    // Callers tell the two cases apart with isNull: a non-finite number gives a null QString,
    // while an unset item gives an empty one built from a literal.
    if (!writable(v))
        return QString();
    if (v.isUnset())
        return QString(QLatin1String(""));
    if (v.isNumber())
        return numberText(v.toNumber());
    QString t = v.toText();
    // Quotes are doubled, so the text a"b is written as "a""b".
    t.replace(u'"', QLatin1String("\"\""));
    return u'"' + t + u'"';
}

QString line(const QList<Valor>& items)
{
    // Built from a literal, so an empty list gives an empty but non-null line, distinct from the
    // null result of a failure.
    QString out(QLatin1String(""));
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString it = item(items[i]);
        // One non-finite number makes the whole line null, rather than a line with a gap in it.
        if (it.isNull())
            return QString();
        if (i > 0)
            out += u',';
        out += it;
    }
    return out;
}

std::optional<double> numberOf(const QString& text)
{
    const QString t = trimmedBlanks(text);
    if (!isDecimalNumber(t))
        return std::nullopt;
    const double n = conv::val(t);
    // A number that is valid in form but overflows, such as "1E400", is clamped to the largest
    // double with its sign instead of becoming infinity.
    if (std::isinf(n))   // too large for a double
        return std::copysign(std::numeric_limits<double>::max(), n);
    return n;
}

QList<Valor> readAll(const QString& text)
{
    QList<Valor> out;
    ItemReader r(text);
    while (auto v = r.next())
        out.append(*v);
    return out;
}

} // namespace itemfile

ItemReader::ItemReader(QString text) : text_(std::move(text)) {}

bool ItemReader::atEnd() const
{
    // A comma as the last character still leaves one empty item to read: "1," gives 1 and then an
    // unset item.
    return pos_ >= text_.size() && !afterComma_;
}

std::optional<Valor> ItemReader::next()
{
    if (atEnd())
        return std::nullopt;
    afterComma_ = false;
    const qsizetype n = text_.size();
    qsizetype p = pos_;
    while (p < n && isBlank(text_[p]))
        ++p;

    Valor v;
    if (p < n && text_[p] == u'"') {
        // Up to the closing quote; two quotes in a row are one quote of the text.
        QString t;
        ++p;
        while (p < n) {
            const qsizetype close = text_.indexOf(u'"', p);
            // With no closing quote, the rest of the text, line ends included, belongs to the
            // item.
            if (close < 0) {
                t += QStringView(text_).mid(p);
                p = n;
                break;
            }
            t += QStringView(text_).mid(p, close - p);
            p = close + 1;
            // A doubled quote adds one quote and keeps scanning, so the text "a""b" (with its
            // outer quotes) reads as a"b.
            if (p < n && text_[p] == u'"') {
                t += u'"';
                ++p;
                continue;
            }
            break;
        }
        v = Valor(t);
        // Whatever follows the closing quote up to the separator is not part of the item.
        while (p < n && text_[p] != u',' && !isLineEnd(text_[p]))
            ++p;
    } else {
        const qsizetype start = p;
        while (p < n && text_[p] != u',' && !isLineEnd(text_[p]))
            ++p;
        const QString bare = trimmedBlanks(text_.mid(start, p - start));
        // A bare item made only of blanks stays unset. Otherwise " 12 " becomes the number 12, and
        // "12abc" stays text.
        if (!bare.isEmpty()) {
            if (auto num = itemfile::numberOf(bare))
                v = Valor(*num);
            else
                v = Valor(bare);
        }
    }

    // The separator.
    if (p < n) {
        if (text_[p] == u',') {
            ++p;
            afterComma_ = true;
        } else if (text_[p] == u'\r') {
            ++p;
            if (p < n && text_[p] == u'\n')
                ++p;
        } else {
            ++p;   // LF
        }
    }
    pos_ = p;
    return v;
}

ItemWriter& ItemWriter::add(const Valor& v)
{
    // The count goes up before the check, so the error names the 1-based place of the failing item
    // on its line.
    ++itemNo_;
    const QString it = itemfile::item(v);
    if (it.isNull()) {
        // Only the first error is kept; later failures do not overwrite it.
        if (error_.isEmpty())
            error_ = QStringLiteral("line %1, item %2: a number that is not finite cannot be written")
                         .arg(lineNo_).arg(itemNo_);
        return *this;
    }
    if (itemNo_ > 1)
        text_ += u',';
    text_ += it;
    return *this;
}

ItemWriter& ItemWriter::endLine()
{
    text_ += QLatin1String("\r\n");
    ++lineNo_;
    itemNo_ = 0;
    return *this;
}

ItemWriter& ItemWriter::line(const QList<Valor>& items)
{
    for (const Valor& v : items)
        add(v);
    return endLine();
}

QByteArray ItemWriter::bytes() const
{
    return cp1252::encode(text_);
}

bool ItemWriter::save(const QString& path, QString* err) const
{
    // When ok() is false, nothing is written and the kept error message is handed back.
    if (!ok()) {
        if (err)
            *err = error_;
        return false;
    }
    return writeFileAtomic(path, bytes(), err);
}
