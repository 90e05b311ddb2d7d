/*
 * Builds the variable lists of the display loop, translates between list positions and stored
 * codes, decodes a loop read and builds the read request and the write frames. Each list's order
 * gives the combo positions, and codes travel as one byte each.
 */
#include "kavsa/config/loopkavsa.h"

#include "app/configimage.h"
#include "link/frame.h"

namespace LoopKavSa {

namespace {
const std::vector<Entrada> kComuns = {
    {"Msg034", " I1", 7},   {"Msg034", " I2", 8},   {"Msg034", " I3", 9},   {"Msg034", " IN", 10},
    {"Msg035", " UN1", 1},  {"Msg035", " UN2", 2},  {"Msg035", " UN3", 3},  {"Msg036", " U12", 4},
    {"Msg036", " U23", 5},  {"Msg036", " U31", 6},  {nullptr, "Cos Phi 1", 54}, {nullptr, "Cos Phi 2", 55},
    {nullptr, "Cos Phi 3", 56}, {nullptr, "Cos Phi T", 57}, {"Msg031", " P1", 11}, {"Msg031", " P2", 12},
    {"Msg031", " P3", 13},  {"Msg031", " PT", 14},  {"Msg032", " Q1", 15},  {"Msg032", " Q2", 16},
    {"Msg032", " Q3", 17},  {"Msg032", " QT", 18},  {nullptr, "Potência Aparente S1", 19},
    {nullptr, "Potência Aparente S2", 20}, {nullptr, "Potência Aparente S3", 21},
    {nullptr, "Potência Aparente ST", 22}, {"Msg037", "", 27}, {"Msg158", "", 28}, {"Msg159", "", 29},
    {"Msg160", "", 30},     {"Msg161", "", 31},     {nullptr, "Texto 1", 36}, {nullptr, "Texto 2", 32},
    {nullptr, "Texto 3", 33}, {nullptr, "Texto 4", 0}, {nullptr, "Texto 5", 37}, {"Msg092", " DI1", 50},
    {"Msg092", " DI2", 51}, {"Msg092", " DI3", 52}, {"Msg092", " DIT", 53}, {"Msg092", " DPT", 40},
    {"Msg092", " DQT", 41}, {"Msg092", " DST", 42}, {nullptr, "Hora", 34}, {nullptr, "Data", 35},
    {nullptr, "FP1", 23},   {nullptr, "FP2", 24},   {nullptr, "FP3", 25},   {nullptr, "FPT", 26},
};
const std::vector<Entrada> kThd = {{nullptr, "THDI1", 47}, {nullptr, "THDI2", 48}, {nullptr, "THDI3", 49},
                                   {nullptr, "THDU1", 44}, {nullptr, "THDU2", 45}, {nullptr, "THDU3", 46}};
const std::vector<Entrada> kKi = {{nullptr, "KI1", 58}, {nullptr, "KI2", 59}, {nullptr, "KI3", 60}};

// The parts are joined in the order given, and that order fixes each entry's position.
std::vector<Entrada> juntar(std::initializer_list<const std::vector<Entrada>*> partes)
{
    std::vector<Entrada> l;
    for (const auto* p : partes)
        l.insert(l.end(), p->begin(), p->end());
    return l;
}
} // namespace

const std::vector<Entrada>& lista(int tipoInstr)
{
    // Both lists are built once, on the first call, and returned by reference.
    static const std::vector<Entrada> kavsa = juntar({&kComuns, &kThd, &kKi});
    static const std::vector<Entrada> outros = juntar({&kComuns, &kKi});
    return tipoInstr == 403 ? kavsa : outros;
}

std::optional<int> codigo(const std::vector<Entrada>& l, int posicao)
{
    // An out-of-range position, including -1 from an empty combo, gives no code.
    if (posicao < 0 || posicao >= int(l.size()))
        return std::nullopt;
    return l[std::size_t(posicao)].codigo;
}

std::optional<int> posicao(const std::vector<Entrada>& l, int codigo)
{
    // The first entry with the code wins.
    for (std::size_t p = 0; p < l.size(); ++p)
        if (l[p].codigo == codigo)
            return int(p);
    return std::nullopt;
}

Leitura decodificar(const QByteArray& r)
{
    Leitura l;
    for (int i = 0; i < 3 * kPassos; ++i)
        l.codigos.push_back(3 + i < r.size() ? std::uint8_t(r[3 + i]) : 0);
    l.contagem = 63 < r.size() ? std::uint8_t(r[63]) : 0;
    // For example, a count byte of 4 gives 5 steps, 25 is capped at 20, and 31 gives no step
    // count.
    if (l.contagem <= 30)
        l.passos = qMin(l.contagem + 1, kPassos);
    return l;
}

QByteArray leitura(int endereco)
{
    if (!byteEndereco(endereco))
        return {};   // not an instrument's address: nothing to send
    QByteArray b;
    // 452 is sent as the two bytes 1 and 196.
    for (int v : {endereco, 67, kInicio >> 8, kInicio & 0xFF, 0, kLeitura})
        b.append(char(std::uint8_t(v)));
    return b;
}

std::vector<QByteArray> escrita(int endereco, int n, const LoopDisplayTable& t)
{
    if (!byteEndereco(endereco))
        return {QByteArray()};   // one frame the link refuses: the first step fails
    auto cabecalho = [endereco](int inicio, int quantidade) {
        QByteArray b;
        for (int v : {endereco, 70, inicio >> 8, inicio & 0xFF, 0, quantidade})
            b.append(char(std::uint8_t(v)));
        return b;
    };
    std::vector<QByteArray> quadros;
    // This frame writes bytes 511 and 512 as 0 and n - 1, so display 3's step 20 is zeroed. The
    // display 3 frame that follows rewrites 492..511, which makes this order needed.
    QByteArray contagem = cabecalho(511, 2);
    contagem.append('\0');
    contagem.append(char(std::uint8_t(n - 1)));
    quadros.push_back(contagem);
    for (int d = 1; d <= 3; ++d) {
        // Display 3 starts at 452 + 40 = 492.
        QByteArray q = cabecalho(kInicio + kPassos * (d - 1), kPassos);
        for (int s = 1; s <= kPassos; ++s) {
            const Valor& v = t.loopStep(d, s);
            // Only the low byte of each code is sent; unset steps are sent as 0.
            q.append(char(std::uint8_t(v.isUnset() ? 0 : int(v.toInt()) & 0xFF)));
        }
        quadros.push_back(q);
    }
    QByteArray aplicar;
    // The apply frame [A, 72, 0] comes last, after every block frame.
    for (int v : {endereco, 72, 0})
        aplicar.append(char(std::uint8_t(v)));
    quadros.push_back(aplicar);
    return quadros;
}

} // namespace LoopKavSa
