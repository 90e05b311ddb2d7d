/*
 * Pure functions over the step counter: TelaCalibracao calls pressionar before a step runs, and
 * calls etapaAoFim and corridaAberta only after the step succeeded, so after a failed step the
 * caller resets the counter.
 */
#include "classic/calibration/etapas.h"

#include "classic/calibration/acessochip.h"

namespace Etapas {

Passo pressionar(Modelo m, int& mEtapa, int mOpcao)
{
    if (mOpcao == AcessoChip::Angulo) {
        if (m == Modelo::Pux96) {
            const int antes = mEtapa++;
            return antes == 0 ? Passo::PedidoAngulo : antes == 1 ? Passo::Angulo : Passo::Nenhum;
        }
        ++mEtapa;
        return mEtapa == 1 ? Passo::PedidoAngulo : mEtapa == 2 ? Passo::Angulo : Passo::Nenhum;
    }
    ++mEtapa;
    switch (mEtapa) {
    case 1: return Passo::Zero;
    case 2: return Passo::Offsets;
    case 6: return Passo::Ganho;
    default: return Passo::Nenhum;
    }
}

int etapaAoFim(Modelo m, Passo p, int mEtapa)
{
    switch (p) {
    case Passo::Offsets: return 5;
    case Passo::Ganho: return 0;
    // On the PUX96 the counter stays at 2 after the angle step, so a third press raises it to 3
    // and runs nothing.
    case Passo::Angulo: return m == Modelo::Pux144 ? 0 : mEtapa;
    default: return mEtapa;
    }
}

bool corridaAberta(Modelo, Passo p)
{
    return p == Passo::Zero || p == Passo::Offsets || p == Passo::PedidoAngulo;
}

bool novaCorrida(int opcaoAntes, int opcaoNova)
{
    return (opcaoAntes == AcessoChip::Angulo) != (opcaoNova == AcessoChip::Angulo);
}

} // namespace Etapas
