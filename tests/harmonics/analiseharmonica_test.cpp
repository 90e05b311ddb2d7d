// The harmonic analysis exchange and its percentages.
#include "harmonicosteste.h"
#include "harmonics/analiseharmonica.h"
#include "harmonics/frmhrmtabela.h"

using testbytes::bytes;

// percentual gives the word as a percentage of the fundamental, with one decimal and the separator
// it is given. For example, 125 of 1000 is 12.5, and 65535 over a fundamental of 1 is 6553500.0,
// so large results are not clamped.
TEST(Percentual, Tabela)
{
    struct Caso {
        int palavra, fundamental;
        const char* ponto;
        const char* virgula;
    } casos[] = {
        {8000, 8000, "100.0", "100,0"},
        {100, 8000, "1.3", "1,3"},        // 1.25 rounds away from zero
        {125, 1000, "12.5", "12,5"},
        {40000, 20000, "200.0", "200,0"},  // unsigned words
        {5, 0, "500.0", "500,0"},          // a fundamental of 0 counts as 1
        {0, 0, "0.0", "0,0"},
        {65535, 1, "6553500.0", "6553500,0"},
        {1, 65535, "0.0", "0,0"},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(harmonicos::percentual(std::uint16_t(c.palavra), std::uint16_t(c.fundamental), QLatin1Char('.')),
                  QLatin1String(c.ponto)) << c.palavra << "/" << c.fundamental;
        EXPECT_EQ(harmonicos::percentual(std::uint16_t(c.palavra), std::uint16_t(c.fundamental), QLatin1Char(',')),
                  QLatin1String(c.virgula));
    }
}

TEST(Percentual, PalavrasDaResposta)
{
    const QByteArray r = bytes({1, 3, 6, 0x9C, 0x40, 0x00, 0x05, 0xFF, 0xFF, 0, 0});
    // Words are read big-endian after the three header bytes, so word 1 is bytes 3-4 (0x9C40 =
    // 40000) and word 3 is 0xFFFF = 65535.
    EXPECT_EQ(harmonicos::palavra(r, 1), 40000);
    EXPECT_EQ(harmonicos::palavra(r, 2), 5);
    EXPECT_EQ(harmonicos::palavra(r, 3), 65535);
    EXPECT_EQ(harmonicos::palavra(r, 4), 0);   // past the end
}

TEST_F(HarmonicosTeste, ComandoFixoELeituraDoCanal)
{
    // The command frame is the same for every channel and both instruments;
    // the read starts at 500 + stride * channel.
    struct Caso {
        // Worked example: channel 5 at stride 128 starts at 500 + 640 = 1140 = 0x0474, sent as the
        // bytes 4, 116; stride 64 with channel 1 gives 564 = 0x0234, the bytes 2, 52.
        int passo, canal, registros;
        QByteArray leitura;
    } casos[] = {
        {128, 0, 125, bytes({1, 3, 1, 244, 0, 125})},
        {128, 5, 125, bytes({1, 3, 4, 116, 0, 125})},   // I3 from 1140
        {128, 4, 125, bytes({1, 3, 3, 244, 0, 125})},   // I2 from 1012
        {64, 5, 64, bytes({1, 3, 3, 52, 0, 64})},       // I3 from 820
        {64, 1, 125, bytes({1, 3, 2, 52, 0, 125})},     // the PUX96 G3 chart's read
    };
    LinkOptions o;
    LinkSerial link(o, nullptr, st);
    ASSERT_EQ(link.abrirPorta(1, st.gParCom, false), PortError::None);
    for (const Caso& c : casos) {
        // The records are cleared for each case, so each case hears exactly its own command and
        // read.
        inst().clearRecords();
        const harmonicos::Resultado r = AnaliseHarmonica(link, 1, c.passo, [&] { return c.canal; }, c.registros);
        EXPECT_TRUE(r.ok);
        // The reply holds the address, the function, a byte count, two bytes per register and two
        // CRC bytes, so 125 registers give 5 + 2 * 125 = 255 bytes.
        EXPECT_EQ(r.resposta.size(), 5 + 2 * c.registros);
        const auto f = ouvidos();
        ASSERT_EQ(f.size(), 2u);
        EXPECT_EQ(testbytes::hex(f[0]),
                  testbytes::hex(withCrc(bytes({1, 16, 1, 239, 0, 5, 10, 0, 20, 0, 4, 0, 3, 0, 2, 0, 1}))));
        EXPECT_EQ(testbytes::hex(f[1]), testbytes::hex(withCrc(c.leitura)));
    }
}

TEST_F(HarmonicosTeste, SemRespostaAoComandoALeituraSegue)
{
    inst().useWindowBehaviours();
    // Only the function 16 command goes unanswered. The result is still ok and the single function
    // 3 read is still heard, so a silent command does not stop the read.
    falhar(16, -1, mudo());
    LinkOptions o;
    LinkSerial link(o, nullptr, st);
    ASSERT_EQ(link.abrirPorta(1, st.gParCom, false), PortError::None);
    const harmonicos::Resultado r = AnaliseHarmonica(link, 1, 128, [] { return 0; }, 125);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(ouvidosFn(3).size(), 1u);
}

TEST_F(HarmonicosTeste, RespostaCurtaEhFalha)
{
    falhar(3, -1, [] {
        SimFaults f;
        // With 125 registers, 254 bytes is one short of the 255 waited for, and that one missing
        // byte fails the whole exchange.
        f.shortByOne = true;   // 254 bytes
        return f;
    }());
    LinkOptions o;
    LinkSerial link(o, nullptr, st);
    ASSERT_EQ(link.abrirPorta(1, st.gParCom, false), PortError::None);
    const harmonicos::Resultado r = AnaliseHarmonica(link, 1, 128, [] { return 0; }, 125);
    EXPECT_FALSE(r.ok);
}
