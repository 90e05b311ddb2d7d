/*
 * Builds and parses the report file and the network check's settings file. linhas flattens a
 * slot's table into the 27 file rows, conteudo writes those rows between the header lines, and ler
 * reads the serial number and rows back into a CalibReport. textoFolha formats one stored value
 * for the sheet, and the last two functions read and write the five settings items.
 */
#include "classic/calreport/arquivorelatorio.h"

#include "app/itemfile.h"
#include "core/conv.h"
#include "platform/textfile.h"

#include <QStringList>

namespace arquivorelatorio {

const QString kFiltro = QStringLiteral("todos arquivos (*.*)|*.*|configuração (*.dat)|*.dat");

Linhas linhas(const TabelaSlot& t)
{
    struct Bloco {
        // First and last item of the block (both inclusive) and the first of its five test points.
        int item0, item1, ponto0;
    };
    // Six blocks; within a block the rows follow the items, each row holds
    // the five test points of its group in order.
    static const Bloco kBlocos[] = {{0, 3, 1}, {0, 3, 6}, {4, 9, 1}, {4, 9, 6}, {0, 4, 11}, {0, 1, 16}};
    Linhas l;
    int linha = 0;
    // linha runs on across blocks, so the blocks fill 4+4+6+6+5+2 = 27 rows. The third block {4,
    // 9, 1} starts at row 8, which takes item 4's points 1 to 5.
    for (const Bloco& b : kBlocos)
        for (int item = b.item0; item <= b.item1; ++item, ++linha)
            for (int k = 0; k < CalibReport::kPontos; ++k)
                l[std::size_t(linha)][std::size_t(k)] = t[std::size_t(item)][std::size_t(b.ponto0 + k)];
    return l;
}

QByteArray conteudo(const Cabecalho& c, const Linhas& l)
{
    TextWriter w;
    auto itens = [&](const QList<Valor>& v) { w.line(itemfile::line(v)); };
    // The trailing 2 and 3 are constants. A reader passes over them along with the code and model.
    itens({Valor(c.nrSerie), Valor(c.codigo), Valor(c.modelo), Valor(2), Valor(3)});
    for (const auto& linha : l)
        itens(QList<Valor>(linha.begin(), linha.end()));
    // The date is written raw between '#' signs, not as an item, so it gets no quotes.
    w.line(itemfile::item(Valor(c.tecnico)) + u',' + itemfile::item(Valor(c.calibrador)) + u',' + u'#'
           + c.data.toString(QStringLiteral("yyyy-MM-dd")) + u'#' + u',' + itemfile::item(Valor(c.duracao)) + u','
           + itemfile::item(Valor(1)));
    itens({Valor(c.cliente), Valor(c.op), Valor(c.UNominal), Valor(c.INominal), c.classe});
    return w.bytes();
}

QString nomeProposto(const QString& nrSerie)
{
    return QStringLiteral("Rlt_") + conv::str(conv::val(nrSerie)) + QStringLiteral(".dat");
}

std::optional<CalibReport> ler(const QString& texto)
{
    ItemReader r(texto);
    CalibReport rel;
    const auto primeiro = r.next();
    if (!primeiro)
        return std::nullopt;
    rel.gRltNrSr = *primeiro;
    for (int i = 0; i < 4; ++i)
        if (!r.next())
            return std::nullopt;
    for (auto& linha : rel.gRltValores)
        for (Valor& v : linha) {
            const auto item = r.next();
            if (!item)
                return std::nullopt;
            v = *item;
        }
    return rel;
}

QString textoFolha(const Valor& v, int linha)
{
    if (!v.isNumber())
        return v.toText();
    // Row 0 holds the reference currents. linhaReferencia picks the other reference rows, and
    // everything else is a deviation.
    if (linha == 0)
        return conv::format(v.toNumber(), QStringLiteral("####0.000"));
    if (CalibReport::linhaReferencia(linha))
        return conv::format(v.toNumber(), QStringLiteral("####0.0"));
    return conv::format(v.toNumber(), QStringLiteral("0.00")) + QStringLiteral(" %");
}

// ------------------------------------------------------------ settings file

ConfiguracaoLida lerConfiguracao(const QString& caminho)
{
    ConfiguracaoLida lida;
    constexpr qint64 kMaxBytesConfiguracao = 64 * 1024;   // five items
    const auto texto = readTextFile(caminho, nullptr, kMaxBytesConfiguracao);
    // An unreadable file gives itens 0 and empty texts.
    if (!texto)
        return lida;
    ItemReader r(*texto);
    QString* destino[] = {&lida.c.tecnico, &lida.c.cliente, &lida.c.calibrador, &lida.c.codigo, &lida.c.pasta};
    // Stops at the first missing item. itens then tells how many fields were filled, and frmAbrRlt
    // trusts the folder only when it is 5.
    for (QString* d : destino) {
        const auto item = r.next();
        if (!item)
            break;
        *d = item->toText();
        ++lida.itens;
    }
    return lida;
}

bool gravarConfiguracao(const QString& caminho, const Configuracao& c, QString* erro)
{
    ItemWriter w;
    // Same order as destino in lerConfiguracao, so a written file reads back field for field.
    w.line({Valor(c.tecnico), Valor(c.cliente), Valor(c.calibrador), Valor(c.codigo), Valor(c.pasta)});
    return w.save(caminho, erro);
}

} // namespace arquivorelatorio
