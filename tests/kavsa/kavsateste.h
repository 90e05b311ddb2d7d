#pragma once
// The fixture of the KAV SA configuration tests: the ROQ300 fixture (program
// state with a configured RS485 port, test access words, scripted dialogs,
// virtual time) with a simulated KAV SA at address 1 in place of the ROQ300.
#include "roq300/roq300teste.h"
#include "sim/kavsa.h"

namespace kavsateste {

using roq300teste::bytes;
using roq300teste::com;
using roq300teste::dec;
using roq300teste::hex;

// Where two memories differ, as "address: got (expected)" one per line.
inline std::string diferencas(const QByteArray& obtida, const QByteArray& esperada)
{
    return roq300teste::diferencas(obtida, esperada).toStdString();
}

// The request without its CRC.
inline std::string semCrc(const QByteArray& f)
{
    return hex(f.left(f.size() - 2));
}

} // namespace kavsateste

class KavSaTeste : public Roq300Teste {
protected:
    void SetUp() override
    {
        Roq300Teste::SetUp();
        st.gTipoInstr = tipo();
        kav = KavSaSim::persona(inst(), revisao(), tipo());
    }
    virtual int tipo() const { return KavSaSim::kTipo; }

    const QByteArray& aplicada() const { return kav->roq->aplicada; }

    std::shared_ptr<KavSaSim::Estado> kav;
};
