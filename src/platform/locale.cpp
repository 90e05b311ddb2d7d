/*
 * Keeps one process-wide optional locale that, while set, replaces the system locale. The list
 * separator follows whichever locale is in force, and UserLocaleScope saves the override and
 * restores it.
 */
#include "platform/locale.h"

namespace {

std::optional<QLocale>& overrideLocale()
{
    static std::optional<QLocale> l;
    return l;
}

}  // namespace

QLocale userLocale()
{
    return overrideLocale() ? *overrideLocale() : QLocale::system();
}

void setUserLocale(std::optional<QLocale> locale)
{
    overrideLocale() = std::move(locale);
}

QChar decimalSeparatorOf(const QLocale& locale)
{
    const QString d = locale.decimalPoint();
    // A locale with an empty decimal point counts as '.', so its list separator is ','.
    return d.isEmpty() ? QChar(u'.') : d.at(0);
}

QChar listSeparatorFor(const QLocale& locale)
{
    return decimalSeparatorOf(locale) == u',' ? QChar(u';') : QChar(u',');
}

QChar listSeparator()
{
    return listSeparatorFor(userLocale());
}

UserLocaleScope::UserLocaleScope(const QLocale& locale) : previous_(overrideLocale())
{
    setUserLocale(locale);
}

UserLocaleScope::~UserLocaleScope()
{
    setUserLocale(previous_);
}
