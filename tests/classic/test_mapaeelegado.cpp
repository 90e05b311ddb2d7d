// The classic configuration memory map and the decoders of the read steps,
// against the replies of the simulated instruments.
#include "classictest.h"

#include "classic/config/mapaeelegado.h"

#include <gtest/gtest.h>

using namespace MapaEeLegado;
using classictest::resposta;

namespace {
// Turns the hex digits of the expected frames into raw bytes, so requests and replies compare byte
// for byte with what the blocks build.
QByteArray hex(const char* h)
{
    return QByteArray::fromHex(h);
}

// Each test gets fresh instruments, an empty image and empty factors. pux is built at address 37,
// which step 1 reads back as gEndInst, and kav at 5, which is byte 0 of the kav replies checked
// below.
class MapaTest : public ::testing::Test {
protected:
    MapaTest()
    {
        ClassicFixtures::pux96(pux);
        ClassicFixtures::kavG3(kav);
    }
    SimInstrument pux{37};
    SimInstrument kav{5};
    ConfigImage img;
    FatoresUnidade fatores;
};
} // namespace

// In every row the reply length is the request's last word plus 5. Step 1 asks 0x003C = 60 bytes
// from 0x003A = 58 and gets 65; step 3 asks 0x000A = 10 and gets 15.
TEST(MapaEeLegado, RequestsAndReplyLengthsOfTheReadSteps)
{
    // Request after the address byte, and the reply length, of steps 1 to 11.
    const struct {
        const char* pedido;
        int resposta;
    } passos[kPassosBasicos] = {
        {"43003a003c", 65}, {"4300450032", 55}, {"420b57000a", 15}, {"43007b0028", 45},
        {"4300d10028", 45}, {"4301500041", 70},    {"4300a10032", 55},  {"423e100010", 21},
        {"423e700010", 21}, {"423ee00010", 21},    {"423f400010", 21},
    };
    for (int i = 0; i < kPassosBasicos; ++i) {
        const Bloco& b = kBlocosLeitura[i];
        // pedido puts its argument in front as the address byte, and 7 is an arbitrary address.
        // The message names step i + 1 because steps count from 1.
        EXPECT_EQ(b.pedido(7), QByteArray(1, 7) + hex(passos[i].pedido)) << "step " << i + 1;
        EXPECT_EQ(b.bytesResposta(), passos[i].resposta) << "step " << i + 1;
    }
    // These are two blocks outside the eleven basic steps, read at address 1. Two bytes from
    // 0x04A7 give a 7-byte reply, and 0x7A = 122 bytes from 0x0380 give 127, which keeps the
    // plus-5 rule.
    EXPECT_EQ(kBlocoLrgImp.pedido(1), hex("014304a70002"));
    EXPECT_EQ(kBlocoLrgImp.bytesResposta(), 7);
    EXPECT_EQ(kBlocoPrgSnz.pedido(1), hex("01430380007a"));
    EXPECT_EQ(kBlocoPrgSnz.bytesResposta(), 127);
}

// The block index is the step number less one. Step 3, index 2, has no field listed here.
TEST(MapaEeLegado, EveryFieldOfAStepLiesInsideItsBlock)
{
    const Campo passo1[] = {Ipm, Upm, DecI, DecU, UnIpm, UnUpm, Isc, Usc, CpEng, Ucl, CdBdRt, EndInst, Spl, TRcnf, TRhd};
    for (const Campo& c : passo1)
        EXPECT_TRUE(kBlocosLeitura[0].contem(c)) << c.endereco;
    for (const Campo& c : {NumeroProduto, NumeroSerie, AnoFabricacao, MesFabricacao})
        EXPECT_TRUE(kBlocosLeitura[1].contem(c)) << c.endereco;
    for (const Campo& c : {DspTad, DspMd, DspVr, CfLc, TmpInt})
        EXPECT_TRUE(kBlocosLeitura[3].contem(c)) << c.endereco;
    for (const Campo& c : {SdAFt1, SdAOfs1, SdAVr1, SdAFt2, SdAOfs2, SdAVr2, SdAFt3, SdAOfs3, SdAVr3, SdA, RsFlh, IdmDsp})
        EXPECT_TRUE(kBlocosLeitura[4].contem(c)) << c.endereco;
    for (const Campo& c : {Lp1Etp, Lp2Etp, Lp3Etp})
        EXPECT_TRUE(kBlocosLeitura[5].contem(c)) << c.endereco;
    for (const Campo& c : {LpNrEtp, LpTxt})
        EXPECT_TRUE(kBlocosLeitura[6].contem(c)) << c.endereco;
    // The three adjustment records are laid out at a fixed stride, so record n's fields sit (n -
    // 1) × kPassoRegistroAjuste past record 1's.
    EXPECT_EQ(SdAFt2.endereco - SdAFt1.endereco, kPassoRegistroAjuste);
    EXPECT_EQ(SdAVr3.endereco - SdAVr2.endereco, kPassoRegistroAjuste);
}

// fator yields an optional: 107 scales by 1000 and 95 by 1. The codes on either side of each, and
// the ends 0 and 255, give no factor.
TEST(MapaEeLegado, UnitCodes)
{
    EXPECT_EQ(CodUnidade::fator(95), 1.0);
    EXPECT_EQ(CodUnidade::fator(107), 1000.0);
    for (int c : {0, 94, 96, 106, 108, 255})
        EXPECT_FALSE(CodUnidade::fator(c)) << c;
}

TEST_F(MapaTest, Step1OfAPux96)
{
    // Both unit codes are 107, so both values are stored divided by 1000 and both factors become
    // 1000.
    decodificarPasso1(resposta(pux, kBlocosLeitura[0]), img, fatores);
    EXPECT_EQ(img.gUnIpm, 107);
    EXPECT_DOUBLE_EQ(img.gIpm.toNumber(), 5.0);       // 5000 A in kA
    EXPECT_EQ(img.gDecI, 2);
    EXPECT_EQ(img.gUnUpm, 107);
    EXPECT_DOUBLE_EQ(img.gUpm.toNumber(), 13.8);      // 13800 V in kV
    EXPECT_EQ(img.gDecU, 1);
    EXPECT_EQ(img.gIsc, 5.0);
    EXPECT_EQ(img.gUsc, 115.0);
    EXPECT_EQ(img.gUcl, 57.5);
    EXPECT_EQ(img.gCpEng, 5);
    EXPECT_EQ(img.gCdBdRt, 2);
    EXPECT_EQ(img.gEndInst, 37);
    EXPECT_EQ(img.gSpl, 2500.0);
    EXPECT_EQ(img.gTRcnf, 2);
    EXPECT_EQ(img.gTRhd, 3);
    EXPECT_EQ(fatores.corrente, 1000.0);
    EXPECT_EQ(fatores.tensao, 1000.0);
}

TEST_F(MapaTest, Step1UnitFactors)
{
    // Bytes of step 1 with the current unit code at 67 and the voltage unit
    // code at 68; 5000 A and 13800 V stored.
    auto passo1 = [&](int unI, int unU) {
        pux.setEeprom(67, QByteArray().append(char(unI)).append(char(unU)));
        // The reply is built after the write, so each case decodes its own pair of codes.
        return resposta(pux, kBlocosLeitura[0]);
    };
    const struct {
        std::optional<double> antesI, antesU;
        int unI, unU;
        double ipm, upm;
    } casos[] = {
        {std::nullopt, std::nullopt, 95, 107, 5000, 13.8},   // factors by code
        {std::nullopt, std::nullopt, 0, 200, 5000, 13800},   // first read, no factor: 1
        {1000.0, 1.0, 0, 0, 5, 13800},                       // the former factors stay
        {1000.0, 1000.0, 95, 95, 5000, 13800},               // a code replaces the former factor
    };
    // Tracing row 3: codes 0 and 0 are unknown, so the prior factors stay, giving 5000 A / 1000 =
    // 5 and 13800 V / 1 = 13800. In row 2 there is no prior factor, so 1 is taken.
    for (const auto& c : casos) {
        FatoresUnidade f{c.antesI, c.antesU};
        ConfigImage im;
        decodificarPasso1(passo1(c.unI, c.unU), im, f);
        EXPECT_DOUBLE_EQ(im.gIpm.toNumber(), c.ipm) << c.unI;
        EXPECT_DOUBLE_EQ(im.gUpm.toNumber(), c.upm) << c.unU;
        EXPECT_EQ(im.gUnIpm, c.unI);   // the code goes into the image whatever it is
        // Both factors end with a value, even when neither a code nor a prior factor gave one.
        EXPECT_TRUE(f.corrente && f.tensao);
    }
}

TEST_F(MapaTest, Step2IsTheInstrumentsIdentity)
{
    // Step 2 returns the identity instead of writing the image. The kav's different product
    // number, 400, shows the value comes from the reply.
    const DadosProduto p = decodificarPasso2(resposta(pux, kBlocosLeitura[1]));
    EXPECT_EQ(p.numeroProduto, 392);
    EXPECT_EQ(p.numeroSerie, 12345);
    EXPECT_EQ(p.anoFabricacao, 2019);
    EXPECT_EQ(p.mesFabricacao, 11);
    EXPECT_EQ(decodificarPasso2(resposta(kav, kBlocosLeitura[1])).numeroProduto, 400);
}

TEST_F(MapaTest, Step3IsTheProgramRevision)
{
    EXPECT_EQ(decodificarPasso3(resposta(pux, kBlocosLeitura[2])), 131);
    EXPECT_EQ(decodificarPasso3(resposta(kav, kBlocosLeitura[2])), 154);
}

TEST_F(MapaTest, Step4DisplaysLocalConfigurationAndIntegrationTime)
{
    decodificarPasso4(resposta(pux, kBlocosLeitura[3]), img);
    EXPECT_EQ(img.gDsp1Tad, 2);
    EXPECT_EQ(img.gDsp2Tad, 3);
    EXPECT_EQ(img.gDsp3Tad, 5);
    EXPECT_EQ(img.gDsp1Md, 0);
    EXPECT_EQ(img.gDsp2Md, 1);
    EXPECT_EQ(img.gDsp3Md, 2);
    EXPECT_EQ(img.gDsp1Vr, 10);
    EXPECT_EQ(img.gDsp2Vr, 20);
    EXPECT_EQ(img.gDsp3Vr, 30);
    EXPECT_EQ(img.gCfLc, 16);
    // 1800 × 0.5 s = 900 s, which is the 15 minutes gTmpInt holds.
    EXPECT_EQ(img.gTmpInt, 15.0);   // 1800 half seconds
}

TEST_F(MapaTest, Step5AdjustmentRecordsAndSettings)
{
    decodificarPasso5(resposta(pux, kBlocosLeitura[4]), img);
    EXPECT_EQ(img.gSdAFt1, -3000);    // sign and magnitude
    EXPECT_EQ(img.gSdAOfs1, -5);      // 0x80 0x05
    EXPECT_EQ(img.gSdAVr1, 7);
    EXPECT_EQ(img.gSdAFt2, 40000);    // unsigned
    EXPECT_EQ(img.gSdAOfs2, 100);
    EXPECT_EQ(img.gSdAVr2, 8);
    EXPECT_EQ(img.gSdAFt3, 3000);
    EXPECT_EQ(img.gSdAOfs3, -256);
    EXPECT_EQ(img.gSdAVr3, 9);
    EXPECT_EQ(img.gSdA, 3);
    EXPECT_EQ(img.gRsFlh, 2);
    EXPECT_EQ(img.gIdmDsp, 3);
}

TEST_F(MapaTest, Step6LoopsLeaveSteps16To20Alone)
{
    // Values put into steps 16 and 20 beforehand must survive, and step 17, never set, must stay
    // unset, because the decode writes steps 1 to 15 only.
    img.gLp1Etp16 = 77;
    img.gLp3Etp20 = 78;
    decodificarPasso6(resposta(pux, kBlocosLeitura[5]), img);
    for (int p = 1; p <= 15; ++p) {
        EXPECT_EQ(img.loopStep(1, p), 100 + p) << p;
        EXPECT_EQ(img.loopStep(2, p), 120 + p) << p;
        // Loop 3 holds five steps, so its steps 6 to 15 read back 255.
        EXPECT_EQ(img.loopStep(3, p), p <= 5 ? 140 + p : 255) << p;
    }
    EXPECT_EQ(img.gLp1Etp16, 77);
    EXPECT_EQ(img.gLp3Etp20, 78);
    EXPECT_TRUE(img.gLp2Etp17.isUnset());
}

TEST_F(MapaTest, Step7LoopTextIsAlwaysSixteenCharacters)
{
    decodificarPasso7(resposta(pux, kBlocosLeitura[6]), img);
    EXPECT_EQ(img.gLpNrEtp, 6);
    // Counting the text: A, ç, ã, o, a space, LOOP, a space and 1 make 11 characters, then two
    // NULs, two spaces and a NUL make 16. NULs and spaces are kept, not trimmed.
    const QString esperado = QStringLiteral("Ação LOOP 1") + QChar(0) + QChar(0) + QStringLiteral("  ") + QChar(0);
    EXPECT_EQ(img.gLpTxt.toText(), esperado);
    EXPECT_EQ(img.gLpTxt.toText().size(), 16);
}

TEST_F(MapaTest, Steps8To11DigitalOutputs)
{
    // Output s comes from block index 6 + s, which is steps 8 to 11.
    for (int s = 1; s <= 4; ++s)
        decodificarSaidaDigital(resposta(pux, kBlocosLeitura[6 + s]), s, img);
    using F = DigOutField;
    const struct {
        // Set points, hysteresis and LmIf are percentages of 16384 counts: 100 is 16384, -50 is
        // -8192 and 3.125 is 512. Row 4 holds the extremes of 32767 and ±1 count.
        double vr, md, prSnl, spMx, spMn, tpPrt, tpAts, hst, vrVc, lmIf;
    } saidas[4] = {
        {5, 1, 0, 100, -50, 10, 300, 3.125, 1, 125},
        {98, 0, 1, 50, -25, 60, 0, 205 / 16384.0 * 100, 0, -100},
        {12, 2, 0, 25, -12.5, 256, 5, 6.25, 1, 150},
        {33, 3, 1, 32767 / 16384.0 * 100, -1 / 16384.0 * 100, 2, -2, 0, 0, 1 / 16384.0 * 100},
    };
    for (int s = 1; s <= 4; ++s) {
        const auto& e = saidas[s - 1];
        EXPECT_EQ(img.digOut(s, F::Vr), e.vr) << s;
        EXPECT_EQ(img.digOut(s, F::Md), e.md) << s;
        EXPECT_EQ(img.digOut(s, F::PrSnl), e.prSnl) << s;
        EXPECT_DOUBLE_EQ(img.digOut(s, F::SpMx).toNumber(), e.spMx) << s;
        EXPECT_DOUBLE_EQ(img.digOut(s, F::SpMn).toNumber(), e.spMn) << s;
        EXPECT_EQ(img.digOut(s, F::TpPrt), e.tpPrt) << s;
        EXPECT_EQ(img.digOut(s, F::TpAts), e.tpAts) << s;
        EXPECT_DOUBLE_EQ(img.digOut(s, F::Hst).toNumber(), e.hst) << s;
        EXPECT_EQ(img.digOut(s, F::VrVc), e.vrVc) << s;
        EXPECT_DOUBLE_EQ(img.digOut(s, F::LmIf).toNumber(), e.lmIf) << s;
    }
}

TEST_F(MapaTest, ImpulseWidthAndSignallingProgramOfAKavG3)
{
    decodificarLrgImp(resposta(kav, kBlocoLrgImp), img);
    EXPECT_EQ(img.gLrgImp, 75);   // 75 at 0x04A7, 0 at 0x04A8: 150 ms

    // The width is the field's first byte, whatever the second holds.
    const QByteArray r2 = QByteArray::fromHex("0143024B07");
    ConfigImage outra;
    // The bytes 01 43 02 4B 07 plus two zero bytes make the 7-byte reply. The width 0x4B = 75 is
    // byte 3, and the 07 after it is ignored.
    decodificarLrgImp(r2 + QByteArray(2, 0), outra);
    EXPECT_EQ(outra.gLrgImp, 75);

    // The whole reply is kept with its header, so memory address 0x0380 + k is byte 3 + k. Thus
    // 0x0381 is byte 4, and 0x03F9, which is 121 past 0x0380, is byte 124.
    const QByteArray r = resposta(kav, kBlocoPrgSnz);
    decodificarPrgSnz(r, img);
    ASSERT_EQ(img.gPrgSnz.size(), 127);
    EXPECT_EQ(img.gPrgSnz, r);
    EXPECT_EQ(std::uint8_t(img.gPrgSnz[0]), 5);     // address
    EXPECT_EQ(std::uint8_t(img.gPrgSnz[1]), 67);    // function
    EXPECT_EQ(std::uint8_t(img.gPrgSnz[4]), 3);     // 0x0381: the number of steps
    EXPECT_EQ(std::uint8_t(img.gPrgSnz[124]), ClassicFixtures::classicSignallingByte(121));   // 0x03F9
}

TEST(MapaEeLegado, Float3BytesOfTheMemory)
{
    // The link's one reader: exponent 128 is a factor of 1, above it divides,
    // below it multiplies; the mantissa's high bit is not a sign.
    SimInstrument inst(1);
    const struct {
        QByteArray bytes;
        double valor;
    } casos[] = {
        {hex("0005" "80"), 5},          // exponent 128
        {hex("000a" "81"), 5},          // 129 halves
        {hex("9c40" "83"), 5000},       // high bit set: 40000 / 8
        {hex("4000" "8f"), 0.5},
        {hex("0003" "02"), 12},         // below 128: times 2^e
    };
    // Worked cases: 000a 81 is 10 / 2^1 = 5, 9c40 83 is 40000 / 2^3 = 5000, 4000 8f is 16384 /
    // 2^15 = 0.5, and 0003 02 is 3 × 2^2 = 12.
    for (const auto& c : casos) {
        // 58 is the first address of step 1's block, where gIpm's three bytes sit.
        inst.setEeprom(58, c.bytes);
        ConfigImage im;
        FatoresUnidade f;
        // Unit code 95 at address 67 gives a factor of 1, so gIpm is the raw decoded number.
        inst.setEeprom(67, QByteArray(1, char(95)));
        decodificarPasso1(resposta(inst, kBlocosLeitura[0]), im, f);
        EXPECT_DOUBLE_EQ(im.gIpm.toNumber(), c.valor) << c.bytes.toHex().constData();
    }
}
