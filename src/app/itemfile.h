#pragma once
// The item files of the program: the settings file, the configuration file,
// the tools' frame files and the items of the translation file all use one
// form, read and written here and nowhere else.
//
// Reading
//   - Items are separated by "," and by line ends (CR LF, LF or CR) outside
//     double quotes, so a list may be broken across lines anywhere between
//     items; only the order of the items counts.
//   - A quoted item yields its text without the quotes; it may hold commas and
//     line ends, and two quotes in a row inside it stand for one quote in the
//     text. Blanks before the opening quote are skipped, and anything after
//     the closing quote up to the next separator is ignored. A quote that is
//     never closed runs to the end of the file.
//   - A bare item is taken without the blanks and tabs around it. If what is
//     left is a decimal number (optional sign, digits with an optional "."
//     decimal point, an optional exponent E/e/D/d), it yields that number,
//     one too large for a double as the largest double of its sign ("1e999");
//     anything else yields its text ("JEB", "12abc", "1,5" is two items).
//   - An empty item (nothing, or only blanks, between two separators) yields
//     unset. A line that is empty is one empty item. A comma always starts
//     one more item, so a text ending in "," holds an empty last item; a line
//     end at the very end of the text starts none.
//
// Writing
//   - A text in double quotes; a double quote inside it is written twice.
//     Files written before texts could hold a quote read as they always did.
//   - A number bare, "." as the decimal point, no leading blank, up to 15
//     significant digits (Valor::toText); where 15 digits would read back as
//     another number, the shortest text that reads back exactly (at most 17
//     digits). A number that is not finite is refused (see writable()), as it
//     would read back as a text; the writers below then write nothing rather
//     than a file that would read back differently. The reader never yields
//     one, so whatever a file held can be written back.
//   - Unset as nothing, so two commas follow each other.
//   - Items of a line joined by ","; every line ended by CR LF; the file in
//     Windows-1252.
#include "core/valor.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace itemfile {

// True when the value can be written as an item and reads back as the same
// value: unset, a finite number, or any text.
bool writable(const Valor& v);

// The item as it is written; a null QString (isNull()) when the value is not
// writable. Unset gives an empty, non-null text.
QString item(const Valor& v);

// The items joined by ",", without the line end; a null QString when one of
// them is not writable.
QString line(const QList<Valor>& items);

// The number a bare item stands for, by the reading rules above (blanks and
// tabs around it allowed); nullopt when the text is not a number.
std::optional<double> numberOf(const QString& text);

// Reads a whole text into its items.
QList<Valor> readAll(const QString& text);

} // namespace itemfile

// Reads the items of a text one at a time.
class ItemReader {
public:
    explicit ItemReader(QString text);

    // The next item (unset for an empty item); nullopt at the end of the text.
    std::optional<Valor> next();
    // True when no item is left.
    bool atEnd() const;

private:
    QString text_;
    qsizetype pos_ = 0;
    bool afterComma_ = false;   // a comma was just consumed: one more item follows
};

// Builds a file of item lines and writes it whole.
class ItemWriter {
public:
    // Adds one item to the line being built.
    ItemWriter& add(const Valor& v);
    // Ends the line being built with CR LF (an empty line when it has no item).
    ItemWriter& endLine();
    // Adds the items as one line and ends it.
    ItemWriter& line(const QList<Valor>& items);

    // False once an item was refused; the reason is in error().
    bool ok() const { return error_.isEmpty(); }
    QString error() const { return error_; }

    // The file as it will be written, in Windows-1252.
    QByteArray bytes() const;
    // Writes the file through a temporary file renamed into place. Refused
    // (false, nothing written) when an item was refused; false with the
    // reason when the file could not be written, the old file left as it was.
    bool save(const QString& path, QString* err = nullptr) const;

private:
    QString text_;
    int lineNo_ = 1;
    int itemNo_ = 0;   // items in the line being built
    QString error_;
};
