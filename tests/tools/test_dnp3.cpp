// The DNP3 CRC, the composer of the DNP3 windows and what their sender puts
// on the line.
#include "ferramentasteste.h"

#include "tools/dnp3.h"

using ferramentasteste::bytes;

// dnp3::crc must give the catalogue check value for the nine digits. For an eight-byte link header
// it must give the pair the composer writes after that header: 233 low and 33 high, so 233 + 256 *
// 33. The simulated outstation's own routine must agree, or it would refuse the frames composed
// here.
TEST(Dnp3Crc, MatchesTheCatalogueAndTheLinkHeaderExample)
{
    EXPECT_EQ(dnp3::crc(QByteArray("123456789")), 0xEA82);
    EXPECT_EQ(dnp3::crc(bytes({5, 100, 5, 192, 1, 0, 0, 4})), 233 + 256 * 33);
    // The simulated outstation checks with its own routine; both agree.
    EXPECT_EQ(SimDnp3Outstation::crc(QByteArray("123456789")), 0xEA82);
}

TEST(Dnp3Composer, RequestsOfTheTwoButtonsWithTheDesignBoxes)
{
    // The five box texts feed the read request. Its composition is the eight header numbers with
    // their CRC 147, 188, then ten data numbers with their CRC 15, 189. value_or("?") turns a
    // refused composition into a plain mismatch.
    const QString leitura = dnp3::textoLeitura("01,00,", "10,00,", "30,1,1,", "01,00,", "01,00");
    EXPECT_EQ(dnp3::CRC_DNP3(leitura).value_or("?"),
              " 5, 100, 15, 196, 1, 0, 10, 0, 147, 188, 192, 199, 1, 30, 1, 1, 1, 0, 1, 0, 15, 189,");
    // The link reset carries no data, so only the header and its CRC come out.
    EXPECT_EQ(dnp3::CRC_DNP3(dnp3::textoReset("01,00,", "10,00,")).value_or("?"),
              " 5, 100, 5, 201, 1, 0, 10, 0, 175, 250,");
}

TEST(Dnp3Composer, HeaderPaddingDataAndFieldForms)
{
    struct Caso {
        const char* texto;
        const char* composto;
    };
    const Caso casos[] = {
        // Eight numbers, with or without a comma after the eighth: header only.
        {"5,100,5,192,1,0,0,4", " 5, 100, 5, 192, 1, 0, 0, 4, 233, 33,"},
        {"5,100,5,192,1,0,0,4,", " 5, 100, 5, 192, 1, 0, 0, 4, 233, 33,"},
        // Three numbers: five zeros pad the header.
        {"5,100,5", nullptr},
        // "05", "5" and " 5" read alike.
        {"05,100, 5,192,1,0,0,4", " 5, 100, 5, 192, 1, 0, 0, 4, 233, 33,"},
    };
    for (const Caso& c : casos) {
        // Cases without a written result are checked after the loop, where their CRC is computed.
        if (!c.composto)
            continue;
        EXPECT_EQ(dnp3::CRC_DNP3(c.texto).value_or("?"), c.composto) << c.texto;
    }
    // Three numbers are padded to eight with zeros, so the expected CRC is taken over 5, 100, 5
    // and five zeros, printed low byte first.
    const std::uint16_t h = dnp3::crc(bytes({5, 100, 5, 0, 0, 0, 0, 0}));
    EXPECT_EQ(dnp3::CRC_DNP3("5,100,5").value_or("?"),
              QStringLiteral(" 5, 100, 5, 0, 0, 0, 0, 0, %1, %2,").arg(h & 0xFF).arg(h >> 8));

    // A comma after the range stop adds a 0 data byte; the length byte stays 15.
    const QString leitura = dnp3::textoLeitura("01,00,", "10,00,", "30,1,1,", "01,00,", "01,00") + ",";
    // The extra comma gives eleven data bytes, so 10 header numbers, 11 data bytes and 2 CRC bytes
    // make 23 fields. Index 20 is the added 0, and indices 21 and 22 hold the CRC over all eleven.
    const QStringList v = dnp3::CRC_DNP3(leitura).value_or("").split(',', Qt::SkipEmptyParts);
    ASSERT_EQ(v.size(), 23);
    // The length byte is not recomputed from the typed data.
    EXPECT_EQ(v[2].trimmed(), "15");
    EXPECT_EQ(v[20].trimmed(), "0");
    const std::uint16_t d = dnp3::crc(bytes({192, 199, 1, 30, 1, 1, 1, 0, 1, 0, 0}));
    EXPECT_EQ(v[21].trimmed().toInt(), d & 0xFF);
    EXPECT_EQ(v[22].trimmed().toInt(), d >> 8);
}

TEST(Dnp3Composer, TwentyDataBytesGetOneCrcBehindThemAll)
{
    QString texto = "5,100,25,196,1,0,10,0";
    QByteArray dados;
    for (int i = 1; i <= 20; ++i) {
        texto += QStringLiteral(",%1").arg(i);
        dados.append(char(i));
    }
    const QStringList v = dnp3::CRC_DNP3(texto).value_or("").split(',', Qt::SkipEmptyParts);
    // Ten header numbers come first, then the twenty data bytes, then one CRC pair at indices 30
    // and 31 taken over all twenty.
    ASSERT_EQ(v.size(), 10 + 20 + 2);
    const std::uint16_t c = dnp3::crc(dados);
    EXPECT_EQ(v[30].trimmed().toInt(), c & 0xFF);
    EXPECT_EQ(v[31].trimmed().toInt(), c >> 8);
}

TEST(Dnp3Composer, AFieldThatIsNoWholeByteComposesNothing)
{
    const char* ruins[] = {"5,100,256,1", "5,100,5,1.5", "5,-1", "5,100,5,192,1,0,0,4,300"};
    // The second argument gets the zero-based index of the first field that is not a whole byte:
    // 256 at 2, 1.5 at 3, -1 at 1, and 300 at 8, the first data field.
    const int indices[] = {2, 3, 1, 8};
    for (int i = 0; i < 4; ++i) {
        int campo = -1;
        EXPECT_FALSE(dnp3::CRC_DNP3(ruins[i], &campo)) << ruins[i];
        EXPECT_EQ(campo, indices[i]) << ruins[i];
    }
}

TEST(Dnp3Sender, SendsTheFieldsThatACommaFollows)
{
    // Only fields with a comma after them go out, as raw bytes with no CRC added. The trailing 250
    // and the 00 in "01,00" are dropped, and text with no comma sends an empty array instead of
    // failing.
    EXPECT_EQ(dnp3::bytesEnvio("10,20,30,").value_or("?"), bytes({10, 20, 30}));
    EXPECT_EQ(dnp3::bytesEnvio("5,100,5,201,1,0,10,0,175,250").value_or("?"),
              bytes({5, 100, 5, 201, 1, 0, 10, 0, 175}));
    EXPECT_EQ(dnp3::bytesEnvio("01,00").value_or("?"), bytes({1}));
    EXPECT_EQ(dnp3::bytesEnvio("").value_or("?"), QByteArray());
    EXPECT_EQ(dnp3::bytesEnvio("1234").value_or("?"), QByteArray());
    int campo = -1;
    // A bad field that has a comma after it fails the whole send, and its index, 1, is reported.
    EXPECT_FALSE(dnp3::bytesEnvio("1,999,3,", &campo));
    EXPECT_EQ(campo, 1);
    // The part after the last comma is not looked at.
    EXPECT_EQ(dnp3::bytesEnvio("1,2,999").value_or("?"), bytes({1, 2}));
}

// linhaValor reads byte 24 as the high byte and byte 23 as the low one: 18 * 256 + 52 = 4660,
// shown after the two bytes as two-digit decimals. A 24-byte buffer has no byte 24 and gives an
// empty line.
TEST(Dnp3ValueLine, BytesTwentyFourAndTwentyThree)
{
    QByteArray r(31, '\0');
    r[23] = char(52);
    r[24] = char(18);
    EXPECT_EQ(dnp3::linhaValor(r), "18, 52 -  4660");
    r[23] = char(5);
    r[24] = char(0);
    EXPECT_EQ(dnp3::linhaValor(r), "00, 05 -  5");
    EXPECT_EQ(dnp3::linhaValor(r.left(24)), "");
}
