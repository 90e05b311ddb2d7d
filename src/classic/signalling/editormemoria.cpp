/*
 * Implements what the table editors share: a link without CRC check that waits on a timer,
 * requests built from the shared address, single exchanges, and the write sequence of table, reset
 * and apply. configurarTabela runs that sequence through etapaEscrita, which calls trocar. It
 * holds a Sequencia for the whole run, so ocupado() stays true and the editor's controls stay
 * disabled until it returns. Every message goes through erro as a critical box.
 */
#include "classic/signalling/editormemoria.h"

#include "core/conv.h"
#include "link/frame.h"
#include "platform/dialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

EditorMemoria::EditorMemoria(ProgramState& st, const QString& nome, int timeoutMs) : Screen(st, nome)
{
    // One link per screen, made with the screen's own time-out; the link does not check the
    // reply's CRC.
    LinkOptions o;
    o.modoEnvio = LinkOptions::Envio::Bytes;
    o.modoEspera = LinkOptions::Espera::Timer;
    o.verificaCRC = LinkOptions::Crc::Nao;
    o.avisoTimeout = LinkOptions::Aviso::Status;
    o.modoOffline = false;
    o.guardaEnvio = LinkOptions::Guarda::Nenhuma;
    o.timeoutMs = timeoutMs;
    link_ = &criarLink(o);
}

QByteArray EditorMemoria::pedido(std::initializer_list<int> bytes)
{
    return pedido(bytes, QByteArray());
}

QByteArray EditorMemoria::pedido(std::initializer_list<int> cabecalho, const QByteArray& dados)
{
    // byteEndereco gives nothing for an address no byte holds, so the request comes back empty and
    // trocar's wait fails at once.
    const auto a = byteEndereco(estado().endereco());
    if (!a)
        return {};   // not an instrument's address: the link sends nothing
    QByteArray p;
    p.append(char(*a));
    for (int b : cabecalho)
        p.append(char(b));
    // With address 7, header {a, b} and data "xy", the request is the bytes 7, a, b, x, y.
    return p + dados;
}

bool EditorMemoria::enderecoValido()
{
    // This checks the shared value itself, so writes and apply refuse 0 and anything above 255
    // even where a byte could hold the address.
    const long long a = estado().gEndereco.toInt();
    return a >= 1 && a <= 255;
}

bool EditorMemoria::enderecoParaEscrita()
{
    if (enderecoValido())
        return true;
    erro(text(QStringLiteral("Msg083")));
    return false;
}

bool EditorMemoria::trocar(const QByteArray& p, int bytesResposta)
{
    if (fechando())
        return false;
    // Without a port, or for an address that is no instrument's (the
    // broadcast address 0, or one no byte holds: the request is then empty),
    // nothing is sent, and the wait fails at once and says why in the panel.
    const LinkSerial::TxResult tx = link_->TxBytes(p);
    // Only Closing and Busy return without waiting; any other send result, including an empty
    // request, goes on to RxFr, which fails and reports in the panel.
    if (tx == LinkSerial::TxResult::Closing || tx == LinkSerial::TxResult::Busy)
        return false;
    // RxFr yields to the event loop, so the screen can close during the wait; a reply that arrives
    // after that still counts as failed.
    return link_->RxFr(bytesResposta) && link_->erro() == 0 && !fechando();
}

bool EditorMemoria::LerVar(EditorScaleSet& escala)
{
    if (!trocar(pedido({CodFuncao::LerHolding, 0, RegistrosEscala::kPrimeiro, 0, RegistrosEscala::kQuantidade}),
                RegistrosEscala::kBytesResposta))
        return false;
    const RegistrosEscala r = RegistrosEscala::daRespostaPeloFormato(resposta());
    ProgramState& st = estado();
    // Only the decimals of currents and the energy field go into the shared state; the other
    // scales go into `escala` alone.
    st.gDecI = r.decI;
    calcularEscalaEditor(r, escala);
    st.gCpEng = r.campoEnergia;
    return true;
}

bool EditorMemoria::etapaEscrita(const QByteArray& p, int bytesResposta, const QString& etapa)
{
    if (trocar(p, bytesResposta))
        return true;
    // When the link's own port warning applies (avisarPortaRecusada returns true), it takes the
    // place of the no-answer message.
    if (!fechando() && !link_->avisarPortaRecusada())
        erro(text(QStringLiteral("Msg044")) + QStringLiteral("\r\n") + etapa);
    return false;
}

void EditorMemoria::aplicar()
{
    if (fechando() || !enderecoValido())
        return;
    // No reply is awaited and the send result is ignored.
    link_->TxBytes(pedido({CodFuncao::Aplicar, 0}));
    // The frame must have left the port before the screen closes it.
    link_->DelT(20);
}

void EditorMemoria::erro(const QString& texto)
{
    DialogService::instance().msgBox(texto, MsgButtons::OK, MsgIcon::Critical, QStringLiteral("Erro"), this);
}

void EditorMemoria::foraDoEspecificado(const QString& faixa)
{
    erro(QStringLiteral(" Valor fora do especificado") + QStringLiteral("\r\n") + faixa);
}

void EditorMemoria::fimDaEtapa()
{
    erro(QStringLiteral(" Fim da Etapa"));
}

void EditorMemoria::tabelaNaoLida()
{
    if (link_->avisarPortaRecusada())
        return;
    erro(text(QStringLiteral("Msg044")) + QStringLiteral("\r\n") + QStringLiteral(" Tabela não lida: nada foi enviado"));
}

EditorMemoria::FimConfigurar EditorMemoria::configurarTabela(const TabelaMemoria& t,
                                                           const std::function<std::optional<QByteArray>()>& bloco)
{
    if (fechando())
        return FimConfigurar::Fechada;
    // The busy check comes before Sequencia is built, so a refused call leaves ocupado_ and the
    // controls untouched.
    if (ocupado())
        return FimConfigurar::Ocupado;
    Sequencia seq(*this);
    if (!enderecoParaEscrita())
        return FimConfigurar::Recusado;
    const std::optional<QByteArray> dados = bloco();
    if (!dados)
        return FimConfigurar::NaoLido;
    // The short-circuit || sends the reset only after the table write was acknowledged with its 8
    // reply bytes; the reset expects 6.
    if (!etapaEscrita(pedido({CodFuncao::EscreverEeprom, t.endereco >> 8, t.endereco & 0xFF, 0, t.bytes},
                             *dados),
                      8, t.etapa)
        || !etapaEscrita(pedido({CodFuncao::Comando, t.comandoReset}), 6, t.etapaReset))
        return fechando() ? FimConfigurar::Fechada : FimConfigurar::Parou;
    aplicar();
    if (fechando())
        return FimConfigurar::Fechada;
    // close() runs while seq is still alive; its destructor re-enables the controls only if the
    // screen is not closing by then.
    close();
    return FimConfigurar::Escrito;
}

bool EditorMemoria::resetarMemoria(int comandoReset)
{
    if (ocupado() || fechando())
        return false;
    Sequencia seq(*this);
    if (!enderecoParaEscrita())
        return false;
    return trocar(pedido({CodFuncao::Comando, comandoReset}), 6);
}

void EditorMemoria::listaNumerada(QComboBox* c, int entradas, int selecionada)
{
    const QSignalBlocker b(c);
    c->clear();
    // The combo gets exactly `entradas` items, so callers pass the free slot in the count:
    // entradas 4 and selecionada 3 give "1".."4" with "4" chosen.
    if (entradas == 0)
        c->addItem(QStringLiteral("1"));
    for (int k = 1; k <= entradas; ++k)
        c->addItem(conv::str(k));
    c->setCurrentIndex(selecionada);
}

void EditorMemoria::montarForm(QGridLayout* campos, QPlainTextEdit* listagem, std::initializer_list<QPushButton*> botoes)
{
    // The listing must already have a parent widget: the whole layout is installed on it, and that
    // parent becomes the central widget.
    auto* central = listagem->parentWidget();
    auto* linha = new QHBoxLayout;
    linha->addStretch(1);
    for (QPushButton* b : botoes)
        linha->addWidget(b);
    auto* tudo = new QVBoxLayout(central);
    tudo->addLayout(campos);
    tudo->addWidget(listagem, 1);
    tudo->addLayout(linha);
    setCentralWidget(central);
}
