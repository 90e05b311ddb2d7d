#pragma once
// The mass-memory list of the 1 KB instruments: 30 bytes from 0x3AF of the
// 1 KB memory: the sampling interval in minutes, the number n of code bytes,
// the codes (an energy X as X, X+1, X+2).
//
// Each family has its own variable table and room (Perfil). On the ROQ300
// the sag/swell limits lie inside the span, at block bytes 17 to 20, so the
// list keeps to the 15 code bytes before them and a write puts back block
// bytes 17 to 29 as they were read. The SOV144 uses all 28 code bytes and
// writes 0 after its list.
#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

struct ProgramState;

namespace ListaMassa1K {

inline constexpr int kBytes = 30;
inline constexpr int kMaxCodigos = 15;   // ROQ300: code bytes before the sag/swell limits
inline constexpr int kPreservados = 2 + kMaxCodigos;   // ROQ300: block bytes from here are kept
inline constexpr int kContagemApagada = 30;   // a stored count above this is erased memory

// One row of the variable selector (TabVrMS).
struct Variavel {
    const char* chave;    // translated key, or null
    const char* sufixo;   // after the key's text (or alone)
    int codigo;
    const char* mnemonico;
    int registros;        // code bytes it takes
};
const std::vector<Variavel>& TabVrMS();
QString textoSelecao(const Variavel& v, const ProgramState& st);

// What sets one family's list apart.
struct Perfil {
    const char* nomeTela;                       // the screen's name (its one copy)
    const std::vector<Variavel>& (*tabela)();   // the selector, in its order
    std::vector<std::pair<int, const char*>> outros;   // mnemonics of codes not offered
    int maxCodigos;       // code bytes the list may take
    bool preservaResto;   // bytes after the code bytes written back as read (else 0)
    bool endereco232;     // an RS232 link makes the shared address 1 at load
    // A stored count above maxCodigos (up to 30) makes the list unreadable:
    // it cannot be written back until it is cleared. Otherwise such a list
    // reads as empty. A count above 30 (erased memory) always reads as an
    // empty list that may be filled and written.
    bool bloqueiaExcesso;
    int funcaoEscrita = 69;   // the memory write (69, or 70 on the KAV SA)
    // A code the table does not name shows as "?" and its number (else the number alone).
    bool marcaDesconhecido = false;
};
const Perfil& roq300();

// The mnemonic of a code; a code the table does not hold shows as its number
// (with "?" before it where the profile says so).
QString Var_Vnc(int codigo, const Perfil& p = roq300());
int registros(int codigo);
bool energia(int codigo);

// The intervals of the selector, positions 0..4.
const std::vector<int>& intervalos();
const QStringList& textosIntervalo();

struct Lista {
    int intervalo = 0;
    std::vector<int> entradas;   // an energy by its first code
    int bytesCodigo() const;
};
// The list of a stored block; empty when the count is not 1..maxCodigos or
// gives no entry.
Lista decodificar(const QByteArray& bloco, const Perfil& p = roq300());
// Whether the stored count exceeds the room of the list without being
// erased memory (above kContagemApagada).
bool excede(const QByteArray& bloco, const Perfil& p = roq300());
// The block to write: the list, then 0 (ROQ300: up to byte 16, then `lido`
// from byte 17 on).
QByteArray bloco(const Lista& l, const QByteArray& lido, const Perfil& p = roq300());
// The list shown: " Item " Str(k) TAB mnemonic CR LF per entry.
QString texto(const Lista& l, const Perfil& p = roq300());

} // namespace ListaMassa1K
