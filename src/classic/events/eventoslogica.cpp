/*
 * Builds the event reader's request frames, turns a pointer and a position into word addresses of
 * the event ring, unpacks records and their packed times, and renders them as view lines, CSV
 * fields, raw byte lines and dump lines. LerVar fills an EscalaEvento from the scale reply. For
 * each record, Var_Vnc looks up the variable code that listaDaTabela or listaDoBloco stored for
 * its event number and writes the chosen factor, decimals and unit into the caller's EscalaAtual.
 * camposCsv and linhaVisao then scale the record's count with that shared EscalaAtual, so the
 * scale and the list must be read before records are decoded.
 */
#include "classic/events/eventoslogica.h"

#include "core/conv.h"
#include "link/encodings.h"
#include "link/frame.h"
#include "app/zonasimpressao.h"

#include <cmath>

namespace Eventos {

namespace {
QByteArray bytes(std::initializer_list<int> v)
{
    QByteArray b;
    for (int x : v)
        b.append(char(x & 0xFF));
    return b;
}

// Reads a byte as unsigned and gives 0 outside the array, so a short or empty reply decodes as
// zeros instead of reading past its end.
int byteEm(const QByteArray& b, int k)
{
    return k >= 0 && k < b.size() ? std::uint8_t(b[k]) : 0;
}

const QChar kTab(9);
} // namespace

// ---------------------------------------------------------------- requests

QByteArray pedidoInfo(int endereco, int registros)
{
    // Every request builder returns an empty array when byteEndereco refuses the address.
    if (!byteEndereco(endereco))
        return {};   // not an instrument's address: nothing to send
    // Register 295 splits into high byte 1 and low byte 39.
    return bytes({endereco, CodFuncao::LerHolding, kRegistroInfo >> 8, kRegistroInfo & 0xFF, 0, registros});
}

QByteArray pedidoEscala(int endereco)
{
    if (!byteEndereco(endereco))
        return {};   // not an instrument's address: nothing to send
    return bytes({endereco, CodFuncao::LerHolding, 0, RegistrosEscala::kPrimeiro, 0, RegistrosEscala::kQuantidade});
}

QByteArray pedidoTabela(int endereco)
{
    if (!byteEndereco(endereco))
        return {};   // not an instrument's address: nothing to send
    return bytes({endereco, CodFuncao::LerEeprom, 3, 0, 0, 122});
}

QByteArray pedidoRegistro(int endereco, int palavra, int tamRegistro)
{
    if (!byteEndereco(endereco))
        return {};   // not an instrument's address: nothing to send
    // The word address goes high byte first; word 32764, for example, is sent as 127, 252.
    return bytes({endereco, CodFuncao::Comando, SubCodComando::LerEventos, palavra >> 8, palavra & 0xFF, 0, tamRegistro});
}

QByteArray pedidoReset(int endereco)
{
    if (!byteEndereco(endereco))
        return {};   // not an instrument's address: nothing to send
    return bytes({endereco, CodFuncao::Comando, SubCodComando::ResetEventos});
}

// ---------------------------------------------------------------- addresses

int enderecoRegistro(int ponteiro, long long posicao, int tamRegistro)
{
    // Pointer 100 at position 1 gives 96; position 30 gives -20, which becomes 32748; position
    // 8192 gives -32668, which comes back to 100.
    long long a = ponteiro - posicao * tamRegistro;
    if (a > kPalavrasAnel - 1)
        a -= kPalavrasAnel;
    if (a < 0)
        a += kPalavrasAnel;
    // Positions outside the bars' range are reduced further, so that the
    // address always names a word of the ring.
    a %= kPalavrasAnel;
    if (a < 0)
        a += kPalavrasAnel;
    return int(a);
}

int enderecoLeitura(int ponteiro, long long posicao, int tamRegistro)
{
    // The position reduced first: the product stays small whatever was typed,
    // and the address is the same.
    const long long p = posicao % kVoltaLeitura;
    // With pointer 100, position 70000 reduces to 4464 and gives -17756, which becomes 47780;
    // position -1 gives 104.
    long long a = (ponteiro - p * tamRegistro) % kVoltaLeitura;
    if (a < 0)
        a += kVoltaLeitura;
    return int(a);
}

long long posicaoLeitura(double numero)
{
    // A number within 10^18 either way is kept as its whole part, so stepping one record from it
    // never overflows; any other number is reduced modulo 65536.
    if (const auto p = conv::inteiro(numero, -kPosicaoDigitadaMaxima, kPosicaoDigitadaMaxima))
        return *p;
    return conv::modulo(numero, kVoltaLeitura);
}

int ponteiro(const QByteArray& resposta)
{
    return WordSemSinal(std::uint8_t(byteEm(resposta, 3)), std::uint8_t(byteEm(resposta, 4)));
}

// ---------------------------------------------------------------- packed time

namespace {
// Each constant is the product of the radices below it: 61, 61 x 61 = 3721, 25 x 3721 = 93025, 32
// x 93025 = 2976800 and 13 x 2976800 = 38698400.
constexpr std::uint32_t kAno = 38698400;   // 13 x 32 x 25 x 61 x 61
constexpr std::uint32_t kMes = 2976800;
constexpr std::uint32_t kDia = 93025;
constexpr std::uint32_t kHora = 3721;
constexpr std::uint32_t kMinuto = 61;
QString dois(int v) { return conv::format(v, QStringLiteral("00"), QLatin1Char('.')); }
} // namespace

CodTempoEvento CodTempoEvento::decodificar(std::uint32_t t)
{
    CodTempoEvento c;
    c.t = t;
    std::uint32_t r = t;
    // The largest unit is divided out first and each remainder passes down; 38717012 gives yy 1,
    // mo 0, dd 0, hh 5, mi 0 and ss 7.
    c.yy = int(r / kAno);
    r -= kAno * std::uint32_t(c.yy);
    c.mo = int(r / kMes);
    r -= kMes * std::uint32_t(c.mo);
    c.dd = int(r / kDia);
    r -= kDia * std::uint32_t(c.dd);
    c.hh = int(r / kHora);
    r -= kHora * std::uint32_t(c.hh);
    c.mi = int(r / kMinuto);
    c.ss = int(r - kMinuto * std::uint32_t(c.mi));
    return c;
}

std::uint32_t CodTempoEvento::codificar(int yy, int mo, int dd, int hh, int mi, int ss)
{
    // Built in 64 bits and then cut to 32; (1, 0, 0, 5, 0, 7) gives 13, 416, 10400, 10405, 634705,
    // 38717005 and finally 38717012.
    return std::uint32_t(((((std::uint64_t(yy) * 13 + mo) * 32 + dd) * 25 + hh) * 61 + mi) * 61 + ss);
}

QString CodTempoEvento::data(const QString& sep) const
{
    // Day first, then month, then year.
    return dois(dd) + sep + dois(mo) + sep + dois(yy);
}

QString CodTempoEvento::hora(const QString& sep) const
{
    return dois(hh) + sep + dois(mi) + sep + dois(ss);
}

// ---------------------------------------------------------------- records

RegistroEvento RegistroEvento::daResposta(const QByteArray& b)
{
    RegistroEvento r;
    // The packed time is reply bytes 4 to 7, most significant byte first.
    r.tempo = (std::uint32_t(byteEm(b, 4)) << 24) | (std::uint32_t(byteEm(b, 5)) << 16)
              | (std::uint32_t(byteEm(b, 6)) << 8) | std::uint32_t(byteEm(b, 7));
    r.evento = byteEm(b, 8);
    r.tipo = byteEm(b, 9);
    r.valor = WordSemSinal(std::uint8_t(byteEm(b, 10)), std::uint8_t(byteEm(b, 11)));
    return r;
}

ListaVarEvento listaDaTabela(const QByteArray& resposta)
{
    ListaVarEvento l{};
    // A count of 25 is taken as 20; entry 1's code is at byte 5 and entry 2's at byte 11, and the
    // entries not filled stay 0.
    const int n = qMin(byteEm(resposta, 4), kMaxTabela);
    for (int e = 1; e <= n; ++e)
        l[std::size_t(e - 1)] = std::uint8_t(byteEm(resposta, 5 + 6 * (e - 1)));
    return l;
}

ListaVarEvento listaDoBloco(const QByteArray& resposta)
{
    ListaVarEvento l{};
    // The codes are the bytes at 8, 10, 12 and so on, one per register.
    const int n = qMin(byteEm(resposta, 6), kMaxBloco);
    for (int k = 0; k < n; ++k)
        l[std::size_t(k)] = std::uint8_t(byteEm(resposta, 8 + 2 * k));
    return l;
}

// ---------------------------------------------------------------- scale

std::optional<int> LerVar(const QByteArray& resposta, EscalaEvento& e)
{
    // The decimals and units are written before any factor is checked, so a failed read still
    // leaves them set.
    const RegistrosEscala r = RegistrosEscala::daRespostaPeloFormato(resposta);
    e.DecI = r.decI;
    e.DecU = r.decU;
    e.DecP = r.decP;
    if (auto u = ExpUnidade::corrente(r.expI))
        e.UnI = *u;
    if (auto u = ExpUnidade::tensao(r.expU))
        e.UnU = *u;
    // The reactive and apparent units change only when the active power exponent is found in the
    // table.
    if (auto u = ExpUnidade::potenciaAtiva(r.expP)) {
        e.UnP = *u;
        e.UnQ = *ExpUnidade::potenciaReativa(r.expP);
        e.UnS = *ExpUnidade::potenciaAparente(r.expP);
    }
    const double fi = EscalaNominal(r.nomI, r.decI);
    if (!std::isfinite(fi))
        return std::nullopt;
    e.FtI = fi;
    const double fu = EscalaNominal(r.nomU, r.decU);
    if (!std::isfinite(fu))
        return std::nullopt;
    e.FtU = fu;
    // The line voltage factor is the phase voltage factor times kFatorLinha.
    const double ful = fu * kFatorLinha;
    if (!std::isfinite(ful))
        return std::nullopt;
    e.FtUL = ful;
    const double fp = EscalaNominal(r.nomP, r.decP);
    if (!std::isfinite(fp))
        return std::nullopt;
    e.FtP = fp;
    // A non-finite factor returns nullopt above, with the factors before it already written.
    return r.campoEnergia;
}

QString Var_Vnc(int codigo, const EscalaEvento& e, EscalaAtual& a)
{
    const CodVariavel c = CodVariavel::deByte(codigo);
    // The EscalaAtual is overwritten on every call, so it always holds the scale of the last
    // variable looked up; the totals take three times the per-phase factor.
    switch (grupoEscala(c)) {
    case GrupoEscala::TensaoFase: a = {e.FtU, e.DecU, e.UnU}; break;
    case GrupoEscala::TensaoLinha: a = {e.FtUL, e.DecU, e.UnU}; break;
    case GrupoEscala::Corrente: a = {e.FtI, e.DecI, e.UnI}; break;
    case GrupoEscala::PotenciaAtivaFase: a = {e.FtP, e.DecP, e.UnP}; break;
    case GrupoEscala::PotenciaAtivaTotal: a = {3 * e.FtP, e.DecP, e.UnP}; break;
    case GrupoEscala::PotenciaReativaFase: a = {e.FtP, e.DecP, e.UnQ}; break;
    case GrupoEscala::PotenciaReativaTotal: a = {3 * e.FtP, e.DecP, e.UnQ}; break;
    case GrupoEscala::PotenciaAparenteFase: a = {e.FtP, e.DecP, e.UnS}; break;
    case GrupoEscala::PotenciaAparenteTotal: a = {3 * e.FtP, e.DecP, e.UnS}; break;
    // With the nominal count of 16384 given in the header, 8192 counts read as a power factor of
    // 0.5.
    case GrupoEscala::FatorPotencia: a = {1.0 / kContagemNominal, 3, QStringLiteral(" ")}; break;
    case GrupoEscala::Frequencia: a = {100.0 / kContagemNominal, 2, QStringLiteral(" ")}; break;
    case GrupoEscala::Angulo: a = {360.0 / kContagemNominal, 2, QStringLiteral("Deg ")}; break;
    case GrupoEscala::Nenhum: a = escalaContagem(); break;
    }
    return nomeCurto(c).value_or(QString());
}

// ---------------------------------------------------------------- texts

std::optional<QString> textoValor(double valor, int decimais, QChar decimal)
{
    static const char* const padroes[] = {"0", "0.0", "0.00", "0.000"};
    // Decimals outside 0..3 give no text rather than index past the patterns.
    if (decimais < 0 || decimais > 3)
        return std::nullopt;
    return conv::format(valor, QString::fromLatin1(padroes[decimais]), decimal);
}

std::optional<QString> textoEvento(int tipo)
{
    // The kind is the low four bits; tipo 25 gives 9, "> Max Ativa", and (25 & 112) / 16 = 1, " SD
    // 1 ".
    switch (tipo & 15) {
    case 9: return QStringLiteral("> Max Ativa  ");
    case 13: return QStringLiteral("> Max Pico   ");
    case 1: return QStringLiteral("> Max Normal ");
    case 10: return QStringLiteral("< Min Ativa  ");
    case 14: return QStringLiteral("< Min Pico   ");
    case 2: return QStringLiteral("< Min Normal ");
    default: return std::nullopt;
    }
}

std::optional<QString> textoSaida(int tipo)
{
    // Output bits 3 to 7 have no text.
    switch ((tipo & 112) / 16) {
    case 0: return QStringLiteral(" SD N ");
    case 1: return QStringLiteral(" SD 1 ");
    case 2: return QStringLiteral(" SD 2 ");
    default: return std::nullopt;
    }
}

std::optional<QString> textoEnergia(int evento)
{
    if (evento == 60)
        return QStringLiteral(" Instrumento foi energizado");
    if (evento == 61)
        return QStringLiteral(" Instrumento foi desenergizado");
    return std::nullopt;
}

QString hex(long long v)
{
    return QString::number(v, 16).toUpper();
}

QStringList cabecalhoCsv()
{
    return {QStringLiteral("Endereço"), QStringLiteral("Data"), QStringLiteral("Hora"), QStringLiteral("Evento"),
            QStringLiteral("Variável"), QStringLiteral("Valor"), QStringLiteral("Descrição"),
            QStringLiteral("Saída Digital")};
}

QStringList camposCsv(int endereco, const RegistroEvento& r, const Decodificacao& d)
{
    QStringList f;
    f << hex(endereco) + QStringLiteral(" - ");
    const CodTempoEvento t = CodTempoEvento::decodificar(r.tempo);
    // An empty record gets five blank fields and kSemEvento; any other record gets its date, its
    // time and its three-digit event number.
    if (r.vazio())
        f << QString() << QString() << QString() << QString() << QString() << kSemEvento;
    else
        f << t.data() << t.hora() << conv::format(r.evento, QStringLiteral("000"), QLatin1Char('.'));
    // Event numbers 1..20 index the list at evento - 1; any other number resets the shared scale
    // to the raw count, so no earlier variable's scale carries over.
    if (r.evento >= 1 && r.evento <= 20) {
        const QString nome = Var_Vnc(d.lista[std::size_t(r.evento - 1)], d.escala, d.atual);
        f << nome + QStringLiteral("   [ ") + d.atual.unidade + QStringLiteral(" ] ");
        if (auto v = textoValor(d.atual.fator * r.valor, d.atual.decimais, d.decimal))
            f << *v;
        if (auto ev = textoEvento(r.tipo))
            f << *ev;
        if (auto sd = textoSaida(r.tipo))
            f << *sd;
    } else {
        d.atual = escalaContagem();
    }
    // Only 60 and 61 add a text, after two blank fields; 62..70 add nothing.
    if (r.evento >= 60 && r.evento <= 70)
        if (auto p = textoEnergia(r.evento))
            f << QString() << QString() << *p;
    return f;
}

QString linhaVisao(int endereco, const RegistroEvento& r, const Decodificacao& d)
{
    QString l = hex(endereco) + QStringLiteral(" - ") + kTab;
    // An empty record ends the line with kSemEvento alone.
    if (r.vazio())
        return l + kSemEvento;
    const CodTempoEvento t = CodTempoEvento::decodificar(r.tempo);
    const QString data = t.data(QStringLiteral(" / "));
    const QString hora = t.hora(QStringLiteral(" : "));
    // Power events skip the variable, type and value columns.
    if (auto p = textoEnergia(r.evento))
        return l + data + kTab + hora + kTab + conv::str(r.evento) + kTab + *p;
    QString nome;
    if (r.evento >= 1 && r.evento <= 20)
        nome = Var_Vnc(d.lista[std::size_t(r.evento - 1)], d.escala, d.atual);
    else
        d.atual = escalaContagem();
    // Scaled with the selection made just above; a factor of 0.01 turns 1234 counts into 12.34.
    const double valor = d.atual.fator * r.valor;
    const QChar ponto = QLatin1Char('.');
    // Columns: date, time, event number, variable name, type, raw count, scaled value, value text
    // with unit, then the event kind and output when they have texts.
    l += data + kTab + hora + kTab + conv::format(r.evento, QStringLiteral("000"), ponto) + kTab + nome + kTab
         + conv::format(r.tipo, QStringLiteral("000"), ponto) + kTab
         + conv::format(r.valor, QStringLiteral("0000"), ponto) + kTab
         + conv::format(valor, QStringLiteral("0000"), ponto) + kTab
         + textoValor(valor, d.atual.decimais, d.decimal).value_or(QString()) + QLatin1Char(' ') + d.atual.unidade
         + kTab;
    if (auto ev = textoEvento(r.tipo))
        l += *ev + kTab;
    if (auto sd = textoSaida(r.tipo))
        l += *sd;
    return l;
}

QString linhaBytes(int endereco, const QByteArray& resposta, bool hexadecimal)
{
    QString l = hex(endereco) + QStringLiteral(" - ") + kTab;
    // Bytes 4..11 are the eight bytes of the record.
    for (int k = 4; k <= 11; ++k) {
        const int b = byteEm(resposta, k);
        l += hexadecimal ? QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper()
                         : conv::format(b, QStringLiteral("000"), QLatin1Char('.'));
        l += QStringLiteral(", ") + kTab;
    }
    return l;
}

// ---------------------------------------------------------------- dump

QString linhaDump(const QByteArray& b)
{
    QStringList v;
    // Fourteen values a line, with 0 where the array is short.
    for (int j = 0; j < 14; ++j)
        v << conv::format(byteEm(b, j), QStringLiteral("00"), QLatin1Char('.'));
    return LinhaZonas::linha(v);
}

QStringList linhasDump(const QByteArray& bufInfo, const QByteArray& bufFlash, int linhasRegistros)
{
    QStringList out;
    // Twenty-five lines of 14 cover bytes 0 to 349 of the 351-byte information buffer; record line
    // k starts at byte 14k of the record buffer.
    for (int l = 0; l < kLinhasInfo; ++l)
        out << linhaDump(bufInfo.mid(14 * l, 14));
    for (int k = 0; k < linhasRegistros; ++k)
        out << linhaDump(bufFlash.mid(14 * k, 14));
    return out;
}

double numeroDigitado(const QString& texto)
{
    return conv::val(texto);
}

} // namespace Eventos
