#include "platform/cp1252.h"

#include <gtest/gtest.h>

TEST(Cp1252, EveryByteSurvivesDecodeAndEncode)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = cp1252::decode(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(cp1252::encode(text), all);
}

TEST(Cp1252, MapsBothWaysAsTheCodePage)
{
    struct Case { unsigned char byte; char16_t ch; };
    const Case cases[] = {
        {0x41, u'A'},   {0x80, u'€'},   {0x84, u'„'},   {0x8A, u'Š'},   {0x9F, u'Ÿ'},
        {0xE3, u'ã'},   {0xE9, u'é'},   {0xA0, 0x00A0}, {0xFF, u'ÿ'},   {0x96, u'–'},
        // The unassigned codes stand for the C1 controls of the same value.
        {0x81, 0x0081}, {0x8D, 0x008D}, {0x8F, 0x008F}, {0x90, 0x0090}, {0x9D, 0x009D},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.byte));
        EXPECT_EQ(cp1252::decode(QByteArray(1, char(c.byte))), QString(QChar(c.ch)));
        EXPECT_EQ(cp1252::encode(QString(QChar(c.ch))), QByteArray(1, char(c.byte)));
    }
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeAQuestionMark)
{
    // U+0080 is a C1 control that the code page does not hold (0x80 is the euro).
    EXPECT_EQ(cp1252::encode(QString::fromUtf16(u"a\u0080b")), QByteArray("a?b"));
    EXPECT_EQ(cp1252::encode(QString::fromUtf16(u"\u4E2D\u0100")), QByteArray("??"));
    // A character outside the basic plane is one character, so one mark.
    EXPECT_EQ(cp1252::encode(QString::fromUtf16(u"x\U0001F600y")), QByteArray("x?y"));
    EXPECT_EQ(cp1252::encode(QString::fromUtf16(u"Preço € 5")), QByteArray("Pre\xE7o \x80 5"));
}
