#pragma once
// The logged quantities of the mass-memory readers and how their words
// become values.
//
// A logging list names its quantities by variable code in one of two
// numberings: the classic one (the register number, 100 to 148) and the even
// one of the KAV144 (2 x register - 100: 100 to 196). The same 40 quantities
// exist in both. An energy takes three list entries and three record words
// (thousands, units, thousandths); the two entries after its code belong to it.
//
// Each quantity's words are scaled by the reader's scale record: voltages,
// currents and powers by their per-count factors, power factors by 1/16384
// (3 decimals), the frequency by 100/16384 (2 decimals), angles by 360/16384
// degree (2 decimals, "Deg"), energies by 0.001 (3 decimals). A code that
// names no quantity gives its raw count, without decimals or unit.
#include "app/massmemory/readerscale.h"
#include "classic/codvariavel.h"

#include <QString>
#include <QStringList>
#include <vector>
#include <array>
#include <optional>

enum class Numeracao { Classica, Par };

// The classic code of a code in its numbering; none for one that names no
// quantity (code 109, 118 in the even numbering, codes outside the table).
std::optional<CodVariavel> codigoClassico(int codigo, Numeracao n);
// The mnemonic of a code ("U1N", "EPC", ...); none when it names nothing.
std::optional<QString> mnemonico(int codigo, Numeracao n);
bool codigoEnergia(int codigo, Numeracao n);

// How a word of the code becomes a value.
struct EscalaValor {
    double fator = 1;
    int decimais = 0;
};
// The factor and decimals of a single-word code (not an energy).
EscalaValor escalaDe(int codigo, Numeracao n, const ReaderScale& e);
// The unit text written under the code's name.
QString unidadeDe(int codigo, Numeracao n, const ReaderScale& e);

// The name lookup of the readers: a code outside the table gives the name of
// the last code found (empty before any).
class NomesMassa {
public:
    QString Var_Vnc(int codigo, Numeracao n);
    QString NmVnc;
};

// A variable list: 41 positions of codes and the count L.
struct ListaLida {
    static constexpr int kPosicoes = 41;
    std::array<int, kPosicoes> codigos{};
    int L = 0;
    int codigo(int i) const { return i >= 0 && i < kPosicoes ? codigos[std::size_t(i)] : 0; }
    // From a list read reply: the count at byte `posContagem`, the codes from
    // the byte after it; a count beyond the codes the block holds is cut to them.
    static ListaLida daResposta(const QByteArray& resposta, int posContagem, int maxCodigos);
};

// The variable columns of a list: one per entry, the two entries after an
// energy skipped. Calls fn(code) for each column's code.
template <class Fn>
void colunasLista(const ListaLida& lista, Numeracao n, Fn fn)
{
    for (int i = 0; i < lista.L; ++i) {
        const int c = lista.codigo(i);
        fn(c);
        if (codigoEnergia(c, n))
            i += 2;
    }
}

// One decoded value.
struct ValorMassa {
    double valor = 0;
    int decimais = 0;
};

// The values of a record read: record words from `primeiraPalavra` (2 in the
// classic layout, 4 after four time words) to S - 1, list position j -
// primeiraPalavra for word j, an energy composing three words. With
// `energiaContagem` an energy is its composed count (0 decimals) instead of
// the value.
std::vector<ValorMassa> valoresRegistro(const QByteArray& resposta, const ListaLida& lista, int S, int primeiraPalavra,
                                        Numeracao n, const ReaderScale& e, bool energiaContagem = false);

// The columns of the mass-memory CSV file of a classic list: the names
// (through the readers' name lookup) and the units of the variables.
QStringList nomesColunas(const ListaLida& lista, Numeracao n, NomesMassa& nomes);
QStringList unidadesColunas(const ListaLida& lista, Numeracao n, const ReaderScale& e);
// The fields of a classic record's line: date, time and the formatted values.
QStringList camposRegistro(const QByteArray& resposta, const ListaLida& lista, int S, Numeracao n,
                           const ReaderScale& e);
