#pragma once
// What a fixed display of a classic instrument shows, without widgets: the
// tables behind the display screens of displays 1, 2 and 3.
//
// A display shows one variable with its phase (mode 0), the synchronised
// display loop (mode 5, 6 or 7 as written for displays 1, 2, 3; an
// instrument may also hold 1) or the communication diagnostic (mode 4). The
// screen offers the variable as one option of 13 (indices 0 to 7 and 9 to
// 13) and the phase as one of 4 (0, 1, 2 and 4 "Total"); the pair gives the
// display code and the mode. For the loop a sampling time of 1, 2, 3, 5 or 10
// seconds is chosen; its first option also sets the manual-step flag.
//
// Every difference between the three displays is in the per-display table
// (Dados): names, captions, image fields, memory addresses, the order of the
// two closing frames of a write, whether a time click reaches the image,
// whether type 385 hides "1s", and the phase captions.
#include "app/configimage.h"
#include "core/valor.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace DisplayFixo {

inline constexpr int kOpcoesVariavel = 14;   // indices 0..13; there is no 8
inline constexpr int kOpcoesFase = 5;        // indices 0, 1, 2 and 4; there is no 3
inline constexpr int kOpcoesTempo = 5;
inline constexpr int kOpcaoLoop = 9;
inline constexpr int kOpcaoDiagnostico = 11;
inline constexpr int kFaseTotal = 4;
inline constexpr int kModoVariavel = 0;
inline constexpr int kModoDiagnostico = 4;
inline constexpr int kModoLoop = 5;
inline constexpr int kTipoSem1s = 385;       // the type whose displays 1 and 2 lack "1s"
inline constexpr int kTipoFecha = 392;       // the type for which the screen closes

inline bool existeVariavel(int i) { return i >= 0 && i < kOpcoesVariavel && i != 8; }
inline bool existeFase(int i) { return i >= 0 && i < kOpcoesFase && i != 3; }

// ---- the per-display table
struct Dados {
    int numero;                     // 1, 2 or 3
    const char* nome;               // the screen's name
    Valor DisplayCfg::* vr;         // variable code in the image
    Valor DisplayCfg::* md;         // mode
    Valor DisplayCfg::* tad;        // sampling time
    int eeTad, eeMd, eeVr;          // configuration memory
    int ramTad, ramMd, ramVr;       // RAM working copies
    int ramZero;                    // RAM byte written 0 by the fixed-variable write
    bool ramPrimeiroNoFecho;        // closing frames: RAM 0x0C3A first, then 160
    bool tempoNaImagem;             // a time click also stores the time in the image
    bool esconde1sTipo385;          // type 385 hides "1s" at load
    const char* sepFase;            // blanks between the phase word and "2", "3"
    const char* legendaDesign[3];   // design captions of variable options 9, 12, 13
    const char* titulo[3];          // window caption for languages 1, 2, 3
};
// Display 1, 2 or 3.
const Dados& dados(int display);
inline constexpr const char* kTituloDesign = "Configuração do Display";

// ---- captions of the variable options at load: key, then literal
struct LegendaVariavel {
    const char* chave;     // nullptr: the literal alone
    const char* literal;
};
std::optional<LegendaVariavel> legendaVariavel(int opcao);

// ---- laying out the phase and time frames for a variable (optDsp_Click)
enum class Vis { Manter, Mostrar, Esconder };
enum class LegendasFase { Manter, Fases, Energias, Linha, Potencias };
struct Leiaute {
    bool quadroFase;
    bool quadroTempo;
    std::array<Vis, kOpcoesFase> fase;   // index 3 unused
    LegendasFase legendas;
    const char* tituloFase;              // key of the phase frame caption
    bool tempoMan;                       // the first time option reads "man"
};
std::optional<Leiaute> leiaute(int opcaoVariavel);
// The captions of phase options 0, 1, 2 (none: keep), texts by `texto`.
std::array<std::optional<QString>, 3> legendasFase(LegendasFase l, const Dados& d,
                                                   const std::function<QString(const QString&)>& texto);

// ---- the choice table (DfnVrv and the write)
struct Escolha {
    QString codigo;   // decimal text: "1" .. "46", "01" for the loop, "00" for the diagnostic
    int modo;
};
// The code and mode of a variable and phase option; none for a pair
// without an entry.
std::optional<Escolha> escolha(int opcaoVariavel, int opcaoFase);

// ---- showing a stored setting (Ler cfg)
// A stored value as a whole number: a number, or a text that reads as one
// ("27", "01"); none for unset, empty, other texts and fractions.
std::optional<long long> inteiroDe(const Valor& v);
std::optional<int> opcaoVariavelDoCodigo(long long codigo);
std::optional<int> opcaoFaseDoCodigo(long long codigo);
std::optional<int> opcaoVariavelDoModo(long long modo);   // 1 the loop, 4 the diagnostic
// The time option of a stored sampling time in seconds: 1, 2, 3, 5, 10.
std::optional<int> opcaoTempoDosSegundos(long long segundos);
int segundosDaOpcaoTempo(int opcao);   // 1, 2, 3, 5, 10
const char* legendaTempo(int opcao);   // "1s" .. "10s"

// ---- the write
struct Quadro {
    QByteArray bytes;     // CRC included
    int ticks;            // pause after it, in ticks of 100 ms
    bool confirmado;      // a configuration-memory write: the instrument answers 8 bytes
    int inicio;           // the memory address it writes
};
struct ValoresEscrita {
    int codigo;   // display code
    int modo;     // 0, 4 or 5
    int tempo;    // seconds
    int lpMan;    // manual-step flag
};
inline constexpr int kMsTick = 100;
inline constexpr int kBytesConfirmacao = 8;
// A write of `dados` at `inicio` of the configuration memory (function 69) or
// of the RAM (68), CRC appended.
QByteArray quadroMemoria(std::uint8_t endereco, std::uint8_t funcao, int inicio, const QByteArray& dados);
// The frames of a write of display `d`: the fixed variable, the diagnostic
// (mode 4) or the loop (mode 5) of all three displays, then the two closing
// frames of the manual-step flag in the display's order.
std::vector<Quadro> sequenciaEscrita(const Dados& d, std::uint8_t endereco, const ValoresEscrita& v);

} // namespace DisplayFixo
