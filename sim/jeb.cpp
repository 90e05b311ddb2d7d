/*
 * Makes a SimInstrument act as the JEB controller. persona writes the nineteen measurements as
 * register pairs and fills the harmonic words. It then installs a request hook that either lets
 * the instrument answer or builds an exception reply itself. perfil applies all this for the name
 * "jeb", and each of the four fault builders sets a single SimFaults field.
 */
#include "sim/jeb.h"

#include "link/encodings.h"
#include "link/frame.h"

namespace SimJeb {

namespace {
// Whether a function 4 read of count registers from first stays inside the map.
bool noMapa(int first, int count)
{
    // count >= 1 rejects empty reads. A read from 36 with count 2 ends at 37 and passes; a read
    // from 37 with count 2 ends at 38 and gets code 2.
    const int last = first + count - 1;
    return count >= 1 && ((first >= 0 && last <= 37) || (first >= 501 && last <= 548) || (first >= 601 && last <= 648));
}
} // namespace

void persona(SimInstrument& inst)
{
    for (int k = 0; k < int(kMedicoes.size()); ++k) {
        // b[0] and b[1] become the high and low byte of register 2k, and b[2] and b[3] those of 2k
        // + 1, so the 19 floats fill 0..37.
        const auto b = FloatInvertidoBytes(kMedicoes[std::size_t(k)]);
        inst.setInputReg(2 * k, std::uint16_t(b[0] << 8 | b[1]));
        inst.setInputReg(2 * k + 1, std::uint16_t(b[2] << 8 | b[3]));
    }
    // k runs 1..48, so the words land at 501..548 and 601..648; for example, register 503 holds
    // 30.
    for (int k = 1; k <= 48; ++k) {
        inst.setInputReg(500 + k, std::uint16_t(10 * k));
        inst.setInputReg(600 + k, std::uint16_t(10 * k));
    }
    inst.setRequestHook([](SimInstrument& in, const QByteArray& fr) -> std::optional<QByteArray> {
        const std::uint8_t fn = std::uint8_t(fr[1]);
        int codigo = 0;
        if (fn != 4) {
            codigo = 1;
        } else if (fr.size() == 8) {
            const int first = std::uint8_t(fr[2]) << 8 | std::uint8_t(fr[3]);
            const int count = std::uint8_t(fr[4]) << 8 | std::uint8_t(fr[5]);
            if (!noMapa(first, count))
                codigo = 2;
        }
        if (codigo == 0)
            return std::nullopt;   // a read of the map, or a bad length the instrument answers itself
        // The exception reply is the address, then the function with its high bit set (3 becomes
        // 0x83), then the code, passed through withCrc.
        QByteArray e;
        e.append(char(in.address()));
        e.append(char(fn | 0x80));
        e.append(char(codigo));
        return withCrc(e);
    });
}

bool perfil(SimInstrument& inst, const QString& nome)
{
    if (nome != QLatin1String("jeb"))
        return false;
    persona(inst);
    return true;
}

SimFaults silencio()
{
    SimFaults f;
    f.noReply = true;
    return f;
}

SimFaults atraso250()
{
    SimFaults f;
    f.delayMs = 250;
    return f;
}

SimFaults respostaLonga()
{
    SimFaults f;
    f.longByOne = true;
    return f;
}

SimFaults excecao()
{
    SimFaults f;
    f.exception = 4;
    return f;
}

} // namespace SimJeb
