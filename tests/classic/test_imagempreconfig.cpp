// The pre-configuration images and the frames of a run, without a screen.
#include "classic/config/imagempreconfig.h"
#include "link/frame.h"

#include <gtest/gtest.h>
#include <map>

using namespace ImagemPreConfig;

namespace {

// Each int is cut to its low 8 bits through std::uint8_t, so the tables can list bytes as 0 to 255
// and 255 becomes the byte 0xFF.
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(std::uint8_t(x)));
    return b;
}

// An image laid out in memory; cells no block writes are absent.
std::map<int, int> memoria(Imagem im)
{
    // Each block fills the 64 cells from its inicio, and a later block overwrites any cell an
    // earlier one wrote. Cells between blocks, such as 0x01C0 to 0x02FF, are left out of the map.
    std::map<int, int> m;
    for (const Bloco& b : blocos(im))
        for (int i = 0; i < 64; ++i)
            m[b.inicio + i] = b.bytes[std::size_t(i)];
    return m;
}

// m.at throws for a cell no block wrote. A test that reads outside the image therefore fails with
// an exception instead of comparing zeros.
QByteArray trecho(const std::map<int, int>& m, int de, int n)
{
    QByteArray out;
    for (int a = de; a < de + n; ++a)
        out.append(char(std::uint8_t(m.at(a))));
    return out;
}

// Gives n copies of byte v, for the runs of 0 or 255 that fill unused areas.
QByteArray vezes(int n, int v)
{
    return QByteArray(n, char(std::uint8_t(v)));
}

// Keeps the order blocos returns, so the test below checks the order in which blocks are written,
// not only which blocks there are.
std::vector<int> inicios(Imagem im)
{
    std::vector<int> out;
    for (const Bloco& b : blocos(im))
        out.push_back(b.inicio);
    return out;
}

} // namespace

TEST(ImagemPreConfig, BlocksInWritingOrder)
{
    // Every image begins with the same seven blocks, which cover 0x0000 to 0x01BF in steps of
    // 0x40.
    const std::vector<int> base{0x0000, 0x0040, 0x0080, 0x00C0, 0x0100, 0x0140, 0x0180};
    auto com = [&](std::initializer_list<int> resto) {
        std::vector<int> v = base;
        v.insert(v.end(), resto);
        return v;
    };
    EXPECT_EQ(inicios(Imagem::PUX96), com({0x0400, 0x0440, 0x0480}));
    EXPECT_EQ(inicios(Imagem::PUX144), com({0x0400, 0x0440}));
    EXPECT_EQ(inicios(Imagem::ROQ3050), com({0x0400, 0x0440, 0x0480}));
    // ROQ60 and KAV write their 0x0300 blocks after the 0x0400 area, and only KAV adds 0x03C0.
    EXPECT_EQ(inicios(Imagem::ROQ60), com({0x0400, 0x0440, 0x0480, 0x0300, 0x0340, 0x0380}));
    EXPECT_EQ(inicios(Imagem::KAV), com({0x0400, 0x0440, 0x0480, 0x0300, 0x0340, 0x0380, 0x03C0}));
}

TEST(ImagemPreConfig, ModelsShareImagesAndHaveTheirProductNumbers)
{
    // Index i is the Modelo value: models 2 and 3 share ROQ3050, and models 5 and 6 share KAV.
    const Imagem im[kModelos] = {Imagem::PUX96, Imagem::PUX144, Imagem::ROQ3050, Imagem::ROQ3050,
                                 Imagem::ROQ60, Imagem::KAV, Imagem::KAV};
    const int produto[kModelos] = {392, 391, 385, 386, 387, 400, 401};
    for (int i = 0; i < kModelos; ++i) {
        EXPECT_EQ(imagemDoModelo(Modelo(i)), im[i]) << i;
        EXPECT_EQ(numeroProduto(Modelo(i)), produto[i]) << i;
        // Only models 4 to 6 report memory and clock, and these are the ROQ60 and KAV models in
        // the im table.
        EXPECT_EQ(temMemoriaERelogio(Modelo(i)), i >= 4) << i;
    }
}

TEST(ImagemPreConfig, BlockTextIsTheRequestWithoutItsAddress)
{
    for (Imagem im : {Imagem::PUX96, Imagem::PUX144, Imagem::ROQ3050, Imagem::ROQ60, Imagem::KAV})
        for (const Bloco& b : blocos(im)) {
            // texto() holds no slave address, so "7" is put in front before parsing. The parsed
            // frame must then be 7, 69, the two start bytes, 0, 64 and the block's 64 data bytes.
            const auto parsed = TextoQuadro::parse(QStringLiteral("7") + b.texto());
            ASSERT_TRUE(parsed);
            QByteArray esperado = bytes({7, 69, b.inicio >> 8, b.inicio & 0xFF, 0, 64});
            for (auto x : b.bytes)
                esperado.append(char(x));
            EXPECT_EQ(*parsed, esperado) << b.inicio;
        }
    // Index 10 of KAV is the 0x0300 block: 0x0300 >> 8 = 3 and 0x0300 & 0xFF = 0, and here the low
    // byte is written as "00".
    EXPECT_TRUE(blocos(Imagem::KAV)[10].texto().startsWith(QStringLiteral(",69,3,0,00,64,")));
}

TEST(ImagemPreConfig, Roq60SharesTheRoq3050ImageUpToItsMassMemoryList)
{
    const auto& roq = blocos(Imagem::ROQ3050);
    const auto& r60 = blocos(Imagem::ROQ60);
    // The first nine blocks, 0x0000 to 0x0440, are identical in both images; the 0x0480 block
    // differs.
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(roq[std::size_t(i)].bytes, r60[std::size_t(i)].bytes) << i;
    const auto a = memoria(Imagem::ROQ3050);
    const auto b = memoria(Imagem::ROQ60);
    // 0x0480 + 0x2F = 0x04AF, so the shared part ends right where the lists below begin.
    EXPECT_EQ(trecho(a, 0x0480, 0x2F), trecho(b, 0x0480, 0x2F));
    // After the leading 15, the next byte counts the entries that follow: 7 entries here, then
    // zeros up to the 17 bytes compared.
    EXPECT_EQ(trecho(a, 0x04AF, 17), bytes({15, 7, 100, 101, 102, 106, 107, 108, 113, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Here the count is 12, followed by 12 entries and three zeros, so ROQ60 fills the same 17
    // bytes with a longer list.
    EXPECT_EQ(trecho(b, 0x04AF, 17), bytes({15, 12, 106, 107, 108, 100, 101, 102, 110, 111, 112, 113, 117, 146, 0, 0, 0}));
}

// Configuration fields, one row per field: the four images' bytes
// (PUX96, PUX144, ROQ, KAV).
struct Campo {
    // First address of the field in the memory map of memoria.
    int ee;
    // One byte list per image, in the order of imagens below; each list's length sets how many
    // bytes are compared.
    std::vector<std::vector<int>> valores;
};

TEST(ImagemPreConfig, ConfigurationFieldsOfEveryImage)
{
    const std::vector<Campo> tabela{
        {0, {{0, 32, 130, 9, 0, 0, 3, 195, 0, 1, 0, 0, 255, 255, 255, 255},
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 255, 255, 255, 255},
             {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 134, 0},
             {0, 0, 0, 0, 0, 0, 1, 201, 0, 84, 0, 0, 1, 1, 134, 0}}},
        {34, {{15, 255, 15, 255, 15, 255, 15, 255, 15, 255, 15, 255}, {15, 255, 15, 255, 15, 255, 15, 255, 15, 255, 15, 255},
              {15, 255, 15, 255, 15, 255, 15, 255, 15, 255, 15, 255}, {15, 255, 15, 255, 15, 255, 15, 255, 15, 255, 15, 255}}},
        {46, {{18, 182, 18, 182, 18, 182}, {15, 160, 15, 160, 15, 160}, {15, 160, 15, 160, 15, 160}, {15, 160, 15, 160, 15, 160}}},
        {58, {{0, 5, 0}, {0, 5, 0}, {0, 5, 0}, {79, 254, 140}}},
        {64, {{2, 0, 255, 95, 95, 0, 5, 0}, {3, 1, 255, 95, 95, 0, 5, 0}, {3, 1, 255, 95, 95, 0, 5, 0}, {3, 1, 255, 95, 95, 0, 5, 0}}},
        {75, {{1, 1, 1, 136}, {255, 1, 1, 135}, {255, 1, 1, 130}, {255, 1, 1, 145}}},
        {82, {{1, 1, 0, 100, 7, 210, 2}, {1, 1, 0, 1, 7, 210, 3}, {1, 64, 2, 56, 7, 211, 12}, {1, 1, 0, 1, 7, 214, 2}}},
        {89, {{3, 195, 0, 0, 0, 0, 0, 168, 0, 0, 0, 0}, std::vector<int>(12, 0), std::vector<int>(12, 0), std::vector<int>(12, 0)}},
        {101, {{255, 255, 3, 232, 0, 255, 255, 1, 1}, {255, 255, 0, 1, 0, 255, 255, 1, 1},
               {1, 129, 0, 1, 0, 255, 255, 1, 1}, {1, 145, 0, 1, 0, 255, 255, 1, 1}}},
        {123, {{5, 5, 5, 0, 0, 0, 1, 2, 3, 255, 255, 255, 16, 6}, {1, 1, 1, 0, 0, 0, 1, 2, 3, 255, 255, 255, 0, 6},
               {2, 2, 2, 5, 6, 7, 1, 2, 3, 255, 255, 84, 16, 6}, {5, 5, 5, 0, 0, 0, 1, 2, 3, 255, 255, 84, 16, 6}}},
        {155, {{7, 8, 0, 85, 170, 1}, {7, 8, 0, 85, 170, 1}, {7, 8, 0, 85, 170, 0}, {7, 8, 0, 85, 170, 1}}},
        {161, {{47, 50, 49, 48, 51, 20, 15, 9, 5, 1}, {1, 5, 31, 20, 9, 15, 24, 34, 35, 39},
               {1, 5, 31, 20, 9, 15, 24, 34, 35, 39}, {1, 5, 31, 20, 9, 15, 24, 34, 35, 39}}},
        {181, {{26, 24, 19, 27, 30, 22, 17, 11, 7, 3, 0, 15}, {3, 7, 29, 22, 11, 17, 19, 32, 33, 40, 0, 12},
               {3, 7, 29, 22, 11, 17, 19, 32, 33, 40, 0, 15}, {3, 7, 29, 22, 11, 17, 19, 32, 33, 40, 0, 13}}},
        {239, {{1, 255, 1, 255, 1, 0, 0, 0, 0, 255}, {1, 255, 1, 255, 1, 0, 0, 0, 0, 255},
               {1, 0, 1, 255, 85, 0, 0, 1, 0, 0}, {1, 1, 1, 255, 1, 0, 0, 1, 0, 0}}},
        {249, {{255, 255, 255, 255, 255, 255, 255}, {255, 255, 255, 255, 255, 255, 255},
               {255, 255, 255, 255, 255, 255, 247}, {255, 255, 255, 255, 255, 255, 247}}},
    };
    // ROQ3050 stands for column 2 of the table; ROQ60 is not checked here.
    const Imagem imagens[4] = {Imagem::PUX96, Imagem::PUX144, Imagem::ROQ3050, Imagem::KAV};
    for (int k = 0; k < 4; ++k) {
        const auto m = memoria(imagens[k]);
        for (const Campo& c : tabela) {
            QByteArray esperado;
            for (int x : c.valores[std::size_t(k)])
                esperado.append(char(std::uint8_t(x)));
            EXPECT_EQ(trecho(m, c.ee, int(esperado.size())), esperado) << "image " << k << " EE " << c.ee;
        }
        // These fill ranges end where the next table field starts: 16 + 18 = 34, 52 + 6 = 58 and
        // 137 + 18 = 155.
        EXPECT_EQ(trecho(m, 16, 18), vezes(18, 0)) << k;
        EXPECT_EQ(trecho(m, 52, 6), vezes(6, 255)) << k;
        EXPECT_EQ(trecho(m, 137, 18), vezes(18, 0)) << k;
        for (int ee : {66, 106, 107, 110, 122, 132, 133, 242})
            EXPECT_EQ(m.at(ee), 255) << k << " EE " << ee;
        // 0x0140 is 320, so 320 to 335 is blank, up to the display loops at 336.
        EXPECT_EQ(trecho(m, 0x0140, 16), vezes(16, 255)) << k;
        // 391 to 447 inclusive is 57 cells, starting just after the loop ending at 376 + 15 - 1 =
        // 390.
        EXPECT_EQ(trecho(m, 391, 447 - 391 + 1), vezes(447 - 391 + 1, 255)) << k;
    }
}

TEST(ImagemPreConfig, LoopTextsAndAnalogAdjustments)
{
    // Addresses 193 to 208 hold a 16-character text; PUX96 leaves it all spaces.
    EXPECT_EQ(trecho(memoria(Imagem::PUX96), 193, 16), QByteArray(16, ' '));
    EXPECT_EQ(trecho(memoria(Imagem::PUX144), 193, 16), QByteArray("    FREQUENCIA  "));
    EXPECT_EQ(trecho(memoria(Imagem::ROQ3050), 193, 16), QByteArray("   FREQUENCIA   "));
    EXPECT_EQ(trecho(memoria(Imagem::KAV), 193, 16), QByteArray("   FREQUENCIA   "));
    // The 30 cells 209 to 238 are 255 except offsets 15, 24 and 28, that is addresses 224, 233 and
    // 237. The next field starts at 239.
    QByteArray analog = vezes(30, 255);
    analog[224 - 209] = char(233);
    analog[233 - 209] = char(128);
    analog[237 - 209] = 0;
    EXPECT_EQ(trecho(memoria(Imagem::ROQ3050), 209, 30), analog);
    EXPECT_EQ(trecho(memoria(Imagem::KAV), 209, 30), analog);
    EXPECT_EQ(trecho(memoria(Imagem::PUX96), 209, 30), vezes(30, 255));
}

TEST(ImagemPreConfig, DisplayLoops)
{
    const auto m = memoria(Imagem::ROQ3050);
    // ROQ3050 lists 15 entries at 336, pads with 255 to 355, and fills 376 to 390 with 40.
    EXPECT_EQ(trecho(m, 336, 20), bytes({1, 3, 5, 7, 31, 29, 20, 22, 9, 11, 15, 17, 39, 34, 44, 255, 255, 255, 255, 255}));
    EXPECT_EQ(trecho(m, 376, 15), vezes(15, 40));
    EXPECT_EQ(trecho(memoria(Imagem::KAV), 356, 15), bytes({2, 6, 28, 21, 10, 16, 27, 14, 25, 26, 45, 42, 48, 0, 0}));
    EXPECT_EQ(trecho(memoria(Imagem::PUX96), 376, 15), bytes({26, 44, 52, 57, 24, 19, 27, 22, 17, 11, 7, 6, 5, 29, 3}));
    EXPECT_EQ(trecho(memoria(Imagem::PUX144), 336, 15), bytes({1, 5, 31, 20, 9, 15, 24, 34, 35, 39, 44, 41, 0, 0, 0}));
}

TEST(ImagemPreConfig, MeteringChipCalibrationBlock)
{
    const auto pux = memoria(Imagem::PUX96);
    // Only PUX96 holds data at 0x0100; the other images zero these nine bytes, as checked below.
    EXPECT_EQ(trecho(pux, 0x0100, 9), bytes({0, 4, 232, 0, 4, 184, 0, 8, 93}));
    EXPECT_EQ(trecho(pux, 0x012D, 9), bytes({209, 57, 75, 209, 195, 83, 209, 238, 194}));
    EXPECT_EQ(trecho(pux, 0x0136, 10), bytes({255, 255, 255, 240, 255, 255, 228, 255, 255, 236}));
    const std::pair<Imagem, std::vector<int>> fases[] = {
        {Imagem::PUX144, {250, 252, 0}}, {Imagem::ROQ3050, {208, 218, 220}}, {Imagem::KAV, {224, 222, 220}}};
    for (const auto& [im, f] : fases) {
        const auto m = memoria(im);
        // The other images share 128, 0, 0 at 0x0136, and differ only at 0x0139, 0x013C and
        // 0x013F, the three values in fases.
        EXPECT_EQ(trecho(m, 0x0136, 10), bytes({128, 0, 0, f[0], 255, 255, f[1], 255, 255, f[2]}));
        EXPECT_EQ(trecho(m, 0x0100, 9), vezes(9, 0));
    }
    for (Imagem im : {Imagem::PUX96, Imagem::PUX144, Imagem::ROQ3050, Imagem::KAV}) {
        const auto m = memoria(im);
        // The cells 0x0109, 0x010C and 0x010F, just past the nine bytes at 0x0100, hold 254 in all
        // four images.
        for (int f = 0; f < 3; ++f)
            EXPECT_EQ(m.at(0x0109 + 3 * f), 254) << "current DC offsets are negative";
    }
}

TEST(ImagemPreConfig, OutputArea)
{
    const auto pux = memoria(Imagem::PUX96);
    EXPECT_EQ(trecho(pux, 0x0400, 16), bytes({64, 255, 255, 255, 255, 255, 255, 255, 255, 170, 255, 255, 255, 255, 255, 255}));
    // Four identical 16-byte records fill 0x0410 to 0x044F.
    for (int s = 0; s < 4; ++s)
        EXPECT_EQ(trecho(pux, 0x0410 + 16 * s, 16), bytes({112, 0, 0, 57, 153, 6, 102, 0, 0, 0, 0, 0, 163, 0, 0, 0}));
    EXPECT_EQ(trecho(pux, 0x0478, 13), bytes({1, 11, 184, 0, 0, 0, 0, 0, 0, 0, 0, 11, 184}));
    EXPECT_EQ(trecho(pux, 0x0492, 13), bytes({1, 11, 184, 0, 0, 0, 0, 0, 0, 0, 0, 11, 184}));
    EXPECT_EQ(trecho(pux, 0x049F, 9), bytes({255, 255, 5, 220, 5, 220, 5, 220, 200}));

    const auto p144 = memoria(Imagem::PUX144);
    // PUX144 writes no 0x0480 block, so that address is absent, unlike the 255 filler elsewhere.
    EXPECT_EQ(p144.count(0x0480), 0u);
    EXPECT_EQ(trecho(p144, 0x0410, 64), vezes(64, 255));
    EXPECT_EQ(trecho(p144, 0x0450, 12), bytes({127, 255, 64, 11, 64, 3, 127, 255, 26, 79, 127, 255}));

    const auto roq = memoria(Imagem::ROQ3050);
    // Only the first byte, 55, differs from the PUX96 header above.
    EXPECT_EQ(trecho(roq, 0x0400, 16), bytes({55, 255, 255, 255, 255, 255, 255, 255, 255, 170, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(trecho(roq, 0x0410, 32), bytes({112, 0, 0, 51, 51, 12, 204, 0, 1, 0, 0, 0, 81, 1, 0, 163,
                                               112, 0, 0, 32, 0, 6, 102, 0, 1, 0, 0, 0, 163, 1, 0, 163}));
    EXPECT_EQ(trecho(roq, 0x04A7, 2), bytes({100, 0}));

    const auto kav = memoria(Imagem::KAV);
    EXPECT_EQ(trecho(kav, 0x0400, 16), bytes({0, 0, 224, 2, 0, 152, 255, 255, 255, 170, 255, 255, 255, 255, 255, 255}));
    EXPECT_EQ(kav.at(0x0410), 0);
    // KAV differs from ROQ3050 in the first byte of this record, not in the 15 that follow.
    EXPECT_EQ(trecho(kav, 0x0411, 15), trecho(roq, 0x0411, 15));
    EXPECT_EQ(trecho(kav, 0x0430, 16), bytes({0, 0}) + vezes(14, 255));
    EXPECT_EQ(trecho(kav, 0x0450, 12), bytes({46, 249, 48, 28, 60, 77, 86, 127, 128, 0, 23, 81}));
    EXPECT_EQ(kav.at(0x0480), 64);
    EXPECT_EQ(trecho(kav, 0x04A7, 3), bytes({100, 0, 0}));
}

TEST(ImagemPreConfig, EventTableAndSignallingProgram)
{
    // The events store words high byte first: 57 * 256 + 243 = 14835 and 20 * 256 + 40 = 5160.
    const auto r60 = memoria(Imagem::ROQ60);
    EXPECT_EQ(trecho(r60, 0x0300, 8), bytes({0, 3, 100, 1, 57, 243, 0, 129}));   // 14835, 129
    EXPECT_EQ(trecho(r60, 0x0344, 6), bytes({102, 2, 20, 40, 0, 64}));           // last event: 5160, 64
    // The event table ends at 0x0349, and the rest of its 0x0340 block is 255 filler.
    EXPECT_EQ(trecho(r60, 0x034A, 0x0380 - 0x034A), vezes(0x0380 - 0x034A, 255));
    EXPECT_EQ(trecho(r60, 0x0380, 16), bytes({0, 2, 106, 43, 0, 1, 0, 1, 0, 1, 12, 204, 1, 71, 0, 0}));
    EXPECT_EQ(trecho(r60, 0x039E, 0x03C0 - 0x039E), vezes(0x03C0 - 0x039E, 255));
    // ROQ60 has no 0x03C0 block, which KAV has.
    EXPECT_EQ(r60.count(0x03C0), 0u);

    const auto kav = memoria(Imagem::KAV);
    EXPECT_EQ(trecho(kav, 0x0300, 8), bytes({0, 0, 100, 1, 30, 60, 0, 64}));   // 7740, 64
    EXPECT_EQ(trecho(kav, 0x0350, 6), bytes({106, 1, 0, 0, 0, 0}));
    EXPECT_EQ(kav.at(0x0356), 255);
    EXPECT_EQ(trecho(kav, 0x0380, 4), bytes({0, 4, 100, 28}));
    EXPECT_EQ(trecho(kav, 0x03E4, 14), bytes({100, 65, 0, 0, 0, 0, 0, 0, 12, 204, 0, 64, 0, 0}));
    // 0x03F2 to 0x03FF, the tail of KAV's 0x03C0 block, is filler.
    EXPECT_EQ(trecho(kav, 0x03F2, 14), vezes(14, 255));
}

TEST(ImagemPreConfig, TypedValuesThatFramesCannotCarryAreRefused)
{
    // Typed address and serial text, and the refusal verificar must return.
    struct Caso {
        const char* endereco;
        const char* serie;
        Recusa recusa;
    };
    // Addresses must be whole numbers from 1 to 255, and a leading space is accepted. Serials must
    // be whole numbers up to 65535, and an empty serial is accepted.
    const Caso casos[] = {
        {"1", "1", Recusa::Nenhuma},      {"255", "65535", Recusa::Nenhuma}, {" 7", "", Recusa::Nenhuma},
        {"0", "1", Recusa::Endereco},     {"", "1", Recusa::Endereco},       {"abc", "1", Recusa::Endereco},
        {"256", "1", Recusa::Endereco},   {"-3", "1", Recusa::Endereco},     {"1.5", "1", Recusa::Endereco},
        {"5", "65536", Recusa::Serie},    {"5", "-1", Recusa::Serie},        {"5", "2.5", Recusa::Serie},
    };
    for (const Caso& c : casos) {
        // Outputs start at -1; these cases check only the returned refusal, not what was written.
        int a = -1, s = -1;
        EXPECT_EQ(verificar(QString::fromLatin1(c.endereco), QString::fromLatin1(c.serie), &a, &s), c.recusa)
            << c.endereco << " / " << c.serie;
    }
    int a = 0, s = 0;
    // When nothing is refused, the parsed values are written through both pointers.
    verificar(QStringLiteral("200"), QStringLiteral("1000"), &a, &s);
    EXPECT_EQ(a, 200);
    EXPECT_EQ(s, 1000);
}

TEST(ImagemPreConfig, PersonalisationClockAndEnergyFrames)
{
    Personalizacao p;
    p.endereco = 5;
    p.serie = 1000;
    p.produto = 392;
    p.ano = 2024;
    p.mes = 5;
    auto dados = [](const std::vector<Quadro>& qs) {
        std::vector<QByteArray> out;
        for (const Quadro& q : qs)
            out.push_back(q.dados);
        return out;
    };
    // Each frame is 69, 0, a start address, 0, a byte count and its data. Serial 1000 goes as
    // 3,232 and year 2024 as 7,232, both high byte first. Product 392 goes as 1,136 to 101 and to
    // 77.
    const std::vector<QByteArray> pux{
        bytes({69, 0, 84, 0, 5, 3, 232, 7, 232, 5}), bytes({69, 0, 101, 0, 2, 1, 136}), bytes({69, 0, 77, 0, 2, 1, 136}),
        bytes({69, 0, 83, 0, 1, 5}),                 bytes({69, 0, 79, 0, 3, 0, 254, 0}), bytes({69, 0, 61, 0, 3, 0, 254, 0}),
        bytes({69, 0, 72, 0, 3, 0, 254, 0}),         bytes({69, 0, 65, 0, 1, 1}),         bytes({69, 0, 65, 0, 1, 0})};
    EXPECT_EQ(dados(quadrosPersonalizacao(Modelo::PUX96, p, 254, 1)), pux);
    // ROQ50 gives one frame fewer. The two trailing arguments take the place of 254 and 1 in the
    // frames to 72 and 65.
    const auto roq = dados(quadrosPersonalizacao(Modelo::ROQ50, p, 63, 2));
    ASSERT_EQ(roq.size(), 8u);
    EXPECT_EQ(roq[6], bytes({69, 0, 72, 0, 3, 0, 63, 0}));
    EXPECT_EQ(roq[7], bytes({69, 0, 65, 0, 1, 2}));

    const auto mr = quadrosMemoriaERelogio(QDateTime(QDate(2024, 5, 14), QTime(10, 20, 30)));
    ASSERT_EQ(mr.size(), 3u);
    EXPECT_EQ(mr[0].dados, bytes({65, 4}));
    EXPECT_EQ(mr[0].resposta, 6);
    EXPECT_EQ(mr[1].dados, bytes({65, 7}));
    // The clock frame: byte count 14, and one 0 byte after the seven words.
    EXPECT_EQ(mr[2].dados, bytes({16, 0, 170, 0, 7, 14, 0, 30, 0, 20, 0, 10, 0, 14, 0, 5, 0, 0, 7, 232, 0}));
    EXPECT_EQ(mr[2].pausaTiques, 0);

    const Quadro e = quadroEnergia();
    // The 24 data bytes for 12 words, plus one extra 0 as in the clock frame, give the 25 zeros
    // checked below.
    EXPECT_EQ(e.dados.size(), 31);   // 32 bytes with the address, before the CRC
    EXPECT_EQ(e.dados.left(6), bytes({16, 0, 127, 0, 12, 24}));
    EXPECT_EQ(e.dados.mid(6), vezes(25, 0));
    const Quadro ap = quadroAplicar();
    // No response is awaited (0), and a 10-tick pause follows.
    EXPECT_EQ(ap.dados, bytes({72, 0}));
    EXPECT_EQ(ap.resposta, 0);
    EXPECT_EQ(ap.pausaTiques, 10);
}
