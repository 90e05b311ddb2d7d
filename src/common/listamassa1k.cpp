/*
 * Converts the 1 KB mass-memory list between its stored 30-byte block and a Lista of one code per
 * variable. The block holds an interval byte, a count byte n and n code bytes, and an energy code
 * X takes three of those bytes. decodificar reads a block into a Lista, bloco builds the block
 * back from one, and texto and Var_Vnc name entries through a Perfil's table and its extra
 * mnemonics. registros decides which codes take three bytes, and both directions of the conversion
 * rely on it.
 */
#include "common/listamassa1k.h"

#include "app/programstate.h"
#include "core/conv.h"

#include <QStringList>

namespace ListaMassa1K {

const std::vector<Variavel>& TabVrMS()
{
    // Rows keep the selector's order. Only the four energy rows (127, 130, 133, 136) carry 3 in
    // their last field, which matches registros.
    static const std::vector<Variavel> t = {
        {"Msg034", " I1", 106, "I1", 1},       {"Msg034", " I2", 107, "I2", 1},
        {"Msg034", " I3", 108, "I3", 1},       {"Msg035", " UN1", 100, "U1N", 1},
        {"Msg035", " UN2", 101, "U2N", 1},     {"Msg035", " UN3", 102, "U3N", 1},
        {"Msg036", " U12", 103, "U12", 1},     {"Msg036", " U23", 104, "U23", 1},
        {"Msg036", " U31", 105, "U31", 1},     {nullptr, "Cos Phi 1", 122, "FP1", 1},
        {nullptr, "Cos Phi 2", 123, "FP2", 1}, {nullptr, "Cos Phi 3", 124, "FP3", 1},
        {nullptr, "Cos Phi T", 125, "FPT", 1}, {"Msg031", " P1", 110, "P1", 1},
        {"Msg031", " P2", 111, "P2", 1},       {"Msg031", " P3", 112, "P3", 1},
        {"Msg031", " PT", 113, "PT", 1},       {"Msg032", " Q1", 114, "Q1", 1},
        {"Msg032", " Q2", 115, "Q2", 1},       {"Msg032", " Q3", 116, "Q3", 1},
        {"Msg032", " QT", 117, "QT", 1},       {"Msg033", " S1", 118, "S1", 1},
        {"Msg033", " S2", 119, "S2", 1},       {"Msg033", " S3", 120, "S3", 1},
        {"Msg033", " ST", 121, "ST", 1},       {"Msg037", "", 126, "f", 1},
        {"Msg144", " I1", 143, "DI1", 1},      {"Msg144", " I2", 144, "DI2", 1},
        {"Msg144", " I3", 145, "DI3", 1},      {"Msg145", " PT", 146, "DPT", 1},
        {"Msg145", " QT", 147, "DQT", 1},      {"Msg145", " ST", 148, "DST", 1},
        {"Msg050", " Phi1", 139, "Phi1", 1},   {"Msg050", " Phi2", 140, "Phi2", 1},
        {"Msg050", " Phi3", 141, "Phi3", 1},   {"Msg050", " PhiT", 142, "PhiT", 1},
        {"Msg158", "", 127, "EPC", 3},         {"Msg159", "", 130, "EPF", 3},
        {"Msg160", "", 133, "EQC", 3},         {"Msg161", "", 136, "EQF", 3},
        {nullptr, " THD U1", 159, "THD U1", 1}, {nullptr, " THD U2", 160, "THD U2", 1},
        {nullptr, " THD U3", 161, "THD U3", 1}, {nullptr, " THD I1", 162, "THD I1", 1},
        {nullptr, " THD I2", 163, "THD I2", 1}, {nullptr, " THD I3", 164, "THD I3", 1},
    };
    return t;
}

QString textoSelecao(const Variavel& v, const ProgramState& st)
{
    // A null key gives the suffix alone, so a power-factor row shows "Cos Phi 1"; otherwise the
    // translated text comes first and the suffix, such as " I1", follows it.
    return (v.chave ? st.texto(QString::fromLatin1(v.chave)) : QString()) + QString::fromLatin1(v.sufixo);
}

const Perfil& roq300()
{
    // ROQ300: no extra mnemonics, 15 code bytes, block bytes 17 on written back as read, no RS232
    // address rule and no lock on an over-long count; write function 69 and plain numbers for
    // unknown codes come from the defaults.
    static const Perfil p{"frmROQ300CnfMS", &TabVrMS, {}, kMaxCodigos, true, false, false};
    return p;
}

QString Var_Vnc(int codigo, const Perfil& p)
{
    // The table is searched before outros, and the first match wins; a code found in neither, such
    // as 200, shows as "200", or as "?200" when marcaDesconhecido is set.
    for (const Variavel& v : p.tabela())
        if (v.codigo == codigo)
            return QString::fromLatin1(v.mnemonico);
    for (const auto& [c, m] : p.outros)
        if (c == codigo)
            return QString::fromLatin1(m);
    return (p.marcaDesconhecido ? QStringLiteral("?") : QString()) + QString::number(codigo);
}

bool energia(int codigo)
{
    // Only the first code of an energy counts, so 128 or 129 on their own give false and take one
    // byte.
    return codigo == 127 || codigo == 130 || codigo == 133 || codigo == 136;
}

int registros(int codigo)
{
    return energia(codigo) ? 3 : 1;
}

const std::vector<int>& intervalos()
{
    static const std::vector<int> i = {1, 5, 15, 30, 60};
    return i;
}

const QStringList& textosIntervalo()
{
    // Same order as intervalos, so position k of either list names the same interval.
    static const QStringList t = {QStringLiteral("  1 minutos "), QStringLiteral("  5 minutos "),
                                  QStringLiteral(" 15 minutos "), QStringLiteral(" 30 minutos "),
                                  QStringLiteral(" 60 minutos ")};
    return t;
}

int Lista::bytesCodigo() const
{
    int n = 0;
    // An energy adds 3, so entries {106, 127} take 1 + 3 = 4 code bytes, the count bloco stores.
    for (int c : entradas)
        n += registros(c);
    return n;
}

bool excede(const QByteArray& b, const Perfil& p)
{
    // A count above 30 is erased memory: an empty list, not one too long.
    return b.size() >= kBytes && std::uint8_t(b[1]) > p.maxCodigos && std::uint8_t(b[1]) <= kContagemApagada;
}

Lista decodificar(const QByteArray& b, const Perfil& p)
{
    Lista l;
    if (b.size() < kBytes)
        return l;
    const int n = std::uint8_t(b[1]);
    // A count of 0, or one above maxCodigos (16 on the ROQ300, or 255 from erased memory), yields
    // an empty list.
    if (n < 1 || n > p.maxCodigos)
        return l;
    std::vector<int> e;
    // The loop steps by each code's width, so only the first byte of an energy becomes an entry.
    // With n = 4 and bytes 106, 127, 128, 129 it stops at pos 6 with entries {106, 127}.
    for (int pos = 2; pos < n + 2;) {
        const int c = std::uint8_t(b[pos]);
        e.push_back(c);
        pos += registros(c);
    }
    // The entry count is n less 2 for each energy taken.
    int contagem = n;
    // A trailing energy cut short by n leaves fewer counted entries than were taken, and the
    // resize drops them from the end. For example, n = 3 with 106, 107, 127 gives contagem 1 and
    // keeps only 106; n = 2 with 106, 127 gives 0 and an empty list.
    for (int c : e)
        contagem -= registros(c) - 1;
    if (contagem < 1)
        return l;
    e.resize(std::size_t(qMin<int>(contagem, int(e.size()))));
    // The interval byte is taken as stored, without checking it against intervalos.
    l.intervalo = std::uint8_t(b[0]);
    l.entradas = e;
    return l;
}

QByteArray bloco(const Lista& l, const QByteArray& lido, const Perfil& p)
{
    // The block starts zeroed, so every byte past the list is 0 unless it is copied from lido
    // below.
    QByteArray b(kBytes, '\0');
    b[0] = char(std::uint8_t(l.intervalo));
    int pos = 2;
    for (int c : l.entradas) {
        // An energy goes out as c, c+1, c+2; pos stops at kBytes, so a list longer than 28 code
        // bytes is cut short, possibly inside an energy.
        for (int k = 0; k < registros(c) && pos < kBytes; ++k)
            b[pos++] = char(std::uint8_t(c + k));
    }
    // The count is the number of code bytes actually written: {106, 127} gives 4.
    b[1] = char(std::uint8_t(pos - 2));
    // Bytes from 2 + maxCodigos on are copied only as far as lido reaches, and they overwrite any
    // code bytes written there. A shorter lido leaves the rest at 0.
    if (p.preservaResto)
        for (int i = 2 + p.maxCodigos; i < kBytes && i < lido.size(); ++i)
            b[i] = lido[i];
    return b;
}

QString texto(const Lista& l, const Perfil& p)
{
    QString t;
    // Items are numbered from 1 in list order, one CR LF line each.
    for (std::size_t k = 0; k < l.entradas.size(); ++k)
        t += QStringLiteral(" Item ") + conv::str(double(k + 1)) + QLatin1Char('\t') + Var_Vnc(l.entradas[k], p)
             + QStringLiteral("\r\n");
    return t;
}

} // namespace ListaMassa1K
