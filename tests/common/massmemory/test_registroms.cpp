// The ROQ300 load-profile records: stamps, positions, scale, list and rows.
#include "common/massmemory/registroms.h"

#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace RegistroMS;

namespace {

// Turns each int into one byte, keeping only its low 8 bits.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}

// A reply to the read of registers 80 to 148 with these registers set.
QByteArray escala(std::initializer_list<std::pair<int, int>> regs)
{
    // A kBytesEscala-byte reply: address 1, function 3, byte count 138 = 69 registers (80 to 148).
    // Register reg is written high byte first at offset 3 + 2(reg − 80).
    QByteArray r(kBytesEscala, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = char(138);
    for (const auto& [reg, v] : regs) {
        r[3 + 2 * (reg - 80)] = char(std::uint8_t((v >> 8) & 0xFF));
        r[4 + 2 * (reg - 80)] = char(std::uint8_t(v & 0xFF));
    }
    return r;
}

// A reply to the read of configuration bytes 943 to 974 with this count and codes.
QByteArray lista(int n, std::initializer_list<int> codigos)
{
    // Function 67 reply: byte 4 holds the column count and the codes follow from byte 5.
    QByteArray r(kBytesLista, '\0');
    r[0] = 1;
    r[1] = 67;
    r[3] = 15;
    r[4] = char(n);
    int i = 5;
    for (int c : codigos)
        r[i++] = char(c);
    return r;
}

// A record reply of L words: stamp words then data words.
QByteArray registro(std::array<int, 4> t, std::initializer_list<int> dados)
{
    // Byte 3 is the word count L = 4 + data words. The four stamp words and the data words are
    // big-endian, and the two trailing bytes are left at zero.
    QByteArray r = bytes({1, 65, 3, int(4 + dados.size())});
    for (int w : t)
        r += bytes({(w >> 8) & 0xFF, w & 0xFF});
    for (int w : dados)
        r += bytes({(w >> 8) & 0xFF, w & 0xFF});
    r += bytes({0, 0});
    return r;
}

} // namespace

// The four words form a 64-bit count of milliseconds since 1970 UTC, highest word first. For
// example, {0, 0, 0, 61001} is 61.001 s, shown as 00:01:01.
TEST(RegistroMS, StampVectors)
{
    struct Caso {
        std::array<quint16, 4> w;
        const char* data;
        const char* hora;
    } casos[] = {
        {{0, 0, 0, 0}, "01/01/1970", "00:00:00"},
        {{0, 221, 39590, 57344}, "29/02/2000", "00:00:00"},
        // 1 March 2100: the instrument's calendar counts 2100 as a leap year.
        {{0, 956, 23707, 3072}, "29/02/2100", "00:00:00"},
        {{0, 0, 0, 61001}, "01/01/1970", "00:01:01"},
    };
    for (const Caso& c : casos) {
        const Carimbo k = carimbo(c.w);
        EXPECT_EQ(k.data, QString::fromLatin1(c.data));
        EXPECT_EQ(k.hora, QString::fromLatin1(c.hora));
    }
}

TEST(RegistroMS, StampsFollowTheCalendarFrom1970To2099)
{
    const QDateTime fim(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC);
    // Steps of 13 days plus 3727 s move both the date and the time of day, and each stamp is
    // compared with Qt's own UTC formatting.
    for (QDateTime t(QDate(1970, 1, 1), QTime(0, 0), Qt::UTC); t < fim; t = t.addSecs(86400LL * 13 + 3727)) {
        const quint64 ms = quint64(t.toMSecsSinceEpoch());
        const Carimbo k = carimbo({quint16(ms >> 48), quint16(ms >> 32), quint16(ms >> 16), quint16(ms)});
        ASSERT_EQ(k.data, t.toString(QStringLiteral("dd/MM/yyyy"))) << ms;
        ASSERT_EQ(k.hora, t.toString(QStringLiteral("HH:mm:ss"))) << ms;
    }
}

TEST(RegistroMS, PositionsAndRequests)
{
    // The position address is P − n × L taken modulo 65536. For example, 10 − 1 × 20 = −10 wraps
    // to 65526 = 0xFFF6, which the request text shows as the bytes 255,246.
    EXPECT_EQ(enderecoPosicao(10, 1, 20), 65526);
    EXPECT_EQ(pedidoRegistro(1, enderecoPosicao(10, 1, 20), 20), QStringLiteral(" 1,65,03,255,246,0,20"));
    EXPECT_EQ(enderecoPosicao(10, 2, 10), 65526);
    EXPECT_EQ(enderecoPosicao(65530, 3, 10), 65500);
    EXPECT_EQ(enderecoPosicao(0, 6143, 10), 65536 - 61430);
    struct Caso {
        int N, L, maximo;
    } casos[] = {{16, 20, 3071}, {120, 100, 614}, {96, 100, 614}, {0, 4, 15359}, {6, 10, 6143}};
    for (const Caso& c : casos) {
        Status s;
        s.N = c.N;
        EXPECT_EQ(s.L(), c.L) << c.N;
        EXPECT_EQ(posicaoMaxima(s.L()), c.maximo) << c.N;
    }
    // A record of L = 100 words is 2 × 100 + 6 = 206 bytes.
    EXPECT_EQ(bytesRegistro(100), 206);
    // N comes from byte 4 alone, so the 0x12 before it is not counted. P is the next word, 0xFFF6
    // = 65526.
    const Status s = Status::daResposta(bytes({1, 3, 10, 0x12, 6, 0xFF, 0xF6, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(s.N, 6);
    EXPECT_EQ(s.P, 65526);
    EXPECT_EQ(pedidoStatus(7), QStringLiteral(" 7,03,00,182,00,05"));
    EXPECT_EQ(pedidoEscala(7), QStringLiteral(" 7,03,00,80,00,69"));
    // The list request reads 32 bytes from 3 × 256 + 175 = 943.
    EXPECT_EQ(pedidoLista(7), QStringLiteral(" 7,67,03,175,00,32"));
}

TEST(RegistroMS, ListNamesAndUnits)
{
    Escala e;
    // Register 97 sets cpEng to 2.
    e.aplicar(escala({{94, 1}, {82, 0}, {85, 0}, {88, 3}, {97, 2}}));
    EXPECT_EQ(e.cpEng, 2);
    // Codes 127, 128 and 129 make up a single "EPC" column, so six words give four names.
    const auto cols = colunas(lista(6, {100, 106, 127, 128, 129, 159}));
    ASSERT_TRUE(cols);
    EXPECT_EQ(palavrasColunas(*cols), 6);
    EXPECT_EQ(nomes(*cols), (QStringList{"U1N", "I1", "EPC", "THD U1"}));
    EXPECT_EQ(unidades(*cols, e), (QStringList{"V", "A", "kWh", " % "}));
    EXPECT_EQ(nome(103), QStringLiteral("U12"));
    EXPECT_EQ(nome(139), QStringLiteral("Phi1"));
    EXPECT_EQ(nome(109), QStringLiteral("C109"));
    EXPECT_EQ(unidade(109, e), QString());

    e.aplicar(escala({{94, 1}, {82, 3}, {85, 3}, {88, 6}, {97, 8}}));
    EXPECT_EQ(unidades(*cols, e), (QStringList{"kV", "kA", "GWh", " % "}));
    EXPECT_EQ(unidade(147, e), QStringLiteral("Mvar"));
    // Values no unit knows leave the texts as they were.
    e.aplicar(escala({{94, 1}, {82, 7}, {85, 1}, {88, 2}, {97, 0}}));
    EXPECT_EQ(unidades(*cols, e), (QStringList{"kV", "kA", "GWh", " % "}));
    EXPECT_EQ(unidade(133, e), QStringLiteral("Gvarh"));
}

// A count of 0 or of 29 is refused, while 28 is accepted. Energy codes that are not followed by
// their full set are refused too, as is a reply too short to hold the list. Each refusal fills
// erro.
TEST(RegistroMS, ListsThatGiveNoFile)
{
    const QByteArray casos[] = {
        lista(0, {100}),
        lista(29, {100}),
        lista(2, {127, 128}),
        lista(3, {127, 100, 101}),
        lista(4, {100, 130, 131, 133}),
        QByteArray(10, '\0'),
    };
    for (const QByteArray& r : casos) {
        QString erro;
        EXPECT_FALSE(colunas(r, &erro)) << r.toHex().toStdString();
        EXPECT_FALSE(erro.isEmpty());
    }
    const auto ok = colunas(lista(28, {}));   // 28 codes 0: columns without a name of their own
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->size(), 28u);
}

TEST(RegistroMS, Values)
{
    Escala e;
    // The scale gives U = 2300 / 10^1 = 230.0, I = 5000 / 10^3 = 5.000 and P = 3300 at 16384
    // counts. Code 113 reads 3 × 3300, and code 103 reads 230 × √3 ≈ 398.4.
    e.aplicar(escala({{94, 1}, {83, 2300}, {84, 1}, {80, 5000}, {81, 3}, {86, 3300}, {87, 0}, {89, 3}}));
    struct Caso {
        int codigo;
        int raw;
        const char* texto;
    } casos[] = {
        {100, 16384, "230,0"}, {103, 16384, "398,4"}, {122, 16384, "1,000"}, {125, -8192, "-0,500"},
        {126, 8192, "50,00"},  {126, 9830, "60,00"},  {106, 16384, "5,000"}, {110, 16384, "3300"},
        {113, 16384, "9900"},  {159, 1638, "10,0"},   {139, 4096, "90,0"},  {109, 1234, "1234"},
        {101, -16384, "-230,0"},
    };
    for (const Caso& c : casos) {
        const QByteArray r = registro({0, 0, 0, 0}, {c.raw});
        EXPECT_EQ(texto(valor(Coluna{c.codigo, 4, false}, r, e), QLatin1Char(',')), QString::fromLatin1(c.texto))
            << c.codigo << " " << c.raw;
    }
    // An energy column spans three words: integer thousands, units, then thousandths. So 12, 345,
    // 678 gives 12345.678, and −1, −2, −3 gives −1000 − 2 − 0.003 = −1002.003.
    const QByteArray en = registro({0, 0, 0, 0}, {12, 345, 678});
    const Valor v = valor(Coluna{127, 4, true}, en, e);
    EXPECT_DOUBLE_EQ(v.valor, 12345.678);
    EXPECT_EQ(texto(v, QLatin1Char('.')), QStringLiteral("12345.678"));
    EXPECT_EQ(texto(valor(Coluna{127, 4, true}, registro({0, 0, 0, 0}, {-1, -2, -3}), e), QLatin1Char('.')),
              QStringLiteral("-1002.003"));

    // A decimal count outside 0..3 gives an empty field, in its place.
    Escala d;
    // Register 84 = 5 gives a decimal count outside 0..3, so the voltage field is empty. The field
    // still keeps its column in the row.
    d.aplicar(escala({{94, 1}, {83, 2300}, {84, 5}}));
    const auto cols = colunas(lista(2, {100, 122}));
    EXPECT_EQ(linha(*cols, registro({0, 0, 0, 0}, {16384, 16384}), d, QLatin1Char(',')),
              (QStringList{"01/01/1970", "00:00:00", "", "1,000"}));
}

TEST(RegistroMS, WordRuleOfTheScale)
{
    // Register 94 other than 1: sign and magnitude; 0x8005 is -5.
    Escala e;
    e.aplicar(escala({{94, 0}, {83, 0x8000 | 2300}, {84, 1}}));
    EXPECT_EQ(texto(valor(Coluna{100, 4, false}, registro({0, 0, 0, 0}, {16384}), e), QLatin1Char('.')),
              QStringLiteral("-230.0"));
    // With register 94 = 1, the word 0xFFFF is two's complement −1. With 0 decimals, the full
    // scale prints as "−1".
    e.aplicar(escala({{94, 1}, {83, 0xFFFF}, {84, 0}}));
    EXPECT_EQ(texto(valor(Coluna{100, 4, false}, registro({0, 0, 0, 0}, {16384}), e), QLatin1Char('.')),
              QStringLiteral("-1"));
}
