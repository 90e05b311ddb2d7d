/*
 * Maps classic-meter variable codes to short names and scale groups, and holds the three variable
 * lists of the editors. Each list is a function-local static built on its first call and returned
 * by reference. listaMassa copies listaCompleta and appends the four energy codes, so its first 36
 * entries stay in the same order as the full list.
 */
#include "classic/codvariavel.h"

#include "common/massmemory/registroms.h"

std::optional<QString> nomeCurto(CodVariavel c)
{
    // The classic meters know the codes of the lists; the newer instruments'
    // distortion codes above them name nothing here.
    if (!c.naFaixaDasListas())
        return std::nullopt;
    // Codes 100 to 148 are passed to RegistroMS::nomeConhecido, which decides whether the code
    // names anything.
    return RegistroMS::nomeConhecido(c.valor());
}

GrupoEscala grupoEscala(CodVariavel c)
{
    const int v = c.valor();
    using G = GrupoEscala;
    // Codes not matched below, such as 109, the energies and anything above 148, give Nenhum.
    if (v >= 100 && v <= 102) return G::TensaoFase;
    if (v >= 103 && v <= 105) return G::TensaoLinha;
    // Codes 143 to 145 share the phase currents' scaling.
    if ((v >= 106 && v <= 108) || (v >= 143 && v <= 145)) return G::Corrente;
    if (v >= 110 && v <= 112) return G::PotenciaAtivaFase;
    if (v >= 114 && v <= 116) return G::PotenciaReativaFase;
    if (v >= 118 && v <= 120) return G::PotenciaAparenteFase;
    if (v == 113 || v == 146) return G::PotenciaAtivaTotal;
    if (v == 117 || v == 147) return G::PotenciaReativaTotal;
    if (v == 121 || v == 148) return G::PotenciaAparenteTotal;
    if (v >= 122 && v <= 125) return G::FatorPotencia;
    if (v == 126) return G::Frequencia;
    if (v >= 139 && v <= 142) return G::Angulo;
    return G::Nenhum;
}

QString EntradaVariavel::texto(const std::function<QString(const QString&)>& traduzir) const
{
    const QString fixo = QString::fromUtf8(sufixo);
    // A null key gives the suffix alone, with no call to traduzir, e.g. "Cos Phi 1". Otherwise the
    // translated key is prefixed, as traduzir("Msg034") + " I1".
    if (!chave)
        return fixo;
    return traduzir(QString::fromLatin1(chave)) + fixo;
}

const std::vector<EntradaVariavel>& listaCompleta()
{
    static const std::vector<EntradaVariavel> lista = {
        {"Msg034", " I1", 106},   {"Msg034", " I2", 107},   {"Msg034", " I3", 108},
        {"Msg035", " UN1", 100},  {"Msg035", " UN2", 101},  {"Msg035", " UN3", 102},
        {"Msg036", " U12", 103},  {"Msg036", " U23", 104},  {"Msg036", " U31", 105},
        {nullptr, "Cos Phi 1", 122}, {nullptr, "Cos Phi 2", 123}, {nullptr, "Cos Phi 3", 124},
        {nullptr, "Cos Phi T", 125},
        {"Msg031", " P1", 110},   {"Msg031", " P2", 111},   {"Msg031", " P3", 112},
        {"Msg031", " PT", 113},
        {"Msg032", " Q1", 114},   {"Msg032", " Q2", 115},   {"Msg032", " Q3", 116},
        {"Msg032", " QT", 117},
        {"Msg033", " S1", 118},   {"Msg033", " S2", 119},   {"Msg033", " S3", 120},
        {"Msg033", " ST", 121},
        {"Msg037", "", 126},
        {"Msg144", " I1", 143},   {"Msg144", " I2", 144},   {"Msg144", " I3", 145},
        {"Msg145", " PT", 146},   {"Msg145", " QT", 147},   {"Msg145", " ST", 148},
        {"Msg050", " Phi1", 139}, {"Msg050", " Phi2", 140}, {"Msg050", " Phi3", 141},
        {"Msg050", " PhiT", 142},
    };
    return lista;
}

const std::vector<EntradaVariavel>& listaTrifasica()
{
    // The suffixes carry no phase digit because each entry stands for its three phases.
    static const std::vector<EntradaVariavel> lista = {
        {"Msg034", " I", 106},  {"Msg035", " UN", 100}, {"Msg036", " U", 103},
        {nullptr, "Cos Phi ", 122}, {"Msg031", " P", 110}, {"Msg032", " Q", 114},
        {"Msg033", " S", 118},  {"Msg144", " I", 143},  {"Msg050", " Phi", 139},
    };
    return lista;
}

const std::vector<EntradaVariavel>& listaMassa()
{
    static const std::vector<EntradaVariavel> lista = [] {
        // The full list is copied, then the energies 127, 130, 133 and 136 are appended after its
        // last entry.
        std::vector<EntradaVariavel> l = listaCompleta();
        l.push_back({"Msg158", "", 127});
        l.push_back({"Msg159", "", 130});
        l.push_back({"Msg160", "", 133});
        l.push_back({"Msg161", "", 136});
        return l;
    }();
    return lista;
}
