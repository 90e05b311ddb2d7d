/*
 * Converts between the KAV SA field words and what the field screen shows or writes. decodificar
 * cuts the function-67 reply into signed words, mostrar turns those words into texts, unit choices
 * and CT/VT flags, and calcular runs the other way, from the typed texts and choices to the
 * fourteen words to write or an error text naming the box. The functions hold no state of their
 * own.
 */
#include "kavsa/config/camposkavsa.h"

#include "app/leituradecimal.h"
#include "core/conv.h"
#include "common/camposroq300.h"
#include "common/mapaee1k.h"

#include <cmath>

namespace CamposKavSa {

Palavras decodificar(const QByteArray& resposta)
{
    Palavras w{};
    // Word k sits two bytes at a time from byte 3 of the reply, so W5 is read from bytes 13 and
    // 14.
    for (int k = 0; k < kPalavras; ++k)
        w[std::size_t(k)] = MapaEe1K::palavraComp2(resposta, 3 + 2 * k);
    return w;
}

Leitura mostrar(const Palavras& w, int revisao)
{
    Leitura l;
    l.label1 = w[6];
    // Each value is its word scaled down by its decimals word: W0 = 11500 with W1 = 2 gives
    // 115.00.
    const double us = w[0] / std::pow(10.0, w[1]);
    const double up = w[6] / std::pow(10.0, w[7]);
    l.txtUpm = CamposRoq300::formatar(up, w[7]);
    l.txtUsc = CamposRoq300::formatar(us, w[1]);
    // A zero secondary voltage leaves possuiTP unset, so nothing is divided by zero. Otherwise
    // 13.8 kV (W8 = 3) over 115 V gives 120, so a VT is shown.
    if (us != 0)
        l.possuiTP = up * std::pow(10.0, w[8]) / us != 1;
    // Only the exponents 0 and 3 pick a unit; any other value leaves the unit unset and the
    // control keeps what it showed.
    if (w[8] == 0)
        l.unidadeU = 0;
    else if (w[8] == 3)
        l.unidadeU = 1;
    const double ip = w[3] / std::pow(10.0, w[4]);
    l.txtIpm = CamposRoq300::formatar(ip, w[4]);
    if (w[5] == 0)
        l.unidadeI = 0;
    else if (w[5] == 3)
        l.unidadeI = 1;
    // Below the header revision, W21 is read in tenths; from it on, W16 is read in thousandths, so
    // W16 = 5000 gives 5.000.
    const double is = revisao < MapaEe1K::kRevisaoCabecalhoNovo ? w[21] / 10.0 : w[16] / 1000.0;
    l.lblIsec = conv::format(is, QStringLiteral("0.000"));
    if (is != 0)
        l.possuiTC = ip * std::pow(10.0, w[5]) / is != 1;
    l.tpRede = w[12];
    l.cpEng = w[13];
    return l;
}

Escrita calcular(const Digitado& d)
{
    Escrita e;
    // A box whose text yields no decimal count sets the error text naming that box. The || chain
    // stops at the first such box, so the later boxes are not read.
    auto ler = [&e](const QString& texto, const char* caixa, double& v, int& casas) {
        const LeituraDecimal l = lerDecimal(texto);
        if (!l.casas()) {
            e.erro = QStringLiteral("%1: \"%2\" tem mais de 3 casas decimais.").arg(QString::fromUtf8(caixa), texto);
            return false;
        }
        v = l.valor();
        casas = *l.casas();
        return true;
    };
    double us = 0, up = 0, ip = 0;
    int cu = 0, cp = 0, ci = 0;
    if (!ler(d.txtUsc, "Tensão Secundária", us, cu) || !ler(d.txtUpm, "Tensão Primária", up, cp)
        || !ler(d.txtIpm, "Corrente Primária", ip, ci))
        return e;
    const int eU = d.kV ? 3 : 0;
    const int eI = d.kA ? 3 : 0;
    // The primary voltage mantissa keeps the typed decimals: 13.80 kV gives 1380 with 2 decimals.
    // 138.00 gives 13800, which is over 9999 and becomes 1380 with 1 decimal. Larger values are
    // left to the word range check below.
    double mU = up * std::pow(10.0, cp);
    int dU = cp;
    if (mU > 9999) {   // five digits: one decimal less, once
        mU /= 10;
        dU -= 1;
    }
    const double mI = ip * std::pow(10.0, ci);
    // Power is current in A times voltage in V. The division by 1000 keeps the exponent a multiple
    // of 3, and the do-while then drops decimals until the value fits in four digits. For 1000 A
    // and 13.8 kV: 13,800,000 becomes 13.8 with eP = 6, then 13800, then 1380 with dP = 2, which
    // is 13.80 MW.
    double p = (ip * std::pow(10.0, eI)) * (up * std::pow(10.0, eU));
    int eP = 0;
    while (p >= 10000) {
        p /= 1000;
        eP += 3;
    }
    p *= 1000;
    int dP = 3;
    do {
        p /= 10;
        --dP;
    } while (p >= 10000);

    struct Item {
        double v;
        const char* nome;
    };
    // The items are in word order W0..W13. W1 is always 2 because W0 is the secondary voltage
    // times 100. W2 is 0 here. An item with no name is reported as "Campo" when it overflows.
    const Item itens[14] = {{us * 100, "Tensão Secundária"}, {2, ""}, {0, ""},
                            {mI, "Corrente Primária"},       {double(ci), ""}, {double(eI), ""},
                            {mU, "Tensão Primária"},         {double(dU), ""}, {double(eU), ""},
                            {p, "Potência"},                 {double(dP), ""}, {double(eP), ""},
                            {double(d.tpRede), "Tipo de Rede"}, {double(d.cpEng), "Campo de Energia"}};
    std::array<int, 14> w{};
    for (int k = 0; k < 14; ++k) {
        // Values are rounded half to even before the signed 16-bit range check. The first word out
        // of range ends the encoding with no words.
        const long long n = conv::roundHalfEven(itens[k].v);
        if (n < -32768 || n > 32767) {
            e.erro = QStringLiteral("%1: o valor não cabe na palavra (-32768 a 32767).")
                         .arg(QString::fromUtf8(*itens[k].nome ? itens[k].nome : "Campo"));
            return e;
        }
        w[std::size_t(k)] = int(n);
    }
    e.w = w;
    return e;
}

} // namespace CamposKavSa
