/*
 * Reads the KAV SA mass memory. lerCabecalho first exchanges the scale request and then the list
 * request at the current address. When a reply is missing or its content is rejected, it refuses
 * with a box. Only when both pass does it store the scale in escalaMS_ and the columns in
 * colunas_. camposRegistro reads those two members, so each record is formatted by the last header
 * that was accepted.
 */
#include "kavsa/factory/frmler_ms05.h"

#include "platform/dialogs.h"
#include "platform/locale.h"

#include <QPointer>

using namespace ExportacaoKAV;

namespace {
// The mass-memory reader's port options with the CRC check of replies turned off.
LinkOptions opcoes()
{
    LinkOptions o = LeitorMassa::opcoesPorta();
    o.verificaCRC = LinkOptions::Crc::Nao;
    return o;
}
} // namespace

frmLer_MS_05::frmLer_MS_05(ProgramState& st)
    : LeitorMassa(st, QStringLiteral("frmLer_MS_05"), QStringLiteral("Ler Memoria de Massa KAV G4"), opcoes(), false)
{
    HScroll1->setPageStep(10);
    HScroll2->setPageStep(10);
}

void frmLer_MS_05::recusar(const QString& motivo)
{
    DialogService::instance().msgBox(motivo + QStringLiteral("\nNenhum arquivo foi gravado."), MsgButtons::OK,
                                     MsgIcon::Exclamation, text(QStringLiteral("Msg082")), this);
}

std::optional<LeitorMassa::Cabecalho> frmLer_MS_05::lerCabecalho()
{
    // viva becomes null if the form is destroyed during an exchange, and it is checked before any
    // member is touched again.
    const QPointer<frmLer_MS_05> viva(this);
    const int a = estado().endereco();
    const auto rEscala = troca(pedidoEscala(a), kBytesEscala);
    if (!viva || fechando())
        return std::nullopt;
    if (!rEscala) {
        recusar(QStringLiteral("A escala do instrumento não foi lida."));
        return std::nullopt;
    }
    // The new scale is applied to a copy, so a refused scale leaves escalaMS_ as it was.
    Escala escala = escalaMS_;
    escala.aplicar(*rEscala);
    if (const auto motivo = escalaRecusada(escala)) {
        recusar(*motivo);
        return std::nullopt;
    }
    escalaMS_ = escala;
    publicar(escalaMS_, estado());

    const auto rLista = troca(pedidoLista(a), kBytesLista);
    if (!viva || fechando())
        return std::nullopt;
    if (!rLista) {
        recusar(QStringLiteral("A lista de variáveis do instrumento não foi lida."));
        return std::nullopt;
    }
    QString erro;
    // On a refused list, colunas leaves its reason in erro, and the box shows that text.
    const auto cols = colunas(*rLista, N.value_or(0), &erro);
    if (!cols) {
        recusar(erro);
        return std::nullopt;
    }
    colunas_ = *cols;
    // The KAV SA's units line has no print zone: "_", "_", then the units.
    return Cabecalho{nomes(colunas_), unidades(colunas_, escalaMS_), false};
}

QStringList frmLer_MS_05::camposRegistro(const QByteArray& resposta)
{
    return campos(colunas_, resposta, escalaMS_, decimalSeparatorOf(userLocale()));
}
