// The digital outputs without their widgets: the variable lists, the nominal
// values and scales, the typed-number readers, the pulse value's encoding,
// the output blocks and frames of the four outputs, and what a box showing a
// stored value rounded stands for.
#include "classic/config/camposlogica.h"   // VncdV
#include "classic/config/frmlcnf.h"   // valorDigitado
#include "classic/config/mapaeelegado.h"
#include "classic/outputs/saidalogica.h"
#include "link/encodings.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace SaidaDigital;

namespace {

// Builds a byte array from int literals, keeping only the low eight bits of each, so expected
// bytes above 127 can be written as plain numbers.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}

// The sixteen bytes that bloco gives for exemplo(). The same array is the payload of every frame
// in FramesOfTheFourOutputs.
const QByteArray kBlocoExemplo = bytes({100, 1, 0, 64, 0, 0, 0, 0, 5, 0, 2, 0, 163, 1, 76, 204});

// The worked example: variable 100, mode 1, close, maximum 100 %, minimum 0 %,
// start 5 s, delay 2 s, hysteresis 1 %, three-phase list, limit 120 %.
ValoresSaida exemplo()
{
    // Every ValoresSaida field is set here, so each test that edits one field still has a block
    // that bloco accepts.
    ValoresSaida v;
    v.vr = 100;
    v.md = 1;
    v.prSnl = 0;
    v.spMx = 100;
    v.spMn = 0;
    v.tpPrt = 5;
    v.tpAts = 2;
    v.hst = 1;
    v.vrVc = 1;
    v.lmIf = 120;
    return v;
}

// An identity lookup passed to textoLinha, so the row texts come back as their untranslated keys.
QString chave(const QString& k)
{
    return k;
}

} // namespace

// ------------------------------------------------------------------ the lists

TEST(SaidaLogica, OffsetsAreTwiceTheRegisterLessHundred)
{
    // A code is twice the register less 100, plus 100: register 106 gives 2 × 6 + 100 = 112, and
    // code 152 gives (152 − 100) / 2 + 100 = 126.
    EXPECT_EQ(OffsetVariavel::deRegistro(106).codigo(), 112);
    EXPECT_EQ(OffsetVariavel::deRegistro(100).codigo(), 100);
    EXPECT_EQ(OffsetVariavel(152).registro(), 126);
    // Code 98 is the disabled entry: it maps to no register and is the last row of both lists.
    EXPECT_EQ(OffsetVariavel::desativada().codigo(), 98);
    EXPECT_FALSE(OffsetVariavel(98).registro());
    EXPECT_TRUE(OffsetVariavel(98).ehDesativada());
}

TEST(SaidaLogica, ListsCarryTheirCodesTextsAndUnits)
{
    const int monofasica[kLinhasMonofasica] = {112, 114, 116, 100, 102, 104, 106, 108, 110, 144, 146, 148, 150,
                                                120, 122, 124, 126, 128, 130, 132, 134, 136, 138, 140, 142, 152,
                                                186, 188, 190, 192, 194, 196, 178, 180, 182, 184, 98};
    // The single-phase list is checked in full, code by code, and so is the three-phase list below
    // it. The streamed index names the row that differs.
    ASSERT_EQ(numeroLinhas(Lista::Monofasica), 37);
    for (int i = 0; i < kLinhasMonofasica; ++i)
        EXPECT_EQ(linhas(Lista::Monofasica)[i].codigo.codigo(), monofasica[i]) << i;
    const int trifasica[kLinhasTrifasica] = {112, 100, 106, 144, 120, 128, 136, 186, 178, 98};
    ASSERT_EQ(numeroLinhas(Lista::Trifasica), 10);
    for (int i = 0; i < kLinhasTrifasica; ++i)
        EXPECT_EQ(linhas(Lista::Trifasica)[i].codigo.codigo(), trifasica[i]) << i;

    const struct {
        Lista lista;
        int linha;
        const char* texto;
    } textos[] = {
        {Lista::Monofasica, 0, "Msg034 I1"},    {Lista::Monofasica, 8, "Msg036 U31"},
        {Lista::Monofasica, 12, "Cos Phi T"},   {Lista::Monofasica, 25, "Msg037"},
        {Lista::Monofasica, 31, "Msg145 ST"},   {Lista::Monofasica, 35, "Msg050 PhiT"},
        {Lista::Monofasica, 36, "Desativada"},  {Lista::Trifasica, 0, "Msg034 "},
        {Lista::Trifasica, 3, "Cos Phi"},       {Lista::Trifasica, 9, "Desativada"},
    };
    // textoLinha builds a row's text from its key and, for some rows, a suffix. The three-phase
    // row 0 keeps the key with a trailing space and no phase name.
    for (const auto& t : textos)
        EXPECT_EQ(textoLinha(linhas(t.lista)[t.linha], chave), QString::fromUtf8(t.texto));

    // linhaDoCodigo gives a row index, or nothing when the code is not in that list. 114 is
    // single-phase only, and 118 is in neither list.
    EXPECT_EQ(linhaDoCodigo(Lista::Monofasica, OffsetVariavel(98)), 36);
    EXPECT_EQ(linhaDoCodigo(Lista::Trifasica, OffsetVariavel(98)), 9);
    EXPECT_EQ(linhaDoCodigo(Lista::Monofasica, OffsetVariavel(112)), 0);
    EXPECT_EQ(linhaDoCodigo(Lista::Trifasica, OffsetVariavel(114)), std::nullopt);
    EXPECT_EQ(linhaDoCodigo(Lista::Monofasica, OffsetVariavel(118)), std::nullopt);
    // Only the list number 2 is tested, and it names no list.
    EXPECT_EQ(listaDe(2), std::nullopt);
}

// ------------------------------------------------------------- nominal values

TEST(SaidaLogica, PowerPrefixChangesAt2500WAnd2500kW)
{
    const struct {
        double watts;
        const char* prefixo;
        double valor;
    } casos[] = {{2499, "", 2499}, {2500, "k", 2.5}, {2499999, "k", 2499.999}, {2500000, "M", 2.5}};
    // The prefix goes to k from 2500 W and to M from 2 500 000 W. The value is divided to match,
    // so 2 499 999 W is 2499.999 k.
    for (const auto& c : casos) {
        // Preset to a non-empty text, so the first case proves the function writes an empty prefix
        // rather than leaving the old one.
        QString prefixo = QStringLiteral("x");
        double valor = 0;
        prefixoPotencia(c.watts, prefixo, valor);
        EXPECT_EQ(prefixo, QString::fromLatin1(c.prefixo)) << c.watts;
        EXPECT_DOUBLE_EQ(valor, c.valor) << c.watts;
    }
}

TEST(SaidaLogica, NominalValuesComeFromPrimaryValuesInKnownUnits)
{
    ConfigImage img;
    img.gIpm = 5;
    img.gUnIpm = 95;
    img.gUpm = 63.5;
    img.gUnUpm = 107;
    // With unit code 95 for the current and 107 for the voltage, the current gets no prefix and
    // the voltage and power get k.
    Nominais n = nominais(img);
    EXPECT_EQ(n.mPfxI, "");
    EXPECT_EQ(n.mPfxU, "k");
    EXPECT_EQ(n.mPfxP, "k");
    // The power is the product of the two primary values: 5 × 63.5 = 317.5.
    EXPECT_DOUBLE_EQ(*n.mPpm, 317.5);
    // The phase-to-phase voltage is the phase value times 1.732: 63.5 × 1.732 = 109.982.
    EXPECT_DOUBLE_EQ(*n.mUpmFF, 109.982);
    EXPECT_EQ(n.mNrFases, 3);

    img.gUpm = 100;
    img.gUnUpm = 95;
    EXPECT_DOUBLE_EQ(*nominais(img).mUpmFF, 173.2);   // 1.732 exactly

    // An unknown unit code of either value: no nominal values at all.
    for (int codigo : {0, 200}) {
        // Unit codes 0 and 200 are tried on each value in turn. The other value is reset to 95
        // afterwards, so each pass breaks only one.
        img.gUnUpm = codigo;
        n = nominais(img);
        EXPECT_FALSE(n.mIpm || n.mUpm || n.mUpmFF || n.mPpm) << codigo;
        img.gUnUpm = 95;
        img.gUnIpm = codigo;
        n = nominais(img);
        EXPECT_FALSE(n.mIpm || n.mUpm || n.mUpmFF || n.mPpm) << codigo;
        img.gUnIpm = 95;
    }
    // gTRcnf 4 makes the network single-phase, while the image's default gives three phases.
    img.gTRcnf = 4;
    EXPECT_EQ(nominais(img).mNrFases, 1);
}

TEST(SaidaLogica, RowsScaleOnTheirNominal)
{
    // 50 A x 200 V: 10 kW per phase.
    ConfigImage img;
    img.gIpm = 50;
    img.gUnIpm = 95;
    img.gUpm = 200;
    img.gUnUpm = 95;
    img.gTRcnf = 1;
    // The same primary values are read once as three-phase and once as single-phase, so the rows
    // that differ show where the phase count enters.
    const Nominais tri = nominais(img);
    img.gTRcnf = 4;
    const Nominais mono = nominais(img);

    const struct {
        Lista lista;
        int linha;
        const Nominais* n;
        double nominal;
        const char* unidade;
    } casos[] = {
        {Lista::Monofasica, 0, &tri, 50, "A"},
        {Lista::Monofasica, 3, &tri, 200, "V"},
        {Lista::Monofasica, 6, &tri, 346.4, "V"},
        {Lista::Monofasica, 12, &tri, 1, "[ ]"},        // Cos Phi T
        {Lista::Monofasica, 13, &tri, 10, "kW"},
        {Lista::Monofasica, 16, &tri, 30, "kW"},        // PT: three phases
        {Lista::Monofasica, 16, &mono, 10, "kW"},       // PT on a single-phase network
        {Lista::Monofasica, 20, &tri, 30, "kvar"},
        {Lista::Monofasica, 24, &mono, 10, "kVA"},
        {Lista::Monofasica, 25, &tri, 100, "Hz"},
        {Lista::Monofasica, 29, &tri, 30, "kW"},
        {Lista::Monofasica, 31, &mono, 10, "kVA"},
        {Lista::Monofasica, 33, &tri, 360, "Graus"},
        {Lista::Monofasica, 36, &tri, 100, ""},
        {Lista::Trifasica, 4, &tri, 10, "kW"},          // per phase, not three times
        {Lista::Trifasica, 8, &tri, 360, "Graus"},
        {Lista::Trifasica, 9, &tri, 100, "%"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(testing::Message() << int(c.lista) << " row " << c.linha);
        const LinhaVariavel& l = linhas(c.lista)[c.linha];
        EXPECT_NEAR(*nominalDe(l, *c.n), c.nominal, 1e-9);
        // A row's scale is 16384 counts per nominal, so a value equal to the nominal is carried as
        // 16384, and 50 A gives 16384 / 50 = 327.68 counts per A.
        EXPECT_NEAR(*escalaDe(l, *c.n), 16384 / c.nominal, 1e-9);
        EXPECT_EQ(unidadeDe(l, *c.n), QString::fromLatin1(c.unidade));
    }

    // No primary values, or a nominal of 0: no scale; the fixed rows keep theirs.
    img.gUnIpm = 0;
    const Nominais sem = nominais(img);
    // With unit code 0 there are no nominal values, so rows scaled on current or power get no
    // scale. Their unit text is still given.
    EXPECT_FALSE(escalaDe(linhas(Lista::Monofasica)[0], sem));
    EXPECT_FALSE(escalaDe(linhas(Lista::Monofasica)[16], sem));
    EXPECT_EQ(unidadeDe(linhas(Lista::Monofasica)[0], sem), "A");
    // The frequency row has a fixed nominal of 100, so its scale is 16384 / 100 = 163.84 even
    // without primary values.
    EXPECT_DOUBLE_EQ(*escalaDe(linhas(Lista::Monofasica)[25], sem), 163.84);
    img.gUnIpm = 95;
    // A zero primary current also leaves the current rows without a scale.
    img.gIpm = 0;
    EXPECT_FALSE(escalaDe(linhas(Lista::Monofasica)[0], nominais(img)));
}

// ------------------------------------------------------------ typed numbers

TEST(SaidaLogica, TypedNumbersTakeTheCommaAsAPoint)
{
    const struct {
        const char* texto;
        double valor;
    } casos[] = {{"12,5", 12.5}, {"12.5", 12.5}, {"1,2,3", 1.2}, {"15 %", 15}, {"", 0},   {"abc", 0},
                 {"-20", -20},   {" 1 8 0", 180}, {"1E2", 100}, {"-1,5e1", -15}, {"&H10", 0}, {"+7", 7}};
    // A comma reads as a point, and reading stops at a second separator or at text. Spaces between
    // digits are skipped, an exponent is taken, and anything unreadable gives 0.
    for (const auto& c : casos)
        EXPECT_DOUBLE_EQ(valorDigitado(QString::fromUtf8(c.texto)), c.valor) << c.texto;
    // An exponent too large for a double gives infinity rather than 0.
    EXPECT_TRUE(std::isinf(valorDigitado(QStringLiteral("1e400"))));
}

TEST(SaidaLogica, ThePulseBoxReadsDigitsAndSeparatorsOnly)
{
    const struct {
        const char* texto;
        double valor;
    } casos[] = {{"12", 12},   {"1,5", 1.5}, {"1.5", 1.5}, {"1.2.3", 1.5}, {"1.000,5", 1.5},
                 {"-5", 5},    {"5 kWh", 5}, {"abc", 0}};
    for (const auto& c : casos) {
        // Preset to −1, so the "abc" case proves VncdV writes 0. The second output, d, is not
        // checked.
        double v = -1;
        int d = 0;
        // The sign and any trailing unit text are dropped, so "-5" and "5 kWh" both give 5.
        VncdV(QString::fromUtf8(c.texto), v, d);
        EXPECT_DOUBLE_EQ(v, c.valor) << c.texto;
    }
}

// ---------------------------------------------------------------- pulse value

TEST(SaidaLogica, PulseValueBytes)
{
    const struct {
        double v;
        std::initializer_list<int> b;
    } casos[] = {
        {0, {0, 0, 0}},         {0.5, {0, 1, 129}},     {255, {0, 255, 0}},       {256, {1, 0, 0}},
        {1500, {5, 220, 0}},    {32767, {127, 255, 0}}, {32768, {64, 0, 1}},      {32769, {64, 0, 1}},
        {40000.7, {78, 32, 1}}, {1000000, {122, 18, 5}}, {0.1, {102, 102, 146}},  {1234.5678, {77, 41, 132}},
    };
    // The three bytes are a high and a low mantissa byte and an exponent byte. Whole values up to
    // 32767 go with exponent 0 (1500 → 5, 220, 0). Larger ones are halved into the mantissa and
    // counted as doublings (1 000 000 = 31250 × 2⁵ → 122, 18, 5). Halvings are counted with 128
    // added: 0.5 = 1 × 2⁻¹ → 0, 1, 129, and 0.1 ≈ 26214 × 2⁻¹⁸ → 102, 102, 146.
    for (const auto& c : casos)
        EXPECT_EQ(bytesPulso(c.v), bytes(c.b)) << c.v;
    // The link's writer gives the same bytes.
    const BytesFloat3 b = DecDH(32768);
    EXPECT_EQ(bytes({b.hi, b.lo, b.e}), bytes({64, 0, 1}));

    // 128 halvings or doublings and more cannot be carried.
    EXPECT_FALSE(bytesPulso(std::ldexp(1.0, 142)));
    // 2¹⁴² would need 16384 × 2¹²⁸, one doubling too many, while 2¹⁴¹ fits as 16384 × 2¹²⁷.
    EXPECT_FALSE(bytesPulso(1e46));
    EXPECT_TRUE(bytesPulso(std::ldexp(1.0, 141)));
    // Below about 2⁻¹²⁷ the mantissa gives up precision to keep the halvings in range, down to a
    // mantissa of 1. 1e-40 is past even that.
    EXPECT_TRUE(bytesPulso(std::ldexp(1.0, -120)));   // exactly 1 x 2^-120
    EXPECT_FALSE(bytesPulso(1e-40));
    EXPECT_FALSE(bytesPulso(std::nan("")));
}

// ----------------------------------------------------------- block and frames

TEST(SaidaLogica, BlockOfTheWorkedExample)
{
    // bloco returns an optional: it holds a value when every field fits its word or byte.
    EXPECT_EQ(bloco(exemplo()), kBlocoExemplo);
}

TEST(SaidaLogica, WordsOfPercentsAndTimes)
{
    const struct {
        double porCento;
        int hi, lo;
    } porCentos[] = {{100, 64, 0}, {12.5, 8, 0}, {10, 6, 102}, {-10, 134, 103}, {180, 115, 51},
                     {-180, 243, 52}, {-100, 192, 0}, {0.5, 0, 81}, {199.99, 127, 254}};
    // A percent word is 163.84 counts per percent, with the sign in the top bit. Positive values
    // are truncated: 10 % → 1638 → 6, 102. A negative fraction comes out one count larger: −10 % →
    // 128 + 1639 → 134, 103.
    for (const auto& c : porCentos) {
        ValoresSaida v = exemplo();
        v.spMx = c.porCento;
        const auto b = bloco(v);
        ASSERT_TRUE(b) << c.porCento;
        // Bytes 3 and 4 of the block carry spMx.
        EXPECT_EQ(b->mid(3, 2), bytes({c.hi, c.lo})) << c.porCento;
    }
    const struct {
        double s;
        int hi, lo;
    } tempos[] = {{2.5, 0, 2}, {300, 1, 44}, {-5, 128, 5}, {-0.5, 128, 0}, {32767.9, 127, 255}};
    // Times are whole seconds with the sign in the top bit, truncated toward zero: 2.5 → 2, and
    // −0.5 → 128, 0 keeps the sign over a zero magnitude.
    for (const auto& c : tempos) {
        ValoresSaida v = exemplo();
        v.tpAts = c.s;
        const auto b = bloco(v);
        ASSERT_TRUE(b) << c.s;
        // Bytes 9 and 10 of the block carry tpAts.
        EXPECT_EQ(b->mid(9, 2), bytes({c.hi, c.lo})) << c.s;
    }
}

TEST(SaidaLogica, ValuesAWordOrByteCannotCarryGiveNoBlock)
{
    const std::function<void(ValoresSaida&)> casos[] = {
        [](ValoresSaida& v) { v.lmIf = 200; },      // 32768 counts
        [](ValoresSaida& v) { v.lmIf = -200.01; },
        [](ValoresSaida& v) { v.tpPrt = 32768; },
        [](ValoresSaida& v) { v.tpAts = -40000; },
        [](ValoresSaida& v) { v.vr = 256; },
        [](ValoresSaida& v) { v.md = 1.5; },
        [](ValoresSaida& v) { v.vrVc = -1; },
        [](ValoresSaida& v) { v.spMx = INFINITY; },
    };
    int i = 0;
    for (const auto& ajuste : casos) {
        ValoresSaida v = exemplo();
        ajuste(v);
        // Each case changes a single field of the example, so an empty block points to that field
        // alone. The index names the failing case.
        EXPECT_FALSE(bloco(v)) << i++;
    }
    // A percent fits while its count stays under 32768: 199.99 × 163.84 ≈ 32766, while 200 gives
    // 32768.
    EXPECT_TRUE(porCentoCabe(-199.99));
    EXPECT_FALSE(porCentoCabe(-200));
    // Times are checked by whole seconds, so −32767.5 fits as 32767.
    EXPECT_TRUE(tempoCabe(-32767.5));
}

TEST(SaidaLogica, FramesOfTheFourOutputs)
{
    const struct {
        int saida;
        QByteArray ram, ee;
    } casos[] = {
        {1, bytes({1, 68, 62, 16, 0, 16}) + kBlocoExemplo + bytes({246, 189}),
         bytes({1, 69, 4, 16, 0, 16}) + kBlocoExemplo + bytes({59, 51})},
        {2, bytes({1, 68, 62, 112, 0, 16}) + kBlocoExemplo + bytes({104, 181}),
         bytes({1, 69, 4, 32, 0, 16}) + kBlocoExemplo + bytes({116, 55})},
        {3, bytes({1, 68, 62, 224, 0, 16}) + kBlocoExemplo + bytes({133, 168}),
         bytes({1, 69, 4, 48, 0, 16}) + kBlocoExemplo + bytes({176, 244})},
        {4, bytes({1, 68, 63, 64, 0, 16}) + kBlocoExemplo + bytes({26, 96}),
         bytes({1, 69, 4, 64, 0, 16}) + kBlocoExemplo + bytes({234, 63})},
    };
    for (const auto& c : casos) {
        const ParametrosSaida& p = parametrosSaida(c.saida);
        // A frame is the address, the command (68 for RAM, 69 for EEPROM), the start address as
        // high and low bytes, the length 0, 16, the block, and two check bytes.
        EXPECT_EQ(quadroBloco(1, 68, p.inicioRam, kBlocoExemplo), c.ram) << c.saida;
        EXPECT_EQ(quadroBloco(1, 69, p.inicioEeprom, kBlocoExemplo), c.ee) << c.saida;
        // Only outputs 1 and 2 have a pulse value.
        EXPECT_EQ(p.comPulso, c.saida <= 2);
    }
    // The pulse frame uses the same layout with command 69, start 0, 103 and a three-byte payload.
    EXPECT_EQ(quadroPulso(1, bytes({5, 220, 0})), bytes({1, 69, 0, 103, 0, 3, 5, 220, 0, 131, 253}));
}

// ------------------------------------------------------ stored values shown

// Every percent word an instrument can hold, read into the image as the
// configuration reader reads it, goes back as the same word. (A negative
// zero, 0x8000, reads as 0 and is not among them.)
TEST(SaidaLogica, EveryPercentWordReadIsWrittenBackAsRead)
{
    using F = DigOutField;
    ConfigImage img;
    for (int sinal = 0; sinal <= 1; ++sinal) {
        // m starts at 1 for negative words, which skips the negative zero.
        for (int m = sinal; m <= 32767; ++m) {
            QByteArray b = bytes({112, 1, 0, 0, 0, 0, 0, 0, 10, 0, 5, 0, 0, 0, 0, 0});
            // The same word is written into all four percent fields at offsets 3, 5, 11 and 14, so
            // one pass checks each of them.
            for (int offset : {3, 5, 11, 14}) {
                b[offset] = char((sinal << 7) | (m >> 8));
                b[offset + 1] = char(m & 0xFF);
            }
            // The block is placed at offset 3 of the buffer given to the reader and is decoded as
            // output 1.
            MapaEeLegado::decodificarSaidaDigital(QByteArray(3, '\0') + b, 1, img);
            ValoresSaida v;
            v.vr = img.digOut(1, F::Vr).toNumber();
            v.md = img.digOut(1, F::Md).toNumber();
            v.prSnl = img.digOut(1, F::PrSnl).toNumber();
            v.spMx = img.digOut(1, F::SpMx).toNumber();
            v.spMn = img.digOut(1, F::SpMn).toNumber();
            v.tpPrt = img.digOut(1, F::TpPrt).toNumber();
            v.tpAts = img.digOut(1, F::TpAts).toNumber();
            v.hst = img.digOut(1, F::Hst).toNumber();
            v.vrVc = img.digOut(1, F::VrVc).toNumber();
            v.lmIf = img.digOut(1, F::LmIf).toNumber();
            // Every field read back must rebuild the exact sixteen bytes, so reading and writing
            // round each word alike. ASSERT stops at the first word that differs.
            ASSERT_EQ(bloco(v), b) << (sinal ? "-" : "") << m;
        }
    }
}

TEST(SaidaLogica, AShownValueStandsForTheStoredValueUntilEdited)
{
    // 410 counts at 163.84 per percent is about 2.5024, which a box shows as "2.5".
    const double lido = 410 * 100 / 16384.0;   // shown 2.5
    ValorMostrado v;
    // valor returns the stored value only while the box still holds the text it was shown with.
    // Otherwise it returns the typed value.
    EXPECT_EQ(v.valor(QStringLiteral("2.5"), 2.5), 2.5);   // nothing shown yet
    v.mostrar(lido, QStringLiteral("2.5"));
    EXPECT_EQ(v.valor(QStringLiteral("2.5"), 2.5), lido);
    // Other text gives the typed value, but the stored value is kept for when the shown text
    // returns.
    EXPECT_EQ(v.valor(QStringLiteral("2.6"), 2.6), 2.6);
    EXPECT_EQ(v.valor(QStringLiteral("2.5"), 2.5), lido);   // the text it was given again
    // editar drops the stored value, so even the original text now gives the typed 2.5 until
    // mostrar is called again.
    v.editar();
    EXPECT_EQ(v.valor(QStringLiteral("2.5"), 2.5), 2.5);
    v.mostrar(lido, QStringLiteral("2.5"));   // shown anew
    EXPECT_EQ(v.valor(QStringLiteral("2.5"), 2.5), lido);
    // An empty optional shown with empty text leaves only the typed value.
    v.mostrar(std::nullopt, QString());        // no stored value behind an empty box
    EXPECT_EQ(v.valor(QString(), 0), 0);
}
