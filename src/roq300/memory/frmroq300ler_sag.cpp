/*
 * Supplies the two reads of the block screen for the older reader. A block comes from lerPalavras,
 * with its data starting 4 bytes into the reply. The newest n records are read in requests of up
 * to 20 records, and each record is listed raw and kept for the file. Command6 erases through
 * apagarMemoria.
 */
#include "roq300/memory/frmroq300ler_sag.h"

#include "app/controles.h"

using controles::nomear;
using namespace SagSwell;

namespace {
// At most 20 records go in one request.
constexpr int kRegistrosPedido = 20;
constexpr int kPalavrasBloco = 252;
constexpr int kVolta = 65532;
constexpr int kAnel = 65536;
} // namespace

frmROQ300Ler_Sag::frmROQ300Ler_Sag(ProgramState& st)
    : SagSwellTelaBloco(st, QStringLiteral("frmROQ300Ler_Sag"), kPalavrasBloco)
{
    Command1 = nomear(new QPushButton(QStringLiteral("Ler Memoria"), this), QStringLiteral("Command1"));
    Command6 = nomear(new QPushButton(QStringLiteral("Apagar Sag"), this), QStringLiteral("Command6"));
    grade()->addWidget(Command1, 3, 0);
    grade()->addWidget(Command6, 3, 1);
    botoesDeAcao({Command6});
    connect(Command6, &QPushButton::clicked, this, [this] { Command6_Click(); });
}

std::optional<SagSwellTelaBloco::Bloco> frmROQ300Ler_Sag::lerBloco(int inicio, int palavras)
{
    const auto r = lerPalavras(inicio, palavras);
    if (!r)
        return std::nullopt;
    // The block's data starts 4 bytes into the reply; lerRecentes uses the same offset.
    return Bloco{*r, 4};
}

std::optional<std::vector<QByteArray>> frmROQ300Ler_Sag::lerRecentes(int ponteiro, int n)
{
    // A negative start wraps by 65532 words; for example, -12 becomes 65520.
    int inicio = ponteiro - kPalavrasRegistro * n;
    if (inicio < 0) {
        avisarInicioNegativo();
        inicio += kVolta;
    }
    std::vector<QByteArray> regs;
    regs.reserve(std::size_t(n));
    while (int(regs.size()) < n) {
        const int palavras = kPalavrasRegistro * qMin(kRegistrosPedido, n - int(regs.size()));
        // Still below word 0 after the wrap (more records than the memory
        // holds): the ring's own word.
        inicio = ((inicio % kAnel) + kAnel) % kAnel;
        const auto r = lerPalavras(inicio, palavras);
        if (!r)
            return std::nullopt;
        for (int i = 0; i < palavras / kPalavrasRegistro; ++i) {
            const QByteArray reg = r->mid(4 + kBytesRegistro * i, kBytesRegistro);
            // Each row is labelled with the record's own word address inside the request.
            acrescentar(linhaBruta(inicio + kPalavrasRegistro * i, reg, false));
            regs.push_back(reg);
        }
        // A start past 65532 comes back by 65536; for example, 65540 becomes 4.
        inicio += palavras;
        if (inicio > kVolta)
            inicio -= kAnel;
    }
    return regs;
}

SagSwellTela::Fim frmROQ300Ler_Sag::Command6_Click()
{
    return apagarMemoria();
}
