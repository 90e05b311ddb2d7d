#pragma once
// The mass-memory list of the ROQ300: 30 bytes from 0x3AF of the 1 KB
// memory: the sampling interval in minutes, the number n of code bytes, the
// codes (an energy X as X, X+1, X+2). The sag/swell limits lie inside the
// span, at block bytes 17 to 20, so the list keeps to the 15 code bytes
// before them and a write puts back block bytes 17 to 29 as they were read.
#include <QByteArray>
#include <QString>
#include <vector>

struct ProgramState;

namespace ListaMassa1K {

inline constexpr int kBytes = 30;
inline constexpr int kMaxCodigos = 15;   // code bytes before the sag/swell limits
inline constexpr int kPreservados = 2 + kMaxCodigos;   // block bytes from here are kept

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
// The mnemonic of a code; a code the table does not hold shows as its number.
QString Var_Vnc(int codigo);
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
// The list of a stored block; empty when the count is not 1..15 or gives no
// entry.
Lista decodificar(const QByteArray& bloco);
// The block to write: the list, then 0 up to byte 16, then `lido` from byte
// 17 on.
QByteArray bloco(const Lista& l, const QByteArray& lido);
// The list shown: " Item " Str(k) TAB mnemonic CR LF per entry.
QString texto(const Lista& l);

} // namespace ListaMassa1K
