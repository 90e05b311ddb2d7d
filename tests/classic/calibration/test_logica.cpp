// The calibration screens' logic without widgets: the configuration read,
// the chip frames, the register and angle formats, the phase byte, the range
// table and the step machines.
#include "classic/calibration/acessochip.h"
#include "classic/calibration/angulofase.h"
#include "classic/calibration/confcalibracao.h"
#include "classic/calibration/etapas.h"
#include "classic/calibration/tabelafaixas.h"
#include "core/conv.h"
#include "link/frame.h"

#include <gtest/gtest.h>

using namespace AcessoChip;

namespace {
// Each int is narrowed with char(v), so the listed values are meant to be byte values 0..255,
// written as numbers like 255 rather than escapes.
QByteArray bytes(std::initializer_list<int> b)
{
    QByteArray out;
    for (int v : b)
        out.append(char(v));
    return out;
}

// The bytes a frame text puts on the line, CRC included.
QByteArray linha(const QString& texto)
{
    // If the text does not parse, an empty array comes back, so the hex comparison then fails and
    // prints the text instead of dereferencing an empty result.
    const auto b = TextoQuadro::parse(texto);
    return b ? withCrc(*b) : QByteArray();
}

// A 27-byte reply to the configuration read whose data bytes (memory 69..90)
// are `dados` at their addresses, every other data byte 0.
QByteArray respostaConf(const std::map<int, int>& dados)
{
    // Three header bytes, then 22 zero data bytes, then the two CRC bytes from withCrc make the
    // 27-byte reply; memory address A sits at index A - 69 + 3.
    QByteArray r = bytes({1, 67, 22});
    r.append(QByteArray(22, '\0'));
    // Addresses must stay within 69..90 or the write lands outside the data bytes; for example,
    // address 77 goes to index 11 and address 88 to index 22.
    for (const auto& [endereco, v] : dados)
        r[endereco - 69 + 3] = char(v);
    return withCrc(r);
}

// A text with the user's decimal separator for ".".
QString dec(const char* t)
{
    return QString::fromLatin1(t).replace(QLatin1Char('.'), conv::decimalSeparator());
}
} // namespace

// The product, serial and year go in as big-endian byte pairs and the month as one byte. The rows
// show the text as product padded to three digits, year to two digits, month to two digits and
// serial to at least four digits: 7, 7, 0, 0 gives 007 07 00 0000, while serial 65535 keeps all
// five digits.
TEST(ConfCalibracao, SerialNumberText)
{
    struct Row { int produto, ano, mes, serie; const char* texto; };
    const Row rows[] = {
        {392, 2011, 5, 1234, "39211051234"}, {391, 2000, 12, 7, "39100120007"}, {385, 1999, 1, 65535, "385990165535"},
        {7, 7, 0, 0, "00707000000"}, {1234, 2024, 3, 42, "123424030042"},
    };
    for (const Row& r : rows) {
        const auto d = ConfCalibracao::decodificar(respostaConf({{77, r.produto >> 8}, {78, r.produto & 255},
                                                                  {84, r.serie >> 8}, {85, r.serie & 255},
                                                                  {86, r.ano >> 8}, {87, r.ano & 255}, {88, r.mes}}));
        EXPECT_EQ(d.nrSerie(), QString::fromLatin1(r.texto)) << r.texto;
    }
}

// The bytes are fed in unchanged at addresses 69..74. The current rows give 1.2 × In for In 1 and
// 5 (1.2 and 6) and no test value for 2 or 0; the voltage test value is unset for 65.5, 100, 400
// and 500.
TEST(ConfCalibracao, NominalValuesAndTestValues)
{
    // In and Un as the memory holds them (Float3Bytes, unsigned mantissa), and
    // the test values they give (0: unset).
    struct Row { std::array<int, 3> in; std::array<int, 3> un; double In, Un, corrente, tensao; };
    const Row rows[] = {
        {{0x40, 0x00, 0x8E}, {0x3C, 0x00, 0x88}, 1, 60, 1.2, 75.6},
        {{0x50, 0x00, 0x8C}, {0x41, 0x00, 0x88}, 5, 65, 6, 75.6},
        {{0x40, 0x00, 0x8D}, {0x41, 0x80, 0x88}, 2, 65.5, 0, 0},
        {{0x00, 0x05, 0x00}, {0x3F, 0x80, 0x87}, 5, 127, 6, 152.4},
        {{0x00, 0x01, 0x00}, {0x73, 0x00, 0x87}, 1, 230, 1.2, 264},
        {{0x00, 0x00, 0x00}, {0x3F, 0x80, 0x86}, 0, 254, 0, 304.8},
        {{0x00, 0x05, 0x00}, {0x64, 0x00, 0x88}, 5, 100, 6, 0},
        {{0x00, 0x05, 0x00}, {0x64, 0x00, 0x86}, 5, 400, 6, 0},
        {{0x80, 0x00, 0x8F}, {0x3E, 0x80, 0x85}, 1, 500, 1.2, 0},   // the mantissa's top bit is no sign
    };
    for (const Row& r : rows) {
        const auto d = ConfCalibracao::decodificar(respostaConf(
            {{69, r.in[0]}, {70, r.in[1]}, {71, r.in[2]}, {72, r.un[0]}, {73, r.un[1]}, {74, r.un[2]}}));
        EXPECT_DOUBLE_EQ(d.In, r.In);
        EXPECT_DOUBLE_EQ(d.Un, r.Un);
        const Valor i = ConfCalibracao::correnteTeste(d.In);
        const Valor u = ConfCalibracao::tensaoTeste(d.Un);
        // A zero in the row stands for an unset test value, because none of the expected test
        // values is zero.
        if (r.corrente == 0)
            EXPECT_TRUE(i.isUnset()) << r.In;
        else
            EXPECT_EQ(i, r.corrente) << r.In;
        if (r.tensao == 0)
            EXPECT_TRUE(u.isUnset()) << r.Un;
        else
            EXPECT_EQ(u, r.tensao) << r.Un;
    }
}

// Each builder's text is parsed, given its CRC and compared byte by byte. The configuration read
// and the first phase row list their two CRC bytes literally, so those two rows check withCrc
// itself and not just the builders.
TEST(AcessoChip, FrameBytes)
{
    struct Row { QString texto; QByteArray linha; };
    const Row rows[] = {
        {ConfCalibracao::textoLeitura(1), bytes({1, 67, 0, 69, 0, 22, 212, 30})},
        {textoReset(1), withCrc(bytes({1, 65, 20, 1}))},
        {textoComando(5, 224), withCrc(bytes({5, 65, 21, 224}))},
        {textoReinicio(1), withCrc(bytes({1, 65, 22, 1}))},
        {textoLeitura(1, 1, Reg::IDCoff), withCrc(bytes({1, 65, 23, 1, 2}))},
        {textoLeitura(1, 3, Reg::VACoff), withCrc(bytes({1, 65, 23, 3, 34}))},
        {textoSelecao(1, 3), withCrc(bytes({1, 65, 24, 3}))},
        {textoEscrita(1, 2, Reg::IACoff, {64, 0, 255}), withCrc(bytes({1, 65, 25, 2, 96, 64, 0, 255}))},
        {textoEscrita(1, 1, Reg::Vgn, {1, 2, 3}), withCrc(bytes({1, 65, 25, 1, 72, 1, 2, 3}))},
        {textoAplicar(1), withCrc(bytes({1, 72, 0}))},
        {textoFase(1, 1, 0), bytes({1, 69, 1, 57, 0, 1, 0, 53, 153})},
        {textoFase(1, 2, 232), withCrc(bytes({1, 69, 1, 60, 0, 1, 232}))},
        {textoFase(1, 3, 4), withCrc(bytes({1, 69, 1, 63, 0, 1, 4}))},
        {textoLeituraFases(1), withCrc(bytes({1, 67, 1, 57, 0, 10}))},
        {AnguloFase::textoLeitura(1), withCrc(bytes({1, 3, 0, 139, 0, 4}))},
    };
    // The arrays are compared as spaced hex, so a failure shows the exact byte that differs.
    for (const Row& r : rows)
        EXPECT_EQ(linha(r.texto).toHex(' '), r.linha.toHex(' ')) << r.texto.toStdString();
    // The text as a calibration screen writes it: a blank before each number.
    EXPECT_EQ(textoEscrita(1, 2, Reg::IACoff, {64, 0, 255}), " 1,65,25,02,96, 64, 0, 255");
}

TEST(AcessoChip, CalibrationBlocksInWriteOrder)
{
    // The value for channel c and register r is {0x10·(c+1)+r, 0xA0+r, c}, so every byte tells
    // which channel and which register it came from; for example, channel index 1 with Ign (1)
    // gives 0x21, 0xA1, 1.
    std::array<RegistrosCanal, 3> canais{};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < kRegistros; ++r)
            canais[std::size_t(c)].guardar(Reg(r), {std::uint8_t(0x10 * (c + 1) + r), std::uint8_t(0xA0 + r), std::uint8_t(c)});
    // VACoff (5), VDCoff (2), Vgn (3), IACoff (4), IDCoff (0), Ign (1).
    const int enderecos[] = {0x12, 0x1B, 0x2D, 0x00, 0x09, 0x24};
    const int regs[] = {5, 2, 3, 4, 0, 1};
    for (std::size_t k = 0; k < 6; ++k) {
        const BlocoCal& b = blocos()[k];
        const int r = regs[k];
        // Each block frame has a six-byte header whose fourth byte is the block address and whose
        // last byte is 9, the nine bytes of three channels at three bytes each, written in channel
        // order.
        QByteArray esperado = bytes({1, 69, 1, enderecos[k], 0, 9});
        for (int c = 0; c < 3; ++c)
            esperado += bytes({0x10 * (c + 1) + r, 0xA0 + r, c});
        EXPECT_EQ(linha(textoBloco(1, b, canais)).toHex(' '), withCrc(esperado).toHex(' ')) << k;
        // UeI writes every block. SoU writes only the first three, VACoff, VDCoff and Vgn; SoI
        // writes only the last three; Angulo writes none.
        EXPECT_TRUE(escreveBloco(b, UeI));
        EXPECT_EQ(escreveBloco(b, SoU), k < 3);
        EXPECT_EQ(escreveBloco(b, SoI), k >= 3);
        EXPECT_FALSE(escreveBloco(b, Angulo));
    }
}

// For each command, SoU is 8 below UeI and SoI is 16 below it, for example 217, 209 and 201 for
// the DC offset; Angulo gives no command.
TEST(AcessoChip, CommandsByOption)
{
    EXPECT_EQ(comandoOffsetDC(UeI), 217);
    EXPECT_EQ(comandoOffsetDC(SoU), 209);
    EXPECT_EQ(comandoOffsetDC(SoI), 201);
    EXPECT_EQ(comandoOffsetAC(UeI), 221);
    EXPECT_EQ(comandoOffsetAC(SoU), 213);
    EXPECT_EQ(comandoOffsetAC(SoI), 205);
    EXPECT_EQ(comandoGanho(UeI), 222);
    EXPECT_EQ(comandoGanho(SoU), 214);
    EXPECT_EQ(comandoGanho(SoI), 206);
    EXPECT_FALSE(comandoOffsetDC(Angulo));
    EXPECT_FALSE(comandoGanho(Angulo));
}

// The register is read as a 24-bit unsigned big-endian value; for example, 15, 66, 63 gives
// 15·65536 + 66·256 + 63 = 999999. The plain text pads to at least six digits ("000,005"), and the
// true form pads to at least seven.
TEST(AcessoChip, RegisterValuesAndTheirText)
{
    struct Row { std::array<int, 3> b; long valor; const char* seis; const char* sete; };
    const Row rows[] = {
        {{0, 0, 0}, 0, "000,000", "0,000,000"},
        {{0, 0, 5}, 5, "000,005", "0,000,005"},
        {{255, 255, 255}, 16777215, "16,777,215", "16,777,215"},
        {{64, 0, 0}, 4194304, "4,194,304", "4,194,304"},
        {{128, 0, 1}, 8388609, "8,388,609", "8,388,609"},   // an offset with its top bit set: no sign
        {{15, 66, 63}, 999999, "999,999", "0,999,999"},
    };
    for (const Row& r : rows) {
        // The three register bytes sit at indices 4..6, after the four echoed request bytes, with
        // two trailing bytes after them.
        const QByteArray resposta = bytes({1, 65, 23, 1, r.b[0], r.b[1], r.b[2], 0, 0});
        const Int24Chip v = registroDaResposta(resposta);
        EXPECT_EQ(v.valor(), r.valor);
        // The separator is taken from conv at run time, so the expected texts match under any
        // locale.
        const QString sep = conv::thousandsSeparator();
        EXPECT_EQ(textoRegistro(v.valor()), QString::fromLatin1(r.seis).replace(QLatin1Char(','), sep));
        EXPECT_EQ(textoRegistro(v.valor(), true), QString::fromLatin1(r.sete).replace(QLatin1Char(','), sep));
    }
}

TEST(AcessoChip, ReplyReaders)
{
    const QByteArray r = bytes({1, 3, 8, 255, 254, 128, 0, 127, 255, 0, 0, 0x11, 0x22});
    // LerWord(r, n) reads a signed big-endian 16-bit word at index 3 + 2n: 255, 254 gives -2, 128,
    // 0 gives -32768, and 127, 255 gives 32767.
    EXPECT_EQ(LerWord(r, 0), -2);
    EXPECT_EQ(LerWord(r, 1), -32768);
    EXPECT_EQ(LerWord(r, 2), 32767);
    EXPECT_EQ(LerFr(r, 1), 1);
    EXPECT_EQ(LerByte(r, 1), 255);   // reply byte 4
    // The phase bytes are read from indices 3, 6 and 9, every third data byte, matching the phase
    // writes to addresses 57, 60 and 63; the 0xA1..0xA4 bytes between them must be skipped.
    const QByteArray fases = bytes({1, 67, 10, 0, 0xA1, 0xA2, 126, 0xA3, 0xA4, 130, 0, 0, 0, 0});
    EXPECT_EQ(fasesDaResposta(fases), (std::array<std::uint8_t, 3>{0, 126, 130}));
}

// The measured mean is negated before the call, so each row lists what was measured. Corrections
// past the range clamp to 126 or 130 and set limitado: measured 2.80 gives 130 unflagged, while
// 2.85 and 3.00 give 130 flagged. Even 0.0001 gives a nonzero byte, 254.
TEST(AnguloFase, ByteTable)
{
    struct Row { double mediaMedida; int byte; bool limitado; };
    const Row rows[] = {
        {0.00, 0, false}, {0.50, 232, false}, {0.10, 250, false}, {-0.10, 4, false},
        {-3.00, 126, true}, {3.00, 130, true}, {2.80, 130, false}, {-2.7, 120, false},
        {2.85, 130, true}, {0.0001, 254, false},
    };
    for (const Row& r : rows) {
        // The flag is reset for every row, so one row's true value cannot satisfy the check for
        // the next row.
        bool limitado = false;
        EXPECT_EQ(AnguloFase::byteCorrecao(-r.mediaMedida, &limitado), r.byte) << r.mediaMedida;
        EXPECT_EQ(limitado, r.limitado) << r.mediaMedida;
    }
}

TEST(AnguloFase, Texts)
{
    // Angles get two decimals with no zero before the separator (".50", "-.50"), while byte texts
    // keep the leading zero and one decimal.
    EXPECT_EQ(AnguloFase::textoAngulo(0), dec(".00"));
    EXPECT_EQ(AnguloFase::textoAngulo(0.5), dec(".50"));
    EXPECT_EQ(AnguloFase::textoAngulo(-0.5), dec("-.50"));
    EXPECT_EQ(AnguloFase::textoAngulo(1.234), dec("1.23"));
    EXPECT_EQ(AnguloFase::textoByte(0), dec("0.0"));
    // Byte 126 and byte 130 are the two ends of the clamped range, shown as +2.8 and -2.8; byte
    // 246 reads as -0.2.
    EXPECT_EQ(AnguloFase::textoByte(126), dec("2.8"));
    EXPECT_EQ(AnguloFase::textoByte(130), dec("-2.8"));
    EXPECT_EQ(AnguloFase::textoByte(246), dec("-0.2"));
    // One unit is 360/16384 degrees, so 23 units is about 0.505 degrees.
    EXPECT_DOUBLE_EQ(AnguloFase::graus(23), 23 * 360.0 / 16384);
}

TEST(TabelaFaixas, FrameAndRangeCheck)
{
    // The header is followed by 36 data bytes, 18 big-endian words: 0 nine times, then 4095
    // (15·256+255) six times, then 4000 (15·256+160) three times.
    QByteArray esperado = bytes({1, 69, 0, 16, 0, 36});
    esperado += QByteArray(18, '\0');
    for (int i = 0; i < 6; ++i)
        esperado += bytes({15, 255});
    for (int i = 0; i < 3; ++i)
        esperado += bytes({15, 160});
    const auto t = TabelaFaixas::texto(1);
    ASSERT_TRUE(t);
    EXPECT_EQ(linha(*t).toHex(' '), withCrc(esperado).toHex(' '));
    // Any value outside 0..32767 makes texto give no frame: -1 and 32768 are refused, and 32767 is
    // accepted.
    EXPECT_FALSE(TabelaFaixas::texto(1, {0, -1, 0, 4095, 4095, 4000}));
    EXPECT_FALSE(TabelaFaixas::texto(1, {0, 0, 0, 4095, 32768, 4000}));
    EXPECT_TRUE(TabelaFaixas::texto(1, {0, 0, 0, 4095, 32767, 4000}));
}

// Each row starts the step counter at antes, asks pressionar what to do, then checks where the
// counter ends and whether the run stays open. Offsets jumps from step 1 to 5, and Ganho at step 5
// goes back to 0. A press that does nothing (Nenhum) still advances the counter. On Pux144 the
// angle step ends at 0, while on Pux96 it goes on to 2.
TEST(Etapas, Pux96AndPux144Tables)
{
    using Etapas::Modelo;
    using Etapas::Passo;
    struct Row { Modelo m; int opcao; int antes; Passo passo; int aoFim; bool aberta; };
    const Row rows[] = {
        {Modelo::Pux96, UeI, 0, Passo::Zero, 1, true},
        {Modelo::Pux96, SoU, 1, Passo::Offsets, 5, true},
        {Modelo::Pux96, SoI, 5, Passo::Ganho, 0, false},
        {Modelo::Pux96, UeI, 2, Passo::Nenhum, 3, false},
        {Modelo::Pux96, Angulo, 0, Passo::PedidoAngulo, 1, true},   // acts, then counts
        {Modelo::Pux96, Angulo, 1, Passo::Angulo, 2, false},
        {Modelo::Pux96, Angulo, 2, Passo::Nenhum, 3, false},
        {Modelo::Pux144, UeI, 0, Passo::Zero, 1, true},
        {Modelo::Pux144, SoI, 1, Passo::Offsets, 5, true},
        {Modelo::Pux144, SoU, 5, Passo::Ganho, 0, false},
        {Modelo::Pux144, Angulo, 0, Passo::PedidoAngulo, 1, true},   // counts first
        {Modelo::Pux144, Angulo, 1, Passo::Angulo, 0, false},
        {Modelo::Pux144, Angulo, 5, Passo::Nenhum, 6, false},
    };
    for (const Row& r : rows) {
        int etapa = r.antes;
        // The same variable goes to pressionar and then to etapaAoFim, so any change the first
        // call makes to it is seen by the second.
        const Passo p = Etapas::pressionar(r.m, etapa, r.opcao);
        EXPECT_EQ(p, r.passo) << int(r.m) << " " << r.opcao << " " << r.antes;
        EXPECT_EQ(Etapas::etapaAoFim(r.m, p, etapa), r.aoFim) << int(r.m) << " " << r.opcao << " " << r.antes;
        EXPECT_EQ(Etapas::corridaAberta(r.m, p), r.aberta);
    }
    // A new run is needed only when moving between Angulo and one of the other options; switching
    // among UeI, SoU and SoI, or choosing the same option again, keeps the current run.
    EXPECT_TRUE(Etapas::novaCorrida(UeI, Angulo));
    EXPECT_TRUE(Etapas::novaCorrida(Angulo, SoI));
    EXPECT_FALSE(Etapas::novaCorrida(UeI, SoU));
    EXPECT_FALSE(Etapas::novaCorrida(SoI, UeI));
    EXPECT_FALSE(Etapas::novaCorrida(Angulo, Angulo));
}
