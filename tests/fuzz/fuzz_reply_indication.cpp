// The indication maps: the classic register map as the classic indication,
// maximum/minimum, history and remote screens decode it, the phasor diagram,
// the KAV quantity table, and the 1 KB instruments' scale, quantity and
// variable tables and the SOV144 windings, each from a reply the link took.
// Input as in fuzzresposta.h; byte 0 chooses the read (and bit 7 the sign
// format of the classic words).
#include "classic/service/grandezaskav.h"
#include "common/decodclassico.h"
#include "common/fasorial.h"
#include "common/indication/maparegmedicao.h"
#include "common/indication/tabelagrandezas.h"
#include "common/indmdmdecod.h"
#include "core/valor.h"
#include "fuzzresposta.h"
#include "roq300/indication/tabelavariaveis.h"
#include "sov144/indicacao/indicacaosov.h"

namespace {

// Slave address used in every request this target builds, and given to the map blocks' own request
// builders.
constexpr std::uint8_t kEndereco = 1;

QByteArray leitura(int primeiro, int quantidade)
{
    // Builds a holding-register read of quantidade registers from primeiro and drops the frame's
    // last two bytes, the Modbus check bytes, so the request is handed over without them.
    return QuadroModbus::leitura(kEndereco, CodFuncao::LerHolding, primeiro, quantidade).toBytes().chopped(2);
}

// Names tried against both the KAV table and the screen's quantity table, each with every second
// argument from 0 to 4.
const char* const kNomes[] = {"UModulo", "UlModulo", "IModulo", "PModulo", "QModulo", "SModulo", "FPModulo",
                              "Frequencia", "Angulo", "DPModulo", "DQModulo", "DSModulo", "Angulo_U",
                              "Angulo_I", "CosPhi", "AD", "ABS", "UTHD", "ITHD", "QFHModulo", "QFdModulo",
                              "Desconhecido"};

// Decodes a classic register block as the selected screen does, and only when the link accepted
// the reply.
void classico(fuzz::Entrada& e, int primeiro, int quantidade, decodclassico::Opcoes::Ordem ordem)
{
    using namespace decodclassico;
    const auto& r = e.resposta(leitura(primeiro, quantidade), replyLenRegisters(quantidade));
    if (!r.aceita())
        return;
    Opcoes o;
    o.ordem = ordem;
    // Bit 7 of byte 0 picks the sign format: clear gives true here, so 0x05 sets comp2 and 0x85
    // does not.
    o.comp2 = !(e.escolha() & 0x80);
    // Only the history order decodes its words in single precision.
    o.precisaoSimples = ordem == Opcoes::Ordem::Historico;
    // The scale comes from the main block; the maximum/minimum blocks carry none.
    const Escala escala = ordem == Opcoes::Ordem::MaxMin ? Escala{} : LerEscala(r.bytes());
    (void)unidades(escala, true);
    // Every decoded value is then formatted as a log field with a comma separator.
    const Decodificacao d = decodificar(r.bytes(), escala, FatorEscala::de(escala), o);
    for (const Medida& m : d.valores)
        (void)textoLog(m, QLatin1Char(','));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    using decodclassico::Opcoes;
    // Bit 7 is masked off so the sign-format bit never changes the read: 0x85 gives 5 % 13 = 5,
    // the phasor case, just as 0x05 does.
    const int leituraEscolhida = (e.escolha() & 0x7F) % 13;
    switch (leituraEscolhida) {
    // Cases 0 and 1 read from register 80 and differ only in the count, 69 or 107 registers.
    case 0: classico(e, 80, 69, Opcoes::Ordem::Indicacao); break;
    case 1: classico(e, 80, 107, Opcoes::Ordem::Indicacao); break;
    // The maximum/minimum block starts at register 190 and holds 40 registers.
    case 2: classico(e, 190, 40, Opcoes::Ordem::MaxMin); break;
    case 3: classico(e, 80, 69, Opcoes::Ordem::Historico); break;
    case 4: {
        const auto& r = e.resposta(leitura(indmdm::kPrimeiro, indmdm::kQuantidade), indmdm::kResposta);
        if (r.aceita()) {
            (void)indmdm::fatores(indmdm::lerEscala(r.bytes()));
            (void)indmdm::decodificar(r.bytes(), QLatin1Char('.'));
        }
        break;
    }
    case 5: {
        const auto& r = e.resposta(leitura(fasorial::kPrimeiro, fasorial::kQuantidade), fasorial::kResposta);
        if (r.aceita()) {
            // The format value is 0 when bit 7 is set and 1 when it is clear.
            Valor fmt(e.escolha() & 0x80 ? 0 : 1);
            const fasorial::Escala esc = fasorial::lerEscala(r.bytes(), fmt);
            // The three decoded angles are turned into radians before they go to the diagram
            // geometry with the voltage and current values.
            const fasorial::Leitura l = fasorial::decodificar(r.bytes(), esc, fmt);
            (void)fasorial::geometria(l.u, l.i, {fasorial::radianos(l.phi[0]), fasorial::radianos(l.phi[1]),
                                                 fasorial::radianos(l.phi[2])});
        }
        break;
    }
    case 6: {
        const auto& r = e.resposta(leitura(100, 100), replyLenRegisters(100));
        if (r.aceita()) {
            // The KAV table reads with default-built scales, none of them taken from the reply.
            const GrandezasKav::Escalas esc;
            for (const char* n : kNomes)
                for (int f = 0; f <= 4; ++f)
                    (void)GrandezasKav::Ler_Variavel(QString::fromLatin1(n), f, esc, r.bytes());
        }
        break;
    }
    case 7: {
        using MapaRegMedicao::kEscala;
        // The map block builds its own request and gives its own reply length, in place of the
        // leitura helper.
        const auto& r = e.resposta(kEscala.pedido(kEndereco), kEscala.resposta());
        if (r.aceita()) {
            EscalaTela t;
            t.lerCnf(r.bytes());
        }
        break;
    }
    case 8:
    case 9: {
        // Case 8 reads the measurement block and case 9 the THD block, both with a default screen
        // scale.
        const MapaRegMedicao::Bloco b = leituraEscolhida == 8 ? MapaRegMedicao::kMedidas : MapaRegMedicao::kThd;
        const auto& r = e.resposta(b.pedido(kEndereco), b.resposta());
        if (r.aceita()) {
            const EscalaTela t;
            EntradasFasor fasor;
            for (const char* n : kNomes)
                for (int f = 0; f <= 4; ++f)
                    (void)TabelaGrandezas::ler(QString::fromLatin1(n), f, r.bytes(), t, QLatin1Char('.'), &fasor);
        }
        break;
    }
    case 10: {
        const auto& r = e.resposta(leitura(100, 69), replyLenRegisters(69));
        if (r.aceita())
            (void)TabelaVariaveis::decodificar(r.bytes(), TabelaVariaveis::Escalas{}, QLatin1Char('.'));
        break;
    }
    default: {
        // Values 11 and 12 land here: 11 picks the block with inputs, 12 the one without.
        const IndicacaoSOV::Bloco b = leituraEscolhida == 11 ? IndicacaoSOV::kComEntradas : IndicacaoSOV::kSemEntradas;
        const auto& r = e.resposta(leitura(b.primeiro, b.quantidade), b.resposta());
        // The screen hands over no reply at all when the link refused it.
        (void)IndicacaoSOV::decodificar(r.aceita() ? &r.bytes() : nullptr, b, QLatin1Char('.'));
        break;
    }
    }
    return 0;
}
