/*
 * Builds the request texts of the analog-output calibration and test as comma-separated fields
 * that start with the instrument address. It also does the plain calculations the screen needs:
 * the slider window for a scroll value, the forced value of a slider position, the extrapolated
 * low word and the instruction text of each calibration step. Values that must fit a word go
 * through Calibracao::decHex, and a value that does not fit makes the whole request none.
 */
#include "common/saidascalibracao.h"

#include "core/conv.h"
#include "common/calibracao.h"

#include <algorithm>
#include <cmath>

namespace CalibracaoSaidas {

namespace {
QString end(int endereco)
{
    return conv::str(endereco);
}
} // namespace

QString pedidoModoTeste(int endereco, bool ligado)
{
    // Both texts write the same register and differ only in the last byte: 9 turns test mode on, 0
    // turns it off.
    return end(endereco) + (ligado ? QStringLiteral(",16,01,12,00,01,02,00,09") : QStringLiteral(",16,01,12,00,01,02,00,00"));
}

QString pedidoLerSaidas(int endereco)
{
    return end(endereco) + QStringLiteral(",03,01,08,00,05");
}

std::optional<QString> pedidoForcar(int endereco, const std::array<int, 4>& valores)
{
    QString t = end(endereco) + QStringLiteral(",16,01,04,00,04,08");
    for (int v : valores) {
        // Each of the four values must fit 0..65535; the first one that does not abandons the
        // request.
        const auto b = Calibracao::decHex(v, 0, 65535);
        if (!b)
            return std::nullopt;
        t += QStringLiteral(",%1,%2").arg(b->first).arg(b->second);
    }
    return t;
}

int enderecoBaixa(int saida)
{
    // Output j is 1-based: output 1 gives 384 and output 4 gives 390; enderecoAlta gives 392 for
    // output 1.
    return 382 + 2 * saida;
}

int enderecoAlta(int saida)
{
    return 390 + 2 * saida;
}

std::optional<QString> pedidoPalavraSaida(int endereco, int mem, int valor, int funcao)
{
    const auto b = Calibracao::decHex(valor, -32768, 32767);
    if (!b)
        return std::nullopt;
    // The address's high byte is padded to two digits and its low byte is not, so memory 384
    // becomes "01,128".
    return end(endereco)
           + QStringLiteral(",%1,%2,%3,00,02,%4,%5")
                 .arg(funcao)
                 .arg(mem >> 8, 2, 10, QLatin1Char('0'))
                 .arg(mem & 0xFF)
                 .arg(b->first)
                 .arg(b->second);
}

int palavraBaixa(int i, int f)
{
    // I - (F - I) x 0.1 / 0.9: a ninth of the span below the 10 % value,
    // divided exactly so that a whole ninth gives a whole word.
    return int(std::floor(i - (f - i) / 9.0));
}

Janela janela(int v)
{
    Janela j;
    // A value of 0 is taken as 1. Value 20 gives p = 100, top 4136, base 4055 and position 4095,
    // shown as "101%" and "99%".
    j.valor = v == 0 ? 1 : v;
    const double p = 120 - j.valor;
    j.topo = int(std::floor(p * 40.96 + 40.96));
    // The base is clamped at 0 when the value nears 120 and p nears 0.
    j.base = std::max(0, int(std::floor(p * 40.96 - 40.96)));
    j.posicao = (j.base + j.topo) / 2;
    j.maximo = conv::format(j.topo / 4096.0 * 100.0, QStringLiteral("0")) + QLatin1Char('%');
    j.minimo = conv::format(j.base / 4096.0 * 100.0, QStringLiteral("0")) + QLatin1Char('%');
    return j;
}

int valorForcado(int s, bool teste)
{
    // In the test, position s stands for s tenths of 10 V. For example, 12 gives floor(19660.8) =
    // 19660. In the calibration the position is multiplied by 4.
    return teste ? int(std::floor(s * 16384.0 / 10.0)) : 4 * s;
}

PassoSaida passoSaida(int etapa)
{
    // Steps 0..4 have their own text; any other step shows "Iniciar". Only steps 1 and 4 are not
    // marked yellow.
    switch (etapa) {
    case 0:
        return {QStringLiteral("Selecione a saída ou T para Totas"), QString(), true};
    case 1:
        return {QStringLiteral("Pré configurando saída"), QStringLiteral("Teclar Próximo"), false};
    case 2:
        return {QStringLiteral("Ajustar a saída para 10%"), QString(), true};
    case 3:
        return {QStringLiteral("Ajustar a saída para 100%"), QString(), true};
    case 4:
        return {QStringLiteral("Fim da Calibração"), QString(), false};
    default:
        return {QStringLiteral("Iniciar"), QString(), false};
    }
}

} // namespace CalibracaoSaidas
