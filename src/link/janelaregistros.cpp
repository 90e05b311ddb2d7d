#include "link/janelaregistros.h"

#include "core/conv.h"
#include "link/frame.h"
#include "link/linkserial.h"

#include <QString>

namespace {
using Fim = ResultadoJanela::Fim;

constexpr int kCommandReply = 8;
constexpr int kPollShort = 10;
constexpr int kPollHeader = 80;

// A register value as the two decimal fields of a request text. A value
// outside 0..65535 gives a field outside 0..255, which the request refuses.
QString word(int v)
{
    const int hi = v >= 0 ? v / 256 : -1;
    const int lo = v >= 0 ? v % 256 : -1;
    return QString::number(hi) + QLatin1Char(',') + QString::number(lo);
}

QString readRequest(const QString& addr, int first, int count)
{
    return addr + QStringLiteral(",03,") + word(first) + QLatin1Char(',') + word(count);
}

enum class Exchange { Ok, Failed, Closed, NotSent };

// One request of the window, sent up to `sendings` times while it gets no
// reply. With more than one sending allowed, reaching the last ends the
// operation without its reply being looked at.
Exchange exchange(LinkSerial& link, const QString& text, int replyLen, int sendings, bool lastCounts = false)
{
    for (int sending = 1;; ++sending) {
        const LinkSerial::TxResult tx = link.TxFr(text);
        if (tx == LinkSerial::TxResult::EnderecoInvalido) {
            link.RxFr(replyLen);   // fails at once: the link's notice names the address
            return Exchange::NotSent;
        }
        if (tx == LinkSerial::TxResult::BadFrame || tx == LinkSerial::TxResult::Busy)
            return Exchange::NotSent;
        if (tx == LinkSerial::TxResult::Closing)
            return Exchange::Closed;
        const bool ok = link.RxFr(replyLen);
        if (link.fechando())
            return Exchange::Closed;
        if (sendings > 1 && sending == sendings && !lastCounts)
            return Exchange::Failed;
        if (ok)
            return Exchange::Ok;
        if (sending >= sendings)
            return Exchange::Failed;
    }
}

Fim endOf(Exchange e)
{
    switch (e) {
    case Exchange::Closed:
        return Fim::Closed;
    case Exchange::NotSent:
        return Fim::NotSent;
    default:
        return Fim::TimedOut;
    }
}
} // namespace

// ---------------------------------------------------------------- requests

PedidoJanela PedidoJanela::formasDeOnda(const std::vector<int>& canais, int amostras)
{
    PedidoJanela p;
    p.comando = 10;
    p.parametros = {4, 3, 2, 1};
    for (int c : canais)
        p.blocos.push_back({janela::primeiroDoCanal(c), amostras});
    return p;
}

PedidoJanela PedidoJanela::harmonicos(std::vector<BlocoRegistros> blocos)
{
    PedidoJanela p;
    p.comando = 20;
    p.parametros = {4, 3, 2, 1};
    p.blocos = std::move(blocos);
    return p;
}

PedidoJanela PedidoJanela::dispararOscilografia()
{
    PedidoJanela p;
    p.comando = 30;
    p.parametros = {0, 0, 0, 1};
    return p;
}

PedidoJanela PedidoJanela::cabecalhoOscilografia()
{
    PedidoJanela p;
    p.comando = 31;
    p.parametros = {4, 3, 2, 1};
    p.status = Status::Cabecalho;
    return p;
}

PedidoJanela PedidoJanela::dadosOscilografia(int seletor, int p1, int p2, int p3, std::vector<BlocoRegistros> blocos)
{
    PedidoJanela p;
    p.comando = 32 + seletor;
    p.parametros = {p1, p2, p3, 1};
    p.status = Status::Curto;
    p.blocos = std::move(blocos);
    p.repeticao = Repeticao::QuatroEnvios;
    return p;
}

PedidoJanela PedidoJanela::sagSwell(int inicio, int quantidade)
{
    PedidoJanela p;
    p.comando = 40;
    p.parametros = {inicio, quantidade, 0, 1};
    p.status = Status::Curto;
    p.blocos.push_back({janela::kResultado, quantidade});
    p.repeticao = Repeticao::QuatroEnvios;
    return p;
}

PedidoJanela PedidoJanela::apagarSagSwell()
{
    PedidoJanela p;
    p.comando = 41;
    p.parametros = {0, 0, 0, 1};
    return p;
}

// ------------------------------------------------------------------ result

std::optional<std::uint16_t> ResultadoJanela::registro(int r) const
{
    for (const Bloco& b : blocos) {
        const int i = r - b.primeiro;
        if (i < 0 || i >= b.quantidade)
            continue;
        const int at = 3 + 2 * i;
        if (at + 1 >= b.resposta.size())
            continue;
        return std::uint16_t((std::uint8_t(b.resposta[at]) << 8) | std::uint8_t(b.resposta[at + 1]));
    }
    return std::nullopt;
}

std::vector<std::uint16_t> ResultadoJanela::registros(int primeiro, int quantidade) const
{
    std::vector<std::uint16_t> out;
    for (int r = primeiro; r < primeiro + quantidade; ++r) {
        const auto v = registro(r);
        if (!v)
            break;
        out.push_back(*v);
    }
    return out;
}

// --------------------------------------------------------------- the window

ResultadoJanela JanelaRegistros(LinkSerial& link, int endereco, const PedidoJanela& pedido)
{
    ResultadoJanela r;
    // An address that is no instrument's (0, the broadcast, or none a byte
    // holds) is the link's to refuse: nothing is written, the link's notice
    // names the address, and the window stops at once (NotSent).
    const QString addr = conv::str(endereco);

    // 1. The command and its four parameters into 495..499. The reply's flags
    //    decide nothing here: a lost write shows in the steps that follow.
    QString command = addr + QStringLiteral(",16,01,239,00,05,10,") + word(pedido.comando);
    for (int v : pedido.parametros)
        command += QLatin1Char(',') + word(v);
    if (pedido.comandoRepetido) {
        const Exchange e = exchange(link, command, kCommandReply, janela::kMaxEnvios, pedido.ultimaRespostaConta);
        if (e != Exchange::Ok) {
            r.fim = endOf(e);
            return r;
        }
        r.comandoConfirmado = true;
    } else {
        const LinkSerial::TxResult tx = link.TxFr(command);
        if (tx == LinkSerial::TxResult::EnderecoInvalido) {
            link.RxFr(kCommandReply);   // fails at once: the link's notice names the address
            return r;
        }
        if (tx == LinkSerial::TxResult::BadFrame || tx == LinkSerial::TxResult::Busy)
            return r;
        if (tx == LinkSerial::TxResult::Closing) {
            r.fim = Fim::Closed;
            return r;
        }
        r.comandoConfirmado = link.RxFr(kCommandReply);
        if (link.fechando()) {
            r.fim = Fim::Closed;
            return r;
        }
    }

    // 2. Status polls until register 499 reads ready.
    if (pedido.status != PedidoJanela::Status::Nenhum) {
        const bool header = pedido.status == PedidoJanela::Status::Cabecalho;
        const int count = header ? kPollHeader : kPollShort;
        const QString poll = readRequest(addr, janela::kStatus, count);
        const int len = replyLenRegisters(count);
        for (;;) {
            const Exchange e =
                exchange(link, poll, len, header ? 1 : janela::kMaxEnvios, pedido.ultimaRespostaConta);
            if (e != Exchange::Ok) {
                r.fim = endOf(e);
                return r;
            }
            ++r.polls;
            if (r.polls >= janela::kMaxPolls && !pedido.quintoPollConta) {
                r.fim = Fim::NotReady;   // the fifth reply is not looked at
                return r;
            }
            r.status = link.resposta().left(len);
            if (std::uint8_t(r.status[4]) == 0)
                break;
            if (r.polls >= janela::kMaxPolls) {
                r.fim = Fim::NotReady;
                return r;
            }
        }
        if (header)
            r.blocos.push_back({janela::kStatus, count, r.status});
    } else if (pedido.blocos.empty() && !r.comandoConfirmado) {
        // A command with nothing to read has only its reply to show it was taken.
        r.fim = Fim::TimedOut;
        return r;
    }

    // 3. The data, in blocks of at most 125 registers.
    const int sendings = pedido.repeticao == PedidoJanela::Repeticao::QuatroEnvios ? janela::kMaxEnvios : 1;
    r.lendoDados = true;
    for (const BlocoRegistros& range : pedido.blocos) {
        for (int done = 0; done < range.quantidade; done += janela::kMaxBloco) {
            const int n = qMin(janela::kMaxBloco, range.quantidade - done);
            const int first = range.primeiro + done;
            const int len = replyLenRegisters(n);
            const Exchange e = exchange(link, readRequest(addr, first, n), len, sendings, pedido.ultimaRespostaConta);
            if (e != Exchange::Ok) {
                r.fim = endOf(e);
                return r;
            }
            r.blocos.push_back({first, n, link.resposta().left(len)});
        }
    }
    r.fim = Fim::Complete;
    return r;
}
