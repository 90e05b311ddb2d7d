/*
 * Fits the shared mass-memory record decoding to the KAV SA's export. colunas turns a list reply
 * into columns and checks them against the N words of the records. escalaRecusada checks the
 * scale's decimals. publicar copies a scale read into the program's shared state. campos then
 * formats one CSV row per record reply from those columns and that scale.
 */
#include "kavsa/factory/exportacaokav.h"

#include "app/massmemory/registromassa.h"
#include "app/programstate.h"
#include "core/conv.h"

namespace ExportacaoKAV {

namespace {
// The record word of the first value: after the date and time words.
constexpr int kPrimeiraPalavra = 2;
} // namespace

std::optional<std::vector<Coluna>> colunas(const QByteArray& r, int N, QString* erro)
{
    auto cols = RegistroMS::colunas(r, erro);
    if (!cols)
        return std::nullopt;
    // The list's words follow the two stamp words of a record.
    for (Coluna& c : *cols)
        c.palavra -= 4 - kPrimeiraPalavra;
    const int palavras = RegistroMS::palavrasColunas(*cols);
    // A list that does not take exactly N words is refused, and the reason gives both counts.
    if (palavras != N) {
        if (erro)
            *erro = QStringLiteral("A lista de variáveis ocupa %1 palavras e os registros têm %2.").arg(palavras).arg(N);
        return std::nullopt;
    }
    return cols;
}

std::optional<QString> escalaRecusada(const Escala& e)
{
    // Only the first decimal count outside 0 to 9 is reported.
    for (const int d : {e.decCorrente, e.decTensao, e.decPotencia})
        if (d < 0 || d > kMaxDecimais)
            return QStringLiteral("A escala do instrumento tem %1 casas decimais (0 a %2).").arg(d).arg(kMaxDecimais);
    return std::nullopt;
}

void publicar(const Escala& e, ProgramState& st)
{
    // An empty unit keeps the one already held; the reactive and apparent units are replaced only
    // together with the active unit.
    if (!e.uTensao.isEmpty())
        st.gUnU = e.uTensao;
    if (!e.uAtiva.isEmpty()) {
        st.gUnP = e.uAtiva;
        st.gUnQ = e.uReativa;
        st.gUnS = e.uAparente;
    }
    st.gFtU = e.tensao;
    st.gFtP = e.potencia;
    st.gDecP = e.decPotencia;
    st.gDecU = e.decTensao;
    // An energy field outside 1 to 8 leaves the held value unchanged.
    if (e.cpEng >= 1 && e.cpEng <= 8)
        st.gCpEng = e.cpEng;
}

QString texto(double valor, int decimais, QChar separadorDecimal)
{
    // The decimals are clamped to 0 to 9: 2 gives the pattern "0.00", and 0 or less gives "0".
    const int d = qBound(0, decimais, kMaxDecimais);
    QString padrao = QStringLiteral("0");
    if (d > 0)
        padrao += QLatin1Char('.') + QString(d, QLatin1Char('0'));
    return conv::format(valor, padrao, separadorDecimal);
}

QStringList campos(const std::vector<Coluna>& cols, const QByteArray& resposta, const Escala& e, QChar separadorDecimal)
{
    // The date and time come first, followed by one value per column in the list's order.
    QStringList l{MemoriaMassa::textoData(resposta), MemoriaMassa::textoHora(resposta)};
    for (const Coluna& c : cols) {
        const RegistroMS::Valor v = RegistroMS::valor(c, resposta, e);
        l << texto(v.valor, v.decimais, separadorDecimal);
    }
    return l;
}

} // namespace ExportacaoKAV
