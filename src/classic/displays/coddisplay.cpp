/*
 * Holds the loop editor's fixed list of display codes, translates between list positions, codes
 * and shown texts, and builds the PUX96 default loop bytes. Every lookup reads the one table
 * returned by lista(). codigoDaPosicao and textoEntrada index that table by position, and
 * posicaoDoCodigo scans it for a code. Texts come from the caller's translator, so the table
 * itself never depends on the language.
 */
#include "classic/displays/coddisplay.h"

namespace CodDisplay {

const std::array<Entrada, kEntradasLista>& lista()
{
    // A function-local static is built once on first use and returned by reference, so positions
    // stay fixed for the program's life. Giving more initializers than kEntradasLista fails to
    // compile.
    static const std::array<Entrada, kEntradasLista> entradas = {{
        {"Msg034", " I1", 1},
        {"Msg034", " I2", 2},
        {"Msg034", " I3", 3},
        {"Msg035", " UN1", 5},
        {"Msg035", " UN2", 6},
        {"Msg035", " UN3", 7},
        {"Msg036", " U12", 31},
        {"Msg036", " U23", 28},
        {"Msg036", " U31", 29},
        {nullptr, "Cos Phi 1", 20},
        {nullptr, "Cos Phi 2", 21},
        {nullptr, "Cos Phi 3", 22},
        {nullptr, "Cos Phi T", 24},
        {"Msg031", " P1", 9},
        {"Msg031", " P2", 10},
        {"Msg031", " P3", 11},
        {"Msg031", " PT", 27},
        {"Msg032", " Q1", 15},
        {"Msg032", " Q2", 16},
        {"Msg032", " Q3", 17},
        {"Msg032", " QT", 19},
        {"Msg037", "", 26},
        {"Msg158", "", 14},
        {"Msg159", "", 32},
        {"Msg160", "", 25},
        {"Msg161", "", 33},
        {nullptr, "Texto 1", 39},
        {nullptr, "Texto 2", 34},
        {nullptr, "Texto 3", 35},
        {nullptr, "Texto 4", 40},
        {"Msg092", " DI1", 41},
        {"Msg092", " DI2", 42},
        {"Msg092", " DI3", 43},
        {"Msg092", " DPT", 44},
        {"Msg092", " DQT", 45},
        {"Msg092", " DST", 46},
        {nullptr, "Texto F", 47},
        {nullptr, "Hora", 48},
        {nullptr, "Data", 49},
        {nullptr, "Texto FPT", 50},
    }};
    return entradas;
}

std::optional<int> codigoDaPosicao(int posicao)
{
    if (posicao < 0 || posicao >= kEntradasLista)
        return std::nullopt;
    // The bounds check above keeps the cast to size_t from wrapping a negative position.
    return lista()[std::size_t(posicao)].codigo;
}

std::optional<int> posicaoDoCodigo(long long codigo)
{
    const auto& l = lista();
    // Linear scan where the first match wins. Codes in the table are distinct, so for example code
    // 28 gives position 7 (" U23"). A code wider than int, or 255, matches nothing.
    for (int i = 0; i < kEntradasLista; ++i)
        if (l[std::size_t(i)].codigo == codigo)
            return i;
    return std::nullopt;
}

QString textoEntrada(int posicao, const std::function<QString(const QString&)>& texto)
{
    if (posicao < 0 || posicao >= kEntradasLista)
        return QString();
    const Entrada& e = lista()[std::size_t(posicao)];
    // The translated key comes first and the literal is appended, so position 0 yields
    // text("Msg034") + " I1". A null key leaves the literal alone, and an empty literal leaves
    // only the translation.
    QString s = e.chave ? texto(QString::fromLatin1(e.chave)) : QString();
    return s + QString::fromLatin1(e.literal);
}

QByteArray loopPadraoPux96()
{
    // One row of 15 step codes per display, sent as they stand.
    static const unsigned char passos[3][15] = {
        {47, 53, 34, 58, 50, 49, 48, 20, 15, 9, 56, 55, 54, 31, 1},
        {40, 40, 14, 40, 40, 40, 40, 21, 16, 10, 40, 40, 40, 28, 2},
        {26, 44, 52, 57, 24, 19, 27, 22, 17, 11, 7, 6, 5, 29, 3},
    };
    QByteArray out;
    for (const auto& display : passos) {
        for (unsigned char c : display)
            out.append(char(c));
        // Each display's 15 steps are padded with five kVazio bytes to 20, so the result is 3 × 20
        // = 60 bytes in display order.
        out.append(QByteArray(5, char(kVazio)));
    }
    return out;
}

} // namespace CodDisplay
