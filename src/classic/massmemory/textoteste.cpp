/*
 * Formats the read-out text of the test screen: header lines, record lines, byte views and the
 * names line, each built from the list and the scales through the variable helpers.
 */
#include "classic/massmemory/textoteste.h"

#include "app/massmemory/registromassa.h"

namespace TextoTeste {
namespace {
const QString kTab = QStringLiteral("\t");
const QString kFim = QStringLiteral("\r\n");

QString enderecoHex(int a)
{
    return QString::number(a, 16).toUpper() + QStringLiteral(" - ") + kTab;
}
} // namespace

QString cabecalho(const ListaLida& lista, Numeracao n, Layout layout, const ReaderScale& e, NomesMassa& nomes)
{
    const bool quatro = layout == Layout::QuatroPalavras;
    QString t = quatro ? QStringLiteral("End\t HH \t HL \t LH \t LL \t") : QStringLiteral("End\tData\tHora\t");
    colunasLista(lista, n, [&](int c) { t += nomes.Var_Vnc(c, n) + kTab; });
    t += kFim;
    // Placeholders under the fixed columns, five in the four-word layout and three otherwise, keep
    // each unit under its name.
    for (int k = 0; k < (quatro ? 5 : 3); ++k)
        t += QStringLiteral("__") + kTab;
    colunasLista(lista, n, [&](int c) { t += unidadeDe(c, n, e) + kTab; });
    t += kFim;
    return t;
}

QString linhaRegistro(int a, const QByteArray& r, const ListaLida& lista, int S, Layout layout, Numeracao n,
                      const ReaderScale& e, bool energiaContagem)
{
    QString t = enderecoHex(a);
    const QString doisBrancos = QStringLiteral("  ");
    int primeira = 2;
    if (layout == Layout::QuatroPalavras) {
        for (int w : MemoriaMassa::palavrasTempo(r))
            t += QStringLiteral("%1").arg(w, 5, 10, QLatin1Char('0')) + doisBrancos + kTab;
        // Values start at record word 4, after the four time words; in the classic layout they
        // start at word 2.
        primeira = 4;
    } else {
        t += MemoriaMassa::textoData(r) + doisBrancos + kTab;
        t += MemoriaMassa::textoHora(r) + doisBrancos + kTab;
    }
    for (const ValorMassa& v : valoresRegistro(r, lista, S, primeira, n, e, energiaContagem))
        t += MemoriaMassa::formatarValor(v.valor, v.decimais) + QStringLiteral(";") + doisBrancos + kTab;
    return t + kFim;
}

QString vistaBytes(int a, const QByteArray& r, int S, bool hex)
{
    QString t = enderecoHex(a);
    // Bytes 4 to 3 + 2S hold the record's S words; with S = 22 that is bytes 4 to 47, which makes
    // 44 fields.
    for (int k = 4; k <= 3 + 2 * S; ++k) {
        const int b = MemoriaMassa::byteResposta(r, k);
        t += (hex ? QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()
                  : QStringLiteral("%1").arg(b, 3, 10, QLatin1Char('0')))
            + QStringLiteral(", ") + kTab;
    }
    return t + kFim;
}

QString listaNomes(const ListaLida& lista, Numeracao n, NomesMassa& nomes)
{
    QString t = QStringLiteral("End\tData\tHora\t");
    // Unlike in the header, every entry gets a name here, including the two after an energy, and
    // no CR LF ends the line.
    for (int i = 0; i < lista.L; ++i)
        t += nomes.Var_Vnc(lista.codigo(i), n) + kTab;
    return t;
}

} // namespace TextoTeste
