// The event memory logic: addresses, requests, packed times, lists, the
// scale, the decoding of records into CSV rows and view lines, the dump lines.
#include "classic/events/eventoslogica.h"
#include "app/indicationhistoryfile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>

using namespace Eventos;

namespace {
// Each int is cut to a char, so 255 and 0xFF both give the byte 0xFF; the frames below are written
// as unsigned byte values this way.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x));
    return b;
}
// A single tab, the separator that linhaVisao and linhaBytes put between fields.
const QString T = QString(QChar(9));

// A 14-byte record reply around the record bytes.
QByteArray respostaRegistro(std::initializer_list<int> registro)
{
    // The record bytes land at offsets 4 to 11 of a 14-byte reply, behind four header bytes and
    // ahead of two bytes in the CRC's place; PackedTimes relies on this when it overwrites bytes 4
    // to 7.
    QByteArray r = bytes({1, 65, 6, 4});
    r += bytes(registro);
    r += bytes({0xAA, 0xBB});
    return r;
}
} // namespace

TEST(EventosLogica, AddressesOfPositions)
{
    struct Caso { int ponteiro; long long pos; int esperado; };
    // The expected addresses step back 4 words per position from the pointer and wrap modulo
    // 32768: 0 - 4 gives 32764, and 100 - 4 * 8192 = -32668 gives 100. A pointer past the ring is
    // reduced too: 40000 - 4 = 39996 gives 7228.
    for (const Caso c : {Caso{0, 1, 32764}, Caso{100, 8192, 100}, Caso{40000, 1, 7228}, Caso{32767, 1, 32763},
                         Caso{100, 1, 96}, Caso{0, 0, 0}})
        EXPECT_EQ(enderecoRegistro(c.ponteiro, c.pos), c.esperado) << c.ponteiro << " " << c.pos;
    // The address 32764 goes out high byte first, 127 and 252, followed by the word count 0, 4.
    EXPECT_EQ(pedidoRegistro(1, enderecoRegistro(0, 1)), bytes({1, 65, 6, 127, 252, 0, 4}));
    // The single-record read of the test screen wraps within 0..65535.
    EXPECT_EQ(enderecoLeitura(4660, 1), 4656);
    EXPECT_EQ(pedidoRegistro(7, 4656), bytes({7, 65, 6, 18, 48, 0, 4}));
    // 2 - 4 = -2 wraps to 65534, and a negative position steps forward instead: 500 + 4 = 504.
    EXPECT_EQ(enderecoLeitura(2, 1), 65534);
    EXPECT_EQ(pedidoRegistro(1, 65534), bytes({1, 65, 6, 255, 254, 0, 4}));
    EXPECT_EQ(enderecoLeitura(500, 0), 500);
    EXPECT_EQ(enderecoLeitura(500, -1), 504);
    EXPECT_EQ(enderecoLeitura(0, 100000), 65536 - 400000 % 65536);
    // Any position gives its address, however far it lies.
    struct Longe { long long pos; int esperado; };
    // The expected values follow from the position modulo 16384 alone, since 4 * 16384 is 65536.
    // LLONG_MAX leaves 16383, and 2 - 65532 wraps to 6. Both 5 * 10^18 and LLONG_MIN are multiples
    // of 16384, so each leaves the address at 2.
    for (const Longe c : {Longe{5000000000000000000, 2}, Longe{LLONG_MAX, 6}, Longe{LLONG_MIN, 2},
                          Longe{LLONG_MIN + 1, 65534}, Longe{-5000000000000000001, 6}})
        EXPECT_EQ(enderecoLeitura(2, c.pos), c.esperado) << c.pos;
}

TEST(EventosLogica, TypedPositions)
{
    // Within 10^18 either way the whole part, toward zero; beyond it the
    // remainder modulo 65536, the same address.
    struct Caso { double numero; long long pos; };
    // 123456789012345678.0 has no exact double, so the nearest one, ...680, is expected. 10^19 =
    // 2^19 * 5^19 is a multiple of 65536 and gives 0. A huge negative number gives a non-negative
    // remainder: 32512 is 65536 - 33024.
    for (const Caso c : {Caso{12.7, 12}, Caso{-3.9, -3}, Caso{-0.0, 0}, Caso{1e18, 1000000000000000000},
                         Caso{-1e18, -1000000000000000000}, Caso{123456789012345678.0, 123456789012345680},
                         Caso{1e19, 0}, Caso{-1e19, 0}, Caso{1234567890123456789.0, 33024},
                         Caso{-1234567890123456789.0, 32512}, Caso{12345678901234567891.0, 2048},
                         Caso{9223372036854775808.0, 0}, Caso{1e308, 0}, Caso{-1e308, 0},
                         Caso{HUGE_VAL, 0}, Caso{-HUGE_VAL, 0}})
        EXPECT_EQ(posicaoLeitura(c.numero), c.pos) << c.numero;
}

TEST(EventosLogica, RequestsAndPointer)
{
    // Function 3 reading from register 295 (1, 39), with the register count as the last byte.
    EXPECT_EQ(pedidoInfo(1, 21), bytes({1, 3, 1, 39, 0, 21}));
    EXPECT_EQ(pedidoInfo(9, 10), bytes({9, 3, 1, 39, 0, 10}));
    // Register 80 with 69 registers, whose 138 data bytes match the scale reply built by
    // respostaEscala.
    EXPECT_EQ(pedidoEscala(1), bytes({1, 3, 0, 80, 0, 69}));
    EXPECT_EQ(pedidoTabela(1), bytes({1, 67, 3, 0, 0, 122}));
    EXPECT_EQ(pedidoReset(1), bytes({1, 65, 7}));
    // The pointer is bytes 3 and 4 read big-endian and unsigned, so 255, 255 gives 65535 rather
    // than -1.
    EXPECT_EQ(ponteiro(bytes({1, 3, 42, 127, 252})), 32764);
    EXPECT_EQ(ponteiro(bytes({1, 3, 42, 255, 255})), 65535);
}

TEST(EventosLogica, PackedTimes)
{
    struct Caso { std::initializer_list<int> b; const char* data; const char* hora; };
    // The time is the record's four bytes read big-endian: 23, 7, 192, 101 is 0x1707C065 =
    // 386383973, the value codificar gives for the same date below. All ones yields a year of 110,
    // printed with three digits, so the date text is not limited to two.
    const Caso casos[] = {{{23, 7, 192, 101}, "25/12/09", "13:45:30"},
                          {{255, 255, 255, 255}, "26/12/110", "00:49:56"},
                          {{0, 0, 0, 0}, "00/00/00", "00:00:00"}};
    for (const Caso& c : casos) {
        // replace puts the four time bytes at offsets 4 to 7, the start of the record in the
        // reply.
        const RegistroEvento r = RegistroEvento::daResposta(respostaRegistro({0, 0, 0, 0, 0, 0, 0, 0}).replace(4, 4, bytes(c.b)));
        const CodTempoEvento t = CodTempoEvento::decodificar(r.tempo);
        EXPECT_EQ(t.data(), c.data);
        EXPECT_EQ(t.hora(), c.hora);
    }
    EXPECT_EQ(CodTempoEvento::codificar(9, 12, 25, 13, 45, 30), 386383973u);
    // data takes the separator to use; without one it writes slashes, as in the cases above.
    EXPECT_EQ(CodTempoEvento::decodificar(386383973u).data(QStringLiteral(" / ")), "25 / 12 / 09");
}

TEST(EventosLogica, RecordFieldsAreUnsigned)
{
    // The value bytes 0xFF, 0xFE must come out as 65534, not -2, and the type 255 as 255.
    const RegistroEvento r = RegistroEvento::daResposta(respostaRegistro({0, 0, 0, 1, 21, 255, 0xFF, 0xFE}));
    EXPECT_EQ(r.tempo, 1u);
    EXPECT_EQ(r.evento, 21);
    EXPECT_EQ(r.tipo, 255);
    // The record counts as empty here though its event is 21, so the type 255 is enough for vazio
    // in this case.
    EXPECT_TRUE(r.vazio());
    EXPECT_EQ(r.valor, 65534);
}

TEST(EventosLogica, VariableListsAreClampedToTheReply)
{
    auto tabela = [](int n, std::initializer_list<int> codigos) {
        // A reply of 127 bytes with the entry count at byte 4 and one code every 6 bytes from byte
        // 5.
        QByteArray r(127, '\0');
        r[0] = 1;
        r[1] = 67;
        r[4] = char(n);
        int e = 0;
        for (int c : codigos)
            r[5 + 6 * e++] = char(c);
        return r;
    };
    // Only the first 3 of the 4 codes are taken, since the count says 3. The list has at least 41
    // slots, and all the rest stay zero.
    ListaVarEvento l = listaDaTabela(tabela(3, {106, 107, 108, 109}));
    EXPECT_EQ(l[0], 106);
    EXPECT_EQ(l[1], 107);
    EXPECT_EQ(l[2], 108);
    for (int k = 3; k <= 40; ++k)
        EXPECT_EQ(l[std::size_t(k)], 0) << k;
    l = listaDaTabela(tabela(0, {106}));
    EXPECT_EQ(l, ListaVarEvento{});
    // A count of 255 is clamped to the 20 entries that fit before the CRC. Entry 19 sits at byte
    // 119, and byte 125, where a 21st would start, is left out.
    QByteArray cheia = tabela(255, {});
    for (int e = 0; e < 20; ++e)
        cheia[5 + 6 * e] = char(100 + e);
    cheia[5 + 6 * 20] = char(77);   // past the table: CRC bytes
    l = listaDaTabela(cheia);
    EXPECT_EQ(l[19], 119);
    EXPECT_EQ(l[20], 0);

    auto bloco = [](int n) {
        // A 47-byte reply holds three header bytes, 21 registers from 295 and the CRC, the size
        // pedidoInfo(..., 21) asks for. The count is the low byte of register 296, and each code
        // is the low byte of one register, so the 0x5A high bytes are ignored.
        QByteArray r(47, '\0');
        r[6] = char(n);
        r[5] = char(0x77);   // high byte of register 296, not examined
        for (int k = 0; k < 19; ++k) {
            r[7 + 2 * k] = char(0x5A);
            r[8 + 2 * k] = char(100 + k);
        }
        return r;
    };
    l = listaDoBloco(bloco(3));
    EXPECT_EQ(l[0], 100);
    EXPECT_EQ(l[1], 101);
    EXPECT_EQ(l[2], 102);
    EXPECT_EQ(l[3], 0);
    // A count of 30 is clamped to the 19 codes the block can hold.
    l = listaDoBloco(bloco(30));
    EXPECT_EQ(l[18], 118);
    EXPECT_EQ(l[19], 0);
}

namespace {
// A scale reply with registers 80.. given as (high, low) byte pairs.
QByteArray respostaEscala(const std::map<int, std::pair<int, int>>& regs)
{
    // 143 bytes is 3 header bytes, 69 registers of two bytes each and the CRC; register n lands at
    // offset 3 + 2 * (n - 80).
    QByteArray r(143, '\0');
    r[0] = 1;
    r[1] = 3;
    r[2] = char(138);
    for (const auto& [reg, hl] : regs) {
        r[3 + 2 * (reg - 80)] = char(hl.first);
        r[4 + 2 * (reg - 80)] = char(hl.second);
    }
    return r;
}
} // namespace

TEST(EventosLogica, ScaleRead)
{
    // 5000 (0x1388), 1 decimal, A; 1150 (0x047E), 1 decimal, kV; 6000, 1, MW; energy 6.
    EscalaEvento e;
    // Each factor is the raw value divided by 10 to its decimals and by 16384: 5000 / 10 / 16384 =
    // 0.030518 for current, 1150 / 10 / 16384 = 0.0070190 for voltage, 6000 / 10 / 16384 for
    // power. FtUL is the voltage factor times the square root of 3, 0.012157. The return value is
    // register 97, and the reactive and apparent units follow the power prefix.
    auto r = LerVar(respostaEscala({{80, {0x13, 0x88}}, {81, {0, 1}}, {82, {0, 0}}, {83, {0x04, 0x7E}}, {84, {0, 1}},
                                    {85, {0, 3}}, {86, {0x17, 0x70}}, {87, {0, 1}}, {88, {0, 6}}, {97, {0, 6}}}),
                    e);
    ASSERT_TRUE(r);
    EXPECT_EQ(*r, 6);
    EXPECT_NEAR(e.FtI, 0.030518, 1e-6);
    EXPECT_NEAR(e.FtU, 0.0070190, 1e-7);
    EXPECT_NEAR(e.FtUL, 0.012157, 1e-6);
    EXPECT_NEAR(e.FtP, 600.0 / 16384, 1e-9);
    EXPECT_EQ(e.DecI, 1);
    EXPECT_EQ(e.UnI, "A");
    EXPECT_EQ(e.UnU, "kV");
    EXPECT_EQ(e.UnP, "MW");
    EXPECT_EQ(e.UnQ, "Mvar");
    EXPECT_EQ(e.UnS, "MVA");

    // Exponent 6 gives current and voltage no unit: the texts stay.
    r = LerVar(respostaEscala({{82, {0, 6}}, {85, {0, 6}}, {88, {0, 9}}}), e);
    EXPECT_EQ(e.UnI, "A");
    EXPECT_EQ(e.UnU, "kV");
    EXPECT_EQ(e.UnP, "MW");

    // Register 94 = 1: two's complement. FFFF is -1, 8000 is -32768.
    r = LerVar(respostaEscala({{94, {0, 1}}, {80, {0xFF, 0xFF}}, {83, {0x80, 0x00}}, {97, {0xFF, 0xFF}}}), e);
    // Register 81 is zero in this reply, so the raw -1 and -32768 are divided by 16384 only.
    EXPECT_NEAR(e.FtI, -1.0 / 16384, 1e-12);
    EXPECT_NEAR(e.FtU, -32768.0 / 16384, 1e-12);
    EXPECT_EQ(*r, -1);
    // Any other format (even one with the top bit set): sign and magnitude.
    r = LerVar(respostaEscala({{94, {0x80, 0x01}}, {80, {0xFF, 0xFF}}, {83, {0x80, 0x00}}}), e);
    // In sign and magnitude, 0xFFFF is -32767 and 0x8000 is minus zero, which compares equal to
    // 0.0.
    EXPECT_NEAR(e.FtI, -32767.0 / 16384, 1e-12);
    EXPECT_EQ(e.FtU, 0.0);
}

TEST(EventosLogica, NonFiniteFactorEndsTheScaleRead)
{
    EscalaEvento e;
    e.FtI = 7;
    e.FtU = 8;
    // Voltage decimals -400 (sign and magnitude 0x8190): 10^-400 is 0, and the
    // factor of the voltage is no number. The current is taken, nothing after it.
    const auto r = LerVar(respostaEscala({{80, {0x13, 0x88}}, {81, {0, 3}}, {83, {0x04, 0x7E}}, {84, {0x81, 0x90}},
                                          {85, {0, 3}}, {97, {0, 6}}}),
                          e);
    // The factor of the current comes from decimals 3. DecU already holds -400 while FtU keeps its
    // earlier 8, so the decimals are stored before the factor is rejected.
    EXPECT_FALSE(r);
    EXPECT_NEAR(e.FtI, 5000.0 / 1000 / 16384, 1e-12);
    EXPECT_EQ(e.FtU, 8);
    EXPECT_EQ(e.DecU, -400);
    EXPECT_EQ(e.UnU, "kV");
}

TEST(EventosLogica, ScalePerLookup)
{
    EscalaEvento e;
    e.FtI = 0.5;
    e.DecI = 2;
    e.UnI = QStringLiteral("A");
    e.FtP = 0.01;
    e.DecP = 1;
    e.UnP = QStringLiteral("kW");
    e.UnQ = QStringLiteral("kvar");
    e.UnS = QStringLiteral("kVA");
    struct Caso { int codigo; const char* nome; double fator; int dec; const char* unidade; };
    // The totals DPT, DQT and DST take three times the power factor, 0.03 from FtP 0.01, with the
    // power decimals; DI1 takes the current scale unchanged.
    const Caso casos[] = {{139, "Phi1", 360.0 / 16384, 2, "Deg "}, {143, "DI1", 0.5, 2, "A"},
                          {146, "DPT", 0.03, 1, "kW"},         {147, "DQT", 0.03, 1, "kvar"},
                          {148, "DST", 0.03, 1, "kVA"},        {127, "EPC", 1, 0, ""},
                          {128, "", 1, 0, ""},                 {0, "", 1, 0, ""},
                          {122, "FP1", 1.0 / 16384, 3, " "},   {126, "f", 100.0 / 16384, 2, " "}};
    for (const Caso& c : casos) {
        // The preset of 99, 9 and "x" lets each case prove the lookup set all three fields. This
        // holds also for codes 0 and 128, which give no name, factor 1 and no decimals.
        EscalaAtual a{99, 9, QStringLiteral("x")};
        EXPECT_EQ(Var_Vnc(c.codigo, e, a), c.nome) << c.codigo;
        EXPECT_NEAR(a.fator, c.fator, 1e-12) << c.codigo;
        EXPECT_EQ(a.decimais, c.dec) << c.codigo;
        EXPECT_EQ(a.unidade, c.unidade) << c.codigo;
    }
}

TEST(EventosLogica, RecordsAsRowsAndViewLines)
{
    EscalaEvento e;
    e.FtP = 0.01;
    e.DecP = 1;
    e.UnP = QStringLiteral("kW");
    e.UnQ = QStringLiteral("kvar");
    e.UnS = QStringLiteral("kVA");
    e.FtI = 0.001;
    e.DecI = 4;
    e.UnI = QStringLiteral("A");
    ListaVarEvento lista{};
    // Event n reads its variable from slot n - 1: event 1 is FP1, 2 is f, 3 PT, 4 QT, 5 ST and 6
    // I1.
    const int codigos[] = {122, 126, 113, 117, 121, 106};
    for (int i = 0; i < 6; ++i)
        lista[std::size_t(i)] = std::uint8_t(codigos[i]);
    EscalaAtual atual;
    const Decodificacao d{lista, e, atual, QLatin1Char('.')};
    const QString data = QStringLiteral("25/12/09"), hora = QStringLiteral("13:45:30");
    const QString dv = QStringLiteral("25 / 12 / 09"), hv = QStringLiteral("13 : 45 : 30");
    struct Caso {
        int ev, tipo, valor;
        QStringList csv;   // after the address field
        QString visao;     // after the address prefix
    };
    // Values are the raw value times the entry's factor: 16384 / 16384 = 1.000 for FP1, 9830 * 100
    // / 16384 = 59.998 shown as 60.00, and 1000 * 0.03 = 30.0 for PT. Events with no listed
    // variable, here 0, 21, 62 and 71, give only date, time and number in the row. Events 60 and
    // 61 show a space instead of a leading zero in the view.
    const std::vector<Caso> casos = {
        {1, 17, 16384, {data, hora, "001", "FP1   [   ] ", "1.000", "> Max Normal ", " SD 1 "},
         dv + T + hv + T + "001" + T + "FP1" + T + "017" + T + "16384" + T + "0001" + T + "1.000  " + T + "> Max Normal " + T + " SD 1 "},
        {1, 41, 8192, {data, hora, "001", "FP1   [   ] ", "0.500", "> Max Ativa  ", " SD 2 "},
         dv + T + hv + T + "001" + T + "FP1" + T + "041" + T + "8192" + T + "0001" + T + "0.500  " + T + "> Max Ativa  " + T + " SD 2 "},
        {2, 14, 9830, {data, hora, "002", "f   [   ] ", "60.00", "< Min Pico   ", " SD N "},
         dv + T + hv + T + "002" + T + "f" + T + "014" + T + "9830" + T + "0060" + T + "60.00  " + T + "< Min Pico   " + T + " SD N "},
        {3, 5, 1000, {data, hora, "003", "PT   [ kW ] ", "30.0", " SD N "},
         dv + T + hv + T + "003" + T + "PT" + T + "005" + T + "1000" + T + "0030" + T + "30.0 kW" + T + " SD N "},
        {4, 3, 1000, {data, hora, "004", "QT   [ kvar ] ", "30.0", " SD N "},
         dv + T + hv + T + "004" + T + "QT" + T + "003" + T + "1000" + T + "0030" + T + "30.0 kvar" + T + " SD N "},
        {5, 49, 1000, {data, hora, "005", "ST   [ kVA ] ", "30.0", "> Max Normal "},
         dv + T + hv + T + "005" + T + "ST" + T + "049" + T + "1000" + T + "0030" + T + "30.0 kVA" + T + "> Max Normal " + T},
        // Decimals 4: no value text.
        {6, 17, 1000, {data, hora, "006", "I1   [ A ] ", "> Max Normal ", " SD 1 "},
         dv + T + hv + T + "006" + T + "I1" + T + "017" + T + "1000" + T + "0001" + T + " A" + T + "> Max Normal " + T + " SD 1 "},
        {60, 0, 5, {data, hora, "060", "", "", " Instrumento foi energizado"}, dv + T + hv + T + " 60" + T + " Instrumento foi energizado"},
        {61, 17, 5, {data, hora, "061", "", "", " Instrumento foi desenergizado"}, dv + T + hv + T + " 61" + T + " Instrumento foi desenergizado"},
        {0, 0, 10, {data, hora, "000"}, dv + T + hv + T + "000" + T + T + "000" + T + "0010" + T + "0010" + T + "10 " + T + " SD N "},
        {21, 1, 10, {data, hora, "021"}, dv + T + hv + T + "021" + T + T + "001" + T + "0010" + T + "0010" + T + "10 " + T + "> Max Normal " + T + " SD N "},
        {62, 0, 10, {data, hora, "062"}, dv + T + hv + T + "062" + T + T + "000" + T + "0010" + T + "0010" + T + "10 " + T + " SD N "},
        {71, 112, 10, {data, hora, "071"}, dv + T + hv + T + "071" + T + T + "112" + T + "0010" + T + "0010" + T + "10 " + T},
        {255, 255, 65535, {"", "", "", "", "", "Não Possui Evento"}, "Não Possui Evento"},
        // An empty record of an entry still carries the entry's fields.
        {3, 255, 1000, {"", "", "", "", "", "Não Possui Evento", "PT   [ kW ] ", "30.0"}, "Não Possui Evento"},
    };
    for (const Caso& c : casos) {
        const RegistroEvento r{CodTempoEvento::codificar(9, 12, 25, 13, 45, 30), c.ev, c.tipo, c.valor};
        // The address is printed in upper-case hex without padding, 0x1F0 as "1F0 - ".
        EXPECT_EQ(camposCsv(0x1F0, r, d), QStringList{"1F0 - "} + c.csv) << c.ev << " " << c.tipo;
        EXPECT_EQ(linhaVisao(0x1F0, r, d), "1F0 - " + T + c.visao) << c.ev << " " << c.tipo;
    }
}

TEST(EventosLogica, RowsWithEitherSeparator)
{
    EscalaEvento e;
    ListaVarEvento lista{};
    lista[0] = 122;
    EscalaAtual atual;
    const RegistroEvento r{CodTempoEvento::codificar(9, 12, 25, 13, 45, 30), 1, 17, 8192};
    const IndicationHistoryFile pv(QLatin1Char(';'), QLatin1Char(','));
    // A ';' field separator goes with ',' as the decimal mark, turning 0.500 into "0,500". Every
    // field, the last included, is followed by the separator.
    EXPECT_EQ(pv.textoCampos(camposCsv(0x7FFC, r, Decodificacao{lista, e, atual, QLatin1Char(',')})),
              "7FFC - ;25/12/09;13:45:30;001;FP1   [   ] ;0,500;> Max Normal ; SD 1 ;");
    const IndicationHistoryFile v(QLatin1Char(','), QLatin1Char('.'));
    EXPECT_EQ(v.textoCampos(camposCsv(0x7FFC, r, Decodificacao{lista, e, atual, QLatin1Char('.')})),
              "7FFC - ,25/12/09,13:45:30,001,FP1   [   ] ,0.500,> Max Normal , SD 1 ,");
    EXPECT_EQ(v.textoCampos(cabecalhoCsv()), "Endereço,Data,Hora,Evento,Variável,Valor,Descrição,Saída Digital,");
}

TEST(EventosLogica, RawRecordBytes)
{
    const QByteArray r = respostaRegistro({10, 255, 0, 1, 2, 17, 100, 200});
    // Only the eight record bytes, offsets 4 to 11, appear. Each is written as two hex digits or
    // three decimal digits, followed by ", " and a tab.
    EXPECT_EQ(linhaBytes(0x1230, r, true),
              "1230 - " + T + "0A, " + T + "FF, " + T + "00, " + T + "01, " + T + "02, " + T + "11, " + T + "64, " + T + "C8, " + T);
    EXPECT_EQ(linhaBytes(0x1230, r, false),
              "1230 - " + T + "010, " + T + "255, " + T + "000, " + T + "001, " + T + "002, " + T + "017, " + T + "100, " + T + "200, " + T);
}

TEST(EventosLogica, DumpLinesInZones)
{
    const QString l = linhaDump(bytes({1, 3, 20, 0, 100, 255, 7, 8, 9, 10, 11, 12, 13, 199}));
    // Each byte is written in decimal with at least two digits and padded to a zone of 14
    // characters; the last one is unpadded.
    EXPECT_EQ(l, "01            03            20            00            100           255           07            "
                 "08            09            10            11            12            13            199");
    const QStringList partes = l.split(' ', Qt::SkipEmptyParts);
    ASSERT_EQ(partes.size(), 14);
    // Each field must start at column 14 * j, whatever its width.
    for (int j = 0; j < 14; ++j)
        EXPECT_EQ(l.mid(14 * j, partes[j].size()), partes[j]) << j;

    QByteArray info(kBufInfo, '\0');
    info[0] = 1;
    info[1] = 3;
    info[2] = 20;
    info[30] = 1;
    info[31] = 3;
    info[350] = 99;   // never written
    QByteArray flash(14 * 3 + 1, '\0');
    flash[0] = 1;
    flash[1] = 65;
    flash[42] = 77;   // the last index is never written
    // The info buffer fills 25 lines of 14 bytes, 350 bytes, so byte 350 is left out. The flash
    // buffer gives as many lines as the count 3, 42 bytes, leaving index 42 out.
    const QStringList linhas = linhasDump(info, flash, 3);
    ASSERT_EQ(linhas.size(), 25 + 3);
    EXPECT_TRUE(linhas[0].startsWith("01            03            20"));
    // Bytes 30 and 31 fall on the third line at columns 2 and 3, after the 28 bytes of the first
    // two lines.
    EXPECT_TRUE(linhas[2].startsWith("00            00            01            03"));
    EXPECT_TRUE(linhas[25].startsWith("01            65            00"));
    EXPECT_FALSE(linhas.join("").contains("99"));
    EXPECT_FALSE(linhas.join("").contains("77"));
}

TEST(EventosLogica, TypedNumbers)
{
    // Garbage or an empty text gives 0. A number is read from its start, leading space is skipped,
    // and reading stops at the first character that cannot continue it. A comma is therefore no
    // decimal mark, and "62,5" gives 62.
    EXPECT_EQ(numeroDigitado(""), 0);
    EXPECT_EQ(numeroDigitado("abc"), 0);
    EXPECT_EQ(numeroDigitado("62.5"), 62.5);
    EXPECT_EQ(numeroDigitado(" 12 "), 12);
    EXPECT_EQ(numeroDigitado("12abc"), 12);
    EXPECT_EQ(numeroDigitado("62,5"), 62);
}
