// The field configuration without its screen: typed numbers, entry checks,
// the pulse-value range, and the frames of the field write.
#include "classic/config/camposlogica.h"
#include "core/conv.h"
#include "link/frame.h"

#include <gtest/gtest.h>

using namespace Campos;

namespace {

// Each int is cast to char before it is appended, so values above 127 such as 196 end up as the
// same single byte on any platform.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// A number as the user's locale writes it.
QString dec(const char* texto)
{
    // Swapping '.' for the locale's separator lets an expected number be written once and still
    // match text that the code formats for whichever locale the run uses.
    return QString::fromLatin1(texto).replace(QLatin1Char('.'), conv::decimalSeparator());
}

} // namespace

// Each case pairs the text with the value read and the count of decimal places. Comma and point
// are read alike. Letters do not make lerNumero fail: "abc" still yields 0 with no places.
// decimais is left empty when more places are typed than the instrument counts.
TEST(CamposLeitura, TypedNumbersTakeEitherSeparator)
{
    struct Caso {
        const char* texto;
        double valor;
        std::optional<int> decimais;
    };
    const Caso casos[] = {
        {"12,5", 12.5, 1}, {"1.250", 1.25, 3}, {"7.", 7, 0}, {"abc", 0, 0},
        {"1.2.3", 1.5, 1},                 // every separator starts the places afresh
        {"0.1234", 0.1234, std::nullopt},  // four places: more than the instrument counts
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const auto n = lerNumero(QString::fromLatin1(c.texto));
        ASSERT_TRUE(n);
        EXPECT_DOUBLE_EQ(n->valor, c.valor);
        EXPECT_EQ(n->decimais, c.decimais);
    }
    // Of the inputs shown, only an empty QString yields no number at all.
    EXPECT_FALSE(lerNumero(QString()));
}

// codigoDe takes a text or a number, and the bounds are inclusive. "8" as text within 1..8 gives
// 8. 9 and 0 fall outside 1..8, and 2.5 is not whole. Neither an unset Valor nor an empty text
// gives a code.
TEST(CamposLeitura, CodesOfTheImage)
{
    EXPECT_EQ(codigoDe(Valor("8"), 1, 8), 8);
    EXPECT_EQ(codigoDe(Valor(3), 1, 4), 3);
    EXPECT_FALSE(codigoDe(Valor(9), 1, 8));
    EXPECT_FALSE(codigoDe(Valor(0), 1, 8));
    EXPECT_FALSE(codigoDe(Valor(2.5), 1, 4));
    EXPECT_FALSE(codigoDe(Valor(), 1, 4));
    EXPECT_FALSE(codigoDe(Valor(""), 1, 4));
}

TEST(CamposEntrada, PrimaryCurrent)
{
    struct Caso {
        const char* texto;
        std::vector<Recusa> recusas;
        std::optional<Valor> valor;
        std::optional<int> decimais;
        bool faixa;
    };
    // The columns are the refusals, the value left for the image, the decimals, and whether the
    // pulse range is to be recomputed. Malformed text (Msg084, Msg085) leaves no value. A range
    // refusal (Msg087) keeps the typed text as a text Valor, and a range is computed only for
    // accepted numbers.
    const Caso casos[] = {
        {"12,3,4", {Recusa::Msg084}, std::nullopt, std::nullopt, false},
        {"12a", {Recusa::Msg085}, std::nullopt, std::nullopt, false},
        {"12345", {Recusa::Msg087}, Valor("12345"), std::nullopt, false},    // range; the text stays
        {"1.2345", {Recusa::Msg087}, Valor("1.2345"), std::nullopt, true},   // six characters
        {"0", {}, Valor("0"), std::nullopt, false},                          // typing starts: silent
        {"0,", {Recusa::Msg087}, Valor("0,"), std::nullopt, false},
        {"0,5", {}, Valor(0.5), 1, true},
        {"100", {}, Valor(100), 0, true},
        {"9999", {}, Valor(9999), 0, true},
        {"2,5\r", {}, Valor(2.5), 1, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // tamMax is an out-parameter; the current cases do not check what it receives.
        int tamMax = 0;
        const Checagem r = checarPrimaria(Primaria::Corrente, QString::fromLatin1(c.texto), tamMax);
        EXPECT_EQ(r.recusas, c.recusas);
        EXPECT_EQ(r.valor.has_value(), c.valor.has_value());
        if (r.valor && c.valor) {
            // Valor is compared with == inside EXPECT_TRUE, and its text is streamed so that a
            // failure shows what was kept.
            EXPECT_TRUE(*r.valor == *c.valor) << r.valor->toText().toStdString();
        }
        EXPECT_EQ(r.decimais, c.decimais);
        EXPECT_EQ(r.calcularFaixa, c.faixa);
    }
}

TEST(CamposEntrada, PrimaryVoltageIsCheckedAsItIsWritten)
{
    int tamMax = 0;
    // For the voltage, a stray letter and a trailing carriage return are both Msg086, while the
    // current gives Msg085 for a letter and accepts "2,5\r". Mixed separators stay Msg084 for
    // both.
    EXPECT_EQ(checarPrimaria(Primaria::Tensao, "12a", tamMax).recusas, std::vector{Recusa::Msg086});
    EXPECT_EQ(checarPrimaria(Primaria::Tensao, "1\r", tamMax).recusas, std::vector{Recusa::Msg086});
    EXPECT_EQ(checarPrimaria(Primaria::Tensao, "1,2.3", tamMax).recusas, std::vector{Recusa::Msg084});

    // "0,5" is 0.5 V for the write, so it is 0.5 V for the check too.
    Checagem c = checarPrimaria(Primaria::Tensao, "0,5", tamMax);
    EXPECT_TRUE(c.recusas.empty());
    EXPECT_TRUE(*c.valor == 0.5);
    EXPECT_EQ(c.decimais, 1);
    // The out-parameter is filled here: after "0,5" it holds 5.
    EXPECT_EQ(tamMax, 5);

    // For the voltage "0," passes silently and keeps 0, whereas for the current the same text is
    // refused with Msg087.
    c = checarPrimaria(Primaria::Tensao, "0,", tamMax);   // typing: silent, the value 0 stays
    EXPECT_TRUE(c.recusas.empty());
    EXPECT_TRUE(*c.valor == 0);
    EXPECT_FALSE(c.calcularFaixa);

    c = checarPrimaria(Primaria::Tensao, "13,8", tamMax);
    EXPECT_TRUE(*c.valor == 13.8);
    EXPECT_EQ(c.decimais, 1);

    c = checarPrimaria(Primaria::Tensao, "10000", tamMax);
    EXPECT_EQ(c.recusas, std::vector{Recusa::Msg087});
    // 10000 is refused, yet unlike the malformed texts it remains in the image as the number
    // 10000.
    EXPECT_TRUE(*c.valor == 10000);   // the refused number stays in the image
}

// A number typed too long for a double is refused and never reaches the
// image, which the configuration file could then not hold.
TEST(CamposEntrada, ANumberTooLongForADoubleIsNotKept)
{
    // 400 nines exceed the largest double, about 1.8e308, so no finite value can come of this
    // text.
    const QString longo = QString(400, QLatin1Char('9'));
    int tamMax = 0;
    for (Primaria p : {Primaria::Corrente, Primaria::Tensao}) {
        const Checagem c = checarPrimaria(p, longo, tamMax);
        EXPECT_EQ(c.recusas, std::vector{Recusa::Msg087});
        EXPECT_FALSE(c.valor);
    }
    // The time check refuses the over-long text with Msg086, not Msg087; for the secondary voltage
    // and the pulse value only the missing value is checked.
    const Checagem t = checarTempo(longo);
    EXPECT_EQ(t.recusas, std::vector{Recusa::Msg086});
    EXPECT_FALSE(t.valor);
    for (const Checagem& c : {checarSecundaria(longo), checarPulso(longo, 1.0)})
        EXPECT_FALSE(c.valor);
}

TEST(CamposEntrada, EmptyTextChangesNothing)
{
    // tamMax starts at 5 so that an untouched out-parameter can be told apart from one that was
    // reset by an empty text.
    int tamMax = 5;
    for (const Checagem& c : {checarPrimaria(Primaria::Corrente, "", tamMax), checarSecundaria(""),
                              checarPulso("", 1000.0), checarTempo("")}) {
        EXPECT_FALSE(c.valor);
        EXPECT_TRUE(c.recusas.empty());
        EXPECT_FALSE(c.calcularFaixa);
    }
    EXPECT_EQ(tamMax, 5);
}

TEST(CamposEntrada, IntegrationTimeReadsTheBoxAsTheWriteDoes)
{
    struct Caso {
        const char* texto;
        double valor;
        int recusas;
    };
    // The time is read the same way as it is written, so a value is always present, even for a
    // refusal. The cases show 15 as the top and whole half minutes as the step: "0" and "16" draw
    // one refusal, and "15.7" breaks both rules, so it draws two refusals, both Msg086.
    const Caso casos[] = {
        {"7.5", 7.5, 0}, {"7,5", 7.5, 0}, {"15", 15, 0}, {"0,5", 0.5, 0},
        {"15,5", 15.5, 1},   // not 15 for the check and 15.5 for the write
        {"0", 0, 1}, {"16", 16, 1}, {"abc", 0, 1},
        {"15.7", 15.7, 2},   // above 15 and not whole half minutes: two refusals
        {"7,3", 7.3, 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        const Checagem r = checarTempo(QString::fromLatin1(c.texto));
        ASSERT_TRUE(r.valor);
        EXPECT_DOUBLE_EQ(r.valor->toNumber(), c.valor);
        EXPECT_EQ(int(r.recusas.size()), c.recusas);
        for (Recusa x : r.recusas)
            EXPECT_EQ(x, Recusa::Msg086);
    }
}

TEST(CamposEntrada, SecondaryVoltageAndPulseValue)
{
    // 0.05 is refused, but like the time values it remains as a number.
    Checagem c = checarSecundaria("0,05");
    EXPECT_EQ(c.recusas, std::vector{Recusa::Msg086});
    EXPECT_TRUE(*c.valor == 0.05);
    EXPECT_EQ(checarSecundaria("abc").recusas, std::vector{Recusa::Msg086});
    c = checarSecundaria("115,5");
    EXPECT_TRUE(c.recusas.empty());
    EXPECT_TRUE(*c.valor == 115.5);
    // A value no frame can carry is refused and not kept.
    c = checarSecundaria(QString(90, QLatin1Char('9')));
    EXPECT_EQ(c.recusas, std::vector{Recusa::Msg087});
    EXPECT_FALSE(c.valor);

    // The pulse value is multiplied by the unit factor: 2.5 times 1000 is stored as 2500 Wh.
    c = checarPulso("2.5", 1000.0);
    EXPECT_TRUE(c.recusas.empty());
    EXPECT_TRUE(*c.valor == 2500);
    EXPECT_FALSE(checarPulso("2.5", std::nullopt).valor);   // no unit chosen: nothing to store
    c = checarPulso(QString(90, QLatin1Char('9')), 1000000.0);
    EXPECT_EQ(c.recusas, std::vector{Recusa::Msg087});
    EXPECT_FALSE(c.valor);
}

TEST(CamposFaixa, RangeOfPulseValues)
{
    // The legend begins with the message key passed to CPot, then this single carriage return,
    // then the lower and upper bounds.
    const QString cr(QChar(13));
    struct Caso {
        double ipm, upm;
        int unI, unU;
        double potTot, splMin, splMax;
        QString legenda;
        int unidade;
        bool aviso;
    };
    // In every case potTot is three times current times voltage after the unit codes are applied.
    // 100 A times 220 V times 3 is 66000. With code 107 on both sides, 2 and 13.8 become 2000 A
    // and 13800 V, which gives 82,800,000. In the last case the warning is set and no legend is
    // compared.
    const Caso casos[] = {
        {100, 220, 95, 95, 66000, 13, 66000, "M071" + cr + " .013 kW/h . . .  66 kW/h ", 1, false},
        {1, 57.7, 95, 95, 173.1, 1, 173, "M071" + cr + " 1 W/h . . .  173 W/h ", 0, false},
        {2, 13.8, 107, 107, 82800000, 16560, 82800000, "M071" + cr + " .01656 MW/h . . .  82.8 MW/h ", 2, false},
        {9999, 9999, 107, 107, 3 * 9999e6 * 9999, 0, 0, QString(), 2, true},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.ipm);
        ConfigImage img;
        img.gIpm = c.ipm;
        img.gUpm = c.upm;
        img.gUnIpm = c.unI;
        img.gUnUpm = c.unU;
        const ResultadoFaixa r = CPot(img, "M071");
        ASSERT_EQ(r.estado, ResultadoFaixa::Estado::Faixa);
        // A relative tolerance is used because potTot ranges from about 173 to about 3e11.
        EXPECT_NEAR(r.faixa.potTot, c.potTot, 1e-6 * c.potTot);
        EXPECT_EQ(r.faixa.unidade, c.unidade);
        EXPECT_EQ(r.faixa.aviso, c.aviso);
        if (!c.legenda.isEmpty()) {
            EXPECT_EQ(r.faixa.splMin, c.splMin);
            EXPECT_EQ(r.faixa.splMax, c.splMax);
            EXPECT_EQ(r.faixa.legenda, c.legenda);
        }
    }
}

TEST(CamposFaixa, NothingWithoutBothPrimaryValues)
{
    ConfigImage img;
    img.gIpm = 100;
    // With only the current set, no range is produced. An empty text or "0" for the voltage counts
    // as missing too.
    EXPECT_EQ(CPot(img, "x").estado, ResultadoFaixa::Estado::SemValores);
    img.gUpm = "";
    EXPECT_EQ(CPot(img, "x").estado, ResultadoFaixa::Estado::SemValores);
    img.gUpm = "0";
    EXPECT_EQ(CPot(img, "x").estado, ResultadoFaixa::Estado::SemValores);
    img.gUpm = "12,5";   // a typed text reads as the write reads it
    const ResultadoFaixa r = CPot(img, "x");
    ASSERT_EQ(r.estado, ResultadoFaixa::Estado::Faixa);
    // The text "12,5" is read as 12.5, so the total is 3 × 100 × 12.5 = 3750.
    EXPECT_DOUBLE_EQ(r.faixa.potTot, 3750);
}

TEST(CamposMostrar, PulseValueRows)
{
    struct Caso {
        double wh;
        int unidade;
        const char* texto;
        double fator;
    };
    // linhaPulso picks the unit by size. Below 1000 Wh it uses unit 0 with factor 1. Below
    // 1,000,000 Wh it uses unit 1 with factor 1000. Otherwise it uses unit 2 with factor 1e6. The
    // text always has three places, so 12345678 Wh becomes 12.345678, rounded to "12.346".
    const Caso casos[] = {
        {0, 0, "0.000", 1}, {999, 0, "999.000", 1}, {1500, 1, "1.500", 1000},
        {999999, 1, "999.999", 1000}, {1000000, 2, "1.000", 1e6}, {12345678, 2, "12.346", 1e6},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.wh);
        const auto l = linhaPulso(c.wh);
        ASSERT_TRUE(l);
        EXPECT_EQ(l->unidade, c.unidade);
        EXPECT_EQ(l->texto, dec(c.texto));
        EXPECT_EQ(l->fator, c.fator);
    }
    // A negative pulse value yields no row.
    EXPECT_FALSE(linhaPulso(-1));
    // textoPrimario shows exactly the requested places, and with 0 places there is no separator.
    // Four places is more than it accepts.
    EXPECT_EQ(textoPrimario(10, 3), dec("10.000"));
    EXPECT_EQ(textoPrimario(100, 0), "100");
    EXPECT_EQ(textoPrimario(2.5, 1), dec("2.5"));
    EXPECT_FALSE(textoPrimario(10, 4));
}

TEST(CamposEscrita, Float3BytesAsTheInstrumentsExpectThem)
{
    struct Caso {
        double v;
        QByteArray b;
    };
    // The first two bytes are the mantissa, high byte first: 9·256+196 = 2500. A third byte of 129
    // means one halving, so 0.5 is a mantissa of 1 and 2.5 a mantissa of 5. A third byte of 2
    // scales up, so 100000 is 25000 (97·256+168) times 4. The top bit of the first byte carries
    // the sign for -50.
    const Caso casos[] = {
        {0, bytes({0, 0, 0})},           {5, bytes({0, 5, 0})},          {2500, bytes({9, 196, 0})},
        {0.5, bytes({0, 1, 129})},       {2.5, bytes({0, 5, 129})},      {57.7, bytes({115, 102, 137})},
        {0.1, bytes({102, 102, 146})},   {100000, bytes({97, 168, 2})},  {65536, bytes({64, 0, 2})},
        {900, bytes({3, 132, 0})},       {-50, bytes({128, 50, 0})},
        // decimal arithmetic noise: 0.1 kWh is 100 Wh, not 99.999...
        {0.1 * 1000, bytes({0, 100, 0})}, {0.7 * 3, bytes({0x43, 0x33, 141})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(bytesFloat3(c.v), c.b);
    }
    // 1e90 is too large and 1e-80 too small for the three bytes, so neither has an encoding.
    EXPECT_FALSE(bytesFloat3(1e90));
    EXPECT_FALSE(bytesFloat3(1e-80));
}

TEST(CamposEscrita, TheNineBlocks)
{
    ValoresCampo v;
    v.ipm = 2500;
    v.decI = 1;
    v.unI = 107;
    v.unU = 95;
    v.upm = 220;
    v.decU = 0;
    v.usc = 115;
    v.cpEng = 4;
    v.trCnf = 3;
    v.spl = 2500;
    v.tmpInt = 7.5;
    // Blocks are numbered from 1, and the write order does not follow the addresses (58, 67, 61,
    // …). Block 5 holds decI then decU. Block 9 holds the time in half seconds: 7.5 × 120 = 900 =
    // 3·256+132.
    const QByteArray esperado[kPassosEscrita] = {
        bytes({9, 196, 0}), bytes({107, 95}), bytes({0, 220, 0}), bytes({0, 115, 0}), bytes({1, 0}),
        bytes({4}),         bytes({3}),       bytes({9, 196, 0}), bytes({3, 132, 0}),   // 900 half seconds
    };
    const int enderecos[kPassosEscrita] = {58, 67, 61, 72, 64, 76, 108, 103, 155};
    for (int p = 1; p <= kPassosEscrita; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(dadosBloco(p, v), esperado[p - 1]);
        EXPECT_EQ(enderecoBloco(p).endereco, enderecos[p - 1]);
        EXPECT_EQ(enderecoBloco(p).bytes, esperado[p - 1].size());
    }
    // With every field present and encodable, validar returns no refusal.
    EXPECT_FALSE(validar(v));

    // What a frame cannot carry.
    ValoresCampo r = v;
    // Without decI, both the current block (1) and the decimals block (5) have no data.
    r.decI.reset();
    EXPECT_FALSE(dadosBloco(1, r));
    EXPECT_FALSE(dadosBloco(5, r));
    EXPECT_EQ(validar(r), Recusa::Msg087);
    r = v;
    // A value of 300 does not fit the single byte of block 6.
    r.cpEng = 300;
    EXPECT_EQ(validar(r), Recusa::Msg087);
    r = v;
    r.spl = 1e90;
    EXPECT_FALSE(dadosBloco(8, r));
    EXPECT_EQ(validar(r), Recusa::Msg087);
}

TEST(CamposEscrita, Frames)
{
    // The frame holds the address 7, function 69, the start address 103 of block 8 as two bytes,
    // the count 3, the data, and then two CRC bytes, for 11 bytes in all.
    const QByteArray q = quadroEscrita(7, 8, bytes({9, 196, 0}));
    EXPECT_EQ(q.left(9), bytes({7, 69, 0, 103, 0, 3, 9, 196, 0}));
    EXPECT_EQ(q.size(), 11);
    EXPECT_TRUE(crcMatches(q));
    EXPECT_EQ(quadroAplicar(7), withCrc(bytes({7, 72, 0})));
    // The field read asks for 60 bytes starting at address 58, which covers every block from 58 up
    // to 117.
    EXPECT_EQ(quadroLeituraCampos(7), withCrc(bytes({7, 67, 0, 58, 0, 60})));
}

TEST(CamposEscrita, HardwareAndFieldsFromTheFieldBlock)
{
    // Reply: address, 67, count, memory 58..117, CRC.
    QByteArray mem(60, '\0');
    // put converts an instrument address into an offset in mem, which starts at address 58.
    auto put = [&](int addr, QByteArray b) { mem.replace(addr - 58, b.size(), b); };
    put(58, bytes({9, 196, 0}));    // 2500 A
    put(61, bytes({0x35, 0xE8, 0}));   // 13800 V
    put(64, bytes({1, 1}));
    put(67, bytes({107, 107}));
    put(69, bytes({0, 1, 0}));      // secondary current 1 A
    put(72, bytes({0, 115, 0}));
    put(76, bytes({6}));
    put(79, bytes({0, 220, 0}));
    put(103, bytes({9, 196, 0}));
    put(108, bytes({3, 3}));
    // The reply is laid out as address, function 67, byte count, the 60 memory bytes, and then the
    // CRC.
    const QByteArray resposta = withCrc(bytes({1, 67, 60}) + mem);

    // The hardware values come from addresses 69, 79 and the second byte of the 108..109 pair.
    const Hardware h = decodificarHardware(resposta);
    EXPECT_EQ(h.isc, 1);
    EXPECT_EQ(h.ucl, 220);
    EXPECT_EQ(h.trhd, 3);

    ConfigImage img;
    img.gTmpInt = 15;
    FatoresCampos f;
    // Unit code 107 divides the stored values by 1000: 2500 A becomes 2.5 and 13800 V becomes
    // 13.8. The decimals block {1,1} sets gDecI to 1.
    decodificarCampos(resposta, img, f);
    EXPECT_TRUE(img.gIpm == 2.5);
    EXPECT_TRUE(img.gUpm == 13.8);
    EXPECT_TRUE(img.gDecI == 1);
    EXPECT_TRUE(img.gUnIpm == 107);
    EXPECT_TRUE(img.gIsc == 1);
    EXPECT_TRUE(img.gUcl == 220);
    EXPECT_TRUE(img.gUsc == 115);
    EXPECT_TRUE(img.gCpEng == 6);
    EXPECT_TRUE(img.gSpl == 2500);
    EXPECT_TRUE(img.gTRcnf == 3);
    EXPECT_TRUE(img.gTRhd == 3);
    EXPECT_TRUE(img.gTmpInt == 15);   // not in the block: left as it was

    // An unknown unit code keeps the factor known before, 1 when none was.
    put(67, bytes({0, 0}));
    const QByteArray outra = withCrc(bytes({1, 67, 60}) + mem);
    decodificarCampos(outra, img, f);
    EXPECT_TRUE(img.gIpm == 2.5);
    FatoresCampos nenhum;
    decodificarCampos(outra, img, nenhum);
    EXPECT_TRUE(img.gIpm == 2500);
}
