/*
 * Turns the JEB register map into request texts and display texts. The measurement rows come from
 * one table of names, tab flags, formats and units. The harmonic tables and charts map rows and
 * bars to reply words through ordemDaLinha and ReplyReader. The SemLeitura functions build the
 * same layout with empty values, so the boxes keep their shape and size before the first reply.
 */
#include "jeb/maparegjeb.h"

#include "core/conv.h"
#include "link/encodings.h"

namespace MapaRegJEB {

namespace {
const QString kCrLf = QStringLiteral("\r\n");

// One shown measurement row. unidade is null where the unit text is the Cap/Ind mark from cosPhi,
// and tab adds a tab after the shorter names.
struct Linha {
    const char* nome;   // UTF-8
    bool tab;
    const char* formato;
    const char* unidade;
};

// Rows 1 to 14 in screen order; row 10's unit is its mark.
const Linha kLinhasMedicoes[kValoresMostrados] = {
    {" Tensão RMS [V]          ", false, "0.0", "  [V]   "},
    {" THD U [%]       ", true, "0.0", "  [%]   "},
    {" Frequencia [Hz]         ", false, "0.0", "  [Hz]  "},
    {" Tensão Fundamental [V]  ", false, "0.0", "  [V]   "},
    {" Corrente RMS [A]        ", false, "0.0", "  [A]   "},
    {" THDI  [%]       ", true, "0.0", "  [%]   "},
    {" Corrente Fundamental [A]", false, "0.0", "  [A]   "},
    {" Corrente Reativa [A]    ", false, "0.0", "  [A]   "},
    {" Corrente Ativa [A]      ", false, "0.0", "  [A]   "},
    {" Cos phi         ", true, "0.00", nullptr},
    {" Fator de Potência       ", false, "0.00", "        "},
    {" Potência Ativa [W]      ", false, "0.0", "  [W]   "},
    {" Potência Reativa [Var]  ", false, "0.0", "  [Var] "},
    {" Potência Aparente [VA]  ", false, "0.0", "  [VA]  "},
};
// Row 10 is also value 10 of the reply, so one index serves both the table and the reader.
constexpr int kLinhaCosPhi = 10;

QString paraTexto(int endereco)
{
    return conv::str(endereco);
}
} // namespace

QString textoMedicoes(int endereco)
{
    // Function 4, start 00,00 and count 00,38: 38 registers, which are 19 float values of two
    // registers each.
    return paraTexto(endereco) + QStringLiteral(",04,00,00,00,38");
}

QString textoHarmonicos(Grandeza g, int endereco)
{
    // The start is written as two bytes: 01,245 is 256 + 245 = 501 and 02,89 is 512 + 89 = 601.
    // Each reads 48 registers, orders 2 to 49.
    return paraTexto(endereco)
           + (g == Grandeza::Tensao ? QStringLiteral(",04,01,245,00,48") : QStringLiteral(",04,02,89,00,48"));
}

int primeiroHarmonico(Grandeza g)
{
    return g == Grandeza::Tensao ? 501 : 601;
}

CosPhi cosPhi(double v)
{
    // For example 1.05 gives 0.95 with "  Cap", while 1.0 stays 1.0 with "  Ind".
    if (v > 1)
        return {2 - v, QStringLiteral("  Cap")};
    return {v, QStringLiteral("  Ind")};
}

QStringList nomesMedicoes()
{
    QStringList out;
    for (const Linha& l : kLinhasMedicoes)
        out.append(QString::fromUtf8(l.nome) + (l.tab ? QStringLiteral("\t") : QString()));
    return out;
}

CaixasMedicoes caixasMedicoes(const QByteArray& resposta, QChar separador)
{
    const ReplyReader r(resposta);
    // Read once before the loop because row 10 needs both the mirrored value and its mark.
    const CosPhi cp = cosPhi(r.Ler_Float(kLinhaCosPhi));
    CaixasMedicoes c;
    // Each box starts with one line break, so the rows sit under an empty first line.
    c.nomes = c.valores = c.unidades = kCrLf;
    const QStringList nomes = nomesMedicoes();
    for (int k = 1; k <= kValoresMostrados; ++k) {
        const Linha& l = kLinhasMedicoes[k - 1];
        const double v = k == kLinhaCosPhi ? cp.valor : r.Ler_Float(k);
        c.nomes += nomes[k - 1] + kCrLf;
        // For example, value 1 of 230.4 with format "0.0" and separator ',' is shown as "230,4".
        c.valores += conv::format(v, QLatin1String(l.formato), separador) + kCrLf;
        c.unidades += (k == kLinhaCosPhi ? cp.marca : QString::fromLatin1(l.unidade)) + kCrLf;
    }
    return c;
}

CaixasMedicoes caixasSemLeitura()
{
    CaixasMedicoes c;
    c.nomes = c.valores = c.unidades = kCrLf;
    const QStringList nomes = nomesMedicoes();
    for (int k = 1; k <= kValoresMostrados; ++k) {
        const Linha& l = kLinhasMedicoes[k - 1];
        c.nomes += nomes[k - 1] + kCrLf;
        c.valores += kCrLf;
        // Row 10's unit is null, so its row stays empty: no Cap or Ind mark before a reading.
        c.unidades += (l.unidade ? QString::fromLatin1(l.unidade) : QString()) + kCrLf;
    }
    return c;
}

int ordemDaLinha(int par, int linha)
{
    // Pair 2, row 1 gives 16 + 1 + 1 = 18; pair 3, row 16 gives 32 + 16 + 1 = 49.
    return kLinhas * (par - 1) + linha + 1;
}

QString rotuloOrdem(int ordem)
{
    // " 7" is padded to " 7  " and " 49" to " 49 ", so every label is four characters.
    return (QLatin1Char(' ') + QString::number(ordem)).leftJustified(4, QLatin1Char(' '));
}

QString cabecalhoValores(Grandeza g)
{
    return g == Grandeza::Tensao ? QStringLiteral("% de U1") : QStringLiteral("% de I1");
}

QString textoPercentual(int palavra, QChar separador)
{
    // A word of 1234 becomes 123.4, shown as "123,4 %" when the separator is ','.
    return conv::format(palavra / 10.0, QStringLiteral("0.0"), separador) + QStringLiteral(" %");
}

QString caixaRotulos(int par)
{
    QString t = QStringLiteral("Nr") + kCrLf + kCrLf;
    for (int linha = 1; linha <= kLinhas; ++linha)
        t += rotuloOrdem(ordemDaLinha(par, linha)) + kCrLf;
    return t;
}

QString caixaValores(Grandeza g, int par, const QByteArray& resposta, QChar separador)
{
    const ReplyReader r(resposta);
    QString t = cabecalhoValores(g) + kCrLf + kCrLf;
    for (int linha = 1; linha <= kLinhas; ++linha) {
        // word k of the reply is order k + 1
        const int k = ordemDaLinha(par, linha) - 1;
        t += textoPercentual(r.Ler_Int_Harmonico(k), separador) + kCrLf;
    }
    return t;
}

QString caixaValoresSemLeitura(Grandeza g)
{
    QString t = cabecalhoValores(g) + kCrLf + kCrLf;
    for (int linha = 1; linha <= kLinhas; ++linha)
        t += kCrLf;
    return t;
}

QStringList rotulosGrafico()
{
    QStringList out;
    // h runs from 2 to kOrdens + 1 = 49, one label per bar.
    for (int h = 2; h <= kOrdens + 1; ++h)
        out.append(QLatin1Char(' ') + QString::number(h));
    return out;
}

QVector<double> valoresGrafico(const QByteArray& resposta)
{
    const ReplyReader r(resposta);
    QVector<double> out;
    out.reserve(kOrdens);
    for (int i = 0; i < kOrdens; ++i)
        out.append(r.Ler_Int_Harmonico(i + 1) / 10.0);
    return out;
}

QString tituloGrafico(Grandeza g)
{
    return g == Grandeza::Tensao ? QStringLiteral(" Harmônicos de Tensão") : QStringLiteral(" Harmônicos de Corrente");
}

} // namespace MapaRegJEB
