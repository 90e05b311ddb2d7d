/*
 * Builds the PUX96 G3 configuration memory on top of the ROQ300's revision-10 image and turns a
 * simulated instrument into that meter. persona() first runs Roq300Sim::persona, which writes the
 * ROQ300 image, then overwrites the memory with imagem() and resets the applied copy to match it.
 * It then installs an apply hook that moves the instrument's address from the RS485 record, and a
 * fault hook that withholds the first reply to selected sector reads. perfil() maps a profile name
 * to a revision and adds the measured values.
 */
#include "sim/pux96g3.h"
#include "sim/pux96g3ind.h"

#include "sim/roq300oscilografia.h"

#include <QDateTime>

namespace Pux96G3Sim {

namespace {
constexpr int kCampos = 16;
constexpr int kCabecalho = 44;
constexpr int kProdutoFabrica = 54;   // the product word of the factory block at 0
constexpr int kSetor = 128;

// Writes each value as a 16-bit word, high byte first.
void palavras(QByteArray& img, int inicio, std::initializer_list<int> ws)
{
    int a = inicio;
    for (int w : ws) {
        img[a] = char(std::uint8_t((w >> 8) & 0xFF));
        img[a + 1] = char(std::uint8_t(w & 0xFF));
        a += 2;
    }
}
} // namespace

QByteArray imagem(int revisao, int endereco)
{
    // Always starts from the revision-10 ROQ300 image; the revision 9 difference is written at 58
    // further down.
    QByteArray img = Roq300Sim::imagem(10);
    // This meter keeps no mass-memory list, sag/swell limits or triggers:
    // its last 128 bytes are the factory block as it stands.
    img.replace(0x380, kSetor, Roq300Sim::blocoFabrica(0x380));
    // The factory blocks of this meter name product 403 where the ROQ300's name 388.
    palavras(img, kProdutoFabrica, {403});
    palavras(img, kCampos, {115, 0, 300, 100, 0, 0, 138, 1, 3, 138, 2, 6, 3, 5});
    palavras(img, kCabecalho, {2540, 4399, 5000, 3810, 1234, 6, 2025, 407, 0, 0, 0, 0, 0});
    if (revisao < 10)
        palavras(img, 58, {50});
    // The address is split into high and low bytes, so address 5 gives the record 0, 0, 0, 5, 0,
    // 1.
    const int rs485[] = {0, 0, (endereco >> 8) & 0xFF, endereco & 0xFF, 0, 1};
    for (int i = 0; i < 6; ++i)
        img[kRs485 + i] = char(rs485[i]);
    palavras(img, kCorrecao, {0, 0, 0});
    return img;
}

std::shared_ptr<Estado> persona(SimInstrument& inst, int revisao)
{
    auto e = std::make_shared<Estado>();
    e->roq = Roq300Sim::persona(inst, revisao);
    e->servico = Roq300Sim::servico(inst, QDateTime::currentDateTime());
    // Replaces the image that Roq300Sim::persona wrote, so aplicada is set again on the next line.
    inst.eeprom() = imagem(revisao, inst.address());
    e->roq->aplicada = inst.eeprom();

    // Updates aplicada itself as well as reading the address. The address is read big-endian from
    // bytes 168..169 of the memory just applied. It is adopted only if it lies in 1..255 and
    // differs from the current one, and each move is counted.
    inst.setApplyHook([es = e](SimInstrument& in) {
        es->roq->aplicada = in.eeprom();
        const QByteArray& m = in.eeprom();
        const int novo = std::uint8_t(m[kRs485 + 2]) * 256 + std::uint8_t(m[kRs485 + 3]);
        if (novo >= 1 && novo <= 255 && novo != in.address()) {
            in.setAddress(std::uint8_t(novo));
            ++es->enderecosMudados;
        }
    });
    // Only function-67 frames of at least 8 bytes are examined, with the start address at bytes
    // 2..3 and the count at 4..5. erase() returns 1 only while the start is still in the set, so
    // each listed sector goes unanswered once.
    inst.setFaultHook([es = e](const QByteArray& fr) -> std::optional<SimFaults> {
        if (fr.size() < 8 || std::uint8_t(fr[1]) != 67)
            return std::nullopt;
        const int inicio = std::uint8_t(fr[2]) * 256 + std::uint8_t(fr[3]);
        const int n = std::uint8_t(fr[4]) * 256 + std::uint8_t(fr[5]);
        if (n != kSetor || !es->setorFalhaUmaVez.erase(inicio))
            return std::nullopt;
        SimFaults f;
        f.noReply = true;
        return f;
    });
    return e;
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome == QLatin1String("pux96g3"))
        persona(inst, 10);
    else if (nome == QLatin1String("pux96g3-9"))
        persona(inst, 9);
    else
        return false;
    // Both profiles get the measured values; only "pux96g3" also gets the harmonic analysis.
    medicoes(inst);
    if (nome == QLatin1String("pux96g3"))
        Roq300Sim::analisePux(inst);
    return true;
}

} // namespace Pux96G3Sim
