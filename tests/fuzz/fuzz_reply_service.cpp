// The service screens' register reads, each decoded only when the link takes
// it: the instrument clock, written back from the boxes as they show it and
// compared with the PC's clock as the self-test does; the ROQ300 clock with
// its absolute count, the count made again from the date and time shown;
// and the FAW 30 counters. Input as in fuzzresposta.h; byte 0 chooses the
// read.
#include "app/relogio.h"
#include "classic/massmemory/frmler_faw.h"
#include "fuzzresposta.h"
#include "link/tempoms1970.h"

namespace {

constexpr int kEndereco = 1;

void relogio(fuzz::Entrada& e)
{
    using namespace Relogio;
    const auto r = e.troca(pedidoLeitura(kEndereco), kRespostaLeitura);
    if (!r)
        return;
    const Leitura l = decodificar(*r);
    const QDateTime pc(QDate(2024, 2, 29), QTime(23, 59, 45));
    (void)diferencaSegundos(pc, l);
    (void)relogioConfere(pc, l);
    // "Set" with the boxes as the read left them: a year the box accepts is
    // written back with every value as read.
    const auto ano = anoDigitado(quatroDigitos(l.ano));
    if (!ano)
        return;
    auto caixa = [](int v) { return numeroCaixa(doisDigitos(v)); };
    const QString texto = quadroEscrita(kEndereco, caixa(l.segundo), caixa(l.minuto), caixa(l.hora), caixa(l.dia),
                                        caixa(l.mes), *ano);
    const auto q = TextoQuadro::parse(texto);
    if (!q)
        fuzz::finding("the clock as read cannot be written", *r, texto.toLatin1());
    // The write's data from the seconds register on, where the read's are.
    const Leitura escrito = decodificar(q->mid(4));
    FUZZ_CHECK(escrito.segundo == l.segundo && escrito.minuto == l.minuto && escrito.hora == l.hora
                   && escrito.dia == l.dia && escrito.mes == l.mes && escrito.ano == l.ano,
               *r, *q);
}

// Registers 170 to 189: the clock, and the absolute count at 185 to 188.
void relogioRoq300(fuzz::Entrada& e)
{
    const auto r = e.troca(QString::number(kEndereco) + QStringLiteral(",03,00,170,00,20"), 5 + 2 * 20);
    if (!r)
        return;
    (void)Relogio::decodificar(*r);
    TempoMs1970::Palavras p{};
    for (int k = 0; k < 4; ++k)
        p[std::size_t(k)] = quint16(256 * std::uint8_t((*r)[33 + 2 * k]) + std::uint8_t((*r)[34 + 2 * k]));
    const quint64 t = TempoMs1970::contagem(p);
    const TempoMs1970::DataHora d = TempoMs1970::decodificar(t);
    const auto c = TempoMs1970::codificar(d);
    FUZZ_CHECK(c && *c == t && TempoMs1970::palavras(*c) == p, *r);
}

void contadoresFaw(fuzz::Entrada& e)
{
    const auto r = e.troca(QString::number(kEndereco) + QStringLiteral(",03,00,00,00,12"), 5 + 2 * 12);
    if (!r)
        return;
    const frmLer_FAW::Contadores c = frmLer_FAW::Contadores::daResposta(*r);
    (void)c.atuacoes();
    (void)c.horasFuncionamento();
    (void)c.horasAtuacao();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, size_t size)
{
    fuzz::Entrada e(data, size);
    if (!e.valida())
        return 0;
    switch (e.escolha() % 3) {
    case 0: relogio(e); break;
    case 1: contadoresFaw(e); break;
    default: relogioRoq300(e); break;
    }
    return 0;
}
