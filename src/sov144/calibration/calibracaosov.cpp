/*
 * Builds the SOV144's request strings as comma-separated decimal text that starts with the
 * address, reads identification headers through the shared 1 KB parsers, and runs the Pt100 steps.
 * In Pt100, each button click goes to avancar, which starts a measurement at steps 2 and 4. The
 * timer then feeds leitura or falha until five good readings set nova_. The next avancar takes
 * that average at step 3 or 5. interromper clears the measurement state from any point.
 */
#include "sov144/calibration/calibracaosov.h"

#include "core/conv.h"

#include <cmath>

namespace CalibracaoSov {

namespace {
QString end(int endereco)
{
    return conv::str(endereco);
}

// ",h,l" of a word, or nullopt when it has no 16-bit form.
std::optional<QString> bytesPalavra(double v)
{
    // Values outside -32768..65535 give no bytes, so any request built from them is refused as a
    // whole.
    const auto b = Calibracao::decHex(v, -32768, 65535);
    if (!b)
        return std::nullopt;
    return QStringLiteral(",%1,%2").arg(b->first).arg(b->second);
}
} // namespace

// ---------------------------------------------------------------- identification

QString pedidoRegistros(int endereco)
{
    return Calibracao::pedidoRevisao(endereco);
}

QString pedidoRegistrosAntigo(int endereco)
{
    // Function 03 for 22 registers from 77, which is 44 data bytes in the reply.
    return end(endereco) + QStringLiteral(",03,00,77,00,22");
}

// The 1 KB family's header layouts: from revision 10 on at 44, before it at 48.
QString pedidoCabecalho(int endereco)
{
    return Calibracao::pedidoCabecalho(endereco, 10);
}

QString pedidoCabecalhoAntigo(int endereco)
{
    // The 9 picks the older layout at 48; the 10 in pedidoCabecalho picks the one at 44.
    return Calibracao::pedidoCabecalho(endereco, 9);
}

Calibracao::Cabecalho cabecalho(const QByteArray& r)
{
    return Calibracao::cabecalho(r, 10);
}

Calibracao::Cabecalho cabecalhoAntigo(const QByteArray& r)
{
    return Calibracao::cabecalho(r, 9);
}

QString numeroSerie(const Calibracao::Cabecalho& c)
{
    // For example, product 12, year 105, month 3 and serial 42 give "012" "05" "03" "0042", so
    // "01205030042".
    return conv::format(c.produto, QStringLiteral("000")) + conv::format(c.ano % 100, QStringLiteral("00"))
           + conv::format(c.mes, QStringLiteral("00")) + conv::format(c.serie, QStringLiteral("0000"));
}

QString textoPonto(std::optional<double> v, const QString& formato)
{
    return v ? conv::format(*v, formato) : QStringLiteral("?");
}

// ---------------------------------------------------------------- Pt100

QString pedidoPt100(int endereco)
{
    // Word 1 of this reply, register 169, is the Pt100 reading that tickPt100 takes.
    return end(endereco) + QStringLiteral(",03,00,168,00,02");
}

std::optional<QString> pedidoGravarPt100(int endereco, int l100, int l175)
{
    // Both words must fit 16 bits, or nothing is written.
    const auto a = bytesPalavra(l100);
    const auto b = bytesPalavra(l175);
    if (!a || !b)
        return std::nullopt;
    // Function 69 at 252 with 4 bytes: the 100-ohm word, then the 175,84-ohm word.
    return end(endereco) + QStringLiteral(",69,00,252,00,04") + *a + *b;
}

Pt100::Passo Pt100::avancar()
{
    // A click while measuring, or any click after step 5 in once-per-opening mode, returns an
    // empty step that the screen ignores; etapa_ keeps rising past 5 there.
    if (medindo_ || (umaVez_ && etapa_ >= 5)) {
        if (umaVez_ && etapa_ >= 5)
            ++etapa_;
        return Passo{};
    }
    ++etapa_;
    switch (etapa_) {
    case 1:
        return Passo{QStringLiteral("Ajustar entrada Pt100 p/ 100,00 R"), Cor::Amarelo};
    case 2:
    case 4:
        // The counters are cleared before each measurement; mede tells the caller to start its
        // timer.
        soma_ = 0;
        n_ = 0;
        falhas_ = 0;
        nova_ = false;
        medindo_ = true;
        return Passo{QStringLiteral("Aguarde medição"), Cor::Branco, true};
    case 3:
        if (!nova_)
            break;
        nova_ = false;
        // Readings of 100, 101, 101, 102 and 103 sum to 507 and average 101.4, so the stored word
        // is 101.
        p100_ = int(std::floor(media_));
        return Passo{QStringLiteral("Ajustar entrada Pt100 p/ 175,84 R"), Cor::Amarelo};
    default:
        if (!nova_)
            break;
        nova_ = false;
        p175_ = int(std::floor(media_));
        // The once-per-opening mode parks at 5; otherwise the next click starts again at step 1.
        etapa_ = umaVez_ ? 5 : 0;
        return Passo{QStringLiteral("Salvando valores"), Cor::Mantem, false, true};
    }
    // Reached only from steps 3 and 5 without a finished measurement: the whole procedure
    // restarts.
    interromper();
    Passo p;
    p.recusado = true;
    return p;
}

bool Pt100::leitura(int valor)
{
    if (!medindo_)
        return false;
    // A good reply clears the miss count, so only misses in a row end the procedure.
    falhas_ = 0;
    soma_ += valor;
    if (++n_ < kLeituras)
        return false;
    // The integer sum is divided as a double, so the fraction is kept until avancar floors it.
    media_ = soma_ / double(kLeituras);
    medindo_ = false;
    nova_ = true;
    return true;
}

bool Pt100::falha()
{
    if (!medindo_)
        return false;
    if (++falhas_ < kFalhasMax)
        return false;
    interromper();
    return true;
}

void Pt100::interromper()
{
    // p100_ and p175_ keep their last values, but with nova_ cleared steps 3 and 5 refuse them.
    etapa_ = 0;
    medindo_ = false;
    nova_ = false;
    soma_ = 0;
    n_ = 0;
    falhas_ = 0;
}

std::optional<QString> pedidoPalavraSaida(int endereco, int mem, int valor)
{
    return CalibracaoSaidas::pedidoPalavraSaida(endereco, mem, valor, 69);
}

} // namespace CalibracaoSov
