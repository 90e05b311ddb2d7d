#pragma once
// What the program takes from the user's regional settings: the list
// separator of the CSV files it writes.
#include <QChar>
#include <QLocale>
#include <optional>

// The locale whose settings the program follows: the system's, unless a test
// set another with setUserLocale.
QLocale userLocale();
// Replaces the user's locale (nullopt returns to the system's).
void setUserLocale(std::optional<QLocale> locale);

// The decimal separator of a locale.
QChar decimalSeparatorOf(const QLocale& locale);

// The list separator of a locale: ';' where the decimal separator is ',',
// else ','.
QChar listSeparatorFor(const QLocale& locale);

// The user's list separator, put after every field of the CSV files.
QChar listSeparator();

// Sets the user's locale for the life of a test and restores the previous
// setting after.
class UserLocaleScope {
public:
    explicit UserLocaleScope(const QLocale& locale);
    ~UserLocaleScope();
    UserLocaleScope(const UserLocaleScope&) = delete;
    UserLocaleScope& operator=(const UserLocaleScope&) = delete;

private:
    std::optional<QLocale> previous_;
};
