// The classic configuration read: the replies of its steps (the memory blocks
// 1 to 13), of the field screen's read and hardware check, and of the RS485
// settings read, each decoded into a configuration image as the screens do
// once the link has taken the reply, and the scale read (unit texts and
// factors, in either sign format). Input as in fuzzresposta.h; byte 0
// chooses the step.
#include "app/configimage.h"
#include "app/scaleset.h"
#include "classic/config/camposlogica.h"
#include "classic/config/mapaeelegado.h"
#include "classic/settings/serial485logica.h"
#include "fuzzresposta.h"

namespace {

QByteArray semCrc(const QByteArray& quadro)
{
    return quadro.left(quadro.size() - 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    using namespace MapaEeLegado;
    constexpr std::uint8_t a = 1;
    const int passo = e.escolha() % (kPassosBasicos + 6);   // 0..10 the basic steps, then the others
    ConfigImage img;
    if (passo < kPassosBasicos) {
        const Bloco& b = kBlocosLeitura[passo];
        const auto& r = e.resposta(b.pedido(a), b.bytesResposta());
        if (!r.aceita())
            return 0;
        FatoresUnidade fatores;
        switch (passo + 1) {
        case 1: decodificarPasso1(r.bytes(), img, fatores); break;
        case 2: (void)decodificarPasso2(r.bytes()); break;
        case 3: (void)decodificarPasso3(r.bytes()); break;
        case 4: decodificarPasso4(r.bytes(), img); break;
        case 5: decodificarPasso5(r.bytes(), img); break;
        case 6: decodificarPasso6(r.bytes(), img); break;
        case 7: decodificarPasso7(r.bytes(), img); break;
        default: decodificarSaidaDigital(r.bytes(), passo - 6, img); break;
        }
        return 0;
    }
    switch (passo - kPassosBasicos) {
    case 0: {
        const auto& r = e.resposta(kBlocoLrgImp.pedido(a), kBlocoLrgImp.bytesResposta());
        if (r.aceita())
            decodificarLrgImp(r.bytes(), img);
        break;
    }
    case 1: {
        const auto& r = e.resposta(kBlocoPrgSnz.pedido(a), kBlocoPrgSnz.bytesResposta());
        if (r.aceita())
            decodificarPrgSnz(r.bytes(), img);
        break;
    }
    case 2: {
        const auto& r = e.resposta(semCrc(Campos::quadroLeituraCampos(a)), Campos::kBytesRespostaHardware);
        if (r.aceita())
            (void)Campos::decodificarHardware(r.bytes());
        break;
    }
    case 3: {
        const auto& r = e.resposta(semCrc(Campos::quadroLeituraCampos(a)), Campos::kBytesRespostaHardware);
        if (r.aceita()) {
            Campos::FatoresCampos f;
            Campos::decodificarCampos(r.bytes(), img, f);
        }
        break;
    }
    case 4: {
        const auto& r = e.resposta(semCrc(Serial485::quadroLeitura(a)), Serial485::kBytesResposta);
        if (r.aceita())
            (void)Serial485::decodificar(r.bytes());
        break;
    }
    default: {
        const auto r = e.troca(QStringLiteral("1,03,00,80,00,69"), RegistrosEscala::kBytesResposta);
        if (!r)
            break;
        ScaleSet escala;
        calcularEscala(RegistrosEscala::daResposta(*r), escala);
        calcularEscala(RegistrosEscala::daRespostaPeloFormato(*r), escala);
        break;
    }
    }
    return 0;
}
