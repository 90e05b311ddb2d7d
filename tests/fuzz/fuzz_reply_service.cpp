// The service screens' register reads, each decoded only when the link takes
// it: the instrument clock, written back from the boxes as they show it and
// compared with the PC's clock as the self-test does, and the FAW 30
// counters. Input as in fuzzresposta.h; byte 0 chooses the read.
#include "app/relogio.h"
#include "classic/massmemory/frmler_faw.h"
#include "fuzzresposta.h"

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
    const QString texto = quadroEscrita(kEndereco, numeroCaixa(doisDigitos(l.segundo)), numeroCaixa(doisDigitos(l.minuto)),
                                        numeroCaixa(doisDigitos(l.hora)), numeroCaixa(doisDigitos(l.dia)),
                                        numeroCaixa(doisDigitos(l.mes)), *ano);
    const auto q = TextoQuadro::parse(texto);
    if (!q)
        fuzz::finding("the clock as read cannot be written", *r, texto.toLatin1());
    // The write's data from the seconds register on, where the read's are.
    const Leitura escrito = decodificar(q->mid(4));
    FUZZ_CHECK(escrito.segundo == l.segundo && escrito.minuto == l.minuto && escrito.hora == l.hora
                   && escrito.dia == l.dia && escrito.mes == l.mes && escrito.ano == l.ano,
               *r, *q);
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
    if (e.escolha() % 2 == 0)
        relogio(e);
    else
        contadoresFaw(e);
    return 0;
}
