/*
 * Supplies the block screen's reads over the register window. comando40 turns a read of up to 1536
 * words into window pieces of 120 registers, and JanelaRegistros runs it. lerBloco joins the data
 * of all pieces; lerRecentes reads the newest records window by window, splits each piece into
 * records and lists one line per piece. Command1 erases the memory.
 */
#include "roq300/memory/frmroq300ler_sag_02.h"

#include "app/controles.h"
#include "link/janelaregistros.h"

using controles::nomear;
using namespace SagSwell;

namespace {
constexpr int kPalavrasJanela = 1536;
constexpr int kRegistrosLeitura = 120;
constexpr int kAnel = 65536;

// Example: 300 words give the pieces (kResultado, 120), (kResultado + 120, 120) and (kResultado +
// 240, 60). The caller's flag sets comandoRepetido: true for read-outs, false for a single block.
PedidoJanela comando40(int inicio, int palavras, bool repetido)
{
    PedidoJanela p = PedidoJanela::sagSwell(inicio, palavras);
    p.blocos.clear();
    for (int d = 0; d < palavras; d += kRegistrosLeitura)
        p.blocos.push_back({janela::kResultado + d, qMin(kRegistrosLeitura, palavras - d)});
    p.ultimaRespostaConta = true;
    p.quintoPollConta = true;
    p.comandoRepetido = repetido;
    return p;
}

// Non-negative numbers get a leading space, so their columns line up with negative ones in the
// listing.
QString num(int v)
{
    return v < 0 ? QString::number(v) : QLatin1Char(' ') + QString::number(v);
}
} // namespace

frmROQ300Ler_Sag_02::frmROQ300Ler_Sag_02(ProgramState& st)
    : SagSwellTelaBloco(st, QStringLiteral("frmROQ300Ler_Sag_02"), kRegistrosLeitura)
{
    Command1 = nomear(new QPushButton(QStringLiteral("Apagar Dados"), this), QStringLiteral("Command1"));
    grade()->addWidget(Command1, 3, 0);
    botoesDeAcao({Command1});
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void frmROQ300Ler_Sag_02::abandonada(const ResultadoJanela& r)
{
    if (r.fim == ResultadoJanela::Fim::TimedOut && !r.lendoDados && !fechando())
        ProgressBar1->setVisible(false);
}

std::optional<SagSwellTelaBloco::Bloco> frmROQ300Ler_Sag_02::lerBloco(int inicio, int palavras)
{
    const ResultadoJanela r = JanelaRegistros(*link(), estado().endereco(), comando40(inicio, palavras, false));
    if (!r.completo()) {
        abandonada(r);
        return std::nullopt;
    }
    QByteArray dados;
    for (const ResultadoJanela::Bloco& b : r.blocos)
        dados += b.resposta.mid(3, 2 * b.quantidade);
    return Bloco{dados, 0};
}

std::optional<std::vector<QByteArray>> frmROQ300Ler_Sag_02::lerRecentes(int ponteiro, int n)
{
    int inicio = ponteiro - kPalavrasRegistro * n;
    if (inicio < 0) {
        avisarInicioNegativo();
        // Here a negative start wraps by the full 65536.
        inicio += kAnel;
    }
    std::vector<QByteArray> regs;
    regs.reserve(std::size_t(n));
    for (int resto = kPalavrasRegistro * n; resto > 0;) {
        // A block that runs past the end of the ring is asked as it is.
        const int b = qMin(kPalavrasJanela, resto);
        const ResultadoJanela r = JanelaRegistros(*link(), estado().endereco(), comando40(inicio, b, true));
        if (fechando())
            return std::nullopt;
        // Pieces that did arrive are counted and listed even when the window ends incomplete;
        // nullopt is returned after them.
        for (const ResultadoJanela::Bloco& bl : r.blocos) {
            for (int k = 0; k < bl.quantidade / kPalavrasRegistro; ++k)
                regs.push_back(bl.resposta.mid(3 + kBytesRegistro * k, kBytesRegistro));
            contar(int(regs.size()));
            acrescentar(QLatin1Char('\t') + num(inicio) + QLatin1Char('\t') + num(bl.primeiro) + QLatin1Char('\t')
                        + num(bl.quantidade) + QStringLiteral("\r\n"));
        }
        if (!r.completo()) {
            abandonada(r);
            return std::nullopt;
        }
        resto -= b;
        // Example: 65000 + 1536 = 66536 wraps to 1000.
        inicio = (inicio + b) % kAnel;
    }
    return regs;
}

SagSwellTela::Fim frmROQ300Ler_Sag_02::Command1_Click()
{
    if (!comecar())
        return Fim::Ocupado;
    const ResultadoJanela r = JanelaRegistros(*link(), estado().endereco(), PedidoJanela::apagarSagSwell());
    return terminar(r.completo() ? Fim::Feito : Fim::Falhou);
}
