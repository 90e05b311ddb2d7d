/*
 * Checks how the list separator follows the locale: a semicolon where the decimal separator is a
 * comma, and a comma where it is a point. Also checks that nested UserLocaleScope objects change
 * what listSeparator returns, and that leaving each scope puts back the locale that was there
 * before.
 */
#include "platform/locale.h"

#include <gtest/gtest.h>

TEST(ListSeparator, FollowsTheDecimalSeparatorOfTheLocale)
{
    struct Case { QLocale locale; QChar decimal; QChar list; };
    const Case cases[] = {
        {QLocale(QLocale::German, QLocale::Germany), u',', u';'},
        {QLocale(QLocale::Portuguese, QLocale::Brazil), u',', u';'},
        {QLocale(QLocale::English, QLocale::UnitedStates), u'.', u','},
        {QLocale(QLocale::English, QLocale::UnitedKingdom), u'.', u','},
    };
    for (const Case& c : cases) {
        // Puts the locale name into any failure message from this loop.
        SCOPED_TRACE(c.locale.name().toStdString());
        EXPECT_EQ(decimalSeparatorOf(c.locale), c.decimal);
        EXPECT_EQ(listSeparatorFor(c.locale), c.list);
    }
}

TEST(ListSeparator, UsesTheUserLocaleThatATestSets)
{
    // Computed from the machine's own locale, so the test holds whatever locale it runs under.
    const QChar systemSep = listSeparatorFor(QLocale::system());
    EXPECT_EQ(listSeparator(), systemSep);
    {
        UserLocaleScope de(QLocale(QLocale::German, QLocale::Germany));
        EXPECT_EQ(listSeparator(), u';');
        {
            // The inner scope overrides the outer one; leaving it restores German, and leaving the
            // outer one restores the system locale.
            UserLocaleScope en(QLocale(QLocale::English, QLocale::UnitedStates));
            EXPECT_EQ(listSeparator(), u',');
        }
        EXPECT_EQ(listSeparator(), u';');
    }
    EXPECT_EQ(listSeparator(), systemSep);
    // Once every scope has ended, userLocale is the system locale again.
    EXPECT_EQ(userLocale(), QLocale::system());
}
