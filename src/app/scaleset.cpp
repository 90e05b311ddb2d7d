/*
 * Turns a function 3 reply of registers 80 to 148 into the unit texts and per-count factors of
 * ScaleSet. daResposta or daRespostaPeloFormato take the scale registers out of the reply into a
 * RegistrosEscala. calcularEscala then maps the exponents to unit texts and the nominals and
 * decimals to factors. LerConf_B chains the request, the reply wait and both steps, and also
 * stores the sign format, the decimals and the energy field.
 */
#include "app/scaleset.h"

#include "core/conv.h"
#include "link/encodings.h"
#include "link/linkserial.h"

#include <cmath>

namespace ExpUnidade {
namespace {
std::optional<QString> porExpoente(int e, const char* zero, const char* tres, const char* seis)
{
    // Only 0, 3 and 6 map to a text. The null text for 6 (current, voltage) gives none as well, so
    // the caller leaves that unit as it was.
    const char* t = e == 0 ? zero : e == 3 ? tres : e == 6 ? seis : nullptr;
    if (!t)
        return std::nullopt;
    return QString::fromLatin1(t);
}
} // namespace

std::optional<QString> corrente(int e) { return porExpoente(e, "A", "kA", nullptr); }
std::optional<QString> tensao(int e) { return porExpoente(e, "V", "kV", nullptr); }
std::optional<QString> potenciaAtiva(int e) { return porExpoente(e, "W", "kW", "MW"); }
std::optional<QString> potenciaReativa(int e) { return porExpoente(e, "var", "kvar", "Mvar"); }
std::optional<QString> potenciaAparente(int e) { return porExpoente(e, "VA", "kVA", "MVA"); }
} // namespace ExpUnidade

double EscalaNominal(double nominal, double decimais)
{
    // A nominal of 5000 with 3 decimals gives 5 / 16384, about 0.000305 per count.
    return nominal / std::pow(10.0, decimais) / kContagemNominal;
}

RegistrosEscala RegistrosEscala::daResposta(const QByteArray& resposta)
{
    const ReplyReader rr(resposta);
    auto reg = [&](int r) { return rr.Ler_Word(r - kPrimeiro); };
    RegistrosEscala s;
    s.formatoSinal = reg(94);
    s.expI = reg(82);
    s.expU = reg(85);
    s.expP = reg(88);
    s.decI = reg(81);
    s.decU = reg(84);
    s.decP = reg(87);
    s.nomI = reg(80);
    s.nomU = reg(83);
    s.nomP = reg(86);
    s.multiplicador = reg(89);
    s.campoEnergia = reg(97);
    return s;
}

RegistrosEscala RegistrosEscala::daRespostaPeloFormato(const QByteArray& resposta)
{
    const ReplyReader rr(resposta);
    // Byte offset 3 skips the address, function and byte count, so register 94 is at byte 31. The
    // format word is read first because it decides how every other word is decoded.
    auto palavra = [&](int r, Codificacao c) { return rr.wordAt(3 + 2 * (r - kPrimeiro), c); };
    RegistrosEscala s;
    s.formatoSinal = palavra(94, Codificacao::SinalModulo);
    const Codificacao c = s.formatoSinal == 1 ? Codificacao::Comp2 : Codificacao::SinalModulo;
    auto reg = [&](int r) { return palavra(r, c); };
    s.expI = reg(82);
    s.expU = reg(85);
    s.expP = reg(88);
    s.decI = reg(81);
    s.decU = reg(84);
    s.decP = reg(87);
    s.nomI = reg(80);
    s.nomU = reg(83);
    s.nomP = reg(86);
    s.multiplicador = reg(89);
    s.campoEnergia = reg(97);
    return s;
}

void calcularEscala(const RegistrosEscala& r, ScaleSet& s)
{
    auto texto = [](Valor& campo, const std::optional<QString>& t) {
        if (t)
            campo = *t;
    };
    texto(s.gUnI, ExpUnidade::corrente(r.expI));
    texto(s.gUnU, ExpUnidade::tensao(r.expU));
    texto(s.gUnP, ExpUnidade::potenciaAtiva(r.expP));
    // Reactive and apparent power take the active power exponent, register 88.
    texto(s.gUnQ, ExpUnidade::potenciaReativa(r.expP));
    texto(s.gUnS, ExpUnidade::potenciaAparente(r.expP));
    s.gDecP = r.decP;
    s.gFtI = EscalaNominal(r.nomI, r.decI);
    s.gFtU = EscalaNominal(r.nomU, r.decU);
    s.gFtUL = kFatorLinha * EscalaNominal(r.nomU, r.decU);
    s.gFtP = EscalaNominal(r.nomP, r.decP);
}

bool LerConf_B(LinkSerial& link, int endereco, ScaleSet& escala, ConfigImage& img, Valor& gFmtSnl)
{
    const QString texto = conv::str(endereco) + QStringLiteral(",03,00,80,00,69");
    link.TxFr(texto);
    // A missing reply or a link error returns before any field is assigned.
    if (!link.RxFr(RegistrosEscala::kBytesResposta) || link.erro() != 0)
        return false;
    const RegistrosEscala r = RegistrosEscala::daResposta(link.resposta());
    gFmtSnl = r.formatoSinal;
    img.gDecI = r.decI;
    img.gDecU = r.decU;
    calcularEscala(r, escala);
    if (campoEnergiaValido(r.campoEnergia))
        img.gCpEng = r.campoEnergia;
    return true;
}
