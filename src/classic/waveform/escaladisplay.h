#pragma once
// The automatic 1-2-5 display scale of the waveform and spectrum screens and
// the text of one vertical division.
//
// The plot has 5 divisions above and 5 below its axis; one division is worth
// division code / 10 in the channel's unit times 10^exponent. AjEsc picks the
// smallest division code of the 1-2-5 series that keeps the full scale F
// within the plot, and the gain 2 F / division code by which each sample is
// multiplied before drawing. The scale buttons then step through the series
// without limit.
#include <QString>
#include <optional>

struct EscalaDisplay {
    // Unusable full scale: nothing is drawn and the division label is empty.
    bool valida = false;
    double F = 0;
    int expoente = 0;
    QString unidade;       // "V" or "A"
    double decada = 1;     // 1, 10, 100, ... (0.1, 0.01, ... after steps down)
    int passo = 0;         // 1, 2 or 5
    double codigo = 0;     // decada * passo
    double ganho = 1;
    double fatorPasso = 1; // of the last scale button
    QString prefixo;       // of the last division label; empty before the first

    // Sets the scale for a full scale F (none: unusable), with the channel's
    // unit exponent and unit, then the division label (IdGr).
    void AjEsc(std::optional<double> fundo, int exp, const QString& unid);
    // "<<" and ">>": one step of the series, the gain with it, then IdGr.
    // Nothing happens while the scale is unusable.
    void cmdDw();
    void cmdUp();

    // The division value in V or A: 10^exponent * division code / 10.
    double valorDivisao() const;
    // The division label: the number with the leading blank of a number
    // written without a pattern, the prefix, the unit (" 2 A", " 500 mV",
    // " .1 mV"). Also keeps the prefix for the spectrum table. Empty while
    // the scale is unusable.
    QString IdGr();
};
