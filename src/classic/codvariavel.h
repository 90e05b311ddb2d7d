#pragma once
// Variable codes of the classic meters.
//
// A variable code names a measured quantity by the number of the holding
// register that carries it in the measured-value map (registers 100 to 164).
// The same code names the quantity in signalling steps, event register
// entries, mass-memory lists and oscillography triggers. An energy spans three
// registers: its code c (thousands), c + 1 (units) and c + 2 (thousandths), so
// 128, 129, 131, 132, 134, 135, 137 and 138 name no quantity of their own.
//
// This numbering is not the digital-output blocks' one (offset = 2 x register
// - 100); the two are kept apart by type.
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class CodVariavel {
public:
    constexpr CodVariavel() = default;
    constexpr explicit CodVariavel(std::uint8_t codigo) : codigo_(codigo) {}
    // A byte of a stored table or of a list's code table.
    static constexpr CodVariavel deByte(int b) { return CodVariavel(std::uint8_t(b & 0xFF)); }

    constexpr std::uint8_t valor() const { return codigo_; }
    constexpr bool operator==(const CodVariavel&) const = default;

    // The four energies, each one code for three registers.
    constexpr bool energia() const { return codigo_ == 127 || codigo_ == 130 || codigo_ == 133 || codigo_ == 136; }
    // The registers the quantity occupies in a logging list: 3 for an energy, else 1.
    constexpr int registros() const { return energia() ? 3 : 1; }
    // Codes 100 to 148: the ones a variable list can hold.
    constexpr bool naFaixaDasListas() const { return codigo_ >= 100 && codigo_ <= 148; }

private:
    std::uint8_t codigo_ = 0;
};

// How a quantity's counts become values (16384 counts = the nominal value,
// or a fixed factor).
enum class GrupoEscala {
    Nenhum,               // energies and codes that name nothing
    TensaoFase,           // 100..102
    TensaoLinha,          // 103..105
    Corrente,             // 106..108, 143..145
    PotenciaAtivaFase,    // 110..112
    PotenciaReativaFase,  // 114..116
    PotenciaAparenteFase, // 118..120
    PotenciaAtivaTotal,   // 113, 146
    PotenciaReativaTotal, // 117, 147
    PotenciaAparenteTotal,// 121, 148
    FatorPotencia,        // 122..125
    Frequencia,           // 126
    Angulo,               // 139..142
};

// The short name of a code ("U1N", "PT", "EPC", "Phi3", ...); none for a code
// that names no quantity of the classic meters' list.
std::optional<QString> nomeCurto(CodVariavel c);
GrupoEscala grupoEscala(CodVariavel c);

// One entry of a variable list: a translated text (by key) followed by a
// suffix, or a fixed text, and the entry's code.
struct EntradaVariavel {
    const char* chave;    // Msg key, or nullptr for a fixed text
    const char* sufixo;   // appended to the translated text, or the fixed text
    std::uint8_t codigo;
    // The text in the language of `traduzir` (key -> text).
    QString texto(const std::function<QString(const QString&)>& traduzir) const;
};

// The variable lists of the classic editors.
// The full list (36 entries): currents, voltages, power factors, powers,
// frequency, demands, angles.
const std::vector<EntradaVariavel>& listaCompleta();
// The three-phase list (9 entries), each entry carrying its phase-1 code.
const std::vector<EntradaVariavel>& listaTrifasica();
// The full list followed by the four energies (40 entries): the logging list.
const std::vector<EntradaVariavel>& listaMassa();
