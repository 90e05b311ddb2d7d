/*
 * Builds the SOV144 configuration image by taking the ROQ300 image for revision 10 and overwriting
 * the product word and the RS485, analog output, digital output 7, thermal image and mass-memory
 * list areas. Every multi-byte value is stored high byte first. persona starts from the ROQ300
 * persona, swaps in this image, keeps the ROQ300 state's copy in step with it, and then sets the
 * SOV144 registers and the mass memory. perfil accepts only the two SOV144 names and adds the
 * 30-word record variant for one of them.
 */
#include "sim/sov144.h"

#include "sim/sov144massa.h"

#include <vector>

namespace Sov144Sim {

namespace {
// The product is word 7 of the header at 44, which puts it at byte 58.
constexpr int kProduto = 44 + 2 * 7;
// The mass-memory list takes bytes 943..972.
constexpr int kMassa = 943;
constexpr int kMassaBytes = 30;
} // namespace

QByteArray imagem()
{
    QByteArray img = Roq300Sim::imagem(10);
    // Stored high byte first: 402 becomes 0x01, 0x92.
    img[kProduto] = char(402 >> 8);
    img[kProduto + 1] = char(402 & 0xFF);
    const int rs485[] = {6, 4, 0, 1};
    for (int i = 0; i < 4; ++i)
        img[166 + i] = char(rs485[i]);
    // Analog outputs at 400: six groups of four words (start, end, signal at
    // start, signal at end, variable, signal type), then digital output 7 at 450.
    const int saidas[] = {0,    0,     0,    -1,   2000, 1500, 1000, 2000, 3277, 0,   3277, 0,
                          16384, 16384, 16384, 16384, 230, 231, 237, 240, 2, 2, 2, 2};
    // High byte first, with negatives in two's complement: 3277 gives 0x0C 0xCD, and -1 gives 0xFF
    // 0xFF.
    for (int i = 0; i < 24; ++i) {
        img[400 + 2 * i] = char(std::uint8_t((saidas[i] >> 8) & 0xFF));
        img[401 + 2 * i] = char(std::uint8_t(saidas[i] & 0xFF));
    }
    // Seven words at 450..463.
    const int saida7[] = {40, 200, 0, 1500, 20, 900, 0};
    for (int i = 0; i < 7; ++i) {
        img[450 + 2 * i] = char(std::uint8_t(saida7[i] >> 8));
        img[451 + 2 * i] = char(std::uint8_t(saida7[i] & 0xFF));
    }
    // Thermal image at 500: 72 words in four sections of 18.
    std::vector<int> termica(72, 0);
    const int trafo[] = {0, 2, 1, 1, 2};   // ABNT, 2 windings, class 65, ONAF <=133%, 2 stages
    for (int k = 0; k < 5; ++k)
        termica[std::size_t(k)] = trafo[k];
    const int oleo[] = {90, 95, 2, 100, 110, 50};
    for (int k = 0; k < 6; ++k)
        termica[std::size_t(10 + k)] = oleo[k];
    // Section s starts at word 18 * s. Section 0 holds the transformer words 0..4 and the oil
    // words 10..15.
    for (int s = 1; s <= 3; ++s) {
        const int w[] = {240 + 10 * s, 13, 11, 420, 3000, 1, 0, 2500, 1, 5000,
                         100 + s, 105 + s, 2, 110 + s, 120 + s, 50};
        for (int k = 0; k < 16; ++k)
            termica[std::size_t(18 * s + k)] = w[k];
    }
    // Must follow the loop, which wrote 270 to this word.
    termica[18 * 3] = 700;   // winding 3's gradient 70.0, beyond the screen's 60.0
    for (int n = 0; n < 72; ++n) {
        img[500 + 2 * n] = char(std::uint8_t((termica[std::size_t(n)] >> 8) & 0xFF));
        img[501 + 2 * n] = char(std::uint8_t(termica[std::size_t(n)] & 0xFF));
    }
    const int lista[] = {15, 7, 230, 231, 237, 130, 131, 132, 243};
    // The nine list entries come first, and the rest of the 30 bytes is zero.
    for (int i = 0; i < kMassaBytes; ++i)
        img[kMassa + i] = i < int(std::size(lista)) ? char(std::uint8_t(lista[i])) : '\0';
    return img;
}

std::shared_ptr<Estado> persona(SimInstrument& inst)
{
    auto e = std::make_shared<Estado>();
    e->roq = Roq300Sim::persona(inst, 10);
    // The ROQ300 persona is built first and its image is then replaced, so aplicada has to be set
    // again afterwards to match the SOV144 image.
    inst.eeprom() = imagem();
    e->roq->aplicada = inst.eeprom();
    inst.setRegs(177, {8192, 16384, 0, 4096});
    memoriaMassa(inst, e);
    inst.setRegs(221, {1000, 1, 0, 500, 0, 0, 2000, 2, 0});
    inst.setRegs(230, {653, 801, 812, 795, 900, 910, 920, 16384, 8192, 12000, 1000, 500, 750});
    return e;
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome != QLatin1String("sov144") && nome != QLatin1String("sov144-s30"))
        return false;
    persona(inst);
    // The 30-word records are applied on top of the full persona, so persona must run first.
    if (nome == QLatin1String("sov144-s30"))
        registros30(inst);
    return true;
}

} // namespace Sov144Sim
