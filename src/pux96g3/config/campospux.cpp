/*
 * Decodes the 25 words of the field block and turns typed box texts into the words of a field
 * write. checar screens a box's text character by character before it reaches the program state.
 * Dec_Tx_Vl parses a typed value and reports its decimal count. calcular chains these, passing
 * decimais by reference from one box to the next, so an empty box keeps the previous count.
 * potencia normalises the product of primary voltage and current into three words.
 */
#include "pux96g3/config/campospux.h"

#include "common/mapaee1k.h"
#include "core/conv.h"

#include <cmath>

namespace CamposPux {

Palavras decodificar(const QByteArray& resposta)
{
    Palavras w{};
    for (int k = 0; k < kPalavras; ++k)
        w[std::size_t(k)] = MapaEe1K::palavraComp2(resposta, 3 + 2 * k);
    return w;
}

double correnteSecundaria(const Palavras& w, int revisao)
{
    // From revision 10, word 16 is in thousandths, so 5000 gives 5 A. Below revision 10, word 21
    // is in tenths, so 50 gives 5 A.
    return revisao >= kRevisaoH2 ? w[16] / 1000.0 : w[21] / 10.0;
}

Checagem checar(Caixa c, const QString& texto)
{
    Checagem r;
    if (texto.isEmpty())
        return r;
    // Three characters are allowed, or four once a separator is seen. "1234" gets Msg087 and
    // "12,5" passes.
    int permitido = 3;
    bool separador = false;
    for (const QChar ch : texto) {
        if (ch.isDigit() && ch.unicode() < 128)
            continue;
        if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            // A second separator refuses the text at once with Msg084, before the rest is looked
            // at.
            if (separador) {
                r.recusa = Recusa::Msg084;
                return r;
            }
            separador = true;
            permitido = 4;
            continue;
        }
        if (c == Caixa::Corrente && ch == QChar(13))
            continue;
        // The first character that is not allowed decides the refusal: Msg085 in the current box,
        // Msg086 in a voltage box.
        r.recusa = c == Caixa::Corrente ? Recusa::Msg085 : Recusa::Msg086;
        return r;
    }
    bool zero = false;
    if (c == Caixa::Corrente) {
        r.texto = texto;
        // Only the exact text "0" counts as zero here, so "0000" in the current box gets Msg087.
        // The text is stored even when Msg087 is set.
        zero = texto == QLatin1String("0");
    } else {
        // Read as a number with "." alone as the decimal point: "1,5" is 1.
        r.numero = conv::val(texto);
        // A voltage box's zero test uses the parsed number, so "0000" reads 0 and passes whatever
        // its length.
        zero = *r.numero == 0;
    }
    if (!zero && texto.size() > permitido)
        r.recusa = Recusa::Msg087;
    return r;
}

QString chave(Recusa r)
{
    switch (r) {
    case Recusa::Msg084: return QStringLiteral("Msg084");
    case Recusa::Msg085: return QStringLiteral("Msg085");
    case Recusa::Msg086: return QStringLiteral("Msg086");
    case Recusa::Msg087: return QStringLiteral("Msg087");
    case Recusa::Nenhuma: break;
    }
    return QString();
}

double Dec_Tx_Vl(const QString& texto, int& decimais)
{
    if (texto.isEmpty())
        return 0;
    double v = 0;
    double f = 0;
    bool negativo = false;
    for (const QChar ch : texto) {
        if (ch.isDigit() && ch.unicode() < 128) {
            const int d = ch.digitValue();
            // Before a separator, f is 0 and digits build the whole part. After it, each digit
            // adds d / f and f grows tenfold. Trace of "12,34": v = 12, then 12.3 with f = 100,
            // then 12.34 with f = 1000, so decimais is 2.
            if (f == 0) {
                v = 10 * v + d;
            } else {
                v += d / f;
                f *= 10;
            }
        } else if (ch == QLatin1Char(',') || ch == QLatin1Char('.')) {
            f = 10;
        } else if (ch == QLatin1Char('-')) {
            negativo = true;
        }
    }
    // f == 10 means a separator with no digit after it, which gives 0 decimals.
    if (f == 0 || f == 10)
        decimais = 0;
    else if (f == 100)
        decimais = 1;
    else if (f == 1000)
        decimais = 2;
    else if (f == 10000)
        decimais = 3;
    return negativo ? -v : v;
}

int arredondar(double v)
{
    // nearbyint follows the current rounding mode, which is to nearest with halves to even by
    // default, so 1234.5 gives 1234.
    return int(std::nearbyint(v));
}

std::array<int, 3> potencia(double p)
{
    int e = 0;
    // Divides by 1000 until below 1000, counting the exponent in steps of 3. For 12700 W that
    // gives 12.7 with e = 3.
    while (p >= 1000) {
        p /= 1000;
        e += 3;
    }
    int d = 2;
    p *= 100;
    // Scales to two decimals, then drops one decimal for each extra digit. 12.7 becomes 1270, then
    // 127 with d = 1, so {127, 1, 3} is 12.7 kW. 500 W gives {500, 0, 0}.
    while (p >= 1000) {
        p /= 10;
        --d;
    }
    return {arredondar(p), d, e};
}

Escrita calcular(const Digitado& dig, int& decimais)
{
    Escrita w;
    // Every box is capped at 999. Each call also overwrites decimais, so the words of each box use
    // that box's own decimals.
    auto ler = [&decimais](const QString& t) { return std::min(Dec_Tx_Vl(t, decimais), 999.0); };

    double v = ler(dig.txtUsc);
    w.secundaria = {arredondar(v * std::pow(10.0, decimais)), decimais};

    v = ler(dig.txtUpm);
    int w6 = arredondar(v * std::pow(10.0, decimais));
    int w7 = decimais;
    // A mantissa above 9999 loses one decimal. 123.45 gives 12345, which becomes 1234 (halves to
    // even) with W7 = 1.
    if (w6 > 9999) {
        w6 = arredondar(w6 / 10.0);
        --w7;
    }
    w.tensao = {w6, w7, dig.kV ? 3 : 0};
    // The voltage in volts is taken from the possibly reduced W6 and W7, with kV adding 10^3, so
    // the power matches the words actually written.
    const double u = w6 / std::pow(10.0, w7) * std::pow(10.0, w.tensao[2]);

    v = ler(dig.txtIpm);
    w.corrente = {arredondar(v * std::pow(10.0, decimais)), decimais, dig.kA ? 3 : 0};
    const double i = w.corrente[0] / std::pow(10.0, w.corrente[1]) * std::pow(10.0, w.corrente[2]);

    // The power in watts is the primary voltage times the primary current, both read back from
    // their words.
    w.potencia = potencia(u * i);
    // Masking keeps the low 16 bits, so a negative raw value such as -1 is written as 65535.
    w.cpEng = dig.cpEng & 0xFFFF;
    w.tpRede = dig.tpRede & 0xFFFF;
    return w;
}

} // namespace CamposPux
