/*
 * Sets and steps the 1-2-5 display scale and writes the division label. AjEsc reduces F to one
 * decade to pick decada and passo, then derives codigo and ganho; cmdDw and cmdUp move one step
 * along the series and scale ganho by the inverse ratio, so ganho times codigo stays 2 F; IdGr
 * turns codigo into a value with a metric prefix and keeps that prefix in prefixo.
 */
#include "classic/waveform/escaladisplay.h"

#include "core/conv.h"

#include <cmath>

void EscalaDisplay::AjEsc(std::optional<double> fundo, int exp, const QString& unid)
{
    expoente = exp;
    unidade = unid;
    valida = fundo.has_value();
    if (!valida) {
        F = 0;
        return;
    }
    F = *fundo;
    // Example: F = 325 reduces to 32.5 and then 3.25 with decada 100, so passo is 5, codigo 500
    // and ganho 650 / 500 = 1.3.
    double s = F;
    decada = 1;
    // 5.005, not 5: a reduced value from 5 up to 5.005 takes the next decade.
    while (s >= 5.005) {
        s /= 10;
        decada *= 10;
    }
    if (s < 1) {
        passo = 1;
    } else if (s < 2) {
        passo = 2;
    } else if (s < 5) {
        passo = 5;
    } else {
        // From 5 up to 5.005 (a nominal of 250, 25 or 2500 A): the smallest of
        // 1, 2 and 5 above it is 1 of the next decade.
        passo = 1;
        decada *= 10;
    }
    codigo = decada * passo;
    ganho = 2 * F / codigo;
}

void EscalaDisplay::cmdDw()
{
    if (!valida)
        return;
    switch (passo) {
    // 1 steps down to 5 of the decade below, which halves codigo, so the gain doubles.
    case 1:
        passo = 5;
        decada /= 10;
        fatorPasso = 2;
        break;
    case 2:
        passo = 1;
        fatorPasso = 2;
        break;
    case 5:
        passo = 2;
        fatorPasso = 2.5;
        break;
    }
    codigo = decada * passo;
    ganho *= fatorPasso;
}

void EscalaDisplay::cmdUp()
{
    if (!valida)
        return;
    switch (passo) {
    case 1:
        passo = 2;
        fatorPasso = 0.5;
        break;
    case 2:
        passo = 5;
        fatorPasso = 0.4;
        break;
    case 5:
        passo = 1;
        decada *= 10;
        fatorPasso = 0.5;
        break;
    }
    codigo = decada * passo;
    ganho *= fatorPasso;
}

double EscalaDisplay::valorDivisao() const
{
    return std::pow(10.0, expoente) * codigo / 10;
}

QString EscalaDisplay::IdGr()
{
    if (!valida)
        return QString();
    double p = valorDivisao();
    // Example: p = 2000 becomes 2 with " k", and p = 0.0002 becomes 0.2 with " m".
    if (p < 0.9) {
        p *= 1000;
        prefixo = QStringLiteral(" m");
    } else if (p > 0.95 && p < 900) {
        prefixo = QStringLiteral(" ");
    } else if (p > 950 && p < 900000) {
        p /= 1000;
        prefixo = QStringLiteral(" k");
    } else if (p > 950000 && p < 900000000) {
        p /= 1000000;
        prefixo = QStringLiteral(" M");
    } else if (p > 950000000 && p < 900000000000.0) {
        p /= 1000000000;
        prefixo = QStringLiteral(" G");
    }
    // Otherwise the number is shown unscaled with the previous prefix.
    return conv::str(p) + prefixo + unidade;
}
