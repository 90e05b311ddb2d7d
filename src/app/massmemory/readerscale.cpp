/*
 * Turns the scale reply of the classic instruments into a ReaderScale. lerEscala sends the request
 * through the caller's exchange and calls decodificarEscala only on a good reply.
 * decodificarEscala picks the word decoding by FormatoEscala and copies the decimals. It then sets
 * the unit texts, derives the per-count factors and records the energy code.
 */
#include "app/massmemory/readerscale.h"

#include "app/configimage.h"
#include "app/scaleset.h"
#include "core/conv.h"

std::optional<std::pair<QString, QString>> unidadesEnergia(int codigo)
{
    if (codigo >= 1 && codigo <= 4)
        return std::pair{QStringLiteral("kWh"), QStringLiteral("kvarh")};
    if (codigo >= 5 && codigo <= 7)
        return std::pair{QStringLiteral("MWh"), QStringLiteral("Mvarh")};
    if (codigo == 8)
        return std::pair{QStringLiteral("GWh"), QStringLiteral("Gvarh")};
    return std::nullopt;
}

void decodificarEscala(const QByteArray& resposta, FormatoEscala formato, ReaderScale& e, Valor& gCpEng)
{
    const RegistrosEscala r = formato == FormatoEscala::Comp2 ? RegistrosEscala::daResposta(resposta)
                                                               : RegistrosEscala::daRespostaPeloFormato(resposta);
    e.DecI = r.decI;
    e.DecU = r.decU;
    e.DecP = r.decP;
    auto texto = [](QString& campo, const std::optional<QString>& t) {
        if (t)
            campo = *t;
    };
    texto(e.UnI, ExpUnidade::corrente(r.expI));
    texto(e.UnU, ExpUnidade::tensao(r.expU));
    texto(e.UnP, ExpUnidade::potenciaAtiva(r.expP));
    // Reactive and apparent power take their unit texts from the active-power exponent r.expP; no
    // separate exponent is used.
    texto(e.UnQ, ExpUnidade::potenciaReativa(r.expP));
    texto(e.UnS, ExpUnidade::potenciaAparente(r.expP));
    e.FtI = EscalaNominal(r.nomI, r.decI);
    e.FtU = EscalaNominal(r.nomU, r.decU);
    e.FtUL = kFatorLinha * e.FtU;
    e.FtP = EscalaNominal(r.nomP, r.decP);
    // The totals factor is the one-phase factor times the register multiplier: FtP 0.01 and
    // multiplier 3 give 0.03.
    e.FtPT = e.FtP * r.multiplicador;
    if (campoEnergiaValido(r.campoEnergia))
        gCpEng = r.campoEnergia;
    // An energy code outside the table leaves UnEP and UnEQ as they were.
    if (const auto u = unidadesEnergia(r.campoEnergia)) {
        e.UnEP = u->first;
        e.UnEQ = u->second;
    }
}

bool lerEscala(const MemoriaMassa::Troca& troca, int endereco, FormatoEscala formato, ReaderScale& escala,
               Valor& gCpEng)
{
    const auto r = troca(conv::str(endereco) + QStringLiteral(",03,00,80,00,69"), RegistrosEscala::kBytesResposta);
    if (!r)
        return false;
    decodificarEscala(*r, formato, escala, gCpEng);
    return true;
}
