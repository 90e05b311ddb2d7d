/*
 * Converts the 25 measuring words of a ROQ300 into screen text and back. decodificar pulls the
 * words from a reply, mostrar derives the values, units and transformer flags from them, and
 * calcular checks the typed values and rebuilds the words. Both directions use the same scaling,
 * so words written by calcular read back as they were typed.
 */
#include "common/camposroq300.h"

#include "app/leituradecimal.h"
#include "core/conv.h"
#include "common/mapaee1k.h"

#include <cmath>

namespace CamposRoq300 {

Palavras decodificar(const QByteArray& resposta)
{
    Palavras w{};
    for (int k = 0; k < kPalavras; ++k)
        w[std::size_t(k)] = MapaEe1K::palavra(resposta, 3 + 2 * k);
    return w;
}

std::optional<QString> formatar(double v, int casas)
{
    static const char* const formatos[] = {"0", "0.0", "0.00", "0.000"};
    if (casas < 0 || casas > 3)
        return std::nullopt;
    return conv::format(v, QString::fromLatin1(formatos[casas]));
}

Leitura mostrar(const Palavras& w, int revisao)
{
    Leitura l;
    // W1 is the number of decimals: W0 = 11500 with W1 = 2 gives 115.00, shown with "0.00".
    const double us = w[0] / std::pow(10.0, w[1]);
    l.txtUsc = formatar(us, w[1]);
    double up = 0;
    // W6 is the primary at W2 secondary volts, so it is rescaled to the actual secondary. With W2
    // = 0 the primary stays 0 and its text stays unset.
    if (w[2] != 0) {
        up = us * w[6] / w[2] / std::pow(10.0, w[7]);
        l.txtUpm = formatar(up, w[7]);
    }
    if (w[8] == 0)
        l.unidadeU = 0;
    else if (w[8] == 3)
        l.unidadeU = 1;
    // For example, up 13.8 with W8 = 3 is 13800 V against a 115 V secondary, so a transformer is
    // reported.
    l.possuiTP = up * std::pow(10.0, w[8]) != us;
    const double ip = w[3] / std::pow(10.0, w[4]);
    l.txtIpm = formatar(ip, w[4]);
    if (w[5] == 0)
        l.unidadeI = 0;
    else if (w[5] == 3)
        l.unidadeI = 1;
    const double is = revisao < MapaEe1K::kRevisaoCabecalhoNovo ? w[21] / 10.0 : w[16] / 1000.0;
    l.lblIsec = conv::format(is, QStringLiteral("0.000"));
    l.possuiTC = ip * std::pow(10.0, w[5]) != is;
    l.tpRede = w[24];
    l.cpEng = w[13];
    l.uCal = w[2];
    return l;
}

Escrita calcular(const Digitado& d)
{
    Escrita e;
    Palavras w{};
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
    if (us <= 0) {
        e.erro = QStringLiteral("Tensão Secundária: \"%1\" deve ser maior que 0.").arg(d.txtUsc);
        return e;
    }
    const double w0 = us * 100;
    // Example: a primary of 13.8 with one decimal, uCal 115 and a secondary of 115 give W6 = 138
    // and W7 = 1, which mostrar turns back into 13.8.
    const double w6 = up * std::pow(10.0, cp) * d.uCal / us;
    const double w3 = ip * std::pow(10.0, ci);
    const int w8 = d.kV ? 3 : 0;
    const int w5 = d.kA ? 3 : 0;
    // p is the primary voltage in volts at uCal secondary volts times the primary current in amps.
    // 13.8 kV and 500 A give 6900000; the loop brings it to 6900 with W11 = 3, and then W10 = 0
    // and W9 = 6900.
    double p = (w6 / std::pow(10.0, cp) * std::pow(10.0, w8)) * (w3 / std::pow(10.0, ci) * std::pow(10.0, w5));
    int w11 = 0;
    while (p >= 10000) {
        p /= 1000;
        w11 += 3;
    }
    const int w10 = p >= 1000 ? 0 : p >= 100 ? 1 : 2;
    const double w9 = p * std::pow(10.0, w10);

    struct Item {
        int k;
        double v;
        const char* nome;
    };
    const Item itens[] = {{0, w0, "Tensão Secundária"},  {1, 2, ""},        {3, w3, "Corrente Primária"},
                          {4, double(ci), ""},            {5, double(w5), ""}, {6, w6, "Tensão Primária"},
                          {7, double(cp), ""},            {8, double(w8), ""}, {9, w9, "Potência"},
                          {10, double(w10), ""},          {11, double(w11), ""}, {13, double(d.cpEng), ""},
                          {24, double(d.tpRede), ""}};
    for (const Item& it : itens) {
        // The first value that does not fit an unsigned word after half-even rounding stops the
        // write; unnamed fields are reported as Campo.
        const long long n = conv::roundHalfEven(it.v);
        if (n < 0 || n > 65535) {
            e.erro = QStringLiteral("%1: o valor não cabe na palavra W%2 (0 a 65535).")
                         .arg(QString::fromUtf8(*it.nome ? it.nome : "Campo"))
                         .arg(it.k);
            return e;
        }
        w[std::size_t(it.k)] = int(n);
    }
    e.w = w;
    return e;
}

} // namespace CamposRoq300
