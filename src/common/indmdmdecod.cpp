/*
 * Turns a reply holding the instrument's register block into display texts keyed by label name.
 * lerEscala takes the scale registers from the reply, fatores turns them into per-count factors,
 * and decodificar uses both with the format, unit and energy tables to fill every current,
 * voltage, power, power factor, energy, frequency and angle label and its unit. escreverEscala
 * copies a decoded scale into an IndScale and a separate gFmtSnl value.
 */
#include "common/indmdmdecod.h"

#include "core/conv.h"
#include "link/encodings.h"

#include <cmath>

namespace indmdm {

int LerReg(const QByteArray& buf, int r)
{
    // Register r sits at byte 2*(r - kPrimeiro) + 3, so register kPrimeiro is bytes 3 and 4. A
    // register past the end of the reply, or before kPrimeiro, reads as 0 instead of failing.
    const int i = 2 * (r - kPrimeiro) + 3;
    if (i < 0 || i + 1 >= buf.size())
        return 0;
    return WordComp2(std::uint8_t(buf[i]), std::uint8_t(buf[i + 1]));
}

EscalaIndMdm lerEscala(const QByteArray& buf)
{
    // Read in the order the instrument documents them.
    EscalaIndMdm e;
    e.gFmtSnl = LerReg(buf, 94);
    e.gIndExpI = LerReg(buf, 82);
    e.gIndExpU = LerReg(buf, 85);
    e.gIndExpP = LerReg(buf, 88);
    e.gIndDecI = LerReg(buf, 81);
    e.gIndDecU = LerReg(buf, 84);
    e.gIndDecP = LerReg(buf, 87);
    e.gIndNomI = LerReg(buf, 80);
    e.gIndNomU = LerReg(buf, 83);
    e.gIndNomP = LerReg(buf, 86);
    e.gIndMltD = LerReg(buf, 89);
    e.gIndCpEng = LerReg(buf, 97);
    return e;
}

// Every field except gFmtSnl goes into the IndScale; gFmtSnl goes to its own Valor.
void escreverEscala(const EscalaIndMdm& e, IndScale& s, Valor& gFmtSnl)
{
    s.gIndNomI = e.gIndNomI;
    s.gIndDecI = e.gIndDecI;
    s.gIndExpI = e.gIndExpI;
    s.gIndNomU = e.gIndNomU;
    s.gIndDecU = e.gIndDecU;
    s.gIndExpU = e.gIndExpU;
    s.gIndNomP = e.gIndNomP;
    s.gIndDecP = e.gIndDecP;
    s.gIndExpP = e.gIndExpP;
    s.gIndMltD = e.gIndMltD;
    s.gIndCpEng = e.gIndCpEng;
    gFmtSnl = e.gFmtSnl;
}

Fatores fatores(const EscalaIndMdm& e)
{
    Fatores f;
    // Counts per unit are scaled so that a raw 16384 gives the nominal value. For example, nominal
    // 5000 with 3 decimals gives 5000 / 1000 / 16384 per count, so a raw 16384 shows 5.000.
    f.FI = e.gIndNomI / std::pow(10.0, e.gIndDecI) / 16384.0;
    f.FU = e.gIndNomU / std::pow(10.0, e.gIndDecU) / 16384.0;
    // Line-to-line voltages use the phase factor times the square root of 3.
    f.FL = f.FU * 1.73205;
    f.FP = e.gIndNomP / std::pow(10.0, e.gIndDecP) / 16384.0;
    return f;
}

std::optional<QString> formatoDecimais(int decimais)
{
    // Only 0 to 3 decimals have a pattern. Any other count gives no pattern, and the values using
    // it are written empty.
    switch (decimais) {
    case 0: return QStringLiteral("###0");
    case 1: return QStringLiteral("##0.0");
    case 2: return QStringLiteral("#0.00");
    case 3: return QStringLiteral("#0.000");
    default: return std::nullopt;
    }
}

std::optional<QString> unidade(Grandeza g, int expoente)
{
    struct Linha { const char* u0; const char* u3; const char* u6; };
    static const Linha tabela[] = {
        {"A", "kA", nullptr},
        {"V", "kV", nullptr},
        {"W", "kW", "MW"},
        {"var", "kvar", "Mvar"},
        {"VA", "kVA", "MVA"},
    };
    // Rows follow the order of Grandeza, so that enum and this table must stay aligned.
    const Linha& l = tabela[int(g)];
    // Only exponents 0, 3 and 6 have a unit. Current and voltage have none for 6, so their unit
    // labels come out empty.
    const char* u = expoente == 0 ? l.u0 : expoente == 3 ? l.u3 : expoente == 6 ? l.u6 : nullptr;
    if (!u)
        return std::nullopt;
    return QString::fromLatin1(u);
}

std::optional<FormatoEnergia> formatoEnergia(int codigo)
{
    const QString k = QStringLiteral("kWh"), kr = QStringLiteral("kvarh");
    const QString m = QStringLiteral("MWh"), mr = QStringLiteral("Mvarh");
    // Codes 1 to 8 choose the pattern and the k, M or G prefix. Any other code leaves the energy
    // values and their units empty.
    switch (codigo) {
    case 1: return FormatoEnergia{QStringLiteral("#####0.000"), k, kr};
    case 2: return FormatoEnergia{QStringLiteral("##0.00"), k, kr};
    case 3: return FormatoEnergia{QStringLiteral("##0.0"), k, kr};
    case 4: return FormatoEnergia{QStringLiteral("##0"), k, kr};
    case 5: return FormatoEnergia{QStringLiteral("##0.00"), m, mr};
    case 6: return FormatoEnergia{QStringLiteral("##0.0"), m, mr};
    case 7: return FormatoEnergia{QStringLiteral("##0"), m, mr};
    case 8: return FormatoEnergia{QStringLiteral("##0.00"), QStringLiteral("GWh"), QStringLiteral("Gvarh")};
    default: return std::nullopt;
    }
}

double energia(int w1, int w2, int w3)
{
    // Three registers carry thousands, units and thousandths. For example, 12, 345, 678 gives
    // 12345.678.
    return w1 * 1000.0 + w2 + w3 / 1000.0;
}

double frequencia(int raw)
{
    // A raw 8192 is 50 Hz, and 9830 is about 60 Hz.
    return raw * 50.0 / 8192.0;
}

double angulo(int raw)
{
    // A full 16384 counts is 360 degrees, so 4096 is 90.
    return raw * 360.0 / 16384.0;
}

std::optional<QString> marcaAngulo(double a)
{
    const QString cap = QStringLiteral("Cap"), ind = QStringLiteral("Ind");
    // Angles from 0 to 90 and from -180 to -90 are marked Cap; those from 90.01 to 180 and between
    // -90 and 0 are Ind. An angle above 90 but below 90.01, or beyond ±180, gets no mark and its
    // label is written empty.
    if (a >= 0 && a <= 90)
        return cap;
    if (a >= 90.01 && a <= 180)
        return ind;
    if (a >= -180 && a <= -90)
        return cap;
    if (a > -90 && a < 0)
        return ind;
    return std::nullopt;
}

QMap<QString, QString> decodificar(const QByteArray& buf)
{
    // Uses the decimal separator that conv reports for the current settings.
    return decodificar(buf, conv::decimalSeparator());
}

QMap<QString, QString> decodificar(const QByteArray& buf, QChar sep)
{
    QMap<QString, QString> out;
    const EscalaIndMdm e = lerEscala(buf);
    const Fatores f = fatores(e);
    auto fmt = [&](double v, const std::optional<QString>& padrao) {
        return padrao ? conv::format(v, *padrao, sep) : QString();
    };
    auto valores = [&](std::initializer_list<const char*> nomes, int primeiro, double fator, int decimais) {
        const auto padrao = formatoDecimais(decimais);
        int r = primeiro;
        for (const char* n : nomes)
            out[QLatin1String(n)] = fmt(LerReg(buf, r++) * fator, padrao);
    };
    auto unidades = [&](std::initializer_list<const char*> nomes, Grandeza g, int expoente) {
        const QString u = unidade(g, expoente).value_or(QString());
        for (const char* n : nomes)
            out[QLatin1String(n)] = u;
    };

    // Unit labels are always written, even when empty, so a unit the scale does not support clears
    // the label's previous text.
    unidades({"lblGri1", "lblGri2", "lblGri3", "lblGrDI1", "lblGrDI2", "lblGrDI3"}, Grandeza::Corrente, e.gIndExpI);
    unidades({"lblGru1", "lblGru2", "lblGru3", "lblGru4", "lblGru5", "lblGru6"}, Grandeza::Tensao, e.gIndExpU);
    unidades({"lblGrp1", "lblGrp2", "lblGrp3", "lblGrpt", "lblGrDPt"}, Grandeza::Ativa, e.gIndExpP);
    unidades({"lblGrq1", "lblGrq2", "lblGrq3", "lblGrqt", "lblGrDQt"}, Grandeza::Reativa, e.gIndExpP);
    unidades({"lblGrs1", "lblGrs2", "lblGrs3", "lblGrst", "lblGrDSt"}, Grandeza::Aparente, e.gIndExpP);

    // Totals and demands use the per-phase power factor multiplied by the multiplier register
    // gIndMltD.
    const double totalP = f.FP * e.gIndMltD;
    valores({"lblI1", "lblI2", "lblI3"}, 106, f.FI, e.gIndDecI);
    valores({"lblDI1", "lblDI2", "lblDI3"}, 143, f.FI, e.gIndDecI);
    valores({"lblU1", "lblU2", "lblU3"}, 100, f.FU, e.gIndDecU);
    valores({"lblU12", "lblU23", "lblU31"}, 103, f.FL, e.gIndDecU);
    valores({"lblP1", "lblP2", "lblP3"}, 110, f.FP, e.gIndDecP);
    valores({"lblPT"}, 113, totalP, e.gIndDecP);
    valores({"lblDPt"}, 146, totalP, e.gIndDecP);
    {
        // Power factors ignore the scale: raw / 16384 with three decimals, so 16384 shows 1.000.
        int r = 122;
        for (const char* n : {"lblC1", "lblC2", "lblC3", "lblCT"})
            out[QLatin1String(n)] = conv::format(LerReg(buf, r++) / 16384.0, QStringLiteral("#0.000"), sep);
    }
    valores({"lblQ1", "lblQ2", "lblQ3"}, 114, f.FP, e.gIndDecP);
    valores({"lblQT"}, 117, totalP, e.gIndDecP);
    valores({"lblDQt"}, 147, totalP, e.gIndDecP);
    valores({"lblS1", "lblS2", "lblS3"}, 118, f.FP, e.gIndDecP);
    valores({"lblST"}, 121, totalP, e.gIndDecP);
    valores({"lblDSt"}, 148, totalP, e.gIndDecP);

    const auto energ = formatoEnergia(e.gIndCpEng);
    // The ativa and reativa unit texts each go to two labels that share a single energy format.
    out[QStringLiteral("lblGrEPC")] = out[QStringLiteral("lblGrEPF")] = energ ? energ->ativa : QString();
    out[QStringLiteral("lblGrEQC")] = out[QStringLiteral("lblGrEQF")] = energ ? energ->reativa : QString();
    auto energiaEm = [&](const char* nome, int primeiro) {
        const double v = energia(LerReg(buf, primeiro), LerReg(buf, primeiro + 1), LerReg(buf, primeiro + 2));
        out[QLatin1String(nome)] = energ ? conv::format(v, energ->formato, sep) : QString();
    };
    energiaEm("lblEpk", 127);
    energiaEm("lblEqk", 130);
    energiaEm("lblEpkF", 133);
    energiaEm("lblEqkF", 136);

    out[QStringLiteral("lblFrq")] = conv::format(frequencia(LerReg(buf, 126)), QStringLiteral("#0.00"), sep);

    const char* angulos[] = {"lblPhi1", "lblPhi2", "lblPhi3", "lblPhit"};
    const char* marcas[] = {"lblGrPhi1", "lblGrPhi2", "lblGrPhi3", "lblGrPhit"};
    // Registers 139 to 142 give the three phase angles and the total angle, each with its Cap/Ind
    // mark.
    for (int k = 0; k < 4; ++k) {
        const double a = angulo(LerReg(buf, 139 + k));
        out[QLatin1String(angulos[k])] = conv::format(a, QStringLiteral("#0.0"), sep);
        out[QLatin1String(marcas[k])] = marcaAngulo(a).value_or(QString());
    }
    return out;
}

} // namespace indmdm
