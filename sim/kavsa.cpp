/*
 * Builds the KAV SA on top of the ROQ300 simulation. imagem takes Roq300Sim's image for the
 * revision and overwrites the product word, field block, alarm steps, analog outputs, display
 * loop, pulse output and mass-memory list. persona installs that image, makes it the applied
 * image, accepts the trailing zero and sets the scale and mass memory. perfil picks the revision
 * and type from the profile name.
 */
#include "sim/kavsa.h"

#include "sim/kavsafab.h"
#include "sim/roq300medicoes.h"
#include "sim/roq300servico.h"

#include <QDateTime>
#include <vector>

namespace KavSaSim {

namespace {
// These are byte offsets of the product word: 58 from revision 10 on, and 54 below it.
constexpr int kProduto10 = 44 + 2 * 7;   // header word 7 (revision 10 and later)
constexpr int kProduto9 = 48 + 2 * 3;    // header word 3 (revision below 10)

// Each value goes big-endian into two bytes, and a negative value keeps its low 16 bits, so -1000
// becomes 0xFC, 0x18.
void palavras(QByteArray& img, int inicio, const std::vector<int>& w)
{
    for (std::size_t k = 0; k < w.size(); ++k) {
        img[inicio + 2 * int(k)] = char(std::uint8_t((w[k] >> 8) & 0xFF));
        img[inicio + 2 * int(k) + 1] = char(std::uint8_t(w[k] & 0xFF));
    }
}

void bytesEm(QByteArray& img, int inicio, const std::vector<int>& b)
{
    for (std::size_t k = 0; k < b.size(); ++k)
        img[inicio + int(k)] = char(std::uint8_t(b[k]));
}

void escala(SimInstrument& inst)
{
    inst.setRegs(77, {0, 0, 0, 5000, 3, 0, 2200, 1, 0, 1100, 0, 0, 1});
    inst.setReg(94, 1);
    inst.setReg(97, 5);
}
} // namespace

QByteArray imagem(int revisao, int tipo)
{
    QByteArray img = Roq300Sim::imagem(revisao);
    palavras(img, revisao >= 10 ? kProduto10 : kProduto9, {tipo});
    palavras(img, 16, {11500, 2, 300, 1000, 0, 0, 138, 1, 3, 1380, 2, 6, 1, 5});
    bytesEm(img, 166, {6, 3, 0, 1});

    bytesEm(img, 256, {0, 3});
    const std::vector<std::vector<int>> etapas = {
        {106, 16, 5, 10, 0, 12000, 500, 0},
        {100, 33, 25, 0, 0, 8000, 200, 0},
        {110, 58, 0, 50, 0, -4000, 100, 3000},
    };
    for (std::size_t s = 0; s < etapas.size(); ++s) {
        // Each step takes 14 bytes: two single bytes, then six words. Step 3 starts at 286, and
        // its S of -4000 lands at 298.
        const int p = 258 + 14 * int(s);
        bytesEm(img, p, {etapas[s][0], etapas[s][1]});
        palavras(img, p + 2, std::vector<int>(etapas[s].begin() + 2, etapas[s].end()));
    }

    palavras(img, 400, {0, 0, -1000, 0, 16384, 8192, 1000, 8192, 3277, 0, 0, 0,
                        16384, 16384, 16384, 16384, 100, 106, 113, 126, 2, 2, 2, 2});

    const int loop[5][3] = {{7, 8, 9}, {34, 35, 27}, {1, 2, 3}, {255, 4, 54}, {11, 15, 58}};
    for (int s = 0; s < 5; ++s)
        for (int d = 0; d < 3; ++d)
            img[452 + 20 * d + s] = char(std::uint8_t(loop[s][d]));
    img[512] = 4;

    bytesEm(img, 514, {0, 6, 0, 25, 0, 129});
    img.replace(943, 41, listaMassa());
    return img;
}

std::shared_ptr<Estado> persona(SimInstrument& inst, int revisao, int tipo)
{
    auto e = std::make_shared<Estado>();
    e->roq = Roq300Sim::persona(inst, revisao);
    inst.eeprom() = imagem(revisao, tipo);
    // This is assigned after the memory is replaced, so the ROQ300 state holds the KAV SA image as
    // the applied one.
    e->roq->aplicada = inst.eeprom();
    inst.setAcceptsTrailingZero(true);
    escala(inst);
    memoriaMassa(inst);
    return e;
}

void sinalModulo(SimInstrument& inst)
{
    inst.setReg(94, 0);
}

void naoConfirmar(SimInstrument& inst, const std::shared_ptr<Estado>& e, int k)
{
    const int alvo = e->funcao70 + k;
    // The hook holds only a weak pointer, so once the state is gone every frame passes unfaulted.
    // With funcao70 at 2 and k at 1, alvo is 3, so only the next function 70 request is silenced.
    std::weak_ptr<Estado> fraco = e;
    inst.setFaultHook([fraco, alvo](const QByteArray& fr) -> std::optional<SimFaults> {
        auto est = fraco.lock();
        if (!est || fr.size() < 2 || std::uint8_t(fr[1]) != 70)
            return std::nullopt;
        if (++est->funcao70 != alvo)
            return std::nullopt;
        SimFaults f;
        f.noReply = true;
        return f;
    });
}

std::shared_ptr<Calibracao1kSim::Estado> calibracao(SimInstrument& inst)
{
    auto c = std::make_shared<Calibracao1kSim::Estado>();
    c->srv = Roq300Sim::servico(inst, QDateTime::currentDateTime());
    for (std::size_t k = 0; k < 4; ++k) {
        c->ganhoSaida[k] = kGanhoSaida[k] / 16384.0;
        c->erroSaida[k] = kZeroSaida[k];
    }
    Calibracao1kSim::instalar(inst, c);
    return c;
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    int revisao = 10;
    int tipo = kTipo;
    if (nome == QLatin1String("kavsa-9"))
        revisao = 9;
    else if (nome == QLatin1String("kavsa-390"))
        tipo = kTipoKav144;
    else if (nome != QLatin1String("kavsa"))
        return false;
    persona(inst, revisao, tipo);
    calibracao(inst);
    Roq300Sim::medicoes(inst);
    // escala runs again after Roq300Sim::medicoes so that the KAV SA scale words are the ones left
    // in 77..89, 94 and 97.
    escala(inst);
    return true;
}

} // namespace KavSaSim
