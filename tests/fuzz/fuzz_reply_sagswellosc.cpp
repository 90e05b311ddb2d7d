// The ROQ300's sag/swell and oscillography read-outs. Sag/swell: the scale
// (registers 77..96), the pointer (registers 269, 270) and a block of event
// words (65/11), each reply taken only when the link takes it, into the
// file header, the voltage factor, the events, their raw lines and every
// listing. Oscillography: the scale, a slot's header (65/9) and a piece of
// samples (65/8) into the record a writer writes.
// Input as in fuzzresposta.h; byte 0 chooses: bit 0 oscillography, bits 1..
// the number of event records (1 to 20) or of samples (1 to 120).
#include "fuzzresposta.h"
#include "roq300/memory/sagswell.h"
#include "roq300/oscillography/respostaosc.h"

namespace {

constexpr int kEndereco = 1;

QByteArray pedido(const QString& texto)
{
    return TextoQuadro::parse(QString::number(kEndereco) + texto).value_or(QByteArray());
}

void sagSwell(fuzz::Entrada& e, int registros)
{
    using namespace SagSwell;
    const auto& re = e.resposta(pedido(QStringLiteral(",03,00,77,00,20")), 45);
    if (!re.aceita())
        return;
    const auto& rp = e.resposta(pedido(QStringLiteral(",03,01,13,00,02")), 9);
    if (!rp.aceita())
        return;
    const int ponteiro = 256 * std::uint8_t(rp.bytes()[3]) + std::uint8_t(rp.bytes()[4]);
    const int palavras = kPalavrasRegistro * registros;
    const int inicio = ((ponteiro - palavras) % 65536 + 65536) % 65536;
    const auto& rr = e.resposta(pedido(QStringLiteral(",65,11,%1,%2,00,%3").arg(inicio / 256).arg(inicio % 256).arg(palavras)),
                                2 * palavras + 6);
    if (!rr.aceita())
        return;
    for (const bool marcador : {false, true}) {
        const QByteArray cab = cabecalho(re.bytes().left(44), palavras, marcador);
        FUZZ_CHECK(cab.size() == kBytesCabecalho && palavrasEventos(cab) == palavras && temMarcador(cab) == marcador, cab);
        for (int r = 77; r <= 96; ++r)
            (void)registro(cab, r);
        for (const auto& fator : {fatorNominal(cab), fatorFundoEscala(cab)}) {
            std::vector<Evento> eventos;
            for (int j = 0; j < registros; ++j) {
                const QByteArray reg = rr.bytes().mid(4 + kBytesRegistro * j, kBytesRegistro);
                (void)linhaBruta(inicio + kPalavrasRegistro * j, reg, marcador);
                if (fator)
                    eventos.push_back(evento(reg, *fator));
            }
            const QString prefixo = prefixoUnidade(cab, marcador ? 1 : 0).value_or(QStringLiteral(" _"));
            for (int indice = 0; indice < 6; ++indice)
                (void)listagem(eventos, indice, prefixo, QLatin1Char(','));
        }
    }
}

void oscilografia(fuzz::Entrada& e, int n)
{
    OscillographyFile::Registro tabela;
    QByteArray escala("\0\3\0\x4D\0\x14", 6);
    escala[0] = char(kEndereco);
    const auto& re = e.resposta(escala, RespostaOsc::kBytesEscala);
    if (!re.aceita())
        return;
    RespostaOsc::escala(re.bytes(), tabela);
    const auto& rc = e.resposta(pedido(QStringLiteral(",65,09,0")), RespostaOsc::kBytesCabecalho);
    if (!rc.aceita())
        return;
    const auto w = RespostaOsc::cabecalho(rc.bytes());
    for (int i = 0; i < RespostaOsc::kPalavrasCabecalho; ++i)
        tabela.cabecalho[std::size_t(20 + i)] = std::int16_t(w[std::size_t(i)]);
    (void)RespostaOsc::gatilho(w);
    const int linha = OscillographyFile::kLinhas - n;
    QByteArray pa;
    for (int b : {kEndereco, 65, 8, 1, 2, 0, linha / 256, linha % 256, n, 0})
        pa.append(char(std::uint8_t(b)));
    const auto& ra = e.resposta(pa, RespostaOsc::bytesAmostras(n));
    if (!ra.aceita())
        return;
    RespostaOsc::amostras(ra.bytes(), n, linha, 5, tabela);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    if (e.escolha() & 1)
        oscilografia(e, 1 + (e.escolha() >> 1) % 120);
    else
        sagSwell(e, 1 + (e.escolha() >> 1) % 20);
    return 0;
}
